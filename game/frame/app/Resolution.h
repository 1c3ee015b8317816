// The display resolution of the game: the 26-row screen-size table, the row the DIP
// switches chose, the width of the off-screen game scene, and the size queries the
// framework, the sprite layer and the screens ask.
#pragma once

#include <cstdint>

constexpr int SCREEN_SIZE_TYPES = 26;
// The row the program starts with, before main reads the DIP switches.
constexpr uint32_t RESOLUTION_INITIAL_TYPE = 13;

// One row: render, window, monitor (CRT) sizes.
struct ScreenSize {
    uint32_t renderWidth, renderHeight;
    uint32_t windowWidth, windowHeight;
    uint32_t crtWidth, crtHeight;
};
static_assert(sizeof(ScreenSize) == 24);

extern const ScreenSize screenSizeTbl[SCREEN_SIZE_TYPES];
extern uint32_t eCurrentResolution;
extern uint32_t GameScreenWidth;
extern int32_t bIsChangeScreenMode;
extern uint32_t iWindowHandle;

// Bits 7..5 of the DIP-switch byte to a resolution type (1, 4, 10, 13, 6, 8, 17, 20).
uint32_t ResolutionTypeFromDipsw(uint8_t dipsw);

void SetResolutionType(unsigned type);
int SetInitialResolution(int argc, char** argv);
// The display resolution: the render size of the current type.
void GetResolution(unsigned* width, unsigned* height);
void GetAllWinResolution(unsigned* width, unsigned* height);
void GetCrtResolution(unsigned* width, unsigned* height);
// The 2D layout size by the screen-ratio class (1: 640 x 480, 2: 1280 x 768, else the
// display resolution); returns the class.
int GetSpriteResolution(unsigned* width, unsigned* height);
// The off-screen game scene: GameScreenWidth wide, the display's aspect.
void GetRenderResolution(unsigned* width, unsigned* height);
// bIsChangeScreenMode, cleared.
int CheckScreenMode();
// The model renderer's focus scale: 1.0 on 4:3, less on wider screens.
float AppScreenFocusScale(unsigned width, unsigned height);
