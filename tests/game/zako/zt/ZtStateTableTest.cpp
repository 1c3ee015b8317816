// The states of ZT01A to ZT06A (types 19 to 24) in one table: a row puts a zako of a type at a camera distance, in view or behind the camera, under a
// permission situation, with a wait; enters the state as the machine does and checks the
// motion its Init asked for (bank, number, link) and its rank and guards; then, at a
// state timer and a motion frame, with the end flags as given, runs one Exec and checks
// the request it left (state and level), the motion it changed to and the damage it dealt
// the players.
#include "tests/game/zako/zt/ZtClassKit.h"

#include <sstream>

#include "game/frame/data/DataMgr.h"

namespace {

// Stage() turns each value into fixture state before the zako is created. A row carries just one
// value, so the situations never combine: P_NOMGR, for instance, leaves the players hurtable and
// not held.
enum Perm {
    P_GRANT,   // one zako, the players hurtable: the manager grants what it is asked
    // What follows a refusal depends on the state. In the band at distance 27, type 19's wait goes
    // on to ZT01A_ATTACK_WAIT, while its ambush falls back to ZT01A_WAIT.
    P_NOHURT,  // no player can be hurt: attacks and jumps refused
    // A far wait that may not walk simply stays: type 19 at distance 60 and timer 36 makes no
    // request. An approach already under way drops back to the type's wait state instead.
    P_HELD,    // a player is held: walks and attacks refused
    // players.caught stays 0 here. The only sign of a hold is the m_bCatching flag on a second
    // zako, which is what sets this apart from P_HELD.
    P_BUSY,    // another zako holds a player (a special scene)
    // The band rows for this case expect the same attack wait as a refusal, so a state must cope
    // with a null manager and not just with one that says no.
    P_NOMGR,   // no enemy manager
};

// END_NEAR raises m_bNearEnd alone and END_DONE raises it together with m_bEnded. A row with
// END_NEAR therefore shows that a state leaves on the near end, and a row with END_DONE and no
// request, such as type 22's shutter wait, shows that neither flag moves it.
enum { END_NONE = 0, END_NEAR = 1, END_DONE = 2 };

// Rows use designated initializers, which C++ accepts only in the order of declaration, so moving
// a field here breaks rows that name it. The defaults do not all mean "unchecked": an omitted req
// demands that Exec requests nothing, and an omitted damage demands that nobody is hurt.
struct Row {
    const char* what;
    // The type selects the class to create and the state is the one entered afterwards. The zako
    // is always created in its type's wait state first, whatever state the row names.
    int type, state;
    uint32_t flags = 0;  // the create flags (side-facing)
    // The default of 60 lies beyond all the attack distances given below, the longest being 34
    // with the pipe, so a row for a far zako just leaves the distance out.
    float d = 60.0f;
    bool seen = true;
    int perm = P_GRANT;
    // Handed over at creation as the appear delay. States that honour it are tested on both sides
    // of it: with a wait of 30, type 22's ZT04A_NOMOVE makes no request at timer 29 and asks for
    // ZT04A_APPROACH at 30.
    float wait = 0.0f;
    // In a wait state this turns a granted blow into a jump: type 19 at distance 27 asks for
    // ZT01A_ATTACK without it and for ZT01A_TSUKAMI_JUMP with it. The runs to grab expect the jump
    // even without it.
    bool catches = false;  // the catch rate makes LetsCatch say yes
    // This separates the two ways a jump can finish. With END_DONE, type 19 falls back to
    // ZT01A_WAIT when the flag is clear and goes on to ZT01A_TSUKAMI when it is set.
    bool jumping = false;  // the jump granted before (the jumping flag set)
    // Init: the motion of the type's own bank (-1 unchecked), linked, and "key value"s.
    int motion = -1;
    // Compared only when motion is given as well, because the check sits inside the motion check
    // in Run().
    int link = -1;
    // Items are separated by spaces, each a key of letters followed directly by its number, as in
    // "rank6 attack1 cam2". ExpectAlso() defines the keys, and one it does not know fails the row.
    const char* initAlso = "";
    // Exec (timer below 0: none).
    float timer = -1.0f, frame = -1.0f;
    // Set by hand just before Exec, so a row can present the end of a motion without playing it
    // through.
    int end = END_NONE;
    // Its request (-1 none; a second acceptable state), the motion changed to (-1 none
    // checked), the damage ("player kind", "any kind" for either player, null none).
    int req = -1, req2 = -1, level = STATELV_NORMAL;
    // When given, Exec itself must have asked for a new motion. Left at -1 it says nothing, so a
    // change of motion in such a row passes unnoticed.
    int execMotion = -1;
    // Both forms require exactly one record of damage. "any 13" compares only what follows the
    // player, for blows where the choice of player is left open.
    const char* damage = nullptr;
    // Read after Exec, but what Init set is still there, so an item can also show that something
    // has not changed yet: type 19's attack still has attack1 at frame 46.5 and has attack0 at
    // frame 48.
    const char* execAlso = "";
};

// Attack distances: 29 (types 19, 22) and 18 (type 24).
constexpr float kBand = 27.0f, kClose = 20.0f, kNear = 33.0f, kFar = 60.0f;
// Each band value lies a little under the type's attack distance and each close value well under
// it. In a run, type 24 strikes at 16 and its run to strike backs off at 12, with a reach of 18.
// If an attack distance changes in the game, check that these still fall on the intended sides.
constexpr float kBand6 = 16.0f, kClose6 = 12.0f;
// Type 23's attack distance is 26; created side-facing it decides otherwise.
constexpr float kBand5 = 24.0f, kClose5 = 20.0f;
// The flag changes what the same distance leads to: at 60 and timer 36 a facing zako asks for
// ZT05A_ATTACK_01, while one created with this flag asks for ZT05A_APPROACH.
constexpr uint32_t kSide = ENEMY_CF_SIDE_0;
// Type 21's attack distance is 22, 34 with the pipe.
constexpr float kBand3 = 20.0f, kClose3 = 15.0f, kBandPipe = 32.0f;

// Rows are independent, since each gets a fresh zako and the same random seeds, so they can be
// added or reordered freely. Many come in pairs around a threshold: a wait does nothing at timer
// 35 and decides at 36, a back-off continues at 47 and chooses at 48, and the pipe blow misses at
// frame 126.5 and lands at 127. When a threshold moves, change both rows of its pair, or the one
// that expects nothing may go on passing without testing the edge.
const Row kRows[] = {
    // ---- ZT01A ----
    {.what = "wait: settling", .type = 19, .state = ZT01A_WAIT, .timer = 35.0f},
    {.what = "wait: too close", .type = 19, .state = ZT01A_WAIT, .d = kClose, .timer = 36.0f, .req = ZT01A_BACKCAMERA},
    {.what = "wait: near, unseen", .type = 19, .state = ZT01A_WAIT, .d = kNear, .seen = false, .timer = 36.0f,
     .req = ZT01A_BACKCAMERA},
    {.what = "wait: far", .type = 19, .state = ZT01A_WAIT, .timer = 36.0f, .req = ZT01A_APPROACH},
    {.what = "wait: far, may not walk", .type = 19, .state = ZT01A_WAIT, .perm = P_HELD, .timer = 36.0f},
    {.what = "wait: the band, an attack", .type = 19, .state = ZT01A_WAIT, .d = kBand, .timer = 36.0f,
     .req = ZT01A_ATTACK},
    {.what = "wait: the band, a jump", .type = 19, .state = ZT01A_WAIT, .d = kBand, .catches = true, .timer = 36.0f,
     .req = ZT01A_TSUKAMI_JUMP, .level = STATELV_EVENT, .execAlso = "jumping1"},
    {.what = "wait: the band, nothing granted", .type = 19, .state = ZT01A_WAIT, .d = kBand, .perm = P_NOHURT,
     .timer = 36.0f, .req = ZT01A_ATTACK_WAIT},
    {.what = "wait: the band, no manager", .type = 19, .state = ZT01A_WAIT, .d = kBand, .perm = P_NOMGR,
     .timer = 36.0f, .req = ZT01A_ATTACK_WAIT},
    {.what = "wait: a special scene", .type = 19, .state = ZT01A_WAIT, .d = kClose, .perm = P_BUSY, .timer = 36.0f},
    {.what = "approach", .type = 19, .state = ZT01A_APPROACH, .motion = ZT01A_MOT_WALK, .link = 1,
     .initAlso = "rank2", .timer = 0.0f},
    // Too close the back-off is asked for, and the attack choice of the same frame
    // replaces it.
    {.what = "approach: too close, an attack", .type = 19, .state = ZT01A_APPROACH, .d = kClose, .timer = 0.0f,
     .req = ZT01A_ATTACK},
    {.what = "approach: too close, nothing granted", .type = 19, .state = ZT01A_APPROACH, .d = kClose,
     .perm = P_NOHURT, .timer = 0.0f, .req = ZT01A_ATTACK_WAIT},
    {.what = "approach: near, unseen, walking on keeps the back-off", .type = 19, .state = ZT01A_APPROACH,
     .d = kNear, .seen = false, .timer = 0.0f, .req = ZT01A_BACKCAMERA},
    {.what = "approach: may not walk", .type = 19, .state = ZT01A_APPROACH, .perm = P_HELD, .timer = 0.0f,
     .req = ZT01A_WAIT},
    {.what = "approach: the band", .type = 19, .state = ZT01A_APPROACH, .d = kBand, .timer = 0.0f,
     .req = ZT01A_ATTACK},
    {.what = "back", .type = 19, .state = ZT01A_BACKCAMERA, .d = kBand, .motion = ZT01A_MOT_BACK, .link = 1,
     .initAlso = "rank5", .timer = 47.0f},
    {.what = "back: the band", .type = 19, .state = ZT01A_BACKCAMERA, .d = kBand, .timer = 48.0f,
     .req = ZT01A_ATTACK},
    {.what = "back: far", .type = 19, .state = ZT01A_BACKCAMERA, .timer = 48.0f, .req = ZT01A_APPROACH},
    {.what = "back: unseen", .type = 19, .state = ZT01A_BACKCAMERA, .seen = false, .timer = 48.0f},
    {.what = "back: a held player", .type = 19, .state = ZT01A_BACKCAMERA, .perm = P_BUSY, .timer = 0.0f,
     .req = ZT01A_WAIT},
    {.what = "attack", .type = 19, .state = ZT01A_ATTACK, .d = kBand, .motion = ZT01A_MOT_BLOW, .link = 1,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 46.5f, .execAlso = "attack1"},
    {.what = "attack: the blow", .type = 19, .state = ZT01A_ATTACK, .d = kBand, .timer = 0.0f, .frame = 48.0f,
     .damage = "any 13", .execAlso = "attack0 cool120"},
    {.what = "attack: the end", .type = 19, .state = ZT01A_ATTACK, .d = kBand, .timer = 0.0f, .end = END_NEAR,
     .req = ZT01A_APPROACH},
    {.what = "attack wait: too long", .type = 19, .state = ZT01A_ATTACK_WAIT, .d = kBand, .initAlso = "rank4",
     .timer = 120.0f, .req = ZT01A_WAIT},
    {.what = "attack wait: unseen in the band", .type = 19, .state = ZT01A_ATTACK_WAIT, .d = kBand, .seen = false,
     .timer = 0.0f, .req = ZT01A_BACKCAMERA},
    {.what = "attack wait: far", .type = 19, .state = ZT01A_ATTACK_WAIT, .timer = 0.0f},
    {.what = "attack wait: nothing granted stays", .type = 19, .state = ZT01A_ATTACK_WAIT, .d = kBand,
     .perm = P_NOHURT, .timer = 0.0f},
    {.what = "attack wait: granted", .type = 19, .state = ZT01A_ATTACK_WAIT, .d = kBand, .timer = 0.0f,
     .req = ZT01A_ATTACK},
    {.what = "jump: guarded past 59", .type = 19, .state = ZT01A_TSUKAMI_JUMP, .d = kBand,
     .motion = ZT01A_MOT_JUMP, .link = 1, .timer = 0.0f, .frame = 60.0f, .execAlso = "noint1 nokill0"},
    {.what = "jump: not yet", .type = 19, .state = ZT01A_TSUKAMI_JUMP, .d = kBand, .timer = 0.0f, .frame = 58.0f,
     .execAlso = "noint0"},
    {.what = "jump: the catch refused", .type = 19, .state = ZT01A_TSUKAMI_JUMP, .d = kBand, .timer = 0.0f,
     .end = END_DONE, .req = ZT01A_WAIT, .execAlso = "catching0"},
    {.what = "jump: the catch", .type = 19, .state = ZT01A_TSUKAMI_JUMP, .d = kBand, .jumping = true,
     .timer = 0.0f, .end = END_DONE, .req = ZT01A_TSUKAMI, .execAlso = "catching1 camera11"},
    {.what = "run", .type = 19, .state = ZT01A_RUN, .motion = ZT01A_MOT_RUN, .link = 1, .initAlso = "rank3",
     .timer = 0.0f},
    {.what = "run: the band", .type = 19, .state = ZT01A_RUN, .d = kBand, .timer = 0.0f, .req = ZT01A_ATTACK},
    {.what = "run: too close", .type = 19, .state = ZT01A_RUN, .d = kClose, .timer = 0.0f, .req = ZT01A_BACKCAMERA},
    {.what = "run to grab: the band", .type = 19, .state = ZT01A_RUN_TSUKAMI, .d = kBand,
     .motion = ZT01A_MOT_RUN, .initAlso = "mode2", .timer = 0.0f, .req = ZT01A_TSUKAMI_JUMP,
     .level = STATELV_EVENT},
    {.what = "run to grab: refused", .type = 19, .state = ZT01A_RUN_TSUKAMI, .d = kBand, .perm = P_NOHURT,
     .timer = 0.0f, .req = ZT01A_ATTACK_WAIT},
    {.what = "run to grab: waiting", .type = 19, .state = ZT01A_RUN_TSUKAMI, .d = kBand, .wait = 30.0f,
     .motion = ZT01A_MOT_IDLE[0], .timer = 29.0f},
    {.what = "run to grab: the wait over", .type = 19, .state = ZT01A_RUN_TSUKAMI, .wait = 30.0f, .timer = 30.0f,
     .execMotion = ZT01A_MOT_RUN},
    {.what = "run to strike: the band", .type = 19, .state = ZT01A_RUN_ATTACK, .d = kBand, .timer = 0.0f,
     .req = ZT01A_ATTACK},
    {.what = "run to strike: far, may not walk", .type = 19, .state = ZT01A_RUN_ATTACK, .perm = P_HELD,
     .timer = 0.0f, .req = ZT01A_WAIT},
    {.what = "dash out of a door", .type = 19, .state = ZT01A_PETITDASH_DOOR, .motion = ZT01A_MOT_PETITDASH,
     .link = 0, .initAlso = "noint1 rank3", .timer = 0.0f, .frame = 406.0f, .execAlso = "noint0"},
    {.what = "dash out of a door: the end", .type = 19, .state = ZT01A_PETITDASH_DOOR, .timer = 0.0f,
     .end = END_NEAR, .req = ZT01A_APPROACH},
    {.what = "dash out of a door: waiting", .type = 19, .state = ZT01A_PETITDASH_DOOR, .wait = 30.0f,
     .motion = ZT01A_MOT_IDLE[0], .link = 0, .timer = 30.0f, .execMotion = ZT01A_MOT_PETITDASH},
    {.what = "ambush: in view", .type = 19, .state = ZT01A_MACHIBUSE, .d = kBand, .motion = ZT01A_MOT_IDLE[0],
     .initAlso = "rank8", .timer = 0.0f, .req = ZT01A_ATTACK},
    {.what = "ambush: refused", .type = 19, .state = ZT01A_MACHIBUSE, .d = kBand, .perm = P_NOHURT, .timer = 0.0f,
     .req = ZT01A_WAIT},
    {.what = "ambush: unseen", .type = 19, .state = ZT01A_MACHIBUSE, .seen = false, .timer = 0.0f},
    {.what = "shutter: held through the wait", .type = 19, .state = ZT01A_SHUTTER_WAIT_UP, .wait = 30.0f,
     .motion = ZT01A_MOT_SHUTTER, .initAlso = "stop1 wall0", .timer = 30.0f, .execAlso = "stop0"},
    {.what = "shutter: the end", .type = 19, .state = ZT01A_SHUTTER_WAIT_UP, .timer = 0.0f, .end = END_NEAR,
     .req = ZT01A_APPROACH},

    // ---- ZT04A ----
    {.what = "wait", .type = 22, .state = ZT04A_WAIT, .motion = ZT04A_MOT_IDLE, .link = 1, .timer = 36.0f,
     .req = ZT04A_APPROACH},
    {.what = "wait: the band", .type = 22, .state = ZT04A_WAIT, .d = kBand, .timer = 36.0f, .req = ZT04A_ATTACK},
    {.what = "approach: may not walk", .type = 22, .state = ZT04A_APPROACH, .perm = P_HELD,
     .motion = ZT04A_MOT_WALK, .link = 1, .initAlso = "rank2", .timer = 0.0f, .req = ZT04A_WAIT},
    {.what = "back: the band", .type = 22, .state = ZT04A_BACKCAMERA, .d = kBand, .motion = ZT04A_MOT_BACK,
     .initAlso = "rank5", .timer = 48.0f, .req = ZT04A_ATTACK},
    {.what = "attack: the end backs off", .type = 22, .state = ZT04A_ATTACK, .d = kBand,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .end = END_NEAR, .req = ZT04A_BACKCAMERA},
    {.what = "attack wait: granted", .type = 22, .state = ZT04A_ATTACK_WAIT, .d = kBand, .motion = ZT04A_MOT_IDLE,
     .initAlso = "rank4", .timer = 0.0f, .req = ZT04A_ATTACK},
    {.what = "attack wait: too long", .type = 22, .state = ZT04A_ATTACK_WAIT, .timer = 120.0f, .req = ZT04A_WAIT},
    {.what = "jump: guarded past 61", .type = 22, .state = ZT04A_TSUKAMI_JUMP, .d = kBand,
     .motion = ZT04A_MOT_JUMP, .link = 1, .timer = 0.0f, .frame = 62.0f, .execAlso = "noint1"},
    {.what = "jump: the catch refused", .type = 22, .state = ZT04A_TSUKAMI_JUMP, .d = kBand, .timer = 0.0f,
     .end = END_DONE, .req = ZT04A_WAIT},
    {.what = "jump: the catch", .type = 22, .state = ZT04A_TSUKAMI_JUMP, .d = kBand, .jumping = true,
     .timer = 0.0f, .end = END_DONE, .req = ZT04A_TSUKAMI, .execAlso = "camera12"},
    {.what = "hold: the squeeze", .type = 22, .state = ZT04A_TSUKAMI, .d = kBand, .motion = ZT04A_MOT_HOLD,
     .link = 0, .initAlso = "noint1 rank8", .timer = 0.0f, .end = END_DONE, .execMotion = ZT04A_MOT_SQUEEZE},
    {.what = "run", .type = 22, .state = ZT04A_RUN, .d = kClose, .motion = ZT04A_MOT_RUN, .initAlso = "rank3",
     .timer = 0.0f, .req = ZT04A_BACKCAMERA},
    {.what = "shutter, released", .type = 22, .state = ZT04A_SHUTTER_WAIT_REL, .motion = ZT04A_MOT_SHUTTER_REL,
     .link = 0, .initAlso = "wall0 rank8", .timer = 0.0f, .end = END_DONE, .req = ZT04A_WAIT},
    {.what = "shutter, up", .type = 22, .state = ZT04A_SHUTTER_WAIT_UP, .motion = ZT04A_MOT_SHUTTER_UP,
     .timer = 0.0f, .end = END_NEAR, .req = ZT04A_APPROACH},
    {.what = "door open, close", .type = 22, .state = ZT04A_DOOR_OPEN_CLOSE, .motion = ZT04A_MOT_DOOR_OPEN_CLOSE,
     .timer = 0.0f, .end = END_DONE, .req = ZT04A_NOMOVE},
    {.what = "door open, open", .type = 22, .state = ZT04A_DOOR_OPEN_OPEN, .motion = ZT04A_MOT_DOOR_OPEN_OPEN,
     .timer = 0.0f, .end = END_NEAR, .req = ZT04A_APPROACH},
    {.what = "run to grab", .type = 22, .state = ZT04A_RUN_TSUKAMI, .d = kBand, .motion = ZT04A_MOT_RUN,
     .initAlso = "mode2", .timer = 0.0f, .req = ZT04A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "run to strike", .type = 22, .state = ZT04A_RUN_ATTACK, .d = kBand, .timer = 0.0f,
     .req = ZT04A_ATTACK},
    {.what = "stand: the wait over", .type = 22, .state = ZT04A_NOMOVE, .wait = 30.0f, .motion = ZT04A_MOT_IDLE,
     .initAlso = "noint1 rank8", .timer = 30.0f, .req = ZT04A_APPROACH},
    {.what = "stand: waiting", .type = 22, .state = ZT04A_NOMOVE, .wait = 30.0f, .timer = 29.0f},
    {.what = "ambush", .type = 22, .state = ZT04A_MACHIBUSE, .d = kBand, .motion = ZT04A_MOT_IDLE, .timer = 0.0f,
     .req = ZT04A_ATTACK},
    {.what = "shutter wait", .type = 22, .state = ZT04A_SHUTTER_WAIT, .motion = ZT04A_MOT_SHUTTER_WAIT, .link = 0,
     .initAlso = "noint1 nokill1 wall0 rank8", .timer = 500.0f, .end = END_DONE},

    // ---- ZT05A: facing the camera it asks for an attack from any distance, side-facing
    // only within reach, and strikes with the heavy blow ----
    {.what = "z5 wait: settling", .type = 23, .state = ZT05A_WAIT, .motion = ZT05A_MOT_IDLE, .link = 1,
     .timer = 35.0f},
    {.what = "z5 wait: too close", .type = 23, .state = ZT05A_WAIT, .d = kClose5, .timer = 36.0f,
     .req = ZT05A_BACKCAMERA},
    {.what = "z5 wait: far, facing attacks", .type = 23, .state = ZT05A_WAIT, .timer = 36.0f,
     .req = ZT05A_ATTACK_01},
    {.what = "z5 wait: far, side-facing walks", .type = 23, .state = ZT05A_WAIT, .flags = kSide, .timer = 36.0f,
     .req = ZT05A_APPROACH},
    {.what = "z5 wait: far, facing, nothing granted", .type = 23, .state = ZT05A_WAIT, .perm = P_HELD,
     .timer = 36.0f},
    {.what = "z5 wait: the band, facing jumps", .type = 23, .state = ZT05A_WAIT, .d = kBand5, .catches = true,
     .timer = 36.0f, .req = ZT05A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "z5 wait: the band, side-facing strikes heavily", .type = 23, .state = ZT05A_WAIT, .flags = kSide,
     .d = kBand5, .catches = true, .timer = 36.0f, .req = ZT05A_ATTACK_02},
    {.what = "z5 wait: the band, side-facing, refused", .type = 23, .state = ZT05A_WAIT, .flags = kSide,
     .d = kBand5, .perm = P_NOHURT, .timer = 36.0f, .req = ZT05A_ATTACK_WAIT},
    {.what = "z5 wait: the band, no manager", .type = 23, .state = ZT05A_WAIT, .flags = kSide, .d = kBand5,
     .perm = P_NOMGR, .timer = 36.0f, .req = ZT05A_ATTACK_WAIT},
    {.what = "z5 approach", .type = 23, .state = ZT05A_APPROACH, .motion = ZT05A_MOT_WALK, .link = 1,
     .initAlso = "rank2", .timer = 0.0f, .req = ZT05A_ATTACK_01},
    {.what = "z5 approach: facing, the band, refused", .type = 23, .state = ZT05A_APPROACH, .d = kBand5,
     .perm = P_NOHURT, .timer = 0.0f, .req = ZT05A_WAIT},
    {.what = "z5 approach: facing, may not walk", .type = 23, .state = ZT05A_APPROACH, .perm = P_HELD,
     .timer = 0.0f, .req = ZT05A_WAIT},
    {.what = "z5 approach: facing, too close", .type = 23, .state = ZT05A_APPROACH, .d = kClose5, .timer = 0.0f,
     .req = ZT05A_BACKCAMERA},
    {.what = "z5 approach: side-facing, far, walks on", .type = 23, .state = ZT05A_APPROACH, .flags = kSide,
     .timer = 0.0f},
    {.what = "z5 approach: side-facing, may not walk", .type = 23, .state = ZT05A_APPROACH, .flags = kSide,
     .perm = P_HELD, .timer = 0.0f, .req = ZT05A_WAIT},
    {.what = "z5 approach: side-facing, too close, the attack replaces the back-off", .type = 23,
     .state = ZT05A_APPROACH, .flags = kSide, .d = kClose5, .timer = 0.0f, .req = ZT05A_ATTACK_02},
    {.what = "z5 approach: side-facing, too close, refused", .type = 23, .state = ZT05A_APPROACH, .flags = kSide,
     .d = kClose5, .perm = P_NOHURT, .timer = 0.0f, .req = ZT05A_ATTACK_WAIT},
    {.what = "z5 approach: facing, near, unseen", .type = 23, .state = ZT05A_APPROACH, .d = kNear, .seen = false,
     .timer = 0.0f, .req = ZT05A_BACKCAMERA},
    {.what = "z5 back", .type = 23, .state = ZT05A_BACKCAMERA, .motion = ZT05A_MOT_BACK, .link = 1,
     .initAlso = "rank5", .timer = 47.0f},
    {.what = "z5 back: facing, far", .type = 23, .state = ZT05A_BACKCAMERA, .timer = 48.0f,
     .req = ZT05A_ATTACK_01},
    {.what = "z5 back: side-facing, far", .type = 23, .state = ZT05A_BACKCAMERA, .flags = kSide, .timer = 48.0f,
     .req = ZT05A_APPROACH},
    {.what = "z5 back: side-facing, the band", .type = 23, .state = ZT05A_BACKCAMERA, .flags = kSide,
     .d = kBand5, .timer = 48.0f, .req = ZT05A_ATTACK_02},
    {.what = "z5 back: unseen", .type = 23, .state = ZT05A_BACKCAMERA, .seen = false, .timer = 48.0f},
    {.what = "z5 back: a held player", .type = 23, .state = ZT05A_BACKCAMERA, .perm = P_BUSY, .timer = 0.0f,
     .req = ZT05A_WAIT},
    {.what = "z5 running strike from afar", .type = 23, .state = ZT05A_ATTACK_01, .motion = ZT05A_MOT_RUN,
     .link = 1, .initAlso = "rank6 attack1 cam2", .timer = 0.0f},
    {.what = "z5 running strike from close by backs off", .type = 23, .state = ZT05A_ATTACK_01, .d = kClose5,
     .motion = ZT05A_MOT_BACK, .link = 1, .timer = 0.0f},
    {.what = "z5 heavy strike", .type = 23, .state = ZT05A_ATTACK_02, .flags = kSide, .d = kBand5,
     .motion = ZT05A_MOT_HEAVY, .link = 1, .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 144.5f},
    {.what = "z5 heavy strike: the blow", .type = 23, .state = ZT05A_ATTACK_02, .flags = kSide, .d = kBand5,
     .timer = 0.0f, .frame = 145.0f, .damage = "any 13", .execAlso = "attack0 cool120"},
    {.what = "z5 heavy strike: the end", .type = 23, .state = ZT05A_ATTACK_02, .flags = kSide, .d = kBand5,
     .timer = 0.0f, .end = END_NEAR, .req = ZT05A_APPROACH},
    {.what = "z5 attack wait: too long", .type = 23, .state = ZT05A_ATTACK_WAIT, .d = kBand5,
     .motion = ZT05A_MOT_IDLE, .initAlso = "rank4", .timer = 120.0f, .req = ZT05A_WAIT},
    {.what = "z5 attack wait: granted", .type = 23, .state = ZT05A_ATTACK_WAIT, .d = kBand5, .timer = 0.0f,
     .req = ZT05A_ATTACK_01},
    {.what = "z5 attack wait: a jump", .type = 23, .state = ZT05A_ATTACK_WAIT, .d = kBand5, .catches = true,
     .timer = 0.0f, .req = ZT05A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "z5 attack wait: unseen", .type = 23, .state = ZT05A_ATTACK_WAIT, .d = kBand5, .seen = false,
     .timer = 0.0f, .req = ZT05A_BACKCAMERA},
    {.what = "z5 attack wait: too close", .type = 23, .state = ZT05A_ATTACK_WAIT, .d = kClose5, .timer = 0.0f,
     .req = ZT05A_BACKCAMERA},
    {.what = "z5 attack wait: far", .type = 23, .state = ZT05A_ATTACK_WAIT, .timer = 0.0f},
    {.what = "z5 jump: guarded past 77", .type = 23, .state = ZT05A_TSUKAMI_JUMP, .d = kBand5,
     .motion = ZT05A_MOT_JUMP, .link = 1, .timer = 0.0f, .frame = 78.0f, .execAlso = "noint1 nokill0"},
    {.what = "z5 jump: not yet", .type = 23, .state = ZT05A_TSUKAMI_JUMP, .d = kBand5, .timer = 0.0f,
     .frame = 76.0f, .execAlso = "noint0"},
    {.what = "z5 jump: the catch refused", .type = 23, .state = ZT05A_TSUKAMI_JUMP, .d = kBand5, .timer = 0.0f,
     .end = END_DONE, .req = ZT05A_WAIT, .execAlso = "catching0"},
    {.what = "z5 jump: the catch", .type = 23, .state = ZT05A_TSUKAMI_JUMP, .d = kBand5, .jumping = true,
     .timer = 0.0f, .end = END_DONE, .req = ZT05A_TSUKAMI},
    {.what = "z5 hold", .type = 23, .state = ZT05A_TSUKAMI, .d = kBand5, .motion = ZT05A_MOT_GRAB, .link = 0,
     .initAlso = "rank8 noint1 nokill0", .timer = 0.0f, .end = END_DONE, .execMotion = ZT05A_MOT_SQUEEZE},
    {.what = "z5 stand still", .type = 23, .state = ZT05A_NOMOVE, .wait = 30.0f, .motion = ZT05A_MOT_IDLE,
     .link = 1, .initAlso = "rank8 noint1", .timer = 29.0f},
    {.what = "z5 stand still: the wait over", .type = 23, .state = ZT05A_NOMOVE, .wait = 30.0f, .timer = 30.0f,
     .req = ZT05A_APPROACH},
    {.what = "z5 ambush: in view", .type = 23, .state = ZT05A_MACHIBUSE, .d = kBand5, .motion = ZT05A_MOT_IDLE,
     .initAlso = "rank8", .timer = 0.0f, .req = ZT05A_ATTACK_01},
    {.what = "z5 ambush: in view, refused", .type = 23, .state = ZT05A_MACHIBUSE, .d = kBand5, .perm = P_NOHURT,
     .timer = 0.0f, .req = ZT05A_WAIT},
    {.what = "z5 car ride", .type = 23, .state = ZT05A_MOVECAR_01, .motion = ZT05A_MOT_CAR[0], .link = 0,
     .initAlso = "rank8", .timer = 0.0f},
    {.what = "z5 car ride: off", .type = 23, .state = ZT05A_MOVECAR_01, .timer = 0.0f, .end = END_NEAR,
     .req = ZT05A_APPROACH},
    {.what = "z5 second car ride: off", .type = 23, .state = ZT05A_MOVECAR_02, .motion = ZT05A_MOT_CAR[1],
     .link = 0, .initAlso = "rank8", .timer = 0.0f, .end = END_NEAR, .req = ZT05A_APPROACH},

    // ---- ZT06A ----
    {.what = "wait: the band, one of two blows", .type = 24, .state = ZT06A_WAIT, .d = kBand6,
     .motion = ZT06A_MOT_IDLE, .link = 1, .timer = 36.0f, .req = ZT06A_ATTACK_01, .req2 = ZT06A_ATTACK_02},
    {.what = "wait: far", .type = 24, .state = ZT06A_WAIT, .timer = 36.0f, .req = ZT06A_APPROACH},
    {.what = "approach: too close, nothing granted", .type = 24, .state = ZT06A_APPROACH, .d = kClose6,
     .perm = P_NOHURT, .motion = ZT06A_MOT_WALK, .timer = 0.0f, .req = ZT06A_ATTACK_WAIT},
    {.what = "back", .type = 24, .state = ZT06A_BACKCAMERA, .motion = ZT06A_MOT_BACK, .initAlso = "rank5",
     .timer = 48.0f, .req = ZT06A_APPROACH},
    {.what = "attack 01: the blow", .type = 24, .state = ZT06A_ATTACK_01, .d = kBand6,
     .motion = ZT06A_MOT_BLOW_01, .link = 1, .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 67.0f,
     .damage = "any 13", .execAlso = "attack0 cool120"},
    {.what = "attack 01: the end walks", .type = 24, .state = ZT06A_ATTACK_01, .d = kBand6, .timer = 0.0f,
     .end = END_NEAR, .req = ZT06A_APPROACH},
    {.what = "attack wait: granted", .type = 24, .state = ZT06A_ATTACK_WAIT, .d = kBand6,
     .motion = ZT06A_MOT_IDLE, .timer = 0.0f, .req = ZT06A_ATTACK_01, .req2 = ZT06A_ATTACK_02},
    {.what = "jump", .type = 24, .state = ZT06A_TSUKAMI_JUMP, .d = kBand6, .motion = ZT06A_MOT_JUMP, .link = 1,
     .initAlso = "noremap1", .timer = 0.0f, .frame = 60.0f, .execAlso = "noint1"},
    {.what = "jump: the catch", .type = 24, .state = ZT06A_TSUKAMI_JUMP, .d = kBand6, .jumping = true,
     .timer = 0.0f, .end = END_DONE, .req = ZT06A_TSUKAMI, .execAlso = "camera11"},
    {.what = "run", .type = 24, .state = ZT06A_RUN, .d = kBand6, .motion = ZT06A_MOT_RUN, .timer = 0.0f,
     .req = ZT06A_ATTACK_01, .req2 = ZT06A_ATTACK_02},
    {.what = "run to grab: waiting", .type = 24, .state = ZT06A_RUN_TSUKAMI, .wait = 30.0f,
     .motion = ZT06A_MOT_IDLE, .timer = 30.0f, .execMotion = ZT06A_MOT_RUN},
    {.what = "run to strike: too close", .type = 24, .state = ZT06A_RUN_ATTACK, .d = kClose6,
     .motion = ZT06A_MOT_RUN, .timer = 0.0f, .req = ZT06A_BACKCAMERA},
    {.what = "stand", .type = 24, .state = ZT06A_NOMOVE, .motion = ZT06A_MOT_IDLE, .initAlso = "noint1",
     .timer = 500.0f},
    {.what = "ambush", .type = 24, .state = ZT06A_MACHIBUSE, .d = kBand6, .motion = ZT06A_MOT_IDLE,
     .timer = 0.0f, .req = ZT06A_ATTACK_01, .req2 = ZT06A_ATTACK_02},

    // ---- ZT02A (attack distance 29, as types 19 and 22) ----
    {.what = "wait: settling", .type = 20, .state = ZT02A_WAIT, .motion = ZT02A_MOT_IDLE, .link = 1,
     .timer = 35.0f},
    {.what = "wait: the band, an attack", .type = 20, .state = ZT02A_WAIT, .d = kBand, .timer = 36.0f,
     .req = ZT02A_ATTACK},
    {.what = "wait: the band, nothing granted", .type = 20, .state = ZT02A_WAIT, .d = kBand, .perm = P_NOHURT,
     .timer = 36.0f, .req = ZT02A_ATTACK_WAIT},
    {.what = "wait: near, unseen", .type = 20, .state = ZT02A_WAIT, .d = kNear, .seen = false, .timer = 36.0f,
     .req = ZT02A_BACKCAMERA},
    {.what = "wait: far, no drum", .type = 20, .state = ZT02A_WAIT, .timer = 36.0f, .req = ZT02A_APPROACH},
    {.what = "approach", .type = 20, .state = ZT02A_APPROACH, .motion = ZT02A_MOT_WALK, .link = 1,
     .initAlso = "rank2", .timer = 0.0f},
    {.what = "approach: may not walk", .type = 20, .state = ZT02A_APPROACH, .perm = P_HELD, .timer = 0.0f,
     .req = ZT02A_WAIT},
    {.what = "approach: the band", .type = 20, .state = ZT02A_APPROACH, .d = kBand, .timer = 0.0f,
     .req = ZT02A_ATTACK},
    {.what = "back: played backwards", .type = 20, .state = ZT02A_BACKCAMERA, .d = kBand, .motion = ZT02A_MOT_WALK,
     .link = 1, .initAlso = "rank5", .timer = 47.0f},
    {.what = "back: the band", .type = 20, .state = ZT02A_BACKCAMERA, .d = kBand, .timer = 48.0f,
     .req = ZT02A_ATTACK},
    {.what = "back: far", .type = 20, .state = ZT02A_BACKCAMERA, .timer = 48.0f, .req = ZT02A_APPROACH},
    {.what = "attack", .type = 20, .state = ZT02A_ATTACK, .d = kBand, .motion = ZT02A_MOT_BLOW, .link = 1,
     .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 40.5f, .execAlso = "attack1"},
    {.what = "attack: the blow at 41", .type = 20, .state = ZT02A_ATTACK, .d = kBand, .timer = 0.0f,
     .frame = 41.0f, .damage = "any 13", .execAlso = "attack0 cool120"},
    {.what = "attack wait: far, near end", .type = 20, .state = ZT02A_ATTACK_WAIT, .motion = ZT02A_MOT_IDLE,
     .initAlso = "rank4", .timer = 0.0f, .end = END_NEAR, .req = ZT02A_WAIT},
    {.what = "attack wait: granted", .type = 20, .state = ZT02A_ATTACK_WAIT, .d = kBand, .timer = 0.0f,
     .req = ZT02A_ATTACK},
    {.what = "run: the band", .type = 20, .state = ZT02A_RUN, .d = kBand, .motion = ZT02A_MOT_RUN,
     .initAlso = "rank3", .timer = 0.0f, .req = ZT02A_ATTACK},
    {.what = "run: too close", .type = 20, .state = ZT02A_RUN, .d = kClose, .timer = 0.0f,
     .req = ZT02A_BACKCAMERA},
    {.what = "throw item: the lift", .type = 20, .state = ZT02A_THROW_ITEM, .motion = ZT02A_MOT_LIFT, .link = 1,
     .initAlso = "rank6 cam2", .timer = 0.0f, .end = END_NEAR, .req = ZT02A_APPROACH_GUARD},
    {.what = "throw wait: far", .type = 20, .state = ZT02A_THROW_WAIT, .d = 110.0f,
     .motion = ZT02A_MOT_IDLE_DRUM, .initAlso = "rank4", .timer = 0.0f, .req = ZT02A_APPROACH_GUARD},
    {.what = "guard: its wait", .type = 20, .state = ZT02A_GUARD, .wait = 30.0f, .motion = ZT02A_MOT_IDLE_DRUM,
     .timer = 29.0f},
    {.what = "guard: then the approach", .type = 20, .state = ZT02A_GUARD, .wait = 30.0f, .timer = 30.0f,
     .req = ZT02A_APPROACH_GUARD},
    {.what = "approach guard: far walks on", .type = 20, .state = ZT02A_APPROACH_GUARD,
     .motion = ZT02A_MOT_WALK_DRUM, .initAlso = "rank2", .timer = 60.0f},
    {.what = "down the shutter", .type = 20, .state = ZT02A_DOWN_SHUTTER, .motion = ZT02A_MOT_SHUTTER_DOWN,
     .initAlso = "rank8", .timer = 0.0f, .end = END_NEAR, .req = ZT02A_APPROACH},
    {.what = "stay at the shutter", .type = 20, .state = ZT02A_STAY_SHUTTER, .motion = ZT02A_MOT_SHUTTER_WAIT,
     .link = 0, .initAlso = "rank8 mode18"},
    {.what = "stagger: within reach waits", .type = 20, .state = ZT02A_YOROKE, .d = kBand,
     .motion = ZT02A_MOT_STAGGER, .timer = 0.0f, .end = END_NEAR, .req = ZT02A_WAIT},
    {.what = "stagger in place", .type = 20, .state = ZT02A_YOROKE_NOMOVE, .motion = ZT02A_MOT_STAGGER,
     .timer = 0.0f, .end = END_NEAR, .req = ZT02A_NOMOVE},
    {.what = "throw: 22 or 23", .type = 20, .state = ZT02A_THROW, .d = kBand, .motion = -1,
     .initAlso = "rank8 cam2", .timer = 0.0f, .frame = 16.0f, .execAlso = "noint1 nokill0"},
    {.what = "forced throw", .type = 20, .state = ZT02A_FORCE_THROW, .d = kBand, .motion = ZT02A_MOT_IDLE,
     .initAlso = "noint1", .timer = 0.0f, .req = ZT02A_THROW, .level = STATELV_EVENT},
    {.what = "run to strike: waiting", .type = 20, .state = ZT02A_RUN_ATTACK, .wait = 30.0f,
     .motion = ZT02A_MOT_IDLE, .timer = 30.0f, .execMotion = ZT02A_MOT_RUN},
    {.what = "stand: its wait", .type = 20, .state = ZT02A_NOMOVE, .wait = 30.0f, .motion = ZT02A_MOT_IDLE,
     .timer = 30.0f, .req = ZT02A_APPROACH},
    {.what = "ambush", .type = 20, .state = ZT02A_MACHIBUSE, .d = kBand, .motion = ZT02A_MOT_IDLE,
     .initAlso = "rank8", .timer = 0.0f, .req = ZT02A_ATTACK},

    // ---- ZT03A (attack distance 22; 34 with the pipe) ----
    {.what = "wait: the band", .type = 21, .state = ZT03A_WAIT, .d = kBand3, .motion = ZT03A_MOT_IDLE,
     .timer = 36.0f, .req = ZT03A_ATTACK},
    {.what = "wait: too close", .type = 21, .state = ZT03A_WAIT, .d = kClose3, .timer = 36.0f,
     .req = ZT03A_BACKCAMERA},
    {.what = "wait: far", .type = 21, .state = ZT03A_WAIT, .timer = 36.0f, .req = ZT03A_APPROACH},
    {.what = "wait: the band, a jump", .type = 21, .state = ZT03A_WAIT, .d = kBand3, .catches = true,
     .timer = 36.0f, .req = ZT03A_TSUKAMI_JUMP, .level = STATELV_EVENT},
    {.what = "wait with the pipe: the band", .type = 21, .state = ZT03A_WAIT, .flags = ZT03A_CF_PIPE,
     .d = kBandPipe, .catches = true, .motion = ZT03A_MOT_IDLE_PIPE, .timer = 36.0f, .req = ZT03A_ATTACK},
    {.what = "carrier: waits its wait", .type = 21, .state = ZT03A_WAIT, .flags = ZT03A_CF_ROCK, .wait = 30.0f,
     .motion = ZT03A_MOT_CARRY, .timer = 29.0f},
    {.what = "carrier: then throws", .type = 21, .state = ZT03A_WAIT, .flags = ZT03A_CF_ROCK, .wait = 30.0f,
     .timer = 30.0f, .req = ZT03A_ATTACK},
    {.what = "carrier: not while unseen", .type = 21, .state = ZT03A_WAIT, .flags = ZT03A_CF_ROCK,
     .seen = false, .timer = 30.0f},
    {.what = "drum carrier: seen or not", .type = 21, .state = ZT03A_WAIT, .flags = ZT03A_CF_DRUM, .seen = false,
     .initAlso = "noint1", .timer = 30.0f, .req = ZT03A_ATTACK},
    {.what = "approach", .type = 21, .state = ZT03A_APPROACH, .motion = ZT03A_MOT_WALK, .initAlso = "rank2",
     .timer = 0.0f},
    {.what = "approach with the pipe", .type = 21, .state = ZT03A_APPROACH, .flags = ZT03A_CF_PIPE,
     .motion = ZT03A_MOT_WALK_PIPE, .timer = 0.0f},
    {.what = "approach: too close, an attack", .type = 21, .state = ZT03A_APPROACH, .d = kClose3, .timer = 0.0f,
     .req = ZT03A_ATTACK},
    {.what = "back", .type = 21, .state = ZT03A_BACKCAMERA, .motion = ZT03A_MOT_BACK, .initAlso = "rank5",
     .timer = 48.0f, .req = ZT03A_APPROACH},
    {.what = "back with the pipe", .type = 21, .state = ZT03A_BACKCAMERA, .flags = ZT03A_CF_PIPE,
     .motion = ZT03A_MOT_BACK_PIPE, .timer = 0.0f},
    {.what = "attack: bare hands at 46", .type = 21, .state = ZT03A_ATTACK, .d = kBand3,
     .motion = ZT03A_MOT_BLOW, .initAlso = "rank6 attack1 cam2", .timer = 0.0f, .frame = 46.0f,
     .damage = "any 13", .execAlso = "attack0 cool120"},
    {.what = "attack: the pipe at 127", .type = 21, .state = ZT03A_ATTACK, .flags = ZT03A_CF_PIPE, .d = kBandPipe,
     .motion = ZT03A_MOT_PIPE_BLOW, .timer = 0.0f, .frame = 127.0f, .damage = "any 13"},
    {.what = "attack: the pipe not yet", .type = 21, .state = ZT03A_ATTACK, .flags = ZT03A_CF_PIPE,
     .d = kBandPipe, .timer = 0.0f, .frame = 126.5f},
    {.what = "attack: the end", .type = 21, .state = ZT03A_ATTACK, .d = kBand3, .timer = 0.0f, .end = END_NEAR,
     .req = ZT03A_APPROACH},
    {.what = "attack wait: granted", .type = 21, .state = ZT03A_ATTACK_WAIT, .d = kBand3,
     .motion = ZT03A_MOT_IDLE, .initAlso = "rank4", .timer = 0.0f, .req = ZT03A_ATTACK},
    {.what = "attack wait: too long", .type = 21, .state = ZT03A_ATTACK_WAIT, .d = kBand3, .timer = 120.0f,
     .req = ZT03A_WAIT},
    {.what = "jump: guarded past 20", .type = 21, .state = ZT03A_TSUKAMI_JUMP, .d = kBand3,
     .motion = ZT03A_MOT_JUMP, .link = 1, .timer = 0.0f, .frame = 21.0f, .execAlso = "noint1 nokill0"},
    {.what = "jump: the catch", .type = 21, .state = ZT03A_TSUKAMI_JUMP, .d = kBand3, .jumping = true,
     .timer = 0.0f, .end = END_DONE, .req = ZT03A_TSUKAMI, .execAlso = "camera10"},
    {.what = "jump: the catch refused", .type = 21, .state = ZT03A_TSUKAMI_JUMP, .d = kBand3, .timer = 0.0f,
     .end = END_DONE, .req = ZT03A_WAIT},
    {.what = "hold", .type = 21, .state = ZT03A_TSUKAMI, .d = kBand3, .motion = ZT03A_MOT_HOLD, .link = 0,
     .initAlso = "rank8 noint1", .timer = 0.0f, .end = END_DONE, .execMotion = ZT03A_MOT_HOLD_ON},
    {.what = "run: the band", .type = 21, .state = ZT03A_RUN, .d = kBand3, .motion = ZT03A_MOT_WALK,
     .initAlso = "rank3", .timer = 0.0f, .req = ZT03A_ATTACK},
    {.what = "run in", .type = 21, .state = ZT03A_RUN_IN, .motion = ZT03A_MOT_WALK,
     .initAlso = "rank3 mode2 wall0", .timer = 0.0f},
    {.what = "stagger", .type = 21, .state = ZT03A_YOROKE, .motion = ZT03A_MOT_STAGGER, .timer = 0.0f,
     .end = END_NEAR, .req = ZT03A_WAIT},
    {.what = "stand: its wait", .type = 21, .state = ZT03A_NOMOVE, .wait = 30.0f, .motion = ZT03A_MOT_IDLE,
     .initAlso = "rank8 noint1", .timer = 30.0f, .req = ZT03A_APPROACH},
    {.what = "stand, carrying: its wait", .type = 21, .state = ZT03A_NOMOVE, .flags = ZT03A_CF_ROCK,
     .wait = 30.0f, .motion = ZT03A_MOT_CARRY, .timer = 30.0f, .req = ZT03A_WAIT},
    {.what = "ambush", .type = 21, .state = ZT03A_MACHIBUSE, .d = kBand3, .motion = ZT03A_MOT_IDLE,
     .initAlso = "rank8", .timer = 0.0f, .req = ZT03A_ATTACK},
};

// Gives Enter() the mode that belongs to a state. States of all six types share one switch, which
// compiles only while the enumerators listed have distinct values, so no type is needed to tell
// them apart.
int ModeOf(int state)
{
    switch (state) {
    // Type 20's guarded approach counts as walking, just like the plain approaches.
    case ZT01A_APPROACH: case ZT04A_APPROACH: case ZT05A_APPROACH: case ZT06A_APPROACH: case ZT02A_APPROACH:
    case ZT02A_APPROACH_GUARD: case ZT03A_APPROACH: return ENEMYMODE_Walk;
    case ZT01A_BACKCAMERA: case ZT04A_BACKCAMERA: case ZT05A_BACKCAMERA: case ZT06A_BACKCAMERA:
    case ZT02A_BACKCAMERA: case ZT03A_BACKCAMERA: return ENEMYMODE_Back;
    // Types 23 and 24 have two attack states each, and both must be listed, since a missing one
    // would silently be entered in the wait mode.
    case ZT01A_ATTACK: case ZT04A_ATTACK: case ZT05A_ATTACK_01: case ZT05A_ATTACK_02: case ZT06A_ATTACK_01:
    case ZT06A_ATTACK_02: case ZT02A_ATTACK: case ZT03A_ATTACK: return ENEMYMODE_Attack;
    case ZT01A_ATTACK_WAIT: case ZT04A_ATTACK_WAIT: case ZT05A_ATTACK_WAIT: case ZT06A_ATTACK_WAIT:
    case ZT02A_ATTACK_WAIT: case ZT03A_ATTACK_WAIT: return ENEMYMODE_Attack_wait;
    // The jump and the hold that follows it share one mode. Type 20 is absent because none of its
    // states in the table is a jump or a hold.
    case ZT01A_TSUKAMI_JUMP: case ZT04A_TSUKAMI_JUMP: case ZT05A_TSUKAMI_JUMP: case ZT06A_TSUKAMI_JUMP:
    case ZT01A_TSUKAMI: case ZT04A_TSUKAMI: case ZT05A_TSUKAMI: case ZT06A_TSUKAMI: case ZT03A_TSUKAMI_JUMP:
    case ZT03A_TSUKAMI: return ENEMYMODE_Catch;
    // Only the plain runs belong here. The runs to grab, the runs to strike and type 21's run in
    // fall through to the default.
    case ZT01A_RUN: case ZT04A_RUN: case ZT06A_RUN: case ZT02A_RUN: case ZT03A_RUN: return ENEMYMODE_Run;
    case ZT02A_THROW: return ENEMYMODE_Throw;
    // Staggering is entered in the damage mode, including type 20's stagger in place.
    case ZT02A_YOROKE: case ZT02A_YOROKE_NOMOVE: case ZT03A_YOROKE: return ENEMYMODE_Damage;
    // Catches ambushes, stands, shutters, doors and the special runs as well as the waits. The
    // rows with a "mode" item, such as the runs to grab with mode2, all come through here, and
    // their number is compared with the mode found after Enter(). A new state that needs another
    // mode must be added above.
    default: return ENEMYMODE_Wait;
    }
}

// Supplies the state a zako is created in, before Run() enters the one under test. Type 24 is
// handled by the default, so any number without a case also gets ZT06A_WAIT; a new type needs its
// own case here and in OrphanOf().
int WaitOf(int type)
{
    switch (type) {
    case 19: return ZT01A_WAIT;
    case 20: return ZT02A_WAIT;
    case 21: return ZT03A_WAIT;
    case 22: return ZT04A_WAIT;
    case 23: return ZT05A_WAIT;
    default: return ZT06A_WAIT;
    }
}

// Builds a zako directly under the given task for the rows without a manager. It uses the
// ztkit::Recorded form of each class because Run() reads the motion calls of this zako in the same
// way as those of one created by Make(). The caller still has to call Init() and owns the result.
// As in WaitOf(), the default stands for type 24.
CZakoBase* OrphanOf(int type, MlTask* parent, SEnemyCreateParam* r)
{
    switch (type) {
    case 19: return Zt_Create<ztkit::Recorded<CZT01AAI>>(parent, r, nullptr);
    case 20: return Zt_Create<ztkit::Recorded<CZT02AAI>>(parent, r, nullptr);
    case 21: return Zt_Create<ztkit::Recorded<CZT03AAI>>(parent, r, nullptr);
    case 22: return Zt_Create<ztkit::Recorded<CZT04AAI>>(parent, r, nullptr);
    case 23: return Zt_Create<ztkit::Recorded<CZT05AAI>>(parent, r, nullptr);
    default: return Zt_Create<ztkit::Recorded<CZT06AAI>>(parent, r, nullptr);
    }
}

} // namespace

