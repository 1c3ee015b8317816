// The drum thrower, zako type 20 (CZT02AAI): a ZT fighter that strikes, throws both
// players and beats them in a lynch, and carries a drum it hurls at the players; the
// players can shoot the drum out of its hands. It also guards the stage-2 lift shutter:
// one waiting at the shutter tells the shutter whether it was shot, killed there, or
// left alone until nobody waited before a shutter any more. Two nodes of its model bob
// with its movement.
//
// The numbers of its drum, its throws and the bobbing nodes are kept apart from its
// states so that they can be checked on their own; the carrier (ZT03A) throws its rock
// with the same throw.
#pragma once

#include "game/enemy/Missile.h"
#include "game/zako/zt/ZakoHumanZT.h"
#include "kf_varn/KfTypes.h"

class CMissileDrum;
class CMissileThrown;

// The drum's hit points by the players playing (2 for both) and the game difficulty.
int Zt02A_MissileHP(int playersNow, int difficulty);

// Model nodes 41 and 42 bob in a 44-frame cycle: a quick drop from 0.4 to -1.35 over
// its first half and a straight rise back. Movement speeds the cycle up and shots kick
// it; the speed eases back to 1.0.
struct SZt02ABob {
    static constexpr int kNodes[2] = {41, 42};
    static constexpr float kCycle = 44.0f;
    float phase[2];
    float rate[2];
    float offset[2];

    // Both nodes at the same phase, at the rest rate.
    void Start(float phase0);
    // One frame of `step` with the root movement the framework applied.
    void Step(const KfVectorNNGL& rootMove, float step);
    // A shot's kick: both rates at least `rate`.
    void Kick(float rate);
    static float Offset(float phase);
    // The translation of a node's pose for an offset.
    static KfVectorNNGL Lift(float offset);
};

// A throw at a target point: the velocity (1.6 per frame toward it), the arc
// coefficients (the height added is a1 s + a2 s^2 for s the distance from the camera)
// and the flight time.
struct SZt02AThrow {
    KfVectorNNGL velocity;
    float a1, a2;
    float flightTime;
};
// A drum released at its target would divide by zero: the distance is held to this.
constexpr float ZT02A_MIN_THROW_DISTANCE = 1.0f;
constexpr float ZT02A_THROW_SPEED = 1.6f;
SZt02AThrow Zt02A_AimThrow(const KfVectorNNGL& from, const KfVectorNNGL& target);
// The straight throw along the zako's yaw (radians): slightly downward, a flat arc.
SZt02AThrow Zt02A_StraightThrow(float yaw);
// A player's target point: halfway between the camera and the player, 5 below the camera.
KfVectorNNGL Zt02A_TargetPoint(const KfVectorNNGL& camera, const KfVectorNNGL& player);
// Which player's point is aimed at: the zako's target player (0 or 1), or with none
// (2) the strictly nearer one, player 0 on a tie.
int Zt02A_ChooseTarget(int targetPlayer, float distance0, float distance1);
// The drum's spin axis: level, across its flight as the camera sees it.
KfVectorNNGL Zt02A_SpinAxis(const KfVectorNNGL& velocity, const KfVectorNNGL& cameraUp);

// A point each player's throw aims at, and how far the object is from it: from the
// camera (none: the origin) and the players (none: the origin, as an absent player
// manager leaves them).
struct SZt02ATargets {
    KfVectorNNGL point[2];
    float distance[2];
};
SZt02ATargets Zt02A_Targets(const KfVectorNNGL& from);
// Lets a held drum or rock go on a throw: flying from its current pose with its own
// motion detached, the arc, the spin axis across the flight as camera 5 sees it and
// the flight time. One already released takes the new flight from where it is.
void Zt02A_Release(CMissileThrown* object, const SZt02AThrow& t);
// The aimed throw of a held object at the players, for a zako whose target player is
// `targetPlayer` (2: none set): its sound, then the release.
void Zt02A_ThrowAtPlayers(CMissileThrown* object, int targetPlayer);

constexpr int ZT02A_SE_THROW = 2162689;  // package 33, cue 1
// A shot kicks the bobbing up to these rates; region 4 harder.
constexpr float ZT02A_BOB_KICK = 2.75f;
constexpr float ZT02A_BOB_KICK_REGION4 = 7.0f;
constexpr float ZT02A_BODY_RADIUS = 8.0f;
constexpr float ZT02A_SHADOW_SIZE = 3.4f;

