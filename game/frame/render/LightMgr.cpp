/*
 * Keeps sets of lights and feeds them to the render environments: set 0 is the extra set, shown
 * beside whichever scene is current, and sets from 1 up are scenes with an ambient light each. The
 * setters change an entry and bind it if its set is on display. Main then drives the entries while
 * the game is not paused: motions first, then the extra kinds, then the easings, and last the two
 * shader uniforms. That order matters, because the extra kinds read lights that a motion has just
 * posed, and a later step overrides an earlier one. The lights are created in the constructor and
 * destroyed in FinishLight.
 */
#include "game/frame/render/LightMgr.h"

#include <cmath>
#include <new>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnMath.h"
#include "system/IzError.h"

CLightMgr* pLightMgr = nullptr;

namespace {

constexpr int kGameEnv = ENVMGR_GAME_ENV;
// Scene lights fill the slots from 0 and the extra set those from 4, so both can be bound at once.
constexpr int kExtraSlot = 4;
// Light slots the manager fills in any environment: the scene's and the extra set's.
constexpr int kSlots = 8;
// Kinds 4 and 5 tilt the light down from the view's yaw by these angles.
constexpr int kTiltX = -55040;
constexpr int kTiltY = 3312;
// Kind 7 turns the gun's direction by these.
constexpr int kGunTurnY = 7437;
constexpr int kGunTurnX = 57053;
// Added once per Main run without regard to frame time, so a full turn takes about 200 runs.
constexpr float kPhaseStep = 0.005f;

// ExtraDirection asks about the player through this alone, so an installed LightMgrPlayers decides
// what the light kinds see.
CSeam<LightMgrPlayers> g_Players;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }

HyEnv* GameEnv() { return EnvMgr_GetEnvPtr(kGameEnv); }

// The pack pointer is read after _stackLight, so the light goes into the pack that is current
// then. A null light empties the slot; env itself must not be null.
void PutLight(HyEnv* env, int slot, HyLight* light)
{
    env->_stackLight();
    env->m_lightPack->_setLight(slot, light);
}

void PutAmbient(HyEnv* env, HyLight* light)
{
    env->_stackLight();
    env->m_lightPack->_setLightAmbient(light);
}

// Interpolation fraction without advancing; -1 when the interpolator does not run.
float InterFraction(const CLightMgr::LIGHT_INTER* inter)
{
    // A duration of 0 counts as not running, which also keeps the division below from dividing by
    // zero.
    if (!inter->active || inter->duration == 0.0f)
        return -1.0f;
    const float s = inter->time / inter->duration;
    return s > 1.0f ? 1.0f : s;
}

// Advances the time (not while paused); the interpolator stops once past its end.
float InterAdvance(CLightMgr::LIGHT_INTER* inter)
{
    if (!Paused())
        inter->time += FrameRateMgr_GetDiffByVcntf();
    // Callers have to rule out a duration of 0 first. The test is strictly above 1: with 30 frames
    // and a step of 1, time 30 gives exactly 1 and stays active, and the next step stops it with
    // the fraction held at 1.
    float s = inter->time / inter->duration;
    if (s > 1.0f) {
        inter->active = 0;
        s = 1.0f;
    }
    return s;
}

// Fraction 0 gives the start colour and 1 the goal. Alpha does not take part and comes out as 0,
// so a fourth value has to travel elsewhere, as SetLightUniform2 does.
KfColorNNGL InterColor(const CLightMgr::LIGHT_INTER* inter, float s)
{
    KfColorNNGL c;
    c.r = inter->toColor.r * s + inter->fromColor.r * (1.0f - s);
    c.g = inter->toColor.g * s + inter->fromColor.g * (1.0f - s);
    c.b = inter->toColor.b * s + inter->fromColor.b * (1.0f - s);
    c.a = 0.0f;
    return c;
}

// Directions turn along the great circle: both taken as quaternions with w 1.
KfVectorNNGL InterDirection(const CLightMgr::LIGHT_INTER* inter, float s)
{
    KfQuaternionNNGL a, b, q;
    KfSetQuaternion(&a, inter->fromDir.x, inter->fromDir.y, inter->fromDir.z, 1.0f);
    KfSetQuaternion(&b, inter->toDir.x, inter->toDir.y, inter->toDir.z, 1.0f);
    KfGetQuaternionSlerp(&q, &a, &b, s);
    KfVectorNNGL d = KfDirection(q.x, q.y, q.z);
    d.w = 0.0f;
    // The vector part of the blended quaternion is not of unit length, so it is normalised before
    // it serves as a direction.
    KfNormalizeVector(&d, &d);
    return d;
}

