// The desk player of the long runs: a person at the desk, driving the game's window
// through XTest from a thread of its own (GameProgramLong_display.cpp plays whole games
// with it). Its sight is DeskSight.h, its errands and cadence DeskCadence.h.
#pragma once

#include <gtest/gtest.h>

#include "tests/desk/DeskSight.h"
#include "tests/game/program/GameProgramRun.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A player at the desk for a game played on: the test's own X connection drives the
// pointer (player 1's gun), its buttons and the desk keys through XTest, watching the
// window as a person would. The gun sweeps the screen in rows of sixteen aims, each
// sweep's aims a quarter of their spacing beside the last's (over twenty sweeps each of
// the five rows is shot at every 64th of the width), a trigger pull at each; but while a
// boss's point marker shows (its weak point is open), every shot goes at the marker's
// point; a marker still there after 48 pulls at it may be a boss's catch, and every
// fourth pull at it from then on is followed by a shake of the gun (key F4) and its
// reload waited out. While the game's continue countdown shows, the desk pulls no
// trigger (a pull hurries the countdown on) but presses start, with a coin before each
// start after the first in case the credits ran out. Each press and each release is
// held until the game has read the board after it (Act), so a trigger is pulled
// every second frame, as the fight tests' model of the desk pulls it. Every 24 shots
// the gun leaves the window to reload, start pressed there too, and every fourth time
// the sub-weapon button; four coins every 40 shots, one after a shot, keep credits for
// the continues; both wait while the shots go at a marker, up to six shots
// (DeskErrands).
// The last boss's fight offers no continue: it is won on the lives brought into it,
// and it may take up to six (kDeskLastFightLives). So in the last stage's rooms (the test
// tells the desk when the stage begins; the desk knows the fight by the boss's life
// gauge, as a person does, for the fight's banks load ahead in the rooms) the desk
// reads its lives off the HUD, and with no more than that it holds its fire off the
// window until the rooms' zako have taken them and a continue gives it a full count, as
// a person at the cabinet would; once it has taken a continue there it holds no more,
// and lives lost again late in the rooms go into the fight as they are. Else it aims in the
// rooms at the zako it sees, as a person does (a sweep brings few of them down, and they
// strike), at their heads' cells, finding them by their figures' papers (DeskZakoAim),
// and sweeps the whole window while none shows. In the fight the sweep keeps to the
// middle half of the window, where the last boss stands, and takes nothing for a marker
// (that boss shows none; its body's and its attackers' colours read like the marker's).
// The game starts with four coins and a start in the attract play; from the ending on
// (the test tells the desk when it begins) no start is pressed and no coin put in.
// Where the desk is in the game is one state (DeskPhase), moved on by what it sees and
// by the test's word.
enum class DeskPhase {
    kStages,    // stages 1-5: the sweep, and shots at a boss's marker
    kLastRooms, // the last stage's rooms: shots at the zako seen, fire held when lives are few
    kHolding,   // the last rooms, fire held off the window until a continue
    kRenewed,   // the last rooms after a continue taken there: fire held no more
    kLastFight, // the last boss's fight: the sweep in the middle, no marker
    kEnding,    // the ending and the ranking: pulls go on, no start, no coin
};

