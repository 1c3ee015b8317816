/*
 * Walks the test-mode menus with simulated switches and checks the text drawn, the records changed
 * and the programs run. TCL_TEST holds the stack of menus: Open pushes one, Press and Tick feed it
 * switches, and Render redraws it into a recorder that the text lookups then search. Several menus
 * edit a copy, and the record changes only when the menu is left, so those walks call DeleteMenu
 * and tick once more before they check the record. Time comes from a manual clock, so waits of
 * several seconds pass at once.
 */
#include <gtest/gtest.h>

#include "board/am_chunkdata.h"
#include "board/am_osinfo.h"
#include "menus/TCL_DATA.h"
#include "menus/TCL_SYSTEM_MENU.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/DiskVolumeImage.h"
#include "tests/fixtures/FakePrograms.h"
#include "tests/fixtures/SimHostFiles.h"
#include "tests/fixtures/TclRecordingDraw.h"
#include "tests/fixtures/TempDir.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

// One menu tree under test: one private root for the platform and the system files,
// a manual clock, fake programs, the data holders over records of its own and a
// recording drawer.
class MenuWalk : public ::testing::Test {
protected:
    MenuWalk() : clock(1000000000ULL, 1777552496) // 2026-04-30 12:34:56 UTC
    {
        // The clock menu shows local time, so the zone is pinned and tzset makes the C library
        // take it up. Without this the expected 12:34:56 would depend on the host's zone.
        setenv("TZ", "UTC", 1);
        tzset();
        // An inherited value would make the menus run commands in walks that expect none. Tests
        // that need a managed machine set it themselves.
        unsetenv("VARN_MANAGE_HOST");
        PlSetClock(&clock);
        amSysData_InitStatic(&st);
        amSysData_InitNetworkType(&type);
        amSysData_InitNetwork0(&net0);
        amSysData_InitNetwork1(&net1);
        amSysData_InitCredit(&credit);
        amSysData_InitBackup(&backup);
        data = std::make_unique<TCL_DATA>(&st, &type, &net0, &net1, &net1, &credit, &backup);
    }
    ~MenuWalk() override
    {
        // The holders go first, while the records they point to are still there. The clock is a
        // member that dies after this body, so the platform has to let go of it here.
        data.reset();
        PlSetClock(nullptr);
        unsetenv("VARN_MANAGE_HOST");
    }
    // Pushes a menu and gives it its enter tick.
    void Open(TCL_MENU* menu)
    {
        test.AddMenu(menu);
        Tick(0);
    }
    void Tick(uint32_t sw) { test.OnTick(sw); }
    // A press: down for one tick, up for the next.
    void Press(uint32_t sw)
    {
        Tick(sw);
        // The tick with nothing down makes the next Press count as a new one. Without it two
        // presses would look like one held switch, which steps again only on the repeat trigger.
        Tick(0);
    }
    void Render()
    {
        // Without the clear, a lookup could find text from an earlier frame and pass although the
        // menu no longer draws it.
        draw.Clear();
        test.OnRender(TCL_LOCATOR(0, 0));
    }
    std::string Shown(const std::string& words)
    {
        const TclRecordingDraw::Text* t = draw.Find(words);
        // Missing text comes back as a message with a dump of the whole screen, so a failed
        // comparison shows what was drawn instead.
        return t ? t->text : std::string("<not drawn: ") + words + ">\n" + draw.Dump();
    }
    // The text drawn right after the first one that contains the words.
    std::string After(const std::string& words)
    {
        // The bound is written as i + 1 < size so that an empty list does not wrap below zero and
        // the last text, which has no successor, is never read past.
        for (size_t i = 0; i + 1 < draw.texts.size(); ++i)
            if (draw.texts[i].text.find(words) != std::string::npos)
                return draw.texts[i + 1].text;
        return "<nothing after: " + words + ">\n" + draw.Dump();
    }
    // The first text that starts with the words.
    std::string Starting(const std::string& words)
    {
        // With position 0, rfind can match only at the very start, which makes this a prefix test.
        for (const auto& t : draw.texts)
            if (t.text.rfind(words, 0) == 0)
                return t.text;
        return "<no text starts with: " + words + ">\n" + draw.Dump();
    }
    // Runs a walk with standard output captured; returns what it printed.
    template <class F> std::string Printed(F walk)
    {
        ::testing::internal::CaptureStdout();
        walk();
        return ::testing::internal::GetCapturedStdout();
    }

    SimHostFiles root;
    PlManualClock clock;
    FakePrograms progs;
    AM_SYSDATAwH_STATIC st;
    AM_SYSDATAwH_NETWORK_TYPE type;
    AM_SYSDATAwH_NETWORK net0, net1;
    AM_SYSDATAwH_CREDIT credit;
    AM_SYSDATAwH_BACKUP backup;
    // Held by pointer because the holders are built in the constructor body, after the records
    // have been filled.
    std::unique_ptr<TCL_DATA> data;
    TclRecordingDraw draw;
    TCL_TEST test;
};

