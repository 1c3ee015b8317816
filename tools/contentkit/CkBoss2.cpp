#include "tools/contentkit/CkBoss2.h"

#include "game/bosses_1_to_3/BossStage2.h"
#include "game/stage/background/St2ShaftRows.h"
#include "tools/contentkit/CkBgCollision.h"
#include "tools/contentkit/CkEffect.h"
#include "tools/contentkit/CkEnemyCollision.h"
#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkPropFigures.h"
#include "tools/contentkit/CkResident.h"

namespace {

constexpr int kEffectData = 0;
constexpr int kEffectResources = 2;
constexpr int kMeshes[2] = {6, 7};
// The floor stands within the shaft's walls, which lie ST2SHAFT_WIDTH / 2 about the
// lift's path; its centre is off that path toward the back wall.
constexpr float kFloorHalf = 25.0f;
constexpr float kBrokenFloorHalf = 20.0f;
constexpr float kCameraDistance = 120.0f;
// The rides look down on the lift's floor, where the boss stands, with a field of view
// of their own: the rail camera takes the record's, and a zero one shows nothing.
constexpr float kCameraAbove = 60.0f;
constexpr int32_t kCameraFovy = 8192;
constexpr int kLiftLooks[2] = {CK_LIFT_OBJECT, CK_LIFT_BROKEN_OBJECT};
static_assert(CK_LIFT_OBJECT == BOSSSTAGE2_LIFT_OBJECT && CK_LIFT_BROKEN_OBJECT == BOSSSTAGE2_LIFT_OBJECT_BROKEN);
constexpr int PropModels(int bank)
{
    for (const CkPropModelSet& set : CK_PROP_MODEL_SETS)
        if (set.bank == bank)
            return set.models;
    return 0;
}
// The shaft's objects follow the door family's models of the bank.
static_assert(ST2SHAFT_FIRST_OBJECT == PropModels(ST2SHAFT_BANK));
constexpr float kRailHeight = 12.0f;

// The segment an object of the bank is, or -1.
int SegmentOf(int object)
{
    const int k = object - ST2SHAFT_FIRST_OBJECT;
    return k >= 0 && k < ST2SHAFT_SEGMENTS ? k : -1;
}

int LookOf(int object) { return object == kLiftLooks[0] ? 0 : object == kLiftLooks[1] ? 1 : -1; }

std::vector<CkStagePiece> ShapeOf(int object)
{
    if (LookOf(object) >= 0)
        return CkLiftLookPieces(LookOf(object));
    if (SegmentOf(object) >= 0)
        return CkSt2ShaftPieces(SegmentOf(object));
    return {};
}

} // namespace

std::vector<CkStagePiece> CkSt2ShaftPieces(int segment)
{
    const St2ShaftSegment& seg = St2ShaftSegments[segment];
    std::vector<CkStagePiece> pieces = CkRoomPieces(ST2SHAFT_WIDTH, ST2SHAFT_WIDTH, seg.height, ST2SHAFT_WIDTH / 2);
    if (!seg.floor)
        pieces.erase(pieces.begin());
    return pieces;
}

std::vector<CkStagePiece> CkLiftLookPieces(int look)
{
    const float h = look == 0 ? kFloorHalf : kBrokenFloorHalf;
    const float x = CK_LIFT_FLOOR[0], y = CK_LIFT_FLOOR[1], z = CK_LIFT_FLOOR[2];
    const float top = y + kRailHeight;
    return {
        {"floor", 0, {{x - h, y, z + h}, {x + h, y, z + h}, {x - h, y, z - h}, {x + h, y, z - h}}},
        {"rail", 0, {{x - h, y, z - h}, {x + h, y, z - h}, {x - h, top, z - h}, {x + h, top, z - h}}},
    };
}

bool CkLiftShaped(int object) { return !ShapeOf(object).empty(); }

std::string CkLiftModelName(int object)
{
    if (LookOf(object) == 0)
        return "lift";
    if (LookOf(object) == 1)
        return "broken lift";
    const int k = SegmentOf(object);
    if (k < 0)
        return "";
    return "row " + std::to_string(St2ShaftSegments[k].row) + " " + St2ShaftSegments[k].name;
}

CkRgba CkLiftColour(int object)
{
    // Colours of their own, far apart, so that a read-back frame tells the segments and
    // the lift apart by their paper.
    static const CkRgba segments[ST2SHAFT_SEGMENTS] = {
        {60, 80, 220, 255}, {60, 190, 60, 255},  {140, 60, 220, 255}, {40, 190, 210, 255},
        {220, 60, 60, 255}, {220, 70, 190, 255}, {150, 100, 50, 255}, {240, 240, 150, 255},
    };
    if (LookOf(object) == 0)
        return {250, 200, 30, 255};
    if (LookOf(object) == 1)
        return {250, 120, 30, 255};
    if (SegmentOf(object) >= 0)
        return segments[SegmentOf(object)];
    return CkBankColour(CK_LIFT_BANK, object + 1);
}

