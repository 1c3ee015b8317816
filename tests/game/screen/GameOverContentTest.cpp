// Bank 65 as the content kit writes it, read back through the cell-sprite library, and
// the map's atlas against the route the game walks: the six stage cells tile the floor
// where the game draws them (sprite point (x, y) at world (-x/10, -y/10)), every route
// point and every point of the walk between them lies on a road, and the ground beside
// the roads shows the stage's own paper; the text banks sit centred in their layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cellsprite/CellSpritePlayer.h"
#include "game/screen/GameOverRouteKeys.h"
#include "tools/contentkit/content/CkGameOver.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace {

class GameOverScenePlayer {
public:
    GameOverScenePlayer(const Dblk::Scene& scene, const Dblk::TexCrops& crops)
        : sceneBytes_(Dblk::WriteScene(scene).Bytes()), cropBytes_(Dblk::WriteTexCrops(crops).Bytes()),
          scene_(sceneBytes_.data(), sceneBytes_.size()), crops_(cropBytes_.data(), cropBytes_.size())
    {
        player_.SetScene(&scene_);
        player_.SetTexCrops(&crops_);
        player_.InitializeScene();
    }
    const CellSprite::TDRAWQUEUE& At(int bank, int entry)
    {
        player_.SetAnimBankNo(bank);
        player_.SetFrame(5.0f);
        player_.CalcScene(true);
        return *player_.GetDrawQueue(entry);
    }

private:
    std::string sceneBytes_, cropBytes_;
    CellSprite::CScene scene_;
    CellSprite::CTexCrops crops_;
    CellSprite::CSpritePlayer player_;
};

TEST(GameOverContent, TheMapCellsTileTheFloorStageByStage)
{
    GameOverScenePlayer map(CkGameOverMapScene(), CkGameOverMapCrops());
    for (int bank : {0, 1, 95}) {
        for (int k = 0; k < CK_GAMEOVER_MAP_CELLS; ++k) {
            SCOPED_TRACE(testing::Message() << "bank " << bank << " cell " << k);
            const CellSprite::TDRAWQUEUE& q = map.At(bank, k);
            ASSERT_TRUE(q.used && q.shown);
            // World x from +64 (sprite left) to -64, z from the cell's far edge down.
            EXPECT_NEAR(64.0f, -q.corners[0].x / 10.0f, 1e-3);
            EXPECT_NEAR(-64.0f, -q.corners[3].x / 10.0f, 1e-3);
            EXPECT_NEAR(128.0f * float(k + 1), -q.corners[0].y / 10.0f, 1e-3);
            EXPECT_NEAR(128.0f * float(k), -q.corners[3].y / 10.0f, 1e-3);
            EXPECT_EQ(0.25f * float(k % 4), q.rect.left);
            EXPECT_EQ(0.5f * float(k / 4), q.rect.top);
        }
    }
}

TEST(GameOverContent, TheTextBanksAreCentredInTheirLayouts)
{
    GameOverScenePlayer text(CkGameOverTextScene(), CkGameOverTextCrops());
    for (int bank = 0; bank < 6; ++bank) {
        SCOPED_TRACE(bank);
        const CellSprite::TDRAWQUEUE& q = text.At(bank, 0);
        const float cx = (q.corners[0].x + q.corners[3].x) / 2.0f, cy = (q.corners[0].y + q.corners[3].y) / 2.0f;
        EXPECT_FLOAT_EQ(bank < 3 ? 640.0f : 320.0f, cx);
        EXPECT_FLOAT_EQ(bank < 3 ? 384.0f : 240.0f, cy);
        EXPECT_EQ(CkGameOverTextLabel(bank), "65/0 bank " + std::to_string(bank));
    }
}

