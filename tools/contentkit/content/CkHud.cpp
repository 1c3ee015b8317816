#include "tools/contentkit/content/CkHud.h"

#include "game/player/PlayerHudBanks.h"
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
constexpr int kCellHeight = 16;
static_assert(CK_HUD_HURT_DROP == kCellHeight, "the hurt screen a row below the hit's");

// The items whose scenes show what they stand for, and their cells' width and height.
struct SceneItem {
    int item, width, height = kCellHeight;
};
constexpr int kWide = CK_HUD_WIDE_CELL, kWidest = CK_HUD_WIDEST_CELL;
constexpr SceneItem kItems[] = {
    // The players': life, grenades, score digits, continue countdowns, reload prompts.
    {27, kWide}, {28, kWide}, {21, kWidest}, {22, kWidest}, {36, CK_HUD_DIGIT_WIDTH}, {37, CK_HUD_DIGIT_WIDTH},
    {18, kWide}, {19, kWide}, {20, kWide}, {31, kWide}, {34, kWide},
    // A boss's gauges and its point marker's two looks.
    {4, kTemplateWidth}, {1, kTemplateWidth}, {3, kTemplateWidth}, {2, kTemplateWidth}, {0, kTemplateWidth},
    {CK_HUD_MARKER_ITEMS[0], CK_HUD_MARKER_WIDTH, CK_HUD_MARKER_HEIGHT},
    {CK_HUD_MARKER_ITEMS[1], CK_HUD_MARKER_WIDTH, CK_HUD_MARKER_HEIGHT},
    // The players': gun state, pop-ups (headshot, item, life-up, grenade-up, bonus),
    // damage screens, hold sprites.
    {29, kWide}, {32, kWide}, {23, kWidest}, {24, kWidest}, {15, kWidest}, {16, kWidest}, {11, kWidest},
    {12, kWidest}, {9, kWidest}, {10, kWidest}, {13, kWidest}, {14, kWidest}, {30, kWidest}, {33, kWidest},
    {25, kWide}, {26, kWide},
    // The manager's: hold banner, skip prompt, danger banner, the catch HUD.
    {17, kWide}, {35, kWide}, {38, kWide}, {39, kWidest}, {40, kWidest}, {41, kWidest}, {42, kWidest},
};

const SceneItem* ItemOf(int item)
{
    for (const SceneItem& s : kItems)
        if (s.item == item)
            return &s;
    return nullptr;
}