// Drives one row at a time through shared fixture state: players, mgr and frame. Run() has Stage()
// build the situation, enters the state, checks Init, runs one Exec and checks that; Reset() then
// has to follow, because Stage() may have removed the manager or left the players held or not
// hurtable.
class ZtStateTable : public ZtClassTest {
protected:
    // Checks a list of extra expectations against the zako as it is at the moment of the call, so
    // the same keys serve after Init and after Exec. Failures here are not fatal: one wrong item
    // does not hide the rest. An empty list checks nothing.
    void ExpectAlso(CZakoHumanZT* z, const char* also, const std::vector<ztkit::Call>& calls)
    {
        std::istringstream in(also);
        std::string item;
        while (in >> item) {
            // Counts the leading letters to split the key from the number. "camera11" gives 6, so
            // the key is "camera" and the value 11. Because the whole run of letters is taken,
            // "cam2" and "camera11" cannot be confused.
            size_t k = 0;
            // std::isalpha is undefined for negative values other than EOF, and a plain char may
            // be negative, hence the cast.
            while (k < item.size() && std::isalpha(static_cast<unsigned char>(item[k])))
                ++k;
            const std::string key = item.substr(0, k);
            // A key with no number after it reads as 0, because strtof returns 0 when it finds
            // nothing to convert.
            const float v = std::strtof(item.c_str() + k, nullptr);
            // Adds the item to the failure message, which otherwise would not tell which entry of
            // the list went wrong.
            SCOPED_TRACE(item);
            // Most keys compare one field of the zako. Two look elsewhere: "camera" reads entry 1
            // of the manager's catch camera motions and takes -1 when there is no manager, and
            // "noremap" looks at the latest recorded motion call and fails if there is none. A new
            // key goes before the final else, which exists to catch misspelt ones.
            if (key == "rank")
                EXPECT_EQ(int(v), z->m_RepelPriority);
            else if (key == "noint")
                EXPECT_EQ(int(v), z->m_bNoDeadByShot);
            else if (key == "nokill")
                EXPECT_EQ(int(v), z->m_bNoDead);
            else if (key == "attack")
                EXPECT_EQ(int(v), z->m_bAttack);
            else if (key == "cam")
                EXPECT_EQ(v, z->m_CamWeight);
            else if (key == "mode")
                EXPECT_EQ(int(v), z->m_Mode);
            else if (key == "wall")
                EXPECT_EQ(int(v), z->m_bBgColi);
            else if (key == "cool")
                EXPECT_EQ(v, z->m_AttackCoolDown);
            else if (key == "stop")
                EXPECT_EQ(int(v), z->m_bStop);
            else if (key == "jumping")
                EXPECT_EQ(int(v), z->m_bJumping);
            else if (key == "catching")
                EXPECT_EQ(int(v), z->m_bCatching);
            else if (key == "camera")
                EXPECT_EQ(int(v), mgr ? mgr->m_CatchCamMotion[1] : -1);
            else if (key == "noremap")
                EXPECT_TRUE(!calls.empty() && calls.back().noRemap == unsigned(v));
            else
                ADD_FAILURE() << "unknown key";
        }
    }

