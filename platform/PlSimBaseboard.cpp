/*
 * Answers a baseboard driver's requests from memory, behind the PlDevice interface. One Baseboard,
 * guarded by its mutex, is shared by every open device, while each device keeps its own position
 * in the shared window. A command is run as soon as it arrives and its Answer is stored; the host
 * fetches it later, by ticket on the direct interface or from a queue on the older one, after as
 * many polls as the set delay asks for. JVS packets are taken from the window and their responses
 * are put back there. SRAM is loaded from its file at power-on and each write goes through to that
 * file. The free functions at the end set up faults and let a caller look at the state.
 */
#include "platform/PlSimBoard.h"
#include "platform/PlSimJvs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Driver requests and records, as the host library sends them.
constexpr unsigned long kGetVersion = 0x8004BC02;
constexpr unsigned long kStart = 0x300;
// kCommand and kAck are the direct interface, where a ticket ties the answer to its command.
// kHostCommand, kHostStatus and kReadTarget are the older one, where answers wait in a queue.
constexpr unsigned long kCommand = 0xC020BC06;
constexpr unsigned long kAck = 0xC020BC07;
constexpr unsigned long kHostCommand = 0x100;
constexpr unsigned long kHostStatus = 0x101;
constexpr unsigned long kReadTarget = 0x201;
constexpr unsigned long kShmSeek = 0x400;
constexpr unsigned long kSramWrite = 0x600;
constexpr unsigned long kSramRead = 0x601;
// Set in word 0 of an accepted command and of a finished answer, and in the host status while the
// host is busy. Tickets therefore have 31 bits.
constexpr uint32_t kDone = 0x80000000u;

struct SramWrite {
    uint32_t offset;
    const void* src;
    uint32_t size;
};
struct SramRead {
    void* dst;
    uint32_t offset;
    uint32_t size;
};
// The records come from the host as raw bytes; 12 bytes holds only where pointers have four, so a
// 64-bit build stops here.
static_assert(sizeof(SramWrite) == 12 && sizeof(SramRead) == 12);

// Firmware command codes it answers.
constexpr uint32_t kCmdSysInfo = 0x120;
constexpr uint32_t kCmdJvsSense = 0x210;
constexpr uint32_t kCmdJvsUpdate = 0x220;
constexpr uint32_t kInfoSize = 240;

// The result is complete when the command has run; `pollsLeft` holds back its delivery alone. Word
// 0 is the ticket or the command code with kDone, word 1 the result (1 for success, negative for
// an error), and the words after it are the command's own data.
struct Answer {
    uint32_t words[8] = {};
    int pollsLeft = 0; // -1 never
};

// The functions that take a Baseboard do not lock; their callers hold `lock`.
struct Baseboard {
    std::mutex lock;
    // Keeps the SRAM file from being loaded again at each open.
    bool powered = false;
    uint8_t version[4] = {0x00, 0x20, 'A', 0};
    int startResult = 0;
    bool refuse = false;
    bool hostBusy = false;
    // Polls before an answer is delivered, copied into each Answer when its command runs; -1 means
    // never.
    int commandDelay = 0;
    // 0 means that the JVS side's own sense value is reported.
    uint32_t forcedSense = 0;
    uint32_t lastCommand[8] = {};
    int commandCount = 0;
    uint32_t nextTicket = 1;
    std::map<uint32_t, Answer> pending;     // direct interface, by ticket
    std::deque<Answer> targetCommands;      // older interface, in arrival order
    std::vector<uint8_t> window = std::vector<uint8_t>(PL_SIM_WINDOW_SIZE);
    std::vector<uint8_t> sram = std::vector<uint8_t>(PL_SIM_SRAM_SIZE);
};

Baseboard& TheBoard()
{
    static Baseboard b;
    return b;
}

