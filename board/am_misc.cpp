/*
 * Supplies the platform library with checksums, hex dumps, network-address steps, MD5 and time
 * differences. For a CRC the caller fills its own 256-entry table once and then passes it with a
 * running value, so long data can be summed in pieces. MD5 keeps its whole progress in the
 * caller's context: create, then data in pieces, then one result call that writes the digest.
 */
#include "board/am_misc.h"

#include "platform/PlSystem.h"

#include <cstdio>
#include <cstring>

const char* amMiscVersion = "am_misc ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amMiscDebugLevel = 0;

// A locally administered prefix: it can never collide with a registered maker.
const uint8_t AM_MAC_MAKER_OUI[3] = {0x02, 0x56, 0x4E};

void amCrc32RCreateTable(uint32_t table[256])
{
    if (!table)
        return;
    // Entry i is the register after byte i has been shifted through it, lowest bit first, from a
    // zero start. For i = 128 the first seven steps leave reg at 0 and the eighth mixes in the
    // polynomial, so table[128] is 0xEDB88320.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t reg = 0;
        uint32_t data = i;
        for (int bit = 0; bit < 8; ++bit) {
            bool mix = ((reg ^ data) & 1) != 0;
            reg >>= 1;
            if (mix)
                reg ^= 0xEDB88320u;
            data >>= 1;
        }
        table[i] = reg;
    }
}

// Returns the running value: pass it back as crc to continue with the next piece. A null table,
// null data or a length of 0 or less returns crc unchanged.
uint32_t amCrc32RGet(const uint32_t table[256], int length, const void* data, uint32_t crc)
{
    if (!table || !data)
        return crc;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (int i = 0; i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ p[i]) & 0xFF];
    return crc;
}

void amCrc16RCreateTable(uint16_t table[256])
{
    if (!table)
        return;
    // Works as the 32-bit table does, in a 16-bit register; here table[128] is 0x8408.
    for (uint32_t i = 0; i < 256; ++i) {
        uint16_t reg = 0;
        uint32_t data = i;
        for (int bit = 0; bit < 8; ++bit) {
            bool mix = ((reg ^ data) & 1) != 0;
            reg = static_cast<uint16_t>(reg >> 1);
            if (mix)
                reg ^= 0x8408;
            data >>= 1;
        }
        table[i] = reg;
    }
}

uint16_t amCrc16RGet(const uint16_t table[256], int length, const void* data, uint16_t crc)
{
    if (!table || !data)
        return crc;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (int i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ p[i]) & 0xFF]);
    return crc;
}

void amDebugDumpEx(const char* text, const char* prefix, uint32_t base, const void* data, int length)
{
    // The caller's texts are formats by contract (the prefix receives the offset);
    // they come from the program, never from outside data.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    if (text)
        printf(text);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Without data only the heading text is printed.
    if (!p)
        length = 0;
    for (int i = 0; i < length; ++i) {
        if (i % 16 == 0 && prefix)
            printf(prefix, base + static_cast<uint32_t>(i));
        printf("%02X ", p[i]);
        if (i % 16 == 15)
            printf("\n");
    }
#pragma GCC diagnostic pop
    // Closes a row left open: for 20 bytes the loop ends the row after byte 16, and this ends the
    // row of the last 4. A multiple of 16 needs no extra line end.
    if (length > 0 && length % 16 != 0)
        printf("\n");
}

void amDebugDump(const char* text, const void* data, int length) { amDebugDumpEx(text, "  ", 0, data, length); }

int amMacAddressIsValid(const uint8_t mac[6])
{
    if (!mac)
        return 0;
    return memcmp(mac, AM_MAC_MAKER_OUI, 3) == 0 ? 1 : 0;
}

// Counts up the low three bytes and keeps the maker prefix; returns the new low part, at least 1,
// or -1. Ending 00 00 FF becomes 00 01 00 and returns 256.
int amMacAddressIncrement(const uint8_t src[6], uint8_t dst[6])
{
    if (!dst || !amMacAddressIsValid(src))
        return -1;
    // memmove allows src and dst to be the same buffer.
    memmove(dst, src, 6);
    // The last address of the range has no successor, because a carry would leave the maker
    // prefix. dst then holds a plain copy of src.
    if (dst[3] == 0xFF && dst[4] == 0xFF && dst[5] == 0xFF)
        return -1;
    uint32_t low = (uint32_t(dst[3]) << 16) | (uint32_t(dst[4]) << 8) | dst[5];
    ++low;
    dst[3] = static_cast<uint8_t>(low >> 16);
    dst[4] = static_cast<uint8_t>(low >> 8);
    dst[5] = static_cast<uint8_t>(low);
    return static_cast<int>(low);
}

// ---------------------------------------------------------------------------
// MD5 (RFC 1321)

