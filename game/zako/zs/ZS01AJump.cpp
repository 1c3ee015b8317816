// The jumping crawler's two attacks: the leap to strike one player (448-452, with the
// scripted return 453-454) and the leap to grab and bite (455-459). While airborne the
// body turns by a spherical blend from its surface pose to face the camera and back.
#include <algorithm>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/zako/zs/ZS01A.h"
#include "game/zako/zs/ZS01ATables.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr float kLift = 6.0f;
constexpr float kLiftEase = 0.2f;
constexpr float kHop = 8.0f;
// Height of the grab's return; its outward leap uses kHop like the strike's.
constexpr float kCatchHop = 12.0f;
constexpr float kAhead = 12.5f;
constexpr float kCoolDown = 120.0f;
constexpr float kFlyWeight = 3.0f;
constexpr float kHugWeight = 32.0f;
// A base position more than this far from the stored start counts as a new place to leap from; see
// ATTACK_FLYING_Init.
constexpr float kJumpMoved = 3.6f;
constexpr int kJumpCountMax = 3;
constexpr int kStrikeKind = 4;
constexpr int kBiteKind = 14;
constexpr int kBothPlayers = 2;
constexpr float kSettleFrames = 12.0f;
constexpr float kPi = 3.14159265358979f;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
// The blend is never shorter than one step, so a long step can't overrun it: with a step of 8, a
// request for 6 frames becomes 8.
void BlendFrames(CZS01AAI& z, float frames) { z.SetHokanFrame(std::max(frames, Step())); }

// sin of t quarter turns.
float SinQuarter(float t) { return std::sin(t * kPi * 0.5f); }
float SinHalf(float t) { return std::sin(t * kPi); }

// A zero vector comes back as zero instead of dividing by zero, so a target built from it falls on
// the reference point itself.
KfVectorNNGL Unit(KfVectorNNGL v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (l > 0.0f)
        v.Mul(1.0f / l);
    v.w = 0.0f;
    return v;
}

void RotationQuaternion(KfQuaternionNNGL* out, const KfRotationWIN& r, int pitch = 0)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, r.x, r.y, r.z);
    if (pitch)
        KfRotateMatrixX(&m, &m, pitch);
    KfMatrixToQuaternion(out, &m);
}

void PlayOnce(CZS01AAI& z, int motion, float start = 0.0f, float speed = 1.0f, unsigned link = 1)
{
    z.ChangeMotion(motion, link, start, speed, ZS01A_BANK);
    z.m_Main.m_nLoopCount = 1;
}

} // namespace

// ---- Shared steps ----

KfVectorNNGL CZS01AAI::LeapPoint(const KfVectorNNGL& from, const KfVectorNNGL& to, float t, float hop)
{
    // The lift grows from 0 to its full 6 units over t 0 to 0.2: at t = 0.1 the ease is 1 - cos
    // 45°, about 0.29, so the lift is about 1.8. Because it is added to the start point, it also
    // fades with 1 - t, and the path still ends exactly on `to`.
    const float ease = t >= kLiftEase ? 1.0f : 1.0f - std::cos(t / kLiftEase * kPi * 0.5f);
    const KfVectorNNGL lift = m_UpVec * (kLift * ease);
    KfVectorNNGL p = (from + lift) * (1.0f - t) + to * t;
    const float h = hop * SinHalf(t);
    p.y += m_StickDir == CRAWLER_STICK_CEILING ? -h : h;
    p.w = 1.0f;
    return p;
}

// Run on each flight frame, so the end pose follows the camera while it moves. The direction is
// taken from the jump target and not from the body's present place, so the pose aimed at is the
// one that fits on arrival.
void CZS01AAI::FacingBlendEnd()
{
    const KfRotationWIN r = UprightFacing();
    KfVectorNNGL camera;
    CrawlerNeighbours()->PlayerPosition(2, &camera);
    KfVectorNNGL rel = camera - m_JumpTarget;
    // Into the upright facing's frame: its inverse is its transpose.
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, r.x, r.y, r.z);
    // Each component is the dot product of the offset with one axis of the facing, which saves
    // inverting the matrix.
    const KfVectorNNGL local = KfDirection(m.m[0] * rel.x + m.m[1] * rel.y + m.m[2] * rel.z,
                                           m.m[4] * rel.x + m.m[5] * rel.y + m.m[6] * rel.z,
                                           m.m[8] * rel.x + m.m[9] * rel.y + m.m[10] * rel.z);
    // A camera level with the target in this frame gives y = 0 and no pitch when it lies ahead;
    // one above or below tilts the body by the angle of y against z.
    const int pitch = KfArcTan2(-local.y, local.z);
    RotationQuaternion(&m_QuatEnd, r, pitch);
}

