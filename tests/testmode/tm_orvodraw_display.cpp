// The drawing layer on a real GL context: what lands in the frame buffer for
// rectangles, lines, text with its shadow and the vertical turn, the lighting it must
// leave as it found it, and an odd-width 24-bit texture. The font is a solid-block
// atlas made here, read through the board-file path under a private state folder.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/TempDir.h"
#include "testmode/tm_orvodraw.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int W = 640;
constexpr int H = 480;

std::string Tga(int type, int w, int h, int bpp, const std::vector<uint8_t>& bgra)
{
    std::string s(12, '\0');
    s[2] = static_cast<char>(type);
    s += static_cast<char>(w & 0xFF);
    s += static_cast<char>(w >> 8);
    s += static_cast<char>(h & 0xFF);
    s += static_cast<char>(h >> 8);
    s += static_cast<char>(bpp);
    s += '\0';
    s.append(bgra.begin(), bgra.end());
    return s;
}

struct Rgb {
    int r, g, b;
};

class OrvoDrawDisplay : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int argc = 1;
        char name[] = "orvodraw";
        char* argv[] = {name, nullptr};
        // llvmpipe run under qemu-i386 mis-blends texels of alpha 0; softpipe draws
        // exactly, so the checks here use it unless the caller chose a driver.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(W, H);
        glutCreateWindow("orvodraw");
    }

    void SetUp() override
    {
        // A 16 x 8 atlas: the left half opaque white, the right half transparent.
        std::vector<uint8_t> px;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t a = x < 8 ? 255 : 0;
                px.insert(px.end(), {255, 255, 255, a});
            }
        dir.Write("usr/lib/boot/console_12.tga", Tga(2, 16, 8, 32, px));
        std::string abc(TM_ABC_HEADER, '\0');
        for (int i = 0; i < 96; ++i) {
            TmGlyph g{};
            bool blank = i == 0; // the space
            g.u0 = blank ? 0.5625f : 0.0625f;
            g.u1 = blank ? 0.9375f : 0.4375f;
            g.v0 = 0.125f;
            g.v1 = 0.875f;
            g.a = 0;
            g.b = 8;
            g.c = 8;
            abc.append(reinterpret_cast<const char*>(&g), sizeof g);
        }
        dir.Write("usr/lib/boot/console_12.abc", abc);
        PlSetRoot(dir.path().c_str());
        ConfigMgr_Init(W, H);
        glViewport(0, 0, W, H);
        glShadeModel(GL_SMOOTH);
        glDisable(GL_LIGHTING);
        glClearColor(0, 0, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        testing::internal::CaptureStdout();
        draw.Init(0);
        printed = testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        ConfigMgr_Finish();
        PlSetRoot(nullptr);
    }

    // The pixel at (x, y) with y downwards, as the drawer counts.
    static Rgb At(int x, int y)
    {
        uint8_t p[4] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, H - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    static std::string Show(Rgb c)
    {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 3)
    {
        bool ok = std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
                  std::abs(a.b - b.b) <= tolerance;
        if (!ok)
            ADD_FAILURE() << "pixel " << Show(a) << ", wanted " << Show(b);
        return ok;
    }

    TempDir dir;
    OrvoDraw draw;
    std::string printed;
};

const Rgb kBack{0, 0, 128};

TEST_F(OrvoDrawDisplay, GridAndFilesOfA640By480Screen)
{
    // The logo is absent from the private board folder: it comes from the generated set.
    EXPECT_EQ("", printed);
    EXPECT_EQ(8, draw.GetCharaSizeX());
    EXPECT_EQ(16, draw.GetCharaSizeY());
    EXPECT_EQ(30, draw.m_Rows);
    EXPECT_EQ(1, draw.ShadowOffset());
    EXPECT_NE(0u, draw.GetFontTexture().texID);
    EXPECT_NE(0u, draw.GetLogoTexture().texID);
    EXPECT_NE(draw.GetFontTexture().texID, draw.GetLogoTexture().texID);
}

TEST_F(OrvoDrawDisplay, RectanglesFillBetweenCornersWithTheirCornerColours)
{
    draw.DrawRectangle(10, 20, 50, 60, 0xFF000000u);
    EXPECT_TRUE(Near(At(11, 21), {255, 0, 0}));
    EXPECT_TRUE(Near(At(48, 58), {255, 0, 0}));
    EXPECT_TRUE(Near(At(8, 19), kBack));
    EXPECT_TRUE(Near(At(52, 62), kBack));

    draw.DrawRectangle(100, 100, 300, 300, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0xFFFFFF00u);
    EXPECT_TRUE(Near(At(101, 101), {255, 0, 0}, 8));
    EXPECT_TRUE(Near(At(298, 101), {0, 255, 0}, 8));
    EXPECT_TRUE(Near(At(298, 298), {0, 0, 255}, 8));
    EXPECT_TRUE(Near(At(101, 298), {255, 255, 255}, 8));
}

