/*
 * Builds the game-over bank: a text atlas with a label for each bank, a map atlas with the stages'
 * roads, and the scenes and crops that show them. The map half rests on one conversion between
 * world points on the x/z floor and atlas texels, written once in each direction, and on
 * g_pRouteTable, whose lists become line segments. Those segments decide both which label a tile
 * carries and which texels are painted as road. CkGameOverBank gathers the six items in their
 * numbered order. The tile and road lookups keep what they computed on first use, so the route
 * table must be in its final state before they are called.
 */
#include "tools/contentkit/content/CkGameOver.h"

#include "game/screen/GameOverRouteKeys.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/figure/CkFigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr float kTextMagnify = 4.0f;
// Eight cells for six stages: cells 6 and 7 are never drawn on and stay black.
constexpr int kMapColumns = 4, kMapRows = 2;
constexpr uint32_t kTileColumns = CK_GAMEOVER_MAP_TILE_COLUMNS;
constexpr uint32_t kTileRows = CK_GAMEOVER_MAP_TILE_ROWS;
// With tiles of 128 x 16 texels in a cell of 256 x 256 this is 2 * 16 = 32 tiles.
constexpr int kTilesPerCell = int(kTileColumns * kTileRows);
// A tile whose middle is this near a route list (world units) names it too.
constexpr float kRouteLabelReach = 16.0f;
// Sprite units a world unit (the game draws the map at a tenth of its layout size).
constexpr float kSpriteUnitsPerWorld = 10.0f;

CkPictureLayout TextLayout()
{
    CkPictureLayout l;
    l.cellWidth = 128;
    l.cellHeight = 16;
    l.columns = 8;
    // Whole rows only, so the bank count must be a multiple of the eight columns: 96 banks give 12
    // rows and an atlas of 1024 x 192 texels.
    l.rows = uint32_t(CK_SCENE_BANKS) / l.columns;
    l.width = l.columns * l.cellWidth;
    l.height = l.rows * l.cellHeight;
    return l;
}

CkPictureLayout MapLayout()
{
    CkPictureLayout l;
    l.cellWidth = l.cellHeight = CK_GAMEOVER_MAP_CELL_TEXELS;
    l.columns = kMapColumns;
    l.rows = kMapRows;
    l.width = l.columns * l.cellWidth;
    l.height = l.rows * l.cellHeight;
    return l;
}

bool WideBank(int bank) { return bank < 3; }

// A stretch of road on the world's floor. Both ends may be the same point, which DistanceToSegment
// then treats as a single point.
struct Segment {
    float ax, az, bx, bz;
};

// The straight way from list i's last point to list j's first.
Segment Join(int i, int j)
{
    // The loop tests the entry after the current one, so it stops on the last point and not on the
    // end mark. The list must hold at least one point, or the test would start past its mark.
    const TROUTEKEYLIST* end = g_pRouteTable[i];
    while (end[1].x != ROUTEKEY_END)
        ++end;
    return {end->x, end->z, g_pRouteTable[j][0].x, g_pRouteTable[j][0].z};
}

// Every list's own segments and the joins from each list's last point to the first
// point of every list of the next group.
std::vector<Segment> Roads()
{
    std::vector<Segment> roads;
    for (int i = 0; i < ROUTEKEY_LISTS; ++i) {
        const TROUTEKEYLIST* l = g_pRouteTable[i];
        // A list of n points gives n - 1 segments. A list of one point gives none and is reached
        // by its joins alone.
        for (; l[1].x != ROUTEKEY_END; ++l)
            roads.push_back({l[0].x, l[0].z, l[1].x, l[1].z});
        // Only later lists are tried, so the table has to keep its groups in rising order for the
        // joins to be found.
        for (int j = i + 1; j < ROUTEKEY_LISTS; ++j)
            if (ROUTEKEY_GROUP[j] == ROUTEKEY_GROUP[i] + 1)
                roads.push_back(Join(i, j));
    }
    return roads;
}

// Projects the point onto the line and holds the foot between the two ends. For (13, 4) and the
// segment (0, 0) to (10, 0), t is 1.3, held to 1, so the offset is (-3, -4) and the distance 5.
float DistanceToSegment(float x, float z, const Segment& s)
{
    const float dx = s.bx - s.ax, dz = s.bz - s.az;
    const float length2 = dx * dx + dz * dz;
    // A segment of no length would divide by zero; t = 0 measures to its one point instead.
    float t = length2 > 0.0f ? ((x - s.ax) * dx + (z - s.az) * dz) / length2 : 0.0f;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    const float px = s.ax + t * dx - x, pz = s.az + t * dz - z;
    return std::sqrt(px * px + pz * pz);
}

