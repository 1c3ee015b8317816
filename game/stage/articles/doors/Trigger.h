// The props that let the players change what happens next: a shootable target and the
// stage-2 container whose lock is shot open (both write the route branch the script's
// next scene change follows), effect triggers and a poster started on cue, a handle
// and a lever the gun shake moves, and a prop that swaps its model on a message.
#pragma once

#include <cstdint>

#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleComponents.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "system/IzCollision.h"

class CAvpDiamante;
class HyObject3D;

// The route branches the scene change tests: the way on, and the way a shot prop opens.
constexpr int ARTICLE_ROUTE_A = 291;
constexpr int ARTICLE_ROUTE_B = 292;

// Messages the props take.
constexpr int TRIGGER_MSG_START = 1;
constexpr int TRIGGER_MSG_OPEN = 2;
constexpr int TRIGGER_MSG_SWAP = 9;
constexpr int TRIGGER_MSG_ARM = 10;
constexpr int TRIGGER_MSG_DISARM = 11;
constexpr int TRIGGER_MSG_REACT = 12;
constexpr int TRIGGER_MSG_SHAKE = 16;
constexpr int TRIGGER_MSG_SECOND = 17;

// The target's types with their own firing, and the ids it tells when it fires.
constexpr int TRIGOBJ_TYPE_SIX_SHOTS = 14;
constexpr int TRIGOBJ_TYPE_MOTION = 15;
constexpr int TRIGOBJ_TYPE_EFFECT = 16;
constexpr int TRIGOBJ_MOTION_BANK = 159;
constexpr int TRIGOBJ_MOTION_ITEM = 14;
constexpr int TRIGOBJ_EFFECT = 21;
constexpr int TRIGOBJ_TOLD_ID = 76;
constexpr int TRIGOBJ_SWAP_ID = 170;
constexpr int TRIGOBJ_SWAP_MODEL = 3;
constexpr float TRIGOBJ_RADIUS = 3.0f;

// The stage-2 container's states (its parameter word), bank and sounds.
enum : int {
    CONTAINER2_OPEN = 2,
    CONTAINER2_OPENING = 6,
    CONTAINER2_CREATED = 1,
    CONTAINER2_WAITING = 8,
};
constexpr int CONTAINER2_BANK = 136;
constexpr int CONTAINER2_LOCK_ITEM = 1;
constexpr int CONTAINER2_MOTION_OPEN = 6;
constexpr int CONTAINER2_MOTION_REACT = 7;
constexpr int CONTAINER2_MOTION_LOCK_OPEN = 8;
constexpr int CONTAINER2_HITS_TO_OPEN = 5;
constexpr int CONTAINER2_EFFECT = 2;
constexpr int CONTAINER2_SOUND_HIT = 228617;
constexpr int CONTAINER2_SOUND_OPEN = 228618;
constexpr int CONTAINER2_MATERIAL = 11;
constexpr float CONTAINER2_RADIUS = 3.0f;
constexpr float CONTAINER2_EFFECT_SCALE = 0.4f;

// The effect triggers' types.
constexpr int ACRTRIGGER_TYPE_BREAKDOOR = 7;
constexpr int ACRTRIGGER_TYPE_COMMON = 13;

constexpr int HANDLE_STEP = 8192;
constexpr int HANDLE_TURN = 1536;
constexpr int HANDLE_WHOLE_TURNS = 1966080;
constexpr int HANDLE_SOUND = 331684;
constexpr int LEVER_BANK = 160;
constexpr int LEVER_PULL = 52;
constexpr int LEVER_RESET = 53;
constexpr int LEVER_SOUND = 331700;

// Through the props' neighbours (TriggerNeighbours.h): a variable of the event script's
// current context; the hit message for player 0 or 1 (nothing for other owners).
void Article_SetEventVar(int index, int value);
void Article_ReportHit(int player);
// The information caption in the animation bank of the screen-ratio class: `wide` for
// class 2, else `other`.
void Article_InfoCaption(int wide, int other);

