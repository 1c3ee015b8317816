#include <gtest/gtest.h>

#include "board/am_backup.h"
#include "board/am_eeprom.h"
#include "board/am_sysdata.h"
#include "board/bcLib.h"
#include "platform/PlSimBoard.h"
#include "tests/fixtures/HookedBaseboard.h"
#include "tests/fixtures/SimBoard.h"
#include "tests/fixtures/SimEepromBus.h"
#include "tests/fixtures/UnprivilegedChild.h"

#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <cstring>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A backup device in memory whose calls can be made to fail with a chosen code.
std::vector<uint8_t> g_mem(0x400, 0);
int g_readError = 0;
int g_writeError = 0;
uint32_t g_failWriteAt = 0xFFFFFFFF;

int MemRead(uint32_t address, void* buffer, uint32_t size)
{
    if (g_readError)
        return g_readError;
    memcpy(buffer, g_mem.data() + address, size);
    return static_cast<int>(size);
}

int MemWrite(const void* buffer, uint32_t address, uint32_t size)
{
    if (g_writeError && address == g_failWriteAt)
        return g_writeError;
    memcpy(g_mem.data() + address, buffer, size);
    return static_cast<int>(size);
}

const AM_BACKUP_DEVICE kMem = {0x400, 4, MemRead, MemWrite, nullptr};

// A record pair with a CRC and an id, 32 bytes each: [crc][id][20 payload bytes].
const AM_BACKUP_RECORD kPair[2] = {{&kMem, 0x000, 32, 1, 1, "SCORE"}, {&kMem, 0x100, 32, 1, 1, "SCORE"}};

struct Image {
    uint32_t crc;
    char id[8];
    uint8_t payload[20];
};
static_assert(sizeof(Image) == 32);

Image Payload(uint8_t seed)
{
    Image im{};
    for (int i = 0; i < 20; ++i)
        im.payload[i] = static_cast<uint8_t>(seed + i);
    return im;
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::fill(g_mem.begin(), g_mem.end(), 0);
        g_readError = g_writeError = 0;
        g_failWriteAt = 0xFFFFFFFF;
        amBackupInit();
    }
    void TearDown() override { amBackupExit(); }
};

TEST_F(Backup, CrcIsTheComplementOfTheCommonCrc32)
{
    auto stored = [](const std::vector<uint8_t>& bytes) {
        // The stored CRC covers bytes 4 onward of an image.
        std::vector<uint8_t> image(4);
        image.insert(image.end(), bytes.begin(), bytes.end());
        AM_BACKUP_RECORD r = {&kMem, 0, static_cast<uint32_t>(image.size()), 1, 0, {}};
        amBackupRecordValidate(&r, image.data());
        uint32_t crc;
        memcpy(&crc, image.data(), 4);
        return crc;
    };
    EXPECT_EQ(0xCADBBE3Du, stored({'a', 'b', 'c'}));
    EXPECT_EQ(0x3D4AD918u, stored(std::vector<uint8_t>(92, 0)));
    std::vector<uint8_t> data;
    for (int len : {0, 1, 7, 60, 257}) {
        data.resize(static_cast<size_t>(len));
        for (int i = 0; i < len; ++i)
            data[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 131 + len);
        uint32_t z = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        EXPECT_EQ(~z, stored(data)) << len;
    }
}

