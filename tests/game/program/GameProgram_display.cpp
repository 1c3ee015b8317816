// The game program as the boot script runs it: a private state folder, the simulated
// board driven by an input script, and an end by SIGTERM, by the test switch or by a
// closed window, each in order with the marker left behind.
#include <gtest/gtest.h>

#include "platform/PlSystem.h"
#include "tests/fixtures/OneCore.h"
#include "tests/fixtures/TempDir.h"
#include "tests/game/program/GameProgramRun.h"
#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The simulated I/O board's test switch (system byte bit 7), pressed at JVS update `at`.
std::string TestSwitchAt(int at)
{
    return std::to_string(at) + " system 0 0x80\n" + std::to_string(at + 6) + " system 0 0\n";
}

// The switch does nothing while the power-on runs: pressed once after it (about 25
// updates) and again later.
std::string TestSwitchAfterPowerOn() { return TestSwitchAt(60) + TestSwitchAt(200); }

void ExpectOrderedEnd(const Started& game, const TempDir& dir)
{
    const std::string out = game.Out();
    const size_t init = out.find("MyApp::Initialize()");
    const size_t fin = out.find("MyApp::Finalize()");
    ASSERT_NE(std::string::npos, init) << out;
    ASSERT_NE(std::string::npos, fin) << out;
    EXPECT_LT(init, fin);
    EXPECT_EQ(1, game.Count("MyApp::Finalize()"));
    EXPECT_EQ("", dir.Read("state/tmp/orvoboot/test")) << "the marker";
    EXPECT_EQ((std::vector<std::string>{"test"}), dir.List("state/tmp/orvoboot"));
    // The records the power-on read (and wrote with the defaults) are in the backup memory.
    EXPECT_EQ(0x2000u, dir.Read("state/sim/eeprom.bin").size());
}

