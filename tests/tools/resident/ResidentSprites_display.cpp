// Labelled cells of the credit and common sprite banks drawn by the spangle layer's
// sprite player on the real driver, read back: each animation bank shows its own cell
// of the atlas, texel for pixel, in the colour of the bank file it was read from.
#include "tests/fixtures/NnDisplayScene.h"

#include <cstdlib>
#include <cstring>

#include "nn/SpkCellSprite.h"
#include "nn/SpkEnv.h"
#include "nn/SpkPrimitive.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "tests/fixtures/SpkTextureEssence.h"
#include "tests/nn/SpkArena.h"
#include "tests/nn/SpkSquareScene.h"
#include "tests/tools/resident/ReadBank.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace {

// Side of the square drawing surface in pixels, also the row length when the read-back is indexed.
// A cell has to be at most this wide and less than this high, because the row just below it is
// sampled too.
constexpr int kSize = 64;

class ResidentSpritesDisplay : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        // A fatal failure here keeps the test body from running, so nothing is drawn without a
        // working context.
        ASSERT_TRUE(gl.ok()) << gl.error();
        env_ = SpkSquareSceneEnv(kSize);
    }

    NnGlPbuffer gl{kSize, kSize};
    SpkEnv* env_ = nullptr;
};

// The bank picks the builder's arguments and the file picks which copy is read; the other three
// are item indexes. Items run scenes, crop tables, textures: bank 61 has 53 scenes and 3 pairs, so
// crops 55 is the third table and its atlas is 55 + 3 = 58.
struct DrawCase {
    int bank, file, scene, crops, atlas;
};

TEST_F(ResidentSpritesDisplay, EachAnimationBankShowsItsLabelledCell)
{
    const CkPictureLayout layout = CkAtlasLayout();
    for (const DrawCase& c : {DrawCase{62, 62, 0, 15, 16}, DrawCase{62, 31, 14, 15, 16},
                              DrawCase{61, 61, 8, 53, 56}, DrawCase{61, 30, 8, 55, 58}}) {
        SCOPED_TRACE("bank " + std::to_string(c.bank) + " file " + std::to_string(c.file));
        const CkBank bank = c.bank == 62 ? CkSpriteBank(62, 15, 1, {31}) : CkSpriteBank(61, 53, 3, {30});
        ReadBank read(bank, c.file);
        ASSERT_TRUE(read.ok());
        const std::vector<IzChunk*> items = read.Items();
        const std::vector<SpkDdsImage> images = Images(items[size_t(c.atlas)]);
        ASSERT_EQ(1u, images.size());
        // Steps back from the pixels to the header in front of them, so that the essence gets
        // header and pixels as one block.
        const uint8_t* dds = images[0].pixels - SPK_DDS_HEADER_SIZE;
        SpkDdsTextureEssence essence;
        essence.Make(std::vector<uint8_t>(dds, images[0].pixels + images[0].pixelBytes));
        // Texel-exact pixels need nearest filtering in place of the essence's linear.
        glBindTexture(GL_TEXTURE_2D, essence.list()->entries[0].texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        CellSprite::CScene scene(ItemData(items[size_t(c.scene)]), items[size_t(c.scene)]->dataSize);
        CCsTextureCropsSP crops(ItemData(items[size_t(c.crops)]), items[size_t(c.crops)]->dataSize);
        crops.SetTexture(essence.list());
        const CkPicture want = CkLabelledPicture(c.file, c.atlas, 0, layout);
        for (int k : {0, 7, 95}) {
            // A new player for each bank, so no animation state carries over from the previous
            // one.
            CCsPlayerNN player;
            ASSERT_EQ(1, player.Initialize(&crops, &scene, 1, 1.0f, 5000));
            player.SetAnimBankNo(k);
            player.SetFrame(0);
            player.InitializeScene();
            player.CalcScene(true);
            // Black marks what was not drawn; the check below the cell depends on it.
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SpMatrix world;
            // With no offset the cell lands in the top left corner, where the comparison looks for
            // it.
            SpkMatrixUnit(&world);
            player.Draw(&world);
            const std::vector<uint8_t> px = gl.ReadPixels();
            const CkCellRect r = CkCellArea(layout, uint32_t(k));
            int wrong = 0;
            for (uint32_t y = 0; y < r.h; ++y)
                for (uint32_t x = 0; x < r.w; ++x) {
                    // GL returns the bottom row first, while the picture counts from the top: y =
                    // 0, x = 3 reads byte (63 * 64 + 3) * 4 = 16140.
                    const uint8_t* p = &px[size_t(((kSize - 1 - int(y)) * kSize + int(x)) * 4)];
                    const CkRgba t = want.At(r.x + x, r.y + y);
                    // Each colour channel may differ by 2 for rounding; alpha is not compared.
                    wrong += std::abs(p[0] - t.r) > 2 || std::abs(p[1] - t.g) > 2 || std::abs(p[2] - t.b) > 2;
                }
            EXPECT_EQ(0, wrong) << "animation bank " << k << ": pixels that are not cell " << k;
            // The leftmost pixel of the first row under the cell, which a quad drawn too tall
            // would colour.
            const uint8_t* below = &px[size_t(((kSize - 1 - int(r.h)) * kSize) * 4)];
            EXPECT_EQ(0, below[0] + below[1] + below[2]) << "nothing drawn below the cell";
        }
        // The crops point at the essence's texture list, so it is released only after the last
        // draw.
        essence.Destroy();
    }
}

} // namespace
