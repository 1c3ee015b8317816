/*
 * Runs the stage-2 boss as a state machine: a table gives the states their Init, Exec and Exit
 * handlers, and inside a state m_SubStep picks the motion, the attack frame and the stage-script
 * step to wait for. Hits come in through ColliHitMsg, which scales the damage, drains the cancel
 * gauge and latches m_bCancelled; the Exec handlers of areas 01A, 03 and 04 consume that latch and
 * start a break-off motion. SetNextCancelGauge has to refill the gauge before the next round.
 * EnemyMain steps recoil, shakes, hit effects, the shake gauge and the motion sounds, while a node
 * callback bends the pose.
 */
#include "game/bosses/stage2/Boss2AI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "cellsprite/CellSpriteScene.h"
#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage2/Boss2Effect.h"
#include "game/bosses/stage2/BossStage2.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/BootSprite.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

using C = CST2BOSSAI;

// Columns are Init, Exec and Exit; C::Nothing fills a step a state does not need. A state with
// Nothing as Exec stays until something outside its handlers changes it.
constexpr SEnemyStateRow<CST2BOSSAI> kSt2BossStates[] = {
    {ST2BOSS_AREA00_1, {&C::ST2BOSS_AREA00_1_Init, &C::Nothing, &C::Nothing}},
    {ST2BOSS_AREA00_2, {&C::ST2BOSS_AREA00_2_Init, &C::ST2BOSS_AREA00_2_Exec, &C::Nothing}},
    {ST2BOSS_AREA01A, {&C::ST2BOSS_AREA01A_Init, &C::ST2BOSS_AREA01A_Exec, &C::Nothing}},
    {ST2BOSS_AREA02, {&C::ST2BOSS_AREA02_Init, &C::ST2BOSS_AREA02_Exec, &C::ST2BOSS_AREA02_Exit}},
    {ST2BOSS_AREA03, {&C::ST2BOSS_AREA03_Init, &C::ST2BOSS_AREA03_Exec, &C::ST2BOSS_AREA03_Exit}},
    {ST2BOSS_AREA04, {&C::ST2BOSS_AREA04_Init, &C::ST2BOSS_AREA04_Exec, &C::Nothing}},
    {ST2BOSS_DEAD, {&C::ST2BOSS_DEAD_Init, &C::Nothing, &C::Nothing}},
    {ST2BOSS_EPILOGUE, {&C::ST2BOSS_EPILOGUE_Init, &C::Nothing, &C::Nothing}},
};
static_assert(EnemyStateRows_Span(kSt2BossStates, ST2BOSS_AREA00_1, ST2BOSS_EPILOGUE));
const auto kSt2BossTable = EnemyStateHandlers_Of(kSt2BossStates);
// Holds a pointer into kSt2BossTable, so the table has to stay defined above it and live as long
// as it does.
const SEnemyStateSet kSt2BossSet = {ST2BOSS_AREA00_1, int32_t(kSt2BossTable.size()), kSt2BossTable.data()};

constexpr int kGameEnv = 5;
constexpr int kHudEnv = 15;
constexpr int kOwnBanksRatioClass = 2;
constexpr int kWeakPart = ST2BOSS_WEAK_PART;
// A shot on either of these parts in area 02 starts the lift shake.
constexpr int kLiftParts[2] = {4, 7};
constexpr int kCentreNode = 9;
constexpr int kRecoilNodeA = 50;
constexpr int kRecoilNodeB = 45;
constexpr int kMarkerNode = ST2BOSS_MARKER_NODE;
constexpr float kCapsuleRadius = 20.0f;
// Raw damage per hit, before m_DamageRate and the difficulty tables scale it.
constexpr float kBlastDamage = 2400.0f;
constexpr float kWeakDamage = 120.0f;
constexpr float kBodyDamage = 10.0f;
// Damage at or below this counts as none; the floor clamp in ColliHitMsg can even make it
// negative.
constexpr float kNoDamage = 0.001f;
constexpr int kHitSe = 0x9CB2D;
constexpr int kEpilogueSe = 0x9CB2E;
constexpr int kTrunkBody = 1;
constexpr int kTrunkTable = 2;
constexpr int kTrunkWeak = 4;
constexpr int kTrunkBreak = 7;
constexpr int kRouteByPlayer0 = 291;
constexpr int kRouteByPlayer1 = 292;
constexpr int kCancelNotice = 2;
constexpr float kLiftShakeTime = 15.0f;
constexpr float kRecoilTime = 10.0f;
// One full turn and a half of the shake's sine over its time.
constexpr float kShakeTurns = 196608.0f;
constexpr int kCatchTalk = 8;
constexpr float kCatchTime = 412.0f;
constexpr float kCatchAgainTime = 380.0f;
// Player messages at the start and the end of a boss catch.
constexpr int kMsgCatchStart = 10;
constexpr int kMsgCatchEnd = 11;

// Entries as frame: sound (effect kind), in the table's order; the rest of a row is
// ended by a negative frame.
struct Entry {
    // Motion frame from which the sound may start.
    float frame;
    int se;
    // Row of kSparks to start with the sound; 0 starts no sparks.
    int effect;
};

// Builds a table row at compile-time cost where possible. The list must not be longer than
// ST2BOSS_SOUND_ENTRIES, as i is not checked against it. A completely full row has no negative end
// mark, so SndProc also stops on the entry count.
constexpr St2BossSoundRow Row(int motion, std::initializer_list<Entry> entries)
{
    St2BossSoundRow r{};
    r.motion = motion;
    for (int i = 0; i < ST2BOSS_SOUND_ENTRIES; ++i)
        r.frame[i] = -1.0f;
    int i = 0;
    for (const Entry& e : entries) {
        r.frame[i] = e.frame;
        r.se[i] = e.se;
        r.effect[i] = e.effect;
        ++i;
    }
    return r;
}

// The sparks of a table entry: node and offset along its x axis.
struct SparkNode {
    int node;
    float offset;
};
// Indexed by effect kind 1 to 5; row 0 is a placeholder and node -1 means no spark. Kind 5 joins
// kinds 1 and 2, sparking at nodes 33 and 43 together.
constexpr SparkNode kSparks[6][2] = {
    {{-1, 0.0f}, {-1, 0.0f}},       {{33, 29.981f}, {-1, 0.0f}}, {{43, 29.981f}, {-1, 0.0f}},
    {{28, 21.538f}, {-1, 0.0f}},    {{38, 21.538f}, {-1, 0.0f}}, {{33, 29.981f}, {43, 29.981f}},
};

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
// Chooses the shake gauge's bank pair: 0 and 1 when true, 2 and 3 otherwise. The start in area 03
// and StepShakeGauge must agree on this, or the gauge would sit in a bank that is not stepped.
bool OwnBanks() { return ConfigMgr_GetScreenRatio() == kOwnBanksRatioClass; }

