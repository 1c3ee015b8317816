/*
 * Carries a thrown object from release to break. Move works out the position afresh on each call
 * from start point, velocity and elapsed time, then lifts it by an arc that depends on the
 * distance to the camera. Break marks the object dead and starts an effect; MissileMain then
 * counts the broken time and runs that effect until both are over and Kill can follow. Draw shows
 * the target model with its marker before the break and the break object after it. Start point,
 * velocity, arc and flight time get neutral values in the constructor, so a flight needs them
 * filled in first.
 */
#include "game/bosses/stage3/Boss3Missile.h"

#include <cmath>

#include "cellsprite/CellSpriteScene.h"
#include "game/bosses/base/BossMgr.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kHudEnv = 15;
constexpr int kGameCamera = 5;
constexpr int kGameEnv = 5;
constexpr int kLightScene = 1;
constexpr int kMarkerPriority = 5000;
constexpr int kOwnBanksRatioClass = 2;
constexpr int kBloodKind = 13;
constexpr int kModelBank = 153;
constexpr int kScore = 20;
constexpr float kReach = 12.0f;
// Flight time until a real limit is written: Move subtracts the frame step, so at a step of 1 Kill
// comes at about the 1000th move.
constexpr float kNoFlightEnd = 999.9f;
constexpr float kBreakEffectScale = 0.8f;
// The player the enemy manager picks by its own rule.
constexpr int kAnyPlayer = -2;

void UnitAt(KfMatrixNNGL* out, const KfVectorNNGL& at)
{
    KfUnitMatrix(out);
    KfSetMatrixTranslation(out, &at);
}

// A negative end frame counts as finished, so an animation without a usable length cannot hold the
// marker in its bank.
bool MarkerAtEnd(const CCsPlayer& s)
{
    const int end = s.GetEndFrame();
    return end < 0 || s.GetFrame() >= float(end);
}

} // namespace

SBoss3MarkerBanks Boss3Missile_MarkerBanks()
{
    return ConfigMgr_GetScreenRatio() == kOwnBanksRatioClass ? SBoss3MarkerBanks{0, 1, 2} : SBoss3MarkerBanks{3, 4, 5};
}

// The unnamed bank and reach arguments are ignored: the base gets kModelBank and kReach whatever a
// kind passes for them.
CMissileSt3Boss::CMissileSt3Boss(MlTask* parent, int debris, int hitPoints, int score, unsigned int held, int,
                                 int item, int node, float)
    : CMissile(parent, hitPoints, score, held, kModelBank, item, node, kReach), m_bMarkerShown(1),
      m_pMarkerScene(nullptr), m_Elapsed(0.0f), m_BrokenTime(0.0f), m_FlightTimeLeft(kNoFlightEnd),
      m_ArcFactor2(0.0f), m_ArcFactor1(0.0f), m_pBreakObj(nullptr), m_pBreakMotion(nullptr), m_SpinRate(0.0f),
      m_BreakStart(0.0f), m_BreakEnd(0.0f), m_pBreakEffect(nullptr), m_HeightOffset(0.0f), m_bDebris(debris),
      m_BreakSound(0)
{
    m_StartPos = KfPoint(0.0f, 1.0f, 0.0f);
    m_Velocity = KfDirection(0.0f, 0.0f, 0.0f);
    KfSetQuaternion(&m_StartRot, 0.0f, 0.0f, 0.0f, 1.0f);
    m_SpinAxis = KfDirection(0.0f, 1.0f, 0.0f);
    KfUnitMatrix(&m_BreakEffectMatrix);
    m_pMarkerScene = PlMgr_NewScene(BOSS3MISSILE_MARKER_BANK, BOSS3MISSILE_MARKER_ITEM);
    m_Marker.Initialize(PlMgr_GetSpriteCrops(), m_pMarkerScene, 0, 1.0f, kMarkerPriority);
    InitWeakPointDisp(1);
}

CMissileSt3Boss::~CMissileSt3Boss()
{
    if (m_pBreakObj)
        m_pBreakObj->Destroy();
    m_pBreakObj = nullptr;
    Missile_DeleteTrunk(m_pBreakEffect);
    DestroyWeakPointDisp();
}

// Called from the kinds' constructors. If the object or its motion is missing, m_BreakEnd stays 0,
// and after a break the effect alone can delay Kill.
void CMissileSt3Boss::SetBreak(int bank, int item, int motionItem, int sound)
{
    m_BreakSound = sound;
    m_pBreakObj = DataMgr_DuplicateObject3D(bank, item);
    m_pBreakMotion = DataMgr_GetMotion(bank, motionItem);
    if (m_pBreakObj && m_pBreakMotion) {
        m_pBreakObj->SetMotion(m_pBreakMotion);
        m_BreakStart = m_pBreakMotion->GetStartMotionFrame();
        m_BreakEnd = m_pBreakMotion->GetMaxMotionFrame();
    }
}

