#include "tools/contentkit/checks/CkContentCheck.h"
#include "tools/contentkit/content/CkRouteFigures.h"

#include "cellsprite/CellSpritePlayer.h"
#include "cellsprite/CellSpriteScene.h"
#include "cellsprite/CellSpriteTexCrops.h"
#include "game/enemy/EnemyPartsTables.h"
#include "game/enemy/EnemyTables.h"
#include "game/enemy/ZnAllTables.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/sound/SoundPackages.h"
#include "game/player/collision/BgColliData.h"
#include "game/player/collision/EnemyColliData.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/background/LateArenaRows.h"
#include "game/stage/background/St1CorridorRows.h"
#include "game/stage/background/St2ShaftRows.h"
#include "game/zako/zm/ZakoMiniTables.h"
#include "game/zako/zn/ZnClassTables.h"
#include "graphics/HyFont.h"
#include "graphics/HyNnTex.h"
#include "graphics/HyTexture.h"
#include "hsl/MlTextBlock.h"
#include "nn/SpkDdsImage.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnBinImage.h"
#include "platform/PlAdx.h"
#include "platform/PlSfdDemux.h"
#include "platform/PlVcue.h"
#include "system/IzChunk.h"
#include "system/IzIZCA.h"
#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/content/CkAudio.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkBoss2.h"
#include "tools/contentkit/content/CkCredit.h"
#include "tools/contentkit/content/CkEnding.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkGameOver.h"
#include "tools/contentkit/content/CkHud.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/content/CkMovie.h"
#include "tools/contentkit/content/CkPlRanking.h"
#include "tools/contentkit/content/CkRanking.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkResult.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/content/CkStage3Boss.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/content/CkStage5Boss.h"
#include "tools/contentkit/content/CkStage6Boss.h"
#include "tools/contentkit/content/CkStageRooms.h"
#include "tools/contentkit/content/CkStageSprites.h"
#include "tools/contentkit/content/CkTutorialRecording.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "utility/mistrel/AckData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

void CheckDamageMeshes(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems);

bool TagIs(const IzChunk* c, const char* tag) { return memcmp(c->id, tag, 4) == 0; }
uint8_t* Data(IzChunk* c) { return reinterpret_cast<uint8_t*>(c) + c->headerSize; }

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The main record of the first chunk of a checked image whose tag is among `tags`, or
// null. Data chunks follow from the offset the info chunk gives: tag, size, main record
// offset (from the first data chunk, as every stored offset). `base` (when asked) takes
// where the offsets count from.
const uint8_t* MainRecord(const uint8_t* image, uint32_t length, std::initializer_list<const char*> tags,
                          const uint8_t** base = nullptr)
{
    if (length < 16)
        return nullptr;
    const uint32_t first = U32(image + 12);
    for (uint32_t at = first; at + 16 <= length;) {
        const uint32_t size = U32(image + at + 4);
        for (const char* tag : tags)
            if (memcmp(image + at, tag, 4) == 0) {
                const uint32_t main = U32(image + at + 8);
                if (base)
                    *base = image + first;
                return uint64_t(first) + main + 12 <= length ? image + first + main : nullptr;
            }
        if (uint64_t(at) + 8 + size > 0xFFFFFFFFu)
            return nullptr;
        at += 8 + size;
    }
    return nullptr;
}

// The record of the first motion (node, camera or material) of a checked image, or
// null. The record's first word is its type, its third the end frame.
const uint8_t* MotionRecord(const uint8_t* image, uint32_t length)
{
    return MainRecord(image, length, {"NLMO", "NLMC", "NLMA"});
}

// The field of view (angle units) of a camera image's record, the second word of the
// words its (kind, words) head points to; -1 when the image has no readable record.
int32_t CameraFovy(const uint8_t* image, uint32_t length)
{
    const uint8_t* base = nullptr;
    const uint8_t* head = MainRecord(image, length, {"NLCA"}, &base);
    if (!head)
        return -1;
    const uint32_t words = U32(head + 4);
    if (uint64_t(base - image) + words + 8 > length)
        return -1;
    return int32_t(U32(base + words + 4));
}

float MotionEnd(const uint8_t* image, uint32_t length)
{
    const uint8_t* record = MotionRecord(image, length);
    if (!record)
        return -1;
    float end;
    memcpy(&end, record + 8, 4);
    return end;
}

// The game-over scene loops the player figures' walks and plays their falls once.
void CheckGameOverMotions(int bank, const std::vector<IzChunk*>& items, const char* path,
                          std::vector<std::string>* problems)
{
    struct Rule {
        int bank;
        const int* items;
        size_t count;
        uint32_t play;
    };
    const Rule rules[] = {
        {211, CK_GAME_OVER_WALKS_211, std::size(CK_GAME_OVER_WALKS_211), NN_MOTION_PLAY_REPEAT},
        {211, CK_GAME_OVER_FALLS_211, std::size(CK_GAME_OVER_FALLS_211), NN_MOTION_PLAY_CLAMP},
        {213, CK_GAME_OVER_WALKS_213, std::size(CK_GAME_OVER_WALKS_213), NN_MOTION_PLAY_REPEAT},
        {213, CK_GAME_OVER_FALLS_213, std::size(CK_GAME_OVER_FALLS_213), NN_MOTION_PLAY_CLAMP},
    };
    for (const Rule& r : rules) {
        if (r.bank != bank)
            continue;
        for (size_t k = 0; k < r.count; ++k) {
            const int i = r.items[k];
            IzChunk* c = i < int(items.size()) ? items[size_t(i)] : nullptr;
            const uint8_t* record = c && TagIs(c, "HMOT") ? MotionRecord(Data(c), c->dataSize) : nullptr;
            if (!record || (U32(record) & NN_MOTION_PLAY_MASK) != r.play)
                problems->push_back(CkLine("%s: item %d: no game-over %s motion", path, i,
                                           r.play == NN_MOTION_PLAY_CLAMP ? "fall" : "walk"));
        }
    }
}

float F32(const uint8_t* p)
{
    float v;
    memcpy(&v, p, 4);
    return v;
}

// The figure banks' walks carry the root (node 1) along +z linearly at the speed of
// their motion number with node 0 still, so that the travel a motion controller hands
// its owner can be foretold; they play as the bank says. Read from the image's stored
// offsets (from the first data chunk): the record's sub-motion list at +16, each
// sub-motion 40 bytes with its keys' offset at +36.
void CheckFigureWalks(int bank, const std::vector<IzChunk*>& items, const char* path,
                      std::vector<std::string>* problems)
{
    std::vector<CkFigureBankDesc> figures = CkResidentFigures();
    for (const CkFigureBankDesc& d : CkZnClassFigures())
        figures.push_back(d);
    for (const CkFigureBankDesc& d : figures) {
        if (d.bank != bank)
            continue;
        const int models = int(d.nodesPerModel.size());
        for (int m = 0; m < d.motions; ++m) {
            const int i = models + m;
            // The game-over falls, and the zako motions that do not travel (the state
            // motions' rule), are not walks.
            const CkRootUse use = CkZakoRootUse(bank, i);
            if (std::count(d.fallItems.begin(), d.fallItems.end(), i) ||
                (use != CK_ROOT_TRAVELS && use != CK_ROOT_UNUSED))
                continue;
            // Items not there, and motions of another playback (what the game-over
            // scene's rule and the fall rule look at), are other rules' business.
            IzChunk* c = i < int(items.size()) ? items[size_t(i)] : nullptr;
            const uint8_t* image = c && TagIs(c, "HMOT") ? Data(c) : nullptr;
            const uint8_t* record = image ? MotionRecord(image, c->dataSize) : nullptr;
            if (!record || (U32(record) & NN_MOTION_PLAY_MASK) != d.walkPlay)
                continue;
            const float speed = CkWalkSpeed(m);
            auto fail = [&](const char* why) {
                problems->push_back(CkLine("%s: item %d: walk %s (root %g units a frame along z)", path, i, why,
                                           double(speed)));
            };
            const uint64_t length = c->dataSize, first = U32(image + 12);
            const float end = F32(record + 8);
            const uint32_t count = U32(record + 12);
            const uint64_t subs = first + U32(record + 16);
            if (subs + uint64_t(count) * 40 > length) {
                fail("runs past its item");
                continue;
            }
            bool root = false, still = true;
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* sub = image + subs + 40 * k;
                const uint32_t channel = U32(sub), target = U32(sub + 8), keys = U32(sub + 28);
                if (target == 0 && (channel & (NN_MOTION_CH_TRANSLATE | NN_MOTION_CH_ROTATE)))
                    still = false;
                if (target != 1 || channel != NN_MOTION_CH_TRANSLATE)
                    continue;
                const uint64_t at = first + U32(sub + 36);
                if (keys != 2 || (U32(sub + 4) & NN_MOTION_IP_MASK) != NN_MOTION_IP_LINEAR || at + 32 > length)
                    continue;
                const uint8_t* key = image + at;
                const float tol = 1e-4f * (1.0f + end * speed);
                root = F32(key) == 0 && F32(key + 16) == end && F32(key + 4) == 0 && F32(key + 20) == 0 &&
                       F32(key + 8) == F32(key + 24) && F32(key + 12) == 0 &&
                       std::fabs(F32(key + 28) - speed * end) <= tol;
            }
            if (!root)
                fail("does not carry its root straight at its speed");
            else if (!still)
                fail("moves node 0");
        }
    }
}

// The node count of a checked model image: the "NLOB" chunk's main record is the
// object, whose node count (a plain word, not relocated) sits at +40. -1 when there is
// no object.
int ModelNodes(const uint8_t* image, uint32_t length)
{
    if (length < 16)
        return -1;
    const uint32_t first = U32(image + 12);
    for (uint32_t at = first; uint64_t(at) + 16 <= length;) {
        const uint32_t size = U32(image + at + 4);
        if (memcmp(image + at, "NLOB", 4) == 0) {
            const uint64_t object = uint64_t(first) + U32(image + at + 8);
            return object + 44 <= length ? int(U32(image + object + 40)) : -1;
        }
        if (uint64_t(at) + 8 + size > 0xFFFFFFFFu)
            return -1;
        at += 8 + size;
    }
    return -1;
}

// A bank's models (its HMDL and VMDL items), in item order: the numbering the
// per-type table's model numbers count in.
std::vector<IzChunk*> ModelChunks(const std::vector<IzChunk*>& items)
{
    std::vector<IzChunk*> models;
    for (IzChunk* c : items)
        if (c && (TagIs(c, "HMDL") || TagIs(c, "VMDL")))
            models.push_back(c);
    return models;
}

// The lift animal copies every flip-book frame's body by its number among the bank's
// models, which the tables give as item numbers: each item they name must be a model
// with only models before it, or the animal cannot be made.
void CheckFlipBook(int bank, const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    if (bank != ZM02A_BANK)
        return;
    int leadingModels = 0;
    while (leadingModels < int(items.size()) && items[size_t(leadingModels)] &&
           TagIs(items[size_t(leadingModels)], "HMDL"))
        ++leadingModels;
    for (int table = 0; table < 2; ++table)
        for (int frame = 0; frame < ZM02A_FLIP_FRAMES; ++frame) {
            const int item = ZM02A_MODEL_ITEM(table, frame);
            if (item >= leadingModels)
                problems->push_back(CkLine("%s: flip-book frame %d (table %d) names item %d, not a model", path,
                                           frame, table, item));
        }
}

// The ZN family's types (0-17), whose figures the tree writes for their classes; the
// other families' are stand-ins still.
constexpr int32_t kZnFamilyTypes = 18;

// The nodes a display object of a parts row must have: its bone list's (the
// accessories included) and, with damage meshes, its extra nodes.
int PartsRowNodes(const EnemyPartsTable& row)
{
    return row.m_pDamageMesh ? std::max(row.m_BoneNum, row.m_ExtraNodeEnd) : row.m_BoneNum;
}

