/*
 * Owns the render environments and their surfaces, draws each environment through a shared pbuffer
 * or without it, and stretches the game scene's image over the display. SetRenderTex and
 * ClearRenderTex decide which way an environment goes, since RenderOne uses the pbuffer when a
 * surface exists. InitGameScreenMag must have built environment 5's surfaces before
 * DrawGameScreenMag has anything to show. The current-environment pointers of the framework and
 * the spangle layer are shared global state, which SetEnv changes and the destructor clears. The
 * free functions forward to g_EnvMgr, which EnvMgrInit creates and EnvMgrExit deletes.
 */
#include "game/frame/render/EnvMgr.h"

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyPBuffer.h"
#include "graphics/HyScreen.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "nn/SpkBase.h"
#include "nn/SpkBufferManager.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnGL.h"
#include "nnlib/nnMath.h"

#include <algorithm>
#include <new>

CEnvMgr* g_EnvMgr = nullptr;
HyPBuffer* g_pEnvPBuffer = nullptr;

namespace {

constexpr uint32_t kColorKind = 0xF5000000u;
constexpr uint32_t kShadowKind = 0xF6000000u;
constexpr uint32_t kDepthKind = 0xF7000000u;
// Draw entries and spangle draw entries per frame; -1: as many spangle entries.
constexpr int kCapacity[ENVMGR_ENV_COUNT][2] = {
    {1024, -1}, {1024, -1}, {1024, -1}, {1024, -1}, {1024, -1}, {1024, -1}, {1024, -1}, {16, 0},   {16, 0},
    {16, 0},    {16, 0},    {16, 0},    {16, 0},    {16, 0},    {1024, -1}, {1024, -1}, {1024, 0}, {1024, 0},
};

bool InRange(int i) { return i >= 0 && i < ENVMGR_ENV_COUNT; }
bool IsShadowMap(int i) { return i == 2 || i == 3; }

HyTextureSurface* NewSurface(unsigned width, unsigned height, uint32_t kind)
{
    return new (std::nothrow) HyTextureSurface(int(width), int(height), kind, nullptr, nullptr, 0);
}

void MakeCurrent(HyEnv* env)
{
    _hy_env_current = env;
    // The spangle pointer stays as it was when env has no spangle environment, so the two globals
    // can then name different environments.
    if (env->m_spkEnv)
        _gpCurrentEnv = env->m_spkEnv;
}

} // namespace

CEnvMgr::CEnvMgr() : m_Current(ENVMGR_GAME_ENV), m_Spare(0), m_SpkBufferList{0, nullptr}
{
    for (int i = 0; i < ENVMGR_ENV_COUNT; ++i) {
        m_Env[i] = new (std::nothrow) HyEnv(kCapacity[i][0], kCapacity[i][1]);
        m_ColorSurface[i] = nullptr;
        m_DepthSurface[i] = nullptr;
    }
    // Keeps the globals in step with m_Current, which starts at environment 5.
    if (m_Env[ENVMGR_GAME_ENV])
        MakeCurrent(m_Env[ENVMGR_GAME_ENV]);
    unsigned width, height;
    GetRenderResolution(&width, &height);
    // Each side is raised on its own: a 1280 x 720 render size gives a 1280 x 1024 pbuffer.
    width = std::max(width, ENVMGR_PBUFFER_MIN);
    height = std::max(height, ENVMGR_PBUFFER_MIN);
    g_pEnvPBuffer = new (std::nothrow) HyPBuffer(int(width), int(height), 0);
}

CEnvMgr::~CEnvMgr()
{
    // Cleared before the deletes, so the framework is not left with a pointer to a deleted
    // environment.
    _hy_env_current = nullptr;
    // The spangle layer must not keep pointing at a surface that is going.
    DetachSpkBuffer();
    for (int i = 0; i < ENVMGR_ENV_COUNT; ++i) {
        if (m_Env[i] && _gpCurrentEnv == m_Env[i]->m_spkEnv)
            _gpCurrentEnv = nullptr;
        delete m_Env[i];
        m_Env[i] = nullptr;
        DestroySurfaces(i);
    }
    delete g_pEnvPBuffer;
    g_pEnvPBuffer = nullptr;
}

HyEnv* CEnvMgr::GetEnvPtr(int i) const
{
    if (i < 0)
        return _hy_env_current;
    return i < ENVMGR_ENV_COUNT ? m_Env[i] : nullptr;
}

