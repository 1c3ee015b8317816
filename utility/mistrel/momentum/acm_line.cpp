/*
 * Emits lines that trail behind a moving head point and draws them as ribbons turned to the
 * camera. The start sizes one vertex or point buffer for the lines expected to be alive and can
 * run steps ahead of time. Each later step emits new lines, frees the dead ones, then moves the
 * rest and writes them into consecutive slots; drawing hands over the slots written by the last
 * step. The lines form a doubly linked list from m_head that owns them and their points. A failure
 * anywhere releases everything and marks the module failed.
 */
#include "utility/mistrel/momentum/acm_line.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "utility/mistrel/momentum/acm_particle_list.h"

namespace {

// One percent draw from each of the x, y and z ranges, in that order: each draw is
// a statement of its own, since the arguments of one call would be drawn in
// whatever order the compiler picks.
SpVector RangesInTurn(const float range[3][2])
{
    const float x = SpkRandomRange(range[0][0], range[0][1]);
    const float y = SpkRandomRange(range[1][0], range[1][1]);
    const float z = SpkRandomRange(range[2][0], range[2][1]);
    return AcmVec(x, y, z);
}

} // namespace

// Gives the unit view direction, taken into the space of `inverse` when there is one. Without a
// camera the result stays the zero vector.
void AcmCameraViewIn(SpVector* out, const SpMatrix* inverse)
{
    *out = AcmVec(0.0f, 0.0f, 0.0f);
    SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    if (!camera) {
        return;
    }
    SpVector position;
    camera->GetPosition(&position);
    camera->GetTarget(out);
    SpkVectorSub(out, out, &position);
    // A w of 0 marks a direction, so the translation in the inverse matrix does not shift it.
    out->w = 0.0f;
    if (inverse) {
        SpkMatrixCalcVector(out, inverse, out);
    }
    SpkVectorUnit(out);
}

_acmLineEx::_acmLineEx(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmParticleBase(trunk, branch, leaf, SpkMakeTag("MPBE"))
{
    // P() may be read only after this check has passed.
    if (!Block(sizeof(_acmLineExParam))) {
        return;
    }
    _acmParticleBase::Common c{};
    c.colorKeys = P().colorKeys;
    c.colorLoop = P().colorLoop;
    TakeCommon(c);
}

_acmLineEx::~_acmLineEx() { _release(); }

_ackMomBase* _acmLineEx::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmLineEx(t, b, l);
}

