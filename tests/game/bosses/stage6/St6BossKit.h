// Bank 187 as the stage-6 boss's tests load it: the content kit's figure bank without
// its pictures, with the fight's effect set in items 0 and 1, each of its trunks lasting
// `trunkFrames`.
#pragma once

#include <vector>

#include "tests/game/effect/EffectKit.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStage6Boss.h"

inline CkBank St6KitBank(float trunkFrames, bool breath = true)
{
    CkBank bank = CkSt6BossBank(breath);
    std::vector<CkTrunk> trunks(CK_ST6BOSS_EFFECTS, EffectKitTrunk(trunkFrames));
    std::vector<CkItem> set = EffectKitItems(
        {{0, CkEffectDataItem(EffectKitData(trunks))}, {1, CkEffectResourceItem(EffectKitVirtual({}))}});
    bank.lists[0][0] = set[0];
    bank.lists[0][1] = set[1];
    for (CkItem& item : bank.lists[0])
        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
            item = CkEmptyItem();
    return bank;
}
