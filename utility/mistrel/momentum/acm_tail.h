// The billboard tail: a ribbon trailing behind its leaf (or a node of the branch's
// coordinate object). It keeps a short history of where that point has been, runs a
// key spline or straight lines through it, widens the curve into a camera-facing
// strip (tapering from head to end when each point faces on its own), colours and
// fades it, and queues the strip on the leaf's primitive drawable in world space.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkPrimitive.h"
#include "system/IzInterpolation.h"
#include "utility/mistrel/momentum/acm_status.h"

struct _acmBillboardTailParam {
    uint32_t startAtOnce;  // with a coordinate object: no start time
    float start;           // on the module's counter
    float fadeStart;       // tail time; below 0 never fades
    float fadeTime;
    int32_t history;       // stored positions - 1
    int32_t intervals;     // tail intervals, rounded up to a multiple of the repeat count
    float alphaStep;       // alpha lost per tail point
    uint32_t uvMode;       // 0 static repeat, 1 the drawable's UV rectangle, 2 all zero
    uint32_t blend;
    int32_t node;          // below 0: the leaf's own position
    float headWidth;
    float endWidth;
    uint32_t facing;       // 1: side and width at every point, pairs kept untwisted;
                           // else the head's side and width for every point
    uint32_t curve;        // 0 key spline through the history, else straight lines
    float offset[3];       // from the node, in node space
    float color[3];
    float alpha;           // at the head
    uint32_t colorMode;    // 0 block, 1 leaf, 2 sum, 3 product
    float approach;        // every point moved this far toward the camera
    float unused[4];
    int32_t repeat;        // texture repeats along the tail
};
static_assert(sizeof(_acmBillboardTailParam) == 112);
static_assert(offsetof(_acmBillboardTailParam, uvMode) == 28);
static_assert(offsetof(_acmBillboardTailParam, offset) == 56);
static_assert(offsetof(_acmBillboardTailParam, approach) == 88);
static_assert(offsetof(_acmBillboardTailParam, repeat) == 108);

class _acmBillboardTail : public _acmStatusModule {
public:
    _acmBillboardTail(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmBillboardTail() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 122; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;
    // Kind 0: `value` is the address of a vector by which the whole history moves.
    void ControlCallback(int kind, int value) override;

    // The colour of a tail alpha by the colour mode.
    SpColorReal _GetUseColor(float alpha) const;
    // The number of valid history entries.
    int32_t ValidCount() const;

    uint32_t m_blend = SPK_PRIM_BLEND_NORMAL;
    uint32_t m_vertexNum = 0;     // V
    uint32_t m_pointNum = 0;      // N
    int32_t m_newest = 0;         // c
    int32_t m_historyNum = 0;     // H
    int32_t m_perRepeat = 0;      // S
    float m_tailTime = 0.0f;
    float m_fadeRate = 0.0f;
    float m_halfHeadWidth = 0.0f;
    float m_widthStep = 0.0f;
    uint32_t m_spline = 0;        // 1: the curve runs through a key spline
    SpkEssenceBase* m_texture = nullptr;
    SpkSpanglePrimitive* m_drawable = nullptr;
    _spkPrimitivePolygon* m_vertices = nullptr;
    float* m_pairAlpha = nullptr;
    IzInterpolationKBSpline::Key* m_keys = nullptr;
    int32_t* m_valid = nullptr;
    SpVector* m_history = nullptr;
    SpVector* m_points = nullptr;
    float* m_keyTimes = nullptr;
    IzInterpolationKBSpline* m_curve = nullptr;
    _spkPrimEntryTex3D m_entry{};

private:
    const _acmBillboardTailParam& P() const { return *static_cast<const _acmBillboardTailParam*>(m_param); }
    void _SetInit();
    void _UpdateVertex(const SpMatrix* matrix, float dt);
    void _FadeOut();
    void _GetLinearPosition(SpVector* out, int32_t j) const;
    void _ApproachToPoint(SpVector* p) const;
    void _GetNodeWorldPos(SpVector* out, const SpMatrix* matrix) const;
    void _CalculateFBUV() {}
    void _Release();
    // The history entry as a key of the spline at its time.
    void SetKey(int32_t i);
    // The strip from the tail points: positions, colours (modes 1 to 3) and UVs.
    void BuildStrip();
};
