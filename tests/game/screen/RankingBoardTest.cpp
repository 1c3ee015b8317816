// The ranking board over banks 70, 1 and 126 as the kit writes them (70 without its
// atlas) on the test's frame step of 1: it waits for 70, 1 and 126 but not for 8,
// shows fixture rows as their banks (gaps, a score of 0, values no writer makes), runs
// the two pages on the rows' delays, asks for the mode after RANKING at 600 and again
// each frame, and holds still while paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/stage/background/BgMgr.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/screen/RankingKit.h"

namespace {

class RankingBoardTest : public RankingRig {
protected:
    CRanking* Open()
    {
        ranking = new CRanking(frame.ModeTask());
        return ranking;
    }
    // The board made and its banks in: the frame that builds it has run.
    CRanking* Ready()
    {
        WriteBoardBanks();
        Open();
        Tick();
        EXPECT_TRUE(ranking->IsReady());
        return ranking;
    }
    CRankingElement* Row(int index) const { return ranking->m_pRow[index]; }
    void SetRows(const std::vector<tagRANKDATA>& rows)
    {
        tagRANKDATA* stored = ConfigMgr_GetRankDataPtr();
        for (size_t i = 0; i < rows.size(); ++i)
            stored[i] = rows[i];
    }

    CRanking* ranking = nullptr;
};

// Bank 8 has no file here: its load fails, and the ranking comes all the same once the
// others are in, never before.
TEST_F(RankingBoardTest, WaitsForBanks70_1And126ButNot8)
{
    WriteBoardBanks();
    autoJobs = false;
    Open();
    bool wasReady = false;
    for (int i = 0; i < 200 && !wasReady; ++i) {
        if (g_pJobMgr->DoAJob() != 0)
            IzFileServerExecute();
        const bool in = DataMgr_IsLoadDataBank(70) && DataMgr_IsLoadDataBank(1) && DataMgr_IsLoadDataBank(126);
        Tick();
        EXPECT_EQ(in, ranking->IsReady() != 0) << "frame " << i;
        EXPECT_EQ(in ? 1.0f : 0.0f, ranking->m_Timer) << "time runs from the frame that builds it";
        wasReady = ranking->IsReady();
    }
    EXPECT_TRUE(wasReady);
    EXPECT_FALSE(DataMgr_IsLoadDataBank(8));
    for (int r = 0; r < CONFIGMGR_RANK_ROWS; ++r)
        EXPECT_NE(nullptr, Row(r));
}

// What each row shows: letter codes 0 to 26 only, a units digit and blanks above the
// score's digits, a grade outside 0 to 7 as 0, a negative score as 0.
TEST_F(RankingBoardTest, RowsShowTheirLettersDigitsAndGrade)
{
    struct Expect {
        std::vector<int> letterBanks; // -1: not drawn
        std::vector<int> digitBanks;  // units first
        int gradeBank;
    };
    const std::vector<tagRANKDATA> rows = {
        {9999999, {25, 26, 0}, -999, 7},
        {1234567, {0, -1, 2}, -999, 0},   // a gap in the middle
        {50, {-1, -1, -1}, -999, 3},       // no name at all
        {0, {27, 3, 99}, -999, 8},         // codes no writer makes; grade 8
        {-5, {1, 2, 3}, 0, -1},            // a negative score and grade
    };
    const Expect expect[] = {
        {{28 + 25, 28 + 26, 28}, {30, 30, 30, 30, 30, 30, 30}, 9 + 7},
        {{28, -1, 30}, {28, 27, 26, 25, 24, 23, 22}, 9},
        {{-1, -1, -1}, {21, 26, 31, 31, 31, 31, 31}, 12},
        {{-1, 31, -1}, {21, 31, 31, 31, 31, 31, 31}, 9},
        {{29, 30, 31}, {21, 31, 31, 31, 31, 31, 31}, 9},
    };
    SetRows(rows);
    Ready();
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        const CRankingElement* e = Row(int(r));
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(11 + int(r), e->m_RowNumber.GetAnimBankNo());
        for (int i = 0; i < 3; ++i) {
            const int want = expect[r].letterBanks[size_t(i)];
            EXPECT_EQ(want >= 0 ? want - 28 : -1, e->m_Code[i]);
            if (want >= 0) {
                EXPECT_EQ(want, e->m_Letter[i].GetAnimBankNo());
            }
        }
        for (int i = 0; i < RANKINGROW_DIGITS; ++i)
            EXPECT_EQ(expect[r].digitBanks[size_t(i)], e->m_Digit[i].GetAnimBankNo()) << "digit " << i;
        EXPECT_EQ(expect[r].gradeBank, e->m_Grade.GetAnimBankNo());
    }
    // The rows are read, never written.
    EXPECT_EQ(-5, ConfigMgr_GetRankDataPtr()[4].score);
    EXPECT_EQ(0, pConfigMgr->m_Write[CConfigMgr::REC_RANK].request);
}

