#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nn/SpChunk.h"
#include "tests/fixtures/EffectSample.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkIzca.h"

namespace {

// A chunk as a reader holds it: word-aligned, relocated through its own POF0 list.
struct Relocated {
    explicit Relocated(const std::string& bytes) : words(bytes.size() / 4 + 1, 0)
    {
        std::memcpy(words.data(), bytes.data(), bytes.size());
        size = uint32_t(bytes.size());
        pof0 = Word(0x18);
        const uint32_t list = pof0 + Word(pof0 + 8);
        listed = Listed(list);
        ok = SpkPOF0_ManualInitializeChecked(reinterpret_cast<SpChunk*>(words.data()), size, Bytes() + list,
                                             size - list);
    }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(words.data()); }
    uint32_t Word(uint32_t at) const
    {
        uint32_t w;
        std::memcpy(&w, Bytes() + at, 4);
        return w;
    }
    // The chunk offset a relocated reference word points at.
    uint32_t Follow(uint32_t at) const { return Word(at) - uint32_t(reinterpret_cast<uintptr_t>(Bytes())); }
    float Float(uint32_t at) const
    {
        float f;
        std::memcpy(&f, Bytes() + at, 4);
        return f;
    }
    // How many words the list names: one per code byte whose top bits start a code.
    uint32_t Listed(uint32_t list) const
    {
        uint32_t n = 0;
        const uint32_t end = list + Word(list);
        for (uint32_t i = list + 4; i < end;) {
            const uint8_t b = Bytes()[i];
            if ((b & 0xC0) == 0) break;
            i += (b & 0xC0) == 0xC0 ? 4 : (b & 0xC0) == 0x80 ? 2 : 1;
            ++n;
        }
        return n;
    }

    std::vector<uint32_t> words;
    uint32_t size, pof0, listed;
    int ok;
};

// Written once, relocated by its own list: each reference reaches the record it was
// written for, the list names exactly the non-zero references, and the head is the
// bank item's head.
TEST(CkEffectWriter, DescriptionRelocatesOntoItsRecords)
{
    const std::string bytes = CkWriteEffectData(CkSampleEffectData());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, CkChunkBytes(CkEffectDataItem(CkSampleEffectData())));
    Relocated c(bytes);
    ASSERT_EQ(1, c.ok);
    EXPECT_EQ(0, std::memcmp(c.Bytes(), "ABDA", 4));
    EXPECT_EQ(c.size - 16, c.Word(4));
    EXPECT_EQ(16u, c.Word(8));
    EXPECT_EQ(CK_EFFECT_VERSION, c.Word(0x10));
    EXPECT_EQ(3u, c.Word(0x14));
    EXPECT_EQ(0, std::memcmp(c.Bytes() + c.pof0, "POF0", 4));

    EXPECT_EQ(77u, c.Word(0x24));
    EXPECT_EQ(0u, c.Word(0x28)); // the absent trunk stays 0
    const uint32_t sub = c.Follow(0x20);
    EXPECT_EQ(0u, sub % 32);
    const uint32_t trunk = sub + c.Word(sub + 8);
    EXPECT_FLOAT_EQ(90.0f, c.Float(trunk + 0x18));
    ASSERT_EQ(1u, c.Word(trunk + 0x1C));
    EXPECT_FLOAT_EQ(12.0f, c.Float(c.Follow(c.Follow(trunk + 0x20))));
    ASSERT_EQ(1u, c.Word(trunk + 0x24));
    const uint32_t branch = c.Follow(c.Follow(trunk + 0x28));
    EXPECT_STREQ("Bone_03", reinterpret_cast<const char*>(c.Bytes() + c.Follow(branch + 0x24)));
    ASSERT_EQ(1u, c.Word(branch + 0x34));
    EXPECT_EQ(1u, c.Word(c.Follow(c.Follow(branch + 0x38))));
    ASSERT_EQ(1u, c.Word(branch + 0x44));
    const uint32_t leaf = c.Follow(c.Follow(branch + 0x48));
    EXPECT_EQ(0u, c.Word(leaf + 0x80));
    const uint32_t expectCounts[4] = {2, 0, 0, 1};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(expectCounts[k], c.Word(leaf + 0x84 + 8 * k)) << k;
    }
    EXPECT_EQ(0u, c.Word(leaf + 0x8C + 4)); // an empty list has no table
    EXPECT_EQ(0u, c.Word(c.Follow(c.Follow(leaf + 0x88) + 4)));
    EXPECT_EQ(2u, c.Word(c.Follow(c.Follow(leaf + 0xA0))));
    ASSERT_EQ(2u, c.Word(leaf + 0xB4));
    const uint32_t list = c.Follow(c.Follow(leaf + 0xB8));
    EXPECT_EQ(4u, c.Word(list + 4));
    ASSERT_EQ(2u, c.Word(list + 0x14));
    const uint32_t mom = c.Follow(c.Follow(list + 0x18));
    EXPECT_EQ(101u, c.Word(mom + 4));
    EXPECT_FLOAT_EQ(3.0f, c.Float(mom + 0x0C));
    EXPECT_FLOAT_EQ(5.0f, c.Float(mom + 0x10));
    // The records share one parameter block.
    const uint32_t params = c.Follow(mom + 0x18);
    EXPECT_EQ(params, c.Follow(c.Follow(c.Follow(list + 0x18) + 4) + 0x18));
    EXPECT_FLOAT_EQ(2.5f, c.Float(params));
    ASSERT_EQ(2u, c.Word(params + 4));
    EXPECT_FLOAT_EQ(9.0f, c.Float(c.Follow(c.Follow(params + 8) + 4)));
    EXPECT_STREQ("glow", reinterpret_cast<const char*>(c.Bytes() + c.Follow(params + 12)));

    const uint32_t empty = c.Follow(0x30) + c.Word(c.Follow(0x30) + 8);
    EXPECT_FLOAT_EQ(60.0f, c.Float(empty + 0x18));
    EXPECT_EQ(0u, c.Word(empty + 0x24));

    // References: the table's 2 trunks; trunk 0's message and branch tables with an
    // entry each (4); the branch's name, chain and leaf tables with an entry each
    // (5); the leaf's lists 1 and 4 (1 + 2, 1 + 1) and momentum-list table (1 + 2);
    // the lists' tables (1 + 2, 1 + 1); the three records' shared block (3); the
    // block's key table with 2 keys and its string (1 + 2 + 1).
    EXPECT_EQ(2u + 4 + 5 + 8 + 5 + 3 + 4, c.listed);
}

