/*
 * Turns a few path keys into a ribbon of vertex pairs and submits it strip by strip. The
 * constructor checks the parameter block and works out the point and strip layout; ExecCalling1st
 * allocates the buffers and fills in what stays constant. ExecCallingNow then runs stages that
 * share m_points: _RefreshCenterPos writes the spline positions, _RefreshPolyLine the jitter,
 * widths and colours, and _Refresh joins them into the vertices that DrawCallingNow draws. The
 * points are kept in the leaf's own frame, so m_inverse has to be up to date before the stages
 * run.
 */
#include "utility/mistrel/momentum/acm_thunder.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "nn/SpkEssenceTexture.h"
#include "utility/mistrel/momentum/acm_line.h"
#include "utility/mistrel/momentum/acm_particle_list.h"

namespace {

// A value between -1 and 1: every random value of the bolt is this times a variation.
float Spread() { return SpkRandom(2.0f) - 1.0f; }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Lets colour code loop over c = 0..3; an index outside 0..2 falls through to alpha.
float& Channel(SpColorReal& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }
float Channel(const SpColorReal& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

} // namespace

// Checks both hops of a reference: the reference itself must be aligned and inside the data before
// its data pointer is read, and that pointer must pass the same test for a whole T. The order of
// the conditions matters, since ref->data may only be touched once ref has passed.
template <typename T>
const T* _acmThunder::RefData(const _acmKeyRef* ref) const
{
    const auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 4 == 0; };
    if (!ref || !aligned(ref) || !IsInsideData(ref, sizeof(_acmKeyRef)) || !aligned(ref->data) ||
        !IsInsideData(ref->data, sizeof(T))) {
        return nullptr;
    }
    return static_cast<const T*>(ref->data);
}

// Follows the pointers without checks because the constructor has already put all three through
// RefData. Not to be called when the constructor failed; i must be 0, 1 or 2.
const _acmThunderPoint& _acmThunder::Record(int i) const
{
    const _acmKeyRef* refs[3] = {P().first, P().middle, P().last};
    return *static_cast<const _acmThunderPoint*>(refs[i]->data);
}

_acmThunder::_acmThunder(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmParticleBase(trunk, branch, leaf, SpkMakeTag("MTHU"))
{
    // Gives the inverse a usable value for calls that arrive without a matrix.
    SpkMatrixUnit(&m_inverse);
    if (!Block(sizeof(_acmThunderParam))) {
        return;
    }
    const _acmThunderParam& p = P();
    struct Pair {
        float a, b;
    };
    // Pair and Ints only give RefData the size to check; periods and ramps are later read as plain
    // arrays of two.
    struct Ints {
        int32_t a, b;
    };
    bool ok = true;
    const _acmKeyList* path = Keys(p.path, sizeof(_acmThunderPathPoint), &ok);
    const Pair* width = RefData<Pair>(p.width);
    // A section count below 1 has no strips to split the bolt into.
    if (!ok || !path || !width || !RefData<_acmThunderPoint>(p.first) || !RefData<_acmThunderPoint>(p.middle) ||
        !RefData<_acmThunderPoint>(p.last) || !RefData<Pair>(p.periods) || !RefData<Ints>(p.ramps) ||
        p.segments < 1 || p.segments >= 0x7FFFFFFF || p.sections < 1) {
        Fail();
        return;
    }
    // The upper limit on segments keeps this addition from overflowing, and the lower one
    // guarantees at least two points, so the division by m_pointNum - 1 in _RefreshCenterPos is
    // never by zero.
    m_pointNum = p.segments + 1;
    m_pathNum = int32_t(path->num);
    if (m_pathNum < 2) {
        Fail();
        return;
    }
    // The division rounds down and the last strip takes the remainder. With 10 segments and 3
    // sections this is 3, so the strips hold 4, 4 and 5 points, neighbours sharing one.
    m_perSection = p.segments / p.sections;
    m_sections = p.sections;
    // Fewer segments than sections: one segment per strip. With 2 segments and 5 sections,
    // m_sections becomes 3 and the strips hold 2, 2 and 1 points; later code has to cope with that
    // last one-point strip.
    if (m_perSection == 0) {
        m_perSection = 1;
        m_sections = m_pointNum;
    }
    for (int r = 0; r < 3; ++r) {
        const _acmThunderPoint& rec = Record(r);
        m_base[r] = {rec.color[0][0], rec.color[1][0], rec.color[2][0], rec.color[3][0]};
        m_variation[r] = {rec.color[0][1], rec.color[1][1], rec.color[2][1], rec.color[3][1]};
        // Clipping comes before the test for randomness, so a channel whose base is 0 or 1 loses
        // its positive variation and does not mark the record as random.
        _ClipColorTolerance(&m_variation[r], m_base[r]);
        bool random = false;
        for (int c = 0; c < 4; ++c) {
            random |= Channel(m_variation[r], c) != 0.0f;
        }
        if (random) {
            m_flags |= RANDOM_COLOR << r;
        } else {
            // A record without variation gets its colour once, here; _RefreshPolyLine redraws only
            // the flagged ones.
            m_current[r] = m_base[r];
        }
    }
    m_width = width->a;
    m_widthVariation = width->b;
    if (m_widthVariation != 0.0f) {
        m_flags |= RANDOM_WIDTH;
    }
}

_acmThunder::~_acmThunder() { _release(); }

_ackMomBase* _acmThunder::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmThunder(t, b, l);
}

