// The ragdoll variant of a node motion's skinning palette: the palette is posed on
// a second matrix stack on which chosen nodes take their turn or place from an
// array of ragdoll matrices, while the first stack keeps the motion's own pose for
// the node status. Not re-entrant: the walk keeps its state in process-wide
// variables.
#pragma once

#include <cstdint>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/Node/nnNodeStep.h"
#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// One override: the node, how its ragdoll matrix applies, and which matrix. A table
// is sorted by node and ends with node -1.
struct NnRagdollOverride {
    int32_t node;
    int32_t mode;  // 0 translation, 1 rotation, 2 rotation in model space, 3 own translation then 2
    int32_t matrix;
};
static_assert(sizeof(NnRagdollOverride) == 12);

// Only node motions are evaluated; a motion without a frame there, or of another
// kind, gives the initial-pose palette.
void nnCalcMatrixPaletteRagdoll(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                                const NNS_MOTION* motion, float frame, const NNS_MATRIX* base,
                                NNS_MATRIX_STACK* stack, uint32_t statusFlags, const NNS_MATRIX* ragdoll,
                                NNS_MATRIX_STACK* ragStack, const NnRagdollOverride* overrides);
// The walk over a node and its following siblings, children depth first.
void nnCalcMatrixPaletteRagdollNode(int32_t index);
// One node: its override, then its channels, into n (the motion's pose) and r
// (the ragdoll pose); returns the motion's hide value.
int nnCalcNodeRagdollCore(NNS_MATRIX* n, NNS_MATRIX* r, int32_t index);
// The node's own channels, as the motion gave them, into m: translation (when
// translate), then inheritance, rotation and scale (when rest).
void nnCalcNodeRagdollCoreSub(NNS_MATRIX* m, const NNS_OBJECT_NODE* node, const NnNodeScan* scan, bool translate,
                              bool rest);
