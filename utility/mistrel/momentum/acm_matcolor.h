// The material colour animators: each computes an RGBA colour every frame and
// blends it into its leaf's spangle, into the material colour (which also switches
// the spangle's material-colour control on and marks the leaf for the frame) or
// into the general colour. Six follow the timing variants on four channels; two
// look the colour up in a table by the camera's distance or viewing direction.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_sendparam.h"

// Parameter blocks; every one names its target (0 the material colour, else the
// general colour) and the blend mode (0 multiply, 1 add, 2 subtract, 3 set).
struct _acmMaterialColorNormalParam {
    float color[4];
    int32_t target;
    int32_t blendMode;
};
static_assert(sizeof(_acmMaterialColorNormalParam) == 0x18);

struct _acmMaterialColorSinParam {
    float period;
    float ends[4][2]; // r, g, b, a: first end, second end
    float phase;      // degrees
    int32_t counter;
    int32_t target;
    int32_t blendMode;
};
static_assert(sizeof(_acmMaterialColorSinParam) == 0x34);

struct _acmMaterialColorRandomNormalParam {
    float range[4][2]; // r, g, b, a: min, max
    int32_t randomMode;
    int32_t target;
    int32_t blendMode;
};
static_assert(sizeof(_acmMaterialColorRandomNormalParam) == 0x2C);

struct _acmMaterialColorRandomSinParam {
    float period[2];
    float ends[4][2][2]; // [channel][first, second][min, max]
    float phase[2];
    int32_t randomMode;
    int32_t counter;
    int32_t target;
    int32_t blendMode;
};
static_assert(sizeof(_acmMaterialColorRandomSinParam) == 0x60);

struct _acmMaterialColorGoalParam {
    const _acmGoalList* lists[4]; // goals of r, g, b, a
    int32_t counter;
    int32_t target;
    int32_t blendMode;
};
static_assert(sizeof(_acmMaterialColorGoalParam) == 0x1C);

struct _acmMaterialColorRandomGoalParam {
    const _acmGoalList* lists[4];
    int32_t randomMode;
    int32_t counter;
    int32_t target;
    int32_t blendMode;
};
static_assert(sizeof(_acmMaterialColorRandomGoalParam) == 0x20);

struct _acmMaterialColorSetByCamDistParam {
    int32_t target;
    int32_t blendMode;
    const _acmGoalList* stops;
};
static_assert(sizeof(_acmMaterialColorSetByCamDistParam) == 0x0C);

struct _acmMaterialColorSetByCamDireParam {
    float direction[3];
    int32_t target;
    int32_t blendMode;
    const _acmGoalList* stops;
};
static_assert(sizeof(_acmMaterialColorSetByCamDireParam) == 0x18);

// A colour of a look-up table: the key is a distance or an angle in degrees.
struct _acmColorStop {
    float key;
    SpColorReal color;
};
static_assert(sizeof(_acmColorStop) == 20);

// What the eight share: the block, the colour and how it is applied.
class _acmMaterialColorBase : public _acmAnimator {
public:
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    // Blends the colour into the spangle's material or general colour.
    void Exec(SpMatrix* matrix, float step) override;

    SpColorReal m_color{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    // Takes the block when its `bytes` lie inside the data (else the module stays
    // disabled); the target and blend mode are the two words at `targetAt`.
    _acmMaterialColorBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                          unsigned int bytes, unsigned int targetAt);
    template <typename T>
    const T& P() const { return *static_cast<const T*>(m_block); }
    virtual void _First() {}

    const void* m_block;
    int m_target = 0;
    int m_blendMode = 0;
    bool m_hasColor = true; // the camera variants apply nothing before their first look-up
};

class _acmMaterialColorNormal : public _acmMaterialColorBase {
public:
    _acmMaterialColorNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 200; }

protected:
    void _First() override;
};

// Each channel = half difference x (s + 1) + second end, half difference =
// (first - second) / 2 with its sign: a channel starts half way and heads for its
// first end.
class _acmMaterialColorSin : public _acmMaterialColorBase {
public:
    _acmMaterialColorSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 201; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    AcmSinWave m_wave{}; // its angular speed only
    float m_half[4] = {};
    float m_second[4] = {};

protected:
    _acmMaterialColorSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                         unsigned int bytes, unsigned int targetAt);
    void _First() override;
};

class _acmMaterialColorRandomNormal : public _acmMaterialColorBase {
public:
    _acmMaterialColorRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 202; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetRandomParam();

protected:
    void _First() override;
};

class _acmMaterialColorRandomSin : public _acmMaterialColorSin {
public:
    _acmMaterialColorRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 203; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void _SetValueRandomVector();
    void _SetResult();

    float m_phase = 0.0f;

protected:
    void _First() override;
};

// Goal and Random Goal: four chains started at 1.0 that stop one by one.
class _acmMaterialColorGoalBase : public _acmMaterialColorBase {
public:
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    AcmScalarGoalChain m_channel[4];

protected:
    _acmMaterialColorGoalBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                              bool random);
    void _First() override;
};

class _acmMaterialColorGoal : public _acmMaterialColorGoalBase {
public:
    _acmMaterialColorGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 204; }
    // The low four bits of `value` pick the channels (r, g, b, a). Kind 0: each
    // picked running channel jumps to its goal's jump index; kind 1: to goal
    // value >> 16, which also starts a stopped channel again.
    void ControlCallback(int kind, int value) override;
};

class _acmMaterialColorRandomGoal : public _acmMaterialColorGoalBase {
public:
    _acmMaterialColorRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 205; }
};

// The table variants: an empty or unusable table disables the module; a frame
// without a camera keeps the colour of the last look-up.
class _acmMaterialColorTable : public _acmMaterialColorBase {
protected:
    _acmMaterialColorTable(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                           unsigned int bytes, unsigned int targetAt, unsigned int stopsAt);
    // The colour at key k: the first stop whose key is not below k, blended with the
    // stop before it by where k lies between their keys.
    void LookUp(float k);

    const _acmGoalList* m_stops = nullptr;
};

class _acmMaterialColorSetByCamDist : public _acmMaterialColorTable {
public:
    _acmMaterialColorSetByCamDist(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 206; }
    // By the distance from the camera to the working matrix as it is now.
    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

class _acmMaterialColorSetByCamDire : public _acmMaterialColorTable {
public:
    _acmMaterialColorSetByCamDire(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 207; }
    // By the angle between the reference direction and the camera's view.
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // The angle between two unit vectors in 16-bit units (0 to 32766), signed by the
    // y of a x b.
    static int _Vector2Angle(const SpVector* a, const SpVector* b);

    SpVector m_reference{};

protected:
    void _First() override;
};
