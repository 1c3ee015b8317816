/*
 * Simulates the chipset of a board: general-purpose I/O and power-management registers reached by
 * port I/O, a 256-byte configuration space that says where those ports sit, and a sysctl that
 * reports sensor readings. One process-wide Chipset holds the state, and its mutex guards every
 * access. PlSimBoardInstall settles the port bases, fills the registers and reads the switches
 * before it registers the handlers. The port handlers and the functions at the end share the same
 * register maps, so an LED line driven by a port write shows in PlSimChipsetGetLeds, and switches
 * set there show in the next port read.
 */
#include "platform/PlSimBoard.h"
#include "platform/PlSimJvs.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

// Register offsets within the general-purpose I/O and power-management blocks.
constexpr uint16_t kGpioUseSel = 0x00;
constexpr uint16_t kGpioLevel = 0x0C;
constexpr uint16_t kGpioLevel2 = 0x38;
constexpr int kSwitchLine[8] = {2, 3, 4, 7, 8, 9, 10, 11};
constexpr int kLedLine[2] = {20, 19};
constexpr int kSensorTypes = 12;

// The lock covers all the other fields. It is not recursive, so code that holds it must not call a
// function here that takes it again. The register maps are keyed by offset from the base, so
// moving a base leaves them valid, and an offset never stored reads as 0.
struct Chipset {
    std::mutex lock;
    uint16_t gpioBase = PL_SIM_GPIO_BASE;
    uint16_t pmBase = PL_SIM_PM_BASE;
    std::map<uint16_t, uint32_t> gpio; // by offset
    std::map<uint16_t, uint32_t> pm;
    uint8_t switches = 0;
    bool configPresent = true;
    bool sensorsPresent = true;
    int sensor[kSensorTypes] = {};
};

Chipset& TheChipset()
{
    static Chipset c;
    return c;
}

