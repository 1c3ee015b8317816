/*
 * Sends commands to the baseboard and collects their answers. A request function returns a ticket,
 * which its matching Ret function polls once; the blocking forms do both and wait. Bulk data
 * travels through blocks of the shared-memory window, which the functions here that allocate one
 * also free before returning. The flash functions read a 64 KiB image into such a block, and the
 * writers patch their fields there and send the whole image back. The boot login is shared state
 * that goes into the boot line, so it has to be set before the network property is written.
 */
#include "board/bcCmd.h"

#include "board/bcShm.h"
#include "platform/PlSystem.h"

#include <cstdio>
#include <cstring>

const char* bcCmdVersion = "bcCmd ver.1.00 build:" VARN_BOARD_BUILD_DATE;

// The baseboard needs this long after a memory or EEPROM transfer before the data
// in the window are settled.
static constexpr uint32_t BC_MEM_SETTLE_USEC = 300000;

// Where the flash image wrappers find their data.
static constexpr uint32_t BC_FLASH_IMAGE_ADDR = 0xFFFF0000;
// 64 KiB from BC_FLASH_IMAGE_ADDR reaches exactly to the last 32-bit address, 0xFFFFFFFF.
static constexpr uint32_t BC_FLASH_IMAGE_SIZE = 0x10000;
// The flash-write command takes this address for the image, while reads take it from
// BC_FLASH_IMAGE_ADDR.
static constexpr uint32_t BC_FLASH_IMAGE_TARGET = 0x3F0000;
// The offsets from here on count from the start of the image block. The boot line's 256 bytes end
// where the MAC begins, and the serial's 32 bytes (0x110 to 0x12F) end where the first network
// word begins, so neither field can grow.
static constexpr uint32_t BC_FLASH_BOOT_LINE = 0x000;
static constexpr uint32_t BC_FLASH_MAC = 0x100;
static constexpr uint32_t BC_FLASH_SERIAL = 0x110;
static constexpr uint32_t BC_FLASH_NET_WORD0 = 0x130;
static constexpr uint32_t BC_FLASH_NET_WORDS = 0x140;

static const BC_BOOT_LOGIN s_defaultLogin = {"varn", "qavolir"};
static BC_BOOT_LOGIN s_bootLogin = s_defaultLogin;

void bcCmdSetBootLogin(const BC_BOOT_LOGIN* login)
{
    // Null brings back the default login. The last byte of both texts is forced to zero, because
    // the boot line is later printed from them with %s.
    s_bootLogin = login ? *login : s_defaultLogin;
    s_bootLogin.user[sizeof s_bootLogin.user - 1] = 0;
    s_bootLogin.password[sizeof s_bootLogin.password - 1] = 0;
}

void bcCmdGetBootLogin(BC_BOOT_LOGIN* login)
{
    if (login)
        *login = s_bootLogin;
}

// Returns what bcSendBaseCommand gives: a ticket for bcWaitAck, or a negative value on failure.
// Only the low 24 bits of the code are sent, and arguments not given go out as 0.
static int bcCmdSend(uint32_t code, uint32_t a1 = 0, uint32_t a2 = 0, uint32_t a3 = 0, uint32_t a4 = 0)
{
    BC_COMMAND cmd = {};
    cmd.word[0] = code & 0xFFFFFF;
    cmd.word[1] = a1;
    cmd.word[2] = a2;
    cmd.word[3] = a3;
    cmd.word[4] = a4;
    return bcSendBaseCommand(&cmd);
}

// Polls a completion function until it answers, within the time limit of a
// blocking wait.
template <typename Poll>
static int bcCmdPollUntilDone(Poll poll)
{
    uint64_t start = bcWaitStart();
    for (;;) {
        // Zero means still pending; a positive result (done) and a negative one (error) both end
        // the wait. The time limit is checked after the poll, so there is at least one poll.
        int r = poll();
        if (r != 0)
            return r;
        if (bcWaitExpired(start, BC_WAIT_LIMIT_USEC))
            return BC_ERR_TIMEOUT;
        PlSleepMicro(BC_WAIT_POLL_PAUSE_USEC);
    }
}

int bcCmdSysInitReq() { return bcCmdSend(BC_CMD_SYS_INIT); }

int bcCmdSysInitRet(int ticket, uint32_t* out) { return bcWaitAck(ticket, out, BC_WAIT_POLL_ONCE); }

