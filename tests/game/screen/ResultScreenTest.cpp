// The stage result screen on the test's frame step (1 unless said), over bank 71's
// scenes and crop table as the content kit writes them (the atlas is left out: it
// needs a display), loaded through the job queue when the test says so, the landed
// player manager and subtitle manager, the recording cue players and a game manager
// that is never stepped: what plays when, which messages reach the players and the
// game manager, the meters' values and digit banks at chosen times, the pacing and
// extra server runs, the next stage's banks from a test table and the wait for them,
// an inactive player, a tie decided by the seeded stream, and a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/ArAdxPort.h"
#include "audio/ArSystem.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "game/screen/ResultScreen.h"
#include "platform/PlAdx.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/screen/ResultKit.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkResult.h"
#include "tools/contentkit/formats/CkAfs.h"

namespace {

// Bank 71 without its atlas.
std::vector<CkItem> ResultSpriteItems()
{
    std::vector<CkItem> list;
    for (int s = 0; s < CK_RESULT_SCENES; ++s)
        list.push_back(CkSceneItem(Dblk::WriteScene(CkResultScene(s)).Bytes()));
    list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkResultCrops()).Bytes()));
    return list;
}

// The ids the screen and its children play.
bool ScreenSound(int id) { return id == 75623 || id == 75626 || (id >= 75633 && id <= 75640); }

// A job of the queue as a line: "load 110", "free 20", "flag", "reclaim".
std::vector<std::string> QueuedJobs()
{
    std::vector<std::string> out;
    for (const JOB_ENTRY_QUE* e = g_pJobMgr->m_pHead; e; e = e->next) {
        const int bank = e->job.param & 0xFFFF;
        if (e->type == JOB_TYPE_SETFLAG)
            out.push_back("flag");
        else if (e->type == JOB_TYPE_GARBAGE_COLLECTION)
            out.push_back("reclaim");
        else if (e->job.sub == DATABANK_JOB_ENTRY)
            out.push_back("load " + std::to_string(bank));
        else if (e->job.sub == DATABANK_JOB_FREE)
            out.push_back("free " + std::to_string(bank));
    }
    return out;
}

// A child of the screen that writes a sound on one frame, after every other child.
class LateWriter : public MlTask {
public:
    LateWriter(CResultScreen* screen, float at, int id) : MlTask(screen), screen_(screen), at_(at), id_(id) {}
    void Main() override
    {
        if (screen_->m_Timer == at_)
            screen_->m_PendingSe = id_;
    }

private:
    CResultScreen* screen_;
    float at_;
    int id_;
};

class ResultScreenTest : public ResultRig {
protected:
    void SetUp() override
    {
        ResultRig::SetUp();
        savedPacing_ = cfg_backup;
        UiHost_Install(&uiHost_);
        // The music archive: only file 21 is a stream the ports play.
        std::vector<std::string> music(21, std::string("not a stream"));
        music.push_back(SfdEncodeAdx(SfdToneFrames(440, 48000, 4800, 2), 2, 48000));
        frame.data.dir.Write("bgm/bgm.afs", CkMakeAfsArchive(music));
        ASSERT_EQ(1, IzFileServerAssign("bgm+", IZFS_DEVICE_HOST, (frame.data.dir / "bgm").c_str(), IZFS_ACCESS_ADX));
        sound.Open();
        new_SubTitleMgr(frame.ModeTask());
        frame.data.Write(CK_RESULT_BANK, {ResultSpriteItems()});
        game->m_Phase = GMMGR_PHASE_RESULT;
        PlSetMemswapCollector([](int) { return 0; });
        // A 4:3 screen unless a test says otherwise.
        savedRatio_ = pConfigMgr->m_ScreenRatio;
        pConfigMgr->m_ScreenRatio = 1;
    }
    void TearDown() override
    {
        if (screen)
            screen->Kill();
        frame.Frame();
        sound.Close();
        IzFileServerUnassign("bgm+");
        UiHost_Install(nullptr);
        cfg_backup = savedPacing_;
        ExtraServerExecTimes = 0;
        pConfigMgr->m_ScreenRatio = savedRatio_;
        PlSetMemswapCollector(nullptr);
        ResultRig::TearDown();
    }

