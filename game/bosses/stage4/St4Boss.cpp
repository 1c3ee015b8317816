/*
 * Drives the stage-4 boss through states for the areas of the fight; inside a state a numbered
 * m_Step moves on when a motion ends or a timer runs out. The fight script steers it through
 * SendMessage, which either changes the state or places the boss and sets m_Step for the running
 * state to carry on from. Attacks are armed with a motion and go off once at a set frame, while a
 * cancel noted in m_Cancelled branches the steps. m_AttackOver links this to the display, as it
 * closes the weak-point marker and the cancel gauge.
 */
#include "game/bosses/stage4/St4Boss.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage4/St4BossAcr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

CST4BOSSAI* pST4BOSSAI = nullptr;

namespace {

using C = CST4BOSSAI;

// AREA02 alone has an exit handler, because its wind-ups start a looping sound that has to stop
// when the state is left midway.
constexpr SEnemyStateRow<CST4BOSSAI> kSt4States[] = {
    {ST4BOSS_AREA01, {&C::AREA01_Init, &C::AREA01_Exec, &C::Nothing}},
    {ST4BOSS_AREA02, {&C::AREA02_Init, &C::AREA02_Exec, &C::AREA02_Exit}},
    {ST4BOSS_AREA03, {&C::AREA03_Init, &C::AREA03_Exec, &C::Nothing}},
    {ST4BOSS_AREA04_START, {&C::AREA04_START_Init, &C::AREA04_START_Exec, &C::Nothing}},
    {ST4BOSS_AREA04, {&C::AREA04_Init, &C::AREA04_Exec, &C::Nothing}},
    {ST4BOSS_AREA04_LOOP, {&C::AREA04_LOOP_Init, &C::AREA04_LOOP_Exec, &C::Nothing}},
    {ST4BOSS_AREA04_DMG, {&C::AREA04_DMG_Init, &C::Nothing, &C::Nothing}},
    {ST4BOSS_DEAD, {&C::Nothing, &C::Nothing, &C::Nothing}},
};
static_assert(EnemyStateRows_Span(kSt4States, ST4BOSS_AREA01, ST4BOSS_DEAD));
const auto kSt4Table = EnemyStateHandlers_Of(kSt4States);
const SEnemyStateSet kSt4Set = {ST4BOSS_AREA01, int32_t(kSt4Table.size()), kSt4Table.data()};

constexpr int kGameEnv = 5;
constexpr int kHudEnv = 15;
constexpr int kMarkerSprite = 36;
constexpr float kCapsuleRadius = 40.0f;
constexpr int kCapsuleFoot = 3;
constexpr int kBothPlayers = 2;
// AREA01's wind-up breaks into a fall from this frame of its attack motion on.
constexpr float kFallFrom = 75.0f;
constexpr float kGravity = 0.27222222f;
constexpr int kRecoilStep = 256;
// Applied per call, not scaled by Step(): a weight of 1 falls under kRecoilCut on the 44th call
// and is then set to 0.
constexpr float kRecoilFade = 0.9f;
constexpr float kRecoilCut = 0.01f;

KfVectorNNGL P(float x, float y, float z) { return KfPoint(x, y, z); }

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
bool Paused() { return g_CPauseMgr.GetLevel() != 0; }

// The placements of the script's orders.
struct SPlacement {
    float x, y, z;
    int yaw, step, motion;
    float frame;
    float share; // 0: no gauge, m_AttackOver left as it is
    bool hold;
};
// Indexed by the message number, so the rows must keep the order of the messages. Steps 12 and 13
// have no case in AREA02_Exec: the boss stays in that motion until the next order or a cancel.
const SPlacement kPlacement[] = {
    {-157.051f, 0.0f, -456.589f, 0, 0, 6, 140.0f, 0.13f, false},
    {0, 0, 0, 0, 0, 0, 0, 0, false}, // order 1 changes the state
    {-15.834f, 0.0f, 473.306f, 5587, 13, 7, 115.0f, 0.0f, false},
    {60.209f, 0.0f, 608.035f, 49152, 11, 6, 100.0f, 0.10f, false},
    {489.465f, 0.0f, 614.41f, 13527, 12, 16, 100.0f, 0.0f, true},
};

constexpr float kRowA[3] = {748.497f, 790.613f, 812.687f}; // by draw modulo 3
constexpr float kRowB[3] = {854.976f, 898.572f, 914.555f};
constexpr float kRowAZ = 587.355f;
constexpr float kRowBZ = 588.137f;
constexpr float kRowY = 0.3f;

} // namespace

