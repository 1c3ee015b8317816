// The gas-tank zombie (type 8): every state in one table (the situation, the Init's
// motion and draws, one Exec's request, the damage it dealt and whether the enemy
// manager recorded an attack grant, which shows that the deciding states ask for the
// permission before they test the view, and the attack waits after); the mode table
// over its flags; the part that two shots break; the fire wait over seeded draws; the
// fire ball's aim; the tank placed frame by frame against a double-precision model.
#include "tests/game/zako/zn/ZnThrowerKit.h"

#include "tests/game/effect/EffectKit.h"

#include <cstring>
#include <sstream>

#include "game/enemy/EnemyEffect.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyObject3D.h"
#include "tools/contentkit/writers/CkEffect.h"

using humankit::Stream;
using thrower::DMat;
using znclass::Call;
using znclass::Streams;
using znkit::Front;

namespace {

// Stage turns each of these into world state before the zombie is created: TP_REFUSE clears
// players.hurtable, TP_HELD sets players.caught, and TP_BUSY adds a second zako with m_bCatching
// set. The refusals lead to different states, so they are kept apart: at 57 units a waiting zombie
// that is refused goes to ATTACK_WAIT, while an attack wait that finds a holder goes back to WAIT.
enum TankPerm {
    TP_GRANT,   // one zako, the players hurtable
    TP_REFUSE,  // no player can be hurt: attacks refused, walks allowed
    TP_HELD,    // a player is held: walks and attacks refused
    TP_BUSY,    // another zako holds a player
};

// Flags of the zako before Init.
enum : unsigned {
    TF_CC = 1u << 0,      // the container flag
    TF_BC = 1u << 1,      // the camera-retreat flag
    TF_C1 = 1u << 2,      // the first fire-chain flag
    TF_C2 = 1u << 3,      // the second fire-chain flag
    TF_VAR = 1u << 4,     // the attack variant bit (else 0)
    // Unlike the flags above it, this one is applied after Init. Run sets m_bRide and a ride time
    // of 1, and the throw must then clear its pending flag without registering a ball.
    TF_MOUNTED = 1u << 5, // riding a mount whose run has ended, at Exec
    // Applied after Init as well, because the Inits of the close attacks put m_bAttackHit back to
    // 0. A flag set earlier would be lost, and the row at frame 140 would deal the blow it is
    // meant to show is not repeated.
    TF_HIT = 1u << 6,     // the attack-landed flag set before Exec
    // Writes no field of the zombie. It makes Run choose a random seed whose first draw is at or
    // above the row's idle threshold, so it only means something in a row that gives `idle`.
    TF_SPECIAL = 1u << 7, // the random idle draws the special idle
};

// TE_NEAR raises only m_bNearEnd, while TE_DONE raises m_bNearEnd and m_bEnded together. The
// difference matters for states that wait for the true end: BACKTURN with TE_NEAR must request
// nothing, and with TE_DONE it must decide.
enum { TE_NONE = 0, TE_NEAR = 1, TE_DONE = 2 };

// One row is one Init and at most one Exec of a state. The rows use designated initializers, which
// C++ accepts only in declaration order, so moving a field here means reordering the rows that
// name it. Defaults stand for an ordinary zombie in its attack band or for a check that is
// skipped, which lets a row name only what it is about.
struct TankRow {
    const char* what;
    int state;
    float d = 57.0f;
    int view = -1;
    int perm = TP_GRANT;
    unsigned flags = 0;
    // Handed to the zombie when it is created, not when the state is entered. The steel frame rows
    // give 30 and show the limit from both sides: a state timer of 29 requests nothing, 30
    // requests the second fire chain.
    float wait = 0.0f;
    // Init: motion ("=" none, null unchecked) as "motion [L] [~] [/start] [xspeed]",
    // "idle" for the random idle of threshold `idle`; float draws (-1 unchecked).
    const char* motion = nullptr;
    // Serves twice: Run picks a seed whose first draw falls on the wanted side of this threshold,
    // and ExpectMotion compares the replayed draw with it. A wrong threshold can therefore show up
    // as a wrong motion or a wrong draw count.
    float idle = 0.0f;
    // The count follows from the idle chosen. An ordinary idle takes two draws, one for the choice
    // and one for the start point, and the special idle takes one. The fire waits take 4, which is
    // the ordinary idle's two and two more for the wait's length.
    int floats = -1;
    const char* initAlso = "";
    // Exec (timer below 0: none).
    float timer = -1.0f, frame = -1.0f;
    int end = TE_NONE;
    // Written to m_PrevMode after the state has been entered, so Exec sees this value whatever
    // entering left there. The DAMAGE rows use it to show that a zombie hit while walking or
    // running still resumes with a wait.
    int prevMode = -1;
    // A req of -1 stands for an Exec that must leave no request. Rows just short of a limit rely
    // on it, such as a wait at timer 35 where 36 would attack.
    int req = -1, level = STATELV_NORMAL;
    // With 1 the manager's m_pAttacker must be this zombie after Exec, and with 0 it must not be.
    // Rows with 0 catch a state that asks for the permission too early, since asking and being
    // granted would leave the record even if the state then turned away.
    int granted = -1;  // the manager recorded a grant (-1 unchecked)
    const char* damage = nullptr;
    // Same key and number words as initAlso, but read after Exec. "attack0 cool120 hit1", for
    // example, says that the blow lowered m_bAttack, started a cool-down of 120 and marked the hit
    // as landed.
    const char* execAlso = "";
    // How far the camera distance shrank since the last frame (0: not at all).
    float nearing = 0.0f;
};

// One sample from each side of the plain states' attack band: at 54 the zombie retreats, at 57 it
// attacks and at 62 it approaches. They are sample points, not the limits themselves, so a small
// shift of a limit can pass unnoticed.
constexpr float kTankIn = 57.0f, kTankNear = 54.0f, kTankFar = 62.0f;
// The container states keep a nearer band, sampled at 28, 32 and 37. The last value is a limit
// tested exactly: with the distance shrinking fast, the approach still goes on at 87.5, while the
// retreat gives up to a wait there and walks only from beyond it.
constexpr float kCcIn = 32.0f, kCcNear = 28.0f, kCcFar = 37.0f, kCcFarEnough = 87.5f;

// Rows are grouped by state in the order of the state numbers. Time limits are mostly pinned by a
// pair of rows one step apart: timers 35 and 36 for the wait, frames 109 and 110 for the blow, 184
// and 185 for leaving the container. When such a limit changes, both rows of its pair have to
// move.
const TankRow kTankRows[] = {
    // ---- 199 WAIT ----
    {.what = "wait", .state = ZN03A_WAIT, .motion = "idle", .idle = 0.6f, .floats = 2, .initAlso = "shotproof0",
     .timer = 36.0f, .req = ZN03A_ATTACK, .granted = 1},
    {.what = "wait: the special idle", .state = ZN03A_WAIT, .flags = TF_SPECIAL, .motion = "idle", .idle = 0.6f,
     .floats = 1, .initAlso = "sound0"},
    {.what = "wait: settling", .state = ZN03A_WAIT, .timer = 35.0f},
    {.what = "wait: the variant", .state = ZN03A_WAIT, .flags = TF_VAR, .timer = 36.0f, .req = ZN03A_ATTACK3A},
    {.what = "wait: refused", .state = ZN03A_WAIT, .perm = TP_REFUSE, .timer = 36.0f, .req = ZN03A_ATTACK_WAIT,
     .granted = 0},
    {.what = "wait: too close turns away", .state = ZN03A_WAIT, .d = kTankNear, .timer = 36.0f, .req = ZN03A_BACKTURN},
    {.what = "wait: too close, the retreat flag", .state = ZN03A_WAIT, .d = kTankNear, .flags = TF_BC, .timer = 36.0f,
     .req = ZN03A_BACKCAMERA},
    {.what = "wait: far", .state = ZN03A_WAIT, .d = kTankFar, .timer = 36.0f, .req = ZN03A_APPROACH},
    {.what = "wait: far, may not walk", .state = ZN03A_WAIT, .d = kTankFar, .perm = TP_HELD, .timer = 36.0f},
    {.what = "wait: far, the container flag", .state = ZN03A_WAIT, .d = kTankFar, .flags = TF_CC, .timer = 36.0f,
     .req = ZN03A_APPROACH_CC},
    // ---- 200 APPROACH ----
    {.what = "approach", .state = ZN03A_APPROACH, .d = kTankFar, .motion = "34 L ~", .floats = 1, .initAlso = "rank2",
     .timer = 0.0f},
    {.what = "approach: may not walk", .state = ZN03A_APPROACH, .d = kTankFar, .perm = TP_HELD, .timer = 0.0f,
     .req = ZN03A_WAIT},
    {.what = "approach: too close", .state = ZN03A_APPROACH, .d = kTankNear, .timer = 0.0f, .req = ZN03A_BACKTURN},
    {.what = "approach: in the band", .state = ZN03A_APPROACH, .timer = 0.0f, .req = ZN03A_ATTACK, .granted = 1},
    // ---- 201 ATTACK ----
    {.what = "attack", .state = ZN03A_ATTACK, .motion = "13 L x1.5", .floats = 0,
     .initAlso = "rank6 attack1 cam2 hit0", .timer = 0.0f, .frame = 109.0f},
    {.what = "attack: the blow", .state = ZN03A_ATTACK, .timer = 0.0f, .frame = 110.0f, .damage = "0 13",
     .execAlso = "attack0 cool120 hit1"},
    {.what = "attack: the blow once", .state = ZN03A_ATTACK, .flags = TF_HIT, .timer = 0.0f, .frame = 140.0f},
    {.what = "attack: near its end", .state = ZN03A_ATTACK, .flags = TF_HIT, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_BACKTURN},
    // ---- 202 ATTACK_WAIT: the view before the permission ----
    {.what = "attack wait", .state = ZN03A_ATTACK_WAIT, .view = 1, .motion = "idle", .idle = 0.5f, .floats = 2,
     .initAlso = "rank4", .timer = 0.0f, .req = ZN03A_ATTACK, .granted = 1},
    {.what = "attack wait: not in view asks nothing", .state = ZN03A_ATTACK_WAIT, .view = 0, .timer = 0.0f,
     .req = ZN03A_BACKTURN, .granted = 0},
    {.what = "attack wait: busy", .state = ZN03A_ATTACK_WAIT, .perm = TP_BUSY, .timer = 0.0f, .req = ZN03A_WAIT},
    {.what = "attack wait: too close", .state = ZN03A_ATTACK_WAIT, .d = kTankNear, .timer = 0.0f,
     .req = ZN03A_BACKTURN},
    {.what = "attack wait: far", .state = ZN03A_ATTACK_WAIT, .d = kTankFar, .timer = 179.0f},
    {.what = "attack wait: gives up", .state = ZN03A_ATTACK_WAIT, .d = kTankFar, .timer = 180.0f,
     .req = ZN03A_BACKTURN},
    // ---- 203 BACKCAMERA: the permission before the view ----
    {.what = "back facing the camera", .state = ZN03A_BACKCAMERA, .motion = "34 L /1 x-1", .floats = 0,
     .initAlso = "rank5", .timer = 0.0f},
    {.what = "back: granted, in view", .state = ZN03A_BACKCAMERA, .view = 1, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_ATTACK, .granted = 1},
    {.what = "back: granted, not in view, the variant", .state = ZN03A_BACKCAMERA, .view = 0, .flags = TF_VAR,
     .timer = 0.0f, .end = TE_NEAR, .req = ZN03A_APPROACH, .granted = 1},
    {.what = "back: granted, not in view", .state = ZN03A_BACKCAMERA, .view = 0, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_ATTACK_WAIT, .granted = 1},
    {.what = "back: too close again", .state = ZN03A_BACKCAMERA, .d = kTankNear, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_BACKCAMERA, .execAlso = "bc1"},
    {.what = "back: far", .state = ZN03A_BACKCAMERA, .d = kTankFar, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_APPROACH},
    {.what = "back: busy", .state = ZN03A_BACKCAMERA, .perm = TP_BUSY, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_WAIT},
    // ---- 204 BACKTURN ----
    {.what = "turn away", .state = ZN03A_BACKTURN, .motion = "25 L", .floats = 0, .initAlso = "rank5",
     .timer = 0.0f, .end = TE_NEAR},
    {.what = "turn away: granted, in view", .state = ZN03A_BACKTURN, .view = 1, .timer = 0.0f, .end = TE_DONE,
     .req = ZN03A_ATTACK, .granted = 1},
    {.what = "turn away: granted, not in view", .state = ZN03A_BACKTURN, .view = 0, .timer = 0.0f,
     .end = TE_DONE, .req = ZN03A_APPROACH, .granted = 1},
    {.what = "turn away: too close", .state = ZN03A_BACKTURN, .d = kTankNear, .timer = 0.0f, .end = TE_DONE,
     .req = ZN03A_BACKTURN},
    // ---- 205 END ----
    {.what = "end", .state = ZN03A_END, .initAlso = "carrying0 tank0 stop1"},
    // ---- 206 DAMAGE ----
    {.what = "damage", .state = ZN03A_DAMAGE, .initAlso = "detached1", .timer = 0.0f, .end = TE_NEAR,
     .prevMode = ENEMYMODE_Run, .req = ZN03A_WAIT},
    {.what = "damage: a fire chain", .state = ZN03A_DAMAGE, .flags = TF_C2, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_ATTACK2A_2},
    {.what = "damage: from a walk", .state = ZN03A_DAMAGE, .d = kTankIn, .timer = 0.0f, .end = TE_NEAR,
     .prevMode = ENEMYMODE_Walk, .req = ZN03A_WAIT},
    {.what = "damage: container", .state = ZN03A_DAMAGE, .flags = TF_CC, .timer = 0.0f, .end = TE_NEAR,
     .prevMode = ENEMYMODE_Walk, .req = ZN03A_WAIT_CC},
    {.what = "damage: not yet", .state = ZN03A_DAMAGE, .timer = 0.0f},
    // ---- 207 DEAD, 208 DEAD_BOMB, 209 DOMINO ----
    {.what = "dead", .state = ZN03A_DEAD, .initAlso = "detached0 tankmotion27"},
    {.what = "dead by a blast", .state = ZN03A_DEAD_BOMB, .initAlso = "detached1"},
    {.what = "domino", .state = ZN03A_DOMINO, .initAlso = "detached1", .timer = 8.0f, .execAlso = "domino1"},
    {.what = "domino: it runs again", .state = ZN03A_DOMINO, .timer = 5.0f, .execAlso = "stop0 domino0"},
    {.what = "domino: up again", .state = ZN03A_DOMINO, .timer = 20.0f, .end = TE_NEAR, .req = ZN03A_WAIT},
    {.what = "domino: up again, the second chain", .state = ZN03A_DOMINO, .flags = TF_C2, .timer = 20.0f,
     .end = TE_NEAR, .req = ZN03A_ATTACK2A_2},
    // ---- 210-212 the first fire chain ----
    {.what = "fire wait 1", .state = ZN03A_ATTACK2A_1, .motion = "idle", .idle = 0.8f, .floats = 4,
     .initAlso = "c1 shotproof0", .timer = 91.0f, .req = ZN03A_ATTACK2B_1, .granted = 1},
    {.what = "fire wait 1: refused", .state = ZN03A_ATTACK2A_1, .perm = TP_REFUSE, .timer = 91.0f,
     .granted = 0},
    {.what = "fire wait 1: waiting", .state = ZN03A_ATTACK2A_1, .timer = 29.0f, .granted = 0},
    {.what = "wind-up 1", .state = ZN03A_ATTACK2B_1, .motion = "15 L", .floats = 0, .initAlso = "rank4",
     .timer = 0.0f, .end = TE_NEAR, .req = ZN03A_ATTACK2C_1},
    {.what = "throw 1", .state = ZN03A_ATTACK2C_1, .motion = "17 L", .floats = 0, .initAlso = "rank4 pending1",
     .timer = 0.0f, .execAlso = "pending0 balls1"},
    {.what = "throw 1: runs", .state = ZN03A_ATTACK2C_1, .timer = 0.0f, .end = TE_NEAR, .req = ZN03A_RUN},
    // ---- 213-216 the second fire chain ----
    {.what = "fire wait 2", .state = ZN03A_ATTACK2A_2, .motion = "idle", .idle = 0.8f, .floats = 4,
     .initAlso = "c2", .timer = 91.0f, .req = ZN03A_ATTACK2B_2, .granted = 1},
    {.what = "wind-up 2", .state = ZN03A_ATTACK2B_2, .motion = "15 L", .initAlso = "rank4 attack1", .timer = 0.0f,
     .end = TE_NEAR, .req = ZN03A_ATTACK2C_2},
    {.what = "throw 2", .state = ZN03A_ATTACK2C_2, .motion = "17 L", .initAlso = "rank6 attack1 cam2 pending1",
     .timer = 0.0f, .execAlso = "pending0 balls1"},
    {.what = "throw 2: on a mount whose run has ended", .state = ZN03A_ATTACK2C_2, .flags = TF_MOUNTED,
     .timer = 0.0f, .execAlso = "pending0 balls0"},
    {.what = "throw 2: recovers", .state = ZN03A_ATTACK2C_2, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_ATTACK2D_2},
    {.what = "recovery", .state = ZN03A_ATTACK2D_2, .flags = TF_C2, .motion = "19 L", .initAlso = "rank4",
     .timer = 0.0f, .end = TE_NEAR, .req = ZN03A_ATTACK2A_2},
    // ---- 217, 218 the second close attack ----
    {.what = "attack 3A", .state = ZN03A_ATTACK3A, .motion = "21 L", .initAlso = "rank6 attack1 cam2 hit0",
     .timer = 0.0f, .frame = 80.0f, .execAlso = "hit1"},
    {.what = "attack 3A: on to 3B", .state = ZN03A_ATTACK3A, .timer = 0.0f, .end = TE_DONE,
     .req = ZN03A_ATTACK3B},
    {.what = "attack 3B", .state = ZN03A_ATTACK3B, .motion = "23", .initAlso = "rank6 cam2 hit0 se1310725",
     .timer = 0.0f, .frame = 35.0f, .damage = "0 20"},
    {.what = "attack 3B: near its end", .state = ZN03A_ATTACK3B, .flags = TF_HIT, .timer = 0.0f, .end = TE_NEAR,
     .req = ZN03A_BACKTURN},
    // ---- 219 RUN ----
    {.what = "run", .state = ZN03A_RUN, .d = kTankFar, .motion = "28 L", .floats = 0, .initAlso = "rank3 sound-1",
     .timer = 0.0f},
    {.what = "run: in the band", .state = ZN03A_RUN, .timer = 0.0f, .req = ZN03A_ATTACK, .granted = 1},
    {.what = "run: too close", .state = ZN03A_RUN, .d = kTankNear, .flags = TF_HIT, .timer = 0.0f,
     .req = ZN03A_BACKTURN},
    // ---- 220-224 the container states ----
    {.what = "wait cc", .state = ZN03A_WAIT_CC, .d = kCcIn, .motion = "idle", .idle = 0.6f, .initAlso = "cc1",
     .timer = 36.0f, .req = ZN03A_ATTACK_CC, .granted = 1},
    {.what = "wait cc: too close", .state = ZN03A_WAIT_CC, .d = kCcNear, .timer = 36.0f,
     .req = ZN03A_BACKCAMERA_CC},
    {.what = "wait cc: far", .state = ZN03A_WAIT_CC, .d = kCcFar, .timer = 36.0f, .req = ZN03A_APPROACH_CC},
    {.what = "approach cc", .state = ZN03A_APPROACH_CC, .d = kCcFar, .motion = "34 L ~", .floats = 1,
     .initAlso = "cc1 rank2", .timer = 0.0f},
    {.what = "approach cc: in the band", .state = ZN03A_APPROACH_CC, .d = kCcIn, .timer = 0.0f,
     .req = ZN03A_ATTACK_CC, .granted = 1},
    {.what = "approach cc: too close", .state = ZN03A_APPROACH_CC, .d = kCcNear, .timer = 0.0f,
     .req = ZN03A_BACKCAMERA_CC},
    {.what = "approach cc: may not walk", .state = ZN03A_APPROACH_CC, .d = kCcFar, .perm = TP_HELD,
     .timer = 0.0f, .req = ZN03A_WAIT_CC},
    {.what = "attack cc", .state = ZN03A_ATTACK_CC, .d = kCcIn, .motion = "23 L",
     .initAlso = "cc1 rank6 attack1 cam2 hit0 se1310725 blend12", .timer = 0.0f, .frame = 35.0f,
     .damage = "0 20"},
    {.what = "attack cc: walks on", .state = ZN03A_ATTACK_CC, .d = kCcIn, .flags = TF_HIT, .timer = 0.0f,
     .end = TE_NEAR, .req = ZN03A_APPROACH_CC},
    {.what = "attack wait cc", .state = ZN03A_ATTACK_WAIT_CC, .d = kCcIn, .view = 1, .motion = "idle",
     .idle = 0.5f, .initAlso = "cc1 rank4", .timer = 0.0f, .req = ZN03A_ATTACK_CC, .granted = 1},
    {.what = "attack wait cc: not in view asks nothing", .state = ZN03A_ATTACK_WAIT_CC, .d = kCcIn, .view = 0,
     .timer = 0.0f, .req = ZN03A_BACKCAMERA_CC, .granted = 0},
    {.what = "attack wait cc: gives up", .state = ZN03A_ATTACK_WAIT_CC, .d = kCcIn, .timer = 120.0f,
     .req = ZN03A_WAIT_CC},
    {.what = "attack wait cc: far", .state = ZN03A_ATTACK_WAIT_CC, .d = kCcFar, .timer = 0.0f,
     .req = ZN03A_APPROACH_CC},
    {.what = "back cc", .state = ZN03A_BACKCAMERA_CC, .d = kCcIn, .motion = "34 L /1 x-1", .initAlso = "cc1 rank5",
     .timer = 24.0f},
    {.what = "back cc: granted, not in view", .state = ZN03A_BACKCAMERA_CC, .d = kCcIn, .view = 0,
     .timer = 25.0f, .req = ZN03A_ATTACK_WAIT_CC, .granted = 1},
    {.what = "back cc: far", .state = ZN03A_BACKCAMERA_CC, .d = kCcFar, .timer = 25.0f,
     .req = ZN03A_APPROACH_CC},
    // At 87.5 with the distance shrinking fast, the container walk goes on only when
    // approaching; the retreat walks from beyond it.
    {.what = "approach cc: at the far edge, drawing near fast", .state = ZN03A_APPROACH_CC, .d = kCcFarEnough,
     .timer = 0.0f, .nearing = 1.0f},
    {.what = "back cc: at the far edge, drawing near fast", .state = ZN03A_BACKCAMERA_CC, .d = kCcFarEnough,
     .timer = 25.0f, .req = ZN03A_WAIT_CC, .nearing = 1.0f},
    {.what = "back cc: beyond the far edge, drawing near fast", .state = ZN03A_BACKCAMERA_CC, .d = 88.0f,
     .timer = 25.0f, .req = ZN03A_APPROACH_CC, .nearing = 1.0f},
    {.what = "approach cc: drawing near fast", .state = ZN03A_APPROACH_CC, .d = 80.0f, .timer = 0.0f,
     .req = ZN03A_WAIT_CC, .nearing = 1.0f},
    // ---- 225-227 the appearances, 228 TEKKOTSU_WAIT ----
    {.what = "out of a container", .state = ZN03A_APPEAR_CONTAINER, .motion = "7", .floats = 0,
     .initAlso = "cc1 rank3 noint1 nokill0", .timer = 0.0f, .frame = 184.0f},
    {.what = "out of a container: walks", .state = ZN03A_APPEAR_CONTAINER, .timer = 0.0f, .frame = 185.0f,
     .req = ZN03A_APPROACH_CC},
    {.what = "dash out left", .state = ZN03A_APPEAR_DASHOUT_L, .motion = "9", .initAlso = "cc0 rank3 noint1",
     .timer = 0.0f, .frame = 225.0f},
    {.what = "dash out left: walks", .state = ZN03A_APPEAR_DASHOUT_L, .timer = 0.0f, .frame = 226.0f,
     .req = ZN03A_APPROACH},
    {.what = "dash out right", .state = ZN03A_APPEAR_DASHOUT_R, .motion = "11", .initAlso = "rank3 noint1",
     .timer = 0.0f, .end = TE_NEAR, .req = ZN03A_APPROACH},
    {.what = "steel frame wait", .state = ZN03A_TEKKOTSU_WAIT, .wait = 30.0f, .motion = "idle", .idle = 0.6f,
     .initAlso = "c2", .timer = 29.0f},
    {.what = "steel frame wait: over", .state = ZN03A_TEKKOTSU_WAIT, .wait = 30.0f, .timer = 30.0f,
     .req = ZN03A_ATTACK2A_2},
};

// Gives the mode that Run passes to Enter along with the state under test. A new state outside the
// attack group needs a case here, or it will be entered as an attack without any complaint.
int TankModeOf(int state)
{
    switch (state) {
    case ZN03A_APPROACH:
    case ZN03A_APPROACH_CC:
        return ENEMYMODE_Walk;
    case ZN03A_BACKCAMERA:
    case ZN03A_BACKTURN:
    case ZN03A_BACKCAMERA_CC:
        return ENEMYMODE_Back;
    case ZN03A_ATTACK_WAIT:
    case ZN03A_ATTACK_WAIT_CC:
        return ENEMYMODE_Attack_wait;
    case ZN03A_RUN:
        return ENEMYMODE_Run;
    case ZN03A_DAMAGE:
        return ENEMYMODE_Damage;
    case ZN03A_DOMINO:
        return ENEMYMODE_Domino;
    case ZN03A_DEAD:
        return ENEMYMODE_Dead;
    case ZN03A_DEAD_BOMB:
        return ENEMYMODE_Dead_bomb;
    case ZN03A_END:
        return ENEMYMODE_End;
    case ZN03A_WAIT:
    case ZN03A_WAIT_CC:
    case ZN03A_TEKKOTSU_WAIT:
        return ENEMYMODE_Wait;
    // Takes in the close attacks and both fire chains, and also the three appearances, which have
    // no case of their own above.
    default:
        return ENEMYMODE_Attack;
    }
}

// A float-stream seed whose first draw falls on the asked side of the threshold.
uint64_t SeedFor(float threshold, bool above)
{
    // The search has no upper bound, so the threshold must leave room on the asked side. Asking
    // for a draw below 0 would never finish, which is why Run calls it for the lower side only
    // when the row's idle is above 0.
    for (uint64_t seed = 1;; ++seed) {
        Stream s{seed};
        // A draw equal to the threshold counts as above it, the same comparison ExpectMotion makes
        // for the special idle. The two must agree, or a seed picked for one idle would be judged
        // as the other.
        if ((s.Unit() >= threshold) == above)
            return seed;
    }
}

} // namespace

