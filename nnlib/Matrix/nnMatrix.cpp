// Affine 4 x 4 matrices: builders, post-multiplying operations and general
// operations. Element index = column * 4 + row. Unless a name says 44 or
// Projection, only rows 0..2 of a source are read and the bottom row is
// written 0, 0, 0, 1. Each function gathers its inputs before it writes, so the
// destination may be a source.
#include <cmath>
#include <cstring>

#include "nnlib/nnMath.h"

const NNS_MATRIX nngUnitMatrix = {{1.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, 1.0f, 0.0f, 0.0f,
                                   0.0f, 0.0f, 1.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, 1.0f}};

// Read when nnMakePerspectiveMatrix runs, where it multiplies the tangent of the half angle. A
// value of 2 halves elements 0 and 5, which widens the view; matrices already built do not follow
// a later change.
float nngScreenFocusScale = 1.0f;

namespace {

// The bottom row is spread over the four columns, at every fourth element from 3.
inline void SetBottomRow(float* d) {
    d[3] = 0.0f;
    d[7] = 0.0f;
    d[11] = 0.0f;
    d[15] = 1.0f;
}

// Columns a and b of the 3 x 3 part become c*a + s*b and -s*a + c*b: the
// post-multiplication by a rotation in the plane of those two axes.
inline void RotatePair(float* d, const float* s3, int a, int b, float s, float c) {
    // Both columns are read in full before either is written, so d and s3 may be the same matrix.
    // Only rows 0 to 2 of these two columns change; the third axis, the translation and the bottom
    // row are up to the caller.
    const float a0 = s3[a * 4], a1 = s3[a * 4 + 1], a2 = s3[a * 4 + 2];
    const float b0 = s3[b * 4], b1 = s3[b * 4 + 1], b2 = s3[b * 4 + 2];
    d[a * 4] = a0 * c + b0 * s;
    d[a * 4 + 1] = a1 * c + b1 * s;
    d[a * 4 + 2] = a2 * c + b2 * s;
    d[b * 4] = b0 * c - a0 * s;
    d[b * 4 + 1] = b1 * c - a1 * s;
    d[b * 4 + 2] = b2 * c - a2 * s;
}

// Axis pairs: X turns columns 1 and 2, Y columns 2 and 0, Z columns 0 and 1.
enum Axis { kAxisX, kAxisY, kAxisZ };
// Indexed by Axis. Taking Y as 2 and 0, not 0 and 2, lets s have the same sign for all three axes.
constexpr int kPairA[3] = {1, 2, 0};
constexpr int kPairB[3] = {2, 0, 1};

void RotateSinCos(NNS_MATRIX* dst, const NNS_MATRIX* src, Axis axis, float s, float c) {
    const int a = kPairA[axis], b = kPairB[axis];
    if (dst != src) {
        // The three column indices add up to 3, so this finds the one not turned: for X, 3 - 1 - 2
        // = 0. It and the translation must be copied, as RotatePair writes only the two turned
        // columns.
        const int keep = 3 - a - b;
        float* d = dst->m;
        const float* m = src->m;
        d[keep * 4] = m[keep * 4];
        d[keep * 4 + 1] = m[keep * 4 + 1];
        d[keep * 4 + 2] = m[keep * 4 + 2];
        d[12] = m[12];
        d[13] = m[13];
        d[14] = m[14];
        RotatePair(d, m, a, b, s, c);
        SetBottomRow(d);
        return;
    }
    // In place the other columns are already right, and the bottom row keeps whatever it held.
    RotatePair(dst->m, dst->m, a, b, s, c);
}

void RotateAngle(NNS_MATRIX* dst, const NNS_MATRIX* src, Axis axis, int angle) {
    // Angle 0 takes the source over bit for bit, bottom row included, without computing a sine.
    // Other whole turns, such as 65536, go through the full rotation.
    if (angle == 0) {
        if (dst != src) {
            std::memcpy(dst, src, sizeof(NNS_MATRIX));
        }
        return;
    }
    float s, c;
    nnSinCos(angle, &s, &c);
    RotateSinCos(dst, src, axis, s, c);
}

void MakeRotateSinCos(NNS_MATRIX* m, Axis axis, float s, float c) {
    *m = nngUnitMatrix;
    // Column a gets c and s, column b gets -s and c. For Z, a = 0 and b = 1, so elements 0, 1, 4
    // and 5 become c, s, -s and c.
    const int a = kPairA[axis], b = kPairB[axis];
    m->m[a * 4 + a] = c;
    m->m[a * 4 + b] = s;
    m->m[b * 4 + a] = -s;
    m->m[b * 4 + b] = c;
}

void MakeRotateAngle(NNS_MATRIX* m, Axis axis, int angle) {
    float s, c;
    nnSinCos(angle, &s, &c);
    MakeRotateSinCos(m, axis, s, c);
}

// The first factor goes from src to dst (copying when its angle is 0); the
// later factors turn dst in place and are skipped when their angle is 0.
void RotateComposite(NNS_MATRIX* dst, const NNS_MATRIX* src, const Axis order[3],
                     const int angles[3]) {
    // angles[i] belongs to order[i], so callers pass the angles in factor order, not as x, y, z.
    // The later steps must read dst, not src, or the earlier factors would be lost.
    RotateAngle(dst, src, order[0], angles[0]);
    RotateAngle(dst, dst, order[1], angles[1]);
    RotateAngle(dst, dst, order[2], angles[2]);
}

// The first factor is built even when its angle is 0, because m has no content yet for the later
// steps to turn.
void MakeRotateComposite(NNS_MATRIX* m, const Axis order[3], const int angles[3]) {
    MakeRotateAngle(m, order[0], angles[0]);
    RotateAngle(m, m, order[1], angles[1]);
    RotateAngle(m, m, order[2], angles[2]);
}

// Turns only the 3 x 3 part, in place. Translation and bottom row are not touched, and a zero
// angle costs no sine and changes nothing.
void RotateCompositeFast(NNS_MATRIX* m, const Axis order[3], const int angles[3]) {
    for (int i = 0; i < 3; ++i) {
        if (angles[i] != 0) {
            float s, c;
            nnSinCos(angles[i], &s, &c);
            RotatePair(m->m, m->m, kPairA[order[i]], kPairB[order[i]], s, c);
        }
    }
}

// Factor order of the composite rotations, first applied to the matrix first:
// XYZ = Rz*Ry*Rx, XZY = Ry*Rz*Rx, ZXY = Ry*Rx*Rz.
constexpr Axis kOrderXYZ[3] = {kAxisZ, kAxisY, kAxisX};
constexpr Axis kOrderXZY[3] = {kAxisY, kAxisZ, kAxisX};
constexpr Axis kOrderZXY[3] = {kAxisY, kAxisX, kAxisZ};

}  // namespace

