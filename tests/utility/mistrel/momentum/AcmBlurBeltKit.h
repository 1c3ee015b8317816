// The blur belt as the registry holds it, for tests, the fuzz target and the bench
// until the system registration enters it.
#pragma once

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_blur_belt.h"

inline constexpr AcmModuleClass kAcmBlurBeltClasses[] = {
    {_acmBlurBelt::SetUp, _acmBlurBelt::GetId, "MBBT"},
};

// 1 when every class was entered.
inline int AcmAttachBlurBeltModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmBlurBeltClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
