// fuzz-libs: game_code
// The name entry driven by a recorded column of shots, both players at once: each
// shot names a cell (any value, inside the grid or not) or a time-out, and at the end
// the time runs out for both. A ranked player's row then holds letter codes -1 to 26
// that are no unwanted name, with the end mark; no other row changes; a player's slot
// stays within its three letters. No sprite bank is loaded: the entry keeps its
// letters without pictures.
//
// Input: a byte (bits 0-3 player 0's row plus one, bits 4-7 player 1's: 0 not ranked,
// 11 to 15 rows past the board), then the column, a byte a shot: bit 7 the player,
// bit 6 a time-out for that player instead of a shot, bits 0-5 the cell plus one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/am_backup.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/screen/NameEntry.h"
#include "game/screen/ResultEval.h"
#include "task/MlTask.h"

namespace {

bool LettersValid(const int32_t* letters)
{
    for (int k = 0; k < NAMEENTRY_LETTERS; ++k)
        if (letters[k] < -1 || letters[k] >= NAMEENTRY_CODES)
            return false;
    int32_t copy[NAMEENTRY_LETTERS] = {letters[0], letters[1], letters[2]};
    return NameEntry_ApplyNGWord(copy) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MlTaskSystem* tasks = [] {
        amBackupInit();
        ConfigMgr_Init(640, 480);
        return new MlTaskSystem;
    }();
    if (size < 1)
        return 0;
    TPLRANKPLAYERINFO info[2] = {};
    for (int p = 0; p < 2; ++p) {
        info[p].active = 1;
        info[p].rankPos = ((data[0] >> (4 * p)) & 15) - 1;
        info[p].totalScore = 1234567 * (p + 1);
    }
    // The ranking entry never gives both players one row.
    if (info[1].rankPos == info[0].rankPos)
        info[1].rankPos = -1;
    tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
    if (!rows)
        abort();
    tagRANKDATA before[CONFIGMGR_RANK_ROWS];
    memcpy(before, rows, sizeof before);

    MlTask mode(tasks);
    int pending = -1;
    CNameEntryScreen* entry = new CNameEntryScreen(&mode, nullptr, info, &pending);
    for (size_t i = 1; i < size; ++i) {
        CNameEntryPlayer* p = entry->m_pPlayer[data[i] >> 7];
        if (!p)
            abort();
        if (data[i] & 0x40)
            p->OnTimeOut();
        else if (!p->m_Done)
            p->OnShotCharacter(int(data[i] & 0x3F) - 1);
        if (p->m_Slot < 0 || p->m_Slot >= NAMEENTRY_LETTERS)
            abort();
    }
    for (CNameEntryPlayer* p : entry->m_pPlayer)
        p->OnTimeOut();

    for (int r = 0; r < CONFIGMGR_RANK_ROWS; ++r) {
        const int owner = info[0].rankPos == r ? 0 : info[1].rankPos == r ? 1 : -1;
        if (owner < 0) {
            if (memcmp(&before[r], &rows[r], sizeof before[r]) != 0)
                abort();
            continue;
        }
        const CNameEntryPlayer* p = entry->m_pPlayer[owner];
        if (!LettersValid(rows[r].name) || rows[r].endMark != PLRANKING_END_MARK ||
            memcmp(rows[r].name, p->m_Letters, sizeof p->m_Letters) != 0)
            abort();
    }
    mode.KillFamily();
    tasks->ExecCleanUp();
    memcpy(rows, before, sizeof before);
    return 0;
}
