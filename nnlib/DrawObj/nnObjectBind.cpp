// Vertex and index data of objects put into GL buffer objects, by copy or in place.
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/DrawObj/nnObjectLayout.h"
#include "nnlib/nnGL.h"

#include <cstring>

namespace {

// Either a weight array or a matrix-index array is enough to make a list count as skinned.
bool IsSkinned(const NNS_VTXLIST_GL_DESC* d) { return (d->format & (NND_VTXFMT_WEIGHT | NND_VTXFMT_MTXINDEX)) != 0; }

// Objects whose arrays lie apart from their data block are filled array by array,
// unless they are copies, whose arrays were already gathered.
uint32_t ObjectBindFlags(const NNS_OBJECT* o, uint32_t bindFlags)
{
    if ((o->flags & NND_OBJECT_SEPARATE_ARRAYS) && !(o->flags & NND_OBJECT_COPY))
        bindFlags |= NND_BIND_BY_ARRAY;
    return bindFlags;
}

// A skinned list kept in memory by a bind copy: the data block as it is, its array
// pointers moved by the same distance, or the arrays gathered one by one.
void KeepVertexData(NnCopyCursor& c, NNS_VTXLIST_GL_DESC* d, const NNS_VTXLIST_GL_DESC* s, uint32_t bindFlags)
{
    if (bindFlags & NND_BIND_BY_ARRAY) {
        nnCopyVtxArrays(c, d, s);
        return;
    }
    uint8_t* data = c.Put(static_cast<const uint8_t*>(s->data), size_t(s->dataSize > 0 ? s->dataSize : 0));
    c.Align();
    if (!d)
        return;
    d->data = data;
    // Distances are measured in the source, so an array 16 bytes into the source block lands 16
    // bytes into the copied one. This keeps interleaved arrays interleaved.
    for (int32_t a = 0; a < s->arrayCount; ++a)
        d->arrays[a].data = data + (static_cast<const uint8_t*>(s->arrays[a].data) - static_cast<const uint8_t*>(s->data));
}

// Puts the descriptor, array table and matrix ids into the block, while the vertex data go to a
// new buffer, or into the block for a skinned list under the keep flag. With a null destination
// the same steps just count bytes, and no buffer is made.
void BindOneVertexList(NnCopyCursor& c, NNS_VTXLISTPTR* entry, const NNS_VTXLISTPTR& src, uint32_t bindFlags)
{
    const NNS_VTXLIST_GL_DESC* s = src.gl;
    if (src.kind & NND_VTXLIST_GL_BUFFER) {
        // Already in a buffer: the copy gets a buffer of its own, never a shared name.
        nnCopyOneVertexList(c, entry, src);
        return;
    }
    NNS_VTXLIST_GL_DESC* d = c.Put(s, sizeof(NNS_VTXLIST_GL_DESC));
    NNS_VTXARRAY_GL* arrays =
        s->arrayCount > 0 ? c.Put(s->arrays, size_t(s->arrayCount) * sizeof(NNS_VTXARRAY_GL)) : nullptr;
    if (d) {
        entry->gl = d;
        // Has to come before the bind below, which overwrites array pointers with offsets;
        // otherwise the source's own table would be changed.
        d->arrays = arrays;
    }
    if ((bindFlags & NND_BIND_KEEP_SKINNED) && IsSkinned(s)) {
        KeepVertexData(c, d, s, bindFlags);
    } else if (d) {
        // The copied descriptor still points at the source data, which goes up from there.
        nnBindBufferVertexDescGL(d, bindFlags);
        // The kind bit follows the buffer name. When no buffer could be made, the entry stays a
        // memory list whose arrays still point at the source data, which then has to outlive it.
        if (d->buffer != 0)
            entry->kind |= NND_VTXLIST_GL_BUFFER;
    }
    uint16_t* ids = s->matrixIdCount > 0 ? c.Put(s->matrixIds, size_t(s->matrixIdCount) * 2) : nullptr;
    c.Align();
    if (d)
        d->matrixIds = ids;
}

// The descriptor and the two strip tables take room in the block; index data that goes to a buffer
// is not counted in the size.
void BindOnePrimitiveList(NnCopyCursor& c, NNS_PRIMLISTPTR* entry, const NNS_PRIMLISTPTR& src)
{
    if (src.kind & NND_PRIMLIST_GL_BUFFER) {
        nnCopyOnePrimitiveList(c, entry, src);
        return;
    }
    const auto* s = static_cast<const NNS_PRIMLIST_GL_DESC*>(src.desc);
    auto* d = c.Put(s, sizeof(NNS_PRIMLIST_GL_DESC));
    const size_t strips = s->stripCount > 0 ? size_t(s->stripCount) : 0;
    int32_t* counts = strips ? c.Put(s->indexCounts, strips * 4) : nullptr;
    void** indexes = strips ? c.Put(s->indexes, strips * 4) : nullptr;
    if (!d)
        return;
    entry->desc = d;
    d->indexCounts = counts;
    // Both tables must belong to the copy before the bind turns the index pointers into offsets,
    // or the source's pointers would be overwritten.
    d->indexes = indexes;
    nnBindBufferPrimitiveDescGL(d);
    if (d->buffer != 0)
        entry->kind |= NND_PRIMLIST_GL_BUFFER;
}

} // namespace

