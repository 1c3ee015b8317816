#include "tools/contentkit/content/CkBgCollision.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstring>

#include "tools/contentkit/content/CkEnemyCollisionItems.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

void PutWord(std::string& out, const void* word)
{
    out.append(static_cast<const char*>(word), 4);
}
void PutInt(std::string& out, int32_t v) { PutWord(out, &v); }
void PutFloat(std::string& out, float v) { PutWord(out, &v); }

// Centre (middle of the box) and radius of a set of points, worked in double and
// rounded outward.
void Enclose(const std::vector<CkBgcPoint>& points, float centre[3], float* radius)
{
    if (points.empty()) {
        centre[0] = centre[1] = centre[2] = 0;
        *radius = 0;
        return;
    }
    double lo[3] = {points[0].x, points[0].y, points[0].z}, hi[3] = {lo[0], lo[1], lo[2]};
    for (const CkBgcPoint& p : points) {
        const double v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i)
            lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
    }
    for (int i = 0; i < 3; ++i)
        centre[i] = float((lo[i] + hi[i]) / 2);
    double r = 0;
    for (const CkBgcPoint& p : points)
        r = std::max(r, std::hypot(p.x - double(centre[0]), p.y - double(centre[1]), p.z - double(centre[2])));
    *radius = float(r * 1.0001 + 0.01);
}

// The rail cameras' vertical field: 42 degrees in angle units.
constexpr int32_t kSceneryFovy = 7645;
// The intro's camera: 150 units above and 90 in front of (60, 0, -40), with a vertical
// field of 60 degrees.
constexpr float kIntroCameraDistance = 90.0f;
constexpr float kIntroCameraHeight = 150.0f;
constexpr std::array<float, 3> kIntroCameraAt = {60.0f, 0.0f, -40.0f};
constexpr int32_t kIntroCameraFovy = 10923;
// The intro's effect: a quad standing at the origin, as long as the intro's fight; half
// of it stands above the floor, seen from high up by the intro's camera.
constexpr float kIntroEffectFrames = 900.0f;
constexpr float kIntroEffectHalfWidth = 24.0f;
constexpr float kIntroEffectHalfHeight = 12.0f;

std::vector<CkBgcPoint> PointsOf(const CkBgcPart& part)
{
    std::vector<CkBgcPoint> all;
    for (const CkBgcStrip& strip : part.strips)
        for (const CkBgcEntry& entry : strip)
            all.insert(all.end(), entry.begin(), entry.end());
    return all;
}

} // namespace

std::string CkBgCollisionBytes(const CkBgcItem& item)
{
    std::string out;
    if (item.marker)
        PutInt(out, -1);
    for (float v : item.centre)
        PutFloat(out, v);
    PutFloat(out, item.radius);
    PutInt(out, int32_t(item.groups.size()));
    for (const auto& group : item.groups) {
        PutInt(out, int32_t(group.size()));
        for (const CkBgcPart& part : group) {
            PutInt(out, part.material);
            if (item.marker)
                for (float v : part.sphere)
                    PutFloat(out, v);
            PutInt(out, int32_t(part.strips.size()));
            for (const CkBgcStrip& strip : part.strips) {
                PutInt(out, int32_t(strip.size()));
                for (const CkBgcEntry& entry : strip) {
                    PutInt(out, int32_t(entry.size()) - 1);
                    for (const CkBgcPoint& p : entry) {
                        PutFloat(out, p.x);
                        PutFloat(out, p.y);
                        PutFloat(out, p.z);
                    }
                }
            }
        }
    }
    return out;
}

CkBgcStrip CkBgcPlainStrip(const std::vector<CkBgcPoint>& points)
{
    CkBgcStrip strip;
    for (const CkBgcPoint& p : points)
        strip.push_back({p});
    return strip;
}

void CkBgcFitBounds(CkBgcItem& item)
{
    std::vector<CkBgcPoint> all;
    for (auto& group : item.groups)
        for (CkBgcPart& part : group) {
            const std::vector<CkBgcPoint> points = PointsOf(part);
            Enclose(points, part.sphere, &part.sphere[3]);
            all.insert(all.end(), points.begin(), points.end());
        }
    Enclose(all, item.centre, &item.radius);
}

