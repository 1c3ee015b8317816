// Texture modules on the real driver, 64 x 64: the screen texture polygon drawn with
// its corner colours over a white texture, and the fixed-rate grid animation showing
// each cell of a 4 x 4 labelled atlas on a primitive leaf that fills the screen.
#include <gtest/gtest.h>

#include "tests/fixtures/NnDisplayScene.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "nn/SpkPrimitive.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/fixtures/SpkTextureEssence.h"
#include "tests/nn/SpkSquareScene.h"
#include "tests/utility/mistrel/momentum/AcmTextureFixture.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

constexpr int kSize = 64;

// One end of an inclusive colour range, each channel 0 to 255.
struct Rgb {
    int r, g, b;
};

class AcmTextureDisplay : public AcmTextureTest {
protected:
    void SetUp() override
    {
        AcmTextureTest::SetUp();
        // A fatal failure here leaves SetUp before the first GL call below and keeps the test body
        // from running; TearDown still runs.
        ASSERT_TRUE(gl.ok()) << gl.error();
        SpkSquareSceneEnv(kSize);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        // glClear obeys the depth mask, so with depth writes off the clear in Draw would leave the
        // previous frame's depth in place.
        glDepthMask(GL_TRUE);
    }
    // Drop runs while the texture still exists, and the base fixture is torn down last.
    void TearDown() override
    {
        Drop();
        essence_.Destroy();
        AcmTextureTest::TearDown();
    }
    // The frame the drawable draws, read back.
    void Draw()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawable_->ServerDraw(SPK_DRAW_PASS_OPAQUE);
        // This replaces the pixel buffer, so pointers taken from At before a Draw must not be used
        // after it.
        px_ = gl.ReadPixels();
    }
    // Pixel (x, y), y from the top.
    const uint8_t* At(int x, int y) const { return &px_[size_t(((kSize - 1 - y) * kSize + x) * 4)]; }

    NnGlPbuffer gl{kSize, kSize};
    SpkDdsTextureEssence essence_;
    std::vector<uint8_t> px_;
};

TEST_F(AcmTextureDisplay, ScreenPolygonShowsItsCornerColours)
{
    // A white 2 x 1 texture, so the corners' colours are what shows.
    std::vector<uint8_t> white = dds::Header(2, 1, 1, dds::MaskFormats()[7]);
    // Two pixels of four bytes each, all channels full.
    white.insert(white.end(), 8, 255);
    essence_.Make(white);
    drawable_->AttachResource(essence_.get());
    drawable_->m_drawFlags = SPK_DRAW_NO_LEAF;

    // Corners in pixels; colours as (alpha, red, green, blue).
    CkTexScreen p;
    p.coordinate = 2;
    // Top left, bottom left, top right, bottom right: as a strip, both triangles share the
    // diagonal from green (8, 56) to blue (56, 8).
    const float xy[4][2] = {{8, 8}, {8, 56}, {56, 8}, {56, 56}};
    const float argb[4][4] = {{255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        // Start and end are equal, so blending between them at any time gives the same corner, and
        // likewise the same colour below.
        for (int k = 0; k < 2; ++k) p.corners[i].start[k] = p.corners[i].end[k] = xy[i][k];
        for (int k = 0; k < 4; ++k) p.corners[i].startColor[k] = p.corners[i].endColor[k] = argb[i][k];
    }
    LoadTextured({AcmRecord(611, CkTexScreenBlock(p))}, nullptr, nullptr);
    Step();
    Draw();
    // Probes sit just inside the corners, so a little of the neighbours mixes in. Pixel (9, 9) has
    // its centre 1.5 pixels in on both axes of a 48 pixel side: red keeps 1 - 2 x 1.5 / 48 = 0.94,
    // about 239, and green and blue reach about 8. The centre lies by the shared diagonal, half
    // green and half blue, about 128 each.
    const struct {
        const char* name;
        int x, y;
        Rgb lo, hi;
    } probes[] = {
        {"red corner", 9, 9, {220, 0, 0}, {255, 30, 30}},
        {"green corner", 9, 54, {0, 220, 0}, {30, 255, 30}},
        {"blue corner", 54, 9, {0, 0, 220}, {30, 30, 255}},
        {"white corner", 54, 54, {220, 220, 220}, {255, 255, 255}},
        {"centre, between green and blue", 32, 32, {0, 110, 110}, {20, 145, 145}},
        {"outside", 4, 4, {0, 0, 0}, {2, 2, 2}},
    };
    for (const auto& c : probes) {
        const uint8_t* q = At(c.x, c.y);
        EXPECT_TRUE(q[0] >= c.lo.r && q[0] <= c.hi.r && q[1] >= c.lo.g && q[1] <= c.hi.g && q[2] >= c.lo.b &&
                    q[2] <= c.hi.b)
            << c.name << ": " << int(q[0]) << ", " << int(q[1]) << ", " << int(q[2]);
    }
}

TEST_F(AcmTextureDisplay, PatternEasyShowsEachCellOfALabelledAtlas)
{
    const CkPictureLayout layout{128, 128, 32, 32, 4, 4};
    const CkRgba background = CkBankColour(90);
    const CkPicture atlas = CkLabelledCells(
        layout, 16, [](uint32_t k) { return std::to_string(k); }, [](uint32_t k) { return CkBankColour(int(k)); },
        background);
    ASSERT_GT(atlas.width, 0u) << "DejaVu Sans is missing";
    const std::string dds = CkDdsArgb(atlas);
    essence_.Make(std::vector<uint8_t>(dds.begin(), dds.end()));

    // A leaf quad of half size 2 at depth 2 fills the 90-degree view.
    drawable_->m_materialColor = SpColorReal{1, 1, 1, 1};
    drawable_->m_halfWidth = drawable_->m_halfHeight = 2.0f;
    drawable_->SetUpLeafPrimitive();
    SpkMatrixUnit(&drawable_->m_world);
    drawable_->m_world.m[14] = -2.0f;

    CkTexturePatternEasy p;
    p.columns = 4;
    p.startCell = 0;
    p.endCell = 15;
    p.loop = 1;
    LoadTextured({AcmRecord(254, CkTexturePatternEasyBlock(p))}, essence_.get(), nullptr);
    // One Step per cell: the first must show cell 0, and a skipped or doubled step would put every
    // later comparison on the wrong cell.
    for (uint32_t cell = 0; cell < 16; ++cell) {
        SCOPED_TRACE(cell);
        Step();
        Draw();
        const CkCellRect r = CkCellArea(layout, cell);
        std::vector<LabelSample> samples;
        // Every second pixel from 1 to 61 both ways, 31 x 31 samples, leaving out the screen's
        // border pixels.
        for (int y = 1; y < kSize - 1; y += 2) {
            for (int x = 1; x < kSize - 1; x += 2) {
                // The pixel's centre as a fraction of the cell: x = 31 gives 31.5 / 64 = 0.49 of
                // the way from left to right.
                const float u = r.left + (float(x) + 0.5f) / kSize * (r.right - r.left);
                const float v = r.top + (float(y) + 0.5f) / kSize * (r.bottom - r.top);
                samples.push_back({At(x, y), u, v});
            }
        }
        // The samples point into the current frame, so they are compared before the next Draw.
        ExpectLabelShown(LabelCompare(atlas, CkBankColour(int(cell)), samples));
    }
}

} // namespace
