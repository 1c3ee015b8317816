/*
 * Draws a trailing strip behind a moving leaf, or behind a node of the branch's coordinate object.
 * The first call checks the parameters, allocates the buffers and seeds colours and texture
 * coordinates; later steps depend on that having succeeded. Each step then records a position in a
 * history kept oldest first, resamples it into evenly spaced points that run from the newest
 * backwards, and widens those points into vertex pairs. Fading rewrites the alpha of the finished
 * vertices, and drawing hands them to the leaf's primitive drawable. The two free functions at the
 * top find a node's position for other modules too.
 */
#include "utility/mistrel/momentum/acm_tail.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <new>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "utility/mistrel/momentum/acm_tail_node.h"

namespace {

// `count` records of `bytes` each from the spangle heap; null for a count below 1 or
// a size past what the heap could hold.
void* Take(int64_t count, unsigned int bytes)
{
    const int64_t total = count * int64_t(bytes);
    if (count < 1 || total > 0x7FFFFFFF) {
        return nullptr;
    }
    return _spkAlloc(unsigned(total));
}

// Clears the caller's pointer as well, so _Release can run at the finish call and again from the
// destructor without freeing twice.
template <typename T>
void Free(T** p)
{
    if (*p) {
        _spkFree(*p);
        *p = nullptr;
    }
}

SpVector Vec(float x, float y, float z)
{
    SpVector v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = 1.0f;
    return v;
}

// Returns false and leaves `out` untouched when there is no current environment or camera, so a
// caller can preset a fallback.
bool CameraPosition(SpVector* out)
{
    if (!_gpCurrentEnv || !_gpCurrentEnv->m_camera) {
        return false;
    }
    _gpCurrentEnv->m_camera->GetPosition(out);
    return true;
}

float Distance2(const _spkPrimitivePolygon& v, const SpVector& p)
{
    const float dx = v.x - p.x, dy = v.y - p.y, dz = v.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

// The loop that raises the fade rate until the fade reaches zero within the fade
// time takes this many steps of 1/255 at most; beyond that (fade times far below a
// frame) the rate is set at once.
constexpr int kFadeRaiseSteps = 1 << 16;

} // namespace

// Chooses the matrix that node positions are converted with: the trunk's root for mode 1, the
// leaf's for mode 2. A missing branch, another mode or an absent matrix gives the unit matrix, so
// `out` is filled in every case.
void AcmCoordinateBase(SpMatrix* out, const _ackMomBase* module, const SpMatrix* leaf)
{
    const _acdBranchControl* branch = module->m_dataInst ? module->m_dataInst->m_curBranch : nullptr;
    const uint32_t mode = branch ? branch->coordinateMode : 0;
    if (mode == 1 && module->m_trunkStatus) {
        SpkMatrixCopy(out, &module->m_trunkStatus->root);
    } else if (mode == 2 && leaf) {
        SpkMatrixCopy(out, leaf);
    } else {
        SpkMatrixUnit(out);
    }
}

// Writes `out` only on success; on false the caller supplies its own position.
bool AcmNodeWorldPos(SpVector* out, const _ackMomBase* module, const SpMatrix* leaf, int32_t node,
                     const float offset[3])
{
    SpkSpangleBase* object = module->m_branchStatus ? module->m_branchStatus->coordinate : nullptr;
    if (!object || node < 0) {
        return false;
    }
    SpMatrix base, n;
    AcmCoordinateBase(&base, module, leaf);
    if (!object->GetNodeConverted(&n, &base, int(node))) {
        return false;
    }
    // Elements 12 to 14 hold the node's place and 0-2, 4-6 and 8-10 its axes, so the offset turns
    // and scales with the node. With an axis 8-10 of (1, 0, 0), an offset of (0, 0, 2) moves the
    // result by 2 along x.
    const float* m = n.m;
    *out = Vec(m[12] + m[0] * offset[0] + m[4] * offset[1] + m[8] * offset[2],
               m[13] + m[1] * offset[0] + m[5] * offset[1] + m[9] * offset[2],
               m[14] + m[2] * offset[0] + m[6] * offset[1] + m[10] * offset[2]);
    return true;
}

_acmBillboardTail::_acmBillboardTail(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MBBT"))
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

_acmBillboardTail::~_acmBillboardTail() { _Release(); }

_ackMomBase* _acmBillboardTail::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmBillboardTail(t, b, l);
}

// Sets everything up or disables the module. Buffers are taken together and checked once, so a
// partial failure goes through _Release, which copes with pointers that are still null.
void _acmBillboardTail::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const _acmBillboardTailParam* p = Block<_acmBillboardTailParam>();
    if (!p) {
        return;
    }
    SpkSpangleBase* spangle = m_leafStatus ? m_leafStatus->spangle : nullptr;
    // The strip is a primitive drawable's entry; a fade time of 0 or less would raise
    // the fade rate for ever and no tail interval leaves the width step undefined.
    if (p->repeat <= 0 || !(p->fadeTime > 0.0f) || p->intervals < 1 || p->history < 0 ||
        m_leafStatus->resourceType != ACK_RESOURCE_PRIMITIVE || !spangle ||
        spangle->m_tag != SPK_TAG_SPANGLE_PRIMITIVE) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    // The fade must take off at least 1 over the fade time, whatever the starting alpha. Alpha 0.5
    // over a time of 10 starts at 0.05, which would remove just 0.5; 13 steps of 1/255 bring the
    // rate to about 0.101. An alpha of 1 or more normally needs no raise, since its own rate
    // already brings it to zero in that time.
    float rate = p->alpha / p->fadeTime;
    for (int k = 0; k < kFadeRaiseSteps && p->fadeTime * rate < 1.0f; ++k) {
        rate += 1.0f / 255.0f;
    }
    if (p->fadeTime * rate < 1.0f) {
        rate = 1.0f / p->fadeTime;
        // The division may round down and leave the product just under 1; the next larger float
        // makes up for it.
        if (p->fadeTime * rate < 1.0f) {
            rate = std::nextafter(rate, INFINITY);
        }
    }
    m_fadeRate = rate;

