// The spangle layer's math: vectors, matrices, quaternions, angles, random numbers
// and a few geometric helpers, on the layer's own types (laid out as the model
// renderer's, so they are handed to nn functions as they are).
//
// Conventions: the output comes first and an optional source last; a null source
// means the output is also the input. Angles are 16-bit units (65536 to the turn);
// radians become units by truncation toward zero. The random functions draw from
// libc's rand, so srand makes them repeat.
#pragma once

#include <cstdint>

#include "nnlib/nnMath.h"

// x, y, z, w; the vector functions work on x, y, z.
struct SpVector : NNS_VECTORFAST {};
// Column-major: element (row r, column c) is m[r + 4c]; translation in 12, 13, 14.
struct SpMatrix : NNS_MATRIX {};
// x, y, z, then the scalar part w.
struct SpQuaternion : NNS_QUATERNION {};
struct SpRotation {
    int32_t x, y, z;
    int32_t pad;
};
struct SpColorReal {
    float r, g, b, a;
};
struct SpkMatrix2EulerFlg {
    int32_t i, j, k;
    int32_t pad;
};
static_assert(sizeof(SpVector) == 16 && sizeof(SpMatrix) == 64 && sizeof(SpQuaternion) == 16);
static_assert(sizeof(SpRotation) == 16 && sizeof(SpColorReal) == 16 && sizeof(SpkMatrix2EulerFlg) == 16);

constexpr float SPK_ANGLE_PER_RADIAN = 10430.378f;
constexpr float SPK_RADIAN_PER_ANGLE = 9.58738e-5f;

class SpkCamera;

// Scalars and angles.
float SpkSqrt(float x);
float SpkAbs(float x);
float SpkPow(float x, float y);
float SpkMod(float a, float b);
float SpkFloor(float x);
float SpkRoundOff(float x);
float SpkFraction(float x);
float SpkSin(int angle);
float SpkCos(int angle);
void SpkSinCos(float* sinOut, float* cosOut, int angle);
float SpkTan(int angle);
int SpkArcTan(float x);
int SpkArcTan2(float y, float x);
float SpkArcTan2M(float y, float x);
int SpkArcCos(float x);
float _Ang2ClampPai(int angle);

// Random numbers from rand().
float SpkRandom(float x);
float SpkRandomRange(float a, float b);
unsigned int SpkRandomI(unsigned int n);
int SpkRandomRangeI(float a, float b);

// Fog through the model renderer: the switch sends the stored range with it; the
// colour's alpha is the renderer's (always 1); the range takes absolute distances.
void SpkFogSetSwitch(unsigned int on);
void SpkFogSetColor(SpColorReal* color);
void SpkFogSetRange(float zNear, float zFar);

