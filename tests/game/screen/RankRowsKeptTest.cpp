// The ranking rows from a name entry to the simulated board's backup SRAM file in a
// temporary state folder and back onto the ranking board after a fresh start: both
// copies hold the name under a good CRC once the entry has died and the configuration
// server has run, and a start mends a damaged or cut copy from the other (both broken:
// the default rows).
#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "game/screen/ScreenSprite.h"
#include "platform/PlSimBoard.h"
#include "tests/game/screen/RankingKit.h"

namespace {

class RankRowsKeptTest : public RankingRig {
protected:
    std::string SramName() const { return std::string(PL_SIM_SRAM_FILE).substr(1); }

    // Player 0's total took row 2; it shoots K, I, T and the end cell; the entry dies.
    void EnterName()
    {
        ASSERT_EQ(1, LoadBank68());
        CCsTextureCrops* crops = BootSprite_MakeCrops(NAMEENTRY_BANK, CK_PLRANKING_CROPS_ITEM, CK_PLRANKING_TEXTURE_ITEM);
        TPLRANKPLAYERINFO info[2] = {};
        info[0].active = 1;
        info[0].rankPos = 2;
        info[0].totalScore = ConfigMgr_GetRankDataPtr()[2].score;
        info[1].rankPos = -1;
        int pending = -1;
        auto* entry = new CNameEntryScreen(frame.ModeTask(), crops, info, &pending);
        const std::string before[2] = {Copy(0), Copy(1)};
        for (int cell : {10, 8, 19, int(NAMEENTRY_CELL_END)})
            entry->m_pPlayer[0]->OnShotCharacter(cell);
        Tick();
        board.AdvanceMilli(10);
        ConfigMgr_ExecServer();
        EXPECT_EQ(before[0], Copy(0)) << "nothing written while the entry lives";
        EXPECT_EQ(before[1], Copy(1));
        entry->Kill();
        Tick();
        delete crops;
        board.AdvanceMilli(10);
        ConfigMgr_ExecServer();
    }
    // A fresh start of the cabinet with the rows in memory forgotten; then the board.
    void Restart()
    {
        board.PowerOff();
        memset(&g_UserRankDataBuf, 0, sizeof g_UserRankDataBuf);
        board.PowerOnAndStart(0);
        pConfigMgr->m_ScreenRatio = 1;
    }
    CRanking* Board()
    {
        WriteBoardBanks();
        auto* b = new CRanking(frame.ModeTask());
        Tick();
        EXPECT_TRUE(b->IsReady());
        return b;
    }
    static std::array<int, 3> Shown(const CRankingElement* e) { return {e->m_Code[0], e->m_Code[1], e->m_Code[2]}; }
};

TEST_F(RankRowsKeptTest, ANameEnteredIsInBothCopiesAndOnTheBoardAfterARestart)
{
    EnterName();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        UserRankData r{};
        ASSERT_TRUE(KeptRecord(Copy(k), &r));
        EXPECT_EQ(10, r.row[2].name[0]);
        EXPECT_EQ(8, r.row[2].name[1]);
        EXPECT_EQ(19, r.row[2].name[2]);
        EXPECT_EQ(-999, r.row[2].endMark);
        EXPECT_EQ(UserRankData_DefaultTbl_JPN.row[2].score, r.row[2].score);
    }
    Restart();
    CRanking* b = Board();
    EXPECT_EQ((std::array<int, 3>{10, 8, 19}), Shown(b->m_pRow[2]));
    EXPECT_EQ(UserRankData_DefaultTbl_JPN.row[1].name[0], b->m_pRow[1]->m_Code[0]);
    b->Kill();
    Tick();
}

TEST_F(RankRowsKeptTest, AStartMendsADamagedOrCutCopyFromTheOther)
{
    const uint32_t nameAt = 12 + 2 * sizeof(tagRANKDATA) + 4;
    struct Case {
        const char* what;
        std::function<void()> damage;
        bool nameKept;
    };
    const Case cases[] = {
        {"primary flipped", [this] { board.PatchSram(CONFIGMGR_RANK_ADDRESS[0] + nameAt, 1); },
         true},
        {"copy flipped", [this] { board.PatchSram(CONFIGMGR_RANK_ADDRESS[1] + nameAt, 1); },
         true},
        {"file cut inside the copy",
         [this] {
             std::string all = board.Dir().Read(SramName());
             all.resize(CONFIGMGR_RANK_ADDRESS[1] + 60);
             board.Dir().Write(SramName(), all);
         },
         true},
        {"both flipped",
         [this] {
             board.PatchSram(CONFIGMGR_RANK_ADDRESS[0] + nameAt, 1);
             board.PatchSram(CONFIGMGR_RANK_ADDRESS[1] + nameAt, 1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        EnterName();
        board.PowerOff();
        c.damage();
        Restart();
        const std::array<int32_t, 3> name = {ConfigMgr_GetRankDataPtr()[2].name[0], ConfigMgr_GetRankDataPtr()[2].name[1],
                                             ConfigMgr_GetRankDataPtr()[2].name[2]};
        if (c.nameKept) {
            EXPECT_EQ((std::array<int32_t, 3>{10, 8, 19}), name);
        } else {
            EXPECT_EQ(0, memcmp(&UserRankData_DefaultTbl_JPN.row, ConfigMgr_GetRankDataPtr(),
                                sizeof UserRankData_DefaultTbl_JPN.row))
                << "the default rows";
        }
        // Both copies good again and alike.
        UserRankData r0{}, r1{};
        ASSERT_TRUE(KeptRecord(Copy(0), &r0));
        ASSERT_TRUE(KeptRecord(Copy(1), &r1));
        EXPECT_EQ(0, memcmp(&r0, &r1, sizeof r0));
        EXPECT_EQ(PL_SIM_SRAM_SIZE, board.Dir().Read(SramName()).size());
        CRanking* b = Board();
        EXPECT_EQ(c.nameKept ? 10 : UserRankData_DefaultTbl_JPN.row[2].name[0], b->m_pRow[2]->m_Code[0]);
        b->Kill();
        Tick();
    }
}

} // namespace
