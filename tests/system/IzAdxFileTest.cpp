/*
 * Drives the kit-backed file classes step by step and checks what each step may change. The
 * fixture sets up a temporary directory, a manual clock, the file server and the kit; a test then
 * issues requests and advances them with Frame(), which runs the file server and after it the kit.
 * A queued read therefore takes more than one frame: the server hands it over, the kit serves it,
 * and a later server step picks up the result. The Synch calls need no Frame(), and the count of
 * open files is shared by all files through the IzAdxSystem functions.
 */
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "platform/PlSystem.h"
#include "system/IzAdxFile.h"
#include "system/IzAdxSystem.h"
#include "system/IzFIFO.h"
#include "system/IzFile.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/IzStatusBits.h"
#include "tests/fixtures/PatternBytes.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/formats/CkAfs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;
void Trace(const char* call) { g_calls.push_back(call); }

IzAdxInitParameter Param(int maxOpen, const char* hostRoot = nullptr)
{
    IzAdxInitParameter p{};
    p.hostRoot = hostRoot;
    p.maxOpenFile = maxOpen;
    return p;
}

class AdxFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before anything else starts, so that waits run on the manual clock, whose
        // slept time the tests can read.
        PlSetClock(&clock);
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        e0 = PatternBytes(3000, 1);
        e1 = PatternBytes(100, 2);
        dir.Write("two.afs", CkMakeAfsArchive({e0, e1}));
        dir.Write("k8.bin", PatternBytes(8192, 8));
        dir.Write("k5.bin", PatternBytes(5000, 5));
        dir.Write("text.bin", "not an archive at all");
        // Names starting with afs+ lead to the temporary directory and, through the ADX access
        // type, to the kit's files, so opening them gives IzAdxFile objects.
        IzFileServerAssign("afs+", IZFS_DEVICE_HOST, dir.path().c_str(), IZFS_ACCESS_ADX);
        IzAdxInitParameter p = Param(7);
        // The limit of 7 open files is what the open-limit test fills up; the 1 selects thread
        // mode.
        ASSERT_EQ(1, IzAdxSystemInit(&p, 1));
        capture.Take();
    }
    void TearDown() override
    {
        // Ends the kit before the file server, the reverse of the set-up, and only then takes the
        // manual clock away, since the clock belongs to this fixture and dies with it.
        IzAdxSystemFinish();
        IzFileServerFinish();
        PlSetClock(nullptr);
        PlAdxFailReads(0);
    }
    // One frame's server block.
    void Frame()
    {
        // The server goes first, so a read it passes on is served by the kit in the same frame,
        // and its end is seen by the server in the next one.
        IzFileServerExecute();
        IzAdxSystemExecute();
    }
    // Frames until the file is idle; the number of frames, or -1 after too many.
    int RunUntilIdle(IzFileBase& file, int limit = 20)
    {
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (!(file.m_status & kBusy))
                return n;
        }
        return -1;
    }
    std::unique_ptr<IzAfsManager> LoadedArchive(int partition = 0)
    {
        IzAfsParameter param{partition, 2, nullptr};
        auto m = std::make_unique<IzAfsManager>("afs+", "two.afs", &param);
        m->Load();
        for (int i = 0; i < 5 && !m->CheckLoad(); ++i)
            Frame();
        EXPECT_EQ(kDone, m->m_status & (kBusy | kFailed | kDone));
        return m;
    }

    PlManualClock clock;
    TempDir dir;
    std::string e0, e1;
    IzErrorCapture capture{IZ_ERROR_OUTPUT_LEVEL_ERROR};
};

} // namespace