TEST_F(Backup, AddressChecks)
{
    struct {
        const AM_BACKUP_DEVICE* dev;
        uint32_t address, size;
        int valid;
    } cases[] = {
        {&amBackupDevInfo_BbBuSram, 0x4000, 96, 1},
        {&amBackupDevInfo_BbBuSram, 0x4001, 96, 0},
        {&amBackupDevInfo_BbBuSram, 0x4000, 94, 0},
        {&amBackupDevInfo_BbBuSram, 0x40000 - 16, 32, 0},
        {&amBackupDevInfo_BbBuSram, 0x40000 - 32, 32, 1},
        {&amBackupDevInfo_BbBuSram, 0xFFFFFFF0, 32, 0}, // no wrap-around past the end
        {&amBackupDevInfo_MbEeprom, 0x1FFF, 1, 1},
        {&amBackupDevInfo_MbEeprom, 0x0, 0x2001, 0},
        {nullptr, 0, 4, 0},
    };
    for (auto& k : cases)
        EXPECT_EQ(k.valid, amBackupIsValidAddress(k.dev, k.address, k.size)) << std::hex << k.address;

    uint8_t b[32];
    EXPECT_EQ(-13, amBackupRead(&amBackupDevInfo_BbBuSram, 0x4001, b, 32));
    EXPECT_EQ(-13, amBackupWrite(&amBackupDevInfo_BbBuSram, b, 0x40000 - 16, 32));
    EXPECT_EQ(-13, amBackupCopy(&amBackupDevInfo_MbEeprom, 0, 0x1FF0, 32));
    EXPECT_EQ(-11, amBackupRead(nullptr, 0, b, 4));
    EXPECT_EQ(-11, amBackupWrite(&kMem, nullptr, 0, 4));
    EXPECT_EQ(-16, amBackupRead(&amBackupDevInfo_BbEeprom, 0, b, 4));
    EXPECT_EQ(-16, amBackupWrite(&amBackupDevInfo_BbEeprom, b, 0, 4));
    EXPECT_EQ(-16, amBackupCopy(&amBackupDevInfo_BbEeprom, 0, 4, 4));
    EXPECT_EQ(-16, amBackupCopy(&amBackupDevInfo_BbBuSram, 0, 4, 4));
}

TEST_F(Backup, WriteFillsIdAndCrcAndReadChecksThem)
{
    Image im = Payload(10);
    memcpy(im.id, "garbage!", 8);
    ASSERT_EQ(0, amBackupRecordWrite(&im, &kPair[0]));
    EXPECT_EQ(0, memcmp(im.id, "SCORE\0\0\0", 8)) << "the caller's image gets the id";
    EXPECT_EQ(0, amBackupRecordCheckValid(&kPair[0], &im));

    Image back{};
    EXPECT_EQ(0, amBackupRecordRead(&kPair[0], &back));
    EXPECT_EQ(0, memcmp(&im, &back, sizeof im));

    AM_BACKUP_RECORD other = kPair[0];
    memcpy(other.id, "RANK", 5);
    EXPECT_EQ(-15, amBackupRecordRead(&other, &back));
    g_mem[31] ^= 1;
    EXPECT_EQ(-14, amBackupRecordRead(&kPair[0], &back));
    EXPECT_EQ(-11, amBackupRecordCheckValid(nullptr, &back));
    EXPECT_EQ(-11, amBackupRecordValidate(&kPair[0], nullptr));
}

