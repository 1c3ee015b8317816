#include "tools/contentkit/content/CkStage3Boss.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

namespace {

using Pieces = std::vector<CkStagePiece>;

// Floor and walls from z0 to z1, faces inward: the view from the vehicle inside it.
Pieces Channel(float half, float height, float z0, float z1)
{
    const float x = half;
    return {
        {"floor", 0, {{-x, 0, z1}, {x, 0, z1}, {-x, 0, z0}, {x, 0, z0}}},
        {"left wall", 1, {{-x, 0, z1}, {-x, 0, z0}, {-x, height, z1}, {-x, height, z0}}},
        {"right wall", 0, {{x, 0, z0}, {x, 0, z1}, {x, height, z0}, {x, height, z1}}},
    };
}

// A straight: the channel under a roof, reaching CK_ST3_STRAIGHT_BACK behind its origin.
Pieces Straight()
{
    const float x = CK_ST3_STRAIGHT_HALF_WIDTH, h = CK_ST3_STRAIGHT_HEIGHT;
    const float z0 = -CK_ST3_STRAIGHT_BACK, z1 = z0 + CK_ST3_STRAIGHT_LENGTH;
    Pieces faces = Channel(x, h, z0, z1);
    faces.push_back({"roof", 0, {{-x, h, z0}, {x, h, z0}, {-x, h, z1}, {x, h, z1}}});
    return faces;
}

// A bend's faces' names, segment by segment from the origin back: "floor 1", "left wall
// 1", "right wall 1", "roof 1", "floor 2" ...
const std::vector<std::string>& BendFaceNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int k = 1; k <= CK_ST3_BEND_SEGMENTS; ++k)
            for (const char* face : {"floor ", "left wall ", "right wall ", "roof "})
                out.push_back(face + std::to_string(k));
        return out;
    }();
    return names;
}

// A bend about a centre CK_ST3_BEND_RADIUS to the left (side -1) or the right (+1) of
// its origin, from the origin back along the arc by CK_ST3_BEND_DEGREES: each segment
// the straight's faces between two points of the arc, its front the one nearer the
// origin.
Pieces Bend(int side)
{
    const float r = CK_ST3_BEND_RADIUS, w = CK_ST3_BEND_HALF_WIDTH, h = CK_ST3_STRAIGHT_HEIGHT;
    const float step = CK_ST3_BEND_DEGREES / float(CK_ST3_BEND_SEGMENTS) * 3.14159265f / 180.0f;
    // The point `across` units to the right of the arc's middle, `angle` back along it.
    auto at = [&](float angle, float across, float y) {
        const float reach = float(side) * r - across;
        return CkBgcPoint{float(side) * r - reach * std::cos(angle), y, -std::abs(reach) * std::sin(angle)};
    };
    const std::vector<std::string>& names = BendFaceNames();
    Pieces faces;
    for (int k = 0; k < CK_ST3_BEND_SEGMENTS; ++k) {
        // The segment's front (its end nearer the origin) and back, left and right, foot
        // and top.
        const float front = float(k) * step, back = float(k + 1) * step;
        const CkBgcPoint lf = at(front, -w, 0), rf = at(front, w, 0), lb = at(back, -w, 0), rb = at(back, w, 0);
        const CkBgcPoint lft = at(front, -w, h), rft = at(front, w, h), lbt = at(back, -w, h), rbt = at(back, w, h);
        faces.push_back({names[size_t(k) * 4].c_str(), 0, {lf, rf, lb, rb}});
        faces.push_back({names[size_t(k) * 4 + 1].c_str(), 1, {lf, lb, lft, lbt}});
        faces.push_back({names[size_t(k) * 4 + 2].c_str(), 0, {rb, rf, rbt, rft}});
        faces.push_back({names[size_t(k) * 4 + 3].c_str(), 0, {lbt, rbt, lft, rft}});
    }
    return faces;
}

// The bends' pictures hold a cell a face: 32 cells of the scenery pictures' size.
CkPictureLayout BendLayout()
{
    CkPictureLayout layout = CkSceneryLayout();
    layout.rows = 32;
    layout.height = layout.rows * layout.cellHeight;
    return layout;
}