namespace {

constexpr uint32_t kMd5Sine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kMd5Shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                               5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                               4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                               6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must lie between 1 and 31, since a shift by 32 is undefined; the amounts in kMd5Shift run from
// 4 to 23.
uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Md5Block(uint32_t state[4], const uint8_t block[64])
{
    uint32_t m[16];
    // Words are put together byte by byte, lowest first, so the block needs no alignment and the
    // host's byte order does not matter.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[4 * i]) | (uint32_t(block[4 * i + 1]) << 8) | (uint32_t(block[4 * i + 2]) << 16) |
               (uint32_t(block[4 * i + 3]) << 24);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        // g picks the message word of the step. Each group of 16 steps visits all 16 words in
        // another order: i = 16, 17, 18 take words 1, 6, 11.
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t next = b + Rotl(a + f + kMd5Sine[i] + m[g], kMd5Shift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Keeps a 64-bit byte count in two words. A sum smaller than its old value has wrapped: 0xFFFFFFC0
// + 64 gives 0 and carries 1 into the high word.
void Md5AddCount(AM_MD5_CONTEXT* ctx, uint32_t n)
{
    uint32_t low = ctx->count[0] + n;
    if (low < ctx->count[0])
        ++ctx->count[1];
    ctx->count[0] = low;
}

} // namespace

void amMd5SumCreate(AM_MD5_CONTEXT* ctx)
{
    if (!ctx)
        return;
    memset(ctx, 0, sizeof *ctx);
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xEFCDAB89;
    ctx->state[2] = 0x98BADCFE;
    ctx->state[3] = 0x10325476;
}

// Whole blocks are hashed at once; a tail shorter than a block waits in the buffer
// (counted as pending) until more data or the result complete it, so a length that
// is not a multiple of 64 never reads past the caller's data.
void amMd5SumGet(AM_MD5_CONTEXT* ctx, unsigned length, const void* data)
{
    // Between calls pending stays below 64. A larger value means the context was not set up by
    // amMd5SumCreate, and 64 - pending would wrap.
    if (!ctx || !data || ctx->pending >= 64)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Fills up the waiting block first, to keep the byte order. With 100 bytes and then 30, the
    // first call hashes 64 and keeps 36; the second takes 28 to complete the block and keeps 2.
    if (ctx->pending > 0) {
        unsigned take = 64 - ctx->pending;
        if (take > length)
            take = length;
        memcpy(ctx->buffer + ctx->pending, p, take);
        ctx->pending += take;
        p += take;
        length -= take;
        if (ctx->pending < 64)
            return;
        Md5Block(ctx->state, ctx->buffer);
        Md5AddCount(ctx, 64);
        ctx->pending = 0;
    }
    while (length >= 64) {
        Md5Block(ctx->state, p);
        Md5AddCount(ctx, 64);
        p += 64;
        length -= 64;
    }
    if (length > 0) {
        memcpy(ctx->buffer, p, length);
        ctx->pending = length;
    }
}

void amMd5SumResult(AM_MD5_CONTEXT* ctx)
{
    if (!ctx || ctx->pending >= 64)
        return;
    uint32_t pending = ctx->pending;
    // Waiting bytes have not been counted yet, and the length written below must include them.
    Md5AddCount(ctx, pending);
    // The padding needs one marker byte and eight length bytes. With 55 waiting bytes that makes
    // exactly 64; with 56 it needs a second block, which is why the buffer holds 128 bytes.
    uint32_t padded = pending < 56 ? 64 : 128;
    ctx->buffer[pending] = 0x80;
    memset(ctx->buffer + pending + 1, 0, padded - 8 - pending - 1);
    // The length is stored in bits, so the 64-bit byte count is multiplied by 8; the top three
    // bits of the low word move into the high one.
    uint32_t bitsLow = ctx->count[0] << 3;
    uint32_t bitsHigh = (ctx->count[1] << 3) | (ctx->count[0] >> 29);
    for (int i = 0; i < 4; ++i) {
        ctx->buffer[padded - 8 + i] = static_cast<uint8_t>(bitsLow >> (8 * i));
        ctx->buffer[padded - 4 + i] = static_cast<uint8_t>(bitsHigh >> (8 * i));
    }
    Md5Block(ctx->state, ctx->buffer);
    if (padded == 128)
        Md5Block(ctx->state, ctx->buffer + 64);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            ctx->digest[4 * i + k] = static_cast<uint8_t>(ctx->state[i] >> (8 * k));
    // state and count keep their final values, so the next sum must begin with amMd5SumCreate.
    ctx->pending = 0;
}

struct timeval* amTimerGet(struct timeval* tv)
{
    if (!tv)
        return nullptr;
    PlGetTimeOfDay(tv);
    return tv;
}

int amTimerDiffUsec(const struct timeval* from, const struct timeval* to)
{
    if (!from || !to)
        return -1;
    // 32-bit arithmetic as the callers expect: exact up to about 35 minutes.
    uint32_t sec = static_cast<uint32_t>(to->tv_sec - from->tv_sec);
    // The microsecond part may be negative; its wrapped value cancels out in the sum. From 1.9 s
    // to 2.1 s, 1000000 - 800000 gives 200000.
    uint32_t usec = static_cast<uint32_t>(to->tv_usec - from->tv_usec);
    return static_cast<int>(sec * 1000000u + usec);
}

int amTimerDiffSec(const struct timeval* from, const struct timeval* to)
{
    if (!from || !to)
        return -1;
    int sec = static_cast<int>(to->tv_sec - from->tv_sec);
    // Borrows a second when the microseconds run backwards: 10.9 s to 12.1 s is 2 - 1 = 1 whole
    // second.
    if (to->tv_usec < from->tv_usec)
        --sec;
    return sec;
}
