// Texture lists from every container kind under Mesa: the GL textures' levels and
// state, and a quad drawn with plain GL that shows the decoded image.
#include "tests/fixtures/NnGlPbuffer.h"

#include "graphics/HyNnTex.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tests/fixtures/GlTexState.h"
#include "tools/contentkit/formats/CkTexContainers.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using texc::Bytes;

// The pbuffer and the test images share this side, which lets DrawQuad map one texel to one pixel.
// A full chain of levels is 16, 8, 4, 2 and 1 wide.
constexpr int kTexSide = 16;

// Leaves out every fourth byte, so alpha takes no part in the comparisons. The size must be a
// multiple of 4, because each step reads three bytes from i on.
std::vector<uint8_t> Rgb(const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

// Draws the texture over the whole 16 x 16 pbuffer, one texel a pixel, and answers
// the RGB of every pixel (bottom row first, as texture rows are).
std::vector<uint8_t> DrawQuad(const NnGlPbuffer& gl, GLuint texture)
{
    // The projection spans 0 to 1 both ways, so the corners of the quad have the same numbers as
    // their texture coordinates. The viewport is not set here: the context's initial one, the size
    // of the pbuffer, is relied on.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_REPLACE takes the texel as it is, whatever the current colour. At one texel a pixel the
    // samples fall on the texel centres of level 0, so even a linear filter gives back single
    // texels.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    return Rgb(gl.ReadPixels());
}

// Channels may differ by one step of rounding.
void ExpectClose(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got)
{
    // The loop below indexes both vectors by the size of want, so a mismatch has to end the helper
    // here.
    ASSERT_EQ(want.size(), got.size());
    int off = 0;
    // Counts the bad channels instead of reporting each, as one image has 16 * 16 * 3 = 768 of
    // them. 26 against 27 passes, 26 against 28 counts.
    for (size_t i = 0; i < want.size(); i++)
        off += std::abs(int(want[i]) - int(got[i])) > 1;
    EXPECT_EQ(0, off) << "channels off by more than 1";
}

// Brings up the object manager and then the texture system on a current GL context, and takes them
// down in the opposite order. Tests use Drop on what they create, so that the count of textures is
// 0 at the end.
class HyTextureDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ok()) << gl.error();
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        ASSERT_EQ(1, _hyTextureSystemOpenLibrary());
        ASSERT_EQ(1, _hyTextureSystemInitNNGL(nullptr, 0));
        ASSERT_NE(0u, gDummyTexName);
    }
    void TearDown() override
    {
        // The object manager goes first, so that objects it still holds are dealt with while the
        // texture system and the GL context exist. Only then is the texture count expected to be
        // 0.
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
        EXPECT_EQ(0, _hyTextureSystemGetTextureCount());
        _hyTextureSystemFinishNNGL();
        _hyTextureSystemCloseLibrary();
        glGetError(); // anisotropy is an error where Mesa lacks the extension
    }
    // Destroy only releases the container; the server pass carries out the pending deletion, so a
    // check right after Drop can see the GL texture gone. The pointer must not be used afterwards,
    // so callers read the names they need first.
    static void Drop(HyContainer* c)
    {
        c->Destroy();
        _hyObjectManagerServer();
    }
    // As a member it is made before SetUp and destroyed after TearDown, so the context is there
    // for every GL call of a test.
    NnGlPbuffer gl{kTexSide, kTexSide};
};

} // namespace

