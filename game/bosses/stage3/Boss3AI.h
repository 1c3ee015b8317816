// The stage-3 boss: a saw-armed figure that holds the players at the start, then
// chases their vehicle through the tunnel the stage-3 script draws (BossStage3.h).
// Its behaviour is data: a table of 79 cells, each a small state with a motion, an
// optional placement, flags, an attack frame and up to four condition/action groups,
// walked once a frame by ExecSubState. In one cell it picks up and throws projectiles
// (Boss3Missile.h). Shots drain a cancel gauge whose emptying moves the fight on.
#pragma once

#include <cstdint>

#include "game/bosses/base/BossBase.h"
#include "game/enemy/Missile.h"
#include "kf_varn/KfTypes.h"

class CMissileSt3Boss;
class CST3BOSSACR_EYEBLUR;
class CST3BOSSACR_SAWSMOKE_L;
class CST3BOSSACR_SAWSMOKE_R;
class CTrunk;
class HyModel;
class HyMotion;
class HyObject3D;

constexpr int ST3BOSS_TYPE = 35;
constexpr int ST3BOSS_BANK = 184;
constexpr int ST3BOSS_CELL_NUM = 79;
constexpr int ST3BOSS_CELL_WORDS = 47;
constexpr int ST3BOSS_GROUPS = 4;
constexpr int ST3BOSS_MOTION_ROWS = 29;
constexpr int ST3BOSS_MOTION_SOUNDS = 5;
constexpr int ST3BOSS_TRS_ROWS = 17;
constexpr int ST3BOSS_THROW_NUM = 3;
constexpr int ST3BOSS_HIT_EFFECT_NUM = 30;
constexpr int ST3BOSS_HELD_NUM = 10;
constexpr int ST3BOSS_CAMERA_BANK = 142;
// Bank 184's objects and material motions: model A (the figure) and model B (the saw).
constexpr int ST3BOSS_MATERIAL_ITEM[2] = {3, 4};
constexpr int ST3BOSS_SAW_NODE = 44;
// The blend a weak-point hit plays in the saw cells, by item of the boss's bank.
constexpr int ST3BOSS_RECOIL_BLEND_ITEM = 24;
// Draw layers of render environment 5: the boss's, and in cells 38 to 50 one below.
constexpr int ST3BOSS_LAYER = 127;
constexpr int ST3BOSS_LAYER_SAW_CELLS = 126;

// Condition kinds of a transition group.
enum : int32_t {
    ST3COND_ALWAYS = 0,
    ST3COND_MOTION_END = 1,
    ST3COND_CAMERA_END = 3,
    ST3COND_CAMERA_FRAME = 4,
    ST3COND_CANCELLED = 5,
    ST3COND_NEAR = 7, // int -1: forward point A; 0: back point B or past it
    ST3COND_NOT_HOLDING = 8,
};

// Action kinds of a transition group.
enum : int32_t {
    ST3ACT_GO = 0,
    ST3ACT_CANCEL_FRACTION = 1,
    ST3ACT_CANCEL_AMOUNT = 2,
    ST3ACT_SHOW_CANCEL = 3,
    ST3ACT_CAMERA = 4,
    ST3ACT_CAMERA_BLENDED = 5,
    ST3ACT_WAIT_FLAG = 6,
    ST3ACT_SCROLL = 7,
    ST3ACT_SAW_ON = 8,
    ST3ACT_SAW_OFF = 9,
};

// Flags A and B of a cell.
enum : int32_t {
    ST3CELL_A_HIDDEN = 0x1,
    ST3CELL_A_SAW = 0x2,
    ST3CELL_A_DAMAGE_OFF = 0x4,
    ST3CELL_A_CAMERA_MODE9 = 0x20,
    ST3CELL_A_CAMERA_MODE10 = 0x40,
    ST3CELL_B_FACE_FORWARD = 0x1,
    ST3CELL_B_BACK_ALONG = 0x2,
    ST3CELL_B_ATTACK = 0x4,
    ST3CELL_B_LINKED = 0x8,
};

struct St3BossGroup {
    int32_t condKind;
    int32_t condInt;
    int32_t unused0;
    float condFloat;
    int32_t unused1;
    int32_t actKind;
    int32_t actInt;
    int32_t actInt2;
    float actFloat1;
    float actFloat2;
};
static_assert(sizeof(St3BossGroup) == 40);

struct St3BossCell {
    int32_t flagA;
    int32_t flagB;
    int32_t motionRow; // -1 none
    int32_t trsRow;    // -1 none
    int32_t attackFrame;
    int32_t reserved[2];
    St3BossGroup group[ST3BOSS_GROUPS];
};
static_assert(sizeof(St3BossCell) == ST3BOSS_CELL_WORDS * 4);

struct St3BossMotionRow {
    int32_t motion;
    struct {
        float frame; // negative: empty
        int32_t se;
    } sound[ST3BOSS_MOTION_SOUNDS];
};
static_assert(sizeof(St3BossMotionRow) == 11 * 4);

struct St3BossTrsRow {
    float t[3];
    float r[3]; // degrees
    float s[3];
};
static_assert(sizeof(St3BossTrsRow) == 9 * 4);

