#include "tools/contentkit/content/CkHud.h"

#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kTemplateCells = CK_SCENE_BANKS;
constexpr int kTemplateWidth = 64;
// The countdown steps through its ten numbers over the bank's 60 frames.
constexpr int kCountdownFrames = 6;
// A bar loses a step of its fill every two frames.
constexpr int kBarFrames = 2;
constexpr int kLastFrame = CK_SCENE_FRAMES;

// The items whose scenes show what they stand for, and their cells' width.
struct SceneItem {
    int item, width;
};
constexpr SceneItem kItems[] = {
    {27, kTemplateWidth}, {28, kTemplateWidth}, {21, kTemplateWidth},      {22, kTemplateWidth},
    {36, CK_HUD_DIGIT_WIDTH}, {37, CK_HUD_DIGIT_WIDTH}, {18, CK_HUD_WIDE_CELL}, {19, CK_HUD_WIDE_CELL},
    {20, CK_HUD_WIDE_CELL},  {31, CK_HUD_WIDE_CELL},  {34, CK_HUD_WIDE_CELL},  {4, kTemplateWidth},
    {1, kTemplateWidth},     {3, kTemplateWidth},     {2, kTemplateWidth},     {0, kTemplateWidth},
};

int ItemWidth(int item)
{
    for (const SceneItem& s : kItems)
        if (s.item == item)
            return s.width;
    return kTemplateWidth;
}

bool In(int bank, int first, int count) { return bank >= first && bank < first + count; }

CkHudMeaning Meaning(int item, int bank, float frame)
{
    const int f = int(std::floor(std::max(frame, 0.0f)));
    switch (item) {
    case 27:
    case 28: // life: live banks from 0 (18) a life each, the life-lost ones down from 17 (35)
        for (int first : {0, 18}) {
            if (In(bank, first, 9))
                return {CkHudShows::kLives, bank - first + 1, item};
            if (In(bank, first + 9, 9))
                return {CkHudShows::kLivesLost, first + 17 - bank, item};
        }
        break;
    case 21:
    case 22: // grenades 5 down to 0 from bank 0 (6)
        for (int first : {0, 6})
            if (In(bank, first, 6))
                return {CkHudShows::kGrenades, first + 5 - bank, item};
        break;
    case 36:
    case 37: // digits from 0 (20), leading zeros from 10 (30)
        for (int first : {0, 20}) {
            if (In(bank, first, 10))
                return {CkHudShows::kDigit, bank - first, -1};
            if (In(bank, first + 10, 10))
                return {CkHudShows::kLeadingZero, 0, -1};
        }
        // Blank paper, one cell for both players' digits.
        return {CkHudShows::kTemplate, 0, 36};
    case 18:
    case 19:
    case 20: // the countdown's bank 0 (3), its frame the time gone; then game over
        if (bank == 0 || bank == 3)
            return {CkHudShows::kCountdown, std::max(0, 9 - f / kCountdownFrames), item};
        if (In(bank, 1, 2) || In(bank, 4, 2))
            return {CkHudShows::kGameOver, 0, item};
        return {CkHudShows::kTemplate, 0, item};
    case 31:
    case 34:
        if (In(bank, 0, 2) || In(bank, 3, 2))
            return {CkHudShows::kReload, 0, item};
        return {CkHudShows::kTemplate, 0, item};
    case 4:
        if (In(bank, 0, 6))
            return {CkHudShows::kBossFrame, 0, item};
        break;
    case 1:
        if (In(bank, 0, 6))
            return {CkHudShows::kCancelFrame, 0, item};
        break;
    case 3:
        if (In(bank, 0, 8))
            return {CkHudShows::kCancelLine, 0, item};
        break;
    case 0:
    case 2: // idle bank 0 (3): its frame the share lost; appear and vanish full
        if (bank == 0 || bank == 3)
            return {CkHudShows::kBar, std::clamp(CK_HUD_FILL_STEPS - f / kBarFrames, 0, CK_HUD_FILL_STEPS), item};
        if (In(bank, 1, 2) || In(bank, 4, 2))
            return {CkHudShows::kBar, CK_HUD_FILL_STEPS, item};
        break;
    default:
        break;
    }
    return {CkHudShows::kTemplate, bank, -1};
}

