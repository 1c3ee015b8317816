/*
 * Talks to JVS I/O boards through the baseboard: it builds request packets, passes them on in
 * shared memory and decodes the answers. A caller clears a request, appends commands with the
 * builders, sends it, polls for the acknowledge and hands both request and answer to the readers,
 * because the place of a report follows from the commands that were sent. amJvsInit comes first;
 * it resets the bus and numbers the boards. One mutex guards the slots, the node count and the
 * start flag.
 */
#include "board/am_jvs.h"

#include "board/am_lib.h"
#include "board/bcCmd.h"
#include "board/bcShm.h"
#include "platform/PlSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <pthread.h>

const char* amJvsVersion = "am_jvs ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amJvsDebugLevel = 0;
int amJvsNodeCount = 0;

namespace {

// Starts a frame; the same value later in the frame goes out escaped.
constexpr uint8_t JVS_SYNC = 0xE0;
// Announces an escaped byte: the byte after it is the real value less one, so 0xE0 travels as 0xD0
// 0xDF and 0xD0 as 0xD0 0xCF.
constexpr uint8_t JVS_MARK = 0xD0;
constexpr uint32_t JVS_BLOCK_SIZE = 256;

// One request in flight, with its own pair of shared memory blocks. The blocks last from the start
// to the end of the module, while busy, ticket and node are set by a send and cleared when its
// result is collected.
struct AM_JVS_SLOT {
    // An offset of 0 means that no block is held.
    uint32_t reqOffset;
    uint32_t ackOffset;
    int busy;
    int ticket;
    // The destination, by which amJvsRecvAcknowledge finds the slot of a request.
    int node;
};

} // namespace

// Set once the boards are addressed or the bus is found empty; until then amJvsSendRequest refuses
// commands other than reset and address set.
static int sg_JvsInitFlag;
static pthread_mutex_t sg_Mutex;
// The mutex exists only between a start and its end (or failure).
static int sg_MutexReady;
static AM_JVS_SLOT bc_buf[AM_JVS_SLOT_COUNT];

static void amJvsMessage(const char* text)
{
    if (amJvsDebugLevel > 0)
        puts(text);
}

namespace {

// Holds the mutex for a scope. It is a default mutex, so a thread must not take it twice;
// functions that lock for themselves, such as amJvsCheckInit, have to be called outside such a
// scope.
class JvsLock {
public:
    JvsLock() { pthread_mutex_lock(&sg_Mutex); }
    ~JvsLock() { pthread_mutex_unlock(&sg_Mutex); }
    JvsLock(const JvsLock&) = delete;
    JvsLock& operator=(const JvsLock&) = delete;
};

} // namespace

// ---------------------------------------------------------------------------
// Packets

int amJvspClearPacket(AM_JVS_REQ* req, uint8_t node)
{
    if (!req)
        return -1;
    // Zeroed cmdIndex entries mark the end of the command list, and length 0 tells
    // amJvspAddCommand to write a fresh header.
    memset(req, 0, sizeof *req);
    req->node = node;
    return 0;
}

static int amJvspCommandCount(const AM_JVS_REQ* req)
{
    int i = 0;
    // There is no stored count. Commands start at offset 3 and take at least one byte, so entry i
    // holds at least 3 + i, while an unused entry holds 0 and fails the test even for i = 0.
    while (i < 256 && req->cmdIndex[i] > i)
        ++i;
    return i;
}

static bool amJvspIsEscaped(uint8_t b) { return b == JVS_SYNC || b == JVS_MARK; }

// Predicts the size of a report from its command, status byte included, so that
// amJvspMakeReportIndex can step over it.
void amJvspMakeReportLen(const uint8_t* cmd, int cmdLength, uint8_t* reportLength)
{
    if (!reportLength)
        return;
    *reportLength = 0;
    if (!cmd || cmdLength < 1)
        return;
    // Parameters a short command lacks count as 0.
    auto param = [&](int k) { return k < cmdLength ? int(cmd[k]) : 0; };
    int len = 0;
    switch (cmd[0]) {
    case 0xF1: len = 1; break;
    // 0xFF stands for a length the command cannot tell; amJvspMakeReportIndex walks these reports
    // instead of using the number.
    case 0x10: case 0x14: case 0x15: len = 0xFF; break;
    case 0x11: case 0x12: case 0x13: case 0x24: len = 2; break;
    // Status byte, system byte, then the players' bytes: 2 players of 2 bytes give 6.
    case 0x20: len = param(1) * param(2) + 2; break;
    // A status byte and two bytes per item, so 2 coin slots give 5.
    case 0x21: case 0x22: case 0x23: len = 2 * param(1) + 1; break;
    case 0x25: case 0x2E: len = 5; break;
    case 0x26: len = param(1) + 2; break;
    case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x36: case 0x37: case 0x38: len = 1; break;
    default: len = 0; break;
    }
    *reportLength = static_cast<uint8_t>(std::min(len, 0xFF));
}

