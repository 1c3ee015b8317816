// The credit panel on a real display: bank 62's resident sprites with the labelled
// atlas, each scene item placing its cast in a spot of its own, so that a frame read
// back tells which player drew which cell where, for a known credit.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/HyTexture.h"
#include "tests/fixtures/GameMgrHost.h" // the host functions of this test program
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/game/frame/shared/CreditPanelRig.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

constexpr int kPanelSide = 256;
constexpr int kItems = 15;       // the scene items of bank 62 the panel plays
constexpr int kSpotsPerRow = 4;  // spots of one atlas cell each, from the top-left
constexpr int kNone = -1;

class CreditPanelDisplay : public CreditPanelRig<HyWindowEnvTest<kPanelSide>> {
protected:
    void PrepareBank() override
    {
        atlas = CkLabelledPicture(CREDITMGR_BANK_CREDIT, 16, 0, layout);
        ASSERT_GT(atlas.width, 0u) << "no font for the labelled atlas";
        archive = CkTextureArchive({atlas});
        texture = new HyTexture(archive.data(), 0, archive.size());
        ASSERT_FALSE(texture->IsFailed());
        ASSERT_EQ(1, texture->_setup(0));
        // Texel-exact pixels need nearest filtering in place of the archive's linear.
        glBindTexture(GL_TEXTURE_2D, texture->GetTextureInfo(0)->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        host.texture = texture;
        host.items[kItems] = CkCropsItem(CkCropBlock());
        // Item i is the stand-in scene with its cast moved to spot i, in plain white
        // throughout so that pixels are the texels themselves.
        for (int i = 0; i < kItems; ++i) {
            Dblk::Scene s = CkSceneTemplate();
            s.families[0].casts[0].x = float(Spot(i).x);
            s.families[0].casts[0].y = float(Spot(i).y);
            for (Dblk::Bank& b : s.banks)
                b.motions[0].colour.keys.resize(1);
            host.items[size_t(i)] = CkSceneItem(Dblk::WriteScene(s).Bytes());
        }
        HyProjectDisplay(kHyDisplayOrtho, kPanelSide);
    }
    void TearDown() override
    {
        // The manager lets go of the texture before it goes, and it goes before the
        // display closes.
        root.KillFamily();
        tasks.ExecCleanUp();
        if (texture)
            texture->Destroy();
        CreditPanelRig<HyWindowEnvTest<kPanelSide>>::TearDown();
    }

    struct Point {
        int x, y;
    };
    Point Spot(int item) const
    {
        return {int(layout.cellWidth) * (item % kSpotsPerRow), int(layout.cellHeight) * (item / kSpotsPerRow)};
    }

    // Draws the panel as the frame's overlay pass does and reads the frame back.
    std::vector<uint8_t> DrawPanel()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mgr->Draw();
        EXPECT_EQ(1, env->Render(1));
        std::vector<uint8_t> px(size_t(kPanelSide) * kPanelSide * 4);
        glFinish();
        glReadPixels(0, 0, kPanelSide, kPanelSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        HySystemEndFrame(); // the next frame starts with an empty queue
        HySystemBeginFrame();
        return px;
    }
    // How many pixels of spot `item` differ from atlas cell `cell` (kNone: black).
    int WrongPixels(const std::vector<uint8_t>& px, int item, int cell) const
    {
        const Point s = Spot(item);
        const CkCellRect r = CkCellArea(layout, uint32_t(cell == kNone ? 0 : cell));
        int wrong = 0;
        for (uint32_t y = 0; y < layout.cellHeight; ++y)
            for (uint32_t x = 0; x < layout.cellWidth; ++x) {
                const uint8_t* p = &px[size_t(((kPanelSide - 1 - s.y - int(y)) * kPanelSide + s.x + int(x)) * 4)];
                const CkRgba t = cell == kNone ? CkRgba{0, 0, 0, 255} : atlas.At(r.x + x, r.y + y);
                wrong += std::abs(p[0] - t.r) > 2 || std::abs(p[1] - t.g) > 2 || std::abs(p[2] - t.b) > 2;
            }
        return wrong;
    }

    // Item 0 is the panel, 1 and 2 the cost panels, 3 to 8 the credit text's glyphs,
    // 9 free play, 10 "no credit", 11 "part credit", 14 "enough credit": the cell
    // each one's spot shows (kNone: nothing drawn there).
    using Spots = std::array<int, kItems>;
    void ExpectSpots(const std::vector<uint8_t>& px, const Spots& expected) const
    {
        for (int i = 0; i < kItems; ++i) {
            const int cell = expected[size_t(i)];
            EXPECT_EQ(0, WrongPixels(px, i, cell))
                << "pixels of item " << i << "'s spot that are not " << (cell == kNone ? "black" : "its cell ")
                << (cell == kNone ? std::string() : std::to_string(cell));
        }
    }

    const CkPictureLayout layout = CkAtlasLayout();
    CkPicture atlas;
    std::string archive;
    HyTexture* texture = nullptr;
};

TEST_F(CreditPanelDisplay, TheAttractPanelShowsTheCreditTextAndPromptAndFollowsCoins)
{
    constexpr int _ = kNone;
    // Common credit, one coin a credit and a start: the panel (animation 0), the
    // credit text "<credit> " in glyphs (digit d is cell d + 28, blank 38) and the
    // prompt for the credit (animation 0).
    const struct {
        int coins;
        const char* text;
        Spots spots;
    } cases[] = {
        {0, "0 ", {0, _, _, 28, 38, _, _, _, _, _, 0, _, _, _, _}},
        {1, "1 ", {0, _, _, 29, 38, _, _, _, _, _, _, _, _, _, 0}},
        {8, "9 ", {0, _, _, 37, 38, _, _, _, _, _, _, _, _, _, 0}},
    };
    std::vector<uint8_t> last;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << coins + c.coins << " coins");
        if (c.coins)
            Coins(c.coins);
        Step();
        ASSERT_STREQ(c.text, amCreditGetCreditString(0));
        const std::vector<uint8_t> px = DrawPanel();
        EXPECT_EQ(CREDITMGR_ENV, host.currentEnv);
        ExpectSpots(px, c.spots);
        EXPECT_NE(last, px) << "the frame did not change with the credit";
        last = px;
    }
}