TEST(IzAdxSystem, StartsAndEndsTheKitInOrder)
{
    IzErrorCapture capture;
    PlAdxSetTrace(Trace);
    g_calls.clear();
    IzAdxSystemFinish();
    EXPECT_TRUE(g_calls.empty()) << "nothing to end";

    IzAdxInitParameter p = Param(7);
    EXPECT_EQ(0, IzAdxSystemInit(nullptr, 1));
    ASSERT_EQ(1, IzAdxSystemInit(&p, 1));
    EXPECT_EQ((std::vector<std::string>{"ADXLINUX_SetupAnsiFs", "ADXM_SetupFramework", "ADXT_Init", "ADXM_SetCbErr",
                                        "ADXT_SetNumRetry"}),
              g_calls);
    g_calls.clear();
    IzAdxInitParameter other = Param(3);
    EXPECT_EQ(1, IzAdxSystemInit(&other, 0));
    EXPECT_EQ("00000000/[ADX] Already initialize.\n", capture.Take());
    EXPECT_EQ(7, IzAdxSystemGetMaxOpenFile()) << "the first set-up stays";
    EXPECT_TRUE(g_calls.empty());
    IzAdxSystemFinish();
    EXPECT_EQ((std::vector<std::string>{"ADXT_Finish", "ADXM_ShutdownFramework", "ADXLINUX_ShutdownSound",
                                        "ADXLINUX_ShutdownAnsiFs"}),
              g_calls);

    g_calls.clear();
    ASSERT_EQ(1, IzAdxSystemInit(&other, 0));
    EXPECT_EQ(0, PlAdxIsFrameworkUp()) << "no worker framework outside thread mode";
    IzAdxSystemFinish();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), std::string("ADXM_ShutdownFramework")), 0);
    EXPECT_EQ(0, _IzAdxSystemCheckThreadMode()) << "keeps its last value";
    PlAdxSetTrace(nullptr);

    // Kit errors arrive as "[ADX] text".
    TempDir dir;
    dir.Write("k.bin", "12345");
    IzAdxInitParameter rooted = Param(7, dir.path().c_str());
    ASSERT_EQ(1, IzAdxSystemInit(&rooted, 1));
    EXPECT_STREQ(dir.path().c_str(), _IzAdxSystemGetHostRootName());
    ADXF f = ADXF_Open("k.bin", nullptr);
    EXPECT_NE(nullptr, f) << "relative names are taken from the host root";
    ADXF_Close(f);
    EXPECT_EQ(nullptr, ADXF_Open("missing.bin", nullptr));
    EXPECT_EQ(0u, capture.Take().find("00000000/[ADX] "));
    IzAdxSystemFinish();
}

TEST(IzAdxSystem, CountersAndRegistry)
{
    IzAdxInitParameter p = Param(7);
    ASSERT_EQ(1, IzAdxSystemInit(&p, 1));
    _IzAdxSystemDecCurrentNumberADXF();
    EXPECT_EQ(0, _IzAdxSystemGetCurrentNumberADXF()) << "not below 0";
    _IzAdxSystemIncCurrentNumberADXF();
    EXPECT_EQ(1, _IzAdxSystemGetCurrentNumberADXF());
    _IzAdxSystemDecCurrentNumberADXF();

    IzAdxSystemServer registry;
    EXPECT_EQ(0, registry.EntryManager(nullptr));
    // Only a pointer that is not null is needed here; it leads to no real manager, so the calls
    // below must not follow it.
    auto* fake = reinterpret_cast<IzAfsManager*>(&registry);
    EXPECT_EQ(1, registry.EntryManager(fake));
    // Puts the counter just before its wrap: the next entry gets -1 and the one after it gets 1,
    // because 0 is skipped.
    registry.m_nextId = -1;
    EXPECT_EQ(-1, registry.EntryManager(fake));
    EXPECT_EQ(1, registry.EntryManager(fake)) << "after the wrap the ids go on at 1";
    // No entry has the id 0, so this removes nothing; deleting -1 leaves two of the three entries,
    // both with id 1.
    registry.DeleteManager(0);
    registry.DeleteManager(-1);
    int ids = 0;
    for (auto* e = registry.m_first; e; e = e->next)
        ++ids;
    EXPECT_EQ(2, ids);

    // Two groups of 8 hex digits, the dot and the terminator.
    char name[18];
    EXPECT_EQ(0, IzAdxSystemMakeMfsFileName(nullptr, nullptr, 0));
    EXPECT_EQ(17, IzAdxSystemMakeMfsFileName(name, reinterpret_cast<void*>(0x1234), 0x800));
    EXPECT_STREQ("00001234.00000800", name);
    IzAdxSystemFinish();
}

