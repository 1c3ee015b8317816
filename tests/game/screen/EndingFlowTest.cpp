// A won game from the last stage's clear to the ranking board, with what a game has for
// it: the game manager stepped in its own tree with the screens it makes, the event
// manager running the ending's own script over its banks as the kit writes them (no
// pictures: no display here), the player manager's counters of a game whose total
// takes the first row, and the simulated cabinet's backup memory. The clear goes
// straight to the ending; its end brings the whole-game ranking, where player 0 shoots
// his name into the entry with his gun; the game over follows and asks for the
// ranking board, which shows his row, kept under a good CRC in both copies of the
// ranking record.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/frame/mode/GameMgr.h"
#include "game/screen/EndingScreen.h"
#include "game/screen/GameOver.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/game/screen/RankingKit.h"
#include "tools/contentkit/content/CkEnding.h"
#include "tools/contentkit/content/CkGameOver.h"

namespace {

constexpr int kLastStage = 5;
// His name, shot cell by cell: K, I, T, then the end cell.
constexpr int kName[3] = {10, 8, 19};
// Frames on a cell with the trigger up, then with it pressed.
constexpr int kAimFrames = 10, kPressFrames = 2;

class EndingFlowTest : public RankingRig {
protected:
    void SetUp() override
    {
        RankingRig::SetUp();
        WriteBank68();
        WriteBoardBanks();
        for (const CkBank& bank : {CkEndingRoomBank(), CkEndingSpriteBank(), CkGameOverBank()})
            frame.data.Write(bank.number, CkBankLists(WithoutPictures(bank), bank.number));
        new CEvtMgr(frame.ModeTask());
        Play(1);
        SetStage(kLastStage);
        // The guns' records are the test's (Gun), as the gun manager would leave them:
        // it does not read the cabinet here.
        pGunMgr->m_flags |= ML_TASK_FLAG_SKIP_PRE | ML_TASK_FLAG_SKIP_MAIN | ML_TASK_FLAG_SKIP_POST;
        for (int p = 0; p < 2; ++p)
            Gun(p, 0, 0, false, true);
        Ending_Finish_flag = 0;
    }
    void TearDown() override
    {
        Ending_Finish_flag = 0;
        g_iEndingPattern = 0;
        RankingRig::TearDown();
    }
    // One frame of the cabinet: the mode's tree, then the game manager's with its
    // screens.
    void Step()
    {
        Tick();
        sideTasks.ExecPre();
        sideTasks.ExecMain();
        sideTasks.ExecPost();
        sideTasks.ExecCleanUp();
    }
    // The live child of the game manager of type T, or null.
    template <class T> T* Screen() const
    {
        for (MlTask* t = game->GetChild(); t; t = t->GetNext())
            if (auto* s = dynamic_cast<T*>(t); s && !s->IsKilled())
                return s;
        return nullptr;
    }
    // Player 0's gun on the name entry: each cell of his name and the end cell in turn,
    // aimed at, then shot; off screen once done.
    void AimAtName(int frames)
    {
        const int cells[] = {kName[0], kName[1], kName[2], NAMEENTRY_CELL_END};
        const int k = frames / (kAimFrames + kPressFrames);
        if (k >= 4) {
            Gun(0, 0, 0, false, true);
            return;
        }
        const CkSpriteSceneDesc& d = CkPlRankingSheet().scenes[size_t(CkPlRankingCellItem(cells[k]))];
        const CkSheetPlace at = CkSheetPlaceOf(d, false);
        Gun(0, GunX(at.x), GunY(at.y), frames % (kAimFrames + kPressFrames) >= kAimFrames);
    }
    // Player 0's game: rank 0 in stages 0 to 4, the last stage's counters rank it 0 too,
    // and a total above every row. Its last stage's counters.
    ResultCounters WinTheLastStage()
    {
        SetStoredRanks(0, {0, 0, 0, 0, 0, 6, 6});
        ResultCounters c;
        c.shots = 100;
        c.hits = 70;
        c.chain = {0, 0, 0, 1};
        c.score = 9000000;
        SetCounters(0, kLastStage, c);
        SetHeld(0, 0, 0);
        return c;
    }
    // The last stage's FINISH tells the game manager the stage is clear; then frames
    // (`each` after every one) until the game asks for its next mode. The game
    // manager's phases on the way.
    std::vector<int> ClearTheLastStage(const std::function<void()>& each)
    {
        game->NotifyMessage(GMMGR_MSG_STAGE_CLEAR);
        std::vector<int> phases = {game->m_Phase};
        for (int i = 0; i < 5000 && !ModeCtrl->IsModeRequest(); ++i) {
            Step();
            if (game->m_Phase != phases.back())
                phases.push_back(game->m_Phase);
            each();
        }
        return phases;
    }
    // The ranking record's requested write done: the top row of each of its two copies
    // in the backup memory, each kept under a good CRC.
    std::vector<tagRANKDATA> KeptTopRows()
    {
        board.AdvanceMilli(10);
        ConfigMgr_ExecServer();
        std::vector<tagRANKDATA> rows;
        for (int k = 0; k < 2; ++k) {
            UserRankData kept{};
            EXPECT_TRUE(KeptRecord(Copy(k), &kept)) << "copy " << k;
            rows.push_back(kept.row[0]);
        }
        return rows;
    }
    // (A screen's message comes after the manager's step: the entry phases show.)
    const std::vector<int> walked = {GMMGR_PHASE_STAGE_CLEAR_INIT, GMMGR_PHASE_ENDING,
                                     GMMGR_PHASE_PLRANK_INIT,      GMMGR_PHASE_PLRANK,
                                     GMMGR_PHASE_GAMEOVER_INIT,    GMMGR_PHASE_GAMEOVER};
};

TEST_F(EndingFlowTest, TheLastClearEndsWithTheRunsRowOnTheRankingBoard)
{
    const ResultCounters c = WinTheLastStage();
    ASSERT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
    bool ending = false, ranking = false, gameOver = false;
    int entryFrames = 0;
    const std::vector<int> phases = ClearTheLastStage([&] {
        ending = ending || Screen<CEndingScreen>();
        gameOver = gameOver || Screen<CTinyGameOver>() || Screen<CGameOver>();
        CPlRankingScreen* screen = Screen<CPlRankingScreen>();
        ranking = ranking || screen;
        if (screen && screen->m_pNameEntry)
            AimAtName(entryFrames++);
    });
    EXPECT_TRUE(ending && ranking && gameOver);
    EXPECT_EQ(walked, phases);
    EXPECT_TRUE(g_iEndingPattern == 2 || g_iEndingPattern == 3) << "the ending of the two best grades";
    ASSERT_EQ(1, ModeCtrl->IsModeRequest());
    EXPECT_EQ(MAINMODE_RANKING, ModeCtrl->m_NextMode);

    const tagRANKDATA& row = ConfigMgr_GetRankDataPtr()[0];
    EXPECT_EQ((std::array<int, 3>{kName[0], kName[1], kName[2]}),
              (std::array<int, 3>{row.name[0], row.name[1], row.name[2]}));
    EXPECT_EQ(c.score, row.score);
    EXPECT_EQ(-999, row.endMark);
    EXPECT_EQ(0, row.grade);
    for (const tagRANKDATA& top : KeptTopRows()) {
        EXPECT_EQ(kName[0], top.name[0]);
        EXPECT_EQ(kName[1], top.name[1]);
        EXPECT_EQ(kName[2], top.name[2]);
        EXPECT_EQ(c.score, top.score);
    }

    // The mode asked for: the board, with his row on top.
    auto* shown = new CRanking(frame.ModeTask());
    Tick();
    ASSERT_TRUE(shown->IsReady());
    const CRankingElement* top = shown->m_pRow[0];
    EXPECT_EQ((std::array<int, 3>{kName[0], kName[1], kName[2]}),
              (std::array<int, 3>{top->m_Code[0], top->m_Code[1], top->m_Code[2]}));
    shown->Kill();
    Tick();
}

// The same won game with playerranking.bnk damaged: no ranking screen to see and no
// name to enter, yet the game goes on to its game over and asks for the next attract
// mode, and the run's row is kept in both copies of the ranking record.
TEST_F(EndingFlowTest, ADamagedPlayerRankingBankStillEndsTheGameWithItsRowKept)
{
    frame.data.WriteDamaged(CK_PLRANKING_BANK, {RankingKitBank68()});
    const ResultCounters c = WinTheLastStage();
    bool gameOver = false;
    const std::vector<int> phases =
        ClearTheLastStage([&] { gameOver = gameOver || Screen<CTinyGameOver>() || Screen<CGameOver>(); });
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(1, DataMgr_IsLoadFailed(CK_PLRANKING_BANK));
    EXPECT_EQ(walked, phases);
    ASSERT_EQ(1, ModeCtrl->IsModeRequest());
    EXPECT_EQ(MAINMODE_RANKING, ModeCtrl->m_NextMode);

    for (const tagRANKDATA& top : KeptTopRows()) {
        EXPECT_EQ(c.score, top.score);
        EXPECT_EQ(g_iNameEntry_Default[0], top.name[0]) << "the name a row takes before its entry";
        EXPECT_EQ(0, top.grade);
    }
}

} // namespace
