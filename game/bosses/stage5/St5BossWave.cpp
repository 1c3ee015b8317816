/*
 * Launches, flies and ends the energy waves of the stage-5 boss. ShootMissile fetches a hand
 * node's matrix, St5Wave_Launch writes its place into a shared control set, and the constructor
 * copies that set, so a later launch cannot bend a wave already in flight. Draw lowers m_fT from 1
 * towards 0, while SetPos maps the curve point through the inverse of the current camera, which
 * makes a flying wave follow the camera's movement. Break swaps the flying effect for the breaking
 * one, and MissileMain removes the wave when that effect has ended.
 */
#include "game/bosses/stage5/St5BossWave.h"

#include <cmath>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage5/St5Boss.h"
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
// Serves two tests: the curve parameter at which Draw ends the flight, and the hit points above
// which Break takes the wave as not shot down.
constexpr float kAlive = 0.01f;
// Distance in curve parameter between the two points from which SetPos takes the direction of
// flight.
constexpr float kLookBack = 0.01f;
// The enemy manager picks the nearer player itself.
constexpr int kAnyPlayer = -2;

// P3 of every set is the hand, written at launch. Sets 3 to 5, 9 to 11 and 15 to 17
// mirror 0 to 2, 6 to 8 and 12 to 14 in x; 22 to 25 mirror 18 to 21.
float x4b0[4] = {0, 36, 20, 0}, y4b0[4] = {0, 20, 44, 0}, z4b0[4] = {0, -90, -150, 0};
float x4b1[4] = {0, 35, 60, 0}, y4b1[4] = {0, 0, 22, 0}, z4b1[4] = {0, -90, -150, 0};
float x4b2[4] = {0, 20, 100, 0}, y4b2[4] = {0, -10, 0, 0}, z4b2[4] = {0, -90, -150, 0};
float x4b3[4] = {0, -36, -20, 0}, y4b3[4] = {0, 20, 44, 0}, z4b3[4] = {0, -90, -150, 0};
float x4b4[4] = {0, -35, -60, 0}, y4b4[4] = {0, 0, 22, 0}, z4b4[4] = {0, -90, -150, 0};
float x4b5[4] = {0, -20, -100, 0}, y4b5[4] = {0, -10, 0, 0}, z4b5[4] = {0, -90, -150, 0};
float x4bt0[4] = {0, 10, 60, 0}, y4bt0[4] = {0, 0, -50, 0}, z4bt0[4] = {0, -200, -200, 0};
float x4bt1[4] = {0, -30, 140, 0}, y4bt1[4] = {0, 0, -50, 0}, z4bt1[4] = {0, -200, -200, 0};
float x4bt2[4] = {0, -70, 200, 0}, y4bt2[4] = {0, 0, -30, 0}, z4bt2[4] = {0, -220, -220, 0};
float x4bt3[4] = {0, -10, -60, 0}, y4bt3[4] = {0, 0, -50, 0}, z4bt3[4] = {0, -200, -200, 0};
float x4bt4[4] = {0, 30, -140, 0}, y4bt4[4] = {0, 0, -50, 0}, z4bt4[4] = {0, -200, -200, 0};
float x4bt5[4] = {0, 70, -200, 0}, y4bt5[4] = {0, 0, -30, 0}, z4bt5[4] = {0, -220, -220, 0};
float x4bs0[4] = {0, 20, 20, 0}, y4bs0[4] = {0, -40, 100, 0}, z4bs0[4] = {0, -200, -200, 0};
float x4bs1[4] = {0, 40, 60, 0}, y4bs1[4] = {0, -40, 120, 0}, z4bs1[4] = {0, -200, -200, 0};
float x4bs2[4] = {0, 60, 90, 0}, y4bs2[4] = {0, -30, 120, 0}, z4bs2[4] = {0, -200, -200, 0};
float x4bs3[4] = {0, -20, -20, 0}, y4bs3[4] = {0, -40, 100, 0}, z4bs3[4] = {0, -200, -200, 0};
float x4bs4[4] = {0, -40, -60, 0}, y4bs4[4] = {0, -40, 120, 0}, z4bs4[4] = {0, -200, -200, 0};
float x4bs5[4] = {0, -60, -90, 0}, y4bs5[4] = {0, -30, 120, 0}, z4bs5[4] = {0, -200, -200, 0};
float x4d0[4] = {40, -60, 60, 0}, y4d0[4] = {0, -10, 60, 0}, z4d0[4] = {0, -90, -150, 0};
float x4d1[4] = {-40, 60, 20, 0}, y4d1[4] = {-10, 0, 30, 0}, z4d1[4] = {0, -90, -150, 0};
float x4d2[4] = {-70, -20, 130, 0}, y4d2[4] = {0, 25, -30, 0}, z4d2[4] = {0, -100, -150, 0};
float x4d3[4] = {50, -120, 115, 0}, y4d3[4] = {10, 0, -50, 0}, z4d3[4] = {0, -200, -200, 0};
float x4d4[4] = {-40, 60, -60, 0}, y4d4[4] = {0, -10, 60, 0}, z4d4[4] = {0, -90, -150, 0};
float x4d5[4] = {40, -60, -20, 0}, y4d5[4] = {-10, 0, 30, 0}, z4d5[4] = {0, -90, -150, 0};
float x4d6[4] = {70, 20, -130, 0}, y4d6[4] = {0, 25, -30, 0}, z4d6[4] = {0, -100, -150, 0};
float x4d7[4] = {-50, 120, -115, 0}, y4d7[4] = {10, 0, -50, 0}, z4d7[4] = {0, -200, -200, 0};

