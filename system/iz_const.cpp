#include "system/iz_const.h"

alignas(16) const float IZ_UNIT_MATRIX[16] = {
    1.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 1.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 1.0f,
};

alignas(16) const float IZ_ZERO_VECTOR[4] = {0.0f, 0.0f, 0.0f, 1.0f};
