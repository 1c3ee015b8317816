/*
 * Reads, writes and copies bytes of an M24Cxx EEPROM through SMBus requests to the Linux i2c-dev
 * driver. amEepromInit must succeed first, because amEepromRead, amEepromWrite and amEepromCopy
 * take the descriptor from the shared context. Their calls pass through the M24Cxx functions,
 * which fit a 16-bit address into SMBus fields, and end in the one transfer ioctl in
 * amEepromSmbusAccess. The context and the chip's own address counter are shared without a lock,
 * so callers must take turns.
 */
#include "board/am_eeprom.h"

#include "board/am_debuglog.h"
#include "platform/PlSystem.h"

#include <cstring>
#include <fcntl.h>

const char* amEepromVersion = "am_eeprom ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amEepromDebugLevel = 0;

namespace {

constexpr const char* kDevice = "/dev/i2c/0";
constexpr unsigned long kI2cSlave = 0x0703;
constexpr unsigned long kI2cFuncs = 0x0705;
constexpr unsigned long kI2cSmbus = 0x0720;
// Issued before every byte read; the bus driver of the board expects it, others
// refuse it, and either answer is fine.
constexpr unsigned long kPreReadRequest = 0x1261;
// The 7-bit address without the read/write bit. On the wire it appears as 0xAE for writing and
// 0xAF for reading.
constexpr uint8_t kSlave = 0x57;
// The SMBus limit for the data of one block transfer.
constexpr int kBlockMax = 32;
constexpr uint32_t kCopyPiece = 256;

// An fd of -1 means that no bus is open. amEepromInit and amEepromExit restore these same values.
AM_EEPROM_CONTEXT amEepromContext = {0, -1, 0, AM_EEPROM_DEFAULT_WRITE_GAP};

struct RequiredFunction {
    uint32_t flag;
    const char* message;
};

// Tested from the top, so the log names only the first function the adapter lacks.
const RequiredFunction kRequired[] = {
    {0x00020000, "amEepromInit: AM_EEPROM_FUNC_READ_BYTE not available.\n"},
    {0x00040000, "amEepromInit: AM_EEPROM_FUNC_WRITE_BYTE not available.\n"},
    {0x00080000, "amEepromInit: AM_EEPROM_FUNC_READ_BYTE_DATA not available.\n"},
    {0x00100000, "amEepromInit: AM_EEPROM_FUNC_WRITE_BYTE_DATA not available.\n"},
    {0x00200000, "amEepromInit: AM_EEPROM_FUNC_READ_WORD_DATA not available.\n"},
    {0x00400000, "amEepromInit: AM_EEPROM_FUNC_WRITE_WORD_DATA not available.\n"},
    {0x01000000, "amEepromInit: AM_EEPROM_FUNC_READ_BLOCK_DATA not available.\n"},
    {0x02000000, "amEepromInit: AM_EEPROM_FUNC_WRITE_BLOCK_DATA not available.\n"},
};

} // namespace

const AM_EEPROM_CONTEXT* amEepromGetContext() { return &amEepromContext; }

// Returns -1 if the device cannot be opened and -2 if the adapter or slave address is refused. The
// context is filled only after every check has passed, so a failed start leaves fd at -1.
int amEepromInit()
{
    amEepromContext = {0, -1, 0, AM_EEPROM_DEFAULT_WRITE_GAP};
    int fd = PlOpen(kDevice, O_RDWR);
    // Descriptor 0 counts as a failure too, but it is open and has to be closed. amEepromExit
    // likewise closes only values above 0.
    if (fd < 1) {
        if (fd >= 0)
            PlClose(fd);
        amDebugLog(amEepromDebugLevel, "amEepromInit: open failed.\n");
        return -1;
    }
    // The driver stores an unsigned long here, so a 32-bit variable would be overrun on a 64-bit
    // system.
    unsigned long functions = 0;
    const char* failure = nullptr;
    if (PlIoctl(fd, kI2cFuncs, &functions) < 0) {
        failure = "amEepromInit: ioctl(func) failed.\n";
    } else {
        for (const RequiredFunction& r : kRequired) {
            if (!(functions & r.flag)) {
                failure = r.message;
                break;
            }
        }
    }
    // This request takes the address itself as its argument, not a pointer to it, hence the cast.
    // It binds the descriptor, so later transfers do not name the slave.
    if (!failure && PlIoctl(fd, kI2cSlave, reinterpret_cast<void*>(static_cast<unsigned long>(kSlave))) < 0)
        failure = "amEepromInit: ioctl(port) failed.\n";
    if (failure) {
        amDebugLog(amEepromDebugLevel, "%s", failure);
        PlClose(fd);
        return -2;
    }
    amEepromContext.fd = fd;
    amEepromContext.functions = static_cast<uint32_t>(functions);
    amEepromContext.started = 1;
    return 0;
}

// Also puts the write gap back to its default. A second call finds fd at -1 and closes nothing.
int amEepromExit()
{
    if (amEepromContext.fd > 0)
        PlClose(amEepromContext.fd);
    amEepromContext = {0, -1, 0, AM_EEPROM_DEFAULT_WRITE_GAP};
    return 0;
}

