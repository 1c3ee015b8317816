/*
 * Skins vertex lists on the CPU: each GL list with weights or matrix indexes gets a work list
 * without them, into which blended positions and vectors are written. nnInitPliableObject lays out
 * the header, list entries, owner map and work lists in one caller buffer, and the same walk with
 * a null destination gives the size. The nnCalcPliableObject functions then map what lies in GL
 * buffers, choose a blend routine per list and run it. All blends share one file-level palette
 * that is refilled for each list, so they must not run at the same time. Buffers are released at
 * the end through the source object, which must therefore still exist.
 */
#include "nnlib/DrawObj/nnPliable.h"

#include <cstring>
#include <initializer_list>

#include "nnlib/DrawObj/nnNormalLine.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/DrawObj/nnObjectLayout.h"
#include "nnlib/DrawObj/nnVertexRead.h"
#include "nnlib/nnGL.h"

namespace {

constexpr uint32_t kWorkKinds = 0xFF9;  // everything but weights and matrix indexes
// These kinds are rewritten by every blend and so are held as three floats whatever the source
// type is. Other kept kinds are copied once, when the work list is built.
constexpr uint32_t kVectorKinds = NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL | NND_VTXFMT_TANGENT | NND_VTXFMT_BINORMAL;

// Rounds up to a multiple of 4: 13 becomes 16 and 16 stays, so the next work list starts on a word
// boundary.
int32_t Align4(int32_t n) { return (n + 3) & ~3; }

// The kind is tested first because the descriptor may be read as a GL one only for GL lists.
bool IsSkinned(const NNS_VTXLISTPTR& e)
{
    return (e.kind & NND_VTXLIST_GL) && (e.gl->format & (NND_VTXFMT_WEIGHT | NND_VTXFMT_MTXINDEX));
}

// For 100 vertices a position array takes 1200 bytes even if the source holds shorts, while a
// copied array with a 4-byte step takes 400.
int32_t WorkArrayBytes(const NNS_VTXARRAY_GL& a, int32_t vertices)
{
    if (a.kind & kVectorKinds)
        return 12 * vertices;
    return int32_t(nnGetVtxArrayStep(&a)) * vertices;
}

// The work arrays of a source list, in order: the kept source arrays, then the
// vectors that the default format adds. Calls f(kind, source array or null).
template <class F> void ForEachWorkArray(const NNS_VTXLIST_GL_DESC* s, F&& f)
{
    // Sizing and filling both go through this walk, so its order and its choices must stay the
    // same for both; otherwise the offsets would no longer match the space reserved.
    for (int32_t i = 0; i < s->arrayCount; ++i)
        if (s->arrays[i].kind & kWorkKinds)
            f(s->arrays[i].kind, &s->arrays[i]);
    // Only vectors the source lacks are added. With this flag, a source of positions and matrix
    // indexes yields four arrays: position, normal, tangent and binormal. A stored normal is
    // already passed on above and is not added twice.
    if (s->format & NND_VTXFMT_NO_NTB) {
        if (!(s->format & NND_VTXFMT_NORMAL))
            f(NND_VTXFMT_NORMAL, nullptr);
        if (!(s->format & NND_VTXFMT_TANGENT))
            f(NND_VTXFMT_TANGENT, nullptr);
        if (!(s->format & NND_VTXFMT_BINORMAL))
            f(NND_VTXFMT_BINORMAL, nullptr);
    }
}

// Builds (dst non-null) or sizes one work list at `at`; returns its bytes.
int32_t WorkList(uint8_t* at, const NNS_VTXLISTPTR& srcEntry, NNS_VTXLISTPTR* out, uint32_t flags)
{
    const NNS_VTXLIST_GL_DESC* s = srcEntry.gl;
    int32_t arrays = 0, data = 0;
    // The first walk only counts. With 100 vertices, positions and three added vectors give 4
    // arrays and 4800 data bytes.
    ForEachWorkArray(s, [&](uint32_t kind, const NNS_VTXARRAY_GL* a) {
        ++arrays;
        data += a && !(kind & kVectorKinds) ? WorkArrayBytes(*a, s->vertexCount) : 12 * s->vertexCount;
    });
    const bool inBuffer = (flags & NND_PLIABLE_GL_BUFFER) != 0;
    const int32_t head = int32_t(sizeof(NNS_VTXLIST_GL_DESC)) + arrays * int32_t(sizeof(NNS_VTXARRAY_GL));
    // Data kept in a GL buffer takes no room in the caller's memory, so the sizing call and the
    // building call must be given the same flags.
    const int32_t bytes = Align4(head + (inBuffer ? 0 : data));
    if (!at)
        return bytes;

    auto* d = reinterpret_cast<NNS_VTXLIST_GL_DESC*>(at);
    auto* arr = reinterpret_cast<NNS_VTXARRAY_GL*>(at + sizeof *d);
    std::memset(d, 0, sizeof *d);
    // Dropping the weight and matrix index bits keeps the format in step with the arrays, which
    // leave those kinds out.
    d->format = (s->format & kWorkKinds) | (s->format & NND_VTXFMT_NO_NTB ? 0xC8u : 0u);
    d->vertexCount = s->vertexCount;
    d->arrayCount = arrays;
    d->arrays = arr;
    d->dataSize = data;
    out->kind = NND_VTXLIST_GL;
    out->gl = d;

    const NnGlTable& gl = nnGetGlTable();
    uint8_t* block = at + head;
    if (inBuffer) {
        GLuint name = 0;
        gl.GenBuffers(1, &name);
        if (name != 0) {
            gl.BindBuffer(GL_ARRAY_BUFFER, name);
            // Null data only reserves the storage; the contents are written through the mapping
            // below.
            gl.BufferData(GL_ARRAY_BUFFER, data, nullptr, GL_STATIC_DRAW);
            block = static_cast<uint8_t*>(gl.MapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
        }
        if (name == 0 || block == nullptr) {
            // No buffer to blend into: the list is left out, never written through
            // a null mapping.
            if (name != 0) {
                gl.UnmapBuffer(GL_ARRAY_BUFFER);
                gl.DeleteBuffers(1, &name);
            }
            // The null descriptor makes the later calculation skip this list. The full byte count
            // is still returned so that the following lists lie where the sizing call counted
            // them.
            out->kind = 0;
            out->gl = nullptr;
            return bytes;
        }
        d->buffer = name;
        out->kind |= NND_VTXLIST_GL_BUFFER;
    } else {
        d->data = block;
    }

    const uint8_t* srcBase = nullptr;
    const bool srcMapped = (srcEntry.kind & NND_VTXLIST_GL_BUFFER) != 0;
    if (srcMapped)
        srcBase = static_cast<const uint8_t*>(nnMapObjectBufferGL(GL_ARRAY_BUFFER, s->buffer, GL_READ_ONLY));
    int32_t offset = 0;
    ForEachWorkArray(s, [&](uint32_t kind, const NNS_VTXARRAY_GL* a) {
        NNS_VTXARRAY_GL& w = *arr++;
        uint8_t* place = block + offset;
        int32_t size;
        if (!a || (kind & kVectorKinds)) {
            // Vectors start as zeros and get real values only from a blend, so a calculation must
            // run before the work list is drawn.
            w = {kind, 3, GL_FLOAT, 12, nullptr};
            size = 12 * s->vertexCount;
            std::memset(place, 0, size_t(size));
        } else {
            // Copied arrays keep their components, type and stride, because no blend touches them
            // again.
            w = {kind, a->components, a->type, a->stride, nullptr};
            size = WorkArrayBytes(*a, s->vertexCount);
            if (!srcMapped || srcBase) {
                // The resolved address goes into a local descriptor, which leaves the source's own
                // array pointer as it was.
                NNS_VTXARRAY_GL from = *a;
                from.data = const_cast<uint8_t*>(nnVtxPointer(srcBase, a->data));
                nnCopyVtxArrayData(place, from, s->vertexCount);
            } else {
                // The source buffer could not be mapped, so the array gets defined contents
                // instead of whatever the new storage held.
                std::memset(place, 0, size_t(size));
            }
        }
        // In a buffer the pointer field holds a byte offset, in memory an address. With 100
        // vertices and positions first, the second array is at offset 1200.
        w.data = inBuffer ? reinterpret_cast<void*>(uintptr_t(offset)) : place;
        offset += size;
    });
    if (srcMapped)
        nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, s->buffer);
    // GL may not draw from a buffer that is still mapped, so the mapping ends once all arrays are
    // written.
    if (inBuffer)
        nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, d->buffer);
    return bytes;
}

