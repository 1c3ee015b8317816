/*
 * Describes the selection screen's sprites, the route previews and the props' figure banks in
 * memory; the scenes and crop table are also serialised here into bank items. A sprite index ties
 * the scene half together: it picks the bank count, the layout place, the frame lengths and a run
 * of atlas cells, so scene patterns and crops have to keep the same numbering. CkRouteBanks
 * assembles complete banks, while CkRouteSharedItems calls it afresh and takes out only the items
 * named in its own table.
 */
#include "tools/contentkit/content/CkRouteFigures.h"

#include <string>

#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

// These values index kBanks and kPlace and are what CK_ROUTE_SPRITE_OF_ITEM holds. The two panels
// stay adjacent, left first, because sprite - kLeft picks the row of CK_ROUTE_PREVIEW.
enum { kFrame = 0, kCursor = 1, kCountdown = 2, kLeft = 3, kRight = 4 };
// The cursor's 16 banks fill its run exactly. Five runs use cells 0 to 79, which stay inside the
// 96 crops of the template.
constexpr int kCellsPerSprite = 16;
// Banks a sprite plays: the first half for 5:3 screens, the second for the others.
constexpr int kBanks[5] = {8, 16, 8, 10, 10};
// Where each sprite's label cell sits in the 640 x 480 layout.
constexpr float kPlace[5][2] = {{288, 40}, {288, 420}, {288, 64}, {40, 100}, {340, 100}};
// Factors 2 and 1.6: the two layouts differ in shape, so x and y scale separately.
constexpr float kWideX = 1280.0f / 640.0f, kWideY = 768.0f / 480.0f;
constexpr int kPreviewPictures = 2;

// For a panel's 10 banks, 0 to 4 are wide and 5 to 9 are not.
bool WideBank(int sprite, int bank) { return bank < kBanks[sprite] / 2; }

// Pads the list with empty items up to the index, so items can be put in any order and still land
// on their own number. An item already there is replaced.
void Put(std::vector<CkItem>& list, int at, CkItem item)
{
    while (int(list.size()) <= at)
        list.push_back(CkEmptyItem());
    list[size_t(at)] = std::move(item);
}

} // namespace

// Item 46 is entry 3 of the item table, whose sprite is 1, so the answer is 16.
int CkRouteSceneBanks(int item)
{
    for (int k = 0; k < 5; ++k)
        if (CK_ROUTE_SCENE_ITEMS[k] == item)
            return kBanks[CK_ROUTE_SPRITE_OF_ITEM[k]];
    return 0;
}

// Bank 2 of the left panel shows cell 3 * 16 + 2 = 50.
int CkRouteCell(int sprite, int bank) { return sprite * kCellsPerSprite + bank; }

int CkRouteBankEnd(int sprite, int bank)
{
    // Folds both halves onto one number, so a bank and its counterpart for the other screen shape
    // last equally long: cursor banks 1 and 9 both give 1.
    const int n = bank % (kBanks[sprite] / 2);
    if (n == 0)
        return CK_ROUTE_OPENING_FRAMES;
    // Has to come before the loop test, which would also match n == 1 and cut the countdown to 60
    // frames.
    if (sprite == kCountdown && n == 1)
        return CK_ROUTE_COUNTDOWN_FRAMES;
    // The choosing banks and the cursor's highlights loop; the rest play once.
    if (n == 1 || (sprite == kCursor && (n == 2 || n == 3)))
        return CK_ROUTE_LOOP_FRAMES;
    return CK_ROUTE_OPENING_FRAMES;
}