    // Players in play with counters that earn stage rank `rank` on the current stage
    // (no lives or grenades held, so no bonus changes the score).
    void Ranked(int player, int rank)
    {
        // Accuracy, headshot and score ranks whose points make the stage rank.
        static const int ranks[6][3] = {{0, 0, 0}, {1, 1, 1}, {0, 2, 3}, {0, 4, 4}, {3, 3, 3}, {4, 4, 4}};
        const int hits[5] = {70, 62, 54, 46, 0};
        const std::array<int, 4> chain[5] = {{0, 0, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
        const int body[5] = {0, 0, 0, 2, 0};
        const float w = pPlayerMgr->GetNowPlayer(0) == 2 ? 0.5f : 1.0f;
        const int stage = GmMgr_GetStageNo();
        const int score[5] = {int(std::ceil(result_ranktable_score[stage] * w * 1.93f)),
                              int(std::ceil(result_ranktable_score[stage] * w * 1.43f)),
                              int(std::ceil(result_ranktable_score[stage] * w)),
                              int(std::ceil(result_ranktable_score[stage] * w * 0.75f)), 0};
        ResultCounters c;
        c.shots = 100;
        c.hits = hits[ranks[rank][0]];
        c.chain = chain[ranks[rank][1]];
        c.body = body[ranks[rank][1]];
        c.score = score[ranks[rank][2]];
        SetCounters(player, stage, c);
        SetHeld(player, 0, 0);
    }

    // Player 0 alone, graded to `rank` on `stage`, on a screen that is ready.
    void ShowOne(int stage, int rank)
    {
        Play(1);
        SetStage(stage);
        Ranked(0, rank);
        Open();
        Load();
        Tick();
    }
    CResultScreen* Open()
    {
        screen = new CResultScreen(frame.ModeTask());
        return screen;
    }
    // The queued jobs run to their end (the bank comes in, flag 0 is set).
    void Load() { frame.data.Steps(); }

    // One frame: every sound request reaches the players (the manager's window against
    // repeats is its own business); the screen's sounds are kept with the screen's
    // time in the frame that played them. With autoJobs the queue runs empty first, as
    // the game's job step a frame would in time.
    void Tick()
    {
        if (autoJobs && JobMgr_GetNumQueuedJob() > 0)
            Load();
        pSoundMgr->m_RecentCount = 0;
        Frame();
        // A killed screen is deleted at the end of its frame.
        if (screen && !InTree(screen))
            screen = nullptr;
        const float now = screen ? screen->m_Timer : -1.0f;
        for (int id : RecordingSoundMgr::Cues())
            if (ScreenSound(id))
                played.push_back({now, id});
    }
    // Frames until a meter's own time reaches `time`.
    void MeterUntil(const CResultMeter* meter, float time)
    {
        for (int i = 0; i < 4000 && meter->m_Timer < time; ++i)
            Tick();
    }
    void TicksUntil(float time)
    {
        for (int i = 0; i < 4000 && screen && screen->m_Timer < time; ++i)
            Tick();
    }
    bool InTree(const MlTask* task) const
    {
        for (MlTask* c = frame.ModeTask()->GetChild(); c; c = c->GetNext())
            if (c == task)
                return true;
        return false;
    }
    std::vector<int> PlayedIds(int id) const
    {
        std::vector<int> out;
        for (const auto& [t, i] : played)
            if (i == id)
                out.push_back(i);
        return out;
    }
    int Count(int id) const { return int(PlayedIds(id).size()); }
    // Screen time (the screen's timer in the frame before) of the first play of `id`.
    float FirstAt(int id) const
    {
        for (const auto& [t, i] : played)
            if (i == id)
                return t;
        return -1.0f;
    }
    int Meters() const
    {
        int n = 0;
        for (MlTask* c = screen->GetChild(); c; c = c->GetNext())
            n += dynamic_cast<CResultMeter*>(c) != nullptr;
        return n;
    }
    CResultMeter* Meter(int player, int kind) const
    {
        for (MlTask* c = screen->GetChild(); c; c = c->GetNext())
            if (auto* m = dynamic_cast<CResultMeter*>(c); m && m->m_Player == player && m->m_Kind == kind)
                return m;
        return nullptr;
    }

    RecordingSoundMgr sound;
    CUiGameHost uiHost_;
    CResultScreen* screen = nullptr;
    std::vector<std::pair<float, int>> played;
    bool autoJobs = false;

private:
    tagFRAMERATE_CONFIG savedPacing_{};
    int savedRatio_ = 0;
};

TEST_F(ResultScreenTest, CreationGradesAsksForItsBankAndWaitsForIt)
{
    Play(1);
    SetStage(1);
    Ranked(0, 2);
    SetHeld(0, 1, 2);
    const int scoreBefore = StageScore(0, 1);
    ExtraServerExecTimes = 0;
    Open();
    EXPECT_EQ(5, ExtraServerExecTimes);
    EXPECT_EQ(1, screen->m_Stage);
    EXPECT_EQ(1, screen->m_Info[0].active);
    EXPECT_EQ(0, screen->m_Info[1].active);
    EXPECT_EQ(scoreBefore + 700 + 600, StageScore(0, 1)) << "the stage bonus, paid at creation";
    EXPECT_EQ(screen->m_Info[0].stageRank, StoredRank(0, 1));
    EXPECT_EQ(1, screen->m_CommentSide) << "player 0 alone";
    EXPECT_EQ(screen->m_Info[0].stageRank, screen->m_CommentRank);
    EXPECT_EQ(0, g_pJobMgr->GetFlag());
    EXPECT_EQ((std::vector<std::string>{"load 71", "flag"}), QueuedJobs());
    // Nothing before the bank is in: no sprites, no time, no sound, no subtitle.
    for (int i = 0; i < 200; ++i)
        Tick();
    EXPECT_FALSE(screen->IsReady());
    EXPECT_EQ(0.0f, screen->m_Timer);
    EXPECT_EQ(nullptr, screen->GetChild());
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(0, pSubTitleMgr->m_text[0].active);
    Load();
    EXPECT_EQ(1, g_pJobMgr->GetFlag());
}

TEST_F(ResultScreenTest, ReadyItShowsCommentsMusicAndPacing)
{
    ShowOne(0, 3);
    ASSERT_TRUE(screen->IsReady());
    EXPECT_EQ(0.0f, screen->m_Timer) << "the frame that builds it does not count";
    // Comment (side 1, rank 3: index 9) after 500 units, then the reply.
    const CSubTitleMgr::TEXT_BUF& comment = pSubTitleMgr->m_text[0];
    const CSubTitleMgr::TEXT_BUF& reply = pSubTitleMgr->m_text[1];
    EXPECT_EQ(1, comment.active);
    EXPECT_EQ(47, comment.textNo);
    EXPECT_EQ(65737, comment.voice);
    EXPECT_FLOAT_EQ(160.0f, comment.time);
    EXPECT_FLOAT_EQ(500.0f - 1.0f, comment.delay) << "the subtitle manager ran once since";
    EXPECT_EQ(1, reply.active);
    EXPECT_EQ(13, reply.textNo);
    EXPECT_EQ(65556, reply.voice);
    EXPECT_FLOAT_EQ(0.0f, reply.delay);
    EXPECT_EQ(0, pSubTitleMgr->m_text[2].active);
    // The music: file 21 of the music archive on channel 0.
    ArServerExecute();
    EXPECT_NE(ADXT_STAT_STOP, ArAdxStatusGet(0));
    EXPECT_EQ(0, ArAdxErrorCodeGet(0));
    // Paced at 10 to 20 ticks from the next frame.
    EXPECT_EQ(1, pFrameRateMgr->m_ChangeRequest);
    EXPECT_EQ(10u, pFrameRateMgr->m_Pending.minTicks);
    EXPECT_EQ(20u, pFrameRateMgr->m_Pending.maxTicks);
    // Player 1 is not in game: its task only finished, and player 0 has three meters.
    ASSERT_NE(nullptr, screen->m_pPlayer[1]);
    EXPECT_EQ(1, screen->m_pPlayer[1]->m_Finished);
    EXPECT_FALSE(screen->m_pPlayer[1]->IsReady());
    EXPECT_TRUE(screen->m_pPlayer[0]->IsReady());
    EXPECT_EQ(3, Meters());
    EXPECT_NE(nullptr, Meter(0, 2));
    EXPECT_EQ(nullptr, Meter(1, 0));
}

TEST_F(ResultScreenTest, SoundsAndLivesFollowTheStageRank)
{
    struct {
        int rank;
        int countSteps, lifeMessage, lives;
    } cases[] = {
        {0, 6, 3, 2}, {1, 5, 2, 1}, {2, 4, 2, 1}, {3, 3, 0, 0}, {5, 1, 0, 0},
    };
    Play(1);
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "stage rank " << k.rank);
        SetStage(0);
        game->m_Phase = GMMGR_PHASE_RESULT;
        SetStoredRanks(0, {6, 6, 6, 6, 6, 6, 6});
        Ranked(0, k.rank);
        P(0)->m_Life = 1;
        P(0)->m_LifeMax = 5;
        P(0)->m_Grenades = 0;
        played.clear();
        Open();
        ASSERT_EQ(k.rank, screen->m_Info[0].stageRank);
        ASSERT_EQ(k.lives, screen->m_Info[0].bonusLife);
        Load();
        Tick();
        TicksUntil(380.0f);
        EXPECT_EQ(1, P(0)->m_Life) << "no life before the life sprite's first bank";
        TicksUntil(700.0f);
        // Once past 60: the intro; past 280 the count-up, one sound a step; past 340
        // the rank mark; past 380 and the life sprite's first bank the lives.
        EXPECT_EQ(1, Count(75626));
        EXPECT_GT(FirstAt(75626), 60.0f);
        EXPECT_LE(FirstAt(75626), 62.0f);
        for (int step = 0; step < 6; ++step)
            EXPECT_EQ(step < k.countSteps ? 1 : 0, Count(75633 + step)) << "step " << step;
        EXPECT_GT(FirstAt(75633), 280.0f);
        EXPECT_EQ(1, Count(75639));
        EXPECT_GT(FirstAt(75639), 340.0f);
        EXPECT_EQ(1, Count(75640));
        EXPECT_GE(FirstAt(75640), 440.0f) << "the life sprite plays its first bank from 380";
        EXPECT_EQ(1 + k.lives, P(0)->m_Life);
        EXPECT_GE(P(0)->m_Grenades, P(0)->m_GrenadesInit) << "message 5 refills the grenades";
        // Every meter ticked while counting and sounded its rank letter once.
        EXPECT_EQ(3 + 10, Count(75623)) << "ten ticks, three rank letters";
        EXPECT_GT(FirstAt(75623), 96.0f + 20.0f - 1.0f);
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ(1, Meter(0, kind)->m_RankSePlayed);
        screen->Kill();
        Tick();
        screen = nullptr;
    }
}

