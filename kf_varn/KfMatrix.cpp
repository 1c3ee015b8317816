// Matrix functions of the Kf library. The rotations are the model renderer's
// post-multiplying ones, so both libraries agree on order and layout.
#include <cstring>

#include "kf_varn/KfMath.h"

// Elements run column by column, with the translation in 12 to 14. Every reset below copies from
// this object, whole or in part, and it is not const, so a stray write to it would change what
// they all produce.
KfMatrixNNGL _kf_unit_matrix = {{{1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, 1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, 1.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, 1.0f}}};

namespace {

// All the radian forms below convert here, so they share one scale and lose the fraction of a unit
// in the same way.
inline int RadianToUnits(float r) { return nnTruncateToInt(r * KF_ANGLE_PER_RADIAN); }

}  // namespace

void KfInitConstant() {}

void KfUnitMatrix(KfMatrixNNGL* m) { *m = _kf_unit_matrix; }
void KfInitMatrix(KfMatrixNNGL* m) { *m = _kf_unit_matrix; }

// Resets the first three columns, elements 3, 7 and 11 included, and keeps the translation.
void KfUnitMatrixRotation(KfMatrixNNGL* m) {
    std::memcpy(m->m, _kf_unit_matrix.m, 12 * sizeof(float));
}

// Element 15 is reset to 1 along with the translation.
void KfUnitMatrixTranslation(KfMatrixNNGL* m) {
    std::memcpy(m->m + 12, _kf_unit_matrix.m + 12, 4 * sizeof(float));
}

// f must hold 16 floats in the same column order; memmove lets it point into m itself.
void KfSetMatrix(KfMatrixNNGL* m, const float* f) { std::memmove(m->m, f, 16 * sizeof(float)); }

void KfFillMatrix(KfMatrixNNGL* m, float v) {
    for (float& e : m->m) {
        e = v;
    }
}

// Each element is read before it is written, so out may be a or b. Element 15 is summed too: two
// matrices with 1 there give 2, not 1.
void KfAddMatrix(KfMatrixNNGL* out, const KfMatrixNNGL* a, const KfMatrixNNGL* b) {
    for (int i = 0; i < 16; ++i) {
        out->m[i] = a->m[i] + b->m[i];
    }
}

void KfSubMatrix(KfMatrixNNGL* out, const KfMatrixNNGL* a, const KfMatrixNNGL* b) {
    for (int i = 0; i < 16; ++i) {
        out->m[i] = a->m[i] - b->m[i];
    }
}

// First operand first: the product applies a, then b.
void KfMulMatrix4x3(KfMatrixNNGL* out, const KfMatrixNNGL* a, const KfMatrixNNGL* b) {
    // The operands are swapped because the right-hand factor is the one that acts first on a
    // column vector.
    nnMultiplyMatrix(out, b, a);
}

// Copies elements 0 to 11, so the bottom entries 3, 7 and 11 come along while dst keeps its
// translation.
void KfCopyMatrixRotation(KfMatrixNNGL* dst, const KfMatrixNNGL* src) {
    std::memmove(dst->m, src->m, 12 * sizeof(float));
}

void KfCopyMatrixTranslation(KfMatrixNNGL* dst, const KfMatrixNNGL* src) {
    std::memmove(dst->m + 12, src->m + 12, 4 * sizeof(float));
}

// v->w is not written; a caller that needs it must set it.
void KfGetMatrixTranslation(KfVectorNNGL* v, const KfMatrixNNGL* m) {
    v->x = m->m[12];
    v->y = m->m[13];
    v->z = m->m[14];
}

void KfSetMatrixTranslation(KfMatrixNNGL* m, const KfVectorNNGL* v) {
    m->m[12] = v->x;
    m->m[13] = v->y;
    m->m[14] = v->z;
    m->m[15] = 1.0f;
}

// i runs from 0 to 2, and i = 1 reads elements 4, 5 and 6. An i of 3 would fetch the translation.
void KfGetMatrixRotationColumn(KfVectorNNGL* v, const KfMatrixNNGL* m, int i) {
    v->x = m->m[4 * i];
    v->y = m->m[4 * i + 1];
    v->z = m->m[4 * i + 2];
    v->w = 0.0f;
}

// Element 4 * i + 3 and v->w take no part.
void KfSetMatrixRotationColumn(KfMatrixNNGL* m, int i, const KfVectorNNGL* v) {
    m->m[4 * i] = v->x;
    m->m[4 * i + 1] = v->y;
    m->m[4 * i + 2] = v->z;
}

// Steps by four to cross the columns: i = 1 reads elements 1, 5 and 9. The translation entry i +
// 12 is left out.
void KfGetMatrixRotationRow(KfVectorNNGL* v, const KfMatrixNNGL* m, int i) {
    v->x = m->m[i];
    v->y = m->m[i + 4];
    v->z = m->m[i + 8];
    v->w = 0.0f;
}

void KfSetMatrixRotationRow(KfMatrixNNGL* m, int i, const KfVectorNNGL* v) {
    m->m[i] = v->x;
    m->m[i + 4] = v->y;
    m->m[i + 8] = v->z;
}

// Unlike nnTranslateMatrix, elements 3, 7 and 11 are copied as they are.
void KfTranslateMatrix(KfMatrixNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* v) {
    const float* s = m->m;
    // All three sums are taken before anything is written, because s is also the output when out
    // is m. The offset is measured along the matrix's own axes: with a first column of (0, 1, 0)
    // and no translation, v = (5, 0, 0) gives tx = 0 and ty = 5.
    const float tx = s[0] * v->x + s[4] * v->y + s[8] * v->z + s[12];
    const float ty = s[1] * v->x + s[5] * v->y + s[9] * v->z + s[13];
    const float tz = s[2] * v->x + s[6] * v->y + s[10] * v->z + s[14];
    // memcpy must not be given overlapping ranges, so the in-place case skips it; its first 12
    // elements are already right.
    if (out != m) {
        std::memcpy(out->m, s, 12 * sizeof(float));
    }
    out->m[12] = tx;
    out->m[13] = ty;
    out->m[14] = tz;
    out->m[15] = 1.0f;
}

