/*
 * Runs one crawling enemy as a state machine: Change_ methods ask for a state, and its Init, Exec
 * and Exit handlers set up, step and undo it. The wait is the hub, where Decide picks a strike or
 * a grab. The grab passes through crouch, flight, hug, return and landing, sharing m_Home,
 * m_FlightTarget and the quaternion pair, so the crouch has to fill these in first. m_SubStep is
 * reused from state to state and is set to 0 by the Init of those that count with it. Movement
 * made by the strike is left in m_DriftSum for the wait to take back.
 */
#include "game/zako/zs/ZS02A.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/zako/zs/ZS02ATables.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZS02AAI;

// A null third handler means the state has nothing to undo on leaving; the end state is the one
// such row here.
constexpr SEnemyStateRow<CZS02AAI> kZs02AStates[] = {
    {ZS02A_WAIT, {&C::ZS02A_WAIT_Init, &C::ZS02A_WAIT_Exec, &C::ZS02A_WAIT_Exit}},
    {ZS02A_DEAD, {&C::ZS02A_DEAD_Init, &C::ZS02A_DEAD_Exec, &C::ZS02A_DEAD_Exit}},
    {ZS02A_END, {&C::ZS02A_END_Init, &C::ZS02A_END_Exec, nullptr}},
    {ZS02A_DAMAGE, {&C::ZS02A_DAMAGE_Init, &C::ZS02A_DAMAGE_Exec, &C::ZS02A_DAMAGE_Exit}},
    {ZS02A_CATCH_BEGIN, {&C::ZS02A_CATCH_BEGIN_Init, &C::ZS02A_CATCH_BEGIN_Exec, &C::ZS02A_CATCH_BEGIN_Exit}},
    {ZS02A_CATCH_FLYING, {&C::ZS02A_CATCH_FLYING_Init, &C::ZS02A_CATCH_FLYING_Exec, &C::ZS02A_CATCH_FLYING_Exit}},
    {ZS02A_CATCH_HUG, {&C::ZS02A_CATCH_HUG_Init, &C::ZS02A_CATCH_HUG_Exec, &C::ZS02A_CATCH_HUG_Exit}},
    {ZS02A_CATCH_GOBACK, {&C::ZS02A_CATCH_GOBACK_Init, &C::ZS02A_CATCH_GOBACK_Exec, &C::ZS02A_CATCH_GOBACK_Exit}},
    {ZS02A_CATCH_END, {&C::ZS02A_CATCH_END_Init, &C::ZS02A_CATCH_END_Exec, &C::ZS02A_CATCH_END_Exit}},
    {ZS02A_ATTACK, {&C::ZS02A_ATTACK_Init, &C::ZS02A_ATTACK_Exec, &C::ZS02A_ATTACK_Exit}},
};
// The set below records just a first state, a count and a pointer, so the rows have to run from
// ZS02A_WAIT to ZS02A_ATTACK without gaps. A new state needs its row in sequence and, if it comes
// last, a new bound here.
static_assert(EnemyStateRows_Span(kZs02AStates, ZS02A_WAIT, ZS02A_ATTACK));
const auto kZs02ATable = EnemyStateHandlers_Of(kZs02AStates);
// Holds a pointer into kZs02ATable, so the table has to be defined before it and live as long.
const SEnemyStateSet kZs02ASet = {ZS02A_WAIT, int32_t(kZs02ATable.size()), kZs02ATable.data()};

// The wait: forward beyond 40 (or before the start), back within 35, decides within
// 50; grabs within 41 (anywhere inside 50 unless short-arc), strikes within 42.5.
constexpr float kWalkFar = 40.0f;
constexpr float kBackNear = 35.0f;
constexpr float kDecideReach = 50.0f;
constexpr float kCatchReach = 41.0f;
constexpr float kStrikeReach = 42.5f;
// The probe distances are multiples of the capsule radius: with the radius of 3 set in the
// constructor, 7.5 ahead and 6 behind.
constexpr float kProbeAhead = 2.5f;
constexpr float kProbeBehind = 2.0f;
constexpr float kClearAhead = 1.5f;
constexpr float kClearBehind = 1.0f;
constexpr float kPress = 0.05f;
constexpr float kSettleFrames = 8.0f;
constexpr float kDriftCollect = 3.0f;
// Drift longer than kDriftCollect is booked as owed, then paid back at kDriftTakeBack of the
// remainder per step until no more than kDriftThreshold is left.
constexpr float kDriftThreshold = 0.1f;
constexpr float kDriftTakeBack = 0.2f;
constexpr float kBlend = 24.0f;
constexpr float kStartSpread = 0.99f;
constexpr float kExShadowLift = 0.05f;
constexpr int kCentreNode = 29;
constexpr float kArc = 8.0f;
constexpr float kShortArc = 6.0f;
constexpr float kAhead = 12.5f;
constexpr float kReturnLift = 7.0f;
constexpr float kFlyWeight = 3.0f;
constexpr float kHugWeight = 32.0f;
constexpr float kCoolDown = 120.0f;
constexpr float kHeadStep = 0.1f;
constexpr float kTrailFirst = 40.0f;
constexpr float kTrailMoving = 16.0f;
constexpr float kTrailStill = 60.0f;
constexpr float kEffectAhead = 2.5f;
constexpr int kBothPlayers = 2;
constexpr int kCatchKind = 4;
// Death.
constexpr float kDeadLift = 1.2f;
constexpr float kDeadHop = 0.9f;
constexpr float kDeadSlide = 0.6f;
constexpr float kDeadCreep = 0.12f;
constexpr int kSeWall = 76539;
constexpr float kPi = 3.14159265358979f;

