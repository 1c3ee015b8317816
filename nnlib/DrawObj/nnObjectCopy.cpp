/*
 * Copies objects and their lists into one block given by the caller, with the pointers in the copy
 * moved to point inside that block. A cursor hands out the space; with a null destination the same
 * code runs without writing and returns the size needed, so the counting and the writing pass must
 * take space in the same order. Descriptors are first copied whole, source pointers included, and
 * then patched once their blocks have been placed. Data in GL buffers is copied into new buffers
 * instead of the block. The bind code builds on the same per-list helpers.
 */
#include "nnlib/DrawObj/nnObjectCopy.h"

#include "nnlib/DrawObj/nnObjectLayout.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/nnGL.h"

#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Materials.

constexpr size_t kColorBytes = sizeof(NNS_MATERIAL_COLOR);
// The block sizes used for both counting and writing; shared blocks are counted once, at the first
// material that names them.
constexpr size_t kLogicBytes = sizeof(NNS_MATERIAL_LOGIC);

bool IsStd(uint32_t kind) { return (kind & NND_MATERIAL_STDSHADER) != 0; }
// The shader kind wins when both bits are set, so a material is read through one descriptor type
// and not the other.
bool IsFixed(uint32_t kind) { return !IsStd(kind) && (kind & NND_MATERIAL_GL) != 0; }

// Gives both material types the same two slots, so that CopyColor can search them alike. A shader
// material has a front colour and nothing in slot 1; other kinds have neither.
const NNS_MATERIAL_COLOR* ColorSlot(const NNS_MATERIALPTR& m, int slot)
{
    if (IsStd(m.kind))
        return slot == 0 ? m.std->color : nullptr;
    if (IsFixed(m.kind))
        return slot == 0 ? m.gl->color : m.gl->backColor;
    return nullptr;
}

const NNS_MATERIAL_LOGIC* LogicSlot(const NNS_MATERIALPTR& m)
{
    return IsStd(m.kind) ? m.std->logic : IsFixed(m.kind) ? m.gl->logic : nullptr;
}

// A colour block: the copy an earlier material already made of the same source
// block (front slot before back slot, lowest material first), else a new copy.
NNS_MATERIAL_COLOR* CopyColor(NnCopyCursor& c, const NNS_MATERIALPTR* src, NNS_MATERIALPTR* copies, int32_t i,
                              const NNS_MATERIAL_COLOR* block)
{
    if (!block)
        return nullptr;
    // The match is looked up in the source and answered from the same place in the copies, so
    // copies[j] must be finished by then. If materials 0 and 2 name the same block, material 2
    // gets the pointer made for material 0 and takes no space. The counting pass finds the same
    // match and returns null, which keeps the sizes equal. Material i itself is not searched, so a
    // block it names as both front and back is copied twice unless an earlier material has it.
    for (int32_t j = 0; j < i; ++j)
        for (int slot = 0; slot < 2; ++slot)
            if (ColorSlot(src[j], slot) == block)
                return copies ? const_cast<NNS_MATERIAL_COLOR*>(ColorSlot(copies[j], slot)) : nullptr;
    return c.Put(block, kColorBytes);
}

// Shares logic blocks the same way as colours, with one slot per material. A shader material and a
// fixed one can share a block, as LogicSlot reads either type.
NNS_MATERIAL_LOGIC* CopyLogic(NnCopyCursor& c, const NNS_MATERIALPTR* src, NNS_MATERIALPTR* copies, int32_t i,
                              const NNS_MATERIAL_LOGIC* block)
{
    if (!block)
        return nullptr;
    for (int32_t j = 0; j < i; ++j)
        if (LogicSlot(src[j]) == block)
            return copies ? const_cast<NNS_MATERIAL_LOGIC*>(LogicSlot(copies[j])) : nullptr;
    return c.Put(block, kLogicBytes);
}

// Optional blocks: a null source pointer takes no space and stays null in the copy.
template <class T> T* CopyBlock(NnCopyCursor& c, const T* block, size_t bytes)
{
    return block ? c.Put(block, bytes) : nullptr;
}

