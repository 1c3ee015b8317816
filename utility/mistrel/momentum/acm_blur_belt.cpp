/*
 * Builds and draws a fading ribbon from a short history of two moving points. ExecCalling1st
 * checks the parameters and allocates the buffers that the later calls share, and _SetInit puts
 * them back to an empty ribbon whenever the clock stands at the start. ExecCallingNow advances
 * m_local, and _UpdateVertex then turns it into a history slot, stores the sample, rebuilds both
 * splines and rewrites the vertices, which DrawCallingNow submits. m_filled ties these steps
 * together: until slot 1 is marked, nothing is laid out or drawn. _Release ends every path,
 * including a failed set-up.
 */
#include "utility/mistrel/momentum/acm_blur_belt.h"

#include <cmath>
#include <cstring>
#include <new>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkSpangleBase.h"
#include "utility/mistrel/AckData.h"

namespace {

// More history samples or ribbon divisions than this are refused: the buffers'
// sizes must stay inside the heap's reach.
constexpr int32_t kBlurBeltMostCount = 0x100000;

// Truncated toward zero into the int range; NaN gives 0.
int64_t BlurTrunc(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    // The limits are tested while the value is still a double, because converting one that int64_t
    // cannot hold is undefined. Callers may therefore narrow the result to int32_t.
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483648LL : int64_t(v);
}

// The size is multiplied in 64 bits so it cannot wrap to a small allocation. A count below 1 or a
// total above 0x7FFFFFFF gives null, which the caller must test.
void* BlurAlloc(int32_t count, unsigned int bytes)
{
    const uint64_t total = uint64_t(count > 0 ? count : 0) * bytes;
    return count >= 1 && total <= 0x7FFFFFFFu ? _spkAlloc(unsigned(total)) : nullptr;
}

SpVector BlurVec(float x, float y, float z)
{
    SpVector v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = 1.0f;
    return v;
}

} // namespace

int AcmNodePoint(SpkSpangleBase* coordinate, const SpMatrix& use, int32_t node, const float offset[3], SpVector* out)
{
    SpMatrix n, w;
    // A node the object lacks leaves the point at the use frame's origin.
    const int found = coordinate->GetNodeMatrix(&n, unsigned(node));
    if (!found) {
        SpkMatrixUnit(&n);
    } else {
        // The offset is applied only to a node that was found, in that node's own axes. Elements
        // 12 to 14 of the product below are its translation, hence the wanted point.
        SpkMatrixTranslateXYZ(&n, offset[0], offset[1], offset[2]);
    }
    SpkMatrixMul(&w, &use, &n);
    *out = BlurVec(w.m[12], w.m[13], w.m[14]);
    return found;
}

// With alpha 0.5 and time 10, the first rate is 12 (12.75 truncated) and the least is 26, since 25
// x 10 falls short of 255, so 26 is returned. An alpha of 2 gives 51, which already exceeds the
// least and is kept.
int32_t AcmBlurFadeRate(float alpha, float time)
{
    const int64_t first = BlurTrunc(double(alpha * 255.0f / time));
    // Raising one at a time from the first rate until rate x time reaches 255 ends at
    // the least rate that reaches it (or at the first, when that already does); the
    // product grows with the rate, so the least one is found from 255 / time.
    int64_t least = BlurTrunc(std::ceil(double(255.0f / time)));
    // The two loops correct a rounded division in either direction. The upper bound ends the climb
    // when the time is so small that no int32_t rate reaches 255.
    while (least < 2147483647 && float(least) * time < 255.0f) {
        ++least;
    }
    while (least > first && float(least - 1) * time >= 255.0f) {
        --least;
    }
    return int32_t(first > least ? first : least);
}

_acmBlurBelt::_acmBlurBelt(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MBBT"))
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
    Block<_acmBlurBeltParam>();
}

_acmBlurBelt::~_acmBlurBelt() { _Release(); }

_ackMomBase* _acmBlurBelt::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmBlurBelt(t, b, l);
}