// The world middle of tile t of stage cell k (tiles row by row from the cell's
// top-left texel, x falling to the right and z falling downwards).
void TileMiddle(int k, int t, float* x, float* z)
{
    // A tile is 64 x 8 world units. Tile 3 of cell 1 is in column 1 and row 1, so its middle is x
    // = 64 - 64 * 1.5 = -32 and z = 256 - 8 * 1.5 = 244.
    const float tileWidth = float(CK_GAMEOVER_MAP_TILE_WIDTH) / CK_GAMEOVER_MAP_TEXELS_PER_UNIT;
    const float tileLength = float(CK_GAMEOVER_MAP_TILE_HEIGHT) / CK_GAMEOVER_MAP_TEXELS_PER_UNIT;
    *x = CK_GAMEOVER_MAP_HALF_WIDTH - tileWidth * (float(uint32_t(t) % kTileColumns) + 0.5f);
    *z = CK_GAMEOVER_MAP_CELL_LENGTH * float(k + 1) - tileLength * (float(uint32_t(t) / kTileColumns) + 0.5f);
}

// The route list each tile of the map names, -1 for the stage label, cell by cell.
// Every list first takes the free tile nearest to it, in check-point order, so each
// list has one however close its neighbours lie; a tile left over names the list
// nearest to it when that is within reach.
std::vector<int> TileRoutes()
{
    // All 6 * 32 = 192 tiles share one index, cell * 32 + tile, which CkGameOverMapTileRoute uses
    // to read the result.
    const int tiles = CK_GAMEOVER_MAP_CELLS * kTilesPerCell;
    std::vector<float> x(size_t(tiles), 0.0f), z(size_t(tiles), 0.0f);
    for (int t = 0; t < tiles; ++t)
        TileMiddle(t / kTilesPerCell, t % kTilesPerCell, &x[size_t(t)], &z[size_t(t)]);
    std::vector<int> routes(size_t(tiles), -1);
    // An earlier list has first choice, and a tile it took is closed to later ones. On equal
    // distances the lower tile wins, so the result is the same on each run.
    for (int i = 0; i < ROUTEKEY_LISTS; ++i) {
        int best = -1;
        float nearest = 0.0f;
        for (int t = 0; t < tiles; ++t) {
            const float d = CkGameOverDistanceToList(x[size_t(t)], z[size_t(t)], i);
            if (routes[size_t(t)] < 0 && (best < 0 || d < nearest))
                best = t, nearest = d;
        }
        // There must be at least as many tiles as lists (192 against 40): with no free tile left,
        // best would still be -1 here.
        routes[size_t(best)] = i;
    }
    for (int t = 0; t < tiles; ++t) {
        if (routes[size_t(t)] >= 0)
            continue;
        // Starting from the reach makes one comparison do both jobs, nearest list and limit. A
        // tile exactly 16 units away keeps the stage label.
        float nearest = kRouteLabelReach;
        for (int i = 0; i < ROUTEKEY_LISTS; ++i)
            if (const float d = CkGameOverDistanceToList(x[size_t(t)], z[size_t(t)], i); d < nearest)
                routes[size_t(t)] = i, nearest = d;
    }
    return routes;
}

// The world point at the middle of a map texel.
void WorldOf(uint32_t u, uint32_t v, float* x, float* z)
{
    // Undoes CkGameOverMapTexel, to the texel's middle. Texel (300, 10) is in cell 1 at (44.5,
    // 10.5), which gives x = 64 - 22.25 = 41.75 and z = 256 - 5.25 = 250.75.
    const uint32_t cell = (v / CK_GAMEOVER_MAP_CELL_TEXELS) * kMapColumns + u / CK_GAMEOVER_MAP_CELL_TEXELS;
    const float lu = float(u % CK_GAMEOVER_MAP_CELL_TEXELS) + 0.5f, lv = float(v % CK_GAMEOVER_MAP_CELL_TEXELS) + 0.5f;
    *x = CK_GAMEOVER_MAP_HALF_WIDTH - lu / CK_GAMEOVER_MAP_TEXELS_PER_UNIT;
    *z = CK_GAMEOVER_MAP_CELL_LENGTH * float(cell + 1) - lv / CK_GAMEOVER_MAP_TEXELS_PER_UNIT;
}

} // namespace