// Poses the scene at frame 0 straight away, so a draw before the next step does not show the old
// bank.
void PlayBank(CCsPlayer& s, int bank, bool loop = false)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(0.0f);
    s.SetLoop(loop);
    s.CalcScene(false);
}

} // namespace

// ---- Tables ----

const St2BossSoundRow St2BossSoundTable[ST2BOSS_SOUND_ROWS] = {
    // Rows 4 and 5 hold 221 before 214: the cursor waits at 221, then plays the two
    // earlier entries on the following frames.
    Row(4, {{105, 0x9CB22, 1}, {110, 0x9CB22, 4}, {111, 0x9CB23, 0}, {221, 0x9CB24, 0}, {214, 0x9CB22, 2},
            {223, 0x9CB22, 3}}),
    Row(5, {{105, 0x9CB22, 1}, {110, 0x9CB22, 4}, {111, 0x9CB23, 0}, {221, 0x9CB24, 0}, {214, 0x9CB22, 2},
            {223, 0x9CB22, 3}}),
    Row(6, {{10, 0x9CB25, 0}}),
    Row(7, {{30, 0x9CB21, 0}}),
    Row(8, {{105, 0x9CB22, 1}, {110, 0x9CB22, 4}, {214, 0x9CB22, 2}, {223, 0x9CB22, 3}}),
    Row(10, {{30, 0x9CB22, 4}, {37, 0x9CB22, 1}, {95, 0x9CB28, 0}}),
    Row(11, {{25, 0x9CB27, 0}, {40, 0x9CB27, 0}}),
    Row(12, {{30, 0x9CB2B, 0}, {58, 0x9CB2B, 0}}),
    Row(13, {{45, 0x9CB22, 2}, {48, 0x9CB22, 1}, {52, 0x9CB24, 0}}),
    Row(14, {{10, 0x9CB25, 0}}),
    Row(15, {{20, 0x9CB21, 0}}),
    Row(16, {{40, 0x9CB22, 1}, {43, 0x9CB22, 4}, {80, 0x9CB22, 2}, {84, 0x9CB22, 3}}),
    Row(17, {{79, 0x9CB22, 4},
             {88, 0x9CB22, 1},
             {98, 0x9CB22, 2},
             {113, 0x9CB27, 2},
             {161, 0x9CB27, 2},
             {167, 0x9CB27, 1},
             {225, 0x9CB27, 2},
             {229, 0x9CB22, 2},
             {251, 0x9CB27, 2},
             {292, 0x9CB22, 1},
             {316, 0x9CB22, 4},
             {327, 0x9CB22, 4},
             {356, 0x9CB22, 1}}),
    Row(18, {{148, 0x9CB22, 5}, {150, 0x9CB23, 0}, {157, 0x9CB24, 0}}),
    Row(19, {{10, 0x9CB25, 0}, {10, 0x9CB24, 0}, {84, 0x9CB24, 0}}),
    Row(20, {{20, 0x9CB26, 0}, {40, 0x9CB23, 0}, {45, 0x9CB23, 0}}),
    Row(22, {{10, 0x9CB21, 0}}),
    Row(23, {{57, 0x9CB22, 1},
             {61, 0x9CB22, 4},
             {68, 0x9CB22, 2},
             {102, 0x9CB23, 0},
             {124, 0x9CB29, 0},
             {275, 0x9CB22, 3},
             {300, 0x9CB21, 0}}),
};

// Damage factors of area 01A outside sub-steps 5 to 7. The index is the difficulty, 0 to 15, plus
// 16 when PlMgr_GetNowPlayer(0) gives 2. Difficulty 10 reads 1.0 from the first half and 0.55 from
// the second at index 26.
const float St2BossDifficultyTable0101[32] = {
    1.5f, 1.45f, 1.4f, 1.35f, 1.3f, 1.25f, 1.2f, 1.15f, 1.1f, 1.05f, 1.0f, 0.95f, 0.9f, 0.85f, 0.85f, 0.8f,
    1.0f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.6f,  0.55f, 0.55f, 0.5f, 0.5f, 0.45f, 0.45f,
};
// Same layout, for sub-steps 5 to 7 of area 01A, the loop that follows the first cancel.
const float St2BossDifficultyTable0102[32] = {
    1.5f,  1.45f, 1.4f, 1.35f, 1.3f, 1.25f, 1.2f, 1.15f, 1.1f,  1.05f, 1.0f, 0.95f, 0.95f, 0.9f,  0.9f, 0.85f,
    1.05f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.7f,  0.65f, 0.65f, 0.6f, 0.6f,  0.55f, 0.55f, 0.5f, 0.5f,
};
// Shared by areas 02 and 03.
const float St2BossDifficultyTable03[32] = {
    1.2f, 1.1f,  1.0f, 1.0f,  0.95f, 0.95f, 0.9f, 0.9f,  0.85f, 0.85f, 0.8f, 0.8f, 0.75f, 0.75f, 0.7f,  0.65f,
    0.8f, 0.75f, 0.7f, 0.65f, 0.6f,  0.6f,  0.6f, 0.55f, 0.55f, 0.55f, 0.5f, 0.5f, 0.5f,  0.45f, 0.45f, 0.4f,
};
const float St2BossDifficultyTable04[32] = {
    1.2f,  1.1f, 1.05f, 1.0f, 0.95f, 0.9f,  0.85f, 0.8f, 0.75f, 0.75f, 0.7f,  0.7f, 0.65f, 0.65f, 0.6f,  0.6f,
    0.75f, 0.7f, 0.65f, 0.6f, 0.55f, 0.55f, 0.5f,  0.5f, 0.45f, 0.45f, 0.45f, 0.4f, 0.4f,  0.4f,  0.35f, 0.35f,
};

// Gives null when the allocation fails.
CBossBase* St2Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new (std::nothrow) CST2BOSSAI(parent, param, slot);
}

// ---- Creation ----

CST2BOSSAI::CST2BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
    : CBossBase(parent, param, slot), m_SubStep(0), m_bDamageOff(0), m_CancelFloor(0.0f), m_DamageRate(1.0f),
      m_EntryPos(KfPoint(param->m_Pos[0], param->m_Pos[1], param->m_Pos[2])), m_LastProgress(0),
      m_bAttackPending(0), m_bCatchActive(0), m_ArticleMsgCount(0), m_CancelCount(0), m_bCancelled(0),
      m_pShakeCrops(nullptr), m_pShakeScene(nullptr), m_bShakeGaugeShown(0), m_pAttackHolder(nullptr),
      m_pHitEffect{}, m_SoundCursor(0), m_RecoilAmount(0.0f), m_RecoilAngle{}, m_RecoilTimer(0.0f),
      m_LiftShakeTimer(0.0f)
{
    for (KfMatrixNNGL& m : m_HitEffectMatrix)
        KfUnitMatrix(&m);
    // The body rises and falls with its motions (the lift ride): keep the root's height.
    m_bLockHeight = 1;
    // The boss owns the scene and the crops; the gauge only borrows them, and the destructor takes
    // them out of it before deleting them.
    m_pShakeScene = PlMgr_NewScene(ST2BOSS_GAUGE_BANK, 0);
    m_pShakeCrops = BootSprite_MakeCrops(ST2BOSS_GAUGE_BANK, 1, 2, nullptr);
    m_ShakeGauge.Initialize(m_pShakeCrops, m_pShakeScene, 0, 0.5f, 8000);
    Switch_Init();
}

