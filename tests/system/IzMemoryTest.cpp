/*
 * Runs the memory copy, fill and byte-order helpers on small byte buffers and compares the raw
 * bytes. The copies go through a table of function pointers and are judged over a whole block, so
 * a stray write outside the target shows too, while the tail and fill checks rely on 0xEE guard
 * bytes. Copy lengths are given in bytes, fill counts in units of the fill's own width. The
 * expected fill patterns hold on a little-endian host.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/IzMemory.h"

namespace {

// Copies `bytes` within one block from offset `from` to offset `to`, and compares
// with the same copy made through a separate temporary block.
struct OverlapCase {
    const char* name;
    void (*copy)(void*, const void*, unsigned int);
    unsigned unit;
    // Byte offsets for the wide copies too, so some cases use addresses that are not a multiple of
    // the unit.
    int from, to;
    unsigned bytes;
};

TEST(IzMemCopy, OverlappingCopiesMatchACopyThroughATemporary)
{
    const OverlapCase cases[] = {
        {"bytes up 10", IzMemCopy, 1, 0, 10, 100},  {"bytes down 10", IzMemCopy, 1, 10, 0, 100},
        {"bytes up 1", IzMemCopy, 1, 0, 1, 100},    {"same place", IzMemCopy, 1, 5, 5, 100},
        {"16 up 10", IzMemCopy16, 2, 0, 10, 100},   {"16 down 3", IzMemCopy16, 2, 3, 0, 101},
        {"16 up 1", IzMemCopy16, 2, 0, 1, 99},      {"32 up 10", IzMemCopy32, 4, 0, 10, 100},
        {"32 down 6", IzMemCopy32, 4, 6, 0, 103},   {"32 up 2 large", IzMemCopy32, 4, 0, 2, 1000},
        {"bytes large up 17", IzMemCopy, 1, 3, 20, 1000},
    };
    for (const OverlapCase& c : cases) {
        std::vector<unsigned char> block(1100), expected;
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<unsigned char>(i * 7 + 1);
        expected = block;
        // Only whole units move: 103 bytes in units of 4 give 25 * 4 = 100.
        const unsigned moved = c.bytes / c.unit * c.unit;
        // std::copy may not start writing inside its own source range, so the expected bytes pass
        // through temp.
        std::vector<unsigned char> temp(expected.begin() + c.from, expected.begin() + c.from + moved);
        std::copy(temp.begin(), temp.end(), expected.begin() + c.to);

        c.copy(block.data() + c.to, block.data() + c.from, c.bytes);
        EXPECT_EQ(block, expected) << c.name;
    }
}

TEST(IzMemCopy, WideCopiesLeaveTheOddTailAlone)
{
    const unsigned char src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char dst[8];
    memset(dst, 0xEE, sizeof dst);
    IzMemCopy32(dst, src, 7);
    const unsigned char after32[8] = {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(memcmp(dst, after32, 8), 0);

    memset(dst, 0xEE, sizeof dst);
    IzMemCopy16(dst, src, 5);
    const unsigned char after16[8] = {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(memcmp(dst, after16, 8), 0);
}

TEST(IzMemSet, FillsExactlyTheCountInItsUnits)
{
    // One guard byte on each side; the fills start at an odd address on purpose.
    unsigned char block[40];
    memset(block, 0xEE, sizeof block);
    // Just the low byte of the value, 0x34, is used.
    IzMemSet(block + 1, 0x1234, 5);
    const unsigned char bytes[7] = {0xEE, 0x34, 0x34, 0x34, 0x34, 0x34, 0xEE};
    EXPECT_EQ(memcmp(block, bytes, 7), 0);

    memset(block, 0xEE, sizeof block);
    IzMemSet16(block + 1, 0xA1B2, 3);
    const unsigned char units[8] = {0xEE, 0xB2, 0xA1, 0xB2, 0xA1, 0xB2, 0xA1, 0xEE};
    EXPECT_EQ(memcmp(block, units, 8), 0);

    memset(block, 0xEE, sizeof block);
    IzMemSet32(block + 1, 0x01020304, 2);
    const unsigned char words[10] = {0xEE, 4, 3, 2, 1, 4, 3, 2, 1, 0xEE};
    EXPECT_EQ(memcmp(block, words, 10), 0);

    memset(block, 0xEE, sizeof block);
    // A count of 0 must write nothing; a stray zero would replace the 0xEE.
    IzMemSet32(block, 0, 0);
    EXPECT_EQ(block[0], 0xEE);
}

TEST(IzMemOrder, SwapAndStoredOrder)
{
    EXPECT_EQ(IzMemSwapOrder32(0x11223344u), 0x44332211u);
    EXPECT_EQ(IzMemSwapOrder16(0x1122), 0x2211);
    // The result lies in memory with its highest byte first: 0x21 is '!', 0x55 is 'U'.
    unsigned int stored = IzMemUnifyValue32(0x21555345u);
    EXPECT_EQ(memcmp(&stored, "!USE", 4), 0);
    unsigned short half = IzMemUnifyValue16(0x4142);
    EXPECT_EQ(memcmp(&half, "AB", 2), 0);
}

} // namespace
