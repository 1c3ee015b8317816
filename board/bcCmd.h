// One wrapper per baseboard command. Functions ending in Req send and return the
// ticket; functions ending in Ret poll that ticket once and return the result (0 while
// the acknowledge is not complete); the others send and then wait.
#pragma once

#include "board/bcLib.h"

#include <cstdint>

extern const char* bcCmdVersion;

// Command codes.
enum {
    BC_CMD_SYS_INIT = 0x110,
    BC_CMD_SYS_INFO_GET = 0x120,
    BC_CMD_SYS_FLASH_WRITE = 0x180,
    BC_CMD_JVS_SENSE = 0x210,
    BC_CMD_JVS_UPDATE = 0x220,
    BC_CMD_MEM_EEPROM_WRITE = 0x360,
    BC_CMD_MEM_EEPROM_READ = 0x370,
    BC_CMD_CHEAT_INIT = 0x410,
    BC_CMD_CHEAT_START = 0x430,
    BC_CMD_CHEAT_STOP = 0x440,
    BC_CMD_TEST_ETHER = 0xE30,
    BC_CMD_TEST_USB = 0xE40,
    BC_CMD_TEST_UART1 = 0xE50,
    BC_CMD_TEST_UART2 = 0xE60,
    BC_CMD_DEBUG_COMMAND = 0xF10,
    BC_CMD_MEM_READ = 0xF60, // also the debug memory copy
};

// The baseboard's system-information block as the host keeps it.
constexpr uint32_t BC_SYS_INFO_SIZE = 240;

// The network record of the flash image wrappers (24 bytes).
struct BC_NETWORK_PROPERTY {
    uint32_t word0;
    uint8_t ipAddress[4];
    uint8_t netmask[4];
    uint32_t extra[3];
};
static_assert(sizeof(BC_NETWORK_PROPERTY) == 24);

// The user name and password that the boot line carries. They default to the values
// the baseboard's firmware expects and can be replaced (before the write) so that
// a cabinet need not keep a fixed secret; they are never logged.
struct BC_BOOT_LOGIN {
    char user[32];
    char password[32];
};
void bcCmdSetBootLogin(const BC_BOOT_LOGIN* login); // null restores the defaults
void bcCmdGetBootLogin(BC_BOOT_LOGIN* login);

int bcCmdSysInitReq();
int bcCmdSysInitRet(int ticket, uint32_t* out);
int bcCmdSysFlashWrite(uint32_t flashAddr, uint32_t windowOffset, uint32_t size, uint32_t a4);
int bcCmdSysInfoGetReq(uint32_t windowOffset, uint32_t size);
int bcCmdSysInfoGet(uint8_t info[BC_SYS_INFO_SIZE]);
int bcCmdSysNetworkPropertyWrite(const BC_NETWORK_PROPERTY* rec);
int bcCmdSysNetworkPropertyRead(BC_NETWORK_PROPERTY* rec);
int bcCmdSysMacWrite(const uint8_t mac[6]);
int bcCmdSysProductSerialWrite(const char* text);
int bcCmdSysBaseboardPropertyRead(uint8_t out[56]);

int bcCmdJvsSense(uint32_t* out);
int bcCmdJvsSenseReq();
int bcCmdJvsSenseRet(int ticket, uint32_t* out);
int bcCmdJvsUpdateReq(uint32_t reqOffset, uint32_t reqLength, uint32_t ackOffset, uint32_t ackSize);
int bcCmdJvsUpdateRet(int ticket, uint32_t* ackOffset, uint32_t* ackLength);

int bcCmdMemReadReq(uint32_t windowOffset, uint32_t targetAddr, uint32_t size);
int bcCmdMemReadRet(int ticket);
int bcCmdMemEepromWriteReq(uint32_t a1, uint32_t a2, uint32_t a3);
int bcCmdMemEepromWriteRet(int ticket);
int bcCmdMemEepromWrite(uint32_t a1, uint32_t a2, uint32_t a3);
int bcCmdMemEepromReadReq(uint32_t a1, uint32_t a2, uint32_t a3);
int bcCmdMemEepromReadRet(int ticket);
int bcCmdMemEepromRead(uint32_t a1, uint32_t a2, uint32_t a3);
int bcCmdDbgMemCopyReq(uint32_t dst, uint32_t src, uint32_t size);
int bcCmdDbgMemCopyRet(int ticket, uint32_t* r0, uint32_t* r1, uint32_t* r2);
int bcCmdCheatInitReq();
int bcCmdCheatStartReq(uint32_t a1, uint32_t a2);
int bcCmdCheatStopReq();

int bcCmdTestEtherReq();
int bcCmdTestEtherRet(int ticket);
int bcCmdTestEther();
int bcCmdTestUsbReq();
int bcCmdTestUsbRet(int ticket);
int bcCmdTestUsb();
int bcCmdTestUart1Req();
int bcCmdTestUart1Ret(int ticket);
int bcCmdTestUart1();
int bcCmdTestUart2Req();
int bcCmdTestUart2Ret(int ticket);
int bcCmdTestUart2();

int bcCmdDebugCommandReq(uint32_t a1, uint32_t a2);
int bcCmdTestSdramSetup();
int bcCmdTestSdramResult();
int bcCmdTestMemory(int any, uint32_t usec);
