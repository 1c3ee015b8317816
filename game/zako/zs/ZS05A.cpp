/*
 * Runs a crawling enemy that keeps its distance, warps about and throws up to two hand-held discs,
 * with a warp kick for those created with the kick flag. The state table maps each state id to its
 * handlers. An entrance state fills the warp points and hands and then goes to the wait, which
 * moves the body, fades it through warps, refills the hands and chooses attacks, and the attacks
 * lead back to the wait. Main_Extend runs beside the states and places shadow, head and held discs
 * from their results. The warp phase and its timer are shared by several states, so a state that
 * starts a fade must set both.
 */
#include "game/zako/zs/ZS05A.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/enemy/ZakoMissiles.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako/zs/ZS05ATables.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZS05AAI;

// Ids 505 to 520 give sixteen rows, one for each. The walk and step rows do nothing: walking and
// backing happen inside the wait, which tracks them in m_Locomotion.
constexpr SEnemyStateRow<CZS05AAI> kZs05AStates[] = {
    {ZS05A_WAIT, {&C::ZS05A_WAIT_Init, &C::ZS05A_WAIT_Exec, &C::ZS05A_WAIT_Exit}},
    {ZS05A_WALK, {&C::Nothing, &C::Nothing, &C::Nothing}},
    {ZS05A_STEP_APPROACH, {&C::Nothing, &C::Nothing, &C::Nothing}},
    {ZS05A_STEP_BACK, {&C::Nothing, &C::Nothing, &C::Nothing}},
    {ZS05A_ATTACK, {&C::ZS05A_ATTACK_Init, &C::ZS05A_ATTACK_Exec, &C::Nothing}},
    {ZS05A_ATTACK_THROW_L, {&C::ZS05A_THROW_Init, &C::ZS05A_THROW_Exec, &C::ZS05A_THROW_Exit}},
    {ZS05A_ATTACK_THROW_R, {&C::ZS05A_THROW_Init, &C::ZS05A_THROW_Exec, &C::ZS05A_THROW_Exit}},
    {ZS05A_ATTACK_THROW_LR, {&C::ZS05A_THROW_Init, &C::ZS05A_THROW_Exec, &C::ZS05A_THROW_Exit}},
    {ZS05A_ATTACK_WARP_APPEAR, {&C::ZS05A_WARP_APPEAR_Init, &C::ZS05A_WARP_APPEAR_Exec, &C::Nothing}},
    {ZS05A_ATTACK_WARP_KICK, {&C::ZS05A_WARP_KICK_Init, &C::ZS05A_WARP_KICK_Exec, &C::ZS05A_WARP_KICK_Exit}},
    {ZS05A_ATTACK_WARP_BACK, {&C::ZS05A_WARP_BACK_Init, &C::ZS05A_WARP_BACK_Exec, &C::Nothing}},
    {ZS05A_DEAD, {&C::ZS05A_DEAD_Init, &C::ZS05A_DEAD_Exec, &C::ZS05A_DEAD_Exit}},
    {ZS05A_END, {&C::ZS05A_END_Init, &C::ZS05A_END_Exec, &C::Nothing}},
    {ZS05A_DAMAGE, {&C::Nothing, &C::ZS05A_DAMAGE_Exec, &C::Nothing}},
    {ZS05A_WARP, {&C::ZS05A_WARP_Init, &C::ZS05A_WARP_Exec, &C::ZS05A_WARP_Exit}},
    {ZS05A_APPEAR_JUMP, {&C::ZS05A_APPEAR_JUMP_Init, &C::ZS05A_APPEAR_JUMP_Exec, &C::Nothing}},
};
// The build stops here if the rows do not span the first to the last id, so a new state needs its
// own row and, if it comes last, a new upper bound here.
static_assert(EnemyStateRows_Span(kZs05AStates, ZS05A_WAIT, ZS05A_APPEAR_JUMP));
const auto kZs05ATable = EnemyStateHandlers_Of(kZs05AStates);
const SEnemyStateSet kZs05ASet = {ZS05A_WAIT, int32_t(kZs05ATable.size()), kZs05ATable.data()};

// The wait walks forward beyond 55 (80 with the far flag), backs off under 32 and stands in
// between. Attacks are considered under 100, so at 70 with the near setting it walks and may also
// attack.
constexpr float kKeepNear = 55.0f;
constexpr float kKeepFar = 80.0f;
constexpr float kBackNear = 32.0f;
constexpr float kDecideReach = 100.0f;
constexpr float kProbeAhead = 2.5f;
constexpr float kProbeBehind = 2.0f;
constexpr float kClearAhead = 1.5f;
constexpr float kClearBehind = 1.0f;
constexpr float kPressAhead = 0.1f;
constexpr float kPressBehind = 0.05f;
constexpr float kBlend = 24.0f;
constexpr float kStartSpread = 0.99f;
constexpr float kExShadowLift = 0.3f;
constexpr float kCentreLift = 11.6f;
constexpr float kHeadLift = 7.0f;
constexpr float kAimAhead = 2.5f;
constexpr float kWarpPointStep = 12.0f;
constexpr float kFirstWarp = 45.0f;
constexpr float kWarpAtLeast = 30.0f;
constexpr float kWarpPause = 60.0f;
// Fades run a timer from 1 to below 0. At a step of 1, fading out takes 13 steps (1 - 13 * 0.08 =
// -0.04) and fading in takes 17 (1 - 17 * 0.06 = -0.02).
constexpr float kFadeOutRate = 0.08f;
constexpr float kFadeInRate = 0.06f;
constexpr int kForcedEvery = 3;
constexpr float kLaserTime = 30.0f;
constexpr float kKickAhead = 25.0f;
constexpr float kKickWeight = 6.0f;
constexpr float kCoolDown = 120.0f;
constexpr float kAppearFade = 60.0f;
constexpr float kLaserFadeRate = 0.025f;
constexpr float kThrowAim = 0.4f;
constexpr int kNearerPlayer = -2;
constexpr int kThrowKind = 17;
// Death.
constexpr float kDeadLift = 3.0f;
constexpr float kDeadPush = 0.3f;
constexpr float kDeadDrop = 5.0f;
constexpr int kSeWall = 76539;
// Which release each throw makes, as sub-step bits.
constexpr int kReleasedA = 1, kReleasedB = 2;

