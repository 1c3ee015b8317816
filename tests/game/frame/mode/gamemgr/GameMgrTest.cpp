// The game manager on a manual frame step, with the managers it leaves out answered
// by a recording host: the messages by phase with the difficulty tables and bounds,
// the difficulty's rise, the continue countdown and its sprite, the phase entries,
// the manager set-up's order, the free functions without a manager, and the
// stages' scripts, the screens and the stage result screen that carry a game from
// start to game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cellsprite/CellSpriteScene.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/effect/PEffectMgr.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/BlurMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/frame/ui/TelopMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/screen/EndingScreen.h"
#include "game/screen/GameOver.h"
#include "game/screen/PlRankingScreen.h"
#include "game/screen/ResultScreen.h"
#include "game/stage/events/CheckPointMgr.h"
#include "game/stage/events/EventData.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/fixtures/CsSceneBytes.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/frame/data/DataBankHost.h"
#include "tools/contentkit/content/CkEnding.h"
#include "tools/contentkit/content/CkPlRanking.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkResult.h"

namespace {

std::string Text(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}

// Answers for the player and event managers, and a log of every call: the
// factories and resets by name, with the managers that already exist as tasks of the
// parent entered where they appeared, so the log shows the whole creation order.
class RecordingLater : public CMgrSetupHost {
public:
    void Created(const char* name, MlTask* parent) override
    {
        parent_ = parent;
        Note(name);
    }
    void Called(const char* name) override { Note(name); }
    int NowPlayer(unsigned kind) override { return kind < 2 ? players[kind] : -1; }
    int PlayerLife() override { return life; }
    int IsHoldMode() override { return hold; }
    CCsTextureCrops* SpriteCrops() override { return crops; }
    void PlayerMessage(int a, int b, int c, int d) override { Note(Text("PlayerMessage %g %g %g %g", a, b, c, d)); }
    // Enters the real managers created under the parent since the last note.
    void CatchUp()
    {
        if (!parent_)
            return;
        int n = 0;
        for (MlTask* t = parent_->GetChild(); t; t = t->GetNext(), ++n) {
            if (n < seen_)
                continue;
            if (dynamic_cast<CCamCtrlMgr*>(t))
                log.push_back("new_CamCtrlMgr");
            else if (dynamic_cast<CFogMgr*>(t))
                log.push_back("new_FogMgr");
            else if (dynamic_cast<CLightMgr*>(t))
                log.push_back("new_LightMgr");
            else if (dynamic_cast<CReflectMgr*>(t))
                log.push_back("new_ReflectMgr");
            else if (dynamic_cast<CBlurMgr*>(t))
                log.push_back("new_BlurMgr");
            else if (dynamic_cast<CShadowMgr*>(t))
                log.push_back("new_ShadowMgr");
            else if (dynamic_cast<CAttackColliMgr*>(t))
                log.push_back("new_AttackColliMgr");
            else if (dynamic_cast<CBodyColliMgr*>(t))
                log.push_back("new_BodyColliMgr");
            else if (dynamic_cast<CBgColliMgr*>(t))
                log.push_back("new_BgColliMgr");
            else if (dynamic_cast<CTelopMgr*>(t))
                log.push_back("new_TelopMgr");
            else if (dynamic_cast<CSubTitleMgr*>(t))
                log.push_back("new_SubTitleMgr");
            else if (dynamic_cast<CSofdecMgr*>(t))
                log.push_back("new_SofdecMgr");
            else if (dynamic_cast<CAcrPlayMgr*>(t))
                log.push_back("new_AcrPlayMgr");
        }
        seen_ = n;
    }
    bool Has(const std::string& entry) const
    {
        for (const std::string& e : log)
            if (e == entry)
                return true;
        return false;
    }

