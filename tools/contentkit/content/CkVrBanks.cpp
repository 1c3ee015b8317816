/*
 * Writes each VR bank from its row of VrBankHddmAssignTable. CkVrBank first gathers the items that
 * the row's entries name as textures, then walks the item numbers upwards, putting textures at
 * those and models in the gaps between. The models are copies of one plain figure; the bank is
 * told by the texture's label, which Role words.
 */
#include "tools/contentkit/content/CkVrBanks.h"

#include "game/frame/data/DataBankTypeTable.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <set>
#include <string>

const std::vector<int> CK_LATE_VR_BANKS = {9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

namespace {

constexpr int kFirstStageVr = 9; // stage 1's
constexpr int kStageOfFirst = 1;
constexpr int kLastStageVr = 14;

// "stage 2 VR", "zb03a VR": the bank's name between "AAB_" and "_vr".
std::string Role(int bank)
{
    // Bank 10 gives 10 - 9 + 1, "stage 2 VR".
    if (bank >= kFirstStageVr && bank <= kLastStageVr)
        return "stage " + std::to_string(bank - kFirstStageVr + kStageOfFirst) + " VR";
    std::string name = DataBankTypeTable[bank].name;
    // Drops four characters in front and three behind: "AAB_zb03a_vr" has 12, so 5 are left,
    // "zb03a".
    name = name.substr(4, name.size() - 7);
    return name + " VR";
}

} // namespace

CkBank CkVrBank(int bank)
{
    const VRDDMTBL& row = VrBankHddmAssignTable[size_t(bank)];
    // Without a row one model, textured by nothing; its bank's label after it.
    const int models = row.entries ? int(row.count) : 1;
    // A set, because several entries may name the same item, which then holds one texture. A
    // negative entry names none, but its model is still counted.
    std::set<int> textures;
    for (int k = 0; k < row.count; ++k)
        if (row.entries[k] >= 0)
            textures.insert(row.entries[k]);
    if (!row.entries)
        textures.insert(models);
    std::vector<CkItem> list;
    int placed = 0;
    const CkFigureDesc figure{CK_COMMON_FIGURE_NODES, {}, 0.6f};
    const int lastTexture = textures.empty() ? -1 : *textures.rbegin();
    // Runs until the models are placed and the last texture is passed. Two entries that both name
    // item 3 give models at 0 and 1, an empty item at 2 and the texture at 3.
    for (int item = 0; placed < models || item <= lastTexture; ++item) {
        if (textures.count(item))
            list.emplace_back("HDDM", CkTextureArchive({CkRolePicture(bank, item, Role(bank))}));
        else if (placed < models) {
            list.emplace_back("VMDL", CkModelImage(figure));
            ++placed;
        } else
            list.push_back(CkEmptyItem());
    }
    return CkBank{bank, {list}, {}};
}

std::vector<CkBank> CkLateVrBanks()
{
    std::vector<CkBank> banks;
    for (int bank : CK_LATE_VR_BANKS)
        banks.push_back(CkVrBank(bank));
    return banks;
}
