// IK solvers. Targets on the parent's Z axis or at the root itself have no
// defined aim or bend angle; they are handled so that matrices stay finite.
#include "nnlib/Node/nnIK.h"

namespace {

// The cosine of the angle between a and b opposite c, clamped to [-1, 1]; a
// degenerate triangle with a zero side next to the angle counts as straight.
void Cosine(float* s, float* c, float a, float b, float opposite) {
    const float den = 2.0f * a * b;
    float cs = den != 0.0f ? (a * a + b * b - opposite * opposite) / den : 1.0f;
    if (!(cs <= 1.0f)) {  // also a cosine that is not a number
        *c = 1.0f;
        *s = 0.0f;
    } else if (cs < -1.0f) {
        *c = -1.0f;
        *s = 0.0f;
    } else {
        *c = cs;
        *s = nnSqrt(1.0f - cs * cs);
    }
}

// m's 3 x 3 part, with zero translation: the effector's own rotation and scale.
NNS_MATRIX Rotation33(const NNS_MATRIX& m) {
    NNS_MATRIX r = nngUnitMatrix;
    nnCopyMatrix33(&r, &m);
    return r;
}

// The target, the effector's translation, in the frame of the parent matrix.
NNS_VECTOR TargetInParent(const NNS_MATRIX* parent, const NNS_MATRIX* effector) {
    NNS_MATRIX inv;
    nnInvertMatrix(&inv, parent);
    NNS_VECTOR t, v;
    nnCopyMatrixTranslationVector(&t, effector);
    nnTransformVector(&v, &inv, &t);
    return v;
}

}  // namespace

void nnAdjustMatrixXaxis(NNS_MATRIX* m, const NNS_VECTOR* v) {
    const float hh = v->x * v->x + v->y * v->y;
    const float ll = hh + v->z * v->z;
    if (!(ll > 0.0f)) {
        return;  // no direction to aim at
    }
    const float h = nnSqrt(hh);
    if (h > 0.0f) {
        nnRotateZMatrixSinCosFast(m, v->y / h, v->x / h);
    }
    const float r = nnInvertSqrt(ll);
    nnRotateYMatrixSinCosFast(m, -v->z * r, h * r);
}

void nnCalcCosineTheorem(float* sinOut, float* cosOut, float a, float b, float c) {
    Cosine(sinOut, cosOut, a, b, c);
}

void nnCalcCosineTheorem2(float* sinA, float* cosA, float* sinB, float* cosB, float a, float b,
                          float c) {
    Cosine(sinA, cosA, a, b, c);
    Cosine(sinB, cosB, a, c, b);
}

void nnCalc1BoneSIIK(NNS_MATRIX* m, NNS_MATRIX* local, NNS_MATRIX* effector, float length) {
    const NNS_VECTOR v = TargetInParent(m, effector);
    nnAdjustMatrixXaxis(m, &v);
    const float a = local->m[0];
    nnScaleMatrix(local, local, 1.0f / a, 1.0f, 1.0f);
    nnMultiplyMatrix(m, m, local);

    const NNS_MATRIX own = Rotation33(*effector);
    nnCopyMatrix33(effector, m);
    const NNS_VECTOR bone = {a * length, 0.0f, 0.0f};
    NNS_VECTOR end;
    nnTransformVector(&end, m, &bone);
    nnCopyVectorMatrixTranslation(effector, &end);
    nnMultiplyMatrix(effector, effector, &own);

    nnScaleMatrix(m, m, a, 1.0f, 1.0f);
    nnScaleMatrix(effector, effector, a, 1.0f, 1.0f);
}

void nnCalc2BoneSIIK(NNS_MATRIX* root, NNS_MATRIX* local0, NNS_MATRIX* joint,
                     NNS_MATRIX* local1, NNS_MATRIX* effector, float length0, float length1,
                     int bend) {
    const NNS_VECTOR v = TargetInParent(root, effector);
    const float d = nnLengthVector(&v);
    nnAdjustMatrixXaxis(root, &v);

    const float a0 = local0->m[0];
    const float a1 = local1->m[0];
    nnScaleMatrix(local0, local0, 1.0f / a0, 1.0f, 1.0f);
    nnScaleMatrix(local1, local1, 1.0f / a1, 1.0f, 1.0f);
    const float lenA = a0 * length0;
    const float lenB = a0 * a1 * length1;

    float s1, c1, s2, c2;
    nnCalcCosineTheorem2(&s1, &c1, &s2, &c2, lenA, d, lenB);

    nnMultiplyMatrix(root, root, local0);
    nnRotateZMatrixSinCosFast(root, bend ? s1 : -s1, c1);
    nnTranslateMatrix(joint, root, lenA, 0.0f, 0.0f);
    // The supplement of the angle between the bones turns the joint back
    // towards the target.
    nnRotateZMatrixSinCosFast(joint, bend ? -s2 : s2, -c2);
    local1->m[12] = local1->m[13] = local1->m[14] = 0.0f;
    nnMultiplyMatrix(joint, joint, local1);

    const NNS_MATRIX own = Rotation33(*effector);
    nnCopyMatrix33(effector, joint);
    if (d > lenA + lenB) {
        // Out of reach: the end of the chain stretched straight along the aim.
        for (int i = 12; i < 15; ++i) {
            effector->m[i] = (-lenB * root->m[i] + (lenA + lenB) * joint->m[i]) / lenA;
        }
    }
    nnMultiplyMatrix(effector, effector, &own);

    nnScaleMatrix(root, root, a0, 1.0f, 1.0f);
    nnScaleMatrix(joint, joint, a0 * a1, 1.0f, 1.0f);
    nnScaleMatrix(effector, effector, a0 * a1, 1.0f, 1.0f);
}
