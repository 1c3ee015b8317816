/*
 * Draws full-screen post effects from the game environment's colour and depth images. The
 * constructor sets up three pass environments and loads the programs, CalcCommonParam looks up
 * their uniforms and fills the size-dependent ones, and the Set_ methods write the other values
 * into the pass table. Main advances the monochrome fade, and Draw chains the passes of the
 * selected effect, the last one landing on the screen. The free functions forward to the
 * pEffectMgr singleton and leave it alone while it is null.
 */
#include "game/effect/PEffectMgr.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <new>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/ShaderMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnGL.h"

CPEffectMgr* pEffectMgr = nullptr;

namespace {

// Load order of the programs, with the pass each one fills.
struct ProgramSlot {
    const char* name;
    int pass;
};
constexpr ProgramSlot kPrograms[PEFFECTMGR_PASS_COUNT] = {
    {"Monochrome", PEFFECTMGR_PASS_MONOCHROME}, {"Sepia", PEFFECTMGR_PASS_SEPIA},
    {"Solarization", PEFFECTMGR_PASS_SOLARIZATION}, {"GaussH", PEFFECTMGR_PASS_GAUSSH},
    {"GaussV", PEFFECTMGR_PASS_GAUSSV}, {"DoF", PEFFECTMGR_PASS_DOF},
    {"Laplacian", PEFFECTMGR_PASS_LAPLACIAN}, {"Posterization", PEFFECTMGR_PASS_POSTERIZATION},
};

constexpr uint16_t kLastLayer = 0xFFFF;
constexpr int kScreenEnv = PEFFECTMGR_FIRST_ENV + 2;
// Float uniforms of the Gaussian passes: the four texel steps, then the weights.
constexpr int kWeightFirst = 4;
// The primitive layer binds a shader quad's further textures from unit 1 on; the
// depth-of-field program reads the depth and the blurred image there.
constexpr int kDepthUnit = 1;
constexpr int kBlurUnit = 2;

HyTextureSurface* GameColor() { return g_EnvMgr ? g_EnvMgr->m_ColorSurface[ENVMGR_GAME_ENV] : nullptr; }
HyTextureSurface* GameDepth() { return g_EnvMgr ? g_EnvMgr->m_DepthSurface[ENVMGR_GAME_ENV] : nullptr; }

} // namespace

CPEffectMgr::CPEffectMgr(MlTask* parent) : MlTask(parent)
{
    unsigned displayWidth, displayHeight;
    GetResolution(&displayWidth, &displayHeight);
    // The last pass lands on the screen.
    for (int i = 0; i < 3; ++i) {
        const int e = PEFFECTMGR_FIRST_ENV + i;
        EnvMgr_SetUpPassEnv(e, PEFFECTMGR_TARGET_SIZE, e == kScreenEnv);
    }
    for (HyPrimitiveShader& p : pass)
        HyPrimitiveShaderDefault(&p);
    for (const ProgramSlot& slot : kPrograms) {
        char name[32];
        std::snprintf(name, sizeof name, "%s", slot.name);
        pass[slot.pass].program = int32_t(uintptr_t(SetShadersFromFile(name)));
    }
    // Two quads are kept because the offscreen targets are square while the last pass covers the
    // display's own size.
    GlareMgr_PassQuad(quadTarget, float(PEFFECTMGR_TARGET_SIZE), float(PEFFECTMGR_TARGET_SIZE));
    GlareMgr_PassQuad(quadScreen, float(displayWidth), float(displayHeight));
    for (float& w : weight)
        w = 0.0f;
    on = 0;
    fading = 0;
    fadeFrom = fadeTo = fadeTime = 0.0f;
    fadeFrames = 0;
    selected = POSTEFFECT_EFFECT_NONE;
}

