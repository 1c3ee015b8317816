/*
 * Drives the EEPROM library against a simulated I2C bus and checks return codes, exact transfers,
 * simulated sleep time and the stored chip image. Each test starts the library with amEepromInit,
 * acts through the public calls, then looks at the bus log, the clock or the contents. Tests that
 * need a misbehaving bus change the route or the registered device before starting the library,
 * because the device is opened and probed during the start.
 */
#include <gtest/gtest.h>

#include "board/am_eeprom.h"
#include "tests/fixtures/SimEepromBus.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using T = PlSimEepromTransfer;

// TearDown runs before the members are destroyed, so the library lets go of the device while the
// bus still exists. Some tests have already called amEepromExit by then, so a repeated exit has to
// be harmless.
class Eeprom : public ::testing::Test {
protected:
    void TearDown() override { amEepromExit(); }
    SimEepromBus bus;
};

TEST_F(Eeprom, AFreshChipIsErasedAndKeptInTheStateFolder)
{
    ASSERT_EQ(0, amEepromInit());
    EXPECT_EQ(std::string(0x2000, '\xFF'), bus.Contents());
    uint8_t b[4];
    // 0x1FFC + 4 = 0x2000, so this reads exactly the last four bytes of the chip.
    ASSERT_EQ(0, amEepromRead(0x1FFC, b, 4));
    for (uint8_t v : b)
        EXPECT_EQ(0xFF, v);

    const uint8_t data[3] = {1, 2, 3};
    ASSERT_EQ(0, amEepromWrite(data, 0x40, 3));
    // What a returned write stored is in the file, not only in this process.
    EXPECT_EQ(std::string("\x01\x02\x03", 3), bus.Contents().substr(0x40, 3));
    amEepromExit();
    ASSERT_EQ(0, amEepromInit());
    uint8_t back[3] = {};
    ASSERT_EQ(0, amEepromRead(0x40, back, 3));
    EXPECT_EQ(0, memcmp(data, back, 3));
}

TEST_F(Eeprom, BytesOnTheBus)
{
    ASSERT_EQ(0, amEepromInit());
    bus.Log().clear();
    const uint8_t data[2] = {0xAA, 0xBB};
    ASSERT_EQ(0, amEepromWrite(data, 0x01FF, 2));
    // Word data: the command carries the address high byte, the word goes out low byte
    // first, so the bus reads address high, address low, value.
    std::vector<T> writes = {{0, 0x01, 3, {0xFF, 0xAA}}, {0, 0x02, 3, {0x00, 0xBB}}};
    EXPECT_EQ(writes, bus.Log());
    // One gap per byte written. The total is exact, so the start itself must not sleep.
    EXPECT_EQ(2u * AM_EEPROM_DEFAULT_WRITE_GAP, bus.Clock().SleptMicro());

    // The two bytes lie on either side of 0x0200, yet the address is sent only once: the chip's
    // own address counter carries the read from 0x01FF to 0x0200.
    bus.Log().clear();
    uint8_t back[2] = {};
    ASSERT_EQ(0, amEepromRead(0x01FF, back, 2));
    // A random read sets the address with a byte-data write, then reads on.
    std::vector<T> reads = {{0, 0x01, 2, {0xFF}}, {1, 0x00, 1, {0xAA}}, {1, 0x00, 1, {0xBB}}};
    EXPECT_EQ(reads, bus.Log());

    bus.Log().clear();
    int fd = amEepromGetContext()->fd;
    const uint8_t page[3] = {7, 8, 9};
    ASSERT_EQ(0, amEepromM24CxxPageWrite(fd, 0x0A1E, 3, page));
    std::vector<T> pageWrite = {{0, 0x0A, 5, {0x1E, 7, 8, 9}}};
    EXPECT_EQ(pageWrite, bus.Log());
    // The chip's page is 32 bytes: a page write wraps inside it.
    EXPECT_EQ(std::string("\x07\x08", 2), bus.Contents().substr(0x0A1E, 2));
    // The 7 and 8 fill 0x0A1E and 0x0A1F, the end of the page, and the 9 lands at 0x0A00 instead
    // of 0x0A20.
    EXPECT_EQ('\x09', bus.Contents()[0x0A00]);
}

TEST_F(Eeprom, StartNeedsTheDeviceEveryBusFunctionAndTheSlave)
{
    struct {
        const char* name;
        uint32_t remove;
        int expect;
    } cases[] = {
        {"all there", 0, 0},
        {"read byte", 0x00020000, -2},
        {"write byte", 0x00040000, -2},
        {"read byte data", 0x00080000, -2},
        {"write byte data", 0x00100000, -2},
        {"read word data", 0x00200000, -2},
        {"write word data", 0x00400000, -2},
        {"read block data", 0x01000000, -2},
        {"write block data", 0x02000000, -2},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        uint32_t remove = k.remove;
        bus.Route([remove](PlSimEepromOptions& o) { o.functions &= ~remove; });
        EXPECT_EQ(k.expect, amEepromInit());
        EXPECT_EQ(k.expect == 0 ? 1 : 0, amEepromGetContext()->started);
        amEepromExit();
    }

    class Deaf : public PlDevice {};
    // Registering the name again replaces the simulated chip. A device that opens but answers
    // nothing gives -2, while a factory returning null gives -1 and leaves fd at -1.
    PlRegisterDevice(PL_SIM_EEPROM_DEVICE, [](const char*, int) { return std::make_unique<Deaf>(); });
    EXPECT_EQ(-2, amEepromInit()) << "the function query fails";
    PlRegisterDevice(PL_SIM_EEPROM_DEVICE, [](const char*, int) { return std::unique_ptr<PlDevice>(); });
    EXPECT_EQ(-1, amEepromInit()) << "no bus at all";
    EXPECT_EQ(-1, amEepromGetContext()->fd);
}

