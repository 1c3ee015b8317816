// The model, motion and timing modules with the game's camera-motion and
// translate-erase modules, as the registry holds them.
#pragma once

#include "game/effect/acm_camera_motion.h"
#include "game/effect/acm_translate_erase.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_motion.h"

inline constexpr AcmModuleClass kAcmMotionClasses[] = {
    {_acmModelSet::SetUp, _acmModelSet::GetId, "MMDS"},
    {_acmMotionSet::SetUp, _acmMotionSet::GetId, "MMTS"},
    {_acmModelMotionSet::SetUp, _acmModelMotionSet::GetId, "MMT2"},
    {_acmMotionFrameSet::SetUp, _acmMotionFrameSet::GetId, "MBMT"},
    {_acmTimeRate::SetUp, _acmTimeRate::GetId, "MTRN"},
    {_acmDetachCoordinate::SetUp, _acmDetachCoordinate::GetId, "MDEC"},
    {_acmCameraNoAspectMotionSet::SetUp, _acmCameraNoAspectMotionSet::GetId, "MMTS"},
    {_acmTranslateErase::SetUp, _acmTranslateErase::GetId, "MRER"},
};
