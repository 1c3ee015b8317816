/*
 * Keeps a linked list of callbacks whose nodes come from the layer heap and go back to it on
 * release.
 */
#include "nn/SpkEffectHooks.h"

#include "nn/SpkHeap.h"
#include "nn/SpkList.h"

_ackPreBranchCallback* _gpAckPreBranchCallback = nullptr;

void AckSetPreBranchDrawCallback(void (*callback)(unsigned int))
{
    auto* node = static_cast<_ackPreBranchCallback*>(SpkHeapAlloc(sizeof(_ackPreBranchCallback), 0));
    // An exhausted heap leaves the callback unregistered, and the caller is not told.
    if (!node) {
        return;
    }
    node->function = callback;
    _spkListAppend(_gpAckPreBranchCallback, node);
}

void AckReleasePreBranchDrawCallback(void (*callback)(unsigned int))
{
    if (!callback) {
        _spkListClear(_gpAckPreBranchCallback, [](_ackPreBranchCallback* n) { SpkHeapFree(n, 0); });
        return;
    }
    _ackPreBranchCallback* node =
        _spkListFind(_gpAckPreBranchCallback, [callback](const _ackPreBranchCallback* n) { return n->function == callback; });
    // A function appended twice needs two releases; one that was never appended changes nothing.
    if (node) {
        _spkListUnlink(_gpAckPreBranchCallback, node);
        SpkHeapFree(node, 0);
    }
}
