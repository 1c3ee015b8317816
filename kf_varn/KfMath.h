// The Kf math library: scalar functions in two angle conventions, vectors,
// matrices, quaternions, two reproducible random streams, memory and byte
// order helpers and a small scratch stack.
//
// Angles are 16-bit units (65536 to the turn) unless the name ends in M or
// Radian. Matrices post-multiply as the model renderer's do; two-operand
// products take their operands in the order of application (first operand
// first). Nothing here checks its arguments.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"

// Units to radians (bits 0x38C90FDB) and radians to units (bits 0x4622F983).
constexpr float KF_RADIAN_PER_ANGLE = NN_RADIAN_PER_ANGLE;
// About 10430.38, which is 65536 / (2 * pi): pi radians come out near 32768 units. The product is
// a float and still has to be converted for the functions that take int angles.
constexpr float KF_ANGLE_PER_RADIAN = NN_ANGLE_PER_RADIAN;

// Scalar functions in 16-bit angle units.
float KfSin(int a);
float KfCos(int a);
// The tangent has poles at 16384 and 49152 units, a quarter and three quarters of a turn; callers
// must keep away from them.
float KfTan(int a);
// Results come first, sine before cosine, and the angle last.
void KfSinCos(float* s, float* c, int a);
float KfCosec(int a);
float KfSec(int a);
float KfCot(int a);
// The hyperbolic functions follow the unit convention too: an argument of 10430 stands for about
// 1.0, not for 10430.
float KfSinh(int a);
float KfCosh(int a);
float KfTanh(int a);
float KfCoth(int a);
float KfCosech(int a);
float KfSech(int a);
// Takes a plain ratio from -1 to 1 and answers in units, where a quarter turn is 16384.
int KfArcSin(float x);
int KfArcCos(float x);
int KfArcTan(float x);
int KfArcCot(float x);
int KfArcSec(float x);
int KfArcCosec(float x);
int KfArcSinh(float x);
int KfArcCosh(float x);
int KfArcTanh(float x);
// The vertical part comes first, as in the C library's atan2.
int KfArcTan2(float y, float x);

// The same in radians.
float KfSinM(float a);
float KfCosM(float a);
float KfCosecM(float a);
float KfSecM(float a);
float KfSinhM(float a);
float KfCoshM(float a);
float KfTanhM(float a);
float KfCothM(float a);
float KfCosechM(float a);
float KfSechM(float a);
float KfArcSinM(float x);
float KfArcCosM(float x);
float KfArcTanM(float x);
float KfArcCotM(float x);
float KfArcSecM(float x);
float KfArcCosecM(float x);
float KfArcSinhM(float x);
float KfArcCoshM(float x);
float KfArcTanhM(float x);
float KfArcTan2M(float y, float x);

// Other scalar functions.
float KfAbs(float x);
float KfSqrt(float x);
float KfInvertSqrt(float x);
float KfHypot(float a, float b);
float KfPow(float a, float b);
float KfExp(float x);
float KfLog(float x);
float KfLog10(float x);
float KfLog2(float x);
float KfMod(float a, float b);
float KfFloor(float x);
float KfCeil(float x);
float KfRoundOff(float x);
float KfRoundUp(float x);
float KfFraction(float x);

// Random streams: 64-bit linear congruential states, one drawn by KfRandom
// and one by KfRandomI. The seed functions return the previous state.
extern uint64_t _kf_random_seed;
// Separate from _kf_random_seed, so integer draws do not shift the sequence of float draws.
extern uint64_t _kf_random_seed_int;
// Because the old state comes back, a caller can seed the stream for a repeatable run and
// afterwards restore it by passing that value in again.
uint64_t KfRandomSeed(uint64_t s);
uint64_t KfRandomSeedI(uint64_t s);
// Each draw advances shared state, so adding or removing one call changes the values later callers
// receive from this stream.
float KfRandom(float x);
int KfRandomI(int n);
unsigned KfEasyRandomSeed(unsigned seed);
float KfEasyRandom(float x);
void KfInitMath();
void KfInitConstant();

// Shared and not const: a write through it would change the matrix for every user.
extern KfMatrixNNGL _kf_unit_matrix;

// Vectors.
void KfCopyVector(KfVectorNNGL* dst, const KfVectorNNGL* src);
void KfAddVector(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b);
void KfSubVector(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b);
// The scale factor sits between the output and the vector, unlike the weight of
// KfInterpolateVector, which comes last.
void KfMulVector(KfVectorNNGL* out, float s, const KfVectorNNGL* v);
void KfInterpolateVector(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b, float t);
float KfInnerProduct(const KfVectorNNGL* a, const KfVectorNNGL* b);
void KfOuterProduct(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b);
float KfGetVectorScalar(const KfVectorNNGL* v);
// Takes a single vector, so the distance between two points needs their difference from
// KfSubVector first.
float KfDistancePoint(const KfVectorNNGL* v);

