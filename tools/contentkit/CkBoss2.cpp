#include "tools/contentkit/CkBoss2.h"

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
constexpr float kFloorHalf = 30.0f;
constexpr float kBrokenFloorHalf = 20.0f;
constexpr float kCameraDistance = 120.0f;

} // namespace

CkItem CkLiftMeshItem(float half)
{
    CkBgcPart part;
    part.strips.push_back(CkBgcPlainStrip({{-half, 0, -half}, {-half, 0, half}, {half, 0, -half}, {half, 0, half}}));
    CkBgcItem item;
    item.groups.push_back({part});
    CkBgcFitBounds(item);
    return CkItem("HBCL", CkBgCollisionBytes(item));
}

std::map<int, CkItem> CkLiftItems()
{
    std::map<int, CkItem> out;
    out.emplace(kEffectData, CkEffectDataItem(CkLabelledQuadEffect(CK_LIFT_EFFECT_TRUNKS)));
    out.emplace(kEffectResources, CkEffectResourceItem(CkLabelledQuadResources(
                                      CK_LIFT_BANK, kEffectResources, CK_LIFT_EFFECT_TRUNKS, CkSmallLayout())));
    out.emplace(kMeshes[0], CkLiftMeshItem(kFloorHalf));
    out.emplace(kMeshes[1], CkLiftMeshItem(kBrokenFloorHalf));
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
                                                          CK_LIFT_CLIMB_FRAMES, CK_LIFT_RIDE_FRAMES)));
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
