/*
 * Implements the flight, hits, breaking and drawing of six projectiles on top of CMissile. In
 * general MissileMain runs the base frame and then steps the effects, Draw shows the model or the
 * effects, Post finishes the effects, and Kill releases them before the base Kill. Break switches
 * m_State to MISSILE_DEAD, after which effects, broken pieces or a tumbling model can still be
 * shown. For the axe and the disc m_HitPoint picks the ending: above zero they stick to the
 * screen, otherwise they tumble away, so DamagePl has to settle it before Break runs. Drum and
 * rock share their path and broken model through CMissileThrown.
 */
#include "game/enemy/ZakoMissiles.h"

#include <cmath>

#include "game/effect/AvpDiamante.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

KfVectorNNGL Scaled(const KfVectorNNGL& v, float s) { return KfDirection(v.x * s, v.y * s, v.z * s); }

void SetCapsule(CMissile& m, KfVectorNNGL a, KfVectorNNGL b, float radius)
{
    m.m_LocalA = a;
    m.m_LocalB = b;
    m.m_LocalRadius = radius;
}

void UnitAt(KfMatrixNNGL* out, const KfVectorNNGL& at)
{
    KfUnitMatrix(out);
    KfSetMatrixTranslation(out, &at);
}

// Three draws, normalised.
KfVectorNNGL RandomAxis()
{
    // Each draw gets its own statement because C++ leaves the evaluation order of function
    // arguments open; drawing inside the call could hand the numbers to different axes.
    const float x = ZellRandomF();
    const float y = ZellRandomF();
    const float z = ZellRandomF();
    KfVectorNNGL v = KfDirection(x, y, z);
    KfNormalizeVector(&v, &v);
    return v;
}

// Three draws: sideways within ±0.2, upwards up to 1.
KfVectorNNGL RandomTumble()
{
    const float x = ZellRandomF();
    const float y = ZellRandomF();
    const float z = ZellRandomF();
    // A draw of 0.75 for x gives 0.4 * 0.75 - 0.2 = 0.1. The upward part has no offset, so broken
    // pieces first hop up and gravity then pulls them down.
    return KfDirection(0.4f * x - 0.2f, y, 0.4f * z - 0.2f);
}

void CameraMatrix(KfMatrixNNGL* out)
{
    KfUnitMatrix(out);
    GetCameraMatrix(out);
}

void CameraInvMatrix(KfMatrixNNGL* out)
{
    KfMatrixNNGL view;
    CameraMatrix(&view);
    // When the view can't be inverted the result falls back to the unit matrix, so callers get a
    // defined matrix in either case.
    if (!nnInvertMatrix(out, &view))
        KfUnitMatrix(out);
}

// Returns 0 without an enemy manager and then leaves *hurt untouched, which is why callers set it
// to 0 first. A return of 1 only means the manager was asked; whether the player was hurt is in
// *hurt.
int DamageForMissile(int kind, CMissile* missile, int* hurt)
{
    if (!pEnemyMgr)
        return 0;
    *hurt = pEnemyMgr->SetPlayerDamageForMissile(0, kind, missile);
    return 1;
}

// A projectile that hit a player turns its face to the camera and sticks to the
// screen: the matrix it shows, held in camera space.
void FaceCamera(CMissile& m, KfMatrixNNGL* stuck, int bothPositive, int yOnly, int zOnly)
{
    const int angle = Missile_FacingAngle(m.m_Rot, bothPositive, yOnly, zOnly);
    // An angle of 0 means no turn is needed. Otherwise the turn goes into m_Rot before
    // BuildMatrix, so the matrix kept for the screen already contains it.
    if (angle) {
        KfQuaternionNNGL turn;
        const KfVectorNNGL xAxis = KfDirection(1.0f, 0.0f, 0.0f);
        KfCreateQuaternion(&turn, &xAxis, angle);
        KfMulQuaternion(&m.m_Rot, &m.m_Rot, &turn);
    }
    KfMatrixNNGL local, camera;
    m.BuildMatrix(&local);
    CameraMatrix(&camera);
    // Local times camera gives the pose relative to the view at the moment of the hit.
    // StickToScreen multiplies by the inverse of the current camera, so the pose follows each
    // later camera move.
    KfMulMatrix4x3(stuck, &local, &camera);
    m.m_MatrixMode = MISSILE_MATRIX_BUILD;
}

void StickToScreen(CMissile& m, const KfMatrixNNGL& stuck)
{
    KfMatrixNNGL inverse;
    CameraInvMatrix(&inverse);
    KfMulMatrix4x3(&m.m_Matrix, &stuck, &inverse);
    // The matrix was written directly, so the mode has to say so; in build mode it would be made
    // from m_Pos and m_Rot again and the screen pose would be lost.
    m.m_MatrixMode = MISSILE_MATRIX_OWN;
}

