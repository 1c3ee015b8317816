#include <gtest/gtest.h>

#include "graphics/HyNnObject.h"
#include "tests/fixtures/NnImage.h"

#include <cstdint>

namespace {

uint32_t Addr(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

} // namespace

TEST(HyNnObjectDrawFlag, MaskAndValueApplyToBothHalves)
{
    EXPECT_EQ(0xF0000ULL, HyNnObjectGetDrawFlag()) << "flags at program start";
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
        HyNnObjectSetDrawFlag(s.mask, s.value);
        EXPECT_EQ(s.expect, HyNnObjectGetDrawFlag()) << std::hex << s.mask << " " << s.value;
    }
}

TEST(HyNnBinResolvePointer, RelocatesListedWordsOnceAndReturnsTheFirstMainRecord)
{
    for (uint32_t padding : {0u, 8u, 40u}) {
        NnImageBuilder b(padding);
        int obj = b.AddChunk("NLOB", {0, 0, 0x11111111, 0, 0});
        int tex = b.AddChunk("NLTL", {0, 0x22222222, 0});
        b.AddPointer(obj, 0, obj, 3);
        b.AddPointer(obj, 1, tex, 0, 2); // low bits of an entry are not part of the offset
        b.AddPointer(tex, 2, obj, 4, 3);
        std::vector<uint32_t> image = b.Build();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(image.data());
        const uint8_t* first = bytes + b.FirstDataOffset();

        void* main = HyNnBinResolvePointer(image.data());

        EXPECT_EQ(first + b.PayloadOffset(obj, 0), main) << "padding " << padding;
        const uint32_t* words = static_cast<const uint32_t*>(main);
        EXPECT_EQ(Addr(first + b.PayloadOffset(obj, 3)), words[0]);
        EXPECT_EQ(Addr(first + b.PayloadOffset(tex, 0)), words[1]);
        EXPECT_EQ(0x11111111u, words[2]) << "an unlisted word stays";
        const uint32_t* texWords = reinterpret_cast<const uint32_t*>(first + b.PayloadOffset(tex, 0));
        EXPECT_EQ(Addr(first + b.PayloadOffset(obj, 4)), texWords[2]);
        EXPECT_EQ(0x22222222u, texWords[1]);
        EXPECT_EQ(NnImageBuilder::Tag("NLIF"), image[0]) << "the info chunk is not touched";
    }
}

TEST(HyNnBinResolvePointer, AnEmptyListChangesNothing)
{
    NnImageBuilder b;
    int c = b.AddChunk("NLMT", {7, 8, 9});
    std::vector<uint32_t> image = b.Build();
    const std::vector<uint32_t> before = image;
    const uint8_t* first = reinterpret_cast<const uint8_t*>(image.data()) + b.FirstDataOffset();
    EXPECT_EQ(first + b.PayloadOffset(c, 0), HyNnBinResolvePointer(image.data()));
    EXPECT_EQ(before, image);
}