std::vector<CkStagePiece> CkStage01Pieces()
{
    // A room 60 wide and 70 deep around the origin, walls 20 high; a water channel
    // half a unit below the floor crosses it from z -15 to -25. The right wall shares
    // the floor's material, so that shots leave its steep and flat marks. Strips wind
    // so that each face's normal, (P1 - P0) x (P2 - P0), points into the room.
    return {
        {"floor near", 0, {{-30, 0, 10}, {30, 0, 10}, {-30, 0, -15}, {30, 0, -15}}},
        {"floor far", 0, {{-30, 0, -25}, {30, 0, -25}, {-30, 0, -60}, {30, 0, -60}}},
        {"water", 5, {{-30, -0.5f, -15}, {30, -0.5f, -15}, {-30, -0.5f, -25}, {30, -0.5f, -25}}},
        {"left wall", 1, {{-30, 0, 10}, {-30, 0, -60}, {-30, 20, 10}, {-30, 20, -60}}},
        {"right wall", 0, {{30, 0, -60}, {30, 0, 10}, {30, 20, -60}, {30, 20, 10}}},
        {"back wall", 2, {{-30, 0, -60}, {30, 0, -60}, {-30, 20, -60}, {30, 20, -60}}},
    };
}

CkBgcItem CkStageCollision(const std::vector<CkStagePiece>& pieces)
{
    CkBgcItem item;
    item.marker = true;
    item.groups.emplace_back();
    for (const CkStagePiece& piece : pieces) {
        CkBgcPart part;
        part.material = piece.material;
        part.strips.push_back(CkBgcPlainStrip(piece.strip));
        item.groups[0].push_back(part);
    }
    CkBgcFitBounds(item);
    return item;
}

CkPictureLayout CkStageLayout()
{
    CkPictureLayout layout;
    layout.width = 64;
    layout.height = 128;
    layout.rows = 8;
    return layout;
}

CkPictureLayout CkSceneryLayout()
{
    CkPictureLayout layout = CkStageLayout();
    layout.width = layout.cellWidth = 256;
    return layout;
}

CkPicture CkPiecesPicture(const std::string& head, const std::vector<CkStagePiece>& pieces, CkRgba paper,
                          const CkPictureLayout& layout)
{
    return CkLabelledCells(
        layout, layout.Cells(),
        [&](uint32_t cell) { return cell < pieces.size() ? head + " " + pieces[cell].name : head; },
        [&](uint32_t) { return paper; }, paper);
}

std::string CkStageModelImage(const std::vector<CkStagePiece>& pieces, const CkPictureLayout& layout, float inset)
{
    NnObjectDesc o;
    o.matrixCount = 1;
    o.texCount = 1;
    o.flags = NND_SUBOBJ_KIND1;
    std::vector<CkBgcPoint> all;
    for (const CkStagePiece& piece : pieces)
        all.insert(all.end(), piece.strip.begin(), piece.strip.end());
    Enclose(all, o.center, &o.radius);
    NNS_OBJECT_NODE node = NnNode(0, 0);
    node.center = {o.center[0], o.center[1], o.center[2]};
    node.radius = o.radius;
    o.nodes = {node};

    // Clamped: a piece's cell must not bleed into the next.
    CkUnlitPictureMaterial(o, 0x812F /* GL_CLAMP_TO_EDGE */);

    // Every point of a piece's strip once, with the corners of its cell: even points on
    // the cell's left, odd on its right, the first pair at its bottom. Strips start at a
    // wall's foot and at the floor's near edge, so the labels read upright from the room.
    NnVtxListDesc v;
    v.format = NND_VTXFMT_POSITION | NND_VTXFMT_TEXCOORD0;
    std::vector<float> data;
    NnPrimListDesc p;
    uint16_t next = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        CkCellRect cell = CkCellArea(layout, uint32_t(k));
        const float du = inset / float(layout.width), dv = inset / float(layout.height);
        cell.left += du, cell.right -= du, cell.top += dv, cell.bottom -= dv;
        const std::vector<CkBgcPoint>& strip = pieces[k].strip;
        const size_t count = strip.size();
        std::vector<uint16_t> run;
        auto point = [&](const CkBgcPoint& pt, bool right, float along) {
            data.insert(data.end(), {pt.x, pt.y, pt.z});
            data.push_back(right ? cell.right : cell.left);
            data.push_back(cell.bottom + (cell.top - cell.bottom) * along);
            run.push_back(next++);
        };
        if (pieces[k].labelRows > 1 && count == 4) {
            // Row after row of the whole cell up the quad, in one strip: each row's foot
            // repeats the last row's head with the cell's bottom, and the two triangles
            // that join them have no area.
            const int rows = pieces[k].labelRows;
            auto at = [&](int side, int row) {
                const float t = float(row) / float(rows);
                const CkBgcPoint &a = strip[size_t(side)], &b = strip[size_t(side) + 2];
                return CkBgcPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
            };
            for (int row = 0; row < rows; ++row)
                for (int head = 0; head < 2; ++head)
                    for (int side = 0; side < 2; ++side)
                        point(at(side, row + head), side == 1, float(head));
        } else {
            for (size_t j = 0; j < count; ++j)
                point(strip[j], j % 2 == 1, count > 2 ? float(j / 2) / float((count - 1) / 2) : 0.0f);
        }
        p.strips.push_back(run);
    }
    v.vertexCount = next;
    v.data = NnBytes(data);
    v.arrays = {{NND_VTXFMT_POSITION, 3, 0x1406 /* GL_FLOAT */, 20, 0}, {NND_VTXFMT_TEXCOORD0, 2, 0x1406, 20, 12}};
    o.vtxLists = {v};
    o.primLists = {p};
    NnSubobjDesc s;
    s.meshSets.push_back({0, 0, 0, 0, 0});
    s.texIndexes = {0};
    o.subobjs = {s};

    NnImageBuilder b;
    NnWriteTexFileList(b, 1);
    NnWriteObject(b, o);
    return CkImageBytes(b);
}