// The SRAM of a board whose file is missing reads as an erased (cleared) chip. A file
// of the wrong size (empty, cut short by a crash or a full disk) keeps the bytes it
// has, the rest reads as cleared, and it is made whole at once: otherwise the writes
// that follow would land in a file that still has the wrong size. A file that is not a
// regular file (a folder, a pipe) is not used at all; the board runs on a cleared chip
// and its writes fail.
void LoadSram(Baseboard& b)
{
    std::fill(b.sram.begin(), b.sram.end(), 0);
    char path[4096];
    if (!PlResolvePath(PL_SIM_SRAM_FILE, path, sizeof path)) {
        PlReportStateFile(PL_SIM_SRAM_FILE, "cannot be named", ENAMETOOLONG);
        return;
    }
    int fd = PlOpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        // A missing file is no error: the cleared chip stands, and the first SRAM write creates
        // the file.
        if (errno != ENOENT)
            PlReportStateFile(PL_SIM_SRAM_FILE, errno == EINVAL ? "is not a regular file" : "cannot be read", errno);
        return;
    }
    struct stat st = {};
    fstat(fd, &st);
    // A file larger than the chip gives its first bytes, a smaller one what it has.
    const size_t present = std::min(size_t(st.st_size), b.sram.size());
    bool read = PlReadFull(fd, b.sram.data(), present);
    // Kept now, because close may change errno.
    int e = errno;
    close(fd);
    if (!read) {
        // A failed read may have filled part of the buffer, so the chip is cleared again.
        std::fill(b.sram.begin(), b.sram.end(), 0);
        PlReportStateFile(PL_SIM_SRAM_FILE, "cannot be read", e ? e : EIO);
        return;
    }
    if (st.st_size == off_t(b.sram.size())) {
        PlReportStateFile(PL_SIM_SRAM_FILE, nullptr, 0);
        return;
    }
    fprintf(stderr, "%s: %lld bytes, not %u: the bytes present are kept, the rest cleared\n", path,
            static_cast<long long>(st.st_size), PL_SIM_SRAM_SIZE);
    if (!PlWriteFileAtomic(PL_SIM_SRAM_FILE, b.sram.data(), b.sram.size()))
        PlReportStateFile(PL_SIM_SRAM_FILE, "of the wrong size and cannot be replaced", errno);
}

// Writes a changed range through to the file before the request returns, so a
// process killed afterwards still finds it. A missing file, or one that is no longer
// the chip's size, is first made whole in one step.
bool StoreSram(Baseboard& b, uint32_t offset, uint32_t size)
{
    char path[4096];
    if (!PlResolvePath(PL_SIM_SRAM_FILE, path, sizeof path)) {
        PlReportStateFile(PL_SIM_SRAM_FILE, "cannot be named", ENAMETOOLONG);
        return false;
    }
    int fd = PlOpenRegularFile(path, O_WRONLY);
    if (fd < 0 && errno != ENOENT) {
        PlReportStateFile(PL_SIM_SRAM_FILE, errno == EINVAL ? "is not a regular file" : "cannot be written", errno);
        return false;
    }
    struct stat st = {};
    // Writing a range into a missing or wrongly sized file would not give a full image, so those
    // cases take the path that writes the whole chip.
    bool whole = fd >= 0 && fstat(fd, &st) == 0 && st.st_size == off_t(b.sram.size());
    if (!whole) {
        if (fd >= 0)
            close(fd);
        // `sram` already holds the new range, so writing the whole chip stores it too.
        if (!PlWriteFileAtomic(PL_SIM_SRAM_FILE, b.sram.data(), b.sram.size())) {
            PlReportStateFile(PL_SIM_SRAM_FILE, "cannot be written", errno);
            return false;
        }
        PlReportStateFile(PL_SIM_SRAM_FILE, nullptr, 0);
        return true;
    }
    // A short write sets no errno; clearing it first lets such a case be reported as EIO and not
    // as some earlier error.
    errno = 0;
    // fdatasync belongs to success: the request is answered after the data has been handed to the
    // disk.
    bool ok = pwrite(fd, b.sram.data() + offset, size, offset) == static_cast<ssize_t>(size) && fdatasync(fd) == 0;
    int e = errno;
    close(fd);
    PlReportStateFile(PL_SIM_SRAM_FILE, "cannot be written", ok ? 0 : (e ? e : EIO));
    return ok;
}

// Does nothing on a powered board, so it can be called before any use of the SRAM.
void PowerOn(Baseboard& b)
{
    if (b.powered)
        return;
    b.powered = true;
    LoadSram(b);
}

void WriteWindow(Baseboard& b, uint32_t offset, const void* src, size_t size)
{
    if (offset >= b.window.size())
        return;
    // Clips at the window's end: 32 bytes at 16 before the end store 16.
    size = std::min(size, b.window.size() - offset);
    memcpy(b.window.data() + offset, src, size);
}