// Texture-map descriptors, then each one's optional blocks in the order of their words.
void CopyFixedTextures(NnCopyCursor& c, NNS_MATERIAL_GL_DESC* d, const NNS_MATERIAL_GL_DESC* s)
{
    if (s->texCount <= 0 || !s->textures)
        return;
    // The descriptors go first as one array, so that they can be indexed; their optional blocks
    // follow, texture by texture. Until the pointers are replaced below, the new descriptors still
    // point at the source's blocks.
    NNS_TEXTURE_GL_DESC* t = c.Put(s->textures, size_t(s->texCount) * sizeof(NNS_TEXTURE_GL_DESC));
    if (d)
        d->textures = t;
    for (int32_t i = 0; i < s->texCount; ++i) {
        const NNS_TEXTURE_GL_DESC& st = s->textures[i];
        NNS_TEXTURE_COMBINE* combine = CopyBlock(c, st.combine, sizeof(NNS_TEXTURE_COMBINE));
        // The border colour is four floats, hence 16 bytes.
        float* border = CopyBlock(c, st.borderColor, 16);
        NNS_TEXTURE_FILTER* filter = CopyBlock(c, st.filter, sizeof(NNS_TEXTURE_FILTER));
        NNS_TEXTURE_LOD* lod = CopyBlock(c, st.lod, sizeof(NNS_TEXTURE_LOD));
        if (t) {
            t[i].combine = combine;
            t[i].borderColor = border;
            t[i].filter = filter;
            t[i].lod = lod;
        }
    }
}

// Same layout as the fixed textures, but these descriptors have no combine block.
void CopyStdTextures(NnCopyCursor& c, NNS_MATERIAL_STDSHADER_DESC* d, const NNS_MATERIAL_STDSHADER_DESC* s)
{
    if (s->texCount <= 0 || !s->textures)
        return;
    NNS_TEXTURE_STDSHADER_DESC* t = c.Put(s->textures, size_t(s->texCount) * sizeof(NNS_TEXTURE_STDSHADER_DESC));
    if (d)
        d->textures = t;
    for (int32_t i = 0; i < s->texCount; ++i) {
        const NNS_TEXTURE_STDSHADER_DESC& st = s->textures[i];
        float* border = CopyBlock(c, st.borderColor, 16);
        NNS_TEXTURE_FILTER* filter = CopyBlock(c, st.filter, sizeof(NNS_TEXTURE_FILTER));
        NNS_TEXTURE_LOD* lod = CopyBlock(c, st.lod, sizeof(NNS_TEXTURE_LOD));
        if (t) {
            t[i].borderColor = border;
            t[i].filter = filter;
            t[i].lod = lod;
        }
    }
}

// Writes the table of entries, then for each material its descriptor, colour and logic blocks and
// textures. Materials are handled in ascending order, which the sharing search depends on.
void CopyMaterials(NnCopyCursor& c, const NNS_MATERIALPTR* src, int32_t count)
{
    if (count <= 0)
        return;
    NNS_MATERIALPTR* copies = c.Take<NNS_MATERIALPTR>(size_t(count) * sizeof(NNS_MATERIALPTR));
    for (int32_t i = 0; i < count; ++i) {
        const NNS_MATERIALPTR& m = src[i];
        if (copies) {
            copies[i].kind = m.kind;
            // A material of neither type keeps its kind, has no descriptor and takes no space
            // beyond its entry.
            copies[i].desc = nullptr;
        }
        if (IsStd(m.kind)) {
            // The user-profile form has a descriptor size of its own, so the kind decides how many
            // bytes are read from the source. The copy's kind is rebuilt from this choice, and
            // other bits of the source kind are not carried over.
            const uint32_t kind = m.kind & NND_MATERIAL_USERPROFILE ? 6 : 2;
            const size_t bytes = kind == 6 ? sizeof(NNS_MATERIAL_STDSHADER_DESC_PROFILE)
                                           : sizeof(NNS_MATERIAL_STDSHADER_DESC);
            auto* d = c.Put(m.std, bytes);
            if (copies) {
                copies[i].kind = kind;
                copies[i].std = d;
            }
            NNS_MATERIAL_COLOR* color = CopyColor(c, src, copies, i, m.std->color);
            NNS_MATERIAL_LOGIC* logic = CopyLogic(c, src, copies, i, m.std->logic);
            if (d) {
                d->color = color;
                d->logic = logic;
            }
            CopyStdTextures(c, d, m.std);
        } else if (IsFixed(m.kind)) {
            auto* d = c.Put(m.gl, sizeof(NNS_MATERIAL_GL_DESC));
            if (copies) {
                // As with shader materials, the kind is reduced to the type, and it must be set
                // before later materials look this one up through ColorSlot and LogicSlot.
                copies[i].kind = NND_MATERIAL_GL;
                copies[i].gl = d;
            }
            NNS_MATERIAL_COLOR* color = CopyColor(c, src, copies, i, m.gl->color);
            if (d)
                d->color = color;
            NNS_MATERIAL_COLOR* back = CopyColor(c, src, copies, i, m.gl->backColor);
            if (d)
                d->backColor = back;
            NNS_MATERIAL_LOGIC* logic = CopyLogic(c, src, copies, i, m.gl->logic);
            if (d)
                d->logic = logic;
            CopyFixedTextures(c, d, m.gl);
        }
    }
}

