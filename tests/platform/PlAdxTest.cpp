/*
 * Drives the ADXF file calls against real files in a temporary directory, with the ADXM error
 * callback collecting into the shared g_errors. Reads and partition loads are only requested by
 * their Nw calls; the test then runs ADXM_ExecMain itself and looks at the status before and
 * after, so the order of request, step and check matters. Sizes and positions count in 2048-byte
 * sectors. Archives come from CkMakeAfsArchive and are damaged byte by byte for the failure cases.
 */
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "tests/fixtures/PatternBytes.h"
#include "tests/fixtures/TempDir.h"
#include "tests/platform/AdxErrors.h"
#include "tools/contentkit/formats/CkAfs.h"

#include <string>
#include <vector>

namespace {

class PlAdxFs : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_errors.clear();
        ADXM_SetCbErr(Collect, nullptr);
        PlAdxAnsiFsParam param{dir.path().c_str()};
        ADXLINUX_SetupAnsiFs(&param);
    }
    void TearDown() override
    {
        // dir is a member and so outlives TearDown: the file system is shut down while its
        // directory still exists.
        ADXLINUX_ShutdownAnsiFs();
        ADXM_SetCbErr(nullptr, nullptr);
        // The read test arms failing reads and never disarms them, so this reset keeps them from
        // reaching the next test.
        PlAdxFailReads(0);
    }
    // Runs the kit until the partition leaves its loading state.
    int LoadPartition(int id, const char* name)
    {
        // Even a missing or damaged file is accepted here with 1 and LOADING; the failure shows
        // only after the step.
        EXPECT_EQ(1, ADXF_LoadPartitionNw(id, name, nullptr, nullptr));
        EXPECT_EQ(ADXF_PTSTAT_LOADING, ADXF_GetPtStat(id));
        ADXM_ExecMain();
        return ADXF_GetPtStat(id);
    }
    TempDir dir;
};

} // namespace

TEST_F(PlAdxFs, ReadsAreSeenReadingAndCompleteInALaterServerStep)
{
    // 5000 bytes fill two sectors and 904 bytes of a third, which gives the size of 3.
    const std::string content = PatternBytes(5000, 9);
    dir.Write("f.bin", content);
    ADXF f = ADXF_Open("f.bin", nullptr);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(1, PlAdxGetOpenFileCount());
    EXPECT_EQ(3, ADXF_GetFsizeSct(f)) << "a last partial sector counts";
    EXPECT_EQ(ADXF_STAT_STOP, ADXF_GetStat(f));

    std::vector<char> buf(3 * 2048, '#');
    ASSERT_EQ(1, ADXF_Seek(f, 1, ADXF_SEEK_SET));
    EXPECT_EQ(2, ADXF_ReadNw(f, 5, buf.data())) << "clipped at the last sector";
    EXPECT_EQ(ADXF_STAT_READING, ADXF_GetStat(f));
    EXPECT_EQ(-1, ADXF_ReadNw(f, 1, buf.data())) << "one read at a time";
    EXPECT_EQ(-1, ADXF_Seek(f, 0, ADXF_SEEK_SET)) << "no seek while reading";
    EXPECT_EQ(std::string(buf.size(), '#'), std::string(buf.begin(), buf.end())) << "nothing moves before the step";
    ADXM_ExecMain();
    EXPECT_EQ(ADXF_STAT_READEND, ADXF_GetStat(f));
    EXPECT_EQ(3, ADXF_Tell(f));
    EXPECT_EQ(content.substr(2048), std::string(buf.data(), 5000 - 2048));
    // From sector 1 the file has 5000 - 2048 = 2952 bytes left, so 1144 of the 4096 bytes read are
    // padding.
    EXPECT_EQ(std::string(2 * 2048 - (5000 - 2048), '\0'), std::string(buf.data() + 5000 - 2048, 2 * 2048 - (5000 - 2048)))
        << "the rest of the last sector reads as 0";
    EXPECT_EQ('#', buf[2 * 2048]) << "no more than the sectors read";

    struct Seek {
        int sector, origin, expect;
    };
    // Each CUR seek starts where the previous one ended, so the order counts: -1 from the end
    // gives 2, 2 + 5 is held to the size 3, and 3 - 9 is held to 0.
    const Seek seeks[] = {{0, ADXF_SEEK_SET, 0}, {-1, ADXF_SEEK_END, 2}, {5, ADXF_SEEK_CUR, 3}, {-9, ADXF_SEEK_CUR, 0}};
    for (const Seek& s : seeks)
        EXPECT_EQ(s.expect, ADXF_Seek(f, s.sector, s.origin));

    PlAdxFailReads(1);
    ASSERT_EQ(1, ADXF_ReadNw(f, 1, buf.data()));
    ADXM_ExecMain();
    EXPECT_EQ(ADXF_STAT_ERROR, ADXF_GetStat(f));
    EXPECT_FALSE(g_errors.empty());
    ADXF_Close(f);
    EXPECT_EQ(0, PlAdxGetOpenFileCount());
}

