// The layer's archive and texture-file loading into real GL textures (Mesa under
// Xvfb).
#include "tests/fixtures/NnGlPbuffer.h"

#include "nn/SpkEssenceTexture.h"
#include "nn/SpkTexFile.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/formats/CkTexContainers.h"

#include <cstring>
#include <vector>

namespace {

// Backing memory for the layer's heap. It is static, so it outlives the essence test that hands it
// to the layer and shuts the layer down again.
alignas(32) unsigned char g_arena[1u << 20];

} // namespace

TEST(SpkEssenceTextureDisplay, ArchiveEntriesGetTexturesWithTheLayersFilters)
{
    // The context has to exist before anything is loaded, since loading creates textures at once.
    NnGlPbuffer gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // A 256 x 64 DXT1 chain of 9 levels goes up to 16 x 4; a one-level plain image;
    // and a 24-bit image that is refused and keeps its entry without levels.
    const dds::PixelFormat rgb24 = {24, 0, 0xFF0000, 0xFF00, 0xFF, nullptr};
    const std::vector<uint8_t> archive = texc::Ddm({dds::Image(256, 64, 9, dds::Dxt("DXT1"), 1),
                                                    dds::Image(4, 4, 1, dds::MaskFormats()[8], 2),
                                                    dds::Image(4, 4, 1, rgb24, 3)});
    std::vector<uint8_t> buffer(nnEstimateTexlistSize(3));
    _NNS_TEXLIST* list = nullptr;
    nnSetUpTexlist(&list, 3, buffer.data());
    ASSERT_EQ(0, smpDdmLoadMemory(list, const_cast<uint8_t*>(archive.data()), nullptr, nullptr, archive.size()));
    struct Want {
        // For a loaded entry the maximum level is the number of levels uploaded less one: the DXT1
        // chain runs 256 x 64, 128 x 32, 64 x 16, 32 x 8, 16 x 4, so 5 levels give 4.
        GLint min, maxLevel, width0, internal;
    };
    const Want want[] = {
        {GL_LINEAR_MIPMAP_LINEAR, 4, 256, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {GL_LINEAR, 0, 4, GL_RGB},
        {GL_NEAREST_MIPMAP_LINEAR, 1000, 0, 0}, // GL's defaults: nothing was set
    };
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        // Holds for the refused image too: GL reports a name as a texture once it has been bound,
        // even if no level was ever given to it.
        ASSERT_TRUE(glIsTexture(list->entries[i].texture));
        glBindTexture(GL_TEXTURE_2D, list->entries[i].texture);
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
        EXPECT_EQ(want[i].min, v);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &v);
        EXPECT_EQ(want[i].maxLevel, v);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &v);
        EXPECT_EQ(want[i].width0, v);
        // 0 marks the refused entry. It has no level 0, so there is no format to compare.
        if (want[i].internal != 0) {
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
            EXPECT_EQ(want[i].internal, v);
        }
    }
    glGetError(); // anisotropy where Mesa lacks the extension
    // Copied out first, because the check after the release needs the name and should not depend
    // on what the release leaves in the list.
    const GLuint first = list->entries[0].texture;
    EXPECT_EQ(1, nnuTexRelease(list));
    EXPECT_FALSE(glIsTexture(first));
}

TEST(SpkEssenceTextureDisplay, DdsEssenceOwnsItsFilteredTextureUntilDestroyed)
{
    NnGlPbuffer gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    SpkInitCorvennaSystem(g_arena, sizeof g_arena);
    const std::vector<uint8_t> image = dds::Image(256, 64, 9, dds::Dxt("DXT1"), 1);
    std::vector<uint8_t> chunk(sizeof(SpChunk), 0);
    SpChunk head = {};
    std::memcpy(head.tag, "DDS ", 4);
    head.size = uint32_t(image.size() + 8);
    // The image follows directly after the head, which is where the insert below puts it.
    head.data_offset = sizeof(SpChunk);
    std::memcpy(chunk.data(), &head, sizeof head);
    chunk.insert(chunk.end(), image.begin(), image.end());
    SpkEssenceBase* e = SetUpNNTextureDDSInstance(reinterpret_cast<SpChunk*>(chunk.data()));
    ASSERT_NE(nullptr, e);
    ASSERT_EQ(1, e->AttachChunkData(reinterpret_cast<SpChunk*>(chunk.data())));
    // Kept by value, since the list it is read from is gone once the essence is deleted.
    const GLuint name = static_cast<SpkEssenceTextureBase*>(e)->m_texList->entries[0].texture;
    ASSERT_TRUE(glIsTexture(name));
    GLint bound = 0, v = 0;
    // The parameter queries below never bind the texture themselves. They rely on the attach
    // having left it bound, so this check has to come first.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLint(name), bound) << "left bound as the 2D texture";
    // The header's 9 levels make the filter the mip-mapped one; 5 levels went up.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, v);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &v);
    EXPECT_EQ(GL_LINEAR, v);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &v);
    EXPECT_EQ(4, v);
    // Level 4 is the last one uploaded, and 256 >> 4 is 16.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 4, GL_TEXTURE_WIDTH, &v);
    EXPECT_EQ(16, v);
    glGetError(); // anisotropy where Mesa lacks the extension
    delete e;
    EXPECT_FALSE(glIsTexture(name));
    // Only after the delete, because the essence and its list live in the arena that this shuts
    // down.
    SpkExitCorvennaSystem();
}

