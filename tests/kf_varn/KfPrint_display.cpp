// The debug print on the real driver: the built-in font uploaded through the pixel
// maps shows its white glyph pixels and black outline in the character's cell.
#include "tests/fixtures/NnGlPbuffer.h"

#include <vector>

#include "kf_varn/KfPrint.h"
#include "nnlib/Print/nnPrint.h"
#include "nnlib/System/nnSystem.h"

namespace {

constexpr int kSize = 64;

int FontAt(int code, int x, int y)
{
    return nngPrintFontImage[((code / 16) * 8 + y) * NND_PRINT_FONT_SIZE + (code % 16) * 8 + x];
}

class KfPrintDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ok()) << gl.error();
        const int32_t size[2] = {kSize, kSize};
        nnConfigureSystemGL(size);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Checks every font pixel of code in the 16 x 16 cell whose top left is (cx, cy):
    // each becomes a 2 x 2 block, white on glyph, black on outline, blue elsewhere.
    void ExpectGlyph(int code, int cx, int cy, const std::vector<uint8_t>& px)
    {
        int white = 0, black = 0;
        for (int fy = 0; fy < 8; ++fy)
            for (int fx = 0; fx < 8; ++fx) {
                const int x = cx + 2 * fx + 1, y = cy + 2 * fy + 1;
                const uint8_t* p = &px[size_t(((kSize - 1 - y) * kSize + x) * 4)];
                const int v = FontAt(code, fx, fy);
                const int want[3][3] = {{0, 0, 255}, {0, 0, 0}, {255, 255, 255}};
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(want[v][c], p[c], 2) << "code " << code << " at " << fx << "," << fy;
                white += v == 2;
                black += v == 1;
            }
        EXPECT_GT(white, 0);
        EXPECT_GT(black, 0);
    }

    NnGlPbuffer gl{kSize, kSize};
};

TEST_F(KfPrintDisplay, GlyphsInTheirCellsAndPercentThroughKfPrint)
{
    std::vector<uint8_t> vertices(size_t(nnGetPrintBufferSize(8)));
    std::vector<char> line(64);
    KfInitPrint();
    _KfPrintSetBuffer(vertices.data(), line.data(), int32_t(vertices.size()), int32_t(line.size()), 8);
    KfSetPrintColor(0xFFFFFFFF);
    KfSetPrintSize(16);
    // Pixels (20, 40) fall in cell (1, 2); a '%' in the text prints as itself.
    EXPECT_EQ(3, KfPrint(20, 40, "A%%"));
    nnCharacter(3, 0, 'g');
    KfFlushPrint();
    EXPECT_EQ(0, nnGetPrintCount());
    const std::vector<uint8_t> px = gl.ReadPixels();
    ExpectGlyph('A', 16, 32, px);
    ExpectGlyph('%', 32, 32, px);
    ExpectGlyph('g', 48, 0, px);
    // The flush left the projection as it found it.
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(1, depth);
    KfFinishPrint();
}

TEST_F(KfPrintDisplay, OnlyTheBuiltInFontIsDeletedAtExit)
{
    GLuint font = 0;
    glGenTextures(1, &font);
    glBindTexture(GL_TEXTURE_2D, font);
    const uint8_t texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    std::vector<NNS_PRINT_VERTEX> buffer(4 * 4);
    const uint32_t name = font;
    nnInitPrint(buffer.data(), 4, &name);
    nnCharacter(0, 0, 'x');
    nnExitPrint();
    EXPECT_EQ(GL_TRUE, glIsTexture(font));
    glDeleteTextures(1, &font);

    nnInitPrint(buffer.data(), 4, nullptr);
    GLint made = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &made);
    ASSERT_NE(0, made);
    EXPECT_EQ(GL_TRUE, glIsTexture(GLuint(made)));
    nnExitPrint();
    EXPECT_EQ(GL_FALSE, glIsTexture(GLuint(made)));
}

} // namespace
