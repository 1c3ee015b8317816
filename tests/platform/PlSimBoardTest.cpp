/*
 * Drives a simulated baseboard, its JVS bus and a chipset through the platform's device calls, the
 * way a program would use the real devices. Commands go out as eight-word records, and a ticket
 * from sending is later traded for the answer; bulk data such as JVS frames travels through a
 * shared window addressed by offset. A SimBoard has to exist before the device is opened, and its
 * argument sets how many JVS boards are on the bus. Bus tests must also assign addresses before
 * any board will answer.
 */
#include <gtest/gtest.h>

#include "platform/PlSimBoard.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/JvsFrames.h"
#include "tests/fixtures/SimBoard.h"

#include <cstring>
#include <fcntl.h>
#include <vector>

namespace {

// The driver as a program without the host library sees it.
class Driver {
public:
    // The open may fail and leave -1, so a test that depends on the device checks fd itself.
    Driver() : fd(PlOpen(PL_SIM_BASEBOARD_DEVICE, O_RDWR)) {}
    ~Driver() { PlClose(fd); }
    // Sends a command; returns the ticket or -1 when not taken.
    int Send(std::vector<uint32_t> words)
    {
        // A record is eight words and unused ones stay zero. The copy has no bounds check, so
        // callers may pass eight words at most.
        uint32_t w[8] = {};
        std::copy(words.begin(), words.end(), w);
        // Bit 31 of word 0 comes back set when the command was taken; the lower 31 bits are then
        // the ticket.
        if (PlIoctl(fd, 0xC020BC06, w) != 0 || !(w[0] & 0x80000000u))
            return -1;
        return static_cast<int>(w[0] & 0x7FFFFFFF);
    }
    // Polls once: true and the record when complete.
    bool Ack(int ticket, uint32_t out[8])
    {
        // The same record carries the question and the answer: the ticket goes in as word 0, and
        // bit 31 is set in it once the command is complete.
        memset(out, 0, 32);
        out[0] = static_cast<uint32_t>(ticket);
        EXPECT_EQ(0, PlIoctl(fd, 0xC020BC07, out));
        return (out[0] & 0x80000000u) != 0;
    }
    void WriteWindow(uint32_t offset, const std::vector<uint8_t>& bytes)
    {
        // The window offset is passed as the argument's value, not as a pointer to it. It sets the
        // position at which the following write starts.
        ASSERT_EQ(0, PlIoctl(fd, 0x400, reinterpret_cast<void*>(static_cast<uintptr_t>(offset))));
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), PlWrite(fd, bytes.data(), bytes.size()));
    }
    std::vector<uint8_t> ReadWindow(uint32_t offset, uint32_t size)
    {
        std::vector<uint8_t> out(size);
        EXPECT_EQ(0, PlIoctl(fd, 0x400, reinterpret_cast<void*>(static_cast<uintptr_t>(offset))));
        EXPECT_EQ(static_cast<ssize_t>(size), PlRead(fd, out.data(), size));
        return out;
    }
    // One JVS packet through the update command: the escaped response, or the
    // negative result.
    std::vector<uint8_t> Jvs(const std::vector<uint8_t>& frame, int* result)
    {
        std::vector<uint8_t> wire = JvsEscape(frame);
        // The request goes to 0x1000 and the answer to 0x1100, so an escaped request longer than
        // 256 bytes would run into the answer's area.
        WriteWindow(0x1000, wire);
        int ticket = Send({0x220, 0x1000, static_cast<uint32_t>(wire.size()), 0x1100, 256});
        uint32_t ack[8];
        // Polled only once: the simulated board must have the answer ready by the time the command
        // has been sent.
        EXPECT_TRUE(Ack(ticket, ack));
        *result = static_cast<int>(ack[1]);
        if (*result <= 0)
            return {};
        EXPECT_EQ(0x1100u, ack[2]);
        // The driver reports where the answer lies and how long it is, so only the bytes actually
        // received are read, not the whole 256.
        return ReadWindow(ack[2], ack[3]);
    }
    int fd;
};

} // namespace