// ---------------------------------------------------------------------------
// Blending.

struct Job {
    const NNS_VTXLIST_GL_DESC* src;
    NnVtxSource s;  // vectors left out with the default format
    // The work list's arrays; a null vector member means that output is not written.
    NnVtxSource w;
    uint8_t* workBase;
};

// Shared by all blends and changed in place by nnBlendPliableVertexList, so its contents hold only
// for the list being blended.
NnBlendPalette _nnPliablePalette;

Job MakeJob(const NNS_VTXLIST_GL_DESC* src, const uint8_t* srcBase, const NNS_VTXLIST_GL_DESC* work,
            uint8_t* workBase)
{
    Job j;
    j.src = src;
    j.workBase = workBase;
    nnFindVtxSource(&j.s, src, srcBase);
    nnFindVtxSource(&j.w, work, workBase);
    // Vectors are dropped even if the source stores them, which makes the blend use the default
    // axes for such lists.
    if (src->format & NND_VTXFMT_NO_NTB)
        j.s.normal = j.s.tangent = j.s.binormal = nullptr;
    // Without source positions there is nothing to transform, so the position output is switched
    // off too.
    if (!j.s.position)
        j.w.position = nullptr;
    return j;
}

// The fixed step of 12 relies on WorkList giving each vector array three packed floats.
float* Out(const Job& j, const NNS_VTXARRAY_GL* a, int32_t v)
{
    return reinterpret_cast<float*>(nnVtxPointer(j.workBase, a->data) + size_t(v) * 12);
}