// Matrices.
void KfUnitMatrix(KfMatrixNNGL* m);
void KfInitMatrix(KfMatrixNNGL* m);
void KfUnitMatrixRotation(KfMatrixNNGL* m);
void KfUnitMatrixTranslation(KfMatrixNNGL* m);
void KfSetMatrix(KfMatrixNNGL* m, const float* f);
void KfFillMatrix(KfMatrixNNGL* m, float v);
void KfAddMatrix(KfMatrixNNGL* out, const KfMatrixNNGL* a, const KfMatrixNNGL* b);
void KfSubMatrix(KfMatrixNNGL* out, const KfMatrixNNGL* a, const KfMatrixNNGL* b);
// The first operand is applied first: with a as local-to-parent and b as parent-to-world, the
// result is local-to-world. Swapping them generally gives another transform.
void KfMulMatrix4x3(KfMatrixNNGL* out, const KfMatrixNNGL* a, const KfMatrixNNGL* b);
void KfCopyMatrixRotation(KfMatrixNNGL* dst, const KfMatrixNNGL* src);
void KfCopyMatrixTranslation(KfMatrixNNGL* dst, const KfMatrixNNGL* src);
void KfGetMatrixTranslation(KfVectorNNGL* v, const KfMatrixNNGL* m);
void KfSetMatrixTranslation(KfMatrixNNGL* m, const KfVectorNNGL* v);
void KfGetMatrixRotationColumn(KfVectorNNGL* v, const KfMatrixNNGL* m, int i);
// The index comes before the vector here but last in KfGetMatrixRotationColumn; the row pair is
// laid out the same way.
void KfSetMatrixRotationColumn(KfMatrixNNGL* m, int i, const KfVectorNNGL* v);
void KfGetMatrixRotationRow(KfVectorNNGL* v, const KfMatrixNNGL* m, int i);
void KfSetMatrixRotationRow(KfMatrixNNGL* m, int i, const KfVectorNNGL* v);
void KfTranslateMatrix(KfMatrixNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* v);
// The Target forms take one matrix and change it in place, whereas the plain forms read m and
// write the result to out.
void KfTranslateTargetMatrix(KfMatrixNNGL* m, const KfVectorNNGL* v);
void KfRotateMatrixX(KfMatrixNNGL* out, const KfMatrixNNGL* m, int a);
void KfRotateMatrixY(KfMatrixNNGL* out, const KfMatrixNNGL* m, int a);
void KfRotateMatrixZ(KfMatrixNNGL* out, const KfMatrixNNGL* m, int a);
void KfRotateTargetMatrixX(KfMatrixNNGL* m, int a);
void KfRotateTargetMatrixY(KfMatrixNNGL* m, int a);
void KfRotateTargetMatrixZ(KfMatrixNNGL* m, int a);
void KfRotateMatrixXYZ(KfMatrixNNGL* out, const KfMatrixNNGL* m, int x, int y, int z);
// The axis order in the name does not reorder the arguments: the angles are still passed as x, y,
// z. The same angles generally give a different rotation from KfRotateMatrixXYZ.
void KfRotateMatrixZXY(KfMatrixNNGL* out, const KfMatrixNNGL* m, int x, int y, int z);
void KfRotateTargetMatrixXYZ(KfMatrixNNGL* m, int x, int y, int z);
void KfRotateTargetMatrixZXY(KfMatrixNNGL* m, int x, int y, int z);
// The Radian forms take float angles; a unit value passed by mistake compiles and is read as
// radians.
void KfRotateMatrixXRadian(KfMatrixNNGL* out, const KfMatrixNNGL* m, float a);
void KfRotateMatrixYRadian(KfMatrixNNGL* out, const KfMatrixNNGL* m, float a);
void KfRotateMatrixZRadian(KfMatrixNNGL* out, const KfMatrixNNGL* m, float a);
void KfRotateMatrixXYZRadian(KfMatrixNNGL* out, const KfMatrixNNGL* m, float x, float y, float z);
void KfRotateTargetMatrixXYZRadian(KfMatrixNNGL* m, float x, float y, float z);
void KfCalcPoint(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* p);
void KfCalcVector(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* v);
// The count is in vectors, not bytes, and both arrays must have room for n of them.
void KfCalcPoints(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* in, int n);
void KfCalcVectors(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* in, int n);
void KfCalcPointPerspective(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* p);
void KfCalcPointsPerspective(KfVectorNNGL* out, const KfMatrixNNGL* m, const KfVectorNNGL* in,
                             int n);

// Quaternions.
void KfCopyQuaternion(KfQuaternionNNGL* dst, const KfQuaternionNNGL* src);
// The real part w comes last, so the identity rotation is (0, 0, 0, 1).
void KfSetQuaternion(KfQuaternionNNGL* q, float x, float y, float z, float w);
// The axis is a vector but the angle is in 16-bit units, so half a turn is 32768.
void KfCreateQuaternion(KfQuaternionNNGL* q, const KfVectorNNGL* axis, int a);
void KfConjugateQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* q);
void KfScaleQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* q, float s);
void KfAddQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* a, const KfQuaternionNNGL* b);
void KfSubQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* a, const KfQuaternionNNGL* b);
// Quaternion products do not commute; a is the rotation applied first, as with the matrix
// products.
void KfMulQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* a, const KfQuaternionNNGL* b);
float KfInnerProductQuaternion(const KfQuaternionNNGL* a, const KfQuaternionNNGL* b);
float KfGetQuaternionLength(const KfQuaternionNNGL* q);
void KfNormalizeQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* q);
void KfGetQuaternionLerp(KfQuaternionNNGL* out, const KfQuaternionNNGL* a,
                         const KfQuaternionNNGL* b, float t);
