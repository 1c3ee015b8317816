#include <gtest/gtest.h>

#include "system/IzChunk.h"
#include "system/IzIZCA.h"
#include "tests/fixtures/PatternBytes.h"
#include "tools/contentkit/writers/CkIzca.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A bank read back as the loader holds it: a word-aligned block, checked against the
// file's length, then relocated in place.
struct ReadBack {
    explicit ReadBack(const std::string& bytes, size_t length = 0) : block((bytes.size() + 3) / 4)
    {
        memcpy(block.data(), bytes.data(), bytes.size());
        this->length = static_cast<unsigned int>(length ? length : bytes.size());
    }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(block.data()); }
    uint32_t OffsetOf(const void* p) const { return uint32_t(static_cast<const uint8_t*>(p) - Bytes()); }

    std::vector<uint32_t> block;
    unsigned int length;
};

} // namespace

TEST(CkWriteBank, ListsReadBackThroughTheContainerReader)
{
    // A middle list without items, an item without payload and payload sizes that
    // are not multiples of the padding.
    const std::vector<std::vector<CkItem>> lists = {
        {CkItem("HMDL", "abc"), CkItem("HTEX", PatternBytes(100, 4))},
        {},
        {CkItem("HSND", "")},
    };
    const std::string bytes = CkWriteBank(lists);
    ReadBack bank(bytes);
    ASSERT_EQ(1, IzIZCA_Check(bank.block.data(), bank.length));
    ASSERT_EQ(1, IzIZCA_Initialize(bank.block.data(), nullptr, nullptr, bank.length));
    ASSERT_EQ(3u, IzIZCA_GetNumList(bank.block.data()));
    EXPECT_EQ(3u, IzIZCA_GetNumCnkAll(bank.block.data()));

    // Tables end at 24 + 3 lists × 8 + 3 entries × 4 = 60; every chunk, and the end
    // chunk after the last one, starts on the 32-byte padding.
    const std::vector<uint32_t> offsets = {64, 96, 224};
    int item = 0;
    for (unsigned int l = 0; l < lists.size(); ++l) {
        ASSERT_EQ(lists[l].size(), IzIZCA_GetNumCnkUnderList(bank.block.data(), l)) << "list " << l;
        for (unsigned int i = 0; i < lists[l].size(); ++i, ++item) {
            const CkItem& want = lists[l][i];
            const IzChunk* c = IzIZCA_GetCnk(bank.block.data(), l, i);
            ASSERT_NE(nullptr, c) << "item " << item;
            EXPECT_EQ(offsets[item], bank.OffsetOf(c)) << "item " << item;
            EXPECT_EQ(0, memcmp(c->id, want.tag, 4)) << "item " << item;
            EXPECT_EQ(want.payload.size(), c->dataSize) << "item " << item;
            EXPECT_EQ(16u, c->headerSize) << "item " << item;
            EXPECT_EQ(0, c->word0);
            EXPECT_EQ(0, c->word1);
            EXPECT_EQ(want.payload, std::string(reinterpret_cast<const char*>(c) + c->headerSize, c->dataSize));
        }
    }
    const auto* head = reinterpret_cast<const IzChunk*>(bank.Bytes());
    EXPECT_EQ(256u, head->Extent());
    EXPECT_EQ(272u, bytes.size());
    EXPECT_EQ(CkChunkBytes(CkItem("EOFC", "")), bytes.substr(256));
    // Padding is written as zero bytes, so the same lists give the same file.
    EXPECT_EQ(std::string(64 - 60, '\0'), bytes.substr(60, 4));
    EXPECT_EQ(std::string(96 - 83, '\0'), bytes.substr(83, 96 - 83));
    EXPECT_EQ(std::string(224 - 212, '\0'), bytes.substr(212, 224 - 212));
    EXPECT_EQ(std::string(256 - 240, '\0'), bytes.substr(240, 256 - 240));
    EXPECT_EQ(bytes, CkWriteBank(lists));
}

TEST(CkWriteBank, PlaceholdersAndEmptyListsStandAsListsWithoutEntries)
{
    struct Case {
        const char* what;
        std::vector<std::vector<CkItem>> lists;
        std::vector<unsigned int> counts;
    };
    const Case cases[] = {
        {"placeholder", {}, {0}},
        {"one empty list", {{}}, {0}},
        {"trailing empty list", {{CkItem("HMOT", "xyzw")}, {}}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = CkWriteBank(c.lists);
        // The file system hands the loader whole sectors: the rounded length reads too.
        for (size_t length : {bytes.size(), (bytes.size() + 2047) / 2048 * 2048}) {
            std::string padded = bytes;
            padded.resize(length, '\0');
            ReadBack bank(padded);
            ASSERT_EQ(1, IzIZCA_Initialize(bank.block.data(), nullptr, nullptr, bank.length));
            ASSERT_EQ(c.counts.size(), IzIZCA_GetNumList(bank.block.data()));
            for (unsigned int l = 0; l < c.counts.size(); ++l)
                EXPECT_EQ(c.counts[l], IzIZCA_GetNumCnkUnderList(bank.block.data(), l));
        }
    }
    // The placeholder: the head, list count and reserved word, one empty list record,
    // padded to 32, then the end chunk.
    EXPECT_EQ(48u, CkWriteBank({}).size());
}
