// The axe thrower (type 11): every state in one table; the create flags; the axes in
// the hands frame by frame against a double-precision model; the throw's aim; the
// release frames after an extra wait; End and death; and the enemy manager removing
// every projectile while a gas tank and two axes are held.
#include "tests/game/zako/zn/ZnThrowerKit.h"

#include <cstring>
#include <sstream>

#include "game/frame/data/DataMgr.h"

using humankit::Stream;
using thrower::DMat;
using znclass::Call;
using znclass::Streams;
using znkit::Front;

namespace {

// Run turns each value into rig settings: AP_REFUSE clears players.hurtable, AP_HELD sets
// players.caught, and AP_BUSY creates a second zako with m_bCatching set. AP_GRANT leaves a player
// hurtable and nobody held.
enum AxePerm {
    AP_GRANT,
    AP_REFUSE,  // no player can be hurt: attacks, throws and grabs refused
    AP_HELD,    // a player is held: walks refused too
    AP_BUSY,    // another zako holds a player
};

// Bits that a row may combine. They take effect at different moments in Run: the axe and stay bits
// before or at creation or just after it, AF_MOUNTED only right before Exec, so Init never sees
// the ride.
enum : unsigned {
    AF_NOAXES = 1u << 0,   // created without axes
    AF_ONEAXE = 1u << 1,   // the second axe thrown before Init
    AF_STAY = 1u << 2,     // the stay flag
    AF_MOUNTED = 1u << 3,  // riding at Exec
    AF_SEEN_OFF = 1u << 4, // placed behind the camera
};

// Any value other than AE_NONE makes Run set m_bNearEnd to 1 by hand, so a row can test the end of
// a motion without playing it through.
enum { AE_NONE = 0, AE_NEAR = 1 };

// One row drives one state twice: its Init through Enter, then a single Exec with timer, frame and
// end flag forced. A default mostly means "not checked" or "not set", so a row names only what
// matters to it. Designated initializers must follow the order of declaration, so moving a field
// here breaks rows that name it.
struct AxeRow {
    const char* what;
    int state;
    float d = 18.5f;
    int perm = AP_GRANT;
    unsigned flags = 0;
    float wait = 0.0f;
    // Init: "motion [L] [~]" of the type's bank (null unchecked); float and integer draws.
    const char* motion = nullptr;
    // Expected number of draws during Init. -1 skips the check, while 0 is a real check that
    // nothing was drawn.
    int floats = -1, ints = -1;
    const char* initAlso = "";
    // Exec.
    float timer = -1.0f, frame = -1.0f;
    // Inputs first, then expectations: end, play, prevState and prevMode set the scene for Exec;
    // req, level, damage and execAlso are compared after it. A negative timer leaves out Exec
    // altogether.
    int end = AE_NONE;
    const char* play = nullptr;  // a motion of the bank to play before Exec
    // prevState is really entered before the state under test, with the mode AxeModeOf gives it;
    // prevMode is written straight into m_PrevMode.
    int prevState = -1, prevMode = -1;
    int req = -1, level = STATELV_NORMAL;
    const char* damage = nullptr;
    const char* execAlso = "";
};

// Distances on either side of the default 18.5. The rows expect a retreat at 16, an approach or a
// wait at 30, and an attack in the band between.
constexpr float kAxeClose = 16.0f, kAxeFar = 30.0f;

// Rows often come in pairs around a limit: the wait decides nothing at timer 35 and asks for
// ATTACK at 36, and the blow of motion 18 is absent at frame 75 and lands at 76. Change both rows
// of a pair together. For example "wait with axes" expects motion 24, linked, at a drawn start,
// with one float and no integer draw, then a request for ATTACK at timer 36.
const AxeRow kAxeRows[] = {
    // ---- 241 WAIT ----
    {.what = "wait with axes", .state = ZN06A_WAIT, .motion = "24 L ~", .floats = 1, .ints = 0, .timer = 36.0f,
     .req = ZN06A_ATTACK},
    {.what = "wait without axes", .state = ZN06A_WAIT, .flags = AF_NOAXES, .motion = "10 L ~", .floats = 1},
    {.what = "wait with one axe", .state = ZN06A_WAIT, .flags = AF_ONEAXE, .motion = "10 L ~"},
    {.what = "wait: settling", .state = ZN06A_WAIT, .timer = 35.0f},
    {.what = "wait: too close", .state = ZN06A_WAIT, .d = kAxeClose, .timer = 36.0f, .req = ZN06A_BACKCAMERA},
    {.what = "wait: far", .state = ZN06A_WAIT, .d = kAxeFar, .timer = 36.0f, .req = ZN06A_APPROACH},
    {.what = "wait: far, may not walk", .state = ZN06A_WAIT, .d = kAxeFar, .perm = AP_HELD, .timer = 36.0f},
    {.what = "wait: refused", .state = ZN06A_WAIT, .perm = AP_REFUSE, .timer = 36.0f, .req = ZN06A_ATTACK_WAIT},
    {.what = "wait: with axes no throw or grab", .state = ZN06A_WAIT, .perm = AP_REFUSE, .timer = 36.0f,
     .req = ZN06A_ATTACK_WAIT, .execAlso = "draws0"},
    {.what = "wait: empty hands try a throw and a grab", .state = ZN06A_WAIT, .perm = AP_REFUSE,
     .flags = AF_NOAXES, .timer = 36.0f, .req = ZN06A_ATTACK_WAIT, .execAlso = "draws2"},
    // ---- 242 DAMAGE ----
    {.what = "damage: back to the run", .state = ZN06A_DAMAGE, .timer = 0.0f, .end = AE_NEAR,
     .prevState = ZN06A_RUN, .req = ZN06A_RUN},
    {.what = "damage: back to standing", .state = ZN06A_DAMAGE, .timer = 0.0f, .end = AE_NEAR,
     .prevState = ZN06A_NOMOVE, .req = ZN06A_NOMOVE},
    {.what = "damage: from a walk", .state = ZN06A_DAMAGE, .timer = 0.0f, .end = AE_NEAR,
     .prevState = ZN06A_APPROACH, .prevMode = ENEMYMODE_Walk, .req = ZN06A_APPROACH},
    {.what = "damage: else wait", .state = ZN06A_DAMAGE, .timer = 0.0f, .end = AE_NEAR,
     .prevState = ZN06A_ATTACK, .prevMode = ENEMYMODE_Attack, .req = ZN06A_WAIT},
    // ---- 243 DEAD ----
    {.what = "dead", .state = ZN06A_DEAD, .prevState = ZN06A_WAIT, .execAlso = ""},
    // ---- 244 APPROACH ----
    {.what = "approach with axes", .state = ZN06A_APPROACH, .d = kAxeFar, .motion = "25 L ~", .floats = 1,
     .initAlso = "rank2", .timer = 0.0f},
    {.what = "approach without", .state = ZN06A_APPROACH, .d = kAxeFar, .flags = AF_NOAXES, .motion = "11 L ~",
     .timer = 0.0f},
    {.what = "approach: may not walk", .state = ZN06A_APPROACH, .d = kAxeFar, .perm = AP_HELD, .timer = 0.0f,
     .req = ZN06A_WAIT},
    {.what = "approach: too close", .state = ZN06A_APPROACH, .d = kAxeClose, .timer = 0.0f, .req = ZN06A_BACKCAMERA},
    {.what = "approach: the band", .state = ZN06A_APPROACH, .timer = 0.0f, .req = ZN06A_ATTACK},
    // ---- 245 BACKCAMERA ----
    {.what = "back with axes", .state = ZN06A_BACKCAMERA, .motion = "23 L ~", .floats = 1, .initAlso = "rank5",
     .timer = 47.0f},
    {.what = "back without", .state = ZN06A_BACKCAMERA, .flags = AF_NOAXES, .motion = "8 L ~", .timer = 48.0f,
     .req = ZN06A_ATTACK},
    {.what = "back: refused", .state = ZN06A_BACKCAMERA, .perm = AP_REFUSE, .timer = 48.0f, .req = ZN06A_WAIT},
    {.what = "back: far", .state = ZN06A_BACKCAMERA, .d = kAxeFar, .timer = 48.0f, .req = ZN06A_WAIT},
    {.what = "back: busy", .state = ZN06A_BACKCAMERA, .perm = AP_BUSY, .timer = 0.0f, .req = ZN06A_WAIT},
    // ---- 246 ATTACK ----
    {.what = "attack with axes", .state = ZN06A_ATTACK, .motion = "axes L", .floats = 0, .ints = 1,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f},
    {.what = "attack without", .state = ZN06A_ATTACK, .flags = AF_NOAXES, .motion = "7 L", .ints = 0,
     .timer = 0.0f, .frame = 63.0f, .damage = "0 3", .execAlso = "attack0 cool120"},
    {.what = "attack with one axe", .state = ZN06A_ATTACK, .flags = AF_ONEAXE, .motion = "7 L", .ints = 0},
    {.what = "attack 18: the blow", .state = ZN06A_ATTACK, .timer = 0.0f, .frame = 76.0f, .play = "18",
     .damage = "0 10"},
    {.what = "attack 18: not yet", .state = ZN06A_ATTACK, .timer = 0.0f, .frame = 75.0f, .play = "18"},
    {.what = "attack 21: the blow", .state = ZN06A_ATTACK, .timer = 0.0f, .frame = 52.0f, .play = "21",
     .damage = "0 12"},
    {.what = "attack: walks on", .state = ZN06A_ATTACK, .flags = AF_NOAXES, .timer = 0.0f, .frame = 70.0f,
     .end = AE_NEAR, .req = ZN06A_APPROACH, .damage = "0 3"},
    // ---- 247 ATTACK_WAIT ----
    {.what = "attack wait", .state = ZN06A_ATTACK_WAIT, .motion = "24 L ~", .initAlso = "rank4", .timer = 0.0f,
     .req = ZN06A_ATTACK},
    {.what = "attack wait: stays", .state = ZN06A_ATTACK_WAIT, .perm = AP_REFUSE, .timer = 0.0f},
    {.what = "attack wait: gives up", .state = ZN06A_ATTACK_WAIT, .timer = 120.0f, .req = ZN06A_WAIT},
    {.what = "attack wait: too close", .state = ZN06A_ATTACK_WAIT, .d = kAxeClose, .timer = 0.0f,
     .req = ZN06A_BACKCAMERA},
    // ---- 248 RUN ----
    {.what = "run", .state = ZN06A_RUN, .d = kAxeFar, .motion = "9 L ~", .initAlso = "rank3", .timer = 0.0f},
    {.what = "run: the band", .state = ZN06A_RUN, .timer = 0.0f, .req = ZN06A_ATTACK},
    // ---- 249, 250 THROW_AXE ----
    {.what = "throw 1", .state = ZN06A_THROW_AXE01, .motion = "19 L", .initAlso = "react0 axes2", .timer = 0.0f,
     .frame = 47.0f, .execAlso = "axes1 second0"},
    {.what = "throw 1: both", .state = ZN06A_THROW_AXE01, .timer = 0.0f, .frame = 104.0f, .execAlso = "axes0"},
    {.what = "throw 1: waiting", .state = ZN06A_THROW_AXE01, .wait = 30.0f, .motion = "24 L ~", .timer = 29.0f,
     .frame = 110.0f, .execAlso = "axes2"},
    {.what = "throw 1: the wait over", .state = ZN06A_THROW_AXE01, .wait = 30.0f, .timer = 30.0f,
     .execAlso = "axes2 playing19"},
    {.what = "throw 1: stays", .state = ZN06A_THROW_AXE01, .flags = AF_STAY, .timer = 0.0f, .end = AE_NEAR,
     .req = ZN06A_NOMOVE},
    {.what = "throw 1: done", .state = ZN06A_THROW_AXE01, .timer = 0.0f, .end = AE_NEAR, .req = ZN06A_WAIT},
    {.what = "throw 2", .state = ZN06A_THROW_AXE02, .motion = "20 L", .timer = 0.0f, .frame = 92.0f,
     .execAlso = "axes1 second0"},
    {.what = "throw 2: both", .state = ZN06A_THROW_AXE02, .timer = 0.0f, .frame = 93.0f, .execAlso = "axes0"},
    {.what = "throw without axes", .state = ZN06A_THROW_AXE02, .flags = AF_NOAXES, .motion = "20 L",
     .timer = 0.0f, .frame = 100.0f, .execAlso = "axes0"},
    // ---- 251 NOMOVE ----
    {.what = "stand", .state = ZN06A_NOMOVE, .wait = 60.0f, .motion = "24 L ~", .timer = 60.0f,
     .req = ZN06A_APPROACH},
    {.what = "stand: stays", .state = ZN06A_NOMOVE, .flags = AF_STAY, .wait = 60.0f, .timer = 600.0f},
    {.what = "stand: no wait", .state = ZN06A_NOMOVE, .timer = 600.0f},
    // ---- 252, 253 APPEAR_STAIRS ----
    {.what = "stairs 1", .state = ZN06A_APPEAR_STAIRS01, .motion = "14 L", .initAlso = "react0 wall0",
     .timer = 0.0f, .frame = 104.0f, .execAlso = "axes1 second0"},
    {.what = "stairs 1: the first", .state = ZN06A_APPEAR_STAIRS01, .timer = 0.0f, .frame = 160.0f,
     .execAlso = "axes0"},
    {.what = "stairs 1: waiting", .state = ZN06A_APPEAR_STAIRS01, .wait = 40.0f, .motion = "15 L ~",
     .timer = 39.0f},
    {.what = "stairs 2", .state = ZN06A_APPEAR_STAIRS02, .motion = "16 L", .timer = 0.0f, .frame = 122.0f,
     .execAlso = "axes2"},
    {.what = "stairs 2: both", .state = ZN06A_APPEAR_STAIRS02, .timer = 0.0f, .frame = 123.0f,
     .execAlso = "axes0"},
    {.what = "stairs 2: waiting", .state = ZN06A_APPEAR_STAIRS02, .wait = 40.0f, .motion = "17 L ~",
     .timer = 40.0f, .execAlso = "playing16"},
    {.what = "stairs: stays", .state = ZN06A_APPEAR_STAIRS02, .flags = AF_STAY | AF_NOAXES, .timer = 0.0f,
     .end = AE_NEAR, .req = ZN06A_NOMOVE},
    // ---- 254 RIDE_ESCALATOR ----
    {.what = "escalator", .state = ZN06A_RIDE_ESCALATOR, .flags = AF_MOUNTED, .motion = "24 L ~",
     .initAlso = "react0 rank8", .timer = 0.0f},
    {.what = "escalator: off", .state = ZN06A_RIDE_ESCALATOR, .timer = 0.0f, .req = ZN06A_APPROACH},
    {.what = "escalator: off, stays", .state = ZN06A_RIDE_ESCALATOR, .flags = AF_STAY, .timer = 0.0f,
     .req = ZN06A_NOMOVE},
    // ---- 255, 256 APPEAR_TICKET ----
    {.what = "ticket 1", .state = ZN06A_APPEAR_TICKET01, .motion = "12 L", .initAlso = "react0 wall0",
     .timer = 0.0f, .end = AE_NEAR, .req = ZN06A_RUN},
    {.what = "ticket 2", .state = ZN06A_APPEAR_TICKET02, .flags = AF_STAY, .motion = "13 L", .timer = 0.0f,
     .end = AE_NEAR, .req = ZN06A_NOMOVE},
};

// The mode that belongs with a state when Run enters it directly. The throws, appearances,
// standing and the escalator have no case of their own and count as Wait.
int AxeModeOf(int state)
{
    switch (state) {
    case ZN06A_APPROACH:
        return ENEMYMODE_Walk;
    case ZN06A_BACKCAMERA:
        return ENEMYMODE_Back;
    case ZN06A_ATTACK:
        return ENEMYMODE_Attack;
    case ZN06A_ATTACK_WAIT:
        return ENEMYMODE_Attack_wait;
    case ZN06A_RUN:
        return ENEMYMODE_Run;
    case ZN06A_DAMAGE:
        return ENEMYMODE_Damage;
    case ZN06A_DEAD:
        return ENEMYMODE_Dead;
    default:
        return ENEMYMODE_Wait;
    }
}

// Counts through HeldAxe, not the m_Axe links, because the two can differ: a projectile that is
// killed but not yet deleted is no longer held. The two comparisons add up to 0, 1 or 2.
int Held(CZN06AAI* z) { return (z->HeldAxe(0) != nullptr) + (z->HeldAxe(1) != nullptr); }

} // namespace