    int players[2] = {0, 0}; // by kind: only player 1 in game
    int life = 0;
    int hold = 0;
    CCsTextureCrops* crops = nullptr;
    std::vector<std::string> log;

private:
    void Note(const std::string& entry)
    {
        CatchUp();
        log.push_back(entry);
    }
    MlTask* parent_ = nullptr;
    int seen_ = 0;
};

class GameMgrTest : public HyQueueFramework {
protected:
    GameMgrTest() : HyQueueFramework(64, 4) {}
    void SetUp() override
    {
        HyQueueFramework::SetUp();
        pFrameRateMgr = &rate;
        rate.m_StepF = 1.0f;
        UiHost_InstallGame();
        MgrSetupHost_Install(&later);
    }
    void TearDown() override
    {
        root.KillFamily();
        tasks.ExecCleanUp();
        EXPECT_EQ(nullptr, pGameMgr);
        MgrSetupHost_Install(nullptr);
        UiHost_Install(nullptr);
        pFrameRateMgr = nullptr;
        g_CPauseMgr.Init();
        HyQueueFramework::TearDown();
    }
    // A game manager run through its first frame (the start and the first stage's
    // entry), so that it plays.
    CGameMgr* Start()
    {
        auto* game = new CGameMgr(&root);
        Frame();
        return game;
    }
    // The event manager, which the test's host does not make.
    static CEvtMgr* Events(MlTask* parent) { return new CEvtMgr(parent); }
    // Whether the event manager plays the first scene of stage `stage` (0-5): its script
    // is the main one (known by its label 0) and runs.
    static ::testing::AssertionResult PlaysFirstScene(int stage)
    {
        if (!pEvtMgr || !pEvtMgr->m_Main.record)
            return ::testing::AssertionFailure() << "no script runs";
        const EventTableRow& row = g_EventData[stage][0];
        for (int32_t i = 0; i < row.labelCount; ++i)
            if (row.labels[i].id == 0 &&
                reinterpret_cast<const int32_t*>(pEvtMgr->m_pLabel0) == row.script + row.labels[i].offset &&
                pEvtMgr->m_SceneIndex == 0)
                return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not stage " << stage + 1 << "'s first scene";
    }
    void Frame()
    {
        tasks.ExecPre();
        tasks.ExecMain();
        tasks.ExecPost();
        tasks.ExecCleanUp();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // The game-over or ending screen under the game manager by what it is ("GAME OVER",
    // "ENDING"), or null.
    const char* ScreenName() const
    {
        for (MlTask* t = pGameMgr ? pGameMgr->GetChild() : nullptr; t; t = t->GetNext()) {
            if (t->IsKilled())
                continue;
            if (dynamic_cast<CGameOver*>(t) || dynamic_cast<CTinyGameOver*>(t))
                return "GAME OVER";
            if (dynamic_cast<CEndingScreen*>(t))
                return "ENDING";
        }
        return nullptr;
    }
    // The whole-game ranking screen under the game manager, or null.
    CPlRankingScreen* PlRankingScreen() const
    {
        for (MlTask* t = pGameMgr ? pGameMgr->GetChild() : nullptr; t; t = t->GetNext())
            if (auto* s = dynamic_cast<CPlRankingScreen*>(t); s && !s->IsKilled())
                return s;
        return nullptr;
    }
    // The stage result screen under the game manager, or null.
    CResultScreen* ResultScreen() const
    {
        for (MlTask* t = pGameMgr ? pGameMgr->GetChild() : nullptr; t; t = t->GetNext())
            if (auto* s = dynamic_cast<CResultScreen*>(t); s && !s->IsKilled())
                return s;
        return nullptr;
    }
    // Bank 71 as the content kit writes it: the result screen's scenes and crops.
    static void WriteResultBank(DataBankHost& banks)
    {
        std::vector<CkItem> sprites;
        for (int s = 0; s < CK_RESULT_SCENES; ++s)
            sprites.push_back(CkSceneItem(Dblk::WriteScene(CkResultScene(s)).Bytes()));
        sprites.push_back(CkCropsItem(Dblk::WriteTexCrops(CkResultCrops()).Bytes()));
        banks.Write(CK_RESULT_BANK, {sprites});
    }
    // Frames, the job queue stepped each, until the result screen has gone (at most
    // `limit`); the number run.
    int FramesThroughResult(DataBankHost& banks, int limit)
    {
        int frames = 0;
        while (ResultScreen() && frames < limit) {
            if (JobMgr_GetNumQueuedJob() > 0)
                banks.Steps();
            Frame();
            ++frames;
        }
        return frames;
    }
    static uint16_t PauseLevel() { return g_CPauseMgr.GetLevel(); }
    // The boss fight's step (0: no fight runs), as a boss manager running a test
    // script answers it.
    void BossStep(int step)
    {
        ScriptedBossStage* script = fight.AtStep(&root, step);
        ASSERT_EQ(step != 0, script != nullptr);
    }

    MlTaskSystem tasks;
    MlTask root{&tasks};
    CFrameRateMgr rate;
    RecordingLater later;
    FakeBossFight fight;
};

TEST_F(GameMgrTest, MessagesByPhaseKeepTheDifficultyInItsBounds)
{
    enum { P1 = 0, P2 = 2 };
    struct Case {
        const char* what;
        int phase, stage, players, boss, difficulty;
        float count;
        int message;
        int phaseAfter, difficultyAfter;
        float countAfter;
    };
    const Case cases[] = {
        {"hurt, one player", 3, 0, P1, 0, 8, 0, 0, 3, 6, 0},
        {"hurt, two players", 3, 0, P2, 0, 8, 0, 0, 3, 7, 0},
        {"hurt at 1, one player", 3, 0, P1, 0, 1, 0, 0, 3, 0, 0},
        {"hurt in the stage 1 boss, one player", 3, 0, P1, 4, 8, 0, 0, 3, 5, 0},
        {"hurt in the stage 1 boss, two players", 3, 0, P2, 4, 8, 0, 0, 3, 7, 0},
        {"hurt in the stage 2 boss, one player", 3, 1, P1, 4, 8, 0, 0, 3, 6, 0},
        {"hurt in a boss at 2", 3, 0, P1, 4, 2, 0, 0, 3, 0, 0},
        {"boss attack cancelled", 3, 2, P1, 4, 8, 0, 2, 3, 9, 0},
        {"boss attack cancelled, two players", 3, 2, P2, 4, 8, 0, 2, 3, 9, 0},
        {"boss attack cancelled at 15", 3, 2, P1, 4, 15, 0, 2, 3, 15, 0},
        {"continue offered in play", 3, 0, P1, 0, 8, 0, 3, 4, 8, 0},
        {"continue offered in the result", 9, 0, P1, 0, 8, 0, 3, 9, 8, 0},
        {"hurry with 700 left", 5, 0, P1, 0, 8, 700, 4, 5, 8, 700},
        {"hurry with 500 left", 5, 0, P1, 0, 8, 500, 4, 5, 8, 450},
        {"hurry with 629.5 left", 5, 0, P1, 0, 8, 629.5f, 4, 5, 8, 540},
        {"hurry with 630 left", 5, 0, P1, 0, 8, 630, 4, 5, 8, 630},
        {"hurry outside the countdown", 4, 0, P1, 0, 8, 500, 4, 4, 8, 500},
        {"coin in the countdown", 5, 0, P1, 0, 8, 100, 5, 5, 8, 900},
        {"coin in play", 3, 0, P1, 0, 8, 100, 5, 3, 8, 100},
        {"continue in the countdown", 5, 0, P1, 0, 8, 300, 6, 3, 5, 300},
        {"continue at its entry", 4, 0, P1, 0, 8, 0, 6, 3, 5, 0},
        {"continue in play", 3, 0, P1, 0, 2, 0, 6, 3, 0, 0},
        {"stage cleared in play", 3, 0, P1, 0, 8, 0, 8, 8, 8, 0},
        {"stage cleared in the countdown", 5, 0, P1, 0, 8, 300, 8, 5, 8, 300},
        {"stage finished in the result", 9, 2, P1, 0, 8, 0, 9, 2, 8, 0},
        {"stage finished after the last stage", 9, 5, P1, 0, 8, 0, 9, 10, 8, 0},
        {"ending finished", 11, 5, P1, 0, 8, 0, 10, 12, 8, 0},
        {"ending finished out of the ending", 3, 5, P1, 0, 8, 0, 10, 3, 8, 0},
        {"player ranking finished", 13, 5, P1, 0, 8, 0, 11, 6, 8, 0},
        {"player ranking finished out of it", 11, 5, P1, 0, 8, 0, 11, 11, 8, 0},
        {"game over finished out of game over", 3, 0, P1, 0, 8, 0, 7, 3, 8, 0},
    };
    CGameMgr game(&root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        later.players[0] = c.players;
        BossStep(c.boss);
        game.m_Phase = c.phase;
        game.m_Stage = c.stage;
        game.m_Difficulty = c.difficulty;
        game.m_ContinueCount = c.count;
        EXPECT_EQ(1, game.NotifyMessage(c.message));
        EXPECT_EQ(c.phaseAfter, game.m_Phase);
        EXPECT_EQ(c.difficultyAfter, game.m_Difficulty);
        EXPECT_FLOAT_EQ(c.countAfter, game.m_ContinueCount);
    }
}

TEST_F(GameMgrTest, MessagesWithEffectsOutsideThePhase)
{
    CGameMgr game(&root);
    new_BlurMgr(&root);
    ASSERT_NE(nullptr, pBlurMgr);
    pBlurMgr->m_Amount = pBlurMgr->m_Target = 0.5f;
    game.m_Difficulty = 11;
    game.NotifyMessage(GMMGR_MSG_SAVE_DIFFICULTY);
    EXPECT_EQ(11, game.m_SavedDifficulty);

    // The last boss counts only in the last stage.
    game.m_Phase = GMMGR_PHASE_PLAY;
    game.m_Stage = 4;
    game.NotifyMessage(GMMGR_MSG_LAST_BOSS);
    EXPECT_EQ(0, game.m_LastBoss);
    EXPECT_EQ(1, game.CanStartPlayer());
    game.m_Stage = 5;
    game.NotifyMessage(GMMGR_MSG_LAST_BOSS);
    EXPECT_EQ(1, game.m_LastBoss);
    EXPECT_EQ(0, game.CanStartPlayer());

    // A finished stage: the next one from scene 0, blur off, the players out of
    // their result mode.
    game.m_Phase = GMMGR_PHASE_RESULT;
    game.m_Stage = 2;
    game.m_Scene = 4;
    later.log.clear();
    game.NotifyMessage(GMMGR_MSG_STAGE_DONE);
    EXPECT_EQ(3, game.m_Stage);
    EXPECT_EQ(0, game.m_Scene);
    EXPECT_EQ(GMMGR_PHASE_STAGE_INIT, game.m_Phase);
    EXPECT_EQ((std::vector<std::string>{"PlMgr_ResetResultMode", "PlMgr_StageParameterInit"}), later.log);
    EXPECT_FLOAT_EQ(0.0f, pBlurMgr->m_Amount);
    EXPECT_FLOAT_EQ(0.0f, pBlurMgr->m_Target);

    // After stage index 5 the ending starts instead of a stage 7.
    game.m_Phase = GMMGR_PHASE_RESULT;
    game.m_Stage = 5;
    game.NotifyMessage(GMMGR_MSG_STAGE_DONE);
    EXPECT_EQ(5, game.m_Stage);
    EXPECT_EQ(GMMGR_PHASE_ENDING_INIT, game.m_Phase);
    EXPECT_TRUE(later.Has("PlMgr_SetEndingMode"));

    later.log.clear();
    game.m_Phase = GMMGR_PHASE_PLAY;
    game.NotifyMessage(GMMGR_MSG_STAGE_CLEAR);
    EXPECT_TRUE(later.log.empty());
    EXPECT_FLOAT_EQ(1.0f, pBlurMgr->m_Amount);
    EXPECT_FLOAT_EQ(1.0f, pBlurMgr->m_Target);
}

TEST_F(GameMgrTest, TheDifficultyRisesEvery2700UnitsByPlayersAndLife)
{
    struct Case {
        const char* what;
        int players, life, hold, boss, difficulty, after;
    };
    const Case cases[] = {
        {"one weak player", 0, 3, 0, 0, 8, 9},
        {"one player", 0, 4, 0, 0, 8, 10},
        {"player 2 alone", 1, 4, 0, 0, 8, 10},
        {"two weak players", 2, 6, 0, 0, 8, 9},
        {"two players", 2, 7, 0, 0, 8, 10},
        {"at 14", 0, 9, 0, 0, 14, 15},
        {"at 15", 0, 9, 0, 0, 15, 15},
        {"players held", 0, 9, 1, 0, 8, 8},
        {"boss fight", 0, 9, 0, 3, 8, 8},
    };
    CGameMgr* game = Start();
    ASSERT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
    rate.m_StepF = 4.0f; // 675 frames to 2700
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        later.players[0] = c.players;
        later.life = c.life;
        later.hold = c.hold;
        BossStep(c.boss);
        game->m_Difficulty = c.difficulty;
        game->m_DifficultyTimer = 0.0f;
        Frames(674);
        EXPECT_EQ(c.difficulty, game->m_Difficulty);
        Frame();
        EXPECT_EQ(c.after, game->m_Difficulty);
        EXPECT_FLOAT_EQ(0.0f, game->m_DifficultyTimer);
    }
}

TEST_F(GameMgrTest, TheCountdownPausesTheGameHurriesRestartsAndEndsInGameOver)
{
    CEvtMgr* events = Events(&root);
    CGameMgr* game = Start();
    Frame(); // the script's first frame: its scene starts
    ASSERT_NE(nullptr, events->m_Main.record) << "stage 1's script runs";
    EXPECT_EQ(0, PauseLevel());
    game->NotifyMessage(GMMGR_MSG_CONTINUE_OFFER);
    later.log.clear();
    Frame();
    EXPECT_EQ(GMMGR_PHASE_CONTINUE, game->m_Phase);
    EXPECT_EQ(2, PauseLevel());
    EXPECT_FLOAT_EQ(900.0f, game->m_ContinueCount);
    EXPECT_EQ(1, game->m_CountShown);
    EXPECT_EQ(1, GmMgr_CanStartPlayer());
    EXPECT_TRUE(later.log.empty());
    EXPECT_EQ(1, EvtMgr_GetEventMode()) << "the script held";

    // Pause level 2 is the countdown's own: the manager goes on; 3 stops it.
    Frames(400);
    EXPECT_FLOAT_EQ(500.0f, game->m_ContinueCount);
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 3;
    Frames(10);
    EXPECT_FLOAT_EQ(500.0f, game->m_ContinueCount);
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 2;

    UiHost()->GmMgrMessage(GMMGR_MSG_HURRY);
    EXPECT_FLOAT_EQ(450.0f, game->m_ContinueCount);
    UiHost()->GmMgrMessage(GMMGR_MSG_CREDIT_CHANGED);
    EXPECT_FLOAT_EQ(900.0f, game->m_ContinueCount);

    ASSERT_NE(nullptr, pBlurMgr);
    pBlurMgr->m_Amount = pBlurMgr->m_Target = 0.5f;
    later.log.clear();
    Frames(899);
    EXPECT_EQ(GMMGR_PHASE_CONTINUE, game->m_Phase);
    Frame();
    EXPECT_EQ(GMMGR_PHASE_GAMEOVER_INIT, game->m_Phase);
    EXPECT_TRUE(later.log.empty());
    EXPECT_FLOAT_EQ(0.0f, pBlurMgr->m_Amount);
    EXPECT_FLOAT_EQ(0.0f, pBlurMgr->m_Target);
    EXPECT_EQ(nullptr, ScreenName());

    Frame();
    EXPECT_EQ(GMMGR_PHASE_GAMEOVER, game->m_Phase);
    EXPECT_EQ(0, PauseLevel());
    EXPECT_EQ(0, GmMgr_CanStartPlayer());
    EXPECT_EQ(nullptr, events->m_Main.record) << "the scripts were stopped";
    EXPECT_STREQ("GAME OVER", ScreenName());
}

TEST_F(GameMgrTest, AContinueResumesThePlayAndTellsThePlayersAndTheScript)
{
    Events(&root);
    CGameMgr* game = Start();
    game->NotifyMessage(GMMGR_MSG_CONTINUE_OFFER);
    Frames(100);
    later.CatchUp(); // the managers the first frames made are not the continue's
    later.log.clear();
    game->NotifyMessage(GMMGR_MSG_CONTINUE);
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
    EXPECT_EQ(0, PauseLevel());
    EXPECT_EQ(0, game->m_CountShown);
    EXPECT_EQ(5, game->m_Difficulty);
    EXPECT_EQ((std::vector<std::string>{"PlayerMessage 2 13 0 0"}), later.log);
    EXPECT_EQ(0, EvtMgr_GetEventMode()) << "the script goes on";
}

TEST_F(GameMgrTest, TheCountdownSpriteFollowsTheCountThenPlaysGameOverAndClosing)
{
    constexpr int kEnd = 20;
    const CsSceneBytes bytes = CsTwoCastScene(10, kEnd, 0, 0, 6);
    CCsTextureCrops crops(bytes.crops.Ptr(), bytes.crops.Size());
    CGameMgr* game = Start();
    game->SetUpCountdown(&crops, new CellSprite::CScene(bytes.scene.Ptr(), bytes.scene.Size()));
    game->NotifyMessage(GMMGR_MSG_CONTINUE_OFFER);
    Frame();
    EXPECT_EQ(3, game->m_CountPlayer.GetAnimBankNo());
    Frames(450);
    EXPECT_FLOAT_EQ(450.0f, game->m_ContinueCount);
    EXPECT_FLOAT_EQ(0.5f * kEnd, game->m_CountPlayer.GetFrame());

    // Run-out: the game-over animation starts at 0 and moves a frame in the same frame.
    Frames(450);
    EXPECT_EQ(GMMGR_PHASE_GAMEOVER_INIT, game->m_Phase);
    EXPECT_EQ(4, game->m_CountPlayer.GetAnimBankNo());
    EXPECT_FLOAT_EQ(1.0f, game->m_CountPlayer.GetFrame());
    Frames(kEnd - 2);
    EXPECT_EQ(4, game->m_CountPlayer.GetAnimBankNo());
    Frame();
    EXPECT_EQ(5, game->m_CountPlayer.GetAnimBankNo());
    EXPECT_FLOAT_EQ(0.0f, game->m_CountPlayer.GetFrame());
    Frames(kEnd - 1);
    EXPECT_EQ(1, game->m_CountShown);
    Frame();
    EXPECT_EQ(0, game->m_CountShown);
}

// The stand-in bank gives the countdown the game reads a place where a player sees it.
static_assert(GMMGR_COUNT_BANK == CK_HUD_BANK && GMMGR_COUNT_ITEM == CK_GAME_COUNT_ITEM);

// The countdown sprite's scene comes from bank 61 when the players have their crops;
// game over frees the mode's banks and keeps the resident ones.
TEST_F(GameMgrTest, TheSpriteSceneComesFromItsBankAndGameOverFreesTheModeBanks)
{
    const CsSceneBytes bytes = CsTwoCastScene(10, 20, 0, 0, 6);
    CCsTextureCrops crops(bytes.crops.Ptr(), bytes.crops.Size());
    DataBankHost banks;
    banks.Open(false);
    std::vector<CkItem> items;
    for (int i = 0; i < GMMGR_COUNT_ITEM; ++i)
        items.push_back(CkData("HCCL", "filler"));
    items.push_back(bytes.SceneItem());
    banks.Write(GMMGR_COUNT_BANK, {items});
    banks.Write(71, {{CkData("HCCL", "result")}});
    banks.Load(GMMGR_COUNT_BANK);
    banks.Load(71);
    banks.Steps();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(GMMGR_COUNT_BANK));
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(71));

    CGameMgr* plain = Start();
    EXPECT_EQ(nullptr, plain->m_pCountScene); // no crops, no sprite
    root.KillFamily();
    tasks.ExecCleanUp();

    later.crops = &crops;
    CGameMgr* game = Start();
    ASSERT_NE(nullptr, game->m_pCountScene);
    EXPECT_EQ(6, game->m_pCountScene->GetAnimBankCount());
    EXPECT_EQ(game->m_pCountScene, game->m_CountPlayer.GetScene());
    EXPECT_EQ(&crops, game->m_CountPlayer.m_crops);
    EXPECT_EQ(GMMGR_COUNT_PRIORITY, game->m_CountPlayer.m_priority);

    game->m_Phase = GMMGR_PHASE_GAMEOVER_INIT;
    Frame();
    EXPECT_EQ(GMMGR_PHASE_GAMEOVER, game->m_Phase);
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(71));
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(GMMGR_COUNT_BANK));
    root.KillFamily();
    tasks.ExecCleanUp();
    banks.Close();
}

