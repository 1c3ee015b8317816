// The scene modules (camera, turn-camera, lights, fog, background) as the registry
// holds them, for tests and fuzz targets until the system registration enters them.
#pragma once

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_camera.h"
#include "utility/mistrel/momentum/acm_scene.h"

inline constexpr AcmModuleClass kAcmSceneClasses[] = {
    {_acmTurnCamera::SetUp, _acmTurnCamera::GetId, "MTCM"},
    {_acmPointLightDirect::SetUp, _acmPointLightDirect::GetId, "MPLD"},
    {_acmSpecularLightDirect::SetUp, _acmSpecularLightDirect::GetId, "MSLD"},
    {_acmLightIDSetDirect::SetUp, _acmLightIDSetDirect::GetId, "MALI"},
    {_acmFogSet::SetUp, _acmFogSet::GetId, "MFGS"},
    {_acmCameraPosition::SetUp, _acmCameraPosition::GetId, "MCMP"},
    {_acmCameraTarget::SetUp, _acmCameraTarget::GetId, "MCMT"},
    {_acmCameraRoll::SetUp, _acmCameraRoll::GetId, "MCRL"},
    {_acmScreenPerspective::SetUp, _acmScreenPerspective::GetId, "MSCP"},
    {_acmBackgroundColorSet::SetUp, _acmBackgroundColorSet::GetId, "MBGC"},
};

// 1 when every class was entered.
inline int AcmAttachSceneModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmSceneClasses) ok &= server->AttachMomentum(c.setUp, c.getId);
    return ok;
}
