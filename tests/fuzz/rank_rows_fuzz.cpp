// fuzz-libs: game_code
// Ranking records from untrusted bytes: after 8 control bytes (two totals and a
// grade each, a row, a damage choice), up to 240 bytes of ten ranking rows, stored as
// a pair of backup copies with a good CRC (one copy may then be damaged) and read
// back as a start mends them. The two totals go through the ranking entry, every row
// onto the board, and a name into a row: the entry's rows stay in the table and hold
// the total entered, the board shows only letter codes 0 to 26, grades 0 to 7 and no
// negative score, and a name never lands outside rows 0 to 9.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/am_backup.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/screen/NameEntry.h"
#include "game/screen/Ranking.h"
#include "game/screen/ResultEval.h"
#include "task/MlTask.h"

namespace {

uint8_t g_sram[0x600];

int SramRead(uint32_t address, void* buffer, uint32_t size)
{
    memcpy(buffer, g_sram + address, size);
    return int(size);
}

int SramWrite(const void* buffer, uint32_t address, uint32_t size)
{
    memcpy(g_sram + address, buffer, size);
    return int(size);
}

const AM_BACKUP_DEVICE kSram = {sizeof g_sram, 1, SramRead, SramWrite, nullptr};
constexpr uint32_t kCopy[2] = {0x000, 0x300};

MlTask& Root()
{
    static MlTaskSystem tasks;
    static MlTask root(&tasks);
    return root;
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void CheckBoardRow(const tagRANKDATA* row, int index)
{
    CRankingElement e(&Root(), nullptr, row, index, Ranking_RowDelay(index));
    if (e.m_Score < 0 || e.m_GradeShown < 0 || e.m_GradeShown > 7)
        abort();
    for (int i = 0; i < RANKINGROW_LETTERS; ++i)
        if (e.m_Code[i] < -1 || e.m_Code[i] > 26)
            abort();
    // 4:3 banks: digits 21-31, letters 28-54, grade 9-16.
    for (const CCsPlayer& d : e.m_Digit)
        if (d.GetAnimBankNo() < 21 || d.GetAnimBankNo() > 31)
            abort();
    if (e.m_Grade.GetAnimBankNo() < 9 || e.m_Grade.GetAnimBankNo() > 16)
        abort();
    for (int i = 0; i < RANKINGROW_LETTERS; ++i)
        if (e.m_Code[i] >= 0 && (e.m_Letter[i].GetAnimBankNo() < 28 || e.m_Letter[i].GetAnimBankNo() > 54))
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        amBackupInit();
        ConfigMgr_Init(640, 480);
        return true;
    }();
    (void)started;
    if (size < 8)
        return 0;
    // The record as a writer stores it: good CRC, the id, the rows given.
    UserRankData record{};
    memcpy(record.row, data + 8, size - 8 < sizeof record.row ? size - 8 : sizeof record.row);
    AM_BACKUP_RECORD pair[2];
    for (int k = 0; k < 2; ++k) {
        pair[k] = {&kSram, kCopy[k], uint32_t(sizeof(UserRankData)), 1, 1, {}};
        strncpy(pair[k].id, CONFIGMGR_GAME_ID, sizeof pair[k].id - 1);
    }
    memset(g_sram, 0xFF, sizeof g_sram);
    if (amBackupRecordWriteDup(&record, pair) != 0)
        abort();
    // A damaged copy (bit 7 of byte 7: which one) is mended from the other.
    if (data[7] & 0x40)
        g_sram[kCopy[data[7] >> 7] + 12 + data[6] % (sizeof record - 12)] ^= 0x5A;
    UserRankData* rows = pConfigMgr->m_pRank;
    if (amBackupRecordMendDup(pair, rows) < 0 || memcmp(rows->row, record.row, sizeof record.row) != 0)
        abort();
    if (memcmp(g_sram + kCopy[0], g_sram + kCopy[1], sizeof record) != 0)
        abort();

    // The board shows every row in range.
    for (int r = 0; r < CONFIGMGR_RANK_ROWS; ++r)
        CheckBoardRow(&rows->row[r], r);

    // The entry: totals as the evaluation makes them (0 to 9,999,999), grades 0 to 7.
    TPLRANKPLAYERINFO info[2] = {};
    info[0].totalScore = int32_t(Le32(data) % 10000000u);
    info[1].totalScore = int32_t((Le32(data + 3) >> 8) % 10000000u);
    info[0].grade = data[4] & 7;
    info[1].grade = (data[4] >> 3) & 7;
    info[0].rankPos = info[1].rankPos = -1;
    PlRanking_EntryRankData(info);
    for (const TPLRANKPLAYERINFO& p : info) {
        if (p.rankPos < -1 || p.rankPos >= CONFIGMGR_RANK_ROWS)
            abort();
        if (p.rankPos >= 0 && (rows->row[p.rankPos].score != p.totalScore || rows->row[p.rankPos].endMark != -999))
            abort();
    }
    if (info[0].rankPos >= 0 && info[0].rankPos == info[1].rankPos)
        abort();

    // A name into the row a byte names: rows 0 to 9 take it, nothing else changes.
    const UserRankData before = *rows;
    const int row = int(int8_t(data[5]));
    NameEntry_RegistName(row, data[6] % 28 - 1, data[7] % 28 - 1, 26);
    for (int r = 0; r < CONFIGMGR_RANK_ROWS; ++r) {
        tagRANKDATA expect = before.row[r];
        if (r == row) {
            expect.name[0] = data[6] % 28 - 1;
            expect.name[1] = data[7] % 28 - 1;
            expect.name[2] = 26;
            expect.endMark = -999;
        }
        if (memcmp(&expect, &rows->row[r], sizeof expect) != 0)
            abort();
    }
    if (memcmp(&before.header, &rows->header, sizeof before.header) != 0)
        abort();
    for (int r = 0; r < CONFIGMGR_RANK_ROWS; ++r)
        CheckBoardRow(&rows->row[r], r);
    return 0;
}
