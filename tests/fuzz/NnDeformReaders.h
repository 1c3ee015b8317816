// Shared by the fuzz targets that read model data images: the processor-side
// deformers run over a checked, relocated object as the renderer's users run them,
// in memory only. A table of GL entry points that does nothing stands in for a
// context, so lists that claim a buffer object find no mapping and are skipped.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "nnlib/DrawObj/nnCommonVertex.h"
#include "nnlib/DrawObj/nnNormalLine.h"
#include "nnlib/DrawObj/nnPliable.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Morph/nnMorph.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fuzz/NnMotionReaders.h"

namespace nnfuzz {

inline void SinkFloats(const std::vector<uint8_t>& buf) { Sink(buf.data(), buf.size()); }

// A palette of at least `count` matrices, each different. One buffer serves every
// input: ids reach 65535, and fresh blocks of that size each time would soon fill a
// 32-bit address space under the sanitizer's quarantine.
inline const std::vector<NNS_MATRIX>& Palette(int32_t count)
{
    static std::vector<NNS_MATRIX> m;
    const size_t n = size_t(count > 0 ? count : 1);
    for (size_t i = m.size(); i < n; ++i) {
        m.emplace_back();
        nnMakeTranslateMatrix(&m[i], float(i), 1.0f, -2.0f);
        nnRotateXYZMatrix(&m[i], &m[i], int(i) * 3000, 1000, -int(i) * 500);
    }
    return m;
}

// Entries a matrix list needs: past every matrix id a GL list names (the matrix
// count itself may be far larger than the image) and one per node.
inline int32_t PaletteSize(const NNS_OBJECT* o)
{
    int32_t n = o->nodeCount;
    for (int32_t i = 0; i < o->vtxListCount; ++i) {
        const NNS_VTXLISTPTR& e = o->vtxLists[i];
        if (e.kind & NND_VTXLIST_GL)
            for (int32_t j = 0; j < e.gl->matrixIdCount; ++j)
                n = e.gl->matrixIds[j] + 1 > n ? e.gl->matrixIds[j] + 1 : n;
    }
    return n;
}

// Pliable objects: built, blended without and with a status list hiding every
// other node, drawn through the quiet table.
inline void Pliable(const NNS_OBJECT* o)
{
    std::vector<uint8_t> buf(size_t(nnCalcPliableObjectBufferSize(o, 0)));
    if (nnInitPliableObject(buf.data(), o, 0) != int32_t(buf.size()))
        __builtin_trap();
    auto* p = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
    const std::vector<NNS_MATRIX>& pal = Palette(PaletteSize(o));
    nnCalcPliableObject(p, pal.data(), 0);
    std::vector<uint32_t> status(size_t(o->nodeCount > 0 ? o->nodeCount : 1));
    for (size_t i = 0; i < status.size(); ++i)
        status[i] = uint32_t(i & 1);
    nnCalcPliableObjectNodeStatusList(p, pal.data(), status.data());
    SinkFloats(buf);
    nnDrawPliableObject(p, nullptr, status.data(), NND_SUBOBJ_ALL, 0, 0);
    const NNS_PLIABLEOBJ* many[2] = {p, p};
    nnDrawMultiPliableObject(many, nullptr, nullptr, NND_SUBOBJ_ALL, NND_DRAW_NORMAL_LINES, 0, 2);
    NnGlCallLog().clear();
}

// Normal lines and common lists of every mesh set, with a matrix list of one
// entry per matrix id and per node (the weighted common elements name nodes).
inline void Lines(const NNS_OBJECT* o)
{
    const std::vector<NNS_MATRIX>& pal = Palette(PaletteSize(o));
    for (int32_t s = 0; s < o->subobjCount; ++s)
        for (int32_t m = 0; m < o->subobjs[s].meshSetCount; ++m) {
            const NNS_OBJECT_MESHSET& ms = o->subobjs[s].meshSets[m];
            const NNS_VTXLISTPTR* v = &o->vtxLists[ms.vtxList];
            const NNS_PRIMLISTPTR* pl = &o->primLists[ms.primList];
            if ((v->kind & NND_VTXLIST_GL) && (pl->kind & NND_PRIMLIST_GL)) {
                nnDrawObjectNormal(v, pl, pal.data(), NND_DRAW_NORMAL_LINES | NND_DRAW_TANGENT_LINES, 0);
                nnDrawObjectNormal(v, pl, nullptr, NND_DRAW_NORMAL_LINES, 0);
            } else if (v->kind & NND_VTXLIST_COMMON) {
                nnDrawObjectCommonVertex(v, pl, pal.data(), NND_DEBUGCOLOR_STRIP, 0);
                nnDrawObjectCommonVertexNormal(v, pl, pal.data());
            }
            NnGlCallLog().clear();
        }
}

// A morph object of the targets (sized by this object): built with and without
// its own parts, computed with weights that take every path (zero, not a number,
// fractions, negative), normalising too.
inline void Morph(const NNS_OBJECT* o, const NNS_MORPHTARGETLIST* t)
{
    const uint32_t all = NND_MORPH_COMPONENTS | NND_MORPH_NORMALIZE_NORMAL | NND_MORPH_NORMALIZE_TANGENT |
                         NND_MORPH_NORMALIZE_BINORMAL;
    std::vector<float> w(size_t(t->count > 0 ? t->count : 1));
    const float kinds[5] = {0.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, -1.25f, 3.0f};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = kinds[i % 5];
    for (uint32_t flags : {all, all | NND_MORPH_OWN_PARTS, NND_MORPH_POSITION | NND_MORPH_COLOR}) {
        std::vector<uint8_t> buf(size_t(nnCalcMorphObjectBufferSize(o, t, flags)));
        if (nnInitMorphObject(buf.data(), o, t, flags) != int32_t(buf.size()))
            __builtin_trap();
        auto* m = reinterpret_cast<NNS_OBJECT*>(buf.data());
        nnCalcMorphObject(m, o, t, w.data(), flags);
        SinkFloats(buf);
    }
}

inline void MorphMotion(const NNS_MORPHTARGETLIST* t, const NNS_MOTION* motion)
{
    std::vector<float> w(size_t(t->count > 0 ? t->count : 1), -1.0f);
    float frames[kFrames];
    Frames(motion, frames);
    for (float f : frames) {
        nnCalcMorphMotion(w.data(), t, motion, f);
        Sink(w.data(), w.size() * 4);
    }
    std::vector<float> out(w.size());
    nnBlendMorphWeightPalette(out.data(), w.data(), 0.5f, w.data(), 0.5f, t);
}

inline NNE_BOOL Material(NNS_DRAWCALLBACK_VAL* val)
{
    gSink = gSink + uint32_t(val->vtxList);
    return 1;
}

// Everything above over one object, its targets and the image's morph motions.
class Deformers {
public:
    ~Deformers()
    {
        nnSetMaterialCallback(nullptr);
        nnSetGlTable(nullptr);
    }
    void Object(const NNS_OBJECT* o)
    {
        Quiet();
        Pliable(o);
        Lines(o);
    }
    void Targets(const NNS_OBJECT* o, const NNS_MORPHTARGETLIST* t)
    {
        Quiet();
        Morph(o, t);
    }
    void Motion(const NNS_MORPHTARGETLIST* t, const NNS_MOTION* m) { MorphMotion(t, m); }

private:
    // Other readers of the same input may put their own table in and take it out.
    static void Quiet()
    {
        nnSetGlTable(&nn_gl_recorder::kTable);
        nnSetMaterialCallback(&Material);
    }
};

}  // namespace nnfuzz
