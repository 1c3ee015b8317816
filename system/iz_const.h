// Constants the game and the libraries copy from, set before main runs.
#pragma once

#include "kf_varn/KfTypes.h"

// The identity: 1.0 in elements 0, 5, 10 and 15 of the column-major matrix.
extern const KfMatrixNNGL IZ_UNIT_MATRIX;
// The origin as a point: (0, 0, 0, 1).
extern const KfVectorNNGL IZ_ZERO_VECTOR;
