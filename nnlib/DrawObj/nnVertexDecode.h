// Reading GL vertex lists on the processor: positions, normals, tangents and
// binormals in their stored encodings, the packed blend weights and matrix
// indexes, and the weighted blend of one vertex by the palette matrices.
#pragma once

#include <cstdint>
#include <cstring>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// The arrays of a GL vertex list that the processor-side paths read. `base` is
// added to every array pointer: a mapped buffer's address, or null for lists in
// memory.
struct NnVtxSource {
    const NNS_VTXARRAY_GL* position = nullptr;
    const NNS_VTXARRAY_GL* weight = nullptr;
    const NNS_VTXARRAY_GL* index = nullptr;
    const NNS_VTXARRAY_GL* normal = nullptr;
    const NNS_VTXARRAY_GL* tangent = nullptr;
    const NNS_VTXARRAY_GL* binormal = nullptr;
    uint32_t format = 0;
    const uint8_t* base = nullptr;
};

// Finds the arrays of a descriptor (the last of each kind).
void nnFindVtxSource(NnVtxSource* s, const NNS_VTXLIST_GL_DESC* desc, const void* base);

// Element v of an array.
const uint8_t* nnVtxElement(const NnVtxSource& s, const NNS_VTXARRAY_GL& a, int32_t v);

// A normal, tangent or binormal: signed bytes b as (b + 0.5) * 2/255, shorts s as
// (s + 0.5) * 2/65535, floats as they are.
void nnDecodeVtxVector(float out[3], const NnVtxSource& s, const NNS_VTXARRAY_GL& a, int32_t v);
// A position: 3 floats, or 4 shorts x, y, z, w meaning (x/w, y/w, z/w).
void nnDecodeVtxPosition(float out[3], const NnVtxSource& s, const NNS_VTXARRAY_GL& a, int32_t v);

// The palette of one skinned list: M[j] the matrix list's entry ids[j], N[j] its
// inverse-transpose 3 x 3. A vertex's matrix index is one byte, so 256 entries
// cover every index it can hold.
constexpr int32_t NND_BLEND_PALETTE_MAX = 256;
struct NnBlendPalette {
    int32_t count;
    NNS_MATRIX m[NND_BLEND_PALETTE_MAX];
    NNS_MATRIX n[NND_BLEND_PALETTE_MAX];
};
void nnSetUpBlendPalette(NnBlendPalette* p, const NNS_MATRIX* matrixList, const uint16_t* ids, int32_t count);

// Vertex v blended: position = sum of w(k) * M[i(k)] * p, the vectors present with
// N[i(k)]; with format bit 0x40000000 the vectors are N's third, first and second
// columns, the tangent turned round when the format also has 0x10000000. The
// vectors are not normalised. Matrix indexes past the palette add nothing.
struct NnBlendedVertex {
    float position[3];
    float normal[3];
    float tangent[3];
    float binormal[3];
};
void nnBlendVertex(NnBlendedVertex* out, const NnVtxSource& s, const NnBlendPalette& p, int32_t v);