TEST(PlSimBaseboard, DriverRequestsAndRecords)
{
    SimBoard sim(0);
    Driver d;
    ASSERT_GE(d.fd, 0);
    uint8_t version[4] = {};
    ASSERT_EQ(0, PlIoctl(d.fd, 0x8004BC02, version));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x20, 'A', 0}), std::vector<uint8_t>(version, version + 4));
    EXPECT_EQ(0, PlIoctl(d.fd, 0x300, nullptr));

    int t1 = d.Send({0x210});
    int t2 = d.Send({0x999, 1, 2});
    ASSERT_GE(t1, 0);
    ASSERT_NE(t1, t2);
    uint32_t ack[8];
    // The later ticket is collected first, which shows that each answer is found by its ticket and
    // not by order of arrival.
    ASSERT_TRUE(d.Ack(t2, ack));
    EXPECT_EQ(static_cast<uint32_t>(t2) | 0x80000000u, ack[0]);
    EXPECT_EQ(-1, static_cast<int>(ack[1])) << "a command the firmware does not know";
    ASSERT_TRUE(d.Ack(t1, ack));
    EXPECT_EQ(1u, ack[1]);
    EXPECT_EQ(2u, ack[2]) << "no board on the bus";
    // Reading a completed record uses it up, so asking for the same ticket again makes the call
    // itself fail.
    uint32_t again[8] = {static_cast<uint32_t>(t1)};
    EXPECT_EQ(-1, PlIoctl(d.fd, 0xC020BC07, again)) << "read once";

    // SRAM records: {offset, source, size} and {destination, offset, size}.
    alignas(4) uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The record holds a native pointer between its two numbers, so its layout follows the
    // program's own pointer size.
    struct {
        uint32_t offset;
        const void* src;
        uint32_t size;
    } w = {0x3FFF8, data, 8};
    // 0x3FFF8 + 8 = 0x40000, the last eight bytes that fit. Moving the offset to 0x3FFFC would end
    // 4 bytes beyond that and is refused.
    EXPECT_EQ(0, PlIoctl(d.fd, 0x600, &w));
    w.offset = 0x3FFFC;
    EXPECT_EQ(-1, PlIoctl(d.fd, 0x600, &w)) << "past the end";
    alignas(4) uint8_t back[8] = {};
    struct {
        void* dst;
        uint32_t offset;
        uint32_t size;
    } r = {back, 0x3FFF8, 8};
    EXPECT_EQ(0, PlIoctl(d.fd, 0x601, &r));
    EXPECT_EQ(0, memcmp(data, back, 8));
    std::string file = sim.SramFile();
    ASSERT_EQ(PL_SIM_SRAM_SIZE, file.size());
    EXPECT_EQ(0, memcmp(file.data() + 0x3FFF8, data, 8)) << "written through to the file";
}

TEST(PlSimBaseboard, OlderInterfaceDeliversTargetCommands)
{
    SimBoard sim(1);
    Driver d;
    // Starts with all bits set, so finding bit 31 clear shows that the call wrote the status.
    uint32_t status = 0xFFFFFFFF;
    ASSERT_EQ(0, PlIoctl(d.fd, 0x101, &status));
    EXPECT_EQ(0u, status & 0x80000000u);
    EXPECT_EQ(0, PlSelectRead(d.fd, 1000)) << "nothing to read yet";
    // This interface has no tickets: the caller puts its own number in bits 24 to 30, under the
    // flag in bit 31. With 5 and command 0x210 the word is 0x85000210, and the answer is matched
    // by the same bits.
    uint32_t cmd[8] = {0x80000000u | (5u << 24) | 0x210};
    ASSERT_EQ(0, PlIoctl(d.fd, 0x100, cmd));
    EXPECT_EQ(1, PlSelectRead(d.fd, 1000));
    uint32_t rec[8];
    ASSERT_EQ(0, PlIoctl(d.fd, 0x201, rec));
    EXPECT_EQ(5u, (rec[0] >> 24) & 0x7F);
    EXPECT_EQ(1u, rec[1]);
    // The same command gives 2 in the test above, where the bus has no board, and 3 here with one.
    EXPECT_EQ(3u, rec[2]);
    // The one record has been taken, so a second read has nothing to deliver and fails.
    EXPECT_EQ(-1, PlIoctl(d.fd, 0x201, rec));
}

