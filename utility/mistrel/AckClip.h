// The clip tests that trunks, branches and leaves make on their placement against
// the current spangle environment.
#pragma once

#include "nn/SpkMath.h"

// 1 when a sphere of the radius around the matrix's position is not on the screen of
// the current environment; 0 without an environment to ask.
int _ackOffScreen(const SpMatrix* m, float radius);
// 1, with the squared distance from the current camera to the matrix's position;
// 0 (and 0 in *d) without a camera.
int _ackCameraDistance2(const SpMatrix* m, float* d);
