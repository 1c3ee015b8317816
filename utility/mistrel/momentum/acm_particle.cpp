/*
 * Emits textured billboards from a fixed particle pool and evaluates the size curves, colour
 * curves and texture-sheet animation that drive them. The constructor checks the effect block and
 * its key lists; ExecCalling1st then allocates the buffers, derives the sheet and curve values and
 * may pre-warm. From then on ExecCallingNow adds time, emits and recycles dead particles but
 * leaves the step in m_pending, and DrawCallingNow spends that step to move, age and write the
 * particles before it queues their vertices. A failure sets a status bit which the first, per-step
 * and draw calls test before they do anything.
 */
#include "utility/mistrel/momentum/acm_particle.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "utility/mistrel/AckMath.h"
#include "utility/mistrel/momentum/acm_animator.h"
#include "utility/mistrel/momentum/acm_particle_list.h"

namespace {

// Addresses read out of the effect data must pass this before they are followed. Null counts as
// aligned here, so Block tests for null separately.
const auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 4 == 0; };

// A NaN fails both comparisons and comes back unchanged.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

// Red sits in the top byte and alpha in the lowest; the factor is 1/255. 0xFF8000FF unpacks to
// about 1, 0.502, 0, 1.
void AcmUnpackColor(SpColorReal* out, uint32_t packed)
{
    out->r = float(packed >> 24) * 0.003921569f;
    out->g = float(packed >> 16 & 0xFFu) * 0.003921569f;
    out->b = float(packed >> 8 & 0xFFu) * 0.003921569f;
    out->a = float(packed & 0xFFu) * 0.003921569f;
}

// --- What the three share ----------------------------------------------------------

