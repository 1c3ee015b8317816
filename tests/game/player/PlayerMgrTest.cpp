// The player manager over the fake game frame: creation with and without its banks,
// routing, the stage flow's modes, catches, push-downs, push-down attacks and throws
// frame by frame with the gun manager's shake input, and the free entry points.
#include "tests/game/player/PlayerMgrKit.h"

#include <cmath>

#include "game/enemy/Difficulty.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/player/PlayerMgr.h"

namespace {

// Builds a player manager per test or per table row and compares what its methods and the free
// PlMgr_ functions report with the fields of its two players. Many cases write player states
// directly instead of playing up to them, then call one function and read the result. Rows that
// share a manager run in order and build on what the former row left, so they cannot be shuffled.
// Rows that build their own kill it and run a frame before the next one.
class PlayerMgrTest : public PlayerMgrRig {};

TEST_F(PlayerMgrTest, CreationWithAndWithoutItsBanks)
{
    struct Case {
        const char* what;
        bool effects, hud;
    } cases[] = {{"neither bank", false, false}, {"effects only", true, false}, {"HUD only", false, true},
                 {"both banks", true, true}};
    // The tail of the loop frees what a row loaded, so "HUD only" does not inherit the effect bank
    // of the row before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.effects) {
            ASSERT_EQ(1, LoadEffectBank());
        }
        if (c.hud) {
            ASSERT_EQ(1, LoadHudBank());
        }
        CPlayerMgr* mgr = Make();
        ASSERT_NE(nullptr, mgr);
        EXPECT_EQ(mgr, frame.ModeTask()->GetChild()->GetNext()) << "after the camera controller";
        EXPECT_EQ(c.hud ? 1 : 0, mgr->m_HudLoaded);
        // A null crop pointer is how a missing HUD bank shows; the stage crops stay null in all
        // four rows, whichever bank is in.
        EXPECT_EQ(c.hud, PlMgr_GetTextureCropsPtr(PLTEX_COMMON) != nullptr);
        EXPECT_EQ(PlMgr_GetTextureCropsPtr(PLTEX_COMMON), PlMgr_GetSpriteCrops());
        EXPECT_EQ(nullptr, PlMgr_GetTextureCropsPtr(PLTEX_STAGE));
        CAvpDiamante* set = PlMgr_GetDiamantePtr();
        EXPECT_EQ(c.effects, set != nullptr);
        if (set) {
            EXPECT_EQ(1, set->m_ready);
        }
        for (int i = 0; i < PLMGR_IMPACT_SLOTS; ++i)
            EXPECT_EQ(nullptr, mgr->m_pImpact[i]);
        for (int p = 0; p < 2; ++p) {
            ASSERT_NE(nullptr, mgr->m_pPlayer[p]);
            EXPECT_EQ(p, mgr->m_pPlayer[p]->m_No);
            EXPECT_EQ(PLSTATE_WAIT, mgr->m_pPlayer[p]->m_State);
            EXPECT_EQ(3, mgr->m_pPlayer[p]->m_Life);
        }
        EXPECT_EQ(-1, PlMgr_GetNowPlayer(0));
        EXPECT_EQ(1, mgr->m_ThrowGrace);
        // The global pointer is checked only after a frame has followed the kill, and the banks
        // are freed after that, so they are not pulled from under a living manager.
        mgr->Kill();
        frame.Frame();
        EXPECT_EQ(nullptr, pPlayerMgr);
        for (int bank : {PLMGR_BANK_EFFECT, PLMGR_BANK_HUD})
            if (DataMgr_IsLoadDataBank(bank)) {
                g_pJobMgr->ReqFreeDataBank(bank, 1);
                frame.data.Steps();
            }
    }
}

