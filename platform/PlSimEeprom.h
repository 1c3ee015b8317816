// Simulated main-board EEPROM behind the I2C bus "/dev/i2c/0".
//
// An 8 KB serial EEPROM with 16-bit addresses answers at slave address 0x57 through
// the Linux I2C device interface (I2C_FUNCS, I2C_SLAVE, I2C_SMBUS). Its contents live
// in a file under the state folder (PlGetRoot), shared by every program and kept
// across runs; a missing file reads as an erased chip (all 0xFF), so every stored
// record fails its check and the programs write their defaults back.
// A file that may be read but not written (a read-only file or mount) still answers
// with its records; every write to it then fails and is reported.
//
// Every byte the chip accepts is written to the file before the transfer returns, so
// a process killed at any point leaves each byte either old or new, never torn. Like
// the real part, the chip does not answer while an internal write cycle runs; the
// cycle is timed on the platform clock, so a manual clock makes writes instant.
#pragma once

#include "platform/PlSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr const char* PL_SIM_EEPROM_DEVICE = "/dev/i2c/0";
constexpr const char* PL_SIM_EEPROM_FILE = "/sim/eeprom.bin"; // under the state folder
constexpr uint32_t PL_SIM_EEPROM_SIZE = 0x2000;
constexpr uint8_t PL_SIM_EEPROM_SLAVE = 0x57;
constexpr uint32_t PL_SIM_EEPROM_PAGE = 32;

// The Linux I2C device interface's requests and SMBus transfer record.
constexpr unsigned long PL_I2C_SLAVE = 0x0703;
constexpr unsigned long PL_I2C_FUNCS = 0x0705;
constexpr unsigned long PL_I2C_SMBUS = 0x0720;

struct PlI2cSmbusIoctlData {
    uint8_t read_write; // 1 read, 0 write
    uint8_t command;
    uint32_t size;      // 1 byte, 2 byte data, 3 word data, 5 block data
    void* data;         // byte, 16-bit word, or block of a length byte and up to 32 bytes
};
static_assert(sizeof(PlI2cSmbusIoctlData) == 12);

// One SMBus transfer as the chip saw it: for writes the bytes after the command, for
// reads the bytes it answered.
struct PlSimEepromTransfer {
    uint8_t readWrite;
    uint8_t command;
    uint32_t size;
    std::vector<uint8_t> bytes;
    bool operator==(const PlSimEepromTransfer&) const = default;
};

struct PlSimEepromOptions {
    std::string file = PL_SIM_EEPROM_FILE; // resolved under the state folder
    uint32_t writeCycleMicro = 1000;       // the chip is deaf this long after a write
    uint32_t functions = 0x0FFF0000 | 1;   // what I2C_FUNCS reports
    // Test hooks: a transfer for which fail returns true is not acknowledged (EIO);
    // log receives every acknowledged transfer; afterWrite runs once a byte is stored.
    std::function<bool(const PlSimEepromTransfer&)> fail;
    std::shared_ptr<std::vector<PlSimEepromTransfer>> log;
    std::function<void()> afterWrite;
};

std::unique_ptr<PlDevice> PlMakeSimEeprom(const PlSimEepromOptions& options);
// The factory the platform routes "/dev/i2c/0" to.
PlDeviceFactory PlSimEepromFactory();