TEST_F(Backup, PairReadFallsBackOnlyForRecordErrors)
{
    struct Case {
        const char* name;
        bool breakPrimary, breakDuplicate, wrongIdPrimary;
        int readError;
        int expect;
        uint8_t seed; // which image is read, 0 for none
    };
    const Case cases[] = {
        {"both valid", false, false, false, 0, 0, 1},
        {"primary corrupt", true, false, false, 0, 0, 2},
        {"primary with another id", false, false, true, 0, 0, 2},
        {"both corrupt", true, true, false, 0, -14, 0},
        {"device error stops", true, false, false, -3, -3, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Image a = Payload(1), b = Payload(2);
        g_readError = 0;
        ASSERT_EQ(0, amBackupRecordWrite(&a, &kPair[0]));
        ASSERT_EQ(0, amBackupRecordWrite(&b, &kPair[1]));
        if (k.breakPrimary)
            g_mem[20] ^= 0x40;
        if (k.breakDuplicate)
            g_mem[0x100 + 20] ^= 0x40;
        if (k.wrongIdPrimary) {
            AM_BACKUP_RECORD other = kPair[0];
            memcpy(other.id, "RANK", 5);
            ASSERT_EQ(0, amBackupRecordWrite(&a, &other));
        }
        g_readError = k.readError;
        Image out{};
        EXPECT_EQ(k.expect, amBackupRecordReadDup(kPair, &out));
        if (k.seed) {
            EXPECT_EQ(k.seed, out.payload[0]);
        }
    }
}

TEST_F(Backup, PairWriteStoresBothCopiesAndReportsAFailedOne)
{
    Image im = Payload(5);
    ASSERT_EQ(0, amBackupRecordWriteDup(&im, kPair));
    EXPECT_EQ(0, memcmp(g_mem.data(), g_mem.data() + 0x100, 32));

    // While the primary is valid the duplicate goes first, and a device error on it
    // stops before the primary.
    g_writeError = -5;
    g_failWriteAt = 0x100;
    Image next = Payload(6);
    EXPECT_EQ(-5, amBackupRecordWriteDup(&next, kPair));
    EXPECT_EQ(5, g_mem[0x000 + 12]);

    // A copy that cannot be placed is reported although the other one was stored.
    const AM_BACKUP_RECORD misplaced[2] = {{&kMem, 0x3F0, 32, 1, 1, "SCORE"}, {&kMem, 0x100, 32, 1, 1, "SCORE"}};
    g_writeError = 0;
    EXPECT_EQ(-13, amBackupRecordWriteDup(&next, misplaced));
    EXPECT_EQ(6, g_mem[0x100 + 12]);

    // A failing duplicate is reported too.
    g_writeError = -7;
    g_failWriteAt = 0x000;
    EXPECT_EQ(-7, amBackupRecordWriteDup(&next, kPair));
}

// At start a pair whose copies differ or of which one is broken is made whole again
// from the copy a read returns; a pair in order is not written.
TEST_F(Backup, MendRewritesTheCopyThatDiffersFromTheOneRead)
{
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int mended;
        uint8_t seed; // what the read returns and both copies hold afterwards
    };
    const Case cases[] = {
        {"in order", [] {}, 0, 1},
        {"duplicate broken", [] { g_mem[0x100 + 25] ^= 1; }, 1, 1},
        {"primary broken", [] { g_mem[0x000 + 25] ^= 1; }, 1, 1},
        {"duplicate newer", [] { Image n = Payload(2); amBackupRecordWrite(&n, &kPair[1]); }, 1, 1},
        {"primary newer", [] { Image n = Payload(2); amBackupRecordWrite(&n, &kPair[0]); }, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(g_mem.begin(), g_mem.end(), 0);
        Image im = Payload(1);
        ASSERT_EQ(0, amBackupRecordWriteDup(&im, kPair));
        c.spoil();
        const std::vector<uint8_t> before = g_mem;
        Image out{};
        EXPECT_EQ(c.mended, amBackupRecordMendDup(kPair, &out));
        EXPECT_EQ(c.seed, out.payload[0]);
        EXPECT_EQ(0, memcmp(g_mem.data(), g_mem.data() + 0x100, 32)) << "both copies agree";
        Image copy{};
        EXPECT_EQ(0, amBackupRecordRead(&kPair[1], &copy));
        EXPECT_EQ(c.seed, copy.payload[0]);
        if (!c.mended) {
            EXPECT_EQ(before, g_mem) << "nothing written";
        }
    }
    // A device error reads as the error and writes nothing.
    Image out{};
    const std::vector<uint8_t> before = g_mem;
    g_readError = -3;
    EXPECT_EQ(-3, amBackupRecordMendDup(kPair, &out));
    EXPECT_EQ(before, g_mem);
}

TEST_F(Backup, ABrokenDuplicateIsMendedBeforeThePrimaryIsTouched)
{
    Image old = Payload(1);
    ASSERT_EQ(0, amBackupRecordWriteDup(&old, kPair));
    g_mem[0x100 + 25] ^= 1; // an earlier write was cut off inside the duplicate
    Image next = Payload(2);
    // The duplicate's write fails: the primary must still hold the old image.
    g_writeError = -5;
    g_failWriteAt = 0x100;
    EXPECT_EQ(-5, amBackupRecordWriteDup(&next, kPair));
    Image out{};
    EXPECT_EQ(0, amBackupRecordReadDup(kPair, &out));
    EXPECT_EQ(1, out.payload[0]);
}

TEST_F(Backup, WithoutAStartNoRecordIsJudgedOrStamped)
{
    amBackupExit();
    Image im = Payload(3);
    EXPECT_EQ(-1, amBackupRecordWrite(&im, &kPair[0]));
    EXPECT_EQ(-1, amBackupRecordCheckValid(&kPair[0], &im));
}

// Records on the simulated EEPROM, the device the system records live on.
class BackupOnEeprom : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, amEepromInit());
        amBackupInit();
    }
    void TearDown() override
    {
        amBackupExit();
        amEepromExit();
    }
    void ArmKillAtByteWrite(int killAt);
    SimEepromBus bus;
};