// Every model the enemies' per-type table names in a bank the tree fills (the motion
// object, the display objects and the alternatives, numbered among the bank's models)
// is there, a model of the figure its row's parts table is made for: for a row with a
// parts table a zako figure (the plain one or the watching zombie's), and for the ZN
// family's display objects and alternatives, which the pose and the damage grades
// address through the row, one with every node of its bone list and damage meshes; any
// figure without a parts table. A bank without models is a placeholder: its enemies have no
// objects and are not drawn.
void CheckEnemyModels(int bank, const std::vector<IzChunk*>& items, const char* path,
                      std::vector<std::string>* problems)
{
    const std::vector<IzChunk*> models = ModelChunks(items);
    if (models.empty())
        return;
    for (const SModelfromID& row : g_ModelfromID) {
        // The model and whether it is displayed.
        std::vector<std::pair<int, bool>> named;
        if (row.m_ModelBank == bank)
            named.push_back({row.m_ModelItem, false});
        if (row.m_PartBank == bank)
            for (int item : row.m_PartItem)
                if (item >= 0)
                    named.push_back({item, true});
        for (const auto& [m, shown] : named) {
            if (m < 0 || m >= int(models.size())) {
                problems->push_back(CkLine("%s: enemy type %d names model %d, the bank has %d", path,
                                           int(row.m_Type), m, int(models.size())));
                continue;
            }
            if (row.m_PartsTable < 0 || row.m_PartsTable >= ZAKO_PARTS_TABLE_NUM)
                continue;
            const int nodes = ModelNodes(Data(models[size_t(m)]), models[size_t(m)]->dataSize);
            const int figure = CkZakoFigureNodes(row.m_Type);
            if (nodes != figure && nodes != CK_WATCHER_FIGURE_NODES) {
                problems->push_back(CkLine("%s: enemy type %d: model %d has %d nodes, its figure %d", path,
                                           int(row.m_Type), m, nodes, figure));
                continue;
            }
            const int needed = PartsRowNodes(g_EnemyPartsTable[row.m_PartsTable]);
            if (shown && row.m_Type < kZnFamilyTypes && nodes < needed)
                problems->push_back(CkLine("%s: enemy type %d: model %d has %d nodes, its parts row %d reads %d",
                                           path, int(row.m_Type), m, nodes, int(row.m_PartsTable), needed));
        }
    }
}

// A collision item must read whole and end where its chunk ends; its key must not
// fall among the keys of moving meshes and quads (bank 69) nor be the failure value 0.
void CheckCollision(IzChunk* item, int bank, int index, const char* path, std::vector<std::string>* problems)
{
    BgColliItemCounts counts;
    const char* why = "";
    if (!BgColliCheckItem(Data(item), item->dataSize, &counts, &why)) {
        problems->push_back(CkLine("%s: item %d: collision data does not read whole (%s)", path, index, why));
        return;
    }
    if (counts.bytes != item->dataSize)
        problems->push_back(CkLine("%s: item %d: collision data holds %u bytes, its counts %u", path, index,
                                   unsigned(item->dataSize), unsigned(counts.bytes)));
    if (bank == 0x45)
        problems->push_back(CkLine("%s: item %d: collision data in bank 69 would take the keys of moving meshes",
                                   path, index));
    if (bank == 0 && index == 0)
        problems->push_back(CkLine("%s: item 0: collision data here would take key 0, the failure value", path));
}

// An enemy collision item must read whole and end where its chunk ends, and every
// shape must sit on a node of its data (and of the figure it is made for). Empty "HCCL"
// items are the stand-ins of items not written yet.
void CheckEnemyCollision(IzChunk* item, int bank, int index, const char* path, std::vector<std::string>* problems)
{
    if (item->dataSize == 0)
        return;
    const uint8_t* data = Data(item);
    EnColliItemInfo info;
    const char* why = "";
    if (!EnColliCheckItem(data, item->dataSize, &info, &why)) {
        problems->push_back(CkLine("%s: item %d: enemy collision data does not read whole (%s)", path, index, why));
        return;
    }
    if (info.bytes != item->dataSize)
        problems->push_back(CkLine("%s: item %d: enemy collision data holds %u bytes, its counts %u", path, index,
                                   unsigned(item->dataSize), unsigned(info.bytes)));
    struct Figure {
        int bank, item, nodes;
    };
    static const Figure figures[] = {{ST1SCENERY_BANK, ST1SCENERY_ZAKO_COLLISION, CK_ZAKO_FIGURE_NODES},
                                     {ST1SCENERY_BANK, ST1SCENERY_GRENADE_COLLISION, 1},
                                     {CK_ST5BOSS_COLLISION_BANK, CK_ST5BOSS_COLLISION_ITEM, CK_ST5BOSS_BODY_NODES}};
    for (const Figure& f : figures)
        if (f.bank == bank && f.item == index && f.nodes != info.nodeCount)
            problems->push_back(CkLine("%s: item %d: enemy collision data for %d nodes, its figure has %d", path,
                                       index, int(info.nodeCount), f.nodes));
    uint32_t at = ENCOLLI_HEADER_BYTES;
    for (uint32_t s = 0; s < info.shapeCount; ++s) {
        EnColliCommon c;
        memcpy(&c, data + at, sizeof c);
        if (c.m_Kind >= ENCOLLI_CAPSULE && c.m_Kind <= ENCOLLI_RECT && (c.m_Node < 0 || c.m_Node >= info.nodeCount))
            problems->push_back(CkLine("%s: item %d: shape %u on node %d of %d", path, index, unsigned(s),
                                       int(c.m_Node), int(info.nodeCount)));
        at += EnColliRecordSize(c.m_Kind);
    }
}

void CheckFont(IzChunk* item, const char* path, int index, std::vector<std::string>* problems)
{
    std::vector<uint32_t> copy((item->dataSize + 3) / 4 + 1);
    memcpy(copy.data(), Data(item), item->dataSize);
    if (IzIZCA_Check(copy.data(), item->dataSize) != 1 ||
        IzIZCA_Initialize(copy.data(), nullptr, nullptr, item->dataSize) != 1 ||
        IzIZCA_GetNumList(copy.data()) < 1 || IzIZCA_GetNumCnkUnderList(copy.data(), 0) != 3) {
        problems->push_back(CkLine("%s: item %d: font is not a container of three chunks", path, index));
        return;
    }
    IzChunk* glyphs = IzIZCA_GetCnk(copy.data(), 0, 0);
    IzChunk* directory = IzIZCA_GetCnk(copy.data(), 0, 1);
    IzChunk* table = IzIZCA_GetCnk(copy.data(), 0, 2);
    HyFont font(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    if (!glyphs || !directory || !table ||
        font.LoadUnicode(glyphs, glyphs->Extent(), directory, directory->Extent()) != 1) {
        problems->push_back(CkLine("%s: item %d: font glyphs do not load", path, index));
        return;
    }
    const size_t length = size_t(table->Extent());
    const int lines = MlTextGetMaxLine(table, length);
    if (lines < CK_SUBTITLE_LINES)
        problems->push_back(CkLine("%s: item %d: text table of %d lines", path, index, lines));
    for (int n = 0; n < lines; ++n) {
        const uint16_t* text = MlTextGetTextPtr(table, n, length);
        for (const uint16_t* p = text; p && *p; ++p)
            if (*p != 0xFEFF && *p != '\n' && !font.GetUFntAddr(*p)) {
                problems->push_back(CkLine("%s: item %d: line %d draws U+%04X, which has no glyph", path, index, n,
                                           unsigned(*p)));
                return;
            }
    }
}

// The labelled sprite sheet a bank is written from, or null.
const CkSpriteSheetDesc* SheetOf(int bank)
{
    if (bank == CK_PLRANKING_BANK)
        return &CkPlRankingSheet();
    if (bank == CK_RANKING_BANK)
        return &CkRankingSheet();
    if (bank == CK_ENDING_SPRITE_BANK || bank == CK_ENDING_SPRITE_TWIN)
        return &CkEndingSheet(bank);
    return CkStageSpriteSheet(bank);
}

// The animation banks a scene item must hold: a labelled sprite sheet's scene those its
// screen plays, every other scene the template's 96.
int SceneBanks(int bank, int index)
{
    const CkSpriteSheetDesc* sheet = SheetOf(bank);
    if (sheet && index >= 0 && index < int(sheet->scenes.size()) && sheet->scenes[size_t(index)].banks > 0)
        return sheet->scenes[size_t(index)].banks;
    // The route selector's scenes in the common sprites and their twin.
    if ((bank == 61 || bank == 30) && CkRouteSceneBanks(index) > 0)
        return CkRouteSceneBanks(index);
    return CK_SCENE_BANKS;
}

void CheckScene(int bank, IzChunk* item, const char* path, int index, std::vector<std::string>* problems)
{
    CellSprite::CScene scene(Data(item), item->dataSize);
    const int banks = SceneBanks(bank, index);
    if (scene.GetFamilyCount() < 1 || scene.GetAnimBankCount() != banks) {
        problems->push_back(CkLine("%s: item %d: scene of %d animation banks, not %d", path, index,
                                   scene.GetAnimBankCount(), banks));
        return;
    }
    for (int k = 0; k < banks; ++k)
        if (scene.GetAnimBank(k)->GetMotionFromID(CK_SCENE_CAST_ID) == nullptr) {
            problems->push_back(CkLine("%s: item %d: animation bank %d moves no cast", path, index, k));
            return;
        }
}

bool IsCreditBank(int bank) { return bank == CK_CREDIT_BANK || bank == CK_CREDIT_TWIN_BANK; }

// A sheet's crop table holds a crop for each of its cells, the credit display's one for
// each of its, every other table the template's 96.
void CheckCrops(int bank, IzChunk* item, const char* path, int index, std::vector<std::string>* problems)
{
    CellSprite::CTexCrops crops(Data(item), item->dataSize);
    const CellSprite::CCropList* list = crops.GetCropList(0);
    const CkSpriteSheetDesc* sheet = SheetOf(bank);
    const int count = sheet ? CkSpriteCells(*sheet) : IsCreditBank(bank) ? CkCreditCells() : CK_SCENE_BANKS;
    for (int k = 0; k < count; ++k)
        if (!list || !list->GetCropFromID(k)) {
            problems->push_back(CkLine("%s: item %d: no crop %d", path, index, k));
            return;
        }
}

// Effect data and resource lists relocate in place through their POF0 lists, as the
// effect sets take them; the solve refuses any listed word that is no reference inside
// the chunk. Done on a copy, so the bank stays as it was read.
void CheckEffect(int bank, IzChunk* item, const char* path, int index, std::vector<std::string>* problems)
{
    const bool resources = TagIs(item, "ABRS");
    const uint64_t extent = item->Extent();
    std::vector<uint32_t> copy(size_t((extent + 3) / 4));
    memcpy(copy.data(), item, size_t(extent));
    SpChunk* chunk = reinterpret_cast<SpChunk*>(copy.data());
    _acdHeader* data = nullptr;
    const bool solved = resources ? AckSolveChunkABRS(chunk, uint32_t(extent)) != nullptr
                                  : (data = AckSolveChunkABDA(chunk, uint32_t(extent))) != nullptr;
    if (!solved) {
        problems->push_back(CkLine("%s: item %d: %s does not relocate through its POF0 list", path, index,
                                   resources ? "ABRS" : "ABDA"));
        return;
    }
    const unsigned want = bank == 60 && index == CK_EFFECT_BIG_SET                             ? CK_EFFECT_BIG_SET_TRUNKS
                          : bank == CK_ZAKO_EFFECT_BANK && index == CK_ZAKO_EFFECT_DATA_ITEM ? CK_ZAKO_EFFECT_TRUNKS
                          : bank == ZN02A_BANK && index == CK_ZN02A_EFFECT_DATA_ITEM         ? unsigned(ZN02A_TRUNKS)
                          : bank == CK_BACKDROP_BANK && index == 0                          ? CK_ST1BOSS_EFFECT_TRUNKS
                          : bank == ST1SCENERY_BANK && index == ST1SCENERY_SHELL_SET         ? CK_STAGE01_SET_TRUNKS
                                                                                             : 1;
    if (data && AckGetTrunkNum(data) < want)
        problems->push_back(CkLine("%s: item %d: %u trunks, fewer than %u", path, index, AckGetTrunkNum(data), want));
}

// The cues the game's code plays from the package this bank is filed under, each there
// as itself (a package with a default would otherwise answer it with another tone).
void CheckCodeCues(int bank, const PlVcue& vcue, const char* path, std::vector<std::string>* problems)
{
    const int package = SoundBankPackage(bank);
    if (package == 0)
        return;
    for (int id : CkCodeCueIds()) {
        PlVcueEntry e{};
        if (id >> 16 == package && (PlVcueFind(vcue, id & 0xFFFF, &e) != 1 || e.cue != (id & 0xFFFF)))
            problems->push_back(
                CkLine("%s: item 0: no cue %d of package %d, which the game plays", path, id & 0xFFFF, package));
    }
}

// The stage-1 boss's cues 51001 to 51014 in its bank's package, the chain looping.
void CheckSt1BossCues(const PlVcue& vcue, const char* path, std::vector<std::string>* problems)
{
    for (int cue = CK_ST1BOSS_FIRST_CUE; cue <= CK_ST1BOSS_LAST_CUE; ++cue) {
        PlVcueEntry e{};
        if (PlVcueFind(vcue, cue, &e) != 1 || e.cue != cue)
            problems->push_back(CkLine("%s: item 0: no stage-1 boss cue %d", path, cue));
        else if (((e.flags & PL_VCUE_LOOP) != 0) != (cue == CK_ST1BOSS_LOOP_CUE))
            problems->push_back(CkLine("%s: item 0: cue %d %s", path, cue,
                                       cue == CK_ST1BOSS_LOOP_CUE ? "does not loop" : "loops"));
    }
}

// The stage-1 boss's bank 182: the cloth pieces with the nodes their joints reach, the
// figure with every node the boss names, and motions whose lengths keep each attack
// area's motions in step with its camera frames.
void CheckSt1BossFigure(const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    for (int i = 0; i <= CK_ST1BOSS_PIECES; ++i) {
        const int want = i < CK_ST1BOSS_PIECES ? CK_ST1BOSS_PIECE_NODES[i] : CK_ST1BOSS_NODES;
        IzChunk* m = i < int(items.size()) ? items[size_t(i)] : nullptr;
        const int nodes = m && TagIs(m, "HMDL") ? ModelNodes(Data(m), m->dataSize) : -1;
        if (nodes < want)
            problems->push_back(CkLine("%s: item %d: a model of %d nodes where the boss needs %d", path, i, nodes,
                                       want));
    }
    auto length = [&items](int item) {
        IzChunk* c = item < int(items.size()) ? items[size_t(item)] : nullptr;
        return c && TagIs(c, "HMOT") ? MotionEnd(Data(c), c->dataSize) : -1.0f;
    };
    for (const CkSt1BossSpan& span : CkSt1BossSpans()) {
        float at = span.from;
        for (const auto& [item, runs] : span.approach)
            at += length(item) * float(runs);
        float end = at;
        for (int item : span.attack)
            end += length(item);
        if (at > span.startBy)
            problems->push_back(CkLine("%s: %s: the approach ends at camera frame %g, after %g", path, span.what,
                                       double(at), double(span.startBy)));
        if (end < span.endAfter)
            problems->push_back(CkLine("%s: %s: the attack ends at camera frame %g, before %g", path, span.what,
                                       double(end), double(span.endAfter)));
    }
}

// A level quad's height and its extent on the ground; false for any other face.
struct LevelFace {
    float y, x0, x1, z0, z1;
};
bool Level(const CkStagePiece& piece, float x, float z, LevelFace* face)
{
    if (piece.strip.size() != 4)
        return false;
    *face = {piece.strip[0].y, 1e30f, -1e30f, 1e30f, -1e30f};
    for (const CkBgcPoint& q : piece.strip) {
        if (std::fabs(q.y - face->y) > 1e-4f)
            return false;
        face->x0 = std::min(face->x0, q.x + x), face->x1 = std::max(face->x1, q.x + x);
        face->z0 = std::min(face->z0, q.z + z), face->z1 = std::max(face->z1, q.z + z);
    }
    return true;
}

} // namespace

