/*
 * Checks how raw gun readings become aim bytes and swing strengths, and how lamp, motor and
 * calibration settings are written. The position and speed tests feed tables of raw counts and
 * calibrations to the conversion functions and compare fixed results on both sides of each limit.
 * The tests on GunOutputs power up a board first, since they read their results back through
 * JvsMgr and ConfigMgr. Each table row sets up the state it depends on, so a row can be added or
 * moved without changing the others.
 */
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/player/GunMgr.h"
#include "tests/fixtures/GameMgrBoard.h"

#include <vector>

namespace {

// Raw counts of one calibrated axis. The two halves are scaled separately: kSkew has 0x5000 counts
// left of the centre and 0x7000 right of it, so a half scaled with the other's span gives wrong
// bytes.
struct Axis {
    uint16_t lo, centre, hi;
};
constexpr Axis kNarrow = {0x4000, 0x8000, 0xC000};
constexpr Axis kSkew = {0x2000, 0x7000, 0xE000};
constexpr Axis kDefault = {0x0C00, 0x8000, 0xF400};
constexpr Axis kNoLeft = {0x8000, 0x8000, 0xF400};  // centre taken at the minimum
constexpr Axis kNoRight = {0x0C00, 0x8000, 0x8000}; // centre taken at the maximum
// Both spans are negative here. The rows expect 0 below the centre and 255 from the centre up,
// both reported as off the screen.
constexpr Axis kInverted = {0x9000, 0x8000, 0x7000};

// Expected bytes from the single-precision formulas, at and around each limit:
// margin h = 32 / (W / 2); left span m = (centre - min)(1 + h) from min - h m;
// right span (max - centre)(1 + h) from the centre.
struct PosCase {
    Axis axis;
    unsigned w, h;
    // Chooses which half size goes into the margin: 32 / 320 = 0.1 for a width of 640, but 32 /
    // 240 = 0.1333 for a height of 480. The same calibration therefore has different limits on the
    // two axes.
    bool yAxis;
    uint16_t raw;
    // The fraction of the span is scaled by 128 and cut, not rounded. For kNarrow at 640, raw
    // 40000 is 7232 counts past the centre; 7232 / 18022.4 = 0.4013, and 128 + 51.36 gives 179.
    // Raw 20000 is 5418.24 past the start, which gives 38.48 and so 38.
    int byte;
    // The expected return value. A reading off the screen returns 0 but still writes its byte,
    // held at 0 or 255.
    int inside;
};
// The left half is full before the centre. For kNarrow at 640 it starts at 14581.76 and its span
// of 18022.4 ends at 32604.16, about 164 counts short of 32768; without the cap, raw 32767 would
// give 129.
const PosCase kPosCases[] = {
    {kNarrow, 640, 480, false, 14581, 0, 0},   // start 14581.76
    {kNarrow, 640, 480, false, 14582, 0, 1},
    {kNarrow, 640, 480, false, 20000, 38, 1},
    {kNarrow, 640, 480, false, 32767, 128, 1}, // the left half never passes 128
    {kNarrow, 640, 480, false, 32768, 128, 1}, // the centre
    {kNarrow, 640, 480, false, 40000, 179, 1},
    {kNarrow, 640, 480, false, 50790, 255, 1}, // end 50790.4
    {kNarrow, 640, 480, false, 50791, 255, 0},
    {kNarrow, 640, 480, true, 13908, 0, 0},    // h = 0.1333 for the height
    {kNarrow, 640, 480, true, 13909, 0, 1},
    {kNarrow, 640, 480, true, 51336, 255, 1},
    {kNarrow, 640, 480, true, 51337, 255, 0},
    {kNarrow, 1280, 768, false, 15523, 0, 0},
    {kNarrow, 1280, 768, false, 15524, 0, 1},
    {kNarrow, 1280, 768, false, 49971, 255, 1},
    {kNarrow, 1280, 768, false, 49972, 255, 0},
    {kNarrow, 1280, 768, true, 14904, 0, 0},
    {kNarrow, 1280, 768, true, 14905, 0, 1},
    {kNarrow, 1280, 768, true, 50517, 255, 1},
    {kNarrow, 1280, 768, true, 50518, 255, 0},
    {kSkew, 640, 480, false, 5939, 0, 0},
    {kSkew, 640, 480, false, 5940, 0, 1},
    {kSkew, 640, 480, false, 60211, 255, 1},
    {kSkew, 640, 480, false, 60212, 255, 0},
    {kSkew, 1280, 768, true, 6343, 0, 0},
    {kSkew, 1280, 768, true, 6344, 0, 1},
    {kSkew, 1280, 768, true, 10000, 21, 1},
    {kSkew, 1280, 768, true, 28671, 128, 1},
    {kSkew, 1280, 768, true, 28672, 128, 1},
    {kSkew, 1280, 768, true, 50000, 215, 1},
    {kSkew, 1280, 768, true, 59733, 255, 1},
    {kSkew, 1280, 768, true, 59734, 255, 0},
    {kDefault, 640, 480, false, 0, 0, 1},      // the margin reaches below 0
    {kDefault, 640, 480, false, 65433, 255, 1},
    {kDefault, 640, 480, false, 65434, 255, 0},
    {kDefault, 640, 480, true, 0, 5, 1},
    {kDefault, 640, 480, true, 1000, 9, 1},
    {kDefault, 640, 480, true, 60000, 231, 1},
    {kDefault, 640, 480, true, 65535, 252, 1},
    {kDefault, 1280, 768, false, 1512, 0, 0},
    {kDefault, 1280, 768, false, 1513, 0, 1},
    {kDefault, 1280, 768, false, 63948, 255, 1},
    {kDefault, 1280, 768, false, 63949, 255, 0},
    {kNoLeft, 640, 480, false, 0x7FFF, 0, 0},  // no span: off the screen, not a NaN
    {kNoLeft, 640, 480, false, 0x8000, 128, 1},
    {kNoLeft, 640, 480, false, 0x9000, 144, 1},
    {kNoRight, 640, 480, false, 0x7FFF, 128, 1},
    {kNoRight, 640, 480, false, 0x8000, 255, 0},
    {kNoRight, 640, 480, false, 0xFFFF, 255, 0},
    {kInverted, 640, 480, true, 0x7FFF, 0, 0},
    {kInverted, 640, 480, true, 0x8000, 255, 0},
    {kInverted, 640, 480, true, 0x9000, 255, 0},
};

TEST(GunCalibration, PositionAroundEachLimitOfBothAxesOnTwoScreens)
{
    for (const PosCase& c : kPosCases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.yAxis ? " y " : " x ") << c.raw << " cal "
                                        << c.axis.lo << "/" << c.axis.centre << "/" << c.axis.hi);
        // The margin depends on the screen size, so the size is set again for each row before
        // converting.
        ConfigMgr_Init(c.w, c.h);
        // The other axis sits at the default centre: inside, 128.
        GunAdjustValueType cal = DefaultGunAdjustValue;
        uint16_t rawX = 0x8000, rawY = 0x8000;
        if (c.yAxis) {
            cal.minY = c.axis.lo;
            cal.centerY = c.axis.centre;
            cal.maxY = c.axis.hi;
            rawY = c.raw;
        } else {
            cal.minX = c.axis.lo;
            cal.centerX = c.axis.centre;
            cal.maxX = c.axis.hi;
            rawX = c.raw;
        }
        for (int player = 0; player < 2; ++player) {
            // No row expects 77, so an output left unwritten fails, also for readings off the
            // screen.
            unsigned char x = 77, y = 77;
            EXPECT_EQ(c.inside, GetAdjstGunPos(&x, &y, rawX, rawY, &cal, player));
            EXPECT_EQ(c.byte, c.yAxis ? y : x);
            // The axis at rest must stay at 128 even when the other one is off the screen.
            EXPECT_EQ(128, c.yAxis ? x : y);
        }
    }
    ConfigMgr_Finish();
}