// Cameras 0, 1 and 2 pass 24, 28 and 32 as their first value and are otherwise alike.
std::string CkGameOverCameraImage(int k)
{
    // The walk's field of view.
    return CkCameraImage(24.0f + 4.0f * float(k), 6.0f, CK_GAMEOVER_CAMERA_FRAMES, 30.0f, 7645);
}

std::string CkGameOverTextLabel(int bank)
{
    char text[32];
    snprintf(text, sizeof text, "%d/%d bank %d", CK_GAMEOVER_BANK, CK_GAMEOVER_TEXT_SCENE, bank);
    return text;
}

// Cells count from 0 and stages from 1, so cell 0 reads "65/1 stage 1".
std::string CkGameOverMapLabel(int cell)
{
    char text[32];
    snprintf(text, sizeof text, "%d/%d stage %d", CK_GAMEOVER_BANK, CK_GAMEOVER_MAP_SCENE, cell + 1);
    return text;
}

// Carries the number of the map's texture item, not of its scene as the stage label does, so the
// two kinds of tile differ in their prefix too: "65/5 route 7" against "65/1 stage 1".
std::string CkGameOverRouteLabel(int list)
{
    char text[32];
    snprintf(text, sizeof text, "%d/%d route %d", CK_GAMEOVER_BANK, CK_GAMEOVER_MAP_TEXTURE, list);
    return text;
}

float CkGameOverDistanceToList(float x, float z, int list)
{
    const TROUTEKEYLIST* l = g_pRouteTable[list];
    // Begins with the first point as a segment of no length, so that a list of one point, for
    // which the loop below does not run, still has a distance.
    float best = DistanceToSegment(x, z, {l[0].x, l[0].z, l[0].x, l[0].z});
    for (; l[1].x != ROUTEKEY_END; ++l)
        best = std::fmin(best, DistanceToSegment(x, z, {l[0].x, l[0].z, l[1].x, l[1].z}));
    return best;
}

float CkGameOverDistanceToJoin(float x, float z, int from, int to)
{
    return DistanceToSegment(x, z, Join(from, to));
}

int CkGameOverMapTileRoute(int cell, int tile)
{
    // Worked out on the first call and kept, since each tile needs the distances to all the lists.
    // A later change to the route table would not show.
    static const std::vector<int> routes = TileRoutes();
    if (cell < 0 || cell >= CK_GAMEOVER_MAP_CELLS || tile < 0 || tile >= kTilesPerCell)
        return -1;
    return routes[size_t(cell * kTilesPerCell + tile)];
}

CkRgba CkGameOverMapColour(int cell)
{
    // Greens, blues and violets: far from the trail's oranges and from the roads.
    static const CkRgba kPaper[CK_GAMEOVER_MAP_CELLS] = {{60, 110, 70, 255},  {50, 80, 130, 255},
                                                         {100, 70, 130, 255}, {40, 110, 110, 255},
                                                         {90, 110, 50, 255},  {70, 70, 150, 255}};
    // A cell outside the stages gets opaque black, the same colour as the atlas's unused cells.
    return cell >= 0 && cell < CK_GAMEOVER_MAP_CELLS ? kPaper[cell] : CkRgba{0, 0, 0, 255};
}

bool CkGameOverMapTexel(float x, float z, uint32_t* u, uint32_t* v)
{
    // Written as a negated "inside" test so that a NaN coordinate is refused as well. The edges
    // themselves are off the map, and u and v are left unset when the result is false.
    if (!(x > -CK_GAMEOVER_MAP_HALF_WIDTH && x < CK_GAMEOVER_MAP_HALF_WIDTH && z > 0.0f &&
          z < CK_GAMEOVER_MAP_CELL_LENGTH * CK_GAMEOVER_MAP_CELLS))
        return false;
    // z is above 0 here, so the cast rounds down. The point (0, 200) falls in cell 1 with lu = 128
    // and lv = (256 - 200) * 2 = 112, which is texel (384, 112).
    const int cell = int(z / CK_GAMEOVER_MAP_CELL_LENGTH);
    const float lu = (CK_GAMEOVER_MAP_HALF_WIDTH - x) * CK_GAMEOVER_MAP_TEXELS_PER_UNIT;
    const float lv = (CK_GAMEOVER_MAP_CELL_LENGTH * float(cell + 1) - z) * CK_GAMEOVER_MAP_TEXELS_PER_UNIT;
    // A point on a cell's near edge is its last texel row.
    const uint32_t last = CK_GAMEOVER_MAP_CELL_TEXELS - 1;
    *u = uint32_t(cell % kMapColumns) * CK_GAMEOVER_MAP_CELL_TEXELS + std::min(uint32_t(lu), last);
    *v = uint32_t(cell / kMapColumns) * CK_GAMEOVER_MAP_CELL_TEXELS + std::min(uint32_t(lv), last);
    return true;
}

