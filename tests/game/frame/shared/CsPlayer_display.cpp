// The game's sprite player on a real 64 x 64 display: a labelled atlas cell played in
// screen space lands texel for pixel on the display, each animation bank its own cell.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame/shared/CsPlayer.h"
#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/HyDisplayProjection.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

constexpr int kSide = 64;

using CsPlayerDisplay = HyWindowEnvTest<kSide>;

} // namespace

// Draws bank k of the template scene at the top left of the display and compares what is read back
// with cell k of the atlas picture in memory, so a wrong bank, crop or offset shows as wrong
// pixels.
TEST_F(CsPlayerDisplay, EachAnimationBankShowsItsLabelledCellTexelForPixel)
{

    const CkPictureLayout layout = CkAtlasLayout();
    const CkPicture atlas = CkLabelledPicture(62, 16, 0, layout);
    std::string archive = CkTextureArchive({atlas});
    HyTexture* texture = new HyTexture(archive.data(), 0, archive.size());
    ASSERT_FALSE(texture->IsFailed());
    ASSERT_EQ(1, texture->_setup(0));
    // Texel-exact pixels need nearest filtering in place of the archive's linear.
    glBindTexture(GL_TEXTURE_2D, texture->GetTextureInfo(0)->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    std::string sceneBytes = CkSceneBlock(), cropBytes = CkCropBlock();
    CellSprite::CScene scene(sceneBytes.data(), sceneBytes.size());
    CCsTextureCrops crops(cropBytes.data(), cropBytes.size());
    // No data bank is loaded here, so the crop table is given its texture by hand.
    crops.m_texture = texture;
    HyProjectDisplay(kHyDisplayOrtho, kSide);
    for (int k : {0, 7, 95}) {
        SCOPED_TRACE("animation bank " + std::to_string(k));
        CCsPlayer player;
        ASSERT_EQ(1, player.Initialize(&crops, &scene, 1, 1.0f, 5000));
        // Bank and frame are chosen before the scene is initialised and calculated, since Draw
        // queues the result of that calculation.
        player.SetAnimBankNo(k);
        player.SetFrame(0);
        player.InitializeScene();
        player.CalcScene(true);
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        player.Draw(&unit);
        glClearColor(0, 0, 0, 1);
        // Clearing after Draw is fine because Draw only queues; the pixels are written by Render
        // below.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_EQ(1, env->Render(1));
        std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
        glFinish();
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const CkCellRect r = CkCellArea(layout, uint32_t(k));
        int wrong = 0, lit = 0;
        // Columns beyond the display are skipped, but rows are not, so a cell must be no more than
        // 64 pixels high.
        for (uint32_t y = 0; y < r.h; ++y)
            for (uint32_t x = 0; x < r.w && x < uint32_t(kSide); ++x) {
                // OpenGL returns the bottom row first while the picture starts at the top, so
                // picture row 0 is read from row 63.
                const uint8_t* p = &px[size_t(((kSide - 1 - int(y)) * kSide + int(x)) * 4)];
                const CkRgba t = atlas.At(r.x + x, r.y + y);
                // A pixel counts once however many channels are off by more than 2; alpha is not
                // compared.
                wrong += std::abs(p[0] - t.r) > 2 || std::abs(p[1] - t.g) > 2 || std::abs(p[2] - t.b) > 2;
            }
        for (int y = int(r.h); y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint8_t* p = &px[size_t(((kSide - 1 - y) * kSide + x) * 4)];
                lit += p[0] + p[1] + p[2] > 0;
            }
        EXPECT_EQ(0, wrong) << "pixels that are not cell " << k;
        EXPECT_EQ(0, lit) << "pixels lit below the cell";
        HySystemEndFrame(); // the next frame starts with an empty queue
        HySystemBeginFrame();
    }
    // Released while the display is still open, as the fixture closes it only after the test body.
    texture->Destroy();
}
