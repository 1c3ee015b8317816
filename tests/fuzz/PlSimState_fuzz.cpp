// fuzz-libs: board platform
// The simulated board's two state files as anything may have left them: the backup
// SRAM is loaded at power-on (a file of the wrong size keeps the bytes it has and the
// rest of the chip reads as cleared),
// the EEPROM reads its file byte by byte (0xFF past a short end); a write then lasts.
#include "board/bcLib.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSimEeprom.h"
#include "platform/PlSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Root()
{
    static const std::string root = [] {
        std::string r = "/tmp/varn-state-fuzz-" + std::to_string(getpid());
        PlSetRoot(r.c_str());
        PlSetDeviceMode(PL_DEVICE_SIMULATED);
        return r;
    }();
    return root;
}

void Store(const char* file, const uint8_t* data, size_t size)
{
    if (!PlWriteFileAtomic(file, data, size))
        abort();
}

// Large buffers are made once: 32-bit sanitizer runs under emulation have little
// address space to spare for an allocation of the chip's size on every input.
std::vector<uint8_t>& Buffer(int which)
{
    static std::vector<uint8_t> buffers[3] = {std::vector<uint8_t>(PL_SIM_SRAM_SIZE + 1),
                                              std::vector<uint8_t>(PL_SIM_SRAM_SIZE + 1),
                                              std::vector<uint8_t>(PL_SIM_SRAM_SIZE + 1)};
    return buffers[which];
}

// The file's bytes into buffer `which`; the count read (at most the chip's size + 1).
size_t Load(const char* file, int which)
{
    std::vector<uint8_t>& b = Buffer(which);
    FILE* fp = PlFopen(file, "rb");
    if (!fp)
        return 0;
    size_t n = fread(b.data(), 1, b.size(), fp);
    fclose(fp);
    return n;
}

void Sram(const uint8_t* data, size_t size, bool whole)
{
    std::vector<uint8_t>& file = Buffer(0);
    size_t length = whole ? PL_SIM_SRAM_SIZE : size;
    for (size_t i = 0; i < length; ++i)
        file[i] = size ? data[i % size] : 0;
    Store(PL_SIM_SRAM_FILE, file.data(), length);
    PlSimBoardReset(0); // power-on loads the file
    std::vector<uint8_t>& chip = Buffer(1);
    PlSimBaseboardReadSram(0, chip.data(), PL_SIM_SRAM_SIZE);
    if (Load(PL_SIM_SRAM_FILE, 2) != PL_SIM_SRAM_SIZE)
        abort(); // made whole at power-on
    if (length == PL_SIM_SRAM_SIZE) {
        if (memcmp(chip.data(), file.data(), PL_SIM_SRAM_SIZE) != 0)
            abort();
    } else {
        for (size_t i = 0; i < PL_SIM_SRAM_SIZE; ++i) {
            const uint8_t kept = i < length ? file[i] : 0;
            if (chip[i] != kept || Buffer(2)[i] != kept)
                abort(); // the bytes present and a cleared rest, in memory and in the file
        }
    }
    auto dev = PlSimBaseboardFactory()(PL_SIM_BASEBOARD_DEVICE, 0);
    if (!dev)
        abort();
    const uint32_t at = size >= 4 ? (uint32_t(data[0]) << 10 | data[1]) % (PL_SIM_SRAM_SIZE - 4) : 0;
    const uint8_t value[4] = {0xA5, 0x5A, uint8_t(size), 0x01};
    BC_SRAM_WRITE_REQ w{at, value, 4};
    if (dev->Ioctl(BC_IOCTL_SRAM_WRITE, &w) != 0)
        abort();
    if (Load(PL_SIM_SRAM_FILE, 2) != PL_SIM_SRAM_SIZE || memcmp(Buffer(2).data() + at, value, 4) != 0)
        abort(); // the write reached the file
}

void Eeprom(const uint8_t* data, size_t size)
{
    Store(PL_SIM_EEPROM_FILE, data, size);
    PlSimEepromOptions options;
    options.writeCycleMicro = 0;
    auto dev = PlMakeSimEeprom(options);
    if (!dev)
        abort();
    if (dev->Ioctl(PL_I2C_SLAVE, reinterpret_cast<void*>(uintptr_t(PL_SIM_EEPROM_SLAVE))) != 0)
        abort();
    for (uint32_t address = 0; address < PL_SIM_EEPROM_SIZE; address += 97) {
        uint8_t low = uint8_t(address);
        PlI2cSmbusIoctlData set{0, uint8_t(address >> 8), 2, &low};
        uint8_t got = 0;
        PlI2cSmbusIoctlData read{1, uint8_t(address >> 8), 1, &got};
        if (dev->Ioctl(PL_I2C_SMBUS, &set) != 0 || dev->Ioctl(PL_I2C_SMBUS, &read) != 0)
            abort();
        if (got != (address < size ? data[address] : 0xFF))
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Root();
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    if (mode & 1)
        Eeprom(data, size);
    else
        Sram(data, size, (mode & 2) != 0);
    return 0;
}