CBossBase* St4Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new (std::nothrow) CST4BOSSAI(parent, param, slot);
}

CST4BOSSAI::CST4BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
    : CBossBase(parent, param, slot), m_Step(0), m_AttackOver(0), m_HitReaction(1), m_MarkerShown(0),
      m_GaugeTimer(ST4BOSS_GAUGE_TIME), m_AttackArmed(0), m_ArticlePending(0), m_SeHandle(-1), m_Cancelled(0),
      m_Height(0.0f), m_Velocity{}, m_Position{}, m_AreaTimer(0.0f), m_SndCursor(0), m_pWaitAcr(nullptr),
      m_pTrunk{}, m_TrunkMatrix{}, m_TrunkEnv{}, m_ShakeTimer(0.0f), m_ShakeVec{}, m_RecoilWeight(0.0f),
      m_RecoilTarget{}, m_RecoilAngle{}
{
    pST4BOSSAI = this;
    m_pPointMarker = &m_PointMarkerA;
    SndInit();
    m_SeHandle = SoundMgr_SeGetPlyHandle();
    Switch_Init();
}

CST4BOSSAI::~CST4BOSSAI()
{
    Switch_Exit();
    // The holder, a child, is deleted after this body: it must not write here then.
    if (m_pWaitAcr)
        static_cast<CST4BOSSACR*>(m_pWaitAcr)->Watch(nullptr);
    DeleteSlots();
    // A boss that never ran (its set-up failed) is deleted without Kill: the handle
    // goes here then, and only once.
    if (m_SeHandle > 0)
        SoundMgr_SeFreePlyHandle(m_SeHandle);
    m_SeHandle = -1;
    // A newer boss may have put itself here already; its pointer must stay.
    if (pST4BOSSAI == this)
        pST4BOSSAI = nullptr;
}

const SEnemyStateHandler* CST4BOSSAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kSt4Set, state))
        return h;
    return CBossBase::GetStateHandler(state);
}

// ---- Motions and placement ----

void CST4BOSSAI::Play(int motion, unsigned link, bool hold)
{
    // SndInit comes last and sets the sound cursor back to the start of the new motion's row, so a
    // caller that starts midway must skip sounds after Play, not before.
    ChangeMotion(motion, link, 0.0f, 1.0f, m_ModelBank, 0);
    if (hold)
        m_Main.m_nLoopCount = 1;
    SndInit();
}

void CST4BOSSAI::SkipSoundsBefore(float frame)
{
    const SSt4BossSoundEntry* row = St4BossSoundRow(m_nMotionNo);
    if (!row)
        return;
    // The row must be in rising frame order, and a negative frame ends it. With entries at 10, 100
    // and 130 and a start at 120 the cursor goes to 2, and the first two sounds are left out.
    while (m_SndCursor < ST4BOSS_SOUND_ENTRIES && row[m_SndCursor].frame >= 0.0f && row[m_SndCursor].frame < frame)
        ++m_SndCursor;
}

void CST4BOSSAI::PlaceRoot(const KfVectorNNGL& at)
{
    // Placed at once as well as for the frame: an order given outside the boss's
    // frame (its own creation, a script that runs after it) must not be dropped by the
    // next frame's start, which forgets a pending placement.
    KfVectorNNGL p = at;
    SetBasePosQuick(p);
    SetBasePos(p);
}

void CST4BOSSAI::Place(const KfVectorNNGL& at, int yaw, int step, int motion, float frame, bool hold)
{
    PlaceRoot(at);
    m_Rot.y = yaw;
    m_Step = step;
    Play(motion, 0, hold);
    SkipSoundsBefore(frame);
    SetFrameNo(0, frame);
}

void CST4BOSSAI::ArmGauge(float share)
{
    // The gauge is a share of full life: 0.26 of 10000 gives 2600 to break. A share of 0 leaves
    // the running gauge untouched.
    const float size = share * m_MaxHP;
    if (size > 0.0f) {
        m_CancelHpMax = m_CancelHp = size;
        m_DispHpFloor = m_HP;
        m_CancelSuccess = 0;
        m_CancelReported = 0;
    }
}