// The start and goal values stay behind; clearing active and duration is enough for each reader to
// skip them.
void StopInter(CLightMgr::LIGHT_INTER* inter)
{
    inter->active = 0;
    inter->time = 0.0f;
    inter->duration = 0.0f;
}

KfColorNNGL Rgb1(float r, float g, float b) { return KfColorNNGL{r, g, b, 1.0f}; }

// Empties the current pack and the environment's m_lightB alike. Without ambientToo both ambient
// lights stay in place.
void EmptySlots(HyEnv* env, bool ambientToo)
{
    if (!env)
        return;
    env->_stackLight();
    for (int i = 0; i < kSlots; ++i) {
        env->m_lightPack->_setLight(i, nullptr);
        env->m_lightB._setLight(i, nullptr);
    }
    if (ambientToo) {
        env->m_lightPack->_setLightAmbient(nullptr);
        env->m_lightB._setLightAmbient(nullptr);
    }
}

} // namespace

int LightMgrPlayers::GetNowPlayer(unsigned kind) { return PlMgr_GetNowPlayer(kind); }

int LightMgrPlayers::GetPlayerShotVector(KfVectorNNGL* first, KfVectorNNGL* second, KfVectorNNGL* third,
                                         KfVectorNNGL* fourth, int player)
{
    // 0 means no shot vector, and ExtraDirection then falls back on the camera.
    return pPlayerMgr ? pPlayerMgr->GetPlayerShotVector(first, second, third, fourth, player) : 0;
}

void LightMgrPlayers_Install(LightMgrPlayers* players) { g_Players.Install(players); }

CLightMgr::CLightMgr(MlTask* parent) : MlTask(parent)
{
    pLightMgr = this;
    auto initEntry = [](LIGHT_SET& e) {
        e = LIGHT_SET{};
        // A failed allocation leaves a null light, which is why later code tests the pointer
        // before using it.
        e.light = new (std::nothrow) HyLight;
        e.motionSpeed = 1.0f;
    };
    for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i) {
        initEntry(m_Extra[i]);
        m_ExtraInter[i] = LIGHT_INTER{};
    }
    for (SCENE& s : m_Scene) {
        s.ambient = new (std::nothrow) HyLight;
        s.ambientInter = LIGHT_INTER{};
        for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i) {
            initEntry(s.light[i]);
            s.inter[i] = LIGHT_INTER{};
        }
    }
    m_Uniform1[0] = m_Uniform1[1] = m_Uniform1[2] = m_Uniform1[3] = 0.0f;
    m_Uniform2[0] = m_Uniform2[1] = m_Uniform2[2] = 1.0f;
    m_Uniform2[3] = 4.0f;
    m_Uniform1Inter = LIGHT_INTER{};
    m_Uniform2Inter = LIGHT_INTER{};
    m_CurrentScene = 4;
    // Runs once all entries and lights exist, since it walks through each of them.
    InitLight();
}

CLightMgr::~CLightMgr()
{
    FinishLight();
    if (pLightMgr == this)
        pLightMgr = nullptr;
}

// Set 0 is the extra set and set n is m_Scene[n - 1], so set 3, light 1 is m_Scene[2].light[1].
// Out of range gives null, and setters that pass the index test answer a null entry with 1 and no
// change.
CLightMgr::LIGHT_SET* CLightMgr::Entry(int set, int i)
{
    if (i < 0 || i >= LIGHTMGR_LIGHT_COUNT)
        return nullptr;
    if (set == 0)
        return &m_Extra[i];
    if (set >= 1 && set < LIGHTMGR_SET_COUNT)
        return &m_Scene[set - 1].light[i];
    return nullptr;
}

// Same numbering and limits as Entry, so whenever Entry finds a light this finds its interpolator.
// Those of set 0 are never started, because SetParallelLight eases scene lights only.
CLightMgr::LIGHT_INTER* CLightMgr::InterOf(int set, int i)
{
    if (i < 0 || i >= LIGHTMGR_LIGHT_COUNT)
        return nullptr;
    if (set == 0)
        return &m_ExtraInter[i];
    if (set >= 1 && set < LIGHTMGR_SET_COUNT)
        return &m_Scene[set - 1].inter[i];
    return nullptr;
}

// Light 2 of the extra set is in slot 6 whatever the scene. Light 2 of set 3 is in slot 2 while
// scene 3 is current, and otherwise gets -1, meaning not on display.
int CLightMgr::SlotInScene(int set, int i) const
{
    if (set == 0)
        return i + kExtraSlot;
    return set == m_CurrentScene ? i : -1;
}

// A slot of -1 leaves the environment alone, so a hidden scene can be edited freely. A light that
// is off is bound as null, which clears its slot.
void CLightMgr::BindToScene(HyEnv* env, int slot, const LIGHT_SET* e)
{
    if (env && slot >= 0)
        PutLight(env, slot, e->on ? e->light : nullptr);
}

