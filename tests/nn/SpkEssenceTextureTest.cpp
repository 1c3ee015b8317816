// The layer's DDS and "DDM " loading, with the uploads going to a recorder.
#include <gtest/gtest.h>

#include "nn/SpkEssenceTexture.h"
#include "nn/SpkServer.h"
#include "tests/nn/SpkArena.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tests/fixtures/DdsRecorder.h"
#include "tests/fixtures/SpkTextureEssence.h"
#include "tools/contentkit/formats/CkTexContainers.h"

#include <cstring>
#include <vector>

namespace {

using texc::Bytes;

// The loader's parameter is typed as a chunk, but what it gets here is the bare DDS bytes, with no
// chunk head before them.
int Load(const Bytes& img, int* w, unsigned* h)
{
    return nnuTexLoadDDSTexImage2D(reinterpret_cast<SpChunk*>(const_cast<uint8_t*>(img.data())), w, h, img.size());
}

class SpkTextureEssenceTest : public SpkArenaTest {
protected:
    // Counts the blocks in use on the layer's heap. Tests take it before and after an essence's
    // life, and equal counts mean that nothing stayed allocated.
    static uint32_t UsedBlocks()
    {
        IzHeapStatus st;
        _gpSpkHeap->GetStatus(&st, 0);
        return st.used_count;
    }
    DdsRecorder rec_;
};

} // namespace

TEST(nnuTexLoadDDSTexImage2D, AnswersTheHeaderCountAndUploadsTheChain)
{
    struct Case {
        const char* name;
        Bytes img;
        // Three separate results: the value returned, the number of levels that reached GL, and
        // the maximum level set, which is uploaded - 1. A case without uploads leaves the maximum
        // level at the recorder's unset value.
        int answer, uploaded, maxLevel;
        int width;
        unsigned height;
        GLenum internalFormat, format;
    };
    const dds::PixelFormat xrgb = dds::MaskFormats()[8], rgb24 = {24, 0, 0xFF0000, 0xFF00, 0xFF, nullptr};
    // Two levels of 16 x 16 and 8 x 8 at 4 bytes a pixel take 1024 + 256 bytes after the header.
    // Dropping the last 4 leaves level 0 complete, yet nothing may go up: the length is checked
    // for the whole chain first.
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
        // Start values that no case expects, so a size the loader failed to store shows up as a
        // mismatch.
        int w = -1;
        unsigned h = 0;
        EXPECT_EQ(c.answer, Load(c.img, &w, &h));
        EXPECT_EQ(c.width, w) << "sizes are stored also for a refused image";
        EXPECT_EQ(c.height, h);
        ASSERT_EQ(size_t(c.uploaded), rec.levels.size());
        EXPECT_EQ(c.maxLevel, rec.maxLevel);
        // Guards the calls on the first and last level, and the shift below, which would be by -1
        // when nothing went up.
        if (!rec.levels.empty()) {
            EXPECT_EQ(c.internalFormat, rec.levels[0].internalFormat);
            EXPECT_EQ(c.format, rec.levels[0].format);
            // The last level's width gives away where the chain stopped: 256 >> 4 is 16 for the
            // DXT1 case, and 4 >> 2 is 1 for the plain one.
            EXPECT_EQ(c.width >> (c.uploaded - 1), int(rec.levels.back().width));
        }
    }
    EXPECT_EQ(-1, nnuTexLoadDDSTexImage2D(nullptr, nullptr, nullptr, 0)) << "nothing to read";
}

