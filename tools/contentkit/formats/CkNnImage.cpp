/*
 * Turns plain descriptions of models, motions, cameras, lights and morph targets into a chunked
 * binary image of 32-bit words, and supplies presets that exercise the layouts. Record writers
 * append data to a chunk's payload and note each pointer as a pair of places, because final
 * offsets are unknown while payloads still grow. Build runs last: it lays the chunks out, resolves
 * the noted pointers and appends a table of where they lie. Within a chunk, places are word
 * indexes from the payload's start, and these stay valid when the payload's storage moves.
 */
#include "tools/contentkit/formats/CkNnImage.h"

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Math/nnMotion.h"

#include <cmath>
#include <cstring>
#include <type_traits>

// Packs the first four characters with the first in the lowest byte, so the word spells the tag in
// reading order when stored little-endian: "NLIF" becomes 0x46494C4E. The string must have at
// least four characters.
uint32_t NnImageBuilder::Tag(const std::string& four)
{
    return uint32_t(uint8_t(four[0])) | uint32_t(uint8_t(four[1])) << 8 |
           uint32_t(uint8_t(four[2])) << 16 | uint32_t(uint8_t(four[3])) << 24;
}

int NnImageBuilder::AddChunk(const std::string& tag, const std::vector<uint32_t>& payload)
{
    // The returned index is how pointers name this chunk later, so chunks are appended and keep
    // their order. The main word starts at 0, the front of the payload.
    chunks_.push_back({Tag(tag), payload, 0});
    return int(chunks_.size()) - 1;
}

void NnImageBuilder::AddPointer(int chunk, int word, int target, int target_word, uint32_t low_bits)
{
    // The target is given in words and kept in bytes. `low_bits` does not touch the stored
    // pointer; Build merges it into the pointer's entry in the NOF0 table.
    pointers_.push_back({chunk, word, target, 4 * uint32_t(target_word), low_bits});
}

void NnImageBuilder::AddPointerToByte(int chunk, int word, int target, uint32_t target_byte)
{
    // A byte target reaches data that does not start on a word, such as a strip that begins at an
    // odd 16-bit index.
    pointers_.push_back({chunk, word, target, target_byte, 0});
}

uint32_t NnImageBuilder::PayloadOffset(int chunk, int word) const
{
    // Offsets count from the first data chunk, not from the start of the image. Each chunk takes a
    // 16-byte head and its payload: with 5 words in chunk 0, word 2 of chunk 1 lies at 16 + 20 +
    // 16 + 8 = 60. Growing an earlier chunk shifts the result, so it is final only once the
    // payloads are complete.
    uint32_t off = 0;
    for (int i = 0; i < chunk; ++i)
        off += 16 + 4 * uint32_t(chunks_[i].payload.size());
    return off + 16 + 4 * uint32_t(word);
}

std::vector<uint32_t> NnImageBuilder::Build() const
{
    std::vector<uint32_t> out;
    const uint32_t first = FirstDataOffset();
    uint32_t data_bytes = 0;
    for (const Chunk& c : chunks_)
        data_bytes += 16 + 4 * uint32_t(c.payload.size());
    // Unlike the pointers, this position counts from the start of the image, so the header's own
    // size is included.
    const uint32_t nof0 = first + data_bytes;

    out.push_back(Tag("NLIF"));
    // Sizes leave out the tag and the size word themselves. The header has six words, 24 bytes,
    // which leaves 16 plus the padding.
    out.push_back(16 + info_padding_);
    out.push_back(uint32_t(chunks_.size()));
    out.push_back(first);
    out.push_back(0);
    out.push_back(nof0);
    for (uint32_t i = 0; i < info_padding_ / 4; ++i)
        out.push_back(0);

    for (size_t i = 0; i < chunks_.size(); ++i) {
        const Chunk& c = chunks_[i];
        out.push_back(c.tag);
        // The 8 stands for the two head words after the size, the main offset and the zero; the
        // payload's bytes come on top.
        out.push_back(8 + 4 * uint32_t(c.payload.size()));
        out.push_back(PayloadOffset(int(i), c.main_word));
        out.push_back(0);
        out.insert(out.end(), c.payload.begin(), c.payload.end());
    }
    // Done after the chunks are copied, since a target may lie in a later chunk. The stored value
    // counts from the first data chunk, while the index into `out` needs `first` added; this holds
    // only if the header words pushed above come to exactly `first` bytes. Whatever the payload
    // had in that word is replaced.
    for (const Pointer& p : pointers_)
        out[(first + PayloadOffset(p.chunk, p.word)) / 4] = PayloadOffset(p.target, 0) + p.target_byte;

    out.push_back(Tag("NOF0"));
    out.push_back(8 + 4 * uint32_t(pointers_.size()));
    out.push_back(uint32_t(pointers_.size()));
    out.push_back(0);
    // Positions are multiples of 4, so the two lowest bits are free to carry `low_bits`; a larger
    // value would change the position itself.
    for (const Pointer& p : pointers_)
        out.push_back(PayloadOffset(p.chunk, p.word) | p.low_bits);

    out.push_back(Tag("NEND"));
    out.push_back(8);
    out.push_back(0);
    out.push_back(0);
    return out;
}

// ---------------------------------------------------------------------------
// Chunk writer and record writers.

int NnChunkWriter::Put(const void* data, size_t bytes)
{
    std::vector<uint32_t>& p = b_.Payload(chunk_);
    const int at = int(p.size());
    // Data is rounded up to whole words with zero bytes: 5 bytes take two words, the last three
    // bytes zero. That keeps the next record word-aligned, which the word indexes depend on.
    // Growing the payload can move it in memory, so callers hold on to the returned index and not
    // to an address.
    p.resize(p.size() + (bytes + 3) / 4, 0);
    // With nothing to copy, `at` may equal the payload's size and must not be indexed. The index
    // returned is then simply where the next record will start.
    if (bytes)
        memcpy(&b_.Payload(chunk_)[size_t(at)], data, bytes);
    return at;
}

// Source and target lie in the same chunk, and the byte counts from the start of its payload.
void NnChunkWriter::Link(int word, uint32_t byte) { b_.AddPointerToByte(chunk_, word, chunk_, byte); }

