// The game program as the boot script runs it: a private state folder, the simulated
// board driven by an input script, and an end by SIGTERM, by the test switch or by a
// closed window, each in order with the marker left behind.
#include <gtest/gtest.h>

#include "game/screen/Advertise.h"
#include "game/screen/Ranking.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/fixtures/TempDir.h"
#include "tests/fixtures/TmProgramRun.h"
#include "tools/contentkit/CkAttract.h"
#include "tools/contentkit/CkLabel.h"
#include "tools/contentkit/CkLogo.h"
#include "tools/contentkit/CkRanking.h"
#include "tools/contentkit/CkSceneTemplate.h"
#include "tools/contentkit/CkScreenSprites.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kTitle = "ZeLL(VARNHOLM)";

// A program started in the background with standard output and error in one file.
class Started {
public:
    // `cwd` empty: the test's own folder.
    Started(const TempDir& dir, std::vector<std::string> argv, const std::string& script, const std::string& cwd = "")
        : dir_(dir)
    {
        dir.Write("script.txt", script);
        std::vector<std::string> env = TmProgramEnvironment(dir); // DIP switches 0: 640 x 480
        std::vector<char*> envp;
        for (std::string& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = dir / "out.txt";
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!cwd.empty())
            posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Started()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string Out() const { return dir_.Read("out.txt"); }
    // Waits until the output holds `text` `count` times; false after the time limit or
    // when the program ended first.
    bool WaitFor(const std::string& text, int count = 1, int seconds = 120)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            if (Count(text) >= count)
                return true;
            if (Ended())
                return Count(text) >= count;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int Count(const std::string& text) const
    {
        const std::string out = Out();
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++n;
        return n;
    }
    bool Ended()
    {
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_)
            ended_ = true;
        return ended_;
    }
    // The exit status, or -1 when it did not end within the limit or ended by a signal.
    int Wait(int seconds = 120)
    {
        for (int i = 0; i < seconds * 20 && !Ended(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    void Signal(int s) const { kill(pid_, s); }
    pid_t pid() const { return pid_; }

private:
    const TempDir& dir_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

std::vector<std::string> GameArgv()
{
    std::vector<std::string> argv;
    if (std::string(GAME_EMULATOR).size())
        argv.push_back(GAME_EMULATOR);
    argv.push_back(GAME_PROGRAM);
    return argv;
}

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

// The window of the given title among the root window's children.
Window FindWindow(Display* d, const char* title)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (std::string(name) == title)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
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
// to the loop ends.
TEST(GameProgram, BootLoopHandsOverToTheTestProgramAndBack)
{
    TempDir dir;
    Started boot(dir, {GAME_BOOT_SCRIPT, GAME_BUILD_DIR}, TestSwitchAfterPowerOn());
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

// The folder the game runs in, as the boot script starts it: its data tree is ../fs.
std::string GameFolder()
{
    const std::string program = GAME_PROGRAM;
    return program.substr(0, program.rfind('/'));
}

// The "=== [m]" lines in order.
std::vector<int> ModeLines(const std::string& out)
{
    std::vector<int> modes;
    for (size_t at = out.find("=== ["); at != std::string::npos; at = out.find("=== [", at + 1))
        modes.push_back(atoi(out.c_str() + at + 5));
    return modes;
}

int CountIn(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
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

// The window's picture, top row first, RGB; empty when the window cannot be read.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

WindowPicture ReadWindow(Display* d, Window w)
{
    WindowPicture out;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.width <= 0 || a.height <= 0)
        return out;
    XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image)
        return out;
    out.width = a.width;
    out.height = a.height;
    out.rgb.resize(size_t(a.width) * size_t(a.height) * 3);
    uint8_t* to = out.rgb.data();
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x, to += 3) {
            const unsigned long p = XGetPixel(image, x, y);
            to[0] = uint8_t((p & image->red_mask) >> 16);
            to[1] = uint8_t((p & image->green_mask) >> 8);
            to[2] = uint8_t(p & image->blue_mask);
        }
    XDestroyImage(image);
    return out;
}

// The share of the window's pixels within 24 of the colour in every channel; -1 when
// the window cannot be read.
float WindowShare(Display* d, Window w, CkRgba c)
{
    const WindowPicture picture = ReadWindow(d, w);
    if (picture.rgb.empty())
        return -1.0f;
    long near = 0;
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        const uint8_t* p = &picture.rgb[i];
        near += std::abs(p[0] - c.r) <= 24 && std::abs(p[1] - c.g) <= 24 && std::abs(p[2] - c.b) <= 24;
    }
    return float(near) / float(picture.width * picture.height);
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

// The text of each mode, from its "=== [m]" line to the next.
std::vector<std::string> ModeSections(const std::string& out)
{
    std::vector<std::string> sections;
    for (size_t at = out.find("=== ["); at != std::string::npos;) {
        const size_t next = out.find("=== [", at + 1);
        sections.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return sections;
}

// The seconds since power-on that a mode line gives, -1 when it gives none.
int ModeSeconds(const std::string& section)
{
    int mode = 0;
    unsigned h = 0, m = 0, sec = 0;
    if (std::sscanf(section.c_str(), "=== [%d](%u:%u:%u)", &mode, &h, &m, &sec) != 4)
        return -1;
    return int(h * 3600 + m * 60 + sec);
}

// The banks a text loads ("entry : NAME") and frees ("free : NAME").
std::multiset<std::string> BankLines(const std::string& text, const std::string& what)
{
    std::multiset<std::string> names;
    const std::string key = what + " : ";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        if (at > 0 && text[at - 1] != '\n')
            continue;
        const size_t from = at + key.size();
        names.insert(text.substr(from, text.find('\n', from) - from));
    }
    return names;
}

// The game window at 640 x 480, where every screen takes its 4:3 banks.
constexpr int kWalkWidth = 640, kWalkHeight = 480;

// Whether the advertise's two id lines start with "MAIN BD ID" and "BASE BD ID", each
// character read back as its own glyph cell better than as any other glyph.
bool ShowsTheBoardIdTitles(const WindowPicture& p)
{
    const int cropsItem = CkLogoCropsItem(CK_LOGO_GLYPH_SCENE);
    static const CkPicture atlas = CkLogoAtlas(CkLogoTextureItem(cropsItem));
    const CkPictureLayout layout = CkLogoAtlasLayout(cropsItem);
    const CkRgba paper = CkLogoColour(CK_LOGO_GLYPH_SCENE, CkLogoTextureItem(cropsItem));
    const struct {
        const char* text;
        int y;
    } lines[] = {{"MAIN BD ID", 360}, {"BASE BD ID", 390}};
    for (const auto& line : lines)
        for (int i = 0; line.text[i]; ++i) {
            if (line.text[i] == ' ')
                continue;
            auto mismatches = [&](int glyph) {
                const int crop = CkLogoCropId(CK_LOGO_GLYPH_SCENE, ADVERTISE_GLYPH_COUNT + glyph);
                return LabelInkMismatches(p.rgb, unsigned(p.width), float(157 + 13 * i), float(line.y), 1.0f,
                                          atlas, CkCellArea(layout, uint32_t(crop)), paper);
            };
            const int glyph = int(std::strchr(ADVERTISE_GLYPHS, line.text[i]) - ADVERTISE_GLYPHS);
            const int own = mismatches(glyph);
            if (own > 3)
                return false;
            for (int g = 0; g < ADVERTISE_GLYPH_COUNT; ++g)
                if (g != glyph && mismatches(g) <= own)
                    return false;
        }
    return true;
}

// The tutorial caption (0..7) whose opening or closing cell stands a quarter of the
// height above the middle, -1 for none.
int TutorialCaptionShown(const WindowPicture& p)
{
    static const CkPicture atlas = CkTutorialAtlas(CK_TUTORIAL_TEXTURE_LANGUAGE0);
    const CkPictureLayout layout = CkTutorialAtlasLayout();
    const CkRgba paper = CkTutorialColour(3, CK_TUTORIAL_TEXTURE_LANGUAGE0);
    const int cellW = int(float(layout.cellWidth) * CK_LOGO_MAGNIFY);
    const int cellH = int(float(layout.cellHeight) * CK_LOGO_MAGNIFY);
    const int left = p.width / 2 - cellW / 2, top = p.height / 4 - cellH / 2;
    for (int caption = 0; caption < 8; ++caption)
        // The 4:3 banks: opening 16 + 2i, closing the next.
        for (int bank : {16 + 2 * caption, 17 + 2 * caption})
            if (LabelInkMismatches(p.rgb, unsigned(p.width), float(left), float(top), CK_LOGO_MAGNIFY, atlas,
                                   CkCellArea(layout, uint32_t(CkTutorialCropId(3, bank))), paper) <= 4)
                return caption;
    return -1;
}

// The ranking rows (0 = the best) whose row number reads back at its place: rows 10
// to 6 and 5 to 1 share five places, 70 pixels apart. The cells dim as their
// animation runs, so each is read at the dimming of every frame.
std::set<int> RankingRowsShown(const WindowPicture& p)
{
    const CkSpriteSheetDesc& sheet = CkRankingSheet();
    static const CkPicture atlas = CkSpriteAtlas(sheet);
    const CkSpriteSceneDesc& scene = sheet.scenes[size_t(RANKING_SCENE_ROW_NUMBER)];
    std::set<int> rows;
    for (int r = 0; r < 10; ++r) {
        const int bank = 11 + r;
        const CkSheetPlace place = CkSheetPlaceOf(scene, CkSpriteWideBank(scene, bank));
        const CkCellRect cell = CkSpriteCropArea(sheet, CkSpriteCell(sheet, RANKING_SCENE_ROW_NUMBER, bank, 0));
        const float left = place.x - float(cell.w) * place.magnify / 2;
        const float top = place.y + float(r % 5) * 70.0f - float(cell.h) * place.magnify / 2;
        for (int frame = 0; frame < CK_SCENE_FRAMES; frame += 4) {
            const float last = float(CK_SCENE_FRAMES - 1);
            const float dim = (255.0f + (float(CK_SCENE_DIMMED.r) - 255.0f) * float(frame) / last) / 255.0f;
            if (LabelInkMismatches(p.rgb, unsigned(p.width), left, top, place.magnify, atlas, cell,
                                   CkSpriteColour(sheet, RANKING_SCENE_ROW_NUMBER), dim) <= 4) {
                rows.insert(r);
                break;
            }
        }
    }
    return rows;
}

// The whole attract loop from an empty state folder on the generated data tree, as
// the cabinet plays it: warning, logo, advertise, title, tutorial, demo, ranking and
// the advertise again, each screen in the real game with its own banks, which go
// with it. The window is read back while the loop runs: the advertise's board id
// titles in glyph cells, the tutorial's eight captions, the ten ranking rows. The
// tutorial alone is 2880 fixed frames (1600 unpaused, eight captions of 160), which the
// emulated, software-rendered game takes a long time over: the walk is left out of
// the default run (README, "Building by hand").
TEST(GameProgram, DISABLED_WalksTheWholeAttractLoopOnItsOwnScreens)
{
    TempDir dir;
    Started game(dir, GameArgv(), "", GameFolder());
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    // A window gone with its program (an early end) is read no more: not a fatal X error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window w = 0;
    bool boardIds = false;
    std::set<int> captions, rows;
    const auto start = std::chrono::steady_clock::now();
    // The eighth mode line is the second advertise; three hours at most.
    while (game.Count("=== [") < 8 && !game.Ended() &&
           std::chrono::steady_clock::now() - start < std::chrono::hours(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!w)
            w = FindWindow(d, kTitle);
        const std::vector<int> modes = ModeLines(game.Out());
        if (!w || modes.empty() || (modes.back() != 1 && modes.back() != 5 && modes.back() != 7))
            continue;
        const WindowPicture p = ReadWindow(d, w);
        if (p.width != kWalkWidth || p.height != kWalkHeight)
            continue;
        if (modes.back() == 1)
            boardIds = boardIds || ShowsTheBoardIdTitles(p);
        else if (modes.back() == 5) {
            if (const int caption = TutorialCaptionShown(p); caption >= 0)
                captions.insert(caption);
        } else {
            const std::set<int> shown = RankingRowsShown(p);
            rows.insert(shown.begin(), shown.end());
        }
    }
    XCloseDisplay(d);
    XSetErrorHandler(nullptr);
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    const std::string out = game.Out();
    std::vector<int> modes = ModeLines(out);
    modes.resize(std::min<size_t>(modes.size(), 8));
    ASSERT_EQ((std::vector<int>{9, 10, 1, 2, 5, 6, 7, 1}), modes) << out;
    EXPECT_EQ(0, CountIn(out, "databank ")) << "no bank failed to load: " << out;
    EXPECT_EQ(0, CountIn(out, "EVENT: ")) << "no script stopped on a fault: " << out;
    const std::vector<std::string> sections = ModeSections(out);
    // Each mode's banks go with it (all but the last, cut short by SIGTERM).
    for (size_t i = 0; i + 1 < 8; ++i) {
        SCOPED_TRACE(sections[i].substr(0, sections[i].find('\n')));
        EXPECT_EQ(BankLines(sections[i], "entry"), BankLines(sections[i], "free")) << sections[i];
    }
    const struct {
        size_t section;
        std::vector<const char*> banks;
    } own[] = {{2, {"advertise", "logo"}},
               {3, {"logo", "title"}},
               {4, {"tutorial", "stage0t_0common"}},
               {6, {"ranking", "AAB_ranking_vr", "AAA_COMMONTEX_stage01_all", "stage01_zboss01"}}};
    for (const auto& k : own)
        for (const char* bank : k.banks)
            EXPECT_EQ(1u, BankLines(sections[k.section], "entry").count(bank)) << bank << " in " << sections[k.section];
    // The advertise ends with its script: 300 units of walk-in, the movie (2 s), the
    // board ids for 240 units. A unit is at most a 60th of a second.
    const int adver = ModeSeconds(sections[3]) - ModeSeconds(sections[2]);
    EXPECT_GE(adver, (300 + 240) / 60 + 2 - 1) << "seconds, rounded to whole ones";
    // The demo reclaims memory before its movie, after the mode change's own reclaim.
    EXPECT_EQ(2, CountIn(sections[5], "AppGarbageCollectionOnce:")) << sections[5];
    EXPECT_TRUE(boardIds) << "the advertise's board ids in glyph cells";
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}), captions) << "the tutorial's captions read back";
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), rows) << "the ranking rows read back";
}

} // namespace
