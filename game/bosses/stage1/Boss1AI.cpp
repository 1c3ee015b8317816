/*
 * Drives the stage-1 boss as a state machine whose motions come from fixed playlists timed against
 * the camera's motion frame. Construction publishes the object in ms_pCST1BOSSAI, and the free
 * functions reach the fight through that pointer. EnemyMain samples the camera frame, then runs
 * the base update, the cloth, the probes and the gauge requests. SetMotionManage walks a playlist
 * row by row, while m_MotionStart and m_MotionLoops carry the timeline from one motion to the
 * next. Hits arrive in ColliHitMsg, which drains the cancel gauge and, once it is empty, may let
 * Cancel break off the attack. A swallowed grenade ends the same way, as an uncredited hit the
 * boss sends itself.
 */
#include "game/bosses/stage1/Boss1AI.h"

#include <algorithm>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/base/BossStepDef.h"
#include "game/bosses/stage1/Boss1Effect.h"
#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyHit.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CST1BOSSAI;

// The wait state needs no Exec because its Init already moves on to the prestart. The swallow
// state has no Init because IsEatSubweapon prepares everything before it switches.
constexpr SEnemyStateRow<CST1BOSSAI> kSt1BossStates[] = {
    {ST1BOSS_WAIT, {&C::ST1BOSS_WAIT_Init, &C::Nothing, &C::Nothing}},
    {ST1BOSS_PRESTART, {&C::ST1BOSS_PRESTART_Init, &C::ST1BOSS_PRESTART_Exec, &C::ST1BOSS_PRESTART_Exit}},
    {ST1BOSS_AREA01, {&C::ST1BOSS_AREA01_Init, &C::ST1BOSS_AREA01_Exec, &C::ST1BOSS_AREA01_Exit}},
    {ST1BOSS_AREA03, {&C::ST1BOSS_AREA03_Init, &C::ST1BOSS_AREA03_Exec, &C::ST1BOSS_AREA03_Exit}},
    {ST1BOSS_AREA04, {&C::ST1BOSS_AREA04_Init, &C::ST1BOSS_AREA04_Exec, &C::ST1BOSS_AREA04_Exit}},
    {ST1BOSS_AREA06, {&C::ST1BOSS_AREA06_Init, &C::ST1BOSS_AREA06_Exec, &C::ST1BOSS_AREA06_Exit}},
    {ST1BOSS_SUBWEAPON, {&C::Nothing, &C::ST1BOSS_SUBWEAPON_Exec, &C::Nothing}},
    {ST1BOSS_EPILOGUE, {&C::ST1BOSS_EPILOGUE_Init, &C::ST1BOSS_EPILOGUE_Exec, &C::Nothing}},
};
static_assert(EnemyStateRows_Span(kSt1BossStates, ST1BOSS_WAIT, ST1BOSS_EPILOGUE));
const auto kSt1BossTable = EnemyStateHandlers_Of(kSt1BossStates);
// Reads the size and address of the table above, so the table must stay defined first:
// initialisers in one source file run in order of definition.
const SEnemyStateSet kSt1BossSet = {ST1BOSS_WAIT, int32_t(kSt1BossTable.size()), kSt1BossTable.data()};

// Listener ids of the four probes and the nodes they follow (hands and feet).
constexpr int kProbeListener[ST1BOSS_PROBES] = {0, 2, 1, 3};
// Paired by index with the listener ids, so both arrays must be reordered together: index 1 is
// listener 2 on node 65.
constexpr int kProbeNode[ST1BOSS_PROBES] = {153, 65, 101, 39};
constexpr float kProbeRadius = 8.0f;
constexpr float kCapsuleHeight = 25.0f;
constexpr float kCapsuleRadius = 30.0f;
// Starting one of these through the playlist keeps the chain sound going; starting another motion
// stops it.
constexpr int kChainMotions[] = {13, 16, 18, 19, 20, 23, 24, 25, 38, 40, 42, 44};
// Motions the cancel breaks off into the flinch (motion 31).
constexpr int kFlinchMotions[] = {12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                  26, 27, 28, 29, 34, 35, 36, 37, 38, 40, 42};
constexpr int kFlinchMotion = 31;
constexpr int kDownFromMotion = 44;
constexpr int kDownMotion = 32;
constexpr int kDeadMotion = 30;
// The camera frame of a camera-timed motion's frame 0.
constexpr float kCameraTimelineOrigin = 630.0f;
// Script steps in which an emptied gauge leads to a cancel. In other steps the gauge can run dry
// without breaking the attack.
constexpr int kDamageSteps[] = {ST01ABLOCK0101, ST01ABLOCK0103, ST01ABLOCK0301, ST01ABLOCK0401,
                                ST01ABLOCK0403, ST01ABLOCK0501, ST01ABLOCK0503, ST01ABLOCK0601,
                                ST01ABLOCK0701, ST01ABLOCK0801, ST01ABLOCK0803, ST01ABLOCK0901};
// Blocks in which emptying the gauge adds kFinisher to the hit's damage.
constexpr int kFinisherBlocks[] = {5, 8};
constexpr float kFinisher = 500.0f;
constexpr float kBlastOne = 10.0f;
constexpr float kBlastBoth = 5.0f;
// Divisor for shots that miss the weak part or find it closed: a table value of 3.75 becomes 0.25.
constexpr float kBodyShare = 15.0f;
constexpr float kClosedTrickle = 0.1f;
constexpr int kCancelNotice = 2;
constexpr int kBloodLevel = 14;
constexpr float kBloodScale = 2.0f;
constexpr int kMsgCatchEnd = 11;
constexpr float kSwallowTime = 75.0f;
constexpr float kHideDelay = 120.0f;
constexpr float kDownFrame = 270.0f;
constexpr float kArmFactor = 4.0f;
constexpr float kCancelAmountRate = 50.0f;
constexpr float kCancelScaleRate = 250.0f;
constexpr float kAimLeft = 0.3333f;
constexpr float kAimRight = 0.6666f;

