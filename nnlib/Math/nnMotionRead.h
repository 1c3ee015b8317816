// Key readers shared by the channel evaluators of every motion kind: each picks
// the interpolator of a sub-motion's kind for one key family and returns 1 when
// the kind is one the family supports (output written), else 0 (untouched).
#pragma once

#include "nnlib/Math/nnMotion.h"

// One float: F1 keys linear or constant, Bezier F1, SI spline F1.
int nnMotionReadF1(const NNS_SUBMOTION* sub, float frame, float* out);
// Three floats: F3 keys linear or constant.
int nnMotionReadF3(const NNS_SUBMOTION* sub, float frame, float* out);
// One 32-bit angle: A32_1 keys linear or constant, Bezier A32_1, SI spline A32_1.
int nnMotionReadA32(const NNS_SUBMOTION* sub, float frame, int32_t* out);
// One 16-bit angle: A16_1 keys linear or constant, SI spline A16_1.
int nnMotionReadA16(const NNS_SUBMOTION* sub, float frame, int16_t* out);