// Hand A's and hand B's hold on a disc: its place and turn in the hand's frame.
constexpr float kHandOffset[2][3] = {{1.1776f, -0.2332f, -0.1941f}, {1.1776f, -0.2332f, 0.1941f}};
constexpr int kHandTurn[2][3] = {{0x4000, 0, 0x0A7A}, {-0x4000, 0, 0x0A7A}};

// Rates and timers are multiplied by this step, so they keep their pace when the frame rate
// changes.
float Step() { return FrameRateMgr_GetDiffByVcntf(); }
float RandomStart() { return ZellRandomF() * kStartSpread; }
float Len(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A zero vector comes back as zero instead of dividing by zero, so callers that subtract two equal
// points get no direction rather than a broken one.
KfVectorNNGL Unit(KfVectorNNGL v)
{
    const float l = Len(v);
    if (l > 0.0f)
        v.Mul(1.0f / l);
    v.w = 0.0f;
    return v;
}

// A motion number only makes sense with its bank. The default is this enemy's own, while the
// deaths pass ZSALL_BANK along with numbers from the ZSALL tables.
void PlayOnce(CZS05AAI& z, int motion, unsigned link, float start, int bank = ZS05A_BANK)
{
    z.ChangeMotion(motion, link, start, 1.0f, bank, 0);
    z.m_Main.m_nLoopCount = 1;
}

// Every call starts the motion again at a random point, so the wait calls it only when its choice
// of movement changes. The blend is 12 frames, or one step if that is longer.
void Locomotion(CZS05AAI& z, int motion)
{
    z.SetHokanFrame(std::max(kBlend * 0.5f, Step()));
    z.ChangeMotion(motion, 1, RandomStart(), 1.0f, ZS05A_BANK, 0);
}

} // namespace

CZS05AAI::CZS05AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoCrawler(parent, param, slot)
{
    m_KickPos = KfPoint(0.0f, 0.0f, 0.0f);
    m_KickReturn = KfPoint(0.0f, 0.0f, 0.0f);
    for (KfVectorNNGL& w : m_WarpPoint)
        w = KfPoint(0.0f, 0.0f, 0.0f);
    m_DeathVariant = 0;
    m_SubStep = 0;
    m_bWallHit = 0;
    // While this is above 0 the wait neither walks nor attacks, though its warps still run.
    // Main_Extend counts it down.
    m_HoldOff = m_AppearDelay;
    m_bKicking = (param->m_CreateFlag & ZS05A_CF_KICK) ? 1 : 0;
    m_KeepDistance = (param->m_CreateFlag & ZS05A_CF_FAR) ? kKeepFar : kKeepNear;
    m_Locomotion = 0;
    m_ThrowCount = 0;
    m_WarpPhase = ZS05A_PHASE_SHOWN;
    m_WarpTimer = kFirstWarp;
    m_WarpCount = 0;
    m_LaserFade = 0.0f;
    m_AppearEffect = 0;
    m_bForced = 0;
    m_SideVec = KfDirection(0.0f, 0.0f, 0.0f);
    m_Territory = KfPoint(0.0f, 0.0f, 0.0f);
    m_StickDir = CRAWLER_STICK_NONE;
    m_bOnSurface = 0;
    m_Capsule.radius = ZS05A_BODY_RADIUS;
    m_bRepel = 0;
    Switch_Init();
}

// Only discs still in a hold are killed here. A thrown one was released from its hold in Throw and
// flies on without its thrower.
CZS05AAI::~CZS05AAI()
{
    // The state's exit first: the entering warp's exit hands out discs, which must go
    // with the rest.
    Switch_Exit();
    for (CMissileHold& laser : m_Laser)
        laser.Kill();
    KillAppearEffect();
}

const SEnemyStateHandler* CZS05AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZs05ASet, state))
        return h;
    return CZakoCrawler::GetStateHandler(state);
}

int CZS05AAI::Change_WaitMode() { return SetState(ZS05A_WAIT, STATELV_NORMAL); }
int CZS05AAI::Change_AttackMode() { return SetState(ZS05A_ATTACK, STATELV_NORMAL); }
// Shots never make it flinch.
int CZS05AAI::Change_DamageMode() { return 0; }
// The three kinds of death share one state. How the body is flung depends on the surface it clings
// to, read in ZS05A_DEAD_Init, not on which of these was called.
int CZS05AAI::Change_DeadMode() { return SetState(ZS05A_DEAD, STATELV_DEAD); }
int CZS05AAI::Change_Dead_bombMode() { return SetState(ZS05A_DEAD, STATELV_DEAD); }
int CZS05AAI::Change_Dead_wallMode() { return SetState(ZS05A_DEAD, STATELV_DEAD); }
int CZS05AAI::Change_EndMode() { return SetState(ZS05A_END, STATELV_DEAD); }

