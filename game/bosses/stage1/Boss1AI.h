// The stage-1 boss: a chained giant wading beside the rail camera. It does not choose
// its attacks: it watches the stage-1 fight script's step and the camera's motion
// frame and plays authored playlists whose frames stay locked to the camera, so that
// the boss and the ride keep in step. Shots drain a cancel gauge per attack (full
// damage only on the open weak point); a grenade thrown inside an attack's window is
// swallowed and empties the gauge. Four attack areas (states 544 to 547) place the
// boss against the camera, count its approach and end in a grab, a bite or a drop
// kick (Boss1Area.cpp).
#pragma once

#include <cstdint>

#include "game/bosses/base/BossBase.h"
#include "game/bosses/stage1/Boss1Cloth.h"
#include "game/bosses/stage1/Boss1Sound.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfTypes.h"

class CST1BOSSACR_SLAVER;

constexpr int ST1BOSS_TYPE = 33;
constexpr int ST1BOSS_BANK = 182;
constexpr int ST1BOSS_OVERLAY_MOTION = 33;
constexpr int ST1BOSS_MOUTH_NODE = 116;
constexpr int ST1BOSS_MARKER_NODE = 117;
constexpr int ST1BOSS_WEAK_PART = 111;
constexpr int ST1BOSS_PROBES = 4;
// The motion count that marks a motion looping until something moves the boss on.
constexpr int ST1BOSS_LOOP_FOREVER = 10000;
// Route words of event variable 1 by the player who dealt the killing shot.
constexpr int ST1BOSS_ROUTE_PLAYER0 = 291;
constexpr int ST1BOSS_ROUTE_PLAYER1 = 292;
// Where the fight's scene creates the boss, the place its prestart keeps (x, y, z).
constexpr float ST1BOSS_START_AT[3] = {5.3582f, 0.0f, -217.7553f};
// Area 03's wall break: from this camera frame on the boss stands this far from its
// work position (x, y, z).
constexpr float ST1BOSS_SLOPE_ATTACK_FRAME = 630.0f;
constexpr float ST1BOSS_SLOPE_ATTACK_AT[3] = {220.4885f, -35.0f, 564.2159f};

// A playlist row; a row with motion -1 ends the list.
struct St1BossMotionRow {
    int32_t motion;
    int32_t action;
    int32_t timing;
    int32_t count;
};
static_assert(sizeof(St1BossMotionRow) == 16);

// The areas whose placements have move values (CalcAreaMoveVal).
enum eAreaNo : int {
    ST1BOSS_AREANO_01 = 0,
    ST1BOSS_AREANO_04 = 1,
    ST1BOSS_AREANO_06 = 2,
};

// The escape gauge the fifth catch in a row uses: the player manager's fixed one.
constexpr int ST1BOSS_FIXED_GAUGE = 0x12345678;

// Playlist actions and timings the motion manager knows.
enum : int32_t {
    ST1BOSSACT_NONE = -1,
    ST1BOSSACT_BREATH01 = 0,
    ST1BOSSACT_BREATH02 = 1,
    ST1BOSSACT_SLAVER = 2,
    ST1BOSSACT_CAMERA = 10,
    ST1BOSSACT_DROPKICK = 40,
    ST1BOSSACT_CAMERA2 = 100,
    ST1BOSSACT_DROPKICK2 = 50,
    ST1BOSSACT_NONE2 = 500,
};
enum : int32_t {
    ST1BOSSTIME_CONTINUE = 0,
    ST1BOSSTIME_FROM0 = 1,
    ST1BOSSTIME_CAMERA = 2,
    ST1BOSSTIME_ONCE = 1000,
    ST1BOSSTIME_ONCE2 = 3000,
    ST1BOSSTIME_TIMELINE0 = 2000,
};

class CST1BOSSAI : public CBossBase, public IST1BossSoundBody {
public:
    CST1BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CST1BOSSAI() override;