void CST4BOSSAI::SendMessage(int message)
{
    switch (message) {
    case ST4BOSS_MSG_PLACE_AREA01:
    case ST4BOSS_MSG_PLACE_AREA02_EXIT:
    case ST4BOSS_MSG_PLACE_AREA02_ROOF:
    case ST4BOSS_MSG_PLACE_AREA02_LEAVE: {
        const SPlacement& p = kPlacement[message];
        // This sets m_Step but not the state, so the row's step takes its meaning from the state
        // already running; the script sends ST4BOSS_MSG_AREA02 before it uses the AREA02 rows.
        Place(P(p.x, p.y, p.z), p.yaw, p.step, p.motion, p.frame, p.hold);
        if (p.share > 0.0f) {
            ArmGauge(p.share);
            m_AttackOver = 0;
        }
        if (message == ST4BOSS_MSG_PLACE_AREA02_LEAVE)
            SetBossHpDisp(0, 0);
        break;
    }
    case ST4BOSS_MSG_AREA02: SetState(ST4BOSS_AREA02, STATELV_NORMAL); break;
    case ST4BOSS_MSG_AREA03: SetState(ST4BOSS_AREA03, STATELV_NORMAL); break;
    case ST4BOSS_MSG_AREA04: SetState(ST4BOSS_AREA04, STATELV_NORMAL); break;
    default: break;
    }
}

void CST4BOSSAI::SndInit()
{
    // A shake of endless duration does not run out, so a change of motion has to end it; timed
    // shakes are left to finish.
    if (pCamCtrlMgr && pCamCtrlMgr->m_Work->shakeOn && pCamCtrlMgr->m_Work->shakeDuration == CAMCTRL_SHAKE_ENDLESS) {
        KfVectorNNGL none{};
        pCamCtrlMgr->SetShake(&none, 0.0f, 0, 0, 0.0f);
    }
    m_SndCursor = 0;
}

// ---- Enemy queries ----

void CST4BOSSAI::GetCenterPos(KfVectorNNGL& out) { GetNodePos(out, ST4BOSS_CHEST_NODE); }

void CST4BOSSAI::SetCapsule()
{
    GetNodePos(m_Capsule.p0, ST4BOSS_CHEST_NODE);
    GetNodePos(m_Capsule.p1, kCapsuleFoot);
    m_Capsule.p0.w = m_Capsule.p1.w = 1.0f;
    m_Capsule.radius = kCapsuleRadius;
}

int CST4BOSSAI::Change_DeadMode() { return SetState(ST4BOSS_DEAD, STATELV_DEAD); }

void CST4BOSSAI::SetUserCallBack()
{
    InstallNodeCallback(St4BossCallback, {ST4BOSS_BODY_NODE, ST4BOSS_WEAK_NODE, ST4BOSS_CHEST_NODE});
}

// ---- Attacks and cancels ----

int CST4BOSSAI::AttackAt(float frame, int kind, bool unlessCancelled)
{
    // m_AttackArmed makes this go off once: the frame test stays true for the rest of the motion,
    // but the flag is cleared on the first hit. The return value 1 also comes once, so callers
    // hang their follow-up on it.
    if (!m_AttackArmed || Frame() < frame || (unlessCancelled && m_Cancelled))
        return 0;
    EnemyMgr_SetPlayerDamage(kBothPlayers, kind, this);
    m_AttackArmed = 0;
    return 1;
}

// The Exec functions of AREA01 to AREA03 call this last, so an AttackAt earlier in the same call
// still sees m_Cancelled and holds the blow back. It returns 1 once per cancel and closes the
// marker and gauge through m_AttackOver.
int CST4BOSSAI::TakeCancel()
{
    if (!m_Cancelled)
        return 0;
    m_Cancelled = 0;
    m_AttackOver = 1;
    return 1;
}

bool CST4BOSSAI::SeHandleUsable() const
{
    return m_SeHandle > 0 && pSoundMgr && pSoundMgr->SeCheckPlyHandle(m_SeHandle);
}

void CST4BOSSAI::StopLoopSound()
{
    if (m_SeHandle > 0)
        SoundMgr_SeStop(m_SeHandle);
}

void CST4BOSSAI::KillWaitAcr()
{
    if (!m_pWaitAcr)
        return;
    // The holder is given this member's address in SetWaitAcr; taking it back first keeps the
    // holder from writing to m_pWaitAcr while it is killed.
    static_cast<CST4BOSSACR*>(m_pWaitAcr)->Watch(nullptr);
    m_pWaitAcr->Kill();
    m_pWaitAcr = nullptr;
}

void CST4BOSSAI::SetWaitAcr(CST4BOSSACR* holder)
{
    KillWaitAcr();
    m_pWaitAcr = holder;
    if (holder)
        holder->Watch(&m_pWaitAcr);
}

// ---- AREA01: the first wind-up, and the fall when it is broken late ----

