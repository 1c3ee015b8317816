/*
 * Gives out billboard particles from the nodes of the branch's coordinate object and moves,
 * colours and records them step by step. ExecCalling1st claims the buffers, chains the pool into a
 * free list and may run some intervals ahead of time; it has to succeed before ExecCallingNow does
 * any work. A frame step first runs NodeStep, which refreshes the per-node arrays and gives birth
 * to particles, then walks the active list to write draw records, and last returns dead particles
 * to the free list. A particle finds its node's movement and pull through its slot, the index into
 * those arrays. DrawCallingNow only hands over the records of the latest step.
 */
#include <cmath>
#include <initializer_list>

#include "nn/SpkSpangleBase.h"
#include "utility/mistrel/momentum/acm_animator.h"
#include "utility/mistrel/momentum/acm_particle.h"
#include "utility/mistrel/momentum/acm_particle_list.h"
#include "utility/mistrel/momentum/acm_tail_node.h"

_acmParticleBillboardND::_acmParticleBillboardND(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmParticleBase(trunk, branch, leaf, SpkMakeTag("MPBN"))
{
    if (!Block(sizeof(_acmParticleBillboardNDParam))) {
        return;
    }
    TakeCommon(AcmParticleCommon(P()));
    bool ok = true;
    m_nodeNum = KeyNum(Keys(P().nodes, sizeof(_acdMomParam), &ok));
    if (!ok) {
        Fail();
    }
}

_acmParticleBillboardND::~_acmParticleBillboardND() { _Release(); }

_ackMomBase* _acmParticleBillboardND::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmParticleBillboardND(t, b, l);
}

