// Curve evaluation, the Kochanek-Bartels spline and the Bezier steppers.
#include "system/IzInterpolation.h"

#include <cmath>
#include <cstring>

#include "system/IzHeap.h"

// ---- Curves over float arrays ----------------------------------------------

float IzInterpolationBezier4(const float* p, float t) {
    // At t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8, so p = {0, 0, 1, 1} gives 0.5. The
    // weights sum to 1, which makes t = 0 return p[0] and t = 1 return p[3].
    const double u = static_cast<float>(1.0f - t);
    const double s = t;
    return static_cast<float>(u * u * u * p[0] + 3.0 * s * u * u * p[1] + 3.0 * s * s * u * p[2] +
                              s * s * s * p[3]);
}

float IzInterpolationBezier3(const float* p, float t) {
    const double u = static_cast<float>(1.0f - t);
    const double s = t;
    return static_cast<float>(u * u * p[0] + 2.0 * s * u * p[1] + s * s * p[2]);
}

float IzInterpolationHermite(const float* p, float t) {
    const double u = static_cast<float>(1.0f - t);  // t - 1 is -u
    const double s = t;
    // The last term is subtracted because its usual weight s^3 - s^2 equals -(u * s * s). At s = 0
    // only p[0] keeps a weight, at s = 1 only p[1].
    return static_cast<float>((1.0 + 2.0 * s) * u * u * p[0] + s * s * (3.0 - 2.0 * s) * p[1] +
                              s * u * u * p[2] - u * s * s * p[3]);
}

float IzInterpolationNeville3(const float* p, float x) {
    const double x1 = static_cast<float>(x - 1.0f);
    const double x2 = static_cast<float>(x - 2.0f);
    // e is the straight line through the first two samples and d the line through the last two,
    // both evaluated at x. For p = {0, 1, 4} and x = 3, e = 3 and d = 7.
    const double e = p[1] + (static_cast<double>(p[1]) - p[0]) * x1;
    const double d = p[2] + (static_cast<double>(p[2]) - p[1]) * x2;
    // Blends the two lines so that x = 0 yields e and x = 2 yields d. With e = 3, d = 7 and x = 3
    // the result is 7 + 4 * 1 * 0.5 = 9, the next square after 0, 1, 4.
    return static_cast<float>(d + (d - e) * x2 * 0.5);
}

// ---- Kochanek-Bartels spline ---------------------------------------------

namespace {

inline void SetXYZ(KfVectorNNGL* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
}

// (D q + D/2 + (E - D/2) 1.5) (1 - tension): the end tangent of an open
// spline from three keys' positions.
void EndTangent(KfVectorNNGL* out, const KfVectorNNGL& d, const KfVectorNNGL& e, float q,
                float tension) {
    // Multiplied out, the sum is 1.5 E + (q - 0.25) D. For evenly timed keys at 0, 1, 2 the values
    // are D = 2, E = 1 and q = 0, so the tangent is 1, the plain step between keys.
    const float k = 1.0f - tension;
    SetXYZ(out, (d.x * q + 0.5f * d.x + (e.x - 0.5f * d.x) * 1.5f) * k,
           (d.y * q + 0.5f * d.y + (e.y - 0.5f * d.y) * 1.5f) * k,
           (d.z * q + 0.5f * d.z + (e.z - 0.5f * d.z) * 1.5f) * k);
}

KfVectorNNGL Diff(const KfVectorNNGL& a, const KfVectorNNGL& b) {
    KfVectorNNGL r;
    SetXYZ(&r, a.x - b.x, a.y - b.y, a.z - b.z);
    // SetXYZ does not write w, so it is set here.
    r.w = 0.0f;
    return r;
}

}  // namespace

IzInterpolationKBSpline::IzInterpolationKBSpline() { Initialize(); }

IzInterpolationKBSpline::IzInterpolationKBSpline(const Key* keys, int count) {
    // Must come before Create, which frees m_keys when it is not null. Create's result is not
    // passed on; GetState returns 1 when the keys were taken.
    Initialize();
    Create(keys, count);
}

IzInterpolationKBSpline::~IzInterpolationKBSpline() {
    if (m_keys != nullptr) {
        IzHeapFree(m_keys, 0);
        m_keys = nullptr;
    }
}

// Drops m_keys without freeing it, so it belongs only where no key array is held, as in the
// constructors.
void IzInterpolationKBSpline::Initialize() {
    SetTag(IZ_TAG_IZIK);
    m_state = 0;
    m_keys = nullptr;
    m_count = 0;
    m_last = 0;
    m_closed = 0;
    m_repeat = 0;
}

