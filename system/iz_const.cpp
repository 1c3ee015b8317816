#include "system/iz_const.h"

// Constant-initialised, so that they hold their values before any constructor runs.
alignas(16) constinit const KfMatrixNNGL IZ_UNIT_MATRIX = {{{
    1.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 1.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 1.0f,
}}};

alignas(16) constinit const KfVectorNNGL IZ_ZERO_VECTOR = {{0.0f, 0.0f, 0.0f, 1.0f}};
