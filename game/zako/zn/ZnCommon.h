// What every ZN behaviour class shares: the decision by distance bands with the
// scripted request words,
// the drawn attack choice, the idle and run picks, the release of a catch unless the
// zako goes on to grab, the permissions as a state asks for them (refused without an
// enemy manager) and the factory the enemy manager calls.
//
// The order and the stream of every random draw are behaviour: the tutorial replays
// recorded input with both streams seeded, so each step below says what it draws.
#pragma once

#include <cstdint>
#include <new>

#include "game/enemy/ZakoHumanZN.h"
#include "game/zako/zn/ZnClassTables.h"

// The enemy manager's factory of a class.
template <class T> CZakoBase* Zn_Create(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
{
    return new (std::nothrow) T(parent, record, slot);
}

// ---- The common numbers ----

// The turn step of every ZN state, before ConvertPlusRot.
constexpr int ZN_TURN = 864;
// In view: within this half angle of the camera's view (the ambush and the surprise
// grab wait for the narrower one).
constexpr int ZN_VIEW_HALF_ANGLE = 3200;
constexpr int ZN_AMBUSH_HALF_ANGLE = 1536;
// Closer than AD - this is too close; the attack band lies below AD.
constexpr float ZN_ATTACK_BAND = 3.0f;
// Out of view and closer than this, a zombie backs off too.
constexpr float ZN_UNSEEN_TOO_CLOSE = 40.0f;
// The goal ahead of the players along their line to the camera's target.
constexpr float ZN_FORWARD_WALK = 0.5f;
constexpr float ZN_FORWARD_RUN = 0.65f;
constexpr float ZN_ATTACK_COOL_DOWN = 120.0f;
constexpr float ZN_ATTACK_WAIT_LIMIT = 120.0f;
constexpr float ZN_STRIKE_CAMERA_WEIGHT = 2.0f;
// The wait decides nothing for 1.5 blend lengths, the back-off for two.
constexpr float ZN_WAIT_SETTLE_BLENDS = 1.5f;
constexpr float ZN_BACK_SETTLE_BLENDS = 2.0f;
// Push-apart ranks of the states.
constexpr int32_t ZN_RANK_NORMAL = 1;
constexpr int32_t ZN_RANK_APPROACH = 2;
constexpr int32_t ZN_RANK_RUN = 3;
constexpr int32_t ZN_RANK_ATTACK_WAIT = 4;
constexpr int32_t ZN_RANK_BACK = 5;
constexpr int32_t ZN_RANK_STRIKE = 6;
constexpr int32_t ZN_RANK_FIXED = 8;  // never pushed

// ---- Aims ----

// What the throwers ask of the players' side, behind one small interface tests
// script. The default asks the player manager.
class CZnNeighbours {
public:
    virtual ~CZnNeighbours() = default;
    // CPlayerMgr::GetPlayerPosition(player, scale, flag 0); 0 without a player manager.
    virtual int PlayerPosition(int player, float scale, KfVectorNNGL* out);
};
// Never null; null puts the default back.
CZnNeighbours* ZnNeighbours();
void ZnNeighbours_Install(CZnNeighbours* neighbours);

// The aim of a projectile thrown from `from` at the zako's target player: for each
// player the aim point is its position at `scale` (the camera's without a player
// manager), or with `meanWithCamera` the mean of that and the camera position; target
// 1 takes player 1's, 2 (not decided) player 1's when it is the nearer (a tie goes to
// player 0), anything else player 0's. The velocity has length `speed` along the aim;
// an aim of no length gives no velocity. Answers the chosen aim's length.
float Zn_Aim(const CEnemyBase& z, const KfVectorNNGL& from, float scale, bool meanWithCamera, float speed,
             KfVectorNNGL* velocity);

// ---- Draws ----

// A draw of the integer stream, whole: its value modulo n or its low bits choose.
uint32_t Zn_IntDraw();
// A random phase: 0.99 x a draw of the float stream.
float Zn_RandomPhase();

// ---- Permissions, refused without an enemy manager ----

int Zn_AttackPermission(CEnemyBase& z, unsigned light);
int Zn_JumpPermission(CEnemyBase& z, unsigned forced);

// ---- The distance bands ----

enum EZnBand : int32_t {
    ZNBAND_CLOSE = 0,   // d below AD - 3: back off
    ZNBAND_ATTACK = 1,  // AD - 3 up to AD
    ZNBAND_FAR = 2,     // d at least AD: walk
};
// The band of camera distance `d` for attack distance `ad`.
int Zn_Band(float d, float ad);
// The zako's band (GetDistance against GetAttackDist).
int Zn_Band(CEnemyBase& z);

// The request words of create-flag bit 24: a jump grab asked for once, and plain
// attacks asked for instead of the drawn ones.
struct SZnRequests {
    int32_t jumpGrab;
    int32_t attack;
};

// The attack band's step. A jump-grab request takes the forced jump permission (a
// manager must exist), is cleared and answers 1: the caller enters its jump grab. An
// attack request asks for the light attack permission and sets mode Attack when
// granted. Without requests (or with none set) the zako's next attack is drawn
// (SetNextMode); the result "nothing granted" sets mode Attack_wait, which leaves a
// zako already waiting to attack in its state. Answers 0 but for the jump grab.
int Zn_AttackBand(CZakoHumanZN& z, SZnRequests* requests);

// How the drawn attack choice may differ in a class's attack wait.
enum : unsigned {
    ZNDRAWN_BACK_UNSEEN = 1u << 0,  // the throw share out of view backs off first
    ZNDRAWN_STAY = 1u << 1,         // nothing granted stays (no mode Attack_wait)
};
// The drawn attack choice of the classes that draw their attack themselves, setting
// the mode at once; answers the mode set, or -1 when none was. One float draw, then
// those of LetsThrow and LetsCatch on the way: a push-down at place 0 that is refused
// ends the choice there.
int Zn_DrawnAttack(CZakoHumanZN& z, unsigned how = 0);

// The attack band's choices of the deciding states.
enum EZnChoice : int32_t {
    ZNCHOICE_NEXT = 0,  // Zn_AttackBand: the request words, else SetNextMode
    ZNCHOICE_DRAWN,     // Zn_DrawnAttack
    ZNCHOICE_PLAIN,     // mode Attack with the attack permission, else Attack_wait
};
// The choice made; answers 1 when the zako is to enter its jump grab (a request word).
int Zn_Choose(CZakoHumanZN& z, int choice, SZnRequests* requests);

// ---- Shared tests of the deciding states ----

// Out of view and nearer than 40, or too close (d below AD - 3): back off.
bool Zn_TooClose(CEnemyBase& z);
// A push-down attack, a lynch or a held player calls a zombie back to Wait.
bool Zn_OthersBusy();
// The wait's push-down step: with no push-down attack, some zako pushing down, the
// zako allowed to throw and on screen, it takes a push-down place and walks there
// (none: it stays). Answers 1 when this ended the decision.
int Zn_JoinPushDown(CZakoHumanZN& z);

// The start of a wait's decision: turned to face the screen, the push-down step, then
// settling for 36 frames, until it faces the screen and while a special scene runs.
// Answers 1 when the decision goes on.
int Zn_WaitSettled(CZakoHumanZN& z);

// An attack wait's decision: a push-down attack, a lynch, a held player or 120 frames
// in it give mode Wait; too close, mode Back; far, it stays; in the attack band,
// `band()` chooses.
template <class Band> void Zn_AttackWaitStep(CZakoHumanZN& z, Band band)
{
    if (Zn_OthersBusy() || z.m_StateTimer >= ZN_ATTACK_WAIT_LIMIT) {
        z.SetMode(ENEMYMODE_Wait);
        return;
    }
    switch (Zn_Band(z)) {
    case ZNBAND_CLOSE:
        z.SetMode(ENEMYMODE_Back);
        break;
    case ZNBAND_ATTACK:
        band();
        break;
    default:
        break;
    }
}

// ---- Strikes ----

// A strike's start once its motion runs: turned to the players, weighing double in the
// camera's centre, attacking, rank 6.
void Zn_StrikeReady(CZakoHumanZN& z);
// The same with the motion started first (linked, from its start).
void Zn_StrikeStart(CZakoHumanZN& z, int motion, int bank = -1);
// The first time the frame reaches `frame` (`landed` still 0): the nearer player hurt
// with `kind`, no longer attacking, the cool-down, `landed` set. Answers 1 then.
int Zn_StrikeLands(CZakoHumanZN& z, int32_t& landed, float frame, int kind);
// A strike's end: camera weight 1, not attacking, the cool-down, rank 1.
void Zn_StrikeExit(CZakoHumanZN& z);

// ---- Motions ----

// Whether the main motion is `motion` of `bank` (-1 the type's own).
bool Zn_Playing(CZakoHumanZN& z, int bank, int motion);
// Starts a motion of the type's own bank (or `bank`), linked, at a random phase (one
// float draw), forward or back.
void Zn_PhasedMotion(CZakoHumanZN& z, int motion, float speed = 1.0f, int bank = -1);
// The idle pick: nothing while the own idle or the shared one plays; else one integer
// and one float draw, the shared idle one time in seven, at a random phase.
void Zn_IdleMotion(CZakoHumanZN& z, int ownIdle);
// The run pick: one integer and one float draw, the shared run when both low bits are
// 0, at a random phase.
void Zn_RunMotion(CZakoHumanZN& z, int ownRun);

// The grab a class's Catch mode leads to, at level 4; refused, the zako lets go of
// what it holds (so no catching or jumping flag is left set).
int Zn_GrabMode(CZakoHumanZN& z, int jumpGrabState);

// The end of a hold: guards down, the player let go, the rank back to normal.
void Zn_HoldExit(CZakoHumanZN& z);

// Lets go of a catch unless the state requested next is the class's jump grab.
void Zn_ReleaseUnlessGrabbing(CZakoHumanZN& z, int jumpGrabState);

// The guards against shots: no-interrupt (shots on body parts neither interrupt nor
// kill) and no-kill (nothing kills).
void Zn_Guards(CEnemyBase& z, int noInterrupt, int noKill);
