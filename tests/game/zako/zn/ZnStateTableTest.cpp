// Every state of the basic zombie (ZN00A, types 0-2), of the watching zombie (ZN01A,
// types 3, 4 and 9), the poster-tearing zombie (ZN05A, type 10), the threat-display
// zombie (ZN10A, type 14) and of ZN11A, ZN11B and ZN11X (types 15-17) in one table: a row puts a zako of a type at a camera distance, in view
// or behind the camera, under a permission situation, with a wait and flags; enters the
// state as the machine does and checks the motion its Init asked for (bank, number,
// link, start, speed, loop count), the draws it took of each stream, its rank, guards
// and switches; then, at a state timer and a motion frame, runs one Exec and checks the
// request it left (state and level), the motion and the draws it took, and the damage it
// dealt the players. The random picks are checked against a model of the streams.
#include "tests/game/zako/zn/ZnClassKit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/ModeCtrl.h"

using humankit::Stream;
using znclass::Call;
using znclass::Parse;
using znclass::Streams;
using znclass::Want;

namespace {

// The permission situations.
enum Perm {
    // The default of Row::perm. Stage leaves the players hurtable and uncaught and adds no second
    // zako, so a request that is missing here comes from the distance, the timer or the flags and
    // not from a refusal.
    P_GRANT,   // one zako, the players hurtable: the manager grants what it is asked
    // Stage writes 0 to players.hurtable. This is what parts the light attack from the others:
    // "wait: the attack request" still ends in ZN00A_ATTACK here, while "back: in the band,
    // refused" falls back to ZN00A_APPROACH.
    P_NOHURT,  // no player can be hurt: attacks, jumps and holds refused, the light attack not
    // Only players.caught is set; no zako is marked as the holder. That makes it another case than
    // P_BUSY: "wait: far, may not walk" stays in its wait because the walk is refused, not because
    // of a special scene.
    P_HELD,    // a player is held: walks and every attack refused
    // Stage makes a second zako, of type 0, and sets its m_bCatching by hand instead of playing a
    // grab through. The players themselves stay hurtable and uncaught.
    P_BUSY,    // another zako holds a player (a special scene)
    // The row's own zako then stands at a fixed place, so d and seen have no effect in these rows.
    // Whether it joins hangs on F_THROW: with it "approach" asks for ZNALL_PRE_PUSHDOWN, without
    // it for ZN00A_WAIT.
    P_PUSH,    // a push-down under way, its leader in front of the camera
    // Stage deletes the fixture's manager and builds the zako straight from a record. Until Reset
    // makes a new manager, mgr is null, so whatever runs in between has to test it.
    P_NOMGR,   // no enemy manager
};

// Set-up flags.
enum : unsigned {
    // Stage turns this into ZN00A_CF_REQUESTS in the creation record, so the class sets up its
    // request words itself. Rows of type 14 put bit 24 in the create field instead, since for that
    // class the same bit chooses blow 0.
    F_REQ = 1u << 0,        // create-flag bit 24: the request words
    // Needed wherever a row expects the plain attack in the band: with the grab ruled out, the
    // choice no longer hangs on a draw, and the row can name one request for the fixed seeds.
    F_NOCATCH = 1u << 1,    // created with the no-catch flag: LetsCatch answers 0 without a draw
    F_THROW = 1u << 2,      // created allowed to throw
    // Run sets m_bNoDead just before Enter. The classes differ in what they make of it: the ZN00A
    // hold keeps it and plays "22 n3" instead of "22 n1", while the 11A and 01A holds are expected
    // to clear it to nokill0.
    F_NOKILL = 1u << 3,     // no-kill set before Init (after a surprise grab)
    // Stage sets the main mode from this flag on every row, and Reset goes back to MAINMODE_GAME.
    // It shows in the loop count of the ZN00A hold, n7 against n1, whereas the 11A and 01A holds
    // stay at n0.
    F_TUTORIAL = 1u << 4,   // the mode controller runs the tutorial
    // Stage makes the zako in its class's wait, where the idle already plays, and entering the
    // wait again then changes nothing: that row expects "=" and no draws. Playing the walk first
    // forces a real change, with one integer and one float draw.
    F_WALKING = 1u << 5,    // the walk plays before Init, so an idle pick picks
    // Set after Init and before Exec, so it stands for a leap that is already under way when its
    // motion ends. The rows for a granted or refused hold use it to see whether m_bJumping is left
    // or cleared.
    F_JUMPING = 1u << 6,    // the jumping flag set before Exec
    // Run writes m_Mount.m_bRide for every row that has an Exec, so leaving the flag out means
    // "not riding". "escalator: let go" relies on this to get its request for ZN00A_APPROACH.
    F_MOUNTED = 1u << 7,    // riding a mount at Exec
    // Writes {0, 1} into the request words of CZN00AAI, the jump grab off and the attack on. It
    // may stand only in rows of that class, because Run casts to a reference and the cast throws
    // for another one.
    F_ATTACKREQ = 1u << 8,  // the jump grab already taken: the attack request alone
    // Takes precedence over seen and d: the zako is put 30 up and 15 ahead and is not moved again.
    // It tells "in view" from "on screen", as "05A wait: near, in view but off screen" needs to
    // get ZN05A_BACKCAMERA.
    F_HIGH = 1u << 9,       // near, straight ahead but high above the camera: in view, off screen
};

// END_NEAR raises m_bNearEnd alone, END_DONE raises it together with m_bEnded, since a motion that
// has ended is also near its end. States that wait for the real end, such as the leap, need
// END_DONE.
enum { END_NONE = 0, END_NEAR = 1, END_DONE = 2 };

// One situation and what is expected of it. The rows use designated initializers, which C++
// accepts only in the order the fields are declared, so moving a field breaks rows that name it.
// Negative numbers and null mostly mean "not checked" or "left as it is"; the exceptions are req
// and damage, where the default demands that nothing happened.
struct Row {
    const char* what;
    // The type chooses the class that is made and its wait state; the state is the number handed
    // to Enter. Nothing here checks that the two belong together, so a row has to pair them
    // rightly.
    int type, state;
    // Set-up.
    float d = 30.0f;
    // False puts the zako at +d on the z axis, behind the camera, at the same distance as a seen
    // one. So "near, unseen" at 30 and "far" at 30 differ only in the side they stand on.
    bool seen = true;
    int perm = P_GRANT;
    // Handed over at creation, as the manager does it or as m_AppearDelay in a record made by
    // hand. Waiting states compare their timer with it: with 60, "run and grab" still idles at
    // timer 59 and starts its run at 60.
    float wait = 0.0f;
    // The F_ bits, not creation flags: Stage translates some of them into creation flags, and Run
    // applies others to the finished zako. Raw creation bits go into create.
    unsigned flags = 0;
    // Init: the motion change ("=" none, null unchecked), the draws, other results.
    const char* motion = nullptr;
    // -1 leaves the draws unchecked, 0 demands that the stream was not touched. In the table a
    // number with letters before it, such as "idle36", goes with one integer draw, and "~" with a
    // float draw; "10A wait" is the one row that expects two floats.
    int ints = -1, floats = -1;
    // Words of a key and a number run together, such as "rank8 noint1 hp0.33". The kit knows most
    // keys; "phase", "variant", "blow" and "radius" are answered by OwnKey. An empty string asks
    // for no further check.
    const char* initAlso = "";
    // Exec (timer below 0: none): the state timer, the main frame, the end flags, the
    // words of the state (-1 left), a motion to play first.
    float timer = -1.0f, frame = -1.0f;
    // phase and action overwrite the class's words after Init, so a row can begin in the middle of
    // a hold. With phase 4 and action still down at frame 20 the ZN00A hold bites; with action 1
    // at frame 90 it lets go and deals no damage.
    int end = END_NONE, phase = -1, action = -1;
    const char* play = nullptr;
    // Its request (state -1: none), the motion it changed to, its draws, its damage
    // ("player kind", null none), other results.
    int req = -1, level = STATELV_NORMAL;
    // Only changes made during the Exec count, as Run marks the place in the call log just before
    // it. "=" demands that there was none, which "11A strike: runs" uses to show that at 30 the
    // run goes on.
    const char* execMotion = nullptr;
    // Counted from a fresh snapshot taken right before the Exec, apart from Init's draws. "run and
    // grab: waits" sets both to 0, which proves that the run is not picked early.
    int execInts = -1, execFloats = -1;
    // A row without damage is a check too: frame 76 of the ZN00A strike expects none and frame 77
    // expects "0 3", so the pair pins the frame of the blow from both sides.
    const char* damage = nullptr;
    // Written like initAlso but read after the Exec, so the same key can be checked twice in one
    // row: "attack1" after Init and "attack0" once the blow has landed.
    const char* execAlso = "";
    // Create flags besides those of the set-up flags.
    uint32_t create = 0;
};

// AD itself is not named in the table, but the E3 rows fence it in: 34 counts as within AD + 15
// and 36 does not, so AD lies between about 19 and 21, and 18.5 falls in the band. The type-14
// rows use 19 and 21 instead, because that class still finds 19 too close.
constexpr float kBand = 18.5f;   // in the attack band (AD - 3 <= d < AD)
// Close enough that the deciding states step back before they think of an attack. The 11A strike
// has a limit of its own and is tested at 16.
constexpr float kClose = 15.0f;  // below AD - 3
// The same value as the default of Row::d, so a row that gives no distance stands far off.
// Changing one without the other would make the two ways of writing "far" differ.
constexpr float kFar = 30.0f;

// Rows are run from top to bottom, and each starts from the same seeds on a fresh scene, so they
// may be reordered or added to freely. Many come in pairs around a limit, such as timers 35 and 36
// or frames 62 and 63; keep both when a limit moves. The test at the end demands a row for every
// state in the ranges it lists.
const Row kRows[] = {
    // ---- 126 ZN00A_WAIT ----
    {.what = "wait: the idle pick", .type = 0, .state = ZN00A_WAIT, .flags = F_WALKING, .motion = "idle36 L ~",
     .ints = 1, .floats = 1},
    {.what = "wait: the idle already plays", .type = 0, .state = ZN00A_WAIT, .motion = "=", .ints = 0, .floats = 0},
    {.what = "wait: settling", .type = 0, .state = ZN00A_WAIT, .timer = 35.0f},
    {.what = "wait: too close", .type = 0, .state = ZN00A_WAIT, .d = kClose, .timer = 36.0f, .req = ZN00A_BACKCAMERA},
    {.what = "wait: near, unseen", .type = 0, .state = ZN00A_WAIT, .seen = false, .timer = 36.0f,
     .req = ZN00A_BACKCAMERA},
    {.what = "wait: far", .type = 0, .state = ZN00A_WAIT, .timer = 36.0f, .req = ZN00A_APPROACH},
    {.what = "wait: far, may not walk", .type = 0, .state = ZN00A_WAIT, .perm = P_HELD, .timer = 36.0f},
    {.what = "wait: a special scene", .type = 0, .state = ZN00A_WAIT, .d = kClose, .perm = P_BUSY, .timer = 36.0f},
    {.what = "wait: the jump-grab request", .type = 0, .state = ZN00A_WAIT, .d = kBand, .flags = F_REQ, .timer = 36.0f,
     .req = ZN00A_TSUKAMI_JUMP, .execAlso = "jumping1 mode0 jumpreq0"},
    {.what = "wait: the jump-grab request without a manager", .type = 0, .state = ZN00A_WAIT, .d = kBand,
     .perm = P_NOMGR, .flags = F_REQ, .timer = 36.0f, .execAlso = "jumpreq1"},
    {.what = "wait: the attack request", .type = 0, .state = ZN00A_WAIT, .d = kBand, .perm = P_NOHURT,
     .flags = F_ATTACKREQ, .timer = 36.0f, .req = ZN00A_ATTACK, .execFloats = 0},
    {.what = "wait: the attack request refused", .type = 0, .state = ZN00A_WAIT, .d = kBand, .perm = P_HELD,
     .flags = F_ATTACKREQ, .timer = 36.0f},
    {.what = "wait: the next attack", .type = 0, .state = ZN00A_WAIT, .d = kBand, .flags = F_NOCATCH, .timer = 36.0f,
     .req = ZN00A_ATTACK},
    {.what = "wait: nothing granted", .type = 0, .state = ZN00A_WAIT, .d = kBand, .perm = P_NOHURT, .timer = 36.0f,
     .req = ZN00A_ATTACK_WAIT},
    {.what = "wait: joins the push-down", .type = 0, .state = ZN00A_WAIT, .perm = P_PUSH, .flags = F_THROW,
     .timer = 0.0f, .req = ZNALL_PRE_PUSHDOWN},
    // ---- 127 ZN00A_APPROACH ----
    {.what = "approach", .type = 0, .state = ZN00A_APPROACH, .motion = "37 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank2", .timer = 0.0f},
    {.what = "approach: too close", .type = 0, .state = ZN00A_APPROACH, .d = kClose, .timer = 0.0f,
     .req = ZN00A_BACKCAMERA},
    {.what = "approach: near, unseen", .type = 0, .state = ZN00A_APPROACH, .seen = false, .timer = 0.0f,
     .req = ZN00A_BACKCAMERA},
    {.what = "approach: may not walk", .type = 0, .state = ZN00A_APPROACH, .perm = P_HELD, .timer = 0.0f,
     .req = ZN00A_WAIT},
    {.what = "approach: without a manager", .type = 0, .state = ZN00A_APPROACH, .perm = P_NOMGR, .timer = 0.0f,
     .req = ZN00A_WAIT},
    {.what = "approach: joins the push-down", .type = 0, .state = ZN00A_APPROACH, .perm = P_PUSH, .flags = F_THROW,
     .timer = 0.0f, .req = ZNALL_PRE_PUSHDOWN},
    {.what = "approach: no place in the push-down", .type = 0, .state = ZN00A_APPROACH, .perm = P_PUSH,
     .timer = 0.0f, .req = ZN00A_WAIT},
    {.what = "approach: the jump-grab request", .type = 0, .state = ZN00A_APPROACH, .d = kBand, .flags = F_REQ,
     .timer = 0.0f, .req = ZN00A_TSUKAMI_JUMP, .level = STATELV_EVENT, .execAlso = "mode11 jumping1"},
    {.what = "approach: the next attack", .type = 0, .state = ZN00A_APPROACH, .d = kBand, .flags = F_NOCATCH,
     .timer = 0.0f, .req = ZN00A_ATTACK},
    // ---- 128 ZN00A_BACKCAMERA ----
    {.what = "back", .type = 0, .state = ZN00A_BACKCAMERA, .d = kBand, .motion = "37 L ~ x-1", .ints = 0, .floats = 1,
     .initAlso = "rank5", .timer = 47.0f},
    {.what = "back: a held player", .type = 0, .state = ZN00A_BACKCAMERA, .perm = P_BUSY, .timer = 0.0f,
     .req = ZN00A_WAIT},
    {.what = "back: in the band, granted", .type = 0, .state = ZN00A_BACKCAMERA, .d = kBand, .timer = 48.0f,
     .req = ZN00A_ATTACK},
    {.what = "back: in the band, refused", .type = 0, .state = ZN00A_BACKCAMERA, .d = kBand, .perm = P_NOHURT,
     .timer = 48.0f, .req = ZN00A_APPROACH},
    {.what = "back: far", .type = 0, .state = ZN00A_BACKCAMERA, .timer = 48.0f, .req = ZN00A_APPROACH},
    {.what = "back: not in view", .type = 0, .state = ZN00A_BACKCAMERA, .seen = false, .timer = 48.0f},
    // ---- 129 ZN00A_ATTACK ----
    {.what = "attack", .type = 0, .state = ZN00A_ATTACK, .d = kBand, .motion = "18 L", .ints = 0, .floats = 0,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 76.0f, .execAlso = "attack1"},
    {.what = "attack: the blow", .type = 0, .state = ZN00A_ATTACK, .d = kBand, .timer = 0.0f, .frame = 77.0f,
     .damage = "0 3", .execAlso = "attack0 cool120"},
    {.what = "attack: near its end", .type = 0, .state = ZN00A_ATTACK, .d = kBand, .timer = 0.0f, .frame = 90.0f,
     .end = END_NEAR, .action = 1, .req = ZN00A_APPROACH},
    // ---- 130 ZN00A_ATTACK_WAIT ----
    {.what = "attack wait", .type = 0, .state = ZN00A_ATTACK_WAIT, .flags = F_WALKING, .motion = "idle36 L ~",
     .ints = 1, .floats = 1, .initAlso = "rank4", .timer = 0.0f},
    {.what = "attack wait: gives up", .type = 0, .state = ZN00A_ATTACK_WAIT, .d = kBand, .timer = 120.0f,
     .req = ZN00A_WAIT},
    {.what = "attack wait: a held player", .type = 0, .state = ZN00A_ATTACK_WAIT, .perm = P_BUSY, .timer = 0.0f,
     .req = ZN00A_WAIT},
    {.what = "attack wait: too close", .type = 0, .state = ZN00A_ATTACK_WAIT, .d = kClose, .timer = 0.0f,
     .req = ZN00A_BACKCAMERA},
    {.what = "attack wait: nothing granted stays", .type = 0, .state = ZN00A_ATTACK_WAIT, .d = kBand,
     .perm = P_NOHURT, .timer = 0.0f},
    {.what = "attack wait: the jump-grab request", .type = 0, .state = ZN00A_ATTACK_WAIT, .d = kBand, .flags = F_REQ,
     .timer = 0.0f, .req = ZN00A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    // ---- 131 ZN00A_TSUKAMI_JUMP ----
    {.what = "leap", .type = 0, .state = ZN00A_TSUKAMI_JUMP, .d = kBand, .motion = "21 L", .ints = 0, .floats = 0,
     .timer = 0.0f, .frame = 51.0f, .execAlso = "noint0"},
    {.what = "leap: past its guard frame", .type = 0, .state = ZN00A_TSUKAMI_JUMP, .d = kBand, .timer = 0.0f,
     .frame = 52.0f, .execAlso = "noint1 nokill0"},
    {.what = "leap: the hold granted", .type = 0, .state = ZN00A_TSUKAMI_JUMP, .d = kBand, .flags = F_JUMPING,
     .timer = 0.0f, .end = END_DONE, .req = ZN00A_TSUKAMI, .execAlso = "catching1"},
    {.what = "leap: the hold refused", .type = 0, .state = ZN00A_TSUKAMI_JUMP, .d = kBand, .perm = P_NOHURT,
     .flags = F_JUMPING, .timer = 0.0f, .end = END_DONE, .req = ZN00A_WAIT, .execAlso = "catching0 jumping0"},
    // ---- 132 ZN00A_TSUKAMI ----
    {.what = "hold", .type = 0, .state = ZN00A_TSUKAMI, .d = kBand, .motion = "22 n1", .ints = 0, .floats = 0,
     .initAlso = "rank8 noint1 nokill0", .timer = 0.0f, .end = END_DONE, .execMotion = "23 n1"},
    {.what = "hold after a surprise grab", .type = 0, .state = ZN00A_TSUKAMI, .d = kBand, .flags = F_NOKILL,
     .motion = "22 n3", .initAlso = "nokill1"},
    {.what = "hold in the tutorial", .type = 0, .state = ZN00A_TSUKAMI, .d = kBand, .flags = F_TUTORIAL,
     .motion = "22 n7"},
    {.what = "hold: the second phase", .type = 0, .state = ZN00A_TSUKAMI, .d = kBand, .timer = 0.0f, .end = END_DONE,
     .phase = 2, .execMotion = "25 n1"},
    {.what = "hold: the bite", .type = 0, .state = ZN00A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 20.0f,
     .end = END_NEAR, .phase = 4, .damage = "2 14"},
    {.what = "hold: let go", .type = 0, .state = ZN00A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 90.0f,
     .end = END_NEAR, .phase = 4, .action = 1, .req = ZN00A_WAIT},
    {.what = "hold: guards down", .type = 0, .state = ZN00A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 90.0f,
     .phase = 4, .action = 1, .execAlso = "noint0 nokill0"},
    // ---- 133 ZN00A_RUN ----
    {.what = "run", .type = 0, .state = ZN00A_RUN, .motion = "run19 L ~", .ints = 1, .floats = 1, .initAlso = "rank3",
     .timer = 0.0f},
    {.what = "run: too close", .type = 0, .state = ZN00A_RUN, .d = kClose, .timer = 0.0f, .req = ZN00A_BACKCAMERA},
    {.what = "run: the next attack", .type = 0, .state = ZN00A_RUN, .d = kBand, .flags = F_NOCATCH | F_REQ,
     .timer = 0.0f, .req = ZN00A_ATTACK},
    // ---- 134 ZN00A_SURPRISE_TSUKAMI ----
    {.what = "surprise grab", .type = 0, .state = ZN00A_SURPRISE_TSUKAMI, .seen = false, .motion = "21 L /0.4",
     .ints = 0, .floats = 0, .initAlso = "noint1 nokill1", .timer = 1.0f, .execAlso = "stop1"},
    {.what = "surprise grab: seen at once", .type = 0, .state = ZN00A_SURPRISE_TSUKAMI, .timer = 1.0f,
     .execAlso = "stop0"},
    {.what = "surprise grab: jumps late in the leap", .type = 0, .state = ZN00A_SURPRISE_TSUKAMI, .timer = 1.0f,
     .frame = 98.0f, .execAlso = "jumping1"},
    {.what = "surprise grab: the hold granted", .type = 0, .state = ZN00A_SURPRISE_TSUKAMI, .flags = F_JUMPING,
     .timer = 1.0f, .end = END_DONE, .req = ZN00A_TSUKAMI, .execAlso = "nokill1"},
    {.what = "surprise grab: the hold refused", .type = 0, .state = ZN00A_SURPRISE_TSUKAMI, .perm = P_NOHURT,
     .timer = 1.0f, .end = END_DONE, .req = ZN00A_WAIT, .execAlso = "noint0 nokill0 jumping0"},
    // ---- 135 ZN00A_RUN_TSUKAMI ----
    {.what = "run and grab", .type = 0, .state = ZN00A_RUN_TSUKAMI, .motion = "run19 L ~", .ints = 1, .floats = 1,
     .initAlso = "rank3 mode2", .timer = 0.0f},
    {.what = "run and grab: waits", .type = 0, .state = ZN00A_RUN_TSUKAMI, .wait = 60.0f, .motion = "36 L ~",
     .ints = 0, .floats = 1, .initAlso = "mode2", .timer = 59.0f, .execInts = 0, .execFloats = 0},
    {.what = "run and grab: the wait over", .type = 0, .state = ZN00A_RUN_TSUKAMI, .wait = 60.0f, .timer = 60.0f,
     .execMotion = "run19 L ~", .execInts = 1, .execFloats = 1},
    {.what = "run and grab: may not run on", .type = 0, .state = ZN00A_RUN_TSUKAMI, .perm = P_HELD, .timer = 0.0f,
     .req = ZN00A_WAIT},
    {.what = "run and grab: the jump", .type = 0, .state = ZN00A_RUN_TSUKAMI, .d = kBand, .timer = 0.0f,
     .req = ZN00A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "run and grab: no jump", .type = 0, .state = ZN00A_RUN_TSUKAMI, .d = kClose, .perm = P_NOHURT,
     .timer = 0.0f, .req = ZN00A_ATTACK_WAIT},
    // ---- 136 ZN00A_RUN_ATTACK ----
    {.what = "run and strike", .type = 0, .state = ZN00A_RUN_ATTACK, .perm = P_HELD, .wait = 60.0f,
     .motion = "36 L ~", .ints = 0, .floats = 1, .initAlso = "rank3 mode2", .timer = 10.0f},
    {.what = "run and strike: too close", .type = 0, .state = ZN00A_RUN_ATTACK, .d = kClose, .timer = 0.0f,
     .req = ZN00A_BACKCAMERA},
    {.what = "run and strike: the blow granted", .type = 0, .state = ZN00A_RUN_ATTACK, .d = kBand, .timer = 0.0f,
     .req = ZN00A_ATTACK},
    {.what = "run and strike: the blow refused", .type = 0, .state = ZN00A_RUN_ATTACK, .d = kBand, .perm = P_NOHURT,
     .timer = 0.0f, .req = ZN00A_ATTACK_WAIT},
    {.what = "run and strike: may not run on", .type = 0, .state = ZN00A_RUN_ATTACK, .perm = P_HELD, .timer = 0.0f,
     .req = ZN00A_WAIT},
    // ---- 137 ZN00A_RUN_ATTACK_E3 ----
    {.what = "E3 run", .type = 0, .state = ZN00A_RUN_ATTACK_E3, .d = 36.0f, .motion = "20 L ~", .ints = 0,
     .floats = 1, .initAlso = "rank3 mode0", .timer = 0.0f},
    {.what = "E3 run: walks within AD + 15", .type = 0, .state = ZN00A_RUN_ATTACK_E3, .d = 34.0f, .timer = 0.0f,
     .req = ZN00A_APPROACH},
    {.what = "E3 run: waits", .type = 0, .state = ZN00A_RUN_ATTACK_E3, .d = 36.0f, .wait = 60.0f, .motion = "36 L ~",
     .floats = 1, .timer = 60.0f, .execMotion = "20 L ~", .execFloats = 1},
    // ---- 138-140 ZN00A_WAIT_AND_DASH_01 to _03 ----
    {.what = "wait and dash 1", .type = 0, .state = ZN00A_WAIT_AND_DASH_01, .motion = "11", .ints = 0, .floats = 0,
     .initAlso = "rank8 noint1 nokill1 hp0.33", .timer = 0.0f, .frame = 265.0f, .execAlso = "noint1 nokill1"},
    {.what = "wait and dash 2", .type = 0, .state = ZN00A_WAIT_AND_DASH_02, .motion = "12",
     .initAlso = "hp0.33", .timer = 0.0f, .frame = 266.0f, .execAlso = "noint1 nokill0"},
    {.what = "wait and dash 3", .type = 0, .state = ZN00A_WAIT_AND_DASH_03, .motion = "13", .timer = 0.0f,
     .frame = 321.0f, .execAlso = "noint0 nokill0"},
    {.what = "wait and dash: near its end", .type = 0, .state = ZN00A_WAIT_AND_DASH_01, .timer = 0.0f,
     .end = END_NEAR, .req = ZN00A_APPROACH},
    // ---- 141, 142 ZN00A_PETITDASH, _E3 ----
    {.what = "short dash", .type = 0, .state = ZN00A_PETITDASH, .motion = "196:42 L ~0.1", .ints = 0, .floats = 1,
     .initAlso = "rank3 noint1 nokill0 wall0", .timer = 0.0f, .end = END_NEAR, .req = ZN00A_APPROACH},
    {.what = "short dash E3", .type = 0, .state = ZN00A_PETITDASH_E3, .motion = "196:43 L ~0.1", .ints = 0,
     .floats = 1, .initAlso = "rank3 noint1 nokill0 wall1", .timer = 0.0f, .end = END_NEAR, .req = ZN00A_APPROACH},
    // ---- 143-145 ZN00A_NOMOVE, _EX, ZN00A_MACHIBUSE ----
    {.what = "stand still", .type = 0, .state = ZN00A_NOMOVE, .motion = "36 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank8 noint1 nokill0", .timer = 10000.0f},
    {.what = "stand still: the wait over", .type = 0, .state = ZN00A_NOMOVE, .wait = 60.0f, .timer = 60.0f,
     .req = ZN00A_APPROACH},
    {.what = "stand still EX", .type = 0, .state = ZN00A_NOMOVE_EX, .wait = 60.0f, .motion = "36 L ~", .floats = 1,
     .initAlso = "rank8 noint0", .timer = 59.0f},
    {.what = "ambush: unseen", .type = 0, .state = ZN00A_MACHIBUSE, .seen = false, .motion = "36 L ~", .floats = 1,
     .initAlso = "rank8", .timer = 0.0f},
    {.what = "ambush: seen, granted", .type = 0, .state = ZN00A_MACHIBUSE, .d = kBand, .timer = 0.0f,
     .req = ZN00A_ATTACK},
    {.what = "ambush: seen, refused", .type = 0, .state = ZN00A_MACHIBUSE, .d = kBand, .perm = P_NOHURT,
     .timer = 0.0f, .req = ZN00A_WAIT},
    // ---- 146 ZN00A_RIDE_ESCALATOR ----
    {.what = "escalator", .type = 0, .state = ZN00A_RIDE_ESCALATOR, .flags = F_MOUNTED, .motion = "esc36 L ~",
     .ints = 1, .floats = 1, .initAlso = "rank8 react0", .timer = 0.0f},
    {.what = "escalator: let go", .type = 0, .state = ZN00A_RIDE_ESCALATOR, .timer = 0.0f, .req = ZN00A_APPROACH},
    // ---- 147, 148 ZN00A_TSUKAMI_UNDERTABLE, _SUCCESS ----
    {.what = "under the table", .type = 0, .state = ZN00A_TSUKAMI_UNDERTABLE, .d = kBand, .motion = "14 n1",
     .ints = 0, .floats = 0, .initAlso = "mode11 rank8 noint1 nokill1 react0 floor0 wall0 msg10", .timer = 0.0f,
     .end = END_DONE, .execMotion = "15 n1"},
    {.what = "under the table: the last phase", .type = 0, .state = ZN00A_TSUKAMI_UNDERTABLE, .d = kBand,
     .timer = 0.0f, .end = END_DONE, .phase = 2, .execMotion = "17 n1"},
    {.what = "under the table: the bite", .type = 0, .state = ZN00A_TSUKAMI_UNDERTABLE, .d = kBand, .timer = 0.0f,
     .frame = 48.0f, .end = END_NEAR, .phase = 3, .damage = "2 2"},
    {.what = "under the table: let go", .type = 0, .state = ZN00A_TSUKAMI_UNDERTABLE, .d = kBand, .timer = 0.0f,
     .frame = 240.0f, .end = END_NEAR, .phase = 3, .action = 1, .req = ZN00A_WAIT},
    {.what = "under the table: guards down", .type = 0, .state = ZN00A_TSUKAMI_UNDERTABLE, .d = kBand, .timer = 0.0f,
     .frame = 248.0f, .phase = 3, .action = 1, .play = "17", .execAlso = "noint0 nokill0"},
    {.what = "broken free", .type = 0, .state = ZN00A_TSUKAMI_UNDERTABLE_SUCCESS, .d = kBand, .motion = "16 L",
     .ints = 0, .floats = 0, .initAlso = "rank3 react0 noint1 nokill0 msg11", .timer = 0.0f, .end = END_NEAR,
     .req = ZN00A_WAIT, .execAlso = "domino0 knock90"},

    // ---- The variants decide as type 0 ----
    {.what = "type 1 wait: far", .type = 1, .state = ZN00A_WAIT, .flags = F_WALKING, .motion = "idle36 L ~",
     .ints = 1, .floats = 1, .timer = 36.0f, .req = ZN00A_APPROACH},
    {.what = "type 2 attack: the blow", .type = 2, .state = ZN00A_ATTACK, .d = kBand, .motion = "18 L",
     .timer = 0.0f, .frame = 77.0f, .damage = "0 3"},

    // ---- 285-300 ZN11A ----
    {.what = "11A wait: always its idle", .type = 15, .state = ZN11A_WAIT, .motion = "13 L ~", .ints = 0,
     .floats = 1, .timer = 36.0f, .req = ZN11A_APPROACH},
    {.what = "11A wait: too close", .type = 15, .state = ZN11A_WAIT, .d = kClose, .timer = 36.0f,
     .req = ZN11A_BACKCAMERA},
    {.what = "11A wait: no requests", .type = 15, .state = ZN11A_WAIT, .d = kBand, .flags = F_NOCATCH | F_REQ,
     .timer = 36.0f, .req = ZN11A_ATTACK},
    {.what = "11A approach", .type = 15, .state = ZN11A_APPROACH, .perm = P_HELD, .motion = "14 L ~", .floats = 1,
     .initAlso = "rank2", .timer = 0.0f, .req = ZN11A_WAIT},
    {.what = "11A back", .type = 15, .state = ZN11A_BACKCAMERA, .motion = "14 L ~ x-1", .floats = 1,
     .initAlso = "rank5", .timer = 48.0f, .req = ZN11A_APPROACH},
    {.what = "11A strike: runs", .type = 15, .state = ZN11A_ATTACK, .motion = "8 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 10.0f, .execMotion = "="},
    {.what = "11A strike: lunges", .type = 15, .state = ZN11A_ATTACK, .d = 16.0f, .timer = 0.0f, .frame = 10.0f,
     .execMotion = "6 L"},
    {.what = "11A strike: the blow", .type = 15, .state = ZN11A_ATTACK, .d = kFar, .timer = 0.0f, .frame = 77.0f,
     .damage = "0 14", .execAlso = "attack0 cool120"},
    {.what = "11A strike: walks on", .type = 15, .state = ZN11A_ATTACK, .timer = 0.0f, .frame = 100.0f,
     .end = END_NEAR, .action = 1, .req = ZN11A_APPROACH},
    {.what = "11A attack wait", .type = 15, .state = ZN11A_ATTACK_WAIT, .d = kBand, .perm = P_NOHURT,
     .motion = "13 L ~", .floats = 1, .initAlso = "rank4", .timer = 0.0f},
    {.what = "11A attack wait: gives up", .type = 15, .state = ZN11A_ATTACK_WAIT, .timer = 120.0f,
     .req = ZN11A_WAIT},
    {.what = "11A leap", .type = 15, .state = ZN11A_TSUKAMI_JUMP, .d = kBand, .motion = "9 L", .timer = 0.0f,
     .frame = 50.0f, .execAlso = "noint0"},
    {.what = "11A leap: past frame 50", .type = 15, .state = ZN11A_TSUKAMI_JUMP, .d = kBand, .timer = 0.0f,
     .frame = 51.0f, .execAlso = "noint1"},
    {.what = "11A leap: the hold", .type = 15, .state = ZN11A_TSUKAMI_JUMP, .d = kBand, .flags = F_JUMPING,
     .timer = 0.0f, .end = END_DONE, .req = ZN11A_TSUKAMI},
    {.what = "11A hold", .type = 15, .state = ZN11A_TSUKAMI, .d = kBand, .flags = F_NOKILL | F_TUTORIAL,
     .motion = "10 n0", .initAlso = "rank8 noint1 nokill0", .timer = 0.0f, .end = END_DONE, .execMotion = "11 n0"},
    {.what = "11A hold: the bite", .type = 15, .state = ZN11A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 20.0f,
     .phase = 3, .damage = "2 14"},
    {.what = "11A hold: let go", .type = 15, .state = ZN11A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 100.0f,
     .end = END_NEAR, .phase = 3, .action = 1, .req = ZN11A_WAIT},
    {.what = "11A run", .type = 15, .state = ZN11A_RUN, .d = kClose, .motion = "run8 L ~", .ints = 1, .floats = 1,
     .initAlso = "rank3", .timer = 0.0f, .req = ZN11A_BACKCAMERA},
    {.what = "11A surprise grab", .type = 15, .state = ZN11A_SURPRISE_TSUKAMI, .flags = F_JUMPING, .motion = "9 L /0.4",
     .initAlso = "noint1 nokill1", .timer = 1.0f, .end = END_DONE, .req = ZN11A_TSUKAMI},
    {.what = "11A run and grab", .type = 15, .state = ZN11A_RUN_TSUKAMI, .wait = 30.0f, .motion = "13 L ~",
     .ints = 0, .floats = 1, .initAlso = "rank3 mode2", .timer = 30.0f, .execMotion = "run8 L ~", .execInts = 1,
     .execFloats = 1},
    {.what = "11A run and strike", .type = 15, .state = ZN11A_RUN_ATTACK, .d = kBand, .motion = "run8 L ~",
     .ints = 1, .floats = 1, .initAlso = "mode2", .timer = 0.0f, .req = ZN11A_ATTACK},
    {.what = "11A short dash", .type = 15, .state = ZN11A_PETITDASH, .motion = "196:42 L ~0.1", .floats = 1,
     .initAlso = "rank3 noint1 nokill0 wall0", .timer = 0.0f, .end = END_NEAR, .req = ZN11A_APPROACH},
    {.what = "11A stand still", .type = 15, .state = ZN11A_NOMOVE, .wait = 60.0f, .motion = "13 L ~", .floats = 1,
     .initAlso = "rank8 noint1 nokill0", .timer = 60.0f, .req = ZN11A_APPROACH},
    {.what = "11A ambush", .type = 15, .state = ZN11A_MACHIBUSE, .d = kBand, .motion = "13 L ~", .floats = 1,
     .initAlso = "rank8", .timer = 0.0f, .req = ZN11A_ATTACK},
    {.what = "11A driver 05", .type = 15, .state = ZN11A_DRIVER_05, .motion = "4", .ints = 0, .floats = 0,
     .initAlso = "rank8 noint1 nokill0 floor0 wall0", .timer = 1000.0f, .end = END_DONE},
    {.what = "11A driver 06", .type = 15, .state = ZN11A_DRIVER_06, .motion = "5",
     .initAlso = "rank8 noint1 nokill1 floor0 wall0", .timer = 1000.0f, .end = END_DONE},
    {.what = "11B wait: as 11A", .type = 16, .state = ZN11A_WAIT, .motion = "13 L ~", .floats = 1, .timer = 36.0f,
     .req = ZN11A_APPROACH},

    // ---- 288, ZN11X's own strike ----
    {.what = "11X strike", .type = 17, .state = ZN11A_ATTACK, .motion = "x17 L", .ints = 1, .floats = 0,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 60.0f, .play = "196:17"},
    {.what = "11X strike: the short blow", .type = 17, .state = ZN11A_ATTACK, .timer = 0.0f, .frame = 61.0f,
     .play = "196:17", .damage = "0 3", .execAlso = "attack0 cool120"},
    {.what = "11X strike: the long blow waits", .type = 17, .state = ZN11A_ATTACK, .timer = 0.0f, .frame = 88.0f,
     .play = "196:18"},
    {.what = "11X strike: the long blow", .type = 17, .state = ZN11A_ATTACK, .timer = 0.0f, .frame = 89.0f,
     .end = END_NEAR, .play = "196:18", .req = ZN11A_APPROACH, .damage = "0 3"},

    // ---- 149-162 ZN01A (types 3, 4, 9; its own bank is 196) ----
    {.what = "01A wait: the idle pick", .type = 3, .state = ZN01A_WAIT, .flags = F_WALKING, .motion = "idle38 L ~",
     .ints = 1, .floats = 1},
    {.what = "01A wait: settling", .type = 3, .state = ZN01A_WAIT, .d = kClose, .timer = 35.0f},
    {.what = "01A wait: too close", .type = 3, .state = ZN01A_WAIT, .d = kClose, .timer = 36.0f,
     .req = ZN01A_BACKCAMERA},
    {.what = "01A wait: near, unseen", .type = 3, .state = ZN01A_WAIT, .seen = false, .timer = 36.0f,
     .req = ZN01A_BACKCAMERA},
    {.what = "01A wait: the next attack", .type = 3, .state = ZN01A_WAIT, .d = kBand, .flags = F_NOCATCH,
     .timer = 36.0f, .req = ZN01A_ATTACK},
    {.what = "01A wait: far", .type = 3, .state = ZN01A_WAIT, .timer = 36.0f, .req = ZN01A_APPROACH},
    {.what = "01A wait: far, may not walk", .type = 3, .state = ZN01A_WAIT, .perm = P_HELD, .timer = 36.0f},
    {.what = "01A wait: far, others pushing down: walks unasked", .type = 3, .state = ZN01A_WAIT, .perm = P_PUSH,
     .timer = 36.0f, .req = ZN01A_APPROACH},
    {.what = "01A wait: joins the push-down", .type = 3, .state = ZN01A_WAIT, .perm = P_PUSH, .flags = F_THROW,
     .timer = 0.0f, .req = ZNALL_PRE_PUSHDOWN},
    {.what = "01A approach", .type = 3, .state = ZN01A_APPROACH, .motion = "41 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank2", .timer = 0.0f},
    {.what = "01A approach: the next attack", .type = 3, .state = ZN01A_APPROACH, .d = kBand, .flags = F_NOCATCH,
     .timer = 0.0f, .req = ZN01A_ATTACK},
    {.what = "01A approach: may not walk", .type = 3, .state = ZN01A_APPROACH, .perm = P_HELD, .timer = 0.0f,
     .req = ZN01A_WAIT},
    {.what = "01A approach: no place in the push-down", .type = 3, .state = ZN01A_APPROACH, .perm = P_PUSH,
     .timer = 0.0f, .req = ZN01A_WAIT},
    {.what = "01A back", .type = 3, .state = ZN01A_BACKCAMERA, .d = kClose, .motion = "19 L ~", .ints = 0,
     .floats = 1, .initAlso = "rank5", .timer = 0.0f},
    {.what = "01A back: far walks without settling", .type = 3, .state = ZN01A_BACKCAMERA, .timer = 0.0f,
     .req = ZN01A_APPROACH},
    {.what = "01A back: not in view", .type = 3, .state = ZN01A_BACKCAMERA, .seen = false, .timer = 48.0f},
    {.what = "01A back: in the band, the next attack", .type = 3, .state = ZN01A_BACKCAMERA, .d = kBand,
     .flags = F_NOCATCH, .timer = 0.0f, .req = ZN01A_ATTACK},
    {.what = "01A back: a held player", .type = 3, .state = ZN01A_BACKCAMERA, .perm = P_BUSY, .timer = 0.0f,
     .req = ZN01A_WAIT},
    {.what = "01A strike", .type = 3, .state = ZN01A_ATTACK, .d = kBand, .motion = "s17 L", .ints = 1, .floats = 0,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 62.0f, .play = "17"},
    {.what = "01A strike: the short blow", .type = 3, .state = ZN01A_ATTACK, .d = kBand, .timer = 0.0f,
     .frame = 63.0f, .play = "17", .damage = "0 3", .execAlso = "attack0 cool120"},
    {.what = "01A strike: the long blow waits", .type = 3, .state = ZN01A_ATTACK, .d = kBand, .timer = 0.0f,
     .frame = 90.0f, .play = "18"},
    {.what = "01A strike: the long blow", .type = 3, .state = ZN01A_ATTACK, .d = kBand, .timer = 0.0f,
     .frame = 91.0f, .end = END_NEAR, .play = "18", .req = ZN01A_APPROACH, .damage = "0 3"},
    {.what = "01A attack wait", .type = 3, .state = ZN01A_ATTACK_WAIT, .d = kBand, .perm = P_NOHURT,
     .flags = F_WALKING, .motion = "idle38 L ~", .ints = 1, .floats = 1, .initAlso = "rank4", .timer = 0.0f},
    {.what = "01A attack wait: gives up", .type = 3, .state = ZN01A_ATTACK_WAIT, .d = kBand, .timer = 120.0f,
     .req = ZN01A_WAIT},
    {.what = "01A attack wait: too close", .type = 3, .state = ZN01A_ATTACK_WAIT, .d = kClose, .timer = 0.0f,
     .req = ZN01A_BACKCAMERA},
    {.what = "01A attack wait: the next attack", .type = 3, .state = ZN01A_ATTACK_WAIT, .d = kBand,
     .flags = F_NOCATCH, .timer = 0.0f, .req = ZN01A_ATTACK},
    {.what = "01A leap", .type = 3, .state = ZN01A_TSUKAMI_JUMP, .d = kBand, .motion = "20 L", .ints = 0,
     .floats = 0, .timer = 0.0f, .frame = 29.0f, .execAlso = "noint0"},
    {.what = "01A leap: past frame 29", .type = 3, .state = ZN01A_TSUKAMI_JUMP, .d = kBand, .timer = 0.0f,
     .frame = 30.0f, .execAlso = "noint1 nokill0"},
    {.what = "01A leap: the hold granted", .type = 3, .state = ZN01A_TSUKAMI_JUMP, .d = kBand, .flags = F_JUMPING,
     .timer = 0.0f, .end = END_DONE, .req = ZN01A_TSUKAMI, .execAlso = "catching1"},
    {.what = "01A leap: the hold refused", .type = 3, .state = ZN01A_TSUKAMI_JUMP, .d = kBand, .perm = P_NOHURT,
     .flags = F_JUMPING, .timer = 0.0f, .end = END_DONE, .req = ZN01A_WAIT, .execAlso = "catching0 jumping0"},
    {.what = "01A hold", .type = 3, .state = ZN01A_TSUKAMI, .d = kBand, .flags = F_NOKILL | F_TUTORIAL,
     .motion = "21 n0", .ints = 0, .floats = 0, .initAlso = "rank8 noint1 nokill0 phase1", .timer = 0.0f,
     .end = END_DONE, .execMotion = "22 n0", .execAlso = "phase3"},
    {.what = "01A hold: the third motion", .type = 3, .state = ZN01A_TSUKAMI, .d = kBand, .timer = 0.0f,
     .end = END_DONE, .phase = 3, .execMotion = "24 n0", .execAlso = "phase4"},
    {.what = "01A hold: before the bite", .type = 3, .state = ZN01A_TSUKAMI, .d = kBand, .timer = 0.0f,
     .frame = 9.0f, .phase = 4, .play = "24"},
    {.what = "01A hold: the bite", .type = 3, .state = ZN01A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 10.0f,
     .end = END_NEAR, .phase = 4, .play = "24", .damage = "2 18", .execAlso = "noint1"},
    {.what = "01A hold: let go", .type = 3, .state = ZN01A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 100.0f,
     .end = END_NEAR, .phase = 4, .action = 1, .req = ZN01A_WAIT},
    {.what = "01A hold: guards down", .type = 3, .state = ZN01A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 32.0f,
     .phase = 4, .action = 1, .play = "24", .execAlso = "noint0 nokill0"},
    {.what = "01A run", .type = 3, .state = ZN01A_RUN, .motion = "run25 L ~", .ints = 1, .floats = 1,
     .initAlso = "rank3", .timer = 0.0f},
    {.what = "01A run: too close", .type = 3, .state = ZN01A_RUN, .d = kClose, .timer = 0.0f,
     .req = ZN01A_BACKCAMERA},
    {.what = "01A run: the next attack", .type = 3, .state = ZN01A_RUN, .d = kBand, .flags = F_NOCATCH,
     .timer = 0.0f, .req = ZN01A_ATTACK},
    {.what = "01A surprise grab", .type = 3, .state = ZN01A_SURPRISE_TSUKAMI, .seen = false,
     .motion = "20 L /0.4", .ints = 0, .floats = 0, .initAlso = "noint1 nokill0", .timer = 1.0f,
     .execAlso = "stop1 jumping0"},
    {.what = "01A surprise grab: jumps as the camera looks", .type = 3, .state = ZN01A_SURPRISE_TSUKAMI,
     .timer = 1.0f, .execAlso = "stop0 jumping1"},
    {.what = "01A surprise grab: not late in the leap", .type = 3, .state = ZN01A_SURPRISE_TSUKAMI, .seen = false,
     .timer = 1.0f, .frame = 98.0f, .execAlso = "jumping0"},
    {.what = "01A surprise grab: the hold granted", .type = 3, .state = ZN01A_SURPRISE_TSUKAMI, .flags = F_JUMPING,
     .timer = 1.0f, .end = END_DONE, .req = ZN01A_TSUKAMI},
    {.what = "01A surprise grab: the hold refused", .type = 3, .state = ZN01A_SURPRISE_TSUKAMI, .perm = P_NOHURT,
     .timer = 1.0f, .end = END_DONE, .req = ZN01A_WAIT, .execAlso = "noint0 nokill0 jumping0"},
    {.what = "01A run and grab", .type = 3, .state = ZN01A_RUN_TSUKAMI, .motion = "25 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank3 mode2", .timer = 0.0f},
    {.what = "01A run and grab: waits", .type = 3, .state = ZN01A_RUN_TSUKAMI, .wait = 60.0f, .motion = "38 L ~",
     .ints = 0, .floats = 1, .timer = 60.0f, .execMotion = "25 L ~", .execInts = 0, .execFloats = 1},
    {.what = "01A run and grab: the jump", .type = 3, .state = ZN01A_RUN_TSUKAMI, .d = kBand, .timer = 0.0f,
     .req = ZN01A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "01A run and strike", .type = 3, .state = ZN01A_RUN_ATTACK, .motion = "run25 L ~", .ints = 1,
     .floats = 1, .initAlso = "rank3 mode2", .timer = 0.0f},
    {.what = "01A run and strike: waits", .type = 3, .state = ZN01A_RUN_ATTACK, .wait = 60.0f, .motion = "38 L ~",
     .ints = 0, .floats = 1, .timer = 60.0f, .execMotion = "run25 L ~", .execInts = 1, .execFloats = 1},
    {.what = "01A run and strike: the drawn attack", .type = 3, .state = ZN01A_RUN_ATTACK, .d = kBand,
     .flags = F_NOCATCH, .timer = 0.0f, .req = ZN01A_ATTACK},
    {.what = "01A run and strike: may not run on", .type = 3, .state = ZN01A_RUN_ATTACK, .perm = P_HELD,
     .timer = 0.0f, .req = ZN01A_WAIT},
    {.what = "01A short dash", .type = 3, .state = ZN01A_PETITDASH, .motion = "196:42 L ~0.1", .ints = 0,
     .floats = 1, .initAlso = "rank3 noint1 nokill0 wall0", .timer = 0.0f, .end = END_NEAR, .req = ZN01A_APPROACH},
    {.what = "01A stand still", .type = 3, .state = ZN01A_NOMOVE, .wait = 60.0f, .motion = "38 L ~", .floats = 1,
     .initAlso = "rank8 noint1 nokill0", .timer = 60.0f, .req = ZN01A_APPROACH},
    {.what = "01A ambush", .type = 3, .state = ZN01A_MACHIBUSE, .d = kBand, .motion = "38 L ~", .floats = 1,
     .initAlso = "rank8", .timer = 0.0f, .req = ZN01A_ATTACK},
    {.what = "01A ambush: refused", .type = 3, .state = ZN01A_MACHIBUSE, .d = kBand, .perm = P_NOHURT,
     .timer = 0.0f, .req = ZN01A_WAIT},
    {.what = "01Z wait: as 01A", .type = 4, .state = ZN01A_WAIT, .timer = 36.0f, .req = ZN01A_APPROACH},
    {.what = "04A strike: as 01A", .type = 9, .state = ZN01A_ATTACK, .d = kBand, .motion = "s17 L", .ints = 1,
     .timer = 0.0f, .frame = 63.0f, .play = "17", .damage = "0 3"},

    // ---- 229-240 ZN05A (type 10, bank 203) ----
    {.what = "05A wait: the idle pick", .type = 10, .state = ZN05A_WAIT, .flags = F_WALKING,
     .motion = "idle16 L ~", .ints = 1, .floats = 1, .timer = 35.0f},
    {.what = "05A wait: too close", .type = 10, .state = ZN05A_WAIT, .d = kClose, .timer = 36.0f,
     .req = ZN05A_BACKCAMERA},
    {.what = "05A wait: near, unseen", .type = 10, .state = ZN05A_WAIT, .seen = false, .timer = 36.0f,
     .req = ZN05A_BACKCAMERA},
    {.what = "05A wait: near, in view but off screen", .type = 10, .state = ZN05A_WAIT, .flags = F_HIGH,
     .timer = 36.0f, .req = ZN05A_BACKCAMERA},
    {.what = "05A wait: far", .type = 10, .state = ZN05A_WAIT, .timer = 36.0f, .req = ZN05A_APPROACH},
    {.what = "05A wait: the drawn attack", .type = 10, .state = ZN05A_WAIT, .d = kBand, .flags = F_NOCATCH,
     .timer = 36.0f, .req = ZN05A_ATTACK},
    {.what = "05A wait: joins the push-down", .type = 10, .state = ZN05A_WAIT, .perm = P_PUSH, .flags = F_THROW,
     .timer = 0.0f, .req = ZNALL_PRE_PUSHDOWN},
    {.what = "05A approach", .type = 10, .state = ZN05A_APPROACH, .motion = "17 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank2", .timer = 0.0f},
    {.what = "05A approach: may not walk", .type = 10, .state = ZN05A_APPROACH, .perm = P_HELD, .timer = 0.0f,
     .req = ZN05A_WAIT},
    {.what = "05A approach: the drawn attack", .type = 10, .state = ZN05A_APPROACH, .d = kBand,
     .flags = F_NOCATCH, .timer = 0.0f, .req = ZN05A_ATTACK},
    {.what = "05A back", .type = 10, .state = ZN05A_BACKCAMERA, .d = kBand, .motion = "14 L ~", .ints = 0,
     .floats = 1, .initAlso = "rank5", .timer = 47.0f},
    {.what = "05A back: in the band, granted", .type = 10, .state = ZN05A_BACKCAMERA, .d = kBand, .timer = 48.0f,
     .req = ZN05A_ATTACK},
    {.what = "05A strike", .type = 10, .state = ZN05A_ATTACK, .d = kBand, .motion = "p8 L", .ints = 1, .floats = 0,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .end = END_NEAR, .req = ZN05A_APPROACH},
    {.what = "05A attack wait", .type = 10, .state = ZN05A_ATTACK_WAIT, .flags = F_WALKING, .motion = "idle16 L ~",
     .ints = 1, .floats = 1, .initAlso = "rank4", .timer = 0.0f},
    {.what = "05A attack wait: gives up", .type = 10, .state = ZN05A_ATTACK_WAIT, .d = kBand, .timer = 120.0f,
     .req = ZN05A_WAIT},
    {.what = "05A attack wait: a held player", .type = 10, .state = ZN05A_ATTACK_WAIT, .perm = P_BUSY,
     .timer = 0.0f, .req = ZN05A_WAIT},
    {.what = "05A attack wait: too close", .type = 10, .state = ZN05A_ATTACK_WAIT, .d = kClose, .timer = 0.0f,
     .req = ZN05A_BACKCAMERA},
    {.what = "05A leap", .type = 10, .state = ZN05A_TSUKAMI_JUMP, .d = kBand, .motion = "10 L n1", .ints = 0,
     .floats = 0, .timer = 0.0f, .frame = 45.0f, .execAlso = "noint0"},
    {.what = "05A leap: past frame 45", .type = 10, .state = ZN05A_TSUKAMI_JUMP, .d = kBand, .timer = 0.0f,
     .frame = 46.0f, .execAlso = "noint1 nokill0"},
    {.what = "05A leap: the hold granted", .type = 10, .state = ZN05A_TSUKAMI_JUMP, .d = kBand, .flags = F_JUMPING,
     .timer = 0.0f, .end = END_DONE, .req = ZN05A_TSUKAMI},
    {.what = "05A leap: the hold refused", .type = 10, .state = ZN05A_TSUKAMI_JUMP, .d = kBand, .perm = P_NOHURT,
     .flags = F_JUMPING, .timer = 0.0f, .end = END_DONE, .req = ZN05A_WAIT, .execAlso = "catching0 jumping0"},
    {.what = "05A hold", .type = 10, .state = ZN05A_TSUKAMI, .d = kBand, .motion = "11 n0", .ints = 0, .floats = 0,
     .initAlso = "rank8 noint1 nokill0 phase0", .timer = 0.0f, .end = END_DONE, .execMotion = "12 n0",
     .execAlso = "phase1"},
    {.what = "05A hold: the third motion", .type = 10, .state = ZN05A_TSUKAMI, .d = kBand, .timer = 0.0f,
     .end = END_DONE, .phase = 1, .execMotion = "13 n0", .execAlso = "phase2"},
    {.what = "05A hold: before the bite", .type = 10, .state = ZN05A_TSUKAMI, .d = kBand, .timer = 0.0f,
     .frame = 69.0f, .phase = 2, .play = "13"},
    {.what = "05A hold: the bite", .type = 10, .state = ZN05A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 70.0f,
     .end = END_NEAR, .phase = 2, .play = "13", .damage = "2 14"},
    {.what = "05A hold: let go", .type = 10, .state = ZN05A_TSUKAMI, .d = kBand, .timer = 0.0f, .frame = 120.0f,
     .end = END_NEAR, .phase = 2, .action = 1, .req = ZN05A_WAIT},
    {.what = "05A hold: guards still up", .type = 10, .state = ZN05A_TSUKAMI, .d = kBand, .timer = 0.0f,
     .frame = 129.0f, .phase = 2, .action = 1, .play = "13", .execAlso = "noint1"},
    {.what = "05A hold: guards down", .type = 10, .state = ZN05A_TSUKAMI, .d = kBand, .timer = 0.0f,
     .frame = 130.0f, .phase = 2, .action = 1, .play = "13", .execAlso = "noint0 nokill0"},
    {.what = "05A run", .type = 10, .state = ZN05A_RUN, .motion = "15 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank3", .timer = 0.0f},
    {.what = "05A run: too close", .type = 10, .state = ZN05A_RUN, .d = kClose, .timer = 0.0f,
     .req = ZN05A_BACKCAMERA},
    {.what = "05A run: the drawn attack", .type = 10, .state = ZN05A_RUN, .d = kBand, .flags = F_NOCATCH,
     .timer = 0.0f, .req = ZN05A_ATTACK},
    {.what = "05A stand still", .type = 10, .state = ZN05A_NOMOVE, .motion = "16 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank8 noint1 nokill0", .timer = 10000.0f},
    {.what = "05A stand still: the wait over", .type = 10, .state = ZN05A_NOMOVE, .wait = 60.0f, .timer = 60.0f,
     .req = ZN05A_APPROACH},
    {.what = "05A stand still EX", .type = 10, .state = ZN05A_NOMOVE_EX, .wait = 60.0f, .motion = "16 L ~",
     .floats = 1, .initAlso = "rank8 noint0", .timer = 60.0f, .req = ZN05A_APPROACH},
    {.what = "05A ambush", .type = 10, .state = ZN05A_MACHIBUSE, .d = kBand, .motion = "16 L ~", .floats = 1,
     .initAlso = "rank8", .timer = 0.0f, .req = ZN05A_ATTACK},
    {.what = "05A ambush: unseen", .type = 10, .state = ZN05A_MACHIBUSE, .seen = false, .timer = 0.0f},
    {.what = "05A poster", .type = 10, .state = ZN05A_POSTERYABURI, .motion = "7", .ints = 0, .floats = 0,
     .initAlso = "rank8 noint1 nokill1", .timer = 0.0f, .frame = 48.0f, .execAlso = "noint1 nokill1"},
    {.what = "05A poster: past frame 48", .type = 10, .state = ZN05A_POSTERYABURI, .timer = 0.0f, .frame = 49.0f,
     .execAlso = "noint1 nokill0"},
    {.what = "05A poster: past frame 125", .type = 10, .state = ZN05A_POSTERYABURI, .timer = 0.0f,
     .frame = 126.0f, .execAlso = "noint0 nokill0"},
    {.what = "05A poster: near its end", .type = 10, .state = ZN05A_POSTERYABURI, .timer = 0.0f, .end = END_NEAR,
     .req = ZN05A_APPROACH},

    // ---- 277-284 ZN10A (type 14, bank 207) ----
    {.what = "10A wait", .type = 14, .state = ZN10A_WAIT, .motion = "9 L ~", .ints = 0, .floats = 2,
     .initAlso = "radius7.7", .timer = 100.0f},
    {.what = "10A approach", .type = 14, .state = ZN10A_APPROACH, .motion = "8 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank3", .timer = 0.0f},
    {.what = "10A approach: too close", .type = 14, .state = ZN10A_APPROACH, .d = 19.0f, .timer = 0.0f,
     .req = ZN10A_BACKCAMERA},
    {.what = "10A approach: may not walk", .type = 14, .state = ZN10A_APPROACH, .d = 40.0f, .perm = P_HELD,
     .timer = 0.0f, .req = ZN10A_WAIT},
    {.what = "10A approach: a strike", .type = 14, .state = ZN10A_APPROACH, .d = 21.0f, .timer = 0.0f,
     .req = ZN10A_ATTACK},
    {.what = "10A approach: no strike", .type = 14, .state = ZN10A_APPROACH, .d = 21.0f, .perm = P_NOHURT,
     .timer = 0.0f, .req = ZN10A_ATTACK_WAIT},
    {.what = "10A back", .type = 14, .state = ZN10A_BACKCAMERA, .d = 21.0f, .motion = "7 L ~", .ints = 0,
     .floats = 1, .initAlso = "rank5", .timer = 48.0f, .req = ZN10A_ATTACK},
    {.what = "10A blow 0 (bit 24)", .type = 14, .state = ZN10A_ATTACK, .d = 21.0f, .motion = "4 L", .ints = 0,
     .floats = 0, .initAlso = "rank6 attack1 cam2 blow0 variant3", .timer = 0.0f, .frame = 94.0f,
     .create = 1u << 24},
    {.what = "10A blow 0 lands", .type = 14, .state = ZN10A_ATTACK, .d = 21.0f, .timer = 0.0f, .frame = 95.0f,
     .damage = "0 10", .execAlso = "attack0 cool120", .create = 1u << 24},
    {.what = "10A blow 2 (bit 25)", .type = 14, .state = ZN10A_ATTACK, .d = 21.0f, .motion = "6 L", .ints = 0,
     .initAlso = "blow2 variant3", .timer = 0.0f, .frame = 87.0f, .damage = "0 9", .create = 1u << 25},
    {.what = "10A blow 1 (bit 26)", .type = 14, .state = ZN10A_ATTACK, .d = 21.0f, .motion = "5 L", .ints = 0,
     .initAlso = "blow1 variant3", .timer = 0.0f, .frame = 83.0f, .damage = "0 6", .create = 1u << 26},
    {.what = "10A blow drawn", .type = 14, .state = ZN10A_ATTACK, .d = 21.0f, .motion = "b4 L", .ints = 1,
     .floats = 0, .initAlso = "variant3", .timer = 0.0f},
    {.what = "10A blow: near its end, waits", .type = 14, .state = ZN10A_ATTACK, .d = 21.0f, .timer = 0.0f,
     .frame = 95.0f, .end = END_NEAR, .req = ZN10A_WAIT, .create = 1u << 24},
    {.what = "10A attack wait", .type = 14, .state = ZN10A_ATTACK_WAIT, .d = 21.0f, .perm = P_NOHURT,
     .motion = "9 L ~", .ints = 0, .floats = 1, .initAlso = "rank4", .timer = 0.0f},
    {.what = "10A attack wait: a strike", .type = 14, .state = ZN10A_ATTACK_WAIT, .d = 21.0f, .timer = 0.0f,
     .req = ZN10A_ATTACK},
    {.what = "10A attack wait: gives up", .type = 14, .state = ZN10A_ATTACK_WAIT, .d = 21.0f, .timer = 120.0f,
     .req = ZN10A_WAIT},
    {.what = "10A attack wait: too close", .type = 14, .state = ZN10A_ATTACK_WAIT, .d = 19.0f, .timer = 0.0f,
     .req = ZN10A_BACKCAMERA},
    {.what = "10A stand still", .type = 14, .state = ZN10A_NOMOVE, .motion = "9 L ~", .ints = 0, .floats = 1,
     .initAlso = "rank8 noint1 nokill0", .timer = 10000.0f},
    {.what = "10A stand still: threatens once its wait is over", .type = 14, .state = ZN10A_NOMOVE, .wait = 60.0f,
     .timer = 60.0f, .req = ZN10A_IKAKU},
    {.what = "10A ambush", .type = 14, .state = ZN10A_MACHIBUSE, .seen = false, .motion = "10 L ~", .floats = 1,
     .initAlso = "rank8", .timer = 0.0f},
    {.what = "10A ambush: seen, granted", .type = 14, .state = ZN10A_MACHIBUSE, .d = 21.0f, .timer = 0.0f,
     .req = ZN10A_ATTACK},
    {.what = "10A ambush: seen, refused, threatens", .type = 14, .state = ZN10A_MACHIBUSE, .d = 21.0f,
     .perm = P_NOHURT, .timer = 0.0f, .req = ZN10A_IKAKU},
    {.what = "10A threat", .type = 14, .state = ZN10A_IKAKU, .motion = "10 L", .ints = 0, .floats = 0, .timer = 0.0f},
    {.what = "10A threat: then the shared run", .type = 14, .state = ZN10A_IKAKU, .timer = 0.0f, .end = END_NEAR,
     .req = ZXALL_RUN},
};

// The one state a mode leads to, for entering it as the machine would.
int ModeOf(int state)
{
    // The type is not needed, since the state numbers differ between the classes; the compiler
    // would refuse two equal case labels. Enter gets this mode along with the state, so it is what
    // Init finds before it changes anything.
    switch (state) {
    // Entering the walk under its own mode lets the approach rows show mode changes: "approach:
    // the jump-grab request" starts here and is expected to end in mode 11.
    case ZN00A_APPROACH:
    case ZN01A_APPROACH:
    case ZN05A_APPROACH:
    case ZN10A_APPROACH:
    case ZN11A_APPROACH:
        return ENEMYMODE_Walk;
    case ZN00A_BACKCAMERA:
    case ZN01A_BACKCAMERA:
    case ZN05A_BACKCAMERA:
    case ZN10A_BACKCAMERA:
    case ZN11A_BACKCAMERA:
        return ENEMYMODE_Back;
    case ZN00A_ATTACK:
    case ZN01A_ATTACK:
    case ZN05A_ATTACK:
    case ZN10A_ATTACK:
    case ZN11A_ATTACK:
        return ENEMYMODE_Attack;
    case ZN00A_ATTACK_WAIT:
    case ZN01A_ATTACK_WAIT:
    case ZN05A_ATTACK_WAIT:
    case ZN10A_ATTACK_WAIT:
    case ZN11A_ATTACK_WAIT:
        return ENEMYMODE_Attack_wait;
    // The leap and the hold after it share one mode. The surprise grab and the run that ends in a
    // grab are not listed and start under the default.
    case ZN00A_TSUKAMI_JUMP:
    case ZN00A_TSUKAMI:
    case ZN01A_TSUKAMI_JUMP:
    case ZN01A_TSUKAMI:
    case ZN05A_TSUKAMI_JUMP:
    case ZN05A_TSUKAMI:
    case ZN11A_TSUKAMI_JUMP:
    case ZN11A_TSUKAMI:
        return ENEMYMODE_Catch;
    // Type 14 has no entry here: in its rows the threat hands over to the shared ZXALL_RUN instead
    // of a run of its class.
    case ZN00A_RUN:
    case ZN01A_RUN:
    case ZN05A_RUN:
    case ZN11A_RUN:
        return ENEMYMODE_Run;
    // Takes the waits, ambushes, dashes and scripted states, and also the runs that end in a grab
    // or a blow. "run and grab" expects mode 2 after Init and "E3 run" mode 0, though both enter
    // with this value, so the mode seen afterwards depends on the state's Init. A new state that
    // should start under another mode needs its own case.
    default:
        return ENEMYMODE_Wait;
    }
}

// Gives the words of the zako's class, found by its dynamic type, so classes derived from the four
// are served as well. The pointer leads into the zako and dies with it. Null means a class without
// such words, here the one of type 14, and callers have to allow for that.
SZnBasicWords* WordsOf(CZakoHumanZN* z)
{
    // A dynamic_cast of a pointer answers a wrong class with null, so the tests can be tried one
    // after another; the reference casts further down would throw instead.
    if (auto* a = dynamic_cast<CZN00AAI*>(z))
        return &a->m_Words;
    if (auto* a = dynamic_cast<CZN01AAI*>(z))
        return &a->m_Words;
    if (auto* a = dynamic_cast<CZN05AAI*>(z))
        return &a->m_Words;
    if (auto* a = dynamic_cast<CZN11AAI*>(z))
        return &a->m_Words;
    // Reached for type 14, whose blow and variant are members of CZN10AAI itself and are read by
    // OwnKey directly.
    return nullptr;
}

// The row keys of the classes' own words, beside those the kit knows.
bool OwnKey(CZakoHumanZN* z, const std::string& key, float v)
{
    // The answer says whether the key was known, not whether the value was right: a failed EXPECT
    // is recorded and true still comes back. "phase" may stand only in rows of a class that
    // WordsOf knows, and "variant" and "blow" only in rows of type 14, where the reference cast
    // does not throw. The radius is compared with a tolerance of a few float steps, as 7.7 has no
    // exact binary form.
    if (key == "phase")
        EXPECT_EQ(int(v), WordsOf(z)->grabPhase);
    else if (key == "variant")
        EXPECT_EQ(int(v), dynamic_cast<CZN10AAI&>(*z).m_BlowVariant);
    else if (key == "blow")
        EXPECT_EQ(int(v), dynamic_cast<CZN10AAI&>(*z).m_Blow);
    else if (key == "radius")
        EXPECT_FLOAT_EQ(v, z->m_Capsule.radius);
    else
        return false;
    // Reached by the four keys above once their check is done; any other key has left with false
    // before, which tells the caller that the word is not one of the classes' own.
    return true;
}

} // namespace

// The life of one row: Stage builds the scene and the zako, Run enters the state, checks it, and
// runs one Exec, and Reset clears the scene for the next row. The three share the fixture's
// manager, players and frame, so whatever Stage changes there has to be undone by Reset or written
// afresh by the next Stage.
class ZnStateTable : public ZnClassTest {
protected:
    // Puts the row's situation together and makes its zako (in its class's wait).
    CZakoHumanZN* Stage(const Row& r)
    {
        // Written for every row in both directions, like the two settings after it, so nothing
        // depends on what the row before left behind. They come before the zako is made, so its
        // creation already sees the row's situation.
        players.hurtable = r.perm == P_NOHURT ? 0 : 1;
        players.caught = r.perm == P_HELD ? 1 : 0;
        frame.SetMode(r.flags & F_TUTORIAL ? MAINMODE_TUTORIAL : MAINMODE_GAME);
        // F_HIGH wins over seen, and seen over the rest. With the default d a seen zako stands 30
        // ahead, an unseen one at z = +30 behind the camera, and a high one at (0, 30, -15), about
        // 33.5 away in a straight line but only 15 on the flat.
        const KfVectorNNGL at = r.flags & F_HIGH ? humankit::At(0.0f, 30.0f, -15.0f)
                                : r.seen            ? znkit::Front(0.0f, r.d)
                                                    : humankit::At(0.0f, 0.0f, r.d);
        // Starts from the row's raw creation bits and adds the translated ones, so a row may use
        // both. The type-14 rows pass bits 24 to 26 this way to choose their blow without a draw.
        uint32_t flags = r.create;
        if (r.flags & F_REQ)
            flags |= ZN00A_CF_REQUESTS;
        // These two have to be in the record when the zako is made, unlike F_NOKILL or F_JUMPING,
        // which Run sets on the finished object.
        if (r.flags & F_NOCATCH)
            flags |= ENEMY_CF_NO_CATCH;
        if (r.flags & F_THROW)
            flags |= ENEMY_CF_MAY_THROW;
        // The row's zako is born in its class's wait and not in the state under test. The state is
        // then entered by Run, where the draws and motion changes of its Init can be told from
        // those of the creation.
        const int start = znclass::WaitOf(r.type);
        // The holder is made before the row's zako and stands aside, 20 across and 60 ahead, so it
        // is already there when the other one first asks for leave.
        if (r.perm == P_BUSY) {
            CZakoHumanZN* holder = Make(0, znkit::Front(20.0f, 60.0f), start);
            if (holder)
                holder->m_bCatching = 1;
        }
        // The push-down is set up only for this situation, as && stops at the first test
        // otherwise. If it cannot be started, the null returned here makes Run's first assertion
        // fail, so the row is not judged in the wrong scene.
        if (r.perm == P_PUSH && !PushDownUnderWay())
            return nullptr;
        // The pointer is cleared along with the deletion, because Run and Reset both test mgr to
        // learn whether there is a manager.
        if (r.perm == P_NOMGR) {
            delete mgr;
            mgr = nullptr;
            // With no manager to make the zako, its record is filled in here by hand with the same
            // type, flags, state, wait and place the other rows pass to Make.
            SEnemyCreateParam rec = emgrkit::Record(r.type, flags);
            rec.m_InitState = start;
            rec.m_AppearDelay = r.wait;
            rec.m_Pos[0] = at.x;
            rec.m_Pos[1] = at.y;
            rec.m_Pos[2] = at.z;
            // The recorded factory is used so that Calls(z) in Run finds a log for this zako too.
            // The last argument is null because no manager slot exists to hold the pointer.
            auto* z = static_cast<CZakoHumanZN*>(RecordedFactory(r.type)(frame.ModeTask(), &rec, nullptr));
            // Init has to be called here by hand. If it fails, the zako is deleted on the spot,
            // since the caller gets only null and could not free it.
            if (z && !z->Init()) {
                delete z;
                return nullptr;
            }
            // No manager holds this zako, so it belongs to the test: Reset has to delete it.
            return z;
        }
        // A fixed place at x = -8, 45 ahead, whatever the row says. The early return also skips
        // the placing below, which would move the zako to the row's distance.
        if (r.perm == P_PUSH)
            return Make(r.type, znkit::Front(-8.0f, 45.0f), start, flags, r.wait);
        CZakoHumanZN* z = Make(r.type, at, start, flags, r.wait);
        // A seen zako is placed once more after its creation, so that the distance the state works
        // with is the row's d. Unseen and high ones keep the place they were made at, since
        // placing them by distance would bring them back into plain view.
        if (z && r.seen && !(r.flags & F_HIGH))
            PlaceAt(z, r.d);
        // May be null if Make failed; Run checks this before it touches the zako.
        return z;
    }

    // Runs one row. It returns void because the ASSERT macros of GoogleTest leave the function
    // with a plain return; the zako goes out through made instead. That pointer is filled in
    // before the first assertion, so the caller can clean up even when the row breaks off early.
    void Run(const Row& r, CZakoHumanZN** made)
    {
        // Has to come before Stage: the log that Calls(z) looks up belongs to a zako made while
        // recording is on.
        Recording();
        CZakoHumanZN* z = Stage(r);
        *made = z;
        ASSERT_NE(nullptr, z);
        // The log goes on growing while the row runs. Places in it are therefore kept as indices,
        // which stay good when the vector moves its storage, as iterators would not.
        std::vector<Call>* calls = Calls(z);
        ASSERT_NE(nullptr, calls);
        // The cast is to a reference on purpose of the row's promise: a row of another class with
        // this flag throws std::bad_cast instead of going on without its request.
        if (r.flags & F_ATTACKREQ)
            dynamic_cast<CZN00AAI&>(*z).m_Requests = {0, 1};
        // Done before the draws and the log are marked, so this change does not count as one of
        // Init's.
        if (r.flags & F_WALKING)
            z->ChangeMotion(znclass::WalkOf(r.type), 0, 0.0f, 1.0f);
        if (r.flags & F_NOKILL)
            z->m_bNoDead = 1;
        // The result is dropped: the call clears away what was sent while the scene was built, so
        // that a "msg" key in initAlso sees only what Init sent.
        Messages();

        // Init.
        size_t from = calls->size();
        // Remembers where both random streams stand. It has to come after the staging and the
        // walk, which may draw, and directly before Enter, so that the counts below belong to Init
        // alone.
        Streams before;
        Enter(z, r.state, ModeOf(r.state));
        // Zero passes this test and is checked like any other count; only a negative value skips
        // it. "wait: the idle already plays" depends on that to prove that nothing was drawn.
        if (r.ints >= 0) {
            EXPECT_EQ(r.ints, before.Ints()) << "Init's integer draws";
        }
        if (r.floats >= 0) {
            EXPECT_EQ(r.floats, before.Floats()) << "Init's float draws";
        }
        {
            // The braces around this block end the trace before the Exec part, so a failure there
            // is not labelled "Init" as well.
            SCOPED_TRACE("Init");
            // Gets the log from the marked place on and the streams as they stood before Init.
            // From these the expected pick can be worked out anew: for "idle36 L ~" the integer
            // draw decides the idle and the float draw its start.
            ExpectMotion(z, r.motion, *calls, from, before);
            // The lambda hands a key the kit does not know to OwnKey, together with this row's
            // zako. Messages() is read here once more, so the next reading holds only what came
            // after Init.
            ExpectAlso(z, r.initAlso, Messages(), [z](const std::string& key, float v) { return OwnKey(z, key, v); });
        }
        // A row without a timer tests Init alone. Since 0 is a valid timer, a row that wants an
        // Exec has to give one, even if its state does not look at it.
        if (r.timer < 0.0f)
            return;

        // Exec.
        if (r.play) {
            // Empty streams are enough because these strings name a fixed motion: "196:17" is
            // motion 17 of bank 196, "17" gives no bank. Rows need this where Init picks at
            // random, since the frame of the blow depends on the pick: for type 3, motion 17
            // strikes at frame 63 and motion 18 at 91.
            const Want w = Parse(r.play, Stream{}, Stream{});
            z->ChangeMotion(w.motion, 0, 0.0f, 1.0f, w.bank);
        }
        // Done after Init, which sets the phase itself: "01A hold" expects phase 1 straight after
        // it. Written earlier, the row's values would be lost.
        if (SZnBasicWords* words = WordsOf(z)) {
            // Lets a row jump to a late part of a hold without playing the motions before it.
            // "hold: the second phase" starts with phase 2 and an ended motion and expects "25 n1"
            // next.
            if (r.phase >= 0)
                words->grabPhase = r.phase;
            // Tells the state that its blow or bite is already done. "attack: near its end" sets
            // it at frame 90, past the blow frame 77, and so expects only the request to walk on
            // and no second hit.
            if (r.action >= 0)
                words->action = r.action;
        }
        if (auto* big = dynamic_cast<CZN10AAI*>(z); big && r.action >= 0)
            big->m_BlowLanded = r.action;
        // Replaces the time Enter left, so the limit under test is met in one Exec: the wait
        // settles at 35 and decides at 36, and the step back does so at 47 and 48.
        z->m_StateTimer = r.timer;
        // Has to follow the ChangeMotion above, which starts its motion from the beginning.
        // Without a frame in the row the motion stays where it was started.
        if (r.frame >= 0.0f)
            z->SetFrameNo(r.frame);
        // Both end marks are written outright, also to 0, because the motion just started or moved
        // may have left other values. A row that gives a late frame but no end therefore does not
        // count as near its end.
        z->m_bNearEnd = r.end != END_NONE ? 1 : 0;
        z->m_bEnded = r.end == END_DONE ? 1 : 0;
        // Only ever raised here, so without the flag the value that Init left stands. The mount
        // below is written both ways instead.
        if (r.flags & F_JUMPING)
            z->m_bJumping = 1;
        z->m_Mount.m_bRide = r.flags & F_MOUNTED ? 1 : 0;
        // The guard is for P_NOMGR rows, which have no manager to set this on. Because of the
        // large value, "11A strike: the blow" can deal its damage from 30 away.
        if (mgr)
            mgr->m_AttackerDist = 1000.0f;  // the blow lands at any distance
        // Drops the damage logged so far, so that the row's damage, or its absence, is that of
        // this one Exec.
        PlayerLog();
        // Marks the log again after the play motion and the frame were set; otherwise the motion
        // the row itself started would be taken for one the Exec chose.
        from = calls->size();
        // A second snapshot, as the model has to work out the Exec's picks from where the streams
        // stand now and not from before Init.
        const Streams execBefore;
        // A single call: the row describes one decision, and a second Exec would act on the timer,
        // frame and flags the first one changed.
        z->Switch_Exec();
        SCOPED_TRACE("Exec");
        // With req at -1 the zako must have left no request, and with damage null the players must
        // not have been hurt, so rows such as "wait: settling" check that nothing happens. The
        // level matters as well: a jump grab from the approach is asked for at STATELV_EVENT,
        // while the one from the wait is at STATELV_NORMAL.
        ExpectExecLeft(z, r.req, r.level, r.execMotion, r.execInts, r.execFloats, r.damage, *calls, from, execBefore);
        ExpectAlso(z, r.execAlso, Messages(), [z](const std::string& key, float v) { return OwnKey(z, key, v); });
    }

    // Called after each row, also when Run broke off, so z may be null and the manager may or may
    // not be there. It has to leave a manager behind, because the next Stage counts on one.
    void Reset(CZakoHumanZN* z)
    {
        // With a manager the zako is not deleted here: replacing the manager clears the scene,
        // including a holder or a push-down that Stage added.
        if (mgr) {
            FreshManager();
        } else {
            // The P_NOMGR case, where the test owns the zako. It goes before the new manager is
            // made, so the new one starts without any trace of it.
            if (z)
                Delete(z);
            // Made with the frame's mode task, so the fixture is back to having one before the
            // next row or the end of the test.
            mgr = new CEnemyMgr(frame.ModeTask());
        }
        // Stage writes these for the next row anyway; here they matter for what runs between two
        // rows and after the last one, which should not find a held player or the tutorial.
        players.hurtable = 1;
        players.caught = 0;
        frame.SetMode(MAINMODE_GAME);
    }
};

// Plays the whole table in one test. A failed check inside a row is recorded with the row's name
// and the loop goes on, so one run shows every row that is off.
TEST_F(ZnStateTable, EveryStateInitsAndDecidesAsItsRowSays)
{
    // Counts rows by state number, from zero. A row's state is used as an index without a check,
    // so it has to lie below ENEMYSTATE_NUM.
    int seen[ENEMYSTATE_NUM] = {};
    for (const Row& r : kRows) {
        // The trace holds for this turn of the loop and names the row in a failure message, which
        // would otherwise only point into Run, shared by all rows.
        SCOPED_TRACE(testing::Message() << r.what << " (type " << r.type << ", state " << r.state << ")");
        // Both streams start afresh for each row, so its picks do not hang on how much the rows
        // before it drew. A row put in the middle leaves the others' results as they were.
        ZellRandomSeed(0x1234);
        ZellRandomSeedI(0x5678);
        // Null until Run fills it in, so that Reset knows there is nothing to delete if the
        // staging failed.
        CZakoHumanZN* z = nullptr;
        Run(r, &z);
        // Counted also when Run broke off at an assertion, which leaves only Run. The checks below
        // therefore ask whether a row exists, not whether it passed.
        ++seen[r.state];
        Reset(z);
    }
    // Relies on the states of a class being numbered without a gap; by the table's headings this
    // is 126 to 148. A state added between the two is demanded at once, one added after the last
    // needs the bound moved.
    for (int s = ZN00A_WAIT; s <= ZN00A_TSUKAMI_UNDERTABLE_SUCCESS; ++s)
        EXPECT_GT(seen[s], 0) << "no row for state " << s;
    // The states 285 to 300, shared by types 15 to 17. The count is by state and not by type, so a
    // row of type 15 is enough for a state even if type 17 handles it in its own way.
    for (int s = ZN11A_WAIT; s <= ZN11A_DRIVER_06; ++s)
        EXPECT_GT(seen[s], 0) << "no row for state " << s;
    // The same check for the three other classes, 149 to 162, 229 to 240 and 277 to 284, both ends
    // included. ZNALL_PRE_PUSHDOWN and ZXALL_RUN are in none of the ranges: the rows only expect
    // them as requests and do not enter them.
    for (auto [first, last] : {std::pair{ZN01A_WAIT, ZN01A_MACHIBUSE}, std::pair{ZN05A_WAIT, ZN05A_POSTERYABURI},
                               std::pair{ZN10A_WAIT, ZN10A_IKAKU}})
        for (int s = first; s <= last; ++s)
            EXPECT_GT(seen[s], 0) << "no row for state " << s;
}
