// bench-libs: game_code contentkit_events
//
// The event interpreter's cost per record. MainProc runs a long instantaneous stretch of
// a script (4,096 records: variable writes and true IF blocks, then a wait on an unset
// variable) from its start to the wait, beside a plain switch loop over the same words
// doing the same writes and flag changes on a flat context: the ratio is what the
// handler table, the skip test and the context indirection cost. The zako wait (kind
// 264) counts the live zako of a full enemy manager (512 slots) beside a plain count
// over the same slots. A frame of the manager (Pre, Main, Draw) with the stretch in the
// main context only is set beside the frame of a scene cross-fade, where both contexts
// run it (the second with the camera controller's second work) and a held fade is
// queued into the top UI environment: about twice the one-context frame is expected.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchGameMode.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tools/contentkit/events/CkEventScript.h"

namespace {

constexpr int kBlocks = 1024; // four records each

class BenchZako : public CZakoBase {
public:
    BenchZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoBase(parent, param, slot) {}
};

CZakoBase* MakeBenchZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
{
    return new BenchZako(parent, param, slot);
}

CkEventScript Assemble(const std::string& source)
{
    CkEventScript s;
    std::string errors;
    if (!CkAssembleEventScript(source, s, errors))
        std::abort();
    return s;
}

struct Scene {
    MlTaskSystem tasks;
    CFrameRateMgr rate;
    CEvtMgr* evt = nullptr;
    CEnemyMgr* enemies = nullptr;
    CkEventScript run;
    CkEventScript wait;

    Scene()
    {
        MlTask* mode = BenchGameMode(&tasks, &rate, true);
        evt = new CEvtMgr(mode);
        EnemyMgr_SetZakoFactory(0, &MakeBenchZako);
        enemies = new CEnemyMgr(mode);
        for (int i = 0; i < ENEMYMGR_ZAKO_MAX; ++i) {
            SEnemyCreateParam r{};
            r.m_Pos[2] = 20.0f + float(i);
            enemies->CreateZako(&r);
            CZakoBase* z = enemies->m_pZako[i];
            // A mix of every case the count tells apart; the last slot lives.
            z->m_HP = i % 3 == 0 ? 0.0f : 10.0f;
            z->m_bBeforeShutter = i % 5 == 0;
            z->m_bSaigomade = i % 7 == 0;
            z->m_Mode = i % 11 == 0 ? ENEMYMODE_End : ENEMYMODE_Wait;
        }
        enemies->m_pZako[ENEMYMGR_ZAKO_MAX - 1]->m_HP = 10.0f;
        std::string source = "label 0\nlabel 1\nlabel 2\n";
        for (int i = 0; i < kBlocks; ++i) {
            const std::string k = std::to_string(i);
            source += "SETVAR 0, " + k + "\nIF 270, 0, " + k + "\nSETVAR 1, " + k + "\nENDIF\n";
        }
        run = Assemble(source + "WAIT 270, 9\nEND\n");
        wait = Assemble("label 0\nlabel 1\nlabel 2\nWAIT 264, 0\nEND\n");
        new_CamCtrlMgr(mode);
        pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        // The framework without a display, for the fade's quad: queued into the top UI
        // environment, never rendered.
        config = HyGameConfigure(1280, 768);
        block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        if (HySystemInit(nullptr, 0, nullptr, &config, block) != 1)
            std::abort();
        HySystemBeginFrame();
        EnvMgrInit();
        CUIRenderEnv ui;
        if (!g_EnvMgr || !g_EnvMgr->IsEnableRender(EVTMGR_FADE_ENV))
            std::abort();
    }

