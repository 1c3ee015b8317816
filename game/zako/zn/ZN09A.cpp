/*
 * Drives a zako that keeps itself on the screen, closes to a chosen distance, strikes, grabs and
 * dodges the players' aim, and can also fight from a car. Most states run a chain of named
 * sub-states through the one m_SubState; when the chain ends, RunSubStates hands over to
 * SetNextMode, which tries its choices in a fixed order and takes the first that is accepted. The
 * Change methods return 0 when permission or the state change is refused, and that 0 makes the
 * decision code go on to its next choice. m_Pattern and m_Engagement carry a plan from one
 * decision to the next, so they must be set before a strike state starts. m_StartVec and m_GoalVec
 * are shared by the grab, in world space, and the car slide, in car space.
 */
#include "game/zako/zn/ZN09A.h"

#include <array>
#include <cmath>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/player/PlayerMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticleMount.h"
#include "graphics/HyCamera.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyScreen.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

// ---- Neighbours ----

int CZn09ANeighbours::ScreenPosition(const KfVectorNNGL& at, float* x, float* y)
{
    constexpr int kGameCamera = 5;
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    HyScreen* screen = CamMgr_GetScreenPtr(kGameCamera);
    if (!camera || !screen)
        return 0;
    // The projected point is divided by the screen's size, so the results are fractions: pixel 160
    // on a 640 wide screen gives 0.25. x and y are written only on success, so on a 0 return the
    // caller's values stay as they were.
    float px = 0.0f, py = 0.0f;
    if (!camera->CalculateProjection(nullptr, &at, &px, &py, screen))
        return 0;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    screen->GetRect(&x0, &y0, &x1, &y1);
    const float w = x1 - x0, h = y1 - y0;
    // An empty rectangle would divide by zero below.
    if (w == 0.0f || h == 0.0f)
        return 0;
    *x = px / w;
    *y = py / h;
    return 1;
}

// Without a player manager the answer is -1, which AimTest matches to neither player and
// Car_SetNextAttackPattern treats like player 0.
int CZn09ANeighbours::NowPlayer() { return pPlayerMgr ? pPlayerMgr->GetNowPlayer(0) : -1; }

// onScreen is cleared first, so without a manager the caller reads "not aiming" and ignores x and
// y, which stay untouched.
void CZn09ANeighbours::AimPoint(int player, float* x, float* y, unsigned* onScreen)
{
    *onScreen = 0;
    if (pPlayerMgr)
        pPlayerMgr->GetPlayerShot2DPosition(player, x, y, nullptr, onScreen);
}

int CZn09ANeighbours::CameraPosition(KfVectorNNGL* out)
{
    // The player's own position comes first; the camera controller is asked only when there is no
    // manager or it has no answer.
    if (pPlayerMgr && pPlayerMgr->GetPlayerPosition(out, 2, 1.0f, 0))
        return 1;
    return CamCtrlMgr_GetCamPosition(out);
}

int CZn09ANeighbours::CameraTarget(KfVectorNNGL* out) { return CamCtrlMgr_GetCamTarget(out); }

namespace {

CSeam<CZn09ANeighbours> s_zn09aNeighbours;

} // namespace

CZn09ANeighbours* Zn09ANeighbours() { return s_zn09aNeighbours.Get(); }
void Zn09ANeighbours_Install(CZn09ANeighbours* neighbours) { s_zn09aNeighbours.Install(neighbours); }

