/*
 * Feeds DDS images built in memory to the texture loader and checks what reaches the uploader, the
 * byte size reported for an image, and where a surface header ends. A DdsRecorder keeps each
 * uploaded level with its data pointer and the maximum level, so the tests compare those instead
 * of GL state; it is cleared before every case. The size is asked apart from the upload and can
 * differ from it: a count of 0 uploads nothing yet has a size. The reduce threshold and the error
 * callback outlast a test, so the tests that set them reset them at the end.
 */
#include <gtest/gtest.h>

#include "graphics/HyNnTex.h"
#include "kf_varn/KfNotify.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tests/fixtures/DdsRecorder.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sides {
    uint32_t w, h;
};

// Keeps upload order, so one comparison of vectors checks the number of levels, their order and
// their sides together.
std::vector<Sides> SidesOf(const DdsRecorder& r)
{
    std::vector<Sides> s;
    for (const DdsRecorder::Level& l : r.levels)
        s.push_back({l.width, l.height});
    return s;
}

bool operator==(const Sides& a, const Sides& b) { return a.w == b.w && a.h == b.h; }

std::vector<int> g_notes;
// Packs level and code into one number, so level 3 with code 8 is stored as 3008; codes must stay
// below 1000 to keep the two apart.
void CatchNotify(int level, int code) { g_notes.push_back(level * 1000 + code); }

} // namespace

// Level chains by format: which levels go up, the maximum level, the answer and the
// byte size, each level's data taken from where its padded predecessors end.
TEST(HyNnTexLoadDDSTexImage2D, LevelChainsByFormat)
{
    struct Case {
        const char* name;
        uint32_t w, h;
        int levelCount; // < 0: no mip-map count flag
        dds::PixelFormat format;
        std::vector<Sides> expect;
    };
    const dds::PixelFormat rgba8 = dds::MaskFormats()[7], l8 = dds::MaskFormats()[10];
    const dds::PixelFormat rgb565 = dds::MaskFormats()[2];
    // A compressed chain ends when a side would fall below the 4 texels of a block, whatever the
    // header counts: 256x64 halves to 16x4 at its fifth level, and the next, 8x2, is left out.
    // Plain formats follow the count, each side halving down to 1 and staying there.
    const Case cases[] = {
        {"DXT1 256x256 9 levels stops below 4", 256, 256, 9, dds::Dxt("DXT1"),
         {{256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}}},
        {"DXT1 256x64 stops at 16x4", 256, 64, 9, dds::Dxt("DXT1"),
         {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}}},
        {"DXT5 stops at its header count", 64, 64, 2, dds::Dxt("DXT5"), {{64, 64}, {32, 32}}},
        {"DXT3 without count flag is one level", 32, 16, -1, dds::Dxt("DXT3"), {{32, 16}}},
        {"DXT1 smaller than a block uploads nothing", 2, 8, 1, dds::Dxt("DXT1"), {}},
        {"32-bit 8x2 all 4 levels", 8, 2, 4, rgba8, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {"16-bit odd sides padded", 3, 3, 2, rgb565, {{3, 3}, {1, 1}}},
        {"8-bit 5x1 levels past 1x1 stay 1x1", 5, 1, 4, l8, {{5, 1}, {2, 1}, {1, 1}, {1, 1}}},
    };
    DdsRecorder rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        const std::vector<uint8_t> img = dds::Image(c.w, c.h, c.levelCount, c.format, 3);
        const int highest = HyNnTexLoadDDSTexImage2D(img.data(), 0, img.size());
        EXPECT_EQ(int(c.expect.size()) - 1, highest);
        EXPECT_EQ(c.expect, SidesOf(rec));
        EXPECT_EQ(c.expect.empty() ? DdsRecorder::kUnset : highest, rec.maxLevel);
        // Pixel data starts after the 4 bytes of the magic and the 124 of the DDS header.
        size_t offset = 128;
        for (size_t i = 0; i < rec.levels.size(); i++) {
            const DdsRecorder::Level& l = rec.levels[i];
            EXPECT_EQ(int(i), l.glLevel);
            EXPECT_EQ(0, l.replace);
            EXPECT_EQ(dds::LevelSize(c.w, c.h, uint32_t(i), c.format), l.size);
            // Pointers are compared before bytes: the uploader has to be given the place inside
            // the image itself, and not a copy.
            EXPECT_EQ(img.data() + offset, l.data) << "level " << i;
            EXPECT_EQ(0, std::memcmp(l.data, dds::LevelBytes(c.w, c.h, uint32_t(i), c.format, 3).data(), l.size));
            offset += (l.size + 3) & ~3u;
        }
        // The size counts what the chain holds (at least one level's worth for an
        // image with a count of 0 or a block-less chain).
        uint32_t size = 128;
        for (size_t i = 0; i < c.expect.size(); i++)
            size += (dds::LevelSize(c.w, c.h, uint32_t(i), c.format) + 3) & ~3u;
        EXPECT_EQ(size, HyNnGetDDSSize(img.data(), img.size()));
    }
}