CPEffectMgr::~CPEffectMgr()
{
    const NnGlTable& gl = nnGetGlTable();
    // Unbinds the current program first: OpenGL merely marks a program that is still in use for
    // deletion.
    gl.UseProgramObjectARB(0);
    for (HyPrimitiveShader& p : pass) {
        if (p.program > 0)
            gl.DeleteObjectARB(GLhandleARB(p.program));
        p.program = 0;
    }
    EnvMgr_ClearRenderTex(PEFFECTMGR_FIRST_ENV);
    EnvMgr_ClearRenderTex(PEFFECTMGR_FIRST_ENV + 1);
    if (pEffectMgr == this)
        pEffectMgr = nullptr;
}

// Must run after the programs are loaded, and again when the scene size changes, because the texel
// steps are stored as values. Rates, thresholds and weights stay as they were set.
void CPEffectMgr::CalcCommonParam()
{
    float w, h;
    EnvMgr_GetSceneSize(&w, &h);
    const NnGlTable& gl = nnGetGlTable();
    auto locate = [&](const HyPrimitiveShader& p, const char* name) {
        // A name the program lacks also gives -1, the location OpenGL ignores on uniform writes.
        return p.program > 0 ? gl.GetUniformLocationARB(GLhandleARB(p.program), name) : -1;
    };
    // Sampler, integer and float uniforms by name; values already set stay.
    auto bind = [&](HyPrimitiveShader& p, const char* sampler, std::initializer_list<const char*> ints,
                    std::initializer_list<const char*> floats) {
        // The order of the names fixes the slots: name n pairs with intValue[n] or floatValue[n],
        // counted from 0, which the Set_ methods index by number.
        p.samplerLocation = locate(p, sampler);
        p.intCount = int32_t(ints.size());
        int i = 0;
        for (const char* n : ints)
            p.intLocation[i++] = locate(p, n);
        p.floatCount = int32_t(floats.size());
        i = 0;
        for (const char* n : floats)
            p.floatLocation[i++] = locate(p, n);
    };
    bind(pass[PEFFECTMGR_PASS_MONOCHROME], "OrigPic", {}, {"Rate"});
    bind(pass[PEFFECTMGR_PASS_SEPIA], "OrigPic", {}, {"Rate"});
    bind(pass[PEFFECTMGR_PASS_SOLARIZATION], "OrigPic", {}, {"ThresholdR", "ThresholdG", "ThresholdB"});
    bind(pass[PEFFECTMGR_PASS_POSTERIZATION], "OrigPic", {}, {"Divs"});
    for (int p : {PEFFECTMGR_PASS_GAUSSH, PEFFECTMGR_PASS_GAUSSV}) {
        HyPrimitiveShader& blur = pass[p];
        // Slots 0 to 3 are the steps and 4 to 11 the weights, matching kWeightFirst.
        bind(blur, "Texture0", {},
             {"WIDTH", "HEIGHT", "WIDTH8", "HEIGHT8", "GaussFactor[0]", "GaussFactor[1]", "GaussFactor[2]",
              "GaussFactor[3]", "GaussFactor[4]", "GaussFactor[5]", "GaussFactor[6]", "GaussFactor[7]"});
        // One texel and eight texels as fractions of the scene: a width of 1280 gives 0.00078125
        // and 0.00625.
        blur.floatValue[0] = 1.0f / w;
        blur.floatValue[1] = 1.0f / h;
        blur.floatValue[2] = 8.0f / w;
        blur.floatValue[3] = 8.0f / h;
    }
    HyPrimitiveShader& dof = pass[PEFFECTMGR_PASS_DOF];
    bind(dof, "OrigPic", {"OrigDepth", "BlurPic"}, {"FocusDepthMin", "FocusDepthMax", "BlurRateNear", "BlurRateFar"});
    dof.intValue[0] = kDepthUnit;
    dof.intValue[1] = kBlurUnit;
    HyPrimitiveShader& edges = pass[PEFFECTMGR_PASS_LAPLACIAN];
    bind(edges, "OrigPic", {}, {"Width", "Height"});
    edges.floatValue[0] = 1.0f / w;
    edges.floatValue[1] = 1.0f / h;
}