    // Creates the row's zako in its wait state under the row's permission situation and returns
    // it, or null if it could not be made. Normally the manager looks after the zako; in the
    // P_NOMGR case mgr is null afterwards and the zako belongs to the caller.
    CZakoHumanZT* Stage(const Row& r)
    {
        // Both player settings are written for every row, whether or not it needs them, so nothing
        // carries over from an earlier one.
        players.hurtable = r.perm == P_NOHURT ? 0 : 1;
        players.caught = r.perm == P_HELD ? 1 : 0;
        // A seen zako is positioned relative to the camera's view and an unseen one at plain
        // coordinates, with the same distance r.d in both cases.
        const KfVectorNNGL at = r.seen ? znkit::Front(0.0f, r.d) : humankit::At(0.0f, 0.0f, r.d);
        if (r.perm == P_BUSY) {
            // The holder is made before the row's own zako and is always a type 22, whatever type
            // the row tests. It only rests in its wait state; no real catch is played. It is not
            // returned, so it is left to the manager to clean up.
            CZakoHumanZT* holder = Make(22, znkit::Front(20.0f, 70.0f), ZT04A_WAIT);
            if (holder)
                holder->m_bCatching = 1;
        }
        // The manager goes before the zako is created, so the zako never has one at any point of
        // its life, its Init() included.
        if (r.perm == P_NOMGR) {
            delete mgr;
            // The null matters beyond this function: ExpectAlso() and Run() test mgr before using
            // it, and Reset() takes it as the sign that the zako must be deleted separately.
            mgr = nullptr;
            // Make() is not used on this path, so the record is filled in by hand with the values
            // Make() receives as arguments further down: wait state, delay, flags and position.
            SEnemyCreateParam rec = emgrkit::Record(r.type);
            rec.m_InitState = WaitOf(r.type);
            rec.m_AppearDelay = r.wait;
            rec.m_CreateFlag = r.flags;
            rec.m_Pos[0] = at.x;
            rec.m_Pos[1] = at.y;
            rec.m_Pos[2] = at.z;
            auto* z = static_cast<CZakoHumanZT*>(OrphanOf(r.type, frame.ModeTask(), &rec));
            // Nothing else initialises a zako created this way. If Init() refuses, the object is
            // freed here and null is returned, which Run() reports as a fatal failure of the row.
            if (z && !z->Init()) {
                delete z;
                return nullptr;
            }
            if (z)
                PlaceAt(z, r.d);
            return z;
        }
        CZakoHumanZT* z = Make(r.type, at, WaitOf(r.type), r.flags, r.wait);
        // Only a seen zako is placed again at r.d; an unseen one stays where it was made.
        if (z && r.seen)
            PlaceAt(z, r.d);
        return z;
    }