TEST_F(AdxFiles, ArchiveTablesLoadOverFrames)
{
    IzAfsParameter param{0, 2, nullptr};
    IzAfsManager m("afs+", "two.afs", &param);
    EXPECT_EQ(0u, m.m_status);
    EXPECT_EQ(dir / "two.afs", m.GetPath());
    m.Load();
    EXPECT_EQ(kBusy, m.m_status);
    EXPECT_EQ(0, m.CheckLoad());
    // Opened at log level because the completion line is no error and the fixture's capture does
    // not collect it.
    IzErrorCapture logs(IZ_ERROR_OUTPUT_LEVEL_LOG);
    Frame();
    EXPECT_EQ(0, m.CheckLoad()) << "the kit loads in this step's server work";
    Frame();
    EXPECT_EQ(1, m.CheckLoad());
    EXPECT_EQ(kDone, m.m_status);
    EXPECT_EQ("[ADX] AFS partition loading is completed. ( id = 0 )\n", logs.Take());
    m.Load();
    EXPECT_EQ(kDone, m.m_status) << "loaded: nothing more";

    // text.bin has no archive layout, so the load ends with both bits set: done says that it is
    // over, failed how it ended.
    IzAfsParameter bad{1, 1, nullptr};
    IzAfsManager broken("afs+", "text.bin", &bad);
    EXPECT_EQ(0, broken.LoadSynch());
    EXPECT_EQ(kFailed | kDone, broken.m_status);
    EXPECT_NE(std::string::npos, logs.Take().find("[ADX] AFS partition loading is failed. ( id = 1 )"));

    // Managers that could not be set up end failed instead of loading for ever.
    IzAfsParameter p2{2, 1, nullptr};
    IzAfsManager unknown("nope+", "two.afs", &p2);
    IzAfsManager noParam("afs+", "two.afs", nullptr);
    // Both were marked failed on construction; Load then only adds the done bit, so a caller
    // polling CheckLoad comes to an end without a frame.
    for (IzAfsManager* x : {&unknown, &noParam}) {
        EXPECT_TRUE(x->m_status & kFailed);
        x->Load();
        EXPECT_EQ(1, x->CheckLoad());
        EXPECT_EQ(kFailed | kDone, x->m_status);
    }
}

TEST_F(AdxFiles, ManagersKeepGivenTablesAndTheRegistryKeepsOlderEntries)
{
    std::vector<uint32_t> table(64);
    // The first manager gets the caller's table and must leave it alone; the second one, with no
    // table, takes a heap block of its own.
    IzAfsParameter given{0, 2, table.data()};
    IzAfsParameter own{1, 2, nullptr};
    auto older = std::make_unique<IzAfsManager>("afs+", "two.afs", &given);
    auto newer = std::make_unique<IzAfsManager>("afs+", "two.afs", &own);
    EXPECT_EQ(1, older->m_bufferGiven);
    EXPECT_EQ(0, newer->m_bufferGiven);
    EXPECT_EQ(2, IzHeapGetBlockType(newer->m_table, 0));
    EXPECT_EQ(1, older->m_registryId);
    EXPECT_EQ(2, newer->m_registryId);
    older->Load();
    newer->Load();
    // Goes away while its load is still pending. The next frames must then still reach the older
    // entry and not touch the deleted one.
    newer.reset();
    Frame();
    Frame();
    EXPECT_EQ(1, older->CheckLoad()) << "still polled";
    EXPECT_TRUE(older->m_status & kDone);
    older.reset();
    EXPECT_EQ("", capture.Take()) << "the given table was not freed";
}