int bcCmdSysFlashWrite(uint32_t flashAddr, uint32_t windowOffset, uint32_t size, uint32_t a4)
{
    int ticket = bcCmdSend(BC_CMD_SYS_FLASH_WRITE, flashAddr, windowOffset, size, a4);
    int r = bcWaitAck(ticket, nullptr, 0);
    // Zero and the error codes of the wait are folded into -1, so callers need only test for a
    // positive result.
    return r > 0 ? r : -1;
}

int bcCmdSysInfoGetReq(uint32_t windowOffset, uint32_t size) { return bcCmdSend(BC_CMD_SYS_INFO_GET, windowOffset, size); }

// Returns 1 with info filled, or 0 with info untouched, whether the allocation or the command
// failed.
int bcCmdSysInfoGet(uint8_t info[BC_SYS_INFO_SIZE])
{
    if (!info)
        return 0;
    uint32_t block = bcShmAlloc(1024);
    if (!block)
        return 0;
    int ticket = bcCmdSysInfoGetReq(block, 1024);
    int r = bcWaitAck(ticket, nullptr, 0);
    if (r > 0) {
        bcShmCopyFrom(info, block, BC_SYS_INFO_SIZE);
        // The baseboard stores these words in its own order; the readers of the
        // block want their bytes most significant first.
        static const int swapped[] = {32, 36, 40, 64, 68, 72};
        // The word is loaded in host order and stored again from its top byte down: a value of
        // 0x12345678 becomes the bytes 12 34 56 78. The offsets are those of the six words
        // concerned; the rest of the block stays as copied.
        for (int at : swapped) {
            uint32_t w;
            memcpy(&w, info + at, 4);
            info[at + 0] = static_cast<uint8_t>(w >> 24);
            info[at + 1] = static_cast<uint8_t>(w >> 16);
            info[at + 2] = static_cast<uint8_t>(w >> 8);
            info[at + 3] = static_cast<uint8_t>(w);
        }
    }
    bcShmFree(block);
    return r > 0 ? 1 : 0;
}

int bcCmdJvsSense(uint32_t* out)
{
    int ticket = bcCmdSend(BC_CMD_JVS_SENSE);
    return bcWaitAck(ticket, out, 0);
}

int bcCmdJvsSenseReq() { return bcCmdSend(BC_CMD_JVS_SENSE); }

int bcCmdJvsSenseRet(int ticket, uint32_t* out) { return bcWaitAck(ticket, out, BC_WAIT_POLL_ONCE); }

int bcCmdJvsUpdateReq(uint32_t reqOffset, uint32_t reqLength, uint32_t ackOffset, uint32_t ackSize)
{
    return bcCmdSend(BC_CMD_JVS_UPDATE, reqOffset, reqLength, ackOffset, ackSize);
}

// Both outputs are written only when the answer has arrived; while it is pending, or on an error,
// they keep their old values.
int bcCmdJvsUpdateRet(int ticket, uint32_t* ackOffset, uint32_t* ackLength)
{
    if (!ackOffset || !ackLength)
        return BC_ERR_ARGUMENT;
    uint32_t values[2] = {0, 0};
    // The number joined to the poll flag matches the size of values; change the two together.
    int r = bcWaitAck(ticket, values, BC_WAIT_POLL_ONCE | 2);
    if (r > 0) {
        *ackOffset = values[0];
        *ackLength = values[1];
    }
    return r;
}

int bcCmdMemReadReq(uint32_t windowOffset, uint32_t targetAddr, uint32_t size)
{
    // The destination goes first and the source second. The base turns an offset in the window
    // into the address at which the baseboard sees it, so callers pass the plain offset from
    // bcShmAlloc.
    int ticket = bcCmdSend(BC_CMD_MEM_READ, windowOffset + BC_SHM_TARGET_BASE, targetAddr, size);
    // The pause makes the request itself take 0.3 seconds, even when the send failed.
    PlSleepMicro(BC_MEM_SETTLE_USEC);
    return ticket;
}

// Completion of a transfer: poll once, and give the data time to settle when done.
static int bcCmdSettledRet(int ticket)
{
    int r = bcWaitAck(ticket, nullptr, BC_WAIT_POLL_ONCE);
    // Only a finished transfer pays for the pause; a pending poll returns at once, so polling
    // loops stay quick.
    if (r > 0)
        PlSleepMicro(BC_MEM_SETTLE_USEC);
    return r;
}