// No frame runs between Make and the checks, so pending start flags have to be taken during
// creation itself, which puts the player straight into PLSTATE_CHARAINIT.
TEST_F(PlayerMgrTest, PendingStartsJoinInTheTutorialDemoAndGameModes)
{
    CCreditMgr credit(&side);
    struct Case {
        int mode;
        int flags[2];
        int joined[2];
        int books; // game starts booked for player 0
    } cases[] = {
        {8, {1, 0}, {1, 0}, 1}, {8, {1, 1}, {1, 1}, 1}, {5, {0, 1}, {0, 1}, 0}, {6, {1, 1}, {1, 1}, 0},
        {2, {1, 1}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        frame.SetMode(c.mode);
        credit.m_StartFlag[0] = c.flags[0];
        credit.m_StartFlag[1] = c.flags[1];
        // Zeroed per row, so the count read below belongs to this creation alone. With both flags
        // set in mode 8 it is still 1, since only player 0's starts are counted here.
        pConfigMgr->m_Flag[0][0] = 0;
        CPlayerMgr* mgr = Make();
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(c.joined[p], mgr->m_pPlayer[p]->m_Joined) << p;
            EXPECT_EQ(c.joined[p] ? PLSTATE_CHARAINIT : PLSTATE_WAIT, mgr->m_pPlayer[p]->m_State) << p;
        }
        EXPECT_EQ(c.books, pConfigMgr->m_Flag[0][0]) << "the game start is booked";
        // Mode 2 is the row that ignores the flags: nobody joins and both still read 1 afterwards.
        // In the other rows a flag that was taken reads 0.
        const bool cleared = c.mode != 2;
        EXPECT_EQ(cleared ? 0 : c.flags[0], credit.GetStartFlag(0));
        EXPECT_EQ(cleared ? 0 : c.flags[1], credit.GetStartFlag(1));
        mgr->Kill();
        frame.Frame();
    }
}

TEST_F(PlayerMgrTest, MessagesParametersAndDamageReachTheNumberedPlayers)
{
    CPlayerMgr* mgr = MakePlaying(3);
    struct Case {
        int player;
        int score[2];
        int sent;
    } cases[] = {{0, {10, 0}, 1}, {1, {10, 10}, 1}, {2, {20, 20}, 1}, {3, {20, 20}, 0}, {-1, {20, 20}, 0}};
    // Scores add up across the rows: players 0 and 1 get 10 each, number 2 addresses both and
    // makes it 20 and 20, and 3 and -1 return 0 and change nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        EXPECT_EQ(c.sent, mgr->SendMessage(c.player, PLMSG_SCORE, 10, 0));
        EXPECT_EQ(c.score[0], mgr->GetPlayerParam(0, 0, 0, 0));
        EXPECT_EQ(c.score[1], mgr->GetPlayerParam(1, 0, 0, 0));
    }
    EXPECT_EQ(0, mgr->GetPlayerParam(2, 0, 0, 0)) << "parameters only of player 0 or 1";
    // Parameter 1 is the life, so a wrong player number gives 0 although both players have lives.
    EXPECT_EQ(0, mgr->GetPlayerParam(-1, 1, 0, 0));

    // Damage: one player, then both with the result 1 whatever happened.
    EXPECT_EQ(1, PlMgr_CanDamagePlayer(2));
    // Costs player 1 a life, 3 to 2, and starts the protection that the next checks rest on.
    EXPECT_EQ(1, PlMgr_DamagePlayer(1, 0));
    EXPECT_EQ(2, mgr->GetPlayerParam(1, 1, 0, 0));
    EXPECT_EQ(0, mgr->m_pPlayer[1]->CanDamagePlayer()) << "protected after a hit";
    EXPECT_EQ(1, PlMgr_CanDamagePlayer(2)) << "either player counts";
    // Player 0 falls from 3 to 2 while player 1 is still protected. The result for number 2
    // therefore does not tell who was hurt.
    EXPECT_EQ(1, PlMgr_DamagePlayer(2, 0));
    EXPECT_EQ(2, mgr->GetPlayerParam(0, 1, 0, 0));
    EXPECT_EQ(2, mgr->GetPlayerParam(1, 1, 0, 0)) << "still protected";
    EXPECT_EQ(0, PlMgr_CanDamagePlayer(2));
    EXPECT_EQ(0, PlMgr_DamagePlayer(3, 0));
    // The lives of both players are summed: 2 + 2.
    EXPECT_EQ(4, PlMgr_GetPlayerLife());

    // An offset motion of the camera protects everybody, except in the tutorial.
    mgr->m_pPlayer[0]->m_ProtectTimer = 0.0f;
    // With player 0's protection cleared just before, the camera mode is the one thing that can
    // turn the answer to 0; the same state in mode 5 gives 1.
    pCamCtrlMgr->m_Work->mode = CAMCTRL_MODE_OFFSET_MOTION;
    EXPECT_EQ(0, PlMgr_CanDamagePlayer(0));
    frame.SetMode(5);
    EXPECT_EQ(1, PlMgr_CanDamagePlayer(0));
}

