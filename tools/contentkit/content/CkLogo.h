// Bank 67, the front-end sprite bank of the boot and attract screens: scenes 0-9
// ("HCSC": 0 logo, 1 coming soon, 2 rating, 4 I/O error, 5 glyphs, 7 and 8 title,
// 9 warning; 3 and 6 spare), crop tables 10-12 ("HCSA") and atlases 13-16 ("HTEX":
// 13 language 0 and 14 language 1 for crop table 10, 15 the glyphs' for 11, 16 the
// warning's for 12). Every scene is one family of one cast with 96 animation banks
// of 60 frames (one second at the frame step of 1); bank n shows the cell labelled
// "67/<scene> bank <n>" on a colour of the scene and the atlas (so of the language),
// magnified and centred in the layout the bank is made for (scene 7 lower), so that a frame read
// back tells which scene, bank and language is on screen. Scene 5 is the exception: it
// draws the board ids a character at a time, so bank i (5:3 screens) or 37 + i (the
// others) shows the advertise screen's character i alone in a small cell, unmagnified, its
// top-left corner where the line puts the character; its other banks an empty cell.
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <string>

constexpr int CK_LOGO_BANK = 67;
constexpr int CK_LOGO_SCENES = 10;
constexpr int CK_LOGO_FIRST_CROPS = 10;
constexpr int CK_LOGO_TEXTURE_LANGUAGE0 = 13;
constexpr int CK_LOGO_TEXTURE_LANGUAGE1 = 14;
constexpr int CK_LOGO_TEXTURE_GLYPHS = 15;
constexpr int CK_LOGO_TEXTURE_WARNING = 16;
constexpr int CK_LOGO_ITEMS = 17;
constexpr int CK_LOGO_GLYPH_SCENE = 5;
// Each cell of the other scenes is drawn this many times its texel size.
constexpr float CK_LOGO_MAGNIFY = 4.0f;
// The title shows scenes 7 and 8 together: scene 7 stands below the middle, by this
// part of the layout's height, so that both cells show.
constexpr int CK_LOGO_TITLE_LOWER_SCENE = 7;
constexpr float CK_LOGO_TITLE_DROP = 0.25f;

// The crop table (10, 11 or 12) a scene's patterns cut from; -1 outside 0..9.
int CkLogoCropsItem(int scene);
// The crop id (in picture 0 of that table) of animation bank `bank` of a scene.
int CkLogoCropId(int scene, int bank);
// The texture items that go with a crop table (the first; 10 has a second, 14).
int CkLogoTextureItem(int cropsItem);
// The crop table a texture item belongs to.
int CkLogoCropsOfTexture(int texture);

// Where a bank is laid out: the 1280 x 768 layout of 5:3 screens, or 640 x 480. The
// I/O error scene (4) keeps banks 0-3 for 5:3 screens, the others bank 0.
bool CkLogoWideBank(int scene, int bank);

std::string CkLogoLabel(int scene, int bank);
CkRgba CkLogoColour(int scene, int texture);

// The cell grid of a crop table's atlases: cells of 128 x 16 in 8 columns (the glyphs'
// of table 11: 12 x 16).
CkPictureLayout CkLogoAtlasLayout(int cropsItem);
CkPicture CkLogoAtlas(int texture);

Dblk::Scene CkLogoScene(int scene);
Dblk::TexCrops CkLogoCrops(int cropsItem);

CkBank CkLogoBank();
