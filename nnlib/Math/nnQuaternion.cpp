// Quaternions (x, y, z, w with w the scalar part) and Hamilton products: the
// rotation matrix of a (x) b is the matrix of a times the matrix of b.
#include <cmath>
#include <cstring>

#include "nnlib/nnMath.h"

namespace {

// Passing the same quaternion twice gives its squared length; for two unit quaternions the result
// is the cosine of the angle between them, negative when they lie in opposite hemispheres.
inline float Dot4(const NNS_QUATERNION* a, const NNS_QUATERNION* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

inline void Blend(NNS_QUATERNION* d, const NNS_QUATERNION* a, float wa,
                  const NNS_QUATERNION* b, float wb) {
    // Each component is read before it is overwritten, so d may be the same object as a or b.
    d->x = a->x * wa + b->x * wb;
    d->y = a->y * wa + b->y * wb;
    d->z = a->z * wa + b->z * wb;
    d->w = a->w * wa + b->w * wb;
}

// One elementary rotation about axis 0, 1 or 2; a zero angle is the identity
// without evaluating the sine.
inline NNS_QUATERNION Elementary(int axis, int angle) {
    NNS_QUATERNION q = {0.0f, 0.0f, 0.0f, 1.0f};
    if (angle != 0) {
        float s, c;
        // A quaternion stores the sine and cosine of half the rotation angle. The shift rounds
        // down, so 5 becomes 2 and -3 becomes -2.
        nnSinCos(angle >> 1, &s, &c);
        switch (axis) {
        case 0: q.x = s; break;
        case 1: q.y = s; break;
        default: q.z = s; break;
        }
        q.w = c;
    }
    return q;
}

// a (x) b (x) c for the three elementary rotations given outermost first.
void Euler(NNS_QUATERNION* q, int axisA, int angleA, int axisB, int angleB, int axisC,
           int angleC) {
    const NNS_QUATERNION a = Elementary(axisA, angleA);
    const NNS_QUATERNION b = Elementary(axisB, angleB);
    const NNS_QUATERNION c = Elementary(axisC, angleC);
    // The product is not commutative: c, the rightmost factor, acts first on a column vector and a
    // acts last.
    NNS_QUATERNION ab;
    nnMultiplyQuaternion(&ab, &a, &b);
    nnMultiplyQuaternion(q, &ab, &c);
}

}  // namespace

void nnMakeUnitQuaternion(NNS_QUATERNION* q) {
    q->x = 0.0f;
    q->y = 0.0f;
    q->z = 0.0f;
    q->w = 1.0f;
}

void nnCopyQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* src) { *dst = *src; }

void nnMultiplyQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* a, const NNS_QUATERNION* b) {
    // The four results are held in locals until all are computed, so dst may be a or b. Swapping
    // the operands changes the result: the unit x times the unit y gives +z, the reverse gives -z.
    const float x = a->w * b->x + a->x * b->w + a->y * b->z - a->z * b->y;
    const float y = a->w * b->y - a->x * b->z + a->y * b->w + a->z * b->x;
    const float z = a->w * b->z + a->x * b->y - a->y * b->x + a->z * b->w;
    const float w = a->w * b->w - a->x * b->x - a->y * b->y - a->z * b->z;
    dst->x = x;
    dst->y = y;
    dst->z = z;
    dst->w = w;
}

void nnInvertQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q) {
    // Dividing the conjugate by the squared length also inverts non-unit input: (0, 0, 0, 2) has n
    // = 4 and gives w = 0.5. Zero input gives all zeros, with no status to tell.
    const float n = Dot4(q, q);
    if (n == 0.0f) {
        std::memset(dst, 0, sizeof(*dst));
        return;
    }
    const NNS_QUATERNION r = {-q->x / n, -q->y / n, -q->z / n, q->w / n};
    *dst = r;
}

// Returns 0 for a zero quaternion and writes zeros, not the identity, so a caller that needs a
// valid rotation has to test the result.
int nnNormalizeQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q) {
    const float n = Dot4(q, q);
    if (n == 0.0f) {
        std::memset(dst, 0, sizeof(*dst));
        return 0;
    }
    const float r = nnInvertSqrt(n);
    dst->x = q->x * r;
    dst->y = q->y * r;
    dst->z = q->z * r;
    dst->w = q->w * r;
    return 1;
}