struct SEatWindow {
    int state, block, step;
    float from, to; // exclusive; from < 0: open below
};
// State, block, step and camera frame must all match. Each step appears in one row, so at most one
// window can accept a throw; the first one takes frame 276.9 but not 277.
constexpr SEatWindow kEatWindows[] = {
    {ST1BOSS_AREA01, 0, ST01ABLOCK0101, -1.0f, 277.0f}, {ST1BOSS_AREA01, 4, ST01ABLOCK0501, 360.0f, 637.0f},
    {ST1BOSS_AREA04, 3, ST01ABLOCK0401, 340.0f, 717.0f}, {ST1BOSS_AREA04, 7, ST01ABLOCK0801, 340.0f, 717.0f},
    {ST1BOSS_AREA06, 2, ST01ABLOCK0301, 190.0f, 359.0f}, {ST1BOSS_AREA06, 5, ST01ABLOCK0601, 180.0f, 349.0f},
    {ST1BOSS_AREA06, 6, ST01ABLOCK0701, 190.0f, 359.0f}, {ST1BOSS_AREA06, 8, ST01ABLOCK0901, 360.0f, 529.0f},
};

// Linear search, which is enough for the short constant lists here; the array size is deduced, so
// a list can grow without touching its callers.
template <std::size_t N>
bool In(const int (&set)[N], int v)
{
    return std::find(std::begin(set), std::end(set), v) != std::end(set);
}

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

// Restarts an animation bank from frame 0 and evaluates it at once, so the new bank does not wait
// for the next update.
void PlayBank(CCsPlayer& s, int bank, bool loop = false)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(0.0f);
    s.SetLoop(loop);
    s.CalcScene(false);
}

// Picks the middle index of St1BossVitalTbl. Blocks 3 and 7 are the area 04 attacks and 2, 5, 6
// and 8 the area 06 attacks, as in kEatWindows; the rest share group 0.
int ShotGroup(int block)
{
    switch (block) {
    case 3:
    case 7: return 1;
    case 2:
    case 5:
    case 6:
    case 8: return 2;
    default: return 0;
    }
}

// The left hand's texture among the boss model's, and its two looks: its own, and the
// one it takes as it grabs.
constexpr int kLeftHandTexture = 14;
constexpr int32_t kHandOn[3] = {-1, -1, -1};
constexpr int32_t kHandOff[3] = {170, 170, -1};

void SetLeftHandTexture(HyObject3D* model, const int32_t (&param)[3])
{
    // Leaves the model unchanged when it is null, has no texture units, has 14 units or fewer, or
    // has an empty slot at index 14.
    HyTexture* list = model ? model->m_texture : nullptr;
    if (!list || !list->m_units || list->m_unitCount <= kLeftHandTexture || !list->m_units[kLeftHandTexture])
        return;
    list->m_units[kLeftHandTexture]->SetOverride(1, param[0], param[1], param[2]);
}

} // namespace

// ---- Tables ----

#define ST1_END {-1, -1, 0, -1}
// Columns are motion, action, timing and count. This row plays motion 42 without an action, with
// its timeline anchored at camera frame 0.
const St1BossMotionRow CST1BOSSAI::m_PRESTARTtbl[] = {{42, -1, 2000, 100}, ST1_END};
const St1BossMotionRow CST1BOSSAI::m_AREA01tbla[] = {
    {42, -1, 0, 3}, {16, 0, 0, 1}, {17, 2, 0, 1}, {18, 1, 3000, 1}, ST1_END
};
// Same approach as m_AREA01tbla with motion 14 put in front.
const St1BossMotionRow CST1BOSSAI::m_AREA01tblb[] = {
    {14, -1, 0, 1}, {42, -1, 0, 3}, {16, 0, 0, 1}, {17, 2, 0, 1}, {18, 1, 3000, 1}, ST1_END
};
const St1BossMotionRow CST1BOSSAI::m_AREA01tblc[] = {
    {42, -1, 0, 3}, {16, 0, 0, 1}, {17, 2, 0, 1}, {18, 1, 3000, 1}, ST1_END
};
// The last real row has count 10000 (ST1BOSS_LOOP_FOREVER), so motion 40 holds until something
// else moves the boss on.
const St1BossMotionRow CST1BOSSAI::m_AREA01Release[] = {{19, -1, 1, 1}, {40, -1, 0, 10000}, ST1_END};
// The first row asks for the camera twice, by action 10 and by timing 2. Both compute the same
// start and offset, so the second start lands on the same frame.
const St1BossMotionRow CST1BOSSAI::m_AREA03tbl[] = {
    {26, 10, 2, 1}, {27, -1, 0, 1}, {28, -1, 0, 1}, {29, -1, 0, 1}, ST1_END
};
const St1BossMotionRow CST1BOSSAI::m_AREA03Release[] = {{29, -1, 1, 1}, ST1_END};
// Action 500 on motion 20 is ST1BOSSACT_NONE2 and creates nothing.
const St1BossMotionRow CST1BOSSAI::m_AREA04tbl04a[] = {
    {14, -1, 0, 1}, {42, -1, 0, 3}, {20, 500, 0, 1}, {22, -1, 0, 1}, {23, -1, 0, 1}, ST1_END
};
const St1BossMotionRow CST1BOSSAI::m_AREA04tbl04b[] = {
    {42, -1, 0, 3}, {20, 500, 0, 1}, {22, -1, 0, 1}, {23, -1, 0, 1}, ST1_END
};
const St1BossMotionRow CST1BOSSAI::m_AREA04Release[] = {{24, -1, 1, 1}, {40, -1, 0, 10000}, ST1_END};
// The 40 in the second column is the drop kick action, not motion 40, which the release lists use
// in the first column.
const St1BossMotionRow CST1BOSSAI::m_AREA06tbl03a[] = {{44, -1, 0, 4}, {25, 40, 0, 1}, ST1_END};
const St1BossMotionRow CST1BOSSAI::m_AREA06tbl03b[] = {{44, -1, 0, 3}, {25, 40, 0, 1}, ST1_END};
const St1BossMotionRow CST1BOSSAI::m_AREA06tbl03c[] = {{13, -1, 0, 1}, {44, -1, 0, 3}, {25, 40, 0, 1}, ST1_END};
const St1BossMotionRow CST1BOSSAI::m_AREA06tbl03d[] = {{44, -1, 0, 3}, {25, 40, 0, 1}, ST1_END};
// Played when a cancel lands during motion 44: motion 32 from its first frame, then motion 44
// again.
const St1BossMotionRow CST1BOSSAI::m_02Down[] = {{32, -1, 1, 1}, {44, -1, 0, 3}, ST1_END};
const St1BossMotionRow CST1BOSSAI::m_SUBWEAPONtblL[] = {{35, -1, 1, 3}, {40, -1, 0, 10000}, ST1_END};
const St1BossMotionRow CST1BOSSAI::m_SUBWEAPONtblC[] = {{34, -1, 1, 3}, {40, -1, 0, 10000}, ST1_END};
const St1BossMotionRow CST1BOSSAI::m_SUBWEAPONtblR[] = {{36, -1, 1, 3}, {40, -1, 0, 10000}, ST1_END};
#undef ST1_END

