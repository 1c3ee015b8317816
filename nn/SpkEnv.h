// A drawing environment of the spangle layer: camera, matrix stack, projection,
// screen size and the values effects publish into it. Drawing uses the current
// environment, _gpCurrentEnv.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"
#include "nn/SpkMath.h"

class SpkCamera;
class _spkMatrixStack;

struct _spkSpangleLightData {
    uint32_t in_use; // 0 free, 1 taken
    uint32_t reserved;
    uint32_t kind;   // 0 parallel, 1 point
    float intensity;
    float falloff_start;
    float falloff_end;
    float position[4];
    float direction[4];
    float color[3];
    float alpha;
};
static_assert(sizeof(_spkSpangleLightData) == 72);

class SpkEnv : public SpkBase {
public:
    // A negative depth means 64.
    SpkEnv(int depth, unsigned int lights);
    ~SpkEnv() override;

    SpMatrix* GetCurrentMatrix();
    void SetCurrentMatrix(const SpMatrix* m);
    SpMatrix* PushMatrix();
    SpMatrix* PopMatrix();

    // A camera the application sets does not count as changed.
    void SetApplicationCamera(SpVector* position, SpVector* target, SpVector* up, int fovy, float zNear,
                              float zFar, float aspect);
    void SetApplicationCamera(SpVector* position, SpVector* target, int fovy, float zNear, float zFar,
                              float aspect, int roll);

    // The first free light slot; null when every slot is taken. Slots are freed only
    // when the environment is built.
    _spkSpangleLightData* GetEmptyLightData();

    // 1, with the centre's screen position, when a sphere lies at least partly on
    // the screen; else 0.
    int CheckInnerScreen(SpVector* centre, float radius, float* screenX, float* screenY);

    // Sends the environment's fog switch, colour (alpha 1) and linear range.
    void SetCurentFogParam();

    _spkMatrixStack* m_stack;
    SpkCamera* m_camera;
    SpColorReal m_ambient;
    uint32_t m_lightCount;
    _spkSpangleLightData* m_lights;
    uint32_t m_fogSwitch;
    SpColorReal m_fogColor;
    float m_fogStart;
    float m_fogEnd;
    uint32_t m_backColor; // red in the top byte, then green, blue, alpha
    uint32_t m_screenWidth;
    uint32_t m_screenHeight;
    SpMatrix m_projection;
    uint32_t m_shadowMapDraw;
    uint32_t m_shadowMapKind;
    float m_polygonOffsetFactor;
    float m_polygonOffsetUnits;
    uint32_t m_reserved2;
};