// ---- Builders -------------------------------------------------------------

void nnMakeUnitMatrix(NNS_MATRIX* m) { *m = nngUnitMatrix; }

void nnMakeTranslateMatrix(NNS_MATRIX* m, float x, float y, float z) {
    *m = nngUnitMatrix;
    m->m[12] = x;
    m->m[13] = y;
    m->m[14] = z;
}

void nnMakeScaleMatrix(NNS_MATRIX* m, float x, float y, float z) {
    *m = nngUnitMatrix;
    m->m[0] = x;
    m->m[5] = y;
    m->m[10] = z;
}

void nnMakeRotateXMatrix(NNS_MATRIX* m, int angle) { MakeRotateAngle(m, kAxisX, angle); }
void nnMakeRotateYMatrix(NNS_MATRIX* m, int angle) { MakeRotateAngle(m, kAxisY, angle); }
// A full turn is 65536 angle units. At 16384, a quarter turn, s is 1 and c is 0, so the x axis is
// sent to the y axis.
void nnMakeRotateZMatrix(NNS_MATRIX* m, int angle) { MakeRotateAngle(m, kAxisZ, angle); }
void nnMakeRotateXMatrixSinCos(NNS_MATRIX* m, float s, float c) { MakeRotateSinCos(m, kAxisX, s, c); }
void nnMakeRotateYMatrixSinCos(NNS_MATRIX* m, float s, float c) { MakeRotateSinCos(m, kAxisY, s, c); }
void nnMakeRotateZMatrixSinCos(NNS_MATRIX* m, float s, float c) { MakeRotateSinCos(m, kAxisZ, s, c); }

