// The thunder bolt: a key spline through a few path points (in the leaf's frame, in
// the world, or on nodes of the branch's coordinate object, each with a random
// spread) sampled into a chain of points; each point jittered and given a width and
// a colour ramping from a first-point colour through a middle colour to a last-point
// colour; drawn as camera-facing strips, one per section, through the leaf's
// primitive drawable. The path, and apart from it the jitter, colours and widths,
// are drawn again periodically, so the bolt flickers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkPrimitive.h"
#include "system/IzInterpolation.h"
#include "utility/mistrel/momentum/acm_particle.h"

struct _acmThunderParam {
    int32_t segments;       // the bolt has segments + 1 points
    float unused;
    int32_t sections;       // strips
    int32_t textureLength;  // v runs from 0 to this along each strip
    int32_t blend;
    int32_t combine;        // with the material colour: 0 multiply, 1 add, 2 material minus own
    const _acmKeyRef* width;     // width, width variation
    const _acmKeyRef* first;     // _acmThunderPoint of the first point
    const _acmKeyRef* middle;    // ... of the middle points
    const _acmKeyRef* last;      // ... of the last point
    const _acmKeyRef* periods;   // path period, jitter period (0 or less: no refresh)
    const _acmKeyRef* ramps;     // head points, tail points (ints)
    const _acmKeyList* path;     // _acmThunderPathPoint keys, at least 2
};
static_assert(sizeof(_acmThunderParam) == 0x34);
static_assert(offsetof(_acmThunderParam, width) == 0x18);
static_assert(offsetof(_acmThunderParam, path) == 0x30);

struct _acmThunderPoint {
    float jitter[3];
    float color[4][2];      // r, g, b, a: value and variation
};
static_assert(sizeof(_acmThunderPoint) == 0x2C);

struct _acmThunderPathPoint {
    float time;             // 0 at the bolt's first point, 1 at its last
    int32_t placement;      // -1 node, 0 leaf frame, 1 world, 2 world relative to the leaf
    int32_t node;
    float position[3][2];   // x, y, z: value and variation
    float shape[5];         // tension, continuity, bias, ease in, ease out
};
static_assert(sizeof(_acmThunderPathPoint) == 0x38);

class _acmThunder : public _acmParticleBase {
public:
    struct BoltPoint {
        SpVector spline, jitter, final;
        int32_t record;     // 0 first, 1 middle, 2 last
        float width;
        SpColorReal color;
        int32_t ramp;       // -1 head, 0 middle, 1 tail
    };

    enum : uint32_t {
        REFRESHED = 0x01,
        RANDOM_COLOR = 0x02, // one bit per record: 0x02, 0x04, 0x08
        RANDOM_WIDTH = 0x10,
        PERIODIC_PATH = 0x20,
        PERIODIC_JITTER = 0x40,
    };

    _acmThunder(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmThunder() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 600; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    // First point, points in the section and the first vertex of section k.
    int32_t SectionStart(int32_t k) const { return k * m_perSection; }
    int32_t SectionPoints(int32_t k) const
    {
        return k + 1 < m_sections ? m_perSection + 1 : m_pointNum - k * m_perSection;
    }

    IzInterpolationKBSpline m_spline;
    IzInterpolationKBSpline::Key* m_keys = nullptr;
    SpVector* m_pathPositions = nullptr;
    BoltPoint* m_points = nullptr;
    _spkPrimitivePolygon* m_vertices = nullptr; // each section's own strip, one after another
    // Kind 0 entries; the word the drawer does not read carries the surface.
    _spkPrimEntryTex3D* m_entries = nullptr;
    SpMatrix m_inverse{};
    SpColorReal m_current[3]{}, m_base[3]{}, m_variation[3]{};
    float m_width = 0.0f, m_widthVariation = 0.0f;
    int32_t m_head = 0, m_tail = 0;
    int32_t m_pointNum = 0, m_pathNum = 0;
    int32_t m_sections = 0, m_perSection = 0;
    float m_textureLength = 0.0f;
    float m_pathTimer = 0.0f, m_jitterTimer = 0.0f;
    uint32_t m_flags = 0;

private:
    const _acmThunderParam& P() const { return *static_cast<const _acmThunderParam*>(m_param); }
    const _acmThunderPoint& Record(int i) const;
    template <typename T>
    const T* RefData(const _acmKeyRef* ref) const;
    void _ClipColorTolerance(SpColorReal* variation, const SpColorReal& base) const;
    void _SetRandomColor(int record);
    void _RefreshCenterPos(const SpMatrix* matrix, bool reseed);
    void _RefreshPolyLine();
    void _Refresh();
    void _release();
};