// A shot message with part code -1 doesn't count as a hit, so callers make no sound and no blood
// for it.
bool IsShot(const HitMsgParam* msg) { return msg->m_MsgKind == HITMSG_SHOT && msg->m_PartCode != -1; }

KfVectorNNGL HitPos(const HitMsgParam* msg) { return KfPoint(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]); }
KfVectorNNGL HitNormal(const HitMsgParam* msg) { return KfDirection(msg->m_Norm[0], msg->m_Norm[1], msg->m_Norm[2]); }

constexpr int kBloodKind = 13;
constexpr float kRemoveAfter = 30.0f;
// Velocity lost each frame by a tumbling axe or disc.
constexpr float kTumbleGravity = 0.13611111f;
// Carried axes and discs fly at this share of their velocity.
constexpr float kAxeSpeed = 0.8f;
constexpr float kNoFlightEnd = 999.9f;

// Sound effects: package, cue.
constexpr int kSeCommon = 1;
constexpr int kSeFireBallHit = 10016;
constexpr int kSeHit = 10025;
constexpr int kSeExplosion = 10008;
constexpr int kSeLaserBroken = 10027;
constexpr int kSeThrownHit = 10062;
constexpr int kSeAxePackage = 22;
constexpr int kSeAxeRelease = 4;
constexpr int kSeAxeBroken = 1;

// Effect data sets and trunks.
constexpr int kSetZn03 = 8;
constexpr int kFireBallFlight = 3, kFireBallBreak = 8, kGasTankExplosion = 7;
constexpr int kSetAxe = 11, kAxeTrail = 0;
constexpr int kSetLaser = 29, kLaserTrunk[2] = {0, 2};
constexpr int kLaserBranch = 1000;
constexpr int kSetRock = 21, kSetDrum = 20, kDrumBreak = 0;

constexpr int kDamageFireBall = 19;
constexpr int kDamageHit = 17;

constexpr float kBlastRadius = 16.0f;
constexpr float kShakeFrames = 30.0f;
constexpr int kShakeType = 2;
// A rock after its thrower's motion breaks this near the camera (horizontally).
constexpr float kRockReach = 13.0f;
constexpr int kRockItem = 7;

} // namespace

// ---- Fire ball ----

CMissileFireBall::CMissileFireBall(MlTask* parent, KfVectorNNGL* position, KfVectorNNGL* velocity)
    : CMissile(parent, 5, 0, 0, 229, 1, 1, 12.0f)
{
    SetCapsule(*this, KfPoint(0.0f, 0.1f, 0.0f), KfPoint(0.0f, -0.1f, 0.0f), 3.0f);
    m_Pos = *position;
    m_Pos.w = 1.0f;
    m_Velocity = *velocity;
    m_DeadTimer = 0.0f;
    m_Age = 0.0f;
    m_pBreakEffect = nullptr;
    KfUnitMatrix(&m_BreakMatrix);
    // The matrix has to be built before the trunk starts, because the flight effect is placed with
    // it.
    BuildMatrix(&m_Matrix);
    m_pFlightEffect = Missile_StartTrunk(kSetZn03, kFireBallFlight, m_Matrix);
}

void CMissileFireBall::Move()
{
    m_Pos += Scaled(m_Velocity, Missile_FrameStep());
    m_MatrixMode = MISSILE_MATRIX_BUILD;
}

int CMissileFireBall::DamagePl()
{
    int hurt = 0;
    DamageForMissile(kDamageFireBall, this, &hurt);
    return 1;
}

void CMissileFireBall::ColliHitMsg(HitMsgParam* msg)
{
    CMissile::ColliHitMsg(msg);
    MissileNeighbours()->PlaySe(kSeCommon, kSeFireBallHit);
}

// The flight trunk is left alone here and goes only in Kill; Draw simply stops showing it once the
// state is dead. The break effect gets its own matrix, fixed at the capsule centre, so it stays
// where the ball burst.
void CMissileFireBall::Break()
{
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
    Missile_DeleteTrunk(m_pBreakEffect);
    UnitAt(&m_BreakMatrix, CapsuleCentre());
    m_pBreakEffect = Missile_StartTrunk(kSetZn03, kFireBallBreak, m_BreakMatrix);
}

void CMissileFireBall::MissileMain()
{
    if (Missile_Paused())
        return;
    CMissile::MissileMain();
    Missile_StepTrunk(m_pFlightEffect, m_Matrix);
    Missile_StepTrunk(m_pBreakEffect, m_BreakMatrix);
}