// A gate: walls and roof, faces inward, no floor (the straight's shows through).
Pieces Gate()
{
    const float x = CK_ST3_GATE_HALF_WIDTH, h = CK_ST3_GATE_HEIGHT, z = CK_ST3_GATE_LENGTH;
    return {
        {"left wall", 1, {{-x, 0, z}, {-x, 0, 0}, {-x, h, z}, {-x, h, 0}}},
        {"right wall", 0, {{x, 0, 0}, {x, 0, z}, {x, h, 0}, {x, h, z}}},
        {"roof", 0, {{-x, h, 0}, {x, h, 0}, {-x, h, z}, {x, h, z}}},
    };
}

// A cube of half size `h` about its centre, faces outward: a projectile seen from the
// camera it flies at.
Pieces Block(float h)
{
    return {
        {"front", 0, {{-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}}},
        {"back", 0, {{h, -h, -h}, {-h, -h, -h}, {h, h, -h}, {-h, h, -h}}},
        {"top", 0, {{-h, h, h}, {h, h, h}, {-h, h, -h}, {h, h, -h}}},
        {"bottom", 0, {{-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, {h, -h, h}}},
        {"right", 0, {{h, -h, h}, {h, -h, -h}, {h, h, h}, {h, h, -h}}},
        {"left", 0, {{-h, -h, -h}, {-h, -h, h}, {-h, h, -h}, {-h, h, h}}},
    };
}

bool IsBend(int object) { return object == CK_ST3_BEND_OBJECTS[0] || object == CK_ST3_BEND_OBJECTS[1]; }

// The shaped objects' faces; empty for a box.
Pieces ShapeOf(int object)
{
    switch (object) {
    case CK_ST3_DEBRIS_OBJECT:
    case CK_ST3_DEBRIS_BREAK_OBJECT: return Block(3.5f);
    case CK_ST3_EXTINGUISHER_OBJECT: return Block(1.5f);
    case CK_ST3_STRAIGHT_OBJECT:
    case CK_ST3_WIDE_STRAIGHT_OBJECT: return Straight();
    default: break;
    }
    if (IsBend(object))
        return Bend(object == CK_ST3_BEND_OBJECTS[0] ? -1 : 1);
    if (std::find(std::begin(CK_ST3_SECTION_OBJECTS), std::end(CK_ST3_SECTION_OBJECTS), object) !=
        std::end(CK_ST3_SECTION_OBJECTS))
        return Gate();
    return {};
}

// A section's moving mesh: the tunnel's floor and walls over one section's length,
// shifted `x` sideways.
CkItem SectionMesh(float x, float halfWidth)
{
    CkBgcItem item;
    item.groups.emplace_back();
    for (CkStagePiece& piece : Channel(halfWidth, CK_ST3_STRAIGHT_HEIGHT, 0.0f, 230.0f)) {
        for (CkBgcPoint& p : piece.strip)
            p.x += x;
        CkBgcPart part;
        part.material = piece.material;
        part.strips.push_back(CkBgcPlainStrip(piece.strip));
        item.groups[0].push_back(part);
    }
    CkBgcFitBounds(item);
    return CkItem("HBCL", CkBgCollisionBytes(item));
}

// A break: the object turns a quarter round about y and sinks, over 120 frames.
CkItem BreakMotion() { return CkPropMotionItem({0}, {{0, 0, 0}, {120, 16384, -2.0f}}); }

} // namespace

std::string CkSt3FightModelName(int object)
{
    switch (object) {
    case CK_ST3_DEBRIS_OBJECT: return "debris";
    case CK_ST3_DEBRIS_BREAK_OBJECT: return "debris break";
    case CK_ST3_EXTINGUISHER_OBJECT: return "extinguisher";
    case CK_ST3_STRAIGHT_OBJECT: return "straight";
    case CK_ST3_WIDE_STRAIGHT_OBJECT: return "wide straight";
    case 35: return "piece 3";
    case 36: return "piece 4";
    case 39: return "section";
    case 60: return "far section";
    case 25:
    case 26:
    case 37:
    case 40:
    case 70:
    case 71: return "tunnel";
    default: break;
    }
    if (object == CK_ST3_BEND_OBJECTS[0])
        return "bend left";
    if (object == CK_ST3_BEND_OBJECTS[1])
        return "bend right";
    return "";
}