void _acmThunder::_ClipColorTolerance(SpColorReal* variation, const SpColorReal& base) const
{
    // base +- variation stays inside 0..1.
    for (int c = 0; c < 4; ++c) {
        float& v = Channel(*variation, c);
        const float b = Channel(base, c);
        if (v > b) {
            v = b;
        }
        if (v > 1.0f - b) {
            v = 1.0f - b;
        }
    }
}

void _acmThunder::ExecCalling1st(SpMatrix* matrix, float)
{
    if (Failed()) {
        return;
    }
    if (matrix) {
        SpkMatrixInvert(&m_inverse, matrix);
    }
    // A pair a point, and one more where each strip ends on the next one's first point.
    const int64_t pairs = int64_t(m_pointNum) + m_sections - 1;
    // The sum is taken in 64 bits and checked before doubling, so neither step can overflow. For
    // 11 points in 3 strips it is 13 pairs, or 26 vertices.
    const uint32_t vertexNum = pairs <= 0x3FFFFFFF ? uint32_t(pairs * 2) : 0;
    m_keys = static_cast<IzInterpolationKBSpline::Key*>(Allocate(m_pathNum, sizeof(IzInterpolationKBSpline::Key)));
    m_pathPositions = static_cast<SpVector*>(Allocate(m_pathNum, sizeof(SpVector)));
    m_points = static_cast<BoltPoint*>(Allocate(m_pointNum, sizeof(BoltPoint)));
    m_vertices = static_cast<_spkPrimitivePolygon*>(Allocate(int32_t(vertexNum / 2), 2 * sizeof(_spkPrimitivePolygon)));
    m_entries = static_cast<_spkPrimEntryTex3D*>(Allocate(m_sections, sizeof(_spkPrimEntryTex3D)));
    if (!m_keys || !m_pathPositions || !m_points || !m_vertices || !m_entries) {
        _release();
        Fail();
        return;
    }
    std::memset(m_keys, 0, size_t(m_pathNum) * sizeof(IzInterpolationKBSpline::Key));
    std::memset(m_pathPositions, 0, size_t(m_pathNum) * sizeof(SpVector));
    std::memset(m_points, 0, size_t(m_pointNum) * sizeof(BoltPoint));
    std::memset(m_vertices, 0, size_t(vertexNum) * sizeof(_spkPrimitivePolygon));
    const _acmThunderParam& p = P();
    const auto* ramps = static_cast<const int32_t*>(p.ramps->data);
    m_head = ramps[0];
    m_tail = ramps[1];
    m_textureLength = float(p.textureLength);
    for (int32_t i = 0; i < m_pointNum; ++i) {
        BoltPoint& b = m_points[i];
        b.record = i == 0 ? 0 : (i == m_pointNum - 1 ? 2 : 1);
        // The tail starts one point early because _RefreshPolyLine stores a point's colour before
        // adding the step. With 11 points, head 3 and tail 2, points 0 to 2 are head and 8 to 10
        // tail: point 8 still shows the middle colour and point 10 the last. Where the two
        // overlap, head wins.
        b.ramp = i < m_head ? -1 : (int64_t(i) >= int64_t(m_pointNum) - m_tail - 1 ? 1 : 0);
        b.width = m_width;
    }
    // Every section has its own vertex pairs, so the point two strips share can end
    // one at v = L and start the next at v = 0.
    _spkPrimitivePolygon* v = m_vertices;
    for (int32_t k = 0; k < m_sections; ++k) {
        const int32_t n = SectionPoints(k);
        // The last strip may have a different number of segments, so its step is its own: with
        // length 1 and strips of 4, 4 and 5 points, the steps are 1/3, 1/3 and 1/4. A one-point
        // strip gets 0 instead of a division by zero.
        const float step = k + 1 < m_sections ? m_textureLength / float(m_perSection)
                                               : (n > 1 ? m_textureLength / float(n - 1) : 0.0f);
        float at = 0.0f;
        for (int32_t i = 0; i < n; ++i, v += 2) {
            v[0].u = 0.0f;
            v[1].u = 1.0f;
            v[0].v = v[1].v = at;
            at += step;
        }
    }
    const float* periods = static_cast<const float*>(p.periods->data);
    // A periodic path is left to the first ExecCallingNow, whose timer starts at 0 and so draws it
    // at once. Otherwise the random spread is drawn here, once for the life of the bolt. The
    // jitter below follows the same scheme.
    if (periods[0] > 0.0f) {
        m_flags |= PERIODIC_PATH;
    } else {
        _RefreshCenterPos(matrix, true);
    }
    if (periods[1] > 0.0f) {
        m_flags |= PERIODIC_JITTER;
    } else {
        _RefreshPolyLine();
    }
}