TEST_F(MenuWalk, ClockItemsSetTheClockOnlyOnAManagedMachine)
{
    progs.Answer("", 0);
    TCL_CLOCK_SETTING_MENU menu;
    EXPECT_EQ(8, menu.GetCursor()) << "the cursor starts on EXIT";
    Open(&menu);
    Render();
    EXPECT_EQ("2026/ 4/30(THU) 12:34:56", Shown("2026/"));
    menu.SetCursor(2); // DAY
    Press(TCL_SW_TEST);
    EXPECT_TRUE(progs.Runs().empty()) << "the host is not managed";

    setenv("VARN_MANAGE_HOST", "1", 1);
    // The fake program only records the command and the manual clock stays put, so each case
    // starts again from 30 April 12:34:56. That is why MONTH gives 2026.5.30 and does not build on
    // the DAY case before it.
    struct {
        int cursor;
        const char* run;
    } cases[] = {
        {2, "date -s 2026.4.1-12:34:56"},   // DAY 30 -> 31 is past April's end
        {5, "date -s 2026.4.30-12:34:0"},   // SECOND always 0
        {1, "date -s 2026.5.30-12:34:56"},  // MONTH
    };
    for (auto& c : cases) {
        progs.Clear();
        menu.SetCursor(c.cursor);
        Press(TCL_SW_TEST);
        EXPECT_EQ((std::vector<std::string>{c.run}), progs.Runs()) << c.cursor;
    }
    // Held test keeps counting on the repeat trigger.
    progs.Clear();
    // The 61 ticks with TEST down give only two steps: one for the press itself and one when the
    // repeat trigger fires.
    menu.SetCursor(4); // MINUTE
    for (int i = 0; i < 61; ++i)
        Tick(TCL_SW_TEST);
    Tick(0);
    EXPECT_EQ(2u, progs.RunsOf("date -s").size());

    PlManualClock late(1000000000ULL, 2114418030); // 2037-01-01 10:20:30
    PlSetClock(&late);
    progs.Clear();
    menu.SetCursor(0); // YEAR 37 -> 38 wraps to 2000
    Press(TCL_SW_TEST);
    EXPECT_EQ((std::vector<std::string>{"date -s 2000.1.1-10:20:30"}), progs.Runs());
    // The late clock is a local of this test, so the fixture's clock goes back in before it dies.
    PlSetClock(&clock);

    progs.Clear();
    // Leaving the menu runs one command more: hwclock --systohc copies the system time to the
    // hardware clock, so that the new setting survives a restart.
    test.DeleteMenu();
    Tick(0);
    EXPECT_EQ((std::vector<std::string>{"hwclock --systohc"}), progs.Runs());
}

TEST_F(MenuWalk, CoinRatesStepFromFreePlayAndAreStoredOnExit)
{
    credit.m_Config.freePlay = 1;
    TCL_COIN_ASSIGNMENTS_MENU menu;
    Open(&menu);
    Render();
    EXPECT_EQ("    FREE PLAY", After("#1 COIN TO CREDIT RATE"));
    EXPECT_EQ("  COIN CHUTE #1 COIN TO CREDIT RATE", Shown("#1 COIN TO"));

    menu.SetCursor(2); // chute 1
    Tick(0);
    // The first press only turns free play off and shows 1 coin for 1 credit. The second raises
    // the coins to 2, which is the rate the exit stores.
    Press(TCL_SW_TEST);
    Render();
    EXPECT_EQ("    1 COIN(S) COUNT AS 1 CREDIT(S)", After("#1 COIN TO CREDIT RATE"));
    Press(TCL_SW_TEST);
    Render();
    EXPECT_EQ("    2 COIN(S) COUNT AS 1 CREDIT(S)", After("#1 COIN TO CREDIT RATE"));
    EXPECT_EQ(1, credit.m_Config.freePlay) << "the record waits for the exit";

    menu.SetCursor(3); // chute 2 does not move while coins per credit is above 1
    Tick(0);
    Press(TCL_SW_TEST);
    EXPECT_EQ(1, menu.m_Copy.m_Config.coinMultiplier[1]);

    // The exit work happens in the tick, so the capture has to cover both calls.
    std::string out = Printed([&] {
        test.DeleteMenu();
        Tick(0);
    });
    EXPECT_NE(std::string::npos, out.find("TCL_COIN_ASSIGNMENTS_MENU::OnExit save setting"));
    EXPECT_EQ(0, credit.m_Config.freePlay);
    EXPECT_EQ(2, credit.m_Config.coinPerCredit);

    // Chute 1 walks 2..5 coins, then two credits a coin, up to five, then free play.
    AM_SYSDATAwH_CREDIT copy = credit;
    copy.m_Config.coinPerCredit = 1;
    // The item is built over a copy of its own and stepped by calling OnDecide directly, so the
    // walk through the rates needs no menu and no ticks.
    TCL_COIN_ASSIGNMENTS_COINRATE_ITEM rate("R", &copy, 1);
    std::string seen;
    // Ten steps close the circle: there are nine rates, 1/1 to 5/1 and 1/2 to 1/5, plus free play,
    // so the tenth step is back at 1/1.
    for (int i = 0; i < 10; ++i) {
        rate.OnDecide();
        seen += copy.m_Config.freePlay ? "F " : std::to_string(copy.m_Config.coinPerCredit) + "/" +
                                                    std::to_string(copy.m_Config.coinMultiplier[0]) + " ";
    }
    EXPECT_EQ("2/1 3/1 4/1 5/1 1/2 1/3 1/4 1/5 F 1/1 ", seen);
}

