/*
 * Drives the pad server one step at a time over simulated joysticks and checks what IzPad objects
 * read from it. Input travels from device events into a port's raw axes and buttons, through the
 * key assign text into the port's slots, and from there into the key bits and analog channels of a
 * pad. Several tests enter midway by writing m_slots or m_hatAngle directly. The fixture starts a
 * server before each test and finishes it afterwards, while the steps between are explicit, so the
 * number of steps before an expectation is part of what is tested. Error texts gather in out_ and
 * are checked there.
 */
#include <gtest/gtest.h>

#include "platform/PlSystem.h"
#include "system/IzPad.h"
#include "system/varn/IzKeybd.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/JsDevice.h"
#include "tests/fixtures/TempDir.h"

#include <cmath>
#include <string>

namespace {

// Every test runs the server over simulated devices only: a port without a
// registered joystick is not connected.
class IzPadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device mode is chosen before the server starts, so that the ports look for simulated
        // devices from their first step. A failed ASSERT here makes gtest skip the test body, but
        // TearDown still runs.
        PlSetDeviceMode(PL_DEVICE_SIMULATED);
        PlResetDevices();
        ASSERT_EQ(1, IzPadServerInitLibrary());
        ASSERT_EQ(1, IzPadServerInit());
    }
    void TearDown() override
    {
        IzPadServerFinish();
        PlResetDevices();
    }
    // Reads the current server anew on each call, so it stays usable after a test finishes the
    // server and starts another one. It must not be called while no server exists.
    static IzPadPort& Port(int i) { return IzPadServerGetCurrent()->m_ports[i]; }
    static void Step() { IzPadServerExecute(); }

    // Constructed together with the fixture, before SetUp runs, so it already collects while the
    // server starts. Take() hands over the text and empties it, which is why consecutive checks
    // can each expect a single message.
    IzErrorCapture out_;
};

// Steps with key slot 5 (A) held as given by the pattern ('x' held), and returns
// one letter per step: 'x' when A repeats on that step.
std::string RepeatPattern(IzPad& pad, const std::string& held)
{
    std::string got;
    for (char c : held) {
        // Writing the slot by hand works because no assign text is set: the server then leaves the
        // slots as they are. With a text in place the evaluation could replace this value.
        IzPadServerGetCurrent()->m_ports[0].m_slots[5] = c == 'x' ? IZ_PAD_SLOT_ON : 0;
        IzPadServerExecute();
        // The repeat word is masked to A because a key that fires also raises the bit of its
        // virtual key.
        got += (pad.GetRepeat() & IZ_PAD_A) ? 'x' : '.';
    }
    return got;
}

} // namespace

// Before the first step a pad reports support level 0 and is inactive. Once the server runs, the
// missing joystick shows only in the port's m_notConnected: the port is in its run state, the pad
// is active, and its channels rest at their centre with a regular value of 0.
TEST_F(IzPadTest, WithoutAJoystickPadsAreActiveButSeeNothing)
{
    IzPad pad(0);
    EXPECT_EQ(IZ_TAG_PADC, pad.GetTag());
    EXPECT_EQ(0, pad.GetSupportLevel()) << "ports start in their reset state";
    EXPECT_EQ(0, pad.GetActive());
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(1, IzPadServerExecute());
        EXPECT_EQ(0u, pad.GetOn());
        for (int ch = 0; ch < IZ_PAD_ANALOG_NUM; ++ch) {
            EXPECT_EQ(pad.m_channels[ch].centre, pad.m_channels[ch].value);
            EXPECT_EQ(0.0f, pad.m_channels[ch].regular);
        }
    }
    EXPECT_EQ(1, pad.GetSupportLevel());
    EXPECT_NE(0, pad.GetActive());
    EXPECT_EQ(IZ_PAD_PORT_RUN, Port(0).m_state);
    EXPECT_EQ(1, Port(0).m_notConnected);
    EXPECT_EQ(1, pad.CheckSupport(IZ_PAD_START));
    EXPECT_EQ(1, pad.CheckSupport(IZ_PAD_R2));
    EXPECT_EQ(0, pad.CheckSupport(1ULL << 24)) << "virtual keys are not device buttons";
    EXPECT_EQ(1, pad.CheckSupportAnalog(14));
    EXPECT_EQ(0, pad.CheckSupportAnalog(15));
    EXPECT_EQ("", out_.Take());
}