_acmParticleBase::_acmParticleBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                   uint32_t tag)
    : _ackMomBase(trunk, branch, leaf)
{
    m_tag = tag;
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

// Frees the spline alone. A derived class has already freed its own buffers by now, and a curve
// released earlier is skipped because its pointer was cleared.
_acmParticleBase::~_acmParticleBase() { ReleaseCurves(); }

// P() later casts m_param with no check of its own, so a constructor must stop when this returns
// null.
const void* _acmParticleBase::Block(unsigned int bytes)
{
    if (!m_param || !aligned(m_param) || !IsInsideData(m_param, bytes)) {
        Fail();
        return nullptr;
    }
    return m_param;
}

// Checks from the outside in: list header, count, reference table, then each reference and its key
// data. The && chains stop at the first failure, so no pointer is followed before its own range
// has been checked. After this, Key() can index the list freely below num.
const _acmKeyList* _acmParticleBase::Keys(const _acmKeyList* list, unsigned int keyBytes, bool* ok) const
{
    if (!list) {
        return nullptr;
    }
    // The cap on num keeps num * 4 within 32 bits: 0x3FFFFFFF * 4 is 0xFFFFFFFC, while one more
    // would wrap to 0 and make the table check pass for an empty range.
    bool good = aligned(list) && IsInsideData(list, sizeof(_acmKeyList)) && list->num <= 0x3FFFFFFFu &&
                (list->num == 0 || (aligned(list->refs) && IsInsideData(list->refs, list->num * 4u)));
    for (uint32_t i = 0; good && i < list->num; ++i) {
        const _acmKeyRef* ref = list->refs[i];
        good = aligned(ref) && IsInsideData(ref, sizeof(_acmKeyRef)) && aligned(ref->data) &&
               IsInsideData(ref->data, keyBytes);
    }
    // The flag is cleared on failure but not set on success, so several lists can be checked
    // against one flag, as TakeCommon does.
    if (!good) {
        *ok = false;
        return nullptr;
    }
    return list;
}

// With the sheet off the members keep their defaults of one column, one row and one pattern, and
// the pattern fields are not checked at all.
bool _acmParticleBase::StartSheet(const Common& c, int direction)
{
    if (c.sheet != 1) {
        return true;
    }
    // Open values are filled in: no columns means 1, and no rows means as many as columns, so
    // columns 4 and rows 0 give a 4 x 4 sheet of 16 patterns.
    const int columns = c.columns <= 0 ? 1 : c.columns;
    const int rows = c.rows <= 0 ? columns : c.rows;
    // The product is taken in 64 bits so that the INT32_MAX test below sees the real value rather
    // than an overflowed one.
    const int64_t num = int64_t(columns) * rows;
    const uint32_t textures = m_leafStatus && m_leafStatus->resource ? m_leafStatus->resource->list[0].num : 0;
    if (num > INT32_MAX || textures == 0 || c.textureIndex < 0 || uint32_t(c.textureIndex) >= textures ||
        c.startPattern < 0 || c.startPattern >= num || c.endPattern < 0 || c.endPattern >= num) {
        Fail();
        return false;
    }
    m_columns = columns;
    m_rows = rows;
    m_patternNum = int(num);
    // Directions the data leaves open count up, as direction 0 does; the node emitter
    // (direction -1) always counts up inside start..end.
    const bool up = direction != 1;
    // A range that runs against the counting direction has to pass through the end of the sheet.
    // With 8 patterns, counting up from 6 to 1 plays 6, 7, 0, 1, and counting down from 1 to 6
    // plays 1, 0, 7, 6.
    if (direction < 0) {
        m_order = ORDER_UP;
    } else if (up) {
        m_order = c.startPattern < c.endPattern ? ORDER_UP : ORDER_UP_WRAP;
    } else {
        m_order = c.startPattern < c.endPattern ? ORDER_DOWN_WRAP : ORDER_DOWN;
    }
    return true;
}

// Success proves that m_leafStatus is there, which ExecCalling1st relies on right after. It does
// not prove a spangle: a model leaf passes without one, so callers still test for it.
bool _acmParticleBase::StartTexture(int32_t index)
{
    const uint32_t type = m_leafStatus ? m_leafStatus->resourceType : ~0u;
    const bool primitive = type == ACK_RESOURCE_PRIMITIVE && m_leafStatus->spangle;
    if ((!primitive && type != ACK_RESOURCE_MODEL) || index < 0) {
        Fail();
        return false;
    }
    m_texture = GetLeafTexture(unsigned(index));
    if (!m_texture) {
        Fail();
        return false;
    }
    return true;
}

// Key times are spans from the key before, not positions on the curve. Two keys with times 0 and 2
// and x of 1 and 3 give a length of 2 and a slope of 1, so age 1 scales x by 2.
bool _acmParticleBase::_CreateSplineObject(const Common& c)
{
    const uint32_t n = KeyNum(c.sizeKeys);
    if (n == 2) {
        const _acmSizeKey& k0 = Key<_acmSizeKey>(c.sizeKeys, 0);
        const _acmSizeKey& k1 = Key<_acmSizeKey>(c.sizeKeys, 1);
        m_sizeLength = k0.time + k1.time;
        // A second key at time 0 gives a flat line, not a division by zero.
        m_slope[0] = k1.time != 0.0f ? (k1.x - k0.x) / k1.time : 0.0f;
        m_slope[1] = k1.time != 0.0f ? (k1.y - k0.y) / k1.time : 0.0f;
        return true;
    }
    if (n < 2) {
        Fail();
        return false;
    }
    // The key array is scratch memory for Create and is freed below whatever the result. The
    // spline is built in place in heap memory, which is why ReleaseCurves has to call its
    // destructor by hand.
    auto* keys = static_cast<IzInterpolationKBSpline::Key*>(_spkAlloc(n * sizeof(IzInterpolationKBSpline::Key)));
    void* memory = _spkAlloc(sizeof(IzInterpolationKBSpline));
    m_spline = memory ? new (memory) IzInterpolationKBSpline() : nullptr;
    float at = 0.0f;
    for (uint32_t i = 0; keys && i < n; ++i) {
        const _acmSizeKey& k = Key<_acmSizeKey>(c.sizeKeys, i);
        // SetKey gets running positions: key times 0, 2 and 3 go in at 0, 2 and 5, and the last of
        // them becomes the curve length.
        at += k.time;
        IzInterpolationKBSpline::SetKey(&keys[i], at, k.x, k.y, 0.0f, k.shape[0], k.shape[1], k.shape[2], k.shape[3],
                                        k.shape[4]);
    }
    m_sizeLength = at;
    const int made = keys && m_spline && m_spline->Create(keys, int(n));
    if (keys) {
        _spkFree(keys);
    }
    // A spline that was constructed but could not be filled stays in m_spline until ReleaseCurves
    // frees it.
    if (!made) {
        Fail();
        return false;
    }
    return true;
}

// Has to run before anything ages a particle, since the wrapping and holding of ages works from
// the two lengths set here.
bool _acmParticleBase::StartCurves(const Common& c, bool colorKeysNeeded)
{
    if (c.sizeMode != 0 && !_CreateSplineObject(c)) {
        return false;
    }
    const uint32_t n = KeyNum(c.colorKeys);
    if (n == 0 && colorKeysNeeded) {
        Fail();
        return false;
    }
    m_colorLength = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const float t = Key<_acmColorKey>(c.colorKeys, i).time;
        // Written as a negated test so that a NaN time is refused along with a negative one.
        if (!(t >= 0.0f)) {
            Fail();
            return false;
        }
        m_colorLength += t;
    }
    return true;
}

void _acmParticleBase::ReleaseCurves()
{
    if (m_spline) {
        m_spline->~IzInterpolationKBSpline();
        _spkFree(m_spline);
        m_spline = nullptr;
    }
}

// Returns null without setting the failed status, so the caller decides what a missing buffer
// means: ExecCalling1st fails without a pool but carries on without vertices. The size is worked
// out in 64 bits because a large count times the record size could wrap to a small number that the
// heap would grant.
void* _acmParticleBase::Allocate(int32_t count, unsigned int bytes)
{
    const uint64_t total = uint64_t(count > 0 ? count : 0) * bytes;
    if (count < 1 || total > 0x7FFFFFFFu) {
        return nullptr;
    }
    return _spkAlloc(unsigned(total));
}

