#include "nnlib/DrawObj/nnVertexDecode.h"

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/DrawObj/nnVertexRead.h"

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
        default: break;
        }
    }
}

const uint8_t* nnVtxElement(const NnVtxSource& s, const NNS_VTXARRAY_GL& a, int32_t v)
{
    const uintptr_t at = uintptr_t(s.base) + uintptr_t(a.data);
    return reinterpret_cast<const uint8_t*>(at) + size_t(v) * nnGetVtxArrayStep(&a);
}

void nnDecodeVtxVector(float out[3], const NnVtxSource& s, const NNS_VTXARRAY_GL& a, int32_t v)
{
    const uint8_t* e = nnVtxElement(s, a, v);
    for (int i = 0; i < 3; ++i) {
        switch (a.type) {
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
    p->count = count < 0 ? 0 : count > NND_BLEND_PALETTE_MAX ? NND_BLEND_PALETTE_MAX : count;
    for (int32_t j = 0; j < p->count; ++j) {
        p->m[j] = matrixList[ids[j]];
        nnInvertTransposeMatrix33(&p->n[j], &p->m[j]);
    }
}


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

    const bool defaults = (s.format & NND_VTXFMT_NO_NTB) != 0;
    if (!s.index)
        return;
    const NnSkinVertex skin(nnVtxElement(s, *s.index, 0), s.index->components,
                            s.weight ? nnVtxElement(s, *s.weight, 0) : nullptr, s.weight ? s.weight->components : 0, v);
    skin.ForEach(p.count, [&](int32_t j, float w) {
        nnSkinAddPoint(out->position, p.m[j], pos, w);
        if (defaults) {
            nnSkinAddColumn(out->normal, p.n[j], 2, w);
            nnSkinAddColumn(out->tangent, p.n[j], 0, w);
            nnSkinAddColumn(out->binormal, p.n[j], 1, w);
            return;
        }
        if (s.normal)
            nnSkinAddVector(out->normal, p.n[j], nrm, w);
        if (s.tangent)
            nnSkinAddVector(out->tangent, p.n[j], tan, w);
        if (s.binormal)
            nnSkinAddVector(out->binormal, p.n[j], bin, w);
    });
    if (defaults && (s.format & NND_VTXFMT_TANGENT_NEGATIVE))
        for (float& t : out->tangent)
            t = -t;
}