class CZT02AAI : public CZakoHumanZT {
public:
    CZT02AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZT02AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    void SetHitBlend_RunJudge() override;
    void Main_Extend() override;
    void MainOut_Extend() override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_DamageMode() override;
    int Change_ThrowMode() override;
    int Change_LynchMode() override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;
    int Change_EndMode() override;

    // The drum's hit points by the players playing and the game difficulty.
    int GetMissileHP();
    // The drum while it exists (also once broken, until it removes itself).
    CMissileDrum* Drum() const;
    // Waiting at the shutter: its wait, or the damage that interrupted the wait.
    bool AtShutter() const;

    // ---- 335-361 ----
    void ZT02A_WAIT_Init();
    void ZT02A_WAIT_Exec();
    void ZT02A_DEAD_Init();
    void ZT02A_DEAD_Exec();
    void ZT02A_DEAD_BOMB_Init();
    void ZT02A_DAMAGE_Init();
    void ZT02A_DAMAGE_Exec();
    void ZT02A_LYNCH_Init();
    void ZT02A_LYNCH_Exec();
    void ZT02A_END_Init();
    void ZT02A_APPROACH_Init();
    void ZT02A_APPROACH_Exec();
    void ZT02A_BACKCAMERA_Init();
    void ZT02A_BACKCAMERA_Exec();
    void ZT02A_ATTACK_Init();
    void ZT02A_ATTACK_Exec();
    void ZT02A_ATTACK_Exit();
    void ZT02A_ATTACK_WAIT_Init();
    void ZT02A_ATTACK_WAIT_Exec();
    void ZT02A_RUN_Init();
    void ZT02A_RUN_Exec();
    void ZT02A_THROW_ITEM_Init();  // also NOMOVE's and THROW_SPECIAL's
    void ZT02A_THROW_ITEM_Exec();
    void ZT02A_THROW_ITEM_NOMOVE_Exec();
    void ZT02A_THROW_ITEM_Exit();
    void ZT02A_THROW_WAIT_Init();
    void ZT02A_THROW_WAIT_Exec();
    void ZT02A_APPROACH_GUARD_Init();
    void ZT02A_APPROACH_GUARD_Exec();
    void ZT02A_DOWN_SHUTTER_Init();
    void ZT02A_DOWN_SHUTTER_Exec();
    void ZT02A_YOROKE_Init();
    void ZT02A_YOROKE_Exec();
    void ZT02A_YOROKE_NOMOVE_Init();
    void ZT02A_YOROKE_NOMOVE_Exec();
    void ZT02A_THROW_Init();
    void ZT02A_THROW_Exec();
    void ZT02A_THROW_Exit();
    void ZT02A_FORCE_THROW_Init();
    void ZT02A_FORCE_THROW_Exec();
    void ZT02A_GUARD_Init();
    void ZT02A_GUARD_Exec();
    void ZT02A_RUN_ATTACK_Init();
    void ZT02A_RUN_ATTACK_Exec();
    void ZT02A_NOMOVE_Init();
    void ZT02A_NOMOVE_Exec();
    void ZT02A_GUARD_THROW_Init();
    void ZT02A_GUARD_THROW_Exec();
    void ZT02A_THROW_SPECIAL_Exec();
    void ZT02A_STAY_SHUTTER_Init();
    void ZT02A_STAY_SHUTTER_Exec();
    void ZT02A_STAY_SHUTTER_Exit();
    void ZT02A_MACHIBUSE_Init();
    void ZT02A_MACHIBUSE_Exec();

    int32_t m_bDrumHeld;
    // The drum, made on first need and kept; the hold empties when the drum removes
    // itself (broken, or its flight over), and the next need makes another.
    CMissileHold m_Drum;
    float m_ShutterPer;
    int32_t m_ThrowStep;
    int32_t m_ThrowFrame;
    SZt02ABob m_Bob;

private:
    // The drum in the hand (made when missing), its motion paired with the zako's.
    void TakeDrum();
    // A zako motion with the drum's own (when there is a drum) at the same start.
    void DrumMotion(int motion, int drumMotion, unsigned link, float start);
    // Both motions at one random phase.
    void PhasedDrumMotion(int motion, int drumMotion);
    // The held drum shot to pieces: let go (true) or not.
    bool DrumBroken();
    // Breaks a held drum.
    void BreakDrum();
    // A float draw below 0.3, then a throw when an attack is granted, else the throw
    // wait (the drum decision).
    void DrumDecision(int throwState, int waitState);
    // The throw choice: the throw mode when LetsThrow draws yes, the zako is past the
    // attack distance less one and the manager grants a throw.
    bool ThrowChoice();
    bool AttackGranted();
    bool OnScreen() { return IsInScreen(1.0f) != 0; }
};