// The length of this frame in the unit the timers count in; speeds and countdowns are multiplied
// by it so they hold at other frame rates.
float Step() { return FrameRateMgr_GetDiffByVcntf(); }
float RandomStart() { return ZellRandomF() * kStartSpread; }

float Len(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A zero vector comes back as zero instead of dividing by zero, so a caller adding the scaled
// result to a point simply keeps that point. Clearing w makes the result a direction, which leaves
// the point's w alone when added.
KfVectorNNGL Unit(KfVectorNNGL v)
{
    const float l = Len(v);
    if (l > 0.0f)
        v.Mul(1.0f / l);
    v.w = 0.0f;
    return v;
}

// Plays a motion a single time. States that wait for m_bEnded rely on this, and a caller that
// wants another loop count has to set it after this call, as the hug does.
void PlayOnce(CZS02AAI& z, int motion, unsigned link, float start)
{
    z.ChangeMotion(motion, link, start, 1.0f, ZS02A_BANK);
    z.m_Main.m_nLoopCount = 1;
}

// The blend length is set before the motion is changed and is at least one step long. The random
// start keeps several of these enemies from moving in unison.
void Locomotion(CZS02AAI& z, int motion, float speed)
{
    z.SetHokanFrame(std::max(kBlend, Step()));
    z.ChangeMotion(motion, 1, RandomStart(), speed, ZS02A_BANK);
}

// A rotation's orientation as a quaternion, pitched by `pitch` after it.
void RotationQuaternion(KfQuaternionNNGL* out, const KfRotationWIN& r, int pitch)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, r.x, r.y, r.z);
    if (pitch)
        KfRotateMatrixX(&m, &m, pitch);
    KfMatrixToQuaternion(out, &m);
}

} // namespace

// The flags come first because later values hang on them: the arc height is 6 with the short-arc
// flag and 8 without. Switch_Init runs last, once the fields have their values, and the destructor
// pairs it with Switch_Exit.
CZS02AAI::CZS02AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoCrawler(parent, param, slot)
{
    m_bSpecialSurface = (param->m_CreateFlag & ZS02A_CF_SPECIAL_SURFACE) ? 1 : 0;
    m_bLetsCatch = LetsCatch();
    m_bShortArcDeath = m_bShortArcCatch = (param->m_CreateFlag & ZS02A_CF_SHORT_ARC) ? 1 : 0;
    for (KfVectorNNGL* v : {&m_Home, &m_FlightTarget, &m_DriftSum, &m_DriftOffset})
        *v = KfPoint(0.0f, 0.0f, 0.0f);
    m_SettleTimer = 0.0f;
    // The appear delay becomes a hold-off that Main_Extend counts down; until it has run out,
    // MayWalk and Decide both refuse.
    m_HoldOff = m_AppearDelay;
    m_HeadWeight = 1.0f;
    m_TrailTimer = kTrailFirst;
    GetBasePos(m_TrailPos);
    m_Locomotion = ZS02A_LOCO_NONE;
    m_TargetPlayerNo = 0;
    m_SubStep = 0;
    m_bWallHit = 0;
    m_bSplash = 0;
    m_FlightArc = m_ReturnArc = m_bShortArcCatch ? kShortArc : kArc;
    m_Capsule.radius = ZS02A_BODY_RADIUS;
    m_bRepel = 0;
    Switch_Init();
}

CZS02AAI::~CZS02AAI() { Switch_Exit(); }

// The class's own table is asked first; a state it doesn't hold falls through to the base
// crawler's handlers.
const SEnemyStateHandler* CZS02AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZs02ASet, state))
        return h;
    return CZakoCrawler::GetStateHandler(state);
}

int CZS02AAI::Change_WaitMode() { return SetState(ZS02A_WAIT, STATELV_NORMAL); }
int CZS02AAI::Change_AttackMode() { return SetState(ZS02A_ATTACK, STATELV_NORMAL); }
int CZS02AAI::Change_DamageMode() { return SetState(ZS02A_DAMAGE, STATELV_2); }
int CZS02AAI::Change_CatchMode() { return SetState(ZS02A_CATCH_BEGIN, STATELV_NORMAL); }
// A failed catch enters the return directly. The return's path begins at m_FlightTarget, so that
// point must already have been set by the end of the crouch.
int CZS02AAI::Change_Catch_failureMode() { return SetState(ZS02A_CATCH_GOBACK, STATELV_NORMAL); }
// The three kinds of death share one state; how the body falls is decided in ZS02A_DEAD_Init from
// the surface it was on and the short-arc flag.
int CZS02AAI::Change_DeadMode() { return SetState(ZS02A_DEAD, STATELV_DEAD); }
int CZS02AAI::Change_Dead_bombMode() { return SetState(ZS02A_DEAD, STATELV_DEAD); }
int CZS02AAI::Change_Dead_wallMode() { return SetState(ZS02A_DEAD, STATELV_DEAD); }
int CZS02AAI::Change_EndMode() { return SetState(ZS02A_END, STATELV_DEAD); }

int CZS02AAI::GetTargetPlayer() const { return m_State == ZS02A_ATTACK ? m_TargetPlayerNo : 2; }

