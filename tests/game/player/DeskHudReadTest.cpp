// The desk player's reads of the HUD on a window drawn from bank 61's cells, a texel a
// pixel as the 640 x 480 window draws its sprites: the game's continue countdown (each
// number's cell the game plays for it in the 4:3 layout) is told over a floor of
// the HUD's paper colour (some rooms have one: stage 1's area g), with a boss's point
// marker beneath it (the game pauses with the marker drawn where it was) and drawn a few
// pixels off its place (the game moves the layer it is drawn in), and neither the floor
// nor the marker alone is taken for it; the marker is aimed at its middle, where the
// boss's point is, also cut off by the window's edges. And the desk's aim at the zako
// it sees by their figures' papers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/player/PlayerHudBanks.h"
#include "tests/desk/DeskSight.h"

namespace {

// The countdown's first number's and the idle marker's cells in the 4:3 layout.
const int kCountdownCell = CkHudCellOf(CkHudMeaningOf(CK_GAME_COUNT_ITEM, 3, 0.0f));
const int kMarkerCell = CkHudCellOf(CkHudMeaningOf(6, 4, 0.0f));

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
        const CkCellRect area = CkHudCellArea(cell);
        for (uint32_t ty = 0; ty < area.h; ++ty)
            for (uint32_t tx = 0; tx < area.w; ++tx) {
                const int px = x + int(tx), py = y + int(ty);
                if (px < 0 || py < 0 || px >= kDeskWidth || py >= kDeskHeight)
                    continue;
                // Blended by the texel's alpha, as the HUD layer draws it.
                const CkRgba& t = atlas.At(area.x + tx, area.y + ty);
                uint8_t* q = &rgb_[(size_t(py) * kDeskWidth + size_t(px)) * 3];
                auto over = [&](uint8_t c, uint8_t below) { return uint8_t((c * t.a + below * (255 - t.a)) / 255); };
                q[0] = over(t.r, q[0]), q[1] = over(t.g, q[1]), q[2] = over(t.b, q[2]);
            }
    }
    // A block of one colour.
    void Fill(CkRgba c, int x, int y, int w, int h)
    {
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px) {
                uint8_t* q = &rgb_[(size_t(py) * kDeskWidth + size_t(px)) * 3];
                q[0] = c.r, q[1] = c.g, q[2] = c.b;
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
    const CkPicture atlas = CkHudAtlas(CK_HUD_BANK);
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
    // Every number of the countdown is told, and its game over is not.
    for (int frame = 0; frame <= CK_SCENE_FRAMES; frame += 3) {
        SCOPED_TRACE("countdown frame " + std::to_string(frame));
        DeskWindowPicture counting;
        counting.Draw(atlas, CkHudCellOf(CkHudMeaningOf(CK_GAME_COUNT_ITEM, 3, float(frame))), cx, cy);
        EXPECT_TRUE(shows(counting));
    }
    {
        DeskWindowPicture over;
        over.Draw(atlas, CkHudCellOf(CkHudMeaningOf(CK_GAME_COUNT_ITEM, 4, 0.0f)), cx, cy);
        EXPECT_FALSE(shows(over));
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
        // The middle of the mark, which stands on the point the boss marks.
        EXPECT_EQ(cx + o.dx + CK_HUD_MARKER_WIDTH / 2, ax);
        EXPECT_EQ(cy + o.dy + CK_HUD_MARKER_HEIGHT / 2, ay);
    }
    // The countdown drawn off its place as the game's moves of its top UI layer put it
    // (four pixels up, right, or both), and a few pixels farther, is told by its label,
    // on the dark room and on a floor of the paper's colour; the marker drawn there is
    // not taken for it.
    const struct {
        int dx, dy;
    } moves[] = {{0, -4}, {4, -4}, {4, 0}, {1, -5}, {-3, 6}, {-kDeskCountReach, kDeskCountReach}};
    for (const auto& o : moves) {
        SCOPED_TRACE("countdown moved by " + std::to_string(o.dx) + ", " + std::to_string(o.dy));
        for (const DeskWindowPicture& room : {DeskWindowPicture(), DeskWindowPicture(paper)}) {
            DeskWindowPicture moved = room;
            moved.Draw(atlas, kCountdownCell, cx + o.dx, cy + o.dy);
            EXPECT_TRUE(shows(moved));
            DeskWindowPicture marker = room;
            marker.Draw(atlas, kMarkerCell, cx + o.dx, cy + o.dy);
            EXPECT_FALSE(shows(marker));
        }
    }
}