namespace {

// The return leap: from the target back to the start at t, with the hop scaled.
KfVectorNNGL ReturnPoint(const CZS01AAI& z, float t, float hop)
{
    // At t = 0 this is the target and at t = 1 the start, and the hop is zero at both ends. Unlike
    // LeapPoint it doesn't look at the stick direction: callers pass a negative hop for a ceiling.
    KfVectorNNGL p = z.m_JumpStart * t + z.m_JumpTarget * (1.0f - t);
    p.y += hop * SinHalf(t);
    p.w = 1.0f;
    return p;
}

// Must run while the body still has its surface pose, because that pose becomes the blend's start
// and is also what the return leap blends back to. The end set here is provisional: FacingBlendEnd
// replaces it during the flight.
void StartBlend(CZS01AAI& z)
{
    // The body orientation is the enemy rotation followed by the draw heading.
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, z.m_Rot.x, z.m_Rot.y, z.m_Rot.z);
    KfRotateMatrixXYZ(&m, &m, z.m_DrawHeadRot.x, z.m_DrawHeadRot.y, z.m_DrawHeadRot.z);
    KfMatrixToQuaternion(&z.m_QuatStart, &m);
    RotationQuaternion(&z.m_QuatEnd, z.UprightFacing());
}

} // namespace

// ---- 448 ATTACK_BEGIN ----

void CZS01AAI::ZS01A_ATTACK_BEGIN_Init()
{
    const bool ceiling = m_StickDir == CRAWLER_STICK_CEILING;
    ChangeMotion(ceiling ? ZS01A_MOT_ATTACK_BEGIN_CEIL : ZS01A_MOT_ATTACK_BEGIN, 1, 0.0f, 1.0f, ZS01A_BANK);
    StartBlend(*this);
    // Stays set through the leap, the strike and the way back; ATTACK_GOBACK_Exit clears it and
    // starts the cool-down.
    m_bAttack = 1;
    m_bRepel = 1;
}

void CZS01AAI::ZS01A_ATTACK_BEGIN_Exec()
{
    m_bOnSurface = CheckStickCollision(6.0f);
    RequestDrift();
    if (m_bNearEnd)
        SetState(ZS01A_ATTACK_FLYING, STATELV_NORMAL);
}

// The target is fixed here, at the end of the wind-up, and the flight doesn't update it: a player
// who moves afterwards isn't followed.
void CZS01AAI::ZS01A_ATTACK_BEGIN_Exit()
{
    m_bRepel = 0;
    m_TargetPlayerNo = KfRandomI(2);
    KfVectorNNGL player, look;
    CrawlerNeighbours()->PlayerPosition(m_TargetPlayerNo, &player);
    // Starting from the player's own position means that, should the look point stay there, Unit
    // gives zero and the leap goes to the player himself.
    look = player;
    CrawlerNeighbours()->CamTarget(&look);
    // A point 12.5 units from the player toward the look point: with the player at the origin
    // looking along z to 100, the target is z = 12.5.
    m_JumpTarget = player + Unit(look - player) * kAhead;
    m_JumpTarget.w = 1.0f;
}

// ---- 449 ATTACK_FLYING ----