TEST_F(ResultScreenTest, MetersCountUpTheirValuesAndShowTheScoreOnSevenDigits)
{
    Play(1);
    SetStage(0);
    ResultCounters c;
    c.shots = 80;
    c.hits = 60; // 75 percent
    c.body = 3;
    c.chain = {40, 20, 8, 4};
    c.score = 1234567;
    SetCounters(0, 0, c);
    SetHeld(0, 0, 0);
    Open();
    Load();
    Tick();
    CResultMeter* gauge = Meter(0, 0);
    CResultMeter* chains = Meter(0, 1);
    CResultMeter* score = Meter(0, 2);
    ASSERT_TRUE(gauge && chains && score);
    EXPECT_FLOAT_EQ(75.0f, gauge->m_Target);
    EXPECT_FLOAT_EQ(1234567.0f, score->m_Target);
    // The start delay (96 units from the frame the meters are made) holds the meter:
    // no time, no sound.
    TicksUntil(95.0f);
    EXPECT_EQ(0.0f, score->m_Timer);
    EXPECT_EQ(0, Count(75623));
    // Meter time 20 + 18: halfway.
    MeterUntil(score, 38.0f);
    ASSERT_FLOAT_EQ(38.0f, score->m_Timer);
    EXPECT_EQ(617283, score->Shown());
    EXPECT_FLOAT_EQ(37.0f, gauge->m_Gauge.GetFrame());
    EXPECT_FLOAT_EQ(20.0f, chains->m_ChainCount[0].GetFrame());
    EXPECT_FLOAT_EQ(10.0f, chains->m_ChainCount[1].GetFrame());
    EXPECT_FLOAT_EQ(4.0f, chains->m_ChainCount[2].GetFrame());
    EXPECT_FLOAT_EQ(2.0f, chains->m_ChainCount[3].GetFrame());
    const int half[7] = {3, 8, 2, 7, 1, 6, -1}; // 617283, units first; -1 blank
    for (int i = 0; i < 7; ++i) {
        const CCsPlayer& d = score->m_Digit[i];
        EXPECT_EQ(half[i] < 0 ? 5 : 4, d.GetAnimBankNo()) << "digit " << i;
        EXPECT_FLOAT_EQ(half[i] < 0 ? 0.0f : float(half[i]), d.GetFrame()) << "digit " << i;
    }
    // The end: every digit significant, the chain counts at their totals.
    MeterUntil(score, 56.0f);
    const int full[7] = {7, 6, 5, 4, 3, 2, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(4, score->m_Digit[i].GetAnimBankNo());
        EXPECT_FLOAT_EQ(float(full[i]), score->m_Digit[i].GetFrame());
    }
    EXPECT_FLOAT_EQ(40.0f, chains->m_ChainCount[0].GetFrame());
    EXPECT_FLOAT_EQ(75.0f, gauge->m_Gauge.GetFrame());
    // While the count ran (meter time 20 to 56) the tick timer fell below 0 every
    // fourth frame at this step: ten ticks, the three meters in step.
    MeterUntil(score, 57.0f);
    EXPECT_EQ(10, Count(75623));
    // The rank letters start one after another: kind k after meter time 56 + 29 k.
    EXPECT_EQ(12 + 2 * gauge->m_Rank, gauge->m_RankLetter.GetAnimBankNo());
    EXPECT_GT(gauge->m_RankLetter.GetFrame(), 0.0f);
    EXPECT_EQ(0.0f, chains->m_RankLetter.GetFrame());
    EXPECT_EQ(0.0f, score->m_RankLetter.GetFrame());
    MeterUntil(score, 86.0f);
    EXPECT_GT(chains->m_RankLetter.GetFrame(), 0.0f);
    EXPECT_EQ(0.0f, score->m_RankLetter.GetFrame());

    // A score of 50: five leading blanks.
    screen->Kill();
    Tick();
    c.score = 50;
    SetCounters(0, 0, c);
    Open();
    Load();
    Tick();
    CResultMeter* small = Meter(0, 2);
    ASSERT_NE(nullptr, small);
    MeterUntil(small, 57.0f);
    EXPECT_EQ(50, small->Shown());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(i < 2 ? 4 : 5, small->m_Digit[i].GetAnimBankNo()) << "digit " << i;
        EXPECT_FLOAT_EQ(i == 1 ? 5.0f : 0.0f, small->m_Digit[i].GetFrame()) << "digit " << i;
    }
}

