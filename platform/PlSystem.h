// The one door between the system and the machine it runs on.
//
// Only this library touches device files, ioctls, port I/O, sysctl, external
// programs, fixed absolute paths, clocks and sleeps. The board's devices that a PC
// lacks are answered by in-process simulators; tests can register fakes of their own
// and install a manual clock so that nothing waits for real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <sys/time.h>
#include <sys/types.h>

static_assert(sizeof(void*) == 4, "the system builds for 32-bit x86 only");

// ---------------------------------------------------------------------------
// Fixed absolute paths
//
// The programs name a few fixed places ("/tmp/orvoboot/test", "/var/tmp/warning",
// the simulators' state files). They are resolved under one state folder: the
// environment variable VARN_ROOT, else $XDG_STATE_HOME/varn, else
// $HOME/.local/state/varn, else varn-state in the working folder. Relative paths are
// left as they are.

void PlSetRoot(const char* dir); // null returns to the environment's choice
// The one reader of the system's settings from the environment (the VARN_ variables):
// the text, or null when it is not set.
const char* PlGetSetting(const char* name);
const char* PlGetRoot();
// Writes the resolved path; 1 on success, 0 when it does not fit in cap.
int PlResolvePath(const char* path, char* out, size_t cap);
// fopen of a resolved path; for a writing mode the parent folders are made first.
FILE* PlFopen(const char* path, const char* mode);
// Makes the folder and its parents (resolved); 1 on success.
int PlMakeDirs(const char* path);
// Creates (or truncates) an empty file, making its folders; 1 on success.
int PlCreateEmptyFile(const char* path);
// Creates (or truncates) an empty marker file, making its folders, mode 0644. A
// symbolic link in its place is refused, so a shared folder cannot redirect the write.
// 1 on success.
int PlCreateMarkerFile(const char* path);
int PlFileExists(const char* path);
int PlRemoveFile(const char* path);
// Replaces a file's content as one step: a private temporary beside it, written,
// synced and renamed over the target, so a reader sees the old or the new bytes.
// On failure errno holds the system's reason.
int PlWriteFileAtomic(const char* path, const void* data, size_t size);
// The same for content given in parts, written one after the other (a header and a
// body) without first joining them.
struct PlBytes {
    const void* data;
    size_t size;
};
int PlWriteFileAtomicParts(const char* path, const PlBytes* parts, int count);

// Files that the system reads: content, scripts, state files. The path is used as
// given (resolve a fixed path with PlResolvePath first). The open never blocks, so
// that a named pipe in a file's place cannot hold a loader for ever, and anything that
// is not a regular file is refused: -1 with errno EISDIR for a folder, EINVAL for the
// rest (a pipe, a device, a socket). The descriptor is close-on-exec.
int PlOpenRegularFile(const char* path, int flags);
// fopen(path, "rb") over PlOpenRegularFile. A refusal other than a missing file puts
// one line on standard error naming the file and why; null with errno set.
FILE* PlFopenRegular(const char* path);
// Reads a whole regular file of at most limit bytes into out; 1 on success, 0 with
// errno set (EFBIG when the file is larger than limit) and a line on standard error
// naming the file unless it is missing.
int PlReadWholeFile(const char* path, std::string* out, size_t limit);

// The machine's own files (/proc, /sys, /etc, /boot), which the operator menus read and,
// on a cabinet, write. They belong to the machine the devices belong to: at their real
// place while devices may be real (PL_DEVICE_AUTO), under the root with the other fixed
// paths while the whole machine is simulated (PL_DEVICE_SIMULATED, as tests run), so
// that one root holds everything a simulated run reads. Paths must be absolute.
int PlResolveHostPath(const char* path, char* out, size_t cap);
// Reads at most cap - 1 bytes of a host file (a /proc file shows size 0 and is read to
// its end all the same) and ends them with a zero: the count, or -1 when the file does
// not open, is not a regular file or the read fails.
int PlReadHostFile(const char* path, char* out, size_t cap);
int PlHostFileExists(const char* path);
// The names in a host folder (without "." and ".."); 0 when it cannot be read.
int PlListHostFolder(const char* path, std::vector<std::string>* names);
// Replaces a host file as PlWriteFileAtomic does, mode 0644.
int PlWriteHostFileAtomic(const char* path, const void* data, size_t size);

// Problems with the simulators' state files go to standard error, naming the resolved
// file, what failed and the system's reason (strerror(err)). A file that keeps failing
// is reported once; err 0 says the file works again, so its next failure is reported.
void PlReportStateFile(const char* path, const char* what, int err);
// The resolved name of a state file that failed and has not worked since (the most
// recent one); 0 when every state file works.
int PlFailingStateFile(char* out, size_t cap);

