/*
 * Flies a missile along a four-point Bezier curve kept in the camera's frame, so the path moves
 * with the view. A launch writes the hand's position into the last point of a shared set, and the
 * new wave copies the points. Its parameter starts at 1, at the hand, and Draw lowers it toward 0;
 * SetPos turns it into a world position and a heading. The wave owns a flight trunk and a break
 * trunk: Break swaps the first for the second, and MissileMain kills the wave once the second has
 * ended.
 */
#include "game/bosses_4_to_6/St5BossWave.h"

#include <cmath>

#include "game/bosses_1_to_3/BossMgr.h"
#include "game/bosses_4_to_6/St5Boss.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzInterpolation.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kModelItem = 1;
constexpr int kHolderNode = 1;
constexpr float kReach = 12.0f;
// Used for two separate tests: Draw ends the flight when m_fT falls to it, and Break compares
// m_HitPoint with it.
constexpr float kAlive = 0.01f;
constexpr float kLookBack = 0.01f;
// The enemy manager picks the nearer player itself.
constexpr int kAnyPlayer = -2;

// P3 of every set is the hand, written at launch. Sets 3 to 5, 9 to 11 and 15 to 17
// mirror 0 to 2, 6 to 8 and 12 to 14 in x; 22 to 25 mirror 18 to 21.
SSt5WaveSet sWaveSets[ST5WAVE_SETS] = {
    {{0, 36, 20, 0}, {0, 20, 44, 0}, {0, -90, -150, 0}},       // b0
    {{0, 35, 60, 0}, {0, 0, 22, 0}, {0, -90, -150, 0}},        // b1
    {{0, 20, 100, 0}, {0, -10, 0, 0}, {0, -90, -150, 0}},      // b2
    {{0, -36, -20, 0}, {0, 20, 44, 0}, {0, -90, -150, 0}},     // b3
    {{0, -35, -60, 0}, {0, 0, 22, 0}, {0, -90, -150, 0}},      // b4
    {{0, -20, -100, 0}, {0, -10, 0, 0}, {0, -90, -150, 0}},    // b5
    {{0, 10, 60, 0}, {0, 0, -50, 0}, {0, -200, -200, 0}},      // bt0
    {{0, -30, 140, 0}, {0, 0, -50, 0}, {0, -200, -200, 0}},    // bt1
    {{0, -70, 200, 0}, {0, 0, -30, 0}, {0, -220, -220, 0}},    // bt2
    {{0, -10, -60, 0}, {0, 0, -50, 0}, {0, -200, -200, 0}},    // bt3
    {{0, 30, -140, 0}, {0, 0, -50, 0}, {0, -200, -200, 0}},    // bt4
    {{0, 70, -200, 0}, {0, 0, -30, 0}, {0, -220, -220, 0}},    // bt5
    {{0, 20, 20, 0}, {0, -40, 100, 0}, {0, -200, -200, 0}},    // bs0
    {{0, 40, 60, 0}, {0, -40, 120, 0}, {0, -200, -200, 0}},    // bs1
    {{0, 60, 90, 0}, {0, -30, 120, 0}, {0, -200, -200, 0}},    // bs2
    {{0, -20, -20, 0}, {0, -40, 100, 0}, {0, -200, -200, 0}},  // bs3
    {{0, -40, -60, 0}, {0, -40, 120, 0}, {0, -200, -200, 0}},  // bs4
    {{0, -60, -90, 0}, {0, -30, 120, 0}, {0, -200, -200, 0}},  // bs5
    {{40, -60, 60, 0}, {0, -10, 60, 0}, {0, -90, -150, 0}},    // d0
    {{-40, 60, 20, 0}, {-10, 0, 30, 0}, {0, -90, -150, 0}},    // d1
    {{-70, -20, 130, 0}, {0, 25, -30, 0}, {0, -100, -150, 0}}, // d2
    {{50, -120, 115, 0}, {10, 0, -50, 0}, {0, -200, -200, 0}}, // d3
    {{-40, 60, -60, 0}, {0, -10, 60, 0}, {0, -90, -150, 0}},   // d4
    {{40, -60, -20, 0}, {-10, 0, 30, 0}, {0, -90, -150, 0}},   // d5
    {{70, 20, -130, 0}, {0, 25, -30, 0}, {0, -100, -150, 0}},  // d6
    {{-50, 120, -115, 0}, {10, 0, -50, 0}, {0, -200, -200, 0}}, // d7
};

// A point of the camera's frame in world space.
KfVectorNNGL ToWorld(const KfMatrixNNGL& inverseCamera, const KfVectorNNGL& p)
{
    // Translating the inverse camera matrix by p leaves p's world position in the translation
    // elements.
    KfMatrixNNGL m;
    nnTranslateMatrix(&m, &inverseCamera, p.x, p.y, p.z);
    return KfPoint(m.m[12], m.m[13], m.m[14]);
}