// The axis may have any length, as a local copy is normalised before use.
void nnMakeRotateAxisQuaternion(NNS_QUATERNION* q, float x, float y, float z, int angle) {
    NNS_VECTOR axis = {x, y, z};
    nnNormalizeVector(&axis, &axis);
    float s, c;
    nnSinCos(angle >> 1, &s, &c);
    q->x = axis.x * s;
    q->y = axis.y * s;
    q->z = axis.z * s;
    q->w = c;
}

void nnMakeRotateXYZQuaternion(NNS_QUATERNION* q, int ax, int ay, int az) {
    // Outermost first, so the product is Z * Y * X and the X rotation acts first, as the name's
    // order says. The two variants below follow the same rule.
    Euler(q, 2, az, 1, ay, 0, ax);
}

void nnMakeRotateXZYQuaternion(NNS_QUATERNION* q, int ax, int ay, int az) {
    Euler(q, 1, ay, 2, az, 0, ax);
}

void nnMakeRotateZXYQuaternion(NNS_QUATERNION* q, int ax, int ay, int az) {
    Euler(q, 1, ay, 0, ax, 2, az);
}

void nnMakeRotateMatrixQuaternion(NNS_QUATERNION* q, const NNS_MATRIX* mat) {
    const float* m = mat->m;
    // For a rotation matrix the trace is 4w² - 1, so a positive trace means w is above 0.5 and can
    // be divided by. The identity has trace 3, which gives s = 2, w = 1 and zeros elsewhere.
    const float trace = m[0] + m[5] + m[10];
    if (trace > 0.0f) {
        const float s = nnSqrt(trace + 1.0f);
        const float r = 0.5f / s;
        q->w = s / 2.0f;
        q->x = (m[6] - m[9]) * r;
        q->y = (m[8] - m[2]) * r;
        q->z = (m[1] - m[4]) * r;
        return;
    }
    // With w small, the largest of x, y and z is solved first to keep the divisor large. The
    // diagonal sits at every fifth element. A half turn about x has the diagonal 1, -1, -1, so i =
    // 0, s = 2 and x = 1.
    int i = 0;
    if (m[5] > m[0]) {
        i = 1;
    }
    if (m[10] > m[5 * i]) {
        i = 2;
    }
    // j and k follow i cyclically; that order gives the difference used for w its correct sign.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float s = nnSqrt(1.0f + m[5 * i] - m[5 * j] - m[5 * k]);
    // If the root is zero, a zero factor replaces the division.
    const float r = s != 0.0f ? 0.5f / s : 0.0f;
    float v[3];
    v[i] = s / 2.0f;
    v[j] = (m[4 * i + j] + m[4 * j + i]) * r;
    v[k] = (m[4 * i + k] + m[4 * k + i]) * r;
    q->w = (m[4 * j + k] - m[4 * k + j]) * r;
    q->x = v[0];
    q->y = v[1];
    q->z = v[2];
}

int nnLerpQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* a, const NNS_QUATERNION* b,
                     float t) {
    // q and -q are the same rotation, so b is negated when the dot product is not positive, and
    // the blend takes the shorter way.
    const float wb = Dot4(a, b) > 0.0f ? t : -t;
    NNS_QUATERNION r;
    Blend(&r, a, 1.0f - t, b, wb);
    // A 0 passed back means the blend had zero length and dst holds zeros.
    return nnNormalizeQuaternion(dst, &r);
}

// Shortest-arc blend with two reciprocal square roots instead of arc cosine
// and sines; renormalised assuming unit inputs. Near-equal inputs take the
// plain linear blend, not renormalised.
void nnSlerpQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* a, const NNS_QUATERNION* b,
                       float t) {
    float d = Dot4(a, b);
    float sign = 1.0f;
    // The sign is moved onto b's weight, so the rest can work with a non-negative d.
    if (d < 0.0f) {
        sign = -1.0f;
        d = -d;
    }
    float wa, wb;
    if (d >= 0.99999f) {
        wa = 1.0f - t;
        wb = sign * t;
    } else {
        const float r = nnInvertSqrt(1.0f + d);
        // g bends the linear weights towards the arc and is near zero as d nears 1. For d = 0 and
        // t = 0.5, r = 1 and g = -0.414, so pa and pb are both 0.707, the sine of 45 degrees. At t
        // = 0 and t = 1 the weights are exactly 1 and 0, or 0 and 1.
        const float g = (2.0f - 2.828427f * r) * t;
        const float pa = (1.0f - g) * (1.0f - t);
        const float pb = t - g * (1.0f - t);
        // The root's argument is the squared length of pa * a + pb * b, which holds just for unit
        // a and b.
        const float n = nnInvertSqrt(pa * pa + pb * pb + 2.0f * pa * pb * d);
        wa = pa * n;
        wb = pb * (n * sign);
    }
    Blend(dst, a, wa, b, wb);
}

void nnSlerpNoInvQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* a,
                            const NNS_QUATERNION* b, float t) {
    const float d = Dot4(a, b);
    float wa, wb;
    // There is no sign flip here, so a negative d follows the long arc. Near either end of the
    // range sin(theta) approaches zero and could not serve as a divisor, so plain linear weights
    // take over, without renormalising.
    if (d >= -0.98f && d <= 0.98f) {
        const int theta = nnTruncateToInt(std::acos(static_cast<double>(d)) *
                                          static_cast<double>(NN_ANGLE_PER_RADIAN));
        const float thetaF = static_cast<float>(theta);
        const float s = nnSin(theta);
        wa = nnSin(nnTruncateToInt((1.0f - t) * thetaF)) / s;
        wb = nnSin(nnTruncateToInt(thetaF * t)) / s;
    } else {
        wa = 1.0f - t;
        wb = t;
    }
    Blend(dst, a, wa, b, wb);
}

void nnLogQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q) {
    // For a unit q = (v sin θ, cos θ) the result is (v θ, 0), with θ in radians. The angle goes
    // through integer units because nnSin takes those.
    const int theta = nnTruncateToInt(std::acos(static_cast<double>(q->w)) *
                                      static_cast<double>(NN_ANGLE_PER_RADIAN));
    const float s = nnSin(theta);
    // An angle that truncates to zero has no usable axis and gives the zero logarithm.
    if (s > 0.0f) {
        const float f = static_cast<float>(theta) * NN_RADIAN_PER_ANGLE;
        const float inv = 1.0f / s;
        dst->x = q->x * f * inv;
        dst->y = q->y * f * inv;
        dst->z = q->z * f * inv;
        dst->w = 0.0f;
    } else {
        std::memset(dst, 0, sizeof(*dst));
    }
}

void nnExpQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q) {
    // Undoes nnLogQuaternion by reading the length of the vector part as the angle in radians;
    // q->w is ignored. The length is taken before any write, which lets nnSplineQuaternion pass
    // the same object twice.
    const float l = nnSqrt(q->x * q->x + q->y * q->y + q->z * q->z);
    float s, c;
    nnSinCos(nnTruncateToInt(NN_ANGLE_PER_RADIAN * l), &s, &c);
    // With zero length there is no direction to scale; the cosine of 0 in w then makes the result
    // the identity.
    if (l > 0.0f) {
        const float inv = 1.0f / l;
        dst->x = q->x * s * inv;
        dst->y = q->y * s * inv;
        dst->z = q->z * s * inv;
    } else {
        dst->x = 0.0f;
        dst->y = 0.0f;
        dst->z = 0.0f;
    }
    dst->w = c;
}

void nnSplineQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* prev,
                        const NNS_QUATERNION* cur, const NNS_QUATERNION* next) {
    NNS_QUATERNION inv, t, a, b;
    // Builds the inner control point for nnSquadQuaternion at cur. Both neighbours are expressed
    // relative to cur, their logarithms averaged and half of that taken with the sign reversed.
    // Neighbours spaced evenly on either side cancel out, leaving cur itself.
    nnInvertQuaternion(&inv, cur);
    nnMultiplyQuaternion(&t, &inv, prev);
    nnLogQuaternion(&a, &t);
    nnMultiplyQuaternion(&t, &inv, next);
    nnLogQuaternion(&b, &t);
    NNS_QUATERNION e = {-0.25f * (a.x + b.x), -0.25f * (a.y + b.y), -0.25f * (a.z + b.z),
                        -0.25f * (a.w + b.w)};
    nnExpQuaternion(&e, &e);
    nnMultiplyQuaternion(dst, cur, &e);
}

void nnSquadQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q1, const NNS_QUATERNION* s1,
                       const NNS_QUATERNION* s2, const NNS_QUATERNION* q2, float t) {
    NNS_QUATERNION outer, inner;
    nnSlerpQuaternion(&outer, q1, q2, t);
    nnSlerpQuaternion(&inner, s1, s2, t);
    // The weight is 0 at t = 0 and t = 1, so the curve meets the rotations q1 and q2 there, and
    // peaks at 0.5 midway, where s1 and s2 pull hardest.
    nnSlerpQuaternion(dst, &outer, &inner, 2.0f * t * (1.0f - t));
}
