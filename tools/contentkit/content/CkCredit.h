// Bank 62, the credit display (language 1 reads its twin, bank 31): scenes 0-14
// ("HCSC"), one crop table (15, "HCSA") and its labelled atlas (16, "HTEX"). Each scene
// is one family of one cast with 96 animation banks of 60 frames, and each bank shows
// what the credit manager plays it for, at a place of its own in the layout the bank is
// made for (1280 x 768 for the banks of 5:3 screens, else 640 x 480):
//   0        the panel, "<file>/0 CREDIT", left of the credit text (player 0's place)
//            or at the top right (player 1's banks 2 and 4, 7 and 9)
//   3 - 8    the credit text's characters, one scene a place from left to right:
//            the banks of a digit show the digit alone, the blank's paper, the slash's
//            "/"
//   9        free play, "<file>/9 FREE PLAY", in the credit text's place
//   10, 11,  the prompt under the panel: "<file>/10 INSERT COIN" (no credit),
//   14       "<file>/11 ADD COIN" (part of a start paid), "<file>/14 PRESS START"
//   2, 1     in the prompt's place, the cost of a start ("<file>/2 START 3 CREDITS")
//            and of a continue ("<file>/1 CONTINUE 3 CREDITS"), by bank
// Every other bank of a scene shows "<file>/<scene>" at the origin. So a newcomer reads
// the credits and what a coin or a start does, and a frame read back still names the
// bank and scene of every cell.
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <string>

constexpr int CK_CREDIT_BANK = 62;
constexpr int CK_CREDIT_TWIN_BANK = 31;
constexpr int CK_CREDIT_SCENES = 15;
constexpr int CK_CREDIT_CROPS_ITEM = 15;
constexpr int CK_CREDIT_TEXTURE_ITEM = 16;

// What bank `bank` of scene `scene` shows, as its cell's text, in bank file `file`
// ("" for the blank glyph's paper).
std::string CkCreditLabel(int file, int scene, int bank);
// Where it shows it: the top-left corner of its cell, in its layout's pixels, and the
// cell's size.
struct CkCreditPlace {
    float x, y;
    int width, height;
};
CkCreditPlace CkCreditPlaceOf(int scene, int bank);

// The crop table's crops (one per cell of the atlas) and the crop bank `bank` of scene
// `scene` shows.
int CkCreditCells();
int CkCreditCropId(int scene, int bank);

CkPicture CkCreditAtlas(int file);
Dblk::Scene CkCreditScene(int scene);
Dblk::TexCrops CkCreditCrops();
CkBank CkCreditBank();
