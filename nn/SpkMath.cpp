/*
 * Implements the layer's maths calls, with logging, fog and random numbers beside them, many as
 * thin layers over the nn library and the C library. Angles are integer units, converted by
 * ToUnits and ToRadian, except where a function takes or gives radians. Matrices are sixteen
 * floats in column order: elements 0 to 2, 4 to 6 and 8 to 10 are the axes and 12 to 14 the
 * translation. In many calls a null source or second operand means that the destination is also an
 * input. The projection at the end reads the current environment.
 */
#include "nn/SpkMath.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nn/SpkBase.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nnlib/Fog/nnFog.h"
#include "nnlib/Print/nnPrint.h"

namespace {

const SpMatrix kUnit = [] {
    SpMatrix m;
    nnMakeUnitMatrix(&m);
    return m;
}();

// Gives the matrix calls their null rule: without src the operation works on out in place.
inline const SpMatrix* Src(const SpMatrix* out, const SpMatrix* src) { return src ? src : out; }

inline int ToUnits(float radian) { return nnTruncateToInt(radian * SPK_ANGLE_PER_RADIAN); }

inline float ToRadian(int units) { return float(units) * SPK_RADIAN_PER_ANGLE; }

} // namespace

// --- Scalars and angles ------------------------------------------------------------

float SpkSqrt(float x) { return std::sqrt(x); }
float SpkAbs(float x) { return std::fabs(x); }
float SpkPow(float x, float y) { return std::pow(x, y); }
// The result takes the sign of a: -5 and 3 give -2, not 1.
float SpkMod(float a, float b) { return std::fmod(a, b); }
float SpkFloor(float x) { return std::floor(x); }
// Drops the fraction towards zero and does not round to nearest: 2.7 gives 2 and -2.7 gives -2.
float SpkRoundOff(float x) { return std::trunc(x); }
float SpkFraction(float x) { return x - std::trunc(x); }
float SpkSin(int angle) { return nnSin(angle); }
float SpkCos(int angle) { return nnCos(angle); }
void SpkSinCos(float* sinOut, float* cosOut, int angle) { nnSinCos(angle, sinOut, cosOut); }
float SpkTan(int angle) { return std::tan(ToRadian(angle)); }
int SpkArcTan(float x) { return ToUnits(std::atan(x)); }
int SpkArcTan2(float y, float x) { return ToUnits(std::atan2(y, x)); }
float SpkArcTan2M(float y, float x) { return std::atan2(y, x); }
// x must lie within [-1, 1]; outside it acos gives NaN, which has no integer value.
int SpkArcCos(float x) { return ToUnits(std::acos(x)); }

// The angle with the same sine, folded onto [-pi/2, pi/2].
float _Ang2ClampPai(int angle)
{
    // The low 16 bits are one full turn, so negative angles and repeated turns fold first; bits 14
    // and 15 then name the quadrant.
    const unsigned int low = unsigned(angle) & 0xFFFF;
    const float theta = float(low) * SPK_RADIAN_PER_ANGLE;
    switch (low >> 14) {
    case 0:
        return theta;
    case 1:
    case 2:
        // Quadrants 1 and 2 mirror about pi/2: 0x6000 is 3pi/4 and gives pi/4, 0xA000 is 5pi/4 and
        // gives -pi/4.
        return float(M_PI) - theta;
    default:
        return theta - 2.0f * float(M_PI);
    }
}

// --- Random numbers ------------------------------------------------------------------

// One of the multiples x/100 .. 99x/100; the draw that would give x itself gives x/2,
// so x/2 comes twice as often as the others.
float SpkRandom(float x)
{
    // k runs from 1 to 100. With x = 8, k = 25 gives 2, and k = 100 gives 4 instead of 8, so
    // neither 0 nor 8 is drawn.
    const int k = std::rand() % 100 + 1;
    if (k == 100) {
        return x / 2.0f;
    }
    return float(k) / 100.0f * x;
}

// The ends stay out as in SpkRandom: 10 and 20 give 10.1 to 19.9. The sum is made in double and
// rounded to float once.
float SpkRandomRange(float a, float b) { return float(double(a) + double(SpkRandom(b - a))); }