// Lowest byte first: 0x11223344 is stored as 44 33 22 11. The caller sees to it that four bytes
// fit at `at`.
void PutWordLe(std::vector<uint8_t>& v, size_t at, uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(w >> (8 * i));
}

// The system-information block: the firmware keeps its version words in its own
// order (the host turns them round), the serial id at byte 96.
std::vector<uint8_t> SystemInfo()
{
    // Bytes not set below read as 0. The version word at byte 32 is 0x01024103 and lies there as
    // 03 41 02 01.
    std::vector<uint8_t> info(kInfoSize, 0);
    // Byte 12: the current firmware is the one at byte 32.
    PutWordLe(info, 32, (0x01u << 24) | (0x02u << 16) | (uint32_t('A') << 8) | 3);
    PutWordLe(info, 36, 0x20261201);
    PutWordLe(info, 64, (0x01u << 24) | (0x01u << 16) | (uint32_t('C') << 8) | 1);
    PutWordLe(info, 68, 0x20250601);
    // Copies 16 bytes whatever the text's length, so the serial constant must have at least that
    // many.
    memcpy(info.data() + 96, PL_SIM_BASEBOARD_SERIAL, 16);
    return info;
}

// Undoes the JVS escape: D0 followed by a byte stands for that byte plus one, so E0 01 D0 DF
// becomes E0 01 E0. The first byte is the sync mark and is taken as it is, and so is a D0 with
// nothing after it.
std::vector<uint8_t> Unescape(const uint8_t* p, size_t n)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && p[i] == 0xD0 && i + 1 < n) {
            out.push_back(static_cast<uint8_t>(p[i + 1] + 1));
            ++i;
        } else {
            out.push_back(p[i]);
        }
    }
    return out;
}

// The reverse of Unescape. E0 and D0 after the sync byte become D0 DF and D0 CF, so a plain E0 on
// the wire can only be the start of a packet. The result can be nearly twice as long.
std::vector<uint8_t> Escape(const std::vector<uint8_t>& f)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < f.size(); ++i) {
        if (i > 0 && (f[i] == 0xE0 || f[i] == 0xD0)) {
            out.push_back(0xD0);
            out.push_back(static_cast<uint8_t>(f[i] - 1));
        } else {
            out.push_back(f[i]);
        }
    }
    return out;
}

// Firmware results of the JVS update: no answer on the bus, a request that does not
// lie in the window, a response larger than the space given for it.
constexpr int kErrNoAnswer = -1;
constexpr int kErrBadWindow = -21;
constexpr int kErrAckTooLong = -5;

Answer JvsUpdate(Baseboard& b, const uint32_t* w)
{
    Answer a;
    a.pollsLeft = b.commandDelay;
    uint32_t reqOffset = w[1], reqLength = w[2], ackOffset = w[3], ackSize = w[4];
    // Each length is compared with the room left after its offset, because a sum could wrap:
    // offset 0x20 plus length 0xFFFFFFF0 would give 0x10 and pass.
    if (reqOffset >= b.window.size() || reqLength > b.window.size() - reqOffset || ackOffset >= b.window.size() ||
        ackSize > b.window.size() - ackOffset) {
        a.words[1] = static_cast<uint32_t>(kErrBadWindow);
        return a;
    }
    PlSimScriptStep();
    std::vector<uint8_t> packet = Unescape(b.window.data() + reqOffset, reqLength);
    // The byte after the sync mark is the node addressed; it selects the fault to apply. -1 stands
    // for a packet too short to have one.
    int node = packet.size() > 1 ? packet[1] : -1;
    PlSimJvsFault fault;
    bool faulty = PlSimJvsTakeFault(node, &fault);
    if (faulty) {
        // The packet is not delivered, and the answer stays outstanding because its count never
        // reaches 0.
        if (fault.never) {
            a.pollsLeft = -1;
            return a;
        }
        // With a board delay of 2 and a fault delay of 5 the answer takes 5 polls.
        a.pollsLeft = std::max(a.pollsLeft, fault.delayPolls);
        // This error is the baseboard's own, so the packet does not reach the JVS side.
        if (fault.baseboardError != 0) {
            a.words[1] = static_cast<uint32_t>(fault.baseboardError);
            return a;
        }
    }
    std::vector<uint8_t> response = PlSimJvsDeliver(packet.data(), packet.size(), faulty ? &fault : nullptr);
    if (response.empty()) {
        a.words[1] = static_cast<uint32_t>(kErrNoAnswer);
        return a;
    }
    std::vector<uint8_t> wire = Escape(response);
    // The space is compared after escaping: a response of 10 bytes with two E0 inside needs 12. If
    // it does not fit, the window is left unchanged.
    if (wire.size() > ackSize) {
        a.words[1] = static_cast<uint32_t>(kErrAckTooLong);
        return a;
    }
    WriteWindow(b, ackOffset, wire.data(), wire.size());
    a.words[1] = 1;
    // Tells the host where the response lies and its escaped length.
    a.words[2] = ackOffset;
    a.words[3] = static_cast<uint32_t>(wire.size());
    return a;
}

