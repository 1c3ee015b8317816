#include "tools/contentkit/content/CkResult.h"

#include "tools/contentkit/content/CkSceneTemplate.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDigitCells = 11; // 0-9 and the blank
constexpr int kBankCells = CK_RESULT_SCENES * CK_SCENE_BANKS;

// Each scene in the 640 x 480 layout: the middle of its cell and its magnification
// there and on 5:3 screens. Player 0's column is on the left; player 1's sprites are
// moved right by the screen (280 here, 470 on 5:3 screens), its panel has a scene of
// its own. The places keep every sprite clear of the others, the moved ones included
// (chain counts 60 apart, digits 12 apart leftwards from the units, the rank letters
// of kinds 1 and 2 72 and 125 below kind 0's).
struct Place {
    float x, y, magnify, wideMagnify;
    int firstOtherBank; // the first bank made for the other screens
};
const Place kPlaces[CK_RESULT_SCENES] = {
    {130, 400, 2, 3, 6},  // 0 bonus lives
    {30, 250, 1, 1, 1},   // 1 chain count (4, 60 apart)
    {110, 208, 2, 3, 2},  // 2 chain frame
    {232, 160, 1, 2, 12}, // 3 rank letter (kind 0's row)
    {320, 20, 2, 3, 2},   // 4 title
    {80, 160, 2, 3, 1},   // 5 accuracy gauge
    {190, 340, 2, 3, 12}, // 6 rank mark
    {70, 340, 2, 3, 12},  // 7 rank count
    {320, 52, 2, 3, 12},  // 8 stage
    {196, 285, 1, 1, 3},  // 9 score digit (the units; the others leftwards)
    {140, 100, 4, 6, 7},  // 10 player 0's panel
    {420, 100, 4, 6, 7},  // 11 player 1's panel
};

bool NarrowCell(int cell)
{
    return (cell >= CK_RESULT_DIGIT_SCENE * CK_SCENE_BANKS && cell < (CK_RESULT_DIGIT_SCENE + 1) * CK_SCENE_BANKS) ||
           cell >= kBankCells;
}

std::string CellLabel(int cell)
{
    if (cell < kBankCells)
        return CkResultLabel(cell / CK_SCENE_BANKS, cell % CK_SCENE_BANKS);
    const int digit = cell - kBankCells;
    return digit < 10 ? std::string(1, char('0' + digit)) : std::string();
}

CkRgba CellPaper(int cell)
{
    return cell < kBankCells ? CkResultColour(cell / CK_SCENE_BANKS) : CkResultDigitColour(cell - kBankCells);
}

} // namespace

CkResultPlace CkResultPlaceOf(int scene, bool wide)
{
    if (scene < 0 || scene >= CK_RESULT_SCENES)
        return {0, 0, 1};
    const Place& p = kPlaces[scene];
    if (!wide)
        return {p.x, p.y, p.magnify};
    // The 640 x 480 layout scaled by 5/3 and centred across 1280 x 768, on whole pixels.
    return {std::round(p.x * 5.0f / 3.0f + 320.0f / 3.0f), std::round(p.y * 5.0f / 3.0f), p.wideMagnify};
}

bool CkResultWideBank(int scene, int bank)
{
    return scene >= 0 && scene < CK_RESULT_SCENES && bank < kPlaces[scene].firstOtherBank;
}

std::string CkResultLabel(int scene, int bank)
{
    char text[16];
    snprintf(text, sizeof text, "%d.%d", scene, bank);
    return text;
}

CkRgba CkResultColour(int scene) { return CkBankColour(CK_RESULT_BANK, scene); }

CkRgba CkResultDigitColour(int digit) { return CkBankColour(CK_RESULT_BANK, CK_RESULT_SCENES + digit); }

CkPictureLayout CkResultAtlasLayout()
{
    CkPictureLayout l;
    l.cellWidth = 48;
    l.cellHeight = 16;
    l.columns = 24;
    l.rows = (kBankCells + kDigitCells + l.columns - 1) / l.columns;
    l.width = l.columns * l.cellWidth;
    l.height = l.rows * l.cellHeight;
    return l;
}

