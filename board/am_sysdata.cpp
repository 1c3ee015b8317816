/*
 * Says where each system record lives in backup memory and fills record images with their default
 * contents. The record tables hold two entries each, a primary and a duplicate place on the same
 * device. The init functions work only on the caller's image: they ignore null, clear the whole
 * image, put the default mark in the CRC word and then set the fields whose default is not zero.
 * The two interface variants build on the plain network default and add a fixed address.
 */
#include "board/am_sysdata.h"

#include <cstring>

const char* amSysDataVersion = "am_sysdata ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amSysDataDebugLevel = 0;

const char AM_SYSDATA_DEFAULT_BOARD_ID[17] = "VRNM-00000000000";

// Entry 0 is the primary and entry 1 the duplicate. The size must equal the size of the record's
// struct, since both places describe the same image.
#define AM_SYSDATA_PAIR(device, primary, duplicate, size)                     \
    {                                                                         \
        {&device, primary, size, 1, 0, {}}, {&device, duplicate, size, 1, 0, {}} \
    }

// The EEPROM records up to Eth1 lie back to back, so none can grow in place: Static ends at 0x000
// + 32 = 0x020, where Config begins. Each duplicate sits 0x200 above its primary.
const AM_BACKUP_RECORD amSysDataRecord_Static[2] = AM_SYSDATA_PAIR(amBackupDevInfo_MbEeprom, 0x000, 0x200, 32);
const AM_BACKUP_RECORD amSysDataRecord_Config[2] = AM_SYSDATA_PAIR(amBackupDevInfo_MbEeprom, 0x020, 0x220, 128);
const AM_BACKUP_RECORD amSysDataRecord_NetworkType[2] =
    AM_SYSDATA_PAIR(amBackupDevInfo_MbEeprom, 0x0A0, 0x2A0, 16);
const AM_BACKUP_RECORD amSysDataRecord_Eth0[2] = AM_SYSDATA_PAIR(amBackupDevInfo_MbEeprom, 0x0B0, 0x2B0, 32);
const AM_BACKUP_RECORD amSysDataRecord_Eth1[2] = AM_SYSDATA_PAIR(amBackupDevInfo_MbEeprom, 0x0D0, 0x2D0, 32);
const AM_BACKUP_RECORD amSysDataRecord_Credit[2] = AM_SYSDATA_PAIR(amBackupDevInfo_MbEeprom, 0x100, 0x300, 64);
const AM_BACKUP_RECORD amSysDataRecord_BootIdCrc[2] =
    AM_SYSDATA_PAIR(amBackupDevInfo_MbEeprom, 0x140, 0x340, 48);
// This pair lies in the SRAM device instead, with the copies 0x80 (128) bytes apart for a record
// of 96.
const AM_BACKUP_RECORD amSysDataRecord_Backup[2] = AM_SYSDATA_PAIR(amBackupDevInfo_BbBuSram, 0x4000, 0x4080, 96);

#undef AM_SYSDATA_PAIR

namespace {

// An IPv4 address a.b.c.d as its four bytes stand in memory (network byte order).
uint32_t Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    // Going through a byte array keeps a.b.c.d in memory order whatever the byte order of the
    // host.
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    memcpy(&v, bytes, 4);
    return v;
}

// The two interfaces' fixed addresses on the cabinet's private network.
constexpr uint8_t kNet[3] = {192, 168, 11};
constexpr uint8_t kHostEth0 = 100;

void InitNetworkAt(AM_SYSDATAwH_NETWORK* image, uint8_t host)
{
    // The general default must come first because it clears the whole image. It also leaves m_Flag
    // at 1, so DHCP stays selected although an address is filled in; gateway and name servers stay
    // 0.
    amSysData_InitNetwork(image);
    image->m_IpAddress = Ipv4(kNet[0], kNet[1], kNet[2], host);
    image->m_SubnetMask = Ipv4(255, 255, 255, 0);
}

void PutWord(uint8_t* image, size_t at, uint32_t v) { memcpy(image + at, &v, 4); }

} // namespace

