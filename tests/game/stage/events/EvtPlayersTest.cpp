// The conditions and the wait that ask the player manager, over the player manager's
// own rig: which players play, their catch-gauge shares, items and one-coin flags; the
// ending decision over the stage evaluation's rig, from the players' own counters; and
// the ending's script run on that rig for each ending.
#include "tests/game/player/PlayerMgrKit.h"

#include <array>
#include <map>
#include <set>
#include <string>

#include "game/frame/ui/TelopMgr.h"
#include "game/screen/EndingScreen.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/game/screen/ResultKit.h"
#include "tests/fixtures/UiItemHost.h"
#include "tools/contentkit/content/CkEnding.h"
#include "tools/contentkit/events/CkEventScript.h"

namespace {

// An event manager beside the rig's game manager, running single records.
template <class Rig> class EventOnRig : public Rig {
protected:
    void SetUp() override
    {
        Rig::SetUp();
        evt = new CEvtMgr(&this->side);
    }
    void TearDown() override
    {
        delete evt;
        g_iEndingPattern = 0;
        Rig::TearDown();
    }
    // Runs a one-record script through its command; the record's skip flag result for
    // IF (1 true, 0 false), else the command's answer.
    int Run(const std::string& record)
    {
        CkEventScript s;
        std::string errors;
        EXPECT_TRUE(CkAssembleEventScript(record + "\nEND\n", s, errors, false)) << errors;
        words_ = s.words;
        const EventRecord* r = reinterpret_cast<const EventRecord*>(words_.data());
        evt->m_pCurrent->record = r;
        evt->m_pCurrent->skip = -1;
        const int done = (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), 0);
        return r->code == 70 ? (evt->m_pCurrent->skip == 0 ? 1 : 0) : done;
    }

    CEvtMgr* evt = nullptr;

private:
    std::vector<int32_t> words_;
};

using EvtPlayersTest = EventOnRig<PlayerMgrRig>;

// Player 0 holds the larger share (ties are his) unless only player 1 plays; with only
// player 0 playing the condition holds whatever the shares.
TEST_F(EvtPlayersTest, TheCatchGaugeConditionByShareAndPlayers)
{
    struct {
        int players;
        float share0, share1;
        int result;
    } cases[] = {
        {3, 5.0f, 3.0f, 1}, {3, 3.0f, 5.0f, 0}, {3, 4.0f, 4.0f, 1}, {1, 5.0f, 3.0f, 1}, {1, 3.0f, 5.0f, 1},
        {2, 5.0f, 3.0f, 0}, {2, 3.0f, 5.0f, 0},
    };
    CPlayerMgr* mgr = nullptr;
    int made = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "players " << k.players << ": " << k.share0 << " " << k.share1);
        if (made != k.players) {
            if (mgr) {
                mgr->Kill();
                Frame();
            }
            mgr = MakePlaying(k.players);
            made = k.players;
        }
        mgr->m_ShakeTotal[0] = k.share0;
        mgr->m_ShakeTotal[1] = k.share1;
        EXPECT_EQ(k.result, Run("IF 316"));
    }
}

TEST_F(EvtPlayersTest, DifficultyItemsAndOneCoinConditions)
{
    GameInPlay();
    CPlayerMgr* mgr = MakePlaying(1);
    // Difficulty: a1 with one player, a2 with both.
    game->m_Difficulty = 9;
    EXPECT_EQ(1, Run("IF 321, 9, 12"));
    EXPECT_EQ(0, Run("IF 321, 10, 2"));
    mgr->m_pPlayer[1]->m_State = PLSTATE_PLAY;
    EXPECT_EQ(0, Run("IF 321, 9, 12"));
    EXPECT_EQ(1, Run("IF 321, 10, 2"));
    // Items of a kind, summed over both players.
    mgr->m_pPlayer[0]->m_Items[2] = 2;
    mgr->m_pPlayer[1]->m_Items[2] = 1;
    EXPECT_EQ(1, Run("IF 323, 2, 3"));
    EXPECT_EQ(0, Run("IF 323, 2, 4"));
    EXPECT_EQ(0, Run("IF 323, 1, 1"));
    // One coin: both players still on their first.
    mgr->m_pPlayer[0]->m_OneCoin = 1;
    mgr->m_pPlayer[1]->m_OneCoin = 0;
    EXPECT_EQ(0, Run("IF 325"));
    mgr->m_pPlayer[1]->m_OneCoin = 1;
    EXPECT_EQ(1, Run("IF 325"));
}