int CkResultCellOf(int scene, int bank) { return scene * CK_SCENE_BANKS + bank; }

int CkResultDigitCell(int digit) { return kBankCells + digit; }

int CkResultCropId(int scene, int pattern)
{
    if (scene == CK_RESULT_DIGIT_SCENE && pattern >= CK_RESULT_DIGIT_PATTERN)
        return CkResultDigitCell(pattern - CK_RESULT_DIGIT_PATTERN);
    return CkResultCellOf(scene, pattern);
}

CkCellRect CkResultCropArea(int crop)
{
    const CkPictureLayout layout = CkResultAtlasLayout();
    CkCellRect r = CkCellArea(layout, uint32_t(crop));
    if (NarrowCell(crop)) {
        r.w = CK_RESULT_DIGIT_WIDTH;
        r.right = float(r.x + r.w) / float(layout.width);
    }
    return r;
}

CkPicture CkResultAtlas()
{
    const CkPictureLayout layout = CkResultAtlasLayout();
    return CkLabelledCells(
        layout, uint32_t(kBankCells + kDigitCells), [](uint32_t cell) { return CellLabel(int(cell)); },
        [](uint32_t cell) { return CellPaper(int(cell)); }, CkRgba{0, 0, 0, 255});
}

Dblk::Scene CkResultScene(int scene)
{
    const bool digits = scene == CK_RESULT_DIGIT_SCENE;
    const CkCellRect cell = CkResultCropArea(CkResultCellOf(scene, 0));
    Dblk::Scene s = CkSceneTemplate();
    Dblk::Cast& cast = s.families[0].casts[0];
    // Placed by its middle, so a magnified cell stays where the layout puts it.
    cast.pivotX = float(cell.w) / 2.0f;
    cast.pivotY = float(cell.h) / 2.0f;
    Dblk::Face& face = s.families[0].faces[0];
    face.width = int(cell.w);
    face.height = int(cell.h);
    for (int n = 0; n < CK_SCENE_BANKS; ++n)
        face.patterns[size_t(n)].second = uint16_t(CkResultCropId(scene, n));
    if (digits)
        for (int p = CK_RESULT_DIGIT_PATTERN; p <= CK_RESULT_BLANK_PATTERN; ++p)
            face.patterns.push_back({uint16_t(0), uint16_t(CkResultCropId(scene, p))});
    for (int n = 0; n < CK_SCENE_BANKS; ++n) {
        const CkResultPlace place = CkResultPlaceOf(scene, CkResultWideBank(scene, n));
        Dblk::Motion& m = s.banks[size_t(n)].motions[0];
        m.x.keys.push_back({2, place.x, 0});
        m.y.keys.push_back({2, place.y, 0});
        m.scaleX.keys.push_back({2, place.magnify, 0});
        m.scaleY.keys.push_back({2, place.magnify, 0});
        if (!digits)
            continue;
        // The significant-digit banks show their frame's digit, the blank banks paper.
        if (n == 1 || n == 4) {
            m.pattern.keys.clear();
            for (int d = 0; d < 10; ++d)
                m.pattern.keys.push_back({2, CK_RESULT_DIGIT_PATTERN + d, d});
        } else if (n == 2 || n == 5) {
            m.pattern.keys = {{2, CK_RESULT_BLANK_PATTERN, 0}};
        }
    }
    return s;
}

Dblk::TexCrops CkResultCrops() { return CkCellCrops("result", kBankCells + kDigitCells, CkResultCropArea); }

CkBank CkResultBank()
{
    std::vector<CkItem> list;
    for (int s = 0; s < CK_RESULT_SCENES; ++s)
        list.push_back(CkSceneItem(Dblk::WriteScene(CkResultScene(s)).Bytes()));
    list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkResultCrops()).Bytes()));
    list.emplace_back("HTEX", CkTextureArchive({CkResultAtlas()}));
    return CkBank{CK_RESULT_BANK, {list}, {}};
}
