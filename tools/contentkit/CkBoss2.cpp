#include "tools/contentkit/CkBoss2.h"

#include "tools/contentkit/CkBgCollision.h"
#include "tools/contentkit/CkEffect.h"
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
