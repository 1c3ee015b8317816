// Bank 71, the stage result screen's sprites: scenes 0-11 ("HCSC": 0 bonus lives,
// 1 chain count, 2 chain frame, 3 rank letter, 4 title, 5 accuracy gauge, 6 rank mark,
// 7 rank count, 8 stage, 9 score digit, 10 and 11 the players' panels), one crop table
// (12, "HCSA") and its labelled atlas (13, "HTEX"). Every scene is one family of one
// cast with 96 animation banks of 60 frames; bank n shows the cell labelled
// "<scene>.<n>" on the scene's colour, at the scene's own place in the layout the bank
// is made for (1280 x 768 for the banks of 5:3 screens, else 640 x 480), so that a
// frame read back tells which sprite and bank is up and none hides another. The score
// digit is narrow: its significant-digit banks (1 and 4) show by frame the cells "0"
// to "9", its blank banks (2 and 5) a cell of paper alone, each digit on a colour of
// its own.
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <string>

constexpr int CK_RESULT_BANK = 71;
constexpr int CK_RESULT_SCENES = 12;
constexpr int CK_RESULT_CROPS_ITEM = 12;
constexpr int CK_RESULT_TEXTURE_ITEM = 13;
constexpr int CK_RESULT_ITEMS = 14;
constexpr int CK_RESULT_DIGIT_SCENE = 9;
// The digit scene's face patterns after its 96 bank cells: the digits 0-9, then blank.
constexpr int CK_RESULT_DIGIT_PATTERN = 96;
constexpr int CK_RESULT_BLANK_PATTERN = 106;
constexpr int CK_RESULT_DIGIT_WIDTH = 12;

// Where a scene's cell is drawn in a layout: its middle, and how many times its texel
// size.
struct CkResultPlace {
    float x, y;
    float magnify;
};
CkResultPlace CkResultPlaceOf(int scene, bool wide);
// The banks of a scene made for 5:3 screens: those below the scene's first bank for
// the other screens.
bool CkResultWideBank(int scene, int bank);

std::string CkResultLabel(int scene, int bank);
CkRgba CkResultColour(int scene);
// Paper of digit 0-9; 10 the blank.
CkRgba CkResultDigitColour(int digit);

// The atlas's cells: 96 per scene in scene order, then the ten digits and the blank.
CkPictureLayout CkResultAtlasLayout();
int CkResultCellOf(int scene, int bank);
int CkResultDigitCell(int digit);
// The crop id a face pattern of a scene shows (the crop ids are the cells').
int CkResultCropId(int scene, int pattern);
// The texels a crop cuts: a whole cell, or its left CK_RESULT_DIGIT_WIDTH texels for
// the digit scene's cells, the digits and the blank.
CkCellRect CkResultCropArea(int crop);

CkPicture CkResultAtlas();
Dblk::Scene CkResultScene(int scene);
Dblk::TexCrops CkResultCrops();

CkBank CkResultBank();
