// What every animator module shares, whatever property it drives (translation,
// rotation, scale, a sent parameter, a colour): the module-state flags, the time
// counter kinds, the random modes and their seeds, the sine wave of the Sin
// variants, and the goal engine that plays a chain of interpolated goals.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utility/mistrel/AckMomBase.h"

// Animator state, kept in the base's word for the module class's own flags.
constexpr uint16_t ACM_APPLYING = 0x01;    // Exec changes the matrix only while set
constexpr uint16_t ACM_DISABLED = 0x02;    // nothing to play, or a goal cycle without progress
constexpr uint16_t ACM_FIRST_DONE = 0x04;  // the first update inside the window was made
constexpr uint16_t ACM_DRAW_TIME = 0x08;   // a drawing-time vector type: Exec leaves the matrix alone

// Random modes of the random variants.
enum _ACM_RANDOM_MODE : int {
    ACM_RANDOM_TABLE_MODULE = 0, // easy table, seeded by module time + emission index
    ACM_RANDOM_TABLE_BRANCH = 1, // easy table, seeded by branch time + emission index
    ACM_RANDOM_RAND = 2,         // the spangle layer's rand
    ACM_RANDOM_RAND_EACH = 3,    // as 2, drawn again on every update with a step
};

// Vector types 5 and 6 act at drawing time only.
constexpr int ACM_TRANS_DRAW_A = 5;
constexpr int ACM_TRANS_DRAW_B = 6;

// Degrees to 16-bit angle units, truncated toward zero. Out-of-range products clamp
// to the integer range and a NaN gives 0, so no undefined conversion reaches a
// matrix.
int32_t AcmDegreeToAngle(float degrees);
// A time as a random seed: truncated toward zero and taken modulo 2^32 (a negative
// time wraps around); huge times clamp first, NaN gives 0.
uint32_t AcmTimeToSeed(float time);

// One sine per axis: centre + amplitude * sin(speed * t + phase), in degrees.
struct AcmSinWave {
    float speed; // degrees per time unit; 0 for a period of 0, which holds at the phase
    SpVector centre;
    SpVector amplitude;

    // From the period and the two ends of x, y and z (first, second for each).
    void Set(float period, const float ends[6]);
    // The sine at time t: the angle turned into 16-bit units first.
    float Sine(float t, float phase) const;
    // centre + amplitude * s per axis.
    void Value(SpVector* out, float s) const;
};

// The Random Sin parameter pairs, in block order: period, x first end, x second end,
// y first, y second, z first, z second, phase; each (min, max).
struct AcmRandomSinPairs {
    float period[2];
    float ends[6][2];
    float phase[2];
};
static_assert(sizeof(AcmRandomSinPairs) == 0x40);

struct _acmGoalList;

// Base of the animator classes: the applying/disabled/first-update bookkeeping, the
// time counter, the random draws and the after-window rule.
class _acmAnimator : public _ackMomBase {
public:
    _acmAnimator(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);

    // Clears applying unless the record keeps the module's effect.
    void ExecCallingAfter(SpMatrix* matrix, float step) override;

    // One draw from (min, max) by the module's random mode.
    float _GetValueRandom(float min, float max, unsigned int seed) const;

protected:
    bool Applying() const { return m_momFlags & ACM_APPLYING; }
    bool Disabled() const { return m_momFlags & ACM_DISABLED; }
    bool FirstDone() const { return m_momFlags & ACM_FIRST_DONE; }
    void SetFlag(uint16_t f) { m_momFlags |= f; }

    // The parameter block when its `bytes` lie inside the effect data; otherwise
    // null, and the module is disabled for good.
    const void* Params(unsigned int bytes);
    // Sets the drawing-time flag (and asks for draw calls) for types 5 and 6.
    void NoteVectorType(int type);
    // The time of a counter kind (kinds other than 0 to 2 read as 3).
    float Time(int kind) const { return GetGTCounter(_GT_COUNTER(kind)); }
    // The seed of the module's random mode at this moment (0 for the rand modes).
    unsigned int RandomSeed() const;
    // True on the updates after the first that redraw (mode 3, a step that is not 0).
    bool Redraws(float dt) const { return m_randomMode == ACM_RANDOM_RAND_EACH && FirstDone() && dt != 0.0f; }
    // x, y and z from their pairs with consecutive seeds.
    void DrawVector(SpVector* out, const float min[3], const float max[3]);
    // Draws every Random Sin number (seed offsets: period 0, first ends 4, 5, 6,
    // second ends 1, 2, 3, phase 7) into the wave and the phase.
    void DrawSin(const AcmRandomSinPairs& p, AcmSinWave* wave, float* phase);

    int m_randomMode = -1;
};

// The entry list of a goal module: a count, then a table of references to entry
// references, each a word the module does not read and the entry's address.
struct _acmGoalEntryRef {
    uint32_t unused;
    const void* entry;
};
struct _acmGoalList {
    uint32_t num;
    const _acmGoalEntryRef* const* refs;
};

