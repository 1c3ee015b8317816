/*
 * Runs an enemy projectile as a task, from being carried in a holder's hand through flight to its
 * break-up, together with the trunk effects and the hold link that go with it. Each frame
 * MissileMain moves it, tests it against the player, builds its matrix and then places the
 * collision capsule, while DrawBefore and DrawAfter bracket its drawing. m_State and m_MatrixMode
 * steer all of this: SetFrame hands the matrices over to the holder, and Break ends both carrying
 * and flight. Messages, sounds, shakes and effect sets go through a replaceable CMissileNeighbours
 * object.
 */
#include "game/enemy/Missile.h"

#include <cmath>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kGameEnv = 5;
// Also the environment that receives the mirrored copy in DrawBefore.
constexpr int kFadingSceneEnv = 4;
constexpr int kMissileLightScene = 2;
constexpr int kEffectLightScene = 4;
constexpr uint16_t kLowLayer = 127, kHighLayer = 128;
// A shake as the enemy manager starts its own.
constexpr int kShakeSpeed = 1024;
// A hit point this close to 0 is none left.
constexpr float kNoHitPoints = 0.01f;
// 65536 units make a full turn, so 65536 / 360. Rounded slightly upward, it turns 90 degrees into
// 16384 and not 16383 once the product is cut to an int.
constexpr float kAngleUnitsPerDegree = 182.04445f;

} // namespace

// ---- Neighbours ----

int CMissileNeighbours::NowPlayer() { return pPlayerMgr ? pPlayerMgr->GetNowPlayer(0) : -1; }

// 1 says only that there is a player manager. On 0 the output is not written, so callers must
// check before reading it.
int CMissileNeighbours::PlayerPosition(int player, KfVectorNNGL* out)
{
    return pPlayerMgr ? (pPlayerMgr->GetPlayerPosition(out, player, 1.0f, 0), 1) : 0;
}

void CMissileNeighbours::SendMessage(int player, int type, int index, int value)
{
    if (pPlayerMgr)
        pPlayerMgr->SendMessage(player, type, index, value);
}

// Same packing as EnemyVoice: package 17 and cue 1 give 1114113. A cue of 65536 or more would run
// into the package bits.
void CMissileNeighbours::PlaySe(int package, int cue) { SoundMgr_SePlay(package << 16 | cue, 1.0f); }

void CMissileNeighbours::Blood(int kind, const KfVectorNNGL& pos, const KfVectorNNGL& normal, float scale)
{
    BloodEffect_Make(kind, pos, normal, scale);
}

// The request needs a sphere it may write to, hence the local copy. That copy ends with this call,
// so CopySphere has to come before the request is queued for after the loop.
void CMissileNeighbours::AttackAfterLoop(int player, const IzCollisionSphere& sphere)
{
    if (!g_pCAttackColliMgr)
        return;
    IzCollisionSphere s = sphere;
    CAttackRequest r(player, &s, 0);
    r.CopySphere();
    g_pCAttackColliMgr->ReqAttackAfterLoop(&r);
}

void CMissileNeighbours::Shake(const KfVectorNNGL& amplitude, float frames, int type)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetShake(&amplitude, frames, kShakeSpeed, type, 0.0f);
}

int CMissileNeighbours::IsReflect0() { return ReflectMgr_IsReflect(0, nullptr, nullptr, nullptr) ? 1 : 0; }

// Gives null for a set that exists but has no data yet, so callers have one case to handle instead
// of two.
CAvpDiamante* CMissileNeighbours::EffectSet(int set)
{
    CAvpDiamante* d = EnemyMgr_GetDiamante(set);
    return d && d->m_dataInst ? d : nullptr;
}

namespace {

CSeam<CMissileNeighbours> s_neighbours;

} // namespace

// Every outside effect of a hit or an attack should go through this and not straight to a manager,
// or an installed replacement will not see it. Camera, light and environment calls in this file do
// go direct.
CMissileNeighbours* MissileNeighbours() { return s_neighbours.Get(); }
void MissileNeighbours_Install(CMissileNeighbours* neighbours) { s_neighbours.Install(neighbours); }

// ---- Helpers ----