// Stage builds the world and the zombie, Run drives one Init and one Exec, and ExpectMotion and
// ExpectAlso compare the outcome with the row. The checks read the random streams and logs as they
// stood around the call, so the order inside Run is part of the test.
class Zn03AStateTable : public ZnThrowerTest {
protected:
    thrower::ViewedZn03A* Stage(const TankRow& r)
    {
        // The players' state is set for every row, including the default values, so nothing
        // carries over from the row before.
        players.hurtable = r.perm == TP_REFUSE ? 0 : 1;
        players.caught = r.perm == TP_HELD ? 1 : 0;
        if (r.perm == TP_BUSY) {
            // The holder stands 20 units to the side. Only its m_bCatching flag matters: it is
            // what makes a player count as taken when the tested zombie asks to attack.
            CZakoHumanZN* holder = Make(0, Front(20.0f, 60.0f), ZN00A_WAIT);
            if (holder)
                holder->m_bCatching = 1;
        }
        // The zombie starts in WAIT for every row, and Run enters the tested state later, once the
        // flags and the seed are in place. Creating it directly in the tested state would run that
        // Init too early to be measured.
        thrower::ViewedZn03A* z = Tank(Front(0.0f, r.d), ZN03A_WAIT, 0, r.wait);
        if (z)
            PlaceAt(z, r.d);
        return z;
    }

