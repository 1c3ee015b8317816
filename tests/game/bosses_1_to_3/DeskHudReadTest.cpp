// The desk player's reads of the HUD on a window drawn from bank 61's labelled cells,
// a texel a pixel as the 640 x 480 window draws its sprites: the game's continue
// countdown (the cell the game plays for it in the 4:3 layout) is told over a floor of
// the HUD's paper colour (some rooms have one: stage 1's area g) and with a boss's point
// marker beneath it (the game pauses with the marker drawn where it was), and neither
// the floor nor the marker alone is taken for it; the marker is aimed at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/DeskMarkerAim.h"

namespace {

// The countdown's and the idle marker's cells in the 4:3 layout.
constexpr int kCountdownCell = 3, kMarkerCell = 4;

class DeskWindowPicture {
public:
    // A dark room behind the sprites.
    DeskWindowPicture() : rgb_(size_t(kDeskWidth) * kDeskHeight * 3, 24) {}
    // A room of one colour.
    explicit DeskWindowPicture(CkRgba room) : DeskWindowPicture()
    {
        for (size_t i = 0; i < rgb_.size(); i += 3)
            rgb_[i] = room.r, rgb_[i + 1] = room.g, rgb_[i + 2] = room.b;
    }
    void Draw(const CkPicture& atlas, int cell, int x, int y)
    {
        const CkCellRect area = CkCellArea(CkAtlasLayout(), uint32_t(cell));
        for (uint32_t ty = 0; ty < area.h; ++ty)
            for (uint32_t tx = 0; tx < area.w; ++tx) {
                const int px = x + int(tx), py = y + int(ty);
                if (px < 0 || py < 0 || px >= kDeskWidth || py >= kDeskHeight)
                    continue;
                const CkRgba& t = atlas.At(area.x + tx, area.y + ty);
                uint8_t* q = &rgb_[(size_t(py) * kDeskWidth + size_t(px)) * 3];
                q[0] = t.r, q[1] = t.g, q[2] = t.b;
            }
    }
    DeskPixels Pixels() const
    {
        return [this](int x, int y) { return &rgb_[(size_t(y) * kDeskWidth + size_t(x)) * 3]; };
    }

private:
    std::vector<uint8_t> rgb_;
};

TEST(DeskHudRead, TheCountdownIsToldOverALikeFloorAndAMarkerAndNeitherAloneIs)
{
    const CkPicture atlas = CkLabelledPicture(CK_HUD_BANK, CK_HUD_TEXTURE_ITEM, 0, CkAtlasLayout());
    ASSERT_GT(atlas.width, 0u) << "DejaVu Sans is missing";
    const CkSpritePlace& count = DeskHudPlace(CK_GAME_COUNT_ITEM);
    const int cx = int(count.x), cy = int(count.y);
    auto shows = [](const DeskWindowPicture& w) { return DeskContinueShows(kDeskWidth, kDeskHeight, w.Pixels()); };
    auto gauge = [](const DeskWindowPicture& w) {
        return DeskBossGaugeShows(DeskPaperPatches(kDeskWidth, kDeskHeight, w.Pixels()));
    };
    {
        DeskWindowPicture alone;
        alone.Draw(atlas, kCountdownCell, cx, cy);
        EXPECT_TRUE(shows(alone));
        EXPECT_FALSE(gauge(alone));
    }
    // A floor of the paper's colour, at its own shade and dimmer.
    const CkRgba paper = CkBankColour(CK_HUD_BANK);
    for (float shade : {1.0f, 0.8f}) {
        SCOPED_TRACE("floor at " + std::to_string(shade));
        const CkRgba floor{uint8_t(float(paper.r) * shade), uint8_t(float(paper.g) * shade),
                           uint8_t(float(paper.b) * shade), 255};
        DeskWindowPicture bare(floor);
        EXPECT_FALSE(shows(bare));
        DeskWindowPicture counted(floor);
        counted.Draw(atlas, kCountdownCell, cx, cy);
        EXPECT_TRUE(shows(counted));
    }
    // The marker's corner against the countdown's: above, below, to either side, and
    // over most of it.
    const struct {
        int dx, dy;
    } offsets[] = {{20, -12}, {-30, -8}, {40, 10}, {-45, 15}, {0, -18}, {6, 4}, {70, 0}, {1, -4}};
    for (const auto& o : offsets) {
        SCOPED_TRACE("marker at " + std::to_string(o.dx) + ", " + std::to_string(o.dy));
        DeskWindowPicture both;
        both.Draw(atlas, kMarkerCell, cx + o.dx, cy + o.dy);
        both.Draw(atlas, kCountdownCell, cx, cy);
        EXPECT_TRUE(shows(both));
        DeskWindowPicture marker;
        marker.Draw(atlas, kMarkerCell, cx + o.dx, cy + o.dy);
        EXPECT_FALSE(shows(marker));
        int ax = 0, ay = 0;
        ASSERT_TRUE(DeskMarkerAim(kDeskWidth, kDeskHeight, marker.Pixels(), &ax, &ay));
        // A pixel inside the paper, which starts a texel inside the cell.
        EXPECT_EQ(cx + o.dx + 2, ax);
        EXPECT_EQ(cy + o.dy + 2, ay);
    }
}

} // namespace