// A spline needs two keys: the tangent and position steps read the second,
// so fewer are refused like a failed allocation.
int IzInterpolationKBSpline::Create(const Key* keys, int count) {
    // The old array goes before the new one is copied, so keys must not point into this spline's
    // own m_keys.
    if (m_keys != nullptr) {
        IzHeapFree(m_keys, 0);
        m_keys = nullptr;
    }
    // Cleared before the checks so that a refused call leaves an empty spline, not one with counts
    // from the previous keys.
    m_state = 0;
    m_count = 0;
    m_last = 0;
    if (keys == nullptr || count < 2) {
        return 0;
    }
    m_keys = static_cast<Key*>(IzHeapAlloc(static_cast<unsigned>(count) * sizeof(Key), 0));
    if (m_keys == nullptr) {
        return 0;
    }
    std::memcpy(m_keys, keys, static_cast<size_t>(count) * sizeof(Key));
    m_state = 1;
    m_count = count;
    // Has to be set before calcPositionDerivs, because CompDeriv reads the last key's time through
    // m_last.
    m_last = count - 1;
    calcPositionDerivs();
    return 1;
}

void IzInterpolationKBSpline::SetKey(Key* key, float time, float x, float y, float z, float tension,
                                     float continuity, float bias, float easeIn, float easeOut) {
    // Also zeroes both tangents; they get their values later, in the copy that Create makes.
    std::memset(key, 0, sizeof(Key));
    key->time = time;
    SetXYZ(&key->position, x, y, z);
    key->tension = tension;
    key->continuity = continuity;
    key->bias = bias;
    key->easeIn = easeIn;
    key->easeOut = easeOut;
}

// An ease of 0 at one end leaves that end linear (its branch would divide
// 0 by 0 at the segment's boundary).
float IzInterpolationKBSpline::Ease(float u, float a, float b) {
    const float sum = a + b;
    if (sum == 0.0f) {
        return u;
    }
    // Eases that add up to more than the whole segment are scaled to share it: 1.5 and 0.5 become
    // 0.75 and 0.25, so the two curved parts meet without overlapping.
    if (sum > 1.0f) {
        a /= sum;
        b /= sum;
    }
    // The speed rises over a, stays at 2k, then falls over b, and this k makes the distance
    // covered exactly 1. With a = b = 0.25, k is 2/3, and at u = 0.25 the curved and the linear
    // formula both give 1/6, so the pieces join.
    const float k = 1.0f / (2.0f - a - b);
    if (a > 0.0f && u < a) {
        return k / a * u * u;
    }
    if (b > 0.0f && u >= 1.0f - b) {
        return 1.0f - k / b * (1.0f - u) * (1.0f - u);
    }
    return k * (2.0f * u - a);
}

void IzInterpolationKBSpline::CompDeriv(const Key* prev, Key* key, const Key* next) {
    const float a = prev->time;
    float b = key->time;
    float c = next->time;
    const float lastTime = m_keys[m_last].time;
    // Unwraps times across the seam of a closed spline, taking the last key's time as the loop
    // length. With times 0, 1, 2, 3, key 0 has its predecessor at 2 and its successor at 1; b
    // becomes 3 and c becomes 4, so both spans are 1.
    if (a > b) {
        b += lastTime;
        c += lastTime;
    } else if (b > c) {
        c += lastTime;
    }
    const KfVectorNNGL g1 = Diff(key->position, prev->position);
    const KfVectorNNGL g2 = Diff(next->position, key->position);
    const float te = key->tension, co = key->continuity, bi = key->bias;
    // The tangents are weighted by the length of their own span: times 0, 1, 4 give 0.25 in and
    // 0.75 out. The neighbours' times must differ, or this divides by zero.
    const float inScale = (b - a) / (c - a);
    const float outScale = (c - b) / (c - a);
    // With continuity 0 the in and out weights are equal, so the two tangents differ only by their
    // time scale. Tension 1 makes all four weights 0 and the key's tangents vanish.
    const float in1 = (1.0f + bi) * (1.0f - co) * (1.0f - te);
    const float in2 = (1.0f - bi) * (1.0f - te) * (1.0f + co);
    const float out1 = (1.0f + bi) * (1.0f - te) * (1.0f + co);
    const float out2 = (1.0f - bi) * (1.0f - co) * (1.0f - te);
    SetXYZ(&key->inTangent, (g1.x * in1 + g2.x * in2) * inScale, (g1.y * in1 + g2.y * in2) * inScale,
           (g1.z * in1 + g2.z * in2) * inScale);
    SetXYZ(&key->outTangent, (g1.x * out1 + g2.x * out2) * outScale,
           (g1.y * out1 + g2.y * out2) * outScale, (g1.z * out1 + g2.z * out2) * outScale);
}

