// Momentum modules: one module instance acts on one leaf. The base holds the links
// to the module's record, its leaf control and the trunk, branch and leaf it serves,
// keeps the module's own time, and turns the leaf's three passes into the module's
// step calls. The registry makes module classes by id.
#pragma once

#include <cstdint>

#include "nn/SpkMath.h"
#include "nn/SpkServer.h"
#include "utility/mistrel/AckDataInst.h"

class AckMomServer;
class SpkSpangleBase;

// Message callback of a trunk: kind, elapsed time, the two values.
typedef void (*AckTrunkMessageCallback)(unsigned int kind, float time, int a, int b);

// A trunk as its modules see it.
struct _ackTrunkStatus {
    SpMatrix root;   // the trunk's placement, written by the owner
    SpMatrix second; // unit at construction, not read by the kernel
    AckDataInst* dataInst;
    void* lightServer;
    AckMomServer* momServer;
    SpkSpangleBase* coordinate;
    AckTrunkMessageCallback callback;
    float fixedStep;
    float frameStep;
    float pendingStep;
    uint32_t colorOverride;
    SpColorReal color;
    uint32_t reserved;
    uint32_t debug;
    uint32_t sort;
    uint32_t updated;
};

struct _ackBranchStatus {
    SpMatrix matrix;
    float timer;
    int32_t loop;
    uint32_t flag004;
    uint32_t flag200;
    uint32_t priority;
    SpkSpangleBase* coordinate;
    uint32_t primitiveNum;
    void* primitives; // 8-byte entries
};

// Leaf-status flags.
constexpr uint16_t ACK_LEAF_UPDATE_A = 0x01; // 0x01 and 0x02 are cleared each update
constexpr uint16_t ACK_LEAF_UPDATE_B = 0x02;
constexpr uint16_t ACK_LEAF_DETACHED = 0x04;
constexpr uint16_t ACK_LEAF_LOCAL_RATE = 0x10;
constexpr uint16_t ACK_LEAF_SECOND_UPDATE = 0x20;

struct _ackLeafStatus {
    SpkSpangleBase* spangle;
    uint32_t resourceType; // 0 model, 4 cell sprite, 5 camera, 7 light, 8 primitive
    _acdResourceControl* resource;
    float localRate;
    uint16_t emitCount;
    uint16_t emitIndex;
    uint16_t flags;
};

constexpr uint32_t ACK_RESOURCE_MODEL = 0;
constexpr uint32_t ACK_RESOURCE_PRIMITIVE = 8;

constexpr uint32_t ACK_TAG_MOM_BASE = SpkMakeTag("AKMB");

// Call-state flags of a module.
constexpr uint32_t ACK_MOM_STARTED = 0x01;
constexpr uint32_t ACK_MOM_DRAW_STARTED = 0x02;
constexpr uint32_t ACK_MOM_FINISHED = 0x04;
constexpr uint32_t ACK_MOM_DRAW_FINISHED = 0x08;
constexpr uint32_t ACK_MOM_INSIDE = 0x10;
constexpr uint32_t ACK_MOM_SEND_PARAM = 0x20;
constexpr uint32_t ACK_MOM_WANTS_DRAW = 0x40;

enum _GT_COUNTER : int {
    ACK_GT_MY_COUNTER = 0,
    ACK_GT_BRANCH = 1,
    ACK_GT_EMISSION = 2,
    ACK_GT_WINDOW = 3,
};

enum _COLOR_BLEND_MODE : int {
    ACK_COLOR_MUL = 0,
    ACK_COLOR_ADD = 1,
    ACK_COLOR_SUB = 2,
};

enum _TRANS_VEC_TYPE : int {
    ACK_TRANS_MUL = 0,
    ACK_TRANS_ADD = 1,
    ACK_TRANS_SET = 2,
    ACK_TRANS_CAMERA_ADD = 3,
    ACK_TRANS_CAMERA_SET = 4,
};

enum _GOAL_INTERPOLATION : int {
    ACK_GOAL_LINEAR = 0,
    ACK_GOAL_SIN = 1,
    ACK_GOAL_POWER = 2,
};

class _ackMomBase : public _ackBase {
public:
    _ackMomBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_ackMomBase() override;

