// The stand-in pictures of bank 61's HUD (language 1 reads its twin, bank 30): each
// cell shows what the game plays it for, with a small "<file>/<item>" label naming its
// source, on the bank's paper, at the item's place (CK_HUD_PLACES):
//   27, 28   a player's life gauge: a pip a life; its life-lost banks the lives left
//            and a hollow pip for the life lost
//   21, 22   a player's grenades: a square a grenade
//   36, 37   the score's digit cells, 13 texels wide and without a label: the digit;
//            a leading zero in a paler ink
//   18-20    the continue countdowns (the game's, then the players'): "CONTINUE <n>"
//            counting 9 to 0 over the countdown bank's frames; then "GAME OVER"
//   31, 34   the reload prompt, "RELOAD"
//   4, 1, 3  a boss's life frame "BOSS", cancel frame "CANCEL", cancel-line marker
//            "LINE"
//   2, 0     a boss's life bar and cancel bar: a bar filled by the share left that
//            the idle bank's frame stands for (full at frame 0, empty at the end)
// Every other item's banks show "<file>/57 <bank>" as every sprite bank's template
// does, as do those items' other banks (the wide ones "<file>/<item>", the digits' paper).
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <string>

// The steps a boss bar's fill is drawn in.
constexpr int CK_HUD_FILL_STEPS = 30;
// The cells of the countdown, the game-over and the reload prompt are this wide; the
// score's digits CK_HUD_DIGIT_WIDTH; the others the template's 64.
constexpr int CK_HUD_WIDE_CELL = 96;
constexpr int CK_HUD_DIGIT_WIDTH = 13;

// What a cell pictures.
enum class CkHudShows {
    kTemplate, // "<file>/57 <bank>"
    kLives,
    kLivesLost,
    kGrenades,
    kDigit,
    kLeadingZero,
    kCountdown,
    kGameOver,
    kReload,
    kBossFrame,
    kCancelFrame,
    kCancelLine,
    kBar, // value: the fill in CK_HUD_FILL_STEPS
};
struct CkHudMeaning {
    CkHudShows shows;
    int value; // the count, digit or fill; the bank for kTemplate
    int item;  // whose label it carries (-1 for none)
    bool operator==(const CkHudMeaning&) const = default;
};

// What bank `bank` of the scene of item `item` shows at frame `frame`.
CkHudMeaning CkHudMeaningOf(int item, int bank, float frame);

// The width of the cells the scene of item `item` shows.
int CkHudItemWidth(int item);

// The atlas's cells: their count, the cell of a meaning (-1 for none), its meaning,
// its texel rectangle (as wide as the cell) and its text ("" for a shape alone).
int CkHudCells();
int CkHudCellOf(const CkHudMeaning& m);
CkHudMeaning CkHudCellMeaning(int cell);
CkPictureLayout CkHudAtlasLayout();
CkCellRect CkHudCellArea(int cell);
std::string CkHudCellText(int file, int cell);

// The atlas of bank file `file`, the crop table (crop k cuts cell k) and the scene of
// item `item`.
CkPicture CkHudAtlas(int file);
Dblk::TexCrops CkHudCrops();
Dblk::Scene CkHudScene(int item);

// Puts the HUD's scenes, crop table and atlas into bank 61's list and its twin's.
void CkHudPut(CkBank* bank);