// Decimal, or hex after "0x": a leading zero does not make a number octal, since
// operators write "0100" meaning one hundred. Anything else is reported and counts as 0.
uint8_t SwitchesFromEnvironment()
{
    const char* s = PlGetSetting("VARN_DIPSW");
    if (!s || !*s)
        return 0;
    const bool hex = (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'));
    const char* digits = hex ? s + 2 : s;
    unsigned v = 0;
    // A bare "0x" has no digits and is refused.
    bool ok = *digits != 0;
    for (const char* p = digits; ok && *p; ++p) {
        int d = -1;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (hex && *p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (hex && *p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        // For a bad character d is -1 and this sum is meaningless, but the next line then rejects
        // it. The loop ends once v passes 255, so v is at most 255 here and the product cannot
        // overflow: "256" stops at 25 * 10 + 6.
        v = v * (hex ? 16 : 10) + unsigned(d);
        ok = d >= 0 && v <= 0xFF;
    }
    if (!ok) {
        fprintf(stderr, "VARN_DIPSW=\"%.64s\" is not a number from 0 to 255 (decimal or 0x hex); the switches read 0\n", s);
        return 0;
    }
    return static_cast<uint8_t>(v);
}

// The caller holds c.lock. Port bases, switches and the two presence flags are left alone; callers
// set those themselves.
void PowerOnRegisters(Chipset& c)
{
    c.gpio.clear();
    c.pm.clear();
    c.gpio[kGpioUseSel] = 0x1A003180;
    c.gpio[kGpioLevel] = 0xFFFFFFFF; // LEDs dark: their lines idle high
    c.gpio[kGpioLevel2] = 0xFFFFFFFF;
    // The index is the sysctl sensor number less 1000, so 12000 answers for 1003.
    static const int defaults[kSensorTypes] = {1500, 3300, 5000, 12000, 2500, 2900, 3100, 0, 0, 4150, 3800, 2700};
    memcpy(c.sensor, defaults, sizeof c.sensor);
}

void PutWord(uint8_t* p, uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(w >> (8 * i));
}

// The LPC bridge's configuration space: the two port bases with their I/O bit.
class ChipsetConfigDevice : public PlDevice {
public:
    // The bases are copied once, when the device is opened, so they must be settled by then; the
    // factory runs PlSimBoardInstall first for that reason.
    ChipsetConfigDevice()
    {
        Chipset& c = TheChipset();
        std::lock_guard<std::mutex> lock(c.lock);
        PutWord(config_ + 0x40, c.pmBase | 1u);
        PutWord(config_ + 0x58, c.gpioBase | 1u);
    }
    ssize_t Read(void* buf, size_t size) override
    {
        // Lseek keeps position_ within 0 to 256, so the subtraction cannot wrap. At position 250 a
        // request for 16 bytes gets 6, and at 256 it gets 0, the end of the file.
        size_t n = std::min(size, sizeof config_ - position_);
        memcpy(buf, config_ + position_, n);
        position_ += n;
        return static_cast<ssize_t>(n);
    }
    int64_t Lseek(int64_t offset, int whence) override
    {
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(position_) : sizeof config_;
        int64_t to = base + offset;
        // Position 256, just past the last byte, is allowed. A refused seek leaves the position
        // where it was.
        if (to < 0 || to > static_cast<int64_t>(sizeof config_)) {
            errno = EINVAL;
            return -1;
        }
        position_ = static_cast<size_t>(to);
        return to;
    }

private:
    uint8_t config_[256] = {};
    size_t position_ = 0;
};

// Serves either block: the flag picks both the base and the register map.
class ChipsetPorts : public PlPortHandler {
public:
    explicit ChipsetPorts(bool gpio) : gpio_(gpio) {}
    uint32_t In(uint16_t port, int width) override
    {
        Chipset& c = TheChipset();
        std::lock_guard<std::mutex> lock(c.lock);
        uint16_t base = gpio_ ? c.gpioBase : c.pmBase;
        // Registers are stored as aligned 32-bit words. A 2-byte read at base + 0x0E uses register
        // 0x0C shifted right by 16.
        uint16_t reg = static_cast<uint16_t>((port - base) & ~3);
        int shift = 8 * ((port - base) & 3);
        uint32_t v = Register(c, reg);
        v >>= shift;
        // Width 4 is handled apart because shifting a 32-bit value by 32 is undefined.
        return width == 4 ? v : v & ((1u << (8 * width)) - 1);
    }
    void Out(uint16_t port, uint32_t value, int width) override
    {
        Chipset& c = TheChipset();
        std::lock_guard<std::mutex> lock(c.lock);
        uint16_t base = gpio_ ? c.gpioBase : c.pmBase;
        uint16_t reg = static_cast<uint16_t>((port - base) & ~3);
        int shift = 8 * ((port - base) & 3);
        // Only the addressed bytes change: a 1-byte write at offset 0x0E has mask 0x00FF0000, and
        // the other three bytes keep their values.
        uint32_t mask = (width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1) << shift;
        auto& regs = gpio_ ? c.gpio : c.pm;
        regs[reg] = (regs[reg] & ~mask) | ((value << shift) & mask);
    }

private:
    // The caller holds c.lock. The switches are laid over a copy, so a program's writes to those
    // lines stay in the map but never show in what it reads back.
    uint32_t Register(Chipset& c, uint16_t reg)
    {
        auto& regs = gpio_ ? c.gpio : c.pm;
        uint32_t v = regs[reg];
        if (gpio_ && reg == kGpioLevel2) {
            // The switch lines are inputs, active low: a switch that is on pulls low.
            for (int k = 0; k < 8; ++k) {
                if (c.switches & (1u << k))
                    v &= ~(1u << kSwitchLine[k]);
                else
                    v |= 1u << kSwitchLine[k];
            }
        }
        return v;
    }
    bool gpio_;
};

// Answers two names: {7, 2, 1} gives the chip id, and {7, 2, chip id, 1000 + type} gives one
// sensor. Other names fail with ENOTDIR, as does every name while the sensors are marked absent.
int SensorSysctl(const int* name, int nlen, void* oldval, size_t* oldlen, const void*, size_t)
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    if (!c.sensorsPresent || !name || nlen < 3 || name[0] != 7 || name[1] != 2 || !oldval || !oldlen) {
        errno = ENOTDIR;
        return -1;
    }
    int values[3] = {0, 0, 0};
    int count = 0;
    if (nlen == 3 && name[2] == 1) {
        values[0] = PL_SIM_SENSOR_CHIP_ID;
        count = 1;
    } else if (nlen == 4 && name[2] == PL_SIM_SENSOR_CHIP_ID && name[3] >= 1000 && name[3] < 1000 + kSensorTypes) {
        int type = name[3] - 1000;
        int v = c.sensor[type];
        // These types report two numbers and the others three: 2900 gives {1450, 2900}, while 1500
        // gives {1650, 1350, 1500}.
        if (type >= 5 && type <= 8) {
            values[0] = v / 2; // minimum
            values[1] = v;
            count = 2;
        } else {
            values[0] = v + v / 10; // limits around the reading
            values[1] = v - v / 10;
            values[2] = v;
            count = 3;
        }
    } else {
        errno = ENOTDIR;
        return -1;
    }
    size_t bytes = static_cast<size_t>(count) * sizeof(int);
    // A buffer that is too small gets nothing, and *oldlen is left unchanged.
    if (*oldlen < bytes) {
        errno = ENOMEM;
        return -1;
    }
    memcpy(oldval, values, bytes);
    *oldlen = bytes;
    return 0;
}

// Port I/O is always simulated, so when a real configuration space is readable the
// simulated ports must sit where it says.
void TakeRealBases(Chipset& c)
{
    int fd = open(PL_SIM_CHIPSET_CONFIG, O_RDONLY);
    if (fd < 0)
        return;
    uint8_t config[256] = {};
    ssize_t n = read(fd, config, sizeof config);
    close(fd);
    // The word at 0x58 ends at byte 0x5B, so a shorter read cannot supply both bases and the
    // defaults stay.
    if (n < 0x5C)
        return;
    auto word = [&](int at) {
        return uint32_t(config[at]) | (uint32_t(config[at + 1]) << 8) | (uint32_t(config[at + 2]) << 16) |
               (uint32_t(config[at + 3]) << 24);
    };
    uint16_t pm = static_cast<uint16_t>(word(0x40) & ~1u);
    uint16_t gpio = static_cast<uint16_t>(word(0x58) & ~1u);
    // Both bases are taken or neither. The limits keep each block inside the 16-bit port range:
    // 0xFF80 + 0x7F and 0xFFC0 + 0x3F are both 0xFFFF.
    if (pm != 0 && gpio != 0 && pm <= 0xFF80 && gpio <= 0xFFC0) {
        c.pmBase = pm;
        c.gpioBase = gpio;
    }
}

} // namespace

void PlSimBoardInstall()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Chipset& c = TheChipset();
        // Copied out under the lock so that the registrations below run with it released.
        uint16_t gpio, pm;
        {
            std::lock_guard<std::mutex> lock(c.lock);
            TakeRealBases(c);
            PowerOnRegisters(c);
            c.switches = SwitchesFromEnvironment();
            gpio = c.gpioBase;
            pm = c.pmBase;
        }
        PlRegisterPorts(pm, static_cast<uint16_t>(pm + 0x7F), std::make_shared<ChipsetPorts>(false));
        PlRegisterPorts(gpio, static_cast<uint16_t>(gpio + 0x3F), std::make_shared<ChipsetPorts>(true));
        PlSetSysctlHandler(SensorSysctl);
    });
}