void CMissileFireBall::Draw()
{
    DrawBefore();
    // The dead timer counts in Draw, so only drawn frames use it up. With a frame step of 1 it
    // reaches 31 on the 31st dead draw, passes 30 and ends the ball.
    if (IsDead()) {
        m_DeadTimer += Missile_FrameStep();
        if (m_DeadTimer > kRemoveAfter) {
            Kill();
            // DrawBefore has already run, so this early exit needs its DrawAfter too.
            DrawAfter();
            return;
        }
        Missile_DrawTrunk(m_pBreakEffect, false);
    } else {
        // The flight effect stands in for the model; the model is drawn only when no effect could
        // be started.
        if (m_pFlightEffect)
            Missile_DrawTrunk(m_pFlightEffect, true);
        else if (m_pTarget)
            m_pTarget->Draw();
        m_Age += Missile_FrameStep();
    }
    DrawAfter();
}

void CMissileFireBall::Post()
{
    if (Missile_Paused())
        return;
    Missile_PostTrunk(m_pFlightEffect);
    Missile_PostTrunk(m_pBreakEffect);
}

void CMissileFireBall::Kill()
{
    Missile_DeleteTrunk(m_pFlightEffect);
    Missile_DeleteTrunk(m_pBreakEffect);
    CMissile::Kill();
}

// ---- Gas tank ----

CMissileGasTank::CMissileGasTank(MlTask* parent) : CMissile(parent, 6, 20, 1, 201, 1, 2, 12.0f)
{
    SetCapsule(*this, KfPoint(3.5f, 1.5f, 0.0f), KfPoint(2.0f, 1.5f, 0.0f), 2.0f);
    // Starts shot proof. While this is set, ColliHitMsg drops every message, not just shots, so
    // the tank can't be broken through it.
    m_bShotProof = 1;
    m_pExplosion = nullptr;
    KfUnitMatrix(&m_ExplosionMatrix);
    m_BlastCentre = KfPoint(0.0f, 0.0f, 0.0f);
    m_BlastRadius = 0.0f;
    // -1 stands for nobody. Break hands out blast damage only for shooter 0 or 1, so a tank broken
    // without a recorded shot shows its explosion but attacks nothing.
    m_LastShooter = -1;
}

void CMissileGasTank::ColliHitMsg(HitMsgParam* msg)
{
    if (m_bShotProof)
        return;
    if (msg->m_MsgKind != HITMSG_SHOT)
        return CMissile::ColliHitMsg(msg);
    CMissileNeighbours* n = MissileNeighbours();
    if (!IsDead() && msg->m_PartCode != -1) {
        n->PlaySe(kSeCommon, kSeHit);
        if (!msg->m_bNoPoint)
            n->Blood(kBloodKind, HitPos(msg), HitNormal(msg), 1.0f);
    }
    // Stored before the base handler runs, so that a Break reached from there already knows who
    // fired.
    m_LastShooter = msg->m_Owner;
    CMissile::ColliHitMsg(msg);
}

// Works in stages: state and sound come in any case, the explosion needs the effect set, and the
// attack and camera shake also need shooter 0 or 1. Without the effect set it returns early, so
// there is no blast attack either.
void CMissileGasTank::Break()
{
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
    CMissileNeighbours* n = MissileNeighbours();
    n->PlaySe(kSeCommon, kSeExplosion);
    Missile_DeleteTrunk(m_pExplosion);
    if (!n->EffectSet(kSetZn03))
        return;
    m_BlastCentre = CapsuleCentre();
    UnitAt(&m_ExplosionMatrix, m_BlastCentre);
    m_pExplosion = Missile_StartTrunk(kSetZn03, kGasTankExplosion, m_ExplosionMatrix);
    m_BlastRadius = kBlastRadius;
    if (m_LastShooter != 0 && m_LastShooter != 1)
        return;
    IzCollisionSphere blast;
    blast.center = m_BlastCentre;
    blast.radius = m_BlastRadius;
    n->AttackAfterLoop(m_LastShooter, blast);
    n->Shake(KfDirection(0.0f, 3.0f, 0.0f), kShakeFrames, kShakeType);
}

void CMissileGasTank::MissileMain()
{
    if (Missile_Paused())
        return;
    CMissile::MissileMain();
    Missile_StepTrunk(m_pExplosion, m_ExplosionMatrix);
}

void CMissileGasTank::Draw()
{
    if (!IsDead()) {
        DrawBefore();
        if (m_pTarget)
            m_pTarget->Draw();
        DrawAfter();
    }
    // Drawn outside the IsDead test, since the explosion starts exactly when the tank's own model
    // stops being drawn.
    Missile_DrawTrunk(m_pExplosion, true);
}

void CMissileGasTank::Post()
{
    if (!Missile_Paused())
        Missile_PostTrunk(m_pExplosion);
}

void CMissileGasTank::Kill()
{
    Missile_DeleteTrunk(m_pExplosion);
    CMissile::Kill();
}

// ---- Axe ----