TEST_F(GameMgrTest, TheFirstFrameSetsUpTheManagersAndStartsStageOne)
{
    CEvtMgr* events = Events(&root);
    auto* game = new CGameMgr(&root);
    game->m_Stage = 3;
    Frame();
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
    EXPECT_EQ(0, game->m_Stage);
    EXPECT_EQ(0, events->m_SceneIndex);
    EXPECT_EQ(EVENT_SCENEINIT, events->m_Main.record->code) << "stage 1's script started at label 2";
    EXPECT_TRUE(PlaysFirstScene(0));
    EXPECT_EQ(game, pCamCtrlMgr->GetParent());
    EXPECT_EQ(nullptr, game->m_pCountScene); // no player manager, no sprite
}

// The end of a game (the mode change killing the manager's family) prints no
// failure line.
TEST_F(GameMgrTest, AGameEndsWithoutAFailureLine)
{
    Start();
    IzErrorCapture capture;
    root.KillFamily();
    tasks.ExecCleanUp();
    EXPECT_EQ("", capture.Take());
}

TEST_F(GameMgrTest, GameInitMgrCreatesTheManagersInItsFixedOrder)
{
    MlTask parent(&tasks);
    // A post effect left showing and fading by the last game.
    new_PEffectMgr(&root);
    ASSERT_NE(nullptr, pEffectMgr);
    PEffectMgr_SetMonoParamFade(0.0f, 1.0f, 60);
    GameInitMgr(&parent);
    later.CatchUp();
    const std::vector<std::string> order = {
        "new_EvtMgr", "new_BossMgr", "new_CamCtrlMgr", "new_FogMgr", "new_LightMgr", "new_PlayerMgr",
        "new_BgMgr", "new_SubWeaponMgr", "new_EnemyMgr", "new_EnemyEffectMgr", "new_ArticleMgr", "new_TelopMgr",
        "new_AcrPlayMgr", "new_ReflectMgr", "new_BlurMgr", // the glare and post-effect resets come here
        "new_SubTitleMgr", "new_CheckPointMgr", "new_ShadowMgr",
        "new_AttackColliMgr", "new_BodyColliMgr", "new_BgColliMgr", "new_SofdecMgr",
    };
    EXPECT_EQ(order, later.log);
    EXPECT_EQ(0, pEffectMgr->on);
    EXPECT_EQ(0, pEffectMgr->fading);
    // The texel steps were worked out (on the display's size, with no game screen).
    unsigned width, height;
    GetResolution(&width, &height);
    EXPECT_FLOAT_EQ(1.0f / float(width), pEffectMgr->pass[PEFFECTMGR_PASS_LAPLACIAN].floatValue[0]);
    EXPECT_FLOAT_EQ(1.0f / float(height), pEffectMgr->pass[PEFFECTMGR_PASS_LAPLACIAN].floatValue[1]);
    parent.KillFamily();
    tasks.ExecCleanUp();
}