float Missile_FrameStep() { return FrameRateMgr_GetDiffByVcntf(); }
// Any level above or below 0 stops the motion, the movement and SetFrame. Drawing does not ask, so
// a paused projectile stays on screen.
bool Missile_Paused() { return g_CPauseMgr.GetLevel() != 0; }

void Missile_SpinQuaternion(KfQuaternionNNGL* out, const KfVectorNNGL& axis, float degrees)
{
    KfCreateQuaternion(out, &axis, int(degrees * kAngleUnitsPerDegree));
}

// Picks one of the caller's three values by whether the rotated y and z axes point along the
// camera's line of sight; 0 means neither does. A product of exactly 0 counts as not pointing
// along it: with no rotation and a camera looking down +z, y gives 0 and z gives 1, so the result
// is zOnly.
int Missile_FacingAngle(const KfQuaternionNNGL& rotation, int bothPositive, int yOnly, int zOnly)
{
    KfVectorNNGL eye = KfPoint(0.0f, 0.0f, 0.0f), target = KfPoint(0.0f, 0.0f, 1.0f);
    CamCtrlMgr_GetCamPosition(&eye);
    CamCtrlMgr_GetCamTarget(&target);
    KfVectorNNGL d = target - eye;
    // The w parts are cleared here and on the axes so that only directions enter the products.
    d.w = 0.0f;
    KfNormalizeVector(&d, &d);
    KfVectorNNGL y = KfPoint(0.0f, 1.0f, 0.0f), z = KfPoint(0.0f, 0.0f, 1.0f);
    y.w = z.w = 0.0f;
    KfQuaternionRotateVector(&y, &rotation, &y);
    KfQuaternionRotateVector(&z, &rotation, &z);
    const bool dy = KfInnerProduct(&d, &y) > 0.0f, dz = KfInnerProduct(&d, &z) > 0.0f;
    if (dy)
        return dz ? bothPositive : yOnly;
    return dz ? zOnly : 0;
}

// The root is set at once, so the effect stands in the right place even before its first step. The
// caller owns the trunk and ends it through Missile_StepTrunk or Missile_DeleteTrunk; null means
// none was started.
CTrunk* Missile_StartTrunk(int set, int trunk, const KfMatrixNNGL& root)
{
    CTrunk* t = Effect_StartTrunk(MissileNeighbours()->EffectSet(set), trunk, nullptr);
    if (t)
        Effect_SetRoot(t, root);
    return t;
}

// Takes the pointer by reference because a finished trunk is deleted here and the caller's pointer
// set to null. It can therefore be called every frame, with or without a live trunk.
void Missile_StepTrunk(CTrunk*& trunk, const KfMatrixNNGL& root)
{
    if (!trunk)
        return;
    Effect_SetEnvUnit(kGameEnv);
    Effect_SetRoot(trunk, root);
    trunk->ServerExec(Missile_FrameStep());
    if (trunk->IsEnd())
        Missile_DeleteTrunk(trunk);
}

void Missile_DrawTrunk(CTrunk* trunk, bool highLayer)
{
    if (!trunk)
        return;
    HyEnv* env = Effect_SetEnvUnit(kGameEnv);
    if (!env)
        return;
    // The layer must be raised before Effect_Queue, on a stacked attribute, so entries queued
    // earlier keep their own layer.
    if (highLayer) {
        env->_stackAttribute();
        env->GetAttribute()->layer = kHighLayer;
    }
    LightMgr_SetLightScene(kEffectLightScene);
    Effect_Queue(trunk);
    // The trunk's entry keeps the attribute above: the reset goes to a copy.
    if (highLayer) {
        env->_stackAttribute();
        env->GetAttribute()->layer = kLowLayer;
    }
}

void Missile_PostTrunk(CTrunk* trunk)
{
    if (trunk)
        trunk->ServerPostExec();
}

// Deleting null does nothing, so a repeated call is harmless.
void Missile_DeleteTrunk(CTrunk*& trunk)
{
    delete trunk;
    trunk = nullptr;
}

// ---- Holds ----

void CMissileHold::Hold(CMissile* missile)
{
    // Keeps the link one to one: this hold drops its old projectile first, then the new
    // projectile's former holder lets go, and only then are both ends joined. Holding null is just
    // a release.
    Release();
    if (!missile)
        return;
    if (missile->m_pHold)
        missile->m_pHold->Release();
    m_pMissile = missile;
    missile->m_pHold = this;
}

