#include "tools/contentkit/content/CkBoss2.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "game/bosses/stage2/BossStage2.h"
#include "game/stage/background/St2ShaftRows.h"
#include "nnlib/Camera/nnCamera.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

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
// Block 01B's lift ride. The script lays that lift right above the boss's second ground
// place, where the ride that looks down at the boss sees it through the lift's floor
// (and a shot at it strikes the floor's mesh) once the block repeats a segment higher:
// the ride turns the lift a quarter round about its node, aside from that line.
constexpr int kLift01BRide = 49;
constexpr int32_t kLift01BTurn = 16384;

// Where a ride that frames the boss looks: the middle of its figure standing at `place`.
constexpr float kFigureMiddle = 2.5f;
// A ride's pose at a frame, eye and target from the ride's offset.
struct RideKey {
    float frame;
    std::array<float, 3> eye, target;
};

std::array<float, 3> Middle(const float (&place)[3])
{
    return {place[0], place[1] + kFigureMiddle, place[2]};
}

// The boss at `place` seen from in front and a little above, CK_LIFT_BOSS_DISTANCE away.
RideKey Framing(float frame, const std::array<float, 3>& look)
{
    const float d = CK_LIFT_BOSS_DISTANCE;
    return {frame, {look[0], look[1] + 0.35f * d, look[2] + 0.94f * d}, look};
}

// The boss at `place` seen from above and in front, CK_LIFT_BOSS_DISTANCE away and
// CK_LIFT_BOSS_ABOVE degrees above the horizontal, along a line of sight that looks
// down the shaft CK_LIFT_BOSS_DOWN degrees below it, so that the boss stands a little
// above the middle of the view. A block that repeats lays its ride a segment higher
// while the boss keeps its place: the boss then lies further down the shaft, nearly
// below the camera, a little below the middle of the view (never further off the line
// of sight than the angle left to the vertical), so it stays in view however often the
// block repeats.
RideKey LookingDown(const std::array<float, 3>& look)
{
    constexpr float kDegree = 3.14159265f / 180.0f;
    const float d = CK_LIFT_BOSS_DISTANCE, above = CK_LIFT_BOSS_ABOVE * kDegree, down = CK_LIFT_BOSS_DOWN * kDegree;
    const std::array<float, 3> eye = {look[0], look[1] + d * std::sin(above), look[2] + d * std::cos(above)};
    return {0.0f, eye, {eye[0], eye[1] - d * std::sin(down), eye[2] - d * std::cos(down)}};
}

// A ride through its keys (eye and target straight from one key to the next), holding
// the last to its end.
std::string KeyedRideImage(std::vector<RideKey> keys)
{
    keys.push_back(keys.back());
    keys.back().frame = float(CK_LIFT_RIDE_FRAMES);
    NnImageBuilder b;
    const RideKey& k = keys.front();
    NnWriteKindRecord(b, "NLCA", NN_CAMERA_KIND_TARGET_UPVECTOR,
                      {0, std::bit_cast<float>(kCameraFovy), 1.0f, 1.0f, 1000.0f, k.eye[0], k.eye[1], k.eye[2],
                       k.target[0], k.target[1], k.target[2], 0, 1, 0});
    const float end = float(CK_LIFT_RIDE_FRAMES);
    NnMotionDesc m{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP, 0, end, {}};
    for (const bool eye : {true, false}) {
        NnKeyBytes bytes;
        for (const RideKey& key : keys) {
            const std::array<float, 3>& p = eye ? key.eye : key.target;
            bytes.F(key.frame).F(p[0]).F(p[1]).F(p[2]);
        }
        m.subs.push_back(NnSubMotionDesc{eye ? 0x700u : 0x1C0000u, 2 | NN_MOTION_PLAY_CLAMP, 0, 0, end, 0, end,
                                         int32_t(keys.size()), bytes.bytes});
    }
    NnWriteMotion(b, "NLMC", m);
    return CkImageBytes(b);
}

// The rides that frame the boss, by number.
std::vector<RideKey> BossRide(int ride)
{
    switch (ride) {
    case 5: return {LookingDown(Middle(ST2BOSS_GROUND_PLACE[0]))};
    case 7: return {LookingDown(Middle(ST2BOSS_GROUND_PLACE[1]))};
    case 10:
        return {Framing(0.0f, Middle(ST2BOSS_WALL_PLACE)), Framing(CK_LIFT_WALL_FRAMES[0], Middle(ST2BOSS_WALL_PLACE)),
                Framing(CK_LIFT_WALL_FRAMES[1], Middle(ST2BOSS_TOP_PLACE))};
    default: {
        // The top from below and in front of the ledge, which lies a little nearer the
        // camera than the boss's distance: the locked camera turns down to it.
        const std::array<float, 3> top = Middle(ST2BOSS_TOP_PLACE);
        return {{0.0f, {top[0], top[1] - 0.75f * CK_LIFT_BOSS_DISTANCE, top[2] + 2.65f * CK_LIFT_BOSS_DISTANCE}, top}};
    }
    }
}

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
        return CkSt2ShaftModelPieces(SegmentOf(object));
    return {};
}

// Segment k's walls from `foot` to `top`, and its floor at `foot` if it has one.
std::vector<CkStagePiece> ShaftPieces(int segment, float foot, float top)
{
    std::vector<CkStagePiece> pieces = CkRoomPieces(ST2SHAFT_WIDTH, ST2SHAFT_WIDTH, top - foot, ST2SHAFT_WIDTH / 2);
    if (!St2ShaftSegments[segment].floor)
        pieces.erase(pieces.begin());
    for (CkStagePiece& piece : pieces)
        for (CkBgcPoint& pt : piece.strip)
            pt.y += foot;
    return pieces;
}

