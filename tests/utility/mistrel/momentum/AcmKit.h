// The animator modules as the registry holds them, for tests and fuzz targets until
// the system registration enters them.
#pragma once

#include "tools/contentkit/writers/CkEffect.h"
#include "utility/mistrel/AckMomBase.h"
#include "utility/mistrel/momentum/acm_rotate.h"
#include "utility/mistrel/momentum/acm_scale.h"
#include "utility/mistrel/momentum/acm_translate.h"
#include "utility/mistrel/momentum/acm_translate_goal.h"

// Tables pair each animator class's setup function with its id function, and the attach helpers
// walk them to enter the pairs in an AckMomServer. The module fixture then asks that server for a
// setup function by record id and calls it with the trunk, branch and leaf status to make the
// module. So a helper has to run before records naming its ids are loaded. The translate table has
// its own helper, while the path, rotate and scale tables share one. AcmGoal stands apart and
// builds goal data for a record.
struct AcmModuleClass {
    AckMomSetup setUp;
    SpkMatchingId getId;
    // Not passed to AttachMomentum by the helpers here, and no unique key: both _acmTranslateGoal
    // and _acmTranslateRandomGoal carry "MTGO".
    const char* tag;
};

// Both functions in a row must come from the same class, since they are registered as a pair; a
// mixed row would tie one class's id to another's setup.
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
        // &= does not short-circuit, so a failed entry leaves the later ones still attached. It
        // also keeps only bit 0: results 1, 0, 1 give 0, and a later 1 cannot restore it.
        ok &= server->AttachMomentum(c.setUp, c.getId);
    }
    return ok;
}

// The path translates (ids 8 to 11), the rotate (20 to 31) and scale (40 to 50)
// animators, in id order.
inline constexpr AcmModuleClass kAcmPathClasses[] = {
    {_acmTranslateGoal::SetUp, _acmTranslateGoal::GetId, "MTGO"},
    {_acmTranslateSpline::SetUp, _acmTranslateSpline::GetId, "MTSP"},
    {_acmTranslateAddGoal::SetUp, _acmTranslateAddGoal::GetId, "MTAG"},
    {_acmTranslateRandomGoal::SetUp, _acmTranslateRandomGoal::GetId, "MTGO"},
};
inline constexpr AcmModuleClass kAcmRotateClasses[] = {
    {_acmRotateNormal::SetUp, _acmRotateNormal::GetId, "MRNO"},
    {_acmRotateAdd::SetUp, _acmRotateAdd::GetId, "MRAD"},
    {_acmRotateAccel::SetUp, _acmRotateAccel::GetId, "MRAX"},
    {_acmRotateRandomNormal::SetUp, _acmRotateRandomNormal::GetId, "RRNO"},
    {_acmRotateRandomAdd::SetUp, _acmRotateRandomAdd::GetId, "RRAD"},
    {_acmRotateRandomAccel::SetUp, _acmRotateRandomAccel::GetId, "RRAX"},
    {_acmRotateSin::SetUp, _acmRotateSin::GetId, "MRSI"},
    {_acmRotateRandomSin::SetUp, _acmRotateRandomSin::GetId, "RRSI"},
    {_acmRotateGoal::SetUp, _acmRotateGoal::GetId, "MRGO"},
    {_acmRotateRandomGoal::SetUp, _acmRotateRandomGoal::GetId, "MRGO"},
    {_acmRotateAddGoal::SetUp, _acmRotateAddGoal::GetId, "MSAG"},
    {_acmRotateErase::SetUp, _acmRotateErase::GetId, "MRER"},
};
inline constexpr AcmModuleClass kAcmScaleClasses[] = {
    {_acmScaleNormal::SetUp, _acmScaleNormal::GetId, "MSNO"},
    {_acmScaleAdd::SetUp, _acmScaleAdd::GetId, "MSAD"},
    {_acmScaleAccel::SetUp, _acmScaleAccel::GetId, "MSAX"},
    {_acmScaleRandomNormal::SetUp, _acmScaleRandomNormal::GetId, "SRNO"},
    {_acmScaleRandomAdd::SetUp, _acmScaleRandomAdd::GetId, "SRAD"},
    {_acmScaleRandomAccel::SetUp, _acmScaleRandomAccel::GetId, "SRAX"},
    {_acmScaleSin::SetUp, _acmScaleSin::GetId, "MSSI"},
    {_acmScaleRandomSin::SetUp, _acmScaleRandomSin::GetId, "SRSI"},
    {_acmScaleGoal::SetUp, _acmScaleGoal::GetId, "MSGO"},
    {_acmScaleRandomGoal::SetUp, _acmScaleRandomGoal::GetId, "MSGO"},
    {_acmScaleAddGoal::SetUp, _acmScaleAddGoal::GetId, "MSAG"},
};

// 1 when every class of these three tables was entered.
inline int AcmAttachMotionModules(AckMomServer* server)
{
    int ok = 1;
    // One ok runs through all three loops, so a failure in the path table still lets the rotate
    // and scale classes be entered, yet the result stays 0.
    for (const AcmModuleClass& c : kAcmPathClasses) ok &= server->AttachMomentum(c.setUp, c.getId);
    for (const AcmModuleClass& c : kAcmRotateClasses) ok &= server->AttachMomentum(c.setUp, c.getId);
    for (const AcmModuleClass& c : kAcmScaleClasses) ok &= server->AttachMomentum(c.setUp, c.getId);
    return ok;
}

// A goal entry of the three-number form: x, y, z, its duration, continue flag, jump
// index and interpolation type.
inline CkGoalEntry AcmGoal(float x, float y, float z, float duration, int32_t cont, int32_t jump = 0, int32_t type = 0)
{
    CkGoalEntry e;
    e.goal[0] = x;
    e.goal[1] = y;
    e.goal[2] = z;
    e.duration = duration;
    // The continue flag comes before the jump index in the arguments: AcmGoal(1, 2, 3, 10, 1) sets
    // duration 10 and cont 1, leaving jump and interpolation at 0.
    e.cont = cont;
    e.jump = jump;
    e.interpolation = type;
    return e;
}