// First index is 0 for one player and 1 for both, second is ShotGroup, third the difficulty from 0
// to 15. At group 2 and difficulty 0 a shot is worth 3.75 for one player and 2.3 with both
// playing. Values fall or stay level as difficulty rises.
const float St1BossVitalTbl[2][3][16] = {
    {
        {1.7f, 1.65f, 1.6f, 1.55f, 1.5f, 1.45f, 1.45f, 1.4f, 1.4f, 1.35f, 1.35f, 1.3f, 1.3f, 1.25f, 1.25f, 1.2f},
        {1.55f, 1.5f, 1.45f, 1.4f, 1.35f, 1.35f, 1.3f, 1.3f, 1.25f, 1.25f, 1.2f, 1.15f, 1.1f, 1.05f, 1.0f, 0.95f},
        {3.75f, 3.65f, 3.55f, 3.45f, 3.35f, 3.3f, 3.25f, 3.2f, 3.15f, 3.1f, 3.05f, 3.0f, 2.95f, 2.85f, 2.75f, 2.65f},
    },
    {
        {1.15f, 1.1f, 1.05f, 1.05f, 1.0f, 1.0f, 0.95f, 0.95f, 0.9f, 0.9f, 0.85f, 0.85f, 0.8f, 0.8f, 0.75f, 0.75f},
        {1.05f, 1.0f, 0.95f, 0.9f, 0.9f, 0.85f, 0.85f, 0.8f, 0.8f, 0.75f, 0.75f, 0.7f, 0.7f, 0.65f, 0.65f, 0.6f},
        {2.3f, 2.25f, 2.2f, 2.15f, 2.1f, 2.05f, 2.0f, 1.95f, 1.9f, 1.85f, 1.8f, 1.75f, 1.7f, 1.65f, 1.6f, 1.55f},
    },
};

// The live boss, set by the constructor and null when there is none.
CST1BOSSAI* CST1BOSSAI::ms_pCST1BOSSAI = nullptr;
// Static, so it outlives a boss object; it goes back to 0 on leaving the prestart and on each
// cancel.
int32_t CST1BOSSAI::s_iGachatimes = 0;
// The holder effect keeps the address of this pointer in m_ppSlot, so the link has to be cut on
// both sides.
CST1BOSSACR_SLAVER* CST1BOSSAI::spSlaver = nullptr;

CBossBase* St1Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    // A failed allocation gives null instead of throwing, so the caller has to expect a null boss.
    return new (std::nothrow) CST1BOSSAI(parent, param, slot);
}

void CST1BOSSAIMgr_Enable()
{
    // Enable also resets the fight, so calling this in mid-fight starts the boss's bookkeeping
    // over.
    if (CST1BOSSAI::ms_pCST1BOSSAI)
        CST1BOSSAI::ms_pCST1BOSSAI->Enable();
}

KfVectorNNGL CST1BOSSAIMgr_GetMouthPos()
{
    KfVectorNNGL v = KfPoint(0.0f, 0.0f, 0.0f);
    if (CST1BOSSAI::ms_pCST1BOSSAI)
        CST1BOSSAI::ms_pCST1BOSSAI->GetMouthPos(v);
    // Set after the lookup, so the result is a point with w = 1 whichever way x, y and z were
    // filled.
    v.w = 1.0f;
    return v;
}

int CST1BOSSAIMgr_IsEatSubweapon(float aimX, int player, unsigned flag)
{
    if (!CST1BOSSAI::ms_pCST1BOSSAI)
        return 0;
    return CST1BOSSAI::ms_pCST1BOSSAI->IsEatSubweapon(aimX, player, flag);
}

// ---- Creation ----

