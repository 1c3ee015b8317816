// The effect runtime's pre-branch callback list: functions called with a branch index
// before each branch of an effect trunk runs and draws. The list lives here, where its
// nodes' heap is, so that the layer installs its primitive reset without reaching up
// into the effect runtime, which walks the list.
#pragma once

struct _ackPreBranchCallback {
    void (*function)(unsigned int);
    _ackPreBranchCallback* prev;
    _ackPreBranchCallback* next;
};
static_assert(sizeof(_ackPreBranchCallback) == 12);

// Head of the list; its nodes come from the spangle layer's heap.
extern _ackPreBranchCallback* _gpAckPreBranchCallback;

// Appends the function to the list.
void AckSetPreBranchDrawCallback(void (*callback)(unsigned int));
// A null function empties the list; otherwise the first entry holding it goes.
void AckReleasePreBranchDrawCallback(void (*callback)(unsigned int));