// ---------------------------------------------------------------------------
// Buffer objects.

// A new buffer holding a copy of buffer `source`; 0 when none could be made and
// filled. The whole source is copied: a list filled array by array may take more
// than its data size. Mapping needs each buffer bound in turn; both mappings stay
// valid across the rebinding.
uint32_t CopyBufferObject(GLenum target, uint32_t source, int32_t dataSize)
{
    const NnGlTable& gl = nnGetGlTable();
    // The data size is the starting value, used if the query writes nothing; otherwise the
    // buffer's real size replaces it.
    GLint size = dataSize > 0 ? dataSize : 0;
    gl.BindBuffer(target, source);
    gl.GetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    const size_t bytes = size_t(size > 0 ? size : 0);
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    if (name == 0)
        return 0;
    gl.BindBuffer(target, name);
    gl.BufferData(target, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
    void* to = gl.MapBuffer(target, GL_WRITE_ONLY);
    // The target now refers to the source again, so this map reads from it while the first mapping
    // still leads into the new buffer.
    gl.BindBuffer(target, source);
    const void* from = gl.MapBuffer(target, GL_READ_ONLY);
    if (to && from && bytes)
        std::memcpy(to, from, bytes);
    if (from)
        gl.UnmapBuffer(target);
    // Unmapping acts on whatever is bound, so the new buffer has to be bound again before its
    // mapping is released. After a success it stays bound to the target.
    gl.BindBuffer(target, name);
    if (to)
        gl.UnmapBuffer(target);
    if (to && from)
        return name;
    gl.DeleteBuffers(1, &name);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared pieces.

uint32_t nnGetGLTypeSize(uint32_t type)
{
    switch (type) {
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    case GL_DOUBLE: return 8;
    default: return 1;
    }
}

// Distance in bytes from one vertex to the next. As in GL, a stride of 0 means tightly packed:
// three GL_FLOAT components give 12. A negative stride is treated like 0.
uint32_t nnGetVtxArrayStep(const NNS_VTXARRAY_GL* array)
{
    if (array->stride > 0)
        return uint32_t(array->stride);
    return uint32_t(array->components > 0 ? array->components : 0) * nnGetGLTypeSize(array->type);
}

// Counts a full step for each vertex, the last one included: 10 vertices with a stride of 32 take
// 320 bytes even if the element is 12 bytes long. A count of zero or less gives 0.
size_t nnVtxArrayBytes(const NNS_VTXARRAY_GL& array, int32_t vertexCount)
{
    return vertexCount > 0 ? size_t(vertexCount) * nnGetVtxArrayStep(&array) : 0;
}

void nnCopyVtxArrayData(uint8_t* to, const NNS_VTXARRAY_GL& array, int32_t vertexCount)
{
    const size_t bytes = nnVtxArrayBytes(array, vertexCount);
    if (bytes == 0)
        return;
    // An interleaved array's last stride runs past its own last element (and maybe
    // past the data block): read only up to that element's end, zero the rest.
    const size_t element = size_t(array.components > 0 ? array.components : 0) * nnGetGLTypeSize(array.type);
    const size_t step = nnGetVtxArrayStep(&array);
    // With 10 vertices, stride 32 and three floats, 9 * 32 + 12 = 300 bytes are read and the last
    // 20 are zeroed. The gaps between elements come along too, so the stride stays valid in the
    // copy.
    size_t read = size_t(vertexCount - 1) * step + (element < step ? element : step);
    if (read > bytes)
        read = bytes;
    std::memcpy(to, array.data, read);
    std::memset(to + read, 0, bytes - read);
}

// Gathers the arrays one after another into the block and describes the result in the copy. The
// copy's array table must already be its own, since pointers are written into it. Arrays that were
// interleaved are stored apart with their old stride: two arrays sharing a stride of 32 over 10
// vertices take 320 bytes each.
void nnCopyVtxArrays(NnCopyCursor& c, NNS_VTXLIST_GL_DESC* copy, const NNS_VTXLIST_GL_DESC* src)
{
    const size_t start = c.used();
    uint8_t* first = nullptr;
    for (int32_t a = 0; a < src->arrayCount; ++a) {
        const size_t bytes = nnVtxArrayBytes(src->arrays[a], src->vertexCount);
        uint8_t* to = c.Take(bytes);
        if (a == 0)
            first = to;
        if (to) {
            nnCopyVtxArrayData(to, src->arrays[a], src->vertexCount);
            copy->arrays[a].data = to;
        }
        c.Align();
    }
    if (copy) {
        copy->data = src->arrayCount > 0 ? first : nullptr;
        // The size covers the alignment padding, so a later upload of the whole block from
        // copy->data reaches the end of the last array.
        copy->dataSize = int32_t(c.used() - start);
    }
}

// Order in the block: descriptor, array table, vertex data if it lies in memory, then matrix ids.
// A list in a GL buffer puts no vertex data into the block.
void nnCopyOneVertexList(NnCopyCursor& c, NNS_VTXLISTPTR* entry, const NNS_VTXLISTPTR& src)
{
    const NNS_VTXLIST_GL_DESC* s = src.gl;
    NNS_VTXLIST_GL_DESC* d = c.Put(s, sizeof(NNS_VTXLIST_GL_DESC));
    NNS_VTXARRAY_GL* arrays =
        s->arrayCount > 0 ? c.Put(s->arrays, size_t(s->arrayCount) * sizeof(NNS_VTXARRAY_GL)) : nullptr;
    if (d) {
        entry->gl = d;
        d->arrays = arrays;
    }
    if (src.kind & NND_VTXLIST_GL_BUFFER) {
        // The copy gets a buffer of its own with the same bytes and keeps the offsets.
        if (c.writing()) {
            d->buffer = CopyBufferObject(GL_ARRAY_BUFFER, s->buffer, s->dataSize);
            // Without a buffer the offsets point nowhere: drawing must pass the list by.
            if (d->buffer == 0)
                entry->kind = 0;
        }
    } else {
        nnCopyVtxArrays(c, d, s);
    }
    // Ids are 16-bit: three of them take 6 bytes, and the cursor is aligned again before the next
    // part.
    uint16_t* ids = s->matrixIdCount > 0 ? c.Put(s->matrixIds, size_t(s->matrixIdCount) * 2) : nullptr;
    c.Align();
    if (d)
        d->matrixIds = ids;
}

// Each of the four array slots with data gets its own aligned block of elementCount * elementSize
// bytes. An empty slot is skipped and stays null from the copied descriptor. A count or size of
// zero or less takes no bytes.
void nnCopyOneCommonVertexList(NnCopyCursor& c, NNS_VTXLISTPTR* entry, const NNS_VTXLISTPTR& src)
{
    NNS_VTXLIST_COMMON_DESC* d = c.Put(src.common, sizeof(NNS_VTXLIST_COMMON_DESC));
    if (d)
        entry->common = d;
    for (int j = 0; j < 4; ++j) {
        const NNS_VTXARRAY_COMMON& a = src.common->arrays[j];
        if (!a.data)
            continue;
        const size_t bytes = a.elementCount > 0 && a.elementSize > 0 ? size_t(a.elementCount) * size_t(a.elementSize) : 0;
        void* to = c.Put(static_cast<const uint8_t*>(a.data), bytes);
        c.Align();
        if (d)
            d->arrays[j].data = to;
    }
}

void nnCopyOnePrimitiveList(NnCopyCursor& c, NNS_PRIMLISTPTR* entry, const NNS_PRIMLISTPTR& src)
{
    const uint32_t kind = src.kind;
    // Copies a run of 16-bit values and aligns after it, since an odd count ends halfway through a
    // word. A count of zero gives null.
    auto tuples = [&c](const uint16_t* from, size_t count) {
        uint16_t* to = count ? c.Put(from, count * 2) : nullptr;
        c.Align();
        return to;
    };
    // The GL bit is tested first, because it decides which descriptor type src.desc points at; a
    // kind that matches no branch leaves the entry without a descriptor.
    if (kind & NND_PRIMLIST_GL) {
        const auto* s = static_cast<const NNS_PRIMLIST_GL_DESC*>(src.desc);
        auto* d = c.Put(s, sizeof(NNS_PRIMLIST_GL_DESC));
        const size_t strips = s->stripCount > 0 ? size_t(s->stripCount) : 0;
        int32_t* counts = strips ? c.Put(s->indexCounts, strips * 4) : nullptr;
        void** indexes = strips ? c.Put(s->indexes, strips * 4) : nullptr;
        if (d) {
            entry->desc = d;
            d->indexCounts = counts;
            d->indexes = indexes;
        }
        // In a buffer the index pointers are offsets, which stay right for a buffer with the same
        // bytes. If the buffer cannot be copied, the kind is cleared so that the list is passed
        // over.
        if (kind & NND_PRIMLIST_GL_BUFFER) {
            if (c.writing()) {
                d->buffer = CopyBufferObject(GL_ELEMENT_ARRAY_BUFFER, s->buffer, s->dataSize);
                if (d->buffer == 0)
                    entry->kind = 0;
            }
            return;
        }
        const size_t bytes = s->dataSize > 0 ? size_t(s->dataSize) : 0;
        uint8_t* data = c.Put(static_cast<const uint8_t*>(s->data), bytes);
        c.Align();
        if (d) {
            d->data = data;
            // Each strip keeps its distance from the start of the index data: one that began 40
            // bytes in begins 40 bytes into the copy.
            for (size_t i = 0; i < strips; ++i)
                indexes[i] = data + (static_cast<const uint8_t*>(s->indexes[i]) - static_cast<const uint8_t*>(s->data));
        }
    } else if (kind & (NND_PRIMLIST_COMMON_STRIP_CW | NND_PRIMLIST_COMMON_STRIP_CCW)) {
        const auto* s = static_cast<const NNS_PRIMLIST_COMMON_STRIP*>(src.desc);
        auto* d = c.Put(s, sizeof *s);
        const size_t strips = s->stripCount > 0 ? size_t(s->stripCount) : 0;
        // The strips share one run of tuples, so its size comes from the sum of their lengths:
        // strips of 3 and 5 vertices with a tuple size of 2 give 16 values, or 32 bytes.
        size_t vertices = 0;
        for (size_t i = 0; i < strips; ++i)
            vertices += s->stripLengths[i];
        uint16_t* lengths = tuples(s->stripLengths, strips);
        uint16_t* t = tuples(s->tuples, size_t(s->tupleSize > 0 ? s->tupleSize : 0) * vertices);
        if (d) {
            entry->desc = d;
            d->stripLengths = lengths;
            d->tuples = t;
        }
    } else if (kind & (NND_PRIMLIST_COMMON_TRIANGLES | NND_PRIMLIST_COMMON_QUADS)) {
        const auto* s = static_cast<const NNS_PRIMLIST_COMMON_LIST*>(src.desc);
        auto* d = c.Put(s, sizeof *s);
        // Values are primCount * corners * tupleSize: 10 triangles with a tuple size of 3 take 90
        // values, and 10 quads take 120.
        const size_t corners = kind & NND_PRIMLIST_COMMON_TRIANGLES ? 3 : 4;
        uint16_t* t = tuples(s->tuples, size_t(s->tupleSize > 0 ? s->tupleSize : 0) * corners *
                                            size_t(s->primCount > 0 ? s->primCount : 0));
        if (d) {
            entry->desc = d;
            d->tuples = t;
        }
    } else if (kind & NND_PRIMLIST_COMMON_MIXED) {
        // Triangles and quads have separate runs here but share one tuple size; either run may be
        // empty and is then null.
        const auto* s = static_cast<const NNS_PRIMLIST_COMMON_MIXED*>(src.desc);
        auto* d = c.Put(s, sizeof *s);
        const size_t k = size_t(s->tupleSize > 0 ? s->tupleSize : 0);
        uint16_t* tri = tuples(s->triangles, k * 3 * size_t(s->triangleCount > 0 ? s->triangleCount : 0));
        uint16_t* quad = tuples(s->quads, k * 4 * size_t(s->quadCount > 0 ? s->quadCount : 0));
        if (d) {
            entry->desc = d;
            d->triangles = tri;
            d->quads = quad;
        }
    }
}

// The tail common to plain copies and buffer binds, which both end with it. The subobjects are
// written by a cursor of their own at the current position, and Take(used) then moves this one
// past them.
void nnCopyNodesAndSubobjs(NnCopyCursor& c, NNS_OBJECT* copy, const NNS_OBJECT* src)
{
    NNS_OBJECT_NODE* nodes =
        src->nodeCount > 0 ? c.Put(src->nodes, size_t(src->nodeCount) * sizeof(NNS_OBJECT_NODE)) : nullptr;
    void* subobjs = c.Take(0);
    const size_t used = nnCopySubobjList(subobjs, src->subobjs, src->subobjCount);
    c.Take(used);
    if (copy) {
        copy->nodes = nodes;
        copy->subobjs = src->subobjCount > 0 ? static_cast<NNS_OBJECT_SUBOBJ*>(subobjs) : nullptr;
    }
}

// ---------------------------------------------------------------------------
// The interface.

size_t nnCopyMaterialList(void* dst, const NNS_MATERIALPTR* src, int32_t count)
{
    NnCopyCursor c(dst);
    CopyMaterials(c, src, count);
    return c.used();
}

// The entry table comes first, followed by the parts of each list in order. A list of neither kind
// gets an entry with a null descriptor and no data.
size_t nnCopyVertexList(void* dst, const NNS_VTXLISTPTR* src, int32_t count)
{
    NnCopyCursor c(dst);
    if (count <= 0)
        return 0;
    NNS_VTXLISTPTR* entries = c.Take<NNS_VTXLISTPTR>(size_t(count) * sizeof(NNS_VTXLISTPTR));
    for (int32_t i = 0; i < count; ++i) {
        NNS_VTXLISTPTR* e = entries ? &entries[i] : nullptr;
        if (e) {
            e->kind = src[i].kind;
            e->desc = nullptr;
        }
        if (src[i].kind & NND_VTXLIST_GL)
            nnCopyOneVertexList(c, e, src[i]);
        else if (src[i].kind & NND_VTXLIST_COMMON)
            nnCopyOneCommonVertexList(c, e, src[i]);
    }
    return c.used();
}

// Same layout as the vertex lists, but the choice by kind is made inside the per-list copy.
size_t nnCopyPrimitiveList(void* dst, const NNS_PRIMLISTPTR* src, int32_t count)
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
        nnCopyOnePrimitiveList(c, e, src[i]);
    }
    return c.used();
}