struct ST3BOSS_THROWTABLE {
    float pickUpFrame;
    float releaseFrame;
    int32_t kind; // 0 extinguisher, 1 large debris
    int32_t node;
    float offset[3];
    int32_t rot[3]; // 16-bit angle units
    int32_t unused;
    float target[3]; // camera space
    float speed;
    float spin; // degrees a frame
};
static_assert(sizeof(ST3BOSS_THROWTABLE) == 16 * 4);
extern const ST3BOSS_THROWTABLE St3BossThrowTable[ST3BOSS_THROW_NUM];

// The cell the boss runs, for the saw-smoke holders.
extern int32_t g_St3BossSubState;

class CST3BOSSAI : public CBossBase {
public:
    static const St3BossCell Boss3AICell[ST3BOSS_CELL_NUM];
    static const St3BossMotionRow m_UseMotionTable[ST3BOSS_MOTION_ROWS];
    static const St3BossTrsRow m_TrsTable[ST3BOSS_TRS_ROWS];
    static const float DifficultyTableForWeakPoint[256];
    static const float DifficultyTableForSubweapon[8];

    CST3BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CST3BOSSAI() override;

    void EnemyPre() override;
    void EnemyMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void GetCenterPos(KfVectorNNGL& out) override;
    int GetBloodLevel(int) override { return 0; }
    void SetCapsule() override;
    int Change_DeadMode() override;
    int OnEnemyMessage(int kind, int value, int id) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    void ReleaseCatchMsg() override;
    void SetUserCallBack() override;

    // The damage phase of a cell, 0 to 7.
    static int Phase(int cell);

    void ExecSubState();
    void ThrowMissile(CMissileHold* slot, const ST3BOSS_THROWTABLE* entry);
    void BossScratchEffectCheck();
    void SetChainsawLoopSound(unsigned, int kind);
    void SetBasePosTRS(int row);
    void Visible(unsigned saw);
    void Invisible();
    void WaitFlagUp(int cell);
    void WeakPointDisp(unsigned show);
    int CreateEffect(const KfVectorNNGL* position, const KfVectorNNGL* direction, int trunk);

    void ST3BOSS_BOSS01_Init();
    void ST3BOSS_BOSS01_Exec();
    void ST3BOSS_DEAD_Init();
    void ST3BOSS_DEAD_Exec();
    void ST3BOSS_DEAD_Exit();
    void Nothing() {}

    struct Held {
        CMissileHold missile;
        const ST3BOSS_THROWTABLE* entry;
        int32_t node;
        KfVectorNNGL offset;
        int32_t rot[3];
    };

    int32_t m_bHolding;
    int32_t m_Cell;
    int32_t m_PrevCell;
    float m_LastFrame;
    int32_t m_BlendSlot;
    int32_t m_DamageOff;
    float m_CancelFloor;
    KfVectorNNGL m_EntryPos;
    int32_t m_bAttackArmed;
    int32_t m_bHoldersCreated;
    int32_t m_bCancelNotified;
    int32_t m_RecoilCooldown;
    int32_t m_bCancelled;
    int32_t m_bSawHit;
    CTrunk* m_pHitEffect[ST3BOSS_HIT_EFFECT_NUM];
    KfMatrixNNGL m_HitEffectMatrix[ST3BOSS_HIT_EFFECT_NUM];
    int32_t m_SawSoundHandle;
    int32_t m_SawSoundKind;
    int32_t m_bSawSoundPlaying;
    int32_t m_bWeakPointHit;
    int32_t m_bScratchActive;
    int32_t m_ScratchTimer;
    Held m_Held[ST3BOSS_HELD_NUM];
    CST3BOSSACR_EYEBLUR* m_pEyeHolder;
    CST3BOSSACR_SAWSMOKE_L* m_pSawHolderL;
    CST3BOSSACR_SAWSMOKE_R* m_pSawHolderR;
    float m_CancelLineLife;
    int32_t m_bMarkerShown;
    int32_t m_HighestWaitFlag;
    float m_RecoilAmount[2]; // node 35, node 20
    int32_t m_RecoilAngle[2];
    KfVectorNNGL m_DeathPos;
    HyMotion* m_pMatMotion[2]; // A, B
    float m_MatFrame;
    HyModel* m_pModel[2];
    HyObject3D* m_pSawObject;
    int32_t m_bPassChanged; // the cell changed in the current pass
    int32_t m_bPassFirst;   // the current pass is the first in its cell

private:
    bool Condition(const St3BossGroup& g, const KfVectorNNGL& a, const KfVectorNNGL& b);
    void Action(const St3BossGroup& g, const KfVectorNNGL& b);
    void GoToCell(int cell);
    void EntryEffects();
    void AttackFrame();
    void Throws(float last, float now);
    void NewCancelGauge(float gauge, float line, bool notifyFirst);
    void ShowCancelGauge();
    void HideCancelGauge();
    void Regions(KfVectorNNGL* a, KfVectorNNGL* b);
    void KillHeld();
    void DeleteHitEffects();
    void BuildModels();
    void StartRecoilBlend();
    bool MotionEnd() const { return m_bEnded != 0; }
};

CBossBase* St3Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);

void St3BossCallback(unsigned node, KfMatrixNNGL* matrix, unsigned user);
