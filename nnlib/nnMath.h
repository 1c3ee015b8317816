// Math of the model renderer: integer-angle trigonometry, roots, affine 4 x 4
// matrices, a matrix stack laid over caller memory, quaternions and vectors.
//
// Angles are 16-bit units (65536 to the turn) in 32-bit ints. Matrices are
// column-major (element = column * 4 + row, translation in 12..14). Rotations
// post-multiply (dst = src * R). Every operation reads what it needs of its
// sources before it writes, so a destination may be one of the sources.
#pragma once

#include <cstddef>
#include <cstdint>

struct NNS_MATRIX {
    float m[16];
};

struct NNS_VECTOR {
    float x, y, z;
};

// The fourth word is carried only by nnCopyVectorFast.
struct NNS_VECTORFAST {
    float x, y, z, w;
};

struct NNS_QUATERNION {
    float x, y, z, w;  // w is the scalar part
};

struct NNS_MATRIX_STACK {
    uint32_t capacity;    // matrices in the caller's buffer
    uint32_t depth;       // pushes outstanding
    NNS_MATRIX* buffer;   // first matrix of the caller's buffer
    NNS_MATRIX* current;  // the slot callers write into
};

static_assert(sizeof(NNS_MATRIX) == 64);
static_assert(sizeof(NNS_VECTOR) == 12);
static_assert(sizeof(NNS_VECTORFAST) == 16);
static_assert(sizeof(NNS_QUATERNION) == 16);
static_assert(offsetof(NNS_MATRIX_STACK, depth) == 4);
static_assert(offsetof(NNS_MATRIX_STACK, buffer) == 8);
static_assert(offsetof(NNS_MATRIX_STACK, current) == 8 + sizeof(void*));

// Radians per angle unit (2*pi/65536) and angle units per radian, both in
// single precision; converting radians to units truncates toward zero.
constexpr float NN_RADIAN_PER_ANGLE = 9.58737992e-05f;
constexpr float NN_ANGLE_PER_RADIAN = 10430.3779296875f;

// Truncation toward zero as the processor's conversion does it: a NaN or a
// value out of range becomes INT32_MIN rather than undefined behaviour.
inline int32_t nnTruncateToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

extern const NNS_MATRIX nngUnitMatrix;
// Divides the perspective focal length; the projection state owns its value.
extern float nngScreenFocusScale;

// Scalars.
float nnSin(int angle);
float nnCos(int angle);
void nnSinCos(int angle, float* sinOut, float* cosOut);
float nnSqrt(float x);
float nnInvertSqrt(float x);

// Matrices built from nothing.
void nnMakeUnitMatrix(NNS_MATRIX* m);
void nnMakeTranslateMatrix(NNS_MATRIX* m, float x, float y, float z);
void nnMakeScaleMatrix(NNS_MATRIX* m, float x, float y, float z);
void nnMakeRotateXMatrix(NNS_MATRIX* m, int angle);
void nnMakeRotateYMatrix(NNS_MATRIX* m, int angle);
void nnMakeRotateZMatrix(NNS_MATRIX* m, int angle);
void nnMakeRotateXMatrixSinCos(NNS_MATRIX* m, float s, float c);
void nnMakeRotateYMatrixSinCos(NNS_MATRIX* m, float s, float c);
void nnMakeRotateZMatrixSinCos(NNS_MATRIX* m, float s, float c);
void nnMakeRotateXYZMatrix(NNS_MATRIX* m, int ax, int ay, int az);
void nnMakeRotateXZYMatrix(NNS_MATRIX* m, int ax, int ay, int az);
void nnMakeRotateZXYMatrix(NNS_MATRIX* m, int ax, int ay, int az);
void nnMakeRotateAxisMatrix(NNS_MATRIX* m, float x, float y, float z, int angle);
void nnMakeQuaternionMatrix(NNS_MATRIX* m, const NNS_QUATERNION* q);
void nnMakePerspectiveMatrix(NNS_MATRIX* m, int fovy, float aspect, float zNear, float zFar);
void nnMakeOrthoMatrix(NNS_MATRIX* m, float left, float right, float bottom, float top,
                       float zNear, float zFar);

