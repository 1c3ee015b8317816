// The stage-4 boss scene end to end: the program's own stand-in scene script under the
// event manager, the real fight script, camera controller and background, and the boss
// with its hit shapes made by the script; weak-point shots fired in every cancel window break the boss's
// wind-ups, and the fight runs through its three blocks to its end.
#include "tests/game/bosses_4_to_6/St4BossKit.h"

#include <algorithm>

#include "game/bosses_4_to_6/BossStageSt45.h"
#include "tests/fixtures/EventSceneHost.h"

namespace st4scene {

constexpr int kStage = 3;
constexpr int kBossScene = 4;
constexpr int kSoundBank = 81;

} // namespace st4scene

using namespace st4scene;

class St4BossSceneTest : public St4BossTest {
protected:
    void SetUp() override
    {
        St4BossTest::SetUp();
        BossMgr_FinishBossStage();
        BossMgr_SetStageFactory(3, &BossStage_St4_Create);
        Frames(1); // the test's script goes
        ASSERT_EQ(1, frame.LoadBank(CkSt4CameraBank()));
        ASSERT_EQ(1, frame.LoadBank(kSoundBank, {CkItem("HSND", std::string(64, '\0'))}));
        scene.Install(frame.ModeTask());
        evt = scene.evt;
    }
    void TearDown() override
    {
        scene.Uninstall();
        St4BossTest::TearDown();
    }

    EventSceneHost scene;
    CEvtMgr* evt = nullptr;
};

TEST_F(St4BossSceneTest, ShotsBreakTheWindUpsAndTheFightRunsToItsEnd)
{
    side->game->m_Stage = kStage;
    ASSERT_EQ(1, evt->SetEventTable(kStage, kBossScene));
    int frames = 0, shots = 0, cancels = 0, hpAppeared = 0;
    std::vector<int> steps;
    std::vector<int> states;
    CST4BOSSAI* seen = nullptr;
    const CCollisionFileManage::EnemyCollision* shapes = nullptr;
    while (frames < 12000) {
        frame.Frame();
        frame.data.Steps();
        ++frames;
        const int step = BossMgr_GetBossStageState();
        if (step && (steps.empty() || steps.back() != step))
            steps.push_back(step);
        if (pST4BOSSAI) {
            // The hit shapes while the fight runs: the stage's end clears them.
            if (!seen)
                shapes = CCollisionFileManage::GetEntry(ST4BOSS_TYPE);
            seen = pST4BOSSAI;
            CST4BOSSAI* b = pST4BOSSAI;
            if (states.empty() || states.back() != b->m_State)
                states.push_back(b->m_State);
            hpAppeared = hpAppeared || b->m_State == ST4BOSS_AREA03;
            // A player on the marker whenever it shows.
            if (BossMgr_CanBossAttackCancel() && !b->m_AttackOver && b->m_MarkerShown) {
                HitMsgParam m = HitMsg().Part(ST4BOSS_WEAK_NODE).Get();
                const int before = b->m_Cancelled;
                b->ColliHitMsg(&m);
                ++shots;
                cancels += b->m_Cancelled && !before;
            }
        }
        if (seen && !pST4BOSSAI && !pBossMgr->m_pScript)
            break;
    }
    ASSERT_NE(nullptr, seen) << "the scene made the boss";
    ASSERT_NE(nullptr, shapes) << "and gave its kind the hit shapes of bank 185";
    EXPECT_EQ(nullptr, pST4BOSSAI) << "the fight is over: the boss is gone";
    EXPECT_EQ(nullptr, pBossMgr->m_pScript) << "and its script";
    EXPECT_LT(frames, 12000);
    EXPECT_EQ((std::vector<int>{ST4BOSS_AREA01, ST4BOSS_AREA02, ST4BOSS_AREA03}), states);
    // The event manager runs after the fight script: the script is seen at its first
    // step the frame it is made, and step 88 only in the frame the scene ends the fight.
    EXPECT_EQ(ST04INIT, steps.front());
    EXPECT_EQ(ST04BLOCK0304, steps.back());
    for (int waited : {ST04BLOCK0201A, ST04BLOCK0202C, ST04BLOCK0302, ST04BLOCK0303})
        EXPECT_NE(steps.end(), std::find(steps.begin(), steps.end(), waited)) << waited;
    EXPECT_GT(shots, 0);
    EXPECT_GE(cancels, 3) << "a wind-up broken in each area";
    EXPECT_EQ(cancels, side->game->m_Difficulty) << "each cancel told the game once";
    EXPECT_TRUE(hpAppeared);
}