// The dead zone is three eighths of the maximum, and strength runs from 0 at its edge to 1 at the
// maximum. With 0x7500 the dead zone is 11232 and the span above it 18720, so a deflection of
// 0x3A80 (14976) gives 3744 / 18720 = 0.2. The direction is dropped: 0xABE1 and 0x541F give the
// same strength.
TEST(GunCalibration, SpeedStrengthAroundTheDeadZoneAndTheMaximum)
{
    struct {
        uint16_t max;
        uint16_t raw;
        float strength;
    } cases[] = {
        {0x7500, 0x8000, 0.0f},   {0x7500, 0xABE0, 0.0f},           // dead zone 0x2BE0
        {0x7500, 0xABE1, 5.3418804e-05f}, {0x7500, 0x541F, 5.3418804e-05f}, // either side
        {0x7500, 0xBA80, 0.2f},   {0x7500, 0xF500, 1.0f},   {0x7500, 0xFFFF, 1.0f}, {0x7500, 0x0000, 1.0f},
        {0x7000, 0xAA00, 0.0f},   {0x7000, 0xAA01, 5.5803572e-05f}, {0x7000, 0xB800, 0.2f},
        {8, 0x8003, 0.0f},        {8, 0x8004, 0.2f},        {8, 0x8008, 1.0f},
        {1, 0x8001, 1.0f},        {0, 0xFFFF, 0.0f}, // no span above the dead zone
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.max << " " << c.raw);
        GunAccelAdjustValueType xCal = {c.max, 0x7000};
        // Strengths run from 0 to 1, so -1 shows an output that was not written.
        float x = -1, y = -1;
        GetAdjstGunAccel(&x, &y, c.raw, 0x8000, &xCal);
        EXPECT_FLOAT_EQ(c.strength, x);
        EXPECT_EQ(0.0f, y);
        // The same reading now goes through the y axis with the maxima swapped over, which catches
        // an axis that uses the other's maximum.
        GunAccelAdjustValueType yCal = {0x7500, c.max};
        GetAdjstGunAccel(&x, &y, 0x8000, c.raw, &yCal);
        EXPECT_EQ(0.0f, x);
        EXPECT_FLOAT_EQ(c.strength, y);
    }
}

