// The gun-speed bars: geometry at both line thicknesses, the value texts with their
// clamp, the peak marker's hold, and GUN SPEED CHECK's entry and live readings.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "platform/PlSystem.h"
#include "testmode/tm_gametest.h"
#include "testmode/tm_gunaccel.h"
#include "tests/fixtures/TclRecordingDraw.h"
#include "tests/testmode/tm_managers.h"

#include <cstring>

namespace {

// Keeps the shapes in the order they were drawn, and callers depend on that: the bar test matches
// the four white rectangles by index as top, bottom, left and right side. An empty result means
// nothing of that colour was drawn.
std::vector<TclRecordingDraw::Shape> Rects(const TclRecordingDraw& d, uint32_t color)
{
    std::vector<TclRecordingDraw::Shape> out;
    for (const auto& s : d.shapes)
        if (s.kind == 'R' && s.color == color)
            out.push_back(s);
    return out;
}

TEST(GunAccelBar, FrameBarAndMarkerAtBothThicknesses)
{
    // s is the expected line thickness. Widths 1279 and 1280 sit on either side of the step from 1
    // to 2, since 1279 / 640 is 1 in whole numbers and 1280 / 640 is 2. The 0x80 and 0x81 readings
    // do the same for the value text, which stops at "80".
    struct Case {
        int width, height, vertical, s;
        int now, peak;
        const char* nowText;
    } cases[] = {
        {640, 480, 0, 1, 0, 0, "00"},
        {1279, 768, 0, 1, 0x40, 0x60, "40"},
        {1280, 768, 0, 2, 0x80, 0x80, "80"},
        {1360, 768, 0, 2, 0x81, 0x90, "80"}, // above a full bar: clamped bar, "80"
        {960, 1280, 1, 2, 0x10, 0x20, "10"},  // vertical: width / 480
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " now " << c.now);
        // OnRender is given only a position, never the recorder, so the recorder has to exist
        // before the bar draws.
        TclRecordingDraw d(c.vertical, c.width, c.height);
        TCL_GUN_ACCEL_CHECK_SUBITEM bar(c.now, 1);
        bar.m_Peak = c.peak;
        bar.m_Max = 0x75;
        TCL_LOCATOR at(3, 5);
        TCL_LOCATOR back = bar.OnRender(at);
        EXPECT_EQ(3, back.x);
        EXPECT_EQ(5, back.y);
        // Cells are 8 x 20 pixels. At column 3, row 5 the frame runs from x0 = 24 to x1 = 111 and
        // from y0 = 101 to y1 = 119, which leaves w = 85 pixels for the fill.
        const int s = c.s, x0 = 8 * 3, x1 = 8 * 14 - 1, y0 = 20 * 5 + 1, y1 = 20 * 6 - 1, w = 11 * 8 - 3;
        auto frame = Rects(d, TCL_COLOR_WHITE);
        ASSERT_EQ(4u, frame.size());
        const int want[4][4] = {{x0, y0, x1 + s, y0 + s}, {x0, y1, x1 + s, y1 + s}, {x0, y0, x0 + s, y1 + s},
                                {x1, y0, x1 + s, y1 + s}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(want[i][0], frame[i].x0) << i;
            EXPECT_EQ(want[i][1], frame[i].y0) << i;
            EXPECT_EQ(want[i][2], frame[i].x1) << i;
            EXPECT_EQ(want[i][3], frame[i].y1) << i;
        }
        // A reading of 0 still has to draw one fill rectangle, with equal left and right edges at
        // thickness 1 (both 25). A reading of 0x40 gives 85 * 64 / 128 = 42, so the right edge is
        // 24 + 42 + 1 = 67.
        auto fill = Rects(d, TM_ACCEL_BAR_COLOR);
        ASSERT_EQ(1u, fill.size());
        EXPECT_EQ(x0 + s, fill[0].x0);
        EXPECT_EQ(y0 + s, fill[0].y0);
        EXPECT_EQ(x0 + std::min(w, w * c.now / 128) + 1, fill[0].x1);
        EXPECT_EQ(y1 + 1 - s, fill[0].y1);
        auto peak = Rects(d, TM_ACCEL_PEAK_COLOR);
        ASSERT_EQ(1u, peak.size());
        // The marker needs the clamp in the 0x90 case: 85 * 144 / 128 is 95, past the inner width,
        // so it is held at 85 and drawn at x = 110.
        const int px = x0 + std::min(w, w * c.peak / 128) + 1;
        EXPECT_EQ(px, peak[0].x0);
        EXPECT_EQ(px + s, peak[0].x1);
        ASSERT_NE(nullptr, d.Find("MAX"));
        EXPECT_EQ(17, d.Find("MAX")->col);
        const auto* maxText = d.AtRow(5);
        ASSERT_NE(nullptr, maxText);
        // Both numbers are looked up by exact cell, because the same digits could appear
        // elsewhere. Relative to the bar's position, the maximum is 19 columns right on the same
        // row and the current value 10 columns right on the next row.
        bool sawMax = false, sawNow = false;
        for (const auto& t : d.texts) {
            if (t.col == 22 && t.row == 5 && t.text == "75")
                sawMax = true;
            if (t.col == 13 && t.row == 6 && t.text == c.nowText)
                sawNow = true;
        }
        EXPECT_TRUE(sawMax);
        EXPECT_TRUE(sawNow);
    }
    // Half the full deflection fills half the inner width.
    TclRecordingDraw d;
    TCL_GUN_ACCEL_CHECK_SUBITEM half(0x40, 0);
    half.OnRender(TCL_LOCATOR(0, 0));
    EXPECT_EQ((11 * 8 - 3) * 64 / 128 + 1, Rects(d, TM_ACCEL_BAR_COLOR)[0].x1);
    EXPECT_TRUE(Rects(d, TM_ACCEL_PEAK_COLOR).empty()) << "no marker without show peak";
}

