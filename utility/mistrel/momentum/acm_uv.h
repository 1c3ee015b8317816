// The UV modules: an offset of the leaf drawable's texture mapping that scrolls at a
// constant speed (301), swings on a sine (302) or follows the camera's viewing
// direction (300), and an offset or rectangle from values other modules send (303).
// The leaf resets its drawable's mapping before its modules run, so each of them
// applies its UVs on every frame in which it is to have an effect.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_sendparam.h"
#include "utility/mistrel/momentum/acm_status.h"

struct _acmUvScrollNormalParam {
    float speed[2]; // U, V per time unit
    uint32_t uvSet;
    uint32_t counter;
};
static_assert(sizeof(_acmUvScrollNormalParam) == 16);

struct _acmUvScrollSinParam {
    float period; // time units per full swing
    float u[2];   // the two extremes
    float v[2];
    float phase; // degrees
    uint32_t counter;
};
static_assert(sizeof(_acmUvScrollSinParam) == 28);

// A range of viewing angles (degrees) and how many UV units each degree of it is worth.
struct _acmUvRangeKey {
    float from, to;
    float rate;
};
static_assert(sizeof(_acmUvRangeKey) == 12);

struct _acmUvScrollByCameraDirectionParam {
    float vector[3];
    uint32_t uvSet;
    const AcmKeyList* uRanges; // by the yaw
    const AcmKeyList* vRanges; // by the pitch
};
static_assert(sizeof(_acmUvScrollByCameraDirectionParam) == 24);

struct _acmUvSetParam {
    uint32_t rectangle; // nonzero: four values (a rectangle), zero: two (an offset)
    uint32_t uvSet;
};
static_assert(sizeof(_acmUvSetParam) == 8);

// What 300, 301 and 302 share: the offset, applied by Exec while active.
class _acmUvScrollBase : public _acmStatusModule {
public:
    // Stops the effect unless the record keeps it.
    void ExecCallingAfter(SpMatrix* matrix, float step) override;
    void Exec(SpMatrix* matrix, float step) override;

    float m_u = 0.0f, m_v = 0.0f;

protected:
    using _acmStatusModule::_acmStatusModule;
    uint32_t m_uvSet = 0;
};

class _acmUvScrollNormal : public _acmUvScrollBase {
public:
    _acmUvScrollNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 301; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    // u = speed x t kept to (-1, 1) with the sign of the product.
    void ExecCallingNow(SpMatrix* matrix, float step) override;

private:
    const _acmUvScrollNormalParam* m_p = nullptr;
};

// A period of 0 holds the offset at its phase.
class _acmUvScrollSin : public _acmUvScrollBase {
public:
    _acmUvScrollSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 302; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    AcmSinWave m_wave{}; // x for U, y for V

private:
    const _acmUvScrollSinParam* m_p = nullptr;
};

class _acmUvScrollByCameraDirection : public _acmUvScrollBase {
public:
    _acmUvScrollByCameraDirection(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 300; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    // From the current environment's camera; without one the offset stays.
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // Applies the offset and prints it on the debug text layer.
    void Exec(SpMatrix* matrix, float step) override;
    // The offset of one axis for an angle in degrees: the ranges walked in order up to
    // the one holding |degrees|; 0 when none holds it.
    static float _RangeOffset(const AcmKeyList* ranges, float degrees);

    SpVector m_vector{};

private:
    const _acmUvScrollByCameraDirectionParam* m_p = nullptr;
};

class _acmUvSet : public _acmStatusModule {
public:
    _acmUvSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 303; }
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // Values sent in one frame add up; the leaf clears them after the frame.
    void SetExternControlParam(unsigned int index, float value) override;
    void ClearExternControlParam() override;

    AcmExternParams<4> m_extern{true};

private:
    const _acmUvSetParam* m_p = nullptr;
};
