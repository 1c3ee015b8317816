#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hsl/MlTextBlock.h"

namespace {

// An "MBUN" block of the given lines (16-bit texts, each with its terminator).
std::vector<uint8_t> Block(const std::vector<std::vector<uint16_t>>& lines, const char* magic = "MBUN")
{
    std::vector<uint8_t> b(20 + 4 * lines.size(), 0);
    memcpy(b.data(), magic, 4);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    put32(16, uint32_t(lines.size()));
    uint32_t offset = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        put32(20 + 4 * i, offset);
        for (uint16_t unit : lines[i]) {
            b.push_back(uint8_t(unit));
            b.push_back(uint8_t(unit >> 8));
        }
        offset += uint32_t(2 * lines[i].size());
    }
    return b;
}

TEST(MlTextBlock, LinesFollowTheOffsetTable)
{
    const std::vector<uint8_t> b = Block({{'H', 'i', 0}, {0xFEFF, 0x3042, 0}, {0}});
    EXPECT_EQ(MlTextGetMaxLine(b.data()), 3);
    const uint16_t* line0 = MlTextGetTextPtr(b.data(), 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(line0), b.data() + 20 + 4 * 3);
    EXPECT_EQ(line0[0], 'H');
    EXPECT_EQ(line0[2], 0);
    const uint16_t* line1 = MlTextGetTextPtr(b.data(), 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(line1), b.data() + 32 + 6);
    EXPECT_EQ(line1[1], 0x3042);
    EXPECT_EQ(MlTextGetTextPtr(b.data(), 2)[0], 0);
}

TEST(MlTextBlock, OtherBlocksAndIndexesOutsideTheTableGiveNothing)
{
    const std::vector<uint8_t> other = Block({{'x', 0}}, "MBUM");
    EXPECT_EQ(MlTextGetMaxLine(other.data()), 0);
    EXPECT_EQ(MlTextGetTextPtr(other.data(), 0), nullptr);
    EXPECT_EQ(MlTextGetMaxLine(nullptr), 0);
    EXPECT_EQ(MlTextGetTextPtr(nullptr, 0), nullptr);
    const std::vector<uint8_t> b = Block({{'x', 0}});
    EXPECT_EQ(MlTextGetTextPtr(b.data(), 1), nullptr);
    EXPECT_EQ(MlTextGetTextPtr(b.data(), -1), nullptr);
}

} // namespace