void KfTranslateTargetMatrix(KfMatrixNNGL* m, const KfVectorNNGL* v) { KfTranslateMatrix(m, m, v); }

// Angles here are whole angle units, KF_ANGLE_PER_RADIAN of them to a radian.
void KfRotateMatrixX(KfMatrixNNGL* out, const KfMatrixNNGL* m, int a) { nnRotateXMatrix(out, m, a); }
void KfRotateMatrixY(KfMatrixNNGL* out, const KfMatrixNNGL* m, int a) { nnRotateYMatrix(out, m, a); }
void KfRotateMatrixZ(KfMatrixNNGL* out, const KfMatrixNNGL* m, int a) { nnRotateZMatrix(out, m, a); }
void KfRotateTargetMatrixX(KfMatrixNNGL* m, int a) { nnRotateXMatrix(m, m, a); }
void KfRotateTargetMatrixY(KfMatrixNNGL* m, int a) { nnRotateYMatrix(m, m, a); }
void KfRotateTargetMatrixZ(KfMatrixNNGL* m, int a) { nnRotateZMatrix(m, m, a); }

void KfRotateMatrixXYZ(KfMatrixNNGL* out, const KfMatrixNNGL* m, int x, int y, int z) {
    nnRotateXYZMatrix(out, m, x, y, z);
}

void KfRotateMatrixZXY(KfMatrixNNGL* out, const KfMatrixNNGL* m, int x, int y, int z) {
    nnRotateZXYMatrix(out, m, x, y, z);
}

void KfRotateTargetMatrixXYZ(KfMatrixNNGL* m, int x, int y, int z) { nnRotateXYZMatrix(m, m, x, y, z); }
void KfRotateTargetMatrixZXY(KfMatrixNNGL* m, int x, int y, int z) { nnRotateZXYMatrix(m, m, x, y, z); }

void KfRotateMatrixXRadian(KfMatrixNNGL* out, const KfMatrixNNGL* m, float a) {
    KfRotateMatrixX(out, m, RadianToUnits(a));
}

void KfRotateMatrixYRadian(KfMatrixNNGL* out, const KfMatrixNNGL* m, float a) {
    KfRotateMatrixY(out, m, RadianToUnits(a));
}

void KfRotateMatrixZRadian(KfMatrixNNGL* out, const KfMatrixNNGL* m, float a) {
    KfRotateMatrixZ(out, m, RadianToUnits(a));
}

void KfRotateMatrixXYZRadian(KfMatrixNNGL* out, const KfMatrixNNGL* m, float x, float y, float z) {
    KfRotateMatrixXYZ(out, m, RadianToUnits(x), RadianToUnits(y), RadianToUnits(z));
}

// The in-place radian form turns in the ZXY order, not XYZ; callers were
// written against that and keep working only if it stays.
void KfRotateTargetMatrixXYZRadian(KfMatrixNNGL* m, float x, float y, float z) {
    KfRotateTargetMatrixZXY(m, RadianToUnits(x), RadianToUnits(y), RadianToUnits(z));
}

// w is set after the transform, so whatever p->w held does not reach the result.
void KfCalcPoint(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* p) {
    nnTransformVectorFast(out, m, p);
    out->w = 1.0f;
}

// w comes out as 1, as for a point, so a result passed on to KfCalcPointPerspective picks up that
// matrix's translation.
void KfCalcVector(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* v) {
    nnTransformNormalVectorFast(out, m, v);
    out->w = 1.0f;
}

// An n of zero or less does nothing. Points are handled in rising order, so an out that starts
// inside the input, such as in + 1, would overwrite points not yet read.
void KfCalcPoints(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* in, int n) {
    for (int i = 0; i < n; ++i) {
        KfCalcPoint(out + i, m, in + i);
    }
}

void KfCalcVectors(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* in, int n) {
    for (int i = 0; i < n; ++i) {
        KfCalcVector(out + i, m, in + i);
    }
}

// Homogeneous transform; x and y are divided by w' only once w' reaches 1,
// below that they are scaled by 2 - w'. z is never divided.
void KfCalcPointPerspective(KfVectorNNGL* out, const KfMatrixNNGL* mat, const KfVectorNNGL* p) {
    const float* m = mat->m;
    const float x = p->x, y = p->y, z = p->z;
    // In place, the stored w is ignored and taken as 1. The same point can therefore give another
    // result with a separate out if its w is not 1.
    const float w = out == p ? 1.0f : p->w;
    const float tx = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
    const float ty = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
    const float tz = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
    const float tw = m[3] * x + m[7] * y + m[11] * z + m[15] * w;
    // The two branches meet at w' = 1, where both give 1, and no division by zero can occur: w' =
    // 4 gives 0.25, 0.5 gives 1.5 and 0 gives 2.
    const float h = tw >= 1.0f ? 1.0f / tw : 2.0f - tw;
    out->x = tx * h;
    out->y = ty * h;
    out->z = tz;
    // The undivided w' is kept, so a caller can still tell which branch scaled the point.
    out->w = tw;
}

void KfCalcPointsPerspective(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* in,
                             int n) {
    for (int i = 0; i < n; ++i) {
        KfCalcPointPerspective(out + i, m, in + i);
    }
}
