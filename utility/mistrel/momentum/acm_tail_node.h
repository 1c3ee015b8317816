// Where a node of the branch's coordinate object stands in the world, for the modules
// that follow a node rather than their leaf (the tails, the node emitter).
#pragma once

#include <cstdint>

#include "nn/SpkMath.h"
#include "utility/mistrel/AckMomBase.h"

// The matrix a node is converted over, by the branch's coordinate mode: 1 the trunk's
// root, 2 the leaf's matrix (identity without one), any other mode the identity. The
// node emitter's, the blur belts' and the scratch's _GetUseMatrix.
void AcmCoordinateBase(SpMatrix* out, const _ackMomBase* module, const SpMatrix* leaf);

// The node's translation plus its rotation applied to `offset`, the node converted
// over AcmCoordinateBase. False, leaving `out` alone, when the branch has no
// coordinate object or the object lacks the node.
bool AcmNodeWorldPos(SpVector* out, const _ackMomBase* module, const SpMatrix* leaf, int32_t node,
                     const float offset[3]);
