#include "tools/contentkit/content/CkStage6Boss.h"

#include <utility>

#include "game/player/collision/EnemyColliData.h"
#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStage6Camera.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"

int CkSt6BossTurn(int motion)
{
    switch (motion) {
    case 75:
    case 98: return 16384;
    case 76:
    case 99: return -16384;
    default: return 0;
    }
}

namespace {

constexpr int kCrackFrames = 60;
// The boss's own colour track of each phase: its skin fades over two seconds and
// starts again.
constexpr int kPhaseColourFrames = 120;
constexpr int kLumpFlightFrames = 640;
// Attackers fly a unit and a half a frame along their motion.
constexpr float kFlightSpeed = 1.5f;
constexpr int kHeadNodes = 3, kCarrierNodes = 2;
// The axe's throw: the fight aims at the point 80 above its node 1 and shows it after
// the boss's 137 frames of wind-up. It comes along the boss's facing to stand 80 units
// short of the nearest still view (position 0's) by frame 350, well before the hit
// lands (the flight's 350 frames after the wind-up), its aim point come down to the
// cameras' eye height: from every position's view it flies at the middle of the
// window and hangs there, large, to be shot down.
constexpr float kAxeAimHeight = 80.0f;
constexpr float kAxeWindUp = 137.0f;
constexpr float kAxeStopFrame = 350.0f;
constexpr float kAxeStopShort = 80.0f;
constexpr int kNearestStillView = 6;

// The dragons' flights last past the frame their segments' path ends at: the pairs
// to 380, the single dragons to 240, the six to 85, the big one to 420.
int DragonFlightFrames(int item)
{
    if (item <= 34)
        return 260;
    if (item <= 38)
        return 400;
    if (item <= 56)
        return 120;
    return 440;
}

// A standing motion; a turn's root (node 1) turns steadily about y.
std::string St6BossMotionImage(int motion)
{
    NnMotionDesc m = CkWalkMotion(CK_ST6BOSS_NODES, CK_FIGURE_MOTION_FRAMES, 0.0f, NN_MOTION_PLAY_CLAMP);
    if (const int turn = CkSt6BossTurn(motion)) {
        const float end = float(CK_FIGURE_MOTION_FRAMES);
        NnKeyBytes keys = NnKeyBytes().F(0).I(0).I(0).I(0).F(end).I(0).I(turn).I(0);
        // In node order: after node 1's translation, before node 2's rotation.
        m.subs.insert(m.subs.begin() + 1, NnSubMotionDesc{NN_MOTION_CH_ROTATE_XYZ,
                                                          NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP, 1, 0, end, 0,
                                                          end, 2, keys.bytes});
    }
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return CkImageBytes(b);
}

// The breathing blend: the body's nodes alone. A blend replaces every channel of the
// nodes it animates, so a root track in it would undo the turns' root rotation.
std::string St6BossBreathImage()
{
    NnMotionDesc m = CkWalkMotion(CK_ST6BOSS_NODES, CK_FIGURE_MOTION_FRAMES, 0.0f, NN_MOTION_PLAY_REPEAT);
    std::erase_if(m.subs, [](const NnSubMotionDesc& s) { return s.target == 1; });
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return CkImageBytes(b);
}

// A box of half sides `half` about `offset` from node `node`'s place in the figure.
CkNodeBox BoxAt(const CkFigureDesc& figure, int node, std::array<float, 3> half, std::array<float, 3> offset)
{
    const NNS_VECTOR at = CkFigurePlaces(figure)[size_t(node)];
    return CkNodeBox{node, half, {at.x + offset[0], at.y + offset[1], at.z + offset[2]}};
}

// The attackers' bodies round their hit shapes (which the fight's classes place on the
// nodes): a dragon segment's ball (radius 20, 7 or 4) on its one node, a dragon head's
// capsule along z (radius 18, 7 or 3.5, 40, 16 or 8 long) about its head node 2, the
// axe's handle and blades (up to 130 above its node 1 and 50 in front) and the lump's
// ball on node 1. One model serves both lumps, whose balls are 20 (the small ones the
// players shoot down) and 50 (the big one) round: it draws one 64 across.
std::vector<CkNodeBox> AttackerBoxes(const CkFigureDesc& figure, int object)
{
    switch (object) {
    case 4: return {BoxAt(figure, 0, {20.0f, 20.0f, 20.5f}, {0.0f, 0.0f, 0.5f})};
    case 9: return {BoxAt(figure, 0, {7.0f, 7.0f, 7.5f}, {0.0f, 0.0f, 0.5f})};
    case 12: return {BoxAt(figure, 0, {4.0f, 4.0f, 4.5f}, {0.0f, 0.0f, 0.5f})};
    case 5: return {BoxAt(figure, 2, {18.0f, 18.0f, 38.0f}, {})};
    case 10: return {BoxAt(figure, 2, {7.0f, 7.0f, 15.0f}, {})};
    case 13: return {BoxAt(figure, 2, {3.5f, 3.5f, 7.5f}, {})};
    case 6: return {BoxAt(figure, 1, {7.7f, 73.0f, 28.6f}, {0.0f, 61.0f, 20.9f})};
    case 14: return {BoxAt(figure, 1, {32.0f, 32.0f, 32.0f}, {0.0f, 0.0f, 0.5f})};
    default: return {};
    }
}

} // namespace

