/*
 * Makes a copy of an object with vertex storage of its own and blends weighted morph targets into
 * it. nnCalcMorphObjectBufferSize gives the bytes needed, nnInitMorphObject lays the copy out in
 * that memory, optionally with its vertices in GL buffers, and nnCalcMorphObject then fills it for
 * a set of weights. Each fill starts again from the source's vertices, so the source must stay
 * alive and in memory. Vertex lists that no target changes are shared with the source, not copied.
 */
#include "nnlib/Morph/nnMorph.h"

#include <cmath>
#include <cstring>

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnNormalLine.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/DrawObj/nnObjectLayout.h"
#include "nnlib/DrawObj/nnVertexRead.h"
#include "nnlib/nnGL.h"

namespace {

// Kinds the copy holds as three floats a vertex, whatever encoding the source uses.
constexpr uint32_t kVectorKinds = NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL | NND_VTXFMT_TANGENT | NND_VTXFMT_BINORMAL;

// Component bits of the flags, in order, and the format bits they select.
constexpr uint32_t kFormatOfComponent[10] = {
    NND_VTXFMT_POSITION, NND_VTXFMT_NORMAL,    NND_VTXFMT_TANGENT,   NND_VTXFMT_BINORMAL,  NND_VTXFMT_COLOR,
    NND_VTXFMT_COLOR2,   NND_VTXFMT_TEXCOORD0, NND_VTXFMT_TEXCOORD1, NND_VTXFMT_TEXCOORD2, NND_VTXFMT_TEXCOORD3,
};

int32_t Align4(int32_t n) { return (n + 3) & ~3; }

bool IsGl(const NNS_VTXLISTPTR& e) { return (e.kind & NND_VTXLIST_GL) != 0; }

// The components some target changes in list i, within the flags and the list's format.
uint32_t ChangeSet(const NNS_OBJECT* src, const NNS_MORPHTARGETLIST* targets, int32_t i, uint32_t flags)
{
    const NNS_VTXLISTPTR& e = src->vtxLists[i];
    if (!IsGl(e))
        return 0;
    uint32_t set = 0;
    for (int32_t t = 0; t < targets->count; ++t) {
        const NNS_MORPH_VTXLISTPTR& m = targets->targets[t].vtxLists[i];
        // A target's desc is read only when the target is marked as changing this list. A
        // component counts only if the source, the target and the flags all have it.
        if (m.flags & NND_MORPH_CHANGES_LIST)
            set |= e.gl->format & m.desc->format & nnMorphFormatBits(flags);
    }
    return set;
}

// Bytes of a copied array's own storage.
int32_t StorageBytes(const NNS_VTXARRAY_GL& a, int32_t vertices)
{
    // Vector kinds are widened to 12 bytes, the others keep the source's step. Positions of 100
    // vertices take 1200 bytes even if the source stores them as shorts.
    return a.kind & kVectorKinds ? 12 * vertices : int32_t(nnGetVtxArrayStep(&a)) * vertices;
}

// Copies (or sizes) one changed vertex list at `at`; returns its bytes.
int32_t MorphList(uint8_t* at, const NNS_VTXLISTPTR& srcEntry, uint32_t set, uint32_t flags, NNS_VTXLISTPTR* out)
{
    const NNS_VTXLIST_GL_DESC* s = srcEntry.gl;
    const bool inBuffer = (flags & NND_MORPH_GL_BUFFER) != 0;
    // The caller's memory holds the desc, its array table and then the vertex storage. With a GL
    // buffer the storage goes there instead, and all arrays are counted, not just the changed
    // ones, since the list then refers to that buffer alone.
    const int32_t head = int32_t(sizeof(NNS_VTXLIST_GL_DESC)) + s->arrayCount * int32_t(sizeof(NNS_VTXARRAY_GL));
    int32_t storage = 0;
    for (int32_t a = 0; a < s->arrayCount; ++a)
        if (inBuffer || (s->arrays[a].kind & set))
            storage += StorageBytes(s->arrays[a], s->vertexCount);
    const int32_t bytes = Align4(head + (inBuffer ? 0 : storage));
    // A null place means sizing only: return before any write and before a GL buffer is made.
    if (!at)
        return bytes;

    auto* d = reinterpret_cast<NNS_VTXLIST_GL_DESC*>(at);
    auto* arr = reinterpret_cast<NNS_VTXARRAY_GL*>(at + sizeof *d);
    *d = *s;
    d->arrays = arr;
    uint8_t* block = at + head;
    int32_t offset = 0;
    for (int32_t a = 0; a < s->arrayCount; ++a) {
        // An unchanged array keeps the source's data pointer, by which nnCalcMorphObject tells
        // shared storage from the copy's own.
        arr[a] = s->arrays[a];
        if (!inBuffer && !(arr[a].kind & set))
            continue;
        if (arr[a].kind & kVectorKinds) {
            arr[a].components = 3;
            arr[a].type = GL_FLOAT;
            arr[a].stride = 12;
        }
        // For a buffer the pointer holds a byte offset, turned into an address only while mapped.
        // offset grows by the same StorageBytes that were summed into storage, so the last array
        // ends exactly at its end.
        arr[a].data = inBuffer ? reinterpret_cast<void*>(uintptr_t(offset)) : block + offset;
        offset += StorageBytes(s->arrays[a], s->vertexCount);
    }
    d->dataSize = storage;
    if (inBuffer) {
        const NnGlTable& gl = nnGetGlTable();
        GLuint name = 0;
        gl.GenBuffers(1, &name);
        if (name == 0)
            return bytes;  // no buffer: the list stays the source's, unmorphed
        gl.BindBuffer(GL_ARRAY_BUFFER, name);
        // Storage is reserved without contents, and the in-memory block is not filled either:
        // nnCalcMorphObject must run before the copy is drawn.
        gl.BufferData(GL_ARRAY_BUFFER, storage, nullptr, GL_STATIC_DRAW);
        d->data = nullptr;
        d->buffer = name;
        out->kind = NND_VTXLIST_GL | NND_VTXLIST_GL_BUFFER;
    } else {
        d->data = block;
        d->buffer = 0;
    }
    // An entry that no longer points at the source's desc is what nnCalcMorphObject takes as the
    // sign of a morphed list.
    out->gl = d;
    return bytes;
}

// ---------------------------------------------------------------------------
// Computing.

uint32_t ComponentOfKind(uint32_t kind)
{
    // The inverse of nnMorphFormatBits for a single kind. Kinds outside the table, such as
    // weights, give 0, so a test of the result against flags fails.
    for (uint32_t c = 0; c < 10; ++c)
        if (kFormatOfComponent[c] == kind)
            return 1u << c;
    return 0;
}

int32_t FindIndex(const NNS_VTXLIST_GL_DESC* d, uint32_t kind)
{
    for (int32_t i = 0; i < d->arrayCount; ++i)
        if (d->arrays[i].kind == kind)
            return i;
    return -1;
}

// One copied array and its base: where the copy writes, how it steps, and the
// source array it started from.
struct Place {
    uint8_t* out;
    uint32_t outStep;
    const NNS_VTXARRAY_GL* base;
};

// Base arrays are read where they lie: the source's vertex data are in memory.
const NnVtxSource kInMemory{};

void DecodeBase(const NNS_VTXARRAY_GL* b, int32_t v, float out[3])
{
    if (b->kind == NND_VTXFMT_POSITION)
        nnDecodeVtxPosition(out, kInMemory, *b, v);
    else
        nnDecodeVtxVector(out, kInMemory, *b, v);
}

float* OutVector(const Place& p, int32_t v) { return reinterpret_cast<float*>(p.out + size_t(v) * p.outStep); }

void ResetArray(const Place& p, int32_t vertices, bool mapped)
{
    // Vectors are decoded to floats, the rest is copied in its own type. Weights and matrix
    // indices are not morphed, so they are written only into a mapped buffer, which starts without
    // them.
    const NNS_VTXARRAY_GL* b = p.base;
    if (b->kind & kVectorKinds) {
        for (int32_t v = 0; v < vertices; ++v) {
            float f[3];
            DecodeBase(b, v, f);
            std::memcpy(OutVector(p, v), f, 12);
        }
    } else if (mapped || (b->kind != NND_VTXFMT_WEIGHT && b->kind != NND_VTXFMT_MTXINDEX)) {
        nnCopyVtxArrayData(p.out, *b, vertices);
    }
}

// out += d * w (differences) or (t - base) * w (target values), 3 floats a vertex.
void MorphVectors(const Place& p, const float* data, bool delta, float w, int32_t vertices)
{
    for (int32_t v = 0; v < vertices; ++v) {
        float* o = OutVector(p, v);
        // Target data are packed, three floats a vertex. Target values are measured against the
        // base, not the running sum: from base 2, a target of 6 at weight 0.25 gives 3, then one
        // of 4 at 0.5 gives 4, and the other order ends at 4 too.
        const float* t = data + 3 * size_t(v);
        float base[3] = {0, 0, 0};
        if (!delta)
            DecodeBase(p.base, v, base);
        for (int i = 0; i < 3; ++i)
            o[i] += delta ? t[i] * w : (t[i] - base[i]) * w;
    }
}

template <class T> T Read(const uint8_t* p)
{
    // Copied bytewise, since a component's address need not be aligned for T.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> void Write(uint8_t* p, T v) { std::memcpy(p, &v, sizeof v); }

// Integers wrap to their width: the sum is taken modulo 2^32 and cut down.
template <class T> T Wrap(T out, int32_t add) { return T(uint32_t(out) + uint32_t(add)); }

// Colours, secondary colours and texture coordinates, in the base array's type.
void MorphGeneral(const Place& p, const uint8_t* data, bool delta, float w, int32_t vertices)
{
    const NNS_VTXARRAY_GL* b = p.base;
    const uint32_t size = nnGetGLTypeSize(b->type);
    const uint32_t baseStep = nnGetVtxArrayStep(b);
    for (int32_t v = 0; v < vertices; ++v)
        for (int32_t c = 0; c < b->components; ++c) {
            uint8_t* o = p.out + size_t(v) * p.outStep + size_t(c) * size;
            const uint8_t* base = static_cast<const uint8_t*>(b->data) + size_t(v) * baseStep + size_t(c) * size;
            // Target data have no stride: vertex v starts v * components elements in, while base
            // and output each use their own step.
            const uint8_t* t = data + (size_t(v) * size_t(b->components) + size_t(c)) * size;
            switch (b->type) {
            case GL_BYTE: {
                const float d = delta ? float(Read<int8_t>(t)) : float(Read<int8_t>(t)) - float(Read<int8_t>(base));
                // Signed bytes wrap: 120 plus a step of 10 is 130, which is cut down to -126.
                Write(o, Wrap(Read<int8_t>(o), nnTruncateToInt(d * w)));
                break;
            }
            case GL_SHORT: {
                const float d = delta ? float(Read<int16_t>(t)) : float(Read<int16_t>(t)) - float(Read<int16_t>(base));
                Write(o, Wrap(Read<int16_t>(o), nnTruncateToInt(d * w)));
                break;
            }
            case GL_UNSIGNED_BYTE: {
                // Always target values, saturating.
                float r = (float(*t) - float(*base)) * w + float(*o);
                // Clamping after each target makes their order matter. From base 200, target 250
                // at weight 2 gives 300, cut to 255, and target 150 at weight 2 then gives 155;
                // the other way round gives 100, then 200.
                r = r < 0.0f ? 0.0f : r > 255.0f ? 255.0f : r;
                *o = uint8_t(r);
                break;
            }
            case GL_UNSIGNED_SHORT: {
                const float d = float(Read<uint16_t>(t)) - float(Read<uint16_t>(base));
                Write(o, Wrap(Read<uint16_t>(o), nnTruncateToInt(d * w)));
                break;
            }
            case GL_FLOAT: {
                const float d = delta ? Read<float>(t) : Read<float>(t) - Read<float>(base);
                Write(o, Read<float>(o) + d * w);
                break;
            }
            default: break;
            }
        }
}

void Normalize(const Place& p, int32_t vertices)
{
    for (int32_t v = 0; v < vertices; ++v) {
        NNS_VECTOR n;
        std::memcpy(&n, OutVector(p, v), 12);
        // A zero vector stays zero.
        nnNormalizeVector(&n, &n);
        std::memcpy(OutVector(p, v), &n, 12);
    }
}

} // namespace

// Turns component bits 0 to 9 of flags into format bits: a value of 3 selects position and normal.
// Other bits are ignored.
uint32_t nnMorphFormatBits(uint32_t flags)
{
    uint32_t bits = 0;
    for (uint32_t c = 0; c < 10; ++c)
        if (flags & (1u << c))
            bits |= kFormatOfComponent[c];
    return bits;
}

int32_t nnInitMorphObject(void* dst, const NNS_OBJECT* src, const NNS_MORPHTARGETLIST* targets, uint32_t flags)
{
    // With a null dst the cursor only counts; o and entries are then null, and the writes below
    // are guarded by that.
    NnCopyCursor c(dst);
    NNS_OBJECT* o = c.Put(src, sizeof(NNS_OBJECT));
    if (o) {
        o->flags |= NND_OBJECT_MORPH_COPY;
        if (flags & NND_MORPH_OWN_PARTS)
            o->flags |= NND_OBJECT_COPY;
        if (flags & NND_MORPH_GL_BUFFER)
            o->flags |= NND_OBJECT_IN_BUFFER;
    }
    if (flags & NND_MORPH_OWN_PARTS) {
        // Take(0) gives the place of the next block without moving on; the byte count the copier
        // returns then moves the cursor past it. The primitives and each morphed list follow the
        // same pattern.
        void* materials = c.Take(0);
        c.Take(nnCopyMaterialList(materials, src->materials, src->materialCount));
        if (o)
            o->materials = src->materialCount > 0 ? static_cast<NNS_MATERIALPTR*>(materials) : nullptr;
        nnCopyNodesAndSubobjs(c, o, src);
    }
    // Without either flag the copy keeps the source's primitive lists. When both are set, the
    // buffer form is made.
    if (flags & (NND_MORPH_OWN_PARTS | NND_MORPH_GL_BUFFER)) {
        void* prims = c.Take(0);
        c.Take(flags & NND_MORPH_GL_BUFFER ? nnBindBufferPrimitiveListGL(prims, src->primLists, src->primListCount, 0)
                                           : nnCopyPrimitiveList(prims, src->primLists, src->primListCount));
        if (o)
            o->primLists = src->primListCount > 0 ? static_cast<NNS_PRIMLISTPTR*>(prims) : nullptr;
    }
    // The entry table is copied whatever the flags, so that single entries can be redirected while
    // the others go on pointing at the source.
    NNS_VTXLISTPTR* entries = c.Put(src->vtxLists, size_t(src->vtxListCount) * sizeof(NNS_VTXLISTPTR));
    if (o)
        o->vtxLists = entries;
    for (int32_t i = 0; i < src->vtxListCount; ++i) {
        const uint32_t set = ChangeSet(src, targets, i, flags);
        if (set) {
            uint8_t* at = c.Take(0);
            c.Take(size_t(MorphList(at, src->vtxLists[i], set, flags, entries ? &entries[i] : nullptr)));
        }
    }
    return int32_t(c.used());
}

// Runs the same code as the build, so both calls need the same src, targets and flags, or the size
// may not fit.
int32_t nnCalcMorphObjectBufferSize(const NNS_OBJECT* src, const NNS_MORPHTARGETLIST* targets, uint32_t flags)
{
    return nnInitMorphObject(nullptr, src, targets, flags);
}

// Needs a morph built by nnInitMorphObject from this src, and one weight per target. The order
// reset, add, normalise matters: without the reset each call would pile onto the last, and lengths
// are right only once all targets are in.
void nnCalcMorphObject(NNS_OBJECT* morph, const NNS_OBJECT* src, const NNS_MORPHTARGETLIST* targets,
                       const float* weights, uint32_t flags)
{
    const NnGlTable& gl = nnGetGlTable();
    for (int32_t i = 0; i < src->vtxListCount; ++i) {
        const NNS_VTXLISTPTR& se = src->vtxLists[i];
        const NNS_VTXLISTPTR& ce = morph->vtxLists[i];
        // Lists no target changes still point at the source: nothing of theirs is written.
        if (!IsGl(se) || !IsGl(ce) || ce.gl == se.gl)
            continue;
        const NNS_VTXLIST_GL_DESC* s = se.gl;
        const NNS_VTXLIST_GL_DESC* c = ce.gl;
        const bool mapped = (ce.kind & NND_VTXLIST_GL_BUFFER) != 0;
        uint8_t* mbase = nullptr;
        if (mapped) {
            // Targets add onto what the reset wrote: the mapping is read back.
            mbase = static_cast<uint8_t*>(nnMapObjectBufferGL(GL_ARRAY_BUFFER, c->buffer, GL_READ_WRITE));
            if (!mbase) {
                gl.UnmapBuffer(GL_ARRAY_BUFFER);
                continue;
            }
        }
        // A copy array with storage of its own; null where it shares the source's.
        auto place = [&](int32_t a, Place* p) {
            if (a < 0 || a >= s->arrayCount || a >= c->arrayCount)
                return false;
            uint8_t* out = nnVtxPointer(mbase, c->arrays[a].data);
            // The array shares the source's storage, and writing to it would change the source
            // object itself.
            if (out == s->arrays[a].data)
                return false;
            *p = {out, nnGetVtxArrayStep(&c->arrays[a]), &s->arrays[a]};
            return true;
        };
        const int32_t vertices = s->vertexCount;
        for (int32_t a = 0; a < s->arrayCount; ++a) {
            Place p;
            if (place(a, &p))
                ResetArray(p, vertices, mapped);
        }
        for (int32_t t = 0; t < targets->count; ++t) {
            const float w = weights[t];
            const NNS_MORPH_VTXLISTPTR& m = targets->targets[t].vtxLists[i];
            // A NaN weight would spoil every vertex it touched, so it counts as zero. Negative
            // weights and those above 1 go through.
            if (w == 0.0f || std::isnan(w) || !(m.flags & NND_MORPH_CHANGES_LIST))
                continue;
            for (int32_t k = 0; k < m.desc->arrayCount; ++k) {
                const NNS_MORPH_VTXARRAY& ma = m.desc->arrays[k];
                const uint32_t kind = ma.kind & ~NND_MORPH_DIFFERENCE;
                const bool delta = (ma.kind & NND_MORPH_DIFFERENCE) != 0;
                Place p;
                // flags may name fewer components than the copy was built with; those left out
                // stay at their base values.
                if (!(flags & ComponentOfKind(kind)) || !place(FindIndex(s, kind), &p))
                    continue;
                if (kind & kVectorKinds)
                    MorphVectors(p, static_cast<const float*>(ma.data), delta, w, vertices);
                else
                    MorphGeneral(p, static_cast<const uint8_t*>(ma.data), delta, w, vertices);
            }
        }
        const struct {
            uint32_t flag, component, kind;
        } norms[] = {{NND_MORPH_NORMALIZE_NORMAL, NND_MORPH_NORMAL, NND_VTXFMT_NORMAL},
                     {NND_MORPH_NORMALIZE_TANGENT, NND_MORPH_TANGENT, NND_VTXFMT_TANGENT},
                     {NND_MORPH_NORMALIZE_BINORMAL, NND_MORPH_BINORMAL, NND_VTXFMT_BINORMAL}};
        for (const auto& n : norms) {
            Place p;
            // A normalise flag acts only together with its component flag, so vectors left out of
            // the morph keep the base's lengths.
            if ((flags & n.flag) && (flags & n.component) && (c->format & n.kind) && place(FindIndex(s, n.kind), &p))
                Normalize(p, vertices);
        }
        if (mapped)
            nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, c->buffer);
    }
}

