// INPUT TEST and OUTPUT TEST driven from the far side of the bus: switches and channels
// are set on the simulated I/O board and main-board switches, every frame runs the test
// program's order (server pass and send, screens, receive), and the lamp byte is read
// back from what the board was sent.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "platform/PlSimBoard.h"
#include "system/iz_timer.h"
#include "system/varn/iz_arcadeserver.h"
#include "tests/fixtures/SimBoard.h"
#include "tests/fixtures/TclRecordingDraw.h"
#include "testmode/tm_gametest.h"
#include "testmode/tm_modectrl.h"
#include "tests/testmode/tm_managers.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Main-board push switches as the chipset reports them.
constexpr uint8_t kTest = 0x01;
constexpr uint8_t kService = 0x02;

// What the board shows during one frame.
struct Board {
    uint8_t push = 0;
    uint8_t p1[2] = {0, 0};
    uint8_t p2[2] = {0, 0};
    uint16_t analog[8] = {};
};

class BoardScreens : public testing::Test {
protected:
    void PowerOn(int region = 0, uint8_t dipsw = 0)
    {
        TmPowerOnManagers(board.Clock());
        JvsMgr_GetArcadeContext(1)->staticRecord.m_Region = static_cast<uint8_t>(region);
        JvsMgr_GetArcadeContext(1)->dipsw = dipsw;
        TmSetTestModeFlag(1);
        ConfigMgr_DeviceStart();
        draw.m_Columns = 80;
        draw.m_Rows = 30;
        tree = std::make_unique<GAMETEST>();
        on = true;
    }
    void TearDown() override
    {
        tree.reset();
        if (on) {
            ConfigMgr_Finish();
            JvsMgr_Finish();
        }
        on = false;
    }
    // One frame in the program's order. What the board shows is asked for in this frame's
    // send and received at its end, so the screens see it in the next frame.
    void Frame(const Board& b = {})
    {
        PlSimChipsetSetSwitches(b.push);
        PlSimJvsSetPlayerSwitches(0, 0, b.p1[0], b.p1[1]);
        PlSimJvsSetPlayerSwitches(0, 1, b.p2[0], b.p2[1]);
        for (int i = 0; i < 8; ++i)
            PlSimJvsSetAnalog(0, i, b.analog[i]);
        JvsMgr_ExecServer();
        ConfigMgr_ExecServer();
        IzArcadeServerExecute();
        draw.Clear();
        tree->Step();
        board.Clock().AdvanceMicro(frameMicro);
        IzArcadeServerIdleExecute();
    }
    // Holds b for two frames: the second frame's screens see it.
    void Show(const Board& b)
    {
        Frame(b);
        Frame(b);
    }
    // A single press of main-board switches: seen as pressed by one frame's screens.
    void Press(uint8_t push)
    {
        Board b;
        b.push = push;
        Frame(b);
        Frame();
    }
    // From the top menu (cursor on EXIT) opens the n-th link.
    void Open(int n)
    {
        Frame();
        Frame();
        for (int i = 0; i < n; ++i)
            Press(kService);
        Press(kTest);
        Frame();
        Frame();
    }
    // The output byte the I/O board received last.
    int SentOutput() const
    {
        std::vector<uint8_t> out = PlSimJvsGetGeneralOutput(0);
        return out.empty() ? -1 : out[0];
    }
    std::string Row(int row) const
    {
        const auto* t = draw.AtRow(row);
        return t ? t->text : "";
    }
    std::string CursorRow() const
    {
        for (const auto& t : draw.texts)
            if (t.text.find("->") != std::string::npos)
                return t.text;
        return "";
    }

    SimBoard board;
    TclRecordingDraw draw;
    std::unique_ptr<GAMETEST> tree;
    bool on = false;
    uint64_t frameMicro = 16667;
};

Board P1(uint8_t first, uint8_t second = 0) { Board b; b.p1[0] = first; b.p1[1] = second; return b; }
Board P2(uint8_t first, uint8_t second = 0) { Board b; b.p2[0] = first; b.p2[1] = second; return b; }
Board Analog(int ch1, uint16_t v1, int ch2, uint16_t v2)
{
    Board b;
    b.analog[ch1] = v1;
    b.analog[ch2] = v2;
    return b;
}
Board Push(uint8_t push) { Board b; b.push = push; return b; }