void CkCheckLevelOverlaps(const std::vector<CkPlacedPieces>& placed, const char* what,
                          std::vector<std::string>* problems)
{
    // Heights closer than this are one plane; less than this across, faces only meet.
    constexpr float kSame = 1e-3f;
    for (size_t a = 0; a < placed.size(); ++a)
        for (size_t b = a + 1; b < placed.size(); ++b)
            for (const CkStagePiece& pa : placed[a].pieces)
                for (const CkStagePiece& pb : placed[b].pieces) {
                    LevelFace fa, fb;
                    if (!Level(pa, placed[a].x, placed[a].z, &fa) || !Level(pb, placed[b].x, placed[b].z, &fb) ||
                        std::fabs(fa.y - fb.y) > kSame)
                        continue;
                    if (std::min(fa.x1, fb.x1) - std::max(fa.x0, fb.x0) > kSame &&
                        std::min(fa.z1, fb.z1) - std::max(fa.z0, fb.z0) > kSame)
                        problems->push_back(CkLine("%s: row %d at (%g, %g) lays its %s over row %d's %s (at (%g, "
                                                   "%g)) in one plane, at height %g",
                                                   what, placed[a].row, double(placed[a].x), double(placed[a].z),
                                                   pa.name, placed[b].row, pb.name, double(placed[b].x),
                                                   double(placed[b].z), double(fa.y)));
                }
}

