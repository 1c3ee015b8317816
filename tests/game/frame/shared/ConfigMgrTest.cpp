/*
 * Drives the configuration manager through a simulated arcade board and compares three records,
 * settings in EEPROM plus bookkeeping and ranking in SRAM, as they stand in memory and in their
 * two stored copies. A typical test powers the board on, edits the live records, moves the
 * simulated clock and calls ConfigMgr_ExecServer, since stored data changes during that pass and
 * not at the edit. It then reads the raw images back or restarts the board to see what survived.
 * Cases that spoil state files or their modes run in a child process and report through its exit
 * status and standard error.
 */
#include <gtest/gtest.h>

#include "board/am_credit.h"
#include "board/bcLib.h"
#include "platform/PlSimEeprom.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "tests/fixtures/GameMgrBoard.h"
#include "tests/fixtures/HookedBaseboard.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/UnprivilegedChild.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// A stored record as the board keeps it: CRC of bytes 4.. (stored inverted against
// zlib's, as the platform library computes it), the id, then the payload.
template <typename Record>
::testing::AssertionResult StoredAs(const std::string& image, const Record& expected)
{
    // The size is checked first because the steps below read at fixed offsets: the CRC at 0, the
    // id at 4 and the payload at 12.
    if (image.size() != sizeof(Record))
        return ::testing::AssertionFailure() << "image of " << image.size() << " bytes";
    uint32_t crc;
    memcpy(&crc, image.data(), 4);
    // The CRC covers the id as well as the payload, everything except its own four bytes. zlib
    // inverts its result at the end, so the XOR below undoes that last step before the comparison.
    uint32_t z = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(image.data()) + 4, static_cast<uInt>(image.size() - 4)));
    if (crc != (z ^ 0xFFFFFFFFu))
        return ::testing::AssertionFailure() << "bad CRC " << std::hex << crc;
    if (memcmp(image.data() + 4, "KVMD\0\0\0\0", 8) != 0)
        return ::testing::AssertionFailure() << "bad id";
    // The first 12 bytes of the expected record are skipped, so a default table or a live record
    // can be passed in whatever its own CRC and id fields hold.
    if (memcmp(image.data() + 12, reinterpret_cast<const char*>(&expected) + 12, sizeof(Record) - 12) != 0)
        return ::testing::AssertionFailure() << "payload differs";
    return ::testing::AssertionSuccess();
}

// The settings defaults as written for a region.
UserEepData Defaults(const UserEepData& table, int region)
{
    // Only the region byte differs from the table. The tests pass the JPN table for regions 1 and
    // 2 too, so a reset there is expected to give the same settings under another region number.
    UserEepData r = table;
    r.region = static_cast<uint8_t>(region);
    return r;
}

// Gives each test its own board, with two views of every record. The image helpers return stored
// bytes of copy 0 or 1, while Book() and Eep() refer to the manager's live memory. An edit through
// the live view is not in the images until a server pass writes it.
class ConfigMgrTest : public ::testing::Test {
protected:
    std::string EepImage(int copy) { return board.Eeprom(CONFIGMGR_EEP_ADDRESS[copy], sizeof(UserEepData)); }
    std::string BookImage(int copy) { return board.Sram(CONFIGMGR_BOOK_ADDRESS[copy], sizeof(UserBackupData)); }
    std::string RankImage(int copy) { return board.Sram(CONFIGMGR_RANK_ADDRESS[copy], sizeof(UserRankData)); }
    // Valid only while pConfigMgr points at a manager, so call it after a power-on and don't keep
    // the reference over a restart.
    UserBackupData& Book() { return *pConfigMgr->m_pBook; }
    UserEepData& Eep() { return *pConfigMgr->m_pEep; }

    // Some history worth keeping: a setting, a counter and a ranking row.
    void MakeHistory()
    {
        // The settings and the ranking need an explicit request to be written; the bookkeeping
        // goes out by itself once its interval has passed.
        Eep().difficulty = 4;
        ConfigMgr_ReqEepDataUpdate();
        Book().plays = 7;
        ConfigMgr_GetRankDataPtr()[0].score = 999999;
        ConfigMgr_ReqRankDataUpdate();
        // The periodic bookkeeping write needs more than 2000 ms, so 2001 is the smallest step
        // that lets the single pass below store all three records.
        board.AdvanceMilli(2001);
        ConfigMgr_ExecServer();
    }
    bool HistoryKept()
    {
        // Reads live memory, so it says something about storage only after a restart has loaded
        // the records again. The values must match those set in MakeHistory.
        return ConfigMgr_GetDifficulty() == 4 && Book().plays == 7 && ConfigMgr_GetRankDataPtr()[0].score == 999999;
    }

    GameMgrBoard board;
};