bool CkSt3FightShaped(int object) { return !ShapeOf(object).empty(); }

CkRgba CkSt3FightColour(int object)
{
    // Colours of their own, far apart, so that a read-back frame tells the pieces apart
    // by their paper (the bank's colour scheme gives some of them near hues); none of
    // the tunnel's of the common sprites' hue, whose darker shades, where the walls'
    // edges and labels blend into the dark, would read as the boss's marker.
    switch (object) {
    case CK_ST3_DEBRIS_OBJECT: return {150, 100, 50, 255};
    case CK_ST3_DEBRIS_BREAK_OBJECT: return {110, 110, 110, 255};
    case CK_ST3_EXTINGUISHER_OBJECT: return {210, 30, 30, 255};
    case 35: return {230, 160, 40, 255};
    case 36: return {140, 60, 220, 255};
    case 39: return {220, 60, 60, 255};
    case 60: return {60, 190, 60, 255};
    case CK_ST3_STRAIGHT_OBJECT: return {60, 80, 220, 255};
    case CK_ST3_WIDE_STRAIGHT_OBJECT: return {220, 70, 190, 255};
    default: break;
    }
    if (object == CK_ST3_BEND_OBJECTS[0])
        return {40, 190, 210, 255};
    if (object == CK_ST3_BEND_OBJECTS[1])
        return {150, 230, 200, 255};
    return CkBankColour(CK_ST3_FIGHT_BANK, object + 1);
}

CkPicture CkSt3FightPicture(int object)
{
    return CkPiecesPicture(std::to_string(CK_ST3_FIGHT_BANK) + "/o" + std::to_string(object) + " " +
                               CkSt3FightModelName(object),
                           ShapeOf(object), CkSt3FightColour(object),
                           IsBend(object) ? BendLayout() : CkSceneryLayout());
}

CkItem CkSt3FightModelItem(int object, int nodes)
{
    // The bends' segments meet end to end: none of their cells' ink frames.
    if (IsBend(object))
        return CkItem("HMDL", CkStageModelImage(ShapeOf(object), BendLayout(), CK_PAST_FRAME));
    return CkShapeOrBoxModelItem(ShapeOf(object), nodes);
}

std::map<int, CkItem> CkSt3FightItems()
{
    std::map<int, CkItem> out;
    out.emplace(2, SectionMesh(0.0f, CK_ST3_STRAIGHT_HALF_WIDTH + 4.0f)); // the bend's, a little wider
    out.emplace(3, SectionMesh(-21.5f, CK_ST3_STRAIGHT_HALF_WIDTH));     // section 2 runs shifted left
    out.emplace(5, SectionMesh(0.0f, CK_ST3_STRAIGHT_HALF_WIDTH));
    // The platform: a floor square the article carries.
    CkBgcPart part;
    part.strips.push_back(CkBgcPlainStrip({{-8, 1, -8}, {-8, 1, 8}, {8, 1, -8}, {8, 1, 8}}));
    CkBgcItem platform;
    platform.groups.push_back({part});
    CkBgcFitBounds(platform);
    out.emplace(CK_ST3_PLATFORM_MESH, CkItem("HBCL", CkBgCollisionBytes(platform)));
    out.emplace(CK_ST3_DEBRIS_BREAK_MOTION, BreakMotion());
    out.emplace(CK_ST3_VEHICLE_MOTION,
                CkPropMotionItem({0},
                                 {{0, 0, 0}, {CK_ST3_VEHICLE_FRAMES / 2, 0, CK_ST3_VEHICLE_RISE},
                                  {CK_ST3_VEHICLE_FRAMES, 0, 0}},
                                 true));
    return out;
}

