// The blur belt: a motion-blur ribbon behind two points carried by the branch's
// coordinate object (the root and the tip of a swung blade). Every frame it samples
// both points, keeps a short history of them, runs a key spline through each history
// and lays one textured triangle strip between the two curves, newest end first. The
// ribbon fades along its length, follows the module's own clock or the coordinate
// object's motion frame, fades out as a whole after its end time and is drawn in
// world space through the leaf's primitive drawable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkPrimitive.h"
#include "system/IzInterpolation.h"
#include "utility/mistrel/momentum/acm_status.h"
#include "utility/mistrel/momentum/acm_tail_node.h"

// One edge of the ribbon.
struct _acmBlurBeltEdge {
    int32_t node;       // edge B: below 0 takes edge A's node
    float offset[3];    // in the node's frame
    float color[3];
    float alpha;        // at the newest end
    int32_t widenMode;  // 0 none, 1 linear, 2 tent
    float widen;
    float uvStep;       // read by nothing: the UV modes keep the reset's UVs
};
static_assert(sizeof(_acmBlurBeltEdge) == 0x2C);

struct _acmBlurBeltParam {
    int32_t timeBase;   // 0 the module's counter, else the coordinate object's motion frame
    float start;
    float end;          // below 0: never ends
    float fadeOut;      // above 0
    int32_t historySteps; // at least 1; the history holds one sample more
    int32_t divisions;  // the ribbon has one vertex pair more
    float alphaStep;    // alpha lost per division
    int32_t uvMode;     // 0 u along the ribbon; 1 and 2 u = 0
    int32_t blend;
    _acmBlurBeltEdge edge[2];
    int32_t colorMode;  // 0 edge colours, 1 material, 2 edge + material, 3 edge x material
    float approach;     // every vertex moves this far towards the camera
    float unused[4];
};
static_assert(sizeof(_acmBlurBeltParam) == 0x94);
static_assert(offsetof(_acmBlurBeltParam, edge) == 0x24);
static_assert(offsetof(_acmBlurBeltParam, edge[1]) == 0x50);
static_assert(offsetof(_acmBlurBeltParam, colorMode) == 0x7C);
static_assert(offsetof(_acmBlurBeltParam, approach) == 0x80);

// The world point at `offset` in the frame of `node` of the branch's coordinate
// object, under the use matrix (AcmCoordinateBase); 0 (and the use matrix's origin) when the object
// lacks the node.
int AcmNodePoint(SpkSpangleBase* coordinate, const SpMatrix& use, int32_t node, const float offset[3], SpVector* out);
// The fade rate in alpha units per time unit that takes `alpha` (0..1) to 0 within
// `time` (above 0): alpha x 255 / time truncated, raised to the least rate whose
// product with the time reaches 255.
int32_t AcmBlurFadeRate(float alpha, float time);

class _acmBlurBelt : public _acmStatusModule {
public:
    _acmBlurBelt(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmBlurBelt() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 120; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix*, float) override {}
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    // The colour of an edge colour with alpha `a` (0..1) by the colour mode, packed.
    uint32_t _GetUseColor(const float rgb[3], float a) const;

    _spkPrimitivePolygon* m_vertices = nullptr;
    int32_t* m_startAlpha = nullptr;
    SpkEssenceBase* m_texture = nullptr;
    IzInterpolationKBSpline* m_spline[2] = {};
    IzInterpolationKBSpline::Key* m_keys[2] = {};
    SpVector* m_history[2] = {};
    float* m_times = nullptr;
    uint8_t* m_filled = nullptr;
    int32_t m_newest = 0;
    int32_t m_historyLength = 0;
    int32_t m_points = 0;      // per edge
    int32_t m_vertexNum = 0;
    int32_t m_fadeRate = 0;
    uint32_t m_blend = SPK_PRIM_BLEND_NORMAL;
    float m_local = 0.0f;
    float m_previousFloor = 0.0f;
    _spkPrimEntryTex3D m_entry{};

protected:
    const _acmBlurBeltParam& P() const { return *static_cast<const _acmBlurBeltParam*>(m_param); }
    // Runs after every update that laid the ribbon out anew.
    virtual void _AfterRibbon() {}

private:
    void _SetInit();
    void _UpdateVertex(float step, const SpMatrix* matrix);
    void _GetNodeWorldPos2(const SpMatrix* matrix, SpVector* a, SpVector* b) const;
    void _StoreSample(int32_t index, const SpVector& a, const SpVector& b, float time);
    void _RevisionVertex(int32_t mode, SpVector* p, const SpVector& d, int32_t i, float amount) const;
    void _ApproachToPoint(const SpVector& camera, SpVector* p) const;
    void _FadeOut();
    void _Release();
};