int ItemWidth(int item) { return ItemOf(item) ? ItemOf(item)->width : kTemplateWidth; }
int ItemHeight(int item) { return ItemOf(item) ? ItemOf(item)->height : kCellHeight; }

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
    case 6:
    case 7: // a boss's point marker: appear, idle and vanish from bank 0 (3)
        if (In(bank, 0, 6))
            return {CkHudShows::kMarker, item, item};
        break;
    case 29:
    case 32: // the gun state from bank 0 (3): ready, locked, free
        if (In(bank, 0, 6))
            return {CkHudShows::kGun, bank % 3, item};
        break;
    case 23:
    case 24: // the headshot pop-up by its place in the chain
        for (int d = 2; d <= 5; ++d)
            if (bank == HeadshotTable[d] || bank == HeadshotTable_VGA[d])
                return {CkHudShows::kHeadshot, HeadshotScoreTable[d], item};
        break;
    case 15:
    case 16: // the item pop-up: the score of the kinds that play the bank
        for (const ItemEntry& e : ItemTable)
            if (e.score > 0 && (bank == e.bank || bank == e.bankVga))
                return {CkHudShows::kItemScore, e.score, item};
        break;
    case 11:
    case 12:
        if (In(bank, 0, 2))
            return {CkHudShows::kLifeUp, 0, item};
        break;
    case 9:
    case 10:
        if (In(bank, 0, 2))
            return {CkHudShows::kGrenadeUp, 0, item};
        break;
    case 13:
    case 14: // the bonus pop-up: the bell's ring 2 to 20 from bank 0 (19)
        for (int first : {0, 19})
            if (In(bank, first, 19))
                return {CkHudShows::kBonus, bank - first + 2, item};
        break;
    case 30:
    case 33: {
        // Screen B's banks, which screen A also plays for the kinds that have no
        // picture of their own.
        for (int hurt : {PLHUD_HURT_BANK_ONE, PLHUD_HURT_BANK_ONE_VGA, PLHUD_HURT_BANK_TWO, PLHUD_HURT_BANK_TWO_VGA})
            if (bank == hurt)
                return {CkHudShows::kHurt, 0, item};
        int kinds = 0;
        for (int kind = 0; kind < PLAYER_DAMAGE_KINDS; ++kind)
            for (const DamageScreen& d : {PDS_S_Table[kind], PDS_S_Table_VGA[kind]})
                if (d.texKind == 0 && std::find(std::begin(d.bank), std::end(d.bank), bank) != std::end(d.bank))
                    kinds |= 1 << kind;
        if (kinds)
            return {CkHudShows::kHit, kinds, item};
        break;
    }
    case 17: // the hold banner: shown from bank 0 (2), closing 1 (3)
        if (In(bank, 0, 4))
            return {CkHudShows::kStandBy, 0, item};
        break;
    case 25:
    case 26: // a player's hold sprite: shown from bank 0 (3), closing 2 (5)
        if (In(bank, 0, 6))
            return {CkHudShows::kHoldFire, 0, item};
        break;
    case 35: // the skip prompt: banks 0-2 (6-8) while skipping is not allowed, 3-5 (9-11)
        if (In(bank, 0, 12))
            return {bank % 6 < 3 ? CkHudShows::kWait : CkHudShows::kSkip, 0, item};
        break;
    case 38: // the danger banner: banks 3-5 (10-12)
        if (In(bank, 3, 3) || In(bank, 10, 3))
            return {CkHudShows::kDanger, 0, item};
        break;
    case 39: // the shake screen: the catch kind's picture p as banks b - 1 and b (b + 16
             // and b + 17), b = 3 for picture 0, 1 for 7, else 2p + 3; 16 (33) closing
        if (bank == 16 || bank == 33)
            return {CkHudShows::kReleased, 0, item};
        if (In(bank, 0, 16) || In(bank, 17, 16)) {
            const int b = bank < 16 ? bank | 1 : bank - 16 - (bank % 2 == 0);
            return {CkHudShows::kGrabbed, b == 3 ? 0 : b == 1 ? 7 : (b - 3) / 2, item};
        }
        break;
    case 40:
    case 41: // the gauge and the shake prompt, a catch's banks 0-3 and a push-down's 4-8
             // (9-12, 13-17): intro, gauge or prompt, escaped, then closing or not escaped
        if (In(bank, 0, 18)) {
            switch (bank % 9) {
            case 0:
            case 4:
                return item == 40 ? CkHudMeaning{CkHudShows::kEscape, 0, item}
                                  : CkHudMeaning{CkHudShows::kShake, 0, item};
            case 1:
            case 5: // the gauge's frame: the share shaken off
                return item == 40
                           ? CkHudMeaning{CkHudShows::kEscape, std::clamp(f / kBarFrames, 0, CK_HUD_FILL_STEPS), item}
                           : CkHudMeaning{CkHudShows::kShake, 0, item};
            case 2:
            case 6:
                return {CkHudShows::kEscaped, 0, item};
            case 7:
                return {CkHudShows::kPushedDown, 0, item};
            default:
                return {CkHudShows::kReleased, 0, item};
            }
        }
        break;
    case 42: // the time bar: a catch's 0 then its alarm 1, a push-down's 3 and 4 (+6)
        if (In(bank, 0, 12) && bank % 6 != 2 && bank % 6 != 5)
            return {bank % 3 == 0 ? CkHudShows::kTimeLeft : CkHudShows::kTimeShort, 0, item};
        break;
    default:
        break;
    }
    // The other banks of an item whose cells are not the template's size: its label
    // alone, as large as its cells.
    if (ItemWidth(item) != kTemplateWidth || ItemHeight(item) != kCellHeight)
        return {CkHudShows::kTemplate, 0, item};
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

int CellHeight(const CkHudMeaning& m) { return m.item < 0 ? kCellHeight : ItemHeight(m.item); }

// The atlas: the cells of the rows' height in a grid of the widest cells, eight to a
// row in cell order, then the taller ones below it in rows of their own.
constexpr uint32_t kColumns = 8;

struct Atlas {
    CkPictureLayout layout;
    std::vector<CkCellRect> areas;
};

const Atlas& TheAtlas()
{
    static const Atlas atlas = [] {
        Atlas a;
        uint32_t low = 0, tall = 0, tallest = 0;
        for (const CkHudMeaning& m : Cells())
            if (CellHeight(m) == kCellHeight)
                ++low;
            else
                ++tall, tallest = std::max(tallest, uint32_t(CellHeight(m)));
        const CkPictureLayout grid = CkGridLayout(CK_HUD_WIDEST_CELL, kCellHeight, kColumns, low);
        a.layout = grid;
        a.layout.height = grid.height + (tall + kColumns - 1) / kColumns * tallest;
        uint32_t nextLow = 0, nextTall = 0;
        for (const CkHudMeaning& m : Cells()) {
            const uint32_t w = uint32_t(CellWidth(m)), h = uint32_t(CellHeight(m));
            CkCellRect r;
            if (h == kCellHeight) {
                r = CkCellAreaOfWidth(grid, nextLow++, w);
            } else {
                r.x = nextTall % kColumns * grid.cellWidth;
                r.y = grid.height + nextTall / kColumns * tallest;
                ++nextTall;
            }
            r.w = w, r.h = h;
            r.left = float(r.x) / float(a.layout.width);
            r.right = float(r.x + r.w) / float(a.layout.width);
            r.top = float(r.y) / float(a.layout.height);
            r.bottom = float(r.y + r.h) / float(a.layout.height);
            a.areas.push_back(r);
        }
        return a;
    }();
    return atlas;
}

