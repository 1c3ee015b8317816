// The game program run out of process as the boot script runs it, for the tests of
// whole runs: the program started in the background on a private state folder with an
// input script, its output read back mode by mode, and its window found and read.
#pragma once

#include "tests/fixtures/TempDir.h"
#include "tests/fixtures/TmProgramRun.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

inline constexpr const char* kTitle = "ZeLL(VARNHOLM)";

// A program started in the background with standard output and error in one file.
class Started {
public:
    // `cwd` empty: the test's own folder. `desk`: no input script, so the pointer and
    // the keys drive the simulated board, as at the desk. `rasterThreads`: llvmpipe's
    // worker threads when not the usual two (a long run alone on the machine draws its
    // frames faster with more).
    Started(const TempDir& dir, std::vector<std::string> argv, const std::string& script, const std::string& cwd = "",
            bool desk = false, int rasterThreads = 0)
        : dir_(dir)
    {
        dir.Write("script.txt", script);
        std::vector<std::string> env = TmProgramEnvironment(dir); // DIP switches 0: 640 x 480
        if (desk)
            std::erase_if(env, [](const std::string& v) { return v.rfind("VARN_SIM_SCRIPT=", 0) == 0; });
        if (rasterThreads > 0) {
            std::erase_if(env, [](const std::string& v) { return v.rfind("LP_NUM_THREADS=", 0) == 0; });
            env.push_back("LP_NUM_THREADS=" + std::to_string(rasterThreads));
        }
        std::vector<char*> envp = TmSpawnList(env);
        std::vector<char*> args = TmSpawnList(argv);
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

inline std::vector<std::string> GameArgv()
{
    std::vector<std::string> argv;
    if (std::string(GAME_EMULATOR).size())
        argv.push_back(GAME_EMULATOR);
    argv.push_back(GAME_PROGRAM);
    return argv;
}



// The window of the given title among the root window's children; `prefix`: the first
// whose title starts with it (the desk appends the board's outputs to the title).
inline Window FindWindow(Display* d, const char* title, bool prefix = false)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (prefix ? std::string(name).rfind(title, 0) == 0 : std::string(name) == title)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The folder the game runs in, as the boot script starts it: its data tree is ../fs.
inline std::string GameFolder()
{
    const std::string program = GAME_PROGRAM;
    return program.substr(0, program.rfind('/'));
}

// The "=== [m]" lines in order.
inline std::vector<int> ModeLines(const std::string& out)
{
    std::vector<int> modes;
    for (size_t at = out.find("=== ["); at != std::string::npos; at = out.find("=== [", at + 1))
        modes.push_back(atoi(out.c_str() + at + 5));
    return modes;
}

inline int CountIn(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}


// The window's picture, top row first, RGB; empty when the window cannot be read.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // The red, green and blue bytes of pixel (x, y), y from the top.
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

inline WindowPicture ReadWindow(Display* d, Window w)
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
    // A 24-bit screen's pixels read in place as 32-bit words, blue first: a library call
    // a pixel took as long as the image's transfer, and the desk reads the window before
    // every pull.
    const bool words = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                       image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int y = 0; y < a.height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(image->data) + size_t(y) * size_t(image->bytes_per_line);
        for (int x = 0; x < a.width; ++x, to += 3) {
            if (words) {
                to[0] = row[4 * x + 2], to[1] = row[4 * x + 1], to[2] = row[4 * x];
                continue;
            }
            const unsigned long p = XGetPixel(image, x, y);
            to[0] = uint8_t((p & image->red_mask) >> 16);
            to[1] = uint8_t((p & image->green_mask) >> 8);
            to[2] = uint8_t(p & image->blue_mask);
        }
    }
    XDestroyImage(image);
    return out;
}

// The share of the picture's pixels within `tolerance` of the colour in every channel.
inline float PictureShare(const WindowPicture& p, CkRgba c, int tolerance)
{
    long near = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        near += std::abs(p.rgb[i] - c.r) <= tolerance && std::abs(p.rgb[i + 1] - c.g) <= tolerance &&
                std::abs(p.rgb[i + 2] - c.b) <= tolerance;
    return p.rgb.empty() ? 0.0f : float(near) / float(p.rgb.size() / 3);
}

// The text of each mode, from its "=== [m]" line to the next.
inline std::vector<std::string> ModeSections(const std::string& out)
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
inline int ModeSeconds(const std::string& section)
{
    int mode = 0;
    unsigned h = 0, m = 0, sec = 0;
    if (std::sscanf(section.c_str(), "=== [%d](%u:%u:%u)", &mode, &h, &m, &sec) != 4)
        return -1;
    return int(h * 3600 + m * 60 + sec);
}

// The banks a text loads ("entry : NAME") and frees ("free : NAME").
inline std::multiset<std::string> BankLines(const std::string& text, const std::string& what)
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
