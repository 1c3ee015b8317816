// Key search and the interpolators of every (kind, key format) pair.
//
// Every interpolator finds the last key whose frame is not after the frame.
// Past the last key it returns that key's value; before the first key (or for
// a frame that is not a number) it returns the first key's value rather than
// extrapolating. Float-to-integer conversions go through nnTruncateToInt and
// 16-bit results through explicit int16 conversions, so no input makes the
// conversions undefined.
#include <cmath>

#include "nnlib/Math/nnMotion.h"

// The trigger time and the callback below are the state that outlasts a call here; the
// interpolators otherwise work from their arguments alone. nnInterpolateTriggerU1 reads the time
// on each call, so a change takes effect at once for every motion.
float nngNodeUserMotionTriggerTime = 1.0f;
NNS_USERMOTION_CALLBACK_FUNC nngNodeUserMotionCallbackFunc = nullptr;

// One function is held at a time and the earlier one is not chained, so a caller that wants to
// restore it must fetch it with nnGetNodeUserMotionCallback first.
void nnSetNodeUserMotionCallback(NNS_USERMOTION_CALLBACK_FUNC func) {
    nngNodeUserMotionCallbackFunc = func;
}

NNS_USERMOTION_CALLBACK_FUNC nnGetNodeUserMotionCallback() { return nngNodeUserMotionCallbackFunc; }

// Stored without a range check, in frames. Zero leaves a key firing on its exact frame alone, and
// a negative time stops it firing even there.
void nnSetNodeUserMotionTriggerTime(float time) { nngNodeUserMotionTriggerTime = time; }