// Uploads the vertex data and turns the array pointers into buffer offsets, in place. When no
// buffer can be named or mapped, the descriptor is left as it was, with buffer 0.
void nnBindBufferVertexDescGL(NNS_VTXLIST_GL_DESC* desc, uint32_t bindFlags)
{
    // A descriptor with a buffer already holds offsets; a second pass would subtract the data
    // address from them again.
    if (desc->buffer != 0)
        return;
    const NnGlTable& gl = nnGetGlTable();
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    if (name == 0)
        return;
    gl.BindBuffer(GL_ARRAY_BUFFER, name);
    const size_t dataSize = size_t(desc->dataSize > 0 ? desc->dataSize : 0);
    if (!(bindFlags & NND_BIND_BY_ARRAY)) {
        // The block goes up unchanged, so each offset is the array's distance from the block's
        // start: data at 0x1000 and an array at 0x1010 give offset 16.
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(dataSize), desc->data, GL_STATIC_DRAW);
        for (int32_t a = 0; a < desc->arrayCount; ++a)
            desc->arrays[a].data = reinterpret_cast<void*>(static_cast<uint8_t*>(desc->arrays[a].data) -
                                                           static_cast<uint8_t*>(desc->data));
        desc->buffer = name;
        return;
    }
    // Array by array, each from a word boundary. The buffer is never smaller than
    // what the arrays take, whatever the data size says.
    size_t need = 0;
    // Arrays of 10 and 6 bytes end at 12 and 20 after rounding up, so the need is 20. Interleaved
    // arrays count their full stride each, which can take the need well above the data size.
    for (int32_t a = 0; a < desc->arrayCount; ++a)
        need = (need + nnVtxArrayBytes(desc->arrays[a], desc->vertexCount) + 3) & ~size_t(3);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(need > dataSize ? need : dataSize), nullptr, GL_STATIC_DRAW);
    uint8_t* mapped = static_cast<uint8_t*>(gl.MapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
    if (!mapped) {
        // Keep the list in memory rather than point it into an empty buffer.
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.DeleteBuffers(1, &name);
        return;
    }
    size_t at = 0;
    for (int32_t a = 0; a < desc->arrayCount; ++a) {
        NNS_VTXARRAY_GL& arr = desc->arrays[a];
        // The copy reads through arr.data, so it has to run before that field becomes an offset.
        // The offsets must advance by the same rounding as the sum above, or the arrays would
        // overrun the buffer.
        nnCopyVtxArrayData(mapped + at, arr, desc->vertexCount);
        arr.data = reinterpret_cast<void*>(at);
        at = (at + nnVtxArrayBytes(arr, desc->vertexCount) + 3) & ~size_t(3);
    }
    gl.UnmapBuffer(GL_ARRAY_BUFFER);
    // Set last, because callers take a non-zero name as the sign that the arrays now hold offsets.
    desc->buffer = name;
}

