// The aim crosses and out-of-screen notices of the gun mark check, and the GUN
// CALIBRATION SETTING menu behind the top menu's link.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "platform/PlSimCabinet.h"
#include "platform/PlSystem.h"
#include "testmode/tcl_app_test_menu.h"
#include "testmode/tm_gametest.h"
#include "tests/fixtures/TclRecordingDraw.h"
#include "tests/testmode/tm_managers.h"

#include <cstring>

namespace {

const GunAdjustValueType kMarkCal = {0x1000, 0x2000, 0x8000, 0x8000, 0xF000, 0xE000};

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
        cal.player[0] = kMarkCal;
        cal.player[1] = kMarkCal;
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

// The desk's pointer, before any calibration: the default calibration puts the cross
// under the pointer, corners and all, in windows of two sizes. A screen byte is w / 255
// pixels wide, so the nearest byte is within half of that. Only where the calibration
// and its margin run past the raw range (the top and bottom rows of a 480-high screen)
// does the cross stop at the last value the board can send.
TEST(DeskAim, CrossSitsUnderThePointerWithTheDefaultCalibration)
{
    const struct {
        int w, h;
        int x, y;
        int crossX, crossY; // -1: under the pointer
    } cases[] = {
        {640, 480, 0, 0, -1, 9},           {640, 480, 639, 479, -1, 474},
        {640, 480, 639, 0, -1, 9},         {640, 480, 320, 240, -1, -1},
        {640, 480, 160, 360, -1, -1},      {640, 480, 17, 457, -1, -1},
        {640, 480, 600, 31, -1, -1},       {1360, 768, 0, 0, -1, -1},
        {1360, 768, 1359, 767, -1, -1},    {1360, 768, 1359, 0, -1, -1},
        {1360, 768, 680, 384, -1, -1},     {1360, 768, 340, 576, -1, -1},
        {1360, 768, 17, 745, -1, -1},      {1360, 768, 1320, 31, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " of " << c.w << "x" << c.h);
        ConfigMgr_Init(c.w, c.h);
        unsigned char bx = 0, by = 0;
        ASSERT_EQ(1, GetAdjstGunPos(&bx, &by, PlSimCabinetGunValue(c.x, c.w), PlSimCabinetGunValue(c.y, c.h),
                                    &DefaultGunAdjustValue, 0));
        EXPECT_NEAR(c.crossX < 0 ? c.x : c.crossX, c.w * bx / 255, c.w / 510.0 + 1);
        EXPECT_NEAR(c.crossY < 0 ? c.y : c.crossY, c.h * by / 255, c.h / 510.0 + 1);
    }
    ConfigMgr_Finish();
}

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
            ExpectCross(TM_GUN_MARK_RED, Expected(kMarkCal, c.x0, c.y0, 0, 640, 480));
        else
            EXPECT_TRUE(Lines(TM_GUN_MARK_RED).empty());
        if (c.which != 0)
            ExpectCross(TM_GUN_MARK_BLUE, Expected(kMarkCal, c.x1, c.y1, 1, 640, 480));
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
    auto want = Expected(kMarkCal, 0x3000, 0xA000, 0, 640, 480);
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
    memcpy(eep + 20, &kMarkCal, 12);
    memcpy(eep + 36, &kMarkCal, 12);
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
    GunAdjustValueType moved = kMarkCal;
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
        memcpy(eep + 20, &kMarkCal, 12);
        memcpy(eep + 36, &kMarkCal, 12);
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
            EXPECT_EQ(0, memcmp(eep + 20 + 16 * c.player, &kMarkCal, 12)) << "not before the next tick";
            Step();
            EXPECT_NE(nullptr, draw.Find("COMPLETED"));
            EXPECT_EQ(0, memcmp(eep + 20 + 16 * c.player, &DefaultGunAdjustValue, 12));
            Step(); // leaves
            Step();
        } else {
            Step();
        }
        ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING")) << "back on the calibration menu";
        const GunAdjustValueType want = c.written ? DefaultGunAdjustValue : kMarkCal;
        EXPECT_EQ(0, memcmp(eep + 20 + 16 * c.player, &want, 12));
        EXPECT_EQ(0, memcmp(eep + 20 + 16 * (1 - c.player), &kMarkCal, 12)) << "the other player untouched";
        // Back to EXIT for the next case.
        for (int i = 0; i < (c.player == 0 ? 3 : 1); ++i)
            Press(true, false);
    }
    const GunAdjustValueType def = {0x0C00, 0x0C00, 0x8000, 0x8000, 0xF400, 0xF400};
    EXPECT_EQ(0, memcmp(&def, &DefaultGunAdjustValue, 12));
}

