/*
 * Works out a texture-coordinate offset for a leaf's drawable and applies it. Three of the modules
 * split the work: ExecCalling1st marks them active, ExecCallingNow stores a fresh offset in m_u
 * and m_v, and the shared Exec adds that offset to the drawable while the module is active and not
 * disabled. The sine module also prepares its wave in ExecCalling1st, so that call has to come
 * before ExecCallingNow. The fourth module keeps no offset of its own and writes the values sent
 * to it straight from ExecCallingNow.
 */
#include "utility/mistrel/momentum/acm_uv.h"

#include <cmath>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkMath.h"
#include "nn/SpkSpangleBase.h"
#include "utility/mistrel/AckMath.h"

namespace {

// Returns a plain new object, so whoever receives the pointer has to release it.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

SpkSpangleBase* Drawable(const _ackLeafStatus* leaf) { return leaf ? leaf->spangle : nullptr; }

// Counter kinds past the branch's emission count as the window's.
_GT_COUNTER Counter(uint32_t kind) { return kind <= ACK_GT_EMISSION ? _GT_COUNTER(kind) : ACK_GT_WINDOW; }

// 360 / 65536: a full turn is 0x10000 units, so 0x4000 gives 90 degrees.
constexpr float kDegreesPerUnit = 0.005493164f;

// A 16-bit angle brought into -0x8000 .. 0x8000, in degrees.
float Degrees(int angle)
{
    // 0xC000 becomes -0x4000, or -90 degrees. Only one turn is taken off or added, and 0x8000
    // itself stays at +180.
    if (angle > 0x8000) {
        angle -= 0x10000;
    } else if (angle < -0x8000) {
        angle += 0x10000;
    }
    return float(angle) * kDegreesPerUnit;
}

} // namespace

// --- Shared ----------------------------------------------------------------------------

void _acmUvScrollBase::ExecCallingAfter(SpMatrix*, float)
{
    if (!_isKeepAffection()) {
        // m_u and m_v keep their last values; only the cleared status stops Exec from adding them.
        ClearStatus(ACM_STATUS_ACTIVE);
    }
}

void _acmUvScrollBase::Exec(SpMatrix*, float)
{
    SpkSpangleBase* s = Drawable(m_leafStatus);
    if (Active() && !Disabled() && s) {
        s->AddUV(m_uvSet, m_u, m_v);
    }
}

// --- Constant speed ----------------------------------------------------------------------

_acmUvScrollNormal::_acmUvScrollNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmUvScrollBase(trunk, branch, leaf, SpkMakeTag("MUVN"))
{
    m_p = Block<_acmUvScrollNormalParam>();
    if (m_p) {
        m_uvSet = m_p->uvSet;
    }
}

_ackMomBase* _acmUvScrollNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmUvScrollNormal>(t, b, l);
}

void _acmUvScrollNormal::ExecCalling1st(SpMatrix*, float) { SetStatus(ACM_STATUS_ACTIVE); }

void _acmUvScrollNormal::ExecCallingNow(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const float t = GetGTCounter(Counter(m_p->counter));
    // Derived from the counter itself, not summed per step, so no rounding error builds up. A
    // speed of -0.4 at t = 3 gives -1.2, kept as -0.2.
    m_u = SpkMod(m_p->speed[0] * t, 1.0f);
    m_v = SpkMod(m_p->speed[1] * t, 1.0f);
}

// --- Sine swing ----------------------------------------------------------------------------

_acmUvScrollSin::_acmUvScrollSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmUvScrollBase(trunk, branch, leaf, SpkMakeTag("MUVS"))
{
    // This block has no uvSet field, so m_uvSet stays 0.
    m_p = Block<_acmUvScrollSinParam>();
}

_ackMomBase* _acmUvScrollSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmUvScrollSin>(t, b, l);
}

void _acmUvScrollSin::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    // One pair of extremes per axis; U and V travel as x and y, and the third axis is held at
    // zero.
    const float ends[6] = {m_p->u[0], m_p->u[1], m_p->v[0], m_p->v[1], 0.0f, 0.0f};
    m_wave.Set(m_p->period, ends);
    SetStatus(ACM_STATUS_ACTIVE);
}

void _acmUvScrollSin::ExecCallingNow(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const float s = m_wave.Sine(GetGTCounter(Counter(m_p->counter)), m_p->phase);
    SpVector uv;
    m_wave.Value(&uv, s);
    m_u = uv.x;
    m_v = uv.y;
}

