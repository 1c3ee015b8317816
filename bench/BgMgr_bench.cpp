// bench-libs: game_code test_fixtures contentkit GTest::gtest
//
// One frame of the background manager: Main and Draw over 256 placed models of a
// generated bank (four kit figures of 1 to 4 nodes; half of the slots in the main pass,
// half in the reflections, a quarter of all scrolling), three active reflection slots
// that ask for background models, and 32 running background effects. Beside it the same
// work as a plain loop: the same objects drawn under matrices worked out once, the
// scrolling objects given the offset, the same number of trunks stepped and queued
// (and once more with each matrix built at every draw, as the manager builds it).
// Both queue into the render environments without rendering (no display needed); each
// iteration empties the queues. Compare the pair's ratio within one run.
#include <benchmark/benchmark.h>

// Before X11's headers, whose macros clash with the test library's names.
#include "tests/game/effect/EffectKit.h"

#include <vector>

#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kBank = 126;
constexpr int kFigures = 4;
constexpr int kReflectEnv[3] = {8, 9, 10};

struct Scene {
    EffectKitLibrary library;
    FakeGameFrame frame;
    CBgMgr* mgr = nullptr;
    bool ok = false;

    Scene()
    {
        library.Open();
        frame.Open();
        EnvMgrInit();
        std::vector<CkItem> items;
        for (int f = 0; f < kFigures; ++f)
            items.push_back(CkItem("HMDL", CkModelImage(CkFigureDesc{f + 1, {}, 0.6f})));
        items.push_back(CkEffectDataItem(EffectKitData({EffectKitTrunk(-1.0f)})));
        items.push_back(CkEffectResourceItem(CkEffectResources{}));
        ok = frame.LoadBank(kBank, items) == 1;
        CReflectMgr* reflect = new CReflectMgr(frame.ModeTask());
        reflect->m_flags |= ML_TASK_FLAG_SKIP_MAIN | ML_TASK_FLAG_SKIP_DRAW;
        for (int s = 0; s < REFLECTMGR_SLOT_COUNT; ++s) {
            reflect->m_Work[s].active = reflect->m_Work[s].draw = 1;
            reflect->m_Work[s].env = kReflectEnv[s];
            reflect->m_Work[s].aspectCamera = BGMGR_REFLECT_BIT;
        }
        mgr = new CBgMgr(frame.ModeTask());
        ok = ok && mgr->SetMistrelaData(kBank, kFigures, kFigures + 1) == 1;
        for (int i = 0; i < BGMGR_MODEL_MAX && ok; ++i) {
            const KfVectorNNGL at = Place(i);
            KfRotationWIN turn{};
            turn.y = i * 256;
            const float speed = i % 4 == 0 ? 0.002f : 0.0f;
            ok = mgr->AddBgModel(kBank, i % kFigures, &at, &turn, speed, speed, i % 2) == 1;
        }
        for (int e = 0; e < BGMGR_TRUNK_MAX && ok; ++e) {
            const KfVectorNNGL at = Place(e);
            ok = mgr->AddBgMistrela(e, 0, const_cast<KfVectorNNGL*>(&at), nullptr) == 1;
        }
    }
    ~Scene()
    {
        frame.Close();
        EnvMgrExit();
        library.Close();
    }
    static KfVectorNNGL Place(int i)
    {
        KfVectorNNGL v;
        v.Set(float(i % 16) * 3.0f - 24.0f, 0.0f, -10.0f - float(i / 16) * 3.0f);
        v.w = 1.0f;
        return v;
    }
    static void EmptyQueues()
    {
        EnvMgr_GetEnvPtr(BGMGR_ENV_SCENE)->_cleanupEntry();
        for (int env : kReflectEnv)
            EnvMgr_GetEnvPtr(env)->_cleanupEntry();
    }
};

void BM_BgMgrMainAndDraw(benchmark::State& state)
{
    Scene s;
    if (!s.ok) {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    for (auto _ : state) {
        s.mgr->Main();
        s.mgr->Draw();
        Scene::EmptyQueues();
    }
    state.SetItemsProcessed(state.iterations() * BGMGR_MODEL_MAX);
}
BENCHMARK(BM_BgMgrMainAndDraw)->Unit(benchmark::kMicrosecond);

// PerDraw: the loop builds each matrix from position and turn at every draw, as the
// manager does, instead of keeping it.
template <bool PerDraw> void BM_PlainLoop(benchmark::State& state)
{
    Scene s;
    if (!s.ok) {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    // The same objects, matrices and trunks, kept by the loop itself.
    struct Item {
        HyObject3D* obj;
        KfMatrixNNGL m;
        int pass;
        bool scroll;
        KfVectorNNGL pos;
        KfRotationWIN rot;
    };
    std::vector<Item> items;
    for (const CBgMgr::BgModelData& d : s.mgr->m_Model) {
        Item it{DataMgr_GetObject3D(d.bank, d.item), {}, d.pass, d.uvScroll != 0, d.pos, d.rot};
        KfUnitMatrix(&it.m);
        KfTranslateMatrix(&it.m, &it.m, &d.pos);
        KfRotateMatrixXYZ(&it.m, &it.m, d.rot.x, d.rot.y, d.rot.z);
        items.push_back(it);
    }
    std::vector<CTrunk*> trunks;
    for (int e = 0; e < BGMGR_TRUNK_MAX; ++e)
        trunks.push_back(Effect_StartTrunk(s.mgr->m_pDiamante, 0, nullptr));
    s.mgr->ClearBgMistrela(-1);
    float u = 0.0f;
    auto drawPass = [&](int env, int pass) {
        HyEnv* e = EnvMgr_SetEnv(env);
        for (const Item& it : items)
            if (it.pass == pass) {
                if (PerDraw) {
                    KfMatrixNNGL m;
                    KfUnitMatrix(&m);
                    KfTranslateMatrix(&m, &m, &it.pos);
                    KfRotateMatrixXYZ(&m, &m, it.rot.x, it.rot.y, it.rot.z);
                    e->SetCurrentMatrix(&m);
                } else {
                    e->SetCurrentMatrix(&it.m);
                }
                it.obj->Draw();
            }
    };
    for (auto _ : state) {
        u += 0.002f;
        if (u > 1.0f)
            u -= 1.0f;
        for (const Item& it : items)
            if (it.scroll)
                it.obj->SetUvOffset(u, u);
        EnvMgr_SetEnv(BGMGR_ENV_SCENE);
        for (CTrunk* t : trunks)
            t->ServerExec(1.0f);
        drawPass(BGMGR_ENV_SCENE, BGMGR_PASS_MAIN);
        Effect_SetEnvUnit(BGMGR_ENV_SCENE);
        for (CTrunk* t : trunks)
            Effect_Queue(t);
        for (int env : kReflectEnv)
            drawPass(env, BGMGR_PASS_REFLECT);
        Scene::EmptyQueues();
    }
    for (CTrunk* t : trunks)
        delete t;
    state.SetItemsProcessed(state.iterations() * BGMGR_MODEL_MAX);
}
BENCHMARK(BM_PlainLoop<false>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop<true>)->Unit(benchmark::kMicrosecond);

} // namespace