TEST_F(ResultScreenTest, OneSoundAFrameTheLastWrittenWins)
{
    ShowOne(0, 0);
    // The meters tick from meter time 20 every fourth frame, their time 95 behind the
    // screen's: screen time 115, 119, ... A later writer on such a frame replaces the
    // tick.
    new LateWriter(screen, 119.0f, 75638);
    TicksUntil(125.0f);
    ASSERT_FALSE(played.empty());
    std::map<float, int> perFrame;
    for (const auto& [t, id] : played)
        ++perFrame[t];
    for (const auto& [t, n] : perFrame)
        EXPECT_EQ(1, n) << "screen time " << t;
    EXPECT_EQ(116.0f, FirstAt(75623));
    EXPECT_EQ(120.0f, FirstAt(75638)) << "played by the next frame's screen step";
    EXPECT_EQ(0, std::count(played.begin(), played.end(), std::pair<float, int>{120.0f, 75623}));
    EXPECT_EQ(1, std::count(played.begin(), played.end(), std::pair<float, int>{124.0f, 75623}));
}

TEST_F(ResultScreenTest, NextStageBanksComeFromTheTableAndTheScreenWaitsForThem)
{
    Play(1);
    SetStage(1);
    Ranked(0, 4);
    Open();
    Load();
    // Stage 1 uses 110 (class 3), 7 (resident) and 111; stage 2 keeps 111 and loads
    // 112 ahead, 113 later (flag bit 0 clear), and 114 is already in.
    const GameStageBankEntry now[] = {{110, 1}, {7, 1}, {111, 1}};
    const GameStageBankEntry next[] = {{111, 1}, {112, 1}, {113, 2}, {114, 1}};
    GameStageBankRow table[GAMESTAGEBANK_ROWS] = {};
    table[1] = {now, 3};
    table[2] = {next, 4};
    for (int bank : {111, 114}) {
        frame.data.Write(bank, {{CkEmptyItem()}});
        frame.data.Load(bank);
    }
    Load();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(111));
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(114));
    Tick();
    screen->m_pStageBanks = table;
    TicksUntil(440.0f);
    EXPECT_TRUE(QueuedJobs().empty());
    Tick();
    EXPECT_EQ(1, screen->m_BanksPrepared);
    EXPECT_EQ((std::vector<std::string>{"free 110", "load 112", "reclaim"}), QueuedJobs());
    // The loads still queued at 900 hold the screen; once run, message 9, once.
    const int stage = game->m_Stage;
    TicksUntil(901.0f);
    for (int i = 0; i < 30; ++i)
        Tick();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(stage, game->m_Stage);
    EXPECT_EQ(GMMGR_PHASE_RESULT, game->m_Phase);
    frame.data.Write(112, {{CkEmptyItem()}});
    Load();
    const float waited = screen->m_Timer;
    Tick();
    EXPECT_EQ(nullptr, screen);
    EXPECT_GT(waited, 930.0f);
    EXPECT_EQ(stage + 1, game->m_Stage) << "message 9 once";
    EXPECT_EQ(GMMGR_PHASE_STAGE_INIT, game->m_Phase);
    EXPECT_EQ(5u, pFrameRateMgr->m_Pending.minTicks);
    EXPECT_EQ(10u, pFrameRateMgr->m_Pending.maxTicks);
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(stage + 1, game->m_Stage);
    EXPECT_EQ(0, ExtraServerExecTimes) << "the destructor puts the extra runs back";
    EXPECT_EQ((std::vector<std::string>{"free 71"}), QueuedJobs());
}