// The rail halts while a player counted the wide way (in his continue) is not counted
// the narrow way, and moves on when the two counts agree.
TEST_F(EvtPlayersTest, Wait275HoldsTheRailWhileAPlayerIsInHisContinue)
{
    CPlayerMgr* mgr = MakePlaying(3);
    mgr->m_pPlayer[1]->m_State = PLSTATE_CONT;
    ASSERT_NE(pPlayerMgr->GetNowPlayer(0), pPlayerMgr->GetNowPlayer(1));
    pCamCtrlMgr->m_MainWork.railSpeed = 1.0f;
    EXPECT_EQ(0, Run("WAIT 275"));
    EXPECT_EQ(0.0f, pCamCtrlMgr->m_MainWork.railSpeed);
    mgr->m_pPlayer[1]->m_State = PLSTATE_PLAY;
    EXPECT_EQ(1, Run("WAIT 275"));
    EXPECT_EQ(1.0f, pCamCtrlMgr->m_MainWork.railSpeed);
}

// Hold (with or without the skip), select and talk modes go to the player manager.
TEST_F(EvtPlayersTest, HoldSelectAndTalkModes)
{
    MakePlaying(1);
    EXPECT_EQ(1, Run("HOLDSTART"));
    EXPECT_EQ(1, PlMgr_IsHoldMode());
    EXPECT_EQ(1, PlMgr_IsHoldSkipMode()) << "the skip allowed by default";
    Run("HOLDEND");
    EXPECT_EQ(0, PlMgr_IsHoldMode());
    Run("HOLDSTART off");
    EXPECT_EQ(1, PlMgr_IsHoldMode());
    EXPECT_EQ(0, PlMgr_IsHoldSkipMode());
    Run("HOLDEND");
    Run("SELECTSTART");
    EXPECT_EQ(1, PlMgr_IsSelectMode());
    Run("SELECTEND");
    EXPECT_EQ(0, PlMgr_IsSelectMode());
    Run("SWTALKSTART");
    EXPECT_EQ(1, PlMgr_IsSWTalkMode());
    Run("SWTALKEND");
    EXPECT_EQ(0, PlMgr_IsSWTalkMode());
}

// A script's catch and push-down carry kind bits 2 and 3 (no camera or shake of the
// player manager's own); the push-down only starts with a player in play and nothing
// of the kind running; a release only when caught.
TEST_F(EvtPlayersTest, CatchAndPushDownFromTheScript)
{
    CPlayerMgr* mgr = Make();
    Run("PUSHDOWNPLAYER 1600, 120");
    EXPECT_EQ(0, mgr->m_PushDown) << "nobody in play";
    mgr->Kill();
    Frame();
    mgr = MakePlaying(1);
    Run("CATCHPLAYER 16, 2.0, 1.5, 120, 5");
    EXPECT_EQ(1, mgr->m_Catched);
    EXPECT_EQ(16 | 12, mgr->m_CatchKind);
    EXPECT_EQ(120.0f, mgr->m_CatchTime);
    EXPECT_EQ(5, mgr->m_ArticleId);
    EXPECT_EQ(-1, mgr->m_CamMotion);
    Run("PUSHDOWNPLAYER 832, 170");
    EXPECT_EQ(0, mgr->m_PushDown) << "not while caught";
    Run("RELEASEPLAYER");
    EXPECT_EQ(0, mgr->m_Catched);
    Run("RELEASEPLAYER");
    EXPECT_EQ(0, mgr->m_Catched) << "nobody caught: nothing";
    Run("PUSHDOWNPLAYER 1600, 120");
    EXPECT_EQ(1, mgr->m_PushDown);
    EXPECT_EQ(1600 | 12, mgr->m_CatchKind);
    EXPECT_EQ(120.0f, mgr->m_CatchTime);
    EXPECT_EQ(1.0f, mgr->m_PushDownGrowth);
    EXPECT_EQ(5.0f, mgr->m_Gauge);
    EXPECT_EQ(10.0f, mgr->m_GaugeMax);
    EXPECT_EQ(0.0f, mgr->m_ShakeTotal[0]);
    EXPECT_EQ(1, mgr->m_GaugeInput) << "the shake prompt (without the HUD, shaking enabled at once)";
    Run("PUSHDOWNPLAYER 832, 170");
    EXPECT_EQ(1600 | 12, mgr->m_CatchKind) << "not while one runs";
}