// The array lists z, y, x to match kOrderXYZ. The product is Rz*Ry*Rx, so a vector multiplied by
// it is turned about x first, then y, then z.
void nnMakeRotateXYZMatrix(NNS_MATRIX* m, int ax, int ay, int az) {
    const int angles[3] = {az, ay, ax};
    MakeRotateComposite(m, kOrderXYZ, angles);
}

void nnMakeRotateXZYMatrix(NNS_MATRIX* m, int ax, int ay, int az) {
    const int angles[3] = {ay, az, ax};
    MakeRotateComposite(m, kOrderXZY, angles);
}

void nnMakeRotateZXYMatrix(NNS_MATRIX* m, int ax, int ay, int az) {
    const int angles[3] = {ay, ax, az};
    MakeRotateComposite(m, kOrderZXY, angles);
}

void nnMakeRotateAxisMatrix(NNS_MATRIX* m, float x, float y, float z, int angle) {
    float s, c;
    nnSinCos(angle, &s, &c);
    // The axis may have any non-zero length, since it is normalised here. A zero axis stays zero,
    // which leaves c on the diagonal and zeros beside it.
    NNS_VECTOR axis = {x, y, z};
    nnNormalizeVector(&axis, &axis);
    x = axis.x;
    y = axis.y;
    z = axis.z;
    const float u = 1.0f - c;
    float* d = m->m;
    // The sum of c times the identity, u times the axis times itself, and s times the
    // cross-product matrix of the axis. With the axis (0, 0, 1), element 10 is u + c = 1 and the
    // rest equals MakeRotateSinCos for Z.
    d[0] = u * x * x + c;
    d[1] = u * x * y + s * z;
    d[2] = u * x * z - s * y;
    d[4] = u * x * y - s * z;
    d[5] = u * y * y + c;
    d[6] = u * y * z + s * x;
    d[8] = u * x * z + s * y;
    d[9] = u * y * z - s * x;
    d[10] = u * z * z + c;
    d[12] = 0.0f;
    d[13] = 0.0f;
    d[14] = 0.0f;
    SetBottomRow(d);
}

// The diagonal is built from squares rather than 1 - 2(...), so a quaternion
// of length l gives the rotation scaled by l squared.
void nnMakeQuaternionMatrix(NNS_MATRIX* m, const NNS_QUATERNION* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    float* d = m->m;
    // The quaternion (0, 0, 0, 1) gives 1 on the diagonal, (0, 0, 0, 2) gives 4. A caller wanting
    // a pure rotation must pass unit length.
    d[0] = xx - yy - zz + ww;
    d[1] = 2.0f * (x * y + z * w);
    d[2] = 2.0f * (x * z - y * w);
    d[4] = 2.0f * (x * y - z * w);
    d[5] = (ww - xx) + (yy - zz);
    d[6] = 2.0f * (y * z + x * w);
    d[8] = 2.0f * (x * z + y * w);
    d[9] = 2.0f * (y * z - x * w);
    d[10] = (ww - xx) - (yy - zz);
    d[12] = 0.0f;
    d[13] = 0.0f;
    d[14] = 0.0f;
    SetBottomRow(d);
}

