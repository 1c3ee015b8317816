// The particle emitters as the registry holds them, for tests, the fuzz target and
// the bench until the system registration enters them.
#pragma once

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_particle.h"

inline constexpr AcmModuleClass kAcmParticleClasses[] = {
    {_acmParticleBillboardEx::SetUp, _acmParticleBillboardEx::GetId, "MPBE"},
    {_acmParticleBillboardPV::SetUp, _acmParticleBillboardPV::GetId, "MPBP"},
    {_acmParticleBillboardND::SetUp, _acmParticleBillboardND::GetId, "MPBN"},
};

// 1 when every class was entered.
inline int AcmAttachParticleModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmParticleClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