// Returns everything to the starting state but keeps the light objects, which are detached here
// and reused. Without the game environment it returns 0 and changes nothing.
int CLightMgr::InitLight()
{
    HyEnv* env = GameEnv();
    if (!env)
        return 0;
    for (SCENE& s : m_Scene) {
        const KfColorNNGL white = Rgb1(1, 1, 1);
        if (s.ambient)
            s.ambient->SetLightAmbient(&white);
        StopInter(&s.ambientInter);
    }
    PutAmbient(env, m_Scene[0].ambient);
    for (int slot = 0; slot < kSlots; ++slot)
        PutLight(env, slot, nullptr);
    for (int set = 0; set < LIGHTMGR_SET_COUNT; ++set) {
        for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i) {
            LIGHT_SET* e = Entry(set, i);
            e->on = 0;
            e->extraKind = 0;
            e->color[0] = e->color[1] = e->color[2] = 1.0f;
            e->extraState.word = 0;
            e->motion = nullptr;
            StopInter(InterOf(set, i));
        }
    }
    return 1;
}

void CLightMgr::ApplyInterState(LIGHT_SET* e, const LIGHT_INTER* inter) const
{
    const float s = InterFraction(inter);
    // Without a running easing the light keeps the values it was last given.
    if (s < 0.0f || !e->light)
        return;
    const KfColorNNGL c = InterColor(inter, s);
    const KfVectorNNGL d = InterDirection(inter, s);
    e->light->SetLightParallel(&d, &c);
}

// The scene's lights (their interpolated state, not advanced) and ambient into the
// environment's pack.
void CLightMgr::BindScene(HyEnv* env, SCENE& s)
{
    // Uses the easing's present state without advancing it, so binding one scene to several
    // environments in a frame does not speed the easing up.
    for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i) {
        if (s.light[i].on)
            ApplyInterState(&s.light[i], &s.inter[i]);
        PutLight(env, i, s.light[i].on ? s.light[i].light : nullptr);
    }
    KfColorNNGL c;
    if (LightInterGet(&c, &s.ambientInter) && s.ambient)
        s.ambient->SetLightAmbient(&c);
    PutAmbient(env, s.ambient);
}

void CLightMgr::SetLightScene(int n)
{
    HyEnv* env = GameEnv();
    if (n == m_CurrentScene || !env)
        return;
    // A number outside the scene sets is still recorded but binds nothing: the slots keep what
    // they held, and no scene set counts as being on display afterwards.
    if (n >= 1 && n < LIGHTMGR_SET_COUNT) {
        BindScene(env, m_Scene[n - 1]);
    }
    m_CurrentScene = n;
}

// Turns the light on as a parallel light, at once or over a number of frames. ExecLightExtraType
// calls this too, with resetKind 0, so that the kind driving the light survives its own update.
int CLightMgr::SetParallelLight(int set, int i, float r, float g, float b, const KfVectorNNGL* dir, unsigned resetKind,
                                float frames, int fromSet, int fromIndex)
{
    HyEnv* env = GameEnv();
    if (!env || i < 0 || i >= LIGHTMGR_LIGHT_COUNT)
        return 0;
    LIGHT_SET* e = Entry(set, i);
    if (!e)
        return 1;
    e->on = 1;
    if (resetKind)
        e->extraKind = 0;
    const KfColorNNGL color = Rgb1(r, g, b);
    LIGHT_INTER* inter = InterOf(set, i);
    // The extra set has no easing: any frames value takes effect at once there.
    if (set == 0 || frames == 0.0f) {
        if (set != 0)
            StopInter(inter);
        if (e->light)
            e->light->SetLightParallel(dir, &color);
    } else {
        // The easing may start from another light's colour and direction. The indices -1, -1 give
        // null here, and the light then starts from its own present values.
        const HyLight* from = GetpLight(fromSet, fromIndex);
        if (!from)
            from = e->light;
        inter->toColor = color;
        inter->toDir = *dir;
        if (from) {
            from->GetColor(&inter->fromColor);
            from->GetVector(&inter->fromDir);
        }
        inter->time = 0.0f;
        inter->duration = frames;
        // Nothing is written to the light yet; Main moves it from here, in steps of 1/30 for 30
        // frames at one frame per run.
        inter->active = 1;
    }
    // A motion left in place would rewrite the light on each Main.
    e->motion = nullptr;
    BindToScene(env, SlotInScene(set, i), e);
    return 1;
}