// Eye-space depth -near maps to -1 and -far to 0.
void nnMakePerspectiveMatrix(NNS_MATRIX* m, int fovy, float aspect, float zNear, float zFar) {
    // The shift halves the angle in whole units, dropping an odd last bit. A fovy of 16384 is 90
    // degrees: half is 8192, the tangent is 1 and, at a focus scale of 1, so is focal.
    const float t = std::tan(static_cast<float>(fovy >> 1) * NN_RADIAN_PER_ANGLE) *
                    nngScreenFocusScale;
    const double focal = 1.0 / static_cast<double>(t);
    std::memset(m, 0, sizeof(NNS_MATRIX));
    m->m[5] = static_cast<float>(focal);
    m->m[0] = static_cast<float>(focal / static_cast<double>(aspect));
    m->m[10] = -zNear / (zFar - zNear);
    m->m[14] = -(zFar * zNear) / (zFar - zNear);
    // Makes clip w the distance -z, with element 15 left at 0 by the memset. With near 1 and far
    // 101, elements 10 and 14 are -0.01 and -1.01, so z = -1 gives 0.01 - 1.01 = -1 over w = 1.
    m->m[11] = -1.0f;
}

// Depth runs as in the perspective builder, -near to -1 and -far to 0, but w stays 1. Left 0 and
// right 640 give 1/320 and -1 in elements 0 and 12, so x = 640 lands on 1. Opposite borders must
// differ, as must near and far, since their differences are divisors.
void nnMakeOrthoMatrix(NNS_MATRIX* m, float left, float right, float bottom, float top,
                       float zNear, float zFar) {
    std::memset(m, 0, sizeof(NNS_MATRIX));
    m->m[0] = 2.0f / (right - left);
    m->m[12] = -(left + right) / (right - left);
    m->m[5] = 2.0f / (top - bottom);
    m->m[13] = -(bottom + top) / (top - bottom);
    m->m[10] = -1.0f / (zFar - zNear);
    m->m[14] = -zFar / (zFar - zNear);
    m->m[15] = 1.0f;
}

// ---- Post-multiplying operations -------------------------------------------

void nnRotateXMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int angle) { RotateAngle(dst, src, kAxisX, angle); }
void nnRotateYMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int angle) { RotateAngle(dst, src, kAxisY, angle); }
void nnRotateZMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int angle) { RotateAngle(dst, src, kAxisZ, angle); }

void nnRotateXMatrixSinCos(NNS_MATRIX* dst, const NNS_MATRIX* src, float s, float c) {
    RotateSinCos(dst, src, kAxisX, s, c);
}
void nnRotateYMatrixSinCos(NNS_MATRIX* dst, const NNS_MATRIX* src, float s, float c) {
    RotateSinCos(dst, src, kAxisY, s, c);
}
void nnRotateZMatrixSinCos(NNS_MATRIX* dst, const NNS_MATRIX* src, float s, float c) {
    RotateSinCos(dst, src, kAxisZ, s, c);
}

void nnRotateXYZMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int ax, int ay, int az) {
    const int angles[3] = {az, ay, ax};
    RotateComposite(dst, src, kOrderXYZ, angles);
}

void nnRotateXZYMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int ax, int ay, int az) {
    const int angles[3] = {ay, az, ax};
    RotateComposite(dst, src, kOrderXZY, angles);
}

void nnRotateZXYMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int ax, int ay, int az) {
    const int angles[3] = {ay, ax, az};
    RotateComposite(dst, src, kOrderZXY, angles);
}

void nnRotateAxisMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, float x, float y, float z,
                        int angle) {
    NNS_MATRIX r;
    nnMakeRotateAxisMatrix(&r, x, y, z, angle);
    nnMultiplyMatrix(dst, src, &r);
}

void nnQuaternionMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, const NNS_QUATERNION* q) {
    NNS_MATRIX r;
    nnMakeQuaternionMatrix(&r, q);
    nnMultiplyMatrix(dst, src, &r);
}

void nnTranslateMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, float x, float y, float z) {
    const float* m = src->m;
    // The new translation is src applied to the point (x, y, z), so the offset counts in src's own
    // axes, scaled as they are.
    const float tx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float ty = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float tz = m[2] * x + m[6] * y + m[10] * z + m[14];
    float* d = dst->m;
    // In place, elements 3, 7 and 11 are not rewritten; only a separate dst gets zeros there.
    if (dst != src) {
        for (int col = 0; col < 3; ++col) {
            d[col * 4] = m[col * 4];
            d[col * 4 + 1] = m[col * 4 + 1];
            d[col * 4 + 2] = m[col * 4 + 2];
            d[col * 4 + 3] = 0.0f;
        }
    }
    d[12] = tx;
    d[13] = ty;
    d[14] = tz;
    d[15] = 1.0f;
}

// Scales each axis column, which is a post-multiplication, so the translation is carried over
// unscaled.
void nnScaleMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, float x, float y, float z) {
    const float* m = src->m;
    float* d = dst->m;
    const float scale[3] = {x, y, z};
    for (int col = 0; col < 3; ++col) {
        d[col * 4] = m[col * 4] * scale[col];
        d[col * 4 + 1] = m[col * 4 + 1] * scale[col];
        d[col * 4 + 2] = m[col * 4 + 2] * scale[col];
        d[col * 4 + 3] = 0.0f;
    }
    if (dst != src) {
        d[12] = m[12];
        d[13] = m[13];
        d[14] = m[14];
        d[15] = 1.0f;
    }
}

// ---- In place on the 3 x 3 part --------------------------------------------

void nnRotateXYZMatrixFast(NNS_MATRIX* m, int ax, int ay, int az) {
    const int angles[3] = {az, ay, ax};
    RotateCompositeFast(m, kOrderXYZ, angles);
}

void nnRotateXZYMatrixFast(NNS_MATRIX* m, int ax, int ay, int az) {
    const int angles[3] = {ay, az, ax};
    RotateCompositeFast(m, kOrderXZY, angles);
}

void nnRotateZXYMatrixFast(NNS_MATRIX* m, int ax, int ay, int az) {
    const int angles[3] = {ay, ax, az};
    RotateCompositeFast(m, kOrderZXY, angles);
}

// These pairs must stay equal to kPairA and kPairB, or the fast forms would turn the other way
// from the full ones.
void nnRotateXMatrixSinCosFast(NNS_MATRIX* m, float s, float c) { RotatePair(m->m, m->m, 1, 2, s, c); }
void nnRotateYMatrixSinCosFast(NNS_MATRIX* m, float s, float c) { RotatePair(m->m, m->m, 2, 0, s, c); }
void nnRotateZMatrixSinCosFast(NNS_MATRIX* m, float s, float c) { RotatePair(m->m, m->m, 0, 1, s, c); }

void nnTranslateMatrixFast(NNS_MATRIX* m, float x, float y, float z) {
    float* d = m->m;
    d[12] += d[0] * x + d[4] * y + d[8] * z;
    d[13] += d[1] * x + d[5] * y + d[9] * z;
    d[14] += d[2] * x + d[6] * y + d[10] * z;
}

void nnScaleMatrixFast(NNS_MATRIX* m, float x, float y, float z) {
    float* d = m->m;
    d[0] *= x; d[1] *= x; d[2] *= x;
    d[4] *= y; d[5] *= y; d[6] *= y;
    d[8] *= z; d[9] *= z; d[10] *= z;
}

// Brings rows 0 to 2 of one column to unit length. The column must not be zero: nnInvertSqrt(0) is
// infinite, and 0 times infinity is NaN.
void nnNormalizeColumn(NNS_MATRIX* m, int column) {
    float* c = m->m + column * 4;
    const float r = nnInvertSqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    c[0] *= r;
    c[1] *= r;
    c[2] *= r;
}

// ---- General operations ----------------------------------------------------

