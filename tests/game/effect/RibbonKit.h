// The game's ribbon modules (blur belt 2, scratch) as the registry holds them, for
// tests, the fuzz target and the bench until the system registration enters them.
#pragma once

#include "game/effect/acm_ribbon.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"

inline constexpr AcmModuleClass kAcmRibbonClasses[] = {
    {_acmBlurBelt2::SetUp, _acmBlurBelt2::GetId, "MBBT"},
    {_acmScratch::SetUp, _acmScratch::GetId, "SCRT"},
};

// 1 when every class was entered.
inline int AcmAttachRibbonModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmRibbonClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