std::vector<CkStagePiece> CkRoomPieces(float width, float depth, float height, float nearZ, float backHeight)
{
    const float x = width / 2, farZ = nearZ - depth, back = backHeight > 0.0f ? backHeight : height;
    return {
        {"floor", 0, {{-x, 0, nearZ}, {x, 0, nearZ}, {-x, 0, farZ}, {x, 0, farZ}}},
        {"left wall", 1, {{-x, 0, nearZ}, {-x, 0, farZ}, {-x, height, nearZ}, {-x, height, farZ}}},
        {"right wall", 0, {{x, 0, farZ}, {x, 0, nearZ}, {x, height, farZ}, {x, height, nearZ}}},
        {"back wall", 2, {{-x, 0, farZ}, {x, 0, farZ}, {-x, back, farZ}, {x, back, farZ}}},
    };
}

void CkAddWall(std::vector<CkStagePiece>* pieces, const char* name, CkBgcPoint left, CkBgcPoint right, float top,
               int bands)
{
    const float foot = left.y, band = (top - foot) / float(bands);
    for (int k = 0; k < bands; ++k) {
        const float y0 = foot + band * float(k), y1 = y0 + band;
        const std::vector<CkBgcPoint> strip = {
            {left.x, y0, left.z}, {right.x, y0, right.z}, {left.x, y1, left.z}, {right.x, y1, right.z}};
        pieces->push_back({name, 0, strip});
    }
}

void CkLabelRowsInShape(std::vector<CkStagePiece>* pieces, const CkPictureLayout& layout, float inset)
{
    auto length = [](const CkBgcPoint& a, const CkBgcPoint& b) {
        return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    };
    // The height of the cell a face shows for each unit of its width.
    const float shape = (float(layout.cellHeight) - 2 * inset) / (float(layout.cellWidth) - 2 * inset);
    for (CkStagePiece& piece : *pieces) {
        if (piece.strip.size() != 4)
            continue;
        const float across = length(piece.strip[0], piece.strip[1]), along = length(piece.strip[0], piece.strip[2]);
        piece.labelRows = std::max(1, int(std::lround(along / (across * shape))));
    }
}

std::vector<CkItem> CkShapeModelItems(const std::vector<std::pair<std::vector<CkStagePiece>, CkPicture>>& shapes,
                                      float inset)
{
    std::vector<CkItem> list;
    std::vector<CkPicture> pictures;
    for (const auto& [pieces, picture] : shapes) {
        list.emplace_back("HMDL", CkStageModelImage(pieces, CkSceneryLayout(), inset));
        pictures.push_back(picture);
    }
    list.emplace_back("HTEX", CkTextureArchive(pictures));
    for (size_t k = 0; k < shapes.size(); ++k)
        list.push_back(CkTextureTableItem(uint32_t(k)));
    return list;
}

void CkAddLevel(std::vector<CkStagePiece>* pieces, const char* name, float y, float x0, float x1, float footZ,
                float headZ, int strips)
{
    const float step = (headZ - footZ) / float(strips);
    for (int k = 0; k < strips; ++k) {
        const float z0 = footZ + step * float(k), z1 = z0 + step;
        pieces->push_back({name, 0, {{x0, y, z0}, {x1, y, z0}, {x0, y, z1}, {x1, y, z1}}});
    }
}