HyEnv* CEnvMgr::SetEnv(int i)
{
    if (!InRange(i) || !m_Env[i])
        return nullptr;
    MakeCurrent(m_Env[i]);
    m_Current = i;
    return m_Env[i];
}

int CEnvMgr::IsEnableRender(int i) const
{
    if (!InRange(i) || !m_Env[i])
        return 0;
    return m_Env[i]->m_camera && m_Env[i]->m_screen ? 1 : 0;
}

void CEnvMgr::DetachSpkBuffer()
{
    // Detaches only when the number holds data, so callers need not know whether environment 0
    // ever had a surface.
    if (SpkBufferManagerGetData(ENVMGR_SPK_BUFFER, nullptr))
        SpkBufferManagerDetach(ENVMGR_SPK_BUFFER);
}

void CEnvMgr::DestroySurfaces(int i)
{
    if (m_ColorSurface[i])
        m_ColorSurface[i]->Destroy();
    m_ColorSurface[i] = nullptr;
    if (m_DepthSurface[i])
        m_DepthSurface[i]->Destroy();
    m_DepthSurface[i] = nullptr;
}

int CEnvMgr::SetRenderTex(int i, unsigned width, unsigned height, unsigned)
{
    if (!InRange(i) || i == ENVMGR_GAME_ENV)
        return 1;
    // m_SpkBufferList points at the old surface's texture info, so the buffer is detached before
    // that surface goes.
    if (i == 0)
        DetachSpkBuffer();
    DestroySurfaces(i);
    if (IsShadowMap(i)) {
        // A shadow map gets no colour surface, so GetRenderTex gives null for 2 and 3.
        m_DepthSurface[i] = NewSurface(width, height, kShadowKind);
        return 1;
    }
    m_ColorSurface[i] = NewSurface(width, height, kColorKind);
    if (i == 0 && m_ColorSurface[0] && m_ColorSurface[0]->m_unit) {
        // The manager is given the address of this member, so the list must live as long as the
        // attachment; a local one would not.
        m_SpkBufferList.count = 1;
        m_SpkBufferList.entries = m_ColorSurface[0]->m_unit->_getTexInfo();
        SpkBufferManagerAttach(&m_SpkBufferList, ENVMGR_SPK_BUFFER, 2);
    }
    return 1;
}

int CEnvMgr::ClearRenderTex(int i)
{
    if (!InRange(i) || i == ENVMGR_GAME_ENV)
        return 1;
    if (i == 0)
        DetachSpkBuffer();
    DestroySurfaces(i);
    return 1;
}

HyTextureSurface* CEnvMgr::GetRenderTex(int i) const { return InRange(i) ? m_ColorSurface[i] : nullptr; }

void CEnvMgr::RenderOne(int i)
{
    if (IsEnableRender(i)) {
        HyEnv* env = m_Env[i];
        // Either surface is enough, as a shadow map has only the depth one. With neither, the
        // environment is rendered without the pbuffer.
        if (m_ColorSurface[i] || m_DepthSurface[i]) {
            env->Render(m_ColorSurface[i], m_DepthSurface[i], HyFrameBufferMode(0), 0, 1, g_pEnvPBuffer);
            // The surfaces were copied in the pbuffer's context: finished there, the
            // window's context samples what was drawn, not a copy still under way.
            nnGetGlTable().Finish();
        } else {
            env->Render(1);
        }
    }
    // Stands outside the check above, so the magnified image is tried even when environment 5
    // lacks a camera or a screen.
    if (i == ENVMGR_GAME_ENV)
        DrawGameScreenMag();
}

void CEnvMgr::RenderEnv(int i)
{
    if (i > ENVMGR_ENV_COUNT - 1)
        return;
    if (i >= 0) {
        RenderOne(i);
        return;
    }
    // The ascending order matters: environments 0 to 4, the shadow maps among them, are rendered
    // before the scene, and those after 5 follow its magnified image, which would otherwise cover
    // them.
    for (int n = 0; n < ENVMGR_ENV_COUNT; ++n)
        RenderOne(n);
}