std::map<int, CkItem> CkSt3CommonItems()
{
    std::map<int, CkItem> out;
    out.emplace(0, CkPropModelItem(1));
    out.emplace(CK_ST3_EXTINGUISHER_BREAK_OBJECT, CkItem("HMDL", CkStageModelImage(Block(1.5f), CkSceneryLayout())));
    out.emplace(CK_ST3_FIGHT_CAMERA,
                CkItem("HCAM", CkRailCameraImage(0.0f, 1.0f, CK_ST3_CAMERA_FRAMES, CK_ST3_CAMERA_HEIGHT)));
    out.merge(CkLabelledQuadSetItems(CK_ST3_COMMON_BANK, CK_ST3_TUNNEL_SET_DATA, CK_ST3_TUNNEL_SET_RESOURCES,
                                     CK_ST3_TUNNEL_SET_TRUNKS));
    out.emplace(CK_ST3_EXTINGUISHER_BREAK_MOTION, BreakMotion());
    for (int ride = CK_ST3_FIRST_RIDE; ride <= CK_ST3_LAST_RIDE; ++ride) {
        const int k = ride - CK_ST3_FIRST_RIDE;
        out.emplace(ride, CkItem("HCAM", CkAimedRailCameraImage(0.0f, 1.0f, CK_ST3_RIDE_FRAMES[k], CK_ST3_CAMERA_HEIGHT,
                                                                  0.0f, 100.0f, CK_ST3_RIDE_Z[k])));
    }
    return out;
}

CkBank CkSt3CommonBank()
{
    std::map<int, CkItem> placed = CkSt3CommonItems();
    // The models' pictures after the last item: the archive, then a table a model.
    const int archive = placed.rbegin()->first + 1;
    const CkPictureLayout layout = CkSceneryLayout();
    std::vector<CkPicture> pictures;
    for (int object = 0; object <= CK_ST3_EXTINGUISHER_BREAK_OBJECT; ++object) {
        const CkRgba paper = CkBankColour(CK_ST3_COMMON_BANK, object + 1);
        const std::string head = std::to_string(CK_ST3_COMMON_BANK) + "/o" + std::to_string(object) +
                                 (object == CK_ST3_EXTINGUISHER_BREAK_OBJECT ? " extinguisher break" : " common");
        pictures.push_back(CkLabelledCells(
            layout, layout.Cells(), [&](uint32_t) { return head; }, [&](uint32_t) { return paper; }, paper));
        placed.emplace(archive + 1 + object, CkTextureTableItem(uint32_t(object)));
    }
    placed.emplace(archive, CkItem("HTEX", CkTextureArchive(pictures)));
    std::vector<CkItem> list;
    for (auto& [at, item] : placed) {
        while (int(list.size()) < at)
            list.push_back(CkEmptyItem());
        list.push_back(std::move(item));
    }
    return CkBank{CK_ST3_COMMON_BANK, {list}, {}};
}

static_assert(CK_ST3BOSS_BANK == CK_ST3BOSS_FIGURE_BANK);

int CkSt3BossMotionFrames(int motion)
{
    switch (motion) {
    case 8: return 150;  // the throws: pick-ups and releases to frame 132
    case 19: return 500; // the long saw attack strikes at 457
    case 21: return 460; // the saw attacks of cells 43 and 48 at 431 and 433
    case 24: return 30;  // the recoil blend
    case 25: return 260; // its sounds at 246
    case 36: return 160; // its last sound at 145
    default: return CK_FIGURE_MOTION_FRAMES;
    }
}

CkRgba CkSt3BossPaper(int object, int phase)
{
    static constexpr CkRgba kPaper[2][CK_ST3BOSS_PHASES] = {{{200, 40, 40, 255}, {40, 160, 200, 255}},
                                                             {{230, 200, 30, 255}, {120, 40, 200, 255}}};
    return kPaper[object][phase];
}