// Appends one command and rebuilds N and SUM. The work is done on a copy, so a command that does
// not fit leaves the request as it was. For a reset to node 0xFF the packet becomes E0 FF 03 F0 D9
// CB: N counts the two command bytes and SUM, and SUM is the low byte of 0x2CB.
int amJvspAddCommand(AM_JVS_REQ* req, const uint8_t* cmd, uint8_t length)
{
    if (!req || !cmd || length == 0)
        return -1;
    uint8_t pkt[256];
    memcpy(pkt, req->packet, sizeof pkt);
    int len = req->length;
    if (len == 0) {
        // The header of an empty packet; N starts at 1 for SUM, whose place is the fourth byte.
        pkt[0] = JVS_SYNC;
        pkt[1] = req->node;
        pkt[2] = 1;
        pkt[3] = 0;
        len = 4;
    }
    if (len < 4)
        return -1;
    int newLen = len + length;
    if (newLen > 255)
        return -1;
    // The new command overwrites the old SUM, and the new SUM goes behind it.
    memcpy(pkt + len - 1, cmd, length);
    pkt[2] = static_cast<uint8_t>(pkt[2] + length);
    uint8_t sum = 0;
    for (int i = 1; i <= newLen - 2; ++i)
        sum = static_cast<uint8_t>(sum + pkt[i]);
    pkt[newLen - 1] = sum;
    // The escaped size has to stay within 255 as well, since amJvsSendRequest puts the escaped
    // bytes in one block of 256. SUM is counted too, as it may itself need an escape.
    int escapes = 0;
    for (int i = 1; i < newLen; ++i)
        escapes += amJvspIsEscaped(pkt[i]);
    if (newLen + escapes > 255)
        return -1;
    int entry = amJvspCommandCount(req);
    if (entry >= 256)
        return -1;
    memcpy(req->packet, pkt, sizeof pkt);
    req->length = static_cast<uint8_t>(newLen);
    req->cmdIndex[entry] = static_cast<uint8_t>(len - 1);
    amJvspMakeReportLen(cmd, length, &req->reportLen[entry]);
    return 0;
}

int amJvspGetCommandCount(const AM_JVS_REQ* req) { return req ? amJvspCommandCount(req) : -1; }

// Returns the command's length and points cmd into the request itself, so the pointer is good
// until the packet is cleared or goes away.
int amJvspGetCommand(const AM_JVS_REQ* req, int i, const uint8_t** cmd)
{
    if (!req || !cmd || i < 0 || i >= amJvspCommandCount(req))
        return -1;
    const int at = req->cmdIndex[i];
    // The last command ends before the SUM byte.
    const int end = i + 1 < amJvspCommandCount(req) ? req->cmdIndex[i + 1] : req->length - 1;
    if (at < 3 || end <= at || end > req->length - 1)
        return -1;
    *cmd = req->packet + at;
    return end - at;
}

// Finds the first command with this code. A second command with the same code in one packet is not
// reached this way, and neither is its report through the readers.
int amJvspCheckCommand(const AM_JVS_REQ* req, uint8_t code)
{
    if (!req)
        return -1;
    int count = amJvspCommandCount(req);
    for (int i = 0; i < count; ++i)
        if (req->packet[req->cmdIndex[i]] == code)
            return i;
    return -1;
}

// Links a command to its report through their common position i. index and reportOffset are filled
// in as soon as the command is found, even when the report then proves missing or its status is
// not 1.
int amJvspCheckAcknowledge(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t code, int* index, int* reportOffset)
{
    if (!ack)
        return AM_JVS_ERR_NO_ENTRY;
    int i = amJvspCheckCommand(req, code);
    if (i < 0)
        return AM_JVS_ERR_NO_ENTRY;
    int off = ack->reportIndex[i];
    if (index)
        *index = i;
    if (reportOffset)
        *reportOffset = off;
    // A report that would start at or after the SUM byte is not in the response.
    if (off < 4 || off > ack->length - 2 || ack->data[off] != 1)
        return AM_JVS_ERR_REPORT;
    return 0;
}

// Finds where each report starts by walking the answer in the order of the request. With 0x11,
// 0x12, 0x13 and 0x14 all answered normally, the reports start at 4, 6, 8 and 10. A report whose
// status is not 1 counts as a single byte, and a code without a report, such as 0xF0, takes no
// space.
void amJvspMakeReportIndex(const AM_JVS_REQ* req, AM_JVS_ACK* ack)
{
    if (!req || !ack)
        return;
    const uint8_t* d = ack->data;
    int p = 4;
    int count = amJvspCommandCount(req);
    for (int i = 0; i < count; ++i) {
        // A damaged or short answer can push p beyond the buffer; holding it at 255 keeps the next
        // read inside and the index within a byte. amJvspCheckAcknowledge then rejects that
        // offset.
        p = std::min(p, 255);
        ack->reportIndex[i] = static_cast<uint8_t>(p);
        uint8_t code = req->packet[req->cmdIndex[i]];
        switch (code) {
        case 0x10: case 0x14: case 0x15: {
            if (d[p] != 1) {
                p += 1;
                break;
            }
            ++p;
            if (p < 256 && d[p] == 0) {
                ++p;
                break;
            }
            // Function records are four bytes long, and just their first byte can end the list, as
            // a parameter byte may well be 0.
            int step = code == 0x14 ? 4 : 1;
            while (p < 256 && d[p] != 0)
                p += step;
            ++p;
            break;
        }
        case 0x11: case 0x12: case 0x13:
        case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x2E:
        case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x36: case 0x37: case 0x38:
        case 0xF1:
            p += d[p] == 1 ? req->reportLen[i] : 1;
            break;
        default:
            break;
        }
    }
}

