/*
 * Checks packed lists of word positions from both sides: reading a list to add the chunk's base to
 * the words it names, and writing one from recorded addresses. A list is a little-endian byte
 * length that counts itself, followed by codes for the distance from the previous position. The
 * reading tests run handmade lists over a chunk whose words show which of them changed. The writer
 * tests record positions, ask for the size, write the list and mostly feed it back to the readers,
 * so both halves must agree on the format.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "nn/SpChunk.h"
#include "tests/nn/SpkArena.h"

namespace {

constexpr uint32_t kWords = 0x10000; // 256 KiB: room for four-byte codes

// Chunk words are 32 bits wide, so just the low half of a 64-bit address takes part and sums with
// it wrap modulo 2^32.
uint32_t Base(const std::vector<uint32_t>& chunk) { return uint32_t(reinterpret_cast<uintptr_t>(chunk.data())); }

// A chunk whose word i holds i * 4 + 1 (an offset-like value distinct everywhere).
std::vector<uint32_t> MakeChunk()
{
    std::vector<uint32_t> chunk(kWords);
    for (uint32_t i = 0; i < kWords; ++i) chunk[i] = i * 4 + 1;
    return chunk;
}

// The list bytes in a heap block of exactly their size, so the address sanitizer
// sees any read beyond them.
std::unique_ptr<uint8_t[]> ExactList(const std::vector<uint8_t>& bytes)
{
    auto p = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(p.get(), bytes.data(), bytes.size());
    return p;
}

// The length is given apart from the codes so that a case can misstate it: List(5, {0x41, 0x41,
// 0x41}) builds 7 bytes that claim to be 5.
std::vector<uint8_t> List(uint32_t length, std::vector<uint8_t> codes)
{
    std::vector<uint8_t> l = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
    l.insert(l.end(), codes.begin(), codes.end());
    return l;
}

// Which words a relocation with the list changed (by the chunk base).
std::set<uint32_t> Relocated(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> chunk = MakeChunk();
    auto list = ExactList(bytes);
    EXPECT_EQ(SpkPOF0_ManualInitialize(reinterpret_cast<SpChunk*>(chunk.data()), reinterpret_cast<SpChunk*>(list.get())), 1);
    std::set<uint32_t> changed;
    // A word counts as relocated when the base was added exactly once, so word 3 going from 13 to
    // 13 + base reports offset 12. A double addition lands in the else branch and fails.
    for (uint32_t i = 0; i < kWords; ++i) {
        if (chunk[i] == i * 4 + 1 + Base(chunk)) {
            changed.insert(i * 4);
        } else {
            EXPECT_EQ(chunk[i], i * 4 + 1) << "word " << i;
        }
    }
    return changed;
}

TEST(SpChunk, RelocationOfHandWrittenLists)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> list;
        std::set<uint32_t> offsets;
    };
    // The top two bits of a code's first byte choose its form: 01 is one byte with 6 bits of
    // distance, 10 two bytes with 14, 11 four bytes with 30, high byte first, and 00 ends the
    // list. Distances count words: 0x41 gives 4, then 0x80 0x02 adds 2 * 4, hence 12. In the
    // four-byte case 0x44 0x44 reaches 0x20, and 0x7FF8 * 4 = 0x1FFE0 more lands on 0x20000.
    const Case cases[] = {
        {"no codes", List(4, {}), {}},
        {"first code byte 0", List(8, {0x00, 0x41, 0x41, 0x41}), {}},
        {"one and two byte codes", List(8, {0x41, 0x80, 0x02, 0x00}), {4, 12}},
        {"step 0 names the chunk start", List(8, {0x40, 0x41, 0, 0}), {0, 4}},
        {"four-byte code", List(12, {0x44, 0x44, 0xC0, 0x00, 0x7F, 0xF8, 0, 0}), {0x10, 0x20, 0x20000}},
        {"zero byte ends early", List(12, {0x41, 0x00, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41}), {4}},
        // Corrupt lists: the walk stops inside the length.
        {"length cuts a two-byte code", List(6, {0x41, 0x80}), {4}},
        {"length cuts a four-byte code", List(7, {0x41, 0xC0, 0x00}), {4}},
        {"length below 4", List(2, {}), {}},
        {"length shorter than the codes", List(5, {0x41, 0x41, 0x41}), {4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Relocated(c.list), c.offsets) << c.what;
    }
    // Address 0x10 is not readable, so the null test must come before either argument is
    // dereferenced.
    EXPECT_EQ(SpkPOF0_ManualInitialize(nullptr, reinterpret_cast<SpChunk*>(0x10)), 0);
    EXPECT_EQ(SpkPOF0_ManualInitialize(reinterpret_cast<SpChunk*>(0x10), nullptr), 0);
    EXPECT_EQ(SpkPOF0_ManualClrAdrInfo(nullptr, reinterpret_cast<int*>(0x10)), 0);
}

TEST(SpChunk, RelocatingTwiceAddsTheBaseTwice)
{
    std::vector<uint32_t> chunk = MakeChunk();
    auto list = ExactList(List(8, {0x41, 0, 0, 0}));
    auto* c = reinterpret_cast<SpChunk*>(chunk.data());
    SpkPOF0_ManualInitialize(c, reinterpret_cast<SpChunk*>(list.get()));
    // Neither chunk nor list remembers the first pass, so a caller has to relocate a chunk just
    // once.
    SpkPOF0_ManualInitialize(c, reinterpret_cast<SpChunk*>(list.get()));
    EXPECT_EQ(chunk[1], 5 + 2 * Base(chunk));
}

TEST(SpChunk, CheckedRelocationRefusesListsThatLeaveTheChunk)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> list;
        uint32_t chunkSize;
        uint32_t listSize; // 0: the list's own byte count
        int result;
    };
    // 0x41 then 0x80 0x02 names the words at 4 and 12. The second ends at byte 16, so a chunk size
    // of 16 passes and 15 fails, while 0x80 0x03 names 16 itself. Four 0xFF bytes mean a step of
    // 0x3FFFFFFF * 4 = 0xFFFFFFFC bytes.
    const Case cases[] = {
        {"inside", List(8, {0x41, 0x80, 0x02, 0}), 16, 0, 1},
        {"last word exactly at the end", List(8, {0x41, 0x80, 0x02, 0}), 16, 0, 1},
        {"word past the end", List(8, {0x41, 0x80, 0x03, 0}), 16, 0, 0},
        {"word straddling the end", List(8, {0x41, 0x80, 0x02, 0}), 15, 0, 0},
        {"far position", List(8, {0xFF, 0xFF, 0xFF, 0xFF}), 0x40000, 0, 0},
        {"length beyond the readable bytes", List(12, {0x41, 0, 0, 0}), 16, 8, 0},
        {"readable bytes shorter than the length word", List(8, {0x41}), 16, 3, 0},
        {"empty list", List(4, {}), 0, 0, 1},
        {"cut code ends the walk", List(6, {0x41, 0xC0}), 8, 0, 1},
    };
    for (const Case& c : cases) {
        // The buffer keeps its full size even where a case declares 16 bytes, so a stray write
        // just past the declared end shows up in the comparison.
        std::vector<uint32_t> chunk = MakeChunk();
        const std::vector<uint32_t> before = chunk;
        auto list = ExactList(c.list);
        const uint32_t listSize = c.listSize ? c.listSize : uint32_t(c.list.size());
        EXPECT_EQ(SpkPOF0_ManualInitializeChecked(reinterpret_cast<SpChunk*>(chunk.data()), c.chunkSize, list.get(),
                                                  listSize),
                  c.result)
            << c.what;
        // "word past the end" begins with an acceptable position 4, so checking must be finished
        // before the first word is written.
        if (c.result == 0) {
            EXPECT_EQ(chunk, before) << c.what << ": a refused list relocates nothing";
        }
    }
    EXPECT_EQ(SpkPOF0_ManualInitializeChecked(nullptr, 16, List(4, {}).data(), 4), 0);
}

class SpChunkAddressTest : public SpkArenaTest {};

TEST_F(SpChunkAddressTest, WritesTheExampleList)
{
    std::vector<uint32_t> chunk = MakeChunk();
    SpChunkAddress writer(reinterpret_cast<SpChunk*>(chunk.data()));
    // Recorded out of order: the writer sorts by address.
    for (uint32_t offset : {0x20000u, 0x10u, 0x20u}) {
        EXPECT_EQ(writer.AttachOffsetAddress(&chunk[offset / 4]), 1);
    }
    EXPECT_EQ(writer.AttachOffsetAddress(&chunk[0x20 / 4]), 0); // already recorded
    EXPECT_EQ(writer.AttachOffsetAddress(nullptr), 1);
    // The positions 0x10, 0x20 and 0x20000 take 1 + 1 + 4 code bytes; with the length word that
    // makes 10, rounded up to 12.
    EXPECT_EQ(writer.GetSSpke(), 12u);
    uint32_t out[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(writer.Out(out), 1);
    const uint8_t expected[12] = {12, 0, 0, 0, 0x44, 0x44, 0xC0, 0x00, 0x7F, 0xF8, 0, 0};
    EXPECT_EQ(std::memcmp(out, expected, 12), 0);
    EXPECT_EQ(out[3], 0xFFFFFFFFu); // nothing beyond the list size
}

TEST_F(SpChunkAddressTest, RandomPositionSetsRoundTrip)
{
    std::mt19937 rng(22);
    for (int round = 0; round < 20; ++round) {
        std::vector<uint32_t> chunk = MakeChunk();
        const std::vector<uint32_t> original = chunk;
        std::set<uint32_t> words;
        // Sparse and dense sets, so all three code lengths turn up.
        const uint32_t spread = round % 2 ? kWords : 64;
        // Within 64 words a step is at most 63 and fits one byte. Across 65536 words steps often
        // exceed that, and those above 16383 need four bytes.
        const int count = 1 + int(rng() % 200);
        SpChunkAddress writer(reinterpret_cast<SpChunk*>(chunk.data()));
        for (int i = 0; i < count; ++i) {
            const uint32_t w = rng() % spread;
            EXPECT_EQ(writer.AttachOffsetAddress(&chunk[w]), words.insert(w).second ? 1 : 0);
        }
        std::vector<uint32_t> list(writer.GetSSpke() / 4);
        ASSERT_EQ(writer.Out(list.data()), 1);
        ASSERT_EQ(list[0], list.size() * 4);
        // Recording by address left the words as offsets, so one relocation is due here.
        ASSERT_EQ(SpkPOF0_ManualInitializeChecked(reinterpret_cast<SpChunk*>(chunk.data()), kWords * 4, list.data(),
                                                  list[0]),
                  1);
        for (uint32_t i = 0; i < kWords; ++i) {
            ASSERT_EQ(chunk[i], original[i] + (words.count(i) ? Base(chunk) : 0)) << "round " << round << " word " << i;
        }
        SpkPOF0_ManualClrAdrInfo(reinterpret_cast<unsigned char*>(chunk.data()), reinterpret_cast<int*>(list.data()));
        ASSERT_EQ(chunk, original) << "round " << round;
    }
}

TEST_F(SpChunkAddressTest, AttachByOffsetTurnsPointersIntoOffsets)
{
    std::vector<uint32_t> chunk(16, 0);
    const uint32_t base = Base(chunk);
    chunk[2] = base + 0x30; // a pointer into the chunk
    chunk[5] = base + 0x8;
    SpChunkAddress writer(reinterpret_cast<SpChunk*>(chunk.data()));
    EXPECT_EQ(writer.AttachOffsetAddressEx(0x8), 1);
    EXPECT_EQ(chunk[2], 0x30u);
    EXPECT_EQ(writer.AttachOffsetAddressEx(0x8), 0); // recorded already: the word stays
    EXPECT_EQ(chunk[2], 0x30u);
    EXPECT_EQ(writer.AttachOffsetAddressEx(0xC), 1); // a null pointer: nothing recorded
    EXPECT_EQ(writer.AttachOffsetAddressEx(0x14), 1);
    EXPECT_EQ(chunk[5], 0x8u);
    uint32_t list[2];
    ASSERT_EQ(writer.GetSSpke(), 8u);
    ASSERT_EQ(writer.Out(list), 1);
    SpkPOF0_ManualInitialize(reinterpret_cast<SpChunk*>(chunk.data()), reinterpret_cast<SpChunk*>(list));
    EXPECT_EQ(chunk[2], base + 0x30);
    // Had the null at 0xC been recorded, it would now hold the base. The size could not reveal
    // that: three codes also round up to 8.
    EXPECT_EQ(chunk[3], 0u);
    EXPECT_EQ(chunk[5], base + 0x8);
}

TEST_F(SpChunkAddressTest, InvalidWritersAndBadAddressesAnswerZero)
{
    SpChunkAddress invalid(nullptr);
    uint32_t word = 0;
    EXPECT_EQ(invalid.AttachOffsetAddress(&word), 0);
    EXPECT_EQ(invalid.AttachOffsetAddressEx(0), 0);
    EXPECT_EQ(invalid.GetSSpke(), 0u);
    EXPECT_EQ(invalid.Out(&word), 0);

    std::vector<uint32_t> chunk(8, 1);
    // Starting one word into the vector makes chunk[0] a real address that lies before the chunk.
    SpChunkAddress writer(reinterpret_cast<SpChunk*>(chunk.data() + 1));
    EXPECT_EQ(writer.Out(&word), 0); // nothing recorded yet
    EXPECT_EQ(writer.GetSSpke(), 4u);
    EXPECT_EQ(writer.AttachOffsetAddress(&chunk[0]), 0); // before the chunk
    EXPECT_EQ(writer.AttachOffsetAddress(reinterpret_cast<unsigned int*>(reinterpret_cast<uint8_t*>(&chunk[2]) + 2)), 0);
    EXPECT_EQ(writer.AttachOffsetAddress(&chunk[3]), 1);
}

} // namespace