void CMissileHold::Release()
{
    if (m_pMissile)
        m_pMissile->m_pHold = nullptr;
    m_pMissile = nullptr;
}

// The link can outlast the projectile's useful life; callers use this instead of m_pMissile to
// avoid steering one already killed or dead.
CMissile* CMissileHold::Live() const
{
    return m_pMissile && !m_pMissile->IsKilled() && !m_pMissile->IsDead() ? m_pMissile : nullptr;
}

void CMissileHold::Kill()
{
    if (CMissile* m = Live())
        m->Kill();
    // Also drops a projectile that Live refused, which is let go without being killed again. Kill
    // only flags the task, so the object is still there for Release to unlink.
    Release();
}

// ---- The projectile ----

CMissile::CMissile(MlTask* parent, int hitPoints, int score, unsigned held, int bank, int item, int attachNode,
                   float reach)
    : CMissileTask(parent), CCharaCollision(&m_WorldCapsule, CHARACOLLI_KIND_PART)
{
    // May be negative, in which case the destructor has no slot to give back.
    m_MgrSlot = EnemyMgr_SetUpMissile(this);
    m_HitPoint = float(hitPoints);
    m_Score = score;
    m_LocalA = KfPoint(0.0f, 1.0f, 0.0f);
    m_LocalB = KfPoint(0.0f, 1.5f, 0.0f);
    m_LocalRadius = 0.01f;
    // The collision base was given the address of this capsule, so it must hold sensible values
    // before the first MissileMain places it.
    m_WorldCapsule.p0 = m_LocalA;
    m_WorldCapsule.p1 = m_LocalB;
    m_WorldCapsule.radius = m_LocalRadius;
    m_Pos = KfPoint(0.0f, 0.0f, 0.0f);
    KfSetQuaternion(&m_Rot, 0.0f, 0.0f, 0.0f, 1.0f);
    m_bHeld = held ? 1 : 0;
    m_State = held ? MISSILE_HELD : MISSILE_FLYING;
    m_AttachNode = attachNode;
    m_Reach = reach;
    KfUnitMatrix(&m_Matrix);
    KfUnitMatrix(&m_AttachMatrix);
    m_bGameScene = 1;
    // BUILD means m_Pos and m_Rot are the source and the matrix follows them; SetFrame later
    // reverses that.
    m_MatrixMode = MISSILE_MATRIX_BUILD;
    m_Fade = 0.0f;
    m_ColorOffset[0] = m_ColorOffset[1] = m_ColorOffset[2] = 0.0f;

    m_nDefaultBank = bank;
    // Only a model counts: another kind of item at the place leaves the projectile
    // without one, as a missing item does.
    if (HyObject3D* model = DataMgr_DuplicateObject3D(bank, item)) {
        // Without a model both pointers are left alone and no shots are allocated, so the drawing
        // and motion code must check before using them.
        m_pHyObject = model;
        m_pTarget = model;
        AllocShots();
    }
}

CMissile::~CMissile()
{
    // Without this the holder would keep a pointer to freed memory.
    if (m_pHold)
        m_pHold->m_pMissile = nullptr;
    if (m_MgrSlot >= 0)
        EnemyMgr_ReleaseMissile(m_MgrSlot);
}

void CMissile::MissilePre()
{
    if (Missile_Paused() || !HasMotion())
        return;
    CMotionUnion::Pre();
}