TEST_F(ConfigMgrTest, ScreenRatioClassOfEveryResolution)
{
    // Classes go by listed shapes, not by the nearest one: 1360x768 is class 4, but 1366x768, six
    // pixels wider, has none and gives -1. 800x480 and 1280x768 are both 5:3 and share class 2. A
    // height of zero also gives -1.
    struct {
        unsigned w, h;
        int ratio;
    } cases[] = {{640, 480, 1},   {800, 480, 2},   {1024, 768, 1}, {1280, 768, 2}, {800, 600, 1},
                 {1024, 600, 3},  {1280, 1024, 0}, {1360, 768, 4}, {1920, 1080, 5}, {1000, 1000, -1},
                 {1366, 768, -1}, {640, 0, -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ConfigMgr_Init(c.w, c.h);
        EXPECT_EQ(c.ratio, ConfigMgr_GetScreenRatio());
        unsigned w = 0, h = 0;
        ConfigMgr_GetScreenSize(&w, &h);
        EXPECT_EQ(c.w, w);
        EXPECT_EQ(c.h, h);
    }
    // After the finish the getters still answer, with -1 and null, instead of the last
    // resolution's values.
    ConfigMgr_Finish();
    EXPECT_EQ(-1, ConfigMgr_GetScreenRatio());
    EXPECT_EQ(nullptr, ConfigMgr_GetRankDataPtr());
}

TEST_F(ConfigMgrTest, FreshStateFolderGetsTheRegionDefaultsAndARestartReadsThemBack)
{
    // Power-on and device start are separate calls here so that a getter can be asked in between,
    // before any record has been read.
    board.PowerOn();
    EXPECT_EQ(1, ConfigMgr_GetAdverSound()); // before the device start
    ConfigMgr_DeviceStart();
    const UserEepData eep = Defaults(UserEepData_DefaultTbl_JPN, 0);
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        EXPECT_TRUE(StoredAs(EepImage(copy), eep));
        EXPECT_TRUE(StoredAs(BookImage(copy), UserBackupData_DefaultTbl_JPN));
        EXPECT_TRUE(StoredAs(RankImage(copy), UserRankData_DefaultTbl_JPN));
    }
    // The credit configuration was reset with the records.
    AM_CREDIT_CONFIG config;
    ASSERT_EQ(0, amCreditLoadConfig(&config));
    EXPECT_EQ(9, config.maxCredit);
    // maxCredit is checked by itself because it depends on the region: 9 here, but 24 for regions
    // 1 and 2 in the region test. This comparison starts at maxService and takes in one byte less
    // than the structure.
    EXPECT_EQ(0, memcmp(&config.maxService, &CreditConfig_DefaultTbl.maxService, sizeof config - 1));
    EXPECT_EQ(0, memcmp(&JvsMgr_GetArcadeContext(1)->credit.m_Config, &config, sizeof config));

    MakeHistory();
    board.PowerOff();
    board.PowerOnAndStart(0);
    EXPECT_TRUE(HistoryKept());
    EXPECT_EQ(2001u, Book().totalTime); // the stored operating time goes on from there
    // Reading valid settings back must not leave a write request behind; only a reset or a change
    // has a reason to store them.
    EXPECT_EQ(0, pConfigMgr->m_Write[CConfigMgr::REC_EEP].request);
}

TEST_F(ConfigMgrTest, ACorruptPrimaryIsReadFromItsCopyAndNothingIsReset)
{
    // Each offset is 12 or more, past the CRC and the id, so the damage falls in the payload of
    // copy 0 and shows up only through the CRC.
    struct {
        const char* record;
        bool eeprom;
        uint32_t address;
    } cases[] = {{"settings", true, CONFIGMGR_EEP_ADDRESS[0] + 13},
                 {"bookkeeping", false, CONFIGMGR_BOOK_ADDRESS[0] + 20},
                 {"ranking", false, CONFIGMGR_RANK_ADDRESS[0] + 12}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.record);
        board.PowerOnAndStart(0);
        MakeHistory();
        board.PowerOff();
        if (c.eeprom)
            board.PatchEeprom(c.address, 0x40);
        else
            board.PatchSram(c.address, 0x40);
        // The damage is done while the board is off, so this start is the first to read it and has
        // to turn to copy 1.
        board.PowerOnAndStart(0);
        EXPECT_TRUE(HistoryKept());
        EXPECT_EQ(0, pConfigMgr->m_Write[CConfigMgr::REC_BOOK].request);
        board.PowerOff();
    }
}

TEST_F(ConfigMgrTest, ARegionChangeResetsAllThreeAndTheCredits)
{
    struct {
        const char* what;
        int region;
        int maxCredit;
    } cases[] = {{"region 0 to 1", 1, 24}, {"region 0 to 2", 2, 24}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case finds records stored for region 1, so this start in region 0 is a region
        // change too and resets them. MakeHistory then lays down the values that the start below
        // must drop.
        board.PowerOnAndStart(0);
        MakeHistory();
        // A credit setting of the operator's, which the reset must replace.
        JvsMgr_GetArcadeContext(1)->credit.m_Config.maxCredit = 50;
        board.PowerOff();
        board.PowerOnAndStart(c.region);
        EXPECT_FALSE(HistoryKept());
        EXPECT_EQ(c.region, ConfigMgr_GetRegion());
        // The language is 0 in region 0 and 1 in the others; the bool on the left compares as 0 or
        // 1.
        EXPECT_EQ(c.region != 0, ConfigMgr_GetLanguage());
        EXPECT_EQ(c.region, Eep().region);
        // The three checks look at different copies, the second for settings and ranking and the
        // first for bookkeeping, so a reset that wrote one copy only would be noticed.
        EXPECT_TRUE(StoredAs(EepImage(1), Defaults(UserEepData_DefaultTbl_JPN, c.region)));
        EXPECT_TRUE(StoredAs(BookImage(0), UserBackupData_DefaultTbl_JPN));
        EXPECT_TRUE(StoredAs(RankImage(1), UserRankData_DefaultTbl_JPN));
        EXPECT_EQ(c.maxCredit, JvsMgr_GetArcadeContext(1)->credit.m_Config.maxCredit);
        board.PowerOff();
    }
}

