// The texture, UV and screen texture modules as the registry holds them, for tests,
// the fuzz target and the bench until the system registration enters them.
#pragma once

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_polygon.h"
#include "utility/mistrel/momentum/acm_texture.h"
#include "utility/mistrel/momentum/acm_uv.h"

inline constexpr AcmModuleClass kAcmTextureClasses[] = {
    {_acmTextureSurfaceAnimation::SetUp, _acmTextureSurfaceAnimation::GetId, "MTSA"},
    {_acmTexturePatternAnimation::SetUp, _acmTexturePatternAnimation::GetId, "MTPA"},
    {_acmTextureSurfaceAnimationEasy::SetUp, _acmTextureSurfaceAnimationEasy::GetId, "MTAE"},
    {_acmTexturePatternAnimationEasy::SetUp, _acmTexturePatternAnimationEasy::GetId, "MTPE"},
    {_acmTextureListAnimation::SetUp, _acmTextureListAnimation::GetId, "MTLA"},
    {_acmTextureSet::SetUp, _acmTextureSet::GetId, "MTXS"},
    {_acmUvScrollByCameraDirection::SetUp, _acmUvScrollByCameraDirection::GetId, "UVCD"},
    {_acmUvScrollNormal::SetUp, _acmUvScrollNormal::GetId, "MUVN"},
    {_acmUvScrollSin::SetUp, _acmUvScrollSin::GetId, "MUVS"},
    {_acmUvSet::SetUp, _acmUvSet::GetId, "MUVS"},
    {_acmTexScreen::SetUp, _acmTexScreen::GetId, "MPBE"},
};

// 1 when every class was entered.
inline int AcmAttachTextureModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmTextureClasses) {
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}