namespace {

uint32_t FloatBits(float f)
{
    uint32_t u;
    // Copying the bytes keeps the exact bit pattern, where a conversion would round 0.5 to 0.
    memcpy(&u, &f, 4);
    return u;
}

// Sets word `at` + field offset of a record already put into the chunk.
struct Fields {
    NnImageBuilder& b;
    int chunk;
    // `offset` is in bytes and must be that of a word-sized field, because the whole word is
    // replaced. The payload is fetched anew on each call, so a Put in between does no harm.
    void Set(int at, size_t offset, uint32_t v) { b.Payload(chunk)[size_t(at) + offset / 4] = v; }
    void SetF(int at, size_t offset, float v) { Set(at, offset, FloatBits(v)); }
};

int Word(int at, size_t offset) { return at + int(offset / 4); }

// Kept free of the library's math so that the fixtures link without it.
NNS_MATRIX Translation(float x, float y, float z)
{
    NNS_MATRIX m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

} // namespace

NNS_OBJECT_NODE NnNode(uint32_t flags, int16_t matrixId, float x, float y, float z)
{
    NNS_OBJECT_NODE n{};
    // The node starts with no relatives (-1), unit scale and an identity inverse bind matrix.
    // NnLinkNodes fills in the links and the matrix once the whole list is known.
    n.flags = flags;
    n.matrixId = matrixId;
    n.parent = n.child = n.sibling = -1;
    n.translation = {x, y, z};
    n.scale = {1, 1, 1};
    n.invBind = Translation(0, 0, 0);
    return n;
}

// Derives child and sibling links and inverse bind matrices from the parent list, replacing what
// the nodes held. A parent must come before its children, since its world position is read when
// the child's turn comes, and `parents` needs an entry for each node. With parents {-1, 0, 0, 1},
// node 0 gets child 1, node 1 gets child 3 and sibling 2, and nodes 2 and 3 get neither.
void NnLinkNodes(std::vector<NNS_OBJECT_NODE>& nodes, const std::vector<int16_t>& parents)
{
    const int16_t count = int16_t(nodes.size());
    std::vector<NNS_VECTOR> world(nodes.size());
    for (int16_t i = 0; i < count; ++i) {
        NNS_OBJECT_NODE& n = nodes[size_t(i)];
        n.parent = parents[size_t(i)];
        n.child = n.sibling = -1;
        for (int16_t j = int16_t(i + 1); j < count && n.child < 0; ++j)
            if (parents[size_t(j)] == i)
                n.child = j;
        // Roots share the parent -1, so several of them are chained as siblings too.
        for (int16_t j = int16_t(i + 1); j < count && n.sibling < 0; ++j)
            if (parents[size_t(j)] == n.parent)
                n.sibling = j;
        // Only translations are added up, so the bind pose is taken as free of rotation and scale.
        // A node at 1 under a parent at 1 ends at 2, and its inverse bind matrix moves by -2.
        NNS_VECTOR w = n.translation;
        if (n.parent >= 0) {
            const NNS_VECTOR& p = world[size_t(n.parent)];
            w = {p.x + w.x, p.y + w.y, p.z + w.z};
        }
        world[size_t(i)] = w;
        n.invBind = Translation(-w.x, -w.y, -w.z);
    }
}

// Writes one object chunk with its head at the front and the tables it points to behind it. For
// the pointer tables of materials, vertex lists and primitive lists, a zeroed table is put first;
// then each entry's data and descriptor follow and the entry is linked. Blocks are put before the
// descriptor that refers to them, so their indexes are known by then.
int NnWriteObject(NnImageBuilder& b, const NnObjectDesc& o)
{
    NnChunkWriter w(b, "NLOB");
    Fields f{b, w.chunk()};
    // The head goes in zeroed and is filled through Fields afterwards, because later Puts may move
    // the payload and would leave a reference into it dangling.
    const int obj = w.Put(NNS_OBJECT{});
    w.SetMain(obj);
    f.SetF(obj, 0, o.center[0]);
    f.SetF(obj, 4, o.center[1]);
    f.SetF(obj, 8, o.center[2]);
    f.SetF(obj, offsetof(NNS_OBJECT, radius), o.radius);
    f.Set(obj, offsetof(NNS_OBJECT, matrixCount), uint32_t(o.matrixCount));
    f.Set(obj, offsetof(NNS_OBJECT, texCount), uint32_t(o.texCount));
    f.Set(obj, offsetof(NNS_OBJECT, flags), o.flags);
    f.Set(obj, offsetof(NNS_OBJECT, version), uint32_t(o.version));

    // A count and, when there is anything, a pointer to what follows.
    auto list = [&](int at, size_t countField, size_t ptrField, size_t count, int target) {
        // With a count of 0 the pointer word stays zero and gets no entry in the pointer table, so
        // it is not mistaken for an offset; `target` is then ignored, and the callers pass 0 for
        // many empty lists.
        f.Set(at, countField, uint32_t(count));
        if (count)
            w.LinkWord(Word(at, ptrField), target);
    };

    list(obj, offsetof(NNS_OBJECT, nodeCount), offsetof(NNS_OBJECT, nodes), o.nodes.size(), w.PutArray(o.nodes));

    // Shared blocks first, then the materials that point at them.
    std::vector<int> colors, logics, combines, borders, filters, lods;
    // Each shared block is written once and its word index remembered. Materials and textures name
    // blocks by position in these lists, so two materials with logic 0 point at the same words.
    for (const auto& c : o.colors) colors.push_back(w.Put(c));
    for (const auto& l : o.logics) logics.push_back(w.Put(l));
    for (const auto& c : o.combines) combines.push_back(w.Put(c));
    for (const auto& c : o.borders) borders.push_back(w.Put(c));
    for (const auto& c : o.filters) filters.push_back(w.Put(c));
    for (const auto& c : o.lods) lods.push_back(w.Put(c));
    auto optional = [&](int at, size_t field, const std::vector<int>& blocks, int index) {
        // A negative index means the block is absent and leaves the pointer null. Other indexes
        // must lie inside `blocks`; they are not checked.
        if (index >= 0)
            w.LinkWord(Word(at, field), blocks[size_t(index)]);
    };

    // A material's texture descriptors with their optional blocks linked; both
    // descriptor kinds hold border, filter, LOD and texture entry one after another.
    auto putTextures = [&](const NnMaterialDesc& m, auto NnTextureDesc::*kind, int* at) {
        using T = std::remove_cvref_t<decltype(m.textures[0].*kind)>;
        std::vector<T> tex;
        for (const NnTextureDesc& t : m.textures) {
            // Descriptors are stored byte for byte, so pointers left over in the description are
            // cleared in the copy. Otherwise host addresses would end up in the image wherever no
            // block is linked.
            T d = t.*kind;
            d.borderColor = nullptr;
            d.filter = nullptr;
            d.lod = nullptr;
            d.texInfo = nullptr;
            if constexpr (std::is_same_v<T, NNS_TEXTURE_GL_DESC>)
                d.combine = nullptr;
            tex.push_back(d);
        }
        if (!tex.empty())
            *at = w.PutArray(tex);
        for (size_t k = 0; k < tex.size(); ++k) {
            // Descriptors follow one another, so the k-th starts k times their size in words after
            // the first. The optional blocks come from the description's indexes, not from the
            // descriptor.
            const int rec = *at + int(k * sizeof(T) / 4);
            if constexpr (std::is_same_v<T, NNS_TEXTURE_GL_DESC>)
                optional(rec, offsetof(T, combine), combines, m.textures[k].combine);
            optional(rec, offsetof(T, borderColor), borders, m.textures[k].border);
            optional(rec, offsetof(T, filter), filters, m.textures[k].filter);
            optional(rec, offsetof(T, lod), lods, m.textures[k].lod);
        }
        return tex.size();
    };

    // The table holds two words per material, the kind and a pointer to its descriptor. Entry i
    // therefore starts at word 2 * i, and its pointer is the word after that.
    std::vector<NNS_MATERIALPTR> matPtrs(o.materials.size());
    const int matTable = o.materials.empty() ? 0 : w.PutArray(matPtrs);
    for (size_t i = 0; i < o.materials.size(); ++i) {
        const NnMaterialDesc& m = o.materials[i];
        f.Set(matTable + int(2 * i), 0, m.kind);
        int desc, texAt = 0;
        if (m.kind & NND_MATERIAL_STDSHADER) {
            // The textures go in before the descriptor; `texAt` stays 0 for a material without
            // any, and `list` then makes no link.
            const size_t count = putTextures(m, &NnTextureDesc::std, &texAt);
            NNS_MATERIAL_STDSHADER_DESC_PROFILE d{};
            // Only a material with a user profile stores the longer record with the extra word at
            // its end. The later write at byte 28 is under the same condition, because in the
            // short record it would hit whatever lies behind it.
            desc = w.Put(&d, m.kind & NND_MATERIAL_USERPROFILE ? sizeof d : sizeof d.desc);
            f.Set(desc, 0, m.flags);
            f.Set(desc, 4, m.word);
            optional(desc, offsetof(NNS_MATERIAL_STDSHADER_DESC, color), colors, m.color);
            optional(desc, offsetof(NNS_MATERIAL_STDSHADER_DESC, logic), logics, m.logic);
            f.Set(desc, offsetof(NNS_MATERIAL_STDSHADER_DESC, roleMask), m.roleMask);
            list(desc, offsetof(NNS_MATERIAL_STDSHADER_DESC, texCount), offsetof(NNS_MATERIAL_STDSHADER_DESC, textures),
                 count, texAt);
            if (m.kind & NND_MATERIAL_USERPROFILE)
                f.Set(desc, 28, m.userProfile);
        } else {
            const size_t count = putTextures(m, &NnTextureDesc::gl, &texAt);
            desc = w.Put(NNS_MATERIAL_GL_DESC{});
            f.Set(desc, 0, m.flags);
            f.Set(desc, 4, m.word);
            optional(desc, offsetof(NNS_MATERIAL_GL_DESC, color), colors, m.color);
            // Front and back colour are picked from the same list of colour blocks, so both may
            // name one block.
            optional(desc, offsetof(NNS_MATERIAL_GL_DESC, backColor), colors, m.backColor);
            optional(desc, offsetof(NNS_MATERIAL_GL_DESC, logic), logics, m.logic);
            list(desc, offsetof(NNS_MATERIAL_GL_DESC, texCount), offsetof(NNS_MATERIAL_GL_DESC, textures),
                 count, texAt);
        }
        w.LinkWord(matTable + int(2 * i) + 1, desc);
    }
    list(obj, offsetof(NNS_OBJECT, materialCount), offsetof(NNS_OBJECT, materials), o.materials.size(), matTable);

    std::vector<NNS_VTXLISTPTR> vtxPtrs(o.vtxLists.size());
    const int vtxTable = o.vtxLists.empty() ? 0 : w.PutArray(vtxPtrs);
    for (size_t i = 0; i < o.vtxLists.size(); ++i) {
        const NnVtxListDesc& v = o.vtxLists[i];
        f.Set(vtxTable + int(2 * i), 0, v.kind);
        int desc;
        if (v.kind & NND_VTXLIST_GL) {
            // One block of bytes serves the arrays of the list, which may be interleaved or lie
            // one after another in it. Each array record is five words with its pointer in the
            // last. If the data starts at word 10 and an array has offset 8, its pointer leads to
            // byte 48.
            const int data = v.data.empty() ? 0 : w.PutArray(v.data);
            std::vector<NNS_VTXARRAY_GL> arrays;
            for (const NnGlArrayDesc& a : v.arrays)
                arrays.push_back({a.kind, a.components, a.type, a.stride, nullptr});
            const int arraysAt = arrays.empty() ? 0 : w.PutArray(arrays);
            for (size_t k = 0; k < arrays.size(); ++k)
                w.Link(arraysAt + int(k * 5) + 4, 4 * uint32_t(data) + v.arrays[k].offset);
            const int ids = v.matrixIds.empty() ? 0 : w.PutArray(v.matrixIds);
            desc = w.Put(NNS_VTXLIST_GL_DESC{});
            f.Set(desc, 0, v.format);
            f.Set(desc, offsetof(NNS_VTXLIST_GL_DESC, vertexCount), uint32_t(v.vertexCount));
            list(desc, offsetof(NNS_VTXLIST_GL_DESC, arrayCount), offsetof(NNS_VTXLIST_GL_DESC, arrays),
                 arrays.size(), arraysAt);
            list(desc, offsetof(NNS_VTXLIST_GL_DESC, dataSize), offsetof(NNS_VTXLIST_GL_DESC, data), v.data.size(),
                 data);
            list(desc, offsetof(NNS_VTXLIST_GL_DESC, matrixIdCount), offsetof(NNS_VTXLIST_GL_DESC, matrixIds),
                 v.matrixIds.size(), ids);
        } else {
            std::vector<int> elements;
            // The element blocks come first so that the descriptor after them can be linked at
            // once. The descriptor is a fixed record of four-word slots: kind, element size, count
            // and pointer. Slots are filled from the front, and there must be no more arrays than
            // it has slots.
            for (const auto& c : v.common)
                elements.push_back(w.PutArray(c.elements));
            desc = w.Put(NNS_VTXLIST_COMMON_DESC{});
            for (size_t j = 0; j < v.common.size(); ++j) {
                const int at = desc + int(4 * j);
                f.Set(at, 0, v.common[j].kind);
                f.Set(at, 4, uint32_t(v.common[j].elementSize));
                f.Set(at, 8, uint32_t(v.common[j].count));
                w.LinkWord(at + 3, elements[j]);
            }
        }
        w.LinkWord(vtxTable + int(2 * i) + 1, desc);
    }
    list(obj, offsetof(NNS_OBJECT, vtxListCount), offsetof(NNS_OBJECT, vtxLists), o.vtxLists.size(), vtxTable);

    std::vector<NNS_PRIMLISTPTR> primPtrs(o.primLists.size());
    const int primTable = o.primLists.empty() ? 0 : w.PutArray(primPtrs);
    for (size_t i = 0; i < o.primLists.size(); ++i) {
        const NnPrimListDesc& p = o.primLists[i];
        f.Set(primTable + int(2 * i), 0, p.kind);
        std::vector<uint16_t> all;
        std::vector<int32_t> counts;
        std::vector<uint16_t> lengths;
        for (const auto& s : p.strips) {
            // The strips are joined into one run of 16-bit values. `counts` measures them in
            // values, for GL lists, and `lengths` in corners, for common strips: 12 values with a
            // tuple size of 3 are a count of 12 but a length of 4. A tuple size of 0 would divide
            // by zero.
            all.insert(all.end(), s.begin(), s.end());
            counts.push_back(int32_t(s.size()));
            lengths.push_back(uint16_t(s.size() / size_t(p.tupleSize)));
        }
        int desc;
        if (p.kind & NND_PRIMLIST_GL) {
            const int data = all.empty() ? 0 : w.PutArray(all);
            const int countsAt = counts.empty() ? 0 : w.PutArray(counts);
            // GL lists need an array of strip pointers beside the counts. It is put as zero words
            // here and filled by the loop below, one link per strip.
            const int ptrs = counts.empty() ? 0 : w.PutArray(std::vector<uint32_t>(counts.size(), 0));
            uint32_t start = 0;
            for (size_t s = 0; s < counts.size(); ++s) {
                // Each index takes two bytes: with the data at word 10 and strips of 4 and 5
                // indexes, the pointers lead to bytes 40 and 48.
                w.Link(ptrs + int(s), 4 * uint32_t(data) + 2 * start);
                start += uint32_t(counts[s]);
            }
            desc = w.Put(NNS_PRIMLIST_GL_DESC{});
            f.Set(desc, 0, p.mode);
            f.Set(desc, offsetof(NNS_PRIMLIST_GL_DESC, indexType), 0x1403);  // GL_UNSIGNED_SHORT
            f.Set(desc, offsetof(NNS_PRIMLIST_GL_DESC, stripCount), uint32_t(counts.size()));
            if (!counts.empty()) {
                w.LinkWord(Word(desc, offsetof(NNS_PRIMLIST_GL_DESC, indexCounts)), countsAt);
                w.LinkWord(Word(desc, offsetof(NNS_PRIMLIST_GL_DESC, indexes)), ptrs);
            }
            // The size is given in bytes, hence twice the number of 16-bit indexes.
            list(desc, offsetof(NNS_PRIMLIST_GL_DESC, dataSize), offsetof(NNS_PRIMLIST_GL_DESC, data),
                 all.size() * 2, data);
        } else if (p.kind & (NND_PRIMLIST_COMMON_STRIP_CW | NND_PRIMLIST_COMMON_STRIP_CCW)) {
            const int lengthsAt = lengths.empty() ? 0 : w.PutArray(lengths);
            const int tuples = all.empty() ? 0 : w.PutArray(all);
            desc = w.Put(NNS_PRIMLIST_COMMON_STRIP{});
            f.Set(desc, 4, uint32_t(p.tupleSize));
            f.Set(desc, 8, uint32_t(lengths.size()));
            if (!lengths.empty())
                w.LinkWord(desc + 3, lengthsAt);
            if (!all.empty())
                w.LinkWord(desc + 4, tuples);
        } else if (p.kind & (NND_PRIMLIST_COMMON_TRIANGLES | NND_PRIMLIST_COMMON_QUADS)) {
            const std::vector<uint16_t>& t = p.kind & NND_PRIMLIST_COMMON_TRIANGLES ? p.triangles : p.quads;
            const int tuples = t.empty() ? 0 : w.PutArray(t);
            desc = w.Put(NNS_PRIMLIST_COMMON_LIST{});
            f.Set(desc, 4, uint32_t(p.tupleSize));
            const size_t corners = p.kind & NND_PRIMLIST_COMMON_TRIANGLES ? 3 : 4;
            // The count is in whole primitives. Nine values with three per corner make 9 / (3 * 3)
            // = 1 triangle, and twelve make 12 / (4 * 3) = 1 quad. Values left over from an
            // incomplete primitive are stored but not counted.
            list(desc, 8, 12, t.size() / (corners * size_t(p.tupleSize)), tuples);
        } else {
            const int tri = p.triangles.empty() ? 0 : w.PutArray(p.triangles);
            const int quad = p.quads.empty() ? 0 : w.PutArray(p.quads);
            desc = w.Put(NNS_PRIMLIST_COMMON_MIXED{});
            f.Set(desc, 4, uint32_t(p.tupleSize));
            // A mixed list has a count and a pointer for each primitive kind, and either may be
            // empty without affecting the other.
            list(desc, 8, 12, p.triangles.size() / (3 * size_t(p.tupleSize)), tri);
            list(desc, 16, 20, p.quads.size() / (4 * size_t(p.tupleSize)), quad);
        }
        w.LinkWord(primTable + int(2 * i) + 1, desc);
    }
    list(obj, offsetof(NNS_OBJECT, primListCount), offsetof(NNS_OBJECT, primLists), o.primLists.size(), primTable);

    std::vector<NNS_OBJECT_SUBOBJ> subs(o.subobjs.size());
    const int subTable = subs.empty() ? 0 : w.PutArray(subs);
    for (size_t i = 0; i < o.subobjs.size(); ++i) {
        const NnSubobjDesc& s = o.subobjs[i];
        // A subobject record is five words. Its table is reserved before the mesh sets and texture
        // indexes, so those blocks follow it in the payload.
        const int at = subTable + int(5 * i);
        std::vector<NNS_OBJECT_MESHSET> sets;
        for (const NnMeshSetDesc& m : s.meshSets) {
            NNS_OBJECT_MESHSET r{};
            r.node = m.node;
            r.matrixId = m.matrixId;
            r.material = m.material;
            r.vtxList = m.vtxList;
            r.primList = m.primList;
            sets.push_back(r);
        }
        f.Set(at, 0, s.kind);
        // The array is put while the arguments are evaluated, so its index is known before `list`
        // links it. Without mesh sets nothing is put and the pointer stays null.
        list(at, offsetof(NNS_OBJECT_SUBOBJ, meshSetCount), offsetof(NNS_OBJECT_SUBOBJ, meshSets), sets.size(),
             sets.empty() ? 0 : w.PutArray(sets));
        list(at, offsetof(NNS_OBJECT_SUBOBJ, texIndexCount), offsetof(NNS_OBJECT_SUBOBJ, texIndexes),
             s.texIndexes.size(), s.texIndexes.empty() ? 0 : w.PutArray(s.texIndexes));
    }
    list(obj, offsetof(NNS_OBJECT, subobjCount), offsetof(NNS_OBJECT, subobjs), o.subobjs.size(), subTable);
    return w.chunk();
}

// Writes a list of morph targets, where each target has one entry per vertex list in its
// description. The entries match vertex lists by position, so a target that leaves a list alone
// still needs an empty entry in its place.
int NnWriteMorphTargets(NnImageBuilder& b, const std::vector<NnMorphTargetDesc>& targets)
{
    NnChunkWriter w(b, "NLMT");
    Fields f{b, w.chunk()};
    const int head = w.Put(NNS_MORPHTARGETLIST{});
    w.SetMain(head);
    f.Set(head, 0, uint32_t(targets.size()));
    if (targets.empty())
        return w.chunk();
    const int table = w.PutArray(std::vector<NNS_MORPHTARGET>(targets.size()));
    w.LinkWord(head + 1, table);
    for (size_t t = 0; t < targets.size(); ++t) {
        const auto& lists = targets[t].lists;
        const int entries = w.PutArray(std::vector<NNS_MORPH_VTXLISTPTR>(lists.size()));
        w.LinkWord(table + int(2 * t) + 1, entries);
        for (size_t l = 0; l < lists.size(); ++l) {
            // The skipped entry keeps its zero words: no kind flag and no descriptor, which marks
            // the vertex list as unchanged by this target.
            if (lists[l].arrays.empty())
                continue;
            std::vector<int> data;
            // The vertex data goes in first, then the array records, then the descriptor, so each
            // link leads back to something already placed. Array records are five words; the kind
            // is in the first and the data pointer in the last.
            for (const auto& a : lists[l].arrays)
                data.push_back(w.PutArray(a.data));
            const int arrays = w.PutArray(std::vector<NNS_MORPH_VTXARRAY>(lists[l].arrays.size()));
            for (size_t k = 0; k < data.size(); ++k) {
                f.Set(arrays + int(5 * k), 0, lists[l].arrays[k].kind);
                w.LinkWord(arrays + int(5 * k) + 4, data[k]);
            }
            const int desc = w.Put(NNS_MORPH_VTXLIST_DESC{});
            f.Set(desc, 0, lists[l].format);
            f.Set(desc, 8, uint32_t(data.size()));
            w.LinkWord(desc + 3, arrays);
            f.Set(entries + int(2 * l), 0, NND_MORPH_CHANGES_LIST);
            w.LinkWord(entries + int(2 * l) + 1, desc);
        }
    }
    return w.chunk();
}

int NnWriteNodeNames(NnImageBuilder& b, uint32_t order, const std::vector<std::pair<int32_t, std::string>>& names)
{
    NnChunkWriter w(b, "NLNN");
    Fields f{b, w.chunk()};
    const int head = w.Put(NNS_NODENAMELIST{});
    w.SetMain(head);
    // `order` is stored as given and nothing is sorted here, so the caller must pass the names in
    // the order that it announces.
    f.Set(head, 0, order);
    f.Set(head, 4, uint32_t(names.size()));
    if (names.empty())
        return w.chunk();
    const int table = w.PutArray(std::vector<NNS_NODENAME>(names.size()));
    w.LinkWord(head + 2, table);
    for (size_t i = 0; i < names.size(); ++i) {
        f.Set(table + int(2 * i), 0, uint32_t(names[i].first));
        // The extra byte stores the terminating zero, and Put pads the rest of the word. The name
        // is placed before LinkWord runs: "root" takes five bytes and so two words.
        w.LinkWord(table + int(2 * i) + 1, w.Put(names[i].second.c_str(), names[i].second.size() + 1));
    }
    return w.chunk();
}

int NnWriteTexFileList(NnImageBuilder& b, int32_t count)
{
    // This form stores the bare count as the chunk's only payload word, with no table of files
    // behind it.
    return b.AddChunk("NLTL", {uint32_t(count)});
}

int NnWriteTexFileList(NnImageBuilder& b, const std::vector<NnTexFileDesc>& files)
{
    NnChunkWriter w(b, "NLTL");
    Fields f{b, w.chunk()};
    const int head = w.Put(NNS_TEXFILELIST{});
    w.SetMain(head);
    f.Set(head, offsetof(NNS_TEXFILELIST, count), uint32_t(files.size()));
    if (files.empty())
        return w.chunk();
    const int table = w.PutArray(std::vector<NNS_TEXFILE>(files.size()));
    w.LinkWord(Word(head, offsetof(NNS_TEXFILELIST, files)), table);
    for (size_t i = 0; i < files.size(); ++i) {
        const NnTexFileDesc& d = files[i];
        const int at = table + int(i * sizeof(NNS_TEXFILE) / 4);
        f.Set(at, offsetof(NNS_TEXFILE, type), d.type);
        f.Set(at, offsetof(NNS_TEXFILE, minFilter), d.minFilter);
        f.Set(at, offsetof(NNS_TEXFILE, magFilter), d.magFilter);
        f.Set(at, offsetof(NNS_TEXFILE, globalIndex), d.globalIndex);
        // For a file entry the name is written behind the table and linked. For other types the
        // texture value goes into the record itself and gets no pointer entry, so it is not
        // relocated.
        if (d.type == NND_TEXFILE_TYPE_FILE)
            w.LinkWord(Word(at, offsetof(NNS_TEXFILE, fileName)), w.Put(d.name.c_str(), d.name.size() + 1));
        else
            f.Set(at, offsetof(NNS_TEXFILE, texture), d.texture);
    }
    return w.chunk();
}

int NnWriteMotion(NnImageBuilder& b, const std::string& tag, const NnMotionDesc& m)
{
    NnChunkWriter w(b, tag);
    Fields f{b, w.chunk()};
    // The head is five words: type, start, end, number of sub-motions and the pointer to them.
    // That pointer is linked only when there are sub-motions.
    const int head = w.Put(std::array<uint32_t, 5>{});
    w.SetMain(head);
    f.Set(head, 0, m.type);
    f.SetF(head, 4, m.start);
    f.SetF(head, 8, m.end);
    f.Set(head, 12, uint32_t(m.subs.size()));
    if (m.subs.empty())
        return w.chunk();
    // Keys last, so the last sub-motion's keys end the chunk.
    const int subs = w.PutArray(std::vector<uint32_t>(10 * m.subs.size(), 0));
    w.LinkWord(head + 4, subs);
    std::vector<int> keys;
    for (const NnSubMotionDesc& s : m.subs)
        keys.push_back(s.keys.empty() ? -1 : w.PutArray(s.keys));
    for (size_t i = 0; i < m.subs.size(); ++i) {
        const NnSubMotionDesc& s = m.subs[i];
        // A sub-motion record is ten words, with the key pointer in the last. The key count is
        // copied from the description and not derived from the bytes, so the two must be kept in
        // step by hand.
        const int at = subs + int(10 * i);
        f.Set(at, 0, s.channel);
        f.Set(at, 4, s.interpolation);
        f.Set(at, 8, uint32_t(s.target));
        f.SetF(at, 12, s.start);
        f.SetF(at, 16, s.end);
        f.SetF(at, 20, s.loopStart);
        f.SetF(at, 24, s.loopEnd);
        f.Set(at, 28, uint32_t(s.keyCount));
        if (keys[i] >= 0)
            w.LinkWord(at + 9, keys[i]);
    }
    return w.chunk();
}

int NnWriteKindRecord(NnImageBuilder& b, const std::string& tag, uint32_t kind, const std::vector<float>& words)
{
    NnChunkWriter w(b, tag);
    // The record is only a kind and a pointer; the floats lie directly behind it. How many are
    // needed depends on the kind, and the caller has to supply that many because no count is
    // stored.
    const int head = w.Put(std::array<uint32_t, 2>{kind, 0});
    w.SetMain(head);
    w.LinkWord(head + 1, w.PutArray(words));
    return w.chunk();
}

NnKeyBytes& NnKeyBytes::F(float v)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
    return *this;
}