TEST(GameProgram, EndsInOrderOnSigterm)
{
    TempDir dir;
    Started game(dir, GameArgv(), "");
    ASSERT_TRUE(game.WaitFor("=== [")) << game.Out();
    // A hang-up changes nothing.
    game.Signal(SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(game.Ended()) << game.Out();
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    ExpectOrderedEnd(game, dir);
}

TEST(GameProgram, EndsInOrderOnTheTestSwitch)
{
    TempDir dir;
    Started game(dir, GameArgv(), TestSwitchAfterPowerOn());
    // Without the switch the game would run on past the limit.
    EXPECT_EQ(0, game.Wait()) << game.Out();
    EXPECT_EQ(1, game.Count("=== [9]")) << "ended in the warning screen, after the power-on: " << game.Out();
    ExpectOrderedEnd(game, dir);
}

// Started on a machine that gives it one core, with no renderer setting of the user's:
// the renderer still draws on a thread of its own (on the calling thread llvmpipe's
// AVX2 code faults under qemu-i386), and the game powers on into its warning
// screen and ends there in order on the test switch.
TEST(GameProgram, RunsItsFramesOnOneCore)
{
    TempDir dir;
    std::unique_ptr<Started> game;
    {
        PinnedToOneCore pin;
        ASSERT_TRUE(pin.pinned());
        game = std::make_unique<Started>(dir, GameArgv(), TestSwitchAfterPowerOn(), GameFolder(), false,
                                         kRasterThreadsUnset);
    }
    ASSERT_TRUE(game->WaitFor("=== [9]", 1, 600)) << game->Out();
    EXPECT_EQ(1, RendererDrawingThreads(game->pid())) << "one drawing thread on one core";
    EXPECT_EQ(0, game->Wait(600)) << game->Out();
    EXPECT_EQ(1, game->Count("=== [9]")) << game->Out();
    ExpectOrderedEnd(*game, dir);
}

TEST(GameProgram, ClosedWindowEndsInOrderWithStatus3)
{
    TempDir dir;
    Started game(dir, GameArgv(), "");
    ASSERT_TRUE(game.WaitFor("=== [")) << game.Out();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    const Window w = FindWindow(d, kTitle);
    ASSERT_NE(0u, w);
    // What a window manager sends when the close button is pressed.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    EXPECT_EQ(3, game.Wait()) << game.Out();
    ExpectOrderedEnd(game, dir);
}

// A game started on a state folder that another program holds says who holds it and
// leaves before it opens a window or writes anything.
TEST(GameProgram, SecondProgramOnAHeldStateFolderExits)
{
    TempDir dir;
    PlSetRoot((dir.path() + "/state").c_str());
    char holder[64];
    ASSERT_EQ(1, PlLockStateFolder("testmode", holder, sizeof holder));
    Started game(dir, GameArgv(), "");
    const int status = game.Wait();
    PlUnlockStateFolder();
    PlSetRoot(nullptr);
    EXPECT_EQ(1, status) << game.Out();
    const std::string said = "is in use by testmode (pid " + std::to_string(getpid()) + ")";
    EXPECT_EQ(1, game.Count(said)) << game.Out();
    EXPECT_EQ(0, game.Count("MyApp::Initialize()")) << game.Out();
    EXPECT_EQ((std::vector<std::string>{"state.lock"}), dir.List("state")) << "nothing else written";
}

// The boot loop hands over once: the game's TEST starts the test program, whose EXIT
// (the same switch, its cursor starting on EXIT) starts the game again, which SIGTERM
// to the loop ends. The state folder is given relative to the folder the loop is
// started from, while each program runs in its own build folder: both share it.
TEST(GameProgram, BootLoopHandsOverToTheTestProgramAndBack)
{
    TempDir dir;
    Started boot(dir, {GAME_BOOT_SCRIPT, GAME_BUILD_DIR}, TestSwitchAfterPowerOn(), dir.path(), false, 0,
                 {"VARN_ROOT=state"});
    ASSERT_TRUE(boot.WaitFor("MODECTRL::OnRender MD_EXIT")) << boot.Out();
    ASSERT_TRUE(boot.WaitFor("MyApp::Initialize()", 2)) << boot.Out();
    boot.Signal(SIGTERM);
    EXPECT_EQ(0, boot.Wait()) << boot.Out();
    const std::string out = boot.Out();
    EXPECT_EQ(2, boot.Count("MyApp::Finalize()")) << out;
    EXPECT_EQ(1, boot.Count("MD_EXIT")) << out;
    EXPECT_LT(out.find("=== [9]"), out.find("MD_EXIT"));
    EXPECT_LT(out.find("MD_EXIT"), out.rfind("MyApp::Initialize()"));
    EXPECT_EQ("", dir.Read("state/tmp/orvoboot/test"));
}

// First start on an empty state folder with the generated data tree: the power-on
// builds the shaders and loads the resident banks, then the attract loop runs screen
// by screen up to the tutorial, each screen's banks loaded and freed with it. The
// tutorial plays 2880 frames of the game itself (1600 unpaused, eight captions of
// 160), which the emulated, software-rendered game takes far too long over (about 2
// frames a second on a loaded machine): the walk on from there (the demo's limit, the
// ranking, the advertise again) is the mode tests' (tests/game/screen).
TEST(GameProgram, PowersOnAndRunsTheAttractLoopModeByMode)
{
    TempDir dir;
    Started game(dir, GameArgv(), "", GameFolder());
    ASSERT_TRUE(game.WaitFor("=== [5]", 1, 700)) << game.Out();
    ASSERT_TRUE(game.WaitFor("entry : stage0t_0common", 1, 120)) << game.Out();
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    const std::string out = game.Out();
    const std::string powerOn = out.substr(0, out.find("=== ["));
    EXPECT_EQ(2, CountIn(powerOn, "STDSHADER SIZE")) << powerOn;
    EXPECT_EQ(18, CountIn(powerOn, "entry : ")) << powerOn;
    EXPECT_EQ(0, CountIn(out, "databank ")) << "no bank failed to load: " << out;
    // The post effects' eight programs (the glare loads the two blur programs too) come
    // from the data tree and build without a compile or link line.
    for (const char* name :
         {"Monochrome", "Sepia", "Solarization", "GaussH", "GaussV", "DoF", "Laplacian", "Posterization"}) {
        const std::string pair = std::string(" ") + name + ".dat0:0x";
        const int want = std::string(name).rfind("Gauss", 0) == 0 ? 2 : 1;
        EXPECT_EQ(want, CountIn(powerOn, "SHADER_SIZE" + pair)) << name << " in " << powerOn;
        EXPECT_EQ(0, CountIn(powerOn, pair + "0 ")) << name << " is missing";
    }
    EXPECT_EQ(0, CountIn(out, "COMPILE")) << out;
    EXPECT_EQ(0, CountIn(out, "glLinkErr")) << out;
    const std::vector<int> modes = ModeLines(out);
    // The attract play (1) ends only when its script reports its end.
    EXPECT_EQ((std::vector<int>{9, 10, 1, 2, 5}), modes) << out;
    EXPECT_EQ(0, CountIn(out, "EVENT: ")) << "no script stopped on a fault: " << out;
    // The attract play's script loads its room and the board ids' glyphs (the logo
    // screen freed them), which go with the mode.
    const std::string adver = out.substr(out.find("=== [1]"), out.find("=== [2]") - out.find("=== [1]"));
    for (const char* line : {"entry : advertise", "entry : logo", "free : advertise", "free : logo"})
        EXPECT_EQ(1, CountIn(adver, line)) << line << " in " << adver;
    // The tutorial's script loads its room after the tutorial's own bank.
    const std::string tutorial = out.substr(out.find("=== [5]"));
    EXPECT_LT(tutorial.find("entry : tutorial"), tutorial.find("entry : stage0t_0common")) << tutorial;
    // The title's own banks live and die with it.
    const std::string title = out.substr(out.find("=== [2]"), out.find("=== [5]") - out.find("=== [2]"));
    for (const char* line : {"entry : logo", "entry : title", "free : logo", "free : title"})
        EXPECT_EQ(1, CountIn(title, line)) << line << " in " << title;
    EXPECT_EQ(0, CountIn(powerOn + title, "free : AAA")) << "resident banks stay";
    // The boot screens leave their markers for the next start.
    std::vector<std::string> markers = dir.List("state/var/tmp");
    std::sort(markers.begin(), markers.end());
    EXPECT_EQ((std::vector<std::string>{"mwlogo", "warning"}), markers);
}

// With both markers from an earlier start, the game run in `folder`: a coin in the
// attract play, then a start; ended by SIGTERM once its stage loads its scenery (or the
// time is up). Answers what it printed.
std::string CoinAndStart(const TempDir& dir, const std::string& folder)
{
    dir.Write("state/var/tmp/warning", "");
    dir.Write("state/var/tmp/mwlogo", "");
    // Four coins: a credit whatever the coin setting.
    const std::string script = "100 coin 0 1 4\n"
                               "160 player 0 1 0x80 0\n"
                               "170 player 0 1 0 0\n";
    Started game(dir, GameArgv(), script, folder);
    EXPECT_TRUE(game.WaitFor("=== [8]", 1, 300)) << game.Out();
    // The stand-in stage brings in its scenery's bank.
    EXPECT_TRUE(game.WaitFor("entry : stage01_00", 1, 60)) << game.Out();
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    return game.Out();
}

// The power-on leads straight to the attract play; a coin there gives the title, a
// start with the credit the game, whose stage loads its scenery.
TEST(GameProgram, ACoinGivesTheTitleAndAStartWithCreditTheGame)
{
    TempDir dir;
    const std::string out = CoinAndStart(dir, GameFolder());
    EXPECT_EQ((std::vector<int>{1, 2, 8}), ModeLines(out)) << out;
}

// A data tree beside a folder to run the game in, both under `dir`: every file of the
// built tree linked (by cp, a host program: a 32-bit directory listing under qemu can
// come back empty), except the bank file `cut`, whose first half alone is copied.
// Answers the folder to run in.
std::string TreeWithACutBank(const TempDir& dir, const std::string& cut)
{
    const std::string built = GameFolder().substr(0, GameFolder().rfind('/')) + "/fs";
    const std::string command = "cp -as '" + built + "' '" + (dir / "fs") + "' && mkdir '" + (dir / "run") + "'";
    if (std::system(command.c_str()) != 0)
        return "";
    std::ifstream in(built + "/test/" + cut, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || unlink((dir / ("fs/test/" + cut)).c_str()) != 0)
        return "";
    dir.Write("fs/test/" + cut, bytes.substr(0, bytes.size() / 2));
    return dir / "run";
}

// A credit bank cut in half takes no one's coin: the coin gives the title and a start
// with the credit the game, without the panel; one line says the pictures are missing.
TEST(GameProgram, ACutCreditBankStillStartsTheGameWithACoin)
{
    TempDir dir;
    const std::string run = TreeWithACutBank(dir, "credit.bnk");
    ASSERT_NE("", run);
    const std::string out = CoinAndStart(dir, run);
    EXPECT_EQ((std::vector<int>{1, 2, 8}), ModeLines(out)) << out;
    EXPECT_EQ(1, CountIn(out, "databank credit.bnk")) << "the cut bank failed to load: " << out;
    EXPECT_EQ(1, CountIn(out, "the credit pictures (bank 62) are missing")) << out;
}


// The share of the window's pixels within 24 of the colour in every channel; -1 when
// the window cannot be read.
float WindowShare(Display* d, Window w, CkRgba c)
{
    const WindowPicture picture = ReadWindow(d, w);
    return picture.rgb.empty() ? -1.0f : PictureShare(picture, c, 24);
}

// The title's effect, drawn in the game scene by the game's own effect manager, is the
// backdrop its two cells stand over: read back from the window while the title runs
// (entered with a coin in the attract play), much of the screen shows the effect's
// picture. Its colour is bank 180's alone.
TEST(GameProgram, TheTitleShowsItsEffectBehindItsCells)
{
    TempDir dir;
    dir.Write("state/var/tmp/warning", "");
    dir.Write("state/var/tmp/mwlogo", "");
    Started game(dir, GameArgv(), "100 coin 0 1 4\n", GameFolder());
    ASSERT_TRUE(game.WaitFor("=== [2]", 1, 300)) << game.Out();
    ASSERT_TRUE(game.WaitFor("entry : title", 1, 60)) << game.Out();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    const Window w = FindWindow(d, kTitle);
    ASSERT_NE(0u, w);
    const CkRgba paper = CkBankColour(CK_TITLE_BANK);
    // The effect starts once the banks are in; the title lasts 420 units, much longer
    // under emulation: looked at once a second until it shows or the title has ended.
    const int modes = game.Count("=== [");
    float best = 0.0f;
    for (int i = 0; i < 120 && best < 0.25f && game.Count("=== [") == modes && !game.Ended(); ++i) {
        best = std::max(best, WindowShare(d, w, paper));
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    XCloseDisplay(d);
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    EXPECT_GE(best, 0.25f) << "bank 180's effect fills the screen around the title's cells";
}

} // namespace
