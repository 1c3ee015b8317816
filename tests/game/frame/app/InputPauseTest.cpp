/*
 * Drives the mouse, the pads and the pause levels update by update and checks their state after
 * each. The fixture picks a 640 x 480 display and then calls PadInit, after which g_Mouse and
 * g_pPads are ready; TearDown ends the input and puts the starting row back, because these globals
 * outlive a test. The pause test needs no fixture and works on a CPauseMgr of its own.
 */
#include <gtest/gtest.h>

#include "game/frame/app/InputMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "system/IzMouse.h"
#include "system/IzPad.h"

namespace {

class GameInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eCurrentResolution = 1; // 640 x 480
        PadInit();
    }
    void TearDown() override
    {
        PadExit();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
    }
};

TEST_F(GameInputTest, MouseInsideOnlyWithinTheDisplay)
{
    ASSERT_TRUE(g_Mouse.m_pMouse);
    EXPECT_EQ(1, g_Mouse.m_Present);
    struct Case {
        int x, y;
        int inside;
        // The outside rows expect 639, 479, which is also the last inside position before them, so
        // the order of the rows matters. Clamping each axis by itself would give 0, 5 for the
        // point -1, 5.
        float px, py; // position after the update
    } const cases[] = {
        {10, 20, 1, 10, 20},  {0, 0, 1, 0, 0},       {639, 479, 1, 639, 479}, {640, 100, 0, 639, 479},
        {100, 480, 0, 639, 479}, {-1, 5, 0, 639, 479}, {5, -1, 0, 639, 479},   {320, 240, 1, 320, 240},
    };
    for (const Case& c : cases) {
        KfVectorNNGL before;
        g_Mouse.GetPosition(&before);
        g_Mouse.m_pMouse->SetPosition(c.x, c.y, 0);
        g_Mouse.Update();
        EXPECT_EQ(c.inside, g_Mouse.m_Inside) << c.x << "," << c.y;
        KfVectorNNGL p;
        g_Mouse.GetPosition(&p);
        EXPECT_EQ(c.px, p.x) << c.x << "," << c.y;
        EXPECT_EQ(c.py, p.y) << c.x << "," << c.y;
        EXPECT_EQ(before.x, g_Mouse.m_PrevPos.x);
    }
    // Without a mouse server the client reports no buttons.
    EXPECT_EQ(0, g_Mouse.m_On | g_Mouse.m_Press | g_Mouse.m_Release | g_Mouse.m_Repeat);
}

TEST_F(GameInputTest, PadsConfiguredAndMadeAgainOnTheThirdFrame)
{
    for (IzPad* pad : g_pPads) {
        ASSERT_TRUE(pad);
        EXPECT_EQ(Pad_VK_Config, pad->m_virtualKeys);
        EXPECT_EQ(30.0f, pad->m_repeatDelay);
        EXPECT_EQ(4.0f, pad->m_repeatInterval);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(32, pad->m_channels[c].dead_zone);
        EXPECT_NE(32, pad->m_channels[4].dead_zone) << "channels above 3 keep the library's";
        // Marks that only a new pad loses.
        pad->m_repeatDelay = 1.0f;
        pad->m_channels[0].dead_zone = 1;
    }
    // The marks set above must survive the first two updates. The third makes new pads, which
    // brings back 30 and 32, and the fourth must leave them alone.
    for (int frame = 1; frame <= 4; ++frame) {
        PadUpdate();
        for (IzPad* pad : g_pPads) {
            ASSERT_TRUE(pad);
            const bool made = pad->m_repeatDelay == 30.0f;
            EXPECT_EQ(frame == 3, made) << "frame " << frame;
            EXPECT_EQ(frame >= 3 ? 32 : 1, pad->m_channels[0].dead_zone) << "frame " << frame;
            pad->m_repeatDelay = 1.0f; // a second re-creation would show
        }
    }
    EXPECT_EQ(0, g_iPadsRecleateDelay);
}

TEST_F(GameInputTest, VirtualKeys)
{
    const IzPad& pad = *g_pPads[0];
    // The mask keeps the top byte, where these virtual bits lie. Several keys may share a bit, as
    // 0x10 and 0x40 do, and keys held together add up: 0x2 in the high word with 0x1 in the low
    // one gives two bits, 0x30000000.
    const struct {
        uint64_t keys, virtualBits;
    } cases[] = {
        {0x10, 0x01000000},          {0x40, 0x01000000},       {0x20, 0x02000000},
        {0x500ULL << 32, 0x04000000}, {0x800, 0x08000000},      {(0x2ULL << 32) | 0x1, 0x30000000},
        {0x8, 0x80000000},           {0x100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.virtualBits, pad._checkVirtualKey(c.keys) & 0xFF000000u) << std::hex << c.keys;
}

TEST(GamePause, LevelsAndToggle)
{
    CPauseMgr p;
    EXPECT_EQ(0, p.GetLevel());
    EXPECT_EQ(2, p.m_Delay);
    p.Main();
    p.Main();
    p.Main();
    EXPECT_EQ(0, p.m_Delay) << "counted down and held at 0";
    // A request is used up by one Main: the first pushes level 3 onto the stack, the second pops
    // back to level 0.
    p.m_ToggleRequest = 1;
    p.Main();
    EXPECT_EQ(1, p.m_Paused);
    EXPECT_EQ(1, p.m_Top);
    EXPECT_EQ(3, p.GetLevel());
    p.Main();
    EXPECT_EQ(3, p.GetLevel()) << "stays without a request";
    p.m_ToggleRequest = 1;
    p.Main();
    EXPECT_EQ(0, p.m_Paused);
    EXPECT_EQ(0, p.GetLevel());
    EXPECT_EQ(0, p.m_ToggleRequest);
    // The game writes the level at the top itself; Init clears it.
    p.m_Level[p.m_Top] = 2;
    EXPECT_EQ(2, p.GetLevel());
    p.Init();
    EXPECT_EQ(0, p.GetLevel());
    EXPECT_EQ(2, p.m_Delay);
    p.PopLevel();
    EXPECT_EQ(0, p.m_Top) << "the stack does not go below its first level";
}

} // namespace
