// The game's motion-sequence module for camera leaves: plays like the library's
// motion set, and tells the camera control that the camera was cut whenever a new
// entry starts by selection: gChgCameraNoAspectMotion (the camera controller's) is
// set then, cleared at every update of the module and by its destructor.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_motion.h"

class _acmCameraNoAspectMotionSet : public _acmMotionSet {
public:
    _acmCameraNoAspectMotionSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmCameraNoAspectMotionSet() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5000; }

protected:
    void _OnSelectedStart() override;
    void _OnUpdate() override;
    bool _PlaysCellSprites() const override { return false; }
};