NnKeyBytes& NnKeyBytes::I(int32_t v)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
    return *this;
}

NnKeyBytes& NnKeyBytes::H(int16_t v)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 2);
    return *this;
}

// ---------------------------------------------------------------------------
// Presets.

namespace {

NNS_MATERIAL_COLOR GreyColor()
{
    NNS_MATERIAL_COLOR c{};
    for (int i = 0; i < 4; ++i) {
        c.ambient[i] = 0.25f;
        c.diffuse[i] = 0.75f;
        c.specular[i] = 1.0f;
    }
    c.shininess = 16;
    c.specularLevel = 0.5f;
    return c;
}

} // namespace

NNS_MATERIAL_LOGIC NnOpaqueLogic()
{
    NNS_MATERIAL_LOGIC l{};
    // Only the depth test is switched on. The blend factors and the alpha function are filled in
    // as well, so that the block holds valid GL values throughout.
    l.flags = NND_LOGIC_DEPTH_TEST;
    l.srcFactor = 0x0302;  // GL_SRC_ALPHA
    l.dstFactor = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    l.depthFunc = 0x0203;  // GL_LEQUAL
    l.alphaFunc = 0x0207;  // GL_ALWAYS
    return l;
}

NnObjectDesc NnUnitCube()
{
    NnObjectDesc o;
    // The distance from the centre to a corner: three times 0.5 squared is 0.75, whose root is
    // about 0.866.
    o.radius = std::sqrt(0.75f);
    o.matrixCount = 1;
    o.nodes = {NnNode(0, 0)};
    NnLinkNodes(o.nodes, {-1});
    o.colors = {GreyColor()};
    o.logics = {NnOpaqueLogic()};
    o.materials.resize(1);  // kind 1, colour 0, logic 0
    NnVtxListDesc v;
    v.format = NND_VTXFMT_POSITION;
    v.vertexCount = 8;
    std::vector<float> corners;
    // The three lowest bits of the corner number choose the side on x, y and z. Corner 5 is binary
    // 101 and lies at (0.5, -0.5, 0.5); the morph preset at the end of the file relies on this
    // numbering.
    for (int i = 0; i < 8; ++i)
        for (int axis = 0; axis < 3; ++axis)
            corners.push_back((i >> axis) & 1 ? 0.5f : -0.5f);
    v.data = NnBytes(corners);
    v.arrays = {{NND_VTXFMT_POSITION, 3, 0x1406 /* GL_FLOAT */, 12, 0}};
    o.vtxLists = {v};
    NnPrimListDesc p;
    p.strips = {{3, 2, 6, 7, 4, 2, 0, 3, 1, 6, 5, 4, 1, 0}};
    o.primLists = {p};
    NnSubobjDesc s;
    s.meshSets = {{0, 0, 0, 0, 0}};
    o.subobjs = {s};
    o.flags = NND_SUBOBJ_KIND1;
    return o;
}

