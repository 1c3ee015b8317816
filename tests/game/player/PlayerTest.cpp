// The players over the fake game frame and the simulated board: joining and
// continuing on credit, the fire and probe cadence and the magazine across frame
// steps, reloads, grenades, damage and protection, messages and parameters, the aim
// against a projection of our own, and the bookkeeping as the SRAM file keeps it.
#include "tests/game/player/PlayerKit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyScreen.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/UiItemHost.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/writers/CkFontItem.h"

namespace {

// Plays one or both players a frame at a time and checks their fields, counters and queued attack
// requests after each step. A test takes a manager from Fresh, puts players into play with
// Playing, sets the input with Gun, which holds until it is set again, and calls Frame.
// TakeRequests empties what it counts, so a count covers only what was queued since the last call.
// Timers run in frame units, so the frame step decides how many frames a span takes. Much starting
// state is written straight into the fields, and several tables carry state from row to row.
class PlayerTest : public PlayerRig {};

TEST_F(PlayerTest, JoiningTakesAStartThePriceAndAGameThatLetsPlayersIn)
{
    struct Case {
        const char* what;
        uint8_t freePlay;
        int coins;
        int phase, lastBoss;
        bool start;
        int state, lamp, creditLeft, drop;
    } cases[] = {
        {"a coin, no start", 0, 1, GMMGR_PHASE_PLAY, 0, false, PLSTATE_WAIT, 1, 2, 0},
        {"start without a coin", 0, 0, GMMGR_PHASE_PLAY, 0, true, PLSTATE_WAIT, 0, 0, 0},
        {"a coin and start", 0, 1, GMMGR_PHASE_PLAY, 0, true, PLSTATE_PLAY, 1, 0, 3},
        {"free play", 1, 0, GMMGR_PHASE_PLAY, 0, true, PLSTATE_PLAY, 1, 2, 3},
        {"during the game's countdown", 0, 1, GMMGR_PHASE_CONTINUE, 0, true, PLSTATE_PLAY, 1, 0, 3},
        {"game over lets nobody in", 0, 1, GMMGR_PHASE_GAMEOVER, 0, true, PLSTATE_WAIT, 0, 2, 0},
        {"nor does the last boss", 0, 1, GMMGR_PHASE_PLAY, 1, true, PLSTATE_WAIT, 0, 2, 0},
    };
    // The credit status reads 2 while a start is paid for, in free play even without a coin, and 0
    // once the coin is spent. The refused rows, game over and last boss, must still read 2: a
    // start that lets nobody in costs nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayerMgr* mgr = Fresh();
        Configure(c.freePlay, 1, 1);
        // A refused row leaves its coin unspent; without the clear it would pay for the next row's
        // start.
        amCreditClear();
        Coins(c.coins);
        game->m_Phase = c.phase;
        game->m_LastBoss = c.lastBoss;
        // Zeroed so that a 1 afterwards was set by this frame.
        credit->m_StartLamp[0] = 0;
        Gun(0, c.start ? GUN_START : 0);
        Frame();
        CPlayer* p = mgr->m_pPlayer[0];
        EXPECT_EQ(c.state, p->m_State);
        EXPECT_EQ(c.lamp, credit->m_StartLamp[0]) << "the lamp blinks while the price is paid up";
        EXPECT_EQ(c.creditLeft, amCreditGetStatus(0, 0));
        if (c.phase == GMMGR_PHASE_PLAY) {
            EXPECT_EQ(c.drop, Drop()) << "message 6";
        }
        if (c.state == PLSTATE_PLAY) {
            EXPECT_EQ(1, p->m_Joined);
            EXPECT_EQ(3, p->m_Life);
            EXPECT_EQ(3, p->m_Grenades);
            EXPECT_EQ(30, p->m_Ammo);
            // Still the full time after the joining frame, so the protection loses its first unit
            // in the next one.
            EXPECT_EQ(PLAYER_PROTECT_TIME, p->m_ProtectTimer) << "protected from joining on";
            // The join's GunMgr_Init clears the record, so its own frame counts as let go.
            EXPECT_EQ(2, p->m_StartGuard);
            EXPECT_EQ(0, p->GetPlayerParam(PLPARAM_SCORE, 0, 0));
        }
        // Player 0's button must not bring in player 1.
        EXPECT_EQ(PLSTATE_WAIT, mgr->m_pPlayer[1]->m_State);
    }
}

TEST_F(PlayerTest, TheLastLifeLostLeadsToTheRightCountdown)
{
    struct Case {
        const char* what;
        int mode;
        bool otherPlays;
        int state, life, phase;
    } cases[] = {
        {"alone in the game: the game's countdown", 8, false, PLSTATE_GAMECONT, 0, GMMGR_PHASE_CONTINUE_INIT},
        {"the other plays on: a countdown of its own", 8, true, PLSTATE_CONT, 0, GMMGR_PHASE_PLAY},
        {"tutorial: the life stays 1", 5, false, PLSTATE_PLAY, 1, GMMGR_PHASE_PLAY},
        {"demo: likewise", 6, false, PLSTATE_PLAY, 1, GMMGR_PHASE_PLAY},
    };
    // The hit returns 1 in all four rows, even where the tutorial and the demo keep the life at 1;
    // what follows from the lost life is read after the next frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.SetMode(c.mode);
        CPlayerMgr* mgr = Fresh();
        CPlayer* p = Playing(mgr, 0);
        if (c.otherPlays)
            Playing(mgr, 1);
        p->m_Life = 1;
        // Joining leaves the player protected, and a protected player would refuse the hit.
        p->m_ProtectTimer = 0.0f;
        ASSERT_EQ(1, p->DamagePlayer(0, 0));
        // One frame: continue init hands over at once, through the game's
        // continue init to its wait when everybody is out.
        Frame();
        EXPECT_EQ(c.state, p->m_State);
        EXPECT_EQ(c.life, p->m_Life);
        EXPECT_EQ(c.phase, game->m_Phase) << "message 3 only when everybody is out";
        // Losing the last life in mode 8 ends the one-coin play; the tutorial and the demo leave
        // it standing.
        EXPECT_EQ(c.mode == 8 ? 0 : 1, p->m_OneCoin);
        if (c.state == PLSTATE_CONT) {
            // The frame that enters the countdown already takes one unit off it.
            EXPECT_FLOAT_EQ(PLAYER_CONTINUE_TIME - 1.0f, p->m_ContinueTimer);
        }
    }
    frame.SetMode(8);
}