void CST4BOSSAI::AREA01_Init()
{
    m_Step = 0;
    m_AttackOver = 0;
    m_Cancelled = 0;
    m_Height = 0.0f;
    ArmGauge(0.26f);
    PlaceRoot(P(-157.051f, 0.0f, -742.653f));
    m_Rot.y = 0;
    Play(6);
    SetWaitAcr(new (std::nothrow) CST4BOSSACR_WAIT01(this, &m_DrawMatrix, m_pTarget));
}

// Steps 0 to 4 play motions 6, 8, 7, 9 and 2, the last carrying the attack, and step 5 holds. A
// cancel goes to step 9, or through the fall (7) and the landing (8) first when the wind-up has
// got far enough. Steps 5 and 9 have no case, so the boss waits there for the script.
void CST4BOSSAI::AREA01_Exec()
{
    switch (m_Step) {
    case 0:
        if (m_bEnded)
            m_Step = 1, Play(8);
        break;
    case 1:
        if (m_bEnded)
            m_Step = 2, Play(7);
        break;
    case 2:
        if (m_bEnded)
            m_Step = 3, Play(9);
        break;
    case 3:
        if (m_bEnded) {
            m_Step = 4;
            Play(2);
            m_AttackArmed = 1;
        }
        break;
    case 4:
        if (AttackAt(185.0f, ST4BOSS_ATTACK_KIND, true)) {
            KfMatrixNNGL unit;
            KfUnitMatrix(&unit);
            StartSlotEffect(7, unit, kHudEnv);
            m_AttackOver = 1;
        }
        if (m_bEnded)
            m_Step = 5, Play(5, 0, true);
        break;
    case 7: {
        const float step = Step();
        // The speed changes before the height: from rest, with a step of 1, the boss drops 0.272
        // in the first frame and 0.544 in the second. m_Height carries the height from call to
        // call, apart from the root.
        m_Velocity.y -= kGravity * step;
        m_Height += m_Velocity.y * step;
        KfVectorNNGL p;
        GetBasePos(p);
        p.x += m_Velocity.x * step;
        p.z += m_Velocity.z * step;
        p.y = m_Height;
        if (m_Height < 0.0f) {
            m_Height = 0.0f;
            p.y = 0.0f;
            m_Velocity = KfVectorNNGL{};
            m_Step = 8;
            Play(5, 1);
        }
        PlaceRoot(p);
        break;
    }
    case 8:
        if (m_bNearEnd)
            m_Step = 9, Play(3, 1);
        break;
    default: break;
    }
    if (TakeCancel()) {
        if (m_Step == 4 && Frame() >= kFallFrom) {
            KfVectorNNGL now;
            GetPos(now);
            m_Step = 7;
            Play(4, 0, true);
            // Half of the rise since the previous call, taken from the m_Position saved then,
            // becomes the starting speed: 3 units of rise give 1.5 upwards. The drift is fixed at
            // 2 per step towards negative z.
            m_Velocity = KfDirection(0.0f, (now.y - m_Position.y) * 0.5f, -2.0f);
            KfVectorNNGL root = now;
            // GetPos includes m_HeightOffset and the root does not; without the subtraction the
            // boss would jump up by it.
            root.y -= m_HeightOffset;
            PlaceRoot(root);
            m_Height = root.y;
        } else {
            m_Step = 9;
            Play(3, 1);
        }
    }
    // Saved last, after the fall has read the previous value.
    GetPos(m_Position);
}

// ---- AREA02: two wind-ups on a looping motion with its own sound ----

void CST4BOSSAI::AREA02_Init()
{
    m_Step = 10;
    m_AttackOver = 0;
    m_Cancelled = 0;
    ArmGauge(0.24f);
    PlaceRoot(P(0.0f, 0.0f, 0.0f));
    m_Rot.y = 0;
    Play(6);
    SkipSoundsBefore(120.0f);
    SetFrameNo(0, 120.0f);
}

void CST4BOSSAI::AREA02_Exit() { StopLoopSound(); }

