/*
 * Compares the effect math helpers with results worked out separately, in double precision or by
 * rebuilding the data. Most tests walk a table of inputs and expected values within a small
 * tolerance. The random-number test also drives two global counters that the automatic forms
 * advance, so it saves them first and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "utility/mistrel/AckMath.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(AckMath, SinValuesAgainstDoubles)
{
    struct Case {
        unsigned int period;
        int phase;
        float amplitude, offset;
        unsigned int t;
        double angle; // in 16-bit units
    };
    // The expected angle is t / period * 65536 + phase: 30 of 60 gives 32768, plus 0x4000 makes
    // 49152. With period 4, t = 5 reduces to 1, a quarter turn or 16384.
    const Case cases[] = {
        {60, 0, 2.0f, 1.0f, 15, 16384},     // a quarter of the period
        {60, 0x4000, 1.0f, 0.0f, 30, 49152},
        {100, -8192, 3.0f, 0.0f, 0, -8192},  // a negative phase keeps its sign
        {4, 0, 1.0f, 0.0f, 5, 16384},        // past one period: reduced
        {0, 0x2000, 2.0f, 0.5f, 77, 0x2000}, // period 0 holds the phase
    };
    for (const Case& c : cases) {
        const double want = std::sin(c.angle * 2 * kPi / 65536) * c.amplitude + c.offset;
        const float got = _ackSinValue(c.period, c.phase, c.amplitude, c.offset, c.t);
        EXPECT_FALSE(std::isnan(got));
        // The tolerance grows with the amplitude, because any error in the sine is multiplied by
        // it: amplitude 3 allows 0.004.
        EXPECT_NEAR(want, got, 1e-3 * (1 + std::fabs(c.amplitude))) << c.period << " " << c.t;
    }
}

// A permutation of 0 to 255 beginning with the data's sixteen values, in the order
// the shuffle its comment documents gives.
TEST(AckMath, EasyRandomTable)
{
    const uint8_t given[16] = {6, 128, 80, 27, 174, 56, 0, 132, 28, 150, 163, 182, 148, 23, 60, 73};
    std::vector<int> seen(256, 0);
    for (int i = 0; i < 256; ++i) ++seen[effrndtable[i]];
    EXPECT_EQ(std::vector<int>(256, 1), seen);
    std::vector<uint8_t> rest;
    for (int v = 0; v < 256; ++v) {
        if (std::find(given, given + 16, v) == given + 16) rest.push_back(uint8_t(v));
    }
    uint32_t x = 0x45464652u;
    // Swaps run from the last of the 240 remaining values down to index 1. The generator relies on
    // 32-bit unsigned wraparound, and both the direction and the modulus i + 1 decide the order,
    // so changing either yields another table.
    for (size_t i = rest.size() - 1; i > 0; --i) {
        x = x * 1664525u + 1013904223u;
        std::swap(rest[i], rest[x % (i + 1)]);
    }
    std::vector<uint8_t> want(given, given + 16);
    want.insert(want.end(), rest.begin(), rest.end());
    EXPECT_EQ(want, std::vector<uint8_t>(effrndtable, effrndtable + 256));

    EXPECT_EQ(6, _ackGetEasyRndInteger(0));
    // Indices wrap at 256, so 271 reads entry 15. The float form divides the entry by 256 and
    // therefore stays below 1.
    EXPECT_EQ(73, _ackGetEasyRndInteger(15 + 256));
    EXPECT_FLOAT_EQ(6.0f / 256, _ackGetEasyRndFloat(256));
    EXPECT_FLOAT_EQ(_ackGetEasyRndFloat(0), _ackGetEasyRndFloat(256));

    // The automatic forms step their own counters first, wrapping at 256.
    const uint8_t savedI = _ackEasyRndCounterInteger, savedF = _ackEasyRndCounterFloat;
    _ackEasyRndCounterInteger = 0;
    // Starting at 255, the float counter steps to 0 and reads 6, then to 1 and reads 128; the
    // integer counter goes from 0 to 1 and 2, giving 128 and 80.
    _ackEasyRndCounterFloat = 255;
    EXPECT_EQ(128, _ackGetEasyRndIntegerAuto());
    EXPECT_EQ(80, _ackGetEasyRndIntegerAuto());
    EXPECT_FLOAT_EQ(6.0f / 256, _ackGetEasyRndFloatAuto());
    EXPECT_FLOAT_EQ(128.0f / 256, _ackGetEasyRndFloatAuto());
    EXPECT_EQ(2, _ackEasyRndCounterInteger);
    _ackEasyRndCounterInteger = savedI;
    _ackEasyRndCounterFloat = savedF;
}

TEST(AckMath, ColorClips)
{
    // The first clip keeps -1 to 1, so -0.5 survives; the second keeps 0 to 1 and turns it into 0.
    SpColorReal c{1.5f, -3.0f, 0.25f, -0.5f};
    _ackColorRealClip(&c);
    EXPECT_EQ(1.0f, c.r);
    EXPECT_EQ(-1.0f, c.g);
    EXPECT_EQ(0.25f, c.b);
    EXPECT_EQ(-0.5f, c.a);
    SpColorReal d{1.5f, -3.0f, 0.25f, -0.5f};
    _ackColorRealClipUnderZero(&d);
    EXPECT_EQ(1.0f, d.r);
    EXPECT_EQ(0.0f, d.g);
    EXPECT_EQ(0.25f, d.b);
    EXPECT_EQ(0.0f, d.a);
}

TEST(AckMath, ClampAndWrap)
{
    struct Case {
        float x, lo, hi;
        int mode;
        double want;
    };
    // Mode 2 wraps by the width of the range: 12.5 in 0 to 5 becomes 2.5, and -11 in -1 to 1 lands
    // on the upper bound. Mode 1 clamps, while 0 and the unknown 9 pass the value through. An
    // empty range must give its bound, not a NaN from dividing by zero.
    const Case cases[] = {
        {7, 0, 5, 2, 2},     {-1, 0, 5, 2, 4},   {3, 0, 5, 2, 3},    {12.5f, 0, 5, 2, 2.5},
        {-11, -1, 1, 2, 1}, {7, 0, 5, 1, 5},    {-1, 0, 5, 1, 0},   {3, 0, 5, 1, 3},
        {7, 0, 5, 0, 7},     {7, 0, 5, 9, 7},    {7, 2, 2, 2, 2},    {-7, 2, 2, 2, 2},
        {2, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        const float got = _ackClampF32(c.x, c.lo, c.hi, _ACK_CLAMP(c.mode));
        EXPECT_FALSE(std::isnan(got));
        EXPECT_NEAR(c.want, got, 1e-5) << c.x << " [" << c.lo << ", " << c.hi << "] mode " << c.mode;
    }
}

TEST(AckMath, VectorToRotationAndBlendTypes)
{
    struct Case {
        float x, y, z;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 2, -3}, {-0.5f, -1, 0.25f}, {0, 0, 0}};
    for (const Case& c : cases) {
        // The 9s make a component that was not written show up; z must come back as 0 even for the
        // zero vector.
        SpRotation r{9, 9, 9, 0};
        _ackVectorToRotation(&r, c.x, c.y, c.z);
        const double unitsPerRadian = 65536 / (2 * kPi);
        EXPECT_NEAR(std::trunc(std::atan2(double(c.x), c.z) * unitsPerRadian), r.y, 1.0) << c.x << c.y << c.z;
        EXPECT_NEAR(std::trunc(-std::atan2(double(c.y), std::hypot(double(c.x), c.z)) * unitsPerRadian), r.x, 1.0);
        EXPECT_EQ(0, r.z);
    }
    const unsigned int in[] = {0, 3, 4, 5, 6, 7, 0xFFFFFFFFu};
    // Just 4, 5 and 6 pass through; anything else, including 0 and the largest value, becomes 3.
    const unsigned int out[] = {3, 3, 4, 5, 6, 3, 3};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i], _ackConvertBlendType(in[i])) << in[i];
}

} // namespace
