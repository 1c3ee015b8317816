// Bank 182 as the data tree has it, less its pictures (their places kept): the tests
// that load it have no display to take them. Bank 111's fight cameras and the fight's
// damage steps, for the tests that run the fight's scene.
#pragma once

#include <vector>

#include "game/bosses/base/BossStepDef.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkResident.h"

inline CkBank St1BossFigureBankWithoutPictures()
{
    CkBank bank = CkSt1BossFigureBank();
    for (CkItem& item : bank.lists[0])
        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
            item = CkEmptyItem();
    return bank;
}

// The fight steps in which the boss's weak point takes shots.
inline constexpr int kSt1BossDamageSteps[] = {ST01ABLOCK0101, ST01ABLOCK0103, ST01ABLOCK0301, ST01ABLOCK0401,
                                              ST01ABLOCK0403, ST01ABLOCK0501, ST01ABLOCK0503, ST01ABLOCK0601,
                                              ST01ABLOCK0701, ST01ABLOCK0801, ST01ABLOCK0803, ST01ABLOCK0901};

// Bank 111 up to the last of the fight's cameras (item 44), the others empty.
inline std::vector<CkItem> St1BossCameraList()
{
    std::vector<CkItem> cameras(45, CkEmptyItem());
    for (auto& [item, camera] : CkSt1BossCameraItems())
        cameras[size_t(item)] = camera;
    return cameras;
}