void CZS01AAI::ZS01A_ATTACK_FLYING_Init()
{
    m_CamWeight = kFlyWeight;
    const bool ceiling = m_StickDir == CRAWLER_STICK_CEILING;
    ChangeMotion(ceiling ? ZS01A_MOT_FLY_CEIL : ZS01A_MOT_FLY, 1, 0.0f, 1.0f, ZS01A_BANK);
    BlendFrames(*this, 6.0f);
    m_SubStep = 0;
    m_Main.m_nLoopCount = 1;
    m_bQuatBlend = 1;
    // A jump from where the last one started (or from the fourth on) keeps that start.
    KfVectorNNGL root;
    GetBasePos(root);
    // The first leap always records its start. Later ones do so if the body stands more than 3.6
    // units from the stored start and fewer than three starts are recorded: 5 units away with a
    // count of 1 records a new one, 2 units away keeps the old. The count rises with recorded
    // starts, not with leaps.
    const KfVectorNNGL d = root - m_JumpStart;
    const float moved = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (m_JumpCount == 0 || (moved > kJumpMoved && m_JumpCount < kJumpCountMax)) {
        m_JumpStart = root;
        ++m_JumpCount;
    }
    m_bOnSurface = 0;
    // The path is written straight into the base position from here on; collision comes back when
    // the return leap exits.
    m_bBgCollision = 0;
}

void CZS01AAI::ZS01A_ATTACK_FLYING_Exec()
{
    const float t = m_StateTimer / ZS01A_LEAP_FRAMES;
    const bool ceiling = m_StickDir == CRAWLER_STICK_CEILING;
    FacingBlendEnd();
    // From a floor or wall the turn is done after a third of the leap, about 13 of 40 frames. From
    // a ceiling it takes the whole leap, fast at first: at t = 0.5 it is already at 0.71.
    m_QuatParam = std::min(1.0f, ceiling ? SinQuarter(t) : 3.0f * t);
    KfVectorNNGL p = LeapPoint(m_JumpStart, m_JumpTarget, t, kHop);
    SetBasePos(p);
    // On a ceiling the strike motion starts at 32 of the leap's 40 frames, so it has a lead of
    // about 8 frames when ATTACK_HUG begins. m_SubStep keeps it from being restarted on each later
    // frame.
    if (ceiling && m_StateTimer >= ZS01A_CEILING_STRIKE_TIME && m_SubStep == 0) {
        m_SubStep = 1;
        PlayOnce(*this, ZS01A_MOT_HUG);
    }
    if (t >= 1.0f)
        SetState(ZS01A_ATTACK_HUG, STATELV_NORMAL);
}

void CZS01AAI::ZS01A_ATTACK_FLYING_Exit()
{
    m_CamWeight = 1.0f;
    // Covers a ceiling leap that is left before frame 32; ATTACK_HUG_Init doesn't start the motion
    // for ceilings and relies on it already running.
    if (m_StickDir == CRAWLER_STICK_CEILING && m_SubStep == 0)
        PlayOnce(*this, ZS01A_MOT_HUG);
}

// ---- 450 ATTACK_HUG ----

void CZS01AAI::ZS01A_ATTACK_HUG_Init()
{
    m_CamWeight = kHugWeight;
    FaceCamera(1);
    if (m_StickDir != CRAWLER_STICK_CEILING)
        ChangeMotion(ZS01A_MOT_HUG, 1, 0.0f, 1.0f, ZS01A_BANK);
    m_Main.m_nLoopCount = 1;
    // The same counter marked the ceiling's early motion in the flight; it must be zero again or
    // the strike below would never deal its damage.
    m_SubStep = 0;
}

void CZS01AAI::ZS01A_ATTACK_HUG_Exec()
{
    // Compared with >= because a step can pass over frame 29; m_SubStep then limits the damage to
    // one hit.
    if (GetFrameNo() >= ZS01A_STRIKE_FRAME && m_SubStep == 0) {
        m_SubStep = 1;
        // The chosen player unless he is protected; else the other; else the first.
        CCrawlerNeighbours* n = CrawlerNeighbours();
        const int target = m_TargetPlayerNo == 0 && n->CanDamagePlayer(0) ? 0 : n->CanDamagePlayer(1) ? 1 : 0;
        EnemyMgr_SetPlayerDamage(target, kStrikeKind, this);
    }
    if (m_bEnded) {
        m_Main.m_fSpeed = 0.0f;
        SetState(ZS01A_ATTACK_GOBACK, STATELV_NORMAL);
    }
    RequestDrift();
}