TEST_F(PlayerTest, TheContinueCountdownSkipsContinuesAndRunsOut)
{
    CPlayerMgr* mgr = Fresh();
    // With player 1 in play, player 0 runs a countdown of its own and not the game's.
    Playing(mgr, 1);
    CPlayer* p = mgr->m_pPlayer[0];
    struct Case {
        const char* what;
        float timer;
        uint8_t first, second;
        int released;
        float after;
    } cases[] = {
        {"a pull at 600.2 cuts to 540", 600.2f, GUN_TRIGGER, 0, 1, 539.0f},
        {"the SW button cuts too", 200.0f, 0, GUN_SW, 1, 179.0f},
        {"at 700 a pull does nothing", 700.0f, GUN_TRIGGER, 0, 1, 699.0f},
        {"a held trigger is no new pull", 600.2f, GUN_TRIGGER, 0, 0, 599.2f},
        {"nothing pressed", 600.2f, 0, 0, 1, 599.2f},
    };
    // A cut lands on a multiple of 60, and the frame takes its own unit off as well: 600.2 goes to
    // 540 and ends at 539, 200 goes to 180 and ends at 179. Without a cut just the unit goes, as
    // from 700 to 699.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->m_State = PLSTATE_CONT;
        p->m_ContinueTimer = c.timer;
        // This field tells a new pull from a held one. With 0, the trigger in the fourth row
        // counts as still held and cuts nothing.
        p->m_TriggerReleased = c.released;
        Gun(0, c.first, c.second);
        Frame();
        EXPECT_NEAR(c.after, p->m_ContinueTimer, 1e-3);
        // Either button clears it, even at 700 where the pull has no effect on the timer.
        EXPECT_EQ((c.first | c.second) ? 0 : 1, p->m_TriggerReleased);
    }

    // A start with the continue's price: back in play, the score gains 1 and the
    // continue is counted.
    Gun(0, 0);
    amCreditClear();
    Coins(1);
    p->m_ContinueTimer = 300.0f;
    // Set to a nonzero chain so that the reset by the continue shows.
    p->m_HeadshotChain = 4;
    Gun(0, GUN_START);
    Frame();
    EXPECT_EQ(PLSTATE_PLAY, p->m_State);
    EXPECT_EQ(1, p->GetPlayerParam(PLPARAM_SCORE, 0, 0));
    // Compare the game's own countdown in the next test, where a paid continue leaves this count
    // at 0.
    EXPECT_EQ(1, p->GetPlayerParam(PLPARAM_CONTINUES, 0, 0));
    EXPECT_EQ(0, p->m_HeadshotChain);
    EXPECT_EQ(3, p->m_Life);
    EXPECT_EQ(3, Drop()) << "message 6";

    // Running out: back to waiting.
    Gun(0, 0);
    p->m_State = PLSTATE_CONT;
    // 1.5 leaves 0.5 after one frame, which still counts as time left; the second frame passes
    // zero, and the timer ends at exactly 0, not -0.5.
    p->m_ContinueTimer = 1.5f;
    Frame();
    EXPECT_EQ(PLSTATE_CONT, p->m_State);
    Frame();
    EXPECT_EQ(PLSTATE_WAIT, p->m_State);
    EXPECT_EQ(0.0f, p->m_ContinueTimer);

    // The last boss ends the countdown at once.
    p->m_State = PLSTATE_CONT;
    // Plenty of time is left, so only the last boss can explain the return to waiting.
    p->m_ContinueTimer = 800.0f;
    game->m_LastBoss = 1;
    Frame();
    EXPECT_EQ(PLSTATE_WAIT, p->m_State);
}

TEST_F(PlayerTest, TheGamesCountdownHurriesOnPullsAndTakesAContinue)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = mgr->m_pPlayer[0];
    p->m_State = PLSTATE_GAMECONT;
    p->m_TriggerReleased = 1;
    game->m_Phase = GMMGR_PHASE_CONTINUE;
    // The same 600.2 as in the player's own countdown, but the result is exactly 540: the player
    // only sends the cut, and nothing in these frames runs the game's count down.
    game->m_ContinueCount = 600.2f;
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 2; // the countdown's pause: the player still runs
    Gun(0, GUN_TRIGGER);
    Frame();
    EXPECT_FLOAT_EQ(540.0f, game->m_ContinueCount) << "message 4";
    EXPECT_EQ(0, p->m_TriggerReleased);
    // The trigger is still held, so a second frame must not cut again to 480.
    Frame();
    EXPECT_FLOAT_EQ(540.0f, game->m_ContinueCount);
    Gun(0, 0);
    Frame();
    EXPECT_EQ(1, p->m_TriggerReleased);

    amCreditClear();
    Coins(1);
    Gun(0, GUN_START);
    Frame();
    // The phase goes back to play while the pause still stands; the player's own state is looked
    // at only after the pause is lifted and one more frame has run.
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase) << "message 6";
    frame.SetPause(0);
    Frame();
    EXPECT_EQ(PLSTATE_PLAY, p->m_State);
    EXPECT_EQ(1, p->GetPlayerParam(PLPARAM_SCORE, 0, 0));
    EXPECT_EQ(0, p->GetPlayerParam(PLPARAM_CONTINUES, 0, 0)) << "only a countdown of its own counts";

    // Message 13 and 12 bring the waiting players back to continue init.
    p->m_State = PLSTATE_GAMECONT;
    p->SendMessage(PLMSG_CONTINUE, 0, 0);
    EXPECT_EQ(PLSTATE_CONTINIT, p->m_State);
    p->m_State = PLSTATE_CONT;
    p->m_ContinueTimer = 10.0f;
    // The message refills the timer at once, from 10, with no frame in between.
    p->SendMessage(PLMSG_CONTINUE_OFFER, 0, 0);
    EXPECT_EQ(PLAYER_CONTINUE_TIME, p->m_ContinueTimer);
}