// Steps 10, 14, 15, 16 make the first attack and 11, 17, 18, 19 the second, after which 19 leads
// back to 10. The wind-up motions loop and m_nEndCount tells the pass: the attack comes while the
// count is 2, and the chain goes on at 3. A cancel in 17 to 19 goes to 22 and holds; elsewhere it
// runs through 20 and 21 to 23.
void CST4BOSSAI::AREA02_Exec()
{
    const auto windUp = [this](int step, int motion) {
        m_Step = step;
        Play(motion);
        m_AttackArmed = 1;
        if (SeHandleUsable())
            SoundMgr_SeStart(m_SeHandle, ST4BOSS_SE_PACKAGE << 16 | 4008, 1.0f);
    };
    switch (m_Step) {
    case 10:
        if (m_bEnded)
            m_Step = 14, Play(11);
        break;
    case 11:
        if (m_bEnded)
            m_Step = 17, Play(11);
        break;
    case 14:
        if (m_bEnded)
            windUp(15, 10);
        break;
    case 15:
        if (m_nEndCount == 2 && AttackAt(90.0f, ST4BOSS_ATTACK_KIND, true))
            m_AttackOver = 1;
        if (m_bEnded && m_nEndCount >= 3) {
            m_Step = 16;
            Play(12);
            StopLoopSound();
        }
        break;
    case 17:
        if (m_bEnded)
            windUp(18, 13);
        break;
    case 18:
        // The second attack reopens the window: the script may still cancel it.
        if (m_nEndCount == 2 && AttackAt(80.0f, ST4BOSS_ATTACK_KIND, true))
            m_AttackOver = 0;
        if (m_bEnded && m_nEndCount >= 3) {
            m_Step = 19;
            Play(12);
            StopLoopSound();
        }
        break;
    case 19:
        if (m_bEnded)
            m_Step = 10, Play(6);
        break;
    case 20:
        if (m_bEnded)
            m_Step = 21, Play(5);
        break;
    case 21:
        if (m_bNearEnd)
            m_Step = 23, Play(7, 1);
        break;
    default: break;
    }
    if (TakeCancel()) {
        if (m_Step >= 17 && m_Step <= 19) {
            m_Step = 22;
            Play(15, 0, true);
        } else {
            m_Step = 20;
            Play(14);
        }
        StopLoopSound();
    }
}

// ---- AREA03: moves between rows and strikes at a prop ----

void CST4BOSSAI::MoveRow(const float (&xs)[3], float z)
{
    const int pick = ZellRandomI(3);
    PlaceRoot(P(xs[pick], kRowY, z));
    m_Rot.y = 0;
    Play(19, 0, true);
    CamCtrlMgr_SetEnmLockNowCamSpeed(0.0f);
    m_AreaTimer = 0.0f;
}

void CST4BOSSAI::AREA03_Init()
{
    m_AttackOver = 0;
    m_Step = 24;
    m_Cancelled = 0;
    ArmGauge(0.273f);
    Place(P(792.047f, 0.284f, 592.769f), 61409, 24, 19, 80.0f, true);
    m_AreaTimer = 0.0f;
    SetBossHpDisp(1, 0);
}

namespace {

// What an AREA03 step does once its time is up.
enum class EArea03Act : uint8_t {
    RowA,        // to a place of row A
    RowB,        // to a place of row B
    RowBRearmed, // to row B with the strike over, hits reacted to and a new cancel gauge
    Strike,      // to the strike place, armed, the prop still to be told
    Leave,       // the fight script's next block
    LeaveHideHp, // the same, the life gauge hidden
};

// The AREA03 steps: each waits for its time, then acts and goes on to `next`. The two
// strike steps (27, 32) also tell their prop at its frame and strike at frame 90.
struct SArea03Step {
    int step;
    float wait;
    EArea03Act act;
    int next;
    float x, y;          // Strike: the root's place
    float articleFrame;  // the strike steps: when the prop is told
    int article;         // the prop's id (0: not a strike step)
};

// Without a cancel, steps 24 to 27 take 140 + 220 + 200 + 248 = 808 on the timer up to the first
// Leave. Steps 28, 30, 31 and 32 then take 140 + 220 + 210 + 248 = 818 up to the second, and 33
// has no row, so nothing more is timed. Steps 29 and 34 are entered by a cancel alone and end
// their half after 115.
constexpr SArea03Step kArea03Steps[] = {
    {24, 140.0f, EArea03Act::RowA, 25, 0.0f, 0.0f, 0.0f, 0},
    {25, 220.0f, EArea03Act::RowA, 26, 0.0f, 0.0f, 0.0f, 0},
    {26, 200.0f, EArea03Act::Strike, 27, 822.55f, -6.237f, 0.0f, 0},
    {27, 248.0f, EArea03Act::Leave, 28, 0.0f, 0.0f, 82.0f, 269},
    {28, 140.0f, EArea03Act::RowBRearmed, 30, 0.0f, 0.0f, 0.0f, 0},
    {29, 115.0f, EArea03Act::Leave, 28, 0.0f, 0.0f, 0.0f, 0},
    {30, 220.0f, EArea03Act::RowB, 31, 0.0f, 0.0f, 0.0f, 0},
    {31, 210.0f, EArea03Act::Strike, 32, 881.482f, -6.241f, 0.0f, 0},
    {32, 248.0f, EArea03Act::LeaveHideHp, 33, 0.0f, 0.0f, 90.0f, 270},
    {34, 115.0f, EArea03Act::LeaveHideHp, 33, 0.0f, 0.0f, 0.0f, 0},
};

} // namespace

