// The sums of processor-side skinning that the normal lines, the pliable blend and
// the common lists share, term by term, so that each of them adds the same terms
// in the same order: a position through a palette matrix, a vector through a
// normal matrix, a default axis as a column of it.
#pragma once

#include <cstdint>

#include "nnlib/DrawObj/nnVertexDecode.h"
#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// An array or index pointer: an offset into a mapped buffer at base, or an address
// when base is null (data in memory).
template <class T> inline T* nnVtxPointer(T* base, const void* p)
{
    return base ? base + uintptr_t(p) : static_cast<T*>(const_cast<void*>(p));
}

// The influences of one skinned vertex: n matrix indexes (bytes at v * n) and n - 1
// weights (bytes / 255 at v * (n - 1)), the last weight 1 minus the others.
struct NnSkinVertex {
    const uint8_t* index;
    const uint8_t* weight;
    int32_t n;
    NnSkinVertex(const uint8_t* indexes, const uint8_t* weights, int32_t n, int32_t v)
        : index(indexes + size_t(v) * size_t(n)), weight(weights ? weights + size_t(v) * size_t(n - 1) : nullptr), n(n)
    {
    }
    // Calls f(matrix index, weight) for every influence in order; indexes past the
    // palette add nothing.
    template <class F> void ForEach(int32_t palette, F&& f) const
    {
        float sum = 0.0f;
        for (int32_t k = 0; k < n; ++k) {
            float w;
            if (k < n - 1) {
                w = weight ? float(weight[k]) / 255.0f : 0.0f;
                sum += w;
            } else {
                w = 1.0f - sum;
            }
            if (index[k] < palette)
                f(index[k], w);
        }
    }
};

// acc += w * (M p), affine.
inline void nnSkinAddPoint(float acc[3], const NNS_MATRIX& m, const float p[3], float w)
{
    const float* a = m.m;
    acc[0] += w * (a[0] * p[0] + a[4] * p[1] + a[8] * p[2] + a[12]);
    acc[1] += w * (a[1] * p[0] + a[5] * p[1] + a[9] * p[2] + a[13]);
    acc[2] += w * (a[2] * p[0] + a[6] * p[1] + a[10] * p[2] + a[14]);
}

// acc += w * (N v), the 3 x 3 part.
inline void nnSkinAddVector(float acc[3], const NNS_MATRIX& m, const float v[3], float w)
{
    const float* a = m.m;
    acc[0] += w * (a[0] * v[0] + a[4] * v[1] + a[8] * v[2]);
    acc[1] += w * (a[1] * v[0] + a[5] * v[1] + a[9] * v[2]);
    acc[2] += w * (a[2] * v[0] + a[6] * v[1] + a[10] * v[2]);
}

// acc += w * column c of N: a default vector (an axis) blended.
inline void nnSkinAddColumn(float acc[3], const NNS_MATRIX& m, int c, float w)
{
    acc[0] += w * m.m[c * 4];
    acc[1] += w * m.m[c * 4 + 1];
    acc[2] += w * m.m[c * 4 + 2];
}
