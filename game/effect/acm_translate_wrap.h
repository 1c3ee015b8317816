// The game's wrap module: keeps its leaf inside a box that travels ahead of the
// camera, so that a field of particles seems endless as the camera flies through
// it. Each world axis with a box size above 0 wraps on its own.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_animator.h"

struct _acmTranslateWrapParam {
    int32_t size[3];  // box size along world x, y, z
    int32_t distance; // of the box centre in front of the camera
};
static_assert(sizeof(_acmTranslateWrapParam) == 16);

class _acmTranslateWrap : public _acmAnimator {
public:
    _acmTranslateWrap(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 810001; }

    void ExecCalling1st(SpMatrix*, float) override {}
    // Wraps the matrix as the modules before it left it; without a camera in the
    // current environment the matrix stays.
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix*, float) override {}

private:
    const _acmTranslateWrapParam* m_block;
};

// One axis: the offset d from the box centre brought into the box of size s (s > 0).
// The whole part wraps by the integer remainder (its sign the offset's), the
// fraction rides along.
float AcmWrapOffset(float d, int32_t s);