CST1BOSSAI::CST1BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
    : CBossBase(parent, param, slot), m_Sound(this), m_Disabled(1), m_pMotionRow(m_PRESTARTtbl),
      m_pCountRow(m_PRESTARTtbl), m_BlockNo(0), m_EntrySync(180.0f), m_CancelAmount(0.0f), m_CancelScale(1.0f),
      m_MotionStart(0.0f), m_MotionLoops(0), m_LocalState(0), m_PrevLocalState(-1), m_AreaStep(0), m_Cancelled(0),
      m_CamFrame(0.0f), m_EatTestFrame(0.0f), m_MotionNo(-1), m_CatchStep(0), m_Immortal(0), m_WeakOpened(0),
      m_WorkPos(m_Pos), m_Thrower(0), m_CatchReleased(0), m_BackFromSwallow(0), m_Swallowed(0), m_ShowReq(0),
      m_HideReq(0), m_ReqTimer(0.0f), m_ReqFrame(0.0f), m_Variant06(0), m_Variant04(0), m_Variant01(0),
      m_DropKickSound(0), m_ProbesQueued(0), m_LineCoord(0.0f), m_AreaMove{}, m_Shooter(0),
      m_DownPlayed(0), m_SwallowReturn(ST1BOSS_AREA01)
{
    // Each request keeps a pointer to its centre inside this object. Writing the centre moves the
    // probe, and the array must stay alive while the request is queued.
    for (int i = 0; i < ST1BOSS_PROBES; ++i) {
        m_ProbeCentre[i] = m_Pos;
        m_Probe[i] = CAttackRequest(ATKTYPE_BGPROBE, kProbeListener[i], &m_ProbeCentre[i], kProbeRadius);
    }
    // Needed before the enable call below: InitFight arms the gauge from these values, and
    // ArmCancel does nothing while the amount is still 0. A rate of 1 gives 50 and 250.
    const float rate = Difficulty_GetBossHPRate();
    m_CancelAmount = kCancelAmountRate * rate;
    m_CancelScale = kCancelScaleRate * rate;
    // Has to be published first, because CST1BOSSAIMgr_Enable finds the boss through this pointer.
    ms_pCST1BOSSAI = this;
    CST1BOSSAIMgr_Enable();
    m_HpDispFlag = 0;
}

CST1BOSSAI::~CST1BOSSAI()
{
    // Only this boss's probes go: other owners' probe requests stay queued.
    if (g_pCAttackColliMgr) {
        // A probe is recognised by where its centre pointer lies, inside this object's array with
        // the end excluded. The type is tested first, since the probe fields mean something only
        // for that type.
        auto mine = [this](const CAttackRequest& r) {
            return r.m_Type == ATKTYPE_BGPROBE && r.probe.pCenter >= m_ProbeCentre &&
                   r.probe.pCenter < m_ProbeCentre + ST1BOSS_PROBES;
        };
        // Both queues are cleared, as a request left in either would go on pointing into the
        // destroyed boss.
        std::erase_if(g_pCAttackColliMgr->m_Request, mine);
        std::erase_if(g_pCAttackColliMgr->m_RequestAfterLoop, mine);
    }
    Switch_Exit();
    // Cuts the effect's way back to spSlaver without killing the effect, unlike OffAcrSlaver.
    if (spSlaver) {
        spSlaver->m_ppSlot = nullptr;
        spSlaver = nullptr;
    }
    // If a newer boss has already registered itself, its pointer must survive this destructor.
    if (ms_pCST1BOSSAI == this)
        ms_pCST1BOSSAI = nullptr;
}

const SEnemyStateHandler* CST1BOSSAI::GetStateHandler(int state)
{
    // This boss's own states are looked up first, and numbers outside its set fall through to the
    // base class.
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kSt1BossSet, state))
        return h;
    return CBossBase::GetStateHandler(state);
}

void CST1BOSSAI::Enable()
{
    m_Disabled = 0;
    InitFight();
}

void CST1BOSSAI::InitFight()
{
    m_Swallowed = 0;
    m_Cancelled = 0;
    m_AreaStep = 0;
    m_CatchStep = 0;
    m_CancelDispFlag = 0;
    Switch_Init();
    ArmCancel(kArmFactor);
    m_MotionStart = CamCtrlMgr_GetCamMotionFrame();
    // No motion counts as played, so PreviousSpan gives 0 and a continued motion starts right at
    // m_MotionStart.
    m_MotionNo = -1;
    m_MotionLoops = 0;
    // The gauge display flag was cleared above, so this closes the weak point without playing the
    // gauge's vanish animation.
    OnImmortal(1);
    m_PrevLocalState = -1;
    spSlaver = nullptr;
    m_LocalState = 0;
    m_BlockNo = 0;
    m_Variant06 = m_Variant04 = m_Variant01 = 0;
}

// ---- Frame ----

void CST1BOSSAI::EnemyPre()
{
    if (!m_Disabled)
        CBossBase::EnemyPre();
}

void CST1BOSSAI::EnemyMain()
{
    // While disabled or paused the camera frame is not sampled either, so the state code sees no
    // time pass.
    if (m_Disabled || g_CPauseMgr.GetLevel() != 0)
        return;
    // Sampled once at the start, so the playlist and state code of this frame share one time.
    m_CamFrame = CamCtrlMgr_GetCamMotionFrame();
    // The cloth is given the root before the base update moves it (last argument 1) and again
    // afterwards (0); ClothCalc must follow both.
    m_Cloth.ClothPreCalc(&m_Pos, &m_Rot, GetMatShot(), 1);
    // The swallow state raises this flag when it ends, and it lasts until the next frame's update
    // clears it here.
    m_BackFromSwallow = 0;
    m_Sound.SoundMain();
    CBossBase::EnemyMain();
    // An upright capsule from the root to 25 above it, rebuilt after the base update so that it
    // follows this frame's position.
    m_Capsule.p0 = m_Pos;
    m_Capsule.p1 = m_Pos;
    m_Capsule.p1.y += kCapsuleHeight;
    m_Capsule.radius = kCapsuleRadius;
    m_Cloth.ClothPreCalc(&m_Pos, &m_Rot, GetMatShot(), 0);
    m_Cloth.ClothCalc(&m_Pos, &m_Rot, GetMatShot());
    // Also done after the base update; the queued requests see the new centres through their
    // pointers.
    for (int i = 0; i < ST1BOSS_PROBES; ++i)
        GetNodePos(m_ProbeCentre[i], kProbeNode[i]);
    // Queued once: the requests stay in the manager's queue and read the centres.
    if (!m_ProbesQueued && g_pCAttackColliMgr) {
        for (CAttackRequest& r : m_Probe)
            g_pCAttackColliMgr->ReqAttack(&r);
        m_ProbesQueued = 1;
    }
    CalcCancel();
}