namespace {

// The frame as A16 keys see it: truncated toward zero and wrapped to 16 bits.
inline int16_t Frame16(float frame) { return static_cast<int16_t>(nnTruncateToInt(frame)); }

// The span of keys around a frame: lo is the key found; `between` is false when
// lo is an end key whose value is used unchanged.
struct Span {
    uint32_t lo;
    // When this is true, lo + 1 is a valid index and its key lies strictly later than key lo. The
    // divisions by the key distance in the interpolators rely on that.
    bool between;
};

// Binary search over ascending key frames. The count must be at least 1, because keys[0] is read
// even when the loop does not run. With keys at 0, 10 and 20 and frame 12, mid 1 moves lo to 1,
// mid 2 moves hi to 2, and the result is lo 1 with a blend towards key 2. Of several keys on the
// same frame the last one is found, so a span to blend has a length above zero.
template <class K>
Span Find(const K* keys, uint32_t count, float frame) {
    uint32_t lo = 0, hi = count;
    while (hi - lo > 1) {
        const uint32_t mid = (lo + hi) / 2;
        // Written so that a frame that is not a number fails the comparison and moves hi down,
        // which leaves lo at 0.
        if (frame >= keys[mid].frame) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // The negated comparison is not the same as frame < keys[0].frame: it is also true for a frame
    // that is not a number, which must not be blended.
    const bool before = !(frame >= keys[0].frame);
    return {lo, count > 1 && lo < count - 1 && !before};
}

// The same search for keys with 16-bit frames, made on the truncated frame: 12.7 is compared as
// 12. Callers still pass the untruncated frame to the weight, so the fraction counts in the blend
// although it does not count in the choice of key.
template <class K>
Span Find16(const K* keys, uint32_t count, float frame) {
    const int16_t f = Frame16(frame);
    uint32_t lo = 0, hi = count;
    while (hi - lo > 1) {
        const uint32_t mid = (lo + hi) / 2;
        if (f < keys[mid].frame) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    // A frame that is not a number truncates to some 16-bit value; it must
    // still find the first key alone.
    return {lo, count > 1 && lo < count - 1 && f >= keys[0].frame && frame == frame};
}

// Weight of key lo in a linear blend: y0*t + y1*(1 - t).
template <class K>
float Weight(const K* k0, float frame) {
    // Both differences are negative inside a span, so the quotient is positive. Keys at 10 and 20
    // with frame 12 give -8 / -10 = 0.8, the share of the nearer key lo. Param gives the
    // complement, 0.2, so the two cannot be swapped.
    return (frame - k0[1].frame) / (k0[0].frame - k0[1].frame);
}

// Parameter from key lo to key lo + 1.
template <class K>
float Param(const K* k0, float frame) {
    // The 16-bit frames are subtracted as int after promotion, so the distance between two far
    // apart keys does not wrap.
    return (frame - static_cast<float>(k0[0].frame)) /
           static_cast<float>(k0[1].frame - k0[0].frame);
}

// 32-bit wrapping difference without signed overflow.
inline int32_t Diff32(int32_t a, int32_t b) {
    // For example, 2147483647 minus -2147483647 wraps to -2, the short way round the 32-bit range.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Values from 2^31 up to 2^32 do not fit a signed int, so they are converted to unsigned directly.
// The rest, negative or not a number, takes the route through nnTruncateToInt, where -1.0 becomes
// 0xFFFFFFFF.
inline uint32_t TruncateToU32(float v) {
    if (v >= 0.0f && v < 4294967296.0f) {
        return static_cast<uint32_t>(v);
    }
    return static_cast<uint32_t>(nnTruncateToInt(v));
}

// 16.16 blend of A16 keys: y1 + ((wrap16(y0 - y1) * w) >> 16), w the weight of
// key lo in 1/65536.
int32_t Weight16(const int16_t f0, const int16_t f1, float frame) {
    // Keys at 10 and 20 with frame 12 give -8 * 65536 / -10 = 52428.8, cut to 52428. The key
    // distance must not be zero, which Find16 ensures for a span to blend.
    return nnTruncateToInt((frame - static_cast<float>(f1)) * 65536.0f /
                           static_cast<float>(f0 - f1));
}

// Blending 100 and 200 with weight 52428 gives d = -100 and p = -5242800; the shift rounds down to
// -80 and the result is 120. Across the wrap, 28672 and -28672 give d = -8192 rather than 57344,
// so half weight lands on -32768 instead of passing through 0.
inline int16_t Blend16(int16_t y0, int16_t y1, int32_t w) {
    const int32_t d = static_cast<int16_t>(y0 - y1);
    // The product is formed in 64 bits and cut to its low 32, so an extreme weight cannot cause
    // signed overflow. For weights from 0 to 65536 nothing is lost.
    const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d) * w));
    return static_cast<int16_t>(y1 + (p >> 16));
}

// N must match the length of the key's value array. The caller's output needs room for N elements.
template <class K, class V, int N>
void CopyValue(const K& k, V* out) {
    for (int i = 0; i < N; ++i) {
        out[i] = k.value[i];
    }
}

// Holds the value of the key found until the next key, so the span's between flag does not matter
// here.
template <class K, class V, int N>
void Constant(const K* keys, uint32_t count, float frame, V* out) {
    const Span s = Find(keys, count, frame);
    CopyValue<K, V, N>(keys[s.lo], out);
}

// At the end keys the values are copied rather than blended with weight 1, which keeps them exact
// and avoids reading past the last key.
template <class K, int N>
void LinearF(const K* keys, uint32_t count, float frame, float* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        CopyValue<K, float, N>(keys[s.lo], out);
        return;
    }
    const K* k = &keys[s.lo];
    const float t = Weight(k, frame);
    for (int i = 0; i < N; ++i) {
        out[i] = k[0].value[i] * t + k[1].value[i] * (1.0f - t);
    }
}

template <class K, int N>
void LinearA16(const K* keys, uint32_t count, float frame, int16_t* out) {
    const Span s = Find16(keys, count, frame);
    if (!s.between) {
        CopyValue<K, int16_t, N>(keys[s.lo], out);
        return;
    }
    const K* k = &keys[s.lo];
    // One weight serves all components, since they share the key's frame. Each component then
    // wraps on its own in Blend16.
    const int32_t w = Weight16(k[0].frame, k[1].frame, frame);
    for (int i = 0; i < N; ++i) {
        out[i] = Blend16(k[0].value[i], k[1].value[i], w);
    }
}