// Checks a response of rawLength escaped bytes already in ack->data.
static int amJvspDecode(const AM_JVS_REQ* req, AM_JVS_ACK* ack, int rawLength)
{
    uint8_t* d = ack->data;
    if (rawLength < 1 || rawLength > 256 || d[0] != JVS_SYNC) {
        amJvsMessage("Ack SYNC Code Error");
        return AM_JVS_ERR_FRAME;
    }
    // Unescapes in place, which works because out does not run ahead of in. A mark in the last
    // position has no byte to restore and is kept as it is.
    int out = 1;
    for (int in = 1; in < rawLength; ++in) {
        if (d[in] == JVS_MARK && in + 1 < rawLength) {
            d[out++] = static_cast<uint8_t>(d[in + 1] + 1);
            ++in;
        } else {
            d[out++] = d[in];
        }
    }
    // SYNC, node, N, status and SUM at least; a frame longer than 255 bytes cannot
    // be indexed and is no JVS frame.
    if (out < 5 || out > 255) {
        ack->length = 0;
        return AM_JVS_ERR_FRAME;
    }
    ack->length = static_cast<uint8_t>(out);
    uint8_t sum = 0;
    for (int i = 1; i <= out - 2; ++i)
        sum = static_cast<uint8_t>(sum + d[i]);
    // d[3] is the status of the whole answer; the statuses of single reports are checked later by
    // amJvspCheckAcknowledge.
    if (sum != d[out - 1] || d[3] != 1)
        return AM_JVS_ERR_FRAME;
    amJvspMakeReportIndex(req, ack);
    return 0;
}

// Decodes an answer the caller has put in ack->data, with its escaped length in ack->length. The
// length becomes the decoded one, so a second call on the same answer would take plain 0xD0 bytes
// for marks.
int amJvspDecodeAcknowledge(const AM_JVS_REQ* req, AM_JVS_ACK* ack)
{
    if (!req || !ack)
        return AM_JVS_ERR_ARGUMENT;
    return amJvspDecode(req, ack, ack->length);
}

// ---------------------------------------------------------------------------
// Transport

static void amJvsFreeBlocks()
{
    // Clearing each slot also drops its offsets, so a later call does not free the same blocks
    // again.
    for (AM_JVS_SLOT& s : bc_buf) {
        if (s.reqOffset)
            bcShmFree(s.reqOffset);
        if (s.ackOffset)
            bcShmFree(s.ackOffset);
        s = AM_JVS_SLOT{};
    }
}

static int amJvsAllocBlocks()
{
    for (AM_JVS_SLOT& s : bc_buf) {
        s = AM_JVS_SLOT{};
        s.reqOffset = bcShmAlloc(JVS_BLOCK_SIZE);
        s.ackOffset = bcShmAlloc(JVS_BLOCK_SIZE);
        // Blocks obtained so far stay in their slots; amJvsInit answers the 0 with
        // amJvsStartFailed, which frees them.
        if (!s.reqOffset || !s.ackOffset)
            return 0;
    }
    return 1;
}

// Queues a request and returns without waiting; amJvsRecvAcknowledge collects the result. A return
// of 0 does not yet mean that a board has answered.
int amJvsSendRequest(const AM_JVS_REQ* req)
{
    if (!req)
        return AM_JVS_ERR_ARGUMENT;
    if (!sg_MutexReady)
        return AM_JVS_ERR_NOT_STARTED;
    int count = amJvspCommandCount(req);
    for (int i = 0; i < count; ++i) {
        uint8_t code = req->packet[req->cmdIndex[i]];
        // amJvsCheckInit takes the mutex itself, so this check has to come before the lock below.
        if (code != 0xF0 && code != 0xF1 && !amJvsCheckInit())
            return AM_JVS_ERR_NOT_STARTED;
    }

    // A packet of 255 bytes needs at most 1 + 2 * 254 = 509 bytes here.
    uint8_t wire[512];
    int n = 0;
    if (req->length > 0) {
        wire[n++] = req->packet[0];
        for (int i = 1; i < req->length; ++i) {
            uint8_t b = req->packet[i];
            if (amJvspIsEscaped(b)) {
                wire[n++] = JVS_MARK;
                wire[n++] = static_cast<uint8_t>(b - 1);
            } else {
                wire[n++] = b;
            }
        }
    }
    // The builders keep a packet inside one block; a hand-made one may not.
    if (n > static_cast<int>(JVS_BLOCK_SIZE))
        return AM_JVS_ERR_GENERAL;

    JvsLock lock;
    int slot = -1;
    for (int i = 0; i < AM_JVS_SLOT_COUNT; ++i) {
        if (!bc_buf[i].busy) {
            slot = i;
            break;
        }
    }
    // Just the first AM_JVS_SLOT_USED slots are given out, and the receiver searches the same
    // range.
    if (slot < 0 || slot >= AM_JVS_SLOT_USED)
        return AM_JVS_ERR_NO_ENTRY;
    AM_JVS_SLOT& s = bc_buf[slot];
    s.busy = 1;
    s.node = req->node;
    bcShmCopyTo(s.reqOffset, wire, static_cast<uint32_t>(n));
    s.ticket = bcCmdJvsUpdateReq(s.reqOffset, static_cast<uint32_t>(n), s.ackOffset, JVS_BLOCK_SIZE);
    return 0;
}