// Any failure after the parameter checks goes through _Release before disabling, so a partly built
// belt keeps no memory.
void _acmBlurBelt::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const _acmBlurBeltParam& p = P();
    // A fade-out time of 0 or less would raise the fade rate for ever, and a history
    // of fewer than two samples never draws: such belts are refused.
    if (!(p.fadeOut > 0.0f) || p.historySteps < 1 || p.historySteps >= kBlurBeltMostCount || p.divisions < 0 ||
        p.divisions >= kBlurBeltMostCount) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    // One rate serves both edges, so it is derived from the stronger alpha.
    const float alpha = p.edge[0].alpha > p.edge[1].alpha ? p.edge[0].alpha : p.edge[1].alpha;
    m_fadeRate = AcmBlurFadeRate(alpha, p.fadeOut);
    m_blend = uint32_t(p.blend);
    if (m_leafStatus && m_leafStatus->spangle) {
        m_leafStatus->spangle->m_blendMode = m_blend;
    }
    // With historySteps 8 and divisions 15 this gives 9 samples, 16 points per edge and 32
    // vertices. The limit tested above also keeps the doubling within int32_t.
    m_historyLength = p.historySteps + 1;
    m_points = p.divisions + 1;
    m_vertexNum = 2 * m_points;

    m_vertices = static_cast<_spkPrimitivePolygon*>(BlurAlloc(m_vertexNum, sizeof(_spkPrimitivePolygon)));
    m_startAlpha = static_cast<int32_t*>(BlurAlloc(m_vertexNum, sizeof(int32_t)));
    m_times = static_cast<float*>(BlurAlloc(m_historyLength, sizeof(float)));
    m_filled = static_cast<uint8_t*>(BlurAlloc(m_historyLength, 1));
    bool ok = m_vertices && m_startAlpha && m_times && m_filled;
    for (int e = 0; e < 2; ++e) {
        m_keys[e] = static_cast<IzInterpolationKBSpline::Key*>(
            BlurAlloc(m_historyLength, sizeof(IzInterpolationKBSpline::Key)));
        m_history[e] = static_cast<SpVector*>(BlurAlloc(m_historyLength, sizeof(SpVector)));
        ok = ok && m_keys[e] && m_history[e];
    }
    for (int e = 0; ok && e < 2; ++e) {
        // The spline is constructed in place on _spkAlloc memory, so _Release must call its
        // destructor by hand before _spkFree.
        void* memory = _spkAlloc(sizeof(IzInterpolationKBSpline));
        m_spline[e] = memory ? new (memory) IzInterpolationKBSpline() : nullptr;
        ok = m_spline[e] != nullptr;
    }
    if (!ok) {
        _Release();
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    // m_startAlpha and m_filled are not cleared here because _SetInit writes them in full.
    std::memset(m_vertices, 0, size_t(m_vertexNum) * sizeof(_spkPrimitivePolygon));
    for (int e = 0; e < 2; ++e) {
        std::memset(m_keys[e], 0, size_t(m_historyLength) * sizeof(IzInterpolationKBSpline::Key));
        std::memset(m_history[e], 0, size_t(m_historyLength) * sizeof(SpVector));
    }
    std::memset(m_times, 0, size_t(m_historyLength) * sizeof(float));

    const uint32_t type = m_leafStatus ? m_leafStatus->resourceType : ~0u;
    m_texture = type == ACK_RESOURCE_MODEL || type == ACK_RESOURCE_PRIMITIVE ? GetLeafTexture(0) : nullptr;
    if (!m_texture) {
        _Release();
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    _SetInit();
}

// A mode outside 1 to 3 acts as 0. Without a spangle the material counts as opaque white, so mode
// 3 then gives the edge colour unchanged. Mode 1 ignores both the edge colour and the alpha passed
// in.
uint32_t _acmBlurBelt::_GetUseColor(const float rgb[3], float a) const
{
    const SpColorReal own = {rgb[0], rgb[1], rgb[2], a};
    const int32_t mode = P().colorMode;
    if (mode < 1 || mode > 3) {
        return AcmPackColor(own);
    }
    const SpkSpangleBase* s = m_leafStatus ? m_leafStatus->spangle : nullptr;
    const SpColorReal m = s ? s->m_materialColor : SpColorReal{1.0f, 1.0f, 1.0f, 1.0f};
    if (mode == 1) {
        return AcmPackColor(m);
    }
    if (mode == 2) {
        return AcmPackColor({m.r + own.r, m.g + own.g, m.b + own.b, m.a + own.a});
    }
    return AcmPackColor({m.r * own.r, m.g * own.g, m.b * own.b, m.a * own.a});
}

void _acmBlurBelt::_SetInit()
{
    const _acmBlurBeltParam& p = P();
    m_newest = 0;
    m_local = p.start;
    for (int32_t i = 0; i < m_points; ++i) {
        for (int e = 0; e < 2; ++e) {
            const int32_t at = 2 * i + e;
            // With alpha 1 and alphaStep 0.25 the pairs start at 255, 191, 127, 63 and 0; further
            // pairs stay at 0. _FadeOut later subtracts from these stored values.
            const int64_t alpha = BlurTrunc(double((p.edge[e].alpha - float(i) * p.alphaStep) * 255.0f));
            m_startAlpha[at] = int32_t(alpha < 0 ? 0 : alpha);
            _spkPrimitivePolygon& v = m_vertices[at];
            v.x = v.y = v.z = 0.0f;
            v.color = _GetUseColor(p.edge[e].color, float(m_startAlpha[at]) / 255.0f);
            v.u = p.uvMode == 0 && p.divisions > 0 ? float(i) / float(p.divisions) : 0.0f;
            v.v = float(e);
        }
    }
    // Clearing the marks is what discards the old history: the next update starts again at slot 0,
    // and drawing pauses until slot 1 is filled.
    std::memset(m_filled, 0, size_t(m_historyLength));
    // This matters when divisions is 0: the only pair got u = 0 in the loop and takes 1 here.
    if (p.uvMode == 0) {
        m_vertices[m_vertexNum - 2].u = m_vertices[m_vertexNum - 1].u = 1.0f;
    }
}

void _acmBlurBelt::ExecCallingNow(SpMatrix* matrix, float step)
{
    if (Disabled() || !m_vertices || !m_branchStatus || !m_branchStatus->coordinate) {
        return;
    }
    const _acmBlurBeltParam& p = P();
    // This clock only decides when the ribbon starts or restarts. The end and the fade are
    // measured on m_local, which advances by step.
    const float t = p.timeBase == 0 ? GetMyCounter() : m_branchStatus->coordinate->GetMotionFrame(0);
    // Written as a negation so that a NaN clock also returns.
    if (!(t >= p.start)) {
        return;
    }
    // Also on a motion that comes back round to its start frame: the ribbon restarts.
    if (t <= p.start + 0.0001f) {
        _SetInit();
    }
    // Must be taken before m_local advances: _UpdateVertex compares the two to see whether a whole
    // time unit was crossed. Going from 3.5 to 4.0 gives 4.0 - 3 = 1, which counts as crossed.
    m_previousFloor = std::floor(m_local);
    m_local += step;
    if (m_local <= p.end || p.end < 0.0f) {
        _UpdateVertex(step, matrix);
    } else if (m_local <= p.end + p.fadeOut) {
        // The fade has to come second, since _UpdateVertex may rewrite the colours with their
        // unfaded alpha.
        _UpdateVertex(step, matrix);
        _FadeOut();
    }
    // After the fade the ribbon stays as it was last laid out.
}

void _acmBlurBelt::ExecCallingFinished(SpMatrix*, float) { _Release(); }

// The caller must have checked m_branchStatus and its coordinate, as ExecCallingNow does. A
// missing node is not reported; its sample is taken at the use frame's origin.
void _acmBlurBelt::_GetNodeWorldPos2(const SpMatrix* matrix, SpVector* a, SpVector* b) const
{
    const _acmBlurBeltParam& p = P();
    SpMatrix use;
    AcmCoordinateBase(&use, this, matrix);
    SpkSpangleBase* coordinate = m_branchStatus->coordinate;
    AcmNodePoint(coordinate, use, p.edge[0].node, p.edge[0].offset, a);
    AcmNodePoint(coordinate, use, p.edge[1].node < 0 ? p.edge[0].node : p.edge[1].node, p.edge[1].offset, b);
}

// Time, position and spline key are written under one index so they stay in step. Marking the slot
// as filled is left to the caller.
void _acmBlurBelt::_StoreSample(int32_t index, const SpVector& a, const SpVector& b, float time)
{
    const SpVector* at[2] = {&a, &b};
    m_times[index] = time;
    for (int e = 0; e < 2; ++e) {
        m_history[e][index] = *at[e];
        IzInterpolationKBSpline::SetKey(&m_keys[e][index], time, at[e]->x, at[e]->y, at[e]->z, 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f);
    }
}

void _acmBlurBelt::_UpdateVertex(float step, const SpMatrix* matrix)
{
    const _acmBlurBeltParam& p = P();
    SpVector a, b;
    _GetNodeWorldPos2(matrix, &a, &b);
    if (!m_filled[0]) {
        _StoreSample(0, a, b, 0.0f);
        m_filled[0] = 1;
        return;
    }
    const float f = m_local - p.start;
    // On a paused frame the sample is timed one unit ahead, and it stays unmarked below so that a
    // later frame overwrites it.
    const float k = step >= 0.0001f ? f : f + 1.0f;
    const double up = std::ceil(double(k));
    int32_t index = !(up > 0.0) ? 0 : up >= double(kBlurBeltMostCount) ? kBlurBeltMostCount : int32_t(up);
    // A sample skipped (a paused frame leaves its slot unfilled) is written first.
    for (int32_t j = 1; index > 1 && j < index && j < m_historyLength; ++j) {
        if (!m_filled[j]) {
            index = j;
            break;
        }
    }
    float sampleStep;
    if (index < m_historyLength) {
        // While the history is filling, the points spread over all the time since the start: k = 4
        // with 4 points samples at 4, 3, 2 and 1.
        sampleStep = k / float(m_points);
    } else {
        // A full history drops its oldest sample only when a whole unit was crossed; otherwise the
        // newest slot is simply overwritten. All the arrays must shift together.
        if (m_local - m_previousFloor >= 1.0f && m_historyLength > 1) {
            const size_t slide = size_t(m_historyLength - 1);
            for (int e = 0; e < 2; ++e) {
                std::memmove(m_history[e], m_history[e] + 1, slide * sizeof(SpVector));
                std::memmove(m_keys[e], m_keys[e] + 1, slide * sizeof(IzInterpolationKBSpline::Key));
            }
            std::memmove(m_times, m_times + 1, slide * sizeof(float));
            std::memmove(m_filled, m_filled + 1, slide);
        }
        index = m_historyLength - 1;
        // Once full, the ribbon spans a fixed time: 8 steps over 16 points sample every 0.5.
        sampleStep = float(p.historySteps) / float(m_points);
    }
    _StoreSample(index, a, b, k);
    if (step > 0.0001f) {
        m_filled[index] = 1;
    }
    m_newest = index;
    if (!m_filled[1]) {
        return;
    }
    // Only slots 0 to index are passed, oldest first, so anything beyond the newest sample is
    // ignored.
    for (int e = 0; e < 2; ++e) {
        m_spline[e]->Create(m_keys[e], index + 1);
    }
    SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    SpVector eye = BlurVec(0.0f, 0.0f, 0.0f);
    if (camera) {
        camera->GetPosition(&eye);
    }
    float s = k;
    for (int32_t i = 0; i < m_points; ++i) {
        SpVector pa, pb;
        m_spline[0]->GetPosition(&pa.x, &pa.y, &pa.z, s);
        m_spline[1]->GetPosition(&pb.x, &pb.y, &pb.z, s);
        // Taken before either point is moved, so both edges widen along the same A-to-B direction.
        // A positive amount therefore moves edge A towards B, and edge B away from A.
        SpVector d = BlurVec(pb.x - pa.x, pb.y - pa.y, pb.z - pa.z);
        d.w = 0.0f;
        SpkVectorUnit(&d);
        _RevisionVertex(p.edge[0].widenMode, &pa, d, i, p.edge[0].widen);
        _RevisionVertex(p.edge[1].widenMode, &pb, d, i, p.edge[1].widen);
        _spkPrimitivePolygon* v = m_vertices + 2 * i;
        // In mode 0 the colours from _SetInit still hold; the other modes follow the material,
        // which can change between frames.
        if (p.colorMode != 0) {
            v[0].color = _GetUseColor(p.edge[0].color, float(m_startAlpha[2 * i]) / 255.0f);
            v[1].color = _GetUseColor(p.edge[1].color, float(m_startAlpha[2 * i + 1]) / 255.0f);
        }
        // Every UV mode places the pair: one that left the vertices at the origin
        // would draw nothing useful.
        if (camera) {
            _ApproachToPoint(eye, &pa);
            _ApproachToPoint(eye, &pb);
        }
        v[0].x = pa.x, v[0].y = pa.y, v[0].z = pa.z;
        v[1].x = pb.x, v[1].y = pb.y, v[1].z = pb.z;
        s -= sampleStep;
        // Time 0 is the first sample, so the tail gathers there instead of running off the start
        // of the curve.
        if (!(s > 0.0f)) {
            s = 0.0f;
        }
    }
    _AfterRibbon();
}

// For 5 points, mode 2 weighs them 0, 1, 2, 1, 0, so the middle one moves 0.8 of the amount. Mode
// 1 grows from 0 at the newest end and stops short of the full amount, at 4/5 here.
void _acmBlurBelt::_RevisionVertex(int32_t mode, SpVector* p, const SpVector& d, int32_t i, float amount) const
{
    const int32_t n = m_points;
    float scale;
    if (mode == 1) {
        scale = amount * float(i) / float(n);
    } else if (mode == 2) {
        const int32_t tent = i <= n / 2 ? i : n - i - 1;
        scale = 2.0f * amount * float(tent) / float(n);
    } else {
        return;
    }
    p->x += d.x * scale;
    p->y += d.y * scale;
    p->z += d.z * scale;
}

void _acmBlurBelt::_ApproachToPoint(const SpVector& camera, SpVector* p) const
{
    SpVector d = BlurVec(camera.x - p->x, camera.y - p->y, camera.z - p->z);
    d.w = 0.0f;
    SpkVectorUnit(&d);
    const float distance = P().approach;
    p->x += d.x * distance;
    p->y += d.y * distance;
    p->z += d.z * distance;
}

// Works from m_startAlpha rather than the current colour, so repeated calls do not compound.
// Elapsed time counts in whole units: 4.7 past the end at rate 26 loses 104, taking 255 to 151.
void _acmBlurBelt::_FadeOut()
{
    const _acmBlurBeltParam& p = P();
    const int64_t lost = BlurTrunc(double(m_local - p.end)) * int64_t(m_fadeRate);
    for (int32_t i = 0; i < m_vertexNum; ++i) {
        const int64_t alpha = int64_t(m_startAlpha[i]) - lost;
        // Alpha is the low byte of the packed colour; the mask keeps the other three.
        m_vertices[i].color = (m_vertices[i].color & ~0xFFu) | (alpha > 0 ? uint32_t(alpha) & 0xFFu : 0u);
    }
}

void _acmBlurBelt::DrawCallingNow(SpMatrix*, float)
{
    if (Disabled() || !m_vertices || m_historyLength < 2 || !m_filled[1]) {
        return;
    }
    SpkSpangleBase* s = m_leafStatus ? m_leafStatus->spangle : nullptr;
    // The tag check is what makes the static_cast below valid.
    if (!s || s->m_tag != SPK_TAG_SPANGLE_PRIMITIVE) {
        return;
    }
    s->m_drawFlags |= SPK_DRAW_ENTRIES_UNPLACED; // the strip is in world space
    // The full vertex count is right even with a short history, because each layout places every
    // pair.
    m_entry = {m_vertices, uint32_t(m_vertexNum), 0, -1};
    static_cast<SpkSpanglePrimitive*>(s)->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &m_entry);
}

// Can run more than once, as after ExecCallingFinished and then the destructor, because each
// pointer is nulled once freed. A null m_vertices also makes the update and draw calls return
// early.
void _acmBlurBelt::_Release()
{
    for (int e = 0; e < 2; ++e) {
        if (m_spline[e]) {
            m_spline[e]->~IzInterpolationKBSpline();
            _spkFree(m_spline[e]);
            m_spline[e] = nullptr;
        }
    }
    void** buffers[] = {reinterpret_cast<void**>(&m_vertices), reinterpret_cast<void**>(&m_startAlpha),
                        reinterpret_cast<void**>(&m_keys[0]),   reinterpret_cast<void**>(&m_keys[1]),
                        reinterpret_cast<void**>(&m_history[0]), reinterpret_cast<void**>(&m_history[1]),
                        reinterpret_cast<void**>(&m_times),     reinterpret_cast<void**>(&m_filled)};
    for (void** b : buffers) {
        if (*b) {
            _spkFree(*b);
            *b = nullptr;
        }
    }
}