TEST_F(HyTextureDisplay, EveryContainerKindDrawsItsDecodedImage)
{
    const dds::PixelFormat dxt1 = dds::Dxt("DXT1"), dxt3 = dds::Dxt("DXT3"), dxt5 = dds::Dxt("DXT5");
    const dds::PixelFormat rgba8 = dds::MaskFormats()[7];
    // 16 x 16 with 5 levels: DXT chains stop at 4 x 4 (highest level 2: mip-mapped
    // filters); the plain image keeps all 5.
    const Bytes i1 = dds::Image(kTexSide, kTexSide, 5, dxt1, 1), i3 = dds::Image(kTexSide, kTexSide, 5, dxt3, 3);
    const Bytes i5 = dds::Image(kTexSide, kTexSide, 5, dxt5, 5), ip = dds::Image(kTexSide, kTexSide, 5, rgba8, 7);
    // The last argument pairs an image with its expected pixels: 1 for i1 and want1, 3 for i3 and
    // want3, and so on. Only level 0 is decoded, since that is the level DrawQuad shows.
    const std::vector<uint8_t> want1 = Rgb(dds::DecodedDxtLevel(kTexSide, kTexSide, 0, dxt1, 1));
    const std::vector<uint8_t> want3 = Rgb(dds::DecodedDxtLevel(kTexSide, kTexSide, 0, dxt3, 3));
    const std::vector<uint8_t> want5 = Rgb(dds::DecodedDxtLevel(kTexSide, kTexSide, 0, dxt5, 5));
    const std::vector<uint8_t> wantP = Rgb(dds::Pattern(kTexSide, kTexSide, 7));
    // images and levels run in parallel, one entry for each texture unit in the order of the
    // container. levels holds counts, not highest indices, and images points at the want vectors
    // above, which must outlive the cases.
    struct Case {
        const char* name;
        Bytes data;
        std::vector<const std::vector<uint8_t>*> images;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {"DDS", i1, {&want1}, {3}},
        {"PVRT", texc::Pvrt(i5), {&want5}, {3}},
        {"DSCK", texc::Dsck(i3), {&want3}, {3}},
        {"GBIX", texc::Concat({texc::Gbix(1), texc::Pvrt(ip)}), {&wantP}, {5}},
        {"PVMH", texc::Pvmh({i1, ip}), {&want1, &wantP}, {3, 5}},
        {"DDM", texc::Ddm({i5, i3, i1}), {&want5, &want3, &want1}, {3, 3, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HyTexture* t = new HyTexture(const_cast<uint8_t*>(k.data.data()), 0, k.data.size());
        ASSERT_FALSE(t->IsFailed());
        // An ASSERT, because the loop below asks for the texture info of that many units. The DDM
        // case has three, in the order i5, i3, i1.
        ASSERT_EQ(int(k.images.size()), t->m_unitCount);
        EXPECT_EQ(1, t->_setup(0));
        for (size_t i = 0; i < k.images.size(); i++) {
            const GLuint name = t->GetTextureInfo(int(i))->texture;
            ASSERT_NE(0u, name);
            // With background loading off, the real texture must be there after the first _setup,
            // not the placeholder.
            ASSERT_NE(gDummyTexName, name);
            glBindTexture(GL_TEXTURE_2D, name);
            // GL counts levels from 0: the 3 levels of a DXT chain give 2, the 5 of the plain
            // image give 4.
            EXPECT_EQ(k.levels[i] - 1, GlTexParam(GL_TEXTURE_MAX_LEVEL));
            // Halves the side at each level: 16, 8, 4 for a DXT chain, and on to 2 and 1 for the
            // plain image.
            for (int level = 0; level < k.levels[i]; level++)
                EXPECT_EQ(kTexSide >> level, GlTexLevelParam(level, GL_TEXTURE_WIDTH)) << "level " << level;
            EXPECT_EQ(GL_LINEAR_MIPMAP_NEAREST, GlTexParam(GL_TEXTURE_MIN_FILTER)) << "mode 1 promoted";
            EXPECT_EQ(GL_LINEAR, GlTexParam(GL_TEXTURE_MAG_FILTER));
            EXPECT_EQ(GL_REPEAT, GlTexParam(GL_TEXTURE_WRAP_S));
            EXPECT_EQ(GL_REPEAT, GlTexParam(GL_TEXTURE_WRAP_T));
            ExpectClose(*k.images[i], DrawQuad(gl, name));
        }
        // An index block over the archive's units shares their GL textures.
        const Bytes block = texc::Httb({uint32_t(k.images.size() - 1)});
        // The block holds one index, that of the last unit. For the DDM case it is 2, so unit 0 of
        // idx must have the GL name of unit 2 of t.
        HyTexture* idx = new HyTexture(const_cast<uint8_t*>(block.data()), t, nullptr, 0, block.size());
        ASSERT_FALSE(idx->IsFailed());
        EXPECT_EQ(t->GetTextureInfo(int(k.images.size() - 1))->texture, idx->GetTextureInfo(0)->texture);
        // idx refers to the textures of t and goes first, so that dropping t gives up the last
        // reference.
        Drop(idx);
        const GLuint first = t->GetTextureInfo(0)->texture;
        Drop(t);
        EXPECT_FALSE(glIsTexture(first)) << "the last reference deleted the GL texture";
    }
}

// Follows two units through the queue: both start on the placeholder, one server call uploads the
// first, and the flush uploads the rest. A list takes over new GL names only in _setup, hence the
// _setup call after each step.
TEST_F(HyTextureDisplay, BackgroundListsShowThePlaceholderUntilUploaded)
{
    const dds::PixelFormat rgba8 = dds::MaskFormats()[7];
    const Bytes archive = texc::Ddm({dds::Image(kTexSide, kTexSide, 1, rgba8, 2), dds::Image(kTexSide, kTexSide, 1, rgba8, 4)});
    // These switches belong to the texture system, not to this list, so the end of the test sets
    // both back.
    HyTextureSystemSetLoadBackGroundEnable(1);
    HyTextureSystemSetLoadBackGroundCopy(0);
    HyTexture* t = new HyTexture(const_cast<uint8_t*>(archive.data()), 0, archive.size());
    ASSERT_FALSE(t->IsFailed());
    EXPECT_EQ(1, t->_setup(0));
    EXPECT_EQ(gDummyTexName, t->GetTextureInfo(0)->texture);
    EXPECT_EQ(gDummyTexName, t->GetTextureInfo(1)->texture);
    // One call uploads one unit: after the next _setup, unit 0 has its own texture while unit 1
    // still shows the placeholder.
    HyTextureSystemServerExecute();
    EXPECT_EQ(gDummyTexName, t->GetTextureInfo(0)->texture) << "refreshed only by _setup";
    EXPECT_EQ(1, t->_setup(0));
    EXPECT_NE(gDummyTexName, t->GetTextureInfo(0)->texture);
    EXPECT_EQ(gDummyTexName, t->GetTextureInfo(1)->texture);
    // The list is not ready while one of its units still waits; it becomes ready in the _setup
    // that follows the flush.
    EXPECT_EQ(0, t->m_listReady);
    HyTextureSystemLoadBackGroundFlush();
    EXPECT_EQ(1, t->_setup(0));
    EXPECT_EQ(1, t->m_listReady);
    const GLuint second = t->GetTextureInfo(1)->texture;
    glBindTexture(GL_TEXTURE_2D, second);
    EXPECT_EQ(GL_LINEAR, GlTexParam(GL_TEXTURE_MIN_FILTER)) << "one level: no promotion";
    EXPECT_EQ(GL_LINEAR, GlTexParam(GL_TEXTURE_MAG_FILTER));
    ExpectClose(Rgb(dds::Pattern(kTexSide, kTexSide, 4)), DrawQuad(gl, second));
    HyTextureSystemSetLoadBackGroundEnable(0);
    HyTextureSystemSetLoadBackGroundCopy(1);
    Drop(t);
    EXPECT_TRUE(glIsTexture(gDummyTexName)) << "the placeholder stays";
}

// Goes from surfaces without image data, through a format that has no GL texture, to a page that
// is reloaded in place, and ends with the filter modes by number.
TEST_F(HyTextureDisplay, RawFormatsAndFilterModesSetTheirGlState)
{
    struct Raw {
        uint32_t format;
        GLint minFilter, wrap, compareMode;
        GLint width; // of level 0; 0 without an image
    };
    // The first row gets a GL texture but no image, so its level 0 has width 0. The others get
    // storage of 32 x 8 although no pixels are passed in.
    const Raw raws[] = {
        {0xF2000004, GL_LINEAR, GL_REPEAT, GL_NONE, 0},
        {0xF5000000, GL_LINEAR, GL_CLAMP, GL_NONE, 32},
        {0xF6000000, GL_LINEAR, GL_CLAMP_TO_BORDER, GL_COMPARE_R_TO_TEXTURE, 32},
        {0xF7000000, GL_NEAREST, GL_CLAMP_TO_BORDER, GL_NONE, 32},
    };
    for (const Raw& r : raws) {
        // Shows the top byte in decimal, so 0xF5000000 is traced as 245.
        SCOPED_TRACE(r.format >> 24);
        HyTextureSurface* s = new HyTextureSurface(32, 8, r.format, nullptr, nullptr, 0);
        ASSERT_FALSE(s->IsFailed());
        EXPECT_EQ(1, s->_setup(0));
        EXPECT_EQ(32, s->m_unit->_getWidth());
        EXPECT_EQ(8, s->m_unit->_getHeight());
        const GLuint name = s->m_unit->_getTexInfo()->texture;
        ASSERT_TRUE(glIsTexture(name));
        glBindTexture(GL_TEXTURE_2D, name);
        EXPECT_EQ(r.minFilter, GlTexParam(GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(r.wrap, GlTexParam(GL_TEXTURE_WRAP_S));
        EXPECT_EQ(r.compareMode, GlTexParam(GL_TEXTURE_COMPARE_MODE));
        EXPECT_EQ(r.width, GlTexLevelParam(0, GL_TEXTURE_WIDTH));
        // The shift binds tighter than the comparison, so this holds for the last two rows. GL's
        // default border colour is all zeros, so reading 1.0 shows that the surface has set it.
        if (r.format >> 24 >= 0xF6) {
            EXPECT_EQ(GL_LEQUAL, GlTexParam(GL_TEXTURE_COMPARE_FUNC));
            EXPECT_EQ(GL_LUMINANCE, GlTexParam(GL_DEPTH_TEXTURE_MODE));
            GLfloat border[4] = {};
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
            EXPECT_EQ(1.0f, border[0]);
            EXPECT_EQ(1.0f, border[3]);
        }
        Drop(s);
        EXPECT_FALSE(glIsTexture(name));
    }
    // The surface counts as good although its texture info is null, so callers must test the info
    // before they read a name from it.
    HyTextureSurface* none = new HyTextureSurface(4, 4, 0xF3000000, nullptr, nullptr, 0);
    ASSERT_FALSE(none->IsFailed());
    EXPECT_EQ(nullptr, none->m_unit->_getTexInfo()) << "no GL texture at all";
    Drop(none);

    // A chunk format (the font pages' 0x2002): a DDS image; with the trilinear
    // default on, mode 1 promotes to the trilinear filter.
    HyNnSetTexMapDefaultTriLinear(1);
    const Bytes la = dds::Image(kTexSide, kTexSide, 3, dds::MaskFormats()[11], 1);
    HyTextureSurface* page = new HyTextureSurface(kTexSide, kTexSide, 0x2002, const_cast<uint8_t*>(la.data()), nullptr,
                                                  0, la.size());
    // The default is put back before the filter is checked, and the page is still trilinear: the
    // setting is used during construction, not looked up later.
    HyNnSetTexMapDefaultTriLinear(0);
    ASSERT_FALSE(page->IsFailed());
    const GLuint pageName = page->m_unit->_getTexInfo()->texture;
    glBindTexture(GL_TEXTURE_2D, pageName);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, GlTexParam(GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_LUMINANCE8_ALPHA8, GlTexLevelParam(0, GL_TEXTURE_INTERNAL_FORMAT));
    // Reloading puts another image into the same GL texture.
    const Bytes next = texc::Pvrt(dds::Image(kTexSide, kTexSide, 3, dds::MaskFormats()[11], 6));
    _NNS_TEXINFO out{};
    // The page was made from a bare DDS image and is reloaded from one in a PVRT chunk. The GL
    // name must stay the same, both in out and in the unit, so that holders of the name see the
    // new image.
    EXPECT_EQ(1, page->m_unit->_reload(&out, next.data(), nullptr, next.size()));
    EXPECT_EQ(pageName, out.texture);
    EXPECT_EQ(pageName, page->m_unit->_getTexInfo()->texture);
    glBindTexture(GL_TEXTURE_2D, pageName);
    // Two bytes a texel: 16 * 16 * 2 = 512 bytes. Pack alignment 1 keeps GL from padding the rows,
    // which would write past this size for odd row lengths.
    std::vector<uint8_t> texels(size_t(kTexSide * kTexSide * 2));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    // Compared exactly, without the tolerance of ExpectClose, because the texels are stored and
    // read back uncompressed.
    EXPECT_EQ(dds::LevelBytes(kTexSide, kTexSide, 0, dds::MaskFormats()[11], 6), texels);
    Drop(page);

    // Filter modes by number on a mip-mapped texture.
    struct Mode {
        int mode;
        GLint min;
        int magMode;
        GLint mag;
    };
    // Mode 15 turns mip-mapping off although the image has 3 levels. A magMode of -1 comes out as
    // GL_LINEAR.
    const Mode modes[] = {
        {0, GL_NEAREST_MIPMAP_NEAREST, 0, GL_NEAREST}, {3, GL_NEAREST_MIPMAP_LINEAR, 1, GL_LINEAR},
        {6, GL_LINEAR_MIPMAP_NEAREST, 1, GL_LINEAR},   {9, GL_LINEAR_MIPMAP_NEAREST, 1, GL_LINEAR},
        {11, GL_LINEAR_MIPMAP_LINEAR, 1, GL_LINEAR},   {12, GL_LINEAR_MIPMAP_NEAREST, -1, GL_LINEAR},
        {15, GL_NEAREST, 2, GL_NEAREST},
    };
    const Bytes img = dds::Image(kTexSide, kTexSide, 3, dds::MaskFormats()[7], 1);
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        HyNnTextureSurface surface;
        _NNS_TEXINFO info{};
        ASSERT_EQ(1, surface.Setup(const_cast<uint8_t*>(img.data()), &info, m.mode, m.magMode, img.size()));
        EXPECT_EQ(info.texture, surface.GetTextureInfo()->texture);
        EXPECT_EQ(kTexSide, surface.m_width);
        glBindTexture(GL_TEXTURE_2D, info.texture);
        EXPECT_EQ(m.min, GlTexParam(GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(m.mag, GlTexParam(GL_TEXTURE_MAG_FILTER));
        GLfloat aniso = 0;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &aniso);
        // Where the extension is missing the query raises an error, and the anisotropy check is
        // left out.
        if (glGetError() == GL_NO_ERROR) {
            // By mode this gives 1 for 0 and 3, 2 for 6, 4 for 9 and 11, 8 for 12, and 1 again for
            // 15. The driver's limit caps it: with a limit of 2, mode 12 expects 2.
            const float want = m.mode >= 12 && m.mode <= 14 ? 8.0f : m.mode >= 9 ? (m.mode <= 11 ? 4.0f : 1.0f)
                                                                   : m.mode >= 6 ? 2.0f : 1.0f;
            GLfloat limit = 1;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &limit);
            EXPECT_EQ(want < limit ? want : limit, aniso);
        }
    }
}

// The framework's start makes the texture system (with the dummy texture) over the
// game's 0-byte texture heap, and its finish takes both away.
TEST(HyTextureSystemStart, FrameworkStartAndFinishBringTheTextureSystem)
{
    // This test does without the fixture, so it needs its own context, made before HySystemInit
    // because the start creates the dummy texture.
    NnGlPbuffer gl(kTexSide, kTexSide);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const HySystemConfigure c = HyGameConfigure(kTexSide, kTexSide);
    // The framework works in this block, whose size depends on the configuration. It is declared
    // here so that it outlives HySystemFinish.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size_t(HySystemCalcBufferSize(&c))]);
    ASSERT_EQ(1, HySystemInit(nullptr, 0, nullptr, &c, block.get()));
    ASSERT_NE(nullptr, _hy_texture_current_system);
    EXPECT_EQ(nullptr, _hy_texture_current_system->UsableHeap()) << "a heap over 0 bytes is none";
    // Kept in a local, since the finish sets gDummyTexName to 0 and the last check still needs the
    // old name.
    const GLuint dummy = gDummyTexName;
    EXPECT_TRUE(glIsTexture(dummy));
    const Bytes img = dds::Image(kTexSide, kTexSide, 1, dds::MaskFormats()[7], 1);
    HyTexture* t = new HyTexture(const_cast<uint8_t*>(img.data()), 0, img.size());
    EXPECT_FALSE(t->IsFailed());
    EXPECT_EQ(1, _hyTextureSystemGetTextureCount());
    // No server pass follows, so the texture's removal is left to HySystemFinish.
    t->Destroy();
    EXPECT_EQ(1, HySystemFinish());
    EXPECT_EQ(nullptr, _hy_texture_current_system);
    EXPECT_EQ(0u, gDummyTexName);
    EXPECT_FALSE(glIsTexture(dummy));
    glGetError();
}
