/*
 * Turns directions into angles, splits and moves vectors, and scales a camera shake by distance.
 * The three GetAngle functions differ in axes and signs and share DerivedAngle for their second
 * step; VectorNearZero is VectorNearVector aimed at the origin, and CameraSwingPlayerDistance
 * builds on GetCameraDistance. No state is kept here. Vector results are built so that an output
 * may be the same object as an input.
 */
#include "game/frame/app/GameMath.h"

#include "game/frame/camera/CamCtrlMgr.h"
#include "kf_varn/KfMath.h"
#include "system/IzCollision.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The angle the third component r makes with the plane of (p, q), given a =
// atan2(p, q): r over the larger of cos(a) and sin(a) times its partner, so no
// square root is needed and the division stays well conditioned.
int DerivedAngle(int a, float p, float q, float r)
{
    float c;
    int b;
    // Picks the cosine within 45 degrees of either end of the q axis, else the sine, so |c| stays
    // at about 0.7 or more. For a = 0x1000 the sum 0x3000 has bit 0x4000 clear: cosine. For a =
    // 0x3000 it is 0x5000: sine.
    if (((a + 0x2000) & 0x4000) == 0) {
        c = KfCos(a);
        b = KfArcTan2(r * c, q);
    } else {
        c = KfSin(a);
        b = KfArcTan2(r * c, p);
    }
    // A negative c flips both arctangent arguments, which is half a turn too much. With p = 0, q =
    // -1, r = 1, c is -1 and b comes out at -135 degrees; taking off 0x8000 and wrapping to 16
    // bits gives 0x2000, the right 45 degrees.
    if (c < 0.0f)
        b = int(int16_t(b - 0x8000));
    return b;
}

float Length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

} // namespace

// Both angles are 0 along +z; (1, 0, 1) gives 0 and 45 degrees.
void GetAngleXY(float x, float y, float z, int* first, int* second)
{
    const int a = KfArcTan2(-y, z);
    *first = a;
    *second = DerivedAngle(a, -y, z, x);
}

// Both angles are 0 along +x. The angle found first goes to *second, here and in GetAngleZX, the
// reverse of GetAngleXY.
void GetAngleZY(float x, float y, float z, int* first, int* second)
{
    const int a = KfArcTan2(y, x);
    *second = a;
    *first = DerivedAngle(a, y, x, -z);
}

// Both angles are 0 along +y; (0, 1, 1) gives 45 degrees in *first.
void GetAngleZX(float x, float y, float z, int* first, int* second)
{
    const int a = KfArcTan2(-x, y);
    *second = a;
    *first = DerivedAngle(a, -x, y, z);
}

void VectorToRotate(KfVectorNNGL& v, KfRotationWIN& rotation)
{
    rotation.z = KfArcTan2(v.y, v.x);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    // Undoing the roll brings v into the xz plane, so w.x is its length in xy and the yaw follows
    // from w.x and w.z. For v = (0, 1, 0) the roll is 0x4000, w is (1, 0, 0) and the yaw is
    // 0x4000.
    KfRotateMatrixZ(&m, &m, -rotation.z);
    KfVectorNNGL w;
    KfCalcVector(&w, &m, &v);
    rotation.y = KfArcTan2(w.x, w.z);
    rotation.x = 0;
}

float GetDistancePoint2Plane(const KfVectorNNGL* point, const KfVectorNNGL* planePoint, const KfVectorNNGL* normal)
{
    const float d = (point->x - planePoint->x) * normal->x + (point->y - planePoint->y) * normal->y +
                    (point->z - planePoint->z) * normal->z;
    // Drops the sign, which would tell the side of the plane.
    return std::fabs(d);
}

void VectorDivideNormal(KfVectorNNGL& normalPart, KfVectorNNGL& tangentPart, const KfVectorNNGL& v,
                        const KfVectorNNGL& n)
{
    // n must have unit length: one of length 2 would make the normal part four times too long. The
    // two parts add up to v in x, y and z.
    const float along = v.x * n.x + v.y * n.y + v.z * n.z;
    KfVectorNNGL normal = n;
    normal.x = n.x * along, normal.y = n.y * along, normal.z = n.z * along;
    KfVectorNNGL tangent = v;
    tangent.x = v.x - normal.x, tangent.y = v.y - normal.y, tangent.z = v.z - normal.z;
    normalPart = normal;
    tangentPart = tangent;
}

void VectorBackNormal(KfVectorNNGL& out, const KfVectorNNGL& base, const KfVectorNNGL& position,
                      const KfVectorNNGL& hit, const KfVectorNNGL&)
{
    // The whole penetration is taken back, not only its part along the normal: the
    // one enemy that uses this is tuned to that.
    KfVectorNNGL result = base;
    result.x = base.x - (position.x - hit.x);
    result.y = base.y - (position.y - hit.y);
    result.z = base.z - (position.z - hit.z);
    out = result;
}

void CalcMatrixTransRot(KfVectorNNGL* v, KfMatrixNNGL* m)
{
    const float* e = m->m;
    // Read before the writes, since v is overwritten in place. The matrix holds its translation in
    // elements 12 to 14, and v counts as a point: its w is neither read nor changed.
    const float x = v->x, y = v->y, z = v->z;
    v->x = e[0] * x + e[4] * y + e[8] * z + e[12];
    v->y = e[1] * x + e[5] * y + e[9] * z + e[13];
    v->z = e[2] * x + e[6] * y + e[10] * z + e[14];
}