void CST4BOSSAI::AREA03_Exec()
{
    m_AreaTimer += Step();
    const SArea03Step* row = nullptr;
    for (const SArea03Step& r : kArea03Steps)
        if (r.step == m_Step)
            row = &r;
    if (row && row->article) {
        // In step 27 the prop is told at frame 82, ahead of the blow at 90; in step 32 both come
        // at 90.
        if (m_ArticlePending && Frame() >= row->articleFrame) {
            ArticleMgr_MessageArticleFromID(row->article, 23, 0);
            m_ArticlePending = 0;
        }
        if (AttackAt(90.0f, ST4BOSS_ATTACK_KIND, true)) {
            m_AttackOver = 1;
            m_HitReaction = 0;
        }
    }
    if (row && m_AreaTimer >= row->wait) {
        switch (row->act) {
        case EArea03Act::RowA: MoveRow(kRowA, kRowAZ); break;
        case EArea03Act::RowB: MoveRow(kRowB, kRowBZ); break;
        // Reached after the first strike and after a cancel of it alike, as 27 and 29 both lead to
        // 28, so the second half starts with a full gauge either way.
        case EArea03Act::RowBRearmed:
            MoveRow(kRowB, kRowBZ);
            m_AttackOver = 0;
            m_HitReaction = 1;
            ArmGauge(0.273f);
            break;
        case EArea03Act::Strike:
            PlaceRoot(P(row->x, row->y, 594.3844f));
            m_Rot.y = 63402;
            Play(17, 0, true);
            m_AreaTimer = 0.0f;
            m_AttackArmed = 1;
            m_ArticlePending = 1;
            CamCtrlMgr_SetEnmLockNowCamSpeed(0.0f);
            break;
        case EArea03Act::Leave:
        case EArea03Act::LeaveHideHp:
            BossMgr_ReqNextBlock();
            if (row->act == EArea03Act::LeaveHideHp)
                SetBossHpDisp(0, 0);
            m_AreaTimer = 0.0f;
            break;
        }
        m_Step = row->next;
    }
    if (TakeCancel()) {
        // 29 still leads on to the second half, 34 to the end: a cancel in step 26 gives 29, then
        // 28, and one in step 31 gives 34, then 33.
        m_Step = m_Step <= 28 ? 29 : 34;
        Play(18, 1, true);
        m_AreaTimer = 0.0f;
    }
}

// ---- AREA04 ----

void CST4BOSSAI::AREA04_START_Init()
{
    m_HitReaction = 0;
    m_Cancelled = 0;
    m_AttackOver = 1;
    Place(P(844.159f, 27.144f, 475.882f), 0, 35, 7, 45.0f);
    SetWaitAcr(new (std::nothrow) CST4BOSSACR_WAIT02(this, &m_DrawMatrix, m_pTarget));
}

void CST4BOSSAI::AREA04_START_Exec()
{
    if (m_Step == 35 && m_bEnded)
        m_Step = 36, Play(9);
}

void CST4BOSSAI::AREA04_Init()
{
    m_HitReaction = 0;
    m_Cancelled = 0;
    m_AttackOver = 1;
    PlaceRoot(P(848.958f, 27.144f, 555.756f));
    m_Rot.y = 0;
    m_Step = 37;
    Play(23);
}

void CST4BOSSAI::AREA04_Exec()
{
    switch (m_Step) {
    case 37:
        if (m_bEnded)
            m_Step = 38, Play(22);
        break;
    case 38:
        if (m_bEnded) {
            m_Step = 39;
            Play(20);
            m_AttackArmed = 1;
        }
        break;
    case 39:
        AttackAt(82.0f, ST4BOSS_ATTACK_KIND_AREA04, false);
        if (m_bEnded)
            m_Step = 38, Play(22);
        break;
    default: break;
    }
}

