/*
 * Decodes the arrays of a GL vertex list on the processor and blends single vertices under a
 * matrix palette. A caller first collects the arrays with nnFindVtxSource and fills the palette
 * with nnSetUpBlendPalette; nnBlendVertex then reads both for each vertex and changes neither.
 * Nothing is kept between calls, so the same source and palette serve for a whole list.
 */
#include "nnlib/DrawObj/nnVertexDecode.h"

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnObjectCopy.h"

#include <GL/gl.h>

void nnFindVtxSource(NnVtxSource* s, const NNS_VTXLIST_GL_DESC* desc, const void* base)
{
    *s = NnVtxSource{};
    s->format = desc->format;
    s->base = static_cast<const uint8_t*>(base);
    for (int32_t i = 0; i < desc->arrayCount; ++i) {
        const NNS_VTXARRAY_GL* a = &desc->arrays[i];
        switch (a->kind) {
        case NND_VTXFMT_POSITION: s->position = a; break;
        case NND_VTXFMT_WEIGHT: s->weight = a; break;
        case NND_VTXFMT_MTXINDEX: s->index = a; break;
        case NND_VTXFMT_NORMAL: s->normal = a; break;
        case NND_VTXFMT_TANGENT: s->tangent = a; break;
        case NND_VTXFMT_BINORMAL: s->binormal = a; break;
        // Other kinds are passed over; a kind that is missing leaves its pointer null, which
        // nnBlendVertex tests before decoding.
        default: break;
        }
    }
}

const uint8_t* nnVtxElement(const NnVtxSource& s, const NNS_VTXARRAY_GL& a, int32_t v)
{
    // Added as integers because a.data may be a mere offset into a mapped buffer, with the real
    // address in s.base.
    const uintptr_t at = uintptr_t(s.base) + uintptr_t(a.data);
    return reinterpret_cast<const uint8_t*>(at) + size_t(v) * nnGetVtxArrayStep(&a);
}

void nnDecodeVtxVector(float out[3], const NnVtxSource& s, const NNS_VTXARRAY_GL& a, int32_t v)
{
    const uint8_t* e = nnVtxElement(s, a, v);
    for (int i = 0; i < 3; ++i) {
        switch (a.type) {
        // The half step makes the range symmetric: -128 gives -127.5 * 2/255 = -1 and 127 gives 1,
        // while 0 becomes 1/255, so an exact zero cannot be stored.
        case GL_BYTE: out[i] = (float(int8_t(e[i])) + 0.5f) * (2.0f / 255.0f); break;
        case GL_SHORT: {
            int16_t x;
            std::memcpy(&x, e + 2 * i, 2);
            out[i] = (float(x) + 0.5f) * (2.0f / 65535.0f);
            break;
        }
        default: std::memcpy(&out[i], e + 4 * i, 4); break;
        }
    }
}

void nnDecodeVtxPosition(float out[3], const NnVtxSource& s, const NNS_VTXARRAY_GL& a, int32_t v)
{
    const uint8_t* e = nnVtxElement(s, a, v);
    if (a.type == GL_SHORT) {
        // The preset fourth value stands for arrays of three shorts. With four, (200, 100, 50,
        // 100) decodes to (2, 1, 0.5).
        int16_t x[4] = {0, 0, 0, 1};
        std::memcpy(x, e, size_t(a.components >= 4 ? 4 : 3) * 2);
        const float w = a.components >= 4 ? float(x[3]) : 1.0f;
        for (int i = 0; i < 3; ++i)
            out[i] = float(x[i]) / w;
        return;
    }
    std::memcpy(out, e, 12);
}

void nnSetUpBlendPalette(NnBlendPalette* p, const NNS_MATRIX* matrixList, const uint16_t* ids, int32_t count)
{
    // Ids past the limit are dropped. The matrices are copied, so the palette does not follow
    // later changes to matrixList.
    p->count = count < 0 ? 0 : count > NND_BLEND_PALETTE_MAX ? NND_BLEND_PALETTE_MAX : count;
    for (int32_t j = 0; j < p->count; ++j) {
        p->m[j] = matrixList[ids[j]];
        nnInvertTransposeMatrix33(&p->n[j], &p->m[j]);
    }
}