CST2BOSSAI::~CST2BOSSAI()
{
    Switch_Exit();
    // The holder is a child, deleted after this: it must not write into this then.
    if (m_pAttackHolder)
        m_pAttackHolder->m_ppSlot = nullptr;
    DeleteHitEffects();
    // The gauge is a member and is destroyed after this body, so it must let go of both pointers
    // before they are deleted.
    m_ShakeGauge.SetCsScene(nullptr);
    m_ShakeGauge.SetCsTextures(nullptr);
    delete m_pShakeCrops;
    delete m_pShakeScene;
}

// Looks in this boss's own table first and leaves states outside it to the base class.
const SEnemyStateHandler* CST2BOSSAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kSt2BossSet, state))
        return h;
    return CBossBase::GetStateHandler(state);
}

// ---- Common actions ----

float CST2BOSSAI::Frame() const { return GetFrameNo(); }

// Starts a motion and rewinds the sound cursor, so its sound row plays from the first entry. A
// negative fromFrame keeps the motion's own start. When it starts later, as motion 8 does at frame
// 195, entries with earlier frames are already due and play one per SndProc call.
void CST2BOSSAI::Motion(int motion, float fromFrame)
{
    ChangeMotion(motion, 0, 0.0f, 1.0f, -1, 0);
    m_SoundCursor = 0;
    if (fromFrame >= 0.0f)
        SetFrameNo(fromFrame);
}

// Takes an offset from the stage script's current segment, so one set of placement constants works
// for whichever segment is being played.
void CST2BOSSAI::PlaceAt(float dx, float dy, float dz)
{
    // Without a script there is no segment: the placements start at the origin.
    KfVectorNNGL base = KfPoint(0.0f, 0.0f, 0.0f);
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_SEGMENT, &base);
    KfVectorNNGL at = KfPoint(base.x + dx, base.y + dy, base.z + dz);
    SetBasePos(at);
}

// Follows the lift: sub-step 13 of area 02 calls it at each Exec, because the lift matrix may have
// moved since the last one.
void CST2BOSSAI::PlaceAtLiftSeat()
{
    KfMatrixNNGL lift;
    KfUnitMatrix(&lift);
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &lift);
    KfVectorNNGL at;
    KfGetMatrixTranslation(&at, &lift);
    at += KfPoint(ST2BOSS_LIFT_SEAT[0], ST2BOSS_LIFT_SEAT[1], ST2BOSS_LIFT_SEAT[2]);
    // A shaken lift swings the boss on a sine whose height shrinks with the timer: at 7.5 of 15
    // left, t is 0.5 and the swing is at most 0.5 up or down and 0.05 along x and z.
    if (m_LiftShakeTimer > 0.0f) {
        const float t = m_LiftShakeTimer / kLiftShakeTime;
        const float s = t * KfSin(int(t * kShakeTurns));
        at += KfPoint(0.1f * s, 1.0f * s, 0.1f * s);
    }
    at.w = 1.0f;
    SetBasePos(at);
}

void CST2BOSSAI::Damage(int kind)
{
    if (pEnemyMgr)
        pEnemyMgr->SetPlayerDamage(2, kind, nullptr);
}

// Leaves the bar in its appear bank, not in idle. ColliHitMsg moves the bar only while it is in
// idle, so a hit during the appear animation does not cut it short.
void CST2BOSSAI::ShowCancelGauge()
{
    m_CancelDispFlag = 1;
    const SBossGaugeBanks frame = BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME);
    const SBossGaugeBanks bar = BossGauge_Banks(BOSSGAUGE_CANCEL_BAR);
    PlayBank(m_CancelGaugeFrame, frame.appear);
    PlayBank(m_CancelGaugeBar, bar.idle);
    PlayBank(m_CancelGaugeBar, bar.appear);
}

// Plays the vanish banks but keeps m_CancelDispFlag set, so the animation can still be shown.
void CST2BOSSAI::HideCancelGauge()
{
    PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).vanish);
    PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).vanish);
}

void CST2BOSSAI::ShowMarker()
{
    m_pPointMarker = &m_PointMarkerA;
    m_PointMarkerFlag = 1;
    m_PointMarkerNode = kMarkerNode;
    m_PointMarkerOffset = KfPoint(0.0f, 0.0f, 0.0f);
    PlayBank(m_PointMarkerA, BossGauge_Banks(BOSSGAUGE_MARKER_A).appear);
}

// Like the gauge, the marker keeps its flag while the vanish bank plays.
void CST2BOSSAI::HideMarker()
{
    m_pPointMarker = &m_PointMarkerA;
    PlayBank(m_PointMarkerA, BossGauge_Banks(BOSSGAUGE_MARKER_A).vanish);
}

// Sets how much HP must be shot away for the next cancel: the gauge is the HP above a line that
// depends on the area and on m_CancelCount, which falls by one per cancel. In area 01A with 1000
// max HP, count 2 puts the line at 796, so a full-health boss gets a gauge of 204; after one
// cancel, count 1 puts it at 592.
void CST2BOSSAI::SetNextCancelGauge(int state)
{
    const float max = m_MaxHP;
    int& n = m_CancelCount;
    float line = 0.0f;
    switch (state) {
    case ST2BOSS_AREA01A:
        if (n <= 0) {
            n = 1;
            line = 0.4f * max;
        } else {
            line = (0.592f + 0.204f * float(n - 1)) * max;
        }
        break;
    case ST2BOSS_AREA02: line = (0.4f + 0.192f * float(n - 1)) * max; break;
    case ST2BOSS_AREA03:
        // Entered with count 1 from ST2BOSS_AREA03_Init, which gives a line at 0.4 of max HP; the
        // branch for a spent count sets 2 and uses 0.2.
        if (n <= 0) {
            n = 2;
            line = 0.2f * max;
        } else {
            line = (0.4f + 0.192f * float(n - 1)) * max;
        }
        break;
    case ST2BOSS_AREA04:
        if (n <= 0)
            return;
        // Count 2 gives 0.2 of max HP and count 1 gives 0, so the last gauge is all the HP that is
        // left. With no count left, the gauge and the line stay as they are.
        line = 0.2f * float(n - 1) * max;
        break;
    default: return;
    }
    // A boss already at or below the line keeps its old gauge and success flag; only the displayed
    // line is updated.
    if (m_HP - line > 0.0f) {
        m_CancelHp = m_CancelHpMax = m_HP - line;
        m_DispHpFloor = m_HP;
        m_CancelSuccess = 0;
    }
    SetHpCancelLine(max > 0.0f ? line / max : 0.0f);
}