// Follows events from the device file to the pad's key words, with two steps per change. Later
// expectations build on earlier ones: button 3 is not released, so START stays on to the end.
TEST_F(IzPadTest, JoystickEventsReachPadsThroughTheKeyAssignText)
{
    TempDir dir;
    const std::string events = dir / "js0.events";
    RegisterJsDevice(0, events, 6, 12);
    AppendJsEvents(events, {{0, 0, 0x81, 3}, {0, 0, 0x82, 0}}); // the device's initial report

    const char* text = R"(
        ASSIGN {
            ASSIGN_PORT_A {
                IZ_PAD_A (KIND = "Btn") { 0 },
                IZ_PAD_START (KIND = "Btn") { 35 },   // button 35 is kept as button 3
                IZ_PAD_UP (KIND = "Axe") { 1, "<", -16000.0 },
                IZ_PAD_DOWN (KIND = "Axe") { 1, ">", 16000.0 },
                IZ_PAD_AKEY_X1 (KIND = "Axe") { 0, -32767, 0, 32767 },
                IZ_PAD_AKEY_Y1 (KIND = "Btn") { 2 },  // a button cannot drive an analog key
            },
        },
    )";
    ASSERT_EQ(1, IzPadServerAssignKey(text));
    // The return value of IzPadServerAssignKey does not tell whether the text was parsed, so the
    // tree pointer is checked as well. The streamed Take() is evaluated only if the assertion
    // fails, so it does not empty the capture on success.
    ASSERT_NE(nullptr, IzPadServerGetCurrent()->m_assignTree) << out_.Take();

    Step(); // opens the device, reads the initial report
    EXPECT_EQ(0, Port(0).m_notConnected);
    EXPECT_EQ(6, Port(0).m_axisCount);
    EXPECT_EQ(12, Port(0).m_buttonCount);
    IzPad pad(0);
    EXPECT_EQ(0u, pad.GetOn());

    // A joystick event is read in one step and assigned in the next one.
    AppendJsEvents(events, {JsButton(0, 1), JsAxis(1, -20000), JsButton(3, 1)});
    Step();
    EXPECT_EQ(0u, pad.GetOn());
    Step();
    // Axis 1 at -20000 is below the limit of -16000 and gives UP. Bits 25 and 28 are the virtual
    // keys that accompany A and UP. A new press also fires the repeat at once, so the on, press
    // and repeat words are equal in this step.
    const uint64_t expectOn = IZ_PAD_A | IZ_PAD_START | IZ_PAD_UP | (1ULL << 25) | (1ULL << 28);
    EXPECT_EQ(expectOn, pad.GetOn());
    EXPECT_EQ(expectOn, pad.GetPress());
    EXPECT_EQ(expectOn, pad.GetRepeat());

    AppendJsEvents(events, {JsButton(0, 0), JsAxis(1, 20000), JsAxis(0, 32767), JsButton(2, 1)});
    Step();
    Step();
    // Axis 1 at 20000 passes 16000 and turns UP into DOWN, and axis 0 at full deflection sets bit
    // 35, the positive direction of channel 1. Bits 29 and 31 are the virtual keys that come with
    // these two.
    const uint64_t on2 = IZ_PAD_START | IZ_PAD_DOWN | (1ULL << 35) | (1ULL << 29) | (1ULL << 31);
    EXPECT_EQ(on2, pad.GetOn());
    EXPECT_EQ(IZ_PAD_A | IZ_PAD_UP | (1ULL << 25) | (1ULL << 28), pad.GetRelease());
    EXPECT_EQ(127, pad.ReadAnalogKey(1));
    EXPECT_EQ(0, pad.ReadAnalogKey(0)) << "Y1 is not driven by a button";
    EXPECT_FLOAT_EQ(1.0f, pad.m_channels[1].regular);

    // The analog value is scaled on each side of the centre and limited.
    struct AxisCase {
        int16_t raw;
        int expect;
    };
    // The negative side scales by 128 and the positive side by 127, and fractions are dropped:
    // -16384 * 128 / 32767 is -64.002 and gives -64, while 16384 * 127 / 32767 is 63.502 and gives
    // 63. The raw value -32768 lies past the assigned minimum of -32767 and still gives -128.
    const AxisCase cases[] = {{-32767, -128}, {-16384, -64}, {0, 0}, {16384, 63}, {-32768, -128}};
    for (const AxisCase& c : cases) {
        AppendJsEvents(events, {JsAxis(0, c.raw)});
        Step();
        Step();
        EXPECT_EQ(c.expect, pad.ReadAnalogKey(1)) << "raw " << c.raw;
    }

    // Removing the text stops the step from raw input to slots but not the reading of the device.
    // Button 0 therefore shows up in m_rawButtons while slot 5 keeps the 0 from the last
    // evaluation and slot 13 keeps its ON.
    ASSERT_EQ(1, IzPadServerUnassignKey());
    AppendJsEvents(events, {JsButton(0, 1)});
    Step();
    Step();
    EXPECT_EQ(1u, Port(0).m_rawButtons & 1u);
    EXPECT_EQ(0, Port(0).m_slots[5]) << "without a text the slots keep their last values";
    EXPECT_EQ(IZ_PAD_SLOT_ON, Port(0).m_slots[13]);
    EXPECT_EQ("", out_.Take());
}

