#include "utility/mistrel/momentum/acm_sparkle_tail.h"

#include <cmath>
#include <cstdint>

#include "utility/mistrel/momentum/acm_animator.h"
#include "utility/mistrel/momentum/acm_particle_list.h"
#include "utility/mistrel/momentum/acm_tail_node.h"

namespace {

// The spline's parameter runs over 0.2 a recorded position.
constexpr float kPathKeyStep = 0.2f;

} // namespace

_acmSparklingTail::_acmSparklingTail(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmParticleBase(trunk, branch, leaf, SpkMakeTag("MPBT"))
{
    if (!Block(sizeof(_acmSparklingTailParam))) {
        return;
    }
    TakeCommon(AcmParticleCommon(P()));
    // Any non-zero size mode animates the scale, which needs two keys.
    if (P().sizeMode != 0 && KeyNum(m_common.sizeKeys) < 2) {
        Fail();
    }
}

_acmSparklingTail::~_acmSparklingTail() { _Release(); }

_ackMomBase* _acmSparklingTail::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmSparklingTail(t, b, l);
}

void _acmSparklingTail::ExecCalling1st(SpMatrix*, float)
{
    if (Failed()) {
        return;
    }
    const _acmSparklingTailParam& p = P();
    if (!StartSheet(m_common, p.direction)) {
        return;
    }
    m_pool = static_cast<_stParticlePV*>(Allocate(p.poolSize, sizeof(_stParticlePV)));
    m_records = static_cast<_spkPrimitiveParticle*>(Allocate(p.poolSize, sizeof(_spkPrimitiveParticle)));
    if (!m_pool || !m_records) {
        _Release();
        Fail();
        return;
    }
    _InitParticleList();
    if (!StartTexture(p.textureIndex)) {
        _Release();
        return;
    }
    m_blend = uint32_t(p.blend);
    m_surface = uint32_t(p.surface);
    // Path modes the data does not name run straight, as mode 0.
    m_pathNum = p.pathMode == 1 ? 3 : p.pathMode == 2 ? kMaxPath : 2;
    _CreatePointSplineObject();
    // The scale curve (_CreateScaleSplineObject) and the colour curve. The material
    // colour mode reads no key, so it runs without any; the key modes would read a
    // first key that is not there.
    if (!StartCurves(m_common, p.colorMode != 1)) {
        _Release();
        return;
    }
    m_invColumns = 1.0f / float(m_columns);
    m_invRows = 1.0f / float(m_rows);
}

void _acmSparklingTail::_CreatePointSplineObject()
{
    for (int i = 0; i < kMaxPath; ++i) {
        m_keyTimes[i] = float(i) * kPathKeyStep;
    }
}

void _acmSparklingTail::ExecCallingNow(SpMatrix* matrix, float dt)
{
    if (Failed() || !m_pool) {
        return;
    }
    const _acmSparklingTailParam& p = P();
    m_step = dt;
    const bool real = dt >= 0.0001f;
    if (!real && m_zeroEmitted) {
        return;
    }
    if (real) {
        m_zeroEmitted = 0;
    }
    m_elapsed += dt;
    if (m_elapsed < p.start) {
        return;
    }
    if (real) {
        for (int i = m_pathNum - 1; i > 0; --i) {
            m_positions[i] = m_positions[i - 1];
        }
    }
    // A node of the coordinate object is followed as the billboard tail follows it,
    // its offset turned with the node; without the node, the leaf.
    SpVector& newest = m_positions[0];
    if (!(m_branchStatus && m_branchStatus->coordinate && p.node >= 0 &&
          AcmNodeWorldPos(&newest, this, matrix, p.node, p.offset))) {
        newest = AcmVec(p.offset[0], p.offset[1], p.offset[2]);
        if (matrix) {
            newest.x += matrix->m[12];
            newest.y += matrix->m[13];
            newest.z += matrix->m[14];
        }
    }
    // Only a real step adds a position: a zero step wrote over the newest without
    // moving the others back, so counting it would let the line and the curves reach
    // back to a place the leaf never was (the still unwritten slot the first time).
    if ((real || m_recorded == 0) && m_recorded < m_pathNum) {
        ++m_recorded;
    }
    const bool limited = (p.limitMode == 1 && int64_t(m_emitted) >= nnTruncateToInt(double(p.limitValue))) ||
                         (p.limitMode == 2 && m_elapsed >= p.limitValue);
    if (!limited) {
        int32_t count = 1;
        if (real) {
            const int64_t span = int64_t(p.count[1]) - p.count[0] + 1;
            count = p.count[0] + (span >= 1 && span <= INT32_MAX ? int32_t(SpkRandomI(unsigned(span))) : 0);
        }
        Emit(count);
        if (!real) {
            m_zeroEmitted = 1;
        }
    }
    if (p.rotation > 0) {
        CameraAxes();
    }
    _DeleteParticle();
}