std::vector<CkStagePiece> CkClosedHallPieces(const CkClosedHall& hall, int object)
{
    const float x = hall.halfWidth, nearZ = hall.nearZ, farZ = hall.farZ, y = hall.floorY, top = hall.topY;
    std::vector<CkStagePiece> p;
    switch (object) {
    case 0: CkAddLevel(&p, "floor", y, -x, x, nearZ, farZ, hall.strips); break;
    case 1: CkAddWall(&p, "back wall", {-x, y, farZ}, {x, y, farZ}, top, hall.bands); break;
    case 2: CkAddWall(&p, "left wall", {-x, y, nearZ}, {-x, y, farZ}, top, hall.bands); break;
    case 3: CkAddWall(&p, "right wall", {x, y, farZ}, {x, y, nearZ}, top, hall.bands); break;
    case 4: CkAddWall(&p, "front wall", {x, y, nearZ}, {-x, y, nearZ}, top, hall.bands); break;
    case 5: CkAddLevel(&p, "ceiling", top, -x, x, farZ, nearZ, hall.strips); break;
    default: break;
    }
    return p;
}

CkRgba CkClosedHallColour(int bank, int object)
{
    // A hall fills its fight's view: a colour like the common sprites' paper would be
    // taken for the boss's marker, so the next of the bank's colours a hall's count of
    // steps on serves in its place.
    for (int texture = object + 1;; texture += CK_CLOSED_HALL_OBJECTS)
        if (!CkLikeHudPaper(CkBankColour(bank, texture)))
            return CkBankColour(bank, texture);
}

std::vector<CkItem> CkClosedHallItems(int bank, const std::string& name, const CkClosedHall& hall)
{
    std::vector<std::pair<std::vector<CkStagePiece>, CkPicture>> shapes;
    for (int object = 0; object < CK_CLOSED_HALL_OBJECTS; ++object) {
        const std::vector<CkStagePiece> pieces = CkClosedHallPieces(hall, object);
        shapes.emplace_back(pieces, CkPiecesPicture(std::to_string(bank) + "/o" + std::to_string(object) + " " + name,
                                                    pieces, CkClosedHallColour(bank, object)));
    }
    // Bands and strips meet edge to edge: none of their cells' ink frames.
    return CkShapeModelItems(shapes, CK_PAST_FRAME);
}

CkBank CkSceneryBank(const CkSceneryDesc& desc)
{
    const CkPictureLayout layout = desc.label.empty() ? CkStageLayout() : CkSceneryLayout();
    const CkPicture picture =
        desc.label.empty()
            ? CkLabelledPicture(desc.bank, desc.firstItem + CK_SCENERY_ARCHIVE, 0, layout)
            : CkLabelledCells(
                  layout, layout.Cells(),
                  [&](uint32_t cell) {
                      const std::string piece = cell < desc.pieces.size() ? desc.pieces[cell].name : "";
                      return std::to_string(desc.bank) + "/" + std::to_string(desc.firstItem + CK_SCENERY_ARCHIVE) + " " +
                             desc.label + (piece.empty() ? "" : " " + piece);
                  },
                  [&](uint32_t) { return desc.colour; }, desc.colour);
    std::vector<CkItem> list(size_t(desc.firstItem), CkEmptyItem());
    list.emplace_back("HMDL", CkStageModelImage(desc.pieces, layout));
    list.emplace_back("HTEX", CkTextureArchive({picture}));
    list.push_back(CkTextureTableItem(0));
    while (int(list.size()) < desc.firstItem + CK_SCENERY_CAMERA)
        list.push_back(CkEmptyItem());
    if (desc.cameraFrames > 0)
        list.emplace_back("HCAM", CkCameraImage(desc.cameraDistance, desc.cameraTravel, desc.cameraFrames,
                                                desc.cameraHeight, kSceneryFovy));
    else
        list.push_back(CkEmptyItem());
    list.emplace_back("HBCL", CkBgCollisionBytes(CkStageCollision(desc.pieces)));
    list.emplace_back("HCCL", CkEnemyCollisionBytes(CkZakoCollision()));
    return CkBank{desc.bank, {list}, {}};
}

std::vector<CkStagePiece> CkStage01IntroPieces()
{
    // The yard beside the room, past its right wall, where the intro's first zako
    // stands; the same winding as the room's floor.
    std::vector<CkStagePiece> pieces = CkStage01Pieces();
    pieces.push_back({"yard", 0, {{30, 0, 10}, {180, 0, 10}, {30, 0, -130}, {180, 0, -130}}});
    return pieces;
}