// Adds the row runner and its two checkers to the thrower fixture. Run does the driving,
// ExpectMotion checks the motion change of Init, and ExpectAlso serves both Init and Exec.
class Zn06AStateTable : public ZnThrowerTest {
protected:
    // Checks the extra expectations of a row, written as words with a number attached. "axes1
    // second0" means that one axe is left and that it is not the second, so the first is still in
    // hand. The before argument matters to "draws" alone, which counts what was drawn since that
    // snapshot.
    void ExpectAlso(CZN06AAI* z, const char* also, const Streams& before)
    {
        thrower::ForEachKey(also, [&](const std::string& key, float v) {
            // The chain ends in a failure for an unknown key, so a misspelt word in a row cannot
            // pass as an unchecked one. A new key needs a branch here.
            if (key == "rank")
                EXPECT_EQ(int(v), z->m_RepelPriority);
            else if (key == "attack")
                EXPECT_EQ(int(v), z->m_bAttack);
            else if (key == "cam")
                EXPECT_EQ(v, z->m_CamWeight);
            else if (key == "cool")
                EXPECT_EQ(v, z->m_AttackCoolDown);
            else if (key == "react")
                EXPECT_EQ(int(v), z->m_bReaction);
            else if (key == "wall")
                EXPECT_EQ(int(v), z->m_bBgColi);
            else if (key == "axes")
                EXPECT_EQ(int(v), Held(z));
            else if (key == "second")
                EXPECT_EQ(v != 0.0f, z->HeldAxe(1) != nullptr);
            else if (key == "playing")
                EXPECT_TRUE(Zn_Playing(*z, -1, int(v))) << z->m_nMotionNo;
            else if (key == "draws")
                EXPECT_EQ(int(v), before.Floats() + before.Ints());
            else
                ADD_FAILURE() << "unknown key";
        });
    }

