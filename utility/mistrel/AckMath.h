// Numeric helpers shared by the effect modules: sine waves over frame counts, the
// easy random table, colour clips, clamping and wrapping, directions as angles.
#pragma once

#include <cstdint>

#include "nn/SpkMath.h"

enum _ACK_CLAMP : int {
    ACK_CLAMP_NONE = 0,
    ACK_CLAMP_LIMIT = 1,
    ACK_CLAMP_WRAP = 2,
};

// A sine of `period` steps: phase plus t / period turns (16-bit angle units), times
// the amplitude, plus the offset. A period of 0 holds the phase.
float _ackSinValue(unsigned int period, int phase, float amplitude, float offset, unsigned int t);

// A fixed permutation of 0 to 255. The automatic forms step their own counter first.
extern const uint8_t effrndtable[256];
extern uint8_t _ackEasyRndCounterInteger;
extern uint8_t _ackEasyRndCounterFloat;
int _ackGetEasyRndInteger(unsigned int n);
float _ackGetEasyRndFloat(unsigned int n);
int _ackGetEasyRndIntegerAuto();
float _ackGetEasyRndFloatAuto();

// Channels beyond +-1 become +-1; the second form clamps every channel to [0, 1].
void _ackColorRealClip(SpColorReal* color);
void _ackColorRealClipUnderZero(SpColorReal* color);

// Clamps to [lo, hi] or wraps into it; other modes, and a wrap of an empty range
// (which answers lo), leave nothing undefined.
float _ackClampF32(float x, float lo, float hi, _ACK_CLAMP mode);

// The rotation that turns +Z towards (x, y, z): y about Y, then x about X.
void _ackVectorToRotation(SpRotation* r, float x, float y, float z);

// The primitive blend words 4, 5 and 6 stand; anything else is 3 (alpha blending).
unsigned int _ackConvertBlendType(unsigned int type);

class IzInterpolationKBSpline;
// The debug view of a key spline's path: n positions at equal steps of
// length / (n - 1), evaluated into a temporary array and discarded, since the
// kernel draws no debug lines.
void _ackDebugDrawKBSpline(const IzInterpolationKBSpline* spline, float length, const SpMatrix* m, unsigned int n,
                           unsigned int color);
