#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkHud.h"
#include "tools/contentkit/content/CkRouteFigures.h"

#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkGameOver.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkTexContainers.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "tools/contentkit/writers/CkFontItem.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tools/contentkit/writers/CkLabel.h"

#include "game/zako/zn/ZnClassTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

CkPictureLayout CkSmallLayout() { return CkPictureLayout(); }

std::map<int, CkItem> CkLabelledQuadSetItems(int bank, int dataItem, int resourceItem, int trunks)
{
    std::map<int, CkItem> out;
    out.emplace(dataItem, CkEffectDataItem(CkLabelledQuadEffect(trunks)));
    out.emplace(resourceItem,
                CkEffectResourceItem(CkLabelledQuadResources(bank, resourceItem, trunks, CkSmallLayout())));
    return out;
}

std::vector<CkItem> CkLabelledQuadSetPair(int bank, const CkEffectData& data)
{
    constexpr int kSets = 2;
    const int trunks = int(data.trunks.size());
    std::vector<CkItem> list;
    for (int set = 0; set < kSets; ++set)
        list.push_back(CkEffectDataItem(data));
    for (int set = 0; set < kSets; ++set)
        list.push_back(CkEffectResourceItem(CkLabelledQuadResources(bank, kSets + set, trunks, CkSmallLayout())));
    return list;
}

CkItem CkTextureItem(const char (&tag)[5], int bank, int item, int textures, const CkPictureLayout& layout)
{
    std::vector<CkPicture> pictures;
    for (int t = 0; t < textures; ++t)
        pictures.push_back(CkLabelledPicture(bank, item, t, layout));
    return CkItem(tag, CkTextureArchive(pictures));
}

CkBank CkSpriteBank(int bank, int scenes, int pairs, const std::vector<int>& variants,
                    const std::vector<CkSpritePlace>& places)
{
    std::vector<CkItem> list;
    const std::string scene = CkSceneBlock(), crops = CkCropBlock();
    for (int i = 0; i < scenes; ++i) {
        const auto place = std::find_if(places.begin(), places.end(), [i](const CkSpritePlace& p) { return p.item == i; });
        list.push_back(CkSceneItem(place == places.end() ? scene : CkSceneBlock(place->x, place->y)));
    }
    for (int i = 0; i < pairs; ++i)
        list.push_back(CkCropsItem(crops));
    const int firstTexture = scenes + pairs;
    for (int i = 0; i < pairs; ++i)
        list.push_back(CkTextureItem("HTEX", bank, firstTexture + i, 1, CkAtlasLayout()));
    CkBank b{bank, {list}, {}};
    for (int v : variants) {
        CkVariant variant{v, {}};
        for (int i = 0; i < pairs; ++i)
            variant.replace.emplace_back(firstTexture + i,
                                         CkTextureItem("HTEX", v, firstTexture + i, 1, CkAtlasLayout()));
        b.variants.push_back(variant);
    }
    return b;
}

const std::vector<CkSpritePlace> CK_HUD_PLACES = {
    // Player 0, then player 1: life, grenades, gun state at the bottom corners (player
    // 1's as far in from the right edge as player 0's from the left); the score digits
    // above them; damage screen, pop-ups, reload prompt and continue countdown up the
    // sides.
    {CK_HUD_LIFE_ITEMS[0], 16, 440}, {CK_HUD_LIFE_ITEMS[1], 528, 440}, // life gauge
    {21, 16, 416}, {22, 496, 416}, // grenades
    {29, 16, 392}, {32, 528, 392}, // gun state
    {CK_HUD_SCORE_ITEMS[0], 232, 368}, {CK_HUD_SCORE_ITEMS[1], 584, 368}, // score digits
    {CK_HUD_DAMAGE_ITEMS[0], 16, 200}, {CK_HUD_DAMAGE_ITEMS[1], 496, 200}, // damage screen
    {31, 96, 320}, {34, 480, 320}, // reload prompt
    {19, 96, 296}, {20, 480, 296}, // continue countdown
    {23, 40, 104}, {24, 480, 104}, // headshot
    {11, 40, 128}, {12, 480, 128}, // life-up
    {9, 40, 152},  {10, 480, 152}, // grenade-up
    {15, 40, 176}, {16, 480, 176}, // item
    {13, 40, 80},  {14, 480, 80},  // bonus
    {25, 16, 56},  {26, 528, 56},  // hold sprites
    // Shared, about the middle: the information caption, banners, the catch HUD and the
    // skip prompt.
    {8, 288, 32}, {17, 272, 56}, {38, 272, 80}, {39, 256, 176}, {40, 256, 200},
    {41, 256, 224}, {42, 256, 248}, {35, 272, 440},
    // The game's continue countdown, offered when every player is out, mid-screen
    // beside the players' own: at the origin the credit display would hide it.
    {CK_GAME_COUNT_ITEM, 288, 296},
    // A boss's gauges, left of the middle column: life frame, cancel-line marker, life
    // bar, cancel frame, cancel bar. Its point markers (6, 7) stay at the origin: the
    // boss moves them to where its model is on screen.
    {4, 184, 32}, {3, 184, 56}, {2, 184, 80}, {1, 184, 104}, {0, 184, 128},
};