// The position in this table is the index given to St5Wave_Set. The sets are const, but their
// pointers lead to writable arrays, which lets St5Wave_Launch store the hand in element 3.
const SSt5WaveSet sWaveSets[ST5WAVE_SETS] = {
    {x4b0, y4b0, z4b0},
    {x4b1, y4b1, z4b1},
    {x4b2, y4b2, z4b2},
    {x4b3, y4b3, z4b3},
    {x4b4, y4b4, z4b4},
    {x4b5, y4b5, z4b5},
    {x4bt0, y4bt0, z4bt0},
    {x4bt1, y4bt1, z4bt1},
    {x4bt2, y4bt2, z4bt2},
    {x4bt3, y4bt3, z4bt3},
    {x4bt4, y4bt4, z4bt4},
    {x4bt5, y4bt5, z4bt5},
    {x4bs0, y4bs0, z4bs0},
    {x4bs1, y4bs1, z4bs1},
    {x4bs2, y4bs2, z4bs2},
    {x4bs3, y4bs3, z4bs3},
    {x4bs4, y4bs4, z4bs4},
    {x4bs5, y4bs5, z4bs5},
    {x4d0, y4d0, z4d0},
    {x4d1, y4d1, z4d1},
    {x4d2, y4d2, z4d2},
    {x4d3, y4d3, z4d3},
    {x4d4, y4d4, z4d4},
    {x4d5, y4d5, z4d5},
    {x4d6, y4d6, z4d6},
    {x4d7, y4d7, z4d7},
};

// A point of the camera's frame in world space.
KfVectorNNGL ToWorld(const KfMatrixNNGL& inverseCamera, const KfVectorNNGL& p)
{
    // Translating the inverse by p leaves the transformed point in the matrix's translation,
    // elements 12 to 14.
    KfMatrixNNGL m;
    nnTranslateMatrix(&m, &inverseCamera, p.x, p.y, p.z);
    return KfPoint(m.m[12], m.m[13], m.m[14]);
}

// The camera matrix takes world to camera, as St5Wave_Launch uses it on the hand; its inverse
// leads the curve points back.
KfMatrixNNGL InverseCamera()
{
    KfMatrixNNGL camera, inverse;
    KfUnitMatrix(&camera);
    CamCtrlMgr_GetCamMatrix(&camera);
    KfUnitMatrix(&inverse);
    nnInvertMatrix(&inverse, &camera);
    return inverse;
}

// Takes the pointer by reference and clears it, so Kill, Break and the destructor can each call it
// without deleting a trunk twice.
void DeleteTrunk(CTrunk*& trunk)
{
    delete trunk;
    trunk = nullptr;
}

} // namespace

const SSt5WaveSet& St5Wave_Set(int index)
{
    // The cast lets one comparison catch both ends: -1 turns into a huge number and gets the
    // overflow set, just as 26 does.
    return sWaveSets[unsigned(index) < unsigned(ST5WAVE_SETS) ? index : ST5WAVE_OVERFLOW_SET];
}

