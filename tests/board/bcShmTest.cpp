/*
 * Checks the block allocator over the board's shared window, the typed reads and writes inside it,
 * and the copies to and from SRAM. The fixture opens the library around each test, and blocks are
 * named by window offsets, with 0 meaning failure. Results are compared with what the simulator
 * reports of its own window and SRAM, so a fault shared by a write and its matching read would
 * still show.
 */
#include <gtest/gtest.h>

#include "board/bcCmd.h"
#include "board/bcLib.h"
#include "board/bcShm.h"
#include "platform/PlSimBoard.h"
#include "tests/fixtures/SimBoard.h"

#include <cstring>
#include <tuple>
#include <vector>

namespace {

struct Block {
    uint32_t offset, size;
    int used;
    bool operator==(const Block&) const = default;
};

std::vector<Block> Blocks()
{
    std::vector<Block> out;
    // The callback captures nothing, so the vector travels through the user pointer. Blocks arrive
    // in offset order, which the comparisons rely on.
    bcShmWalk([](uint32_t o, uint32_t s, int u, void* user) { static_cast<std::vector<Block>*>(user)->push_back({o, s, u}); },
              &out);
    return out;
}

class bcShmTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, bcLibInit()); }
    void TearDown() override { bcLibExit(); }
    // As a member, the simulator is built before SetUp opens the library and outlives TearDown,
    // which closes it.
    SimBoard sim;
};

} // namespace

TEST_F(bcShmTest, AllocationsSplitAndFreedNeighboursMerge)
{
    EXPECT_EQ((std::vector<Block>{{0x1000, 0x7F000, 0}}), Blocks());
    // Sizes go up to the next multiple of 16 strictly above the request: 0 gives 16, 16 gives 32
    // and 100 gives 112. Together they use 160 bytes, so the free rest starts at 0x10A0.
    uint32_t a = bcShmAlloc(0);   // 16 bytes
    uint32_t b = bcShmAlloc(16);  // 32 bytes: strictly above the size
    uint32_t c = bcShmAlloc(100); // 112 bytes
    EXPECT_EQ(0x1000u, a);
    EXPECT_EQ(0x1010u, b);
    EXPECT_EQ(0x1030u, c);
    EXPECT_EQ((std::vector<Block>{{0x1000, 16, 1}, {0x1010, 32, 1}, {0x1030, 112, 1}, {0x10A0, 0x7F000 - 160, 0}}),
              Blocks());

    EXPECT_EQ(1, bcShmFree(b));
    EXPECT_EQ(1, bcShmFree(a)) << "merges with the free block after it";
    EXPECT_EQ((std::vector<Block>{{0x1000, 48, 0}, {0x1030, 112, 1}, {0x10A0, 0x7F000 - 160, 0}}), Blocks());
    // The request takes 32 of the 48 free bytes at 0x1000. Freeing it restores the 48, and freeing
    // c then joins them with the large block behind.
    EXPECT_EQ(0x1000u, bcShmAlloc(20)) << "first fit";
    EXPECT_EQ(1, bcShmFree(0x1000));
    EXPECT_EQ(1, bcShmFree(c)) << "merges on both sides";
    EXPECT_EQ((std::vector<Block>{{0x1000, 0x7F000, 0}}), Blocks());

    EXPECT_EQ(0, bcShmFree(0x1234));
    EXPECT_EQ(0, bcShmFree(0)) << "offset 0 never names a block";
}

TEST_F(bcShmTest, WindowExhaustionReturnsZero)
{
    // A request for the full 0x7F000 would need 0x7F010 bytes, so the largest that fits is one
    // byte less.
    EXPECT_EQ(0u, bcShmAlloc(0x7F000)) << "the block size is strictly above the request";
    uint32_t all = bcShmAlloc(0x7F000 - 1);
    EXPECT_EQ(0x1000u, all);
    EXPECT_EQ(0u, bcShmAlloc(0));
    uint8_t info[BC_SYS_INFO_SIZE];
    EXPECT_EQ(0, bcCmdSysInfoGet(info)) << "the wrappers fail without a window block";
    EXPECT_EQ(1, bcShmFree(all));
    EXPECT_EQ(1u, Blocks().size());
}

