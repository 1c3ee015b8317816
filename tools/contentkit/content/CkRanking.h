// The attract loop's ranking board: bank 70 (effect data 0 with its resources 1, one
// labelled quad swinging for the board's length; scenes 2-7 "HCSC": 2 row base, 3
// letters, 4 row number, 5 score digit, 6 title, 7 grade; crop table 8 and its atlas 9,
// a labelled sprite sheet, CkScreenSprites.h), the backdrop's models in bank 126, the
// common texture of bank 1 (item 0) and bank 8's VR model (item 0, textured by its
// "HDDM" item 1, the loader's row for the bank). Row sprites sit at row 0's place; the
// board moves the others down.
//
// Bank 126 (stage01_zboss01) is shared with the stage-1 fight, so its layout holds
// three readings: items 0-3 effect data (0 and 1 data sets, 2 and 3 their resources,
// loaded as (0, 2) and (1, 3)); items 29-32 the breakable parts' collision meshes,
// which the props' content writes over the empty items left there; and the models,
// which the game finds by 3D object, counted over the model items in bank order: 32
// of them on the items between (objects 0-24 on items 4-28, 25-31 on 33-39), the
// board placing objects 1 and 3 (the floor) and 31 (a wall across it), the fight's
// breakable parts others. Then their archive and one texture table each (entry 0,
// which the board's texture swap replaces).
#pragma once

#include "tools/contentkit/content/CkScreenSprites.h"

constexpr int CK_RANKING_BANK = 70;
constexpr int CK_RANKING_FIRST_SCENE = 2;
constexpr int CK_RANKING_SCENES = 8; // items 0 and 1 are the effect's
constexpr int CK_RANKING_CROPS_ITEM = 8;
constexpr int CK_RANKING_TEXTURE_ITEM = 9;
constexpr int CK_RANKING_ITEMS = 10;
constexpr int CK_BACKDROP_BANK = 126;
constexpr int CK_BACKDROP_MODELS = 32;
constexpr int CK_BACKDROP_EFFECT_ITEMS = 4;
constexpr int CK_BACKDROP_FIRST_MESH = 29;
constexpr int CK_BACKDROP_LAST_MESH = 32;
constexpr int CK_RANKING_VR_BANK = 8;
constexpr int CK_COMMON_TEX_STAGE01_BANK = 1;
// The bank item of 3D object `object` of bank 126.
int CkBackdropModelItem(int object);

// Scene items 0 and 1 have no banks (their items are the effect's).
const CkSpriteSheetDesc& CkRankingSheet();
char CkRankingLetter(int code);

CkBank CkRankingBank();
// Bank 126's list as above. Later content of the bank goes after these.
std::vector<CkItem> CkBackdropItems();
// Bank 1: one texture, "1/0 common texture" (common texture slot 1).
CkBank CkCommonTexStage01Bank();
// Bank 8: VR model 0 and its texture 1 ("8/1 ranking VR").
CkBank CkRankingVrBank();