// The top row's model stands a shaft's width past the boss's top place, where ride 04
// turns up to and ride 05 looks up at: more than the upper halves of their views reach
// at the back wall.
static_assert(St2ShaftSegments[ST2SHAFT_SEGMENTS - 1].modelTop >= ST2BOSS_TOP_PLACE[1] + ST2SHAFT_WIDTH);

} // namespace

std::vector<CkStagePiece> CkSt2ShaftPieces(int segment)
{
    return ShaftPieces(segment, 0.0f, St2ShaftSegments[segment].height);
}

std::vector<CkStagePiece> CkSt2ShaftModelPieces(int segment)
{
    const St2ShaftSegment& seg = St2ShaftSegments[segment];
    std::vector<CkStagePiece> pieces = ShaftPieces(segment, seg.modelFoot, seg.modelTop);
    CkLabelRowsInShape(&pieces, CkSceneryLayout(), CK_PAST_FRAME);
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
    // the lift apart by their paper, and off the common sprites' paper the boss's point
    // marker is found by (CkLikeHudPaper).
    static const CkRgba segments[ST2SHAFT_SEGMENTS] = {
        {60, 80, 220, 255}, {60, 190, 60, 255},  {140, 60, 220, 255}, {40, 190, 210, 255},
        {220, 60, 60, 255}, {220, 70, 190, 255}, {170, 110, 140, 255}, {200, 200, 200, 255},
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
    // The rides lift node 0 as far as the camera climbs over its climbing frames.
    const float top = CK_LIFT_CLIMB_START + CK_LIFT_CLIMB_FRAMES;
    for (int m = CK_LIFT_FIRST_RIDE; m <= CK_LIFT_LAST_RIDE; ++m) {
        const int32_t turn = m == kLift01BRide ? kLift01BTurn : 0;
        const float climb = m == CK_LIFT_BLOCK03_RIDE ? CkLiftClimb(CK_LIFT_BLOCK03_CAMERA) : CK_LIFT_SEGMENT;
        out.emplace(m, CkPropMotionItem({0}, {{0, turn, 0},
                                              {CK_LIFT_CLIMB_START, turn, 0},
                                              {top, turn, climb},
                                              {float(CK_LIFT_RIDE_FRAMES), turn, climb}}));
    }
    return out;
}

float CkLiftClimb(int camera) { return camera == CK_LIFT_BLOCK03_CAMERA ? ST2SHAFT_HALF_STEP : CK_LIFT_SEGMENT; }

std::map<int, CkItem> CkLiftCameraItems()
{
    std::map<int, CkItem> out;
    for (int i = CK_LIFT_FIRST_CAMERA; i <= CK_LIFT_LAST_CAMERA; ++i)
        if (std::find(std::begin(CK_LIFT_BOSS_CAMERAS), std::end(CK_LIFT_BOSS_CAMERAS), i) != std::end(CK_LIFT_BOSS_CAMERAS))
            out.emplace(i, CkItem("HCAM", KeyedRideImage(BossRide(i))));
        else
            out.emplace(i, CkItem("HCAM", CkRisingCameraImage(kCameraDistance, CkLiftClimb(i), CK_LIFT_CLIMB_START,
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
    std::vector<CkItem>& list = bank.lists[0];
    // The motions in place, the weak point's node unturned.
    for (int item = 1; item <= CK_ST2BOSS_MOTIONS; ++item) {
        int frames = CK_FIGURE_MOTION_FRAMES;
        for (const std::array<int, 2>& f : desc.itemFrames)
            if (f[0] == item)
                frames = std::max(frames, f[1]);
        NnMotionDesc m = CkWalkMotion(CK_ST2BOSS_NODES, frames, 0.0f, NN_MOTION_PLAY_CLAMP);
        std::erase_if(m.subs, [](const NnSubMotionDesc& sub) { return sub.target == ST2BOSS_WEAK_PART; });
        NnImageBuilder b;
        NnWriteMotion(b, "NLMO", m);
        list[size_t(item)] = CkItem("HMOT", CkImageBytes(b));
    }
    // Node 50's place in node 49's space: both hang from node 1.
    const NnObjectDesc figure = CkBoxFigure(CkFigureDesc{CK_ST2BOSS_NODES, {}, 0.6f});
    const NNS_VECTOR& weak = figure.nodes[ST2BOSS_WEAK_PART].translation;
    const NNS_VECTOR& marker = figure.nodes[ST2BOSS_MARKER_NODE].translation;
    CkEncItem hits;
    hits.nodes = CK_ST2BOSS_NODES;
    hits.hitSe.assign(size_t(hits.nodes), 0);
    for (int node : {4, 7, 9, ST2BOSS_WEAK_PART}) {
        CkEncShape s;
        s.kind = 1;
        s.node = node;
        s.p[0][1] = -0.5f;
        s.p[1][1] = 0.5f;
        s.radius = 0.6f;
        if (node == ST2BOSS_WEAK_PART) {
            s.offset[0] = marker.x - weak.x;
            s.offset[1] = marker.y - weak.y;
            s.offset[2] = marker.z - weak.z;
            s.radius = CK_ST2BOSS_WEAK_RADIUS;
        }
        hits.shapes.push_back(s);
    }
    // After the model, the motions, the archive and the model's texture table.
    while (int(list.size()) < CK_ST2BOSS_COLLISION)
        list.push_back(CkEmptyItem());
    list.insert(list.begin() + CK_ST2BOSS_COLLISION, CkItem("HCCL", CkEnemyCollisionBytes(hits)));
    return bank;
}
