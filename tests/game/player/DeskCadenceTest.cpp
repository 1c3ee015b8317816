// The fight tests' model of the desk player against the game's own player: the desk's
// presses played frame by frame on the simulated board at the emulated frame step, and
// every pull the model says the game answers is answered with exactly one shot, every
// other with none, through reloads off the window, shakes (starting a reload uncaught,
// none while the players are held) and a catch.
#include "tests/game/player/PlayerKit.h"

#include <vector>

#include "tests/desk/DeskCadence.h"

namespace {

class DeskCadenceTest : public PlayerRig {};

TEST_F(DeskCadenceTest, ThePullsTheModelFiresAreThoseThePlayerShoots)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 0);
    TakeRequests(ATKTYPE_LINE);
    frame.SetStep(kDeskStep);
    // Runs of pulls at a marker long enough to shake; in the second the players are held
    // from frame 600 until a shake frees them.
    auto atMarker = [](int pull) { return (pull >= 30 && pull < 130) || (pull >= 200 && pull < 330); };
    DeskCadence desk;
    int fired = 0, heldShakes = 0;
    bool held = false;
    for (int f = 0; f < 1200; ++f) {
        held = held || f == 600;
        mgr->m_Catched = held;
        const DeskAct act = desk.Next(held);
        if (act == DeskAct::kPull)
            desk.Aimed(atMarker(desk.Pulls() - 1));
        if (held && act == DeskAct::kShake) {
            ++heldShakes;
            held = false;
        }
        Gun(0, act == DeskAct::kPull ? GUN_TRIGGER : act == DeskAct::kReload ? GUN_TRIGGER | GUN_OFFSCREEN : 0);
        PlSimJvsSetAnalog(0, 5, act == DeskAct::kShake ? 0xB800 : 0x8000);
        Frame();
        const int shots = TakeRequests(ATKTYPE_LINE, 0);
        fired += shots;
        ASSERT_EQ(desk.Fires() ? 1 : 0, shots) << "frame " << f << ", act " << int(act) << ", ammo " << p->m_Ammo
                                                << ", reload " << p->m_ReloadTimer;
    }
    mgr->m_Catched = 0;
    frame.SetStep(1.0f);
    // The run went through every case: shots, pulls lost to reloads, shakes caught or not.
    EXPECT_GT(fired, 300);
    EXPECT_GT(desk.Lost(), 20);
    EXPECT_GT(desk.Shakes(), 1);
    EXPECT_EQ(1, heldShakes);
    EXPECT_EQ(1, desk.Swings());
    // Reloads put off through the runs at the marker, as long as they may be: the gun
    // never ran dry.
    EXPECT_EQ(0, desk.Dry());
}

// The errands fall after a pull along the sweep, or at a marker once they have waited
// as long as the gun allows: the pulls (from 1) after which the desk reloads, presses
// the sub-weapon and puts a coin in, over 100 pulls with the marker shown on some.
TEST(DeskErrandsTest, PutOffWhileTheMarkerShowsForNoMoreThanTheGunHolds)
{
    struct Case {
        const char* what;
        int markerFrom, markerTo; // the pulls (from 1) at the marker
        std::vector<int> reloads, subWeapon, coins;
    };
    const Case cases[] = {
        {"no marker", 0, -1, {24, 48, 72, 96}, {96}, {40, 41, 42, 43, 80, 81, 82, 83}},
        {"a marker over the reload's pull", 22, 26, {27, 51, 75, 99}, {99}, {40, 41, 42, 43, 80, 81, 82, 83}},
        {"a marker between the coins", 41, 42, {24, 48, 72, 96}, {96}, {40, 43, 44, 45, 80, 81, 82, 83}},
        {"a marker that stays", 20, 60, {30, 60, 84}, {}, {46, 47, 48, 49, 80, 81, 82, 83}},
    };
    for (const Case& c : cases) {
        DeskErrands errands;
        std::vector<int> reloads, subWeapon, coins;
        for (int pull = 1; pull <= 100; ++pull) {
            const DeskErrands::Due due = errands.After(pull >= c.markerFrom && pull <= c.markerTo);
            if (due.reload)
                reloads.push_back(pull);
            if (due.subWeapon)
                subWeapon.push_back(pull);
            if (due.coin)
                coins.push_back(pull);
        }
        EXPECT_EQ(c.reloads, reloads) << c.what;
        EXPECT_EQ(c.subWeapon, subWeapon) << c.what;
        EXPECT_EQ(c.coins, coins) << c.what;
    }
}

} // namespace