class GunOutputs : public ::testing::Test {
protected:
    GameMgrBoard board;
};

// Lamps use bits 0x80 and 0x10, motors 0x40 and 0x08, for the first and second player. Each call
// rewrites both of its own bits and must leave the rest alone: lamps off turns 0xFF into 0x6F.
// Arguments such as 5 and 9 count as on, like 1.
TEST_F(GunOutputs, LampAndMotorBitsKeepTheOthers)
{
    board.PowerOn();
    struct {
        void (*out)(unsigned, unsigned);
        uint8_t before;
        unsigned p0, p1;
        uint8_t after;
    } cases[] = {
        {OutputPlStartLamp, 0x00, 1, 0, 0x80},    {OutputPlStartLamp, 0x00, 0, 1, 0x10},
        {OutputPlStartLamp, 0xFF, 0, 0, 0x6F},    {OutputPlStartLamp, 0x6F, 5, 9, 0xFF},
        {OutputPlGunVibrator, 0x00, 1, 0, 0x40},  {OutputPlGunVibrator, 0x00, 0, 1, 0x08},
        {OutputPlGunVibrator, 0xFF, 0, 0, 0xB7},  {OutputPlGunVibrator, 0x90, 1, 1, 0xD8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.before) << " " << c.p0 << c.p1);
        JvsMgr_SetGeneralOutput1(c.before);
        c.out(c.p0, c.p1);
        EXPECT_EQ(c.after, JvsMgr_GetGeneralOutput1());
    }
}

// Two conditions must hold together: region 2 and bit 0x04 of the switches. 0xFB sets the other
// seven bits and still gives 0.
TEST_F(GunOutputs, VibratorsOnlyForTheExportRegionWithItsSwitch)
{
    board.PowerOn();
    ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(1);
    struct {
        int region;
        uint8_t dipsw;
        int enabled;
    } cases[] = {{0, 0x04, 0}, {1, 0x04, 0}, {2, 0x04, 1}, {2, 0xFB, 0}, {2, 0xFF, 1}, {3, 0x04, 0}};
    for (auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.region << " " << int(k.dipsw));
        c->staticRecord.m_Region = static_cast<uint8_t>(k.region);
        c->dipsw = k.dipsw;
        EXPECT_EQ(k.enabled, IsGunVibratorEnable());
    }
}

TEST_F(GunOutputs, SpeedCalibrationIsKeptInTheSettingsAndRequestsTheirWrite)
{
    board.PowerOnAndStart(0);
    unsigned char* eep = ConfigMgr_GetUserEepData();
    // Player 0 has its values at offset 32; the other numbers tried, even 7 and -1, share offset
    // 48.
    struct {
        int player;
        int offset;
    } cases[] = {{0, 32}, {1, 48}, {7, 48}, {-1, 48}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.player);
        // Cleared before each write, so that a 1 afterwards comes from that call.
        pConfigMgr->m_Write[CConfigMgr::REC_EEP].request = 0;
        GunAccelAdjustValueType v = {0x1234, 0x5678};
        SetGunAccelAdjustValue(&v, c.player);
        // Four bytes, low byte first: x at the offset, y two bytes on. 0x1234 puts 0x34 first, and
        // 0x5678 ends with 0x56 at offset + 3.
        EXPECT_EQ(0x34, eep[c.offset]);
        EXPECT_EQ(0x56, eep[c.offset + 3]);
        EXPECT_EQ(1, pConfigMgr->m_Write[CConfigMgr::REC_EEP].request);
        GunAccelAdjustValueType back = {};
        GetGunAccelAdjustValue(&back, c.player);
        EXPECT_EQ(0x1234, back.x);
        EXPECT_EQ(0x5678, back.y);
        pConfigMgr->m_Write[CConfigMgr::REC_EEP].request = 0;
        SetGunAccelDefault(c.player);
        GetGunAccelAdjustValue(&back, c.player);
        EXPECT_EQ(0x7500, back.x);
        EXPECT_EQ(0x7000, back.y);
        EXPECT_EQ(1, pConfigMgr->m_Write[CConfigMgr::REC_EEP].request);
    }
}

} // namespace
