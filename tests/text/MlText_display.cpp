// A text block of 16-bit text in a font of FreeType glyphs on a real 64 x 64 display:
// after registration and the cache upload, each character's glyph shows at its pen
// position in the colour its code chose, and nothing else is lit.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyFont.h"
#include "graphics/HySystem.h"
#include "tests/fixtures/HyDisplayProjection.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/text/U16Text.h"
#include "text/MlText.h"
#include "tools/contentkit/formats/CkFreeTypeFont.h"

namespace {

constexpr int kSide = 64;

// The display as RGB, row 0 at the top.
std::vector<uint8_t> Pixels()
{
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4), rows(size_t(kSide) * kSide * 3);
    glFinish();
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c)
                rows[(size_t(y) * kSide + x) * 3 + c] = px[(size_t(kSide - 1 - y) * kSide + x) * 4 + c];
    return rows;
}

// Channel `lit` over the 8 x 16 cell at (x0, y0) follows the glyph's coverage (the
// text is blended over black), and the other two channels stay dark.
::testing::AssertionResult Shows(const std::vector<uint8_t>& px, int x0, int y0, const FtCell& cell, int lit)
{
    int off = 0, inked = 0;
    std::string where;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = &px[(size_t(y0 + y) * kSide + x0 + x) * 3];
            const int want = cell[size_t(y) * 8 + x];
            inked += want > 128;
            bool bad = std::abs(want - int(p[lit])) > FtEncodingTolerance(17) + 3;
            for (int c = 0; c < 3; ++c)
                bad = bad || (c != lit && p[c] > 8);
            if (bad && off++ < 4)
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(p[0]) + "/" +
                         std::to_string(p[1]) + "/" + std::to_string(p[2]) + " for " + std::to_string(want);
        }
    if (inked < 5)
        return ::testing::AssertionFailure() << "the glyph has no ink";
    if (off)
        return ::testing::AssertionFailure() << off << " pixels off:" << where;
    return ::testing::AssertionSuccess();
}

int LitOutside(const std::vector<uint8_t>& px, int x0, int y0, int w, int h)
{
    int lit = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h)
                continue;
            const uint8_t* p = &px[(size_t(y) * kSide + x) * 3];
            lit += p[0] > 8 || p[1] > 8 || p[2] > 8;
        }
    return lit;
}

} // namespace

using MlTextDisplay = HyWindowEnvTest<kSide>;

TEST_F(MlTextDisplay, SixteenBitTextShowsItsGlyphsAtThePenPositionsInTheirColours)
{

    FreeTypeFont ft(kFtDejaVuSans, 11, 8, 16);
    ASSERT_TRUE(ft.ok());
    FtBytes glyphs, directory;
    ft.Unicode(17, {0x3042, 0x3044, 0x3A9}, 7, &glyphs, &directory);
    auto* font = new HyFont(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_EQ(1, font->LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()));
    ASSERT_EQ(1, font->MakeSjisTexture());
    {
        // A red hiragana and a green one side by side, a blue omega on the next line.
        MlText t(8, 2, font);
        ASSERT_EQ(8, t.m_pitchX);
        t.m_posX = 10;
        t.m_posY = 6;
        t.Print(U16(u"@c2\u3042@c4\u3044\n@c1\u03A9").data());
        t.Registration();
        t.Draw();
        EXPECT_EQ(1, font->ReLoadFontTexture());

        HyProjectDisplay(kHyDisplayOrtho, kSide);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(1, env->Render(1));
        const std::vector<uint8_t> px = Pixels();
        EXPECT_TRUE(Shows(px, 10, 6, ft.Cell(0x3042), 0)) << "red at the first pen position";
        EXPECT_TRUE(Shows(px, 18, 6, ft.Cell(0x3044), 1)) << "green one two-byte pitch on";
        EXPECT_TRUE(Shows(px, 10, 6 + 16, ft.Cell(0x3A9), 2)) << "blue one line lower";
        EXPECT_EQ(0, LitOutside(px, 10, 6, 16, 32)) << "nothing outside the block";
    }
    delete font;
}