void CZS01AAI::ZS01A_ATTACK_HUG_Exit()
{
    ReleaseCatch();
    m_CamWeight = 1.0f;
}

// ---- 451 ATTACK_GOBACK, 453 ATTACK_GOBACK_B ----

void CZS01AAI::ZS01A_ATTACK_GOBACK_Init()
{
    BlendFrames(*this, 12.0f);
    PlayOnce(*this, m_StickDir == CRAWLER_STICK_CEILING ? ZS01A_MOT_GOBACK_CEIL : ZS01A_MOT_GOBACK);
    m_bBgCollision = 0;
}

void CZS01AAI::ZS01A_ATTACK_GOBACK_Exec()
{
    const float t = m_StateTimer / ZS01A_RETURN_FRAMES;
    const bool ceiling = m_StickDir == CRAWLER_STICK_CEILING;
    // The blend runs back toward the surface pose. From a floor or wall it is finished after a
    // quarter of the return, 12.5 of 50 frames; from a ceiling it lasts until landing.
    m_QuatParam = std::max(0.0f, ceiling ? 1.0f - SinQuarter(t) : 1.0f - 4.0f * t);
    // A ceiling return dips 4 units below the straight line, while the others rise 8 above it.
    KfVectorNNGL p = ReturnPoint(*this, t, ceiling ? -0.5f * kHop : kHop);
    SetBasePos(p);
    if (t >= 1.0f)
        SetState(ZS01A_ATTACK_END, STATELV_NORMAL);
}

void CZS01AAI::ZS01A_ATTACK_GOBACK_Exit()
{
    EnemyMgr_CancelDirectCatch(this);
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
    m_bBgCollision = 1;
}

void CZS01AAI::ZS01A_ATTACK_GOBACK_B_Init()
{
    BlendFrames(*this, 12.0f);
    PlayOnce(*this, ZS01A_MOT_GOBACK_B);
    m_bBgCollision = 0;
}

// The scripted return takes the state timer itself for its position: it is through
// as soon as the timer reaches 1.
void CZS01AAI::ZS01A_ATTACK_GOBACK_B_Exec()
{
    const float t = m_StateTimer;
    KfVectorNNGL p = ReturnPoint(*this, t, kHop);
    SetBasePos(p);
    if (t >= 1.0f)
        SetState(ZS01A_ATTACK_END_B, STATELV_NORMAL);
}

// ---- 452 ATTACK_END, 454 ATTACK_END_B ----

void CZS01AAI::ZS01A_ATTACK_END_Init()
{
    BlendFrames(*this, 12.0f);
    PlayOnce(*this, m_StickDir == CRAWLER_STICK_CEILING ? ZS01A_MOT_ATTACK_END_CEIL : ZS01A_MOT_ATTACK_END);
    // The return has brought the blend parameter to 0 by now, so the body is already in its
    // surface pose when the blend is switched off.
    m_bQuatBlend = 0;
    m_bOnSurface = CheckStickCollision(8.0f);
    FaceCamera(0);
    m_bRepel = 1;
    SurfaceFrameCopy();
}

void CZS01AAI::ZS01A_ATTACK_END_B_Init()
{
    PlayOnce(*this, ZS01A_MOT_ATTACK_END_B, 0.0f, 1.0f, 0);
    m_bOnSurface = CheckStickCollision(8.0f);
    FaceCamera(0);
    m_bRepel = 1;
    SurfaceFrameCopy();
}

void CZS01AAI::ZS01A_ATTACK_END_Exec()
{
    FaceCamera(0);
    m_bOnSurface = CheckStickCollision(8.0f);
    SurfaceFrameCopy();
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
    // The settling motion's drift moves the body and is taken back in the wait.
    KfVectorNNGL d = KfDirection(0.0f, 0.0f, 0.0f);
    if (MotionDrift(d)) {
        KfVectorNNGL p;
        GetBasePos(p);
        p += d;
        SetBasePos(p);
        m_DriftSum += d;
    }
}