Dblk::Scene CkRouteSelectScene(int sprite)
{
    const CkPictureLayout atlas = CkAtlasLayout();
    const bool panel = sprite == kLeft || sprite == kRight;
    const int casts = panel ? 3 : 1;
    Dblk::Family family;
    for (int c = 0; c < casts; ++c) {
        Dblk::Cast cast;
        cast.id = CK_SCENE_CAST_ID + c;
        // A cast's draw entry is its face's index: each cast has a face of its own.
        cast.faceId = c;
        // Chains the casts by index, with -1 ending the chain: a panel's run 1, 2, -1.
        cast.next = c + 1 < casts ? c + 1 : -1;
        family.casts.push_back(cast);
    }
    Dblk::Face label;
    label.faceId = 0;
    label.width = int(atlas.cellWidth);
    label.height = int(atlas.cellHeight);
    label.cropList = 0;
    label.crop = 0;
    // One pattern per bank, in bank order, so that the pattern key b below selects bank b's cell.
    for (int b = 0; b < kBanks[sprite]; ++b)
        label.patterns.push_back({uint16_t(0), uint16_t(CkRouteCell(sprite, b))});
    family.faces.push_back(label);
    if (panel) {
        // The second cast gets the same face under another id, patterns included.
        label.faceId = 1;
        family.faces.push_back(label);
        // Draw entry 2: the preview rectangle, cut from the whole atlas until the
        // selector shows its render surface there.
        const float* r = CK_ROUTE_PREVIEW[sprite - kLeft];
        Dblk::Face preview;
        preview.faceId = 2;
        preview.width = int(r[2]);
        preview.height = int(r[3]);
        preview.cropList = 0;
        preview.crop = CK_ROUTE_WHOLE_CROP;
        preview.patterns.push_back({uint16_t(0), uint16_t(CK_ROUTE_WHOLE_CROP)});
        family.faces.push_back(preview);
    }
    Dblk::Scene s;
    s.families.push_back(family);
    for (int b = 0; b < kBanks[sprite]; ++b) {
        const bool wide = WideBank(sprite, b);
        const float sx = wide ? kWideX : 1.0f, sy = wide ? kWideY : 1.0f;
        Dblk::Bank bank;
        // Set before the motions, whose last colour key is placed from it.
        bank.endFrame = CkRouteBankEnd(sprite, b);
        for (int c = 0; c < casts; ++c) {
            Dblk::Motion m;
            m.id = CK_SCENE_CAST_ID + c;
            if (c == 2) {
                const float* r = CK_ROUTE_PREVIEW[sprite - kLeft];
                m.pattern.keys.push_back({2, 0, 0});
                m.x.keys.push_back({2, r[0] * sx, 0});
                m.y.keys.push_back({2, r[1] * sy, 0});
                // Position and size both scale for the preview: the left panel's rectangle 40,
                // 120, 260 x 195 becomes 80, 192, 520 x 312 in a wide bank. Label cells are only
                // moved, not enlarged.
                m.scaleX.keys.push_back({2, sx, 0});
                m.scaleY.keys.push_back({2, sy, 0});
            } else {
                m.pattern.keys.push_back({2, b, 0});
                m.x.keys.push_back({2, kPlace[sprite][0] * sx, 0});
                m.y.keys.push_back({2, kPlace[sprite][1] * sy, 0});
                // The second label shares the first one's place and pattern, so it is given a hide
                // key from frame 0.
                if (c == 1)
                    m.hide.keys.push_back({2, 1, 0});
                m.colour.keys.push_back({1, Dblk::kWhite, 0});
                m.colour.keys.push_back({1, CK_SCENE_DIMMED, bank.endFrame - 1});
            }
            bank.motions.push_back(m);
        }
        s.banks.push_back(bank);
    }
    return s;
}

Dblk::TexCrops CkRouteSelectCrops()
{
    Dblk::TexCrops crops = CkCropTemplate();
    // The template's crops are 0 to 95, so this one's id is also its position in the list.
    crops.lists[0].crops.push_back({CK_ROUTE_WHOLE_CROP, 0.0f, 0.0f, 1.0f, 1.0f});
    return crops;
}

void CkRouteSelectPut(std::vector<CkItem>& list)
{
    for (int k = 0; k < 5; ++k)
        Put(list, CK_ROUTE_SCENE_ITEMS[k],
            CkSceneItem(Dblk::WriteScene(CkRouteSelectScene(CK_ROUTE_SPRITE_OF_ITEM[k])).Bytes()));
    Put(list, CK_ROUTE_CROPS_ITEM, CkCropsItem(Dblk::WriteTexCrops(CkRouteSelectCrops()).Bytes()));
}