TEST(HyNnTexLoadDDSTexImage2D, RefusedImagesUploadNothing)
{
    dds::PixelFormat rgb24 = {24, 0, 0xFF0000, 0xFF00, 0xFF, nullptr};
    // These masks give 5, 5 and 6 bits, unlike the usual 5, 6 and 5, so a match on the bit count
    // alone would be caught.
    dds::PixelFormat oddMasks = {16, 0, 0xF800, 0x07C0, 0x003F, nullptr};
    dds::PixelFormat endRow = {32, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, nullptr};
    struct Case {
        const char* name;
        std::vector<uint8_t> img;
        unsigned expectSize;
    };
    std::vector<uint8_t> shortDxt = dds::Image(16, 16, 3, dds::Dxt("DXT1"), 0);
    // Only the last byte of the smallest level is missing, and still the two complete levels
    // before it may not go up: the whole chain has to be checked against the length before the
    // first upload.
    shortDxt.resize(shortDxt.size() - 1);
    std::vector<uint8_t> shortRaw = dds::Image(4, 4, 1, dds::MaskFormats()[7], 0);
    shortRaw.resize(shortRaw.size() - 4);
    std::vector<uint8_t> hugeCount = dds::Image(2, 2, 1, dds::MaskFormats()[7], 0);
    std::vector<uint8_t> countZero = dds::Image(8, 8, 0, dds::MaskFormats()[7], 0, 1);
    const uint32_t many = 0x7FFFFFFF;
    // Byte 28 of the file holds the mip-map count; it is overwritten after building, so the header
    // claims 2147483647 levels over the data of one.
    std::memcpy(hugeCount.data() + 28, &many, 4);
    const Case cases[] = {
        {"24-bit", dds::Image(4, 4, 1, rgb24, 0), 0},
        {"masks in no row", dds::Image(4, 4, 1, oddMasks, 0), 0},
        {"the table's end row", dds::Image(4, 4, 1, endRow, 0), 0},
        {"unknown code", dds::Image(8, 8, 1, dds::Dxt("ATI2"), 0), 0},
        {"levels past the length, compressed", shortDxt, 0},
        {"levels past the length, plain", shortRaw, 0},
        {"a level count no image holds", hugeCount, 0},
        {"shorter than its header", std::vector<uint8_t>(127, 0), 0},
        {"count 0 with the flag", countZero, 128 + 256},
    };
    DdsRecorder rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        EXPECT_EQ(-1, HyNnTexLoadDDSTexImage2D(c.img.data(), 0, c.img.size()));
        EXPECT_TRUE(rec.levels.empty());
        EXPECT_EQ(DdsRecorder::kUnset, rec.maxLevel);
        EXPECT_EQ(c.expectSize, HyNnGetDDSSize(c.img.data(), c.img.size()));
    }
}

