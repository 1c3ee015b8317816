// Every state of the surfacing zombie (types 5-7) in one table, in the form of the ZN
// class table: a row puts a zombie at a camera distance, in view or behind the camera,
// under a permission situation, with a wait, an attack kind, an attack delay, the water
// flag and its mount's answers; enters the state as the machine does and checks the
// motion its Init asked for, the draws it took of each stream and the words it set;
// then, at a state timer and a motion frame, runs one Exec and checks the request it
// left, the motion and the draws it took, the damage it dealt and the sounds it played.
#include "tests/game/zako/zn/Zn02AKit.h"

#include <string>
#include <vector>

#include "game/frame/mode/ModeCtrl.h"

namespace zn02t {

using znclass::Call;
using znclass::Streams;

// Each value is one situation that Stage builds before the zombie is made. P_NOHURT clears the
// players' hurtable answer, so an attack is refused; P_HELD sets their caught answer, so walking
// and running stop; P_BUSY leaves both answers as P_GRANT has them and adds a second zombie that
// is catching. A row holds one value, so the situations cannot be combined.
enum Perm { P_GRANT, P_NOHURT, P_HELD, P_BUSY };

// Bits, so a row can join several: "riding: arrived after the mount ended" needs F_MOUNTED,
// F_REACH and F_RIDEEND together. Stage reads F_NOCATCH, F_PUSHING and F_SET5 while it builds the
// scene; Run reads the others, before Init, before Exec or both.
enum : unsigned {
    F_WATER = 1u << 0,     // the water flag already set
    F_NOCATCH = 1u << 1,   // created with the no-catch flag: LetsCatch answers 0 without a draw
    // Run writes the ride word from this bit twice, before Init and again before Exec, so both see
    // the zombie riding.
    F_MOUNTED = 1u << 2,   // riding at Exec
    F_REACH = 1u << 3,     // the mount reported the rider's arrival
    // Run gives the mount a ride time of 5 for this and 0 without it. A zombie in TEKKOTSU_RUN
    // then asks to go back to TEKKOTSU and keeps riding, where reaching its own wait would send it
    // to RUN with the ride word cleared.
    F_RIDEEND = 1u << 4,   // the mount has ended: the ride timer runs
    F_JUMPING = 1u << 5,   // the jumping flag set before Exec
    // Differs from P_HELD in what a far wait leaves behind: with a push-down under way the zombie
    // requests ZN02A_WAIT again, while with a caught player it requests nothing.
    F_PUSHING = 1u << 6,   // another zako pushes the players down
    // Without the set an Init that makes a trunk leaves the pointer null, which is why the same
    // state has rows with "trunk0" and, under this flag, with "trunk1".
    F_SET5 = 1u << 7,      // type 5's effect set loaded
    // Stands for a zombie already held by its wait, so that a row can check that the Exec which
    // ends the wait lets the motion go: "stop0" at timer 30 with a wait of 30.
    F_STOPPED = 1u << 8,   // the main motion frozen before Exec
    // The state word is set to TEKKOTSU_RUN just before Enter, so RUN's Init finds it as the state
    // it comes from. It then has to keep the motion and draw nothing, where a normal entry starts
    // the run and draws its phase.
    F_FROMRIDE = 1u << 9,  // entered from TEKKOTSU_RUN
};

// END_NEAR raises only the near-end word; END_DONE raises both the near-end and the ended word, as
// an ended motion is also past its near end. Walking on needs just the first, while the leap's
// hold and the change of the hold's motion are tested with both.
enum { END_NONE, END_NEAR, END_DONE };

// An aggregate filled by designated initializers, which C++ requires in declaration order: a new
// field has to stand where the rows can name it in sequence. Fields a row leaves out keep the
// defaults below, chosen so that a row states only what it depends on. The fields down to initAlso
// set up and check Init; the rest set up and check the single Exec.
struct Row {
    const char* what;
    int type, state;
    // The default lies beyond the strike's 28 and the grab's 22 but inside the lunge's 43. Rows
    // that depend on being far therefore also fix the kind to 0, since with a drawn kind 2 the
    // same 35 would count as near.
    float d = 35.0f;
    bool seen = true;
    // Holds for the whole row: the situation is built before the zombie exists, so Init and Exec
    // both run under it.
    int perm = P_GRANT;
    // Handed over at creation, not put in before Exec, so Init already sees it. RUN_TSUKAMI shows
    // the difference: with no wait its Init starts the run, with 60 it stands in another motion
    // until the timer reaches 60.
    float wait = 0.0f;
    unsigned flags = 0;
    const char* motion = nullptr;
    // -1 skips the comparison, while 0 demands that the stream was not touched. The two streams
    // are counted apart, so a draw moved from one to the other fails even when the total stays the
    // same.
    int ints = -1, floats = -1;
    // Words separated by spaces, each a key with its number attached: "rank6 attack1 cam2" is
    // three checks. Own answers the keys that belong to this zombie and the fixture gets the rest,
    // so a new key has to be taught to one of them.
    const char* initAlso = "";
    // Exec (timer below 0: none), with the words and the attack kind and delay put in
    // first (-1 left as the Init left them).
    float timer = -1.0f, frame = -1.0f;
    // Here -1 leaves what Init wrote, and 0 is a value of its own: action 0 and kind 0 are put in
    // like the others. The kind picks the attack distance the decision uses: 0 is the strike (28),
    // 2 the lunge (43) and 3 the grab (22).
    int end = END_NONE, phase = -1, action = -1, held = -1, kind = -1;
    float delay = -1.0f;
    // -1 is for an Exec that leaves no request, such as the wait at timer 71. Asking for the state
    // the zombie is already in is a different result and has to be written out, as in the
    // push-down row. The rows that ask for TSUKAMI_JUMP expect STATELV_EVENT; the other requests
    // stay at the normal level.
    int req = -1, level = STATELV_NORMAL;
    const char* execMotion = nullptr;
    // Draws of the one Exec, counted from a fresh mark, so Init's are not in them. They show
    // whether a decision rethought its attack: the refused lunge draws no float at timer 60 and
    // two at 61.
    int execInts = -1, execFloats = -1;
    const char* damage = nullptr;
    // The same word list as initAlso, read after Exec. A word can also prove that nothing
    // happened: "effect0" at frame 129 against "effect1" at 130 fixes the frame of the splash.
    const char* execAlso = "";
};

// Camera distances: AD is 28 for the strike, 43 for the lunge, 22 for the grab; the
// wait backs off below AD - 3, the others below AD - 2; the water bands are 45 and 47.
constexpr float kBand = 27.0f;
// With the strike's 28 the limits are 25 and 26, so at 25.5 the wait still attacks, while the
// approach, the attack wait, the run and the run and strike back off. Moving this value out of 25
// to 26 would lose the difference.
constexpr float kBetween = 25.5f;  // between AD - 3 and AD - 2 of the strike
// Below the strike's 25, so a settled wait backs off. For the grab it would not be too close, as
// 22 - 3 is 19; the row that backs off from here therefore fixes kind 0.
constexpr float kClose = 20.0f;
constexpr float kFar = 35.0f;
// Inside the lunge's 43 and above both its limits, 40 and 41, yet far beyond the strike's 28, so
// only kind 2 can attack from here.
constexpr float kLungeBand = 42.0f;
// Inside the grab's 22 and above its limits of 19 and 20. For the strike the same 21 is too close,
// which makes the run and strike row telling: it attacks here with kind 3 in place because that
// state ignores the kind.
constexpr float kGrabBand = 21.0f;
// Below 45, where the waiting, wading and attack-waiting states in the water turn back.
constexpr float kWaterClose = 44.0f;
// Between 45 and 47, where the water wait strikes, or goes to its attack wait if refused or still
// delayed. Seen or not matters here: out of view the water attack wait backs away.
constexpr float kWaterBand = 46.0f;
// From 47 the water wait wades nearer, but the water back has a band of its own, 45 to 52, so the
// same 50 makes it strike.
constexpr float kWaterFar = 50.0f;
// Past 52, the end of the water back's band. There the timer decides: at 48 it wades in again, at
// 47 it is not settled and strikes if its delay is 0.
constexpr float kWaterBackFar = 55.0f;
// 19 << 16 is 1245184, and 4 more make 1245188, the number in the rows' "se1245188". It lies below
// 2^24, so the float that carries a word's number holds it exactly.
constexpr int kSplash = 19 << 16 | 4;
// 4 << 16 is 262144, and 20 more make 262164, the number in "se262164" of the dustbin walk at
// frame 85.
constexpr int kLid = 4 << 16 | 20;

// Rows are grouped by state and often stand in pairs around a limit: timers 71 and 72 for the
// wait, 47 and 48 for the back, frames 75 and 76 for the strike, 76 and 77 for the lunge, 102 and
// 103 for the water strike. When a limit changes, both rows of its pair have to move. A row
// without a timer checks Init alone; one without a motion still goes through Init first, since
// Exec is tested on a zombie that entered the state. The order of rows carries no meaning, as each
// starts from fresh seeds and a fresh manager.
const Row kRows[] = {
    // ---- 163 WAIT ----
    {.what = "wait: the idle pick", .type = 5, .state = ZN02A_WAIT, .motion = "idle02 L ~", .ints = 2, .floats = 1},
    {.what = "wait: settling", .type = 5, .state = ZN02A_WAIT, .d = kClose, .timer = 71.0f},
    {.what = "wait: too close", .type = 5, .state = ZN02A_WAIT, .d = kClose, .timer = 72.0f, .kind = 0,
     .req = ZN02A_BACKCAMERA},
    {.what = "wait: between AD - 3 and AD - 2 attacks", .type = 5, .state = ZN02A_WAIT, .d = kBetween, .timer = 72.0f,
     .kind = 0, .delay = 0.0f, .req = ZN02A_ATTACK, .execFloats = 0},
    {.what = "wait: near, unseen", .type = 5, .state = ZN02A_WAIT, .d = 30.0f, .seen = false, .timer = 72.0f,
     .kind = 0, .req = ZN02A_BACKCAMERA},
    {.what = "wait: far", .type = 5, .state = ZN02A_WAIT, .timer = 72.0f, .kind = 0, .req = ZN02A_APPROACH},
    {.what = "wait: far, may not walk", .type = 5, .state = ZN02A_WAIT, .perm = P_HELD, .timer = 72.0f, .kind = 0},
    {.what = "wait: far, a push-down under way", .type = 5, .state = ZN02A_WAIT, .flags = F_PUSHING, .timer = 72.0f,
     .kind = 0, .req = ZN02A_WAIT},
    {.what = "wait: the strike", .type = 5, .state = ZN02A_WAIT, .d = kBand, .timer = 72.0f, .kind = 0, .delay = 0.0f,
     .req = ZN02A_ATTACK},
    {.what = "wait: the strike refused", .type = 5, .state = ZN02A_WAIT, .d = kBand, .perm = P_NOHURT, .timer = 72.0f,
     .kind = 0, .delay = 0.0f, .req = ZN02A_ATTACK_WAIT},
    {.what = "wait: the strike held by the delay", .type = 5, .state = ZN02A_WAIT, .d = kBand, .timer = 72.0f,
     .kind = 0, .delay = 10.0f, .req = ZN02A_ATTACK_WAIT},
    {.what = "wait: the grab", .type = 5, .state = ZN02A_WAIT, .d = kGrabBand, .timer = 72.0f, .kind = 3,
     .req = ZN02A_TSUKAMI_JUMP, .level = STATELV_EVENT, .execAlso = "jumping1"},
    {.what = "wait: the lunge's band", .type = 5, .state = ZN02A_WAIT, .d = kLungeBand, .timer = 72.0f, .kind = 2,
     .delay = 0.0f, .req = ZN02A_ATTACK},
    // ---- 164, 165 are the deaths (Zn02ATest) ----
    // ---- 166 APPROACH ----
    {.what = "approach", .type = 5, .state = ZN02A_APPROACH, .motion = "walk3 L ~", .ints = 1, .floats = 1,
     .initAlso = "rank2", .timer = 0.0f, .kind = 0},
    {.what = "approach: below AD - 2", .type = 5, .state = ZN02A_APPROACH, .d = kBetween, .timer = 0.0f, .kind = 0,
     .req = ZN02A_BACKCAMERA},
    {.what = "approach: may not walk", .type = 5, .state = ZN02A_APPROACH, .perm = P_HELD, .timer = 0.0f, .kind = 0,
     .req = ZN02A_WAIT},
    {.what = "approach: the strike", .type = 5, .state = ZN02A_APPROACH, .d = kBand, .timer = 0.0f, .kind = 0,
     .delay = 0.0f, .req = ZN02A_ATTACK},
    {.what = "approach: the grab out of view", .type = 5, .state = ZN02A_APPROACH, .d = kGrabBand, .seen = false,
     .timer = 0.0f, .kind = 3, .req = ZN02A_BACKCAMERA},
    // ---- 167 ATTACK ----
    {.what = "strike", .type = 5, .state = ZN02A_ATTACK, .d = kBand, .timer = 0.0f, .frame = 75.0f, .kind = 0},
    {.what = "strike: motion 20", .type = 5, .state = ZN02A_ATTACK, .d = kBand, .flags = F_NOCATCH, .motion = "20 L",
     .ints = 0, .floats = 0, .initAlso = "rank6 attack1 cam2"},
    {.what = "strike: the blow at 76", .type = 5, .state = ZN02A_ATTACK, .d = kBand, .timer = 0.0f, .frame = 76.0f,
     .kind = 0, .damage = "0 14", .execAlso = "attack0 cool120"},
    {.what = "lunge: not yet at 76", .type = 5, .state = ZN02A_ATTACK, .d = kBand, .timer = 0.0f, .frame = 76.0f,
     .kind = 2},
    {.what = "lunge: the blow at 77", .type = 5, .state = ZN02A_ATTACK, .d = kBand, .timer = 0.0f, .frame = 77.0f,
     .kind = 2, .damage = "0 14"},
    {.what = "strike: walks on", .type = 5, .state = ZN02A_ATTACK, .d = kBand, .timer = 0.0f, .frame = 90.0f,
     .end = END_NEAR, .action = 1, .kind = 0, .req = ZN02A_APPROACH},
    // ---- 168 ATTACK_WAIT ----
    {.what = "attack wait: the delay drawn before the phase", .type = 5, .state = ZN02A_ATTACK_WAIT,
     .motion = "idle02 L ^~", .ints = 2, .floats = 2, .initAlso = "rank4 delayed1"},
    {.what = "attack wait: gives up", .type = 5, .state = ZN02A_ATTACK_WAIT, .d = kBand, .timer = 120.0f,
     .req = ZN02A_WAIT},
    {.what = "attack wait: a held player", .type = 5, .state = ZN02A_ATTACK_WAIT, .perm = P_BUSY, .timer = 0.0f,
     .req = ZN02A_WAIT},
    {.what = "attack wait: too close", .type = 5, .state = ZN02A_ATTACK_WAIT, .d = kBetween, .timer = 0.0f,
     .kind = 0, .req = ZN02A_BACKCAMERA},
    {.what = "attack wait: far stays", .type = 5, .state = ZN02A_ATTACK_WAIT, .timer = 0.0f, .kind = 0},
    {.what = "attack wait: the strike", .type = 5, .state = ZN02A_ATTACK_WAIT, .d = kBand, .timer = 0.0f, .kind = 0,
     .delay = 0.0f, .req = ZN02A_ATTACK},
    {.what = "attack wait: the strike held by the delay", .type = 5, .state = ZN02A_ATTACK_WAIT, .d = kBand,
     .timer = 0.0f, .kind = 0, .delay = 5.0f},
    {.what = "attack wait: the lunge becomes a jump grab", .type = 5, .state = ZN02A_ATTACK_WAIT, .d = kLungeBand,
     .timer = 0.0f, .kind = 2, .delay = 0.0f, .req = ZN02A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "attack wait: the grab", .type = 5, .state = ZN02A_ATTACK_WAIT, .d = kGrabBand, .timer = 0.0f, .kind = 3,
     .req = ZN02A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "attack wait: the lunge refused, before 60", .type = 5, .state = ZN02A_ATTACK_WAIT, .d = kLungeBand,
     .perm = P_NOHURT, .timer = 60.0f, .kind = 2, .delay = 0.0f, .execFloats = 0},
    {.what = "attack wait: the lunge refused, rethought after 60", .type = 5, .state = ZN02A_ATTACK_WAIT,
     .d = kLungeBand, .perm = P_NOHURT, .timer = 61.0f, .kind = 2, .delay = 0.0f, .req = ZN02A_WAIT,
     .execFloats = 2},
    // ---- 169 BACKCAMERA ----
    {.what = "back", .type = 5, .state = ZN02A_BACKCAMERA, .d = kBand, .motion = "back2 L ~", .ints = 1, .floats = 1,
     .initAlso = "rank5", .timer = 47.0f, .kind = 0},
    {.what = "back: a held player", .type = 5, .state = ZN02A_BACKCAMERA, .perm = P_BUSY, .timer = 0.0f,
     .req = ZN02A_WAIT},
    {.what = "back: far", .type = 5, .state = ZN02A_BACKCAMERA, .timer = 48.0f, .kind = 0, .req = ZN02A_APPROACH},
    {.what = "back: in the band", .type = 5, .state = ZN02A_BACKCAMERA, .d = kBand, .timer = 48.0f, .kind = 0,
     .delay = 0.0f, .req = ZN02A_ATTACK},
    {.what = "back: not past AD - 2", .type = 5, .state = ZN02A_BACKCAMERA, .d = 25.9f, .timer = 48.0f, .kind = 0},
    {.what = "back: unseen", .type = 5, .state = ZN02A_BACKCAMERA, .seen = false, .timer = 48.0f, .kind = 0},
    // ---- 170 WAIT_WATER ----
    {.what = "water wait", .type = 5, .state = ZN02A_WAIT_WATER, .d = kWaterBand, .motion = "idle02 L ~", .ints = 2,
     .floats = 1, .initAlso = "cam0.01 water1", .timer = 23.0f},
    {.what = "water wait: below 45", .type = 5, .state = ZN02A_WAIT_WATER, .d = kWaterClose, .timer = 24.0f,
     .req = ZN02A_BACKCAMERA_WATER},
    {.what = "water wait: near, unseen", .type = 5, .state = ZN02A_WAIT_WATER, .d = 30.0f, .seen = false,
     .timer = 24.0f, .req = ZN02A_BACKCAMERA_WATER},
    {.what = "water wait: from 47 it wades", .type = 5, .state = ZN02A_WAIT_WATER, .d = kWaterFar, .timer = 24.0f,
     .req = ZN02A_APPROACH_WATER},
    {.what = "water wait: far, may not walk", .type = 5, .state = ZN02A_WAIT_WATER, .d = kWaterFar, .perm = P_HELD,
     .timer = 24.0f},
    {.what = "water wait: between, the strike", .type = 5, .state = ZN02A_WAIT_WATER, .d = kWaterBand,
     .timer = 24.0f, .delay = 0.0f, .req = ZN02A_ATTACK_WATER},
    {.what = "water wait: between, refused", .type = 5, .state = ZN02A_WAIT_WATER, .d = kWaterBand, .perm = P_NOHURT,
     .timer = 24.0f, .delay = 0.0f, .req = ZN02A_ATTACK_WAIT_WATER},
    {.what = "water wait: between, the delay", .type = 5, .state = ZN02A_WAIT_WATER, .d = kWaterBand, .timer = 24.0f,
     .delay = 3.0f, .req = ZN02A_ATTACK_WAIT_WATER},
    // ---- 171 APPROACH_WATER ----
    {.what = "wading", .type = 5, .state = ZN02A_APPROACH_WATER, .d = kWaterFar, .motion = "39 L", .ints = 0,
     .floats = 0, .initAlso = "cam0.01 water1 rank2 effect0", .timer = 0.0f},
    {.what = "wading: may not walk", .type = 5, .state = ZN02A_APPROACH_WATER, .d = kWaterFar, .perm = P_HELD,
     .timer = 0.0f, .req = ZN02A_WAIT_WATER},
    {.what = "wading: below 45", .type = 5, .state = ZN02A_APPROACH_WATER, .d = kWaterClose, .timer = 0.0f,
     .req = ZN02A_BACKCAMERA_WATER},
    {.what = "wading: between", .type = 5, .state = ZN02A_APPROACH_WATER, .d = kWaterBand, .timer = 0.0f,
     .delay = 0.0f, .req = ZN02A_ATTACK_WATER},
    // ---- 172 ATTACK_WAIT_WATER ----
    {.what = "water attack wait", .type = 5, .state = ZN02A_ATTACK_WAIT_WATER, .d = kWaterBand,
     .motion = "idle02 L ~", .ints = 2, .floats = 1, .initAlso = "cam0.01 rank4 water1", .timer = 0.0f,
     .delay = 1.0f},
    {.what = "water attack wait: gives up", .type = 5, .state = ZN02A_ATTACK_WAIT_WATER, .d = kWaterBand,
     .timer = 120.0f, .req = ZN02A_WAIT_WATER},
    {.what = "water attack wait: a held player", .type = 5, .state = ZN02A_ATTACK_WAIT_WATER, .perm = P_BUSY,
     .timer = 0.0f, .req = ZN02A_WAIT_WATER},
    {.what = "water attack wait: below 45", .type = 5, .state = ZN02A_ATTACK_WAIT_WATER, .d = kWaterClose,
     .timer = 0.0f, .req = ZN02A_BACKCAMERA_WATER},
    {.what = "water attack wait: between, unseen", .type = 5, .state = ZN02A_ATTACK_WAIT_WATER, .d = kWaterBand,
     .seen = false, .timer = 0.0f, .req = ZN02A_BACKCAMERA_WATER},
    {.what = "water attack wait: between, the strike", .type = 5, .state = ZN02A_ATTACK_WAIT_WATER, .d = kWaterBand,
     .timer = 0.0f, .delay = 0.0f, .req = ZN02A_ATTACK_WATER, .execInts = 0},
    {.what = "water attack wait: between, refused", .type = 5, .state = ZN02A_ATTACK_WAIT_WATER, .d = kWaterBand,
     .perm = P_NOHURT, .timer = 0.0f, .delay = 0.0f},
    // ---- 173 ATTACK_WATER ----
    {.what = "water strike", .type = 5, .state = ZN02A_ATTACK_WATER, .d = kWaterBand, .motion = "22 L", .ints = 0,
     .floats = 0, .initAlso = "rank6 attack1 cam2 water1 trunk0", .timer = 0.0f, .frame = 102.0f,
     .execAlso = "attack1"},
    {.what = "water strike: the splash sound", .type = 5, .state = ZN02A_ATTACK_WATER, .d = kWaterBand,
     .initAlso = "se1245188"},
    {.what = "water strike: its trunk", .type = 5, .state = ZN02A_ATTACK_WATER, .d = kWaterBand, .flags = F_SET5,
     .initAlso = "trunk1"},
    {.what = "water strike: the blow at 103", .type = 5, .state = ZN02A_ATTACK_WATER, .d = kWaterBand,
     .timer = 0.0f, .frame = 103.0f, .damage = "0 14", .execAlso = "attack0 cool120 effect0"},
    {.what = "water strike: the splash on the water", .type = 5, .state = ZN02A_ATTACK_WATER, .d = kWaterBand,
     .flags = F_SET5, .timer = 0.0f, .frame = 130.0f, .action = 1, .execAlso = "effect1 trunk1 onwater1"},
    {.what = "water strike: no splash before 130", .type = 5, .state = ZN02A_ATTACK_WATER, .d = kWaterBand,
     .flags = F_SET5, .timer = 0.0f, .frame = 129.0f, .action = 1, .execAlso = "effect0"},
    {.what = "water strike: wades on", .type = 5, .state = ZN02A_ATTACK_WATER, .d = kWaterBand, .timer = 0.0f,
     .frame = 150.0f, .end = END_NEAR, .action = 1, .req = ZN02A_APPROACH_WATER},
    // ---- 174 BACKCAMERA_WATER ----
    {.what = "water back", .type = 5, .state = ZN02A_BACKCAMERA_WATER, .d = kWaterBand, .motion = "39 L ~ x-1",
     .ints = 0, .floats = 1, .initAlso = "cam0.01 water1 rank5", .timer = 0.0f, .delay = 2.0f},
    {.what = "water back: a held player", .type = 5, .state = ZN02A_BACKCAMERA_WATER, .perm = P_BUSY, .timer = 0.0f,
     .req = ZN02A_WAIT_WATER},
    {.what = "water back: beyond 52, settled", .type = 5, .state = ZN02A_BACKCAMERA_WATER, .d = kWaterBackFar,
     .timer = 48.0f, .req = ZN02A_APPROACH_WATER},
    {.what = "water back: beyond 52, not settled", .type = 5, .state = ZN02A_BACKCAMERA_WATER, .d = kWaterBackFar,
     .timer = 47.0f, .delay = 0.0f, .req = ZN02A_ATTACK_WATER},
    {.what = "water back: 45 to 52, the strike", .type = 5, .state = ZN02A_BACKCAMERA_WATER, .d = kWaterFar,
     .timer = 0.0f, .delay = 0.0f, .req = ZN02A_ATTACK_WATER},
    {.what = "water back: up to 45 it stays", .type = 5, .state = ZN02A_BACKCAMERA_WATER, .d = 44.5f, .timer = 0.0f,
     .delay = 0.0f},
    // ---- 175 TSUKAMI_JUMP ----
    {.what = "leap", .type = 5, .state = ZN02A_TSUKAMI_JUMP, .d = kGrabBand, .motion = "27 L", .ints = 0, .floats = 0,
     .timer = 0.0f, .frame = 51.0f, .execAlso = "noint0"},
    {.what = "leap: past frame 51", .type = 5, .state = ZN02A_TSUKAMI_JUMP, .d = kGrabBand, .timer = 0.0f,
     .frame = 52.0f, .execAlso = "noint1 nokill0"},
    {.what = "leap: the hold", .type = 5, .state = ZN02A_TSUKAMI_JUMP, .d = kGrabBand, .flags = F_JUMPING,
     .timer = 0.0f, .end = END_DONE, .req = ZN02A_TSUKAMI, .execAlso = "catching1"},
    {.what = "leap: the hold refused", .type = 5, .state = ZN02A_TSUKAMI_JUMP, .d = kGrabBand, .perm = P_NOHURT,
     .flags = F_JUMPING, .timer = 0.0f, .end = END_DONE, .req = ZN02A_WAIT, .execAlso = "catching0 jumping0"},
    // ---- 176 TSUKAMI ----
    {.what = "hold", .type = 5, .state = ZN02A_TSUKAMI, .d = kGrabBand, .motion = "28", .ints = 0, .floats = 0,
     .initAlso = "rank8 noint1 nokill0", .timer = 0.0f, .end = END_DONE, .execMotion = "29"},
    {.what = "hold: the second phase", .type = 5, .state = ZN02A_TSUKAMI, .d = kGrabBand, .timer = 0.0f,
     .end = END_DONE, .phase = 2, .execMotion = "31", .execAlso = "phase4"},
    {.what = "hold: the bite", .type = 5, .state = ZN02A_TSUKAMI, .d = kGrabBand, .timer = 0.0f, .frame = 20.0f,
     .end = END_NEAR, .phase = 4, .damage = "2 14"},
    {.what = "hold: let go", .type = 5, .state = ZN02A_TSUKAMI, .d = kGrabBand, .timer = 0.0f, .frame = 90.0f,
     .end = END_NEAR, .phase = 4, .action = 1, .req = ZN02A_WAIT},
    {.what = "hold: guards down", .type = 5, .state = ZN02A_TSUKAMI, .d = kGrabBand, .timer = 0.0f, .frame = 90.0f,
     .phase = 4, .action = 1, .execAlso = "noint0 nokill0"},
    // ---- 177 RUN ----
    {.what = "run", .type = 5, .state = ZN02A_RUN, .motion = "srun L ~", .floats = 1, .initAlso = "rank3",
     .timer = 0.0f, .kind = 0},
    {.what = "run: off the mount it keeps running", .type = 5, .state = ZN02A_RUN, .flags = F_FROMRIDE,
     .motion = "=", .ints = 0, .floats = 0},
    {.what = "run: below AD - 2", .type = 5, .state = ZN02A_RUN, .d = kBetween, .timer = 0.0f, .kind = 0,
     .req = ZN02A_BACKCAMERA},
    {.what = "run: the strike", .type = 5, .state = ZN02A_RUN, .d = kBand, .timer = 0.0f, .kind = 0, .delay = 0.0f,
     .req = ZN02A_ATTACK},
    {.what = "run: the grab", .type = 5, .state = ZN02A_RUN, .d = kGrabBand, .timer = 0.0f, .kind = 3,
     .req = ZN02A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    // ---- 178 SURPRISE_TSUKAMI ----
    {.what = "surprise grab", .type = 5, .state = ZN02A_SURPRISE_TSUKAMI, .seen = false, .motion = "27 L /0.4",
     .ints = 0, .floats = 0, .initAlso = "noint1 nokill0", .timer = 1.0f, .execAlso = "stop1 held1 jumping0"},
    {.what = "surprise grab: seen, it leaps", .type = 5, .state = ZN02A_SURPRISE_TSUKAMI, .d = kGrabBand,
     .timer = 1.0f, .execAlso = "stop0 jumping1"},
    {.what = "surprise grab: the hold", .type = 5, .state = ZN02A_SURPRISE_TSUKAMI, .d = kGrabBand,
     .flags = F_JUMPING, .timer = 1.0f, .end = END_DONE, .req = ZN02A_TSUKAMI},
    {.what = "surprise grab: the hold refused", .type = 5, .state = ZN02A_SURPRISE_TSUKAMI, .d = kGrabBand,
     .perm = P_NOHURT, .timer = 1.0f, .end = END_DONE, .req = ZN02A_WAIT, .execAlso = "noint0 nokill0"},
    // ---- 179 RUN_TSUKAMI ----
    {.what = "run and grab", .type = 5, .state = ZN02A_RUN_TSUKAMI, .motion = "srun L ~", .floats = 1,
     .initAlso = "rank3 mode2 action1", .timer = 0.0f},
    {.what = "run and grab: stands out its wait", .type = 5, .state = ZN02A_RUN_TSUKAMI, .wait = 60.0f,
     .motion = "196:38 L ~", .ints = 0, .floats = 1, .initAlso = "mode2 action0", .timer = 59.0f, .execInts = 0,
     .execFloats = 0},
    {.what = "run and grab: the wait over", .type = 5, .state = ZN02A_RUN_TSUKAMI, .wait = 60.0f, .timer = 60.0f,
     .execMotion = "srun L ~", .execFloats = 1, .execAlso = "action1"},
    {.what = "run and grab: below 22, the leap", .type = 5, .state = ZN02A_RUN_TSUKAMI, .d = kGrabBand,
     .timer = 0.0f, .req = ZN02A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "run and grab: below 22, refused", .type = 5, .state = ZN02A_RUN_TSUKAMI, .d = kGrabBand,
     .perm = P_NOHURT, .timer = 0.0f, .req = ZN02A_ATTACK_WAIT},
    {.what = "run and grab: may not run on", .type = 5, .state = ZN02A_RUN_TSUKAMI, .perm = P_HELD, .timer = 0.0f,
     .req = ZN02A_WAIT},
    // ---- 180 RUN_ATTACK ----
    {.what = "run and strike: the kind chosen after the run", .type = 5, .state = ZN02A_RUN_ATTACK,
     .flags = F_NOCATCH, .motion = "srun L ~", .floats = 2, .initAlso = "rank3 mode2"},
    {.what = "run and strike: the band, whatever the kind", .type = 5, .state = ZN02A_RUN_ATTACK, .d = kGrabBand,
     .timer = 0.0f, .kind = 3, .delay = 0.0f, .req = ZN02A_ATTACK},
    {.what = "run and strike: refused", .type = 5, .state = ZN02A_RUN_ATTACK, .d = kBand, .perm = P_NOHURT,
     .timer = 0.0f, .kind = 0, .delay = 0.0f, .req = ZN02A_ATTACK_WAIT},
    {.what = "run and strike: too close", .type = 5, .state = ZN02A_RUN_ATTACK, .d = kBetween, .timer = 0.0f,
     .kind = 0, .req = ZN02A_BACKCAMERA},
    {.what = "run and strike: may not run on", .type = 5, .state = ZN02A_RUN_ATTACK, .perm = P_HELD, .timer = 0.0f,
     .kind = 0, .req = ZN02A_WAIT},
    // ---- 181 NOMOVE, 182 MACHIBUSE ----
    {.what = "stand still", .type = 5, .state = ZN02A_NOMOVE, .motion = "sidle L ~", .ints = 1, .floats = 1,
     .initAlso = "rank8 noint1 nokill0", .timer = 10000.0f},
    {.what = "stand still: the wait over", .type = 5, .state = ZN02A_NOMOVE, .wait = 60.0f, .timer = 60.0f,
     .req = ZN02A_APPROACH},
    {.what = "stand still on a mount: rides on", .type = 5, .state = ZN02A_NOMOVE, .wait = 60.0f, .flags = F_MOUNTED,
     .timer = 60.0f, .req = ZN02A_TEKKOTSU, .execAlso = "ride0"},
    {.what = "ambush: unseen", .type = 5, .state = ZN02A_MACHIBUSE, .seen = false, .motion = "sidle L ~", .ints = 1,
     .floats = 1, .initAlso = "rank8", .timer = 0.0f},
    {.what = "ambush: seen, the strike", .type = 5, .state = ZN02A_MACHIBUSE, .d = kBand, .timer = 0.0f, .kind = 3,
     .req = ZN02A_ATTACK, .execAlso = "kind0"},
    {.what = "ambush: seen, refused", .type = 5, .state = ZN02A_MACHIBUSE, .d = kBand, .perm = P_NOHURT,
     .timer = 0.0f, .kind = 3, .req = ZN02A_WAIT, .execAlso = "kind3"},
    // ---- 183-188 APPEAR_SURFACE_* ----
    {.what = "rises to wait", .type = 5, .state = ZN02A_APPEAR_SURFACE_WAIT, .motion = "17 L", .ints = 0,
     .floats = 0, .initAlso = "noint1 nokill0 rank8 se1245188 trunk0 water0", .timer = 0.0f, .end = END_NEAR,
     .req = ZN02A_WAIT},
    {.what = "rises to walk", .type = 5, .state = ZN02A_APPEAR_SURFACE_WALK1, .flags = F_SET5, .motion = "18 L",
     .initAlso = "trunk1", .timer = 0.0f, .end = END_NEAR, .req = ZN02A_APPROACH},
    {.what = "rises to walk 2", .type = 5, .state = ZN02A_APPEAR_SURFACE_WALK2, .motion = "19 L", .timer = 0.0f,
     .end = END_NEAR, .req = ZN02A_APPROACH},
    {.what = "rises near to wait", .type = 5, .state = ZN02A_APPEAR_SURFACE_WAIT_NEAR, .motion = "17 L",
     .initAlso = "nolunge1 kind0", .timer = 0.0f, .end = END_NEAR, .req = ZN02A_WAIT},
    {.what = "rises near to walk", .type = 5, .state = ZN02A_APPEAR_SURFACE_WALK1_NEAR, .motion = "18 L",
     .initAlso = "nolunge1", .timer = 0.0f, .end = END_NEAR, .req = ZN02A_APPROACH},
    {.what = "rises near to walk 2", .type = 5, .state = ZN02A_APPEAR_SURFACE_WALK2_NEAR, .motion = "19 L",
     .initAlso = "nolunge1", .timer = 0.0f, .req = -1},
    // ---- 189-191 APPEAR_WATER_*: the water flag stays as it is ----
    {.what = "out of the water in front", .type = 5, .state = ZN02A_APPEAR_WATER_FRONT, .motion = "11 L", .ints = 0,
     .floats = 0, .initAlso = "noint1 nokill0 floor0 wall0 rank8 se1245188 water0", .timer = 0.0f, .end = END_NEAR,
     .req = ZN02A_WAIT},
    {.what = "out of the water left", .type = 5, .state = ZN02A_APPEAR_WATER_LEFT, .flags = F_SET5, .motion = "12 L",
     .initAlso = "trunk1", .timer = 0.0f, .end = END_NEAR, .req = ZN02A_APPROACH},
    {.what = "out of the water right", .type = 5, .state = ZN02A_APPEAR_WATER_RIGHT, .motion = "13 L",
     .timer = 0.0f, .end = END_NEAR, .req = ZN02A_APPROACH},
    // ---- 192-194 APPEAR_FRONT, _LEFT, _RIGHT ----
    {.what = "up in front: held while it waits", .type = 6, .state = ZN02A_APPEAR_FRONT, .wait = 30.0f,
     .motion = "11 L", .ints = 0, .floats = 0, .initAlso = "noint1 nokill0 floor0 wall0 rank8 held0 action0",
     .timer = 1.0f, .execAlso = "stop1 held1 action0"},
    {.what = "up in front: the first Exec only waits", .type = 6, .state = ZN02A_APPEAR_FRONT, .wait = 30.0f,
     .timer = 0.0f, .execAlso = "stop0 held0"},
    {.what = "up in front: the wait over", .type = 6, .state = ZN02A_APPEAR_FRONT, .wait = 30.0f,
     .flags = F_STOPPED, .timer = 30.0f, .held = 1, .execAlso = "stop0 action1"},
    {.what = "up in front: no wait, runs at the near end", .type = 6, .state = ZN02A_APPEAR_FRONT,
     .initAlso = "held1", .timer = 0.0f, .end = END_NEAR, .req = ZN02A_RUN, .execAlso = "action1"},
    {.what = "up on the left", .type = 6, .state = ZN02A_APPEAR_LEFT, .motion = "12 L",
     .initAlso = "noint1 nokill0 floor0 wall0 rank8", .timer = 0.0f, .end = END_NEAR, .req = ZN02A_RUN},
    {.what = "up on the right", .type = 6, .state = ZN02A_APPEAR_RIGHT, .motion = "13 L", .timer = 0.0f,
     .end = END_NEAR, .req = ZN02A_RUN},
    // ---- 195 TEKKOTSU, 196 TEKKOTSU_RUN ----
    {.what = "riding", .type = 5, .state = ZN02A_TEKKOTSU, .flags = F_MOUNTED, .motion = "sidle L ~", .ints = 1,
     .floats = 1, .initAlso = "rank8 react0", .timer = 0.0f},
    {.what = "riding: arrived, turns and runs", .type = 5, .state = ZN02A_TEKKOTSU, .flags = F_MOUNTED | F_REACH,
     .timer = 0.0f, .req = ZN02A_TEKKOTSU_RUN, .execAlso = "yaw49152"},
    {.what = "riding: arrived after the mount ended", .type = 5, .state = ZN02A_TEKKOTSU,
     .flags = F_MOUNTED | F_REACH | F_RIDEEND, .timer = 0.0f},
    {.what = "riding off", .type = 5, .state = ZN02A_TEKKOTSU_RUN, .wait = 30.0f, .flags = F_MOUNTED,
     .motion = "trun L ~", .ints = 1, .floats = 1, .initAlso = "rank8 floor0 react0", .timer = 29.0f},
    {.what = "riding off: the wait reached", .type = 5, .state = ZN02A_TEKKOTSU_RUN, .wait = 30.0f,
     .flags = F_MOUNTED, .timer = 30.0f, .req = ZN02A_RUN, .execAlso = "ride0"},
    {.what = "riding off: the mount ended", .type = 5, .state = ZN02A_TEKKOTSU_RUN, .flags = F_MOUNTED | F_RIDEEND,
     .timer = 0.0f, .req = ZN02A_TEKKOTSU, .execAlso = "ride1"},
    // ---- 197 APPEAR_DUSTBOX, 198 APPEAR_DUSTBOX_WALK ----
    {.what = "dustbin", .type = 7, .state = ZN02A_APPEAR_DUSTBOX, .motion = "14 L", .ints = 0, .floats = 0,
     .initAlso = "rank8 react0 floor0 wall0 action0", .timer = 0.0f, .frame = 90.0f},
    {.what = "dustbin: the blow at 91", .type = 7, .state = ZN02A_APPEAR_DUSTBOX, .timer = 0.0f, .frame = 91.0f,
     .damage = "2 3", .execAlso = "action1"},
    {.what = "dustbin: walks off", .type = 7, .state = ZN02A_APPEAR_DUSTBOX, .timer = 0.0f, .frame = 100.0f,
     .end = END_NEAR, .action = 1, .req = ZN02A_APPEAR_DUSTBOX_WALK},
    {.what = "dustbin: held while it waits", .type = 7, .state = ZN02A_APPEAR_DUSTBOX, .wait = 30.0f, .timer = 10.0f,
     .frame = 40.0f, .execAlso = "stop1 wait30"},
    {.what = "dustbin: the wait over", .type = 7, .state = ZN02A_APPEAR_DUSTBOX, .wait = 30.0f, .flags = F_STOPPED,
     .timer = 30.0f, .frame = 40.0f, .execAlso = "stop0 wait0"},
    {.what = "dustbin walk", .type = 7, .state = ZN02A_APPEAR_DUSTBOX_WALK, .motion = "15 L", .ints = 0, .floats = 0,
     .initAlso = "noint1 nokill0 rank8 floor0 wall0 effect0", .timer = 0.0f, .frame = 84.0f, .execAlso = "effect0"},
    {.what = "dustbin walk: the lid at 85", .type = 7, .state = ZN02A_APPEAR_DUSTBOX_WALK, .timer = 0.0f,
     .frame = 85.0f, .execAlso = "effect1 se262164"},
    {.what = "dustbin walk: comes on", .type = 7, .state = ZN02A_APPEAR_DUSTBOX_WALK, .timer = 0.0f, .end = END_NEAR,
     .req = ZN02A_APPROACH},

    // ---- The variants behave as type 5 ----
    {.what = "type 6 wait: far", .type = 6, .state = ZN02A_WAIT, .motion = "idle02 L ~", .ints = 2, .floats = 1,
     .timer = 72.0f, .kind = 0, .req = ZN02A_APPROACH},
    {.what = "type 7 water wait: from 47 it wades", .type = 7, .state = ZN02A_WAIT_WATER, .d = kWaterFar,
     .timer = 24.0f, .req = ZN02A_APPROACH_WATER},
};

// The mode a state is reached by, to enter it as the machine would.
int ModeOfState(int state)
{
    // The mode only prepares the entry: Run passes it to Enter together with the state. Land and
    // water versions of a state share one, so a new state of either kind belongs beside its twin.
    switch (state) {
    case ZN02A_APPROACH:
    case ZN02A_APPROACH_WATER:
        return ENEMYMODE_Walk;
    case ZN02A_BACKCAMERA:
    case ZN02A_BACKCAMERA_WATER:
        return ENEMYMODE_Back;
    case ZN02A_ATTACK:
    case ZN02A_ATTACK_WATER:
        return ENEMYMODE_Attack;
    case ZN02A_ATTACK_WAIT:
    case ZN02A_ATTACK_WAIT_WATER:
        return ENEMYMODE_Attack_wait;
    // Only the leap from the catch decision and the hold itself enter as a catch; the surprise
    // grab goes through the default below.
    case ZN02A_TSUKAMI_JUMP:
    case ZN02A_TSUKAMI:
        return ENEMYMODE_Catch;
    case ZN02A_RUN:
    case ZN02A_TEKKOTSU_RUN:
        return ENEMYMODE_Run;
    // Takes the waits, the appearances, the standing states, the ride and also RUN_TSUKAMI,
    // RUN_ATTACK and SURPRISE_TSUKAMI. The rows of the first two of those three look for "mode2"
    // after Init, so the mode they end up with is checked there and not supplied from here.
    default:
        return ENEMYMODE_Wait;
    }
}

} // namespace zn02t

// Plays one row at a time: Run calls Stage to build the scene, enters the state, compares what
// Init did, then puts the row's words in, runs one Exec and compares again. Check is the shared
// last step of both halves. The helper zombies, the players' answers and the effect set outlive
// Run, so the loop that calls it has to reset them between rows.
class Zn02AStateTable : public Zn02ATest {
protected:
    // The surfacing zombie's own words, then the fixture's.
    bool Own(CZN02AAI* z, const std::string& key, float v, const std::vector<std::string>& sounds)
    {
        // Keys are compared whole, each against one word of the zombie, and three of them do not
        // compare the number directly. "delayed1" asks for a delay above 0 and below
        // ZN02A_WAIT_DELAY, as the exact draw is random; "trunk" asks whether the pointer is set;
        // "onwater" ignores its number and wants element 13 of the trunk's matrix to equal the
        // water height exactly.
        if (key == "water")
            EXPECT_EQ(int(v), z->m_bWater);
        else if (key == "kind")
            EXPECT_EQ(int(v), z->m_AttackKind);
        else if (key == "nolunge")
            EXPECT_EQ(int(v), z->m_bNoLunge);
        else if (key == "effect")
            EXPECT_EQ(int(v), z->m_EffectFlag);
        else if (key == "action")
            EXPECT_EQ(int(v), z->m_Words.action);
        else if (key == "held")
            EXPECT_EQ(int(v), z->m_Words.held);
        else if (key == "phase")
            EXPECT_EQ(int(v), z->m_Words.grabPhase);
        else if (key == "delayed")
            EXPECT_EQ(v != 0.0f, z->m_AttackDelay > 0.0f && z->m_AttackDelay < ZN02A_WAIT_DELAY);
        else if (key == "trunk")
            EXPECT_EQ(v != 0.0f, z->m_pTrunk != nullptr);
        else if (key == "onwater")
            EXPECT_EQ(z->m_WaterHeight, z->m_TrunkMatrix.m[13]);
        else if (key == "se")
            EXPECT_TRUE(humankit::Logged(sounds, emgrkit::Fmt("Se %g", v)));
        else if (key == "yaw")
            EXPECT_EQ(int(v), z->m_Rot.y);
        else if (key == "ride")
            EXPECT_EQ(int(v), z->m_Mount.m_bRide);
        else if (key == "wait")
            EXPECT_EQ(v, z->m_AppearDelay);
        else
            return false;
        // Says that the key was known, not that the value was right: EXPECT records a failure and
        // carries on, so a wrong value arrives here too and is not looked up a second time as a
        // key of the fixture.
        return true;
    }