// A record whose two copies both fail their check is reset alone: the other records,
// and above all those on the other device, keep their history.
TEST_F(ConfigMgrTest, ARecordBrokenInBothCopiesIsResetAlone)
{
    // Each row points at both addresses of one record and says which parts of the history must
    // survive. Exactly one flag is false in each row, that of the damaged record.
    struct {
        const char* what;
        bool eeprom;
        const uint32_t* address;
        bool settingKept, playsKept, rankKept;
    } cases[] = {{"settings", true, CONFIGMGR_EEP_ADDRESS, false, true, true},
                 {"bookkeeping", false, CONFIGMGR_BOOK_ADDRESS, true, false, true},
                 {"ranking", false, CONFIGMGR_RANK_ADDRESS, true, true, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.PowerOnAndStart(0);
        MakeHistory();
        board.PowerOff();
        for (int copy = 0; copy < 2; ++copy) {
            if (c.eeprom)
                board.PatchEeprom(c.address[copy] + 20, 1);
            else
                board.PatchSram(c.address[copy] + 20, 1);
        }
        // Both devices are saved whole after the damage and before the start, so the comparison
        // below covers bytes outside the records as well.
        const std::string sramBefore = board.Sram(0, PL_SIM_SRAM_SIZE);
        const std::string eepBefore = board.Eeprom(0, PL_SIM_EEPROM_SIZE);
        board.PowerOnAndStart(0);
        EXPECT_EQ(c.settingKept, ConfigMgr_GetDifficulty() == 4);
        EXPECT_EQ(c.playsKept, Book().plays == 7);
        EXPECT_EQ(c.rankKept, ConfigMgr_GetRankDataPtr()[0].score == 999999);
        if (c.eeprom)
            EXPECT_EQ(sramBefore, board.Sram(0, PL_SIM_SRAM_SIZE)) << "the SRAM is not touched";
        else
            EXPECT_EQ(eepBefore, board.Eeprom(0, PL_SIM_EEPROM_SIZE)) << "the EEPROM is not touched";
        // Whether a record was kept or reset, memory and its second copy must agree after the
        // start. For the damaged record this shows that the defaults were written out and not just
        // used.
        EXPECT_TRUE(StoredAs(EepImage(1), Eep()));
        EXPECT_TRUE(StoredAs(BookImage(1), Book()));
        EXPECT_TRUE(StoredAs(RankImage(1), *pConfigMgr->m_pRank));
        board.PowerOff();
    }
}

// The state folder as a crash, a full disk or a careless hand may leave it: whatever
// happens to one device's file, the other device's records stay as they were, byte
// for byte, and standard error names the file. Each start runs in a child process
// (without root's rights, so that file modes count) whose stderr is kept.
TEST_F(ConfigMgrTest, OneStateFileSpoiltLeavesTheOtherDeviceAlone)
{
    const std::string eepName = GameMgrBoard::PL_SIM_EEPROM_FILE_NAME;
    // The first character is dropped so that the name is relative and can be joined to the test's
    // own folder.
    const std::string sramName = std::string(PL_SIM_SRAM_FILE).substr(1);
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> spoil;
        // A bit mask, tested below with 1 << device: bit 0 stands for the EEPROM and bit 1 for the
        // SRAM. The read-only case has the value 1, so a message is required when device is 0 and
        // not when it is 1. A value of 0 demands no message but does not forbid one.
        int named; // standard error names the file: 1 the EEPROM's, 2 the SRAM's, 3 both
    };
    const Case cases[] = {
        {"missing", [](const std::string& p) { unlink(p.c_str()); }, 0},
        {"empty", [](const std::string& p) { truncate(p.c_str(), 0); }, 3},
        {"short", [](const std::string& p) { truncate(p.c_str(), 0x1010); }, 3},
        {"a folder", [](const std::string& p) { unlink(p.c_str()); mkdir(p.c_str(), 0755); }, 3},
        {"unreadable", [](const std::string& p) { chmod(p.c_str(), 0); }, 3},
        {"read-only", [](const std::string& p) { chmod(p.c_str(), 0444); }, 1},
        {"a pipe", [](const std::string& p) { unlink(p.c_str()); mkfifo(p.c_str(), 0644); }, 3},
    };
    for (int device = 0; device < 2; ++device) {
        const std::string& spoilt = device == 0 ? eepName : sramName;
        const std::string& good = device == 0 ? sramName : eepName;
        for (const Case& c : cases) {
            SCOPED_TRACE(spoilt + " " + c.what);
            board.PowerOnAndStart(0);
            MakeHistory();
            board.PowerOff();
            const TempDir& dir = board.Dir();
            // Read after the power-off, and required to have content, because two empty strings
            // would make the later comparison pass without proving anything.
            const std::string before = dir.Read(good);
            ASSERT_FALSE(before.empty());
            c.spoil(dir / spoilt);
            // The board is powered on only inside the child, so the parent's manager stays off and
            // the next case can start afresh. The parent judges the run by the exit status, the
            // captured standard error and the files.
            auto [status, said] = AsUnprivilegedChild(
                [&] {
                    board.PowerOnAndStart(0);
                    return 0;
                },
                dir.path());
            EXPECT_EQ(0, status) << said;
            EXPECT_EQ(before, dir.Read(good)) << "the good device's file, byte for byte";
            if (c.named & (1 << device)) {
                EXPECT_NE(std::string::npos, said.find(dir / spoilt + ":")) << said;
            }
            // Back to a clean state folder for the next case.
            unlink((dir / spoilt).c_str());
            // unlink does not remove a directory, so the folder case needs this call. In the other
            // cases the path is already gone and the call just fails.
            rmdir((dir / spoilt).c_str());
            // The good file goes as well; otherwise the next case would start with one device
            // holding old records and the other holding none.
            unlink((dir / good).c_str());
        }
    }
}