// Hermite segment with slopes a (out of key 0) and b (into key 1), length L.
// dv3 and dvm2 are 3 and -2 times the value difference, formed by the caller
// in the key's own arithmetic.
inline float Hermite(float y0, float dv3, float dvm2, float a, float b, float L, float u) {
    // The slopes are per frame while u runs from 0 to 1, hence the factors of L. At u = 1 the
    // slope terms cancel and 3 dv - 2 dv leaves exactly one value difference, so the curve ends on
    // key 1. With y0 = 0, a difference of 10, L = 10 and both slopes 0, u = 0.25 gives 1.5625.
    return y0 + u * (a * L + u * (dv3 - L * (2.0f * a + b) + u * (dvm2 + (a + b) * L)));
}

// Cubic Bezier in power form with control points y0, y0 + g0, y1 + g1 and y1, the handles being
// offsets from their own key. At t = 1 the terms collapse to y1. With values 0 and 10 and zero
// handles, t = 0.5 gives 5.
float BezierValue(float y0, float y1, float g0, float g1, float t) {
    const float e = (y1 - y0) + (g1 - g0);
    return y0 + t * (3.0f * g0 + t * (3.0f * (e - g0) + t * (-2.0f * e - (g1 - g0))));
}

// Quaternions of the two key formats.
inline NNS_QUATERNION Quat(const NNS_MOTION_KEY_QUAT_4& k, uint32_t) { return k.value; }
// Euler keys are turned into quaternions before any blending, so the blend runs between
// orientations and not angle by angle.
inline NNS_QUATERNION Quat(const NNS_MOTION_KEY_A32_3& k, uint32_t order) {
    NNS_QUATERNION q;
    nnRotXYZtoQuat(&q, k.value[0], k.value[1], k.value[2], order);
    return q;
}
inline NNS_QUATERNION Quat(const NNS_MOTION_KEY_A16_3& k, uint32_t order) {
    NNS_QUATERNION q;
    nnRotXYZtoQuat(&q, k.value[0], k.value[1], k.value[2], order);
    return q;
}

// Picks the search by the size of the frame field, at compile time, so that 16-bit keys get the
// truncated comparison and float keys the exact one.
template <class K>
Span FindAny(const K* keys, uint32_t count, float frame) {
    if constexpr (sizeof(keys[0].frame) == 2) {
        return Find16(keys, count, frame);
    } else {
        return Find(keys, count, frame);
    }
}

enum class QuatBlend { Lerp, Slerp, Squad };

// Shared body of the Lerp, Slerp and Squad interpolators for all three rotation key formats. Keys
// are converted on each call and nothing is cached, so Squad on Euler keys costs four conversions.
template <class K>
void QuatInterpolate(QuatBlend blend, const K* keys, uint32_t count, float frame,
                     NNS_QUATERNION* out, uint32_t order) {
    const Span s = FindAny(keys, count, frame);
    if (!s.between) {
        *out = Quat(keys[s.lo], order);
        return;
    }
    const uint32_t lo = s.lo;
    // These blends take the parameter running from key lo to key lo + 1, not the weight of key lo
    // that the linear blends use.
    const float t = Param(&keys[lo], frame);
    const NNS_QUATERNION q0 = Quat(keys[lo], order);
    const NNS_QUATERNION q1 = Quat(keys[lo + 1], order);
    if (blend == QuatBlend::Lerp) {
        nnLerpQuaternion(out, &q0, &q1, t);
    } else if (blend == QuatBlend::Squad && lo > 0 && lo < count - 2) {
        const NNS_QUATERNION qp = Quat(keys[lo - 1], order);
        const NNS_QUATERNION qn = Quat(keys[lo + 2], order);
        NNS_QUATERNION s0, s1;
        // Each inner control point comes from a key and its two neighbours. Adjoining segments
        // compute the same point for the key they share.
        nnSplineQuaternion(&s0, &qp, &q0, &q1);
        nnSplineQuaternion(&s1, &q0, &q1, &qn);
        nnSquadQuaternion(out, &q0, &s0, &s1, &q1, t);
    } else {
        // Squad's end segments have no neighbour for a control point.
        nnSlerpQuaternion(out, &q0, &q1, t);
    }
}

}  // namespace

