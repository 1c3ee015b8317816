// bench-libs: game_code contentkit test_fixtures
//
// One frame of a boss fight's own framework work: a boss's gauges (the life frame,
// cancel-line marker and bar, the cancel frame and bar, and the point marker, each
// advanced and its scene computed over bank 61's stand-in scenes, the bars placed by
// the life and the cancel damage left) and a fight script's Main that runs a chain of
// three setup steps into a waiting one, as a block begins, every frame. The enemy
// frame under the gauges is held by the pause level (the gauges run paused too), so
// this is the boss base's and the sequencer's share. Microseconds a frame, beside the
// 16,667 of the frame itself.
//
// Beside it, the floor of the gauge work: the same seven sprite players over the same
// scenes, each advanced and computed with no decision around it; the ratio is what the
// gauges' bank switching and bar placement cost on top.
//
// And the named-state machine the last boss and its script run on: a step's Exec every
// frame and a change of step (Exit, Init) every fourth, through StateUtil, beside a plain
// switch over an enum making the same calls; the ratio is the machine's records and
// member-pointer calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "cellsprite/CellSpriteScene.h"
#include "game/bosses_1_to_3/BossBase.h"
#include "game/bosses_1_to_3/BossStageBase.h"
#include "game/enemy/StateUtil.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/standin/LaterMgrHost.h"
#include "game/player/PlayerMgr.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/CkDblk.h"
#include "tools/contentkit/CkSceneTemplate.h"

namespace {

constexpr int kCropsItem = 54;

class BenchBoss : public CBossBase {
public:
    BenchBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot) : CBossBase(parent, param, slot) {}
};

// A script that walks a block's three setup steps into its wait every frame.
class BenchScript : public CBossStageBase {
public:
    explicit BenchScript(MlTask* parent) : CBossStageBase(parent) { m_StepID = ST02BLOCK02INIT; }
    int ST02BLOCK02INIT_func() override { return ChangeStep(ST02BLOCK0201); }
    int ST02BLOCK0201_func() override { return ChangeStep(ST02BLOCK0202); }
    int ST02BLOCK0202_func() override { return ChangeStep(ST02BLOCK03INIT); }
    int ST02BLOCK03INIT_func() override
    {
        ++waits;
        m_ReqStepID = ST02BLOCK02INIT;
        return 0;
    }
    void BossAttackCancel() override {}
    void BossCatchCancel() override {}
    int CanBossAttackCancel() override { return 0; }
    int CanBossCatchCancel() override { return 0; }
    long waits = 0;
};

// The HUD crops of bank 61, as the player manager would lend them.
class CropsHost : public CLaterMgrHost {
public:
    CCsTextureCrops* SpriteCrops() override { return crops.get(); }
    std::unique_ptr<CCsTextureCrops> crops;
};

struct Scene {
    FakeGameFrame frame;
    CropsHost host;
    CBossBase* slot = nullptr;
    BenchBoss* boss = nullptr;
    BenchScript* script = nullptr;

