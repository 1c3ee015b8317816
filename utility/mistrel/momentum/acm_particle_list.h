// The particle emitters' shared per-particle steps: the pool's two intrusive lists
// (active, newest first and doubly linked; free, singly linked), the birth place and
// velocity, motion, life and the random draws. Internal to the emitters.
#pragma once

#include <cmath>
#include <cstdint>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "utility/mistrel/AckMath.h"
#include "utility/mistrel/momentum/acm_particle.h"

// Every record of the pool into the free list in array order; the active list empty.
template <typename P>
void AcmInitParticleList(P* pool, int32_t count, P** freeList, P** active)
{
    *active = nullptr;
    *freeList = count > 0 ? pool : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        pool[i].prev = nullptr;
        pool[i].next = i + 1 < count ? &pool[i + 1] : nullptr;
    }
}

template <typename P>
P* AcmTakeIdle(P** freeList)
{
    P* p = *freeList;
    if (p) {
        *freeList = p->next;
    }
    return p;
}

template <typename P>
void AcmLinkActive(P** active, P* p)
{
    p->prev = nullptr;
    p->next = *active;
    if (*active) {
        (*active)->prev = p;
    }
    *active = p;
}

// Moves every dead record from the active list to the head of the free list.
template <typename P, typename Dead>
void AcmFreeDead(P** active, P** freeList, Dead dead)
{
    for (P* p = *active; p;) {
        P* next = p->next;
        if (dead(p)) {
            if (p->prev) {
                p->prev->next = next;
            } else {
                *active = next;
            }
            if (next) {
                next->prev = p->prev;
            }
            p->prev = nullptr;
            p->next = *freeList;
            *freeList = p;
        }
        p = next;
    }
}

// The block's common fields, as the shared steps read them.
template <typename Param>
_acmParticleBase::Common AcmParticleCommon(const Param& p)
{
    return {p.sizeMode,    p.sizeKeys,  p.sizeLoop, p.colorMode, p.colorKeys,    p.colorLoop,  p.sheet,
            p.textureIndex, p.frameTime, p.patternLoop, p.columns, p.rows, p.startPattern, p.endPattern};
}

// min + (max - min) x the next draw of the runtime's table.
inline float AcmTableLerp(const float range[2])
{
    const float d = _ackGetEasyRndFloatAuto();
    return range[0] + d * (range[1] - range[0]);
}

inline SpVector AcmVec(float x, float y, float z)
{
    SpVector v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = 0.0f;
    return v;
}

// (SpkRandom(2) - 1) for x, y and z in turn, normalised (a zero draw stays zero).
inline SpVector AcmRandomUnit()
{
    const float x = SpkRandom(2.0f) - 1.0f;
    const float y = SpkRandom(2.0f) - 1.0f;
    const float z = SpkRandom(2.0f) - 1.0f;
    SpVector v = AcmVec(x, y, z);
    SpkVectorUnit(&v);
    return v;
}

// The emission origin: as given, or placed in the camera's frame (right, up the world
// Y axis, forward) from its position.
inline void AcmParticleOrigin(SpVector* out, const float origin[3], bool cameraRelative)
{
    SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    *out = AcmVec(origin[0], origin[1], origin[2]);
    if (!cameraRelative || !camera) {
        return;
    }
    SpVector position, view, right, y = AcmVec(0.0f, 1.0f, 0.0f);
    camera->GetPosition(&position);
    camera->GetTarget(&view);
    SpkVectorSub(&view, &view, &position);
    SpkVectorUnit(&view);
    SpkVectorOuterProduct(&right, &view, &y);
    SpkVectorUnit(&right);
    *out = AcmVec(position.x + right.x * origin[0] - view.x * origin[2],
                  position.y + right.y * origin[0] + origin[1] - view.y * origin[2],
                  position.z + right.z * origin[0] - view.z * origin[2]);
}