void nnRotXYZtoQuat(NNS_QUATERNION* q, int ax, int ay, int az, uint32_t order) {
    // The whole word is compared, not single bits, so the caller must strip any other flags first;
    // otherwise the rotation falls through to XYZ.
    if (order == NN_ROTATE_ORDER_XZY) {
        nnMakeRotateXZYQuaternion(q, ax, ay, az);
    } else if (order == NN_ROTATE_ORDER_ZXY) {
        nnMakeRotateZXYQuaternion(q, ax, ay, az);
    } else {
        nnMakeRotateXYZQuaternion(q, ax, ay, az);
    }
}

// ---- constant

void nnInterpolateConstantF1(const NNS_MOTION_KEY_F1* keys, uint32_t count, float frame,
                             float* out) {
    *out = keys[Find(keys, count, frame).lo].value;
}
void nnInterpolateConstantF2(const NNS_MOTION_KEY_F2* keys, uint32_t count, float frame,
                             float* out) {
    Constant<NNS_MOTION_KEY_F2, float, 2>(keys, count, frame, out);
}
void nnInterpolateConstantF3(const NNS_MOTION_KEY_F3* keys, uint32_t count, float frame,
                             float* out) {
    Constant<NNS_MOTION_KEY_F3, float, 3>(keys, count, frame, out);
}
void nnInterpolateConstantA32_1(const NNS_MOTION_KEY_A32_1* keys, uint32_t count, float frame,
                                int32_t* out) {
    *out = keys[Find(keys, count, frame).lo].value;
}
void nnInterpolateConstantA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                                int32_t* out) {
    Constant<NNS_MOTION_KEY_A32_3, int32_t, 3>(keys, count, frame, out);
}
void nnInterpolateConstantA16_1(const NNS_MOTION_KEY_A16_1* keys, uint32_t count, float frame,
                                int16_t* out) {
    *out = keys[Find16(keys, count, frame).lo].value;
}
// Uses the 16-bit search and therefore not the Constant template, which is tied to Find.
void nnInterpolateConstantA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                                int16_t* out) {
    CopyValue<NNS_MOTION_KEY_A16_3, int16_t, 3>(keys[Find16(keys, count, frame).lo], out);
}
void nnInterpolateConstantQuat_4(const NNS_MOTION_KEY_QUAT_4* keys, uint32_t count, float frame,
                                 NNS_QUATERNION* out) {
    *out = keys[Find(keys, count, frame).lo].value;
}
void nnInterpolateConstantU1(const NNS_MOTION_KEY_U1* keys, uint32_t count, float frame,
                             uint32_t* out) {
    *out = keys[Find(keys, count, frame).lo].value;
}
void nnInterpolateConstantS32_1(const NNS_MOTION_KEY_S32_1* keys, uint32_t count, float frame,
                                int32_t* out) {
    // The keys have float frames, but the frame is cut to whole numbers first: a key at 5.5 is not
    // reached by frame 5.9 and takes effect from 6. Frames past 32767 wrap, so 40000 is searched
    // as -25536.
    const float f = static_cast<float>(Frame16(frame));
    *out = keys[Find(keys, count, f).lo].value;
}

// ---- linear