// The order matters. A projectile that breaks in Move gets its first DeadMove in the same frame,
// while one that breaks on the player waits until the next. The matrix is built after the
// movement, so the capsule matches the new position.
void CMissile::MissileMain()
{
    if (Missile_Paused())
        return;
    if (HasMotion())
        CMotionUnion::Main();
    if (m_State == MISSILE_FLYING)
        Move();
    if (m_State == MISSILE_DEAD)
        DeadMove();
    // DamagePl is reached only within m_Reach, and only a nonzero result breaks the projectile.
    if (m_State == MISSILE_FLYING && GetDistance() < m_Reach && DamagePl())
        Break();
    if (m_MatrixMode == MISSILE_MATRIX_BUILD)
        BuildMatrix(&m_Matrix);
    if (m_State == MISSILE_DEAD) {
        // A dead projectile is still a collision object, so its capsule is shrunk to a speck at
        // the world origin, away from where it broke.
        m_WorldCapsule.p0 = KfPoint(0.0f, 0.02f, 0.0f);
        m_WorldCapsule.p1 = KfPoint(0.0f, -0.02f, 0.0f);
        m_WorldCapsule.radius = 0.02f;
        return;
    }
    // While carried, the capsule follows the attach node and not the model's root.
    const KfMatrixNNGL& m = m_MatrixMode == MISSILE_MATRIX_CARRIED ? m_AttachMatrix : m_Matrix;
    KfCalcPoint(&m_WorldCapsule.p0, &m, &m_LocalA);
    KfCalcPoint(&m_WorldCapsule.p1, &m, &m_LocalB);
    m_WorldCapsule.p0.w = m_WorldCapsule.p1.w = 1.0f;
    m_WorldCapsule.radius = m_LocalRadius;
}

void CMissile::Kill() { m_flags |= ML_TASK_FLAG_KILLED; }
void CMissile::Vanish() { Kill(); }

// Unlike Kill this leaves the task running, so DeadMove can play out. Clearing m_bHeld makes
// SetFrame ignore any further calls from the holder.
void CMissile::Break()
{
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
}

void CMissile::GetPos(KfVectorNNGL& out) { out = m_Pos; }

// With two players it is the smaller of both distances, so 12 and 7 give 7; otherwise the camera
// stands in for the player. With no position to measure from it returns ENEMYMGR_FAR, which keeps
// an ordinary m_Reach from being met.
float CMissile::GetDistance()
{
    CMissileNeighbours* n = MissileNeighbours();
    if (n->NowPlayer() == 2) {
        float nearest = ENEMYMGR_FAR;
        for (int player = 0; player < 2; ++player) {
            KfVectorNNGL at;
            if (!n->PlayerPosition(player, &at))
                continue;
            KfVectorNNGL d = m_Pos - at;
            nearest = std::fmin(nearest, KfGetVectorScalar(&d));
        }
        return nearest;
    }
    KfVectorNNGL camera;
    if (!CamCtrlMgr_GetCamPosition(&camera))
        return ENEMYMGR_FAR;
    KfVectorNNGL d = m_Pos - camera;
    return KfGetVectorScalar(&d);
}

// Not a plain getter: when a matrix leads, m_Pos and m_Rot are first refreshed from it. Either
// output may be null.
void CMissile::GetPosRot(KfVectorNNGL* position, KfQuaternionNNGL* rotation)
{
    if (m_MatrixMode == MISSILE_MATRIX_OWN || m_MatrixMode == MISSILE_MATRIX_CARRIED) {
        const KfMatrixNNGL& m = m_MatrixMode == MISSILE_MATRIX_OWN ? m_Matrix : m_AttachMatrix;
        KfGetMatrixTranslation(&m_Pos, &m);
        m_Pos.w = 1.0f;
        // The translation is removed from a copy, so the rotation can be read without disturbing
        // the live matrix.
        KfMatrixNNGL r = m;
        KfUnitMatrixTranslation(&r);
        KfMatrixToQuaternion(&m_Rot, &r);
    }
    if (position)
        *position = m_Pos;
    if (rotation)
        *rotation = m_Rot;
}

// Called by the holder with its own matrix. A negative frame keeps the current one and only
// refreshes the matrices; node 0 gives the model's place and m_AttachNode the place the capsule
// follows.
void CMissile::SetFrame(float frame, KfMatrixNNGL* holder)
{
    if (Missile_Paused() || !m_bHeld || !HasMotion())
        return;
    if (frame >= 0.0f)
        SetFrameNo(frame);
    KfMatrixNNGL node;
    KfUnitMatrix(&node);
    CMotionUnion::GetNodeMatrix(node, 0);
    KfMulMatrix4x3(&m_Matrix, &node, holder);
    KfUnitMatrix(&node);
    CMotionUnion::GetNodeMatrix(node, m_AttachNode);
    KfMulMatrix4x3(&m_AttachMatrix, &node, holder);
    // From here on MissileMain no longer rebuilds m_Matrix from m_Pos and m_Rot, which would undo
    // the holder's placement.
    m_MatrixMode = MISSILE_MATRIX_CARRIED;
}