// The swing rate kept in variable 3 as float bits and given back to the players.
TEST_F(EvtPlayersTest, SwingRateSourcesAndTargets)
{
    CPlayerMgr* mgr = MakePlaying(1);
    mgr->m_GaugeMax = 10.0f;
    Run("SWINGRATE 317, 316, 0.25");
    EXPECT_EQ(int32_t(0x3E800000), evt->GetVar(3));
    Run("SWINGRATE 318, 317");
    EXPECT_FLOAT_EQ(0.25f, PlMgr_GetSwingRate());
    mgr->m_Gauge = mgr->m_GaugeMax * 0.75f;
    Run("SWINGRATE 317, 318");
    EXPECT_EQ(int32_t(0x3F400000), evt->GetVar(3)) << "the current rate saved";
    Run("SWINGRATE 318, 316, 1.0");
    EXPECT_FLOAT_EQ(1.0f, PlMgr_GetSwingRate());
    Run("SWINGRATE 316, 316, 0.5");
    EXPECT_EQ(int32_t(0x3F400000), evt->GetVar(3)) << "no such target: nothing";
    EXPECT_FLOAT_EQ(1.0f, PlMgr_GetSwingRate());
}

// The ending, decided at the end of the last stage: the stage is evaluated first (its
// rank stored for those in game), then a player in game of the two best grades makes
// it 2 or 3 by one draw of the integer stream; else the summed whole-game score's last
// digit, 0 or 3, makes it 1, any other 0. A player in his continue, or waiting, takes
// no part: neither his score nor his grade counts.
class EvtEndingTest : public EventOnRig<ResultRig> {
protected:
    static constexpr int kLastStage = 5;
    static constexpr int kLastStageRank = 2;

    // A player in game, in his continue or waiting, whose whole-game total and grade
    // come from his counters: the total is stage 0's score, the grade the stored ranks
    // of stages 0-4 with the last stage's 6 points (its counters below grade it 2).
    // A waiting player's figures all read 0: total 0, every stage rank 0, grade 0.
    enum Kind { kPlays, kContinues, kWaits };
    struct Player {
        Kind kind;
        int total, grade;
    };
    void Give(int player, const Player& p)
    {
        // Stored ranks of stages 0-4 by grade, of 10, 8, 6, 4, 2 or 1 points each (a
        // stage never evaluated, 6, none); grades from 55, 49, 42, 35, 28, 21, 14.
        static const std::map<int, std::array<int, 5>> kRanks = {
            {0, {0, 0, 0, 0, 0}}, // 50 + 6
            {1, {0, 0, 0, 0, 2}}, // 46 + 6
            {3, {0, 0, 0, 3, 5}}, // 35 + 6
            {4, {0, 0, 3, 6, 6}}, // 24 + 6
            {5, {0, 0, 6, 6, 6}}, // 20 + 6
            {7, {6, 6, 6, 6, 6}}, // 0 + 6
        };
        const std::array<int, 5>& r = kRanks.at(p.grade);
        P(player)->m_State = p.kind == kWaits ? PLSTATE_WAIT : p.kind == kContinues ? PLSTATE_CONT : PLSTATE_PLAY;
        // In game, the last stage is still to be evaluated; one in his continue was
        // graded on it before.
        const int last = p.kind == kPlays ? RESULT_STAGE_UNRATED : kLastStageRank;
        SetStoredRanks(player, {r[0], r[1], r[2], r[3], r[4], last, RESULT_STAGE_UNRATED});
        SetHeld(player, 0, 0);
        for (int s = 0; s < PLAYER_STAGES; ++s)
            P(player)->m_Counter[kRowScore][s] = 0;
        P(player)->m_Counter[kRowScore][0] = p.total;
        // The last stage: 70 percent and an eight-fold headshot (8 + 8 points) with no
        // score (1 point) grade it 2 for one player or two.
        int(&rows)[PLAYER_COUNTER_KINDS][PLAYER_STAGES] = P(player)->m_Counter;
        rows[kRowShots][kLastStage] = 100;
        rows[kRowHits][kLastStage] = 70;
        rows[kRowKill + 5][kLastStage] = 1;
    }
};