int CLightMgr::SetPointLight(int set, int i, float r, float g, float b, const KfVectorNNGL* position, float nearRange,
                             float farRange, unsigned, float)
{
    HyEnv* env = GameEnv();
    if (!env || i < 0 || i >= LIGHTMGR_LIGHT_COUNT)
        return 0;
    LIGHT_SET* e = Entry(set, i);
    if (!e)
        return 1;
    const KfColorNNGL color = Rgb1(r, g, b);
    if (e->light)
        e->light->SetLightPoint(position, &color, nearRange, farRange);
    e->on = 1;
    // Kinds 1 to 8 would call SetParallelLight in the next Main and turn the point light into a
    // parallel one.
    e->extraKind = 0;
    e->motion = nullptr;
    // A running parallel easing would turn the point light back into a parallel one.
    StopInter(InterOf(set, i));
    BindToScene(env, SlotInScene(set, i), e);
    return 1;
}

// Attaches a light motion and the extra kind together. A negative item, an item of another data
// kind or missing data detaches the motion and leaves the rest of the entry as it was.
int CLightMgr::SetLightMotion(int set, int i, int bank, int item, int kind, float)
{
    if (i < 0 || i >= LIGHTMGR_LIGHT_COUNT)
        return 0;
    LIGHT_SET* e = Entry(set, i);
    if (!e)
        return 1;
    // The kind is checked first because the data pointer is cast to HyLightMotion without any
    // further test.
    if (item >= 0 && DataMgr_GetKind(bank, item) == DATAKIND_HLIT) {
        auto* motion = static_cast<HyLightMotion*>(DataMgr_GetData(bank, item));
        if (motion) {
            e->motion = motion;
            e->motionFrame = motion->GetMinMotionFrame();
            e->motionSpeed = 1.0f;
            // The light is not bound here. StepMotion puts it into its slot on the next Main, if
            // its set is on display.
            e->on = 1;
            e->extraKind = kind;
            // Main runs the easings after the motions, so one still active would overwrite what
            // the motion sets.
            StopInter(InterOf(set, i));
            return 1;
        }
    }
    e->motion = nullptr;
    return 1;
}

int CLightMgr::SetLightOff(int set, int i)
{
    HyEnv* env = GameEnv();
    if (!env || i < 0 || i >= LIGHTMGR_LIGHT_COUNT)
        return 0;
    LIGHT_SET* e = Entry(set, i);
    if (!e)
        return 1;
    e->on = 0;
    // Each source that could drive the light is cleared with it; kinds 1 to 8 in particular would
    // switch it on again through SetParallelLight.
    e->extraKind = 0;
    e->motion = nullptr;
    StopInter(InterOf(set, i));
    BindToScene(env, SlotInScene(set, i), e);
    return 1;
}

int CLightMgr::SetGlobalAmbient(int set, float r, float g, float b, float frames)
{
    HyEnv* env = GameEnv();
    if (!env)
        return 0;
    // Set 0 has no ambient light of its own, so it is accepted and ignored like an unknown set.
    if (set < 1 || set >= LIGHTMGR_SET_COUNT)
        return 1;
    SCENE& s = m_Scene[set - 1];
    if (frames != 0.0f) {
        LIGHT_INTER& inter = s.ambientInter;
        inter.active = 1;
        inter.time = 0.0f;
        inter.duration = frames;
        inter.toColor = Rgb1(r, g, b);
        // The start colour is read from the light itself, so a new easing picks up where a running
        // one has got to. The light changes from the next Main on.
        if (s.ambient)
            s.ambient->GetColor(&inter.fromColor);
        return 1;
    }
    StopInter(&s.ambientInter);
    const KfColorNNGL c = Rgb1(r, g, b);
    if (s.ambient)
        s.ambient->SetLightAmbient(&c);
    if (m_CurrentScene == set)
        PutAmbient(env, s.ambient);
    return 1;
}

// Hands the light to one of the automatic kinds. For kinds 1 to 8 the three parameters are the
// light's colour, and the light is computed and bound in the next Main.
int CLightMgr::SetLightExtraType(int set, int i, int kind, float p1, float p2, float p3, float)
{
    if (kind < 0 || kind > LIGHTMGR_EXTRA_KIND_MAX || i < 0 || i >= LIGHTMGR_LIGHT_COUNT)
        return 0;
    LIGHT_SET* e = Entry(set, i);
    if (!e)
        return 1;
    e->on = 1;
    e->extraKind = kind;
    e->color[0] = p1;
    e->color[1] = p2;
    e->color[2] = p3;
    // Kind 6 keeps two packed angles here and starts both from 0.
    e->extraState.word = 0;
    // Kinds 9 and 10 need a motion to work on, so they take effect through SetLightMotion, which
    // stores kind and motion together.
    e->motion = nullptr;
    return 1;
}