    // Works out the motion call that Init should have made from the row's text and from the random
    // streams as they stood before Init, then compares it with the recorded call. The from
    // argument is the number of calls recorded before Init.
    void ExpectMotion(const AxeRow& r, znclass::Recorded<CZN06AAI>* z, size_t from, const Streams& before)
    {
        if (!r.motion)
            return;
        // Exactly one change is allowed, so a state that sets a motion and then replaces it fails.
        // The assertion also leaves this function before back() could read an empty list.
        ASSERT_EQ(from + 1, z->calls.size()) << "one motion change";
        const Call& c = z->calls.back();
        // Copies of the streams from before Init, so the draws made by the zombie can be repeated
        // here without moving the live streams.
        Stream f{before.f}, i{before.i};
        std::istringstream in(r.motion);
        std::string word;
        in >> word;
        int motion = 0;
        // The armed attack picks its motion by the lowest bit of the next integer: odd gives
        // ZN06A_MOT_ATTACK_AXES, even gives ZN06A_MOT_ATTACK_AXES_2. Other rows give the motion
        // number itself.
        if (word == "axes")
            motion = i.Next() & 1 ? ZN06A_MOT_ATTACK_AXES : ZN06A_MOT_ATTACK_AXES_2;
        else
            motion = std::atoi(word.c_str());
        unsigned link = 0;
        float start = 0.0f;
        // The words after the motion are optional. For "24 L ~" link becomes 1 and start becomes
        // 0.99 times the next float draw; without "~" no float is used and start stays 0.
        while (in >> word) {
            if (word == "L")
                link = 1;
            else if (word == "~")
                start = 0.99f * f.Unit();
        }
        // The call names no bank of its own, only -1. That the type's bank was really used is
        // shown by the motion pointer compared at the end.
        EXPECT_EQ(-1, c.bank);
        EXPECT_EQ(motion, c.motion);
        EXPECT_EQ(link, c.link);
        EXPECT_FLOAT_EQ(start, c.start);
        EXPECT_EQ(1.0f, c.speed);
        EXPECT_EQ(DataMgr_GetMotion(ZN06A_BANK, motion), z->m_Main.m_pMotion) << "and it plays";
    }