    HySystemConfigure config{};
    void* block = nullptr;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

const EventRecord* Start(const CkEventScript& s) { return reinterpret_cast<const EventRecord*>(s.words.data()); }

void BM_MainProcRun(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.evt->m_Main.record = Start(s.run);
        s.evt->MainProc();
    }
    if (s.evt->m_Main.record->code != EVENT_WAIT || s.evt->m_Main.var[1] != kBlocks - 1)
        state.SkipWithError("the run did not reach its wait");
    state.SetItemsProcessed(state.iterations() * kBlocks * 4);
}
BENCHMARK(BM_MainProcRun)->Unit(benchmark::kMicrosecond);

// The same words through a switch over the codes, writing a flat context.
void BM_PlainSwitchRun(benchmark::State& state)
{
    Scene& s = TheScene();
    const int32_t* const words = s.run.words.data();
    int32_t var[EVTMGR_VAR_NUM];
    for (auto _ : state) {
        int32_t skip = 0;
        const int32_t* w = words;
        for (bool going = true; going;) {
            const int32_t code = w[0], n = w[1];
            const int32_t* a = w + 2;
            if (skip && (code < EVENT_IF || code > EVENT_ENDIF)) {
                w = a + n;
                continue;
            }
            switch (code) {
            case 46:
                if (a[0] >= 0 && a[0] < EVTMGR_VAR_NUM)
                    var[a[0]] = a[1];
                break;
            case EVENT_IF:
                skip = a[0] == EVKW_VAR && var[a[1]] == a[2] ? 0 : 1;
                break;
            case EVENT_ENDIF:
                skip = 0;
                break;
            default:
                going = false;
                break;
            }
            if (going)
                w = a + n;
        }
        benchmark::DoNotOptimize(var);
        benchmark::DoNotOptimize(w);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 4);
}
BENCHMARK(BM_PlainSwitchRun)->Unit(benchmark::kMicrosecond);

void BM_Wait264(benchmark::State& state)
{
    Scene& s = TheScene();
    const EventRecord* r = Start(s.wait);
    int waited = 0;
    for (auto _ : state) {
        s.evt->m_Main.record = r;
        waited += s.evt->EVENT_WAIT_func(r->count, r->Args(), 0) == 0;
    }
    if (waited != int(state.iterations()))
        state.SkipWithError("the wait finished");
}
BENCHMARK(BM_Wait264)->Unit(benchmark::kNanosecond);

// One frame of the manager; with `crossFade` the second context runs the same stretch
// and a held fade to black is queued.
void ManagerFrames(benchmark::State& state, bool crossFade)
{
    Scene& s = TheScene();
    CEvtMgr& e = *s.evt;
    e.m_CrossFade = 0;
    e.m_Fade = 0;
    HyEnv* ui = EnvMgr_GetEnvPtr(EVTMGR_FADE_ENV);
    for (auto _ : state) {
        e.m_Main.record = Start(s.run);
        if (crossFade) {
            e.m_Second.record = Start(s.run);
            e.m_CrossFade = 1;
            e.m_CrossFadeLeft = 1.0e9f; // never finishes here
            e.m_Fade = 1;
            e.m_FadeKind = EVTFADE_TO_BLACK;
            e.m_FadeDuration = 60.0f;
            e.m_FadeLeft = 0.0f;
        }
        e.Pre();
        e.Main();
        e.Draw();
        ui->_cleanupEntry();
    }
    if (e.m_Main.record->code != EVENT_WAIT || (crossFade && e.m_Second.record->code != EVENT_WAIT))
        state.SkipWithError("a context did not reach its wait");
    e.m_CrossFade = 0;
    e.m_Fade = 0;
    state.SetItemsProcessed(state.iterations() * kBlocks * 4 * (crossFade ? 2 : 1));
}

void BM_FrameOneContext(benchmark::State& state) { ManagerFrames(state, false); }
BENCHMARK(BM_FrameOneContext)->Unit(benchmark::kMicrosecond);

void BM_FrameCrossFadeAndFade(benchmark::State& state) { ManagerFrames(state, true); }
BENCHMARK(BM_FrameCrossFadeAndFade)->Unit(benchmark::kMicrosecond);

// The count on its own: the same slots, the same test, no command around it.
void BM_PlainCount(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        int n = 0;
        for (const CZakoBase* z : s.enemies->m_pZako)
            if (z && ((z->m_HP > 0.0f && !z->m_bBeforeShutter) || (z->m_bSaigomade && z->m_Mode != ENEMYMODE_End)))
                ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PlainCount)->Unit(benchmark::kNanosecond);

} // namespace
