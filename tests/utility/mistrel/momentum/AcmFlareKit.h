// The lens flare and contact lens as the registry holds them, for tests, the fuzz
// target and the bench until the system registration enters them.
#pragma once

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_flare.h"

inline constexpr AcmModuleClass kAcmFlareClasses[] = {
    {_acmLensFlare::SetUp, _acmLensFlare::GetId, "MLFL"},
    {_acmCameraContactLens::SetUp, _acmCameraContactLens::GetId, "MTNO"},
};

// 1 when both classes were entered.
inline int AcmAttachFlareModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmFlareClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