// Rebuilds the spline and samples it into m_points. The randomly spread key positions stay in
// m_pathPositions and change only with reseed; the placement is applied to a copy on each call, so
// keys can follow moving nodes without jumping to new random positions.
void _acmThunder::_RefreshCenterPos(const SpMatrix* matrix, bool reseed)
{
    const _acmKeyList* path = P().path;
    SpkSpangleBase* coordinate = m_branchStatus ? m_branchStatus->coordinate : nullptr;
    SpMatrix leaf;
    if (matrix) {
        leaf = *matrix;
    } else {
        SpkMatrixUnit(&leaf);
    }
    for (int32_t i = 0; i < m_pathNum; ++i) {
        const _acmThunderPathPoint& k = Key<_acmThunderPathPoint>(path, uint32_t(i));
        SpVector& seed = m_pathPositions[i];
        if (reseed) {
            seed = AcmVec(k.position[0][0], k.position[1][0], k.position[2][0]);
            if (k.position[0][1] != 0.0f || k.position[1][1] != 0.0f || k.position[2][1] != 0.0f) {
                seed.x += Spread() * k.position[0][1];
                seed.y += Spread() * k.position[1][1];
                seed.z += Spread() * k.position[2][1];
            }
        }
        SpVector at = seed;
        // Treats the key as a point, so that the matrices' translation applies.
        at.w = 1.0f;
        switch (k.placement) {
        case -1: {
            SpMatrix node;
            // A missing node, like a missing coordinate object, leaves the leaf frame.
            if (coordinate && coordinate->GetNodeConverted(&node, &leaf, k.node)) {
                SpkMatrixCalcPoint(&at, &node, &at);
                SpkMatrixCalcPoint(&at, &m_inverse, &at);
            }
            break;
        }
        case 1: SpkMatrixCalcPoint(&at, &m_inverse, &at); break;
        // Only the leaf's translation is added, so the offset keeps to the world's axes however
        // the leaf is turned; the inverse then brings the result into the leaf frame.
        case 2:
            at.x += leaf.m[12];
            at.y += leaf.m[13];
            at.z += leaf.m[14];
            SpkMatrixCalcPoint(&at, &m_inverse, &at);
            break;
        default: break;
        }
        IzInterpolationKBSpline::SetKey(&m_keys[i], k.time, at.x, at.y, at.z, k.shape[0], k.shape[1], k.shape[2],
                                        k.shape[3], k.shape[4]);
    }
    // On failure the points keep their previous spline positions.
    if (!m_spline.Create(m_keys, m_pathNum)) {
        return;
    }
    const float step = 1.0f / float(m_pointNum - 1);
    float t = 0.0f;
    for (int32_t j = 0; j < m_pointNum; ++j, t += step) {
        SpVector& s = m_points[j].spline;
        // The summed t can drift slightly past 1 by rounding, so it is capped at the end of the
        // path.
        m_spline.GetPosition(&s.x, &s.y, &s.z, t < 1.0f ? t : 1.0f);
        s.w = 0.0f;
    }
}

