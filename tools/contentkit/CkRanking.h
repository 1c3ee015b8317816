// The attract loop's ranking board: bank 70 (effect data 0 with its resources 1, one
// labelled quad; scenes 2-7 "HCSC": 2 row base, 3 letters, 4 row number, 5 score
// digit, 6 title, 7 grade; crop table 8 and its atlas 9, a labelled sprite sheet,
// CkScreenSprites.h), the backdrop's models in bank 126 (3D objects 0-31, each one
// labelled quad: 1 and 3 the floor, 31 a wall across it; their archive and one texture
// table each) and one labelled texture in each of banks 1 and 8. Row sprites sit at
// row 0's place; the board moves the others down.
#pragma once

#include "tools/contentkit/CkScreenSprites.h"

constexpr int CK_RANKING_BANK = 70;
constexpr int CK_RANKING_FIRST_SCENE = 2;
constexpr int CK_RANKING_SCENES = 8; // items 0 and 1 are the effect's
constexpr int CK_RANKING_CROPS_ITEM = 8;
constexpr int CK_RANKING_TEXTURE_ITEM = 9;
constexpr int CK_RANKING_ITEMS = 10;
constexpr int CK_BACKDROP_BANK = 126;
constexpr int CK_BACKDROP_MODELS = 32;

// Scene items 0 and 1 have no banks (their items are the effect's).
const CkSpriteSheetDesc& CkRankingSheet();
char CkRankingLetter(int code);

CkBank CkRankingBank();
// Bank 126's list: models 0-31, their archive, their tables. Later content of the
// bank goes after these.
std::vector<CkItem> CkBackdropItems();
// A bank holding one labelled texture (banks 1 and 8).
CkBank CkOneTextureBank(int bank);
