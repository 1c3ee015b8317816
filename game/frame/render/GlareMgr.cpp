/*
 * Draws the glare as a chain of quads, each pass after the first reading what the one before it
 * rendered, and eases its parameters over time. SetParam is the single way into m_Current: it
 * clamps the spread, then Rebuild turns the record into uniform values kept in the pass records.
 * CalcCommonParam supplies the uniform locations and texel steps, so it has to run before Draw can
 * feed the shaders. Main advances a change, Draw submits the passes, and the free functions act on
 * the one instance held in mgr.
 */
#include "game/frame/render/GlareMgr.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <new>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ShaderMgr.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnGL.h"

namespace {

CGlareMgr* mgr = nullptr;

// Indexed by pass: entry i names the shader of m_Pass[i], which is drawn in environment
// GLAREMGR_FIRST_ENV + i.
constexpr const char* kPassName[GLAREMGR_PASS_COUNT] = {"GetBrightArea", "GaussH", "GaussV", "GlareCompose"};
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint16_t kLastLayer = 0xFFFF;
// Float uniforms of the blur passes: the four texel steps, then the weights.
constexpr int kWeightFirst = 4;
constexpr int kComposeUnit = 1;
constexpr int kComposeBlend = 4;


HyTextureSurface* SceneImage() { return g_EnvMgr ? g_EnvMgr->m_ColorSurface[ENVMGR_GAME_ENV] : nullptr; }

} // namespace

// The texture's v runs against y: the edge at y = 0 takes v = 1 and the edge at y = h takes v = 0.
void GlareMgr_PassQuad(KfTextureVertex q[4], float w, float h)
{
    q[0] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, kWhite};
    q[1] = {w, 0.0f, -1.0f, 1.0f, 1.0f, kWhite};
    q[2] = {0.0f, h, -1.0f, 0.0f, 0.0f, kWhite};
    q[3] = {w, h, -1.0f, 1.0f, 0.0f, kWhite};
}

void GlareMgr_GaussWeights(float spread, float total, float out[GLAREMGR_TAPS])
{
    float sum = 0.0f;
    for (int i = 0; i < GLAREMGR_TAPS; ++i) {
        const float d = float(i) + 0.5f;
        // For a spread of 5 the first tap (d = 0.5) is exp(-0.005), about 0.995, and the last (d =
        // 7.5) is exp(-1.125), about 0.325, before scaling.
        out[i] = spread > 0.0001f ? KfExp(-(d * d) / (2.0f * spread * spread)) : 0.0f;
        sum += out[i];
    }
    // The test on sum also covers a spread so small that each exponential underflows to 0. At the
    // minimum spread of 0.05 practically the whole weight falls on tap 0, so a total of 1 gives it
    // 0.5.
    const float scale = sum > 0.0f ? total / sum * 0.5f : 0.0f;
    for (int i = 0; i < GLAREMGR_TAPS; ++i)
        out[i] *= scale;
}

CGlareMgr::CGlareMgr(MlTask* parent) : MlTask(parent)
{
    unsigned displayWidth, displayHeight;
    GetResolution(&displayWidth, &displayHeight);
    // The composition renders to the screen.
    for (int i = 0; i < GLAREMGR_PASS_COUNT; ++i)
        EnvMgr_SetUpPassEnv(GLAREMGR_FIRST_ENV + i, GLAREMGR_TARGET_SIZE, i == GLAREMGR_PASS_COUNT - 1);
    // The first three passes draw into the square targets, the composition onto the display, hence
    // two quads.
    GlareMgr_PassQuad(m_QuadTarget, float(GLAREMGR_TARGET_SIZE), float(GLAREMGR_TARGET_SIZE));
    GlareMgr_PassQuad(m_QuadScreen, float(displayWidth), float(displayHeight));
    m_On = 0;
    m_Changing = 0;
    m_ChangeTime = m_ChangeDuration = 0.0f;
    m_ChangeStart = GlareParam{0, 0, 0};
    m_ChangeRate[0] = m_ChangeRate[1] = m_ChangeRate[2] = 0.0f;
    for (int i = 0; i < GLAREMGR_PASS_COUNT; ++i) {
        HyPrimitiveShaderDefault(&m_Pass[i]);
        char name[32];
        std::snprintf(name, sizeof name, "%s", kPassName[i]);
        // The GL handle is kept as an int32_t and cast back for each GL call. 0 stands for no
        // program, which the destructor and the uniform lookup both test.
        m_Pass[i].program = int32_t(uintptr_t(SetShadersFromFile(name)));
    }
    GlareParam start = {5.0f, 1.0f, 0.5f};
    // Comes after the loop because SetParam ends in Rebuild, which writes into the pass records
    // that were just given their defaults.
    SetParam(&start);
}

