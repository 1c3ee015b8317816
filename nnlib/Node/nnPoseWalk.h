// The state a posing module keeps for its walk in progress, and the palette
// walk's steps that the matrix and TRS modules share: pushes, palette entries,
// node status with the kept root scale, and the walk on past a solved IK chain.
#pragma once

#include <cstdint>

#include "nnlib/Node/nnNodeStep.h"

struct NnPoseWalk {
    const NNS_OBJECT* object = nullptr;  // the walk's object; null between walks
    const NNS_OBJECT_NODE* nodes = nullptr;
    const NNS_MATRIX* base = &nngUnitMatrix;
    NNS_MATRIX* palette = nullptr;
    uint32_t* status = nullptr;
    uint32_t statusFlags = 0;
    NNS_MATRIX_STACK* stack = nullptr;
    float nnsRootScale = 1.0f;  // kept from the last palette call with status flags
    bool busy = false;
};

inline const NNS_MATRIX* nnPoseBase(const NNS_MATRIX* base) { return base != nullptr ? base : &nngUnitMatrix; }

// Opens a walk on a module's state for its lifetime. Debug builds stop a walk
// opened inside another of the same module (a user-motion callback posing a
// second object), which would overwrite the state of the first.
class NnPoseWalkScope {
public:
    NnPoseWalkScope(NnPoseWalk& walk, const NNS_OBJECT* object, const NNS_MATRIX* base);
    ~NnPoseWalkScope();
    NnPoseWalkScope(const NnPoseWalkScope&) = delete;
    NnPoseWalkScope& operator=(const NnPoseWalkScope&) = delete;

private:
    NnPoseWalk& walk_;
};

// Sets the palette walk's outputs and puts the base in the stack's current matrix.
void nnPoseWalkPalette(NnPoseWalk& w, NNS_MATRIX* palette, uint32_t* status, NNS_MATRIX_STACK* stack,
                       uint32_t statusFlags);
// A push the stack refuses would make the child overwrite its parent's matrix;
// debug builds stop there.
void nnPoseWalkPush(NnPoseWalk& w, const NNS_MATRIX* m);
// palette[id] = m, or m times the inverse bind (always for chain nodes, which
// do not consult the node flag).
void nnPoseWalkStorePalette(NnPoseWalk& w, int32_t i, const NNS_MATRIX* m, bool consultFlag);
// Node status when a list is given: the hidden bit, then the clip test with the
// root scale, which node 0 sets when there are status flags.
void nnPoseWalkStatus(NnPoseWalk& w, int32_t i, const NNS_MATRIX* m, int hide);
// After the chain rooted at r is solved (p: the root's world matrix, the stack's
// current; j, e: joint and effector): stores their entries and status, then
// walks the effector's children under e, its siblings under j (or the root for
// one bone) and the joint's siblings under the root, with `walk` (a sibling
// loop that pushes per node).
void nnPoseWalkChain(NnPoseWalk& w, int32_t r, const NnIKChain& c, NNS_MATRIX* p,
                     const NNS_MATRIX* j, const NNS_MATRIX* e, void (*walk)(int32_t));

// The palette walk's loop over a node and its following siblings: per node a
// push of the parent's matrix, then at an IK root `chain` (when given), else
// `step` (the node's world matrix into m; returns its hide value), its palette
// entry, its status and its children through `self`; then the pop.
void nnPoseWalkSiblings(NnPoseWalk& w, int32_t index, void (*chain)(int32_t),
                        int (*step)(int32_t, NNS_MATRIX*), void (*self)(int32_t));

// Solves the chain rooted at r. p: the root's parent's world matrix in, the
// root's out; j: the joint's out (the root's for one bone); e: the effector's
// rotation and scale with its target in the translation, in the model's space,
// out its world matrix; l0, l1: the root's and joint's local matrices (l1 unused
// for one bone). The target is placed by the base first, and an effector that
// inherits no turn takes the base's 3 x 3 part afterwards.
void nnSolveIKChain(NNS_MATRIX* p, NNS_MATRIX* j, NNS_MATRIX* e, NNS_MATRIX* l0, NNS_MATRIX* l1,
                    const NNS_OBJECT_NODE* nodes, int32_t r, const NnIKChain& c, const NNS_MATRIX* base);