// Right is the view direction crossed with world Y, and up is right crossed with view, so the
// second product needs the first. Without a camera the old axes stay; they start as zero, for
// which _Vector2Angle has its own answer.
void _acmParticleBase::CameraAxes()
{
    if (!_gpCurrentEnv || !_gpCurrentEnv->m_camera) {
        return;
    }
    SpVector position, view, y = {};
    _gpCurrentEnv->m_camera->GetPosition(&position);
    _gpCurrentEnv->m_camera->GetTarget(&view);
    SpkVectorSub(&view, &view, &position);
    y.y = 1.0f;
    SpkVectorOuterProduct(&m_right, &view, &y);
    SpkVectorOuterProduct(&m_up, &m_right, &view);
    SpkVectorUnit(&m_right);
    SpkVectorUnit(&m_up);
}

// The caller's age is changed in place. Looping restarts at exactly 0 and drops the excess: with a
// length of 2, an age of 2.3 becomes 0, not 0.3. With neither two keys nor a spline the scale is
// 1.
void _acmParticleBase::SizeScale(const Common& c, float* age, float dt, float* sx, float* sy) const
{
    *age += dt;
    if (*age > m_sizeLength) {
        *age = c.sizeLoop == 1 ? 0.0f : m_sizeLength;
    }
    if (KeyNum(c.sizeKeys) == 2) {
        _GetLinearScale(c, *age, sx, sy);
    } else if (m_spline) {
        float z;
        m_spline->GetPosition(sx, sy, &z, *age);
    } else {
        *sx = *sy = 1.0f;
    }
}

void _acmParticleBase::_GetLinearScale(const Common& c, float age, float* sx, float* sy) const
{
    const _acmSizeKey& k0 = Key<_acmSizeKey>(c.sizeKeys, 0);
    *sx = m_slope[0] * age + k0.x;
    *sy = m_slope[1] * age + k0.y;
}

void _acmParticleBase::_CheckColorFrame(const Common& c, float* age) const
{
    // The length test keeps fmod away from a divisor of nearly zero. One subtraction covers
    // ordinary steps and fmod the long ones: with length 2, age 2.5 becomes 0.5, and age 7 becomes
    // 5 and then 1.
    if (c.colorLoop != 0 && m_colorLength > 0.0001f) {
        if (*age >= m_colorLength) {
            *age -= m_colorLength;
            if (*age >= m_colorLength) {
                *age = std::fmod(*age, m_colorLength);
            }
        }
    } else if (*age > m_colorLength) {
        *age = m_colorLength;
    }
}

// White is the fallback because it leaves the key colours unchanged when mode 3 multiplies by it.
uint32_t _acmParticleBase::MaterialColor() const
{
    return m_leafStatus && m_leafStatus->spangle ? AcmPackColor(m_leafStatus->spangle->m_materialColor) : 0xFFFFFFFFu;
}

// Each key's time is the span leading up to it. With times 0, 1 and 2, age 1.5 uses up the span of
// 1 and has 0.5 left in the span of 2, so the colour lies a quarter of the way from the second key
// to the third.
uint32_t _acmParticleBase::_getParticleColor(const Common& c, float age, const SpColorReal* initial) const
{
    const uint32_t n = KeyNum(c.colorKeys);
    SpColorReal col;
    // An empty list has length 0 and so also takes this branch; without that, n - 1 below would
    // wrap and index far outside the list.
    if (n == 1 || m_colorLength < 0.0001f) {
        col = *initial;
    } else {
        const _acmColorKey& last = Key<_acmColorKey>(c.colorKeys, n - 1);
        col = {last.r, last.g, last.b, last.a};
        float a = age;
        // The first key's time belongs to the length but not to the walk: the last
        // colour holds that long at the end of every period. A key time of 0 is
        // passed over (a < 0 never holds), so nothing divides by it.
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const _acmColorKey& k0 = Key<_acmColorKey>(c.colorKeys, i);
            const _acmColorKey& k1 = Key<_acmColorKey>(c.colorKeys, i + 1);
            const float t = k1.time;
            if (a < t) {
                const float f = a / t;
                col = {k0.r + (k1.r - k0.r) * f, k0.g + (k1.g - k0.g) * f, k0.b + (k1.b - k0.b) * f,
                       k0.a + (k1.a - k0.a) * f};
                break;
            }
            a -= t;
        }
    }
    if (c.colorMode == 2 || c.colorMode == 3) {
        SpColorReal m;
        AcmUnpackColor(&m, MaterialColor());
        if (c.colorMode == 2) {
            col = {col.r + m.r, col.g + m.g, col.b + m.b, col.a + m.a};
        } else {
            col = {col.r * m.r, col.g * m.g, col.b * m.b, col.a * m.a};
        }
    }
    // Adding the material can pass 1: 0.8 + 0.5 gives 1.3, which is cut to 1 before packing. Mode
    // 0 hands its key colours on unclamped.
    if (c.colorMode != 0) {
        col = {Clamp01(col.r), Clamp01(col.g), Clamp01(col.b), Clamp01(col.a)};
    }
    return AcmPackColor(col);
}

// Pattern 5 on a sheet of 4 columns and 2 rows is column 1, row 1, giving 0.25, 0.5, 0.5, 1. The
// inverses are not set by StartSheet but by the emitter's own start, which must do so before the
// first draw.
void _acmParticleBase::_setUVParam(int n, float uv[4]) const
{
    const int c = n % m_columns, r = n / m_columns;
    uv[0] = float(c) * m_invColumns;
    uv[1] = float(r) * m_invRows;
    uv[2] = float(c + 1) * m_invColumns;
    uv[3] = float(r + 1) * m_invRows;
}