// Each look of a boss's point marker is aimed at its middle, the point it marks, also
// where the window's edges cut the marker off, and as a fight's tests model that aim.
TEST(DeskHudRead, TheMarkerIsAimedAtItsMiddleAlsoCutOffByTheWindowsEdges)
{
    const CkPicture atlas = CkHudAtlas(CK_HUD_BANK);
    ASSERT_GT(atlas.width, 0u) << "DejaVu Sans is missing";
    const struct {
        int x, y; // the marked point
    } points[] = {{320, 240}, {5, 200}, {300, 3}, {636, 100}, {200, 478}, {2, 2}, {637, 476}};
    for (int item : CK_HUD_MARKER_ITEMS)
        for (const auto& at : points) {
            SCOPED_TRACE("item " + std::to_string(item) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
            DeskWindowPicture room;
            room.Draw(atlas, CkHudCellOf(CkHudMeaningOf(item, 4, 0.0f)), at.x - CK_HUD_MARKER_WIDTH / 2,
                      at.y - CK_HUD_MARKER_HEIGHT / 2);
            int ax = -1, ay = -1;
            ASSERT_TRUE(DeskMarkerAim(kDeskWidth, kDeskHeight, room.Pixels(), &ax, &ay));
            EXPECT_EQ(at.x, ax);
            EXPECT_EQ(at.y, ay);
            // A point inside the pixel's left half, as the layer draws the mark there.
            int mx = -1, my = -1;
            DeskMarkerPixel(float(at.x) - 0.7f, float(at.y) - 0.7f, &mx, &my);
            EXPECT_EQ(at.x, mx);
            EXPECT_EQ(at.y, my);
        }
}

// A player's damage screens, the hit's at the damage screen's place and the hurt screen
// where its scene puts it, a row below, are not taken for a boss's point marker; a
// marker below them in the window is still aimed at.
TEST(DeskHudRead, TheDamageScreensAreNotTakenForAMarker)
{
    const CkPicture atlas = CkHudAtlas(CK_HUD_BANK);
    ASSERT_GT(atlas.width, 0u) << "DejaVu Sans is missing";
    // The 4:3 layout's banks: a kind whose hit screen is the HUD's, the one-player
    // column for player 0 and player 1's own column when two play, and the hurt screens.
    const auto kind = std::find_if(std::begin(PDS_S_Table_VGA), std::end(PDS_S_Table_VGA),
                                   [](const DamageScreen& d) { return d.texKind == 0; });
    ASSERT_NE(std::end(PDS_S_Table_VGA), kind);
    const struct {
        int item, hit, hurt;
    } screens[] = {{CK_HUD_DAMAGE_ITEMS[0], kind->bank[2], PLHUD_HURT_BANK_ONE_VGA},
                   {CK_HUD_DAMAGE_ITEMS[1], kind->bank[1], PLHUD_HURT_BANK_TWO_VGA}};
    for (const auto& s : screens) {
        SCOPED_TRACE("item " + std::to_string(s.item));
        const CkSpritePlace& place = DeskHudPlace(s.item);
        const Dblk::Scene scene = CkHudScene(s.item);
        const Dblk::Motion& hurt = scene.banks[size_t(s.hurt)].motions[0];
        ASSERT_EQ(1u, hurt.x.keys.size());
        ASSERT_EQ(1u, hurt.y.keys.size());
        DeskWindowPicture window;
        window.Draw(atlas, CkHudCellOf(CkHudMeaningOf(s.item, s.hit, 0.0f)), int(place.x), int(place.y));
        window.Draw(atlas, CkHudCellOf(CkHudMeaningOf(s.item, s.hurt, 0.0f)), int(hurt.x.keys[0].value),
                 int(hurt.y.keys[0].value));
        int ax = -1, ay = -1;
        EXPECT_FALSE(DeskMarkerAim(kDeskWidth, kDeskHeight, window.Pixels(), &ax, &ay)) << ax << ", " << ay;
        window.Draw(atlas, kMarkerCell, 320 - CK_HUD_MARKER_WIDTH / 2, 300 - CK_HUD_MARKER_HEIGHT / 2);
        ASSERT_TRUE(DeskMarkerAim(kDeskWidth, kDeskHeight, window.Pixels(), &ax, &ay));
        EXPECT_EQ(320, ax);
        EXPECT_EQ(300, ay);
    }
}

// The zako figures as blocks of their papers on a dark room: the aim goes to the head's
// cell of the figure with most paper, or of the laser crawler's wherever it shows,
// placed by the crawler's own papers when its figure stands against another's and the
// two join (the rooms' crawler beside a ZN11: an aim placed in the pair missed it).
TEST(DeskZakoRead, TheHeadOfTheLargestFigureOrOfTheCrawlerFirstByItsOwnPapers)
{
    ASSERT_FALSE(DeskCrawlerPapers().empty());
    const CkRgba crawler = DeskCrawlerPapers().front();
    const auto other = std::find_if(DeskZakoPapers().begin(), DeskZakoPapers().end(), [&](const CkRgba& p) {
        return !std::any_of(DeskCrawlerPapers().begin(), DeskCrawlerPapers().end(),
                            [&](const CkRgba& c) { return DeskNear(p, c, 2 * kDeskZakoReach); });
    });
    ASSERT_NE(DeskZakoPapers().end(), other);
    struct Figure {
        bool crawler;
        int x, y, w, h;
    };
    const struct {
        const char* name;
        std::vector<Figure> figures;
        int aimed; // the figure aimed at, -1 for none
    } cases[] = {
        {"an empty room", {}, -1},
        {"one zako", {{false, 300, 150, 90, 100}}, 0},
        {"the larger of two apart", {{false, 40, 200, 50, 60}, {false, 400, 100, 90, 100}}, 1},
        {"the crawler apart from a larger zako", {{false, 40, 100, 120, 130}, {true, 400, 200, 50, 60}}, 1},
        {"the crawler against a zako", {{true, 180, 250, 60, 70}, {false, 240, 230, 100, 110}}, 0},
        {"the crawler a block from a zako", {{false, 100, 200, 90, 100}, {true, 210, 210, 60, 70}}, 1},
        {"a figure too thin to count", {{false, 100, 100, 2, 2}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeskWindowPicture room;
        for (const Figure& f : c.figures)
            room.Fill(f.crawler ? crawler : *other, f.x, f.y, f.w, f.h);
        int ax = -1, ay = -1;
        ASSERT_EQ(c.aimed >= 0, DeskZakoAim(kDeskWidth, kDeskHeight, room.Pixels(), &ax, &ay));
        if (c.aimed < 0)
            continue;
        const Figure& f = c.figures[size_t(c.aimed)];
        const float down = f.crawler ? kDeskCrawlerHeadDown : kDeskHeadDown;
        EXPECT_NEAR(f.x + kDeskHeadAcross * float(f.w - 1), ax, 1.0f);
        EXPECT_NEAR(f.y + down * float(f.h - 1), ay, 1.0f);
    }
}

} // namespace