// Groups the negative results by tens: -12 falls in the second group and gives AM_JVS_ERR_BB_10.
static int amJvsMapBaseboardError(int r)
{
    if (r >= -9)
        return AM_JVS_ERR_BB_1;
    if (r >= -19)
        return AM_JVS_ERR_BB_10;
    if (r >= -29)
        return AM_JVS_ERR_ARGUMENT;
    return AM_JVS_ERR_NO_ENTRY;
}

// Polls once for the answer to a request, which is found by node and not by packet. AM_JVS_NOT_YET
// leaves the slot busy, so the call has to be repeated; an answer or an error frees it. With two
// requests pending for one node the lower slot is served first, whichever was sent first, so keep
// to one pending request per node.
int amJvsRecvAcknowledge(const AM_JVS_REQ* req, AM_JVS_ACK* ack)
{
    if (!req || !ack)
        return AM_JVS_ERR_ARGUMENT;
    if (!sg_MutexReady)
        return AM_JVS_ERR_NOT_STARTED;
    int rawLength = 0;
    {
        JvsLock lock;
        AM_JVS_SLOT* s = nullptr;
        for (int i = 0; i < AM_JVS_SLOT_USED; ++i) {
            if (bc_buf[i].busy && bc_buf[i].node == req->node) {
                s = &bc_buf[i];
                break;
            }
        }
        if (!s)
            return AM_JVS_ERR_NO_REQUEST;
        uint32_t offset = 0;
        uint32_t length = 0;
        int r = bcCmdJvsUpdateRet(s->ticket, &offset, &length);
        if (r == 0)
            return AM_JVS_NOT_YET;
        // The slot counts as free from here, but the mutex stays held until the copy is done;
        // otherwise another sender could take the slot and its blocks first.
        s->busy = 0;
        s->node = 0;
        s->ticket = 0;
        if (r < 0)
            return amJvsMapBaseboardError(r);
        rawLength = static_cast<int>(std::min<uint32_t>(length, JVS_BLOCK_SIZE));
        // Clears what an earlier answer left, since the report walk may look past the end of a
        // short one.
        memset(ack->data, 0, sizeof ack->data);
        bcShmCopyFrom(ack->data, offset, static_cast<uint32_t>(rawLength));
        ack->length = static_cast<uint8_t>(rawLength);
    }
    // The raw length goes along separately because ack->length is one byte: a full block of 256
    // would read as 0 there. Decoding works on the caller's buffers, so it runs without the mutex.
    return amJvspDecode(req, ack, rawLength);
}

// Reads the sense line by polling a baseboard command until it finishes, fails or exceeds the time
// limit. On failure sense is left untouched.
int amJvsGetSense(uint32_t* sense)
{
    int ticket = bcCmdJvsSenseReq();
    if (ticket < 0)
        return -1;
    uint32_t value = 0;
    uint64_t start = bcWaitStart();
    for (;;) {
        int r = bcCmdJvsSenseRet(ticket, &value);
        if (r > 0)
            break;
        if (r < 0)
            return -1;
        if (bcWaitExpired(start, AM_JVS_START_ACK_LIMIT_USEC))
            return -1;
        PlSleepMicro(AM_JVS_START_POLL_PAUSE_USEC);
    }
    if (sense)
        *sense = value;
    return 0;
}

int amJvsCheckInit()
{
    // Tested first because there may be no mutex to lock.
    if (!sg_MutexReady)
        return 0;
    JvsLock lock;
    return sg_JvsInitFlag;
}

int amJvsGetNodes()
{
    if (!amJvsCheckInit())
        return AM_JVS_ERR_NOT_STARTED;
    // amJvsCheckInit has released the mutex by now, so this thread does not block on itself.
    JvsLock lock;
    return amJvsNodeCount;
}

// Polls the acknowledge of a start-up packet within the start's time limit.
static int amJvsWaitStartAck(const AM_JVS_REQ* req, AM_JVS_ACK* ack)
{
    uint64_t start = bcWaitStart();
    // Each round polls before it looks at the clock, so an answer that is ready counts even when
    // the limit has just passed.
    for (;;) {
        int r = amJvsRecvAcknowledge(req, ack);
        if (r != AM_JVS_NOT_YET)
            return r;
        if (bcWaitExpired(start, AM_JVS_START_ACK_LIMIT_USEC))
            return AM_JVS_NOT_YET;
        PlSleepMicro(AM_JVS_START_POLL_PAUSE_USEC);
    }
}

// Undoes a partial start so that amJvsInit can be called again, and returns -1 for the caller to
// pass on. The caller must not hold the mutex.
static int amJvsStartFailed(const char* message)
{
    amJvsMessage(message);
    {
        JvsLock lock;
        amJvsFreeBlocks();
        sg_JvsInitFlag = 0;
        amJvsNodeCount = 0;
    }
    // The scope above has released the mutex, as a locked one must not be destroyed.
    pthread_mutex_destroy(&sg_Mutex);
    sg_MutexReady = 0;
    return -1;
}