// --- Viewing direction -----------------------------------------------------------------------

_acmUvScrollByCameraDirection::_acmUvScrollByCameraDirection(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                             _ackLeafStatus* leaf)
    : _acmUvScrollBase(trunk, branch, leaf, SpkMakeTag("UVCD"))
{
    m_p = Block<_acmUvScrollByCameraDirectionParam>();
    if (!m_p) {
        return;
    }
    m_uvSet = m_p->uvSet;
    // One unusable list disables the whole module, which keeps ExecCallingNow from walking either
    // of them.
    if (!Keys(m_p->uRanges, sizeof(_acmUvRangeKey)) || !Keys(m_p->vRanges, sizeof(_acmUvRangeKey))) {
        SetStatus(ACM_STATUS_DISABLED);
    }
}

_ackMomBase* _acmUvScrollByCameraDirection::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmUvScrollByCameraDirection>(t, b, l);
}

void _acmUvScrollByCameraDirection::ExecCalling1st(SpMatrix*, float)
{
    if (m_p) {
        m_vector = SpVector{m_p->vector[0], m_p->vector[1], m_p->vector[2], 0.0f};
    }
    SetStatus(ACM_STATUS_ACTIVE);
}

// With ranges 0..30 at rate 0.01 and 30..90 at 0.005, -50 degrees collects 0.3 + 20 x 0.005 = 0.4,
// is negated to -0.4 and wraps to 0.6. List order matters: every range ahead of the matching one
// counts in full.
float _acmUvScrollByCameraDirection::_RangeOffset(const AcmKeyList* ranges, float degrees)
{
    const float a = SpkAbs(degrees);
    float sum = 0.0f;
    bool found = false;
    for (uint32_t i = 0; i < ranges->num && !found; ++i) {
        const auto* r = Key<_acmUvRangeKey>(ranges, i);
        if (r->from <= a && a <= r->to) {
            sum += (a - r->from) * r->rate;
            found = true;
        } else {
            sum += (r->to - r->from) * r->rate;
        }
    }
    // Without this, an angle outside the ranges would return the total of all of them.
    if (!found) {
        return 0.0f;
    }
    if (degrees < 0.0f) {
        sum = -sum;
    }
    // Wraps once only, so sums from -1 to 2 end up within 0..1; exactly 1 is left alone.
    if (sum < 0.0f) {
        sum += 1.0f;
    } else if (sum > 1.0f) {
        sum -= 1.0f;
    }
    return sum;
}

void _acmUvScrollByCameraDirection::ExecCallingNow(SpMatrix*, float)
{
    SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    if (Disabled() || !camera) {
        return;
    }
    SpVector position, target;
    camera->GetPosition(&position);
    camera->GetTarget(&target);
    SpRotation r;
    // The vector runs from the target to the camera, the reverse of the line of sight.
    _ackVectorToRotation(&r, position.x - target.x, position.y - target.y, position.z - target.z);
    m_u = _RangeOffset(m_p->uRanges, Degrees(r.y));
    m_v = _RangeOffset(m_p->vRanges, Degrees(r.x));
}

void _acmUvScrollByCameraDirection::Exec(SpMatrix* matrix, float step)
{
    if (!Active() || Disabled()) {
        return;
    }
    // The base repeats the status checks; those above also silence the print, which still appears
    // when the leaf has no drawable.
    _acmUvScrollBase::Exec(matrix, step);
    SpkPrint(1, 12, "U:%f V:%f", double(m_u), double(m_v));
}

// --- Sent values ---------------------------------------------------------------------------------

_acmUvSet::_acmUvSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MUVS"))
{
    m_p = Block<_acmUvSetParam>();
}

_ackMomBase* _acmUvSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmUvSet>(t, b, l);
}

void _acmUvSet::ExecCallingNow(SpMatrix*, float)
{
    SpkSpangleBase* s = Drawable(m_leafStatus);
    if (Disabled() || !s) {
        return;
    }
    // Takes what has been sent so far, so a value arriving later in the frame misses this call.
    const float* e = m_extern.value;
    if (m_p->rectangle) {
        s->SetUV(m_p->uvSet, e[0], e[1], e[2], e[3]);
    } else {
        s->SetUV(m_p->uvSet, e[0], e[1]);
    }
}

void _acmUvSet::SetExternControlParam(unsigned int index, float value) { m_extern.Set(index, value); }

void _acmUvSet::ClearExternControlParam() { m_extern.Clear(); }