// The grid-shooting adjustment through the tree: targets, shots on rising trigger
// edges only, the wait, then keep (TEST) or discard (SERVICE).
class GunAdjustTree : public GunSettingTree {
protected:
    void SetUp() override
    {
        GunSettingTree::SetUp();
        eep = ConfigMgr_GetUserEepData();
        ASSERT_NE(nullptr, eep);
        memcpy(eep + 20, &kMarkCal, 12);
        memcpy(eep + 36, &kMarkCal, 12);
        Step();
        for (int i = 0; i < 4; ++i)
            Press(true, false);
        Press(false, true); // GUN CALIBRATION SETTING, cursor on EXIT
    }
    // Opens player p's adjustment from EXIT and back to EXIT afterwards.
    void Open(int p)
    {
        for (int i = 0; i < (p == 0 ? 2 : 4); ++i)
            Press(true, false);
        Press(false, true);
    }
    void Trigger(int p, bool pulled, uint16_t x = 0, uint16_t y = 0)
    {
        Ctx().node[0].analog[2 * p].on = x;
        Ctx().node[0].analog[2 * p + 1].on = y;
        (p == 0 ? Ctx().node[0].player1 : Ctx().node[0].player2)[0].on = pulled ? 0x02 : 0x00;
    }
    void Shoot(int p, uint16_t x, uint16_t y)
    {
        Trigger(p, true, x, y);
        Step();
        Trigger(p, false, x, y);
        Step();
    }
    const TclRecordingDraw::Shape* Prompt() const
    {
        for (const auto& sh : draw.shapes)
            if (sh.kind == 'T' && sh.text.find("PLEASE SHOOT GRID") != std::string::npos)
                return &sh;
        return nullptr;
    }
    unsigned char* eep = nullptr;
};

TEST_F(GunAdjustTree, TargetsAndBlinkingPrompt)
{
    Open(1);
    ASSERT_NE(nullptr, draw.Find("PLAYER2 GUN ADJUSTMENT"));
    // 640 x 480, 8 x 20 cells; player 2's target cross in blue.
    auto l = Lines(TM_GUN_MARK_BLUE);
    ASSERT_EQ(2u, l.size());
    EXPECT_EQ(32, l[1].x0);
    EXPECT_EQ(32, l[0].y0);
    ASSERT_NE(nullptr, Prompt());
    EXPECT_EQ("<-PLEASE SHOOT GRID WITH PLAYER2 GUN", Prompt()->text);
    EXPECT_EQ(33, Prompt()->x0);
    EXPECT_EQ(2 * 20 + 32, Prompt()->y0);
    // Shown for 10 frames, hidden for 10.
    int shown = 0, hidden = 0;
    for (int i = 0; i < 20; ++i) {
        Step();
        (Prompt() ? shown : hidden)++;
    }
    EXPECT_EQ(10, shown);
    EXPECT_EQ(10, hidden);

    struct Want {
        int x, y, tx, ty;
        const char* text;
    } want[] = {
        {640 - 32, 480 - 32, 640 - 38 * 8 - 32, 480 - 40 - 32, "PLEASE SHOOT GRID WITH PLAYER2 GUN->"},
        {320, 240, 320 - 19 * 8, 240, "^PLEASE SHOOT GRID WITH PLAYER2 GUN "},
    };
    for (const Want& w : want) {
        Shoot(1, 0x4000, 0x4000);
        for (int i = 0; i < 20 && !Prompt(); ++i)
            Step();
        auto m = Lines(TM_GUN_MARK_BLUE);
        ASSERT_EQ(2u, m.size());
        EXPECT_EQ(w.x, m[1].x0);
        EXPECT_EQ(w.y, m[0].y0);
        ASSERT_NE(nullptr, Prompt());
        EXPECT_EQ(w.text, Prompt()->text);
        EXPECT_EQ(w.tx, Prompt()->x0);
        EXPECT_EQ(w.ty, Prompt()->y0);
    }
    // A vertical drawer exchanges the sides.
    TclRecordingDraw vertical(1, 480, 640);
    TCL_GUN_ADJUSTMENT_MENU menu(0);
    EXPECT_EQ(640 - 32, AdjustTargetPos[1].x);
    EXPECT_EQ(480 - 32, AdjustTargetPos[1].y);
    EXPECT_EQ(320, AdjustTargetPos[2].x);
}