    void EnemyPre() override;
    void EnemyMain() override;
    void MainOut() override;
    void Draw() override;
    void Post() override {}
    void Kill() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    void ReleaseCatchMsg() override;

    // IST1BossSoundBody
    MlTask* SoundBodyTask() override { return this; }
    int SoundBodyNodePos(int node, KfVectorNNGL* out) override;
    int SoundBodyYaw() override { return m_Rot.y; }

    void Enable();
    // Resets the boss for the fight (the enemy base's Init is the manager's second
    // creation step, which this boss leaves as it is).
    void InitFight();
    // Starts the row at the cursor and moves on; 1 when the cursor stands on the end
    // row (nothing is started).
    int SetMotionManage();
    void SetLocalState(int state);
    void OnLeftHand();
    void OffLeftHand();
    void OffAcrSlaver();
    void OnImmortal(unsigned withGauge);
    void OffImmortal(unsigned withGauge);
    void GetMouthPos(KfVectorNNGL& out);
    int IsEatSubweapon(float aimX, int player, unsigned flag);
    int IsEnableDamageState() const;
    void CalcCancel();
    // Arms the cancel gauge for an attack with the area's factor k.
    void ArmCancel(float k);
    // Starts a playlist from its first row; the count row is left alone.
    void StartPlaylist(const St1BossMotionRow* list);

    // ---- States ----
    void ST1BOSS_WAIT_Init();
    void ST1BOSS_PRESTART_Init();
    void ST1BOSS_PRESTART_Exec();
    void ST1BOSS_PRESTART_Exit();
    void ST1BOSS_SUBWEAPON_Exec();
    void ST1BOSS_EPILOGUE_Init();
    void ST1BOSS_EPILOGUE_Exec();
    void Nothing() {}

    CST1BOSSCLOTH m_Cloth;
    // ---- Attack areas (Boss1Area.cpp) ----
    void ST1BOSS_AREA01_Init();
    void ST1BOSS_AREA01_Exec();
    void ST1BOSS_AREA01_Exit() {}
    void ST1BOSS_AREA03_Init();
    void ST1BOSS_AREA03_Exec();
    void ST1BOSS_AREA03_Exit();
    void ST1BOSS_AREA04_Init();
    void ST1BOSS_AREA04_Exec();
    void ST1BOSS_AREA04_Exit() {}
    void ST1BOSS_AREA06_Init();
    void ST1BOSS_AREA06_Exec();
    void ST1BOSS_AREA06_Exit() {}
    void CalcOneHandedSetPos();
    void CalcTwoHandedSetPos();
    void CalcDropKickSetPos();
    void CalcAreaMoveVal(int eAreaNo);

    CST1BOSSSOUND m_Sound;
    int32_t m_Disabled;
    const St1BossMotionRow* m_pMotionRow;
    const St1BossMotionRow* m_pCountRow;
    int32_t m_BlockNo;
    float m_EntrySync;
    float m_CancelAmount;
    float m_CancelScale;
    float m_MotionStart;
    int32_t m_MotionLoops;
    int32_t m_LocalState;
    int32_t m_PrevLocalState;
    int32_t m_AreaStep;
    int32_t m_Cancelled;
    float m_CamFrame;
    float m_EatTestFrame;
    int32_t m_MotionNo;
    int32_t m_CatchStep;
    int32_t m_Immortal;
    int32_t m_WeakOpened;
    KfVectorNNGL m_WorkPos;
    int32_t m_Thrower;
    int32_t m_CatchReleased;
    int32_t m_BackFromSwallow;
    int32_t m_Swallowed;
    int32_t m_ShowReq;
    int32_t m_HideReq;
    float m_ReqTimer;
    float m_ReqFrame;
    int32_t m_Variant06;
    int32_t m_Variant04;
    int32_t m_Variant01;
    int32_t m_DropKickSound;
    KfVectorNNGL m_ProbeCentre[ST1BOSS_PROBES];
    CAttackRequest m_Probe[ST1BOSS_PROBES];
    int32_t m_ProbesQueued;
    float m_LineCoord;
    KfVectorNNGL m_AreaMove[3];
    int32_t m_Shooter;
    int32_t m_DownPlayed;  // the death scene's fall sound is played
    int32_t m_SwallowReturn; // the area state a swallow returns to

