// Vector functions of the Kf library on x, y, z. A null second operand makes
// the output vector itself the other operand.
#include <cmath>

#include "kf_varn/KfMath.h"

// Copies w as well, while the component arithmetic below leaves the output's w alone.
void KfCopyVector(KfVectorNNGL* dst, const KfVectorNNGL* src) { *dst = *src; }

// The output may be the same vector as an operand, since each component is read before it is
// written and depends on no other.
void KfAddVector(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b) {
    if (b == nullptr) {
        b = out;
    }
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
}

void KfSubVector(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b) {
    // Needs its own branch because subtraction is ordered: substituting out for b would give a -
    // out. With out.x = 5 and a.x = 2 the result is 3.
    if (b == nullptr) {
        out->x = out->x - a->x;
        out->y = out->y - a->y;
        out->z = out->z - a->z;
        return;
    }
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
}

void KfMulVector(KfVectorNNGL* out, float s, const KfVectorNNGL* v) {
    if (v == nullptr) {
        v = out;
    }
    out->x = v->x * s;
    out->y = v->y * s;
    out->z = v->z * s;
}

void KfInterpolateVector(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b,
                         float t) {
    // t is not limited to 0..1, so values outside extrapolate. With a.x = 2, b.x = 10 and t =
    // 0.25, x = 2.5 + 1.5 = 4.
    const float u = 1.0f - t;
    const float x = b->x * t + a->x * u;
    const float y = b->y * t + a->y * u;
    const float z = b->z * t + a->z * u;
    out->x = x;
    out->y = y;
    out->z = z;
}

float KfInnerProduct(const KfVectorNNGL* a, const KfVectorNNGL* b) {
    return nnDotProductVectorFast(a, b);
}

void KfOuterProduct(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b) {
    if (b == nullptr) {
        // The output comes first in the product, and swapping the operands would negate the
        // result. The vector is both source and destination, so this relies on the nn function
        // working in place.
        nnCrossProductVectorFast(out, out, a);
    } else {
        nnCrossProductVectorFast(out, a, b);
    }
}

// A source of squared length 0 or 1 (or NaN) is passed through whole instead
// of being divided: callers rely on getting w along in that case.
void KfNormalizeVector(KfVectorNNGL* out, const KfVectorNNGL* in) {
    const KfVectorNNGL* src = in != nullptr ? in : out;
    const float s = src->x * src->x + src->y * src->y + src->z * src->z;
    // NaN compares unequal to both 0 and 1, so it needs the explicit test to reach the
    // pass-through path.
    if (s != 0.0f && s != 1.0f && !std::isnan(s)) {
        // (3, 0, 4) has s = 25 and len = 5, giving (0.6, 0, 0.8); on this path the output's w is
        // not written.
        const float len = std::sqrt(s);
        out->x = src->x / len;
        out->y = src->y / len;
        out->z = src->z / len;
        return;
    }
    if (out != src) {
        *out = *src;
    }
}

float KfGetVectorScalar(const KfVectorNNGL* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

float KfDistancePoint(const KfVectorNNGL* v) { return KfGetVectorScalar(v); }

void KfTextureNormalVertex::Unit() {
    KfVectorNNGL v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = 1.0f;
    KfNormalizeVector(&v, &v);
    x = v.x;
    y = v.y;
    z = v.z;
}

void KfTextureNormalVertex::Rotate(const KfMatrixNNGL* m) {
    KfVectorNNGL v;
    v.x = x; v.y = y; v.z = z; v.w = 1.0f;
    // Transforms the temporary in place, so KfCalcVector has to accept the same vector as input
    // and output.
    KfCalcVector(&v, m, &v);
    x = v.x; y = v.y; z = v.z;
    v.x = nx; v.y = ny; v.z = nz;
    KfCalcVector(&v, m, &v);
    nx = v.x; ny = v.y; nz = v.z;
}
