// The test program as the boot script runs it: a private state folder, the simulated
// board driven by an input script, and the program left to run until the scripted
// operator leaves through EXIT.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "tests/fixtures/OneCore.h"
#include "tests/fixtures/ProgramStarted.h"
#include "tests/fixtures/TempDir.h"
#include "tests/fixtures/TmProgramRun.h"
#include "tests/testmode/tm_managers.h"

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ProgramRun = TmProgramRun;

ProgramRun RunProgram(const TempDir& dir, const std::string& script)
{
    return TmRunProgram(TM_EMULATOR, TM_PROGRAM, dir, script);
}

// A record image: CRC word (the platform's reflected CRC-32 without the final
// inversion, over everything after the word), then the game id and the data.
bool RecordValid(const std::string& image, uint32_t address, uint32_t size)
{
    if (image.size() < address + size)
        return false;
    const auto* p = reinterpret_cast<const Bytef*>(image.data() + address);
    uint32_t stored;
    memcpy(&stored, p, 4);
    uint32_t crc = static_cast<uint32_t>(crc32(0, p + 4, size - 4)) ^ 0xFFFFFFFFu;
    return stored == crc;
}

// Node 0's service switch (player 1, bit 6) pressed eight times, which walks the
// cursor from EXIT round to EXIT again; a coin into slot 1; then the test switch
// (system byte, bit 7). Indices count JVS updates: one a frame once the bus is up.
std::string Script()
{
    std::string s = "120 coin 0 1 1\n";
    for (int i = 0; i < 8; ++i) {
        int at = 150 + 12 * i;
        s += std::to_string(at) + " player 0 1 0x40 0\n" + std::to_string(at + 6) + " player 0 1 0 0\n";
    }
    s += "300 system 0 0x80\n310 system 0 0\n";
    return s;
}

TEST(TestModeProgram, ScriptedOperatorLeavesThroughExit)
{
    TempDir dir;
    const auto started = std::chrono::steady_clock::now();
    ProgramRun first = RunProgram(dir, Script());
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(WIFEXITED(first.status)) << first.out;
    // The script's 310 updates are frames: at the cabinet's 60 a second, in a window too.
    EXPECT_GE(ran.count(), 310.0 / 60.0 - 0.1) << first.out;
    EXPECT_EQ(0, WEXITSTATUS(first.status));
    size_t enter = first.out.find("Enter main loop\n");
    size_t exit = first.out.find("MODECTRL::OnRender MD_EXIT\n");
    ASSERT_NE(std::string::npos, enter) << first.out;
    ASSERT_NE(std::string::npos, exit) << first.out;
    EXPECT_LT(enter, exit);
    EXPECT_EQ(first.out.size(), exit + strlen("MODECTRL::OnRender MD_EXIT\n")) << "nothing after the exit line";
    EXPECT_EQ(std::string::npos, first.out.find("Leave main loop"));
    EXPECT_EQ("", dir.Read("state/tmp/orvoboot/test"));
    EXPECT_EQ((std::vector<std::string>{"test"}), dir.List("state/tmp/orvoboot"));

    std::string eeprom = dir.Read("state/sim/eeprom.bin");
    std::string sram = dir.Read("state/sim/baseboard-sram.bin");
    const struct {
        const std::string* image;
        uint32_t address, size;
    } records[] = {
        {&eeprom, 0x1000, 52},  {&eeprom, 0x1080, 52},  // settings
        {&sram, 0xC000, 192},   {&sram, 0xC180, 192},   // bookkeeping
        {&sram, 0xC300, 252},   {&sram, 0xC480, 252},   // ranking
    };
    for (const auto& r : records)
        EXPECT_TRUE(RecordValid(*r.image, r.address, r.size)) << std::hex << r.address;
    // The coin came while the test-mode word was set: no credit, no coin counted in
    // the credit backup record.
    ASSERT_GE(sram.size(), 0x4000u + 96);
    for (int word : {0, 4, 5, 7}) { // chute 1, all coins, credits bought, all credits
        uint32_t v = 1;
        memcpy(&v, sram.data() + 0x4000 + 32 + 4 * word, 4);
        EXPECT_EQ(0u, v) << "bookkeeping word " << word;
    }

    ProgramRun second = RunProgram(dir, Script());
    ASSERT_TRUE(WIFEXITED(second.status)) << second.out;
    EXPECT_EQ(0, WEXITSTATUS(second.status));
    EXPECT_NE(std::string::npos, second.out.find("MODECTRL::OnRender MD_EXIT\n"));
    EXPECT_TRUE(eeprom == dir.Read("state/sim/eeprom.bin")) << "the settings were written again";
    // The bookkeeping keeps counting the operating time while the test program runs;
    // everything else in the backup memory stays as the first run left it.
    std::string sram2 = dir.Read("state/sim/baseboard-sram.bin");
    ASSERT_EQ(sram.size(), sram2.size());
    for (uint32_t copy : {0xC000u, 0xC180u}) {
        uint64_t before = 0, after = 0;
        memcpy(&before, sram.data() + copy + 12, 8);
        memcpy(&after, sram2.data() + copy + 12, 8);
        EXPECT_GE(after, before);
        EXPECT_TRUE(RecordValid(sram2, copy, 192));
        for (std::string* image : {&sram, &sram2}) {
            image->replace(copy, 4, 4, '\0');
            image->replace(copy + 12, 8, 8, '\0');
        }
    }
    EXPECT_TRUE(sram == sram2) << "the backup memory was written again";
}