// The stage result screen over bank 71's scenes and crops as the kit writes them (no
// atlas here): the game stays in its result phase until the bank is in and the screen
// has run 900 units, the job queue stepped once a frame as the game steps it; then
// the next stage starts. The last stage goes straight to the ending.
TEST_F(GameMgrTest, ClearingAStageShowsTheResultThenTheNextStageAndTheLastStageGoesStraightToTheEnding)
{
    Events(&root);
    DataBankHost banks;
    banks.Open(false);
    WriteResultBank(banks);

    CGameMgr* game = Start();
    game->m_Stage = 0;
    game->m_SavedDifficulty = 6;
    game->m_Difficulty = 12;
    game->NotifyMessage(GMMGR_MSG_STAGE_CLEAR);
    Frame();
    EXPECT_EQ(GMMGR_PHASE_RESULT, game->m_Phase);
    EXPECT_EQ(6, game->m_Difficulty);
    EXPECT_TRUE(later.Has("PlMgr_SetResultMode"));
    CResultScreen* screen = ResultScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(0, screen->m_Stage);
    // Without its bank it waits, however long.
    Frames(1000);
    EXPECT_FALSE(screen->IsReady());
    EXPECT_EQ(GMMGR_PHASE_RESULT, game->m_Phase);

    // With the queue stepped: ready, then 900 units later message 9 starts stage 2.
    const int frames = FramesThroughResult(banks, 2000);
    EXPECT_EQ(nullptr, ResultScreen());
    EXPECT_EQ(1 + 901, frames) << "the frame that builds it, then a timer above 900";
    EXPECT_TRUE(later.Has("PlMgr_ResetResultMode"));
    // The screen's Pre tells it; the manager's Main of the same frame starts the stage.
    EXPECT_EQ(1, game->m_Stage);
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
    EXPECT_TRUE(PlaysFirstScene(1));

    game->m_Stage = 5;
    later.log.clear();
    game->NotifyMessage(GMMGR_MSG_STAGE_CLEAR);
    Frame();
    EXPECT_EQ(GMMGR_PHASE_ENDING, game->m_Phase);
    EXPECT_FALSE(later.Has("PlMgr_SetResultMode"));
    EXPECT_EQ(nullptr, ResultScreen());
    EXPECT_STREQ("ENDING", ScreenName());
    root.KillFamily();
    tasks.ExecCleanUp();
    banks.Close();
}

