// Bank 68, the whole-game ranking and the name entry: scenes 0-55 ("HCSC"), one crop
// table (56, "HCSA") and its labelled atlas (57, "HTEX"), written as a labelled sprite
// sheet (CkScreenSprites.h). The scenes: 0 name letters, 1 slot cursor, 2 and 3 the
// players' sights, 4 row number, 5 score digit, 6 timer, 7 frame, 8 rank letter,
// 9 title, 10-39 the character cells (letters A-Z 10-35, delete 36, end 37, blank 38,
// the further character 39), 40 gauge, 41 meter digit, 42-47 the stage ranks,
// 48 banner, 49 chain counts, 50 chain frame, 51-53 the grades, 54 and 55 the panels.
// Every animation bank a screen plays exists and shows "<scene>.<bank>" (letters,
// digits and the timer's seconds show what they stand for) at a place of its own in
// both layouts, player 1's sprites moved right by the screens; the character cells
// carry a hit quad on the cell's own place, no two of them overlapping.
#pragma once

#include "tools/contentkit/content/CkScreenSprites.h"

constexpr int CK_PLRANKING_BANK = 68;
constexpr int CK_PLRANKING_SCENES = 56;
constexpr int CK_PLRANKING_CROPS_ITEM = 56;
constexpr int CK_PLRANKING_TEXTURE_ITEM = 57;
constexpr int CK_PLRANKING_FIRST_CELL = 10;
constexpr int CK_PLRANKING_CELLS = 30;
// The character cells' animation banks: 0-4 for 5:3 screens, 5-9 the others.
constexpr int CK_PLRANKING_CELL_BANKS = 10;

const CkSpriteSheetDesc& CkPlRankingSheet();
// The scene item of character cell 0-29 (the screen's table: letters, the further
// character, delete, blank, end).
int CkPlRankingCellItem(int cell);
// The letter a code 0-26 shows.
char CkPlRankingLetter(int code);

CkBank CkPlRankingBank();
