// The sparkling tail: particles scattered along the stretch its leaf (or a node of
// the branch's coordinate object) travelled since the last frame, on a straight line,
// a Bezier curve or a key spline through the last positions. The particles move,
// age, scale, change colour and texture cell like the particle emitters' and are
// queued on the leaf's primitive drawable as point sprites in world space.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkPrimitive.h"
#include "system/IzInterpolation.h"
#include "utility/mistrel/momentum/acm_particle.h"

struct _acmSparklingTailParam {
    uint32_t pathMode;      // 0 straight, 1 Bezier through three positions, 2 spline through five
    float start;            // on the module's own accumulated time
    int32_t count[2];       // particles per frame, minimum and maximum
    int32_t node;           // below 0: the leaf's own position
    float offset[3];
    float width[2];
    float height[2];
    int32_t keepAspect;
    int32_t sizeMode;       // non-zero: the scale keys animate the size
    const _acmKeyList* sizeKeys;
    int32_t sizeLoop;       // 1 loops
    int32_t colorMode;      // 0 keys, 1 material, 2 keys + material, 3 keys x material
    int32_t blend;
    int32_t poolSize;
    int32_t limitMode;      // 1 particles emitted, 2 accumulated time
    float limitValue;
    float angle[2];         // degrees
    int32_t rotation;       // 1 follows the velocity (arccos), above 1 (table), else the birth angle
    int32_t velocityMode;   // 0 per axis, 1 random direction with a speed range
    float velocity[3][2];
    float speed[2];
    float accel[3][2];
    int32_t lifeMode;       // 0 lifetime, 1 dies at a speed reached, 2 at a speed fallen to
    float lifeValue;
    const _acmKeyList* colorKeys;
    int32_t colorLoop;
    int32_t sheet;          // 1 animates the texture cells
    int32_t textureIndex;
    int32_t surface;        // copied into every draw record
    float frameTime;
    int32_t patternLoop;
    int32_t columns;
    int32_t rows;
    int32_t startPattern;
    int32_t endPattern;
    int32_t direction;      // 0 forward, 1 backward
    int32_t randomStart;
};
static_assert(sizeof(_acmSparklingTailParam) == 216);
static_assert(offsetof(_acmSparklingTailParam, width) == 32);
static_assert(offsetof(_acmSparklingTailParam, poolSize) == 72);
static_assert(offsetof(_acmSparklingTailParam, lifeMode) == 156);
static_assert(offsetof(_acmSparklingTailParam, colorKeys) == 164);
static_assert(offsetof(_acmSparklingTailParam, randomStart) == 212);

class _acmSparklingTail : public _acmParticleBase {
public:
    using _stParticlePV = _acmParticleBillboardPV::_stParticlePV;
    static constexpr int kMaxPath = 5;

    _acmSparklingTail(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmSparklingTail() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 105; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;
    // Kind 0: `value` is the address of a vector added to every recorded position
    // and every live particle.
    void ControlCallback(int kind, int value) override;

    _stParticlePV* m_pool = nullptr;
    _stParticlePV* m_active = nullptr;
    _stParticlePV* m_free = nullptr;
    IzInterpolationBezierAD3Point m_bezier;
    IzInterpolationKBSpline m_pathSpline;
    IzInterpolationKBSpline::Key m_pathKeys[kMaxPath] = {};
    float m_keyTimes[kMaxPath] = {};
    SpVector m_positions[kMaxPath] = {};
    _spkPrimitiveParticle* m_records = nullptr;
    _spkPrimEntryParticle m_entry{};
    int32_t m_pathNum = 2;      // positions the path mode keeps
    int32_t m_recorded = 0;     // positions recorded so far
    uint32_t m_recordNum = 0;
    float m_step = 0.0f;        // of the last frame, for the draw
    int32_t m_zeroEmitted = 0;  // a zero-step frame has emitted since the last real step

private:
    const _acmSparklingTailParam& P() const { return *static_cast<const _acmSparklingTailParam*>(m_param); }
    void _InitParticleList();
    _stParticlePV* _GetIdlingParticle();
    int _CreateParticle(_stParticlePV* p, const SpVector& position);
    void _DeleteParticle();
    void _ParticleMainExec(_stParticlePV* p, float dt);
    int _CheckDelete(_stParticlePV* p, float dt);
    void _GetLinearPoint(SpVector* out, float f) const;
    // The key times of the five-position path spline.
    void _CreatePointSplineObject();
    // The frame's particles along the path.
    void Emit(int32_t count);
    void _Release();
};
