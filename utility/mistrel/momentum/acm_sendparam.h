// The send-param animators: each animates one number by a timing variant and sends
// it, every frame, into the external control values of the first module after it in
// the leaf's list that is not itself a sender. Several senders in a row all feed
// that one receiver.
//
// Receiving: a module takes sent values by overriding SetExternControlParam and
// ClearExternControlParam; AcmExternParams below keeps them for it. The leaf clears
// every module's values after each frame, so a value lasts the frame it is sent in.
#pragma once

#include <cstdint>

#include "system/IzInterpolation.h"
#include "utility/mistrel/momentum/acm_animator.h"

// What a receiving module keeps of the values sent to it in one frame: `N` numbers
// that sent values are either added to or replace, each going back to its cleared
// value when the leaf clears them (all `c` unless the receiver sets its own in
// `cleared`). Numbers at or past N are ignored.
template <unsigned int N>
struct AcmExternParams {
    float value[N];
    float cleared[N];
    bool add;

    // All numbers cleared to `c`.
    explicit AcmExternParams(bool adds, float c = 0.0f) : add(adds)
    {
        for (unsigned int i = 0; i < N; ++i) {
            value[i] = cleared[i] = c;
        }
    }
    void Set(unsigned int index, float v)
    {
        if (index < N) {
            value[index] = add ? value[index] + v : v;
        }
    }
    void Clear()
    {
        for (unsigned int i = 0; i < N; ++i) {
            value[i] = cleared[i];
        }
    }
};

// One goal of a number (the goal senders, and each channel of the colour goals).
struct _acmScalarGoalEntry {
    float target;
    int32_t interpolation; // _GOAL_INTERPOLATION
    float duration;        // of the segment that ends here
    float power;
    int32_t curve;
    int32_t continueFlag; // 0 holds at this goal for good
    int32_t jump;         // target of a control call of kind 0
};
static_assert(sizeof(_acmScalarGoalEntry) == 28);

struct _acmScalarRandomGoalEntry {
    float target[2];
    int32_t interpolation;
    float duration[2];
    float power[2];
    int32_t curve;
    int32_t continueFlag;
    int32_t jump;
};
static_assert(sizeof(_acmScalarRandomGoalEntry) == 40);

struct _acmSendParamSplineKey {
    float time; // from this key to the next
    float value;
    float tension, continuity, bias;
    float easeIn, easeOut;
};
static_assert(sizeof(_acmSendParamSplineKey) == 28);

// A chain of goals over one number, run by the goal engine inside a module that
// owns it (one for a sender, four for a colour). It shares the owner's records and
// takes the owner's time before each step, so that its time counters and random
// seeds are the owner's.
class AcmScalarGoalChain : public _acmGoalAnimator {
public:
    struct Setup {
        float start;      // target and value before the first goal
        bool add;         // goals are speeds, integrated into the value
        bool random;      // entries are _acmScalarRandomGoalEntry
        int randomMode;
        unsigned int seedOffset; // added to the owner's seed (the colour channel)
        int counter;      // time counter kind
    };

    AcmScalarGoalChain(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, const Setup& s);

    // Checks the list and loads goal 0; false, disabled, when the list is unusable.
    bool Init(const _acmGoalList* list);
    // The first call: the time the chain starts at. With `fold`, a chain that can
    // only go round (every goal continues) skips the whole cycles it missed but one.
    void Start(float ownerTime, bool fold);
    // One update of `dt`. A random chain in mode 3 draws its goal's target and power
    // again on every update after the first whose step is not 0.
    void Run(float ownerTime, float dt);

    bool Stopped() const { return Disabled(); }
    // A control call (kind 0: the goal's jump index, kind 1: goal `index`); a
    // stopped chain goes on again when `restart`.
    void Jump(int kind, int index, bool restart);

    float m_value;
    float m_speed = 0.0f;

private:
    bool _GoalLoad(bool newDuration) override;
    void _GoalHold(float dt) override;
    void _GoalUpdate(float dt) override;
    void _GoalTakeCurrent() override;
    float Rate() const;

    bool m_add;
    bool m_random;
    unsigned int m_seedOffset;
    float m_segStart;
    float m_target;
    float m_drawnPower = 0.0f;
    bool m_held = false;
};

// Parameter blocks. Every one begins with the list of the receiver's numbers to
// send to: entries of one u32 each.
struct _acmSendParamNormalParam {
    const _acmGoalList* numbers;
    float value;
};
static_assert(sizeof(_acmSendParamNormalParam) == 0x08);

struct _acmSendParamAddParam { // also Accel
    const _acmGoalList* numbers;
    float speed; // or the acceleration
    int32_t counter;
    int32_t clampMode; // _ACK_CLAMP
    float clampMin, clampMax;
};
static_assert(sizeof(_acmSendParamAddParam) == 0x18);

struct _acmSendParamRandomNormalParam {
    const _acmGoalList* numbers;
    float min, max;
    int32_t randomMode;
};
static_assert(sizeof(_acmSendParamRandomNormalParam) == 0x10);

struct _acmSendParamRandomAddParam { // also Random Accel
    const _acmGoalList* numbers;
    float min, max;
    int32_t randomMode;
    int32_t counter;
    int32_t clampMode;
    float clampMin, clampMax;
};
static_assert(sizeof(_acmSendParamRandomAddParam) == 0x20);

