// Value types of the Kf math library. They share their layouts with the model
// renderer's records, so a Kf pointer can be handed straight to an nn function.
// Default construction leaves the contents unset; copies copy every word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/nnMath.h"

struct KfVectorNNGL;
void KfNormalizeVector(KfVectorNNGL* out, const KfVectorNNGL* in);

// Four floats x, y, z, w; the operations work on x, y, z.
struct KfVectorNNGL : NNS_VECTORFAST {
    void Set(float ax, float ay, float az) { x = ax; y = ay; z = az; }
    void Set(const KfVectorNNGL* v) { x = v->x; y = v->y; z = v->z; }
    void SetXY(float ax, float ay) { x = ax; y = ay; }
    void SetXY(const KfVectorNNGL* v) { x = v->x; y = v->y; }
    void Init() { x = 0.0f; y = 0.0f; z = 0.0f; w = 0.0f; }
    void Unit() { KfNormalizeVector(this, this); }

    void Add(const KfVectorNNGL* v) { x += v->x; y += v->y; z += v->z; }
    void Sub(const KfVectorNNGL* v) { x -= v->x; y -= v->y; z -= v->z; }
    void Mul(const KfVectorNNGL* v) { x *= v->x; y *= v->y; z *= v->z; }
    void Div(const KfVectorNNGL* v) { x /= v->x; y /= v->y; z /= v->z; }
    void Add(float ax, float ay, float az) { x += ax; y += ay; z += az; }
    void Sub(float ax, float ay, float az) { x -= ax; y -= ay; z -= az; }
    void Mul(float ax, float ay, float az) { x *= ax; y *= ay; z *= az; }
    void Div(float ax, float ay, float az) { x /= ax; y /= ay; z /= az; }
    void Mul(float s) { x *= s; y *= s; z *= s; }
    void Div(float s) { Mul(1.0f / s); }

    // By-value results carry x, y, z; their w has no meaning (left 0).
    KfVectorNNGL operator+(const KfVectorNNGL& v) const { return Make(x + v.x, y + v.y, z + v.z); }
    KfVectorNNGL operator-(const KfVectorNNGL& v) const { return Make(x - v.x, y - v.y, z - v.z); }
    KfVectorNNGL operator*(const KfVectorNNGL& v) const { return Make(x * v.x, y * v.y, z * v.z); }
    KfVectorNNGL operator/(const KfVectorNNGL& v) const { return Make(x / v.x, y / v.y, z / v.z); }
    KfVectorNNGL operator*(float s) const { return Make(x * s, y * s, z * s); }
    KfVectorNNGL operator/(float s) const { return *this * (1.0f / s); }
    KfVectorNNGL operator-() const { return Make(-x, -y, -z); }

    KfVectorNNGL& operator+=(const KfVectorNNGL& v) { Add(&v); return *this; }
    KfVectorNNGL& operator-=(const KfVectorNNGL& v) { Sub(&v); return *this; }
    KfVectorNNGL& operator*=(const KfVectorNNGL& v) { Mul(&v); return *this; }
    KfVectorNNGL& operator/=(const KfVectorNNGL& v) { Div(&v); return *this; }
    KfVectorNNGL& operator+=(float s) { Add(s, s, s); return *this; }
    KfVectorNNGL& operator-=(float s) { Sub(s, s, s); return *this; }
    KfVectorNNGL& operator*=(float s) { Mul(s); return *this; }
    KfVectorNNGL& operator/=(float s) { Div(s); return *this; }

private:
    static KfVectorNNGL Make(float ax, float ay, float az) {
        KfVectorNNGL r;
        r.x = ax; r.y = ay; r.z = az; r.w = 0.0f;
        return r;
    }
};

// A position: x, y, z with w 1.
inline KfVectorNNGL KfPoint(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 1.0f;
    return v;
}

// A direction: x, y, z with w 0.
inline KfVectorNNGL KfDirection(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 0.0f;
    return v;
}

// 16 floats, column-major, translation in elements 12..14.
struct KfMatrixNNGL : NNS_MATRIX {};

// x, y, z, then w = cos(angle / 2) for a rotation.
struct KfQuaternionNNGL : NNS_QUATERNION {};

