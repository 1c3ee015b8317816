// The stage-2 boss: fought in four phases beside the lift script (BossStage2.h),
// whose step ids decide when it changes phase and which it asks for the next block
// when a phase of its own is over: on the shaft floor, riding the lift, catching the
// players (who shake their guns to escape, shown on a gauge of its own) and its last
// stand. Shots drain a cancel gauge whose emptying breaks off the current attack; its
// weak point makes it recoil. A table gives each motion its sounds and sparks.
#pragma once

#include <cstdint>

#include "game/bosses/base/BossBase.h"
#include "game/frame/shared/CsPlayer.h"
#include "kf_varn/KfTypes.h"

class CCsTextureCrops;
class CST2BOSSACR_ATTACK;
class CTrunk;

constexpr int ST2BOSS_TYPE = 34;
constexpr int ST2BOSS_GAUGE_BANK = 141;
constexpr int ST2BOSS_HIT_EFFECT_NUM = 20;
constexpr int ST2BOSS_SOUND_ROWS = 18;
constexpr int ST2BOSS_SOUND_ENTRIES = 15;
// The weak point's hit part, and the model node its point marker follows.
constexpr int ST2BOSS_WEAK_PART = 49;
constexpr int ST2BOSS_MARKER_NODE = 50;
// Where the boss rides the lift once it has boarded it: from the lift's origin (the
// translation of the lift matrix the script publishes).
inline constexpr float ST2BOSS_LIFT_SEAT[3] = {-2.3457f, -27.2197f, -51.7563f};
// Where it stands in the other phases, from the offset of the lift script's current
// segment (the shaft floor's first place is also where it is created): the two ground
// places, the wall it watches from before the catch, the top of the shaft (the catch
// and the last stand) and the ledge it falls back to when its last stand is broken off.
inline constexpr float ST2BOSS_GROUND_PLACE[2][3] = {{0.0f, -307.3043f, 0.0f}, {0.0f, -148.272f, 0.0f}};
inline constexpr float ST2BOSS_WALL_PLACE[3] = {26.3566f, 399.0f, 38.1868f};
inline constexpr float ST2BOSS_TOP_PLACE[3] = {13.9186f, 919.3809f, 3.6917f};
inline constexpr float ST2BOSS_LEDGE_PLACE[3] = {9.0617f, 807.5585f, 81.4824f};

// One motion's sounds: entry i is due once the motion's frame reaches frame[i]; a
// negative frame ends the row.
struct St2BossSoundRow {
    int32_t motion;
    int32_t se[ST2BOSS_SOUND_ENTRIES];
    float frame[ST2BOSS_SOUND_ENTRIES];
    int32_t effect[ST2BOSS_SOUND_ENTRIES];
};
static_assert(sizeof(St2BossSoundRow) == 184);
extern const St2BossSoundRow St2BossSoundTable[ST2BOSS_SOUND_ROWS];

// Damage factors by (16 with two players) + the game's dynamic difficulty.
extern const float St2BossDifficultyTable0101[32];
extern const float St2BossDifficultyTable0102[32];
extern const float St2BossDifficultyTable03[32];
extern const float St2BossDifficultyTable04[32];

class CST2BOSSAI : public CBossBase {
public:
    CST2BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CST2BOSSAI() override;

    void EnemyPre() override;
    void EnemyMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void GetCenterPos(KfVectorNNGL& out) override;
    int GetBloodLevel(int) override { return m_bDamageOff ? 13 : 0; }
    void SetCapsule() override;
    int Change_DeadMode() override;
    void ColliHitMsg(HitMsgParam* msg) override;
    void ReleaseCatchMsg() override;
    void SetUserCallBack() override;

    void SetNextCancelGauge(int state);
    void SndProc();

    // ---- States ----
    void ST2BOSS_AREA00_1_Init();
    void ST2BOSS_AREA00_2_Init();
    void ST2BOSS_AREA00_2_Exec();
    void ST2BOSS_AREA01A_Init();
    void ST2BOSS_AREA01A_Exec();
    void ST2BOSS_AREA02_Init();
    void ST2BOSS_AREA02_Exec();
    void ST2BOSS_AREA02_Exit();
    void ST2BOSS_AREA03_Init();
    void ST2BOSS_AREA03_Exec();
    void ST2BOSS_AREA03_Exit();
    void ST2BOSS_AREA04_Init();
    void ST2BOSS_AREA04_Exec();
    void ST2BOSS_DEAD_Init();
    void ST2BOSS_EPILOGUE_Init();
    void Nothing() {}

    int32_t m_SubStep;
    int32_t m_bDamageOff;
    float m_CancelFloor;
    float m_DamageRate;
    KfVectorNNGL m_EntryPos;
    int32_t m_LastProgress;
    int32_t m_bAttackPending;
    int32_t m_bCatchActive;
    int32_t m_ArticleMsgCount;
    int32_t m_CancelCount;
    int32_t m_bCancelled;
    CCsPlayer m_ShakeGauge;
    CCsTextureCrops* m_pShakeCrops;
    CellSprite::CScene* m_pShakeScene;
    int32_t m_bShakeGaugeShown;
    CST2BOSSACR_ATTACK* m_pAttackHolder;
    CTrunk* m_pHitEffect[ST2BOSS_HIT_EFFECT_NUM];
    KfMatrixNNGL m_HitEffectMatrix[ST2BOSS_HIT_EFFECT_NUM];
    int32_t m_SoundCursor;
    float m_RecoilAmount;
    int32_t m_RecoilAngle[4]; // node 50 Z and Y, node 45 X and Z
    float m_RecoilTimer;
    float m_LiftShakeTimer;

private:
    void Motion(int motion, float fromFrame = -1.0f);
    void PlaceAt(float dx, float dy, float dz);
    void PlaceAt(const float (&place)[3]) { PlaceAt(place[0], place[1], place[2]); }
    void PlaceAtLiftSeat();
    void Damage(int kind);
    void ShowCancelGauge();
    void HideCancelGauge();
    void ShowMarker();
    void HideMarker();
    // A hit or table effect in the first free slot at the matrix; 0 when none started.
    int StartHitEffect(int trunk, const KfMatrixNNGL& matrix);
    void StartTableEffect(int kind);
    void StartRecoil();
    void DeleteHitEffects();
    void StepShakeGauge();
    void AttackHolderBranches();
    float Frame() const;
    bool MotionEnd() const { return m_bEnded != 0; }
};

CBossBase* St2Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);

void St2BossCallback(unsigned node, KfMatrixNNGL* matrix, unsigned user);