TEST_F(PlAdxFs, BadHandlesAndMissingFilesAreRefused)
{
    EXPECT_EQ(nullptr, ADXF_Open("missing.bin", nullptr));
    EXPECT_EQ(nullptr, ADXF_Open("", nullptr));
    // Points at real memory that is no ADXF, so a null check alone would not refuse it.
    ADXF bogus = reinterpret_cast<ADXF>(&g_errors);
    EXPECT_EQ(-1, ADXF_GetFsizeSct(bogus));
    EXPECT_EQ(-1, ADXF_ReadNw(bogus, 1, nullptr));
    EXPECT_EQ(ADXF_STAT_ERROR, ADXF_GetStat(bogus));
    ADXF_Close(bogus);
    // An exact total: the six calls above leave four entries between them, so not every refusal
    // adds one.
    EXPECT_EQ(4u, g_errors.size());
}

TEST_F(PlAdxFs, ArchiveEntriesOpenWithinTheirPartition)
{
    const std::string e0 = PatternBytes(3000, 1), e1 = PatternBytes(100, 2);
    dir.Write("two.afs", CkMakeAfsArchive({e0, e1}));
    ASSERT_EQ(ADXF_PTSTAT_READY, LoadPartition(3, "two.afs"));
    EXPECT_EQ(2, ADXF_GetNumFiles(3));
    // Entries are numbered from 0, so 2 is the first index past the table.
    EXPECT_EQ(nullptr, ADXF_OpenAfs(3, 2));
    EXPECT_EQ(nullptr, ADXF_OpenAfs(3, -1));
    EXPECT_EQ(nullptr, ADXF_OpenAfs(4, 0)) << "a partition never loaded";

    ADXF f = ADXF_OpenAfs(3, 1);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(1, ADXF_GetFsizeSct(f));
    std::vector<char> buf(2048);
    ASSERT_EQ(1, ADXF_ReadNw(f, 1, buf.data()));
    ADXM_ExecMain();
    EXPECT_EQ(e1, std::string(buf.data(), 100));
    ADXF_Close(f);

    const char* path;
    uint32_t offset, size;
    ASSERT_EQ(1, PlAdxFindAfsEntry(3, 0, &path, &offset, &size));
    EXPECT_EQ(dir / "two.afs", path);
    EXPECT_EQ(2048u, offset);
    EXPECT_EQ(3000u, size);
}

TEST_F(PlAdxFs, BrokenArchivesFailToLoad)
{
    std::string good = CkMakeAfsArchive({"abc"});
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string hugeCount = good;
    // Byte 7 is the top byte of the little-endian count, so one entry becomes 0x10000001.
    hugeCount[7] = 0x10; // the table would run far past the file
    std::string outside = good;
    outside[9] = 0x7F; // entry offset past the end: loads, but will not open
    dir.Write("bad.afs", badMagic);
    dir.Write("huge.afs", hugeCount);
    dir.Write("short.afs", "AFS");
    dir.Write("outside.afs", outside);
    EXPECT_EQ(ADXF_PTSTAT_ERROR, LoadPartition(0, "bad.afs"));
    EXPECT_EQ(ADXF_PTSTAT_ERROR, LoadPartition(0, "huge.afs"));
    EXPECT_EQ(ADXF_PTSTAT_ERROR, LoadPartition(0, "short.afs"));
    EXPECT_EQ(ADXF_PTSTAT_ERROR, LoadPartition(0, "missing.afs"));
    EXPECT_EQ(ADXF_PTSTAT_READY, LoadPartition(0, "outside.afs"));
    EXPECT_EQ(nullptr, ADXF_OpenAfs(0, 0));
    // Four failed loads and the refused open make five; loading outside.afs adds none.
    EXPECT_EQ(5u, g_errors.size());
    EXPECT_EQ(0, ADXF_LoadPartitionNw(ADXF_MAX_PARTITION, "x", nullptr, nullptr));
}
