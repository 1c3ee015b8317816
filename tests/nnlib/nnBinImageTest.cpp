/*
 * Tests the checker and the in-place relocator for chunked binary images. Builders write an image
 * from object, motion, camera or target descriptions; the checker judges its stored words, and
 * relocation then turns each listed offset into an address so that the records can be read through
 * their structures. Stored keeps both forms of one image: a field is found by walking the
 * relocated copy, and the same place is edited in the stored copy, which goes to the checker.
 * Checking comes before relocation, which overwrites the offsets it reads; the morph-target check
 * alone takes a list that is already relocated.
 */
#include <gtest/gtest.h>

#include "nnlib/Material/nnMaterial.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnMorphCube.h"
#include "tests/fixtures/NnRelocatedImage.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

// GL component types as array and index records store them. The read-back test compares the first
// three with relocated arrays, and kUByte serves as a known type that is still wrong for indexes.
constexpr uint32_t kFloat = 0x1406, kShort = 0x1402, kByte = 0x1400, kUByte = 0x1401;

// An image held as whole words, so that its storage is aligned for the 32-bit reads of the checker
// and the relocator. The length is worked out in bytes, the unit the checker takes.
struct Built {
    Words words;
    uint32_t length() const { return uint32_t(words.size() * 4); }
};

// The object chunk comes first in this image, and the tests depend on it: relocation returns the
// first chunk's main record, which they cast straight to NNS_OBJECT.
Built EveryChunk()
{
    NnImageBuilder b;
    NnWriteEveryChunk(b);
    return {b.Build()};
}

// Builds an image from whatever the callback adds to a fresh builder. A callback that adds nothing
// gives an image without a data chunk, which one test uses on purpose.
Built One(const std::function<void(NnImageBuilder&)>& write)
{
    NnImageBuilder b;
    write(b);
    return {b.Build()};
}

const uint8_t* Bytes(const Words& w) { return reinterpret_cast<const uint8_t*>(w.data()); }

// Edits the stored image at fields found through a relocated copy of it, so a test
// names a field by walking the records rather than by counting bytes.
class Stored {
public:
    // Takes two copies of the image and relocates only the second. The image must be valid at this
    // point, because the relocator runs on it without a check. main_ points into relocated_, so a
    // copy of a Stored would still walk the buffer of the one it was copied from; hand it on by
    // reference.
    explicit Stored(const Words& image) : stored_(image), relocated_(image)
    {
        main_ = nnRelocateBinImage(relocated_.data());
    }
    // An unchecked cast of the first chunk's main record. It is an object only if the image was
    // built with the object chunk first; the morph-target test casts the same pointer back to a
    // target list.
    NNS_OBJECT* object() { return static_cast<NNS_OBJECT*>(main_); }
    // Byte offset of a field from the start of the block. Relocation changes words in place and
    // moves nothing, so an offset measured in the relocated copy is also right for the stored one.
    // The field must lie inside the relocated copy, as whatever is reached through object() does.
    uint32_t Offset(const void* field) const
    {
        return uint32_t(static_cast<const uint8_t*>(field) - Bytes(relocated_));
    }
    // The setters write to the stored copy only. Walking object() after an edit therefore still
    // follows the original pointers and counts, and several edits in one case can't lead each
    // other astray.
    void Set32(const void* field, uint32_t v) { memcpy(Bytes8() + Offset(field), &v, 4); }
    void Set16(const void* field, uint16_t v) { memcpy(Bytes8() + Offset(field), &v, 2); }
    void Set8(const void* field, uint8_t v) { Bytes8()[Offset(field)] = v; }
    // Takes a pointer field out of the relocation list (the last entry moves into its slot).
    void Unlist(const void* field)
    {
        // Header word 3 is the byte offset of the first data chunk and word 5 that of the
        // relocation chunk. In the latter, word 2 is the number of entries and the entries start
        // at word 4.
        const uint32_t first = stored_[3], nof0 = stored_[5] / 4, count = stored_[nof0 + 2];
        // Entries count from the first data chunk, not from the start of the block, so the header
        // part has to come off the field's offset before the two can be compared.
        const uint32_t entry = Offset(field) - first;
        for (uint32_t i = 0; i < count; ++i)
            if ((stored_[nof0 + 4 + i] & ~3u) == entry) {
                // The list loses its order, but no entry is lost. If the match is itself the last
                // entry it is copied onto itself, and the lower count then drops it.
                stored_[nof0 + 4 + i] = stored_[nof0 + 4 + count - 1];
                stored_[nof0 + 2] = count - 1;
                return;
            }
        // Reached when the field has no entry, either because it was never a relocated pointer or
        // because it was unlisted before. The failure is recorded, but the calling case runs on
        // with the list unchanged.
        ADD_FAILURE() << "field not listed";
    }
    // The stored offset a pointer field holds.
    uint32_t StoredWord(const void* field) const { return stored_[Offset(field) / 4]; }
    // Direct access for what object() can't reach: the header, the chunk heads, the relocation
    // list and the chunks after the first. Positions here are word indexes, so byte offsets from
    // the header must be divided by 4.
    Words& words() { return stored_; }

private:
    uint8_t* Bytes8() { return reinterpret_cast<uint8_t*>(stored_.data()); }
    Words stored_;
    Words relocated_;
    void* main_;
};

// The length is passed apart from the words so that a test can claim a block shorter than its
// storage, such as 20 bytes or one byte less than the whole.
NnBinCheckResult Check(const Words& w, uint32_t length) { return nnCheckBinImageResult(w.data(), length); }

// Word index, in the stored image, of the main record of the first chunk tagged so.
uint32_t MainWord(const Words& w, const char* tag)
{
    // Steps from chunk head to chunk head. A chunk's size leaves out its tag and size words, hence
    // the 2 added to it; a size of 24 bytes moves on by 2 + 6 = 8 words. The main record's offset,
    // in the third word of the head, counts from the first data chunk. The walk trusts the stored
    // sizes, so look a tag up before breaking them.
    for (uint32_t at = w[3] / 4; at < w[5] / 4; at += 2 + w[at + 1] / 4)
        if (w[at] == NnImageBuilder::Tag(tag))
            return w[3] / 4 + w[at + 2] / 4;
    ADD_FAILURE() << "no chunk " << tag;
    // Word 0 is the image's own tag, so a case that carries on after this failure edits the header
    // instead of a record.
    return 0;
}

// Word index of what a stored pointer word points at.
uint32_t Target(const Words& w, uint32_t pointerWord) { return w[3] / 4 + w[pointerWord] / 4; }

} // namespace

