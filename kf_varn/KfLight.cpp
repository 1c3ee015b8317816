/*
 * Edits and builds light records in memory the caller owns. Nothing here touches the light
 * context, so a changed record has no effect on a slot until KfSetLight copies it in. Setters
 * write straight into the fields: type numbers pass through one table to become kind codes, points
 * and directions share one vector field, and a range is kept together with its squares. Builders
 * start from a zeroed record, fill it and return it by value.
 */
#include "kf_varn/KfLight.h"

#include <cstring>

#include "kf_varn/KfNotify.h"

namespace {

struct KindRow {
    int32_t type;
    uint32_t kind;
};
// Type and kind numbers overlap without agreeing: type 7 becomes kind 18, while kind 7 belongs to
// type 11. Both columns hold unique values, so the table can be searched either way.
constexpr KindRow kKinds[] = {
    {1, 5}, {2, 6}, {3, 1}, {9, 3}, {4, 2}, {10, 4}, {11, 7}, {7, 18},
};

void SetColor(float* out, const KfColorNNGL* c)
{
    out[0] = c->r;
    out[1] = c->g;
    out[2] = c->b;
    out[3] = c->a;
}

void GetColor(KfColorNNGL* c, const float* in)
{
    c->r = in[0];
    c->g = in[1];
    c->b = in[2];
    c->a = in[3];
}

// The fourth component is set to 1 whatever the caller's vector holds in w, for directions as well
// as points.
void SetPoint(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = 1.0f;
}

void GetPoint(KfVectorNNGL* v, const float* in)
{
    v->x = in[0];
    v->y = in[1];
    v->z = in[2];
    v->w = 1.0f;
}

// The common part of every builder: the vector, colour and specular, no intensity,
// and an unbounded range (near 0, far 1).
KfLightNNGL Record(uint32_t kind, float vx, float vy, float vz, const float color[4],
                   const float specular[4])
{
    KfLightNNGL l;
    // Zeroing first gives the target, angles and intensity a defined value, since nothing below
    // writes them.
    std::memset(&l, 0, sizeof l);
    l.kind = kind;
    SetPoint(l.vector, vx, vy, vz);
    std::memcpy(l.color, color, sizeof l.color);
    std::memcpy(l.specular, specular, sizeof l.specular);
    l.far_range = 1.0f;
    return l;
}

} // namespace

int KflCreateLightHandle(KfLightHandle* h, const KfLightNNGL* light)
{
    // A null source is allowed and gives an all-zero handle; both paths return 1.
    if (light)
        std::memcpy(h, light, sizeof *h);
    else
        std::memset(h, 0, sizeof *h);
    return 1;
}

int KflCreateLightChunkHandle(KfLightHandle*, const void*)
{
    KfNotify(3, 12);
    return 0;
}

void KflInitLightHandle(KfLightHandle* h) { std::memset(h, 0, sizeof *h); }
// Only clears the record; the memory stays with the caller.
void KflDestroyLightHandle(KfLightHandle* h) { std::memset(h, 0, sizeof *h); }

// A type that is not in the table, such as 5, gives kind 0, which KflGetLightType reports as type
// 0.
void KflSetLightType(KfLightHandle* h, int32_t type)
{
    uint32_t kind = 0;
    for (const KindRow& row : kKinds)
        if (row.type == type)
            kind = row.kind;
    // Replaces the low byte and keeps the upper 24 bits: 0x105 set to type 4 becomes 0x102.
    h->kind = (h->kind & ~0xFFu) | kind;
}

int32_t KflGetLightType(const KfLightHandle* h)
{
    for (const KindRow& row : kKinds)
        if (row.kind == (h->kind & 0xFF))
            return row.type;
    return 0;
}

// Ambient, emission and diffuse are three names for the same colour field, so the last one set
// wins.
void KflSetLightAmbientColor(KfLightHandle* h, const KfColorNNGL* c) { SetColor(h->color, c); }
void KflSetLightEmissionColor(KfLightHandle* h, const KfColorNNGL* c) { SetColor(h->color, c); }
void KflSetLightDiffuseColor(KfLightHandle* h, const KfColorNNGL* c) { SetColor(h->color, c); }
void KflGetLightAmbientColor(KfColorNNGL* c, const KfLightHandle* h) { GetColor(c, h->color); }
void KflGetLightEmissionColor(KfColorNNGL* c, const KfLightHandle* h) { GetColor(c, h->color); }
void KflGetLightDiffuseColor(KfColorNNGL* c, const KfLightHandle* h) { GetColor(c, h->color); }
void KflSetLightSpecularColor(KfLightHandle* h, const KfColorNNGL* c) { SetColor(h->specular, c); }
void KflGetLightSpecularColor(KfColorNNGL* c, const KfLightHandle* h) { GetColor(c, h->specular); }