void nnInterpolateLinearF1(const NNS_MOTION_KEY_F1* keys, uint32_t count, float frame,
                           float* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_F1* k = &keys[s.lo];
    const float t = Weight(k, frame);
    *out = k[0].value * t + k[1].value * (1.0f - t);
}
void nnInterpolateLinearF2(const NNS_MOTION_KEY_F2* keys, uint32_t count, float frame,
                           float* out) {
    LinearF<NNS_MOTION_KEY_F2, 2>(keys, count, frame, out);
}
void nnInterpolateLinearF3(const NNS_MOTION_KEY_F3* keys, uint32_t count, float frame,
                           float* out) {
    LinearF<NNS_MOTION_KEY_F3, 3>(keys, count, frame, out);
}
// Blends the two values as they stand, without the wrapped difference that
// nnInterpolateLinearA32_3 takes, so the two can differ for keys on either side of the 32-bit
// wrap.
void nnInterpolateLinearA32_1(const NNS_MOTION_KEY_A32_1* keys, uint32_t count, float frame,
                              int32_t* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_A32_1* k = &keys[s.lo];
    const float t = Weight(k, frame);
    *out = nnTruncateToInt(static_cast<float>(k[0].value) * t +
                           static_cast<float>(k[1].value) * (1.0f - t));
}
void nnInterpolateLinearA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                              int32_t* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        CopyValue<NNS_MOTION_KEY_A32_3, int32_t, 3>(keys[s.lo], out);
        return;
    }
    const NNS_MOTION_KEY_A32_3* k = &keys[s.lo];
    const float t = Weight(k, frame);
    for (int i = 0; i < 3; ++i) {
        // Starts from the later key and adds the wrapped difference times the weight of the
        // earlier one: 100 and 200 at weight 0.8 give 200 - 80 = 120.
        const float d = static_cast<float>(Diff32(k[0].value[i], k[1].value[i]));
        out[i] = nnTruncateToInt(static_cast<float>(k[1].value[i]) + d * t);
    }
}
void nnInterpolateLinearA16_1(const NNS_MOTION_KEY_A16_1* keys, uint32_t count, float frame,
                              int16_t* out) {
    const Span s = Find16(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_A16_1* k = &keys[s.lo];
    *out = Blend16(k[0].value, k[1].value, Weight16(k[0].frame, k[1].frame, frame));
}
void nnInterpolateLinearA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                              int16_t* out) {
    LinearA16<NNS_MOTION_KEY_A16_3, 3>(keys, count, frame, out);
}
// The values are blended as numbers in float, so magnitudes above 2^24 lose their lowest bits
// between keys. At the end keys the integer is returned unchanged.
void nnInterpolateLinearU1(const NNS_MOTION_KEY_U1* keys, uint32_t count, float frame,
                           uint32_t* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_U1* k = &keys[s.lo];
    const float t = Weight(k, frame);
    *out = TruncateToU32(static_cast<float>(k[0].value) * t +
                         static_cast<float>(k[1].value) * (1.0f - t));
}

// ---- Bezier