int bcCmdMemReadRet(int ticket) { return bcCmdSettledRet(ticket); }

// Unlike the read requests, this returns without a pause; the settling time comes only after
// completion.
int bcCmdMemEepromWriteReq(uint32_t a1, uint32_t a2, uint32_t a3) { return bcCmdSend(BC_CMD_MEM_EEPROM_WRITE, a1, a2, a3); }

int bcCmdMemEepromWriteRet(int ticket) { return bcCmdSettledRet(ticket); }

int bcCmdMemEepromWrite(uint32_t a1, uint32_t a2, uint32_t a3)
{
    int ticket = bcCmdMemEepromWriteReq(a1, a2, a3);
    int r = bcCmdPollUntilDone([ticket] { return bcCmdMemEepromWriteRet(ticket); });
    // An error from the baseboard and a timeout both give 0.
    return r > 0 ? 1 : 0;
}

int bcCmdMemEepromReadReq(uint32_t a1, uint32_t a2, uint32_t a3)
{
    int ticket = bcCmdSend(BC_CMD_MEM_EEPROM_READ, a1, a2, a3);
    PlSleepMicro(BC_MEM_SETTLE_USEC);
    return ticket;
}

int bcCmdMemEepromReadRet(int ticket) { return bcCmdSettledRet(ticket); }

int bcCmdMemEepromRead(uint32_t a1, uint32_t a2, uint32_t a3)
{
    // Request and completion each pause, so a successful read takes at least 0.6 seconds.
    int ticket = bcCmdMemEepromReadReq(a1, a2, a3);
    int r = bcCmdPollUntilDone([ticket] { return bcCmdMemEepromReadRet(ticket); });
    return r > 0 ? 1 : 0;
}

// Uses the same command as bcCmdMemReadReq but adds no window base and does not pause: dst must
// already be an address as the baseboard sees it.
int bcCmdDbgMemCopyReq(uint32_t dst, uint32_t src, uint32_t size) { return bcCmdSend(BC_CMD_MEM_READ, dst, src, size); }

int bcCmdDbgMemCopyRet(int ticket, uint32_t* r0, uint32_t* r1, uint32_t* r2)
{
    uint32_t values[3] = {0, 0, 0};
    int r = bcWaitAck(ticket, values, BC_WAIT_POLL_ONCE | 3);
    if (r > 0) {
        // Any of the three result pointers may be null when its word is not wanted.
        if (r0)
            *r0 = values[0];
        if (r1)
            *r1 = values[1];
        if (r2)
            *r2 = values[2];
    }
    return r;
}

int bcCmdCheatInitReq() { return bcCmdSend(BC_CMD_CHEAT_INIT); }
int bcCmdCheatStartReq(uint32_t a1, uint32_t a2) { return bcCmdSend(BC_CMD_CHEAT_START, a1, a2); }
int bcCmdCheatStopReq() { return bcCmdSend(BC_CMD_CHEAT_STOP); }

// The four self-tests share one shape: request, poll once, and a blocking form
// that answers 1 for a passed test.
static int bcCmdTestRun(uint32_t code)
{
    int ticket = bcCmdSend(code);
    // A failed send leaves no ticket to poll, so the test counts as not passed.
    if (ticket < 0)
        return 0;
    int r = bcCmdPollUntilDone([ticket] { return bcWaitAck(ticket, nullptr, BC_WAIT_POLL_ONCE); });
    return r > 0 ? 1 : 0;
}

int bcCmdTestEtherReq() { return bcCmdSend(BC_CMD_TEST_ETHER); }
int bcCmdTestEtherRet(int ticket) { return bcWaitAck(ticket, nullptr, BC_WAIT_POLL_ONCE); }
int bcCmdTestEther() { return bcCmdTestRun(BC_CMD_TEST_ETHER); }
int bcCmdTestUsbReq() { return bcCmdSend(BC_CMD_TEST_USB); }
int bcCmdTestUsbRet(int ticket) { return bcWaitAck(ticket, nullptr, BC_WAIT_POLL_ONCE); }
int bcCmdTestUsb() { return bcCmdTestRun(BC_CMD_TEST_USB); }
int bcCmdTestUart1Req() { return bcCmdSend(BC_CMD_TEST_UART1); }
int bcCmdTestUart1Ret(int ticket) { return bcWaitAck(ticket, nullptr, BC_WAIT_POLL_ONCE); }
int bcCmdTestUart1() { return bcCmdTestRun(BC_CMD_TEST_UART1); }
int bcCmdTestUart2Req() { return bcCmdSend(BC_CMD_TEST_UART2); }
int bcCmdTestUart2Ret(int ticket) { return bcWaitAck(ticket, nullptr, BC_WAIT_POLL_ONCE); }
int bcCmdTestUart2() { return bcCmdTestRun(BC_CMD_TEST_UART2); }