// The wrapped orders test for the one pattern just past the end, because an index above or below
// the end can still belong to a wrapped range. With 8 patterns, start 6 and end 1, pattern 1 leads
// to 2, which becomes 6 when looping and stays 1 otherwise.
int _acmParticleBase::_SetPatternAnimation(const Common& c, int n) const
{
    const bool loop = c.patternLoop != 0;
    const int start = c.startPattern, end = c.endPattern, num = m_patternNum;
    int m;
    switch (m_order) {
    case ORDER_UP_WRAP:
        m = n + 1 >= num ? 0 : n + 1;
        return m == end + 1 ? (loop ? start : end) : m;
    case ORDER_DOWN_WRAP:
        m = n - 1 < 0 ? num - 1 : n - 1;
        return m == end - 1 ? (loop ? start : end) : m;
    case ORDER_DOWN:
        m = n - 1;
        return m < end ? (loop ? start : n) : m;
    default:
        m = n + 1;
        return m > end || m >= num ? (loop ? start : n) : m;
    }
}

void _acmParticleBase::StartPattern(const Common& c, bool random, int32_t startPattern, float frameTime,
                                    int32_t* pattern, float* timer) const
{
    // The pattern is drawn before the timer: the order the random stream is read in.
    if (random) {
        *pattern = _getRandomPattern(c);
        *timer = SpkRandom(frameTime);
    } else {
        *pattern = startPattern;
        *timer = frameTime;
    }
}

// Wrapped ranges are drawn as one unbroken run and folded back. With 8 patterns, start 6 and end 1
// the count is 1 + 8 - 6 + 1 = 4, so the draw covers 6 to 9, and 8 and 9 fold to 0 and 1.
int _acmParticleBase::_getRandomPattern(const Common& c) const
{
    const int start = c.startPattern, end = c.endPattern, num = m_patternNum;
    // A range that holds no pattern (the node emitter's start above its end) keeps
    // the start pattern instead of drawing from a negative count.
    const auto draw = [](int64_t n) { return n >= 1 ? int(SpkRandomI(unsigned(n))) : 0; };
    int v;
    switch (m_order) {
    case ORDER_UP_WRAP:
        v = start + draw(int64_t(end) + num - start + 1);
        return v >= num ? v - num : v;
    case ORDER_DOWN_WRAP:
        v = end + draw(int64_t(start) + num - end + 1);
        return v >= num ? v - num : v;
    case ORDER_DOWN: return end + draw(int64_t(start) - end + 1);
    default: return start + draw(int64_t(end) - start + 1);
    }
}

// The velocity is projected on the camera's right and up, so CameraAxes must have run for this
// step. p is the cosine of the angle from screen up, negated for movement to the right. Angles
// count 16384 to a quarter turn: straight up gives 0 and straight down 32768. A velocity with no
// extent on the screen has p = 0, a quarter turn.
int _acmParticleBase::_Vector2Angle(const SpVector& v, bool arccos) const
{
    const float a = v.x * m_right.x + v.y * m_right.y + v.z * m_right.z;
    const float b = v.x * m_up.x + v.y * m_up.y + v.z * m_up.z;
    const float length = std::sqrt(a * a + b * b);
    float p = length > 0.0f ? b / length : 0.0f;
    if (a > 0.0f) {
        p = -p;
    }
    // The negated comparison also catches NaN, which becomes -1 and so cannot reach the integer
    // conversion.
    if (!(p >= -1.0f)) {
        p = -1.0f;
    } else if (p > 1.0f) {
        p = 1.0f;
    }
    if (arccos) {
        return SpkArcCos(p);
    }
    const float c = std::fabs(p);
    // The factor depends on the band of |p| and on whether a and b have the same sign. For a = b =
    // 1, p is -0.707 and the factor 14200, giving 24240, close to the 24576 of a true arc cosine.
    // For a = -1 and b = 1, p is 0.707 and the factor 27000, giving 7908 against 8192.
    const bool same = a * b > 0.0f;
    float k = 16384.0f;
    if (c > 0.9f) {
        k = 16384.0f;
    } else if (c > 0.8f) {
        k = same ? 15000.0f : 21500.0f;
    } else if (c > 0.6f) {
        k = same ? 14200.0f : 27000.0f;
    } else if (c > 0.4f) {
        k = same ? 15000.0f : 23500.0f;
    } else if (c > 0.2f) {
        k = same ? 15600.0f : 20000.0f;
    }
    return nnTruncateToInt(double((1.0f - p) * k));
}

// The tag check is what makes the downcast valid.
SpkSpanglePrimitive* _acmParticleBase::Primitive() const
{
    SpkSpangleBase* s = m_leafStatus ? m_leafStatus->spangle : nullptr;
    return s && s->m_tag == SPK_TAG_SPANGLE_PRIMITIVE ? static_cast<SpkSpanglePrimitive*>(s) : nullptr;
}

