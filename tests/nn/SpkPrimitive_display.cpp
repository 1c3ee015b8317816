// Primitive and cell-sprite spangles on the real driver, 64 x 64: screen quads on
// exactly their pixels, additive against normal blending over a known background,
// a rotated particle, and a cell sprite mirrored by its draw flags and widened by
// its world scale.
#include "tests/fixtures/NnDisplayScene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nn/SpkCellSprite.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssenceCellSprite.h"
#include "nn/SpkPrimitive.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/DblkOneCast.h"
#include "tests/nn/SpkPrimitiveFixture.h"
#include "tests/nn/SpkSquareScene.h"

namespace {

constexpr int kSize = 64;

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult Near(Rgb want, Rgb got)
{
    if (std::abs(want.r - got.r) <= 2 && std::abs(want.g - got.g) <= 2 && std::abs(want.b - got.b) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want (" << want.r << ", " << want.g << ", " << want.b << ") got ("
                                         << got.r << ", " << got.g << ", " << got.b << ")";
}

class SpkPrimitiveDisplay : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        ASSERT_TRUE(gl.ok()) << gl.error();
        env_ = SpkSquareSceneEnv(kSize);

        // The layer's DDS essence of a 2 x 1 image, left texel red, right texel green;
        // texel-exact pixels need nearest filtering in place of its linear.
        essence_.Make();
        ASSERT_EQ(1, SpkTexGetSurfaceNum(essence_.get()));
        glBindTexture(GL_TEXTURE_2D, essence_.list()->entries[0].texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        spangle_ = static_cast<SpkSpanglePrimitive*>(SpkNNSpanglePrimitive::SetUp());
        ASSERT_NE(spangle_, nullptr);
        spangle_->AttachResource(essence_.get());
        spangle_->m_drawFlags = SPK_DRAW_NO_LEAF;
    }
    void TearDown() override
    {
        delete spangle_;
        essence_.Destroy();
        SpkArenaTest::TearDown();
    }

    void Clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        px_.clear();
    }

    // Pixel (x, y), y from the top.
    Rgb At(int x, int y)
    {
        if (px_.empty())
            px_ = gl.ReadPixels();
        const uint8_t* p = &px_[size_t(((kSize - 1 - y) * kSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // A screen quad over pixels [x0, x1) x [y0, y1), the texture across it.
    void ScreenQuad(float x0, float y0, float x1, float y1, uint32_t color)
    {
        quad_[0] = {x0, y0, 0, color, 0, 0};
        quad_[1] = {x0, y1, 0, color, 0, 1};
        quad_[2] = {x1, y0, 0, color, 1, 0};
        quad_[3] = {x1, y1, 0, color, 1, 1};
        screen_ = {quad_, 4, 0, -1, 0};
        spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX2D, &screen_);
        spangle_->ServerDraw(0);
    }

    NnGlPbuffer gl{kSize, kSize};
    SpkEnv* env_ = nullptr;
    SpkDdsTextureEssence essence_;
    SpkSpanglePrimitive* spangle_ = nullptr;
    _spkPrimitivePolygon quad_[4];
    _spkPrimEntryTex2D screen_;
    std::vector<uint8_t> px_;
};

TEST_F(SpkPrimitiveDisplay, ScreenQuadFillsExactlyItsPixels)
{
    Clear(0, 0, 0);
    ScreenQuad(16, 8, 48, 40, 0xFFFFFFFFu);
    const Rgb red = {255, 0, 0}, green = {0, 255, 0}, black = {0, 0, 0};
    EXPECT_TRUE(Near(red, At(16, 8)));
    EXPECT_TRUE(Near(red, At(31, 39)));
    EXPECT_TRUE(Near(green, At(32, 8)));
    EXPECT_TRUE(Near(green, At(47, 39)));
    EXPECT_TRUE(Near(black, At(15, 20)));
    EXPECT_TRUE(Near(black, At(48, 20)));
    EXPECT_TRUE(Near(black, At(20, 7)));
    EXPECT_TRUE(Near(black, At(20, 40)));
}

TEST_F(SpkPrimitiveDisplay, AdditiveAgainstNormalBlendOverABackground)
{
    const struct {
        uint32_t mode;
        Rgb want;
    } cases[] = {{SPK_PRIM_BLEND_NORMAL, {128, 0, 64}}, {SPK_PRIM_BLEND_ADD, {128, 0, 128}}};
    for (const auto& c : cases) {
        Clear(0, 0, 128 / 255.0f);
        spangle_->m_blendMode = c.mode;
        ScreenQuad(0, 0, 64, 64, 0xFFFFFF80u); // half alpha
        EXPECT_TRUE(Near(c.want, At(10, 30))) << c.mode;
    }
}

TEST_F(SpkPrimitiveDisplay, RotatedParticleStandsUpright)
{
    Clear(0, 0, 0);
    // A 2.0 x 0.5 bar lying along x, turned a quarter: it stands along y. At depth -2
    // with a 90-degree view, one unit is 16 pixels.
    _spkPrimitiveParticle p = {0, 0, -2, 0xFFFFFFFFu, 2.0f, 0.5f, 0, 0, 0.49f, 1, 0x4000, 0};
    _spkPrimEntryParticle entry = {&p, 1};
    spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_PARTICLE, &entry);
    spangle_->ServerDraw(0);
    const Rgb red = {255, 0, 0}, black = {0, 0, 0};
    EXPECT_TRUE(Near(red, At(32, 20)));
    EXPECT_TRUE(Near(red, At(32, 44)));
    EXPECT_TRUE(Near(black, At(20, 32)));
    EXPECT_TRUE(Near(black, At(44, 32)));
}

TEST_F(SpkPrimitiveDisplay, CellSpriteMirroredByItsFlagsAndWidenedByScale)
{
    // One 20 x 20 face at (12, 22) with the whole texture.
    Dblk::OneCastLayout layout;
    layout.x = 12;
    layout.y = 22;
    layout.width = 20;
    layout.height = 20;
    const Dblk::TexCrops crops = Dblk::CropLists({{0, 0.0f, 0.0f, 1.0f, 1.0f}});

    const struct {
        int drawFlags;
        float scaleX;
        int x0, x1;        // lit columns
        Rgb left, right;   // colours at the lit span's two ends
    } cases[] = {
        {0, 1, 12, 31, {255, 0, 0}, {0, 255, 0}},
        {0x400, 1, 12, 31, {0, 255, 0}, {255, 0, 0}},
        {0, 2, 2, 41, {255, 0, 0}, {0, 255, 0}},
    };
    for (const auto& c : cases) {
        layout.drawFlags = c.drawFlags;
        const Dblk::Block sb = Dblk::WriteScene(Dblk::OneCast(layout)), tb = Dblk::WriteTexCrops(crops);
        CellSprite::CScene s(sb.Ptr(), sb.Size());
        CCsTextureCropsSP t(tb.Ptr(), tb.Size());
        t.SetTexture(essence_.list());
        CCsPlayerNN player;
        ASSERT_EQ(player.Initialize(&t, &s, 1, 1.0f, 5000), 1);
        player.CalcScene(false);
        SpMatrix world;
        SpkMatrixUnit(&world);
        world.m[0] = c.scaleX;
        Clear(0, 0, 0);
        player.Draw(&world);
        EXPECT_TRUE(Near(c.left, At(c.x0, 30))) << c.drawFlags << " " << c.scaleX;
        EXPECT_TRUE(Near(c.right, At(c.x1, 30))) << c.drawFlags << " " << c.scaleX;
        EXPECT_TRUE(Near({0, 0, 0}, At(c.x0 - 1, 30))) << c.drawFlags << " " << c.scaleX;
        EXPECT_TRUE(Near({0, 0, 0}, At(c.x1 + 1, 30))) << c.drawFlags << " " << c.scaleX;
    }
}

} // namespace