void _acmLineEx::ExecCalling1st(SpMatrix*, float)
{
    if (Failed()) {
        return;
    }
    const _acmLineExParam& p = P();
    m_blend = uint32_t(p.blend);
    // A line needs a head and a point behind it to have a direction; an interval of 0
    // or less would emit without end, and the slot count divides by it.
    if (p.points < 2 || !(p.interval > 0.0f) || !(p.life / p.interval < 1e6f)) {
        SetErrorAndRelease();
        return;
    }
    // Room for the emissions that can be alive together: with 2 lines per emission, a life of 10
    // and an interval of 3 this is 2 * (3 + 1) = 8. The sums are done in 64 bits so that the size
    // limits are tested before anything can wrap.
    const int64_t slots = int64_t(p.perEmission) * (int64_t(p.life / p.interval) + 1);
    // Bytes for one line: three floats per point for type 0, otherwise two 24-byte vertices per
    // point. Eight points take 96 or 384 bytes.
    const int64_t perSlot = p.lineType == 0 ? int64_t(p.points) * 3 * 4 : int64_t(p.points) * 2 * 24;
    // A slot count the spangle heap cannot hold disables the emitter, as a failed
    // allocation does.
    void* buffer = p.perEmission >= 1 && slots >= 1 && slots <= 0x7FFFFFFF && perSlot <= 0x7FFFFFFF &&
                           slots * perSlot <= 0x7FFFFFFF
                       ? _spkAlloc(unsigned(slots * perSlot))
                       : nullptr;
    if (!buffer) {
        SetErrorAndRelease();
        return;
    }
    m_slots = uint32_t(slots);
    if (p.lineType == 0) {
        m_pointBuffer = static_cast<float*>(buffer);
    } else {
        m_ribbon = static_cast<_spkPrimitivePolygon*>(buffer);
        std::memset(m_ribbon, 0, size_t(slots * perSlot));
        // The texture coordinates depend only on a point's index, so they are written once here
        // and the steps fill in just position and colour. Five points get v values of 0, 0.25,
        // 0.5, 0.75 and 1. At least two points were required above, so the divisor is not zero.
        const float last = float(p.points - 1);
        for (uint32_t s = 0; s < m_slots; ++s) {
            _spkPrimitivePolygon* v = m_ribbon + size_t(s) * size_t(p.points) * 2;
            for (int32_t j = 0; j < p.points; ++j) {
                const float t = float(j) / last;
                v[2 * j].u = 0.0f;
                v[2 * j].v = t;
                v[2 * j + 1].u = 1.0f;
                v[2 * j + 1].v = t;
            }
        }
    }
    if (!StartCurves(m_common)) {
        SetErrorAndRelease();
        return;
    }
    // Steps run in advance have no matrix and are not shown, so the lines move without writing
    // vertices.
    m_geometry = false;
    // A full timer makes the very first step emit.
    m_emitTimer = p.interval;
    if (p.prewarm > 0.0001f) {
        // Counts whole steps of length 1, so a prewarm of 2.5 runs three. A failed emission inside
        // a step ends the loop.
        for (int f = 0; float(f) < p.prewarm && f < ACM_PREWARM_STEPS && !Failed(); ++f) {
            ExecCallingNow(nullptr, 1.0f);
        }
    }
    m_geometry = true;
}

void _acmLineEx::ExecCallingNow(SpMatrix* matrix, float dt)
{
    // A step of zero length leaves the slots and m_written alone, so the last geometry can be
    // drawn again.
    if (Failed() || dt == 0.0f || m_slots == 0) {
        return;
    }
    const _acmLineExParam& p = P();
    m_emitTimer += dt;
    // An end of -1 emits for ever; otherwise emission still happens when the counter equals the
    // end.
    if ((p.emitEnd == -1.0f || !(GetMyCounter() > p.emitEnd)) && m_emitTimer >= p.interval) {
        for (int32_t i = 0; i < p.perEmission; ++i) {
            // A failed _create has already released the list and the buffers, so nothing may be
            // touched after it.
            if (!_create()) {
                return;
            }
        }
        // The timer restarts from 0 and drops any excess, so a step emits at most once. With an
        // interval of 3 and steps of 2, emissions come every 4 units.
        m_emitTimer = 0.0f;
    }
    // A line that dies while moving below is still written in that step; it is freed here in the
    // next one.
    _deleteCheck();
    m_written = 0;
    // Slots are handed out afresh from the head, where new lines are added, so when they run out
    // it is the oldest lines that go unwritten.
    for (_line* l = m_head; l; l = l->next) {
        void* slot = nullptr;
        // Lines beyond the slots still move; they have no room to be written in.
        if (m_written < m_slots) {
            const size_t at = size_t(m_written) * size_t(p.points);
            slot = m_ribbon ? static_cast<void*>(m_ribbon + at * 2) : static_cast<void*>(m_pointBuffer + at * 3);
            ++m_written;
        }
        l->_main(slot, matrix, dt, m_geometry);
    }
}

void _acmLineEx::ExecCallingFinished(SpMatrix*, float) { _release(); }

void _acmLineEx::DrawCallingNow(SpMatrix*, float)
{
    if (!m_head || m_written == 0 || Failed() || P().lineType != 1 || !m_ribbon) {
        return;
    }
    SpkSpanglePrimitive* primitive = Primitive();
    if (!primitive) {
        return;
    }
    primitive->m_blendMode = m_blend;
    const uint32_t perLine = uint32_t(P().points) * 2;
    // The second number is the total of vertices and the third the length of each line's strip:
    // three lines of five points make 30 vertices in strips of 10.
    m_drawEntry = {m_ribbon, m_written * perLine, perLine, -1};
    primitive->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &m_drawEntry);
}