namespace {

// The stage-1 corridor's segments in bank 128, where its layout rows look for them: a
// model (the k-th, so 3D object k) with its texture table, and a floor mesh a segment.
void CheckSt1Corridor(const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    const auto is = [&](int i, const char* tag) { return i < int(items.size()) && TagIs(items[size_t(i)], tag); };
    for (int k = 0; k < ST1CORRIDOR_SEGMENTS; ++k) {
        const int row = St1CorridorSegments[k].row;
        if (!is(St1CorridorModelItem(k), "HMDL") || !is(St1CorridorTextureTableItem(k), "HTTB"))
            problems->push_back(CkLine("%s: item %d: no corridor model of layout row %d", path,
                                       St1CorridorModelItem(k), row));
        if (!is(St1CorridorMeshItem(k), "HBCL"))
            problems->push_back(CkLine("%s: item %d: no corridor floor mesh of layout row %d", path,
                                       St1CorridorMeshItem(k), row));
    }
    if (!is(ST1CORRIDOR_ARCHIVE_ITEM, "HTEX"))
        problems->push_back(CkLine("%s: item %d: no corridor pictures", path, ST1CORRIDOR_ARCHIVE_ITEM));
    for (const CkSt1CorridorLayout& layout : CkSt1CorridorLayouts()) {
        std::vector<CkPlacedPieces> placed;
        for (const auto& [row, steps] : layout.rows)
            placed.push_back({row, float(steps) * layout.dx, float(steps) * layout.dz,
                              CkSt1CorridorPieces(row - ST1CORRIDOR_FIRST_ROW)});
        CkCheckLevelOverlaps(placed, (std::string(path) + ": " + layout.what).c_str(), problems);
    }
}

// The stage-1 fight's rail cameras in bank 111, each lasting past every frame the
// fight waits for.
void CheckSt1BossCameras(const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    for (const CkSt1BossCamera& cam : CkSt1BossCameras()) {
        IzChunk* c = cam.item < int(items.size()) ? items[size_t(cam.item)] : nullptr;
        if (!c || !TagIs(c, "HCAM") || MotionEnd(Data(c), c->dataSize) < float(CK_ST1BOSS_CAMERA_FRAMES))
            problems->push_back(CkLine("%s: item %d: no fight camera of %d frames", path, cam.item,
                                       CK_ST1BOSS_CAMERA_FRAMES));
    }
}

// A labelled set (bank 60's players' set, a zako type's set): every trunk has a leaf
// naming the resource of its own number, and the paired list holds them all.
void CheckLabelledEffectSet(const std::vector<IzChunk*>& items, int dataItem, int resourceItem, const char* path,
                            std::vector<std::string>* problems)
{
    IzChunk* data = dataItem < int(items.size()) ? items[size_t(dataItem)] : nullptr;
    IzChunk* resources = resourceItem < int(items.size()) ? items[size_t(resourceItem)] : nullptr;
    if (!data || !resources || !TagIs(data, "ABDA") || !TagIs(resources, "ABRS"))
        return; // a bank of the effect items alone is checked by kind only
    auto copyOf = [](IzChunk* c) {
        std::vector<uint32_t> copy(size_t((c->Extent() + 3) / 4));
        memcpy(copy.data(), c, size_t(c->Extent()));
        return copy;
    };
    std::vector<uint32_t> dataCopy = copyOf(data), resourceCopy = copyOf(resources);
    _acdHeader* header = AckSolveChunkABDA(reinterpret_cast<SpChunk*>(dataCopy.data()), uint32_t(data->Extent()));
    _abrHeader* list = AckSolveChunkABRS(reinterpret_cast<SpChunk*>(resourceCopy.data()), uint32_t(resources->Extent()));
    if (!header || !list)
        return; // reported by kind
    const uint32_t trunks = AckGetTrunkNum(header);
    if (AckGetResourceNum(list) < trunks)
        problems->push_back(CkLine("%s: item %d: %u resources for the %u trunks of item %d", path, resourceItem,
                                   AckGetResourceNum(list), trunks, dataItem));
    for (uint32_t t = 0; t < trunks; ++t) {
        const _acdTrunkControl* trunk = AckGetTrunkData(header, t);
        bool names = false;
        for (uint32_t b = 0; trunk && b < trunk->branchNum && !names; ++b)
            for (uint32_t l = 0; l < trunk->branches[b]->leafNum && !names; ++l)
                for (const _acdResourceList& r : trunk->branches[b]->leaves[l]->resource.list)
                    for (uint32_t i = 0; i < r.num; ++i)
                        names = names || *r.index[i] == t;
        if (!names) {
            problems->push_back(CkLine("%s: item %d: trunk %u shows no picture of its own", path, dataItem, t));
            return;
        }
    }
}

// The surfacing zombie's variant banks: the data items its class reads as material
// motions are material motions the model checker takes, one a model, and bank 198 ends
// with type 5's labelled effect set. A bank without models is a placeholder.
void CheckZn02ABank(int bank, const std::vector<IzChunk*>& items, const char* path,
                    std::vector<std::string>* problems)
{
    const int variant = int(std::find(std::begin(CK_ZN02A_BANKS), std::end(CK_ZN02A_BANKS), bank) -
                            std::begin(CK_ZN02A_BANKS));
    if (variant >= int(std::size(CK_ZN02A_BANKS)) || ModelChunks(items).empty())
        return;
    for (int k = 0; k < CK_ZN02A_MODELS; ++k) {
        const int i = ZN02A_MATERIAL_ITEM[variant] + k;
        IzChunk* c = i < int(items.size()) ? items[size_t(i)] : nullptr;
        const bool taken = c && TagIs(c, "HMAT") && nnCheckBinImageResult(Data(c), c->dataSize) == NND_BINCHECK_OK;
        const uint8_t* record = taken ? MotionRecord(Data(c), c->dataSize) : nullptr;
        if (!record || (U32(record) & 0x1F) != NN_MOTION_KIND_MATERIAL)
            problems->push_back(CkLine("%s: item %d: no material motion for model %d", path, i, k));
    }
    if (bank == ZN02A_BANK)
        CheckLabelledEffectSet(items, CK_ZN02A_EFFECT_DATA_ITEM, CK_ZN02A_EFFECT_DATA_ITEM + 1, path, problems);
}

// Bank 60's bullet marks and grenade: the game makes one 3D object per model item, in
// item order, and draws the marks and the grenade by that count.
void CheckMarkModels(const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    const int models = int(ModelChunks(items).size());
    int missing = -1;
    for (int object : CK_BANK60_MARK_OBJECTS)
        if (object >= models && missing < 0)
            missing = object;
    if (missing >= 0)
        problems->push_back(CkLine("%s: bullet mark object %d is no model (%d model items)", path, missing, models));
    for (int object : CK_BANK60_GRENADE_OBJECTS)
        if (object >= models)
            problems->push_back(CkLine("%s: grenade object %d is no model (%d model items)", path, object, models));
}

// Bank 61 (and its twin) as the player manager's HUD reads it: its sprites' scenes, the
// crop table and its texture; and as the HUD plays it: every bank of each scene the kit
// draws a meaning for, at its first and last frames and about each change, draws the
// cell of what it stands for, as large as the cell, cut from a texture of the atlas's
// size.
void CheckHudBank(const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    auto expect = [&](int item, const char* tag) {
        if (item >= int(items.size()) || !items[size_t(item)] || !TagIs(items[size_t(item)], tag)) {
            problems->push_back(CkLine("%s: the HUD's item %d is not %s", path, item, tag));
            return false;
        }
        return true;
    };
    std::vector<int> scenes = CkHudShownItems();
    scenes.insert(scenes.end(), std::begin(CK_HUD_SCENE_ITEMS), std::end(CK_HUD_SCENE_ITEMS));
    std::sort(scenes.begin(), scenes.end());
    scenes.erase(std::unique(scenes.begin(), scenes.end()), scenes.end());
    bool whole = true;
    for (int item : scenes)
        whole = expect(item, "HCSC") && whole;
    whole = expect(CK_HUD_CROPS_ITEM, "HCSA") && whole;
    whole = expect(CK_HUD_TEXTURE_ITEM, "HTEX") && whole;
    static_assert(CK_HUD_LAST_ANIM_BANK < CK_SCENE_BANKS, "every scene has the banks the HUD plays");
    if (!whole)
        return;
    IzChunk* texture = items[CK_HUD_TEXTURE_ITEM];
    const std::vector<SpkDdsImage> images = CkArchiveImages(Data(texture), texture->dataSize);
    const CkPictureLayout atlas = CkHudAtlasLayout();
    if (images.size() != 1 || images[0].width != atlas.width || images[0].height != atlas.height) {
        problems->push_back(CkLine("%s: the HUD's texture is not one picture of %u x %u", path, atlas.width,
                                   atlas.height));
        return;
    }
    IzChunk* cropItem = items[CK_HUD_CROPS_ITEM];
    CellSprite::CTexCrops crops(Data(cropItem), cropItem->dataSize);
    for (int item : CkHudShownItems()) {
        IzChunk* sceneItem = items[size_t(item)];
        CellSprite::CScene scene(Data(sceneItem), sceneItem->dataSize);
        CellSprite::CSpritePlayer player;
        player.SetScene(&scene);
        player.SetTexCrops(&crops);
        for (int bank = 0; bank < CK_SCENE_BANKS && bank < scene.GetAnimBankCount(); ++bank)
            for (int frame = 0; frame <= CK_SCENE_FRAMES; ++frame) {
                // The first and last frames, and each side of a change of what it stands
                // for: the pattern track steps there.
                auto at = [&](int f) { return CkHudMeaningOf(item, bank, float(f)); };
                if (frame > 0 && frame < CK_SCENE_FRAMES && at(frame) == at(frame - 1) && at(frame) == at(frame + 1))
                    continue;
                player.SetAnimBankNo(bank);
                player.SetFrame(float(frame));
                player.InitializeScene();
                player.CalcScene(true);
                const CellSprite::TDRAWQUEUE* q = player.GetDrawQueue(0);
                const int cell = CkHudCellOf(CkHudMeaningOf(item, bank, float(frame)));
                const CkCellRect r = CkHudCellArea(cell);
                const bool shows = q && q->used && q->rect.left == r.left && q->rect.top == r.top &&
                                   q->rect.right == r.right && q->rect.bottom == r.bottom &&
                                   std::fabs(q->corners[3].x - q->corners[0].x - float(r.w)) < 1e-3f &&
                                   std::fabs(q->corners[3].y - q->corners[0].y - float(r.h)) < 1e-3f;
                if (!shows) {
                    problems->push_back(CkLine("%s: item %d, bank %d, frame %d does not draw HUD cell %d (\"%s\")",
                                               path, item, bank, frame, cell,
                                               CkHudCellText(CK_HUD_BANK, cell).c_str()));
                    return;
                }
            }
    }
}

// A labelled sprite bank's shape: its tags by item, and each scene's face pattern n
// showing the crop that carries its label (picture 0), which the scene's crop table
// holds.
struct LabelledSprites {
    int items;
    std::function<const char*(int item)> tag;
    int scenes;
    std::function<int(int scene)> cropsItem;
    std::function<int(int scene)> patterns;
    std::function<int(int scene, int pattern)> cropId;
    int firstScene = 0; // scene items firstScene .. scenes - 1
};

void CheckLabelledSprites(const LabelledSprites& bank, const std::vector<IzChunk*>& items, const char* path,
                          std::vector<std::string>* problems)
{
    for (int i = 0; i < bank.items; ++i) {
        const char* want = bank.tag(i);
        if (!*want)
            continue;
        if (i >= int(items.size()) || !items[size_t(i)] || !TagIs(items[size_t(i)], want)) {
            problems->push_back(CkLine("%s: item %d is not %s", path, i, want));
            return;
        }
    }
    for (int s = bank.firstScene; s < bank.scenes; ++s) {
        IzChunk* sceneItem = items[size_t(s)];
        IzChunk* cropItem = items[size_t(bank.cropsItem(s))];
        CellSprite::CScene scene(Data(sceneItem), sceneItem->dataSize);
        CellSprite::CTexCrops crops(Data(cropItem), cropItem->dataSize);
        const CellSprite::CFamily* family = scene.GetFamily(0);
        const CellSprite::CFace* face = family ? family->GetFaceList()->GetFace(0) : nullptr;
        const CellSprite::CCropList* list = crops.GetCropList(0);
        for (int n = 0; n < bank.patterns(s); ++n) {
            const CellSprite::TPATTERN* pattern = face ? face->GetPatternList()->GetPattern(n) : nullptr;
            if (!pattern || !list || list->GetPictureID() != 0 || pattern->pictureId != 0 ||
                pattern->cropId != bank.cropId(s, n) || !list->GetCropFromID(pattern->cropId)) {
                problems->push_back(CkLine("%s: scene %d: pattern %d does not show crop %d of item %d", path, s, n,
                                           bank.cropId(s, n), bank.cropsItem(s)));
                break;
            }
        }
    }
}

// Bank 67: ten scenes over three crop tables, four atlases.
const LabelledSprites kLogoSprites = {
    CK_LOGO_ITEMS,
    [](int i) { return i < CK_LOGO_SCENES ? "HCSC" : i < CK_LOGO_TEXTURE_LANGUAGE0 ? "HCSA" : "HTEX"; },
    CK_LOGO_SCENES,
    CkLogoCropsItem,
    [](int) { return CK_SCENE_BANKS; },
    CkLogoCropId,
};

// Bank 71: twelve scenes over one crop table; the digit scene has its digits and
// blank after its bank cells.
const LabelledSprites kResultSprites = {
    CK_RESULT_ITEMS,
    [](int i) { return i < CK_RESULT_SCENES ? "HCSC" : i == CK_RESULT_CROPS_ITEM ? "HCSA" : "HTEX"; },
    CK_RESULT_SCENES,
    [](int) { return CK_RESULT_CROPS_ITEM; },
    [](int s) { return s == CK_RESULT_DIGIT_SCENE ? CK_RESULT_BLANK_PATTERN + 1 : CK_SCENE_BANKS; },
    CkResultCropId,
};

// Bank 62 (and its twin 31): fifteen scenes over one crop table, each bank showing the
// cell of what it stands for.
const LabelledSprites kCreditSprites = {
    CK_CREDIT_TEXTURE_ITEM + 1,
    [](int i) { return i < CK_CREDIT_SCENES ? "HCSC" : i == CK_CREDIT_CROPS_ITEM ? "HCSA" : "HTEX"; },
    CK_CREDIT_SCENES,
    [](int) { return CK_CREDIT_CROPS_ITEM; },
    [](int) { return CK_SCENE_BANKS; },
    CkCreditCropId,
};

// Bank 65: the game-over text and the route map, each a scene over its own crop
// table and atlas.
const LabelledSprites kGameOverSprites = {
    CK_GAMEOVER_ITEMS,
    [](int i) { return i < CK_GAMEOVER_TEXT_CROPS ? "HCSC" : i < CK_GAMEOVER_TEXT_TEXTURE ? "HCSA" : "HTEX"; },
    2,
    [](int s) { return CK_GAMEOVER_TEXT_CROPS + s; },
    [](int) { return CK_SCENE_BANKS; },
    [](int, int n) { return n; },
};

// The game-over fall reloads the resident banks when its camera motion (bank 60,
// items 7 to 9) passes frame 300, and ends 600 frames into the fall: the motions last
// past that.
void CheckGameOverCameras(const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    for (int i = CK_GAMEOVER_FIRST_CAMERA; i < CK_GAMEOVER_FIRST_CAMERA + 3; ++i) {
        IzChunk* c = i < int(items.size()) ? items[size_t(i)] : nullptr;
        if (!c || !TagIs(c, "HCAM") || MotionEnd(Data(c), c->dataSize) < float(CK_GAMEOVER_CAMERA_FRAMES))
            problems->push_back(CkLine("%s: item %d: no game-over camera of %d frames", path, i,
                                       CK_GAMEOVER_CAMERA_FRAMES));
    }
}

// A labelled sprite sheet's bank: its scene items (from `firstScene`), crop table and
// atlas after them.
LabelledSprites SheetSprites(const CkSpriteSheetDesc& sheet, int firstItem, int firstScene)
{
    const int scenes = int(sheet.scenes.size());
    return {
        scenes + 2,
        [=](int i) { return i < firstItem ? "" : i < scenes ? "HCSC" : i == scenes ? "HCSA" : "HTEX"; },
        scenes,
        [=](int) { return scenes; },
        [&sheet](int s) { return CkSpritePatterns(sheet, s); },
        [&sheet](int s, int n) { return CkSpriteCell(sheet, s, 0, 0) + n; },
        firstScene,
    };
}

// Bank 68's character cells as the name entry hit-tests them: the quad of each cell's
// third cast, in both layouts, nonempty and apart from every other cell's.
void CheckNameEntryCells(const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    IzChunk* cropItem = items[size_t(CK_PLRANKING_CROPS_ITEM)];
    CellSprite::CTexCrops crops(Data(cropItem), cropItem->dataSize);
    for (int layout = 0; layout < 2; ++layout) {
        struct Area {
            float left, top, right, bottom;
        };
        std::vector<Area> areas;
        for (int cell = 0; cell < CK_PLRANKING_CELLS; ++cell) {
            IzChunk* sceneItem = items[size_t(CkPlRankingCellItem(cell))];
            CellSprite::CScene scene(Data(sceneItem), sceneItem->dataSize);
            CellSprite::CSpritePlayer player;
            player.SetScene(&scene);
            player.SetTexCrops(&crops);
            player.SetAnimBankNo(layout == 0 ? 0 : CK_PLRANKING_CELL_BANKS / 2);
            player.InitializeScene();
            player.CalcScene(true);
            const CellSprite::TDRAWQUEUE* q = player.GetDrawQueue(2);
            if (!q || !q->used) {
                problems->push_back(CkLine("%s: cell %d has no third cast to hit", path, cell));
                return;
            }
            const Area a = {q->corners[0].x, q->corners[0].y, q->corners[3].x, q->corners[3].y};
            if (!(a.left < a.right && a.top < a.bottom))
                problems->push_back(CkLine("%s: cell %d: an empty hit quad", path, cell));
            for (size_t other = 0; other < areas.size(); ++other) {
                const Area& b = areas[other];
                if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    problems->push_back(CkLine("%s: cells %zu and %d overlap (%s layout)", path, other, cell,
                                               layout == 0 ? "5:3" : "4:3"));
            }
            areas.push_back(a);
        }
    }
}

// Bank 181: four scenes over one crop table, the recording, two atlases.
const LabelledSprites kTutorialSprites = {
    CK_TUTORIAL_ITEMS,
    [](int i) {
        return i < CK_TUTORIAL_SCENES                ? "HCSC"
               : i == CK_TUTORIAL_CROPS_ITEM         ? "HCSA"
               : i == CK_TUTORIAL_RECORDING_ITEM     ? "HSND"
                                                     : "HTEX";
    },
    CK_TUTORIAL_SCENES,
    [](int) { return CK_TUTORIAL_CROPS_ITEM; },
    [](int) { return CK_SCENE_BANKS; },
    CkTutorialCropId,
};

// Items of a bank by tag: "" any item, or none at all past the bank's end.
bool ItemIs(const std::vector<IzChunk*>& items, int i, const char* tag)
{
    return i >= 0 && i < int(items.size()) && items[size_t(i)] && TagIs(items[size_t(i)], tag);
}

// The screens' effect sets, (data, resources) as the screens and fights load them.
struct EffectPair {
    int bank, data, resources;
};
constexpr EffectPair kScreenEffects[] = {
    {CK_TITLE_BANK, CK_TITLE_EFFECT_ITEM, CK_TITLE_RESOURCE_ITEM},
    {CK_RANKING_BANK, 0, 1},
    {CK_BACKDROP_BANK, 0, 2},
    {CK_BACKDROP_BANK, 1, 3},
};

// The scenery banks the scripts place, from the scenery's first item: model 0, its
// archive and table, collision mesh 6, zako type 0's hit shapes 7, and in the attract
// rooms a rail camera 5 as long as the room's dolly.
struct SceneryLayout {
    int bank;
    int cameraFrames; // 0: no camera
    int first = 0; // the scenery's first item
};
constexpr SceneryLayout kScenery[] = {
    {ST1SCENERY_BANK, 0, ST1SCENERY_ROOM},
    {CK_ADVERTISE_BANK, CK_ROOM_CAMERA_FRAMES},
    {CK_TUTORIAL_ROOM_BANK, CK_ROOM_CAMERA_FRAMES},
    {CK_ENDING_ROOM_BANK, CK_ROOM_CAMERA_FRAMES},
};

// A morph door loads its model, morph motion, motion and morph target from fixed items
// of its bank; a missing one leaves the door still or unmorphed.
void CheckMorphDoorBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                        std::vector<std::string>* problems)
{
    if (bank != MMTDOOR_BANK_1 && bank != MMTDOOR_BANK_2)
        return;
    const std::pair<int, const char*> wanted[] = {{0, "HMDL"},
                                                  {MMTDOOR_MORPH_MOTION_ITEM, "HMMT"},
                                                  {MMTDOOR_MOTION_ITEM, "HMOT"},
                                                  {MMTDOOR_MORPH_TARGET_ITEM, "HMRT"}};
    for (const auto& [item, tag] : wanted)
        if (!ItemIs(items, item, tag))
            problems->push_back(CkLine("%s: item %d: the morph door wants a %s item there", path, item, tag));
}

