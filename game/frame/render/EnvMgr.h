// The render-environment manager: the game's eighteen numbered render environments,
// their optional render surfaces and the one pbuffer every surface is drawn through.
// Environment 5 holds the game scene, rendered at the reduced render resolution and
// magnified over the display right after it; 14 to 16 are the UI layers on top.
#pragma once

#include "nnlib/Texture/nnTexList.h"

class HyEnv;
class HyPBuffer;
class HyTextureSurface;

constexpr int ENVMGR_ENV_COUNT = 18;
constexpr int ENVMGR_GAME_ENV = 5;
constexpr int ENVMGR_UI_TOP_ENV = 16;
// Environment 0's image is published to the spangle layer under this buffer number.
constexpr int ENVMGR_SPK_BUFFER = 10;
// Shadow and reflection targets of up to this size are copied whole out of the shared
// pbuffer, so it is never smaller, whatever the render resolution.
constexpr unsigned ENVMGR_PBUFFER_MIN = 1024;

class CEnvMgr {
public:
    CEnvMgr();
    ~CEnvMgr();

    // i < 0: the framework's current environment, whoever made it current.
    HyEnv* GetEnvPtr(int i) const;
    // Makes environment i current for the framework and the spangle layer; null
    // (nothing changed) outside 0..17 or where there is no environment.
    HyEnv* SetEnv(int i);
    // Non-zero when environment i has both a camera and a screen; 0 outside 0..17.
    int IsEnableRender(int i) const;
    // A new render surface of width x height: a compared depth target for the shadow
    // maps 2 and 3, a colour target for the others. Environment 5 keeps its own.
    int SetRenderTex(int i, unsigned width, unsigned height, unsigned unused);
    int ClearRenderTex(int i);
    HyTextureSurface* GetRenderTex(int i) const;
    // i < 0: all, in index order; environment 5 is followed by its magnified image.
    void RenderEnv(int i);
    // Hands environment i's camera to its spangle environment; i < 0: all of them.
    void SetSpkCamera(int i);
    // (Re)builds environment 5's surfaces and screen at the render resolution.
    HyTextureSurface* InitGameScreenMag();

    int m_Current;
    HyEnv* m_Env[ENVMGR_ENV_COUNT];
    HyTextureSurface* m_ColorSurface[ENVMGR_ENV_COUNT];
    HyTextureSurface* m_DepthSurface[ENVMGR_ENV_COUNT];
    int m_Spare;
    // What spangle buffer 10 points at: a texture list of environment 0's one texture.
    _NNS_TEXLIST m_SpkBufferList;

private:
    void RenderOne(int i);
    void DrawGameScreenMag();
    void DestroySurfaces(int i);
    void DetachSpkBuffer();
};

extern CEnvMgr* g_EnvMgr;
extern HyPBuffer* g_pEnvPBuffer;

void EnvMgrInit();
void EnvMgrExit();

// Free forms on g_EnvMgr; each answers null or 0 (and does nothing) without it.
HyEnv* EnvMgr_GetEnvPtr(int i);
HyEnv* EnvMgr_SetEnv(int i);
int EnvMgr_ClearRenderTex(int i);
HyTextureSurface* EnvMgr_GetRenderTex(int i);
void EnvMgr_InitGameScreenMag();
int EnvMgr_GetCurrEnv();
// Brackets an owner's draws with its texture LOD bias in the current environment's
// draw attribute (made private first): on keeps the bias there in *saved and writes
// `bias`; off writes *saved back. Nothing without a current environment.
void EnvMgr_BracketTextureLODBias(unsigned on, float bias, float* saved);
// The size the game scene is drawn at: the game environment's screen, or the display
// without it. The post passes scale their steps by it.
void EnvMgr_GetSceneSize(float* width, float* height);
// Points a post pass's environment (and the camera of the same number) at its target:
// a square render texture of `targetSize`, or the screen (at the display's size) for
// the last pass.
void EnvMgr_SetUpPassEnv(int env, int targetSize, bool toScreen);
// Moves environment 16's display rectangle by (dx, dy); the moves add up. 0 when
// environment 16 has no screen.
int EnvMgr_SetUIEnvOffset(float dx, float dy);

// Binds camera and screen 16 to environment 16.
class CUIRenderEnv {
public:
    CUIRenderEnv();
};
