// The post-effect manager: one full-screen image effect over the game scene
// (monochrome with a fading strength, sepia, solarisation, posterisation, a Gaussian
// blur, a depth-of-field blur or a Laplacian edge filter). Each effect is one to three
// GLSL passes drawn as screen quads through render environments 7 and 8 (two 512 x 512
// targets) and 9 (the screen, over the magnified scene and under the glare). Made once
// at power-on under the mode controller and kept across modes; off after every game
// start until a script or an effect module switches it on.
#pragma once

#include "graphics/HyPrimitive.h"
#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class HyTextureSurface;

enum POSTEFFECT_EFFECT_TYPE_ENUM {
    POSTEFFECT_EFFECT_MONOCHROME = 0,
    POSTEFFECT_EFFECT_SEPIA = 1,
    POSTEFFECT_EFFECT_SOLARIZATION = 2,
    POSTEFFECT_EFFECT_POSTERIZATION = 3,
    POSTEFFECT_EFFECT_BLUR = 4,
    POSTEFFECT_EFFECT_DOF = 5,
    POSTEFFECT_EFFECT_LAPLACIAN = 6,
    // No effect chosen yet: Draw ignores it.
    POSTEFFECT_EFFECT_NONE = -1,
};

constexpr int PEFFECTMGR_PASS_COUNT = 8;
constexpr int PEFFECTMGR_FIRST_ENV = 7;
constexpr int PEFFECTMGR_TARGET_SIZE = 512;
constexpr int PEFFECTMGR_TAPS = 8;
// A spread of 0 would give 0/0 weights; the glare's floor.
constexpr float PEFFECTMGR_MIN_SPREAD = 0.05f;
// Near and far planes taken when environment 5 has no camera.
constexpr float PEFFECTMGR_DEFAULT_FAR = 10000.0f;
constexpr float PEFFECTMGR_DEFAULT_NEAR = 1.0f;
// Blur rate of a zero-width ramp: a hard edge.
constexpr float PEFFECTMGR_HARD_EDGE = 1e24f;

// Pass slots in the parameter-block array.
enum {
    PEFFECTMGR_PASS_MONOCHROME = 0,
    PEFFECTMGR_PASS_SEPIA = 1,
    PEFFECTMGR_PASS_SOLARIZATION = 2,
    PEFFECTMGR_PASS_POSTERIZATION = 3,
    PEFFECTMGR_PASS_GAUSSH = 4,
    PEFFECTMGR_PASS_GAUSSV = 5,
    PEFFECTMGR_PASS_DOF = 6,
    PEFFECTMGR_PASS_LAPLACIAN = 7,
};

// Distances from the camera; adjusted in place by Set_DoFParam so that they increase.
struct DoFParam {
    float spread;    // Gaussian standard deviation in texels
    float nearEnd;   // the near blur is full here and closer
    float focusNear; // the sharp range
    float focusFar;
    float farStart;  // the far blur is full here and beyond
};

struct BlurParam {
    float spread;
    float intensity;
};

class CPEffectMgr : public MlTask {
public:
    explicit CPEffectMgr(MlTask* parent);
    ~CPEffectMgr() override;
    // The monochrome fade.
    void Main() override;
    void Draw() override;

    // Uniform locations and texel steps from environment 5's screen; values set
    // earlier stay.
    void CalcCommonParam();

    // Selects monochrome, switches on and fades "Rate" from `from` to `to`; under one
    // frame it takes `to` at once.
    void Set_MonoParamFade(float from, float to, unsigned frames);
    void Set_MonoParam(float rate);
    void Set_SepiaParam(float rate);
    void Set_SolarizationParam(float r, float g, float b);
    void Set_PostarizationParam(float divs);
    // Blur weights from the spread, then the focus distances are made increasing
    // (written back into the caller's record) and turned into depth-buffer values.
    void Set_DoFParam(DoFParam* p);
    void Set_BlurParam(BlurParam* p);

    void Draw_1Pass();
    void Draw_Blur();
    void Draw_DoF();

    int on;
    int fading;
    float fadeFrom, fadeTo;
    float fadeTime;
    unsigned fadeFrames;
    // Each pass's quad covers its target's screen: the 512 x 512 targets of
    // environments 7 and 8, and the display for environment 9.
    KfTextureVertex quadTarget[4];
    KfTextureVertex quadScreen[4];
    HyPrimitiveShader pass[PEFFECTMGR_PASS_COUNT];
    POSTEFFECT_EFFECT_TYPE_ENUM selected;

    // The eight weights last given to the two Gaussian passes.
    float weight[PEFFECTMGR_TAPS];

private:
    // The eight Gaussian weights, scaled so that both sides together sum to `total`.
    void SetGaussWeights(float spread, float total);
    // One shader quad of pass `p` over `source` into environment `env`; `depth` and
    // `blurred` (both or neither) go on the further units.
    void DrawPass(int env, HyTextureSurface* source, int p, HyTextureSurface* depth = nullptr,
                  HyTextureSurface* blurred = nullptr);
};

// The one manager, or null.
extern CPEffectMgr* pEffectMgr;

// Makes the manager under the parent unless one exists.
void new_PEffectMgr(MlTask* parent);

// Free forms; each does nothing without the manager.
void PEffectMgr_CalcCommonParam();
void PEffectMgr_On();
void PEffectMgr_Off();
// Stops a monochrome fade where it stands; returns e.
int PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_TYPE_ENUM e);
void PEffectMgr_SetMonoParamFade(float from, float to, unsigned frames);
void PEffectMgr_SetMonoParam(float rate);
void PEffectMgr_SetSepiaParam(float rate);
void PEffectMgr_SetSolarizationParam(float r, float g, float b);
void PEffectMgr_SetPostarizationParam(float divs);
void PEffectMgr_SetDoFParam(DoFParam* p);
void PEffectMgr_SetBlurParam(BlurParam* p);