// A motion door plays the motion of its variant's row for the way it moves; a missing
// one leaves the door standing where the scene wants it to move.
void CheckMotionDoorBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                         std::vector<std::string>* problems)
{
    for (const MotDoorMotionRow& row : MotDoorMotions) {
        if (row.bank != bank)
            continue;
        for (int item : {row.fromRestA, row.otherwise}) {
            if (!ItemIs(items, item, "HMOT"))
                problems->push_back(CkLine("%s: item %d: motion door variant %d wants its motion (HMOT) there", path,
                                           item, row.variant));
            if (row.otherwise == row.fromRestA)
                break;
        }
    }
}

void CheckAttractBanks(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems)
{
    for (const EffectPair& e : kScreenEffects)
        if (e.bank == bank && (!ItemIs(items, e.data, "ABDA") || !ItemIs(items, e.resources, "ABRS")))
            problems->push_back(CkLine("%s: items %d and %d are not an effect set's ABDA and ABRS", path, e.data,
                                       e.resources));
    // (Without its model at item 0 a list is a part written alone, as tests write
    // single items into bank 110.)
    std::vector<SceneryLayout> scenery(std::begin(kScenery), std::end(kScenery));
    // The stand-in stages' rooms are attract rooms too.
    for (const CkStageRoom& room : CK_STAGE_ROOMS)
        scenery.push_back({room.bank, CK_ROOM_CAMERA_FRAMES});
    for (const SceneryLayout& l : scenery) {
        if (l.bank != bank || !ItemIs(items, l.first + CK_SCENERY_MODEL, "HMDL"))
            continue;
        const std::pair<int, const char*> want[] = {{l.first + CK_SCENERY_ARCHIVE, "HTEX"},
                                                     {l.first + CK_SCENERY_ARCHIVE + 1, "HTTB"},
                                                     {l.first + CK_SCENERY_MESH, "HBCL"},
                                                     {l.first + CK_SCENERY_ZAKO_COLLISION, "HCCL"}};
        for (const auto& [item, tag] : want)
            if (!ItemIs(items, item, tag))
                problems->push_back(CkLine("%s: scenery item %d is not %s", path, item, tag));
        if (l.cameraFrames > 0) {
            const int at = l.first + CK_SCENERY_CAMERA;
            IzChunk* c = ItemIs(items, at, "HCAM") ? items[size_t(at)] : nullptr;
            if (!c || MotionEnd(Data(c), c->dataSize) < float(l.cameraFrames))
                problems->push_back(CkLine("%s: item %d: no rail camera of %d frames", path, at, l.cameraFrames));
        }
    }
    // Bank 126 holds two readings: effect data 0-3 (above) for the stage-1 fight, and
    // the board's backdrop as 3D objects 1, 3 and 31, counted over the model items
    // only, so the fight's meshes (29-32) must not be models.
    if (bank == CK_BACKDROP_BANK) {
        const int objects = int(ModelChunks(items).size());
        if (objects < CK_BACKDROP_MODELS)
            problems->push_back(CkLine("%s: %d 3D objects, the backdrop places object %d", path, objects,
                                       CK_BACKDROP_MODELS - 1));
        for (int i = CK_BACKDROP_FIRST_MESH; i <= CK_BACKDROP_LAST_MESH; ++i)
            if (ItemIs(items, i, "HMDL") || ItemIs(items, i, "VMDL"))
                problems->push_back(CkLine("%s: item %d, a breakable part's mesh, is a model", path, i));
    }
    // The common texture banks' texture is item 0.
    if (bank == CK_COMMON_TEX_STAGE01_BANK && !ItemIs(items, 0, "HTEX"))
        problems->push_back(CkLine("%s: item 0 is not the common texture", path));
}

// A bank with a VR row: each of its "VMDL" models in order takes the row's next entry,
// an "HDDM" item of the bank (an entry below 0 gives no texture), and the row has no
// entry without its model. A bank without a row gives its models no texture.
void CheckVrRow(int bank, const std::vector<IzChunk*>& items, const char* path, std::vector<std::string>* problems)
{
    const VRDDMTBL& row = VrBankHddmAssignTable[size_t(bank)];
    const long vr = std::count_if(items.begin(), items.end(), [](IzChunk* c) { return c && TagIs(c, "VMDL"); });
    if (vr == 0 || !row.entries)
        return;
    if (vr != row.count)
        problems->push_back(CkLine("%s: %ld VR models, the bank's VR row has %d entries", path, vr, int(row.count)));
    for (int k = 0; k < row.count && k < vr; ++k)
        if (row.entries[k] >= 0 && !ItemIs(items, row.entries[k], "HDDM"))
            problems->push_back(CkLine("%s: VR row names item %d, which is no texture", path, int(row.entries[k])));
}

} // namespace

std::vector<SpkDdsImage> CkArchiveImages(uint8_t* data, uint32_t size)
{
    std::vector<SpkDdsImage> images;
    const uint8_t* end = data + size;
    if (size < 12 || memcmp(data, "DDM ", 4) != 0)
        return images;
    uint16_t count;
    memcpy(&count, data + 10, 2);
    uint8_t* chunk = _findPvrChunk(data, end);
    for (int i = 0; i < count; ++i) {
        if (!chunk)
            return {};
        size_t length = size_t(end - chunk);
        void* image = HyNnSkipTexSurfaceHeader(chunk, &length);
        SpkDdsImage dds{};
        if (!image || SpkDdsReadHeader(image, length, &dds) != 1 ||
            !SpkDdsLevelsFit(dds, dds.levelCount < 1 ? 1 : dds.levelCount))
            return {};
        images.push_back(dds);
        const uint32_t bytes = U32(chunk + 4);
        chunk = i + 1 < count ? _findPvrChunk(chunk + 8 + ((bytes + 3) & ~3u), end) : nullptr;
    }
    return images;
}

namespace {
void CheckStateMotions(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems);
} // namespace

void CheckSt4BossBanks(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems);
void CheckSt3FightBanks(int bank, const std::vector<IzChunk*>& items, const char* path,
                        std::vector<std::string>* problems);
void CheckSt2ShaftBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems);
void CheckLateArenaBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                        std::vector<std::string>* problems);
void CheckSt4SceneryBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                         std::vector<std::string>* problems);
void CheckSt5BossBanks(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems);
void CheckSt6BossBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                      std::vector<std::string>* problems);
void CheckProjectileBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                         std::vector<std::string>* problems);
void CheckZsEffectSets(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems);