// ---- Effects ----

int CST2BOSSAI::StartHitEffect(int trunk, const KfMatrixNNGL& matrix)
{
    CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
    if (!set || !set->m_dataInst)
        return 0;
    for (int i = 0; i < ST2BOSS_HIT_EFFECT_NUM; ++i) {
        if (m_pHitEffect[i])
            continue;
        m_pHitEffect[i] = Effect_StartTrunk(set, trunk, nullptr);
        if (!m_pHitEffect[i])
            return 0;
        m_HitEffectMatrix[i] = matrix;
        return 1;
    }
    return 0;
}

// Starts the sparks of a sound-table entry; kinds outside 1 to 5, including the common 0, do
// nothing.
void CST2BOSSAI::StartTableEffect(int kind)
{
    if (kind < 1 || kind > 5)
        return;
    for (const SparkNode& spark : kSparks[kind]) {
        if (spark.node < 0)
            continue;
        // The node as the pose has it in model space, placed at the root without the
        // body's turn.
        KfMatrixNNGL node;
        KfUnitMatrix(&node);
        if (m_pMatShot && spark.node < m_pMatShot->nodeCount)
            node = m_pMatShot->nodes[spark.node];
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        KfTranslateMatrix(&m, &m, &m_Pos);
        nnMultiplyMatrix(&m, &m, &node);
        const KfVectorNNGL along = KfPoint(spark.offset, 0.0f, 0.0f);
        KfTranslateMatrix(&m, &m, &along);
        StartHitEffect(kTrunkTable, m);
    }
}

// Clearing the slots makes a second call harmless, which is needed because both Kill and the
// destructor come here.
void CST2BOSSAI::DeleteHitEffects()
{
    for (CTrunk*& t : m_pHitEffect) {
        delete t;
        t = nullptr;
    }
}

// A new recoil has to wait until half of the last one's 10 frames have run, so rapid weak-point
// hits do not restart the jolt each time. The angles are drawn once here and then scaled down by
// m_RecoilAmount.
void CST2BOSSAI::StartRecoil()
{
    if (m_RecoilTimer > 5.0f)
        return;
    m_RecoilTimer = kRecoilTime;
    m_RecoilAmount = 1.0f;
    m_RecoilAngle[0] = ZellRandomI(8192) + 4096;
    m_RecoilAngle[1] = ZellRandomI(4096) - 2048;
    m_RecoilAngle[2] = ZellRandomI(1024) + 1024;
    m_RecoilAngle[3] = ZellRandomI(1536) - 768;
}

// ---- Hits ----

void CST2BOSSAI::ColliHitMsg(HitMsgParam* msg)
{
    // The base handles the message first, whatever its kind; the rest of the method deals with
    // shots.
    CEnemyBase::ColliHitMsg(msg);
    if (msg->m_MsgKind != HITMSG_SHOT)
        return;
    const int part = msg->m_PartCode;
    float damage = 0.0f;
    bool weak = false;
    if (!m_bDamageOff) {
        // A blast gets its damage but no spark, hit sound or recoil, as it has no single point of
        // impact to use here.
        if (part == HIT_PART_BLAST) {
            damage = kBlastDamage;
        } else {
            KfMatrixNNGL at;
            KfUnitMatrix(&at);
            const KfVectorNNGL pos = KfPoint(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]);
            const float dx = msg->m_Dir[0], dy = msg->m_Dir[1], dz = msg->m_Dir[2];
            // Builds a frame at the hit point with its z axis along the shot: first the yaw from x
            // and z, then the pitch from the height against the horizontal length. A direction of
            // (0, 0, 1) leaves it unturned.
            KfTranslateMatrix(&at, &at, &pos);
            KfRotateMatrixY(&at, &at, KfArcTan2(dx, dz));
            KfRotateMatrixX(&at, &at, -KfArcTan2(dy, std::sqrt(dx * dx + dz * dz)));
            if (part == kWeakPart) {
                damage = kWeakDamage;
                weak = true;
                StartHitEffect(kTrunkWeak, at);
            } else {
                damage = kBodyDamage;
                SoundMgr_SePlay(kHitSe, 1.0f);
                StartHitEffect(kTrunkBody, at);
            }
        }
    }
    // Must stay ahead of the m_bDamageOff return below: the boss rides the lift in sub-step 13
    // with damage off, and that is where PlaceAtLiftSeat uses the timer. It restarts only once 7
    // or less of its 15 frames remain.
    if (m_State == ST2BOSS_AREA02 && (part == kLiftParts[0] || part == kLiftParts[1]) &&
        m_LiftShakeTimer <= 7.0f)
        m_LiftShakeTimer = kLiftShakeTime;
    if (m_bDamageOff)
        return;

    const float* table = nullptr;
    switch (m_State) {
    // Sub-steps 5 to 7 are the second attack loop and have their own table; states without a table
    // keep the raw damage.
    case ST2BOSS_AREA01A:
        table = m_SubStep >= 5 && m_SubStep <= 7 ? St2BossDifficultyTable0102 : St2BossDifficultyTable0101;
        break;
    case ST2BOSS_AREA02:
    case ST2BOSS_AREA03: table = St2BossDifficultyTable03; break;
    case ST2BOSS_AREA04: table = St2BossDifficultyTable04; break;
    default: break;
    }
    damage *= m_DamageRate;
    // The clamp keeps the index inside its half of 16. In area 03 at difficulty 10 a weak-point
    // hit of 120 becomes 96 with the factor 0.8, or 60 with 0.5 from the second half.
    if (table) {
        const int difficulty = std::clamp(GmMgr_GetGameDifficulty(), 0, 15);
        damage *= table[(PlMgr_GetNowPlayer(0) == 2 ? 16 : 0) + difficulty];
    }
    // Holds the gauge at m_CancelFloor of its maximum so that a cancel cannot come too early; 0
    // means no floor. With a maximum of 1000, 800 left and a floor of 0.75, a hit of 100 is cut to
    // 50. If the gauge is already under the floor, the result is negative and the hit ends up in
    // the no-damage branch.
    if (m_CancelFloor != 0.0f && m_CancelHpMax > 0.0f && m_CancelFloor > (m_CancelHp - damage) / m_CancelHpMax)
        damage = m_CancelHp - m_CancelFloor * m_CancelHpMax;
    // One hit may go at most 1 past what the gauge holds, so a 2400 blast cannot carry the boss
    // far below the cancel line. The extra 1 ensures that the gauge is really emptied.
    damage = std::min(damage, m_CancelHp + 1.0f);

    if (damage > kNoDamage) {
        if (m_bDamageEnable) {
            if (m_CancelHp <= damage) {
                m_CancelHp = 0.0f;
                m_DispHpFloor = m_HP;
                // Stays set until SetNextCancelGauge refills the gauge.
                m_CancelSuccess = 1;
                const int idle = BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).idle;
                // The bar jumps to its last frame at once, as the gauge has just run out.
                if (m_CancelDispFlag && m_CancelGaugeBar.GetAnimBankNo() == idle) {
                    m_CancelGaugeBar.SetFrame(float(std::max(m_CancelGaugeBar.GetEndFrame(), 0)));
                    m_CancelGaugeBar.CalcScene(false);
                }
            } else {
                m_CancelHp -= damage;
            }
            SetSpecialDamage(msg, damage, 0);
        }
        // The latch makes one emptied gauge count once: further hits before the Exec handler
        // reacts do not lower m_CancelCount again. After that the handler's m_bDamageOff stops
        // hits earlier in this method.
        if (!m_bCancelled && m_CancelSuccess) {
            m_DispHpFloor = m_HP;
            m_bCancelled = 1;
            --m_CancelCount;
            GmMgr_NotifyMessage(kCancelNotice);
        } else if (weak) {
            // The hit that breaks the attack off is not also a recoil.
            StartRecoil();
        }
    } else if (part != HIT_PART_BLAST) {
        // A hit that the floor or a zero result has cancelled out is still reported to the
        // shooter, and the weak point still recoils.
        PlMgr_SendMessage(msg->m_Owner, PLMSG_HIT, 0, 0);
        if (weak)
            StartRecoil();
    }
    // Stores which player landed the fatal shot as the route variable. ST2BOSS_DEAD_Init turns
    // damage off, so later shots return before reaching this line.
    if (m_HP <= 0.0f && pEvtMgr)
        pEvtMgr->SetVar(EVTMGR_VAR_ROUTE, msg->m_Owner == 0 ? kRouteByPlayer0 : kRouteByPlayer1);
}

