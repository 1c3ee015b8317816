/*
 * Turns light settings into the matrices and texture names that shadowed materials need.
 * SetShadowParam poses a map's light camera and stores its settings, while Enable separately
 * switches the map on. From then on Main makes the depth surfaces once and on each run rebuilds
 * the texture matrices from the game camera and hands both maps to the material layer. The cast
 * functions copy the current number of enabled maps into an environment's attributes.
 */
#include "game/frame/render/ShadowMgr.h"

#include <cmath>
#include <new>

#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyScreen.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/nnMath.h"

CShadowMgr* pShadowMgr = nullptr;
// The constructor sets this again, so another value must be assigned after the manager exists and
// before its first active Main.
float g_shadowOffset = -15.0f;

namespace {

constexpr int kGameCamera = 5;
// Map 0 uses camera and environment 2, map 1 uses 3.
constexpr int kFirstMapEnv = 2;
// The kind-0 light camera looks at a point this far ahead of the game camera from
// this far back along the light's direction, over this field of view (20 degrees).
constexpr float kAhead = 30.0f;
constexpr float kBack = 400.0f;
// In units of 65536 to a full turn, 3640 is 19.995 degrees.
constexpr int kFollowFov = 3640;

bool ValidMap(int map) { return map >= 0 && map < SHADOWMGR_MAP_COUNT; }

KfVectorNNGL Cross(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    return KfDirection(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Length(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

KfVectorNNGL Unit(const KfVectorNNGL& v)
{
    const float l = Length(v);
    // A zero vector comes back unchanged instead of being divided by zero.
    return l > 0.0f ? v * (1.0f / l) : v;
}

// The light camera's up vector: the unit cross product a x b, or, where it vanishes
// (a at the origin or along b), a fixed unit vector perpendicular to b, so that the
// view never divides by zero.
KfVectorNNGL UpVector(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    const KfVectorNNGL c = Cross(a, b);
    const float l = Length(c);
    // The cross product's length is |a||b| times the sine of the angle, so this tests for a sine
    // above 1e-6. With a at the origin both sides are 0 and the strict comparison sends it to the
    // fallback.
    if (l > 1e-6f * Length(a) * Length(b))
        return c * (1.0f / l);
    // The helper axis must not be parallel to b. For a light straight down, b = (0, -1, 0), the X
    // axis is taken and the result is (0, 0, 1).
    const bool alongY = std::fabs(b.y) >= std::fabs(b.x) && std::fabs(b.y) >= std::fabs(b.z);
    const KfVectorNNGL p = Cross(b, alongY ? KfDirection(1, 0, 0) : KfDirection(0, 1, 0));
    const float pl = Length(p);
    return pl > 0.0f ? p * (1.0f / pl) : KfDirection(0, 1, 0);
}

void PoseLightCamera(HyCamera* cam, const KfVectorNNGL& position, const KfVectorNNGL& target,
                     const KfVectorNNGL& up, int fov, float nearRange, float farRange)
{
    // The maps are square, 1024 by 1024, hence an aspect of 1.
    cam->SetNNAspect(1.0f);
    cam->SetPosition(position.x, position.y, position.z);
    cam->SetTarget(target.x, target.y, target.z);
    cam->SetUpVector(up.x, up.y, up.z);
    cam->SetNNFovy(fov);
    cam->SetNNZNear(nearRange);
    cam->SetNNZFar(farRange);
}

// Kind, direction, ranges and texture name survive this. A kind-1 light loses its view and
// projection, which Main does not rebuild, so it needs SetShadowParam again before it is
// re-enabled.
void ResetWork(ShadowWork* w)
{
    KfUnitMatrix(&w->view);
    KfUnitMatrix(&w->projection);
    KfUnitMatrix(&w->texture);
    w->factor[0] = w->factor[1] = w->factor[2] = 1.0f;
    w->enabled = 0;
}

} // namespace

// Starts switched off: Main and the cast bits stay idle until the first Enable.
CShadowMgr::CShadowMgr(MlTask* parent) : MlTask(parent), m_Off(1), m_Ready(0), m_Count(0), m_CastBits(0)
{
    pShadowMgr = this;
    for (ShadowWork& w : m_Work) {
        w = ShadowWork{};
        ResetWork(&w);
    }
    g_shadowOffset = -15.0f;
}

CShadowMgr::~CShadowMgr()
{
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
        EnvMgr_ClearRenderTex(kFirstMapEnv + map);
        m_Work[map].glTexture = 0;
        ResetWork(&m_Work[map]);
    }
    Recount();
    // Cleared only if it still points here, so a manager created later keeps its place.
    if (pShadowMgr == this)
        pShadowMgr = nullptr;
}

void CShadowMgr::Recount()
{
    m_Count = 0;
    for (const ShadowWork& w : m_Work)
        m_Count += w.enabled ? 1 : 0;
    // This is a count, not a mask of maps: either map alone gives 0x20000, both give 0x40000.
    m_CastBits = uint32_t(m_Count) * SHADOWMGR_CAST_STEP;
}

int CShadowMgr::Enable(int i)
{
    if (!ValidMap(i))
        return 0;
    m_Work[i].enabled = 1;
    // Nothing in this class sets it back to 1, so after the last map is disabled Main still runs
    // and hands over neutral factors.
    m_Off = 0;
    Recount();
    return 1;
}

int CShadowMgr::Disable(int i)
{
    if (!ValidMap(i))
        return 0;
    ResetWork(&m_Work[i]);
    m_Count = 0;
    m_CastBits = 0;
    if (!m_Off)
        Recount();
    return 1;
}

// Checks both cameras before changing anything, so a refused call leaves the map as it was. It
// does not enable the map.
int CShadowMgr::SetShadowParam(int map, const ShadowParam* p)
{
    if (!ValidMap(map) || !p)
        return 0;
    HyCamera* cam = CamMgr_GetCameraPtr(kFirstMapEnv + map);
    if (!cam || !CamMgr_GetCameraPtr(kGameCamera))
        return 0;
    // The framework's roll derives an up vector of its own from position and target;
    // it goes first so that the light's up vector stands.
    cam->SetRoll(0);
    const KfVectorNNGL target = p->position + p->direction;
    PoseLightCamera(cam, p->position, target, UpVector(p->position, p->direction), p->fov, p->nearRange,
                    p->farRange);
    ShadowWork& w = m_Work[map];
    w.kind = p->kind;
    // A fixed light gets its matrices once, here. The other kind only stores what FollowView needs
    // to build them on each run.
    if (p->kind == 1) {
        cam->GetMatrix(&w.view);
        nnMakePerspectiveMatrix(&w.projection, p->fov, 1.0f, p->nearRange, p->farRange);
    } else {
        w.farRange = p->farRange;
        w.nearRange = p->nearRange;
        w.direction = p->direction;
    }
    HyEnv* env = EnvMgr_GetEnvPtr(kFirstMapEnv + map);
    if (HyScreen* screen = env ? env->m_screen : nullptr) {
        const float size = float(SHADOWMGR_MAP_SIZE);
        // The screen rectangle covers the whole map, with its centre at 512, 512.
        screen->SetRect(0.0f, 0.0f, size, size);
        screen->SetAspect(1.0f, 1.0f);
        screen->SetCenter(size * 0.5f, size * 0.5f);
        screen->SetCenter2D(size * 0.5f, size * 0.5f);
        screen->SetClippingFar(p->farRange);
        screen->SetClippingNear(p->nearRange);
    }
    for (int i = 0; i < 3; ++i)
        w.factor[i] = p->factor[i];
    return 1;
}

// Reached once, from the first Main that runs with shadows on.
void CShadowMgr::MakeSurfaces()
{
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
        const int e = kFirstMapEnv + map;
        if (g_EnvMgr)
            g_EnvMgr->SetRenderTex(e, SHADOWMGR_MAP_SIZE, SHADOWMGR_MAP_SIZE, 0);
        HyTextureSurface* depth = g_EnvMgr ? g_EnvMgr->m_DepthSurface[e] : nullptr;
        const _NNS_TEXINFO* info = depth && depth->m_unit ? depth->m_unit->_getTexInfo() : nullptr;
        // Texture 0 stands for a map without a depth surface.
        m_Work[map].glTexture = info ? info->texture : 0;
        if (HyEnv* env = EnvMgr_GetEnvPtr(e)) {
            env->_stackAttribute();
            env->m_attribute->polygonOffsetFactor = g_shadowOffset;
            env->m_attribute->polygonOffsetUnits = 0.0f;
            env->SetSpkDrawShadowMap(1);
            env->SetSpkDrawShadowPolygonOffset(g_shadowOffset, 0.0f);
        }
    }
    m_Ready = 1;
}

// With the game camera at the origin looking along -Z and a light direction of (0, -1, 0), the
// target is (0, 0, -30) and the light sits at (0, 400, -30). The distance is 400 only for a
// direction of unit length.
void CShadowMgr::FollowView(int map, const KfVectorNNGL& position, const KfVectorNNGL& target)
{
    ShadowWork& w = m_Work[map];
    HyCamera* cam = CamMgr_GetCameraPtr(kFirstMapEnv + map);
    if (!cam)
        return;
    const KfVectorNNGL ahead = position + Unit(target - position) * kAhead;
    const KfVectorNNGL light = ahead - w.direction * kBack;
    PoseLightCamera(cam, light, ahead, UpVector(light, w.direction), kFollowFov, w.nearRange, w.farRange);
    cam->GetMatrix(&w.view);
    nnMakePerspectiveMatrix(&w.projection, kFollowFov, 1.0f, w.nearRange, w.farRange);
}

void CShadowMgr::Main()
{
    HyCamera* game = CamMgr_GetCameraPtr(kGameCamera);
    if (m_Off || !game)
        return;
    if (!m_Ready)
        MakeSurfaces();
    KfMatrixNNGL gameView, gameInverse;
    game->GetMatrix(&gameView);
    // The inverse leads from the game camera's view space back to the world, where the light's
    // view can take over.
    nnInvertMatrix(&gameInverse, &gameView);
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
        ShadowWork& w = m_Work[map];
        if (!w.enabled)
            continue;
        // Must come before the products below, since it rewrites this map's view and projection.
        if (w.kind != 1)
            FollowView(map, *game->GetPosition(), *game->GetTarget());
        KfMatrixNNGL t;
        nnMultiplyMatrix(&t, &w.view, &gameInverse);
        nnMultiplyProjectionMatrix(&t, &w.projection, &t);
        // Halving and then adding a half carries x and y from -1..1 to the 0..1 of a texture.
        nnMultiplyScalingMatrix44(&t, 0.5f, 0.5f, 1.0f, &t);
        nnMultiplyTranslationMatrix44(&t, 0.5f, 0.5f, 1.0f, &t);
        w.texture = t;
    }
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
        const ShadowWork& w = m_Work[map];
        const float* f = w.factor;
        static const float kNone[3] = {1.0f, 1.0f, 1.0f};
        // SetShadowParam may have given factors to a map that is still off; neutral ones are sent
        // in their place.
        if (!w.enabled)
            f = kNone;
        nnSetMaterialControlShadowMapGL(map, w.glTexture, &w.texture, f[0], f[1], f[2]);
    }
}