void CkCheckBankContent(int bank, const void* container, const char* path, std::vector<std::string>* problems)
{
    std::vector<IzChunk*> items;
    std::vector<int> firstOfList;
    for (unsigned l = 0; l < IzIZCA_GetNumList(container); ++l) {
        firstOfList.push_back(int(items.size()));
        for (unsigned i = 0; i < IzIZCA_GetNumCnkUnderList(container, l); ++i)
            items.push_back(IzIZCA_GetCnk(container, l, i));
    }
    firstOfList.push_back(int(items.size()));

    for (size_t l = 0; l + 1 < firstOfList.size(); ++l) {
        int models = 0, tables = 0, baseTextures = -1;
        std::vector<int> tableItems;
        for (int i = firstOfList[l]; i < firstOfList[l + 1]; ++i) {
            IzChunk* c = items[size_t(i)];
            if (!c)
                continue;
            if (TagIs(c, "HMDL") || TagIs(c, "VMDL") || TagIs(c, "HMOT") || TagIs(c, "HCAM") || TagIs(c, "HMMT") ||
                TagIs(c, "HMRT")) {
                if (nnCheckBinImageResult(Data(c), c->dataSize) != NND_BINCHECK_OK) {
                    problems->push_back(CkLine("%s: item %d: refused by the model checker", path, i));
                    continue;
                }
                // The stage-1 boss's timeline and the stage-5 boss's attacks set some of
                // their motions shorter, and the stage-3 boss's recoil is a short blend.
                float least = 120.0f;
                if (bank == CK_ST1BOSS_BANK && TagIs(c, "HMOT"))
                    least = std::min(least, float(CkSt1BossMotionFrames(i)));
                if (bank == CK_ST3BOSS_BANK && TagIs(c, "HMOT"))
                    least = std::min(least, float(CkSt3BossMotionFrames(i)));
                if (bank == CK_ST5BOSS_BANK && TagIs(c, "HMOT"))
                    least = std::min(least, float(CkSt5BossMotionFrames(i)));
                if ((TagIs(c, "HMOT") || TagIs(c, "HCAM")) && MotionEnd(Data(c), c->dataSize) < least)
                    problems->push_back(CkLine("%s: item %d: motion shorter than %g frames", path, i, double(least)));
                // A camera played whole takes its record's field of view: 0 shows nothing.
                if (TagIs(c, "HCAM") && CameraFovy(Data(c), c->dataSize) == 0)
                    problems->push_back(CkLine("%s: item %d: a camera of field of view 0", path, i));
                models += TagIs(c, "HMDL");
            } else if (TagIs(c, "HTEX") || TagIs(c, "HDDM")) {
                const int count = int(CkArchiveImages(Data(c), c->dataSize).size());
                if (count < 1)
                    problems->push_back(CkLine("%s: item %d: not a texture archive the loaders take", path, i));
                if (TagIs(c, "HTEX"))
                    baseTextures = count;
            } else if (TagIs(c, "HCSC")) {
                CheckScene(bank, c, path, i, problems);
            } else if (TagIs(c, "HCSA")) {
                CheckCrops(bank, c, path, i, problems);
            } else if (TagIs(c, "ABDA") || TagIs(c, "ABRS")) {
                CheckEffect(bank, c, path, i, problems);
            } else if (TagIs(c, "HNFN")) {
                CheckFont(c, path, i, problems);
            } else if (TagIs(c, "HBCL")) {
                CheckCollision(c, bank, i, path, problems);
            } else if (TagIs(c, "HCCL")) {
                CheckEnemyCollision(c, bank, i, path, problems);
            } else if (TagIs(c, "HTTB")) {
                ++tables;
                tableItems.push_back(i);
            } else if (TagIs(c, "HSND") && i == 0) {
                // Only item 0 is registered as the bank's package; elsewhere it is data.
                PlVcue vcue;
                const char* why = "";
                if (PlVcueOpen(Data(c), c->dataSize, &vcue, &why) != 1)
                    problems->push_back(CkLine("%s: item 0: sound package refused by the cue reader (%s)", path, why));
                else {
                    CheckCodeCues(bank, vcue, path, problems);
                    if (bank == CK_ST1BOSS_SOUND_BANK)
                        CheckSt1BossCues(vcue, path, problems);
                }
            }
        }
        // A list without tables leaves its models untextured, which the loader allows.
        if (tables != 0 && tables != models)
            problems->push_back(CkLine("%s: list %zu: %d texture tables for %d models", path, l, tables, models));
        for (int i : tableItems) {
            IzChunk* c = items[size_t(i)];
            const uint8_t* block = reinterpret_cast<const uint8_t*>(c);
            const uint32_t at = U32(block + 8);
            const uint64_t length = c->Extent();
            if (uint64_t(at) + 4 > length || uint64_t(at) + 4 + 4ull * U32(block + at) > length) {
                problems->push_back(CkLine("%s: item %d: texture table runs past its chunk", path, i));
                continue;
            }
            for (uint32_t e = 0; e < U32(block + at); ++e)
                if (int64_t(U32(block + at + 4 + 4 * e)) >= baseTextures)
                    problems->push_back(CkLine("%s: item %d: texture table entry %u outside the list's %d textures",
                                               path, i, e, baseTextures));
        }
    }

    CheckGameOverMotions(bank, items, path, problems);
    CheckFigureWalks(bank, items, path, problems);
    CheckStateMotions(bank, items, path, problems);
    CheckEnemyModels(bank, items, path, problems);
    CheckFlipBook(bank, items, path, problems);
    CheckDamageMeshes(bank, items, path, problems);
    CheckMorphDoorBank(bank, items, path, problems);
    CheckMotionDoorBank(bank, items, path, problems);
    if (bank == CK_LOGO_BANK)
        CheckLabelledSprites(kLogoSprites, items, path, problems);
    if (bank == CK_RESULT_BANK)
        CheckLabelledSprites(kResultSprites, items, path, problems);
    if (IsCreditBank(bank))
        CheckLabelledSprites(kCreditSprites, items, path, problems);
    if (bank == CK_GAMEOVER_BANK)
        CheckLabelledSprites(kGameOverSprites, items, path, problems);
    if (bank == 60 && int(items.size()) > CK_GAMEOVER_FIRST_CAMERA + 2)
        CheckGameOverCameras(items, path, problems);
    if (bank == CK_ST1BOSS_CAMERA_BANK)
        CheckSt1BossCameras(items, path, problems);
    if (bank == CK_ST1BOSS_BANK)
        CheckSt1BossFigure(items, path, problems);
    if (bank == ST1CORRIDOR_BANK)
        CheckSt1Corridor(items, path, problems);
    if (bank == CK_PLRANKING_BANK) {
        const size_t before = problems->size();
        CheckLabelledSprites(SheetSprites(CkPlRankingSheet(), 0, 0), items, path, problems);
        if (problems->size() == before)
            CheckNameEntryCells(items, path, problems);
    }
    if (bank == CK_RANKING_BANK)
        CheckLabelledSprites(SheetSprites(CkRankingSheet(), CK_RANKING_FIRST_SCENE, CK_RANKING_FIRST_SCENE), items,
                             path, problems);
    if (bank == CK_ENDING_SPRITE_BANK || bank == CK_ENDING_SPRITE_TWIN)
        CheckLabelledSprites(SheetSprites(CkEndingSheet(bank), 0, 0), items, path, problems);
    // A stage's sprites (a bank without items is a placeholder).
    if (CkStageSpriteSheet(bank) && !items.empty())
        CheckLabelledSprites(SheetSprites(*CkStageSpriteSheet(bank), 0, 0), items, path, problems);
    if (bank == CK_TUTORIAL_BANK && !items.empty()) {
        CheckLabelledSprites(kTutorialSprites, items, path, problems);
        IzChunk* recording =
            int(items.size()) > CK_TUTORIAL_RECORDING_ITEM ? items[size_t(CK_TUTORIAL_RECORDING_ITEM)] : nullptr;
        if (recording)
            CkCheckTutorialRecording(Data(recording), recording->dataSize, path, problems);
    }
    if (!items.empty())
        CheckAttractBanks(bank, items, path, problems);
    // The prop markers draw the primitive bank's 3D object 5, a one-node box (a bank
    // without models is a placeholder).
    if (bank == CK_PRIMITIVE_BANK && !ModelChunks(items).empty()) {
        const std::vector<IzChunk*> models = ModelChunks(items);
        IzChunk* marker =
            int(models.size()) > CK_PRIMITIVE_MARKER_OBJECT ? models[size_t(CK_PRIMITIVE_MARKER_OBJECT)] : nullptr;
        if (!marker || ModelNodes(Data(marker), marker->dataSize) != CK_PRIMITIVE_BOX_NODES)
            problems->push_back(CkLine("%s: 3D object %d, the markers' model, is not a box of %d node", path,
                                       CK_PRIMITIVE_MARKER_OBJECT, CK_PRIMITIVE_BOX_NODES));
    }
    if (bank == 60)
        CheckLabelledEffectSet(items, CK_EFFECT_BIG_SET, CK_EFFECT_BIG_SET + 3, path, problems);
    // The zako figure bank, written whole, carries type 0's effect set after its
    // texture tables.
    if (bank == CK_ZAKO_EFFECT_BANK && int(items.size()) >= CK_ZAKO_EFFECT_DATA_ITEM) {
        const int d = CK_ZAKO_EFFECT_DATA_ITEM, r = CK_ZAKO_EFFECT_DATA_ITEM + 1;
        if (r >= int(items.size()) || !items[size_t(d)] || !items[size_t(r)] || !TagIs(items[size_t(d)], "ABDA") ||
            !TagIs(items[size_t(r)], "ABRS"))
            problems->push_back(CkLine("%s: items %d and %d are not the zako's ABDA and ABRS", path, d, r));
        else
            CheckLabelledEffectSet(items, d, r, path, problems);
    }
    // A bank long enough to hold the kit's models is read by the shots' impacts.
    if (bank == 60 && int(items.size()) > CK_BANK60_MODELS[std::size(CK_BANK60_MODELS) - 1])
        CheckMarkModels(items, path, problems);
    // A bank long enough to hold the HUD's texture is read by the player manager.
    if ((bank == CK_HUD_BANK || bank == CK_HUD_TWIN_BANK) && int(items.size()) > CK_HUD_TEXTURE_ITEM)
        CheckHudBank(items, path, problems);

    CheckProjectileBank(bank, items, path, problems);
    CheckZn02ABank(bank, items, path, problems);
    CheckZsEffectSets(bank, items, path, problems);
    CheckSt4BossBanks(bank, items, path, problems);
    CheckSt3FightBanks(bank, items, path, problems);
    CheckSt2ShaftBank(bank, items, path, problems);
    CheckLateArenaBank(bank, items, path, problems);
    CheckSt4SceneryBank(bank, items, path, problems);
    CheckSt5BossBanks(bank, items, path, problems);
    CheckSt6BossBank(bank, items, path, problems);

    if (bank >= 0 && bank < DATABANK_NUM)
        CheckVrRow(bank, items, path, problems);
}

void CkCheckMovie(const std::string& bytes, const CkMovieDesc& desc, const char* path,
                  std::vector<std::string>* problems)
{
    PlSfdStreams streams;
    if (!PlSfdDemux(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, 0, &streams) ||
        streams.container != PL_SFD_PROGRAM || !streams.ended) {
        problems->push_back(CkLine("%s: not a whole program stream", path));
        return;
    }
    PlSfdSequence seq;
    const uint8_t* es = streams.video.data();
    if (!PlSfdParseSequence(es, streams.video.size(), &seq) || seq.width != desc.width ||
        seq.height != desc.height || seq.fps != CK_MOVIE_FPS * 1000 || seq.mpeg2) {
        problems->push_back(CkLine("%s: video is not MPEG-1 %d x %d at %d frames a second", path, desc.width,
                                   desc.height, CK_MOVIE_FPS));
        return;
    }
    const size_t pictures = PlSfdSplitPictures(es, streams.video.size()).size();
    if (pictures != size_t(CK_MOVIE_FRAMES) || !PlSfdHasSequenceEnd(es, streams.video.size()))
        problems->push_back(CkLine("%s: %zu pictures%s, not %d", path, pictures,
                                   PlSfdHasSequenceEnd(es, streams.video.size()) ? "" : " without a sequence end",
                                   CK_MOVIE_FRAMES));
    PlAdxHeader adx{};
    const char* why = "no sound";
    if (streams.audio.empty() ||
        PlAdxParseHeader(streams.audio.data(), streams.audio.size(), &adx, &why) != ADXT_ERR_OK)
        problems->push_back(CkLine("%s: sound track unreadable (%s)", path, why));
    else if (adx.channels != CK_MOVIE_AUDIO_CHANNELS || adx.rate != CK_AUDIO_RATE ||
             adx.samples != uint32_t(CK_MOVIE_AUDIO_SAMPLES))
        problems->push_back(CkLine("%s: sound of %d channels at %d Hz, %u samples", path, adx.channels, adx.rate,
                                   unsigned(adx.samples)));
}

bool CkCheckTreeContent(const std::string& dir, std::vector<std::string>* problems)
{
    const size_t before = problems->size();
    for (const CkMovieDesc& m : CK_ATTRACT_MOVIES) {
        const std::string path = CkMoviePath(m);
        std::ifstream in(dir + "/" + path, std::ios::binary);
        if (!in) {
            problems->push_back(CkLine("%s: cannot read", path.c_str()));
            continue;
        }
        CkCheckMovie(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), m,
                     path.c_str(), problems);
    }
    for (int bank = 0; bank < DATABANK_NUM; ++bank) {
        const std::string path = CkBankPath(bank);
        std::ifstream in(dir + "/" + path, std::ios::binary);
        if (!in) {
            problems->push_back(CkLine("%s: cannot read", path.c_str()));
            continue;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Word-aligned, as the loader's heap block is.
        std::vector<uint32_t> block((bytes.size() + 3) / 4 + 1);
        memcpy(block.data(), bytes.data(), bytes.size());
        if (IzIZCA_Check(block.data(), unsigned(bytes.size())) != 1 ||
            IzIZCA_Initialize(block.data(), nullptr, nullptr, unsigned(bytes.size())) != 1) {
            problems->push_back(CkLine("%s: not a sound container", path.c_str()));
            continue;
        }
        CkCheckBankContent(bank, block.data(), path.c_str(), problems);
    }
    return problems->size() == before;
}

// ---- The zako's damage meshes ----

namespace {

// The nodes that carry a mesh set, node by node, of a checked model image; empty when
// the image has no object. The image is relocated in a copy of its own.
std::vector<bool> MeshNodes(const uint8_t* image, uint32_t length)
{
    const int nodes = ModelNodes(image, length);
    if (nodes <= 0 || nnCheckBinImageResult(image, length) != NND_BINCHECK_OK)
        return {};
    std::vector<uint32_t> copy((length + 3) / 4);
    memcpy(copy.data(), image, length);
    auto* bytes = reinterpret_cast<uint8_t*>(copy.data());
    nnRelocateBinImage(bytes);
    const uint32_t first = U32(bytes + 12);
    const NNS_OBJECT* object = nullptr;
    for (uint32_t at = first; uint64_t(at) + 16 <= length; at += 8 + U32(bytes + at + 4))
        if (memcmp(bytes + at, "NLOB", 4) == 0) {
            object = reinterpret_cast<const NNS_OBJECT*>(bytes + first + U32(bytes + at + 8));
            break;
        }
    std::vector<bool> meshed(size_t(nodes), false);
    if (!object)
        return {};
    for (int s = 0; s < object->subobjCount; ++s)
        for (int m = 0; m < object->subobjs[s].meshSetCount; ++m) {
            const int node = object->subobjs[s].meshSets[m].node;
            if (node >= 0 && node < nodes)
                meshed[size_t(node)] = true;
        }
    return meshed;
}

// The human zako's damage meshes (the rows of DamageMeshTable_Zn00) on every display
// model the per-type table names in the bank: each mesh node is a node of the model
// that carries a mesh, among the row's extra nodes (which the zako hides before the
// grades show theirs).
void CheckDamageMeshes(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems)
{
    const std::vector<IzChunk*> models = ModelChunks(items);
    if (models.empty())
        return;
    for (const SModelfromID& row : g_ModelfromID) {
        if (row.m_PartBank != bank || row.m_PartsTable < 0 || row.m_PartsTable >= ZAKO_PARTS_TABLE_NUM)
            continue;
        const EnemyPartsTable& parts = g_EnemyPartsTable[row.m_PartsTable];
        if (parts.m_pDamageMesh != DamageMeshTable_Zn00)
            continue;
        for (int d = 0; d < 3; ++d) {
            const int m = row.m_PartItem[d];
            if (m < 0 || m >= int(models.size()))
                continue;  // CheckEnemyModels reports a model the bank lacks
            const std::vector<bool> meshed = MeshNodes(Data(models[size_t(m)]), models[size_t(m)]->dataSize);
            for (int part = 0; part < parts.m_DamagePartNum; ++part)
                for (int k = 0; k < 3; ++k) {
                    const int node = parts.m_pDamageMesh[part][k];
                    if (node < 0)
                        continue;
                    if (node < parts.m_ExtraNodeStart || node >= parts.m_ExtraNodeEnd)
                        problems->push_back(CkLine("%s: enemy type %d: damage part %d's mesh node %d is not an extra node",
                                                   path, int(row.m_Type), part, node));
                    else if (node >= int(meshed.size()) || !meshed[size_t(node)])
                        problems->push_back(CkLine("%s: enemy type %d: model %d has no mesh at damage part %d's node %d",
                                                   path, int(row.m_Type), m, part, node));
                }
        }
    }
}

} // namespace

