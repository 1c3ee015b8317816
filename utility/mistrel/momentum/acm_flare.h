// Two modules that work against the current camera. The lens flare draws a row of
// textured pictures in screen space on the line from the light's projected place
// through the screen centre, each sized and faded by its distance from the light on
// screen, by the camera's distance from the light and by how squarely the light
// faces the camera, with a white overlay that brightens as the light nears the
// centre. The contact lens rewrites its leaf's matrix so that what the leaf draws
// sits on the camera's lens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkPrimitive.h"
#include "utility/mistrel/AckMomBase.h"
#include "utility/mistrel/momentum/acm_animator.h"

struct _acmCameraContactLensParam {
    int32_t mode;     // 0 along the view, 1 towards a point, 2 camera offset, 3 facing placement
    float distance;   // from the camera (modes 0, 1 and 3)
    float point[3];   // the world point (mode 1) or the offset from the camera (mode 2)
    float lowest;     // height limits of mode 2
    float highest;
};
static_assert(sizeof(_acmCameraContactLensParam) == 0x1C);

class _acmCameraContactLens : public _ackMomBase {
public:
    _acmCameraContactLens(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 612; }

    // Without a camera (or a block) the matrix is left as it is.
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    // The rotation turning `from` onto `to` (both unit); 0, with out the unit matrix,
    // when `to` is almost exactly opposite `from`.
    static int _RotationArc(SpMatrix* out, const SpVector* from, const SpVector* to);

    SpVector m_position{};
    SpMatrix m_orientation{};

private:
    const _acmCameraContactLensParam* m_block;
    void _execMode1(SpMatrix* m, SpkCamera* camera);
    void _execMode2(SpMatrix* m, SpkCamera* camera);
    void _execMode3(SpMatrix* m, SpkCamera* camera);
    void _execMode4(SpMatrix* m, SpkCamera* camera);
    // Mode 0 and 1: the position `distance` from the camera towards `toward` and the
    // orientation that turns +Z that way.
    void Along(SpMatrix* m, const SpVector& eye, const SpVector& toward);
    void Place(SpMatrix* m) const;
};

// An element of the flare: its picture, its place on the flare line and how that
// moves, its size ramp, its alpha bands and its colour ranges.
struct _acmLensFlareElement {
    uint32_t surface;
    float position;   // 0 at the light, 1 at the screen centre
    float speed;      // per time unit
    float moveStart;  // negative: never moves
    float size[2][2]; // ramp points: screen distance, scale
    float outerRadius, outerAlpha;
    float middleRadius, middleAlpha;
    float innerRadius, innerAlpha;
    float red[2], green[2], blue[2]; // lowest, highest
};
static_assert(sizeof(_acmLensFlareElement) == 0x50);
static_assert(offsetof(_acmLensFlareElement, outerRadius) == 0x20);
static_assert(offsetof(_acmLensFlareElement, red) == 0x38);

struct _acmLensFlareParam {
    float overlayRadius;   // in half screen widths; 0 keeps the overlay clear
    float overlayAlpha;    // 0 to 1
    float unused;
    float distance[2][2];  // camera-distance ramp points: distance, scale
    int32_t facingWidth;   // 0 or less: no facing fade
    int32_t combine;       // with the material colour: 0 multiply, 1 add, 2 material minus own
    const _acmGoalList* elements; // entries are _acmLensFlareElement
};
static_assert(sizeof(_acmLensFlareParam) == 0x28);
static_assert(offsetof(_acmLensFlareParam, facingWidth) == 0x1C);

// What an element or the overlay hands the drawer: the entry and its four vertices.
struct _acmLensFlareRecord {
    _spkPrimEntryTex2D entry;
    _spkPrimitivePolygon vertices[4];
};

// The most elements a flare takes: its start counts them in a byte.
constexpr uint32_t ACM_LENS_FLARE_MAX_ELEMENTS = 255;

class _acmLensFlare : public _ackMomBase {
public:
    _acmLensFlare(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmLensFlare() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 613; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // Nothing without a current environment with a camera, a primitive leaf or a
    // texture on it; such a frame does not count as drawn.
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    static float _GetValueRandom(float lowest, float highest);
    // Two-point ramp: below the lower x the lower point's value, above the upper x the
    // upper one's (also when both x are equal), linear between.
    static float Ramp(const float a[2], const float b[2], float v);

    int Failed() const { return (m_status & SPK_STATUS_PART_FAILED) != 0; }

    SpVector m_light{};
    uint32_t m_count = 0;
    float* m_positions = nullptr;      // spangle heap
    SpColorReal* m_colors = nullptr;   // spangle heap
    _acmLensFlareRecord* m_records = nullptr; // general heap
    _acmLensFlareRecord m_overlay{};
    float m_elapsed = 0.0f;

private:
    const _acmLensFlareParam* m_block;
    const _acmLensFlareElement& Element(uint32_t i) const
    {
        return *static_cast<const _acmLensFlareElement*>(m_block->elements->refs[i]->entry);
    }
    // The alpha of an element at screen distance r under the material alpha byte.
    static int BandAlpha(const _acmLensFlareElement& e, float r, int materialAlpha);
};