TEST(smpDdmLoadMemory, FillsEntriesInOrderAndStopsAtTheArchiveEnd)
{
    const dds::PixelFormat rgba8 = dds::MaskFormats()[7];
    // Three different widths, so each entry checked below tells which image landed in it.
    const Bytes a = dds::Image(8, 4, 1, rgba8, 1), b = dds::Image(16, 2, 1, rgba8, 2), c = dds::Image(4, 4, 1, rgba8, 3);
    // A stray chunk between the images is skipped.
    const Bytes archive = texc::Concat({texc::ArchiveHead("DDM ", 3), texc::Dsck(a), texc::Gbix(9), texc::Dsck(b),
                                        texc::Dsfn({"n"}), texc::Dsck(c)});
    EXPECT_EQ(3, smpDdmGetTextureCount(archive.data(), archive.size()));
    // Each counter accepts only its own archive tag and answers -1 for the other kind, not 0.
    EXPECT_EQ(-1, smpPvmGetTextureCount(archive.data(), archive.size()));
    const Bytes pvm = texc::Pvmh({a});
    EXPECT_EQ(1, smpPvmGetTextureCount(pvm.data(), pvm.size()));
    EXPECT_EQ(-1, smpDdmGetTextureCount(pvm.data(), pvm.size()));
    // The count starts at byte 10 and takes two bytes, so a length of 11 cuts it in half.
    EXPECT_EQ(-1, smpDdmGetTextureCount(archive.data(), 11));

    DdsRecorder rec;
    // The list is laid out inside this buffer, which therefore has to stay alive as long as the
    // list is used.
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
    // The first image's pixels start at byte 160: 32 bytes of archive and chunk heads, then the
    // 128-byte DDS header. Equal pointers show that GL is fed straight from the archive, without a
    // copy in between.
    EXPECT_EQ(archive.data() + 8 + 8 + 16 + 128, rec.levels[0].data);

    // Cut inside the last image: two textures, the last slot left alone.
    rec.Clear();
    int w2[3] = {-1, -1, -1};
    const size_t cutAt = archive.size() - 32; // inside the pixels
    // A truncated archive still answers 0, so the return value alone does not tell a caller that
    // entries are missing.
    EXPECT_EQ(0, smpDdmLoadMemory(list, const_cast<uint8_t*>(archive.data()), w2, nullptr, cutAt));
    EXPECT_EQ(2u, rec.levels.size());
    EXPECT_EQ(4, w2[2]) << "its header was still readable";
    // Cut before the last chunk's head: the walk ends there.
    rec.Clear();
    int w3[3] = {-1, -1, -1};
    // Leaves 4 bytes of the last chunk, too few for a tag and a size. Unlike the cut above, the
    // image header is never reached, so the third width keeps its -1.
    EXPECT_EQ(0, smpDdmLoadMemory(list, const_cast<uint8_t*>(archive.data()), w3, nullptr,
                                  archive.size() - texc::Dsck(c).size() + 4));
    EXPECT_EQ(2u, rec.levels.size());
    EXPECT_EQ(-1, w3[2]);

    // A count larger than the list fills only the list.
    rec.Clear();
    std::vector<uint8_t> small(nnEstimateTexlistSize(1));
    _NNS_TEXLIST* one = nullptr;
    nnSetUpTexlist(&one, 1, small.data());
    // The size arrays are optional, and null is passed for both. The list's own count of 1 limits
    // the walk, not the archive's 3.
    EXPECT_EQ(0, smpDdmLoadMemory(one, const_cast<uint8_t*>(archive.data()), nullptr, nullptr, archive.size()));
    EXPECT_EQ(1u, rec.levels.size());

    // A wrong tag is an error, whereas running out of bytes was not.
    EXPECT_EQ(-1, smpDdmLoadMemory(list, const_cast<uint8_t*>(pvm.data()), nullptr, nullptr, pvm.size()));
}

TEST_F(SpkTextureEssenceTest, TheVMLSetupRegistersBothTextureFactoriesAfterNLIF)
{
    auto* essences = new SpkEssenceServer;
    ASSERT_NE(essences, nullptr);
    EXPECT_EQ(1, SpkSetupCorvennaVMLSystem(essences, nullptr));
    // The setup is looked up by the chunk tag read as a number with its first character highest:
    // 0x44445320 is 'D', 'D', 'S', space.
    EXPECT_EQ(&SetUpNNTextureDDSInstance, essences->_GetEssenceSetup(0x44445320u));
    EXPECT_EQ(&SetUpNNTextureDDMInstance, essences->_GetEssenceSetup(0x44444D20u));
    EXPECT_EQ(0x44445320u, essenceTexureDDS_GetMatchingID());
    EXPECT_EQ(0x44444D20u, essenceTexureDDM_GetMatchingID());
    // The set-up also hangs the pre-branch callback; a second set-up would add it again.
    SpkExitCorvennaVMLSystem();
    delete essences;

    // The factories make empty essences of the chunk's kind; without a layer heap none.
    Bytes c = SpkLayerChunk("DDS ", dds::Image(4, 4, 1, dds::MaskFormats()[7], 1));
    SpkEssenceBase* dds = SetUpNNTextureDDSInstance(AsChunk(c));
    // The same "DDS " chunk goes to the DDM factory on purpose: the kind of essence follows from
    // the factory called, not from the tag in the chunk.
    SpkEssenceBase* ddm = SetUpNNTextureDDMInstance(AsChunk(c));
    ASSERT_NE(nullptr, dds);
    ASSERT_NE(nullptr, ddm);
    EXPECT_EQ(0x44445320u, dds->GetMatchingId());
    EXPECT_EQ(0x44444D20u, ddm->GetMatchingId());
    EXPECT_EQ(0, SpkTexGetSurfaceNum(dds)) << "no list before the chunk is attached";
    EXPECT_EQ(0u, SpkTexGetSizeW(ddm, 0));
    // Both essences have to go before the layer is shut down below, because the heap they came
    // from goes with it.
    delete dds;
    delete ddm;
    SpkEssenceTextureBase base;
    EXPECT_EQ(0x47424958u, base.GetMatchingId());
    // The base class accepts even a null chunk and marks itself as a texture; the DDS class
    // refuses null with 0.
    EXPECT_EQ(1, base.AttachChunkData(nullptr));
    EXPECT_EQ(SPK_TAG_ESSENCE_TEXTURE, base.m_tag);
    EXPECT_EQ(0u, base.GetTextureSizeH(0));
    SpkExitCorvennaSystem();
    EXPECT_EQ(nullptr, SetUpNNTextureDDSInstance(AsChunk(c)));
    EXPECT_EQ(nullptr, SetUpNNTextureDDMInstance(AsChunk(c)));
    // Brings the layer up again on the fixture's arena, so the test leaves it in the state it
    // found.
    SpkInitCorvennaSystem(arena_, kArenaSize);
}