    // Reads words made of a key and a number and compares each with one field of the zombie, its
    // tank or the logs. Keys differ in meaning: most numbers are the expected value, but for "c"
    // the number names which fire-chain flag must be set, so "c2" cannot express a cleared flag.
    // An unknown key fails the row, which catches typing errors in the table.
    void ExpectAlso(thrower::ViewedZn03A* z, const char* also)
    {
        // Taken once before the keys are walked, because reading the log also empties it. Reading
        // it inside the lambda would leave nothing for a second sound key.
        const std::vector<std::string> sounds = Sounds();
        thrower::ForEachKey(also, [&](const std::string& key, float v) {
            if (key == "rank")
                EXPECT_EQ(int(v), z->m_RepelPriority);
            else if (key == "attack")
                EXPECT_EQ(int(v), z->m_bAttack);
            else if (key == "cam")
                EXPECT_EQ(v, z->m_CamWeight);
            else if (key == "cool")
                EXPECT_EQ(v, z->m_AttackCoolDown);
            else if (key == "hit")
                EXPECT_EQ(int(v), z->m_bAttackHit);
            else if (key == "noint")
                EXPECT_EQ(int(v), z->m_bNoDeadByShot);
            else if (key == "nokill")
                EXPECT_EQ(int(v), z->m_bNoDead);
            else if (key == "stop")
                EXPECT_EQ(int(v), z->m_bStop);
            else if (key == "domino")
                EXPECT_EQ(int(v), z->m_bDomino);
            else if (key == "cc")
                EXPECT_EQ(int(v), z->m_bContainer);
            else if (key == "bc")
                EXPECT_EQ(int(v), z->m_bBackCamera);
            else if (key == "c")
                EXPECT_EQ(1, v == 1.0f ? z->m_bFireChain1 : z->m_bFireChain2);
            else if (key == "pending")
                EXPECT_EQ(int(v), z->m_bFireBall);
            else if (key == "sound")
                EXPECT_EQ(v, z->m_SoundTimer);
            else if (key == "carrying")
                EXPECT_EQ(int(v), z->m_bCarrying);
            else if (key == "detached")
                EXPECT_EQ(int(v), z->m_bTankDetached);
            else if (key == "blend")
                EXPECT_FLOAT_EQ(1.0f / v, z->m_Link[0].m_fFadeRate) << "the cross-fade's length";
            else if (key == "tank")
                EXPECT_EQ(v != 0.0f, z->Tank() != nullptr);
            else if (key == "shotproof") {
                // A failed ASSERT inside the lambda leaves only the lambda. The remaining keys of
                // the row are still checked, and the null tank is not dereferenced.
                ASSERT_NE(nullptr, z->Tank());
                EXPECT_EQ(int(v), z->Tank()->m_bShotProof);
            } else if (key == "tankmotion") {
                ASSERT_NE(nullptr, z->Tank());
                EXPECT_EQ(int(v), z->Tank()->m_nMotionNo);
                // The dead zombie's tank takes its timing from the body through this reference.
                // The cast selects the CMotionUnion base of the zombie, the part that the pointer
                // is compared with.
                EXPECT_EQ(static_cast<CMotionUnion*>(z), z->Tank()->m_pReference);
            } else if (key == "balls")
                EXPECT_EQ(size_t(v), Registered<CMissileFireBall>().size());
            else if (key == "se")
                EXPECT_TRUE(humankit::Logged(sounds, "Se " + std::to_string(int(v))));
            else
                ADD_FAILURE() << "unknown key";
        });
    }