TEST_F(ResultScreenTest, WithoutJobsItEndsJustAfterNineHundred)
{
    Play(1);
    SetStage(4);
    Ranked(0, 1);
    Open();
    autoJobs = true;
    Tick();
    TicksUntil(900.0f);
    ASSERT_NE(nullptr, screen);
    EXPECT_FLOAT_EQ(900.0f, screen->m_Timer) << "not above 900 yet";
    Tick();
    EXPECT_EQ(nullptr, screen) << "901: over";
    EXPECT_EQ(5, game->m_Stage);
    ArServerExecute();
    EXPECT_EQ(ADXT_STAT_STOP, ArAdxStatusGet(0)) << "the music stopped";
    EXPECT_EQ((std::vector<std::string>{"free 71"}), QueuedJobs());
}

// Bank 71 missing or damaged: the screen waits for the job queue, not for the bank, so
// it runs its time without sprites and the game goes on to the next stage as ever.
TEST_F(ResultScreenTest, WithoutItsBankItRunsItsTimeWithoutSpritesAndTheGameGoesOn)
{
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "damaged");
        if (missing)
            frame.data.Remove(CK_RESULT_BANK);
        else
            frame.data.WriteDamaged(CK_RESULT_BANK, {ResultSpriteItems()});
        game->m_Phase = GMMGR_PHASE_RESULT;
        Play(1);
        SetStage(2);
        Ranked(0, 1);
        Open();
        autoJobs = true;
        int frames = 0;
        while (screen && frames < 1000) {
            Tick();
            ++frames;
        }
        EXPECT_EQ(nullptr, screen);
        EXPECT_EQ(1, DataMgr_IsLoadFailed(CK_RESULT_BANK));
        EXPECT_EQ(902, frames) << "its own 900 units, from the frame it builds";
        EXPECT_EQ(3, game->m_Stage) << "the next stage";
        autoJobs = false;
        Load();
    }
}