TEST_F(bcShmTest, WindowCopiesAndSignExtendedReads)
{
    const uint8_t bytes[8] = {0xFE, 0xFF, 0x80, 0x7F, 0x11, 0x22, 0x33, 0x44};
    bcShmCopyTo(0x2000, bytes, sizeof bytes);
    uint8_t back[8] = {};
    bcShmCopyFrom(back, 0x2000, sizeof back);
    EXPECT_EQ(0, memcmp(bytes, back, sizeof bytes));
    EXPECT_EQ(-2, bcShmReadw(0x2000));
    EXPECT_EQ(-128, bcShmReadb(0x2002));
    EXPECT_EQ(0x7F, bcShmReadb(0x2003));
    EXPECT_EQ(0x44332211, bcShmReadl(0x2004));

    // Narrow writes store the low part of the value: 0x1234 lands as 34 12, 0x1FF as FF, and the
    // byte at 0x2006 keeps its 0x33.
    bcShmWritew(0xABCD1234, 0x2004);
    bcShmWriteb(0x1FF, 0x2007);
    uint8_t seen[4];
    PlSimBaseboardReadWindow(0x2004, seen, 4);
    EXPECT_EQ((std::vector<uint8_t>{0x34, 0x12, 0x33, 0xFF}), std::vector<uint8_t>(seen, seen + 4));
    bcShmWritel(0xCAFEF00D, 0x2000);
    EXPECT_EQ(static_cast<int32_t>(0xCAFEF00D), bcShmReadl(0x2000));
}

TEST_F(bcShmTest, SramCopiesNeedFourByteAlignmentEverywhere)
{
    alignas(4) uint8_t buffer[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct Case {
        uint32_t offset;
        int bufferShift;
        uint32_t size;
        int result;
    } cases[] = {
        {64, 0, 4, 4},      {64, 0, 12, 12},
        {66, 0, 4, -1},     {64, 1, 4, -1},   {64, 0, 6, -1},
        {0x40000 - 4, 0, 8, -1}, // past the end of the SRAM: refused by the driver
    };
    for (const Case& c : cases) {
        // Offset, buffer address and size must all be multiples of four. Success returns the byte
        // count and failure -1, in both directions.
        EXPECT_EQ(c.result, bcSramCopyTo(c.offset, buffer + c.bufferShift, c.size)) << c.offset << "/" << c.bufferShift;
        alignas(4) uint8_t back[16] = {};
        EXPECT_EQ(c.result, bcSramCopyFrom(back + c.bufferShift, c.offset, c.size));
    }
    uint8_t seen[12];
    PlSimBaseboardReadSram(64, seen, sizeof seen);
    // A copy from the shifted buffer would have left 2, 3, 4, 5 at offset 64, so this also shows
    // that the refusal wrote nothing.
    EXPECT_EQ(0, memcmp(buffer, seen, sizeof seen));
    // The refused copy of 8 bytes would have fitted by half; its first four bytes must not have
    // been written either.
    uint8_t untouched[4];
    PlSimBaseboardReadSram(0x40000 - 4, untouched, 4);
    EXPECT_EQ((std::vector<uint8_t>(4, 0)), std::vector<uint8_t>(untouched, untouched + 4));
}

TEST_F(bcShmTest, SramSurvivesAPowerCycle)
{
    // Fifteen characters and the terminator make 16 bytes, a multiple of four, so the text reads
    // back as a complete string.
    alignas(4) const char record[16] = "KVMD backup rec";
    ASSERT_EQ(16, bcSramCopyTo(0x100, record, 16));
    EXPECT_EQ(PL_SIM_SRAM_SIZE, sim.SramFile().size());
    bcLibExit();
    // The reset happens while the library is closed; the record has to come back through a newly
    // opened board.
    PlSimBoardReset(1);
    ASSERT_EQ(1, bcLibInit());
    alignas(4) char back[16] = {};
    ASSERT_EQ(16, bcSramCopyFrom(back, 0x100, 16));
    EXPECT_STREQ(record, back);
}

TEST_F(bcShmTest, SramSetWritesTheLowByteIntoEveryWord)
{
    EXPECT_EQ(-1, bcSramSet(2, 0x5A, 8));
    EXPECT_EQ(-1, bcSramSet(8, 0x5A, 6));
    // The value is cut to 0xAB and stored as a 32-bit word, so unlike memset the other three bytes
    // of each word become 0.
    EXPECT_EQ(8, bcSramSet(8, 0x1AB, 8));
    uint8_t seen[8];
    PlSimBaseboardReadSram(8, seen, 8);
    EXPECT_EQ((std::vector<uint8_t>{0xAB, 0, 0, 0, 0xAB, 0, 0, 0}), std::vector<uint8_t>(seen, seen + 8));
}

TEST_F(bcShmTest, SdramTestWordsLiveInTheSram)
{
    EXPECT_EQ(4, bcCmdTestSdramSetup());
    uint8_t seen[4];
    PlSimBaseboardReadSram(64, seen, 4);
    EXPECT_EQ((std::vector<uint8_t>(4, 0xFF)), std::vector<uint8_t>(seen, seen + 4));
    // The result is the first two bytes at offset 68, high byte first, as a signed 16-bit number:
    // 80 00 gives -32768. The trailing 0x55 and 0x66 must not matter.
    for (auto [b0, b1, expected] : {std::tuple{0xFF, 0xFF, -1}, {0x12, 0x34, 0x1234}, {0x80, 0x00, -32768}}) {
        alignas(4) uint8_t word[4] = {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), 0x55, 0x66};
        bcSramCopyTo(68, word, 4);
        EXPECT_EQ(expected, bcCmdTestSdramResult());
    }
}