TEST_F(BoardScreens, InputTestShowsWhatTheBoardReports)
{
    PowerOn();
    Open(1);
    ASSERT_NE(nullptr, draw.Find("INPUT TEST")) << draw.Dump();
    struct Case {
        const char* name;
        Board in;
        int row;
        const char* text;
    } cases[] = {
        {"nothing", {}, 6, "             START               OFF     OFF"},
        {"start 1", P1(0x80), 6, "             START               ON      OFF"},
        {"start 2", P2(0x80), 6, "             START               OFF     ON "},
        {"trigger 1", P1(0x02), 7, "             GUN TRIGGER         ON      OFF"},
        {"button 2", P2(0x00, 0x80), 8, "             GUN BUTTON          OFF     ON "},
        {"other bits", P1(0x7C, 0x7F), 6, "             START               OFF     OFF"},
        // Channels carry 10 bits left aligned; the screen shows the high byte.
        {"speed x", Analog(4, 0x12C0, 6, 0xFFC0), 9, "             GUN SPEED X         12      ff"},
        {"speed y", Analog(5, 0x0040, 7, 0x8000), 10, "             GUN SPEED Y         00      80"},
        {"gun x", Analog(0, 0xAB00, 2, 0x0100), 11, "             GUN X               ab      01"},
        {"gun y", Analog(1, 0x7FC0, 3, 0xC0C0), 12, "             GUN Y               7f      c0"},
        {"on screen", {}, 13, "             SCREEN IN           IN      IN "},
        {"off screen 1", P1(0x01), 13, "             SCREEN IN           OUT     IN "},
        {"off screen 2", P2(0x01), 13, "             SCREEN IN           IN      OUT"},
        {"service", Push(kService), 14, "             SERVICE                 ON "},
        {"player 1 service", P1(0x40), 14, "             SERVICE                 ON "},
        {"player 2 service", P2(0x40), 14, "             SERVICE                 OFF"},
        {"test held", Push(kTest), 15, "             TEST                    ON "},
        {"no test", {}, 15, "             TEST                    OFF"},
    };
    for (const Case& c : cases) {
        Show(c.in);
        EXPECT_EQ(c.text, Row(c.row)) << c.name << "\n" << draw.Dump();
    }
    // Leaving: TEST pressed while SERVICE is held.
    Frame(Push(kService));
    Frame(Push(kService | kTest));
    Frame();
    Frame();
    EXPECT_NE(nullptr, draw.Find("GAME TEST MODE")) << draw.Dump();
    EXPECT_EQ(nullptr, draw.Find("GUN TRIGGER"));
}

