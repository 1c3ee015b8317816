#include "tools/contentkit/content/CkPropFigures.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/articles/doors/DoorTable.h"
#include "game/stage/background/LateArenaRows.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkBoss2.h"
#include "tools/contentkit/content/CkCarrierFigures.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkRouteFigures.h"
#include "tools/contentkit/content/CkStage3Boss.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/figure/CkMorph.h"
#include "tools/contentkit/writers/CkLabel.h"

CkItem CkPropModelItem(int nodes) { return CkItem("HMDL", CkModelImage(CkFigureDesc{nodes, {}, 0.6f})); }

CkItem CkShapeOrBoxModelItem(const std::vector<CkStagePiece>& faces, int nodes, float inset)
{
    return faces.empty() ? CkPropModelItem(nodes) : CkItem("HMDL", CkStageModelImage(faces, CkSceneryLayout(), inset));
}

std::string CkPropModelName(int bank, int item)
{
    switch (bank) {
    case CK_SCENE_FIGURE_BANK:
        switch (item) {
        case CK_SCENE_DOUBLE_DOOR: return "double door";
        case CK_SCENE_DOOR: return "door";
        case CK_SCENE_TRIGGER_DOOR: return "trigger door";
        case CK_SCENE_CRATE: return "crate";
        default: break;
        }
        break;
    case MMTDOOR_BANK_1:
    case MMTDOOR_BANK_2: return "morph door";
    case MOTBG_PAIR_BANK:
        // The day and night prop's twins: the day models and the night ones they turn into.
        for (size_t k = 0; k < std::size(MotBgNightPairs); ++k) {
            if (item == MotBgNightPairs[k].from)
                return "day " + std::to_string(k + 1);
            if (item == MotBgNightPairs[k].to)
                return "night " + std::to_string(k + 1);
        }
        break;
    case 139: return "lift shutter";
    case 140:
    case 168: return "elevator";
    case 153: return "fitting"; // the stage-3 fight's objects name themselves (CkStage3Boss.h)
    case 136: return item == 0 ? "container" : item == 1 ? "lock" : "prop";
    case 159: return "target";
    case 160: return item == 14 ? "broken part" : "part"; // by 3D object (CkStage4Boss.h)
    case 137: return item == 1 ? "platform" : item == 2 ? "rope" : "crane";
    case 147: return "escalator";
    case 152: return "train";
    case 161: return (item >= 7 && item <= 9) || item == 11 || item == 12 ? "glass" : "car";
    default: break;
    }
    return "prop";
}

CkPicture CkPropModelPicture(int bank, int item)
{
    const CkPictureLayout layout = CkPropLabelLayout();
    const CkRgba paper = CkBankColour(bank, item + 1);
    const std::string lines[2] = {std::to_string(bank) + "/" + std::to_string(item), CkPropModelName(bank, item)};
    return CkLabelledCells(
        layout, layout.Cells(), [&](uint32_t cell) { return lines[cell % 2]; }, [&](uint32_t) { return paper; },
        paper);
}

CkPictureLayout CkPropLabelLayout()
{
    CkPictureLayout layout;
    layout.width = 128;
    layout.cellWidth = 128;
    return layout;
}

NnMotionDesc CkPropMotion(const std::vector<int>& nodes, const std::vector<CkPropKey>& keys, bool loop)
{
    const uint32_t play = loop ? NN_MOTION_PLAY_REPEAT : NN_MOTION_PLAY_CLAMP;
    const float start = keys.front().frame, end = keys.back().frame;
    NnMotionDesc m{NN_MOTION_KIND_NODE | play, start, end, {}};
    const bool rises = std::any_of(keys.begin(), keys.end(), [](const CkPropKey& k) { return k.riseY != 0.0f; });
    for (int node : nodes) {
        NnKeyBytes turn;
        for (const CkPropKey& k : keys)
            turn.F(k.frame).I(0).I(k.turnY).I(0);
        m.subs.push_back(NnSubMotionDesc{NN_MOTION_CH_ROTATE_XYZ, 2 | play, node, start, end, start, end,
                                         int32_t(keys.size()), turn.bytes});
        if (!rises)
            continue;
        NnKeyBytes rise;
        for (const CkPropKey& k : keys)
            rise.F(k.frame).F(0).F(k.riseY).F(0);
        m.subs.push_back(NnSubMotionDesc{NN_MOTION_CH_TRANSLATE, 2 | play, node, start, end, start, end,
                                         int32_t(keys.size()), rise.bytes});
    }
    return m;
}