    // Works out the expected motion change by replaying the random draws that Init should have
    // made. `from` is the number of motion calls before Init and `before` holds the streams of
    // that moment, so both have to be taken after seeding and before Enter.
    void ExpectMotion(const TankRow& r, thrower::ViewedZn03A* z, size_t from, const Streams& before)
    {
        if (!r.motion)
            return;
        const std::vector<Call>& calls = z->calls;
        if (std::strcmp(r.motion, "=") == 0) {
            EXPECT_EQ(from, calls.size());
            return;
        }
        ASSERT_EQ(from + 1, calls.size()) << "one motion change";
        const Call& c = calls.back();
        // A copy of the stream as it was before Init. Drawing from it here repeats Init's numbers
        // without moving the game's own stream, which the Exec that follows may still use.
        Stream f{before.f};
        int motion = 0;
        unsigned link = 0;
        float start = 0.0f, speed = 1.0f;
        if (std::strcmp(r.motion, "idle") == 0) {
            link = 1;
            if (f.Unit() >= r.idle) {
                motion = ZN03A_MOT_SPECIAL_IDLE;
            } else {
                motion = ZN03A_MOT_IDLE;
                // An ordinary idle starts at a random point of its motion, so several zombies do
                // not move in step. The factor keeps the start short of the end: a draw of 0.5
                // gives 0.495. The draw must come second, after the one that chose the idle.
                start = 0.99f * f.Unit();
            }
        } else {
            // The motion number comes first and the other words may follow in any order. "34 L /1
            // x-1" reads as motion 34, linked, starting at 1 with speed -1: the walk's motion
            // played backwards from its end, which is how the retreat steps back.
            std::istringstream in(r.motion);
            std::string word;
            in >> motion;
            while (in >> word) {
                if (word == "L")
                    link = 1;
                else if (word == "~")
                    start = 0.99f * f.Unit();
                else if (word[0] == '/')
                    start = std::strtof(word.c_str() + 1, nullptr);
                else if (word[0] == 'x')
                    speed = std::strtof(word.c_str() + 1, nullptr);
            }
        }
        EXPECT_EQ(ZN03A_BANK, c.bank);
        EXPECT_EQ(motion, c.motion);
        EXPECT_EQ(link, c.link);
        EXPECT_FLOAT_EQ(start, c.start);
        EXPECT_EQ(speed, c.speed);
        // The recorded call shows only what was asked for. This line makes sure that the motion
        // data really reached the main motion.
        EXPECT_EQ(DataMgr_GetMotion(ZN03A_BANK, motion), z->m_Main.m_pMotion) << "and it plays";
    }