void CZS02AAI::GetCenterPos(KfVectorNNGL& out) { GetNodePos(out, kCentreNode); }

// ---- Every frame ----

void CZS02AAI::Main_Extend()
{
    if (m_HoldOff > 0.0f)
        m_HoldOff -= Step();
    // The head lets go of the viewer while the body is on the camera and coming back.
    const bool clinging = m_State == ZS02A_CATCH_HUG || m_State == ZS02A_CATCH_GOBACK || m_State == ZS02A_CATCH_FLYING;
    // The weight moves by 0.1 a call, so the head takes about ten calls to let go fully and as
    // many to turn back, without a jump at either change of state.
    m_HeadWeight = std::clamp(m_HeadWeight + (clinging ? -kHeadStep : kHeadStep), 0.0f, 1.0f);
    // Off the floor the body needs a shadow laid on its own surface: it is turned by the stick
    // rotation and lifted 0.05 along the up vector to lie clear of that surface.
    if (m_bOnSurface && m_StickDir != CRAWLER_STICK_FLOOR) {
        m_bExShadow = 1;
        KfVectorNNGL root;
        GetBasePos(root);
        m_ExShadowPos = root + m_UpVec * kExShadowLift;
        m_ExShadowPos.w = 1.0f;
        m_ExShadowRot[0] = m_StickRot;
        m_ExShadowRot[1].Set(0, 0, 0);
    } else {
        m_bExShadow = 0;
    }
    if (HyObject3D* model = m_pTarget) {
        // The callback is static, so the object travels along as the data word and
        // ZS02A_NodeCalcCallback casts it back.
        HyCallbackSetModelFunction(&CZS02AAI::ZS02A_NodeCalcCallback);
        model->AddCallback(ZS02A_HEAD_NODE, unsigned(reinterpret_cast<uintptr_t>(this)));
    }
}

void CZS02AAI::Draw()
{
    if (!m_bSpecialSurface) {
        CZakoCrawler::Draw();
        return;
    }
    // On water there is nothing for a shadow to fall on.
    DrawBody();
}

// ---- The head ----

void CZS02AAI::HeadAngles(const KfVectorNNGL& aim, int* yaw, int* pitch)
{
    // The head's place is approximated as the base position raised in world y, by 5.5 normally and
    // 0.5 on water. Both angles are then scaled by m_HeadWeight: at 0.5 the head turns half way,
    // at 0 it stays as the motion has it.
    KfVectorNNGL h;
    GetBasePos(h);
    h.y += m_bSpecialSurface ? 0.5f : 5.5f;
    KfVectorNNGL v = aim - h;
    v.w = 0.0f;
    RotateVector(&v, 1);
    *yaw = int(float(KfArcTan2(v.x, v.z)) * m_HeadWeight);
    *pitch = int(float(KfArcTan2(v.y, v.z)) * m_HeadWeight);
}

void CZS02AAI::ZS02A_NodeCalcCallback(unsigned, KfMatrixNNGL* m, unsigned data)
{
    auto* z = reinterpret_cast<CZS02AAI*>(uintptr_t(data));
    CCrawlerNeighbours* n = CrawlerNeighbours();
    KfVectorNNGL p, t;
    n->PlayerPositionScaled(z->GetTargetPlayer(), 0.2f, &p);
    t = p;
    n->CamTarget(&t);
    // The aim lies 2.5 units from the viewer's position toward the camera target. If the two
    // points coincide, Unit gives zero and the aim is the position itself.
    const KfVectorNNGL aim = p + Unit(t - p) * 2.5f;
    int yaw = 0, pitch = 0;
    z->HeadAngles(aim, &yaw, &pitch);
    KfRotateMatrixY(m, m, yaw);
    KfRotateMatrixZ(m, m, pitch);
}

// ---- Motions and effects ----

void CZS02AAI::SetWaitingMotion()
{
    int m = ZS02A_MOT_WAIT_SPECIAL;
    if (!m_bSpecialSurface)
        m = ZS02A_MOT_WAIT[ZellRandomI(2)];
    Locomotion(*this, m, 1.0f);
}

void CZS02AAI::SetWalkingMotion() { Locomotion(*this, m_bSpecialSurface ? ZS02A_MOT_WALK_SPECIAL : ZS02A_MOT_WALK, 1.0f); }

void CZS02AAI::SetBackWalkingMotion()
{
    // On water one walk motion serves both directions, so going back is the same motion at speed
    // -1.
    if (m_bSpecialSurface)
        Locomotion(*this, ZS02A_MOT_WALK_SPECIAL, -1.0f);
    else
        Locomotion(*this, ZS02A_MOT_BACK, 1.0f);
}

