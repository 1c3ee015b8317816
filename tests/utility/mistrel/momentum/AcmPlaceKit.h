// The place emitters as the registry holds them, for tests, the fuzz target and the
// bench until the system registration enters them.
#pragma once

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_place.h"
#include "utility/mistrel/momentum/acm_place_polygon_shaped.h"

inline constexpr AcmModuleClass kAcmPlaceClasses[] = {
    {_acmPlaceFanShaped::SetUp, _acmPlaceFanShaped::GetId, "MPFS"},
    {_acmPlaceLineShaped::SetUp, _acmPlaceLineShaped::GetId, "MPLS"},
    {_acmPlaceSelectLocation::SetUp, _acmPlaceSelectLocation::GetId, "MPSL"},
    {_acmPlacePolygonShaped::SetUp, _acmPlacePolygonShaped::GetId, "MPPS"},
};

// 1 when every class was entered.
inline int AcmAttachPlaceModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmPlaceClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