int _acmLineEx::_create()
{
    const _acmLineExParam& p = P();
    SpVector origin, start;
    AcmParticleOrigin(&origin, p.origin, p.cameraOrigin != 0);
    AcmParticleBirthPlace(&start, origin, p.shape, p.radius, p.box);
    SpVector velocity;
    if (p.velocityMode == 1) {
        AcmRadialVelocity(&velocity, start, origin, SpkRandomRange(p.speed[0], p.speed[1]));
    } else {
        velocity = RangesInTurn(p.velocity);
    }
    const SpVector accel = RangesInTurn(p.accel);
    auto* points = static_cast<SpVector*>(_spkAlloc(unsigned(p.points) * sizeof(SpVector)));
    // The line is requested only if its points were obtained, so one null test covers both
    // failures.
    auto* line = points ? static_cast<_line*>(_spkAlloc(sizeof(_line))) : nullptr;
    if (!line) {
        if (points) {
            _spkFree(points);
        }
        SetErrorAndRelease();
        return 0;
    }
    std::memset(line, 0, sizeof(_line));
    // Must come before _setInitParam, which writes through the point array.
    line->point = points;
    line->_setInitParam(this, start, accel, velocity);
    return 1;
}

void _acmLineEx::_line::_setInitParam(_acmLineEx* o, const SpVector& start, const SpVector& a, const SpVector& v)
{
    const _acmLineExParam& p = o->P();
    halfWidth = p.width * 0.5f;
    owner = o;
    heap = nullptr; // the spangle heap, the only one lines come from
    lineType = p.lineType;
    pointNum = p.points;
    life = p.life;
    velocityRate = p.velocityRate;
    clamp = p.velocityClamp;
    accel = a;
    velocity = v;
    zero = 0;
    prev = nullptr;
    next = o->m_head;
    if (next) {
        next->prev = this;
    }
    age = 0.0f;
    dead = 0;
    // All points start in one place, so the line has no length at first and stretches out as the
    // head moves.
    for (int32_t i = 0; i < pointNum; ++i) {
        point[i] = start;
    }
    o->m_head = this;
}

void _acmLineEx::_line::_main(void* slot, const SpMatrix* matrix, float dt, bool geometry)
{
    age += dt;
    const uint32_t color = owner->_getLineColor(age);
    // Speed changes linearly with age: a rate of -0.1 gives a factor of 0.5 at age 5 and -0.2 at
    // age 12. A clamp of 1 stops the initial velocity at 0; otherwise that part of the motion
    // reverses.
    float f = velocityRate * age + 1.0f;
    if (f < 0.0f && clamp == 1) {
        f = 0.0f;
    }
    const SpVector step = AcmVec((accel.x * age + velocity.x * f) * dt, (accel.y * age + velocity.y * f) * dt,
                                 (accel.z * age + velocity.z * f) * dt);
    // Runs from the tail so that each place is copied before it is overwritten. The head's old
    // place moves to index 1, and the head then advances. The shift is one point per step whatever
    // dt is, so longer steps space the points further apart.
    for (int32_t i = pointNum - 1; i > 0; --i) {
        point[i] = point[i - 1];
    }
    point[0].x += step.x;
    point[0].y += step.y;
    point[0].z += step.z;
    life -= dt;
    if (life <= 0.0f) {
        dead = 1;
    }
    if (!geometry || !slot) {
        return;
    }
    if (lineType == 0) {
        _refreshPrimitiveLine(static_cast<float*>(slot));
    } else if (lineType == 1) {
        _refreshPolygonLine(static_cast<_spkPrimitivePolygon*>(slot), color, matrix);
    }
}

