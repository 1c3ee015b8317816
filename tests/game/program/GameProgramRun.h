// The game program run out of process as the boot script runs it, for the tests of
// whole runs: the program started in the background on a private state folder with an
// input script, its output read back mode by mode, and its window found and read.
#pragma once

#include "tests/fixtures/ProgramStarted.h"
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