class DeskPlayer {
public:
    // `hits`: false for a desk that pulls every trigger off the window, never hitting.
    explicit DeskPlayer(bool hits = true) : hits_(hits), thread_([this] { Run(); }) {}
    ~DeskPlayer()
    {
        stop_ = true;
        thread_.join();
    }
    int Shots() const { return shots_; }
    int BossShots() const { return bossShots_; }
    // The shots aimed at zako seen on the window (in the last stage's rooms).
    int ZakoShots() const { return zakoShots_; }
    // The last stage has begun.
    void LastStageBegan()
    {
        DeskPhase stages = DeskPhase::kStages;
        phase_.compare_exchange_strong(stages, DeskPhase::kLastRooms);
    }
    // The game's ending has begun: as a person done with the game, the desk presses start
    // no more and puts in no more coins, for a start in the ranking that follows would
    // begin a new game on the credits left. Its pulls go on (they enter the name).
    void EndingBegan() { phase_ = DeskPhase::kEnding; }
    // The lives last read off the HUD as the last boss came, and the fewest read since
    // (-1 for none read).
    int LivesAtLastBoss() const { return livesAtLastBoss_; }
    int FewestLivesInTheLastFight() const { return fewestInLastFight_; }
    // The times the desk began to hold its fire in the last stage's rooms for a full count.
    int HeldForLives() const { return heldForLives_; }
    // The times the continue countdown came up, and whether it shows at the last look.
    int Countdowns() const { return countdowns_; }
    bool CountdownShows() const { return countdownShows_; }
    // The trigger pulls, on the window and off it.
    int Triggers() const { return triggers_; }
    // The last stage as the desk saw it, for the failure message: each change of the
    // lives read, with the seconds since the stage began and the pulls by then; then the
    // last fight's seconds, pulls (at a marker), the frames seen and the time a look
    // at the window took.
    std::string LastStageDiary() const
    {
        std::lock_guard<std::mutex> lock(diaryMutex_);
        if (!fight_.looks)
            return diary_;
        using std::chrono::duration_cast;
        return diary_ + "; the fight: " +
               std::to_string(duration_cast<std::chrono::seconds>(fight_.length).count()) + " s, " +
               std::to_string(fight_.pulls) + " pulls (" + std::to_string(fight_.markerPulls) + " at a marker), " +
               std::to_string(fight_.frames) + " frames seen, a look " +
               std::to_string(duration_cast<std::chrono::milliseconds>(fight_.looking).count() / fight_.looks) +
               " ms";
    }

private:
    static bool InLastRooms(DeskPhase p)
    {
        return p == DeskPhase::kLastRooms || p == DeskPhase::kHolding || p == DeskPhase::kRenewed;
    }
    // The sweep keeps to the middle, where the last boss stands, from its fight on.
    static bool Middle(DeskPhase p) { return p == DeskPhase::kLastFight || p == DeskPhase::kEnding; }
    // Moves `*p` on to `to` unless the test moved the phase meanwhile (to the ending).
    bool Enter(DeskPhase* p, DeskPhase to)
    {
        if (!phase_.compare_exchange_strong(*p, to))
            return false;
        *p = to;
        return true;
    }
    void Run();
    // A cheap fingerprint of the window's picture: every eighth pixel of every eighth row.
    uint64_t Fingerprint();
    // Holds until the window shows a new picture after the call, or `limit` on a still one.
    void NextFrame(std::chrono::milliseconds limit = std::chrono::milliseconds(1500));
    // What the window shows before a pull: whether the game's continue countdown does,
    // and else the point a boss's point marker stands at (its sprite's top left corner),
    // when one shows: a patch of the common sprites' paper outside the cells of their
    // fixed places.
    struct Sight {
        bool countdown = false, marker = false, zako = false;
        int x = 0, y = 0;
        int lives = -1;
        bool lastFight = false;
    };
    Sight Look(DeskPhase phase);
    void Key(KeySym sym, bool down) { XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, sym), down, CurrentTime); }
    void Button(unsigned button, bool down)
    {
        triggers_ += button == 1 && down;
        XTestFakeButtonEvent(d_, button, down, CurrentTime);
    }
    // A press read by the game, then its release, each as soon as the game can read it:
    // at best a pull every second frame.
    void Pull(const std::function<void(bool)>& press)
    {
        Act(press, true);
        Act(press, false);
    }
    // The game reads the board once a frame, as the frame's drawing is done, before its
    // picture shows. So an act sent just after a new picture shows is read with the next
    // frame, and once that frame's picture shows, the desk may act again at once. Each
    // act after the first waits for a new picture from when the desk is ready for it:
    // one that showed while the desk looked at the window may have come too soon after
    // the last act to read it.
    void Act(const std::function<void(bool)>& press, bool down)
    {
        if (acted_)
            NextFrame();
        press(down);
        XFlush(d_);
        acted_ = true;
    }
    void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    Display* d_ = nullptr;
    Window w_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<DeskPhase> phase_{DeskPhase::kStages};
    const bool hits_;
    std::atomic<int> shots_{0}, bossShots_{0}, zakoShots_{0}, lives_{-1}, livesAtLastBoss_{-1},
        fewestInLastFight_{-1}, heldForLives_{0}, countdowns_{0};
    std::atomic<int> triggers_{0};
    std::atomic<bool> countdownShows_{false};
    // The last stage's lives read, a change at a time, and the last fight's tally.
    mutable std::mutex diaryMutex_;
    std::string diary_;
    struct FightTally {
        std::chrono::steady_clock::duration length{}, looking{};
        int looks = 0, pulls = 0, markerPulls = 0, frames = 0;
    } fight_;
    int framesSeen_ = 0;
    bool acted_ = false;
    std::thread thread_; // last: it starts at once
};

