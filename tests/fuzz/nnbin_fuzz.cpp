// fuzz-libs: nnlib
// Model data images from untrusted bytes: the checker must refuse whatever would
// make a reader leave the block. An image it accepts is relocated and then walked
// the way the renderer reads it, through the relocated pointers, touching every
// byte a reader would touch and running the motion evaluators, with the bytes
// past the input poisoned.
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fuzz/NnDeformReaders.h"
#include "tests/fuzz/NnMotionReaders.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Returns the byte sum so that every read has a result. The sums end in the volatile sink of the
// entry function, which keeps the compiler from dropping the reads, and a read in the poisoned
// tail stops the run.
unsigned Touch(const void* p, size_t bytes)
{
    unsigned sum = 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < bytes; ++i)
        sum += b[i];
    return sum;
}

// A null pointer counts as an absent record and adds 0. The static type of the pointer decides how
// many bytes are read.
template <class T> unsigned TouchRec(const T* p) { return p ? Touch(p, sizeof *p) : 0; }

// A vertex list as the drawers read it: every array over its vertex count, the
// packed weight and matrix-index bytes on the processor, the matrix ids through
// the matrix indexes.
unsigned GlVertices(const NNS_VTXLIST_GL_DESC* v, int32_t matrices)
{
    unsigned sum = TouchRec(v) + Touch(v->data, size_t(v->dataSize));
    for (int32_t a = 0; a < v->arrayCount; ++a) {
        const NNS_VTXARRAY_GL& arr = v->arrays[a];
        sum += TouchRec(&arr);
        // Bytes per component by type code, with 1 for every code not listed. Three components of
        // type 0x1406 make an element of 3 * 4 = 12 bytes.
        const uint32_t size = arr.type == 0x1406 || arr.type == 0x1404 || arr.type == 0x1405 ? 4
                              : arr.type == 0x140A                                        ? 8
                              : arr.type == 0x1402 || arr.type == 0x1403 || arr.type == 0x140B ? 2
                                                                                                : 1;
        const size_t element = size_t(arr.components) * size;
        // A stride of 0 means the elements are packed, so with 12-byte elements vertex 2 starts at
        // byte 24.
        const size_t step = arr.stride ? size_t(arr.stride) : element;
        const uint8_t* p = static_cast<const uint8_t*>(arr.data);
        for (int32_t i = 0; i < v->vertexCount; ++i)
            sum += Touch(p + size_t(i) * step, element);
        if (arr.kind == NND_VTXFMT_MTXINDEX)
            for (int32_t i = 0; i < v->vertexCount * arr.components; ++i) {
                // Two steps: the index byte picks an entry of matrixIds, and that entry is the
                // matrix number. The number is unsigned, so the upper bound alone has to be
                // tested.
                const uint16_t id = v->matrixIds[p[i]];
                if (id >= matrices)
                    __builtin_trap();
                sum += id;
            }
    }
    return sum;
}

// Weighted elements here name nodes directly, so the limit is the node count, where the GL lists
// are held to the matrix count.
unsigned CommonVertices(const NNS_VTXLIST_COMMON_DESC* c, int32_t nodes)
{
    unsigned sum = TouchRec(c);
    for (const NNS_VTXARRAY_COMMON& a : c->arrays) {
        // An array slot may be empty; its counts are then not looked at.
        if (!a.data)
            continue;
        const uint8_t* p = static_cast<const uint8_t*>(a.data);
        sum += Touch(p, size_t(a.elementCount) * size_t(a.elementSize));
        if (a.kind & NND_COMMON_WEIGHTED) {
            const bool pair = a.kind == NND_COMMON_POSITION_W2 || a.kind == NND_COMMON_POSITION_NORMAL_W2;
            // The matrix numbers follow the position (12 bytes) or the position and normal (24
            // bytes).
            const size_t first = a.kind & NND_COMMON_NORMAL ? 24 : 12;
            for (int32_t e = 0; e < a.elementCount; ++e)
                for (size_t m = 0; m < (pair ? 2u : 4u); ++m) {
                    int32_t mtx;
                    // The two-weight kinds hold their matrix numbers side by side, the others 8
                    // bytes apart. After a normal that gives offsets 24 and 28 for a pair, and 24,
                    // 32, 40 and 48 for four. Copying the value out makes no demand on the
                    // alignment of the element.
                    memcpy(&mtx, p + size_t(e) * size_t(a.elementSize) + first + (pair ? 4 * m : 8 * m), 4);
                    if (mtx < 0 || mtx >= nodes)
                        __builtin_trap();
                }
        }
    }
    return sum;
}

