// The line emitter and the thunder as the registry holds them, for tests, the fuzz
// target and the bench until the system registration enters them.
#pragma once

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_line.h"
#include "utility/mistrel/momentum/acm_thunder.h"

inline constexpr AcmModuleClass kAcmLineClasses[] = {
    {_acmLineEx::SetUp, _acmLineEx::GetId, "MPBE"},
    {_acmThunder::SetUp, _acmThunder::GetId, "MTHU"},
};

// 1 when every class was entered.
inline int AcmAttachLineModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmLineClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