// Sets the pause after each write, in microseconds. Call it after amEepromInit, which resets the
// gap. Other names and null are ignored.
void amEepromSetWorkaround(const char* name, uint32_t value)
{
    if (name && strcmp(name, "i2csleep") == 0)
        amEepromContext.writeGap = value;
}

// size is the transaction type, not a byte count, and it decides what data must point to: one
// byte, two bytes for a word, or a length byte followed by the block.
int amEepromSmbusAccess(int fd, uint8_t readWrite, uint8_t command, uint32_t size, void* data)
{
    AM_EEPROM_SMBUS_IOCTL_DATA request = {readWrite, command, size, data};
    if (PlIoctl(fd, kI2cSmbus, &request) < 0) {
        amDebugLog(amEepromDebugLevel, "amEepromSmbusAccess: access error. (access=%c, cmd=%02X, type=%08X)\n",
            readWrite == AM_EEPROM_SMBUS_READ ? 'r' : 'w', command, size);
        return -6;
    }
    return 0;
}

// Sends no address, so the chip answers from its internal address counter. A null value discards
// the byte.
int amEepromReadByte(int fd, uint8_t* value)
{
    uint8_t data[2] = {};
    int r = amEepromSmbusAccess(fd, AM_EEPROM_SMBUS_READ, 0, AM_EEPROM_SMBUS_BYTE, data);
    if (r == 0 && value)
        *value = data[0];
    return r;
}

// A lone byte travels in the command field, so there is no data buffer.
int amEepromWriteByte(int fd, uint8_t value)
{
    return amEepromSmbusAccess(fd, AM_EEPROM_SMBUS_WRITE, value, AM_EEPROM_SMBUS_BYTE, nullptr);
}

int amEepromReadByteData(int fd, uint8_t command, uint8_t* value)
{
    uint8_t data[2] = {};
    int r = amEepromSmbusAccess(fd, AM_EEPROM_SMBUS_READ, command, AM_EEPROM_SMBUS_BYTE_DATA, data);
    if (r == 0 && value)
        *value = data[0];
    return r;
}

int amEepromWriteByteData(int fd, uint8_t command, uint8_t value)
{
    uint8_t data[2] = {value, 0};
    return amEepromSmbusAccess(fd, AM_EEPROM_SMBUS_WRITE, command, AM_EEPROM_SMBUS_BYTE_DATA, data);
}

int amEepromReadWordData(int fd, uint8_t command, uint16_t* value)
{
    uint8_t data[2] = {};
    int r = amEepromSmbusAccess(fd, AM_EEPROM_SMBUS_READ, command, AM_EEPROM_SMBUS_WORD_DATA, data);
    // Low byte first: 0x34 then 0x12 gives 0x1234.
    if (r == 0 && value)
        *value = static_cast<uint16_t>(data[0] | (data[1] << 8));
    return r;
}

int amEepromWriteWordData(int fd, uint8_t command, uint16_t value)
{
    // The SMBus word goes out low byte first.
    uint8_t data[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return amEepromSmbusAccess(fd, AM_EEPROM_SMBUS_WRITE, command, AM_EEPROM_SMBUS_WORD_DATA, data);
}

// Returns the number of bytes received or a negative code. No capacity is passed, so out must have
// room for 32 bytes.
int amEepromReadBlockData(int fd, uint8_t command, void* out)
{
    // Length byte, 32 data bytes and one spare. The driver copies its whole 34-byte block even
    // when the data is shorter.
    uint8_t block[kBlockMax + 2] = {};
    int r = amEepromSmbusAccess(fd, AM_EEPROM_SMBUS_READ, command, AM_EEPROM_SMBUS_BLOCK_DATA, block);
    if (r < 0)
        return r;
    int n = block[0] > kBlockMax ? kBlockMax : block[0];
    if (out)
        memcpy(out, block + 1, static_cast<size_t>(n));
    return n;
}

int amEepromWriteBlockData(int fd, uint8_t command, uint8_t length, const void* data)
{
    // Checked before the copy, which would otherwise overrun block. An empty block may come with a
    // null pointer.
    if (length > kBlockMax || (length > 0 && !data))
        return -6;
    uint8_t block[kBlockMax + 2] = {};
    block[0] = length;
    if (length > 0)
        memcpy(block + 1, data, length);
    return amEepromSmbusAccess(fd, AM_EEPROM_SMBUS_WRITE, command, AM_EEPROM_SMBUS_BLOCK_DATA, block);
}

// Sets the chip's address counter with a write that stops after the two address bytes, so nothing
// is stored, then reads one byte from there. Address 0x1234 goes out as command 0x12 and data
// 0x34.
int amEepromM24CxxRandomAddressRead(int fd, uint16_t address, uint8_t* value)
{
    if (amEepromWriteByteData(fd, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF)) < 0) {
        amDebugLog(amEepromDebugLevel, "amEepromM24CxxRandomAddressRead: read error 1. (adr=%04X)\n", address);
        return -3;
    }
    if (amEepromReadByte(fd, value) < 0) {
        amDebugLog(amEepromDebugLevel, "amEepromM24CxxRandomAddressRead: read error 2. (adr=%04X)\n", address);
        return -4;
    }
    return 0;
}