NnObjectDesc NnTwoBoneChain()
{
    NnObjectDesc o;
    // Three matrices serve four nodes, because the effector has matrix index -1 and takes none.
    o.matrixCount = 3;
    o.nodes = {NnNode(0, 0), NnNode(NND_NODE_IK_ROOT2, 1), NnNode(NND_NODE_IK_JOINT2, 2, 2, 0, 0),
               NnNode(NND_NODE_IK_EFFECTOR | NND_NODE_NO_INVBIND, -1, 3.5f, 0, 0)};
    NnLinkNodes(o.nodes, {-1, 0, 1, 2});
    o.nodes[1].boxSize.x = 2;     // bone lengths
    o.nodes[2].boxSize.x = 1.5f;
    // NnLinkNodes gave the effector a matrix that moves by -5.5, the sum of the translations 2 and
    // 3.5. The node is flagged as having no inverse bind matrix, so it is set back to identity,
    // which must happen after the linking.
    o.nodes[3].invBind = Translation(0, 0, 0);
    return o;
}

NnObjectDesc NnSkinnedStrip()
{
    NnObjectDesc o;
    o.radius = 2;
    o.matrixCount = 3;
    o.nodes = {NnNode(0, 0), NnNode(0, 1, 1, 0, 0), NnNode(0, 2, 1, 0, 0)};
    // Each node sits 1 further along x than its parent, so the nodes rest at 0, 1 and 2.
    NnLinkNodes(o.nodes, {-1, 0, 1});
    o.colors = {GreyColor()};
    o.logics = {NnOpaqueLogic()};
    o.filters = {{0x2601, 0x2703, 4.0f}};  // linear, linear mipmap linear
    NnMaterialDesc m;
    m.kind = NND_MATERIAL_STDSHADER | NND_MATERIAL_USERPROFILE;
    m.roleMask = NND_ROLE_BASE;
    m.userProfile = 3;
    NnTextureDesc t;
    t.std.flags = NND_ROLE_BASE;
    t.std.scale[0] = t.std.scale[1] = 1;
    t.std.wrapS = t.std.wrapT = 0x2901;  // GL_REPEAT
    t.filter = 0;
    m.textures = {t};
    o.materials = {m};

    // Two vertices per node at y = -0.5 and 0.5; positions as shorts over w = 256
    // and byte normals interleaved (12 bytes a vertex), then the packed weights
    // (one byte: the first matrix's share) and matrix indexes (two bytes).
    NnVtxListDesc v;
    v.format = NND_VTXFMT_POSITION | NND_VTXFMT_WEIGHT | NND_VTXFMT_MTXINDEX | NND_VTXFMT_NORMAL;
    v.vertexCount = 6;
    for (int i = 0; i < 6; ++i) {
        // Vertex 3 becomes (256, 128, 0, 256), which after division by w is (1, 0.5, 0), beside
        // node 1. The fourth byte of the normal only fills the vertex up to 12 bytes.
        const int16_t pos[4] = {int16_t(256 * (i / 2)), int16_t(i % 2 ? 128 : -128), 0, 256};
        const int8_t normal[4] = {0, 0, 127, 0};
        const uint8_t* p = reinterpret_cast<const uint8_t*>(pos);
        v.data.insert(v.data.end(), p, p + 8);
        v.data.insert(v.data.end(), normal, normal + 4);
    }
    // The end pairs follow their first matrix fully. The middle pair has 128 of 255, about half,
    // and so bends between matrices 1 and 2. A second index must be present even where its share
    // is zero.
    const uint8_t weights[6] = {255, 255, 128, 128, 255, 255};
    const uint8_t indexes[12] = {0, 1, 0, 1, 1, 2, 1, 2, 2, 1, 2, 1};
    v.data.insert(v.data.end(), weights, weights + 6);
    v.data.insert(v.data.end(), indexes, indexes + 12);
    // The offsets follow from the layout: six vertices of 12 bytes end at 72, where the weights
    // begin, and six weight bytes later, at 78, the index pairs start. Changing the vertex count
    // moves both.
    v.arrays = {{NND_VTXFMT_POSITION, 4, 0x1402 /* GL_SHORT */, 12, 0},
                {NND_VTXFMT_NORMAL, 3, 0x1400 /* GL_BYTE */, 12, 8},
                {NND_VTXFMT_WEIGHT, 1, 0x1401 /* GL_UNSIGNED_BYTE */, 1, 72},
                {NND_VTXFMT_MTXINDEX, 2, 0x1401, 2, 78}};
    v.matrixIds = {0, 1, 2};
    o.vtxLists = {v};
    NnPrimListDesc p;
    p.strips = {{0, 1, 2, 3, 4, 5}};
    o.primLists = {p};
    NnSubobjDesc s;
    s.kind = NND_SUBOBJ_KIND1 | NND_SUBOBJ_SKINNED;
    s.meshSets = {{0, 0, 0, 0, 0}};
    o.subobjs = {s};
    o.flags = NND_SUBOBJ_KIND1 | NND_OBJECT_SHADER;
    return o;
}