// Runs one command; the answer's word 0 is filled by the caller.
Answer Execute(Baseboard& b, const uint32_t* w)
{
    // The code is the low 24 bits; on the older interface the top byte carries a slot number.
    uint32_t code = w[0] & 0xFFFFFF;
    // Copies eight words, so both interfaces must pass a record of that size. Unknown commands are
    // recorded and counted too.
    memcpy(b.lastCommand, w, sizeof b.lastCommand);
    b.lastCommand[0] = code;
    ++b.commandCount;
    Answer a;
    a.pollsLeft = b.commandDelay;
    switch (code) {
    case kCmdJvsSense:
        a.words[1] = 1;
        a.words[2] = b.forcedSense ? b.forcedSense : PlSimJvsSense();
        break;
    case kCmdJvsUpdate:
        // Replaces the whole answer, the delay included; JvsUpdate sets that itself.
        a = JvsUpdate(b, w);
        break;
    case kCmdSysInfo: {
        uint32_t offset = w[1], size = w[2];
        std::vector<uint8_t> info = SystemInfo();
        if (offset >= b.window.size() || size > b.window.size() - offset) {
            a.words[1] = static_cast<uint32_t>(kErrBadWindow);
            break;
        }
        // Stores no more than the host asked for and no more than the block holds: a size of 64
        // gets 64 bytes, 1000 gets 240.
        WriteWindow(b, offset, info.data(), std::min<size_t>(size, info.size()));
        a.words[1] = 1;
        break;
    }
    default:
        a.words[1] = static_cast<uint32_t>(-1);
        break;
    }
    return a;
}

