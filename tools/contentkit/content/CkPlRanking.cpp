#include "tools/contentkit/content/CkPlRanking.h"

#include <string>

namespace {

// The timer's counting banks run from frame 2000 (30 s left) to 5000 (none left).
constexpr int kTimerFirstFrame = 2000;
constexpr int kTimerFrames = 5001;
constexpr int kTimerSeconds = 30;
// The grade count-up reads the first grade sprite's frame up to 80.
constexpr int kGradeFrames = 90;
constexpr int kGaugeFrames = 101;

// The character cells: 10 columns of 3 rows under the name entry's other sprites.
constexpr float kCellX0 = 50.0f, kCellDX = 60.0f;
constexpr float kCellY0 = 400.0f, kCellDY = 24.0f;
constexpr int kCellColumns = 10;

// The item of each character cell, and the cell of each item.
constexpr int kCellItem[CK_PLRANKING_CELLS] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                               25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 39, 36, 38, 37};

std::string CellName(int cell)
{
    if (cell < 27)
        return std::string(1, CkPlRankingLetter(cell));
    return cell == 27 ? "DEL" : cell == 28 ? "SP" : "END";
}

std::vector<CkSpriteStep> Digits(int)
{
    std::vector<CkSpriteStep> s;
    for (int d = 0; d < 10; ++d)
        s.push_back({d, std::string(1, char('0' + d))});
    return s;
}

CkSpriteSceneDesc Scene(float x, float y, int banks, int firstOther, float magnify = 1.0f)
{
    CkSpriteSceneDesc d;
    d.x = x;
    d.y = y;
    d.banks = banks;
    d.firstOtherBank = firstOther;
    d.magnify = magnify;
    d.wideMagnify = magnify * 1.5f;
    return d;
}

// A digit scene: its significant-digit banks show the digit of their frame, its blank
// banks nothing but paper.
CkSpriteSceneDesc DigitScene(float x, float y, int firstOther, int significant, int blank)
{
    CkSpriteSceneDesc d = Scene(x, y, 2 * firstOther, firstOther);
    d.narrow = true;
    d.steps = [firstOther, significant, blank](int bank) -> std::vector<CkSpriteStep> {
        const int b = bank % firstOther;
        if (b == significant)
            return Digits(bank);
        if (b == blank)
            return {{0, ""}};
        return {};
    };
    return d;
}

CkSpriteSheetDesc MakeSheet()
{
    CkSpriteSheetDesc sheet;
    sheet.bank = CK_PLRANKING_BANK;
    sheet.textureName = "playerranking";
    std::vector<CkSpriteSceneDesc>& s = sheet.scenes;
    s.resize(CK_PLRANKING_SCENES);
    // Name entry, player 0 (player 1 is moved right by the screen).
    s[0] = Scene(60, 346, 60, 30);
    s[0].steps = [](int bank) -> std::vector<CkSpriteStep> {
        const int c = bank % 30;
        if (c < 27)
            return {{0, std::string(1, CkPlRankingLetter(c))}};
        return {{0, c == 27 ? "_" : c == 28 ? "ok" : "fade"}};
    };
    s[1] = Scene(60, 362, 4, 2);
    s[2] = Scene(0, 0, 4, 2); // the sights are drawn at the aim
    s[3] = Scene(0, 0, 4, 2);
    s[4] = Scene(30, 326, 42, 21);
    s[5] = DigitScene(210, 326, 4, 1, 2);
    s[6] = Scene(380, 376, 8, 4);
    s[6].bankEnd = [](int bank) { return bank % 4 == 1 ? kTimerFrames : 60; };
    s[6].steps = [](int bank) -> std::vector<CkSpriteStep> {
        if (bank % 4 != 1)
            return {};
        std::vector<CkSpriteStep> steps;
        for (int k = 0; k <= kTimerSeconds; ++k)
            steps.push_back({kTimerFirstFrame + 100 * k, std::to_string(kTimerSeconds - k) + "s"});
        return steps;
    };
    s[7] = Scene(260, 376, 6, 3);
    // The ranking screen, player 0's column.
    s[8] = Scene(190, 110, 26, 13);
    s[9] = Scene(320, 16, 6, 3, 2.0f);
    for (int cell = 0; cell < CK_PLRANKING_CELLS; ++cell) {
        CkSpriteSceneDesc& d = s[size_t(kCellItem[cell])];
        d = Scene(kCellX0 + kCellDX * float(cell % kCellColumns), kCellY0 + kCellDY * float(cell / kCellColumns),
                  CK_PLRANKING_CELL_BANKS, CK_PLRANKING_CELL_BANKS / 2);
        d.hitQuad = true;
        const std::string name = CellName(cell);
        d.steps = [name](int bank) -> std::vector<CkSpriteStep> { return {{0, name + "." + std::to_string(bank)}}; };
    }
    s[40] = Scene(60, 110, 4, 2);
    s[40].endFrame = kGaugeFrames;
    s[41] = DigitScene(150, 235, 4, 1, 2);
    for (int stage = 0; stage < 6; ++stage)
        s[size_t(42 + stage)] = Scene(40.0f + 55.0f * float(stage % 3), 262.0f + 22.0f * float(stage / 3), 30, 15);
    s[48] = Scene(320, 44, 6, 3);
    s[49] = Scene(40, 160, 4, 2);
    s[50] = Scene(60, 140, 6, 3);
    // The grades in the order the screen shows them: items 52, 51, 53.
    const int gradeItems[3] = {52, 51, 53};
    for (int k = 0; k < 3; ++k) {
        CkSpriteSceneDesc& d = s[size_t(gradeItems[k])];
        d = Scene(215, 262.0f + 22.0f * float(k), 34, 17);
        d.endFrame = kGradeFrames;
    }
    s[54] = Scene(130, 76, 24, 12, 2.0f);
    s[55] = Scene(410, 76, 24, 12, 2.0f);
    return sheet;
}

} // namespace

char CkPlRankingLetter(int code) { return code >= 0 && code < 26 ? char('A' + code) : code == 26 ? '!' : '?'; }

int CkPlRankingCellItem(int cell) { return cell >= 0 && cell < CK_PLRANKING_CELLS ? kCellItem[cell] : -1; }

const CkSpriteSheetDesc& CkPlRankingSheet()
{
    static const CkSpriteSheetDesc sheet = MakeSheet();
    return sheet;
}

CkBank CkPlRankingBank() { return CkBank{CK_PLRANKING_BANK, {CkSpriteItems(CkPlRankingSheet())}, {}}; }
