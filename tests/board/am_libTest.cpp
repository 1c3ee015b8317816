/*
 * Runs the board library's start and end, the switch and lamp calls and the sensor readings
 * against a simulated machine, which each test builds as a local SimBoard. The library start finds
 * the chipset's register base, and the switch calls work through it, so those tests call amLibInit
 * before amDipswInit and undo the two in the opposite order. Started state is held in globals such
 * as amLibContext and g_fdBb, so what one test leaves behind can be seen by the next. Expected
 * register values are built from what the simulator held just before the call, not from fixed
 * constants.
 */
#include <gtest/gtest.h>

#include "board/am_dipsw.h"
#include "board/am_hwmonitor.h"
#include "board/am_lib.h"
#include "board/bcLib.h"
#include "platform/PlSimBoard.h"
#include "tests/fixtures/SimBoard.h"

#include <cstdlib>
#include <string>

TEST(amLib, StartReadsTheChipsetAndOpensTheBaseboard)
{
    SimBoard sim;
    ASSERT_EQ(0, amLibInit(nullptr));
    EXPECT_EQ(1, amLibContext.started);
    EXPECT_EQ(1, amLibContext.chipsetKnown);
    EXPECT_EQ(PL_SIM_GPIO_BASE, amLibContext.gpioBase) << "bit 0 of the configuration word cleared";
    EXPECT_EQ(PL_SIM_PM_BASE, amLibContext.pmBase);
    EXPECT_EQ(1, amLibIsBasebdAvailable());
    EXPECT_GE(g_fdBb, 0);
    EXPECT_EQ(0, amLibExit());
    EXPECT_EQ(0, amLibIsBasebdAvailable());
    EXPECT_EQ(-1, g_fdBb) << "the baseboard is closed at the end";
    EXPECT_EQ(0, amLibContext.started);
}

TEST(amLib, MissingPartsAreReportedAndTheStartGoesOn)
{
    struct Case {
        const char* name;
        AM_LIB_INIT_PARAM param;
        bool noConfig, noBaseboard;
        int chipset, baseboard;
        const char* message;
    } cases[] = {
        {"no configuration space", {0, 1, 1}, true, false, 0, 1, "amLibInit: cannot open /proc/bus/pci/00/1f.0\n"},
        {"no baseboard", {0, 1, 1}, false, true, 1, 0, "amLibInit: bcLibInit ng.\n"},
        {"neither asked for", {0, 0, 0}, false, false, 0, 0, ""},
    };
    // Each round gets a new simulated machine, with the missing part taken away before the start
    // looks for it. The start returns 0 in all three cases; only the flags in amLibContext, the
    // baseboard query and the printed line tell them apart.
    for (const Case& c : cases) {
        SimBoard sim;
        if (c.noConfig)
            PlSimChipsetSetConfigPresent(false);
        if (c.noBaseboard)
            PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, [](const char*, int) { return std::unique_ptr<PlDevice>(); });
        // The messages are printed only at a raised debug level, so it is set just around the
        // start and put back to 0 before the checks.
        amLibDebugLevel = 1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, amLibInit(&c.param)) << c.name;
        std::string printed = testing::internal::GetCapturedStdout();
        amLibDebugLevel = 0;
        EXPECT_EQ(std::string(c.message), printed) << c.name;
        EXPECT_EQ(c.chipset, amLibContext.chipsetKnown) << c.name;
        EXPECT_EQ(c.baseboard, amLibIsBasebdAvailable()) << c.name;
        // The switches depend on the chipset alone: without a baseboard they still start, while in
        // the third case they fail although the configuration space is there, because the start
        // was not asked to read it.
        EXPECT_EQ(c.chipset ? 0 : -1, amDipswInit()) << c.name;
        amDipswExit();
        amLibExit();
        // The device registry is global, so the factory that returns no device must not stay in
        // place for the next round.
        PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, nullptr);
    }
    // Quiet at debug level 0.
    SimBoard sim;
    PlSimChipsetSetConfigPresent(false);
    testing::internal::CaptureStdout();
    amLibInit(nullptr);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    amLibExit();
}