// Player 1 is parked in PLSTATE_CONT, so each step also checks that a player who is out of the
// game is passed over.
TEST_F(PlayerMgrTest, StageFlowModesMoveOnlyThePlayersInTheGame)
{
    CPlayerMgr* mgr = MakePlaying(1);
    CPlayer* p0 = mgr->m_pPlayer[0];
    CPlayer* p1 = mgr->m_pPlayer[1];
    p1->m_State = PLSTATE_CONT;
    struct Step {
        const char* what;
        void (*call)();
        int state0;
        int hold, select, result;
    } steps[] = {
        {"hold", [] { PlMgr_SetHoldMode(1); }, PLSTATE_HOLD, 1, 0, 0},
        {"hold reset", [] { PlMgr_ResetHoldMode(); }, PLSTATE_GAMEINIT, 0, 0, 0},
        {"hold again", [] { PlMgr_SetHoldMode(0); }, PLSTATE_HOLD, 1, 0, 0},
        {"select resets the hold", [] { PlMgr_SetSelectMode(); }, PLSTATE_SELECT, 0, 1, 0},
        {"select reset", [] { PlMgr_ResetSelectMode(); }, PLSTATE_GAMEINIT, 0, 0, 0},
        {"result", [] { PlMgr_SetResultMode(); }, PLSTATE_RESULT, 0, 0, 1},
        {"result reset", [] { PlMgr_ResetResultMode(); }, PLSTATE_GAMEINIT, 0, 0, 0},
        {"ending", [] { PlMgr_SetEndingMode(); }, PLSTATE_ENDING, 0, 0, 0},
        {"a reset from another mode moves nobody", [] { PlMgr_ResetHoldMode(); }, PLSTATE_ENDING, 0, 0, 0},
    };
    // Order matters: the select step starts from a standing hold and has to clear it, and the last
    // step resets a hold while player 0 is in the ending, which must leave him there.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.call();
        EXPECT_EQ(s.state0, p0->m_State);
        EXPECT_EQ(PLSTATE_CONT, p1->m_State);
        EXPECT_EQ(s.hold, PlMgr_IsHoldMode());
        EXPECT_EQ(s.select, PlMgr_IsSelectMode());
        EXPECT_EQ(s.result, PlMgr_IsResultMode());
    }
    EXPECT_EQ(0, PlMgr_IsHoldSkipMode());
    // The argument 1 allows skipping. The steps above left no hold standing, hence the 0 just
    // before.
    PlMgr_SetHoldMode(1);
    EXPECT_EQ(1, PlMgr_IsHoldSkipMode());

    // A player joining during a mode goes straight into it.
    p1->m_State = PLSTATE_CHARAINIT;
    // The hold set above still stands, so one frame takes the joining player to PLSTATE_HOLD
    // instead of play.
    Frame();
    EXPECT_EQ(PLSTATE_HOLD, p1->m_State);
    // Outside the tutorial, demo and game modes play itself asks for a hold.
    PlMgr_ResetHoldMode();
    // The hold was reset beforehand, so the one seen after this frame was asked for by the frame
    // itself.
    frame.SetMode(2);
    Frame();
    EXPECT_EQ(1, PlMgr_IsHoldMode());
    EXPECT_EQ(PLSTATE_HOLD, p0->m_State);
}

TEST_F(PlayerMgrTest, NowUntilLifeOneCoinAndContinue)
{
    CPlayerMgr* mgr = Make();
    CPlayer* p0 = mgr->m_pPlayer[0];
    CPlayer* p1 = mgr->m_pPlayer[1];
    struct Case {
        int state0, state1, joined0, joined1;
        int now0, now1, until, life;
    } cases[] = {
        {PLSTATE_WAIT, PLSTATE_WAIT, 0, 0, -1, -1, -1, 0},  {PLSTATE_PLAY, PLSTATE_WAIT, 1, 0, 0, 0, 0, 3},
        {PLSTATE_WAIT, PLSTATE_HOLD, 0, 1, 1, 1, 1, 3},     {PLSTATE_PLAY, PLSTATE_ENDING, 1, 1, 2, 2, 2, 6},
        {PLSTATE_CONT, PLSTATE_PLAY, 1, 1, 1, 2, 2, 3},     {PLSTATE_GAMECONT, PLSTATE_WAIT, 1, 0, -1, 0, 0, 0},
    };
    // The result is -1 for nobody, 0 or 1 for that player and 2 for both. Argument 0 goes by the
    // state, argument 1 by m_Joined: with PLSTATE_CONT and PLSTATE_PLAY, both joined, the answers
    // are 1 and 2. The life counts only players in the game, so that row gives 3, not 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state0 << "/" << c.state1);
        p0->m_State = c.state0;
        p1->m_State = c.state1;
        p0->m_Joined = c.joined0;
        p1->m_Joined = c.joined1;
        EXPECT_EQ(c.now0, PlMgr_GetNowPlayer(0));
        EXPECT_EQ(c.now1, PlMgr_GetNowPlayer(1));
        EXPECT_EQ(c.until, PlMgr_GetUntilPlayer());
        EXPECT_EQ(c.life, PlMgr_GetPlayerLife());
    }
    EXPECT_EQ(1, PlMgr_GetOneCoinFlag());
    // One cleared flag is enough for a 0, even that of player 1, who by the last row is waiting
    // and has not joined.
    p1->m_OneCoin = 0;
    EXPECT_EQ(0, PlMgr_GetOneCoinFlag());

    // Somebody still plays: no continue.
    p0->m_State = PLSTATE_PLAY;
    p1->m_State = PLSTATE_CONT;
    EXPECT_EQ(0, PlMgr_CheckGameContinue());
    EXPECT_EQ(PLSTATE_CONT, p1->m_State);
    // Everybody out: both go to the game's continue, a player still waiting stays.
    p0->m_State = PLSTATE_CONTINIT;
    // PLSTATE_CONTINIT and PLSTATE_CONT both count as out, so neither player holds the other back.
    EXPECT_EQ(1, PlMgr_CheckGameContinue());
    EXPECT_EQ(PLSTATE_GAMECONTINIT, p0->m_State);
    EXPECT_EQ(PLSTATE_GAMECONTINIT, p1->m_State);
    p1->m_State = PLSTATE_WAIT;
    p0->m_State = PLSTATE_CONTINIT;
    EXPECT_EQ(1, PlMgr_CheckGameContinue());
    EXPECT_EQ(PLSTATE_WAIT, p1->m_State);
}