// One program at a time on a state folder: an advisory lock on the file "state.lock"
// at its root, which names the holder ("<program> (pid <n>)"). The lock lasts until
// PlUnlockStateFolder or the process ends (a crashed holder frees it). Returns 1 when
// this process holds it, 0 when another process does (holder then names it, as far as
// it fits in cap), -1 when the lock file cannot be made or locked (errno says why).
int PlLockStateFolder(const char* program, char* holder, size_t cap);
// The programs' start: takes the lock and says on standard error what stands in the
// way. 0 when another program holds the folder (the caller ends); 1 otherwise, also
// when the folder cannot be locked at all, which is said and not fatal.
int PlTakeStateFolder(const char* program);
void PlUnlockStateFolder();

// ---------------------------------------------------------------------------
// Clocks and sleeps

// The time-stamp counter's fixed rate. The counter is derived from the monotonic
// clock so that durations are true on any processor.
constexpr uint64_t PL_TSC_FREQUENCY = 2992610000ULL;

class PlClock {
public:
    virtual ~PlClock() = default;
    virtual uint64_t MonotonicNanos() = 0;
    virtual void WallClock(struct timeval* tv) = 0;
    virtual void SleepMicro(uint32_t usec) = 0;
};

// A clock that moves only when told to, or when someone sleeps on it.
class PlManualClock : public PlClock {
public:
    explicit PlManualClock(uint64_t start_nanos = 1000000000ULL, int64_t wall_sec = 1700000000);
    uint64_t MonotonicNanos() override;
    void WallClock(struct timeval* tv) override;
    void SleepMicro(uint32_t usec) override;
    void AdvanceNanos(uint64_t ns);
    void AdvanceMicro(uint64_t us) { AdvanceNanos(us * 1000ULL); }
    uint64_t SleptMicro() const { return slept_us_; }

private:
    uint64_t now_ns_;
    uint64_t start_ns_;
    int64_t wall_sec_;
    uint64_t slept_us_ = 0;
};

// Installs a clock (null restores the real one). The caller keeps ownership.
void PlSetClock(PlClock* clock);
PlClock* PlGetClock();

// Holds a loop to a fixed rate on the platform clock: Wait() sleeps until one period
// after the previous frame began. Deadlines advance by whole periods, so no frame is
// lost to rounding; a frame that overran more than a period starts the rhythm anew
// from now instead of rushing to catch up.
class PlFramePacer {
public:
    explicit PlFramePacer(uint64_t period_nanos) : period_ns_(period_nanos) {}
    void Wait();

private:
    uint64_t period_ns_;
    uint64_t next_ns_ = 0; // 0: the first call returns at once
};

// The display's frame period at 60 Hz.
constexpr uint64_t PL_FRAME_NANOS_60HZ = 1000000000ULL / 60;

uint64_t PlReadTsc();
uint64_t PlMonotonicMicro();
void PlGetTimeOfDay(struct timeval* tv);
void PlSleepMicro(uint32_t usec);

// ---------------------------------------------------------------------------
// Device files

// A simulated device, one object per open. Unimplemented requests fail with ENOTTY
// (ioctl) or EINVAL (the others), as a driver that does not know them would.
class PlDevice {
public:
    virtual ~PlDevice() = default;
    virtual int Ioctl(unsigned long request, void* arg);
    virtual ssize_t Read(void* buf, size_t size);
    virtual ssize_t Write(const void* buf, size_t size);
    // Offsets are 64-bit: a storage partition is larger than 2 GB.
    virtual int64_t Lseek(int64_t offset, int whence);
    virtual int Fsync();
    // 1 when a read would not block, 0 after timeout_us without data.
    virtual int PollRead(int timeout_us);
};

// Makes the simulator for a path; null means the device does not exist.
using PlDeviceFactory = std::function<std::unique_ptr<PlDevice>(const char* path, int flags)>;

enum PlDeviceMode {
    PL_DEVICE_AUTO,      // the real device when its file exists, else the simulator
    PL_DEVICE_SIMULATED, // always the simulator (tests; also VARN_SIMULATE=1)
};
void PlSetDeviceMode(PlDeviceMode mode);
PlDeviceMode PlGetDeviceMode();

// Registers a simulator for an exact path, or for every path with this prefix when
// the text ends in '*'. A later registration for the same text replaces the earlier;
// a null factory removes it. Registrations win over the built-in simulators.
void PlRegisterDevice(const char* path, PlDeviceFactory factory);
// Drops every registration made with PlRegisterDevice.
void PlResetDevices();