TEST_F(AdxFiles, EntryReadsAdvanceOnlyInTheFrameStep)
{
    IzAfsParameter param{0, 2, nullptr};
    IzAfsManager m("afs+", "two.afs", &param);
    // Made before the archive is loaded; the entry cannot be opened then, which shows in the error
    // code alone.
    IzAdxFile early(&m, 0);
    EXPECT_EQ(0, early.ReadSizeSynch()) << "archive not loaded yet";
    EXPECT_EQ(IZFS_ERROR_OPEN, early.GetErrorCode());
    EXPECT_EQ("", capture.Take()) << "and no message";

    m.Load();
    Frame();
    Frame();
    IzAdxFile f(&m, 0);
    EXPECT_EQ(0, f.m_partitionId);
    // Size 0 in the read below asks for the whole file. Entry 0 is 3000 bytes long, so it takes
    // two sectors of 2048, exactly these 4096 bytes.
    std::vector<char> buf(4096, '#');
    ASSERT_EQ(1, f.Read(buf.data(), 0, 0));
    IzFileServerExecute();
    EXPECT_EQ(IZ_ADXFILE_READING, f.GetReadState()) << "the kit has the read";
    EXPECT_TRUE(f.m_status & kBusy);
    EXPECT_EQ(1, _IzAdxSystemGetCurrentNumberADXF());
    EXPECT_EQ(4096, f.GetSize()) << "whole sectors";
    IzFileServerExecute();
    EXPECT_EQ(IZ_ADXFILE_READING, f.GetReadState()) << "nothing moves without the kit's step";
    IzAdxSystemExecute();
    IzFileServerExecute();
    EXPECT_EQ(IZ_ADXFILE_READ_END, f.GetReadState());
    EXPECT_FALSE(f.m_status & (kBusy | kFailed));
    EXPECT_EQ(e0, std::string(buf.data(), 3000));
    EXPECT_EQ(std::string(1096, '\0'), std::string(buf.data() + 3000, 1096)) << "the archive's padding";

    IzAdxFile second(&m, 1);
    std::vector<char> small(2048);
    EXPECT_EQ(1, second.ReadSynch(small.data(), 0, 0));
    EXPECT_EQ(e1, std::string(small.data(), 100));
    IzAdxFile none(&m, -1);
    EXPECT_EQ(0, none.ReadSizeSynch());
    EXPECT_EQ(IZFS_ERROR_OPEN, none.GetErrorCode());
    IzAdxFile orphan(nullptr, 0);
    EXPECT_TRUE(orphan.m_status & kFailed);
    EXPECT_EQ(-1, orphan.m_partitionId);
}

