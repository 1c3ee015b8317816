// The stand-in pictures of bank 61's HUD (language 1 reads its twin, bank 30): each
// cell shows what the game plays it for, with a small "<file>/<item>" label naming its
// source, on the bank's paper, at the item's place (CK_HUD_PLACES):
//   27, 28   a player's life gauge: "LIFE" and a pip a life; its life-lost banks the
//            lives left and a hollow pip for the life lost
//   21, 22   a player's grenades: "GRENADE" and a square a grenade
//   29, 32   a player's gun state: "GUN READY", "GUN LOCKED" while a catch, push-down
//            or throw blocks it, "GUN FREE" when the block ends
//   36, 37   the score's digit cells, 13 texels wide and without a label: the digit;
//            a leading zero in a paler ink
//   18-20    the continue countdowns (the game's, then the players'): "CONTINUE <n>"
//            counting 9 to 0 over the countdown bank's frames; then "GAME OVER"
//   31, 34   the reload prompt, "RELOAD"
//   23, 24   the headshot pop-up, "HEADSHOT +<score>" of its place in the chain
//   15, 16   the item pop-up, "ITEM +<score>" of the item kinds that play the bank
//   11, 12   the life-up pop-up, "LIFE +1"; 9, 10 the grenade-up pop-up, "GRENADE +1"
//   13, 14   the bonus pop-up, "BONUS x<n>" for the bell's n-th ring (2 to 20)
//   30, 33   a player's damage screen: "HIT <kinds>" for the damage kinds whose screen
//            the bank is; "HURT" for the screen under it that every hit shows, a row
//            below the item's place
//   17       the hold banner "STAND BY"; 25, 26 the players' hold sprites "HOLD FIRE";
//            35 the skip prompt, "START: SKIP" or "PLEASE WAIT"
//   38       the danger banner, "DANGER"
//   39-42    the catch HUD: the shake screen "GRABBED <picture>" (the catch kind's
//            picture, 0 to 7) and "RELEASED"; the gauge "ESCAPE" and a bar filled by the
//            share shaken off that its frame stands for, "ESCAPED", "PUSHED DOWN",
//            "RELEASED"; the shake prompt "SHAKE THE GUN" and the same outcomes; the
//            time bar "TIME LEFT", then "TIME SHORT"
//   4, 1, 3  a boss's life frame "BOSS", cancel frame "CANCEL", cancel-line marker
//            "LINE"
//   2, 0     a boss's life bar and cancel bar: a bar filled by the share left that
//            the idle bank's frame stands for (full at frame 0, empty at the end)
//   6, 7     a boss's point marker, its two looks: a target mark (a band of paper
//            shaped as a ring, or a diamond, on a clear cell) whose middle stands on
//            the point the boss marks, 32 texels high
// Every other item's banks show "<file>/57 <bank>" as every sprite bank's template
// does, as do those items' other banks (the wide ones "<file>/<item>", the digits' paper).
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <string>
#include <vector>

// The steps a bar's fill is drawn in.
constexpr int CK_HUD_FILL_STEPS = 30;
// The cells of the countdowns, the reload prompts, the life gauges, the gun states, the
// hold's banner, sprites and prompt and the danger banner are this wide; those of the
// grenades, the pop-ups, the damage screens and the catch HUD CK_HUD_WIDEST_CELL; the
// score's digits CK_HUD_DIGIT_WIDTH; the others the template's 64.
constexpr int CK_HUD_WIDE_CELL = 96;
constexpr int CK_HUD_WIDEST_CELL = 128;
constexpr int CK_HUD_DIGIT_WIDTH = 13;
// A point marker's cells: their size, the scene's pivot at their middle; the mark's
// paper, a band about that middle (the rest of the cell is clear, so that the boss shows
// through), spans CK_HUD_MARKER_PAPER texels across and down.
constexpr int CK_HUD_MARKER_WIDTH = 64, CK_HUD_MARKER_HEIGHT = 32, CK_HUD_MARKER_PAPER = 26;
constexpr int CK_HUD_MARKER_ITEMS[2] = {6, 7};
// The players' damage screens; the hurt screen, which every hit shows with the hit's
// screen over it, stands a row (CK_HUD_HURT_DROP texels) below the item's place.
constexpr int CK_HUD_DAMAGE_ITEMS[2] = {30, 33};
constexpr int CK_HUD_HURT_DROP = 16;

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
    kBar,       // value: the fill in CK_HUD_FILL_STEPS
    kMarker,    // value: the marker's item
    kGun,       // value: 0 ready, 1 locked, 2 free
    kHeadshot,  // value: the score
    kItemScore, // value: the score
    kLifeUp,
    kGrenadeUp,
    kBonus,     // value: the ring
    kHit,       // value: the damage kinds, a bit each
    kHurt,
    kStandBy,
    kHoldFire,
    kSkip,
    kWait,
    kDanger,
    kGrabbed,   // value: the picture
    kEscape,    // value: the fill in CK_HUD_FILL_STEPS
    kEscaped,
    kPushedDown,
    kReleased,
    kShake,
    kTimeLeft,
    kTimeShort,
};
struct CkHudMeaning {
    CkHudShows shows;
    int value; // the count, digit or fill; the bank for kTemplate
    int item;  // whose label it carries (-1 for none)
    bool operator==(const CkHudMeaning&) const = default;
};

// What bank `bank` of the scene of item `item` shows at frame `frame`.
CkHudMeaning CkHudMeaningOf(int item, int bank, float frame);

// The items whose scenes show what they stand for.
std::vector<int> CkHudShownItems();

// The width and height of the cells the scene of item `item` shows.
int CkHudItemWidth(int item);
int CkHudItemHeight(int item);

// The atlas's cells: their count, the cell of a meaning (-1 for none), its meaning,
// its texel rectangle (as wide and high as the cell) and its text ("" for a shape
// alone).
int CkHudCells();
int CkHudCellOf(const CkHudMeaning& m);
CkHudMeaning CkHudCellMeaning(int cell);
CkPictureLayout CkHudAtlasLayout();
CkCellRect CkHudCellArea(int cell);
std::string CkHudCellText(int file, int cell);

// The atlas of bank file `file` (empty when DejaVu Sans cannot be loaded or a cell's
// text and figure do not fit it), the crop table (crop k cuts cell k) and the scene of
// item `item`.
CkPicture CkHudAtlas(int file);
Dblk::TexCrops CkHudCrops();
Dblk::Scene CkHudScene(int item);

// Puts the HUD's scenes, crop table and atlas into bank 61's list and its twin's.
void CkHudPut(CkBank* bank);
