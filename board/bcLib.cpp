/*
 * Opens the baseboard device, picks a command path from the driver version, then sends commands
 * and collects their acknowledges. bcLibInit must succeed first. bcSendBaseCommand returns a
 * ticket (a slot number on the older path), which the caller hands to bcWaitAck. Both take the
 * same semaphore and both branch on s_bUse015ioctl, so a path change between a send and its wait
 * would misread the ticket. The log and timer functions stand apart from this and need no open
 * device.
 */
#include "board/bcLib.h"

#include "board/bcCmdOld.h"
#include "board/bcShm.h"
#include "platform/PlSystem.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <semaphore.h>

const char* bcLibVersion = "bcLib ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int bcLibDebugLevel = 0;

int g_fdBb = -1;

static sem_t s_sem;
static int s_semReady;
static uint32_t s_DrvVer;
static int s_bUse015ioctl;
static uint32_t s_logMask;
static struct timeval s_tv[256];

// The version whose drivers take commands and acknowledge polls directly.
static constexpr uint32_t BC_DRIVER_VERSION_015 = 0x00150000;

namespace {

// Holds s_sem for one scope; the waits it guards may end with a time-out, never
// with the lock left taken.
class BcSemLock {
public:
    // A signal can interrupt sem_wait. Going on without retrying would enter unlocked, and the
    // destructor would then post a count that was never taken.
    BcSemLock()
    {
        if (s_semReady)
            while (sem_wait(&s_sem) != 0 && errno == EINTR) {
            }
    }
    ~BcSemLock()
    {
        if (s_semReady)
            sem_post(&s_sem);
    }
    BcSemLock(const BcSemLock&) = delete;
    BcSemLock& operator=(const BcSemLock&) = delete;
};

} // namespace

int bcLibInit()
{
    if (g_fdBb >= 0)
        return 1;
    int fd = PlOpen("/dev/vrbd", O_RDWR);
    if (fd < 0)
        return 0;
    g_fdBb = fd;
    // The semaphore outlives a failed start, so a retry must not initialise it again; only
    // bcLibExit destroys it.
    if (!s_semReady) {
        sem_init(&s_sem, 0, 1);
        s_semReady = 1;
    }

    uint8_t reply[4] = {0, 0, 0, 0};
    s_DrvVer = 0;
    // A failed request or an all-zero reply leaves s_DrvVer at 0, which selects the older path.
    if (PlIoctl(g_fdBb, BC_IOCTL_GET_VERSION, reply) >= 0 && (reply[0] | reply[1] | reply[2] | reply[3]) != 0) {
        char text[BC_VERSION_STRING_MAX];
        bcGetVersionString(reply, text);
        bcLog(1, "driver version %s\n", text);
        // Packed so that versions compare as numbers: reply bytes 00 15 00 00 give 0x00150000,
        // exactly the limit for the direct path.
        s_DrvVer = (uint32_t(reply[0]) << 24) | (uint32_t(reply[1]) << 16) | (uint32_t(reply[2]) << 8) | reply[3];
    }
    // A previous run in this process may have left slots of the older path taken.
    bcLibInitOld();
    // Needs s_DrvVer and the open descriptor, because choosing the older path also drains the
    // device.
    bcChangeDriverInterface(s_DrvVer);

    if (bcShmInit() && PlIoctl(g_fdBb, BC_IOCTL_START, nullptr) == 0) {
        bcCleanUpTargetCommandArea();
        return 1;
    }
    PlClose(g_fdBb);
    g_fdBb = -1;
    return 0;
}

// No other thread may be sending or waiting here, since the semaphore is destroyed. The window's
// block list stays allocated until the next bcShmInit releases it.
int bcLibExit()
{
    if (g_fdBb >= 0) {
        PlClose(g_fdBb);
        g_fdBb = -1;
    }
    if (s_semReady) {
        sem_destroy(&s_sem);
        s_semReady = 0;
    }
    return 1;
}

// Only the upper 16 bits count, so 0x00150000 and 0x00150261 rank as equal.
int bcCheckDriverVersion(uint32_t a, uint32_t b) { return (a & 0xFFFF0000u) >= (b & 0xFFFF0000u) ? 1 : 0; }

uint32_t bcGetDriverVersion() { return s_DrvVer; }

int bcIsUse015Ioctl() { return s_bUse015ioctl; }

// The older path is granted whenever asked for; the direct path only if the driver itself is new
// enough.
void bcChangeDriverInterface(uint32_t version)
{
    if (bcCheckDriverVersion(version, BC_DRIVER_VERSION_015)) {
        s_bUse015ioctl = bcCheckDriverVersion(s_DrvVer, BC_DRIVER_VERSION_015);
    } else {
        bcCleanUpTargetCommandArea();
        s_bUse015ioctl = 0;
    }
}

void bcCleanUpTargetCommandArea()
{
    if (bcCheckDriverVersion(s_DrvVer, BC_DRIVER_VERSION_015) || g_fdBb < 0)
        return;
    // Acknowledges left over from an earlier user of the device would otherwise be
    // taken for answers to our first commands.
    BC_COMMAND stale;
    // Ends once 200 ms pass with nothing to read. A failed read also ends it, as the loop could
    // otherwise spin on the same pending record.
    while (PlSelectRead(g_fdBb, 200000) > 0) {
        if (PlIoctl(g_fdBb, BC_IOCTL_READ_TARGET_COMMAND, &stale) < 0)
            break;
    }
}