// Reads the vertex each index or tuple names.
unsigned Vertex(const NNS_VTXLISTPTR& vl, const uint16_t* tuple, int32_t k)
{
    unsigned sum = 0;
    // In a GL list one index serves every array, so only tuple[0] is used and k plays no part.
    if (vl.kind & NND_VTXLIST_GL) {
        const NNS_VTXLIST_GL_DESC* v = vl.gl;
        if (tuple[0] >= v->vertexCount)
            __builtin_trap();
        // One byte per array is enough to reach the vertex, as GlVertices reads the elements in
        // full. Arrays with stride 0 are left to that function.
        for (int32_t a = 0; a < v->arrayCount; ++a)
            if (v->arrays[a].stride)
                sum += static_cast<const uint8_t*>(v->arrays[a].data)[size_t(tuple[0]) * size_t(v->arrays[a].stride)];
    } else if (vl.kind & NND_VTXLIST_COMMON) {
        // Position j of the tuple indexes array j, so a tuple of 2 reads arrays[0] and arrays[1].
        // The cap of 4 holds for larger tuples too.
        for (int32_t j = 0; j < k && j < 4; ++j) {
            const NNS_VTXARRAY_COMMON& a = vl.common->arrays[j];
            if (a.data)
                sum += Touch(static_cast<const uint8_t*>(a.data) + size_t(tuple[j]) * size_t(a.elementSize),
                             size_t(a.elementSize));
        }
    }
    return sum;
}

// Tuples lie end to end, k indexes each: with k = 3, vertex 2 starts at index 6.
unsigned Tuples(const NNS_VTXLISTPTR& vl, const uint16_t* t, size_t vertices, int32_t k)
{
    unsigned sum = 0;
    for (size_t v = 0; v < vertices; ++v)
        sum += Vertex(vl, t + v * size_t(k), k);
    return sum;
}

// The kind bits choose the layout of the description, and the first match wins. Each branch works
// out how many vertices the layout holds and passes their indexes to Vertex, directly or through
// Tuples.
unsigned Primitives(const NNS_PRIMLISTPTR& pl, const NNS_VTXLISTPTR& vl)
{
    unsigned sum = 0;
    if (pl.kind & NND_PRIMLIST_GL) {
        const auto* p = static_cast<const NNS_PRIMLIST_GL_DESC*>(pl.desc);
        sum += TouchRec(p) + Touch(p->data, size_t(p->dataSize));
        for (int32_t s = 0; s < p->stripCount; ++s) {
            // Each GL strip has its own index array, and each index goes on as a tuple of one.
            const uint16_t* idx = static_cast<const uint16_t*>(p->indexes[s]);
            for (int32_t i = 0; i < p->indexCounts[s]; ++i)
                sum += Vertex(vl, idx + i, 1);
        }
    } else if (pl.kind & (NND_PRIMLIST_COMMON_STRIP_CW | NND_PRIMLIST_COMMON_STRIP_CCW)) {
        const auto* p = static_cast<const NNS_PRIMLIST_COMMON_STRIP*>(pl.desc);
        // The strips share one run of tuples, so their lengths are added up first: strips of 4 and
        // 6 vertices read 10 tuples.
        size_t vertices = 0;
        for (int32_t s = 0; s < p->stripCount; ++s)
            vertices += p->stripLengths[s];
        sum += Tuples(vl, p->tuples, vertices, p->tupleSize);
    } else if (pl.kind & (NND_PRIMLIST_COMMON_TRIANGLES | NND_PRIMLIST_COMMON_QUADS)) {
        const auto* p = static_cast<const NNS_PRIMLIST_COMMON_LIST*>(pl.desc);
        // Three vertices a triangle or four a quad, so 5 quads read 20 tuples.
        sum += Tuples(vl, p->tuples, size_t(p->primCount) * (pl.kind & NND_PRIMLIST_COMMON_TRIANGLES ? 3 : 4),
                      p->tupleSize);
    } else if (pl.kind & NND_PRIMLIST_COMMON_MIXED) {
        const auto* p = static_cast<const NNS_PRIMLIST_COMMON_MIXED*>(pl.desc);
        sum += Tuples(vl, p->triangles, size_t(p->triangleCount) * 3, p->tupleSize) +
               Tuples(vl, p->quads, size_t(p->quadCount) * 4, p->tupleSize);
    }
    return sum;
}