TEST_F(ResultScreenTest, KilledEarlyItPutsTheExtraRunsBack)
{
    Play(1);
    Open();
    EXPECT_EQ(5, ExtraServerExecTimes);
    screen->Kill();
    Tick();
    screen = nullptr;
    EXPECT_EQ(0, ExtraServerExecTimes);
    EXPECT_EQ(GMMGR_PHASE_RESULT, game->m_Phase) << "no message 9";
}

TEST_F(ResultScreenTest, EqualRanksLeaveTheCommentToTheSeededStream)
{
    Play(3);
    SetStage(2);
    for (uint64_t seed : {1ull, 2ull, 3ull, 0x0123456789ABCDEFull}) {
        SetStoredRanks(0, {6, 6, 6, 6, 6, 6, 6});
        SetStoredRanks(1, {6, 6, 6, 6, 6, 6, 6});
        Ranked(0, 4);
        Ranked(1, 4);
        uint64_t copy = seed;
        const int bit = int(ZellRandomStep(&copy) & 1u);
        _zell_random_seed_int = seed;
        Open();
        ASSERT_EQ(screen->m_Info[0].stageRank, screen->m_Info[1].stageRank);
        EXPECT_EQ(bit, screen->m_CommentSide) << "seed " << seed;
        Load();
        Tick();
        EXPECT_EQ(result_subtitle_tbl[bit * 6 + 4], pSubTitleMgr->m_text[0].textNo);
        EXPECT_EQ(result_subtitle_henji_tbl[bit * 6 + 4], pSubTitleMgr->m_text[1].textNo);
        EXPECT_EQ(6, Meters()) << "two active players";
        screen->Kill();
        Tick();
        screen = nullptr;
    }
    // Unequal: the better rank speaks.
    SetStoredRanks(0, {6, 6, 6, 6, 6, 6, 6});
    SetStoredRanks(1, {6, 6, 6, 6, 6, 6, 6});
    Ranked(0, 5);
    Ranked(1, 1);
    Open();
    EXPECT_EQ(0, screen->m_CommentSide);
    EXPECT_EQ(1, screen->m_CommentRank);
}