// The trigger held for 40 frames at each frame step: a shot each 3 frame units, an aim
// probe each 12, never more than the magazine.
TEST_F(PlayerTest, FireAndProbeCadenceAndTheMagazineAcrossFrameSteps)
{
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        // The setup runs at step 1 for each pass, so joining does not depend on the step under
        // test; the step changes only after the player is in play.
        frame.SetStep(1.0f);
        CPlayerMgr* mgr = Fresh();
        CPlayer* p = Playing(mgr, 0);
        // Empties both queues, and the probe timer is zeroed below, so that frame 0 is due for a
        // shot and a probe.
        TakeRequests(ATKTYPE_LINE);
        TakeRequests(ATKTYPE_FICTITIOUS);
        p->m_ProbeTimer = 0.0f;
        frame.SetStep(float(step));
        Gun(0, GUN_TRIGGER);
        // Divides rounding up, because a timer can only fire on a whole frame. At step 2 a shot
        // takes 2 frames (4 units, not 3) and a probe 6; at step 4 it is 1 and 3.
        const int shotGap = (3 + step - 1) / step;   // frames between shots
        const int probeGap = (12 + step - 1) / step; // frames between probes
        int shots = 0, probes = 0, expectShots = 0, expectProbes = 0;
        for (int f = 0; f < 40; ++f) {
            Frame();
            const int fired = TakeRequests(ATKTYPE_LINE, 0);
            const int probed = TakeRequests(ATKTYPE_FICTITIOUS, 0);
            // At steps 3 and 4 a shot is due each frame, so the 30 rounds are gone after frame 29
            // and the last ten frames fire nothing. Steps 1 and 2 stop at 14 and 20 shots.
            const bool due = f % shotGap == 0 && expectShots < PLAYER_MAGAZINE;
            expectShots += due ? 1 : 0;
            // Probes have no such limit: they keep their cadence after the gun has run empty.
            expectProbes += f % probeGap == 0 ? 1 : 0;
            ASSERT_EQ(due ? 1 : 0, fired) << "frame " << f;
            EXPECT_EQ(due ? 1 : 0, int(p->m_ShotThisFrame));
            shots += fired;
            probes += probed;
        }
        EXPECT_EQ(expectShots, shots);
        EXPECT_EQ(expectProbes, probes);
        EXPECT_EQ(PLAYER_MAGAZINE - shots, p->m_Ammo);
        EXPECT_EQ(shots, p->GetPlayerParam(PLPARAM_SHOTS, 0, 0));
        // Holds at steps 3 and 4 only; at steps 1 and 2 there are 16 and 10 rounds left.
        EXPECT_EQ(shots == PLAYER_MAGAZINE ? 1 : 0, p->m_AmmoEmpty);
        // The queued line runs from the camera along the aim.
        EXPECT_FLOAT_EQ(p->m_ShotOrigin.z, p->m_ShotLine.origin.z);
        EXPECT_FLOAT_EQ(p->m_ShotDir.z, p->m_ShotLine.direction.z);
    }
    frame.SetStep(1.0f);
}

TEST_F(PlayerTest, OffTheScreenNothingFiresAndCaughtPlayersNeitherShootNorProbe)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    TakeRequests(ATKTYPE_FICTITIOUS);
    p->m_Ammo = PLAYER_MAGAZINE; // full: off the screen is no reload either
    Gun(0, GUN_TRIGGER | GUN_OFFSCREEN);
    Frames(15);
    EXPECT_EQ(0, TakeRequests(ATKTYPE_LINE));
    EXPECT_EQ(0, TakeRequests(ATKTYPE_FICTITIOUS)) << "no probe off the screen";
    EXPECT_EQ(PLAYER_MAGAZINE, p->m_Ammo);

    Gun(0, GUN_TRIGGER);
    mgr->m_Catched = 1;
    Frames(15);
    EXPECT_EQ(0, TakeRequests(ATKTYPE_LINE));
    EXPECT_EQ(0, TakeRequests(ATKTYPE_FICTITIOUS));
    mgr->m_Catched = 0;
    // The trigger was held all through the catch and fires in the first free frame; unlike after a
    // reload, it need not be let go first.
    Frame();
    EXPECT_EQ(1, TakeRequests(ATKTYPE_LINE));

    // The select state only reports the aim: a shot this frame without a request.
    mgr->SetSelectMode();
    // Makes a shot due at once, so that the missing request comes from the select state and not
    // from the cadence.
    p->m_ShotTimer = 0.0f;
    Frame();
    EXPECT_EQ(1, int(p->m_ShotThisFrame));
    EXPECT_EQ(0, TakeRequests(ATKTYPE_LINE));
}

TEST_F(PlayerTest, ReloadsByPointingAwayShakingOrBeingHit)
{
    struct Case {
        const char* what;
        uint8_t first;
        uint16_t ySpeed; // the vertical speed sensor
        int kind;
    } cases[] = {
        {"off the screen", GUN_OFFSCREEN, 0x8000, 2},
        {"shaken up and down", 0, 0xB800, 1},
        {"both: off the screen wins", GUN_OFFSCREEN, 0xB800, 2},
        {"neither", 0, 0x8000, 0},
    };
    // 0x8000 is the sensor at rest and 0xB800 the shake. Kind 2 stands for pointing away and 1 for
    // shaking; with both at once pointing away decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayerMgr* mgr = Fresh();
        CPlayer* p = Playing(mgr, 0);
        Gun(0, GUN_TRIGGER);
        // One shot each 3 frames, on frames 0, 3, 6, 9 and 12.
        Frames(13); // 5 shots
        ASSERT_EQ(25, p->m_Ammo);
        Gun(0, c.first);
        PlSimJvsSetAnalog(0, 5, c.ySpeed);
        Frame();
        // Back to rest after a single frame, so that the shake cannot start another reload later
        // on.
        PlSimJvsSetAnalog(0, 5, 0x8000);
        EXPECT_EQ(c.kind, p->m_ReloadKind);
        if (!c.kind) {
            EXPECT_EQ(0.0f, p->m_ReloadTimer);
            continue;
        }
        EXPECT_EQ(PLAYER_RELOAD_TIME, p->m_ReloadTimer);
        // Starting a reload marks the trigger as not let go, even though it is not pulled in this
        // very frame. This is what blocks the shots after the refill.
        EXPECT_EQ(0, p->m_TriggerReleased);
        Gun(0, GUN_TRIGGER); // held through the reload
        // The rounds do not trickle in: after 20 units the gun still holds 25, and the next unit
        // brings all 30.
        Frames(20);
        EXPECT_EQ(25, p->m_Ammo);
        Frame();
        EXPECT_EQ(PLAYER_MAGAZINE, p->m_Ammo) << "full 21 frame units later";
        // Throws away the five shots from before the reload, so the next count covers only the
        // time after the refill.
        TakeRequests(ATKTYPE_LINE);
        Frames(5);
        EXPECT_EQ(0, TakeRequests(ATKTYPE_LINE)) << "the trigger must be let go first";
        Gun(0, 0);
        // The release has to be seen by a frame of its own; setting the input to 0 and back
        // without one would still look like a held trigger.
        Frame();
        Gun(0, GUN_TRIGGER);
        Frame();
        EXPECT_EQ(1, TakeRequests(ATKTYPE_LINE));
    }

    // A hit refills the gun at the next reload step; a running reload is left alone.
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    p->m_Ammo = 10;
    ASSERT_EQ(1, p->DamagePlayer(2, 0));
    // The hit itself only sets this flag. The rounds go from 10 to 30 in the next frame, which
    // also clears it.
    EXPECT_EQ(1, p->m_FullReload);
    Frame();
    EXPECT_EQ(PLAYER_MAGAZINE, p->m_Ammo);
    EXPECT_EQ(0, p->m_FullReload);
    p->m_Ammo = 10;
    p->m_ReloadTimer = 5.0f;
    // The first hit has protected the player, and a refused second hit would prove nothing about
    // the reload.
    p->m_ProtectTimer = 0.0f;
    ASSERT_EQ(1, p->DamagePlayer(2, 0));
    EXPECT_EQ(0, p->m_FullReload);
}