void CLightMgr::SetLightUniform1(float x, float y, float z, float frames)
{
    LIGHT_INTER& inter = m_Uniform1Inter;
    if (frames == 0.0f) {
        m_Uniform1[0] = x, m_Uniform1[1] = y, m_Uniform1[2] = z;
        StopInter(&inter);
        return;
    }
    // The colour fields merely carry x, y and z here. Starting from the present values avoids a
    // jump when an easing is replaced.
    inter.fromColor = KfColorNNGL{m_Uniform1[0], m_Uniform1[1], m_Uniform1[2], 0.0f};
    inter.toColor = KfColorNNGL{x, y, z, 0.0f};
    inter.time = 0.0f;
    inter.duration = frames;
    inter.active = 1;
}

void CLightMgr::SetLightUniform2(float x, float y, float z, float w, float frames)
{
    LIGHT_INTER& inter = m_Uniform2Inter;
    if (frames == 0.0f) {
        m_Uniform2[0] = x, m_Uniform2[1] = y, m_Uniform2[2] = z, m_Uniform2[3] = w;
        StopInter(&inter);
        return;
    }
    inter.fromColor = KfColorNNGL{m_Uniform2[0], m_Uniform2[1], m_Uniform2[2], 0.0f};
    inter.toColor = KfColorNNGL{x, y, z, 0.0f};
    // InterColor drops the fourth component, so w travels in the x of the direction.
    // LightInterExec2 blends that linearly: from 4 to 8 at a fraction of 0.25 gives 5.
    inter.fromDir = KfDirection(m_Uniform2[3], 0.0f, 0.0f);
    inter.toDir = KfDirection(w, 0.0f, 0.0f);
    inter.time = 0.0f;
    inter.duration = frames;
    inter.active = 1;
}

void CLightMgr::SetGameLightToEnv(int scene, int envNo)
{
    HyEnv* env = EnvMgr_GetEnvPtr(envNo);
    if (!env || envNo < 0)
        return;
    // A scene number out of range leaves the scene's slots as they are; the extra set is still
    // bound below.
    if (scene >= 1 && scene < LIGHTMGR_SET_COUNT) {
        BindScene(env, m_Scene[scene - 1]);
    }
    for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i)
        PutLight(env, i + kExtraSlot, m_Extra[i].on ? m_Extra[i].light : nullptr);
    // Scene 4 is m_Scene[3], the set that Draw also places in the game environment's m_lightB.
    if (scene == 4) {
        const SCENE& s = m_Scene[3];
        for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i)
            env->m_lightB._setLight(i, s.light[i].on ? s.light[i].light : nullptr);
        env->m_lightB._setLightAmbient(s.ambient);
    }
}

// Reads the eased colour without moving the time. Returns 0 and leaves out untouched when nothing
// is running.
int CLightMgr::LightInterGet(KfColorNNGL* out, const LIGHT_INTER* inter) const
{
    const float s = InterFraction(inter);
    if (s < 0.0f)
        return 0;
    *out = InterColor(inter, s);
    return 1;
}

// The advancing counterpart of LightInterGet, meant to be called once per frame for each
// interpolator.
int CLightMgr::LightInterExec(KfColorNNGL* out, LIGHT_INTER* inter)
{
    if (!inter->active || inter->duration == 0.0f)
        return 0;
    *out = InterColor(inter, InterAdvance(inter));
    return 1;
}

int CLightMgr::LightInterExec2(LIGHT_INTER* inter, KfVectorNNGL* dirOut, KfColorNNGL* colorOut)
{
    if (!inter->active || inter->duration == 0.0f)
        return 0;
    const float s = InterAdvance(inter);
    *colorOut = InterColor(inter, s);
    // A plain linear blend without normalising, unlike InterDirection, because the caller passes
    // an ordinary number in x.
    dirOut->x = inter->toDir.x * s + inter->fromDir.x * (1.0f - s);
    dirOut->y = inter->toDir.y * s + inter->fromDir.y * (1.0f - s);
    dirOut->z = inter->toDir.z * s + inter->fromDir.z * (1.0f - s);
    return 1;
}

void CLightMgr::StepMotion(HyEnv* env, LIGHT_SET* e, int slot)
{
    if (!e->motion || !e->light)
        return;
    // The frame is applied before it is advanced, so a new motion shows its first frame.
    e->motion->SetFrame(e->motionFrame);
    e->light->ExecMotion(e->motion);
    // A light whose scene is hidden has slot -1: it is still animated, just not bound, and so is
    // in step when the scene appears.
    if (slot >= 0)
        PutLight(env, slot, e->light);
    e->motionFrame += e->motionSpeed * FrameRateMgr_GetDiffByVcntf();
    // Loops to the first frame and drops the overshoot: with a range of 0 to 60, frame 60.5
    // becomes 0, not 0.5.
    if (e->motionFrame >= e->motion->GetMaxMotionFrame())
        e->motionFrame = e->motion->GetMinMotionFrame();
}