// Ends the branch that was started when the holder was made and starts the follow-up one; a
// missing holder or trunk is skipped.
void CST2BOSSAI::AttackHolderBranches()
{
    if (!m_pAttackHolder || !m_pAttackHolder->m_trunk)
        return;
    m_pAttackHolder->m_trunk->FinishBranch(1, 0);
    m_pAttackHolder->m_trunk->StartBranch(2, 1);
}

// Acts in sub-steps 17 to 20 of area 03. Dropping the floor to 0 is what allows the gauge to run
// out; up to then it is held at 0.75 or 0.25 and the boss cannot be cancelled.
void CST2BOSSAI::ReleaseCatchMsg()
{
    if (m_State != ST2BOSS_AREA03 || m_SubStep < 17 || m_SubStep > 20)
        return;
    AttackHolderBranches();
    m_CancelFloor = 0.0f;
    m_bShakeGaugeShown = 0;
}

// ---- Task steps ----

void CST2BOSSAI::EnemyPre()
{
    CBossBase::EnemyPre();
    // The stage ends when the death motion does, which is why the dead state needs no Exec
    // handler.
    if (m_State == ST2BOSS_DEAD && MotionEnd())
        BossMgr_BossStageEnd();
}

void CST2BOSSAI::EnemyMain()
{
    if (Effect_Paused())
        return;
    const float step = Step();
    // The bend shrinks by a tenth per call, without regard to the frame step: from 1.0 it drops
    // below 0.01 on the 44th call and is then cut to 0. The timers below do use the frame step.
    m_RecoilAmount *= 0.9f;
    if (m_RecoilAmount < 0.01f)
        m_RecoilAmount = 0.0f;
    m_RecoilTimer = std::max(m_RecoilTimer - step, 0.0f);
    m_LiftShakeTimer = std::max(m_LiftShakeTimer - step, 0.0f);
    CBossBase::EnemyMain();
    for (int i = 0; i < ST2BOSS_HIT_EFFECT_NUM; ++i) {
        CTrunk* t = m_pHitEffect[i];
        if (!t)
            continue;
        // The root is set before the trunk is stepped, so the step works with the stored hit
        // position. A trunk that has ended is deleted at once, which frees its slot for
        // StartHitEffect.
        Effect_SetRoot(t, m_HitEffectMatrix[i]);
        t->ServerExec(Effect_FrameStep());
        if (t->IsEnd()) {
            delete t;
            m_pHitEffect[i] = nullptr;
        }
    }
    StepShakeGauge();
    SndProc();
}

// Plays the appear bank to its end, then lets the gauge bank show the swing rate as a frame
// position.
void CST2BOSSAI::StepShakeGauge()
{
    if (!m_bShakeGaugeShown)
        return;
    CCsPlayer& s = m_ShakeGauge;
    const int appear = OwnBanks() ? 0 : 2;
    const int gauge = OwnBanks() ? 1 : 3;
    if (s.GetAnimBankNo() == appear) {
        s.NextFrameSkip(1.0f);
        if (s.GetFrame() >= float(s.GetEndFrame()))
            PlayBank(s, gauge);
    } else if (s.GetAnimBankNo() == gauge) {
        const float end = float(std::max(s.GetEndFrame(), 0));
        // Runs backwards: with an end frame of 100, a swing rate of 0.25 shows frame 75. In
        // sub-step 17 the catch has not begun yet, so the gauge waits at frame 0.
        s.SetFrame(m_SubStep == 17 ? 0.0f : (1.0f - PlMgr_GetSwingRate()) * end);
    }
    s.CalcScene(false);
}

// Plays at most one due entry of the current motion per call, in table order. Two entries with the
// same frame, as in row 19 at frame 10, therefore sound on successive calls. A motion without a
// row is silent.
void CST2BOSSAI::SndProc()
{
    const St2BossSoundRow* row = nullptr;
    for (const St2BossSoundRow& r : St2BossSoundTable)
        if (r.motion == m_nMotionNo) {
            row = &r;
            break;
        }
    // The cursor stops at the row's last entry.
    if (!row || m_SoundCursor < 0 || m_SoundCursor >= ST2BOSS_SOUND_ENTRIES)
        return;
    const int i = m_SoundCursor;
    if (row->frame[i] < 0.0f || Frame() < row->frame[i])
        return;
    SoundMgr_SePlay(row->se[i], 1.0f);
    StartTableEffect(row->effect[i]);
    ++m_SoundCursor;
}

void CST2BOSSAI::Post()
{
    if (Effect_Paused())
        return;
    for (CTrunk* t : m_pHitEffect)
        if (t)
            t->ServerPostExec();
}