TEST(SpkEssenceTextureDisplay, TextureFilesBecomeTexturesWithTheirEntriesFilters)
{
    NnGlPbuffer gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    TempDir dir;
    // DXT5 naming 7 levels goes up to 16 x 4 (maximum level 2); the cut file is refused.
    const std::vector<uint8_t> dxt = dds::Image(64, 16, 7, dds::Dxt("DXT5"), 1);
    const std::vector<uint8_t> plain = dds::Image(8, 2, 1, dds::MaskFormats()[7], 2);
    dir.Write("dxt.dds", std::string(dxt.begin(), dxt.end()));
    dir.Write("plain.dds", std::string(plain.begin(), plain.end()));
    // 140 bytes hold the 128-byte header and 12 of the 64 pixel bytes, so the header reads well
    // and the pixels fall short.
    dir.Write("cut.dds", std::string(plain.begin(), plain.begin() + 140));
    // The list below names its files without a directory, so the path must be set before loading.
    ASSERT_EQ(1, nnuTexSetFilePath(dir.path().c_str()));
    NNS_TEXFILE files[3] = {};
    // The cut file sits in the middle to show that a failure neither stops the loading nor shifts
    // later files: plain.dds still lands in entry 2.
    const char* names[3] = {"dxt.dds", "cut.dds", "plain.dds"};
    const uint32_t mins[3] = {NND_TEXFILTER_LINEAR_MIPMAP_NEAREST, 0, NND_TEXFILTER_NEAREST};
    for (int i = 0; i < 3; i++) {
        files[i].type = NND_TEXFILE_TYPE_FILE;
        files[i].fileName = names[i];
        files[i].minFilter = mins[i];
        // Opposite to the minifying filter of the same entry, so a loader that swapped the two
        // would be caught.
        files[i].magFilter = i == 0 ? NND_TEXFILTER_NEAREST : NND_TEXFILTER_LINEAR;
    }
    const NNS_TEXFILELIST list = {3, files};
    std::vector<uint8_t> buffer(nnEstimateTexlistSize(3));
    _NNS_TEXLIST* textures = nullptr;
    nnSetUpTexlist(&textures, 3, buffer.data());
    // The answer is the number of files loaded, not a plain success flag: 2 of 3 here.
    EXPECT_EQ(2, nnuTexLoadFile(textures, &list));
    // Unlike a refused image in an archive, which keeps a texture without levels, a failed file
    // leaves name 0.
    EXPECT_EQ(0u, textures->entries[1].texture) << "the cut file";

    struct Want {
        int entry;
        GLint min, mag, maxLevel, width0, internal;
    };
    // Entry 1 is left out because it has no texture to query. The filters are GL's values here,
    // while the file list used the library's own constants.
    const Want want[] = {
        {0, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, 2, 64, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {2, GL_NEAREST, GL_LINEAR, 0, 8, GL_RGBA},
    };
    for (const Want& w : want) {
        SCOPED_TRACE(w.entry);
        ASSERT_TRUE(glIsTexture(textures->entries[w.entry].texture));
        glBindTexture(GL_TEXTURE_2D, textures->entries[w.entry].texture);
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
        EXPECT_EQ(w.min, v);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &v);
        EXPECT_EQ(w.mag, v);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &v);
        EXPECT_EQ(w.maxLevel, v);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &v);
        EXPECT_EQ(w.width0, v);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
        EXPECT_EQ(w.internal, v);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // Releasing succeeds even with the empty entry in the middle of the list.
    EXPECT_EQ(1, nnuTexRelease(textures));
    // The path is kept outside this test and would otherwise go on pointing to a temporary
    // directory that is about to go.
    nnuTexSetFilePath(nullptr);
}