void CLightMgr::Main()
{
    HyEnv* env = GameEnv();
    if (Paused() || !env)
        return;
    for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i)
        StepMotion(env, &m_Extra[i], i + kExtraSlot);
    for (int set = 1; set < LIGHTMGR_SET_COUNT; ++set)
        for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i)
            StepMotion(env, &m_Scene[set - 1].light[i], SlotInScene(set, i));

    // Must follow the motions: kinds 9 to 14 read position, angle, range or colour from the light
    // the motion has just updated.
    ExecLightExtraType(env, m_Extra, LIGHTMGR_LIGHT_COUNT, 0);
    for (int set = 1; set < LIGHTMGR_SET_COUNT; ++set)
        ExecLightExtraType(env, m_Scene[set - 1].light, LIGHTMGR_LIGHT_COUNT, set);

    // Comes after the extra kinds, so a running ambient easing wins over a colour copied in by
    // kinds 11 to 14. Scenes that are not on display are eased as well.
    for (SCENE& s : m_Scene) {
        KfColorNNGL c;
        if (LightInterExec(&c, &s.ambientInter) && s.ambient)
            s.ambient->SetLightAmbient(&c);
    }
    for (SCENE& s : m_Scene) {
        for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i) {
            LIGHT_INTER* inter = &s.inter[i];
            // InterAdvance divides by the duration, so this test has to come first.
            if (!inter->active || inter->duration == 0.0f)
                continue;
            const float t = InterAdvance(inter);
            const KfColorNNGL c = InterColor(inter, t);
            const KfVectorNNGL d = InterDirection(inter, t);
            if (s.light[i].light)
                s.light[i].light->SetLightParallel(&d, &c);
        }
    }

    KfColorNNGL c;
    if (LightInterExec(&c, &m_Uniform1Inter))
        m_Uniform1[0] = c.r, m_Uniform1[1] = c.g, m_Uniform1[2] = c.b;
    KfVectorNNGL v;
    if (LightInterExec2(&m_Uniform2Inter, &v, &c))
        m_Uniform2[0] = c.r, m_Uniform2[1] = c.g, m_Uniform2[2] = c.b, m_Uniform2[3] = v.x;
    // Sent on each run that is not paused, whether or not a value changed.
    SetUserUniformExec();
}