TEST_F(Eeprom, BusFailuresGiveThePhaseCode)
{
    // Each predicate hits one phase only. Reads set the address with size 2 transfers and writes
    // use size 3, so failing one kind must leave the other call at 0.
    struct {
        const char* name;
        std::function<bool(const T&)> fail;
        int read, write;
    } cases[] = {
        {"address phase", [](const T& t) { return t.readWrite == 0 && t.size == 2; }, -3, 0},
        {"data phase", [](const T& t) { return t.readWrite == 1; }, -4, 0},
        {"word write", [](const T& t) { return t.size == 3; }, 0, -5},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto fail = k.fail;
        bus.Route([fail](PlSimEepromOptions& o) { o.fail = fail; });
        ASSERT_EQ(0, amEepromInit());
        uint8_t b[4];
        EXPECT_EQ(k.read, amEepromRead(0x10, b, 4));
        EXPECT_EQ(k.write, amEepromWrite(b, 0x10, 4));
        amEepromExit();
    }
    EXPECT_EQ(-1, amEepromRead(0, nullptr, 1));
    EXPECT_EQ(-1, amEepromWrite(nullptr, 0, 1));
    uint8_t b;
    EXPECT_EQ(-6, amEepromReadByte(-1, &b));
}

TEST_F(Eeprom, TheWriteGapLetsTheChipFinishEachByte)
{
    ASSERT_EQ(0, amEepromInit());
    const uint8_t data[4] = {1, 2, 3, 4};
    amEepromSetWorkaround("i2csleep0", 0); // only the exact name counts
    EXPECT_EQ(AM_EEPROM_DEFAULT_WRITE_GAP, amEepromGetContext()->writeGap);
    EXPECT_EQ(0, amEepromWrite(data, 0, 4));

    amEepromSetWorkaround("i2csleep", 0);
    // With no gap the second byte arrives while the chip is still storing the first, and the write
    // fails.
    EXPECT_EQ(-5, amEepromWrite(data, 0x20, 4)) << "a chip still writing does not answer";
    // Lets the simulated chip finish the byte it accepted, or the next write would fail for the
    // same reason.
    bus.Clock().AdvanceMicro(5000);

    amEepromSetWorkaround("i2csleep", 5000);
    uint64_t before = bus.Clock().SleptMicro();
    EXPECT_EQ(0, amEepromWrite(data, 0x20, 4));
    EXPECT_EQ(4u * 5000u, bus.Clock().SleptMicro() - before);
}

TEST_F(Eeprom, CopyMovesPiecesLargerThanItsBuffer)
{
    ASSERT_EQ(0, amEepromInit());
    // The values wrap at 256 (i = 37 gives 259, stored as 3), so neighbouring bytes differ and a
    // lost or shifted piece shows up in the comparison.
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(0, amEepromWrite(data.data(), 0x100, 300));
    ASSERT_EQ(0, amEepromCopy(0x100, 0x1000, 300));
    EXPECT_EQ(bus.Contents().substr(0x100, 300), bus.Contents().substr(0x1000, 300));
}

TEST_F(Eeprom, SmbusPrimitivesRoundTrip)
{
    ASSERT_EQ(0, amEepromInit());
    int fd = amEepromGetContext()->fd;
    const uint8_t page[4] = {0x11, 0x22, 0x33, 0x44};
    ASSERT_EQ(0, amEepromM24CxxPageWrite(fd, 0x0300, 4, page));
    uint8_t v = 0;
    ASSERT_EQ(0, amEepromM24CxxRandomAddressRead(fd, 0x0301, &v));
    EXPECT_EQ(0x22, v);
    // Depends on the read just before: reading 0x0301 left the chip's address at 0x0302, which
    // holds 0x33.
    ASSERT_EQ(0, amEepromM24CxxCurrentAddressRead(fd, &v));
    EXPECT_EQ(0x33, v);
    uint16_t w = 0;
    ASSERT_EQ(0, amEepromWriteByteData(fd, 0x03, 0x00));
    ASSERT_EQ(0, amEepromReadWordData(fd, 0x03, &w));
    // The word comes low byte first: 0x11 from 0x0300, then 0x22 from 0x0301.
    EXPECT_EQ(0x2211, w);
    // The low address byte travels inside the block, so 32 data bytes make 33, one over the SMBus
    // limit of 32.
    EXPECT_EQ(-5, amEepromM24CxxPageWrite(fd, 0, 32, page)) << "more than a block";
}

} // namespace