unsigned int SpkRandomI(unsigned int n)
{
    // The plain formula divides by n; a zero range draws nothing and answers 0.
    if (n == 0) {
        return 0;
    }
    const int k = std::rand() % 30000;
    // Spreads k over 0 to n inclusive: with n = 10, k = 15000 gives just over 5 and answers 5,
    // while k = 29999 gives 10, which the modulo below turns into 0.
    const float v = float(k) * float(n) / 29999.0f;
    // v may round up to 2^32 for the largest n; 64 bits hold it.
    return unsigned(static_cast<uint64_t>(v) % n);
}

int SpkRandomRangeI(float a, float b)
{
    // b itself is left out: 3 and 7 give a range of 4 and results 3 to 6. Equal whole ends give
    // range 0, and so a.
    const unsigned int range = static_cast<unsigned int>(nnTruncateToInt(b - a));
    return nnTruncateToInt(a + float(SpkRandomI(range)));
}

int SpkLogPrint(const char* format, ...)
{
    // Holds 67 characters and the terminator; longer text is cut, and the count answered is that
    // of the cut text.
    char text[68];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return std::fprintf(stderr, "%s", text);
}

int SpkPrint(int x, int y, const char* format, ...)
{
    char text[68];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Handed over as text, not as a format: a '%' in it prints as itself.
    return nnPrintC(x, y, text);
}

// --- Fog ----------------------------------------------------------------------------

void SpkFogSetSwitch(unsigned int on) { nnPutFogSwitchGL(int32_t(on)); }

void SpkFogSetColor(SpColorReal* color) { nnSetFogColor(color->r, color->g, color->b); }

void SpkFogSetRange(float zNear, float zFar) { nnSetFogLinearGL(std::fabs(zNear), std::fabs(zFar)); }

// --- Collision helpers --------------------------------------------------------------