    Scene()
    {
        frame.Open();
        std::vector<CkItem> items;
        for (int i = 0; i < 8; ++i)
            items.push_back(CkSceneItem(CkSceneBlock()));
        while (int(items.size()) < kCropsItem)
            items.push_back(CkItem("HCCL", std::string()));
        items.push_back(CkCropsItem(CkCropBlock()));
        frame.LoadBank(BOSSGAUGE_BANK, items);
        const CDataContainer* c = DataMgr_GetContainer(BOSSGAUGE_BANK, kCropsItem, DATAKIND_CS_CROPS);
        host.crops = std::make_unique<CCsTextureCrops>(c->GetData(), c->GetDataSize());
        LaterMgrHost_Install(&host);
        frame.SetPause(1);
        SEnemyCreateParam r{};
        r.m_Type = 35;
        boss = new BenchBoss(frame.ModeTask(), &r, &slot);
        boss->m_CancelHpMax = 100.0f;
        boss->m_CancelHp = 40.0f;
        boss->m_pPointMarker = &boss->m_PointMarkerB;
        boss->m_PointMarkerB.SetAnimBankNo(3);
        boss->m_PointMarkerFlag = 1;
        script = new BenchScript(frame.ModeTask());
        // The appear animations played out: the gauges in their idle banks.
        for (int i = 0; i <= CK_SCENE_FRAMES; ++i)
            Frame();
    }
    ~Scene()
    {
        LaterMgrHost_Install(nullptr);
        frame.Close();
    }
    void Frame()
    {
        boss->m_HP -= 0.5f;
        if (boss->m_HP < 0.0f)
            boss->m_HP = boss->m_MaxHP;
        boss->EnemyMain();
        script->Main();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_BossFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    const long before = s.script->waits;
    for (auto _ : state) {
        s.Frame();
        benchmark::DoNotOptimize(s.boss->m_HpGaugeBar.GetFrame());
    }
    state.counters["waits/frame"] = double(s.script->waits - before) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_BossFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainSpriteSteps(benchmark::State& state)
{
    Scene& s = TheScene();
    CCsPlayer* sprites[BOSSGAUGE_NUM] = {&s.boss->m_HpGaugeFrame,    &s.boss->m_HpGaugeLine,  &s.boss->m_HpGaugeBar,
                                         &s.boss->m_CancelGaugeFrame, &s.boss->m_CancelGaugeBar,
                                         &s.boss->m_PointMarkerA,     &s.boss->m_PointMarkerB};
    for (auto _ : state) {
        for (CCsPlayer* p : sprites) {
            p->NextFrameSkip(1.0f);
            p->CalcScene(false);
        }
        benchmark::DoNotOptimize(sprites[2]->GetFrame());
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_PlainSpriteSteps)->Unit(benchmark::kMicrosecond);

// The owner of three steps, each with an Init, an Exec and an Exit that count.
class Stepper {
public:
    using Machine = StateUtil<Stepper>;
    Stepper() : machine(this) {}
    void AInit() { ++inits; }
    void AExec() { work += 1; }
    void AExit() { ++exits; }
    void BInit() { inits += 2; }
    void BExec() { work += 2; }
    void BExit() { exits += 2; }
    void CInit() { inits += 3; }
    void CExec() { work += 3; }
    void CExit() { exits += 3; }
    static constexpr Machine::State kSteps[3] = {
        Machine::Step("A", &Stepper::AInit, &Stepper::AExec, &Stepper::AExit),
        Machine::Step("B", &Stepper::BInit, &Stepper::BExec, &Stepper::BExit),
        Machine::Step("C", &Stepper::CInit, &Stepper::CExec, &Stepper::CExit),
    };
    Machine machine;
    long inits = 0, exits = 0, work = 0;
};

void BM_StateUtilExec(benchmark::State& state)
{
    Stepper s;
    s.machine.ChangeState(Stepper::kSteps[0]);
    unsigned frame = 0;
    for (auto _ : state) {
        if ((++frame & 3u) == 0)
            s.machine.ReqState(Stepper::kSteps[(frame >> 2) % 3]);
        s.machine.Exec();
        benchmark::DoNotOptimize(s.work);
    }
    state.counters["changes/frame"] = double(s.inits) / 2.0 / double(state.iterations());
}
BENCHMARK(BM_StateUtilExec);

void BM_PlainEnumSwitch(benchmark::State& state)
{
    enum class Step { None, A, B, C };
    Stepper s;
    Step cur = Step::A, next = Step::None;
    s.AInit();
    auto exitOf = [&s](Step k) {
        switch (k) {
        case Step::A: s.AExit(); break;
        case Step::B: s.BExit(); break;
        case Step::C: s.CExit(); break;
        default: break;
        }
    };
    auto initOf = [&s](Step k) {
        switch (k) {
        case Step::A: s.AInit(); break;
        case Step::B: s.BInit(); break;
        case Step::C: s.CInit(); break;
        default: break;
        }
    };
    unsigned frame = 0;
    for (auto _ : state) {
        if ((++frame & 3u) == 0)
            next = Step(1 + (frame >> 2) % 3);
        if (next != Step::None) {
            exitOf(cur);
            initOf(next);
            cur = next;
            next = Step::None;
        }
        switch (cur) {
        case Step::A: s.AExec(); break;
        case Step::B: s.BExec(); break;
        case Step::C: s.CExec(); break;
        default: break;
        }
        benchmark::DoNotOptimize(s.work);
    }
    state.counters["changes/frame"] = double(s.inits) / 2.0 / double(state.iterations());
}
BENCHMARK(BM_PlainEnumSwitch);

} // namespace
