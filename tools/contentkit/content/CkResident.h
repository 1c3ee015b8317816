// Item builders of the resident banks, shared by the generator's manifests and the
// tests that read the banks back: textures are labelled with the number of the bank
// file they are written under (a variant's own number), so each variant shows its
// own label and colour.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

// Small model and common textures: 64 x 64, four cells of 64 x 16.
CkPictureLayout CkSmallLayout();
// A set of `trunks` labelled quads (CkLabelledQuadEffect) at `dataItem` with its
// pictures at `resourceItem` of `bank`, by item.
std::map<int, CkItem> CkLabelledQuadSetItems(int bank, int dataItem, int resourceItem, int trunks);
// Two such sets as a bank's items 0 to 3: `data` (labelled quads, CkLabelledQuadEffect
// or shaped alike) at 0 and 1, then the pictures of its trunks at 2 and 3.
struct CkEffectData;
std::vector<CkItem> CkLabelledQuadSetPair(int bank, const CkEffectData& data);

// An "HTEX" (or "HDDM") item: a texture archive of `textures` labelled pictures.
CkItem CkTextureItem(const char (&tag)[5], int bank, int item, int textures, const CkPictureLayout& layout);

// Where a scene item of a sprite bank puts its cell: the top-left corner, in the
// 2-D layout's pixels.
struct CkSpritePlace {
    int item;
    float x, y;
};

// Sprite banks: `scenes` scene items, then `pairs` crop tables, then `pairs` atlas
// textures (crop table i goes with texture i), all in one list. Variants replace the
// textures with their own labels. A scene item without a place has its cell at the
// layout's origin.
CkBank CkSpriteBank(int bank, int scenes, int pairs, const std::vector<int>& variants,
                    const std::vector<CkSpritePlace>& places = {});
// Bank 62, the credit display, is tools/contentkit/content/CkCredit.h's.

// Common texture bank 0, the primitive bank 69. Bank 69: its picture (item 0), then
// one-node boxes as 3D objects 0 to CK_PRIMITIVE_MARKER_OBJECT (items 1 to 6; the
// game counts a bank's objects over its model items, and draws object 5 as the prop
// markers' model), their archive (item 7) with object k's picture, every cell
// labelled "69/k" on a colour of its own (CkPrimitiveBoxColour), and one texture
// table per box (the bank's numbers in CkFigureBanks.h, whose figure list counts the
// boxes).
CkBank CkCommonTextureBank();
CkBank CkPrimitiveBank();
CkRgba CkPrimitiveBoxColour(int object);
CkPicture CkPrimitiveBoxPicture(int object);

// Texture item per "VMDL" model of bank 7, in model order (the loader's assignment
// row for that bank): each names an "HDDM" item of the bank.
extern const std::vector<int> CK_VR_ROW_BANK7;

// An "HTTB" item choosing texture `entry` of its list's base archive.
CkItem CkTextureTableItem(uint32_t entry);
// One listing the entries in turn: a material motion's texture index chooses among them.
CkItem CkTextureTableItem(const std::vector<uint32_t>& entries);

// Items no reader takes yet stand as empty "HCCL" containers, which load as empty
// data containers.
CkItem CkEmptyItem();

// Bank 60, the common bank: effect data 0-2 (0 the box items' set) and resources 3-5,
// cameras 7-21, models 22, 23, 40, 44-51, 76-86 (3D objects 10 to 21 are the box
// items'), motions 52, 53, 55-68, subtitle fonts 69 (language 0) and 70 (language 1),
// textures 72, 74, 75, 92-102, the models' base archive 103 and their texture tables
// 104-125.
CkBank CkCommonBank();
// Bank 60's effect set that the game uses most of (the players' effects, the enemies'
// blood and the zako's death effects, which reach trunk 40): its item and trunk
// count; its resources are item CK_EFFECT_BIG_SET + 3, one labelled picture per trunk.
constexpr int CK_EFFECT_BIG_SET = 2;
constexpr unsigned CK_EFFECT_BIG_SET_TRUNKS = 41;
// What the player manager's HUD reads of bank 61: the scenes of its nine sprites,
// the crop table and the texture it cuts from (the texture paired with crops 54),
// and the highest animation bank it plays.
constexpr int CK_HUD_SCENE_ITEMS[] = {17, 25, 26, 35, 38, 39, 40, 41, 42};
constexpr int CK_HUD_CROPS_ITEM = 54;
constexpr int CK_HUD_TEXTURE_ITEM = 57;
constexpr int CK_HUD_LAST_ANIM_BANK = 33;
// The scene item of the game manager's continue countdown (with a place of its own).
constexpr int CK_GAME_COUNT_ITEM = 18;
// The scene items of a boss's life and cancel gauges, each with a place of its own.
constexpr int CK_BOSS_GAUGE_ITEMS[] = {0, 1, 2, 3, 4};
// The life gauge's frame, shown through a boss's fight.
constexpr int CK_BOSS_LIFE_FRAME_ITEM = CK_BOSS_GAUGE_ITEMS[4];
// Bank 61's screen elements each at a place of their own inside the smallest layout
// (640 x 480): player 0 on the left, player 1 on the right, the shared banners, gauge
// and captions in the middle. The credit display (bank 62) keeps the top-left corner
// and is drawn over the HUD; the score digits run up to seven steps of 13 to the left
// of their place. So a frame tells which element is up and none hides another.
extern const std::vector<CkSpritePlace> CK_HUD_PLACES;
// The two players' score digits and life gauges.
constexpr int CK_HUD_SCORE_ITEMS[2] = {36, 37};
constexpr int CK_HUD_LIFE_ITEMS[2] = {27, 28};
// Bank 61, the common sprites, with CK_HUD_PLACES; language 1 reads bank 30.
constexpr int CK_HUD_BANK = 61, CK_HUD_TWIN_BANK = 30;
CkBank CkHudSpriteBank();
// Whether a colour is a shade of the common sprites' paper, or near one: scenery that
// fills a fight's view keeps off it, for the boss's point marker is found by that paper.
bool CkLikeHudPaper(CkRgba colour);
// Bank 7: VR models 0-6 and textures 7-43.
CkBank CkCommonVrBank();

// A figure bank, one list: a model per entry of its description (CkFigureBanks.h), its
// motions, the base archive with one texture per model, then one texture table per
// model, model k's choosing texture k. Blood variants replace the archive with their
// own labels.
CkBank CkFigureBank(const CkFigureBankDesc& desc);
// The surfacing zombie's variant bank 198, 199 or 200 (CkFigureBanks.h).
CkBank CkZn02ABank(int bank);


// Lines of each subtitle table.
// The stage-1 boss speaks texts 57, 67, 69 and 70.
constexpr int CK_SUBTITLE_LINES = 71;