float SpkCollisionDistanceP2P(const SpVector* a, const SpVector* b)
{
    const float dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Cross product of the edges from p0 to p1 and from p0 to p2, not brought to unit length: (0,0,0),
// (1,0,0), (0,1,0) give (0,0,1). Swapping p1 and p2 flips it, and points on one line give zero.
// The edges are read first, so out may be one of the points.
void SpkCollisionGetPlaneNormal2(SpVector* out, const SpVector* p0, const SpVector* p1, const SpVector* p2)
{
    const float ax = p1->x - p0->x, ay = p1->y - p0->y, az = p1->z - p0->z;
    const float bx = p2->x - p0->x, by = p2->y - p0->y, bz = p2->z - p0->z;
    out->x = ay * bz - az * by;
    out->y = az * bx - ax * bz;
    out->z = ax * by - ay * bx;
}

// --- Matrices ------------------------------------------------------------------------

void SpkMatrixTranslate(SpMatrix* out, const SpVector* v, const SpMatrix* src)
{
    nnTranslateMatrix(out, Src(out, src), v->x, v->y, v->z);
}

void SpkMatrixTranslateXYZ(SpMatrix* out, float x, float y, float z, const SpMatrix* src)
{
    nnTranslateMatrix(out, Src(out, src), x, y, z);
}

void SpkMatrixTranslateX(SpMatrix* out, float x, const SpMatrix* src) { SpkMatrixTranslateXYZ(out, x, 0, 0, src); }
void SpkMatrixTranslateY(SpMatrix* out, float y, const SpMatrix* src) { SpkMatrixTranslateXYZ(out, 0, y, 0, src); }
void SpkMatrixTranslateZ(SpMatrix* out, float z, const SpMatrix* src) { SpkMatrixTranslateXYZ(out, 0, 0, z, src); }

void SpkMatrixRotate(SpMatrix* out, const SpRotation* r, const SpMatrix* src)
{
    nnRotateXYZMatrix(out, Src(out, src), r->x, r->y, r->z);
}

void SpkMatrixRotateXYZ(SpMatrix* out, int x, int y, int z, const SpMatrix* src)
{
    nnRotateXYZMatrix(out, Src(out, src), x, y, z);
}

void SpkMatrixRotateZXY(SpMatrix* out, int x, int y, int z, const SpMatrix* src)
{
    nnRotateZXYMatrix(out, Src(out, src), x, y, z);
}

void SpkMatrixRotateX(SpMatrix* out, int angle, const SpMatrix* src) { nnRotateXMatrix(out, Src(out, src), angle); }
void SpkMatrixRotateY(SpMatrix* out, int angle, const SpMatrix* src) { nnRotateYMatrix(out, Src(out, src), angle); }
void SpkMatrixRotateZ(SpMatrix* out, int angle, const SpMatrix* src) { nnRotateZMatrix(out, Src(out, src), angle); }

void SpkMatrixRotateXRadian(SpMatrix* out, float radian, const SpMatrix* src)
{
    SpkMatrixRotateX(out, ToUnits(radian), src);
}

void SpkMatrixRotateYRadian(SpMatrix* out, float radian, const SpMatrix* src)
{
    SpkMatrixRotateY(out, ToUnits(radian), src);
}

void SpkMatrixRotateZRadian(SpMatrix* out, float radian, const SpMatrix* src)
{
    SpkMatrixRotateZ(out, ToUnits(radian), src);
}

void SpkMatrixRotateXYZRadian(SpMatrix* out, float x, float y, float z, const SpMatrix* src)
{
    SpkMatrixRotateXYZ(out, ToUnits(x), ToUnits(y), ToUnits(z), src);
}

void SpkMatrixScaleXYZ(SpMatrix* out, float x, float y, float z, const SpMatrix* src)
{
    SpMatrix s = kUnit;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    nnMultiplyMatrix(out, Src(out, src), &s);
}

void SpkMatrixScale(SpMatrix* out, const SpVector* v, const SpMatrix* src) { SpkMatrixScaleXYZ(out, v->x, v->y, v->z, src); }
void SpkMatrixScaleX(SpMatrix* out, float x, const SpMatrix* src) { SpkMatrixScaleXYZ(out, x, 1.0f, 1.0f, src); }
void SpkMatrixScaleY(SpMatrix* out, float y, const SpMatrix* src) { SpkMatrixScaleXYZ(out, 1.0f, y, 1.0f, src); }
void SpkMatrixScaleZ(SpMatrix* out, float z, const SpMatrix* src) { SpkMatrixScaleXYZ(out, 1.0f, 1.0f, z, src); }

void SpkMatrixUnit(SpMatrix* out) { *out = kUnit; }

void SpkMatrixCopy(SpMatrix* out, const SpMatrix* src) { std::memmove(out, src, sizeof(SpMatrix)); }

// Without b the product is out times a, with out as the left operand; nnMultiplyMatrix then has
// the same matrix as source and destination.
void SpkMatrixMul(SpMatrix* out, const SpMatrix* a, const SpMatrix* b)
{
    if (b) {
        nnMultiplyMatrix(out, a, b);
    } else {
        nnMultiplyMatrix(out, out, a);
    }
}

// Without b, a is added to out. Elements are handled one index at a time, so out may also be a or
// b.
void SpkMatrixAdd(SpMatrix* out, const SpMatrix* a, const SpMatrix* b)
{
    const SpMatrix* l = b ? a : out;
    const SpMatrix* r = b ? b : a;
    for (int i = 0; i < 16; ++i) {
        out->m[i] = l->m[i] + r->m[i];
    }
}

void SpkMatrixSub(SpMatrix* out, const SpMatrix* a, const SpMatrix* b)
{
    const SpMatrix* l = b ? a : out;
    const SpMatrix* r = b ? b : a;
    for (int i = 0; i < 16; ++i) {
        out->m[i] = l->m[i] - r->m[i];
    }
}

int SpkMatrixInvert(SpMatrix* out, const SpMatrix* src) { return nnInvertMatrix(out, Src(out, src)); }

void SpkMatrixTranspose(SpMatrix* out, const SpMatrix* src)
{
    const SpMatrix* s = Src(out, src);
    // Saved first, because with a null src s is out itself. Writing them back keeps the
    // translation as it was, so the result is not the inverse of a transform that also moves.
    const float tx = s->m[12], ty = s->m[13], tz = s->m[14];
    nnTransposeMatrix(out, s);
    out->m[12] = tx;
    out->m[13] = ty;
    out->m[14] = tz;
}

void SpkMatrixCalcPoint(SpVector* out, const SpMatrix* m, const SpVector* in)
{
    nnTransformVectorFast(out, m, in ? in : out);
}

void SpkMatrixCalcVector(SpVector* out, const SpMatrix* m, const SpVector* in)
{
    nnTransformNormalVectorFast(out, m, in ? in : out);
}

void SpkMatrixGetTranslate(SpVector* out, const SpMatrix* m)
{
    out->x = m->m[12];
    out->y = m->m[13];
    out->z = m->m[14];
}

void SpkMatrixSetTranslate(SpMatrix* m, const SpVector* v)
{
    m->m[12] = v->x;
    m->m[13] = v->y;
    m->m[14] = v->z;
    m->m[15] = 1.0f;
}

void SpkMatrixSetTranslate(SpMatrix* m, const SpMatrix* src) { std::memmove(&m->m[12], &src->m[12], 4 * sizeof(float)); }

// Copies all sixteen elements, the translation too; SpkMatrixUnitTranslate clears that where the
// rotation alone is wanted.
void SpkMatrixGetRotate(SpMatrix* out, const SpMatrix* src) { SpkMatrixCopy(out, src); }

void SpkMatrixSetRotate(SpMatrix* out, const SpMatrix* src) { SpkMatrixCopy(out, src); }

void SpkMatrixUnitTranslate(SpMatrix* out, const SpMatrix* src)
{
    if (src) {
        SpkMatrixCopy(out, src);
    }
    out->m[12] = out->m[13] = out->m[14] = 0.0f;
    out->m[15] = 1.0f;
}

void SpkMatrixUnitRotate(SpMatrix* out, const SpMatrix* src)
{
    if (src) {
        SpkMatrixCopy(out, src);
    }
    // Twelve floats are the three axis columns with their fourth elements; the translation column,
    // 12 to 15, stays.
    std::memcpy(out->m, kUnit.m, 12 * sizeof(float));
}

void SpkMatrixGetRotateColumn(SpVector* out, const SpMatrix* m, unsigned int column)
{
    // Column 1 reads elements 4, 5 and 6. Column 3, the translation, and higher ones answer a zero
    // vector.
    if (column < 3) {
        out->x = m->m[4 * column];
        out->y = m->m[4 * column + 1];
        out->z = m->m[4 * column + 2];
    } else {
        out->x = out->y = out->z = 0.0f;
    }
    out->w = 0.0f;
}

void SpkMatrixSetRotateColumn(SpMatrix* m, unsigned int column, const SpVector* v)
{
    if (column < 3) {
        m->m[4 * column] = v->x;
        m->m[4 * column + 1] = v->y;
        m->m[4 * column + 2] = v->z;
    }
}

// There is no range check: row and column must be 0 to 3. Row 1, column 3 is element 1 + 12 = 13,
// the y translation.
float SpkMatrixGetElement(SpMatrix* m, unsigned int row, unsigned int column) { return m->m[row + 4 * column]; }

void SpkMatrixSetElement(SpMatrix* m, unsigned int row, unsigned int column, float value)
{
    m->m[row + 4 * column] = value;
}

// --- Euler angles -----------------------------------------------------------------------

void SpkMatrix2Euler(SpVector* out, const SpMatrix* mat, const SpkMatrix2EulerFlg* f)
{
    const float* m = mat->m;
    const int i = f->i, j = f->j, k = f->k;
    // s is the length of axis i within the i-j plane, the cosine of the middle angle. Near 0 the
    // first and last rotations turn about the same line and only their combination is known, so
    // the branch below fixes the last at 0.
    const float s = std::sqrt(m[4 * i + i] * m[4 * i + i] + m[4 * i + j] * m[4 * i + j]);
    // Every angle passes through whole angle units on its way back to radians.
    auto angle = [](float y, float x) { return float(SpkArcTan2(y, x)) * SPK_RADIAN_PER_ANGLE; };
    if (s > 0.0016f) {
        // For axes 0, 1, 2 and a quarter turn about z, m[0] is 0 and m[1] is 1: s is 1, x and y
        // are 0, and z is about pi/2.
        out->x = angle(m[4 * j + k], m[4 * k + k]);
        out->y = angle(-m[4 * i + k], s);
        out->z = angle(m[4 * i + j], m[4 * i + i]);
    } else {
        out->x = angle(-m[4 * k + j], m[4 * j + j]);
        out->y = angle(-m[4 * i + k], s);
        out->z = 0.0f;
    }
}

void SpkMatrix2XYZEular(SpVector* out, SpMatrix* m)
{
    const SpkMatrix2EulerFlg xyz = {0, 1, 2, 0};
    SpkMatrix2Euler(out, m, &xyz);
}

// --- Rotations and directions ---------------------------------------------------------

void SpkRotationInterpolate(SpRotation* out, const SpRotation* a, const SpRotation* b, float t)
{
    // Blends the raw units without taking the shorter way round: 0 and 0xF000 at t = 0.5 give
    // 0x7800. The results wait in locals, so out may be a or b.
    const float u = 1.0f - t;
    const int x = nnTruncateToInt(float(b->x) * t + float(a->x) * u);
    const int y = nnTruncateToInt(float(b->y) * t + float(a->y) * u);
    const int z = nnTruncateToInt(float(b->z) * t + float(a->z) * u);
    out->x = x;
    out->y = y;
    out->z = z;
}

void SpkPointToVector(SpVector* out, const SpVector* a, const SpVector* b)
{
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    out->w = 0.0f;
}

void SpkVectorToRotation(SpRotation* out, float x, float y, float z)
{
    // These angles turn +z towards the direction: (1,0,0) gives a quarter turn in y, and (0,1,0)
    // gives y = 0 and x of minus a quarter turn. A zero vector gives zero angles.
    out->y = SpkArcTan2(x, z);
    out->x = -SpkArcTan2(y, std::sqrt(x * x + z * z));
    out->z = 0;
}

void SpkVectorToRotation(SpRotation* out, const SpVector* from, const SpVector* to)
{
    SpkVectorToRotation(out, to->x - from->x, to->y - from->y, to->z - from->z);
}

void SpkRotationToQuaternionXYZ(SpQuaternion* q, const SpRotation* r)
{
    float sx, cx, sy, cy, sz, cz;
    // Quaternions take half angles; the shift drops an odd unit, 5 becoming 2. The terms below are
    // the product qz * qy * qx, so the x rotation acts first.
    SpkSinCos(&sx, &cx, r->x >> 1);
    SpkSinCos(&sy, &cy, r->y >> 1);
    SpkSinCos(&sz, &cz, r->z >> 1);
    q->x = sx * cy * cz - cx * sy * sz;
    q->y = cx * sy * cz + sx * cy * sz;
    q->z = cx * cy * sz - sx * sy * cz;
    q->w = cx * cy * cz + sx * sy * sz;
}

// --- Quaternions ------------------------------------------------------------------------

void SpkQuaternionCreate(SpQuaternion* q, float x, float y, float z, float w)
{
    q->x = x;
    q->y = y;
    q->z = z;
    q->w = w;
}

// Chosen over the component form by the type of the last argument: an int 1 is an angle of one
// unit, 1.0f is w. The axis may have a length other than 1, since s divides by it, but not 0.
void SpkQuaternionCreate(SpQuaternion* q, float x, float y, float z, int angle)
{
    const float h = float(angle) * SPK_RADIAN_PER_ANGLE / 2.0f;
    const float s = std::sin(h) / std::sqrt(x * x + y * y + z * z);
    q->x = x * s;
    q->y = y * s;
    q->z = z * s;
    q->w = std::cos(h);
}

void SpkQuaternionCreate(SpQuaternion* q, const SpVector* axis, int angle)
{
    SpkQuaternionCreate(q, axis->x, axis->y, axis->z, angle);
}

void SpkQuaternionConjugate(SpQuaternion* q) { SpkQuaternionConjugate(q, q); }

// The conjugate undoes a rotation only at unit length; nothing is scaled here. out may be in.
void SpkQuaternionConjugate(SpQuaternion* out, SpQuaternion* in)
{
    out->x = -in->x;
    out->y = -in->y;
    out->z = -in->z;
    out->w = in->w;
}

void SpkQuaternionAdd(SpQuaternion* q, const SpQuaternion* a) { SpkQuaternionAdd(q, q, a); }

void SpkQuaternionAdd(SpQuaternion* out, const SpQuaternion* a, const SpQuaternion* b)
{
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
    out->w = a->w + b->w;
}

void SpkQuaternionSub(SpQuaternion* q, const SpQuaternion* a) { SpkQuaternionSub(q, q, a); }

void SpkQuaternionSub(SpQuaternion* out, const SpQuaternion* a, const SpQuaternion* b)
{
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    out->w = a->w - b->w;
}

// Hamilton product a * b, which depends on the order: x times y gives +z, y times x gives -z. The
// terms are held in locals because out may be a or b, as in the two-argument form.
void SpkQuaternionMul(SpQuaternion* out, const SpQuaternion* a, const SpQuaternion* b)
{
    const float x = a->w * b->x + a->x * b->w + a->y * b->z - a->z * b->y;
    const float y = a->w * b->y + a->y * b->w + a->z * b->x - a->x * b->z;
    const float z = a->w * b->z + a->z * b->w + a->x * b->y - a->y * b->x;
    const float w = a->w * b->w - a->x * b->x - a->y * b->y - a->z * b->z;
    SpkQuaternionCreate(out, x, y, z, w);
}

void SpkQuaternionMul(SpQuaternion* q, const SpQuaternion* b) { SpkQuaternionMul(q, q, b); }

void SpkQuaternionMul(SpQuaternion* q, float s) { SpkQuaternionMul(q, q, s); }

void SpkQuaternionMul(SpQuaternion* out, const SpQuaternion* q, float s)
{
    SpkQuaternionCreate(out, q->x * s, q->y * s, q->z * s, q->w * s);
}

// Several off-diagonal terms differ in sign from the textbook rotation matrix;
// stored effect data were authored against these.
void SpkQuaternionQuaternionToMatrix(SpMatrix* mat, const SpQuaternion* q)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    float* m = mat->m;
    // The diagonal assumes a quaternion of unit length, which is not enforced here; (0,0,0,1)
    // gives the unit matrix.
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y - w * z);
    m[2] = -2.0f * (x * z + w * y);
    m[4] = 2.0f * (x * y + w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (w * x - y * z);
    m[8] = 2.0f * (w * y - x * z);
    m[9] = -2.0f * (w * x + y * z);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

void SpkQuaternionQuaternionToAngleXYZ(SpRotation* out, const SpQuaternion* q)
{
    SpMatrix m;
    SpVector e;
    SpkQuaternionQuaternionToMatrix(&m, q);
    SpkMatrix2XYZEular(&e, &m);
    out->x = ToUnits(e.x);
    out->y = ToUnits(e.y);
    out->z = ToUnits(e.z);
    out->pad = 0;
}

// --- Vectors ------------------------------------------------------------------------------

void SpkVectorCopy(SpVector* dst, SpVector* src) { std::memmove(dst, src, sizeof(SpVector)); }

float SpkVectorGetScalar(SpVector* v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }

float SpkVectorInnerProduct(SpVector* a, SpVector* b)
{
    return float(double(a->x) * b->x + double(a->y) * b->y + double(a->z) * b->z);
}

// Without b this is out x a, and the order sets the sign: (1,0,0) and (0,1,0) give (0,0,1).
void SpkVectorOuterProduct(SpVector* out, SpVector* a, SpVector* b)
{
    const SpVector* l = b ? a : out;
    const SpVector* r = b ? b : a;
    const float x = l->y * r->z - l->z * r->y;
    const float y = l->z * r->x - l->x * r->z;
    const float z = l->x * r->y - l->y * r->x;
    out->x = x;
    out->y = y;
    out->z = z;
}

void SpkVectorAdd(SpVector* out, SpVector* a, SpVector* b)
{
    const SpVector* r = b ? b : out;
    out->x = a->x + r->x;
    out->y = a->y + r->y;
    out->z = a->z + r->z;
}

// Without b, a is taken away from out, not out from a.
void SpkVectorSub(SpVector* out, SpVector* a, SpVector* b)
{
    if (b) {
        out->x = a->x - b->x;
        out->y = a->y - b->y;
        out->z = a->z - b->z;
    } else {
        out->x -= a->x;
        out->y -= a->y;
        out->z -= a->z;
    }
}

void SpkVectorMul(SpVector* out, float s, SpVector* in)
{
    const SpVector* v = in ? in : out;
    out->x = v->x * s;
    out->y = v->y * s;
    out->z = v->z * s;
}

void SpkVectorInterpolate(SpVector* out, SpVector* a, SpVector* b, float t)
{
    const float u = 1.0f - t;
    const float x = b->x * t + a->x * u;
    const float y = b->y * t + a->y * u;
    const float z = b->z * t + a->z * u;
    out->x = x;
    out->y = y;
    out->z = z;
}

void SpkVectorNormalize(SpVector* out, SpVector* in)
{
    const SpVector* v = in ? in : out;
    const float sq = v->x * v->x + v->y * v->y + v->z * v->z;
    // A zero length cannot be divided by, and length 1 needs no work; both, like NaN, pass through
    // unchanged. The copy takes w along, while the path below leaves out's w alone.
    if (sq == 0.0f || sq == 1.0f || std::isnan(sq)) {
        if (out != v) {
            *out = *v;
        }
        return;
    }
    // (3,0,4) has sq 25 and len 5 and gives (0.6, 0, 0.8).
    const float len = std::sqrt(sq);
    const float x = v->x / len, y = v->y / len, z = v->z / len;
    out->x = x;
    out->y = y;
    out->z = z;
}

void SpkVectorUnit(SpVector* out, SpVector* in) { SpkVectorNormalize(out, in); }

// --- Projection -------------------------------------------------------------------------------

int SpkCalculateProjection(SpkCamera* camera, SpVector* point, float* outX, float* outY)
{
    SpkEnv* env = _gpCurrentEnv;
    if (!env) {
        return 0;
    }
    const SpMatrix* view = env->GetCurrentMatrix();
    SpMatrix p = env->m_projection;
    const float n = camera->m_near, f = camera->m_far;
    // Only the local copy gets the camera's depth term, so the environment's projection is
    // untouched. Near 1 and far 3 give -4 / 2 = -2; the two must differ.
    p.m[10] = -(n + f) / (f - n);
    SpMatrix m;
    nnTranslateMatrix(&m, view ? view : &kUnit, point->x, point->y, point->z);
    // Only the translation column of P * M is needed.
    const float* q = p.m;
    const float* t = &m.m[12];
    const float px = q[0] * t[0] + q[4] * t[1] + q[8] * t[2] + q[12] * t[3];
    const float py = q[1] * t[0] + q[5] * t[1] + q[9] * t[2] + q[13] * t[3];
    // With half sizes 320 and 240, px / pz = 0.5 gives x = 480 and py / pz = 0.5 gives y = 120, as
    // screen y grows downwards.
    const float pz = q[2] * t[0] + q[6] * t[1] + q[10] * t[2] + q[14] * t[3];
    // The divisor is the transformed z, not the homogeneous w.
    const float halfW = float(env->m_screenWidth / 2), halfH = float(env->m_screenHeight / 2);
    *outX = px / pz * halfW + halfW;
    *outY = halfH - py / pz * halfH;
    // Says that an environment was there, not that the point is on screen.
    return 1;
}