// Feeds one malformed text after another to the same running server and expects exactly one syntax
// error with its number each time. The step as a whole still returns 1 and the pad becomes active.
TEST_F(IzPadTest, MalformedAssignTextsStopTheirStepButPortsAndPadsRun)
{
    TempDir dir;
    RegisterJsDevice(0, dir / "js0.events", 4, 8);
    AppendJsEvents(dir / "js0.events", {JsButton(0, 1)});
    struct Case {
        const char* body;
        int error;
    };
    // The number tells which check refused the text: 0 for five port blocks, 1 for a port without
    // a body, 2 for an unknown port name, 3 for a missing or unknown KIND, 4 for an unknown key, 5
    // for the arguments of a button, 6 for the argument count or axis number of an axis used as a
    // key, 7 for its comparison sign, and 8 for the arguments of an analog key. Axis 16 is refused
    // because the numbers run from 0 to 15.
    const Case cases[] = {
        {"ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Btn\"){0}} ASSIGN_PORT_B{IZ_PAD_A(KIND=\"Btn\"){0}} "
         "ASSIGN_PORT_C{IZ_PAD_A(KIND=\"Btn\"){0}} ASSIGN_PORT_D{IZ_PAD_A(KIND=\"Btn\"){0}} "
         "ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Btn\"){0}}",
         0},
        {"ASSIGN_PORT_A,", 1},
        {"PORT_A{IZ_PAD_A(KIND=\"Btn\"){0}}", 2},
        {"ASSIGN_PORT_E{IZ_PAD_A(KIND=\"Btn\"){0}}", 2},
        {"ASSIGN_PORT_{IZ_PAD_A(KIND=\"Btn\"){0}}", 2},
        {"ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Key\"){0}}", 3},
        {"ASSIGN_PORT_A{IZ_PAD_A{0}}", 3},
        {"ASSIGN_PORT_A{IZ_PAD_Q(KIND=\"Btn\"){0}}", 4},
        {"ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Btn\"){0,1}}", 5},
        {"ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Btn\")}", 5},
        {"ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Axe\"){0,\"<\"}}", 6},
        {"ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Axe\"){16,\"<\",0.0}}", 6},
        {"ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Axe\"){-1,\"<\",0.0}}", 6},
        {"ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Axe\"){0,\"<=\",0.0}}", 7},
        {"ASSIGN_PORT_A{IZ_PAD_AKEY_X2(KIND=\"Axe\"){0,-1,0}}", 8},
        {"ASSIGN_PORT_A{IZ_PAD_AKEY_X2(KIND=\"Axe\"){99,-1,0,1}}", 8},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("ASSIGN{") + c.body + "}";
        ASSERT_EQ(1, IzPadServerAssignKey(text.c_str()));
        ASSERT_NE(nullptr, IzPadServerGetCurrent()->m_assignTree) << text << out_.Take();
        IzPad pad(0);
        EXPECT_EQ(1, IzPadServerExecute()) << "the ports and pads still run: " << text;
        const std::string expect =
            "00000000/IzPadServer: assign file syntax-error[" + std::to_string(c.error) + "]\n";
        EXPECT_EQ(expect, out_.Take()) << text;
        // Button 0 is down on the device and has been read by the end of the first case's step. In
        // the cases after it, a zero here shows that the refused text assigned nothing to A.
        EXPECT_EQ(0, Port(0).m_slots[5]) << text;
        EXPECT_NE(0, pad.GetActive());
    }

    // An error ends the evaluation where it stands: earlier keys are assigned.
    ASSERT_EQ(1, IzPadServerAssignKey(
                     "ASSIGN{ASSIGN_PORT_A{IZ_PAD_A(KIND=\"Btn\"){0}, IZ_PAD_Q(KIND=\"Btn\"){0}, "
                     "IZ_PAD_B(KIND=\"Btn\"){0}}}"));
    Step();
    // The three keys are evaluated in the order of the text: A is assigned, the unknown Q stops
    // the evaluation with error 4, and B is not reached although it names the same pressed button.
    EXPECT_EQ(IZ_PAD_SLOT_ON, Port(0).m_slots[5]);
    EXPECT_EQ(0, Port(0).m_slots[6]);
    EXPECT_EQ("00000000/IzPadServer: assign file syntax-error[4]\n", out_.Take());

    // A text the parser refuses leaves no tree: nothing is evaluated.
    ASSERT_EQ(1, IzPadServerAssignKey("ASSIGN{ASSIGN_PORT_A{"));
    EXPECT_EQ(nullptr, IzPadServerGetCurrent()->m_assignTree);
    EXPECT_NE("", out_.Take());
}

