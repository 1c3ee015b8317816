/*
 * Lays stored scene images over the game scene as quads whose vertex alpha sets their strength.
 * Each manager publishes itself in a global pointer when constructed, and the free functions act
 * through that pointer. Main moves the blur amount towards its target; Draw turns the amount into
 * an alpha and hands a quad to DrawOverScene, which both managers share. Starting a cross-fade
 * also sets the blur to 0.
 */
#include "game/frame/render/BlurMgr.h"

#include <new>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyScreen.h"
#include "kf_varn/KfMath.h"

CBlurMgr* pBlurMgr = nullptr;
CCrossFadeMgr* pCrossFadeMgr = nullptr;

namespace {

constexpr uint16_t kLastLayer = 0xFFFF;
constexpr int kBlurBlend = 6;
constexpr int kOutgoingEnv = 4;
// The outgoing scene's surface is this large; the render size covers part of it.
constexpr float kOutgoingWidth = 2048.0f;
constexpr float kOutgoingHeight = 1024.0f;

// Packs alpha into the top byte over white: 0.5 gives int(127.5) = 127, so 0x7FFFFFFF. The mask
// keeps the low eight bits and does not clamp, so alpha belongs in 0 to 1.
uint32_t WhiteWithAlpha(float alpha) { return uint32_t(int(alpha * 255.0f) & 0xFF) << 24 | 0xFFFFFFu; }

// One textured quad over environment 5 on its last layer, with the layer restored.
void DrawOverScene(HyTextureSurface* surface, const KfTextureVertex* quad, int blend)
{
    // Environment 5 stays current after the call; only the layer is put back.
    HyEnv* env = EnvMgr_SetEnv(ENVMGR_GAME_ENV);
    if (!env)
        return;
    env->_stackAttribute();
    const uint16_t layer = env->m_attribute->layer;
    env->m_attribute->layer = kLastLayer;
    if (KfMatrixNNGL* m = env->GetCurrentMatrix())
        KfUnitMatrix(m);
    if (HyPrimitiveBegin()) {
        HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, 1);
        // A negative blend leaves the primitive's blend mode alone, which the cross-fade asks for
        // with -1.
        if (blend >= 0)
            HyPrimitiveSetBlendMode(KfBlendMode(blend));
        HyPrimitiveSetTextureSurface(surface);
        HyPrimitiveSetTextureVertex(quad, 4, 4);
        HyPrimitiveEnd();
    }
    // The attribute is made private again before the old layer returns, so the quad just queued
    // keeps the last layer.
    env->_stackAttribute();
    env->m_attribute->layer = layer;
}

} // namespace

CBlurMgr::CBlurMgr(MlTask* parent) : MlTask(parent), m_Amount(0.0f), m_Target(0.0f), m_Speed(0.0f) { pBlurMgr = this; }

CBlurMgr::~CBlurMgr()
{
    if (pBlurMgr == this)
        pBlurMgr = nullptr;
}

// Runs through a pause as well: a blur fading out goes on fading.
void CBlurMgr::Main()
{
    const float step = m_Speed * FrameRateMgr_GetDiffByVcntf();
    // The clamps stop an overshoot: from 0.5 towards 0.45 with a step of 0.1 the amount lands on
    // 0.4 and is set to 0.45. An amount equal to the target takes neither branch.
    if (m_Amount > m_Target) {
        m_Amount -= step;
        if (m_Amount < m_Target)
            m_Amount = m_Target;
    } else if (m_Amount < m_Target) {
        m_Amount += step;
        if (m_Amount > m_Target)
            m_Amount = m_Target;
    }
}

void CBlurMgr::Draw()
{
    if (!(m_Amount > 0.0f))
        return;
    HyEnv* env = EnvMgr_GetEnvPtr(ENVMGR_GAME_ENV);
    if (!env || !env->m_screen || !g_EnvMgr)
        return;
    float x0, y0, x1, y1;
    env->m_screen->GetRect(&x0, &y0, &x1, &y1);
    const uint32_t color = WhiteWithAlpha(m_Amount);
    // The scene's image still holds the previous frame; stored bottom-up.
    const KfTextureVertex quad[4] = {
        {x0, y0, -1.0f, 0.0f, 1.0f, color},
        {x1, y0, -1.0f, 1.0f, 1.0f, color},
        {x0, y1, -1.0f, 0.0f, 0.0f, color},
        {x1, y1, -1.0f, 1.0f, 0.0f, color},
    };
    DrawOverScene(g_EnvMgr->m_ColorSurface[ENVMGR_GAME_ENV], quad, kBlurBlend);
}

void new_BlurMgr(MlTask* parent) { new (std::nothrow) CBlurMgr(parent); }

CCrossFadeMgr::CCrossFadeMgr(MlTask* parent) : MlTask(parent), m_On(0), m_Fade(0.0f) { pCrossFadeMgr = this; }

CCrossFadeMgr::~CCrossFadeMgr()
{
    EnvMgr_ClearRenderTex(kOutgoingEnv);
    if (pCrossFadeMgr == this)
        pCrossFadeMgr = nullptr;
}

int CCrossFadeMgr::StartCrossFade()
{
    m_On = 1;
    m_Fade = 1.0f;
    // The target goes to 0 with the amount, or Main would raise the blur again.
    if (pBlurMgr)
        pBlurMgr->m_Amount = pBlurMgr->m_Target = 0.0f;
    return 1;
}

void CCrossFadeMgr::Draw()
{
    if (!m_On)
        return;
    unsigned rw, rh;
    GetRenderResolution(&rw, &rh);
    const float w = float(rw), h = float(rh);
    // Only the covered part of the surface is sampled: at 1280 x 720, u is 0.625 and v is about
    // 0.703.
    const float u = w / kOutgoingWidth, v = h / kOutgoingHeight;
    const uint32_t color = WhiteWithAlpha(m_Fade);
    const KfTextureVertex quad[4] = {
        {0.0f, 0.0f, -1.0f, 0.0f, v, color},
        {w, 0.0f, -1.0f, u, v, color},
        {0.0f, h, -1.0f, 0.0f, 0.0f, color},
        {w, h, -1.0f, u, 0.0f, color},
    };
    DrawOverScene(EnvMgr_GetRenderTex(kOutgoingEnv), quad, -1);
}

int CrossFadeMgr_StartCrossFade() { return pCrossFadeMgr ? pCrossFadeMgr->StartCrossFade() : 0; }

int CrossFadeMgr_SetFadeRate(float fade)
{
    if (!pCrossFadeMgr)
        return 0;
    pCrossFadeMgr->m_Fade = fade;
    return 1;
}

int CrossFadeMgr_FinishCrossFade()
{
    if (!pCrossFadeMgr)
        return 0;
    // Only the drawing stops; environment 4's surface is not released here but in the destructor.
    pCrossFadeMgr->m_On = 0;
    return 1;
}

void BlurMgr_SetBlurParam(float value)
{
    if (pBlurMgr) {
        pBlurMgr->m_Amount = value;
        pBlurMgr->m_Target = value;
    }
}
