// bench-libs: game_code contentkit test_fixtures
//
// The stage-1 boss fight headless, a frame an iteration: the real fight script under
// the boss manager, the boss under the enemy manager with its effect holders, the rail
// camera moved on a frame at a time through stand-in motions of bank 111, the weak
// point shot while it is open in a damage step, so that the fight walks through its
// blocks; when it has ended it starts again. Mean and 99th percentile microseconds a
// frame, and the mean's share of the 16,667 of a frame.
//
// The cloth pieces are bank 182's own (items 0-6 as the content kit writes them), so
// the boss steps its whole cloth. Once more with the boss's cut-scene figure (bank
// 182's figure and a motion, wearing the same cloth) standing beside it under the
// article manager, as a cut scene before the fight leaves it: the frames are drawn
// (into no screen) because the figure steps its cloth when it draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/stage1/Boss1CutScene.h"
#include "game/bosses/stage1/BossStage1.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/bosses/stage1/St1BossBank.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

constexpr int kNodes = 164;
constexpr int kApproachFrames = 100;
constexpr int kAttackFrames = 250;
constexpr int kAttackMotions[] = {16, 17, 18, 20, 22, 23, 25, 26};
constexpr int kCameraFrames = 1200;
constexpr int kCameraItems = 45;
constexpr int kDamageSteps[] = {ST01ABLOCK0101, ST01ABLOCK0103, ST01ABLOCK0301, ST01ABLOCK0401,
                                ST01ABLOCK0403, ST01ABLOCK0501, ST01ABLOCK0503, ST01ABLOCK0601,
                                ST01ABLOCK0701, ST01ABLOCK0801, ST01ABLOCK0803, ST01ABLOCK0901};
constexpr double kFrameMicros = 1e6 / 60.0;

std::vector<CkItem> BossBank()
{
    std::vector<CkItem> items;
    for (int i = 0; i <= 44; ++i) {
        const bool attack =
            std::find(std::begin(kAttackMotions), std::end(kAttackMotions), i) != std::end(kAttackMotions);
        if (i >= 12)
            items.push_back(CkItem("HMOT", CkMotionImage(kNodes, 0, attack ? kAttackFrames : kApproachFrames)));
        else
            items.push_back(CkItem("HMDL", CkModelImage(CkFigureDesc{i == 7 ? kNodes : 15, {}, 0.6f})));
    }
    const CkBank cloth = St1BossFigureBankWithoutPictures();
    for (int i = 0; i < CK_ST1BOSS_PIECES; ++i)
        items[size_t(i)] = cloth.lists[0][size_t(i)];
    return items;
}

struct Fight {
    FakeGameFrame frame;
    CEnemyMgr* enemies = nullptr;
    CST1BOSSAI* boss = nullptr;
    long fights = 0;

    explicit Fight(bool figure)
    {
        frame.Open();
        ConfigMgr_Init(640, 480);
        frame.SetMode(8);
        frame.LoadBank(ST1BOSS_BANK, BossBank());
        std::vector<CkItem> cameras;
        for (int i = 0; i < kCameraItems; ++i)
            cameras.push_back(CkItem("HCAM", CkCameraImage(8.0f, 2.0f, kCameraFrames)));
        frame.LoadBank(ST1BOSS_CAMERA_BANK, cameras);
        new_CamCtrlMgr(frame.ModeTask());
        pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        pCamCtrlMgr->SetCamMotion(ST1BOSS_CAMERA_BANK, 0, 0, 0.0f, nullptr, 0);
        new CArticleMgr(frame.ModeTask());
        enemies = new CEnemyMgr(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        if (figure) {
            SArticleCreateParam r{};
            r.id = 90;
            r.kind = ARTICLE_KIND_CBOSS00;
            r.variant = CCBOSS00_BOSS_VALUE;
            r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
            r.modelBank = ST1BOSS_BANK;
            r.modelItem = 7;
            r.motionBank = ST1BOSS_BANK;
            r.motionItem = 42;
            r.startFrame = 0.0f;
            ArticleMgr_CreateArticle(&r);
        }
        Start();
    }
    ~Fight()
    {
        frame.Close();
        ConfigMgr_Finish();
    }
    void Start()
    {
        SEnemyCreateParam r{};
        r.m_Type = ST1BOSS_TYPE;
        r.m_InitState = ST1BOSS_WAIT;
        boss = new CST1BOSSAI(enemies, &r, &enemies->m_pBoss);
        enemies->m_pBoss = boss;
        boss->m_HP = boss->m_MaxHP = 5.0f * boss->m_CancelAmount + 200.0f;
        BossMgr_StartBossStage(0);
        frame.Frame();
        frame.Frame();
        BossMgr_ReqNextBlock();
        ++fights;
    }
    void Step()
    {
        if (pBossMgr->m_pScript && pBossMgr->m_pScript->m_bEnd) {
            BossMgr_FinishBossStage();
            boss->Kill();
            enemies->m_pBoss = nullptr;
            frame.Frame();
            Start();
        }
        CamCtrlMgr_SetCamMotionFrame(CamCtrlMgr_GetCamMotionFrame() + 1.0f, 0, 0.0f);
        const int step = BossMgr_GetBossStageState();
        if (!boss->m_Immortal && !boss->m_Cancelled &&
            std::find(std::begin(kDamageSteps), std::end(kDamageSteps), step) != std::end(kDamageSteps)) {
            HitMsgParam hit{};
            hit.m_MsgKind = HITMSG_SHOT;
            hit.m_PartCode = ST1BOSS_WEAK_PART;
            hit.m_bNoPoint = 1;
            boss->ColliHitMsg(&hit);
        }
        frame.Frame(true);
    }
};

void Run(benchmark::State& state, bool figure)
{
    Fight fight(figure);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fight.Step();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    double sum = 0.0;
    for (double m : micros)
        sum += m;
    std::sort(micros.begin(), micros.end());
    const double mean = micros.empty() ? 0.0 : sum / double(micros.size());
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = micros.empty() ? 0.0 : micros[micros.size() * 99 / 100];
    state.counters["mean_of_frame_%"] = 100.0 * mean / kFrameMicros;
    state.counters["fights"] = double(fight.fights);
    int pieces = 0;
    for (CClothPiece* p : fight.boss->m_Cloth.m_pPiece)
        pieces += p != nullptr;
    state.counters["boss_cloth_pieces"] = pieces;
    BenchPercentOfFrame(state);
}

void BM_St1BossFight(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_St1BossFight)->Unit(benchmark::kMicrosecond)->Iterations(4000);

void BM_St1BossFightWithCutSceneFigure(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_St1BossFightWithCutSceneFigure)->Unit(benchmark::kMicrosecond)->Iterations(4000);

} // namespace