KfMatrixNNGL InverseCamera()
{
    // Read afresh on each call, so a wave in flight follows a moving camera.
    KfMatrixNNGL camera, inverse;
    KfUnitMatrix(&camera);
    CamCtrlMgr_GetCamMatrix(&camera);
    KfUnitMatrix(&inverse);
    nnInvertMatrix(&inverse, &camera);
    return inverse;
}

void DeleteTrunk(CTrunk*& trunk)
{
    delete trunk;
    trunk = nullptr;
}

} // namespace

SSt5WaveSet& St5Wave_Set(int index)
{
    // The unsigned cast turns a negative index into a huge one, so -1 lands on the overflow set as
    // well. The reference is to the shared table, and a launch writes through it.
    return sWaveSets[unsigned(index) < unsigned(ST5WAVE_SETS) ? index : ST5WAVE_OVERFLOW_SET];
}

CMissileWave::CMissileWave(MlTask* parent, const float* x, const float* y, const float* z, float step)
    : CMissile(parent, 1, 0, 0, ST5BOSS_BANK, kModelItem, kHolderNode, kReach), m_fStep(step), m_fT(1.0f),
      m_pWaveEffect(nullptr), m_pBreakEffect(nullptr)
{
    // Copied, because the next launch from the same set overwrites its last point.
    for (int i = 0; i < 4; ++i) {
        m_fCtrlX[i] = x[i];
        m_fCtrlY[i] = y[i];
        m_fCtrlZ[i] = z[i];
    }
    // Needs the control points and m_fT, so it must follow the loop.
    SetPos();
    m_LocalA = KfPoint(2.5f, 0.1f, 0.0f);
    m_LocalB = KfPoint(-2.5f, -0.1f, 0.0f);
    m_LocalRadius = 3.0f;
    if (CAvpDiamante* set = BossMgr_GetDiamantePtr(0))
        m_pWaveEffect = Effect_StartTrunk(set, ST5WAVE_FLY_EFFECT, nullptr);
}

CMissileWave::~CMissileWave()
{
    DeleteTrunk(m_pWaveEffect);
    DeleteTrunk(m_pBreakEffect);
}

KfVectorNNGL CMissileWave::CurvePoint(float t) const
{
    return KfPoint(IzInterpolationBezier4(m_fCtrlX, t), IzInterpolationBezier4(m_fCtrlY, t),
                   IzInterpolationBezier4(m_fCtrlZ, t));
}