void _acmParticleBillboardND::ExecCalling1st(SpMatrix* matrix, float)
{
    if (Failed()) {
        return;
    }
    const _acmParticleBillboardNDParam& p = P();
    if (!StartSheet(m_common, -1)) {
        return;
    }
    m_pool = static_cast<_stParticleND*>(Allocate(p.poolSize, sizeof(_stParticleND)));
    m_records = static_cast<_spkPrimitiveParticle*>(Allocate(p.poolSize, sizeof(_spkPrimitiveParticle)));
    // Allocate is handed a signed count here. A node count above 0x7FFFFFFF would turn negative in
    // the cast, so 0 is asked for instead.
    const int32_t nodes = int32_t(m_nodeNum > 0x7FFFFFFFu ? 0 : m_nodeNum);
    m_previous = static_cast<SpVector*>(Allocate(nodes, sizeof(SpVector)));
    m_moved = static_cast<SpVector*>(Allocate(nodes, sizeof(SpVector)));
    m_pull = static_cast<SpVector*>(Allocate(nodes, sizeof(SpVector)));
    // One missing buffer fails the whole module. Those already obtained stay in their members
    // until _Release hands them back.
    if (!m_pool || !m_records || !m_previous || !m_moved || !m_pull) {
        Fail();
        return;
    }
    // Particles read m_moved and m_pull by slot even when their node was given no value this step,
    // so zero has to mean "no offset" from the start.
    for (uint32_t i = 0; i < m_nodeNum; ++i) {
        m_previous[i] = m_moved[i] = m_pull[i] = AcmVec(0.0f, 0.0f, 0.0f);
    }
    // Needs m_pool allocated, and has to come before the pre-warm, whose NodeStep already takes
    // particles from the free list.
    _InitParticleList();
    if (!StartTexture(p.textureIndex)) {
        return;
    }
    m_surface = uint32_t(p.surface);
    m_blend = uint32_t(p.blend);
    if (!StartCurves(m_common)) {
        return;
    }
    m_invColumns = 1.0f / float(m_columns);
    m_invRows = 1.0f / float(m_rows);
    // Starting the timer at a full interval makes the first ExecCallingNow emit at once instead of
    // waiting one interval.
    m_emitTimer = p.interval;
    if (!m_branchStatus || !m_branchStatus->coordinate) {
        Fail();
        return;
    }
    // Runs the emitter ahead in whole intervals: with an interval of 0.5 and a prewarm of 2.0 it
    // takes four steps. A particle born in a step is also aged by that step, so those of the first
    // step end up four intervals old. ACM_PREWARM_STEPS bounds the loop when the interval is tiny
    // against the prewarm time. m_elapsed is not advanced, so a time limit (limitMode 2) counts
    // from the first frame step.
    if (p.interval > 0.0001f && p.prewarm > 0.0001f) {
        float t = 0.0f;
        for (int steps = 0; steps < ACM_PREWARM_STEPS; ++steps) {
            // The limit is tested between steps, not between births. With a limit of 10 and 4
            // births a step, the loop stops after the third step, at 12.
            if (p.limitMode == 1 && float(m_emitted) >= p.limitValue) {
                break;
            }
            NodeStep(matrix, true, true);
            for (_stParticleND* q = m_active; q; q = q->next) {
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

void _acmParticleBillboardND::_GetUseMatrix(SpMatrix* out, const SpMatrix* leaf) const
{
    AcmCoordinateBase(out, this, leaf);
}

// Works out where each node stands in the use frame, then derives its pull and movement and, if
// asked, emits from it. The position is remembered in both kinds of step, but the pre-warm leaves
// pull and movement at zero.
void _acmParticleBillboardND::NodeStep(const SpMatrix* leaf, bool emit, bool prewarm)
{
    SpkSpangleBase* coordinate = m_branchStatus->coordinate;
    SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    SpMatrix use;
    _GetUseMatrix(&use, leaf);
    for (uint32_t i = 0; i < m_nodeNum; ++i) {
        const _acdMomParam& node = Node(i);
        SpMatrix n, w;
        // A node the object lacks has no matrix to read: it sits this step out.
        if (!coordinate->GetNodeMatrix(&n, unsigned(node.node))) {
            continue;
        }
        SpkMatrixMul(&w, &use, &n);
        const SpVector p = AcmVec(w.m[12], w.m[13], w.m[14]);
        if (!prewarm) {
            // The pull is an offset of length node.pull from the node towards the camera: with the
            // camera straight ahead on Z and a pull of 2 it is (0, 0, 2).
            if (std::fabs(node.pull) > 0.0001f && camera) {
                SpVector c;
                camera->GetPosition(&c);
                SpVector d = AcmVec(c.x - p.x, c.y - p.y, c.z - p.z);
                SpkVectorUnit(&d);
                m_pull[i] = AcmVec(d.x * node.pull, d.y * node.pull, d.z * node.pull);
            }
            // Until one frame step has finished, m_previous may still hold the zeros from
            // ExecCalling1st, and the difference would be a jump from the origin to the node.
            if (m_nodesSeen) {
                m_moved[i] = AcmVec(p.x - m_previous[i].x, p.y - m_previous[i].y, p.z - m_previous[i].z);
            }
        }
        if (emit) {
            SpVector d = AcmVec(node.direction[0], node.direction[1], node.direction[2]);
            // The pre-warm turns the direction by the node alone, the frame step by
            // the node in the use frame.
            SpkMatrixCalcVector(&d, prewarm ? &n : &w, nullptr);
            for (int32_t k = 0; k < node.count; ++k) {
                // One random factor scales the whole direction vector, so births are strewn along
                // the line from the node to the tip of d. With d = (0, 0, 4) and r = 0.25 the
                // birth point lies 1 unit out.
                const float r = SpkRandom(1.0f);
                _stParticleND* q = _GetIdlingParticle();
                if (!q) {
                    break; // the pool is used up
                }
                _CreateParticleND(q, AcmVec(p.x + d.x * r, p.y + d.y * r, p.z + d.z * r), node, int(i), n);
            }
        }
        m_previous[i] = p;
    }
}

void _acmParticleBillboardND::ExecCallingNow(SpMatrix* matrix, float dt)
{
    if (Failed() || !m_pool) {
        return;
    }
    const _acmParticleBillboardNDParam& p = P();
    m_emitTimer += dt;
    m_elapsed += dt;
    m_step = dt;
    AcmEmitterScale(m_scale, matrix);
    if (!m_branchStatus || !m_branchStatus->coordinate) {
        Fail();
        return;
    }
    // Three tests must agree: the interval has run out, the time limit is not reached (mode 2),
    // and the birth count is below the limit (mode 1). The count limit is truncated, so 2.5 stops
    // emission once 2 particles have been born.
    const bool emit = !(m_emitTimer < p.interval) && !(p.limitMode == 2 && m_elapsed >= p.limitValue) &&
                      !(p.limitMode == 1 && int64_t(m_emitted) >= nnTruncateToInt(double(p.limitValue)));
    if (emit) {
        // The overshoot is dropped, not carried over: an interval of 0.1 and a step of 0.25 give
        // one emission, not two.
        m_emitTimer = 0.0f;
    }
    // Has to run before the particle loop, which reads the m_moved and m_pull values set here.
    // m_nodesSeen is raised only afterwards, so this first call still sees it clear.
    NodeStep(matrix, emit, false);
    m_nodesSeen = 1;
    if (p.rotation > 0) {
        CameraAxes();
    }
    // Records are packed afresh each step. An active particle adds at most one, and both buffers
    // hold poolSize entries, so the index stays inside m_records.
    m_recordNum = 0;
    for (_stParticleND* q = m_active; q; q = q->next) {
        _ParticleMainExec(q, dt);
    }
    // Dead particles are only flagged during the walk and unlinked here, because the loop above
    // still follows their next pointers.
    _DeleteParticle();
}

void _acmParticleBillboardND::ExecCallingFinished(SpMatrix*, float) { _Release(); }

void _acmParticleBillboardND::DrawCallingNow(SpMatrix*, float)
{
    if (Failed() || !m_active) {
        return;
    }
    DrawRecords(m_records, m_recordNum, &m_entry);
}

void _acmParticleBillboardND::_InitParticleList() { AcmInitParticleList(m_pool, P().poolSize, &m_free, &m_active); }

_acmParticleBillboardND::_stParticleND* _acmParticleBillboardND::_GetIdlingParticle() { return AcmTakeIdle(&m_free); }

void _acmParticleBillboardND::_DeleteParticle()
{
    AcmFreeDead(&m_active, &m_free, [](const _stParticleND* q) { return (q->flags & DEAD) != 0; });
}

// Fills a particle already taken off the free list and links it into the active list. The slot
// ties it to its node for the rest of its life.
int _acmParticleBillboardND::_CreateParticleND(_stParticleND* q, const SpVector& point, const _acdMomParam& node,
                                               int slot, const SpMatrix& nodeMatrix)
{
    if (!q) {
        return 0;
    }
    const _acmParticleBillboardNDParam& p = P();
    // A recycled particle still carries DEAD and FOLLOWING from its former life.
    q->flags = 0;
    const SpVector dir = AcmRandomUnit();
    // Shape 0 draws a distance from the radius and so fills the ball; other shapes put the
    // particle exactly at the radius, on its shell.
    const float r = p.shape == 0 ? SpkRandom(node.radius) : node.radius;
    q->position = AcmVec(point.x + dir.x * r, point.y + dir.y * r, point.z + dir.z * r);
    if (p.velocityMode == 1) {
        AcmRadialVelocity(&q->velocity, q->position, point, SpkRandomRange(p.velocity[0][0], p.velocity[0][1]));
    } else {
        // The draws go into locals first because C++ leaves the evaluation order of function
        // arguments open; this fixes which random number goes to which axis.
        const float x = SpkRandomRange(p.velocity[0][0], p.velocity[0][1]);
        const float y = SpkRandomRange(p.velocity[1][0], p.velocity[1][1]);
        const float z = SpkRandomRange(p.velocity[2][0], p.velocity[2][1]);
        q->velocity = AcmVec(x, y, z);
        if (node.turnVelocity == 1) {
            SpkMatrixCalcVector(&q->velocity, &nodeMatrix, nullptr);
        }
    }
    const float ax = SpkRandomRange(p.accel[0][0], p.accel[0][1]);
    const float ay = SpkRandomRange(p.accel[1][0], p.accel[1][1]);
    const float az = SpkRandomRange(p.accel[2][0], p.accel[2][1]);
    q->accel = AcmVec(ax, ay, az);
    if (node.turnAccel == 1) {
        SpkMatrixCalcVector(&q->accel, &nodeMatrix, nullptr);
    }
    q->width = SpkRandomRange(p.width[0], p.width[1]);
    q->height = p.keepAspect ? AcmKeepAspect(q->width, p.width[0], p.height[0]) : SpkRandomRange(p.height[0], p.height[1]);
    q->angle = AcmDegreeToAngle(SpkRandomRange(p.angle[0], p.angle[1]));
    StartPattern(m_common, p.randomStart != 0, p.startPattern, p.frameTime, &q->pattern, &q->patternTimer);
    q->weight = 1.0f;
    q->decay = SpkRandomRange(p.decay[0], p.decay[1]);
    q->age = q->sizeAge = q->colorAge = 0.0f;
    q->life = SpkRandomRange(p.life[0], p.life[1]);
    q->slot = slot;
    AcmLinkActive(&m_active, q);
    ++m_emitted;
    return 1;
}

// Takes dt off the life and flags the particle at zero or below. It does not unlink it, so callers
// may be in the middle of walking the list.
int _acmParticleBillboardND::_CheckDelete(_stParticleND* q, float dt)
{
    q->life -= dt;
    if (q->life <= 0.0f) {
        q->flags |= DEAD;
    }
    return q->flags & DEAD;
}

void _acmParticleBillboardND::_ParticlePreExec(_stParticleND* q, float dt)
{
    // A negative lower life bound makes the particles immortal, so their life is not run down.
    if (!(P().life[0] < 0.0f) && _CheckDelete(q, dt)) {
        return;
    }
    // q->age is left alone here, so the velocityRate and acceleration terms of the frame step
    // start from age zero even for pre-warmed particles.
    q->colorAge += dt;
    AcmPreExecSize(&q->sizeAge, dt, m_sizeLength, m_common.sizeLoop == 1);
    AcmMove(&q->velocity, &q->position, q->accel, dt);
}

void _acmParticleBillboardND::_AddNodeMove(_stParticleND* q)
{
    const SpVector& m = m_moved[q->slot];
    q->position.x += m.x * q->weight;
    q->position.y += m.y * q->weight;
    q->position.z += m.z * q->weight;
    q->weight -= q->decay;
    if (q->weight < 0.0f) {
        q->weight = 0.0f;
    }
}

void _acmParticleBillboardND::_ParticleMainExec(_stParticleND* q, float dt)
{
    const _acmParticleBillboardNDParam& p = P();
    const bool mortal = !(p.life[0] < 0.0f);
    q->age += dt;
    if (mortal && _CheckDelete(q, dt)) {
        return;
    }
    float uv[4];
    SheetStep(&q->pattern, &q->patternTimer, dt, uv);
    float sx = 1.0f, sy = 1.0f;
    if (p.sizeMode != 0) {
        SizeScale(m_common, &q->sizeAge, dt, &sx, &sy);
    }
    sx *= m_scale[0];
    sy *= m_scale[1];
    // The speed changes linearly with age. At a rate of -0.5 and an age of 3, f is -1.5 and the
    // particle would run backwards at half speed; the clamp holds f at -1, where its own velocity
    // adds nothing.
    float f = p.velocityRate * q->age;
    if (p.velocityClamp == 1 && f < -1.0f) {
        f = -1.0f;
    }
    q->position.x += (q->velocity.x * (1.0f + f) + q->accel.x * q->age) * dt;
    q->position.y += (q->velocity.y * (1.0f + f) + q->accel.y * q->age) * dt;
    q->position.z += (q->velocity.z * (1.0f + f) + q->accel.z * q->age) * dt;
    if (q->weight <= 0.0001f) {
        q->flags |= FOLLOWING;
    } else if (!(q->flags & FOLLOWING)) {
        q->flags |= FOLLOWING; // born this step: the node's movement is older than it
    } else {
        _AddNodeMove(q);
    }
    if (p.rotation > 0) {
        q->angle = _Vector2Angle(q->velocity, p.rotation == 1);
    }
    uint32_t color = RecordColor(&q->colorAge, dt);
    // Every particle whose life is below the fade time fades, an immortal one by the
    // life it was drawn with (which never runs down). A life below 0 gives no alpha
    // rather than a negative one.
    if (q->life < p.fade) {
        // Alpha is the low byte and falls in proportion to the life left: alpha 200 with a life of
        // 0.5 and a fade of 2 gives 50. The negated test also sends a NaN to 0 before the
        // conversion to an integer.
        const float alpha = float(color & 0xFFu) * q->life / p.fade;
        const uint32_t a = !(alpha > 0.0f) ? 0u : alpha >= 255.0f ? 255u : uint32_t(nnTruncateToInt(double(alpha)));
        color = (color & ~0xFFu) | a;
    }
    // The pull goes into the drawn position only. Added to q->position it would build up from step
    // to step.
    const SpVector& pull = m_pull[q->slot];
    const SpVector position = AcmVec(q->position.x + pull.x, q->position.y + pull.y, q->position.z + pull.z);
    // On failure m_recordNum stays put, so the next particle reuses this record.
    if (!AcmWriteRecord(&m_records[m_recordNum], position, color, q->width * sx, q->height * sy, uv, q->angle,
                        m_surface)) {
        q->flags |= DEAD; // data that drives a particle out of the numbers ends it
        return;
    }
    ++m_recordNum;
}

// Runs from ExecCallingFinished and again from the destructor. Both lists thread through m_pool,
// so their heads are cleared with it; DrawCallingNow then finds no active particle and returns.
void _acmParticleBillboardND::_Release()
{
    ReleaseCurves();
    FreeBuffers({reinterpret_cast<void**>(&m_previous), reinterpret_cast<void**>(&m_moved),
                 reinterpret_cast<void**>(&m_pull), reinterpret_cast<void**>(&m_pool),
                 reinterpret_cast<void**>(&m_records)});
    m_active = m_free = nullptr;
}