const AM_BACKUP_RECORD kEepromPair[2] = {{&amBackupDevInfo_MbEeprom, 0x400, 32, 1, 1, "CRASH"},
                                         {&amBackupDevInfo_MbEeprom, 0x600, 32, 1, 1, "CRASH"}};

struct Versioned {
    uint32_t crc;
    char id[8];
    uint32_t version;
    uint32_t fill[4]; // each word derived from the version, so a mix of two shows
};
static_assert(sizeof(Versioned) == 32);

Versioned MakeVersion(uint32_t v)
{
    Versioned r{};
    r.version = v;
    for (uint32_t i = 0; i < 4; ++i)
        r.fill[i] = v * 2654435761u + i;
    return r;
}

TEST_F(BackupOnEeprom, ErasedChipReadsAsCrcErrorAndAWrittenPairReadsBack)
{
    Versioned out{};
    EXPECT_EQ(-14, amBackupRecordReadDup(kEepromPair, &out));
    Versioned v = MakeVersion(7);
    ASSERT_EQ(0, amBackupRecordWriteDup(&v, kEepromPair));
    ASSERT_EQ(0, amBackupRecordReadDup(kEepromPair, &out));
    EXPECT_EQ(0, memcmp(&v, &out, sizeof v));
    EXPECT_EQ(bus.Contents().substr(0x400, 32), bus.Contents().substr(0x600, 32));

    bus.Route([](PlSimEepromOptions& o) { o.fail = [](const PlSimEepromTransfer& t) { return t.readWrite == 0 && t.size == 2; }; });
    amEepromExit();
    ASSERT_EQ(0, amEepromInit());
    EXPECT_EQ(-3, amBackupRecordReadDup(kEepromPair, &out)) << "a bus error is not a reason to try the copy";
}

// Rounds of a child process that writes newer and newer versions of one record pair
// and is killed in the middle of a write; whatever point it dies at, the pair must
// read back as a valid record: the newest completed version or the one that was
// being written. Returns how often the primary copy was found broken.
struct KillRounds {
    int rounds;
    std::function<int(int round)> killPoint;
    std::function<void(int killAt)> armChild;  // in the child, before it writes
    std::function<void()> beforeRead;           // in the parent, once the child died
    std::function<void()> afterRead;
};

void RunKilledWriters(const AM_BACKUP_RECORD pair[2], const KillRounds& k, int* fallbacks)
{
    Versioned first = MakeVersion(1);
    ASSERT_EQ(0, amBackupRecordWriteDup(&first, pair));
    uint32_t current = 1;
    *fallbacks = 0;
    for (int round = 0; round < k.rounds; ++round) {
        int killAt = k.killPoint(round);
        int pipeFd[2];
        ASSERT_EQ(0, pipe(pipeFd));
        if (k.afterRead)
            k.afterRead();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFd[0]);
            k.armChild(killAt);
            Versioned now{};
            if (amBackupRecordReadDup(pair, &now) != 0)
                _exit(3);
            for (uint32_t v = now.version + 1;; ++v) {
                Versioned w = MakeVersion(v);
                if (amBackupRecordWriteDup(&w, pair) != 0)
                    _exit(4);
                if (write(pipeFd[1], &v, sizeof v) != sizeof v)
                    _exit(5);
            }
        }
        close(pipeFd[1]);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << " child status " << status;
        uint32_t v;
        while (read(pipeFd[0], &v, sizeof v) == sizeof v)
            current = v;
        close(pipeFd[0]);

        if (k.beforeRead)
            k.beforeRead();
        Versioned primary{};
        if (amBackupRecordRead(&pair[0], &primary) != 0)
            ++*fallbacks;
        Versioned out{};
        ASSERT_EQ(0, amBackupRecordReadDup(pair, &out)) << "round " << round << " kill at " << killAt;
        EXPECT_TRUE(out.version == current || out.version == current + 1)
            << "round " << round << ": read " << out.version << ", last completed " << current;
        Versioned expect = MakeVersion(out.version);
        EXPECT_EQ(0, memcmp(expect.fill, out.fill, sizeof out.fill));
        current = out.version;
    }
}

