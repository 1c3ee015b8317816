// The whole-game ranking screen on a manual clock (frame step 1) over bank 68 as the
// kit writes it (no atlas), the player manager's counters, the recording cue players
// and a game manager in its player-ranking state that is never stepped: the state
// timeline with and without a ranked player, what each player's task does on each
// message, the grade count-up and the comment by grade, its music (files 21 and 8 of
// a test archive, the fades) and its one message to the game manager.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "audio/ArAdxPort.h"
#include "audio/ArSystem.h"
#include "game/frame/mode/GameMgr.h"
#include "platform/PlAdx.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/screen/RankingKit.h"
#include "tools/contentkit/formats/CkAfs.h"

namespace {

constexpr int kLastStage = 5;

class PlRankingScreenTest : public RankingRig {
protected:
    void SetUp() override
    {
        RankingRig::SetUp();
        WriteBank68();
        game->m_Phase = GMMGR_PHASE_PLRANK;
        SetStage(kLastStage);
    }
    void TearDown() override
    {
        if (screen && InTree(screen))
            screen->Kill();
        RankingRig::TearDown();
        if (musicAssigned)
            IzFileServerUnassign("bgm+");
    }

    // The music archive, files 0 to 21: only the one given is a stream the port plays,
    // so a playing port tells which file was started.
    void WriteMusic(int stream)
    {
        std::vector<std::string> files(PLRANKING_MUSIC + 1, std::string("not a stream"));
        files[size_t(stream)] = SfdEncodeAdx(SfdToneFrames(440, 48000, 4800, 2), 2, 48000);
        frame.data.dir.Write("bgm/bgm.afs", CkMakeAfsArchive(files));
        ASSERT_EQ(1, IzFileServerAssign("bgm+", IZFS_DEVICE_HOST, (frame.data.dir / "bgm").c_str(), IZFS_ACCESS_ADX));
        musicAssigned = true;
        // The sound manager finds the archive when it starts.
        sound.Close();
        sound.Open();
    }

    // A player's game: stored ranks of stages 0 to 4, the last stage's counters making
    // rank 0 (true) or 5 (false), and the last stage's score.
    void Graded(int player, int rank0to4, bool lastRankZero, int lastScore)
    {
        SetStoredRanks(player, {rank0to4, rank0to4, rank0to4, rank0to4, rank0to4, 6, 6});
        ResultCounters c;
        if (lastRankZero) {
            c.shots = 100;
            c.hits = 70;
            c.chain = {0, 0, 0, 1};
        }
        c.score = lastScore;
        SetCounters(player, kLastStage, c);
        SetHeld(player, 0, 0);
    }
    CPlRankingScreen* Open()
    {
        screen = new CPlRankingScreen(frame.ModeTask());
        return screen;
    }
    bool InTree(const MlTask* task) const
    {
        for (MlTask* c = frame.ModeTask()->GetChild(); c; c = c->GetNext())
            if (c == task)
                return true;
        return false;
    }
    // Frames until the screen is gone (at most `limit`); each state with the screen's
    // total time of the frame it was entered.
    void RunToEnd(int limit, std::map<int, float>* entered)
    {
        int last = 0;
        for (int i = 0; i < limit && InTree(screen); ++i) {
            Tick();
            if (!InTree(screen))
                break;
            if (screen->m_State != last) {
                last = screen->m_State;
                (*entered)[last] = screen->m_TotalTimer;
            }
            if (onFrame)
                onFrame();
        }
    }
    std::vector<int> Ids(int from, int to) const
    {
        std::vector<int> out;
        for (const auto& [f, id] : played)
            if (id >= from && id <= to)
                out.push_back(id);
        return out;
    }