TEST_F(MenuWalk, DetailRateTableCountsBonusCoins)
{
    // Every second coin adds one credit, so n coins give n + n / 2, rounded down: 2 coins give 3,
    // and 9 coins give 9 + 4 = 13.
    credit.m_Config.bonusAdder = 2;
    TCL_COIN_DETAIL_SETTING_MENU menu;
    Open(&menu);
    Render();
    EXPECT_EQ("CREDIT   1   3   4   6   7   9  10  12  13 ", Starting("CREDIT "));
    EXPECT_EQ("  BONUS ADDER       2 COINS GIVE", Shown("BONUS ADDER"));
    EXPECT_EQ("                    1 EXTRA COIN", Shown("EXTRA COIN"));

    credit.m_Config.bonusAdder = 0;
    credit.m_Config.coinPerCredit = 2;
    credit.m_Config.coinMultiplier[0] = 3;
    credit.m_Config.coinChuteType = 1; // chute 2 follows chute 1 and is grey
    // Opening the menu again makes it show the values just set. Nothing was edited, so this exit
    // must not write the menu's old copy over them.
    test.DeleteMenu();
    Tick(0);
    Open(&menu);
    Render();
    const TclRecordingDraw::Text* second = nullptr;
    // The loop has no break, so the last match wins. Both chutes draw a row that starts with
    // CREDIT, and the grey one of chute 2 comes later.
    for (const auto& t : draw.texts)
        if (t.text.rfind("CREDIT", 0) == 0 && t.text != "CREDIT" )
            second = &t;
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("CREDIT   1   3   4   6   7   9  10  12  13 ", second->text);
    EXPECT_EQ(TCL_COLOR_GRAY, second->color);
    // At 3 credits for 2 coins, n coins give 3n / 2: 1 coin gives 1 and a half, 2 give 3, 3 give 4
    // and a half. The half is left over at the odd counts, five times in nine columns.
    EXPECT_EQ("        1/2     1/2     1/2     1/2     1/2", Shown("1/2"));

    menu.SetCursor(1); // bonus adder (chute 2 is not available): 0 -> 2
    Tick(0);
    Press(TCL_SW_TEST);
    std::string out = Printed([&] {
        test.DeleteMenu();
        Tick(0);
    });
    EXPECT_NE(std::string::npos, out.find("TCL_COIN_DETAIL_SETTING_MENU::OnExit save setting"));
    EXPECT_EQ(2, credit.m_Config.bonusAdder);
    EXPECT_EQ(0, credit.m_Config.freePlay);
}

TEST_F(MenuWalk, GameCostNamesComeFromTheBootFileAsData)
{
    TCL_GAME_COST_SETTING_MENU menu;
    Open(&menu);
    Render();
    EXPECT_EQ("CHECKING", Shown("CHECKING"));
    EXPECT_EQ(nullptr, draw.Find("COST1"));

    ASSERT_EQ(0, amChunkDataCreateFile(AM_CHUNKDATA_BOOT_FILE));
    // An empty chunk is enough to end the checking. With no names in it, all eight costs get their
    // default text.
    ASSERT_EQ(0, amChunkDataSet(AM_CHUNKDATA_BOOT_FILE, "GBID", nullptr, 0));
    Tick(0);
    Tick(0);
    Render();
    EXPECT_EQ(nullptr, draw.Find("CHECKING"));
    for (int i = 1; i <= 8; ++i)
        EXPECT_NE(nullptr, draw.Find("1 CREDIT(S) AS COST" + std::to_string(i))) << i;
    EXPECT_EQ("->EXIT", Shown("EXIT")) << "the cursor finds EXIT once it shows";

    // The names start at byte 256 in slots of 32 bytes, so the fourth is at 256 + 96 = 352 and
    // eight slots fill the 512 bytes exactly. Slots left at zero are not shown, which leaves two
    // costs on the screen.
    uint8_t gbid[512] = {};
    memcpy(gbid + 256, "EASY", 4);
    // The percent signs must come out exactly as stored. A name used as a format string would read
    // arguments that do not exist, and %n would even write to memory.
    memcpy(gbid + 256 + 32 * 3, "100%d %n %s HARD", 16);
    ASSERT_EQ(0, amChunkDataSet(AM_CHUNKDATA_BOOT_FILE, "GBID", gbid, sizeof gbid));
    test.DeleteMenu();
    Tick(0);
    credit.m_Config.gameCost[3] = 4;
    Open(&menu);
    Render();
    EXPECT_EQ("  1 EASY", Shown("EASY"));
    EXPECT_EQ("  4 100%d %n %s HARD", Shown("HARD"));
    EXPECT_EQ(nullptr, draw.Find("AS COST"));
    int costs = 0;
    for (const auto& t : draw.texts)
        costs += t.text.find("EASY") != std::string::npos || t.text.find("HARD") != std::string::npos;
    EXPECT_EQ(2, costs);

    menu.SetCursor(0); // EASY
    Tick(0);
    Press(TCL_SW_TEST);
    test.DeleteMenu();
    Tick(0);
    EXPECT_EQ(2, credit.m_Config.gameCost[0]);
}