CkBank CkHudSpriteBank()
{
    CkBank b = CkSpriteBank(CK_HUD_BANK, 53, 3, {CK_HUD_TWIN_BANK}, CK_HUD_PLACES);
    // The elements whose cells show what they stand for.
    CkHudPut(&b);
    // The route selector's scenes and their crop table (its twin shares them).
    CkRouteSelectPut(b.lists[0]);
    return b;
}

CkBank CkCommonTextureBank() { return CkBank{0, {{CkTextureItem("HTEX", 0, 0, 2, CkSmallLayout())}}, {}}; }

// The bank's own picture has the bank's first colour; the boxes the next ones.
bool CkLikeHudPaper(CkRgba colour)
{
    // Twice as far off as a shade of the paper with its ink and texture filtering blended
    // in strays.
    constexpr float kApart = 48.0f;
    const CkRgba paper = CkBankColour(CK_HUD_BANK);
    const float p[3] = {float(paper.r), float(paper.g), float(paper.b)};
    const float c[3] = {float(colour.r), float(colour.g), float(colour.b)};
    const float shade = (c[0] * p[0] + c[1] * p[1] + c[2] * p[2]) / (p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(c[i] - shade * p[i]) > kApart)
            return false;
    return true;
}

CkRgba CkPrimitiveBoxColour(int object) { return CkBankColour(CK_PRIMITIVE_BANK, object + 1); }

CkPicture CkPrimitiveBoxPicture(int object)
{
    const CkPictureLayout layout = CkSmallLayout();
    const CkRgba paper = CkPrimitiveBoxColour(object);
    const std::string label = std::to_string(CK_PRIMITIVE_BANK) + "/" + std::to_string(object);
    return CkLabelledCells(
        layout, layout.Cells(), [&](uint32_t) { return label; }, [&](uint32_t) { return paper; }, paper);
}

CkBank CkPrimitiveBank()
{
    std::vector<CkItem> list = {CkTextureItem("HTEX", CK_PRIMITIVE_BANK, 0, 1, CkSmallLayout())};
    std::vector<CkPicture> pictures;
    for (int k = 0; k < CK_PRIMITIVE_BOXES; ++k) {
        list.emplace_back("HMDL", CkModelImage(CkFigureDesc{CK_PRIMITIVE_BOX_NODES, {}, 0.6f}));
        pictures.push_back(CkPrimitiveBoxPicture(k));
    }
    list.emplace_back("HTEX", CkTextureArchive(pictures));
    for (int k = 0; k < CK_PRIMITIVE_BOXES; ++k)
        list.push_back(CkTextureTableItem(uint32_t(k)));
    return CkBank{CK_PRIMITIVE_BANK, {list}, {}};
}

const std::vector<int> CK_VR_ROW_BANK7 = {21, 31, 36, 37, 39, 41, 43};

CkItem CkTextureTableItem(uint32_t entry) { return CkTextureTableItem(std::vector<uint32_t>{entry}); }

CkItem CkTextureTableItem(const std::vector<uint32_t>& entries)
{
    // The chunk head is the block's head: its header size (16) is the table's offset.
    const texc::Bytes block = texc::Httb(entries);
    return CkItem("HTTB", std::string(block.begin() + 16, block.end()));
}

CkItem CkEmptyItem() { return CkItem("HCCL", std::string()); }

namespace {


// Items may come in any order: a place passed over holds an empty item until its own
// comes.
void Put(std::vector<CkItem>& list, int at, CkItem item)
{
    while (int(list.size()) <= at)
        list.push_back(CkEmptyItem());
    list[size_t(at)] = std::move(item);
}

} // namespace

