// The glare manager: a bloom over the game scene in four GLSL passes through render
// environments 10 to 13. The bright part of the scene's image goes into a 512 x 512
// target (10), is blurred across (11) and down (12) with an eight-tap Gaussian, and
// is added over the magnified scene on the screen (13). Made once at power-on and
// kept across modes; off until a script switches it on.
#pragma once

#include "graphics/HyPrimitive.h"
#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

constexpr int GLAREMGR_PASS_COUNT = 4;
constexpr int GLAREMGR_FIRST_ENV = 10;
constexpr int GLAREMGR_TARGET_SIZE = 512;
constexpr int GLAREMGR_TAPS = 8;
constexpr float GLAREMGR_MIN_SPREAD = 0.05f;

// What the post-effect manager's screen passes share with the glare's: the quad over
// a w x h target for a 2-D shader pass, and the Gaussian passes' half-kernel (tap i
// at i + 0.5 texels, scaled so the taps sum to total / 2, since the shader applies
// each tap on both sides of the texel; all 0 for a spread of 0.0001 or less).
void GlareMgr_PassQuad(KfTextureVertex q[4], float w, float h);
void GlareMgr_GaussWeights(float spread, float total, float out[GLAREMGR_TAPS]);

// Spread in texels of the 512 x 512 target, intensity, brightness threshold.
struct GlareParam {
    float spread;
    float intensity;
    float threshold;
};

class CGlareMgr : public MlTask {
public:
    explicit CGlareMgr(MlTask* parent);
    ~CGlareMgr() override;
    void Main() override;
    void Draw() override;

    // Looks the uniforms up and sets the texel steps from environment 5's screen.
    void CalcCommonParam();
    // Clamps the record's spread (the caller's record too) and takes it.
    void SetParam(GlareParam* p);
    void GetParam(GlareParam* out) const;
    // Nothing while off; under one frame the target is taken at once.
    void SmoothChangeParam(const GlareParam* target, float frames);

    int m_On;
    int m_Changing;
    float m_ChangeTime;
    float m_ChangeDuration;
    GlareParam m_ChangeStart;
    float m_ChangeRate[3];
    float m_Weight[GLAREMGR_TAPS];
    KfTextureVertex m_QuadTarget[4];
    KfTextureVertex m_QuadScreen[4];
    HyPrimitiveShader m_Pass[GLAREMGR_PASS_COUNT];
    GlareParam m_Current;

private:
    void Rebuild();
};

void new_GlareMgr(MlTask* parent);
// The one manager, or null.
CGlareMgr* GlareMgr_Instance();

// Free forms; nothing without the manager.
void GlareMgr_Off();
void GlareMgr_CalcCommonParam();
void GlareMgr_SetParam(GlareParam* p);
// Null keeps the parameters.
void GlareMgr_On(GlareParam* p);
void GlareMgr_GetParam(GlareParam* out);
void GlareMgr_SetSmoothChange(GlareParam* target, float frames);
