// The test program's frame without a display: the switch word taken from the cabinet
// context, the blink from the wall clock, the game-mode table, and the GAME TEST MODE
// tree driven frame by frame through a recording drawer.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "platform/PlSystem.h"
#include "testmode/tm_gametest.h"
#include "testmode/tm_modectrl.h"
#include "tests/fixtures/TclRecordingDraw.h"
#include "tests/testmode/tm_managers.h"

#include <cstring>
#include <string>

namespace {

// One frame's switches as the arcade idle step leaves them in the context.
struct Frame {
    bool mainService = false; // main-board push switch bit 1, held
    bool mainTest = false;    // main-board push switch bit 0, pressed this frame
    bool jvsService = false;  // node 0 player 1 byte, bit 6, held
    bool jvsTest = false;     // node 0 system byte, bit 7, pressed this frame
};

void Apply(const Frame& f)
{
    ARCADE_CONTEXT& c = Ctx();
    c.pushsw.on = f.mainService ? 0x02 : 0x00;
    c.pushsw.trg = f.mainTest ? 0x01 : 0x00;
    c.node[0].player1[0].on = f.jvsService ? 0x40 : 0x00;
    c.node[0].system.trg = f.jvsTest ? 0x80 : 0x00;
}

TEST(TmTickWord, ServiceIsALevelAndTestAPulseFromEitherBoard)
{
    memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
    struct Case {
        Frame f;
        uint32_t word;
    } cases[] = {
        {{}, 0},
        {{true, false, false, false}, TCL_SW_SERVICE},
        {{false, false, true, false}, TCL_SW_SERVICE},
        {{false, true, false, false}, TCL_SW_TEST},
        {{false, false, false, true}, TCL_SW_TEST},
        {{true, false, false, true}, TCL_SW_SERVICE | TCL_SW_TEST},
    };
    for (const Case& c : cases) {
        Apply(c.f);
        EXPECT_EQ(c.word, TmTickWord(Ctx()));
    }
    // Other bits of the same bytes are not service or test; a held test switch (on,
    // no press) is no pulse.
    memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
    Ctx().pushsw.on = 0xFD;
    Ctx().pushsw.trg = 0xFE;
    Ctx().node[0].player1[0].on = 0xBF;
    Ctx().node[0].system.on = 0x80;
    Ctx().node[0].system.trg = 0x7F;
    Ctx().node[1].player1[0].on = 0x40;
    EXPECT_EQ(0u, TmTickWord(Ctx()));
}

TEST(TmGameMode, BitsSevenToFiveChooseTheRow)
{
    const TmGameMode rows[8] = {
        {"640x480:32@60", 640, 480},   {"800x480:32@60", 800, 480},     {"1024x768:32@60", 1024, 768},
        {"1280x768:32@60", 1280, 768}, {"800x600:32@60", 800, 600},     {"1024x600:32@60", 1024, 600},
        {"1280x1024:32@60", 1280, 1024}, {"1360x768:32@60", 1360, 768},
    };
    for (int dip = 0; dip < 256; ++dip) {
        const TmGameMode& m = TmGameModeFor(static_cast<uint8_t>(dip));
        const TmGameMode& want = rows[dip >> 5];
        EXPECT_STREQ(want.mode, m.mode) << dip;
        EXPECT_EQ(want.width, m.width) << dip;
        EXPECT_EQ(want.height, m.height) << dip;
    }
}

// The tree over a recording drawer with the grid the drawing layer gives the screen.
class GameTestTree : public testing::Test {
protected:
    void Screen(unsigned w, unsigned h, int rows)
    {
        ConfigMgr_Init(w, h);
        draw.m_Columns = 80;
        draw.m_Rows = rows;
    }
    void SetUp() override
    {
        memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
        PlSetClock(&clock);
        Screen(640, 480, 30);
    }
    void TearDown() override { PlSetClock(nullptr); }

    // Runs one frame; the drawer holds what that frame drew.
    void Step(const Frame& f = {})
    {
        Apply(f);
        draw.Clear();
        tree.Step();
    }
    std::string CursorRow() const
    {
        for (const auto& t : draw.texts)
            if (t.text.rfind("->", 0) == 0)
                return t.text;
        return "";
    }