TEST_F(MenuWalk, MonitorTestShowsTwoPagesAndLeaves)
{
    TCL_MONITOR_TEST_MENU menu;
    // A plain menu underneath gives the stack something to return to, so the end of the test can
    // tell leaving the monitor menu from staying in it.
    TCL_MENU below;
    Open(&below);
    Open(&menu);
    Tick(0);
    Render();
    EXPECT_EQ("MONITOR TEST 1/2", Shown("MONITOR"));
    EXPECT_EQ(TCL_OPTION_BLACK_BACK, draw.Find("MONITOR")->option);
    EXPECT_EQ(1, draw.Find("MONITOR")->row) << "the items start one row lower";
    EXPECT_EQ(24, draw.Find("PRESS TEST TO NEXT")->row) << "the foot row";
    ASSERT_FALSE(draw.shapes.empty());
    EXPECT_EQ('R', draw.shapes[0].kind);
    EXPECT_EQ(639, draw.shapes[0].x1);
    int columns = 0;
    // Counts only vertical lines that span 79 rows from end to end, which is 80 pixels with both
    // ends included. Four bars of 32 steps, each 13 pixels wide, make 1664 lines.
    for (const auto& s : draw.shapes)
        columns += s.kind == 'L' && s.x0 == s.x1 && s.y1 - s.y0 == 79;
    EXPECT_EQ(4 * 32 * 13, columns) << "one line per pixel column of every bar";
    std::string labels;
    // The labels give the geometry of the bars: the first step starts at x 112, and step 32 at 112
    // + 31 * 13 = 515.
    for (const auto& s : draw.shapes)
        if (s.kind == 'T')
            labels += s.text + "@" + std::to_string(s.x0) + "," + std::to_string(s.y0) + " ";
    EXPECT_EQ("1@112,60 32@515,60 ", labels) << "one cell above the bars, over the first and last step";

    Press(TCL_SW_TEST);
    Tick(0);
    Tick(0);
    Render();
    EXPECT_EQ("MONITOR TEST 2/2", Shown("MONITOR"));
    int grid = 0;
    for (const auto& s : draw.shapes)
        grid += s.kind == 'L';
    EXPECT_EQ(32, grid);
    // TEST on the second page leaves the menu. The extra ticks give it time to go before the top
    // of the stack is checked.
    Press(TCL_SW_TEST);
    for (int i = 0; i < 4; ++i)
        Tick(0);
    EXPECT_EQ(&below, test.GetTopMenu());
}

TEST_F(MenuWalk, AddressDigitsWrapAndStayBytes)
{
    uint8_t dhcp = 0;
    int32_t state = 0;
    // The address is kept in network byte order, so the first byte in memory is the leftmost one
    // on the screen, whatever the host's own order is.
    uint32_t addr = htonl(0xFF0A0000); // 255.10.0.0
    TCL_IPADR_ITEM item("IP ADDRESS", &dhcp, &state, &addr);
    TCL_MENU menu;
    menu.AddItem(&item);
    menu.SetCursor(0);
    Open(&menu);
    // The edit positions are 0 to 11 for the twelve digits, 12 for SET and 13 for CANCEL.
    Press(TCL_SW_TEST);
    ASSERT_TRUE(item.IsEditing());
    EXPECT_EQ(13, item.GetEditPosition()) << "editing starts on CANCEL";
    Render();
    EXPECT_EQ("    255. 10.  0.  0 SET CANCEL", draw.texts.back().text);
    EXPECT_EQ(TCL_OPTION_UNDERLINE, draw.texts[1].option);
    // The underline is a text of its own drawn on the same row. The address takes columns 4 to 18
    // and SET 20 to 22, so CANCEL starts at column 24 and is six characters wide.
    EXPECT_EQ(std::string(24, ' ') + "______" + std::string(0, ' '), draw.texts[1].text.substr(0, 30));

    Press(TCL_SW_RIGHT); // wraps to digit 0
    EXPECT_EQ(0, item.GetEditPosition());
    Press(TCL_SW_UP); // 255 -> 355 does not fit: the digit becomes 0
    Render();
    EXPECT_EQ("     55. 10.  0.  0 SET CANCEL", draw.texts.back().text);
    Press(TCL_SW_DOWN); // 055 -> 955, 855 ... 255
    Render();
    EXPECT_EQ("    255. 10.  0.  0 SET CANCEL", draw.texts.back().text);
    Press(TCL_SW_DOWN);
    // SERVICE moves the edit position forward just as RIGHT does. The DOWN before it took the
    // hundreds digit from 2 to 1, so the byte is now 155.
    Press(TCL_SW_SERVICE);
    Press(TCL_SW_UP); // tens of byte 0: 155 -> 165
    Render();
    EXPECT_EQ("    165. 10.  0.  0 SET CANCEL", draw.texts.back().text);
    EXPECT_EQ(htonl(0xFF0A0000), addr) << "nothing stored before SET";
    Press(TCL_SW_LEFT);
    Press(TCL_SW_LEFT);
    Press(TCL_SW_LEFT); // 0 -> 13 -> 12
    EXPECT_EQ(12, item.GetEditPosition());
    Press(TCL_SW_TEST);
    EXPECT_FALSE(item.IsEditing());
    // 165 is 0xA5, so only the first byte differs from the address the edit began with.
    EXPECT_EQ(htonl(0xA50A0000), addr);
    EXPECT_TRUE(item.GetChanged());

    // While DHCP is still waiting there is no address to show, so the item draws dashes in grey
    // whatever the stored address holds.
    dhcp = 1;
    state = TCL_DHCP_WAITING;
    Render();
    EXPECT_EQ("    ---.---.---.---           ", draw.texts.back().text);
    EXPECT_EQ(TCL_COLOR_GRAY, draw.texts.back().color);
}