// The copied list pointers are replaced by checked ones, so later code has to read keys through
// m_common and not through the block.
void _acmParticleBase::TakeCommon(const Common& c)
{
    m_common = c;
    bool ok = true;
    m_common.sizeKeys = Keys(c.sizeKeys, sizeof(_acmSizeKey), &ok);
    m_common.colorKeys = Keys(c.colorKeys, sizeof(_acmColorKey), &ok);
    if (!ok || (m_common.sizeMode == 1 && KeyNum(m_common.sizeKeys) < 2)) {
        Fail();
    }
}

void _acmParticleBase::SheetStep(int32_t* pattern, float* timer, float dt, float uv[4]) const
{
    uv[0] = uv[1] = 0.0f;
    uv[2] = uv[3] = 1.0f;
    if (m_common.sheet != 1) {
        return;
    }
    // At most one pattern is advanced per call, however long the step, and the timer restarts from
    // the full frame time. With a frame time of 0.1, a step of 0.3 still moves on by a single
    // pattern.
    if (*timer <= dt) {
        *timer = m_common.frameTime;
        *pattern = _SetPatternAnimation(m_common, *pattern);
    } else {
        *timer -= dt;
    }
    _setUVParam(*pattern, uv);
}

// Mode 1 returns before any key is read, so the list may be empty there. The other modes read key
// 0 and need the non-empty list that StartCurves demands by default.
uint32_t _acmParticleBase::RecordColor(float* colorAge, float dt) const
{
    if (m_common.colorMode == 1) {
        return MaterialColor();
    }
    *colorAge += dt;
    _CheckColorFrame(m_common, colorAge);
    const _acmColorKey& k = Key<_acmColorKey>(m_common.colorKeys, 0);
    const SpColorReal first = {k.r, k.g, k.b, k.a};
    return _getParticleColor(m_common, *colorAge, &first);
}

void _acmParticleBase::DrawRecords(_spkPrimitiveParticle* records, uint32_t count, _spkPrimEntryParticle* entry)
{
    // A missing texture fails the whole module, while a leaf without a primitive spangle just
    // draws nothing.
    if (!m_texture) {
        Fail();
        return;
    }
    SpkSpanglePrimitive* primitive = Primitive();
    if (!primitive) {
        return;
    }
    primitive->m_blendMode = m_blend;
    primitive->m_drawFlags |= SPK_DRAW_ENTRIES_UNPLACED; // the records are in world space
    *entry = {records, count};
    primitive->DrawPrimitiveEntry(SPK_PRIM_ENTRY_PARTICLE, entry);
}

// Takes the addresses of the pointers so that it can clear them, which makes a second call
// harmless: the finish call and the destructor both end up here.
void _acmParticleBase::FreeBuffers(std::initializer_list<void**> buffers)
{
    for (void** p : buffers) {
        if (*p) {
            _spkFree(*p);
            *p = nullptr;
        }
    }
}

// --- Ex ------------------------------------------------------------------------------

_acmParticleBillboardEx::_acmParticleBillboardEx(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmParticleBase(trunk, branch, leaf, SpkMakeTag("MPBE"))
{
    // Stays the identity when no camera is ever found, so camera-facing particles are then drawn
    // unturned.
    SpkMatrixUnit(&m_billboard);
    if (!Block(sizeof(_acmParticleBillboardExParam))) {
        return;
    }
    TakeCommon(AcmParticleCommon(P().common));
}

_acmParticleBillboardEx::~_acmParticleBillboardEx() { _Release(); }

_ackMomBase* _acmParticleBillboardEx::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmParticleBillboardEx(t, b, l);
}

int _acmParticleBillboardEx::Billboard() const
{
    const int type = P().billboard;
    return type == 1 || type == 2 ? type : 0; // other types face the camera
}

// The order matters: the sheet fixes the pattern count that random patterns need, the pool must
// exist before its list is built, and the curves must be ready before the pre-warm ages particles
// by them.
void _acmParticleBillboardEx::ExecCalling1st(SpMatrix*, float)
{
    if (Failed()) {
        return;
    }
    const _acmParticleBillboardPVParam& p = P().common;
    if (!StartSheet(m_common, p.direction)) {
        return;
    }
    m_pool = static_cast<_stParticle*>(Allocate(p.poolSize, sizeof(_stParticle)));
    // Without its vertex buffer the emitter still runs; it only draws nothing.
    m_vertices = static_cast<_spkPrimitivePolygon*>(Allocate(p.poolSize, 4 * sizeof(_spkPrimitivePolygon)));
    if (m_pool && Billboard() == 2) {
        m_orientations = static_cast<SpMatrix*>(Allocate(p.poolSize, sizeof(SpMatrix)));
    }
    if (!m_pool || (Billboard() == 2 && !m_orientations)) {
        Fail();
        return;
    }
    if (!StartTexture(p.textureIndex)) {
        return;
    }
    m_surface = uint32_t(p.surface);
    if (m_leafStatus->spangle) {
        m_leafStatus->spangle->SetTextureSurfaceNumber(m_surface);
    }
    _InitParticleList();
    m_blend = uint32_t(p.blend);
    if (!StartCurves(m_common)) {
        return;
    }
    // Key 0 exists because StartCurves has just refused an empty list. Packing and unpacking
    // rounds the colour to the 8-bit steps of a packed colour.
    const _acmColorKey& k = Key<_acmColorKey>(m_common.colorKeys, 0);
    AcmUnpackColor(&m_initial, AcmPackColor({k.r, k.g, k.b, k.a}));
    m_invColumns = 1.0f / float(m_columns);
    m_invRows = 1.0f / float(m_rows);
    // The timer starts full, so the first ExecCallingNow emits at once instead of waiting out an
    // interval.
    m_emitTimer = p.interval;
    // Each turn stands for one interval: 0.5 with a pre-warm of 2 makes four turns. An interval
    // near 0 is left out because its sum would hardly grow. No emitter matrix is passed, so these
    // particles are born without the emitter's position added.
    if (p.interval > 0.0001f && p.prewarm > 0.0001f) {
        float t = 0.0f;
        for (int steps = 0; steps < ACM_PREWARM_STEPS; ++steps) {
            Emit(nullptr, true);
            // _ParticlePreExec marks dead particles but does not unlink them, so the list can be
            // walked here and cleaned up afterwards.
            for (_stParticle* q = m_active; q; q = q->next) {
                _ParticlePreExec(q, p.interval);
            }
            _DeleteParticle();
            t += p.interval;
            if (t >= p.prewarm) {
                break;
            }
        }
    }
}