TEST_F(AdxFiles, UnalignedReadsWarnRoundAndStayInsideTheBuffer)
{
    const std::string content = dir.Read("k8.bin");
    struct Case {
        uint32_t offset, size;
        uint32_t from; // byte of the file that lands at the buffer's start
        const char* warning;
    };
    // Sectors are 2048 bytes. An offset inside a sector is moved up to the next boundary, 100 to
    // 2048, whereas a size that is no multiple keeps its exact count, such as 3000 or 100 bytes.
    const Case cases[] = {
        {4096, 3000, 4096, "IzAdxFile warning: request read size is not sector aligned."},
        {100, 2048, 2048, "IzAdxFile warning: seeking position is not on a sector boundary."},
        {0, 100, 0, "IzAdxFile warning: request read size is not sector aligned."},
        {2048, 4096, 2048, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        IzAdxFile f("afs+", "k8.bin");
        // 64 marker bytes behind the request show whether a last partial sector spilled over the
        // end of the buffer.
        std::vector<char> buf(c.size + 64, '#');
        ASSERT_EQ(1, f.Read(buf.data(), c.offset, c.size));
        EXPECT_GT(RunUntilIdle(f), 1);
        EXPECT_FALSE(f.m_status & kFailed);
        std::string out = capture.Take();
        if (c.warning)
            EXPECT_NE(std::string::npos, out.find(c.warning)) << out;
        else
            EXPECT_EQ("", out);
        EXPECT_EQ(content.substr(c.from, c.size), std::string(buf.data(), c.size));
        EXPECT_EQ(std::string(64, '#'), std::string(buf.data() + c.size, 64)) << "nothing past the request";
    }
}

TEST_F(AdxFiles, OpenFileLimitClosesAnIdleFileOrWaits)
{
    std::vector<std::unique_ptr<IzAdxFile>> files;
    // Seven files reach the limit; ReadSize opens each of them and leaves it idle.
    for (int i = 0; i < 7; ++i) {
        files.push_back(std::make_unique<IzAdxFile>("afs+", "k8.bin"));
        files.back()->ReadSize();
    }
    Frame();
    EXPECT_EQ(7, _IzAdxSystemGetCurrentNumberADXF());
    for (auto& f : files)
        ASSERT_EQ(1, f->IsOpened());

    IzAdxFile eighth("afs+", "k5.bin");
    eighth.ReadSize();
    // The first step closes an idle file to make room and the second one opens the new file, so
    // the count is 7 again afterwards.
    IzFileServerExecute();
    EXPECT_FALSE(files[6]->IsOpened()) << "the newest idle open file was closed";
    EXPECT_TRUE(files[5]->IsOpened());
    EXPECT_FALSE(eighth.IsOpened()) << "the open waits for the next step";
    EXPECT_TRUE(eighth.m_status & kBusy);
    IzFileServerExecute();
    EXPECT_TRUE(eighth.IsOpened());
    EXPECT_FALSE(eighth.m_status & kBusy);
    EXPECT_EQ(6144, eighth.GetSize());
    EXPECT_EQ(7, _IzAdxSystemGetCurrentNumberADXF());

    // With every open file busy nothing can be closed: the open waits.
    std::vector<std::vector<char>> bufs(8, std::vector<char>(8192));
    // These six and the eighth file hold all seven open places with reads on them, so files[6],
    // closed above, finds nothing to close.
    for (int i = 0; i < 6; ++i)
        files[i]->Read(bufs[i].data(), 0, 0);
    eighth.Read(bufs[6].data(), 0, 0);
    files[6]->Read(bufs[7].data(), 0, 0);
    IzFileServerExecute();
    IzFileServerExecute();
    EXPECT_FALSE(files[6]->IsOpened());
    EXPECT_EQ(IZ_ADXFILE_READING, eighth.GetReadState());
    IzAdxSystemExecute();  // the reads end
    IzFileServerExecute(); // they finish; the waiting open closes the newest idle file
    // The eighth file was opened last and is idle now, so it is the one that gives up its place.
    EXPECT_FALSE(eighth.IsOpened());
    EXPECT_FALSE(files[6]->IsOpened());
    IzFileServerExecute();
    EXPECT_TRUE(files[6]->IsOpened());
    EXPECT_EQ(7, _IzAdxSystemGetCurrentNumberADXF());
    // One frame to start and serve the read, one for the server to see its end.
    EXPECT_EQ(2, RunUntilIdle(*files[6]));
    EXPECT_EQ(dir.Read("k8.bin"), std::string(bufs[7].begin(), bufs[7].end()));
    EXPECT_EQ(dir.Read("k5.bin"), std::string(bufs[6].data(), 5000));
}

TEST_F(AdxFiles, SynchronousOpensAreNotCountedButClosesAre)
{
    IzAdxFile counted("afs+", "k8.bin");
    IzAdxFile synch("afs+", "k5.bin");
    counted.ReadSize();
    Frame();
    EXPECT_EQ(1, _IzAdxSystemGetCurrentNumberADXF());
    ASSERT_EQ(1, synch.ReadSizeSynch());
    EXPECT_EQ(1, synch.IsOpened());
    EXPECT_EQ(1, _IzAdxSystemGetCurrentNumberADXF());
    EXPECT_GT(clock.SleptMicro(), 0u) << "the synchronous open waited one display period";
    // Closing lowers the counter whichever way the file was opened: 1 becomes 0 here, and the
    // close of counted then stays at 0.
    EXPECT_EQ(1u, synch._closeFile());
    EXPECT_EQ(0, _IzAdxSystemGetCurrentNumberADXF());
    EXPECT_EQ(1u, counted._closeFile());
    EXPECT_EQ(0, _IzAdxSystemGetCurrentNumberADXF()) << "not below 0";
    EXPECT_EQ(0u, counted._closeFile());
}

// A synchronous request behind a queued one runs that one first, inside its own loop:
// nothing else runs the kit meanwhile, so the queued read must not wait on it.
TEST_F(AdxFiles, ASynchronousReadBehindAQueuedOneCompletesBoth)
{
    const std::string content = dir.Read("k8.bin");
    IzAdxFile f("afs+", "k8.bin");
    std::vector<char> queued(4096, '#'), synch(2048, '#');
    // No frame runs in between, so the first read is still waiting when the synchronous one is
    // issued.
    ASSERT_EQ(1, f.Read(queued.data(), 0, 4096));
    ASSERT_EQ(1, f.ReadSynch(synch.data(), 4096, 2048));
    EXPECT_FALSE(f.m_status & (kBusy | kFailed));
    EXPECT_EQ(content.substr(0, 4096), std::string(queued.data(), 4096));
    EXPECT_EQ(content.substr(4096, 2048), std::string(synch.data(), 2048));
}

TEST_F(AdxFiles, ReadErrorsFailTheRequest)
{
    IzFile file("afs+", "k8.bin");
    ASSERT_EQ(0, file.CheckError());
    auto* adx = dynamic_cast<IzAdxFile*>(file.GetFile());
    ASSERT_NE(nullptr, adx) << "access type 1 makes the kit's file";
    std::vector<char> buf(8192);
    PlAdxFailReads(1);
    ASSERT_EQ(1, file.Read(buf.data(), 0, 0));
    EXPECT_GT(RunUntilIdle(*adx), 0);
    EXPECT_EQ(IZ_ADXFILE_ERROR, adx->GetReadState());
    EXPECT_EQ(IZFS_ERROR_READ, adx->GetErrorCode());
    EXPECT_NE(0, file.CheckError());
    EXPECT_NE(std::string::npos, capture.Take().find("00000000/[ADX] "));

    // A failed request does not spoil the file: the next one clears the error. With no buffer
    // passed, GetBuffer gives the memory that received the data.
    ASSERT_EQ(1, file.ReadHeapSynch(nullptr, 0, 0));
    EXPECT_EQ(0, file.CheckError());
    EXPECT_EQ(8192, file.GetSize());
    EXPECT_EQ(dir.Read("k8.bin"), std::string(static_cast<char*>(file.GetBuffer()), 8192));
}

TEST_F(AdxFiles, StreamedReadsFillTheFifoPieceByPiece)
{
    IzAdxFile f("afs+", "k5.bin");
    // Smaller than the 6144 bytes that arrive, so the read cannot finish unless the loop keeps
    // emptying the FIFO.
    std::vector<uint8_t> area(4096);
    IzFIFO fifo(area.data(), static_cast<uint32_t>(area.size()));
    ASSERT_EQ(1, f.ReadFIFO(&fifo, 1500));
    std::string got;
    // Runs on after the read is over until the FIFO is empty too; the limit of 100 frames keeps a
    // stuck read from hanging the test.
    for (int frame = 0; frame < 100 && ((f.m_status & kBusy) || fifo.GetDataSize()); ++frame) {
        Frame();
        // The reader takes less than arrives, so the FIFO fills up at times.
        char piece[700];
        uint32_t n = fifo.Get(piece, sizeof piece);
        got.append(piece, n);
    }
    EXPECT_FALSE(f.m_status & (kBusy | kFailed));
    std::string expect = dir.Read("k5.bin");
    // The stream delivers whole sectors: 5000 bytes become 3 times 2048, or 6144, with zeros at
    // the end.
    expect.resize(6144, '\0');
    EXPECT_EQ(expect, got);
}