// A state folder that may be read but not written (a read-only mount, a careless
// chmod): the stored settings, bookkeeping and ranking are used as they stand, and a
// write the files refuse fails, names its file and leaves the file as it was.
TEST_F(ConfigMgrTest, ReadOnlyStateFolderKeepsTheStoredRecordsAndRefusesTheWrites)
{
    const std::string eepName = GameMgrBoard::PL_SIM_EEPROM_FILE_NAME;
    const std::string sramName = std::string(PL_SIM_SRAM_FILE).substr(1);
    struct Case {
        const char* what;
        mode_t files;  // the two state files' mode
        mode_t folder; // the mode of the folder that holds them
        bool written;  // the files take the writes in place
    };
    const Case cases[] = {
        {"read-only files", 0444, 0755, false},
        {"read-only files in a read-only folder", 0444, 0555, false},
        {"writable files in a read-only folder", 0644, 0555, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board.PowerOnAndStart(0);
        MakeHistory();
        board.PowerOff();
        const TempDir& dir = board.Dir();
        const std::string folder = dir / "sim";
        const std::string eepBefore = dir.Read(eepName), sramBefore = dir.Read(sramName);
        ASSERT_EQ(PL_SIM_EEPROM_SIZE, eepBefore.size());
        ASSERT_EQ(PL_SIM_SRAM_SIZE, sramBefore.size());
        // The lambda reports by exit code because the parent sees nothing of the child's memory.
        // Every step that can go wrong has its own number, spelled out in the message of the
        // status check below.
        auto [status, said] = AsUnprivilegedChild(
            [&] {
                if (chmod((dir / eepName).c_str(), c.files) != 0 || chmod((dir / sramName).c_str(), c.files) != 0 ||
                    chmod(folder.c_str(), c.folder) != 0)
                    return 10;
                board.PowerOnAndStart(0);
                if (!HistoryKept())
                    return 11;
                // One value in each record is changed, and 2001 ms pass, so the single server pass
                // below tries to write all three records on both devices.
                Eep().difficulty = 1;
                ConfigMgr_ReqEepDataUpdate();
                Book().plays = 8;
                ConfigMgr_GetRankDataPtr()[0].score = 5;
                ConfigMgr_ReqRankDataUpdate();
                board.AdvanceMilli(2001);
                ConfigMgr_ExecServer();
                char failing[4096];
                // Asked before the power-off, while the manager that made the writes is still up.
                const bool reported = PlFailingStateFile(failing, sizeof failing) != 0;
                board.PowerOff();
                // A failure must be reported exactly when the files cannot take the writes, so
                // equal values are the wrong outcome. With writable files, written is true and
                // reported must be false, which gives 0.
                return reported == c.written ? 12 : 0;
            },
            dir.path());
        // The folder's mode comes back first, because removing the files at the end of the case
        // needs write permission on the folder, not on the files.
        chmod(folder.c_str(), 0755);
        chmod((dir / eepName).c_str(), 0644);
        chmod((dir / sramName).c_str(), 0644);
        EXPECT_EQ(0, status) << "10 chmod, 11 stored records lost, 12 failure state wrong\n" << said;
        if (c.written) {
            EXPECT_NE(eepBefore, dir.Read(eepName));
            EXPECT_NE(sramBefore, dir.Read(sramName));
            EXPECT_EQ(std::string::npos, said.find(dir / eepName + ":")) << said;
        } else {
            EXPECT_EQ(eepBefore, dir.Read(eepName)) << "the EEPROM's file, byte for byte";
            EXPECT_EQ(sramBefore, dir.Read(sramName)) << "the SRAM's file, byte for byte";
            for (const std::string& name : {eepName, sramName}) {
                const std::string line = dir / name + ": ";
                const size_t at = said.find(line);
                EXPECT_NE(std::string::npos, at) << said;
                // The SRAM file holds two records with two copies each, so several writes can fail
                // in one pass. A second match would mean a message for each failure instead of one
                // for the run.
                EXPECT_EQ(std::string::npos, said.find(line, at + 1)) << "once for the run of failures: " << said;
            }
        }
        unlink((dir / eepName).c_str());
        unlink((dir / sramName).c_str());
    }
}

TEST_F(ConfigMgrTest, WithoutTheBoardTheDefaultsAreUsedAndNothingIsWritten)
{
    board.PowerOn();
    GameHostReset(0);
    // An odd value is put into memory before the device start, to show that the start replaces it
    // with the default when there is nothing to read.
    Eep().difficulty = 9;
    ConfigMgr_DeviceStart();
    EXPECT_EQ(2, ConfigMgr_GetDifficulty());
    // The raw byte is checked too, because the getter alone would prove nothing: it answers 2 for
    // an out-of-range value such as 9 anyway.
    EXPECT_EQ(2, Eep().difficulty);
    EXPECT_EQ(0, ConfigMgr_GetRegion());
    ConfigMgr_ReqEepDataUpdate();
    board.AdvanceMilli(5000);
    ConfigMgr_ExecServer(); // the records were never read: nothing is written
    EXPECT_EQ(std::string(sizeof(UserEepData), '\xFF'), EepImage(0)); // erased as it came
}

TEST_F(ConfigMgrTest, SettingGettersAnswerTheRegionDefaultOutsideTheirRange)
{
    board.PowerOnAndStart(0);
    // Each row sets one stored byte and names the answer expected from the getter. Limits are
    // tried from both sides: difficulty 4 is taken as it is, while 5 gives the default 2. A
    // lifeMax of 1 is in range but is raised to 3, the default number of lives at the start.
    struct {
        size_t offset;
        uint8_t value;
        int (*get)();
        int expected;
    } cases[] = {
        {offsetof(UserEepData, difficulty), 0, ConfigMgr_GetDifficulty, 0},
        {offsetof(UserEepData, difficulty), 4, ConfigMgr_GetDifficulty, 4},
        {offsetof(UserEepData, difficulty), 5, ConfigMgr_GetDifficulty, 2},
        {offsetof(UserEepData, difficulty), 7, ConfigMgr_GetDifficulty, 2},
        {offsetof(UserEepData, lifeInitial), 0, ConfigMgr_GetLifeInitial, 3},
        {offsetof(UserEepData, lifeInitial), 1, ConfigMgr_GetLifeInitial, 1},
        {offsetof(UserEepData, lifeInitial), 9, ConfigMgr_GetLifeInitial, 9},
        {offsetof(UserEepData, lifeInitial), 10, ConfigMgr_GetLifeInitial, 3},
        {offsetof(UserEepData, lifeMax), 0, ConfigMgr_GetLifeMax, 5},
        {offsetof(UserEepData, lifeMax), 1, ConfigMgr_GetLifeMax, 3}, // never below lives at start
        {offsetof(UserEepData, lifeMax), 9, ConfigMgr_GetLifeMax, 9},
        {offsetof(UserEepData, bloodColor), 1, ConfigMgr_GetBloodColor, 1},
        {offsetof(UserEepData, bloodColor), 2, ConfigMgr_GetBloodColor, 0},
        {offsetof(UserEepData, violence), 0, ConfigMgr_GetViolenceLevel, 0},
        {offsetof(UserEepData, violence), 0xFF, ConfigMgr_GetViolenceLevel, 1},
        {offsetof(UserEepData, adverSound), 0, ConfigMgr_GetAdverSound, 0},
        {offsetof(UserEepData, adverSound), 5, ConfigMgr_GetAdverSound, 1},
    };
    unsigned char* eep = ConfigMgr_GetUserEepData();
    ASSERT_EQ(reinterpret_cast<unsigned char*>(&Eep()), eep);
    // The whole record is put back after each row, so that a value such as lifeInitial 10 cannot
    // influence the lifeMax rows that follow.
    const UserEepData saved = Eep();
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << c.offset << " = " << int(c.value));
        eep[c.offset] = c.value;
        EXPECT_EQ(c.expected, c.get());
        EXPECT_EQ(c.value, eep[c.offset]); // the stored byte is not corrected
        Eep() = saved;
    }
    // The two players' gun data lie 16 bytes apart, at 20 and 36, with the acceleration part 12
    // bytes into each block, at 32 and 48. Player 2 does not exist and gets null.
    EXPECT_EQ(eep + 20, reinterpret_cast<unsigned char*>(ConfigMgr_GetGunAdjust(0)));
    EXPECT_EQ(eep + 36, reinterpret_cast<unsigned char*>(ConfigMgr_GetGunAdjust(1)));
    EXPECT_EQ(eep + 32, reinterpret_cast<unsigned char*>(ConfigMgr_GetGunAccelAdjust(0)));
    EXPECT_EQ(eep + 48, reinterpret_cast<unsigned char*>(ConfigMgr_GetGunAccelAdjust(1)));
    EXPECT_EQ(nullptr, ConfigMgr_GetGunAdjust(2));
    EXPECT_EQ(5, ConfigMgr_GetFinalStage());
    EXPECT_EQ(0, ConfigMgr_GetOperation());
}