void Store(float* dst, const float v[3]) { std::memcpy(dst, v, 12); }

// One routine per combination the template flags fix; kRuntime leaves every
// presence test to the vertex loop. All of them add the same terms in the same
// order, so their results are equal to the bit.
template <bool kRuntime, bool kNormal, bool kTangents, bool kDefault, int kInfluences>
void Blend(const Job& j)
{
    const NnBlendPalette& pal = _nnPliablePalette;
    const NnVtxSource& s = j.s;
    const uint8_t* idx = nnVtxPointer(s.base, s.index->data);
    const uint8_t* wgt = s.weight ? nnVtxPointer(s.base, s.weight->data) : nullptr;
    // A zero template count means the number of influences is taken from the matrix index array at
    // run time.
    const int32_t n = kInfluences ? kInfluences : s.index->components;
    const bool pos = j.w.position != nullptr;
    // Outside the runtime form the flags alone decide which arrays are used, and their pointers
    // are read without a test. Fits must therefore have accepted the routine for this job.
    const bool wn = kRuntime ? j.w.normal != nullptr : kNormal || kTangents || kDefault;
    const bool wt = kRuntime ? j.w.tangent != nullptr : kTangents || kDefault;
    const bool wb = kRuntime ? j.w.binormal != nullptr : kTangents || kDefault;
    // With only kDefault set, these three are false, so all three vectors come from matrix
    // columns.
    const bool sn = kRuntime ? s.normal != nullptr : kNormal || kTangents;
    const bool st = kRuntime ? s.tangent != nullptr : kTangents;
    const bool sb = kRuntime ? s.binormal != nullptr : kTangents;
    for (int32_t v = 0; v < j.src->vertexCount; ++v) {
        float p[3] = {0, 0, 0}, nv[3], tv[3], bv[3];
        if (pos)
            nnDecodeVtxPosition(p, s, *s.position, v);
        if (wn && sn)
            nnDecodeVtxVector(nv, s, *s.normal, v);
        if (wt && st)
            nnDecodeVtxVector(tv, s, *s.tangent, v);
        if (wb && sb)
            nnDecodeVtxVector(bv, s, *s.binormal, v);
        // The sums start at zero, so a vertex for which no influence is visited is stored as
        // zeros.
        float op[3] = {0, 0, 0}, on[3] = {0, 0, 0}, ot[3] = {0, 0, 0}, ob[3] = {0, 0, 0};
        NnSkinVertex sv(idx, n, wgt, s.weight ? s.weight->components : 0, v);
        // Each visited influence adds its weighted part. Positions use the palette's m matrices,
        // vectors its separate n matrices.
        sv.ForEach(pal.count, [&](uint8_t k, float w) {
            const NNS_MATRIX& nm = pal.n[k];
            if (pos)
                nnSkinAddPoint(op, pal.m[k], p, w);
            // A vector without source data is a default axis: its column.
            if (wn) {
                // Transforming the axis (0, 0, 1) gives exactly column 2, so no source vector is
                // needed. The tangent uses column 0 and the binormal column 1 in the same way. The
                // sums are stored as they are, without normalizing.
                if (sn)
                    nnSkinAddVector(on, nm, nv, w);
                else
                    nnSkinAddColumn(on, nm, 2, w);
            }
            if (wt) {
                if (st)
                    nnSkinAddVector(ot, nm, tv, w);
                else
                    nnSkinAddColumn(ot, nm, 0, w);
            }
            if (wb) {
                if (sb)
                    nnSkinAddVector(ob, nm, bv, w);
                else
                    nnSkinAddColumn(ob, nm, 1, w);
            }
        });
        // Results are written only after all influences have been summed, so the work arrays are
        // never read back during a blend.
        if (pos)
            Store(Out(j, j.w.position, v), op);
        if (wn)
            Store(Out(j, j.w.normal, v), on);
        if (wt)
            Store(Out(j, j.w.tangent, v), ot);
        if (wb)
            Store(Out(j, j.w.binormal, v), ob);
    }
}