namespace {

// Matrices are column by column, with the translation in elements 12 to 14. The translation is
// weighted too: x shifts of 2 and 6 under weights 0.25 and 0.75 add up to 5.
void AddTransformed(float acc[3], const NNS_MATRIX& m, const float p[3], float w, bool translate)
{
    for (int r = 0; r < 3; ++r) {
        float x = m.m[r] * p[0] + m.m[4 + r] * p[1] + m.m[8 + r] * p[2];
        if (translate)
            x += m.m[12 + r];
        acc[r] += w * x;
    }
}

// Gives what AddTransformed would for a unit axis without translation: column 2 is the matrix
// applied to (0, 0, 1).
void AddColumn(float acc[3], const NNS_MATRIX& m, int column, float w)
{
    for (int r = 0; r < 3; ++r)
        acc[r] += w * m.m[column * 4 + r];
}

} // namespace

void nnBlendVertex(NnBlendedVertex* out, const NnVtxSource& s, const NnBlendPalette& p, int32_t v)
{
    *out = NnBlendedVertex{};
    float pos[3] = {0, 0, 0}, nrm[3] = {0, 0, 1}, tan[3] = {1, 0, 0}, bin[3] = {0, 1, 0};
    if (s.position)
        nnDecodeVtxPosition(pos, s, *s.position, v);
    if (s.normal)
        nnDecodeVtxVector(nrm, s, *s.normal, v);
    if (s.tangent)
        nnDecodeVtxVector(tan, s, *s.tangent, v);
    if (s.binormal)
        nnDecodeVtxVector(bin, s, *s.binormal, v);

    // n matrix indexes and n - 1 weights, one byte each, stepped by their counts;
    // the last weight makes the sum 1.
    const int32_t n = s.index ? s.index->components : 0;
    const uint8_t* idx = s.index ? nnVtxElement(s, *s.index, 0) + size_t(v) * size_t(n) : nullptr;
    const int32_t wn = s.weight ? s.weight->components : 0;
    const uint8_t* wts = s.weight ? nnVtxElement(s, *s.weight, 0) + size_t(v) * size_t(wn) : nullptr;
    const bool defaults = (s.format & NND_VTXFMT_NO_NTB) != 0;
    float rest = 1.0f;
    for (int32_t k = 0; k < n; ++k) {
        float w;
        if (k < n - 1) {
            // Weights that are not stored count as 0 and so fall to the last influence. Bytes 51
            // and 102 with n = 3 give 0.2, 0.4 and a rest of 0.4; with n = 1 the one matrix gets
            // the full weight.
            w = k < wn ? float(wts[k]) / 255.0f : 0.0f;
            rest -= w;
        } else {
            w = rest;
        }
        const int32_t j = idx[k];
        // The weight of a skipped index is already taken from the rest and is not shared out among
        // the others.
        if (j >= p.count)
            continue;
        AddTransformed(out->position, p.m[j], pos, w, true);
        if (defaults) {
            AddColumn(out->normal, p.n[j], 2, w);
            AddColumn(out->tangent, p.n[j], 0, w);
            AddColumn(out->binormal, p.n[j], 1, w);
            continue;
        }
        if (s.normal)
            AddTransformed(out->normal, p.n[j], nrm, w, false);
        if (s.tangent)
            AddTransformed(out->tangent, p.n[j], tan, w, false);
        if (s.binormal)
            AddTransformed(out->binormal, p.n[j], bin, w, false);
    }
    // Applies to the default tangent alone; a tangent read from an array keeps its sign.
    if (defaults && (s.format & NND_VTXFMT_TANGENT_NEGATIVE))
        for (float& t : out->tangent)
            t = -t;
}