// Restarts the marker on the first frame of the appear bank without looping, because WeakPointDraw
// waits for that bank's end before it goes on to idle.
void CMissileSt3Boss::InitWeakPointDisp(int show)
{
    m_bMarkerShown = show ? 1 : 0;
    m_Marker.SetAnimBankNo(Boss3Missile_MarkerBanks().appear);
    m_Marker.SetFrame(0.0f);
    m_Marker.SetLoop(false);
    m_Marker.CalcScene(false);
}

// The marker lets go of the scene before the scene is deleted, so it is not left pointing at freed
// memory. A second call deletes null, which does nothing.
void CMissileSt3Boss::DestroyWeakPointDisp()
{
    m_Marker.SetCsScene(nullptr);
    delete m_pMarkerScene;
    m_pMarkerScene = nullptr;
}

void CMissileSt3Boss::MissileMain()
{
    if (Missile_Paused())
        return;
    CMissile::MissileMain();
    if (IsDead()) {
        m_BrokenTime += Missile_FrameStep();
        // Break motion and effect both have to be over. With m_BreakEnd 40 and a step of 1, the
        // 41st dead frame is the first to qualify; an effect ending in that frame still delays
        // Kill to the next, since its trunk is deleted below this test.
        if (m_BrokenTime > m_BreakEnd && !m_pBreakEffect) {
            Kill();
            return;
        }
    }
    if (m_pBreakEffect) {
        Effect_SetRoot(m_pBreakEffect, m_BreakEffectMatrix);
        m_pBreakEffect->ServerExec(Missile_FrameStep());
        if (m_pBreakEffect->IsEnd())
            Missile_DeleteTrunk(m_pBreakEffect);
    }
}

void CMissileSt3Boss::Move()
{
    KfVectorNNGL pos;
    KfQuaternionNNGL rotation, spin;
    GetPosRot(&pos, &rotation);
    const float step = Missile_FrameStep();
    // Unlike the position, the spin builds on the current rotation: a rate of 6 at a step of 0.5
    // turns the object 3 degrees in this call.
    Missile_SpinQuaternion(&spin, m_SpinAxis, step * m_SpinRate);
    KfMulQuaternion(&rotation, &rotation, &spin);
    m_Elapsed += step;
    KfVectorNNGL p = m_StartPos;
    p.x += m_Velocity.x * m_Elapsed;
    p.y += m_Velocity.y * m_Elapsed;
    p.z += m_Velocity.z * m_Elapsed;
    KfVectorNNGL camera = KfPoint(0.0f, 0.0f, 0.0f);
    CamCtrlMgr_GetCamPosition(&camera);
    const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
    // Measured from the straight path, before the lift. With a = 40 and D = 100 the factors are
    // -0.004 and 0.4: at d = 100 they give -40 + 40 = 0, at d = 50 they give -10 + 20 = 10.
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // a (d/D)(1 - d/D): level with the straight path at the throw and at the camera,
    // a/4 above it half-way.
    p.y += m_ArcFactor2 * d * d + m_ArcFactor1 * d;
    // A broken object stays where Break put it, though the elapsed and flight times go on counting
    // in here.
    if (!IsDead()) {
        m_Pos = p;
        m_Pos.w = 1.0f;
        m_MatrixMode = MISSILE_MATRIX_BUILD;
        m_Rot = rotation;
    }
    m_FlightTimeLeft -= step;
    if (m_FlightTimeLeft < 0.0f)
        Kill();
}

int CMissileSt3Boss::DamagePl()
{
    if (pEnemyMgr)
        pEnemyMgr->SetPlayerDamageForMissile(kAnyPlayer, BOSS3MISSILE_DAMAGE, this);
    // Whatever the players' state, a projectile that got this far is spent.
    return 1;
}