// The lift follows the up vector, not world y, so the centre stays in the body on a wall or a
// ceiling too.
void CZS05AAI::GetCenterPos(KfVectorNNGL& out)
{
    GetBasePos(out);
    out += m_UpVec * kCentreLift;
    out.w = 1.0f;
}

void CZS05AAI::ColliHitMsg(HitMsgParam* msg)
{
    // Half gone, it is not there to be hit.
    if (m_WarpPhase != ZS05A_PHASE_SHOWN)
        return;
    CZakoCrawler::ColliHitMsg(msg);
}

// Clearing the count takes the discs back to their weakest: ThrowSpeed falls to 1.4 and
// NewLaserHitPoints to 1. Other kinds change nothing, and the answer is 1 either way.
int CZS05AAI::OnEnemyMessage(int kind, int, int)
{
    if (kind == 0)
        m_ThrowCount = 0;
    return 1;
}

// ---- The discs ----

CMissileLaser* CZS05AAI::HeldLaser(int hand) const
{
    // A disc that lives but has left the held state counts as an empty hand. The cast holds
    // because only CMissileLaser objects are ever put into m_Laser, so keep it that way or change
    // this.
    CMissile* m = m_Laser[hand].Live();
    return m && m->m_State == MISSILE_HELD ? static_cast<CMissileLaser*>(m) : nullptr;
}

// Integer division keeps this at 1 up to a count of 35 (17 - 16 = 1). A count of 36 gives 2, and
// 40 gives 4.
int CZS05AAI::NewLaserHitPoints() const { return std::max(m_ThrowCount / 2 - 16, 1); }

// Up to a count of 6 the speed is 1.4, then each throw adds 0.25: a count of 10 gives 2.4 and 48
// gives 11.9. From 49 on it is held at 12.
float CZS05AAI::ThrowSpeed(int counter) { return std::clamp(1.4f + float(counter - 6) * 0.25f, 1.4f, 12.0f); }

void CZS05AAI::MakeLasers(int hitPoints)
{
    // A disc still in the hand makes way for the new one.
    for (CMissileHold& laser : m_Laser) {
        if (laser.Live())
            laser.Kill();
        laser.Hold(new (std::nothrow) CMissileLaser(GetParent(), hitPoints));
    }
}

void CZS05AAI::Throw(int hand)
{
    // An empty hand throws nothing, so callers need not check first. The target is player 0 or 1,
    // drawn anew for each disc, which means that the two discs of a double throw may go to
    // different players.
    CMissileLaser* laser = HeldLaser(hand);
    if (!laser)
        return;
    KfVectorNNGL q;
    laser->GetPosRot(&q, nullptr);
    const int player = int(ZellRandomStep(&_zell_random_seed_int) & 1u);
    KfVectorNNGL t;
    CrawlerNeighbours()->PlayerPositionScaled(player, kThrowAim, &t);
    KfVectorNNGL v = Unit(t - q) * ThrowSpeed(m_ThrowCount);
    v.w = 0.0f;
    // Hand A's disc spins one way, hand B's the other.
    laser->SetFree(&v, hand == 0 ? 1u : 0u);
    // The hold lets go last, after the disc has its velocity. The empty hold is what lets the wait
    // make a new disc for this hand.
    m_Laser[hand].Release();
}

// Here 0 is fully shown and -1 fully gone. Body and discs take the same value so that they vanish
// together, while the added colour rises from 0 to 1 as the body fades.
void CZS05AAI::SetWarpAlpha(float x)
{
    for (int hand = 0; hand < 2; ++hand)
        if (CMissile* m = m_Laser[hand].Live())
            static_cast<CMissileLaser*>(m)->SetFadeAlpha(x);
    m_DrawFade = x;
    m_ColorAdd[0] = m_ColorAdd[1] = m_ColorAdd[2] = -x;
}

void CZS05AAI::KillAppearEffect()
{
    if (m_AppearEffect == 0)
        return;
    // Found only while it lives: an effect whose trunk ended has removed itself.
    if (MlTask* effect = Search(m_AppearEffect, nullptr))
        effect->Kill();
    m_AppearEffect = 0;
}

// ---- Every frame ----