void CST4BOSSAI::AREA04_LOOP_Init()
{
    m_HitReaction = 0;
    m_Cancelled = 0;
    m_AttackOver = 1;
    PlaceRoot(P(848.124f, 27.144f, 587.476f));
    m_Rot.y = 0;
    m_Step = 38;
    Play(22);
    // Armed only here: AREA04_LOOP_Exec goes round 38 and 39 without arming again, so just the
    // first pass strikes.
    m_AttackArmed = 1;
}

void CST4BOSSAI::AREA04_LOOP_Exec()
{
    switch (m_Step) {
    case 38:
        if (m_bEnded)
            m_Step = 39, Play(20);
        break;
    case 39:
        AttackAt(82.0f, ST4BOSS_ATTACK_KIND_AREA04, false);
        if (m_bEnded)
            m_Step = 38, Play(22);
        break;
    default: break;
    }
}

void CST4BOSSAI::AREA04_DMG_Init()
{
    m_AttackOver = 1;
    m_HitReaction = 0;
    m_Cancelled = 0;
    m_Step = 40;
    Play(21, 1, true);
    const int now = PlMgr_GetNowPlayer(0);
    int player;
    if (now == 0 || now == 1) {
        player = now;
    } else if (now == kBothPlayers) {
        // Both play: the player manager's per-player tallies decide, the first on a tie.
        player = !pPlayerMgr || pPlayerMgr->m_ShakeTotal[0] >= pPlayerMgr->m_ShakeTotal[1] ? 0 : 1;
    } else {
        return;
    }
    PlMgr_SendMessage(player, PLMSG_SCORE, ST4BOSS_DMG_SCORE, 0);
}

// ---- Frame steps ----

void CST4BOSSAI::DecayReactions()
{
    const float step = Step();
    m_ShakeTimer = std::max(m_ShakeTimer - step, 0.0f);
    m_RecoilWeight *= kRecoilFade;
    if (m_RecoilWeight < kRecoilCut)
        m_RecoilWeight = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // The angle follows the fading goal by at most 256 a call. With a target of 1000 and a
        // weight of 1 it goes to 256, 512 and about 729 while the goal falls through 900, 810 and
        // 729, and then follows the goal back to 0.
        const int goal = int(float(m_RecoilTarget[i]) * m_RecoilWeight);
        m_RecoilAngle[i] += std::clamp(goal - m_RecoilAngle[i], -kRecoilStep, kRecoilStep);
    }
}

// Says whether the weak point may be marked now. For motions 17 and 19 the line from the camera to
// the weak node is tested against the background, and a hit hides the marker; without a camera
// position that test is skipped.
int CST4BOSSAI::CheckWeakDispMotion()
{
    const int motion = m_nMotionNo;
    const float frame = Frame();
    if (motion == 10 && frame >= 40.0f && frame <= 90.0f)
        return 0;
    if (motion == 17 || motion == 19) {
        KfVectorNNGL eye, weak;
        if (CamCtrlMgr_GetCamPosition(&eye)) {
            GetNodePos(weak, ST4BOSS_WEAK_NODE);
            IzCollisionLine line;
            line.origin = eye;
            line.direction = KfDirection(weak.x - eye.x, weak.y - eye.y, weak.z - eye.z);
            if (CBgColliMgr::CheckCollision(&line, 0, COLORDER_00, 0))
                return 0;
        }
    }
    if (m_Step == 11 || (m_Step == 17 && motion == 11))
        return 0;
    if (motion == 13 && (frame <= 34.0f || frame >= 66.0f))
        return 0;
    return 1;
}

// While the attack may be cancelled the gauge timer is refilled on each call. Once it may not, the
// marker goes at once but the gauge stays until the timer has run down, so a short gap between two
// attacks does not make it vanish and appear again. A weak point that is merely hidden takes away
// the marker, not the gauge.
void CST4BOSSAI::MarkerAndGauge()
{
    const SBossGaugeBanks marker = BossGauge_Banks(BOSSGAUGE_MARKER_A);
    const auto play = [](CCsPlayer& s, int bank, bool loop) {
        s.SetAnimBankNo(bank);
        s.SetFrame(0.0f);
        s.SetLoop(loop);
    };
    const auto hideMarker = [&] {
        if (!m_MarkerShown)
            return;
        play(m_PointMarkerA, marker.vanish, false);
        m_MarkerShown = 0;
    };
    if (m_AttackOver || !BossMgr_CanBossAttackCancel()) {
        hideMarker();
        if (m_GaugeTimer > 0.0f) {
            m_GaugeTimer -= Step();
            if (m_GaugeTimer <= 0.0f) {
                play(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).vanish, false);
                play(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).vanish, false);
                m_GaugeTimer = 0.0f;
            }
        }
        return;
    }
    const int show = CheckWeakDispMotion();
    if (show && !m_MarkerShown) {
        m_pPointMarker = &m_PointMarkerA;
        m_PointMarkerNode = ST4BOSS_WEAK_NODE;
        m_PointMarkerOffset = KfVectorNNGL{};
        m_PointMarkerFlag = 1;
        (void)kMarkerSprite;
        play(m_PointMarkerA, marker.idle, true);
        m_MarkerShown = 1;
    } else if (!show) {
        hideMarker();
    }
    // Tested before the refill below, or a gauge that had vanished would never appear again.
    if (m_GaugeTimer <= 0.0f) {
        m_CancelDispFlag = 1;
        play(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).appear, false);
        play(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).appear, false);
    }
    m_GaugeTimer = ST4BOSS_GAUGE_TIME;
}