TEST(GunAccelBar, PeakHoldsThenFallsToTheCurrentValue)
{
    TclRecordingDraw d;
    TCL_GUN_ACCEL_CHECK_ITEM block(0, 0, 0, 1);
    TCL_GUN_ACCEL_CHECK_SUBITEM& x = *block.m_Sub[0];
    block.SetnowVal(0x70, 0x10);
    // A lower reading replaces the current value at once but leaves the peak where it was.
    block.SetnowVal(0x20, 0x05);
    EXPECT_EQ(0x70, x.m_Peak);
    EXPECT_EQ(0x20, x.m_Now);
    // Rendering alone counts the hold down; no new reading arrives in this loop. The peak has to
    // survive all 120 renders and drop on the next one.
    for (int frame = 1; frame <= 120; ++frame) {
        block.OnRender(TCL_LOCATOR(8, 6));
        ASSERT_EQ(0x70, x.m_Peak) << frame;
    }
    block.OnRender(TCL_LOCATOR(8, 6)); // the 121st frame
    EXPECT_EQ(0x20, x.m_Peak);
    EXPECT_EQ(0x05, block.m_Sub[1]->m_Peak) << "both axes fall back";
    // A higher reading moves it at once and restarts the hold.
    for (int i = 0; i < 50; ++i)
        block.OnRender(TCL_LOCATOR(8, 6));
    // The peak is 0x20 by now and its new hold is 50 frames old, so 0x30 has to raise the peak and
    // also set the hold count back to 0.
    block.SetnowVal(0x30, 0);
    EXPECT_EQ(0x30, x.m_Peak);
    EXPECT_EQ(0, x.m_PeakHold);
}

