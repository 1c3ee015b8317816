/*
 * Checks the default system records, the resolution table and the way records are kept in EEPROM.
 * The init functions fill each record with defaults and set a marker in place of a checksum, and
 * the backup layer puts in a real checksum when it writes. Each record has two places in the chip,
 * and the last test writes one through a simulated bus and reads it back.
 */
#include <gtest/gtest.h>

#include "board/am_backup.h"
#include "board/am_eeprom.h"
#include "board/am_sysdata.h"
#include "tests/board/IpText.h"
#include "tests/fixtures/SimEepromBus.h"

#include <cstring>
#include <string>

namespace {

TEST(SysData, DefaultsHoldTheirFixedBytes)
{
    AM_SYSDATAwH_STATIC st;
    amSysData_InitStatic(&st);
    EXPECT_EQ(AM_SYSDATA_DEFAULT_MARK, st.m_Crc);
    EXPECT_EQ(0, st.m_Region);
    // The ID fills all 16 bytes of its array, so the string is built with an explicit length and
    // the zero is checked in the separate field behind it.
    EXPECT_EQ(std::string(AM_SYSDATA_DEFAULT_BOARD_ID), std::string(st.m_MainBoardId, 16));
    EXPECT_EQ('\0', st.m_Terminator);
    int hyphens = 0;
    for (char c : std::string(st.m_MainBoardId, 16)) {
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') << c;
        hyphens += c == '-';
    }
    EXPECT_EQ(1, hyphens);

    AM_SYSDATAwH_NETWORK n0, n1, n;
    amSysData_InitNetwork0(&n0);
    amSysData_InitNetwork1(&n1);
    amSysData_InitNetwork(&n);
    EXPECT_EQ(1u, n0.m_Flag);
    EXPECT_EQ("255.255.255.0", IpText(n0.m_SubnetMask));
    EXPECT_EQ("0.0.0.0", IpText(n0.m_Gateway));
    // Addresses are stored in network order, so they are converted before one is added or the bits
    // are compared.
    EXPECT_EQ(ntohl(n0.m_IpAddress) + 1, ntohl(n1.m_IpAddress));
    uint32_t host = ntohl(n0.m_IpAddress);
    // The default must lie in a private range: 10.x, 192.168.x, or 172.16 to 172.31, whose top
    // twelve bits are 0xAC1.
    EXPECT_TRUE((host >> 24) == 10 || (host >> 16) == 0xC0A8 || (host >> 20) == 0xAC1) << IpText(n0.m_IpAddress);
    EXPECT_EQ(1u, n.m_Flag);
    EXPECT_EQ(0u, n.m_IpAddress | n.m_SubnetMask);

    AM_SYSDATAwH_CREDIT cr;
    amSysData_InitCredit(&cr);
    const uint8_t config[20] = {99, 9, 4, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(0, memcmp(config, &cr.m_Config, 20));
    EXPECT_EQ(1, amCreditIsValidConfig(&cr.m_Config));

    AM_SYSDATAwH_BACKUP bk;
    amSysData_InitBackup(&bk);
    for (auto& d : bk.m_CreditData) {
        EXPECT_EQ(1, d.coinPerCredit);
        EXPECT_EQ(0, d.credit | d.coin | d.bonus | d.service);
    }
    EXPECT_EQ(0u, bk.m_Bookkeeping.totalCoin);

    AM_SYSDATAwH_CONFIG cf;
    amSysData_InitConfig(&cf);
    // Reading the record as raw bytes ties the defaults to their offsets, so a moved field fails
    // here even if its value is right.
    const auto* b = reinterpret_cast<const uint8_t*>(&cf);
    EXPECT_EQ(1, b[40]);
    EXPECT_EQ(5, b[42]);
    EXPECT_EQ(1, b[48]);
    EXPECT_EQ(1, b[72]);
    EXPECT_EQ(99, b[96]);
    EXPECT_EQ(1, b[115]);
    EXPECT_EQ(0, b[116]);

    amSysData_InitStatic(nullptr); // does nothing
}

TEST(SysData, Resolutions)
{
    struct {
        uint8_t type;
        uint32_t w, h;
    } cases[] = {{0, 640, 480},  {1, 800, 600},  {2, 1024, 768}, {3, 1280, 1024}, {4, 800, 480},
                 {5, 1024, 600}, {6, 1280, 768}, {7, 1360, 768}, {200, 640, 480}};
    // Type 200 is not in the table and falls back to the size of type 0, still with result 0.
    for (auto& k : cases) {
        uint32_t w = 0, h = 0;
        EXPECT_EQ(0, amSysDataGetResolution(k.type, &w, &h));
        EXPECT_EQ(k.w, w);
        EXPECT_EQ(k.h, h);
    }
    uint32_t h = 0;
    // Either output may be null and is then skipped; the call fails only when both are.
    EXPECT_EQ(0, amSysDataGetResolution(3, nullptr, &h));
    EXPECT_EQ(1024u, h);
    EXPECT_EQ(-1, amSysDataGetResolution(3, nullptr, nullptr));
}

TEST(SysData, EepromRecordsFitTheirPlacesAndRoundTrip)
{
    const AM_BACKUP_RECORD* pairs[] = {amSysDataRecord_Static, amSysDataRecord_Config, amSysDataRecord_NetworkType,
                                       amSysDataRecord_Eth0,   amSysDataRecord_Eth1,   amSysDataRecord_Credit,
                                       amSysDataRecord_BootIdCrc};
    // No two records overlap.
    for (auto* a : pairs)
        for (auto* b : pairs)
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    if (&a[i] != &b[j]) {
                        // The end of a range is exclusive, so records that touch are allowed. The
                        // two copies of one record are compared as well, and only an entry with
                        // itself is left out.
                        EXPECT_TRUE(a[i].address + a[i].size <= b[j].address ||
                                    b[j].address + b[j].size <= a[i].address);
                    }

    SimEepromBus bus;
    // The EEPROM is opened before the backup layer that uses it, and closed after it.
    ASSERT_EQ(0, amEepromInit());
    amBackupInit();
    AM_SYSDATAwH_CREDIT cr, back;
    EXPECT_EQ(-14, amBackupRecordReadDup(amSysDataRecord_Credit, &back)) << "an erased chip holds nothing valid";
    amSysData_InitCredit(&cr);
    ASSERT_EQ(0, amBackupRecordWriteDup(&cr, amSysDataRecord_Credit));
    // Writing puts the computed checksum into the caller's record too, which is why the whole
    // record can be compared with the one read back.
    EXPECT_NE(AM_SYSDATA_DEFAULT_MARK, cr.m_Crc);
    ASSERT_EQ(0, amBackupRecordReadDup(amSysDataRecord_Credit, &back));
    EXPECT_EQ(0, memcmp(&cr, &back, sizeof cr));
    // Both copies, at 0x100 and 0x300, must hold the same 64 bytes.
    EXPECT_EQ(bus.Contents().substr(0x100, 64), bus.Contents().substr(0x300, 64));
    amBackupExit();
    amEepromExit();
}

} // namespace