// Float positions with 1 to 4 influences get a routine with a fixed count. Other cases, including
// a source without positions, use the form that reads the count at run time; the choice does not
// change the result.
void BlendDefault(const Job& j)
{
    if (j.s.position && j.s.position->type == GL_FLOAT) {
        switch (j.s.index->components) {
        case 1: return Blend<false, false, false, true, 1>(j);
        case 2: return Blend<false, false, false, true, 2>(j);
        case 3: return Blend<false, false, false, true, 3>(j);
        case 4: return Blend<false, false, false, true, 4>(j);
        default: break;
        }
    }
    Blend<false, false, false, true, 0>(j);
}

// Says whether a routine's fixed assumptions hold for the job. The normal-only routine also
// demands that the work list has no tangent or binormal, since it would leave them unwritten.
bool Fits(NnPliableBlend r, const Job& j)
{
    switch (r) {
    case NND_PLIABLE_BLEND_NORMAL: return j.s.normal && j.w.normal && !j.w.tangent && !j.w.binormal;
    case NND_PLIABLE_BLEND_NTB:
        return j.s.normal && j.s.tangent && j.s.binormal && j.w.normal && j.w.tangent && j.w.binormal;
    case NND_PLIABLE_BLEND_DEFAULT:
        return (j.src->format & NND_VTXFMT_NO_NTB) && j.w.normal && j.w.tangent && j.w.binormal;
    default: return true;
    }
}

} // namespace

NnPliableBlend nnChoosePliableBlend(const NNS_VTXLIST_GL_DESC* src, const NNS_VTXLIST_GL_DESC* work)
{
    // Null bases are enough here because only the presence of arrays and the format are examined,
    // so nothing has to be mapped.
    const Job j = MakeJob(src, nullptr, work, nullptr);
    // At most one of the three can fit, so their order does not matter: the default routine needs
    // the flag that makes MakeJob drop the source vectors the other two require. A source with a
    // normal and tangent but no binormal fits none and gets the general routine.
    for (NnPliableBlend r : {NND_PLIABLE_BLEND_NORMAL, NND_PLIABLE_BLEND_NTB, NND_PLIABLE_BLEND_DEFAULT})
        if (Fits(r, j))
            return r;
    return NND_PLIABLE_BLEND_GENERAL;
}