    // Performs and checks one row. The zako goes out through a pointer because GoogleTest's ASSERT
    // macros return without a value and so need a void function. The caller must call Reset()
    // afterwards even if an ASSERT has ended this early.
    void Run(const Row& r, CZakoHumanZT** made)
    {
        // Switched on before Stage() creates anything, since the checks below rely on the new
        // zako's list of motion calls.
        Recording();
        CZakoHumanZT* z = Stage(r);
        *made = z;
        // The pointer has already been handed out above, so nothing is lost when a later ASSERT
        // leaves the function.
        ASSERT_NE(nullptr, z);
        std::vector<ztkit::Call>& calls = *Calls(z);
        // The rates are fixed on the finished zako before the state is entered, so the choice
        // between throw, jump and blow follows from the row and not from values set at creation.
        z->m_ThrowRate = 0.0f;
        z->m_CatchRate = r.catches ? 10.0f : 0.0f;
        // Must precede Enter(), so that the jump state already finds its permission when it
        // starts.
        if (r.jumping)
            z->m_bJumping = 1;

        // Creation and the wait state have already recorded calls. Remembering the count shows
        // whether the state's own Init adds one: type 22's stand expects ZT04A_MOT_IDLE, the same
        // motion as its wait, so looking only at the last call would pass even if Init asked for
        // nothing. An index is used because the vector may reallocate as it grows.
        size_t from = calls.size();
        Enter(z, r.state, ModeOf(r.state));
        {
            // The trace lasts only to the end of this block, so later failures are labelled "Exec"
            // and not "Init" as well.
            SCOPED_TRACE("Init");
            if (r.motion >= 0) {
                // Fatal on purpose: calls.back() on an empty list would be undefined.
                ASSERT_LT(from, calls.size()) << "no motion change";
                // In a recorded call, -1 stands for the type's default bank, so the number is not
                // the one looked up below through m_nDefaultBank.
                EXPECT_EQ(-1, calls.back().bank) << "the type's own bank";
                EXPECT_EQ(r.motion, calls.back().motion);
                if (r.link >= 0) {
                    EXPECT_EQ(unsigned(r.link), calls.back().link);
                }
                // The checks above cover what was asked for. This one compares pointers to confirm
                // that the requested motion was found and is the one now playing.
                EXPECT_EQ(DataMgr_GetMotion(z->m_nDefaultBank, r.motion), z->m_Main.m_pMotion) << "it plays";
            }
            ExpectAlso(z, r.initAlso, calls);
        }
        // A row without a timer, such as type 20's stay at the shutter, ends after the Init
        // checks.
        if (r.timer < 0.0f)
            return;

        // Set after Enter() and in place of running frames. Exec therefore sees exactly the row's
        // value, which is what makes pairs such as 35 and 36 sharp.
        z->m_StateTimer = r.timer;
        // Also has to follow Enter(), because the frame is meant for the motion Init has just
        // started. Without a frame in the row, the motion stays where Init left it.
        if (r.frame >= 0.0f)
            z->SetFrameNo(r.frame);
        z->m_bNearEnd = r.end != END_NONE ? 1 : 0;
        z->m_bEnded = r.end == END_DONE ? 1 : 0;
        if (mgr)
            mgr->m_AttackerDist = 1000.0f;  // the blow lands at any distance
        // Damage() hands over what has been recorded and empties the record. The result is dropped
        // here so that only damage from the coming Exec is counted.
        Damage();
        // Moved forward so that the motion started by Init cannot pass for a change made by Exec.
        from = calls.size();
        z->Switch_Exec();
        SCOPED_TRACE("Exec");
        // The level decides whether there is a request. The state number is printed as a hint only
        // and is not checked.
        if (r.req < 0) {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "requested " << z->m_ReqState;
        } else {
            // req2 serves states that choose between two results, such as type 24's
            // ZT06A_ATTACK_01 and ZT06A_ATTACK_02; either is accepted, at the same level.
            EXPECT_TRUE(z->m_ReqState == r.req || z->m_ReqState == r.req2) << "requested " << z->m_ReqState;
            EXPECT_EQ(r.level, z->m_ReqLevel);
        }
        // Covers states that switch motion without leaving: type 19's run to grab with a wait of
        // 30 idles at timer 29 and changes to ZT01A_MOT_RUN at 30.
        if (r.execMotion >= 0) {
            ASSERT_LT(from, calls.size()) << "no motion change";
            EXPECT_EQ(r.execMotion, calls.back().motion);
        }
        const std::vector<std::string> hurt = Damage();
        if (!r.damage) {
            // hurt.front() is evaluated only if the expectation fails, and then the list has at
            // least one entry.
            EXPECT_TRUE(hurt.empty()) << hurt.front();
        } else if (std::string(r.damage).rfind("any ", 0) == 0) {
            // Has to be fatal, because hurt[0] is read next. It also rejects a blow that hits both
            // players.
            ASSERT_EQ(1u, hurt.size());
            // Compares from the space onwards. For "any 13" the expected part is " 13", and a
            // record such as "0 13" is cut to the same, whichever player comes first.
            EXPECT_EQ(hurt[0].substr(hurt[0].find(' ')), std::string(r.damage).substr(3));
        } else {
            EXPECT_EQ(std::vector<std::string>{r.damage}, hurt);
        }
        ExpectAlso(z, r.execAlso, calls);
    }