    // Called after Init and again after Exec with the word list of that half. It reads the
    // messages and the log itself, so it has to run before anything else reads them.
    void Check(CZN02AAI* z, const char* also)
    {
        // Read once and kept, so that each "se" word of the list searches the same sounds,
        // wherever it stands in the list.
        const std::vector<std::string> sounds = HumanLog();
        // The lambda holds the sounds and the zombie by reference, so it may be used only while
        // this call runs.
        ExpectAlso(z, also, Messages(),
                   [&](const std::string& key, float v) { return Own(z, key, v, sounds); });
    }

    // Builds the scene in a fixed order: the players' answers, the effect set, the helper zombies
    // and last the zombie under test. Returns null when that one could not be made or is not a
    // CZN02AAI, and leaves it to Run to stop the row.
    CZN02AAI* Stage(const zn02t::Row& r)
    {
        // Both answers are written for each row, also for P_GRANT, so nothing depends on what the
        // row before left in them.
        players.hurtable = r.perm == zn02t::P_NOHURT ? 0 : 1;
        players.caught = r.perm == zn02t::P_HELD ? 1 : 0;
        if (r.flags & zn02t::F_SET5) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that returns a pointer. A failed load is reported and the row goes on.
            EXPECT_TRUE(LoadEffectSet());
        }
        // The holder stands at 60 and off to the side, farther than the 55 of the farthest row.
        // Its catching word is what makes the zombie under test give up its attack wait or its
        // back.
        if (r.perm == zn02t::P_BUSY)
            if (CZakoHumanZN* holder = Make(0, znkit::Front(20.0f, 60.0f), ZN00A_WAIT))
                holder->m_bCatching = 1;
        // A helper at the same spot as the holder, but registered as pushing and not as catching,
        // since the two lead to different requests.
        if (r.flags & zn02t::F_PUSHING)
            if (CZakoHumanZN* pusher = Make(0, znkit::Front(20.0f, 60.0f), ZN00A_WAIT))
                Pushing(pusher, 0);
        // An unseen zombie gets the same distance on the other side of the camera, so the two
        // cases differ in view alone and a row can show that being out of sight changes the
        // decision.
        const KfVectorNNGL at = r.seen ? znkit::Front(0.0f, r.d) : humankit::At(0.0f, 0.0f, r.d);
        // Rows that count the draws of an Init which chooses an attack need this flag: LetsCatch
        // then draws nothing, and the strike can demand exactly 0 integers and 0 floats.
        const uint32_t flags = r.flags & zn02t::F_NOCATCH ? ENEMY_CF_NO_CATCH : 0u;
        // Created in ZN02A_WAIT whatever state the row names. Run enters the row's state
        // afterwards, with the mode and the previous state under its control, and counts only from
        // there.
        CZN02AAI* z = Surfacing(r.type, at, ZN02A_WAIT, flags, r.wait);
        // Only a zombie in view is placed again at its distance; one behind the camera stays where
        // it was created. The null test leaves a failed creation to Run's ASSERT.
        if (z && r.seen)
            PlaceAt(z, r.d);
        return z;
    }