class BaseboardDevice : public PlDevice {
public:
    // Returns 0, or -1 with errno set by Fail; kStart hands back the configured result as it is.
    int Ioctl(unsigned long request, void* arg) override
    {
        Baseboard& b = TheBoard();
        std::lock_guard<std::mutex> lock(b.lock);
        switch (request) {
        case kGetVersion:
            if (!arg)
                return Fail(EFAULT);
            // Four zero bytes serve as the setting for a version request that fails.
            if ((b.version[0] | b.version[1] | b.version[2] | b.version[3]) == 0)
                return Fail(EIO);
            memcpy(arg, b.version, 4);
            return 0;
        case kStart:
            return b.startResult;
        case kCommand: {
            if (!arg)
                return Fail(EFAULT);
            auto* w = static_cast<uint32_t*>(arg);
            // A refusal is no ioctl error: the call returns 0 and the host sees it by the missing
            // kDone. No ticket is used and nothing is recorded.
            if (b.refuse) {
                w[0] &= ~kDone;
                return 0;
            }
            uint32_t ticket = b.nextTicket;
            // Wraps from 0x7FFFFFFF to 0, which keeps the kDone bit out of the ticket.
            b.nextTicket = (b.nextTicket + 1) & 0x7FFFFFFF;
            Answer a = Execute(b, w);
            a.words[0] = ticket | kDone;
            b.pending[ticket] = a;
            w[0] = ticket | kDone;
            return 0;
        }
        case kAck: {
            if (!arg)
                return Fail(EFAULT);
            auto* w = static_cast<uint32_t*>(arg);
            uint32_t ticket = w[0] & 0x7FFFFFFF;
            auto it = b.pending.find(ticket);
            // A ticket that was never given out, or whose answer has already been fetched.
            if (it == b.pending.end())
                return Fail(EINVAL);
            // Each look uses up one poll: with a count of 2, two calls return the ticket without
            // kDone and the third gets the answer. -1 is not counted down.
            if (it->second.pollsLeft != 0) {
                if (it->second.pollsLeft > 0)
                    --it->second.pollsLeft;
                w[0] = ticket;
                return 0;
            }
            memcpy(w, it->second.words, sizeof it->second.words);
            // An answer is handed out once.
            b.pending.erase(it);
            return 0;
        }
        case kHostStatus:
            if (!arg)
                return Fail(EFAULT);
            *static_cast<uint32_t*>(arg) = b.hostBusy ? kDone : 0;
            return 0;
        case kHostCommand: {
            if (!arg)
                return Fail(EFAULT);
            if (b.refuse || b.hostBusy)
                return Fail(EBUSY);
            auto* w = static_cast<uint32_t*>(arg);
            // Seven bits of slot return with the answer so the host can match it: 0x05000210 comes
            // back as 0x85000210.
            uint32_t slot = (w[0] >> 24) & 0x7F;
            Answer a = Execute(b, w);
            a.words[0] = (slot << 24) | (w[0] & 0xFFFFFF) | kDone;
            b.targetCommands.push_back(a);
            return 0;
        }
        case kReadTarget: {
            if (!arg)
                return Fail(EFAULT);
            // Takes the oldest answer that is ready, so a delayed one does not hold up those
            // behind it. The counts are not lowered here; PollRead does that.
            for (auto it = b.targetCommands.begin(); it != b.targetCommands.end(); ++it) {
                if (it->pollsLeft == 0) {
                    memcpy(arg, it->words, sizeof it->words);
                    b.targetCommands.erase(it);
                    return 0;
                }
            }
            return Fail(EAGAIN);
        }
        case kShmSeek: {
            // The argument is the offset itself, not a pointer to it.
            uint32_t offset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg));
            // The window's end is a valid position, where Read and Write move 0 bytes. Nothing
            // beyond it is accepted, so the subtraction in those two cannot wrap.
            if (offset > PL_SIM_WINDOW_SIZE)
                return Fail(EINVAL);
            position_ = offset;
            return 0;
        }
        case kSramWrite: {
            if (!arg)
                return Fail(EFAULT);
            SramWrite r;
            memcpy(&r, arg, sizeof r);
            // Checked before any copy; a write of 0 bytes at the very end passes.
            if (!r.src || r.offset > PL_SIM_SRAM_SIZE || r.size > PL_SIM_SRAM_SIZE - r.offset)
                return Fail(r.src ? EINVAL : EFAULT);
            // Memory is changed first because StoreSram writes the file from it.
            memcpy(b.sram.data() + r.offset, r.src, r.size);
            if (!StoreSram(b, r.offset, r.size))
                return Fail(EIO);
            return 0;
        }
        case kSramRead: {
            if (!arg)
                return Fail(EFAULT);
            SramRead r;
            memcpy(&r, arg, sizeof r);
            if (!r.dst || r.offset > PL_SIM_SRAM_SIZE || r.size > PL_SIM_SRAM_SIZE - r.offset)
                return Fail(r.dst ? EINVAL : EFAULT);
            memcpy(r.dst, b.sram.data() + r.offset, r.size);
            return 0;
        }
        default:
            return Fail(ENOTTY);
        }
    }

    ssize_t Read(void* buf, size_t size) override
    {
        Baseboard& b = TheBoard();
        std::lock_guard<std::mutex> lock(b.lock);
        // Shortens the transfer at the window's end; the count returned tells how much was moved.
        size_t n = std::min<size_t>(size, PL_SIM_WINDOW_SIZE - position_);
        memcpy(buf, b.window.data() + position_, n);
        position_ += static_cast<uint32_t>(n);
        return static_cast<ssize_t>(n);
    }

    ssize_t Write(const void* buf, size_t size) override
    {
        Baseboard& b = TheBoard();
        std::lock_guard<std::mutex> lock(b.lock);
        size_t n = std::min<size_t>(size, PL_SIM_WINDOW_SIZE - position_);
        memcpy(b.window.data() + position_, buf, n);
        position_ += static_cast<uint32_t>(n);
        return static_cast<ssize_t>(n);
    }

    // Readable when an acknowledge of the older interface is ready; each look counts
    // as one poll of the delayed ones. Waiting passes on the platform clock.
    int PollRead(int timeout_us) override
    {
        {
            // The inner block releases the lock before the sleep below, so other threads can use
            // the board meanwhile.
            Baseboard& b = TheBoard();
            std::lock_guard<std::mutex> lock(b.lock);
            bool ready = false;
            // Goes through the whole queue even after a ready one is found, so that every delayed
            // answer counts this look. A count of 1 becomes ready in the same call.
            for (Answer& a : b.targetCommands) {
                if (a.pollsLeft > 0)
                    --a.pollsLeft;
                ready = ready || a.pollsLeft == 0;
            }
            if (ready)
                return 1;
        }
        // Sleeps the full time and reports nothing ready; an answer that arrives meanwhile is seen
        // by the next call.
        if (timeout_us > 0)
            PlSleepMicro(static_cast<uint32_t>(timeout_us));
        return 0;
    }