TEST_F(ConfigMgrTest, PlayLengthsFallIntoTheirThirtySecondClasses)
{
    board.PowerOnAndStart(0);
    // The class is the length divided by 30000, capped at 20: 599999 ms gives 19, 600000 gives 20,
    // and 1200000 would give 40 but stays in 20.
    struct {
        uint64_t ms;
        int cls;
    } cases[] = {{0, 0}, {29999, 0}, {30000, 1}, {59999, 1}, {599999, 19}, {600000, 20}, {1200000, 20}};
    uint64_t sum = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.ms);
        // Several rows fall into the same class, so the counter is compared with its value just
        // before the play and not with 1.
        uint32_t before = Book().playClass[c.cls];
        ConfigMgr_SetBookPlGameStart(1);
        board.AdvanceMilli(c.ms);
        ConfigMgr_SetBookPlGameEnd(1);
        EXPECT_EQ(before + 1, Book().playClass[c.cls]);
        sum += c.ms;
    }
    EXPECT_EQ(sum, Book().playTime);
    // A play of no length still counts as a play, so 0 is a true minimum here and not a sign that
    // nothing was recorded.
    EXPECT_EQ(0u, Book().shortestPlay);
    EXPECT_EQ(1200000u, Book().longestPlay);
    EXPECT_EQ(7u, Book().plays);
    EXPECT_EQ(7u, Book().firstPlays);
}