    static CST1BOSSAI* ms_pCST1BOSSAI;
    static int32_t s_iGachatimes;
    static CST1BOSSACR_SLAVER* spSlaver;
    // The motion playlists, each ended by a row with motion -1.
    static const St1BossMotionRow m_PRESTARTtbl[];
    static const St1BossMotionRow m_AREA01tbla[];
    static const St1BossMotionRow m_AREA01tblb[];
    static const St1BossMotionRow m_AREA01tblc[];
    static const St1BossMotionRow m_AREA01Release[];
    static const St1BossMotionRow m_AREA03tbl[];
    static const St1BossMotionRow m_AREA03Release[];
    static const St1BossMotionRow m_AREA04tbl04a[];
    static const St1BossMotionRow m_AREA04tbl04b[];
    static const St1BossMotionRow m_AREA04Release[];
    static const St1BossMotionRow m_AREA06tbl03a[];
    static const St1BossMotionRow m_AREA06tbl03b[];
    static const St1BossMotionRow m_AREA06tbl03c[];
    static const St1BossMotionRow m_AREA06tbl03d[];
    static const St1BossMotionRow m_02Down[];
    static const St1BossMotionRow m_SUBWEAPONtblL[];
    static const St1BossMotionRow m_SUBWEAPONtblC[];
    static const St1BossMotionRow m_SUBWEAPONtblR[];

private:
    void StartRowMotion(int motion, float offset);
    // Starts the motion by a playlist timing; 0 when the timing starts nothing.
    int StartByTiming(int motion, int timing);
    // The area the boss is in, also while it swallows.
    int AreaState() const;
    void ChainByMotion(int motion);
    float PreviousSpan() const;
    void SnapOntoLine();
    // G: drains the gauge by d; returns the damage the hit deals.
    float Drain(float d);
    void FinisherBefore(float& d);
    void FinisherAfter();
    void EmptyGauge();
    void StartOverlay();
    void Cancel(int part);

    // Attack areas.
    // The boss's motion finished a run in this frame's advance.
    bool RunCompleted() const { return m_bEnded != 0; }
    // The shared part of an area's Init; false when it is skipped (back from a swallow).
    bool AreaInit(float k, bool alwaysArm);
    void PlaceRoot(const KfVectorNNGL& at);
    // The camera position plus (dx, dz), at the areas' wading height.
    KfVectorNNGL FromCamera(float dx, float dz) const;
    void StartTimed(int motion, float start, int loops, float offset);
    // The count row's next motion, continued on the timeline: the approach goes on.
    void NextCountRow();
    bool CountReached() const;
    void CatchBoth(int gauge, float hold);
    void CatchCounted(int gaugeIndex, float hold);
    void DamageBoth(int kind);
    bool PlayersHeld() const;
    void ShowCancelGaugeNow();
    // Areas 01 and 04 after an escape: motion 40 until the fight is back at the
    // block's attack step.
    void EscapeLoop(int alignStep, int replayStep, int32_t* variant, int state);
    void Area01Grab();
    void Area04Grab();
    void Area03Exec();
    void Area06Kick();
};

// The shot damage by [table][group][dynamic difficulty].
extern const float St1BossVitalTbl[2][3][16];

CBossBase* St1Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
void CST1BOSSAIMgr_Enable();
// The grenade's questions, answered by the live boss; without one nothing swallows and
// the mouth is at (0, 0, 0, 1).
KfVectorNNGL CST1BOSSAIMgr_GetMouthPos();
int CST1BOSSAIMgr_IsEatSubweapon(float aimX, int player, unsigned flag);