// Works out the light direction for kinds 1 to 8 from the player's shot vectors or the camera.
// Returns 0 when the source is not available, and the caller then leaves the light as it was.
int CLightMgr::ExtraDirection(LIGHT_SET* e, KfVectorNNGL* out)
{
    const int kind = e->extraKind;
    KfVectorNNGL guns[3];
    bool player = false;
    if (kind == 1 || kind == 2 || kind == 3 || kind == 7) {
        const int now = g_Players->GetNowPlayer(0);
        // These kinds prefer the player; when no player is current (-1) or no vectors are given,
        // they use the camera line instead.
        player = now != -1 && g_Players->GetPlayerShotVector(&guns[0], &guns[1], &guns[2], nullptr, now);
    }
    if (kind == 6) {
        KfMatrixNNGL view, m;
        if (!CamCtrlMgr_GetCamMatrix(&view))
            return 0;
        // Removes the translation so that the inverse holds rotation alone and the point computed
        // below is a pure direction.
        KfUnitMatrixTranslation(&view);
        nnInvertMatrix(&m, &view);
        uint32_t packed = uint32_t(e->extraState.word);
        // Two 16-bit angles share one word, and each is masked so that an overflow cannot carry
        // into the other. The upper one gains 1024 a run and comes round after 64 runs, from
        // 0xFC00 to 0; the lower gains 128 and takes 512.
        const uint32_t upper = ((packed >> 16) + 1024u) & 0xFFFFu;
        const uint32_t lower = ((packed & 0xFFFFu) + 128u) & 0xFFFFu;
        packed = upper << 16 | lower;
        e->extraState.word = int32_t(packed);
        KfRotateMatrixZ(&m, &m, int(lower));
        KfRotateMatrixY(&m, &m, int(upper));
        const KfVectorNNGL ahead = KfDirection(0, 0, -1);
        KfCalcPoint(out, &m, &ahead);
        return 1;
    }
    KfVectorNNGL p, t;
    const bool camera = CamCtrlMgr_GetCamPosition(&p) && CamCtrlMgr_GetCamTarget(&t);
    const bool needsCamera = !(player && (kind == 1 || kind == 2 || kind == 3 || kind == 7));
    // Kinds 4, 5 and 8 always need the camera. Kind 5 does not use its position, yet its phase
    // stands still without one.
    if (needsCamera && !camera)
        return 0;
    // Takes the -z axis as the starting direction and turns it by the given yaw combined with the
    // two fixed tilt angles.
    auto tilted = [&](int yaw) {
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        KfRotateMatrixY(&m, &m, yaw);
        KfRotateMatrixX(&m, &m, kTiltX);
        KfRotateMatrixY(&m, &m, kTiltY);
        const KfVectorNNGL ahead = KfDirection(0, 0, -1);
        KfCalcPoint(out, &m, &ahead);
    };
    switch (kind) {
    // Kinds 1 and 3 are opposites: 1 points against the first shot vector, or from the camera
    // target to the camera, and 3 the other way.
    case 1:
        *out = player ? -guns[0] : p - t;
        return 1;
    case 2:
        *out = player ? -guns[1] : p - t;
        return 1;
    case 3:
        *out = player ? guns[0] : t - p;
        return 1;
    case 4: {
        const KfVectorNNGL v = p - t;
        // v runs from the target to the camera, so negating it gives the yaw of the viewing
        // direction.
        tilted(KfArcTan2(-v.x, -v.z));
        return 1;
    }
    case 5:
        e->extraState.phase += kPhaseStep;
        if (e->extraState.phase > 1.0f)
            e->extraState.phase = 0.0f;
        // Maps the phase to a whole turn in 16-bit angle units: 0.25 gives 16383, about a quarter
        // turn.
        tilted(int(e->extraState.phase * 65535.0f));
        return 1;
    case 7: {
        const KfVectorNNGL v = player ? -guns[2] : p - t;
        const int g = KfArcTan2(v.x, v.z);
        float s;
        int f;
        // The pitch needs v's horizontal length, which is z / cos(g) or x / sin(g). This test is
        // true while g lies within 45 degrees of the z axis, in either direction, so the larger of
        // the two components is used and the divisor stays away from 0.
        if (((g + 8192) & 0x4000) == 0) {
            s = KfCos(g);
            f = KfArcTan2(-v.y * s, v.z);
        } else {
            s = KfSin(g);
            f = KfArcTan2(-v.y * s, v.x);
        }
        if (s < 0.0f)
            f = int(int16_t(uint16_t(f - 32768)));
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        KfRotateMatrixY(&m, &m, g);
        KfRotateMatrixY(&m, &m, kGunTurnY);
        KfRotateMatrixX(&m, &m, f);
        KfRotateMatrixX(&m, &m, kGunTurnX);
        // g and f were measured from +z, so this kind turns +z where the others turn -z.
        const KfVectorNNGL forward = KfDirection(0, 0, 1);
        KfCalcVector(out, &m, &forward);
        return 1;
    }
    case 8:
        *out = t - p;
        return 1;
    default:
        return 0;
    }
}

void CLightMgr::ExtraShadow(LIGHT_SET* e, int shadow)
{
    // The shadow needs a position, a target and a cone, so only a light driven by a target spot
    // motion qualifies. Each pointer on the way to the kind is tested first.
    const bool spot = e->motion && e->motion->m_nn && e->motion->m_nn->m_light &&
                      e->motion->m_nn->m_light->kind == NND_LIGHT_TARGET_SPOT && e->light;
    if (!spot) {
        IzPrint("ShadowSet LightType Bad.\n");
        return;
    }
    ShadowParam p;
    p.kind = 1;
    e->light->GetPoint(&p.position);
    p.position.w = 0.0f;
    KfVectorNNGL target;
    e->light->GetTarget(&target);
    p.direction = target - p.position;
    p.direction.w = 0.0f;
    KfNormalizeVector(&p.direction, &p.direction);
    // The outer angle is measured from the axis to the edge of the cone, and the shadow takes the
    // full opening.
    p.fov = 2 * e->light->GetOuterAngle();
    e->light->GetRange(&p.nearRange, &p.farRange);
    p.factor[0] = p.factor[1] = p.factor[2] = 0.5f;
    if (pShadowMgr)
        pShadowMgr->SetShadowParam(shadow, &p);
}

void CLightMgr::ExecLightExtraType(HyEnv*, LIGHT_SET* lights, int count, int set)
{
    for (int i = 0; i < count; ++i) {
        LIGHT_SET* e = &lights[i];
        const int kind = e->extraKind;
        if (kind >= 1 && kind <= 8) {
            KfVectorNNGL d;
            if (ExtraDirection(e, &d)) {
                d.w = 0.0f;
                // Zero frames applies the direction at once and stops an easing on a scene light.
                // The kind is kept, so the direction is worked out again next time.
                SetParallelLight(set, i, e->color[0], e->color[1], e->color[2], &d, 0, 0.0f, -1, -1);
            }
        } else if (kind == 9 || kind == 10) {
            // Kind 9 sets shadow 0 and kind 10 shadow 1.
            ExtraShadow(e, kind - 9);
        } else if (kind >= 11 && kind <= 14) {
            // Kinds 11 to 14 pass the light's colour to the ambient of sets 1 to 4, so a light
            // motion can animate an ambient light.
            HyLight* ambient = m_Scene[kind - 11].ambient;
            if (ambient && e->light) {
                KfColorNNGL c;
                e->light->GetColor(&c);
                ambient->SetLightAmbient(&c);
            }
        }
    }
}