void CST4BOSSAI::SlotEffectsStep()
{
    for (int i = 0; i < ST4BOSS_SLOTS; ++i) {
        CTrunk* t = m_pTrunk[i];
        if (!t)
            continue;
        Effect_SetEnvUnit(m_TrunkEnv[i]);
        Effect_SetRoot(t, m_TrunkMatrix[i]);
        t->ServerExec(Step());
        if (t->IsEnd()) {
            delete t;
            m_pTrunk[i] = nullptr;
        }
    }
}

void CST4BOSSAI::EnemyMain()
{
    // Pause freezes the timers, recoil and effects here; Draw has no such test, so running effects
    // remain on screen.
    if (Paused())
        return;
    DecayReactions();
    MarkerAndGauge();
    CBossBase::EnemyMain();
    SndProc();
    SlotEffectsStep();
}

void CST4BOSSAI::Draw()
{
    CBossBase::Draw();
    for (int i = 0; i < ST4BOSS_SLOTS; ++i)
        if (m_pTrunk[i] && Effect_SetEnvUnit(m_TrunkEnv[i]))
            Effect_Queue(m_pTrunk[i]);
}

void CST4BOSSAI::Post()
{
    if (Paused())
        return;
    for (CTrunk* t : m_pTrunk)
        if (t)
            t->ServerPostExec();
}

void CST4BOSSAI::DeleteSlots()
{
    for (CTrunk*& t : m_pTrunk) {
        // Setting each pointer to null lets Kill and the destructor both call this.
        delete t;
        t = nullptr;
    }
}

void CST4BOSSAI::Kill()
{
    KillWaitAcr();
    DeleteSlots();
    if (m_SeHandle > 0)
        SoundMgr_SeFreePlyHandle(m_SeHandle);
    m_SeHandle = -1;
    CBossBase::Kill();
}

// Gives the slot used, or -1 when there is no data set, no free slot or the trunk does not start;
// in that last case the slot stays free. The matrix and environment are kept for SlotEffectsStep,
// which sets them again on each run.
int CST4BOSSAI::StartSlotEffect(int trunk, const KfMatrixNNGL& matrix, int env)
{
    CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
    if (!set || !set->m_dataInst)
        return -1;
    int slot = 0;
    while (slot < ST4BOSS_SLOTS && m_pTrunk[slot])
        ++slot;
    if (slot == ST4BOSS_SLOTS)
        return -1;
    m_TrunkMatrix[slot] = matrix;
    m_TrunkEnv[slot] = env;
    m_pTrunk[slot] = Effect_StartTrunk(set, trunk, nullptr);
    return m_pTrunk[slot] ? slot : -1;
}

// Builds the place of a point fixed to a node: root translation, root rotation, node matrix, then
// the offset along the node's axes. A node out of range, or no matrix shot, leaves the point
// relative to the root.
void CST4BOSSAI::NodePointMatrix(KfMatrixNNGL* out, int node, const KfVectorNNGL& offset)
{
    KfVectorNNGL root;
    GetBasePos(root);
    KfUnitMatrix(out);
    KfTranslateMatrix(out, out, &root);
    KfRotateMatrixXYZ(out, out, m_Rot.x, m_Rot.y, m_Rot.z);
    if (m_pMatShot && node >= 0 && node < m_pMatShot->nodeCount) {
        KfMatrixNNGL m = *out;
        nnMultiplyMatrix(out, &m, &m_pMatShot->nodes[node]);
    }
    KfTranslateMatrix(out, out, &offset);
    // Done last, since the offset needs the rotation; afterwards just the position is left, with
    // unrotated axes.
    KfUnitMatrixRotation(out);
}