    // Clears away one row and restores the starting situation for the next. It also runs after a
    // row that failed early, so z may be null.
    void Reset(CZakoHumanZT* z)
    {
        // Exactly one owner is deleted. With a manager present the zako is left to it, and
        // deleting z as well would free it twice; without one, z has no other owner.
        if (mgr) {
            delete mgr;
        } else if (z) {
            delete z;
        }
        // Made anew for every row, so neither the zakos nor the settings of the previous row, such
        // as the raised m_AttackerDist, reach the next.
        mgr = new CEnemyMgr(frame.ModeTask());
        players.hurtable = 1;
        players.caught = 0;
    }
};

TEST_F(ZtStateTable, EveryStateInitsAndDecidesAsItsRowSays)
{
    // A fatal failure inside Run() leaves only that function, so the remaining rows are still
    // tested.
    for (const Row& r : kRows) {
        // With a single test for the whole table, this label is what identifies the failing row.
        // Several rows share names such as "wait: far", so type and state are included.
        SCOPED_TRACE(testing::Message() << r.what << " (type " << r.type << ", state " << r.state << ")");
        // Both generators are seeded again for each row, so its random draws do not depend on how
        // many rows came before it.
        ZellRandomSeed(0x1234);
        ZellRandomSeedI(0x5678);
        // Starts as null so that Reset() gets a valid value even if Run() stops before making a
        // zako.
        CZakoHumanZT* z = nullptr;
        Run(r, &z);
        Reset(z);
    }
}