TEST_F(PlayerTest, AnEmptyGunWarnsAgainOnANewPull)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    p->m_Ammo = 0;
    Gun(0, GUN_TRIGGER);
    Frame();
    EXPECT_EQ(1, p->m_AmmoEmpty);
    EXPECT_EQ(1, p->m_EmptyArmed);
    EXPECT_FLOAT_EQ(119.0f, p->m_EmptyTimer) << "first empty frame: 120, less this frame's sound step";
    // 20 frames, the release and the new pull take 119 down to 97, so 23 units have passed since
    // the timer stood at 120.
    Frames(20);
    Gun(0, 0);
    Frame();
    EXPECT_EQ(0, p->m_EmptyArmed);
    Gun(0, GUN_TRIGGER);
    Frame();
    EXPECT_EQ(1, p->m_EmptyArmed);
    EXPECT_FLOAT_EQ(97.0f, p->m_EmptyTimer) << "less than 30 units since the warning was due: no repeat";
    Gun(0, 0);
    // These ten frames bring the timer to 87, and the pull comes more than 30 units after the
    // first warning. It therefore warns again and puts the timer back to 120 instead of letting it
    // go on to 86.
    Frames(10);
    Gun(0, GUN_TRIGGER);
    Frame();
    EXPECT_FLOAT_EQ(120.0f, p->m_EmptyTimer) << "a new pull warned at once and the gap started again";
}

TEST_F(PlayerTest, GrenadePhasesToACreationRefusedOrMade)
{
    struct Case {
        const char* what;
        int accept;
        float pitch; // degrees up, the camera at (0, 10, 30)
        unsigned world;
        int grenades;
    } cases[] = {
        {"refused: the grenade is kept", 0, 0.0f, 0u, 3},
        {"made", 1, 10.0f, 0u, 2},
        {"a steep aim throws along the world", 1, 60.0f, 1u, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayerMgr* mgr = Fresh();
        CPlayer* p = Playing(mgr, 0);
        HoldGameCamera({0.0f, 10.0f, 30.0f, 1.0f}, c.pitch);
        TakeRequests(ATKTYPE_FICTITIOUS);
        // A new host per row, so that the throws of the row before are not counted.
        host = GrenadeHost{};
        host.accept = c.accept;
        MgrSetupHost_Install(&host);
        Gun(0, 0, GUN_SW);
        Frame();
        EXPECT_EQ(1, p->m_GrenadePhase);
        // Holding builds the power up from 18 in the first frame to the cap of 60, reached well
        // within the 50 frames below.
        EXPECT_FLOAT_EQ(18.0f, p->m_ThrowPower);
        Frames(50);
        EXPECT_FLOAT_EQ(60.0f, p->m_ThrowPower) << "the power tops out";
        EXPECT_EQ(0, TakeRequests(ATKTYPE_FICTITIOUS)) << "no probe while a grenade is held";
        Gun(0, 0, 0);
        Frame();
        EXPECT_EQ(2, p->m_GrenadePhase);
        EXPECT_FLOAT_EQ(60.0f, p->m_GrenadeTimer);
        // 60 - 17 = 43 units left and still no throw; the next frame brings the timer to 42 and
        // asks for the grenade.
        Frames(17);
        EXPECT_TRUE(host.throws.empty()) << "at 43 units left it is not out yet";
        Frame();
        // The request is made even in the refused row. The host's answer then decides whether a
        // grenade is taken off: 3 stays 3 when refused and becomes 2 when made.
        ASSERT_EQ(1u, host.throws.size());
        const GrenadeHost::Throw& t = host.throws[0];
        EXPECT_EQ(0, t.player);
        EXPECT_EQ(c.world, t.world) << p->m_ShotDir.x << " " << p->m_ShotDir.y << " " << p->m_ShotDir.z;
        // Full power: three units along the throw, half a unit up on top.
        const float vy = t.velocity.y - 0.5f;
        EXPECT_NEAR(3.0f, std::sqrt(t.velocity.x * t.velocity.x + vy * vy + t.velocity.z * t.velocity.z), 1e-3);
        KfVectorNNGL from{};
        // The throw starts at the player's forced side position with scale 0.1, that is 5 * 0.1 =
        // 0.5 units from the camera. Only x and z are compared.
        mgr->GetPlayerPosition(&from, 0, 0.1f, 1);
        EXPECT_FLOAT_EQ(from.x, t.start.x);
        EXPECT_FLOAT_EQ(from.z, t.start.z);
        EXPECT_EQ(c.grenades, p->m_Grenades);
        // 42 - 41 leaves one unit, so the phase lasts one frame more: the whole throw takes the 60
        // units the timer started with.
        Frames(41);
        EXPECT_EQ(2, p->m_GrenadePhase);
        Frame();
        EXPECT_EQ(0, p->m_GrenadePhase);
        MgrSetupHost_Install(nullptr);
    }

    // No grenades left: the button does nothing; a catch drops a held grenade.
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    p->m_Grenades = 0;
    Gun(0, 0, GUN_SW);
    Frame();
    EXPECT_EQ(0, p->m_GrenadePhase);
    p->m_Grenades = 1;
    // The button has been held since the refused frame. It needs no new press: as soon as there is
    // a grenade, the hold begins.
    Frame();
    ASSERT_EQ(1, p->m_GrenadePhase);
    mgr->m_Catched = 1;
    Frame();
    EXPECT_EQ(0, p->m_GrenadePhase);
    mgr->m_Catched = 0;
}

TEST_F(PlayerTest, DamageTakesLifeAndScoreAndProtects)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    // Gives the hits a score to take from: kind 0 costs 700, 1000 down to 300, and kind 38 would
    // go below zero.
    p->SendMessage(PLMSG_SCORE, 1000, 0);
    struct Case {
        const char* what;
        int kind;
        float protect;
        int result, life, score, drop;
    } cases[] = {
        {"a kind below the table", -1, 0.0f, 0, 3, 1000, 0},
        {"a kind past the table", 39, 0.0f, 0, 3, 1000, 0},
        {"a hit", 0, 0.0f, 1, 2, 300, 2},
        {"protected", 5, 180.0f, 0, 2, 300, 2},
        {"the score stops at 0", 38, 0.0f, 1, 1, 0, 4},
    };
    // Kinds run from 0 to 38. Life, score and drop carry over from row to row, and a refused hit
    // changes none of them; each hit that counts adds 2 to the drop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for each row, because a hit that counts leaves the player protected for the
        // following one.
        p->m_ProtectTimer = c.protect;
        EXPECT_EQ(c.result, p->DamagePlayer(c.kind, 0));
        EXPECT_EQ(c.life, p->m_Life);
        EXPECT_EQ(c.score, p->GetPlayerParam(PLPARAM_SCORE, 0, 0));
        EXPECT_EQ(c.drop, Drop()) << "message 0";
        if (c.result) {
            EXPECT_EQ(PLAYER_PROTECT_TIME, p->m_ProtectTimer);
            EXPECT_EQ(0, p->CanDamagePlayer());
        }
    }
    // The protection runs out 180 frame units later.
    Frames(179);
    EXPECT_EQ(0, p->CanDamagePlayer());
    Frame();
    EXPECT_EQ(1, p->CanDamagePlayer());
    // Only state 3 can be hurt.
    p->m_State = PLSTATE_HOLD;
    // Kind 0 is valid and the protection has run out, so the state alone refuses the hit.
    EXPECT_EQ(0, p->DamagePlayer(0, 0));
}