NnMotionDesc NnShortNodeMotion()
{
    const float end = 30;
    // Fills in the range 0 to 30 for both play and loop, and adds the same flag to the
    // interpolation, so a caller gives only what differs. `count` must match the keys appended.
    auto sub = [&](uint32_t channel, uint32_t interpolation, int32_t target, int32_t count, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, interpolation | 0x40000, target, 0, end, 0, end, count, keys.bytes};
    };
    NnMotionDesc m{1 | 0x40000, 0, end, {}};
    // Node 0: Bezier translation X and a trigger track of user data.
    m.subs.push_back(sub(0x100, 16, 0, 2, NnKeyBytes().F(0).F(0).F(0).F(0).F(3).F(1).F(30).F(10).F(-3).F(-1).F(0).F(0)));
    m.subs.push_back(sub(0x40000, 64, 0, 2, NnKeyBytes().F(5).U(0xABCD).F(25).U(0x1234)));
    // Node 1: Euler angles (32-bit), linear.
    m.subs.push_back(sub(0x3800, 2, 1, 3, NnKeyBytes().F(0).I(0).I(0).I(0).F(10).I(16384).I(0).I(-8192).F(20).I(0).I(32768).I(0)));
    // Node 2: quaternions, slerp.
    m.subs.push_back(sub(0x4000, 1024, 2, 2, NnKeyBytes().F(0).F(0).F(0).F(0).F(1).F(15).F(0).F(0.70710678f).F(0).F(0.70710678f)));
    // Node 3: hidden from frame 20.
    m.subs.push_back(sub(0x100000, 4, 3, 2, NnKeyBytes().F(0).I(0).F(20).I(1)));
    return m;
}