// Makes up to perEmission particles. With a limit of 10 and 4 per emission, three calls make 4, 4
// and 2. Pre-warm ignores the elapsed-time limit, since m_elapsed does not advance during it.
void _acmParticleBillboardEx::Emit(const SpMatrix* emitter, bool prewarm)
{
    const _acmParticleBillboardPVParam& p = P().common;
    for (int32_t i = 0; i < p.perEmission; ++i) {
        if (prewarm) {
            if (p.limitMode == 1 && float(m_emitted) >= p.limitValue) {
                break;
            }
        } else {
            // Tested for each particle: the last emission stops at the limit.
            if ((p.limitMode == 2 && m_elapsed >= p.limitValue) ||
                (p.limitMode == 1 && int64_t(m_emitted) >= nnTruncateToInt(double(p.limitValue)))) {
                break;
            }
            // Set to 0 rather than reduced by the interval, so a long step yields one emission and
            // not several. Once a limit is reached this line is skipped, and later calls come back
            // to the test and stop again.
            m_emitTimer = 0.0f;
        }
        _stParticle* q = _GetIdlingParticle();
        if (!q) {
            break; // the pool is used up: later turns of the loop could make nothing either
        }
        _CreateParticle(q, emitter);
    }
}

void _acmParticleBillboardEx::ExecCallingNow(SpMatrix* matrix, float dt)
{
    if (Failed() || !m_pool) {
        return;
    }
    // Replaced, not added to: a step that was never drawn is lost to the movement, although the
    // emission timers have counted it.
    m_pending = dt;
    m_emitTimer += dt;
    m_elapsed += dt;
    if (m_emitTimer >= P().common.interval) {
        Emit(matrix, false);
    }
    SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    if (Billboard() == 0 && camera) {
        // The inverse of the camera's rotation: the view matrix's rotation transposed.
        const SpMatrix* view = camera->GetMatrix();
        SpkMatrixUnit(&m_billboard);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m_billboard.m[r + 4 * c] = view->m[c + 4 * r];
            }
        }
    }
    if (P().common.rotation >= 2) {
        CameraAxes();
    }
    // Frees the particles that the last draw marked dead. It comes after Emit, so their slots can
    // be used from the next step on.
    _DeleteParticle();
}

// Clears the pool and the active list, so a later step or draw call returns early.
void _acmParticleBillboardEx::ExecCallingFinished(SpMatrix*, float) { _Release(); }

// Drawing is also where the particles move and age. Without an environment or a spangle texture
// they stand still, and the step is dropped all the same.
void _acmParticleBillboardEx::DrawCallingNow(SpMatrix* matrix, float)
{
    if (Failed() || !m_active) {
        return;
    }
    if (!m_texture) {
        Fail();
        return;
    }
    SpkSpangleBase* spangle = m_leafStatus->spangle;
    if (_gpCurrentEnv && spangle && spangle->GetTexture()) {
        m_vertexNum = 0;
        for (_stParticle* q = m_active; q; q = q->next) {
            _ParticleMainExec(q, m_pending, matrix);
        }
        SpkSpanglePrimitive* primitive = Primitive();
        if (m_vertexNum > 0 && m_vertices && primitive) {
            primitive->m_blendMode = m_blend;
            m_entry = {m_vertices, m_vertexNum, 4, -1};
            primitive->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &m_entry);
        }
    }
    // A second draw in the same frame writes the same vertices: the step is used up.
    m_pending = 0.0f;
}

void _acmParticleBillboardEx::_InitParticleList()
{
    AcmInitParticleList(m_pool, P().common.poolSize, &m_free, &m_active);
    // The index ties a particle to its entry in m_orientations and has to stay fixed while the
    // particle moves between the free and active lists.
    for (int32_t i = 0; i < P().common.poolSize; ++i) {
        m_pool[i].index = i;
    }
}