// The trunk of an effect slot, made (not started) when missing; null once the slots
// were freed by Kill, so that a message to a killed prop starts nothing.
AckTrunk* ArticleEffect_Trunk(CIArticle_Mistrela& slots, int entry);
// Trunk `trunk` of the set started on the slot's trunk (made when missing); 1 when it runs.
int ArticleEffect_Start(CIArticle_Mistrela& slots, int entry, CAvpDiamante* set, int trunk);
// Every trunk run one frame step under the root matrix, and their post passes.
void ArticleEffect_Run(CIArticle_Mistrela& slots, const KfMatrixNNGL& root, float step);
void ArticleEffect_Post(CIArticle_Mistrela& slots);
// The slot's trunk queued in a render environment under the unit matrix.
void ArticleEffect_Queue(CIArticle_Mistrela& slots, int entry, int env);

// A motion of (bank, item) put on a slot at its first frame; the slot's model takes it.
void ArticleMotion_Put(CIArticle_Motion& slots, int slot, HyObject3D* model, int bank, int item, bool loop);
// The slot's frame moved on by `step`; true when its motion has passed its last frame
// (reached it, when looping). A frame that reached the last frame wraps to the first
// when looping, else stays on the last.
bool ArticleMotion_Step(CIArticle_Motion& slots, int slot, float step);
// The slot's frame onto a model.
void ArticleMotion_Apply(const CIArticle_Motion& slots, int slot, HyObject3D* model);

class CTRIGOBJ01 : public CArticleBase, public CIArticle_Mistrela, public CIArticle_Motion, public CCharaCollision {
public:
    CTRIGOBJ01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CTRIGOBJ01() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int message, int value) override;
    void ColliHitMsg(HitMsgParam* hit) override;

    int32_t m_ShotsLeft;
    IzCollisionCapsule m_Capsule;
    int32_t m_bArmed;
    int32_t m_Type;
    int32_t m_bFinished;
    int32_t m_bFired;

private:
    void Fire();
};

class CCONTAINER_ST2BRANCH : public CArticleBase,
                             public CIArticle_Mistrela,
                             public CIArticle_Motion,
                             public CCharaCollision {
public:
    CCONTAINER_ST2BRANCH(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CCONTAINER_ST2BRANCH() override;

    void Pre() override;
    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int message, int value) override;
    void ColliHitMsg(HitMsgParam* hit) override;
    void Open();

    int32_t m_bOpenRequested;
    int32_t m_bReactRequested;
    int32_t m_bReacting;
    int32_t m_Hits;
    HyObject3D* m_pLock;
    KfVectorNNGL m_SpotCentre;
    float m_SpotRadius;
    IzCollisionCapsule m_Capsule;
    KfVectorNNGL m_LockOffset;
    KfVectorNNGL m_LockRotation; // radians
    KfMatrixNNGL m_LockMatrix;

private:
    void StepState();
    void PlaceLock();
};

class CACRTRIGGER01 : public CArticleBase, public CIArticle_Mistrela {
public:
    CACRTRIGGER01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CACRTRIGGER01() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int message, int value) override;

    int32_t m_Type;

protected:
    // Trunk 0 started on trunk 5 of the stage set: the poster's effect.
    void StartPosterEffect();

private:
    void Draw_ST3_STARTBREAKDOOR();
};

class CPOSTER01 : public CACRTRIGGER01 {
public:
    using CACRTRIGGER01::CACRTRIGGER01;
    void Message(int message, int value) override;
};

class CHANDLE01 : public CArticleBase {
public:
    CHANDLE01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Main() override;
    void Draw() override;
    void Message(int message, int value) override;

    int32_t m_TargetAngle;
    int32_t m_Angle;
};

class CLEVER01 : public CArticleBase, public CIArticle_Motion {
public:
    CLEVER01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Main() override;
    void Draw() override;
    void Message(int message, int value) override;

    int32_t m_bDone;
    int32_t m_bPullRequested;
    int32_t m_bResetRequested;
};

class CPAT01 : public CArticleBase {
public:
    CPAT01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
        : CArticleBase(parent, record, slot), m_Variant(record->variant)
    {
    }
    void Message(int message, int value) override;

    int32_t m_Variant;
};