namespace {

using C = CZN09AAI;
using H = CZakoHuman;

// The runs and side steps share ZN09A_MOVE_Exec and differ only in the motion and m_MoveDistance
// their Init sets.
constexpr SEnemyStateRow<CZN09AAI> kZn09AStates[] = {
    {ZN09A_RUN, {&C::ZN09A_RUN_Init, &C::ZN09A_MOVE_Exec, nullptr}},
    {ZN09A_RUN_RIGHT, {&C::ZN09A_RUN_RIGHT_Init, &C::ZN09A_MOVE_Exec, &C::ZN09A_RUN_SIDE_Exit}},
    {ZN09A_RUN_LEFT, {&C::ZN09A_RUN_LEFT_Init, &C::ZN09A_MOVE_Exec, &C::ZN09A_RUN_SIDE_Exit}},
    {ZN09A_STEP_BACK, {&C::ZN09A_STEP_BACK_Init, &C::ZN09A_STEP_BACK_Exec, nullptr}},
    {ZN09A_STEP_RIGHT, {&C::ZN09A_STEP_RIGHT_Init, &C::ZN09A_MOVE_Exec, nullptr}},
    {ZN09A_STEP_LEFT, {&C::ZN09A_STEP_LEFT_Init, &C::ZN09A_MOVE_Exec, nullptr}},
    {ZN09A_STEP_INSCREEN, {&C::ZN09A_STEP_INSCREEN_Init, &C::ZN09A_STEP_INSCREEN_Exec, nullptr}},
    {ZN09A_WAIT, {&C::ZN09A_WAIT_Init, &C::ZN09A_WAIT_Exec, nullptr}},
    {ZN09A_WAIT_BUSY, {&C::ZN09A_WAIT_BUSY_Init, &C::ZN09A_WAIT_BUSY_Exec, nullptr}},
    {ZN09A_WALK, {&C::ZN09A_WALK_Init, &C::ZN09A_WALK_Exec, nullptr}},
    {ZN09A_ATTACK, {&C::ZN09A_ATTACK_Init, &C::ZN09A_ATTACK_Exec, &C::ZN09A_ATTACK_Exit}},
    {ZN09A_TSUKAMI, {&C::ZN09A_TSUKAMI_Init, &C::ZN09A_TSUKAMI_Exec, &C::ZN09A_TSUKAMI_Exit}},
    // The enemy car's pose holds until a script moves the zako on: an Exec that does
    // nothing, not the default one (which asks for mode Wait).
    {ZN09A_ENEMY_CAR_APPEAR, {&C::ZN09A_ENEMY_CAR_APPEAR_Init, &C::ZN09A_Nothing, nullptr}},
    {ZN09A_ENEMY_CAR_ATTACK,
     {&C::ZN09A_ENEMY_CAR_ATTACK_Init, &C::ZN09A_ENEMY_CAR_ATTACK_Exec, &C::ZN09A_ENEMY_CAR_ATTACK_Exit}},
    {ZN09A_CAR_RIDE, {&C::ZN09A_CAR_RIDE_Init, &C::ZN09A_CAR_RIDE_Exec, nullptr}},
    {ZN09A_CAR_WAIT, {&C::ZN09A_CAR_WAIT_Init, &C::ZN09A_CAR_WAIT_Exec, &C::ZN09A_CAR_WAIT_Exit}},
    {ZN09A_CAR_ALIGHT, {&C::ZN09A_CAR_ALIGHT_Init, &C::ZN09A_CAR_ALIGHT_Exec, &C::ZN09A_CAR_ALIGHT_Exit}},
};
// The set below names its states by a first number and a count, so the rows must cover the whole
// range from ZN09A_RUN to ZN09A_CAR_ALIGHT. A state added at the end needs this bound moved as
// well.
static_assert(EnemyStateRows_Span(kZn09AStates, ZN09A_RUN, ZN09A_CAR_ALIGHT));
const auto kZn09ATable = EnemyStateHandlers_Of(kZn09AStates);
const SEnemyStateSet kZn09ASet = {ZN09A_RUN, int32_t(kZn09ATable.size()), kZn09ATable.data()};

// The car rider jumps on within this distance of the camera.
constexpr float kCarRideDistance = 30.0f;
// Values for m_CamWeight: this one on a car, kStrikeWeight for a strike on foot, and 1 once either
// is over.
constexpr float kCarWeight = 1000.0f;
constexpr float kStrikeWeight = 2.0f;
constexpr float kHalfScreen = 0.5f;
// Only the sign of the offset is ever read, by SetNextMode_AimToStep; its size does not change the
// dodge.
constexpr float kDodgeOffset = 0.1f;
constexpr float kDodgeChance = 0.5f;
// A move's plan lasts 3 to 6 moves.
constexpr uint32_t kPlanMoves = 4;
constexpr int32_t kPlanFirst = 3;
// In the screen step an aim point within this much to the side is straight ahead.
constexpr float kInScreenSide = 5.0f;

// Any pause level above or below 0 counts, not just one kind of pause.
bool Paused() { return g_CPauseMgr.GetLevel() != 0; }

// A shared motion of bank 210, remapped as the human zako's are.
constexpr SMotionParam Shared(int motion, uint32_t link, int32_t loops)
{
    return {ZNALL_BANK, motion, link, 0.0f, 1.0f, 0, loops};
}

KfVectorNNGL Lerp(const KfVectorNNGL& a, const KfVectorNNGL& b, float t)
{
    return KfPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

} // namespace

// Filled by position, so a field inserted in SInfo shifts every value after it. The wait and walk
// times are in seconds; DrawTime turns them into frames.
const CZN09AAI::SInfo CZN09AAI::DefaultInfo = {
    256, 28672, 10.0f, 40.0f, 10.0f, -14.0f, 5.0f, 0.3f, 0.1f, 10.0f, 0.5f, 0.5f,
    1.0f, 0.5f, 1.0f, 0.5f, 50.0f, 0.15f, 1.0f, 1.0f, 2.0f, {0.0f, 8.68f, 7.052f},
};

using SU = CZN09AAI::SubStates;
// It has no Init: the state that starts it must already have set the motion and m_MoveDistance.
const SU::State CZN09AAI::MotionWithMove =
    SU::Step("CZN09AAI::MotionWithMove", nullptr, &C::MotionWithMove_Exec, nullptr);
const SU::State CZN09AAI::AttackStart =
    SU::Step("CZN09AAI::AttackStart", &C::AttackStart_Init, &C::AttackStart_Exec, nullptr);
const SU::State CZN09AAI::AttackEnd = SU::Step("CZN09AAI::AttackEnd", &C::AttackEnd_Init, &C::AttackEnd_Exec, nullptr);
const SU::State CZN09AAI::TsukamiStart =
    SU::Step("CZN09AAI::TsukamiStart", &C::TsukamiStart_Init, &C::TsukamiStart_Exec, nullptr);
const SU::State CZN09AAI::TsukamiLoop =
    SU::Step("CZN09AAI::TsukamiLoop", &C::TsukamiLoop_Init, &C::TsukamiLoop_Exec, &C::TsukamiLoop_Exit);
const SU::State CZN09AAI::TsukamiAttack =
    SU::Step("CZN09AAI::TsukamiAttack", &C::TsukamiAttack_Init, &C::TsukamiAttack_Exec, &C::TsukamiAttack_Exit);
const SU::State CZN09AAI::TsukamiEnd =
    SU::Step("CZN09AAI::TsukamiEnd", &C::TsukamiEnd_Init, &C::TsukamiEnd_Exec, &C::TsukamiEnd_Exit);
const SU::State CZN09AAI::CarRideStart =
    SU::Step("CZN09AAI::CarRideStart", &C::CarRideStart_Init, &C::CarRideStart_Exec, nullptr);
const SU::State CZN09AAI::CarRideLoop =
    SU::Step("CZN09AAI::CarRideLoop", &C::CarRideLoop_Init, &C::CarRideLoop_Exec, nullptr);
const SU::State CZN09AAI::CarRideEnd =
    SU::Step("CZN09AAI::CarRideEnd", &C::CarRideEnd_Init, &C::CarRideEnd_Exec, nullptr);

// ---- Creation ----

CZN09AAI::CZN09AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_pInfo(&DefaultInfo), m_Pattern{}
{
    m_StartVec = KfPoint(0.0f, 0.0f, 0.0f);
    m_GoalVec = KfPoint(0.0f, 0.0f, 0.0f);
    if (record->m_CreateFlag & ZN09A_CF_CAR_RIDER)
        m_bCarRider = 1;
    // Drawn before Switch_Init so that m_Pattern is filled when the first state starts.
    SetNextAttackPattern();
    Switch_Init();
    // Set after the first Init, which sees 0.
    m_Engagement = m_pInfo->firstEngagement;
    EffectInit();
}

// Off the car before the state's Exit, which may leave the sub-states.
CZN09AAI::~CZN09AAI()
{
    MountAlight();
    Switch_Exit();
    m_Effect.End();
}

const SEnemyStateHandler* CZN09AAI::GetStateHandler(int state)
{
    // A state in this table wins over the family's; any number not found here, such as ZXALL_DEAD,
    // is passed on to the family.
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn09ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

// ChangeMoveMotion gives this object to m_Effect as its matrix source, so the effect must not
// outlive the zako: Kill and the destructor both end it. Null while there is no matrix shot.
KfMatrixNNGL* CZN09AAI::VehicleGetMatrixShot() { return m_pMatShot ? m_pMatShot->nodes : nullptr; }

// ---- Frame steps ----

void CZN09AAI::MainOut()
{
    // A pause skips the whole step, so the effect's timer and the model's hiding stand still with
    // the motion.
    if (Paused())
        return;
    m_bAimed = 0;
    CZakoHumanZN::MainOut();
    EffectMain();
}

void CZN09AAI::Post()
{
    if (Paused())
        return;
    AimTest();
    EffectPost();
}

// There is no pause test here, so the zako and its effect stay visible during a pause.
void CZN09AAI::Draw()
{
    EffectDraw();
    CZakoHumanZN::Draw();
}

void CZN09AAI::Kill()
{
    m_Effect.End();
    CZakoHumanZN::Kill();
}

// While a push-down attack, a lynch or a held player lasts, every state but the lynch,
// the busy wait and the grab is cut off into the busy wait: no Exec runs, nor the Exit
// of the state left or the busy wait's Init (the hand-over makes it current as it is).
void CZN09AAI::RunState()
{
    if (m_State != ZXALL_LYNCH && m_State != ZN09A_WAIT_BUSY && m_State != ZN09A_TSUKAMI &&
        EnemyMgr_IsNowSpecialMode()) {
        // ZN09A_WAIT_BUSY_Exec calls SetNextMode once the special mode is over, which brings the
        // zako back into play.
        SetState(ZN09A_WAIT_BUSY, STATELV_NORMAL);
        return;
    }
    CZakoHumanZN::RunState();
}

void CZN09AAI::ColliHitMsg(HitMsgParam* msg)
{
    constexpr int32_t kAimedHit = 5;
    if (msg && msg->m_MsgKind == kAimedHit) {
        m_bAimed = 1;
        // A hit tells no side, so 0 is stored and SetNextMode_AimToStep draws the side at random.
        m_AimOffset = 0.0f;
    }
    CZakoHumanZN::ColliHitMsg(msg);
}

// ---- Modes ----

int CZN09AAI::MayGo(int direction)
{
    // Without an enemy manager nothing is permitted, so every mode that asks here is refused.
    return pEnemyMgr && pEnemyMgr->GetWalkPermission(this, direction, 1.0f) ? 1 : 0;
}

int CZN09AAI::Change_WaitMode() { return SetState(ZN09A_WAIT, STATELV_NORMAL); }
int CZN09AAI::Change_WalkMode() { return MayGo(WALKPERMISSION_AHEAD) ? SetState(ZN09A_WALK, STATELV_NORMAL) : 0; }
int CZN09AAI::Change_RunMode() { return MayGo(WALKPERMISSION_AHEAD) ? SetState(ZN09A_RUN, STATELV_NORMAL) : 0; }
int CZN09AAI::Change_BackMode() { return MayGo(WALKPERMISSION_BEHIND) ? SetState(ZN09A_STEP_BACK, STATELV_NORMAL) : 0; }

int CZN09AAI::Change_AttackMode()
{
    // The strike needs the manager's permission here; a rider on the car skips this by setting
    // ZN09A_ATTACK directly in SetNextMode.
    return pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0) ? SetState(ZN09A_ATTACK, STATELV_NORMAL) : 0;
}

int CZN09AAI::Change_CatchMode()
{
    // SetNextMode_Attack obtains the catch permission before calling this, so a refused change
    // must release it, or the zako would keep hold of a grab it never starts.
    const int taken = SetState(ZN09A_TSUKAMI, STATELV_EVENT);
    if (!taken)
        ReleaseCatch();
    return taken;
}

int CZN09AAI::Change_DeadMode() { return SetState(ZXALL_DEAD, STATELV_DEAD); }

int CZN09AAI::Change_RightMode()
{
    return MayGo(WALKPERMISSION_SIDE_RIGHT) ? SetState(ZN09A_STEP_RIGHT, STATELV_NORMAL) : 0;
}

int CZN09AAI::Change_LeftMode()
{
    return MayGo(WALKPERMISSION_SIDE_LEFT) ? SetState(ZN09A_STEP_LEFT, STATELV_NORMAL) : 0;
}

int CZN09AAI::Change_RunRightMode()
{
    // Both directions are asked for because a side run also advances along the facing:
    // MotionWithMove_Exec adds runDistance to the side motion.
    return MayGo(WALKPERMISSION_AHEAD) && MayGo(WALKPERMISSION_SIDE_RIGHT) ? SetState(ZN09A_RUN_RIGHT, STATELV_NORMAL)
                                                                           : 0;
}

int CZN09AAI::Change_RunLeftMode()
{
    return MayGo(WALKPERMISSION_AHEAD) && MayGo(WALKPERMISSION_SIDE_LEFT) ? SetState(ZN09A_RUN_LEFT, STATELV_NORMAL)
                                                                          : 0;
}

// ---- Patterns ----

void CZN09AAI::UsePattern(const SZn09APattern& p)
{
    // The pattern's distance is kept in m_Reserved. SetNextMode takes it as the distance to hold,
    // and SetNextMode_Attack as the distance to strike from.
    m_Pattern = {{p.bank, p.motion, 1, 0.0f, 1.0f, 1, 0}, p.hitFrame, p.kind, p.distance};
}

void CZN09AAI::SetNextAttackPattern() { UsePattern(ZN09A_PATTERNS[Zn_IntDraw() & 1u]); }

void CZN09AAI::Car_SetNextAttackPattern()
{
    const int now = Zn09ANeighbours()->NowPlayer();
    // With only player 1 in play the second pattern is used, with both players one of the two at
    // random, and otherwise the first.
    const int k = now == 1 ? 1 : now == 2 ? int(Zn_IntDraw() & 1u) : 0;
    UsePattern(ZN09A_CAR_PATTERNS[k]);
}

// Two times in seconds become a random time in frames at 60 a second: between 0.5 and 1.0 a draw
// of 0.5 gives 45. The result is compared with m_StateTimer.
float CZN09AAI::DrawTime(float first, float second) { return (first + ZellRandomF() * (second - first)) * 60.0f; }

// ---- The screen ----

bool CZN09AAI::GetScreenPos(float* x, float* y)
{
    KfVectorNNGL at;
    GetPos(at);
    return Zn09ANeighbours()->ScreenPosition(at, x, y) != 0;
}

int CZN09AAI::IsEdgeScreen()
{
    float x = 0.0f, y = 0.0f;
    // A position that cannot be projected counts as the edge, so SetNextMode sends the zako back
    // into the screen. Only the sides are tested: with a margin of 0.1, x 0.95 is the edge and 0.5
    // is not.
    if (!GetScreenPos(&x, &y))
        return 1;
    return x < m_pInfo->edgeMargin || x > 1.0f - m_pInfo->edgeMargin ? 1 : 0;
}

// Returns 0 for the middle band, 1 for off the screen or not projectable, 2 for the left and 3 for
// the right. With a centreBand of 0.2 the middle runs from 0.4 to 0.6, both ends included.
int CZN09AAI::GetScreenSide()
{
    float x = 0.0f, y = 0.0f;
    if (!GetScreenPos(&x, &y) || x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f)
        return 1;
    if (x > kHalfScreen + m_pInfo->centreBand * 0.5f)
        return 3;
    if (x >= kHalfScreen - m_pInfo->centreBand * 0.5f)
        return 0;
    return 2;
}

int CZN09AAI::IsInDistance(float d)
{
    // Both ends are excluded: for a distance of 40 and a tolerance of 10, 31 and 49 pass while 30
    // and 50 do not.
    const float at = GetDistance();
    return at > d - m_pInfo->distanceTolerance && at < d + m_pInfo->distanceTolerance ? 1 : 0;
}

// Both players are looked at in turn: when both aim near, player 1's offset stays.
void CZN09AAI::AimTest()
{
    float x = 0.0f, y = 0.0f;
    if (!GetScreenPos(&x, &y))
        return;
    CZn09ANeighbours* n = Zn09ANeighbours();
    const int now = n->NowPlayer();
    for (int player = 0; player < 2; ++player) {
        // The value 2 means both players are in play, so each is tested.
        if (now != player && now != 2)
            continue;
        float ax = 0.0f, ay = 0.0f;
        unsigned onScreen = 0;
        n->AimPoint(player, &ax, &ay, &onScreen);
        // Only the horizontal gap counts, so an aim far above or below the zako still sets the
        // flag. A zako at 0.45 with the aim at 0.5 stores -0.05, meaning it stands to the left of
        // the aim.
        if (onScreen == 1 && std::fabs(x - ax) < m_pInfo->aimHalfWidth) {
            m_bAimed = 1;
            m_AimOffset = x - ax;
        }
    }
}

// ---- Decisions ----

void CZN09AAI::SetNextMode()
{
    // Once either enemy car state has set the flag, each decision leads back to the pose and
    // nothing below is reached.
    if (m_bEnemyCar) {
        SetState(ZN09A_ENEMY_CAR_APPEAR, STATELV_NORMAL);
        return;
    }
    // A rider still on foot that finds no car, a ridden one or one too far away falls through and
    // fights like the others on foot.
    if (m_bCarRider) {
        if (m_Mount.m_bRide) {
            // On the car it strikes again at once, asking nobody.
            Car_SetNextAttackPattern();
            if (SetState(ZN09A_ATTACK, STATELV_NORMAL) || SetState(ZN09A_CAR_WAIT, STATELV_NORMAL))
                return;
        } else if (CarCanRide() && SetState(ZN09A_CAR_RIDE, STATELV_NORMAL)) {
            return;
        }
    }
    // Checked ahead of all moves and strikes on foot, so the zako stands still while the others
    // are busy.
    if (Zn_OthersBusy()) {
        Change_WaitMode();
        return;
    }
    // Getting back into view comes before striking, because SetNextMode_Attack refuses off the
    // screen or at its edge.
    if ((!IsInScreen(1.0f) || IsEdgeScreen()) && SetState(ZN09A_STEP_INSCREEN, STATELV_NORMAL))
        return;
    // A successful attack clears the move count, so the next decision that reaches the plan draws
    // a new one instead of finishing the old.
    if (IsInDistance(m_Engagement) && SetNextMode_Attack()) {
        m_MoveCount = 0;
        return;
    }
    if (SetNextMode_AimToStep())
        return;
    // A move is counted only when it was accepted. If all are refused, a new plan is drawn at
    // once, even with moves left.
    if (m_MoveCount > 0 && SetNextMode_MoveBaseDistance()) {
        --m_MoveCount;
        return;
    }
    // A new plan: a few moves toward the distance of the next grab or strike.
    m_MoveCount = int32_t(Zn_IntDraw() % kPlanMoves) + kPlanFirst;
    // The draw gives 0 to 3, plus kPlanFirst. The engagement then follows what comes next: the
    // grab's distance or that of a freshly drawn strike.
    if (LetsCatch()) {
        m_Engagement = GetTsukamiInfo().grabDistance;
    } else {
        SetNextAttackPattern();
        m_Engagement = m_Pattern.m_Reserved;
    }
    // This first walk is not counted in m_MoveCount. Waiting is the last resort when the way ahead
    // is closed.
    if (MayGo(WALKPERMISSION_AHEAD) && Change_WalkMode())
        return;
    Change_WaitMode();
}

int CZN09AAI::SetNextMode_Attack()
{
    // Tested here as well as in SetNextMode, because the wait and walk Execs call this directly on
    // each frame.
    if (!IsInScreen(1.0f) || IsEdgeScreen())
        return 0;
    // Throw, grab and strike are tried in that order. The range is tested first in each, so the
    // manager is asked for a permission only when the move could start.
    if (IsInDistance(m_pInfo->throwDistance) && LetsThrow() && pEnemyMgr && pEnemyMgr->GetThrowingPermission(this, 0) &&
        Change_ThrowMode())
        return 1;
    // This range is m_pInfo's grabDistance, while SetNextMode plans with the one from
    // GetTsukamiInfo. They are separate values, and a planned approach ends in a grab only if
    // their tolerance bands overlap.
    if (IsInDistance(m_pInfo->grabDistance) && pEnemyMgr && pEnemyMgr->CanGetJumpingPermission(this, 4, 0) &&
        pEnemyMgr->GetDirectCatchPermission(this, 4, 0) && Change_CatchMode())
        return 1;
    if (IsInDistance(m_Pattern.m_Reserved) && Change_AttackMode())
        return 1;
    return 0;
}

// Away from the aim: the zako's right is the screen's left.
int CZN09AAI::SetNextMode_AimToStep()
{
    if (!m_bAimed)
        return 0;
    // A zero offset has no side, so one is drawn. The draw is stored, and asking again before a
    // new aim or hit keeps the same side.
    if (m_AimOffset == 0.0f)
        m_AimOffset = ZellRandomF() > kDodgeChance ? -kDodgeOffset : kDodgeOffset;
    // The step is tried first; the run on the same side is the substitute when the step is
    // refused.
    if (m_AimOffset < 0.0f)
        return Change_RightMode() || Change_RunRightMode() ? 1 : 0;
    return Change_LeftMode() || Change_RunLeftMode() ? 1 : 0;
}

int CZN09AAI::SetNextMode_MoveBaseDistance()
{
    // Two chance moves come before the distance is looked at, so even a zako at the right distance
    // may step back or run to the side.
    if (ZellRandomB(m_pInfo->backStepChance) && Change_BackMode())
        return 1;
    if (ZellRandomB(m_pInfo->sideRunChance)) {
        // The side runs head for the middle of the screen.
        int taken = 0;
        // In the middle no side run is made, and a refused move in the other cases also falls
        // through to the choice by distance.
        switch (GetScreenSide()) {
        case 3: taken = Change_RunRightMode(); break;
        case 2: taken = Change_RunLeftMode() || Change_BackMode(); break;
        case 1: taken = Change_BackMode(); break;
        default: break;
        }
        if (taken)
            return 1;
    }
    const float d = GetDistance();
    // With an engagement of 10 and a runDistance of 20, a zako at 10 or nearer backs off, at 25 it
    // walks (gap 15) and at 45 it runs (gap 35).
    if (d <= m_Engagement)
        return Change_BackMode();
    if (d - m_Engagement >= m_pInfo->runDistance)
        return Change_RunMode();
    return Change_WalkMode();
}

int CZN09AAI::CarCanRide()
{
    if (GetDistance() > kCarRideDistance)
        return 0;
    CIArticle_Mount* car = ArticleMgr_GetMountObject(ZN09A_PLAYER_CAR);
    // One rider at a time: the car must exist and carry nobody.
    return car && car->RideGetNum() < 1 ? 1 : 0;
}

// ---- Movement ----

void CZN09AAI::ChangeMoveMotion(EMoveMotion m)
{
    // Built once, on the first call, and shared by all zako of this type. The index is the
    // EMoveMotion value, so the enum must keep the order of ZN09A_MOT_MOVE and ZN09A_MOVE_LOOPS.
    static const auto table = [] {
        std::array<SMotionParam, 6> t{};
        for (int k = 0; k < 6; ++k)
            t[size_t(k)] = {ZN09A_BANK, ZN09A_MOT_MOVE[k], 1, 0.0f, 1.0f, 1, ZN09A_MOVE_LOOPS[k]};
        return t;
    }();
    ChangeMotion2(table[size_t(m)]);
    SetHokanFrame(m_pInfo->moveBlend);
    // Only the side motions have the effect; the others stop here and leave an earlier one for
    // EffectMain to disarm.
    if (m != MOVE_LEFT && m != MOVE_RIGHT)
        return;
    m_EffectBranch = ZN09A_MOVE_BRANCH[m];
    // Read after ChangeMotion2, so it holds the new motion's number. EffectMain compares against
    // it to notice when another motion takes over.
    m_EffectMotion = m_nMotionNo;
    m_EffectTimer = 0.0f;
    m_bEffectArmed = 1;
    // Without the type's effect set no trunk starts; the hiding runs all the same.
    m_Effect.End();
    CAvpDiamante* set = EnemyMgr_GetDiamante(ZN09A_EFFECT_TYPE);
    if (!set)
        return;
    m_Effect.Start(set, 0, static_cast<IVehicleMatrixShot*>(this));
    if (m_Effect.m_trunk)
        m_Effect.m_trunk->StartBranch(m_EffectBranch, 1);
}

void CZN09AAI::MotionWithMove_Exec()
{
    const float length = GetNowFrameLength();
    // A motion without length would divide by zero, and a zero m_MoveDistance leaves the movement
    // to the motion alone.
    if (length > 0.0f && m_MoveDistance != 0.0f) {
        // Spreads m_MoveDistance over the motion: with 30 frames, speed 1 and a distance of 15,
        // each full frame adds 0.5. The frame rate factor keeps the total the same when frames
        // take longer.
        const float step = m_Main.m_fSpeed / length * m_MoveDistance * FrameRateMgr_GetDiffByVcntf();
        float s = 0.0f, c = 1.0f;
        KfSinCos(&s, &c, m_Rot.y);
        KfVectorNNGL at;
        GetBasePosQuick(at);
        // The move follows the facing: at a rotation of 0 the sine is 0 and the cosine 1, so it
        // goes along +z.
        at.x += s * step;
        at.z += c * step;
        SetBasePosQuick(at);
    }
    if (m_bNearEnd)
        m_SubState.End();
}

// Returns 1 when the chain has ended and SetNextMode has been called. The state may have changed
// by then, so a caller does its own work, such as turning, before this call.
int CZN09AAI::RunSubStates()
{
    m_SubState.Run();
    if (!m_SubState.Ended())
        return 0;
    SetNextMode();
    return 1;
}

// ---- 260-265 The moves ----

void CZN09AAI::ZN09A_RUN_Init()
{
    ChangeMoveMotion(MOVE_FORWARD);
    // The zero must be written: the field keeps the last side run's distance, which
    // MotionWithMove_Exec would otherwise add to this run.
    m_MoveDistance = 0.0f;
    m_SubState.Start(MotionWithMove);
}

void CZN09AAI::ZN09A_RUN_RIGHT_Init()
{
    ChangeMoveMotion(MOVE_RIGHT);
    // The motion is the same as the right step's; this distance along the facing is what makes it
    // a run.
    m_MoveDistance = m_pInfo->runDistance;
    m_SubState.Start(MotionWithMove);
}

void CZN09AAI::ZN09A_RUN_LEFT_Init()
{
    ChangeMoveMotion(MOVE_LEFT);
    m_MoveDistance = m_pInfo->runDistance;
    m_SubState.Start(MotionWithMove);
}

void CZN09AAI::ZN09A_RUN_SIDE_Exit() { m_Main.m_fSpeed = 0.0f; }

void CZN09AAI::ZN09A_STEP_BACK_Init()
{
    ChangeMoveMotion(MOVE_BACK);
    m_MoveDistance = 0.0f;
    m_SubState.Start(MotionWithMove);
}

void CZN09AAI::ZN09A_STEP_BACK_Exec()
{
    // In view it turns to the player; out of view it turns by the camera, as
    // ZN09A_STEP_INSCREEN_Exec does.
    if (IsInScreen(1.0f))
        TurnToPlayer(m_pInfo->turnSpeed, 0);
    else
        TurnToInvertCamera(m_pInfo->turnSpeed, 0);
    RunSubStates();
}

void CZN09AAI::ZN09A_STEP_RIGHT_Init()
{
    ChangeMoveMotion(MOVE_RIGHT);
    m_MoveDistance = 0.0f;
    m_SubState.Start(MotionWithMove);
}

void CZN09AAI::ZN09A_STEP_LEFT_Init()
{
    ChangeMoveMotion(MOVE_LEFT);
    m_MoveDistance = 0.0f;
    m_SubState.Start(MotionWithMove);
}

void CZN09AAI::ZN09A_MOVE_Exec()
{
    TurnToPlayer(m_pInfo->turnSpeed, 0);
    RunSubStates();
}

// ---- 266 STEP_INSCREEN ----

// Toward a point 50 ahead of the camera: straight ahead or back when it lies within 5
// to the side, else to the side it lies on.
void CZN09AAI::ZN09A_STEP_INSCREEN_Init()
{
    CZn09ANeighbours* n = Zn09ANeighbours();
    // The results of the two queries are not tested. Where one writes nothing these values stand:
    // a camera at the origin looking along -z.
    KfVectorNNGL camera = KfPoint(0.0f, 0.0f, 0.0f), target = KfPoint(0.0f, 0.0f, -1.0f);
    n->CameraPosition(&camera);
    n->CameraTarget(&target);
    KfVectorNNGL dir = KfDirection(target.x - camera.x, target.y - camera.y, target.z - camera.z);
    const float length = KfGetVectorScalar(&dir);
    // If camera and target coincide, dir stays zero and the aim point is the camera itself.
    if (length > 0.0f)
        dir = KfDirection(dir.x / length, dir.y / length, dir.z / length);
    KfVectorNNGL aim = KfPoint(camera.x + dir.x * m_pInfo->firstEngagement, camera.y + dir.y * m_pInfo->firstEngagement,
                               camera.z + dir.z * m_pInfo->firstEngagement);
    KfMatrixNNGL world, inverse;
    CalcMatrix(world);
    // The inverse brings the aim point into the zako's own space, where +z lies ahead and +x to
    // its left. A local point (12, 0, 30) gives the left move and (3, 0, -8) the back one.
    nnInvertMatrix(&inverse, &world);
    KfVectorNNGL local;
    KfCalcPoint(&local, &inverse, &aim);
    if (std::fabs(local.x) <= kInScreenSide)
        ChangeMoveMotion(local.z >= 0.0f ? MOVE_FORWARD : MOVE_BACK);
    else
        ChangeMoveMotion(local.x >= 0.0f ? MOVE_LEFT : MOVE_RIGHT);
}

// No sub-state runs here, so an m_MoveDistance left by an earlier run adds nothing to this step.
void CZN09AAI::ZN09A_STEP_INSCREEN_Exec()
{
    TurnToInvertCamera(m_pInfo->fastTurnSpeed, 0);
    if (m_bNearEnd)
        SetNextMode();
}

// ---- 267-269 Waits and the walk ----

void CZN09AAI::ZN09A_WAIT_Init()
{
    ChangeMoveMotion(MOVE_STAND);
    // The delay is used for one wait only and then cleared; later waits draw their own time. It is
    // compared with m_StateTimer, so it is in frames like the drawn one.
    if (m_AppearDelay > 0.0f) {
        m_Wait = m_AppearDelay;
        m_AppearDelay = 0.0f;
    } else {
        m_Wait = DrawTime(m_pInfo->waitFirst, m_pInfo->waitSecond);
    }
}

void CZN09AAI::ZN09A_WAIT_Exec()
{
    TurnToPlayer(m_pInfo->turnSpeed, 0);
    // The wait can be broken off on any frame by an attack or a dodge. Both have already changed
    // the state when they succeed, so nothing more may run here.
    if (SetNextMode_Attack() || SetNextMode_AimToStep())
        return;
    if (m_bNearEnd || m_StateTimer > m_Wait)
        SetNextMode();
}

void CZN09AAI::ZN09A_WAIT_BUSY_Init() { ChangeMoveMotion(MOVE_STAND); }

// RunState can make this state current without its Init, so this must not rely on anything the
// Init sets.
void CZN09AAI::ZN09A_WAIT_BUSY_Exec()
{
    if (!EnemyMgr_IsNowSpecialMode())
        SetNextMode();
}

void CZN09AAI::ZN09A_WALK_Init()
{
    ChangeMoveMotion(MOVE_WALK);
    m_Wait = DrawTime(m_pInfo->walkFirst, m_pInfo->walkSecond);
}

void CZN09AAI::ZN09A_WALK_Exec()
{
    if (SetNextMode_Attack() || SetNextMode_AimToStep())
        return;
    // Whichever comes first ends the walk: the end of its motion or the drawn time.
    if (m_bEnded || m_StateTimer > m_Wait)
        SetNextMode();
}

// ---- 270 ATTACK, 273 ENEMY_CAR_ATTACK ----

void CZN09AAI::ZN09A_ATTACK_Init()
{
    // m_Pattern must already hold the strike: this Init only starts it and does not choose one.
    m_bAttack = 1;
    m_RepelPriority = ZN_RANK_STRIKE;
    m_CamWeight = m_Mount.m_bRide ? kCarWeight : kStrikeWeight;
    m_SubState.Start(AttackStart);
}

void CZN09AAI::ZN09A_ATTACK_Exec()
{
    TurnToPlayer(m_pInfo->turnSpeed, 0);
    RunSubStates();
}

void CZN09AAI::ZN09A_ATTACK_Exit()
{
    // On the car the weight stays at kCarWeight between strikes; there ZN09A_CAR_WAIT_Exit lowers
    // it.
    if (!m_Mount.m_bRide)
        m_CamWeight = 1.0f;
    m_bAttack = 0;
    // AttackEnd_Init starts the cool-down at the hit. Setting it here restarts it at the end and
    // also covers a strike cut short before the hit.
    m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
    m_RepelPriority = ZN_RANK_NORMAL;
}

void CZN09AAI::ZN09A_ENEMY_CAR_ATTACK_Init()
{
    UsePattern(ZN09A_ENEMY_CAR_PATTERN);
    m_CamWeight = kCarWeight;
    m_RepelPriority = ZN_RANK_STRIKE;
    m_bAttack = 1;
    m_SubState.Start(AttackStart);
    // Makes the decision after the strike return to the enemy car's pose.
    m_bEnemyCar = 1;
}

void CZN09AAI::ZN09A_ENEMY_CAR_ATTACK_Exec()
{
    TurnToPlayer(m_pInfo->turnSpeed, 0);
    RunSubStates();
}

// Unlike ZN09A_ATTACK_Exit this leaves m_CamWeight high, since the zako goes back to its pose on
// the enemy car.
void CZN09AAI::ZN09A_ENEMY_CAR_ATTACK_Exit()
{
    m_bAttack = 0;
    m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
    m_RepelPriority = ZN_RANK_NORMAL;
}

void CZN09AAI::AttackStart_Init() { ChangeMotion2(m_Pattern.m_Motion); }

void CZN09AAI::AttackStart_Exec()
{
    // Compared with at-or-past, because the frame number can jump over the exact hit frame when
    // the frame rate drops.
    if (GetFrameNo() >= m_Pattern.m_HitFrame)
        m_SubState.Request(AttackEnd);
}

// The car strikes aim by their motion; any other at the nearer player in reach.
void CZN09AAI::AttackEnd_Init()
{
    const int target = m_nMotionNo == ZN09A_MOT_CAR_STRIKE_P0 ? 0 : m_nMotionNo == ZN09A_MOT_CAR_STRIKE_P1 ? 1 : -2;
    EnemyMgr_SetPlayerDamage(target, m_Pattern.m_AttackKind, this);
    // The attack flag drops at the hit, while the rest of the motion still plays out in
    // AttackEnd_Exec.
    m_bAttack = 0;
    m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
}

void CZN09AAI::AttackEnd_Exec()
{
    TurnToPlayer(m_pInfo->turnSpeed, 0);
    if (m_bEnded)
        m_SubState.End();
}

// ---- 271 TSUKAMI ----

const CZN09AAI::STsukamiInfo& CZN09AAI::GetTsukamiInfo() const
{
    // Built once and shared. The hold's loop count sets how long the player is held, since
    // TsukamiLoop waits for the motion's end; the bite motion runs on through both TsukamiAttack
    // and TsukamiEnd.
    static const STsukamiInfo info = {
        {ZN09A_BANK, ZN09A_MOT_JUMP, 1, 0.0f, 1.0f, 1, 1},
        {ZN09A_BANK, ZN09A_MOT_HOLD, 0, 0.0f, 1.0f, 1, ZN09A_HOLD_LOOPS},
        {ZN09A_BANK, ZN09A_MOT_BITE, 0, 0.0f, 1.0f, 1, 1},
        ZN09A_BITE_FRAME,
        ZN09A_BITE_KIND,
        ZN09A_GRAB_DISTANCE,
        ZN09A_JUMP_FRACTION,
    };
    return info;
}

void CZN09AAI::ZN09A_TSUKAMI_Init()
{
    m_RepelPriority = ZN_RANK_FIXED;
    m_SubState.Start(TsukamiStart);
    // Off for the whole grab and set again in ZN09A_TSUKAMI_Exit. RunState exempts the grab from
    // its cut-off, which would skip that Exit.
    m_bBgColi = 0;
}

void CZN09AAI::ZN09A_TSUKAMI_Exec()
{
    TurnToPlayer(m_pInfo->turnSpeed, 0);
    m_SubState.Run();
    // A finished grab goes to the wait instead of SetNextMode, so the next decision comes from
    // there.
    if (m_SubState.Ended())
        SetState(ZN09A_WAIT, STATELV_NORMAL);
}

// An interrupted grab leaves its sub-state: the jump flag cleared, the player let go
// or the height restored.
void CZN09AAI::ZN09A_TSUKAMI_Exit()
{
    m_bBgColi = 1;
    m_SubState.Leave();
    // TsukamiAttack_Exit releases after a bite; this call covers a grab that ends in the jump or
    // the hold.
    ReleaseCatch();
}

void CZN09AAI::TsukamiStart_Init()
{
    ChangeMotion2(GetTsukamiInfo().jump);
    // Start of the jump's path; its height is also the one TsukamiEnd brings the zako back to.
    GetBasePos(m_StartVec);
}

// The jump lands in front of the camera and follows it while the motion plays.
void CZN09AAI::TsukamiStart_Exec()
{
    const STsukamiInfo& info = GetTsukamiInfo();
    if (m_bEnded) {
        // The permission is asked for only when the jump is over. If it is refused the chain ends
        // and ZN09A_TSUKAMI_Exec goes to the wait in the same frame.
        if (!EnemyMgr_GetCatchPermission(this)) {
            m_SubState.End();
            return;
        }
        // There is no return after the request, so the zako is still placed before the camera on
        // this frame.
        m_SubState.Request(TsukamiLoop);
    }
    CZn09ANeighbours* n = Zn09ANeighbours();
    KfVectorNNGL camera, target;
    if (!n->CameraPosition(&camera))
        return;
    // A substitute one unit along -z keeps the direction usable when no target is known.
    if (!n->CameraTarget(&target))
        target = KfPoint(camera.x, camera.y, camera.z - 1.0f);
    KfVectorNNGL dir = KfDirection(target.x - camera.x, target.y - camera.y, target.z - camera.z);
    const float length = KfGetVectorScalar(&dir);
    // Normalises and scales in one factor: with a jumpReach of 10 and a length of 20 it is 0.5, so
    // the goal lies 10 along the view. Zero length puts the goal directly at the camera's x and z.
    const float reach = length > 0.0f ? m_pInfo->jumpReach / length : 0.0f;
    // The goal is worked out anew on each frame, so a moving camera bends the flight. Its height
    // ignores the view's tilt and depends only on the camera's height plus jumpHeight.
    m_GoalVec = KfPoint(camera.x + dir.x * reach, camera.y + m_pInfo->jumpHeight, camera.z + dir.z * reach);
    const float f = GetFramePer();
    // With a jumpFraction of 0.5, a quarter of the motion puts the zako halfway and from half on
    // it sits at the goal. Testing for the goal first also keeps a zero fraction from dividing.
    KfVectorNNGL at = f >= info.jumpFraction ? m_GoalVec : Lerp(m_StartVec, m_GoalVec, f / info.jumpFraction);
    SetBasePos(at);
}

void CZN09AAI::TsukamiLoop_Init() { ChangeMotion2(GetTsukamiInfo().hold); }

void CZN09AAI::TsukamiLoop_Exec()
{
    if (m_bEnded)
        m_SubState.Request(TsukamiAttack);
}

void CZN09AAI::TsukamiLoop_Exit() { m_bJumping = 0; }

void CZN09AAI::TsukamiAttack_Init() { ChangeMotion2(GetTsukamiInfo().bite); }

void CZN09AAI::TsukamiAttack_Exec()
{
    if (GetFrameNo() > GetTsukamiInfo().biteFrame)
        m_SubState.Request(TsukamiEnd);
}

void CZN09AAI::TsukamiAttack_Exit() { ReleaseCatch(); }

// No motion is started here, so the bite goes on and its progress drives the descent in
// TsukamiEnd_Exec.
void CZN09AAI::TsukamiEnd_Init()
{
    if (pEnemyMgr)
        pEnemyMgr->SetPlayerDamage(-2, GetTsukamiInfo().attackKind, this);
}

// Sinks back toward the height it jumped from while the bite finishes.
void CZN09AAI::TsukamiEnd_Exec()
{
    KfVectorNNGL at;
    GetBasePosQuick(at);
    // The progress is that of the whole bite, so the descent does not begin at zero: from height
    // 12 to 2, a bite already at 0.4 puts the zako at 8 on the first frame.
    at.y = m_GoalVec.y + (m_StartVec.y - m_GoalVec.y) * GetFramePer();
    SetBasePosQuick(at);
    if (m_bNearEnd)
        m_SubState.End();
}

void CZN09AAI::TsukamiEnd_Exit()
{
    KfVectorNNGL at;
    GetBasePosQuick(at);
    // The near-end flag can stop the descent a little above the start, and an interruption much
    // higher, so the exact height is written here.
    at.y = m_StartVec.y;
    SetBasePosQuick(at);
}

// ---- 272 ENEMY_CAR_APPEAR ----

void CZN09AAI::ZN09A_ENEMY_CAR_APPEAR_Init()
{
    ChangeMotion2(Shared(ZN09A_MOT_CAR_POSE, 1, 0));
    m_bEnemyCar = 1;
}

void CZN09AAI::ZN09A_Nothing() {}

// ---- 274-276 The players' car ----

void CZN09AAI::CarRideOn() { MountRideRequest(ZN09A_PLAYER_CAR, 0, 0); }

// Called from CarRideEnd_Init, so the car's reaction and the sound come with the landing and not
// with the earlier request to ride.
void CZN09AAI::CarRideOnReal()
{
    ArticleMgr_MessageArticleFromID(ZN09A_PLAYER_CAR, ZN09A_CAR_MSG_SHAKE, 0);
    ArticleMgr_MessageArticleFromID(ZN09A_PLAYER_CAR, ZN09A_CAR_MSG_WINDSCREEN, 0);
    ZakoHumanNeighbours()->SePlay(ZN09A_CAR_LAND_SE);
}

void CZN09AAI::ZN09A_CAR_RIDE_Init()
{
    // The mount is requested before the climb because CarRideLoop_Init takes the start of its
    // slide from m_Mount.m_RelPos.
    CarRideOn();
    m_SubState.Start(CarRideStart);
}

void CZN09AAI::ZN09A_CAR_RIDE_Exec() { RunSubStates(); }

void CZN09AAI::CarRideStart_Init() { ChangeMotion2(Shared(ZN09A_MOT_CAR_CLIMB, 1, 1)); }

void CZN09AAI::CarRideStart_Exec()
{
    if (m_bEnded)
        m_SubState.Request(CarRideLoop);
}

void CZN09AAI::CarRideLoop_Init()
{
    ChangeMotion2(Shared(ZN09A_MOT_CAR_SLIDE, 0, 1));
    // Here the two vectors are positions relative to the car, so the slide keeps its path while
    // the car moves.
    m_StartVec = m_Mount.m_RelPos;
    m_GoalVec = KfPoint(m_pInfo->seat[0], m_pInfo->seat[1], m_pInfo->seat[2]);
}

void CZN09AAI::CarRideLoop_Exec()
{
    // Halfway through the motion a slide from height 0 to a seat at 8.68 is at 4.34.
    m_Mount.m_RelPos = Lerp(m_StartVec, m_GoalVec, GetFramePer());
    if (m_bEnded)
        m_SubState.Request(CarRideEnd);
}

void CZN09AAI::CarRideEnd_Init()
{
    ChangeMotion2(Shared(ZN09A_MOT_CAR_LAND, 0, 1));
    m_CamWeight = kCarWeight;
    CarRideOnReal();
}

void CZN09AAI::CarRideEnd_Exec()
{
    // RunSubStates then calls SetNextMode, where a mounted rider goes straight to its first
    // strike.
    if (m_bNearEnd)
        m_SubState.End();
}

void CZN09AAI::ZN09A_CAR_WAIT_Init()
{
    ChangeMotion2(Shared(ZN09A_MOT_CAR_POSE, 1, 0));
    m_Wait = DrawTime(m_pInfo->carWaitFirst, m_pInfo->carWaitSecond);
    // The seat is written outright, so the rider sits right even if the slide did not reach its
    // end.
    m_Mount.m_RelPos = KfPoint(m_pInfo->seat[0], m_pInfo->seat[1], m_pInfo->seat[2]);
    m_CamWeight = kCarWeight;
}

void CZN09AAI::ZN09A_CAR_WAIT_Exec()
{
    // Only the drawn time ends this wait; the motion's end is not looked at.
    if (m_StateTimer > m_Wait)
        SetNextMode();
}

// A strike from the car raises the weight again in ZN09A_ATTACK_Init, so the drop lasts only for
// the change of state.
void CZN09AAI::ZN09A_CAR_WAIT_Exit() { m_CamWeight = 1.0f; }

void CZN09AAI::ZN09A_CAR_ALIGHT_Init() { ChangeMotion2(Shared(ZN09A_MOT_CAR_ALIGHT, 1, 0)); }

// A strike cut short keeps its sub-state running while the zako gets off.
void CZN09AAI::ZN09A_CAR_ALIGHT_Exec()
{
    m_SubState.Run();
    // Getting off ends the zako's part: it vanishes and does not go on fighting on foot.
    if (m_bEnded)
        Vanish();
}

void CZN09AAI::ZN09A_CAR_ALIGHT_Exit()
{
    // Off the car before the sub-state is left, the same order as in the destructor.
    MountAlight();
    m_SubState.Leave();
}

// ---- The side step's effect ----

void CZN09AAI::EffectInit()
{
    m_EffectBranch = 0;
    m_EffectMotion = 0;
    m_EffectTimer = 0.0f;
    m_bEffectArmed = 0;
}

// The model is hidden from the effect's second frame to its thirteenth, and shows at
// once when another motion cuts the step short.
void CZN09AAI::EffectMain()
{
    m_Effect.MainOut();
    if (!m_bEffectArmed) {
        // m_bHidden is rewritten on every unpaused frame, so hiding the model through it from
        // elsewhere lasts only until this runs.
        m_bHidden = 0;
    } else if (m_nMotionNo != m_EffectMotion) {
        m_bHidden = 0;
        m_bEffectArmed = 0;
    } else {
        // Counts in frames of the normal rate, not in calls, so the hiding lasts equally long when
        // the frame rate drops.
        m_EffectTimer += FrameRateMgr_GetDiffByVcntf();
        m_bHidden = m_EffectTimer >= ZN09A_HIDE_FROM && m_EffectTimer <= ZN09A_HIDE_TO ? 1 : 0;
    }
}

void CZN09AAI::EffectDraw() { m_Effect.Draw(); }

void CZN09AAI::EffectPost() { m_Effect.Post(); }