    // Intervals are rounded up to a multiple of the repeat count so that each repeat covers whole
    // intervals. With 10 intervals and 3 repeats: 12 intervals, 13 points and 30 vertices, that is
    // 15 pairs, because the two inner seams each need a second pair. m_perRepeat is then 13 / 3 =
    // 4. With a single repeat it equals the point count, so no seam is ever met. The extra history
    // entry lets a length of n span n steps.
    const int64_t r = p->repeat, intervals = p->intervals;
    const int64_t rounded = intervals % r > 0 ? intervals + r - intervals % r : intervals;
    const int64_t points = rounded + 1, vertices = 2 * rounded + 2 * r, history = int64_t(p->history) + 1;
    m_spline = p->curve == 0 ? 1 : 0;
    if (vertices <= 0x7FFFFFF) {
        m_vertexNum = uint32_t(vertices);
        m_pointNum = uint32_t(points);
        m_perRepeat = int32_t(points / r);
        m_historyNum = int32_t(history);
        m_vertices = static_cast<_spkPrimitivePolygon*>(Take(vertices, sizeof(_spkPrimitivePolygon)));
        m_pairAlpha = static_cast<float*>(Take(vertices / 2, sizeof(float)));
        m_valid = static_cast<int32_t*>(Take(history, sizeof(int32_t)));
        m_history = static_cast<SpVector*>(Take(history, sizeof(SpVector)));
        m_points = static_cast<SpVector*>(Take(points, sizeof(SpVector)));
        if (m_spline) {
            m_keys = static_cast<IzInterpolationKBSpline::Key*>(Take(history, sizeof(IzInterpolationKBSpline::Key)));
            m_keyTimes = static_cast<float*>(Take(history, sizeof(float)));
            // Built in place on spangle heap memory, so _Release has to run the destructor by hand
            // before freeing it.
            void* memory = _spkAlloc(sizeof(IzInterpolationKBSpline));
            m_curve = memory ? new (memory) IzInterpolationKBSpline() : nullptr;
        }
    }
    if (!m_vertices || !m_pairAlpha || !m_valid || !m_history || !m_points ||
        (m_spline && (!m_keys || !m_keyTimes || !m_curve))) {
        _Release();
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    if (m_keys) {
        std::memset(static_cast<void*>(m_keys), 0, size_t(history) * sizeof(IzInterpolationKBSpline::Key));
    }
    m_texture = GetLeafTexture(0);
    if (!m_texture) {
        _Release();
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    m_blend = p->blend;
    m_halfHeadWidth = p->headWidth * 0.5f;
    // Half-width lost per interval: a head of 10 and an end of 2 over 8 intervals give 0.5. It
    // uses the interval count from the data, not the rounded one.
    m_widthStep = (p->headWidth - p->endWidth) / (float(p->intervals) * 2.0f);
    _SetInit();
    // Set last, once nothing can fail any more; drawing takes a null drawable as not ready.
    m_drawable = static_cast<SpkSpanglePrimitive*>(spangle);
}

// Empties the history, puts the tail clock back to the start time and writes each pair's colour
// and starting texture coordinates. It relies on the sizes and buffers from ExecCalling1st.
void _acmBillboardTail::_SetInit()
{
    const _acmBillboardTailParam& p = P();
    m_newest = 0;
    m_tailTime = p.start;
    std::memset(m_valid, 0, size_t(m_historyNum) * sizeof(int32_t));
    const uint32_t pairs = m_vertexNum / 2;
    const uint32_t perRepeat = uint32_t(m_perRepeat);
    int64_t n = 0;   // tail points counted so far
    uint32_t i = 0;  // pair within the current repeat
    for (uint32_t j = 0; j < pairs; ++j) {
        // A pair at a multiple of S + 1 repeats the point before it.
        if (j > 0 && j % (perRepeat + 1) != 0) {
            // Both pairs of a seam share one point and so must share its alpha. With 4 intervals
            // per repeat, pairs 4 and 5 both count as point 4; alpha 1 with a step of 0.1 gives
            // each 0.6.
            ++n;
        }
        const float alpha = std::fmax(0.0f, p.alpha - float(n) * p.alphaStep);
        m_pairAlpha[j] = alpha;
        const uint32_t color = AcmPackColor(_GetUseColor(alpha));
        _spkPrimitivePolygon* v = &m_vertices[2 * j];
        v[0] = v[1] = _spkPrimitivePolygon{0.0f, 0.0f, 0.0f, color, 0.0f, 0.0f};
        if (p.uvMode == 0) {
            v[0].u = v[1].u = float(i) / float(perRepeat);
            i = i == perRepeat ? 0 : i + 1;
        }
        v[1].v = 1.0f;
    }
}

// Combines the data's colour with the drawable's current material colour, so the result can change
// between frames in modes 1 to 3. Without a drawable the material counts as opaque white.
SpColorReal _acmBillboardTail::_GetUseColor(float alpha) const
{
    const _acmBillboardTailParam& p = P();
    const SpkSpangleBase* s = m_leafStatus ? m_leafStatus->spangle : nullptr;
    const SpColorReal m = s ? s->m_materialColor : SpColorReal{1.0f, 1.0f, 1.0f, 1.0f};
    switch (p.colorMode) {
    case 1: return {m.r, m.g, m.b, m.a * alpha};
    case 2: return {p.color[0] + m.r, p.color[1] + m.g, p.color[2] + m.b, m.a + alpha};
    case 3: return {p.color[0] * m.r, p.color[1] * m.g, p.color[2] * m.b, m.a * alpha};
    default: return {p.color[0], p.color[1], p.color[2], alpha};
    }
}

int32_t _acmBillboardTail::ValidCount() const
{
    int32_t n = 0;
    for (int32_t i = 0; m_valid && i < m_historyNum; ++i) {
        n += m_valid[i] != 0;
    }
    return n;
}

// Advances the tail by one step. Unless the branch has a coordinate object and the data asks to
// start at once, nothing happens before the start time, and the step that lands on it resets the
// tail.
void _acmBillboardTail::ExecCallingNow(SpMatrix* matrix, float dt)
{
    if (Disabled() || !m_vertices) {
        return;
    }
    const _acmBillboardTailParam& p = P();
    if (!(m_branchStatus && m_branchStatus->coordinate && p.startAtOnce)) {
        const float t = GetMyCounter();
        if (t < p.start) {
            return;
        }
        if (std::fabs(t - p.start) < 0.0001f) {
            _SetInit();
        }
    }
    // The tail clock begins at the start time, so fadeStart is measured on that same scale. With
    // fadeStart 30 and fadeTime 10, steps up to 30 are at full alpha, those up to 40 fade, and
    // later ones mark the module stopped without updating the strip. A negative fadeStart never
    // fades.
    if (p.fadeStart < 0.0f || m_tailTime <= p.fadeStart) {
        _UpdateVertex(matrix, dt);
    } else if (m_tailTime <= p.fadeStart + p.fadeTime) {
        // The update comes first because in colour modes 1 to 3 it repacks the vertex colours,
        // which would undo the fade.
        _UpdateVertex(matrix, dt);
        _FadeOut();
    } else {
        SetStatus(ACM_STATUS_STOPPED);
    }
    m_tailTime += dt;
}

void _acmBillboardTail::ExecCallingFinished(SpMatrix*, float) { _Release(); }

void _acmBillboardTail::ExecCallingAfter(SpMatrix*, float) {}

void _acmBillboardTail::_GetNodeWorldPos(SpVector* out, const SpMatrix* matrix) const
{
    // A node the object lacks leaves the leaf's own position.
    if (!AcmNodeWorldPos(out, this, matrix, P().node, P().offset)) {
        *out = matrix ? Vec(matrix->m[12], matrix->m[13], matrix->m[14]) : Vec(0.0f, 0.0f, 0.0f);
    }
}

// A key holds its own copy of the position, so this must follow every change to m_history[i] or
// m_keyTimes[i].
void _acmBillboardTail::SetKey(int32_t i)
{
    const SpVector& h = m_history[i];
    IzInterpolationKBSpline::SetKey(&m_keys[i], m_keyTimes[i], h.x, h.y, h.z, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Records the current position, resamples the history and rebuilds the strip. The first position
// is merely stored, since a strip needs two.
void _acmBillboardTail::_UpdateVertex(const SpMatrix* matrix, float dt)
{
    const _acmBillboardTailParam& p = P();
    SpVector position;
    if (m_branchStatus && m_branchStatus->coordinate && p.node >= 0) {
        _GetNodeWorldPos(&position, matrix);
    } else {
        position = matrix ? Vec(matrix->m[12], matrix->m[13], matrix->m[14]) : Vec(0.0f, 0.0f, 0.0f);
    }
    if (!m_valid[0]) {
        m_history[0] = position;
        m_valid[0] = 1;
        if (m_spline) {
            m_keyTimes[0] = 0.0f;
            SetKey(0);
        }
        return;
    }
    // Entries 0 to m_newest are the valid ones. A real step moves on to a new slot, while a step
    // near zero overwrites the newest, so a paused effect doesn't fill the history with copies.
    // With three slots, the fourth real step gets index 3, shifts the others down and writes slot
    // 2.
    int32_t& c = m_newest;
    if (dt > 0.0001f && m_valid[c]) {
        ++c;
    }
    if (c > 0 && !m_valid[c - 1]) {
        --c;
    }
    if (c >= m_historyNum) {
        // Full: a real step drops the oldest entry; a history of one entry is only
        // ever overwritten.
        const int32_t h = m_historyNum;
        if (std::fabs(dt) > 0.0001f && h > 1) {
            std::memmove(m_history, m_history + 1, size_t(h - 1) * sizeof(SpVector));
            std::memmove(m_valid, m_valid + 1, size_t(h - 1) * sizeof(int32_t));
            if (m_spline) {
                std::memmove(m_keyTimes, m_keyTimes + 1, size_t(h - 1) * sizeof(float));
                std::memmove(static_cast<void*>(m_keys), m_keys + 1, size_t(h - 1) * sizeof(*m_keys));
            }
        }
        c = h - 1;
    }
    m_history[c] = position;
    m_valid[c] = 1;
    if (m_spline) {
        // Times count from the tail's start and aren't rebased when old entries drop out, so the
        // newest key always carries the current tail time.
        m_keyTimes[c] = m_tailTime - p.start;
        SetKey(c);
    }
    if (c < 1) {
        return;
    }
    // Spacing of the points, in history entries. The spline uses the same number as a span of
    // time, going back from the newest key and stopping at 0.
    const float step = float(c) / float(m_pointNum);
    if (m_spline) {
        m_curve->Create(m_keys, c + 1);
    }
    for (uint32_t j = 0; j < m_pointNum; ++j) {
        SpVector& point = m_points[j];
        if (m_spline) {
            const float t = std::fmax(0.0f, m_keyTimes[c] - float(j) * step);
            m_curve->GetPosition(&point.x, &point.y, &point.z, t);
            point.w = 1.0f;
        } else if (j == 0) {
            point = m_history[c];
        } else {
            _GetLinearPosition(&point, int32_t(j));
        }
        _ApproachToPoint(&point);
    }
    BuildStrip();
}

// Finds point j on the straight segments between history entries, counting back from the newest.
// With the newest at index 4 and 8 points, j = 3 gives 4 - 0.5 * 3 = 2.5, halfway between entries
// 2 and 3. The checks on both ends keep k + 1 from passing the newest entry.
void _acmBillboardTail::_GetLinearPosition(SpVector* out, int32_t j) const
{
    const int32_t c = m_newest;
    const float f = float(c) - float(c) / float(m_pointNum) * float(j);
    if (!(f >= 0.0f)) {
        *out = m_history[0];
        return;
    }
    const int32_t k = int32_t(f);
    if (k >= c) {
        *out = m_history[c];
        return;
    }
    const float w = f - float(k);
    const SpVector& a = m_history[k];
    const SpVector& b = m_history[k + 1];
    *out = Vec(a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w);
}

// Shifts a point by a fixed distance along the line to the camera: a positive `approach` brings it
// nearer, a negative one takes it away. Without a camera the point stays where it is.
void _acmBillboardTail::_ApproachToPoint(SpVector* p) const
{
    SpVector camera;
    if (!CameraPosition(&camera)) {
        return;
    }
    SpVector d = Vec(camera.x - p->x, camera.y - p->y, camera.z - p->z);
    SpkVectorUnit(&d);
    const float k = P().approach;
    p->x += d.x * k;
    p->y += d.y * k;
    p->z += d.z * k;
}

// Turns m_points into vertex pairs, head first. `t` counts points, `i` pairs and `g` the intervals
// within the current repeat; `i` runs ahead of `t` by one for each seam passed.
void _acmBillboardTail::BuildStrip()
{
    const _acmBillboardTailParam& p = P();
    // Stays at the origin when there is no camera, so the sides can still be computed.
    SpVector camera = Vec(0.0f, 0.0f, 0.0f);
    CameraPosition(&camera);
    const uint32_t pairs = m_vertexNum / 2, n = m_pointNum;
    const int32_t s = m_perRepeat;
    const SpkSpanglePrimitive* d = m_drawable;
    const float ua = d->m_ua, va = d->m_va, ub = d->m_ub, vb = d->m_vb;
    const float du = (ub - ua) / float(p.repeat > 1 ? uint32_t(s) : n);
    float half = m_halfHeadWidth;
    SpVector side = Vec(0.0f, 0.0f, 0.0f);
    uint32_t i = 0;
    int32_t g = 0;
    for (uint32_t t = 0; t < n && i < pairs; ++t) {
        half -= m_widthStep;
        const SpVector& pt = m_points[t];
        // With facing 1 every point gets its own side vector; otherwise the head's is kept for the
        // whole strip.
        if (t == 0 || p.facing == 1) {
            // The edge always points towards the head; the last point has no successor and uses
            // the segment before it. There are at least two points, so the head never looks at
            // index -1.
            const SpVector& a = t + 1 < n ? pt : m_points[t - 1];
            const SpVector& b = t + 1 < n ? m_points[t + 1] : pt;
            SpVector e = Vec(a.x - b.x, a.y - b.y, a.z - b.z);
            SpVector w = Vec(pt.x - camera.x, pt.y - camera.y, pt.z - camera.z);
            SpkVectorOuterProduct(&side, &e, &w);
            SpkVectorUnit(&side);
            // Taken with this point's half width: a strip that keeps the head's side
            // keeps the head's width too.
            side.x *= half;
            side.y *= half;
            side.z *= half;
        }
        SpVector a = Vec(pt.x - side.x, pt.y - side.y, pt.z - side.z);
        SpVector b = Vec(pt.x + side.x, pt.y + side.y, pt.z + side.z);
        // Untwisted: the first vertex stays on the side of the previous pair's first.
        if (p.facing == 1 && t > 0) {
            // Just after a seam, i - 1 is the copied pair, which has the same positions as the one
            // it repeats.
            const _spkPrimitivePolygon& previous = m_vertices[2 * (i - 1)];
            if (!(Distance2(previous, a) < Distance2(previous, b))) {
                std::swap(a, b);
            }
        }
        _spkPrimitivePolygon* v = &m_vertices[2 * i];
        v[0].x = a.x, v[0].y = a.y, v[0].z = a.z;
        v[1].x = b.x, v[1].y = b.y, v[1].z = b.z;
        if (p.colorMode >= 1 && p.colorMode <= 3) {
            // Repacked on each build to follow the material colour. Other modes keep the colours
            // written by _SetInit.
            v[0].color = v[1].color = AcmPackColor(_GetUseColor(m_pairAlpha[i]));
        }
        if (p.uvMode == 1) {
            // The last pair of a repeat takes the right edge itself instead of a sum of rounded
            // steps. With 4 intervals over 0 to 1, u runs 0, 0.25, 0.5, 0.75, 1.
            v[0].u = v[1].u = g == s ? ub : ua + float(g) * du;
            v[0].v = va;
            v[1].v = vb;
        } else if (p.uvMode == 2) {
            v[0].u = v[0].v = v[1].u = v[1].v = 0.0f;
        }
        // At an inner seam the pair is written twice, the first ending one repeat of the texture
        // and the copy starting the next. With 13 points and 4 per repeat, this happens at points
        // 4 and 8; point 12 ends the strip and gets no copy. `g` restarts at 1 because the copy
        // stands for 0.
        if (t > 0 && s > 0 && t % uint32_t(s) == 0 && t + 1 < n && i + 1 < pairs) {
            _spkPrimitivePolygon* copy = &m_vertices[2 * (i + 1)];
            for (int k = 0; k < 2; ++k) {
                copy[k].x = v[k].x, copy[k].y = v[k].y, copy[k].z = v[k].z;
                if (p.uvMode == 1 || p.uvMode == 2) {
                    copy[k].u = ua;
                    copy[k].v = v[k].v;
                }
            }
            i += 2;
            g = 1;
        } else {
            ++i;
            ++g;
        }
    }
}

// Replaces the alpha byte and leaves the colour bytes alone. It starts from m_pairAlpha each time
// rather than from the last faded value, so the loss grows with the tail clock and doesn't
// compound.
void _acmBillboardTail::_FadeOut()
{
    const _acmBillboardTailParam& p = P();
    const float faded = (m_tailTime - p.fadeStart) * m_fadeRate;
    for (uint32_t j = 0; j < m_vertexNum / 2; ++j) {
        const float a = (m_pairAlpha[j] - faded) * 255.0f;
        // Values below 1 have to be caught here: AcmColorByte keeps the low 8 bits, so -3 would
        // come out as 253, nearly opaque.
        const uint32_t byte = a < 1.0f ? 0 : AcmColorByte(a);
        for (int k = 0; k < 2; ++k) {
            uint32_t& c = m_vertices[2 * j + k].color;
            c = (c & 0xFFFFFF00u) | byte;
        }
    }
}

// With fewer than two recorded positions no strip has been built and the vertices still lie at the
// origin, so nothing is queued.
void _acmBillboardTail::DrawCallingNow(SpMatrix*, float)
{
    if (Disabled() || !m_drawable || !m_vertices || ValidCount() < 2) {
        return;
    }
    m_entry = {m_vertices, m_vertexNum, 0, -1};
    m_drawable->m_blendMode = m_blend;
    m_drawable->m_drawFlags |= SPK_DRAW_ENTRIES_UNPLACED;
    m_drawable->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &m_entry);
}

// Kind 0 shifts the recorded path by the vector whose address is in `value`, so that a jump of the
// whole effect isn't drawn as a long streak. The vertices follow at the next update.
void _acmBillboardTail::ControlCallback(int kind, int value)
{
    if (kind != 0 || value == 0 || !m_history || !m_valid) {
        return;
    }
    const SpVector* move = reinterpret_cast<const SpVector*>(static_cast<intptr_t>(value));
    for (int32_t i = 0; i < m_historyNum; ++i) {
        if (!m_valid[i]) {
            continue;
        }
        m_history[i].x += move->x;
        m_history[i].y += move->y;
        m_history[i].z += move->z;
        if (m_spline) {
            // The spline reads the keys and not m_history, so each moved entry needs its key
            // rewritten.
            SetKey(i);
        }
    }
}

void _acmBillboardTail::_Release()
{
    if (m_curve) {
        m_curve->~IzInterpolationKBSpline();
        _spkFree(m_curve);
        m_curve = nullptr;
    }
    Free(&m_vertices);
    Free(&m_pairAlpha);
    Free(&m_keys);
    Free(&m_valid);
    Free(&m_history);
    Free(&m_points);
    Free(&m_keyTimes);
    m_drawable = nullptr;
}