void CPEffectMgr::Main()
{
    if (!fading)
        return;
    // The fade runs whether or not the effect is shown, so switching on mid-fade shows
    // where it has got to.
    fadeTime += FrameRateMgr_GetDiffByVcntf();
    float& rate = pass[PEFFECTMGR_PASS_MONOCHROME].floatValue[0];
    // The end value is assigned, not computed, so an overshooting step cannot run past it. Fading
    // from 0 to 1 over 30 frames, a fadeTime of 15 gives 0 + 15 * 1 / 30 = 0.5.
    if (fadeTime >= float(fadeFrames)) {
        rate = fadeTo;
        fading = 0;
    } else {
        rate = fadeFrom + fadeTime * (fadeTo - fadeFrom) / float(fadeFrames);
    }
}

// Draws one quad into environment e with the program of pass p. depth and blurred go together:
// blurred is used only when depth is given.
void CPEffectMgr::DrawPass(int e, HyTextureSurface* source, int p, HyTextureSurface* depth, HyTextureSurface* blurred)
{
    HyEnv* env = EnvMgr_SetEnv(e);
    if (!env)
        return;
    env->_stackAttribute();
    env->m_attribute->layer = kLastLayer;
    if (KfMatrixNNGL* m = env->GetCurrentMatrix())
        KfUnitMatrix(m);
    if (!HyPrimitiveBegin())
        return;
    HyPrimitiveSetTextureClampMode(KF_TEXTURE_CLAMP_ST);
    // The unit takes the shader it is made with.
    HyPrimitiveSetShader(&pass[p]);
    HyPrimitiveSetType(KF_PRIMITIVE_SHADER_2D, 0);
    HyPrimitiveSetTextureSurface(source);
    if (depth) {
        // Multi index 0 lands on unit 1 and index 1 on unit 2, as unit 0 holds the source; this
        // must agree with kDepthUnit and kBlurUnit.
        HyPrimitiveSetTextureSurfaceMulti(depth, 0);
        HyPrimitiveSetTextureSurfaceMulti(blurred, 1);
        HyPrimitiveSetTextureMultiNum(2);
    }
    HyPrimitiveSetTextureVertex(e == kScreenEnv ? quadScreen : quadTarget, 4, 4);
    HyPrimitiveEnd();
}

void CPEffectMgr::Draw_1Pass()
{
    // Apart from Laplacian, the effect's enum value serves directly as the pass index, so the two
    // enums must agree for the other effects drawn here.
    const int p = selected == POSTEFFECT_EFFECT_LAPLACIAN ? PEFFECTMGR_PASS_LAPLACIAN : int(selected);
    DrawPass(kScreenEnv, GameColor(), p);
}

void CPEffectMgr::Draw_Blur()
{
    // The vertical pass reads what the horizontal one left in its render texture, so the order
    // matters. Two one-way passes need far fewer samples than a square kernel.
    DrawPass(PEFFECTMGR_FIRST_ENV + 1, GameColor(), PEFFECTMGR_PASS_GAUSSH);
    DrawPass(kScreenEnv, EnvMgr_GetRenderTex(PEFFECTMGR_FIRST_ENV + 1), PEFFECTMGR_PASS_GAUSSV);
}

void CPEffectMgr::Draw_DoF()
{
    // The blur stays in offscreen targets, since the final pass needs the sharp picture, its depth
    // and the blurred copy at once.
    DrawPass(PEFFECTMGR_FIRST_ENV, GameColor(), PEFFECTMGR_PASS_GAUSSH);
    DrawPass(PEFFECTMGR_FIRST_ENV + 1, EnvMgr_GetRenderTex(PEFFECTMGR_FIRST_ENV), PEFFECTMGR_PASS_GAUSSV);
    DrawPass(kScreenEnv, GameColor(), PEFFECTMGR_PASS_DOF, GameDepth(), EnvMgr_GetRenderTex(PEFFECTMGR_FIRST_ENV + 1));
}

