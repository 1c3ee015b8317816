#include "tools/contentkit/content/CkCredit.h"

#include "tools/contentkit/content/CkSceneTemplate.h"

#include <cmath>
#include <vector>

namespace {

// What a bank stands for.
enum Kind { kPanel, kFreePlay, kNoCredit, kPartCredit, kEnoughCredit, kStartCost, kContinueCost, kGlyph, kOther };

// The credit manager's numbers: the groups' banks per display mode and player (player
// 1's are 2 and 4), five more on 5:3 screens; the glyphs' digit d at d + 28 (d + 8),
// blank and slash after the digits; the cost panels' cost c at c + 22 (c + 6).
constexpr int kGroupBanks = 5;
constexpr int kWideGroupOffset = 5;
constexpr int kGlyphs = 12; // 0-9, blank, slash
constexpr int kBlankGlyph = 10;
constexpr int kGlyphBank = 28, kWideGlyphBank = 8;
constexpr int kCosts = 12; // 2 to 13 credits
constexpr int kFirstCost = 2;
constexpr int kCostBank = 24, kWideCostBank = 8;
constexpr int kFirstGlyphScene = 3;

struct Meaning {
    Kind kind;
    int value;  // the glyph, the cost or the scene
    int player; // whose place
    bool wide;  // made for 5:3 screens
};

bool IsPlayerOneGroupBank(int bank) { return bank % kGroupBanks == 2 || bank % kGroupBanks == 4; }

Meaning MeaningOf(int scene, int bank)
{
    const bool groupBank = bank >= 0 && bank < 2 * kGroupBanks;
    const Meaning group{kOther, scene, IsPlayerOneGroupBank(bank) ? 1 : 0, bank >= kWideGroupOffset};
    auto in = [bank](int first, int count) { return bank >= first && bank < first + count; };
    switch (scene) {
    case 0:
    case 9:
    case 10:
    case 11:
    case 14:
        if (!groupBank)
            break;
        {
            Meaning m = group;
            m.kind = scene == 0    ? kPanel
                     : scene == 9  ? kFreePlay
                     : scene == 10 ? kNoCredit
                     : scene == 11 ? kPartCredit
                                   : kEnoughCredit;
            return m;
        }
    case 1:
    case 2: {
        const Kind kind = scene == 2 ? kStartCost : kContinueCost;
        if (in(kCostBank, kCosts))
            return {kind, bank - kCostBank + kFirstCost, 0, false};
        if (in(kWideCostBank, kCosts))
            return {kind, bank - kWideCostBank + kFirstCost, 0, true};
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        if (in(kGlyphBank, kGlyphs))
            return {kGlyph, bank - kGlyphBank, 0, false};
        if (in(kWideGlyphBank, kGlyphs))
            return {kGlyph, bank - kWideGlyphBank, 0, true};
        // The glyph players play nothing else; a stray bank shows the blank.
        return {kGlyph, kBlankGlyph, 0, false};
    default:
        break;
    }
    return {kOther, scene, 0, false};
}

// The atlas's cells, in this order: the panel, free play, the three prompts, the start
// costs, the continue costs, the glyphs, then one cell per scene for its other banks.
constexpr int kFirstStartCostCell = 5;
constexpr int kFirstContinueCostCell = kFirstStartCostCell + kCosts;
constexpr int kFirstGlyphCell = kFirstContinueCostCell + kCosts;
constexpr int kFirstOtherCell = kFirstGlyphCell + kGlyphs;
constexpr int kCells = kFirstOtherCell + CK_CREDIT_SCENES;

int CellOf(const Meaning& m)
{
    switch (m.kind) {
    case kStartCost:
        return kFirstStartCostCell + m.value - kFirstCost;
    case kContinueCost:
        return kFirstContinueCostCell + m.value - kFirstCost;
    case kGlyph:
        return kFirstGlyphCell + m.value;
    case kOther:
        return kFirstOtherCell + m.value;
    default:
        return int(m.kind);
    }
}

constexpr int kCellHeight = 16;
constexpr int kPromptWidth = 176, kPanelWidth = 96, kGlyphWidth = 12, kOtherWidth = 64;

// A scene's face width: every cell it shows is cut that wide.
int SceneWidth(int scene)
{
    if (scene >= kFirstGlyphScene && scene < kFirstGlyphScene + 6)
        return kGlyphWidth;
    switch (scene) {
    case 0:
    case 9:
        return kPanelWidth;
    case 1:
    case 2:
    case 10:
    case 11:
    case 14:
        return kPromptWidth;
    default:
        return kOtherWidth;
    }
}

int CellWidth(int cell)
{
    if (cell >= kFirstGlyphCell && cell < kFirstOtherCell)
        return kGlyphWidth;
    if (cell >= kFirstOtherCell)
        return SceneWidth(cell - kFirstOtherCell);
    return cell == kPanel || cell == kFreePlay ? kPanelWidth : kPromptWidth;
}

std::string CellLabel(int file, int cell)
{
    const std::string bank = std::to_string(file) + "/";
    if (cell >= kFirstOtherCell)
        return bank + std::to_string(cell - kFirstOtherCell);
    if (cell >= kFirstGlyphCell) {
        const int glyph = cell - kFirstGlyphCell;
        return glyph < 10 ? std::string(1, char('0' + glyph)) : glyph == kBlankGlyph ? std::string() : "/";
    }
    if (cell >= kFirstContinueCostCell)
        return bank + "1 CONTINUE " + std::to_string(cell - kFirstContinueCostCell + kFirstCost) + " CREDITS";
    if (cell >= kFirstStartCostCell)
        return bank + "2 START " + std::to_string(cell - kFirstStartCostCell + kFirstCost) + " CREDITS";
    switch (cell) {
    case kPanel:
        return bank + "0 CREDIT";
    case kFreePlay:
        return bank + "9 FREE PLAY";
    case kNoCredit:
        return bank + "10 INSERT COIN";
    case kPartCredit:
        return bank + "11 ADD COIN";
    default:
        return bank + "14 PRESS START";
    }
}

CkPictureLayout AtlasLayout() { return CkGridLayout(kPromptWidth, kCellHeight, 4, kCells); }

CkCellRect CropArea(int cell) { return CkCellAreaOfWidth(AtlasLayout(), uint32_t(cell), uint32_t(CellWidth(cell))); }

// Player 0's panel at the top left with the credit text right of it and the prompt
// under both; player 1's panel and prompt at the top right. The HUD keeps clear of
// that strip (a boss's gauges start at x 184).
CkCreditPlace NarrowPlace(const Meaning& m, int scene)
{
    const bool right = m.player == 1;
    switch (m.kind) {
    case kPanel:
        return {right ? 432.0f : 8.0f, 8, kPanelWidth, kCellHeight};
    case kFreePlay:
        return {right ? 536.0f : 104.0f, 8, kPanelWidth, kCellHeight};
    case kGlyph:
        return {float(104 + kGlyphWidth * (scene - kFirstGlyphScene)), 8, kGlyphWidth, kCellHeight};
    case kOther:
        return {0, 0, SceneWidth(scene), kCellHeight};
    default:
        return {right ? 456.0f : 8.0f, 28, kPromptWidth, kCellHeight};
    }
}

} // namespace

std::string CkCreditLabel(int file, int scene, int bank) { return CellLabel(file, CkCreditCropId(scene, bank)); }

int CkCreditCells() { return kCells; }

int CkCreditCropId(int scene, int bank) { return CellOf(MeaningOf(scene, bank)); }

CkCreditPlace CkCreditPlaceOf(int scene, int bank)
{
    const Meaning m = MeaningOf(scene, bank);
    CkCreditPlace p = NarrowPlace(m, scene);
    if (m.wide && m.kind != kOther) {
        // The 640 x 480 layout scaled by 5/3 and centred across 1280 x 768, on whole pixels.
        p.x = std::round(p.x * 5.0f / 3.0f + 320.0f / 3.0f);
        p.y = std::round(p.y * 5.0f / 3.0f);
    }
    return p;
}

CkPicture CkCreditAtlas(int file)
{
    const CkRgba paper = CkBankColour(file);
    return CkLabelledCells(
        AtlasLayout(), uint32_t(kCells), [file](uint32_t cell) { return CellLabel(file, int(cell)); },
        [paper](uint32_t) { return paper; }, paper);
}

Dblk::Scene CkCreditScene(int scene)
{
    Dblk::Scene s = CkSceneTemplate();
    Dblk::Face& face = s.families[0].faces[0];
    face.width = SceneWidth(scene);
    face.height = kCellHeight;
    for (int n = 0; n < CK_SCENE_BANKS; ++n) {
        face.patterns[size_t(n)].second = uint16_t(CkCreditCropId(scene, n));
        const CkCreditPlace place = CkCreditPlaceOf(scene, n);
        Dblk::Motion& m = s.banks[size_t(n)].motions[0];
        m.x.keys.push_back({2, place.x, 0});
        m.y.keys.push_back({2, place.y, 0});
    }
    return s;
}

Dblk::TexCrops CkCreditCrops() { return CkCellCrops("credit", kCells, CropArea); }

CkBank CkCreditBank()
{
    std::vector<CkItem> list;
    for (int s = 0; s < CK_CREDIT_SCENES; ++s)
        list.push_back(CkSceneItem(Dblk::WriteScene(CkCreditScene(s)).Bytes()));
    list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkCreditCrops()).Bytes()));
    list.emplace_back("HTEX", CkTextureArchive({CkCreditAtlas(CK_CREDIT_BANK)}));
    CkBank bank{CK_CREDIT_BANK, {list}, {}};
    bank.variants.push_back(
        CkVariant{CK_CREDIT_TWIN_BANK, {{CK_CREDIT_TEXTURE_ITEM, CkItem("HTEX", CkTextureArchive({CkCreditAtlas(CK_CREDIT_TWIN_BANK)}))}}});
    return bank;
}