NnPliableBlend nnBlendPliableVertexList(NnPliableBlend routine, const NNS_VTXLIST_GL_DESC* src,
                                        const uint8_t* srcBase, const NNS_VTXLIST_GL_DESC* work,
                                        uint8_t* workBase, const NNS_MATRIX* matrixList)
{
    const Job j = MakeJob(src, srcBase, work, workBase);
    if (!j.s.index)
        return NND_PLIABLE_BLEND_GENERAL;  // no influences: nothing to blend
    // Has to run before any Blend and again for every list, because the matrix ids belong to the
    // list and the sign change below alters the palette in place.
    nnSetUpBlendPalette(&_nnPliablePalette, matrixList, src->matrixIds, src->matrixIdCount);
    // The default tangent of such lists points the other way: so does its column.
    if ((src->format & NND_VTXFMT_NO_NTB) && (src->format & NND_VTXFMT_TANGENT_NEGATIVE))
        for (int32_t i = 0; i < _nnPliablePalette.count; ++i)
            for (int r = 0; r < 3; ++r)
                _nnPliablePalette.n[i].m[r] = -_nnPliablePalette.n[i].m[r];
    // A requested routine that does not fit is replaced rather than trusted, and the return value
    // tells the caller which one ran.
    if (!Fits(routine, j))
        routine = NND_PLIABLE_BLEND_GENERAL;
    switch (routine) {
    case NND_PLIABLE_BLEND_NORMAL: Blend<false, true, false, false, 0>(j); break;
    case NND_PLIABLE_BLEND_NTB: Blend<false, false, true, false, 0>(j); break;
    case NND_PLIABLE_BLEND_DEFAULT: BlendDefault(j); break;
    default: Blend<true, false, false, false, 0>(j); break;
    }
    return routine;
}

int32_t nnInitPliableObject(void* dst, const NNS_OBJECT* src, uint32_t flags)
{
    const int32_t lists = src->vtxListCount;
    // The fixed part is the header, one entry per list and one 4-byte owner slot per list; 3 lists
    // take 3 entries and 12 bytes of slots. Work lists follow.
    int32_t size = int32_t(sizeof(NNS_PLIABLEOBJ)) + lists * int32_t(sizeof(NNS_VTXLISTPTR)) + lists * 4;
    uint8_t* base = static_cast<uint8_t*>(dst);
    NNS_PLIABLEOBJ* p = static_cast<NNS_PLIABLEOBJ*>(dst);
    NNS_VTXLISTPTR* entries = nullptr;
    if (p) {
        entries = reinterpret_cast<NNS_VTXLISTPTR*>(base + sizeof(NNS_PLIABLEOBJ));
        int32_t* map = reinterpret_cast<int32_t*>(entries + lists);
        // -1 marks a list without an owner and remains for lists no mesh set uses.
        for (int32_t i = 0; i < lists; ++i)
            map[i] = -1;
        // From version 3 on, a slot holds the owning node's number for good. For older objects the
        // slots are rewritten as visibility marks whenever a status list is given.
        if (src->version >= 3)
            for (int32_t s = 0; s < src->subobjCount; ++s)
                for (int32_t m = 0; m < src->subobjs[s].meshSetCount; ++m) {
                    const NNS_OBJECT_MESHSET& ms = src->subobjs[s].meshSets[m];
                    map[ms.vtxList] = ms.node;
                }
    }
    for (int32_t i = 0; i < lists; ++i) {
        const NNS_VTXLISTPTR& e = src->vtxLists[i];
        // Lists that need no skinning keep this empty entry, which the calculation takes as a sign
        // to skip them.
        if (p)
            entries[i] = {0, {nullptr}};
        // The running size is also the position of the next work list, so it must grow by the same
        // amount whether or not anything is written.
        if (IsSkinned(e))
            size += WorkList(p ? base + size : nullptr, e, p ? &entries[i] : nullptr, flags);
    }
    if (p) {
        p->flags = flags;
        // The source is kept by pointer and read again by each calculation and by the release, so
        // it must outlive the pliable object.
        p->object = src;
        p->size = size;
        p->vtxLists = entries;
    }
    return size;
}

// With a null destination WorkList returns before its first GL call, so sizing creates no buffers.
int32_t nnCalcPliableObjectBufferSize(const NNS_OBJECT* src, uint32_t flags)
{
    return nnInitPliableObject(nullptr, src, flags);
}

// Passing no status list means every work list is blended, hidden or not.
void nnCalcPliableObject(NNS_PLIABLEOBJ* p, const NNS_MATRIX* matrixList, uint32_t)
{
    nnCalcPliableObjectNodeStatusList(p, matrixList, nullptr);
}