CMissileAxe::CMissileAxe(MlTask* parent) : CMissile(parent, 1, 20, 1, 204, 3, 0, 7.0f)
{
    SetCapsule(*this, KfPoint(0.0f, 2.0f, 0.0f), KfPoint(0.0f, 0.5f, 0.0f), 1.0f);
    m_ReleasePos = KfPoint(0.0f, 1.0f, 0.0f);
    m_Velocity = KfDirection(0.0f, 0.0f, 0.0f);
    KfSetQuaternion(&m_ReleaseRot, 0.0f, 0.0f, 0.0f, 1.0f);
    KfUnitMatrix(&m_StuckMatrix);
    m_CamPos = KfPoint(0.0f, 0.0f, 0.0f);
    m_bCameraRelative = 0;
    m_DeadTimer = 0.0f;
    m_FlightTime = kNoFlightEnd;
    m_SpinAxis = KfDirection(0.0f, 0.0f, 0.0f);
    m_SpinRate = 0.0f;
    m_pTrail = nullptr;
}

// Lets go of the axe and starts its flight. A held axe first leaves its carrier by dropping
// m_pReference. cameraRelative has to be 0 or 1: only 1 fills m_CamPos and turns the velocity into
// camera space, while Move treats every nonzero value as camera relative.
void CMissileAxe::SetFree(KfVectorNNGL* velocity, float distance, int cameraRelative)
{
    if (m_bHeld) {
        m_State = MISSILE_FLYING;
        m_bHeld = 0;
        m_pReference = nullptr;
    }
    GetPosRot(&m_ReleasePos, &m_ReleaseRot);
    m_Velocity = *velocity;
    m_Velocity.w = 0.0f;
    m_bCameraRelative = cameraRelative;
    if (cameraRelative == 1) {
        KfMatrixNNGL camera;
        CameraMatrix(&camera);
        KfCalcPoint(&m_CamPos, &camera, &m_ReleasePos);
        m_CamPos.w = 1.0f;
        KfCalcVector(&m_Velocity, &camera, &m_Velocity);
        m_Velocity.w = 0.0f;
    }
    m_SpinAxis = KfDirection(1.0f, 0.1f, 0.0f);
    m_SpinRate = 40.0f;
    // Time enough for about twice the distance. For distance 60 and speed 4 this gives 30; at a
    // step of 1 Move takes off 0.8 per frame and travels 3.2, so the axe ends on frame 38 after
    // about 120 units. The small addend keeps a zero velocity from dividing by zero.
    m_FlightTime = 2.0f * distance / (KfGetVectorScalar(&m_Velocity) + 0.00001f);
    Missile_DeleteTrunk(m_pTrail);
    BuildMatrix(&m_Matrix);
    m_pTrail = Missile_StartTrunk(kSetAxe, kAxeTrail, m_Matrix);
    MissileNeighbours()->PlaySe(kSeAxePackage, kSeAxeRelease);
}

void CMissileAxe::Move()
{
    const float step = Missile_FrameStep();
    KfQuaternionNNGL spin;
    Missile_SpinQuaternion(&spin, m_SpinAxis, step * m_SpinRate);
    KfMulQuaternion(&m_Rot, &spin, &m_Rot);
    const KfVectorNNGL travel = Scaled(m_Velocity, kAxeSpeed * step);
    // In camera space the axe keeps its course towards the view even if the camera moves: m_CamPos
    // is advanced, then carried back to the world with this frame's inverse. In this mode m_Pos is
    // only a result, and changes made to it elsewhere are overwritten.
    if (m_bCameraRelative) {
        m_CamPos += travel;
        KfMatrixNNGL inverse;
        CameraInvMatrix(&inverse);
        KfCalcPoint(&m_Pos, &inverse, &m_CamPos);
        m_Pos.w = 1.0f;
    } else {
        m_Pos += travel;
    }
    m_MatrixMode = MISSILE_MATRIX_BUILD;
    // The countdown is scaled by the same 0.8 as the travel, so the distance covered stays the one
    // SetFree planned.
    m_FlightTime -= kAxeSpeed * step;
    if (m_FlightTime < 0.0f)
        Kill();
}

int CMissileAxe::DamagePl()
{
    int hurt = 0;
    // No hurt player means the axe was a failed hit, and clearing m_HitPoint makes Break and
    // DeadMove treat it as broken and tumble it. With a hurt player the points stay above zero and
    // DeadMove sticks it to the screen.
    if (!DamageForMissile(kDamageHit, this, &hurt) || !hurt)
        m_HitPoint = 0.0f;
    FaceCamera(*this, &m_StuckMatrix, 0x8000, 0x4000, 0xC000);
    return 1;
}

void CMissileAxe::Break()
{
    // Only a tumbling axe needs a new spin and velocity; one that stuck in the player is placed by
    // m_StuckMatrix alone.
    if (m_HitPoint <= 0.0f) {
        m_SpinAxis = RandomAxis();
        m_Velocity = RandomTumble();
        m_SpinRate = 20.0f;
    }
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
}