// With a threshold, the large top levels are skipped and the rest numbered down;
// the last level always goes up. Replacement mode reaches the uploader.
TEST(HyNnTexLoadDDSTexImage2D, ReductionAndReplacement)
{
    const dds::PixelFormat rgba8 = dds::MaskFormats()[7];
    const std::vector<uint8_t> img = dds::Image(64, 64, 4, rgba8, 1); // 16384, 4096, 1024, 256 bytes
    struct Case {
        unsigned threshold, sub;
        std::vector<Sides> expect;
    };
    // The levels take 16384, 4096, 1024 and 256 bytes. A threshold of 4096 skips only the first,
    // because a level of exactly that size still goes up; 2000 skips two; 1 is below all of them
    // and leaves only the last; 0 turns skipping off.
    const Case cases[] = {
        {0, 0, {{64, 64}, {32, 32}, {16, 16}, {8, 8}}},
        {4096, 0, {{32, 32}, {16, 16}, {8, 8}}},
        {2000, 1, {{16, 16}, {8, 8}}},
        {1, 0, {{8, 8}}},
    };
    DdsRecorder rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        rec.Clear();
        HyNnSetTextureReduceThreshold(c.threshold);
        EXPECT_EQ(int(c.expect.size()) - 1, HyNnTexLoadDDSTexImage2D(img.data(), c.sub, img.size()));
        EXPECT_EQ(c.expect, SidesOf(rec));
        EXPECT_EQ(int(c.expect.size()) - 1, rec.maxLevel);
        for (size_t i = 0; i < rec.levels.size(); i++) {
            EXPECT_EQ(int(i), rec.levels[i].glLevel);
            EXPECT_EQ(c.sub != 0, rec.levels[i].replace != 0);
        }
        EXPECT_EQ(img.data() + img.size() - 256, rec.levels.back().data) << "the last level's own bytes";
    }
    HyNnSetTextureReduceThreshold(0);
}

TEST(HyNnSkipTexSurfaceHeader, FindsTheImageAndBoundsItByTheChunk)
{
    KfInitNotify();
    _kf_error_cb_func = CatchNotify;
    struct Case {
        const char* tag;
        uint32_t sizeField;
        size_t have;
        long skip;        // -1: null
        size_t imageLen;  // when found
        int note;
    };
    // The length goes in as the bytes at hand and comes back as those of the image, the smaller of
    // what the chunk states and what is left: PVRT with 500 gives 300 - 8 = 292. DSCK's size also
    // counts 8 bytes of its own head, so 208 gives 200, and 4 gives 0 instead of wrapping around.
    const Case cases[] = {
        {"DDS ", 124, 300, 0, 300, 0},
        {"PVRT", 200, 300, 8, 200, 0},   // the chunk ends before the loaded bytes
        {"PVRT", 500, 300, 8, 292, 0},   // the loaded bytes end first
        {"DSCK", 208, 300, 16, 200, 0},
        {"DSCK", 4, 300, 16, 0, 0},      // a size too small for its own head
        {"DSCK", 208, 12, -1, 0, 0},     // cut inside its head
        {"GBIX", 8, 300, -1, 0, 3008},
        {"dds ", 124, 300, -1, 0, 3008}, // tags are compared byte for byte
        {"DDS ", 124, 3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.have));
        std::vector<uint8_t> chunk(300, 0);
        std::memcpy(chunk.data(), c.tag, 4);
        std::memcpy(chunk.data() + 4, &c.sizeField, 4);
        g_notes.clear();
        size_t len = c.have;
        void* image = HyNnSkipTexSurfaceHeader(chunk.data(), &len);
        if (c.skip < 0) {
            EXPECT_EQ(nullptr, image);
        } else {
            EXPECT_EQ(chunk.data() + c.skip, image);
            EXPECT_EQ(c.imageLen, len);
            EXPECT_EQ(image, HyNnSkipTexSurfaceHeader(chunk.data())) << "without a length";
        }
        // An unknown tag leaves exactly one note, while input cut short gives null with no note at
        // all.
        EXPECT_EQ(c.note ? std::vector<int>{c.note} : std::vector<int>{}, g_notes);
    }
    _kf_error_cb_func = nullptr;
}