CkBank CkCommonBank()
{
    std::vector<CkItem> list;
    // Effect data 0-2 and resources 3-5, the lists the game pairs with them. Set 0 is
    // the box items' (the article manager loads it with list 3); set 1 alternates empty
    // trunks and one textured leaf naming resource 0 of a one-texture list. Set 2, the players' effects (31 trunks, as many as the game's
    // largest use of it), plays a labelled quad per effect number: trunk t's leaf shows
    // picture t of list 5, so a frame tells which effect played.
    for (int i = 0; i < 3; ++i) {
        CkEffectData data;
        if (i == 0)
            data = CkItemBoxEffectSet(CK_ITEMBOX_ITEM_BRANCHES, CK_ITEMBOX_ITEM_FRAMES);
        else if (i == CK_EFFECT_BIG_SET)
            data = CkLabelledQuadEffect(int(CK_EFFECT_BIG_SET_TRUNKS));
        else
            for (int t = 0; t < 2 + i; ++t)
                data.trunks.push_back(CkTrunkSlot{t % 2 ? CkTexturedLeafTrunk(0) : CkEmptyTrunk(), 0});
        Put(list, i, CkEffectDataItem(data));
    }
    for (int i = 3; i < 6; ++i) {
        const int pictures = i == CK_EFFECT_BIG_SET + 3 ? int(CK_EFFECT_BIG_SET_TRUNKS) : 1;
        Put(list, i, CkEffectResourceItem(CkLabelledQuadResources(60, i, pictures, CkSmallLayout())));
    }
    // Cameras: game-over 7-9 (longer than the fall they frame), the others (among
    // them the offset motions 13, 16, 18) each a little further out, so a drawn frame
    // tells them apart. An offset play keeps the game camera's field of view, but a
    // scene may play any of them whole: each carries 45 degrees.
    for (int i = 7; i <= 21; ++i) {
        const bool gameOver = i < CK_GAMEOVER_FIRST_CAMERA + 3;
        Put(list, i,
            CkItem("HCAM", gameOver ? CkGameOverCameraImage(i - CK_GAMEOVER_FIRST_CAMERA)
                                    : CkCameraImage(8.0f + float(i - 7), 2.0f, 120, 0.0f, 8192)));
    }
    const CkFigureDesc figure{CK_COMMON_FIGURE_NODES, {}, 0.6f};
    for (int i : CK_BANK60_MODELS)
        Put(list, i, CkItem("HMDL", CkModelImage(figure)));
    for (int i = 52; i <= 68; ++i)
        if (i != 54)
            Put(list, i, CkItem("HMOT", CkMotionImage(CK_COMMON_FIGURE_NODES, 1, 120)));
    for (int language = 0; language < 2; ++language)
        Put(list, 69 + language, CkItem("HNFN", CkFontContainer(CkSubtitleLines(language, CK_SUBTITLE_LINES))));
    for (int i : {72, 74, 75, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102})
        Put(list, i, CkTextureItem("HDDM", 60, i, 1, CkSmallLayout()));
    const int models = int(std::size(CK_BANK60_MODELS));
    Put(list, 103, CkTextureItem("HTEX", 60, 103, models, CkSmallLayout()));
    for (int k = 0; k < models; ++k)
        Put(list, 104 + k, CkTextureTableItem(uint32_t(k)));
    return CkBank{60, {list}, {}};
}

CkBank CkCommonVrBank()
{
    std::vector<CkItem> list;
    const CkFigureDesc figure{CK_COMMON_FIGURE_NODES, {}, 0.6f};
    for (int i = 0; i < CK_BANK7_VR_MODELS; ++i)
        list.emplace_back("VMDL", CkModelImage(figure));
    for (int i = 7; i <= 43; ++i)
        list.push_back(CkTextureItem("HDDM", 7, i, 1, CkSmallLayout()));
    return CkBank{7, {list}, {}};
}

namespace {

// Motion `m` (bank item `item`) of a figure bank: a game-over fall, else what the zako
// states do with it.
std::string FigureMotionImage(int bank, int item, int m, int nodes, int frames, bool fall, uint32_t walkPlay)
{
    if (fall)
        return CkFallMotionImage(1, frames);
    switch (CkZakoRootUse(bank, item)) {
    case CK_ROOT_IN_PLACE:
        return CkWalkMotionImage(nodes, frames, 0.0f, walkPlay);
    case CK_ROOT_FALLS:
        return CkFallMotionImage(1, frames, CK_ZAKO_FALL_FRAMES, true);
    case CK_ROOT_LIES:
        return CkFallMotionImage(1, frames, 0, true);
    default:
        return CkWalkMotionImage(nodes, frames, CkWalkSpeed(m), walkPlay);
    }
}

} // namespace

