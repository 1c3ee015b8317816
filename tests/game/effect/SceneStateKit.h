// The game's scene-state modules as the registry holds them, and the ids entered
// with factories that make nothing.
#pragma once

#include "game/effect/acm_scene_state.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"

inline constexpr AcmModuleClass kAcmSceneStateClasses[] = {
    {_zellacmParallelLightDirect::SetUp, _zellacmParallelLightDirect::GetId, "MPRD"},
    {_zellacmAmbientLightDirect::SetUp, _zellacmAmbientLightDirect::GetId, "MALD"},
    {_zellacmFogSetR::SetUp, _zellacmFogSetR::GetId, "MFGS"},
    {_zellacmPostEffect2::SetUp, _zellacmPostEffect2::GetId, "MALD"},
    {_zellacmZellgetobject::SetUp, _zellacmZellgetobject::GetId, "MALD"},
    {_zellacmShadowSet::SetUp, _zellacmShadowSet::GetId, "MPRD"},
    {_zellacmShadowCtrl::SetUp, _zellacmShadowCtrl::GetId, "MPRD"},
    {_zellacmUserUniformSet::SetUp, _zellacmUserUniformSet::GetId, "MPRD"},
};

inline constexpr unsigned int kAcmMakesNothingIds[] = {350, 351, 352, 353};