// Works like the whole-block vertex upload: a strip that starts 40 bytes into the index data gets
// the value 40. The pointer to the data itself is not changed.
void nnBindBufferPrimitiveDescGL(NNS_PRIMLIST_GL_DESC* desc)
{
    if (desc->buffer != 0)
        return;
    const NnGlTable& gl = nnGetGlTable();
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    if (name == 0)
        return;
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(desc->dataSize > 0 ? desc->dataSize : 0), desc->data,
                  GL_STATIC_DRAW);
    for (int32_t i = 0; i < desc->stripCount; ++i)
        desc->indexes[i] =
            reinterpret_cast<void*>(static_cast<uint8_t*>(desc->indexes[i]) - static_cast<uint8_t*>(desc->data));
    desc->buffer = name;
}

// Lays out the entry table first, then the parts of each list in turn, and returns the bytes used,
// or needed when dst is null.
size_t nnBindBufferVertexListGL(void* dst, const NNS_VTXLISTPTR* src, int32_t count, uint32_t bindFlags)
{
    NnCopyCursor c(dst);
    if (count <= 0)
        return 0;
    NNS_VTXLISTPTR* entries = c.Take<NNS_VTXLISTPTR>(size_t(count) * sizeof(NNS_VTXLISTPTR));
    for (int32_t i = 0; i < count; ++i) {
        NNS_VTXLISTPTR* e = entries ? &entries[i] : nullptr;
        if (e) {
            e->kind = src[i].kind;
            // Cleared first, so that an entry whose kind matches neither branch ends up without a
            // descriptor instead of with leftover bytes.
            e->desc = nullptr;
        }
        if (src[i].kind & NND_VTXLIST_GL)
            BindOneVertexList(c, e, src[i], bindFlags);
        else if (src[i].kind & NND_VTXLIST_COMMON)
            nnCopyOneCommonVertexList(c, e, src[i]);
    }
    return c.used();
}

size_t nnBindBufferPrimitiveListGL(void* dst, const NNS_PRIMLISTPTR* src, int32_t count, uint32_t)
{
    NnCopyCursor c(dst);
    if (count <= 0)
        return 0;
    NNS_PRIMLISTPTR* entries = c.Take<NNS_PRIMLISTPTR>(size_t(count) * sizeof(NNS_PRIMLISTPTR));
    for (int32_t i = 0; i < count; ++i) {
        NNS_PRIMLISTPTR* e = entries ? &entries[i] : nullptr;
        if (e) {
            e->kind = src[i].kind;
            e->desc = nullptr;
        }
        if (src[i].kind & NND_PRIMLIST_GL)
            BindOnePrimitiveList(c, e, src[i]);
        else
            nnCopyOnePrimitiveList(c, e, src[i]);
    }
    return c.used();
}

