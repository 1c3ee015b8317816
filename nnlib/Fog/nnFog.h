// Fog: a global switch plus the GL fog mode, range and density. The mode and the
// colour go to GL at once; the range and density only through nnPutFogSwitchGL,
// which objects and primitives call to switch fog for what they draw.
#pragma once

#include <cstdint>

extern int32_t nngFogSwitch;  // 0 initially
extern float nngFogStart;     // 0
extern float nngFogEnd;       // 1.0
extern float nngFogDensity;   // 1.0

void nnSetFogSwitch(int32_t on);
int32_t nnGetFogSwitch();
void nnSetFogColor(float r, float g, float b);
void nnSetFogRange(float start, float end);
void nnSetFogLinearGL(float start, float end);
void nnSetFogExpGL(float density);
void nnSetFogExp2GL(float density);
void nnSetFogDensityGL(float density);
// Off pushes the fog beyond the far clip distance as well as disabling it, so a
// shader that computes fog itself sees none either.
void nnPutFogSwitchGL(int32_t on);