// The ending runs its script (its banks loaded, 600 frame units, then its end), the
// others their time: the player ranking, with nobody in the game and no rows to enter,
// its states up to 6 (its bank 68 and the ending's banks as the kit writes them,
// without their pictures).
TEST_F(GameMgrTest, TheEndingRankingAndGameOverFollowEachOtherOnTheirScreens)
{
    DataBankHost banks;
    banks.Open(false);
    banks.Write(CK_PLRANKING_BANK, {CkSpriteSceneItems(CkPlRankingSheet())});
    for (const CkBank& bank : {CkEndingRoomBank(), CkEndingSpriteBank()})
        banks.Write(bank.number, CkBankLists(WithoutPictures(bank), bank.number));
    CGameMgr* game = Start();
    Events(game);
    game->m_Stage = 5;
    game->NotifyMessage(GMMGR_MSG_STAGE_CLEAR);
    Frame();
    const char* expected[] = {"ENDING", "PLAYER RANKING", "GAME OVER"};
    const int phases[] = {GMMGR_PHASE_ENDING, GMMGR_PHASE_PLRANK, GMMGR_PHASE_GAMEOVER};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(phases[i], game->m_Phase);
        if (phases[i] == GMMGR_PHASE_PLRANK) {
            ASSERT_NE(nullptr, PlRankingScreen());
            int frames = 0;
            for (; PlRankingScreen() && frames < 2000; ++frames) {
                if (JobMgr_GetNumQueuedJob() > 0)
                    banks.Steps();
                Frame();
            }
            // Each state ends two units past its length; the frame that builds it first.
            EXPECT_EQ(1 + (60 + 170 + 240 + 60 + 600 + 5 * 2) + 1, frames);
            Frame(); // the game over's start
            continue;
        }
        EXPECT_STREQ(expected[i], ScreenName());
        // The ending's script loads its banks, then runs 600 units.
        for (int frames = 0; frames < 600 + 2; ++frames) {
            if (JobMgr_GetNumQueuedJob() > 0)
                banks.Steps();
            Frame();
        }
    }
    root.KillFamily();
    tasks.ExecCleanUp();
    banks.Close();
}