TEST_F(CreditPanelDisplay, CostPanelsBlinkInThePromptsPlace)
{
    constexpr int _ = kNone;
    Configure(0, 0, 2, 1);
    host.step = 45; // a blink tick every second frame
    // The start cost panel (cost 2: cell 24) and the "no credit" prompt take turns.
    const Spots cost = {0, _, 24, 28, 38, _, _, _, _, _, _, _, _, _, _};
    const Spots prompt = {0, _, _, 28, 38, _, _, _, _, _, 0, _, _, _, _};
    int seenCost = 0, seenPrompt = 0;
    for (int i = 0; i < 8; ++i) {
        Step();
        const bool costUp = mgr->m_PromptSlot[0] == &mgr->m_Group[CREDITMGR_GROUP_START_COST][0];
        SCOPED_TRACE(testing::Message() << "frame " << i << (costUp ? ": cost panel" : ": prompt"));
        seenCost += costUp;
        seenPrompt += !costUp;
        ExpectSpots(DrawPanel(), costUp ? cost : prompt);
    }
    EXPECT_GT(seenCost, 0);
    EXPECT_GT(seenPrompt, 0);
}

TEST_F(CreditPanelDisplay, InGameACoinPopsUpTheSmallPanelWithTheNewCredit)
{
    constexpr int _ = kNone;
    host.mode = 8;
    Step();
    mgr->m_PanelOn = 0;
    Coins(2);
    Step();
    // The pop-up plays the in-game panel's animation (3) and the text "2 " padded
    // with blanks over all six glyphs.
    ExpectSpots(DrawPanel(), {3, _, _, 30, 38, 38, 38, 38, 38, _, _, _, _, _, _});
}

TEST_F(CreditPanelDisplay, FreePlayShowsItsPanelInPlaceOfTheCreditText)
{
    constexpr int _ = kNone;
    Configure(0, 1, 2, 2);
    Step();
    ExpectSpots(DrawPanel(), {0, _, _, _, _, _, _, _, _, 0, _, _, _, _, 0});
}

} // namespace
