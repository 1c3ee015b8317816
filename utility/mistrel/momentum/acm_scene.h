// The modules that publish into the current spangle environment from a leaf: point
// and specular lights in its free light slots, the fog while the effect is drawn,
// and the background colour word. Nothing here is undone when a window closes; a
// light module takes one more slot on every frame of its window, and the spangle
// layer frees the slots.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_status.h"
#include "utility/mistrel/momentum/acm_sendparam.h"

struct _spkSpangleLightData;

struct _acmPointLightDirectParam {
    uint32_t unused;
    float intensity;  // replaced by sent value 0
    float innerRange; // by sent value 1
    float outerRange; // by sent value 2
};
static_assert(sizeof(_acmPointLightDirectParam) == 16);

struct _acmSpecularLightDirectParam {
    uint32_t unused;
    uint32_t useMaterialColor; // nonzero: the leaf drawable's material colour
    float color[3];            // otherwise this, with alpha 0
};
static_assert(sizeof(_acmSpecularLightDirectParam) == 20);

struct _acmFogSetParam {
    uint32_t on;
    float start, end;
    float color[3]; // alpha 1
};
static_assert(sizeof(_acmFogSetParam) == 24);

// What the light modules share: the draw calls their records ask for, and a slot
// filled with the leaf's position and a colour.
class _acmLightDirect : public _acmStatusModule {
public:
    void ExecCalling1st(SpMatrix*, float) override {}

protected:
    _acmLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);
    // A free slot of the current environment with its used word, kind and colour
    // written; null (nothing taken) when there is none, or no colour to give it.
    _spkSpangleLightData* Take(uint32_t kind, const SpColorReal* color) const;
    // The leaf drawable's material colour; null without a drawable.
    const SpColorReal* MaterialColor() const;

    const void* m_block = nullptr;
};

// Adds a point light at the leaf, in the leaf drawable's material colour.
class _acmPointLightDirect : public _acmLightDirect {
public:
    _acmPointLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 370; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // Index i < 3 replaces intensity, inner or outer range for this frame.
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<3> m_control{false, -1.0f}; // -1 = not sent
};

// Adds a specular light whose direction is the leaf's position.
class _acmSpecularLightDirect : public _acmLightDirect {
public:
    _acmSpecularLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 373; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
};

// Kept for the data that names it: it asks for draw calls and does nothing.
class _acmLightIDSetDirect : public _acmLightDirect {
public:
    _acmLightIDSetDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 374; }
};

// Switches, colours and ranges the fog in the effect's draw pass.
class _acmFogSet : public _acmStatusModule {
public:
    _acmFogSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 401; }

    void DrawCallingNow(SpMatrix* matrix, float step) override;

private:
    const _acmFogSetParam* m_block;
};

// Sets the environment's background colour word from the leaf drawable's material
// colour: red in the top byte, then green, blue, alpha.
class _acmBackgroundColorSet : public _acmStatusModule {
public:
    _acmBackgroundColorSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 607; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
};