float nnSolveBezier(float f0, float h0, float f1, float h1, float frame) {
    const float L = f1 - f0;
    const float b1 = 3.0f * h0;
    const float b2 = 3.0f * (L + h1 - 2.0f * h0);
    const float b3 = -2.0f * L - 3.0f * h1 + 3.0f * h0;
    const float eps = L * (1.0f / 65536.0f);
    // Compared with squared steps, so a step below 2^-16 counts as converged and no absolute value
    // is needed.
    const float tiny = 1.0f / 4294967296.0f;  // 2^-32
    auto F = [&](float t) { return f0 + ((b3 * t + b2) * t + b1) * t - frame; };
    auto dF = [&](float t) { return (3.0f * b3 * t + 2.0f * b2) * t + b1; };

    // The straight-line guess is already the answer when the handles are a third of the span, h0 =
    // L / 3 and h1 = -L / 3, because b2 and b3 are then zero.
    float t = (frame - f0) / L;
    float f = F(t);
    if (f * f < eps * eps) {
        return t;
    }
    float d = dF(t);
    // Only a slope clearly above zero is divided by; a flat or backward slope would throw the step
    // far away or in the wrong direction.
    if (d >= eps) {
        const float s = f / d;
        if (s * s < tiny) {
            return t;
        }
        t = std::fmin(std::fmax(t - s, 0.0f), 1.0f);
    } else {
        // No usable slope at the guess, so Newton restarts from an end: from 0 when the curve is
        // already at or past the frame, from 1 when it is still short of it.
        t = f >= 0.0f ? 0.0f : 1.0f;
    }
    for (int i = 0; i < 7; ++i) {
        d = dF(t);
        // Negated so that a slope that is not a number also leaves the loop.
        if (!(d >= eps)) {
            break;
        }
        const float s = F(t) / d;
        if (s * s < tiny) {
            return t;
        }
        t -= s;
    }
    // Newton found no root (flat or folded curve): bisect, the curve being
    // monotonic over [0, 1] for sane handles.
    float lo = 0.0f, step = 0.5f;
    t = 0.5f;
    for (int i = 0; i < 16; ++i) {
        // t is the middle of the interval still open and step is half the distance to the next
        // middle. For a root at 0.6, t goes 0.5, 0.75, 0.625, 0.5625. Sixteen rounds leave step at
        // 2^-17.
        step *= 0.5f;
        if (F(t) < 0.0f) {
            lo = t;
        }
        t = lo + step;
    }
    return t;
}

void nnInterpolateBezierF1(const NNS_MOTION_KEY_BEZIER_F1* keys, uint32_t count, float frame,
                           float* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_BEZIER_F1* k = &keys[s.lo];
    // The frame handles alone fix the curve parameter, and the value handles are then evaluated at
    // it. A segment uses the out handle of its first key and the in handle of its second; the
    // other two handles belong to the neighbouring segments.
    const float t = nnSolveBezier(k[0].frame, k[0].outFrame, k[1].frame, k[1].inFrame, frame);
    *out = BezierValue(k[0].value, k[1].value, k[0].outValue, k[1].inValue, t);
}
// The value difference is taken in float and does not wrap, unlike in nnInterpolateSISplineA32_1.
void nnInterpolateBezierA32_1(const NNS_MOTION_KEY_BEZIER_A32_1* keys, uint32_t count,
                              float frame, int32_t* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_BEZIER_A32_1* k = &keys[s.lo];
    const float t = nnSolveBezier(k[0].frame, k[0].outFrame, k[1].frame, k[1].inFrame, frame);
    *out = nnTruncateToInt(BezierValue(static_cast<float>(k[0].value),
                                       static_cast<float>(k[1].value), k[0].outValue,
                                       k[1].inValue, t));
}

// ---- SI spline