void CMissileWave::SetPos()
{
    const KfMatrixNNGL inverse = InverseCamera();
    const KfVectorNNGL p = ToWorld(inverse, CurvePoint(m_fT));
    // Two equal curve points give no direction: the wave keeps the turn it had.
    KfMatrixNNGL previous = m_Matrix;
    // Once the wave is dead its translation stays put, so the break plays where the wave was,
    // although m_Pos still follows the curve.
    if (!IsDead()) {
        KfUnitMatrix(&m_Matrix);
        KfSetMatrixTranslation(&m_Matrix, &p);
        m_MatrixMode = MISSILE_MATRIX_OWN;
    }
    m_Pos = p;

    // The heading runs from t0 to a slightly smaller t1, the way the wave travels: at 0.5 it looks
    // from 0.5 to 0.49. Below 0.01 the pair becomes 0.01 and 0, which keeps t1 from going
    // negative.
    float t0 = m_fT, t1 = m_fT - kLookBack;
    if (m_fT < kLookBack) {
        t0 = kLookBack;
        t1 = 0.0f;
    }
    const KfVectorNNGL a = ToWorld(inverse, CurvePoint(t0));
    const KfVectorNNGL b = ToWorld(inverse, CurvePoint(t1));
    KfVectorNNGL d = KfDirection(b.x - a.x, b.y - a.y, b.z - a.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The old rotation is restored with the translation now in m_Matrix, so a wave without a
    // direction still moves. Dividing by this length would spoil the matrix.
    if (!(length > 0.0f)) {
        const KfVectorNNGL at = KfPoint(m_Matrix.m[12], m_Matrix.m[13], m_Matrix.m[14]);
        KfSetMatrixTranslation(&previous, &at);
        m_Matrix = previous;
        return;
    }
    d.x /= length, d.y /= length, d.z /= length;

    const int yaw = KfArcTan2(d.x, d.z);
    // Near +-90 degrees the cosine is small: the sine carries the horizontal part.
    const bool bySine = ((yaw + 0x2000) & 0x4000) != 0;
    // With h as the horizontal length, d.x is h times the sine of yaw and d.z is h times the
    // cosine, so the larger of the two is used. Yaw 0x1000 plus 0x2000 is 0x3000, bit 0x4000 is
    // clear and the cosine serves; yaw 0x4000 gives 0x6000 and the sine serves.
    const float c = bySine ? KfSin(yaw) : KfCos(yaw);
    int pitch = KfArcTan2(-d.y * c, bySine ? d.x : d.z);
    // A negative c flips both arguments and so turns the pitch by half a turn, which this takes
    // back. For a level heading along -z, c is -1 and the arctangent gives 0x8000; the subtraction
    // brings it to 0.
    if (c < 0.0f)
        pitch = int16_t(pitch - 0x8000);
    KfUnitMatrixRotation(&m_Matrix);
    KfRotateMatrixXYZ(&m_Matrix, &m_Matrix, pitch, yaw, 0);
}

void CMissileWave::MissileMain()
{
    if (Missile_Paused())
        return;
    CMissile::MissileMain();
    KfMatrixNNGL root;
    // Built after the base update so that the trunks get this frame's matrix. The scale goes into
    // the copy alone, leaving m_Matrix unscaled.
    nnScaleMatrix(&root, &m_Matrix, ST5WAVE_EFFECT_SCALE, ST5WAVE_EFFECT_SCALE, ST5WAVE_EFFECT_SCALE);
    for (CTrunk* trunk : {m_pWaveEffect, m_pBreakEffect}) {
        if (!trunk)
            continue;
        Effect_SetRoot(trunk, root);
        trunk->ServerExec(Missile_FrameStep());
    }
    // Kill deletes both trunks, so nothing after this may use them.
    if (m_pBreakEffect && m_pBreakEffect->IsEnd())
        Kill();
}

void CMissileWave::Draw()
{
    DrawBefore();
    if (m_pWaveEffect) {
        if (!Missile_Paused()) {
            // The flight advances here, once per unpaused draw, and not by the frame step: at a
            // step of 0.02 it takes about 50 draws. Break deletes the flight trunk, which also
            // stops the parameter.
            m_fT -= m_fStep;
            if (m_fT <= kAlive) {
                // The early return still has to close what DrawBefore opened.
                DrawAfter();
                Kill();
                return;
            }
        }
        Missile_DrawTrunk(m_pWaveEffect, false);
    }
    Missile_DrawTrunk(m_pBreakEffect, false);
    DrawAfter();
}

void CMissileWave::Post()
{
    if (Missile_Paused())
        return;
    Missile_PostTrunk(m_pWaveEffect);
    Missile_PostTrunk(m_pBreakEffect);
}

// DeleteTrunk nulls each pointer, so the destructor can run the same deletes again without harm.
void CMissileWave::Kill()
{
    DeleteTrunk(m_pWaveEffect);
    DeleteTrunk(m_pBreakEffect);
    CMissile::Kill();
}

int CMissileWave::DamagePl()
{
    if (pEnemyMgr)
        pEnemyMgr->SetPlayerDamageForMissile(kAnyPlayer, ST5WAVE_DAMAGE, this);
    return 1;
}

void CMissileWave::Break()
{
    if (m_HitPoint > kAlive) {
        // Reached a player: it simply goes.
        Kill();
    } else {
        // Shot down: the flight trunk gives way to the break trunk, and the task lives on until
        // MissileMain sees that trunk end.
        MissileNeighbours()->PlaySe(ST5BOSS_SE_PACKAGE, ST5WAVE_BREAK_CUE);
        DeleteTrunk(m_pWaveEffect);
        if (CAvpDiamante* set = BossMgr_GetDiamantePtr(0))
            m_pBreakEffect = Effect_StartTrunk(set, ST5WAVE_BREAK_EFFECT, nullptr);
    }
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
}

CMissileWave* St5Wave_Launch(MlTask* parent, const KfMatrixNNGL& handWorld, int index, float step)
{
    MissileNeighbours()->PlaySe(ST5BOSS_SE_PACKAGE, ST5WAVE_LAUNCH_CUE);
    SSt5WaveSet& set = St5Wave_Set(index);
    KfMatrixNNGL camera, hand;
    KfUnitMatrix(&camera);
    CamCtrlMgr_GetCamMatrix(&camera);
    // Brings the hand from world space into the camera's frame, where the other three points of
    // the set already are.
    nnMultiplyMatrix(&hand, &camera, &handWorld);
    set.x[3] = hand.m[12];
    set.y[3] = hand.m[13];
    set.z[3] = hand.m[14];
    return new CMissileWave(parent, set.x, set.y, set.z, step);
}

void CST5BOSSAI::ShootMissile(int node, int index, float step)
{
    KfMatrixNNGL hand;
    KfUnitMatrix(&hand);
    GetNodeMatrix(hand, node);
    // The wave is given the boss's parent, which makes it the boss's sibling in the task tree and
    // not its child.
    St5Wave_Launch(GetParent(), hand, index, step);
}