_acmParticleBillboardEx::_stParticle* _acmParticleBillboardEx::_GetIdlingParticle()
{
    return AcmTakeIdle(&m_free);
}

void _acmParticleBillboardEx::_DeleteParticle()
{
    AcmFreeDead(&m_active, &m_free, [](const _stParticle* q) { return q->dead != 0; });
}

// d must have unit length, since d.z is used as the cosine of the angle. For d = (1, 0, 0) the
// axis is +Y and the angle 16383, which turns +Z to +X.
void _acmParticleBillboardEx::_createQuaternion(SpMatrix* out, const SpVector& d) const
{
    SpkMatrixUnit(out);
    // The rotation that takes +Z to d: about +Z x d by the angle between them.
    SpVector axis = {};
    axis.x = -d.y;
    axis.y = d.x;
    const float c = d.z;
    int angle = 0;
    if (c < 1.0f) {
        // arctan(-c / sqrt(1 - c^2)) + a quarter turn is the arc cosine; the quarter
        // turn is 16383 here, one unit short, as the data was made with.
        angle = SpkArcTan(-c / std::sqrt(1.0f - c * c)) + 16383;
    }
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    const int half = angle / 2;
    const float w = SpkCos(half);
    // A d along the Z axis leaves no axis to turn about. It keeps the identity, and the division
    // by length below is avoided.
    if (w < 0.0001f || length == 0.0f) {
        return;
    }
    const float s = SpkSin(half) / length;
    SpQuaternion q;
    q.x = axis.x * s;
    q.y = axis.y * s;
    q.z = 0.0f;
    q.w = w;
    SpkQuaternionQuaternionToMatrix(out, &q);
}

int _acmParticleBillboardEx::_CreateParticle(_stParticle* q, const SpMatrix* emitter)
{
    if (!q) {
        return 0;
    }
    const _acmParticleBillboardExParam& px = P();
    const _acmParticleBillboardPVParam& p = px.common;
    const int type = Billboard();
    if (type == 2) {
        SpVector d = {};
        d.x = AcmTableLerp(px.direction[0]);
        d.y = AcmTableLerp(px.direction[1]);
        d.z = AcmTableLerp(px.direction[2]);
        SpkVectorUnit(&d);
        _createQuaternion(&m_orientations[q->index], d);
    }
    SpVector origin;
    AcmParticleOrigin(&origin, p.origin, p.cameraOrigin != 0);
    AcmParticleBirthPlace(&q->position, origin, p.shape, p.radius, p.box);
    // With coordinate 1 the emitter's place is added once, so the particle stays behind when the
    // emitter moves. Otherwise _ParticleMainExec adds the current place at each draw and the
    // particle goes along with it.
    if (p.coordinate == 1 && emitter) {
        q->position.x += emitter->m[12];
        q->position.y += emitter->m[13];
        q->position.z += emitter->m[14];
    }
    if (p.velocityMode == 1) {
        AcmRadialVelocity(&q->velocity, q->position, origin, SpkRandomRange(p.speed[0], p.speed[1]));
    } else {
        q->velocity = {};
        q->velocity.x = AcmTableLerp(p.velocity[0]);
        q->velocity.y = AcmTableLerp(p.velocity[1]);
        q->velocity.z = AcmTableLerp(p.velocity[2]);
    }
    q->accel = {};
    q->accel.x = AcmTableLerp(p.accel[0]);
    q->accel.y = AcmTableLerp(p.accel[1]);
    q->accel.z = AcmTableLerp(p.accel[2]);
    const float width = AcmTableLerp(p.width);
    const float height = p.keepAspect ? AcmKeepAspect(width, p.width[0], p.height[0]) : AcmTableLerp(p.height);
    q->angle = AcmDegreeToAngle(AcmTableLerp(p.angle));
    // The timer is drawn before the pattern here, the other way round from StartPattern. Swapping
    // the two would change the values that every later random draw gets.
    q->patternTimer = p.randomStart ? SpkRandom(p.frameTime) : p.frameTime;
    if (p.sheet == 1) {
        q->pattern = p.randomStart ? _getRandomPattern(m_common) : p.startPattern;
    } else {
        q->pattern = 0;
    }
    const float w = width * 0.5f, h = height * 0.5f;
    // Order: left top, left bottom, right top, right bottom. The texture coordinates in
    // _ParticleMainExec are listed in the same order, so the two must change together.
    const float corners[4][2] = {{-w, h}, {-w, -h}, {w, h}, {w, -h}};
    float s = 0.0f, k = 1.0f;
    // Rotation 1 turns the corners once at birth, before any size scale. Rotation 0 leaves them
    // upright and turns the matrix at each draw instead.
    if (p.rotation == 1) {
        SpkSinCos(&s, &k, q->angle);
    }
    for (int i = 0; i < 4; ++i) {
        q->corner[i][0] = corners[i][0] * k - corners[i][1] * s;
        q->corner[i][1] = corners[i][0] * s + corners[i][1] * k;
    }
    // Pool slots are reused, so a slot still marked dead from its last life would be freed again
    // at the next clean-up.
    q->dead = 0;
    q->life = p.lifeValue;
    q->sizeAge = q->colorAge = 0.0f;
    AcmLinkActive(&m_active, q);
    ++m_emitted;
    return 1;
}