    // Plays one row in a fixed order: permissions, creation, placing, one frame, previous state,
    // Init and its checks, then the forced values, Exec and its checks. The snapshots of calls and
    // draws sit right before the step they measure, so a step moved across them would be counted
    // in the wrong place.
    void Run(const AxeRow& r)
    {
        // Both settings are written for every row, so nothing carries over from the row before.
        players.hurtable = r.perm == AP_REFUSE ? 0 : 1;
        players.caught = r.perm == AP_HELD ? 1 : 0;
        if (r.perm == AP_BUSY) {
            CZakoHumanZN* holder = Make(0, Front(20.0f, 60.0f), ZN00A_WAIT);
            if (holder)
                holder->m_bCatching = 1;
        }
        uint32_t flags = ENEMY_CF_MAY_THROW;
        if (r.flags & AF_NOAXES)
            flags |= ZN06A_CF_NO_AXES;
        if (r.flags & AF_STAY)
            flags |= ZN06A_CF_STAY;
        // The zombie starts in WAIT whatever the row's state is; the state under test is entered
        // later, once the hands and the previous state are as the row wants them.
        znclass::Recorded<CZN06AAI>* z = Axes(Front(0.0f, r.d), ZN06A_WAIT, flags, r.wait);
        ASSERT_NE(nullptr, z);
        PlaceAt(z, r.d);
        Frames(1);
        // The second axe leaves before the state is entered, so Init already sees a single axe.
        // The rows then expect the empty-handed motions, 10 for the wait and 7 for the attack.
        if (r.flags & AF_ONEAXE)
            z->ThrowAxe(1);

        // Entered ahead of the real state so that DAMAGE has something to return to. After RUN it
        // asks for RUN, after ATTACK for WAIT.
        if (r.prevState >= 0)
            Enter(z, r.prevState, AxeModeOf(r.prevState));
        if (r.prevMode >= 0)
            z->m_PrevMode = r.prevMode;
        // Taken after the previous state was entered, so the motion changes made by creation and
        // by that state are not counted against Init.
        const size_t initFrom = z->calls.size();
        const Streams initBefore;
        Enter(z, r.state, AxeModeOf(r.state));
        // Written again because entering the state may have replaced the value, and Exec has to
        // decide from the row's one.
        if (r.prevMode >= 0)
            z->m_PrevMode = r.prevMode;
        {
            SCOPED_TRACE("Init");
            if (r.floats >= 0) {
                EXPECT_EQ(r.floats, initBefore.Floats());
            }
            if (r.ints >= 0) {
                EXPECT_EQ(r.ints, initBefore.Ints());
            }
            ExpectMotion(r, z, initFrom, initBefore);
            ExpectAlso(z, r.initAlso, initBefore);
        }
        // Rows without a timer test Init only, such as "wait with one axe".
        if (r.timer < 0.0f)
            return;
        // The armed attack draws its motion, and the frame of the blow depends on it: the rows
        // expect it at 76 in motion 18 and at 52 in motion 21. Such rows therefore force the
        // motion.
        if (r.play)
            z->ChangeMotion(std::atoi(r.play), 0, 0.0f, 1.0f, -1, 0);
        // Set only now, after Init, so that Init cannot overwrite the value that Exec is to judge.
        z->m_StateTimer = r.timer;
        // Must follow the motion change above, which starts the motion at frame 0.
        if (r.frame >= 0.0f)
            z->SetFrameNo(r.frame);
        z->m_bNearEnd = r.end != AE_NONE ? 1 : 0;
        z->m_Mount.m_bRide = r.flags & AF_MOUNTED ? 1 : 0;
        mgr->m_AttackerDist = 1000.0f;
        PlayerLog();
        // A fresh snapshot, so that "draws0" and "draws2" count the draws of Exec alone and not
        // those of Init.
        const Streams execBefore;
        // Calls the state's Exec directly, not a whole frame, so it works from exactly the timer,
        // frame and end flag set above.
        z->Switch_Exec();
        SCOPED_TRACE("Exec");
        ExpectStep(z, r.req, r.level, r.damage);
        ExpectAlso(z, r.execAlso, execBefore);
        // The ride was set by hand for this one Exec and is taken away again before anything else
        // runs on the zombie.
        z->m_Mount.m_bRide = 0;
    }
};

