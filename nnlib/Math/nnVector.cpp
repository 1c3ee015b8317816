// Vectors and fast vectors. The two families compute the same way; a fast
// vector's fourth word is carried only by nnCopyVectorFast.
#include <cmath>

#include "nnlib/Math/nnVectorInline.h"
#include "nnlib/nnMath.h"

namespace {

// Works component by component, so d may be a or b: no component depends on another one. A fast
// vector passed as d keeps its old fourth word, here and in the other helpers that fill d.
template <typename V>
inline void Add(V* d, const V* a, const V* b) {
    d->x = a->x + b->x;
    d->y = a->y + b->y;
    d->z = a->z + b->z;
}

template <typename V>
inline void Subtract(V* d, const V* a, const V* b) {
    d->x = a->x - b->x;
    d->y = a->y - b->y;
    d->z = a->z - b->z;
}

template <typename V>
inline void Scale(V* d, const V* v, float s) {
    d->x = v->x * s;
    d->y = v->y * s;
    d->z = v->z * s;
}

// Only b is scaled: with a = 1, b = 2 and s = 3 a component becomes 7.
template <typename V>
inline void ScaleAdd(V* d, const V* a, const V* b, float s) {
    d->x = a->x + b->x * s;
    d->y = a->y + b->y * s;
    d->z = a->z + b->z * s;
}

template <typename V>
inline void Cross(V* d, const V* a, const V* b) {
    // All three results are held in locals first, since each reads the other two components of
    // both inputs; writing d->x at once would spoil y and z when d is a or b. The x axis crossed
    // with the y axis gives z = 1 * 1 - 0 * 0 = 1.
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    d->x = x;
    d->y = y;
    d->z = z;
}

template <typename V>
inline float Dot(const V* a, const V* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

template <typename V>
inline float DistanceSqFloat(const V* a, const V* b) {
    // Works wholly in float, unlike DistanceSqDouble, so the square of nnDistanceVector need not
    // equal nnDistanceSqVector bit for bit.
    const float dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
    return dx * dx + dy * dy + dz * dz;
}

// Differences in single precision, squares and sum in double precision.
template <typename V>
inline double DistanceSqDouble(const V* a, const V* b) {
    const double dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
    return dx * dx + dy * dy + dz * dz;
}

template <typename V>
inline int Normalize(V* d, const V* v) {
    const float s = Dot(v, v);
    // Zero and NaN squared lengths give the zero vector and return 0, which keeps nnInvertSqrt
    // from dividing by zero. Very short vectors land here too, because their squares underflow:
    // 1e-30 squared is below the float range.
    if (s == 0.0f || std::isnan(s)) {
        d->x = 0.0f;
        d->y = 0.0f;
        d->z = 0.0f;
        return 0;
    }
    // s was taken from v before any write, so d may be v. For (3, 0, 4) s is 25, the factor is 0.2
    // and d becomes (0.6, 0, 0.8).
    Scale(d, v, nnInvertSqrt(s));
    return 1;
}

template <typename V>
inline void Transform(V* d, const NNS_MATRIX* mat, const V* v) {
    const float* m = mat->m;
    // Copied first because each output row needs all three inputs, so d may be v. Elements 12 to
    // 14 are added unscaled, which treats v as a point with w = 1.
    const float x = v->x, y = v->y, z = v->z;
    d->x = m[0] * x + m[4] * y + m[8] * z + m[12];
    d->y = m[1] * x + m[5] * y + m[9] * z + m[13];
    d->z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

// Leaves out the translation column, so only the 3 x 3 part acts. The result is not brought back
// to unit length: a scaling in the matrix stays in it.
template <typename V>
inline void TransformNormal(V* d, const NNS_MATRIX* mat, const V* v) {
    const float* m = mat->m;
    const float x = v->x, y = v->y, z = v->z;
    d->x = m[0] * x + m[4] * y + m[8] * z;
    d->y = m[1] * x + m[5] * y + m[9] * z;
    d->z = m[2] * x + m[6] * y + m[10] * z;
}

}  // namespace

void nnAddVector(NNS_VECTOR* d, const NNS_VECTOR* a, const NNS_VECTOR* b) { Add(d, a, b); }
void nnSubtractVector(NNS_VECTOR* d, const NNS_VECTOR* a, const NNS_VECTOR* b) { Subtract(d, a, b); }
void nnScaleVector(NNS_VECTOR* d, const NNS_VECTOR* v, float s) { Scale(d, v, s); }
void nnScaleAddVector(NNS_VECTOR* d, const NNS_VECTOR* a, const NNS_VECTOR* b, float s) { ScaleAdd(d, a, b, s); }
void nnCrossProductVector(NNS_VECTOR* d, const NNS_VECTOR* a, const NNS_VECTOR* b) { Cross(d, a, b); }
float nnDotProductVector(const NNS_VECTOR* a, const NNS_VECTOR* b) { return nnDotProductVectorInline(a, b); }
float nnLengthVector(const NNS_VECTOR* v) { return nnSqrt(Dot(v, v)); }
float nnLengthSqVector(const NNS_VECTOR* v) { return nnLengthSqVectorInline(v); }
float nnDistanceVector(const NNS_VECTOR* a, const NNS_VECTOR* b) { return nnSqrt(DistanceSqFloat(a, b)); }
double nnDistanceSqVector(const NNS_VECTOR* a, const NNS_VECTOR* b) { return DistanceSqDouble(a, b); }
int nnNormalizeVector(NNS_VECTOR* d, const NNS_VECTOR* v) { return Normalize(d, v); }
void nnCopyVector(NNS_VECTOR* d, const NNS_VECTOR* s) { *d = *s; }
void nnTransformVector(NNS_VECTOR* d, const NNS_MATRIX* m, const NNS_VECTOR* v) { nnTransformVectorInline(d, m, v); }
void nnTransformNormalVector(NNS_VECTOR* d, const NNS_MATRIX* m, const NNS_VECTOR* v) { TransformNormal(d, m, v); }

void nnAddVectorFast(NNS_VECTORFAST* d, const NNS_VECTORFAST* a, const NNS_VECTORFAST* b) { Add(d, a, b); }
void nnSubtractVectorFast(NNS_VECTORFAST* d, const NNS_VECTORFAST* a, const NNS_VECTORFAST* b) { Subtract(d, a, b); }
void nnScaleVectorFast(NNS_VECTORFAST* d, const NNS_VECTORFAST* v, float s) { Scale(d, v, s); }
void nnScaleAddVectorFast(NNS_VECTORFAST* d, const NNS_VECTORFAST* a, const NNS_VECTORFAST* b, float s) { ScaleAdd(d, a, b, s); }
void nnCrossProductVectorFast(NNS_VECTORFAST* d, const NNS_VECTORFAST* a, const NNS_VECTORFAST* b) { Cross(d, a, b); }
float nnDotProductVectorFast(const NNS_VECTORFAST* a, const NNS_VECTORFAST* b) { return Dot(a, b); }
float nnLengthVectorFast(const NNS_VECTORFAST* v) { return nnSqrt(Dot(v, v)); }
float nnLengthSqVectorFast(const NNS_VECTORFAST* v) { return Dot(v, v); }
float nnDistanceVectorFast(const NNS_VECTORFAST* a, const NNS_VECTORFAST* b) { return nnSqrt(DistanceSqFloat(a, b)); }
double nnDistanceSqVectorFast(const NNS_VECTORFAST* a, const NNS_VECTORFAST* b) { return DistanceSqDouble(a, b); }
int nnNormalizeVectorFast(NNS_VECTORFAST* d, const NNS_VECTORFAST* v) { return Normalize(d, v); }
void nnCopyVectorFast(NNS_VECTORFAST* d, const NNS_VECTORFAST* s) { *d = *s; }
void nnTransformVectorFast(NNS_VECTORFAST* d, const NNS_MATRIX* m, const NNS_VECTORFAST* v) { Transform(d, m, v); }
void nnTransformNormalVectorFast(NNS_VECTORFAST* d, const NNS_MATRIX* m, const NNS_VECTORFAST* v) { TransformNormal(d, m, v); }

// The fourth word is left as it was, so one that was never set stays unset, and nnCopyVectorFast
// copies it along.
void nnSetUpVectorFast(NNS_VECTORFAST* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
}
