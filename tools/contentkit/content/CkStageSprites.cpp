/*
 * Describes the stages' sprite sheets and turns them into banks. CK_STAGE_SPRITE_BANKS says which
 * banks a stage has; Sheets builds one description for each of them on first use and keeps them
 * for the whole run, and CkStageSpriteBanks pairs a sheet with its language twin. Since Sheets
 * reads the table just once, nothing may ask for a sheet before the table itself is initialised.
 */
#include "tools/contentkit/content/CkStageSprites.h"

#include <map>
#include <string>

const std::vector<CkStageSpriteSet> CK_STAGE_SPRITE_BANKS = {
    {1, 112, 33, 114, 34}, {2, 130, -1, 132, 36}, {3, 143, -1, -1, -1}, {5, 163, -1, 165, 37}, {6, 170, -1, 172, 38},
};

namespace {

// Cells wide enough for "130/1 stage 2 player 2 damage 19".
constexpr int kDamageCellWidth = 6 * CK_SPRITE_CELL_WIDTH;
constexpr int kTelopCellWidth = 4 * CK_SPRITE_CELL_WIDTH;

std::string Prefix(int bank, int scene, int stage)
{
    return std::to_string(bank) + "/" + std::to_string(scene) + " stage " + std::to_string(stage);
}

// Player k's damage screens over its half of the screen.
CkSpriteSheetDesc CommonSheet(int bank, int stage)
{
    // The same description serves a bank and its twin: the bank number is the one difference, and
    // it reaches the labels through the captures below.
    CkSpriteSheetDesc sheet;
    sheet.bank = bank;
    sheet.textureName = "stage sprites";
    sheet.cellWidth = kDamageCellWidth;
    for (int player = 0; player < CK_STAGE_SPRITE_PLAYER_SCENES; ++player) {
        CkSpriteSceneDesc d;
        // The middles of the two halves of a 640 wide screen: 160 for player 1, 480 for player 2.
        d.x = player == 0 ? 160.0f : 480.0f;
        d.y = 200.0f;
        d.banks = CK_STAGE_SPRITE_DAMAGE_BANKS;
        d.firstOtherBank = CK_STAGE_SPRITE_FIRST_OTHER;
        // Captured by value, because the sheet keeps this function after CommonSheet has returned.
        d.steps = [bank, stage, player](int b) {
            return std::vector<CkSpriteStep>{
                {0, Prefix(bank, player, stage) + " player " + std::to_string(player + 1) + " damage " +
                        std::to_string(b)}};
        };
        sheet.scenes.push_back(d);
    }
    return sheet;
}

// The stage's name in the middle of the screen, large.
CkSpriteSheetDesc IntroSheet(int bank, int stage)
{
    CkSpriteSheetDesc sheet;
    sheet.bank = bank;
    sheet.textureName = "stage intro";
    sheet.cellWidth = kTelopCellWidth;
    CkSpriteSceneDesc d;
    d.x = 320.0f;
    d.y = 160.0f;
    d.magnify = 3.0f;
    d.wideMagnify = 4.5f;
    d.banks = 2;
    d.firstOtherBank = 1;
    d.endFrame = CK_STAGE_TELOP_FRAMES;
    // The animation bank is ignored: both read the same and differ by the magnification alone, 3
    // against 4.5.
    d.steps = [bank, stage](int) {
        return std::vector<CkSpriteStep>{{0, Prefix(bank, CK_STAGE_TELOP_SCENE, stage) + " intro telop"}};
    };
    sheet.scenes.push_back(d);
    return sheet;
}

const std::map<int, CkSpriteSheetDesc>& Sheets()
{
    static const std::map<int, CkSpriteSheetDesc> sheets = [] {
        std::map<int, CkSpriteSheetDesc> m;
        // -1 marks a missing bank and makes no sheet. An intro's twin is taken without a test, so
        // a row with an intro must name its twin too.
        for (const CkStageSpriteSet& s : CK_STAGE_SPRITE_BANKS) {
            if (s.common >= 0)
                m[s.common] = CommonSheet(s.common, s.stage);
            if (s.commonTwin >= 0)
                m[s.commonTwin] = CommonSheet(s.commonTwin, s.stage);
            if (s.intro >= 0) {
                m[s.intro] = IntroSheet(s.intro, s.stage);
                m[s.twin] = IntroSheet(s.twin, s.stage);
            }
        }
        return m;
    }();
    return sheets;
}

} // namespace

const CkSpriteSheetDesc* CkStageSpriteSheet(int bank)
{
    // The pointer stays valid for the rest of the run, as the map is never changed after it is
    // built.
    const auto found = Sheets().find(bank);
    return found == Sheets().end() ? nullptr : &found->second;
}

std::vector<CkBank> CkStageSpriteBanks(int stage)
{
    std::vector<CkBank> banks;
    for (const CkStageSpriteSet& s : CK_STAGE_SPRITE_BANKS) {
        if (s.stage != stage)
            continue;
        // The sheets are dereferenced unchecked, which holds because Sheets made one for every
        // bank number of the row that is not -1. A row with a common twin therefore needs a common
        // bank as well. Stage 1 gives 112 with twin 33, then 114 with twin 34; stage 4 has no row
        // and gives nothing.
        if (s.commonTwin >= 0)
            banks.push_back(CkSpriteBankWithTwin(*CkStageSpriteSheet(s.common), *CkStageSpriteSheet(s.commonTwin)));
        else if (s.common >= 0)
            banks.push_back(CkBank{s.common, {CkSpriteItems(*CkStageSpriteSheet(s.common))}, {}});
        if (s.intro >= 0)
            banks.push_back(CkSpriteBankWithTwin(*CkStageSpriteSheet(s.intro), *CkStageSpriteSheet(s.twin)));
    }
    return banks;
}
