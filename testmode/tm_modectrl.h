// The test program's controller and its GLUT callbacks. One controller exists, a local
// of main; the callbacks reach it only through MODECTRL::m_this.
#pragma once

#include "testmode/tm_gametest.h"
#include "testmode/tm_orvodraw.h"

#include <cstdint>

class MODECTRL {
public:
    MODECTRL();
    ~MODECTRL();

    void OnInit();
    void OnTick();
    void OnRender();
    void OnIdle();
    void OnKeyboard(unsigned char key, int x, int y);
    void OnExit();

    static MODECTRL* m_this;

    OrvoDraw m_Draw;
    CHILD* m_Child;
    int32_t m_Exit;
};

// One row of the game-mode table chosen by DIP-switch bits 7 to 5.
struct TmGameMode {
    const char* mode;
    unsigned width;
    unsigned height;
};
const TmGameMode& TmGameModeFor(uint8_t dipsw);

// Where the boot script looks for the test program's end.
constexpr const char* TM_EXIT_MARKER = "/tmp/orvoboot/test";

// The test-mode word of the shared context through the I/O manager: while it is 1 the
// arcade idle step leaves credit events and backup writes alone.
void TmSetTestModeFlag(unsigned flag);

// Frames counted by the menus run at 60 a second in a window too: OnIdle waits on the
// platform clock until 1/60 s after the previous frame while this is on.
void TmPaceFrames(bool on);

void OnDisplay();
void OnIdle();
void OnKeyboard(unsigned char key, int x, int y);
[[noreturn]] void OnExit();
void OnInit();

// Takes no arguments: the program has no options.
void CheckArg(int argc, char** argv);