// Splash, ripple and leap are placed with the draw matrix and return early; the trail goes on to
// compare positions and choose its own entry, angle and next delay. Off the special surface
// nothing happens, so callers need not test for it.
void CZS02AAI::EffectStart(TEFFECTKIND kind, unsigned offset)
{
    if (!m_bSpecialSurface)
        return;
    CalcDrawMatrix();
    KfVectorNNGL o = KfDirection(0.0f, 0.0f, 0.0f);
    KfMatrixNNGL m = m_DrawMatrix;
    // The offset is 2.5 along the way the body faces, found by turning a forward vector through
    // the body rotation and then the head rotation. The order has to match that in
    // ZS02A_CATCH_BEGIN_Init.
    if (offset) {
        KfMatrixNNGL r;
        KfUnitMatrix(&r);
        KfRotateMatrixXYZ(&r, &r, m_Rot.x, m_Rot.y, m_Rot.z);
        KfRotateMatrixXYZ(&r, &r, m_DrawHeadRot.x, m_DrawHeadRot.y, m_DrawHeadRot.z);
        const KfVectorNNGL ahead = KfDirection(0.0f, 0.0f, kEffectAhead);
        KfCalcVector(&o, &r, &ahead);
        KfTranslateMatrix(&m, &m_DrawMatrix, &o);
    }
    CCrawlerNeighbours* n = CrawlerNeighbours();
    if (kind != EFFECT_TRAIL) {
        n->Effect(ZS02A_EFFECT_SET, kind == EFFECT_SPLASH ? 11 : 10, &m);
        return;
    }
    KfVectorNNGL p;
    GetBasePos(p);
    p += o;
    p.w = 1.0f;
    const KfVectorNNGL e = p - m_TrailPos;
    int entry, angle;
    // The distance is measured from the previous trail, not the previous frame. At a step of 1, a
    // shift of 0.5 or more counts as moving: the trail points along the travel and the next
    // follows in 16. Below that it takes the body's heading and the next waits 60.
    if (Len(e) >= 0.5f * Step()) {
        entry = 9;
        angle = KfArcTan2(e.x, e.z);
        m_TrailTimer = kTrailMoving;
    } else {
        entry = 8;
        angle = m_Rot.y;
        m_TrailTimer = kTrailStill;
    }
    KfMatrixNNGL t;
    KfUnitMatrix(&t);
    KfTranslateMatrix(&t, &t, &p);
    KfRotateMatrixY(&t, &t, angle);
    n->Effect(ZS02A_EFFECT_SET, entry, &t);
    m_TrailPos = p;
}

// ---- 460 WAIT ----

void CZS02AAI::ZS02A_WAIT_Init()
{
    UpdateUpVector();
    UpdateFrontVector();
    GetBasePos(m_Home);
    // On water this first stick test is left out; ZS02A_WAIT_Exec makes it on its next run.
    if (!m_bSpecialSurface)
        m_bOnSurface = CheckStickCollision(8.0f);
    FaceCamera(0);
    CheckStickDirection();
    m_bRepel = 1;
    SetWaitingMotion();
    // Must agree with the motion just started, or ZS02A_WAIT_Exec would take it for a change and
    // start the waiting motion again.
    m_Locomotion = ZS02A_LOCO_STAND;
    m_bExShadow = 1;
}

// Tests run from cheap to costly: hold-off, distance, then the neighbours' territories. The caller
// asks for forward first, so an enemy not yet active walks forward even when it is near.
bool CZS02AAI::MayWalk(bool forward, float distance)
{
    if (!(m_HoldOff <= 0.0f) || !pEnemyMgr)
        return false;
    // Between 35 and 40 neither direction passes, so an active enemy at 37 stands. This band keeps
    // it from switching between forward and back around a single distance.
    if (forward ? !(!IsActive() || distance > kWalkFar) : !(distance < kBackNear))
        return false;
    // Until the life timer reaches m_TurnDelay the walk ignores the neighbours' territories.
    if (m_LifeTimer < m_TurnDelay)
        return true;
    KfVectorNNGL root;
    GetBasePos(root);
    const KfVectorNNGL probe = forward ? root + m_FrontVec * (m_Capsule.radius * kProbeAhead)
                                       : root - m_FrontVec * (m_Capsule.radius * kProbeBehind);
    return TerritoryClear(probe, forward ? kClearAhead : kClearBehind);
}

void CZS02AAI::Decide(float distance)
{
    // With the full arc, a distance of 45 allows a grab but no strike. With the short arc 45
    // allows neither, 42 allows a strike, and below 41 both are open. A grab that is refused
    // permission can still become a strike within 42.5.
    if (!(distance < kDecideReach) || m_HoldOff > 0.0f || !pEnemyMgr)
        return;
    // The distance is tested before the direct catch is asked for: a grab asked for and
    // then given up would keep the manager's one direct catch, and every enemy's attack
    // would be refused until this one died.
    if (m_bLetsCatch && (distance < kCatchReach || !m_bShortArcCatch) &&
        pEnemyMgr->GetDirectCatchPermission(this, kCatchKind, 0)) {
        // The direct catch is already held at this point, so a refused change of mode has to hand
        // it back.
        if (!SetMode(ENEMYMODE_Catch))
            EnemyMgr_CancelDirectCatch(this);
        // Cleared even if the mode change was refused. LetsCatch is asked again once a strike has
        // been permitted, so a strike has to come between two attempts to grab.
        m_bLetsCatch = 0;
    } else if (distance < kStrikeReach && pEnemyMgr->GetAttackPermission(this, 0, 1)) {
        SetMode(ENEMYMODE_Attack);
        m_bLetsCatch = LetsCatch();
    }
}

