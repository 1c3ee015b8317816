// What the gun calibration and gun speed adjustments leave in the stored EEPROM image:
// both copies of the settings record, their check words, and only the adjusted
// player's bytes changed. Driven frame by frame through the test-mode tree over the
// simulated board, with the settings server run after every frame as the program's
// idle step does.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "system/iz_timer.h"
#include "tests/fixtures/SimBoard.h"
#include "tests/fixtures/TclRecordingDraw.h"
#include "tests/testmode/tm_managers.h"
#include "tests/fixtures/UserEepImage.h"
#include "testmode/tm_gametest.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

const GunAdjustValueType kCal[2] = {{0x1100, 0x1200, 0x8100, 0x8200, 0xF100, 0xF200},
                                    {0x2100, 0x2200, 0x7100, 0x7200, 0xE100, 0xE200}};
const GunAccelAdjustValueType kAccel[2] = {{0x5000, 0x5100}, {0x5200, 0x5300}};

class GunEeprom : public testing::Test {
protected:
    void SetUp() override
    {
        TmPowerOnManagers(board.Clock());
        ConfigMgr_DeviceStart();
        new_GunMgr();
        draw.m_Columns = 80;
        draw.m_Rows = 30;
        // A known starting record, stored.
        for (int p = 0; p < 2; ++p) {
            *ConfigMgr_GetGunAdjust(p) = kCal[p];
            *ConfigMgr_GetGunAccelAdjust(p) = kAccel[p];
        }
        ConfigMgr_ReqEepDataUpdate();
        ConfigMgr_ExecServer();
        for (int i = 4; i < 8; ++i)
            analog[i] = 0x8000; // speed channels at rest
        tree = std::make_unique<GAMETEST>();
        Step();
    }
    void TearDown() override
    {
        tree.reset();
        delete_GunMgr();
        ConfigMgr_Finish();
        JvsMgr_Finish();
    }
    void Step(bool service = false, bool test = false)
    {
        ARCADE_CONTEXT& c = Ctx();
        c.pushsw.on = static_cast<uint8_t>((service ? 0x02 : 0) | (test ? 0x01 : 0));
        c.pushsw.trg = test ? 0x01 : 0x00;
        c.node[0].player1[0].on = trigger[0] ? 0x02 : 0x00;
        c.node[0].player2[0].on = trigger[1] ? 0x02 : 0x00;
        for (int i = 0; i < 8; ++i)
            c.node[0].analog[i].on = analog[i];
        draw.Clear();
        tree->Step();
        board.Clock().AdvanceMicro(16667);
        ConfigMgr_ExecServer();
    }
    void Press(bool service, bool test)
    {
        Step(service, test);
        Step();
    }
    void Shoot(int p, uint16_t x, uint16_t y)
    {
        analog[2 * p] = x;
        analog[2 * p + 1] = y;
        trigger[p] = true;
        Step();
        trigger[p] = false;
        Step();
    }
    // From the cursor on EXIT, n single steps down then TEST.
    void OpenFromExit(int n)
    {
        for (int i = 0; i < n; ++i)
            Press(true, false);
        Press(false, true);
    }
    std::string CursorRow() const
    {
        for (const auto& t : draw.texts)
            if (t.text.rfind("->", 0) == 0)
                return t.text;
        return "";
    }
    void Stored(UserEepData out[2]) const { ASSERT_TRUE(ReadUserEepCopies(board.Dir().Read("sim/eeprom.bin"), out)); }
    // Both stored copies equal what they were with `change` applied; a copy left as it was
    // keeps its check word too.
    template <class Change>
    void ExpectStoredChange(const UserEepData before[2], Change change) const
    {
        UserEepData after[2];
        Stored(after);
        for (int copy = 0; copy < 2; ++copy) {
            SCOPED_TRACE(copy);
            UserEepData want = before[copy];
            change(want);
            EXPECT_EQ(0, memcmp(reinterpret_cast<const char*>(&want) + 4, reinterpret_cast<const char*>(&after[copy]) + 4,
                                sizeof(UserEepData) - 4));
            if (memcmp(&want, &before[copy], sizeof want) == 0) {
                EXPECT_EQ(before[copy].header.crc, after[copy].header.crc);
            }
        }
    }

    SimBoard board;
    TclRecordingDraw draw;
    std::unique_ptr<GAMETEST> tree;
    bool trigger[2] = {false, false};
    uint16_t analog[8] = {};
};