    PlManualClock clock{1000000000ULL, 1700000000};
    TclRecordingDraw draw;
    GAMETEST tree;
};

TEST_F(GameTestTree, TopMenuStartsOnExitAndWrapsToInputTest)
{
    Step();
    ASSERT_NE(nullptr, draw.Find("GAME TEST MODE"));
    EXPECT_EQ(2, draw.Find("GAME TEST MODE")->row);
    const char* links[] = {"INPUT TEST", "OUTPUT TEST", "GAME ASSIGNMENTS", "GUN CALIBRATION SETTING",
                           "GUN SPEED SETTING", "BOOKKEEPING", "BACKUP DATA CLEAR", "EXIT"};
    for (int i = 0; i < 8; ++i) {
        const auto* t = draw.Find(links[i]);
        ASSERT_NE(nullptr, t) << links[i];
        EXPECT_EQ(4 + i, t->row) << links[i];
        // Captions padded to one width and centred: one column for all.
        EXPECT_EQ(80 / 2 - 25 / 2, t->col) << links[i];
        EXPECT_EQ(TCL_COLOR_WHITE, t->color);
    }
    EXPECT_EQ("->EXIT                   ", CursorRow());

    // Held for three frames: one step (the row shows its mark from the next tick on).
    for (int i = 0; i < 3; ++i)
        Step({true, false, false, false});
    EXPECT_EQ("->INPUT TEST             ", CursorRow());
    Step();
    Step({false, false, true, false}); // the I/O board's service switch works the same
    Step();
    EXPECT_EQ("->OUTPUT TEST            ", CursorRow());
}

TEST_F(GameTestTree, GuideStandsOnTheFootRowOfEveryScreen)
{
    struct Case {
        unsigned w, h;
        int rows, guideRow;
    } cases[] = {
        {640, 480, 30, 28},   // 4:3
        {800, 480, 24, 22},   // 5:3
        {1280, 768, 24, 22},  // 5:3
        {1360, 768, 24, 23},  // 24 rows and not 5:3: the grid's last row
        {1280, 1024, 24, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Screen(c.w, c.h, c.rows);
        Step();
        const auto* guide = draw.Find("SELECT WITH SERVICE AND PRESS TEST");
        ASSERT_NE(nullptr, guide);
        EXPECT_EQ(c.guideRow, guide->row);
        EXPECT_EQ(40 - 34 / 2, guide->col);
    }
}

TEST_F(GameTestTree, LinkOpensItsScreenAndExitLeavesTheTree)
{
    Step();
    Step({true, false, false, false}); // cursor to INPUT TEST
    Step();
    Step({false, true, false, false}); // decide: the sub-menu is drawn at once
    EXPECT_EQ(nullptr, draw.Find("GAME TEST MODE"));
    ASSERT_NE(nullptr, draw.Find("INPUT TEST"));
    Step();
    Step({false, false, false, true}); // TEST alone does not leave INPUT TEST
    Step();
    ASSERT_EQ(nullptr, draw.Find("GAME TEST MODE"));
    Step({true, false, false, true}); // SERVICE held, the I/O board's TEST pressed: leave
    Step();
    ASSERT_NE(nullptr, draw.Find("GAME TEST MODE"));
    EXPECT_EQ("->INPUT TEST             ", CursorRow()) << "the cursor stays where it was";

    // Seven steps on from INPUT TEST: EXIT.
    for (int i = 0; i < 7; ++i) {
        Step({true, false, false, false});
        Step();
    }
    ASSERT_EQ("->EXIT                   ", CursorRow());
    Step({false, true, false, false});
    EXPECT_NE(nullptr, draw.Find("GAME TEST MODE")) << "still drawn in the frame of the decide";
    EXPECT_EQ(0, tree.m_Finished);
    Step();
    EXPECT_TRUE(draw.texts.empty());
    EXPECT_EQ(1, tree.m_Finished);
    EXPECT_EQ(MD_EXIT, tree.m_NextMode);
    Step();
    EXPECT_EQ(1, tree.m_Finished);
}

TEST_F(GameTestTree, BlinkHidesTheLastQuarterOfEverySecond)
{
    struct Case {
        uint64_t usec;
        int blink;
    } cases[] = {{0, 0}, {749999, 0}, {750000, 1}, {999999, 1}, {1000000, 0}};
    uint64_t at = 0;
    for (const Case& c : cases) {
        clock.AdvanceMicro(c.usec - at);
        at = c.usec;
        Step();
        EXPECT_EQ(c.blink, draw.m_Blink) << c.usec;
    }
}

} // namespace