void nnCalcPliableObjectNodeStatusList(NNS_PLIABLEOBJ* p, const NNS_MATRIX* matrixList, const uint32_t* statusList)
{
    const NNS_OBJECT* o = p->object;
    int32_t* map = nnPliableOwnerMap(p);
    const bool oldVersion = o->version < 3;
    // Older objects get their marks rebuilt on each call, so a change of visibility takes effect.
    // One visible mesh set is enough: if a list is used by a hidden and a visible set, its slot
    // becomes 1 and it is blended.
    if (statusList && oldVersion) {
        for (int32_t i = 0; i < o->vtxListCount; ++i)
            map[i] = 0;
        for (int32_t s = 0; s < o->subobjCount; ++s)
            for (int32_t m = 0; m < o->subobjs[s].meshSetCount; ++m) {
                const NNS_OBJECT_MESHSET& ms = o->subobjs[s].meshSets[m];
                if (!(statusList[ms.node] & 1))
                    map[ms.vtxList] = 1;
            }
    }
    for (int32_t i = 0; i < o->vtxListCount; ++i) {
        const NNS_VTXLISTPTR& se = o->vtxLists[i];
        const NNS_VTXLISTPTR& we = p->vtxLists[i];
        // Passes over lists without a work list, whether they needed no skinning or their buffer
        // could not be made.
        if (!(se.kind & NND_VTXLIST_GL) || !we.gl)
            continue;
        // A skipped list keeps the vertices of its last blend, so it must be calculated again once
        // its node becomes visible.
        if (statusList) {
            // A list no mesh set owns (-1) has no owner to hide it.
            if (oldVersion ? map[i] != 1 : map[i] >= 0 && (statusList[map[i]] & 1))
                continue;
        }
        const NNS_VTXLIST_GL_DESC* s = se.gl;
        const NNS_VTXLIST_GL_DESC* w = we.gl;
        const bool srcMapped = (se.kind & NND_VTXLIST_GL_BUFFER) != 0;
        const bool workMapped = (we.kind & NND_VTXLIST_GL_BUFFER) != 0;
        const uint8_t* srcBase = nullptr;
        uint8_t* workBase = nullptr;
        if (srcMapped)
            srcBase = static_cast<const uint8_t*>(nnMapObjectBufferGL(GL_ARRAY_BUFFER, s->buffer, GL_READ_ONLY));
        if (workMapped)
            workBase = static_cast<uint8_t*>(nnMapObjectBufferGL(GL_ARRAY_BUFFER, w->buffer, GL_READ_WRITE));
        // Blending needs every mapping that was asked for. If one fails, the list keeps its
        // earlier contents and the loop goes on.
        if ((!srcMapped || srcBase) && (!workMapped || workBase))
            nnBlendPliableVertexList(nnChoosePliableBlend(s, w), s, srcBase, w, workBase, matrixList);
        if (workMapped)
            nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, w->buffer);
        if (srcMapped)
            nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, s->buffer);
    }
}

int32_t nnDeleteBufferPliableObjectGL(NNS_PLIABLEOBJ* p)
{
    const NnGlTable& gl = nnGetGlTable();
    // The count comes from the source object, so this must be called before that object is freed.
    const int32_t lists = p->object->vtxListCount;
    for (int32_t i = 0; i < lists; ++i) {
        NNS_VTXLISTPTR& e = p->vtxLists[i];
        if (!(e.kind & NND_VTXLIST_GL_BUFFER) || !e.gl)
            continue;
        GLuint name = e.gl->buffer;
        if (name != 0) {
            gl.BindBuffer(GL_ARRAY_BUFFER, name);
            // Respecifying the buffer with size 0 gives up its storage before the name is deleted.
            gl.BufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
        }
        gl.DeleteBuffers(1, &name);
        // The zeroed name makes a second call harmless, since GL ignores name 0 when deleting.
        e.gl->buffer = 0;
    }
    // This is the number of vertex lists in the object, not the number of buffers deleted.
    return lists;
}

// Only GL buffers are released here; the memory belongs to the caller, who may reuse it
// afterwards.
int32_t nnExitPliableObject(NNS_PLIABLEOBJ* p) { return nnDeleteBufferPliableObjectGL(p); }
