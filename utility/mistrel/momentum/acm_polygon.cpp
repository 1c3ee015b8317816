/*
 * Builds a four-corner textured polygon and animates it. ExecCalling1st gathers the first key of
 * every corner for _SetUpPolygon, which allocates the buffers and starts a position and a colour
 * controller per corner. ExecCallingNow advances these controllers and rewrites the vertices, and
 * DrawCallingNow hands the result to the leaf's drawable. Updates and draws do nothing until the
 * set-up has set m_initialised.
 */
#include "utility/mistrel/momentum/acm_polygon.h"

#include <cmath>

#include "nn/SpkBase.h"
#include "nn/SpkSpangleBase.h"

namespace {

// Truncated toward zero; beyond the integer range clamped, NaN as 0.
int32_t WholeUnits(float t)
{
    if (std::isnan(t)) {
        return 0;
    }
    // The float constant is really 2^31, as 2147483647 has no exact float, so what passes both
    // range tests fits; converting a value outside the int range would be undefined.
    if (t >= 2147483647.0f) {
        return INT32_MAX;
    }
    if (t <= -2147483648.0f) {
        return INT32_MIN;
    }
    return int32_t(t);
}

// Clearing first leaves components past n at zero. Times and start values must be in place before
// _InitElement, which derives the duration and current value from them.
void SetElement(_ElementCtrl* e, const float* start, const float* end, unsigned int n, int32_t from, int32_t to)
{
    *e = _ElementCtrl{};
    for (unsigned int i = 0; i < n; ++i) {
        e->start[i] = start[i];
        e->end[i] = end[i];
    }
    e->startTime = from;
    e->endTime = to;
    _acmTexScreen::_InitElement(e);
}

} // namespace

_acmTexScreen::_acmTexScreen(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MPBE"))
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

_acmTexScreen::~_acmTexScreen()
{
    _spkFree(m_vertices);
    _spkFree(m_position);
    _spkFree(m_color);
}

_ackMomBase* _acmTexScreen::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmTexScreen(t, b, l);
}

void _acmTexScreen::_InitElement(_ElementCtrl* e)
{
    // Wrapping like the 32-bit subtraction it stands for, without overflow.
    e->duration = int32_t(uint32_t(e->endTime) - uint32_t(e->startTime));
    // An element whose end is not after its start is inactive from the beginning, so
    // _CalcCurElemnt leaves it at its start value.
    e->active = e->duration > 0;
    e->remaining = float(e->duration);
    for (int i = 0; i < 4; ++i) {
        e->current[i] = e->start[i];
        e->delta[i] = 0.0f;
    }
    e->lastStep = 0.0f;
}

// Progress comes from the summed steps; `time` just selects the phase. From 0 to 10 with steps of
// 1, time 1 gives fraction 0, time 2 gives 0.1 and time 10 gives 0.9; time 11 snaps to the end
// value and switches the element off.
void _acmTexScreen::_CalcCurElemnt(_ElementCtrl* e, int32_t time, float step)
{
    if (!e->active) {
        return;
    }
    if (time > e->endTime) {
        e->active = 0;
        for (int i = 0; i < 4; ++i) {
            e->current[i] = e->end[i];
        }
        return;
    }
    if (time > e->startTime) {
        e->remaining -= e->lastStep;
        e->lastStep = step;
        const float f = (float(e->duration) - e->remaining) / float(e->duration);
        for (int i = 0; i < 4; ++i) {
            e->delta[i] = (e->end[i] - e->start[i]) * f;
            e->current[i] = e->start[i] + e->delta[i];
        }
    }
}

void _acmTexScreen::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const _acmTexScreenParam* p = Block<_acmTexScreenParam>();
    if (!p) {
        return;
    }
    _acmTexScreenCornerKey keys[4];
    for (int i = 0; i < 4; ++i) {
        const AcmKeyList* list = Keys(p->corners[i], sizeof(_acmTexScreenCornerKey));
        if (!list) {
            SetStatus(ACM_STATUS_DISABLED);
            return;
        }
        keys[i] = *Key<_acmTexScreenCornerKey>(list, 0);
    }
    _SetUpPolygon(p->head, keys, p->useLeafColor);
}