void CZS05AAI::Main_Extend()
{
    CheckBGCollision();
    if (m_HoldOff > 0.0f)
        m_HoldOff -= Step();
    // The extra shadow is for walls and ceilings only. On the floor, or off any surface, it is
    // cleared every frame, even after a state has switched it on.
    if (m_bOnSurface && m_StickDir != CRAWLER_STICK_FLOOR) {
        // The wait's warps show and hide the shadow themselves.
        if (m_State != ZS05A_WAIT)
            m_bExShadow = 1;
        KfVectorNNGL root;
        GetBasePos(root);
        m_ExShadowPos = root + m_UpVec * kExShadowLift;
        m_ExShadowPos.w = 1.0f;
        m_ExShadowRot[0] = m_Rot;
        m_ExShadowRot[1] = m_DrawHeadRot;
    } else {
        m_bExShadow = 0;
    }
    if (HyObject3D* model = m_pTarget) {
        HyCallbackSetModelFunction(&CZS05AAI::NodeCalc);
        model->AddCallback(ZS05A_HEAD_NODE, unsigned(reinterpret_cast<uintptr_t>(this)));
    }
    // The draw matrix must be current before the discs are placed, because each hand's node matrix
    // is multiplied by it. Moved below the loop, the discs would trail the hands by a frame.
    CalcDrawMatrix();
    for (int hand = 0; hand < 2; ++hand) {
        CMissileLaser* laser = HeldLaser(hand);
        if (!laser)
            continue;
        KfMatrixNNGL node, m;
        KfUnitMatrix(&node);
        CMotionUnion::GetNodeMatrix(node, ZS05A_HAND_NODE[hand]);
        KfMulMatrix4x3(&m, &node, &m_DrawMatrix);
        const KfVectorNNGL offset = KfPoint(kHandOffset[hand][0], kHandOffset[hand][1], kHandOffset[hand][2]);
        // The offset and then the turn are applied in the hand's own frame, so a held disc follows
        // every movement of the hand. Hand B's values mirror hand A's, with the sign of the z
        // offset and of the x turn reversed.
        KfTranslateMatrix(&m, &m, &offset);
        KfRotateMatrixXYZ(&m, &m, kHandTurn[hand][0], kHandTurn[hand][1], kHandTurn[hand][2]);
        laser->m_Matrix = m;
        laser->m_MatrixMode = MISSILE_MATRIX_OWN;
    }
    if (m_State == ZS05A_DEAD || m_State == ZS05A_END) {
        // The fade starts at 0 and carries on from death into the end state without a reset. At
        // 0.025 a frame it reaches -1 after about 40 frames, and the discs still in the hands are
        // then killed.
        m_LaserFade -= kLaserFadeRate * Step();
        for (int hand = 0; hand < 2; ++hand)
            if (CMissile* m = m_Laser[hand].Live())
                static_cast<CMissileLaser*>(m)->SetFadeAlpha(m_LaserFade);
        if (m_LaserFade < -1.0f)
            for (CMissileHold& laser : m_Laser)
                laser.Kill();
    }
}

// ---- The head ----

void CZS05AAI::HeadAngles(const KfVectorNNGL& aim, int* yaw, int* pitch)
{
    // The aim is taken from a point 7 above the root and turned by RotateVector before the angles
    // are read. A result straight along +z gives 0 for both yaw and pitch.
    KfVectorNNGL h;
    GetBasePos(h);
    h.y += kHeadLift;
    KfVectorNNGL v = aim - h;
    v.w = 0.0f;
    RotateVector(&v, 1);
    *yaw = KfArcTan2(v.x, v.z);
    *pitch = KfArcTan2(v.y, v.z);
}

void CZS05AAI::NodeCalc(unsigned, KfMatrixNNGL* m, unsigned data)
{
    // The callback is static, so the object arrives through the data value that Main_Extend
    // registered. The head looks at a point 2.5 from position 2 towards the camera target. If the
    // two coincide, Unit gives zero and the head looks at the position itself.
    auto* z = reinterpret_cast<CZS05AAI*>(uintptr_t(data));
    CCrawlerNeighbours* n = CrawlerNeighbours();
    KfVectorNNGL p, t;
    n->PlayerPosition(2, &p);
    t = p;
    n->CamTarget(&t);
    const KfVectorNNGL aim = p + Unit(t - p) * kAimAhead;
    int yaw = 0, pitch = 0;
    z->HeadAngles(aim, &yaw, &pitch);
    KfRotateMatrixY(m, m, yaw);
    KfRotateMatrixZ(m, m, pitch);
}

// ---- Motions ----

void CZS05AAI::SetWaitingMotion() { Locomotion(*this, ZS05A_MOT_WAIT); }
void CZS05AAI::SetBackWalkingMotion() { Locomotion(*this, ZS05A_MOT_BACK); }
void CZS05AAI::SetWalkingMotion() { Locomotion(*this, ZS05A_MOT_WALK); }

// ---- The warp ----

int CZS05AAI::Warp(KfVectorNNGL& p)
{
    // Tries random places near the warp points until one passes all tests or the tries run out.
    // The caller's p is both input and output: its old value is what the least move is measured
    // from, and the caller must write the result to the body itself.
    const KfVectorNNGL old = p;
    KfVectorNNGL root;
    GetBasePos(root);
    KfMatrixNNGL stick;
    KfUnitMatrix(&stick);
    KfRotateMatrixXYZ(&stick, &stick, m_StickRot.x, m_StickRot.y, m_StickRot.z);
    const KfVectorNNGL forbidden = KfPoint(ZS05A_FORBIDDEN[0], ZS05A_FORBIDDEN[1], ZS05A_FORBIDDEN[2]);
    const KfVectorNNGL lift = m_UpVec * m_Capsule.radius;
    int touches = 0;
    for (int attempt = 0; attempt < ZS05A_WARP_TRIES; ++attempt) {
        p = m_WarpPoint[ZellRandomI(3)];
        CalcStickBasedPos(p);
        // x is drawn before z.
        const float dx = KfRandom(10.0f);
        // The two draws are separate statements because C++ does not fix the order in which
        // arguments of one call are evaluated.
        const float dz = KfRandom(10.0f);
        KfVectorNNGL dir = KfDirection(dx, 0.0f, dz);
        const float f = ZellRandomF();
        // The length runs from +10 to -10: f = 0 gives 10, 0.5 gives 0 and 0.75 gives -5. The
        // direction has no y part and is turned by the stick matrix below, so the scatter lies
        // along the surface rather than always level.
        p += Unit(dir) * ((100.0f - f * 200.0f) * 0.1f);
        KfVectorNNGL local = p;
        local.w = 0.0f;
        KfCalcVector(&p, &stick, &local);
        p.w = 1.0f;
        if (Len(p - forbidden) < ZS05A_FORBIDDEN_REACH || Len(p - old) < ZS05A_WARP_MIN_MOVE)
            continue;
        IzCollisionSphere sphere;
        sphere.center = p + lift;
        sphere.center.w = 1.0f;
        sphere.radius = m_ColSphere.radius;
        // Start and candidate are both raised by the capsule's radius along the up vector, which
        // keeps the surface under the body from counting as an obstacle.
        KfVectorNNGL from = root + lift;
        from.w = 1.0f;
        touches = CBgColliMgr::CheckCollision(&sphere, &from, 1, nullptr, COLORDER_02, 0) ? 1 : 0;
        if (!touches)
            break;
    }
    return touches;
}

