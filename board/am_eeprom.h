// Main-board EEPROM driver: an M24Cxx-type serial EEPROM with 16-bit addresses at
// slave address 0x57, reached by SMBus transfers through the Linux I2C device.
#pragma once

#include <cstddef>
#include <cstdint>

// The I2C device's SMBus transfer record (request 0x0720).
struct AM_EEPROM_SMBUS_IOCTL_DATA {
    uint8_t readWrite; // 1 read, 0 write
    uint8_t command;
    uint32_t size;     // 1 byte, 2 byte data, 3 word data, 5 block data
    void* data;
};
static_assert(sizeof(AM_EEPROM_SMBUS_IOCTL_DATA) == 12);
static_assert(offsetof(AM_EEPROM_SMBUS_IOCTL_DATA, size) == 4);
static_assert(offsetof(AM_EEPROM_SMBUS_IOCTL_DATA, data) == 8);

enum {
    AM_EEPROM_SMBUS_WRITE = 0,
    AM_EEPROM_SMBUS_READ = 1,
    AM_EEPROM_SMBUS_BYTE = 1,
    AM_EEPROM_SMBUS_BYTE_DATA = 2,
    AM_EEPROM_SMBUS_WORD_DATA = 3,
    AM_EEPROM_SMBUS_BLOCK_DATA = 5,
};

struct AM_EEPROM_CONTEXT {
    int started;
    int fd;             // -1 when closed
    uint32_t functions; // the bus's function flags
    uint32_t writeGap;  // microseconds slept after every write, for the chip's write cycle
};

constexpr uint32_t AM_EEPROM_SIZE = 0x2000;
constexpr uint32_t AM_EEPROM_DEFAULT_WRITE_GAP = 1500;

extern const char* amEepromVersion;
extern int amEepromDebugLevel;

int amEepromInit();
int amEepromExit();
int amEepromRead(uint32_t address, void* buffer, uint32_t size);
int amEepromWrite(const void* buffer, uint32_t address, uint32_t size);
int amEepromCopy(uint32_t from, uint32_t to, uint32_t size);
void amEepromSetWorkaround(const char* name, uint32_t value);
// The module's state, for diagnostics and tests.
const AM_EEPROM_CONTEXT* amEepromGetContext();

int amEepromSmbusAccess(int fd, uint8_t readWrite, uint8_t command, uint32_t size, void* data);
int amEepromReadByte(int fd, uint8_t* value);
int amEepromWriteByte(int fd, uint8_t value);
int amEepromReadByteData(int fd, uint8_t command, uint8_t* value);
int amEepromWriteByteData(int fd, uint8_t command, uint8_t value);
int amEepromReadWordData(int fd, uint8_t command, uint16_t* value);
int amEepromWriteWordData(int fd, uint8_t command, uint16_t value);
int amEepromReadBlockData(int fd, uint8_t command, void* out);
int amEepromWriteBlockData(int fd, uint8_t command, uint8_t length, const void* data);

int amEepromM24CxxRandomAddressRead(int fd, uint16_t address, uint8_t* value);
int amEepromM24CxxCurrentAddressRead(int fd, uint8_t* value);
int amEepromM24CxxByteWrite(int fd, uint16_t address, uint8_t value);
int amEepromM24CxxPageWrite(int fd, uint16_t address, uint8_t length, const void* data);