void _acmSparklingTail::Emit(int32_t count)
{
    if (count < 1) {
        return;
    }
    if (m_recorded <= 1) {
        _CreateParticle(_GetIdlingParticle(), m_positions[0]);
        return;
    }
    const uint32_t mode = P().pathMode;
    if (m_recorded < m_pathNum || (mode != 1 && mode != 2)) {
        for (int32_t i = 0; i < count && m_free; ++i) {
            SpVector at;
            _GetLinearPoint(&at, float(i) / float(count));
            _CreateParticle(_GetIdlingParticle(), at);
        }
    } else if (mode == 1) {
        KfVectorNNGL points[3];
        for (int i = 0; i < 3; ++i) {
            points[i].x = m_positions[i].x;
            points[i].y = m_positions[i].y;
            points[i].z = m_positions[i].z;
            points[i].w = 1.0f;
        }
        m_bezier.Create(points, 0.0f, 0.5f / float(count));
        for (int32_t i = 0; i < count && m_free; ++i) {
            const KfVectorNNGL* b = m_bezier.Next();
            _CreateParticle(_GetIdlingParticle(), AcmVec(b->x, b->y, b->z));
        }
    } else {
        for (int i = 0; i < kMaxPath; ++i) {
            const SpVector& v = m_positions[i];
            IzInterpolationKBSpline::SetKey(&m_pathKeys[i], m_keyTimes[i], v.x, v.y, v.z, 0.0f, 0.0f, 0.0f, 0.0f,
                                            0.0f);
        }
        m_pathSpline.Create(m_pathKeys, kMaxPath);
        for (int32_t i = 0; i < count && m_free; ++i) {
            SpVector at;
            m_pathSpline.GetPosition(&at.x, &at.y, &at.z, float(i) * kPathKeyStep / float(count));
            at.w = 0.0f;
            _CreateParticle(_GetIdlingParticle(), at);
        }
    }
}