// The goal entry of the rotate and scale families (Goal and Add Goal) and of the
// translate Add Goal: three numbers (goal angles, scales or speeds), then how the
// segment that ends here runs.
struct _acmGoalEntry3 {
    float goal[3];
    int32_t interpolation; // _GOAL_INTERPOLATION
    float duration;
    float power;
    uint32_t curve;
    int32_t cont; // 0 holds at this goal for good
    int32_t jump; // target of a control call of kind 0
};
static_assert(sizeof(_acmGoalEntry3) == 36);

// Their Random Goal entry: every number a (min, max) pair.
struct _acmRandomGoalEntry3 {
    float goal[3][2];
    int32_t interpolation;
    float duration[2];
    float power[2];
    uint32_t curve;
    int32_t cont;
    int32_t jump;
};
static_assert(sizeof(_acmRandomGoalEntry3) == 56);

// Blocks that several families lay out alike: a vector (Normal), a vector and a time
// counter kind (Add, Accel), a sine (Sin) and a goal list with its counter kind
// (Goal, Add Goal).
struct _acmVectorParam {
    float v[3];
};
static_assert(sizeof(_acmVectorParam) == 12);
struct _acmVectorCounterParam {
    float v[3];
    int32_t counter;
};
static_assert(sizeof(_acmVectorCounterParam) == 16);
struct _acmSinParam {
    float period;
    float ends[6]; // x first, x second, y first, y second, z first, z second
    float phase;   // degrees
    int32_t counter;
};
static_assert(sizeof(_acmSinParam) == 36);
struct _acmGoalParam {
    const _acmGoalList* list;
    int32_t counter;
};
static_assert(sizeof(_acmGoalParam) == 8);

// True when the list has entries and its record, table, references and entries of
// `entryBytes` each lie inside the module's effect data, word-aligned.
bool AcmListFits(const _ackMomBase* module, const _acmGoalList* list, unsigned int entryBytes);

// Where an entry keeps the words the engine reads.
struct AcmGoalLayout {
    uint32_t size;       // bytes the module reads of each entry
    uint32_t continueAt; // int: 0 holds at this goal for good
    uint32_t jumpAt;     // int: target of a control call of kind 0
};
constexpr AcmGoalLayout kAcmGoalEntry3Layout{sizeof(_acmGoalEntry3), offsetof(_acmGoalEntry3, cont),
                                             offsetof(_acmGoalEntry3, jump)};
constexpr AcmGoalLayout kAcmRandomGoalEntry3Layout{sizeof(_acmRandomGoalEntry3), offsetof(_acmRandomGoalEntry3, cont),
                                                   offsetof(_acmRandomGoalEntry3, jump)};

// The goal engine: plays the entries one segment after the other, catches up at
// once through the list by the time its first call finds, holds at an entry that
// does not continue, and disables itself when a cycle through the list makes no
// progress. The family says what loading an entry, holding and interpolating mean.
class _acmGoalAnimator : public _acmAnimator {
public:
    _acmGoalAnimator(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // Kind 0 jumps to the current entry's jump index, kind 1 to the entry `value`;
    // other kinds and indexes outside the list are ignored.
    void ControlCallback(int kind, int value) override;

protected:
    // Checks the list (record, table, references and entries inside the effect data,
    // aligned) and loads entry 0; an empty or unusable list disables the module.
    // Add Goal families pass addGoal: any full cycle disables, and one time unit is
    // consumed per update.
    void GoalInit(const _acmGoalList* list, const AcmGoalLayout& layout, bool addGoal);

    // Loads m_goalEntry (its index is m_goalIndex): start = the previous target, the
    // new target, SetRemaining with its duration, the value at once for a duration of
    // 0. Answers whether the entry counts as having a duration for the cycle rule.
    // The engine always asks for a new duration; a family that reloads its current
    // entry on its own (a random reload) passes false and keeps the remaining time.
    virtual bool _GoalLoad(bool newDuration) = 0;
    // The value while holding at an entry that does not continue.
    virtual void _GoalHold(float dt) = 0;
    // The value after this update's step, from the rate of the current segment.
    virtual void _GoalUpdate(float dt) = 0;
    // A jump starts its segment from the current value: make it the target.
    virtual void _GoalTakeCurrent() = 0;

    // The segment's duration as loaded; negative or NaN durations count as 0.
    void SetRemaining(float duration);
    float Duration() const { return m_goalDuration; }
    float Elapsed() const { return m_goalDuration - m_goalRemaining; }
    template <typename T>
    const T* Entry() const { return static_cast<const T*>(m_goalEntry); }

    const _acmGoalList* m_goalList = nullptr;
    int m_goalIndex = 0;
    const void* m_goalEntry = nullptr;
    float m_goalRemaining = 0.0f;
    float m_goalStep = 0.0f;
    int m_goalCounter = 0; // time counter kind of the first call

private:
    int EntryWord(uint32_t at) const;
    void Load(int index, bool newDuration, bool* hasDuration);

    AcmGoalLayout m_goalLayout{};
    float m_goalDuration = 0.0f;
    bool m_addGoal = false;
};