// A second program on a state folder that another one holds says who holds it and
// leaves without touching the folder.
// Started as the boot script starts it on a machine that gives it one core, with no
// renderer setting of the user's: the renderer still draws on a thread of its own (on
// the calling thread llvmpipe's AVX2 code faults under qemu-i386), and the
// operator's walk runs its frames to EXIT.
TEST(TestModeProgram, RunsItsFramesOnOneCore)
{
    TempDir dir;
    std::vector<std::string> argv;
    if (std::string(TM_EMULATOR).size())
        argv.push_back(TM_EMULATOR);
    argv.push_back(TM_PROGRAM);
    std::unique_ptr<Started> program;
    {
        PinnedToOneCore pin;
        ASSERT_TRUE(pin.pinned());
        program = std::make_unique<Started>(dir, argv, Script(), "", false, kRasterThreadsUnset);
    }
    ASSERT_TRUE(program->WaitFor("Enter main loop\n")) << program->Out();
    EXPECT_EQ(1, RendererDrawingThreads(program->pid())) << "one drawing thread on one core";
    EXPECT_EQ(0, program->Wait()) << program->Out();
    EXPECT_EQ(1, program->Count("MODECTRL::OnRender MD_EXIT\n")) << program->Out();
}

TEST(TestModeProgram, SecondProgramOnAHeldStateFolderExits)
{
    TempDir dir;
    PlSetRoot((dir.path() + "/state").c_str());
    char holder[64];
    ASSERT_EQ(1, PlLockStateFolder("game", holder, sizeof holder));
    ProgramRun run = RunProgram(dir, Script());
    PlUnlockStateFolder();
    PlSetRoot(nullptr);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
    EXPECT_EQ(1, WEXITSTATUS(run.status));
    const std::string said = "is in use by game (pid " + std::to_string(getpid()) + ")";
    EXPECT_NE(std::string::npos, run.err.find(said)) << run.err;
    EXPECT_EQ(std::string::npos, run.out.find("Enter main loop")) << run.out;
    EXPECT_EQ((std::vector<std::string>{"state.lock"}), dir.List("state")) << "nothing else written";
}

