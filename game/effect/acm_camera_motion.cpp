/*
 * Raises one global flag when a selected entry starts and drops it on update or destruction; since
 * the flag is shared, one instance's update or destruction also clears what another has just
 * raised.
 */
#include "game/effect/acm_camera_motion.h"

#include "game/frame/camera/CamCtrlMgr.h"

_acmCameraNoAspectMotionSet::_acmCameraNoAspectMotionSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                         _ackLeafStatus* leaf)
    : _acmMotionSet(trunk, branch, leaf, SpkMakeTag("MMTS"))
{
}

_acmCameraNoAspectMotionSet::~_acmCameraNoAspectMotionSet() { gChgCameraNoAspectMotion = 0; }

_ackMomBase* _acmCameraNoAspectMotionSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmCameraNoAspectMotionSet(t, b, l);
}

void _acmCameraNoAspectMotionSet::_OnSelectedStart() { gChgCameraNoAspectMotion = 1; }

void _acmCameraNoAspectMotionSet::_OnUpdate() { gChgCameraNoAspectMotion = 0; }