// The subobject table comes first, then for each one its mesh sets and its 4-byte texture indexes.
// A count of zero or less gives a null pointer instead of the source's.
size_t nnCopySubobjList(void* dst, const NNS_OBJECT_SUBOBJ* src, int32_t count)
{
    NnCopyCursor c(dst);
    if (count <= 0)
        return 0;
    NNS_OBJECT_SUBOBJ* subs = c.Put(src, size_t(count) * sizeof(NNS_OBJECT_SUBOBJ));
    for (int32_t i = 0; i < count; ++i) {
        const NNS_OBJECT_SUBOBJ& s = src[i];
        NNS_OBJECT_MESHSET* sets =
            s.meshSetCount > 0 ? c.Put(s.meshSets, size_t(s.meshSetCount) * sizeof(NNS_OBJECT_MESHSET)) : nullptr;
        int32_t* tex = s.texIndexCount > 0 ? c.Put(s.texIndexes, size_t(s.texIndexCount) * 4) : nullptr;
        if (subs) {
            subs[i].meshSets = sets;
            subs[i].texIndexes = tex;
        }
    }
    return c.used();
}

size_t nnCopyObject(void* dst, const NNS_OBJECT* src, uint32_t)
{
    NnCopyCursor c(dst);
    NNS_OBJECT* o = c.Put(src, sizeof(NNS_OBJECT));
    // Marks that the arrays have been gathered, which the bind code checks before choosing to fill
    // buffers array by array. The source's other flags are kept.
    if (o)
        o->flags |= NND_OBJECT_COPY;
    // Each part starts where the cursor stands and reports its own size, which the cursor then
    // skips. With a null destination the position is null too, so the part counts in turn. An
    // empty list gives null.
    auto part = [&c](auto copy, const auto* list, int32_t count) {
        void* at = c.Take(0);
        c.Take(copy(at, list, count));
        return count > 0 ? at : nullptr;
    };
    void* materials = part(nnCopyMaterialList, src->materials, src->materialCount);
    void* vtx = part(nnCopyVertexList, src->vtxLists, src->vtxListCount);
    void* prim = part(nnCopyPrimitiveList, src->primLists, src->primListCount);
    if (o) {
        o->materials = static_cast<NNS_MATERIALPTR*>(materials);
        o->vtxLists = static_cast<NNS_VTXLISTPTR*>(vtx);
        o->primLists = static_cast<NNS_PRIMLISTPTR*>(prim);
    }
    nnCopyNodesAndSubobjs(c, o, src);
    return c.used();
}

// The same walk without a destination, so the result fits a copy as long as the source does not
// change in between.
size_t nnCalcObjectSize(const NNS_OBJECT* src) { return nnCopyObject(nullptr, src, 0); }