void CST1BOSSAI::MainOut()
{
    if (!m_Disabled)
        CBossBase::MainOut();
}

void CST1BOSSAI::Draw()
{
    if (m_Disabled)
        return;
    CBossBase::Draw();
    if (DrawCheck())
        m_Cloth.ClothDraw();
}

void CST1BOSSAI::Kill()
{
    // Runs before the base class's Kill, while the boss is still intact.
    KillFamily();
    CBossBase::Kill();
}

int CST1BOSSAI::SoundBodyNodePos(int node, KfVectorNNGL* out)
{
    // On failure the return is 0 and the output is left untouched.
    if (!out || !m_pTarget)
        return 0;
    GetNodePos(*out, node);
    return 1;
}

void CST1BOSSAI::GetMouthPos(KfVectorNNGL& out) { GetNodePos(out, ST1BOSS_MOUTH_NODE); }

// ---- Motion manager ----

float CST1BOSSAI::PreviousSpan() const
{
    if (m_MotionNo < 0)
        return 0.0f;
    // Length of the current motion times its runs: 60 frames run 3 times give 180. Must be read
    // before ChangeMotion, after which the length is the new motion's.
    return GetNowFrameLength() * float(m_MotionLoops);
}

void CST1BOSSAI::StartRowMotion(int motion, float offset)
{
    ChangeMotion(motion, 0, 0.0f, 1.0f, -1, 0);
    const float length = GetNowFrameLength();
    // Turns a frame offset into a fraction of the motion: 15 of 60 frames is 0.25. An offset
    // outside the motion, such as 75 of 60, restarts it at 0 instead of clamping or wrapping, and
    // so does a length of 0.
    float f = length > 0.0f ? offset / length : 0.0f;
    if (f < 0.0f || f > 1.0f)
        f = 0.0f;
    SetFramePer(f);
}

void CST1BOSSAI::ChainByMotion(int motion)
{
    if (In(kChainMotions, motion))
        m_Sound.PlayChain();
    else
        m_Sound.StopChain();
}

int CST1BOSSAI::StartByTiming(int motion, int timing)
{
    switch (timing) {
    case ST1BOSSTIME_CONTINUE:
    case ST1BOSSTIME_FROM0:
    case ST1BOSSTIME_ONCE:
    case ST1BOSSTIME_ONCE2: {
        // Both values belong to the outgoing motion and must be saved before m_MotionStart moves
        // and the new motion starts.
        const float span = PreviousSpan();
        const float old = m_MotionStart;
        m_MotionStart += span;
        m_MotionLoops = 1;
        // The new motion is entered as far in as the camera has passed the old one's end, so
        // lateness does not add up. With an old start of 100, a span of 180 and the camera at 283,
        // the start becomes 280 and the offset 3 frames.
        StartRowMotion(motion, timing == ST1BOSSTIME_FROM0 ? 0.0f : m_CamFrame - old - span);
        if (timing == ST1BOSSTIME_ONCE || timing == ST1BOSSTIME_ONCE2)
            m_Main.m_nLoopCount = 1;
        break;
    }
    case ST1BOSSTIME_CAMERA:
        m_MotionStart = m_CamFrame;
        m_MotionLoops = 1;
        // At camera frame 645 the motion starts 15 frames in; before frame 630 the negative offset
        // makes it start at 0.
        StartRowMotion(motion, m_CamFrame - kCameraTimelineOrigin);
        break;
    case ST1BOSSTIME_TIMELINE0:
        m_MotionStart = 0.0f;
        m_MotionLoops = 1;
        StartRowMotion(motion, 0.0f);
        break;
    // An unknown timing leaves the running motion, its number, its timeline and the chain sound as
    // they are.
    default: return 0;
    }
    ChainByMotion(motion);
    m_MotionNo = motion;
    return 1;
}

int CST1BOSSAI::SetMotionManage()
{
    const St1BossMotionRow& r = *m_pMotionRow;
    // The cursor stays on the end row, so repeated calls keep returning 1 until a new playlist is
    // set.
    if (r.motion < 0)
        return 1;
    switch (r.action) {
    case ST1BOSSACT_BREATH01: new (std::nothrow) CST1BOSSACR_BREATH01(this, &m_DrawMatrix, m_pTarget); break;
    case ST1BOSSACT_BREATH02: new (std::nothrow) CST1BOSSACR_BREATH02(this, &m_DrawMatrix, m_pTarget); break;
    case ST1BOSSACT_SLAVER:
        // If the allocation fails, the row's motion still starts and spSlaver keeps its old value.
        if (auto* h = new (std::nothrow) CST1BOSSACR_SLAVER(this, &m_DrawMatrix, m_pTarget)) {
            h->m_ppSlot = &spSlaver;
            spSlaver = h;
        }
        break;
    case ST1BOSSACT_CAMERA:
    case ST1BOSSACT_CAMERA2:
        m_MotionStart = m_CamFrame;
        m_MotionLoops = 1;
        StartRowMotion(r.motion, m_CamFrame - kCameraTimelineOrigin);
        ChainByMotion(r.motion);
        m_MotionNo = r.motion;
        break;
    case ST1BOSSACT_DROPKICK:
    case ST1BOSSACT_DROPKICK2: {
        new (std::nothrow) CST1BOSSACR_DROPKICK(this, &m_DrawMatrix, m_pTarget);
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        new (std::nothrow) CST1BOSSACR_FOOTSTAMP(this, &unit, 0);
        break;
    }
    default: break;
    }
    // The return value is not used: the cursor moves on even when the timing starts nothing, so a
    // row cannot block the list.
    StartByTiming(r.motion, r.timing);
    ++m_pMotionRow;
    return 0;
}

void CST1BOSSAI::StartPlaylist(const St1BossMotionRow* list)
{
    // The count row stays the area's: a swallow or an escape playlist does not move
    // the approach the area measures.
    m_pMotionRow = list;
    SetMotionManage();
}