// The new position is built up in the local p from the motion's drift, the press and the payback,
// and written once near the end. The distance is taken before that move, and both the walk and the
// attack choice work from it.
void CZS02AAI::ZS02A_WAIT_Exec()
{
    const float step = Step();
    m_bOnSurface = CheckStickCollision(8.0f);
    KfVectorNNGL camera;
    CrawlerNeighbours()->PlayerPosition(2, &camera);
    const int facing = TurnToVector(camera, 0, nullptr, 0, 1);
    UpdateFrontVector();
    CheckStickDirection();

    KfVectorNNGL p;
    GetBasePos(p);
    MotionDrift(p);

    const float distance = GetDistance();
    if (MayWalk(true, distance)) {
        if (m_Locomotion != ZS02A_LOCO_FORWARD)
            SetWalkingMotion();
        m_Locomotion = ZS02A_LOCO_FORWARD;
        // Walking presses the body 0.05 a step against its up vector, into the surface, so that it
        // doesn't work loose as it moves.
        if (m_bOnSurface)
            p -= m_UpVec * (kPress * step);
    } else if (MayWalk(false, GetDistance())) {
        if (m_Locomotion != ZS02A_LOCO_BACKWARD)
            SetBackWalkingMotion();
        m_Locomotion = ZS02A_LOCO_BACKWARD;
        if (m_bOnSurface)
            p -= m_UpVec * (kPress * step);
    } else {
        if (m_Locomotion != ZS02A_LOCO_STAND) {
            SetWaitingMotion();
            m_Locomotion = ZS02A_LOCO_STAND;
            // For 8 frames after a walk the pose is still blending into the stand, and drift from
            // that blend must not be booked as something to take back.
            m_SettleTimer = kSettleFrames;
        }
        if (!(m_SettleTimer > 0.0f)) {
            KfVectorNNGL d = KfDirection(0.0f, 0.0f, 0.0f);
            // Starting from a zero vector yields the drift alone; the same drift has already gone
            // into p above.
            MotionDrift(d);
            m_DriftSum += d;
            // Small sway stays in the sum and may cancel itself out. Past a length of 3 it is
            // moved to the offset, and the sum is cleared so it isn't counted twice.
            if (Len(m_DriftSum) > kDriftCollect) {
                m_DriftOffset += m_DriftSum;
                m_DriftSum = KfDirection(0.0f, 0.0f, 0.0f);
            }
        }
    }
    // Standing on water, drift is the water's: nothing to take back.
    if (!m_bSpecialSurface && Len(m_DriftOffset) > kDriftThreshold) {
        // A fifth of what remains goes back per step: an offset of 5 at a step of 1 moves the body
        // by 1 and leaves 4. Position and offset change by the same vector, so the offset stays
        // equal to what is still owed.
        const KfVectorNNGL e = m_DriftOffset * (kDriftTakeBack * step);
        p -= e;
        m_DriftOffset -= e;
    }
    m_SettleTimer = std::max(0.0f, m_SettleTimer - step);

    // An attack is considered only once the turn toward the camera reports that the body is facing
    // it.
    if (facing)
        Decide(distance);

    SurfaceFrameCopy();
    p.w = 1.0f;
    SetBasePos(p);
    m_ExShadowPos = p + m_UpVec * kExShadowLift;
    m_ExShadowPos.w = 1.0f;
    m_ExShadowRot[0] = m_StickRot;
    KfVectorNNGL territory = p + m_UpVec * kExShadowLift;
    territory.w = 1.0f;
    // Claims the new spot, so that the walking probes of other crawlers take it into account.
    SetTerritory(territory);

    m_TrailTimer -= step;
    if (m_TrailTimer < 0.0f)
        EffectStart(EFFECT_TRAIL, 1);
}

void CZS02AAI::ZS02A_WAIT_Exit()
{
    m_bRepel = 0;
    m_bExShadow = 0;
}

// ---- 464-468 the grab ----

void CZS02AAI::ZS02A_CATCH_BEGIN_Init()
{
    PlayOnce(*this, ZS02A_MOT_CROUCH, 1, 0.0f);
    // The take-off point is also the landing point, so it must stay unchanged until
    // ZS02A_CATCH_END_Init puts the body back on it.
    GetBasePos(m_Home);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, m_Rot.x, m_Rot.y, m_Rot.z);
    KfRotateMatrixXYZ(&m, &m, m_DrawHeadRot.x, m_DrawHeadRot.y, m_DrawHeadRot.z);
    // The starting orientation is kept for the whole grab: the flight blends away from it and the
    // return blends back to it.
    KfMatrixToQuaternion(&m_QuatStart, &m);
    RotationQuaternion(&m_QuatEnd, UprightFacing(), 0);
    m_bQuatBlend = 1;
    // Stays raised across the states of the grab. ZS02A_CATCH_GOBACK_Exit lowers it, or
    // ZS02A_DEAD_Init if the enemy dies first.
    m_bAttack = 1;
    m_bRepel = 1;
}

void CZS02AAI::ZS02A_CATCH_BEGIN_Exec()
{
    m_bOnSurface = CheckStickCollision(6.0f);
    if (m_bEnded)
        SetState(ZS02A_CATCH_FLYING, STATELV_NORMAL);
    RequestDrift();
}

void CZS02AAI::ZS02A_CATCH_BEGIN_Exit()
{
    KfVectorNNGL c, t;
    CCrawlerNeighbours* n = CrawlerNeighbours();
    n->PlayerPosition(2, &c);
    t = c;
    n->CamTarget(&t);
    // The target is fixed on leaving the crouch, so it uses the camera as it stands at take-off:
    // 12.5 units from it toward what it looks at. It does not follow the camera afterwards.
    m_FlightTarget = c + Unit(t - c) * kAhead;
    m_FlightTarget.w = 1.0f;
    m_bQuatBlend = 0;
    m_bRepel = 0;
    if (m_bSpecialSurface) {
        EffectStart(EFFECT_LEAP, 1);
        n->SePlay(ZS02A_SE_WATER);
    }
}