    virtual void ExecCalling1st(SpMatrix* matrix, float step);
    virtual void ExecCallingNow(SpMatrix* matrix, float step);
    virtual void ExecCallingFinished(SpMatrix* matrix, float step);
    virtual void ExecCallingAfter(SpMatrix* matrix, float step);
    virtual void Exec(SpMatrix* matrix, float step);
    virtual void DrawCalling1st(SpMatrix* matrix, float step);
    virtual void DrawCallingNow(SpMatrix* matrix, float step);
    virtual void DrawCallingFinished(SpMatrix* matrix, float step);
    virtual void DrawCallingAfter(SpMatrix* matrix, float step);
    virtual void Draw(SpMatrix* matrix, float step);
    virtual void ControlCallback(int a, int b);
    virtual void SetExternControlParam(unsigned int index, float value);
    virtual void ClearExternControlParam();

    // The leaf's three passes.
    void _serverExec(SpMatrix* matrix, float step);
    void _serverDraw(SpMatrix* matrix, float step);
    void _serverPostExec(float step);
    // The step the leaf gives this module: the trunk's fixed step for records that
    // ask for it, else the frame step, scaled while the leaf's local rate is in force.
    float _getStep() const;

    float GetMyCounter() const;
    float GetGTCounter(_GT_COUNTER kind) const;
    int _isKeepAffection() const;
    int IsDebug() const;
    void SetSendParam() { m_callFlags |= ACK_MOM_SEND_PARAM; }
    int IsSendParam() const { return (m_callFlags & ACK_MOM_SEND_PARAM) != 0; }
    void SetLocalTimeRate(float rate);
    void ResetLocalTimeRate();
    void DetachCoordinate();
    void SetColor(SpColorReal* out, _COLOR_BLEND_MODE mode, const SpColorReal* a, const SpColorReal* b = nullptr);
    void CalcTranslateVectorMain(SpMatrix* m, _TRANS_VEC_TYPE type, const SpVector* v, int unused);
    void CalcTranslateVectorDraw(SpMatrix* m, _TRANS_VEC_TYPE type, const SpVector* v, int unused);
    float CalcGoalInterpolationRate(_GOAL_INTERPOLATION type, float t, float T, unsigned int flag, float power);
    SpkEssenceBase* GetLeafModel(unsigned int index);
    uint32_t GetLeafModelCount();
    SpkEssenceBase* GetLeafTexture(unsigned int index);
    uint32_t GetLeafTextureCount();
    void _setMomentumControlId(int control, int a, int b);
    // 1 when `bytes` bytes at `p` lie inside the effect data: every module checks its
    // parameter block and each list it walks before it reads them, and disables
    // itself when they do not fit.
    int IsInsideData(const void* p, unsigned int bytes) const;

    AckDataInst* m_dataInst;
    _acdMomentum* m_mom;
    _acdLeafControl* m_leafControl;
    uint32_t m_callFlags;
    float m_time;
    _ackMomBase* m_next;
    _ackTrunkStatus* m_trunkStatus;
    _ackBranchStatus* m_branchStatus;
    _ackLeafStatus* m_leafStatus;
    uint16_t m_momFlags; // the module class's own
    void* m_param;

private:
    const _acdResourceList* LeafList(unsigned int list) const;
    SpkEssenceBase* LeafEntry(unsigned int list, unsigned int index) const;
    uint32_t MomentumFlags() const { return m_mom ? m_mom->flags : 0; }
};

// A module class's factory, as the registry keeps it.
typedef _ackMomBase* (*AckMomSetup)(_ackTrunkStatus*, _ackBranchStatus*, _ackLeafStatus*);

constexpr uint32_t ACK_TAG_MOM_SERVER = SpkMakeTag("AKMS");

class AckMomServer : public _ackBase {
public:
    AckMomServer();
    ~AckMomServer() override;

    // 0 for a null factory and for an id already present (the first stays); 1
    // otherwise, also when no entry could be had (nothing is entered then).
    int AttachMomentum(AckMomSetup factory, SpkMatchingId getId);
    AckMomSetup _GetMomentumSetup(unsigned int id) const;

    _spkServerBuckets<AckMomSetup> m_buckets;
};

// 1 when the server became the default; 0, leaving it alone, when one is set.
int AckSetDefaultMomentumServer(AckMomServer* server);
AckMomServer* _ackGetDefaultMomentumServer();
void AckEraseDefaultMomentumServer();