TEST_F(ResultScreenTest, APauseHoldsEverything)
{
    ShowOne(0, 0);
    TicksUntil(150.0f);
    const float screenTime = screen->m_Timer, playerTime = screen->m_pPlayer[0]->m_Timer;
    const float meterTime = Meter(0, 2)->m_Timer;
    const float stageFrame = screen->m_StageSprite.GetFrame();
    played.clear();
    frame.SetPause(1);
    for (int i = 0; i < 100; ++i)
        Tick();
    EXPECT_EQ(screenTime, screen->m_Timer);
    EXPECT_EQ(playerTime, screen->m_pPlayer[0]->m_Timer);
    EXPECT_EQ(meterTime, Meter(0, 2)->m_Timer);
    EXPECT_EQ(stageFrame, screen->m_StageSprite.GetFrame());
    EXPECT_TRUE(played.empty());
    frame.SetPause(0);
    Tick();
    EXPECT_EQ(screenTime + 1.0f, screen->m_Timer);
}

TEST_F(ResultScreenTest, SpritesTakeTheBanksOfTheScreenRatio)
{
    Play(1);
    SetStage(3);
    Ranked(0, 1); // one bonus life
    const int saved = pConfigMgr->m_ScreenRatio;
    struct {
        int ratio;
        int title, stage, panel, rankCount, life, gauge, letter, digitBlank;
        float player1X, digitDX;
    } cases[] = {
        {2, 0, 6, 0, 2, 2, 0, 0, 2, 470.0f, 20.5f},
        {1, 2, 18, 7, 14, 8, 1, 12, 5, 280.0f, 12.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "ratio class " << k.ratio);
        pConfigMgr->m_ScreenRatio = k.ratio;
        SetStoredRanks(0, {6, 6, 6, 6, 6, 6, 6});
        Open();
        ASSERT_EQ(1, screen->m_Info[0].stageRank);
        Load();
        Tick();
        EXPECT_EQ(k.title, screen->m_TitleSprite.GetAnimBankNo());
        EXPECT_EQ(k.title + 1, screen->m_TitleSprite.m_nextAnimBank);
        EXPECT_EQ(k.stage, screen->m_StageSprite.GetAnimBankNo());
        EXPECT_EQ(4000, screen->m_StageSprite.m_priority);
        const CResultPlayer* p = screen->m_pPlayer[0];
        EXPECT_EQ(k.panel, p->m_Panel.GetAnimBankNo());
        EXPECT_EQ(k.rankCount, p->m_RankCount.GetAnimBankNo());
        EXPECT_EQ(k.rankCount, p->m_RankMark.GetAnimBankNo());
        EXPECT_EQ(k.life, p->m_LifeSprite.GetAnimBankNo());
        CResultMeter* gauge = Meter(0, 0);
        EXPECT_EQ(k.gauge, gauge->m_Gauge.GetAnimBankNo());
        EXPECT_EQ(k.letter + 2 * gauge->m_Rank, gauge->m_RankLetter.GetAnimBankNo());
        EXPECT_EQ(k.player1X, Result_Layout().player1X);
        EXPECT_EQ(k.digitDX, Result_Layout().digitDX);
        // The panel's count-up and last banks.
        TicksUntil(281.0f);
        EXPECT_EQ(k.panel + 5, p->m_Panel.GetAnimBankNo());
        TicksUntil(441.0f);
        EXPECT_EQ(k.panel + 1, p->m_Panel.GetAnimBankNo());
        EXPECT_EQ(k.digitBlank, Meter(0, 2)->m_Digit[6].GetAnimBankNo());
        screen->Kill();
        Tick();
        screen = nullptr;
    }
    pConfigMgr->m_ScreenRatio = saved;
}