void CZS01AAI::ZS01A_ATTACK_END_Exit()
{
    EnemyMgr_CancelDirectCatch(this);
    m_bRepel = 0;
}

// ---- 455 CATCH_BEGIN ----

void CZS01AAI::ZS01A_CATCH_BEGIN_Init()
{
    ChangeMotion(ZS01A_MOT_CATCH_BEGIN, 1, 0.0f, 1.0f, ZS01A_BANK);
    KfVectorNNGL root;
    GetBasePos(root);
    // Unlike the strike, the grab records its start on each leap, raised off the surface by the
    // body's radius. CATCH_END lowers the body again and takes the same amount out of m_JumpStart.
    m_JumpStart = root + m_UpVec * m_Capsule.radius;
    m_JumpStart.w = 1.0f;
    StartBlend(*this);
    m_bQuatBlend = 1;
    m_bAttack = 1;
    m_bRepel = 1;
}

void CZS01AAI::ZS01A_CATCH_BEGIN_Exec()
{
    m_bOnSurface = CheckStickCollision(6.0f);
    if (m_bNearEnd)
        SetState(ZS01A_CATCH_FLYING, STATELV_NORMAL);
    RequestDrift();
}

void CZS01AAI::ZS01A_CATCH_BEGIN_Exit()
{
    KfVectorNNGL camera;
    CrawlerNeighbours()->PlayerPosition(2, &camera);
    m_JumpTarget = camera + Unit(m_JumpStart - camera) * kAhead;
    // The height is overwritten after the 12.5 units are measured, so a steep approach ends
    // nearer: for a unit direction of (0, 0.8, 0.6) the target is 7.5 units away, level with the
    // camera.
    m_JumpTarget.y = camera.y;
    m_JumpTarget.w = 1.0f;
    m_bRepel = 0;
    m_bCatching = 0;
    m_bJumping = 0;
}

// ---- 456 CATCH_FLYING ----

void CZS01AAI::ZS01A_CATCH_FLYING_Init()
{
    m_CamWeight = kFlyWeight;
    ChangeMotion(ZS01A_MOT_CATCH_FLY, 1, 0.0f, 1.0f, ZS01A_BANK);
    m_bQuatBlend = 1;
    m_SubStep = 0;
    m_bOnSurface = 0;
    m_bBgCollision = 0;
    m_bJumping = 1;
    m_bCatching = 0;
}

void CZS01AAI::ZS01A_CATCH_FLYING_Exec()
{
    const float t = m_StateTimer / ZS01A_CATCH_LEAP_FRAMES;
    FacingBlendEnd();
    m_QuatParam = t;
    KfVectorNNGL p = LeapPoint(m_JumpStart, m_JumpTarget, t, kHop);
    SetBasePos(p);
    FaceCamera(1);
    // The surface tilt is dropped and the draw heading taken from the head, because CATCH_HUG
    // turns the quaternion blend off and the body then needs rotations that already suit the
    // upright pose.
    m_Rot.Set(0, 0, 0);
    m_DrawHeadRot = m_HeadRot;
    if (m_SubStep == 0 && m_StateTimer > ZS01A_CATCH_POSE_TIME) {
        m_SubStep = 1;
        ChangeMotion(ZS01A_MOT_CATCH_POSE, 1, 0.0f, 1.5f, ZS01A_BANK);
    } else if (m_SubStep == 1 && m_nEndCount > 0) {
        m_Main.m_fSpeed = 0.0f;
    }
    if (t >= 1.0f)
        SetState(ZS01A_CATCH_HUG, STATELV_NORMAL);
}

void CZS01AAI::ZS01A_CATCH_FLYING_Exit()
{
    m_CamWeight = 1.0f;
    m_Main.m_fSpeed = 0.0f;
    m_bCatching = 0;
    m_bJumping = 0;
    m_bBgCollision = 1;
}

// ---- 457 CATCH_HUG ----

void CZS01AAI::ZS01A_CATCH_HUG_Init()
{
    m_CamWeight = kHugWeight;
    EnemyMgr_GetCatchPermission(this);
    m_bQuatBlend = 0;
    m_SubStep = 0;
}