// The game as the GAME mode's task under a mode controller (without its power-on
// task): the end of the game over asks for the mode after GAME (RANKING in region 0)
// with the credit panel back on, and the mode change's kill frame resets the hidden
// code with the manager.
TEST_F(GameMgrTest, GameOverEndsTheModeWithThePanelOnAndTheHiddenCodeReset)
{
    INITFUNCTBL_TYPE table[MAINMODE_NUM + 1];
    std::copy(std::begin(MainModeInitFuncTbl), std::end(MainModeInitFuncTbl), table);
    table[MAINMODE_JVS_CON].func = nullptr;
    auto* ctrl = new CModeCtrl(&tasks, table, 0);
    ASSERT_NE(nullptr, pCreditMgr);
    MlTask* task = NewGAME();
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(task, pGameMgr);
    EXPECT_EQ(task, ctrl->m_pModeTask);
    EXPECT_EQ(ctrl, task->GetParent());
    Frame();
    EXPECT_EQ(GMMGR_PHASE_PLAY, pGameMgr->m_Phase);

    pGameMgr->m_Stage = 5;
    pGameMgr->m_Phase = GMMGR_PHASE_RESULT;
    pGameMgr->NotifyMessage(GMMGR_MSG_STAGE_DONE);
    EXPECT_EQ(0, pCreditMgr->m_PanelOn);
    EXPECT_EQ(0, ctrl->IsModeRequest());

    pGameMgr->m_Phase = GMMGR_PHASE_GAMEOVER;
    pGameMgr->NotifyMessage(GMMGR_MSG_GAMEOVER_DONE);
    EXPECT_EQ(1, pCreditMgr->m_PanelOn);
    EXPECT_EQ(1, ctrl->IsModeRequest());
    EXPECT_EQ(MAINMODE_RANKING, ctrl->m_NextMode);

    g_TipFlag = 1;
    g_TipInputFlag = 0;
    const int offsets = scoff; // the kill frame moves the UI offset on
    Frame();
    scoff = offsets;
    EXPECT_EQ(nullptr, pGameMgr);
    EXPECT_EQ(0, g_TipFlag);
    EXPECT_EQ(1, g_TipInputFlag);
    DeleteMainMode();
    tasks.ExecCleanUp();
}