// The positive half of the checker's tests: images straight from the builders must pass, or the
// refusals further down would prove nothing about the corruption they make.
TEST(nnCheckBinImage, BuiltImagesPass)
{
    struct Case {
        const char* what;
        Built image;
    };
    const Case cases[] = {
        {"unit cube", One([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); })},
        {"two-bone chain", One([](NnImageBuilder& b) { NnWriteObject(b, NnTwoBoneChain()); })},
        {"skinned strip", One([](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); })},
        {"node motion", One([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); })},
        {"every chunk", EveryChunk()},
        {"camera with one-float keys", One([](NnImageBuilder& b) {
             NnWriteUpVectorCamera(b);
             NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
         })},
        {"padded info chunk", [] {
             // The builder's argument sets the padding of the info chunk and so moves the first
             // data chunk. One() makes its builder without an argument, which is why this case
             // builds its own in a lambda called on the spot.
             NnImageBuilder b(40);
             NnWriteObject(b, NnUnitCube());
             return Built{b.Build()};
         }()},
    };
    for (const Case& c : cases) {
        // The detailed result and the plain yes-or-no entry point are both asked, so that the two
        // can't drift apart.
        EXPECT_EQ(NND_BINCHECK_OK, Check(c.image.words, c.image.length())) << c.what;
        EXPECT_EQ(1, nnCheckBinImage(c.image.words.data(), c.image.length())) << c.what;
        // Bytes after "NEND" are not part of the image.
        Words longer = c.image.words;
        // The longer length is passed along with the extra word, so the checker is told that the
        // word belongs to the block and must still accept the image.
        longer.push_back(0xDEADBEEF);
        EXPECT_EQ(NND_BINCHECK_OK, Check(longer, uint32_t(longer.size() * 4))) << c.what;
    }
}

// Reads a checked and relocated image through its structures and compares it with the layout it
// was written from. A change to the writer, the relocator or a structure's field order shows up
// here as a wrong value.
TEST(nnCheckBinImage, RelocatedImagesReadBackFieldForField)
{
    Built built = EveryChunk();
    // An assertion rather than an expectation: a refused image must not go on to be relocated and
    // walked, since its offsets could lead anywhere.
    ASSERT_EQ(NND_BINCHECK_OK, Check(built.words, built.length()));
    const NnObjectDesc d = NnEveryLayout();
    // Relocation works inside built.words, so every pointer reached from o stays good only while
    // that vector lives and isn't resized.
    const NNS_OBJECT* o = static_cast<const NNS_OBJECT*>(nnRelocateBinImage(built.words.data()));

    EXPECT_EQ(d.radius, o->radius);
    EXPECT_EQ(d.matrixCount, o->matrixCount);
    EXPECT_EQ(d.texCount, o->texCount);
    EXPECT_EQ(d.flags, o->flags);
    EXPECT_EQ(3, o->version);

    ASSERT_EQ(3, o->nodeCount);
    for (int i = 0; i < 3; ++i) {
        const NNS_OBJECT_NODE& n = o->nodes[i];
        // The three nodes form a single chain, with -1 for a missing link: the parents run -1, 0,
        // 1 and the children 1, 2, -1.
        EXPECT_EQ(i - 1, n.parent) << i;
        EXPECT_EQ(i < 2 ? i + 1 : -1, n.child) << i;
        EXPECT_EQ(-1, n.sibling) << i;
        EXPECT_EQ(i, n.matrixId);
        // The inverse bind matrix undoes the bind pose: node i sits at x = i.
        EXPECT_FLOAT_EQ(-float(i), n.invBind.m[12]) << i;
        EXPECT_FLOAT_EQ(1.0f, n.scale.y);
    }

    ASSERT_EQ(3, o->materialCount);
    const NNS_MATERIALPTR* m = o->materials;
    EXPECT_EQ(6u, m[0].kind);
    // Kind 6 is read through the longer profile structure for userProfile and through the plain
    // one for the rest, so the fields the two have in common must keep the same offsets.
    EXPECT_EQ(3u, reinterpret_cast<const NNS_MATERIAL_STDSHADER_DESC_PROFILE*>(m[0].std)->userProfile);
    EXPECT_EQ(NND_ROLE_BASE, m[0].std->roleMask);
    ASSERT_EQ(1, m[0].std->texCount);
    EXPECT_EQ(0x2601u, m[0].std->textures[0].filter->magFilter);
    EXPECT_FLOAT_EQ(4.0f, m[0].std->textures[0].filter->maxAnisotropy);
    // An absent block has to be both zero and unlisted. A listed zero would be relocated to the
    // address of the first data chunk and would no longer read as null.
    EXPECT_EQ(nullptr, m[0].std->textures[0].lod);

    EXPECT_EQ(1u, m[1].kind);
    const NNS_MATERIAL_GL_DESC* gl = m[1].gl;
    EXPECT_EQ(NND_MATFLAG_BACK_COLOR | NND_MATFLAG_DOUBLE_SIDED, gl->flags);
    EXPECT_EQ(0x55u, gl->user);
    EXPECT_FLOAT_EQ(0.75f, gl->color->diffuse[0]);
    EXPECT_FLOAT_EQ(0.125f, gl->backColor->diffuse[0]);
    EXPECT_FLOAT_EQ(0.5f, gl->color->specularLevel);
    EXPECT_EQ(NND_LOGIC_DEPTH_TEST, gl->logic->flags);
    EXPECT_EQ(0x0203, gl->logic->depthFunc);
    ASSERT_EQ(2, gl->texCount);
    EXPECT_EQ(1, gl->textures[0].texIndex);
    EXPECT_FLOAT_EQ(2.0f, gl->textures[0].scale[0]);
    EXPECT_EQ(0x8570, gl->textures[0].combine->combineRgb);
    EXPECT_EQ(0x0302, gl->textures[0].combine->operandAlpha2);
    EXPECT_FLOAT_EQ(1.0f, gl->textures[0].borderColor[3]);
    EXPECT_EQ(4, gl->textures[0].lod->maxLevel);
    EXPECT_FLOAT_EQ(0.5f, gl->textures[0].lod->lodBias);
    EXPECT_EQ(nullptr, gl->textures[1].combine);
    EXPECT_EQ(nullptr, gl->textures[1].filter);
    EXPECT_EQ(NND_TEXFLAG_SPHERE_MAP, gl->textures[1].flags);

    EXPECT_EQ(2u, m[2].kind);
    EXPECT_EQ(NND_SHADERWORD_PROFILE_8, m[2].std->shader);
    // Materials share their blocks rather than holding copies.
    EXPECT_EQ(m[0].std->color, m[2].std->color);
    EXPECT_EQ(m[0].std->logic, m[2].std->logic);
    EXPECT_EQ(gl->color, m[2].std->color);
    EXPECT_EQ(m[2].std->textures[1].borderColor, gl->textures[0].borderColor);
    EXPECT_EQ(NND_TEXCOORD_SPHERE, m[2].std->textures[1].coordSource);

    ASSERT_EQ(4, o->vtxListCount);
    const NNS_VTXLIST_GL_DESC* skin = o->vtxLists[0].gl;
    ASSERT_EQ(4, skin->arrayCount);
    EXPECT_EQ(6, skin->vertexCount);
    const uint8_t* data = static_cast<const uint8_t*>(skin->data);
    EXPECT_EQ(data, skin->arrays[0].data) << "interleaved arrays point into the data block";
    // A vertex takes 12 bytes, with the second array 8 bytes into it. The six vertices fill 72
    // bytes, so the matrix indexes at 78 lie behind the interleaved part.
    EXPECT_EQ(data + 8, skin->arrays[1].data);
    EXPECT_EQ(data + 78, skin->arrays[3].data);
    EXPECT_EQ(int32_t(kShort), int32_t(skin->arrays[0].type));
    EXPECT_EQ(int32_t(kByte), int32_t(skin->arrays[1].type));
    // Vertex 5 is the last of the six and starts at byte 60. Its shorts are read over the fourth
    // one: 512 / 256 = 2 and 128 / 256 = 0.5.
    const int16_t* p5 = reinterpret_cast<const int16_t*>(data + 5 * 12);
    EXPECT_EQ(512, p5[0]);
    EXPECT_EQ(128, p5[1]);
    EXPECT_EQ(256, p5[3]);
    // Matrix indexes are packed, two bytes to a vertex here, so byte 8 is the first index of
    // vertex 4. Its value 2 picks an entry of the list's matrixIds and is not itself a matrix
    // number.
    EXPECT_EQ(2, static_cast<const uint8_t*>(skin->arrays[3].data)[4 * 2 + 0]);
    ASSERT_EQ(3, skin->matrixIdCount);
    EXPECT_EQ(2, skin->matrixIds[2]);
    const float* cube = static_cast<const float*>(o->vtxLists[1].gl->arrays[0].data);
    EXPECT_EQ(int32_t(kFloat), int32_t(o->vtxLists[1].gl->arrays[0].type));
    EXPECT_FLOAT_EQ(0.5f, cube[7 * 3 + 2]);
    const NNS_VTXLIST_COMMON_DESC* common = o->vtxLists[2].common;
    EXPECT_EQ(NND_COMMON_TEXCOORD0, common->arrays[2].kind);
    EXPECT_FLOAT_EQ(1.0f, static_cast<const float*>(common->arrays[0].data)[3]);
    EXPECT_EQ(nullptr, common->arrays[3].data);
    const uint8_t* w2 = static_cast<const uint8_t*>(o->vtxLists[3].common->arrays[0].data);
    int32_t matrixB;
    memcpy(&matrixB, w2 + 24 + 16, 4);
    EXPECT_EQ(2, matrixB);

    ASSERT_EQ(6, o->primListCount);
    const NNS_PRIMLIST_GL_DESC* strips = static_cast<const NNS_PRIMLIST_GL_DESC*>(o->primLists[1].desc);
    ASSERT_EQ(2, strips->stripCount);
    EXPECT_EQ(5, strips->indexCounts[1]);
    EXPECT_EQ(7, static_cast<const uint16_t*>(strips->indexes[1])[3]);
    // The strips share one index block. The second starts 8 bytes in, after four 16-bit indexes,
    // and its own five take 10 more, which gives the 8 + 10 = 18 bytes of dataSize.
    EXPECT_EQ(static_cast<const uint8_t*>(strips->data) + 8, strips->indexes[1]);
    EXPECT_EQ(18, strips->dataSize);
    const auto* cstrip = static_cast<const NNS_PRIMLIST_COMMON_STRIP*>(o->primLists[2].desc);
    EXPECT_EQ(3, cstrip->tupleSize);
    EXPECT_EQ(4, cstrip->stripLengths[0]);
    // With three indexes to a tuple, entry 9 is the first index of the fourth tuple, the last one
    // of this strip.
    EXPECT_EQ(3, cstrip->tuples[9]);
    const auto* quads = static_cast<const NNS_PRIMLIST_COMMON_LIST*>(o->primLists[4].desc);
    EXPECT_EQ(1, quads->primCount);
    const auto* mixed = static_cast<const NNS_PRIMLIST_COMMON_MIXED*>(o->primLists[5].desc);
    EXPECT_EQ(1, mixed->triangleCount);
    EXPECT_EQ(1, mixed->quadCount);
    EXPECT_EQ(1, mixed->quads[4]);

    ASSERT_EQ(3, o->subobjCount);
    EXPECT_EQ(NND_SUBOBJ_KIND2 | NND_SUBOBJ_SKINNED, o->subobjs[2].kind);
    ASSERT_EQ(4, o->subobjs[1].meshSetCount);
    // The four members are indexes into the object's own tables, not pointers, so relocation
    // leaves them alone and the checker has to compare each with the matching count.
    const NNS_OBJECT_MESHSET& ms = o->subobjs[1].meshSets[2];
    EXPECT_EQ(2, ms.node);
    EXPECT_EQ(1, ms.material);
    EXPECT_EQ(2, ms.vtxList);
    EXPECT_EQ(3, ms.primList);
    ASSERT_EQ(2, o->subobjs[1].texIndexCount);
    EXPECT_EQ(1, o->subobjs[1].texIndexes[1]);
}