TEST(amDipsw, SwitchBitsFollowTheirLinesActiveLow)
{
    SimBoard sim;
    uint8_t v = 0xAA;
    // A start before the library's finds no chipset and leaves the switches unread
    // (an end keeps them started, so an earlier test's start would otherwise show).
    EXPECT_EQ(-1, amDipswInit());
    EXPECT_EQ(-1, amDipswGetData(&v)) << "not started";
    ASSERT_EQ(0, amLibInit(nullptr));
    // This order matters: the same call failed a few lines above because the library had not yet
    // found the chipset.
    ASSERT_EQ(0, amDipswInit());
    EXPECT_EQ(-2, amDipswGetData(nullptr));
    // The values cover all off, all on, single bits and mixed patterns, so a swapped or inverted
    // line shows up as a different byte.
    for (int bits : {0x00, 0x08, 0x01, 0x80, 0xE0, 0xFF, 0x5A}) {
        PlSimChipsetSetSwitches(static_cast<uint8_t>(bits));
        ASSERT_EQ(0, amDipswGetData(&v));
        EXPECT_EQ(bits, v);
    }
    // Line bit 7 alone low is switch bit 3.
    PlSimChipsetSetSwitches(0x08);
    // The mask 0xF9C has eight bits set, 2 to 4 and 7 to 11, one line for each switch. A switch
    // that is on pulls its line low, so with 0x08 set the masked lines read 0xF1C, which is 0xF9C
    // without 0x80.
    uint32_t lines = PlInl(PL_SIM_GPIO_BASE + 0x38);
    EXPECT_EQ(0xF9Cu & ~(1u << 7), lines & 0xF9Cu);
    EXPECT_EQ(0, amDipswExit());
    amLibExit();
}

TEST(amDipsw, StartSetsTheLinesAndTheEndRestoresOnlyThoseBits)
{
    SimBoard sim;
    ASSERT_EQ(0, amLibInit(nullptr));
    // The three registers are saved before the start, both to show that it only adds bits and to
    // compare with after the end.
    uint32_t use = PlSimChipsetGpioRegister(0x00);
    uint32_t use2 = PlSimChipsetGpioRegister(0x30);
    uint32_t pm = PlSimChipsetPmRegister(0x34);
    ASSERT_EQ(0, amDipswInit());
    EXPECT_EQ(use | 0x180000u, PlSimChipsetGpioRegister(0x00));
    EXPECT_EQ(use2 | 0xF9Cu, PlSimChipsetGpioRegister(0x30));
    EXPECT_EQ(pm | 0xF9Cu, PlSimChipsetPmRegister(0x34));

    // The two low bits of the value are the two lamps. Going from 1 to 2 must give 2 and not 3, so
    // each call replaces the earlier state instead of adding to it.
    EXPECT_EQ(0, amDipswSetLed(1));
    EXPECT_EQ(1, PlSimChipsetGetLeds());
    EXPECT_EQ(0, amDipswSetLed(2));
    EXPECT_EQ(2, PlSimChipsetGetLeds());
    EXPECT_EQ(0, amDipswSetLed(3));
    EXPECT_EQ(3, PlSimChipsetGetLeds());
    EXPECT_EQ(0, amDipswSetLed(0));
    EXPECT_EQ(0, PlSimChipsetGetLeds());

    // Someone else changes other bits of the same register meanwhile.
    PlOutl(PlSimChipsetGpioRegister(0x30) | 0x1000, PL_SIM_GPIO_BASE + 0x30);
    // Bit 12 lies outside 0xF9C, so it has to survive the end. Writing the whole saved word back
    // would lose it; the end may put back only the bits that the start changed.
    EXPECT_EQ(0, amDipswExit());
    EXPECT_EQ(use, PlSimChipsetGpioRegister(0x00));
    EXPECT_EQ(use2 | 0x1000, PlSimChipsetGpioRegister(0x30));
    EXPECT_EQ(pm, PlSimChipsetPmRegister(0x34));
    amLibExit();
}

TEST(amDipsw, TheSettingComesFromTheEnvironment)
{
    // The variable has to be set before the SimBoard is built, because the switches take their
    // setting at that moment.
    setenv("VARN_DIPSW", "0xA4", 1);
    {
        SimBoard sim;
        amLibInit(nullptr);
        ASSERT_EQ(0, amDipswInit());
        uint8_t v = 0;
        ASSERT_EQ(0, amDipswGetData(&v));
        EXPECT_EQ(0xA4, v);
        // The top three bits hold the index: 0xA4 is 1010 0100 in binary, and shifted right by
        // five it leaves 101, which is 5.
        EXPECT_EQ(5, v >> 5) << "resolution index";
        amDipswExit();
        amLibExit();
    }
    setenv("VARN_DIPSW", "nonsense", 1);
    {
        SimBoard sim;
        EXPECT_EQ(0, PlSimChipsetGetSwitches()) << "an unreadable setting counts as 0";
    }
    unsetenv("VARN_DIPSW");
}

