// The aim crosses and out-of-screen notices of the gun mark check, and the GUN
// CALIBRATION SETTING menu behind the top menu's link.
#include <gtest/gtest.h>

#include "game/frame/ConfigMgr.h"
#include "game/frame/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "platform/PlSystem.h"
#include "testmode/tcl_app_test_menu.h"
#include "testmode/tm_gametest.h"
#include "tests/fixtures/TclRecordingDraw.h"

#include <cstring>

namespace {

ARCADE_CONTEXT& Ctx() { return *JvsMgr_GetArcadeContext(1); }

const GunAdjustValueType kCal = {0x1000, 0x2000, 0x8000, 0x8000, 0xF000, 0xE000};

class GunMark : public testing::Test {
protected:
    void SetUp() override
    {
        memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
        JvsMgr_Init(); // the manager that hands out node 0's data
        ConfigMgr_Init(640, 480);
        new_GunMgr();
        draw.m_Columns = 80;
        draw.m_Rows = 30;
        cal.player[0] = kCal;
        cal.player[1] = kCal;
    }
    void TearDown() override { delete_GunMgr(); }
    void Aim(int p, uint16_t x, uint16_t y, bool screenOut = false)
    {
        Ctx().node[0].analog[2 * p].on = x;
        Ctx().node[0].analog[2 * p + 1].on = y;
        (p == 0 ? Ctx().node[0].player1 : Ctx().node[0].player2)[0].on = screenOut ? 0x01 : 0x00;
    }
    std::vector<TclRecordingDraw::Shape> Lines(uint32_t color) const
    {
        std::vector<TclRecordingDraw::Shape> out;
        for (const auto& s : draw.shapes)
            if (s.kind == 'L' && s.color == color)
                out.push_back(s);
        return out;
    }
    // The cross centre a gun reading should give, from the shared mapping.
    static std::pair<int, int> Expected(const GunAdjustValueType& c, uint16_t x, uint16_t y, int p, int w, int h)
    {
        unsigned char bx = 0, by = 0;
        EXPECT_EQ(1, GetAdjstGunPos(&bx, &by, x, y, &c, p));
        return {w * bx / 255, h * by / 255};
    }
    void ExpectCross(uint32_t color, std::pair<int, int> at)
    {
        auto l = Lines(color);
        ASSERT_EQ(2u, l.size());
        // 5 cells either side across, 3 rows up and down (8 x 20 cells).
        EXPECT_EQ(at.first - 40, l[0].x0);
        EXPECT_EQ(at.first + 40, l[0].x1);
        EXPECT_EQ(at.second, l[0].y0);
        EXPECT_EQ(at.second, l[0].y1);
        EXPECT_EQ(at.first, l[1].x0);
        EXPECT_EQ(at.first, l[1].x1);
        EXPECT_EQ(at.second - 60, l[1].y0);
        EXPECT_EQ(at.second + 60, l[1].y1);
    }

