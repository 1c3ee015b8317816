// The game's modules that let an effect drive the game's own scene state: light
// scene 4's parallel and ambient lights (or a force-light node beside the leaf's
// model), the fog manager, the post-effect and glare managers, the two shadow-map
// casters, a model's shadow switches and the light shaders' user uniforms; and a
// small table through which an effect publishes its drawable. What they set stays
// when their window closes, except a shadow caster, which goes off with it.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_sendparam.h"
#include "utility/mistrel/momentum/acm_status.h"

class SpkSpangleBase;
class SpkSpangleForceLight;

struct _zellacmParallelLightDirectParam {
    uint32_t light;  // parallel light 0 to 3 of scene 4; 98 and up a force-light node (99 drawn first)
    float reserved;  // read by nothing
};
static_assert(sizeof(_zellacmParallelLightDirectParam) == 8);

struct _zellacmAmbientLightDirectParam {
    uint32_t useLeafColor; // nonzero: the leaf drawable's material colour
    float color[3];        // otherwise this, with alpha 0
};
static_assert(sizeof(_zellacmAmbientLightDirectParam) == 16);

struct _zellacmPostEffect2Param {
    int32_t mode; // 0 to 6 a post effect, 7 the glare, others both off
};
static_assert(sizeof(_zellacmPostEffect2Param) == 4);

struct _zellacmZellgetobjectParam {
    int32_t slot;
};
static_assert(sizeof(_zellacmZellgetobjectParam) == 4);

struct _zellacmShadowSetParam {
    int32_t caster;
    float angle; // degrees; 0 switches the caster off
    float nearRange, farRange;
    float offset; // polygon offset; above 1000 leaves it alone
};
static_assert(sizeof(_zellacmShadowSetParam) == 20);

struct _zellacmShadowCtrlParam {
    uint32_t cast, animatedOut, noReceive;
};
static_assert(sizeof(_zellacmShadowCtrlParam) == 12);

struct _zellacmUserUniformSetParam {
    float value[7]; // uniform set 1 takes 0 to 2, set 2 takes 3 to 6
    uint32_t smooth; // nonzero: move there over 60 frames
};
static_assert(sizeof(_zellacmUserUniformSetParam) == 32);

// An external value not sent this frame: the block's value stands in.
constexpr float ZELLACM_NOT_SENT = -1.0f;

// What the scene-state modules share: their tag, the draw calls they all ask for,
// and the leaf drawable's material colour.
class _zellacmSceneState : public _acmStatusModule {
protected:
    _zellacmSceneState(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);
    // Null without a drawable.
    SpkSpangleBase* LeafSpangle() const;
    const SpColorReal* LeafColor() const;
};

class _zellacmParallelLightDirect : public _zellacmSceneState {
public:
    _zellacmParallelLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_zellacmParallelLightDirect() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 371; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;
    // Kept as sent, read by nothing.
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<1> m_control{false, ZELLACM_NOT_SENT};
    SpkSpangleForceLight* m_node = nullptr;

private:
    const _zellacmParallelLightDirectParam* m_block;
};

class _zellacmAmbientLightDirect : public _zellacmSceneState {
public:
    _zellacmAmbientLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 372; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

private:
    // Null when there is no colour to give.
    const SpColorReal* Color(SpColorReal* own) const;
    const _zellacmAmbientLightDirectParam* m_block;
};

// Fog from the leaf colour and sent values: 0 near, 1 far; 2 and 3 both 0 switch it off.
class _zellacmFogSetR : public _zellacmSceneState {
public:
    _zellacmFogSetR(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 400; }

    void DrawCallingNow(SpMatrix* matrix, float step) override;
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<4> m_control{true, 0.0f};
};

// Switches a post effect or the glare by mode and hands it the sent values each frame.
class _zellacmPostEffect2 : public _zellacmSceneState {
public:
    _zellacmPostEffect2(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5001; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<5> m_control{true, 0.0f};

private:
    const _zellacmPostEffect2Param* m_block;
};

class _zellacmZellgetobject : public _zellacmSceneState {
public:
    _zellacmZellgetobject(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_zellacmZellgetobject() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5002; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

private:
    const _zellacmZellgetobjectParam* m_block;
};

// Places shadow caster n at the leaf, looking along the leaf's z axis; sent values 0
// to 2 replace the angle, near and far, 3 the polygon offset.
class _zellacmShadowSet : public _zellacmSceneState {
public:
    _zellacmShadowSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5003; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<4> m_control{false, ZELLACM_NOT_SENT};

private:
    const _zellacmShadowSetParam* m_block;
};

class _zellacmShadowCtrl : public _zellacmSceneState {
public:
    _zellacmShadowCtrl(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5004; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<3> m_control{false, ZELLACM_NOT_SENT};

private:
    const _zellacmShadowCtrlParam* m_block;
};

class _zellacmUserUniformSet : public _zellacmSceneState {
public:
    _zellacmUserUniformSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5008; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void SetExternControlParam(unsigned int index, float value) override { m_control.Set(index, value); }
    void ClearExternControlParam() override { m_control.Clear(); }

    AcmExternParams<7> m_control{false, ZELLACM_NOT_SENT};

private:
    const _zellacmUserUniformSetParam* m_block;
};

// Ids that old data names and the game no longer has: their factories make nothing,
// so a leaf naming one fails when it is made.
struct _zelllightset {
    static _ackMomBase* SetUp(_ackTrunkStatus*, _ackBranchStatus*, _ackLeafStatus*) { return nullptr; }
    static unsigned int GetId() { return 350; }
};
struct _zelllightvector {
    static _ackMomBase* SetUp(_ackTrunkStatus*, _ackBranchStatus*, _ackLeafStatus*) { return nullptr; }
    static unsigned int GetId() { return 351; }
};
struct _zelllightcolor {
    static _ackMomBase* SetUp(_ackTrunkStatus*, _ackBranchStatus*, _ackLeafStatus*) { return nullptr; }
    static unsigned int GetId() { return 352; }
};
struct _zelllightrange {
    static _ackMomBase* SetUp(_ackTrunkStatus*, _ackBranchStatus*, _ackLeafStatus*) { return nullptr; }
    static unsigned int GetId() { return 353; }
};

// The published-object table: 16 slots of a drawable and a matrix. Nothing in the
// game reads it; effects write it for tools that look.
constexpr int ZELLGETOBJ_SLOTS = 16;
extern SpkSpangleBase* zellgetobjSpSpBase[ZELLGETOBJ_SLOTS];
extern SpMatrix zellgetobjSpMatrix[ZELLGETOBJ_SLOTS];
// Clears the 16 drawables.
void zellgetobjInit();
// Both ignore a slot outside 0 to 15.
void zellgetobjSet(int slot, SpkSpangleBase* spangle);
void zellgetobjSetMatrix(int slot, const SpMatrix* matrix);