bool CZS05AAI::FadeStep()
{
    // The phase must be OUT or IN with the timer set to 1 beforehand. OUT takes the alpha from 0
    // towards -1, and IN takes it back. The step that brings the timer below 0 returns true and
    // leaves the alpha at its last value, a little short of the end.
    const float step = Step();
    if (m_WarpPhase == ZS05A_PHASE_OUT) {
        m_WarpTimer -= kFadeOutRate * step;
        if (m_WarpTimer >= 0.0f)
            SetWarpAlpha(m_WarpTimer - 1.0f);
    } else {
        m_WarpTimer -= kFadeInRate * step;
        if (m_WarpTimer >= 0.0f)
            SetWarpAlpha(-m_WarpTimer);
    }
    return m_WarpTimer < 0.0f;
}

// ---- 505 WAIT ----

void CZS05AAI::ZS05A_WAIT_Init()
{
    UpdateUpVector();
    UpdateFrontVector();
    m_bOnSurface = CheckStickCollision(8.0f);
    FaceCamera(0);
    CheckStickDirection();
    m_bRepel = 1;
    SetWaitingMotion();
    // Coming back from an attack, little or nothing may be left on the timer, and this guarantees
    // 30 before the next warp. On the first wait the initial 45 is kept.
    m_WarpTimer = std::max(m_WarpTimer, kWarpAtLeast);
    m_Locomotion = 1;
    m_bExShadow = 1;
    m_bBgCollision = 1;
}

void CZS05AAI::ZS05A_WAIT_Exec()
{
    const float step = Step();
    m_bOnSurface = CheckStickCollision(8.0f);
    FaceCamera(0);
    UpdateFrontVector();
    CheckStickDirection();
    KfVectorNNGL r;
    GetBasePos(r);
    MotionDrift(r);

    // A hand emptied by a throw stays empty for the first 30 of each wait. Strength is fixed when
    // the disc is made, so the throw count at that moment decides it.
    if (m_StateTimer >= kLaserTime)
        for (CMissileHold& laser : m_Laser)
            if (!laser.Get())
                laser.Hold(new (std::nothrow) CMissileLaser(GetParent(), NewLaserHitPoints()));

    // A full round is 60 shown, about 13 fading out and 17 fading in, roughly 90 frames. The place
    // changes only between the two fades, when the body is out of sight.
    switch (m_WarpPhase) {
    case ZS05A_PHASE_SHOWN:
        m_WarpTimer -= step;
        if (m_WarpTimer < 0.0f) {
            ++m_WarpCount;
            m_bExShadow = 0;
            m_WarpTimer = 1.0f;
            m_WarpPhase = ZS05A_PHASE_OUT;
        }
        // Clears the remainder that the last fading step leaves, about -0.04 at a step of 1.
        SetWarpAlpha(0.0f);
        break;
    case ZS05A_PHASE_OUT:
        if (FadeStep()) {
            m_WarpPhase = ZS05A_PHASE_IN;
            m_WarpTimer = 1.0f;
            Warp(r);
        }
        break;
    default:
        if (FadeStep()) {
            m_WarpTimer = kWarpPause;
            m_bExShadow = 1;
            m_WarpPhase = ZS05A_PHASE_SHOWN;
            // The flag is 1 after warps 3, 6, 9 and so on, and stays until the next warp has
            // ended. It goes to the enemy manager with the request to attack.
            m_bForced = m_WarpCount % kForcedEvery == 0 ? 1 : 0;
        }
        break;
    }

    const float d = GetDistance();
    const bool mayMove = !(m_HoldOff > 0.0f) && pEnemyMgr;
    // Until the life timer reaches the turn delay, the territory test is skipped and both ways
    // count as clear.
    const bool before = m_LifeTimer < m_TurnDelay;
    KfVectorNNGL root;
    GetBasePos(root);
    auto clear = [&](bool ahead) {
        if (before)
            return true;
        const KfVectorNNGL probe = ahead ? root + m_FrontVec * (m_Capsule.radius * kProbeAhead)
                                         : root - m_FrontVec * (m_Capsule.radius * kProbeBehind);
        return TerritoryClear(probe, ahead ? kClearAhead : kClearBehind);
    };
    if (mayMove && (!IsActive() || d > m_KeepDistance) && clear(true)) {
        if (m_Locomotion != 2)
            SetWalkingMotion();
        m_Locomotion = 2;
        // The push goes against the up vector, 0.1 a frame walking and 0.05 backing, and only when
        // the stick check has found a surface to press against.
        if (m_bOnSurface)
            r -= m_UpVec * (kPressAhead * step);
    } else if (mayMove && GetDistance() < kBackNear && clear(false)) {
        if (m_Locomotion != 3)
            SetBackWalkingMotion();
        m_Locomotion = 3;
        if (m_bOnSurface)
            r -= m_UpVec * (kPressBehind * step);
    } else if (m_Locomotion != 1) {
        SetWaitingMotion();
        m_Locomotion = 1;
    }

    const bool heldA = HeldLaser(0) != nullptr, heldB = HeldLaser(1) != nullptr;
    // Permission is asked for last, once range, discs and phase all allow an attack. Requiring the
    // shown phase also keeps an attack from starting in the middle of a fade.
    if (d < kDecideReach && !(m_HoldOff > 0.0f) && (heldA || heldB) && m_WarpPhase == ZS05A_PHASE_SHOWN && pEnemyMgr &&
        pEnemyMgr->GetAttackPermission(this, unsigned(m_bForced), 0)) {
        // A kicker kicks 30 times in 100. Otherwise, with both discs held, 35 in 100 throw both
        // and the rest throw hand A's. For a kicker with two discs that makes 30, 24.5 and 45.5
        // percent. With one disc left, its own hand throws.
        if (m_bKicking && KfRandomI(100) >= 70)
            SetState(ZS05A_ATTACK_WARP_APPEAR, STATELV_NORMAL);
        else if (heldA && heldB && ZellRandomF() * 100.0f >= 65.0f)
            SetState(ZS05A_ATTACK_THROW_LR, STATELV_NORMAL);
        else
            SetState(heldA ? ZS05A_ATTACK_THROW_L : ZS05A_ATTACK_THROW_R, STATELV_NORMAL);
    }

    SurfaceFrameCopy();
    r.w = 1.0f;
    // By now r holds the motion's drift, any warp and the press on the surface. It is written
    // once, after the attack choice, so the step's movement is kept even when a new state was
    // requested.
    SetBasePos(r);
    SetTerritory(r);
}