void CPEffectMgr::Draw()
{
    if (!on)
        return;
    switch (selected) {
    case POSTEFFECT_EFFECT_MONOCHROME:
    case POSTEFFECT_EFFECT_SEPIA:
    case POSTEFFECT_EFFECT_SOLARIZATION:
    case POSTEFFECT_EFFECT_POSTERIZATION:
    case POSTEFFECT_EFFECT_LAPLACIAN:
        Draw_1Pass();
        break;
    case POSTEFFECT_EFFECT_BLUR:
        Draw_Blur();
        break;
    case POSTEFFECT_EFFECT_DOF:
        Draw_DoF();
        break;
    default:
        break;
    }
}

// Selects monochrome and switches the effect on as well as setting the rate. With 0 frames the
// rate jumps to its end value and no fade starts, which keeps Main from dividing by a zero
// fadeFrames.
void CPEffectMgr::Set_MonoParamFade(float from, float to, unsigned frames)
{
    selected = POSTEFFECT_EFFECT_MONOCHROME;
    fading = 0;
    on = 1;
    float& rate = pass[PEFFECTMGR_PASS_MONOCHROME].floatValue[0];
    if (frames >= 1) {
        fadeTime = 0.0f;
        fadeFrom = from;
        fadeTo = to;
        fadeFrames = frames;
        rate = from;
        fading = 1;
    } else {
        rate = to;
    }
}

// During a fade the next Main overwrites this value.
void CPEffectMgr::Set_MonoParam(float rate) { pass[PEFFECTMGR_PASS_MONOCHROME].floatValue[0] = rate; }

void CPEffectMgr::Set_SepiaParam(float rate) { pass[PEFFECTMGR_PASS_SEPIA].floatValue[0] = rate; }

void CPEffectMgr::Set_SolarizationParam(float r, float g, float b)
{
    float* f = pass[PEFFECTMGR_PASS_SOLARIZATION].floatValue;
    f[0] = r, f[1] = g, f[2] = b;
}

void CPEffectMgr::Set_PostarizationParam(float divs) { pass[PEFFECTMGR_PASS_POSTERIZATION].floatValue[0] = divs; }

static_assert(PEFFECTMGR_TAPS == GLAREMGR_TAPS, "the post effects blur with the glare's kernel");

// The negated comparison also replaces a NaN spread by the floor. Both passes get the same
// weights, so the blur is equal in the two directions.
void CPEffectMgr::SetGaussWeights(float spread, float total)
{
    // Below the floor the weights would be 0 / 0.
    if (!(spread >= PEFFECTMGR_MIN_SPREAD))
        spread = PEFFECTMGR_MIN_SPREAD;
    GlareMgr_GaussWeights(spread, total, weight);
    for (int i = 0; i < PEFFECTMGR_TAPS; ++i) {
        pass[PEFFECTMGR_PASS_GAUSSH].floatValue[kWeightFirst + i] = weight[i];
        pass[PEFFECTMGR_PASS_GAUSSV].floatValue[kWeightFirst + i] = weight[i];
    }
}

