// The drum thrower, zako type 20: the numbers of its drum and of the two model nodes
// that bob with its movement, kept apart from its states so that they can be checked
// on their own.
#pragma once

#include "kf_varn/KfTypes.h"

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