// Motions, cameras and node names read back from one image. Here the motion and camera records are
// read as bare words, which pins their stored layout independently of the structures.
TEST(nnCheckBinImage, OtherChunksReadBackAfterRelocation)
{
    NnImageBuilder b;
    const int motion = NnWriteMotion(b, "NLMO", NnShortNodeMotion());
    const int camera = NnWriteKindRecord(b, "NLCA", 0x17F, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    const int names = NnWriteNodeNames(b, NND_NODENAME_SORT_NAME, {{2, "alpha"}, {0, "beta"}});
    Words image = b.Build();
    ASSERT_EQ(NND_BINCHECK_OK, Check(image, uint32_t(image.size() * 4)));
    nnRelocateBinImage(image.data());
    const uint8_t* first = Bytes(image) + b.FirstDataOffset();
    // Finds a chunk's main record after relocation. A chunk head is four words, with the record's
    // offset in the third, so it lies 8 bytes before the payload. The head is not relocated, so
    // that word is still an offset and has to be added to the first data chunk.
    auto mainOf = [&](int chunk) {
        uint32_t off;
        memcpy(&off, first + b.PayloadOffset(chunk, 0) - 8, 4);
        return first + off;
    };

    const uint32_t* head = reinterpret_cast<const uint32_t*>(mainOf(motion));
    EXPECT_EQ(1u | 0x40000, head[0]);
    ASSERT_EQ(5u, head[3]);
    // Pointer fields in the image are 32-bit words that now hold addresses, so they are widened
    // before the cast. Reading them this way needs the image to lie where an address fits into 32
    // bits.
    const uint32_t* subs = reinterpret_cast<const uint32_t*>(uintptr_t(head[4]));
    // A sub-motion record is ten words, so this is the third of the five. Its word 7 is the number
    // of keys and word 9 the address of the keys.
    const uint32_t* euler = subs + 2 * 10;
    EXPECT_EQ(0x3800u, euler[0]);
    EXPECT_EQ(1u, euler[2]);
    EXPECT_EQ(3u, euler[7]);
    const int32_t* keys = reinterpret_cast<const int32_t*>(uintptr_t(euler[9]));
    // Keys of this channel are four words each, so 4 + 1 and 4 + 3 are the second and fourth words
    // of the second key.
    EXPECT_EQ(16384, keys[4 + 1]);
    EXPECT_EQ(-8192, keys[4 + 3]);

    const uint32_t* cam = reinterpret_cast<const uint32_t*>(mainOf(camera));
    EXPECT_EQ(0x17Fu, cam[0]);
    EXPECT_FLOAT_EQ(14.0f, reinterpret_cast<const float*>(uintptr_t(cam[1]))[13]);

    const auto* list = reinterpret_cast<const NNS_NODENAMELIST*>(mainOf(names));
    EXPECT_EQ(NND_NODENAME_SORT_NAME, list->order);
    ASSERT_EQ(2, list->count);
    // An entry's place in the list and the node it names are separate things: sorted by name,
    // "alpha" comes first although it belongs to node 2.
    EXPECT_EQ(2, list->names[0].node);
    EXPECT_STREQ("beta", list->names[1].name);
}

// Each case breaks a good image in one place and names the exact result expected, not just a
// refusal. That also fixes which rule answers first when a single edit upsets several, so
// reordering the checker's passes can change results here.
TEST(nnCheckBinImage, EachBrokenRuleIsRefused)
{
    const Built good = EveryChunk();
    struct Case {
        const char* what;
        NnBinCheckResult expect;
        std::function<void(Stored&)> corrupt;
    };
    const Case cases[] = {
        // Chunks.
        {"not an NN image", NND_BINCHECK_CHUNKS, [](Stored& s) { s.words()[0] = NnImageBuilder::Tag("NLIG"); }},
        {"NOF0 offset past the block", NND_BINCHECK_CHUNKS, [](Stored& s) { s.words()[5] = 0x7FFFFFF0; }},
        {"data offset inside the info chunk", NND_BINCHECK_CHUNKS, [](Stored& s) { s.words()[3] = 16; }},
        {"chunk size past NOF0", NND_BINCHECK_CHUNKS, [](Stored& s) { s.words()[s.words()[3] / 4 + 1] = 0x100000; }},
        {"chunk size not a word multiple", NND_BINCHECK_CHUNKS,
         [](Stored& s) { s.words()[s.words()[3] / 4 + 1] += 2; }},
        {"no NEND", NND_BINCHECK_CHUNKS, [](Stored& s) { s.words()[s.words().size() - 4] = 0; }},
        {"NOF0 count past its chunk", NND_BINCHECK_CHUNKS, [](Stored& s) { s.words()[s.words()[5] / 4 + 2] += 1; }},
        // Relocation list.
        {"entry past the data chunks", NND_BINCHECK_NOF0,
         [](Stored& s) { s.words()[s.words()[5] / 4 + 4] = s.words()[5] - s.words()[3]; }},
        {"entry listed twice", NND_BINCHECK_NOF0,
         [](Stored& s) { s.words()[s.words()[5] / 4 + 5] = s.words()[s.words()[5] / 4 + 4]; }},
        {"entry on a chunk head", NND_BINCHECK_NOF0, [](Stored& s) { s.words()[s.words()[5] / 4 + 4] = 8; }},
        {"stored offset past the data chunks", NND_BINCHECK_NOF0,
         [](Stored& s) { s.Set32(&s.object()->materials, s.words()[5] - s.words()[3]); }},
        // Pointers and ranges.
        {"followed pointer not relocated", NND_BINCHECK_POINTER, [](Stored& s) { s.Unlist(&s.object()->subobjs); }},
        {"required colour block null", NND_BINCHECK_POINTER,
         [](Stored& s) {
             // Zeroing alone isn't enough, because the word would still be in the relocation list.
             // The order of the two calls doesn't matter: the entry is found by the field's
             // position, not by its value.
             s.Unlist(&s.object()->materials[1].gl->color);
             s.Set32(&s.object()->materials[1].gl->color, 0);
         }},
        {"back colour null under its flag", NND_BINCHECK_POINTER,
         [](Stored& s) {
             // Material 1 keeps its back-colour flag, and it is the flag that makes this block
             // required; nothing else about the material changes.
             s.Unlist(&s.object()->materials[1].gl->backColor);
             s.Set32(&s.object()->materials[1].gl->backColor, 0);
         }},
        {"record past the data chunks", NND_BINCHECK_RANGE,
         [](Stored& s) { s.Set32(&s.object()->nodes, s.words()[5] - s.words()[3] - 16); }},
        {"misaligned record", NND_BINCHECK_RANGE,
         [](Stored& s) { s.Set32(&s.object()->subobjs, s.StoredWord(&s.object()->subobjs) + 2); }},
        {"more materials than the block holds", NND_BINCHECK_RANGE,
         [](Stored& s) { s.Set32(&s.object()->materialCount, 0x10000000); }},
        {"vertex array shorter than count x stride", NND_BINCHECK_RANGE,
         [](Stored& s) { s.Set32(&s.object()->vtxLists[1].gl->arrays[0].stride, 4096); }},
        {"vertex count past the data", NND_BINCHECK_RANGE,
         [](Stored& s) { s.Set32(&s.object()->vtxLists[1].gl->vertexCount, 100000); }},
        {"index data size past the block", NND_BINCHECK_RANGE,
         [](Stored& s) { s.Set32(&static_cast<NNS_PRIMLIST_GL_DESC*>(s.object()->primLists[1].desc)->dataSize, 1 << 24); }},
        {"motion keys past the block", NND_BINCHECK_RANGE,
         [](Stored& s) { s.words()[Target(s.words(), MainWord(s.words(), "NLMO") + 4) + 7] = 100000; }},
        {"negative count", NND_BINCHECK_COUNT, [](Stored& s) { s.Set32(&s.object()->subobjCount, uint32_t(-1)); }},
        {"negative stride", NND_BINCHECK_COUNT,
         [](Stored& s) { s.Set32(&s.object()->vtxLists[1].gl->arrays[0].stride, uint32_t(-12)); }},
        {"negative texture-file count", NND_BINCHECK_COUNT,
         [](Stored& s) { s.words()[MainWord(s.words(), "NLTL")] = uint32_t(-1); }},
        {"a palette larger than 16-bit matrix ids can name", NND_BINCHECK_COUNT,
         [](Stored& s) { s.Set32(&s.object()->matrixCount, 0x4000001); }},
        {"more texture files than the file could hold", NND_BINCHECK_COUNT,
         [](Stored& s) { s.words()[MainWord(s.words(), "NLTL")] = 0x31111111; }},
        // Indexes.
        {"mesh set vertex list out of range", NND_BINCHECK_INDEX,
         [](Stored& s) { s.Set32(&s.object()->subobjs[1].meshSets[0].vtxList, 4); }},
        {"mesh set material out of range", NND_BINCHECK_INDEX,
         [](Stored& s) { s.Set32(&s.object()->subobjs[1].meshSets[0].material, 3); }},
        {"mesh set primitive list negative", NND_BINCHECK_INDEX,
         [](Stored& s) { s.Set32(&s.object()->subobjs[1].meshSets[0].primList, uint32_t(-1)); }},
        {"mesh set node out of range", NND_BINCHECK_INDEX,
         [](Stored& s) { s.Set32(&s.object()->subobjs[1].meshSets[1].node, 3); }},
        {"one-matrix mesh set without a matrix", NND_BINCHECK_INDEX,
         [](Stored& s) { s.Set32(&s.object()->subobjs[1].meshSets[1].matrixId, 3); }},
        {"GL index at the vertex count", NND_BINCHECK_INDEX,
         [](Stored& s) {
             // The cube has 8 vertices, so 8 is the first index out of range. The index array is
             // followed in the relocated copy, and the setter carries the address back to the same
             // place in the stored one.
             auto* p = static_cast<NNS_PRIMLIST_GL_DESC*>(s.object()->primLists[1].desc);
             s.Set16(&static_cast<uint16_t*>(p->indexes[1])[2], 8);
         }},
        {"common tuple past its array", NND_BINCHECK_INDEX,
         [](Stored& s) {
             // At three indexes to a tuple, entry 5 is the third index of the second tuple, the
             // one that goes into the coordinate array.
             auto* p = static_cast<NNS_PRIMLIST_COMMON_LIST*>(s.object()->primLists[3].desc);
             s.Set16(&p->tuples[5], 3);  // the coordinate array has 3 elements
         }},
        {"matrix index at the matrix-id count", NND_BINCHECK_INDEX,
         [](Stored& s) { s.Set8(&static_cast<uint8_t*>(s.object()->vtxLists[0].gl->arrays[3].data)[5], 3); }},
        {"matrix id at the object's matrix count", NND_BINCHECK_INDEX,
         [](Stored& s) { s.Set16(&s.object()->vtxLists[0].gl->matrixIds[1], 3); }},
        {"node matrix id at the matrix count", NND_BINCHECK_INDEX,
         [](Stored& s) { s.Set16(&s.object()->nodes[2].matrixId, 3); }},
        {"blended element matrix past the nodes", NND_BINCHECK_INDEX,
         [](Stored& s) {
             // Byte 12 + 24 = 36 of this array holds a matrix number of a blended element. The
             // object has nodes 0 to 2, so 3 is the first value refused.
             s.Set32(static_cast<uint8_t*>(s.object()->vtxLists[3].common->arrays[1].data) + 12 + 8 * 3, 3);
         }},
        {"node name with a negative node", NND_BINCHECK_INDEX,
         [](Stored& s) { s.words()[Target(s.words(), MainWord(s.words(), "NLNN") + 2)] = uint32_t(-1); }},
        // Node links.
        {"parent link wrong", NND_BINCHECK_NODES, [](Stored& s) { s.Set16(&s.object()->nodes[2].parent, 0); }},
        {"child link past the nodes", NND_BINCHECK_NODES, [](Stored& s) { s.Set16(&s.object()->nodes[1].child, 7); }},
        {"sibling loops back", NND_BINCHECK_NODES, [](Stored& s) { s.Set16(&s.object()->nodes[2].sibling, 1); }},
        {"node left out of the tree", NND_BINCHECK_NODES, [](Stored& s) { s.Set16(&s.object()->nodes[1].child, -1); }},
        {"IK root without a chain", NND_BINCHECK_NODES,
         [](Stored& s) { s.Set32(&s.object()->nodes[2].flags, NND_NODE_IK_ROOT1); }},
        // Kinds.
        {"unknown GL component type", NND_BINCHECK_KIND,
         [](Stored& s) { s.Set32(&s.object()->vtxLists[1].gl->arrays[0].type, 0x1234); }},
        {"matrix indexes not packed", NND_BINCHECK_KIND,
         [](Stored& s) { s.Set32(&s.object()->vtxLists[0].gl->arrays[3].stride, 4); }},
        {"index type not unsigned short", NND_BINCHECK_KIND,
         [](Stored& s) {
             // Unsigned byte is a component type GL knows, which shows that the rule asks for
             // exactly unsigned short and not just for any known type.
             s.Set32(&static_cast<NNS_PRIMLIST_GL_DESC*>(s.object()->primLists[1].desc)->indexType, kUByte);
         }},
        {"common element smaller than its kind", NND_BINCHECK_KIND,
         [](Stored& s) { s.Set32(&s.object()->vtxLists[2].common->arrays[0].elementSize, 8); }},
        {"tuple without an index for a used array", NND_BINCHECK_KIND,
         [](Stored& s) {
             // Two indexes to a tuple leave the third array, which holds data, without an index of
             // its own.
             s.Set32(&static_cast<NNS_PRIMLIST_COMMON_LIST*>(s.object()->primLists[3].desc)->tupleSize, 2);
         }},
        {"GL primitives over a common list", NND_BINCHECK_KIND,
         [](Stored& s) { s.Set32(&s.object()->subobjs[1].meshSets[1].primList, 1); }},
        {"unknown camera kind", NND_BINCHECK_KIND, [](Stored& s) { s.words()[MainWord(s.words(), "NLCA")] = 0x17E; }},
        {"unknown light kind", NND_BINCHECK_KIND, [](Stored& s) { s.words()[MainWord(s.words(), "NLLI")] = 3; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the corruptions apart. It is relocated before the edit,
        // so the relocator never runs on a broken image; the checker alone sees that.
        Stored s(good.words);
        c.corrupt(s);
        EXPECT_EQ(c.expect, Check(s.words(), uint32_t(s.words().size() * 4))) << c.what;
    }
}

// Covers entries that lie inside the data chunks and hold good offsets, yet sit on words that the
// checker reads as plain values. Such an image would pass a check of its stored words and then
// change under relocation.
TEST(nnCheckBinImage, ValuesThatRelocationWouldChangeAreRefused)
{
    // A relocation entry on a count, an index array or a node turns a checked value
    // into an address; each of these images lists such a word.
    struct Case {
        const char* what;
        // Adds one relocation entry to the chunk it is given. Word numbers count from the start of
        // the chunk's payload, and the target, word 0 of the same chunk, is a good one, so the
        // only thing wrong is where the entry sits.
        std::function<void(NnImageBuilder&, int)> extra;  // chunk of the unit cube
    };
    const Case cases[] = {
        {"object's material count", [](NnImageBuilder& b, int c) { b.AddPointer(c, 4, c, 0); }},
        {"a node word", [](NnImageBuilder& b, int c) { b.AddPointer(c, 22 + 1, c, 0); }},
    };
    for (const Case& c : cases) {
        NnImageBuilder b;
        const int chunk = NnWriteObject(b, NnUnitCube());
        c.extra(b, chunk);
        Words image = b.Build();
        EXPECT_EQ(NND_BINCHECK_RELOCATED, Check(image, uint32_t(image.size() * 4))) << c.what;
    }
    // The index array of the cube's strip, found through a relocated copy.
    NnImageBuilder b;
    // The builder is used twice. Its first image only serves to find the index array; the pointer
    // is then added and the image built again. This works because an entry lengthens the
    // relocation list behind the data chunks and leaves the payload where it was.
    const int chunk = NnWriteObject(b, NnUnitCube());
    Stored s(b.Build());
    auto* strip = static_cast<NNS_PRIMLIST_GL_DESC*>(s.object()->primLists[0].desc);
    // Turns a block offset into a payload word: first the header part comes off, then the chunk's
    // own offset within the data, and the rest is divided by 4.
    const uint32_t indexWord = (s.Offset(strip->indexes[0]) - b.FirstDataOffset() - b.PayloadOffset(chunk, 0)) / 4;
    // Word 1 of the array covers its third and fourth 16-bit indexes, so the entry lands inside
    // the array and not on its first word.
    b.AddPointer(chunk, int(indexWord) + 1, chunk, 0);
    Words image = b.Build();
    EXPECT_EQ(NND_BINCHECK_RELOCATED, Check(image, uint32_t(image.size() * 4))) << "an index array";
}

// Separates a block that can't be read at all (null, too short for the header, misaligned) from
// one whose header is readable but whose chunks don't fit the length given.
TEST(nnCheckBinImage, BlocksTooShortOrMisplacedAreRefused)
{
    const Built good = One([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); });
    EXPECT_EQ(NND_BINCHECK_BLOCK, nnCheckBinImageResult(nullptr, 64));
    // Twenty bytes end before header word 5, the offset of the relocation chunk, which takes bytes
    // 20 to 23.
    EXPECT_EQ(NND_BINCHECK_BLOCK, Check(good.words, 20));
    // One byte short of "NEND"'s 16 bytes, and a whole word short.
    EXPECT_EQ(NND_BINCHECK_CHUNKS, Check(good.words, good.length() - 1));
    EXPECT_EQ(NND_BINCHECK_CHUNKS, Check(good.words, good.length() - 4));
    // One spare byte lets the same image start at an odd address. Its contents are unchanged, so
    // the alignment alone must bring the refusal.
    std::vector<uint8_t> shifted(good.length() + 1);
    memcpy(shifted.data() + 1, good.words.data(), good.length());
    EXPECT_EQ(NND_BINCHECK_BLOCK, nnCheckBinImageResult(shifted.data() + 1, good.length()));
}

TEST(nnCheckBinImage, EveryChunkPresentIsCheckedWhateverTheCount)
{
    // Relocation hands out the first chunk's main record whatever the chunk count
    // says, so a broken object behind a count of 0 is refused all the same; a count
    // larger than the chunks present is harmless.
    NnImageBuilder b;
    NnObjectDesc broken = NnUnitCube();
    // An index past the cube's vertex lists: a fault deep inside the object, which is found only
    // if the chunk really is walked.
    broken.subobjs[0].meshSets[0].vtxList = 5;
    NnWriteObject(b, broken);
    Words image = b.Build();
    const uint32_t length = uint32_t(image.size() * 4);
    for (uint32_t count : {1u, 0u, uint32_t(-3), 9u}) {
        // Header word 2 is the chunk count. Only this word changes between the rounds, so the same
        // result is expected from 1, from 0, from a negative count and from one that is too large.
        image[2] = count;
        EXPECT_EQ(NND_BINCHECK_INDEX, Check(image, length)) << int32_t(count);
    }
    Words cube = One([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); }).words;
    for (uint32_t count : {0u, 9u}) {
        cube[2] = count;
        EXPECT_EQ(NND_BINCHECK_OK, Check(cube, uint32_t(cube.size() * 4))) << count;
    }

    // Without a data chunk there is no main record at all.
    Words none = One([](NnImageBuilder&) {}).words;
    EXPECT_EQ(NND_BINCHECK_CHUNKS, Check(none, uint32_t(none.size() * 4)));
    // A chunk of a tag no reader takes still needs its main record inside.
    NnImageBuilder u;
    const int other = u.AddChunk("XXXX", {1, 2});
    // Puts the main record at payload word 1 instead of word 0. The payload words mean nothing to
    // the checker; for an unknown tag only the place of the record counts.
    u.SetMain(other, 1);
    Words unknown = u.Build();
    EXPECT_EQ(NND_BINCHECK_OK, Check(unknown, uint32_t(unknown.size() * 4)));
    // The third word of the first chunk's head, its main-record offset, now points far past this
    // small image.
    unknown[u.FirstDataOffset() / 4 + 2] = 0x10000;
    EXPECT_EQ(NND_BINCHECK_RANGE, Check(unknown, uint32_t(unknown.size() * 4)));

    // An object whose lists are all empty, with its pointer words left zero.
    NnImageBuilder e;
    NnWriteObject(e, NnObjectDesc{});
    Words emptyImage = e.Build();
    EXPECT_EQ(NND_BINCHECK_OK, Check(emptyImage, uint32_t(emptyImage.size() * 4)));
}

// A file of morph targets alone: nothing in it sizes the targets' entries, so the
// image checker takes the list and its target records, and the relocated list is
// checked against the object it is to morph.
TEST(nnCheckBinImage, MorphTargetsAloneAreSizedByTheObjectTheyMorph)
{
    // Writes the same target twice, so that there is a second target whose entry can be unlisted
    // and whose data can be cut off at the end of the block.
    const auto targetsOnly = [](const NnMorphTargetDesc& t) {
        return One([&](NnImageBuilder& b) { NnWriteMorphTargets(b, {t, t}); });
    };
    const Built alone = targetsOnly(NnCubePositionTarget(2.0f));
    EXPECT_EQ(NND_BINCHECK_OK, Check(alone.words, alone.length()));
    // The list's own records are still checked.
    const auto list = [](Stored& s) { return static_cast<NNS_MORPHTARGETLIST*>(static_cast<void*>(s.object())); };
    // In this image the first main record is a target list, so the helper goes through void* to
    // undo the object cast of Stored.
    Stored negative(alone.words);
    negative.Set32(&list(negative)->count, uint32_t(-1));
    EXPECT_EQ(NND_BINCHECK_COUNT, Check(negative.words(), alone.length()));
    Stored many(alone.words);
    // A positive count is legal in itself, so this fails as a range, because so many target
    // records don't fit the data, whereas the negative count above fails as a count.
    many.Set32(&list(many)->count, 100000);
    EXPECT_EQ(NND_BINCHECK_RANGE, Check(many.words(), alone.length()));
    Stored unlisted(alone.words);
    unlisted.Unlist(&list(unlisted)->targets[1].vtxLists);
    EXPECT_EQ(NND_BINCHECK_POINTER, Check(unlisted.words(), alone.length()));

    NnMorphTargetDesc colours;
    colours.lists.resize(1);
    colours.lists[0].format = NND_VTXFMT_COLOR;
    colours.lists[0].arrays = {{NND_VTXFMT_COLOR, std::vector<uint8_t>(32, 7)}};
    // The colour file is well formed on its own. It can only be refused once it is set against an
    // object whose vertex list has no colour array.
    const Built colourTargets = targetsOnly(colours);
    NnObjectDesc big = NnUnitCube();  // 1000 vertices: more than the targets' data and file hold
    big.vtxLists[0].vertexCount = 1000;
    // Twelve bytes to a vertex, 1000 × 12 = 12000, so that the object itself is sound and only the
    // targets are too small for it.
    big.vtxLists[0].data.resize(12000);
    NnObjectDesc common;  // one common list: nothing a target can morph
    common.vtxLists = {NnEveryLayout().vtxLists[2]};
    // The cases below hold bare pointers into these objects, so they have to outlive the loop.
    const NnLoadedObject cube(NnUnitCube()), bigCube(big), commonFirst(common);
    struct Case {
        const char* what;
        const Built* file;
        const NNS_OBJECT* object;
        int32_t cut;  // bytes taken off the end of the block
        int fits;
    } const cases[] = {
        {"the cube they were made for", &alone, cube.object(), 0, 1},
        {"an object of more vertices than the block holds", &alone, bigCube.object(), 0, 0},
        {"an object whose changed list is not a GL list", &alone, commonFirst.object(), 0, 0},
        {"colours of an object without colours", &colourTargets, cube.object(), 0, 0},
        {"a block that ends before the second target's data", &alone, cube.object(), -1, 0},
        {"no object", &alone, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Relocation writes into the block and several cases share a file, so each case relocates
        // a copy of its own.
        Words relocated = c.file->words;
        const auto* targets = static_cast<const NNS_MORPHTARGETLIST*>(nnRelocateBinImage(relocated.data()));
        ASSERT_NE(nullptr, targets);
        uint32_t length = c.file->length();
        // Only the sign of cut is looked at; the length then follows from where the data lies.
        // Eight vertices of 12 bytes take 96, so 95 bytes after the start of the second target's
        // data is one byte short of its end.
        if (c.cut < 0)  // up to and into the last vertex of the second target's data
            length = uint32_t(static_cast<const uint8_t*>(targets->targets[1].vtxLists[0].desc->arrays[0].data) -
                              Bytes(relocated)) + 95;
        EXPECT_EQ(c.fits, nnCheckMorphTargetsForObject(targets, relocated.data(), length, c.object));
    }
}

// A key's size isn't taken from the file on trust: it follows from which reader the motion's type,
// channel and interpolation kind lead to. These tables pin that choice, so a change to an
// evaluator's key format or to its channel tests has to be matched here.
TEST(nnCheckBinImage, MotionKeysAreSizedByTheFormatTheirChannelReads)
{
    // Two keys of exactly the size the reader of each (motion kind, channel,
    // interpolation kind) takes pass; one word less is refused.
    constexpr uint32_t kNode = 1, kCamera = 2, kLight = 4, kMorph = 8, kMaterial = 16;
    constexpr uint32_t kLin = 2, kConst = 4, kBez = 16, kSpline = 32, kTrig = 64, kLerp = 512, kSlerp = 1024,
                       kSquad = 2048;
    struct Case {
        const char* tag;
        uint32_t type, channel, kind;
        // Worked out from the format read. Three angles after a frame, for example, take four
        // 32-bit words, 16 bytes, under channel 0x3800, but four 16-bit values, 8 bytes, once bit
        // 0x10 is set as in 0x3810.
        uint32_t keyBytes;  // bytes of one key in the format read
    };
    const Case cases[] = {
        // Node motions: every evaluator whose channel group is touched.
        {"NLMO", kNode, 0x700, kLin, 16}, {"NLMO", kNode, 0x100, kConst, 8}, {"NLMO", kNode, 0x200, kBez, 24},
        {"NLMO", kNode, 0x400, kSpline, 16}, {"NLMO", kNode, 0x38000, kConst, 16}, {"NLMO", kNode, 0x800, kLin, 8},
        {"NLMO", kNode, 0x1000, kBez, 24}, {"NLMO", kNode, 0x2010, kLin, 4}, {"NLMO", kNode, 0x2010, kSpline, 12},
        {"NLMO", kNode, 0x3800, kSquad, 16}, {"NLMO", kNode, 0x3810, kSlerp, 8}, {"NLMO", kNode, 0x4000, kLerp, 20},
        {"NLMO", kNode, 0x40000, kTrig, 8}, {"NLMO", kNode, 0x80000, kBez, 24}, {"NLMO", kNode, 0x100000, kConst, 8},
        // Camera motions: the first channel test that matches.
        {"NLMC", kCamera, 0x700, kLin, 16}, {"NLMC", kCamera, 0x200, kBez, 24}, {"NLMC", kCamera, 0x3800, kLin, 16},
        {"NLMC", kCamera, 0x3810, kSquad, 8}, {"NLMC", kCamera, 0x1010, kSpline, 12},
        {"NLMC", kCamera, 0x4000, kSlerp, 20}, {"NLMC", kCamera, 0x1C0000, kConst, 16},
        {"NLMC", kCamera, 0x40000, kBez, 24}, {"NLMC", kCamera, 0x80000 | 0x1C00000, kLin, 16},
        {"NLMC", kCamera, 0x10000000 | 0x8, kBez, 24}, {"NLMC", kCamera, 0x10000000 | 0x10, kLin, 4},
        {"NLMC", kCamera, 0x200000 | 0x10, kSpline, 12}, {"NLMC", kCamera, 0x200000 | 0x18, kLin, 8},
        {"NLMC", kCamera, 0x2000000, kSpline, 16}, {"NLMC", kCamera, 0xE000000, kConst, 16},
        {"NLMC", kCamera, 0x20000000, kLin, 8}, {"NLMC", kCamera, 0x40000000, kBez, 24},
        {"NLMC", kCamera, 0x80000000, kSpline, 16}, {"NLMC", kCamera, 0x100 | 0x1C0000, kLin, 8},
        // Light motions: the first channel test that matches.
        {"NLML", kLight, 0xE00000, kLin, 16}, {"NLML", kLight, 0x400000, kBez, 24},
        {"NLML", kLight, 0x2000000, kSpline, 16}, {"NLML", kLight, 0x700, kConst, 16},
        {"NLML", kLight, 0x4000000, kLin, 8}, {"NLML", kLight, 0x8000000, kBez, 24},
        {"NLML", kLight, 0x1C0000, kLin, 16}, {"NLML", kLight, 0x80000, kSpline, 16},
        {"NLML", kLight, 0x10000000 | 0x8, kBez, 24}, {"NLML", kLight, 0x20000000 | 0x10, kLin, 4},
        {"NLML", kLight, 0x3800, kLerp, 16}, {"NLML", kLight, 0x4000, kSquad, 20},
        {"NLML", kLight, 0x40000000, kConst, 8}, {"NLML", kLight, 0x80000000, kSpline, 16},
        {"NLML", kLight, 0x200000 | 0x700, kLin, 8},
        // Material motions: by channel value, the low byte ignored.
        {"NLMA", kMaterial, 0x200, kBez, 24}, {"NLMA", kMaterial, 0xE00, kLin, 16},
        {"NLMA", kMaterial, 0x1000, kSpline, 16}, {"NLMA", kMaterial, 0xE000, kConst, 16},
        {"NLMA", kMaterial, 0x10000, kLin, 8}, {"NLMA", kMaterial, 0x1C0000, kConst, 16},
        {"NLMA", kMaterial, 0x200000, kConst, 8}, {"NLMA", kMaterial, 0x400000, kBez, 24},
        {"NLMA", kMaterial, 0x1800000, kLin, 12}, {"NLMA", kMaterial, 0x2000000, kTrig, 8},
        {"NLMA", kMaterial, 0x2000000, kLin, 8}, {"NLMA", kMaterial, 0xE00 | 0x18, kLin, 16},
        {"NLMA", kMaterial, 0x600, kLin, 16},  // no such channel: sized for every reader it names
        // Morph motions: the weight bit.
        {"NLMM", kMorph, 0x1000000, kLin, 8}, {"NLMM", kMorph, 0x1000000, kBez, 24},
        {"NLMM", kMorph, 0x1000000, kSpline, 16},
        // A type with several kind bits is sized for each.
        {"NLMO", kNode | kLight, 0xE00000, kLin, 16}, {"NLMO", kLight | kMorph, 0x1000000, kBez, 24},
    };
    for (const Case& c : cases) {
        // Takes the boundary from both sides. For a 16-byte key, two keys need 32 bytes: 32 passes
        // and 28 is refused. The step is a whole word because payloads are made of words.
        for (uint32_t bytes : {2 * c.keyBytes, 2 * c.keyBytes - 4}) {
            NnImageBuilder b;
            // One sub-motion that claims two keys. Their bytes are all zero, since only the size
            // of the keys is under test and not their values.
            NnMotionDesc m{c.type, 0, 10, {{c.channel, c.kind, 0, 0, 10, 0, 10, 2, std::vector<uint8_t>(bytes, 0)}}};
            NnWriteMotion(b, c.tag, m);
            // The keys are the chunk's first payload: the next chunk is "NOF0".
            Words image = b.Build();
            const NnBinCheckResult expect = bytes == 2 * c.keyBytes ? NND_BINCHECK_OK : NND_BINCHECK_RANGE;
            EXPECT_EQ(expect, Check(image, uint32_t(image.size() * 4)))
                << c.tag << std::hex << " type 0x" << c.type << " channel 0x" << c.channel << std::dec << " kind "
                << c.kind << " bytes " << bytes;
        }
    }
    // Keys no reader takes are not sized: five keys in one word pass.
    struct Unread {
        uint32_t type, channel, kind;
    };
    // Combinations that no evaluator picks up. If the checker sized them anyway, five keys over
    // four bytes would be refused, so a pass shows that the combination was recognised as unread.
    const Unread unread[] = {
        {kNode, 0x4000, kLin},             // quaternions are not interpolated linearly
        {kNode, 0x600, kLin},              // two translation bits: no evaluator
        {kNode, 0xE00000, kLin},           // a light channel in a node motion
        {kCamera, 0x700 | 0x20000000, kBez},  // the position test comes first; F3 has no Bezier form
        {kCamera, 0x10000000, kLin},       // an angle of neither width
        {kLight, 0x1, kConst},             // no light channel
        {kLight, 0x1000000, kBez},         // a morph weight in a light motion
        {kMaterial, 0x200000, kLin},       // texture index: constant only
        {kMaterial, 0x1800000, kBez},      // two floats: linear and constant only
        {kMaterial, 0x20, kLin},           // the low byte is not a channel
        {kMorph, 0x200, kLin},             // not a weight
        {kMorph, 0x1000000, kSlerp},       // weights are not slerped
        {0, 0x700, kLin},                  // a motion of no kind
    };
    for (const Unread& u : unread) {
        NnImageBuilder b;
        // The chunk tag stays the node motion's for every row; the type word is what varies.
        NnWriteMotion(b, "NLMO", {u.type, 0, 10, {{u.channel, u.kind, 0, 0, 10, 0, 10, 5, std::vector<uint8_t>(4, 0)}}});
        Words image = b.Build();
        EXPECT_EQ(NND_BINCHECK_OK, Check(image, uint32_t(image.size() * 4)))
            << std::hex << "type 0x" << u.type << " channel 0x" << u.channel << std::dec << " kind " << u.kind;
    }
    Words image;
    // A used sub-motion without keys is refused.
    NnImageBuilder z;
    // Channel 0x100 with linear keys is a combination that does get read, so a count of zero
    // leaves its evaluator without a first key. The eight bytes of data behind it don't help,
    // because the count decides.
    NnWriteMotion(z, "NLMO", {1, 0, 10, {{0x100, 2, 0, 0, 10, 0, 10, 0, std::vector<uint8_t>(8, 0)}}});
    image = z.Build();
    EXPECT_EQ(NND_BINCHECK_COUNT, Check(image, uint32_t(image.size() * 4)));
}

namespace {

// What a listed word must hold after relocation: the address cut to 32 bits, the width of a
// pointer field in the image. Where addresses are wider, only the low half is compared.
uint32_t RelocatedAddress(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

} // namespace

// Tests the relocator by itself on made-up payloads, with pointers within a chunk, forward into
// the next one and back into the one before.
TEST(nnRelocateBinImage, RelocatesListedWordsOnceAndReturnsTheFirstMainRecord)
{
    // Padding changes where the first data chunk starts. A relocator that added the block's own
    // address, or assumed a fixed header size, would fail for at least one of these.
    for (uint32_t padding : {0u, 8u, 40u}) {
        NnImageBuilder b(padding);
        // Words 0 and 1 will be pointers, word 2 is a marker that must survive, and words 3 and 4
        // are there to be pointed at.
        int obj = b.AddChunk("NLOB", {0, 0, 0x11111111, 0, 0});
        int tex = b.AddChunk("NLTL", {0, 0x22222222, 0});
        b.AddPointer(obj, 0, obj, 3);
        b.AddPointer(obj, 1, tex, 0, 2); // low bits of an entry are not part of the offset
        // Sets both low bits of the entry. If they weren't masked off, the relocator would change
        // bytes three further on instead of the intended word.
        b.AddPointer(tex, 2, obj, 4, 3);
        std::vector<uint32_t> image = b.Build();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(image.data());
        const uint8_t* first = bytes + b.FirstDataOffset();

        void* main = nnRelocateBinImage(image.data());

        // No main record was set, so the first chunk's is its payload word 0, and the second
        // chunk's is not the one returned.
        EXPECT_EQ(first + b.PayloadOffset(obj, 0), main) << "padding " << padding;
        const uint32_t* words = static_cast<const uint32_t*>(main);
        EXPECT_EQ(RelocatedAddress(first + b.PayloadOffset(obj, 3)), words[0]);
        EXPECT_EQ(RelocatedAddress(first + b.PayloadOffset(tex, 0)), words[1]);
        EXPECT_EQ(0x11111111u, words[2]) << "an unlisted word stays";
        const uint32_t* texWords = reinterpret_cast<const uint32_t*>(first + b.PayloadOffset(tex, 0));
        EXPECT_EQ(RelocatedAddress(first + b.PayloadOffset(obj, 4)), texWords[2]);
        EXPECT_EQ(0x22222222u, texWords[1]);
        EXPECT_EQ(NnImageBuilder::Tag("NLIF"), image[0]) << "the info chunk is not touched";
    }
}

TEST(nnRelocateBinImage, AnEmptyListChangesNothing)
{
    NnImageBuilder b;
    int c = b.AddChunk("NLMT", {7, 8, 9});
    std::vector<uint32_t> image = b.Build();
    // The snapshot has to be taken before the call, since relocation would change the image in
    // place.
    const std::vector<uint32_t> before = image;
    const uint8_t* first = reinterpret_cast<const uint8_t*>(image.data()) + b.FirstDataOffset();
    // Even with nothing to relocate the call still has to find and return the main record; it may
    // not give up early on an empty list.
    EXPECT_EQ(first + b.PayloadOffset(c, 0), nnRelocateBinImage(image.data()));
    EXPECT_EQ(before, image);
}