void CZS02AAI::ZS02A_CATCH_FLYING_Init()
{
    m_CamWeight = kFlyWeight;
    PlayOnce(*this, ZS02A_MOT_LEAP[0], 0, 0.0f);
    m_bQuatBlend = 1;
    m_SubStep = 0;
    m_bOnSurface = 0;
    // Background collision is off during the flight, since the path is set directly from the
    // timer; the Exit handler turns it on again and undoes the two death flags.
    m_bBgCollision = 0;
    m_bNoDeadByShot = 1;
    m_bNoDead = 0;
}

void CZS02AAI::ZS02A_CATCH_FLYING_Exec()
{
    // Runs from 0 at take-off to 1 at the target and drives position, arc and orientation
    // together, so these arrive at the same moment.
    const float s = m_StateTimer / ZS02A_LEAP_FRAMES;
    // Facing the camera, pitched to look back at it from the flight target.
    const KfRotationWIN r = UprightFacing();
    KfVectorNNGL c;
    CrawlerNeighbours()->PlayerPosition(2, &c);
    const KfVectorNNGL rel = c - m_FlightTarget;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, r.x, r.y, r.z);
    // Dot products with the matrix's second and third axes give the camera's offset in the body's
    // own up and forward terms. With the camera level and in front, wy is 0 and so is the pitch.
    const float wy = m.m[4] * rel.x + m.m[5] * rel.y + m.m[6] * rel.z;
    const float wz = m.m[8] * rel.x + m.m[9] * rel.y + m.m[10] * rel.z;
    RotationQuaternion(&m_QuatEnd, r, KfArcTan2(-wy, wz));
    m_QuatParam = s;
    KfVectorNNGL p = m_Home * (1.0f - s) + m_FlightTarget * s;
    // The sine is 0 at both ends, which leaves start and target untouched, and 1 half way, where
    // the path rises by the full 8 or 6. From a ceiling it bends down instead, away from the
    // surface.
    const float arc = std::sin(s * kPi) * m_FlightArc;
    p.y += m_StickDir == CRAWLER_STICK_CEILING ? -arc : arc;
    p.w = 1.0f;
    SetBasePos(p);
    FaceCamera(1);
    m_Rot.Set(0, 0, 0);
    m_DrawHeadRot = m_HeadRot;
    // The leap is two motions in a row. When the second has ended its speed is set to 0, which
    // holds the last pose until the target is reached.
    if (m_SubStep == 0) {
        if (m_bEnded) {
            PlayOnce(*this, ZS02A_MOT_LEAP[1], 0, 1.0f / 13.0f);
            m_SubStep = 1;
        }
    } else if (m_bEnded) {
        m_Main.m_fSpeed = 0.0f;
    }
    if (s >= 1.0f)
        SetState(ZS02A_CATCH_HUG, STATELV_NORMAL);
}

void CZS02AAI::ZS02A_CATCH_FLYING_Exit()
{
    m_CamWeight = 1.0f;
    m_Main.m_fSpeed = 0.0f;
    m_bNoDead = 0;
    m_bNoDeadByShot = 0;
    m_bBgCollision = 1;
}

void CZS02AAI::ZS02A_CATCH_HUG_Init()
{
    m_CamWeight = kHugWeight;
    // Taken for the length of the hug and given up by ReleaseCatch in the Exit handler, so leaving
    // early through a failed catch releases it too.
    EnemyMgr_GetCatchPermission(this);
    PlayOnce(*this, ZS02A_MOT_CLING, 0, 0.0f);
    // Replaces the single play PlayOnce has just set, because the cling has to last until the hug
    // begins, however long the struggle's limit is.
    m_Main.m_nLoopCount = 0;
    m_SubStep = 0;
}

void CZS02AAI::ZS02A_CATCH_HUG_Exec()
{
    // The hug hurts just before the players' struggle would free them.
    if (m_SubStep == 0 && m_StateTimer >= GetGachaLimitTime() - ZS02A_HUG_FRAME) {
        PlayOnce(*this, ZS02A_MOT_HUG, 1, 0.0f);
        m_SubStep = 1;
    }
    // Moving m_SubStep on makes the damage fall once. The value 2 is passed through within this
    // block; 3 then waits for whichever motion is playing, the hug or the finish, to end.
    if (m_SubStep == 1 && GetFrameNo() > ZS02A_HUG_FRAME) {
        EnemyMgr_SetPlayerDamage(kBothPlayers, ZS02A_HUG_KIND, this);
        m_SubStep = 2;
        // A hug that has not finished goes home once it does, without the finish.
        if (m_bEnded)
            PlayOnce(*this, ZS02A_MOT_FINISH, 0, 0.0f);
        m_SubStep = 3;
    } else if (m_SubStep == 3 && m_bEnded) {
        SetState(ZS02A_CATCH_GOBACK, STATELV_NORMAL);
    }
    RequestDrift();
}

void CZS02AAI::ZS02A_CATCH_HUG_Exit()
{
    ReleaseCatch();
    m_CamWeight = 1.0f;
}

void CZS02AAI::ZS02A_CATCH_GOBACK_Init()
{
    PlayOnce(*this, ZS02A_MOT_RETURN, 0, 0.0f);
    m_bBgCollision = 0;
}