void _acmThunder::_SetRandomColor(int r)
{
    for (int c = 0; c < 4; ++c) {
        Channel(m_current[r], c) = Channel(m_base[r], c) + Channel(m_variation[r], c) * Spread();
    }
}

// Draws one colour per random record for the whole bolt, but width and jitter separately for each
// point. Colours come from a running sum: with head 3 and red going from 0.2 to 0.8, points 0 to 3
// get 0.2, 0.4, 0.6 and 0.8.
void _acmThunder::_RefreshPolyLine()
{
    for (int r = 0; r < 3; ++r) {
        if (m_flags & (RANDOM_COLOR << r)) {
            _SetRandomColor(r);
        }
    }
    SpColorReal running = m_current[0];
    SpColorReal toMiddle{}, toLast{};
    for (int c = 0; c < 4; ++c) {
        // A ramp of no points never adds its share.
        Channel(toMiddle, c) = m_head > 0 ? (Channel(m_current[1], c) - Channel(m_current[0], c)) / float(m_head) : 0.0f;
        Channel(toLast, c) = m_tail > 0 ? (Channel(m_current[2], c) - Channel(m_current[1], c)) / float(m_tail) : 0.0f;
    }
    for (int32_t i = 0; i < m_pointNum; ++i) {
        BoltPoint& b = m_points[i];
        if (m_flags & RANDOM_WIDTH) {
            b.width = Spread() * m_widthVariation + m_width;
        }
        const _acmThunderPoint& rec = Record(b.record);
        if (rec.jitter[0] != 0.0f || rec.jitter[1] != 0.0f || rec.jitter[2] != 0.0f) {
            const float x = Spread() * rec.jitter[0];
            const float y = Spread() * rec.jitter[1];
            const float z = Spread() * rec.jitter[2];
            b.jitter = AcmVec(x, y, z);
        } else {
            b.jitter = AcmVec(0.0f, 0.0f, 0.0f);
        }
        b.color = running;
        if (b.ramp != 0) {
            const SpColorReal& add = b.ramp < 0 ? toMiddle : toLast;
            for (int c = 0; c < 4; ++c) {
                Channel(running, c) = Clamp01(Channel(running, c) + Channel(add, c));
            }
        }
    }
}

void _acmThunder::_Refresh()
{
    SpVector view;
    AcmCameraViewIn(&view, &m_inverse);
    SpkSpangleBase* spangle = m_leafStatus ? m_leafStatus->spangle : nullptr;
    const bool material = spangle && (m_leafStatus->flags & ACK_LEAF_UPDATE_B);
    const auto combine = _COLOR_BLEND_MODE(P().combine);
    // Done for the whole chain first, because the strips below also read the preceding point's
    // final position.
    for (int32_t i = 0; i < m_pointNum; ++i) {
        BoltPoint& b = m_points[i];
        b.final = AcmVec(b.spline.x + b.jitter.x, b.spline.y + b.jitter.y, b.spline.z + b.jitter.z);
    }
    // Each strip writes its own pairs; the point two strips share is written twice.
    _spkPrimitivePolygon* pair = m_vertices;
    for (int32_t k = 0; k < m_sections; ++k) {
        const int32_t start = SectionStart(k), n = SectionPoints(k);
        for (int32_t i = start; i < start + n; ++i, pair += 2) {
            const BoltPoint& b = m_points[i];
            // Directions run from the start of the bolt towards its end. The first point has no
            // predecessor and looks ahead to the second one's spline position, which keeps the
            // same sense, so the two edges do not swap sides.
            const SpVector& from = i == 0 ? m_points[1].spline : b.final;
            const SpVector& to = i == 0 ? b.final : m_points[i - 1].final;
            SpVector d = AcmVec(from.x - to.x, from.y - to.y, from.z - to.z), side;
            SpkVectorOuterProduct(&side, &view, &d);
            SpkVectorUnit(&side);
            SpColorReal color = b.color;
            if (material) {
                // Combine modes outside 0..2 keep the point's colour.
                SetColor(&color, combine, &b.color, &spangle->m_materialColor);
                color = {Clamp01(color.r), Clamp01(color.g), Clamp01(color.b), Clamp01(color.a)};
            }
            const uint32_t packed = AcmPackColor(color);
            // The width is applied to both sides, so the ribbon is twice as wide as the value. u
            // and v are carried over from the vertex, as they are not recomputed here.
            pair[0] = {b.final.x + side.x * b.width, b.final.y + side.y * b.width, b.final.z + side.z * b.width,
                       packed, pair[0].u, pair[0].v};
            pair[1] = {b.final.x - side.x * b.width, b.final.y - side.y * b.width, b.final.z - side.z * b.width,
                       packed, pair[1].u, pair[1].v};
        }
    }
}