// ---- Weak point, hands and holders ----

void CST1BOSSAI::OffImmortal(unsigned)
{
    // Calls on an already open weak point end here, so the marker does not replay its appear
    // animation.
    if (!m_Immortal)
        return;
    m_pPointMarker = &m_PointMarkerB;
    m_PointMarkerFlag = 1;
    m_PointMarkerNode = ST1BOSS_MARKER_NODE;
    m_PointMarkerOffset = KfPoint(0.0f, 0.0f, 0.0f);
    PlayBank(m_PointMarkerB, BossGauge_Banks(BOSSGAUGE_MARKER_B).appear);
    m_Immortal = 0;
    m_WeakOpened = 1;
    // Shown once; a gauge already on display is not restarted.
    if (!m_CancelDispFlag) {
        m_CancelDispFlag = 1;
        PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).appear);
        PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).appear);
    }
}

void CST1BOSSAI::OnImmortal(unsigned withGauge)
{
    if (m_Immortal)
        return;
    PlayBank(m_PointMarkerB, BossGauge_Banks(BOSSGAUGE_MARKER_B).vanish);
    m_Immortal = 1;
    // Hides the gauge for the value 1 alone. The swallow passes 0, which closes the weak point but
    // leaves the gauge on screen.
    if (m_CancelDispFlag && withGauge == 1) {
        PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).vanish);
        PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).vanish);
    }
}

void CST1BOSSAI::OnLeftHand() { SetLeftHandTexture(m_pTarget, kHandOn); }
void CST1BOSSAI::OffLeftHand() { SetLeftHandTexture(m_pTarget, kHandOff); }

void CST1BOSSAI::OffAcrSlaver()
{
    if (spSlaver) {
        // Cut before the kill, so the dying effect no longer has the address of spSlaver.
        spSlaver->m_ppSlot = nullptr;
        spSlaver->Kill();
    }
    spSlaver = nullptr;
}

void CST1BOSSAI::ReleaseCatchMsg()
{
    m_CatchReleased = 1;
    m_Sound.PlayDamage();
    switch (m_State) {
    case ST1BOSS_AREA01:
        // Area 01 also has to restore the hand texture and remove the holder; the rest is shared
        // with area 04.
        OnLeftHand();
        OffAcrSlaver();
        [[fallthrough]];
    case ST1BOSS_AREA04:
        m_Cancelled = 0;
        OnImmortal(1);
        m_CatchStep = 2;
        BossMgr_BossCatchCancel();
        break;
    case ST1BOSS_AREA03:
        // Area 03 leaves through its own playlist at once, and both players are told that the
        // catch is over.
        m_AreaStep = 1;
        BossMgr_BossCatchCancel();
        StartPlaylist(m_AREA03Release);
        // Set by hand because the release row's timing starts at frame 0 without limiting the loop
        // count.
        m_Main.m_nLoopCount = 1;
        PlMgr_SendMessage(0, kMsgCatchEnd, 0, 0);
        PlMgr_SendMessage(1, kMsgCatchEnd, 0, 0);
        m_Sound.PlayChain();
        break;
    default: break;
    }
}

// ---- Cancel gauge ----

void CST1BOSSAI::ArmCancel(float k)
{
    // Without an amount the previous gauge, floor and success flag stay as they were.
    if (m_CancelAmount <= 0.0f)
        return;
    m_CancelSuccess = 0;
    m_CancelHpMax = m_CancelHp = m_CancelAmount;
    m_DispHpFloor = m_HP;
    // With k = 4 the line is 4 * 50 / 250 = 0.8, and the difficulty rate cancels out.
    SetHpCancelLine(k * m_CancelAmount / m_CancelScale);
}

void CST1BOSSAI::EmptyGauge()
{
    m_DispHpFloor = m_HP;
    m_CancelHp = 0.0f;
    m_CancelSuccess = 1;
    // The bar jumps to its end only from the idle bank, so a running appear or vanish animation is
    // not cut short. A negative end frame is raised to 0.
    if (m_CancelDispFlag && m_CancelGaugeBar.GetAnimBankNo() == BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).idle) {
        m_CancelGaugeBar.SetFrame(float(std::max(m_CancelGaugeBar.GetEndFrame(), 0)));
        m_CancelGaugeBar.CalcScene(false);
    }
}

float CST1BOSSAI::Drain(float d)
{
    // A hit is worth no more than the gauge has left: 5 against a gauge of 3 deals 3 and empties
    // it. A hit equal to the rest empties it too.
    if (d < m_CancelHp) {
        m_CancelHp -= d;
        return d;
    }
    const float left = m_CancelHp;
    EmptyGauge();
    return left;
}

void CST1BOSSAI::FinisherBefore(float& d)
{
    // Must run between Drain, which may have just set the success flag, and SetSpecialDamage,
    // which uses d. A drained 3 becomes 503.
    if (In(kFinisherBlocks, m_BlockNo) && m_CancelSuccess) {
        m_DispHpFloor = m_HP;
        d += kFinisher;
    }
}

void CST1BOSSAI::FinisherAfter()
{
    if (!In(kFinisherBlocks, m_BlockNo))
        return;
    // Here the HP ran out before the gauge did. The finisher's 500 is taken from the gauge
    // instead, so a rest of 40 is emptied and counts as a success.
    if (!m_CancelSuccess && m_HP <= 0.0f) {
        if (m_CancelHp > kFinisher)
            m_CancelHp -= kFinisher;
        else
            EmptyGauge();
    }
    if (m_CancelSuccess)
        m_DispHpFloor = m_HP;
}

int CST1BOSSAI::IsEnableDamageState() const { return In(kDamageSteps, BossMgr_GetBossStageState()) ? 1 : 0; }