// ---- The zako families' state motions ----

namespace {

// Node 1's linear keys in a figure motion, as stored: its translation keys (frame, x,
// y, z) and the angles of its rotation keys (x, y, z, 32-bit each).
struct RootTrack {
    std::vector<std::array<float, 4>> moves;
    std::vector<std::array<int32_t, 3>> turns;
};

RootTrack ReadRootTrack(const uint8_t* image, uint32_t length)
{
    RootTrack t;
    const uint8_t* record = MotionRecord(image, length);
    if (!record)
        return t;
    const uint64_t first = U32(image + 12);
    const uint32_t count = U32(record + 12);
    const uint64_t subs = first + U32(record + 16);
    if (subs + uint64_t(count) * 40 > length)
        return t;
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* sub = image + subs + 40 * k;
        const uint32_t channel = U32(sub), keys = U32(sub + 28);
        if (U32(sub + 8) != 1 || (U32(sub + 4) & NN_MOTION_IP_MASK) != NN_MOTION_IP_LINEAR)
            continue;
        const uint64_t at = first + U32(sub + 36);
        if (at + 16ull * keys > length)
            continue;
        for (uint32_t j = 0; j < keys; ++j) {
            const uint8_t* key = image + at + 16ull * j;
            if (channel == NN_MOTION_CH_TRANSLATE)
                t.moves.push_back({F32(key), F32(key + 4), F32(key + 8), F32(key + 12)});
            else if (channel == NN_MOTION_CH_ROTATE_XYZ)
                t.turns.push_back({int32_t(U32(key + 4)), int32_t(U32(key + 8)), int32_t(U32(key + 12))});
        }
    }
    return t;
}

// Whether a figure motion carries its root (node 1) forward: its last translation key
// lies further along z than its first.
bool CarriesRoot(const RootTrack& t) { return t.moves.size() >= 2 && t.moves.back()[3] > t.moves.front()[3]; }

// Whether the root moves along the floor at all (x or z off its first key).
bool RootTravels(const RootTrack& t)
{
    return std::any_of(t.moves.begin(), t.moves.end(), [&](const std::array<float, 4>& k) {
        return k[1] != t.moves.front()[1] || k[3] != t.moves.front()[3];
    });
}

// A root lying on the floor: its box resting on it, tipped a quarter round x; one
// that sinks below that goes under the floor.
bool Lying(const std::array<float, 4>& move) { return std::fabs(move[2] - CK_BOX_HALF) < 1e-4f; }
bool Sunk(const std::array<float, 4>& move) { return move[2] < CK_BOX_HALF - 1e-4f; }
bool Tipped(const std::array<int32_t, 3>& turn) { return turn[0] == 16384 || turn[0] == -16384; }

// What the states make of a motion, held against its root: an in-place action does not
// travel; a death stands at first and ends lying on the floor, never under it; a corpse
// lies there throughout. The line names the fault, or is empty.
const char* RootUseFault(CkRootUse use, const RootTrack& t)
{
    switch (use) {
    case CK_ROOT_IN_PLACE:
        return RootTravels(t) ? "in-place motion travels along the floor" : "";
    case CK_ROOT_FALLS:
        return RootTravels(t) || t.moves.size() < 2 || t.turns.empty() || !(t.moves.front()[2] > CK_BOX_HALF) ||
                       std::any_of(t.moves.begin(), t.moves.end(), Sunk) || !Lying(t.moves.back()) ||
                       !Tipped(t.turns.back())
                   ? "death does not fall to the floor where the zako stands"
                   : "";
    case CK_ROOT_LIES:
        return RootTravels(t) || t.moves.empty() || t.turns.empty() ||
                       !std::all_of(t.moves.begin(), t.moves.end(), Lying) ||
                       !std::all_of(t.turns.begin(), t.turns.end(), Tipped)
                   ? "corpse does not lie on the floor"
                   : "";
    default:
        return "";
    }
}

// The zako families' states name motions of their banks by item: each must be there, a
// motion that runs past the last frame the states wait for in it, the falls and jumps
// must move the zako with their root, and the root must do what the states make of the
// motion (CkZakoRootUse). A bank without motions is a placeholder.
void CheckStateMotions(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems)
{
    if (std::none_of(items.begin(), items.end(), [](IzChunk* c) { return c && TagIs(c, "HMOT"); }))
        return;
    std::vector<int> judged, missing;
    for (const CkMotionNeed& n : CkZakoStateMotions()) {
        if (n.bank != bank)
            continue;
        IzChunk* c = n.item < int(items.size()) ? items[size_t(n.item)] : nullptr;
        if (!c || !TagIs(c, "HMOT")) {
            // Once for a motion several families play.
            if (std::find(missing.begin(), missing.end(), n.item) == missing.end())
                problems->push_back(
                    CkLine("%s: item %d: no motion where the %s states play one", path, n.item, n.family));
            missing.push_back(n.item);
            continue;
        }
        // An image the model checker refuses is reported as such already.
        if (nnCheckBinImageResult(Data(c), c->dataSize) != NND_BINCHECK_OK)
            continue;
        const float end = MotionEnd(Data(c), c->dataSize);
        if (!(end > n.frames))
            problems->push_back(CkLine("%s: item %d: the %s states' motion ends at %g, before they pass frame %g", path,
                                       n.item, n.family, double(end), double(n.frames)));
        const RootTrack track = ReadRootTrack(Data(c), c->dataSize);
        if (n.root && !CarriesRoot(track))
            problems->push_back(CkLine("%s: item %d: the %s states' fall or jump does not carry its root", path,
                                       n.item, n.family));
        // Once for a motion both families play.
        if (std::find(judged.begin(), judged.end(), n.item) != judged.end())
            continue;
        judged.push_back(n.item);
        const char* fault = RootUseFault(CkZakoRootUse(bank, n.item), track);
        if (*fault)
            problems->push_back(CkLine("%s: item %d: the %s states' %s", path, n.item, n.family, fault));
    }
}

} // namespace

// --- The zako projectiles' banks ---

// A projectile bank the tree fills: the models the projectiles name (numbered among
// the bank's models), the break motions at their items, and the enemy type's effect
// set as the last two items with a trunk for each the projectiles start. A bank
// without models is a placeholder and is not read.
void CheckProjectileBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                         std::vector<std::string>* problems)
{
    for (const CkProjectileBankDesc& d : CkProjectileBanks()) {
        if (d.bank != bank)
            continue;
        int models = 0;
        for (IzChunk* c : items)
            models += c && TagIs(c, "HMDL");
        if (models == 0)
            return;
        for (int m : d.models)
            if (m >= models)
                problems->push_back(CkLine("%s: a projectile names model %d, the bank has %d", path, m, models));
        for (int i : d.breaks)
            if (i >= int(items.size()) || !items[size_t(i)] || !TagIs(items[size_t(i)], "HMOT"))
                problems->push_back(CkLine("%s: item %d is no break motion", path, i));
        const int n = int(items.size()), data = n - 2, resources = n - 1;
        if (n < 2 || !items[size_t(data)] || !items[size_t(resources)] || !TagIs(items[size_t(data)], "ABDA") ||
            !TagIs(items[size_t(resources)], "ABRS")) {
            problems->push_back(CkLine("%s: the last two items are not enemy type %d's ABDA and ABRS", path,
                                       d.enemyType));
            continue;
        }
        CheckLabelledEffectSet(items, data, resources, path, problems);
        std::vector<uint32_t> copy(size_t((items[size_t(data)]->Extent() + 3) / 4));
        memcpy(copy.data(), items[size_t(data)], size_t(items[size_t(data)]->Extent()));
        _acdHeader* header = AckSolveChunkABDA(reinterpret_cast<SpChunk*>(copy.data()),
                                               uint32_t(items[size_t(data)]->Extent()));
        if (header && AckGetTrunkNum(header) < uint32_t(d.effectTrunks))
            problems->push_back(CkLine("%s: enemy type %d's set has %u trunks, the projectiles start %d", path,
                                       d.enemyType, AckGetTrunkNum(header), d.effectTrunks));
    }
}

// The effect sets the ZS zako play from other types' banks and their own: the water
// crawler's ripples, trail and splash are entries 8 to 11 of type 5's set (bank 198),
// the knife zako's landing entry 0 of type 10's (bank 203, its last two items) and its
// spins and glints entries 0 to 4 of its own (bank 224). A bank without models is a
// placeholder and is not read.
void CheckZsEffectSets(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems)
{
    struct Row {
        int bank, type, trunks, dataItem;  // dataItem -1: the last two items
    };
    static const Row kRows[] = {
        {ZN02A_BANK, 5, 12, CK_ZN02A_EFFECT_DATA_ITEM},
        {203, 10, 1, -1},
        {224, 27, 5, -1},
    };
    for (const Row& row : kRows) {
        if (row.bank != bank || ModelChunks(items).empty())
            continue;
        const int n = int(items.size());
        const int data = row.dataItem >= 0 ? row.dataItem : n - 2;
        IzChunk* d = data >= 0 && data < n ? items[size_t(data)] : nullptr;
        IzChunk* r = data + 1 >= 0 && data + 1 < n ? items[size_t(data + 1)] : nullptr;
        if (!d || !r || !TagIs(d, "ABDA") || !TagIs(r, "ABRS")) {
            problems->push_back(CkLine("%s: items %d and %d are not enemy type %d's ABDA and ABRS", path, data,
                                       data + 1, row.type));
            continue;
        }
        std::vector<uint32_t> copy(size_t((d->Extent() + 3) / 4));
        memcpy(copy.data(), d, size_t(d->Extent()));
        _acdHeader* header = AckSolveChunkABDA(reinterpret_cast<SpChunk*>(copy.data()), uint32_t(d->Extent()));
        const uint32_t got = header ? AckGetTrunkNum(header) : 0u;
        if (got < uint32_t(row.trunks))
            problems->push_back(
                CkLine("%s: enemy type %d's set has %u trunks, the ZS zako play %d", path, row.type, got, row.trunks));
    }
}

// --- The stage-5 boss's collision and camera ---

// The boss's hit shapes in bank 168 (the elevator cars' models before them) and the
// camera it turns the fight's camera to in bank 162, where the boss and its scene read them.
void CheckSt5BossBanks(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems)
{
    if (bank == CK_ST5BOSS_COLLISION_BANK &&
        (!ItemIs(items, CK_ST5BOSS_COLLISION_ITEM, "HCCL") || items[size_t(CK_ST5BOSS_COLLISION_ITEM)]->dataSize == 0))
        problems->push_back(CkLine("%s: item %d: not the stage-5 boss's collision", path, CK_ST5BOSS_COLLISION_ITEM));
    if (bank == CK_ST5_CAMERA_BANK && !ItemIs(items, CK_ST5_CAMERA_ITEM, "HCAM"))
        problems->push_back(CkLine("%s: item %d: not the stage-5 boss's camera", path, CK_ST5_CAMERA_ITEM));
    if (bank != CK_ST5BOSS_BANK)
        return;
    // Every attack motion there (their lengths go by the bank-wide rule), the whirl
    // repeating.
    for (int i = CK_ST5BOSS_FIRST_MOTION; i <= CK_ST5BOSS_LAST_MOTION; ++i) {
        IzChunk* c = ItemIs(items, i, "HMOT") ? items[size_t(i)] : nullptr;
        const uint8_t* record = c ? MotionRecord(Data(c), c->dataSize) : nullptr;
        const uint32_t play = CkSt5BossMotionRepeats(i) ? NN_MOTION_PLAY_REPEAT : NN_MOTION_PLAY_CLAMP;
        if (!record || (U32(record) & NN_MOTION_PLAY_MASK) != play)
            problems->push_back(CkLine("%s: item %d: no %s motion for the stage-5 fight", path, i,
                                       play == NN_MOTION_PLAY_REPEAT ? "repeating" : "single"));
    }
}

