/*
 * Builds one stage's room banks from the shared room table.
 */
#include "tools/contentkit/CkStageRooms.h"

#include "tools/contentkit/CkAttract.h"

std::vector<CkBank> CkStageRoomBanks(int stage)
{
    std::vector<CkBank> banks;
    // Banks keep the table's order; a stage without rows yields an empty list.
    for (const CkStageRoom& room : CK_STAGE_ROOMS)
        if (room.stage == stage)
            banks.push_back(CkRoomBank(room.bank, room.label, room.travel));
    return banks;
}