CkFigureDesc CkSt6BossFigure(int object)
{
    const int nodes = CkSt6BossObjectNodes(object);
    CkFigureDesc figure{nodes, {}, nodes == CK_ST6BOSS_NODES ? 0.2f : 0.5f};
    figure.boxes = nodes == CK_ST6BOSS_NODES ? std::vector<CkNodeBox>{CK_ST6BOSS_BODY} : AttackerBoxes(figure, object);
    return figure;
}

int CkSt6BossObjectNodes(int object)
{
    switch (object) {
    case 8: case 11: return CK_ST6BOSS_NODES;
    case 5: case 10: case 13: return kHeadNodes;
    case 6: case 14: return kCarrierNodes;
    default: return 1;
    }
}

std::vector<CkSt6BossItem> CkSt6BossItems()
{
    std::vector<CkSt6BossItem> items = {{3, "HMAT", kCrackFrames, 0},
                                        {4, "HMAT", kPhaseColourFrames, 0},
                                        {5, "HMAT", kPhaseColourFrames, 0},
                                        {6, "HMAT", kCrackFrames, 0}};
    for (int i = 22; i <= 28; ++i)
        items.push_back({i, "HMOT", kLumpFlightFrames, kCarrierNodes});
    for (int i = 31; i <= 57; ++i)
        items.push_back({i, "HMOT", DragonFlightFrames(i), kHeadNodes});
    for (int i = CK_ST6BOSS_FIRST_MOTION; i <= CK_ST6BOSS_LAST_MOTION; ++i)
        items.push_back(i == CK_ST6BOSS_AXE_THROW ? CkSt6BossItem{i, "HMOT", CK_ST6BOSS_AXE_THROW_FRAMES, kCarrierNodes}
                                                  : CkSt6BossItem{i, "HMOT", CK_FIGURE_MOTION_FRAMES, CK_ST6BOSS_NODES});
    return items;
}

std::string CkCrackMotionImage(int frames)
{
    const float end = float(frames);
    const uint32_t play = NN_MOTION_PLAY_REPEAT;
    std::vector<NnSubMotionDesc> subs;
    for (uint32_t channel : {NND_MATMOTION_CH_DIFFUSE_G, NND_MATMOTION_CH_DIFFUSE_B})
        subs.push_back({channel, NN_MOTION_IP_LINEAR | play, 0, 0, end, 0, end, 2, NnKeyBytes().F(0).F(1.0f).F(end).F(0.2f).bytes});
    NnImageBuilder b;
    NnWriteMotion(b, "NLMA", NnMotionDesc{NN_MOTION_KIND_MATERIAL | play, 0, end, subs});
    return CkImageBytes(b);
}