TEST_F(BoardScreens, OutputTestLampBytesReachTheBoard)
{
    for (bool vibrators : {false, true}) {
        SCOPED_TRACE(vibrators ? "vibrators" : "no vibrators");
        TearDown();
        PowerOn(vibrators ? 2 : 0, vibrators ? 0x04 : 0x00);
        JvsMgr_SetGeneralOutput1(0xFF);
        Frame();
        Frame();
        EXPECT_EQ(0xFF, SentOutput()) << "the byte set before the screen opened is sent";
        Open(2);
        ASSERT_NE(nullptr, draw.Find("OUTPUT TEST")) << draw.Dump();
        EXPECT_EQ(0, SentOutput()) << "all off on entry";
        Show(P2(0x80));
        Frame(P2(0x80));
        EXPECT_EQ(0x10, SentOutput()) << "START 2 lights its lamp";
        EXPECT_NE(nullptr, draw.Find("START2 LAMP ON"));
        Show({});
        Frame();
        EXPECT_EQ(0, SentOutput());
        struct Row {
            const char* caption;
            uint8_t bit;
        } rows[] = {{"START1 LAMP ON", 0x80}, {"START2 LAMP ON", 0x10}, {"GUNMOTOR1  ON", 0x40}, {"GUNMOTOR2  ON", 0x08}};
        const int count = vibrators ? 4 : 2;
        for (int r = 0; r < count; ++r) {
            Press(kService);
            Frame();
            Show(Push(kTest));
            Frame(Push(kTest)); // the byte drawn last frame goes out in this one's send
            EXPECT_EQ(rows[r].bit, SentOutput()) << rows[r].caption << "\n" << draw.Dump();
            EXPECT_NE(nullptr, draw.Find(rows[r].caption));
            Show({});
            Frame();
            EXPECT_EQ(0, SentOutput()) << rows[r].caption << " released";
        }
        Press(kService);
        Frame();
        ASSERT_NE(std::string::npos, CursorRow().find("EXIT")) << draw.Dump();
        // Leave with START 1 held: the exit tick switches everything off.
        Board exitWithStart = P1(0x80);
        exitWithStart.push = kTest;
        Frame(exitWithStart);
        exitWithStart.push = 0;
        for (int i = 0; i < 4; ++i)
            Frame(exitWithStart);
        EXPECT_NE(nullptr, draw.Find("GAME TEST MODE")) << draw.Dump();
        EXPECT_EQ(0, SentOutput()) << "off after leaving although START 1 is held";
    }
}

// A game-page row: caption and value fill 49 characters, the value right aligned.
std::string GameRow(const std::string& caption, const std::string& value)
{
    return caption + std::string(49 - caption.size() - value.size(), ' ') + value;
}

TEST_F(BoardScreens, BookkeepingShowsWhatTheGameReported)
{
    PowerOn();
    frameMicro = 0; // the clock moves only where the plays say
    // Plays on both sides of the histogram's edges, reported as the game reports them.
    const uint64_t playMilli[] = {29999, 30000, 599999, 600000};
    uint64_t played = 0;
    for (uint64_t ms : playMilli) {
        ConfigMgr_SetBookGmGameStart();
        ConfigMgr_SetBookPlGameStart(0);
        board.Clock().AdvanceMicro(ms * 1000);
        ConfigMgr_SetBookPlGameEnd(0);
        ConfigMgr_SetBookGmGameEnd();
        played += ms;
    }
    // Power on for 3 days 1:02:03 and a half second in all.
    const uint64_t totalMilli = ((3 * 24 + 1) * 3600 + 2 * 60 + 3) * 1000ull + 500;
    board.Clock().AdvanceMicro((totalMilli - played) * 1000);
    Frame();
    Open(6);
    Frame(); // the first page's entry
    ASSERT_NE(nullptr, draw.Find("BOOKKEEPING        PAGE1/3")) << draw.Dump();
    Press(kTest);
    Frame();
    Frame();
    Frame(); // the page's entry
    const std::string game[] = {
        GameRow("NUMBER OF GAMES", "4"),
        GameRow("  FIRST PLAY", "4"),
        GameRow("  CONTINUE PLAY", "0"),
        GameRow("TOTAL TIME", "0003D 01H 02M 03S"),
        GameRow("PLAY TIME", "0000D 00H 20M 59S"), // 1259.998 s
        GameRow("AVERAGE PLAY TIME", "0005M 14S"), // 314.9995 s
        GameRow("LONGEST PLAY TIME", "0010M 00S"),
        GameRow("SHORTEST PLAY TIME", "0000M 29S"),
    };
    for (const std::string& g : game)
        EXPECT_NE(nullptr, draw.Find(g.c_str())) << g << "\n" << draw.Dump();
    Press(kTest);
    Frame();
    Frame();
    Frame(); // the page's entry
    const char* hist[] = {"   0M 00S -    0M 29S        1", "   0M 30S -    0M 59S        1",
                          "   1M 00S -    1M 29S        0", "   9M 00S -    9M 29S        0",
                          "   9M 30S -    9M 59S        1", "    OVER      10M 00S        1"};
    for (const char* h : hist)
        EXPECT_NE(nullptr, draw.Find(h)) << h << "\n" << draw.Dump();
}

} // namespace
