// STAND-IN CONTENT. The stages' sprite banks, labelled sprite sheets
// (CkScreenSprites.h) that a stage's first scene names:
// - a stage's common sprites (112 stage 1, 130 stage 2, 143 stage 3, 163 stage 5, 170
//   stage 6; stage 1's with its language twin 33), which
//   STAGESPRITESET hands to the player manager: scenes 0 and 1 the players' stage
//   damage screens, crop table 2, atlas 3. Each scene has the 20 animation banks the
//   damage table plays on stage scenes, 0-9 laid out for 5:3 screens and 10-19 for the
//   others, bank b reading "130/0 stage 2 player 1 damage b";
// - a stage's intro telop (114 stage 1, 132 stage 2, 165 stage 5, 172 stage 6), which
//   TELOPCREATE shows: scene 0, crop table 1, atlas 2, animation bank 0 for 5:3 screens
//   and 1 for the others, reading "132/0 stage 2 intro telop"; each with its language
//   twin (34, 36, 37, 38), the same bank whose atlas reads "36/0 stage 2 intro telop".
#pragma once

#include "tools/contentkit/content/CkScreenSprites.h"

#include <vector>

struct CkStageSpriteSet {
    int stage;      // 1 to 6
    int common;     // -1: none
    int commonTwin; // the common bank's language twin; -1: none
    int intro;      // -1: none
    int twin;       // the intro's language twin
};
extern const std::vector<CkStageSpriteSet> CK_STAGE_SPRITE_BANKS;

// The common sheet's items.
constexpr int CK_STAGE_SPRITE_PLAYER_SCENES = 2;
constexpr int CK_STAGE_SPRITE_CROPS_ITEM = 2;
constexpr int CK_STAGE_SPRITE_TEXTURE_ITEM = 3;
// Damage screens on stage scenes play banks 0-9 on 5:3 screens, 10-19 on the others.
constexpr int CK_STAGE_SPRITE_DAMAGE_BANKS = 20;
constexpr int CK_STAGE_SPRITE_FIRST_OTHER = 10;
// The intro sheet's items.
constexpr int CK_STAGE_TELOP_SCENE = 0;
constexpr int CK_STAGE_TELOP_CROPS_ITEM = 1;
constexpr int CK_STAGE_TELOP_TEXTURE_ITEM = 2;
// The telop stays up three seconds.
constexpr int CK_STAGE_TELOP_FRAMES = 180;

// The labelled sheet bank `bank` is written from (an intro's twin reads its own
// number), or null when it is none of these banks.
const CkSpriteSheetDesc* CkStageSpriteSheet(int bank);

// The banks of a stage's sprites, twins as variants of the banks they stand for.
std::vector<CkBank> CkStageSpriteBanks(int stage);
