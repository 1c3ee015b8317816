// A point or size in the plane: two floats.
#pragma once

struct IzVectorXY {
    float x, y;
};
static_assert(sizeof(IzVectorXY) == 8);