TEST_F(ConfigMgrTest, AGameWithContinuesCountsPlaysContinuesAndGameTime)
{
    board.PowerOnAndStart(0);
    tagBOOKKEEPING_DATA d;
    ConfigMgr_GetBookkeepingData(&d);
    EXPECT_EQ(0u, d.shortestPlay); // none yet
    EXPECT_EQ(0u, d.averagePlay);  // no plays

    ConfigMgr_SetBookGmGameStart();
    ConfigMgr_SetBookPlGameStart(0);
    board.AdvanceMilli(40000);
    ConfigMgr_SetBookPlGameEnd(0);
    EXPECT_EQ(40000u, Book().shortestPlay); // the first play replaces "none"
    board.AdvanceMilli(5000);               // the continue countdown counts as game time
    ConfigMgr_SetBookPlGameCont(0);
    board.AdvanceMilli(20000);
    ConfigMgr_SetBookPlGameEnd(0);
    ConfigMgr_SetBookPlGameCont(0);
    board.AdvanceMilli(90000);
    ConfigMgr_SetBookPlGameEnd(0);
    board.AdvanceMilli(1000);
    ConfigMgr_SetBookGmGameEnd();

    EXPECT_EQ(3u, Book().plays);
    EXPECT_EQ(1u, Book().firstPlays);
    EXPECT_EQ(1u, Book().continuedPlays); // only the first continue of a game marks it
    EXPECT_EQ(2u, Book().continues);
    // Game time runs from game start to game end: 40000 + 5000 + 20000 + 90000 + 1000 = 156000.
    // Play time leaves out the 5000 of the countdown and the last 1000, which makes 150000.
    EXPECT_EQ(156000u, Book().gameTime);
    EXPECT_EQ(150000u, Book().playTime);
    EXPECT_EQ(20000u, Book().shortestPlay);
    EXPECT_EQ(90000u, Book().longestPlay);
    EXPECT_EQ(1, pConfigMgr->m_Write[CConfigMgr::REC_BOOK].request);

    ConfigMgr_GetBookkeepingData(&d);
    EXPECT_EQ(3u, d.plays);
    EXPECT_EQ(1u, d.firstPlays);
    EXPECT_EQ(2u, d.continues);
    // The report is in seconds while the record keeps milliseconds. The average is 150000 / 3
    // plays = 50000 ms, shown as 50.
    EXPECT_EQ(156u, d.gameTime);
    EXPECT_EQ(50u, d.averagePlay);
    EXPECT_EQ(90u, d.longestPlay);
    EXPECT_EQ(20u, d.shortestPlay);
    // The plays of 20000, 40000 and 90000 ms fall into classes 0, 1 and 3.
    EXPECT_EQ(1u, d.playClass[0]);
    EXPECT_EQ(1u, d.playClass[1]);
    EXPECT_EQ(1u, d.playClass[3]);

    // A play ended twice counts its flags once.
    ConfigMgr_SetBookPlGameEnd(0);
    EXPECT_EQ(3u, Book().plays);
}