TEST_F(MenuWalk, NetworkTestWithoutGatewayFollowsTheLoopback)
{
    // A zero gateway means there is nothing to ping beyond the machine itself: the gateway and
    // server lines read N/A, the loopback is the only ping run, and its result is enough for a
    // GOOD status.
    net0.m_Flag = 0;
    net0.m_Gateway = 0;
    progs.Answer("ping -w 1 -c 1 127.0.0.1", 0);
    TCL_NETWORK_TEST_MENU menu;
    Open(&menu);
    // Twelve ticks of half a second let 6 seconds pass, enough for every check to be decided
    // before the render.
    for (int i = 0; i < 12; ++i) {
        Tick(0);
        clock.AdvanceMicro(500000);
    }
    Render();
    EXPECT_EQ("DHCP ------ BAD  ", Shown("DHCP"));
    EXPECT_EQ("LOOPBACK -- GOOD ", Shown("LOOPBACK"));
    EXPECT_EQ("GATEWAY --- N/A  ", Shown("GATEWAY"));
    EXPECT_EQ("SERVER ---- N/A  ", Shown("SERVER"));
    EXPECT_EQ("STATUS      GOOD ", Shown("STATUS"));
    EXPECT_EQ("CHECKING    100% ", Shown("CHECKING"));
    EXPECT_EQ("PRESS TEST TO EXIT", Shown("PRESS TEST"));
    EXPECT_EQ((std::vector<std::string>{"ping -w 1 -c 1 127.0.0.1"}), progs.Runs());
    Press(TCL_SW_TEST);
    Tick(0);
    EXPECT_EQ(0, test.GetMenuCount());

    // A failing loopback makes the status bad; the gateway is pinged by its dotted text.
    net0.m_Gateway = htonl(0x0A000001);
    progs.Clear();
    // The newest FakePrograms takes over from the fixture's one and records the runs. It has no
    // answers set, so the pings fail.
    FakePrograms bad;
    TCL_NETWORK_TEST_MENU again;
    Open(&again);
    for (int i = 0; i < 16; ++i) {
        Tick(0);
        clock.AdvanceMicro(500000);
    }
    Render();
    EXPECT_EQ("LOOPBACK -- BAD  ", Shown("LOOPBACK"));
    EXPECT_EQ("GATEWAY --- BAD  ", Shown("GATEWAY"));
    EXPECT_EQ("STATUS      BAD  ", Shown("STATUS"));
    EXPECT_EQ(1u, bad.RunsOf("ping -w 1 -c 1 10.0.0.1").size());
}

// Pings run beside the frames: a tick polls and returns at once, however long the
// ping takes. A ping that outlives the 1.5 s wait is bad and stopped.
TEST_F(MenuWalk, PingsArePolledOnceATickWithoutHoldingTheFrame)
{
    struct Case {
        uint64_t pingMicro;
        const char* loopback;
    };
    // The two ping times lie on either side of the 1.5 s wait. Both pings would end with status 0,
    // so only the time can make the second one bad.
    for (const Case& c : {Case{1000000, "LOOPBACK -- GOOD "}, Case{2000000, "LOOPBACK -- BAD  "}}) {
        SCOPED_TRACE(c.pingMicro);
        net0.m_Flag = 0;
        net0.m_Gateway = 0;
        // A fresh one for each case, so that the polls and running programs counted below belong
        // to this case alone.
        FakePrograms pings;
        pings.Answer("ping -w 1 -c 1 127.0.0.1", 0, "", c.pingMicro);
        TCL_NETWORK_TEST_MENU menu;
        Open(&menu);
        const uint64_t slept = clock.SleptMicro();
        int ticks = 0;
        for (; ticks < 400; ++ticks) {
            // With a manual clock, time moves only when something advances it or sleeps, so equal
            // readings before and after the tick prove that it did not wait.
            const uint64_t before = PlMonotonicMicro();
            Tick(0);
            EXPECT_EQ(before, PlMonotonicMicro()) << "a tick takes no time of its own";
            Render();
            if (Shown("PRESS TEST") == "PRESS TEST TO EXIT")
                break;
            // One frame at 60 Hz. The limit of 400 ticks is about 6.7 s, so a menu that never
            // finishes fails the test and does not hang it.
            clock.AdvanceMicro(16667);
        }
        EXPECT_EQ(slept, clock.SleptMicro()) << "nothing slept";
        EXPECT_GE(ticks, 90) << "the ping ran over many ticks";
        EXPECT_LT(ticks, 400);
        EXPECT_GE(pings.Polls(), 80) << "polled once a tick";
        EXPECT_EQ(0, pings.Running()) << "the ping is gone once decided";
        Render();
        EXPECT_EQ(c.loopback, Shown("LOOPBACK"));
        // The menu is a local of this loop and the stack keeps its address, so it has to be left
        // before the iteration ends.
        Press(TCL_SW_TEST);
        Tick(0);
    }
}

