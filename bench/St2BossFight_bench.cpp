// bench-libs: game_code test_fixtures contentkit GTest::gtest
//
// One frame of the stage-2 fight: the task tree's Pre, Main, Draw and Post over the
// lift script (its lift posed at the rail camera's frame, the moving collision mesh
// moved, the lift's effect stepped, drawn and queued, the block's step waiting on the
// camera), the rail camera, the background manager and the boss riding the lift with
// all 20 of its hit-effect slots playing, its gauges and its sound table. Drawing only
// queues into the render environments (no display); each iteration empties them.
// Microseconds a frame and its share of the 16,667 of a frame.
//
// Beside it the floor of the effect work alone: the same 21 trunks stepped, finished
// and queued in a plain loop, as the fight does with them. Compare the pair's ratio
// within one run.
#include <benchmark/benchmark.h>

// Before X11's headers, whose macros clash with the test library's names.
#include "tests/game/bosses/stage2/Boss2Kit.h"

#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage2/Boss2AI.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CharaColli.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyEnv.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kBossBank = 183;
constexpr int kWeakPart = 49;

struct Scene {
    EffectKitLibrary library;
    FakeGameFrame frame;
    CBossMgr* bossMgr = nullptr;
    CBossStage_St2* script = nullptr;
    CBossBase* slot = nullptr;
    CST2BOSSAI* boss = nullptr;
    bool ok = false;

    Scene()
    {
        library.Open();
        frame.Open();
        EnvMgrInit();
        std::vector<CkItem> gauges;
        for (int i = 0; i < 8; ++i)
            gauges.push_back(CkSceneItem(CkSceneBlock()));
        ok = frame.LoadBank(BOSSSTAGE2_BANK, st2::LiftBank()) == 1 &&
             frame.LoadBank(BOSSSTAGE2_CAMERA_BANK, st2::CameraBank()) == 1 &&
             frame.LoadBank(kBossBank, st2::BossFigureBank()) == 1 && frame.LoadBank(BOSSGAUGE_BANK, gauges) == 1 &&
             frame.LoadBank(ST2BOSS_GAUGE_BANK, {CkSceneItem(CkSceneBlock())}) == 1;
        if (!ok)
            return;
        bossMgr = new CBossMgr(frame.ModeTask());
        new CBgMgr(frame.ModeTask());
        new CCamCtrlMgr(frame.ModeTask());
        bossMgr->StartBossStage(1);
        script = static_cast<CBossStage_St2*>(bossMgr->m_pScript);
        frame.Frame();
        SEnemyCreateParam r{};
        r.m_Type = ST2BOSS_TYPE;
        r.m_InitState = ST2BOSS_AREA02;
        boss = new CST2BOSSAI(frame.ModeTask(), &r, &slot);
        boss->m_SubStep = 13; // riding the lift
        boss->m_bDamageOff = 0;
        boss->m_CancelFloor = 0.0f;
        boss->m_CancelHp = boss->m_CancelHpMax = 1.0e9f;
        boss->m_HP = boss->m_MaxHP = 1.0e9f;
        // Shots on the weak point fill the slots with endless sparks.
        HitMsgParam hit{};
        hit.m_MsgKind = HITMSG_SHOT;
        hit.m_PartCode = kWeakPart;
        hit.m_Dir[2] = 1.0f;
        for (int i = 0; i < ST2BOSS_HIT_EFFECT_NUM; ++i)
            boss->ColliHitMsg(&hit);
        for (CTrunk* t : boss->m_pHitEffect)
            ok = ok && t != nullptr;
        ok = ok && script->m_pLiftEffect != nullptr && script->m_StepID == ST02BLOCK01A;
    }
    ~Scene()
    {
        frame.Close();
        CBgColliMgr::DestroyBgCollisionAll();
        AddBgList.clear();
        EnvMgrExit();
        library.Close();
    }
    static void EmptyQueues() { EnvMgr_GetEnvPtr(5)->_cleanupEntry(); }
};

void BM_St2FightFrame(benchmark::State& state)
{
    Scene s;
    if (!s.ok) {
        state.SkipWithError("the fight could not be set up");
        return;
    }
    for (auto _ : state) {
        s.frame.Frame(true);
        Scene::EmptyQueues();
        benchmark::DoNotOptimize(s.boss->m_Pos.y);
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St2FightFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainTrunks(benchmark::State& state)
{
    Scene s;
    if (!s.ok) {
        state.SkipWithError("the fight could not be set up");
        return;
    }
    std::vector<CTrunk*> trunks(s.boss->m_pHitEffect, s.boss->m_pHitEffect + ST2BOSS_HIT_EFFECT_NUM);
    trunks.push_back(s.script->m_pLiftEffect);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    for (auto _ : state) {
        Effect_SetEnvUnit(5);
        for (CTrunk* t : trunks) {
            Effect_SetRoot(t, unit);
            t->ServerExec(1.0f);
        }
        for (CTrunk* t : trunks)
            Effect_Queue(t);
        for (CTrunk* t : trunks)
            t->ServerPostExec();
        Scene::EmptyQueues();
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_PlainTrunks)->Unit(benchmark::kMicrosecond);

} // namespace