TEST_F(Zn06AStateTable, EveryStateInitsAndDecidesAsItsRowSays)
{
    // Gives the first and last state of the type with the rows; by the table's headings these are
    // 241 and 256.
    EveryRow<AxeRow>(kAxeRows, ZN06A_WAIT, ZN06A_APPEAR_TICKET02, [this](const AxeRow& r) { Run(r); });
}

// The create flags: 0x1000000 the stay flag, 0x2000000 the camera-relative throw,
// 0x4000000 no axes (and so the idle without them), in any combination.
TEST_F(ZnThrowerTest, Zn06ACreateFlags)
{
    // The three low bits of the counter stand for the three flags. With bits 5, stay and no axes,
    // the test expects m_bStay 1, m_bCameraRelative 0, no axe held and the plain idle motion.
    for (uint32_t bits = 0; bits < 8; ++bits) {
        const uint32_t flags = (bits & 1 ? ZN06A_CF_STAY : 0u) | (bits & 2 ? ZN06A_CF_CAMERA_RELATIVE : 0u) |
                               (bits & 4 ? ZN06A_CF_NO_AXES : 0u);
        SCOPED_TRACE(flags);
        CZN06AAI* z = Axes(Front(0, 18.5f), ZN06A_WAIT, flags);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(bits & 1 ? 1 : 0, z->m_bStay);
        EXPECT_EQ(bits & 2 ? 1 : 0, z->m_bCameraRelative);
        EXPECT_EQ(bits & 4 ? 0 : 2, Held(z));
        // Looks at the registered projectiles as well as the hands, so axes that were created but
        // not held would show up. The count is right only because each round ends with a fresh
        // manager.
        EXPECT_EQ(bits & 4 ? 0u : 2u, Registered<CMissileAxe>().size());
        EXPECT_EQ(bits & 4 ? ZN06A_MOT_IDLE : ZN06A_MOT_IDLE_AXES, z->m_nMotionNo);
        for (int hand = 0; hand < 2; ++hand) {
            if (CMissileAxe* axe = z->HeldAxe(hand)) {
                EXPECT_EQ(z->GetParent(), axe->GetParent()) << "the zako's parent";
            }
        }
        FreshManager();
    }
}