    TclRecordingDraw draw;
    GunAdjustSaveValueType cal{};
};

TEST_F(GunMark, CrossesInPlayerColoursAtTheMappedPixel)
{
    struct Case {
        int which;
        uint16_t x0, y0, x1, y1;
    } cases[] = {
        {-1, 0x8000, 0x8000, 0x3000, 0xC000},
        {0, 0x1000, 0x2000, 0x8000, 0x8000},
        {1, 0x9000, 0x4000, 0xE000, 0x3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        Aim(0, c.x0, c.y0);
        Aim(1, c.x1, c.y1);
        draw.Clear();
        GunMarkTest(&cal, c.which);
        EXPECT_TRUE(draw.texts.empty());
        if (c.which != 1)
            ExpectCross(TM_GUN_MARK_RED, Expected(kCal, c.x0, c.y0, 0, 640, 480));
        else
            EXPECT_TRUE(Lines(TM_GUN_MARK_RED).empty());
        if (c.which != 0)
            ExpectCross(TM_GUN_MARK_BLUE, Expected(kCal, c.x1, c.y1, 1, 640, 480));
        else
            EXPECT_TRUE(Lines(TM_GUN_MARK_BLUE).empty());
    }
    // The centre point is the screen centre.
    Aim(0, 0x8000, 0x8000);
    draw.Clear();
    GunMarkTest(&cal, 0);
    ExpectCross(TM_GUN_MARK_RED, {640 * 128 / 255, 480 * 128 / 255});
    // Any other player index draws nothing.
    draw.Clear();
    GunMarkTest(&cal, 2);
    GunMarkTest(&cal, -2);
    EXPECT_TRUE(draw.shapes.empty());
    EXPECT_TRUE(draw.texts.empty());
}

TEST_F(GunMark, NoticesForOffScreenScreenOutAndUnreadableGuns)
{
    // 80 columns: g = (40 - 18) / 2 = 11; player 2's notice at 40 + 11.
    Aim(0, 0x0100, 0x8000);       // far left of the minimum point: off screen
    Aim(1, 0x8000, 0x8000, true); // on screen but the board says screen-out
    GunMarkTest(&cal, -1);
    EXPECT_TRUE(draw.shapes.empty());
    ASSERT_EQ(2u, draw.texts.size());
    EXPECT_EQ("+OUT OF SCREEN P1+", draw.texts[0].text);
    EXPECT_EQ(11, draw.texts[0].col);
    EXPECT_EQ(8, draw.texts[0].row);
    EXPECT_EQ(TCL_COLOR_WHITE, draw.texts[0].color);
    EXPECT_EQ("+OUT OF SCREEN P2+", draw.texts[1].text);
    EXPECT_EQ(51, draw.texts[1].col);
    EXPECT_EQ(8, draw.texts[1].row);

    // A calibration with no span (all three shots at one place) maps nothing on screen.
    GunAdjustSaveValueType flat{};
    flat.player[0] = {0x5000, 0x5000, 0x5000, 0x5000, 0x5000, 0x5000};
    Aim(0, 0x5000, 0x5000);
    draw.Clear();
    GunMarkTest(&flat, 0);
    ASSERT_NE(nullptr, draw.Find("+OUT OF SCREEN P1+"));

    // Without the gun manager there is no node data: the notice, not a read through nothing.
    delete_GunMgr();
    Aim(0, 0x8000, 0x8000);
    draw.Clear();
    GunMarkTest(&cal, 0);
    EXPECT_TRUE(draw.shapes.empty());
    EXPECT_NE(nullptr, draw.Find("+OUT OF SCREEN P1+"));
    new_GunMgr();
}

TEST_F(GunMark, VerticalScreenExchangesWidthAndHeight)
{
    TclRecordingDraw vertical(1, 480, 640);
    vertical.m_Columns = 80;
    vertical.m_Rows = 30;
    Aim(0, 0x3000, 0xA000);
    GunMarkTest(&cal, 0);
    auto l = std::vector<TclRecordingDraw::Shape>(vertical.shapes);
    ASSERT_EQ(2u, l.size());
    auto want = Expected(kCal, 0x3000, 0xA000, 0, 640, 480);
    EXPECT_EQ(want.first, l[1].x0);
    EXPECT_EQ(want.second, l[0].y0);
}

// GUN MARK CHECK reached through the tree: the copy is taken on entry only.
class GunSettingTree : public GunMark {
protected:
    void SetUp() override
    {
        GunMark::SetUp();
        PlSetClock(&clock);
    }
    void TearDown() override
    {
        PlSetClock(nullptr);
        GunMark::TearDown();
    }
    void Step(bool service = false, bool test = false)
    {
        Ctx().pushsw.on = service ? 0x02 : 0x00;
        Ctx().pushsw.trg = test ? 0x01 : 0x00;
        draw.Clear();
        tree.Step();
    }
    void Press(bool service, bool test)
    {
        Step(service, test);
        Step();
    }
    PlManualClock clock{1000000000ULL, 1700000000};
    GAMETEST tree;
};

TEST_F(GunSettingTree, MenuRowsAndMarkCheckTakesTheCalibrationOnEntry)
{
    unsigned char* eep = ConfigMgr_GetUserEepData();
    ASSERT_NE(nullptr, eep);
    memcpy(eep + 20, &kCal, 12);
    memcpy(eep + 36, &kCal, 12);
    Step();
    // Top menu: three steps from EXIT (wrapping) reach GUN CALIBRATION SETTING.
    for (int i = 0; i < 4; ++i)
        Press(true, false);
    Press(false, true);
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING"));
    const char* rows[] = {"GUN MARK CHECK", "PLAYER1 GUN ADJUSTMENT", "PLAYER1 GUN DEFAULT ADJUSTMENT",
                          "PLAYER2 GUN ADJUSTMENT", "PLAYER2 GUN DEFAULT ADJUSTMENT"};
    const int titleRow = draw.Find("GUN CALIBRATION SETTING")->row;
    for (int i = 0; i < 5; ++i) {
        const auto* t = draw.Find(rows[i]);
        ASSERT_NE(nullptr, t) << rows[i];
        EXPECT_EQ(titleRow + 2 + i, t->row) << rows[i];
    }
    const auto* exitRow = draw.Find("EXIT");
    ASSERT_NE(nullptr, exitRow);
    EXPECT_EQ(titleRow + 2 + 9, exitRow->row);
    EXPECT_EQ(0u, exitRow->text.rfind("->", 0)) << "the cursor starts on EXIT";
    ASSERT_NE(nullptr, draw.Find("SELECT WITH SERVICE AND PRESS TEST"));
    EXPECT_EQ(28, draw.Find("SELECT WITH SERVICE AND PRESS TEST")->row);

    // EXIT wraps to GUN MARK CHECK.
    Press(true, false);
    Press(false, true);
    Aim(0, 0x8000, 0x8000);
    Aim(1, 0x0100, 0x0100);
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN MARK CHECK"));
    EXPECT_EQ(titleRow + 1, draw.Find("GUN MARK CHECK")->row) << "one row lower than the other titles";
    ExpectCross(TM_GUN_MARK_RED, {640 * 128 / 255, 480 * 128 / 255});
    EXPECT_NE(nullptr, draw.Find("+OUT OF SCREEN P2+"));
    ASSERT_NE(nullptr, draw.Find("PRESS TEST TO EXIT"));
    EXPECT_EQ(28, draw.Find("PRESS TEST TO EXIT")->row);

    // A change to the record shows only after the check is entered again.
    GunAdjustValueType moved = kCal;
    moved.centerX = 0x6000;
    memcpy(eep + 20, &moved, 12);
    Step();
    ExpectCross(TM_GUN_MARK_RED, {640 * 128 / 255, 480 * 128 / 255});
    Press(false, true); // TEST leaves the check
    ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING"));
    Press(false, true); // the cursor stayed on GUN MARK CHECK
    Step();
    auto want = Expected(moved, 0x8000, 0x8000, 0, 640, 480);
    ExpectCross(TM_GUN_MARK_RED, want);
    EXPECT_NE(640 * 128 / 255, want.first);
}

TEST_F(GunSettingTree, DefaultAdjustmentWritesOnTheTickAfterTestAndServiceCancels)
{
    unsigned char* eep = ConfigMgr_GetUserEepData();
    ASSERT_NE(nullptr, eep);
    struct Case {
        int player;          // which default menu
        bool service, test;  // pressed on the deciding tick
        bool written;
    } cases[] = {
        {0, false, true, true},
        {1, false, true, true},
        {0, true, false, false},
        {1, true, true, false}, // both on one tick: the menu leaves, nothing written
    };
    Step();
    for (int i = 0; i < 4; ++i)
        Press(true, false);
    Press(false, true); // into GUN CALIBRATION SETTING, cursor on EXIT
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << c.service << c.test);
        memcpy(eep + 20, &kCal, 12);
        memcpy(eep + 36, &kCal, 12);
        // From EXIT: 3 steps reach PLAYER1's default, 5 PLAYER2's.
        for (int i = 0; i < (c.player == 0 ? 3 : 5); ++i)
            Press(true, false);
        Press(false, true);
        const char* title = c.player == 0 ? "PLAYER1 GUN DEFAULT ADJUSTMENT" : "PLAYER2 GUN DEFAULT ADJUSTMENT";
        ASSERT_NE(nullptr, draw.Find(title));
        EXPECT_EQ(nullptr, draw.Find("GUN MARK CHECK"));
        ASSERT_NE(nullptr, draw.Find("SERVICE : TO CANCEL"));
        EXPECT_EQ(28, draw.Find("SERVICE : TO CANCEL")->row);
        ASSERT_NE(nullptr, draw.Find("TEST    : TO SET DEFAULT"));
        EXPECT_EQ(27, draw.Find("TEST    : TO SET DEFAULT")->row);
        EXPECT_EQ(31, draw.Find("TEST    : TO SET DEFAULT")->col);

        Step(c.service, c.test);
        if (c.written) {
            ASSERT_NE(nullptr, draw.Find("COMPLETED"));
            EXPECT_EQ((80 - 9) / 2, draw.Find("COMPLETED")->col);
            EXPECT_EQ(480 / 20 / 2, draw.Find("COMPLETED")->row) << "half the screen's rows of cells";
            EXPECT_EQ(0, memcmp(eep + 20 + 16 * c.player, &kCal, 12)) << "not before the next tick";
            Step();
            EXPECT_NE(nullptr, draw.Find("COMPLETED"));
            EXPECT_EQ(0, memcmp(eep + 20 + 16 * c.player, &DefaultGunAdjustValue, 12));
            Step(); // leaves
            Step();
        } else {
            Step();
        }
        ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING")) << "back on the calibration menu";
        const GunAdjustValueType want = c.written ? DefaultGunAdjustValue : kCal;
        EXPECT_EQ(0, memcmp(eep + 20 + 16 * c.player, &want, 12));
        EXPECT_EQ(0, memcmp(eep + 20 + 16 * (1 - c.player), &kCal, 12)) << "the other player untouched";
        // Back to EXIT for the next case.
        for (int i = 0; i < (c.player == 0 ? 3 : 1); ++i)
            Press(true, false);
    }
    const GunAdjustValueType def = {0x0C00, 0x0C00, 0x8000, 0x8000, 0xF400, 0xF400};
    EXPECT_EQ(0, memcmp(&def, &DefaultGunAdjustValue, 12));
}

} // namespace