void CST1BOSSAI::CalcCancel()
{
    if (!m_ShowReq && !m_HideReq)
        return;
    // Time is taken off the pending request's delay; once it runs out, a show request wins over a
    // hide request, and both are cleared.
    m_ReqTimer -= Step();
    if (m_ReqTimer > 0.0f)
        return;
    if (m_ShowReq) {
        if (!m_CancelDispFlag) {
            m_CancelDispFlag = 1;
            PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).appear);
            PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).appear);
        }
    } else if (m_CancelDispFlag) {
        PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).vanish);
        PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).vanish);
    }
    m_ShowReq = m_HideReq = 0;
}

// ---- Hits ----

void CST1BOSSAI::StartOverlay()
{
    // The motion number must be below the bank's count; otherwise the hit goes without its
    // overlay.
    if (DataMgr_GetDataNum(ST1BOSS_BANK) <= ST1BOSS_OVERLAY_MOTION)
        return;
    HyMotion* motion = DataMgr_GetMotion(ST1BOSS_BANK, ST1BOSS_OVERLAY_MOTION);
    if (!motion)
        return;
    // Takes the first free blend slot, so quick hits overlap. With all slots busy nothing is
    // replaced.
    for (SMotionBlendParts& b : m_Main.m_Blend) {
        if (b.m_pMotion)
            continue;
        b.Init();
        b.m_pMotion = motion;
        b.m_fFrame = 0.0f;
        b.m_fSpeed = 1.0f;
        return;
    }
}

int CST1BOSSAI::AreaState() const { return m_State == ST1BOSS_SUBWEAPON ? m_SwallowReturn : m_State; }

void CST1BOSSAI::SnapOntoLine()
{
    const int area = AreaState();
    // Areas 01 and 06 hold the boss to a line in x, area 04 to one in z. Area 03 has no line and
    // keeps its position.
    if (area == ST1BOSS_AREA01 || area == ST1BOSS_AREA06)
        m_Pos.x = m_LineCoord;
    else if (area == ST1BOSS_AREA04)
        m_Pos.z = m_LineCoord;
}

void CST1BOSSAI::Cancel(int part)
{
    m_DispHpFloor = m_HP;
    GmMgr_NotifyMessage(kCancelNotice);
    // From here on ColliHitMsg deals no damage and IsEatSubweapon refuses throws until the flag is
    // cleared.
    m_Cancelled = 1;
    s_iGachatimes = 0;
    // After a swallow the gauge stays up, since the swallow has already queued its delayed hiding.
    OnImmortal(part == HIT_PART_UNCREDITED ? 0 : 1);
    m_Sound.PlayHowl();
    BossMgr_BossAttackCancel();
    // The flinch continues the timeline from the broken motion, motion 44 goes to the down list,
    // and motions in neither group play on.
    if (In(kFlinchMotions, m_MotionNo)) {
        SnapOntoLine();
        StartByTiming(kFlinchMotion, ST1BOSSTIME_CONTINUE);
    } else if (m_MotionNo == kDownFromMotion) {
        SnapOntoLine();
        StartPlaylist(m_02Down);
    }
}

void CST1BOSSAI::ColliHitMsg(HitMsgParam* msg)
{
    // Such messages are dropped without a damage answer, while the refused hits below are answered
    // with 0.
    if (!msg || msg->m_MsgKind == HITMSG_FICTITIOUS)
        return;
    const bool hittable = m_bDamageEnable && m_LifeTimer >= m_DrawDelay;
    if (!hittable || msg->m_MsgKind != HITMSG_SHOT || m_Cancelled) {
        SetSpecialDamage(msg, 0.0f, 0);
        return;
    }
    const int part = msg->m_PartCode;
    const bool both = PlMgr_GetNowPlayer(0) == 2;
    const bool open = !m_Immortal;
    float d = 0.0f;
    if (part == HIT_PART_BLAST) {
        d = both ? kBlastBoth : kBlastOne;
        if (open) {
            d = Drain(d);
            FinisherBefore(d);
            SetSpecialDamage(msg, d, 0);
            FinisherAfter();
        } else {
            // While the weak point is closed, a blast larger than the gauge is cut to leave 1: a
            // gauge of 6 takes 5 of a blast of 10. Below 1 a blast does nothing.
            if (m_CancelHp >= 1.0f && m_CancelHp < d)
                d = m_CancelHp - 1.0f;
            else if (m_CancelHp < 1.0f)
                d = 0.0f;
            d = Drain(d);
            SetSpecialDamage(msg, d, 0);
        }
    } else if (part == HIT_PART_UNCREDITED) {
        // The whole rest of the gauge becomes damage; it has to be read before EmptyGauge sets it
        // to 0.
        d = m_CancelHp;
        EmptyGauge();
        if (In(kFinisherBlocks, m_BlockNo))
            d += kFinisher;
        SetSpecialDamage(msg, d, 0);
    } else {
        m_Shooter = msg->m_Owner;
        // Without a hit point there is no place for blood, but the damage below still counts.
        if (!msg->m_bNoPoint) {
            KfVectorNNGL pos = KfPoint(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]);
            KfVectorNNGL norm = KfPoint(msg->m_Norm[0], msg->m_Norm[1], msg->m_Norm[2]);
            if (part == ST1BOSS_WEAK_PART)
                new (std::nothrow) CST1BOSSACR_BLOOD(this, &pos, &norm);
            else
                (void)BloodEffect_Make(kBloodLevel, pos, norm, kBloodScale);
        }
        // Keeps the index inside the table's 16 columns.
        const int difficulty = std::clamp(GmMgr_GetGameDifficulty(), 0, 15);
        d = St1BossVitalTbl[both ? 1 : 0][ShotGroup(m_BlockNo)][difficulty];
        if (part == ST1BOSS_WEAK_PART && open) {
            StartOverlay();
            m_Sound.PlayDamage();
        } else {
            d /= kBodyShare;
        }
        // An open weak point lets body shots finish the gauge too, just at a fifteenth of the
        // value.
        if (open) {
            d = Drain(d);
            FinisherBefore(d);
            SetSpecialDamage(msg, d, 0);
            FinisherAfter();
        } else {
            if (m_CancelHp >= 1.0f && m_CancelHp < d)
                d = kClosedTrickle;
            else if (m_CancelHp < 1.0f)
                d = 0.0f;
            d = Drain(d);
            SetSpecialDamage(msg, d, 0);
        }
    }
    // Checked after the damage is applied, so the route goes to the owner of the hit that brought
    // the HP to 0.
    if (m_HP <= 0.0f && pEvtMgr)
        pEvtMgr->SetVar(EVTMGR_VAR_ROUTE, msg->m_Owner == 0 ? ST1BOSS_ROUTE_PLAYER0 : ST1BOSS_ROUTE_PLAYER1);
    // Comes last, so that damage, gauge and route are settled before the attack is broken off.
    if (!m_Immortal && IsEnableDamageState() && m_CancelSuccess)
        Cancel(part);
}