CkEffectData CkRoutePreviewData()
{
    CkTrunk trunk;
    trunk.length = -1.0f;
    for (int route = 0; route < kPreviewPictures; ++route) {
        // Borrows the single branch of a one-quad trunk made for this picture number, so both
        // routes end up as branches of one trunk. The number has to match the picture's position
        // in CkRoutePreviewResources.
        CkBranch b = CkTexturedLeafTrunk(uint32_t(route)).branches[0];
        b.id = route;
        b.flags = 0; // the selector starts it
        // A quad filling most of the preview camera's view.
        b.leaves[0].halfWidth = 60.0f;
        b.leaves[0].halfHeight = 45.0f;
        trunk.branches.push_back(b);
    }
    CkEffectData data;
    data.trunks.push_back(CkTrunkSlot{trunk, 0});
    return data;
}

CkEffectResources CkRoutePreviewResources(int bank)
{
    const CkPictureLayout layout = CkSmallLayout();
    CkEffectResources resources;
    for (int route = 0; route < kPreviewPictures; ++route) {
        const std::string text = std::to_string(bank) + " route " + std::to_string(route);
        const CkRgba paper = CkBankColour(bank, route + 1);
        const CkPicture picture = CkLabelledCells(
            layout, layout.Cells(), [&](uint32_t) { return text; }, [&](uint32_t) { return paper; }, paper);
        resources.resources.push_back({CkResourceChunk("DDS ", CkDdsArgb(picture)), 0});
    }
    return resources;
}

std::vector<CkBank> CkRouteBanks()
{
    // Each call lists node counts, one model per entry, followed by the number of motions. Bank
    // 136 has six models at 0 to 5, so its three motions land on 6 to 8; bank 159 has one model,
    // so its fourteenth motion is item 14.
    std::vector<CkBank> banks;
    // Figures: the models first, then motions up to the items the props read.
    auto figures = [&](int number, std::vector<int> nodes, int motions) {
        banks.push_back(CkFigureBank(CkFigureBankDesc{number, std::move(nodes), motions, {}, {}}));
    };
    figures(119, {2, 2, 2, 2, 2, 3}, 0);
    figures(136, {CK_ROUTE_CONTAINER2_NODES, 2, 2, 2, 2, 2}, 3);
    figures(159, {2}, 14);
    figures(160, {2}, 53);
    // Effect sets: the previews at the items the selector's words name; bank 122 also
    // holds stage 1's stage set (three labelled trunks, the container's burst at 1).
    std::vector<CkItem> b122, b134, b150;
    Put(b122, 0, CkEffectDataItem(CkLabelledQuadEffect(3)));
    Put(b122, 1, CkEffectResourceItem(CkLabelledQuadResources(122, 1, 3, CkSmallLayout())));
    Put(b122, 6, CkEffectDataItem(CkRoutePreviewData()));
    Put(b122, 13, CkEffectResourceItem(CkRoutePreviewResources(122)));
    Put(b134, 0, CkEffectDataItem(CkRoutePreviewData()));
    Put(b134, 1, CkEffectResourceItem(CkRoutePreviewResources(134)));
    for (int k : {2, 3})
        Put(b150, k, CkEffectDataItem(CkRoutePreviewData()));
    for (int k : {6, 7})
        Put(b150, k, CkEffectResourceItem(CkRoutePreviewResources(150)));
    banks.push_back(CkBank{122, {b122}, {}});
    banks.push_back(CkBank{134, {b134}, {}});
    banks.push_back(CkBank{150, {b150}, {}});
    return banks;
}

std::map<int, std::map<int, CkItem>> CkRouteSharedItems()
{
    // The items each prop reads of its bank; the rest of the route banks are fillers and
    // pictures the door family's writer gives the bank anyway.
    const std::map<int, std::vector<int>> read = {
        {122, {0, 1, 6, 13}}, {136, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {150, {2, 3, 6, 7}}, {159, {0, 14}}, {160, {52, 53}}};
    std::map<int, std::map<int, CkItem>> out;
    // The banks are built for this call alone, so their items can be moved out. Banks 119 and 134
    // have no entry in the table and are skipped.
    for (CkBank& bank : CkRouteBanks()) {
        const auto items = read.find(bank.number);
        if (items == read.end())
            continue;
        // Indexes are not checked against the list: a number added to the table has to exist in
        // the bank that CkRouteBanks builds. Padding items are left out by not being listed.
        for (int at : items->second)
            out[bank.number].emplace(at, std::move(bank.lists[0][size_t(at)]));
    }
    return out;
}