TEST_F(MenuWalk, MainNetworkStoresTheEditedCopyAndAppliesItOnlyWhenManaged)
{
    root.Write("sys/class/net/eth0/address", "02:56:4e:00:00:01\n");
    net0.m_Flag = 0;
    net0.m_IpAddress = htonl(0xC0A80105);
    net0.m_SubnetMask = htonl(0xFFFFFF00);
    net0.m_Gateway = 0;
    net0.m_PrimaryDns = 0;
    TCL_NETWORK_SETTING_MAIN_MENU menu;
    Open(&menu);
    Render();
    EXPECT_EQ("MAC ADDRESS      02:56:4E:00:00:01", Shown("MAC"));
    EXPECT_EQ("  DHCP           DISABLE", Shown("DHCP"));
    EXPECT_EQ("    192.168.  1.  5           ", Shown("192."));

    menu.SetCursor(1); // IP ADDRESS: edit the last digit up by one and SET
    Tick(0);
    Press(TCL_SW_TEST);
    // Two steps left go from 13 over 12 to 11, the last digit. UP makes 5 into 6, RIGHT returns to
    // 12, and TEST there takes the address into the menu's copy.
    Press(TCL_SW_LEFT);
    Press(TCL_SW_LEFT); // CANCEL -> SET -> the last digit
    Press(TCL_SW_UP);
    Press(TCL_SW_RIGHT);
    Press(TCL_SW_TEST);
    EXPECT_EQ(htonl(0xC0A80106), menu.m_Edited.m_IpAddress);
    EXPECT_EQ(htonl(0xC0A80105), net0.m_IpAddress);

    progs.Answer("", 0);
    test.DeleteMenu();
    Tick(0);
    EXPECT_EQ(htonl(0xC0A80106), net0.m_IpAddress);
    EXPECT_EQ(0u, net0.m_Flag & 1);
    EXPECT_TRUE(progs.Runs().empty()) << "not a managed machine";

    // The same exit now also applies the settings, because the machine counts as managed.
    setenv("VARN_MANAGE_HOST", "1", 1);
    Open(&menu);
    menu.SetCursor(0); // DHCP on
    Tick(0);
    Press(TCL_SW_TEST);
    EXPECT_EQ(TCL_DHCP_WAITING, menu.m_DhcpState);
    test.DeleteMenu();
    Tick(0);
    EXPECT_EQ(1u, net0.m_Flag & 1);
    EXPECT_EQ(htonl(0xC0A80106), net0.m_IpAddress) << "with DHCP on only the flag changes";
    EXPECT_EQ((std::vector<std::string>{"ifconfig eth0 0.0.0.1", "route add -net default gw 0.0.0.1 eth0",
                                        "dhcpcd eth0"}),
              progs.Runs());
}

class StorageWalk : public MenuWalk {
protected:
    void Volume()
    {
        // The first image keeps its defaults, which the list shows as ABCD:1.00 of 2024. The
        // second is 1.01 of 2025, and the third carries another id, so it is counted in the volume
        // but not listed.
        DiskImageLayout a, b, other;
        b.minor = 1;
        b.year = 2025;
        other.id = "ZZZZ";
        root.Write("dev/hdb3", DiskMakeImage(a) + DiskMakeSkip() + DiskMakeImage(b) + DiskMakeImage(other) +
                                   std::string(64 * 1024, '\0'));
    }
    void Game(const char* id, uint8_t type)
    {
        // The fields sit at fixed places: the type at byte 15, the id at 16 and the name at 96.
        // Exactly four bytes of the id are copied, so it must have at least four characters.
        uint8_t gbid[512] = {};
        gbid[15] = type;
        memcpy(gbid + 16, id, 4);
        memcpy(gbid + 96, "MY GAME", 7);
        amChunkDataCreateFile(AM_CHUNKDATA_BOOT_FILE);
        amChunkDataSet(AM_CHUNKDATA_BOOT_FILE, "GBID", gbid, sizeof gbid);
    }
};

