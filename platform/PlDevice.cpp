/*
 * Gives real files and simulated devices one set of descriptor calls. Opening looks for a
 * registered factory, by exact path or by pattern, and in PlOpen for a built-in one after that;
 * the device it makes is stored under a number from a high range. The other calls tell the two
 * kinds apart by that number alone and go either to the system or to the device object. A shared
 * registry holds the factories, the open devices and the mode under one lock, which is released
 * before a device or factory runs.
 */
#include "platform/PlSystem.h"
#include "platform/PlBuiltin.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// These base versions are what a device does when it overrides nothing: it fails with the errno a
// system call would give, as in ENOTTY for an unknown ioctl.
int PlDevice::Ioctl(unsigned long, void*)
{
    errno = ENOTTY;
    return -1;
}

ssize_t PlDevice::Read(void*, size_t)
{
    errno = EINVAL;
    return -1;
}

ssize_t PlDevice::Write(const void*, size_t)
{
    errno = EINVAL;
    return -1;
}

int64_t PlDevice::Lseek(int64_t, int)
{
    errno = ESPIPE;
    return -1;
}

int PlDevice::Fsync() { return 0; }

// A device with no poll of its own counts as ready at once, whatever the timeout.
int PlDevice::PollRead(int) { return 1; }

namespace {

// Simulated descriptors live far above any the kernel hands out.
constexpr int kFirstSimFd = 0x40000000;

struct Registry {
    std::mutex lock;
    std::map<std::string, PlDeviceFactory> factories;
    std::map<int, std::shared_ptr<PlDevice>> open;
    int next_fd = kFirstSimFd;
    PlDeviceMode mode = PL_DEVICE_AUTO;
    bool mode_from_env_read = false;
};

Registry& Reg()
{
    static Registry r;
    return r;
}

bool IsSimFd(int fd) { return fd >= kFirstSimFd; }

// Returns a shared reference taken under the lock, so the device outlives a PlClose made by
// another thread during the call.
std::shared_ptr<PlDevice> Find(int fd)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.lock);
    auto it = r.open.find(fd);
    return it == r.open.end() ? nullptr : it->second;
}

// The result points into the map, so the caller must hold the lock and copy the factory before
// letting go.
const PlDeviceFactory* Match(Registry& r, const std::string& path)
{
    auto exact = r.factories.find(path);
    if (exact != r.factories.end())
        return &exact->second;
    const PlDeviceFactory* best = nullptr;
    size_t best_len = 0;
    for (auto& [key, f] : r.factories) {
        if (!key.empty() && key.back() == '*') {
            size_t n = key.size() - 1;
            // The longest pattern wins: for "/dev/ttyS1", "/dev/ttyS*" with 9 characters beats
            // "/dev/tty*" with 8. A lone "*" has length 0 and matches any path that nothing else
            // does.
            if (path.compare(0, n, key, 0, n) == 0 && n >= best_len) {
                best = &f;
                best_len = n;
            }
        }
    }
    return best;
}

PlDeviceMode Mode(Registry& r)
{
    // The setting is read once, on first use, and only "1" selects simulation. The caller holds
    // the lock.
    if (!r.mode_from_env_read) {
        r.mode_from_env_read = true;
        if (const char* s = PlGetSetting("VARN_SIMULATE"); s && strcmp(s, "1") == 0)
            r.mode = PL_DEVICE_SIMULATED;
    }
    return r.mode;
}

int OpenSimulated(const PlDeviceFactory& factory, const char* path, int flags)
{
    Registry& r = Reg();
    // Cleared first so that a factory's own error can be told from a plain null, which becomes
    // ENOENT.
    errno = 0;
    std::unique_ptr<PlDevice> dev = factory(path, flags);
    if (!dev) {
        if (errno == 0)
            errno = ENOENT;
        return -1;
    }
    std::lock_guard<std::mutex> lock(r.lock);
    // Numbers only go up and are not reused after a close, so a stale descriptor gives EBADF
    // instead of reaching a newer device.
    int fd = r.next_fd++;
    r.open[fd] = std::shared_ptr<PlDevice>(std::move(dev));
    return fd;
}

} // namespace

void PlSetDeviceMode(PlDeviceMode mode)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.lock);
    // Marks the setting as read, so that a later Mode call cannot override the mode chosen here.
    r.mode_from_env_read = true;
    r.mode = mode;
}

PlDeviceMode PlGetDeviceMode()
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.lock);
    return Mode(r);
}

void PlRegisterDevice(const char* path, PlDeviceFactory factory)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.lock);
    if (factory)
        r.factories[path] = std::move(factory);
    else
        r.factories.erase(path);
}