int amSysDataGetResolution(uint8_t type, uint32_t* width, uint32_t* height)
{
    // Either pointer may be null when only one value is wanted; asking for neither is the error.
    if (!width && !height)
        return -1;
    static const uint32_t table[8][2] = {{640, 480},   {800, 600},   {1024, 768}, {1280, 1024},
                                         {800, 480},   {1024, 600},  {1280, 768}, {1360, 768}};
    // A type of 8 or more falls back to row 0: type 3 gives 1280 x 1024, type 9 gives 640 x 480,
    // and both return 0.
    const uint32_t* r = table[type < 8 ? type : 0];
    if (width)
        *width = r[0];
    if (height)
        *height = r[1];
    return 0;
}

void amSysData_InitStatic(AM_SYSDATAwH_STATIC* image)
{
    if (!image)
        return;
    memset(image, 0, sizeof *image);
    image->m_Crc = AM_SYSDATA_DEFAULT_MARK;
    image->m_Region = 0;
    // Copies 16 characters without the constant's closing zero. The field fills bytes 15 to 30, so
    // m_Terminator at byte 31 is what ends the text.
    memcpy(image->m_MainBoardId, AM_SYSDATA_DEFAULT_BOARD_ID, sizeof image->m_MainBoardId);
    image->m_Terminator = '\0';
}

void amSysData_InitNetworkType(AM_SYSDATAwH_NETWORK_TYPE* image)
{
    if (!image)
        return;
    memset(image, 0, sizeof *image);
    image->m_Crc = AM_SYSDATA_DEFAULT_MARK;
}

void amSysData_InitNetwork(AM_SYSDATAwH_NETWORK* image)
{
    if (!image)
        return;
    memset(image, 0, sizeof *image);
    image->m_Crc = AM_SYSDATA_DEFAULT_MARK;
    image->m_Flag = 1;
}

void amSysData_InitNetwork0(AM_SYSDATAwH_NETWORK* image)
{
    if (image)
        InitNetworkAt(image, kHostEth0);
}

void amSysData_InitNetwork1(AM_SYSDATAwH_NETWORK* image)
{
    // The second interface takes the next host number, 192.168.11.101.
    if (image)
        InitNetworkAt(image, kHostEth0 + 1);
}

void amSysData_InitCredit(AM_SYSDATAwH_CREDIT* image)
{
    if (!image)
        return;
    memset(image, 0, sizeof *image);
    image->m_Crc = AM_SYSDATA_DEFAULT_MARK;
    AM_CREDIT_CONFIG& c = image->m_Config;
    c.maxCredit = 99;
    c.maxService = 9;
    c.players = 4;
    c.coinChuteType = 0;
    c.serviceType = 1;
    c.reserved5 = 0;
    c.flag6 = 1;
    c.freePlay = 0;
    c.coinMultiplier[0] = c.coinMultiplier[1] = 1;
    c.bonusAdder = 0;
    c.coinPerCredit = 1;
    for (auto& cost : c.gameCost)
        cost = 1;
}

void amSysData_InitBackup(AM_SYSDATAwH_BACKUP* image)
{
    if (!image)
        return;
    memset(image, 0, sizeof *image);
    image->m_Crc = AM_SYSDATA_DEFAULT_MARK;
    for (auto& d : image->m_CreditData)
        d.coinPerCredit = 1;
}

void amSysData_InitConfig(AM_SYSDATAwH_CONFIG* image)
{
    if (!image)
        return;
    memset(image, 0, sizeof *image);
    image->m_Crc = AM_SYSDATA_DEFAULT_MARK;
    // The struct names no fields past the CRC, so defaults are set by image offset, counted from
    // the CRC word: b[40] is m_Data[36].
    auto* b = reinterpret_cast<uint8_t*>(image);
    b[40] = 1;
    b[41] = 1;
    b[42] = 5;
    PutWord(b, 48, 1);
    PutWord(b, 72, 1);
    // Twenty bytes at 96 fill offsets 96 to 115 of the 128-byte image.
    const uint8_t credit[] = {99, 99, 4, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    memcpy(b + 96, credit, sizeof credit);
}

void amSysData_InitBootIdCrc(AM_SYSDATAwH_BOOTID_CRC* image)
{
    if (!image)
        return;
    memset(image, 0, sizeof *image);
    image->m_Crc = AM_SYSDATA_DEFAULT_MARK;
}