// In the child: the bus is opened again with a hook that kills the process right
// after its killAt-th byte write.
void BackupOnEeprom::ArmKillAtByteWrite(int killAt)
{
    amEepromExit();
    auto count = std::make_shared<int>(0);
    bus.Route([count, killAt](PlSimEepromOptions& o) {
        o.afterWrite = [count, killAt] {
            if (++*count == killAt)
                raise(SIGKILL);
        };
    });
    if (amEepromInit() != 0)
        _exit(2);
}

TEST_F(BackupOnEeprom, KilledWritersLeaveAReadableRecord)
{
    const int kBytesPerPair = 2 * 32;
    KillRounds k;
    k.rounds = 48;
    // Kill points sweep through the primary and the duplicate of the first and second
    // write of a round, one byte write at a time.
    k.killPoint = [](int round) { return 1 + (round * 11) % (2 * kBytesPerPair); };
    k.armChild = [this](int killAt) { ArmKillAtByteWrite(killAt); };
    k.beforeRead = [] { ASSERT_EQ(0, amEepromInit()); };
    k.afterRead = [] { amEepromExit(); };
    int fallbacks = 0;
    RunKilledWriters(kEepromPair, k, &fallbacks);
    EXPECT_GT(fallbacks, 0) << "some kills must have landed inside a primary copy";
}

// Kills at every byte of a pair write, each followed by a kill early in the next
// write: a cut between the two copies must not leave a stale copy that a later cut
// brings back. Every few rounds the start's mend runs and must leave both copies equal.
TEST_F(BackupOnEeprom, KillsBetweenAndInsideTheCopiesNeverBringBackAnOlderImage)
{
    const int kBytesPerPair = 2 * 32;
    KillRounds k;
    k.rounds = 2 * kBytesPerPair;
    k.killPoint = [](int round) {
        const int step = round / 2;
        return round % 2 == 0 ? 1 + step % kBytesPerPair : 1 + (step * 7) % 32;
    };
    k.armChild = [this](int killAt) { ArmKillAtByteWrite(killAt); };
    k.beforeRead = [] { ASSERT_EQ(0, amEepromInit()); };
    auto rounds = std::make_shared<int>(0);
    k.afterRead = [this, rounds] {
        if (++*rounds % 5 == 0) {
            Versioned read{};
            EXPECT_GE(amBackupRecordMendDup(kEepromPair, &read), 0);
            EXPECT_EQ(bus.Contents().substr(0x400, 32), bus.Contents().substr(0x600, 32)) << "mended";
        }
        amEepromExit();
    };
    int fallbacks = 0;
    RunKilledWriters(kEepromPair, k, &fallbacks);
    EXPECT_GT(fallbacks, 0) << "some kills must have landed inside a primary copy";
}

// The baseboard with a hook on its SRAM writes: at the chosen write the copy is torn
// (only its first half reaches the SRAM) and the process dies, as a power cut or a
// kill in the middle of the copy would leave it.
int g_sramWrites = 0;
int g_sramKillAt = 0;