// Covers both sides of the limit of 16 axes: a device with 17 is refused as a whole, one with 16
// is accepted, and axis 15 is its last usable entry.
TEST_F(IzPadTest, AJoystickWithTooManyAxesIsNotConnected)
{
    TempDir dir;
    RegisterJsDevice(1, dir / "js1.events", 17, 8);
    AppendJsEvents(dir / "js1.events", {JsButton(0, 1)});
    Step();
    EXPECT_EQ("00000000/pad init error(num_axes(17) > IZ_JS_MAX_AXES(16))\n", out_.Take());
    EXPECT_EQ(1, Port(1).m_notConnected);
    EXPECT_EQ(0u, Port(1).m_rawButtons) << "events of a port that is not connected are not read";

    // An axis number the device should not send is not written past the table.
    RegisterJsDevice(2, dir / "js2.events", 16, 8);
    AppendJsEvents(dir / "js2.events", {JsAxis(200, 77), JsAxis(15, 55)});
    // The ports were already stepped when device 2 was registered. Finishing and starting the
    // server gives fresh ports, whose first step opens the devices again.
    IzPadServerFinish();
    IzPadServerInit();
    Step();
    // The event for axis 200 is skipped without ending the read, so the one behind it still
    // arrives. Raw axes hold the device's number unscaled, in the same step that reads the event.
    EXPECT_EQ(55.0f, Port(2).m_rawAxes[15]);
}

TEST_F(IzPadTest, DefaultRepeatFiresOnThePressAndFromThe27thStepEveryFour)
{
    Step();
    IzPad pad(0);
    // Press on step 1, held: fires on 1, 1+27, 1+30, 1+34, 1+38.
    std::string held(44, 'x');
    std::string expect(44, '.');
    // Each index is the number of steps since the press. The first gap after the delay is three
    // steps, from 27 to 30, and those after it are four.
    for (int n : {0, 27, 30, 34, 38, 42})
        expect[n] = 'x';
    EXPECT_EQ(expect, RepeatPattern(pad, held));

    // Releasing every key resets the counter: the next press starts over.
    EXPECT_EQ("." + std::string("x") + std::string(26, '.') + "x", RepeatPattern(pad, "." + std::string(28, 'x')));
}