// The sense line tells how the bus stands: 1 all addressed, 2 no board, 3 an
// unaddressed board remains.
int amJvsInit()
{
    // A ready mutex means that a start has succeeded or is under way, so a second call fails and
    // leaves it alone.
    if (sg_MutexReady)
        return -1;
    pthread_mutex_init(&sg_Mutex, nullptr);
    // Set this early because amJvsSendRequest and amJvsRecvAcknowledge refuse to work without it.
    sg_MutexReady = 1;
    int blocks;
    {
        JvsLock lock;
        amJvsNodeCount = 0;
        sg_JvsInitFlag = 0;
        blocks = amJvsAllocBlocks();
    }
    if (!blocks)
        return amJvsStartFailed("amJvsInit() : no shared memory");
    if (!amLibIsBasebdAvailable())
        return amJvsStartFailed("amJvsInit() : no baseboard");

    AM_JVS_REQ req;
    AM_JVS_ACK ack;
    for (int i = 0; i < 2; ++i) {
        // Without the clearing, the second round would append another reset to the first packet.
        amJvspClearPacket(&req, 0xFF);
        if (amJvspReqReset(&req) < 0)
            return amJvsStartFailed("amJvsReqReset() : NG");
        if (amJvsSendRequest(&req) < 0)
            return amJvsStartFailed("amJvsSendRequest() : NG");
        // Nobody answers a reset, so the result does not matter; but a baseboard
        // that never completes the command is out of order.
        if (amJvsWaitStartAck(&req, &ack) == AM_JVS_NOT_YET)
            return amJvsStartFailed("amJvsRecvAcknowledge() : NG");
        PlSleepMicro(1000000);
    }

    uint32_t sense = 0;
    if (amJvsGetSense(&sense) < 0)
        return amJvsStartFailed("amJvsGetSense() : NG");
    // An empty bus is a successful start with 0 nodes.
    if (sense == 2) {
        amJvsMessage("No JVS I/O Board");
        JvsLock lock;
        amJvsNodeCount = 0;
        sg_JvsInitFlag = 1;
        return 0;
    }
    if (sense == 1)
        return amJvsStartFailed("Reset Error1");
    if (sense != 3)
        return amJvsStartFailed("Reset Error2");

    // Hands out addresses one at a time until the sense line reports that no board is left without
    // one. With two boards, address 1 leaves sense at 3, address 2 turns it to 1, and the node
    // count becomes 2.
    for (int n = 1; n <= AM_JVS_NODE_MAX; ++n) {
        amJvspClearPacket(&req, 0xFF);
        if (amJvspReqAddressSet(&req, static_cast<uint8_t>(n)) < 0)
            return amJvsStartFailed("Failed amJvsReqAddressSet()");
        if (amJvsSendRequest(&req) < 0)
            return amJvsStartFailed("amJvsSendRequest() : NG");
        if (amJvsWaitStartAck(&req, &ack) != 0)
            return amJvsStartFailed("amJvsRecvAcknowledge() : NG");
        if (amJvsGetSense(&sense) < 0)
            return amJvsStartFailed("amJvsGetSense() : NG");
        if (sense == 1) {
            JvsLock lock;
            amJvsNodeCount = n;
            sg_JvsInitFlag = 1;
            return 0;
        }
        if (sense != 3)
            return amJvsStartFailed("Reset Error2");
    }
    // JVS addresses end at 31: a sense line still asking for more is out of order.
    return amJvsStartFailed("Too many JVS I/O Boards");
}

// Ends a completed start; a failed one has already been undone by amJvsStartFailed. Slots still
// busy are dropped with their blocks, so their answers can no longer be collected.
int amJvsExit()
{
    if (!amJvsCheckInit())
        return AM_JVS_ERR_NOT_STARTED;
    {
        JvsLock lock;
        sg_JvsInitFlag = 0;
        amJvsNodeCount = 0;
        amJvsFreeBlocks();
    }
    pthread_mutex_destroy(&sg_Mutex);
    sg_MutexReady = 0;
    return 0;
}

// ---------------------------------------------------------------------------
// Builders

static int amJvspAdd(AM_JVS_REQ* req, std::initializer_list<uint8_t> bytes)
{
    // The list must not exceed these 8 bytes; the longest one passed here has 4.
    uint8_t cmd[8];
    uint8_t n = 0;
    for (uint8_t b : bytes)
        cmd[n++] = b;
    return amJvspAddCommand(req, cmd, n);
}

// A command code, a count byte and count data bytes (each unit bytes long).
static int amJvspAddWithData(AM_JVS_REQ* req, uint8_t code, uint8_t count, const uint8_t* data, int unit)
{
    // Three analog channels at unit 2 make 6 data bytes and a command of 8. The count byte then
    // holds 3, not 6.
    int dataLength = count * unit;
    if (!req || (dataLength > 0 && !data) || 2 + dataLength > 255)
        return -1;
    uint8_t cmd[256];
    cmd[0] = code;
    cmd[1] = count;
    if (dataLength > 0)
        memcpy(cmd + 2, data, static_cast<size_t>(dataLength));
    return amJvspAddCommand(req, cmd, static_cast<uint8_t>(2 + dataLength));
}

// A broadcast: the destination becomes 0xFF, unless the command does not fit.
static int amJvspAddBroadcast(AM_JVS_REQ* req, uint8_t code, uint8_t param)
{
    if (!req)
        return -1;
    uint8_t old = req->node;
    // Set before the append because amJvspAddCommand copies the node into the packet along with
    // the first command. For the same reason a broadcast belongs in a freshly cleared request.
    req->node = 0xFF;
    int r = amJvspAdd(req, {code, param});
    if (r < 0)
        req->node = old;
    return r;
}

