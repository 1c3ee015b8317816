#include "board/bcCmdOld.h"

#include "platform/PlSystem.h"

#include <cstring>

const char* bcCmdOldVersion = "bcCmdOld ver.1.00 build:" VARN_BOARD_BUILD_DATE;

// Slot n uses bit (n mod 32) of both masks, so slots n, n + 32, n + 64 and n + 96
// exclude each other and at most 32 commands are outstanding.
static uint32_t s_vecBcLock;
static uint32_t s_vecBcRecv;
static BC_COMMAND s_aBcRecvBuf[128];
static struct timeval s_tvReq[128];
static struct timeval s_tvPoll[128];

// The host command area of an older driver frees within this time or counts as stuck.
static constexpr int BC_HOST_BUSY_LIMIT_USEC = 5000;
// How long one read of a target command waits for the device.
static constexpr int BC_TARGET_READ_LIMIT_USEC = 10000000;

static uint32_t bcSlotBit(uint32_t slot) { return 1u << (slot % 32); }

int bcLibInitOld()
{
    s_vecBcLock = 0;
    s_vecBcRecv = 0;
    memset(s_aBcRecvBuf, 0, sizeof s_aBcRecvBuf);
    return 1;
}

int bcWriteHostCommand(const BC_COMMAND* cmd)
{
    if (!cmd)
        return BC_ERR_GENERAL;
    uint64_t start = bcWaitStart();
    for (;;) {
        uint32_t status = 0;
        if (PlIoctl(g_fdBb, BC_IOCTL_HOST_STATUS, &status) == 0 && (status & 0x80000000u) == 0)
            break;
        if (bcWaitExpired(start, BC_HOST_BUSY_LIMIT_USEC))
            return BC_ERR_HOST_BUSY;
        PlSleepMicro(BC_WAIT_POLL_PAUSE_USEC);
    }

    uint32_t code = cmd->word[0] & 0xFFFFFF;
    int first = (code & 0xF000) ? 64 : 0;
    int slot = -1;
    for (int n = first; n < first + 64; ++n) {
        if ((s_vecBcLock & bcSlotBit(n)) == 0) {
            slot = n;
            break;
        }
    }
    // Every busy bit taken: a slot frees only when its acknowledge is read, which
    // cannot happen while this send holds the command lock, so report busy at once.
    if (slot < 0)
        return BC_ERR_HOST_BUSY;
    s_vecBcLock |= bcSlotBit(slot);

    BC_COMMAND host = *cmd;
    host.word[0] = code | 0x80000000u | ((static_cast<uint32_t>(slot) << 24) & 0x7F000000u);
    if (PlIoctl(g_fdBb, BC_IOCTL_HOST_COMMAND, &host) < 0) {
        s_vecBcLock &= ~bcSlotBit(slot);
        return BC_ERR_GENERAL;
    }
    PlGetTimeOfDay(&s_tvReq[slot]);
    s_tvPoll[slot] = s_tvReq[slot];
    return slot;
}

int bcFdRead(int fd, void* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    uint8_t* p = static_cast<uint8_t*>(buf);
    for (int off = 0; off + 32 <= size; off += 32) {
        if (PlSelectRead(fd, BC_TARGET_READ_LIMIT_USEC) <= 0)
            return 0;
        if (PlIoctl(fd, BC_IOCTL_READ_TARGET_COMMAND, p + off) < 0)
            return 0;
    }
    return 1;
}

void bcReadTargetCommand()
{
    BC_COMMAND rec;
    if (!bcFdRead(g_fdBb, &rec, sizeof rec))
        return;
    uint32_t slot = (rec.word[0] >> 24) & 0x7F;
    s_aBcRecvBuf[slot] = rec;
    s_vecBcRecv |= bcSlotBit(slot);
}

void bcCmdUnlock(int slot)
{
    if (slot < 0 || slot > 127)
        return;
    s_vecBcLock &= ~bcSlotBit(static_cast<uint32_t>(slot));
    s_vecBcRecv &= ~bcSlotBit(static_cast<uint32_t>(slot));
    s_aBcRecvBuf[slot].word[0] = 0;
}

int bcWaitAckOld(uint32_t slot, uint32_t* out, uint32_t flags)
{
    if (slot > 127)
        return BC_ERR_ARGUMENT;
    uint64_t start = bcWaitStart();
    for (;;) {
        bcReadTargetCommand();
        int result = 0;
        if (s_vecBcRecv & bcSlotBit(slot)) {
            result = static_cast<int>(s_aBcRecvBuf[slot].word[1]);
            bcCopyAckValues(&s_aBcRecvBuf[slot], out, flags);
            bcCmdUnlock(static_cast<int>(slot));
        }
        if ((flags & BC_WAIT_POLL_ONCE) || result != 0)
            return result;
        if (bcWaitExpired(start, BC_WAIT_LIMIT_USEC))
            return BC_ERR_TIMEOUT;
        PlSleepMicro(BC_WAIT_POLL_PAUSE_USEC);
    }
}

int bcCmdTimeout(const struct timeval* now, const struct timeval* start)
{
    if (!now || !start)
        return 0;
    long sec = now->tv_sec - start->tv_sec;
    long usec = now->tv_usec - start->tv_usec;
    if (usec < 0) {
        --sec;
        usec += 1000000;
    }
    int64_t ms = static_cast<int64_t>(sec) * 1000 + usec / 1000;
    return ms > 10000 ? 1 : 0;
}

int bcCmdGetWait(int slot)
{
    if (slot < 0 || slot > 127)
        return -1;
    bcReadTargetCommand();
    if (s_vecBcRecv & bcSlotBit(static_cast<uint32_t>(slot))) {
        bcCmdUnlock(slot);
        return 1;
    }
    struct timeval now;
    PlGetTimeOfDay(&now);
    return bcCmdTimeout(&now, &s_tvReq[slot]) ? -1 : 0;
}