void EraseTraslate(unsigned int node, KfMatrixNNGL* m, unsigned int)
{
    if (node != 1)
        return;
    m->m[12] = 0.0f;
    m->m[13] = 0.0f;
    m->m[14] = 0.0f;
    m->m[15] = 1.0f;
}

void VectorNearVector(KfVectorNNGL& v, const KfVectorNNGL& target, float step)
{
    const float dx = target.x - v.x, dy = target.y - v.y, dz = target.z - v.z;
    const float length = Length3(dx, dy, dz);
    const float s = std::fabs(step);
    // Already there (also with a step of 0): nothing to normalise.
    if (length < s || length == 0.0f) {
        v = target;
        return;
    }
    // From x = 0 toward 10 with step 3, x goes to 3, 6 and 9; then the remaining 1 is below the
    // step and v takes the target, so it can't overshoot.
    v.x += dx / length * s;
    v.y += dy / length * s;
    v.z += dz / length * s;
}

void VectorNearZero(KfVectorNNGL& v, float step)
{
    KfVectorNNGL zero;
    // Copied into v only on landing, so v.w becomes 1 then and keeps its value before.
    zero.x = 0.0f, zero.y = 0.0f, zero.z = 0.0f, zero.w = 1.0f;
    VectorNearVector(v, zero, step);
}

float ValueNearZero(float a, float step)
{
    // With a step of 2, 5 goes to 3, 1 and 0. The step must not be negative: its sign is kept
    // here, and it would drive the value away from 0.
    if (std::fabs(0.0f - a) > step)
        return a <= 0.0f ? a + step : a - step;
    return 0.0f;
}

double ValueNearValue(float a, float target, float step)
{
    const float diff = target - a;
    if (std::fabs(diff) > step)
        return diff >= 0.0f ? double(a) + double(step) : double(a) - double(step);
    return double(target);
}

void VectorInterpolateCatmullRom(KfVectorNNGL& out, const KfVectorNNGL& p0, const KfVectorNNGL& p1,
                                 const KfVectorNNGL& p2, const KfVectorNNGL& p3, float t)
{
    if (t < 0.0f) {
        out = p1;
        return;
    }
    if (t > 1.0f) {
        out = p2;
        return;
    }
    // The weights add up to 1; at t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625. Unlike the
    // two end cases, which copy a whole point, this path leaves out.w alone.
    const float t2 = t * t, t3 = t2 * t;
    const float c0 = -0.5f * t3 + t2 - 0.5f * t;
    const float c1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
    const float c2 = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
    const float c3 = 0.5f * t3 - 0.5f * t2;
    out.x = p0.x * c0 + p1.x * c1 + p2.x * c2 + p3.x * c3;
    out.y = p0.y * c0 + p1.y * c1 + p2.y * c2 + p3.y * c3;
    out.z = p0.z * c0 + p1.z * c1 + p2.z * c2 + p3.z * c3;
}

int VectorInterpolateSpringDamper(KfVectorNNGL& out, const KfVectorNNGL& previous, const KfVectorNNGL& current,
                                  const KfVectorNNGL& target, float k, float d, float minStep)
{
    const float dx = target.x - current.x, dy = target.y - current.y, dz = target.z - current.z;
    const float dist = Length3(dx, dy, dz);
    // On the target (also with a least step of 0) there is no direction to step in.
    if (dist < minStep || dist == 0.0f) {
        out = target;
        return 0;
    }
    const float ux = dx / dist, uy = dy / dist, uz = dz / dist;
    // Speed toward the target over the last step, so previous must be the position one call
    // earlier.
    const float velocity =
        (current.x - previous.x) * ux + (current.y - previous.y) * uy + (current.z - previous.z) * uz;
    // With dist 10, k 0.2, velocity 1 and d 0.5 the step is 2 - 0.5 = 1.5. A positive minStep
    // keeps strong damping from stopping or reversing the move.
    const float step = std::max(dist * k - velocity * d, minStep);
    KfVectorNNGL result = current;
    result.x = current.x + ux * step;
    result.y = current.y + uy * step;
    result.z = current.z + uz * step;
    out = result;
    return 1;
}

float GetCameraDistance(const KfVectorNNGL& point)
{
    if (!pCamCtrlMgr)
        return 10000.0f;
    KfVectorNNGL camera;
    camera.x = camera.y = camera.z = camera.w = 0.0f;
    CamCtrlMgr_GetCamPosition(&camera);
    return IzCollisionDistanceP2P(&point, &camera);
}

void CameraSwingPlayerDistance(const KfMatrixNNGL& m)
{
    KfVectorNNGL at;
    at.x = m.m[12], at.y = m.m[13], at.z = m.m[14], at.w = 1.0f;
    // Falls evenly from 1 at the camera to 0 at 300 units and beyond. At 75 units k is 0.75, which
    // gives amplitudes of 0.75, 1.125 and 1.125 and a duration of 252.
    const float k = 1.0f - std::min(GetCameraDistance(at), 300.0f) / 300.0f;
    KfVectorNNGL amplitude;
    amplitude.x = 1.0f * k, amplitude.y = 1.5f * k, amplitude.z = 1.5f * k, amplitude.w = 0.0f;
    // At 300 units the duration is 0, which also stops a nearer shake still running.
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetShake(&amplitude, 10.0f * k, int(336.0f * k), 0, 0.0f);
}