// The constructor publishes the object through pShadowMgr, so the result of new is not kept.
void new_ShadowMgr(MlTask* parent) { new (std::nothrow) CShadowMgr(parent); }

int ShadowMgr_Enable(int i) { return pShadowMgr ? pShadowMgr->Enable(i) : 0; }

int ShadowMgr_Disable(int i) { return pShadowMgr ? pShadowMgr->Disable(i) : 0; }

int ShadowMgr_SetParam(ShadowParam* p, int map) { return pShadowMgr ? pShadowMgr->SetShadowParam(map, p) : 0; }

int ShadowMgr_SetShadowCast(HyEnv* env)
{
    if (!pShadowMgr || !env)
        return 0;
    // Counts as success, but the environment's attributes stay untouched while shadows are off.
    if (pShadowMgr->m_Off)
        return 1;
    env->_stackAttribute();
    env->m_attribute->_setControl(~SHADOWMGR_CAST_MASK, pShadowMgr->m_CastBits);
    return 1;
}

int ShadowMgr_ClearShadowCast(HyEnv* env)
{
    if (!pShadowMgr || !env)
        return 0;
    // Unlike the setter, this works while shadows are off too, so old cast bits can still be
    // removed.
    env->_stackAttribute();
    env->m_attribute->_setControl(~SHADOWMGR_CAST_MASK, 0);
    return 1;
}