// --- The stage-6 boss's figure bank ---

// The attackers' and the boss's models with their nodes, and every material motion
// and motion of bank 187 with its kind and at least its length, as the boss and its
// attackers play them.
void CheckSt6BossBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                      std::vector<std::string>* problems)
{
    if (bank != CK_ST6BOSS_BANK)
        return;
    const std::vector<IzChunk*> models = ModelChunks(items);
    for (int object = 0; object < CK_ST6BOSS_OBJECTS; ++object) {
        const int nodes = CkSt6BossObjectNodes(object);
        IzChunk* c = object < int(models.size()) ? models[size_t(object)] : nullptr;
        if (!c || ModelNodes(Data(c), c->dataSize) < nodes)
            problems->push_back(CkLine("%s: 3D object %d: not a model of %d nodes", path, object, nodes));
    }
    for (const CkSt6BossItem& need : CkSt6BossItems()) {
        IzChunk* c = ItemIs(items, need.item, need.tag) ? items[size_t(need.item)] : nullptr;
        if (!c || MotionEnd(Data(c), c->dataSize) < float(need.frames))
            problems->push_back(
                CkLine("%s: item %d: no %s of %d frames for the stage-6 boss", path, need.item, need.tag, need.frames));
    }
}

// --- The stage-4 boss fight's banks ---

// The boss's model 0, its motions 2 to 23 and its collision in bank 185, the fight's
// cameras 2 to 7 in bank 154, each at least as long as the states, sound rows and script wait for.
void CheckSt4BossBanks(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems)
{
    struct Need {
        int bank, first, last;
        const char* tag;
        int (*frames)(int);
    };
    const Need needs[] = {
        {CK_ST4BOSS_BANK, CK_ST4BOSS_FIRST_MOTION, CK_ST4BOSS_LAST_MOTION, "HMOT", &CkSt4BossMotionFrames},
        {CK_ST4_CAMERA_BANK, CK_ST4_FIRST_CAMERA, CK_ST4_LAST_CAMERA, "HCAM", &CkSt4CameraFrames},
    };
    for (const Need& n : needs) {
        if (n.bank != bank)
            continue;
        if (bank == CK_ST4BOSS_BANK && !ItemIs(items, 0, "HMDL"))
            problems->push_back(CkLine("%s: item 0: not the stage-4 boss's model", path));
        if (bank == CK_ST4BOSS_BANK && !ItemIs(items, CK_ST4BOSS_COLLISION_ITEM, "HCCL"))
            problems->push_back(CkLine("%s: item %d: not the stage-4 boss's collision", path, CK_ST4BOSS_COLLISION_ITEM));
        for (int i = n.first; i <= n.last; ++i) {
            IzChunk* c = ItemIs(items, i, n.tag) ? items[size_t(i)] : nullptr;
            if (!c || MotionEnd(Data(c), c->dataSize) < float(n.frames(i)))
                problems->push_back(
                    CkLine("%s: item %d: no %s of %d frames for the stage-4 fight", path, i, n.tag, n.frames(i)));
        }
    }
}

// --- The stage-3 fight's banks ---

namespace {

// The trunks of an effect-data item, -1 when it is not one the effect reader takes.
int TrunksOf(const std::vector<IzChunk*>& items, int dataItem)
{
    if (!ItemIs(items, dataItem, "ABDA"))
        return -1;
    IzChunk* data = items[size_t(dataItem)];
    std::vector<uint32_t> copy(size_t((data->Extent() + 3) / 4));
    memcpy(copy.data(), data, size_t(data->Extent()));
    _acdHeader* header = AckSolveChunkABDA(reinterpret_cast<SpChunk*>(copy.data()), uint32_t(data->Extent()));
    return header ? int(AckGetTrunkNum(header)) : -1;
}

void CheckFightSet(const std::vector<IzChunk*>& items, int data, int resources, int trunks, const char* path,
                   std::vector<std::string>* problems, const char* fight = "stage-3")
{
    if (!ItemIs(items, resources, "ABRS") || TrunksOf(items, data) < trunks)
        problems->push_back(CkLine("%s: items %d and %d: not an effect set of %d trunks for the %s fight", path, data,
                                   resources, trunks, fight));
    else
        CheckLabelledEffectSet(items, data, resources, path, problems);
}

} // namespace

// What the stage-3 fight script and the boss's projectiles read: bank 153's section
// meshes, break and vehicle motions and 73 objects; bank 142's camera, the boss's
// rides, break object and motion and the tunnel's set; bank 184's set and, with models,
// the boss's figure, saw, material motions, hit shapes and motions; bank 79's cues. A bank without models
// (153, 142) or without items is a placeholder.
void CheckSt3FightBanks(int bank, const std::vector<IzChunk*>& items, const char* path,
                        std::vector<std::string>* problems)
{
    const int models = int(ModelChunks(items).size());
    if (bank == CK_ST3_FIGHT_BANK && models > 0) {
        for (int i = CK_ST3_FIRST_MESH; i <= CK_ST3_LAST_MESH; ++i)
            if (!ItemIs(items, i, "HBCL"))
                problems->push_back(CkLine("%s: item %d: not a collision mesh for the stage-3 fight", path, i));
        for (int i : {CK_ST3_DEBRIS_BREAK_MOTION, CK_ST3_VEHICLE_MOTION})
            if (!ItemIs(items, i, "HMOT"))
                problems->push_back(CkLine("%s: item %d: not a motion for the stage-3 fight", path, i));
        if (models < CK_ST3_FIGHT_MODELS)
            problems->push_back(CkLine("%s: %d 3D objects, the stage-3 fight copies up to object %d", path, models,
                                       CK_ST3_FIGHT_MODELS - 1));
    }
    if (bank == CK_ST3_COMMON_BANK && models > 0) {
        if (models <= CK_ST3_EXTINGUISHER_BREAK_OBJECT)
            problems->push_back(CkLine("%s: no 3D object %d, the extinguisher's break", path,
                                       CK_ST3_EXTINGUISHER_BREAK_OBJECT));
        if (!ItemIs(items, CK_ST3_EXTINGUISHER_BREAK_MOTION, "HMOT"))
            problems->push_back(CkLine("%s: item %d: not the extinguisher's break motion", path,
                                       CK_ST3_EXTINGUISHER_BREAK_MOTION));
        if (!ItemIs(items, CK_ST3_FIGHT_CAMERA, "HCAM"))
            problems->push_back(CkLine("%s: item %d: not the stage-3 fight's rail camera", path, CK_ST3_FIGHT_CAMERA));
        for (int i = CK_ST3_FIRST_RIDE; i <= CK_ST3_LAST_RIDE; ++i)
            if (!ItemIs(items, i, "HCAM"))
                problems->push_back(CkLine("%s: item %d: not a camera ride of the stage-3 boss", path, i));
        CheckFightSet(items, CK_ST3_TUNNEL_SET_DATA, CK_ST3_TUNNEL_SET_RESOURCES, CK_ST3_TUNNEL_SET_TRUNKS, path,
                      problems);
    }
    if (bank == CK_ST3BOSS_BANK && !items.empty())
        CheckFightSet(items, CK_ST3BOSS_SET_DATA, CK_ST3BOSS_SET_RESOURCES, CK_ST3BOSS_SET_TRUNKS, path, problems);
    if (bank == CK_ST3BOSS_BANK && models > 0) {
        struct Want {
            int first, last;
            const char* tag;
            const char* what;
        };
        const Want wants[] = {
            {CK_ST3BOSS_FIGURE_ITEM, CK_ST3BOSS_FIGURE_ITEM, "HMDL", "the stage-3 boss's figure"},
            {CK_ST3BOSS_MATERIAL_ITEMS[0], CK_ST3BOSS_MATERIAL_ITEMS[1], "HMAT", "a material motion of the stage-3 boss"},
            {CK_ST3BOSS_SAW_ITEM, CK_ST3BOSS_SAW_ITEM, "HMDL", "the stage-3 boss's saw"},
            {CK_ST3BOSS_COLLISION, CK_ST3BOSS_COLLISION, "HCCL", "the stage-3 boss's hit shapes"},
            {CK_ST3BOSS_FIRST_MOTION, CK_ST3BOSS_LAST_MOTION, "HMOT", "a motion of the stage-3 boss"},
        };
        // An empty container is a place left free, not the item.
        for (const Want& w : wants)
            for (int i = w.first; i <= w.last; ++i)
                if (!ItemIs(items, i, w.tag) || items[size_t(i)]->dataSize == 0)
                    problems->push_back(CkLine("%s: item %d: not %s", path, i, w.what));
    }
    if (bank == CK_ST3BOSS_SOUND_BANK && ItemIs(items, 0, "HSND")) {
        PlVcue vcue;
        const char* why = "";
        PlVcueEntry entry{};
        // The debris's break; the boss's own cues are its to check.
        if (PlVcueOpen(Data(items[0]), items[0]->dataSize, &vcue, &why) == 1 && PlVcueFind(vcue, 11, &entry) != 1)
            problems->push_back(CkLine("%s: item 0: no cue 11, the debris's break", path));
    }
}

// The stage-2 shaft's segments in bank 140, where its layout rows look for them: segment
// k's model at its item, the bank's 3D object the rows name, and its wall mesh; the
// lift's two looks before them. A bank without models is a placeholder.
void CheckSt2ShaftBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                       std::vector<std::string>* problems)
{
    const std::vector<IzChunk*> models = ModelChunks(items);
    if (bank != ST2SHAFT_BANK || models.empty())
        return;
    for (int k = 0; k < ST2SHAFT_SEGMENTS; ++k) {
        const int object = St2ShaftObject(k), row = St2ShaftSegments[k].row;
        const int item = St2ShaftModelItem(k);
        if (!ItemIs(items, item, "HMDL") || object >= int(models.size()) ||
            models[size_t(object)] != items[size_t(item)])
            problems->push_back(CkLine("%s: item %d: not 3D object %d, the shaft model of layout row %d", path, item,
                                       object, row));
        if (!ItemIs(items, St2ShaftMeshItem(k), "HBCL"))
            problems->push_back(CkLine("%s: item %d: no shaft wall mesh of layout row %d", path, St2ShaftMeshItem(k),
                                       row));
    }
    if (int(models.size()) <= CK_LIFT_BROKEN_OBJECT)
        problems->push_back(CkLine("%s: no 3D objects %d and %d, the lift's looks", path, CK_LIFT_OBJECT,
                                   CK_LIFT_BROKEN_OBJECT));
}

// The later arenas' panels (banks 160 and 177), where layout rows 24 to 26 look for
// them: entry k of a row is the bank's 3D object from the row's first on. A bank
// without models is a placeholder.
void CheckLateArenaBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                        std::vector<std::string>* problems)
{
    const std::vector<IzChunk*> models = ModelChunks(items);
    if (models.empty())
        return;
    for (const LateArenaRow& row : LateArenaRows)
        for (int k = 0; row.bank == bank && k < row.count; ++k) {
            const int object = row.firstObject + k, item = row.firstItem + k;
            if (!ItemIs(items, item, "HMDL") || object >= int(models.size()) ||
                models[size_t(object)] != items[size_t(item)])
                problems->push_back(CkLine("%s: item %d: not 3D object %d, entry %d of layout row %d (%s %s)", path,
                                           item, object, k, row.row, row.name, row.panels[k].name));
        }
}

// The stage-4 fight's share of bank 160: the effect set at items 0 and 5 and the
// background models its layouts place (3D objects 0 to 6), beside the stage part's
// broken model (object 14). A bank without models is a placeholder.
void CheckSt4SceneryBank(int bank, const std::vector<IzChunk*>& items, const char* path,
                         std::vector<std::string>* problems)
{
    const int models = int(ModelChunks(items).size());
    if (bank != CK_ST4_SCENERY_BANK || models == 0)
        return;
    CheckFightSet(items, CK_ST4_SET_DATA, CK_ST4_SET_RESOURCES, CK_ST4_SET_TRUNKS, path, problems, "stage-4");
    if (models <= CK_ST4_BROKEN_PART_OBJECT)
        problems->push_back(CkLine("%s: %d 3D objects: no background models 0 to %d and broken part %d", path, models,
                                   CK_ST4_ARENA_MODELS - 1, CK_ST4_BROKEN_PART_OBJECT));
}
