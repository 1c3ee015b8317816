/*
 * Simulates a fixed pool of particles and draws them as point-sprite records. ExecCalling1st
 * allocates the pool and an equally long record array and can run a pre-warm; ExecCallingNow then
 * emits, steps the active list and rebuilds the records, which DrawCallingNow hands to the drawer.
 * Stepping a particle only marks it dead, and _DeleteParticle returns the marked ones to the free
 * list once the walk is over. The finishing call and the destructor both go through _Release.
 */
#include <cmath>

#include "utility/mistrel/momentum/acm_animator.h"
#include "utility/mistrel/momentum/acm_particle.h"
#include "utility/mistrel/momentum/acm_particle_list.h"

namespace {

// out = matrix x point, translation included; in place when the point is null.
void _MatrixCalcPoint(SpVector* out, const SpMatrix* matrix, const SpVector* point)
{
    SpVector p = point ? *point : *out;
    // Positions built by AcmVec carry w = 0, so the copy is given the w = 1 of a point.
    p.w = 1.0f;
    SpkMatrixCalcPoint(out, matrix, &p);
}

} // namespace

_acmParticleBillboardPV::_acmParticleBillboardPV(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmParticleBase(trunk, branch, leaf, SpkMakeTag("MPBP"))
{
    if (!Block(sizeof(_acmParticleBillboardPVParam))) {
        return;
    }
    TakeCommon(AcmParticleCommon(P()));
}

_acmParticleBillboardPV::~_acmParticleBillboardPV() { _Release(); }

_ackMomBase* _acmParticleBillboardPV::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmParticleBillboardPV(t, b, l);
}