    // Plays one row from creation to the last check. An ASSERT in here ends only this row, because
    // it returns to the loop of the test, which goes on with the next one.
    void Run(const zn02t::Row& r)
    {
        // Has to come before Stage: the zombie's calls are recorded from its creation on, and
        // Calls finds its list afterwards.
        Recording();
        CZN02AAI* z = Stage(r);
        ASSERT_NE(nullptr, z);
        // One growing list serves Init and Exec. The checks get a start index and not an iterator,
        // since an index stays good when the vector grows.
        std::vector<znclass::Call>* calls = Calls(z);
        ASSERT_NE(nullptr, calls);
        // Written before Enter, so "water1" after a water state's Init proves that the Init raised
        // the flag, and "water0" after rising from the water that it left it alone.
        z->m_bWater = r.flags & zn02t::F_WATER ? 1 : 0;
        z->m_Mount.m_bRide = r.flags & zn02t::F_MOUNTED ? 1 : 0;
        if (r.flags & zn02t::F_FROMRIDE)
            z->m_State = ZN02A_TEKKOTSU_RUN;
        // The results are dropped on purpose: creating the zombie and its helpers may have left
        // messages and sounds, and Init's check should meet only Init's own.
        Messages();
        HumanLog();

        // Marks the end of the calls made by the creation, so the motion asked for by the first
        // wait is not taken for the row's.
        size_t from = calls->size();
        // Marks both random streams at this point; Ints and Floats count the draws since. It has
        // to stand after Stage, because creating a zombie may draw as well.
        const znclass::Streams before;
        Enter(z, r.state, zn02t::ModeOfState(r.state));
        // A row that gives no count skips the test. The braces keep the EXPECT macro, which itself
        // expands to an if and else, clear of the outer if.
        if (r.ints >= 0) {
            EXPECT_EQ(r.ints, before.Ints()) << "Init's integer draws";
        }
        if (r.floats >= 0) {
            EXPECT_EQ(r.floats, before.Floats()) << "Init's float draws";
        }
        {
            // The block ends this trace before the Exec half, so a failure names the half it came
            // from.
            SCOPED_TRACE("Init");
            ExpectMotion(z, r.motion, *calls, from, before);
            Check(z, r.initAlso);
        }
        // Rows without a timer end here, and whatever they might name for Exec is not read.
        if (r.timer < 0.0f)
            return;

        // From here on the words Init left are overwritten, which is why this stands after Init's
        // checks. It lets a row start in the middle of a state, such as phase 4 of the hold,
        // without playing the phases before.
        if (r.phase >= 0)
            z->m_Words.grabPhase = r.phase;
        if (r.action >= 0)
            z->m_Words.action = r.action;
        if (r.held >= 0)
            z->m_Words.held = r.held;
        // Replaces the kind Init may have drawn at random. Without it the distance would be
        // measured against 28, 43 or 22 depending on the draw.
        if (r.kind >= 0)
            z->m_AttackKind = r.kind;
        // 0 is put in and lets the attack go at once; a row without a delay keeps Init's, which in
        // the attack wait is a random one above 0. So a row that expects an attack from a wait has
        // to say 0, while 10 at the same distance sends the wait to its attack wait.
        if (r.delay >= 0.0f)
            z->m_AttackDelay = r.delay;
        // Replaces the frames that would have passed: 72 puts the wait at its first decision
        // without running it that long. Enter comes first, so the value is not lost to the entry.
        z->m_StateTimer = r.timer;
        if (r.frame >= 0.0f)
            z->SetFrameNo(r.frame);
        // Written after SetFrameNo, so the row's end words stand whatever placing the frame left
        // in them. A row can thus have frame 90 with or without a near end.
        z->m_bNearEnd = r.end != zn02t::END_NONE ? 1 : 0;
        z->m_bEnded = r.end == zn02t::END_DONE ? 1 : 0;
        // Only raises the flag. Without the bit Init's own value stays, as the grab rows check
        // what Exec makes of it.
        if (r.flags & zn02t::F_JUMPING)
            z->m_bJumping = 1;
        // Only raises the stop, so a row without the bit shows whether Exec itself freezes the
        // motion: "stop1" at timer 10 of a wait of 30.
        if (r.flags & zn02t::F_STOPPED)
            z->m_bStop = 1;
        // The three mount words are set afresh after Init, so Exec meets the row's mount whatever
        // Init did to it.
        z->m_Mount.m_bRide = r.flags & zn02t::F_MOUNTED ? 1 : 0;
        z->m_Mount.m_bReach = r.flags & zn02t::F_REACH ? 1 : 0;
        z->m_Mount.m_RideTime = r.flags & zn02t::F_RIDEEND ? 5.0f : 0.0f;
        mgr->m_AttackerDist = 1000.0f;  // the blow lands at any distance
        // Drops what the players recorded up to here, so the damage compared below is that of the
        // one Exec.
        PlayerLog();
        // Index and stream mark are both taken anew. With Init's marks, the motion and the phase
        // draw of the entry would be charged to Exec.
        from = calls->size();
        const znclass::Streams execBefore;
        // Exactly one step: the rows describe a single decision, and a second step could act on
        // the request the first one left.
        z->Switch_Exec();
        SCOPED_TRACE("Exec");
        // Compares before Check reads the rest: the request and its level, the motion, the draws
        // and the damage, each from the marks taken just above.
        ExpectExecLeft(z, r.req, r.level, r.execMotion, r.execInts, r.execFloats, r.damage, *calls, from, execBefore);
        Check(z, r.execAlso);
    }
};