TEST_F(GameMgrTest, TheFreeFunctionsAnswerDefaultsWithoutAGameManager)
{
    ASSERT_EQ(nullptr, pGameMgr);
    EXPECT_EQ(8, GmMgr_GetGameDifficulty());
    EXPECT_EQ(0, GmMgr_GetSceneNo());
    EXPECT_EQ(0, GmMgr_SetSceneNo(4));
    EXPECT_EQ(0, GmMgr_GetSceneNo());
    EXPECT_EQ(0, GmMgr_GetGameMode());
    EXPECT_EQ(0, GmMgr_GetStageNo());
    EXPECT_EQ(0, GmMgr_GetLastBossFlag());
    EXPECT_EQ(0, GmMgr_CanStartPlayer());
    EXPECT_EQ(0, GmMgr_NotifyMessage(GMMGR_MSG_STAGE_CLEAR));
    EXPECT_EQ(0, UiHost()->CanStartPlayer(0));

    CGameMgr* game = Start();
    game->m_Stage = 4;
    game->m_Difficulty = 13;
    EXPECT_EQ(1, GmMgr_SetSceneNo(4));
    EXPECT_EQ(4, GmMgr_GetSceneNo());
    EXPECT_EQ(13, GmMgr_GetGameDifficulty());
    EXPECT_EQ(GMMGR_PHASE_PLAY, GmMgr_GetGameMode());
    EXPECT_EQ(4, GmMgr_GetStageNo());
    EXPECT_EQ(1, UiHost()->CanStartPlayer(1));
}