// The limits are corrected in the caller's struct, in the order nearEnd, focusNear, focusFar,
// farStart, each check relying on the one before. With 5, 3, 4, 10 focusNear becomes 5.01,
// focusFar 5.02 and farStart stays 10.
void CPEffectMgr::Set_DoFParam(DoFParam* p)
{
    if (!(p->spread >= PEFFECTMGR_MIN_SPREAD))
        p->spread = PEFFECTMGR_MIN_SPREAD;
    SetGaussWeights(p->spread, 1.0f);

    // Keeps the distance positive, as depth() divides by it.
    if (p->nearEnd < 1.0f)
        p->nearEnd = 1.0f;
    if (p->nearEnd > p->focusNear)
        p->focusNear = p->nearEnd + 0.01f;
    if (p->focusNear > p->focusFar)
        p->focusFar = p->focusNear + 0.01f;
    if (p->focusFar > p->farStart)
        p->farStart = p->focusFar + 0.01f;

    float zFar = PEFFECTMGR_DEFAULT_FAR, zNear = PEFFECTMGR_DEFAULT_NEAR;
    HyEnv* game = EnvMgr_GetEnvPtr(ENVMGR_GAME_ENV);
    if (game && game->m_camera) {
        zFar = game->m_camera->GetNNZFar();
        zNear = game->m_camera->GetNNZNear();
    }
    // In double: a tenth of a millionth added to a far plane of 1 or more is lost in
    // single precision, and the planes must part.
    double f = zFar, n = zNear;
    if (std::fabs(f - n) < 1e-7)
        f += 1e-7;
    // The depth-buffer value of a point z in front of the camera: 0 at the near plane,
    // 1 at the far one.
    const double d = f * -n / (f - n);
    const double e = -f / (f - n);
    // With n = 1 and f = 101, d and e are both -1.01: z = 1 gives 0, z = 2 gives 0.505 and z = 101
    // gives 1.
    auto depth = [&](float z) { return d / double(z) - e; };

    float* v = pass[PEFFECTMGR_PASS_DOF].floatValue;
    const double nearEnd = depth(p->nearEnd), focusNear = depth(p->focusNear);
    const double focusFar = depth(p->focusFar), farStart = depth(p->farStart);
    v[0] = float(focusNear);
    v[1] = float(focusFar);
    // The rate is the reciprocal of the ramp's width in depth, so a ramp from 0 to 0.505 gives
    // about 1.98. Equal limits have no width and take the hard-edge value instead of dividing by
    // zero.
    v[2] = focusNear > nearEnd ? float(1.0 / (focusNear - nearEnd)) : PEFFECTMGR_HARD_EDGE;
    v[3] = farStart > focusFar ? float(1.0 / (farStart - focusFar)) : PEFFECTMGR_HARD_EDGE;
}

// Blur and depth of field share the two Gaussian passes, so whichever parameters were set last
// decide the weights for both.
void CPEffectMgr::Set_BlurParam(BlurParam* p) { SetGaussWeights(p->spread, p->intensity); }

// A second call keeps the existing manager. If memory runs out the pointer stays null and the
// functions below skip their work.
void new_PEffectMgr(MlTask* parent)
{
    if (!pEffectMgr)
        pEffectMgr = new (std::nothrow) CPEffectMgr(parent);
}

void PEffectMgr_CalcCommonParam()
{
    if (pEffectMgr)
        pEffectMgr->CalcCommonParam();
}

// Shows whatever was selected last; it does not resume a fade that Off stopped.
void PEffectMgr_On()
{
    if (pEffectMgr)
        pEffectMgr->on = 1;
}

void PEffectMgr_Off()
{
    if (pEffectMgr) {
        pEffectMgr->on = 0;
        pEffectMgr->fading = 0;
    }
}

// Ends a running fade, leaving the rate where it had got to, and does not switch the effect on.
// Returns e even without a manager.
int PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_TYPE_ENUM e)
{
    if (pEffectMgr) {
        pEffectMgr->fading = 0;
        pEffectMgr->selected = e;
    }
    return int(e);
}

void PEffectMgr_SetMonoParamFade(float from, float to, unsigned frames)
{
    if (pEffectMgr)
        pEffectMgr->Set_MonoParamFade(from, to, frames);
}

void PEffectMgr_SetMonoParam(float rate)
{
    if (pEffectMgr)
        pEffectMgr->Set_MonoParam(rate);
}

void PEffectMgr_SetSepiaParam(float rate)
{
    if (pEffectMgr)
        pEffectMgr->Set_SepiaParam(rate);
}

void PEffectMgr_SetSolarizationParam(float r, float g, float b)
{
    if (pEffectMgr)
        pEffectMgr->Set_SolarizationParam(r, g, b);
}

void PEffectMgr_SetPostarizationParam(float divs)
{
    if (pEffectMgr)
        pEffectMgr->Set_PostarizationParam(divs);
}

void PEffectMgr_SetDoFParam(DoFParam* p)
{
    if (pEffectMgr && p)
        pEffectMgr->Set_DoFParam(p);
}

void PEffectMgr_SetBlurParam(BlurParam* p)
{
    if (pEffectMgr && p)
        pEffectMgr->Set_BlurParam(p);
}