void CLightMgr::SetUserUniformExec()
{
    nnSetUserUniformGL(1, m_Uniform1[0], m_Uniform1[1], m_Uniform1[2], 0.0f);
    nnSetUserUniformGL(2, m_Uniform2[0], m_Uniform2[1], m_Uniform2[2], m_Uniform2[3]);
}

void CLightMgr::Draw()
{
    HyEnv* env = GameEnv();
    if (!env)
        return;
    // Unlike Main this has no pause test, so scene 4 is put into m_lightB during a pause too.
    const SCENE& s = m_Scene[3];
    for (int i = 0; i < LIGHTMGR_LIGHT_COUNT; ++i)
        env->m_lightB._setLight(i, s.light[i].on ? s.light[i].light : nullptr);
    env->m_lightB._setLightAmbient(s.ambient);
}

// Null for a set or index out of range as well as for a light that could not be allocated.
HyLight* CLightMgr::GetpLight(int set, int i)
{
    const LIGHT_SET* e = Entry(set, i);
    return e ? e->light : nullptr;
}

int CLightMgr::GetGlobalAmbient(int, float* r, float* g, float* b) const
{
    // Black is reported if the ambient light does not exist.
    KfColorNNGL c = {0, 0, 0, 0};
    if (m_Scene[1].ambient)
        m_Scene[1].ambient->GetColor(&c);
    *r = c.r, *g = c.g, *b = c.b;
    return 1;
}

int CLightMgr::GetParallelLight(int, int, float* r, float* g, float* b, KfVectorNNGL* dir) const
{
    const LIGHT_SET& e = m_Scene[1].light[0];
    // A light that is off gives 0 and leaves the caller's variables unchanged.
    if (!e.on || !e.light)
        return 0;
    KfColorNNGL c;
    e.light->GetColor(&c);
    *r = c.r, *g = c.g, *b = c.b;
    e.light->GetVector(dir);
    return 1;
}

void CLightMgr::FinishLight()
{
    // The lights are detached from all these environments before any is destroyed, so that no pack
    // is left holding a destroyed light.
    for (int env = 0; env <= 13; ++env)
        EmptySlots(EnvMgr_GetEnvPtr(env), true);
    auto drop = [](HyLight*& light) {
        if (light)
            light->Destroy();
        // Clearing the pointer makes a second call harmless and lets the null tests elsewhere
        // hold.
        light = nullptr;
    };
    for (LIGHT_SET& e : m_Extra) {
        drop(e.light);
        e.motion = nullptr;
    }
    for (SCENE& s : m_Scene) {
        drop(s.ambient);
        for (LIGHT_SET& e : s.light) {
            drop(e.light);
            e.motion = nullptr;
        }
    }
}

void new_LightMgr(MlTask* parent) { new (std::nothrow) CLightMgr(parent); }

int LightMgr_InitLight() { return pLightMgr ? pLightMgr->InitLight() : 0; }

void LightMgr_SetLightScene(int n)
{
    if (pLightMgr)
        pLightMgr->SetLightScene(n);
}

int LightMgr_SetParallelLight(int set, int i, float r, float g, float b, KfVectorNNGL* dir, float frames, int fromSet,
                              int fromIndex)
{
    // Passes resetKind 1, so a light set from outside stops following its extra kind.
    return pLightMgr ? pLightMgr->SetParallelLight(set, i, r, g, b, dir, 1, frames, fromSet, fromIndex) : 0;
}

int LightMgr_SetLightOff(int set, int i) { return pLightMgr ? pLightMgr->SetLightOff(set, i) : 0; }

void LightMgr_SetLightUniform1(float x, float y, float z, float frames)
{
    if (pLightMgr)
        pLightMgr->SetLightUniform1(x, y, z, frames);
}

void LightMgr_SetLightUniform2(float x, float y, float z, float w, float frames)
{
    if (pLightMgr)
        pLightMgr->SetLightUniform2(x, y, z, w, frames);
}

void LightMgr_ResetEnvLight(int env)
{
    // The ambient lights stay; just the numbered slots are emptied.
    if (pLightMgr && env >= 0)
        EmptySlots(EnvMgr_GetEnvPtr(env), false);
}
