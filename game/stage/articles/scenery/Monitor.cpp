/*
 * Plays effect trunks into a render environment of their own and puts that environment's picture
 * on a model's screen texture. The constructor joins texture, effect set, trunks and lights; after
 * that Main steps the trunks, Post ends their step, and Draw queues them and draws the model. The
 * lights hang in an environment this object looks up but does not own, so the destructor takes
 * them out before it destroys them.
 */
#include "game/stage/articles/scenery/Monitor.h"

#include <initializer_list>
#include <new>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

bool Paused() { return g_CPauseMgr.GetLevel() > 0; }

constexpr KfColorNNGL kAmbient = {0.2f, 0.25f, 0.3f, 1.0f};
constexpr KfColorNNGL kParallel = {0.9f, 0.95f, 1.0f, 1.0f};
constexpr float kDirection[3] = {0.0f, 0.5f, 0.2f};
// The light slot of the monitor view's packs the parallel light takes.
constexpr int kParallelSlot = 0;

// The environment's current pack (made its own first) and the pack its effects are lit
// by.
template <class F> void BothPacks(HyEnv* env, F f)
{
    env->_stackLight();
    f(*env->GetLightPack());
    f(env->m_lightB);
}

} // namespace

CMONITOR00::CMONITOR00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleRenderTex(parent, record, slot, MONITOR_VIEW_SIZE, MONITOR_VIEW_SIZE, MONITOR_VIEW_SIZE,
                        MONITOR_VIEW_SIZE, MONITOR_ASPECT, MONITOR_ENV, -1, -1),
      m_pAmbient(nullptr), m_pParallel(nullptr), m_pSet(nullptr), m_pTrunk{}
{
    HyTextureSurface* surface = EnvMgr_GetRenderTex(MONITOR_ENV);
    // Without a model, texture or surface the swap is left out and the rest still runs.
    if (m_pObj && m_pObj->m_texture && surface)
        m_pObj->m_texture->ChangeTextureBySurface(surface, MONITOR_SCREEN_TEXTURE);
    // The set is loaded by the checked loader under the standard shader-flag table, as
    // the stage's set is; it runs no trunks of its own.
    m_pSet = new (std::nothrow) CAvpDiamante(0);
    if (m_pSet)
        AvpDiamante_LoadSet(m_pSet, MONITOR_SET_BANK, MONITOR_SET_DATA, MONITOR_SET_RESOURCE, 1);
    for (int t = 0; t < MONITOR_TRUNKS; ++t)
        m_pTrunk[t] = Effect_StartTrunk(m_pSet, t, nullptr);
    HyEnv* env = EnvMgr_GetEnvPtr(MONITOR_ENV);
    if (!env)
        return;
    m_pAmbient = new (std::nothrow) HyLight;
    if (m_pAmbient) {
        m_pAmbient->SetLightAmbient(&kAmbient);
        BothPacks(env, [&](HyLightPack& p) { p._setLightAmbient(m_pAmbient); });
    }
    m_pParallel = new (std::nothrow) HyLight;
    if (m_pParallel) {
        KfVectorNNGL d;
        d.Set(kDirection[0], kDirection[1], kDirection[2]);
        d.w = 0.0f;
        // The table's direction is not of unit length: (0, 0.5, 0.2) becomes about (0, 0.928,
        // 0.371).
        KfNormalizeVector(&d, &d);
        m_pParallel->SetLightParallel(&d, &kParallel);
        BothPacks(env, [&](HyLightPack& p) { p._setLight(kParallelSlot, m_pParallel); });
    }
}

CMONITOR00::~CMONITOR00()
{
    // Trunks go before the set they were started from.
    for (AckTrunk*& trunk : m_pTrunk) {
        delete trunk;
        trunk = nullptr;
    }
    delete m_pSet;
    m_pSet = nullptr;
    // Both packs hold plain pointers to the lights, so they are cleared before the lights go. The
    // environment is looked up again here and may be absent.
    if (HyEnv* env = EnvMgr_GetEnvPtr(MONITOR_ENV)) {
        BothPacks(env, [](HyLightPack& p) { p._setLightAmbient(nullptr); });
        BothPacks(env, [](HyLightPack& p) { p._setLight(kParallelSlot, nullptr); });
    }
    for (HyLight** light : {&m_pAmbient, &m_pParallel}) {
        if (*light)
            (*light)->Destroy();
        *light = nullptr;
    }
}

void CMONITOR00::Main()
{
    if (Paused() || !m_pSet)
        return;
    EnvMgr_SetEnv(MONITOR_ENV);
    for (AckTrunk* trunk : m_pTrunk)
        if (trunk) {
            // The trunks play at the unit root, not at the monitor's place in the stage, because
            // they fill a view of their own.
            Effect_SetRootUnit(trunk);
            trunk->ServerExec(Effect_FrameStep());
        }
}

void CMONITOR00::Draw()
{
    EnvMgr_SetEnv(MONITOR_ENV);
    // Queued while paused too: the screen keeps its last picture.
    if (m_pSet && Effect_SetEnvUnit(MONITOR_ENV))
        for (AckTrunk* trunk : m_pTrunk)
            if (trunk)
                Effect_Queue(trunk);
    // The model goes to the scene environment; only the effects above go to the monitor view.
    DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
}

void CMONITOR00::Post()
{
    // The same test as in Main, so a paused frame gets neither half of the step.
    if (Paused() || !m_pSet)
        return;
    EnvMgr_SetEnv(MONITOR_ENV);
    for (AckTrunk* trunk : m_pTrunk)
        if (trunk)
            trunk->ServerPostExec();
}
