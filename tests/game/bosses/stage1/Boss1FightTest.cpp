// Whole stage-1 fights: the real fight script under the boss manager and the real boss
// under the enemy manager, the rail camera moved on one frame a test frame through
// test motions of bank 111, the players' side recorded. The test shoots the open weak
// point in damage steps (or never) and keeps the fight's timeline: the step and the
// camera frame of every frame.
#include <algorithm>
#include <cmath>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/stage1/BossStage1.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/bosses/BossKit.h"
#include "tests/game/bosses/stage1/St1BossBank.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace st1fight {

constexpr int kNodes = 164;
constexpr int kApproachFrames = 100;
constexpr int kAttackFrames = 250;
// The attack motions up to the bite or kick run long enough for it; what follows them
// in area 03's playlist is short, so that its slope run ends before the block's camera.
constexpr int kAttackMotions[] = {16, 17, 18, 20, 22, 23, 25, 26};
// Every camera motion of the fight's bank.
constexpr int kCameraFrames = 1200;
constexpr int kCameraItems = 45;

std::vector<CkItem> St1BossBank()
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
    return items;
}

struct Moment {
    int step;
    float camera;
};

class St1FightTest : public BossTest {
protected:
    void SetUp() override
    {
        BossTest::SetUp();
        sound.Open();
        savedSeed_ = _zell_random_seed_int;
        ASSERT_EQ(1, LoadGaugeBank());
        ASSERT_EQ(1, frame.LoadBank(ST1BOSS_BANK, St1BossBank()));
        std::vector<CkItem> cameras;
        for (int i = 0; i < kCameraItems; ++i)
            cameras.push_back(CkItem("HCAM", CkCameraImage(8.0f, 2.0f, kCameraFrames)));
        ASSERT_EQ(1, frame.LoadBank(ST1BOSS_CAMERA_BANK, cameras));
        new_CamCtrlMgr(frame.ModeTask());
        // The test moves the camera on, one frame a test frame, wherever the script put it.
        pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        ASSERT_EQ(1, pCamCtrlMgr->SetCamMotion(ST1BOSS_CAMERA_BANK, 0, 0, 0.0f, nullptr, 0));
        EnemyMgrNeighbours_Install(&rec);
        enemies = new CEnemyMgr(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        CST1BOSSAI::s_iGachatimes = 0;
    }
    void TearDown() override
    {
        BossTest::TearDown();
        EnemyMgrNeighbours_Install(nullptr);
        sound.Close();
        _zell_random_seed_int = savedSeed_;
        CST1BOSSAI::s_iGachatimes = 0;
    }

    // The fight as the stand-in scene starts it: the boss, the script, its first block
    // asked for.
    // A life below 0: four cancels' share and a little more, so that the finisher of
    // the fight's last block kills the boss.
    void Start(uint64_t seed, float life)
    {
        _zell_random_seed_int = seed;
        SEnemyCreateParam r = enemykit::Record(ST1BOSS_TYPE, ST1BOSS_WAIT);
        boss = new CST1BOSSAI(enemies, &r, &enemies->m_pBoss);
        enemies->m_pBoss = boss;
        boss->m_HP = boss->m_MaxHP = life >= 0.0f ? life : 5.0f * boss->m_CancelAmount + 200.0f;
        BossMgr_StartBossStage(0);
        ASSERT_NE(nullptr, pBossMgr->m_pScript);
        frame.Frame();
        frame.Frame();
        ASSERT_EQ(ST01AEVENT, BossMgr_GetBossStageState());
        BossMgr_ReqNextBlock();
    }
    // One frame: the camera one frame on, the weak point shot when asked and open in a
    // damage step, the moment kept.
    void Frame(bool shoot)
    {
        CamCtrlMgr_SetCamMotionFrame(CamCtrlMgr_GetCamMotionFrame() + 1.0f, 0, 0.0f);
        const int step = BossMgr_GetBossStageState();
        const bool damageStep =
            std::find(std::begin(kSt1BossDamageSteps), std::end(kSt1BossDamageSteps), step) != std::end(kSt1BossDamageSteps);
        if (shoot && damageStep && !boss->m_Immortal && !boss->m_Cancelled && boss->m_State != ST1BOSS_SUBWEAPON) {
            HitMsgParam hit = HitMsg().Part(ST1BOSS_WEAK_PART).NoPoint().Get();
            boss->ColliHitMsg(&hit);
            ++shots;
        }
        frame.Frame();
        timeline.push_back({BossMgr_GetBossStageState(), CamCtrlMgr_GetCamMotionFrame()});
    }
    // The steps in the order the fight reached them.
    std::vector<int> Steps() const
    {
        std::vector<int> steps;
        for (const Moment& m : timeline)
            if (steps.empty() || steps.back() != m.step)
                steps.push_back(m.step);
        return steps;
    }
    static uint64_t SeedFor(bool heads)
    {
        for (uint64_t seed = 1; seed < 64; ++seed) {
            uint64_t s = seed;
            if (bool(ZellRandomStep(&s) & 1u) == heads)
                return seed;
        }
        return 0;
    }

    RecordingSoundMgr sound;
    RecordingEnemyMgrNeighbours rec;
    CEnemyMgr* enemies = nullptr;
    CST1BOSSAI* boss = nullptr;
    std::vector<Moment> timeline;
    int shots = 0;

private:
    uint64_t savedSeed_ = 0;
};

// Cancelling in every damage step takes the fight down either side of the coin to its
// last block, where the finisher kills the boss: the end steps (35 passes on to 36 in
// the frame it is reached, as every setup step does), and the end a second on.
TEST_F(St1FightTest, CancelsInEveryDamageStepEndTheFightDownEitherRoute)
{
    struct Route {
        bool heads;
        std::vector<int> steps;
        std::vector<int> blocks;
    };
    const Route routes[] = {
        {true, {5, 7, 9, 10, 12, 13, 15, 17, 19, 21, 23, 36}, {0, 1, 2, 3, 4, 5}},
        {false, {5, 7, 9, 10, 12, 13, 26, 27, 29, 31, 33, 36}, {0, 1, 2, 6, 7, 8}},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.heads ? "heads" : "tails");
        timeline.clear();
        Start(SeedFor(route.heads), -1.0f);
        std::vector<int> blocks;
        int frames = 0;
        while (!pBossMgr->m_pScript->m_bEnd && frames < 20000) {
            Frame(true);
            if (blocks.empty() || blocks.back() != boss->m_BlockNo)
                blocks.push_back(boss->m_BlockNo);
            ++frames;
        }
        ASSERT_EQ(1, pBossMgr->m_pScript->m_bEnd) << "after " << frames << " frames at step " << timeline.back().step;
        EXPECT_EQ(route.steps, Steps());
        EXPECT_EQ(route.blocks, blocks);
        EXPECT_LE(boss->m_HP, 0.0f);
        // The end comes a second after the boss's death.
        const auto died = std::find_if(timeline.begin(), timeline.end(),
                                       [](const Moment& m) { return m.step == ST01AENDINIT || m.step == ST01AEND; });
        EXPECT_EQ(61, int(timeline.end() - died));
        BossMgr_FinishBossStage();
        delete boss;
        boss = nullptr;
        frame.Frame();
    }
}

