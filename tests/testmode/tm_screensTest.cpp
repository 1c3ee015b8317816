// The operator screens behind the top menu, driven frame by frame over the simulated
// board with the managers powered on, drawn through a recording drawer. Inputs are
// written into I/O node 0 of the cabinet context as the idle step leaves them.
#include <gtest/gtest.h>

#include "board/am_credit.h"
#include "game/frame/shared/ConfigMgr.h"
#include "menus/TCL_DATA.h"
#include "game/frame/shared/JvsMgr.h"
#include "system/iz_timer.h"
#include "tests/fixtures/SimBoard.h"
#include "tests/fixtures/TclRecordingDraw.h"
#include "tests/testmode/tm_managers.h"
#include "testmode/tm_gametest.h"
#include "testmode/tm_orvodraw.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <memory>
#include <string>

namespace {

// One frame's inputs. Service and test are main-board push switches: `*Held` is the
// level, `testPress` the press of this frame.
struct In {
    bool serviceHeld = false;
    bool testHeld = false;
    bool testPress = false;
    uint8_t p1[2] = {0, 0};
    uint8_t p2[2] = {0, 0};
    uint16_t analog[8] = {};
};

In Service() { In i; i.serviceHeld = true; return i; }
In TestPress() { In i; i.testHeld = i.testPress = true; return i; }

class Screens : public testing::Test {
protected:
    void PowerOn(int region = 0, uint8_t dipsw = 0)
    {
        TmPowerOnManagers(board.Clock());
        Ctx().staticRecord.m_Region = static_cast<uint8_t>(region);
        Ctx().dipsw = dipsw;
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
    }
    void Step(const In& in = {})
    {
        ARCADE_CONTEXT& c = Ctx();
        c.pushsw.on = static_cast<uint8_t>((in.serviceHeld ? 0x02 : 0) | (in.testHeld ? 0x01 : 0));
        c.pushsw.trg = in.testPress ? 0x01 : 0x00;
        JVS_NODE& n = c.node[0];
        n.player1[0].on = in.p1[0];
        n.player1[1].on = in.p1[1];
        n.player2[0].on = in.p2[0];
        n.player2[1].on = in.p2[1];
        for (int i = 0; i < 8; ++i)
            n.analog[i].on = in.analog[i];
        draw.Clear();
        tree->Step();
    }
    // From the top menu (cursor on EXIT) opens the n-th link: n single SERVICE steps,
    // then TEST; the enter tick follows.
    void Open(int n)
    {
        Step();
        for (int i = 0; i < n; ++i) {
            Step(Service());
            Step();
        }
        Step(TestPress());
        Step();
    }
    // Moves the cursor one row with a single SERVICE press.
    void Next()
    {
        Step(Service());
        Step();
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
    std::string Eeprom() const { return board.Dir().Read("sim/eeprom.bin"); }

    SimBoard board;
    TclRecordingDraw draw;
    std::unique_ptr<GAMETEST> tree;
    bool on = false;
};

// A record write that cannot reach its file shows on the foot row with the file's
// name for as long as the file fails; the first write that works takes it away.
TEST_F(Screens, AFailedRecordWriteShowsOnTheFootRowUntilAWriteWorks)
{
    PowerOn();
    TCL_DRAW* was = TCL_DRAW::m_this;
    TCL_DRAW::m_this = &draw;
    Step();
    draw.Clear();
    EXPECT_EQ(0, TmDrawStorageFault());
    const std::string sram = board.Dir() / "sim/baseboard-sram.bin";
    ASSERT_EQ(0, rename(sram.c_str(), (sram + ".kept").c_str()));
    ASSERT_EQ(0, mkdir(sram.c_str(), 0755)); // the file cannot be written now
    testing::internal::CaptureStderr();
    board.Clock().AdvanceMicro(2001000);
    ConfigMgr_ExecServer(); // the periodic bookkeeping write
    testing::internal::GetCapturedStderr();
    draw.Clear();
    EXPECT_EQ(1, TmDrawStorageFault());
    EXPECT_EQ("NOT SAVED: baseboard-sram.bin", Row(TmFootRow()));

    ASSERT_EQ(0, rmdir(sram.c_str()));
    ASSERT_EQ(0, rename((sram + ".kept").c_str(), sram.c_str()));
    board.Clock().AdvanceMicro(2001000);
    ConfigMgr_ExecServer();
    draw.Clear();
    EXPECT_EQ(0, TmDrawStorageFault());
    EXPECT_EQ("", Row(TmFootRow()));
    TCL_DRAW::m_this = was;
}

TEST_F(Screens, InputTestShowsNodeZeroRowByRow)
{
    PowerOn();
    Open(1);
    ASSERT_NE(nullptr, draw.Find("INPUT TEST"));
    struct Case {
        const char* name;
        In in;
        int row;
        const char* text;
    } cases[] = {
        {"nothing", {}, 6, "             START               OFF     OFF"},
        {"start 2", [] { In i; i.p2[0] = 0x80; return i; }(), 6, "             START               OFF     ON "},
        {"trigger 1", [] { In i; i.p1[0] = 0x02; return i; }(), 7, "             GUN TRIGGER         ON      OFF"},
        {"button 2", [] { In i; i.p2[1] = 0x80; return i; }(), 8, "             GUN BUTTON          OFF     ON "},
        {"other bits", [] { In i; i.p1[0] = 0x7C; i.p1[1] = 0x7F; return i; }(), 6,
         "             START               OFF     OFF"},
        {"speed x", [] { In i; i.analog[4] = 0x12AB; i.analog[6] = 0xFF00; return i; }(), 9,
         "             GUN SPEED X         12      ff"},
        {"speed y", [] { In i; i.analog[5] = 0x0001; i.analog[7] = 0x8000; return i; }(), 10,
         "             GUN SPEED Y         00      80"},
        {"gun x", [] { In i; i.analog[0] = 0xAB12; i.analog[2] = 0x0100; return i; }(), 11,
         "             GUN X               ab      01"},
        {"gun y", [] { In i; i.analog[1] = 0x7FFF; i.analog[3] = 0xC0DE; return i; }(), 12,
         "             GUN Y               7f      c0"},
        {"on screen", {}, 13, "             SCREEN IN           IN      IN "},
        {"off screen 1", [] { In i; i.p1[0] = 0x01; return i; }(), 13, "             SCREEN IN           OUT     IN "},
        {"service", Service(), 14, "             SERVICE                 ON "},
        {"player 1 service", [] { In i; i.p1[0] = 0x40; return i; }(), 14, "             SERVICE                 ON "},
        {"player 2 service", [] { In i; i.p2[0] = 0x40; return i; }(), 14, "             SERVICE                 OFF"},
        {"test held", [] { In i; i.testHeld = true; return i; }(), 15, "             TEST                    ON "},
        {"no test", {}, 15, "             TEST                    OFF"},
    };
    for (const Case& c : cases) {
        Step(c.in);
        EXPECT_EQ(c.text, Row(c.row)) << c.name << "\n" << draw.Dump();
    }
    EXPECT_EQ(28, draw.Find("PRESS TEST AND SERVICE TO EXIT")->row);
}

TEST_F(Screens, InputTestLeavesOnlyOnTestPressedWhileServiceHeld)
{
    PowerOn();
    Open(1);
    In testThenService = TestPress();
    testThenService.testPress = false;
    testThenService.serviceHeld = true;
    In serviceThenTest = TestPress();
    serviceThenTest.serviceHeld = true;
    Step(TestPress()); // TEST alone
    Step();
    EXPECT_NE(nullptr, draw.Find("GUN TRIGGER")) << "TEST alone left";
    Step(Service()); // SERVICE alone
    Step({});
    EXPECT_NE(nullptr, draw.Find("GUN TRIGGER")) << "SERVICE alone left";
    Step([] { In i; i.testHeld = i.testPress = true; return i; }()); // TEST pressed and held...
    Step(testThenService); // ...then SERVICE pressed: stays
    Step();
    EXPECT_NE(nullptr, draw.Find("GUN TRIGGER")) << draw.Dump();
    Step(serviceThenTest);
    Step();
    EXPECT_NE(nullptr, draw.Find("GAME TEST MODE"));
    EXPECT_EQ(nullptr, draw.Find("GUN TRIGGER"));
}

TEST_F(Screens, OutputTestLightsWhatIsHeldAndSwitchesAllOffOnEnterAndExit)
{
    for (bool vibrators : {false, true}) {
        SCOPED_TRACE(vibrators ? "vibrators" : "no vibrators");
        TearDown();
        on = false;
        PowerOn(vibrators ? 2 : 0, vibrators ? 0x04 : 0x00);
        JvsMgr_SetGeneralOutput1(0xFF);
        Step();
        Step(Service());
        Step();
        Step(Service());
        Step();
        Step(TestPress()); // opens OUTPUT TEST; initial captions in this frame
        EXPECT_NE(nullptr, draw.Find("START1 LAMP  ")) << draw.Dump();
        Step(); // enter tick: all off whatever is held
        EXPECT_EQ(0, JvsMgr_GetGeneralOutput1());
        EXPECT_NE(nullptr, draw.Find("START1 LAMP  "));
        In start2;
        start2.p2[0] = 0x80;
        Step(start2);
        EXPECT_EQ(0x10, JvsMgr_GetGeneralOutput1());
        EXPECT_NE(nullptr, draw.Find("START2 LAMP ON"));
        EXPECT_NE(nullptr, draw.Find("START1 LAMP OFF"));
        EXPECT_EQ(vibrators, draw.Find("GUNMOTOR1  OFF") != nullptr);
        // The cursor starts on EXIT; rows in order after the wrap.
        struct Row {
            const char* caption;
            uint8_t bit;
        } rows[] = {{"START1 LAMP ON", 0x80}, {"START2 LAMP ON", 0x10}, {"GUNMOTOR1  ON", 0x40}, {"GUNMOTOR2  ON", 0x08}};
        int count = vibrators ? 4 : 2;
        for (int r = 0; r < count; ++r) {
            Next();
            In held;
            held.testHeld = true;
            Step(held);
            EXPECT_EQ(rows[r].bit, JvsMgr_GetGeneralOutput1()) << rows[r].caption;
            EXPECT_NE(nullptr, draw.Find(rows[r].caption));
            Step(); // released: off in the same tick
            EXPECT_EQ(0, JvsMgr_GetGeneralOutput1());
        }
        Next();
        ASSERT_NE(std::string::npos, CursorRow().find("EXIT")) << draw.Dump();
        EXPECT_EQ(13, draw.Find("EXIT")->row) << "the motor rows keep their place when absent";
        In exitWithStart = TestPress();
        exitWithStart.p1[0] = 0x80;
        Step(exitWithStart);
        exitWithStart.testPress = false;
        Step(exitWithStart); // the exit tick: off although START 1 is held
        EXPECT_EQ(0, JvsMgr_GetGeneralOutput1());
        EXPECT_NE(nullptr, draw.Find("GAME TEST MODE"));
    }
}

TEST_F(Screens, GameAssignmentsStepsBoundsAndStoresOnExit)
{
    PowerOn();
    Open(3);
    ASSERT_NE(nullptr, draw.Find("GAME ASSIGNMENTS"));
    EXPECT_NE(nullptr, draw.Find("INITIAL LIFE           3"));
    EXPECT_NE(nullptr, draw.Find("MAX LIFE               5"));
    EXPECT_NE(nullptr, draw.Find("  NORMAL   "));
    // Difficulty: from NORMAL two steps to VERY HARD, then the wrap.
    Next();
    ASSERT_NE(std::string::npos, CursorRow().find("GAME DIFFICULTY")) << draw.Dump();
    const char* diff[] = {"MEDIUM HARD", " VERY HARD ", " VERY EASY "};
    for (const char* d : diff) {
        Step(TestPress());
        Step();
        EXPECT_NE(std::string::npos, CursorRow().find(d)) << d;
    }
    Next(); // INITIAL LIFE
    Next(); // MAX LIFE
    ASSERT_NE(std::string::npos, CursorRow().find("MAX LIFE")) << draw.Dump();
    for (int i = 0; i < 4; ++i) { // 5 -> 9
        Step(TestPress());
        Step();
    }
    EXPECT_NE(nullptr, draw.Find("MAX LIFE               9"));
    Step(TestPress()); // 9 wraps to 1; initial life follows at the next tick
    EXPECT_NE(nullptr, draw.Find("INITIAL LIFE           3"));
    Step();
    EXPECT_NE(nullptr, draw.Find("INITIAL LIFE           1"));
    for (int i = 0; i < 3; ++i) { // max 4
        Step(TestPress());
        Step();
    }
    // Initial life steps 1 2 3 4 1 under a maximum of 4.
    for (int guard = 0; guard < 12 && CursorRow().find("INITIAL LIFE") == std::string::npos; ++guard)
        Next();
    ASSERT_NE(std::string::npos, CursorRow().find("INITIAL LIFE           1")) << draw.Dump();
    for (int want : {2, 3, 4, 1}) {
        Step(TestPress());
        Step();
        EXPECT_NE(std::string::npos, CursorRow().find("INITIAL LIFE           " + std::to_string(want))) << want;
    }
    // Leave through EXIT: the bytes land in both stored copies.
    for (int guard = 0; guard < 12 && CursorRow().find("EXIT") == std::string::npos; ++guard)
        Next();
    ASSERT_NE(std::string::npos, CursorRow().find("EXIT"));
    Step(TestPress());
    Step();
    EXPECT_NE(nullptr, draw.Find("GAME TEST MODE"));
    std::string eep = Eeprom();
    ASSERT_GE(eep.size(), 0x1080u + 52);
    for (uint32_t base : CONFIGMGR_EEP_ADDRESS) {
        EXPECT_EQ(0, eep[base + 13]) << base;  // VERY EASY
        EXPECT_EQ(1, eep[base + 14]) << base;  // initial
        EXPECT_EQ(4, eep[base + 15]) << base;  // max
    }
    EXPECT_EQ(4, ConfigMgr_GetLifeMax());
}

} // namespace

namespace {

TEST_F(Screens, BackupClearStartsOnNoAndCancelTouchesNothing)
{
    PowerOn();
    Ctx().backup.m_Bookkeeping.totalCredit = 77;
    Open(7);
    EXPECT_NE(std::string::npos, CursorRow().find("NO (CANCEL)")) << draw.Dump();
    Step(TestPress());
    Step();
    EXPECT_NE(nullptr, draw.Find("GAME TEST MODE"));
    EXPECT_EQ(77u, Ctx().backup.m_Bookkeeping.totalCredit);
}

TEST_F(Screens, BackupClearLocksShowsCompletedAndStoresTheClearedRecord)
{
    PowerOn();
    const std::string settingsBefore = Eeprom().substr(0x1000, 0x100);
    Open(7);
    Next(); // wraps to YES
    ASSERT_NE(std::string::npos, CursorRow().find("YES (CLEAR)")) << draw.Dump();
    // Something to clear, stored and in the shared copy of the record.
    memset(&Ctx().backup.m_Bookkeeping, 0xAA, sizeof Ctx().backup.m_Bookkeeping);
    {
        AM_SYSDATAwH_BACKUP dirty = Ctx().backup;
        TCL_BACKUP_INFO writer(&dirty);
        ASSERT_GE(writer.Save(), 0);
    }
    Step(TestPress()); // marks the row; the rows are still drawn in this frame
    EXPECT_EQ(nullptr, draw.Find("COMPLETED"));
    int completed = 0;
    for (int i = 0; i < 200 && !draw.Find("GAME TEST MODE"); ++i) {
        // SERVICE and TEST are ignored while the screen closes itself.
        Step(i % 2 ? TestPress() : Service());
        if (draw.Find("COMPLETED"))
            ++completed;
    }
    EXPECT_EQ(121, completed);
    AM_SYSDATAwH_BACKUP stored{};
    TCL_BACKUP_INFO reader(&stored);
    ASSERT_GE(reader.Load(), 0);
    const uint8_t* book = reinterpret_cast<const uint8_t*>(&stored.m_Bookkeeping);
    for (size_t i = 0; i < sizeof stored.m_Bookkeeping; ++i)
        ASSERT_EQ(0, book[i]) << i;
    EXPECT_EQ(settingsBefore, Eeprom().substr(0x1000, 0x100)) << "settings untouched";
}

TEST_F(Screens, BackupClearShowsTheFailureWhenTheCreditsCannotBeCleared)
{
    PowerOn();
    amCreditExit(); // the credit engine refuses every call from here on
    Open(7);
    Next();
    testing::internal::CaptureStdout();
    Step(TestPress());
    Step();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(nullptr, draw.Find("CLEAR FAILED")) << draw.Dump();
    EXPECT_EQ(nullptr, draw.Find("COMPLETED"));
    EXPECT_NE(std::string::npos, out.find("BACKUP DATA CLEAR: the credits could not be cleared")) << out;
}

// One confirmation, one clear: neither the "COMPLETED" frames nor the tick in which
// the screen closes itself may clear (and store) again. Returns the failure lines
// printed from the confirmation until the top menu is back.
class BackupClearOnce : public Screens, public testing::WithParamInterface<bool> {};

TEST_P(BackupClearOnce, ClearsOncePerConfirmation)
{
    const bool failing = GetParam();
    PowerOn();
    if (failing)
        amCreditExit(); // every clear prints its failure line
    Open(7);
    Next(); // YES
    testing::internal::CaptureStdout();
    Step(TestPress());
    Step(); // the clear
    const bool shown = draw.Find(failing ? "CLEAR FAILED" : "COMPLETED") != nullptr;
    // Played after the clear: a second clear would wipe it.
    Ctx().backup.m_Bookkeeping.totalCredit = 5;
    for (int i = 0; i < 200 && !draw.Find("GAME TEST MODE"); ++i)
        Step();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(shown);
    ASSERT_NE(nullptr, draw.Find("GAME TEST MODE")) << draw.Dump();
    size_t lines = 0;
    for (size_t at = out.find("could not be cleared"); at != std::string::npos;
         at = out.find("could not be cleared", at + 1))
        ++lines;
    EXPECT_EQ(failing ? 1u : 0u, lines) << out;
    EXPECT_EQ(5u, Ctx().backup.m_Bookkeeping.totalCredit);
}

INSTANTIATE_TEST_SUITE_P(Screens, BackupClearOnce, testing::Bool());

} // namespace

namespace {

TEST_F(Screens, BookkeepingPagesReadOnEntryInTurnAndLeaveAfterTheLast)
{
    PowerOn();
    AM_CREDIT_BOOKKEEPING& book = Ctx().backup.m_Bookkeeping;
    book.coin[0] = 1;
    book.coin[1] = 20;
    book.coin[2] = 300; // chute 3: in the total only
    book.totalCoin = 321;
    book.coinCredit = 160;
    book.serviceCredit = 2;
    book.totalCredit = 0xFFFFFFF0u; // above 2^31: never negative
    testing::internal::CaptureStdout();
    Open(6);
    Step(); // the first page's entry
    // Caption and number fill 22 characters while the number has at most 6 digits.
    const char* credit[] = {"BOOKKEEPING        PAGE1/3",
                            "COIN1                1",
                            "COIN2               20",
                            "TOTAL COINS        321",
                            "COIN CREDITS       160",
                            "SERVICE CREDITS      2",
                            "TOTAL CREDITS   4294967280",
                            "PRESS TEST TO CONTINUE"};
    // Failures are gathered while the standard output is captured, and shown after.
    std::string problems;
    auto need = [&](bool ok, const std::string& what) {
        if (!ok)
            problems += what + "\n" + draw.Dump() + "\n";
    };
    for (const char* w : credit)
        need(draw.Find(w) != nullptr, std::string("missing: ") + w);
    need(draw.Find("300") == nullptr, "chute 3 has a row");
    book.coin[0] = 9; // read on entry only
    Step();
    need(draw.Find("COIN1                1") != nullptr, "COIN1 re-read while shown");

    Step(TestPress());
    Step();
    Step();
    Step(); // the page's entry
    const char* game[] = {"NUMBER OF GAMES                                 0",
                          "TOTAL TIME                      0000D 00H 00M 00S",
                          "SHORTEST PLAY TIME                      0000M 00S"};
    for (const char* g : game) {
        const auto* t = draw.Find(g);
        need(t && t->col == 16, g);
    }
    Step(TestPress());
    Step();
    Step();
    Step();
    const char* hist[] = {"BOOKKEEPING        PAGE3/3", "   0M 00S -    0M 29S        0",
                          "   0M 30S -    0M 59S        0", "   9M 30S -    9M 59S        0",
                          "    OVER      10M 00S        0", "PRESS TEST TO EXIT"};
    for (const char* h : hist)
        need(draw.Find(h) != nullptr, h);
    Step(TestPress());
    Step();
    Step();
    Step();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("", problems);
    EXPECT_NE(nullptr, draw.Find("GAME TEST MODE")) << draw.Dump();
    const char* traces[] = {"TCL_CONTINUOUS_MENU::OnEnter", "TCL_GMBOOKKEEPING_CREDIT_MENU::OnEnter",
                            "TCL_CONTINUOUS_MENU::OnCoExit", "TCL_GMBOOKKEEPING_GAME_MENU::OnEnter"};
    size_t at = 0;
    for (const char* t : traces) {
        at = out.find(t, at);
        EXPECT_NE(std::string::npos, at) << t << "\n" << out;
    }
}

TEST_F(Screens, HistogramUsesTheSmallLayoutOnEvery24RowGrid)
{
    struct Case {
        unsigned w, h;
        int rows;
        bool small;
    } cases[] = {{640, 480, 30, false}, {800, 480, 24, true}, {1360, 768, 24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        TearDown();
        on = false;
        PowerOn();
        ConfigMgr_Init(c.w, c.h);
        draw.m_Rows = c.rows;
        Open(6);
        for (int page = 0; page < 2; ++page) {
            Step(TestPress());
            Step();
            Step();
        }
        const auto* first = draw.Find("   0M 00S -    0M 29S");
        const auto* over = draw.Find("    OVER      10M 00S");
        ASSERT_NE(nullptr, first) << draw.Dump();
        ASSERT_NE(nullptr, over);
        EXPECT_EQ(c.small ? 6 : 5, first->row);
        EXPECT_EQ(c.small ? 35 : 40 - 30 / 2, first->col);
        // Small rows are 0.8 of a normal row high: row 26 of them ends above the foot row.
        EXPECT_EQ(first->row + 20, over->row);
    }
}

} // namespace

namespace {

TEST_F(Screens, GameAssignmentsWritesBackStoredBytesBroughtIntoRange)
{
    PowerOn();
    g_UserEepDataBuf.difficulty = 7;  // out of range: NORMAL
    g_UserEepDataBuf.lifeInitial = 8; // above max life 5: max life reads 8
    Open(3);
    EXPECT_NE(nullptr, draw.Find("  NORMAL   ")) << draw.Dump();
    EXPECT_NE(nullptr, draw.Find("MAX LIFE               8"));
    EXPECT_NE(nullptr, draw.Find("INITIAL LIFE           8"));
    Step(TestPress()); // EXIT, nothing changed
    Step();
    ASSERT_NE(nullptr, draw.Find("GAME TEST MODE"));
    const std::string eep = Eeprom();
    ASSERT_GE(eep.size(), 0x1080u + 52);
    for (uint32_t base : CONFIGMGR_EEP_ADDRESS) {
        EXPECT_EQ(2, eep[base + 13]) << base;
        EXPECT_EQ(8, eep[base + 14]) << base;
        EXPECT_EQ(8, eep[base + 15]) << base;
        // The check word: reflected CRC-32 without the final inversion over the rest.
        uint32_t stored;
        memcpy(&stored, eep.data() + base, 4);
        const auto* body = reinterpret_cast<const Bytef*>(eep.data() + base + 4);
        EXPECT_EQ(static_cast<uint32_t>(crc32(0, body, sizeof(UserEepData) - 4)) ^ 0xFFFFFFFFu, stored) << base;
    }
}

} // namespace