TEST_F(PlayerTest, MessagesChangeScoreLifeGrenadesAndCounters)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    // Sets the stage under which the counters below are booked; the parameter table then reads
    // stage 2 and, for contrast, stages without entries.
    game->m_Stage = 2;
    struct Case {
        const char* what;
        int type, index, value;
        int score, life, grenades, chain;
    } cases[] = {
        {"points", 0, 50, 0, 50, 3, 3, 0},
        {"item 2", 1, 2, 5, 650, 3, 3, 0},
        {"item 8 scores nothing", 1, 8, 0, 650, 3, 3, 0},
        {"item out of the table", 1, 9, 0, 650, 3, 3, 0},
        {"a life", 2, 0, 0, 650, 4, 3, 0},
        {"two lives up to the maximum", 3, 0, 0, 650, 5, 3, 0},
        {"a life at the maximum scores 1000", 2, 0, 0, 1650, 5, 3, 0},
        {"a grenade", 4, 0, 0, 1650, 5, 4, 0},
        {"another", 4, 0, 0, 1650, 5, 5, 0},
        {"a sixth scores 500", 4, 0, 0, 2150, 5, 5, 0},
        {"refill keeps more", 5, 0, 0, 2150, 5, 5, 0},
        {"a blast kill", 14, 0, 0, 2150, 5, 5, 0},
        {"headshot 1", 14, 2, 0, 2270, 5, 5, 1},
        {"headshot 2", 14, 2, 0, 2420, 5, 5, 2},
        {"a blast kill keeps the chain", 14, 0, 0, 2420, 5, 5, 2},
        {"headshot 3", 14, 2, 0, 2620, 5, 5, 3},
        {"headshot 4", 14, 2, 0, 2900, 5, 5, 4},
        {"headshot 5", 14, 2, 0, 3180, 5, 5, 5},
        {"a body kill ends the chain", 14, 1, 0, 3180, 5, 5, 0},
        {"nothing", 6, 0, 0, 3180, 5, 5, 0},
        {"the score caps", 0, 20000000, 0, PLAYER_SCORE_MAX, 5, 5, 0},
    };
    // The rows build on each other. Only a gain that finds the life or the grenades already full
    // is turned into points; two lives on top of 4 stop at 5 and score nothing. Headshots in a row
    // bring 120, 150, 200 and 280, and from the fourth on it stays at 280.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is 1 for each row, also for the item outside the table and the message that
        // changes nothing: it tells that the player was reached, not that anything happened.
        EXPECT_EQ(1, mgr->SendMessage(0, c.type, c.index, c.value));
        EXPECT_EQ(c.score, p->GetPlayerParam(PLPARAM_SCORE, 0, 0));
        EXPECT_EQ(c.life, p->GetPlayerParam(PLPARAM_LIFE, 0, 0));
        EXPECT_EQ(c.grenades, p->GetPlayerParam(PLPARAM_GRENADES, 0, 0));
        EXPECT_EQ(c.chain, p->m_HeadshotChain);
    }
    // Fewer than 3 grenades are filled up to 3, whereas the refill in the table above left 5
    // alone.
    p->m_Grenades = 1;
    p->SendMessage(PLMSG_GRENADE_FILL, 0, 0);
    EXPECT_EQ(3, p->m_Grenades);
    // Sent two, one and three times, so that the three counters read back under ids 4, 5 and 6
    // cannot be mixed up.
    for (int type : {9, 9, 10, 11, 11, 11})
        p->SendMessage(type, 0, 0);
    p->SendMessage(PLMSG_STAGE_RANK, 4, 2);
    p->SendMessage(PLMSG_STAGE_RANK, 7, 1); // no such stage

    // The parameter table over the counters just made (stage 2).
    struct Param {
        int id, a, b, value;
    } params[] = {
        {0, 0, 0, PLAYER_SCORE_MAX}, {1, 0, 0, 5}, {2, 0, 0, 3}, {3, 0, 0, 0}, {4, 0, 0, 2}, {5, 0, 0, 1},
        {6, 0, 0, 3}, {7, 0, 0, 0}, {8, 0, 0, 2}, {8, 1, 0, 1}, {8, 2, 0, 1}, {8, 5, 0, 2},
        {8, 6, 0, 0}, {9, 2, 0, PLAYER_SCORE_MAX}, {9, 1, 0, 0}, {11, 2, 0, 2}, {14, 2, 0, 0}, {15, 2, 5, 2},
        {15, 2, 3, 1}, {15, 7, 0, 0}, {16, 4, 0, 2}, {16, 0, 0, 6}, {17, 2, 0, 1}, {17, 8, 0, 1},
        {17, 9, 0, 0}, {18, 0, 0, 0}, {-1, 0, 0, 0},
    };
    // Id 8 splits the kills: two by blast at 0, the one body kill at 1, the first headshot of a
    // chain at 2, and at 5 the fourth and later ones, hence 2. Item 8 is counted under id 17
    // although it scored nothing. Wrong indices and unknown ids give 0, and a stage without a rank
    // reads 6.
    for (const Param& q : params)
        EXPECT_EQ(q.value, p->GetPlayerParam(q.id, q.a, q.b)) << "id " << q.id << " a " << q.a << " b " << q.b;
    // The life is still 5 in the field; the waiting state is what hides it.
    p->m_State = PLSTATE_WAIT;
    EXPECT_EQ(0, p->GetPlayerParam(1, 0, 0)) << "nothing while waiting";

    // Explosions and blast kills count for the grenade talk only in play with talk on.
    p->m_State = PLSTATE_PLAY;
    PlMgr_SetSWTalkMode();
    // The explosion starts the 60 units in which blast kills are counted; the one sent during the
    // hold must leave the counter at 2.
    p->SendMessage(PLMSG_EXPLOSION, 0, 0);
    EXPECT_EQ(60.0f, p->m_TalkTimer);
    p->SendMessage(PLMSG_BLAST_KILL, 0, 0);
    p->SendMessage(PLMSG_BLAST_KILL, 0, 0);
    EXPECT_EQ(2, p->m_TalkCounter);
    p->m_State = PLSTATE_HOLD;
    p->SendMessage(PLMSG_BLAST_KILL, 0, 0);
    EXPECT_EQ(2, p->m_TalkCounter);
}