std::string Label(int file, const CkHudMeaning& m) { return std::to_string(file) + "/" + std::to_string(m.item); }

// The damage kinds of a bit set as a list, runs joined: "13 16-18".
std::string KindList(int kinds)
{
    std::string out;
    for (int k = 0; k < 31; ++k) {
        if (!(kinds >> k & 1) || (k > 0 && kinds >> (k - 1) & 1))
            continue;
        int last = k;
        while (last + 1 < 31 && kinds >> (last + 1) & 1)
            ++last;
        out += (out.empty() ? "" : " ") + std::to_string(k);
        if (last > k)
            out += (last > k + 1 ? "-" : " ") + std::to_string(last);
    }
    return out;
}

// The pips of a count after the label: filled ones, then `hollow` outlined ones; the
// first column past them.
uint32_t Pips(CkPicture* p, const CkCellRect& r, uint32_t left, int filled, int hollow, uint32_t w, uint32_t h,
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
    return left + uint32_t(filled + hollow) * (w + 1);
}

// A point marker's target mark about the cell's middle, the rest of the cell clear (so
// that the boss shows through round and inside it): a thin band of paper, a ring (look
// `item` 6) or a diamond (7), reaching CK_HUD_MARKER_PAPER / 2 texels from the middle
// along both axes, whose middle reads as the point to shoot at; the small label in ink
// (a face of `face` pixels) in the corner. A boss seen from afar stands little taller
// than the mark, so the band has no ink edges, ticks or dot to hide more of it.
bool TargetMark(CkPicture* p, const CkCellRect& r, const std::string& label, int face, int item, CkRgba paper,
                CkRgba ink)
{
    constexpr float kOuter = CK_HUD_MARKER_PAPER / 2.0f, kBand = 2.0f;
    const int cx = int(r.w) / 2, cy = int(r.h) / 2;
    const CkRgba clear = {paper.r, paper.g, paper.b, 0};
    for (int y = 0; y < int(r.h); ++y)
        for (int x = 0; x < int(r.w); ++x) {
            // Measured from the texel's middle, so that the mark is even about the
            // cell's middle, which lies between texels.
            const float dx = float(x - cx) + 0.5f, dy = float(y - cy) + 0.5f;
            // The diamond's tips are two texels high, as wide as the ring's, and its
            // sides as thick across as the ring's band.
            const bool ring = item == CK_HUD_MARKER_ITEMS[0];
            const float d = ring ? std::sqrt(dx * dx + dy * dy) : std::fabs(dx) + std::fabs(dy) - 0.5f;
            const float band = ring ? kBand : kBand * std::sqrt(2.0f);
            p->texels[size_t(r.y + uint32_t(y)) * p->width + r.x + uint32_t(x)] =
                d >= kOuter - band && d < kOuter ? paper : clear;
        }
    return CkCellText(p, r, face, 1, 0, label, ink, ink);
}

} // namespace

CkHudMeaning CkHudMeaningOf(int item, int bank, float frame) { return Meaning(item, bank, frame); }

std::vector<int> CkHudShownItems()
{
    std::vector<int> items;
    for (const SceneItem& s : kItems)
        items.push_back(s.item);
    return items;
}

int CkHudItemWidth(int item) { return ItemWidth(item); }

int CkHudItemHeight(int item) { return ItemHeight(item); }

int CkHudCells() { return int(Cells().size()); }

int CkHudCellOf(const CkHudMeaning& m)
{
    const auto at = std::find(Cells().begin(), Cells().end(), m);
    return at == Cells().end() ? -1 : int(at - Cells().begin());
}

CkHudMeaning CkHudCellMeaning(int cell) { return Cells()[size_t(cell)]; }

CkPictureLayout CkHudAtlasLayout() { return TheAtlas().layout; }

CkCellRect CkHudCellArea(int cell) { return TheAtlas().areas[size_t(cell)]; }

