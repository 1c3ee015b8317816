// The platform's own system records: board id and region, network settings, credit
// configuration and credit backup, with their places and default contents.
#pragma once

#include "board/am_backup.h"
#include "board/am_credit.h"

#include <cstddef>
#include <cstdint>

// Written into the CRC word by the default functions; a later write puts the CRC there.
constexpr uint32_t AM_SYSDATA_DEFAULT_MARK = 0x5555AAAA;

struct AM_SYSDATAwH_STATIC {
    uint32_t m_Crc;
    uint8_t m_Reserved[10];
    uint8_t m_Region;          // 1 and 2 are regions; anything else reads as 0
    char m_MainBoardId[16];    // not NUL-terminated within the field
    char m_Terminator;         // NUL
};
static_assert(sizeof(AM_SYSDATAwH_STATIC) == 32);
static_assert(offsetof(AM_SYSDATAwH_STATIC, m_Region) == 14);
static_assert(offsetof(AM_SYSDATAwH_STATIC, m_MainBoardId) == 15);
static_assert(offsetof(AM_SYSDATAwH_STATIC, m_Terminator) == 31);

struct AM_SYSDATAwH_NETWORK_TYPE {
    uint32_t m_Crc;
    uint32_t m_Type[3];
};
static_assert(sizeof(AM_SYSDATAwH_NETWORK_TYPE) == 16);

// Addresses in network byte order.
struct AM_SYSDATAwH_NETWORK {
    uint32_t m_Crc;
    uint32_t m_Reserved;
    uint32_t m_Flag; // bit 0: take the address by DHCP
    uint32_t m_IpAddress;
    uint32_t m_SubnetMask;
    uint32_t m_Gateway;
    uint32_t m_PrimaryDns;
    uint32_t m_SecondaryDns;
};
static_assert(sizeof(AM_SYSDATAwH_NETWORK) == 32);
static_assert(offsetof(AM_SYSDATAwH_NETWORK, m_IpAddress) == 12);

struct AM_SYSDATAwH_CREDIT {
    uint32_t m_Crc;
    uint8_t m_Reserved[28];
    AM_CREDIT_CONFIG m_Config;
};
static_assert(sizeof(AM_SYSDATAwH_CREDIT) == 64);
static_assert(offsetof(AM_SYSDATAwH_CREDIT, m_Config) == 32);

struct AM_SYSDATAwH_BACKUP {
    uint32_t m_Crc;
    uint8_t m_Reserved[8];
    AM_CREDIT_DATA m_CreditData[AM_CREDIT_PLAYER_MAX];
    AM_CREDIT_BOOKKEEPING m_Bookkeeping;
};
static_assert(sizeof(AM_SYSDATAwH_BACKUP) == 96);
static_assert(offsetof(AM_SYSDATAwH_BACKUP, m_CreditData) == 12);
static_assert(offsetof(AM_SYSDATAwH_BACKUP, m_Bookkeeping) == 32);

// The config record: nothing in the system reads or writes it beyond its default.
struct AM_SYSDATAwH_CONFIG {
    uint32_t m_Crc;
    uint8_t m_Data[124]; // image bytes 4-127
};
static_assert(sizeof(AM_SYSDATAwH_CONFIG) == 128);

// Written only by the storage uninstall menu item.
struct AM_SYSDATAwH_BOOTID_CRC {
    uint32_t m_Crc;
    uint8_t m_Data[44];
};
static_assert(sizeof(AM_SYSDATAwH_BOOTID_CRC) == 48);

extern const AM_BACKUP_RECORD amSysDataRecord_Static[2];
extern const AM_BACKUP_RECORD amSysDataRecord_Config[2];
extern const AM_BACKUP_RECORD amSysDataRecord_NetworkType[2];
extern const AM_BACKUP_RECORD amSysDataRecord_Eth0[2];
extern const AM_BACKUP_RECORD amSysDataRecord_Eth1[2];
extern const AM_BACKUP_RECORD amSysDataRecord_Credit[2];
extern const AM_BACKUP_RECORD amSysDataRecord_BootIdCrc[2];
extern const AM_BACKUP_RECORD amSysDataRecord_Backup[2];

extern const char* amSysDataVersion;
extern int amSysDataDebugLevel;

// The placeholder main board id of a board that never had one stored.
extern const char AM_SYSDATA_DEFAULT_BOARD_ID[17];

int amSysDataGetResolution(uint8_t type, uint32_t* width, uint32_t* height);

void amSysData_InitStatic(AM_SYSDATAwH_STATIC* image);
void amSysData_InitNetworkType(AM_SYSDATAwH_NETWORK_TYPE* image);
void amSysData_InitNetwork(AM_SYSDATAwH_NETWORK* image);
void amSysData_InitNetwork0(AM_SYSDATAwH_NETWORK* image);
void amSysData_InitNetwork1(AM_SYSDATAwH_NETWORK* image);
void amSysData_InitCredit(AM_SYSDATAwH_CREDIT* image);
void amSysData_InitBackup(AM_SYSDATAwH_BACKUP* image);
void amSysData_InitConfig(AM_SYSDATAwH_CONFIG* image);
void amSysData_InitBootIdCrc(AM_SYSDATAwH_BOOTID_CRC* image);