PlDeviceFactory PlSimChipsetConfigFactory()
{
    return [](const char*, int) -> std::unique_ptr<PlDevice> {
        // Must come before the lock is taken, since the installation takes the same lock.
        PlSimBoardInstall();
        {
            Chipset& c = TheChipset();
            std::lock_guard<std::mutex> lock(c.lock);
            if (!c.configPresent) {
                errno = ENOENT;
                return nullptr;
            }
        }
        return std::make_unique<ChipsetConfigDevice>();
    };
}

// The port bases stay as they are, because the handlers are registered at them. The environment
// setting is read afresh on each reset.
void PlSimChipsetResetState()
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    PowerOnRegisters(c);
    c.switches = SwitchesFromEnvironment();
    c.configPresent = true;
    c.sensorsPresent = true;
}

void PlSimBoardReset(int jvsBoards)
{
    // Installing first matters: a first installation after the reset would overwrite switches and
    // registers set in between.
    PlSimBoardInstall();
    PlSimChipsetResetState();
    PlSimJvsReset(jvsBoards);
    PlSimBaseboardResetState();
}

void PlSimChipsetSetSwitches(uint8_t bits)
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    c.switches = bits;
}

uint8_t PlSimChipsetGetSwitches()
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    return c.switches;
}

uint8_t PlSimChipsetGetLeds()
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    uint32_t level = c.gpio[kGpioLevel];
    uint8_t lit = 0;
    for (int k = 0; k < 2; ++k)
        if ((level & (1u << kLedLine[k])) == 0)
            lit = static_cast<uint8_t>(lit | (1u << k));
    return lit;
}

// Returns the stored word without the switch overlay. Port writes are filed under multiples of 4,
// so the offset should be one too.
uint32_t PlSimChipsetGpioRegister(uint16_t offset)
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    return c.gpio[offset];
}

uint32_t PlSimChipsetPmRegister(uint16_t offset)
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    return c.pm[offset];
}

// Affects later opens only; a device already open keeps answering.
void PlSimChipsetSetConfigPresent(bool present)
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    c.configPresent = present;
}

void PlSimSensorsSetPresent(bool present)
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    c.sensorsPresent = present;
}

// A type out of range is ignored. The value lasts until the next reset restores the defaults.
void PlSimSensorsSetValue(int type, int value)
{
    Chipset& c = TheChipset();
    std::lock_guard<std::mutex> lock(c.lock);
    if (type >= 0 && type < kSensorTypes)
        c.sensor[type] = value;
}
