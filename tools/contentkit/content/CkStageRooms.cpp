/*
 * Builds labelled banks from two tables: the rooms of CK_STAGE_ROOMS, picked by stage, and the
 * panels of LateArenaRows, picked by bank. Both walks keep table order, so the order of the rows
 * decides the order of what comes out. A stage or bank that no row names gives an empty result
 * rather than an error.
 */
#include "tools/contentkit/content/CkStageRooms.h"

#include "game/stage/background/LateArenaRows.h"
#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <string>

std::vector<CkBank> CkStageRoomBanks(int stage)
{
    std::vector<CkBank> banks;
    for (const CkStageRoom& room : CK_STAGE_ROOMS)
        if (room.stage == stage)
            banks.push_back(CkRoomBank(room.bank, room.label, room.travel, room.size));
    return banks;
}

std::vector<CkStagePiece> CkLateArenaPanelPieces(float size)
{
    // The square is centred, so a size of 10 puts its corners at -5 and 5. They run row by row,
    // the two at -h first, not round the edge.
    const float h = size / 2;
    return {{"panel", 0, {{-h, -h, 0.0f}, {h, -h, 0.0f}, {-h, h, 0.0f}, {h, h, 0.0f}}}};
}

CkBank CkLateArenaBank(int bank)
{
    // The rows' panels in object order.
    std::vector<std::pair<std::vector<CkStagePiece>, CkPicture>> shapes;
    for (const LateArenaRow& row : LateArenaRows) {
        if (row.bank != bank)
            continue;
        const std::vector<CkStagePiece> pieces = CkLateArenaPanelPieces(row.panelSize);
        for (int k = 0; k < row.count; ++k) {
            // The number goes into the label and the colour alone. A panel's place in the model
            // list is its place in `shapes`, so a bank's rows must stand in the table in object
            // order for label and place to agree.
            const int object = row.firstObject + k;
            shapes.emplace_back(pieces, CkPiecesPicture(std::to_string(bank) + "/o" + std::to_string(object) + " row " +
                                                            std::to_string(row.row) + " " + row.name + " " +
                                                            row.panels[k].name,
                                                        pieces, CkBankColour(bank, object)));
        }
    }
    if (shapes.empty())
        return CkBank{bank, {}, {}};
    return CkBank{bank, {CkShapeModelItems(shapes)}, {}};
}