CGlareMgr::~CGlareMgr()
{
    // Stops one short of the pass count: the composition was set up to render to the screen, so
    // its environment is left out.
    for (int i = 0; i < GLAREMGR_PASS_COUNT - 1; ++i)
        EnvMgr_ClearRenderTex(GLAREMGR_FIRST_ENV + i);
    const NnGlTable& gl = nnGetGlTable();
    // GL merely marks a program for deletion while it is in use, so none may be current when the
    // handles are deleted.
    gl.UseProgramObjectARB(0);
    for (HyPrimitiveShader& pass : m_Pass) {
        if (pass.program != 0)
            gl.DeleteObjectARB(GLhandleARB(pass.program));
        pass.program = 0;
    }
    if (mgr == this)
        mgr = nullptr;
}

void CGlareMgr::Rebuild()
{
    // Both blur passes get the same weights. Each pass therefore scales the image by the
    // intensity, and the two in a row by its square: 0.5 leaves 0.25.
    GlareMgr_GaussWeights(m_Current.spread, m_Current.intensity, m_Weight);
    for (int i = 0; i < GLAREMGR_TAPS; ++i) {
        m_Pass[1].floatValue[kWeightFirst + i] = m_Weight[i];
        m_Pass[2].floatValue[kWeightFirst + i] = m_Weight[i];
    }
    m_Pass[0].floatValue[0] = m_Current.threshold;
}

void CGlareMgr::SetParam(GlareParam* p)
{
    if (p->spread < GLAREMGR_MIN_SPREAD)
        p->spread = GLAREMGR_MIN_SPREAD;
    m_Current = *p;
    Rebuild();
}

void CGlareMgr::GetParam(GlareParam* out) const { *out = m_Current; }

void CGlareMgr::SmoothChangeParam(const GlareParam* target, float frames)
{
    if (!m_On)
        return;
    if (frames < 1.0f) {
        // SetParam clamps the record it is given, so it works on a copy and the const target stays
        // as it was.
        GlareParam p = *target;
        SetParam(&p);
        m_Changing = 0;
        return;
    }
    m_Changing = 1;
    m_ChangeStart = m_Current;
    // Rates are per frame: a spread going from 5 to 8 over 60 frames moves by 0.05 a frame.
    // Starting from m_Current lets a new change take over from a running one without a jump.
    m_ChangeRate[0] = (target->spread - m_Current.spread) / frames;
    m_ChangeRate[1] = (target->intensity - m_Current.intensity) / frames;
    m_ChangeRate[2] = (target->threshold - m_Current.threshold) / frames;
    m_ChangeTime = 0.0f;
    m_ChangeDuration = frames;
}

void CGlareMgr::CalcCommonParam()
{
    float w, h;
    EnvMgr_GetSceneSize(&w, &h);
    // The horizontal step is divided by the aspect ratio so that the blur is round on
    // the screen.
    const float aspect = w / h;
    // The steps are one texel and eight texels of the 512 target. At 16:9 the horizontal texel
    // step shrinks from about 0.00195 to about 0.0011.
    const float width = (1.0f / 512.0f) / aspect, width8 = (1.0f / 64.0f) / aspect;
    const float height = 1.0f / 512.0f, height8 = 1.0f / 64.0f;

    const NnGlTable& gl = nnGetGlTable();
    auto locate = [&](const HyPrimitiveShader& pass, const char* name) {
        // A pass without a program gets location -1, which GL ignores when a uniform is set.
        return pass.program != 0 ? gl.GetUniformLocationARB(GLhandleARB(pass.program), name) : -1;
    };
    HyPrimitiveShader& bright = m_Pass[0];
    bright.samplerLocation = locate(bright, "OrigPic");
    bright.intCount = 0;
    // Value 0, the threshold, belongs to Rebuild and is not touched here; the same goes for the
    // blur weights further down.
    bright.floatCount = 3;
    bright.floatLocation[0] = locate(bright, "SpecThreshold");
    bright.floatLocation[1] = locate(bright, "adjustS");
    bright.floatLocation[2] = locate(bright, "adjustT");
    bright.floatValue[1] = 1.0f;
    bright.floatValue[2] = 1.0f;
    for (int p = 1; p <= 2; ++p) {
        HyPrimitiveShader& blur = m_Pass[p];
        blur.samplerLocation = locate(blur, "Texture0");
        blur.intCount = 0;
        blur.floatCount = kWeightFirst + GLAREMGR_TAPS;
        const char* steps[kWeightFirst] = {"WIDTH", "HEIGHT", "WIDTH8", "HEIGHT8"};
        const float values[kWeightFirst] = {width, height, width8, height8};
        for (int i = 0; i < kWeightFirst; ++i) {
            blur.floatLocation[i] = locate(blur, steps[i]);
            blur.floatValue[i] = values[i];
        }
        for (int i = 0; i < GLAREMGR_TAPS; ++i) {
            char name[32];
            // Array elements are looked up one at a time by their indexed name, from
            // GaussFactor[0] to GaussFactor[7].
            std::snprintf(name, sizeof name, "GaussFactor[%d]", i);
            blur.floatLocation[kWeightFirst + i] = locate(blur, name);
        }
    }
    HyPrimitiveShader& compose = m_Pass[3];
    compose.samplerLocation = locate(compose, "Glare");
    compose.intCount = 1;
    compose.intLocation[0] = locate(compose, "OrigPic");
    compose.intValue[0] = kComposeUnit;
    compose.floatCount = 2;
    compose.floatLocation[0] = locate(compose, "Width");
    compose.floatLocation[1] = locate(compose, "Height");
    compose.floatValue[0] = width;
    compose.floatValue[1] = height;
}

