/*
 * Checks the checksum, digest, dump, MAC address and timer helpers against published check values,
 * zlib and hand-made expectations. The checksum and digest helpers keep their running state with
 * the caller, so the tests also feed the same data in several pieces and expect the same result.
 * Dumps go to standard output and are captured, and the timer test swaps in a manual clock so that
 * elapsed time is exact.
 */
#include <gtest/gtest.h>

#include "board/am_misc.h"
#include "platform/PlSystem.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

std::string Hex(const uint8_t* p, size_t n)
{
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

// Feeds the data in pieces of the given size, the last one cut to what is left. Empty data never
// enters the loop, so its digest comes from create and result alone.
std::string Md5(const std::string& data, size_t piece)
{
    AM_MD5_CONTEXT ctx;
    amMd5SumCreate(&ctx);
    for (size_t at = 0; at < data.size(); at += piece) {
        size_t n = std::min(piece, data.size() - at);
        amMd5SumGet(&ctx, static_cast<unsigned>(n), data.data() + at);
    }
    amMd5SumResult(&ctx);
    return Hex(ctx.digest, 16);
}

} // namespace

TEST(amMisc, Crc32IsZlibsWithoutTheFinalInversion)
{
    uint32_t table[256];
    amCrc32RCreateTable(table);
    // This is the usual CRC-32 check value 0xCBF43926 with all its bits inverted, since the helper
    // leaves the final inversion to the caller.
    EXPECT_EQ(0x340BC6D9u, amCrc32RGet(table, 9, "123456789", 0xFFFFFFFF));
    // The fixed seed gives the same data on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int length : {0, 1, 3, 64, 1000, 4099}) {
        std::vector<uint8_t> data(static_cast<size_t>(length));
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(rng());
        uint32_t ours = amCrc32RGet(table, length, data.data(), 0xFFFFFFFF);
        uint32_t theirs = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(length)));
        EXPECT_EQ(theirs ^ 0xFFFFFFFFu, ours) << length;
        // Updating in two pieces gives the same register.
        uint32_t half = amCrc32RGet(table, length / 2, data.data(), 0xFFFFFFFF);
        EXPECT_EQ(ours, amCrc32RGet(table, length - length / 2, data.data() + length / 2, half));
    }
    EXPECT_EQ(0x12345678u, amCrc32RGet(table, -5, "x", 0x12345678)) << "no length, no change";
}

TEST(amMisc, Crc16Reflected)
{
    uint16_t table[256];
    amCrc16RCreateTable(table);
    // Byte 0x80 needs seven shifts to reach the lowest bit, and the eighth shift brings in the
    // polynomial, so this entry is the polynomial itself.
    EXPECT_EQ(0x8408, table[128]);
    // Polynomial 0x8408 reflected, initial 0xFFFF, no final inversion.
    EXPECT_EQ(0x6F91, amCrc16RGet(table, 9, "123456789", 0xFFFF));
    EXPECT_EQ(0x1234, amCrc16RGet(table, 0, "123456789", 0x1234));
}

TEST(amMisc, Md5KnownDigestsInAnyPieces)
{
    struct Case {
        std::string data;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    // The million bytes are exactly 15625 blocks of 64, so the padding gets a block of its own. In
    // pieces of 7 the block borders fall inside pieces, which tests the buffering.
    for (const Case& c : cases) {
        EXPECT_EQ(c.digest, Md5(c.data, 2048)) << c.data.size();
        EXPECT_EQ(c.digest, Md5(c.data, 64)) << c.data.size();
        EXPECT_EQ(c.digest, Md5(c.data, 7)) << "tails shorter than a block wait in the buffer";
    }
    // 56 to 63 pending bytes need a second padding block.
    EXPECT_EQ("fb98667f98096de92620b64f46e1c5b5", Md5(std::string(120, 'x'), 64));
}

TEST(amMisc, HexDumpLines)
{
    uint8_t data[17];
    // The values run 0x01, 0x11 up to 0xF1; the seventeenth is 257 and wraps to 0x01, which is the
    // lone byte on the second dump line.
    for (int i = 0; i < 17; ++i)
        data[i] = static_cast<uint8_t>(i * 16 + 1);
    testing::internal::CaptureStdout();
    amDebugDump("dump:\n", data, 17);
    EXPECT_EQ("dump:\n  01 11 21 31 41 51 61 71 81 91 A1 B1 C1 D1 E1 F1 \n  01 \n", testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
    // The format prints the given start address before the line. With no bytes only the title is
    // printed, without an address.
    amDebugDumpEx("", "%04X: ", 0x100, data, 16);
    amDebugDumpEx("none\n", "%04X: ", 0, data, 0);
    EXPECT_EQ("0100: 01 11 21 31 41 51 61 71 81 91 A1 B1 C1 D1 E1 F1 \nnone\n", testing::internal::GetCapturedStdout());
}

TEST(amMisc, MacAddresses)
{
    // The last three bytes count as one big-endian number, so 00 00 FF plus one carries into the
    // middle byte and the call returns 0x100.
    uint8_t mac[6] = {AM_MAC_MAKER_OUI[0], AM_MAC_MAKER_OUI[1], AM_MAC_MAKER_OUI[2], 0x00, 0x00, 0xFF};
    uint8_t next[6];
    EXPECT_EQ(1, amMacAddressIsValid(mac));
    EXPECT_EQ(0x100, amMacAddressIncrement(mac, next));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x01, 0x00}), std::vector<uint8_t>(next + 3, next + 6));
    EXPECT_EQ(0, memcmp(mac, next, 3));
    // With all three low bytes at FF there is no next address under the same maker prefix.
    mac[3] = mac[4] = mac[5] = 0xFF;
    memset(next, 0, sizeof next);
    EXPECT_EQ(-1, amMacAddressIncrement(mac, next));
    EXPECT_EQ(0, memcmp(mac, next, 6)) << "the destination holds the unchanged copy";
    mac[0] ^= 1;
    EXPECT_EQ(0, amMacAddressIsValid(mac));
    EXPECT_EQ(-1, amMacAddressIncrement(mac, next));
}

TEST(amMisc, TimeDifferences)
{
    // From 10.9 s to 12.1 s is 1.2 s: whole seconds are cut to 1, and the microseconds are 2000000
    // less 800000.
    timeval from{10, 900000}, to{12, 100000};
    EXPECT_EQ(1, amTimerDiffSec(&from, &to));
    EXPECT_EQ(1200000, amTimerDiffUsec(&from, &to));
    EXPECT_EQ(-1200000, amTimerDiffUsec(&to, &from));
    EXPECT_EQ(-1, amTimerDiffUsec(nullptr, &to));
    EXPECT_EQ(-1, amTimerDiffSec(&from, nullptr));

    PlManualClock clock;
    PlSetClock(&clock);
    timeval a, b;
    EXPECT_EQ(&a, amTimerGet(&a));
    clock.AdvanceMicro(15000);
    amTimerGet(&b);
    EXPECT_EQ(15000, amTimerDiffUsec(&a, &b));
    EXPECT_EQ(nullptr, amTimerGet(nullptr));
    // The clock is a local object, so it has to be taken out before it goes out of scope.
    PlSetClock(nullptr);
}