// The block holds the object, then its materials, vertex lists, primitive lists, nodes and
// subobjects. An object flagged against buffers gets a plain memory copy instead.
size_t nnBindBufferObjectGL(void* dst, const NNS_OBJECT* src, uint32_t bindFlags)
{
    if (src->flags & NND_OBJECT_NO_BUFFER)
        return nnCopyObject(dst, src, 0);
    NnCopyCursor c(dst);
    NNS_OBJECT* o = c.Put(src, sizeof(NNS_OBJECT));
    if (o)
        o->flags |= NND_OBJECT_IN_BUFFER | NND_OBJECT_COPY;
    // Take(0) gives the current position without moving on. The part writes there with a cursor of
    // its own, and its returned size then moves this one past it. A null position makes the part
    // count as well.
    auto part = [&c](auto copy, const auto* list, int32_t count, uint32_t flags) {
        void* at = c.Take(0);
        c.Take(copy(at, list, count, flags));
        return count > 0 ? at : nullptr;
    };
    void* materials = c.Take(0);
    c.Take(nnCopyMaterialList(materials, src->materials, src->materialCount));
    // The flags come from the source, since the copy already carries NND_OBJECT_COPY, which would
    // hide that the arrays lie apart.
    void* vtx = part(nnBindBufferVertexListGL, src->vtxLists, src->vtxListCount, ObjectBindFlags(src, bindFlags));
    void* prim = part(nnBindBufferPrimitiveListGL, src->primLists, src->primListCount, bindFlags);
    if (o) {
        o->materials = src->materialCount > 0 ? static_cast<NNS_MATERIALPTR*>(materials) : nullptr;
        o->vtxLists = static_cast<NNS_VTXLISTPTR*>(vtx);
        o->primLists = static_cast<NNS_PRIMLISTPTR*>(prim);
    }
    nnCopyNodesAndSubobjs(c, o, src);
    return c.used();
}

// Needs the same flags as the real call: keeping skinned lists in memory, and gathering them by
// array, both change the size.
size_t nnCalcBindBufferObjectSizeGL(const NNS_OBJECT* src, uint32_t bindFlags)
{
    return nnBindBufferObjectGL(nullptr, src, bindFlags);
}

// Rewrites the object's own descriptors and kinds instead of making a copy. Lists that already
// have a buffer are passed over, so a repeated call uploads nothing twice.
void nnBindBufferObjectDirectGL(NNS_OBJECT* object, uint32_t bindFlags)
{
    if (object->flags & NND_OBJECT_NO_BUFFER)
        return;
    // Skinned lists go up too here: the keep-in-memory flag is for copies.
    const uint32_t flags = ObjectBindFlags(object, bindFlags);
    for (int32_t i = 0; i < object->vtxListCount; ++i) {
        NNS_VTXLISTPTR& e = object->vtxLists[i];
        if (!(e.kind & NND_VTXLIST_GL))
            continue;
        nnBindBufferVertexDescGL(e.gl, flags);
        if (e.gl->buffer != 0)
            e.kind |= NND_VTXLIST_GL_BUFFER;
    }
    for (int32_t i = 0; i < object->primListCount; ++i) {
        NNS_PRIMLISTPTR& e = object->primLists[i];
        if (!(e.kind & NND_PRIMLIST_GL))
            continue;
        auto* d = static_cast<NNS_PRIMLIST_GL_DESC*>(e.desc);
        nnBindBufferPrimitiveDescGL(d);
        if (d->buffer != 0)
            e.kind |= NND_PRIMLIST_GL_BUFFER;
    }
    object->flags |= NND_OBJECT_IN_BUFFER;
}

// Copies have buffers of their own, so deleting one object's buffers leaves its copies drawable.
// The names are zeroed, and GL ignores a zero name, so a second call deletes nothing.
void nnDeleteBufferObjectGL(NNS_OBJECT* object)
{
    const NnGlTable& gl = nnGetGlTable();
    for (int32_t i = 0; i < object->vtxListCount; ++i) {
        NNS_VTXLISTPTR& e = object->vtxLists[i];
        if ((e.kind & NND_VTXLIST_GL) && (e.kind & NND_VTXLIST_GL_BUFFER)) {
            gl.DeleteBuffers(1, &e.gl->buffer);
            e.gl->buffer = 0;
        }
    }
    for (int32_t i = 0; i < object->primListCount; ++i) {
        NNS_PRIMLISTPTR& e = object->primLists[i];
        if ((e.kind & NND_PRIMLIST_GL) && (e.kind & NND_PRIMLIST_GL_BUFFER)) {
            auto* d = static_cast<NNS_PRIMLIST_GL_DESC*>(e.desc);
            gl.DeleteBuffers(1, &d->buffer);
            d->buffer = 0;
        }
    }
}