int amJvspReqReset(AM_JVS_REQ* req) { return amJvspAddBroadcast(req, 0xF0, 0xD9); }
int amJvspReqAddressSet(AM_JVS_REQ* req, uint8_t address) { return amJvspAddBroadcast(req, 0xF1, address); }
int amJvspReqIoId(AM_JVS_REQ* req) { return amJvspAdd(req, {0x10}); }
int amJvspReqCommandRevision(AM_JVS_REQ* req) { return amJvspAdd(req, {0x11}); }
int amJvspReqJvRevision(AM_JVS_REQ* req) { return amJvspAdd(req, {0x12}); }
int amJvspReqTransVersion(AM_JVS_REQ* req) { return amJvspAdd(req, {0x13}); }
int amJvspReqNodeFunctionInfo(AM_JVS_REQ* req) { return amJvspAdd(req, {0x14}); }

// Sends n bytes as they stand; a terminator goes out just when the caller counts it in n.
int amJvspReqMainId(AM_JVS_REQ* req, const char* text, uint8_t n)
{
    if (!req || (n > 0 && !text) || 1 + n > 255)
        return -1;
    uint8_t cmd[256];
    cmd[0] = 0x15;
    if (n > 0)
        memcpy(cmd + 1, text, n);
    return amJvspAddCommand(req, cmd, static_cast<uint8_t>(1 + n));
}

// The parameters serve twice: amJvspMakeReportLen sizes the report from them, and amJvspAckSwInput
// later takes them from the stored request to find a player's bytes.
int amJvspReqSwInput(AM_JVS_REQ* req, uint8_t players, uint8_t bytes) { return amJvspAdd(req, {0x20, players, bytes}); }
int amJvspReqCoinInput(AM_JVS_REQ* req, uint8_t slots) { return amJvspAdd(req, {0x21, slots}); }
int amJvspReqAnalogInput(AM_JVS_REQ* req, uint8_t channels) { return amJvspAdd(req, {0x22, channels}); }
int amJvspReqRotaryInput(AM_JVS_REQ* req, uint8_t channels) { return amJvspAdd(req, {0x23, channels}); }
int amJvspReqKeyCodeInput(AM_JVS_REQ* req) { return amJvspAdd(req, {0x24}); }
int amJvspReqDispPosInput(AM_JVS_REQ* req, uint8_t channel) { return amJvspAdd(req, {0x25, channel}); }
int amJvspReqGeneralSwInput(AM_JVS_REQ* req, uint8_t bytes) { return amJvspAdd(req, {0x26, bytes}); }
int amJvspReqPayoutBalance(AM_JVS_REQ* req, uint8_t slot) { return amJvspAdd(req, {0x2E, slot}); }

// The coin counter commands carry the amount low byte first. The published JVS order is
// the other one, but the I/O boards of this cabinet read it this way round: sent high byte
// first, a decrement of 0x1000 would take 0x0010 off their counter and the coins above it
// would be counted again as new ones.
int amJvspReqCoinDecrement(AM_JVS_REQ* req, uint8_t slot, uint16_t amount)
{
    return amJvspAdd(req, {0x30, slot, static_cast<uint8_t>(amount), static_cast<uint8_t>(amount >> 8)});
}

int amJvspReqCoinIncrement(AM_JVS_REQ* req, uint8_t slot, uint16_t amount)
{
    // An amount of 0x1234 goes out as 0x34, 0x12.
    return amJvspAdd(req, {0x35, slot, static_cast<uint8_t>(amount), static_cast<uint8_t>(amount >> 8)});
}

// No caller sends the payout commands; their amount split is kept as it always was.
int amJvspReqPayoutIncrement(AM_JVS_REQ* req, uint8_t slot, uint16_t amount)
{
    return amJvspAdd(req, {0x31, slot, static_cast<uint8_t>(amount & 0x0F), static_cast<uint8_t>((amount >> 4) & 0xFF)});
}

int amJvspReqPayoutDecrement(AM_JVS_REQ* req, uint8_t slot, uint16_t amount)
{
    return amJvspAdd(req, {0x36, slot, static_cast<uint8_t>(amount & 0x0F), static_cast<uint8_t>((amount >> 4) & 0xFF)});
}

int amJvspReqGeneralOutput1(AM_JVS_REQ* req, uint8_t n, const uint8_t* bytes) { return amJvspAddWithData(req, 0x32, n, bytes, 1); }
int amJvspReqAnalogOutput(AM_JVS_REQ* req, uint8_t channels, const uint8_t* data) { return amJvspAddWithData(req, 0x33, channels, data, 2); }
int amJvspReqCharacterOutput(AM_JVS_REQ* req, uint8_t n, const uint8_t* text) { return amJvspAddWithData(req, 0x34, n, text, 1); }
int amJvspReqGeneralOutput2(AM_JVS_REQ* req, uint8_t a, uint8_t b) { return amJvspAdd(req, {0x37, a, b}); }
int amJvspReqGeneralOutput3(AM_JVS_REQ* req, uint8_t a, uint8_t b) { return amJvspAdd(req, {0x38, a, b}); }

// Appends the four commands whose reports amJvspAckNodeInfo reads. If one does not fit, those
// before it stay in the request.
int amJvspReqNodeInfo(AM_JVS_REQ* req)
{
    int r;
    if ((r = amJvspReqCommandRevision(req)) < 0)
        return r;
    if ((r = amJvspReqJvRevision(req)) < 0)
        return r;
    if ((r = amJvspReqTransVersion(req)) < 0)
        return r;
    return amJvspReqNodeFunctionInfo(req);
}