// Formats into 68 bytes (longer texts are cut) and writes to standard error.
int SpkLogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats the same way and queues the text, as it stands, on the renderer's debug
// print at character cell (x, y); returns what the print returns.
int SpkPrint(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Collision helpers.
float SpkCollisionDistanceP2P(const SpVector* a, const SpVector* b);
void SpkCollisionGetPlaneNormal2(SpVector* out, const SpVector* p0, const SpVector* p1, const SpVector* p2);

// Matrices.
void SpkMatrixTranslate(SpMatrix* out, const SpVector* v, const SpMatrix* src = nullptr);
void SpkMatrixTranslateXYZ(SpMatrix* out, float x, float y, float z, const SpMatrix* src = nullptr);
void SpkMatrixTranslateX(SpMatrix* out, float x, const SpMatrix* src = nullptr);
void SpkMatrixTranslateY(SpMatrix* out, float y, const SpMatrix* src = nullptr);
void SpkMatrixTranslateZ(SpMatrix* out, float z, const SpMatrix* src = nullptr);
void SpkMatrixRotate(SpMatrix* out, const SpRotation* r, const SpMatrix* src = nullptr);
void SpkMatrixRotateXYZ(SpMatrix* out, int x, int y, int z, const SpMatrix* src = nullptr);
void SpkMatrixRotateZXY(SpMatrix* out, int x, int y, int z, const SpMatrix* src = nullptr);
void SpkMatrixRotateX(SpMatrix* out, int angle, const SpMatrix* src = nullptr);
void SpkMatrixRotateY(SpMatrix* out, int angle, const SpMatrix* src = nullptr);
void SpkMatrixRotateZ(SpMatrix* out, int angle, const SpMatrix* src = nullptr);
void SpkMatrixRotateXRadian(SpMatrix* out, float radian, const SpMatrix* src = nullptr);
void SpkMatrixRotateYRadian(SpMatrix* out, float radian, const SpMatrix* src = nullptr);
void SpkMatrixRotateZRadian(SpMatrix* out, float radian, const SpMatrix* src = nullptr);
void SpkMatrixRotateXYZRadian(SpMatrix* out, float x, float y, float z, const SpMatrix* src = nullptr);
void SpkMatrixScale(SpMatrix* out, const SpVector* v, const SpMatrix* src = nullptr);
void SpkMatrixScaleXYZ(SpMatrix* out, float x, float y, float z, const SpMatrix* src = nullptr);
void SpkMatrixScaleX(SpMatrix* out, float x, const SpMatrix* src = nullptr);
void SpkMatrixScaleY(SpMatrix* out, float y, const SpMatrix* src = nullptr);
void SpkMatrixScaleZ(SpMatrix* out, float z, const SpMatrix* src = nullptr);
void SpkMatrixUnit(SpMatrix* out);
void SpkMatrixCopy(SpMatrix* out, const SpMatrix* src);
// out = a * b; with b null, out = out * a.
void SpkMatrixMul(SpMatrix* out, const SpMatrix* a, const SpMatrix* b = nullptr);
void SpkMatrixAdd(SpMatrix* out, const SpMatrix* a, const SpMatrix* b = nullptr);
void SpkMatrixSub(SpMatrix* out, const SpMatrix* a, const SpMatrix* b = nullptr);
// 0, and an all-zero result, for a singular matrix.
int SpkMatrixInvert(SpMatrix* out, const SpMatrix* src = nullptr);
void SpkMatrixTranspose(SpMatrix* out, const SpMatrix* src = nullptr);
void SpkMatrixCalcPoint(SpVector* out, const SpMatrix* m, const SpVector* in = nullptr);
void SpkMatrixCalcVector(SpVector* out, const SpMatrix* m, const SpVector* in = nullptr);
void SpkMatrixGetTranslate(SpVector* out, const SpMatrix* m);
void SpkMatrixSetTranslate(SpMatrix* m, const SpVector* v);
void SpkMatrixSetTranslate(SpMatrix* m, const SpMatrix* src);
void SpkMatrixGetRotate(SpMatrix* out, const SpMatrix* src);
void SpkMatrixSetRotate(SpMatrix* out, const SpMatrix* src);
void SpkMatrixUnitTranslate(SpMatrix* out, const SpMatrix* src = nullptr);
void SpkMatrixUnitRotate(SpMatrix* out, const SpMatrix* src = nullptr);
void SpkMatrixGetRotateColumn(SpVector* out, const SpMatrix* m, unsigned int column);
void SpkMatrixSetRotateColumn(SpMatrix* m, unsigned int column, const SpVector* v);
float SpkMatrixGetElement(SpMatrix* m, unsigned int row, unsigned int column);
void SpkMatrixSetElement(SpMatrix* m, unsigned int row, unsigned int column, float value);

// Euler angles (radians quantised to whole angle units).
void SpkMatrix2Euler(SpVector* out, const SpMatrix* m, const SpkMatrix2EulerFlg* flags);
void SpkMatrix2XYZEular(SpVector* out, SpMatrix* m);

// Rotations and directions.
void SpkRotationInterpolate(SpRotation* out, const SpRotation* a, const SpRotation* b, float t);
void SpkPointToVector(SpVector* out, const SpVector* a, const SpVector* b);
void SpkVectorToRotation(SpRotation* out, float x, float y, float z);
void SpkVectorToRotation(SpRotation* out, const SpVector* from, const SpVector* to);
void SpkRotationToQuaternionXYZ(SpQuaternion* q, const SpRotation* r);

// Quaternions.
void SpkQuaternionCreate(SpQuaternion* q, float x, float y, float z, float w);
void SpkQuaternionCreate(SpQuaternion* q, const SpVector* axis, int angle);
void SpkQuaternionCreate(SpQuaternion* q, float x, float y, float z, int angle);
void SpkQuaternionConjugate(SpQuaternion* q);
void SpkQuaternionConjugate(SpQuaternion* out, SpQuaternion* in);
void SpkQuaternionAdd(SpQuaternion* q, const SpQuaternion* a);
void SpkQuaternionAdd(SpQuaternion* out, const SpQuaternion* a, const SpQuaternion* b);
void SpkQuaternionSub(SpQuaternion* q, const SpQuaternion* a);
void SpkQuaternionSub(SpQuaternion* out, const SpQuaternion* a, const SpQuaternion* b);
void SpkQuaternionMul(SpQuaternion* out, const SpQuaternion* a, const SpQuaternion* b);
void SpkQuaternionMul(SpQuaternion* q, const SpQuaternion* b);
void SpkQuaternionMul(SpQuaternion* q, float s);
void SpkQuaternionMul(SpQuaternion* out, const SpQuaternion* q, float s);
void SpkQuaternionQuaternionToMatrix(SpMatrix* m, const SpQuaternion* q);
void SpkQuaternionQuaternionToAngleXYZ(SpRotation* out, const SpQuaternion* q);

// Vectors.
void SpkVectorCopy(SpVector* dst, SpVector* src);
float SpkVectorGetScalar(SpVector* v);
float SpkVectorInnerProduct(SpVector* a, SpVector* b);
void SpkVectorOuterProduct(SpVector* out, SpVector* a, SpVector* b = nullptr);
void SpkVectorAdd(SpVector* out, SpVector* a, SpVector* b = nullptr);
void SpkVectorSub(SpVector* out, SpVector* a, SpVector* b = nullptr);
void SpkVectorMul(SpVector* out, float s, SpVector* in = nullptr);
void SpkVectorInterpolate(SpVector* out, SpVector* a, SpVector* b, float t);
void SpkVectorUnit(SpVector* out, SpVector* in = nullptr);
void SpkVectorNormalize(SpVector* out, SpVector* in = nullptr);

// Screen position of a point through the current environment; 0 without one.
int SpkCalculateProjection(SpkCamera* camera, SpVector* point, float* outX, float* outY);