void CMissileAxe::DeadMove()
{
    if (m_HitPoint > 0.0f) {
        StickToScreen(*this, m_StuckMatrix);
        return;
    }
    KfQuaternionNNGL spin;
    Missile_SpinQuaternion(&spin, m_SpinAxis, Missile_FrameStep() * m_SpinRate);
    KfMulQuaternion(&m_Rot, &m_Rot, &spin);
    // Per frame, whatever the frame step.
    m_Velocity.y -= kTumbleGravity;
    m_Pos += m_Velocity;
    m_Pos.w = 1.0f;
    m_MatrixMode = MISSILE_MATRIX_BUILD;
}

namespace {

// Carried axes and discs take shots without breaking; every shot plays the hit or
// the broken sound and makes blood where it struck, also one that comes after the
// break in the same scan.
void HitWhileCarryable(CMissile& m, HitMsgParam* msg, int packageBroken, int cueBroken)
{
    // The point is added before the base handler, so it is already there when that handler deals
    // with the shot. It is given for any shot message, also one with part code -1, which makes no
    // sound or blood below.
    if (m.m_bHeld && msg->m_MsgKind == HITMSG_SHOT)
        m.m_HitPoint += 1.0f;
    // The qualified name calls the base version directly. The derived ColliHitMsg overrides lead
    // into this helper, so a virtual call here would come straight back and never end.
    m.CMissile::ColliHitMsg(msg);
    if (!IsShot(msg))
        return;
    CMissileNeighbours* n = MissileNeighbours();
    // Read after the base handler on purpose: the points left now tell a surviving hit from a
    // breaking one.
    if (m.m_HitPoint > 0.0f)
        n->PlaySe(kSeCommon, kSeHit);
    else
        n->PlaySe(packageBroken, cueBroken);
    n->Blood(kBloodKind, HitPos(msg), HitNormal(msg), 1.0f);
}

} // namespace

void CMissileAxe::ColliHitMsg(HitMsgParam* msg) { HitWhileCarryable(*this, msg, kSeAxePackage, kSeAxeBroken); }

void CMissileAxe::MissileMain()
{
    if (Missile_Paused())
        return;
    CMissile::MissileMain();
    // The trail belongs to free flight only. In every other state the delete is reached each
    // frame, also before a trail was ever started and long after it is gone.
    if (m_State == MISSILE_FLYING)
        Missile_StepTrunk(m_pTrail, m_Matrix);
    else
        Missile_DeleteTrunk(m_pTrail);
    if (IsDead()) {
        m_DeadTimer += Missile_FrameStep();
        if (m_DeadTimer > kRemoveAfter)
            Kill();
    }
}

void CMissileAxe::Draw()
{
    DrawBefore();
    if (m_pTarget)
        m_pTarget->Draw();
    DrawAfter();
    Missile_DrawTrunk(m_pTrail, false);
}

void CMissileAxe::Post()
{
    if (!Missile_Paused())
        Missile_PostTrunk(m_pTrail);
}

void CMissileAxe::Kill()
{
    Missile_DeleteTrunk(m_pTrail);
    CMissile::Kill();
}

// ---- Laser disc ----

CMissileLaser::CMissileLaser(MlTask* parent, int hitPoints) : CMissile(parent, hitPoints, 20, 1, 226, 2, 0, 9.0f)
{
    SetCapsule(*this, KfPoint(0.0f, 0.0f, 2.0f), KfPoint(0.0f, 0.0f, -2.0f), 1.0f);
    m_Velocity = KfDirection(0.0f, 0.0f, 0.0f);
    KfUnitMatrix(&m_StuckMatrix);
    m_SpinAxis = KfDirection(0.0f, 0.0f, 0.0f);
    m_SpinRate = 0.0f;
    m_DeadTimer = 0.0f;
    m_FlightTime = kNoFlightEnd;
    CAvpDiamante* set = MissileNeighbours()->EffectSet(kSetLaser);
    // Element 0 is the one that SetFree, SetFadeAlpha, DamagePl and Break control; element 1 just
    // runs along. Both are started with the address of m_Matrix, so that member must stay put
    // while they live.
    for (int i = 0; i < 2; ++i)
        m_Element[i].Start(set, kLaserTrunk[i], &m_Matrix, nullptr, nullptr, EFFECT_ELEMENT_HIGH_LAYER);
}

void CMissileLaser::SetFree(KfVectorNNGL* velocity, unsigned reverse)
{
    m_State = MISSILE_FLYING;
    m_Velocity = *velocity;
    m_Velocity.w = 0.0f;
    m_SpinAxis = KfDirection(0.0f, 1.0f, 0.0f);
    m_SpinRate = reverse ? -40.0f : 40.0f;
    CEffectElement& e = m_Element[0];
    // The branch starts with the throw and is finished in DamagePl. Both places need a trunk that
    // exists and is still executing.
    if (e.m_trunk && e.m_execEnable)
        e.m_trunk->StartBranch(kLaserBranch, 1);
}