CkItem CkPropMotionItem(const std::vector<int>& nodes, const std::vector<CkPropKey>& keys, bool loop)
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", CkPropMotion(nodes, keys, loop));
    return CkItem("HMOT", CkImageBytes(b));
}

NnMotionDesc CkDoorMotion(const std::vector<int>& leaves, float start, float end, int32_t turn)
{
    return CkPropMotion(leaves, {{start, 0, 0}, {end, turn, 0}});
}

CkItem CkDoorMotionItem(const std::vector<int>& leaves, float start, float end, int32_t turn)
{
    return CkPropMotionItem(leaves, {{start, 0, 0}, {end, turn, 0}});
}

CkItem CkPartMeshItem(float halfWidth, float height)
{
    CkBgcPart part;
    part.strips = {
        CkBgcPlainStrip({{-halfWidth, 0, 0}, {-halfWidth, height, 0}, {halfWidth, 0, 0}, {halfWidth, height, 0}}),
        CkBgcPlainStrip({{-halfWidth, 0, 0}, {halfWidth, 0, 0}, {-halfWidth, height, 0}, {halfWidth, height, 0}})};
    CkBgcItem item;
    item.groups = {{part}};
    CkBgcFitBounds(item);
    return CkItem("HBCL", CkBgCollisionBytes(item));
}

std::vector<std::pair<int, CkItem>> CkMorphDoorItems()
{
    const NnObjectDesc figure = CkBoxFigure(CkFigureDesc{CK_MORPH_DOOR_NODES, {}, 0.6f});
    NnMotionDesc still{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, 0.0f, CK_MORPH_DOOR_FRAMES, {}};
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", still);
    return {{MMTDOOR_MORPH_MOTION_ITEM,
             CkMorphMotionItem(0, CK_MORPH_DOOR_FRAMES, {{0, {{0, 0}, {CK_MORPH_DOOR_FRAMES, 1}}}})},
            {MMTDOOR_MOTION_ITEM, CkItem("HMOT", CkImageBytes(b))},
            {MMTDOOR_MORPH_TARGET_ITEM, CkMorphTargetItem({CkShiftTarget(figure, 0, 5, 0)})}};
}

namespace {

using Items = std::map<int, std::map<int, CkItem>>;

// The banks whose objects the fights draw as labelled shapes among the door family's
// boxes: each object's model item and picture by its 3D object number (the k-th model
// of the bank) and item.
struct ShapedBank {
    int bank;
    CkItem (*model)(int object, int nodes);
    CkPicture (*picture)(int object, int item);
};
const ShapedBank kShapedBanks[] = {
    {CK_LIFT_BANK, &CkLiftModelItem,
     [](int object, int item) {
         return CkLiftShaped(object) ? CkLiftPicture(object) : CkPropModelPicture(CK_LIFT_BANK, item);
     }},
    {CK_ST3_FIGHT_BANK, &CkSt3FightModelItem,
     [](int object, int item) {
         return CkSt3FightShaped(object) ? CkSt3FightPicture(object) : CkPropModelPicture(CK_ST3_FIGHT_BANK, item);
     }},
    {CK_ST4_SCENERY_BANK, &CkSt4SceneryModelItem, [](int object, int) { return CkSt4SceneryPicture(object); }},
};

const ShapedBank* ShapedBankOf(int bank)
{
    for (const ShapedBank& s : kShapedBanks)
        if (s.bank == bank)
            return &s;
    return nullptr;
}

void Put(Items& banks, int bank, int item, CkItem it) { banks[bank].emplace(item, std::move(it)); }

// The nodes a row's quads ride, or the root.
std::vector<int> Leaves(const DoorMotionRow& row)
{
    std::vector<int> nodes;
    for (const DoorMotionRow::Quad& q : row.quad)
        if (q.node >= 0 && std::find(nodes.begin(), nodes.end(), q.node) == nodes.end())
            nodes.push_back(q.node);
    if (nodes.empty())
        nodes.push_back(0);
    return nodes;
}

// A row's open and close motions: the leaves open (turned, or risen for a shutter) at
// the row's open end frame and shut again by the close motion's end; a motion that
// both opens and closes (split at the row's frame) opens up to it and shuts after it.
void DoorMotions(Items& banks, const DoorMotionRow& row)
{
    const bool shutter = row.type == 33 || row.type == 34;
    auto key = [&](float frame, bool open) {
        return CkPropKey{frame, open && !shutter ? CK_DOOR_TURN : 0, open && shutter ? CK_SHUTTER_RISE : 0.0f};
    };
    const std::vector<int> leaves = Leaves(row);
    const DoorMotionRow::Motion& o = row.open;
    const DoorMotionRow::Motion& c = row.close;
    const bool hasOpen = o.bank >= 0 && o.item >= 0, hasClose = c.bank >= 0 && c.item >= 0;
    if (hasOpen && hasClose && o.bank == c.bank && o.item == c.item) {
        const float split = float(o.end > 0 ? o.end : CK_DOOR_FRAMES / 2);
        Put(banks, o.bank, o.item,
            CkPropMotionItem(leaves, {key(0, false), key(split, true), key(CK_DOOR_FRAMES, false)}));
        return;
    }
    if (hasOpen) {
        const float at = o.end > 0 ? float(o.end) : CK_DOOR_FRAMES;
        std::vector<CkPropKey> keys = {key(0, false), key(at, true)};
        if (at < CK_DOOR_FRAMES)
            keys.push_back(key(CK_DOOR_FRAMES, true));
        Put(banks, o.bank, o.item, CkPropMotionItem(leaves, keys));
    }
    if (hasClose)
        Put(banks, c.bank, c.item, CkPropMotionItem(leaves, {key(0, true), key(CK_DOOR_FRAMES, false)}));
}

} // namespace