TEST(CkEffectWriter, ResourceListsHoldChunksAndVirtualSlots)
{
    const std::string dds = CkResourceChunk("DDS ", std::string(40, 'x'));
    struct Case {
        const char* name;
        std::vector<CkEffectResource> resources;
    };
    const Case cases[] = {
        {"none", {}},
        {"one DDS", {{dds, 0}}},
        {"virtual then DDS", {{"", 31}, {dds, 32}}},
    };
    for (const Case& k : cases) {
        CkEffectResources r;
        r.resources = k.resources;
        const std::string bytes = CkWriteEffectResources(r);
        ASSERT_FALSE(bytes.empty()) << k.name;
        EXPECT_EQ(bytes, CkChunkBytes(CkEffectResourceItem(r))) << k.name;
        Relocated c(bytes);
        ASSERT_EQ(1, c.ok) << k.name;
        EXPECT_EQ(0, std::memcmp(c.Bytes(), "ABRS", 4));
        ASSERT_EQ(k.resources.size(), c.Word(0x14)) << k.name;
        uint32_t chunks = 0;
        for (uint32_t i = 0; i < k.resources.size(); ++i) {
            EXPECT_EQ(k.resources[i].virtualId, c.Word(0x1C + 8 * i + 4)) << k.name;
            if (k.resources[i].chunk.empty()) {
                EXPECT_EQ(0u, c.Word(0x1C + 8 * i)) << k.name;
                continue;
            }
            ++chunks;
            const uint32_t at = c.Follow(0x1C + 8 * i);
            EXPECT_EQ(0u, at % 32) << k.name;
            EXPECT_EQ(dds, std::string(reinterpret_cast<const char*>(c.Bytes() + at), dds.size())) << k.name;
        }
        EXPECT_EQ(chunks, c.listed) << k.name;
    }
}

// Each translate block has its module's size, and the fields its module reads at
// their offsets (the vector type, the first number, and what lies between).
TEST(CkEffectWriter, TranslateBlocksLayOutTheirFields)
{
    CkTranslate t;
    t.value[0] = 1.5f;
    t.max[0] = 2.5f;
    t.period = 7.0f;
    t.ends[5] = 3.5f;
    t.phase = 45.0f;
    t.periodRange[1] = 9.0f;
    t.endRanges[5][1] = 4.5f;
    t.phaseRange[1] = 90.0f;
    t.randomMode = 3;
    t.counter = 2;
    t.vectorType = 4;
    t.drawArg = 77;
    struct Case {
        uint32_t id;
        size_t size;
        uint32_t typeAt;
        std::vector<std::pair<uint32_t, float>> floats;
        std::vector<std::pair<uint32_t, int32_t>> ints;
    };
    const Case cases[] = {
        {0, 20, 0x0C, {{0x00, 1.5f}}, {}},
        {1, 24, 0x10, {{0x00, 1.5f}}, {{0x0C, 2}}},
        {2, 24, 0x10, {{0x00, 1.5f}}, {{0x0C, 2}}},
        {3, 36, 0x1C, {{0x00, 1.5f}, {0x0C, 2.5f}}, {{0x18, 3}}},
        {4, 40, 0x20, {{0x00, 1.5f}, {0x0C, 2.5f}}, {{0x18, 3}, {0x1C, 2}}},
        {5, 40, 0x20, {{0x00, 1.5f}, {0x0C, 2.5f}}, {{0x18, 3}, {0x1C, 2}}},
        {6, 44, 0x24, {{0x00, 7.0f}, {0x18, 3.5f}, {0x1C, 45.0f}}, {{0x20, 2}}},
        {7, 80, 0x48, {{0x04, 9.0f}, {0x34, 4.5f}, {0x3C, 90.0f}}, {{0x40, 3}, {0x44, 2}}},
    };
    for (const Case& c : cases) {
        t.id = c.id;
        const CkBlockPtr b = CkTranslateBlock(t);
        ASSERT_NE(nullptr, b) << c.id;
        ASSERT_EQ(c.size, b->bytes.size()) << c.id;
        EXPECT_TRUE(b->refs.empty()) << c.id;
        auto word = [&b](uint32_t at) {
            int32_t w;
            std::memcpy(&w, b->bytes.data() + at, 4);
            return w;
        };
        EXPECT_EQ(4, word(c.typeAt)) << c.id;
        EXPECT_EQ(77, word(c.typeAt + 4)) << c.id;
        for (const auto& [at, v] : c.floats) {
            float f;
            std::memcpy(&f, b->bytes.data() + at, 4);
            EXPECT_EQ(v, f) << c.id << " at " << at;
        }
        for (const auto& [at, v] : c.ints) EXPECT_EQ(v, word(at)) << c.id << " at " << at;
    }
    t.id = 8;
    EXPECT_EQ(nullptr, CkTranslateBlock(t));
}

} // namespace