TEST_F(StorageWalk, ListsTheGamesImagesAndUninstallsThem)
{
    Volume();
    Game("ABCD", 1);
    TCL_STORAGE_INFORMATION_MENU menu;
    Open(&menu);
    // The volume is read during the render and not when the menu opens, which is why the capture
    // is placed around this call.
    std::string out = Printed([&] { Render(); });
    EXPECT_NE(std::string::npos, out.find("2 listed disk images / Total 3 disk images in volume"));
    EXPECT_EQ("MY GAME", Shown("MY GAME"));
    EXPECT_EQ(0, draw.Find("MY GAME")->col) << "left-aligned once known";
    EXPECT_EQ("  GAME ID          ABCD", Shown("GAME ID"));
    EXPECT_EQ("  PROGRAM TYPE     SERVER", Shown("PROGRAM TYPE"));
    EXPECT_EQ("0)  ABCD:1.00  2024/05/06", Shown("0)"));
    EXPECT_EQ("1)  ABCD:1.01  2025/05/06", Shown("1)"));
    EXPECT_EQ(nullptr, draw.Find("ZZZZ"));
    EXPECT_EQ(TCL_COLOR_WHITE, draw.Find("UNINSTALL")->color);

    menu.SetCursor(0); // UNINSTALL
    Tick(0);
    Press(TCL_SW_TEST);
    Render();
    EXPECT_EQ("->UNINSTALL YES NO", Shown("UNINSTALL"));
    // The choice starts on NO, so one move is needed to reach YES. TEST pressed twice in a row
    // would not uninstall anything.
    Press(TCL_SW_RIGHT);
    out = Printed([&] { Press(TCL_SW_TEST); });
    EXPECT_NE(std::string::npos, out.find("DiskCount=3"));
    EXPECT_TRUE(menu.m_Uninstall.IsUninstalled());
    uint8_t buf[16];
    // Starts at 1 so that the 0 checked below must have been written by the call. The boot chunk
    // still reads without an error but is empty.
    uint32_t size = 1;
    EXPECT_EQ(0, amChunkDataGet(AM_CHUNKDATA_BOOT_FILE, "GBID", buf, sizeof buf, &size));
    EXPECT_EQ(0u, size);
    EXPECT_EQ(0, amChunkDataGet(AM_CHUNKDATA_TESTMODE_FILE, "UNIN", buf, sizeof buf, &size));
    // Uninstalling also clears the start of the volume, and with it the first image. DiskCount=3
    // shows that the image of the other game is included in the count.
    EXPECT_EQ(std::string(2048, '\0'), root.Read("dev/hdb3").substr(0, 2048));
    draw.SetBlink(1);
    Render();
    EXPECT_EQ("PRESS TEST TO EXIT", Shown("PRESS TEST"));
    for (const auto& t : draw.texts)
        EXPECT_TRUE(t.text != "  EXIT" && t.text != "->EXIT") << "EXIT hides";
    EXPECT_EQ(std::string(11, ' '), draw.texts[draw.texts.size() - 2].text) << "UNINSTALLED blinks at first";
    // After 180 ticks the word stays visible even though the drawer's blink is still set to hide
    // it.
    for (int i = 0; i < 180; ++i)
        Tick(0);
    Render();
    EXPECT_EQ("UNINSTALLED", draw.texts[draw.texts.size() - 2].text);
    draw.SetBlink(0);

    out = Printed([&] {
        Press(TCL_SW_TEST);
        Tick(0);
    });
    EXPECT_NE(std::string::npos, out.find("TCL_STORAGE_INFORMATION_MENU::OnExit Uninstalled"));
    EXPECT_EQ(0, test.GetMenuCount());
}

TEST_F(StorageWalk, NoVolumeIsCreatedAndAReadOnlyVolumeRefuses)
{
    Game("ABCD", 0);
    TCL_STORAGE_INFORMATION_MENU menu;
    Open(&menu);
    std::string out = Printed([&] { Render(); });
    // A missing volume is reported and nothing is created in its place, so UNINSTALL stays grey.
    EXPECT_NE(std::string::npos, out.find("ERROR: amDisk(Dst/Src)VolumeOpen: -2"));
    EXPECT_FALSE(PlFileExists("/dev/hdb3"));
    EXPECT_EQ(TCL_COLOR_GRAY, draw.Find("UNINSTALL")->color);

    auto vol = std::make_unique<AM_DISK_VOLUME>();
    amDiskVolumeInit(vol.get());
    vol->count = 1;
    // The item reads these flags through pointers. An open volume with one image lets the walk get
    // as far as YES, and the read-only flag then makes it refuse.
    int32_t open = 1, ro = 1;
    TCL_STORAGE_UNINSTALL_ITEM item("UNINSTALL", vol.get(), &open, &ro);
    TCL_MENU m;
    m.AddItem(&item);
    m.SetCursor(0);
    test.AddMenu(&m);
    Tick(0);
    Press(TCL_SW_TEST);
    Press(TCL_SW_SERVICE);
    out = Printed([&] { Press(TCL_SW_TEST); });
    EXPECT_NE(std::string::npos, out.find("ERROR: The volume is opened with read only!"));
    EXPECT_FALSE(item.IsUninstalled());

    TCL_GAME_COST_SETTING_MENU unused;
    // Type 1 was drawn as SERVER; a value without a name is drawn as its number in two digits.
    Game("ABCD", 7);
    TCL_STORAGE_INFORMATION_MENU other;
    test.AddMenu(&other);
    Tick(0);
    Printed([&] { Render(); });
    EXPECT_EQ("  PROGRAM TYPE     07", Shown("PROGRAM TYPE"));
}

