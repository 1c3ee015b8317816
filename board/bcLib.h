// Host side of the baseboard driver "/dev/vrbd": opening the device, choosing the
// command interface by driver version, sending commands and reading their
// acknowledges, log output and time functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/time.h>

// One command as sent, and its acknowledge as read back (eight words, host order).
//   word 0: command code in bits 0-23 when sent; ticket in bits 0-30 and bit 31 set
//           when the driver took the command or the acknowledge is complete
//   word 1: argument 1 when sent; the result (positive success, negative error)
//   words 2-7: arguments 2-7 when sent; return values 0-5
struct BC_COMMAND {
    uint32_t word[8];
};
static_assert(sizeof(BC_COMMAND) == 32);

// Driver requests (ioctl on the baseboard descriptor).
constexpr unsigned long BC_IOCTL_GET_VERSION = 0x8004BC02;
constexpr unsigned long BC_IOCTL_START = 0x300;
constexpr unsigned long BC_IOCTL_COMMAND = 0xC020BC06;
constexpr unsigned long BC_IOCTL_ACK = 0xC020BC07;
constexpr unsigned long BC_IOCTL_HOST_COMMAND = 0x100;        // older drivers
constexpr unsigned long BC_IOCTL_HOST_STATUS = 0x101;         // older drivers
constexpr unsigned long BC_IOCTL_READ_TARGET_COMMAND = 0x201; // older drivers
constexpr unsigned long BC_IOCTL_SHM_SEEK = 0x400;
constexpr unsigned long BC_IOCTL_SRAM_WRITE = 0x600;
constexpr unsigned long BC_IOCTL_SRAM_READ = 0x601;

// Records of the two SRAM requests; the addresses are 32-bit like everything here.
struct BC_SRAM_WRITE_REQ {
    uint32_t sramOffset;
    const void* src;
    uint32_t size;
};
static_assert(sizeof(BC_SRAM_WRITE_REQ) == 12);
struct BC_SRAM_READ_REQ {
    void* dst;
    uint32_t sramOffset;
    uint32_t size;
};
static_assert(sizeof(BC_SRAM_READ_REQ) == 12);

constexpr uint32_t BC_ACK_DONE = 0x80000000u;
constexpr uint32_t BC_WAIT_POLL_ONCE = 0x100;

// Results of the command path.
enum {
    BC_ERR_GENERAL = -1,     // command not taken
    BC_ERR_DRIVER = -11,     // the acknowledge request failed, or ticket -1
    BC_ERR_TIMEOUT = -12,    // a blocking wait passed its time limit
    BC_ERR_HOST_BUSY = -21,  // older drivers: host command area busy, or every slot taken
    BC_ERR_ARGUMENT = -22,   // bad slot number or null output
};

// A blocking wait gives up after this long and returns BC_ERR_TIMEOUT; the baseboard
// answers its commands within milliseconds, so this only ends a hang.
constexpr uint32_t BC_WAIT_LIMIT_USEC = 10000000;
// Pause between two polls of a blocking wait, so that a wait does not starve the
// driver and so that the time limit is seen under any clock.
constexpr uint32_t BC_WAIT_POLL_PAUSE_USEC = 100;

// Bytes a caller must provide to the three version and date formatters.
constexpr size_t BC_VERSION_STRING_MAX = 16;

extern int g_fdBb;
extern const char* bcLibVersion;
extern int bcLibDebugLevel;

int bcLibInit();
int bcLibExit();
int bcCheckDriverVersion(uint32_t a, uint32_t b);
uint32_t bcGetDriverVersion();
void bcChangeDriverInterface(uint32_t version);
void bcCleanUpTargetCommandArea();
// 1 when the direct (0.15 and later) command requests are used.
int bcIsUse015Ioctl();

int bcSendBaseCommand(const BC_COMMAND* cmd);
int bcWaitAck(int ticket, uint32_t* out, uint32_t flags);

// Each writes at most BC_VERSION_STRING_MAX bytes and returns the characters written.
int bcGetVersionString(const uint8_t v[3], char* out);
int bcGetRevisionString(const uint8_t v[4], char* out);
int bcGetBasefirmDateString(const uint8_t d[4], char* out);

void bcLog(uint32_t channel, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
uint32_t bcSetLogMask(uint32_t mask);

void bcStartTime(int slot);
int bcSnapTime(int slot);
int bcSnapTimeP(int slot);
int bcSubTv(const struct timeval* a, const struct timeval* b);

// Copies the return values that flags selects (bits 0-2: 2 to 6 values, else one)
// from an acknowledge record to out; shared by both command paths.
void bcCopyAckValues(const BC_COMMAND* ack, uint32_t* out, uint32_t flags);
// Microseconds since the wall-clock time start.
int bcElapsedUsec(const struct timeval* start);
// The time limits of the blocking waits run on the monotonic clock, so that setting
// the wall clock back cannot hold a wait (and the frame loop) until it catches up.
uint64_t bcWaitStart();
int bcWaitExpired(uint64_t start, uint32_t limit_usec);