TEST_F(ConfigMgrTest, TriggerHeldTimeAndWeaponPresses)
{
    board.PowerOnAndStart(0);
    ConfigMgr_SetBookPlGunTriggerRelease(1); // not held: nothing
    ConfigMgr_SetBookPlGunTriggerPress(1);
    board.AdvanceMilli(300);
    ConfigMgr_SetBookPlGunTriggerPress(1); // still held: counted, start kept
    board.AdvanceMilli(200);
    ConfigMgr_SetBookPlGunTriggerRelease(1);
    board.AdvanceMilli(1000);
    ConfigMgr_SetBookPlGunTriggerRelease(1);
    ConfigMgr_SetBookPlGunWeaponButtonPress(1);
    ConfigMgr_SetBookPlGunTriggerPress(5); // not a player
    EXPECT_EQ(2u, Book().player[1].triggerPresses);
    // 300 + 200 ms: the second press must not restart the measurement, which would leave 200, and
    // the release 1000 ms later must not add to it.
    EXPECT_EQ(500u, Book().player[1].triggerTime);
    EXPECT_EQ(1u, Book().player[1].weaponPresses);
    EXPECT_EQ(0u, Book().player[0].triggerPresses);
}

TEST_F(ConfigMgrTest, GunShakesCountOnceARisingEdgeAndAtMostEvery200ms)
{
    board.PowerOnAndStart(0);
    // Per server pass 8 ms apart: whether the player shook during the frame before it.
    struct {
        const char* what;
        std::string passes; // '1' shaken, '.' not
        uint64_t stepMs;
        uint32_t counted;
    } cases[] = {{"held across passes", "1111111111", 8, 1},
                 {"150 ms apart", "1.1", 75, 1},
                 {"210 ms apart", "1.1", 105, 2},
                 {"190 ms apart", "1.1", 95, 1},
                 {"every other pass, 250 ms", "1.1.1", 125, 3}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pause is longer than the 200 ms limit, so the last shake of one case cannot suppress
        // the first shake of the next.
        board.AdvanceMilli(1000);
        uint32_t before = Book().player[0].shakes;
        for (char s : c.passes) {
            // The shake is noted before the pass that evaluates it. In "1.1" at 95 ms the shakes
            // are 190 ms apart and the second is dropped; at 105 ms they are 210 ms apart and both
            // count.
            if (s == '1')
                ConfigMgr_SetBookPlGunShake(0);
            ConfigMgr_ExecServer();
            board.AdvanceMilli(c.stepMs);
        }
        // A closing pass without a shake ends the held state, so the next case begins with a
        // rising edge.
        ConfigMgr_ExecServer();
        EXPECT_EQ(c.counted, Book().player[0].shakes - before);
    }
    EXPECT_EQ(0u, Book().player[1].shakes);
}

TEST_F(ConfigMgrTest, BookkeepingReachesTheFilesEveryTwoSecondsOrOnRequest)
{
    board.PowerOnAndStart(0);
    // Decodes copy 0 from the SRAM on every call, so the checks see what was stored and not the
    // live record.
    auto storedPlays = [&] {
        UserBackupData b;
        std::string s = BookImage(0);
        memcpy(&b, s.data(), sizeof b);
        return b;
    };
    ConfigMgr_SetBookPlGunWeaponButtonPress(0);
    board.AdvanceMilli(2000);
    ConfigMgr_ExecServer();
    EXPECT_EQ(0u, storedPlays().player[0].weaponPresses); // not more than 2000 ms yet
    board.AdvanceMilli(1);
    ConfigMgr_ExecServer();
    EXPECT_EQ(1u, storedPlays().player[0].weaponPresses);
    EXPECT_EQ(2001u, storedPlays().totalTime);
    EXPECT_TRUE(StoredAs(BookImage(1), Book()));

    // An ended play asks for the write at the next pass.
    ConfigMgr_SetBookPlGameStart(0);
    // Only 100 ms have passed since the last write, far below the interval, so the play can reach
    // the SRAM only through the request made at its end.
    board.AdvanceMilli(100);
    ConfigMgr_SetBookPlGameEnd(0);
    ConfigMgr_ExecServer();
    EXPECT_EQ(1u, storedPlays().plays);

    // Settings and ranking only on request.
    Eep().violence = 0;
    ConfigMgr_GetRankDataPtr()[9].score = 1;
    // 3000 ms is enough for the periodic write, yet the settings on the device must still be the
    // defaults: the interval serves the bookkeeping alone.
    board.AdvanceMilli(3000);
    ConfigMgr_ExecServer();
    EXPECT_TRUE(StoredAs(EepImage(0), Defaults(UserEepData_DefaultTbl_JPN, 0)));
    ConfigMgr_ReqEepDataUpdate();
    ConfigMgr_ReqRankDataUpdate();
    ConfigMgr_ExecServer();
    EXPECT_TRUE(StoredAs(EepImage(0), Eep()));
    EXPECT_TRUE(StoredAs(EepImage(1), Eep()));
    EXPECT_TRUE(StoredAs(RankImage(0), *pConfigMgr->m_pRank));
    EXPECT_TRUE(StoredAs(RankImage(1), *pConfigMgr->m_pRank));
}

// The baseboard refuses SRAM writes while g_sramBroken is set.
bool g_sramBroken = false;
int g_sramWrites = 0;

// Returning false lets the baseboard handle the request as usual; true means the request was
// answered here, with the error and result of a failed call. Writes are counted before the broken
// flag is looked at, so refused attempts count as well.
bool CountSramWrites(unsigned long request, void*, PlDevice&, int* result)
{
    if (request != BC_IOCTL_SRAM_WRITE)
        return false;
    g_sramWrites++;
    if (!g_sramBroken)
        return false;
    errno = EIO;
    *result = -1;
    return true;
}

