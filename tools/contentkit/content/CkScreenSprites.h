// Labelled sprite banks of the 2-D screens described as data: scene items, one crop
// table and its atlas. Each scene is one family whose first cast shows, for each
// animation bank, one or more labelled cells of the atlas (a cell of its own per bank
// and per step of a frame track) at the scene's place in the layout the bank is made
// for: the 640 x 480 layout, or for the banks below `firstOtherBank` the 1280 x 768
// layout of 5:3 screens (the 640 x 480 place scaled by 5/3 and centred). A scene may
// carry two more casts: a hidden one and a hit quad of the first cast's size on the
// same place, drawn fully transparent (a screen reads its corners to hit-test). So a
// frame read back tells which bank, scene, animation bank and frame is up.
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// One step of a bank's picture: from `frame` on the cell shows `label`.
struct CkSpriteStep {
    int frame;
    std::string label;
};

struct CkSpriteSceneDesc {
    float x = 0, y = 0;          // the cell's middle in the 640 x 480 layout
    float magnify = 1.0f;        // times its texel size there
    float wideMagnify = 1.5f;    // ... on 5:3 screens
    int banks = 1;
    int firstOtherBank = 0;      // banks below this one are laid out for 5:3 screens
    int endFrame = 60;
    // A bank's own end frame, when some banks run longer (null: endFrame for all).
    std::function<int(int bank)> bankEnd;
    bool narrow = false;         // cells CK_SPRITE_NARROW texels wide (one character)
    bool hitQuad = false;        // casts 1 (hidden) and 2 (the hit quad)
    // Banks hidden on their frame 0 (a sprite held back by a start delay stays
    // unseen), and banks hidden on their last frame (a closing sprite that stops there
    // is gone). Null: none.
    std::function<bool(int bank)> appears, vanishes;
    // The steps of a bank; empty: one step at frame 0 labelled "<scene>.<bank>".
    std::function<std::vector<CkSpriteStep>(int bank)> steps;
};

constexpr int CK_SPRITE_CELL_WIDTH = 48;
constexpr int CK_SPRITE_CELL_HEIGHT = 16;

struct CkSpriteSheetDesc {
    int bank = 0;
    const char* textureName = "sprites";
    int cellWidth = CK_SPRITE_CELL_WIDTH; // texels; wider cells for longer labels
    std::vector<CkSpriteSceneDesc> scenes; // items 0..n-1; then crops, then atlas
};

constexpr int CK_SPRITE_NARROW = 12;
// The layout of 5:3 screens from the 640 x 480 one.
constexpr float CK_SPRITE_WIDE_SCALE = 5.0f / 3.0f;
constexpr float CK_SPRITE_WIDE_SHIFT = 320.0f / 3.0f;

// The steps of a bank as written (the default step filled in).
std::vector<CkSpriteStep> CkSpriteSteps(const CkSpriteSheetDesc& sheet, int scene, int bank);
// The atlas cell of a scene's bank's step (also its crop id), and the number of cells.
int CkSpriteCell(const CkSpriteSheetDesc& sheet, int scene, int bank, int step);
int CkSpriteCells(const CkSpriteSheetDesc& sheet);
// A scene's face pattern of a cell: its cells in order, bank by bank.
int CkSpritePattern(const CkSpriteSheetDesc& sheet, int scene, int bank, int step);
int CkSpritePatterns(const CkSpriteSheetDesc& sheet, int scene);

struct CkSheetPlace {
    float x, y;    // the cell's middle in the layout
    float magnify;
};
CkSheetPlace CkSheetPlaceOf(const CkSpriteSceneDesc& scene, bool wide);
inline bool CkSpriteWideBank(const CkSpriteSceneDesc& scene, int bank) { return bank < scene.firstOtherBank; }

CkPictureLayout CkSpriteAtlasLayout(const CkSpriteSheetDesc& sheet);
// The texels a crop cuts: its cell, or the cell's left part for a narrow scene.
CkCellRect CkSpriteCropArea(const CkSpriteSheetDesc& sheet, int cell);
CkRgba CkSpriteColour(const CkSpriteSheetDesc& sheet, int scene);

CkPicture CkSpriteAtlas(const CkSpriteSheetDesc& sheet);
Dblk::Scene CkSpriteScene(const CkSpriteSheetDesc& sheet, int scene);
Dblk::TexCrops CkSpriteCrops(const CkSpriteSheetDesc& sheet);

// The scene items and the crop table (no atlas: that needs the font), and the whole
// list with the atlas.
std::vector<CkItem> CkSpriteSceneItems(const CkSpriteSheetDesc& sheet);
std::vector<CkItem> CkSpriteItems(const CkSpriteSheetDesc& sheet);
// A sheet's bank with its language twin as a variant: the same scenes and crops (the
// same cells), only the atlas (the last item) reading the twin's labels.
CkBank CkSpriteBankWithTwin(const CkSpriteSheetDesc& sheet, const CkSpriteSheetDesc& twin);