// The axes frame by frame against a double-precision model: node 27 (the first) and 38
// (the second) of the world pose, moved by the hand's offset and turned X, then Y, then
// Z by the hand's angles, placed by matrix; the zombie's colours go with them.
TEST_F(ZnThrowerTest, Zn06AAxesSitInTheHands)
{
    CZN06AAI* z = Axes(Front(3.0f, 25.0f), ZN06A_APPROACH);
    ASSERT_NE(nullptr, z);
    // A turned body makes the order of the matrix products matter; without it some mistakes in the
    // order could go unnoticed.
    z->m_Rot.y = 20000;
    double worst = 0.0;
    for (int f = 0; f < 40; ++f) {
        // The colour changes on every frame, from 0 to 0.78, and is set before the frame runs. An
        // axe that took its colour once, or a frame late, would fail the comparison below.
        z->m_ColorAdd[1] = 0.02f * float(f);
        frame.Frame();
        // Read after the frame, so the model uses the same pose that the axes were placed with.
        KfMatrixNNGL world;
        z->CalcMatrix(world);
        for (int hand = 0; hand < 2; ++hand) {
            CMissileAxe* axe = z->HeldAxe(hand);
            ASSERT_NE(nullptr, axe);
            KfMatrixNNGL node;
            KfUnitMatrix(&node);
            z->CMotionUnion::GetNodeMatrix(node, ZN06A_HAND_NODE[hand]);
            const float* o = ZN06A_AXE_OFFSET[hand];
            const int32_t* t = ZN06A_AXE_TURN[hand];
            // Read from right to left: the axe is turned about X, Y and Z, shifted by the hand's
            // offset, then carried through the node and the world matrix. Swapping the shift and
            // the turns would rotate the offset too.
            const DMat m = DMat::Of(world) * DMat::Of(node) * DMat::Translate(o[0], o[1], o[2]) *
                           DMat::Turn(2, t[2]) * DMat::Turn(1, t[1]) * DMat::Turn(0, t[0]);
            worst = std::fmax(worst, m.Off(axe->m_Matrix));
            EXPECT_EQ(MISSILE_MATRIX_OWN, axe->m_MatrixMode);
            EXPECT_EQ(z->m_ColorAdd[1], axe->m_ColorOffset[1]);
        }
    }
    // A single bound covers both hands over all 40 frames. It leaves room for the rounding of
    // float matrices against the double model.
    EXPECT_LT(worst, 2e-4) << "largest difference from the model";
}

