/*
 * Turns an index, a weight count or a stored value into the current GL colour. The random paths
 * build a seed from their indexes, reseed libc's generator and take three results, so a strip or
 * mesh set keeps its colour from frame to frame. The table paths look their colour up, and the
 * wire colour waits in _nndc_wire until it is put.
 */
#include "nnlib/DrawObj/nnDebugColor.h"

#include "nnlib/nnGL.h"

#include <cstdlib>

namespace {

float _nndc_wire[4] = {1, 1, 1, 1};

struct Rgb {
    float r, g, b;
};

// Blue, green, yellow, magenta, red.
constexpr Rgb kWeightColors[5] = {{0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}};

void PutRgb(const Rgb& c) { nnGetGlTable().Color3f(c.r, c.g, c.b); }

} // namespace

void nnSetDivColor(float r, float g, float b, float a) { nnGetGlTable().Color4f(r, g, b, a); }

void nnSetDivColorRandom(uint32_t seed)
{
    // Reseeds the process-wide generator and leaves it three results on, so later rand() calls
    // continue this seed's sequence.
    srand(seed * 986956175u);
    constexpr float kScale = 1.0f / 2147483648.0f;
    const float r = float(rand()) * kScale;
    const float g = float(rand()) * kScale;
    const float b = float(rand()) * kScale;
    nnGetGlTable().Color3f(r, g, b);
}

// Seeds are formed in unsigned arithmetic: large indexes wrap as the 32-bit sums do.
void nnPutColorStrip(int32_t a, int32_t b, int32_t c)
{
    nnSetDivColorRandom(uint32_t(a) * 10007u + uint32_t(b) * 7u + uint32_t(c));
}

void nnPutColorMeshset(int32_t meshSet, int32_t subobj)
{
    nnSetDivColorRandom(uint32_t(subobj) + uint32_t(meshSet) * 7u);
}

void nnPutColorMaterial(int32_t material) { nnSetDivColorRandom(uint32_t(material)); }

void nnPutColorNWeight(const NNS_VTXLISTPTR* vtxList)
{
    if (vtxList->kind & NND_VTXLIST_GL) {
        const NNS_VTXLIST_GL_DESC* desc = vtxList->gl;
        // Stays 0 for a list without a matrix-index array, which therefore comes out blue; with
        // several such arrays the last decides.
        int32_t n = 0;
        for (int32_t i = 0; i < desc->arrayCount; ++i)
            if (desc->arrays[i].kind == NND_VTXFMT_MTXINDEX)
                n = desc->arrays[i].components;
        if (n >= 0 && n < 5)
            PutRgb(kWeightColors[n]);
    } else if (vtxList->kind & NND_VTXLIST_COMMON) {
        // Each case is no weight bit or a single one; a combination of bits matches none and
        // leaves the colour as it was.
        switch (vtxList->common->arrays[0].kind & NND_COMMON_WEIGHTED) {
        case 0: PutRgb(kWeightColors[0]); break;
        case 0x200: PutRgb(kWeightColors[1]); break;
        case 0x400: PutRgb(kWeightColors[2]); break;
        case 0x800: PutRgb(kWeightColors[3]); break;
        case 0x1000: PutRgb(kWeightColors[4]); break;
        default: break;
        }
    }
}

void nnPutColorNTexture(uint32_t n)
{
    static constexpr Rgb kColors[8] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0},
                                       {1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}};
    PutRgb(kColors[n > 7 ? 7 : n]);
}

void nnSetWireColor(float r, float g, float b, float a)
{
    _nndc_wire[0] = r;
    _nndc_wire[1] = g;
    _nndc_wire[2] = b;
    _nndc_wire[3] = a;
}

void nnPutWireColor() { nnGetGlTable().Color4f(_nndc_wire[0], _nndc_wire[1], _nndc_wire[2], _nndc_wire[3]); }