// Post-multiplying operations: dst = src * X.
void nnRotateXMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int angle);
void nnRotateYMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int angle);
void nnRotateZMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int angle);
void nnRotateXMatrixSinCos(NNS_MATRIX* dst, const NNS_MATRIX* src, float s, float c);
void nnRotateYMatrixSinCos(NNS_MATRIX* dst, const NNS_MATRIX* src, float s, float c);
void nnRotateZMatrixSinCos(NNS_MATRIX* dst, const NNS_MATRIX* src, float s, float c);
void nnRotateXYZMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int ax, int ay, int az);
void nnRotateXZYMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int ax, int ay, int az);
void nnRotateZXYMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, int ax, int ay, int az);
void nnRotateAxisMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, float x, float y, float z,
                        int angle);
void nnQuaternionMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, const NNS_QUATERNION* q);
void nnTranslateMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, float x, float y, float z);
void nnScaleMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src, float x, float y, float z);

// In place on the 3 x 3 part.
void nnRotateXYZMatrixFast(NNS_MATRIX* m, int ax, int ay, int az);
void nnRotateXZYMatrixFast(NNS_MATRIX* m, int ax, int ay, int az);
void nnRotateZXYMatrixFast(NNS_MATRIX* m, int ax, int ay, int az);
void nnRotateXMatrixSinCosFast(NNS_MATRIX* m, float s, float c);
void nnRotateYMatrixSinCosFast(NNS_MATRIX* m, float s, float c);
void nnRotateZMatrixSinCosFast(NNS_MATRIX* m, float s, float c);
void nnTranslateMatrixFast(NNS_MATRIX* m, float x, float y, float z);
void nnScaleMatrixFast(NNS_MATRIX* m, float x, float y, float z);
void nnNormalizeColumn(NNS_MATRIX* m, int column);

// General matrix operations.
void nnMultiplyMatrix(NNS_MATRIX* dst, const NNS_MATRIX* a, const NNS_MATRIX* b);
int nnInvertMatrix(NNS_MATRIX* dst, const NNS_MATRIX* m);
void nnInvertOrthoMatrix(NNS_MATRIX* dst, const NNS_MATRIX* m);
void nnTransposeMatrix(NNS_MATRIX* dst, const NNS_MATRIX* m);
void nnCopyMatrix(NNS_MATRIX* dst, const NNS_MATRIX* src);
void nnCopyMatrix33(NNS_MATRIX* dst, const NNS_MATRIX* src);
void nnMultiplyProjectionMatrix(NNS_MATRIX* dst, const NNS_MATRIX* p, const NNS_MATRIX* m);
void nnMultiplyTranslationMatrix44(NNS_MATRIX* dst, float x, float y, float z,
                                   const NNS_MATRIX* src);
void nnMultiplyScalingMatrix44(NNS_MATRIX* dst, float x, float y, float z,
                               const NNS_MATRIX* src);
void nnCopyVectorMatrixTranslation(NNS_MATRIX* m, const NNS_VECTOR* v);
void nnCopyVectorFastMatrixTranslation(NNS_MATRIX* m, const NNS_VECTORFAST* v);
void nnCopyMatrixTranslationVector(NNS_VECTOR* v, const NNS_MATRIX* m);
void nnCopyMatrixTranslationVectorFast(NNS_VECTORFAST* v, const NNS_MATRIX* m);

// Matrix stack over a caller buffer of capacity matrices.
void nnSetUpMatrixStack(NNS_MATRIX_STACK* stack, NNS_MATRIX* buffer, uint32_t capacity);
void nnClearMatrixStack(NNS_MATRIX_STACK* stack);
NNS_MATRIX* nnGetCurrentMatrix(NNS_MATRIX_STACK* stack);
void nnSetCurrentMatrix(NNS_MATRIX_STACK* stack, const NNS_MATRIX* m);
void nnPushMatrix(NNS_MATRIX_STACK* stack, const NNS_MATRIX* m);
uint32_t nnPopMatrix(NNS_MATRIX_STACK* stack);

// Quaternions.
void nnMakeUnitQuaternion(NNS_QUATERNION* q);
void nnCopyQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* src);
void nnMultiplyQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* a, const NNS_QUATERNION* b);
void nnInvertQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q);
int nnNormalizeQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q);
void nnMakeRotateAxisQuaternion(NNS_QUATERNION* q, float x, float y, float z, int angle);
void nnMakeRotateXYZQuaternion(NNS_QUATERNION* q, int ax, int ay, int az);
void nnMakeRotateXZYQuaternion(NNS_QUATERNION* q, int ax, int ay, int az);
void nnMakeRotateZXYQuaternion(NNS_QUATERNION* q, int ax, int ay, int az);
void nnMakeRotateMatrixQuaternion(NNS_QUATERNION* q, const NNS_MATRIX* m);
int nnLerpQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* a, const NNS_QUATERNION* b,
                     float t);
void nnSlerpQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* a, const NNS_QUATERNION* b,
                       float t);
void nnSlerpNoInvQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* a,
                            const NNS_QUATERNION* b, float t);
void nnLogQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q);
void nnExpQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q);
void nnSplineQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* prev,
                        const NNS_QUATERNION* cur, const NNS_QUATERNION* next);
void nnSquadQuaternion(NNS_QUATERNION* dst, const NNS_QUATERNION* q1, const NNS_QUATERNION* s1,
                       const NNS_QUATERNION* s2, const NNS_QUATERNION* q2, float t);

// Vectors (x, y, z) and their Fast twins, which compute the same way.
void nnAddVector(NNS_VECTOR* dst, const NNS_VECTOR* a, const NNS_VECTOR* b);
void nnSubtractVector(NNS_VECTOR* dst, const NNS_VECTOR* a, const NNS_VECTOR* b);
void nnScaleVector(NNS_VECTOR* dst, const NNS_VECTOR* v, float s);
void nnScaleAddVector(NNS_VECTOR* dst, const NNS_VECTOR* a, const NNS_VECTOR* b, float s);
void nnCrossProductVector(NNS_VECTOR* dst, const NNS_VECTOR* a, const NNS_VECTOR* b);
float nnDotProductVector(const NNS_VECTOR* a, const NNS_VECTOR* b);
float nnLengthVector(const NNS_VECTOR* v);
float nnLengthSqVector(const NNS_VECTOR* v);
float nnDistanceVector(const NNS_VECTOR* a, const NNS_VECTOR* b);
double nnDistanceSqVector(const NNS_VECTOR* a, const NNS_VECTOR* b);
int nnNormalizeVector(NNS_VECTOR* dst, const NNS_VECTOR* v);
void nnCopyVector(NNS_VECTOR* dst, const NNS_VECTOR* src);
void nnTransformVector(NNS_VECTOR* dst, const NNS_MATRIX* m, const NNS_VECTOR* v);
void nnTransformNormalVector(NNS_VECTOR* dst, const NNS_MATRIX* m, const NNS_VECTOR* v);

void nnAddVectorFast(NNS_VECTORFAST* dst, const NNS_VECTORFAST* a, const NNS_VECTORFAST* b);
void nnSubtractVectorFast(NNS_VECTORFAST* dst, const NNS_VECTORFAST* a, const NNS_VECTORFAST* b);
void nnScaleVectorFast(NNS_VECTORFAST* dst, const NNS_VECTORFAST* v, float s);
void nnScaleAddVectorFast(NNS_VECTORFAST* dst, const NNS_VECTORFAST* a, const NNS_VECTORFAST* b,
                          float s);
void nnCrossProductVectorFast(NNS_VECTORFAST* dst, const NNS_VECTORFAST* a,
                              const NNS_VECTORFAST* b);
float nnDotProductVectorFast(const NNS_VECTORFAST* a, const NNS_VECTORFAST* b);
float nnLengthVectorFast(const NNS_VECTORFAST* v);
float nnLengthSqVectorFast(const NNS_VECTORFAST* v);
float nnDistanceVectorFast(const NNS_VECTORFAST* a, const NNS_VECTORFAST* b);
double nnDistanceSqVectorFast(const NNS_VECTORFAST* a, const NNS_VECTORFAST* b);
int nnNormalizeVectorFast(NNS_VECTORFAST* dst, const NNS_VECTORFAST* v);
void nnCopyVectorFast(NNS_VECTORFAST* dst, const NNS_VECTORFAST* src);
void nnTransformVectorFast(NNS_VECTORFAST* dst, const NNS_MATRIX* m, const NNS_VECTORFAST* v);
void nnTransformNormalVectorFast(NNS_VECTORFAST* dst, const NNS_MATRIX* m,
                                 const NNS_VECTORFAST* v);
void nnSetUpVectorFast(NNS_VECTORFAST* v, float x, float y, float z);
