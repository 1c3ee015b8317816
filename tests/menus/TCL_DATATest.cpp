/*
 * Exercises the objects that stand between the menus and the machine: the description read from
 * kernel files and programs, the holders that tie a record to its storage, and the saving of those
 * records. A holder points to a record its caller supplies and registers itself in a static
 * m_this. The storage tests run saves and loads through the board libraries on a simulated bus,
 * where the start order matters: the fixture brings up the backup library, and the tests start the
 * EEPROM themselves.
 */
#include <gtest/gtest.h>

#include "board/am_backup.h"
#include "board/am_credit.h"
#include "board/am_eeprom.h"
#include "board/am_osinfo.h"
#include "board/bcLib.h"
#include "menus/TCL_DATA.h"
#include "platform/PlSimBoard.h"
#include "tests/fixtures/FakePrograms.h"
#include "tests/fixtures/SimEepromBus.h"
#include "tests/fixtures/SimHostFiles.h"
#include "tests/fixtures/TempDir.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

class OsInfoTest : public ::testing::Test {
protected:
    SimHostFiles sys;
    FakePrograms progs;
};

TEST_F(OsInfoTest, MachineDescriptionFromKernelFilesAndTheDeviceList)
{
    sys.Write("proc/sys/kernel/osrelease", "2.4.32-vrb\n");
    // Sizes drop their remainder: 2047 kB is one full step of 1024 with 1023 left over, so
    // m_MemorySize is 1, and the 1023 kB written later gives 0.
    sys.Write("proc/meminfo", "MemTotal:         2047 kB\nMemFree: 5 kB\n");
    sys.Write("proc/pci", "PCI devices found:\n  Bus  1, device   0, function  0:\n"
                          "    VGA compatible controller: nVidia Corporation GeForce (rev 161).\n");
    sys.Write("proc/ide/hdb/capacity", "4095\n");
    sys.Write("proc/ide/hdb/model", "FLASH DISK 1GB\n");
    progs.Answer("lspci", 0, "00:1f.5 Multimedia audio controller: Intel 82801 AC'97 Audio%rev%AC97\n");
    // The constructor loads the description itself, so every file and program answer has to be in
    // place before this line.
    TCL_OS_INFO os;
    EXPECT_EQ(&os, TCL_OS_INFO::m_this);
    EXPECT_STREQ("2.4.32-vrb", os.m_KernelRelease);
    EXPECT_EQ(1, os.m_MemorySize);
    EXPECT_STREQ("Corporation", os.m_GraphicsDevice);
    EXPECT_STREQ("AC97", os.m_SoundDevice) << "the second query when the first finds too little";
    EXPECT_EQ(1, os.m_StorageSize);
    EXPECT_STREQ("FLASH DISK 1GB", os.m_StorageModel);

    sys.Write("proc/meminfo", "MemTotal:         1023 kB\n");
    std::remove((sys / "proc/ide/hdb/model").c_str());
    EXPECT_EQ(0, os.Load()) << "a missing storage model ends the description";
    EXPECT_EQ(0, os.m_MemorySize);
    EXPECT_STREQ("FLASH DISK 1GB", os.m_StorageModel) << "the fields of later steps keep their contents";

    // For a short release the dropped byte is the newline: 2.4.32-vrb and its newline are 11 bytes
    // and lose nothing visible. This name is longer than the read, so 15 characters remain.
    sys.Write("proc/sys/kernel/osrelease", "2.6.32-5-686-bigmem\n");
    EXPECT_EQ(0, os.Load());
    EXPECT_STREQ("2.6.32-5-686-bi", os.m_KernelRelease) << "16 bytes read, the last dropped";
}

TEST_F(OsInfoTest, OnAPcWithoutTheBoardFilesTheDescriptionStopsAtStorage)
{
    sys.Write("proc/sys/kernel/osrelease", "6.1.0\n");
    TCL_OS_INFO os;
    // A return of 0 does not mean that nothing was read: the release is filled in before the
    // missing files end the load.
    EXPECT_EQ(0, os.Load());
    EXPECT_STREQ("6.1.0", os.m_KernelRelease);
    EXPECT_STREQ("", os.m_GraphicsDevice);
    EXPECT_STREQ("", os.m_SoundDevice);
    EXPECT_STREQ("", os.m_StorageModel);
}