bool CkGameOverOnRoad(float x, float z)
{
    // Built once, on the first call. The test takes no account of the map's edges, so a point
    // beyond them can still be on a road.
    static const std::vector<Segment> roads = Roads();
    for (const Segment& s : roads)
        if (DistanceToSegment(x, z, s) <= CK_GAMEOVER_ROAD_HALF_WIDTH)
            return true;
    return false;
}

CkPicture CkGameOverTextAtlas()
{
    const CkPictureLayout layout = TextLayout();
    // The paper follows the texture item's number and is the same for all the cells; only the
    // label tells one bank's cell from another's.
    const CkRgba paper = CkBankColour(CK_GAMEOVER_BANK, CK_GAMEOVER_TEXT_TEXTURE);
    return CkLabelledCells(
        layout, layout.Cells(), [](uint32_t cell) { return CkGameOverTextLabel(int(cell)); },
        [&](uint32_t) { return paper; }, CkRgba{0, 0, 0, 255});
}

CkPicture CkGameOverMapAtlas()
{
    const CkPictureLayout layout = MapLayout();
    CkPicture atlas;
    atlas.width = layout.width;
    atlas.height = layout.height;
    // Black to start with, which is what the two cells past the stages keep.
    atlas.texels.assign(size_t(atlas.width) * atlas.height, CkRgba{0, 0, 0, 255});
    // A layout of one stage cell alone, so that its tiles are labelled in a picture of their own
    // and then copied into the cell's place in the atlas.
    CkPictureLayout tiles;
    tiles.cellWidth = CK_GAMEOVER_MAP_TILE_WIDTH;
    tiles.cellHeight = CK_GAMEOVER_MAP_TILE_HEIGHT;
    tiles.columns = kTileColumns;
    tiles.rows = kTileRows;
    tiles.width = tiles.height = CK_GAMEOVER_MAP_CELL_TEXELS;
    for (int cell = 0; cell < CK_GAMEOVER_MAP_CELLS; ++cell) {
        auto label = [&](uint32_t t) {
            const int route = CkGameOverMapTileRoute(cell, int(t));
            return route < 0 ? CkGameOverMapLabel(cell) : CkGameOverRouteLabel(route);
        };
        const CkPicture tiled = CkLabelledCells(
            tiles, tiles.Cells(), label, [cell](uint32_t) { return CkGameOverMapColour(cell); },
            CkGameOverMapColour(cell));
        // An empty picture stands for failure and is passed on whole, rather than an atlas with a
        // stage left out.
        if (tiled.texels.empty())
            return CkPicture();
        const CkCellRect r = CkCellArea(layout, uint32_t(cell));
        for (uint32_t y = 0; y < r.h; ++y)
            for (uint32_t x = 0; x < r.w; ++x)
                atlas.texels[size_t(r.y + y) * atlas.width + r.x + x] = tiled.At(x, y);
    }
    // Each road paints the texels within its half width, over its bounding box.
    const float reach = CK_GAMEOVER_ROAD_HALF_WIDTH + 1.0f;
    // Roads come after all the cells, because they paint over paper and labels and a join may run
    // from one stage's cell into the next.
    for (const Segment& s : Roads()) {
        const float x0 = std::fmin(s.ax, s.bx) - reach, x1 = std::fmax(s.ax, s.bx) + reach;
        const float z0 = std::fmin(s.az, s.bz) - reach, z1 = std::fmax(s.az, s.bz) + reach;
        // Steps of half a texel (0.25 units) cannot jump over a texel. Many samples land on the
        // same one, which does no harm as the test below depends on the texel alone.
        for (float z = z0; z <= z1; z += 0.5f / CK_GAMEOVER_MAP_TEXELS_PER_UNIT)
            for (float x = x0; x <= x1; x += 0.5f / CK_GAMEOVER_MAP_TEXELS_PER_UNIT) {
                uint32_t u, v;
                // The box may reach past the map's edge; those samples have no texel.
                if (!CkGameOverMapTexel(x, z, &u, &v))
                    continue;
                float cx, cz;
                WorldOf(u, v, &cx, &cz);
                // Measured from the texel's middle and not from the sample, so a texel's colour
                // does not depend on which sample found it.
                if (DistanceToSegment(cx, cz, s) <= CK_GAMEOVER_ROAD_HALF_WIDTH)
                    atlas.texels[size_t(v) * atlas.width + u] = CK_GAMEOVER_ROAD;
            }
    }
    return atlas;
}

