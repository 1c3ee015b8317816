/*
 * Computes the drum's hit points, flight and spin axis, and the bob of two model nodes. A throw is
 * either aimed at a point from Zt02A_TargetPoint or sent straight along a yaw, and both fill the
 * same velocity, arc and flight time. The bob needs Start before its first Step, while Kick only
 * raises the rates that the next Step uses.
 */
#include "game/zako_zt_zs_zm_zh/ZT02A.h"

#include <algorithm>
#include <cmath>

#include "kf_varn/KfMath.h"

int Zt02A_MissileHP(int playersNow, int difficulty)
{
    // Difficulty 0 to 5 adds nothing, 6 to 11 adds 1 and 12 up adds 2, so two players at
    // difficulty 8 face 4 + 1 = 5.
    const int band = difficulty <= 5 ? 0 : difficulty <= 11 ? 1 : 2;
    return (playersNow == 2 ? 4 : 2) + band;
}

namespace {

constexpr float kHalf = 22.0f;
// kTop - kDrop must equal kBottom, or the two halves of the cycle would no longer meet and the
// nodes would jump.
constexpr float kTop = 0.4f, kDrop = 1.75f, kBottom = -1.35f;
constexpr float kEase = 0.03f;
// The root movement's weights per axis and its scale to a cycle rate.
constexpr float kWeightX = 0.6f, kWeightY = 2.25f, kWeightZ = 0.4f, kRateScale = 15.0f;
// Keeps a division finite, as the flight time's.
constexpr float kTiny = 0.00001f;

KfVectorNNGL Vec(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 0.0f;
    return v;
}

} // namespace

void SZt02ABob::Start(float phase0)
{
    for (int i = 0; i < 2; ++i) {
        phase[i] = phase0;
        rate[i] = 1.0f;
        offset[i] = Offset(phase0);
    }
}

void SZt02ABob::Step(const KfVectorNNGL& rootMove, float step)
{
    const float x = kWeightX * rootMove.x, y = kWeightY * rootMove.y, z = kWeightZ * rootMove.z;
    // Dividing by the step turns the movement into a speed: 0.2 upward in a step of 1 gives 2.25 *
    // 0.2 * 15 = 6.75. A zero step counts as standing still.
    const float speed = step > 0.0f ? std::sqrt(x * x + y * y + z * z) * kRateScale / step : 0.0f;
    for (int i = 0; i < 2; ++i) {
        rate[i] = std::max(rate[i], speed);
        phase[i] += step * rate[i];
        // One subtraction is enough as long as a step advances the phase by less than a full
        // cycle.
        if (phase[i] >= kCycle)
            phase[i] -= kCycle;
        // Easing comes after the phase has moved, so a kick acts at full strength for one step:
        // 6.75 then falls to about 6.55.
        rate[i] = std::max(rate[i] * (1.0f - kEase * step), 1.0f);
        offset[i] = Offset(phase[i]);
    }
}

void SZt02ABob::Kick(float kick)
{
    for (float& r : rate)
        r = std::max(r, kick);
}

float SZt02ABob::Offset(float p)
{
    // Phase 11 gives 0.4 - 1.75 / 4 = -0.0375, and phase 33 on the way back up gives -0.475.
    if (p < kHalf)
        return kTop - kDrop * p * p / (kHalf * kHalf);
    return (p - kHalf) * kDrop / kHalf + kBottom;
}

KfVectorNNGL SZt02ABob::Lift(float offset) { return Vec(0.0f, offset, (offset - kTop) * -0.4f); }

SZt02AThrow Zt02A_AimThrow(const KfVectorNNGL& from, const KfVectorNNGL& target)
{
    KfVectorNNGL way = target - from;
    const float length = KfGetVectorScalar(&way);
    // Only the arc and the flight time use the held distance; the velocity uses the true length
    // and so keeps its speed.
    const float d = std::max(length, ZT02A_MIN_THROW_DISTANCE);
    SZt02AThrow t;
    // Released right at its point the drum has no way to go: it drops where it is.
    t.velocity = length > 0.0f ? way * (ZT02A_THROW_SPEED / length) : Vec(0.0f, 0.0f, 0.0f);
    // The arc is zero at s = 0 and s = d and peaks at 3 halfway, whatever the distance.
    t.a1 = 12.0f / d;
    t.a2 = -t.a1 / d;
    // Twice the time needed to reach the target: a distance of 16 takes 10 frames, and the flight
    // time is about 20.
    t.flightTime = 2.0f * d / (ZT02A_THROW_SPEED + kTiny);
    return t;
}

SZt02AThrow Zt02A_StraightThrow(float yaw)
{
    KfVectorNNGL dir = Vec(std::sin(yaw), -0.1f, std::cos(yaw));
    KfNormalizeVector(&dir, &dir);
    SZt02AThrow t;
    t.velocity = dir;
    t.a1 = 0.08f;
    // The added height is back to zero at 150 and peaks at 3 at 75, the same peak as an aimed
    // throw.
    t.a2 = -0.08f / 150.0f;
    t.flightTime = 300.0f / (KfGetVectorScalar(&dir) + kTiny);
    return t;
}

KfVectorNNGL Zt02A_TargetPoint(const KfVectorNNGL& camera, const KfVectorNNGL& player)
{
    KfVectorNNGL p = (camera + player) * 0.5f;
    p.y = camera.y - 5.0f;
    return p;
}

int Zt02A_ChooseTarget(int targetPlayer, float distance0, float distance1)
{
    if (targetPlayer == 1 || (targetPlayer == 2 && distance1 < distance0))
        return 1;
    return 0;
}

KfVectorNNGL Zt02A_SpinAxis(const KfVectorNNGL& velocity, const KfVectorNNGL& cameraUp)
{
    KfVectorNNGL across;
    KfOuterProduct(&across, &velocity, &cameraUp);
    KfVectorNNGL axis = Vec(-across.x, 0.0f, -across.z);
    if (KfGetVectorScalar(&axis) <= 0.0f)
        return Vec(1.0f, 0.0f, 0.0f);  // thrown along the camera's up: any level axis
    KfNormalizeVector(&axis, &axis);
    return axis;
}