// Word 1 carries the second argument: the firmware reads them in that order.
int bcCmdDebugCommandReq(uint32_t a1, uint32_t a2) { return bcCmdSend(BC_CMD_DEBUG_COMMAND, a2, a1); }

int bcCmdTestSdramSetup()
{
    uint32_t all = 0xFFFFFFFFu;
    // Fills the four bytes at SRAM offset 64 with ones; the result is read from the next word, at
    // 68.
    return bcSramCopyTo(64, &all, 4);
}

int bcCmdTestSdramResult()
{
    uint32_t word = 0;
    bcSramCopyFrom(&word, 68, 4);
    uint8_t b[4];
    memcpy(b, &word, 4);
    // The result is the first two bytes, high byte first, read as a signed number: FF FE gives -2.
    // The other two bytes are ignored.
    return static_cast<int16_t>((b[0] << 8) | b[1]);
}

int bcCmdTestMemory(int any, uint32_t usec)
{
    (void)any;
    PlSleepMicro(usec);
    return 1;
}

// ---------------------------------------------------------------------------
// Flash image

static int bcCmdReadTarget(uint32_t block, uint32_t addr, uint32_t size)
{
    // The block is a window offset, since the request adds the target base itself. The result is
    // positive when the data are in the block, and negative on an error or a timeout.
    int ticket = bcCmdMemReadReq(block, addr, size);
    return bcCmdPollUntilDone([ticket] { return bcCmdMemReadRet(ticket); });
}

static int bcCmdReadFlashImage(uint32_t block) { return bcCmdReadTarget(block, BC_FLASH_IMAGE_ADDR, BC_FLASH_IMAGE_SIZE); }

static void bcCmdWriteFlashImage(uint32_t block)
{
    bcCmdSysFlashWrite(BC_FLASH_IMAGE_TARGET, block, BC_FLASH_IMAGE_SIZE, 0);
}

int bcCmdSysNetworkPropertyWrite(const BC_NETWORK_PROPERTY* rec)
{
    if (!rec)
        return 0;
    uint32_t block = bcShmAlloc(BC_FLASH_IMAGE_SIZE);
    if (!block)
        return 0;
    // The write goes on even when the read failed: the boot line and network words
    // are complete in themselves.
    bcCmdReadFlashImage(block);

    // All 256 bytes are copied into the image, so the zero fill also wipes the tail of a longer
    // earlier line.
    char line[256] = {};
    const uint8_t* ip = rec->ipAddress;
    const uint8_t* mask = rec->netmask;
    snprintf(line, sizeof line,
             "eth(0,0)host:/boot/baseboard.bin h=192.168.0.1 e=%d.%d.%d.%d:%02x%02x%02x%02x u=%s pw=%s tn=baseboard",
             ip[0], ip[1], ip[2], ip[3], mask[0], mask[1], mask[2], mask[3], s_bootLogin.user, s_bootLogin.password);
    line[sizeof line - 1] = 0;
    bcShmCopyTo(block + BC_FLASH_BOOT_LINE, line, sizeof line);
    bcShmWritel(rec->word0, block + BC_FLASH_NET_WORD0);
    // The 20 bytes begin at ipAddress and run on through the fields after it, so these must stay
    // contiguous and in order. The read function puts the same bytes back from offset 4 of the
    // record.
    bcShmCopyTo(block + BC_FLASH_NET_WORDS, rec->ipAddress, 20);
    bcCmdWriteFlashImage(block);
    // The composed line holds the password; it does not outlive the call (a wipe the
    // compiler may not drop as a dead store).
    explicit_bzero(line, sizeof line);
    bcShmFree(block);
    return 1;
}