TEST_F(SpkTextureEssenceTest, DdsEssenceUploadsItsImageAndAnswersItsOnlySize)
{
    const dds::PixelFormat rgb24 = {24, 0, 0xFF0000, 0xFF00, 0xFF, nullptr};
    struct Case {
        const char* name;
        Bytes image;
        int attached;
        size_t uploaded;
        unsigned width, height;
    };
    const Case cases[] = {
        {"DXT1 256x64, 9 levels named, 5 go up", dds::Image(256, 64, 9, dds::Dxt("DXT1"), 1), 1, 5, 256, 64},
        {"X8R8G8B8", dds::Image(8, 2, 1, dds::MaskFormats()[8], 2), 1, 1, 8, 2},
        {"24-bit refused, its sizes kept", dds::Image(4, 16, 1, rgb24, 3), 0, 0, 4, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec_.Clear();
        // Taken before the factory runs, so the final comparison covers the essence itself as well
        // as its list.
        const uint32_t before = UsedBlocks();
        Bytes chunk = SpkLayerChunk("DDS ", c.image);
        SpkEssenceBase* e = SetUpNNTextureDDSInstance(AsChunk(chunk));
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(c.attached, e->AttachChunkData(AsChunk(chunk)));
        // The tag is set only by a successful attach, so a refused essence can be told from a
        // loaded one by it.
        EXPECT_EQ(c.attached == 1, e->m_tag == SPK_TAG_ESSENCE_TEXTURE);
        ASSERT_EQ(c.uploaded, rec_.levels.size());
        if (!rec_.levels.empty()) {
            EXPECT_EQ(chunk.data() + sizeof(SpChunk) + 128, rec_.levels[0].data) << "the image at the chunk's data";
        }
        // The list of one entry stays, also for a refused image, until destruction.
        EXPECT_EQ(1, SpkTexGetSurfaceNum(e));
        // The list pointer belongs to the texture base class, hence the cast. Its address must lie
        // in the arena, which shows it came from the layer's heap.
        EXPECT_TRUE(InArena(static_cast<SpkEssenceTextureBase*>(e)->m_texList));
        // A DDS essence ignores the index: 5 answers the same size as 0, although the list has one
        // entry. The DDM essence answers 0 past its list instead.
        for (unsigned n : {0u, 5u}) {
            EXPECT_EQ(c.width, SpkTexGetSizeW(e, n));
            EXPECT_EQ(c.height, SpkTexGetSizeH(e, n));
        }
        delete e;
        EXPECT_EQ(before, UsedBlocks()) << "the list buffer goes with the essence";
    }

    // Data that does not lie inside the chunk is refused before anything is made.
    Bytes bad = SpkLayerChunk("DDS ", dds::Image(4, 4, 1, dds::MaskFormats()[7], 1));
    // Moves the start of the image beyond the chunk's own size; the attach has to notice this from
    // the head alone.
    AsChunk(bad)->data_offset = AsChunk(bad)->size + 9;
    SpkEssenceTextureDDS outside;
    EXPECT_EQ(0, outside.AttachChunkData(AsChunk(bad)));
    EXPECT_EQ(0, SpkTexGetSurfaceNum(&outside));
    EXPECT_EQ(0, outside.AttachChunkData(nullptr));
}

TEST_F(SpkTextureEssenceTest, DdmEssenceFillsOneEntryPerImageWithItsSizes)
{
    const dds::PixelFormat rgba8 = dds::MaskFormats()[7], rgb24 = {24, 0, 0xFF0000, 0xFF00, 0xFF, nullptr};
    // A stray chunk between images is skipped; a refused image keeps its entry.
    Bytes chunk = SpkLayerChunk("DDM ", texc::Concat({texc::ArchiveHead("DDM ", 3), texc::Dsck(dds::Image(8, 4, 1, rgba8, 1)),
                                                   texc::Gbix(7), texc::Dsck(dds::Image(4, 4, 1, rgb24, 2)),
                                                   texc::Dsck(dds::Image(16, 2, 2, rgba8, 3))}));
    const uint32_t before = UsedBlocks();
    SpkEssenceBase* e = SetUpNNTextureDDMInstance(AsChunk(chunk));
    ASSERT_NE(nullptr, e);
    // One refused image does not fail the archive. The attach answers 1 here, while a DDS essence
    // with the same kind of image answers 0.
    EXPECT_EQ(1, e->AttachChunkData(AsChunk(chunk)));
    EXPECT_EQ(SPK_TAG_ESSENCE_TEXTURE, e->m_tag);
    EXPECT_EQ(3, SpkTexGetSurfaceNum(e));
    // This 3 counts uploaded levels, 1 + 0 + 2, and matches the number of entries only by chance.
    EXPECT_EQ(3u, rec_.levels.size()) << "one level, none, two levels";
    // The fourth value is for index 3, one past the last entry. Entry 1 keeps its 4 x 4 although
    // its image was refused.
    const unsigned widths[] = {8, 4, 16, 0}, heights[] = {4, 4, 2, 0};
    for (unsigned n = 0; n < 4; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(widths[n], SpkTexGetSizeW(e, n)) << "0 past the list";
        EXPECT_EQ(heights[n], SpkTexGetSizeH(e, n));
    }
    delete e;
    EXPECT_EQ(before, UsedBlocks()) << "list and size arrays go with the essence";

    // Refused before anything is allocated: another tag, a count the bytes cannot hold.
    struct Bad {
        const char* name;
        Bytes data;
    };
    const Bytes one = texc::Dsck(dds::Image(4, 4, 1, rgba8, 1));
    const Bad bads[] = {
        {"a PVMH archive", texc::Pvmh({dds::Image(4, 4, 1, rgba8, 1)})},
        {"a count of 60000 over one image", texc::Concat({texc::ArchiveHead("DDM ", 60000), one})},
        {"a head cut before its count", Bytes{'D', 'D', 'M', ' ', 8, 0, 0, 0, 0, 0}},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.name);
        rec_.Clear();
        Bytes c = SpkLayerChunk("DDM ", b.data);
        SpkEssenceTextureDDM d;
        // Taken after the essence is constructed, so it isolates what the attach itself allocates.
        const uint32_t held = UsedBlocks();
        EXPECT_EQ(0, d.AttachChunkData(AsChunk(c)));
        EXPECT_EQ(held, UsedBlocks());
        EXPECT_EQ(0, SpkTexGetSurfaceNum(&d));
        EXPECT_TRUE(rec_.levels.empty());
    }
    // An archive of no textures is an empty list.
    Bytes none = SpkLayerChunk("DDM ", texc::ArchiveHead("DDM ", 0));
    SpkEssenceTextureDDM empty;
    // A count of 0 is valid and answers 1, unlike the malformed archives above; only its size
    // queries fall back to 0.
    EXPECT_EQ(1, empty.AttachChunkData(AsChunk(none)));
    EXPECT_EQ(0, SpkTexGetSurfaceNum(&empty));
    EXPECT_EQ(0u, empty.GetTextureSizeW(0));
}

TEST_F(SpkTextureEssenceTest, AListPutInByTheGameAndClearedIsNotReleased)
{
    // The game lends framework lists to essences and clears the pointer before the
    // essence dies: destruction then frees only what the essence allocated.
    Bytes chunk = SpkLayerChunk("DDS ", dds::Image(4, 4, 1, dds::MaskFormats()[7], 1));
    const uint32_t before = UsedBlocks();
    auto* e = new SpkEssenceTextureDDS;
    ASSERT_NE(nullptr, e);
    ASSERT_EQ(1, e->AttachChunkData(AsChunk(chunk)));
    // The block count still returns to its start value afterwards, so the essence must free its
    // list buffer through something other than this pointer. Clearing it only keeps destruction
    // from releasing the list's textures.
    e->m_texList = nullptr;
    delete e;
    EXPECT_EQ(before, UsedBlocks());
    // The query functions take a null essence and answer 0, so callers need no check of their own.
    EXPECT_EQ(0, SpkTexGetSurfaceNum(nullptr));
    EXPECT_EQ(0u, SpkTexGetSizeH(nullptr, 0));
}