std::string CkHudCellText(int file, int cell)
{
    const CkHudMeaning m = CkHudCellMeaning(cell);
    const std::string n = std::to_string(m.value);
    switch (m.shows) {
    case CkHudShows::kTemplate:
        if (m.item < 0)
            return CkCellLabel(file, CK_HUD_TEXTURE_ITEM, 0, uint32_t(m.value));
        return std::string(); // the label alone
    case CkHudShows::kDigit:
    case CkHudShows::kLeadingZero:
        return n;
    case CkHudShows::kLives:
    case CkHudShows::kLivesLost:
        return "LIFE";
    case CkHudShows::kGrenades:
        return "GRENADE";
    case CkHudShows::kCountdown:
        return "CONTINUE " + n;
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
    case CkHudShows::kGun:
        return m.value == 0 ? "GUN READY" : m.value == 1 ? "GUN LOCKED" : "GUN FREE";
    case CkHudShows::kHeadshot:
        return "HEADSHOT +" + n;
    case CkHudShows::kItemScore:
        return "ITEM +" + n;
    case CkHudShows::kLifeUp:
        return "LIFE +1";
    case CkHudShows::kGrenadeUp:
        return "GRENADE +1";
    case CkHudShows::kBonus:
        return "BONUS x" + n;
    case CkHudShows::kHit:
        return "HIT " + KindList(m.value);
    case CkHudShows::kHurt:
        return "HURT";
    case CkHudShows::kStandBy:
        return "STAND BY";
    case CkHudShows::kHoldFire:
        return "HOLD FIRE";
    case CkHudShows::kSkip:
        return "START: SKIP";
    case CkHudShows::kWait:
        return "PLEASE WAIT";
    case CkHudShows::kDanger:
        return "DANGER";
    case CkHudShows::kGrabbed:
        return "GRABBED " + n;
    case CkHudShows::kEscape:
        return "ESCAPE";
    case CkHudShows::kEscaped:
        return "ESCAPED";
    case CkHudShows::kPushedDown:
        return "PUSHED DOWN";
    case CkHudShows::kReleased:
        return "RELEASED";
    case CkHudShows::kShake:
        return "SHAKE THE GUN";
    case CkHudShows::kTimeLeft:
        return "TIME LEFT";
    case CkHudShows::kTimeShort:
        return "TIME SHORT";
    case CkHudShows::kBar:
    case CkHudShows::kMarker:
        break;
    }
    return std::string();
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
        if (m.shows == CkHudShows::kMarker) {
            if (!TargetMark(&p, r, label, kSmall, m.value, paper, ink))
                return CkPicture();
            continue;
        }
        drawn = CkCellText(&p, r, kSmall, 2, 4, label, paper, ink);
        uint32_t after = 2 + CkTextWidth(kSmall, label) + 3;
        if (!text.empty()) {
            drawn = drawn && CkCellText(&p, r, kWords, after, 2, text, paper, ink);
            after += CkTextWidth(kWords, text) + 3;
        }
        uint32_t end = after;
        switch (m.shows) {
        case CkHudShows::kLives:
        case CkHudShows::kLivesLost:
            end = Pips(&p, r, after, m.value, m.shows == CkHudShows::kLivesLost ? 1 : 0, 3, 10, ink);
            break;
        case CkHudShows::kGrenades:
            end = Pips(&p, r, after, m.value, 0, 5, 5, ink);
            break;
        case CkHudShows::kBar:
        case CkHudShows::kEscape: {
            // Filled by its share over a line of the bar's whole length. No outline:
            // paper it closed in would read as a patch of its own.
            const uint32_t length = r.w - after - 3;
            for (uint32_t x = 0; x < length; ++x)
                p.texels[size_t(r.y + kTrackRow) * p.width + r.x + after + x] = ink;
            const uint32_t fill = length * uint32_t(m.value) / CK_HUD_FILL_STEPS;
            Pips(&p, r, after, fill > 0 ? 1 : 0, 0, std::max(fill, 1u), 8, ink);
            end = after + length;
            break;
        }
        default:
            break;
        }
        // What does not fit inside the frame would be cut off: no such atlas.
        if (!drawn || end > r.w)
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
    face.height = ItemHeight(item);
    if (ItemHeight(item) != kCellHeight) {
        // A point marker: the boss places the scene's origin on the point it marks, which
        // the mark's middle stands on.
        Dblk::Cast& cast = s.families[0].casts[0];
        cast.pivotX = float(face.width) / 2.0f;
        cast.pivotY = float(face.height) / 2.0f;
    }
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
        if (place != CK_HUD_PLACES.end() && Meaning(item, bank, 0.0f).shows == CkHudShows::kHurt) {
            // The hurt screen plays with the hit's screen over it: a row below, so that
            // both show.
            m.x.keys = {{2, place->x, 0}};
            m.y.keys = {{2, place->y + float(CK_HUD_HURT_DROP), 0}};
        }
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