// Compares the two after-scan settings when B joins a held A. Each pass creates a new pad, so the
// repeat counter starts afresh.
TEST_F(IzPadTest, AKeyPressedWhileOthersAreHeldFiresOnceAndJoinsTheRepeat)
{
    for (int afterScan : {1, 0}) {
        Step();
        IzPad pad(0);
        pad.m_afterScan = afterScan;
        // One character per call moves the server by one step. After the loop A has been held for
        // 20 steps, which is short of the 27-step delay, so its repeat has not fired again.
        for (int i = 0; i < 20; ++i)
            RepeatPattern(pad, "x");
        Port(0).m_slots[6] = IZ_PAD_SLOT_ON; // B goes down on the 21st step
        RepeatPattern(pad, "x");
        EXPECT_EQ(IZ_PAD_B | (1ULL << 24), pad.GetPress()) << "B and its virtual key";
        EXPECT_EQ(IZ_PAD_B, pad.GetRepeat() & ~(0xFFULL << 24)) << "only the new key fires";
        // With after-scan the running repeat goes on: the counter, which does not
        // move on steps with a press, passes the delay 28 steps after A went down.
        // Without after-scan the new press restarts the whole delay.
        const std::string rest = RepeatPattern(pad, std::string(30, 'x'));
        // Counted from A's press as step 0, B goes down on step 20 and the pattern starts at step
        // 21. With after-scan, A's delay ends on step 28 instead of 27, as B's step does not
        // count, and 28 - 21 is 7. Without it, the delay runs again from B: 20 + 27 - 21 is 26.
        const size_t first = rest.find('x');
        EXPECT_EQ(afterScan ? 7u : 26u, first) << "after-scan " << afterScan;
        // Releases B so that the second pass can press it again on its own 21st step. A stays on,
        // which the new pad treats as a fresh press.
        IzPadServerGetCurrent()->m_ports[0].m_slots[6] = 0;
    }
}

// A channel that is already deflected when the pad is created is ignored until its value changes,
// so a stick resting off centre gives no input. After that first change, the old start value
// counts like any other, as the second case shows.
TEST_F(IzPadTest, AnalogChannelsGoLiveWhenTheyLeaveTheirStartValue)
{
    Step();
    // Slot 65 feeds channel 0 with its sign turned round, so positive channel values are written
    // as negative slots throughout this test.
    Port(0).m_slots[65] = -40; // channel 0 reads 40
    Step();
    IzPad pad(0);
    EXPECT_EQ(40, pad.m_startValues[0]);
    Step();
    EXPECT_EQ(0, pad.m_channels[0].value) << "still at its start value: ignored";
    EXPECT_EQ(0.0f, pad.m_channels[0].regular);

    struct Case {
        int value;
        int16_t expectValue, expectHeld;
        uint64_t bits;
    };
    // The order matters, since held carries over from one case to the next: 40 is one away from
    // the held 41 and leaves it, while 70 is far enough to replace it. Bit 32 stands for the
    // positive direction of channel 0 and bit 33 for the negative one.
    const Case cases[] = {
        {41, 41, 41, 0},         {40, 40, 41, 0}, // within the hysteresis the held value stays
        {70, 70, 70, 1ULL << 32}, {16, 0, 0, 0},   // 16 lies inside the dead zone
        {17, 17, 17, 0},          {-64, -64, -64, 1ULL << 33},
    };
    for (const Case& c : cases) {
        Port(0).m_slots[65] = -c.value;
        Step();
        EXPECT_EQ(c.expectValue, pad.m_channels[0].value) << c.value;
        EXPECT_EQ(c.expectHeld, pad.m_channels[0].held) << c.value;
        EXPECT_EQ(c.bits, pad.GetOn() & (3ULL << 32)) << c.value;
    }
    Port(0).m_slots[65] = -40;
    Step();
    Step();
    // The range from -128 to 127 is mapped linearly to -1 to 1: 40 + 128 is 168 of 255 parts,
    // about 0.318. A deflection of 40 is past the dead zone but too small for a direction bit.
    EXPECT_NEAR(-1.0 + 2.0 * 168.0 / 255.0, pad.m_channels[0].regular, 1e-6);
    EXPECT_EQ(0u, pad.GetOn());
    Port(0).m_slots[65] = -70;
    Step();
    EXPECT_EQ((1ULL << 32) | (1ULL << 28), pad.GetOn()) << "channel 0 up drives the up virtual key";
}