// Decimal or 0x hex as the README says; a leading zero is not octal. Anything else is
// named in one line and counts as 0.
TEST(amDipsw, TheSettingIsDecimalOrHexAndAnythingElseIsReported)
{
    struct Case {
        const char* text;
        int value; // -1: refused
    };
    const Case cases[] = {
        {"0100", 100}, {"100", 100}, {"0x64", 100}, {"0XA4", 0xA4}, {"0xff", 255}, {"255", 255}, {"0", 0},
        {"nonsense", -1}, {"256", -1}, {"0x", -1}, {"0x1FF", -1}, {"-1", -1}, {" 5", -1}, {"5 ", -1}, {"08z", -1},
        {"99999999999999999999", -1},
    };
    // The refused texts cover a value above 8 bits, a prefix without digits, a sign, spaces on
    // either side, trailing letters and a number too long for 64 bits, which must not wrap round
    // into the valid range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setenv("VARN_DIPSW", c.text, 1);
        testing::internal::CaptureStderr();
        std::string said;
        {
            SimBoard sim; // one reading at power-on
            EXPECT_EQ(c.value < 0 ? 0 : c.value, PlSimChipsetGetSwitches());
            // The output is taken while the board still exists, so nothing printed by its teardown
            // is counted.
            said = testing::internal::GetCapturedStderr();
            unsetenv("VARN_DIPSW");
        }
        if (c.value >= 0) {
            EXPECT_EQ(std::string::npos, said.find("VARN_DIPSW")) << said;
        } else {
            const std::string named = std::string("VARN_DIPSW=\"") + c.text + "\"";
            ASSERT_NE(std::string::npos, said.find(named)) << said;
            EXPECT_EQ(said.find(named), said.rfind(named)) << "one line: " << said;
        }
    }
    unsetenv("VARN_DIPSW");
}

TEST(amHm, SensorReadingsInTheirUnits)
{
    SimBoard sim;
    float f = -1;
    int i = -1;
    EXPECT_EQ(0, amHmInit());
    // The simulator takes raw integers: 3312 is read back as 3.312 and 4725 as 47.25, while the
    // fan value 2850 comes back unscaled.
    PlSimSensorsSetValue(1, 3312);
    PlSimSensorsSetValue(6, 2850);
    PlSimSensorsSetValue(10, 4725);
    EXPECT_EQ(0, amHmReadVoltage(1, &f));
    EXPECT_FLOAT_EQ(3.312f, f);
    EXPECT_EQ(0, amHmReadFan(6, &i));
    EXPECT_EQ(2850, i);
    EXPECT_EQ(0, amHmReadTemperature(10, &f));
    EXPECT_FLOAT_EQ(47.25f, f);

    // Fans and temperatures share one channel numbering but not their ranges: channel 9 is refused
    // here as a fan, yet below it is accepted as a temperature. The lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Case {
        int result;
        int (*read)();
    } bad[] = {
        {-2, [] { float x; return amHmReadVoltage(5, &x); }},
        {-2, [] { return amHmReadVoltage(0, nullptr); }},
        {-2, [] { int x; return amHmReadFan(4, &x); }},
        {-2, [] { int x; return amHmReadFan(9, &x); }},
        {-2, [] { float x; return amHmReadTemperature(8, &x); }},
        {-2, [] { float x; return amHmReadTemperature(12, &x); }},
    };
    for (const Case& c : bad)
        EXPECT_EQ(c.result, c.read());

    PlSimSensorsSetPresent(false);
    f = 9.5f;
    // The result -3 instead of -2 shows that the channel was accepted and the reading itself
    // failed.
    EXPECT_EQ(-3, amHmReadTemperature(9, &f));
    EXPECT_EQ(9.5f, f) << "a failed read leaves the output";
    EXPECT_EQ(-3, amHmInit());
    amHmExit();
}
