// The article manager: the one place that creates the props (articles) the event
// scripts place, a child task per prop held in the first free of 1024 slots and
// addressed afterwards only by the id it was given; the registry of 32 mount objects
// riders find by number; the common and the stage effect data sets props start their
// effects from; the article texture bias; and the article side of a scene cross-fade.
// Every free function answers 0 (or null) while there is no manager.
#pragma once

#include "game/stage/articles/base/ArticleBase.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CIArticle_Mount;
class CMountObj;
struct KfVectorNNGL;

constexpr int ARTICLEMGR_ARTICLE_MAX = 1024;
constexpr int ARTICLEMGR_MOUNT_MAX = 32;
// The largest kind the factory knows; classes of later kinds come with their props.
constexpr int ARTICLE_KIND_MAX = 42;
// The common effect data set: bank 60, effect data item 0 and its resources item 3.
constexpr int ARTICLEMGR_COMMON_BANK = 60;
constexpr int ARTICLEMGR_COMMON_DATA = 0;
constexpr int ARTICLEMGR_COMMON_RESOURCE = 3;
constexpr float ARTICLEMGR_TEXTURE_LOD_BIAS = -2.0f;
// A random message chooses among the matching articles with at most this many draws.
constexpr int ARTICLEMGR_RANDOM_DRAWS = 256;

enum ArticleKind : int {
    ARTICLE_KIND_PRIMITIVEPUT = 0,
    ARTICLE_KIND_PUT01 = 1,
    ARTICLE_KIND_ZOMBIE00 = 2,
    ARTICLE_KIND_ZOMBIE01 = 3,
    ARTICLE_KIND_ZOMBIE00_M = 4,
    ARTICLE_KIND_ZOMBIE01_M = 5,
    ARTICLE_KIND_MOT00 = 6,
    ARTICLE_KIND_MOT00_M = 7,
    ARTICLE_KIND_DOOR00 = 8,
    ARTICLE_KIND_STAGEPARTS00 = 9,
    ARTICLE_KIND_STAGEPARTS01 = 10,
    ARTICLE_KIND_STAGEPARTS02 = 11,
    ARTICLE_KIND_PLAYER00 = 12,
    ARTICLE_KIND_CPLAYER00 = 13,
    ARTICLE_KIND_CBOSS00 = 14,
    ARTICLE_KIND_MOTDOOR00 = 15,
    ARTICLE_KIND_MMTDOOR00 = 16,
    ARTICLE_KIND_MONITOR00 = 17,
    ARTICLE_KIND_BRANCH00 = 18,
    ARTICLE_KIND_MOTBG0001 = 19,
    ARTICLE_KIND_DOOR01 = 21,
    ARTICLE_KIND_TRIGDOOR01 = 22,
    ARTICLE_KIND_TRIGOBJ01 = 23,
    ARTICLE_KIND_CONTAINER_ST2BRANCH = 24,
    ARTICLE_KIND_SHUTTER_ST2_LIFT = 25,
    ARTICLE_KIND_SHUTTER01 = 26,
    ARTICLE_KIND_CRANE01 = 27,
    ARTICLE_KIND_ELEVATOR01 = 28,
    ARTICLE_KIND_ACRYLDOOR01 = 29,
    ARTICLE_KIND_ESCALATOR01 = 30,
    ARTICLE_KIND_TRAIN01 = 31,
    ARTICLE_KIND_TRAIN01DOOR = 32,
    ARTICLE_KIND_TRAIN02 = 33,
    ARTICLE_KIND_ACRTRIGGER01 = 34,
    ARTICLE_KIND_POSTER01 = 35,
    ARTICLE_KIND_HANDLE01 = 36,
    ARTICLE_KIND_LEVER01 = 37,
    ARTICLE_KIND_CAR01 = 38,
    ARTICLE_KIND_TRAILER01 = 39,
    ARTICLE_KIND_PLAYERCAR01 = 40,
    ARTICLE_KIND_ST1CTR01 = 41,
    ARTICLE_KIND_PAT01 = 42,
};
static_assert(ARTICLE_KIND_ITEM00 == 20);

class CArticleMgr : public MlTask {
public:
    explicit CArticleMgr(MlTask* parent);
    ~CArticleMgr() override;

    // 1 when an article was made; 0 when every slot is taken, the kind is past the
    // factory's or its class has not come yet (the slot stays free).
    int CreateArticle(SArticleCreateParam* record);
    // Loads the stage effect data set from a bank's effect data and resource items:
    // 0 (the set as it was) when the bank is not loaded or the items are refused.
    int SetMistrelaData(int bank, int dataItem, int resourceItem);
    // Non-zero: the article bias into the current render environment, the bias there
    // kept; zero: the kept bias back.
    void SetArticleTextureLODBias(unsigned on);

    // The mount registry (see the free functions below).
    void AddMountObject(CMountObj* mount);
    void DelMountObject(CMountObj* mount);
    CMountObj* GetMountObject(int number) const;

    // Calls `f` on every live article with the id (every live article for any id
    // when `all`), in slot order; the number of them.
    template <class F> int ForEachWithId(int id, bool all, F f)
    {
        int matched = 0;
        for (CArticleBase* a : m_pArticle)
            if (a && (all || a->m_Id == id)) {
                ++matched;
                f(a);
            }
        return matched;
    }
    int MessageRandom(int id, int count, int message, int value);
    void StartCrossFade();
    void FinishCrossFade();

    CArticleBase* m_pArticle[ARTICLEMGR_ARTICLE_MAX];
    CMountObj* m_pMount[ARTICLEMGR_MOUNT_MAX];
    // 0 the common set (the item boxes' items), 1 the stage's.
    CAvpDiamante* m_pDiamante[2];
    float m_TextureLODBias;
    float m_SavedTextureLODBias;
};

extern CArticleMgr* pArticleMgr;

// The game-init step's factory: the manager as a child of the mode's task (reported to
// the later managers' host; a test's host stands in for it and none is made).
void new_ArticleMgr(MlTask* parent);

// The article of a kind made by the factory (the manager as parent), or null for a
// kind without class.
CArticleBase* ArticleMgr_NewArticle(MlTask* parent, SArticleCreateParam* record, CArticleBase** slot);

int ArticleMgr_CreateArticle(SArticleCreateParam* record);
int ArticleMgr_KillArticleAll();
int ArticleMgr_KillArticleFromID(int id);
int ArticleMgr_MessageArticleFromID(int id, int message, int value);
// Count articles with the id chosen at random by the Kf integer stream; 0 when none
// has the id, else 1 (also when fewer than count were reached).
int ArticleMgr_MessageArticleFromIDRandom(int id, int count, int message, int value);
int ArticleMgr_SetParamFromID(int id, int param, void* data);
// GetParam(param, point, answer) on every live article with the id; 1 if any matched.
int ArticleMgr_GetParamFromID(int id, int param, void* point, void* answer);
int ArticleMgr_SetMistrelaData(int bank, int dataItem, int resourceItem);
void ArticleMgr_StartCrossFade();
void ArticleMgr_FinishCrossFade();
void ArticleMgr_AddMountObject(CMountObj* mount);
void ArticleMgr_DelMountObject(CMountObj* mount);
// The registered mount whose number (article id) is `number`, the lowest mount slot
// first, as the riders see it; null when none is registered under it.
CIArticle_Mount* ArticleMgr_GetMountObject(int number);
// Effect data set 0 (the common one, the box items') or 1 (the stage's, the box
// shells'); null while it is not loaded.
CAvpDiamante* ArticleMgr_GetMistrelaData(int set);