TEST_F(EvtEndingTest, DecideEndingPatternByGradesOrTheScoresLastDigit)
{
    struct {
        const char* what;
        Player p0, p1;
        int pattern; // -1: drawn
    } cases[] = {
        {"nobody in game: 0 ends in 0", {kContinues, 1234, 0}, {kWaits, 0, 0}, 1},
        {"ends in 3", {kPlays, 1233, 3}, {kWaits, 0, 0}, 1},
        {"ends in 4", {kPlays, 1234, 3}, {kWaits, 0, 0}, 0},
        {"both: 1231", {kPlays, 1230, 5}, {kPlays, 1, 4}, 0},
        {"player 1 in his continue: neither score nor grade", {kPlays, 1230, 5}, {kContinues, 3, 0}, 1},
        {"grade 1 of player 1", {kPlays, 1235, 7}, {kPlays, 5, 1}, -1},
        {"grade 0 of player 0", {kPlays, 12, 0}, {kPlays, 0, 7}, -1},
    };
    Play(3);
    SetStage(kLastStage);
    std::set<int> seen;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << k.what);
            Give(0, k.p0);
            Give(1, k.p1);
            ZellRandomSeedI(seed);
            uint64_t stream = seed;
            const int drawn = 2 + int(ZellRandomStep(&stream) % 2u);
            EXPECT_EQ(1, Run("DECIDEENDINGPATTERN"));
            EXPECT_EQ(k.pattern < 0 ? drawn : k.pattern, g_iEndingPattern);
            EXPECT_EQ(k.pattern < 0 ? stream : seed, _zell_random_seed_int) << "one draw, or none";
            seen.insert(g_iEndingPattern);
            // The command evaluated the last stage for those in game (their rank stored
            // there), and the players' figures are the ones the table means.
            const Player* given[2] = {&k.p0, &k.p1};
            for (int p = 0; p < 2; ++p) {
                SCOPED_TRACE(testing::Message() << "player " << p);
                if (given[p]->kind == kWaits)
                    continue;
                EXPECT_EQ(kLastStageRank, StoredRank(p, kLastStage));
                TPLRANKPLAYERINFO info{};
                CalcPlayerRankingInfo(&info, p);
                EXPECT_EQ(given[p]->kind == kPlays ? 1 : 0, info.active);
                EXPECT_EQ(given[p]->total, info.totalScore);
                EXPECT_EQ(given[p]->grade, info.grade);
            }
            EXPECT_EQ(1, Run("IF 324, " + std::to_string(g_iEndingPattern)));
            EXPECT_EQ(0, Run("IF 324, " + std::to_string(g_iEndingPattern + 1)));
        }
    }
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), seen) << "the seeds draw both";
}

// The ending's own script (extra script 2) on the interpreter, over its banks as the kit
// writes them (room 63 through the data manager, the telops of 64 through the UI host
// with a stand-in texture, as no display is here): it loads its banks, places its room,
// decides the ending from the players' figures, shows that ending's telop, and after
// its ten seconds reports its end, which takes the telop down.
class EndingScriptTest : public EvtEndingTest {
protected:
    void SetUp() override
    {
        EvtEndingTest::SetUp();
        // The manager steps in the mode's tree, as a game's does.
        delete evt;
        evt = new CEvtMgr(frame.ModeTask());
        UiHost_Install(&ui);
        const std::vector<CkItem> sprites = CkSpriteSceneItems(CkEndingSheet(CK_ENDING_SPRITE_BANK));
        for (size_t i = 0; i < sprites.size(); ++i)
            ui.Put(CK_ENDING_SPRITE_BANK, int(i), sprites[i]);
        ui.textures[{CK_ENDING_SPRITE_BANK, CK_ENDING_TEXTURE_ITEM}] = reinterpret_cast<HyTexture*>(0x1000);
        for (const CkBank& bank : {CkEndingRoomBank(), CkEndingSpriteBank()})
            frame.data.Write(bank.number, CkBankLists(WithoutPictures(bank), bank.number));
        new_TelopMgr(frame.ModeTask());
        new CBgMgr(frame.ModeTask());
        frame.SetStep(4.0f);
        Ending_Finish_flag = 0;
    }
    void TearDown() override
    {
        UiHost_Install(nullptr);
        Ending_Finish_flag = 0;
        EvtEndingTest::TearDown();
    }
    // The crop the telop shows in this frame.
    static CellSprite::TCROPDATA TelopCrop(const CTelopBase* telop)
    {
        const CellSprite::TDRAWQUEUE* q = telop->m_player.GetDrawQueue(0);
        return q ? q->rect : CellSprite::TCROPDATA{-1, -1, -1, -1};
    }

