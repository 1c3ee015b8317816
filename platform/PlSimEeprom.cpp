#include "platform/PlSimEeprom.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : uint32_t { kByte = 1, kByteData = 2, kWordData = 3, kBlockData = 5 };
constexpr uint32_t kAddressMask = PL_SIM_EEPROM_SIZE - 1;
constexpr int kBlockMax = 32;

class SimEeprom : public PlDevice {
public:
    // writeRefused: why the file could only be opened for reading (0 when it takes writes).
    SimEeprom(const PlSimEepromOptions& options, int fd, int writeRefused)
        : options_(options), fd_(fd), writeRefused_(writeRefused)
    {
    }
    ~SimEeprom() override
    {
        fdatasync(fd_);
        close(fd_);
    }

    int Ioctl(unsigned long request, void* arg) override
    {
        switch (request) {
        case PL_I2C_FUNCS:
            if (!arg)
                return Fail(EFAULT);
            *static_cast<unsigned long*>(arg) = options_.functions;
            return 0;
        case PL_I2C_SLAVE: {
            unsigned long address = reinterpret_cast<unsigned long>(arg);
            if (address > 0x7F)
                return Fail(EINVAL);
            slave_ = static_cast<int>(address);
            return 0;
        }
        case PL_I2C_SMBUS:
            if (!arg)
                return Fail(EFAULT);
            return Smbus(*static_cast<PlI2cSmbusIoctlData*>(arg));
        default:
            return PlDevice::Ioctl(request, arg);
        }
    }

    int Fsync() override { return fdatasync(fd_); }

private:
    static int Fail(int e)
    {
        errno = e;
        return -1;
    }

    uint8_t Peek(uint32_t address)
    {
        uint8_t v = 0xFF; // beyond the end of a short file the chip is still erased
        if (pread(fd_, &v, 1, address & kAddressMask) != 1)
            v = 0xFF;
        return v;
    }

    bool Poke(uint32_t address, uint8_t v)
    {
        if (writeRefused_) {
            PlReportStateFile(options_.file.c_str(), "cannot be written", writeRefused_);
            return false;
        }
        if (pwrite(fd_, &v, 1, address & kAddressMask) != 1) {
            PlReportStateFile(options_.file.c_str(), "cannot be written", errno ? errno : EIO);
            return false;
        }
        PlReportStateFile(options_.file.c_str(), nullptr, 0);
        if (options_.afterWrite)
            options_.afterWrite();
        return true;
    }

    uint8_t ReadNext()
    {
        uint8_t v = Peek(pointer_);
        pointer_ = (pointer_ + 1) & kAddressMask;
        return v;
    }

    void SetHigh(uint8_t high) { pointer_ = ((high << 8) | (pointer_ & 0xFF)) & kAddressMask; }

    int Smbus(PlI2cSmbusIoctlData& t)
    {
        if (slave_ != PL_SIM_EEPROM_SLAVE)
            return Fail(ENXIO);
        if (PlMonotonicMicro() < busyUntil_)
            return Fail(ENXIO); // inside the write cycle the chip does not acknowledge
        if (!t.data && !(t.read_write == 0 && t.size == kByte))
            return Fail(EFAULT);
        auto* bytes = static_cast<uint8_t*>(t.data);
        PlSimEepromTransfer seen{t.read_write, t.command, t.size, {}};
        if (t.read_write == 0) {
            switch (t.size) {
            case kByte:
                break;
            case kByteData:
                seen.bytes = {bytes[0]};
                break;
            case kWordData:
                seen.bytes = {bytes[0], bytes[1]}; // little-endian word: low byte first on the bus
                break;
            case kBlockData:
                if (bytes[0] == 0 || bytes[0] > kBlockMax)
                    return Fail(EINVAL);
                seen.bytes.assign(bytes + 1, bytes + 1 + bytes[0]);
                break;
            default:
                return Fail(EINVAL);
            }
            if (options_.fail && options_.fail(seen))
                return Fail(EIO);
            if (!StoreBytes(t, seen.bytes))
                return Fail(EIO);
        } else {
            if (options_.fail && options_.fail(seen))
                return Fail(EIO);
            switch (t.size) {
            case kByte:
                bytes[0] = ReadNext();
                seen.bytes = {bytes[0]};
                break;
            case kByteData:
                SetHigh(t.command);
                bytes[0] = ReadNext();
                seen.bytes = {bytes[0]};
                break;
            case kWordData:
                SetHigh(t.command);
                bytes[0] = ReadNext();
                bytes[1] = ReadNext();
                seen.bytes = {bytes[0], bytes[1]};
                break;
            case kBlockData: {
                SetHigh(t.command);
                uint8_t n = ReadNext();
                if (n > kBlockMax)
                    n = kBlockMax;
                bytes[0] = n;
                for (int i = 1; i <= n; ++i)
                    bytes[i] = ReadNext();
                seen.bytes.assign(bytes, bytes + 1 + n);
                break;
            }
            default:
                return Fail(EINVAL);
            }
        }
        if (options_.log)
            options_.log->push_back(seen);
        return 0;
    }

