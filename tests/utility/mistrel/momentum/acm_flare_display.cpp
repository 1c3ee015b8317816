// The lens flare on the real driver, 128 x 128: two labelled pictures of a texture
// archive drawn by their elements where the flare line puts them, each at its own
// picture's size, and the white overlay brightening the frame as the light nears the
// screen centre.
#include "tests/fixtures/NnDisplayScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "nn/SpChunk.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/fixtures/SpkTextureEssence.h"
#include "tests/nn/SpkSquareScene.h"
#include "tests/utility/mistrel/momentum/AcmFlareFixture.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

constexpr int kSide = 128;
constexpr int kBank = 61;

class AcmFlareDisplay : public AcmFlareTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        AcmFlareTest::SetUp();
        SpkSquareSceneEnv(kSide);
        env_->m_camera->m_far = 100.0f; // the square scene's far plane
        Look(V3(0, 0, 0), V3(0, 0, -1));
        CkPictureLayout tall, wide;
        wide.height = 32;
        wide.rows = 2;
        pictures_ = {CkLabelledPicture(kBank, 1, 0, tall), CkLabelledPicture(kBank, 1, 1, wide)};
        ASSERT_GT(pictures_[0].width, 0u) << "DejaVu Sans is missing";
        const std::string archive = CkTextureArchive(pictures_);
        chunk_ = SpkLayerChunk("DDM ", std::vector<uint8_t>(archive.begin(), archive.end()));
        auto* chunk = reinterpret_cast<SpChunk*>(chunk_.data());
        archive_ = SetUpNNTextureDDMInstance(chunk);
        ASSERT_NE(nullptr, archive_);
        ASSERT_EQ(1, archive_->AttachChunkData(chunk));
        ASSERT_EQ(2, SpkTexGetSurfaceNum(archive_));
        // Texel-exact pixels need nearest filtering in place of the archive's linear.
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, _spkEssenceTextureList(archive_)->entries[i].texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        spangle_->AttachResource(archive_);
        spangle_->m_drawFlags |= SPK_DRAW_NO_LEAF;
    }
    void TearDown() override
    {
        spangle_->m_texture = surfaces_;
        delete archive_;
        AcmFlareTest::TearDown();
    }

    // The light's world place that the flare's projection puts on pixel (x, y): at
    // depth -10 under the unit view, through the projection's divisor (the
    // transformed z, with the depth row of the camera's near and far).
    SpMatrix LightOn(double x, double y) const
    {
        const float* p = env_->m_projection.m;
        const double n = env_->m_camera->m_near, f = env_->m_camera->m_far, z = -10.0;
        const double pz = -(n + f) / (f - n) * z + p[14];
        const double h = kSide / 2;
        return At(((x - h) / h * pz - p[8] * z - p[12]) / p[0], ((h - y) / h * pz - p[9] * z - p[13]) / p[5], z);
    }

    // One frame of the flare drawn over black; the pixels read back.
    std::vector<uint8_t> Draw(SpMatrix m)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        trunk_.frameStep = 1.0f;
        made_->_serverExec(&m, 1.0f);
        made_->_serverDraw(&m, 1.0f);
        made_->_serverPostExec(1.0f);
        spangle_->ServerDraw(0);
        glFinish();
        return gl_.ReadPixels();
    }
    // Pixel (x, y), y from the top.
    static const uint8_t* Pixel(const std::vector<uint8_t>& px, int x, int y)
    {
        return &px[size_t(((kSide - 1 - y) * kSide + x) * 4)];
    }
    // The picture's samples over the rectangle at (x0, y0) of its own size.
    LabelVerdict Compare(const std::vector<uint8_t>& px, int picture, int x0, int y0)
    {
        const CkPicture& p = pictures_[size_t(picture)];
        std::vector<LabelSample> samples;
        for (uint32_t y = 0; y < p.height; ++y) {
            for (uint32_t x = 0; x < p.width; ++x) {
                samples.push_back({Pixel(px, x0 + int(x), y0 + int(y)), (float(x) + 0.5f) / float(p.width),
                                   (float(y) + 0.5f) / float(p.height)});
            }
        }
        return LabelCompare(p, CkBankColour(kBank, picture), samples);
    }

    NnGlPbuffer gl_{kSide, kSide};
    std::vector<CkPicture> pictures_;
    std::vector<uint8_t> chunk_;
    SpkEssenceBase* archive_ = nullptr;
};

TEST_F(AcmFlareDisplay, ElementsShowTheirPicturesWhereTheFlareLinePutsThem)
{
    // The light on pixel (40, 40): element 0 on it, element 1 at its mirror image
    // through the centre, (88, 88); both at scale 1 and full alpha, added to black.
    CkLensFlare flare;
    flare.elements = {AcmFullElement(0.0f, 0), AcmFullElement(2.0f, 1)};
    ASSERT_NE(nullptr, MakeFlare(613, CkLensFlareBlock(flare)));
    const std::vector<uint8_t> px = Draw(LightOn(40, 40));
    const LabelVerdict first = Compare(px, 0, 40 - 32, 40 - 32);
    ExpectLabelCovered(first);
    ExpectLabelShown(first);
    const LabelVerdict second = Compare(px, 1, 88 - 32, 88 - 16);
    ExpectLabelCovered(second);
    ExpectLabelShown(second);
    // Outside both pictures the frame stays black: the overlay is clear.
    for (const int xy : {2, 125}) {
        EXPECT_EQ(0, Pixel(px, xy, 125 - xy)[0]) << xy;
    }
}

TEST_F(AcmFlareDisplay, OverlayBrightensTheFrameAsTheLightNearsTheCentre)
{
    CkLensFlare flare;
    flare.overlayRadius = 1.0f; // falls to clear 64 pixels from the centre
    flare.overlayAlpha = 1.0f;
    flare.elements = {AcmFullElement(0.0f, 1)};
    ASSERT_NE(nullptr, MakeFlare(613, CkLensFlareBlock(flare)));
    int previous = -1;
    for (const double d : {60.0, 30.0, 0.0}) {
        const std::vector<uint8_t> px = Draw(LightOn(64 + d, 64));
        const int grey = Pixel(px, 2, 2)[0]; // far from the element
        EXPECT_NEAR(std::trunc((1 - d / 64) * 255), grey, 2.0) << d;
        EXPECT_NEAR(grey, Pixel(px, 2, 2)[2], 1.0) << "white: " << d;
        EXPECT_GT(grey, previous) << d;
        previous = grey;
    }
}

} // namespace