void CZS01AAI::ZS01A_CATCH_HUG_Exec()
{
    // The bite comes just before the players' struggle would free them.
    if (m_SubStep == 0) {
        // The bite starts its 58 frames ahead of the limit: a limit of 300 starts it at 242. A
        // limit below 58 starts it at once.
        if (m_StateTimer >= GetGachaLimitTime() - ZS01A_BITE_FRAME) {
            PlayOnce(*this, ZS01A_MOT_BITE);
            m_SubStep = 1;
        }
    } else if (m_SubStep == 1) {
        // Reached on a later call than the one that starts the bite, so the frame number isn't
        // read from the held pose motion.
        if (GetFrameNo() > ZS01A_BITE_FRAME) {
            EnemyMgr_SetPlayerDamage(kBothPlayers, kBiteKind, this);
            m_SubStep = 2;
        }
    }
    // Without the test on m_SubStep, the near end of the held pose could end the hug before the
    // bite has landed.
    if (m_SubStep >= 2 && m_bNearEnd)
        SetState(ZS01A_CATCH_GOBACK, STATELV_NORMAL);
    RequestDrift();
}

void CZS01AAI::ZS01A_CATCH_HUG_Exit() { m_CamWeight = 1.0f; }

// ---- 458 CATCH_GOBACK ----

void CZS01AAI::ZS01A_CATCH_GOBACK_Init()
{
    BlendFrames(*this, 6.0f);
    // Starts at the motion's end and runs backward at 1.5, so the 60-frame return uses up to 90
    // frames of it.
    ChangeMotion(ZS01A_MOT_CATCH_FLY, 1, 1.0f, -1.5f, ZS01A_BANK);
    m_bQuatBlend = 1;
    m_bBgCollision = 0;
}

void CZS01AAI::ZS01A_CATCH_GOBACK_Exec()
{
    const float t = m_StateTimer / ZS01A_CATCH_RETURN_FRAMES;
    m_QuatParam = 1.0f - t;
    // This leads back to the raised start, so the body arrives one radius off the surface and
    // CATCH_END has to lower it.
    KfVectorNNGL p = ReturnPoint(*this, t, m_StickDir == CRAWLER_STICK_CEILING ? -kCatchHop : kCatchHop);
    SetBasePos(p);
    if (t >= 1.0f)
        SetState(ZS01A_CATCH_END, STATELV_NORMAL);
}

void CZS01AAI::ZS01A_CATCH_GOBACK_Exit()
{
    // The grab's direct catch goes back with the grab, as the strike's does: held on,
    // it would refuse every other enemy's attack until this one died.
    EnemyMgr_CancelDirectCatch(this);
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
    m_bBgCollision = 1;
}

// ---- 459 CATCH_END ----

void CZS01AAI::ZS01A_CATCH_END_Init()
{
    BlendFrames(*this, 7.2f);
    PlayOnce(*this, ZS01A_MOT_CATCH_END);
    m_bQuatBlend = 0;
    m_bRepel = 1;
    // CATCH_GOBACK_Exit switched collision on; it goes off again while code moves the body down to
    // the surface, and the exit restores it.
    m_bBgCollision = 0;
}

void CZS01AAI::ZS01A_CATCH_END_Exec()
{
    // The body settles back by its radius onto the surface over 12 frames.
    if (m_StateTimer / kSettleFrames <= 1.0f) {
        KfVectorNNGL root;
        GetBasePos(root);
        // Scaled by the step, so the descent doesn't depend on the frame rate: a radius of 4 sinks
        // a third of a unit per frame.
        root -= m_UpVec * (m_Capsule.radius / kSettleFrames * Step());
        root.w = 1.0f;
        SetBasePos(root);
    }
    FaceCamera(0);
    SurfaceFrameCopy();
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
}

void CZS01AAI::ZS01A_CATCH_END_Exit()
{
    // Puts the stored start back on the surface for the strike, which compares it with the base
    // position: with a radius of 4, a start left raised would be over the 3.6 limit and look like
    // a new place.
    m_JumpStart -= m_UpVec * m_Capsule.radius;
    m_bRepel = 0;
    m_bBgCollision = 1;
}