void CST2BOSSAI::Draw()
{
    CBossBase::Draw();
    if (Effect_SetEnvUnit(kGameEnv))
        for (CTrunk* t : m_pHitEffect)
            if (t)
                Effect_Queue(t);
    // The gauge is drawn in the HUD environment and only while that one is enabled, separately
    // from the hit effects above.
    if (m_bShakeGaugeShown && g_EnvMgr && g_EnvMgr->IsEnableRender(kHudEnv)) {
        EnvMgr_SetEnv(kHudEnv);
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        m_ShakeGauge.Draw(&unit);
    }
}

void CST2BOSSAI::Kill()
{
    // Effects go first, then the child tasks, and the base's own Kill comes last.
    DeleteHitEffects();
    KillFamily();
    CBossBase::Kill();
}

// ---- Enemy-base overrides ----

void CST2BOSSAI::GetCenterPos(KfVectorNNGL& out) { GetNodePos(out, kCentreNode); }

// The capsule runs between two body nodes, so it follows the pose.
void CST2BOSSAI::SetCapsule()
{
    GetNodePos(m_Capsule.p0, 50);
    GetNodePos(m_Capsule.p1, 49);
    m_Capsule.p0.w = m_Capsule.p1.w = 1.0f;
    m_Capsule.radius = kCapsuleRadius;
}

int CST2BOSSAI::Change_DeadMode() { return SetState(ST2BOSS_DEAD, STATELV_DEAD); }

// Limits the callback to the two nodes that recoil; a new node used in St2BossCallback must also
// be listed here.
void CST2BOSSAI::SetUserCallBack() { InstallNodeCallback(St2BossCallback, {kRecoilNodeA, kRecoilNodeB}); }

// Adds the recoil on top of the animated node matrix. Node A turns about z and y, node B about x
// and z, by the drawn angles times m_RecoilAmount: an angle of 8192 at amount 0.5 turns by 4096.
// Nothing is stored back, so the pose returns to the motion as the amount fades.
void St2BossCallback(unsigned node, KfMatrixNNGL* matrix, unsigned user)
{
    const CST2BOSSAI* b = reinterpret_cast<const CST2BOSSAI*>(uintptr_t(user));
    if (!b)
        return;
    const float a = b->m_RecoilAmount;
    if (a > 0.0f) {
        if (int(node) == kRecoilNodeA) {
            KfRotateMatrixZ(matrix, matrix, int(float(b->m_RecoilAngle[0]) * a));
            KfRotateMatrixY(matrix, matrix, int(float(b->m_RecoilAngle[1]) * a));
        } else if (int(node) == kRecoilNodeB) {
            KfRotateMatrixX(matrix, matrix, int(float(-b->m_RecoilAngle[2]) * a));
            KfRotateMatrixZ(matrix, matrix, int(float(b->m_RecoilAngle[3]) * a));
        }
    }
    // Node B also shudders along y and z for the 10 frames of the timer, on a sine that shrinks as
    // t falls from 1 to 0.
    if (b->m_RecoilTimer > 0.0f && int(node) == kRecoilNodeB) {
        const float t = b->m_RecoilTimer / kRecoilTime;
        const float s = t * KfSin(int(t * kShakeTurns));
        const KfVectorNNGL shift = KfPoint(0.0f, 0.5f * s, 1.0f * s);
        KfTranslateMatrix(matrix, matrix, &shift);
    }
}

// ---- States ----

void CST2BOSSAI::ST2BOSS_AREA00_1_Init()
{
    m_bDamageOff = 1;
    Motion(3);
    SetBossHpDisp(0, 1);
    m_CancelDispFlag = 0;
}

void CST2BOSSAI::ST2BOSS_AREA00_2_Init()
{
    m_bDamageOff = 1;
    // Arms the single attack of this motion; Exec clears it, or the hit would repeat on every step
    // from frame 54 on.
    m_bAttackPending = 1;
    Motion(2);
    SetBasePos(m_EntryPos);
}

void CST2BOSSAI::ST2BOSS_AREA00_2_Exec()
{
    if (m_bAttackPending && Frame() >= 54.0f) {
        Damage(23);
        m_bAttackPending = 0;
    }
    if (MotionEnd())
        SetState(ST2BOSS_AREA00_1, STATELV_NORMAL);
}

// Starts the first attack loop with two cancels ahead, so m_CancelCount must be set before
// SetNextCancelGauge reads it.
void CST2BOSSAI::ST2BOSS_AREA01A_Init()
{
    m_SubStep = 2;
    m_DamageRate = 1.0f;
    m_LastProgress = 0;
    m_bDamageOff = 0;
    m_CancelFloor = 0.0f;
    m_CancelCount = 2;
    m_bCancelled = 0;
    SetNextCancelGauge(ST2BOSS_AREA01A);
    Motion(8);
    KfVectorNNGL at = KfPoint(ST2BOSS_GROUND_PLACE[0][0], ST2BOSS_GROUND_PLACE[0][1], ST2BOSS_GROUND_PLACE[0][2]);
    SetBasePos(at);
    ShowMarker();
}

