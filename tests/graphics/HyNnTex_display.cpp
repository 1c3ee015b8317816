// DDS levels uploaded into a real GL texture (Mesa under Xvfb) and read back.
#include "tests/fixtures/NnGlPbuffer.h"

#include "graphics/HyNnTex.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tests/fixtures/GlTexState.h"

#include <GL/glext.h>

#include <cstring>
#include <vector>

namespace {

// Leaves the new name bound, because the loader and the queries below take no texture name and
// work on whatever is bound to GL_TEXTURE_2D.
GLuint NewBoundTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    return name;
}

} // namespace

TEST(HyNnTexDisplay, UploadedLevelsReadBackAsTheirSource)
{
    NnGlPbuffer gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();

    // DXT chains: every level decodes to what libsquish decodes.
    for (const char* code : {"DXT1", "DXT3", "DXT5"}) {
        SCOPED_TRACE(code);
        const dds::PixelFormat f = dds::Dxt(code);
        const std::vector<uint8_t> img = dds::Image(32, 16, 6, f, 2);
        GLuint tex = NewBoundTexture();
        // The header counts six levels, but after 8x4 comes 4x2, which is lower than a block, so
        // level 2 is the last.
        ASSERT_EQ(2, HyNnTexLoadDDSTexImage2D(img.data(), 0, img.size())) << "32x16, 16x8, 8x4";
        EXPECT_EQ(2, GlTexParam(GL_TEXTURE_MAX_LEVEL));
        for (int level = 0; level <= 2; level++) {
            const GLint w = GlTexLevelParam(level, GL_TEXTURE_WIDTH), h = GlTexLevelParam(level, GL_TEXTURE_HEIGHT);
            EXPECT_EQ(32 >> level, w);
            EXPECT_EQ(16 >> level, h);
            std::vector<uint8_t> got(size_t(w * h * 4));
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
            EXPECT_EQ(dds::DecodedDxtLevel(32, 16, uint32_t(level), f, 2), got) << "level " << level;
        }
        glDeleteTextures(1, &tex);
    }

    // Plain formats: every row of the mask table defines its levels; where GL keeps
    // the precision, reading back in the upload's own format and type gives the
    // source bytes. A replacement upload overwrites the texels in place.
    struct Exact {
        size_t row;
        GLenum format, type;
    };
    // Rows are positions in the mask table; one not listed here is checked for level sizes,
    // maximum level and GL errors, but not read back.
    const Exact exact[] = {
        {1, GL_ALPHA, GL_UNSIGNED_BYTE},
        {2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {5, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
        {7, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
        {10, GL_LUMINANCE, GL_UNSIGNED_BYTE},
        {11, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    };
    const std::vector<dds::PixelFormat> rows = dds::MaskFormats();
    for (size_t row = 0; row < rows.size(); row++) {
        SCOPED_TRACE(row);
        const dds::PixelFormat& f = rows[row];
        GLuint tex = NewBoundTexture();
        const std::vector<uint8_t> img = dds::Image(6, 3, 3, f, 4);
        ASSERT_EQ(2, HyNnTexLoadDDSTexImage2D(img.data(), 0, img.size()));
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        EXPECT_EQ(2, GlTexParam(GL_TEXTURE_MAX_LEVEL));
        EXPECT_EQ(3, GlTexLevelParam(1, GL_TEXTURE_WIDTH));
        EXPECT_EQ(1, GlTexLevelParam(2, GL_TEXTURE_HEIGHT));
        for (const Exact& e : exact) {
            if (e.row != row)
                continue;
            // Built with 9 where the first image had 4, so texels left over from the first upload
            // would show as a mismatch.
            const std::vector<uint8_t> other = dds::Image(6, 3, 3, f, 9);
            // A replacement needs levels of the same size already in place, which the first upload
            // gave this texture: 6x3, 3x1 and 1x1.
            ASSERT_EQ(2, HyNnTexLoadDDSTexImage2D(other.data(), 1, other.size()));
            for (int level = 0; level <= 2; level++) {
                const std::vector<uint8_t> want = dds::LevelBytes(6, 3, uint32_t(level), f, 9);
                std::vector<uint8_t> got(want.size());
                // Rows must come back tight: with GL's default alignment of 4, the 6-byte rows of
                // an 8-bit 6x3 level would start 8 bytes apart and write past the end of got.
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glGetTexImage(GL_TEXTURE_2D, level, e.format, e.type, got.data());
                EXPECT_EQ(want, got) << "level " << level;
            }
        }
        glDeleteTextures(1, &tex);
    }
}

TEST(HyNnTexDisplay, DummyTextureIsALinearNameWithoutImage)
{
    NnGlPbuffer gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const unsigned name = HyNnGenerateDummyTexture();
    ASSERT_NE(0u, name);
    EXPECT_EQ(name, gDummyTexName);
    // GL calls a generated name a texture only once it has been bound, so this also shows that the
    // name was bound, as the parameter queries below need it to be.
    EXPECT_TRUE(glIsTexture(name));
    // A new texture starts with GL_NEAREST_MIPMAP_LINEAR here, so GL_LINEAR must have been set.
    EXPECT_EQ(GL_LINEAR, GlTexParam(GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_LINEAR, GlTexParam(GL_TEXTURE_MAG_FILTER));
    // Width 0 is GL's answer for a level that was never defined.
    EXPECT_EQ(0, GlTexLevelParam(0, GL_TEXTURE_WIDTH));
    glGetError(); // the anisotropy setting is an error where Mesa lacks the extension
    EXPECT_EQ(1, HyNnReleaseDummyTexture());
    EXPECT_EQ(0u, gDummyTexName);
    EXPECT_FALSE(glIsTexture(name));
    // Releasing again with no name left is allowed and gives the same answer.
    EXPECT_EQ(1, HyNnReleaseDummyTexture());
}