TEST_F(RankingBoardTest, TwoPagesComeAndGoOnTheRowsDelays)
{
    Ready();
    // Created best last; rows 9 to 5 from 30, rows 4 to 0 from 290, ten apart.
    const float delays[CONFIGMGR_RANK_ROWS] = {330, 320, 310, 300, 290, 70, 60, 50, 40, 30};
    for (int r = 0; r < CONFIGMGR_RANK_ROWS; ++r) {
        EXPECT_FLOAT_EQ(delays[r], Row(r)->m_Delay) << "row " << r;
        EXPECT_FLOAT_EQ(delays[r], Ranking_RowDelay(r));
    }
    struct Watch {
        int row;
        float leaveAt, closeAt; // the ranking's time of the frame it switches
    };
    const Watch watches[] = {{9, 258, 270}, {5, 298, 310}, {4, 518, 530}, {0, 558, 570}};
    for (int frameTime = 1; frameTime <= 575; ++frameTime) {
        Tick();
        for (const Watch& w : watches) {
            const CRankingElement* e = Row(w.row);
            // The timer passes leaveAt, then the figures switch in that frame.
            EXPECT_EQ(e->m_Timer > w.leaveAt, e->m_Leaving != 0) << "row " << w.row << " at " << e->m_Timer;
            EXPECT_EQ(e->m_Timer > w.closeAt, e->m_BaseClosed != 0) << "row " << w.row << " at " << e->m_Timer;
            if (e->m_Timer > w.leaveAt + 1 && e->m_Timer < w.closeAt) {
                EXPECT_EQ(21, e->m_RowNumber.GetAnimBankNo());
                EXPECT_EQ(41, e->m_Digit[6].GetAnimBankNo());
                EXPECT_EQ(17, e->m_Grade.GetAnimBankNo());
                EXPECT_EQ(2, e->m_RowBase.GetAnimBankNo());
            }
            if (e->m_Timer > w.closeAt + 1) {
                EXPECT_EQ(3, e->m_RowBase.GetAnimBankNo());
            }
        }
        if (HasFailure())
            break;
    }
}

TEST_F(RankingBoardTest, FiguresWaitForTheirStartDelay)
{
    Ready();
    Ticks(60);
    // Row 9 (delay 30): base from 30, figures from 42; row 0 (delay 330) still held.
    const float t = Row(9)->m_Timer;
    EXPECT_FLOAT_EQ(t - 30.0f, Row(9)->m_RowBase.GetFrame());
    EXPECT_FLOAT_EQ(t - 42.0f, Row(9)->m_RowNumber.GetFrame());
    EXPECT_FLOAT_EQ(t - 42.0f, Row(9)->m_Digit[3].GetFrame());
    EXPECT_EQ(0.0f, Row(0)->m_RowBase.GetFrame());
    EXPECT_EQ(0.0f, Row(0)->m_Grade.GetFrame());
    EXPECT_FLOAT_EQ(330.0f - t, Row(0)->m_RowBase.m_startDelay);
}

TEST_F(RankingBoardTest, AfterSixHundredItAsksForTheNextModeEveryFrame)
{
    frame.SetMode(MAINMODE_RANKING);
    PlRemoveFile("/var/tmp/warning");
    PlRemoveFile("/var/tmp/mwlogo");
    Ready();
    ModeCtrl->m_ReqChange = 0;
    while (ranking->m_Timer < 600.0f)
        Tick();
    EXPECT_FLOAT_EQ(600.0f, ranking->m_Timer);
    EXPECT_EQ(0, ModeCtrl->m_ReqChange);
    Tick();
    EXPECT_EQ(1, ModeCtrl->m_ReqChange);
    EXPECT_EQ(ModeCtrl_WalkNextMode(MAINMODE_RANKING), ModeCtrl->m_NextMode);
    EXPECT_EQ(MAINMODE_ADVER, ModeCtrl->m_NextMode);
    ModeCtrl->m_ReqChange = 0;
    Tick();
    EXPECT_EQ(1, ModeCtrl->m_ReqChange) << "asked again until the change comes";
}