namespace {

// The objects' pictures, object by object, a phase each.
CkItem BossPictures()
{
    const CkPictureLayout layout = CkSmallLayout();
    std::vector<CkPicture> pictures;
    for (int object = 0; object < 2; ++object)
        for (int phase = 0; phase < CK_ST3BOSS_PHASES; ++phase) {
            const CkRgba paper = CkSt3BossPaper(object, phase);
            const std::string text = std::to_string(CK_ST3BOSS_BANK) + "/o" + std::to_string(object) +
                                     (object == 0 ? " boss p" : " saw p") + std::to_string(phase);
            pictures.push_back(CkLabelledCells(
                layout, layout.Cells(), [&](uint32_t) { return text; }, [&](uint32_t) { return paper; }, paper));
        }
    return CkItem("HTEX", CkTextureArchive(pictures));
}

CkItem BossCollision()
{
    CkEncItem hits;
    hits.nodes = CK_ST3BOSS_FIGURE_NODES;
    hits.hitSe.assign(size_t(hits.nodes), 0);
    for (int node : CK_ST3BOSS_HIT_PARTS) {
        CkEncShape s;
        s.kind = 2;
        s.node = node;
        s.radius = CK_ST3BOSS_BOX_HALF * 1.5f;
        hits.shapes.push_back(s);
    }
    return CkItem("HCCL", CkEnemyCollisionBytes(hits));
}

} // namespace

std::map<int, CkItem> CkSt3BossItems()
{
    std::map<int, CkItem> out;
    const CkFigureDesc figure{CK_ST3BOSS_FIGURE_NODES, {}, CK_ST3BOSS_SPACING, CK_ST3BOSS_BOX_HALF};
    const CkFigureDesc saw{CK_ST3BOSS_SAW_NODES, {}, CK_ST3BOSS_SPACING, CK_ST3BOSS_BOX_HALF};
    out.emplace(CK_ST3BOSS_FIGURE_ITEM, CkItem("HMDL", CkModelImage(figure)));
    for (int item : CK_ST3BOSS_MATERIAL_ITEMS)
        out.emplace(item, CkItem("HMAT", CkTextureCycleImage(CK_ST3BOSS_PHASES, CK_ST3BOSS_PHASE_FRAMES)));
    out.emplace(CK_ST3BOSS_SAW_ITEM, CkItem("HMDL", CkModelImage(saw)));
    out.emplace(CK_ST3BOSS_COLLISION, BossCollision());
    for (int m = CK_ST3BOSS_FIRST_MOTION; m <= CK_ST3BOSS_LAST_MOTION; ++m)
        if (m != CK_ST3BOSS_RECOIL_MOTION)
            out.emplace(m, CkItem("HMOT", CkMotionImage(CK_ST3BOSS_FIGURE_NODES, 0, CkSt3BossMotionFrames(m))));
    const float recoil = float(CkSt3BossMotionFrames(CK_ST3BOSS_RECOIL_MOTION));
    out.emplace(CK_ST3BOSS_RECOIL_MOTION,
                CkPropMotionItem({std::begin(CK_ST3BOSS_RECOIL_NODES), std::end(CK_ST3BOSS_RECOIL_NODES)},
                                 {{0, 0, 0}, {recoil / 2, CK_ST3BOSS_RECOIL_TURN, 0}, {recoil, 0, 0}}));
    const int archive = CK_ST3BOSS_LAST_MOTION + 1;
    out.emplace(archive, BossPictures());
    for (int object = 0; object < 2; ++object) {
        std::vector<uint32_t> entries;
        for (int phase = 0; phase < CK_ST3BOSS_PHASES; ++phase)
            entries.push_back(uint32_t(object * CK_ST3BOSS_PHASES + phase));
        out.emplace(archive + 1 + object, CkTextureTableItem(entries));
    }
    out.merge(CkLabelledQuadSetItems(CK_ST3BOSS_BANK, CK_ST3BOSS_SET_DATA, CK_ST3BOSS_SET_RESOURCES,
                                     CK_ST3BOSS_SET_TRUNKS));
    return out;
}

CkBank CkSt3BossBank()
{
    std::vector<CkItem> list;
    for (auto& [at, item] : CkSt3BossItems()) {
        while (int(list.size()) < at)
            list.push_back(CkEmptyItem());
        list.push_back(std::move(item));
    }
    return CkBank{CK_ST3BOSS_BANK, {list}, {}};
}