bool TearSramWrite(unsigned long request, void* arg, PlDevice& inner, int*)
{
    if (request == BC_IOCTL_SRAM_WRITE && g_sramKillAt > 0 && ++g_sramWrites == g_sramKillAt) {
        BC_SRAM_WRITE_REQ half = *static_cast<BC_SRAM_WRITE_REQ*>(arg);
        half.size = (half.size / 2) & ~3u;
        inner.Ioctl(request, &half);
        raise(SIGKILL);
    }
    return false;
}

TEST(BackupOnSram, KilledWritersLeaveAReadableRecord)
{
    TempDir dir;
    PlManualClock clock;
    PlSetRoot(dir.path().c_str());
    PlSetClock(&clock);
    PlSetDeviceMode(PL_DEVICE_SIMULATED);
    HookedBaseboard::Install(TearSramWrite);
    PlSimBoardReset(0);
    ASSERT_EQ(1, bcLibInit());
    amBackupInit();
    const AM_BACKUP_RECORD pair[2] = {{&amBackupDevInfo_BbBuSram, 0x1000, 32, 1, 1, "CRASH"},
                                      {&amBackupDevInfo_BbBuSram, 0x1100, 32, 1, 1, "CRASH"}};
    KillRounds k;
    k.rounds = 24;
    k.killPoint = [](int round) { return 1 + round % 6; }; // either copy of one of three writes
    k.armChild = [](int killAt) {
        g_sramWrites = 0;
        g_sramKillAt = killAt;
    };
    k.beforeRead = [] { PlSimBoardReset(0); }; // power back on: the SRAM as the dead writer left it
    int fallbacks = 0;
    RunKilledWriters(pair, k, &fallbacks);
    EXPECT_GT(fallbacks, 0) << "some copies must have been torn in the primary";
    amBackupExit();
    bcLibExit();
    PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, nullptr);
    PlSetClock(nullptr);
    PlSetRoot(nullptr);
}

// The simulated board's state files as a cabinet may find them after a crash, a full
// disk or a careless hand. A file the board can write keeps a credit written after
// power-on across the next one; a file it cannot write makes the write fail and says
// so once, naming the file and the system's reason.
TEST(StateFiles, BackupSramFoundEmptyShortOrAFolder)
{
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> spoil;
        const char* reason; // null: the credit lasts, and the file is named for its size
    };
    const std::string sram = std::string(PL_SIM_SRAM_FILE).substr(1);
    const Case cases[] = {
        {"empty", [&](const TempDir& d) { d.Write(sram, ""); }, nullptr},
        {"cut short", [&](const TempDir& d) { d.Write(sram, std::string(0x1234, '\x5A')); }, nullptr},
        {"one byte too long", [&](const TempDir& d) { d.Write(sram, std::string(PL_SIM_SRAM_SIZE + 1, '\0')); }, nullptr},
        {"a folder", [&](const TempDir& d) { std::filesystem::create_directories(d / sram); }, "Is a directory"},
        {"a pipe", [&](const TempDir& d) {
             std::filesystem::create_directories(std::filesystem::path(d / sram).parent_path());
             mkfifo((d / sram).c_str(), 0644);
         }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimBoard board(0);
        c.spoil(board.Dir());
        testing::internal::CaptureStderr();
        PlSimBoardReset(0); // power-on finds the file as it is
        ASSERT_EQ(1, bcLibInit());
        amBackupInit();
        AM_SYSDATAwH_BACKUP image;
        amSysData_InitBackup(&image);
        image.m_CreditData[0].credit = 7;
        const int written = amBackupRecordWriteDup(&image, amSysDataRecord_Backup);
        image.m_CreditData[0].credit = 8;
        const int again = amBackupRecordWriteDup(&image, amSysDataRecord_Backup);
        amBackupExit();
        bcLibExit();
        PlSimBoardReset(0);
        ASSERT_EQ(1, bcLibInit());
        amBackupInit();
        AM_SYSDATAwH_BACKUP stored{};
        const int read = amBackupRecordReadDup(amSysDataRecord_Backup, &stored);
        amBackupExit();
        bcLibExit();
        const std::string said = testing::internal::GetCapturedStderr();
        if (!c.reason) {
            EXPECT_EQ(0, written);
            EXPECT_EQ(0, again);
            ASSERT_EQ(0, read);
            EXPECT_EQ(8, stored.m_CreditData[0].credit) << "the credit lasts across the restart";
            EXPECT_EQ(PL_SIM_SRAM_SIZE, board.SramFile().size()) << "the file was made whole";
            EXPECT_NE(std::string::npos, said.find(board.Dir() / sram + ": ")) << said;
        } else {
            EXPECT_NE(0, written) << "a write that cannot last is not reported as done";
            EXPECT_NE(0, again);
            const std::string line = board.Dir() / sram + ": ";
            const size_t at = said.find(line);
            ASSERT_NE(std::string::npos, at) << said;
            EXPECT_NE(std::string::npos, said.find(c.reason, at)) << said;
            EXPECT_EQ(std::string::npos, said.find(line, at + 1)) << "once for the run of failures: " << said;
        }
    }
}