void KfGetQuaternionSlerp(KfQuaternionNNGL* out, const KfQuaternionNNGL* a,
                          const KfQuaternionNNGL* b, float t);
void KfQuaternionToMatrix(KfMatrixNNGL* m, const KfQuaternionNNGL* q);
void KfMatrixToQuaternion(KfQuaternionNNGL* q, const KfMatrixNNGL* m);
void KfRotateMatrixByQuaternion(KfMatrixNNGL* out, const KfMatrixNNGL* m,
                                const KfQuaternionNNGL* q);
void KfQuaternionRotateVector(KfVectorNNGL* out, const KfQuaternionNNGL* q,
                              const KfVectorNNGL* v);
void KfQuaternionRotationArc(KfQuaternionNNGL* q, const KfVectorNNGL* a, const KfVectorNNGL* b);
void KfRotationToQuaternionXYZ(KfQuaternionNNGL* q, const KfRotationWIN* r);
void KfAngleToQuaternionXYZ(KfQuaternionNNGL* q, int x, int y, int z);
// Takes its three angles packed in one vector and in radians, where KfAngleToQuaternionXYZ takes
// separate ints in units.
void KfRadianToQuaternionXYZ(KfQuaternionNNGL* q, const KfVectorNNGL* v);
void KfRotationToQuaternionZXY(KfQuaternionNNGL* q, const KfRotationWIN* r);
void KfAngleToQuaternionZXY(KfQuaternionNNGL* q, int x, int y, int z);
void KfRadianToQuaternionZXY(KfQuaternionNNGL* q, const KfVectorNNGL* v);
// The parameter named v is the quaternion written; the angles are read from the vector r.
void KfAngleToQuaternion(KfQuaternionNNGL* v, const KfVectorNNGL* r);
// Angles are only meaningful with the axis order they were extracted for: feed these back through
// an XYZ function, not a ZXY one.
void KfQuaternionToRotationXYZ(KfRotationWIN* r, const KfQuaternionNNGL* q);
void KfQuaternionToRotationZXY(KfRotationWIN* r, const KfQuaternionNNGL* q);
// The order is chosen by the flag argument; the two functions below have it fixed in their names.
void KfMatrix2Euler(KfVectorNNGL* v, const KfMatrixNNGL* m, const KfMatrix2EulerFlg* flg);
void KfMatrix2XYZEuler(KfVectorNNGL* v, const KfMatrixNNGL* m);
void KfMatrix2ZXYEuler(KfVectorNNGL* v, const KfMatrixNNGL* m);
void KfInverseQuaternion(KfQuaternionNNGL* out, const KfQuaternionNNGL* q);
// Writes radians to a float vector, while KfQuaternionToRotationXYZ fills a KfRotationWIN.
void KfQuaternionToRadianXYZ(KfVectorNNGL* v, const KfQuaternionNNGL* q);
void KfQuaternionToRadianZXY(KfVectorNNGL* v, const KfQuaternionNNGL* q);

// Memory and byte order.
void KfMemCopy(void* dst, const void* src, unsigned n);
void KfMemClear(void* p, unsigned n);
void KfMemCopy4(void* dst, const void* src, unsigned n);
void KfMemClear4(void* p, unsigned n);
void KfMemCopy16(void* dst, const void* src, unsigned n);
void KfMemClear16(void* p, unsigned n);
// Reverses the four bytes, so 0x11223344 becomes 0x44332211. It also returns a value, which the
// 16-bit version does not.
uint32_t KfSwapEndian32(uint32_t* out, const uint32_t* in);
void KfSwapEndian16(uint16_t* out, const uint16_t* in);

// Scratch stack handing out blocks of 16-byte units, taken downward from the
// end of the buffer and released in reverse order.
struct KfStackWork {
    uint8_t* start;
    // Moves down towards start as blocks are taken: with a 256-byte buffer, a block of three
    // units, 48 bytes, brings it from start + 256 to start + 208.
    uint8_t* top;
    uint32_t size;
};
// One stack serves all callers, so the reverse order of release has to hold across nested calls,
// not just within one function.
extern KfStackWork _kf_stack_work;
// Must come before the first KfGetStack16. The blocks lie inside this buffer, so it has to stay
// alive while they are in use.
void KfInitStack(void* buffer, unsigned length);
void* KfGetStack16(unsigned n);
// Release the newest block first: after taking A and then B, give back B before A.
void* KfReleaseStack16(void* block);
void KfFinishStack();