// Runs through a pause as well: a change goes on, and a glare whose intensity reached 0
// switches off then too.
void CGlareMgr::Main()
{
    if (m_Changing) {
        m_ChangeTime += FrameRateMgr_GetDiffByVcntf();
        if (m_ChangeTime >= m_ChangeDuration) {
            // Holding the time at the duration makes the last step land on the target instead of
            // running past it.
            m_ChangeTime = m_ChangeDuration;
            m_Changing = 0;
        }
        GlareParam p = {m_ChangeStart.spread + m_ChangeRate[0] * m_ChangeTime,
                        m_ChangeStart.intensity + m_ChangeRate[1] * m_ChangeTime,
                        m_ChangeStart.threshold + m_ChangeRate[2] * m_ChangeTime};
        SetParam(&p);
    }
    // Tested after the change has advanced, so a glare switched on at intensity 0 stays on if a
    // rising change has already moved it above 0 in this call.
    if (!(m_Current.intensity > 0.0f))
        m_On = 0;
}

void CGlareMgr::Draw()
{
    if (!m_On)
        return;
    // Source i is the input of pass i: the scene's image for the bright pass, then the render
    // texture of the preceding environment.
    HyTextureSurface* source[GLAREMGR_PASS_COUNT] = {SceneImage(), EnvMgr_GetRenderTex(GLAREMGR_FIRST_ENV),
                                                     EnvMgr_GetRenderTex(GLAREMGR_FIRST_ENV + 1),
                                                     EnvMgr_GetRenderTex(GLAREMGR_FIRST_ENV + 2)};
    for (int i = 0; i < GLAREMGR_PASS_COUNT; ++i) {
        HyEnv* env = EnvMgr_SetEnv(GLAREMGR_FIRST_ENV + i);
        if (!env)
            continue;
        env->_stackAttribute();
        env->m_attribute->layer = kLastLayer;
        // The quads are given in target or screen units, so the current matrix has to be the
        // identity.
        if (KfMatrixNNGL* m = env->GetCurrentMatrix())
            KfUnitMatrix(m);
        if (!HyPrimitiveBegin())
            continue;
        const bool compose = i == GLAREMGR_PASS_COUNT - 1;
        // Clamping keeps blur taps that reach past the border from picking up the opposite edge.
        if (!compose)
            HyPrimitiveSetTextureClampMode(KF_TEXTURE_CLAMP_ST);
        HyPrimitiveSetShader(&m_Pass[i]);
        HyPrimitiveSetType(KF_PRIMITIVE_SHADER_2D, 0);
        HyPrimitiveSetTextureSurface(source[i]);
        // Added to the screen: over the magnified scene and any post effect on it.
        if (compose)
            HyPrimitiveSetBlendMode(KfBlendMode(kComposeBlend));
        HyPrimitiveSetTextureVertex(compose ? m_QuadScreen : m_QuadTarget, 4, 4);
        HyPrimitiveEnd();
    }
}

void new_GlareMgr(MlTask* parent)
{
    // A second call does nothing. mgr is assigned after the constructor returns, so the free
    // functions stay inactive during construction.
    if (!mgr)
        mgr = new (std::nothrow) CGlareMgr(parent);
}

CGlareMgr* GlareMgr_Instance() { return mgr; }

void GlareMgr_Off()
{
    if (mgr)
        mgr->m_On = 0;
}

void GlareMgr_CalcCommonParam()
{
    if (mgr)
        mgr->CalcCommonParam();
}

void GlareMgr_SetParam(GlareParam* p)
{
    if (mgr && p)
        mgr->SetParam(p);
}

void GlareMgr_On(GlareParam* p)
{
    if (!mgr)
        return;
    // The parameters go in before the switch, so the first frame drawn already uses them.
    if (p)
        mgr->SetParam(p);
    mgr->m_On = 1;
}

void GlareMgr_GetParam(GlareParam* out)
{
    if (mgr && out)
        mgr->GetParam(out);
}

void GlareMgr_SetSmoothChange(GlareParam* target, float frames)
{
    if (mgr && target)
        mgr->SmoothChangeParam(target, frames);
}
