// The animator modules as the registry holds them, for tests and fuzz targets until
// the system registration enters them.
#pragma once

#include "utility/mistrel/AckMomBase.h"
#include "utility/mistrel/momentum/acm_translate.h"

struct AcmModuleClass {
    AckMomSetup setUp;
    SpkMatchingId getId;
    const char* tag;
};

inline constexpr AcmModuleClass kAcmTranslateClasses[] = {
    {_acmTranslateNormal::SetUp, _acmTranslateNormal::GetId, "MTNO"},
    {_acmTranslateAdd::SetUp, _acmTranslateAdd::GetId, "MTAD"},
    {_acmTranslateAccel::SetUp, _acmTranslateAccel::GetId, "MTAX"},
    {_acmTranslateRandomNormal::SetUp, _acmTranslateRandomNormal::GetId, "TRNO"},
    {_acmTranslateRandomAdd::SetUp, _acmTranslateRandomAdd::GetId, "TRAD"},
    {_acmTranslateRandomAccel::SetUp, _acmTranslateRandomAccel::GetId, "TRAX"},
    {_acmTranslateSin::SetUp, _acmTranslateSin::GetId, "MTSI"},
    {_acmTranslateRandomSin::SetUp, _acmTranslateRandomSin::GetId, "TRSI"},
};

// 1 when every class was entered.
inline int AcmAttachTranslateModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmTranslateClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