// An object with every layout: kind 1, 2 and 6 materials sharing colour and logic
// blocks, fixed-function textures with every optional block, float, short and byte
// vertex encodings, GL and common vertex lists (plain and weighted), GL strips and
// every common primitive list, rigid and skinned subobjects.
NnObjectDesc NnEveryLayout()
{
    // Later blocks are appended to this base, so its indexes stay valid, and the new ones count on
    // from it. The mesh sets at the end refer to materials, vertex lists and primitive lists by
    // these positions, so the order of the push_back calls matters.
    NnObjectDesc o = NnSkinnedStrip();  // nodes 0..2, list 0 skinned, prim 0, material 0 (kind 6)
    o.texCount = 2;
    o.flags = NND_SUBOBJ_KIND1 | NND_SUBOBJ_KIND2 | NND_OBJECT_SHADER;
    o.colors.push_back(o.colors[0]);
    o.colors[1].diffuse[0] = 0.125f;
    o.combines = {{0x8570, 0x1702, 0x0300, 0x8576, 0x0300, 0x8578, 0x0300, 0x8570, 0x1702, 0x0302, 0x8576,
                   0x0302, 0x8578, 0x0302}};
    o.borders = {{1, 0, 0, 1}};
    o.lods = {{0, 4, -1000, 1000, 0.5f}};

    NnMaterialDesc fixed;  // kind 1 with a back colour and two textures
    fixed.flags = NND_MATFLAG_BACK_COLOR | NND_MATFLAG_DOUBLE_SIDED;
    fixed.word = 0x55;
    fixed.backColor = 1;
    NnTextureDesc t0;
    t0.gl.flags = NND_TEXFLAG_COORD0 | NND_TEXFLAG_SCALE;
    t0.gl.texIndex = 1;
    t0.gl.envMode = 0x2100;  // GL_MODULATE
    t0.gl.scale[0] = 2;
    t0.combine = 0;
    t0.border = 0;
    t0.filter = 0;
    t0.lod = 0;
    NnTextureDesc t1;
    t1.gl.flags = NND_TEXFLAG_SPHERE_MAP;
    fixed.textures = {t0, t1};
    NnMaterialDesc shader;  // kind 2 sharing colour 0 and logic 0 with kind 6
    shader.kind = NND_MATERIAL_STDSHADER;
    shader.word = NND_SHADERWORD_PROFILE_8;
    shader.roleMask = NND_ROLE_BASE | NND_ROLE_SPECULAR;
    NnTextureDesc base, spec;
    base.std.flags = NND_ROLE_BASE;
    base.std.coordSource = 0;
    base.lod = 0;
    spec.std.flags = NND_ROLE_SPECULAR;
    spec.std.coordSource = NND_TEXCOORD_SPHERE;
    spec.std.param = 0.5f;
    spec.border = 0;
    shader.textures = {base, spec};
    o.materials.push_back(fixed);
    o.materials.push_back(shader);

    NnVtxListDesc cube = NnUnitCube().vtxLists[0];  // list 1: float positions
    NnVtxListDesc common;                            // list 2: positions, normals, coordinates
    common.kind = 0x10000;
    std::vector<float> pos = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, nrm = {0, 0, 1}, uv = {0, 0, 1, 0, 1, 1};
    // Element size times count must equal the bytes given: 12 * 4 covers the twelve position
    // floats, 12 * 1 the single normal and 8 * 3 the three coordinate pairs.
    common.common = {{NND_COMMON_POSITION, 12, 4, NnBytes(pos)},
                     {NND_COMMON_NORMAL, 12, 1, NnBytes(nrm)},
                     {NND_COMMON_TEXCOORD0, 8, 3, NnBytes(uv)}};
    NnVtxListDesc weighted;  // list 3: two-matrix and four-matrix blends
    weighted.kind = 0x20000;
    NnKeyBytes w2, w4;
    // A two-matrix element is a position, two matrix indexes and one weight: six words, 24 bytes.
    // The four-matrix one is a position and four pairs of index and weight: eleven words, 44
    // bytes. Its matrices run 0, 1, 2, 0 with a quarter each.
    w2.F(0).F(0).F(0).I(0).I(1).F(0.5f).F(1).F(0).F(0).I(1).I(2).F(0.25f);
    w4.F(0).F(1).F(0);
    for (int m = 0; m < 4; ++m)
        w4.I(m % 3).F(0.25f);
    weighted.common = {{NND_COMMON_POSITION_W2, 24, 2, w2.bytes}, {NND_COMMON_POSITION_W4, 44, 1, w4.bytes}};
    o.vtxLists.push_back(cube);
    o.vtxLists.push_back(common);
    o.vtxLists.push_back(weighted);

    NnPrimListDesc strips;  // prim 1: two GL strips over the cube
    strips.strips = {{0, 1, 2, 3}, {4, 5, 6, 7, 0}};
    NnPrimListDesc cstrip;  // prim 2: common strip, tuples of (position, normal, coordinate)
    cstrip.kind = NND_PRIMLIST_COMMON_STRIP_CW;
    cstrip.tupleSize = 3;
    cstrip.strips = {{0, 0, 0, 1, 0, 1, 2, 0, 2, 3, 0, 0}};
    NnPrimListDesc ctri;  // prim 3
    ctri.kind = NND_PRIMLIST_COMMON_TRIANGLES;
    ctri.tupleSize = 3;
    ctri.triangles = {0, 0, 0, 1, 0, 1, 2, 0, 2};
    NnPrimListDesc cquad;  // prim 4
    cquad.kind = NND_PRIMLIST_COMMON_QUADS;
    cquad.tupleSize = 3;
    cquad.quads = {0, 0, 0, 1, 0, 1, 2, 0, 2, 3, 0, 0};
    NnPrimListDesc mixed;  // prim 5: over the weighted list, one index per vertex pair of arrays
    mixed.kind = NND_PRIMLIST_COMMON_MIXED;
    mixed.tupleSize = 2;
    // The first index of a pair picks one of the two elements in the first array and the second
    // the only element of the other, so it is 0 throughout. Six values make 6 / (3 * 2) = 1
    // triangle, and the eight below 8 / (4 * 2) = 1 quad.
    mixed.triangles = {0, 0, 1, 0, 0, 0};
    mixed.quads = {0, 0, 1, 0, 1, 0, 0, 0};
    for (auto* p : {&strips, &cstrip, &ctri, &cquad, &mixed})
        o.primLists.push_back(*p);

    NnSubobjDesc rigid;
    rigid.kind = NND_SUBOBJ_KIND1 | NND_SUBOBJ_ONEMATRIX;
    // After the node and matrix come material, vertex list and primitive list. The GL strips go
    // with the cube in list 1, and the three-index primitives 2 to 4 go with list 2, whose three
    // arrays they index.
    rigid.meshSets = {{0, 0, 1, 1, 1}, {1, 1, 2, 2, 2}, {2, 2, 1, 2, 3}, {2, 2, 0, 2, 4}};
    rigid.texIndexes = {0, 1};
    NnSubobjDesc skinned;
    skinned.kind = NND_SUBOBJ_KIND2 | NND_SUBOBJ_SKINNED;
    // The matrix index is -1 because skinned vertices bring their own matrices. The second set
    // joins the weighted list 3 with the mixed primitives 5.
    skinned.meshSets = {{0, -1, 0, 0, 0}, {1, -1, 2, 3, 5}};
    // The braced list copies subobject 0 before the assignment replaces the vector, so the skinned
    // strip stays first.
    o.subobjs = {o.subobjs[0], rigid, skinned};
    return o;
}