// ZT04A's blows: a coin picks motion 19 (hitting either player at frame 102) or 20 (the
// nearer one at frame 100).
TEST_F(ZtStateTable, Zt04ABlowVariants)
{
    // Each seed gets a new zako, and the expected variant is worked out from the seed instead of
    // being written down.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        CZakoHumanZT* z = MakeAt(22, kBand, ZT04A_WAIT);
        ASSERT_NE(nullptr, z);
        mgr->m_AttackerDist = 1000.0f;
        // Seeded after the zako is made, so draws during creation do not count and the first draw
        // after this point is the state's own.
        ZellRandomSeedI(seed);
        // A separate stream with the same seed predicts that draw without using it up. This works
        // only while the coin is the first draw made on entering the attack; another one before it
        // would put the prediction out of step.
        humankit::Stream s{seed};
        // The low bit is the coin: 0 means motion 19 and 1 means motion 20.
        const int v = int(s.Next() & 1u);
        Enter(z, ZT04A_ATTACK, ENEMYMODE_Attack);
        EXPECT_EQ(DataMgr_GetMotion(231, 19 + v), z->m_Main.m_pMotion);
        const float hit = v == 0 ? 102.0f : 100.0f;
        // Half a frame early, at 101.5 or 99.5, there must be no damage yet.
        z->SetFrameNo(hit - 0.5f);
        z->Switch_Exec();
        EXPECT_TRUE(Damage().empty());
        z->SetFrameNo(hit);
        z->Switch_Exec();
        // Only the number of records is checked, not which player was hit.
        EXPECT_EQ(1u, Damage().size());
        // One frame later the motion is still past the hit frame, so a blow that merely compared
        // frames would land again. The empty record shows that it is dealt once per attack.
        z->SetFrameNo(hit + 1.0f);
        z->Switch_Exec();
        EXPECT_TRUE(Damage().empty()) << "once";
        Deleted(z);
    }
}
