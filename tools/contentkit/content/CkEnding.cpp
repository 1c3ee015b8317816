#include "tools/contentkit/content/CkEnding.h"

#include "tools/contentkit/content/CkAttract.h"

#include <string>
#include <vector>

namespace {

// The telop stands in the middle, large enough to read across the room, its cells wide
// enough for their labels.
constexpr float kTelopMagnify = 4.0f;
constexpr int kTelopCellWidth = 3 * CK_SPRITE_CELL_WIDTH;
// The room's camera drifts a little sideways while the telop is up.
constexpr float kRoomTravel = 4.0f;

CkSpriteSheetDesc MakeSheet(int bank)
{
    CkSpriteSheetDesc sheet;
    sheet.bank = bank;
    sheet.textureName = "ending";
    sheet.cellWidth = kTelopCellWidth;
    for (int k = 0; k < CK_ENDING_PATTERNS; ++k) {
        CkSpriteSceneDesc d;
        d.x = 320.0f;
        d.y = 240.0f;
        d.magnify = kTelopMagnify;
        d.wideMagnify = kTelopMagnify * 1.5f;
        d.banks = 2;
        d.firstOtherBank = 1;
        d.steps = [bank, k](int) { return std::vector<CkSpriteStep>{{0, CkEndingLabel(bank, k)}}; };
        sheet.scenes.push_back(d);
    }
    return sheet;
}

} // namespace

std::string CkEndingLabel(int bank, int pattern)
{
    return std::to_string(bank) + " ending pattern " + std::to_string(pattern);
}

const CkSpriteSheetDesc& CkEndingSheet(int bank)
{
    static const CkSpriteSheetDesc own = MakeSheet(CK_ENDING_SPRITE_BANK);
    static const CkSpriteSheetDesc twin = MakeSheet(CK_ENDING_SPRITE_TWIN);
    return bank == CK_ENDING_SPRITE_TWIN ? twin : own;
}

CkBank CkEndingRoomBank() { return CkRoomBank(CK_ENDING_ROOM_BANK, "ending room", kRoomTravel); }

CkBank CkEndingSpriteBank()
{
    return CkSpriteBankWithTwin(CkEndingSheet(CK_ENDING_SPRITE_BANK), CkEndingSheet(CK_ENDING_SPRITE_TWIN));
}