void IzInterpolationKBSpline::CompDerivFirst(Key* k0, const Key* k1, const Key* k2) {
    // q is 0 when k1 lies midway in time between its neighbours. Only the out tangent is needed,
    // since no segment of an open spline ends at the first key.
    const float q = 0.25f - (k1->time - k0->time) / ((k2->time - k0->time) * 2.0f);
    EndTangent(&k0->outTangent, Diff(k2->position, k0->position), Diff(k1->position, k0->position),
               q, k0->tension);
}

void IzInterpolationKBSpline::CompDerivLast(const Key* k1, const Key* k2, Key* k3) {
    // Mirrors CompDerivFirst, with the differences still pointing forward in time. Times 0, 1, 4
    // give q = 0.25 - 3/8 = -0.125.
    const float q = 0.25f - (k3->time - k2->time) / ((k3->time - k1->time) * 2.0f);
    EndTangent(&k3->inTangent, Diff(k3->position, k1->position), Diff(k3->position, k2->position),
               q, k3->tension);
}

void IzInterpolationKBSpline::CompDerivFirst2(Key* k0, const Key* k1) {
    // With two keys both tangents are the chord times (1 - tension). At tension 0 the Hermite sum
    // in GetPosition then reduces to a straight line in s.
    const KfVectorNNGL d = Diff(k1->position, k0->position);
    const float k = 1.0f - k0->tension;
    SetXYZ(&k0->outTangent, d.x * k, d.y * k, d.z * k);
}

void IzInterpolationKBSpline::CompDerivLast2(const Key* k0, Key* k1) {
    const KfVectorNNGL d = Diff(k1->position, k0->position);
    const float k = 1.0f - k1->tension;
    SetXYZ(&k1->inTangent, d.x * k, d.y * k, d.z * k);
}

void IzInterpolationKBSpline::calcPositionDerivs() {
    const int n = m_count;
    if (n < 2) {
        return;
    }
    // Two keys have no interior key and no third one to read, so they take the chord tangents,
    // whatever m_closed says.
    if (n < 3) {
        CompDerivFirst2(&m_keys[0], &m_keys[1]);
        CompDerivLast2(&m_keys[0], &m_keys[1]);
        return;
    }
    for (int i = 1; i <= n - 2; ++i) {
        CompDeriv(&m_keys[i - 1], &m_keys[i], &m_keys[i + 1]);
    }
    if (m_closed) {
        // The last key stands on the first.
        CompDeriv(&m_keys[n - 2], &m_keys[0], &m_keys[1]);
        // Both seam keys get the same neighbours, n - 2 and 1. Using the other seam key as a
        // neighbour would give a zero difference.
        CompDeriv(&m_keys[n - 2], &m_keys[n - 1], &m_keys[1]);
    } else {
        CompDerivFirst(&m_keys[0], &m_keys[1], &m_keys[2]);
        CompDerivLast(&m_keys[n - 3], &m_keys[n - 2], &m_keys[n - 1]);
    }
}

