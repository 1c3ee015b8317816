// The game's screen and texture modules as the registry holds them, for tests, the
// fuzz target and the bench until the system registration enters them.
#pragma once

#include "game/effect/acm_screen_texture.h"
#include "game/effect/acm_tex_screen.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"

inline constexpr AcmModuleClass kAcmScreenClasses[] = {
    {_acmTextureCopy::SetUp, _acmTextureCopy::GetId, "TRSR"},
    {_acmTextureSwap::SetUp, _acmTextureSwap::GetId, "TRSR"},
    {_acmPostEffect::SetUp, _acmPostEffect::GetId, "TRSR"},
    {_acmTexScreen_2::SetUp, _acmTexScreen_2::GetId, "MPBE"},
    {_acmTexScreenP::SetUp, _acmTexScreenP::GetId, "MPBE"},
};

// 1 when every class was entered.
inline int AcmAttachScreenModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmScreenClasses) ok &= server->AttachMomentum(c.setUp, c.getId);
    return ok;
}
