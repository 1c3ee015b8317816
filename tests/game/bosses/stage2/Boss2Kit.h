// What the stage-2 fight's tests share: the lift's bank (effect set, meshes, lift
// motions, the lift's two looks) and the rail camera's motions as the lift script
// reads them, and the boss's figure with its motions.
#pragma once

#include <vector>

#include "game/bosses/stage2/BossStage2.h"
#include "tests/game/effect/EffectKit.h"
#include "tools/contentkit/content/CkBoss2.h"

namespace st2 {

constexpr int kLiftMotionFrames = 1200;
// Trunk 1 of the effect set (a shot's spark) runs this long; the others are endless.
constexpr float kShortTrunk = 30.0f;
constexpr int kEffectTrunks = 10;

// Bank 140 as the script reads it: the effect set at items 0 and 2 (ten trunks), the lift's meshes at 6 and 7, lift motions at 48 to 54 (node 0 travels),
// box models everywhere else, so that 3D objects 15 and 16 are items 18 and 19.
inline std::vector<CkItem> LiftBank()
{
    std::vector<CkTrunk> trunks(kEffectTrunks, EffectKitTrunk(-1.0f));
    trunks[1] = EffectKitTrunk(kShortTrunk);
    std::vector<CkItem> items;
    for (int i = 0; i <= 54; ++i) {
        if (i == 0)
            items.push_back(CkEffectDataItem(EffectKitData(trunks)));
        else if (i == 2)
            items.push_back(CkEffectResourceItem(CkEffectResources{}));
        else if (i == 6 || i == 7)
            items.push_back(CkLiftMeshItem(10.0f));
        else if (i >= 48)
            items.push_back(CkItem("HMOT", CkMotionImage(2, 0, kLiftMotionFrames)));
        else
            items.push_back(CkItem("HMDL", CkModelImage(CkFigureDesc{2, {}, 0.6f})));
    }
    return items;
}

// Bank 129: camera motions 5 to 11, each 1200 frames long.
inline std::vector<CkItem> CameraBank()
{
    std::vector<CkItem> items;
    for (int i = 0; i <= 11; ++i)
        items.push_back(CkItem("HCAM", CkCameraImage(100.0f, 10.0f, 1200)));
    return items;
}

// The boss's figure (bank 183): the model with nodes up to 50 at item 0, motions 2
// to 23 at their items, each as long as kBossMotionFrames says.
constexpr int kBossNodes = 51;
constexpr int kBossMotionFrames[24] = {0,   0,   60, 60,  240, 240, 120, 30,  200, 60,  120, 60,
                                       80, 70, 40, 30, 100, 360, 160, 90, 60, 30, 60, 310};

inline std::vector<CkItem> BossFigureBank()
{
    std::vector<CkItem> items;
    items.push_back(CkItem("HMDL", CkModelImage(CkFigureDesc{kBossNodes, {}, 0.6f})));
    items.push_back(CkItem("HCCL", std::string()));
    for (int m = 2; m <= 23; ++m)
        items.push_back(CkItem("HMOT", CkMotionImage(kBossNodes, 0, kBossMotionFrames[m])));
    return items;
}

} // namespace st2