// Every meaning a scene shows, template cells first (cell k is bank k's).
const std::vector<CkHudMeaning>& Cells()
{
    static const std::vector<CkHudMeaning> cells = [] {
        std::vector<CkHudMeaning> out;
        for (int k = 0; k < kTemplateCells; ++k)
            out.push_back({CkHudShows::kTemplate, k, -1});
        for (const SceneItem& s : kItems)
            for (int bank = 0; bank < CK_SCENE_BANKS; ++bank)
                for (int f = 0; f <= kLastFrame; ++f) {
                    const CkHudMeaning m = Meaning(s.item, bank, float(f));
                    if (std::find(out.begin(), out.end(), m) == out.end())
                        out.push_back(m);
                }
        return out;
    }();
    return cells;
}

int CellWidth(const CkHudMeaning& m)
{
    switch (m.shows) {
    case CkHudShows::kDigit:
    case CkHudShows::kLeadingZero:
        return CK_HUD_DIGIT_WIDTH;
    case CkHudShows::kTemplate:
        return m.item < 0 ? kTemplateWidth : ItemWidth(m.item);
    default:
        return ItemWidth(m.item);
    }
}

std::string Label(int file, const CkHudMeaning& m) { return std::to_string(file) + "/" + std::to_string(m.item); }

// The pips of a count after the label: filled ones, then `hollow` outlined ones.
void Pips(CkPicture* p, const CkCellRect& r, uint32_t left, int filled, int hollow, uint32_t w, uint32_t h,
          CkRgba ink)
{
    const uint32_t top = r.y + (r.h - h) / 2;
    for (int k = 0; k < filled + hollow; ++k) {
        const uint32_t x0 = r.x + left + uint32_t(k) * (w + 1);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool edge = x == 0 || y == 0 || x + 1 == w || y + 1 == h;
                if (k < filled || edge)
                    p->texels[size_t(top + y) * p->width + x0 + x] = ink;
            }
    }
}

} // namespace

CkHudMeaning CkHudMeaningOf(int item, int bank, float frame) { return Meaning(item, bank, frame); }

int CkHudItemWidth(int item) { return ItemWidth(item); }

int CkHudCells() { return int(Cells().size()); }

int CkHudCellOf(const CkHudMeaning& m)
{
    const auto at = std::find(Cells().begin(), Cells().end(), m);
    return at == Cells().end() ? -1 : int(at - Cells().begin());
}

CkHudMeaning CkHudCellMeaning(int cell) { return Cells()[size_t(cell)]; }

CkPictureLayout CkHudAtlasLayout() { return CkGridLayout(CK_HUD_WIDE_CELL, 16, 8, uint32_t(CkHudCells())); }

CkCellRect CkHudCellArea(int cell)
{
    return CkCellAreaOfWidth(CkHudAtlasLayout(), uint32_t(cell), uint32_t(CellWidth(CkHudCellMeaning(cell))));
}

std::string CkHudCellText(int file, int cell)
{
    const CkHudMeaning m = CkHudCellMeaning(cell);
    switch (m.shows) {
    case CkHudShows::kTemplate:
        if (m.item < 0)
            return CkCellLabel(file, CK_HUD_TEXTURE_ITEM, 0, uint32_t(m.value));
        return std::string(); // the label alone
    case CkHudShows::kDigit:
    case CkHudShows::kLeadingZero:
        return std::to_string(m.value);
    case CkHudShows::kCountdown:
        return "CONTINUE " + std::to_string(m.value);
    case CkHudShows::kGameOver:
        return "GAME OVER";
    case CkHudShows::kReload:
        return "RELOAD";
    case CkHudShows::kBossFrame:
        return "BOSS";
    case CkHudShows::kCancelFrame:
        return "CANCEL";
    case CkHudShows::kCancelLine:
        return "LINE";
    default:
        return std::string();
    }
}

