/*
 * Builds text blocks in memory with CkMbunBlock and checks the line count and line pointers read
 * from them. A block holds its line count at byte 16, a table of 32-bit offsets from byte 20, and
 * behind the table the lines as 16-bit units, each ended by a zero unit. Offsets count from the
 * end of the table, so where the text starts depends on the number of lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hsl/MlTextBlock.h"
#include "tools/contentkit/formats/CkMbun.h"

namespace {

TEST(MlTextBlock, LinesFollowTheOffsetTable)
{
    const std::vector<uint8_t> b = CkMbunBlock({{'H', 'i', 0}, {0xFEFF, 0x3042, 0}, {0}});
    EXPECT_EQ(MlTextGetMaxLine(b.data()), 3);
    const uint16_t* line0 = MlTextGetTextPtr(b.data(), 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(line0), b.data() + 20 + 4 * 3);
    EXPECT_EQ(line0[0], 'H');
    EXPECT_EQ(line0[2], 0);
    const uint16_t* line1 = MlTextGetTextPtr(b.data(), 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(line1), b.data() + 32 + 6);
    EXPECT_EQ(line1[1], 0x3042);
    // An empty line gives a pointer to its end unit, not null; null is kept for lines that cannot
    // be given.
    EXPECT_EQ(MlTextGetTextPtr(b.data(), 2)[0], 0);
}

TEST(MlTextBlock, OtherBlocksAndIndexesOutsideTheTableGiveNothing)
{
    // A block with another tag counts as having no lines, as does a null pointer.
    const std::vector<uint8_t> other = CkMbunBlock({{'x', 0}}, "MBUM");
    EXPECT_EQ(MlTextGetMaxLine(other.data()), 0);
    EXPECT_EQ(MlTextGetTextPtr(other.data(), 0), nullptr);
    EXPECT_EQ(MlTextGetMaxLine(nullptr), 0);
    EXPECT_EQ(MlTextGetTextPtr(nullptr, 0), nullptr);
    const std::vector<uint8_t> b = CkMbunBlock({{'x', 0}});
    EXPECT_EQ(MlTextGetTextPtr(b.data(), 1), nullptr);
    EXPECT_EQ(MlTextGetTextPtr(b.data(), -1), nullptr);
}

// A block read from a file is given with its length: one whose table or offsets leave
// the bytes is refused whole; a line whose end is not inside them is not handed out.
TEST(MlTextBlock, ABlockWhoseOffsetsLeaveItsLengthIsRefused)
{
    const std::vector<uint8_t> good = CkMbunBlock({{'H', 'i', 0}, {'y', 'o', 0}});
    // Stores the value low byte first, the byte order of the block's words.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t length;
        int lines;                  // MlTextGetMaxLine
        std::vector<bool> available; // MlTextGetTextPtr for lines 0 and 1
    };
    std::vector<uint8_t> pastEnd = good, hugeCount = good, unended = good;
    // With two lines the text starts at 20 + 8 = 28, and two lines of 6 bytes end it at 40. Offset
    // 12 therefore points at 28 + 12 = 40, the first byte outside.
    put32(pastEnd, 24, 12);     // line 1 starts at the end of the block
    // Four bytes for each of 0x40000000 entries make 2^32, which wraps to 0 in 32 bits, so a size
    // check done in 32-bit arithmetic would let this count pass.
    put32(hugeCount, 16, 0x40000000);
    unended.back() = 'x';       // line 1 loses its end unit
    const Case cases[] = {
        {"whole", good, good.size(), 2, {true, true}},
        {"trusted, no length", good, ML_TEXT_LENGTH_UNKNOWN, 2, {true, true}},
        {"empty", good, 0, 0, {false, false}},
        {"cut inside the table", good, 22, 0, {false, false}},
        {"cut before the count", good, 3, 0, {false, false}},
        {"an offset past the end", pastEnd, pastEnd.size(), 0, {false, false}},
        {"a count past the end", hugeCount, hugeCount.size(), 0, {false, false}},
        {"a line without its end unit", unended, unended.size(), 2, {true, false}},
        {"cut inside the last line", good, good.size() - 2, 2, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.lines, MlTextGetMaxLine(c.bytes.data(), c.length));
        for (int line = 0; line < 2; ++line)
            EXPECT_EQ(c.available[line], MlTextGetTextPtr(c.bytes.data(), line, c.length) != nullptr) << line;
    }
    const uint16_t* line1 = MlTextGetTextPtr(good.data(), 1, good.size());
    ASSERT_NE(nullptr, line1);
    EXPECT_EQ('y', line1[0]);
}

} // namespace