void _acmThunder::ExecCallingNow(SpMatrix* matrix, float dt)
{
    if (Failed() || !m_points) {
        return;
    }
    if (matrix) {
        SpkMatrixInvert(&m_inverse, matrix);
    }
    const float* periods = static_cast<const float*>(P().periods->data);
    if (m_flags & PERIODIC_PATH) {
        // With period 3 and steps of 1, a reseed leaves the timer at 2; the next two frames bring
        // it to 0 and the fourth reseeds. The jitter timer counts the same way.
        if (m_pathTimer > 0.0f) {
            _RefreshCenterPos(matrix, false);
            m_pathTimer -= dt;
        } else {
            _RefreshCenterPos(matrix, true);
            m_pathTimer = periods[0] - dt;
        }
    } else {
        // Node placements follow their nodes every frame.
        _RefreshCenterPos(matrix, false);
    }
    if (m_flags & PERIODIC_JITTER) {
        if (m_jitterTimer <= 0.0f) {
            _RefreshPolyLine();
            m_jitterTimer = periods[1] - dt;
        } else {
            m_jitterTimer -= dt;
        }
    }
    // A step of 0 leaves the vertices as they are, except that the first pass builds them
    // regardless.
    if (!(m_flags & REFRESHED) || dt != 0.0f) {
        m_flags |= REFRESHED;
        _Refresh();
    }
}

void _acmThunder::ExecCallingFinished(SpMatrix*, float) { _release(); }

void _acmThunder::DrawCallingNow(SpMatrix*, float)
{
    SpkSpanglePrimitive* primitive = Primitive();
    if (Failed() || !m_entries || !primitive) {
        return;
    }
    primitive->m_blendMode = uint32_t(P().blend);
    SpkEssenceBase* texture = primitive->m_texture;
    const int surfaces = texture && _spkEssenceTextureList(texture) ? SpkTexGetSurfaceNum(texture) : 0;
    int32_t surface = primitive->GetTextureSurfaceNumber();
    _spkPrimitivePolygon* v = m_vertices;
    for (int32_t k = 0; k < m_sections; ++k) {
        const int32_t n = SectionPoints(k);
        // Pins both ends of the strip to exact values, since the summed v may miss the length by
        // rounding.
        v[0].v = v[1].v = 0.0f;
        v[2 * n - 2].v = v[2 * n - 1].v = m_textureLength;
        m_entries[k] = {v, uint32_t(n) * 2, 0, surface};
        primitive->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &m_entries[k]);
        v += 2 * n;
        // Successive strips show successive surfaces, starting from the drawable's own: with 4
        // surfaces and a start of 2, five strips show 2, 3, 0, 1, 2. Without a surface count the
        // number just keeps rising.
        ++surface;
        if (surfaces > 0 && surface >= surfaces) {
            surface = 0;
        }
    }
}

// Reached from a failed allocation, from the end of the module and from the destructor, so it has
// to cope with buffers that were never allocated and with being run twice.
void _acmThunder::_release()
{
    FreeBuffers({reinterpret_cast<void**>(&m_vertices), reinterpret_cast<void**>(&m_points),
                 reinterpret_cast<void**>(&m_pathPositions), reinterpret_cast<void**>(&m_keys),
                 reinterpret_cast<void**>(&m_entries)});
}
