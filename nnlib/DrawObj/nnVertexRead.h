// Reading GL vertex lists on the processor: the stored encodings of positions and
// vectors, the packed weights and matrix indexes of skinned vertices, and the sums
// that blend them under palette matrices. The normal lines, the pliable blend and
// the processor-side vertex blend all read vertices this way, so that one vertex
// gives one result whichever of them reads it.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <cstring>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// Bytes of one component of a GL type (1 for types this system does not size).
inline uint32_t nnGlTypeSize(uint32_t type)
{
    switch (type) {
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    case GL_DOUBLE: return 8;
    default: return 1;
    }
}

// Bytes from one vertex to the next: the stride, or the element when packed.
inline uint32_t nnVtxArrayStep(const NNS_VTXARRAY_GL* a)
{
    return a->stride > 0 ? uint32_t(a->stride) : uint32_t(a->components) * nnGlTypeSize(a->type);
}

// An array or index pointer: an offset into a mapped buffer at base, or an address
// when base is null (data in memory).
template <class T> inline T* nnVtxPointer(T* base, const void* p)
{
    return base ? base + uintptr_t(p) : static_cast<T*>(const_cast<void*>(p));
}

// Element v of an array whose pointer is added to base (a mapped buffer, or null).
inline const uint8_t* nnVtxElement(const NNS_VTXARRAY_GL* a, const uint8_t* base, int32_t v)
{
    return nnVtxPointer(base, a->data) + size_t(v) * nnVtxArrayStep(a);
}

// The first array of that kind in a descriptor, or null.
inline const NNS_VTXARRAY_GL* nnFindVtxArray(const NNS_VTXLIST_GL_DESC* d, uint32_t kind)
{
    for (int32_t i = 0; i < d->arrayCount; ++i)
        if (d->arrays[i].kind == kind)
            return &d->arrays[i];
    return nullptr;
}

// A position: 3 floats, or 4 shorts meaning (x/w, y/w, z/w).
inline void nnDecodeVtxPosition(const uint8_t* p, uint32_t type, float out[3])
{
    if (type == GL_SHORT) {
        int16_t s[4];
        std::memcpy(s, p, sizeof s);
        const float w = float(s[3]);
        out[0] = float(s[0]) / w;
        out[1] = float(s[1]) / w;
        out[2] = float(s[2]) / w;
    } else {
        std::memcpy(out, p, 12);
    }
}

// A normal, tangent or binormal: 3 floats, signed bytes b meaning (b + 0.5) * 2/255,
// or shorts s meaning (s + 0.5) * 2/65535.
inline void nnDecodeVtxVector(const uint8_t* p, uint32_t type, float out[3])
{
    if (type == GL_BYTE) {
        for (int i = 0; i < 3; ++i)
            out[i] = (float(int8_t(p[i])) + 0.5f) * (2.0f / 255.0f);
    } else if (type == GL_SHORT) {
        int16_t s[3];
        std::memcpy(s, p, sizeof s);
        for (int i = 0; i < 3; ++i)
            out[i] = (float(s[i]) + 0.5f) * (2.0f / 65535.0f);
    } else {
        std::memcpy(out, p, 12);
    }
}

// The matrix list's entries for a vertex list's matrix ids and their normal
// matrices. Matrix indexes are bytes, so no vertex reaches past 256 ids.
constexpr int32_t NND_SKIN_MAX_IDS = 256;
struct NnSkinPalette {
    int32_t count;
    NNS_MATRIX m[NND_SKIN_MAX_IDS];
    NNS_MATRIX n[NND_SKIN_MAX_IDS];  // 3 x 3 inverse transposes
};

// Fills the palette from the matrix list; negateTangent turns the first column of
// every normal matrix around (the default tangent pointing the other way).
void nnSetUpSkinPalette(NnSkinPalette* pal, const NNS_MATRIX* matrixList, const uint16_t* ids,
                        int32_t count, bool negateTangent);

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
    // Calls f(matrix index, weight) for every influence in order.
    template <class F> void ForEach(F&& f) const
    {
        float sum = 0.0f;
        for (int32_t k = 0; k < n - 1; ++k) {
            const float w = float(weight[k]) / 255.0f;
            sum += w;
            f(index[k], w);
        }
        if (n > 0)
            f(index[n - 1], 1.0f - sum);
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
