/*
 * Two kinds of helper share this code: scalar ones that turn a direction into angles, a length or
 * a point, and matrix ones that turn a camera-space matrix about its own position. The three
 * public axis functions differ only in the Axis they pass to FixCameraAxis, which does the work.
 * No state is kept between calls.
 */
#include "graphics/HyVector.h"

#include <cmath>

#include "graphics/HyNotify.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr int kHalfTurn = 0x8000;

KfVectorNNGL Vec(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = 0.0f;
    return v;
}

enum class Axis { X, Y, Z };

// The shortest turn taking the matrix's axis onto the target direction, about the
// matrix's own position; a turn of nearly 180 degrees has no stable axis, so a half
// turn about a fixed axis stands in for it.
void FixCameraAxis(KfMatrixNNGL* out, const KfMatrixNNGL* m, Axis axis)
{
    const KfVectorNNGL t = Vec(m->m[12], m->m[13], m->m[14]);
    KfVectorNNGL a, b;
    switch (axis) {
    case Axis::X:
        a = Vec(m->m[0], m->m[1], m->m[2]);
        // The position is flattened to the XZ plane and turned a quarter there, giving the
        // sideways direction. With t = (0, 0, -5), b becomes (0, 0, -1) and then (1, 0, 0).
        b = Vec(t.x, 0.0f, t.z);
        KfNormalizeVector(&b, &b);
        b = Vec(-b.z, b.y, b.x);
        break;
    case Axis::Y:
        a = Vec(m->m[4], m->m[5], m->m[6]);
        b = Vec(0.0f, t.y, t.z);
        KfNormalizeVector(&b, &b);
        b = Vec(b.x, -b.z, b.y);
        break;
    case Axis::Z:
    default:
        a = Vec(-m->m[8], -m->m[9], -m->m[10]);
        b = t;
        KfNormalizeVector(&b, &b);
        break;
    }
    KfNormalizeVector(&a, &a);
    const float d = KfInnerProduct(&a, &b);
    const float s = std::sqrt((d + 1.0f) * 2.0f);
    // s is twice the cosine of half the turn, and it divides the quaternion below. Written as a
    // negated test, the check also catches NaN, which the root gives when rounding takes d below
    // -1.
    if (!(s >= 0.01f)) {
        switch (axis) {
        case Axis::X: KfRotateMatrixY(out, m, kHalfTurn); break;
        case Axis::Y: KfRotateMatrixZ(out, m, kHalfTurn); break;
        case Axis::Z: KfRotateMatrixX(out, m, kHalfTurn); break;
        }
        return;
    }
    KfVectorNNGL c;
    KfOuterProduct(&c, &a, &b);
    KfQuaternionNNGL q;
    KfSetQuaternion(&q, c.x / s, c.y / s, c.z / s, s * 0.5f);
    KfMatrixNNGL r, to, back, step;
    KfQuaternionToMatrix(&r, &q);
    nnMakeTranslateMatrix(&to, t.x, t.y, t.z);
    nnMakeTranslateMatrix(&back, -t.x, -t.y, -t.z);
    // Read from right to left: move the position to the origin, rotate, move back. The translation
    // of m therefore survives the turn.
    nnMultiplyMatrix(&step, &to, &r);
    nnMultiplyMatrix(&step, &step, &back);
    nnMultiplyMatrix(out, &step, m);
}

} // namespace

// Pitch is negated because a positive X turn takes +Z towards -Y. Direction (0, 1, 0) gives x =
// -0x4000, a quarter turn up.
void HyVectorToRotation(KfRotationWIN* rot, float x, float y, float z)
{
    rot->y = KfArcTan2(x, z);
    rot->x = -KfArcTan2(y, std::sqrt(x * x + z * z));
    rot->z = 0;
}

void HyVectorToRotation(KfRotationWIN* rot, const KfVectorNNGL* v) { HyVectorToRotation(rot, v->x, v->y, v->z); }

void HyVectorToRotation(KfRotationWIN* rot, const KfVectorNNGL* from, const KfVectorNNGL* to)
{
    HyVectorToRotation(rot, to->x - from->x, to->y - from->y, to->z - from->z);
}

void _HyPointToVector(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b) { KfSubVector(out, a, b); }

float _HyVectorToLength(const KfVectorNNGL* v) { return _HyVectorToLength(v->x, v->y, v->z); }

float _HyVectorToLength(const KfVectorNNGL* a, const KfVectorNNGL* b)
{
    return _HyVectorToLength(b->x - a->x, b->y - a->y, b->z - a->z);
}

float _HyVectorToLength(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

void _HyVectorCalcPoint2Length(KfVectorNNGL* out, const KfVectorNNGL* from, const KfVectorNNGL* to,
                               float length)
{
    // The direction is complete before out is written, so out may be from or to.
    KfVectorNNGL d = Vec(to->x - from->x, to->y - from->y, to->z - from->z);
    KfNormalizeVector(&d, &d);
    out->x = from->x + d.x * length;
    out->y = from->y + d.y * length;
    out->z = from->z + d.z * length;
}

void HyMatrixCreateDecal(KfMatrixNNGL*, const KfVectorNNGL*, const KfVectorNNGL*, const KfVectorNNGL*)
{
    HyNotify(3, 119);
}

void HyMatrixFixCameraAxisX(KfMatrixNNGL* out, const KfMatrixNNGL* m) { FixCameraAxis(out, m, Axis::X); }
void HyMatrixFixCameraAxisY(KfMatrixNNGL* out, const KfMatrixNNGL* m) { FixCameraAxis(out, m, Axis::Y); }
void HyMatrixFixCameraAxisZ(KfMatrixNNGL* out, const KfMatrixNNGL* m) { FixCameraAxis(out, m, Axis::Z); }