int _acmParticleBillboardEx::_CheckDelete(_stParticle* q, float dt)
{
    if (AcmLifeEnds(P().common.lifeMode, P().common.lifeValue, &q->life, q->velocity, dt)) {
        q->dead = 1;
    }
    return q->dead;
}

// Moves a particle on without drawing. The sheet pattern is not advanced, and the colour age grows
// past the curve length until the first draw wraps or holds it.
void _acmParticleBillboardEx::_ParticlePreExec(_stParticle* q, float dt)
{
    if (_CheckDelete(q, dt)) {
        return;
    }
    q->colorAge += dt;
    AcmPreExecSize(&q->sizeAge, dt, m_sizeLength, m_common.sizeLoop == 1);
    AcmMove(&q->velocity, &q->position, q->accel, dt);
}

void _acmParticleBillboardEx::_ParticleMainExec(_stParticle* q, float dt, const SpMatrix* matrix)
{
    const _acmParticleBillboardPVParam& p = P().common;
    float uv[4];
    SheetStep(&q->pattern, &q->patternTimer, dt, uv);
    float sx = 1.0f, sy = 1.0f;
    if (p.sizeMode == 1) {
        SizeScale(m_common, &q->sizeAge, dt, &sx, &sy);
    }
    const int type = Billboard();
    SpVector corners[4];
    SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    // Half the width is laid along the horizontal right vector and the height along world Y, so
    // the quad turns about Y only. corner[0][0] is negative for an unturned particle: a half width
    // of 2 puts corners 0 and 1 at -2 along right and corners 2 and 3 at +2.
    if (type == 1 && camera) {
        SpVector position, r, y = {};
        camera->GetPosition(&position);
        camera->GetTarget(&r);
        SpkVectorSub(&r, &r, &position);
        y.y = 1.0f;
        SpkVectorOuterProduct(&r, &r, &y);
        SpkVectorUnit(&r);
        SpkVectorMul(&r, q->corner[0][0] * sx);
        for (int i = 0; i < 4; ++i) {
            const float sign = i < 2 ? 1.0f : -1.0f;
            corners[i] = {};
            corners[i].x = r.x * sign;
            corners[i].y = q->corner[i][1] * sy;
            corners[i].z = r.z * sign;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            corners[i] = {};
            corners[i].x = q->corner[i][0] * sx;
            corners[i].y = q->corner[i][1] * sy;
        }
    }
    // Moved before the matrix is built, so the particle is drawn where it stands at the end of the
    // step.
    AcmMove(&q->velocity, &q->position, q->accel, dt);
    SpMatrix m;
    SpkMatrixUnit(&m);
    if (p.coordinate != 1 && matrix) {
        m.m[12] = matrix->m[12];
        m.m[13] = matrix->m[13];
        m.m[14] = matrix->m[14];
    }
    SpkMatrixTranslate(&m, &q->position);
    if (p.rotation == 0) {
        SpkMatrixRotateZ(&m, q->angle);
    }
    if (type == 0) {
        SpkMatrixMul(&m, &m_billboard);
    } else if (type == 2) {
        SpkMatrixMul(&m, &m_orientations[q->index]);
    }
    // Applied after the facing matrix, so the turn happens in the plane of the quad. The angle
    // comes from the velocity that AcmMove has just updated.
    if (p.rotation >= 2) {
        q->angle = _Vector2Angle(q->velocity, p.rotation == 2);
        SpkMatrixRotateZ(&m, q->angle);
    }
    // A particle that dies in this step writes no vertices. It stays in the active list until the
    // next _DeleteParticle.
    if (_CheckDelete(q, dt)) {
        return;
    }
    q->colorAge += dt;
    _CheckColorFrame(m_common, &q->colorAge);
    const uint32_t color = p.colorMode == 1 ? MaterialColor() : _getParticleColor(m_common, q->colorAge, &m_initial);
    if (!m_vertices) {
        return;
    }
    // There is always room: the buffer holds four vertices per pool slot, and a particle adds at
    // most four.
    _spkPrimitivePolygon* v = &m_vertices[m_vertexNum];
    const float us[4] = {uv[0], uv[0], uv[2], uv[2]}, vs[4] = {uv[1], uv[3], uv[1], uv[3]};
    for (int i = 0; i < 4; ++i) {
        corners[i].w = 1.0f;
        SpVector out;
        SpkMatrixCalcPoint(&out, &m, &corners[i]);
        v[i] = {out.x, out.y, out.z, color, us[i], vs[i]};
        // m_vertexNum has not moved yet, so the corners already written are overwritten by the
        // next particle or left out of the draw.
        if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z)) {
            q->dead = 1; // data that drives a particle out of the numbers ends it
            return;
        }
    }
    m_vertexNum += 4;
}

void _acmParticleBillboardEx::_Release()
{
    ReleaseCurves();
    FreeBuffers({reinterpret_cast<void**>(&m_vertices), reinterpret_cast<void**>(&m_pool),
                 reinterpret_cast<void**>(&m_orientations)});
    // Both lists point into the pool that was just freed.
    m_active = m_free = nullptr;
}
