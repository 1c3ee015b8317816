// Quaternion functions of the Kf library. Products take their operands in the
// order of application: KfMulQuaternion(out, a, b) is b (x) a.
#include <cmath>

#include "kf_varn/KfMath.h"

namespace {

// A quaternion holds the sine and cosine of half the turn. FromUnits and FromRadians fill this,
// and XYZ and ZXY combine it into the product of three single-axis turns.
struct HalfAngles {
    float sx, cx, sy, cy, sz, cz;
};

HalfAngles FromUnits(int x, int y, int z) {
    HalfAngles h;
    // The shift rounds down, so an odd angle loses half a unit: 5 becomes 2 and -5 becomes -3.
    // FromRadians drops the fraction instead, so the two can differ by a unit for negative angles.
    KfSinCos(&h.sx, &h.cx, x >> 1);
    KfSinCos(&h.sy, &h.cy, y >> 1);
    KfSinCos(&h.sz, &h.cz, z >> 1);
    return h;
}

// The radian forms go through units at half the angle, truncated.
HalfAngles FromRadians(const KfVectorNNGL* v) {
    HalfAngles h;
    KfSinCos(&h.sx, &h.cx, nnTruncateToInt(v->x * 0.5f * KF_ANGLE_PER_RADIAN));
    KfSinCos(&h.sy, &h.cy, nnTruncateToInt(v->y * 0.5f * KF_ANGLE_PER_RADIAN));
    KfSinCos(&h.sz, &h.cz, nnTruncateToInt(v->z * 0.5f * KF_ANGLE_PER_RADIAN));
    return h;
}

// qz (x) qy (x) qx, written out.
void XYZ(KfQuaternionNNGL* q, const HalfAngles& h) {
    // With only an x angle, sy and sz are 0 and cy and cz are 1, which leaves (sx, 0, 0, cx).
    q->w = h.cx * h.cy * h.cz + h.sx * h.sy * h.sz;
    q->x = h.sx * h.cy * h.cz - h.cx * h.sy * h.sz;
    q->y = h.cx * h.sy * h.cz + h.sx * h.cy * h.sz;
    q->z = h.cx * h.cy * h.sz - h.sx * h.sy * h.cz;
}

// qy (x) qx (x) qz, written out.
void ZXY(KfQuaternionNNGL* q, const HalfAngles& h) {
    q->w = h.cx * h.cy * h.cz + h.sx * h.sy * h.sz;
    // Only the second terms of x and y change sign against XYZ; w and z are the same in both
    // orders.
    q->x = h.sx * h.cy * h.cz + h.cx * h.sy * h.sz;
    q->y = h.cx * h.sy * h.cz - h.sx * h.cy * h.sz;
    q->z = h.cx * h.cy * h.sz - h.sx * h.sy * h.cz;
}

inline int RadiansToUnits(float r) { return nnTruncateToInt(r * KF_ANGLE_PER_RADIAN); }

void ToRotation(KfRotationWIN* r, const KfVectorNNGL& v) {
    r->x = RadiansToUnits(v.x);
    r->y = RadiansToUnits(v.y);
    r->z = RadiansToUnits(v.z);
    r->pad = 0;
}

}  // namespace

void KfCopyQuaternion(KfQuaternionNNGL* dst, const KfQuaternionNNGL* src) { *dst = *src; }

// The components arrive by value, so they are all computed before the first store. That is what
// lets the functions below write to one of their own operands.
void KfSetQuaternion(KfQuaternionNNGL* q, float x, float y, float z, float w) {
    q->x = x;
    q->y = y;
    q->z = z;
    q->w = w;
}

// The axis may have any length but zero: (0, 0, 2) has l = 2 and gives z = s, while a zero axis
// makes x, y and z NaN.
void KfCreateQuaternion(KfQuaternionNNGL* q, const KfVectorNNGL* axis, int a) {
    float s, c;
    KfSinCos(&s, &c, a >> 1);
    const float l = std::sqrt(axis->x * axis->x + axis->y * axis->y + axis->z * axis->z);
    q->x = axis->x * s / l;
    q->y = axis->y * s / l;
    q->z = axis->z * s / l;
    q->w = c;
}

// This is the inverse only for a quaternion of unit length.
void KfConjugateQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* q) {
    KfSetQuaternion(out, -q->x, -q->y, -q->z, q->w);
}

void KfScaleQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* q, float s) {
    KfSetQuaternion(out, q->x * s, q->y * s, q->z * s, q->w * s);
}

void KfAddQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* a, const KfQuaternionNNGL* b) {
    KfSetQuaternion(out, a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w);
}

void KfSubQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* a, const KfQuaternionNNGL* b) {
    KfSetQuaternion(out, a->x - b->x, a->y - b->y, a->z - b->z, a->w - b->w);
}

void KfMulQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* a, const KfQuaternionNNGL* b) {
    nnMultiplyQuaternion(out, b, a);
}

// For unit quaternions 1 means equal and -1 means one is the negative of the other, which is still
// the same rotation.
float KfInnerProductQuaternion(const KfQuaternionNNGL* a, const KfQuaternionNNGL* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float KfGetQuaternionLength(const KfQuaternionNNGL* q) {
    return std::sqrt(KfInnerProductQuaternion(q, q));
}

void KfNormalizeQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* q) {
    nnNormalizeQuaternion(out, q);
}

// No sign is flipped, so inputs with a negative inner product blend the long way round. With a =
// (0, 0, 0, 1), b = (0, 0, 0, -1) and t = 0.5, w is 1 - 2 * 0.5 = 0 and nothing is left to
// normalize. t is not clamped.
void KfGetQuaternionLerp(KfQuaternionNNGL* out, const KfQuaternionNNGL* a,
                         const KfQuaternionNNGL* b, float t) {
    KfQuaternionNNGL r;
    KfSetQuaternion(&r, a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t,
                    a->z + (b->z - a->z) * t, a->w + (b->w - a->w) * t);
    KfNormalizeQuaternion(out, &r);
}

void KfGetQuaternionSlerp(KfQuaternionNNGL* out, const KfQuaternionNNGL* a,
                          const KfQuaternionNNGL* b, float t) {
    nnSlerpQuaternion(out, a, b, t);
}

void KfQuaternionToMatrix(KfMatrixNNGL* m, const KfQuaternionNNGL* q) { nnMakeQuaternionMatrix(m, q); }

void KfMatrixToQuaternion(KfQuaternionNNGL* q, const KfMatrixNNGL* m) {
    nnMakeRotateMatrixQuaternion(q, m);
}

// Normalizes into a local copy, so q may have any nonzero length and is not changed.
void KfRotateMatrixByQuaternion(KfMatrixNNGL* out, const KfMatrixNNGL* m,
                                const KfQuaternionNNGL* q) {
    KfQuaternionNNGL n;
    KfNormalizeQuaternion(&n, q);
    nnQuaternionMatrix(out, m, &n);
}

// Builds a matrix on each call and sets out->w to 1 through KfCalcVector. For many vectors, one
// KfQuaternionToMatrix followed by KfCalcVectors does the same work with a single matrix.
void KfQuaternionRotateVector(KfVectorNNGL* out, const KfQuaternionNNGL* q, const KfVectorNNGL* v) {
    KfMatrixNNGL r;
    KfQuaternionToMatrix(&r, q);
    KfCalcVector(out, &r, v);
}

// Needs a and b not opposite (the half-way length d must stay above 0).
void KfQuaternionRotationArc(KfQuaternionNNGL* q, const KfVectorNNGL* a, const KfVectorNNGL* b) {
    KfVectorNNGL c;
    KfOuterProduct(&c, a, b);
    // Assumes unit vectors. d is then twice the cosine of half the angle between them, and
    // dividing the cross product by it leaves the sine of that half. At 90 degrees the inner
    // product is 0, d is about 1.414, and both w and the length of the x, y, z part are about
    // 0.707.
    const float d = std::sqrt((KfInnerProduct(a, b) + 1.0f) * 2.0f);
    KfSetQuaternion(q, c.x / d, c.y / d, c.z / d, d * 0.5f);
}

// These six differ only in how the angles arrive and in the turning order; all of them end in XYZ
// or ZXY above.
void KfRotationToQuaternionXYZ(KfQuaternionNNGL* q, const KfRotationWIN* r) { XYZ(q, FromUnits(r->x, r->y, r->z)); }
void KfAngleToQuaternionXYZ(KfQuaternionNNGL* q, int x, int y, int z) { XYZ(q, FromUnits(x, y, z)); }
void KfRadianToQuaternionXYZ(KfQuaternionNNGL* q, const KfVectorNNGL* v) { XYZ(q, FromRadians(v)); }
void KfRotationToQuaternionZXY(KfQuaternionNNGL* q, const KfRotationWIN* r) { ZXY(q, FromUnits(r->x, r->y, r->z)); }
void KfAngleToQuaternionZXY(KfQuaternionNNGL* q, int x, int y, int z) { ZXY(q, FromUnits(x, y, z)); }
void KfRadianToQuaternionZXY(KfQuaternionNNGL* q, const KfVectorNNGL* v) { ZXY(q, FromRadians(v)); }