CkBank CkFigureBank(const CkFigureBankDesc& desc)
{
    const int models = int(desc.nodesPerModel.size());
    const int motionNodes = *std::max_element(desc.nodesPerModel.begin(), desc.nodesPerModel.end());
    auto lists = [&](int file) {
        std::vector<CkItem> list;
        for (int nodes : desc.nodesPerModel)
            list.emplace_back("HMDL", CkModelImage(CkFigureDesc{nodes, {}, 0.6f, CK_BOX_HALF, {}, desc.fades}));
        for (int m = 0; m < desc.motions; ++m) {
            const bool longer = std::count(desc.longMotions.begin(), desc.longMotions.end(), m) != 0;
            int frames = longer ? 360 : CK_FIGURE_MOTION_FRAMES;
            for (const std::array<int, 2>& f : desc.itemFrames)
                if (f[0] == int(list.size()))
                    frames = std::max(frames, f[1]);
            const int item = int(list.size());
            const bool fall = std::count(desc.fallItems.begin(), desc.fallItems.end(), item) != 0;
            list.emplace_back("HMOT", FigureMotionImage(desc.bank, item, m, motionNodes, frames, fall, desc.walkPlay));
        }
        list.push_back(CkTextureItem("HTEX", file, int(list.size()), models, CkSmallLayout()));
        for (int k = 0; k < models; ++k)
            list.push_back(CkTextureTableItem(uint32_t(k)));
        return list;
    };
    CkBank bank{desc.bank, {lists(desc.bank)}, {}};
    if (desc.effectTrunks > 0) {
        std::vector<CkItem>& list = bank.lists[0];
        const int resourceItem = int(list.size()) + 1;
        list.push_back(CkEffectDataItem(desc.effectBranches.empty()
                                            ? CkLabelledQuadEffect(desc.effectTrunks)
                                            : CkItemBoxEffectSet(desc.effectBranches, CK_ZN09A_EFFECT_FRAMES)));
        list.push_back(CkEffectResourceItem(
            CkLabelledQuadResources(desc.bank, resourceItem, desc.effectTrunks, CkSmallLayout())));
    }
    const int archive = models + desc.motions;
    for (int v : desc.variants)
        bank.variants.push_back(CkVariant{v, {{archive, lists(v)[size_t(archive)]}}});
    return bank;
}

CkBank CkZn02ABank(int bank)
{
    const bool own = bank == CK_ZN02A_BANKS[0];
    CkFigureBankDesc desc{bank, std::vector<int>(CK_ZN02A_MODELS, CK_ZAKO_FIGURE_NODES), 0, {}, {}, {},
                          NN_MOTION_PLAY_CLAMP};
    desc.fades = true;
    if (own) {
        desc.effectTrunks = ZN02A_TRUNKS;
        std::vector<CkFigureBankDesc> grown = {desc};
        CkAddZnAllMotions(grown);
        desc = grown[0];
    }
    CkBank out = CkFigureBank(desc);
    std::vector<CkItem>& list = out.lists[0];
    const CkItem material("HMAT", CkTextureCycleImage(CK_ZN02A_PHASES, CK_ZN02A_PHASE_FRAMES));
    const std::vector<CkItem> models(list.begin(), list.begin() + CK_ZN02A_MODELS);
    if (own) {
        // Motions 3-6 give way to the material motions, motion 7 to model 3.
        for (int k = 0; k < CK_ZN02A_MODELS; ++k) {
            list[size_t(CK_ZN02A_MATERIAL_ITEM + k)] = material;
            list[size_t(CK_ZN02A_MODEL_ITEMS[k])] = models[size_t(k)];
        }
    } else {
        // The material motions first, then the models; the archive and tables follow.
        list.insert(list.begin(), size_t(CK_ZN02A_MODELS), material);
    }
    // After the models and motions: a picture a phase of every model, and the tables
    // listing a model's phases.
    const size_t archive = size_t(CK_ZN02A_MODELS + desc.motions) + (own ? 0 : size_t(CK_ZN02A_MODELS));
    list[archive] =
        CkTextureItem("HTEX", bank, int(archive), CK_ZN02A_MODELS * CK_ZN02A_PHASES, CkSmallLayout());
    for (int k = 0; k < CK_ZN02A_MODELS; ++k) {
        std::vector<uint32_t> entries;
        for (int p = 0; p < CK_ZN02A_PHASES; ++p)
            entries.push_back(uint32_t(k * CK_ZN02A_PHASES + p));
        list[archive + 1 + size_t(k)] = CkTextureTableItem(entries);
    }
    return out;
}