// A waited bank whose file is missing or damaged: the board logs it once and asks for
// the mode after RANKING, as after its 600 frames, and again each frame.
TEST_F(RankingBoardTest, ABankThatWillNotComeEndsTheBoardAsItsTimeWould)
{
    frame.SetMode(MAINMODE_RANKING);
    PlRemoveFile("/var/tmp/warning");
    PlRemoveFile("/var/tmp/mwlogo");
    struct {
        int bank;
        bool missing;
        std::vector<CkItem> items;
    } cases[] = {
        {70, true, {}},
        {70, false, RankingKitBank70()},
        {1, false, {}},
        {126, true, {}},
    };
    IzErrorCapture printed;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "bank " << k.bank << (k.missing ? " missing" : " damaged"));
        WriteBoardBanks();
        if (k.missing)
            frame.data.Remove(k.bank);
        else
            frame.data.WriteDamaged(k.bank, {k.items});
        printed.Take();
        ModeCtrl->m_ReqChange = 0;
        Open();
        int frames = 0;
        while (!ModeCtrl->m_ReqChange && frames < 601) {
            Tick();
            ++frames;
        }
        EXPECT_EQ(1, frames);
        EXPECT_EQ(1, DataMgr_IsLoadFailed(k.bank));
        EXPECT_EQ(MAINMODE_ADVER, ModeCtrl->m_NextMode);
        EXPECT_FALSE(ranking->IsReady());
        ModeCtrl->m_ReqChange = 0;
        Ticks(2);
        EXPECT_EQ(1, ModeCtrl->m_ReqChange) << "asked again until the change comes";
        const std::string lines = printed.Take();
        const std::string line = "ranking: data bank " + std::to_string(k.bank) + " did not load";
        EXPECT_EQ(1, IzErrorCapture::Count(lines, line)) << lines;
        EXPECT_EQ(1, IzErrorCapture::Count(lines, "did not load")) << "once: " << lines;
        ranking->Kill();
        Tick();
    }
}

TEST_F(RankingBoardTest, PauseHoldsEveryTimer)
{
    Ready();
    Ticks(50);
    const float board0 = ranking->m_Timer, row0 = Row(9)->m_Timer, frame0 = Row(9)->m_RowBase.GetFrame();
    frame.SetPause(1);
    Ticks(700);
    EXPECT_EQ(board0, ranking->m_Timer);
    EXPECT_EQ(row0, Row(9)->m_Timer);
    EXPECT_EQ(frame0, Row(9)->m_RowBase.GetFrame());
    EXPECT_EQ(0, ModeCtrl->m_ReqChange);
    frame.SetPause(0);
    Tick();
    EXPECT_EQ(board0 + 1.0f, ranking->m_Timer);
}

// The ranking's managers and marks are its own: the backdrop, mirror and effect go
// with it, its banks are freed, and the sounds were stopped when it came.
TEST_F(RankingBoardTest, ItStopsTheSoundsAndLeavesNothingBehind)
{
    g_kit.log.clear();
    Ready();
    EXPECT_GT(g_kit.Count("Stop") + stops, 0) << "every sound stopped";
    ASSERT_NE(nullptr, pReflectMgr) << "the mirror needs a display: its slot is read back there";
    ASSERT_NE(nullptr, pBgMgr);
    int models = 0;
    for (const CBgMgr::BgModelData& m : pBgMgr->m_Model)
        models += m.use != 0;
    EXPECT_EQ(2 + 7, models) << "two floors and seven walls";
    ranking->Kill();
    Tick();
    EXPECT_EQ(nullptr, pReflectMgr);
    EXPECT_EQ(nullptr, pBgMgr);
    Tick(); // the frees queued as it died
    for (int bank : {70, 1, 126})
        EXPECT_FALSE(DataMgr_IsLoadDataBank(bank)) << bank;
}

} // namespace