inline uint64_t DeskPlayer::Fingerprint()
{
    if (!w_)
        w_ = FindWindow(d_, kTitle, true);
    XWindowAttributes a;
    XImage* image = nullptr;
    if (w_ && XGetWindowAttributes(d_, w_, &a) && a.width > 0 && a.height > 0)
        image = XGetImage(d_, w_, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) {
        w_ = 0; // gone with its program, or not yet there
        return 0;
    }
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < a.height; y += 8)
        for (int x = 0; x < a.width; x += 8)
            h = (h ^ XGetPixel(image, x, y)) * 1099511628211ull;
    XDestroyImage(image);
    return h;
}

inline void DeskPlayer::NextFrame(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    const uint64_t before = Fingerprint();
    while (!stop_ && std::chrono::steady_clock::now() < until) {
        Sleep(10);
        if (Fingerprint() != before) {
            ++framesSeen_;
            return;
        }
    }
}

inline DeskPlayer::Sight DeskPlayer::Look(DeskPhase phase)
{
    Sight s;
    const WindowPicture p = w_ ? ReadWindow(d_, w_) : WindowPicture{};
    if (p.rgb.empty())
        return s;
    const DeskPixels rgb = [&](int x, int y) { return p.At(x, y); };
    // One search of the window's paper serves both reads.
    const std::vector<DeskPatch> patches = DeskPaperPatches(p.width, p.height, rgb);
    s.countdown = DeskContinueShows(patches, p.width, p.height, rgb);
    s.lastFight = InLastRooms(phase) && DeskBossGaugeShows(patches);
    // The last boss shows no marker: what reads as one there is its body or its attackers.
    s.marker = !s.countdown && !s.lastFight && !Middle(phase) &&
               DeskMarkerAim(patches, p.width, p.height, &s.x, &s.y);
    s.lives = DeskLives(p.width, p.height, rgb);
    // In the last stage's rooms the desk aims at the zako it sees.
    s.zako = !s.countdown && !s.marker && InLastRooms(phase) && !s.lastFight &&
             DeskZakoAim(p.width, p.height, rgb, &s.x, &s.y);
    return s;
}

