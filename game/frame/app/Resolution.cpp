/*
 * Holds the screen-size table and the index of the row in use, and answers the size queries from
 * that row. Start-up calls SetInitialResolution and then SetResolutionType with the row the DIP
 * switches give; both can lower GameScreenWidth but not raise it.
 */
#include "game/frame/app/Resolution.h"

#include "game/frame/shared/ConfigMgr.h"

const ScreenSize screenSizeTbl[SCREEN_SIZE_TYPES] = {
    {320, 240, 320, 240, 640, 480},         {640, 480, 640, 480, 640, 480},
    {1280, 480, 1280, 480, 1280, 480},      {640, 480, 1280, 480, 1280, 480},
    {800, 480, 800, 480, 800, 480},         {800, 480, 1600, 480, 1600, 480},
    {800, 600, 800, 600, 800, 600},         {800, 600, 1600, 600, 1600, 600},
    {1024, 600, 1024, 600, 1024, 600},      {1024, 600, 2048, 600, 2048, 600},
    {1024, 768, 1024, 768, 1024, 768},      {2048, 768, 2048, 768, 2048, 768},
    {1024, 768, 2048, 768, 2048, 768},      {1280, 768, 1280, 768, 1280, 768},
    {1280, 720, 1280, 720, 1280, 720},      {1280, 768, 2560, 768, 2560, 768},
    {1280, 768, 1280, 768, 1280, 960},      {1280, 1024, 1280, 1024, 1280, 1024},
    {1280, 1024, 2560, 1024, 2560, 1024},   {1280, 960, 1280, 960, 1280, 960},
    {1360, 768, 1360, 768, 1360, 768},      {1400, 1050, 1400, 1050, 1400, 1050},
    {1600, 1200, 1600, 1200, 1600, 1200},   {2048, 1536, 2048, 1536, 2048, 1536},
    {3072, 2304, 3072, 2304, 3072, 2304},   {4096, 3072, 4096, 3072, 4096, 3072},
};

uint32_t eCurrentResolution = RESOLUTION_INITIAL_TYPE;
uint32_t GameScreenWidth = 800;
int32_t bIsChangeScreenMode = 0;
uint32_t iWindowHandle = 0;

namespace {

// Indexed by DIP-switch bits 7..5.
constexpr uint32_t kDipswType[8] = {1, 4, 10, 13, 6, 8, 17, 20};

// The type only ever comes from the DIP table or the initial value; a stray one
// must still not read past the table.
const ScreenSize& Current() { return screenSizeTbl[eCurrentResolution < SCREEN_SIZE_TYPES ? eCurrentResolution : 0]; }

} // namespace

// The mask leaves three bits, so the index cannot pass 7. For example 0x60 gives index 3, which is
// row 13, 1280 x 768.
uint32_t ResolutionTypeFromDipsw(uint8_t dipsw) { return kDipswType[(dipsw & 0xE0) >> 5]; }

void SetResolutionType(unsigned type)
{
    // A type outside the table changes nothing, and the current row stays.
    if (type >= SCREEN_SIZE_TYPES)
        return;
    if (type != eCurrentResolution) {
        bIsChangeScreenMode = 1;
        eCurrentResolution = type;
    }
    // The scene width starts at 800: row 1 lowers it to 640, while row 13 with its 1280 leaves it.
    // A later, wider row does not raise it again.
    if (screenSizeTbl[type].renderWidth < GameScreenWidth)
        GameScreenWidth = screenSizeTbl[type].renderWidth;
}

int SetInitialResolution(int, char**)
{
    // Clears the change flag, so this must run before SetResolutionType or the change that call
    // reports would be lost.
    bIsChangeScreenMode = 0;
    iWindowHandle = 0;
    if (Current().renderWidth < GameScreenWidth)
        GameScreenWidth = Current().renderWidth;
    return 0;
}

void GetResolution(unsigned* width, unsigned* height)
{
    *width = Current().renderWidth;
    *height = Current().renderHeight;
}

void GetAllWinResolution(unsigned* width, unsigned* height)
{
    *width = Current().windowWidth;
    *height = Current().windowHeight;
}

void GetCrtResolution(unsigned* width, unsigned* height)
{
    *width = Current().crtWidth;
    *height = Current().crtHeight;
}

int GetSpriteResolution(unsigned* width, unsigned* height)
{
    const int ratio = ConfigMgr_GetScreenRatio();
    const ScreenSize& row = ratio == 1 ? screenSizeTbl[1] : ratio == 2 ? screenSizeTbl[13] : Current();
    *width = row.renderWidth;
    *height = row.renderHeight;
    return ratio;
}

void GetRenderResolution(unsigned* width, unsigned* height)
{
    // Multiplying before dividing keeps the integer result exact where it can be: 800 * 768 / 1280
    // gives 480.
    unsigned w, h;
    GetResolution(&w, &h);
    *width = GameScreenWidth;
    *height = GameScreenWidth * h / w;
}

int CheckScreenMode()
{
    // Reading clears the flag, so one change is reported to one caller.
    const int changed = bIsChangeScreenMode;
    bIsChangeScreenMode = 0;
    return changed;
}

// At 1280 x 768 this is 768 / 480 * 640 / 1280 = 0.8.
float AppScreenFocusScale(unsigned width, unsigned height)
{
    // Divided in this order in single precision, as the renderer's projection expects.
    return float(height) / 480.0f * 640.0f / float(width);
}