// The trail is drawn over the walk between the points, joins included: every point of
// it is on a road of the map, and the ground a road's width and more aside is the
// stage's paper.
TEST(GameOverContent, TheWholeRouteLiesOnTheMapsRoads)
{
    const CkPicture atlas = CkGameOverMapAtlas();
    ASSERT_FALSE(atlas.texels.empty()) << "DejaVu Sans is needed";
    auto texel = [&](float x, float z) {
        uint32_t u = 0, v = 0;
        EXPECT_TRUE(CkGameOverMapTexel(x, z, &u, &v)) << x << ", " << z;
        return atlas.At(u, v);
    };
    int points = 0;
    for (int i = 0; i < ROUTEKEY_LISTS; ++i)
        for (const TROUTEKEYLIST* p = g_pRouteTable[i]; p->x != ROUTEKEY_END; ++p, ++points)
            ASSERT_TRUE(texel(p->x, p->z) == CK_GAMEOVER_ROAD) << "list " << i << ": " << p->x << ", " << p->z;
    EXPECT_EQ(ROUTEKEY_POINTS, points);
    auto walkable = [&](const TROUTEKEYLIST& a, const TROUTEKEYLIST& b) {
        for (int s = 0; s <= 16; ++s) {
            const float t = float(s) / 16.0f;
            const float x = a.x + (b.x - a.x) * t, z = a.z + (b.z - a.z) * t;
            if (!(texel(x, z) == CK_GAMEOVER_ROAD))
                return testing::AssertionFailure() << "off the road at " << x << ", " << z;
        }
        return testing::AssertionSuccess();
    };
    // Every segment the walk can take: within a list, and from a list to the next group's.
    for (int i = 0; i < ROUTEKEY_LISTS; ++i) {
        const TROUTEKEYLIST* l = g_pRouteTable[i];
        for (; l[1].x != ROUTEKEY_END; ++l)
            ASSERT_TRUE(walkable(l[0], l[1])) << "list " << i;
        for (int j = i + 1; j < ROUTEKEY_LISTS; ++j) {
            if (ROUTEKEY_GROUP[j] == ROUTEKEY_GROUP[i] + 1) {
                ASSERT_TRUE(walkable(*l, g_pRouteTable[j][0])) << "list " << i << " to " << j;
            }
        }
    }
    // Beside the first point, off the road: stage 1's paper or its label's ink.
    const CkRgba aside = texel(-30.4f, 8.0f);
    EXPECT_FALSE(aside == CK_GAMEOVER_ROAD);
    EXPECT_TRUE(texel(-60.0f, 700.0f) == CkGameOverMapColour(5) || texel(-60.0f, 701.0f) == CkGameOverMapColour(5));
}