inline void DeskPlayer::Run()
{
    d_ = XOpenDisplay(nullptr);
    if (!d_)
        return;
    // A window gone with its program (the game's end) is read no more: not a fatal X error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window root = DefaultRootWindow(d_);
    auto offWindow = [&] { XWarpPointer(d_, None, root, 0, 0, 0, 0, kDeskWidth + 100, kDeskHeight / 2); };
    auto coins = [&](int n) {
        for (int i = 0; i < n && !stop_; ++i)
            Pull([&](bool down) { Key(XK_5, down); });
    };
    while (!stop_ && !FindWindow(d_, kTitle, true))
        Sleep(500);
    offWindow();
    coins(4);
    Pull([&](bool down) { Key(XK_1, down); });
    int markerShots = 0, starts = 0;
    DeskErrands errands;
    using Clock = std::chrono::steady_clock;
    Clock::time_point stageFrom{}, fightFrom{};
    int fightFrames = 0;
    auto seconds = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::seconds>(d).count(); };
    auto note = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(diaryMutex_);
        diary_ += line;
    };
    for (int shot = 0; !stop_;) {
        const Clock::time_point lookFrom = Clock::now();
        DeskPhase phase = phase_;
        const Sight sight = Look(phase);
        const bool lastStage = phase != DeskPhase::kStages;
        if (lastStage && stageFrom == Clock::time_point{})
            stageFrom = lookFrom;
        // The last boss's fight has begun: the sweep keeps to the middle from now on, and
        // the lives last read are those brought in.
        if (sight.lastFight && Enter(&phase, DeskPhase::kLastFight)) {
            livesAtLastBoss_ = lives_.load();
            fightFrom = lookFrom;
            fightFrames = framesSeen_;
            note("; the fight from " + std::to_string(seconds(fightFrom - stageFrom)) + " s");
        }
        if (Middle(phase)) {
            std::lock_guard<std::mutex> lock(diaryMutex_);
            fight_.looking += Clock::now() - lookFrom;
            ++fight_.looks;
        }
        if (lastStage && sight.lives >= 0 && sight.lives != lives_)
            note(" " + std::to_string(seconds(lookFrom - stageFrom)) + " s: " + std::to_string(sight.lives) +
                 " lives (pull " + std::to_string(shots_) + ");");
        if (sight.lives >= 0) {
            lives_ = sight.lives;
            if (Middle(phase) && (fewestInLastFight_ < 0 || sight.lives < fewestInLastFight_))
                fewestInLastFight_ = sight.lives;
        }
        countdownShows_ = sight.countdown;
        if (sight.countdown) {
            if (phase == DeskPhase::kLastRooms || phase == DeskPhase::kHolding)
                Enter(&phase, DeskPhase::kRenewed);
            countdowns_ += starts == 0;
            if (starts++ > 0)
                coins(1);
            Pull([&](bool down) { Key(XK_1, down); });
            continue;
        }
        starts = 0;
        const bool fewLives = sight.lives > 0 && sight.lives <= kDeskLastFightLives;
        if (phase == DeskPhase::kLastRooms && fewLives && Enter(&phase, DeskPhase::kHolding))
            offWindow(), ++heldForLives_;
        if (phase == DeskPhase::kHolding) {
            if (fewLives) {
                NextFrame();
                continue;
            }
            Enter(&phase, DeskPhase::kLastRooms);
        }
        int x = 0, y = 0;
        DeskSweepPoint(shot++, &x, &y, Middle(phase));
        const bool boss = sight.marker;
        if (boss || sight.zako)
            x = sight.x, y = sight.y;
        bossShots_ += boss;
        zakoShots_ += sight.zako;
        if (Middle(phase)) {
            std::lock_guard<std::mutex> lock(diaryMutex_);
            fight_.length = Clock::now() - fightFrom;
            ++fight_.pulls;
            fight_.markerPulls += boss;
            fight_.frames = framesSeen_ - fightFrames;
        }
        if (!hits_)
            offWindow();
        else if (w_)
            XWarpPointer(d_, None, w_, 0, 0, 0, 0, x, y);
        Pull([&](bool down) { Button(1, down); });
        ++shots_;
        markerShots = boss ? markerShots + 1 : 0;
        if (DeskShakes(markerShots)) {
            Pull([&](bool down) { Key(XK_F4, down); });
            for (int i = 0; i < kDeskShakeWaitFrames; ++i)
                NextFrame();
        }
        const DeskErrands::Due due = errands.After(boss);
        if (due.reload) {
            offWindow();
            Pull([&](bool down) {
                Button(1, down);
                if (phase_ != DeskPhase::kEnding)
                    Key(XK_1, down);
                if (due.subWeapon)
                    Button(3, down);
            });
        }
        if (due.coin && phase_ != DeskPhase::kEnding)
            coins(1);
    }
    XCloseDisplay(d_);
}