TEST_F(GunAdjustTree, ThreeShotsWaitThenTestKeepsThem)
{
    Trigger(0, true, 0x1111, 0x2222); // held while the menu opens
    Open(0);
    Step();
    Step();
    Trigger(0, true, 0x1234, 0x2345);
    Step();
    ASSERT_NE(nullptr, Prompt());
    EXPECT_EQ("<-PLEASE SHOOT GRID WITH PLAYER1 GUN", Prompt()->text) << "a held trigger is no shot";
    Trigger(0, false);
    Step();
    Shoot(0, 0x1000, 0x2000); // minimum
    // Held for several frames: one shot only.
    Trigger(0, true, 0xF000, 0xE000);
    for (int i = 0; i < 5; ++i)
        Step();
    Trigger(0, false, 0x9999, 0x9999);
    Step();
    EXPECT_EQ(nullptr, draw.Find("NOW CALCULATING"));
    Trigger(0, true, 0x8000, 0x8000); // centre: the third shot
    Step();
    ASSERT_NE(nullptr, draw.Find("NOW CALCULATING"));
    EXPECT_EQ((80 - 15) / 2, draw.Find("NOW CALCULATING")->col);
    EXPECT_EQ(480 / 20 / 2, draw.Find("NOW CALCULATING")->row);
    EXPECT_EQ(nullptr, draw.Find("PRESS TEST TO EXIT")) << "no guide while calculating";
    Trigger(0, false, 0x8000, 0x8000);
    for (int i = 0; i < 60; ++i) {
        Step();
        ASSERT_NE(nullptr, draw.Find("NOW CALCULATING")) << i;
    }
    Step();
    EXPECT_EQ(nullptr, draw.Find("NOW CALCULATING"));
    ASSERT_NE(nullptr, draw.Find("PLAYER1 GUN MARK CHECKING"));
    EXPECT_EQ(4, draw.Find("PLAYER1 GUN MARK CHECKING")->row);
    ASSERT_NE(nullptr, draw.Find("SERVICE : TO CANCEL"));
    EXPECT_EQ(28, draw.Find("SERVICE : TO CANCEL")->row);
    ASSERT_NE(nullptr, draw.Find("TEST    : TO MEMORIZE"));
    EXPECT_EQ(31, draw.Find("TEST    : TO MEMORIZE")->col);
    const GunAdjustValueType shot = {0x1000, 0x2000, 0x8000, 0x8000, 0xF000, 0xE000};
    ExpectCross(TM_GUN_MARK_RED, Expected(shot, 0x8000, 0x8000, 0, 640, 480));
    EXPECT_EQ(0, memcmp(eep + 20, &kMarkCal, 12)) << "nothing stored before TEST";

    GunAdjustValueType other;
    memcpy(&other, eep + 36, 12);
    Step(true, true); // both on one tick: saved, and only this menu leaves
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING"));
    EXPECT_EQ(0, memcmp(eep + 20, &shot, 12));
    EXPECT_EQ(0, memcmp(eep + 36, &other, 12));
}

TEST_F(GunAdjustTree, ServiceDiscardsAndTestBeforeTheThirdShotLeaves)
{
    Open(1);
    Step();
    Shoot(1, 0x0100, 0x0200);
    Shoot(1, 0x0100, 0x0200); // a zero span: stored as shot, shown as out of screen
    Shoot(1, 0x0100, 0x0200);
    for (int i = 0; i < 62; ++i)
        Step();
    ASSERT_NE(nullptr, draw.Find("PLAYER2 GUN MARK CHECKING"));
    EXPECT_NE(nullptr, draw.Find("+OUT OF SCREEN P2+"));
    Step(true, false);
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING"));
    EXPECT_EQ(0, memcmp(eep + 36, &kMarkCal, 12));

    // Again: the first target, TEST after two shots leaves unchanged.
    Press(false, true);
    ASSERT_NE(nullptr, Prompt());
    EXPECT_EQ("<-PLEASE SHOOT GRID WITH PLAYER2 GUN", Prompt()->text);
    Shoot(1, 0x3000, 0x3000);
    Shoot(1, 0x5000, 0x5000);
    Step(false, true);
    Step();
    ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING"));
    EXPECT_EQ(0, memcmp(eep + 36, &kMarkCal, 12));
    EXPECT_EQ(0, memcmp(eep + 20, &kMarkCal, 12));
}

} // namespace
