// Constants the game and the libraries copy from, set before main runs.
#pragma once

// The identity in the layout of KfMatrixNNGL: column-major, 1.0 in elements 0, 5, 10, 15.
extern const float IZ_UNIT_MATRIX[16];
// The origin as a point: (0, 0, 0, 1).
extern const float IZ_ZERO_VECTOR[4];