// Sub-steps 2, 3, 4 form the first attack loop and 5, 6, 7 the second: approach, attack, then wait
// for the script's progress to rise. A cancel leads from either loop through 8, 9 and 10, and the
// script's block then decides between the second loop and area 02.
void CST2BOSSAI::ST2BOSS_AREA01A_Exec()
{
    int progress = 0;
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_PROGRESS, &progress);
    const int step = BossMgr_GetBossStageState();
    const float cam = CamCtrlMgr_GetCamMotionFrame();
    switch (m_SubStep) {
    case 2:
        if (MotionEnd()) {
            m_SubStep = 3;
            Motion(4);
            m_bAttackPending = 1;
        }
        break;
    case 3:
    case 6:
        // A pending cancel withholds the attack even when its frame has come.
        if (m_bAttackPending && !m_bCancelled && Frame() >= (m_SubStep == 3 ? 211.0f : 208.0f)) {
            Damage(m_SubStep == 3 ? 22 : 24);
            m_bAttackPending = 0;
            // Once the attack has been dealt, the gauge is held at 6 percent, so this round can no
            // longer be cancelled; the floor goes when the next round starts.
            m_CancelFloor = 0.06f;
        }
        if (MotionEnd()) {
            m_SubStep += 1;
            Motion(7);
            m_CancelFloor = 0.06f;
        }
        break;
    case 4:
    case 7:
        // Needs both the end of the motion and a higher progress value, so the boss does not start
        // again until the script has moved on. Storing the value uses up that step.
        if (MotionEnd() && m_LastProgress < progress) {
            const bool first = m_SubStep == 4;
            m_SubStep = first ? 2 : 5;
            Motion(8);
            m_LastProgress = progress;
            PlaceAt(ST2BOSS_GROUND_PLACE[first ? 0 : 1]);
            m_CancelFloor = 0.0f;
        }
        break;
    case 5:
        if (MotionEnd()) {
            m_SubStep = 6;
            Motion(5);
            m_bAttackPending = 1;
        }
        break;
    case 8:
        // Sent once, since the sub-step changes with it.
        if (Frame() >= 20.0f) {
            BossMgr_ReqNextBlock();
            m_SubStep = 9;
        }
        break;
    case 9:
        // Motion 6 is swapped for motion 8 at the same frame number, 90, and continues from there.
        if (m_nMotionNo == 6 && Frame() >= 90.0f)
            Motion(8, 90.0f);
        if (step == ST02BLOCK01A202 && cam >= 180.0f) {
            m_SubStep = 10;
            Motion(8, 180.0f);
            PlaceAt(21.009f, -185.056f, -2.388f);
        } else if (step == ST02BLOCK0201) {
            m_SubStep = 10;
        }
        break;
    case 10:
        if (m_nMotionNo == 6 && Frame() >= 90.0f)
            Motion(8, 90.0f);
        // The script has come back to block 01B: the second loop starts, with progress counted
        // from 0 again. The earlier cancel lowered the count to 1, so the new gauge ends at 0.592
        // of max HP.
        if (step == ST02BLOCK01B) {
            m_SubStep = 5;
            Motion(8);
            m_LastProgress = 0;
            PlaceAt(ST2BOSS_GROUND_PLACE[1]);
            m_bDamageOff = 0;
            m_CancelFloor = 0.0f;
            SetNextCancelGauge(ST2BOSS_AREA01A);
            ShowCancelGauge();
            ShowMarker();
        } else if (step == ST02BLOCK0202 && cam >= 140.0f) {
            SetState(ST2BOSS_AREA02, STATELV_NORMAL);
        }
        break;
    default: break;
    }
    // The break-off sub-steps 8 to 10 must not start it again. In 4 the latch is kept and acted on
    // after the loop has returned to 2.
    if (m_bCancelled && m_SubStep != 4 && m_SubStep != 8 && m_SubStep != 9 && m_SubStep != 10) {
        m_bDamageOff = 1;
        m_bCancelled = 0;
        m_SubStep = 8;
        Motion(6);
        KfVectorNNGL at;
        GetBasePos(at);
        // Brings the boss to the middle in x and z while keeping its height.
        at.x = at.z = 0.0f;
        SetBasePos(at);
        HideCancelGauge();
        HideMarker();
    }
}

void CST2BOSSAI::ST2BOSS_AREA02_Init()
{
    m_SubStep = 11;
    m_bAttackPending = 1;
    PlaceAt(14.865f, 153.388f, -3.815f);
    m_DamageRate = 1.0f;
    m_bDamageOff = 0;
    // The gauge was emptied by the cancel that led here and is not refilled in this state. With
    // the floor above 0 the clamp turns damage negative, so shots take no HP and weak-point hits
    // only cause recoil.
    m_CancelFloor = 0.75f;
    m_bCancelled = 0;
    Motion(8, 195.0f);
    // Set for this state alone; ST2BOSS_AREA02_Exit puts it back to 1.
    m_CamWeight = 0.001f;
    HideCancelGauge();
    HideMarker();
}

void CST2BOSSAI::ST2BOSS_AREA02_Exec()
{
    switch (m_SubStep) {
    case 11:
        if (MotionEnd()) {
            m_SubStep = 12;
            Motion(10);
        }
        break;
    case 12:
        if (m_bAttackPending && Frame() >= 95.0f) {
            // Used as a command, not a query: no result is passed back, and the pending flag sends
            // it once.
            BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_BREAK_LIFT, nullptr);
            m_bAttackPending = 0;
        }
        if (MotionEnd()) {
            m_SubStep = 13;
            Motion(9);
            // Damage stays off for the ride and until sub-step 14 of area 03 has a new gauge
            // ready.
            m_bDamageOff = 1;
            m_CancelFloor = 0.0f;
        }
        break;
    case 13:
        PlaceAtLiftSeat();
        if (BossMgr_GetBossStageState() == ST02BLOCK0401)
            SetState(ST2BOSS_AREA03, STATELV_NORMAL);
        break;
    default: break;
    }
}

void CST2BOSSAI::ST2BOSS_AREA02_Exit() { m_CamWeight = 1.0f; }

// Keeps the boss unhurt until the camera reaches frame 70 in sub-step 14, where it is placed and
// gets its gauge.
void CST2BOSSAI::ST2BOSS_AREA03_Init()
{
    m_SubStep = 14;
    m_bDamageOff = 1;
    m_CancelCount = 1;
    m_bCancelled = 0;
    m_bCatchActive = 0;
    Motion(11);
}