void CMissileLaser::SetFadeAlpha(float x)
{
    m_Element[0].SetFade(x);
    m_Fade = x;
    // The fade is taken off all three colour offsets alike: x = 0.25 gives -0.25 for each, so the
    // model fades in step with element 0.
    m_ColorOffset[0] = m_ColorOffset[1] = m_ColorOffset[2] = -x;
}

void CMissileLaser::Move()
{
    const float step = Missile_FrameStep();
    // The disc moves and spins only in flight, but the countdown below runs on every call. It
    // starts at 999.9 and loses 0.8 per frame at a step of 1, so if nothing sets a shorter time
    // the disc lasts about 1250 calls.
    if (m_State == MISSILE_FLYING) {
        m_Pos += Scaled(m_Velocity, step);
        KfQuaternionNNGL spin;
        Missile_SpinQuaternion(&spin, m_SpinAxis, m_SpinRate * step);
        KfMulQuaternion(&m_Rot, &spin, &m_Rot);
        m_MatrixMode = MISSILE_MATRIX_BUILD;
    }
    m_FlightTime -= kAxeSpeed * step;
    if (m_FlightTime < 0.0f)
        Kill();
}

int CMissileLaser::DamagePl()
{
    CEffectElement& e = m_Element[0];
    if (e.m_trunk && e.m_execEnable)
        e.m_trunk->FinishBranch(kLaserBranch, 0);
    int hurt = 0;
    // The order of this test matters: DamageForMissile returns 1 only with an enemy manager, so
    // the branch can use pEnemyMgr without checking it again.
    if (DamageForMissile(kDamageHit, this, &hurt) && hurt) {
        // Everyone stops to watch the hit.
        for (CZakoBase* z : pEnemyMgr->m_pZako)
            if (z)
                z->OnEnemyMessage(0, -1, -1);
        // The boss gets the message only while its m_EventId is -1; the others get it whenever
        // their slot is filled.
        if (pEnemyMgr->m_pBoss && pEnemyMgr->m_pBoss->m_EventId == -1)
            pEnemyMgr->m_pBoss->OnEnemyMessage(0, -1, -1);
    } else {
        m_SpinRate = 8.0f;
        // Zero points send the disc down the tumbling path: Break, when it follows, then replaces
        // this spin and velocity with random ones.
        m_HitPoint = 0.0f;
        m_SpinAxis = RandomAxis();
        m_Velocity = KfDirection(0.0f, 0.0f, 0.0f);
    }
    FaceCamera(*this, &m_StuckMatrix, 0x4000, 0x8000, 0xA000);
    return 1;
}

void CMissileLaser::Break()
{
    // A broken disc hides element 0 and tumbles with a spin rate of 16 plus up to 10, so a draw of
    // 0.5 gives 21. One that hit the player keeps its effect and its stuck pose.
    if (m_HitPoint <= 0.0f) {
        m_Element[0].m_drawEnable = 0;
        m_SpinRate = 16.0f + 10.0f * ZellRandomF();
        m_SpinAxis = RandomAxis();
        m_Velocity = RandomTumble();
    }
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
}

void CMissileLaser::DeadMove()
{
    if (m_HitPoint > 0.0f) {
        StickToScreen(*this, m_StuckMatrix);
        return;
    }
    const float step = Missile_FrameStep();
    m_Velocity.y -= kTumbleGravity;
    m_Pos += Scaled(m_Velocity, step);
    KfQuaternionNNGL spin;
    Missile_SpinQuaternion(&spin, m_SpinAxis, m_SpinRate * step);
    KfMulQuaternion(&m_Rot, &spin, &m_Rot);
    m_MatrixMode = MISSILE_MATRIX_BUILD;
}

void CMissileLaser::ColliHitMsg(HitMsgParam* msg) { HitWhileCarryable(*this, msg, kSeCommon, kSeLaserBroken); }

// The disc's effects and dead timer run at every pause level (the base frame itself
// still waits).
void CMissileLaser::MissileMain()
{
    CMissile::MissileMain();
    for (CEffectElement& e : m_Element)
        e.Execute(&m_Matrix);
    if (IsDead()) {
        m_DeadTimer += Missile_FrameStep();
        if (m_DeadTimer > kRemoveAfter)
            Kill();
    }
}

void CMissileLaser::Draw()
{
    DrawBefore();
    if (m_pTarget)
        m_pTarget->Draw();
    DrawAfter();
    for (CEffectElement& e : m_Element)
        e.Draw();
}

void CMissileLaser::Post()
{
    for (CEffectElement& e : m_Element)
        e.PostExecute();
}

void CMissileLaser::Kill()
{
    // Both elements are closed before the base Kill, because they were started on this object's
    // matrix.
    for (CEffectElement& e : m_Element)
        e.Exit();
    CMissile::Kill();
}