TEST_F(PlayerTest, GameParameterInitClearsEveryStage)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    p->m_Counter[3][6] = 4;
    // Seeded with 0 because a cleared rank is 6, not 0; plain zeroing would fail the check below.
    p->m_StageRank[1] = 0;
    p->m_Items[4] = 2;
    p->m_HeadshotChain = 7;
    p->GameParameterInit();
    EXPECT_EQ(0, p->m_Counter[3][6]);
    EXPECT_EQ(6, p->m_StageRank[1]);
    EXPECT_EQ(0, p->m_Items[4]);
    EXPECT_EQ(0, p->m_HeadshotChain);
}

// The aim at the screen's corners and centre against a pinhole projection computed
// here in double precision from the camera's pose.
TEST_F(PlayerTest, GetTargetMatchesADoublePrecisionProjection)
{
    Make();
    Frame();
    PoseGameCamera({3.0f, 12.0f, 40.0f, 1.0f}, {-5.0f, 2.0f, -10.0f, 1.0f});
    HyCamera* cam = CamMgr_GetCameraPtr(5);
    HyScreen* screen = CamMgr_GetScreenPtr(5);
    ASSERT_NE(nullptr, cam);
    ASSERT_NE(nullptr, screen);
    float cx = 0, cy = 0;
    screen->GetCenter(&cx, &cy);
    // The display size is only the fallback. Where environment 5 has a screen, its size cut to
    // whole pixels is what the aim is measured in.
    double w = HySystemGetDisplayWidth(), h = HySystemGetDisplayHeight();
    if (HyEnv* e = EnvMgr_GetEnvPtr(5); e && e->m_screen) {
        w = int(e->m_screen->GetWidth());
        h = int(e->m_screen->GetHeight());
    }
    // The angle comes in 65536ths of a turn, and the projection needs half of it in radians:
    // 16384, a quarter turn, would give pi / 4.
    const double fovy = (cam->GetNNFovy() / 2) * (2.0 * 3.14159265358979323846 / 65536.0);
    // Corrects x where the screen's proportions differ from the camera's; it is 1 when they agree.
    const double r = (w / h) / cam->GetNNAspect();
    const double focus = nnGetScreenFocusScale();
    // The camera's basis: forward, right and up from the pose.
    KfVectorNNGL camPos{};
    ASSERT_EQ(1, CamCtrlMgr_GetCamPosition(&camPos));
    KfVectorNNGL camAt{};
    ASSERT_EQ(1, CamCtrlMgr_GetCamTarget(&camAt));
    double f[3] = {camAt.x - camPos.x, camAt.y - camPos.y, camAt.z - camPos.z};
    auto norm = [](double* v) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= n;
    };
    norm(f);
    // Has zero length for a camera looking straight up or down, which norm would divide by. The
    // pose above keeps clear of that.
    double right[3] = {-f[2], 0.0, f[0]}; // forward × world up (0, 1, 0)
    norm(right);
    const double up[3] = {right[1] * f[2] - right[2] * f[1], right[2] * f[0] - right[0] * f[2],
                          right[0] * f[1] - right[1] * f[0]};

    // The gun's bytes run from 0 to 255 across the screen, so 128 lies slightly past the middle:
    // 128 / 255 is about 0.502.
    const uint8_t spots[][2] = {{0, 0}, {255, 0}, {0, 255}, {255, 255}, {128, 128}};
    for (const auto& s : spots) {
        SCOPED_TRACE(testing::Message() << int(s[0]) << "," << int(s[1]));
        pGunMgr->m_Input[0].targetX = s[0];
        pGunMgr->m_Input[0].targetY = s[1];
        // Screen y grows downwards, so it is subtracted from the centre, while the camera looks
        // down its own -z, which makes the depth negative. The depth is half the height over the
        // tangent of the half angle, divided by the focus scale.
        double d[3] = {(s[0] / 255.0 * w - cx) / r, cy - s[1] / 255.0 * h, -h / (2.0 * std::tan(fovy) * focus)};
        norm(d);
        // Flips the sideways parts and keeps the depth. The length does not change, so unlike the
        // wide direction, which doubles x and y, it needs no norm.
        double mirror[3] = {-d[0], -d[1], d[2]};
        double wide[3] = {2 * d[0], 2 * d[1], d[2]};
        norm(wide);
        KfVectorNNGL origin{}, world{}, mirrored{}, wideOut{}, cameraSpace{};
        ASSERT_EQ(1, CPlayer::GetTarget(0, 5, 5, &origin, &world, &mirrored, &wideOut, &cameraSpace));
        EXPECT_NEAR(d[0], cameraSpace.x, 1e-5);
        EXPECT_NEAR(d[1], cameraSpace.y, 1e-5);
        EXPECT_NEAR(d[2], cameraSpace.z, 1e-5);
        EXPECT_NEAR(camPos.z, origin.z, 1e-4);
        auto toWorld = [&](const double* v, const KfVectorNNGL& got) {
            for (int i = 0; i < 3; ++i) {
                // The depth is negative in front of the camera, so subtracting it times forward
                // points into the scene.
                const double e = right[i] * v[0] + up[i] * v[1] - f[i] * v[2];
                // Reads x, y and z as three consecutive floats.
                EXPECT_NEAR(e, (&got.x)[i], 1e-4) << "axis " << i;
            }
        };
        toWorld(d, world);
        toWorld(mirror, mirrored);
        toWorld(wide, wideOut);
    }

    // Camera space alone needs no camera matrix; with the controller gone an origin
    // or world output fails and is left alone.
    KfVectorNNGL keep{7.0f, 7.0f, 7.0f, 7.0f};
    // The kill needs a frame to take effect before the pointer is null.
    pCamCtrlMgr->Kill();
    frame.Frame();
    ASSERT_EQ(nullptr, pCamCtrlMgr);
    KfVectorNNGL cameraSpace{};
    EXPECT_EQ(1, CPlayer::GetTarget(0, 5, 5, nullptr, nullptr, nullptr, nullptr, &cameraSpace));
    EXPECT_EQ(0, CPlayer::GetTarget(0, 5, 5, &keep, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, CPlayer::GetTarget(0, 5, 5, nullptr, &keep, nullptr, nullptr, nullptr));
    EXPECT_EQ(7.0f, keep.x);
    // Puts a controller back under the mode task in place of the one killed above.
    new_CamCtrlMgr(frame.ModeTask());
}