TEST(GunAccelCheck, EntryShowsStoredMaximaAndRestartsPeaks)
{
    memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
    JvsMgr_Init();
    ConfigMgr_Init(640, 480);
    new_GunMgr();
    TclRecordingDraw d;
    d.m_Columns = 80;
    d.m_Rows = 30;
    ASSERT_NE(nullptr, ConfigMgr_GetUserEepData());
    // Player 1 gets the defaults 0x7500 and 0x7000 and player 2 gets its own values. The bars show
    // the high byte, so the maxima expected below are 0x75, 0x70, 0x40 and 0x21.
    SetGunAccelDefault(0);
    GunAccelAdjustValueType other = {0x4000, 0x2100};
    SetGunAccelAdjustValue(&other, 1);
    // A reading is the distance from the rest value 0x8000 in either direction, shown as its high
    // byte: 0x3000 below rest gives 0x30 and 0x1200 above gives 0x12.
    const uint16_t raw[4] = {0x8000, 0x8000, 0x8000 - 0x3000, 0x8000 + 0x1200}; // p1 x, y, p2 x, y
    for (int i = 0; i < 4; ++i)
        Ctx().node[0].analog[4 + i].on = raw[i];
    TCL_GUN_ACCEL_CHECK_MENU menu;
    menu.m_Block[0]->m_Sub[0]->m_Peak = 0x7F; // an old peak from an earlier visit
    menu.OnEnter();
    EXPECT_EQ(0x75, menu.m_Block[0]->m_Sub[0]->m_Max);
    EXPECT_EQ(0x70, menu.m_Block[0]->m_Sub[1]->m_Max);
    EXPECT_EQ(0x40, menu.m_Block[1]->m_Sub[0]->m_Max);
    EXPECT_EQ(0x21, menu.m_Block[1]->m_Sub[1]->m_Max);
    // The old 0x7F is gone and the peak starts again from the reading at entry: 0 for player 1's
    // gun at rest, 0x30 for player 2's deflected one.
    EXPECT_EQ(0, menu.m_Block[0]->m_Sub[0]->m_Peak);
    EXPECT_EQ(0x30, menu.m_Block[1]->m_Sub[0]->m_Peak);
    EXPECT_EQ(0x12, menu.m_Block[1]->m_Sub[1]->m_Now);

    // Live readings every tick.
    Ctx().node[0].analog[4].on = 0xFFFF;
    menu.OnTick(0);
    // 0xFFFF is only 0x7FFF above rest, so an upward deflection reaches 0x7F at most; 0x80 is
    // possible only downwards, from a raw 0.
    EXPECT_EQ(0x7F, menu.m_Block[0]->m_Sub[0]->m_Now);
    d.Clear();
    menu.OnRender(TCL_LOCATOR(0, 2));
    const char* texts[] = {"GUN SPEED CHECK", "P1 GUN SPEED", "P2 GUN SPEED", "PRESS TEST TO EXIT"};
    for (const char* t : texts)
        EXPECT_NE(nullptr, d.Find(t)) << t;
    EXPECT_EQ(8, d.Find("P1 GUN SPEED")->col);
    EXPECT_EQ(6, d.Find("P1 GUN SPEED")->row);
    EXPECT_EQ(48, d.Find("P2 GUN SPEED")->col);
    EXPECT_EQ(28, d.Find("PRESS TEST TO EXIT")->row);
    EXPECT_EQ(16u, Rects(d, TCL_COLOR_WHITE).size()) << "four bars, four frame sides each";
    delete_GunMgr();
}

// The output runs from 0 to 32768. For a raw 0x8000 + 0x2C00 the deflection is 11264; less the
// dead zone of 6144 that leaves 5120 of the 10240 up to the calibrated 0x4000, hence 16384.
// Deflections beyond the calibration stay at 32768.
TEST(GetAdjGunAccel, DeadZoneThenLinearToTheCalibration)
{
    memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
    JvsMgr_Init();
    ConfigMgr_Init(640, 480);
    new_GunMgr();
    const GunAccelAdjustValueType cal = {0x4000, 0x4000};
    struct Case {
        uint16_t raw;
        uint16_t want;
    } cases[] = {
        {0x8000, 0}, {0x8000 + 0x1800, 0}, {0x8000 - 0x4000, 32768}, {0xFFFF, 32768},
        {0x8000 + 0x2C00, 16384}, // halfway between the dead zone (0x1800) and 0x4000
    };
    for (const Case& c : cases) {
        // Channels 6 and 7 are player 2's x and y, matching player index 1 in the call.
        Ctx().node[0].analog[6].on = c.raw;
        Ctx().node[0].analog[7].on = 0x8000;
        // Filled with 1 so that an expected 0 proves the function wrote the value.
        uint16_t out[2] = {1, 1};
        GetAdjGunAccel(out, &cal, 1);
        EXPECT_EQ(c.want, out[0]) << std::hex << c.raw;
        EXPECT_EQ(0, out[1]);
    }
    delete_GunMgr();
}