private:
    static int Fail(int e)
    {
        errno = e;
        return -1;
    }
    // Belongs to this open device, so two devices move through the window independently. It never
    // exceeds PL_SIM_WINDOW_SIZE.
    uint32_t position_ = 0;
};

} // namespace

PlDeviceFactory PlSimBaseboardFactory()
{
    return [](const char*, int) -> std::unique_ptr<PlDevice> {
        // Called before the board's lock is taken.
        PlSimBoardInstall();
        Baseboard& b = TheBoard();
        {
            std::lock_guard<std::mutex> lock(b.lock);
            PowerOn(b);
        }
        return std::make_unique<BaseboardDevice>();
    };
}

void PlSimBaseboardResetState()
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    // The same values as the initialisers in Baseboard; a change there is needed here too.
    const uint8_t version[4] = {0x00, 0x20, 'A', 0};
    memcpy(b.version, version, 4);
    b.startResult = 0;
    b.refuse = false;
    b.hostBusy = false;
    b.commandDelay = 0;
    b.forcedSense = 0;
    memset(b.lastCommand, 0, sizeof b.lastCommand);
    b.commandCount = 0;
    b.nextTicket = 1;
    b.pending.clear();
    b.targetCommands.clear();
    std::fill(b.window.begin(), b.window.end(), 0);
    // Makes PowerOn load the SRAM file again, so the chip keeps what was stored while the window
    // and pending answers are gone. Devices already open keep their position.
    b.powered = false;
    PowerOn(b);
}

void PlSimBaseboardSetDriverVersion(uint8_t major, uint8_t minor, uint8_t letter, uint8_t revision)
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    b.version[0] = major;
    b.version[1] = minor;
    b.version[2] = letter;
    b.version[3] = revision;
}

void PlSimBaseboardSetStartResult(int result)
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    b.startResult = result;
}

// The direct interface then returns commands without kDone, and the older one fails with EBUSY.
void PlSimBaseboardSetRefuseCommands(bool refuse)
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    b.refuse = refuse;
}

// Affects the older interface alone; kCommand does not look at it.
void PlSimBaseboardSetHostBusy(bool busy)
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    b.hostBusy = busy;
}

void PlSimBaseboardSetCommandDelay(int polls)
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    // Any negative number becomes -1, never. Answers already waiting keep the count they were
    // given.
    b.commandDelay = polls < 0 ? -1 : polls;
}

void PlSimBaseboardForceSense(uint32_t sense)
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    b.forcedSense = sense;
}

void PlSimBaseboardLastCommand(uint32_t words[8])
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    // Word 0 holds the bare 24-bit code, without the slot byte the host may have sent.
    memcpy(words, b.lastCommand, sizeof b.lastCommand);
}

int PlSimBaseboardCommandCount()
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    return b.commandCount;
}

// Answers not yet fetched on both interfaces, those that will never become ready included.
int PlSimBaseboardOutstanding()
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    return static_cast<int>(b.pending.size() + b.targetCommands.size());
}

void PlSimBaseboardReadWindow(uint32_t offset, void* dst, uint32_t size)
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    // A range that does not fit leaves `dst` untouched.
    if (offset <= PL_SIM_WINDOW_SIZE && size <= PL_SIM_WINDOW_SIZE - offset)
        memcpy(dst, b.window.data() + offset, size);
}

void PlSimBaseboardReadSram(uint32_t offset, void* dst, uint32_t size)
{
    Baseboard& b = TheBoard();
    std::lock_guard<std::mutex> lock(b.lock);
    // Loads the file if no device has been opened yet; otherwise the chip would read as zeros.
    PowerOn(b);
    if (offset <= PL_SIM_SRAM_SIZE && size <= PL_SIM_SRAM_SIZE - offset)
        memcpy(dst, b.sram.data() + offset, size);
}
