// The test program calibrating gun 1 from an input script: the operator opens PLAYER1
// GUN ADJUSTMENT, shoots the three targets, keeps the result with TEST and leaves
// through EXIT; the stored settings then hold the three readings.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "tests/fixtures/TempDir.h"
#include "tests/fixtures/TmProgramRun.h"
#include "tests/fixtures/UserEepImage.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Script indices count JVS updates (about one a frame once the bus is up). A press is
// held 6 updates and released for 6.
struct ScriptWriter {
    std::string s;
    int at = 150;
    void Line(const std::string& what) { s += std::to_string(at) + " " + what + "\n"; }
    void Service(int times)
    {
        for (int i = 0; i < times; ++i) {
            Line("player 0 1 0x40 0");
            at += 6;
            Line("player 0 1 0 0");
            at += 6;
        }
    }
    void Test()
    {
        Line("system 0 0x80");
        at += 6;
        Line("system 0 0");
        at += 20; // the next screen's enter tick
    }
    // Gun 1 aimed, then its trigger pulled and released.
    void Shot(uint16_t x, uint16_t y)
    {
        Line("analog 0 0 " + std::to_string(x));
        Line("analog 0 1 " + std::to_string(y));
        at += 6;
        Line("player 0 1 0x02 0");
        at += 6;
        Line("player 0 1 0 0");
        at += 12;
    }
};

TEST(TestModeProgramGun, ScriptedShotsCalibratePlayerOneAndAreKept)
{
    const GunAdjustValueType shot = {0x1200, 0x2300, 0x7F00, 0x8100, 0xE800, 0xD900};
    ScriptWriter w;
    w.Service(4); // top menu, EXIT -> GUN CALIBRATION SETTING
    w.Test();
    w.Service(2); // EXIT -> PLAYER1 GUN ADJUSTMENT
    w.Test();
    w.Shot(shot.minX, shot.minY);
    w.Shot(shot.maxX, shot.maxY);
    w.Shot(shot.centerX, shot.centerY);
    w.at += 200; // the calculating wait, then the mark check
    w.Test();    // keep
    w.Service(4); // PLAYER1 GUN ADJUSTMENT -> EXIT
    w.Test();
    w.Service(4); // top menu, GUN CALIBRATION SETTING -> EXIT
    w.Test();

    TempDir dir;
    TmProgramRun run = TmRunProgram(TM_EMULATOR, TM_PROGRAM, dir, w.s);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
    EXPECT_EQ(0, WEXITSTATUS(run.status)) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("MODECTRL::OnRender MD_EXIT\n")) << run.out;

    UserEepData copies[2];
    ASSERT_TRUE(ReadUserEepCopies(dir.Read("state/sim/eeprom.bin"), copies));
    for (const UserEepData& c : copies) {
        EXPECT_EQ(0, memcmp(&shot, &c.gun[0].adjust, sizeof shot))
            << std::hex << c.gun[0].adjust.minX << " " << c.gun[0].adjust.minY << " " << c.gun[0].adjust.centerX << " "
            << c.gun[0].adjust.centerY << " " << c.gun[0].adjust.maxX << " " << c.gun[0].adjust.maxY;
        EXPECT_EQ(0, memcmp(&DefaultGunAdjustValue, &c.gun[1].adjust, sizeof shot)) << "player 2 untouched";
    }
}

} // namespace