void CZS05AAI::ZS05A_WAIT_Exit()
{
    m_bRepel = 0;
    m_bExShadow = 0;
    m_bBgCollision = 0;
}

// ---- 509-512 the throws ----

void CZS05AAI::ZS05A_ATTACK_Init()
{
    PlayOnce(*this, ZS05A_MOT_ATTACK, 1, 0.0f);
    m_SubStep = 0;
}

void CZS05AAI::ZS05A_ATTACK_Exec()
{
    RequestDrift();
    if (!m_SubStep && GetFrameNo() > ZS05A_RELEASE_ATTACK) {
        // The sub-step marks the disc as thrown, since the frame test stays true for the rest of
        // the motion. This state does not raise the throw count, unlike the three throws below.
        m_SubStep = kReleasedA;
        Throw(HeldLaser(0) ? 0 : 1);
    }
    if (m_bEnded)
        SetMode(ENEMYMODE_Wait);
}

void CZS05AAI::ZS05A_THROW_Init()
{
    // An Init runs before the ids change: the state being entered is the request.
    const int motion = m_ReqState == ZS05A_ATTACK_THROW_L   ? ZS05A_MOT_THROW_L
                       : m_ReqState == ZS05A_ATTACK_THROW_R ? ZS05A_MOT_THROW_R
                                                            : ZS05A_MOT_THROW_LR;
    PlayOnce(*this, motion, 1, 0.0f);
    m_SubStep = 0;
    m_bReaction = 0;
    // Raised before the release, so this throw already flies at the new speed. A double throw
    // counts once, and both its discs get the same speed.
    ++m_ThrowCount;
}

void CZS05AAI::ZS05A_THROW_Exec()
{
    RequestDrift();
    const float f = GetFrameNo();
    // Each hand has its own bit, so it releases once however long the motion runs on. Testing for
    // at or past the frame catches a step that jumps over it.
    auto release = [&](int hand, float frame) {
        const int bit = hand == 0 ? kReleasedA : kReleasedB;
        if (!(m_SubStep & bit) && f >= frame) {
            m_SubStep |= bit;
            Throw(hand);
        }
    };
    // The running throw decides, not a request pending (a killing shot's): that request
    // is committed only after this step, and a throw it cuts short draws nothing more.
    if (m_State == ZS05A_ATTACK_THROW_L) {
        release(0, ZS05A_RELEASE_FRAME);
    } else if (m_State == ZS05A_ATTACK_THROW_R) {
        release(1, ZS05A_RELEASE_FRAME);
    } else {
        release(1, ZS05A_RELEASE_LR_B);
        release(0, ZS05A_RELEASE_LR_A);
    }
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
}

void CZS05AAI::ZS05A_THROW_Exit() { m_bReaction = 1; }

// ---- 513-515 the warp kick ----

void CZS05AAI::ZS05A_WARP_APPEAR_Init()
{
    m_WarpPhase = ZS05A_PHASE_OUT;
    m_WarpTimer = 1.0f;
    const int player = KfRandomI(2);
    CCrawlerNeighbours* n = CrawlerNeighbours();
    KfVectorNNGL at, look;
    n->PlayerPosition(player, &at);
    look = at;
    n->CamTarget(&look);
    KfVectorNNGL root;
    GetBasePos(root);
    // The kick place is 25 from the chosen player towards the look target, but its height is then
    // replaced by the enemy's own. With a direction of (0, 0.6, 0.8) it therefore ends up 20 away
    // on the level.
    m_KickPos = at + Unit(look - at) * kKickAhead;
    m_KickPos.y = root.y;
    m_KickPos.w = 1.0f;
    m_KickReturn = root;
    // Stays set through the appearance and the kick. ZS05A_WARP_KICK_Exit clears it, or
    // ZS05A_DEAD_Init if death comes first.
    m_bAttack = 1;
}

