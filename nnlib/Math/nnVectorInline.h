// Inline forms of the vector helpers that the clip tests call for every node. The
// library's out-of-line nnDotProductVector, nnLengthSqVector, nnTransformVector and
// nnSqrt are these, so both give the same bits.
#pragma once

#include <cmath>

#include "nnlib/nnMath.h"

inline float nnDotProductVectorInline(const NNS_VECTOR* a, const NNS_VECTOR* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

inline float nnLengthSqVectorInline(const NNS_VECTOR* v) { return nnDotProductVectorInline(v, v); }

inline void nnTransformVectorInline(NNS_VECTOR* dst, const NNS_MATRIX* mat, const NNS_VECTOR* v)
{
    const float* m = mat->m;
    const float x = v->x, y = v->y, z = v->z;
    dst->x = m[0] * x + m[4] * y + m[8] * z + m[12];
    dst->y = m[1] * x + m[5] * y + m[9] * z + m[13];
    dst->z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

// A negative argument gives the negated root of its magnitude.
inline float nnSqrtInline(float x)
{
    if (x < 0.0f) {
        return static_cast<float>(-std::sqrt(-static_cast<double>(x)));
    }
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}