// Two plays reported to the configuration manager over the simulated board, in this
// process, and written to the state folder's backup memory.
void SeedPlays(const std::string& root)
{
    PlManualClock clock;
    PlSetRoot(root.c_str());
    PlSetClock(&clock);
    PlSetDeviceMode(PL_DEVICE_SIMULATED);
    PlSimBoardReset(1);
    TmPowerOnManagers(clock);
    ConfigMgr_DeviceStart();
    for (int i = 0; i < 2; ++i) {
        ConfigMgr_SetBookGmGameStart();
        ConfigMgr_SetBookPlGameStart(0);
        clock.AdvanceMicro(45000000);
        ConfigMgr_SetBookPlGameEnd(0);
        ConfigMgr_SetBookGmGameEnd();
    }
    clock.AdvanceMicro(CONFIGMGR_BOOK_WRITE_MS * 2000);
    ConfigMgr_ExecServer();
    ConfigMgr_Finish();
    JvsMgr_Finish();
    PlSimBoardReset(1);
    PlSetClock(nullptr);
    PlSetRoot(nullptr);
}

// A push of the main board's switch byte (0x02 service, 0x01 test) for six updates.
std::string Push(int at, int bits)
{
    return std::to_string(at) + " push " + std::to_string(bits) + "\n" + std::to_string(at + 6) + " push 0\n";
}

// GAME ASSIGNMENTS: difficulty one step up (NORMAL to MEDIUM HARD), out through its EXIT;
// BACKUP DATA CLEAR: YES; then the top menu's EXIT.
std::string EditAndClearScript()
{
    std::string s;
    int at = 150;
    auto press = [&](int bits, int times) {
        for (int i = 0; i < times; ++i, at += 12)
            s += Push(at, bits);
    };
    press(2, 3); // to GAME ASSIGNMENTS
    press(1, 1);
    at += 12;
    press(2, 1); // GAME DIFFICULTY
    press(1, 1);
    press(2, 6); // to EXIT
    press(1, 1);
    at += 12;
    press(2, 4); // to BACKUP DATA CLEAR
    press(1, 1);
    at += 12;
    press(2, 1); // NO to YES
    press(1, 1);
    at += 200; // COMPLETED, then back to the top menu
    press(2, 1); // EXIT
    press(1, 1);
    return s;
}

TEST(TestModeProgram, ScriptedOperatorEditsASettingAndClearsTheBackup)
{
    TempDir dir;
    SeedPlays(dir.path() + "/state");
    std::string seeded = dir.Read("state/sim/baseboard-sram.bin");
    const uint32_t plays = offsetof(UserBackupData, plays);
    for (uint32_t copy : {0xC000u, 0xC180u}) {
        uint32_t v = 0;
        ASSERT_GE(seeded.size(), copy + 192);
        memcpy(&v, seeded.data() + copy + plays, 4);
        ASSERT_EQ(2u, v) << "seeded plays in " << std::hex << copy;
    }
    ProgramRun run = RunProgram(dir, EditAndClearScript());
    ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
    EXPECT_EQ(0, WEXITSTATUS(run.status));
    EXPECT_NE(std::string::npos, run.out.find("MODECTRL::OnRender MD_EXIT\n")) << run.out;
    std::string eeprom = dir.Read("state/sim/eeprom.bin");
    std::string sram = dir.Read("state/sim/baseboard-sram.bin");
    for (uint32_t copy : {0x1000u, 0x1080u}) {
        EXPECT_TRUE(RecordValid(eeprom, copy, 52)) << std::hex << copy;
        ASSERT_GE(eeprom.size(), copy + 52);
        EXPECT_EQ(3, eeprom[copy + offsetof(UserEepData, difficulty)]) << "MEDIUM HARD in " << std::hex << copy;
    }
    for (uint32_t copy : {0xC000u, 0xC180u}) {
        EXPECT_TRUE(RecordValid(sram, copy, 192)) << std::hex << copy;
        uint32_t v = 1;
        memcpy(&v, sram.data() + copy + plays, 4);
        EXPECT_EQ(0u, v) << "plays after the clear in " << std::hex << copy;
    }
}

} // namespace