// A birth place of the emission shape around the origin: 1 on the sphere, 2 in the
// box, 3 on one of the box's six faces, any other in the ball.
inline void AcmParticleBirthPlace(SpVector* out, const SpVector& origin, int32_t shape, float radius,
                                  const float box[3])
{
    const float o[3] = {origin.x, origin.y, origin.z};
    float v[3];
    if (shape == 2 || shape == 3) {
        const int face = shape == 3 ? int(SpkRandomI(6)) : -1;
        for (int a = 0; a < 3; ++a) {
            if (a == face / 2 && face >= 0) {
                v[a] = o[a] + (face % 2 ? -box[a] : box[a]) * 0.5f;
            } else {
                v[a] = o[a] + SpkRandom(box[a]) - box[a] * 0.5f;
            }
        }
    } else {
        const SpVector d = AcmRandomUnit();
        const float r = shape == 1 ? radius : SpkRandom(radius);
        v[0] = o[0] + d.x * r;
        v[1] = o[1] + d.y * r;
        v[2] = o[2] + d.z * r;
    }
    *out = AcmVec(v[0], v[1], v[2]);
}

// Away from the centre at the speed (drawn by the caller first); a random direction
// for a particle born on the centre.
inline void AcmRadialVelocity(SpVector* out, const SpVector& position, const SpVector& centre, float speed)
{
    SpVector d = AcmVec(position.x - centre.x, position.y - centre.y, position.z - centre.z);
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < 0.0001f) {
        d = AcmRandomUnit();
    } else {
        SpkVectorUnit(&d);
    }
    *out = AcmVec(d.x * speed, d.y * speed, d.z * speed);
}

// Height for a width with the ranges' aspect; a width minimum of 0 has no aspect and
// takes the height minimum.
inline float AcmKeepAspect(float width, float widthMin, float heightMin)
{
    return widthMin != 0.0f ? width / widthMin * heightMin : heightMin;
}

// 1 when the particle dies: mode 0 counts its life down, 1 ends at a speed reached,
// 2 at a speed fallen to; other modes never end.
inline bool AcmLifeEnds(int32_t mode, float value, float* life, const SpVector& v, float dt)
{
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    switch (mode) {
    case 0: *life -= dt; return *life <= 0.0f;
    case 1: return value <= speed;
    case 2: return speed <= value;
    default: return false;
    }
}

// The size age of a pre-warm step: wrapped once it reaches a looping curve's length,
// held once it passes a non-looping one's.
inline void AcmPreExecSize(float* age, float dt, float length, bool loop)
{
    *age += dt;
    if (loop) {
        if (*age >= length) {
            *age -= length;
        }
    } else if (*age > length) {
        *age = length;
    }
}

inline void AcmMove(SpVector* velocity, SpVector* position, const SpVector& accel, float dt)
{
    velocity->x += accel.x * dt;
    velocity->y += accel.y * dt;
    velocity->z += accel.z * dt;
    position->x += velocity->x * dt;
    position->y += velocity->y * dt;
    position->z += velocity->z * dt;
}

// The lengths of the matrix's three axes; 1 without a matrix.
inline void AcmEmitterScale(float scale[3], const SpMatrix* m)
{
    for (int i = 0; i < 3; ++i) {
        scale[i] = m ? std::sqrt(m->m[4 * i] * m->m[4 * i] + m->m[4 * i + 1] * m->m[4 * i + 1] +
                                 m->m[4 * i + 2] * m->m[4 * i + 2])
                     : 1.0f;
    }
}

// The point-sprite record of a particle; false (nothing written) when a value is not a
// number the drawer can use.
inline bool AcmWriteRecord(_spkPrimitiveParticle* r, const SpVector& position, uint32_t color, float width,
                           float height, const float uv[4], int32_t angle, uint32_t surface)
{
    *r = {position.x, position.y, position.z, color, width, height, uv[0], uv[1], uv[2], uv[3], angle, surface};
    return std::isfinite(r->x) && std::isfinite(r->y) && std::isfinite(r->z) && std::isfinite(r->width) &&
           std::isfinite(r->height);
}