void CZS05AAI::ZS05A_WARP_APPEAR_Exec()
{
    KfVectorNNGL p;
    GetBasePos(p);
    MotionDrift(p);
    if (m_WarpPhase == ZS05A_PHASE_OUT) {
        if (FadeStep()) {
            m_WarpTimer = 1.0f;
            m_WarpPhase = ZS05A_PHASE_IN;
            ChangeMotion(ZS05A_MOT_WAIT, 0, RandomStart(), 1.0f, ZS05A_BANK, 0);
            p = m_KickPos;
        }
    } else if (FadeStep()) {
        // Back to shown before the kick begins, so ColliHitMsg lets hits through again while it
        // kicks.
        m_WarpPhase = ZS05A_PHASE_SHOWN;
        m_bExShadow = 1;
        m_WarpTimer = 0.0f;
        SetState(ZS05A_ATTACK_WARP_KICK, STATELV_NORMAL);
    }
    p.w = 1.0f;
    SetBasePos(p);
}

void CZS05AAI::ZS05A_WARP_KICK_Init()
{
    m_CamWeight = kKickWeight;
    PlayOnce(*this, ZS05A_MOT_ATTACK, 1, 0.0f);
    m_SubStep = 0;
}

void CZS05AAI::ZS05A_WARP_KICK_Exec()
{
    FaceCamera(0);
    m_DrawHeadRot = m_HeadRot;
    // The sub-step limits the kick to one damage call. It is timed by the state's timer, not by
    // the motion's frame.
    if (!m_SubStep && m_StateTimer >= ZS05A_KICK_TIME) {
        m_SubStep = 1;
        EnemyMgr_SetPlayerDamage(kNearerPlayer, ZS05A_KICK_KIND, this);
    }
    if (m_bNearEnd)
        SetState(ZS05A_ATTACK_WARP_BACK, STATELV_NORMAL);
}

void CZS05AAI::ZS05A_WARP_KICK_Exit()
{
    // Undone in the exit rather than at the end of the motion, so that a kick cut short by another
    // state also gives back the camera weight and starts the cool-down.
    m_CamWeight = 1.0f;
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
}

void CZS05AAI::ZS05A_WARP_BACK_Init()
{
    m_WarpPhase = ZS05A_PHASE_OUT;
    m_WarpTimer = 1.0f;
    SetWaitingMotion();
}

void CZS05AAI::ZS05A_WARP_BACK_Exec()
{
    if (m_WarpPhase == ZS05A_PHASE_OUT) {
        if (FadeStep()) {
            m_WarpTimer = 1.0f;
            m_WarpPhase = ZS05A_PHASE_IN;
            KfVectorNNGL p;
            GetBasePos(p);
            // The return goes to a fresh place near the warp points, and its least move is
            // measured from the kick place, where the body still stands.
            Warp(p);
            p.w = 1.0f;
            SetBasePos(p);
        }
    } else if (FadeStep()) {
        m_bExShadow = 1;
        m_WarpTimer = 0.0f;
        m_WarpPhase = ZS05A_PHASE_SHOWN;
        SetMode(ENEMYMODE_Wait);
    }
}

// ---- 519 and 520, the entrances ----

void CZS05AAI::ZS05A_WARP_Init()
{
    UpdateUpVector();
    UpdateFrontVector();
    KfVectorNNGL root;
    GetBasePos(root);
    // The points lie 0, 12, 24 and 36 ahead of the entrance. Later warps draw from them, so both
    // entrances must fill them; the constructor leaves them at the origin.
    for (int i = 0; i < 4; ++i) {
        m_WarpPoint[i] = root + m_FrontVec * (kWarpPointStep * float(i));
        m_WarpPoint[i].w = 1.0f;
    }
    SetWalkingMotion();
    m_RepelPriority = 8;
    m_Main.m_fSpeed = 0.0f;
    m_bNoDeadByShot = 1;
    m_bNoDead = 0;
    m_SubStep = 0;
    m_WarpPhase = ZS05A_PHASE_IN;
    SetWarpAlpha(-1.0f);
}

void CZS05AAI::ZS05A_WARP_Exec()
{
    if (m_StateTimer < m_AppearDelay) {
        SetWarpAlpha(-1.0f);
    } else {
        if (!m_SubStep) {
            m_SubStep = 1;
            // The effect is started with the draw matrix, so that is brought up to date first. The
            // sub-step makes this happen once, when the delay is over.
            CalcDrawMatrix();
            if (MlTask* effect =
                    CrawlerNeighbours()->CoordinateEffect(this, ZS05A_EFFECT_SET, ZS05A_APPEAR_ENTRY, &m_DrawMatrix, 0))
                m_AppearEffect = effect->GetNumber();
            m_Main.m_fSpeed = 1.0f;
        }
        // Runs from -2 to 0 over 60 frames: -2 when the delay ends, -1 after 30 and 0 after 60.
        // The body thus begins to show only in the second half.
        SetWarpAlpha((m_StateTimer - kAppearFade - m_AppearDelay) / kAppearFade * 2.0f);
        if (m_StateTimer >= m_AppearDelay + kAppearFade) {
            KillAppearEffect();
            SetMode(ENEMYMODE_Wait);
        }
    }
    RequestDrift();
}