    // The bus carries the command (address high byte) and then the bytes: the first
    // of them completes the address, any further ones are data for the page.
    bool StoreBytes(const PlI2cSmbusIoctlData& t, const std::vector<uint8_t>& bus)
    {
        if (bus.empty()) {
            SetHigh(t.command);
            return true;
        }
        uint32_t address = ((t.command << 8) | bus[0]) & kAddressMask;
        pointer_ = address;
        if (bus.size() == 1)
            return true; // an address phase only, as before a random read
        uint32_t page = address & ~(PL_SIM_EEPROM_PAGE - 1);
        uint32_t offset = address - page;
        for (size_t i = 1; i < bus.size(); ++i) {
            if (!Poke(page + offset, bus[i]))
                return false;
            offset = (offset + 1) % PL_SIM_EEPROM_PAGE; // a page write wraps inside its page
        }
        pointer_ = (page + offset) & kAddressMask;
        busyUntil_ = PlMonotonicMicro() + options_.writeCycleMicro;
        return true;
    }

    PlSimEepromOptions options_;
    int fd_;
    int writeRefused_;
    int slave_ = -1;
    uint32_t pointer_ = 0;
    uint64_t busyUntil_ = 0;
};

} // namespace

std::unique_ptr<PlDevice> PlMakeSimEeprom(const PlSimEepromOptions& options)
{
    const char* file = options.file.c_str();
    char path[4096];
    if (!PlResolvePath(file, path, sizeof path)) {
        PlReportStateFile(file, "cannot be named", ENAMETOOLONG);
        errno = ENAMETOOLONG;
        return nullptr;
    }
    if (access(path, F_OK) != 0) {
        // A new chip comes erased; made in one step so that no half-made file remains.
        std::vector<uint8_t> erased(PL_SIM_EEPROM_SIZE, 0xFF);
        if (!PlWriteFileAtomic(file, erased.data(), erased.size())) {
            int e = errno;
            PlReportStateFile(file, "cannot be created", e);
            errno = e;
            return nullptr;
        }
    }
    int fd = PlOpenRegularFile(path, O_RDWR);
    int writeRefused = 0;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A file that may be read but not written still holds the stored records: the
        // chip answers from it and refuses every write, so nothing stored is lost.
        writeRefused = errno;
        fd = PlOpenRegularFile(path, O_RDONLY);
    }
    if (fd < 0) {
        int e = errno;
        PlReportStateFile(file, e == EINVAL ? "is not a regular file" : "cannot be opened", e);
        errno = e;
        return nullptr;
    }
    // A file cut short still holds what it has; the rest reads as erased and fills
    // in as it is written.
    PlReportStateFile(file, writeRefused ? "cannot be written" : nullptr, writeRefused);
    struct stat st = {};
    if (fstat(fd, &st) == 0 && st.st_size != off_t(PL_SIM_EEPROM_SIZE))
        fprintf(stderr, "%s: %lld bytes, not %u: the bytes present are kept, the rest reads as erased\n", path,
                static_cast<long long>(st.st_size), PL_SIM_EEPROM_SIZE);
    return std::make_unique<SimEeprom>(options, fd, writeRefused);
}

PlDeviceFactory PlSimEepromFactory()
{
    return [](const char*, int) { return PlMakeSimEeprom(PlSimEepromOptions{}); };
}
