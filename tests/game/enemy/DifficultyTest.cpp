// The difficulty tables by game difficulty, operator difficulty, player count and
// the tutorial, against the rows the game was tuned with.
#include <gtest/gtest.h>

#include "game/enemy/Difficulty.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/shared/ConfigMgr.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/GameMgrBoard.h"

#include <cmath>

namespace {

// Answers who plays while no player manager exists.
class Players : public CMgrSetupHost {
public:
    // Gives the same answer whatever the argument, so a test sets the player count through now
    // alone.
    int NowPlayer(unsigned) override { return now; }
    int now = 0;
};

class DifficultyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.PowerOnAndStart(0);
        frame.Open();
        MgrSetupHost_Install(&players);
    }
    void TearDown() override
    {
        // The manager goes first, while its parent task and the frame still exist. A test that
        // made none deletes null, which does nothing.
        delete game;
        MgrSetupHost_Install(nullptr);
        frame.Close();
    }
    // A game manager that is never stepped, for its difficulty alone.
    void SetGameDifficulty(int d)
    {
        // Made on first use and then kept, so later calls change only the difficulty.
        if (!game)
            game = new CGameMgr(&side);
        // Written straight into the field, so that values outside the range, such as 20 and -3,
        // reach the functions under test.
        game->m_Difficulty = d;
    }

    GameMgrBoard board;
    FakeGameFrame frame;
    Players players;
    // Declared before side, which takes its address, and so destroyed after it.
    MlTaskSystem sideTasks;
    MlTask side{&sideTasks};
    CGameMgr* game = nullptr;
};

TEST_F(DifficultyTest, EveryTableByBothDifficultiesPlayersAndTheTutorial)
{
    // Marks a row without a manager. It must differ from every difficulty in the table, and -3 is
    // one of them.
    constexpr int kNoGameMgr = -100;
    // The rows without a manager expect what difficulty 8 gives with operator difficulty 2. In the
    // tutorial, mode 5, both difficulties lose their effect, but the player count still changes
    // dash (0 or 0.05) and hpPlus (10 or 100).
    struct Case {
        const char* what;
        int game, system, now, mode, gaugeClass;
        float dash, pushDown, catchComp, hpPlus, hpRate, bossRate, input, gauge, event;
    } cases[] = {
        {"no game manager, one player", kNoGameMgr, 2, 0, 8, 11, 0, 0, 0, 10, 1.0f, 1.0f, 1.2f, 1.0f, 6.0f},
        {"no game manager, two players", kNoGameMgr, 2, 2, 8, 11, 0.05f, 0, 0, 100, 1.0f, 1.0f, 0.8f, 2.0f, 6.0f},
        {"only player 1 counts as one", 8, 2, 1, 8, 11, 0, 0, 0, 10, 1.0f, 1.0f, 1.2f, 1.0f, 6.0f},
        {"lowest, two players: index clamped up", 0, 0, 2, 8, 0, -0.20f, -0.10f, 0.10f, -60, 0.7f, 0.8f, 0.9f, 0.9f,
         4.4f},
        {"highest, one player: index clamped down", 15, 4, 0, 8, 16, 0.25f, 0.10f, -0.10f, 140, 1.4f, 1.2f, 1.1f,
         2.1f, 7.2f},
        {"highest, two players", 15, 4, 2, 8, 16, 0.35f, 0.20f, -0.20f, 250, 1.4f, 1.2f, 0.7f, 4.2f, 7.2f},
        {"middle rows", 10, 3, 0, 8, 4, 0.05f, 0, 0, 40, 1.2f, 1.1f, 1.15f, 0.85f, 6.2f},
        {"game difficulty above its range", 20, 4, 0, 8, 16, 0.25f, 0.10f, -0.10f, 140, 1.4f, 1.2f, 1.1f, 2.1f,
         7.2f},
        {"game difficulty below its range", -3, 0, 0, 8, 0, -0.25f, -0.10f, 0.10f, -100, 0.7f, 0.8f, 1.3f, 0.45f,
         4.4f},
        {"tutorial: fixed entries, two players", 0, 0, 2, 5, 0, 0.05f, 0, 0, 100, 1.0f, 1.0f, 1.0f, 1.0f, 6.0f},
        {"tutorial: fixed entries, one player", 15, 4, 0, 5, 23, 0, 0, 0, 10, 1.0f, 1.0f, 1.0f, 1.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.game == kNoGameMgr) {
            // The functions take no manager as an argument, so it has to be really gone. The null
            // makes SetGameDifficulty build a new one for the next row that needs it.
            delete game;
            game = nullptr;
        } else {
            SetGameDifficulty(c.game);
        }
        pConfigMgr->m_pEep->difficulty = static_cast<uint8_t>(c.system);
        players.now = c.now;
        frame.SetMode(c.mode);
        EXPECT_FLOAT_EQ(c.dash, Difficulty_GetEnemyDashComp());
        EXPECT_FLOAT_EQ(c.pushDown, Difficulty_GetEnemyPushDownComp());
        EXPECT_FLOAT_EQ(c.catchComp, Difficulty_GetEnemyCatchComp());
        EXPECT_FLOAT_EQ(c.hpPlus, Difficulty_GetEnemyHPPlus());
        EXPECT_FLOAT_EQ(c.hpRate, Difficulty_GetEnemyHPRate());
        EXPECT_FLOAT_EQ(c.bossRate, Difficulty_GetBossHPRate());
        EXPECT_FLOAT_EQ(c.input, Difficulty_GetGachaInputRate());
        EXPECT_FLOAT_EQ(c.gauge, Difficulty_GetGachaGaugeRate(c.gaugeClass));
        EXPECT_FLOAT_EQ(c.event, Difficulty_GetGachaPushDownEventRate());
    }
}

TEST_F(DifficultyTest, SmallAnimalSpeedDrawsOnceFromTheGameFloatStream)
{
    // The speed expected is base plus or minus at most spread.
    struct Case {
        const char* what;
        int game, now, mode;
        float base, spread;
    } cases[] = {
        {"one player", 8, 0, 8, 1.0f, 0.01f},
        {"two players", 8, 2, 8, 1.1f, 0.04f},
        {"lowest, one player", 0, 0, 8, 0.8f, 0.01f},
        {"tutorial draws too", 0, 2, 5, 1.1f, 0.04f},
    };
    // The call hands back the earlier state, which is restored at the end so that other tests find
    // the stream as it was.
    const uint64_t saved = ZellRandomSeed(0x0123456789ABCDEFull);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGameDifficulty(c.game);
        players.now = c.now;
        frame.SetMode(c.mode);
        // Steps a copy ahead of the call to predict the draw. It is taken afresh for each case
        // because the real stream moves on.
        uint64_t state = _zell_random_seed;
        const double r = double(ZellRandomStep(&state)) / 2147483648.0;
        const float speed = Difficulty_GetSmallAnimalSpeed();
        // Equal states prove exactly one draw, in the tutorial too.
        EXPECT_EQ(state, _zell_random_seed);
        // A larger draw gives a slower animal: with two players at difficulty 8, r = 0.25 gives
        // 1.1 + 0.5 * 0.04 = 1.12.
        EXPECT_NEAR(double(c.base) + (1.0 - 2.0 * r) * double(c.spread), speed, 1e-5);
        EXPECT_LE(std::fabs(speed - c.base), c.spread + 1e-6f);
    }
    // Reached even after a failed check, since the EXPECT macros do not leave the test.
    ZellRandomSeed(saved);
}

} // namespace
