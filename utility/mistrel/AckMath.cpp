#include "utility/mistrel/AckMath.h"

#include "nn/SpkHeap.h"
#include "system/IzInterpolation.h"

// The first sixteen entries are the data's own; the other 240 are the remaining
// values in ascending order, shuffled once by Fisher-Yates from the last index down,
// each j = x % (i + 1) with x stepped first by the LCG x = x * 1664525 + 1013904223
// (mod 2^32) from x = 0x45464652. The table is kept as it came out: effects are
// authored against these numbers.
const uint8_t effrndtable[256] = {
      6, 128,  80,  27, 174,  56,   0, 132,  28, 150, 163, 182, 148,  23,  60,  73,
     16,  14, 133, 186,   8, 208,   1, 213, 117,  95, 194, 111,  29,  32, 216,  39,
    145, 101, 135,  75,  78, 250,   4, 119,   3, 224,  35,  85, 244, 248, 164,  61,
     58, 113, 218,  65,  12,  76,  20,   2,  81, 166, 103, 197,  67, 149, 232, 130,
    222,  21, 202,  99, 161, 143,  88, 183, 205, 181,  49, 108, 169,  40, 228, 100,
     43, 236, 109,  91,  47,  48, 112, 153, 241,  54, 211, 162,  74, 102,  22, 104,
    170, 165, 195,  50,  42,  17,  33, 147, 180, 118, 154, 146, 107, 177, 220, 156,
    105, 238,  25, 215,  62, 134,  31, 121, 178, 189, 230,  15,   5, 122, 136, 129,
    127,  44, 124, 168, 223, 193,  82, 203,  97, 157,  53, 141, 210,  52, 226, 131,
    196, 175, 110, 254, 249, 144, 198, 159, 190,  57,  90, 214,  83,  66,  94, 173,
    234,  86, 225, 167, 125, 207,  71, 140, 188,  68, 204, 246,  93,   7,  92, 229,
    172, 187, 171, 212,  37, 142,  26,  19, 155,  72,  18, 245, 151, 126, 252, 199,
     10,  64,  51,  24, 179, 120,  79,  30, 243, 160, 115, 227, 221,  70, 137, 237,
     45,  96, 138, 247,  77,  13, 200, 255, 192, 253,  55, 114,  34, 185,  41, 217,
    139, 219,  63,  46, 152, 240, 206,  11,  87, 235,  84,  38, 184, 239,  36, 201,
    191, 158,  69, 106, 242,  59, 176, 251, 116,  98,  89, 209, 123,   9, 231, 233,
};

uint8_t _ackEasyRndCounterInteger = 0;
uint8_t _ackEasyRndCounterFloat = 0;

float _ackSinValue(unsigned int period, int phase, float amplitude, float offset, unsigned int t)
{
    // Unsigned 32-bit arithmetic throughout, as the data's periods were tuned with.
    const uint32_t sum = period == 0 ? uint32_t(phase) : uint32_t(phase) + (t * 65536u) / period;
    const int angle = int32_t(sum) % 65536;
    return SpkSin(angle) * amplitude + offset;
}

int _ackGetEasyRndInteger(unsigned int n) { return effrndtable[n & 0xFF]; }

float _ackGetEasyRndFloat(unsigned int n) { return float(effrndtable[n & 0xFF]) / 256.0f; }

int _ackGetEasyRndIntegerAuto() { return effrndtable[++_ackEasyRndCounterInteger]; }

float _ackGetEasyRndFloatAuto() { return float(effrndtable[++_ackEasyRndCounterFloat]) / 256.0f; }

namespace {

float ClipChannel(float v)
{
    if (v > 1.0f) return 1.0f;
    if (v < -1.0f) return -1.0f;
    return v;
}

float ClampChannel(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

} // namespace

void _ackColorRealClip(SpColorReal* c)
{
    c->r = ClipChannel(c->r);
    c->g = ClipChannel(c->g);
    c->b = ClipChannel(c->b);
    c->a = ClipChannel(c->a);
}

void _ackColorRealClipUnderZero(SpColorReal* c)
{
    c->r = ClampChannel(c->r);
    c->g = ClampChannel(c->g);
    c->b = ClampChannel(c->b);
    c->a = ClampChannel(c->a);
}

float _ackClampF32(float x, float lo, float hi, _ACK_CLAMP mode)
{
    switch (mode) {
    case ACK_CLAMP_LIMIT:
        return x < lo ? lo : x > hi ? hi : x;
    case ACK_CLAMP_WRAP:
        // An empty range has nothing to wrap into; fmod by 0 would answer NaN.
        if (hi == lo) {
            return lo;
        }
        if (x < lo) return hi - SpkMod(lo - x, hi - lo);
        if (x > hi) return lo + SpkMod(x - lo, hi - lo);
        return x;
    default:
        return x;
    }
}

void _ackVectorToRotation(SpRotation* r, float x, float y, float z)
{
    r->y = int(SpkArcTan2M(x, z) * SPK_ANGLE_PER_RADIAN);
    r->x = int(-SpkArcTan2M(y, SpkSqrt(x * x + z * z)) * SPK_ANGLE_PER_RADIAN);
    r->z = 0;
}

unsigned int _ackConvertBlendType(unsigned int type) { return type >= 4 && type <= 6 ? type : 3; }

void _ackDebugDrawKBSpline(const IzInterpolationKBSpline* spline, float length, const SpMatrix*, unsigned int n,
                           unsigned int)
{
    if (!spline || n < 2 || n > 0x10000u) {
        return;
    }
    auto* points = static_cast<SpVector*>(SpkHeapAlloc(n * unsigned(sizeof(SpVector)), 0));
    if (!points) {
        return;
    }
    const float step = length / float(n - 1);
    for (unsigned int i = 0; i < n; ++i) {
        spline->GetPosition(&points[i].x, &points[i].y, &points[i].z, step * float(i));
        points[i].w = 1.0f;
    }
    SpkHeapFree(points, 0);
}