// ---- Drum and rock ----

CMissileThrown::CMissileThrown(MlTask* parent, int hitPoints, int score, int bank, int item, int brokenItem,
                               int brokenMotion)
    : CMissile(parent, hitPoints, score, 1, bank, item, 1, 12.0f)
{
    m_ReleasePos = KfPoint(0.0f, 0.0f, 0.0f);
    m_Velocity = KfDirection(0.0f, 0.0f, 0.0f);
    KfSetQuaternion(&m_ReleaseRot, 0.0f, 0.0f, 0.0f, 1.0f);
    m_Time = 0.0f;
    m_DeadTimer = 0.0f;
    m_FlightTime = kNoFlightEnd;
    m_HeightA = m_HeightB = 0.0f;
    m_SpinAxis = KfDirection(0.0f, 1.0f, 0.0f);
    m_pBreakEffect = nullptr;
    KfUnitMatrix(&m_BreakMatrix);
    // The duplicate belongs to this object and is destroyed in the destructor. The motion is only
    // fetched, and the destructor leaves it alone.
    m_pBroken = DataMgr_DuplicateObject3D(bank, brokenItem);
    m_pBrokenMotion = DataMgr_GetMotion(bank, brokenMotion);
    // Stays 0 if the broken model or its motion can't be had. The dead timer then passes
    // m_BrokenEnd on the first dead frame with a positive step, and the object goes without
    // showing pieces.
    m_BrokenStart = m_BrokenEnd = 0.0f;
    if (m_pBroken && m_pBrokenMotion) {
        m_pBroken->SetMotion(m_pBrokenMotion);
        m_BrokenStart = m_pBrokenMotion->GetStartMotionFrame();
        m_BrokenEnd = m_pBrokenMotion->GetMaxMotionFrame();
    }
}

CMissileThrown::~CMissileThrown()
{
    if (m_pBroken)
        m_pBroken->Destroy();
}

void CMissileThrown::Move()
{
    const float step = Missile_FrameStep();
    KfQuaternionNNGL spin, rotation;
    Missile_SpinQuaternion(&spin, m_SpinAxis, step * 20.0f);
    KfMulQuaternion(&rotation, &m_Rot, &spin);
    m_Time += step;
    // The position is worked out afresh from the release point and the total time rather than
    // added up, so m_Pos is overwritten each frame and the frame step doesn't change the path.
    KfVectorNNGL p = m_ReleasePos + Scaled(m_Velocity, m_Time);
    KfVectorNNGL camera = KfPoint(0.0f, 0.0f, 0.0f);
    CamCtrlMgr_GetCamPosition(&camera);
    KfVectorNNGL d = p - camera;
    const float dist = KfGetVectorScalar(&d);
    // The thrower's coefficients bend the path into an arc by the distance to the
    // camera.
    p.y += m_HeightA * dist * dist + m_HeightB * dist;
    // Once dead, position and rotation freeze so the pieces stay in place, but the flight time
    // below still runs and can end the object.
    if (!IsDead()) {
        m_Pos = p;
        m_Pos.w = 1.0f;
        m_Rot = rotation;
        m_MatrixMode = MISSILE_MATRIX_BUILD;
    }
    m_FlightTime -= step;
    if (m_FlightTime < 0.0f)
        Kill();
}

int CMissileThrown::DamagePl()
{
    int hurt = 0;
    DamageForMissile(kDamageHit, this, &hurt);
    return 1;
}

void CMissileThrown::ColliHitMsg(HitMsgParam* msg)
{
    CMissile::ColliHitMsg(msg);
    // The dead test comes after the base handler: a shot that has just broken the object makes no
    // hit sound or blood here, as Break plays its own sound.
    if (!IsShot(msg) || IsDead())
        return;
    CMissileNeighbours* n = MissileNeighbours();
    n->PlaySe(kSeCommon, kSeThrownHit);
    // The sound comes with every counted hit, but blood normally needs a message with m_bNoPoint
    // clear; a class whose BloodWithoutPosition returns true gets it either way.
    if (BloodWithoutPosition() || !msg->m_bNoPoint)
        n->Blood(kBloodKind, HitPos(msg), HitNormal(msg), 1.0f);
}

void CMissileThrown::StartBreakEffect(int set, int trunk)
{
    Missile_DeleteTrunk(m_pBreakEffect);
    UnitAt(&m_BreakMatrix, CapsuleCentre());
    m_pBreakEffect = Missile_StartTrunk(set, trunk, m_BreakMatrix);
}