void CEnvMgr::DrawGameScreenMag()
{
    // The pbuffer must be left first, as the quad below is meant for the display.
    HySetPBufferDeactive();
    HyEnv* env = m_Env[ENVMGR_GAME_ENV];
    HyTextureSurface* surface = m_ColorSurface[ENVMGR_GAME_ENV];
    // A frame that queued nothing into the scene keeps what is on the screen.
    if (!env || (env->m_main.used == 0 && env->m_spk.used == 0))
        return;
    if (!surface || !surface->m_unit || !surface->m_unit->_getTexInfo())
        return;
    unsigned width, height;
    GetResolution(&width, &height);
    const float w = float(width), h = float(height);

    NNS_MATRIX projection;
    nnMakePerspectiveMatrix(&projection, 8192, float(width / height), 1.0f, 10000.0f);
    nnSetProjection(&projection, 1);
    // Elements 2 and 3 take the centre, 10 and 11 the size: a 1920 x 1080 display gives 960, 540,
    // 1920 and 1080.
    nngScreen[2] = w * 0.5f;
    nngScreen[3] = h * 0.5f;
    nngScreen[10] = w;
    nngScreen[11] = h;
    // The far corner is the last pixel: 1919, 1079 on a 1920 x 1080 display.
    const float clip[4] = {0.0f, 0.0f, w - 1.0f, h - 1.0f};
    nnSetClipScreenCoordinates(clip);

    const _NNS_TEXLIST list = {1, surface->m_unit->_getTexInfo()};
    nnSetPrimitiveTexNum(&list, 0);
    nnSetPrimitiveTexState(0, 0, 0, 0);
    nnSetPrimitiveBlend(1);
    // With GL_ALWAYS, whatever the depth buffer holds cannot hide the quad; GL_LEQUAL is set again
    // at the end for the 2D primitives that follow.
    nnSetPrimitive2DDepthFuncGL(GL_ALWAYS);
    nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_PCT, 0);
    // TexParameteri changes whichever texture is bound at that moment, so these calls belong after
    // the primitive set-up above.
    nnGetGlTable().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Colour targets are clamped: the top row must not blend with the bottom one.
    nnGetGlTable().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    nnGetGlTable().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Textures are stored bottom-up: v runs from 1 at the top to 0 at the bottom.
    const NNS_PRIM2D_PCT quad[4] = {
        {0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
        {w, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
        {0.0f, h, 0xFFFFFFFFu, 0.0f, 0.0f},
        {w, h, 0xFFFFFFFFu, 1.0f, 0.0f},
    };
    nnDrawPrimitive2D(1, quad, 4, -1.0f);
    nnEndDrawPrimitive2D();
    nnSetPrimitive2DDepthFuncGL(GL_LEQUAL);
}

void CEnvMgr::SetSpkCamera(int i)
{
    if (i > ENVMGR_ENV_COUNT - 1)
        return;
    const int first = i < 0 ? 0 : i;
    const int last = i < 0 ? ENVMGR_ENV_COUNT - 1 : i;
    for (int n = first; n <= last; ++n)
        if (m_Env[n])
            m_Env[n]->SetSpkCamera();
}

HyTextureSurface* CEnvMgr::InitGameScreenMag()
{
    unsigned displayWidth, displayHeight, renderWidth, renderHeight;
    GetResolution(&displayWidth, &displayHeight);
    GetRenderResolution(&renderWidth, &renderHeight);
    float width = float(displayWidth), height = float(displayHeight);
    // The ratio comes from the widths alone, which keeps the display's shape: a 1280 x 720 display
    // with a render width of 640 gives 0.5 and so 640 x 360. A render width at or above the
    // display's leaves the display size.
    if (renderWidth < displayWidth) {
        const float s = float(renderWidth) / float(displayWidth);
        width = float(displayWidth) * s;
        height = float(displayHeight) * s;
    }
    if (HyEnv* env = m_Env[ENVMGR_GAME_ENV]) {
        if (HyScreen* screen = env->m_screen) {
            // The screen and the surfaces below take the same size, so the scene fills the image
            // that is later stretched over the display.
            screen->SetRect(0.0f, 0.0f, width, height);
            screen->SetCenter(width * 0.5f, height * 0.5f);
            screen->SetCenter2D(width * 0.5f, height * 0.5f);
        }
    }
    DestroySurfaces(ENVMGR_GAME_ENV);
    m_ColorSurface[ENVMGR_GAME_ENV] = NewSurface(unsigned(width), unsigned(height), kColorKind);
    m_DepthSurface[ENVMGR_GAME_ENV] = NewSurface(unsigned(width), unsigned(height), kDepthKind);
    return m_DepthSurface[ENVMGR_GAME_ENV];
}

void EnvMgrInit()
{
    if (!g_EnvMgr)
        g_EnvMgr = new (std::nothrow) CEnvMgr;
}

void EnvMgrExit()
{
    delete g_EnvMgr;
    g_EnvMgr = nullptr;
}

HyEnv* EnvMgr_GetEnvPtr(int i) { return g_EnvMgr ? g_EnvMgr->GetEnvPtr(i) : nullptr; }
HyEnv* EnvMgr_SetEnv(int i) { return g_EnvMgr ? g_EnvMgr->SetEnv(i) : nullptr; }
int EnvMgr_ClearRenderTex(int i) { return g_EnvMgr ? g_EnvMgr->ClearRenderTex(i) : 0; }
HyTextureSurface* EnvMgr_GetRenderTex(int i) { return g_EnvMgr ? g_EnvMgr->GetRenderTex(i) : nullptr; }

void EnvMgr_InitGameScreenMag()
{
    if (g_EnvMgr)
        g_EnvMgr->InitGameScreenMag();
}

int EnvMgr_GetCurrEnv() { return g_EnvMgr ? g_EnvMgr->m_Current : 0; }

void EnvMgr_GetSceneSize(float* width, float* height)
{
    HyEnv* game = EnvMgr_GetEnvPtr(ENVMGR_GAME_ENV);
    if (game && game->m_screen) {
        *width = game->m_screen->GetWidth();
        *height = game->m_screen->GetHeight();
    } else {
        unsigned dw, dh;
        GetResolution(&dw, &dh);
        *width = float(dw), *height = float(dh);
    }
}

void EnvMgr_SetUpPassEnv(int e, int targetSize, bool toScreen)
{
    float w = float(targetSize), h = float(targetSize);
    if (!toScreen) {
        if (g_EnvMgr)
            g_EnvMgr->SetRenderTex(e, targetSize, targetSize, 0);
    } else {
        // Without a surface RenderOne skips the pbuffer for this environment, which is how the
        // last pass reaches the screen.
        EnvMgr_ClearRenderTex(e);
        unsigned dw, dh;
        GetResolution(&dw, &dh);
        w = float(dw), h = float(dh);
    }
    HyEnv* env = EnvMgr_GetEnvPtr(e);
    if (HyScreen* screen = env ? env->m_screen : nullptr) {
        screen->SetRect(0.0f, 0.0f, w, h);
        screen->SetAspect(w, h);
        screen->SetCenter(w * 0.5f, h * 0.5f);
        screen->SetCenter2D(w * 0.5f, h * 0.5f);
    }
    // Camera number `e`, whichever environment it is bound to; the passes draw screen
    // quads, so its aspect changes nothing they show.
    if (HyCamera* camera = CamMgr_GetCameraPtr(e))
        camera->SetNNAspect(w / h);
}

int EnvMgr_SetUIEnvOffset(float dx, float dy)
{
    HyEnv* env = EnvMgr_GetEnvPtr(ENVMGR_UI_TOP_ENV);
    HyScreen* screen = env ? env->m_screen : nullptr;
    if (!screen)
        return 0;
    // The display rectangle: the screen rectangle of a UI layer is its layout size.
    float x0, y0, x1, y1;
    // The current rectangle is read and shifted, so two calls with dx 10 move it by 20, and going
    // back takes the opposite offset.
    screen->GetDispRect(&x0, &y0, &x1, &y1);
    screen->SetDispRect(x0 + dx, y0 + dy, x1 + dx, y1 + dy);
    return 1;
}

CUIRenderEnv::CUIRenderEnv()
{
    // Both managers must exist by now; otherwise nothing is bound and the caller is not told.
    if (g_CamMgr && g_EnvMgr)
        g_CamMgr->SetCam(g_EnvMgr->GetEnvPtr(ENVMGR_UI_TOP_ENV), ENVMGR_UI_TOP_ENV);
}

void EnvMgr_BracketTextureLODBias(unsigned on, float bias, float* saved)
{
    HyEnv* env = _hy_env_current;
    HyAttribute* a = env ? env->GetAttribute() : nullptr;
    if (!a)
        return;
    // The caller keeps *saved between the two calls. An off call must follow an on call, since it
    // writes back whatever *saved holds.
    if (on)
        *saved = a->textureLODBias;
    env->_stackAttribute();
    // Fetched again, because _stackAttribute may have put another attribute in place of the one
    // read above.
    if ((a = env->GetAttribute()))
        a->textureLODBias = on ? bias : *saved;
}
