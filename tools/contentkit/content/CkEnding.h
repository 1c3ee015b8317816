// The ending's banks, which its script (extra script 2) loads and places:
// - bank 63 (ending): the ending's room, a room bank of the attract rooms' kind
//   (CkAttract.h) whose pictures read "ending room", its rail camera item 5;
// - bank 64 (ending_spr): the telop of each ending pattern 0-3 as a labelled sprite
//   sheet (CkScreenSprites.h): scenes 0-3 (scene k pattern k's), crop table 4, atlas 5.
//   Each scene has two animation banks, 0 laid out for 5:3 screens and 1 for the
//   others, both showing "64 ending pattern k" in the middle of the screen;
// - bank 32 (ENG_ending_spr), the twin language 1 reads in place of 64: the same bank
//   with its atlas reading "32 ending pattern k".
#pragma once

#include "tools/contentkit/content/CkScreenSprites.h"

#include <string>

constexpr int CK_ENDING_ROOM_BANK = 63;
constexpr int CK_ENDING_SPRITE_BANK = 64;
constexpr int CK_ENDING_SPRITE_TWIN = 32;
constexpr int CK_ENDING_PATTERNS = 4;
constexpr int CK_ENDING_CROPS_ITEM = 4;
constexpr int CK_ENDING_TEXTURE_ITEM = 5;

// The telops' sheet as bank `bank` (64 or its twin 32) labels it.
const CkSpriteSheetDesc& CkEndingSheet(int bank);
// "64 ending pattern 2"
std::string CkEndingLabel(int bank, int pattern);

CkBank CkEndingRoomBank();
// Bank 64 with its twin 32 as a variant.
CkBank CkEndingSpriteBank();