Dblk::Scene CkGameOverTextScene()
{
    return CkCentredScene(TextLayout(), kTextMagnify, [](int n) { return n; }, WideBank);
}

Dblk::Scene CkGameOverMapScene()
{
    Dblk::Family family;
    const float side = float(CK_GAMEOVER_MAP_CELL_TEXELS);
    // Sprite units a texel: 128 * 10 / 256 = 5, so a cell of 256 texels is 1280 sprite units a
    // side.
    const float scale = CK_GAMEOVER_MAP_CELL_LENGTH * kSpriteUnitsPerWorld / side;
    for (int k = 0; k < CK_GAMEOVER_MAP_CELLS; ++k) {
        Dblk::Cast cast;
        cast.id = CK_SCENE_CAST_ID + k;
        // Top-left corner: x = +64 on the left, the cell's far edge on top.
        cast.x = -CK_GAMEOVER_MAP_HALF_WIDTH * kSpriteUnitsPerWorld;
        // Both signs are turned because the game maps sprite (x, y) to world (-x/10, -y/10). Cell
        // 0 starts at (-640, -1280), world (64, 128), and its 1280 units downwards end at z = 0.
        cast.y = -CK_GAMEOVER_MAP_CELL_LENGTH * float(k + 1) * kSpriteUnitsPerWorld;
        cast.scaleX = cast.scaleY = scale;
        cast.faceId = k;
        // The casts form a chain by index, ended by -1.
        cast.next = k + 1 < CK_GAMEOVER_MAP_CELLS ? k + 1 : -1;
        family.casts.push_back(cast);
        Dblk::Face face;
        face.faceId = k;
        face.width = face.height = CK_GAMEOVER_MAP_CELL_TEXELS;
        face.cropList = 0;
        face.crop = k;
        // Pattern p names crop p, so a pattern number can be read as a crop number. This needs a
        // map crop for each of these numbers, which CkGameOverMapCrops supplies.
        for (int p = 0; p < CK_SCENE_BANKS; ++p)
            face.patterns.push_back({uint16_t(0), uint16_t(p)});
        family.faces.push_back(face);
    }
    Dblk::Scene scene;
    scene.families.push_back(family);
    // The banks are all alike, so the map looks the same whichever of them is played.
    for (int n = 0; n < CK_SCENE_BANKS; ++n) {
        Dblk::Bank bank;
        bank.endFrame = CK_SCENE_FRAMES;
        for (int k = 0; k < CK_GAMEOVER_MAP_CELLS; ++k) {
            Dblk::Motion m;
            m.id = CK_SCENE_CAST_ID + k;
            // One key at frame 0 holds stage k's picture for the whole bank, and the white key
            // below does the same for its colour.
            m.pattern.keys.push_back({2, k, 0});
            m.colour.keys.push_back({1, Dblk::kWhite, 0});
            bank.motions.push_back(m);
        }
        scene.banks.push_back(bank);
    }
    return scene;
}

Dblk::TexCrops CkGameOverTextCrops()
{
    const CkPictureLayout atlas = TextLayout();
    return CkCellCrops("gameover", CK_SCENE_BANKS, [&](int k) { return CkCellArea(atlas, uint32_t(k)); });
}

// Crop k shows stage cell k % 8; the two cells past the stages are black.
Dblk::TexCrops CkGameOverMapCrops()
{
    // The crops outnumber the atlas's eight cells, so the index wraps to stay inside it: crop 9
    // shows cell 1 again.
    const CkPictureLayout atlas = MapLayout();
    return CkCellCrops("map", CK_SCENE_BANKS,
                       [&](int k) { return CkCellArea(atlas, uint32_t(k) % atlas.Cells()); });
}

