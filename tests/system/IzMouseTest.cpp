/*
 * Feeds hand-filled X events to the mouse server and checks what its IzMouse clients report. An
 * event given to IzMouseServerUpdate reaches the clients only through a later
 * IzMouseServerExecute, so the tests send, step and then read. There is one current server at a
 * time; the fixture starts it before each of its tests, and a client has to be constructed while
 * it exists or it is marked as failed.
 */
#include <gtest/gtest.h>

#include "kf_varn/KfTypes.h"
#include "system/IzMouse.h"
#include "tests/fixtures/IzErrorCapture.h"

#include <X11/Xlib.h>

namespace {

XEvent Motion(int x, int y)
{
    XEvent e{};
    e.type = MotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    return e;
}

XEvent Button(int type, unsigned int button)
{
    XEvent e{};
    e.type = type;
    e.xbutton.button = button;
    return e;
}

class IzMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, IzMouseServerInitLibrary(0x1234));
        ASSERT_EQ(1, IzMouseServerInit());
    }
    void TearDown() override
    {
        // One test finishes the server itself, and finishing without a server returns 0 and prints
        // a message.
        if (IzMouseServerGetCurrent())
            IzMouseServerFinish();
    }
    void Send(const XEvent& e) { IzMouseServerUpdate(&e); }
    // A failed ASSERT_EQ leaves only this helper; the calling test carries on.
    void Step() { ASSERT_EQ(1, IzMouseServerExecute()); }
};

} // namespace

TEST_F(IzMouseTest, PositionAndDifferencesFollowMotionFromTheSecondStep)
{
    IzMouse mouse;
    EXPECT_EQ(IZ_TAG_MUSC, mouse.GetTag());
    EXPECT_EQ(0x1234u, mouse.m_window);
    Send(Motion(10, 20));
    Step(); // the server's first step only starts it
    EXPECT_EQ(0, mouse.GetPositionX());

    // The motion sent before the starting step was kept and arrives now. The position was 0, 0
    // until here, so the differences equal the new position.
    Step();
    EXPECT_EQ(10, mouse.GetPositionX());
    EXPECT_EQ(20, mouse.GetPositionY());
    EXPECT_EQ(10, mouse.GetDifferenceX());
    EXPECT_EQ(20, mouse.GetDifferenceY());

    Send(Motion(50, 60));
    Send(Motion(13, 17)); // only the last motion before a step counts
    Step();
    EXPECT_EQ(13, mouse.GetPositionX());
    EXPECT_EQ(17, mouse.GetPositionY());
    // Measured from step to step, not from event to event: 13 - 10 = 3 and 17 - 20 = -3.
    EXPECT_EQ(3, mouse.GetDifferenceX());
    EXPECT_EQ(-3, mouse.GetDifferenceY());
    EXPECT_EQ(0, mouse.GetDifferenceZ());

    Step();
    EXPECT_EQ(0, mouse.GetDifferenceX()) << "no motion, no difference";

    KfVectorNNGL v;
    v.w = 9.0f;
    mouse.GetPosition(&v);
    EXPECT_EQ(13.0f, v.x);
    EXPECT_EQ(17.0f, v.y);
    EXPECT_EQ(0.0f, v.z);
    EXPECT_EQ(9.0f, v.w) << "w is left alone";
}

TEST_F(IzMouseTest, ButtonsMapToLeftRightMiddleAndWheelStepsCountAsLeft)
{
    struct Case {
        unsigned int xbutton;
        IzMouseButtonNum expect;
    };
    const Case cases[] = {
        {Button1, IZ_MOUSE_BUTTON_LEFT},  {Button2, IZ_MOUSE_BUTTON_MIDDLE}, {Button3, IZ_MOUSE_BUTTON_RIGHT},
        {Button4, IZ_MOUSE_BUTTON_LEFT},  {Button5, IZ_MOUSE_BUTTON_LEFT},
    };
    IzMouse mouse;
    // Spends the server's starting step, so that each later step delivers the event sent just
    // before it.
    Step();
    for (const Case& c : cases) {
        Send(Button(ButtonPress, c.xbutton));
        Step();
        // Looks at every slot, so a press that also lands in a wrong one fails.
        for (int b = 0; b < IZ_MOUSE_BUTTON_NUM; ++b) {
            const int expect = b == c.expect ? 1 : 0;
            EXPECT_EQ(expect, mouse.On(IzMouseButtonNum(b))) << "X button " << c.xbutton << " slot " << b;
            EXPECT_EQ(expect, mouse.Press(IzMouseButtonNum(b))) << "X button " << c.xbutton;
        }
        Step();
        EXPECT_EQ(1, mouse.On(c.expect));
        EXPECT_EQ(0, mouse.Press(c.expect)) << "held, not pressed again";
        Send(Button(ButtonRelease, c.xbutton));
        Step();
        EXPECT_EQ(0, mouse.On(c.expect));
        EXPECT_EQ(1, mouse.Release(c.expect));
        Step();
        EXPECT_EQ(0, mouse.Release(c.expect));
    }
}

