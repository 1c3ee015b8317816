// The article manager's stand-in, until the article manager lands: its factory makes
// nothing and no prop answers (no mount object, no prop of a kind, no effect data
// sets). Tests install a host with props of their own.
//
// Its other neutral answer stays with the seam that asks it:
// CPlayerMgrNeighbours::MessageArticle (game/player/PlayerMgrNeighbours.h).
#pragma once

class CAvpDiamante;
class CIArticle_Mount;
class MlTask;
struct KfVectorNNGL;

void new_ArticleMgr(MlTask* parent);
// Every live article vanishes: reported to the host; 0, there is none.
int ArticleMgr_KillArticleAll();

class CArticleMgrHost {
public:
    virtual ~CArticleMgrHost() = default;
    virtual CIArticle_Mount* GetMountObject(int) { return nullptr; }
    // Every live prop of the kind answers GetParam(param, point, answer).
    virtual void GetParamOfKind(int, int, const KfVectorNNGL*, void*) {}
    // The effect data sets props play from: 0 the common one (box items), 1 the
    // stage's (box shells).
    virtual CAvpDiamante* GetMistrelaData(int) { return nullptr; }
};
// Null puts the stand-in (no props) back.
void ArticleMgrHost_Install(CArticleMgrHost* host);

CIArticle_Mount* ArticleMgr_GetMountObject(int id);
void ArticleMgr_GetParamOfKind(int kind, int param, const KfVectorNNGL* point, void* answer);
// The article manager's effect data set (0 common, 1 the stage's); null without it.
CAvpDiamante* ArticleMgr_GetMistrelaData(int set);