// Every other chunk kind beside the object: texture list, motions, cameras and
// lights of every kind, morph targets and node names.
void NnWriteEveryChunk(NnImageBuilder& b)
{
    const NnObjectDesc o = NnEveryLayout();
    NnWriteObject(b, o);
    NnWriteTexFileList(b, 2);
    NnWriteMotion(b, "NLMO", NnShortNodeMotion());
    NnMotionDesc a16{1 | 0x20000, 0, 10, {}};
    // Frames and angles are 16-bit here, so a key is four shorts, 8 bytes, where the 32-bit form
    // takes 16.
    a16.subs.push_back({0x3810, 2, 1, 0, 10, 0, 10, 2, NnKeyBytes().H(0).H(0).H(0).H(0).H(10).H(0x7000).H(0).H(-0x7000).bytes});
    // A mixed key: a short frame and a short value share the first word, then two floats follow,
    // 12 bytes in all.
    a16.subs.push_back({0x810, 32, 2, 0, 10, 0, 10, 1, NnKeyBytes().H(0).H(100).F(0).F(0).bytes});
    // Having no keys, it takes the path in NnWriteMotion that leaves the key pointer null.
    a16.subs.push_back({0, 0, 0, 0, 0, 0, 0, 0, {}});  // an empty entry
    NnWriteMotion(b, "NLMO", a16);
    NnMotionDesc cam{2 | 0x40000, 0, 20, {}};
    cam.subs.push_back({0x1C0000, 2, 0, 0, 20, 0, 20, 2, NnKeyBytes().F(0).F(0).F(0).F(0).F(20).F(1).F(2).F(3).bytes});
    NnWriteMotion(b, "NLMC", cam);
    // Light colour (three floats), intensity (Bezier) and outer angle (16-bit).
    NnMotionDesc light{4, 0, 5, {}};
    light.subs.push_back({0x1, 4, 0, 0, 5, 0, 5, 1, NnKeyBytes().F(0).F(1).F(0).F(0).F(0).bytes});  // read by none
    light.subs.push_back({0xE00000, 2, 0, 0, 5, 0, 5, 1, NnKeyBytes().F(0).F(1).F(0.5f).F(0.25f).bytes});
    light.subs.push_back({0x2000000, 16, 0, 0, 5, 0, 5, 1, NnKeyBytes().F(0).F(2).F(0).F(0).F(0).F(0).bytes});
    light.subs.push_back({0x20000000 | 0x10, 4, 0, 0, 5, 0, 5, 1, NnKeyBytes().H(0).H(0x2000).bytes});
    NnWriteMotion(b, "NLML", light);
    // Material 0's diffuse (three floats) and alpha (spline), material 1's texture
    // 1 offset (two floats).
    NnMotionDesc material{16, 0, 5, {}};
    material.subs.push_back({0xE00, 2, 0, 0, 5, 0, 5, 1, NnKeyBytes().F(0).F(1).F(1).F(1).bytes});
    material.subs.push_back({0x1000, 32, 0, 0, 5, 0, 5, 1, NnKeyBytes().F(0).F(0.5f).F(0).F(0).bytes});
    // The target packs two numbers: 0x10001 has a 1 in each 16-bit half, one for the material and
    // one for its texture.
    material.subs.push_back({0x1800000, 4, 0x10001, 0, 5, 0, 5, 1, NnKeyBytes().F(0).F(0.25f).F(0.5f).bytes});
    NnWriteMotion(b, "NLMA", material);
    // Weight of morph target 1.
    NnMotionDesc morph{8, 0, 5, {}};
    morph.subs.push_back({0x1000000, 2, 1, 0, 5, 0, 5, 2, NnKeyBytes().F(0).F(0).F(5).F(1).bytes});
    NnWriteMotion(b, "NLMM", morph);
    // The two kinds 0x17F and 0x27F take 14 floats and the other two 12. A new kind in this list
    // needs its own length here, since the record does not carry one.
    for (uint32_t kind : {0xFFu, 0x17Fu, 0x27Fu, 0xC3Fu})
        NnWriteKindRecord(b, "NLCA", kind, std::vector<float>(kind == 0x17F || kind == 0x27F ? 14 : 12, 1.0f));
    for (uint32_t kind : {1u, 2u, 4u, 8u, 16u, 32u, 0x10000u}) {
        // The light kinds differ in length from 9 to 25 floats. Kinds 8 and 32 have no test of
        // their own and fall through to 17.
        const size_t words = kind == 1 ? 9 : kind == 2 ? 11 : kind == 4 || kind == 16 ? 16 : kind == 0x10000 ? 25 : 17;
        NnWriteKindRecord(b, "NLLI", kind, std::vector<float>(words, 0.5f));
    }
    NnMorphTargetDesc target;
    // One entry per vertex list of the object, which makes four. Lists 2 and 3 are left without
    // arrays and so stay unchanged.
    target.lists.resize(o.vtxLists.size());
    target.lists[0].format = NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL;
    // The sizes follow the vertex counts, at three floats each: 6 * 12 bytes for the skinned strip
    // and 8 * 12 for the cube.
    target.lists[0].arrays = {{NND_VTXFMT_POSITION | NND_MORPH_DIFFERENCE, std::vector<uint8_t>(6 * 12, 0)},
                              {NND_VTXFMT_NORMAL, std::vector<uint8_t>(6 * 12, 0)}};
    target.lists[1].arrays = {{NND_VTXFMT_POSITION, std::vector<uint8_t>(8 * 12, 0)}};
    // The second target has an entry for each vertex list but no arrays in them, so it covers a
    // target that changes nothing.
    NnWriteMorphTargets(b, {target, NnMorphTargetDesc{std::vector<NnMorphTargetDesc::List>(o.vtxLists.size())}});
    NnWriteNodeNames(b, NND_NODENAME_SORT_INDEX, {{0, "root"}, {1, "middle"}, {2, "tip"}});
}