TEST_F(IzMouseTest, RepeatCountsHeldStepsWithoutAPressRule)
{
    struct Case {
        int delay, interval;
        const char* fires; // one letter per held step: x fires
    };
    // Counting held steps from 1, the first firing comes at delay + interval and the next ones
    // every interval: 2 and 2 fire at steps 4 and 6, 0 and 3 at steps 3 and 6.
    const Case cases[] = {
        {0, 1, "xxxxxxx"},
        {2, 2, "...x.x."},
        {1, 0, ".xxxxxx"},  // an interval of 0 works as 1
        {3, -5, "...xxxx"}, // so does a negative one
        {0, 3, "..x..x."},
    };
    for (const Case& c : cases) {
        IzMouse mouse;
        mouse.SetRepeat(c.delay, c.interval);
        int d, i;
        mouse.GetRepeat(&d, &i);
        EXPECT_EQ(c.delay, d);
        EXPECT_EQ(c.interval < 1 ? 1 : c.interval, i);
        Step();
        Send(Button(ButtonPress, Button1));
        std::string got;
        for (size_t n = 0; n < strlen(c.fires); ++n) {
            // The first pass delivers the press itself, so the first letter stands for the step of
            // the press.
            Step();
            got += mouse.Repeat(IZ_MOUSE_BUTTON_LEFT) ? 'x' : '.';
        }
        EXPECT_EQ(c.fires, got) << "delay " << c.delay << " interval " << c.interval;
        Send(Button(ButtonRelease, Button1));
        Step();
        EXPECT_EQ(0, mouse.Repeat(IZ_MOUSE_BUTTON_LEFT)) << "released: the count starts over";
    }
}

TEST_F(IzMouseTest, EveryClientIsAdvancedAndADeadServerLeavesClientsSafe)
{
    auto* a = new IzMouse;
    IzMouse b;
    auto* c = new IzMouse;
    delete a; // unlinking from the middle and the end keeps the others served
    Step();
    Send(Motion(5, 6));
    Send(Button(ButtonPress, Button3));
    Step();
    EXPECT_EQ(5, b.GetPositionX());
    EXPECT_EQ(5, c->GetPositionX());
    EXPECT_EQ(1, b.Press(IZ_MOUSE_BUTTON_RIGHT));
    delete c;

    // From here b outlives its server, and its destructor runs without one too. It moved from 0 to
    // 5 in the last step, so the zero difference below comes from the lost server, not from a
    // still mouse.
    ASSERT_EQ(1, IzMouseServerFinish());
    EXPECT_EQ(0, b.Process());
    EXPECT_EQ(0, b.GetDifferenceX());
    EXPECT_EQ(5, b.GetPositionX()) << "the last position stays";
}

TEST(IzMouseServer, MessagesAndResultsWithoutAndWithTwoServers)
{
    IzErrorCapture out;
    EXPECT_EQ(0, IzMouseServerInitLibrary(0)) << "no window";
    EXPECT_EQ(nullptr, IzMouseServerGetCurrent());

    XEvent e = Motion(1, 1);
    EXPECT_EQ(0, IzMouseServerExecute());
    // Take also empties the capture, so each check sees only the messages since the one before.
    EXPECT_EQ("00000000/mouse server does not exist.\n", out.Take());
    EXPECT_EQ(0, IzMouseServerUpdate(&e));
    EXPECT_EQ("00000000/mouse server does not exist.\n", out.Take());
    EXPECT_EQ(0, IzMouseServerFinish());
    EXPECT_EQ("00000000/mouse server does not exist.\n", out.Take());
    {
        IzMouse orphan;
        EXPECT_EQ("00000000/Mouse server does not exist.\n", out.Take());
        EXPECT_TRUE(orphan.IsFailed());
        EXPECT_EQ(0, orphan.Process());
        EXPECT_EQ(0, orphan.GetDifferenceY());
    }

    ASSERT_EQ(1, IzMouseServerInit());
    EXPECT_EQ(IZ_TAG_MUSS, IzMouseServerGetCurrent()->GetTag());
    EXPECT_EQ(0, IzMouseServerInit());
    // This being the sole text also shows that the orphan's Process, its difference query and its
    // destruction printed nothing.
    EXPECT_EQ("00000000/mouse server already exists.\n", out.Take());
    // Succeeds because the refused second init left the first server in place.
    EXPECT_EQ(1, IzMouseServerFinish());
    EXPECT_EQ(1, IzMouseServerFinishLibrary());
    EXPECT_EQ("", out.Take());
}