void _acmParticleBillboardPV::ExecCalling1st(SpMatrix*, float)
{
    if (Failed()) {
        return;
    }
    const _acmParticleBillboardPVParam& p = P();
    if (!StartSheet(m_common, p.direction)) {
        return;
    }
    m_pool = static_cast<_stParticlePV*>(Allocate(p.poolSize, sizeof(_stParticlePV)));
    m_records = static_cast<_spkPrimitiveParticle*>(Allocate(p.poolSize, sizeof(_spkPrimitiveParticle)));
    if (!m_pool || !m_records) {
        Fail();
        return;
    }
    if (!StartTexture(p.textureIndex)) {
        return;
    }
    m_surface = uint32_t(p.surface);
    _InitParticleList();
    m_blend = uint32_t(p.blend);
    if (!StartCurves(m_common)) {
        return;
    }
    m_invColumns = 1.0f / float(m_columns);
    m_invRows = 1.0f / float(m_rows);
    // A full timer makes the first ExecCallingNow emit at once instead of waiting one interval.
    m_emitTimer = p.interval;
    // Each pass emits, then ages every active particle by one interval, until the prewarm time is
    // covered or the step cap is hit: interval 0.5 and prewarm 1.2 take three passes (0.5, 1.0,
    // 1.5). An interval near 0 would barely advance t, so it skips the pre-warm.
    if (p.interval > 0.0001f && p.prewarm > 0.0001f) {
        float t = 0.0f;
        for (int steps = 0; steps < ACM_PREWARM_STEPS; ++steps) {
            for (int32_t i = 0; i < p.perEmission; ++i) {
                // Tested before each particle, so a limit of 10 with 4 per emission gives 4, 8 and
                // then exactly 10.
                if (p.limitMode == 1 && float(m_emitted) >= p.limitValue) {
                    break;
                }
                _stParticlePV* q = _GetIdlingParticle();
                if (!q) {
                    break;
                }
                _CreateParticle(q, nullptr);
            }
            for (_stParticlePV* q = m_active; q; q = q->next) {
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

void _acmParticleBillboardPV::Emit(const SpMatrix* emitter)
{
    for (int32_t i = 0; i < P().perEmission; ++i) {
        _stParticlePV* q = _GetIdlingParticle();
        if (!q) {
            break; // the pool is used up
        }
        _CreateParticle(q, emitter);
    }
}

void _acmParticleBillboardPV::ExecCallingNow(SpMatrix* matrix, float dt)
{
    if (Failed() || !m_pool) {
        return;
    }
    const _acmParticleBillboardPVParam& p = P();
    m_emitTimer += dt;
    m_elapsed += dt;
    AcmEmitterScale(m_scale, matrix);
    // The limit is tested once for the whole emission, which may pass it.
    if (m_emitTimer >= p.interval && !(p.limitMode == 2 && m_elapsed >= p.limitValue) &&
        !(p.limitMode == 1 && int64_t(m_emitted) >= nnTruncateToInt(double(p.limitValue)))) {
        Emit(matrix);
        // The timer restarts from zero and drops any surplus, so a call emits at most once:
        // interval 0.1 with dt 0.25 gives one emission, not two.
        m_emitTimer = 0.0f;
    }
    if (p.rotation > 0) {
        CameraAxes();
    }
    m_recordNum = 0;
    // Coordinates 1 and 3 took the emitter's translation at birth and stay where they are; the
    // others keep emitter-relative positions and are transformed on every step.
    const SpMatrix* carried = p.coordinate == 1 || p.coordinate == 3 ? nullptr : matrix;
    for (_stParticlePV* q = m_active; q; q = q->next) {
        _ParticleMainExec(q, carried, dt);
    }
    _DeleteParticle();
}

void _acmParticleBillboardPV::ExecCallingFinished(SpMatrix*, float) { _Release(); }

void _acmParticleBillboardPV::DrawCallingNow(SpMatrix*, float)
{
    if (Failed() || !m_active) {
        return;
    }
    DrawRecords(m_records, m_recordNum, &m_entry);
}

void _acmParticleBillboardPV::_InitParticleList() { AcmInitParticleList(m_pool, P().poolSize, &m_free, &m_active); }

_acmParticleBillboardPV::_stParticlePV* _acmParticleBillboardPV::_GetIdlingParticle() { return AcmTakeIdle(&m_free); }

void _acmParticleBillboardPV::_DeleteParticle()
{
    AcmFreeDead(&m_active, &m_free, [](const _stParticlePV* q) { return q->dead != 0; });
}

int _acmParticleBillboardPV::_CreateParticle(_stParticlePV* q, const SpMatrix* emitter)
{
    if (!q) {
        return 0;
    }
    const _acmParticleBillboardPVParam& p = P();
    q->dead = 0;
    SpVector origin;
    AcmParticleOrigin(&origin, p.origin, p.cameraOrigin != 0);
    AcmParticleBirthPlace(&q->position, origin, p.shape, p.radius, p.box);
    if (p.velocityMode == 1) {
        AcmRadialVelocity(&q->velocity, q->position, origin, SpkRandomRange(p.speed[0], p.speed[1]));
    } else {
        // Drawn into locals because C++ leaves the evaluation order of call arguments open; this
        // fixes the draws as x, y, z.
        const float x = SpkRandomRange(p.velocity[0][0], p.velocity[0][1]);
        const float y = SpkRandomRange(p.velocity[1][0], p.velocity[1][1]);
        const float z = SpkRandomRange(p.velocity[2][0], p.velocity[2][1]);
        q->velocity = AcmVec(x, y, z);
        if ((p.coordinate == 2 || p.coordinate == 3) && emitter) {
            SpkMatrixCalcVector(&q->velocity, emitter, nullptr);
        }
    }
    // Added only after the velocity is set, since the radial case measures its direction from the
    // untranslated origin.
    if ((p.coordinate == 1 || p.coordinate == 3) && emitter) {
        q->position.x += emitter->m[12];
        q->position.y += emitter->m[13];
        q->position.z += emitter->m[14];
    }
    const float ax = SpkRandomRange(p.accel[0][0], p.accel[0][1]);
    const float ay = SpkRandomRange(p.accel[1][0], p.accel[1][1]);
    const float az = SpkRandomRange(p.accel[2][0], p.accel[2][1]);
    q->accel = AcmVec(ax, ay, az);
    q->width = SpkRandomRange(p.width[0], p.width[1]);
    // With the aspect kept, only the two minimums count and no height is drawn: width minimum 2,
    // height minimum 4 and a drawn width of 3 give 3 / 2 * 4 = 6.
    q->height = p.keepAspect ? AcmKeepAspect(q->width, p.width[0], p.height[0]) : SpkRandomRange(p.height[0], p.height[1]);
    q->angle = AcmDegreeToAngle(SpkRandomRange(p.angle[0], p.angle[1]));
    StartPattern(m_common, p.randomStart != 0, p.startPattern, p.frameTime, &q->pattern, &q->patternTimer);
    q->sizeAge = q->colorAge = 0.0f;
    q->life = p.lifeValue;
    AcmLinkActive(&m_active, q);
    // Counts births, and deaths do not lower it, so limit mode 1 caps the total emitted rather
    // than the number alive.
    ++m_emitted;
    return 1;
}

int _acmParticleBillboardPV::_CheckDelete(_stParticlePV* q, float dt)
{
    if (AcmLifeEnds(P().lifeMode, P().lifeValue, &q->life, q->velocity, dt)) {
        q->dead = 1;
    }
    return q->dead;
}

void _acmParticleBillboardPV::_ParticlePreExec(_stParticlePV* q, float dt)
{
    if (_CheckDelete(q, dt)) {
        return;
    }
    q->colorAge += dt;
    AcmPreExecSize(&q->sizeAge, dt, m_sizeLength, m_common.sizeLoop == 1);
    AcmMove(&q->velocity, &q->position, q->accel, dt);
}

void _acmParticleBillboardPV::_ParticleMainExec(_stParticlePV* q, const SpMatrix* matrix, float dt)
{
    const _acmParticleBillboardPVParam& p = P();
    float uv[4];
    SheetStep(&q->pattern, &q->patternTimer, dt, uv);
    float sx = 1.0f, sy = 1.0f;
    if (p.sizeMode != 0) {
        SizeScale(m_common, &q->sizeAge, dt, &sx, &sy);
    }
    sx *= m_scale[0];
    sy *= m_scale[1];
    AcmMove(&q->velocity, &q->position, q->accel, dt);
    if (p.rotation > 0) {
        // Replaces the birth angle on every step, after the move so that it follows the new
        // velocity. ExecCallingNow calls CameraAxes beforehand for the same rotation values.
        q->angle = _Vector2Angle(q->velocity, p.rotation == 1);
    }
    // Checked after the move, so speed modes see the updated velocity, and a particle that dies
    // here leaves no record for this step.
    if (_CheckDelete(q, dt)) {
        return;
    }
    const uint32_t color = RecordColor(&q->colorAge, dt);
    SpVector position = q->position;
    if (matrix) {
        _MatrixCalcPoint(&position, matrix, nullptr);
    }
    if (!AcmWriteRecord(&m_records[m_recordNum], position, color, q->width * sx, q->height * sy, uv, q->angle,
                        m_surface)) {
        q->dead = 1; // data that drives a particle out of the numbers ends it
        return;
    }
    // Advances only after a successful write, so the next particle reuses a rejected slot. One
    // record at most per active particle keeps the index within the array, which is as long as the
    // pool.
    ++m_recordNum;
}

void _acmParticleBillboardPV::_Release()
{
    ReleaseCurves();
    FreeBuffers({reinterpret_cast<void**>(&m_records), reinterpret_cast<void**>(&m_pool)});
    // Both lists point into the pool, so they are cleared with it; DrawCallingNow then returns
    // early on the empty active list.
    m_active = m_free = nullptr;
}