std::vector<CkBank> CkPropBanks()
{
    Items banks;
    for (const DoorMotionRow& row : DoorMotionTable)
        DoorMotions(banks, row);
    // The motion doors' motions the door table leaves out, on the leaves their quads
    // ride: a move from rest state A opens them, any other move shuts them (a variant
    // with one motion for both ways opens).
    for (const MotDoorMotionRow& row : MotDoorMotions) {
        if (!banks[row.bank].count(row.fromRestA))
            Put(banks, row.bank, row.fromRestA, CkDoorMotionItem({1, 2}, 0, CK_DOOR_FRAMES, CK_DOOR_TURN));
        if (!banks[row.bank].count(row.otherwise))
            Put(banks, row.bank, row.otherwise,
                CkPropMotionItem({1, 2}, {{0, CK_DOOR_TURN, 0}, {CK_DOOR_FRAMES, 0, 0}}));
    }
    // The grenade door blown away, and the shutters' idle sway.
    Put(banks, 111, 84, CkPropMotionItem({0}, {{0, 0, 0}, {CK_DOOR_FRAMES, 2 * CK_DOOR_TURN, 0}}));
    // The stage-1 fight's rail cameras in the same bank.
    for (auto& [item, camera] : CkSt1BossCameraItems())
        Put(banks, CK_ST1BOSS_CAMERA_BANK, item, std::move(camera));
    for (int idle : {23, 25})
        Put(banks, 157, idle, CkPropMotionItem({0}, {{0, 0, 0}, {CK_DOOR_FRAMES / 2, 0, 1}, {CK_DOOR_FRAMES, 0, 0}}, true));
    // The lift shutter on node 1: its idle loop and the four requests, the closings
    // running past the frames their effects wait for (309 and 356).
    Put(banks, 139, 5, CkPropMotionItem({1}, {{0, 0, 0}, {CK_DOOR_FRAMES, 0, 0.5f}}, true));
    Put(banks, 139, 4, CkPropMotionItem({1}, {{0, 0, 0}, {120, 0, CK_SHUTTER_RISE}}));
    Put(banks, 139, 6, CkPropMotionItem({1}, {{0, 0, 0}, {60, 0, CK_SHUTTER_RISE / 2}, {120, 0, 0}}));
    Put(banks, 139, 7, CkPropMotionItem({1}, {{0, 0, CK_SHUTTER_RISE}, {330, 0, 0}}));
    Put(banks, 139, 8, CkPropMotionItem({1}, {{0, 0, CK_SHUTTER_RISE}, {380, 0, 0}}));
    // The elevator cars rise on their root.
    for (int bank : {129, 169})
        Put(banks, bank, bank == 129 ? 69 : 50, CkPropMotionItem({0}, {{0, 0, 0}, {240, 0, 60}}));
    // The stage-2 fight's lift and its camera rides, and the carriers' items, first: the
    // models of a bank they share take the items they leave free, so that meshes and
    // motions keep their items and the models their object numbers.
    for (auto& [at, item] : CkLiftItems())
        Put(banks, CK_LIFT_BANK, at, std::move(item));
    for (auto& [at, item] : CkLiftCameraItems())
        Put(banks, CK_LIFT_CAMERA_BANK, at, std::move(item));
    for (auto& [bank, items] : CkCarrierBankItems())
        for (auto& [at, item] : items)
            Put(banks, bank, at, std::move(item));
    // The stage-3 fight's meshes and motions in the fittings' bank; its tunnel pieces and
    // projectiles are the bank's objects the fittings leave alone.
    for (auto& [at, item] : CkSt3FightItems())
        Put(banks, CK_ST3_FIGHT_BANK, at, std::move(item));
    // The stage-4 fight's effect set and the stage part's mesh in the parts' bank; the
    // fight's background models are the bank's first objects.
    for (auto& [at, item] : CkSt4SceneryItems())
        Put(banks, CK_ST4_SCENERY_BANK, at, std::move(item));
    Put(banks, 160, 16, CkPartMeshItem(20, 30));
    // The morph doors' animations; their models take item 0.
    for (int bank : {MMTDOOR_BANK_1, MMTDOOR_BANK_2})
        for (auto& [at, item] : CkMorphDoorItems())
            Put(banks, bank, at, std::move(item));
    // The stage-4 clock's layout rows' panels after the bank's other items.
    for (const LateArenaRow& r : LateArenaRows)
        for (int k = 0; r.bank == CK_ST4_SCENERY_BANK && k < r.count; ++k)
            Put(banks, r.bank, r.firstItem + k, CkSt4SceneryModelItem(r.firstObject + k, 1));
    for (const CkPropModelSet& set : CK_PROP_MODEL_SETS) {
        const ShapedBank* shaped = ShapedBankOf(set.bank);
        for (int i = 0, item = 0; i < set.models; ++i, ++item) {
            while (banks[set.bank].count(item))
                ++item;
            Put(banks, set.bank, item, shaped ? shaped->model(i, set.nodes) : CkPropModelItem(set.nodes));
        }
    }
    // The route props' items in the same banks: one writer gives the tree each bank.
    for (auto& [bank, items] : CkRouteSharedItems())
        for (auto& [at, item] : items)
            Put(banks, bank, at, std::move(item));
    // Each model's labelled picture, after the bank's last item: the archive, then one
    // texture table a model (the loader pairs the k-th model with the k-th table).
    for (auto& [bank, placed] : banks) {
        std::vector<int> models;
        for (const auto& [at, item] : placed)
            if (item.Tag() == "HMDL")
                models.push_back(at);
        if (models.empty())
            continue;
        const int archive = placed.rbegin()->first + 1;
        std::vector<CkPicture> pictures;
        const ShapedBank* shaped = ShapedBankOf(bank);
        for (size_t k = 0; k < models.size(); ++k) {
            pictures.push_back(shaped ? shaped->picture(int(k), models[k]) : CkPropModelPicture(bank, models[k]));
            Put(banks, bank, archive + 1 + int(k), CkTextureTableItem(uint32_t(k)));
        }
        Put(banks, bank, archive, CkItem("HTEX", CkTextureArchive(pictures)));
    }

    std::vector<CkBank> out;
    for (auto& [number, placed] : banks) {
        std::vector<CkItem> list;
        for (auto& [at, item] : placed) {
            while (int(list.size()) < at)
                list.push_back(CkEmptyItem());
            list.push_back(std::move(item));
        }
        out.push_back(CkBank{number, {list}, {}});
    }
    return out;
}

std::vector<std::pair<int, CkItem>> CkStagePartsMeshes126()
{
    std::vector<std::pair<int, CkItem>> out;
    for (int item = 29; item <= 32; ++item)
        out.emplace_back(item, CkPartMeshItem(10, 20));
    return out;
}
