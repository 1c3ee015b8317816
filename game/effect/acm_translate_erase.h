// The game's module that removes chosen components of its leaf's translation, or
// puts the branch's in their place, every update inside its window.
#pragma once

#include <cstdint>

#include "utility/mistrel/AckMomBase.h"

struct _acmTranslateEraseParam {
    uint32_t axis;   // 1 x, 2 y, 3 z, 4 x and y, 5 y and z, 6 x and z, others all three
    uint32_t branch; // take the branch's translation; 0 puts 0
};
static_assert(sizeof(_acmTranslateEraseParam) == 8);

class _acmTranslateErase : public _ackMomBase {
public:
    _acmTranslateErase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5080; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;

private:
    const _acmTranslateEraseParam* m_block;
};