CkPicture CkLiftPicture(int object)
{
    return CkPiecesPicture(std::to_string(CK_LIFT_BANK) + "/o" + std::to_string(object) + " " +
                               CkLiftModelName(object),
                           ShapeOf(object), CkLiftColour(object));
}

CkItem CkLiftModelItem(int object, int nodes)
{
    // The segments stand end to end: their faces leave out the cells' frames, which
    // would stretch into a dark band at every joint.
    return CkShapeOrBoxModelItem(ShapeOf(object), nodes, CK_PAST_FRAME);
}

CkItem CkLiftMeshItem(float half)
{
    const float x = CK_LIFT_FLOOR[0], y = CK_LIFT_FLOOR[1], z = CK_LIFT_FLOOR[2];
    CkBgcPart part;
    part.strips.push_back(CkBgcPlainStrip(
        {{x - half, y, z - half}, {x - half, y, z + half}, {x + half, y, z - half}, {x + half, y, z + half}}));
    CkBgcItem item;
    item.groups.push_back({part});
    CkBgcFitBounds(item);
    return CkItem("HBCL", CkBgCollisionBytes(item));
}

std::map<int, CkItem> CkLiftItems()
{
    std::map<int, CkItem> out =
        CkLabelledQuadSetItems(CK_LIFT_BANK, kEffectData, kEffectResources, CK_LIFT_EFFECT_TRUNKS);
    out.emplace(kMeshes[0], CkLiftMeshItem(kFloorHalf));
    out.emplace(kMeshes[1], CkLiftMeshItem(kBrokenFloorHalf));
    for (int k = 0; k < ST2SHAFT_SEGMENTS; ++k) {
        out.emplace(St2ShaftMeshItem(k), CkItem("HBCL", CkBgCollisionBytes(CkStageCollision(CkSt2ShaftPieces(k)))));
        out.emplace(St2ShaftModelItem(k), CkLiftModelItem(St2ShaftObject(k), 1));
    }
    // The rides lift node 0 a segment over the camera's climbing frames.
    const float top = CK_LIFT_CLIMB_START + CK_LIFT_CLIMB_FRAMES;
    for (int m = CK_LIFT_FIRST_RIDE; m <= CK_LIFT_LAST_RIDE; ++m)
        out.emplace(m, CkPropMotionItem({0}, {{0, 0, 0},
                                              {CK_LIFT_CLIMB_START, 0, 0},
                                              {top, 0, CK_LIFT_SEGMENT},
                                              {float(CK_LIFT_RIDE_FRAMES), 0, CK_LIFT_SEGMENT}}));
    return out;
}

std::map<int, CkItem> CkLiftCameraItems()
{
    std::map<int, CkItem> out;
    for (int i = CK_LIFT_FIRST_CAMERA; i <= CK_LIFT_LAST_CAMERA; ++i)
        out.emplace(i, CkItem("HCAM", CkRisingCameraImage(kCameraDistance, CK_LIFT_SEGMENT, CK_LIFT_CLIMB_START,
                                                          CK_LIFT_CLIMB_FRAMES, CK_LIFT_RIDE_FRAMES, kCameraAbove,
                                                          kCameraFovy,
                                                          {CK_LIFT_FLOOR[0], CK_LIFT_FLOOR[1], CK_LIFT_FLOOR[2]})));
    return out;
}

CkBank CkLiftGaugeBank() { return CkSpriteBank(CK_LIFT_GAUGE_BANK, 1, 1, {}); }

CkBank CkSt2BossFigureBank()
{
    CkFigureBankDesc desc{CK_ST2BOSS_BANK, {CK_ST2BOSS_NODES}, CK_ST2BOSS_MOTIONS, {}, {}, {}, NN_MOTION_PLAY_CLAMP};
    // The attacks and the sound table run to these frames.
    desc.itemFrames = {{4, 240}, {5, 240}, {8, 240}, {17, 360}, {23, 320}, {18, 180}};
    CkBank bank = CkFigureBank(desc);
    CkEncItem hits;
    hits.nodes = CK_ST2BOSS_NODES;
    hits.hitSe.assign(size_t(hits.nodes), 0);
    for (int node : {4, 7, 9, 49}) {
        CkEncShape s;
        s.kind = 1;
        s.node = node;
        s.p[0][1] = -0.5f;
        s.p[1][1] = 0.5f;
        s.radius = node == 49 ? 0.3f : 0.6f;
        hits.shapes.push_back(s);
    }
    // After the model, the motions, the archive and the model's texture table.
    std::vector<CkItem>& list = bank.lists[0];
    while (int(list.size()) < CK_ST2BOSS_COLLISION)
        list.push_back(CkEmptyItem());
    list.insert(list.begin() + CK_ST2BOSS_COLLISION, CkItem("HCCL", CkEnemyCollisionBytes(hits)));
    return bank;
}
