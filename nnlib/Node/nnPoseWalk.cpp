/*
 * Drives a palette walk down a node tree while callers supply the matrix building as callbacks.
 * The scope claims the walk state, the palette set-up adds the outputs and loads the base into the
 * matrix stack, and the sibling loop then recurses depth first with a push and a pop per node. A
 * node's matrix is built in the stack's current matrix, so its children start from it. At an IK
 * root a chain callback can take over, solve the chain and resume the walk around its nodes.
 */
#include "nnlib/Node/nnPoseWalk.h"

#include <cassert>

#include "nnlib/Node/nnIK.h"
#include "nnlib/System/nnSystem.h"

NnPoseWalkScope::NnPoseWalkScope(NnPoseWalk& walk, const NNS_OBJECT* object, const NNS_MATRIX* base)
    : walk_(walk) {
    assert(!walk.busy && "posing walks are not re-entrant");
    walk.busy = true;
    walk.object = object;
    walk.nodes = object->nodes;
    walk.base = nnPoseBase(base);
}

// The other fields keep their values, which is how nnsRootScale reaches a later walk that has no
// status flags.
NnPoseWalkScope::~NnPoseWalkScope() {
    walk_.busy = false;
    walk_.object = nullptr;
}

void nnPoseWalkPalette(NnPoseWalk& w, NNS_MATRIX* palette, uint32_t* status, NNS_MATRIX_STACK* stack,
                       uint32_t statusFlags) {
    w.palette = palette;
    w.status = status;
    w.statusFlags = statusFlags;
    w.stack = stack;
    // Reads w.base, so the scope must have been opened first.
    nnSetCurrentMatrix(stack, w.base);
}

void nnPoseWalkPush(NnPoseWalk& w, const NNS_MATRIX* m) {
    [[maybe_unused]] const uint32_t depth = w.stack->depth;
    nnPushMatrix(w.stack, m);
    assert(w.stack->depth == depth + 1 && "node tree deeper than the matrix stack");
}

void nnPoseWalkStorePalette(NnPoseWalk& w, int32_t i, const NNS_MATRIX* m, bool consultFlag) {
    const NNS_OBJECT_NODE& n = w.nodes[i];
    // A negative matrixId means no palette entry; the node's matrix still serves its children.
    if (n.matrixId < 0) return;
    NNS_MATRIX* dst = &w.palette[n.matrixId];
    if (consultFlag && (n.flags & NND_NODE_NO_INVBIND)) {
        *dst = *m;
    } else {
        nnMultiplyMatrix(dst, m, &n.invBind);
    }
}

void nnPoseWalkStatus(NnPoseWalk& w, int32_t i, const NNS_MATRIX* m, int hide) {
    if (w.status == nullptr) return;
    if (hide != 0) w.status[i] |= NND_NODESTATUS_HIDE;
    // Must precede the clip call, which already uses the root scale for node 0.
    if (i == 0 && w.statusFlags != 0) w.nnsRootScale = nnEstimateMatrixScaling(m);
    nnCalcClipSetNodeStatus(w.status, w.nodes, i, m, w.nnsRootScale, w.statusFlags);
}

void nnPoseWalkChain(NnPoseWalk& w, int32_t r, const NnIKChain& c, NNS_MATRIX* p,
                     const NNS_MATRIX* j, const NNS_MATRIX* e, void (*walk)(int32_t)) {
    nnPoseWalkStorePalette(w, r, p, false);
    nnPoseWalkStatus(w, r, p, 0);
    // An incomplete chain goes on as a plain subtree: the root's matrix is still the stack's
    // current one.
    if (c.effector < 0) {
        if (w.nodes[r].child >= 0) walk(w.nodes[r].child);
        return;
    }
    if (c.joint >= 0) {
        nnPoseWalkStorePalette(w, c.joint, j, false);
        nnPoseWalkStatus(w, c.joint, j, 0);
    }
    nnPoseWalkStorePalette(w, c.effector, e, false);
    nnPoseWalkStatus(w, c.effector, e, 0);
    auto under = [&](const NNS_MATRIX* parent, int32_t first) {
        if (first < 0) return;
        nnPoseWalkPush(w, parent);
        walk(first);
        nnPopMatrix(w.stack);
    };
    under(e, w.nodes[c.effector].child);
    // The effector's siblings hang from the joint, or from the root with one bone. The root's own
    // siblings are left to the loop that called the chain.
    under(c.joint >= 0 ? j : p, w.nodes[c.effector].sibling);
    if (c.joint >= 0) under(p, w.nodes[c.joint].sibling);
}

void nnPoseWalkSiblings(NnPoseWalk& w, int32_t index, void (*chain)(int32_t),
                        int (*step)(int32_t, NNS_MATRIX*), void (*self)(int32_t)) {
    for (int32_t i = index; i >= 0; i = w.nodes[i].sibling) {
        nnPoseWalkPush(w, nullptr);
        const NNS_OBJECT_NODE& n = w.nodes[i];
        if (chain != nullptr && (n.flags & (NND_NODE_IK_ROOT1 | NND_NODE_IK_ROOT2))) {
            chain(i);
        } else {
            NNS_MATRIX* m = nnGetCurrentMatrix(w.stack);
            const int hide = step(i, m);
            nnPoseWalkStorePalette(w, i, m, true);
            nnPoseWalkStatus(w, i, m, hide);
            if (n.child >= 0) self(n.child);
        }
        nnPopMatrix(w.stack);
    }
}

void nnSolveIKChain(NNS_MATRIX* p, NNS_MATRIX* j, NNS_MATRIX* e, NNS_MATRIX* l0, NNS_MATRIX* l1,
                    const NNS_OBJECT_NODE* nodes, int32_t r, const NnIKChain& c, const NNS_MATRIX* base) {
    NNS_VECTOR target, world;
    nnCopyMatrixTranslationVector(&target, e);
    nnTransformVector(&world, base, &target);
    nnCopyVectorMatrixTranslation(e, &world);
    if (c.joint >= 0) {
        nnCalc2BoneSIIK(p, l0, j, l1, e, nodes[r].boxSize.x, nodes[c.joint].boxSize.x,
                        (nodes[c.joint].flags & NND_NODE_IK_BEND_SIDE) ? 1 : 0);
    } else {
        nnCalc1BoneSIIK(p, l0, e, nodes[r].boxSize.x);
        *j = *p;
    }
    // Replaces the 3 x 3 part alone, so the solved position stays.
    if (nodes[c.effector].flags & NND_NODE_NO_INHERIT_ROTSCALE) nnCopyMatrix33(e, base);
}