TEST_F(PlayerMgrTest, PlayerPositionsAreSideOffsetsInCameraSpace)
{
    CPlayerMgr* mgr = MakePlaying(1);
    // The camera looks straight down -z, so its right is +x and a side offset shows up in x alone.
    frame.PoseCamera(5, {10.0f, 2.0f, 30.0f, 1.0f}, {10.0f, 2.0f, 0.0f, 1.0f});
    Frame();
    KfVectorNNGL camera;
    ASSERT_EQ(1, CamCtrlMgr_GetCamPosition(&camera));
    struct Case {
        int player;
        unsigned force;
        float dx; // along the camera's right, in units of the scale
    } cases[] = {{2, 0, 0.0f}, {0, 0, 0.0f}, {1, 0, 0.0f}, {0, 1, -5.0f}, {1, 1, 5.0f}};
    // The offset is multiplied by the scale: forced, player 0 stands -5 * 2 = 10 units left of the
    // camera and player 1 as far to the right. Without force a lone player stands at the camera
    // itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " force " << c.force);
        KfVectorNNGL out{};
        ASSERT_EQ(1, mgr->GetPlayerPosition(&out, c.player, 2.0f, c.force));
        EXPECT_NEAR(camera.x + c.dx * 2.0f, out.x, 1e-3);
        EXPECT_NEAR(camera.y, out.y, 1e-3);
        EXPECT_NEAR(camera.z, out.z, 1e-3);
    }
    // Two players: the offsets without force.
    mgr->m_pPlayer[1]->m_State = PLSTATE_PLAY;
    KfVectorNNGL out{};
    mgr->GetPlayerPosition(&out, 1, 1.0f, 0);
    EXPECT_NEAR(camera.x + 5.0f, out.x, 1e-3);
    // Force does not help a player number that does not exist.
    EXPECT_EQ(0, mgr->GetPlayerPosition(&out, 3, 1.0f, 1));

    // Aim vectors: player 2 reads player 0; the fourth output is never written.
    KfVectorNNGL d{}, m{}, w{}, fourth{7, 7, 7, 7};
    ASSERT_EQ(1, mgr->GetPlayerShotVector(&d, &m, &w, &fourth, 2));
    EXPECT_EQ(mgr->m_pPlayer[0]->m_ShotDir.z, d.z) << "player 0's aim";
    EXPECT_EQ(mgr->m_pPlayer[0]->m_MirrorDir.x, m.x);
    EXPECT_EQ(mgr->m_pPlayer[0]->m_WideDir.y, w.y);
    EXPECT_LT(d.z, 0.0f) << "the camera looks down -z";
    EXPECT_EQ(7.0f, fourth.x);
    // Each output may be null; the result goes by the player number alone.
    EXPECT_EQ(1, mgr->GetPlayerShotVector(nullptr, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(0, mgr->GetPlayerShotVector(&d, nullptr, nullptr, nullptr, 5));
    // Seeded with 9 so that the zeros prove the call wrote both values for the bad player number.
    unsigned shot = 9, onScreen = 9;
    mgr->GetPlayerShot2DPosition(4, nullptr, nullptr, &shot, &onScreen);
    EXPECT_EQ(0u, shot);
    EXPECT_EQ(0u, onScreen);
}

} // namespace