NnMotionDesc NnUpVectorCameraMotion()
{
    // The field of view starts at 0 in the preset's camera; the motion animates it.
    NnMotionDesc m{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP, 0, 20, {}};
    // Fixes the range at 0 to 20 and the target at 0, and adds the clamp flag to each sub-motion
    // as well as to the motion.
    auto sub = [](uint32_t channel, uint32_t kind, int32_t count, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, kind | NN_MOTION_PLAY_CLAMP, 0, 0, 20, 0, 20, count, keys.bytes};
    };
    // The key length depends on the channel and the interpolation: four floats for a frame with
    // three values, six for Bezier, and a frame with one integer further down. Each count is the
    // number of such keys, not of words.
    m.subs.push_back(sub(0x700, 2, 2, NnKeyBytes().F(0).F(0).F(0).F(10).F(20).F(0).F(20).F(10)));
    m.subs.push_back(sub(0x1C0000, 4, 1, NnKeyBytes().F(0).F(1).F(2).F(3)));
    m.subs.push_back(sub(0x4000000, 2, 2, NnKeyBytes().F(0).F(1).F(20).F(1)));  // up y
    m.subs.push_back(sub(0x10000000 | 0x8, 2, 2, NnKeyBytes().F(0).I(0x2000).F(20).I(0x4000)));
    m.subs.push_back(sub(0x20000000, 16, 2,
                         NnKeyBytes().F(0).F(1).F(0).F(0).F(1).F(0.5f).F(20).F(11).F(-1).F(-0.5f).F(0).F(0)));
    m.subs.push_back(sub(0x40000000, 32, 2, NnKeyBytes().F(0).F(100).F(10).F(10).F(20).F(300).F(10).F(10)));
    m.subs.push_back(sub(0x80000000, 4, 2, NnKeyBytes().F(0).F(1.5f).F(10).F(2.0f)));
    return m;
}

int NnWriteUpVectorCamera(NnImageBuilder& b)
{
    return NnWriteKindRecord(b, "NLCA", NN_CAMERA_KIND_TARGET_UPVECTOR,
                             {0, 0, 1.0f, 1.0f, 100.0f, 0, 0, 10, 0, 0, 0, 0, 1, 0});
}

void NnWriteCubeWithCornerTarget(NnImageBuilder& b, float dx)
{
    NnWriteObject(b, NnUnitCube());
    std::vector<float> moved(24, 0.0f);
    // The array holds three floats for each of the eight corners, so element 21 is the x of corner
    // 7, at (0.5, 0.5, 0.5). The data is marked as a difference, so the zeros leave the other
    // corners in place, and at full weight corner 7 reaches x = 0.5 + dx.
    moved[21] = dx;
    NnMorphTargetDesc t;
    // The cube has a single vertex list, so the target has one entry.
    t.lists = {{NND_VTXFMT_POSITION, {{NND_VTXFMT_POSITION | NND_MORPH_DIFFERENCE, NnBytes(moved)}}}};
    NnWriteMorphTargets(b, {t});
}