namespace {

// count packed elements of that encoding.
void Convert(float* out, const void* in, uint32_t kind, int32_t components, uint32_t type, int32_t count)
{
    // Describes the raw input as a vertex array, so that it is decoded just as a source object's
    // array would be.
    const NNS_VTXARRAY_GL a = {kind, components, type, 0, const_cast<void*>(in)};
    for (int32_t v = 0; v < count; ++v)
        DecodeBase(&a, v, out + 3 * v);
}

} // namespace

// Reads four shorts and writes three floats per position, so in holds 4 * count values and out
// needs room for 3 * count.
void nnConvertPosition4sTo3f(float* out, const int16_t* in, int32_t count)
{
    Convert(out, in, NND_VTXFMT_POSITION, 4, GL_SHORT, count);
}

void nnConvertNormal3bTo3f(float* out, const int8_t* in, int32_t count)
{
    Convert(out, in, NND_VTXFMT_NORMAL, 3, GL_BYTE, count);
}

void nnConvertNormal3sTo3f(float* out, const int16_t* in, int32_t count)
{
    Convert(out, in, NND_VTXFMT_NORMAL, 3, GL_SHORT, count);
}

void nnDrawMorphObject(const NNS_OBJECT* morph, const NNS_MATRIX* matrixList, const uint32_t* statusList,
                       uint32_t kindMask, uint32_t drawFlagLow, uint32_t drawFlagHigh)
{
    nnDrawObject(morph, matrixList, statusList, kindMask, drawFlagLow, drawFlagHigh);
}
