// The stand-in cell-sprite scene every sprite bank holds until a screen gets its own:
// one family of one cast (id 1), at (x, y) of the layout, whose face 0 lists 96
// patterns, pattern k being crop k of picture 0; 96 animation banks of 60 frames,
// bank k showing pattern k with a two-key colour track (white at frame 0, dimmed at
// the last frame); and one crop list for picture 0 whose crop k is cell k of the
// labelled atlas. Any animation number a screen asks for (0 to 95) then plays and
// shows which one it is.
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <functional>

constexpr int CK_SCENE_BANKS = 96;
constexpr int CK_SCENE_FRAMES = 60;
constexpr int CK_SCENE_CAST_ID = 1;
// The colour the track reaches at the last frame of every bank.
constexpr Dblk::Rgba CK_SCENE_DIMMED = {192, 192, 192, 255};

Dblk::Scene CkSceneTemplate(float x = 0, float y = 0);
// The template with its cast magnified `magnify` times about its middle, its face the
// size of a cell of `atlas`, and bank n showing crop cropOf(n) centred in the layout
// the bank is made for (1280 x 768 where wide(n), else 640 x 480), moved down by `drop`
// of the layout's height.
Dblk::Scene CkCentredScene(const CkPictureLayout& atlas, float magnify, const std::function<int(int)>& cropOf,
                           const std::function<bool(int)>& wide, float drop = 0.0f);
Dblk::TexCrops CkCropTemplate();

// One crop list for picture 0 of a labelled atlas: crop k (k below `count`) cuts the
// rectangle areaOf(k).
Dblk::TexCrops CkCellCrops(const char* textureName, int count, const std::function<CkCellRect(int)>& areaOf);

// The blocks as bank items carry them.
std::string CkSceneBlock(float x = 0, float y = 0);
std::string CkCropBlock();