TEST_F(PlayerTest, BookkeepingCountsReachTheSramFile)
{
    const UserBackupData before = StoredBook();
    CPlayerMgr* mgr = Fresh();
    Playing(mgr, 1); // player 1 plays on, so player 0 counts down on its own
    CPlayer* p = mgr->m_pPlayer[0];
    // Three hits for the three lives, each with the protection cleared first, then a frame to
    // enter the countdown. An ASSERT that fails in here leaves only the lambda, not the test.
    auto outOfLives = [&] {
        for (int hit = 0; hit < 3; ++hit) {
            p->m_ProtectTimer = 0.0f;
            ASSERT_EQ(1, p->DamagePlayer(0, 0));
        }
        Frame();
        ASSERT_EQ(PLSTATE_CONT, p->m_State);
    };
    amCreditClear();
    // One coin for the start and one for the continue.
    Coins(2);
    Gun(0, GUN_START);
    Frame();
    Gun(0, 0);
    ASSERT_EQ(PLSTATE_PLAY, p->m_State);
    board.AdvanceMilli(30000);
    outOfLives();
    // The second coin pays the continue: the first play ends, a continued one starts.
    Gun(0, GUN_START);
    Frame();
    Gun(0, 0);
    ASSERT_EQ(PLSTATE_PLAY, p->m_State);
    board.AdvanceMilli(20000);
    outOfLives();
    // A single unit, so that one frame ends the countdown and with it the second play.
    p->m_ContinueTimer = 1.0f;
    Frame();
    ASSERT_EQ(PLSTATE_WAIT, p->m_State);
    const UserBackupData after = StoredBook();
    // Compared as differences, since the stored book need not start at zero. Player 0 made two
    // plays, one of them continued, lasting 30 and 20 seconds: 50000 milliseconds.
    EXPECT_EQ(before.firstPlays + 1, after.firstPlays);
    EXPECT_EQ(before.plays + 2, after.plays);
    EXPECT_EQ(before.continues + 1, after.continues);
    EXPECT_EQ(before.continuedPlays + 1, after.continuedPlays);
    EXPECT_EQ(before.playTime + 50000, after.playTime);
}

TEST_F(PlayerTest, AStartPressSkipsAHeldSceneOnceTheGuardHasRunDown)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    host = GrenadeHost{};
    MgrSetupHost_Install(&host);
    auto skips = [&] { return int(std::count(host.calls.begin(), host.calls.end(), std::string("EvtMgr_EventSkip"))); };
    PlMgr_SetHoldMode(0);
    ASSERT_EQ(PLSTATE_HOLD, p->m_State);
    // Cleared so that only the missing permission can refuse the first press.
    p->m_StartGuard = 0;
    Gun(0, GUN_START);
    Frame();
    EXPECT_EQ(0, skips()) << "skipping not allowed";
    PlMgr_SetHoldMode(1);
    // The button is still down from the refused frame, and the skip happens at once: a press
    // during a hold that cannot be skipped does not set the guard.
    Frame();
    EXPECT_EQ(1, skips());
    EXPECT_EQ(3, p->m_StartGuard);
    Frames(5);
    EXPECT_EQ(1, skips()) << "held: the guard does not run down";
    Gun(0, 0);
    // Two released frames take the guard from 3 to 1, which still refuses the press; the three
    // frames further down are enough.
    Frames(2);
    Gun(0, GUN_START);
    Frame();
    EXPECT_EQ(1, skips()) << "released for two frames only";
    Gun(0, 0);
    Frames(3);
    Gun(0, GUN_START);
    Frame();
    EXPECT_EQ(2, skips());
    MgrSetupHost_Install(nullptr);
}

TEST_F(PlayerTest, TalkPicksAnotherLineEachTimeAndTheHitWarningByLife)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    struct Kind {
        int kind, lines;
    } kinds[] = {{0, 3}, {1, 4}, {2, 4}, {3, 3}, {4, 2}};
    // A line may not follow itself, so kind 4 with its two lines has to alternate, while the
    // others draw among the remaining ones. Sixty calls give each line ample chance to come up.
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        int last = -1;
        std::vector<int> seen(size_t(k.lines), 0);
        for (int i = 0; i < 60; ++i) {
            p->TalkPlayer(k.kind);
            ASSERT_EQ(k.kind, p->m_LastTalk);
            ASSERT_GE(p->m_TalkLine, 0);
            ASSERT_LT(p->m_TalkLine, k.lines);
            EXPECT_NE(last, p->m_TalkLine) << "said " << i;
            last = p->m_TalkLine;
            ++seen[size_t(last)];
        }
        for (int n : seen)
            EXPECT_GT(n, 0) << "every line comes up";
    }
    // The boss-2 and boss-3 lines forget the boss-1 choice.
    p->TalkPlayer(6);
    EXPECT_EQ(-1, p->m_LastTalkChoice[4]);
    // Makes a new choice for kind 4, so that the -1 after kind 5 is a fresh reset and not left
    // from kind 6.
    p->TalkPlayer(4);
    p->TalkPlayer(5);
    EXPECT_EQ(-1, p->m_LastTalkChoice[4]);

    // The hit warning: one line at two lives, another at one, none otherwise.
    struct Life {
        int life, talked, line;
    } lives[] = {{3, 0, 0}, {2, 1, 0}, {1, 1, 1}};
    for (const Life& l : lives) {
        // Put back for each row, since a row that says nothing leaves the old value standing.
        p->m_LastTalk = PLAYER_TALK_NONE;
        p->m_Life = l.life;
        p->TalkPlayer(PLTALK_DAMAGE);
        EXPECT_EQ(l.talked ? PLTALK_DAMAGE : PLAYER_TALK_NONE, p->m_LastTalk) << l.life;
        if (l.talked) {
            EXPECT_EQ(l.line, p->m_TalkLine) << l.life;
        }
    }
    // Nobody talks outside play, nor about an unknown kind.
    p->m_LastTalk = PLAYER_TALK_NONE;
    p->TalkPlayer(11);
    p->TalkPlayer(-1);
    // Kind 0 is a valid line, so here the state alone keeps the player quiet.
    p->m_State = PLSTATE_CONT;
    p->TalkPlayer(0);
    EXPECT_EQ(PLAYER_TALK_NONE, p->m_LastTalk);
}