void nnMultiplyMatrix(NNS_MATRIX* dst, const NNS_MATRIX* a, const NNS_MATRIX* b) {
    const float* x = a->m;
    const float* y = b->m;
    float r[16];
    for (int col = 0; col < 4; ++col) {
        const float b0 = y[col * 4], b1 = y[col * 4 + 1], b2 = y[col * 4 + 2];
        for (int row = 0; row < 3; ++row) {
            r[col * 4 + row] = x[row] * b0 + x[4 + row] * b1 + x[8 + row] * b2;
        }
    }
    // b's bottom row is taken as 0, 0, 0, 1, so a's translation enters column 3 once and no other
    // column.
    r[12] += x[12];
    r[13] += x[13];
    r[14] += x[14];
    SetBottomRow(r);
    std::memcpy(dst->m, r, sizeof(r));
}

int nnInvertMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src) {
    // Every source element is read before dst is written, so dst may be src and the
    // results go straight into it.
    const float* m = src->m;
    const float m0 = m[0], m1 = m[1], m2 = m[2];
    const float m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10];
    const float tx = m[12], ty = m[13], tz = m[14];
    // These cofactors serve twice: for the determinant, expanded along m0, m4 and m8, and for the
    // first column of the inverse.
    const float c0 = m5 * m10 - m9 * m6;
    const float c1 = m9 * m2 - m1 * m10;
    const float c2 = m1 * m6 - m5 * m2;
    const float det = m0 * c0 + m4 * c1 + m8 * c2;
    // Neither less nor greater than zero: zero and NaN are caught by one comparison.
    if (!std::islessgreater(det, 0.0f)) {
        // A failed inversion leaves dst all zero, element 15 included, and returns 0. There is no
        // tolerance: a tiny determinant still goes on to the division.
        std::memset(dst, 0, sizeof(NNS_MATRIX));
        return 0;
    }
    const float r = 1.0f / det;
    const float d0 = c0 * r;
    const float d1 = c1 * r;
    const float d2 = c2 * r;
    const float d4 = -(m4 * m10 - m6 * m8) * r;
    const float d5 = (m10 * m0 - m2 * m8) * r;
    const float d6 = -(m6 * m0 - m2 * m4) * r;
    const float d8 = (m4 * m9 - m5 * m8) * r;
    const float d9 = -(m9 * m0 - m8 * m1) * r;
    const float d10 = (m0 * m5 - m1 * m4) * r;
    float* d = dst->m;
    d[0] = d0;
    d[1] = d1;
    d[2] = d2;
    d[4] = d4;
    d[5] = d5;
    d[6] = d6;
    d[8] = d8;
    d[9] = d9;
    d[10] = d10;
    // The inverse translation is the inverted 3 x 3 part applied to -t. A scaling by 2 with tx = 6
    // has det 8 and d0 = 4 / 8 = 0.5, so element 12 is -3.
    d[12] = -(d0 * tx + d4 * ty + d8 * tz);
    d[13] = -(d1 * tx + d5 * ty + d9 * tz);
    d[14] = -(d2 * tx + d6 * ty + d10 * tz);
    SetBottomRow(d);
    return 1;
}

void nnInvertOrthoMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src) {
    const float* m = src->m;
    float d[16];
    // The transpose is the inverse only when the three axis columns are perpendicular and of unit
    // length. For a scaling by 2 it gives 2, where nnInvertMatrix gives 0.5.
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            d[col * 4 + row] = m[row * 4 + col];
        }
    }
    d[12] = -(d[0] * m[12] + d[4] * m[13] + d[8] * m[14]);
    d[13] = -(d[1] * m[12] + d[5] * m[13] + d[9] * m[14]);
    d[14] = -(d[2] * m[12] + d[6] * m[13] + d[10] * m[14]);
    SetBottomRow(d);
    std::memcpy(dst->m, d, sizeof(d));
}

// Transposes only the 3 x 3 part; the translation is dropped, not moved to the bottom row.
void nnTransposeMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src) {
    const float* m = src->m;
    float d[16];
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            d[col * 4 + row] = m[row * 4 + col];
        }
    }
    d[12] = 0.0f;
    d[13] = 0.0f;
    d[14] = 0.0f;
    SetBottomRow(d);
    std::memcpy(dst->m, d, sizeof(d));
}

void nnCopyMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src) {
    if (dst != src) {
        std::memcpy(dst, src, sizeof(NNS_MATRIX));
    }
}

// The translation column and the bottom row of dst stay as they were.
void nnCopyMatrix33(NNS_MATRIX* dst, const NNS_MATRIX* src) {
    for (int col = 0; col < 3; ++col) {
        dst->m[col * 4] = src->m[col * 4];
        dst->m[col * 4 + 1] = src->m[col * 4 + 1];
        dst->m[col * 4 + 2] = src->m[col * 4 + 2];
    }
}

// p holds only elements 0, 5, 10, 11, 12, 13, 14 and 15.
void nnMultiplyProjectionMatrix(NNS_MATRIX* dst, const NNS_MATRIX* p, const NNS_MATRIX* src) {
    // src's bottom row counts as 0, 0, 0, 1, and products with p's zero elements are left out.
    // That fits both projection builders: perspective has -1 at 11 and 0 at 15, ortho has 0 and 1.
    const float* q = p->m;
    const float* m = src->m;
    float d[16];
    for (int col = 0; col < 3; ++col) {
        d[col * 4] = q[0] * m[col * 4];
        d[col * 4 + 1] = q[5] * m[col * 4 + 1];
        d[col * 4 + 2] = q[10] * m[col * 4 + 2];
        d[col * 4 + 3] = q[11] * m[col * 4 + 2];
    }
    d[12] = q[0] * m[12] + q[12];
    d[13] = q[5] * m[13] + q[13];
    d[14] = q[10] * m[14] + q[14];
    d[15] = q[11] * m[14] + q[15];
    std::memcpy(dst->m, d, sizeof(d));
}

void nnMultiplyTranslationMatrix44(NNS_MATRIX* dst, float x, float y, float z,
                                   const NNS_MATRIX* src) {
    const float* m = src->m;
    float* d = dst->m;
    // Pre-multiplies, so the offset applies after src and is weighted by row 3. On a projection,
    // adding x * w to clip x moves the picture by x after the division by w, at every depth.
    for (int col = 0; col < 4; ++col) {
        const float w = m[col * 4 + 3];
        d[col * 4] = m[col * 4] + x * w;
        d[col * 4 + 1] = m[col * 4 + 1] + y * w;
        d[col * 4 + 2] = m[col * 4 + 2] + z * w;
        d[col * 4 + 3] = w;
    }
}

// Scales rows, where nnScaleMatrix scales columns: the scaling comes after src, so the translation
// is scaled with the rest.
void nnMultiplyScalingMatrix44(NNS_MATRIX* dst, float x, float y, float z,
                               const NNS_MATRIX* src) {
    const float* m = src->m;
    float* d = dst->m;
    for (int col = 0; col < 4; ++col) {
        d[col * 4] = m[col * 4] * x;
        d[col * 4 + 1] = m[col * 4 + 1] * y;
        d[col * 4 + 2] = m[col * 4 + 2] * z;
        d[col * 4 + 3] = m[col * 4 + 3];
    }
}

// Replaces the translation outright, without passing v through the 3 x 3 part as nnTranslateMatrix
// does.
void nnCopyVectorMatrixTranslation(NNS_MATRIX* m, const NNS_VECTOR* v) {
    m->m[12] = v->x;
    m->m[13] = v->y;
    m->m[14] = v->z;
}

void nnCopyVectorFastMatrixTranslation(NNS_MATRIX* m, const NNS_VECTORFAST* v) {
    m->m[12] = v->x;
    m->m[13] = v->y;
    m->m[14] = v->z;
}

void nnCopyMatrixTranslationVector(NNS_VECTOR* v, const NNS_MATRIX* m) {
    v->x = m->m[12];
    v->y = m->m[13];
    v->z = m->m[14];
}

void nnCopyMatrixTranslationVectorFast(NNS_VECTORFAST* v, const NNS_MATRIX* m) {
    v->x = m->m[12];
    v->y = m->m[13];
    v->z = m->m[14];
}
