// The billboard tail and the sparkling tail as the registry holds them, for tests,
// the fuzz target and the bench until the system registration enters them.
#pragma once

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_sparkle_tail.h"
#include "utility/mistrel/momentum/acm_tail.h"

inline constexpr AcmModuleClass kAcmTailClasses[] = {
    {_acmBillboardTail::SetUp, _acmBillboardTail::GetId, "MBBT"},
    {_acmSparklingTail::SetUp, _acmSparklingTail::GetId, "MPBT"},
};

// 1 when every class was entered.
inline int AcmAttachTailModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmTailClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