// A template because the standard-shader and GL texture records are different types with the same
// member names. Each block is optional, and a null pointer adds nothing.
template <class T> unsigned TextureBlocks(const T& t)
{
    return (t.borderColor ? Touch(t.borderColor, 16) : 0) + TouchRec(t.filter) + TouchRec(t.lod) +
           (t.texInfo ? Touch(t.texInfo, 16) : 0);
}

unsigned Materials(const NNS_OBJECT* o)
{
    unsigned sum = 0;
    for (int32_t i = 0; i < o->materialCount; ++i) {
        const NNS_MATERIALPTR& m = o->materials[i];
        if (m.kind & NND_MATERIAL_STDSHADER) {
            const NNS_MATERIAL_STDSHADER_DESC* d = m.std;
            // The record is 4 bytes longer when the user profile bit is set, so the kind gives the
            // size here instead of sizeof.
            sum += Touch(d, m.kind & NND_MATERIAL_USERPROFILE ? 32 : 28) + TouchRec(d->color) + TouchRec(d->logic);
            for (int32_t t = 0; t < d->texCount; ++t)
                sum += TouchRec(&d->textures[t]) + TextureBlocks(d->textures[t]);
        } else if (m.kind & NND_MATERIAL_GL) {
            const NNS_MATERIAL_GL_DESC* d = m.gl;
            sum += TouchRec(d) + TouchRec(d->color) + TouchRec(d->logic);
            // The back colour pointer is followed only under its flag; without the flag its value
            // is not relied on.
            if (d->flags & NND_MATFLAG_BACK_COLOR)
                sum += TouchRec(d->backColor);
            for (int32_t t = 0; t < d->texCount; ++t)
                sum += TouchRec(&d->textures[t]) + TouchRec(d->textures[t].combine) + TextureBlocks(d->textures[t]);
        }
    }
    return sum;
}

// Walks an object from its nodes and materials through the vertex lists to the sub-objects, which
// refer to all of these by index. CopyAndMeasure runs the same walk on a copy, so the traps below
// hold for copies as well.
unsigned Object(const NNS_OBJECT* o)
{
    unsigned sum = TouchRec(o) + Touch(o->nodes, size_t(o->nodeCount) * sizeof(NNS_OBJECT_NODE)) + Materials(o);
    // The posing walk: parents before children, links in range.
    for (int32_t i = 0; i < o->nodeCount; ++i) {
        const NNS_OBJECT_NODE& n = o->nodes[i];
        // A parent must have a lower index than its node, so a pass in index order meets it first.
        // Node 0 gets through only with a negative parent, since 0 >= 0 traps.
        if (n.parent >= i || n.child >= o->nodeCount || n.sibling >= o->nodeCount || n.matrixId >= o->matrixCount)
            __builtin_trap();
        // A node with this flag is read two child links down, so an accepted image must have both
        // a child and a grandchild there.
        if (n.flags & NND_NODE_IK_ROOT2)
            sum += o->nodes[o->nodes[n.child].child].flags;
    }
    for (int32_t i = 0; i < o->vtxListCount; ++i) {
        const NNS_VTXLISTPTR& vl = o->vtxLists[i];
        if (vl.kind & NND_VTXLIST_GL)
            sum += GlVertices(vl.gl, o->matrixCount);
        else if (vl.kind & NND_VTXLIST_COMMON)
            sum += CommonVertices(vl.common, o->nodeCount);
    }
    for (int32_t s = 0; s < o->subobjCount; ++s) {
        const NNS_OBJECT_SUBOBJ& sub = o->subobjs[s];
        sum += TouchRec(&sub) + Touch(sub.texIndexes, size_t(sub.texIndexCount) * 4);
        for (int32_t m = 0; m < sub.meshSetCount; ++m) {
            // A mesh set is what pairs a primitive list with a vertex list, so the indexes of a
            // primitive can be followed only from here.
            const NNS_OBJECT_MESHSET& ms = sub.meshSets[m];
            sum += TouchRec(&ms) + o->nodes[ms.node].flags + o->materials[ms.material].kind;
            sum += Primitives(o->primLists[ms.primList], o->vtxLists[ms.vtxList]);
        }
    }
    return sum;
}