void CMissileThrown::MissileMain()
{
    // Runs ahead of the pause check, so an override has to test the pause itself for whatever must
    // wait.
    BeforeMain();
    if (Missile_Paused())
        return;
    CMissile::MissileMain();
    Missile_StepTrunk(m_pBreakEffect, m_BreakMatrix);
    if (IsDead()) {
        m_DeadTimer += Missile_FrameStep();
        // Here the length of the broken motion sets the lifetime, not kRemoveAfter, so the object
        // stays until its pieces have played to the end.
        if (m_DeadTimer > m_BrokenEnd)
            Kill();
    }
}

void CMissileThrown::Draw()
{
    // The pieces are drawn unrotated at the last position, however the object was spinning. This
    // has to replace the matrix before DrawBefore.
    if (IsDead())
        UnitAt(&m_Matrix, m_Pos);
    DrawBefore();
    if (IsDead()) {
        if (m_pBroken) {
            // The dead timer doubles as the motion frame, so the pieces start at frame 0 when the
            // object breaks.
            m_pBroken->SetFrameMotion(m_DeadTimer);
            m_pBroken->Draw();
        }
    } else if (m_pTarget) {
        m_pTarget->Draw();
    }
    DrawAfter();
    Missile_DrawTrunk(m_pBreakEffect, false);
}

void CMissileThrown::Post()
{
    if (!Missile_Paused())
        Missile_PostTrunk(m_pBreakEffect);
}

void CMissileThrown::Kill()
{
    Missile_DeleteTrunk(m_pBreakEffect);
    CMissile::Kill();
}

CMissileDrum::CMissileDrum(MlTask* parent, int hitPoints) : CMissileThrown(parent, hitPoints, 20, 229, 1, 2, 31)
{
    SetCapsule(*this, KfPoint(0.0f, 2.0f, 0.0f), KfPoint(0.0f, -2.0f, 0.0f), 2.0f);
}

void CMissileDrum::Break()
{
    m_MatrixMode = MISSILE_MATRIX_BUILD;
    // Has to come before m_State is set below, or the test would never pass. The first break sets
    // the drum upright; a repeated call leaves the rotation as it is.
    if (!IsDead())
        KfSetQuaternion(&m_Rot, 0.0f, 0.0f, 0.0f, 1.0f);
    MissileNeighbours()->PlaySe(MISSILE_SE_BREAK_PACKAGE, MISSILE_SE_BREAK_CUE);
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
    StartBreakEffect(kSetDrum, kDrumBreak);
}

// Item 7 takes model 7 with broken model 8 and motion 24; any other item takes model 0 with broken
// model 1 and motion 12.
CMissileRock::CMissileRock(MlTask* parent, int hitPoints, int, int, int item, unsigned)
    : CMissileThrown(parent, hitPoints, 40, 230, item == kRockItem ? 7 : 0, item == kRockItem ? 8 : 1,
                     item == kRockItem ? 24 : 12)
{
    SetCapsule(*this, KfPoint(0.0f, 2.7f, 0.0f), KfPoint(0.0f, -2.7f, 0.0f), 2.7f);
    // Also serves as the trunk number in Break: 1 for item 7, otherwise 0.
    m_bRock = item == kRockItem ? 1 : 0;
    m_bAfterFlight = 0;
}

// Switches on the reach test in BeforeMain, which does nothing until this has been called.
void CMissileRock::AfterAuto()
{
    m_bAfterFlight = 1;
    m_pReference = nullptr;
    m_bRootLock = 0;
}

void CMissileRock::BeforeMain()
{
    if (!m_bAfterFlight)
        return;
    // While still held the rock follows its motion: node 0 gives its own matrix and m_AttachNode
    // the place used for the test below. The carried mode keeps the matrix from being built from
    // m_Pos and m_Rot.
    if (!Missile_Paused() && m_bHeld && HasMotion()) {
        CMotionUnion::GetNodeMatrix(m_Matrix, 0);
        CMotionUnion::GetNodeMatrix(m_AttachMatrix, m_AttachNode);
        m_MatrixMode = MISSILE_MATRIX_CARRIED;
    }
    // The attach matrix is refreshed only while carried: after a ballistic release
    // the test keeps the last carried place.
    KfVectorNNGL at, camera = KfPoint(0.0f, 0.0f, 0.0f);
    KfGetMatrixTranslation(&at, &m_AttachMatrix);
    CamCtrlMgr_GetCamPosition(&camera);
    const float dx = at.x - camera.x, dz = at.z - camera.z;
    // Height is left out and the limit itself doesn't count: offsets of 5 and 12 give exactly 13
    // and no hit, while 5 and 11.9 do. Break sets the dead state, so the IsDead test lets this
    // damage the player only once.
    if (!IsDead() && std::sqrt(dx * dx + dz * dz) < kRockReach) {
        DamagePl();
        Break();
    }
}

void CMissileRock::Break()
{
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
    MissileNeighbours()->PlaySe(MISSILE_SE_BREAK_PACKAGE, MISSILE_SE_BREAK_CUE);
    StartBreakEffect(kSetRock, m_bRock);
}