void CZS02AAI::ZS02A_CATCH_GOBACK_Exec()
{
    const float s = m_StateTimer / ZS02A_RETURN_FRAMES;
    // Runs the blend backwards, from the camera-facing orientation to the one held at take-off.
    // The blend flag is still on from the flight.
    m_QuatParam = 1.0f - s;
    // The path ends 7 units off the surface above m_Home, not on it; ZS02A_CATCH_END_Init covers
    // the rest by placing the body at m_Home as the landing motion starts.
    KfVectorNNGL p = (m_Home + m_UpVec * kReturnLift) * s + m_FlightTarget * (1.0f - s);
    const float arc = std::sin(s * kPi) * m_ReturnArc;
    p.y += m_StickDir == CRAWLER_STICK_CEILING ? -arc : arc;
    p.w = 1.0f;
    SetBasePos(p);
    if (s >= 1.0f)
        SetState(ZS02A_CATCH_END, STATELV_NORMAL);
}

void CZS02AAI::ZS02A_CATCH_GOBACK_Exit()
{
    // Gives back the direct catch obtained in Decide, which is held from the crouch until here so
    // that no second enemy leaps meanwhile.
    EnemyMgr_CancelDirectCatch(this);
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
    m_bBgCollision = 1;
    if (m_bSpecialSurface) {
        EffectStart(EFFECT_LEAP, 0);
        CrawlerNeighbours()->SePlay(ZS02A_SE_WATER);
    }
}

void CZS02AAI::ZS02A_CATCH_END_Init()
{
    PlayOnce(*this, ZS02A_MOT_LAND, 0, 1.0f / 26.0f);
    m_bQuatBlend = 0;
    m_bRepel = 1;
    m_Home.w = 1.0f;
    SetBasePos(m_Home);
}

void CZS02AAI::ZS02A_CATCH_END_Exec()
{
    FaceCamera(0);
    m_bOnSurface = CheckStickCollision(8.0f);
    SurfaceFrameCopy();
    if (m_bNearEnd) {
        // Half the usual blend, 12, and again no shorter than one step.
        SetHokanFrame(std::max(kBlend * 0.5f, Step()));
        SetMode(ENEMYMODE_Wait);
    }
    RequestDrift();
}

void CZS02AAI::ZS02A_CATCH_END_Exit() { m_bRepel = 0; }

// ---- 469 the strike ----

void CZS02AAI::ZS02A_ATTACK_Init()
{
    ChangeMotion(m_bSpecialSurface ? ZS02A_MOT_STRIKE_SPECIAL : ZS02A_MOT_STRIKE, 1, 0.0f, 1.0f, ZS02A_BANK);
    m_SubStep = 0;
    CCrawlerNeighbours* n = CrawlerNeighbours();
    n->SePlay(ZS02A_SE_STRIKE);
    m_bAttack = 1;
    // Drawn at the start and kept for the whole strike: GetTargetPlayer passes it to the head
    // callback, so the head turns toward the one about to be hit. If neither player can be hurt,
    // the first draw stands.
    m_TargetPlayerNo = KfRandomI(2);
    // A player who cannot be hurt now hands the strike to the other, if that one can.
    if (!n->CanDamagePlayer(m_TargetPlayerNo) && n->CanDamagePlayer(1 - m_TargetPlayerNo))
        m_TargetPlayerNo = 1 - m_TargetPlayerNo;
}

void CZS02AAI::ZS02A_ATTACK_Exec()
{
    m_bOnSurface = CheckStickCollision(8.0f);
    if (m_SubStep == 0 && m_StateTimer >= ZS02A_STRIKE_TIME) {
        EnemyMgr_SetPlayerDamage(m_TargetPlayerNo, ZS02A_STRIKE_KIND, this);
        m_SubStep = 1;
    }
    // Leaving depends on m_SubStep as well as on the motion, so the strike can't return to the
    // wait before its damage has been dealt.
    if (m_SubStep == 1 && m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
    // The strike's lunge is walked back by the wait afterwards.
    KfVectorNNGL p, d = KfDirection(0.0f, 0.0f, 0.0f);
    GetBasePos(p);
    if (MotionDrift(d)) {
        p += d;
        // The wait books this sum once it is longer than 3: a lunge of 4 is walked back, while one
        // of 2 stays until more drift joins it.
        m_DriftSum += d;
        SetBasePos(p);
    }
}

void CZS02AAI::ZS02A_ATTACK_Exit()
{
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
}

// ---- 463 damage ----

void CZS02AAI::ZS02A_DAMAGE_Init()
{
    const uint32_t draw = ZellRandomStep(&_zell_random_seed_int);
    // The low byte modulo 3 picks one of three motions: a byte of 5 gives 2. As 256 is not a
    // multiple of 3, index 0 comes up for 86 byte values and the others for 85.
    const int k = int((draw & 0xFFu) % 3u);
    PlayOnce(*this, m_bSpecialSurface ? ZS02A_MOT_DAMAGE_SPECIAL[k] : ZS02A_MOT_DAMAGE[k], 0, 0.0f);
    m_bRepel = 1;
}

void CZS02AAI::ZS02A_DAMAGE_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
}

void CZS02AAI::ZS02A_DAMAGE_Exit() { m_bRepel = 0; }

// ---- 461 death, 462 end ----