    // Runs one row: stage, flags, seed, Init and its checks, then the Exec inputs, Exec and its
    // checks. Values that an Init may overwrite, such as the timer, the end flags and the hit
    // flag, are set only after Enter. Moving them up would let Init undo them.
    void Run(const TankRow& r)
    {
        thrower::ViewedZn03A* z = Stage(r);
        ASSERT_NE(nullptr, z);
        if (r.nearing != 0.0f) {
            // These rows sit exactly on a limit, or measure from it, so a rounding error in the
            // placement could put the zombie on the wrong side. 87.5 has an exact float form,
            // which makes plain equality a fair demand.
            ASSERT_EQ(r.d, z->GetDistance()) << "placed exactly";
        }
        // The previous distance is set ahead of the present one by `nearing`. With 87.5 and 1 it
        // becomes 88.5, a drop of one unit in a frame; with 0 the distance appears unchanged.
        z->m_PrevDistance = z->GetDistance() + r.nearing;
        z->view = r.view;
        z->m_bContainer = r.flags & TF_CC ? 1 : 0;
        z->m_bBackCamera = r.flags & TF_BC ? 1 : 0;
        z->m_bFireChain1 = r.flags & TF_C1 ? 1 : 0;
        z->m_bFireChain2 = r.flags & TF_C2 ? 1 : 0;
        z->m_AttackVariant = r.flags & TF_VAR ? 1 : 0;
        // Seeding comes after staging, because creating zombies may use up draws. From here to
        // Enter nothing else may draw, or the chosen seed would no longer decide the idle.
        if (r.flags & TF_SPECIAL)
            ZellRandomSeed(SeedFor(r.idle, true));
        else if (r.idle > 0.0f)
            ZellRandomSeed(SeedFor(r.idle, false));
        Sounds();

        size_t from = z->calls.size();
        const Streams before;
        Enter(z, r.state, TankModeOf(r.state));
        {
            SCOPED_TRACE("Init");
            if (r.floats >= 0) {
                EXPECT_EQ(r.floats, before.Floats()) << "float draws";
            }
            ExpectMotion(r, z, from, before);
            ExpectAlso(z, r.initAlso);
        }
        if (r.timer < 0.0f)
            return;

        // Replaces the time that entering the state left, so a single Exec behaves as if the state
        // had already run this long. No frames need to be played to reach a limit such as 180.
        z->m_StateTimer = r.timer;
        if (r.frame >= 0.0f)
            z->SetFrameNo(r.frame);
        z->m_bNearEnd = r.end != TE_NONE ? 1 : 0;
        z->m_bEnded = r.end == TE_DONE ? 1 : 0;
        if (r.prevMode >= 0)
            z->m_PrevMode = r.prevMode;
        if (r.flags & TF_HIT)
            z->m_bAttackHit = 1;
        if (r.flags & TF_MOUNTED) {
            z->m_Mount.m_bRide = 1;
            z->m_Mount.m_RideTime = 1.0f;
        }
        // The grant record is cleared right before Exec. An attacker found afterwards can then
        // only come from this Exec, not from creation or Init.
        mgr->m_pAttacker = nullptr;
        mgr->m_AttackTimer = 0.0f;
        mgr->m_AttackerDist = 1000.0f;  // the blow lands at any distance
        // Empties the players' log, so the damage compared below is that of this one Exec.
        PlayerLog();
        z->Switch_Exec();
        SCOPED_TRACE("Exec");
        ExpectStep(z, r.req, r.level, r.damage);
        if (r.granted >= 0) {
            EXPECT_EQ(r.granted == 1, mgr->m_pAttacker == z) << "the manager's grant";
        }
        ExpectAlso(z, r.execAlso);
        // Takes back the ride flag that a TF_MOUNTED row set by hand, so that it does not outlive
        // the row's Exec.
        z->m_Mount.m_bRide = 0;
    }
};

TEST_F(Zn03AStateTable, EveryStateInitsAndDecidesAsItsRowSays)
{
    // Passes the first and last state of the type along with the table, so the rows are tied to
    // the whole range from WAIT to TEKKOTSU_WAIT.
    EveryRow<TankRow>(kTankRows, ZN03A_WAIT, ZN03A_TEKKOTSU_WAIT, [this](const TankRow& r) { Run(r); });
}

// The state each mode requests, by the flags that choose it.
TEST_F(ZnThrowerTest, Zn03AModesFollowTheirFlags)
{
    struct Row {
        int cc, bc, c1, c2, var;
        int wait, walk, back, attackWait, attack;
    };
    // The rows show an order of precedence. For the attack, the first fire chain beats the second,
    // a chain beats the container flag, and the container flag beats the variant. For the retreat,
    // the container flag beats the retreat flag. The chain flags change the attack only: with a
    // chain set, wait and walk still follow the container flag.
    const Row rows[] = {
        {0, 0, 0, 0, 0, ZN03A_WAIT, ZN03A_APPROACH, ZN03A_BACKTURN, ZN03A_ATTACK_WAIT, ZN03A_ATTACK},
        {0, 0, 0, 0, 1, ZN03A_WAIT, ZN03A_APPROACH, ZN03A_BACKTURN, ZN03A_ATTACK_WAIT, ZN03A_ATTACK3A},
        {0, 1, 0, 0, 0, ZN03A_WAIT, ZN03A_APPROACH, ZN03A_BACKCAMERA, ZN03A_ATTACK_WAIT, ZN03A_ATTACK},
        {1, 1, 0, 0, 1, ZN03A_WAIT_CC, ZN03A_APPROACH_CC, ZN03A_BACKCAMERA_CC, ZN03A_ATTACK_WAIT_CC, ZN03A_ATTACK_CC},
        {1, 0, 0, 1, 1, ZN03A_WAIT_CC, ZN03A_APPROACH_CC, ZN03A_BACKCAMERA_CC, ZN03A_ATTACK_WAIT_CC,
         ZN03A_ATTACK2A_2},
        {1, 0, 1, 1, 1, ZN03A_WAIT_CC, ZN03A_APPROACH_CC, ZN03A_BACKCAMERA_CC, ZN03A_ATTACK_WAIT_CC,
         ZN03A_ATTACK2A_1},
        {0, 0, 0, 1, 1, ZN03A_WAIT, ZN03A_APPROACH, ZN03A_BACKTURN, ZN03A_ATTACK_WAIT, ZN03A_ATTACK2A_2},
    };
    thrower::ViewedZn03A* z = Tank(Front(0, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, z);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.cc << r.bc << r.c1 << r.c2 << r.var);
        z->m_bContainer = r.cc;
        z->m_bBackCamera = r.bc;
        z->m_bFireChain1 = r.c1;
        z->m_bFireChain2 = r.c2;
        z->m_AttackVariant = r.var;
        // Pointers to the mode functions, so one loop can call them all. The first five depend on
        // the flags and take their result from the row; the rest must give the same state whatever
        // the flags are.
        const std::pair<int (CZN03AAI::*)(), int> modes[] = {
            {&CZN03AAI::Change_WaitMode, r.wait},           {&CZN03AAI::Change_WalkMode, r.walk},
            {&CZN03AAI::Change_BackMode, r.back},           {&CZN03AAI::Change_Attack_waitMode, r.attackWait},
            {&CZN03AAI::Change_AttackMode, r.attack},       {&CZN03AAI::Change_RunMode, ZN03A_RUN},
            {&CZN03AAI::Change_DamageMode, ZN03A_DAMAGE},   {&CZN03AAI::Change_DominoMode, ZN03A_DOMINO},
            {&CZN03AAI::Change_DeadMode, ZN03A_DEAD},       {&CZN03AAI::Change_Dead_bombMode, ZN03A_DEAD_BOMB},
            {&CZN03AAI::Change_EndMode, ZN03A_END},
        };
        for (const auto& [change, want] : modes) {
            // Cleared before each call, so that a request left by the previous function, which can
            // be as high as STATELV_DEAD, neither passes for this one nor competes with it.
            z->m_ReqLevel = STATELV_NONE;
            EXPECT_EQ(1, (z->*change)());
            EXPECT_EQ(want, z->m_ReqState);
            // Being hit or knocked over asks at level 2, and dying or ending asks at the dead
            // level. The other modes ask at the normal level, as a zombie's own decisions do.
            const int level = want == ZN03A_DAMAGE || want == ZN03A_DOMINO ? STATELV_2
                              : want == ZN03A_DEAD || want == ZN03A_DEAD_BOMB || want == ZN03A_END
                                  ? STATELV_DEAD
                                  : STATELV_NORMAL;
            EXPECT_EQ(level, z->m_ReqLevel);
        }
    }
    // The last function called was the one for END, at the dead level. Clearing its request leaves
    // nothing pending on the zombie when the test winds up.
    z->m_ReqLevel = STATELV_NONE;
}