// ---- Grenade ----

int CST1BOSSAI::IsEatSubweapon(float aimX, int player, unsigned)
{
    m_Thrower = player;
    // Keeps a second grenade from replaying the swallow and from moving m_EatTestFrame, which
    // times its end.
    if (m_Swallowed || m_Cancelled)
        return 0;
    const int step = BossMgr_GetBossStageState();
    const float f = CamCtrlMgr_GetCamMotionFrame();
    bool stepKnown = false;
    for (const SEatWindow& w : kEatWindows) {
        if (w.step != step)
            continue;
        stepKnown = true;
        // The lower bound is skipped when from is negative; otherwise both bounds are exclusive,
        // so frame 360 is still too early for a window of 360 to 637.
        if (w.state != m_State || w.block != m_BlockNo || !(f > w.from || w.from < 0.0f) || !(f < w.to))
            continue;
        // An aim of 0.2 picks the R list, 0.5 the C list and 0.8 the L list.
        StartPlaylist(aimX < kAimLeft ? m_SUBWEAPONtblR
                                      : aimX > kAimRight ? m_SUBWEAPONtblL : m_SUBWEAPONtblC);
        SnapOntoLine();
        // Saved before SetState replaces m_State; AreaState and the return from the swallow depend
        // on it.
        m_SwallowReturn = m_State;
        SetState(ST1BOSS_SUBWEAPON, STATELV_NORMAL);
        OnImmortal(0);
        m_ReqFrame = f;
        // The gauge outlasts the closing of the weak point and is hidden by CalcCancel once 120
        // has been counted down.
        m_HideReq = 1;
        m_ReqTimer = kHideDelay;
        m_ShowReq = 0;
        m_Swallowed = 1;
        m_EatTestFrame = f;
        return 1;
    }
    if (stepKnown)
        m_EatTestFrame = f;
    return 0;
}

// ---- States ----

void CST1BOSSAI::ST1BOSS_WAIT_Init()
{
    m_WorkPos = m_Pos;
    // The line is taken from the creation position, before the prestart puts the boss at
    // ST1BOSS_START_AT.
    m_LineCoord = m_Pos.x;
    SetState(ST1BOSS_PRESTART, STATELV_NORMAL);
}

void CST1BOSSAI::ST1BOSS_PRESTART_Init()
{
    m_Pos = KfPoint(ST1BOSS_START_AT[0], ST1BOSS_START_AT[1], ST1BOSS_START_AT[2]);
    m_Rot.y = 0;
    m_MotionNo = -1;
    m_MotionLoops = 0;
    StartPlaylist(m_PRESTARTtbl);
}

void CST1BOSSAI::ST1BOSS_PRESTART_Exec()
{
    // The fight begins when the stage script reaches this step, not after a set time.
    if (BossMgr_GetBossStageState() == ST01ABLOCK0101) {
        m_BlockNo = 0;
        SetState(ST1BOSS_AREA01, STATELV_NORMAL);
    }
}

void CST1BOSSAI::ST1BOSS_PRESTART_Exit() { s_iGachatimes = 0; }

void CST1BOSSAI::ST1BOSS_SUBWEAPON_Exec()
{
    // Swallowed at camera frame 200, the grenade goes off at frame 275.
    if (m_CamFrame < m_EatTestFrame + kSwallowTime)
        return;
    SetState(m_SwallowReturn, STATELV_NORMAL);
    // Lets the area's Init recognise a return, so the interrupted attack is not set up afresh.
    m_BackFromSwallow = 1;
    // The weak point must be open before the hit below, because ColliHitMsg cancels an attack only
    // then.
    OffImmortal(0);
    // The explosion is credited to the thrower for the route, but has no hit point and so makes no
    // blood.
    HitMsgParam hit{};
    hit.m_MsgKind = HITMSG_SHOT;
    hit.m_Owner = m_Thrower;
    hit.m_PartCode = HIT_PART_UNCREDITED;
    hit.m_bNoPoint = 1;
    ColliHitMsg(&hit);
}

void CST1BOSSAI::ST1BOSS_EPILOGUE_Init()
{
    SetBossHpDisp(0, 0);
    m_Pos = KfPoint(-2.3575f, 0.0f, 159.5872f);
    m_Rot.y = 0;
    m_MotionStart = 0.0f;
    m_MotionLoops = 1;
    // Started directly instead of through a playlist, so the chain sound and m_MotionNo have to be
    // updated by hand below.
    StartRowMotion(kDeadMotion, 0.0f);
    m_Main.m_nLoopCount = 1;
    m_Sound.StopChain();
    m_MotionNo = kDeadMotion;
    m_Sound.PlayDead();
    m_DownPlayed = 0;
}

void CST1BOSSAI::ST1BOSS_EPILOGUE_Exec()
{
    // The flag makes the sound play once, on the first frame at or after 270, even if the camera
    // skips that exact frame.
    if (!m_DownPlayed && m_CamFrame >= kDownFrame) {
        m_Sound.PlayDown();
        m_DownPlayed = 1;
    }
}