// The whole-game ranking's meter is the same task on its own style row: bank 68's
// scenes, no start delay, the count from 10, the letter from 46 + 29 k, its own banks,
// and a fade to closing banks during which nothing counts.
TEST_F(ResultScreenTest, TheRankingMeterRunsOnItsOwnStyleRow)
{
    std::vector<std::pair<int, CkItem>> items;
    for (int item : {8, 40, 41, 49, 50})
        items.push_back({item, CkSceneItem(CkSceneBlock())});
    ASSERT_EQ(1, frame.LoadBank(68, EffectKitItems(items)));
    TPLRANKPLAYERINFO info{};
    info.totalScore = 3000000;
    info.scoreRank = 2;
    info.accuracy = 50.0f;
    info.accuracyRank = 3;
    int pending = -1;
    auto* digits = new CResultMeter(frame.ModeTask(), &pending, &RESULTMETER_RANKING, nullptr, 1, 2,
                                    ResultMeter_Values(info, 2));
    auto* gauge = new CResultMeter(frame.ModeTask(), &pending, &RESULTMETER_RANKING, nullptr, 1, 0,
                                   ResultMeter_Values(info, 0));
    EXPECT_EQ(0.0f, digits->m_StartDelay);
    EXPECT_EQ(4, digits->m_Digit[0].GetAnimBankNo()) << "the creation bank";
    EXPECT_EQ(13 + 2 * 2, digits->m_RankLetter.GetAnimBankNo());
    EXPECT_EQ(14 + 2 * 2, digits->m_RankLetter.m_nextAnimBank);
    EXPECT_EQ(2, gauge->m_Gauge.GetAnimBankNo());
    // Meter time 28: halfway, ticking from the first frame of the count.
    while (digits->m_Timer < 28.0f)
        Tick();
    EXPECT_EQ(1500000, digits->Shown());
    EXPECT_EQ(5, digits->m_Digit[0].GetAnimBankNo());
    EXPECT_EQ(5, digits->m_Digit[6].GetAnimBankNo());
    EXPECT_FLOAT_EQ(1.0f, digits->m_Digit[6].GetFrame());
    EXPECT_FLOAT_EQ(25.0f, gauge->m_Gauge.GetFrame());
    EXPECT_EQ(75623, pending);
    // The gauge's letter (kind 0) starts after 46, the digits' (kind 2) after 104.
    while (digits->m_Timer < 47.0f)
        Tick();
    EXPECT_GT(gauge->m_RankLetter.GetFrame(), 0.0f);
    EXPECT_EQ(0.0f, digits->m_RankLetter.GetFrame());
    // The fade: closing banks from frame 0, played once; the count stops.
    digits->FadeOut();
    gauge->FadeOut();
    EXPECT_EQ(7, digits->m_Digit[3].GetAnimBankNo());
    EXPECT_EQ(25, digits->m_RankLetter.GetAnimBankNo());
    EXPECT_EQ(3, gauge->m_Gauge.GetAnimBankNo());
    EXPECT_FALSE(gauge->m_Gauge.IsLoop());
    const float timer = digits->m_Timer;
    for (int i = 0; i < 80; ++i)
        Tick();
    EXPECT_EQ(timer, digits->m_Timer);
    EXPECT_EQ(7, digits->m_Digit[3].GetAnimBankNo());
    EXPECT_FLOAT_EQ(float(CK_SCENE_FRAMES), digits->m_Digit[3].GetFrame()) << "played once to its end";
    digits->Kill();
    gauge->Kill();
    Tick();
    // The stage result's meter has no closing banks: a fade leaves it counting.
    auto* stage = new CResultMeter(frame.ModeTask(), &pending, &RESULTMETER_STAGE, nullptr, 0, 0,
                                   ResultMeter_Values(info, 0));
    stage->FadeOut();
    EXPECT_EQ(0, stage->m_Fading);
    EXPECT_EQ(96.0f, stage->m_StartDelay);
    stage->Kill();
    Tick();
}

} // namespace