void nnInterpolateSISplineF1(const NNS_MOTION_KEY_SISPLINE_F1* keys, uint32_t count, float frame,
                             float* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_SISPLINE_F1* k = &keys[s.lo];
    // The segment takes the out slope of its first key and the in slope of its second, so a key
    // with different slopes makes a corner in the curve.
    const float L = k[1].frame - k[0].frame;
    const float dv = k[1].value - k[0].value;
    *out = Hermite(k[0].value, 3.0f * dv, -2.0f * dv, k[0].outSlope, k[1].inSlope, L,
                   (frame - k[0].frame) / L);
}
void nnInterpolateSISplineA32_1(const NNS_MOTION_KEY_SISPLINE_A32_1* keys, uint32_t count,
                                float frame, int32_t* out) {
    const Span s = Find(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_SISPLINE_A32_1* k = &keys[s.lo];
    const float L = k[1].frame - k[0].frame;
    // The difference and its multiples are formed in unsigned arithmetic, where wrapping is
    // defined. The multiples equal 3 and -2 times the difference as long as it stays within about
    // 715 million either way, a third of 2^31.
    const uint32_t dv = static_cast<uint32_t>(Diff32(k[1].value, k[0].value));
    const float dv3 = static_cast<float>(static_cast<int32_t>(3u * dv));
    const float dvm2 = static_cast<float>(static_cast<int32_t>(0u - 2u * dv));
    *out = nnTruncateToInt(Hermite(static_cast<float>(k[0].value), dv3, dvm2,
                                   k[0].outSlope, k[1].inSlope, L, (frame - k[0].frame) / L));
}
void nnInterpolateSISplineA16_1(const NNS_MOTION_KEY_SISPLINE_A16_1* keys, uint32_t count,
                                float frame, int16_t* out) {
    const Span s = Find16(keys, count, frame);
    if (!s.between) {
        *out = keys[s.lo].value;
        return;
    }
    const NNS_MOTION_KEY_SISPLINE_A16_1* k = &keys[s.lo];
    const float L = static_cast<float>(k[1].frame - k[0].frame);
    // Wraps to 16 bits for the short way round: from 32760 to -32760 the difference is 16, not
    // -65520. The curve then climbs to 32776 and the final int16 conversion brings it back to
    // -32760.
    const int32_t dv = static_cast<int16_t>(k[1].value - k[0].value);
    const float u = (frame - static_cast<float>(k[0].frame)) / L;
    *out = static_cast<int16_t>(nnTruncateToInt(
        Hermite(static_cast<float>(k[0].value), static_cast<float>(3 * dv),
                static_cast<float>(-2 * dv), k[0].outSlope, k[1].inSlope, L, u)));
}

// ---- trigger

int nnInterpolateTriggerU1(const NNS_MOTION_KEY_U1* keys, uint32_t count, float frame,
                           uint32_t* out) {
    const NNS_MOTION_KEY_U1& k = keys[Find(keys, count, frame).lo];
    // With a key at 10 and a trigger time of 1.0, frames 10 to 11 inclusive return the value and
    // 11.5 returns 0. No record is kept of a key having fired, so each call inside the window
    // reports it again. A later key reached within the window takes over from the earlier one.
    if (frame > k.frame + nngNodeUserMotionTriggerTime) {
        *out = 0;
        return 0;
    }
    *out = k.value;
    return 1;
}

// ---- quaternion blends

void nnInterpolateLerpA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                            NNS_QUATERNION* out, uint32_t order) {
    QuatInterpolate(QuatBlend::Lerp, keys, count, frame, out, order);
}
void nnInterpolateLerpA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                            NNS_QUATERNION* out, uint32_t order) {
    QuatInterpolate(QuatBlend::Lerp, keys, count, frame, out, order);
}
void nnInterpolateLerpQuat_4(const NNS_MOTION_KEY_QUAT_4* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out) {
    // The order argument is a placeholder: the Quat overload for quaternion keys ignores it.
    QuatInterpolate(QuatBlend::Lerp, keys, count, frame, out, 0);
}
void nnInterpolateSlerpA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out, uint32_t order) {
    QuatInterpolate(QuatBlend::Slerp, keys, count, frame, out, order);
}
void nnInterpolateSlerpA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out, uint32_t order) {
    QuatInterpolate(QuatBlend::Slerp, keys, count, frame, out, order);
}
void nnInterpolateSlerpQuat_4(const NNS_MOTION_KEY_QUAT_4* keys, uint32_t count, float frame,
                              NNS_QUATERNION* out) {
    QuatInterpolate(QuatBlend::Slerp, keys, count, frame, out, 0);
}
// The first and last segments come out as Slerp, so tracks of two or three keys give the same
// result as nnInterpolateSlerpA16_3.
void nnInterpolateSquadA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out, uint32_t order) {
    QuatInterpolate(QuatBlend::Squad, keys, count, frame, out, order);
}
void nnInterpolateSquadA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out, uint32_t order) {
    QuatInterpolate(QuatBlend::Squad, keys, count, frame, out, order);
}
void nnInterpolateSquadQuat_4(const NNS_MOTION_KEY_QUAT_4* keys, uint32_t count, float frame,
                              NNS_QUATERNION* out) {
    QuatInterpolate(QuatBlend::Squad, keys, count, frame, out, 0);
}