// Removes the factories only: devices already open keep working, and the mode stays.
void PlResetDevices()
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.lock);
    r.factories.clear();
}

int PlOpen(const char* path, int flags)
{
    if (!path) {
        errno = EFAULT;
        return -1;
    }
    Registry& r = Reg();
    PlDeviceFactory factory;
    {
        std::lock_guard<std::mutex> lock(r.lock);
        // In automatic mode an existing path wins over any simulator, even if opening it then
        // fails.
        if (Mode(r) == PL_DEVICE_AUTO && access(path, F_OK) == 0)
            return open(path, flags);
        if (const PlDeviceFactory* f = Match(r, path))
            factory = *f;
    }
    if (!factory)
        factory = PlBuiltinDevice(path);
    if (!factory) {
        errno = ENOENT;
        return -1;
    }
    return OpenSimulated(factory, path, flags);
}

// Unlike PlOpen, this ignores the mode and the built-in simulators: a registered factory wins even
// where a real file exists.
int PlOpenDisk(const char* path, int flags)
{
    if (!path) {
        errno = EFAULT;
        return -1;
    }
    Registry& r = Reg();
    PlDeviceFactory factory;
    {
        std::lock_guard<std::mutex> lock(r.lock);
        if (const PlDeviceFactory* f = Match(r, path))
            factory = *f;
    }
    if (factory)
        return OpenSimulated(factory, path, flags);
    char resolved[4096];
    if (!PlResolvePath(path, resolved, sizeof resolved)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // Without O_CREAT a missing disk is an error, not a new empty file.
    return open(resolved, (flags & ~O_CREAT) | O_LARGEFILE | O_CLOEXEC);
}

int PlClose(int fd)
{
    if (!IsSimFd(fd))
        return close(fd);
    Registry& r = Reg();
    std::shared_ptr<PlDevice> dev;
    {
        std::lock_guard<std::mutex> lock(r.lock);
        auto it = r.open.find(fd);
        if (it == r.open.end()) {
            errno = EBADF;
            return -1;
        }
        // Moved out so that dropping the registry's reference cannot run the device's destructor
        // under the lock. A call still in progress elsewhere holds its own reference.
        dev = std::move(it->second);
        r.open.erase(it);
    }
    return 0; // the device is destroyed outside the lock, when the last user lets go
}

// Forms the whole body of a function whose descriptor parameter is named fd, and returns from it
// on each path. Only the chosen call expression is evaluated.
#define PL_DISPATCH(real_call, sim_call)   \
    if (!IsSimFd(fd))                      \
        return real_call;                  \
    std::shared_ptr<PlDevice> dev = Find(fd); \
    if (!dev) {                            \
        errno = EBADF;                     \
        return -1;                         \
    }                                      \
    return sim_call

int PlIoctl(int fd, unsigned long request, void* arg)
{
    PL_DISPATCH(ioctl(fd, request, arg), dev->Ioctl(request, arg));
}

ssize_t PlRead(int fd, void* buf, size_t size) { PL_DISPATCH(read(fd, buf, size), dev->Read(buf, size)); }

ssize_t PlWrite(int fd, const void* buf, size_t size)
{
    PL_DISPATCH(write(fd, buf, size), dev->Write(buf, size));
}

int64_t PlLseek(int fd, int64_t offset, int whence)
{
    PL_DISPATCH(lseek64(fd, offset, whence), dev->Lseek(offset, whence));
}

int PlFsync(int fd) { PL_DISPATCH(fsync(fd), dev->Fsync()); }

static int RealSelectRead(int fd, int timeout_us)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    // 2500000 becomes 2 s and 500000 microseconds. A negative timeout passes null instead, which
    // makes select wait without limit.
    timeval tv{timeout_us / 1000000, timeout_us % 1000000};
    return select(fd + 1, &set, nullptr, nullptr, timeout_us < 0 ? nullptr : &tv);
}

int PlSelectRead(int fd, int timeout_us) { PL_DISPATCH(RealSelectRead(fd, timeout_us), dev->PollRead(timeout_us)); }

#undef PL_DISPATCH

int PlReadFull(int fd, void* buf, size_t size)
{
    uint8_t* p = static_cast<uint8_t*>(buf);
    while (size > 0) {
        ssize_t n = PlRead(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // End of data counts as failure too, so 1 means that all bytes arrived. On 0 the buffer
        // may be partly filled and the position moved. A size of 0 gives 1 without touching the
        // descriptor.
        if (n <= 0)
            return 0;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}

int PlWriteFull(int fd, const void* buf, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    while (size > 0) {
        ssize_t n = PlWrite(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would otherwise loop forever. Short writes go on from where
        // they stopped, and on failure the earlier part stays written.
        if (n <= 0)
            return 0;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}