// Euler angles in 16-bit units; the fourth word carries no meaning. The
// arithmetic wraps like the 32-bit registers it was written for.
struct KfRotationWIN {
    int32_t x, y, z;
    int32_t pad;

    void Set(int32_t ax, int32_t ay, int32_t az) { x = ax; y = ay; z = az; }
    void Set(const KfRotationWIN* r) { x = r->x; y = r->y; z = r->z; }
    void Add(int32_t ax, int32_t ay, int32_t az) { x = Wrap(x, ax); y = Wrap(y, ay); z = Wrap(z, az); }
    void Sub(int32_t ax, int32_t ay, int32_t az) { x = Wrap(x, -static_cast<int64_t>(ax)); y = Wrap(y, -static_cast<int64_t>(ay)); z = Wrap(z, -static_cast<int64_t>(az)); }
    void Add(const KfRotationWIN* r) { Add(r->x, r->y, r->z); }
    void Sub(const KfRotationWIN* r) { Sub(r->x, r->y, r->z); }
    void Init() { x = 0; y = 0; z = 0; }

    KfRotationWIN operator+(const KfRotationWIN& r) const { KfRotationWIN o = *this; o.Add(&r); return o; }
    KfRotationWIN operator-(const KfRotationWIN& r) const { KfRotationWIN o = *this; o.Sub(&r); return o; }
    KfRotationWIN operator-() const { KfRotationWIN o; o.Init(); o.pad = 0; o.Sub(this); return o; }
    KfRotationWIN& operator+=(const KfRotationWIN& r) { Add(&r); return *this; }
    KfRotationWIN& operator-=(const KfRotationWIN& r) { Sub(&r); return *this; }

private:
    static int32_t Wrap(int32_t a, int64_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
};

// r, g, b, a with components 0 to 1.
struct KfColorNNGL {
    float r, g, b, a;
};

// A vertex with a position and a normal, then its texture coordinates.
struct KfTextureNormalVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;

    void Unit();
    void Rotate(const KfMatrixNNGL* m);
};

// Axis indices i, j, k choosing the Euler order; the fourth word is unread.
struct KfMatrix2EulerFlg {
    int32_t i, j, k, n;
};

static_assert(sizeof(KfVectorNNGL) == 16);
static_assert(offsetof(KfVectorNNGL, w) == 12);
static_assert(sizeof(KfMatrixNNGL) == 64);
static_assert(sizeof(KfQuaternionNNGL) == 16);
static_assert(sizeof(KfRotationWIN) == 16);
static_assert(sizeof(KfColorNNGL) == 16);
static_assert(sizeof(KfMatrix2EulerFlg) == 16);

// Vertex records handed to the immediate primitives and the one-call line and polygon
// drawing. Colours are 32-bit ARGB (alpha in the top byte, blue in the low one).
struct KfTextureVertex {
    float x, y, z;
    float u, v;
    uint32_t color;
};
struct KfPolygonVertex {
    float x, y, z;
    uint32_t color;
};
static_assert(sizeof(KfTextureVertex) == 24);
static_assert(sizeof(KfPolygonVertex) == 16);

// What an immediate primitive unit draws; values without a drawing (22 among them)
// draw nothing.
enum KfPrimitiveType : int32_t {
    KF_PRIMITIVE_TEXTURE_3D = 1,
    KF_PRIMITIVE_POLYGON_3D = 2,
    KF_PRIMITIVE_TEXTURE_2D = 3,
    KF_PRIMITIVE_POLYGON_2D = 4,
    KF_PRIMITIVE_LINE_3D = 6,
    KF_PRIMITIVE_LINE_2D = 8,
    KF_PRIMITIVE_SHADER_2D = 21,
    KF_PRIMITIVE_NONE = 22,
};

// The blend byte of a draw attribute (4: blending off).
enum KfBlendMode : int32_t {};

// Bit 1: S clamped to the edge, bit 0: T clamped to the edge; a clear bit repeats.
enum KfTextureClampMode : int32_t {
    KF_TEXTURE_CLAMP_NONE = 0,
    KF_TEXTURE_CLAMP_T = 1,
    KF_TEXTURE_CLAMP_S = 2,
    KF_TEXTURE_CLAMP_ST = 3,
};
