// The layer's DDS and "DDM " loading, with the uploads going to a recorder.
#include <gtest/gtest.h>

#include "nn/SpkEssenceTexture.h"
#include "tests/fixtures/DdsImage.h"
#include "tests/fixtures/DdsRecorder.h"
#include "tests/fixtures/TexContainers.h"

#include <vector>

namespace {

using texc::Bytes;

int Load(const Bytes& img, int* w, unsigned* h)
{
    return nnuTexLoadDDSTexImage2D(reinterpret_cast<SpChunk*>(const_cast<uint8_t*>(img.data())), w, h, img.size());
}

} // namespace

TEST(nnuTexLoadDDSTexImage2D, AnswersTheHeaderCountAndUploadsTheChain)
{
    struct Case {
        const char* name;
        Bytes img;
        int answer, uploaded, maxLevel;
        int width;
        unsigned height;
        GLenum internalFormat, format;
    };
    const dds::PixelFormat xrgb = dds::MaskFormats()[8], rgb24 = {24, 0, 0xFF0000, 0xFF00, 0xFF, nullptr};
    Bytes cut = dds::Image(16, 16, 2, xrgb, 0);
    cut.resize(cut.size() - 4);
    const Case cases[] = {
        // The chain stops at 16 x 4; the answer is the header's 9.
        {"DXT1 256x64", dds::Image(256, 64, 9, dds::Dxt("DXT1"), 1), 9, 5, 4, 256, 64,
         GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0},
        {"DXT5 one level without the flag", dds::Image(8, 8, -1, dds::Dxt("DXT5"), 1), 1, 1, 0, 8, 8,
         GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0},
        {"X8R8G8B8 as RGB from BGRA", dds::Image(4, 2, 3, xrgb, 1), 3, 3, 2, 4, 2, GL_RGB, GL_BGRA},
        {"24-bit refused", dds::Image(4, 4, 1, rgb24, 1), -1, 0, DdsRecorder::kUnset, 4, 4, 0, 0},
        {"count 0", dds::Image(4, 4, 0, xrgb, 1, 1), 0, 0, DdsRecorder::kUnset, 4, 4, 0, 0},
        {"levels past the length", cut, -1, 0, DdsRecorder::kUnset, 16, 16, 0, 0},
    };
    DdsRecorder rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        int w = -1;
        unsigned h = 0;
        EXPECT_EQ(c.answer, Load(c.img, &w, &h));
        EXPECT_EQ(c.width, w) << "sizes are stored also for a refused image";
        EXPECT_EQ(c.height, h);
        ASSERT_EQ(size_t(c.uploaded), rec.levels.size());
        EXPECT_EQ(c.maxLevel, rec.maxLevel);
        if (!rec.levels.empty()) {
            EXPECT_EQ(c.internalFormat, rec.levels[0].internalFormat);
            EXPECT_EQ(c.format, rec.levels[0].format);
            EXPECT_EQ(c.width >> (c.uploaded - 1), int(rec.levels.back().width));
        }
    }
    EXPECT_EQ(-1, nnuTexLoadDDSTexImage2D(nullptr, nullptr, nullptr, 0)) << "nothing to read";
}

TEST(smpDdmLoadMemory, FillsEntriesInOrderAndStopsAtTheArchiveEnd)
{
    const dds::PixelFormat rgba8 = dds::MaskFormats()[7];
    const Bytes a = dds::Image(8, 4, 1, rgba8, 1), b = dds::Image(16, 2, 1, rgba8, 2), c = dds::Image(4, 4, 1, rgba8, 3);
    // A stray chunk between the images is skipped.
    const Bytes archive = texc::Concat({texc::ArchiveHead("DDM ", 3), texc::Dsck(a), texc::Gbix(9), texc::Dsck(b),
                                        texc::Dsfn({"n"}), texc::Dsck(c)});
    EXPECT_EQ(3, smpDdmGetTextureCount(archive.data(), archive.size()));
    EXPECT_EQ(-1, smpPvmGetTextureCount(archive.data(), archive.size()));
    const Bytes pvm = texc::Pvmh({a});
    EXPECT_EQ(1, smpPvmGetTextureCount(pvm.data(), pvm.size()));
    EXPECT_EQ(-1, smpDdmGetTextureCount(pvm.data(), pvm.size()));
    EXPECT_EQ(-1, smpDdmGetTextureCount(archive.data(), 11));

    DdsRecorder rec;
    std::vector<uint8_t> buffer(nnEstimateTexlistSize(3));
    _NNS_TEXLIST* list = nullptr;
    nnSetUpTexlist(&list, 3, buffer.data());
    int widths[3] = {};
    unsigned heights[3] = {};
    EXPECT_EQ(0, smpDdmLoadMemory(list, const_cast<uint8_t*>(archive.data()), widths, heights, archive.size()));
    ASSERT_EQ(3u, rec.levels.size());
    EXPECT_EQ(8, widths[0]);
    EXPECT_EQ(16, widths[1]);
    EXPECT_EQ(4, widths[2]);
    EXPECT_EQ(2u, heights[1]);
    EXPECT_EQ(archive.data() + 8 + 8 + 16 + 128, rec.levels[0].data);

    // Cut inside the last image: two textures, the last slot left alone.
    rec.Clear();
    int w2[3] = {-1, -1, -1};
    const size_t cutAt = archive.size() - 32; // inside the pixels
    EXPECT_EQ(0, smpDdmLoadMemory(list, const_cast<uint8_t*>(archive.data()), w2, nullptr, cutAt));
    EXPECT_EQ(2u, rec.levels.size());
    EXPECT_EQ(4, w2[2]) << "its header was still readable";
    // Cut before the last chunk's head: the walk ends there.
    rec.Clear();
    int w3[3] = {-1, -1, -1};
    EXPECT_EQ(0, smpDdmLoadMemory(list, const_cast<uint8_t*>(archive.data()), w3, nullptr,
                                  archive.size() - texc::Dsck(c).size() + 4));
    EXPECT_EQ(2u, rec.levels.size());
    EXPECT_EQ(-1, w3[2]);

    // A count larger than the list fills only the list.
    rec.Clear();
    std::vector<uint8_t> small(nnEstimateTexlistSize(1));
    _NNS_TEXLIST* one = nullptr;
    nnSetUpTexlist(&one, 1, small.data());
    EXPECT_EQ(0, smpDdmLoadMemory(one, const_cast<uint8_t*>(archive.data()), nullptr, nullptr, archive.size()));
    EXPECT_EQ(1u, rec.levels.size());

    EXPECT_EQ(-1, smpDdmLoadMemory(list, const_cast<uint8_t*>(pvm.data()), nullptr, nullptr, pvm.size()));
}