void CZS05AAI::ZS05A_WARP_Exit()
{
    // The discs are made before the alpha is set to 0, so they receive it too. The first wait then
    // starts with full hands instead of waiting 30 for them.
    MakeLasers(1);
    SetWarpAlpha(0.0f);
    m_RepelPriority = 1;
    m_bNoDead = 0;
    m_bNoDeadByShot = 0;
    m_WarpPhase = ZS05A_PHASE_SHOWN;
}

void CZS05AAI::ZS05A_APPEAR_JUMP_Init()
{
    UpdateUpVector();
    UpdateFrontVector();
    KfVectorNNGL root;
    GetBasePos(root);
    for (int i = 0; i < 4; ++i) {
        m_WarpPoint[i] = root + m_FrontVec * (kWarpPointStep * float(i));
        m_WarpPoint[i].w = 1.0f;
    }
    PlayOnce(*this, ZS05A_MOT_APPEAR_JUMP, 0, 0.0f);
    MakeLasers(1);
}

void CZS05AAI::ZS05A_APPEAR_JUMP_Exec()
{
    RequestDrift();
    if (m_bEnded)
        SetMode(ENEMYMODE_Wait);
}

// ---- 516 death, 517 end, 518 damage ----

void CZS05AAI::ZS05A_DAMAGE_Exec() { SetMode(ENEMYMODE_Wait); }

void CZS05AAI::ZS05A_DEAD_Init()
{
    m_RepelPriority = 0;
    m_DeathVariant = KfRandomI(2);
    m_SubStep = 0;
    m_bWallHit = 0;
    EnemyMgr_CancelDirectCatch(this);
    m_AttackCoolDown = kCoolDown;
    m_bAttack = 0;
    m_bQuatBlend = 0;
    m_bOnSurface = 0;
    UpdateUpVector();
    KfVectorNNGL root;
    GetBasePos(root);
    // The up vector is used for the lift here and the push below, and only then zeroed, so that
    // order must stay. From the floor the body starts 3 + 5 = 8 above its root, and from a ceiling
    // 8 below. Off a wall facing (1, 0, 0) the push becomes (0.3, 0.4, 0).
    KfVectorNNGL r = root + m_UpVec * kDeadLift;
    PlayOnce(*this, ZSALL_MOT_DEAD[m_DeathVariant], 0, 0.0f, ZSALL_BANK);
    m_MoveDir = m_UpVec * kDeadPush;
    m_MoveDir.w = 0.0f;
    m_UpVec = KfDirection(0.0f, 0.0f, 0.0f);
    if (m_StickDir == CRAWLER_STICK_CEILING) {
        m_MoveDir.y = -0.4f;
        r.y -= kDeadDrop;
    } else if (m_StickDir == CRAWLER_STICK_FLOOR) {
        r.y += kDeadDrop;
        m_MoveDir.y = 0.75f;
    } else {
        m_MoveDir.y = 0.4f;
    }
    r.w = 1.0f;
    SetBasePos(r);
    KfVectorNNGL camera;
    CrawlerNeighbours()->PlayerPosition(2, &camera);
    TurnToVector(camera, 1, nullptr, 1, 0);
    m_StickRot.Set(0, 0, 0);
    m_Rot.Set(0, 0, 0);
    m_DrawHeadRot = m_HeadRot;
    // The front vector is worked out again after the rotations are zeroed, because the tumble in
    // ZS05A_DEAD_Exec reads it.
    UpdateFrontVector();
    m_bSphereAtRoot = 0;
    CrawlerNeighbours()->Shake(KfDirection(0.0f, 1.0f, 0.0f), 5.0f, 0, 2);
    SetDeadEffect();
    m_bWallContact = 0;
}

void CZS05AAI::ZS05A_DEAD_Exec()
{
    // Death ends by this timer or by the tumble settling, whichever comes first. The step is still
    // finished after the request, so the last position is written.
    if (m_StateTimer > CRAWLER_TUMBLE_TIME)
        SetMode(ENEMYMODE_End);
    const SCrawlerTumbleStyle style{0.036f, 0.6f, COLORDER_02, 1};
    KfVectorNNGL p, centre;
    GetBasePos(p);
    GetPos(centre);
    const SCrawlerTumbleBody body{m_MoveDir, m_FrontVec, m_StickRay, m_FallRay, m_SubStep, m_bWallHit};
    const int events =
        CrawlerTumble_Step(style, body, p, m_PrevPos, centre, m_Capsule.radius, m_bWallContact, m_WallNorm);
    CCrawlerNeighbours* n = CrawlerNeighbours();
    if (events & CRAWLER_TUMBLE_WALL)
        n->SePlay(kSeWall);
    if (events & CRAWLER_TUMBLE_FIRST_BOUNCE) {
        CrawlerDeadLanding();
        // The landing uses the variant drawn in ZS05A_DEAD_Init, so that it matches the fall that
        // was playing.
        PlayOnce(*this, ZSALL_MOT_DEAD_LAND[m_DeathVariant], 0, 0.0f, ZSALL_BANK);
    }
    if (events & CRAWLER_TUMBLE_SETTLED)
        SetMode(ENEMYMODE_End);
    SetBasePos(p);
}

void CZS05AAI::ZS05A_DEAD_Exit() { m_bSphereAtRoot = 1; }

void CZS05AAI::ZS05A_END_Init()
{
    CrawlerEndInit();
    // The tumble and the end both keep their progress in m_SubStep, so it must start from 0 again
    // here.
    m_SubStep = 0;
}

void CZS05AAI::ZS05A_END_Exec() { CrawlerEndExec(m_SubStep, COLORDER_00); }
