// The modules that steer the camera of the current spangle environment from a leaf:
// put it at the leaf, aim it at the leaf, roll it, set its viewing angle, and turn
// the leaf to face it. Changes stay when a module's window closes: the next writer
// of the camera decides.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_status.h"
#include "utility/mistrel/momentum/acm_sendparam.h"

class SpkCamera;

struct _acmTurnCameraParam {
    uint32_t mode;  // 0 rotate only, 1 the camera's up vector, other values a fixed axis
    float distance; // moved toward the camera by this much (0 = not moved)
    uint32_t axis;  // of the fixed-axis mode: 0 X, 1 Y, other values Z
};
static_assert(sizeof(_acmTurnCameraParam) == 12);

// 450 and 451: nonzero carries the camera's point along by the leaf matrix; zero
// puts it at the leaf's position.
struct _acmCameraPointParam {
    uint32_t carry;
};
static_assert(sizeof(_acmCameraPointParam) == 4);

// 452: nonzero adds the control value to the roll the camera reports.
struct _acmCameraRollParam {
    uint32_t add;
};
static_assert(sizeof(_acmCameraRollParam) == 4);

// Turns the working matrix toward the camera every frame, and marks its leaf so
// that the leaf also runs in the trunk's repeated pass, after the camera moved.
class _acmTurnCamera : public _acmStatusModule {
public:
    _acmTurnCamera(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 150; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // The same turn on any matrix, with a zero step.
    virtual void RefreshDependCamera(SpMatrix* matrix);

private:
    void Turn(SpMatrix* m, SpkCamera* camera) const;

    const _acmTurnCameraParam* m_block;
};

// Puts the camera at the leaf (or carries its position along by the leaf matrix).
class _acmCameraPosition : public _acmStatusModule {
public:
    _acmCameraPosition(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 450; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;

    SpVector m_work{};   // the camera's position before the move
    SpVector m_result{}; // where it goes

private:
    const _acmCameraPointParam* m_block;
};

// Aims the camera at the leaf (or carries its target along by the leaf matrix).
class _acmCameraTarget : public _acmStatusModule {
public:
    _acmCameraTarget(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 451; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;

    SpVector m_work{}; // the target, before and after the move

private:
    const _acmCameraPointParam* m_block;
};

// Rolls the camera by the degrees sent to it this frame (index 0, added up).
class _acmCameraRoll : public _acmStatusModule {
public:
    _acmCameraRoll(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 452; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<1> m_control{true};

private:
    const _acmCameraRollParam* m_block;
};

// Sets the camera's perspective angle to the degrees sent this frame (index 0,
// added up; 0 when nothing was sent).
class _acmScreenPerspective : public _acmStatusModule {
public:
    _acmScreenPerspective(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 550; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<1> m_control{true};
};
