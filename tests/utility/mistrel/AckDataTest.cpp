#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/utility/mistrel/AckKit.h"
#include "utility/mistrel/AckData.h"

namespace {

std::string Captured(const std::function<void()>& fn)
{
    testing::internal::CaptureStderr();
    fn();
    return testing::internal::GetCapturedStderr();
}

// A refused solve: one line, every byte as it was.
void ExpectDamaged(AckHeldChunk& c, const char* name, bool resources = false)
{
    const std::vector<uint32_t> before = c.words;
    bool solved = true;
    const std::string log = Captured([&] {
        solved = resources ? AckSolveChunkABRS(c.Chunk()) != nullptr : AckSolveChunkABDA(c.Chunk()) != nullptr;
    });
    EXPECT_FALSE(solved) << name;
    EXPECT_EQ(resources ? "[Ack][Err]ABRS is damaged.\n" : "[Ack][Err]ABDA is damaged.\n", log) << name;
    EXPECT_EQ(before, c.words) << name;
}

// Rewrites the chunk's relocation list, whose length word is at `list`, to name
// `words` (ascending, each within 63 words of the one before) with one-byte codes.
void ListWords(AckHeldChunk& c, uint32_t list, const std::vector<uint32_t>& words)
{
    ASSERT_LE(words.size() + 4, c.Word(list));
    uint32_t previous = 0;
    uint32_t i = list + 4;
    for (uint32_t w : words) {
        ASSERT_LT((w - previous) / 4, 64u);
        c.Bytes()[i++] = uint8_t(0x40 | (w - previous) / 4);
        previous = w;
    }
}

// Kit-made data solves by its head's extent, relocates once and answers its records.
TEST(AckSolveChunk, KitDataRoundTripsThroughTheAccessors)
{
    AckHeldChunk c(CkWriteEffectData(CkSampleEffectData()));
    // The head is the bank item's: the data offset and size word span the whole
    // chunk; the spangle reading (8 + size word) falls 8 short, so a reader bounded
    // by it does not reach the end of the POF0 list.
    ASSERT_EQ(c.Size(), AckChunkExtent(c.Chunk()));
    EXPECT_EQ(c.Size() - 8, 8 + c.Chunk()->size);
    std::string log = Captured([&] { EXPECT_EQ(nullptr, AckSolveChunkABDA(c.Chunk(), 8 + c.Chunk()->size)); });
    EXPECT_EQ("[Ack][Err]ABDA is damaged.\n", log);
    EXPECT_TRUE(c.Unchanged());

    _acdHeader* h = nullptr;
    log = Captured([&] { h = AckSolveChunkABDA(c.Chunk()); });
    ASSERT_EQ(reinterpret_cast<_acdHeader*>(c.Chunk()), h);
    EXPECT_EQ("", log);
    EXPECT_EQ(SP_CHUNK_RELOCATED, h->head.flags);
    EXPECT_EQ(1, AckVersionCheckABDA(c.Chunk()));
    ASSERT_EQ(3u, AckGetTrunkNum(h));
    EXPECT_EQ(77u, AckGetTrunkParam(h, 0));
    EXPECT_EQ(1u, AckGetTrunkParam(h, 2));
    EXPECT_EQ(nullptr, AckGetTrunkData(h, 1)); // absent
    EXPECT_EQ(nullptr, AckGetTrunkData(h, 3));
    EXPECT_EQ(0u, AckGetTrunkParam(h, 3));
    EXPECT_FLOAT_EQ(60.0f, AckGetTrunkData(h, 2)->length);
    const _acdTrunkControl* t = AckGetTrunkData(h, 0);
    ASSERT_NE(nullptr, t);
    EXPECT_FLOAT_EQ(90.0f, t->length);
    ASSERT_EQ(1u, t->messageNum);
    EXPECT_EQ(2, t->messages[0]->b);
    ASSERT_EQ(1u, t->branchNum);
    const _acdBranchControl* b = t->branches[0];
    EXPECT_STREQ("Bone_03", b->nodeName);
    EXPECT_EQ(1u, b->chains[0]->flags);
    ASSERT_EQ(1u, b->leafNum);
    const _acdLeafControl* l = b->leaves[0];
    EXPECT_FLOAT_EQ(2.0f, l->emitStart);
    ASSERT_EQ(2u, l->resource.list[0].num);
    EXPECT_EQ(0u, *l->resource.list[0].index[1]);
    ASSERT_EQ(2u, l->momListNum);
    const _acdMomentum* m = l->momLists[0]->momentums[1];
    EXPECT_EQ(102u, m->id);
    EXPECT_FLOAT_EQ(5.0f, m->end);
    const auto* params = static_cast<const uint8_t*>(m->param);
    float f;
    std::memcpy(&f, params, 4);
    EXPECT_FLOAT_EQ(2.5f, f);

    // Once flagged, a second solve changes nothing.
    const std::vector<uint32_t> relocated = c.words;
    EXPECT_EQ(h, AckSolveChunkABDA(c.Chunk()));
    EXPECT_EQ(relocated, c.words);
}

TEST(AckSolveChunk, ResourceChunksWithRealAndVirtualEntries)
{
    CkEffectResources r;
    r.resources = {{AckResourceChunk("DDS "), 0}, {"", 31}};
    AckHeldChunk c(CkWriteEffectResources(r));
    c.Chunk()->flags = 0x3;
    _abrHeader* h = AckSolveChunkABRS(c.Chunk());
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(0x103, h->head.flags); // the other flag bits stay
    EXPECT_EQ(1, AckVersionCheckABRS(c.Chunk()));
    ASSERT_EQ(2u, AckGetResourceNum(h));
    SpChunk* dds = AckGetResourceData(h, 0);
    ASSERT_NE(nullptr, dds);
    EXPECT_EQ(0, std::memcmp(dds->tag, "DDS ", 4));
    EXPECT_EQ(nullptr, AckGetResourceData(h, 1)); // virtual: no chunk, not an error
    EXPECT_EQ(31u, AckGetVirtualResourceId(h, 1));
    EXPECT_EQ(nullptr, AckGetResourceData(h, 2));
    EXPECT_EQ(0u, AckGetVirtualResourceId(h, 2));
}

// The steps before relocation, each with what it writes and whether the bytes stay.
TEST(AckSolveChunk, RefusalsAndTheirLines)
{
    const std::string abda = CkWriteEffectData(CkSampleEffectData());
    const std::string abrs = CkWriteEffectResources(CkEffectResources{});
    struct Case {
        const char* name;
        bool resources;
        std::function<void(AckHeldChunk&)> damage;
        bool solves;
        std::string log;
    };
    const Case cases[] = {
        {"wrong tag", false, [](AckHeldChunk& c) { std::memcpy(c.Bytes(), "ABDX", 4); }, false,
         "[Ack][Err]ABDA is wrong.\n"},
        {"version one below", false, [](AckHeldChunk& c) { c.SetWord(0x10, 2005080901u); }, false,
         "[Ack][Err]ABDA(Mistrel Native Data) Version is incorrect.\n"
         "[Ack][Err] -> Vessary : Ver20050809 R2.\n"
         "[Ack][Err] -> ABDA    : Ver20050809 R1.\n"},
        {"version one above", false, [](AckHeldChunk& c) { c.SetWord(0x10, 2005080903u); }, false,
         "[Ack][Err]ABDA(Mistrel Native Data) Version is incorrect.\n"
         "[Ack][Err] -> Vessary : Ver20050809 R2.\n"
         "[Ack][Err] -> ABDA    : Ver20050809 R3.\n"},
        {"POF0 offset elsewhere", false, [](AckHeldChunk& c) { c.SetWord(0x18, 0x20); }, false,
         "[Ack][Err]Not found POF0.\n"},
        {"POF0 offset outside", false, [](AckHeldChunk& c) { c.SetWord(0x18, c.Size()); }, false,
         "[Ack][Err]Not found POF0.\n"},
        {"flagged with another version", false,
         [](AckHeldChunk& c) {
             c.Chunk()->flags = SP_CHUNK_RELOCATED;
             c.SetWord(0x10, 1);
             c.SetWord(0x14, 0); // no trunks: nothing to follow
         },
         true, ""},
        {"ABRS wrong tag", true, [](AckHeldChunk& c) { std::memcpy(c.Bytes(), "ABDA", 4); }, false,
         "[Ack][Err]ABRS is wrong.\n"},
        {"ABRS version is not read", true, [](AckHeldChunk& c) { c.SetWord(0x10, 7); }, true, ""},
        {"ABRS without POF0", true, [](AckHeldChunk& c) { c.SetWord(0x18, 0); }, false,
         "[Ack][Err]Not found POF0.\n"},
    };
    for (const Case& k : cases) {
        AckHeldChunk c(k.resources ? abrs : abda);
        k.damage(c);
        const std::vector<uint32_t> before = c.words;
        const bool flagged = c.Chunk()->flags & SP_CHUNK_RELOCATED;
        bool solved = false;
        const std::string log = Captured([&] {
            solved = k.resources ? AckSolveChunkABRS(c.Chunk()) != nullptr : AckSolveChunkABDA(c.Chunk()) != nullptr;
        });
        EXPECT_EQ(k.solves, solved) << k.name;
        EXPECT_EQ(k.log, log) << k.name;
        if (!k.solves || flagged) {
            EXPECT_EQ(before, c.words) << k.name;
        }
    }
    std::string log = Captured([] {
        EXPECT_EQ(nullptr, AckSolveChunkABDA(nullptr));
        EXPECT_EQ(nullptr, AckSolveChunkABRS(nullptr));
    });
    EXPECT_EQ("[Ack][Err]ABDA chunk is NULL.\n[Ack][Err]ABRS chunk is NULL.\n", log);
}

// Damage in the record tree, found by the walk before anything is written: one line,
// every byte as it was. The offsets come from a solved copy of the same chunk.
TEST(AckSolveChunk, DamagedRecordsAreRefusedUntouched)
{
    const std::string bytes = CkWriteEffectData(CkSampleEffectData());
    AckHeldChunk map(bytes);
    _acdHeader* h = AckSolveChunkABDA(map.Chunk());
    ASSERT_NE(nullptr, h);
    const _acdTrunkControl* t = AckGetTrunkData(h, 0);
    const _acdBranchControl* b = t->branches[0];
    const _acdLeafControl* l = b->leaves[0];
    const uint32_t trunk = map.Offset(t);
    const uint32_t branch = map.Offset(b);
    const uint32_t leaf = map.Offset(l);
    const uint32_t momList = map.Offset(l->momLists[0]);
    const uint32_t mom = map.Offset(l->momLists[0]->momentums[0]);
    const uint32_t pof0 = h->pof0Offset;
    const uint32_t size = map.Size();
    struct Case {
        const char* name;
        uint32_t at;
        std::function<uint32_t(uint32_t)> value; // from the word as written
    };
    const Case cases[] = {
        {"trunk reference outside", 0x20, [&](uint32_t) { return size; }},
        {"trunk reference misaligned", 0x20, [](uint32_t v) { return v + 2; }},
        {"absent trunk given an unlisted offset", 0x28, [&](uint32_t) { return trunk; }},
        {"trunk record past the end", 0x20, [&](uint32_t) { return size - 16; }},
        {"branch count past the end", trunk + 0x24, [](uint32_t) { return 0x10000000u; }},
        {"message table outside", trunk + 0x20, [&](uint32_t) { return size - 2; }},
        {"branch name outside", branch + 0x24, [&](uint32_t) { return size + 4; }},
        {"leaf count past the end", branch + 0x44, [](uint32_t v) { return v + 0x4000; }},
        {"resource list count past the end", leaf + 0x84, [&](uint32_t) { return size; }},
        {"momentum list table misaligned", leaf + 0xB8, [](uint32_t v) { return v + 1; }},
        {"momentum count past the end", momList + 0x14, [](uint32_t) { return 0xFFFFFFFFu; }},
        {"parameter block outside", mom + 0x18, [&](uint32_t) { return size + 64; }},
        {"POF0 list past the end", pof0 + 16, [](uint32_t v) { return v + 8; }},
        {"list data offset outside", pof0 + 8, [&](uint32_t) { return size; }},
        {"trunk count past the end", 0x14, [](uint32_t) { return 0x100000u; }},
    };
    for (const Case& k : cases) {
        AckHeldChunk c(bytes);
        c.SetWord(k.at, k.value(c.Word(k.at)));
        ExpectDamaged(c, k.name);
    }
}

// A node name is a reference to a string, which may start at any byte: the effect
// solves and the name reads whole. A name outside the chunk, or one that runs to the
// chunk's end without its zero, is refused.
TEST(AckSolveChunk, NodeNamesMayStartAtAnyByte)
{
    for (uint32_t at : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(at);
        CkEffectData d = CkSampleEffectData();
        d.trunks[0].trunk->branches[0].nodeNameAt = at;
        AckHeldChunk c(CkWriteEffectData(d));
        _acdHeader* h = nullptr;
        const std::string log = Captured([&] { h = AckSolveChunkABDA(c.Chunk()); });
        ASSERT_NE(nullptr, h) << log;
        const _acdBranchControl* b = AckGetTrunkData(h, 0)->branches[0];
        EXPECT_EQ(at % 4, c.Offset(b->nodeName) % 4);
        EXPECT_STREQ("Bone_03", b->nodeName);
    }
    const std::string bytes = CkWriteEffectData(CkSampleEffectData());
    AckHeldChunk map(bytes);
    ASSERT_NE(nullptr, AckSolveChunkABDA(map.Chunk()));
    const uint32_t name = map.Offset(AckGetTrunkData(reinterpret_cast<_acdHeader*>(map.Chunk()), 0)->branches[0]) + 0x24;
    {
        AckHeldChunk c(bytes);
        c.SetWord(name, c.Size() + 1);
        ExpectDamaged(c, "an unaligned name outside");
    }
    {
        // The last byte, made a letter: nothing follows it in the chunk.
        AckHeldChunk c(bytes);
        c.Bytes()[c.Size() - 1] = 'x';
        c.SetWord(name, c.Size() - 1);
        ExpectDamaged(c, "a name without its end");
    }
}

// Resource lists: the entry table, each resource chunk's head and the bytes its
// size word gives an essence must lie inside.
TEST(AckSolveChunk, DamagedResourceListsAreRefusedUntouched)
{
    CkEffectResources r;
    r.resources = {{"", 3}, {AckResourceChunk("DDS "), 0}};
    const std::string bytes = CkWriteEffectResources(r);
    struct Case {
        const char* name;
        std::function<void(AckHeldChunk&)> damage;
    };
    const Case cases[] = {
        {"count past the end", [](AckHeldChunk& c) { c.SetWord(0x14, c.Size() / 8); }},
        {"chunk reference misaligned", [](AckHeldChunk& c) { c.SetWord(0x24, c.Word(0x24) + 2); }},
        {"chunk head outside", [](AckHeldChunk& c) { c.SetWord(0x24, c.Size() - 8); }},
        {"chunk size past the end", [](AckHeldChunk& c) { c.SetWord(c.Word(0x24) + 4, c.Size()); }},
        {"virtual entry given an unlisted offset", [](AckHeldChunk& c) { c.SetWord(0x1C, 0x20); }},
        // Relocated, the size word would reach far past the chunk.
        {"chunk size word listed",
         [](AckHeldChunk& c) { ListWords(c, c.Word(0x18) + 16, {0x24, c.Word(0x24) + 4}); }},
    };
    for (const Case& k : cases) {
        AckHeldChunk c(bytes);
        k.damage(c);
        ExpectDamaged(c, k.name, true);
    }
}

// A list that names a word the kernel reads as a count or as the list itself would
// change it under the walk's feet; a list that names a word twice would add the base
// twice.
TEST(AckSolveChunk, ListsNamingNonReferencesAreRefused)
{
    struct Case {
        const char* name;
        std::function<std::vector<uint32_t>(uint32_t list)> words; // ascending
    };
    const Case cases[] = {
        {"the trunk count", [](uint32_t) { return std::vector<uint32_t>{0x14, 0x20}; }},
        {"a trunk's option parameter", [](uint32_t) { return std::vector<uint32_t>{0x20, 0x24}; }},
        {"the list's own length", [](uint32_t list) { return std::vector<uint32_t>{0x20, list}; }},
        {"the reference twice", [](uint32_t) { return std::vector<uint32_t>{0x20, 0x20}; }},
    };
    for (const Case& k : cases) {
        // One empty trunk: a list of one one-byte code (0x20) in an 8-byte list,
        // rewritten with one-byte codes for the words of the case.
        CkEffectData d;
        d.trunks = {CkTrunkSlot{CkEmptyTrunk(), 0}};
        AckHeldChunk c(CkWriteEffectData(d));
        const uint32_t list = c.Word(0x18) + 16;
        ASSERT_EQ(8u, c.Word(list)) << k.name;
        SCOPED_TRACE(k.name);
        ListWords(c, list, k.words(list));
        ExpectDamaged(c, k.name);
    }
}

TEST(AckSolveChunk, FlaggedChunksAreWalkedOnTheirAddresses)
{
    AckHeldChunk c(CkWriteEffectData(CkSampleEffectData()));
    _acdHeader* h = AckSolveChunkABDA(c.Chunk());
    ASSERT_NE(nullptr, h);
    _acdBranchControl* b = AckGetTrunkData(h, 0)->branches[0];
    b->leaves = reinterpret_cast<_acdLeafControl**>(c.Bytes() + c.Size());
    ExpectDamaged(c, "leaf table past the end");
}

// The accessors' conditions: count without the flag, records only with it, nothing
// for a wrong tag or an index at the count.
TEST(AckSolveChunk, AccessorConditions)
{
    AckHeldChunk c(CkWriteEffectData(CkSampleEffectData()));
    auto* h = reinterpret_cast<_acdHeader*>(c.Chunk());
    EXPECT_EQ(3u, AckGetTrunkNum(h));
    EXPECT_EQ(nullptr, AckGetTrunkData(h, 0));
    EXPECT_EQ(0u, AckGetTrunkParam(h, 0));
    ASSERT_EQ(h, AckSolveChunkABDA(c.Chunk()));
    EXPECT_NE(nullptr, AckGetTrunkData(h, 0));
    std::memcpy(c.Bytes(), "ABRS", 4);
    EXPECT_EQ(0u, AckGetTrunkNum(h));
    EXPECT_EQ(nullptr, AckGetTrunkData(h, 0));
    EXPECT_EQ(0, AckVersionCheckABDA(c.Chunk()));
    EXPECT_EQ(0u, AckGetTrunkNum(nullptr));
    EXPECT_EQ(0, AckVersionCheckABDA(nullptr));
    EXPECT_EQ(0u, AckGetResourceNum(nullptr));
    EXPECT_EQ(nullptr, AckGetResourceData(nullptr, 0));
}

} // namespace