// One test plays the whole table, so SetUp opens the library and loads the banks only once. In
// return, what a row changes has to be undone inside the loop, and a failure is told apart by the
// trace with the row's name, type and state.
TEST_F(Zn02AStateTable, EveryStateInitsAndDecidesAsItsRowSays)
{
    // Indexed by the state number itself, so a row's state has to lie below ENEMYSTATE_NUM. The
    // empty braces start the counts at 0.
    int seen[ENEMYSTATE_NUM] = {};
    for (const zn02t::Row& r : zn02t::kRows) {
        SCOPED_TRACE(testing::Message() << r.what << " (type " << r.type << ", state " << r.state << ")");
        // Both streams restart for each row, so its random choices do not depend on how many rows
        // ran before it, and adding or moving a row leaves the others as they were.
        ZellRandomSeed(0x1234);
        ZellRandomSeedI(0x5678);
        Run(r);
        // Counts the row even if it failed, so a broken row is not reported a second time as a
        // missing one.
        ++seen[r.state];
        // The next row must not meet this row's zombies, its holder or pusher, nor its effect set:
        // "rises to wait" expects no trunk although water strike rows above it loaded the set.
        FreshManager();
        players.hurtable = 1;
        players.caught = 0;
    }
    // Relies on the states running without a gap from 163 to 198. Of these 36 the two deaths, 164
    // and 165, are left out, so 34 need a row, and a state added inside the range fails here until
    // it has one.
    for (int s = ZN02A_WAIT; s <= ZN02A_APPEAR_DUSTBOX_WALK; ++s)
        if (s != ZN02A_DEAD && s != ZN02A_DEAD_BOMB) {
            // One row is enough to pass, even one that checks Init alone; it does not show that
            // each branch of the state's Exec is covered.
            EXPECT_GT(seen[s], 0) << "no row for state " << s;
        }
}