// A scripted stage after the first, as a cleared stage 1 hands over to it, with the
// gun manager's records set by hand (no task runs it).
class ScriptedStageTest : public GameMgrTest {
protected:
    void SetUp() override
    {
        GameMgrTest::SetUp();
        MgrSetupHost_Install(nullptr);
        new CGunMgr(&gunRoot);
    }
    void TearDown() override
    {
        delete pGunMgr;
        GameMgrTest::TearDown();
    }
    CGameMgr* StartAtStage2()
    {
        CGameMgr* game = Start();
        game->m_Stage = 1;
        EvtMgr_SetEventTable(1, 0);
        return game;
    }
    static void SubWeapon(int player, int on) { pGunMgr->m_Input[player].swOn = on; }

    MlTaskSystem gunTasks;
    MlTask gunRoot{&gunTasks};
};

// The stage plays its script, which a sub-weapon press does not end; its FINISH's
// clear brings the stage result, which grades the player in game and hands over to
// the next stage's script.
TEST_F(ScriptedStageTest, TheClearShowsTheResultThenTheNextStagesScript)
{
    DataBankHost banks;
    banks.Open(false);
    WriteResultBank(banks);
    CGameMgr* game = StartAtStage2();
    EXPECT_TRUE(PlaysFirstScene(1));
    ASSERT_NE(nullptr, pPlayerMgr);
    pPlayerMgr->m_pPlayer[0]->m_State = PLSTATE_PLAY;
    SubWeapon(0, 1);
    Frames(5);
    SubWeapon(0, 0);
    Frame();
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase) << "only the script ends a stage";
    game->NotifyMessage(GMMGR_MSG_STAGE_CLEAR);
    for (int i = 0; i < 10 && !ResultScreen(); ++i)
        Frame();
    CResultScreen* screen = ResultScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(GMMGR_PHASE_RESULT, game->m_Phase);
    EXPECT_EQ(nullptr, pEvtMgr->m_Main.record) << "the stage's script was stopped";
    EXPECT_EQ(1, screen->m_Stage);
    EXPECT_EQ(1, screen->m_Info[0].active) << "the player in game is graded";
    EXPECT_EQ(0, screen->m_Info[1].active);
    EXPECT_EQ(screen->m_Info[0].stageRank, pPlayerMgr->GetPlayerParam(0, PLPARAM_STAGE_RANK, 1, 0));
    EXPECT_EQ(1 + 901, FramesThroughResult(banks, 2000));
    EXPECT_EQ(nullptr, ResultScreen());
    EXPECT_EQ(2, game->m_Stage);
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
    EXPECT_TRUE(PlaysFirstScene(2));
    root.KillFamily();
    tasks.ExecCleanUp();
    banks.Close();
}

// With the player manager there, the continue comes from the players running out; it
// holds the stage's script until it is paid.
TEST_F(ScriptedStageTest, WithPlayersTheirRunningOutOffersTheContinue)
{
    CGameMgr* game = StartAtStage2();
    ASSERT_NE(nullptr, pPlayerMgr);
    Frames(5);
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
    CPlayer* p = pPlayerMgr->m_pPlayer[0];
    p->m_State = PLSTATE_CONTINIT; // its last life just lost
    Frame();
    EXPECT_EQ(GMMGR_PHASE_CONTINUE_INIT, game->m_Phase);
    EXPECT_EQ(PLSTATE_GAMECONT, p->m_State) << "handed on to its wait in the same frame";
    Frame();
    EXPECT_EQ(GMMGR_PHASE_CONTINUE, game->m_Phase);
    ASSERT_NE(nullptr, pEvtMgr);
    EXPECT_EQ(1, EvtMgr_GetEventMode()) << "the script held";
    p->m_State = PLSTATE_CHARAINIT; // it paid the continue
    game->NotifyMessage(GMMGR_MSG_CONTINUE);
    EXPECT_EQ(0, EvtMgr_GetEventMode());
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
    EXPECT_NE(nullptr, pEvtMgr->m_Main.record) << "the stage's script plays on";
}

} // namespace