// The library's own sines here, not the polynomial; w is left alone.
void KfAngleToQuaternion(KfQuaternionNNGL* v, const KfVectorNNGL* r) {
    const float sx = std::sin(r->x * 0.5f), cx = std::cos(r->x * 0.5f);
    const float sy = std::sin(r->y * 0.5f), cy = std::cos(r->y * 0.5f);
    const float sz = std::sin(r->z * 0.5f), cz = std::cos(r->z * 0.5f);
    // The same terms as in XYZ. The caller has to supply w for a complete quaternion.
    v->x = sx * cy * cz - cx * sy * sz;
    v->y = cx * sy * cz + sx * cy * sz;
    v->z = cx * cy * sz - sx * sy * cz;
}

void KfQuaternionToRotationXYZ(KfRotationWIN* r, const KfQuaternionNNGL* q) {
    KfVectorNNGL v;
    KfQuaternionToRadianXYZ(&v, q);
    ToRotation(r, v);
}

void KfQuaternionToRotationZXY(KfRotationWIN* r, const KfQuaternionNNGL* q) {
    KfVectorNNGL v;
    KfQuaternionToRadianZXY(&v, q);
    ToRotation(r, v);
}

// Each angle goes through KfArcTan2, so it is a whole number of angle units.
void KfMatrix2Euler(KfVectorNNGL* v, const KfMatrixNNGL* mat, const KfMatrix2EulerFlg* flg) {
    // i, j and k name the axes in the order they are turned about, so one body serves both orders.
    const int i = flg->i, j = flg->j, k = flg->k;
    auto M = [mat](int row, int col) { return mat->m[col * 4 + row]; };
    // The size of the middle angle's cosine, taken from column i. It is never negative, so the
    // middle angle stays within 90 degrees either way.
    const float cy = std::sqrt(M(j, i) * M(j, i) + M(i, i) * M(i, i));
    int x, y, z;
    // Near 90 degrees the first and last turns share one line and cannot be told apart, so the
    // other branch gives the whole turn to x and sets z to 0. In the normal case a quarter turn
    // about z has M(j, i) = 1 and M(i, i) = 0, which yields 90 degrees.
    if (cy > 1.9073486e-6f) {
        x = KfArcTan2(M(k, j), M(k, k));
        y = KfArcTan2(-M(k, i), cy);
        z = KfArcTan2(M(j, i), M(i, i));
    } else {
        x = KfArcTan2(-M(j, k), M(j, j));
        y = KfArcTan2(-M(k, i), cy);
        z = 0;
    }
    v->x = static_cast<float>(x) * KF_RADIAN_PER_ANGLE;
    v->y = static_cast<float>(y) * KF_RADIAN_PER_ANGLE;
    v->z = static_cast<float>(z) * KF_RADIAN_PER_ANGLE;
}

void KfMatrix2XYZEuler(KfVectorNNGL* v, const KfMatrixNNGL* m) {
    static const KfMatrix2EulerFlg kXYZ = {0, 1, 2, 0};
    KfMatrix2Euler(v, m, &kXYZ);
}

// Computed in the axis order (z, x, y), then stored back as angles about
// x, y and z.
void KfMatrix2ZXYEuler(KfVectorNNGL* v, const KfMatrixNNGL* m) {
    static const KfMatrix2EulerFlg kZXY = {2, 0, 1, 0};
    KfVectorNNGL r;
    r.w = v->w;
    KfMatrix2Euler(&r, m, &kZXY);
    // r.x is the angle about the first axis, z, r.y the one about x and r.z the one about y, hence
    // the shifted assignment.
    v->x = r.y;
    v->y = r.z;
    v->z = r.x;
}

void KfInverseQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* q) { nnInvertQuaternion(out, q); }

// Goes through a matrix, so q and its negative give the same angles.
void KfQuaternionToRadianXYZ(KfVectorNNGL* v, const KfQuaternionNNGL* q) {
    KfMatrixNNGL m;
    KfQuaternionToMatrix(&m, q);
    KfMatrix2XYZEuler(v, &m);
}

void KfQuaternionToRadianZXY(KfVectorNNGL* v, const KfQuaternionNNGL* q) {
    KfMatrixNNGL m;
    KfQuaternionToMatrix(&m, q);
    KfMatrix2ZXYEuler(v, &m);
}
