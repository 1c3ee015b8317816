// The rotate animators: each turns its leaf's working matrix about the matrix's own
// axes by a rotation it keeps in 16-bit angle units (x, y, z, not wrapped), computed
// from time in the timing variants every animator shares; Erase takes away the
// rotation the leaf has so far.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_animator.h"

// Parameter blocks, as the effect data lays them out. Angles are degrees, speeds
// degrees per time unit, accelerations degrees per time unit squared.
using _acmRotateNormalParam = _acmVectorParam; // angle per unit of step

using _acmRotateAddParam = _acmVectorCounterParam; // also Accel

struct _acmRotateRandomNormalParam {
    float min[3];
    float max[3];
    int32_t randomMode;
};
static_assert(sizeof(_acmRotateRandomNormalParam) == 28);

struct _acmRotateRandomAddParam { // also Random Accel
    float min[3];
    float max[3];
    int32_t randomMode;
    int32_t counter;
};
static_assert(sizeof(_acmRotateRandomAddParam) == 32);

using _acmRotateSinParam = _acmSinParam;

struct _acmRotateRandomSinParam {
    AcmRandomSinPairs pairs;
    int32_t randomMode;
    int32_t counter;
};
static_assert(sizeof(_acmRotateRandomSinParam) == 72);

using _acmRotateGoalParam = _acmGoalParam; // also Add Goal

struct _acmRotateRandomGoalParam {
    const _acmGoalList* list;
    int32_t randomMode;
    int32_t counter;
};
static_assert(sizeof(_acmRotateRandomGoalParam) == 12);

// Entries: _acmGoalEntry3 (Goal: goal angles; Add Goal: goal speeds) and
// _acmRandomGoalEntry3, angles in degrees.
using _acmRotateGoalEntry = _acmGoalEntry3;
using _acmRotateRandomGoalEntry = _acmRandomGoalEntry3;

// Degrees (times a factor) to angle units per component, each truncated on its own.
void AcmRotationUnits(SpRotation* out, const float degrees[3], float factor);
// a += b per component, wrapping as 32-bit words do: a rotation that keeps growing
// turns over instead of overflowing.
void AcmRotationAdd(SpRotation* a, const SpRotation& b);

// What the plain variants share: the block, the rotation and how it is applied.
class _acmRotateBase : public _acmAnimator {
public:
    // Turns the matrix by the rotation while applying.
    void Exec(SpMatrix* matrix, float step) override;

    SpRotation m_rotation{};

protected:
    _acmRotateBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                   unsigned int bytes);
    template <typename T>
    const T& P() const { return *static_cast<const T*>(m_block); }

    const void* m_block;
};

class _acmRotateNormal : public _acmRotateBase {
public:
    _acmRotateNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 20; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

class _acmRotateAdd : public _acmRotateBase {
public:
    _acmRotateAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 21; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

class _acmRotateAccel : public _acmRotateBase {
public:
    _acmRotateAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 22; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    SpRotation m_increment{};
};

class _acmRotateRandomNormal : public _acmRotateBase {
public:
    _acmRotateRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 23; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    SpVector m_drawn{};
};

class _acmRotateRandomAdd : public _acmRotateBase {
public:
    _acmRotateRandomAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 24; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    SpVector m_drawn{};
};

class _acmRotateRandomAccel : public _acmRotateBase {
public:
    _acmRotateRandomAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 25; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    float m_increment[3] = {}; // degrees
    SpVector m_drawn{};
};

class _acmRotateSin : public _acmRotateBase {
public:
    _acmRotateSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 26; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    AcmSinWave m_wave{};
};

class _acmRotateRandomSin : public _acmRotateBase {
public:
    _acmRotateRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 27; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomParam();
    void _SetResult();

    AcmSinWave m_wave{};
    float m_phase = 0.0f;
};

class _acmRotateGoal : public _acmGoalAnimator {
public:
    _acmRotateGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 28; }

    // Applies while applying, also once the chain has become disabled: the leaf keeps
    // the last rotation. A list that never loaded applies nothing.
    void Exec(SpMatrix* matrix, float step) override;

    SpRotation m_rotation{};
    SpRotation m_start{};
    SpRotation m_goal{};

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalHold(float dt) override;
    void _GoalUpdate(float dt) override;
    void _GoalTakeCurrent() override;
};

class _acmRotateRandomGoal : public _acmGoalAnimator {
public:
    _acmRotateRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 29; }

    // Mode 3 turns toward a new goal on every update after the first with a step.
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void Exec(SpMatrix* matrix, float step) override;

    SpRotation m_rotation{};
    SpRotation m_start{};
    SpRotation m_goal{};
    float m_power = 0.0f;

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalHold(float dt) override;
    void _GoalUpdate(float dt) override;
    void _GoalTakeCurrent() override;
};

class _acmRotateAddGoal : public _acmGoalAnimator {
public:
    _acmRotateAddGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 30; }

    void Exec(SpMatrix* matrix, float step) override;

    SpRotation m_rotation{};
    SpVector m_speed{};
    SpVector m_startSpeed{};
    SpVector m_targetSpeed{};

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalHold(float dt) override;
    void _GoalUpdate(float dt) override;
    void _GoalTakeCurrent() override;

private:
    void Integrate(float dt);
};

// Inside its window the leaf's rotation so far becomes the identity; the
// translation stays.
class _acmRotateErase : public _ackMomBase {
public:
    _acmRotateErase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 31; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
};