void _acmLineEx::_line::_refreshPolygonLine(_spkPrimitivePolygon* slot, uint32_t color, const SpMatrix* matrix) const
{
    SpVector view;
    SpMatrix inverse;
    // The vertices stay in the space of the points, so the view direction is brought there through
    // the inverse instead of moving every point out.
    if (matrix) {
        SpkMatrixInvert(&inverse, matrix);
    }
    AcmCameraViewIn(&view, matrix ? &inverse : nullptr);
    for (int32_t i = 0; i < pointNum; ++i) {
        // The last point has no follower and takes the direction of the segment before it, which
        // is why a line needs two points.
        const SpVector& a = i + 1 < pointNum ? point[i] : point[i - 1];
        const SpVector& b = i + 1 < pointNum ? point[i + 1] : point[i];
        SpVector d = AcmVec(a.x - b.x, a.y - b.y, a.z - b.z), side;
        // Perpendicular to both view and segment, so the ribbon shows its width to the camera.
        // Looking along Z at a line along X, a half width of 0.5 puts the two vertices 0.5 above
        // and below the point in Y.
        SpkVectorOuterProduct(&side, &view, &d);
        SpkVectorUnit(&side);
        const SpVector& q = point[i];
        slot[2 * i].x = q.x + side.x * halfWidth;
        slot[2 * i].y = q.y + side.y * halfWidth;
        slot[2 * i].z = q.z + side.z * halfWidth;
        slot[2 * i].color = color;
        slot[2 * i + 1].x = q.x - side.x * halfWidth;
        slot[2 * i + 1].y = q.y - side.y * halfWidth;
        slot[2 * i + 1].z = q.z - side.z * halfWidth;
        slot[2 * i + 1].color = color;
    }
}

void _acmLineEx::_line::_refreshPrimitiveLine(float* slot) const
{
    for (int32_t i = 0; i < pointNum; ++i) {
        slot[3 * i] = point[i].x;
        slot[3 * i + 1] = point[i].y;
        slot[3 * i + 2] = point[i].z;
    }
}

// No keys give opaque white and a single key its own colour at any age; only two or more are read
// as a curve.
uint32_t _acmLineEx::_getLineColor(float age) const
{
    const _acmKeyList* keys = m_common.colorKeys;
    const uint32_t n = KeyNum(keys);
    if (n == 0) {
        return 0xFFFFFFFFu;
    }
    const _acmColorKey& first = Key<_acmColorKey>(keys, 0);
    const SpColorReal one = {first.r, first.g, first.b, first.a};
    if (n == 1) {
        return AcmPackColor(one);
    }
    // A looping curve of length 0 has nothing to wrap by: its age walks past every key.
    if (m_common.colorLoop != 0 && m_colorLength > 0.0f && age >= m_colorLength) {
        // With a length of 10, an age of 23 reads the curve at 3.
        age = std::fmod(age, m_colorLength);
    }
    if (m_colorLength < 0.0001f) {
        const _acmColorKey& last = Key<_acmColorKey>(keys, n - 1);
        return AcmPackColor({last.r, last.g, last.b, last.a});
    }
    // The mode is changed in a copy, so m_common keeps its own.
    _acmParticleBase::Common c = m_common;
    c.colorMode = 0;
    return _getParticleColor(c, age, &one);
}

void _acmLineEx::_deleteCheck()
{
    for (_line* l = m_head; l;) {
        // Read before the line is freed, since the loop goes on from it.
        _line* next = l->next;
        if (l->dead) {
            if (l->prev) {
                l->prev->next = next;
            } else {
                m_head = next;
            }
            if (next) {
                next->prev = l->prev;
            }
            _spkFree(l->point);
            _spkFree(l);
        }
        l = next;
    }
}

// Marks every line dead so that _deleteCheck does all the freeing. The destructor, the finish call
// and the failure path all come through here, and with an empty list both loops do nothing.
void _acmLineEx::_release()
{
    for (_line* l = m_head; l; l = l->next) {
        l->dead = 1;
    }
    _deleteCheck();
    m_head = nullptr;
    m_written = 0;
    FreeBuffers({reinterpret_cast<void**>(&m_ribbon), reinterpret_cast<void**>(&m_pointBuffer)});
}

void _acmLineEx::SetErrorAndRelease()
{
    _release();
    Fail();
}
