// Short curves: cubic and quadratic Bezier, a cubic Hermite segment and the
// quadratic through three equally spaced samples over float arrays; a
// Kochanek-Bartels spline of 3D positions along keyed times; and two
// forward-differencing steppers that walk a quadratic Bezier in equal steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "system/IzBase.h"

constexpr uint32_t IZ_TAG_IZIK = IzMakeTag("IZIK");

// Each computes in double precision with 1 - t (or x - 1, x - 2) first
// rounded to single precision; t is not clamped.
float IzInterpolationBezier4(const float* p, float t);
float IzInterpolationBezier3(const float* p, float t);
float IzInterpolationHermite(const float* p, float t);  // p0, p1 values; p2, p3 tangents
float IzInterpolationNeville3(const float* p, float x);  // through (0, p0), (1, p1), (2, p2)

class IzInterpolationKBSpline : public IzBase {
public:
    // One key, 22 words; keys are given in increasing time order.
    struct Key {
        float time;
        uint32_t reserved;          // set to 0 by SetKey
        KfVectorNNGL position;      // w unused
        KfVectorNNGL inTangent;     // computed; w unused
        KfVectorNNGL outTangent;    // computed; w unused
        uint32_t unused[3];
        float tension;
        float continuity;
        float bias;
        float easeIn;   // easing at the start of the segment that ends at this key
        float easeOut;  // easing at the end of the segment that starts at this key
    };

    IzInterpolationKBSpline();
    IzInterpolationKBSpline(const Key* keys, int count);
    ~IzInterpolationKBSpline() override;

    IzInterpolationKBSpline(const IzInterpolationKBSpline&) = delete;
    IzInterpolationKBSpline& operator=(const IzInterpolationKBSpline&) = delete;

    void Initialize();
    int Create(const Key* keys, int count);
    static void SetKey(Key* key, float time, float x, float y, float z, float tension,
                       float continuity, float bias, float easeIn, float easeOut);
    int GetState() const { return m_state; }
    void GetPosition(float* x, float* y, float* z, float time) const;
    void GetPosition(KfVectorNNGL* v, float time) const;
    static float Ease(float u, float a, float b);

    void calcPositionDerivs();
    void CompDeriv(const Key* prev, Key* key, const Key* next);
    void CompDerivFirst(Key* k0, const Key* k1, const Key* k2);
    void CompDerivLast(const Key* k1, const Key* k2, Key* k3);
    void CompDerivFirst2(Key* k0, const Key* k1);
    void CompDerivLast2(const Key* k0, Key* k1);

    // No operation sets the two flags; GetPosition and calcPositionDerivs read them.
    Key* m_keys;
    int m_count;
    int m_last;
    int m_closed;
    int m_repeat;
    int m_state;
};

static_assert(sizeof(IzInterpolationKBSpline::Key) == 22 * 4);
static_assert(offsetof(IzInterpolationKBSpline::Key, position) == 2 * 4);
static_assert(offsetof(IzInterpolationKBSpline::Key, inTangent) == 6 * 4);
static_assert(offsetof(IzInterpolationKBSpline::Key, outTangent) == 10 * 4);
static_assert(offsetof(IzInterpolationKBSpline::Key, tension) == 17 * 4);
static_assert(offsetof(IzInterpolationKBSpline::Key, easeOut) == 21 * 4);

// Walks B(t) = (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2 from t0 in steps of dt.
class IzInterpolationBezierAD3 {
public:
    IzInterpolationBezierAD3() : m_value(0.0f), m_first(0.0f), m_second(0.0f) {}
    IzInterpolationBezierAD3(const float* p, float t0, float dt) { Create(p, t0, dt); }
    void Create(const float* p, float t0, float dt);
    // The current value; then one step forward.
    float Next();

    float m_value;
    float m_first;   // first forward difference
    float m_second;  // second forward difference
};

class IzInterpolationBezierAD3Point {
public:
    IzInterpolationBezierAD3Point();
    IzInterpolationBezierAD3Point(const KfVectorNNGL* p, float t0, float dt) { Create(p, t0, dt); }
    void Create(const KfVectorNNGL* p, float t0, float dt);
    // Keeps the current point as the result, steps forward, returns the result.
    KfVectorNNGL* Next();

    KfVectorNNGL m_value;
    KfVectorNNGL m_first;
    KfVectorNNGL m_second;
    KfVectorNNGL m_result;
};
