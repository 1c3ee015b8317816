// The effect runtime's pre-branch callback list: functions called with a branch
// index before each branch of an effect trunk runs and draws. The spangle layer
// installs its primitive reset here.
#pragma once

#include "nn/SpkEffectHooks.h"

struct _ackPreBranchCallback {
    void (*function)(unsigned int);
    _ackPreBranchCallback* prev;
    _ackPreBranchCallback* next;
};
static_assert(sizeof(_ackPreBranchCallback) == 12);

// Head of the list; its nodes come from the spangle layer's heap.
extern _ackPreBranchCallback* _gpAckPreBranchCallback;