TEST(PlSimJvsBus, FollowsTheJvsProtocol)
{
    SimBoard sim(2);
    Driver d;
    int result = 0;
    // Nobody answers before addressing.
    d.Jvs(JvsPacket(1, {0x10}), &result);
    EXPECT_LT(result, 0);
    // Reset, then two address assignments: the farthest board answers first.
    d.Jvs(JvsPacket(0xFF, {0xF0, 0xD9}), &result);
    EXPECT_LT(result, 0) << "a reset has no answer";
    std::vector<uint8_t> ans = d.Jvs(JvsPacket(0xFF, {0xF1, 0x01}), &result);
    EXPECT_EQ(1, result);
    EXPECT_EQ(JvsFrame({1}), ans);
    // Board 1 is the farther of the two and took the first address. Board 0 still has none, which
    // reads as 0.
    EXPECT_EQ(1, PlSimJvsGetAddress(1));
    EXPECT_EQ(0, PlSimJvsGetAddress(0));
    // 0xE0 marks the start of a frame on the JVS wire, so as an address it has to be escaped
    // wherever it appears inside one.
    d.Jvs(JvsPacket(0xFF, {0xF1, 0xE0}), &result);
    EXPECT_EQ(0xE0, PlSimJvsGetAddress(0)) << "an address that needs escaping";

    // Each packet is listed with the answer before escaping; the loop escapes both. The unknown
    // command follows a valid coin request, and the whole answer is still only status 2 with no
    // coin report. The sum error is made by flipping one bit of the packet's last byte, its
    // checksum.
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
        std::vector<uint8_t> frame;
    } cases[] = {
        {"revisions", JvsPacket(1, {0x11, 0x12, 0x13}), JvsFrame({1, 0x13, 1, 0x30, 1, 0x10})},
        {"switches", JvsPacket(1, {0x20, 2, 1}), JvsFrame({1, 0, 0, 0})},
        {"too many players", JvsPacket(1, {0x20, 3, 2}), JvsFrame({2})},
        {"coins", JvsPacket(1, {0x21, 1}), JvsFrame({1, 0, 0})},
        {"unknown command", JvsPacket(1, {0x21, 1, 0x77}), JvsFrame({}, 2)},
        {"sum error", [] { auto p = JvsPacket(1, {0x11}); p.back() ^= 1; return p; }(), JvsFrame({}, 3)},
        {"escaped address", JvsPacket(0xE0, {0x12}), JvsFrame({1, 0x30})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JvsEscape(c.frame), d.Jvs(c.packet, &result)) << c.name;
}

TEST(PlSimChipset, ConfigurationSpacePortsAndSensors)
{
    SimBoard sim;
    int fd = PlOpen(PL_SIM_CHIPSET_CONFIG, O_RDONLY);
    ASSERT_GE(fd, 0);
    uint8_t config[256];
    ASSERT_EQ(256, PlRead(fd, config, sizeof config));
    PlClose(fd);
    uint32_t pm, gpio;
    memcpy(&pm, config + 0x40, 4);
    memcpy(&gpio, config + 0x58, 4);
    // Bit 0 is set along with the base in both registers; in PCI configuration space it marks an
    // I/O port address and is not part of the base.
    EXPECT_EQ(PL_SIM_PM_BASE | 1u, pm);
    EXPECT_EQ(PL_SIM_GPIO_BASE | 1u, gpio);

    PlSimChipsetSetSwitches(0x01);
    EXPECT_EQ(0u, PlInl(PL_SIM_GPIO_BASE + 0x38) & (1u << 2)) << "switch 0 on pulls line 2 low";
    // The value comes first and the port second, as with outl on Linux.
    PlOutl(0x12345678, PL_SIM_PM_BASE + 0x34);
    EXPECT_EQ(0x12345678u, PlSimChipsetPmRegister(0x34));
    // The register is little-endian: 0x12345678 is stored as 78 56 34 12, so the byte two places
    // in is 0x34.
    EXPECT_EQ(0x34u, PlInb(PL_SIM_PM_BASE + 0x36));

    int name[3] = {7, 2, 1};
    int chips[4];
    // The length is in bytes, 16 for the four integers, not a count of elements.
    size_t len = sizeof chips;
    ASSERT_EQ(0, PlSysctl(name, 3, chips, &len, nullptr, 0));
    EXPECT_EQ(PL_SIM_SENSOR_CHIP_ID, chips[0]);
    PlSimChipsetSetConfigPresent(false);
    EXPECT_EQ(-1, PlOpen(PL_SIM_CHIPSET_CONFIG, O_RDONLY));
}
