#include <gtest/gtest.h>

#include "graphics/HyNnObject.h"

#include <cstdint>

namespace {
// Taken before any test runs: the word is constant-initialised.
const uint64_t g_DrawFlagAtStart = HyNnObjectGetDrawFlag();
} // namespace

TEST(HyNnObjectDrawFlag, MaskAndValueApplyToBothHalves)
{
    EXPECT_EQ(0xF0000ULL, g_DrawFlagAtStart) << "flags at program start";
    const uint64_t found = HyNnObjectGetDrawFlag();
    _hyNnObjectSetDrawFlag(0, g_DrawFlagAtStart);
    struct Step {
        uint64_t mask, value, expect;
    };
    const Step steps[] = {
        {~0ULL, 1ULL << 28, 0x100F0000ULL},                     // texture scroll on
        {~0ULL, 1ULL << 26, 0x140F0000ULL},                     // level-of-detail bias on
        {~(0xFULL << 36), 0x5ULL << 36, 0x50140F0000ULL},       // shader user profile
        {~(0xFFFFULL << 40), 0x8001ULL << 40, 0x800150140F0000ULL}, // texture disable
        {~(1ULL << 28), 0, 0x800150040F0000ULL},                 // scroll off, the rest kept
        {0xFFFFFFFF00000000ULL, 0x7, 0x80015000000007ULL},       // low half replaced alone
        {0, 0xF0000, 0xF0000ULL},
    };
    for (const Step& s : steps) {
        _hyNnObjectSetDrawFlag(s.mask, s.value);
        EXPECT_EQ(s.expect, HyNnObjectGetDrawFlag()) << std::hex << s.mask << " " << s.value;
    }
    _hyNnObjectSetDrawFlag(0, found);
}