struct _acmSendParamSinParam {
    const _acmGoalList* numbers;
    float period;
    float first, second;
    float phase; // degrees
    int32_t counter;
};
static_assert(sizeof(_acmSendParamSinParam) == 0x18);

struct _acmSendParamRandomSinParam {
    const _acmGoalList* numbers;
    float period[2];
    float first[2];
    float second[2];
    float phase[2];
    int32_t randomMode;
    int32_t counter;
};
static_assert(sizeof(_acmSendParamRandomSinParam) == 0x2C);

struct _acmSendParamGoalParam { // also Add Goal
    const _acmGoalList* numbers;
    const _acmGoalList* goals;
    int32_t counter;
};
static_assert(sizeof(_acmSendParamGoalParam) == 0x0C);

struct _acmSendParamRandomGoalParam {
    const _acmGoalList* numbers;
    const _acmGoalList* goals;
    int32_t randomMode;
    int32_t counter;
};
static_assert(sizeof(_acmSendParamRandomGoalParam) == 0x10);

struct _acmSendParamEqualSpaceParam {
    const _acmGoalList* numbers;
    float first, last; // for the first and the last leaf of an emission
};
static_assert(sizeof(_acmSendParamEqualSpaceParam) == 0x0C);

struct _acmSendParamSplineParam {
    const _acmGoalList* numbers;
    const _acmGoalList* keys;
    int32_t counter;
};
static_assert(sizeof(_acmSendParamSplineParam) == 0x0C);

// What every sender shares: the mark, the receiver, the value and the sending.
class _acmSendParamBase : public _acmAnimator {
public:
    // Finds the receiver (or disables), then the class's first-call work.
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    // Sends the value to every listed number of the receiver.
    void Exec(SpMatrix* matrix, float step) override;

    _ackMomBase* m_receiver = nullptr;
    float m_value = 0.0f;

protected:
    // Takes the block when its `bytes` lie inside the data and its number list is
    // usable; otherwise the module stays disabled.
    _acmSendParamBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                      unsigned int bytes);
    template <typename T>
    const T& P() const { return *static_cast<const T*>(m_block); }

    virtual void _First() {}
    // The number sent for the value (a clamp, a share of the step).
    virtual float _Sent(float dt) const;

    const void* m_block;
};

// The clamp of the Add and Accel forms: on what is sent, never on the value.
class _acmSendParamClamped : public _acmSendParamBase {
protected:
    _acmSendParamClamped(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                         unsigned int bytes, unsigned int clampAt);
    float _Sent(float dt) const override;

    int m_clampMode = 0;
    float m_clampMin = 0.0f, m_clampMax = 0.0f;
};

class _acmSendParamNormal : public _acmSendParamBase {
public:
    _acmSendParamNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 700; }

protected:
    void _First() override;
};

class _acmSendParamAdd : public _acmSendParamClamped {
public:
    _acmSendParamAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 701; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

class _acmSendParamAccel : public _acmSendParamClamped {
public:
    _acmSendParamAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 702; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

class _acmSendParamSin : public _acmSendParamBase {
public:
    _acmSendParamSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 703; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    AcmSinWave m_wave{}; // x only

protected:
    void _First() override;
};

class _acmSendParamRandomNormal : public _acmSendParamBase {
public:
    _acmSendParamRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 704; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandom();

protected:
    void _First() override;
};

class _acmSendParamRandomAdd : public _acmSendParamClamped {
public:
    _acmSendParamRandomAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 705; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandom();

    float m_speed = 0.0f;

protected:
    void _First() override;
};

class _acmSendParamRandomAccel : public _acmSendParamClamped {
public:
    _acmSendParamRandomAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 706; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandom();

    float m_increment = 0.0f;
    float m_accel = 0.0f;

protected:
    void _First() override;
};

class _acmSendParamRandomSin : public _acmSendParamBase {
public:
    _acmSendParamRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 707; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandom();
    void _SetResult();

    AcmSinWave m_wave{}; // x only
    float m_phase = 0.0f;

protected:
    void _First() override;
};

// Goal, Add Goal and Random Goal: one chain, started at 0.
class _acmSendParamGoalBase : public _acmSendParamBase {
public:
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ControlCallback(int kind, int value) override;

    AcmScalarGoalChain m_chain;

protected:
    _acmSendParamGoalBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                          unsigned int bytes, bool add, bool random);
    void _First() override;
};

class _acmSendParamGoal : public _acmSendParamGoalBase {
public:
    _acmSendParamGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 708; }
};

class _acmSendParamAddGoal : public _acmSendParamGoalBase {
public:
    _acmSendParamAddGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 709; }
};

class _acmSendParamRandomGoal : public _acmSendParamGoalBase {
public:
    _acmSendParamRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 711; }
};

class _acmSendParamSpline : public _acmSendParamBase {
public:
    _acmSendParamSpline(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 710; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    IzInterpolationKBSpline m_spline;

protected:
    void _First() override;
};

class _acmSendParamEqualSpace : public _acmSendParamBase {
public:
    _acmSendParamEqualSpace(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 712; }

protected:
    void _First() override;
    // A share of the step: value x dt.
    float _Sent(float dt) const override;
};