// GUN SPEED SETTING through the tree: shake adjustment and default adjustment.
class GunSpeedTree : public testing::Test {
protected:
    void SetUp() override
    {
        memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
        JvsMgr_Init();
        ConfigMgr_Init(640, 480);
        new_GunMgr();
        PlSetClock(&clock);
        draw.m_Columns = 80;
        draw.m_Rows = 30;
        // The zeroed context would read as a full downward deflection on these channels, so they
        // are set to rest before the first tick.
        for (int i = 4; i < 8; ++i)
            Ctx().node[0].analog[i].on = 0x8000;
        // These values differ from the defaults and from every shake used below, so an unwanted
        // write would show up in the record.
        const GunAccelAdjustValueType stored = {0x5000, 0x5100};
        SetGunAccelAdjustValue(&stored, 0);
        SetGunAccelAdjustValue(&stored, 1);
        Step();
        for (int i = 0; i < 5; ++i)
            Press(true, false);
        Press(false, true); // GUN SPEED SETTING
        Step();             // the cursor mark shows from the tick after entry
    }
    void TearDown() override
    {
        PlSetClock(nullptr);
        delete_GunMgr();
    }
    // SERVICE is given as a held level and TEST as a one-tick trigger. The recorder is cleared
    // first, so each check sees the latest frame only. The manual clock is not advanced, so the
    // waits in these tests are counted in ticks.
    void Step(bool service = false, bool test = false)
    {
        Ctx().pushsw.on = service ? 0x02 : 0x00;
        Ctx().pushsw.trg = test ? 0x01 : 0x00;
        draw.Clear();
        tree.Step();
    }
    // The second tick releases the key, so the next press counts as a new one; checks after a
    // Press therefore see the frame after the key.
    void Press(bool service, bool test)
    {
        Step(service, test);
        Step();
    }
    // Needs the exact cell and the whole text, padding included, so " 0" and "0" differ. Find also
    // matches part of a text, which is how "EXIT" finds the row with the cursor mark in front.
    bool Shows(int col, int row, const std::string& text) const
    {
        for (const auto& t : draw.texts)
            if (t.col == col && t.row == row && t.text == text)
                return true;
        return false;
    }
    PlManualClock clock{1000000000ULL, 1700000000};
    TclRecordingDraw draw;
    GAMETEST tree;
};

TEST_F(GunSpeedTree, ShakeKeepsTheMaximaAndStoresThemAfterTheWaitAndASecondTest)
{
    ASSERT_NE(nullptr, draw.Find("GUN SPEED SETTING"));
    ASSERT_NE(nullptr, draw.Find("EXIT"));
    EXPECT_EQ(0u, draw.Find("EXIT")->text.rfind("->", 0));
    Press(true, false);
    Press(true, false);
    Press(false, true); // PLAYER1 GUN SPEED ADJUSTMENT
    ASSERT_NE(nullptr, draw.Find("PLAYER1 GUN SPEED ADJUSTMENT"));
    ASSERT_NE(nullptr, draw.Find("PRESS TEST TO CONTINUE"));
    // Title at row 2: Y0 = 5, panel at (30, 8).
    EXPECT_TRUE(Shows(30, 8, "GUN SPEED X"));
    EXPECT_TRUE(Shows(45, 10, "NOW"));
    EXPECT_TRUE(Shows(50, 10, " 0")) << "a gun at rest";
    Ctx().node[0].analog[4].on = 0x8000 + 0x6000;
    // A raw 0 is the largest deflection, 0x8000, shown as "80".
    Ctx().node[0].analog[5].on = 0x8000 - 0x8000;
    Step();
    Ctx().node[0].analog[4].on = 0x8000 + 0x1000; // calmer: the maximum stays
    Ctx().node[0].analog[5].on = 0x8000;
    Step();
    EXPECT_TRUE(Shows(50, 10, "10"));
    EXPECT_TRUE(Shows(50, 11, "60"));
    EXPECT_TRUE(Shows(50, 16, "80")) << "full deflection";
    Step(false, true); // TEST: the candidate is taken, the wait begins
    ASSERT_NE(nullptr, draw.Find("NOW CALICULATING"));
    EXPECT_EQ(12, draw.Find("NOW CALICULATING")->row);
    // The 200 limit only ends the loop if the wait never does; the count check below then fails.
    int frames = 1; // the TEST tick's frame already shows it
    for (;;) {
        Step();
        if (!draw.Find("NOW CALICULATING") || frames > 200)
            break;
        ++frames;
    }
    EXPECT_EQ(122, frames) << "frames showing the wait";
    ASSERT_NE(nullptr, draw.Find("PLAYER1 GUN SPEED CHECKING"));
    // The check draws its x bar at column 33, row 10, and the maximum sits 19 columns further
    // right, as in the bar test.
    EXPECT_TRUE(Shows(33 + 19, 5 + 2 + 3, "60")) << "the new MAX on the x bar";
    EXPECT_NE(nullptr, draw.Find("TEST    : TO MEMORIZE"));
    EXPECT_EQ(0x5000, ConfigMgr_GetGunAccelAdjust(0)->x) << "nothing stored yet";
    Step(false, true);
    EXPECT_NE(nullptr, draw.Find("    COMPLETED"));
    // The record is read one tick after the confirming TEST, not on the tick that shows the
    // message.
    Step();
    EXPECT_EQ(0x6000, ConfigMgr_GetGunAccelAdjust(0)->x);
    EXPECT_EQ(0x8000, ConfigMgr_GetGunAccelAdjust(0)->y);
    EXPECT_EQ(0x5000, ConfigMgr_GetGunAccelAdjust(1)->x) << "the other player untouched";
    Step();
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN SPEED SETTING"));
}