// POSIX-like calls: a file descriptor or -1 with errno set.
int PlOpen(const char* path, int flags);
// A fixed path that stands for part of the machine's disk (the raw partition that holds
// the release images): a simulator registered for the path answers when there is one;
// otherwise the file at the path resolved under the root is opened with flags, as a
// large file, close-on-exec and never created (O_CREAT is dropped). The descriptor
// serves the calls below.
int PlOpenDisk(const char* path, int flags);
int PlClose(int fd);
int PlIoctl(int fd, unsigned long request, void* arg);
ssize_t PlRead(int fd, void* buf, size_t size);
ssize_t PlWrite(int fd, const void* buf, size_t size);
int64_t PlLseek(int fd, int64_t offset, int whence);
int PlFsync(int fd);
// select() for reading on one descriptor: 1 readable, 0 timed out, -1 error.
int PlSelectRead(int fd, int timeout_us);
// Whole transfers: repeat the call over short counts and EINTR until size bytes have
// moved. 1 on success, 0 on an error or an early end of file.
int PlReadFull(int fd, void* buf, size_t size);
int PlWriteFull(int fd, const void* buf, size_t size);

// ---------------------------------------------------------------------------
// Port I/O

class PlPortHandler {
public:
    virtual ~PlPortHandler() = default;
    // width is 1, 2 or 4 bytes.
    virtual uint32_t In(uint16_t port, int width) = 0;
    virtual void Out(uint16_t port, uint32_t value, int width) = 0;
};

// Raises the I/O privilege; on a PC without the board the simulated ports answer
// and the call succeeds. 0 on success, -1 on failure.
int PlIopl(int level);
// Ports in [first, last] are answered by the handler (null removes them). Ports no
// handler claims read as all ones and swallow writes, like an empty bus.
void PlRegisterPorts(uint16_t first, uint16_t last, std::shared_ptr<PlPortHandler> handler);
uint8_t PlInb(uint16_t port);
uint16_t PlInw(uint16_t port);
uint32_t PlInl(uint16_t port);
void PlOutb(uint8_t value, uint16_t port);
void PlOutl(uint32_t value, uint16_t port);

// ---------------------------------------------------------------------------
// sysctl (the sensor chip of the hardware monitor)

using PlSysctlHandler = std::function<int(const int* name, int nlen, void* oldval, size_t* oldlen,
                                          const void* newval, size_t newlen)>;
void PlSetSysctlHandler(PlSysctlHandler handler);
// 0 on success, -1 with errno set (ENOTDIR when nothing answers the name).
int PlSysctl(const int* name, int nlen, void* oldval, size_t* oldlen, const void* newval,
             size_t newlen);

// ---------------------------------------------------------------------------
// External programs
//
// Programs run from an argument vector, never through a shell, so that no text the
// system composes can change what runs.

// How long a program run to its end may take before it is killed.
constexpr uint32_t PL_PROGRAM_LIMIT_USEC = 60000000;

// Runs argv[0] (searched in the system folders /usr/local/sbin, /usr/local/bin,
// /usr/sbin, /usr/bin, /sbin and /bin, never the caller's PATH, and run with that PATH)
// with the given arguments, standard output (and
// standard error) captured into out (NUL-terminated, cut at cap - 1). Returns the
// exit status, or -1 when the program could not run or outlived limit_usec (it is then
// killed; the limit runs on the monotonic clock).
int PlRunProgram(const char* const argv[], char* out, size_t cap, uint32_t limit_usec = PL_PROGRAM_LIMIT_USEC);

// Tests replace program runs by a fake; null restores real execution.
using PlProgramRunner = std::function<int(const char* const argv[], char* out, size_t cap)>;
void PlSetProgramRunner(PlProgramRunner runner);

// A program started in the background and polled by its caller, so that a frame never
// waits on it. Its output is read without blocking as it comes; the descriptors the
// system holds are closed in the program (close-on-exec), its input is /dev/null.
class PlStartedProgram {
public:
    // A program still running is killed and reaped.
    virtual ~PlStartedProgram() = default;
    // 1 while the program runs; 0 once it has ended, with *status its exit status, or
    // -1 when it could not run, was killed by a signal or outlived its time limit (it
    // is then killed).
    virtual int Poll(int* status) = 0;
    // What it wrote to its standard output and error so far (the first 64 KB).
    virtual const std::string& Output() const = 0;
};

// Starts argv[0] (searched as PlRunProgram does); limit_usec 0 lets it run as long as it likes.
// Null when it cannot be started at all.
std::unique_ptr<PlStartedProgram> PlStartProgram(const char* const argv[], uint32_t limit_usec);

// Tests replace started programs by a fake; null restores real execution.
using PlProgramStarter =
    std::function<std::unique_ptr<PlStartedProgram>(const char* const argv[], uint32_t limit_usec)>;
void PlSetProgramStarter(PlProgramStarter starter);

// ---------------------------------------------------------------------------
// Memory collector

// The board's memory collector: reclaims up to `pages` pages and answers how many it
// freed. Callers loop on the count alone. Here glibc hands its free heap back to the
// system once and the count is 0, so such a loop ends after one pass.
int memswap_collect(int pages);

// Tests script the counts; null restores the collector above.
using PlMemswapCollector = std::function<int(int pages)>;
void PlSetMemswapCollector(PlMemswapCollector collector);
