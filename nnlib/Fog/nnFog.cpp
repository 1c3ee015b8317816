/*
 * Keeps the fog settings in globals and hands them to the GL fog state. The setters for range and
 * density only store values, so a change shows after the next nnPutFogSwitchGL with a nonzero
 * argument. The global switch is stored for callers to query, and nnPutFogSwitchGL obeys its
 * argument alone.
 */
#include "nnlib/Fog/nnFog.h"

#include "nnlib/nnGL.h"

#include "nnlib/System/nnSystem.h"

int32_t nngFogSwitch = 0;
float nngFogStart = 0.0f;
float nngFogEnd = 1.0f;
float nngFogDensity = 1.0f;

void nnSetFogSwitch(int32_t on) { nngFogSwitch = on; }

int32_t nnGetFogSwitch() { return nngFogSwitch; }

void nnSetFogColor(float r, float g, float b)
{
    const float c[4] = {r, g, b, 1.0f};
    nnGetGlTable().Fogfv(GL_FOG_COLOR, c);
}

void nnSetFogRange(float start, float end) { nnSetFogLinearGL(start, end); }

void nnSetFogLinearGL(float start, float end)
{
    nnGetGlTable().Fogi(GL_FOG_MODE, GL_LINEAR);
    nngFogStart = start;
    nngFogEnd = end;
}

void nnSetFogExpGL(float density)
{
    nnGetGlTable().Fogi(GL_FOG_MODE, GL_EXP);
    nngFogDensity = density;
}

void nnSetFogExp2GL(float density)
{
    nnGetGlTable().Fogi(GL_FOG_MODE, GL_EXP2);
    nngFogDensity = density;
}

void nnSetFogDensityGL(float density) { nngFogDensity = density; }

void nnPutFogSwitchGL(int32_t on)
{
    const NnGlTable& gl = nnGetGlTable();
    if (on) {
        gl.Enable(GL_FOG);
        gl.Fogf(GL_FOG_START, nngFogStart);
        gl.Fogf(GL_FOG_END, nngFogEnd);
        gl.Fogf(GL_FOG_DENSITY, nngFogDensity);
    } else {
        const float far = nngClip3d[0];  // the far clip distance
        gl.Disable(GL_FOG);
        // With far at 1000 the range is 1000 to 1001. The ends must differ because linear fog
        // divides by end minus start.
        gl.Fogf(GL_FOG_START, far);
        gl.Fogf(GL_FOG_END, far + 1.0f);
        gl.Fogf(GL_FOG_DENSITY, 0.0f);
    }
}
