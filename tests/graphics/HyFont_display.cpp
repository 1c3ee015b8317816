// Text on a real 64 x 64 display: characters of fixed and proportional ASCII fonts and
// of a Unicode set, queued by a font and drawn by the environment's Render, land on
// the pixels FreeType drew them with; a glyph newly placed in the cache shows only
// once the cache is uploaded again.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyFont.h"
#include "graphics/HySystem.h"
#include "nnlib/System/nnSystem.h"
#include "tests/graphics/GraphicsKit.h"
#include "tools/contentkit/formats/CkFreeTypeFont.h"
#include "tests/fixtures/HyWindowFramework.h"

namespace {


// The red channel of the whole display, row 0 at the top.
std::vector<int> Reds()
{
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    glFinish();
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<int> red(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) red[size_t(y) * kSide + x] = px[(size_t(kSide - 1 - y) * kSide + x) * 4];
    return red;
}

// The display's red over the w x 16 pixels at (x0, y0) against a glyph's coverage (red
// text blended over black shows its alpha); a note per pixel off by more than the
// encoding's rounding and blending's.
::testing::AssertionResult Shows(const std::vector<int>& red, int x0, int y0, const FtCell& cell, int w)
{
    int off = 0, inked = 0;
    std::string where;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < w; ++x) {
            const int want = cell[size_t(y) * 8 + x], got = red[size_t(y0 + y) * kSide + x0 + x];
            inked += want > 128;
            if (std::abs(want - got) > FtEncodingTolerance(17) + 3) {
                if (off++ < 4) where += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                        std::to_string(got) + " for " + std::to_string(want);
            }
        }
    if (inked < 5) return ::testing::AssertionFailure() << "the glyph has no ink";
    if (off) return ::testing::AssertionFailure() << off << " pixels off:" << where;
    return ::testing::AssertionSuccess();
}

bool Dark(const std::vector<int>& red, int x0, int y0, int w, int h)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (red[size_t(y) * kSide + x] > 8) return false;
    return true;
}

} // namespace

TEST(HyFontDisplay, TextLandsOnItsGlyphsPixelsAndNewGlyphsAfterTheCacheUpload)
{
    HyWindowFramework window;
    ASSERT_TRUE(window.Open(kSide));
    HyEnv* env = new HyEnv(32, 4);
    _hy_env_current = env;

    FreeTypeFont ft(kFtDejaVuSans, 11, 8, 16);
    ASSERT_TRUE(ft.ok());
    const FtBytes ascii = ft.AsciiSet(17, false), widths = ft.Widths(false);
    FtBytes glyphs, directory;
    ft.Unicode(17, {'k', 'W', 0x3A9, 0x3042}, 5, &glyphs, &directory);
    HyFont* fixed = new HyFont(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    HyFont* prop =
        new HyFont(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, widths.data(), widths.size());
    ASSERT_EQ(1, fixed->LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()));
    ASSERT_EQ(1, fixed->MakeSjisTexture());

    // "ig" fixed, "ig" proportional, and a Greek omega and a hiragana from the Unicode
    // set, in red.
    const int iAdvance = ft.Advance('i');
    ASSERT_LT(iAdvance, 8);
    ASSERT_GE(fixed->RegUChar(0x3A9), 0);
    ASSERT_GE(fixed->RegUChar(0x3042), 0);
    auto queue = [&](HyFont* f, const char* s, float x, float y) {
        f->Color(2);
        for (const char* c = s; *c; ++c) {
            f->AsciiSetTextureVertexS(uint8_t(*c), x, y, -1, 0xFFFFFFFF, 1, 1);
            x += float(f->GetAsciiPropotionalWidth(uint8_t(*c)));
        }
    };
    fixed->StartDraw();
    queue(fixed, "ig", 2, 2);
    fixed->UcodeSetTextureVertexS(0x3A9, 0, 8, 30, 2, -1, 0xFFFFFFFF, 1, 1);
    fixed->UcodeSetTextureVertexS(0x3042, 0, 8, 40, 2, -1, 0xFFFFFFFF, 1, 1);
    fixed->EndDraw();
    prop->StartDraw();
    queue(prop, "ig", 2, 24);
    prop->EndDraw();
    EXPECT_EQ(1, fixed->ReLoadFontTexture());

    HyProjectDisplay(kHyDisplayOrtho, kSide);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(1, env->Render(1));
    std::vector<int> red = Reds();
    EXPECT_TRUE(Shows(red, 2, 2, ft.Cell('i'), 8));
    EXPECT_TRUE(Shows(red, 10, 2, ft.Cell('g'), 8)) << "the fixed font advances a whole cell";
    EXPECT_TRUE(Shows(red, 30, 2, ft.Cell(0x3A9), 8));
    EXPECT_TRUE(Shows(red, 40, 2, ft.Cell(0x3042), 8));
    EXPECT_TRUE(Shows(red, 2, 24, ft.Cell('i'), iAdvance));
    EXPECT_TRUE(Shows(red, 2 + iAdvance, 24, ft.Cell('g'), ft.Advance('g'))) << "proportional: by the advance";
    EXPECT_TRUE(Dark(red, 0, 44, kSide, 20));

    // The next frame: 'W' is placed in the cache. Drawn before the cache goes up again
    // it shows nothing; after, it shows.
    fixed->RefreshFontHash();
    HySystemEndFrame();
    HySystemBeginFrame();
    ASSERT_GE(fixed->RegUChar('W'), 0);
    fixed->StartDraw();
    fixed->UcodeSetTextureVertexS('W', 0, 8, 40, 44, -1, 0xFFFFFFFF, 1, 1);
    fixed->EndDraw();
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(1, env->Render(1));
    red = Reds();
    EXPECT_TRUE(Dark(red, 40, 44, 8, 16)) << "the texture still holds the old cache";
    EXPECT_EQ(1, fixed->ReLoadFontTexture());
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(1, env->Render(1));
    red = Reds();
    EXPECT_TRUE(Shows(red, 40, 44, ft.Cell('W'), 8));
    EXPECT_TRUE(Dark(red, 0, 0, 40, 44)) << "last frame's text is gone";
    fixed->RefreshFontHash();
    EXPECT_EQ(0, fixed->ReLoadFontTexture()) << "nothing new, no upload";

    delete fixed;
    delete prop;
    delete env;
    _hy_env_current = nullptr;
    window.Close();
}