// The missile becomes dead even when no effect can be started; the sound is then skipped too, and
// an earlier break effect is left alone.
void CMissileSt3Boss::Break()
{
    KfVectorNNGL pos;
    GetPosRot(&pos, nullptr);
    if (!IsDead()) {
        m_MatrixMode = MISSILE_MATRIX_BUILD;
        m_Pos = pos;
        KfSetQuaternion(&m_Rot, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
    CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
    CTrunk* effect = Effect_StartTrunk(set, BOSS3MISSILE_BREAK_TRUNK, nullptr);
    if (!effect)
        return;
    Missile_DeleteTrunk(m_pBreakEffect);
    m_pBreakEffect = effect;
    // The upper half is the package and the lower half the cue: 0x4000E plays cue 14 of package 4.
    MissileNeighbours()->PlaySe(m_BreakSound >> 16, m_BreakSound & 0xFFFF);
    UnitAt(&m_BreakEffectMatrix, pos);
    nnScaleMatrix(&m_BreakEffectMatrix, &m_BreakEffectMatrix, kBreakEffectScale, kBreakEffectScale,
                  kBreakEffectScale);
}

void CMissileSt3Boss::ColliHitMsg(HitMsgParam* msg)
{
    // The base handles the hit first, so a missile that is dead by the time it returns gets no
    // blood.
    CMissile::ColliHitMsg(msg);
    if (msg->m_MsgKind != HITMSG_SHOT || IsDead() || msg->m_PartCode == -1 || msg->m_bNoPoint)
        return;
    const KfVectorNNGL at = KfPoint(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]);
    const KfVectorNNGL normal = KfDirection(msg->m_Norm[0], msg->m_Norm[1], msg->m_Norm[2]);
    MissileNeighbours()->Blood(kBloodKind, at, normal, 1.0f);
}

// Plays appear once, loops idle, and hides the marker when vanish has run out. The animation
// advances before the camera and environment are checked, so it keeps its timing while nothing can
// be drawn; a pause freezes it but still draws it.
void CMissileSt3Boss::WeakPointDraw()
{
    const SBoss3MarkerBanks b = Boss3Missile_MarkerBanks();
    if (!Missile_Paused()) {
        m_Marker.NextFrameSkip(1.0f);
        if (m_Marker.GetAnimBankNo() == b.appear && MarkerAtEnd(m_Marker)) {
            m_Marker.SetAnimBankNo(b.idle);
            m_Marker.SetFrame(0.0f);
            m_Marker.SetLoop(true);
        } else if (m_Marker.GetAnimBankNo() == b.vanish && MarkerAtEnd(m_Marker)) {
            m_bMarkerShown = 0;
        }
        m_Marker.CalcScene(false);
    }
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    if (!m_bMarkerShown || !camera || !EnvMgr_SetEnv(kHudEnv))
        return;
    KfVectorNNGL at = m_Pos;
    at.w = 1.0f;
    float x = 0.0f, y = 0.0f;
    if (!camera->CalculateProjection(nullptr, &at, &x, &y, nullptr))
        return;
    KfMatrixNNGL place;
    UnitAt(&place, KfPoint(x, y, 0.0f));
    nnScaleMatrix(&place, &place, BOSS3MISSILE_MARKER_SCALE, BOSS3MISSILE_MARKER_SCALE, 1.0f);
    m_Marker.Draw(&place);
}

void CMissileSt3Boss::Draw()
{
    if (IsDead())
        UnitAt(&m_Matrix, m_Pos);
    else
        WeakPointDraw();
    // The height offset is for drawing alone. Without the restore at the end it would pile up
    // wherever the matrix is not rebuilt between draws: -3, then -6, and so on.
    const KfMatrixNNGL saved = m_Matrix;
    const KfVectorNNGL up = KfDirection(0.0f, m_HeightOffset, 0.0f);
    KfTranslateMatrix(&m_Matrix, &m_Matrix, &up);
    DrawBefore();
    LightMgr_SetLightScene(kLightScene);
    if (IsDead()) {
        if (m_pBreakObj) {
            m_pBreakObj->SetFrameMotion(m_BrokenTime);
            m_pBreakObj->Draw();
        }
    } else if (m_pTarget) {
        m_pTarget->Draw();
    }
    DrawAfter();
    if (m_pBreakEffect && Effect_SetEnvUnit(kGameEnv))
        Effect_Queue(m_pBreakEffect);
    m_Matrix = saved;
}

void CMissileSt3Boss::Post()
{
    if (!Missile_Paused())
        Missile_PostTrunk(m_pBreakEffect);
}

void CMissileSt3Boss::Kill()
{
    Missile_DeleteTrunk(m_pBreakEffect);
    CMissile::Kill();
}

// ---- The kinds ----

CMissileSt3Boss_extinguisher::CMissileSt3Boss_extinguisher(MlTask* parent, int node)
    : CMissileSt3Boss(parent, 0, 2, kScore, 1, kModelBank, 3, node, kReach)
{
    m_LocalA = KfPoint(0.0f, 2.0f, 0.0f);
    m_LocalB = KfPoint(0.0f, -2.0f, 0.0f);
    m_LocalRadius = 2.0f;
    // Shifts the drawn model by -3 in height; m_Pos and the marker projected from it stay put.
    m_HeightOffset = -3.0f;
    SetBreak(142, 1, 44, 0x4000E);
}

CMissileSt3Boss_debris_large::CMissileSt3Boss_debris_large(MlTask* parent, int node)
    : CMissileSt3Boss(parent, 1, 4, kScore, 1, kModelBank, 1, node, kReach)
{
    m_LocalA = KfPoint(0.0f, 0.0f, 0.0f);
    m_LocalB = KfPoint(0.0f, 0.1f, 0.0f);
    m_LocalRadius = 7.0f;
    m_HeightOffset = 2.0f;
    // Breaks with cue 11 of package 10; object and motion come from the same bank as the model.
    SetBreak(kModelBank, 2, 83, 0xA000B);
}