void CZS02AAI::ZS02A_DEAD_Init()
{
    m_RepelPriority = 0;
    // The up vector and stick direction have to be read before the rotations and m_UpVec are
    // cleared further down, since the way of falling is chosen from them.
    UpdateUpVector();
    UpdateFrontVector();
    CheckStickDirection();
    m_SubStep = 0;
    m_bWallHit = 0;
    m_bSplash = 0;
    // Death can interrupt a grab at a point where the return, which normally gives the direct
    // catch back, will not be reached.
    EnemyMgr_CancelDirectCatch(this);
    m_AttackCoolDown = kCoolDown;
    m_bAttack = 0;
    m_bQuatBlend = 0;
    m_bOnSurface = 0;
    KfVectorNNGL root;
    GetBasePos(root);
    // Starts the body 1.2 off its surface so that the tumble doesn't begin in contact with it.
    KfVectorNNGL lifted = root + m_UpVec * kDeadLift;
    lifted.w = 1.0f;
    SetBasePos(lifted);
    PlayOnce(*this, ZS02A_MOT_DEAD, 0, 0.0f);
    // An up vector this close to level means a wall, whatever direction the stick check reported.
    if (std::fabs(m_UpVec.y) < 0.2f)
        m_StickDir = CRAWLER_STICK_SIDE_1;
    // Copied because the field is zeroed on the next line while the fall's heading still needs the
    // old value.
    const KfVectorNNGL u = m_UpVec;
    m_UpVec = KfDirection(0.0f, 0.0f, 0.0f);
    // A full-arc body on the floor hops up and turns to the camera. One with the short-arc flag
    // takes the other branch even on the floor.
    if (m_StickDir == CRAWLER_STICK_FLOOR && !m_bShortArcDeath) {
        m_MoveDir.y = kDeadHop;
        KfVectorNNGL camera;
        CrawlerNeighbours()->PlayerPosition(2, &camera);
        TurnToVector(camera, 1, nullptr, 1, 0);
    } else {
        // Off a wall or ceiling the body turns to fall away from its surface.
        const KfVectorNNGL q = m_FrontVec.y >= 0.0f ? root - u : root + u;
        // As q is one up vector away from root, the differences are u.x and u.z when the front
        // points up or level, and their negatives when it points down. The heading thus follows
        // the surface's normal, not the old facing.
        m_HeadRot.y = KfArcTan2(root.x - q.x, root.z - q.z);
        m_HeadRot.Add(0, 0x8000, 0);
    }
    m_StickRot.Set(0, 0, 0);
    m_Rot.Set(0, 0, 0);
    m_DrawHeadRot = m_HeadRot;
    // Computed again after the rotations have changed, because the tumble is given m_FrontVec as
    // its direction.
    UpdateFrontVector();
    m_bSphereAtRoot = 0;
    CrawlerNeighbours()->Shake(KfDirection(0.0f, 1.0f, 0.0f), 5.0f, 0, 2);
    SetDeadEffect();
    m_bWallContact = 0;
}

void CZS02AAI::ZS02A_DEAD_Exec()
{
    // A time limit for a body that doesn't settle; otherwise the settled event further down ends
    // the state.
    if (m_StateTimer > CRAWLER_TUMBLE_TIME)
        SetMode(ENEMYMODE_End);
    // Bodies from a floor or ceiling slide at 0.6; those from a wall, or with the short-arc flag,
    // creep at 0.12.
    const bool slides = !m_bShortArcDeath && (m_StickDir == CRAWLER_STICK_CEILING || m_StickDir == CRAWLER_STICK_FLOOR);
    const SCrawlerTumbleStyle style{0.045f, slides ? kDeadSlide : kDeadCreep, COLORDER_02, 0};
    KfVectorNNGL p, centre;
    GetBasePos(p);
    GetPos(centre);
    // Read before the tumble step, so the splash is judged by the speed the body came in with and
    // not by a bounce in the same step.
    const bool falling = m_MoveDir.y < 0.0f;
    const SCrawlerTumbleBody body{m_MoveDir, m_FrontVec, m_StickRay, m_FallRay, m_SubStep, m_bWallHit};
    const int events =
        CrawlerTumble_Step(style, body, p, m_PrevPos, centre, m_Capsule.radius, m_bWallContact, m_WallNorm);
    CCrawlerNeighbours* n = CrawlerNeighbours();
    // The events are bits and several may be set by one step, so they are tested separately.
    if (events & CRAWLER_TUMBLE_WALL)
        n->SePlay(kSeWall);
    if (events & CRAWLER_TUMBLE_FIRST_BOUNCE) {
        CrawlerDeadLanding();
        PlayOnce(*this, ZS02A_MOT_DEAD_LAND, 0, 0.0f);
    }
    if (events & CRAWLER_TUMBLE_SETTLED)
        SetMode(ENEMYMODE_End);
    // A body dropping into the water splashes once.
    if (m_bSpecialSurface && !m_bSplash && falling && p.y < 0.0f) {
        // Latched, because the body may stay below the water level of y = 0 for many more steps.
        m_bSplash = 1;
        EffectStart(EFFECT_SPLASH, 1);
        n->SePlay(ZS02A_SE_WATER);
    }
    SetBasePos(p);
}

void CZS02AAI::ZS02A_DEAD_Exit() { m_bSphereAtRoot = 1; }

void CZS02AAI::ZS02A_END_Init()
{
    CrawlerEndInit();
    // The tumble has been counting in the same field, so the end sequence must start it again from
    // 0.
    m_SubStep = 0;
}

void CZS02AAI::ZS02A_END_Exec() { CrawlerEndExec(m_SubStep, COLORDER_02); }