// Unshot, the boss grabs and bites in block 01 for ever: the block plays again one
// corridor segment on, and the boss replays its attack there in its second variant.
TEST_F(St1FightTest, WithoutCancelsTheFirstBlockReplaysItsSecondVariant)
{
    Start(SeedFor(true), 1000.0f);
    const float start = boss->m_WorkPos.z;
    for (int f = 0; f < 4 * kCameraFrames; ++f)
        Frame(false);
    const std::vector<int> steps = Steps();
    EXPECT_EQ(ST01ABLOCK0101, steps.front());
    EXPECT_EQ(0, int(std::count_if(steps.begin(), steps.end(), [](int s) { return s > ST01ABLOCK0103; })));
    const int repeats = static_cast<CBossStage_St1a*>(pBossMgr->m_pScript)->m_Counter[ST1BOSS_C1];
    EXPECT_GE(repeats, 2);
    EXPECT_EQ(1, boss->m_Variant01);
    EXPECT_EQ(0, boss->m_BlockNo);
    EXPECT_EQ(ST1BOSS_AREA01, boss->m_State);
    // The boss's work position walks a corridor segment with each placement, as the
    // script lays each repeat a segment on: one for the first play and one a repeat.
    const float placements = (boss->m_WorkPos.z - start) / 355.5356f;
    EXPECT_NEAR(std::round(placements), placements, 1e-3f);
    EXPECT_EQ(repeats + 1, int(std::round(placements)));
    // Each play ended in its bite.
    EXPECT_GE(int(rec.TakeDamage().size()), repeats);
    EXPECT_EQ(0, shots);
}

} // namespace st1fight