TEST_F(GunEeprom, CalibrationKeptOrDiscardedInBothStoredCopies)
{
    UserEepData start[2];
    Stored(start);
    EXPECT_EQ(0, memcmp(&start[0].gun[0].adjust, &kCal[0], 12));
    EXPECT_EQ(0, memcmp(&start[1].gun[1].adjust, &kCal[1], 12));

    OpenFromExit(4); // GUN CALIBRATION SETTING, cursor on EXIT
    ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING"));
    struct Case {
        int player;
        int shots;
        bool test; // the key pressed after the shots (SERVICE otherwise)
        bool kept;
    } cases[] = {
        {0, 3, true, true},   {1, 3, false, false}, {1, 3, true, true},
        {0, 3, false, false}, {0, 2, true, false},  // TEST before the third shot leaves
    };
    uint16_t base = 0x0300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " shots " << c.shots << " test " << c.test);
        ASSERT_EQ(0u, CursorRow().find("->EXIT")) << draw.Dump();
        UserEepData before[2];
        Stored(before);
        OpenFromExit(c.player == 0 ? 2 : 4);
        ASSERT_NE(nullptr, draw.Find(c.player == 0 ? "PLAYER1 GUN ADJUSTMENT" : "PLAYER2 GUN ADJUSTMENT"));
        Step();
        const GunAdjustValueType shot = {base, static_cast<uint16_t>(base + 0x100), 0x8000, 0x7F00,
                                         static_cast<uint16_t>(0xF000 - base), static_cast<uint16_t>(0xE000 - base)};
        base = static_cast<uint16_t>(base + 0x0300);
        Shoot(c.player, shot.minX, shot.minY);
        Shoot(c.player, shot.maxX, shot.maxY);
        if (c.shots == 3) {
            Shoot(c.player, shot.centerX, shot.centerY);
            for (int i = 0; i < 62; ++i)
                Step();
            ASSERT_NE(nullptr, draw.Find(c.player == 0 ? "PLAYER1 GUN MARK CHECKING" : "PLAYER2 GUN MARK CHECKING"));
        }
        Step(!c.test, c.test);
        Step();
        ASSERT_NE(nullptr, draw.Find("GUN CALIBRATION SETTING"));

        ExpectStoredChange(before, [&](UserEepData& want) {
            if (c.kept)
                want.gun[c.player].adjust = shot;
        });
        // Back to EXIT: from the player's adjustment row past its default, the other rows.
        for (int i = 0; i < (c.player == 0 ? 4 : 2); ++i)
            Press(true, false);
    }
}

TEST_F(GunEeprom, SpeedAdjustmentKeptOrCancelledInBothStoredCopies)
{
    OpenFromExit(5); // GUN SPEED SETTING
    ASSERT_NE(nullptr, draw.Find("GUN SPEED SETTING"));
    Step();
    struct Case {
        int player;
        uint16_t x, y; // the shake's channel readings
        bool test;     // TEST at the check keeps, SERVICE cancels
        GunAccelAdjustValueType kept;
    } cases[] = {
        {0, 0x8000 + 0x6000, 0x8000 - 0x3000, true, {0x6000, 0x3000}},
        {1, 0x8000 + 0x7000, 0x8000, false, {}},
        {1, 0x8000 - 0x2000, 0x8000 + 0x4000, true, {0x2000, 0x4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " test " << c.test);
        ASSERT_EQ(0u, CursorRow().find("->EXIT")) << draw.Dump();
        UserEepData before[2];
        Stored(before);
        OpenFromExit(c.player == 0 ? 2 : 4);
        ASSERT_NE(nullptr, draw.Find(c.player == 0 ? "PLAYER1 GUN SPEED ADJUSTMENT" : "PLAYER2 GUN SPEED ADJUSTMENT"));
        analog[4 + 2 * c.player] = c.x;
        analog[5 + 2 * c.player] = c.y;
        Step();
        analog[4 + 2 * c.player] = analog[5 + 2 * c.player] = 0x8000;
        Step();
        Step(false, true);
        for (int i = 0; i < 122; ++i)
            Step();
        ASSERT_NE(nullptr, draw.Find(c.player == 0 ? "PLAYER1 GUN SPEED CHECKING" : "PLAYER2 GUN SPEED CHECKING"));
        Step(!c.test, c.test);
        for (int i = 0; i < 4 && !draw.Find("GUN SPEED SETTING"); ++i)
            Step();
        ASSERT_NE(nullptr, draw.Find("GUN SPEED SETTING"));

        ExpectStoredChange(before, [&](UserEepData& want) {
            if (c.test)
                want.gun[c.player].accel = c.kept;
        });
        Step();
        for (int i = 0; i < (c.player == 0 ? 4 : 2); ++i)
            Press(true, false);
    }
}

} // namespace