// A spline without keys (never created, or its Create failed) is at the
// origin.
void IzInterpolationKBSpline::GetPosition(float* x, float* y, float* z, float time) const {
    if (m_state == 0 || m_keys == nullptr || m_count < 2) {
        *x = 0.0f;
        *y = 0.0f;
        *z = 0.0f;
        return;
    }
    const Key& first = m_keys[0];
    const Key& last = m_keys[m_last];
    float t = time;
    if (time < 0.0f) {
        t = 0.0f;
    } else if (time >= last.time) {
        // Stays just short of the end: with a last key at 3, time 3 becomes 2.9999, so the fmod
        // below does not wrap the end of a loop back to its start.
        t = last.time - 1e-4f;
    }
    if (m_closed || m_repeat) {
        t = std::fmod(t, last.time - first.time) + first.time;
    }
    const KfVectorNNGL* p = nullptr;
    // Reached when the first key's time is above 0: before that key the spline rests at its
    // position.
    if (t < first.time) {
        p = &first.position;
    } else if (t > last.time) {
        p = &last.position;
    }
    if (p != nullptr) {
        *x = p->x;
        *y = p->y;
        *z = p->z;
        return;
    }
    int i = 0;
    // Stops at m_last - 1 at the latest, so i + 1 is a valid key. A time equal to a key's stays in
    // the segment before it, with u = 1.
    while (i < m_last - 1 && m_keys[i + 1].time < t) {
        ++i;
    }
    const Key& k0 = m_keys[i];
    const Key& k1 = m_keys[i + 1];
    const float u = (t - k0.time) / (k1.time - k0.time);
    // The start of the segment is shaped by k0's easeOut and its end by k1's easeIn.
    const float s = Ease(u, k0.easeOut, k1.easeIn);
    const float s2 = s * s, s3 = s2 * s;
    // Hermite weights: h1 and h2 blend the end positions and sum to 1, h3 and h4 apply the
    // tangents. At s = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = -2.0f * s3 + 3.0f * s2;
    const float h3 = s3 - 2.0f * s2 + s;
    const float h4 = s3 - s2;
    *x = h1 * k0.position.x + h2 * k1.position.x + h3 * k0.outTangent.x + h4 * k1.inTangent.x;
    *y = h1 * k0.position.y + h2 * k1.position.y + h3 * k0.outTangent.y + h4 * k1.inTangent.y;
    *z = h1 * k0.position.z + h2 * k1.position.z + h3 * k0.outTangent.z + h4 * k1.inTangent.z;
}

void IzInterpolationKBSpline::GetPosition(KfVectorNNGL* v, float time) const {
    GetPosition(&v->x, &v->y, &v->z, time);
}

// ---- Forward-differencing steppers ---------------------------------------

namespace {

struct BezierWeights {
    float value[3], first[3], second[3];
};

BezierWeights Weights(float a, float h) {
    const float u = 1.0f - a;
    // The rows are the weights of B(a), of B(a + h) - B(a), and of the constant second difference.
    // For a = 0, h = 0.5 and points 0, 0, 1 they give 0, 0.25 and 0.5, and stepping yields 0,
    // 0.25, 1, which is t squared.
    BezierWeights w = {{u * u, 2.0f * a * u, a * a},
                       {2.0f * a * h - 2.0f * h + h * h, -4.0f * a * h + 2.0f * h - 2.0f * h * h,
                        2.0f * a * h + h * h},
                       {2.0f * h * h, -4.0f * h * h, 2.0f * h * h}};
    return w;
}

inline float Apply(const float w[3], float p0, float p1, float p2) {
    return w[0] * p0 + w[1] * p1 + w[2] * p2;
}

}  // namespace

void IzInterpolationBezierAD3::Create(const float* p, float t0, float dt) {
    const BezierWeights w = Weights(t0, dt);
    m_value = Apply(w.value, p[0], p[1], p[2]);
    m_first = Apply(w.first, p[0], p[1], p[2]);
    m_second = Apply(w.second, p[0], p[1], p[2]);
}

float IzInterpolationBezierAD3::Next() {
    const float r = m_value;
    // m_value must take the old m_first before that is advanced; swapping the two lines would skip
    // ahead by one second difference. Nothing stops at t = 1, so the caller counts the steps.
    m_value += m_first;
    m_first += m_second;
    return r;
}

IzInterpolationBezierAD3Point::IzInterpolationBezierAD3Point() {
    std::memset(this, 0, sizeof(*this));
}

void IzInterpolationBezierAD3Point::Create(const KfVectorNNGL* p, float t0, float dt) {
    const BezierWeights w = Weights(t0, dt);
    auto apply = [&](const float wt[3], KfVectorNNGL* out) {
        SetXYZ(out, Apply(wt, p[0].x, p[1].x, p[2].x), Apply(wt, p[0].y, p[1].y, p[2].y),
               Apply(wt, p[0].z, p[1].z, p[2].z));
        out->w = 0.0f;
    };
    apply(w.value, &m_value);
    // The point carries w = 1 and the differences w = 0, so adding them leaves w at 1.
    m_value.w = 1.0f;
    apply(w.first, &m_first);
    apply(w.second, &m_second);
    m_result = m_value;
}

KfVectorNNGL* IzInterpolationBezierAD3Point::Next() {
    // The returned pointer refers to this member, so the next call overwrites the point it shows.
    m_result = m_value;
    m_value.Add(&m_first);
    m_first.Add(&m_second);
    return &m_result;
}