// Relies on the counter, which the chip advances after each byte read. It continues correctly only
// if nothing else has addressed the chip since.
int amEepromM24CxxCurrentAddressRead(int fd, uint8_t* value)
{
    if (amEepromReadByte(fd, value) < 0) {
        // The backslashes keep the question marks and the bracket from forming a trigraph.
        amDebugLog(amEepromDebugLevel, "amEepromM24CxxCurrentAddressRead: read error 2. (adr=?\?\?)\n");
        return -4;
    }
    return 0;
}

int amEepromM24CxxByteWrite(int fd, uint16_t address, uint8_t value)
{
    // On the bus: address high (the command), address low, value.
    uint16_t word = static_cast<uint16_t>((value << 8) | (address & 0xFF));
    // Address 0x1234 with value 0xAB gives command 0x12 and word 0xAB34, sent as 0x34 and then
    // 0xAB.
    if (amEepromWriteWordData(fd, static_cast<uint8_t>(address >> 8), word) < 0) {
        amDebugLog(amEepromDebugLevel, "amEepromM24CxxByteWrite: write error. (adr=%04X)\n", address);
        return -5;
    }
    // The chip does not answer while it stores the byte, so the next access has to wait for that
    // to end.
    PlSleepMicro(amEepromContext.writeGap);
    return 0;
}

int amEepromM24CxxPageWrite(int fd, uint16_t address, uint8_t length, const void* data)
{
    uint8_t block[kBlockMax];
    // The low address byte takes the first of the 32 block bytes, which leaves at most 31 for
    // data.
    if (length >= kBlockMax || (length > 0 && !data)) {
        amDebugLog(amEepromDebugLevel, "amEepromM24CxxPageWrite: write error. (adr=%04X)\n", address);
        return -5;
    }
    block[0] = static_cast<uint8_t>(address & 0xFF);
    if (length > 0)
        memcpy(block + 1, data, length);
    if (amEepromWriteBlockData(fd, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(length + 1), block) < 0) {
        amDebugLog(amEepromDebugLevel, "amEepromM24CxxPageWrite: write error. (adr=%04X)\n", address);
        return -5;
    }
    PlSleepMicro(amEepromContext.writeGap);
    return 0;
}

// Addresses the chip once and lets its counter supply the following bytes. On failure it returns
// -3 or -4, and the bytes read before that stay in the buffer. A size of 0 succeeds without
// touching the bus.
int amEepromRead(uint32_t address, void* buffer, uint32_t size)
{
    if (!buffer) {
        amDebugLog(amEepromDebugLevel, "amEepromRead: argument error.\n");
        return -1;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int fd = amEepromContext.fd;
    for (uint32_t i = 0; i < size; ++i) {
        PlIoctl(fd, kPreReadRequest, nullptr);
        uint32_t at = address + i;
        // Only the low 16 bits reach the chip, so address + size must stay within 0x10000.
        int r = i == 0 ? amEepromM24CxxRandomAddressRead(fd, static_cast<uint16_t>(at), &out[i])
                       : amEepromM24CxxCurrentAddressRead(fd, &out[i]);
        if (r < 0) {
            amDebugLog(amEepromDebugLevel, "amEepromRead: read error. (adr=%04X)\n", at);
            return r;
        }
    }
    return 0;
}

// Takes the buffer first, unlike amEepromRead. Each byte is a write of its own with its own gap,
// so page boundaries need no care but 256 bytes cost 256 pauses. After a failure the earlier bytes
// stay written.
int amEepromWrite(const void* buffer, uint32_t address, uint32_t size)
{
    if (!buffer) {
        amDebugLog(amEepromDebugLevel, "amEepromWrite: argument error.\n");
        return -1;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    for (uint32_t i = 0; i < size; ++i) {
        uint32_t at = address + i;
        int r = amEepromM24CxxByteWrite(amEepromContext.fd, static_cast<uint16_t>(at), in[i]);
        if (r < 0) {
            amDebugLog(amEepromDebugLevel, "amEepromWrite: write error. (adr=%04X)\n", at);
            return r;
        }
    }
    return 0;
}

// Copies upwards in pieces: 600 bytes go as 256, 256 and 88. The target must not start inside the
// source range, or later pieces may read bytes already overwritten: copying 512 bytes from 0 to 16
// changes 256 to 271 before they are read.
int amEepromCopy(uint32_t from, uint32_t to, uint32_t size)
{
    uint8_t piece[kCopyPiece];
    while (size > 0) {
        uint32_t n = size < kCopyPiece ? size : kCopyPiece;
        int r = amEepromRead(from, piece, n);
        if (r < 0)
            return r;
        // A failure here leaves the earlier pieces, and perhaps part of this one, in the target.
        r = amEepromWrite(piece, to, n);
        if (r < 0)
            return r;
        from += n;
        to += n;
        size -= n;
    }
    return 0;
}
