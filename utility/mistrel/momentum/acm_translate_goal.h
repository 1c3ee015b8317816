// The translate animators that place a leaf along a path: Goal and Random Goal move
// it through goal points given in the leaf's frame, in world space, relative to the
// parent's position or to a node of the effect's coordinate model; Add Goal chains
// speeds and integrates them; Spline follows a key spline.
#pragma once

#include <cstdint>

#include "system/IzInterpolation.h"
#include "utility/mistrel/momentum/acm_animator.h"

using _acmTranslateGoalParam = _acmGoalParam; // also Add Goal

struct _acmTranslateRandomGoalParam {
    const _acmGoalList* list;
    int32_t randomMode;
    int32_t counter;
};
static_assert(sizeof(_acmTranslateRandomGoalParam) == 12);

struct _acmTranslateSplineParam {
    const _acmGoalList* keys; // entry-list form; the entries are _acmTranslateSplineKey
    int32_t counter;
    int32_t coordinateMode; // -1 own axes, 0 set, 1 added in world axes, else a vector type
    int32_t drawArg;
};
static_assert(sizeof(_acmTranslateSplineParam) == 16);

// Where a goal point lies.
enum _ACM_GOAL_COORDINATE : int {
    ACM_GOAL_NODE = -1,  // in the frame of a node of the coordinate model
    ACM_GOAL_LOCAL = 0,  // in the leaf's own frame
    ACM_GOAL_WORLD = 1,  // a world position
    ACM_GOAL_PARENT = 2, // a world offset from the parent's position
};

struct _acmTranslateGoalEntry {
    float point[3];
    int32_t interpolation;
    float duration;
    float power;
    uint32_t curve;
    int32_t coordinate; // _ACM_GOAL_COORDINATE
    int32_t node;
    int32_t cont;
    int32_t jump;
};
static_assert(sizeof(_acmTranslateGoalEntry) == 44);

struct _acmTranslateRandomGoalEntry {
    float point[3][2];
    int32_t interpolation;
    float duration[2];
    float power[2];
    uint32_t curve;
    int32_t coordinate;
    int32_t node;
    int32_t cont;
    int32_t jump;
};
static_assert(sizeof(_acmTranslateRandomGoalEntry) == 64);

struct _acmTranslateSplineKey {
    float step; // time from the previous key (the first key's time is its own step)
    float position[3];
    float tension, continuity, bias, easeIn, easeOut;
};
static_assert(sizeof(_acmTranslateSplineKey) == 36);

// Goal and Random Goal: the point chain in its frames. Segment starts are stored as
// the previous entry left them and converted when the frame changes; end points are
// computed every update, so a goal relative to the parent or to a node follows it.
class _acmTranslateGoalBase : public _acmGoalAnimator {
public:
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // Mode 0 moves the matrix along its own axes; the others set its translation.
    void Exec(SpMatrix* matrix, float step) override;

    // The stored start as the current entry's frame sees it.
    void _GetStartPos(SpVector* out, const SpMatrix* matrix, const SpVector* start) const;
    // The end point by the current entry's mode; false when it cannot be had (no
    // coordinate model or node, a mode outside -1 to 2).
    bool _GetEndPos(SpVector* out, const SpMatrix* matrix, const SpVector* goal) const;

    SpVector m_value{};
    SpVector m_start{};
    SpVector m_goal{};
    int m_prevLocal = 1;

protected:
    _acmTranslateGoalBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    // Starts a segment toward `point`: the previous goal becomes the start, the
    // previous entry's frame is remembered.
    void Begin(const float point[3], int coordinate, int node);
    // The value at rate r of the segment (the end point for r of 1).
    void Place(float r);
    void _GoalHold(float dt) override;
    void _GoalTakeCurrent() override;

private:
    int m_coordinate = ACM_GOAL_LOCAL;
    int m_node = 0;
    bool m_begun = false;
    bool m_rootBase = false;           // node goals placed by the trunk's root
    const SpMatrix* m_matrix = nullptr; // the working matrix during an update
};

class _acmTranslateGoal : public _acmTranslateGoalBase {
public:
    _acmTranslateGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 8; }

    void _SetParam() { _GoalLoad(true); }

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalUpdate(float dt) override;
};

class _acmTranslateRandomGoal : public _acmTranslateGoalBase {
public:
    _acmTranslateRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 11; }

    // Mode 3 turns toward a newly drawn point on every update after the first with
    // a step; the segment's progress stays.
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetParam(unsigned int newDuration) { _GoalLoad(newDuration != 0); }

    float m_power = 0.0f;

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalUpdate(float dt) override;
};

class _acmTranslateAddGoal : public _acmGoalAnimator {
public:
    _acmTranslateAddGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 10; }

    // Always along the matrix's own axes.
    void Exec(SpMatrix* matrix, float step) override;

    SpVector m_value{};
    SpVector m_speed{};
    SpVector m_startSpeed{};
    SpVector m_targetSpeed{};

protected:
    bool _GoalLoad(bool newDuration) override;
    void _GoalHold(float dt) override;
    void _GoalUpdate(float dt) override;
    void _GoalTakeCurrent() override;
};

class _acmTranslateSpline : public _acmAnimator {
public:
    _acmTranslateSpline(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmTranslateSpline() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 9; }

    // Builds the spline once, through a key array that lives only in this call.
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void Exec(SpMatrix* matrix, float step) override;
    void Draw(SpMatrix* matrix, float step) override;

    IzInterpolationKBSpline m_spline;
    SpVector m_value{};
    SpMatrix m_saved{}; // the matrix of the first call, for the debug sampling
    int m_translateType = 0;

private:
    const _acmTranslateSplineParam* m_block;
    float m_length = 0.0f; // the sum of the key steps
};