void _acmSparklingTail::_GetLinearPoint(SpVector* out, float f) const
{
    const SpVector& a = m_positions[0];
    const SpVector& b = m_positions[1];
    *out = AcmVec(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

void _acmSparklingTail::ExecCallingFinished(SpMatrix*, float) { _Release(); }

void _acmSparklingTail::DrawCallingNow(SpMatrix*, float)
{
    if (Failed() || !m_active) {
        return;
    }
    const float dt = m_step;
    m_step = 0.0f; // a second draw in the frame does not move the particles again
    SpkSpanglePrimitive* primitive = Primitive();
    if (!_gpCurrentEnv || !primitive || !primitive->GetTexture()) {
        return;
    }
    m_recordNum = 0;
    for (_stParticlePV* q = m_active; q; q = q->next) {
        _ParticleMainExec(q, dt);
    }
    DrawRecords(m_records, m_recordNum, &m_entry);
}

void _acmSparklingTail::ControlCallback(int kind, int value)
{
    if (kind != 0 || value == 0) {
        return;
    }
    const SpVector* move = reinterpret_cast<const SpVector*>(static_cast<intptr_t>(value));
    for (SpVector& v : m_positions) {
        v.x += move->x;
        v.y += move->y;
        v.z += move->z;
    }
    for (_stParticlePV* q = m_active; q; q = q->next) {
        q->position.x += move->x;
        q->position.y += move->y;
        q->position.z += move->z;
    }
}

void _acmSparklingTail::_InitParticleList() { AcmInitParticleList(m_pool, P().poolSize, &m_free, &m_active); }

_acmSparklingTail::_stParticlePV* _acmSparklingTail::_GetIdlingParticle() { return AcmTakeIdle(&m_free); }

void _acmSparklingTail::_DeleteParticle()
{
    AcmFreeDead(&m_active, &m_free, [](const _stParticlePV* q) { return q->dead != 0; });
}

int _acmSparklingTail::_CreateParticle(_stParticlePV* q, const SpVector& position)
{
    if (!q) {
        return 0;
    }
    const _acmSparklingTailParam& p = P();
    q->dead = 0;
    q->position = position;
    if (p.velocityMode == 1) {
        const SpVector d = AcmRandomUnit();
        const float speed = p.speed[0] + SpkRandom(p.speed[1] - p.speed[0]);
        q->velocity = AcmVec(d.x * speed, d.y * speed, d.z * speed);
    } else if (p.velocityMode == 0) {
        const float x = AcmTableLerp(p.velocity[0]);
        const float y = AcmTableLerp(p.velocity[1]);
        const float z = AcmTableLerp(p.velocity[2]);
        q->velocity = AcmVec(x, y, z);
    } else {
        // Modes the data does not name start still, not with a recycled slot's speed.
        q->velocity = AcmVec(0.0f, 0.0f, 0.0f);
    }
    const float ax = AcmTableLerp(p.accel[0]);
    const float ay = AcmTableLerp(p.accel[1]);
    const float az = AcmTableLerp(p.accel[2]);
    q->accel = AcmVec(ax, ay, az);
    q->width = AcmTableLerp(p.width);
    q->height = p.keepAspect ? AcmKeepAspect(q->width, p.width[0], p.height[0]) : AcmTableLerp(p.height);
    q->angle = AcmDegreeToAngle(AcmTableLerp(p.angle));
    StartPattern(m_common, p.randomStart != 0, p.startPattern, p.frameTime, &q->pattern, &q->patternTimer);
    q->sizeAge = q->colorAge = 0.0f;
    q->life = p.lifeValue;
    AcmLinkActive(&m_active, q);
    ++m_emitted;
    return 1;
}

int _acmSparklingTail::_CheckDelete(_stParticlePV* q, float dt)
{
    if (AcmLifeEnds(P().lifeMode, P().lifeValue, &q->life, q->velocity, dt)) {
        q->dead = 1;
    }
    return q->dead;
}

void _acmSparklingTail::_ParticleMainExec(_stParticlePV* q, float dt)
{
    if (q->dead) {
        return; // removed in an earlier draw of this frame; freed at the next step
    }
    const _acmSparklingTailParam& p = P();
    float uv[4];
    SheetStep(&q->pattern, &q->patternTimer, dt, uv);
    float sx = 1.0f, sy = 1.0f;
    if (p.sizeMode != 0) {
        SizeScale(m_common, &q->sizeAge, dt, &sx, &sy);
    }
    AcmMove(&q->velocity, &q->position, q->accel, dt);
    if (_CheckDelete(q, dt)) {
        return;
    }
    const uint32_t color = RecordColor(&q->colorAge, dt);
    if (p.rotation > 0) {
        q->angle = _Vector2Angle(q->velocity, p.rotation == 1);
    }
    if (!AcmWriteRecord(&m_records[m_recordNum], q->position, color, q->width * sx, q->height * sy, uv, q->angle,
                        m_surface)) {
        q->dead = 1; // data that drives a particle out of the numbers ends it
        return;
    }
    ++m_recordNum;
}

void _acmSparklingTail::_Release()
{
    ReleaseCurves();
    m_pathSpline.Create(nullptr, 0); // frees the spline's keys
    FreeBuffers({reinterpret_cast<void**>(&m_records), reinterpret_cast<void**>(&m_pool)});
    m_active = m_free = nullptr;
}
