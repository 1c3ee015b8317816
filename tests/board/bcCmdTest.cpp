/*
 * Tests the baseboard commands by looking at the eight words the simulated board last received and
 * at the shared memory window. A command takes a block of the window, sends its request and gives
 * the block back, so several tests end by allocating 16 bytes and expecting the first address,
 * 0x1000, again. The board refuses a number of commands, which lets the failure paths be checked
 * as well.
 */
#include <gtest/gtest.h>

#include "board/bcCmd.h"
#include "board/bcLib.h"
#include "board/bcShm.h"
#include "platform/PlSimBoard.h"
#include "tests/fixtures/SimBoard.h"

#include <cstring>
#include <string>

namespace {

// Opens the library for each test and closes it afterwards. The boot login is held outside the
// fixture, so the teardown resets it in case a test has changed it.
class bcCmdTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, bcLibInit()); }
    void TearDown() override
    {
        bcCmdSetBootLogin(nullptr);
        bcLibExit();
    }
    std::vector<uint32_t> LastCommand()
    {
        uint32_t w[8];
        PlSimBaseboardLastCommand(w);
        return std::vector<uint32_t>(w, w + 8);
    }
    SimBoard sim;
};

} // namespace

TEST_F(bcCmdTest, SystemInformationArrivesWithItsVersionWordsTurned)
{
    uint8_t info[BC_SYS_INFO_SIZE];
    // The pattern shows that the checked bytes really came from the reply; the 0 at offset 12, for
    // one, cannot be left over.
    memset(info, 0xEE, sizeof info);
    ASSERT_EQ(1, bcCmdSysInfoGet(info));
    EXPECT_EQ((std::vector<uint32_t>{0x120, 0x1000, 1024, 0, 0, 0, 0, 0}), LastCommand());
    EXPECT_EQ(0, info[12]) << "the current firmware is the first block";
    EXPECT_EQ(0x01, info[32]);
    EXPECT_EQ(0x02, info[33]);
    EXPECT_EQ('A', info[34]);
    EXPECT_EQ(0x01, info[64]);
    EXPECT_EQ('C', info[66]);
    EXPECT_EQ(std::string(PL_SIM_BASEBOARD_SERIAL), std::string(reinterpret_cast<char*>(info + 96), 16));
    EXPECT_EQ(0x1000u, bcShmAlloc(16)) << "the window block was given back";
}

TEST_F(bcCmdTest, CommandsTheFirmwareRefusesFailAndGiveTheirBlockBack)
{
    BC_NETWORK_PROPERTY rec;
    memset(&rec, 0x77, sizeof rec);
    // A failed read does not leave the caller's record alone: all 24 bytes are cleared.
    EXPECT_EQ(0, bcCmdSysNetworkPropertyRead(&rec));
    EXPECT_EQ(std::vector<uint8_t>(24, 0), std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&rec), reinterpret_cast<uint8_t*>(&rec) + 24));
    const uint8_t mac[6] = {2, 0x56, 0x4E, 0, 0, 1};
    EXPECT_EQ(0, bcCmdSysMacWrite(mac));
    EXPECT_EQ(1, bcCmdSysProductSerialWrite("SERIAL")) << "1 once the block was allocated";
    uint8_t prop[56];
    EXPECT_EQ(0, bcCmdSysBaseboardPropertyRead(prop));
    EXPECT_EQ(0, bcCmdMemEepromWrite(1, 2, 3));
    EXPECT_EQ(0, bcCmdMemEepromRead(1, 2, 3));
    EXPECT_EQ(-1, bcCmdSysFlashWrite(0x3F0000, 0x1000, 16, 0));
    for (auto run : {bcCmdTestEther, bcCmdTestUsb, bcCmdTestUart1, bcCmdTestUart2})
        EXPECT_EQ(0, run());
    EXPECT_EQ(0x1000u, bcShmAlloc(16));
}