    CPlRankingScreen* screen = nullptr;
    std::function<void()> onFrame;
    bool musicAssigned = false;
};

TEST_F(PlRankingScreenTest, NobodyRankedRunsStatesOneToSixThenEnds)
{
    Play(1);
    Graded(0, 2, false, 1000); // far below the table's last row
    Open();
    EXPECT_EQ(-1, screen->m_Info[0].rankPos);
    EXPECT_EQ(0, screen->m_Info[1].active);
    std::map<int, float> entered;
    RunToEnd(3000, &entered);
    EXPECT_FALSE(InTree(screen));
    screen = nullptr;
    // A state's time passes its length (60, 170, 240, 60, 600), its Main asks for the
    // next, the next frame's Pre enters it: two units more than the length.
    EXPECT_FLOAT_EQ(1.0f, entered[1]);
    EXPECT_FLOAT_EQ(1 + 62.0f, entered[2]);
    EXPECT_FLOAT_EQ(entered[2] + 172.0f, entered[3]);
    EXPECT_FLOAT_EQ(entered[3] + 242.0f, entered[4]);
    EXPECT_FLOAT_EQ(entered[4] + 62.0f, entered[5]);
    EXPECT_FLOAT_EQ(entered[5] + 602.0f, entered[6]);
    EXPECT_EQ(0u, entered.count(7));
    EXPECT_EQ(0u, entered.count(8));
    EXPECT_EQ(GMMGR_PHASE_GAMEOVER_INIT, game->m_Phase) << "message 11 reached the game manager";
}

TEST_F(PlRankingScreenTest, ARankedPlayerGoesThroughTheNameEntry)
{
    Play(3);
    Graded(0, 0, true, 400000);
    Graded(1, 3, false, 10);
    Open();
    ASSERT_EQ(0, screen->m_Info[0].rankPos);
    ASSERT_EQ(-1, screen->m_Info[1].rankPos);
    std::map<int, float> entered;
    bool fadedAtEntry = false, rankedPanel = false;
    onFrame = [&] {
        if (screen->m_State == 7 && screen->m_StateTimer == 0.0f) {
            fadedAtEntry = screen->m_pPlayer[1]->m_Finished && screen->m_pPlayer[1]->m_Panel.GetAnimBankNo() == 23;
            rankedPanel = screen->m_pPlayer[0]->m_Panel.GetAnimBankNo() == 21;
            EXPECT_EQ(5, screen->m_BannerSprite.GetAnimBankNo());
        }
        // The name entry: player 0 shoots its end cell a second in.
        if (screen->m_State == 8 && screen->m_StateTimer == 60.0f) {
            ASSERT_NE(nullptr, screen->m_pNameEntry);
            screen->m_pNameEntry->m_pPlayer[0]->OnShotCharacter(11);
            screen->m_pNameEntry->m_pPlayer[0]->OnShotCharacter(NAMEENTRY_CELL_END);
        }
    };
    RunToEnd(5000, &entered);
    EXPECT_FALSE(InTree(screen));
    screen = nullptr;
    EXPECT_TRUE(fadedAtEntry) << "the unranked player's panel fades at once";
    EXPECT_TRUE(rankedPanel);
    EXPECT_FLOAT_EQ(entered[5] + 602.0f, entered[7]);
    EXPECT_EQ(0u, entered.count(6));
    EXPECT_FLOAT_EQ(entered[7] + 42.0f, entered[8]);
    EXPECT_FLOAT_EQ(entered[8] + 62.0f, entered[9]) << "the entry ended at 60";
    EXPECT_FLOAT_EQ(entered[9] + 92.0f, entered[10]);
    EXPECT_EQ(GMMGR_PHASE_GAMEOVER_INIT, game->m_Phase);
    EXPECT_EQ(11, ConfigMgr_GetRankDataPtr()[0].name[0]);
    EXPECT_EQ(1, pConfigMgr->m_Write[CConfigMgr::REC_RANK].request) << "asked when the entry died";
}

// Per state, whether the port played and faded; message 11 counted by putting the game
// manager back each time it arrives, up to 30 frames after the screen is gone.
TEST_F(PlRankingScreenTest, TheMusicFollowsTheStatesAndMessage11ComesOnce)
{
    struct Case {
        const char* name;
        bool ranked;
        int stream; // the one file of the archive that plays
        std::set<int> playing; // states in which the port plays
    };
    const Case cases[] = {
        {"nobody ranked: file 21 from state 1", false, PLRANKING_MUSIC, {1, 2, 3, 4, 5, 6}},
        {"ranked: file 8 from the name entry on", true, PLRANKING_NAME_MUSIC, {8, 9, 10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteMusic(k.stream);
        Play(1);
        Graded(0, k.ranked ? 0 : 2, k.ranked, k.ranked ? 400000 : 1000);
        game->m_Phase = GMMGR_PHASE_PLRANK;
        Open();
        std::set<int> played, fading;
        int messages = 0, messageFrame = -1, goneFrame = -1, fadeAt5 = -1;
        for (int i = 0; i < 5000 && (goneFrame < 0 || i < goneFrame + 30); ++i) {
            const bool alive = goneFrame < 0;
            const int state = alive ? screen->m_State : -1;
            const float t = alive ? screen->m_StateTimer : 0.0f;
            if (alive && k.ranked && state == 8 && t == 60.0f)
                screen->m_pNameEntry->m_pPlayer[0]->OnShotCharacter(NAMEENTRY_CELL_END);
            Tick();
            ArServerExecute();
            if (game->m_Phase == GMMGR_PHASE_GAMEOVER_INIT) {
                ++messages;
                messageFrame = i;
                game->m_Phase = GMMGR_PHASE_PLRANK;
            }
            if (alive && !InTree(screen)) {
                goneFrame = i;
                EXPECT_EQ(ADXT_STAT_STOP, ArAdxStatusGet(0)) << "the music is off when the screen ends";
                continue;
            }
            if (!alive)
                continue;
            const int status = ArAdxStatusGet(0);
            if (status != ADXT_STAT_STOP && status != ADXT_STAT_ERROR)
                played.insert(screen->m_State);
            if (ArAdxAutoFadeCheck(0)) {
                fading.insert(screen->m_State);
                if (screen->m_State == 5 && fadeAt5 < 0)
                    fadeAt5 = int(screen->m_StateTimer);
            }
        }
        screen = nullptr;
        ASSERT_GE(goneFrame, 0);
        EXPECT_EQ(1, messages);
        EXPECT_EQ(goneFrame, messageFrame) << "sent in the frame the screen ends";
        for (int st : k.playing)
            EXPECT_EQ(1u, played.count(st)) << "plays in state " << st;
        for (int st : played)
            EXPECT_EQ(1u, k.playing.count(st)) << "plays in state " << st;
        // The fade out starts past 540 in state 5 (the total rank).
        EXPECT_GT(fadeAt5, 540);
        EXPECT_LE(fadeAt5, 542);
        EXPECT_EQ(k.ranked, fading.count(8) == 1) << "the name music fades in";
        EXPECT_EQ(k.ranked, fading.count(9) == 1) << "and out after the entry";
        IzFileServerUnassign("bgm+");
        musicAssigned = false;
    }
}

TEST_F(PlRankingScreenTest, EachPlayerTaskAnswersItsMessages)
{
    Play(1);
    Graded(0, 1, true, 500);
    Open();
    // State 2 made both tasks; player 1 is out of the game.
    while (screen->m_State < 2)
        Tick();
    ASSERT_EQ(2, screen->m_State);
    CPlRankingPlayer* p0 = screen->m_pPlayer[0];
    CPlRankingPlayer* p1 = screen->m_pPlayer[1];
    ASSERT_NE(nullptr, p1);
    EXPECT_FALSE(p1->IsReady());
    EXPECT_EQ(1, p1->IsEnd());
    EXPECT_EQ(12, p0->m_Panel.GetAnimBankNo());
    p1->OnMessage(0);
    EXPECT_EQ(nullptr, p1->m_pMeter[0]) << "an inactive player ignores its messages";
    while (screen->m_State == 2)
        Tick();
    ASSERT_EQ(3, screen->m_State);
    for (CPlRankingMeter* m : p0->m_pMeter) {
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(&RESULTMETER_RANKING, m->m_pStyle);
        EXPECT_EQ(0, m->m_Fading);
    }
    EXPECT_FLOAT_EQ(screen->m_Info[0].accuracy, p0->m_pMeter[0]->m_Target);
    EXPECT_FLOAT_EQ(float(screen->m_Info[0].totalScore), p0->m_pMeter[2]->m_Target);
    while (screen->m_State == 3)
        Tick();
    for (CPlRankingMeter* m : p0->m_pMeter)
        EXPECT_EQ(1, m->m_Fading) << "message 1 on leaving state 3";
    EXPECT_EQ(18, p0->m_Panel.GetAnimBankNo());
    while (screen->m_State == 4)
        Tick();
    ASSERT_NE(nullptr, p0->m_pTotalRank);
    const CPlRankingTtlRank* total = p0->m_pTotalRank;
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(15 + 2 * 1, total->m_StageRank[s].GetAnimBankNo()) << "stage " << s;
    EXPECT_EQ(15 + 2 * 2, total->m_StageRank[5].GetAnimBankNo()) << "the last stage evaluated again: 8 + 8 + 1 points";
    while (screen->m_State == 5)
        Tick();
    EXPECT_EQ(29, total->m_StageRank[0].GetAnimBankNo()) << "closing on leaving state 5";
    EXPECT_EQ(33, total->m_GradeSprite[0].GetAnimBankNo());
    ASSERT_EQ(6, screen->m_State);
    EXPECT_EQ(23, p0->m_Panel.GetAnimBankNo()) << "message 4 fades the panel";
    EXPECT_EQ(1, p0->m_Finished);
    EXPECT_EQ(0, p0->IsEnd()) << "until the panel has played out";
    // Messages 5 and 6 of an unranked player: as 4, and nothing.
    p0->OnMessage(6);
    EXPECT_EQ(23, p0->m_Panel.GetAnimBankNo());
}

TEST_F(PlRankingScreenTest, TheGradeCountsUpOneSoundPerStepAndTheCommentFollows)
{
    struct {
        int stageRanks;
        bool lastZero;
        int grade;
        std::vector<int> steps;
    } cases[] = {
        {0, true, 0, {75633, 75633, 75633, 75634, 75635, 75636, 75637, 75638}},
        {2, true, 3, {75633, 75633, 75633, 75634, 75635}}, // 5 x 6 + 10 points
        {5, false, 7, {75633}},
    };
    Play(1);
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "grade " << k.grade);
        RestoreRanks();
        Graded(0, k.stageRanks, k.lastZero, 10);
        Open();
        ASSERT_EQ(k.grade, screen->m_Info[0].grade);
        while (InTree(screen) && screen->m_State < 5)
            Tick();
        played.clear();
        int text = 0, voice = 0;
        while (InTree(screen) && screen->m_State == 5) {
            Tick();
            const CSubTitleMgr::TEXT_BUF& slot = pSubTitleMgr->m_text[0];
            if (slot.active && !text) {
                text = slot.textNo;
                voice = slot.voice;
                EXPECT_FLOAT_EQ(160.0f, slot.time);
                EXPECT_FLOAT_EQ(60.0f, slot.delay) << "requested this frame";
            }
        }
        EXPECT_EQ(k.steps, Ids(75633, 75638));
        EXPECT_EQ(1, Count(75630)) << "the first stage's mark";
        EXPECT_EQ(1, Count(75639)) << "the second grade sprite's mark";
        EXPECT_EQ(1, Count(75640)) << "the grade shown";
        EXPECT_EQ(playerranking_subtitle_tbl[k.grade], text) << "player 0's comment on its grade";
        EXPECT_EQ(playerranking_subtitle_voice[k.grade], voice);
        screen->Kill();
        Tick();
        screen = nullptr;
    }
}

// A stored stage rank no evaluation makes shows as not evaluated, a grade out of the
// table as 0.
TEST_F(PlRankingScreenTest, OddStoredRanksShowAsNotEvaluated)
{
    Play(1);
    Graded(0, 1, true, 10);
    P(0)->m_StageRank[2] = 9;
    P(0)->m_StageRank[3] = -4;
    Open();
    Tick();
    CPlRankingPlayer player(screen, 0);
    screen->m_Info[0].grade = 12;
    CPlRankingTtlRank total(screen, 0);
    EXPECT_EQ(27, total.m_StageRank[2].GetAnimBankNo());
    EXPECT_EQ(27, total.m_StageRank[3].GetAnimBankNo());
    EXPECT_EQ(17, total.m_StageRank[1].GetAnimBankNo());
    EXPECT_EQ(0, total.m_GradeShown);
    EXPECT_EQ(17, total.m_GradeSprite[0].GetAnimBankNo());
}

TEST_F(PlRankingScreenTest, NothingRunsBeforeBank68OrWhilePaused)
{
    Play(1);
    Graded(0, 1, true, 10);
    autoJobs = false;
    Open();
    Ticks(50);
    EXPECT_FALSE(screen->IsReady());
    EXPECT_EQ(0, screen->m_State);
    EXPECT_EQ(nullptr, screen->m_pPlayer[0]);
    autoJobs = true;
    Ticks(100);
    ASSERT_EQ(2, screen->m_State);
    const float t = screen->m_TotalTimer, st = screen->m_StateTimer;
    frame.SetPause(1);
    Ticks(500);
    EXPECT_EQ(t, screen->m_TotalTimer);
    EXPECT_EQ(st, screen->m_StateTimer);
    EXPECT_EQ(2, screen->m_State);
    frame.SetPause(0);
}

// Bank 68 missing or damaged: nothing to show and no name to enter, so the screen ends
// at once as after its last state, with the rows the evaluation placed still written.
TEST_F(PlRankingScreenTest, WithoutBank68ItEndsAtOnceAndTheRowsAreStillWritten)
{
    struct {
        bool missing;
        bool ranked;
    } cases[] = {{true, true}, {false, true}, {false, false}};
    IzErrorCapture printed;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.missing ? "missing" : "damaged") << (k.ranked ? " ranked" : ""));
        if (k.missing)
            frame.data.Remove(CK_PLRANKING_BANK);
        else
            frame.data.WriteDamaged(CK_PLRANKING_BANK, {RankingKitBank68()});
        ConfigMgr_ClearUserBackupData();
        pConfigMgr->m_Write[CConfigMgr::REC_RANK].request = 0;
        game->m_Phase = GMMGR_PHASE_PLRANK;
        Play(1);
        Graded(0, 0, k.ranked, k.ranked ? 9000000 : 10);
        printed.Take();
        Open();
        ASSERT_EQ(k.ranked ? 0 : -1, screen->m_Info[0].rankPos);
        std::map<int, float> entered;
        const int from = frameNo;
        RunToEnd(1200, &entered);
        EXPECT_EQ(1, frameNo - from) << "gone in its first frame";
        EXPECT_FALSE(InTree(screen));
        screen = nullptr;
        EXPECT_TRUE(entered.empty()) << "no state ran";
        EXPECT_EQ(GMMGR_PHASE_GAMEOVER_INIT, game->m_Phase) << "message 11 reached the game manager";
        EXPECT_EQ(k.ranked ? 1 : 0, pConfigMgr->m_Write[CConfigMgr::REC_RANK].request);
        if (k.ranked) {
            const tagRANKDATA& row = ConfigMgr_GetRankDataPtr()[0];
            EXPECT_EQ(9000000, row.score);
            EXPECT_EQ(g_iNameEntry_Default[0], row.name[0]) << "the name a row takes before its entry";
        }
        const std::string lines = printed.Take();
        EXPECT_EQ(1, IzErrorCapture::Count(lines, "player ranking: data bank 68 did not load")) << lines;
        EXPECT_EQ(1, IzErrorCapture::Count(lines, "did not load")) << "once: " << lines;
    }
}

} // namespace