    UiItemHost ui;
};

TEST_F(EndingScriptTest, EachEndingShowsItsTelopAndTheScriptFinishes)
{
    // A seed whose one draw makes the given ending of the two best grades.
    const auto seedFor = [](int pattern) {
        for (uint64_t seed = 1;; ++seed) {
            uint64_t stream = seed;
            if (2 + int(ZellRandomStep(&stream) % 2u) == pattern)
                return seed;
        }
    };
    struct {
        const char* what;
        Player p0;
        int pattern;
    } cases[] = {
        {"a score ending in 4", {kPlays, 1234, 3}, 0},
        {"a score ending in 3", {kPlays, 1233, 3}, 1},
        {"grade 0, drawn 2", {kPlays, 12, 0}, 2},
        {"grade 0, drawn 3", {kPlays, 12, 0}, 3},
    };
    Play(1);
    SetStage(kLastStage);
    const CkSpriteSheetDesc& sheet = CkEndingSheet(CK_ENDING_SPRITE_BANK);
    const int animBank = ConfigMgr_GetScreenRatio() == 2 ? 0 : 1;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Give(0, k.p0);
        Give(1, {kWaits, 0, 0});
        ZellRandomSeedI(k.pattern >= 2 ? seedFor(k.pattern) : 1u);
        g_iEndingPattern = -1;
        Ending_Finish_flag = 0;
        ASSERT_EQ(1, evt->SetExtraEventTable(EVENT_EXTRA_ENDING));
        evt->m_pCurrent->mode = 0;
        const CkCellRect want = CkSpriteCropArea(sheet, CkSpriteCell(sheet, k.pattern, animBank, 0));
        int frames = 0, telopFrames = 0, roomFrames = 0;
        for (; frames < 400 && !Ending_Finish_flag; ++frames) {
            if (JobMgr_GetNumQueuedJob() > 0)
                frame.data.Steps();
            Frame();
            roomFrames += pBgMgr->m_Model[0].use ? 1 : 0;
            if (const CTelopBase* telop = pTelopMgr->m_slot[0]) {
                ++telopFrames;
                const CellSprite::TCROPDATA shown = TelopCrop(telop);
                EXPECT_EQ(1, telop->m_id);
                EXPECT_EQ(animBank, telop->m_player.GetAnimBankNo());
                if (telopFrames == 1) {
                    EXPECT_FLOAT_EQ(want.left, shown.left);
                    EXPECT_FLOAT_EQ(want.top, shown.top);
                    EXPECT_FLOAT_EQ(want.right, shown.right);
                    EXPECT_FLOAT_EQ(want.bottom, shown.bottom);
                }
            }
        }
        EXPECT_EQ(1, Ending_Finish_flag) << "finished after " << frames << " frames";
        EXPECT_EQ(k.pattern, g_iEndingPattern);
        EXPECT_EQ(1, DataMgr_IsLoadDataBank(CK_ENDING_ROOM_BANK));
        EXPECT_EQ(1, DataMgr_IsLoadDataBank(CK_ENDING_SPRITE_BANK));
        // Ten seconds at four units a frame, give or take the frame the wait starts in.
        EXPECT_NEAR(150, telopFrames, 2);
        EXPECT_NEAR(150, roomFrames, 2);
        Frame();
        EXPECT_EQ(nullptr, pTelopMgr->m_slot[0]) << "the telop went with the script";
        EXPECT_EQ(nullptr, evt->m_pCurrent->record);
    }
}

} // namespace