TEST_F(GunSpeedTree, CancelInTheCheckAndTheDefaultAdjustment)
{
    // Player 2's adjustment, cancelled with SERVICE at the check.
    for (int i = 0; i < 4; ++i)
        Press(true, false);
    Press(false, true);
    ASSERT_NE(nullptr, draw.Find("PLAYER2 GUN SPEED ADJUSTMENT"));
    Ctx().node[0].analog[6].on = 0x8000 + 0x7000;
    Step();
    Step(false, true);
    // The wait fills the TEST frame and 121 more, so the 122nd tick is the first to show the
    // check.
    for (int i = 0; i < 122; ++i)
        Step();
    ASSERT_NE(nullptr, draw.Find("PLAYER2 GUN SPEED CHECKING"));
    Press(true, false);
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN SPEED SETTING"));
    EXPECT_EQ(0x5000, ConfigMgr_GetGunAccelAdjust(1)->x);
    Step();
    ASSERT_NE(nullptr, draw.Find("PLAYER2 GUN SPEED ADJUSTMENT"));
    EXPECT_EQ(0u, draw.Find("PLAYER2 GUN SPEED ADJUSTMENT")->text.rfind("->", 0))
        << "coming back is no entry: the cursor stays";

    // PLAYER2 GUN SPEED DEFAULT ADJUSTMENT: the next row.
    for (int i = 0; i < 1; ++i)
        Press(true, false);
    Press(false, true);
    ASSERT_NE(nullptr, draw.Find("PLAYER2 GUN SPEED DEFAULT ADJUSTMENT"));
    EXPECT_TRUE(Shows(31, 27, "TEST    : TO SET DEFAULT"));
    Step(false, true);
    Step();
    EXPECT_NE(nullptr, draw.Find("COMPLETED"));
    EXPECT_EQ(0x7500, ConfigMgr_GetGunAccelAdjust(1)->x);
    EXPECT_EQ(0x7000, ConfigMgr_GetGunAccelAdjust(1)->y);
    EXPECT_EQ(0x5000, ConfigMgr_GetGunAccelAdjust(0)->x);
    EXPECT_EQ(0x5100, ConfigMgr_GetGunAccelAdjust(0)->y);
    Step();
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN SPEED SETTING"));

    // SERVICE held as the player 1 default opens: closes at once, nothing written.
    for (int i = 0; i < 4; ++i)
        Press(true, false);
    // Step is used instead of Press because Press would add a tick with no key down, and the
    // menu's entry tick would then not see SERVICE held.
    Step(false, true);
    ASSERT_NE(nullptr, draw.Find("PLAYER1 GUN SPEED DEFAULT ADJUSTMENT"));
    Step(true, false); // held on its entry tick
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN SPEED SETTING"));
    EXPECT_EQ(0x5000, ConfigMgr_GetGunAccelAdjust(0)->x);
}

} // namespace