// Tells whether any GL vertex or primitive list carries the buffer bit. The copy then lacks those
// lists, and CopyAndMeasure can't expect equal measures.
bool RunTimeBits(const NNS_OBJECT* o)
{
    for (int32_t i = 0; i < o->vtxListCount; ++i)
        if ((o->vtxLists[i].kind & NND_VTXLIST_GL) && (o->vtxLists[i].kind & NND_VTXLIST_GL_BUFFER))
            return true;
    for (int32_t i = 0; i < o->primListCount; ++i)
        if ((o->primLists[i].kind & NND_PRIMLIST_GL) && (o->primLists[i].kind & NND_PRIMLIST_GL_BUFFER))
            return true;
    return false;
}

// A copy takes exactly the bytes its sizing says, reads only what the walk above
// reads, and can itself be walked and measured like its source.
unsigned CopyAndMeasure(const NNS_OBJECT* o)
{
    // Buffer bits stored in an image reach the GL table, which records and names
    // no buffer: such lists are left out of the copy.
    NnGlRecorder gl;
    const size_t size = nnCalcObjectSize(o);
    // Words give the copy 4-byte alignment, and the extra one covers the rounding: 10 bytes need
    // 10 / 4 + 1 = 3 words.
    std::vector<uint32_t> words(size / 4 + 1);
    if (nnCopyObject(words.data(), o, 0) != size)
        __builtin_trap();
    const auto* copy = reinterpret_cast<const NNS_OBJECT*>(words.data());
    unsigned sum = Object(copy);
    std::vector<uint32_t> status(size_t(o->nodeCount), 0);
    // Every other node gets status 1, so five nodes hold 1, 0, 1, 0, 1 and the measuring meets
    // both values.
    for (size_t i = 0; i < status.size(); i += 2)
        status[i] = 1;
    NNS_OBJECT_MEASURE a[2], b[2];
    for (NNS_OBJECT_MEASURE* m : {&a[0], &a[1], &b[0], &b[1]})
        nnSetUpObjectMeasure(m);
    // Both calls take the same arguments apart from the object, so a difference between a and b
    // can come only from the copy.
    nnCalcObjectMeasure(&a[0], &a[1], o, nullptr, status.data(), 0x307, 0, 0);
    nnCalcObjectMeasure(&b[0], &b[1], copy, nullptr, status.data(), 0x307, 0, 0);
    // sizeof a spans both measures of the pair, so one comparison covers them.
    if (!RunTimeBits(o) && memcmp(a, b, sizeof a) != 0)
        __builtin_trap();
    return sum + a[1].vertices + unsigned(nnCountSubObject(o, 0x80000000u));
}

// The motion header and its sub-motions, then every evaluator the motion's type
// admits over its keys. Light, material and morph motions have no evaluator here.
unsigned Motion(const NNS_MOTION* m)
{
    unsigned sum = TouchRec(m);
    // With no sub-motions the pointer is not followed.
    if (m->subCount > 0)
        sum += Touch(m->subs, size_t(m->subCount) * sizeof(NNS_SUBMOTION));
    nnfuzz::NodeMotion(m);
    nnfuzz::CameraMotionOverEveryKind(m);
    return sum;
}

// The head is a kind word followed by a pointer to the record, whose size depends on the kind. The
// copy of 4 bytes fills rec only where pointers are 4 bytes wide, so this needs a 32-bit build.
unsigned KindRecord(const uint8_t* head, bool camera)
{
    uint32_t kind;
    const uint8_t* rec;
    memcpy(&kind, head, 4);
    memcpy(&rec, head + 4, 4);
    size_t size = 0;
    if (camera)
        size = kind == 0x17F || kind == 0x27F ? 56 : 48;
    else
        size = kind == 1 ? 36 : kind == 2 ? 44 : kind == 4 || kind == 16 ? 64 : kind == 0x10000 ? 100 : 68;
    // The size comes from the kind alone: a light of kind 2 reads 44 bytes, a camera of kind 0x17F
    // reads 56.
    return Touch(rec, size);
}

unsigned Names(const NNS_NODENAMELIST* l)
{
    unsigned sum = TouchRec(l);
    // strlen runs to the terminator, so a name without one inside the input would run into the
    // poisoned bytes.
    for (int32_t i = 0; i < l->count; ++i)
        sum += unsigned(strlen(l->names[i].name)) + unsigned(l->names[i].node);
    return sum;
}