// Goes from the wall (15) to the top (16, 17), then catches the players (18) and alternates
// between attack (19) and hold (20). A cancel leads to 21, which asks for the next block, and the
// script's step 0502 ends the state.
void CST2BOSSAI::ST2BOSS_AREA03_Exec()
{
    switch (m_SubStep) {
    case 14:
        if (CamCtrlMgr_GetCamMotionFrame() >= 70.0f) {
            m_SubStep = 15;
            PlaceAt(ST2BOSS_WALL_PLACE);
            Motion(16);
            m_CancelFloor = 0.75f;
            m_bDamageOff = 0;
            SetNextCancelGauge(ST2BOSS_AREA03);
            ShowCancelGauge();
        }
        break;
    case 15:
        // The motion repeats without passing through Motion(), so the cursor is rewound by hand to
        // make its sounds play on every round.
        if (MotionEnd())
            m_SoundCursor = 0;
        if (m_nEndCount >= 4) {
            m_SubStep = 16;
            m_ArticleMsgCount = 0;
            Motion(17);
            new (std::nothrow) CST2BOSSACR_BREAK(this, &m_DrawMatrix, m_pTarget);
            KfMatrixNNGL at;
            KfUnitMatrix(&at);
            KfVectorNNGL segment = KfPoint(0.0f, 0.0f, 0.0f);
            BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_SEGMENT, &segment);
            KfTranslateMatrix(&at, &at, &segment);
            StartHitEffect(kTrunkBreak, at);
        }
        break;
    case 16: {
        static constexpr float kMessageFrames[3] = {113.0f, 161.0f, 225.0f};
        // Sends the values 9, 10 and 11 to the current loop's articles at frames 113, 161 and 225,
        // one per call; the counter is tested first so that it cannot index past the array.
        if (m_ArticleMsgCount < 3 && Frame() >= kMessageFrames[m_ArticleMsgCount]) {
            ArticleMgr_MessageArticleFromID(BossMgr_GetCurrentLoopID(), 23, 9 + m_ArticleMsgCount);
            ++m_ArticleMsgCount;
        }
        if (MotionEnd()) {
            m_SubStep = 17;
            PlaceAt(ST2BOSS_TOP_PLACE);
            Motion(12);
            ShowMarker();
            // An earlier holder must not clear the slot that is about to belong to the new one.
            if (m_pAttackHolder)
                m_pAttackHolder->m_ppSlot = nullptr;
            // The holder gets the address of this member as its slot; a failed allocation leaves
            // it null, and the uses below and elsewhere check for that.
            m_pAttackHolder = new (std::nothrow) CST2BOSSACR_ATTACK(this, &m_DrawMatrix, m_pTarget, &m_pAttackHolder);
            if (m_pAttackHolder && m_pAttackHolder->m_trunk)
                m_pAttackHolder->m_trunk->StartBranch(1, 1);
        }
        break;
    }
    case 17:
        if (!m_bShakeGaugeShown && Frame() >= 60.0f) {
            m_bShakeGaugeShown = 1;
            PlayBank(m_ShakeGauge, OwnBanks() ? 0 : 2);
        }
        if (MotionEnd()) {
            m_SubStep = 18;
            // The floor of 0.25 lets the gauge drain during the catch but not run out before
            // ReleaseCatchMsg clears it.
            m_CancelFloor = 0.25f;
            m_bDamageOff = 0;
            Motion(15);
            m_bNoCatch = 1;
            m_bCatching = 1;
            if (pPlayerMgr)
                pPlayerMgr->CatchPlayer(2, kCatchTalk, 8, 1.0f, kCatchTime, -1, -1, -1, -1.0f);
            PlMgr_SendMessage(2, kMsgCatchStart, 0, 0);
            // Remembers that the end message is still owed; ST2BOSS_AREA03_Exit sends it if the
            // state is left before the attack lands.
            m_bCatchActive = 1;
        }
        break;
    case 18:
    case 20:
        if (MotionEnd()) {
            m_SoundCursor = 0;
            // The first hold lasts until the end count passes 2, the later ones until it passes 1,
            // so repeated attacks follow sooner.
            if (m_nEndCount > (m_SubStep == 18 ? 2 : 1)) {
                m_SubStep = 19;
                m_bAttackPending = 1;
                Motion(13);
            }
        }
        break;
    case 19:
        if (m_bAttackPending && Frame() >= 52.0f) {
            Damage(25);
            if (pPlayerMgr)
                pPlayerMgr->ResetCatchPlayerTime(kCatchAgainTime);
            m_bAttackPending = 0;
            // After the attack has landed, Exit no longer sends the catch-end message.
            m_bCatchActive = 0;
        }
        if (MotionEnd()) {
            PlaceAt(ST2BOSS_TOP_PLACE);
            m_SubStep = 20;
            Motion(15);
        }
        break;
    case 21:
        if (MotionEnd())
            BossMgr_ReqNextBlock();
        break;
    default: break;
    }
    // The script's step wins over a pending cancel: the return keeps the block below from
    // overwriting the sub-step and motion after the state change.
    if (BossMgr_GetBossStageState() == ST02BLOCK0502) {
        SetState(ST2BOSS_AREA04, STATELV_NORMAL);
        return;
    }
    // A cancel that comes while a player is still caught stays latched until the catch is over.
    if (m_bCancelled && !PlMgr_IsCatched()) {
        m_bCancelled = 0;
        m_bDamageOff = 1;
        m_SubStep = 21;
        PlaceAt(ST2BOSS_TOP_PLACE);
        Motion(14);
        new (std::nothrow) CST2BOSSACR_SMOKE00(this, &m_DrawMatrix, m_pTarget);
        HideCancelGauge();
        HideMarker();
    }
}

void CST2BOSSAI::ST2BOSS_AREA03_Exit()
{
    if (m_bCatchActive)
        PlMgr_SendMessage(2, kMsgCatchEnd, 0, 0);
}

void CST2BOSSAI::ST2BOSS_AREA04_Init()
{
    m_SubStep = 22;
    m_bCancelled = 0;
    m_CancelCount = 2;
    if (m_pAttackHolder) {
        // The local copy keeps the holder reachable even if its slot, which is this very member,
        // is cleared during Kill.
        CST2BOSSACR_ATTACK* holder = m_pAttackHolder;
        holder->Kill();
        m_pAttackHolder = nullptr;
    }
    PlaceAt(ST2BOSS_TOP_PLACE);
    Motion(23);
    new (std::nothrow) CST2BOSSACR_SMOKE(this, &m_DrawMatrix, m_pTarget);
}

// Motion 22 repeats in 24 until its end count passes 2, then 23 attacks and returns to 24. A
// cancel goes to 25, whose end leads back to 24 with a fresh gauge.
void CST2BOSSAI::ST2BOSS_AREA04_Exec()
{
    switch (m_SubStep) {
    case 22:
    case 25:
        // Damage is switched on together with the new gauge, both after the entry motion and after
        // a cancel, so the boss cannot be hurt in between.
        if (MotionEnd()) {
            m_SubStep = 24;
            m_bAttackPending = 1;
            m_bDamageOff = 0;
            m_CancelFloor = 0.0f;
            SetNextCancelGauge(ST2BOSS_AREA04);
            Motion(22);
            ShowCancelGauge();
            ShowMarker();
        }
        break;
    case 23:
        if (m_bAttackPending && Frame() >= 151.0f) {
            Damage(26);
            m_bAttackPending = 0;
        }
        if (MotionEnd()) {
            m_SubStep = 24;
            Motion(22);
        }
        break;
    case 24:
        if (MotionEnd()) {
            m_SoundCursor = 0;
            if (m_nEndCount > 2) {
                m_SubStep = 23;
                m_bAttackPending = 1;
                Motion(18);
            }
        }
        break;
    default: break;
    }
    if (m_bCancelled) {
        m_bCancelled = 0;
        m_bDamageOff = 1;
        m_SubStep = 25;
        // The boss moves to the ledge on a cancel and stays there, as the later sub-steps do not
        // place it again.
        PlaceAt(ST2BOSS_LEDGE_PLACE);
        Motion(19);
        HideCancelGauge();
        HideMarker();
    }
}

// Turning damage off also keeps the route variable from being overwritten by shots at the dying
// boss. EnemyPre waits for motion 20 to end.
void CST2BOSSAI::ST2BOSS_DEAD_Init()
{
    m_bDamageOff = 1;
    PlaceAt(ST2BOSS_LEDGE_PLACE);
    Motion(20);
    SetBossHpDisp(0, 0);
    HideCancelGauge();
    HideMarker();
}

void CST2BOSSAI::ST2BOSS_EPILOGUE_Init()
{
    // A fixed position in the stage, not an offset from the current segment as with PlaceAt.
    KfVectorNNGL at = KfPoint(-7.0761f, -9.0683f, 29.5498f);
    SetBasePosQuick(at);
    m_Rot.y = 0;
    Motion(21);
    m_Main.m_nLoopCount = 1;
    SoundMgr_SePlay(kEpilogueSe, 1.0f);
}