TEST_F(MenuWalk, SystemInformationShowsTheMachineAndEditsTheRegion)
{
    // The text splits into 01, 02 and 000A, which gives version 1.02 and build 000A.
    root.Write("boot/version", "0102000A");
    progs.Answer("lspci", 0, "01:00.0 Unassigned class: BASEBOARD\n");
    st.m_Region = 1;
    TCL_SYSTEM_INFORMATION_MENU menu;
    Open(&menu);
    Render();
    EXPECT_EQ("  BOOT VERSION   1.02(BUILD 000A)", Shown("BOOT VERSION"));
    EXPECT_EQ("  REGION         US", Shown("  REGION"));
    EXPECT_EQ("  FIRM VERSION   -.--", Shown("FIRM VERSION")) << "without the driver module";
    EXPECT_EQ(TCL_COLOR_GRAY, draw.Find("STORAGE MODEL")->color);
    // The length is given because the id is a fixed field of 16 bytes and need not end in a zero
    // byte.
    EXPECT_EQ("  SERIAL NO.     " + std::string(st.m_MainBoardId, 16), Shown("SERIAL NO."));

    // The region editor is opened by this many SERVICE presses followed by TEST. Without them TEST
    // would leave the menu, as it does at the end of this walk.
    for (int i = 0; i < TCL_SYSTEM_INFORMATION_MENU::REGION_EDIT_PRESSES; ++i)
        Press(TCL_SW_SERVICE);
    Press(TCL_SW_TEST);
    EXPECT_EQ(1, test.GetMenuCount()) << "the decide that opens the editor does not leave";
    Render();
    EXPECT_EQ("->REGION         US", Shown("REGION"));
    Press(TCL_SW_SERVICE);
    Render();
    EXPECT_EQ("->REGION         EX", Shown("REGION"));
    // TEST closes the editor and writes the region to the record at once, without waiting for the
    // exit.
    Press(TCL_SW_TEST);
    EXPECT_EQ(2, st.m_Region);
    EXPECT_EQ(1, test.GetMenuCount());
    Render();
    EXPECT_EQ("  REGION         EX", Shown("  REGION"));
    Press(TCL_SW_TEST);
    Tick(0);
    EXPECT_EQ(0, test.GetMenuCount());

    // Two digits are too few for a version and a build, so they are drawn as a plain number.
    root.Write("boot/version", "01");
    progs.Answer("", 1);
    TCL_SYSTEM_INFORMATION_MENU again;
    // It takes over from the fixture's programs with no answer for lspci, so the base board is not
    // found and the firmware line is left out.
    FakePrograms none;
    Open(&again);
    Render();
    EXPECT_EQ("  BOOT VERSION   1", Shown("BOOT VERSION"));
    EXPECT_EQ(nullptr, draw.Find("FIRM VERSION"));
}

TEST_F(MenuWalk, DebugNetworkHasNoNameServersAndPrintsBothCopies)
{
    TCL_NETWORK_SETTING_DBG_MENU menu;
    Open(&menu);
    Render();
    EXPECT_EQ("DEBUG NETWORK", Shown("DEBUG"));
    EXPECT_EQ(nullptr, draw.Find("DNS"));
    EXPECT_EQ("MAC ADDRESS      00:00:00:00:00:00", Shown("MAC")) << "no such interface here";
    std::string out = Printed([&] {
        test.DeleteMenu();
        Tick(0);
    });
    size_t first = out.find("m_Eth1.m_Flag           ");
    ASSERT_NE(std::string::npos, first) << out;
    // Searching from first + 1 demands a second match, so the same field has to be printed once
    // for each copy.
    EXPECT_NE(std::string::npos, out.find("m_Eth1.m_Flag           ", first + 1));
    EXPECT_EQ(std::string::npos, out.find("Dns"));
    EXPECT_EQ(std::string::npos, out.find("save setting")) << "nothing changed";
}

TEST_F(MenuWalk, NetworkSettingShowsTheTypeAndItsLinks)
{
    root.Write("proc/net/dev", "  eth0: 1\n  eth1: 2\n");
    TCL_NETWORK_SETTING_MENU menu;
    Open(&menu);
    Render();
    EXPECT_EQ("  NETWORK TYPE        MAIN", Shown("NETWORK TYPE"));
    EXPECT_NE(nullptr, draw.Find("DEBUG NETWORK"));
    EXPECT_EQ(nullptr, draw.Find("EXTENDED"));
    menu.SetCursor(1); // MAIN NETWORK
    Tick(0);
    Press(TCL_SW_TEST);
    // The submenu is a member of the menu that links to it, so TEST pushes that very object on top
    // of the stack.
    EXPECT_EQ(&menu.m_Main, test.GetTopMenu());
}

} // namespace