CkBank CkGameOverBank()
{
    // An item's number is its place in this list, so the order of the calls has to match the
    // CK_GAMEOVER_ constants: scenes 0 and 1, crops 2 and 3, textures 4 and 5.
    std::vector<CkItem> list;
    list.push_back(CkSceneItem(Dblk::WriteScene(CkGameOverTextScene()).Bytes()));
    list.push_back(CkSceneItem(Dblk::WriteScene(CkGameOverMapScene()).Bytes()));
    list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkGameOverTextCrops()).Bytes()));
    list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkGameOverMapCrops()).Bytes()));
    list.emplace_back("HTEX", CkTextureArchive({CkGameOverTextAtlas()}));
    list.emplace_back("HTEX", CkTextureArchive({CkGameOverMapAtlas()}));
    return CkBank{CK_GAMEOVER_BANK, {list}, {}};
}

void CkCheckRouteTable(const TROUTEKEYLIST* const* table, std::vector<std::string>* problems)
{
    // The points of each check point's list, stage by stage.
    static const int kPoints[ROUTEKEY_LISTS] = {
        3, 1, 3, 1, 6, 4, 3, 2,          // stage 1
        1, 1, 3, 1, 7, 5, 3, 1, 6, 8, 5, // stage 2
        1, 3, 7, 2, 2, 7, 2, 11, 1,      // stage 3
        3, 2, 3, 7, 1,                   // stage 4
        2, 1, 5, 2, 4,                   // stage 5
        6, 7,                            // stage 6
    };
    // The walk keeps 200 points; a list without its end mark is not followed further.
    constexpr int kWalkPoints = 200;
    auto say = [&](int list, const std::string& what) {
        problems->push_back("route list " + std::to_string(list) + ": " + what);
    };
    int all = 0;
    // Marks the lists whose length is right; the known points further down are compared only in
    // those.
    bool whole[ROUTEKEY_LISTS] = {};
    for (int i = 0; i < ROUTEKEY_LISTS; ++i) {
        if (!table[i]) {
            say(i, "missing");
            continue;
        }
        int n = 0;
        // The limit is tested before the entry is read, so a list without an end mark is read for
        // 200 entries at most.
        while (n < kWalkPoints && table[i][n].x != ROUTEKEY_END)
            ++n;
        if (n == kWalkPoints)
            say(i, "no end mark within " + std::to_string(kWalkPoints) + " entries");
        else if (n != kPoints[i])
            say(i, std::to_string(n) + " points before its end mark, not " + std::to_string(kPoints[i]));
        whole[i] = n == kPoints[i];
        // A list of the wrong length still counts with the points found, and a missing one adds
        // nothing, so one bad list can also bring the message about the total.
        all += n;
    }
    // Reads the entry after the last list, so the table passed in must have ROUTEKEY_LISTS + 1
    // entries.
    if (table[ROUTEKEY_LISTS])
        problems->push_back("the route table does not end with a null entry after list " +
                            std::to_string(ROUTEKEY_LISTS - 1));
    // The expected counts by stage are 23 + 41 + 36 + 16 + 14 + 13 = 143.
    if (all != ROUTEKEY_POINTS)
        problems->push_back("the route lists hold " + std::to_string(all) + " points, not " +
                            std::to_string(ROUTEKEY_POINTS));
    // The points the route is known by: where the first list starts and the last one.
    const struct {
        int list, point;
        float x, z;
    } kKnown[] = {{0, 0, -30.4f, 16.8f}, {0, 1, -25.6f, 24.4f}, {39, 0, 5.2f, 690.6f}, {39, 1, 11.2f, 705.0f}};
    for (const auto& k : kKnown) {
        // For a missing list the expected point itself is used, so no null list is read; that list
        // was already reported above.
        const TROUTEKEYLIST& p = table[k.list] ? table[k.list][k.point] : TROUTEKEYLIST{k.x, k.z};
        // The floats are compared exactly, which holds as long as the table is written with the
        // same decimal values as kKnown.
        if (whole[k.list] && (p.x != k.x || p.z != k.z)) {
            char text[96];
            snprintf(text, sizeof text, "point %d is (%.1f, %.1f), not (%.1f, %.1f)", k.point, double(p.x),
                     double(p.z), double(k.x), double(k.z));
            say(k.list, text);
        }
    }
}