CkBank CkSt6BossBank(bool breath)
{
    std::vector<CkItem> list;
    while (int(list.size()) < CK_ST6BOSS_FIRST_OBJECT_ITEM)
        list.push_back(CkEmptyItem());
    for (int object = 0; object < CK_ST6BOSS_OBJECTS; ++object)
        list.emplace_back("HMDL", CkModelImage(CkSt6BossFigure(object)));
    for (const CkSt6BossItem& need : CkSt6BossItems()) {
        while (int(list.size()) <= need.item)
            list.push_back(CkEmptyItem());
        CkItem& item = list[size_t(need.item)];
        if (need.nodes == 0) {
            item = CkItem("HMAT", CkCrackMotionImage(need.frames));
        } else {
            // The boss stands where it is (its turns turn its root); the attackers fly
            // along their motions.
            if (need.nodes == CK_ST6BOSS_NODES)
                item = CkItem("HMOT", St6BossMotionImage(need.item));
            else if (need.item == CK_ST6BOSS_AXE_THROW)
                item = CkItem("HMOT", CkPathMotionImage(need.nodes, need.frames, CkSt6AxeThrowPath(),
                                                         NN_MOTION_PLAY_CLAMP));
            else
                item = CkItem("HMOT", CkWalkMotionImage(need.nodes, need.frames, kFlightSpeed, NN_MOTION_PLAY_CLAMP));
        }
    }
    if (breath) {
        list.push_back(CkEmptyItem());
        list.emplace_back("HMOT", St6BossBreathImage());
    }
    list.push_back(CkTextureItem("HTEX", CK_ST6BOSS_BANK, int(list.size()), 1, CkSmallLayout()));
    for (int object = 0; object < CK_ST6BOSS_OBJECTS; ++object)
        list.push_back(CkTextureTableItem(0u));
    return CkBank{CK_ST6BOSS_BANK, {list}, {}};
}

CkBank CkSt6BossContentBank()
{
    CkBank bank = CkSt6BossBank();
    std::vector<CkItem>& list = bank.lists[0];
    list[0] = CkEffectDataItem(CkLabelledQuadEffect(CK_ST6BOSS_EFFECTS));
    list[1] = CkEffectResourceItem(CkLabelledQuadResources(CK_ST6BOSS_BANK, 1, CK_ST6BOSS_EFFECTS, CkSmallLayout()));
    return bank;
}

CkEncItem CkSt6BossCollision()
{
    CkEncItem item;
    item.nodes = CK_ST6BOSS_NODES;
    item.hitSe.assign(size_t(item.nodes), 0);
    CkEncShape weak;
    weak.kind = ENCOLLI_SPHERE;
    weak.node = 6;
    weak.radius = CK_ST6BOSS_WEAK_RADIUS;
    item.shapes.push_back(weak);
    for (int node : {83, 103, 88, 108, 93, 113, 98, 118, 43}) {
        CkEncShape part;
        part.kind = ENCOLLI_CAPSULE;
        part.node = node;
        part.p[0][1] = -0.5f;
        part.p[1][1] = 0.5f;
        part.radius = node == 43 ? 0.5f : 0.25f;
        item.shapes.push_back(part);
    }
    return item;
}

CkBank CkSt6BossCollisionBank()
{
    return CkBank{CK_ST6BOSS_COLLISION_BANK, {{CkItem("HCCL", CkEnemyCollisionBytes(CkSt6BossCollision()))}}, {}};
}

CkRgba CkSt6HallColour(int object) { return CkClosedHallColour(CK_ST6BOSS_COLLISION_BANK, object); }

std::vector<CkPathKey> CkSt6AxeThrowPath()
{
    const NNS_VECTOR hand{0.0f, 1.0f, 0.0f};
    const NNS_VECTOR stop{0.0f, CK_ST6_CAMERA_HEIGHT - kAxeAimHeight,
                          CkSt6CameraDistance(kNearestStillView) - kAxeStopShort};
    return {{0.0f, hand},
            {kAxeWindUp, hand},
            {kAxeStopFrame, stop},
            {float(CK_ST6BOSS_AXE_THROW_FRAMES), stop}};
}

CkClosedHall CkSt6Hall()
{
    // The cameras of each position stand up to 520 units in front of the boss and 200
    // to a side of it, the four positions a quarter round apart: the hall stands 100
    // past them every way, from 50 below the boss up to 500.
    return CkClosedHall{620.0f, 620.0f, -620.0f, CK_ST6_HALL_FLOOR, 500.0f, 6, 8};
}

CkBank CkSt6FightZoneBank()
{
    CkBank bank = CkSt6BossCollisionBank();
    for (CkItem& item : CkClosedHallItems(CK_ST6BOSS_COLLISION_BANK, "stage 6 fight hall", CkSt6Hall()))
        bank.lists[0].push_back(std::move(item));
    return bank;
}