TEST(TclData, HoldersRegisterThemselvesAndUnregisterOnDestruction)
{
    {
        TCL_NETWORK_CONFIG a(0), b(2);
        EXPECT_EQ(&b, TCL_NETWORK_CONFIG::m_this);
        EXPECT_EQ(amSysDataRecord_Eth0, a.m_Descriptor);
        EXPECT_EQ(amSysDataRecord_Eth1, b.m_Descriptor);
        b.SelectDevice(0);
        EXPECT_EQ(amSysDataRecord_Eth0, b.m_Descriptor);
        {
            // Destroying c leaves m_this null. It does not go back to b, although a and b are
            // still alive.
            TCL_NETWORK_CONFIG c(1);
        }
        EXPECT_EQ(nullptr, TCL_NETWORK_CONFIG::m_this);
    }
    AM_SYSDATAwH_STATIC st;
    AM_SYSDATAwH_NETWORK_TYPE type;
    AM_SYSDATAwH_NETWORK n0, n1;
    AM_SYSDATAwH_CREDIT cr;
    AM_SYSDATAwH_BACKUP bk;
    {
        // Held by pointer so the test chooses when the holders die. Array elements are constructed
        // in order, so slot 2 is the network holder left in m_this.
        auto data = std::make_unique<TCL_DATA>(&st, &type, &n0, &n1, &n1, &cr, &bk);
        EXPECT_EQ(data.get(), TCL_DATA::m_this);
        EXPECT_EQ(&data->m_StaticInfo, TCL_STATIC_INFO::m_this);
        EXPECT_EQ(&data->m_NetworkConfig[2], TCL_NETWORK_CONFIG::m_this);
        EXPECT_EQ(&n1, data->m_NetworkConfig[2].m_Record);
        EXPECT_EQ(amSysDataRecord_Eth1, data->m_NetworkConfig[2].m_Descriptor);
        EXPECT_EQ(&cr, TCL_CREDIT_CONFIG::m_this->m_Record);
        EXPECT_EQ(&bk, TCL_BACKUP_INFO::m_this->m_Record);
        EXPECT_EQ(nullptr, TCL_SWITCH_DATA::m_this->m_PushSw);
        EXPECT_EQ(0, TCL_JVS_CONTEXT::m_this->m_NodeCount);
    }
    EXPECT_EQ(nullptr, TCL_DATA::m_this);
    EXPECT_EQ(nullptr, TCL_STATIC_INFO::m_this);
    EXPECT_EQ(nullptr, TCL_JVS_CONTEXT::m_this);
    // A holder built without a record has nowhere to load to and answers -2.
    TCL_STATIC_INFO bare;
    EXPECT_EQ(-2, bare.Load());
}

class HolderStorageTest : public ::testing::Test {
protected:
    HolderStorageTest()
    {
        PlSimBoardReset(1);
        bcLibInit();
        amBackupInit();
    }
    ~HolderStorageTest() override
    {
        // The libraries stop in the reverse order of their start. One test never starts the credit
        // engine, so amCreditExit is also called without a matching amCreditInit.
        amCreditExit();
        amBackupExit();
        amEepromExit();
        bcLibExit();
        PlSimBoardReset(1);
    }
    // As a member, the bus is constructed before the constructor body and destroyed after the
    // destructor body, so it outlives every library call in both.
    SimEepromBus bus;
};

TEST_F(HolderStorageTest, RecordsRoundTripThroughTheirHolders)
{
    ASSERT_EQ(0, amEepromInit());
    AM_SYSDATAwH_STATIC st, back;
    amSysData_InitStatic(&st);
    st.m_Region = 2;
    TCL_STATIC_INFO holder(&st);
    ASSERT_GE(holder.Save(), 0);
    TCL_STATIC_INFO reader(&back);
    ASSERT_GE(reader.Load(), 0);
    EXPECT_EQ(2, back.m_Region);

    AM_SYSDATAwH_NETWORK net, net2;
    amSysData_InitNetwork1(&net);
    // Slots 1 and 2 share the Eth1 descriptor, so what slot 2 saves here can be loaded through
    // slot 1 below.
    TCL_NETWORK_CONFIG cfg(2, &net);
    ASSERT_GE(cfg.Save(), 0);
    TCL_NETWORK_CONFIG eth1(1, &net2);
    ASSERT_GE(eth1.Load(), 0);
    EXPECT_EQ(net.m_IpAddress, net2.m_IpAddress);
    TCL_NETWORK_CONFIG eth0(0, &net2);
    EXPECT_LT(eth0.Load(), 0) << "nothing was stored for the first interface";
}

TEST_F(HolderStorageTest, CreditSaveTakesTheEngineStateAndWritesBothRecords)
{
    AM_SYSDATAwH_CREDIT cr;
    AM_SYSDATAwH_BACKUP bk;
    amSysData_InitCredit(&cr);
    amSysData_InitBackup(&bk);
    AM_SYSDATAwH_STATIC st;
    AM_SYSDATAwH_NETWORK_TYPE type;
    AM_SYSDATAwH_NETWORK n0, n1;
    AM_CREDIT_DATA credits[AM_CREDIT_PLAYER_MAX] = {{3, 1, 1, 0, 0}, {4, 0, 1, 0, 0}, {}, {}};
    AM_CREDIT_BOOKKEEPING book{};
    book.totalCoin = 42;
    // Save takes credits and bookkeeping from the running engine, so the engine starts first with
    // known numbers: 3 and 4 credits for the first two players and 42 coins in total.
    ASSERT_GE(amCreditInit(&cr.m_Config, credits, &book), 0);
    TCL_DATA data(&st, &type, &n0, &n1, &n1, &cr, &bk);

    // The EEPROM is not started: the credit record fails, the backup record is written all the same.
    EXPECT_GE(data.m_CreditConfig.Save(), 0);
    EXPECT_EQ(3, bk.m_CreditData[0].credit);
    EXPECT_EQ(42u, bk.m_Bookkeeping.totalCoin);
    AM_SYSDATAwH_BACKUP stored;
    ASSERT_GE(amBackupRecordReadDup(amSysDataRecord_Backup, &stored), 0);
    EXPECT_EQ(4, stored.m_CreditData[1].credit);
    AM_SYSDATAwH_CREDIT none;
    EXPECT_LT(amBackupRecordReadDup(amSysDataRecord_Credit, &none), 0);

    // With the EEPROM started, the same Save stores the credit record too. The changed game cost
    // proves that the record's current contents were written.
    ASSERT_EQ(0, amEepromInit());
    cr.m_Config.gameCost[0] = 3;
    EXPECT_GE(data.m_CreditConfig.Save(), 0);
    AM_SYSDATAwH_CREDIT back;
    ASSERT_GE(amBackupRecordReadDup(amSysDataRecord_Credit, &back), 0);
    EXPECT_EQ(3, back.m_Config.gameCost[0]);
}

} // namespace