// Needs no server, since both functions work on the data passed in. _threshold() changes value and
// held in place and returns the direction bits.
TEST(IzPadAnalog, ThresholdAndRegularisation)
{
    struct Case {
        int16_t value, held;
        int16_t expectValue, expectHeld;
        uint64_t bits;
    };
    // Values from -16 to 16 become 0 and clear held too, while 17 passes unchanged. A distance of
    // 1 from held keeps the held value and a distance of 3 replaces it. On the negative side -64
    // already sets its bit; on the positive side 63 does not and 65 does.
    const Case cases[] = {
        {65, 64, 65, 64, 1ULL << 35}, {67, 64, 67, 67, 1ULL << 35}, {16, 50, 0, 0, 0},
        {-16, 50, 0, 0, 0},           {17, 0, 17, 17, 0},           {-17, 0, -17, -17, 0},
        {63, 63, 63, 63, 0},          {-64, 0, -64, -64, 1ULL << 34},
    };
    for (const Case& c : cases) {
        // Works on a copy, so the shared start table stays as it is for pads created later.
        _izPadAnalogStatus ch = _an_cfg_init[1];
        ch.value = c.value;
        ch.held = c.held;
        EXPECT_EQ(c.bits, ch._threshold()) << c.value << " " << c.held;
        EXPECT_EQ(c.expectValue, ch.value);
        EXPECT_EQ(c.expectHeld, ch.held);
    }
    // Zero gives exactly 0 although the linear formula of entry 0 would give -1 + 2 * 128 / 255,
    // about 0.004. Entry 12 divides by 127 instead, so 64 gives 64 / 127.
    EXPECT_EQ(0.0f, _calcRegularizeData(0, &_regularize_table[0]));
    EXPECT_EQ(0.0f, _calcRegularizeData(0, &_regularize_table[12]));
    EXPECT_EQ(1.0f, _calcRegularizeData(127, &_regularize_table[0]));
    EXPECT_EQ(-1.0f, _calcRegularizeData(-128, &_regularize_table[0]));
    EXPECT_FLOAT_EQ(64.0f / 127.0f, _calcRegularizeData(64, &_regularize_table[12]));
}

TEST_F(IzPadTest, HatAngleFillsChannels12To14AndTheDirectionBits)
{
    Step();
    EXPECT_EQ(0, Port(0).m_channels[12]);
    struct Case {
        int angle;
        int16_t cos127, sin127;
        uint64_t bits;
    };
    // The angle is in hundredths of a degree. For 4500, 127 * cos(45 degrees) is 89.8, and the
    // tolerance of 1 accepts either rounding. Angles grow from up towards left, so 45 degrees sets
    // both direction bits.
    const Case cases[] = {{0, 127, 0, IZ_PAD_UP}, {4500, 89, 89, IZ_PAD_UP | IZ_PAD_LEFT}};
    for (const Case& c : cases) {
        Port(0).m_hatAngle = c.angle;
        Step();
        EXPECT_EQ(int16_t(c.angle), Port(0).m_channels[12]);
        EXPECT_NEAR(c.cos127, Port(0).m_channels[13], 1) << c.angle;
        EXPECT_NEAR(c.sin127, Port(0).m_channels[14], 1) << c.angle;
        EXPECT_EQ(c.bits, Port(0).m_buttons & 0xF) << c.angle;
    }
}

// The keyboard server has to step before the pad server, because the pad picks up the key states
// that the keyboard step has made current. A null map selects the built-in table.
TEST_F(IzPadTest, KeyboardMapAddsKeysOfTheKeyboardClient)
{
    ASSERT_EQ(1, IzKeybdServerInitLibrary(1));
    ASSERT_EQ(1, IzKeybdServerInit());
    IzKeybdServerExecute(); // the keyboard server's first step only clears its state
    Step();
    IzPad pad(0);
    ASSERT_EQ(1, pad.SetPadKeybdMap(nullptr));
    EXPECT_EQ(_kb_cfg_init, pad.m_keybdMap);
    IzKeybdServerGetCurrent()->UpdateKeyState(38, IZ_KEYBD_KEY_DOWN, 0xFF); // A
    IzKeybdServerGetCurrent()->UpdateKeyState(98, IZ_KEYBD_KEY_DOWN, 0xFF); // Up
    IzKeybdServerExecute();
    Step();
    EXPECT_EQ(IZ_PAD_A | IZ_PAD_UP | (1ULL << 25) | (1ULL << 28), pad.GetOn());

    const IzPadKeybdMap own[] = {{38, 0x2000}, {0, 0}, {98, 0x1}};
    pad.SetPadKeybdMap(own);
    IzKeybdServerExecute();
    Step();
    EXPECT_EQ(IZ_PAD_SELECT, pad.GetOn()) << "the map ends at its {0, 0} entry";

    // Both keys are still held on the keyboard here, so the empty result comes from the missing
    // map and not from a release.
    pad.ClearPadKeybdMap();
    Step();
    EXPECT_EQ(0u, pad.GetOn());
    // The fixture finishes only the pad server, so the keyboard server is ended here.
    IzKeybdServerFinish();
}