CkBank CkStage01Bank()
{
    // The intro's effect: one labelled quad, large enough to show from the intro's camera,
    // playing through the intro's fight.
    CkEffectData intro = CkLabelledQuadEffect(1);
    CkTrunk& trunk = *intro.trunks[0].trunk;
    trunk.length = kIntroEffectFrames;
    trunk.branches[0].leaves[0].halfWidth = kIntroEffectHalfWidth;
    trunk.branches[0].leaves[0].halfHeight = kIntroEffectHalfHeight;
    std::vector<CkItem> list = CkLabelledQuadSetPair(ST1SCENERY_BANK, intro);
    static_assert(ST1SCENERY_INTRO_DATA == 0 && ST1SCENERY_INTRO_DATA_LANGUAGE0 == 1 &&
                  ST1SCENERY_INTRO_RESOURCES == 2 && ST1SCENERY_INTRO_RESOURCES_LANGUAGE0 == 3 &&
                  ST1SCENERY_ROOM == 4);
    CkSceneryDesc desc{ST1SCENERY_BANK, "", CkBankColour(ST1SCENERY_BANK), CkStage01IntroPieces()};
    desc.cameraFrames = CK_STAGE01_CAMERA_FRAMES;
    desc.firstItem = ST1SCENERY_ROOM;
    std::vector<CkItem> room = CkSceneryBank(desc).lists[0];
    // The intro's still camera, high over the room's open end beside the right wall,
    // looking down: the room's floor and props and the yard to its far corner in view.
    room[size_t(ST1SCENERY_CAMERA)] =
        CkItem("HCAM", CkRisingCameraImage(kIntroCameraDistance, 0.0f, 0.0f, 1.0f, CK_STAGE01_CAMERA_FRAMES,
                                           kIntroCameraHeight, kIntroCameraFovy, kIntroCameraAt));
    std::move(room.begin() + ST1SCENERY_ROOM, room.end(), std::back_inserter(list));
    list.emplace_back("HCCL", CkEnemyCollisionBytes(CkGrenadeCollision()));
    return CkBank{ST1SCENERY_BANK, {list}, {}};
}

void CkStage01AddAreaRoom(CkBank* bank)
{
    for (const CkStage01Area& area : CK_STAGE01_AREAS) {
        if (area.bank != bank->number)
            continue;
        CkSceneryDesc desc{area.bank, std::string("stage 1 area ") + area.letter, CkBankColour(area.bank),
                           CkStage01Pieces()};
        desc.cameraFrames = CK_STAGE01_CAMERA_FRAMES;
        desc.cameraDistance = 28.0f;
        desc.cameraHeight = 6.0f;
        desc.firstItem = area.firstItem;
        std::vector<CkItem> room = CkSceneryBank(desc).lists[0];
        size_t have = 0;
        for (const std::vector<CkItem>& list : bank->lists)
            have += list.size();
        if (have > size_t(area.firstItem))
            return; // no room rather than moved items; the scripts' check names the missing room
        room.erase(room.begin(), room.begin() + long(have));
        bank->lists.push_back(std::move(room));
    }
}

void CkStage01AddItemBoxes(CkBank* bank)
{
    std::vector<CkItem>& list = bank->lists[0];
    while (int(list.size()) < ST1SCENERY_SHELL_MODELS)
        list.push_back(CkEmptyItem());
    for (int k = 0; k < ST1SCENERY_SHELL_KINDS; ++k)
        list.emplace_back("HMDL", CkModelImage(CkFigureDesc{CK_COMMON_FIGURE_NODES, {}, 0.6f + 0.2f * float(k)}));
    for (int k = 0; k < ST1SCENERY_SHELL_KINDS; ++k)
        list.push_back(CkTextureTableItem(0));
    CkEffectData set = CkItemBoxEffectSet(CK_ITEMBOX_SHELL_BRANCHES, CK_ITEMBOX_SHELL_FRAMES);
    const CkEffectData props = CkLabelledQuadEffect(CK_STAGE01_SET_TRUNKS);
    set.trunks.insert(set.trunks.end(), props.trunks.begin() + 1, props.trunks.end());
    list.push_back(CkEffectDataItem(set));
    list.push_back(CkEffectResourceItem(
        CkLabelledQuadResources(ST1SCENERY_BANK, ST1SCENERY_SHELL_SET_RESOURCES, CK_STAGE01_SET_TRUNKS, CkSmallLayout())));
}