// A line goes into the subtitle manager's first free entry for 60 frames with its
// delay and voice, its text the stand-in line the font labels with its table, player
// and line. While that entry stands no line is said and nothing is drawn from the
// integer stream, however often the player is asked in the window.
TEST_F(PlayerTest, TalkFillsTheSubtitleQueueAndKeepsQuietWhileItsTextStands)
{
    CPlayerMgr* mgr = Fresh();
    Playing(mgr, 0);
    CPlayer* p = Playing(mgr, 1);
    new_SubTitleMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pSubTitleMgr);
    const CSubTitleMgr::TEXT_BUF& front = pSubTitleMgr->m_text[0];

    // Sixty calls in one frame: one draw.
    const uint64_t start = _kf_random_seed_int;
    // Measures what a single draw does to the seed, then rewinds it, so that the sixty calls below
    // start from the same point and must end where one draw does.
    KfRandomI(3);
    const uint64_t once = _kf_random_seed_int;
    KfRandomSeedI(start);
    // The first call draws and fills the entry; the other 59 find it standing and return without
    // touching the random stream.
    for (int i = 0; i < 60; ++i)
        p->TalkPlayer(PLTALK_SWSHOT);
    EXPECT_EQ(once, _kf_random_seed_int);
    EXPECT_EQ(1, STMgr_IsEntryText());
    EXPECT_EQ(1, front.active);
    EXPECT_EQ(0, pSubTitleMgr->m_text[1].active);
    EXPECT_FLOAT_EQ(60.0f, front.time);
    EXPECT_FLOAT_EQ(0.0f, front.delay);
    // Until its time is up.
    Frames(59);
    uint64_t before = _kf_random_seed_int;
    p->TalkPlayer(PLTALK_SWSHOT);
    EXPECT_EQ(before, _kf_random_seed_int);
    Frame();
    EXPECT_EQ(0, STMgr_IsEntryText());
    before = _kf_random_seed_int;
    p->TalkPlayer(PLTALK_SWSHOT);
    EXPECT_NE(before, _kf_random_seed_int);
    EXPECT_EQ(1, STMgr_IsEntryText());

    // Every table: its line's text and voice, and the delay of the catch lines.
    struct Kind {
        int kind, life;
        const char* label;
        float delay;
    } kinds[] = {{0, 3, "SW shot", 0},         {1, 3, "SW success", 0},    {2, 3, "SW failed", 0},
                 {3, 3, "catch", 30},          {4, 3, "boss 1 catch", 30}, {5, 3, "boss 2 catch", 30},
                 {6, 3, "boss 3 catch", 30},   {7, 3, "boss 2 catch", 30}, {10, 2, "hit warning", 0},
                 {10, 1, "hit warning", 0}};
    const std::vector<std::vector<uint16_t>> lines = CkSubtitleLines(0, CK_SUBTITLE_LINES);
    std::set<int> texts, voiceIds;
    UiItemHost voices; // records the streams started
    UiHost_Install(&voices);
    // Kind 10 has its rows at two lives and one because it says nothing at three. Kinds 5 and 7
    // carry the same label.
    for (const Kind& k : kinds) {
        for (CPlayer* who : mgr->m_pPlayer) {
            SCOPED_TRACE(testing::Message() << "kind " << k.kind << " player " << int(who->m_No));
            // Without this the line of the row before would still stand and keep the next one from
            // being said.
            STMgr_Clear();
            voices.streams.clear();
            who->m_Life = k.life;
            who->TalkPlayer(k.kind);
            ASSERT_EQ(1, front.active);
            EXPECT_EQ(1, front.fontNo) << "the resident subtitle font";
            EXPECT_FLOAT_EQ(60.0f, front.time);
            EXPECT_FLOAT_EQ(k.delay, front.delay);
            ASSERT_GE(front.textNo, 0);
            ASSERT_LT(front.textNo, CK_SUBTITLE_LINES);
            std::string text; // the line's ASCII
            for (uint16_t c : lines[size_t(front.textNo)])
                if (c > 0 && c < 0x80)
                    text.push_back(char(c));
            // Both numbers are counted from 1: the third "SW shot" line of player 1 reads "P2 SW
            // shot 3".
            const std::string label = "P" + std::to_string(who->m_No + 1) + " " + k.label + " " +
                                      std::to_string(who->m_TalkLine + 1);
            EXPECT_NE(std::string::npos, text.find(label)) << text;
            // Shown at once, its voice has started; a delayed line keeps it.
            int voice = front.voice;
            // A line without delay has already handed its voice to the host and holds -1. A
            // delayed one has started nothing yet, so its id is still in the entry.
            if (k.delay == 0) {
                ASSERT_EQ(1u, voices.streams.size());
                EXPECT_EQ(1, voices.streams[0].first) << "the voice channel";
                voice = voices.streams[0].second;
                EXPECT_EQ(-1, front.voice);
            } else {
                EXPECT_TRUE(voices.streams.empty());
            }
            // The upper 16 bits of a voice id name the archive and the lower 16 the entry in it.
            EXPECT_EQ(1, voice >> 16) << "voice.afs";
            EXPECT_LT(voice & 0xFFFF, 220);
            texts.insert(front.textNo);
            voiceIds.insert(voice);
        }
    }
    // Which lines come up is random, so the sizes are compared and not fixed numbers. Two texts
    // sharing a voice would make the second set smaller.
    EXPECT_EQ(texts.size(), voiceIds.size()) << "a voice of its own for every line";
    STMgr_Clear();
    // The host is a local object and has to be taken out before it goes out of scope.
    UiHost_Install(nullptr);
}

TEST_F(PlayerTest, ScoreDigitsUseTheLeadingZeroSet)
{
    struct Case {
        int total;
        bool plain;
        int bank[PLAYER_DIGITS]; // rightmost first
    } cases[] = {
        {1234, true, {4, 3, 2, 1, 10, 10, 10}},
        {1234, false, {24, 23, 22, 21, 30, 30, 30}},
        {0, true, {10, 10, 10, 10, 10, 10, 10}},
        {1000000, true, {0, 0, 0, 0, 0, 0, 1}},
        {12345678, true, {9, 9, 9, 9, 9, 9, 9}},
    };
    // Zeros in front use bank 10 and zeros inside the number bank 0, so a total of 0 is 10
    // throughout, even in the last place. Without plain, 20 is added to each bank: 4 becomes 24
    // and 10 becomes 30. A total too long for seven digits shows as all nines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        int bank[PLAYER_DIGITS];
        CPlayer::ScoreDigitBanks(c.total, c.plain, bank);
        for (int k = 0; k < PLAYER_DIGITS; ++k)
            EXPECT_EQ(c.bank[k], bank[k]) << "digit " << k;
    }
}

} // namespace