TEST_F(ConfigMgrTest, ARefusedWriteKeepsItsRequestIsRetriedEveryTwoSecondsAndReportedOnce)
{
    HookedBaseboard::Install(CountSramWrites);
    board.PowerOnAndStart(0);
    IzErrorCapture errors;
    ConfigMgr_GetRankDataPtr()[0].grade = 0;
    ConfigMgr_ReqRankDataUpdate();
    // Set after the start, so that the records are first stored normally, and with the counter at
    // zero, so that it holds only the attempts of the next pass.
    g_sramBroken = true;
    g_sramWrites = 0;
    ConfigMgr_ExecServer();
    int tried = g_sramWrites;
    EXPECT_GT(tried, 0);
    EXPECT_NE(std::string::npos, errors.Take().find("ranking record not stored"));
    EXPECT_EQ(1, pConfigMgr->m_Write[CConfigMgr::REC_RANK].request);

    for (int pass = 0; pass < 10; ++pass) { // 1990 ms: no new try
        board.AdvanceMilli(199);
        ConfigMgr_ExecServer();
    }
    EXPECT_EQ(tried, g_sramWrites);
    // 10 x 199 + 10 makes exactly 2000 ms, which is enough for a retry. The periodic bookkeeping
    // write needs more than 2000, so the new attempts come from the pending ranking request.
    board.AdvanceMilli(10);
    ConfigMgr_ExecServer(); // tried again, still refused, not reported again
    EXPECT_GT(g_sramWrites, tried);
    // The earlier Take removed the first message, so an empty result shows that the second refusal
    // added nothing.
    EXPECT_EQ("", errors.Take());

    g_sramBroken = false;
    board.AdvanceMilli(2000);
    ConfigMgr_ExecServer();
    EXPECT_EQ(0, pConfigMgr->m_Write[CConfigMgr::REC_RANK].request);
    EXPECT_TRUE(StoredAs(RankImage(1), *pConfigMgr->m_pRank));
    EXPECT_EQ(0, ConfigMgr_GetRankDataPtr()[0].grade);
    EXPECT_EQ("", errors.Take());
    board.PowerOff();
    // Takes the hooked device out again after the power-off, so that later tests do not go through
    // CountSramWrites.
    PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, nullptr);
}

TEST_F(ConfigMgrTest, BackupClearRestoresDefaultsAndFreezesTheOperatingTime)
{
    board.PowerOnAndStart(0);
    board.AdvanceMilli(60000);
    MakeHistory();
    ConfigMgr_ClearUserBackupData();
    EXPECT_EQ(4, ConfigMgr_GetDifficulty()); // settings stay
    // No time passes between the clear and this pass, so the defaults are stored because the clear
    // asked for it and not because the interval ran out.
    ConfigMgr_ExecServer();
    EXPECT_TRUE(StoredAs(BookImage(0), UserBackupData_DefaultTbl_JPN));
    EXPECT_TRUE(StoredAs(RankImage(0), UserRankData_DefaultTbl_JPN));
    board.AdvanceMilli(30000);
    ConfigMgr_ExecServer();
    // The clock has moved 30000 ms since the clear; a running counter would show that here instead
    // of 0.
    EXPECT_EQ(0u, Book().totalTime);
}

TEST_F(ConfigMgrTest, ConvTimeSplitsSeconds)
{
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. The last row is the largest 32-bit value,
    // to show that nothing overflows on the way to 49710 days.
    struct {
        unsigned total, d, h, m, s;
    } cases[] = {{0, 0, 0, 0, 0}, {59, 0, 0, 0, 59}, {3600, 0, 1, 0, 0}, {90061, 1, 1, 1, 1}, {4294967295u, 49710, 6, 28, 15}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.total);
        unsigned d, h, m, s;
        ConvTime_dhms(&d, &h, &m, &s, c.total);
        EXPECT_EQ(c.d, d);
        EXPECT_EQ(c.h, h);
        EXPECT_EQ(c.m, m);
        EXPECT_EQ(c.s, s);
        // In this form the minutes do not wrap into hours: 3600 seconds give 60 minutes, and 90061
        // give 1501 minutes and 1 second.
        ConvTime_ms(&m, &s, c.total);
        EXPECT_EQ(c.total / 60, m);
        EXPECT_EQ(c.s, s);
    }
}

#if VARN_TESTMODE_BUILD
TEST_F(ConfigMgrTest, EnteringOrLeavingTheTestModeIsAFaultInTheTestProgram)
{
    // In this style the death test runs the test program anew for each statement, so the fault
    // ends that process and not this one. The empty pattern accepts whatever is printed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ConfigMgr_EnterTestMode(), "");
    EXPECT_DEATH(ConfigMgr_ExitTestMode(), "");
}
#else
TEST_F(ConfigMgrTest, EnteringTheTestModeEndsTheGame)
{
    // The host is reset first, so that the single exit request counted below belongs to this call.
    GameHostReset();
    ConfigMgr_EnterTestMode();
    EXPECT_EQ(1, g_GameHost.exitRequests);
}
#endif

} // namespace
