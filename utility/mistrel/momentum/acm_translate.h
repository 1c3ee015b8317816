// The translate animators of the plain timing variants: Normal, Add, Accel, their
// Random forms, Sin and Random Sin. Each moves its leaf's working matrix by its
// current value every frame, by the vector type of its parameter block.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_animator.h"

// Parameter blocks, as the effect data lays them out.
struct _acmTranslateNormalParam {
    float x, y, z; // offset per unit of step
    int32_t vectorType;
    int32_t drawArg;
};
static_assert(sizeof(_acmTranslateNormalParam) == 20);

struct _acmTranslateAddParam { // also Accel
    float x, y, z;             // speed, or acceleration
    int32_t counter;
    int32_t vectorType;
    int32_t drawArg;
};
static_assert(sizeof(_acmTranslateAddParam) == 24);

struct _acmTranslateRandomNormalParam {
    float min[3];
    float max[3];
    int32_t randomMode;
    int32_t vectorType;
    int32_t drawArg;
};
static_assert(sizeof(_acmTranslateRandomNormalParam) == 36);

struct _acmTranslateRandomAddParam { // also Random Accel
    float min[3];
    float max[3];
    int32_t randomMode;
    int32_t counter;
    int32_t vectorType;
    int32_t drawArg;
};
static_assert(sizeof(_acmTranslateRandomAddParam) == 40);

struct _acmTranslateSinParam {
    float period;
    float ends[6]; // x first, x second, y first, y second, z first, z second
    float phase;   // degrees
    int32_t counter;
    int32_t vectorType;
    int32_t drawArg;
};
static_assert(sizeof(_acmTranslateSinParam) == 44);

struct _acmTranslateRandomSinParam {
    AcmRandomSinPairs pairs;
    int32_t randomMode;
    int32_t counter;
    int32_t vectorType;
    int32_t drawArg;
};
static_assert(sizeof(_acmTranslateRandomSinParam) == 80);

// What the eight share: the parameter block, the value and how it is applied.
class _acmTranslateBase : public _acmAnimator {
public:
    void Exec(SpMatrix* matrix, float step) override;
    void Draw(SpMatrix* matrix, float step) override;

    SpVector m_value{};

protected:
    // Takes the block when it lies inside the data (else the module stays disabled)
    // and notes its vector type and drawing-time argument, found at `typeAt`.
    _acmTranslateBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                      unsigned int bytes, unsigned int typeAt);
    template <typename T>
    const T& P() const { return *static_cast<const T*>(m_block); }

    const void* m_block;
    int m_vectorType = 0;
    int m_drawArg = 0;
};

class _acmTranslateNormal : public _acmTranslateBase {
public:
    _acmTranslateNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 0; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    // Always along the matrix's own axes, by the parameter times this step.
    void Exec(SpMatrix* matrix, float step) override;
};

class _acmTranslateAdd : public _acmTranslateBase {
public:
    _acmTranslateAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 1; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    SpVector m_speed{};
};

class _acmTranslateAccel : public _acmTranslateBase {
public:
    _acmTranslateAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 2; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    SpVector m_accel{};
};

class _acmTranslateRandomNormal : public _acmTranslateBase {
public:
    _acmTranslateRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 3; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    SpVector m_drawn{};
};

class _acmTranslateRandomAdd : public _acmTranslateBase {
public:
    _acmTranslateRandomAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 4; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    SpVector m_speed{};
};

class _acmTranslateRandomAccel : public _acmTranslateBase {
public:
    _acmTranslateRandomAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();

    SpVector m_increment{};
    SpVector m_accel{};
};

class _acmTranslateSin : public _acmTranslateBase {
public:
    _acmTranslateSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 6; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    AcmSinWave m_wave{};
};

class _acmTranslateRandomSin : public _acmTranslateBase {
public:
    _acmTranslateRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 7; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomParam();
    void _SetResult();

    AcmSinWave m_wave{};
    float m_phase = 0.0f;
};