// ---------------------------------------------------------------------------
// Readers

namespace {

// The report of one command: its offset in the response and the request's command.
struct JvsReport {
    int result;
    // Offset of the status byte in ack->data; the report's own data starts one byte later.
    int off;
    int index;
};

JvsReport Report(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t code)
{
    JvsReport r{0, 0, 0};
    r.result = amJvspCheckAcknowledge(req, ack, code, &r.index, &r.off);
    return r;
}

// True when count bytes from index at lie inside the response buffer.
bool Fits(int at, int count) { return at >= 0 && count >= 0 && at + count <= 256; }

// Counts are read from the request, since the readers do not get them from the answer; they
// therefore need the very request that was sent. k = 0 is the command code, k = 1 its first
// parameter.
uint8_t CommandParam(const AM_JVS_REQ* req, int index, int k)
{
    int at = req->cmdIndex[index] + k;
    return at < 256 ? req->packet[at] : 0;
}

// A passed report check puts r.off at 253 or less, so the byte after it lies in the buffer.
// nullError lets each reader choose its own result for a null v.
int ReadByteAfter(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t code, uint8_t* v, int nullError)
{
    JvsReport r = Report(req, ack, code);
    if (r.result < 0)
        return r.result;
    if (!v)
        return nullError;
    *v = ack->data[r.off + 1];
    return 0;
}

// Reads one entry from a report of two-byte values. first is the number of the first entry: 1 for
// coin slots, 0 for channels. Coin slot 2 of a report at offset 4 lies at 4 + 1 + 2 * 1 = 7, so
// dst gets bytes 7 and 8.
int ReadPair(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t code, int first, int item, uint8_t dst[2], int err)
{
    JvsReport r = Report(req, ack, code);
    if (r.result < 0)
        return r.result;
    int count = CommandParam(req, r.index, 1);
    if (!dst || item < first || item - first >= count)
        return err;
    int at = r.off + 1 + 2 * (item - first);
    if (!Fits(at, 2))
        return AM_JVS_ERR_NO_ENTRY;
    dst[0] = ack->data[at];
    dst[1] = ack->data[at + 1];
    return 0;
}

} // namespace

// Serves commands whose report has no data to fetch: 0 means that the board answered with status
// 1.
static int amJvspStatusOnly(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t code) { return Report(req, ack, code).result; }

int amJvspAckAddressSet(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0xF1); }

// text must have room for 249 bytes: at the longest, the characters run from offset 5 to 252 and a
// terminator is added.
int amJvspAckIoId(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, char* text)
{
    JvsReport r = Report(req, ack, 0x10);
    if (r.result < 0)
        return r.result;
    if (!text)
        return AM_JVS_ERR_ARGUMENT;
    int end = r.off + 1;
    // The text must end inside the response, before its SUM byte.
    while (end < ack->length - 1 && ack->data[end] != 0)
        ++end;
    if (end >= ack->length - 1)
        return AM_JVS_ERR_NO_ENTRY;
    int n = end - (r.off + 1);
    memcpy(text, ack->data + r.off + 1, static_cast<size_t>(n));
    text[n] = 0;
    return 0;
}

int amJvspAckCommandRevision(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* v) { return ReadByteAfter(req, ack, 0x11, v, AM_JVS_ERR_ARGUMENT); }
int amJvspAckJvRevision(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* v) { return ReadByteAfter(req, ack, 0x12, v, AM_JVS_ERR_ARGUMENT); }
int amJvspAckTransVersion(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* v) { return ReadByteAfter(req, ack, 0x13, v, AM_JVS_ERR_ARGUMENT); }
int amJvspAckKeyCodeInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* v) { return ReadByteAfter(req, ack, 0x24, v, AM_JVS_ERR_NO_ENTRY); }

int amJvspAckNodeFunctionInfo(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, AM_JVS_FUNCTION_INFO* list)
{
    JvsReport r = Report(req, ack, 0x14);
    if (r.result < 0)
        return r.result;
    if (!list)
        return AM_JVS_ERR_NO_ENTRY;
    memset(list, 0, sizeof *list);
    // Each record is a function code and three parameters. 01 02 0D 00 fills sw with 1, 2 and 13;
    // the leading 1 marks the function as present, while absent ones keep the 0 from memset. A
    // code of 0 ends the list.
    for (int p = r.off + 1; p + 3 < 256; p += 4) {
        const uint8_t* e = ack->data + p;
        switch (e[0]) {
        case 0x00: return 0;
        case 0x01: list->sw = {1, e[1], e[2]}; break;
        case 0x02: list->coin = {1, e[1]}; break;
        case 0x03: list->analog = {1, e[1], e[2]}; break;
        case 0x04: list->rotary = {1, e[1]}; break;
        case 0x05: list->keycode = {1}; break;
        case 0x06: list->screen = {1, e[1], e[2], e[3]}; break;
        case 0x07: list->generalSw = {1, e[1], e[2]}; break;
        case 0x10: list->card = {1, e[1]}; break;
        case 0x11: list->hopper = {1, e[1]}; break;
        case 0x12: list->generalOut = {1, e[1]}; break;
        case 0x13: list->analogOut = {1, e[1]}; break;
        case 0x14: list->charOut = {1, e[1], e[2], e[3]}; break;
        case 0x15: list->backup = {1}; break;
        // An unknown code stops the walk with an error, but the functions read before it stay in
        // list.
        default: return AM_JVS_ERR_NO_ENTRY;
        }
    }
    return 0;
}

