// The effect runtime's pre-branch callback list: functions called with a branch
// index before each branch of an effect trunk runs and draws. The spangle layer
// installs its primitive reset here.
//
// AckTrunk: an effect trunk as the graphics framework sees it: the draw-request word
// it sets when the trunk is queued, and the two draws it calls back.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "nn/SpkEffectHooks.h"

struct _ackPreBranchCallback {
    void (*function)(unsigned int);
    _ackPreBranchCallback* prev;
    _ackPreBranchCallback* next;
};
static_assert(sizeof(_ackPreBranchCallback) == 12);

// Head of the list; its nodes come from the spangle layer's heap.
extern _ackPreBranchCallback* _gpAckPreBranchCallback;

class AckTrunk {
public:
    virtual ~AckTrunk() = default;
    // Hands the trunk's drawables to the spangle layer's sort manager for the pass.
    virtual void ServerDraw();
    // Draws the trunk's initial state at once under the matrix.
    virtual void DirectDrawInitial(const KfMatrixNNGL* matrix);

    uint32_t m_drawRequest = 0; // 1 once queued for drawing this frame
};