TEST_F(bcCmdTest, ArgumentWordsAndPauses)
{
    // The first word is the command and the arguments follow, not always as passed: the address
    // 0x2000 is sent as 0xF02000, and the debug command swaps its two arguments.
    struct Case {
        int (*send)();
        std::vector<uint32_t> words;
    } cases[] = {
        {[] { return bcCmdMemReadReq(0x2000, 0xFFFF0000, 0x200); }, {0xF60, 0xF02000, 0xFFFF0000, 0x200, 0, 0, 0, 0}},
        {[] { return bcCmdDebugCommandReq(1, 2); }, {0xF10, 2, 1, 0, 0, 0, 0, 0}},
        {[] { return bcCmdDbgMemCopyReq(5, 6, 7); }, {0xF60, 5, 6, 7, 0, 0, 0, 0}},
        {[] { return bcCmdJvsUpdateReq(0x1000, 11, 0x1100, 256); }, {0x220, 0x1000, 11, 0x1100, 256, 0, 0, 0}},
        {[] { return bcCmdCheatStartReq(8, 9); }, {0x430, 8, 9, 0, 0, 0, 0, 0}},
        {[] { return bcCmdMemEepromWriteReq(1, 2, 3); }, {0x360, 1, 2, 3, 0, 0, 0, 0}},
        {bcCmdSysInitReq, {0x110, 0, 0, 0, 0, 0, 0, 0}},
        {bcCmdCheatStopReq, {0x440, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int ticket = c.send();
        EXPECT_GE(ticket, 0);
        EXPECT_EQ(c.words, LastCommand());
    }
    // The clock is simulated, so pauses are measured exactly and cost no real time.
    uint64_t slept = sim.Clock().SleptMicro();
    bcCmdMemEepromReadReq(1, 2, 3);
    EXPECT_EQ(300000u, sim.Clock().SleptMicro() - slept) << "the EEPROM read request pauses";
    slept = sim.Clock().SleptMicro();
    EXPECT_EQ(1, bcCmdTestMemory(0, 1234));
    EXPECT_EQ(1234u, sim.Clock().SleptMicro() - slept);
}

TEST_F(bcCmdTest, NetworkPropertyWriteComposesTheBootLineFromTheSettings)
{
    BC_BOOT_LOGIN login = {};
    // The current login is read first and only two fields are overwritten, so the others keep
    // their defaults.
    bcCmdGetBootLogin(&login);
    EXPECT_STREQ("qavolir", login.password) << "default kept";
    snprintf(login.user, sizeof login.user, "%s", "operator");
    snprintf(login.password, sizeof login.password, "%s", "s3cret");
    bcCmdSetBootLogin(&login);

    // Only three bytes are given for the last member, so the rest of it is zero.
    BC_NETWORK_PROPERTY rec = {0x11223344, {192, 168, 1, 5}, {255, 255, 255, 0}, {7, 8, 9}};
    EXPECT_EQ(1, bcCmdSysNetworkPropertyWrite(&rec)) << "goes on although the flash read failed";
    EXPECT_EQ((std::vector<uint32_t>{0x180, 0x3F0000, 0x1000, 0x10000, 0, 0, 0, 0}), LastCommand());
    char line[256];
    PlSimBaseboardReadWindow(0x1000, line, sizeof line);
    EXPECT_EQ('\0', line[255]);
    std::string text(line);
    EXPECT_NE(std::string::npos, text.find(" e=192.168.1.5:ffffff00 ")) << text;
    EXPECT_NE(std::string::npos, text.find(" u=operator pw=s3cret ")) << text;
    uint32_t words[6];
    // The record is not stored in one piece: the first word lies at 0x1130 and the other 20 bytes
    // start at 0x1140, both beyond the 256 bytes of the boot line.
    PlSimBaseboardReadWindow(0x1130, &words[0], 4);
    PlSimBaseboardReadWindow(0x1140, &words[1], 20);
    EXPECT_EQ(0x11223344u, words[0]);
    EXPECT_EQ(0, memcmp(&words[1], rec.ipAddress, 20));
}