int amJvspAckMainId(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x15); }

// Copies one player's switch bytes, or the system byte when player is 0xFF. n is the room in dst;
// bytes beyond what the request asked for are set to 0.
int amJvspAckSwInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t player, int n, uint8_t* dst)
{
    JvsReport r = Report(req, ack, 0x20);
    if (r.result < 0)
        return r.result;
    if (!dst)
        return AM_JVS_ERR_ARGUMENT;
    if (n > 0)
        memset(dst, 0, static_cast<size_t>(n));
    if (player == 0xFF) {
        if (n > 0)
            dst[0] = ack->data[r.off + 1];
        return 0;
    }
    int players = CommandParam(req, r.index, 1);
    int bytes = CommandParam(req, r.index, 2);
    // Players count from 0: index players itself lies past the report.
    if (player >= players)
        return AM_JVS_ERR_ARGUMENT;
    // With the report at 4 and 2 bytes per player, player 1 starts at 8: status at 4, system byte
    // at 5, player 0 at 6 and 7.
    int at = r.off + 2 + player * bytes;
    int count = std::min(n, bytes);
    if (count > 0 && !Fits(at, count))
        return AM_JVS_ERR_NO_ENTRY;
    for (int i = 0; i < count; ++i)
        dst[i] = ack->data[at + i];
    return 0;
}

int amJvspAckCoinInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, int slot, uint8_t dst[2])
{
    return ReadPair(req, ack, 0x21, 1, slot, dst, AM_JVS_ERR_ARGUMENT);
}

int amJvspAckAnalogInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, int channel, uint8_t dst[2])
{
    return ReadPair(req, ack, 0x22, 0, channel, dst, AM_JVS_ERR_ARGUMENT);
}

int amJvspAckRotaryInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, int channel, uint8_t dst[2])
{
    return ReadPair(req, ack, 0x23, 0, channel, dst, AM_JVS_ERR_NO_ENTRY);
}

int amJvspAckDispPosInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t dst[4])
{
    JvsReport r = Report(req, ack, 0x25);
    if (r.result < 0)
        return r.result;
    if (!dst)
        return AM_JVS_ERR_NO_ENTRY;
    // Asks for all four bytes at once, so dst is either filled completely or left alone.
    if (!Fits(r.off + 1, 4))
        return AM_JVS_ERR_NO_ENTRY;
    memcpy(dst, ack->data + r.off + 1, 4);
    return 0;
}

int amJvspAckGeneralSwInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, int len, uint8_t* dst)
{
    JvsReport r = Report(req, ack, 0x26);
    if (r.result < 0)
        return r.result;
    if (!dst)
        return AM_JVS_ERR_ARGUMENT;
    if (len > 0)
        memset(dst, 0, static_cast<size_t>(len));
    // A len above the requested count leaves zeros at the end of dst.
    int count = std::min(len, static_cast<int>(CommandParam(req, r.index, 1)));
    int at = r.off + 2;
    if (count > 0 && !Fits(at, count))
        return AM_JVS_ERR_NO_ENTRY;
    for (int i = 0; i < count; ++i)
        dst[i] = ack->data[at + i];
    return 0;
}

int amJvspAckPayoutBalance(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* status, uint8_t out[3])
{
    JvsReport r = Report(req, ack, 0x2E);
    if (r.result < 0)
        return r.result;
    // out is required, while status may be null. Both are left alone unless all four bytes lie in
    // the buffer.
    if (!out || !Fits(r.off + 1, 4))
        return AM_JVS_ERR_NO_ENTRY;
    if (status)
        *status = ack->data[r.off + 1];
    memcpy(out, ack->data + r.off + 2, 3);
    return 0;
}

int amJvspAckCoinDecrement(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x30); }
int amJvspAckPayoutIncrement(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x31); }
int amJvspAckGeneralOutput1(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x32); }
int amJvspAckAnalogOutput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x33); }
int amJvspAckCharacterOutput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x34); }
int amJvspAckCoinIncrement(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x35); }
int amJvspAckPayoutDecrement(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x36); }
int amJvspAckGeneralOutput2(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x37); }
int amJvspAckGeneralOutput3(const AM_JVS_REQ* req, const AM_JVS_ACK* ack) { return amJvspStatusOnly(req, ack, 0x38); }

// Reads what amJvspReqNodeInfo asked for. It stops at the first report that is missing or not
// accepted, so on failure info may be filled in part.
int amJvspAckNodeInfo(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, _AM_JVS_NODE_INFO* info)
{
    if (!info)
        return AM_JVS_ERR_ARGUMENT;
    int r;
    if ((r = amJvspAckCommandRevision(req, ack, &info->commandRevision)) < 0)
        return r;
    if ((r = amJvspAckJvRevision(req, ack, &info->jvsRevision)) < 0)
        return r;
    if ((r = amJvspAckTransVersion(req, ack, &info->transVersion)) < 0)
        return r;
    return amJvspAckNodeFunctionInfo(req, ack, &info->function);
}