// Every route list is named on the map beside its points: some tile within 16 world
// units of one of them reads "65/5 route i" on its stage's paper, drawn as the kit labels
// a cell, with no more than a third of its texels under a road.
TEST(GameOverContent, EachRouteListIsLabelledBesideItsPoints)
{
    const CkPicture atlas = CkGameOverMapAtlas();
    ASSERT_FALSE(atlas.texels.empty()) << "DejaVu Sans is needed";
    const uint32_t tw = CK_GAMEOVER_MAP_TILE_WIDTH, th = CK_GAMEOVER_MAP_TILE_HEIGHT;
    CkPictureLayout one;
    one.width = one.cellWidth = tw;
    one.height = one.cellHeight = th;
    one.columns = one.rows = 1;
    // A tile shows `label` when each texel is the label's or the road's.
    auto shows = [&](uint32_t x0, uint32_t y0, const std::string& label, CkRgba paper) {
        const CkPicture want = CkLabelledCells(
            one, 1, [&](uint32_t) { return label; }, [&](uint32_t) { return paper; }, paper);
        uint32_t road = 0;
        for (uint32_t y = 0; y < th; ++y)
            for (uint32_t x = 0; x < tw; ++x) {
                const CkRgba& t = atlas.At(x0 + x, y0 + y);
                if (t == CK_GAMEOVER_ROAD)
                    ++road;
                else if (!(t == want.At(x, y)))
                    return false;
            }
        return road * 3 <= tw * th;
    };
    const float reach = 16.0f;
    for (int i = 0; i < ROUTEKEY_LISTS; ++i) {
        SCOPED_TRACE(testing::Message() << "list " << i);
        int near = 0;
        for (const TROUTEKEYLIST* p = g_pRouteTable[i]; p->x != ROUTEKEY_END; ++p) {
            uint32_t u = 0, v = 0;
            ASSERT_TRUE(CkGameOverMapTexel(p->x, p->z, &u, &v));
            const int cell = int(p->z / CK_GAMEOVER_MAP_CELL_LENGTH);
            // The tiles around the point's own, within its stage cell.
            const uint32_t cu = u / CK_GAMEOVER_MAP_CELL_TEXELS * CK_GAMEOVER_MAP_CELL_TEXELS;
            const uint32_t cv = v / CK_GAMEOVER_MAP_CELL_TEXELS * CK_GAMEOVER_MAP_CELL_TEXELS;
            for (uint32_t y = cv; y < cv + CK_GAMEOVER_MAP_CELL_TEXELS; y += th)
                for (uint32_t x = cu; x < cu + CK_GAMEOVER_MAP_CELL_TEXELS; x += tw) {
                    const float du = float(std::max({int(x) - int(u), int(u) - int(x + tw), 0}));
                    const float dv = float(std::max({int(y) - int(v), int(v) - int(y + th), 0}));
                    if (std::hypot(du, dv) / CK_GAMEOVER_MAP_TEXELS_PER_UNIT <= reach &&
                        shows(x, y, CkGameOverRouteLabel(i), CkGameOverMapColour(cell)))
                        ++near;
                }
        }
        EXPECT_GT(near, 0) << CkGameOverRouteLabel(i) << " nowhere near its points";
    }
    EXPECT_EQ("65/5 route 4", CkGameOverRouteLabel(4));
}

// The route table the walk reads, and faults the check finds in copies of it.
TEST(GameOverContent, TheRouteTableHoldsEachCheckPointsListWithItsEndMark)
{
    std::vector<std::string> problems;
    CkCheckRouteTable(g_pRouteTable, &problems);
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);

    const TROUTEKEYLIST fivePoints[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {ROUTEKEY_END, 0}};
    const TROUTEKEYLIST movedStart[] = {{-30.4f, 17.0f}, {-25.6f, 24.4f}, {-19.0f, 31.0f}, {ROUTEKEY_END, 0}};
    std::vector<TROUTEKEYLIST> unmarked(300, TROUTEKEYLIST{1.0f, 1.0f});
    const struct {
        int list;                     // the list replaced, -1 none
        const TROUTEKEYLIST* with;    // by this
        const TROUTEKEYLIST* after;   // the entry after the last list
        std::vector<std::string> said;
    } cases[] = {
        {4, fivePoints, nullptr,
         {"route list 4: 5 points before its end mark, not 6", "the route lists hold 142 points, not 143"}},
        {7, nullptr, nullptr, {"route list 7: missing", "the route lists hold 141 points, not 143"}},
        {39, unmarked.data(), nullptr,
         {"route list 39: no end mark within 200 entries", "the route lists hold 336 points, not 143"}},
        {0, movedStart, nullptr, {"route list 0: point 0 is (-30.4, 17.0), not (-30.4, 16.8)"}},
        {-1, nullptr, g_fRoutekey_STAGE1_BOSS,
         {"the route table does not end with a null entry after list 39"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said.front());
        const TROUTEKEYLIST* table[ROUTEKEY_LISTS + 1];
        std::copy(g_pRouteTable, g_pRouteTable + ROUTEKEY_LISTS, table);
        if (c.list >= 0)
            table[c.list] = c.with;
        table[ROUTEKEY_LISTS] = c.after;
        problems.clear();
        CkCheckRouteTable(table, &problems);
        EXPECT_EQ(c.said, problems);
    }
}

} // namespace
