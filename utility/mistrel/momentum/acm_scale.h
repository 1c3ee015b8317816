// The scale animators: each computes a scale (x, y, z; 1 leaves an axis alone) per
// frame in the timing variants every animator shares and multiplies it into the
// leaf's working matrix along the leaf's own axes. The random forms can draw one
// number from the x range for all three axes (uniform).
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_animator.h"

using _acmScaleNormalParam = _acmVectorParam; // scale per unit of step

using _acmScaleAddParam = _acmVectorCounterParam; // also Accel

struct _acmScaleRandomNormalParam {
    float min[3];
    float max[3];
    int32_t randomMode;
    int32_t uniform;
};
static_assert(sizeof(_acmScaleRandomNormalParam) == 32);

struct _acmScaleRandomAddParam { // also Random Accel
    float min[3];
    float max[3];
    int32_t randomMode;
    int32_t counter;
    int32_t uniform;
};
static_assert(sizeof(_acmScaleRandomAddParam) == 36);

using _acmScaleSinParam = _acmSinParam;

struct _acmScaleRandomSinParam {
    AcmRandomSinPairs pairs;
    int32_t randomMode;
    int32_t counter;
    int32_t uniform;
};
static_assert(sizeof(_acmScaleRandomSinParam) == 76);

using _acmScaleGoalParam = _acmGoalParam; // also Add Goal

struct _acmScaleRandomGoalParam {
    const _acmGoalList* list;
    int32_t randomMode;
    int32_t counter;
    int32_t uniform;
};
static_assert(sizeof(_acmScaleRandomGoalParam) == 16);

// Entries: _acmGoalEntry3 (Goal: target scale; Add Goal: target scale speed) and
// _acmRandomGoalEntry3.

// What every scale module shares: the current scale, (1, 1, 1) until it changes,
// multiplied into the matrix while applying.
class _acmScaleBase : public _acmAnimator {
public:
    void Exec(SpMatrix* matrix, float step) override;

    SpVector m_scale{};

protected:
    _acmScaleBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                  unsigned int bytes);
    template <typename T>
    const T& P() const { return *static_cast<const T*>(m_block); }
    // x, y and z from their pairs with consecutive seeds, or, uniform, one draw from
    // the x pair for all three.
    void DrawScale(SpVector* out, const float min[3], const float max[3], bool uniform);

    const void* m_block;
};

class _acmScaleNormal : public _acmScaleBase {
public:
    _acmScaleNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 40; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

class _acmScaleAdd : public _acmScaleBase {
public:
    _acmScaleAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 41; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

class _acmScaleAccel : public _acmScaleBase {
public:
    _acmScaleAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 42; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

class _acmScaleRandomNormal : public _acmScaleBase {
public:
    _acmScaleRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 43; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    SpVector m_drawn{};
};

class _acmScaleRandomAdd : public _acmScaleBase {
public:
    _acmScaleRandomAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 44; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    SpVector m_drawn{};
};

class _acmScaleRandomAccel : public _acmScaleBase {
public:
    _acmScaleRandomAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 45; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    SpVector m_increment{};
    SpVector m_drawn{};
};

class _acmScaleSin : public _acmScaleBase {
public:
    _acmScaleSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 46; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    AcmSinWave m_wave{};
};

class _acmScaleRandomSin : public _acmScaleBase {
public:
    _acmScaleRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 47; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomParam();
    void _SetResult();

    AcmSinWave m_wave{};
    float m_phase = 0.0f;
};

// The goal forms: the chain starts from (1, 1, 1) (Add Goal: from the speed
// (1, 1, 1), accumulating from 0) and applies nothing once disabled.
class _acmScaleGoalBase : public _acmGoalAnimator {
public:
    void Exec(SpMatrix* matrix, float step) override;

    SpVector m_scale{};
    SpVector m_start{};  // Add Goal: the segment's start speed
    SpVector m_target{}; // Add Goal: the segment's target speed

protected:
    _acmScaleGoalBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);
    // Between start and target at the current segment's rate (the target for a
    // segment without duration).
    void Between(SpVector* out, int interpolation, unsigned int curve, float power);
};

class _acmScaleGoal : public _acmScaleGoalBase {
public:
    _acmScaleGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 48; }

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalHold(float dt) override;
    void _GoalUpdate(float dt) override;
    void _GoalTakeCurrent() override;
};

class _acmScaleRandomGoal : public _acmScaleGoalBase {
public:
    _acmScaleRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 49; }

    // Mode 3 draws a new target on every update after the first with a step.
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    float m_power = 0.0f;

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalHold(float dt) override;
    void _GoalUpdate(float dt) override;
    void _GoalTakeCurrent() override;

private:
    bool m_uniform = false;
};

class _acmScaleAddGoal : public _acmScaleGoalBase {
public:
    _acmScaleAddGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 50; }

    SpVector m_speed{};

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalHold(float dt) override;
    void _GoalUpdate(float dt) override;
    void _GoalTakeCurrent() override;
};