// Two shots on part 31: each gives the shooter 30 points and blood where it struck;
// the first plays the part's sound, the second hides node 32 and knocks the zombie
// over (Domino), or in the second fire chain sends it to Damage with part 31 its last
// hit part, unless shots may not interrupt it. A third shot there is an ordinary body
// hit; other parts never count.
TEST_F(ZnThrowerTest, Zn03APartBreaksAfterTwoShots)
{
    struct Row {
        const char* what;
        int chain2, noInterrupt;
        int reqAfterSecond;
    };
    // In the guarded case the second shot still breaks the part, hides the node, scores and
    // bleeds. Only the request is missing, hence the -1.
    for (const Row& r : {Row{"plain", 0, 0, ZN03A_DOMINO}, Row{"second chain", 1, 0, ZN03A_DAMAGE},
                         Row{"second chain, guarded", 1, 1, -1}}) {
        SCOPED_TRACE(r.what);
        thrower::ViewedZn03A* z = Tank(Front(0, 57.0f), ZN03A_WAIT);
        ASSERT_NE(nullptr, z);
        Frames(1);
        z->m_bFireChain2 = r.chain2;
        z->m_bNoDeadByShot = r.noInterrupt;
        Messages();
        Sounds();

        // A control shot on part 3 shows that hits elsewhere leave the part's own hit points
        // alone. It does the usual body damage, so its traces are cleared before the real shots
        // begin.
        HitMsgParam other = HitMsg().Part(3).At(0, 1, -57).Get();
        other.m_Norm[2] = 1.0f;
        z->ColliHitMsg(&other);
        EXPECT_EQ(ZN03A_PART_HP, z->m_Part31HP) << "another part";
        z->m_LastHitPart = -1;
        Messages();
        Sounds();
        EnemyMgr_KillBloodEffect();
        // Read after the control shot, so this is the body's health that both shots on the part
        // must leave untouched and that the third must lower.
        const float hp = z->m_HP;

        HitMsgParam shot = HitMsg().Part(ZN03A_PART).Owner(1).At(0.5f, 2, -57).Get();
        shot.m_Norm[2] = 1.0f;
        z->m_ReqLevel = STATELV_NONE;
        z->ColliHitMsg(&shot);
        // The part starts with ZN03A_PART_HP and loses one point a shot, so it stands at 1 after
        // the first and at 0 after the second.
        EXPECT_EQ(1.0f, z->m_Part31HP);
        EXPECT_EQ(std::vector<std::string>{"1 0 30"}, Messages());
        EXPECT_EQ(std::vector<std::string>{"Se 1310721"}, Sounds());
        EXPECT_EQ(1, BloodCount());
        EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
        EXPECT_EQ(hp, z->m_HP) << "the part takes the shot, not the body";
        for (HyObject3D* o : z->m_pDispObj) {
            // A display object may be missing or have no node flags yet, and either is fine while
            // nothing is hidden. After the second shot the flags are demanded, because hiding the
            // node cannot be recorded without them.
            if (o && o->m_nodeFlags) {
                EXPECT_EQ(0, o->m_nodeFlags[ZN03A_PART_NODE] & HY_OBJECT3D_NODE_HIDE);
            }
        }

        z->ColliHitMsg(&shot);
        EXPECT_EQ(0.0f, z->m_Part31HP);
        EXPECT_EQ(std::vector<std::string>{"1 0 30"}, Messages());
        EXPECT_TRUE(Sounds().empty()) << "no part sound";
        // The blood of the first shot is still counted, so the total is 2 and not 1. The count was
        // brought to zero by EnemyMgr_KillBloodEffect after the control shot.
        EXPECT_EQ(2, BloodCount());
        int hidden = 0;
        for (HyObject3D* o : z->m_pDispObj)
            if (o) {
                ASSERT_NE(nullptr, o->m_nodeFlags);
                EXPECT_NE(0, o->m_nodeFlags[ZN03A_PART_NODE] & HY_OBJECT3D_NODE_HIDE);
                ++hidden;
            }
        EXPECT_EQ(3, hidden) << "on the three model objects";
        if (r.reqAfterSecond < 0) {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
        } else {
            EXPECT_EQ(r.reqAfterSecond, z->m_ReqState);
            EXPECT_EQ(STATELV_2, z->m_ReqLevel);
        }
        // The last hit part was set to -1 after the control shot. It must name the broken part
        // only when the zombie goes to Damage; the Domino and guarded cases have to leave it at
        // -1.
        EXPECT_EQ(r.reqAfterSecond == ZN03A_DAMAGE ? ZN03A_PART : -1, z->m_LastHitPart);

        z->m_ReqLevel = STATELV_NONE;
        z->ColliHitMsg(&shot);
        // A broken part stays at 0 and does not go below it, so the third shot cannot break it a
        // second time.
        EXPECT_EQ(0.0f, z->m_Part31HP);
        EXPECT_LT(z->m_HP, hp) << "the third is an ordinary body hit";
        FreshManager();
    }
}