int bcCmdSysNetworkPropertyRead(BC_NETWORK_PROPERTY* rec)
{
    if (!rec)
        return 0;
    uint32_t block = bcShmAlloc(BC_FLASH_IMAGE_SIZE);
    if (!block)
        return 0;
    int r = bcCmdReadFlashImage(block);
    if (r < 1) {
        // A failed read clears the record, so the caller never sees old settings; on a failed
        // allocation the record is left as it was.
        memset(rec, 0, sizeof *rec);
    } else {
        rec->word0 = static_cast<uint32_t>(bcShmReadl(block + BC_FLASH_NET_WORD0));
        uint8_t* bytes = reinterpret_cast<uint8_t*>(rec);
        for (uint32_t i = 0; i < 20; ++i)
            bytes[4 + i] = static_cast<uint8_t>(bcShmReadb(block + BC_FLASH_NET_WORDS + i));
    }
    bcShmFree(block);
    return r > 0 ? 1 : 0;
}

int bcCmdSysMacWrite(const uint8_t mac[6])
{
    if (!mac)
        return 0;
    uint32_t block = bcShmAlloc(BC_FLASH_IMAGE_SIZE);
    if (!block)
        return 0;
    int r = bcCmdReadFlashImage(block);
    // The write sends all 64 KiB although only six bytes change, so it needs a good read first:
    // the other bytes must be what the flash already holds.
    if (r > 0) {
        bcShmCopyTo(block + BC_FLASH_MAC, mac, 6);
        bcCmdWriteFlashImage(block);
    }
    bcShmFree(block);
    return r > 0 ? 1 : 0;
}

int bcCmdSysProductSerialWrite(const char* text)
{
    if (!text)
        return 0;
    uint32_t block = bcShmAlloc(BC_FLASH_IMAGE_SIZE);
    if (!block)
        return 0;
    if (bcCmdReadFlashImage(block) > 0) {
        char serial[32] = {};
        // strncpy pads a short text with zeros, which clears what remains of a longer old serial.
        // A longer text is cut to 31 characters.
        strncpy(serial, text, sizeof serial);
        serial[sizeof serial - 1] = 0;
        bcShmCopyTo(block + BC_FLASH_SERIAL, serial, sizeof serial);
        bcCmdWriteFlashImage(block);
    }
    bcShmFree(block);
    return 1;
}

// Fills out with the serial text (bytes 0 to 31), the MAC (32 to 37), two zero bytes and two pairs
// of words (40 to 55). If the first read fails, out is untouched; if a later one fails, the result
// is 0 but out already holds the earlier parts.
int bcCmdSysBaseboardPropertyRead(uint8_t out[56])
{
    if (!out)
        return 0;
    uint32_t block = bcShmAlloc(512);
    if (!block)
        return 0;
    int ok = 0;
    // 512 bytes are enough here, since the serial, the last field needed, ends at 0x130 (304).
    if (bcCmdReadTarget(block, BC_FLASH_IMAGE_ADDR, 512) > 0) {
        memset(out, 0, 56);
        for (uint32_t i = 0; i < 32; ++i) {
            uint8_t c = static_cast<uint8_t>(bcShmReadb(block + BC_FLASH_SERIAL + i));
            // Bytes outside ASCII become 0, so a field filled with 0xFF reads as an empty text.
            out[i] = c >= 0x80 ? 0 : c;
        }
        out[31] = 0;
        for (uint32_t i = 0; i < 6; ++i)
            out[32 + i] = static_cast<uint8_t>(bcShmReadb(block + BC_FLASH_MAC + i));
        static const uint32_t sources[] = {0xFFC10000, 0xFFF10000};
        ok = 1;
        for (int s = 0; s < 2 && ok; ++s) {
            // These reads reuse the same block and overwrite its start, so the serial and MAC have
            // to be taken out before this loop.
            if (bcCmdReadTarget(block, sources[s], 256) > 0) {
                uint32_t w0 = static_cast<uint32_t>(bcShmReadl(block + 192));
                uint32_t w1 = static_cast<uint32_t>(bcShmReadl(block + 196));
                // The two words follow each other for each source: bytes 40 to 47 for the first,
                // 48 to 55 for the second, in host byte order.
                memcpy(out + 40 + 8 * s, &w0, 4);
                memcpy(out + 44 + 8 * s, &w1, 4);
            } else {
                ok = 0;
            }
        }
    }
    bcShmFree(block);
    return ok;
}
