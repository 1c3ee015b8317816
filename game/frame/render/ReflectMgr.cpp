/*
 * Keeps a small table of mirror slots and drives a second camera for each. Starting a slot records
 * its plane, environment and cameras, fills the environment's lights and sizes its render texture;
 * finishing it gives the texture and lights up again. Main then rebuilds the mirror camera from
 * game camera 5 on every run, and Draw paints the finished texture of type 0 slots into the game
 * environment. The active and draw fields decide whether a slot takes part in either pass.
 */
#include "game/frame/render/ReflectMgr.h"

#include <cmath>
#include <new>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/LightMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyScreen.h"
#include "kf_varn/KfMath.h"
#include "system/IzCollision.h"

CReflectMgr* pReflectMgr = nullptr;

namespace {

constexpr int kGameCamera = 5;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Clears w so that only the direction counts, and hands a zero-length vector back unscaled instead
// of dividing by zero.
KfVectorNNGL Unit(KfVectorNNGL v)
{
    v.w = 0.0f;
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? v * (1.0f / l) : v;
}

float Dot(const KfVectorNNGL& a, const KfVectorNNGL& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

ReflectPlane Normalised(const ReflectPlane* p)
{
    ReflectPlane r = *p;
    // Unit clears w, so the plane's own value is kept aside and put back.
    const float w = r.normal.w;
    r.normal = Unit(r.normal);
    r.normal.w = w;
    return r;
}

// The point mirrored in the plane through q with unit normal n.
KfVectorNNGL MirrorPoint(const KfVectorNNGL& p, const KfVectorNNGL& q, const KfVectorNNGL& n)
{
    // Needs a unit n, or the offset comes out wrong. With q at the origin and n = (0, 1, 0), the
    // point (0, 5, 0) has distance 5 and moves by -10 to (0, -5, 0).
    return p - n * (2.0f * Dot(p - q, n));
}

} // namespace

CReflectMgr::CReflectMgr(MlTask* parent) : MlTask(parent)
{
    pReflectMgr = this;
    for (REFLECT_WORK& w : m_Work)
        w = REFLECT_WORK{};
}

CReflectMgr::~CReflectMgr()
{
    for (int i = 0; i < REFLECTMGR_SLOT_COUNT; ++i)
        FinishReflect(i);
    // Cleared only if it still points here, so a manager created later stays registered.
    if (pReflectMgr == this)
        pReflectMgr = nullptr;
}

CReflectMgr::REFLECT_WORK* CReflectMgr::Slot(int slot)
{
    return slot >= 0 && slot < REFLECTMGR_SLOT_COUNT ? &m_Work[slot] : nullptr;
}

int CReflectMgr::StartReflect(const ReflectPlane* plane, int slot, int env, int camera, int type, int aspectCamera)
{
    REFLECT_WORK* w = Slot(slot);
    if (!w || !plane)
        return 0;
    // Must come before the fields are overwritten, since FinishReflect uses the old env to release
    // its texture and lights.
    if (w->active)
        FinishReflect(slot);
    w->active = 1;
    w->draw = 1;
    w->plane = Normalised(plane);
    w->type = type;
    w->env = env;
    w->camera = camera;
    w->aspectCamera = aspectCamera;
    if (pLightMgr)
        pLightMgr->SetGameLightToEnv(4, env);
    return CreateReflectTex(slot);
}

int CReflectMgr::CreateReflectTex(int slot)
{
    REFLECT_WORK* w = Slot(slot);
    if (!w)
        return 0;
    unsigned width, height;
    switch (w->type) {
    case 0: {
        HyEnv* game = EnvMgr_GetEnvPtr(ENVMGR_GAME_ENV);
        if (game && game->m_screen) {
            width = unsigned(game->m_screen->GetWidth());
            height = unsigned(game->m_screen->GetHeight());
        } else {
            GetRenderResolution(&width, &height);
        }
        // An eighth of the game picture per side, in whole pixels: 1280 x 720 gives 160 x 90.
        width /= 8;
        height /= 8;
        break;
    }
    case 1:
        width = height = 128;
        break;
    case 2:
        width = height = 512;
        break;
    case 3:
    case 4:
    case 5:
        width = height = 1024;
        break;
    default:
        return 0;
    }
    HyEnv* env = EnvMgr_GetEnvPtr(w->env);
    HyScreen* screen = env && w->env >= 0 ? env->m_screen : nullptr;
    // Without a screen there is nothing to render into, so the slot is freed and Main and Draw
    // pass over it.
    if (!screen) {
        w->active = 0;
        return 0;
    }
    const float fw = float(width), fh = float(height);
    screen->SetRect(0.0f, 0.0f, fw, fh);
    screen->SetCenter(fw * 0.5f, fh * 0.5f);
    screen->SetCenter2D(fw * 0.5f, fh * 0.5f);
    if (g_EnvMgr)
        g_EnvMgr->SetRenderTex(w->env, width, height, 0);
    HyCamera* aspect = CamMgr_GetCameraPtr(w->aspectCamera);
    if (!aspect)
        return 0;
    unsigned dw, dh;
    GetResolution(&dw, &dh);
    // The aspect follows the display resolution and not the texture, so a square 1024 x 1024
    // texture holds the full wide view squeezed. The casts keep the fraction that integer division
    // would lose.
    aspect->SetNNAspect(float(dw) / float(dh));
    return 1;
}

int CReflectMgr::ChangeReflectParam(const ReflectPlane* plane, int slot)
{
    REFLECT_WORK* w = Slot(slot);
    if (!w || !w->active || !plane)
        return 0;
    // Only the plane changes; texture, lights and cameras stay, and the next Main picks the new
    // plane up.
    w->plane = Normalised(plane);
    return 1;
}

int CReflectMgr::FinishReflect(int slot)
{
    REFLECT_WORK* w = Slot(slot);
    if (!w)
        return 0;
    // Finishing an idle slot touches no environment and still answers 1, so repeated calls do no
    // harm.
    if (w->active) {
        w->active = 0;
        EnvMgr_ClearRenderTex(w->env);
        LightMgr_ResetEnvLight(w->env);
    }
    return 1;
}

int CReflectMgr::SetReflectDrawFlag(int slot, unsigned on)
{
    REFLECT_WORK* w = Slot(slot);
    if (!w || !w->active)
        return 0;
    // Switching off stops the camera updates and the backdrop and makes IsReflect answer 0, but
    // the slot keeps its texture and lights.
    w->draw = int(on);
    return 1;
}

int CReflectMgr::IsReflect(int slot, int* env, int* aspectCamera, ReflectPlane* plane) const
{
    if (slot < 0 || slot >= REFLECTMGR_SLOT_COUNT)
        return 0;
    const REFLECT_WORK& w = m_Work[slot];
    if (!w.active || !w.draw)
        return 0;
    if (env)
        *env = w.env;
    if (aspectCamera)
        *aspectCamera = w.aspectCamera;
    if (plane) {
        *plane = w.plane;
        // For type 3 the stored normal is the line's direction, so the caller gets the mirror
        // normal MainProc last worked out.
        if (w.type == 3)
            plane->normal = w.lineNormal;
    }
    return 1;
}

void CReflectMgr::Main()
{
    for (REFLECT_WORK& w : m_Work)
        if (w.active && w.draw)
            MainProc(&w);
}

void CReflectMgr::MainProc(REFLECT_WORK* w)
{
    HyCamera* mirror = CamMgr_GetCameraPtr(w->camera);
    HyCamera* game = CamMgr_GetCameraPtr(kGameCamera);
    if (!mirror || !game)
        return;
    // The controller's view when there is one, else camera 5 as it stands.
    KfVectorNNGL position = *game->GetPosition(), target = *game->GetTarget(), up = *game->GetUpVector();
    CamCtrlMgr_GetCamPosition(&position);
    CamCtrlMgr_GetCamTarget(&target);
    CamCtrlMgr_GetCamUpVector(&up);
    KfVectorNNGL q = w->plane.point, n = w->plane.normal;
    if (w->type == 3) {
        // The normal runs from the line's nearest point to the camera, and the plane is pushed out
        // along it by the tube radius. For a line along z through the origin and a camera at (0,
        // 10, 0), n is (0, 1, 0) and q is (0, 3, 0), which mirrors the camera to y = -4.
        IzCollisionLine line;
        line.origin = w->plane.point;
        line.direction = w->plane.normal;
        KfVectorNNGL foot;
        IzCollisionDistanceP2L(&position, &line, &foot);
        n = Unit(position - foot);
        w->lineNormal = n;
        q = w->plane.point + n * REFLECTMGR_TUBE_RADIUS;
    }
    if (w->type != 4) {
        n = Unit(n);
        position = MirrorPoint(position, q, n);
        target = MirrorPoint(target, q, n);
        // Up is a direction, so the plane's position plays no part: over a floor with normal (0,
        // 1, 0), an up of (0, 1, 0) becomes (0, -1, 0).
        up = up - n * (2.0f * Dot(up, n));
    }
    mirror->SetPosition(position.x, position.y, position.z);
    mirror->SetTarget(target.x, target.y, target.z);
    mirror->SetUpVector(up.x, up.y, up.z);
    mirror->SetNNFovy(game->GetNNFovy());
    mirror->SetNNZNear(game->GetNNZNear());
    mirror->SetNNZFar(game->GetNNZFar());
}

void CReflectMgr::Draw()
{
    // DrawBackdrop uses camera 5 without a check of its own and relies on this one.
    HyCamera* game = CamMgr_GetCameraPtr(kGameCamera);
    if (!game)
        return;
    for (const REFLECT_WORK& w : m_Work)
        if (w.active && w.draw && w.type == 0)
            DrawBackdrop(w);
}

void CReflectMgr::DrawBackdrop(const REFLECT_WORK& w)
{
    HyEnv* env = EnvMgr_SetEnv(ENVMGR_GAME_ENV);
    if (!env)
        return;
    // One unit short of the far distance: 1000 gives z = -999.
    const float z = 1.0f - CamMgr_GetCameraPtr(kGameCamera)->GetNNZFar();
    if (KfMatrixNNGL* m = env->GetCurrentMatrix()) {
        KfUnitMatrix(m);
        m->m[14] = z;
    }
    // Fog would tint a quad this far away, so it is turned off for the draw and the previous
    // setting is put back below, even if HyPrimitiveBegin fails.
    const int fog = FogMgr_GetFogEnable();
    if (pFogMgr)
        pFogMgr->SetFogEnable(0);
    float width, height;
    if (env->m_screen) {
        width = env->m_screen->GetWidth();
        height = env->m_screen->GetHeight();
    } else {
        unsigned dw, dh;
        GetResolution(&dw, &dh);
        width = float(dw), height = float(dh);
    }
    // Mirrored left to right: u runs from 1 at the left to 0 at the right.
    const KfTextureVertex quad[4] = {
        {0.0f, 0.0f, z, 1.0f, 1.0f, kWhite},
        {width, 0.0f, z, 0.0f, 1.0f, kWhite},
        {0.0f, height, z, 1.0f, 0.0f, kWhite},
        {width, height, z, 0.0f, 0.0f, kWhite},
    };
    if (HyPrimitiveBegin()) {
        HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, 0);
        HyPrimitiveSetTextureSurface(EnvMgr_GetRenderTex(w.env));
        HyPrimitiveSetTextureVertex(quad, 4, 4);
        HyPrimitiveEnd();
    }
    if (pFogMgr)
        pFogMgr->SetFogEnable(unsigned(fog));
}

// The result needs no keeping, as the constructor registers the object in pReflectMgr.
void new_ReflectMgr(MlTask* parent) { new (std::nothrow) CReflectMgr(parent); }

int ReflectMgr_StartReflect(ReflectPlane* plane, int slot, int env, int camera, int type, int aspectCamera)
{
    return pReflectMgr ? pReflectMgr->StartReflect(plane, slot, env, camera, type, aspectCamera) : 0;
}

int ReflectMgr_ChangeReflectParam(ReflectPlane* plane, int slot)
{
    return pReflectMgr ? pReflectMgr->ChangeReflectParam(plane, slot) : 0;
}

int ReflectMgr_FinishReflect(int slot) { return pReflectMgr ? pReflectMgr->FinishReflect(slot) : 0; }

int ReflectMgr_SetReflectDrawFlag(int slot, unsigned on)
{
    return pReflectMgr ? pReflectMgr->SetReflectDrawFlag(slot, on) : 0;
}

int ReflectMgr_IsReflect(int slot, int* env, int* aspectCamera, ReflectPlane* plane)
{
    return pReflectMgr ? pReflectMgr->IsReflect(slot, env, aspectCamera, plane) : 0;
}