// A shot on part 31 that says its position is missing makes no blood; with every blood
// slot taken the hit still counts.
TEST_F(ZnThrowerTest, Zn03APartShotWithoutBlood)
{
    thrower::ViewedZn03A* z = Tank(Front(0, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, z);
    HitMsgParam shot = HitMsg().Part(ZN03A_PART).NoPoint().Get();
    z->ColliHitMsg(&shot);
    EXPECT_EQ(0, BloodCount());
    EXPECT_EQ(1.0f, z->m_Part31HP);
    // The points are awarded although there is no place for blood. The shot names no owner here,
    // so the message begins with 0 where the owned shots above give 1.
    EXPECT_EQ(std::vector<std::string>{"0 0 30"}, Messages());
}

// The fire wait after the random idle of threshold 0.8: 30 + 30 u1 + 30 u2 frames from
// the two draws after the idle's, so never below 30 nor up to 90.
TEST_F(ZnThrowerTest, Zn03AFireWaitStaysWithinItsBounds)
{
    thrower::ViewedZn03A* z = Tank(Front(0, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, z);
    float low = 1000.0f, high = 0.0f;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        // The multiplication spreads neighbouring seeds far apart, so the 400 runs do not start
        // from nearly equal states.
        ZellRandomSeed(seed * 2654435761u);
        Stream f{_zell_random_seed};
        // An idle draw below 0.8 means the ordinary idle, which takes one more draw for its start.
        // The special idle takes none. Skipping by this rule keeps u1 and u2 lined up with the
        // draws that the fire wait uses.
        if (f.Unit() < 0.8f)
            f.Next();
        // Both declarators stand in one statement, but C++ evaluates them in order, so u1 is
        // surely the earlier draw.
        const float u1 = f.Unit(), u2 = f.Unit();
        Enter(z, seed % 2 ? ZN03A_ATTACK2A_1 : ZN03A_ATTACK2A_2, ENEMYMODE_Attack);
        // Draws of 0.5 and 0.25 give 30 + 15 + 7.5 = 52.5 frames. The comparison is exact, so this
        // line has to add in the same order as the game's code.
        EXPECT_EQ(30.0f + 30.0f * u1 + 30.0f * u2, z->m_FireWait);
        EXPECT_EQ(f.state, _zell_random_seed) << "the idle's draws and two more";
        low = std::min(low, z->m_FireWait);
        high = std::max(high, z->m_FireWait);
    }
    EXPECT_GE(low, 30.0f);
    EXPECT_LT(high, 90.0f);
    EXPECT_LT(low, 40.0f) << "the draws spread";
    EXPECT_GT(high, 80.0f);
}

// The fire ball: from node 38's point 4 units down its axis, at the mean of the target
// player's aim point and the camera (at the origin), 1.8 units a frame, the sound, and
// the zako's parent as its parent.
TEST_F(ZnThrowerTest, Zn03AFireBallAimsAtTheTargetPlayer)
{
    struct Row {
        const char* what;
        bool none;  // no player manager: both aim points are the camera's
        KfVectorNNGL p0, p1;
        int target;
        // The player whose aim point the ball must use. It is kept apart from `target` because a
        // target of 2 leaves the choice to the distance and a target of 3 falls back to player 0.
        int pick;  // -1: the camera
    };
    const KfVectorNNGL left = KfPoint(-5, 0, 0), right = KfPoint(5, 0, 0), centre = KfPoint(0, 0, 0);
    // With a target of 2, moving one player out to 40 units while the other stays at 5 makes the
    // nearer one plain, once for each player. The last row sets two aim points and a target, yet
    // expects the camera, so it shows that both are ignored when there is no player manager.
    const Row rows[] = {
        {"one player, target 0", false, centre, centre, 0, 0},
        {"one player, target 1", false, centre, centre, 1, 1},
        {"two, target 0", false, left, right, 0, 0},
        {"two, target 1", false, left, right, 1, 1},
        {"two, target 2, player 1 nearer", false, KfPoint(-40, 0, 0), right, 2, 1},
        {"two, target 2, player 0 nearer", false, left, KfPoint(40, 0, 0), 2, 0},
        {"two, target 3", false, left, right, 3, 0},
        {"no player manager", true, left, right, 1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        thrower::ViewedZn03A* z = Tank(Front(3.0f, 57.0f), ZN03A_WAIT);
        ASSERT_NE(nullptr, z);
        Frames(1);
        aim.none = r.none;
        aim.at[0] = r.p0;
        aim.at[1] = r.p1;
        z->m_TargetPlayer = r.target;
        KfMatrixNNGL world, node;
        z->CalcMatrix(world);
        KfUnitMatrix(&node);
        // The qualified call takes the motion's own version, started from a unit matrix, so the
        // result is the node relative to the body. The world matrix is then applied in double
        // precision, which keeps the model separate from the game's float product.
        z->CMotionUnion::GetNodeMatrix(node, ZN03A_FIRE_NODE);
        double s[3];
        (DMat::Of(world) * DMat::Of(node)).Point({0.0, -4.0, 0.0}, s);
        const KfVectorNNGL p = r.pick < 0 ? centre : r.pick == 0 ? r.p0 : r.p1;
        // The camera sits at the origin, so the mean of it and the player's point is half that
        // point. A player at (5, 0, 0) is aimed at as (2.5, 0, 0). Subtracting the start point
        // gives the direction, which is scaled to a length of 1.8 below.
        const double a[3] = {p.x * 0.5 - s[0], p.y * 0.5 - s[1], p.z * 0.5 - s[2]};
        const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        // Entering and running the zombie may have logged sounds. Emptying the log here leaves
        // only the throw's own sound for the exact comparison.
        Sounds();
        z->CreateFireBall();
        const std::vector<CMissileFireBall*> balls = Registered<CMissileFireBall>();
        ASSERT_EQ(1u, balls.size());
        const CMissileFireBall* b = balls[0];
        EXPECT_EQ(z->GetParent(), b->GetParent()) << "the zako's parent, so it outlives the zako";
        EXPECT_NEAR(s[0], b->m_Pos.x, 1e-4);
        EXPECT_NEAR(s[1], b->m_Pos.y, 1e-4);
        EXPECT_NEAR(s[2], b->m_Pos.z, 1e-4);
        EXPECT_NEAR(1.8 * a[0] / l, b->m_Velocity.x, 1e-5);
        EXPECT_NEAR(1.8 * a[1] / l, b->m_Velocity.y, 1e-5);
        EXPECT_NEAR(1.8 * a[2] / l, b->m_Velocity.z, 1e-5);
        EXPECT_EQ(std::vector<std::string>{"Se 1310726"}, Sounds());
        FreshManager();
    }
}

// The aim's choice between two players at the same distance goes to player 0 when the
// target is undecided; a nearer player 1 wins it.
TEST_F(ZnThrowerTest, AimTieGoesToPlayerZero)
{
    thrower::ViewedZn03A* z = Tank(Front(0.0f, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_TargetPlayer = 2;
    const KfVectorNNGL from = KfPoint(0.0f, 0.0f, -50.0f);
    struct Row {
        float x1;
        float wantX;  // the velocity's x: toward the chosen player's side
    };
    // From (0, 0, -50) players at x -5 and 5 are equally far, so player 0 must win and the
    // velocity points to negative x. At x 4 player 1 is nearer, and the sign turns.
    for (const Row& r : {Row{5.0f, -1.0f}, Row{4.0f, 1.0f}}) {
        SCOPED_TRACE(r.x1);
        aim.at[0] = KfPoint(-5.0f, 0.0f, 0.0f);
        aim.at[1] = KfPoint(r.x1, 0.0f, 0.0f);
        KfVectorNNGL v;
        const float l = Zn_Aim(*z, from, 1.0f, false, 2.0f, &v);
        EXPECT_GT(r.wantX * v.x, 0.0f);
        EXPECT_NEAR(2.0f, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1e-5f);
        // The returned length is the whole distance to the chosen player: about 50.25 for an
        // offset of 5 and about 50.16 for 4. The camera takes no share with the arguments used
        // here, unlike in the fire ball's own aim.
        EXPECT_NEAR(std::sqrt((r.wantX < 0 ? 25.0f : 16.0f) + 2500.0f), l, 1e-4f);
    }
}

// A ball thrown from its own aim point stays where it is rather than fly off with a
// velocity of no direction.
TEST_F(ZnThrowerTest, Zn03AFireBallAtItsAimPointStaysStill)
{
    thrower::ViewedZn03A* z = Tank(Front(0.0f, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, z);
    Frames(1);
    KfMatrixNNGL hand;
    // This version gives the hand in the world, so multiplying the point 4 units down by it yields
    // the same start that CreateFireBall uses.
    z->CEnemyBase::GetNodeMatrix(hand, ZN03A_FIRE_NODE);
    const KfVectorNNGL down = KfPoint(0.0f, -4.0f, 0.0f);
    KfVectorNNGL start;
    KfCalcPoint(&start, &hand, &down);
    // The mean with the camera at the origin lands on the start point.
    aim.at[0] = KfPoint(2.0f * start.x, 2.0f * start.y, 2.0f * start.z);
    z->m_TargetPlayer = 0;
    z->CreateFireBall();
    const std::vector<CMissileFireBall*> balls = Registered<CMissileFireBall>();
    ASSERT_EQ(1u, balls.size());
    const KfVectorNNGL v = balls[0]->m_Velocity;
    // Normalising a direction of length zero would divide zero by zero and give NaN. NaN also
    // fails the comparison below, but this line names the cause.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    // Rounding may leave a tiny remainder of speed, so the test asks for almost still rather than
    // exactly zero. A normal throw would move 1.8 units a frame, far above this bound.
    EXPECT_LT(std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z), 1e-3f);
}

// The tank frame by frame against a double-precision model: in the hand (node 27 x
// (-7, 3, -3.7), turned a third round X on the hand's turn) while the zombie lives and
// when it dies by a blast; in DEAD it plays its own motion 27 in step with the body,
// placed on the body's world matrix. Each frame the zombie's colours go to the tank.
TEST_F(ZnThrowerTest, Zn03ATankFollowsTheHandOrTheBody)
{
    struct Row {
        const char* what;
        int state;
        bool withBody;
    };
    for (const Row& r : {Row{"alive", ZN03A_APPROACH, false}, Row{"dead by a blast", ZN03A_DEAD_BOMB, false},
                         Row{"dead", ZN03A_DEAD, true}}) {
        SCOPED_TRACE(r.what);
        thrower::ViewedZn03A* z = Tank(Front(2.0f, 70.0f), ZN03A_WAIT);
        ASSERT_NE(nullptr, z);
        // The body is turned away from the axes, so that matrices multiplied in the wrong order or
        // a turn left out give a clearly different place.
        z->m_Rot.y = 9000;
        Frames(1);
        Enter(z, r.state, TankModeOf(r.state));
        double worst = 0.0;
        for (int f = 0; f < 40; ++f) {
            // Colour and fade change every frame. A tank that copied them only once, or one frame
            // late, would fail the exact comparisons below.
            z->m_ColorAdd[0] = 0.01f * float(f);
            z->m_DrawFade = -0.02f * float(f);
            // The frame runs first and the model is computed from the zombie afterwards. The tank
            // must therefore have been placed from this frame's pose; one that lags a frame behind
            // would show up as a difference.
            frame.Frame();
            CMissileGasTank* tank = z->Tank();
            ASSERT_NE(nullptr, tank) << f;
            KfMatrixNNGL world, node;
            z->CalcMatrix(world);
            if (r.withBody) {
                EXPECT_EQ(ZN03A_MOT_TANK_FALL, tank->m_nMotionNo);
                EXPECT_NEAR(z->GetFrameNo(), tank->GetFrameNo(), 1e-4) << f;
                KfUnitMatrix(&node);
                tank->CMotionUnion::GetNodeMatrix(node, 0);
                // Only the largest difference is kept and checked once after the loop, so a wrong
                // placement gives one message instead of one for each frame.
                worst = std::fmax(worst, (DMat::Of(world) * DMat::Of(node)).Off(tank->m_Matrix));
                EXPECT_EQ(m_CapWithMotion[0], tank->m_LocalA.x);
                EXPECT_EQ(MISSILE_MATRIX_CARRIED, tank->m_MatrixMode);
            } else {
                KfUnitMatrix(&node);
                z->CMotionUnion::GetNodeMatrix(node, ZN03A_HAND_NODE);
                // The hand's full matrix carries the offset point into the world. The tank's
                // orientation is formed separately below, because its turn about X must not move
                // that point.
                DMat m = DMat::Of(world) * DMat::Of(node);
                double at[3];
                m.Point({-7.0, 3.0, -3.7}, at);
                // The hand's turn, without its scale, then the third round X first.
                DMat turn = m * DMat::Turn(0, ZN03A_TANK_TURN_X);
                turn.at(0, 3) = at[0];
                turn.at(1, 3) = at[1];
                turn.at(2, 3) = at[2];
                KfMatrixNNGL built;
                // In the build mode the tank makes its matrix from position and angles when
                // needed, so the test asks for that matrix. The dead case uses the carried mode
                // and reads m_Matrix directly.
                tank->BuildMatrix(&built);
                worst = std::fmax(worst, turn.Off(built));
                EXPECT_EQ(m_CapWithOutMotion[0], tank->m_LocalA.x);
                EXPECT_EQ(m_CapWithOutMotion[8], tank->m_LocalRadius);
                EXPECT_EQ(MISSILE_MATRIX_BUILD, tank->m_MatrixMode);
            }
            EXPECT_EQ(z->m_ColorAdd[0], tank->m_ColorOffset[0]);
            EXPECT_EQ(z->m_DrawFade, tank->m_Fade);
        }
        EXPECT_LT(worst, 2e-4) << "largest difference from the model";
        FreshManager();
    }
}

// Shooting the carried tank is the tank's business; once it is dead the zombie stops
// carrying it, and an END with a live tank kills it.
TEST_F(ZnThrowerTest, Zn03ATankDeathClearsTheCarryingFlag)
{
    thrower::ViewedZn03A* z = Tank(Front(0, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, z);
    Frames(1);
    CMissileGasTank* tank = z->Tank();
    ASSERT_NE(nullptr, tank);
    EXPECT_EQ(0, tank->m_bShotProof);
    // The loop allows up to six shots and stops at the first that kills, so the test does not
    // depend on the tank's exact strength. The ASSERT after it reports a tank that survives them
    // all.
    for (int i = 0; i < 6 && !tank->IsDead(); ++i) {
        HitMsgParam shot = HitMsg().Part(1).Get();
        tank->ColliHitMsg(&shot);
    }
    ASSERT_TRUE(tank->IsDead());
    // The zombie learns of the tank's death only in its own update, so one frame must pass before
    // the flag and the pointer are checked.
    Frames(1);
    EXPECT_EQ(0, z->m_bCarrying);
    EXPECT_EQ(nullptr, z->Tank());

    thrower::ViewedZn03A* other = Tank(Front(6, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, other);
    // Kept as a plain pointer because END makes the zombie let go of its tank, after which m_Tank
    // gives null. The tank can still be asked here whether it was killed, as no frame has run
    // since.
    CMissile* second = other->m_Tank.Get();
    ASSERT_NE(nullptr, second);
    Enter(other, ZN03A_END, ENEMYMODE_End);
    EXPECT_TRUE(second->IsKilled());
    EXPECT_EQ(0, other->m_bCarrying);
    EXPECT_EQ(nullptr, other->m_Tank.Get()) << "let go";
}

// With the type's effect set loaded: the carried effect runs from creation; the special
// idle starts the state effect and 30 frames later the growl (1310725), once, unless a
// state that restarts the state effect turns the timer off first; death and Kill end
// both effects.
TEST_F(ZnThrowerTest, Zn03AEffectsAndTheGrowl)
{
    constexpr int kEffectBank = 250, kTrunks = 9;
    // The effect runtime over the kit's essences, for the trunks to start and run.
    EffectKitLibrary library;
    // The library must be open before the bank is loaded and stay so while effects run. It is
    // closed at the very end, after the last zombies have gone with FreshManager.
    library.Open();
    ASSERT_EQ(1, frame.LoadBank(kEffectBank, {CkEffectDataItem(CkLabelledQuadEffect(kTrunks)),
                                              CkEffectResourceItem(CkLabelledQuadResources(
                                                  kEffectBank, 1, kTrunks, CkSmallLayout()))}));
    // Ties the type's effect set to the bank just loaded, and has to happen before the zombie is
    // created, since the carried effect starts with it. FreshManager discards this, so the call is
    // repeated after each row.
    ASSERT_EQ(1, mgr->SetDiamante(ZN03A_EFFECT_SET, kEffectBank, 0, 1));
    struct Row {
        const char* what;
        int restartAt;  // frame at which the run restarts the state effect (-1 none)
        int growls;
    };
    for (const Row& r : {Row{"the growl", -1, 1}, Row{"a restart silences it", 10, 0}}) {
        SCOPED_TRACE(r.what);
        thrower::ViewedZn03A* z = Tank(Front(0, 57.0f), ZN03A_WAIT);
        ASSERT_NE(nullptr, z);
        EXPECT_NE(nullptr, z->m_pCarryEffect);
        // Forces the special idle, the one that starts the state effect and sets the sound timer
        // to 0. An ordinary idle would leave nothing to count.
        ZellRandomSeed(SeedFor(ZN03A_IDLE_WAIT, true));
        Enter(z, ZN03A_WAIT, ENEMYMODE_Wait);
        ASSERT_NE(nullptr, z->m_pStateEffect);
        EXPECT_EQ(0.0f, z->m_SoundTimer);
        Sounds();
        int growls = 0;
        for (int f = 0; f < 45; ++f) {
            // The wait would decide at 36, before the 45 frames are over. Holding the state timer
            // at 0 keeps the zombie in place while the separate sound timer runs on.
            z->m_StateTimer = 0.0f;  // it stays waiting
            // Entering RUN at frame 10 sets the sound timer to -1, well before the growl is due at
            // 30, so that row must count none.
            if (f == r.restartAt)
                Enter(z, ZN03A_RUN, ENEMYMODE_Run);
            frame.Frame();
            // Counting over the whole loop, which runs well past frame 30, is what shows that the
            // growl comes once and is not repeated.
            for (const std::string& s : Sounds())
                growls += s == "Se 1310725";
            if (f == 28 && r.restartAt < 0) {
                EXPECT_EQ(0, growls) << "not before 30 frames";
            }
        }
        EXPECT_EQ(r.growls, growls);
        EXPECT_EQ(-1.0f, z->m_SoundTimer);
        Enter(z, ZN03A_DEAD, ENEMYMODE_Dead);
        EXPECT_EQ(nullptr, z->m_pCarryEffect);
        EXPECT_EQ(nullptr, z->m_pStateEffect);
        FreshManager();
        ASSERT_EQ(1, mgr->SetDiamante(ZN03A_EFFECT_SET, kEffectBank, 0, 1));
    }
    thrower::ViewedZn03A* z = Tank(Front(0, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, z);
    // RUN starts a state effect of its own, so both effects are present when Kill is called and
    // the two null checks mean something.
    Enter(z, ZN03A_RUN, ENEMYMODE_Run);
    ASSERT_NE(nullptr, z->m_pStateEffect);
    z->Kill();
    EXPECT_EQ(nullptr, z->m_pCarryEffect);
    EXPECT_EQ(nullptr, z->m_pStateEffect);
    Frames(1);
    FreshManager();
    library.Close();
}

// Leaving a close attack draws the next attack's variant (bit 0 of one integer draw)
// and puts the strike's flags back; the attack mode then enters 3A or the plain attack.
TEST_F(ZnThrowerTest, Zn03AVariantRedrawnAfterACloseAttack)
{
    thrower::ViewedZn03A* z = Tank(Front(0, 57.0f), ZN03A_WAIT);
    ASSERT_NE(nullptr, z);
    int seen[2] = {};
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        // Every third seed leaves from the second close attack and the others from the first, so
        // the redraw is shown for both.
        Enter(z, seed % 3 ? ZN03A_ATTACK : ZN03A_ATTACK3B, ENEMYMODE_Attack);
        // Seeded after the attack has been entered, so only the draw made on leaving it counts
        // against this stream.
        ZellRandomSeedI(seed * 40503u);
        Stream ints{_zell_random_seed_int};
        const int want = int(ints.Next() & 1u);
        // Entering another state is what leaves the attack. The same step must lower m_bAttack,
        // bring the camera weight back from 2 to 1 and start the cool-down of 120.
        Enter(z, ZN03A_BACKTURN, ENEMYMODE_Back);
        EXPECT_EQ(want, z->m_AttackVariant);
        EXPECT_EQ(ints.state, _zell_random_seed_int) << "one integer draw";
        EXPECT_EQ(0, z->m_bAttack);
        EXPECT_EQ(1.0f, z->m_CamWeight);
        EXPECT_EQ(120.0f, z->m_AttackCoolDown);
        z->m_ReqLevel = STATELV_NONE;
        z->Change_AttackMode();
        EXPECT_EQ(want ? ZN03A_ATTACK3A : ZN03A_ATTACK, z->m_ReqState);
        // Clears the attack request just made, so that the next round enters its attack with
        // nothing pending.
        z->m_ReqLevel = STATELV_NONE;
        ++seen[want];
    }
    // Both variants must turn up within the 16 seeds. Otherwise the choice of the attack state
    // above would have been tested for one side only.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}