CMissileWave::CMissileWave(MlTask* parent, const float* x, const float* y, const float* z, float step)
    : CMissile(parent, 1, 0, 0, ST5BOSS_BANK, kModelItem, kHolderNode, kReach), m_fStep(step), m_fT(1.0f),
      m_pWaveEffect(nullptr), m_pBreakEffect(nullptr)
{
    for (int i = 0; i < 4; ++i) {
        m_fCtrlX[i] = x[i];
        m_fCtrlY[i] = y[i];
        m_fCtrlZ[i] = z[i];
    }
    // Needs the control points copied above. It gives the wave its place and turn at the hand,
    // where m_fT is 1, before the first frame.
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

// Sets the position from the curve at m_fT, then derives yaw and pitch from a second point
// slightly further along the flight. Both points go through the same inverse camera, so camera
// movement between frames does not tilt the wave.
void CMissileWave::SetPos()
{
    const KfMatrixNNGL inverse = InverseCamera();
    const KfVectorNNGL p = ToWorld(inverse, CurvePoint(m_fT));
    // Two equal curve points give no direction: the wave keeps the turn it had.
    KfMatrixNNGL previous = m_Matrix;
    // Once dead, the wave keeps its translation in m_Matrix, so the break effect stays where the
    // wave was hit instead of following the camera. m_Pos is still updated.
    if (!IsDead()) {
        KfUnitMatrix(&m_Matrix);
        KfSetMatrixTranslation(&m_Matrix, &p);
        m_MatrixMode = MISSILE_MATRIX_OWN;
    }
    m_Pos = p;

    // At 0.5 the points are 0.5 and 0.49. At 0.005 the second would fall below zero, so the pair
    // becomes 0.01 and 0. The parameter falls in flight, so a to b points forwards.
    float t0 = m_fT, t1 = m_fT - kLookBack;
    if (m_fT < kLookBack) {
        t0 = kLookBack;
        t1 = 0.0f;
    }
    const KfVectorNNGL a = ToWorld(inverse, CurvePoint(t0));
    const KfVectorNNGL b = ToWorld(inverse, CurvePoint(t1));
    KfVectorNNGL d = KfDirection(b.x - a.x, b.y - a.y, b.z - a.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negation so that a length that is not a number also ends here. m_Matrix has
    // lost its rotation by now, so the saved one is put back with the current translation.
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
    const float c = bySine ? KfSin(yaw) : KfCos(yaw);
    // The horizontal component is the horizontal length times c, so scaling the height by c too
    // leaves the right ratio without a division.
    int pitch = KfArcTan2(-d.y * c, bySine ? d.x : d.z);
    // A negative c flips both arguments and puts the angle half a turn off. For d = (0, -0.6,
    // -0.8), c is -1 and the result about -143 degrees; taking off 180 and wrapping to 16 bits
    // gives the correct 37.
    if (c < 0.0f)
        pitch = int16_t(pitch - 0x8000);
    // Only the rotation is reset, as the translation set above must survive.
    KfUnitMatrixRotation(&m_Matrix);
    KfRotateMatrixXYZ(&m_Matrix, &m_Matrix, pitch, yaw, 0);
}

void CMissileWave::MissileMain()
{
    if (Missile_Paused())
        return;
    CMissile::MissileMain();
    KfMatrixNNGL root;
    // The scale goes into a copy, so it enlarges the effects but leaves m_Matrix as it is.
    nnScaleMatrix(&root, &m_Matrix, ST5WAVE_EFFECT_SCALE, ST5WAVE_EFFECT_SCALE, ST5WAVE_EFFECT_SCALE);
    for (CTrunk* trunk : {m_pWaveEffect, m_pBreakEffect}) {
        if (!trunk)
            continue;
        Effect_SetRoot(trunk, root);
        trunk->ServerExec(Missile_FrameStep());
    }
    // Checked after the loop, because Kill deletes the trunks the loop was using.
    if (m_pBreakEffect && m_pBreakEffect->IsEnd())
        Kill();
}

void CMissileWave::Draw()
{
    DrawBefore();
    if (m_pWaveEffect) {
        if (!Missile_Paused()) {
            // With a step of 1/240 the way from 1 to 0.01 takes 238 drawn frames. After Break
            // there is no wave effect, so the parameter stands still while the break effect plays.
            m_fT -= m_fStep;
            if (m_fT <= kAlive) {
                // Closes the DrawBefore above before leaving. The return is needed because Kill
                // has deleted both effects.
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
    // Hit points left mean that the wave was not shot, so it goes without sound or break effect.
    // Otherwise it stays alive as a task until MissileMain sees the break effect end.
    if (m_HitPoint > kAlive) {
        // Reached a player: it simply goes.
        Kill();
    } else {
        MissileNeighbours()->PlaySe(ST5BOSS_SE_PACKAGE, ST5WAVE_BREAK_CUE);
        DeleteTrunk(m_pWaveEffect);
        if (CAvpDiamante* set = BossMgr_GetDiamantePtr(0))
            m_pBreakEffect = Effect_StartTrunk(set, ST5WAVE_BREAK_EFFECT, nullptr);
    }
    // Also runs after the Kill above, so CMissile::Kill must not free the object on the spot.
    m_State = MISSILE_DEAD;
    m_bHeld = 0;
}

CMissileWave* St5Wave_Launch(MlTask* parent, const KfMatrixNNGL& handWorld, int index, float step)
{
    MissileNeighbours()->PlaySe(ST5BOSS_SE_PACKAGE, ST5WAVE_LAUNCH_CUE);
    const SSt5WaveSet& set = St5Wave_Set(index);
    KfMatrixNNGL camera, hand;
    KfUnitMatrix(&camera);
    CamCtrlMgr_GetCamMatrix(&camera);
    // Brings the hand into the camera's frame, the frame of the control points. Only the
    // translation is used; the hand's rotation has no effect on the flight.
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
    St5Wave_Launch(GetParent(), hand, index, step);
}