int bcSendBaseCommand(const BC_COMMAND* cmd)
{
    if (!cmd)
        return BC_ERR_GENERAL;
    BcSemLock lock;
    if (!s_bUse015ioctl)
        return bcWriteHostCommand(cmd);
    // The driver answers in the same record, so the caller's command is copied first. Bit 31 of
    // word 0 decides success, not the ioctl result, so commands must be passed in with that bit
    // clear.
    BC_COMMAND copy = *cmd;
    PlIoctl(g_fdBb, BC_IOCTL_COMMAND, &copy);
    if (copy.word[0] & BC_ACK_DONE)
        return static_cast<int>(copy.word[0] & ~BC_ACK_DONE);
    return BC_ERR_GENERAL;
}

void bcCopyAckValues(const BC_COMMAND* ack, uint32_t* out, uint32_t flags)
{
    if (!out)
        return;
    // Flags 0x103 copy words 2 to 4 into out[0] to out[2]; counts 0, 1 and 7 copy one value. The
    // caller's array must have room for the count it selects.
    uint32_t n = flags & 7;
    uint32_t count = (n >= 2 && n <= 6) ? n : 1;
    for (uint32_t k = 0; k < count; ++k)
        out[k] = ack->word[k + 2];
}

int bcElapsedUsec(const struct timeval* start)
{
    struct timeval now;
    PlGetTimeOfDay(&now);
    return bcSubTv(&now, start);
}

uint64_t bcWaitStart() { return PlMonotonicMicro(); }

int bcWaitExpired(uint64_t start, uint32_t limit_usec) { return PlMonotonicMicro() - start > limit_usec; }

// Returns the acknowledge's result, positive or negative; 0 means nothing yet and is returned only
// when polling once. A blocking wait keeps the semaphore throughout, so other senders can be held
// up for the whole time limit.
int bcWaitAck(int ticket, uint32_t* out, uint32_t flags)
{
    BcSemLock lock;
    // A negative ticket becomes a huge slot number here and comes back as BC_ERR_ARGUMENT, where
    // the direct path gives BC_ERR_DRIVER.
    if (!s_bUse015ioctl)
        return bcWaitAckOld(static_cast<uint32_t>(ticket), out, flags);
    if (ticket < 0) {
        bcLog(1, "[%s] ID=%08X\n", "bcWaitAck", static_cast<unsigned>(ticket));
        return BC_ERR_DRIVER;
    }
    uint64_t start = bcWaitStart();
    for (;;) {
        // Rebuilt for each poll because the driver writes its answer over the ticket.
        BC_COMMAND ack = {};
        ack.word[0] = static_cast<uint32_t>(ticket);
        if (PlIoctl(g_fdBb, BC_IOCTL_ACK, &ack) < 0)
            return BC_ERR_DRIVER;
        int result = 0;
        if (ack.word[0] & BC_ACK_DONE) {
            result = static_cast<int>(ack.word[1]);
            bcCopyAckValues(&ack, out, flags);
        }
        if ((flags & BC_WAIT_POLL_ONCE) || result != 0)
            return result;
        if (bcWaitExpired(start, BC_WAIT_LIMIT_USEC))
            return BC_ERR_TIMEOUT;
        PlSleepMicro(BC_WAIT_POLL_PAUSE_USEC);
    }
}

// snprintf reports the length it wanted, not what fitted, so a longer text is cut to 15 characters
// and an error to 0.
static int bcClampWritten(int n)
{
    if (n < 0)
        return 0;
    return n < static_cast<int>(BC_VERSION_STRING_MAX) ? n : static_cast<int>(BC_VERSION_STRING_MAX) - 1;
}

int bcGetVersionString(const uint8_t v[3], char* out)
{
    if (!v || !out)
        return 0;
    return bcClampWritten(snprintf(out, BC_VERSION_STRING_MAX, "%x.%02x%c", v[0], v[1], v[2]));
}

int bcGetRevisionString(const uint8_t v[4], char* out)
{
    if (!v || !out)
        return 0;
    return bcClampWritten(snprintf(out, BC_VERSION_STRING_MAX, "%u", static_cast<unsigned>(v[3])));
}

int bcGetBasefirmDateString(const uint8_t d[4], char* out)
{
    if (!d || !out)
        return 0;
    // Bytes print as hex digits, so 0x12 shows as 12 and not 18.
    return bcClampWritten(snprintf(out, BC_VERSION_STRING_MAX, "%02hhx%02hhx/%hhx/%hhx", d[0], d[1], d[2], d[3]));
}

// The mask starts at 0, so nothing prints until bcSetLogMask sets a matching bit. Text beyond 255
// characters is cut.
void bcLog(uint32_t channel, const char* fmt, ...)
{
    if ((channel & s_logMask) == 0 || !fmt)
        return;
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    printf("(BC):%s", text);
}

// Returns the previous mask so that a caller can restore it.
uint32_t bcSetLogMask(uint32_t mask)
{
    uint32_t old = s_logMask;
    s_logMask = mask;
    return old;
}

void bcStartTime(int slot)
{
    if (slot >= 0 && slot < 256)
        PlGetTimeOfDay(&s_tv[slot]);
}

// Leaves the start time alone, so one start can be read several times.
int bcSnapTime(int slot)
{
    if (slot < 0 || slot >= 256)
        return 0;
    return bcElapsedUsec(&s_tv[slot]);
}

int bcSnapTimeP(int slot) { return bcSnapTime(slot); }

int bcSubTv(const struct timeval* a, const struct timeval* b)
{
    if (!a || !b)
        return 0;
    // The microsecond part may be negative without a borrow: 5 s 100 us minus 4 s 900 us is
    // 1000000 - 800 = 999200. The int result spans about 35 minutes either way.
    int64_t d = static_cast<int64_t>(a->tv_sec - b->tv_sec) * 1000000 + (a->tv_usec - b->tv_usec);
    return static_cast<int>(d);
}
