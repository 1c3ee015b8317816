// Primitives on the real driver: with a known projection, 2D shapes land on the
// pixels they name, only inside the depth window; blend modes, textures, lighting,
// culling, lines and points give the colours worked out by hand.
#include "tests/fixtures/NnDisplayScene.h"

#include <cmath>
#include <cstdlib>

#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnMath.h"

namespace {

// The surface is square, and with this scene a point at x and distance d lands at column 32 + 32 *
// x / d, which is how the 3D tests below get their pixel numbers.
constexpr int kPrimSide = 64;

// Channels are ints rather than bytes so that the differences taken in Near can go negative.
struct Rgb {
    int r, g, b;
};

// Gives each test its own pbuffer and the same starting state. The usual order in a test is Clear,
// draw, Fresh, then At.
class nnDrawPrimDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ok()) << gl.error();
        NnSetUpSquareScene(kPrimSide);
        // The fixture does not hold the primitive settings itself, so it sets them before each
        // test instead of relying on what ran earlier; BlendModesOverGrey, for one, ends in mode
        // 0.
        nnSetPrimitiveBlend(1);
        nnSetPrimitiveTexNum(nullptr, -1);
        nnSetPrimitiveTexState(0, 0, 0, 0);
        NNS_MATRIX id;
        nnMakeUnitMatrix(&id);
        nnSetPrimitive3DMatrix(&id);
    }

    void Clear(float grey = 0.0f)
    {
        glClearColor(grey, grey, grey, 1);
        glClearDepth(1.0);
        // glClear leaves the depth buffer untouched while depth writes are masked off, so the mask
        // has to be opened first.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Pixel (x, y) with y counted from the top, as the primitives take it.
    Rgb At(int x, int y)
    {
        // The frame is read back once and kept for later lookups, so drawing does not show up here
        // until Fresh has emptied the copy.
        if (px_.empty())
            px_ = gl.ReadPixels();
        // Rows come back from the bottom up, so y is flipped: (10, 20) is row 63 - 20 = 43, and
        // its red byte is at (43 * 64 + 10) * 4 = 11048.
        const uint8_t* p = &px_[size_t(((kPrimSide - 1 - y) * kPrimSide + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // Call this after drawing and before the next At, or At keeps answering from the previous
    // frame.
    void Fresh() { px_.clear(); }

    // A 2 x 2 texture: red, green on its first row, blue, white on its second.
    GLuint MakeTexture()
    {
        const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        return NnNearestTexture(texels, 2, 2);
    }

    NnGlPbuffer gl{kPrimSide, kPrimSide};
    std::vector<uint8_t> px_;
};

::testing::AssertionResult Near(Rgb want, Rgb got, int tolerance = 2)
{
    // Each channel is compared on its own, so the default tolerance lets all three be off by 2 at
    // once to absorb rounding in the driver.
    if (std::abs(want.r - got.r) <= tolerance && std::abs(want.g - got.g) <= tolerance &&
        std::abs(want.b - got.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want (" << want.r << "," << want.g << "," << want.b
                                         << ") got (" << got.r << "," << got.g << "," << got.b << ")";
}

const Rgb kBlack = {0, 0, 0};

TEST_F(nnDrawPrimDisplay, QuadsCoverTheirPixelsInsideTheDepthWindow)
{
    GLuint tex = MakeTexture();
    _NNS_TEXINFO info = {tex, {0, 0, 0}};
    _NNS_TEXLIST list = {1, &info};
    nnSetPrimitiveTexNum(&list, 0);

    // Pixels 10..29 across and 20..43 down.
    const NNS_PRIM2D_P p0[4] = {{10, 20}, {30, 20}, {10, 44}, {30, 44}};
    // Colours are packed with red in the highest byte and alpha in the lowest, so 0xFFFF00FF is
    // red 255, green 255, blue 0, alpha 255.
    const uint32_t yellow = 0xFFFF00FFu;
    const NNS_PRIM2D_PC p1[4] = {{10, 20, yellow}, {30, 20, yellow}, {10, 44, yellow}, {30, 44, yellow}};
    const uint32_t white = 0xFFFFFFFFu;
    // The corners go top left, top right, bottom left, bottom right, the zigzag order in which a
    // four-vertex strip fills the whole rectangle.
    const NNS_PRIM2D_PCT p2[4] = {
        {10, 20, white, 0, 0}, {30, 20, white, 1, 0}, {10, 44, white, 0, 1}, {30, 44, white, 1, 1}};
    const void* verts[3] = {p0, p1, p2};

    for (int format = 0; format < 3; ++format) {
        // The window runs from distance 1 to 100: -1.01 and -99.5 sit just inside its ends, while
        // -0.5 and -100.5 in the later loop sit just outside.
        for (float z : {-1.01f, -1.5f, -10.0f, -99.5f}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " z " << z);
            Clear();
            glColor4f(0, 1, 1, 1); // format 0 keeps the current colour
            nnBeginDrawPrimitive2D(format, 1);
            nnDrawPrimitive2D(1, verts[format], 4, z);
            nnEndDrawPrimitive2D();
            Fresh();
            const Rgb inside = format == 0 ? Rgb{0, 255, 255} : format == 1 ? Rgb{255, 255, 0} : Rgb{255, 0, 0};
            EXPECT_TRUE(Near(inside, At(10, 20)));
            EXPECT_TRUE(Near(inside, At(11, 21)));
            if (format == 2) {
                // The centre of pixel (29, 20) has texture coordinates (19.5 / 20, 0.5 / 24),
                // about (0.98, 0.02), which falls in the green texel; the other corners work the
                // same way.
                EXPECT_TRUE(Near({0, 255, 0}, At(29, 20)));
                EXPECT_TRUE(Near({0, 0, 255}, At(10, 43)));
                EXPECT_TRUE(Near({255, 255, 255}, At(29, 43)));
            } else {
                EXPECT_TRUE(Near(inside, At(29, 43)));
                EXPECT_TRUE(Near(inside, At(28, 42)));
            }
            // These are the first pixels past each edge. The right and bottom edges are exclusive:
            // a quad ending at x = 30 lights column 29 but not column 30.
            for (auto [x, y] : {std::pair{9, 20}, {30, 20}, {10, 19}, {10, 44}, {30, 44}, {9, 43}})
                EXPECT_TRUE(Near(kBlack, At(x, y))) << x << "," << y;
        }
        // Before the near or past the far distance, or behind the camera: nothing.
        for (float z : {-0.5f, -100.5f, 5.0f}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " z " << z);
            Clear();
            nnBeginDrawPrimitive2D(format, 1);
            nnDrawPrimitive2D(1, verts[format], 4, z);
            nnEndDrawPrimitive2D();
            Fresh();
            std::vector<uint8_t> all = gl.ReadPixels();
            int lit = 0;
            // Alpha is left out of the sum because Clear sets it to full everywhere, which would
            // make a black frame look lit.
            for (size_t i = 0; i < all.size(); i += 4)
                lit += all[i] | all[i + 1] | all[i + 2];
            EXPECT_EQ(0, lit);
        }
    }
    // A vertex on the screen centre lands there at any depth.
    float c[3];
    nnCalcPrimitive2DPosition(32, 32, -37.0f, c);
    EXPECT_NEAR(0.0f, c[0], 1e-5f);
    EXPECT_NEAR(0.0f, c[1], 1e-5f);
    glDeleteTextures(1, &tex);
}

TEST_F(nnDrawPrimDisplay, BlendModesOverGrey)
{
    // Source (1, 0, 0.5) at alpha 0.5 over grey 0.5.
    const uint32_t src = 0xFF008080u;
    // The packed value holds red 255, green 0, blue 128 and alpha 128, so "half" is really 128 /
    // 255 and the expected values use that fraction too.
    const NNS_PRIM2D_PC quad[4] = {{0, 0, src}, {64, 0, src}, {0, 64, src}, {64, 64, src}};
    const float a = 128 / 255.0f, s[3] = {1, 0, 128 / 255.0f}, d = 128 / 255.0f;
    // Clamps before scaling, as the colour buffer does: in mode 0 red adds up to 0.502 + 0.502 =
    // 1.004 and is stored as 255. In mode 2 blue is 0.502 - 0.252 = 0.25, stored as 64.
    auto byte = [](float f) { return int(std::lround(std::fmin(1.0f, std::fmax(0.0f, f)) * 255)); };
    struct Case {
        int mode, blend;
        Rgb want;
    } cases[] = {
        {0, 1, {byte(d + s[0] * a), byte(d + s[1] * a), byte(d + s[2] * a)}},
        {2, 1, {byte(d - s[0] * a), byte(d - s[1] * a), byte(d - s[2] * a)}},
        {1, 1, {byte(s[0] * a + d * (1 - a)), byte(s[1] * a + d * (1 - a)), byte(s[2] * a + d * (1 - a))}},
        {7, 1, {byte(s[0] * a + d * (1 - a)), byte(s[1] * a + d * (1 - a)), byte(s[2] * a + d * (1 - a))}},
        {0, 0, {255, 0, 128}}, // blending off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " blend " << c.blend);
        Clear(d);
        nnSetPrimitiveBlend(c.mode);
        nnBeginDrawPrimitive2D(1, c.blend);
        nnDrawPrimitive2D(1, quad, 4, -10.0f);
        nnEndDrawPrimitive2D();
        Fresh();
        EXPECT_TRUE(Near(c.want, At(32, 32)));
    }
    // Alpha 0 fails the default alpha test.
    Clear();
    // White with alpha 0. Blending is off for this quad, since an additive or alpha blend would
    // also leave black and hide whether the alpha test rejected it.
    const uint32_t clear = 0xFFFFFF00u;
    const NNS_PRIM2D_PC none[4] = {{0, 0, clear}, {64, 0, clear}, {0, 64, clear}, {64, 64, clear}};
    nnBeginDrawPrimitive2D(1, 0);
    nnDrawPrimitive2D(1, none, 4, -10.0f);
    nnEndDrawPrimitive2D();
    Fresh();
    EXPECT_TRUE(Near(kBlack, At(32, 32)));
}

TEST_F(nnDrawPrimDisplay, LitTrianglesCullingAndTextures)
{
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light position by the modelview matrix current at the glLightfv call, so the
    // identity has to be loaded first. With w = 0 the light is directional and shines from +Z,
    // straight onto the triangle.
    glLoadIdentity();
    const float dir[4] = {0, 0, 1, 0}, one[4] = {1, 1, 1, 1}, zero[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, one);
    glLightfv(GL_LIGHT0, GL_SPECULAR, one);
    glLightfv(GL_LIGHT0, GL_AMBIENT, zero);
    // GL starts with a global ambient of 0.2, which would add the material's ambient part to the
    // lit cases.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
    glEnable(GL_LIGHT0);

    const float diffuse[4] = {0.5f, 0.25f, 1.0f, 1.0f}, ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float specular[4] = {0.0f, 0.5f, 0.0f, 1.0f}, emission[4] = {0.25f, 0.0f, 0.0f, 1.0f};
    // In lighting 2 the centre gets red 0.5 + 0.25 emission and green 0.25 + 0.5 specular, both
    // 0.75 or 191. Normal, light and view directions coincide there, so the exponent 8 does not
    // dim the highlight.
    nnSetPrimitive3DMaterialGL(diffuse, ambient, specular, 8.0f, emission);
    // Facing the camera, counter-clockwise as seen.
    const NNS_PRIM3D_PN tri[3] = {{-5, -5, -5, 0, 0, 1}, {5, -5, -5, 0, 0, 1}, {0, 5, -5, 0, 0, 1}};
    struct Case {
        int lighting, culling;
        Rgb want;
    } cases[] = {
        {0, 0, {128, 64, 255}},  // unlit: the diffuse colour
        {1, 0, {128, 64, 255}},  // diffuse only (ambient light is black)
        {2, 0, {191, 191, 255}}, // plus emission and a full-strength highlight
        {1, 1, {128, 64, 255}},  // back faces culled: still drawn
        {1, 2, {0, 0, 0}},       // front faces culled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lighting " << c.lighting << " culling " << c.culling);
        Clear();
        nnBeginDrawPrimitive3D(NND_PRIM3D_FORMAT_PN, 0, c.lighting, c.culling);
        nnDrawPrimitive3D(0, tri, 3);
        nnEndDrawPrimitive3D();
        Fresh();
        EXPECT_TRUE(Near(c.want, At(32, 32)));
    }
    glDisable(GL_LIGHT0);

    // Textured quads: the 2 x 2 texture over x, y in [-2.5, 2.5] at depth 5, pixels 16..47.
    GLuint tex = MakeTexture();
    _NNS_TEXINFO info = {tex, {0, 0, 0}};
    _NNS_TEXLIST list = {1, &info};
    nnSetPrimitiveTexNum(&list, 0);
    const float white[4] = {1, 1, 1, 1}, grey[3] = {0.2f, 0.2f, 0.2f};
    // The PNT vertices carry no colour and take the material's diffuse, so it must be white here;
    // the earlier 0.5, 0.25, 1 would tint the texels.
    nnSetPrimitive3DMaterial(white, grey, 0.0f);
    const NNS_PRIM3D_PNT q3[4] = {{-2.5f, 2.5f, -5, 0, 0, 1, 0, 0}, {2.5f, 2.5f, -5, 0, 0, 1, 1, 0},
                                  {-2.5f, -2.5f, -5, 0, 0, 1, 0, 1}, {2.5f, -2.5f, -5, 0, 0, 1, 1, 1}};
    const uint32_t w = 0xFFFFFFFFu;
    const NNS_PRIM3D_PCT q4[4] = {{-2.5f, 2.5f, -5, w, 0, 0}, {2.5f, 2.5f, -5, w, 1, 0},
                                  {-2.5f, -2.5f, -5, w, 0, 1}, {2.5f, -2.5f, -5, w, 1, 1}};
    for (int format : {NND_PRIM3D_FORMAT_PNT, NND_PRIM3D_FORMAT_PCT}) {
        SCOPED_TRACE(format);
        Clear();
        nnBeginDrawPrimitive3D(format, 0, 0, 0);
        nnDrawPrimitive3D(1, format == NND_PRIM3D_FORMAT_PNT ? static_cast<const void*>(q3) : q4, 4);
        nnEndDrawPrimitive3D();
        nnPutPrimitiveNoTexture();
        Fresh();
        // The samples sit one pixel inside the quad's corners, and 15 and 48 are the first columns
        // outside: 2.5 units at depth 5 is 32 * 2.5 / 5 = 16 pixels either side of the centre.
        EXPECT_TRUE(Near({255, 0, 0}, At(17, 17)));
        EXPECT_TRUE(Near({0, 255, 0}, At(46, 17)));
        EXPECT_TRUE(Near({0, 0, 255}, At(17, 46)));
        EXPECT_TRUE(Near({255, 255, 255}, At(46, 46)));
        EXPECT_TRUE(Near(kBlack, At(15, 17)));
        EXPECT_TRUE(Near(kBlack, At(48, 46)));
    }
    glDeleteTextures(1, &tex);
}

TEST_F(nnDrawPrimDisplay, LinesAndPoints)
{
    Clear();
    const float red[4] = {1, 0, 0, 1};
    // Half coordinates name pixel centres, so the line runs through row 50 alone and leaves rows
    // 49 and 51 black.
    const NNS_PRIM2D_P line[2] = {{4.5f, 50.5f}, {60.5f, 50.5f}};
    nnBeginDrawPrimitiveLine2D(red, 0);
    nnDrawPrimitiveLine2D(0, line, 2, -10.0f);
    nnEndDrawPrimitiveLine2D();
    const float green[4] = {0, 1, 0, 1};
    const NNS_PRIM2D_P point[1] = {{7.5f, 7.5f}};
    nnBeginDrawPrimitivePoint2D(0, green, 0);
    nnDrawPrimitivePoint2D(point, 1, -10.0f);
    nnEndDrawPrimitivePoint2D();
    // A 3D line straight down the middle at depth 5 (x = 0 lands between pixels 31 and 32).
    const float blue[4] = {0, 0, 1, 1};
    // At depth 5, x = 0.05 lands at 32 + 32 * 0.05 / 5 = 32.32, safely inside column 32. The ends
    // at y = 4 and -4 reach 25.6 pixels from the centre, which takes in row 20.
    const NNS_PRIM3D_P vline[2] = {{0.05f, -4, -5}, {0.05f, 4, -5}};
    nnBeginDrawPrimitiveLine3D(blue, 0);
    nnDrawPrimitiveLine3D(0, vline, 2);
    nnEndDrawPrimitiveLine3D();
    Fresh();
    // All three shapes share one frame. The red line is sampled at column 20, away from column 32
    // where the blue line crosses it.
    EXPECT_TRUE(Near({255, 0, 0}, At(20, 50)));
    EXPECT_TRUE(Near(kBlack, At(20, 49)));
    EXPECT_TRUE(Near(kBlack, At(20, 51)));
    EXPECT_TRUE(Near(kBlack, At(61, 50)));
    EXPECT_TRUE(Near({0, 255, 0}, At(7, 7)));
    EXPECT_TRUE(Near(kBlack, At(8, 7)));
    EXPECT_TRUE(Near(kBlack, At(7, 8)));
    EXPECT_TRUE(Near({0, 0, 255}, At(32, 20)));
    EXPECT_TRUE(Near(kBlack, At(30, 20)));
    EXPECT_TRUE(Near(kBlack, At(34, 20)));
}

} // namespace