void CMissile::DetachMotion()
{
    LinkInit(1);
    MyInit(1);
    if (m_pHyObject) {
        m_pHyObject->ResetMotionBlend();
        m_pHyObject->ResetLink();
    }
}

// The midpoint of the two ends: the starting capsule, y 1.0 to 1.5, gives y 1.25. Once the
// projectile is dead this is the origin, not the place where it broke.
KfVectorNNGL CMissile::CapsuleCentre() const
{
    KfVectorNNGL c = m_WorldCapsule.p0 + m_WorldCapsule.p1;
    c.Set(c.x * 0.5f, c.y * 0.5f, c.z * 0.5f);
    c.w = 1.0f;
    return c;
}

void CMissile::BuildMatrix(KfMatrixNNGL* out) const
{
    KfQuaternionToMatrix(out, &m_Rot);
    KfSetMatrixTranslation(out, &m_Pos);
}

// Each shot takes one hit point: with 3, the third leaves 0 and breaks it. The check for the dead
// state means the points are sent once, even if more shots land in the same frame.
void CMissile::ColliHitMsg(HitMsgParam* msg)
{
    if (m_State == MISSILE_DEAD || msg->m_MsgKind != HITMSG_SHOT)
        return;
    m_HitPoint -= 1.0f;
    CMissileNeighbours* n = MissileNeighbours();
    // A part code of -1 sends no hit message, yet the shot still costs a hit point.
    if (msg->m_PartCode != -1)
        n->SendMessage(msg->m_Owner, MISSILE_MSG_HIT, 0, 0);
    if (m_HitPoint <= kNoHitPoints) {
        if (m_Score > 0)
            n->SendMessage(msg->m_Owner, MISSILE_MSG_POINTS, m_Score, 0);
        Break();
    }
}

void CMissile::DrawBefore()
{
    // The mirrored copy is drawn at once into its own environment, before the main one is selected
    // and given its attribute.
    if (m_pTarget && m_State != MISSILE_DEAD && MissileNeighbours()->IsReflect0())
        if (HyEnv* mirror = EnvMgr_SetEnv(kFadingSceneEnv)) {
            mirror->SetCurrentMatrix(&m_Matrix);
            m_pTarget->Draw();
        }
    HyEnv* env = EnvMgr_SetEnv(m_bGameScene ? kGameEnv : kFadingSceneEnv);
    if (!env)
        return;
    ShadowMgr_SetShadowCast(env);
    env->SetCurrentMatrix(&m_Matrix);
    env->_stackAttribute();
    if (HyAttribute* a = env->GetAttribute()) {
        a->_setControl(~0u, HY_ATTR_DIFFUSE_ADD);
        if (m_Fade != 0.0f) {
            a->_setControl(~0u, HY_ATTR_ALPHA_MULTIPLY);
            // m_Fade is an offset from opaque: -0.25 gives alpha 0.75, and 0 leaves the alpha
            // multiply off.
            a->alpha = 1.0f + m_Fade;
        }
        for (int i = 0; i < 3; ++i)
            a->color[i] = m_ColorOffset[i];
    }
    LightMgr_SetLightScene(kMissileLightScene);
}

void CMissile::DrawAfter()
{
    // Must pick the same environment as DrawBefore, so m_bGameScene may not change between the two
    // calls.
    HyEnv* env = EnvMgr_SetEnv(m_bGameScene ? kGameEnv : kFadingSceneEnv);
    if (!env)
        return;
    // The projectile's entries keep the attribute DrawBefore set: the reset goes to a copy.
    env->_stackAttribute();
    if (HyAttribute* a = env->GetAttribute()) {
        a->alpha = 1.0f;
        a->color[0] = a->color[1] = a->color[2] = 0.0f;
        // Turns off both controls DrawBefore set, so whatever is drawn next does not inherit the
        // tint or the fade.
        a->_setControl(~(HY_ATTR_ALPHA_MULTIPLY | HY_ATTR_DIFFUSE_ADD), 0);
    }
}
