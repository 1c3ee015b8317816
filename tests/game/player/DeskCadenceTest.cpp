// The fight tests' model of the desk player against the game's own player: the desk's
// presses played frame by frame on the simulated board at the emulated frame step, and
// every pull the model says the game answers is answered with exactly one shot, every
// other with none, through reloads off the window, shakes (starting a reload uncaught,
// none while the players are held) and a catch.
#include "tests/game/player/PlayerKit.h"

#include "tests/fixtures/DeskCadence.h"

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
}

} // namespace