unsigned Morphs(const NNS_MORPHTARGETLIST* l, const NNS_OBJECT* o)
{
    unsigned sum = TouchRec(l);
    // The list does not store how many vertex lists a target has; the object does. Without an
    // object only the list header is read.
    for (int32_t t = 0; t < l->count && o; ++t)
        for (int32_t v = 0; v < o->vtxListCount; ++v) {
            // Entry v of a target belongs to vertex list v of the object. An entry without the
            // change flag is skipped and its desc is not followed.
            const NNS_MORPH_VTXLISTPTR& e = l->targets[t].vtxLists[v];
            if (!(e.flags & NND_MORPH_CHANGES_LIST))
                continue;
            for (int32_t a = 0; a < e.desc->arrayCount; ++a)
                sum += TouchRec(&e.desc->arrays[a]) + Touch(e.desc->arrays[a].data, size_t(o->vtxLists[v].gl->vertexCount) * 4);
        }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kCap = 1u << 16;
    alignas(8) static uint8_t block[kCap];
    if (size > kCap)
        return 0;
    // The block is static and still carries the poison of the previous run, which has to be lifted
    // before the copy writes to it.
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    memcpy(block, data, size);
    // The poison starts at the first byte after the input, even in the middle of a word.
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    if (!nnCheckBinImage(block, uint32_t(size)))
        return 0;

    // Relocation turns stored offsets into the pointers the walk follows, so it comes after the
    // check and before any reader, once for each copy.
    nnRelocateBinImage(block);
    volatile unsigned sink = 0;
    NNS_BINCNK_INFOHEADER info;
    memcpy(&info, block, sizeof info);
    const uint8_t* first = block + info.dataOffset;
    const uint8_t* chunk = first;
    const NNS_OBJECT* object = nullptr;
    nnfuzz::Deformers deform;
    const NNS_MORPHTARGETLIST* targets = nullptr;
    const NNS_MOTION* morphMotion = nullptr;
    // The readers' walk: at most the counted chunks, stopping at "NEND".
    for (int32_t i = 0; i < info.dataCount; ++i) {
        NNS_BINCNK_DATAHEADER head;
        memcpy(&head, chunk, sizeof head);
        if (head.tag == NND_CHUNK_END)
            break;
        // Main offsets count from the first data chunk, not from the chunk that holds them.
        const uint8_t* main = first + head.mainOffset;
        switch (head.tag) {
        case NND_CHUNK_OBJECT:
            sink = sink + Object(reinterpret_cast<const NNS_OBJECT*>(main));
            sink = sink + CopyAndMeasure(reinterpret_cast<const NNS_OBJECT*>(main));
            deform.Object(reinterpret_cast<const NNS_OBJECT*>(main));
            // The first object is kept for the morph targets; later ones are walked but not paired
            // with targets.
            if (!object)
                object = reinterpret_cast<const NNS_OBJECT*>(main);
            break;
        case NND_CHUNK_TEXLIST: sink = sink + Touch(main, 4); break;
        case NND_CHUNK_MORPHMOTION:
            morphMotion = reinterpret_cast<const NNS_MOTION*>(main);
            sink = sink + Motion(morphMotion);
            break;
        case NND_CHUNK_MOTION:
        case NND_CHUNK_MATMOTION:
        case NND_CHUNK_CAMMOTION:
        case NND_CHUNK_LIGHTMOTION: sink = sink + Motion(reinterpret_cast<const NNS_MOTION*>(main)); break;
        case NND_CHUNK_CAMERA: sink = sink + KindRecord(main, true); break;
        case NND_CHUNK_LIGHT: sink = sink + KindRecord(main, false); break;
        case NND_CHUNK_NODENAME: sink = sink + Names(reinterpret_cast<const NNS_NODENAMELIST*>(main)); break;
        case NND_CHUNK_MORPHTARGET:
            sink = sink + Morphs(reinterpret_cast<const NNS_MORPHTARGETLIST*>(main), object);
            // Targets deform an object, so a list that comes before any object chunk is not handed
            // on.
            if (object)
                deform.Targets(object, reinterpret_cast<const NNS_MORPHTARGETLIST*>(main));
            targets = reinterpret_cast<const NNS_MORPHTARGETLIST*>(main);
            break;
        default: break;
        }
        // The size field leaves out the 8 bytes of tag and size, so a chunk of size 24 moves the
        // walk on by 32.
        chunk += 8 + head.size;
    }
    // Done after the walk because the target list and the morph motion may come in either order.
    // If the image has several, the last of each is used.
    if (targets && morphMotion)
        deform.Motion(targets, morphMotion);
    return 0;
}