// A file cut short keeps the records in the part it still has; only the rest is
// cleared.
TEST(StateFiles, BackupSramCutShortKeepsTheRecordsPresent)
{
    SimBoard board(0);
    ASSERT_EQ(1, bcLibInit());
    amBackupInit();
    AM_SYSDATAwH_BACKUP image;
    amSysData_InitBackup(&image);
    image.m_CreditData[0].credit = 7;
    ASSERT_EQ(0, amBackupRecordWriteDup(&image, amSysDataRecord_Backup));
    amBackupExit();
    bcLibExit();
    const std::string sram = std::string(PL_SIM_SRAM_FILE).substr(1);
    std::string kept = board.SramFile().substr(0, 0x4100);
    kept[0x4100 - 1] = 0x33; // a byte of the part present that no record covers
    board.Dir().Write(sram, kept);

    testing::internal::CaptureStderr();
    PlSimBoardReset(0);
    ASSERT_EQ(1, bcLibInit());
    amBackupInit();
    AM_SYSDATAwH_BACKUP stored{};
    EXPECT_EQ(0, amBackupRecordReadDup(amSysDataRecord_Backup, &stored));
    EXPECT_EQ(7, stored.m_CreditData[0].credit);
    amBackupExit();
    bcLibExit();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find(board.Dir() / sram + ": ")) << said;
    const std::string now = board.SramFile();
    ASSERT_EQ(PL_SIM_SRAM_SIZE, now.size());
    EXPECT_EQ(kept, now.substr(0, kept.size()));
    EXPECT_EQ(std::string(PL_SIM_SRAM_SIZE - kept.size(), '\0'), now.substr(kept.size()));
}

TEST(StateFiles, EepromThatCannotBeOpenedForWritingSaysWhy)
{
    const std::string file = std::string(PL_SIM_EEPROM_FILE).substr(1);
    {
        SimEepromBus bus;
        std::filesystem::create_directories(bus.Dir() / file);
        testing::internal::CaptureStderr();
        EXPECT_NE(0, amEepromInit());
        EXPECT_NE(0, amEepromInit()) << "a second start fails the same way";
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string line = bus.Dir() / file + ": ";
        const size_t at = said.find(line);
        ASSERT_NE(std::string::npos, at) << said;
        EXPECT_NE(std::string::npos, said.find(strerror(EISDIR), at)) << said;
        EXPECT_EQ(std::string::npos, said.find(line, at + 1)) << "once for the run of failures: " << said;
    }
    {
        SimEepromBus bus;
        ASSERT_EQ(0, chmod(bus.Dir().path().c_str(), 0555));
        auto [status, said] = AsUnprivilegedChild([] { return amEepromInit() == 0 ? 0 : 1; });
        chmod(bus.Dir().path().c_str(), 0755);
        EXPECT_EQ(1, status) << "the start fails in a folder that cannot be written";
        EXPECT_NE(std::string::npos, said.find(bus.Dir() / file + ": ")) << said;
        EXPECT_NE(std::string::npos, said.find(strerror(EACCES))) << said;
    }
}

} // namespace