CkPicture CkHudAtlas(int file)
{
    // The template's face for the template's cells and the digits; the small label and
    // the words after it in smaller ones, so that both fit the cell.
    constexpr int kFace = 11, kSmall = 7, kWords = 9;
    constexpr uint32_t kTrackRow = 13;
    const CkPictureLayout layout = CkHudAtlasLayout();
    const CkRgba paper = CkBankColour(file), ink = CkInkColour(paper);
    const CkRgba pale = {uint8_t((paper.r + ink.r) / 2), uint8_t((paper.g + ink.g) / 2),
                         uint8_t((paper.b + ink.b) / 2), 255};
    CkPicture p;
    p.width = layout.width;
    p.height = layout.height;
    p.texels.assign(size_t(p.width) * p.height, paper);
    for (int cell = 0; cell < CkHudCells(); ++cell) {
        const CkHudMeaning m = CkHudCellMeaning(cell);
        const CkCellRect r = CkHudCellArea(cell);
        const std::string text = CkHudCellText(file, cell);
        CkFramedCell(&p, r, paper);
        bool drawn = true;
        if (m.item < 0 || CellWidth(m) == CK_HUD_DIGIT_WIDTH) {
            // The template's label, or a digit alone in the middle.
            const bool digit = m.shows == CkHudShows::kDigit || m.shows == CkHudShows::kLeadingZero;
            const uint32_t pen = digit ? (r.w - CkTextWidth(kFace, text)) / 2 : 2;
            drawn = CkCellText(&p, r, kFace, pen, 1, text, paper, m.shows == CkHudShows::kLeadingZero ? pale : ink);
            if (!drawn)
                return CkPicture();
            continue;
        }
        const std::string label = Label(file, m);
        drawn = CkCellText(&p, r, kSmall, 2, 4, label, paper, ink);
        const uint32_t after = 2 + CkTextWidth(kSmall, label) + 3;
        switch (m.shows) {
        case CkHudShows::kLives:
        case CkHudShows::kLivesLost:
            Pips(&p, r, after, m.value, m.shows == CkHudShows::kLivesLost ? 1 : 0, 3, 10, ink);
            break;
        case CkHudShows::kGrenades:
            Pips(&p, r, after, m.value, 0, 5, 5, ink);
            break;
        case CkHudShows::kBar: {
            // Filled by its share over a line of the bar's whole length. No outline:
            // paper it closed in would read as a patch of its own.
            const uint32_t length = r.w - after - 3;
            for (uint32_t x = 0; x < length; ++x)
                p.texels[size_t(r.y + kTrackRow) * p.width + r.x + after + x] = ink;
            const uint32_t fill = length * uint32_t(m.value) / CK_HUD_FILL_STEPS;
            Pips(&p, r, after, fill > 0 ? 1 : 0, 0, std::max(fill, 1u), 8, ink);
            break;
        }
        default:
            drawn = drawn && CkCellText(&p, r, kWords, after, 2, text, paper, ink);
            break;
        }
        if (!drawn)
            return CkPicture();
    }
    return p;
}

Dblk::TexCrops CkHudCrops() { return CkCellCrops("atlas", CkHudCells(), CkHudCellArea); }

Dblk::Scene CkHudScene(int item)
{
    const auto place = std::find_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                                    [item](const CkSpritePlace& p) { return p.item == item; });
    Dblk::Scene s = place == CK_HUD_PLACES.end() ? CkSceneTemplate() : CkSceneTemplate(place->x, place->y);
    Dblk::Face& face = s.families[0].faces[0];
    face.width = ItemWidth(item);
    face.patterns.clear();
    auto patternOf = [&face](int cell) {
        for (size_t p = 0; p < face.patterns.size(); ++p)
            if (face.patterns[p].second == cell)
                return int(p);
        face.patterns.push_back({uint16_t(0), uint16_t(cell)});
        return int(face.patterns.size()) - 1;
    };
    for (int bank = 0; bank < CK_SCENE_BANKS; ++bank) {
        Dblk::Motion& m = s.banks[size_t(bank)].motions[0];
        m.pattern.keys.clear();
        int last = -1;
        for (int f = 0; f <= kLastFrame; ++f) {
            const int cell = CkHudCellOf(Meaning(item, bank, float(f)));
            if (cell != last)
                m.pattern.keys.push_back({2, patternOf(cell), f});
            last = cell;
        }
        // A bank whose frame stands for a value (a bar's fill, the countdown's number)
        // keeps its shade: the template's fade would dim it with the value.
        if (m.pattern.keys.size() > 1)
            m.colour.keys = {{1, Dblk::kWhite, 0}};
    }
    return s;
}

void CkHudPut(CkBank* bank)
{
    std::vector<CkItem>& list = bank->lists[0];
    for (const SceneItem& s : kItems)
        list[size_t(s.item)] = CkSceneItem(Dblk::WriteScene(CkHudScene(s.item)).Bytes());
    list[CK_HUD_CROPS_ITEM] = CkCropsItem(Dblk::WriteTexCrops(CkHudCrops()).Bytes());
    list[CK_HUD_TEXTURE_ITEM] = CkItem("HTEX", CkTextureArchive({CkHudAtlas(bank->number)}));
    for (CkVariant& v : bank->variants)
        for (auto& [item, replaced] : v.replace)
            if (item == CK_HUD_TEXTURE_ITEM)
                replaced = CkItem("HTEX", CkTextureArchive({CkHudAtlas(v.bank)}));
}