TEST_F(OrvoDrawDisplay, LineCoversItsPixelsOnly)
{
    draw.DrawLine(100, 200, 140, 200, 0x00FF0000u);
    for (int x = 101; x < 140; x += 7)
        EXPECT_TRUE(Near(At(x, 200), {0, 255, 0})) << x;
    EXPECT_TRUE(Near(At(120, 202), kBack));
    EXPECT_TRUE(Near(At(120, 198), kBack));
}

TEST_F(OrvoDrawDisplay, TextFillsItsCellsWithAOnePixelShadow)
{
    draw.DrawText(TCL_LOCATOR(2, 3), "A B", 0xFFFFFF00u, TCL_TEXT_ALIGN_LEFT, 0);
    // Cells of "A" (16..23, 48..63) and "B" (32..39) white; the space's cell shows
    // only the shadow's one-pixel spill in its first column. Pixels on a quad's exact
    // edge depend on the rasterizer's tie rule: the checks keep a pixel away from them.
    EXPECT_TRUE(Near(At(18, 51), {255, 255, 255}, 10));
    EXPECT_TRUE(Near(At(22, 62), {255, 255, 255}, 10));
    EXPECT_TRUE(Near(At(35, 56), {255, 255, 255}, 10));
    for (int x = 26; x < 31; ++x)
        EXPECT_TRUE(Near(At(x, 56), kBack)) << x;
    // The shadow: one pixel right of each glyph, black, and nothing two pixels away.
    EXPECT_TRUE(Near(At(24, 56), {0, 0, 0}));
    EXPECT_TRUE(Near(At(40, 56), {0, 0, 0}));
    EXPECT_TRUE(Near(At(20, 67), kBack));
    EXPECT_TRUE(Near(At(42, 56), kBack));
    EXPECT_TRUE(Near(At(20, 46), kBack));
}

TEST_F(OrvoDrawDisplay, CodesWithoutGlyphsAdvanceACellAndDrawNothing)
{
    const char text[] = {'A', '\x01', static_cast<char>(0xE9), 'A', 0};
    draw.DrawTextA(0, 0, 0xFFFFFF00u, text);
    EXPECT_TRUE(Near(At(3, 8), {255, 255, 255}, 10));
    EXPECT_TRUE(Near(At(11, 8), kBack));
    EXPECT_TRUE(Near(At(19, 8), kBack));
    EXPECT_TRUE(Near(At(27, 8), {255, 255, 255}, 10));
}

TEST_F(OrvoDrawDisplay, VerticalTurnPutsTheTopEdgeOnTheRight)
{
    draw.m_Vertical = 1;
    draw.DrawRectangle(0, 0, 10, 20, 0x00FF0000u);
    // (x, y) lands on (W - 1 - y, x).
    EXPECT_TRUE(Near(At(W - 10, 5), {0, 255, 0}));
    EXPECT_TRUE(Near(At(5, 5), kBack));
    EXPECT_TRUE(Near(At(W - 10, 15), kBack));
    EXPECT_EQ(16, draw.GetCharaSizeX());
    EXPECT_EQ(8, draw.GetCharaSizeY());
}

TEST_F(OrvoDrawDisplay, LightingIsLeftAsItWas)
{
    const float diffuse[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    const float ambient[4] = {0.4f, 0.5f, 0.6f, 1.0f};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glDisable(GL_LIGHT1);
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    glEnable(GL_LIGHT0 + lights - 1);

    draw.DrawText(0, 0, 0xFFFFFF00u, "AB");
    // Text drawn unlit even though lighting was on.
    EXPECT_TRUE(Near(At(2, 8), {255, 255, 255}, 10));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + lights - 1));
    float got[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, got);
    EXPECT_FLOAT_EQ(0.2f, got[1]);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, got);
    EXPECT_FLOAT_EQ(0.6f, got[2]);

    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    draw.DrawLine(0, 0, 10, 0, 0xFFFFFF00u);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    GLint depth = 0, mode = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(1, depth);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    glDisable(GL_LIGHT0 + lights - 1);
}

TEST_F(OrvoDrawDisplay, OddWidth24BitTextureIsNotSheared)
{
    // 3 x 2 pixels, rows of 9 bytes: distinct colours (stored blue first).
    const Rgb want[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    std::vector<uint8_t> px;
    for (const Rgb& c : want)
        px.insert(px.end(), {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r)});
    dir.Write("odd.tga", Tga(2, 3, 2, 24, px));
    Texture tex{};
    ASSERT_EQ(0, draw.LoadTexture((dir / "odd.tga").c_str(), &tex));
    EXPECT_EQ(nullptr, tex.pixels);
    draw.DrawTexture(0, 0, 300, 200, 0xFFFFFF00u, &tex, 0, 0, 1, 1);
    for (int i = 0; i < 6; ++i) {
        int x = (i % 3) * 100 + 50, y = (i / 3) * 100 + 50;
        Rgb got = At(x, y);
        EXPECT_TRUE(Near(got, want[i], 4)) << i << ": " << got.r << "," << got.g << "," << got.b;
    }
}

} // namespace