TEST_F(IzPadTest, FailedPadsAndFunctionsWithoutAServer)
{
    // The nearest numbers outside the valid ports 0 to 3. A failed pad can still be called, and
    // its methods answer 0.
    for (int port : {-1, 4}) {
        IzPad bad(port);
        EXPECT_EQ("00000000/Illegal port number.\n", out_.Take());
        EXPECT_TRUE(bad.IsFailed());
        EXPECT_EQ(0, bad.Process());
        EXPECT_EQ(0u, bad.ReadKey());
        EXPECT_EQ(0, bad.GetActive());
        EXPECT_EQ(0, bad.CheckSupport(~0ULL));
        EXPECT_EQ(0, bad.CheckSupportAnalog(0));
        EXPECT_EQ(0, bad.GetSupportLevel());
    }

    // The defaults are kept per port. A getter answers 0 for an invalid port, which cannot be told
    // apart from a stored 0, whereas the setter's 0 means that it was refused.
    EXPECT_EQ(1, IzPadGetDefaultAfterScan(3));
    EXPECT_EQ(1, IzPadSetDefaultAfterScan(3, 0));
    EXPECT_EQ(0, IzPadGetDefaultAfterScan(3));
    EXPECT_EQ(0, IzPadSetDefaultAfterScan(4, 1));
    EXPECT_EQ(0, IzPadGetDefaultAfterScan(-1));
    EXPECT_EQ(1, IzPadGetDefaultSupportRequireLevel(0));
    EXPECT_EQ(0, IzPadGetDefaultSupportRequireLevel(4));
    EXPECT_EQ(1, _IzPadSetDoConfigureInput());
    EXPECT_EQ(1, _IzPadGetDoConfigureInput());
    EXPECT_EQ(1, _IzPadResetDoConfigureInput());
    EXPECT_EQ(0, _IzPadGetDoConfigureInput());
    EXPECT_EQ(4, _IzPadGetDeviceType(2));
    _IzPadSetWindowHandle(77);
    EXPECT_EQ(77u, _IzPadGetWindowHandle());
    EXPECT_EQ(0, IzPadServerInit());
    EXPECT_EQ("00000000/pad server already exists.\n", out_.Take());

    {
        // This message has log level, so it gets a capture of its own with that level. The call
        // returns 1 even though it reports that it is not supported.
        IzErrorCapture logs(IZ_ERROR_OUTPUT_LEVEL_LOG);
        EXPECT_EQ(1, IzPadSetDefaultSupportRequireLevel(2));
        EXPECT_EQ("IzPadSetDefaultSupportRequireLevel() is not supported.\n", logs.Take());
    }

    // Created while the server exists and used after it is gone. Its destructor runs at the end of
    // the test body, when a new server has already been started below.
    IzPad outlived(1);
    Step();
    EXPECT_NE(0, outlived.GetActive());
    ASSERT_EQ(1, IzPadServerFinish());
    EXPECT_EQ(0, outlived.Process()) << "a pad whose server is gone reads nothing";
    EXPECT_EQ(0, outlived.GetActive());

    const std::string none = "00000000/pad server does not exist.\n";
    EXPECT_EQ(0, IzPadServerExecute());
    EXPECT_EQ(none, out_.Take());
    EXPECT_EQ(0, IzPadServerAssignKey("ASSIGN{}"));
    EXPECT_EQ(none, out_.Take());
    EXPECT_EQ(0, IzPadServerUnassignKey());
    EXPECT_EQ(none, out_.Take());
    EXPECT_EQ(0, IzPadGetDefaultAfterScan(0));
    EXPECT_EQ(none, out_.Take());
    EXPECT_EQ(0, _IzPadGetDoConfigureInput());
    EXPECT_EQ(none, out_.Take());
    {
        // The constructor's message begins with a capital letter, unlike that of the server
        // functions above, so the two texts cannot share one constant.
        IzPad orphan(0);
        EXPECT_EQ("00000000/Pad server does not exist.\n", out_.Take());
        EXPECT_TRUE(orphan.IsFailed());
    }
    EXPECT_EQ(1, IzPadServerFinish()) << "finishing twice is harmless";
    // Leaves a running server behind, as TearDown finds after the other tests.
    ASSERT_EQ(1, IzPadServerInit());
}