bool _acmTexScreen::_SetUpPolygon(const _acmTexScreenHead& p, const _acmTexScreenCornerKey keys[4],
                                  uint32_t useLeafColor)
{
    if (!m_vertices) {
        m_vertices = static_cast<_spkPrimitivePolygon*>(_spkAlloc(4 * sizeof(_spkPrimitivePolygon)));
        m_position = static_cast<_ElementCtrl*>(_spkAlloc(4 * sizeof(_ElementCtrl)));
        m_color = static_cast<_ElementCtrl*>(_spkAlloc(4 * sizeof(_ElementCtrl)));
    }
    if (!m_vertices || !m_position || !m_color) {
        SetStatus(ACM_STATUS_DISABLED);
        return false;
    }
    m_coordinate = p.coordinate;
    m_useMatrix = m_coordinate == 0 || m_coordinate == 1 ? 1u : 0u;
    m_word4 = p.word4;
    m_blendMode = p.blendMode;
    m_word12 = p.word12;
    m_word36 = p.word36;
    m_scroll[0] = -p.scroll[0];
    m_scroll[1] = -p.scroll[1];
    m_scrollStart = p.scrollStart;
    m_scrollEnd = p.scrollEnd;
    m_useLeafColor = useLeafColor;
    for (int i = 0; i < 4; ++i) {
        const _acmTexScreenCornerKey& k = keys[i];
        SetElement(&m_position[i], k.start, k.end, 2, k.moveStart, k.moveEnd);
        SetElement(&m_color[i], k.startColor, k.endColor, 4, k.colorStart, k.colorEnd);
    }
    const float u[4] = {p.ua, p.ua, p.ub, p.ub}, v[4] = {p.va, p.vb, p.va, p.vb};
    for (int i = 0; i < 4; ++i) {
        m_vertices[i] = _spkPrimitivePolygon{0.0f, 0.0f, 0.0f, 0u, u[i], v[i]};
    }
    m_initialised = 1;
    _refreshPolygon(false);
    return true;
}

void _acmTexScreen::ExecCallingNow(SpMatrix*, float dt)
{
    // Scrolling is per call, not scaled by dt, so a zero step must leave here or the texture would
    // go on sliding while time stands still.
    if (Disabled() || !m_initialised || dt == 0.0f) {
        return;
    }
    const int32_t time = WholeUnits(GetMyCounter());
    for (int i = 0; i < 4; ++i) {
        _CalcCurElemnt(&m_position[i], time, dt);
        _CalcCurElemnt(&m_color[i], time, dt);
    }
    // Equal start and end times mean no scrolling, even when both are -1.
    const bool scroll = m_scrollStart != m_scrollEnd && time >= m_scrollStart &&
                        (time <= m_scrollEnd || m_scrollEnd == -1);
    _refreshPolygon(scroll);
}

void _acmTexScreen::_refreshPolygon(bool scroll)
{
    const SpkSpangleBase* s = m_leafStatus ? m_leafStatus->spangle : nullptr;
    for (int i = 0; i < 4; ++i) {
        _spkPrimitivePolygon& v = m_vertices[i];
        v.x = m_position[i].current[0];
        v.y = m_position[i].current[1];
        v.z = 0.0f;
        if (m_useLeafColor) {
            if (s) {
                v.color = AcmPackColor(s->m_generalColor);
            }
        } else {
            const float* c = m_color[i].current;
            // Component 0 goes into the low byte and 1 to 3 fill the rest from the top: bytes 11,
            // 22, 33, 44 (hex) pack to 22334411.
            v.color = AcmColorByte(c[1]) << 24 | AcmColorByte(c[2]) << 16 | AcmColorByte(c[3]) << 8 |
                      AcmColorByte(c[0]);
        }
    }
    if (!scroll) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        _spkPrimitivePolygon& v = m_vertices[i];
        v.u += m_scroll[0];
        v.v += m_scroll[1];
        // The whole mapping shifts, so it keeps its size.
        const float du = v.u > 1.0f ? -1.0f : v.u < -1.0f ? 1.0f : 0.0f;
        const float dv = v.v > 1.0f ? -1.0f : v.v < -1.0f ? 1.0f : 0.0f;
        // The shift also reaches corners that have not taken this call's step yet; they add it
        // when their turn comes, so all four end up moved alike.
        for (int k = 0; k < 4; ++k) {
            m_vertices[k].u += du;
            m_vertices[k].v += dv;
        }
    }
}

void _acmTexScreen::DrawCallingNow(SpMatrix*, float)
{
    SpkSpangleBase* s = m_leafStatus ? m_leafStatus->spangle : nullptr;
    // The tag test is what makes the downcast below valid.
    if (Disabled() || !m_initialised || !s || s->m_tag != SPK_TAG_SPANGLE_PRIMITIVE) {
        return;
    }
    // Entry and vertices are held by the module, not on the stack, so the pointers handed over
    // outlive this call.
    m_entry = _spkPrimEntryTex2D{m_vertices, 4, 0, -1, m_useMatrix};
    s->m_blendMode = m_blendMode;
    static_cast<SpkSpanglePrimitive*>(s)->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX2D, &m_entry);
}