// A parallel light keeps the vector towards the light, the negated direction.
void KflSetLightVector(KfLightHandle* h, const KfVectorNNGL* v)
{
    SetPoint(h->vector, -v->x, -v->y, -v->z);
}

void KflGetLightVector(KfVectorNNGL* v, const KfLightHandle* h)
{
    // Undoes the negation of KflSetLightVector: direction (0, -1, 0) is stored as (0, 1, 0) and
    // reads back as (0, -1, 0).
    v->x = -h->vector[0];
    v->y = -h->vector[1];
    v->z = -h->vector[2];
    v->w = 1.0f;
}

// Uses the same field as KflSetLightVector, without the negation, so setting one overwrites the
// other.
void KflSetLightPosition(KfLightHandle* h, const KfVectorNNGL* v) { SetPoint(h->vector, v->x, v->y, v->z); }
void KflGetLightPosition(KfVectorNNGL* v, const KfLightHandle* h) { GetPoint(v, h->vector); }
void KflSetLightTarget(KfLightHandle* h, const KfVectorNNGL* v) { SetPoint(h->target, v->x, v->y, v->z); }
void KflGetLightTarget(KfVectorNNGL* v, const KfLightHandle* h) { GetPoint(v, h->target); }

// Stores the squares beside the plain distances, so 2 and 10 also give 4 and 100. Writing a range
// field directly would leave its square stale.
void KflSetLightRange(KfLightHandle* h, float near_range, float far_range)
{
    h->near_range = near_range;
    h->far_range = far_range;
    h->near2 = near_range * near_range;
    h->far2 = far_range * far_range;
}

// Passes the stored other end back in, so both squares are recomputed together.
void KflSetLightRangeNear(KfLightHandle* h, float near_range) { KflSetLightRange(h, near_range, h->far_range); }
void KflSetLightRangeFar(KfLightHandle* h, float far_range) { KflSetLightRange(h, h->near_range, far_range); }
float KflGetLightRangeNear(const KfLightHandle* h) { return h->near_range; }
float KflGetLightRangeFar(const KfLightHandle* h) { return h->far_range; }
void KflSetLightInnerAngle(KfLightHandle* h, int32_t angle) { h->inner_angle = angle; }
void KflSetLightOuterAngle(KfLightHandle* h, int32_t angle) { h->outer_angle = angle; }
int32_t KflGetLightInnerAngle(const KfLightHandle* h) { return h->inner_angle; }
int32_t KflGetLightOuterAngle(const KfLightHandle* h) { return h->outer_angle; }
void KflSetLightIntensity(KfLightHandle* h, float intensity) { h->intensity = intensity; }
float KflGetLightIntensity(const KfLightHandle* h) { return h->intensity; }

KfLightNNGL KflSetLightAmbientMacro(float r, float g, float b, float a)
{
    const float color[4] = {r, g, b, a};
    const float none[4] = {0, 0, 0, 0};
    KfLightNNGL l = Record(0, 0, 0, 0, color, none);
    return l;
}

// Gives the same record as the ambient builder, kind 0 included; nothing in it tells the two
// apart.
KfLightNNGL KflSetLightEmmisionMacro(float r, float g, float b, float a)
{
    return KflSetLightAmbientMacro(r, g, b, a);
}

KfLightNNGL KflSetLightParallelMacro(float dx, float dy, float dz, float r, float g, float b,
                                     float a, float sr, float sg, float sb, float sa)
{
    const float color[4] = {r, g, b, a};
    const float specular[4] = {sr, sg, sb, sa};
    // Record stores the vector as given, so the direction is negated here to match
    // KflSetLightVector.
    return Record(KF_LIGHT_KIND_PARALLEL, -dx, -dy, -dz, color, specular);
}

KfLightNNGL KflSetLightPointMacro(float px, float py, float pz, float near_range,
                                  float far_range, float r, float g, float b, float a, float sr,
                                  float sg, float sb, float sa)
{
    const float color[4] = {r, g, b, a};
    const float specular[4] = {sr, sg, sb, sa};
    KfLightNNGL l = Record(KF_LIGHT_KIND_POINT, px, py, pz, color, specular);
    // Replaces the default range from Record and fills in the squares.
    KflSetLightRange(&l, near_range, far_range);
    return l;
}

// Negates the direction like the parallel builder, but leaves kind 0, fixes alpha at 1 and has no
// specular colour.
KfLightNNGL KflSetLightSkyMacro(float dx, float dy, float dz, float r, float g, float b)
{
    const float color[4] = {r, g, b, 1.0f};
    const float none[4] = {0, 0, 0, 0};
    return Record(0, -dx, -dy, -dz, color, none);
}