// The throw: from the axe's place toward the target player's point at scale 0.5, at
// 1.6 units a frame, flying for twice the distance over the speed; the member empties.
// An axe at its aim point stays still.
TEST_F(ZnThrowerTest, Zn06AThrowAimsAtTheTargetPlayer)
{
    // The target is what the zombie is told, and pick is the player that the test expects it to
    // aim at. They differ when target is 2, where the choice is left to distance.
    struct Row {
        const char* what;
        bool none;
        KfVectorNNGL p0, p1;
        int target, pick;  // pick -1: the camera
        bool atAxe;        // player 0 stands where the axe is
    };
    const KfVectorNNGL left = KfPoint(-5, 0, 0), right = KfPoint(5, 0, 0), centre = KfPoint(0, 0, 0);
    // With target 2 the nearer player is expected: x = -60 against x = 5 picks player 1, while -5
    // against 5 is a tie and goes to player 0. Targets 0 and 1 pick that player outright.
    const Row rows[] = {
        {"one player", false, centre, centre, 2, 0, false},
        {"two, target 0", false, left, right, 0, 0, false},
        {"two, target 1", false, left, right, 1, 1, false},
        {"two, target 2, player 1 nearer", false, KfPoint(-60, 0, 0), right, 2, 1, false},
        {"two, target 2, a tie", false, left, right, 2, 0, false},
        {"no player manager", true, left, right, 1, -1, false},
        {"at its aim point", false, centre, right, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZN06AAI* z = Axes(Front(-2.0f, 20.0f), ZN06A_WAIT);
        ASSERT_NE(nullptr, z);
        Frames(1);
        CMissileAxe* axe = z->HeldAxe(0);
        ASSERT_NE(nullptr, axe);
        KfVectorNNGL at;
        axe->GetPosRot(&at, nullptr);
        aim.none = r.none;
        // The aim point is half the player's position, so a player at twice the axe's position
        // puts the aim exactly on the axe and makes the distance zero.
        aim.at[0] = r.atAxe ? KfPoint(at.x * 2.0f, at.y * 2.0f, at.z * 2.0f) : r.p0;
        aim.at[1] = r.p1;
        z->m_TargetPlayer = r.target;
        const KfVectorNNGL p = r.pick < 0 ? centre : r.pick == 0 ? aim.at[0] : r.p1;
        // The expected direction, worked out in double from the position read before the throw.
        // For the camera row p is the origin, so the vector is simply the negated position of the
        // axe.
        const double v[3] = {p.x * 0.5 - at.x, p.y * 0.5 - at.y, p.z * 0.5 - at.z};
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        z->ThrowAxe(0);
        // Only the link is emptied. The axe itself lives on as a flying projectile, which is why
        // the local pointer is still used for the checks that follow.
        EXPECT_EQ(nullptr, z->m_Axe[0].Get()) << "let go";
        EXPECT_EQ(MISSILE_FLYING, axe->m_State);
        // With almost no distance the direction cannot be found by dividing by the length, so this
        // row checks for finite values and a speed near zero instead of the formula.
        if (r.atAxe) {
            EXPECT_LT(l, 1e-3);
            EXPECT_TRUE(std::isfinite(axe->m_Velocity.x) && std::isfinite(axe->m_FlightTime));
            EXPECT_LT(std::fabs(axe->m_Velocity.x) + std::fabs(axe->m_Velocity.y) + std::fabs(axe->m_Velocity.z),
                      1e-3f);
        } else {
            EXPECT_NEAR(1.6 * v[0] / l, axe->m_Velocity.x, 1e-5);
            EXPECT_NEAR(1.6 * v[1] / l, axe->m_Velocity.y, 1e-5);
            EXPECT_NEAR(1.6 * v[2] / l, axe->m_Velocity.z, 1e-5);
            // A throw over 16 units, for example, would fly for 2 * 16 / 1.6 = 20 frames and so
            // cover 32 units, passing its aim point halfway.
            EXPECT_NEAR(2.0 * l / 1.6, axe->m_FlightTime, 1e-3);
        }
        FreshManager();
    }
}

// THROW_AXE01 with an extra wait of 30 frames idles for 30 frames, then releases the
// second axe at frame 47 and the first at frame 104 of motion 19; THROW_AXE02 releases
// at 92 and 93 of motion 20.
TEST_F(ZnThrowerTest, Zn06AReleasesAfterTheExtraWait)
{
    struct Row {
        int state;
        float wait;
        int motion;
        float second, first;
    };
    for (const Row& r : {Row{ZN06A_THROW_AXE01, 30.0f, 19, 47.0f, 104.0f},
                         Row{ZN06A_THROW_AXE02, 0.0f, 20, 92.0f, 93.0f}}) {
        SCOPED_TRACE(r.state);
        CZN06AAI* z = Axes(Front(0.0f, 25.0f), r.state, 0, r.wait);
        ASSERT_NE(nullptr, z);
        // -1 marks an axe that was never released; it then fails the lower bounds after the loop.
        float released[2] = {-1.0f, -1.0f};
        int idleFrames = 0;
        // Runs until the state is left, with 400 frames as a stop in case it never is.
        for (int f = 0; f < 400 && z->m_State == r.state; ++f) {
            // Both hands are noted before the frame, so a release shows as held before and empty
            // after, and is recorded once per hand.
            const bool held[2] = {z->HeldAxe(0) != nullptr, z->HeldAxe(1) != nullptr};
            frame.Frame();
            if (Zn_Playing(*z, -1, ZN06A_MOT_IDLE_AXES))
                ++idleFrames;
            for (int hand = 0; hand < 2; ++hand)
                if (held[hand] && !z->HeldAxe(hand)) {
                    EXPECT_TRUE(Zn_Playing(*z, -1, r.motion));
                    // HeldAxe also gives null for a killed axe whose link is still set. An empty
                    // link right after the frame shows that the axe was let go.
                    EXPECT_EQ(nullptr, z->m_Axe[hand].Get()) << "thrown, not lost";
                    released[hand] = z->GetFrameNo();
                }
        }
        EXPECT_NEAR(r.wait, float(idleFrames), 1.0f) << "the idle while it waits";
        EXPECT_GE(released[1], r.second);
        // The release comes on the first frame at or past its mark, so up to about one frame late
        // is accepted: for 47, anything from 47 to just under 48.01.
        EXPECT_LT(released[1], r.second + 1.01f);
        EXPECT_GE(released[0], r.first);
        EXPECT_LT(released[0], r.first + 1.01f);
        FreshManager();
    }
}

// End with one axe held and one in flight: the held one goes at once, the flying one
// flies on. A zombie that dies after a ticket appearance falls with motion 126 of the
// shared bank; after anything else with the shared death.
TEST_F(ZnThrowerTest, Zn06AEndAndDeath)
{
    CZN06AAI* z = Axes(Front(0.0f, 25.0f), ZN06A_WAIT);
    ASSERT_NE(nullptr, z);
    Frames(1);
    CMissileAxe* flying = z->HeldAxe(1);
    CMissileAxe* held = z->HeldAxe(0);
    ASSERT_TRUE(flying && held);
    z->ThrowAxe(1);
    // No frame runs between this call and the checks, so they see what the mode change does by
    // itself. The new state is only requested so far, in m_ReqState.
    ASSERT_EQ(1, z->SetMode(ENEMYMODE_End));
    EXPECT_TRUE(held->IsKilled());
    EXPECT_EQ(nullptr, z->m_Axe[0].Get());
    EXPECT_FALSE(flying->IsKilled());
    EXPECT_EQ(ZXALL_END, z->m_ReqState);
    FreshManager();

    // Both ticket appearances are tried, with NOMOVE as the contrast. The frame before the death
    // lets the zombie be in that state when it dies, and the frame after it turns the request into
    // ZN06A_DEAD.
    for (int before : {ZN06A_APPEAR_TICKET01, ZN06A_APPEAR_TICKET02, ZN06A_NOMOVE}) {
        SCOPED_TRACE(before);
        CZN06AAI* d = Axes(Front(0.0f, 25.0f), before);
        ASSERT_NE(nullptr, d);
        Frames(1);
        ASSERT_EQ(1, d->SetMode(ENEMYMODE_Dead));
        Frames(1);
        ASSERT_EQ(ZN06A_DEAD, d->m_State);
        const bool ticket = before != ZN06A_NOMOVE;
        // Compares in both directions: the ticket motion must play after a ticket and must not
        // play after NOMOVE.
        EXPECT_EQ(ticket, Zn_Playing(*d, ZNALL_BANK, ZN06A_MOT_TICKET_DEATH)) << d->m_nMotionNo;
        FreshManager();
    }
}

// The enemy manager removes every projectile while a gas tank and two axes are held:
// the holders see them gone (the tank no longer carried, the hands empty), place and
// kill nothing, and the frames and the zombies' deletion that follow touch no freed
// projectile (the sanitizer build checks the memory).
TEST_F(ZnThrowerTest, KillMissileAllWhileHeld)
{
    // The manager's own removal, where the rig only records it.
    struct Removing : RecordingEnemyMgrNeighbours {
        // Names the base class so that the real removal runs and the recording version in between
        // is passed over.
        void MissileVanish(CMissile* m) override { CEnemyMgrNeighbours::MissileVanish(m); }
    } removing;
    EnemyMgrNeighbours_Install(&removing);
    thrower::ViewedZn03A* tank = Tank(Front(-4.0f, 57.0f), ZN03A_WAIT);
    // The extra wait of 200 frames keeps both axes in the hands; the few frames run before the
    // removal come nowhere near a release.
    CZN06AAI* axes = Axes(Front(4.0f, 25.0f), ZN06A_THROW_AXE01, 0, 200.0f);
    ASSERT_TRUE(tank && axes);
    Frames(2);
    ASSERT_NE(nullptr, tank->Tank());
    ASSERT_EQ(2, Held(axes));
    EXPECT_EQ(1, EnemyMgr_KillMissileAll());
    // The removal is checked in two stages. Right after the call the projectiles are killed and no
    // longer reported as held; the links themselves are checked as empty after the frames that
    // follow.
    EXPECT_EQ(nullptr, tank->Tank()) << "a killed tank is no longer live";
    EXPECT_EQ(0, Held(axes));
    Frames(3);
    EXPECT_EQ(nullptr, tank->m_Tank.Get()) << "deleted: the link emptied";
    EXPECT_EQ(0, tank->m_bCarrying);
    EXPECT_EQ(nullptr, axes->m_Axe[0].Get());
    EXPECT_EQ(nullptr, axes->m_Axe[1].Get());
    EXPECT_TRUE(Registered<CMissile>().empty());
    // Into the states that detach, kill or throw what they hold.
    Enter(tank, ZN03A_DEAD, ENEMYMODE_Dead);
    // Beyond the 200 frames of waiting, so the throw state goes on to its next step with nothing
    // in the hands.
    axes->m_StateTimer = 300.0f;
    axes->SetFrameNo(150.0f);
    Frames(3);
    Enter(tank, ZN03A_END, ENEMYMODE_End);
    axes->SetMode(ENEMYMODE_End);
    Frames(2);
    // The holders go last, after their projectiles, so their own clean-up runs with empty links.
    Delete(tank);
    Delete(axes);
    Frames(1);
    // The removing object is local to this test, so the rig's usual neighbours are put back before
    // it goes out of scope.
    EnemyMgrNeighbours_Install(&players);
}
