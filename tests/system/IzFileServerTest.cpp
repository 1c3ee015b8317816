/*
 * Drives the file server against real files in a temporary folder and checks results, error codes
 * and messages. A server must exist and a letter must be assigned to a path before a file object
 * can find its data. Requests then wait in the file's own queue until IzFileServerExecute runs
 * them, or until a synchronous call works through them. Messages are read from a capture that is
 * emptied by each Take, so tests call it first to discard what the setup printed. The last test
 * covers the ring buffer IzFIFO by itself.
 */
#include <gtest/gtest.h>

#include "system/IzFIFO.h"
#include "system/IzFile.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "system/varn/IzStdFile.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/IzStatusBits.h"
#include "tests/fixtures/PatternBytes.h"
#include "tests/fixtures/PipeProbe.h"
#include "tests/fixtures/TempDir.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class FileServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the library's state before the server is created, since a second IzFileServerInit
        // on a live server is refused.
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        capture.Take();
    }
    void TearDown() override
    {
        // A test may have finished the server itself, so look for one before finishing it.
        if (IzFileServerGetCurrent())
            IzFileServerFinish();
    }
    std::string Expand(const char* first, const char* name, int* result = nullptr)
    {
        char* out = nullptr;
        int r = IzFileServerCreateDirectName(&out, first, name);
        if (result)
            *result = r;
        std::string s = out ? out : "<none>";
        // The name is heap memory that belongs to the caller. It is released here, after the copy
        // into the string.
        if (out)
            IzHeapFree(out, 0);
        return s;
    }
    // Walks the server's list from its head, so the tests can check the order of the records as
    // well as their contents.
    std::vector<std::string> AssignNames()
    {
        std::vector<std::string> names;
        for (IzFileAssign* a = IzFileServerGetCurrent()->m_assignList; a; a = a->next)
            names.push_back(std::string(a->name) + "=" + a->path);
        return names;
    }
    // A member, so it is already listening when SetUp creates the server.
    IzErrorCapture capture{IZ_ERROR_OUTPUT_LEVEL_ERROR};
};

// A folder with the files of the read tests, assigned as DATA (standard streams).
class StdFiles : public FileServer {
protected:
    void SetUp() override
    {
        // The base class comes first, because the assign below needs a running server.
        FileServer::SetUp();
        dir.Write("empty.bin", "");
        dir.Write("k1.bin", PatternBytes(1000, 1));
        dir.Write("k3.bin", PatternBytes(3000, 3));
        ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, dir.path().c_str(), IZFS_ACCESS_STDIO));
        capture.Take();
    }
    // Destroyed after TearDown has finished the server, so the folder outlasts the server that
    // points into it.
    TempDir dir;
};

} // namespace

TEST_F(FileServer, AssignNormalisesLettersAndPaths)
{
    // The stored record has an upper-case letter without the plus sign, forward slashes, and no
    // slash at the end of the path.
    ASSERT_EQ(1, IzFileServerAssign("data+", 1, "..\\fs\\test\\", 1));
    EXPECT_EQ("00000000/assigned: DATA as IZFS_DEVICE_HOST.\n", capture.Take());
    ASSERT_EQ(1, IzFileServerAssign("afs+", 1, "../fs/afs/", 1));
    // A memory device keeps no path: the one passed in is dropped and the record holds an empty
    // string.
    ASSERT_EQ(1, IzFileServerAssign("Mem+", 5, "ignored", 1));
    EXPECT_NE(std::string::npos, capture.Take().find("00000000/assigned: MEM as IZFS_DEVICE_MEMORY.\n"));
    EXPECT_EQ((std::vector<std::string>{"DATA=../fs/test", "AFS=../fs/afs", "MEM="}), AssignNames());

    ASSERT_EQ(1, IzFileServerAssign("DATA+", 1, "/other/", 0));
    EXPECT_NE(std::string::npos, capture.Take().find("assign already exists, replacing."));
    EXPECT_EQ((std::vector<std::string>{"DATA=/other", "AFS=../fs/afs", "MEM="}), AssignNames())
        << "one record, in the old one's place";
    // The access type comes from the replacing call. Lookups ignore case and accept the letter
    // with or without the plus sign.
    EXPECT_EQ(0, IzFileServerGetCurrent()->GetAccessType("data"));
    EXPECT_EQ(1, IzFileServerGetCurrent()->GetAccessType("afs+"));

    // Access type 2 reports that it is not supported, yet the assign still succeeds and is
    // recorded.
    ASSERT_EQ(1, IzFileServerAssign("ro+", 1, "x", 2));
    EXPECT_NE(std::string::npos, capture.Take().find("IzFileServer::Assign(): ROFS is not support yet..."));
}

TEST_F(FileServer, AssignRefusesBadLettersAndDevices)
{
    struct Case {
        const char* letter;
        int device;
        const char* message;
    };
    // A letter has to end in a plus sign. The long one has 16 characters before it, which is
    // already too many for an assign.
    const Case cases[] = {
        {"data", 1, "Illegal letter delimitation."},
        {"", 1, "Illegal letter delimitation."},
        {"ABCDEFGHIJKLMNOP+", 1, "assign letter is too long."},
        {"data+", 6, "illegal device type."},
        {"data+", 2, "illegal device type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(0, IzFileServerAssign(c.letter, c.device, "x", 0));
        EXPECT_EQ(std::string("00000000/") + c.message + "\n", capture.Take());
    }
    // A refused assign must leave no half-made record in the list.
    EXPECT_TRUE(AssignNames().empty());
}

TEST_F(FileServer, UnassignRemovesByNormalisedName)
{
    IzFileServerAssign("data+", 1, "../fs/test", 1);
    IzFileServerAssign("bgm+", 1, "../fs/bgm", 1);
    capture.Take();
    // Unassigning accepts any case and does not need the plus sign that assigning demands.
    EXPECT_EQ(1, IzFileServerUnassign("Data"));
    EXPECT_EQ("00000000/unassigned: DATA as ../fs/test.\n", capture.Take());
    EXPECT_EQ(0, IzFileServerUnassign("data+"));
    EXPECT_EQ("00000000/assign is not found.\n", capture.Take());
    EXPECT_EQ(0, IzFileServerUnassign("ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ((std::vector<std::string>{"BGM=../fs/bgm"}), AssignNames());
}

TEST_F(FileServer, ExpandsNamesByteForByte)
{
    IzFileServerAssign("data+", 1, "../fs/test", 1);
    IzFileServerAssign("afs+", 1, "", 1);
    IzFileServerAssign("mem+", 5, "", 0);
    IzFileServerAssign("ro+", 1, "rofs", 2);
    capture.Take();
    struct Case {
        const char* first;
        const char* name;
        const char* expanded;
        int result;
    };
    // Text after the plus sign is a subfolder, and its outer slashes are trimmed. The result is
    // the device number of the assign, such as 5 for memory, or 0 for a plain folder. A plain
    // folder gets a leading slash even when it is relative, so "../fs" becomes "/../fs/a.bnk".
    // With access type 2 the path is replaced by the letter and a colon.
    const Case cases[] = {
        {"data+", "a.bnk", "../fs/test/a.bnk", 1},
        {"Data+sub", "a.bnk", "../fs/test/sub/a.bnk", 1},
        {"data+/sub/", "a.bnk", "../fs/test/sub/a.bnk", 1},
        {"data+sub\\x", "y", "../fs/test/sub/x/y", 1},
        {"../fs", "a.bnk", "/../fs/a.bnk", 0},
        {"/abs\\dir", "b", "/abs/dir/b", 0},
        {"", "b", "/b", 0},
        {"dir/", "b", "/dir/b", 0},
        {"ABCDEFGHIJKLMNOP", "b", "/ABCDEFGHIJKLMNOP/b", 0},
        // Without a path the assign adds no separator of its own.
        {"afs+", "a.afs", "a.afs", 1},
        {"afs+/sub", "a.afs", "sub/a.afs", 1},
        {"mem+", "blob", "blob", 5},
        {"ro+", "f.bin", "RO:f.bin", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // No case expects -2, so a result that was left unwritten would show.
        int result = -2;
        EXPECT_EQ(c.expanded, Expand(c.first, c.name, &result));
        EXPECT_EQ(c.result, result);
    }
    EXPECT_EQ("", capture.Take());

    int result = 0;
    // One character more than the 16 accepted in the table above.
    EXPECT_EQ("<none>", Expand("ABCDEFGHIJKLMNOPQ", "b", &result));
    EXPECT_EQ(-1, result);
    EXPECT_EQ("", capture.Take()) << "17 characters fail without a message";
    EXPECT_EQ("<none>", Expand("nope+", "b", &result));
    EXPECT_EQ(-1, result);
    EXPECT_EQ("00000000/Assign is not found.\n", capture.Take());
}

TEST_F(FileServer, ReadOnlyFileSystemEntriesOnlyReport)
{
    IzFileServerAssign("ro+", 1, "rofs", 2);
    IzFileServerAssign("data+", 1, "../fs/test", 0);
    capture.Take();
    char buf[8];
    struct Case {
        const char* what;
        int result;
        const char* message;
    };
    // The calls run while the table is being built. Braced initialisers are evaluated from left to
    // right, so the order of the messages is fixed.
    const Case cases[] = {
        {"volume ro", IzFileServerVolumeChange("ro+"), "IzFileServer::VolumeChange(): ROFS is not support yet..."},
        {"volume data", IzFileServerVolumeChange("data"), ""},
        {"get ro", IzFileServerDirectoryGet("ro", "x", buf, 8), "IzFileServer::DirectoryGet(): ROFS is not support yet..."},
        {"get data", IzFileServerDirectoryGet("data", "x", buf, 8), "not rofs letter.."},
        {"set ro", IzFileServerDirectorySet("RO", buf), "IzFileServer::DirectorySet(): ROFS is not support yet..."},
        {"set data", IzFileServerDirectorySet("data+", buf), "not rofs letter."},
        {"missing", IzFileServerVolumeChange("nope"), "assign is not found."},
        {"too long", IzFileServerDirectorySet("ABCDEFGHIJKLMNOPQ", buf), "assign letter is too long."},
    };
    // Matches the table above by index, so a row added there needs its value here at the same
    // place. The unsupported calls return 1 although they do nothing but report, while a letter of
    // the wrong kind returns 0.
    const int expect[] = {1, 1, 1, 0, 1, 0, 0, 0};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(expect[i], cases[i].result);
    }
    // The calls ran in table order, so their messages follow each other.
    std::string expected;
    for (const Case& c : cases)
        if (*c.message)
            expected += std::string("00000000/") + c.message + "\n";
    EXPECT_EQ(expected, capture.Take());

    // The key can be set and then cleared with null, and both calls report success.
    EXPECT_EQ(1, IzFileServerSetRofsScrambleKey("key"));
    EXPECT_STREQ("key", IzFileServerGetCurrent()->m_scrambleKey);
    EXPECT_EQ(1, IzFileServerSetRofsScrambleKey(nullptr));
    EXPECT_EQ(nullptr, IzFileServerGetCurrent()->m_scrambleKey);
    EXPECT_EQ(1, IzFileServerUnassign("ro"));
    EXPECT_NE(std::string::npos, capture.Take().find("IzFileServer::Unassign(): ROFS is not support yet..."));
}

// Uses no fixture, because the point is to call the functions while no server exists.
TEST(FileServerAbsent, FunctionsReportTheMissingServer)
{
    IzErrorCapture capture;
    IzFileServerInitLibrary();
    EXPECT_EQ(0, IzFileServerExecute());
    EXPECT_EQ(0, IzFileServerAssign("data+", 1, "x", 0));
    // A non-null marker that is never followed. It shows that the failing call sets the output to
    // null instead of leaving it alone.
    char* out = reinterpret_cast<char*>(1);
    EXPECT_EQ(-1, IzFileServerCreateDirectName(&out, "data+", "x"));
    EXPECT_EQ(nullptr, out);
    std::string text = capture.Take();
    EXPECT_EQ(3u, [&] {
        size_t n = 0;
        // Moving p on by one after each match keeps find from returning the same position for
        // ever. The three matches come from execute, assign and the name expansion.
        for (size_t p = 0; (p = text.find("fileserver does not exist.", p)) != std::string::npos; ++p)
            ++n;
        return n;
    }());
    // Constructing a file without a server still gives a usable object, but one already marked as
    // failed.
    IzStdFile file("data+", "x");
    EXPECT_EQ("00000000/File server does not exist.\n", capture.Take());
    EXPECT_TRUE(file.m_status & kFailed);
    EXPECT_EQ(0, file.ReadSynch(nullptr, 0, 0)) << "fails at once instead of spinning";

    ASSERT_EQ(1, IzFileServerInit());
    // The second start is refused and the first server stays in place. It is finished by hand
    // below, since there is no TearDown here.
    EXPECT_EQ(0, IzFileServerInit());
    EXPECT_NE(std::string::npos, capture.Take().find("fileserver already exists."));
    IzFileServerFinish();
}

TEST_F(StdFiles, ReadsClipAtTheEndOfTheFile)
{
    struct Case {
        const char* file;
        uint32_t offset, size;
        uint32_t expect; // bytes read from the offset; 0: the request fails
        const char* message;
    };
    // Size 0 means up to the end of the file. In 32 bits, 100 + 0xFFFFFFF0 wraps round to 84, so
    // comparing that sum with the file size would miss the overrun. An offset equal to the size is
    // refused, which is why any read of an empty file fails.
    const Case cases[] = {
        {"k1.bin", 100, 0, 900, ""},
        {"k1.bin", 900, 500, 100, "read request size is too large. limited to file-end."},
        {"k1.bin", 0, 1000, 1000, ""},
        {"k1.bin", 999, 1, 1, ""},
        {"k1.bin", 100, 0xFFFFFFF0u, 900, "read request size is too large. limited to file-end."},
        {"k1.bin", 1000, 1, 0, "bad seek point."},
        {"empty.bin", 0, 0, 0, "bad seek point."},
        {"empty.bin", 0, 10, 0, "bad seek point."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.offset) + "+" + std::to_string(c.size));
        std::string content = dir.Read(c.file);
        // Larger than the file and filled with a marker, so that bytes written past the expected
        // count are noticed.
        std::vector<char> buf(1100, '#');
        IzStdFile file("data+", c.file);
        capture.Take();
        // Queuing succeeds even for a request that will fail, because the offset is checked when
        // the request runs.
        ASSERT_EQ(1, file.Read(buf.data(), c.offset, c.size));
        EXPECT_TRUE(file.m_status & kBusy);
        IzFileServerExecute();
        EXPECT_FALSE(file.m_status & kBusy) << "standard-stream requests end within one step";
        std::string out = capture.Take();
        if (*c.message)
            EXPECT_NE(std::string::npos, out.find(c.message)) << out;
        else
            EXPECT_EQ(std::string::npos, out.find("read request size")) << out;
        // A bad offset must leave the caller's buffer untouched.
        if (c.expect == 0) {
            EXPECT_TRUE(file.m_status & kFailed);
            EXPECT_EQ(IZFS_ERROR_SEEK, file.GetErrorCode());
            EXPECT_EQ(std::string(1100, '#'), std::string(buf.begin(), buf.end()));
            continue;
        }
        EXPECT_FALSE(file.m_status & kFailed);
        EXPECT_EQ(content.substr(c.offset, c.expect), std::string(buf.data(), c.expect));
        // The rest of the buffer keeps its marker, so clipping limits the bytes written and not
        // just the count.
        EXPECT_EQ(std::string(1100 - c.expect, '#'), std::string(buf.data() + c.expect, 1100 - c.expect));
    }
}

TEST_F(StdFiles, HeapReadHoldsTheWholeFileAtTheBufferStart)
{
    // The heap outlives the file, whose buffer goes back to it.
    std::vector<uint8_t> area(16384);
    IzHeap heap(area.data(), static_cast<unsigned int>(area.size()), 32);
    IzStdFile file("data+", "k3.bin");
    // Asks for 500 bytes from offset 1000 without naming a heap. The data lands at the start of
    // the buffer, not 1000 bytes into it.
    ASSERT_EQ(1, file.ReadHeap(nullptr, 1000, 500));
    EXPECT_EQ(nullptr, file.GetBuffer()) << "nothing happens before the frame step";
    IzFileServerExecute();
    ASSERT_FALSE(file.m_status & (kBusy | kFailed));
    ASSERT_NE(nullptr, file.GetBuffer());
    // The block has room for 3000 bytes although 500 were asked for.
    EXPECT_EQ(3000u, IzHeapGetBlockSize(file.GetBuffer(), 0)) << "the whole file's size";
    EXPECT_EQ(dir.Read("k3.bin").substr(1000, 500), std::string(static_cast<char*>(file.GetBuffer()), 500));

    // A heap object gives the buffer when one is named.
    ASSERT_EQ(1, file.ReadHeapSynch(&heap, 0, 0));
    uint8_t* buf = static_cast<uint8_t*>(file.GetBuffer());
    // An address inside area proves that the named heap supplied the buffer.
    EXPECT_TRUE(buf >= area.data() && buf < area.data() + area.size());
    EXPECT_EQ(dir.Read("k3.bin"), std::string(reinterpret_cast<char*>(buf), 3000));
}

TEST_F(StdFiles, QueuedRequestsRunInOrderWithinOneStep)
{
    IzStdFile file("data+", "k3.bin");
    std::vector<char> a(3000), b(3000);
    ASSERT_EQ(1, file.ReadSize());
    ASSERT_EQ(1, file.Read(a.data(), 0, 1000));
    ASSERT_EQ(1, file.Read(b.data(), 2000, 0));
    // The size is -1 until the queued size request has run.
    EXPECT_EQ(-1, file.GetSize());
    // Waiting requests make the file busy, but its run mode stays idle until a step picks them up.
    EXPECT_EQ(IZFS_RUN_IDLE, file.GetRunMode());
    // One step empties the queue of three requests. The last one has size 0 and reads the 1000
    // bytes from 2000 to the end.
    IzFileServerExecute();
    EXPECT_EQ(3000, file.GetSize());
    EXPECT_FALSE(file.m_status & (kBusy | kFailed));
    EXPECT_EQ(IZFS_RUN_IDLE, file.GetRunMode());
    const std::string content = dir.Read("k3.bin");
    EXPECT_EQ(content.substr(0, 1000), std::string(a.data(), 1000));
    EXPECT_EQ(content.substr(2000), std::string(b.data(), 1000));

    // A synchronous request behind queued ones runs them first.
    std::vector<char> c(3000, 0), d(3000, 0);
    ASSERT_EQ(1, file.Read(c.data(), 500, 10));
    // Returns after its own request is done. The read queued before it must be complete by then,
    // which the two checks below confirm.
    ASSERT_EQ(1, file.ReadSynch(d.data(), 510, 10));
    EXPECT_EQ(content.substr(500, 10), std::string(c.data(), 10));
    EXPECT_EQ(content.substr(510, 10), std::string(d.data(), 10));
}

TEST_F(StdFiles, AFailingRequestCancelsTheQueueBehindIt)
{
    IzStdFile missing("data+", "missing.bin");
    std::vector<char> buf(100, '#');
    // Both requests are accepted, because a missing file is not noticed before it is opened.
    ASSERT_EQ(1, missing.Read(buf.data(), 0, 10));
    ASSERT_EQ(1, missing.Read(buf.data(), 10, 10));
    IzErrorCapture logs(IZ_ERROR_OUTPUT_LEVEL_LOG);
    IzFileServerExecute();
    std::string out = logs.Take();
    EXPECT_NE(std::string::npos, out.find("[" + dir.path() + "/missing.bin]"));
    EXPECT_NE(std::string::npos, out.find("IZFS: Read open error " + dir.path() + "/missing.bin (0)"));
    // Failure clears the busy bit as well, so code that waits on it comes to an end.
    EXPECT_EQ((kFailed), missing.m_status & (kBusy | kFailed));
    EXPECT_EQ(IZFS_ERROR_OPEN, missing.GetErrorCode());
    // The second request was dropped together with the first, and nothing is left for later steps
    // to run.
    EXPECT_EQ(nullptr, missing.m_queue);
    IzFileServerExecute();
    EXPECT_EQ(1u, [&] {
        size_t n = 0;
        // Joins the text of the second step to that of the first, so that the count of open errors
        // covers both.
        std::string again = logs.Take() + out;
        for (size_t p = 0; (p = again.find("Read open error", p)) != std::string::npos; ++p)
            ++n;
        return n;
    }()) << "the second request never ran";

    // The next request clears the failed bit and starts afresh.
    dir.Write("missing.bin", "now here");
    // The same object can be used again once the file exists. Queuing swaps the failed bit for the
    // busy one before anything is read.
    ASSERT_EQ(1, missing.Read(buf.data(), 0, 0));
    EXPECT_EQ(kBusy, missing.m_status & (kBusy | kFailed));
    IzFileServerExecute();
    EXPECT_FALSE(missing.m_status & (kBusy | kFailed));
    EXPECT_EQ("now here", std::string(buf.data(), 8));
}

TEST_F(StdFiles, ShortReadFailsTheRequest)
{
    // Larger than the stream's own buffer, so the read reaches the file.
    dir.Write("k64.bin", PatternBytes(65536, 64));
    IzStdFile file("data+", "k64.bin");
    // The size is learnt here and remembered, which lets the file shrink behind the object's back.
    ASSERT_EQ(1, file.ReadSizeSynch());
    ASSERT_EQ(65536, file.GetSize());
    // The file shrinks after its size was learnt: the read comes back short.
    ASSERT_EQ(0, truncate((dir / "k64.bin").c_str(), 1000));
    std::vector<char> buf(65536);
    // Asks for the remembered 65536 bytes when 1000 are left. A short count has to fail the
    // request and not pass as a smaller success.
    EXPECT_EQ(0, file.ReadSynch(buf.data(), 0, 0));
    EXPECT_EQ(IZFS_ERROR_READ, file.GetErrorCode());
    EXPECT_NE(std::string::npos, capture.Take().find("IZFS: Read error on"));
}

// Models, textures, cell sprites and sound packages all come through here: a named
// pipe in a file's place is refused at once, with the file's name.
TEST_F(StdFiles, ANamedPipeIsRefusedAtOnce)
{
    // Opening a pipe for reading normally blocks until a writer appears, so the probe reports
    // whether the call came back at all. The lambda captures nothing and finds the pipe through
    // the data+ assign.
    PipeProbe probe = ProbeOnAPipe(dir / "fifo.bin", [](const char*) {
        IzStdFile file("data+", "fifo.bin");
        char buf[16];
        const bool refused = file.ReadSynch(buf, 0, 16) == 0 && file.GetErrorCode() == IZFS_ERROR_OPEN;
        // Ends the process at once without running destructors, so the fixture is not torn down
        // from in here. Status 0 means the pipe was refused with an open error.
        _exit(refused ? 0 : 3);
    });
    EXPECT_TRUE(probe.returned) << probe.said;
    EXPECT_NE(std::string::npos, probe.said.find(dir / "fifo.bin: not a regular file")) << probe.said;
}

TEST_F(StdFiles, UnregisteredFilesFailAtOnce)
{
    IzStdFile file("nope+", "k1.bin");
    EXPECT_NE(std::string::npos, capture.Take().find("Assign is not found."));
    // No assign matches the letter, so the file is not in the server's care and no step would run
    // its requests.
    EXPECT_EQ(IZFS_RUN_UNREGISTERED, file.GetRunMode());
    char buf[16];
    EXPECT_EQ(0, file.ReadSynch(buf, 0, 16));
    EXPECT_EQ(0, file.ReadSizeSynch());
    EXPECT_EQ(0, file.Read(buf, 0, 16)) << "a queued request would stay busy for ever";
    // Failed but not busy, so a caller polling the busy bit does not wait.
    EXPECT_EQ(kFailed, file.m_status & (kBusy | kFailed));
}

TEST_F(StdFiles, FilesOutlivingTheServerAreDetached)
{
    // Allocated with new so that its lifetime can end after the server's.
    auto* file = new IzStdFile("data+", "k1.bin");
    // Finishing the server has to detach the files that are still alive. TearDown then finds no
    // server and skips its own call.
    IzFileServerFinish();
    EXPECT_EQ(IZFS_RUN_UNREGISTERED, file->GetRunMode());
    char buf[16];
    EXPECT_EQ(0, file->ReadSynch(buf, 0, 16));
    delete file; // must not touch the freed server
}

TEST_F(StdFiles, CloseAnyFileClosesTheNewestIdleOpenFile)
{
    IzStdFile older("data+", "k1.bin");
    IzStdFile newer("data+", "k3.bin");
    // The newest file, but it has made no request and so has no open stream. The search has to
    // pass over it.
    IzStdFile closed("data+", "k3.bin");
    // Learning the size opens the stream and leaves it open, which gives the server something to
    // close.
    ASSERT_EQ(1, older.ReadSizeSynch());
    ASSERT_EQ(1, newer.ReadSizeSynch());
    IzFileServer* server = IzFileServerGetCurrent();
    IzErrorCapture logs(IZ_ERROR_OUTPUT_LEVEL_LOG);
    // One file is closed per call, here the later of the two open ones.
    EXPECT_EQ(1, server->CloseAnyFile());
    EXPECT_EQ(nullptr, newer.m_stream);
    EXPECT_NE(nullptr, older.m_stream);
    EXPECT_NE(std::string::npos, logs.Take().find("IZFS: Close"));
    older.m_status |= kBusy; // a busy file is left alone
    EXPECT_EQ(0, server->CloseAnyFile());
    older.m_status &= ~kBusy;
    // With the busy bit cleared the older file can be closed too. After that no open file remains
    // and the next call returns 0.
    EXPECT_EQ(1, server->CloseAnyFile());
    EXPECT_EQ(0, server->CloseAnyFile());
    // A closed file opens again at its next request.
    char buf[4];
    EXPECT_EQ(1, newer.ReadSynch(buf, 0, 4));
}

TEST_F(StdFiles, FacadeChoosesTheStandardFileAndKeepsItsError)
{
    {
        // The assign's access type decides which kind of file the facade creates behind its
        // interface.
        IzFile file("data+", "k1.bin");
        EXPECT_EQ(0, file.CheckError());
        EXPECT_EQ(IZFS_ACCESS_STDIO, file.GetAccessType());
        EXPECT_NE(nullptr, dynamic_cast<IzStdFile*>(file.GetFile()));
        ASSERT_EQ(1, file.ReadHeap(nullptr, 0, 0));
        EXPECT_EQ(1, file.IsBusy());
        IzFileServerExecute();
        EXPECT_EQ(0, file.IsBusy());
        EXPECT_EQ(0, file.CheckError());
        EXPECT_EQ(1000, file.GetSize());
        EXPECT_EQ(dir.Read("k1.bin"), std::string(static_cast<char*>(file.GetBuffer()), 1000));

        char buf[8];
        // Offset 5000 lies beyond the 1000 bytes of the file, so the request fails.
        EXPECT_EQ(0, file.ReadSynch(buf, 5000, 8));
        EXPECT_NE(0, file.CheckError());
        // Clears the bit on the inner file to show that the facade keeps an error of its own.
        file.GetFile()->m_status &= ~kFailed;
        EXPECT_NE(0, file.CheckError()) << "sticky until the next request";
        EXPECT_EQ(1, file.ReadSynch(buf, 0, 8));
        EXPECT_EQ(0, file.CheckError());
    }
    capture.Take();
    struct Case {
        const char* first;
        const char* message;
        bool failed;
    };
    // A first name of 17 characters is too long, and so is a whole folder path. An empty name
    // draws a warning but does not fail.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQ", "Device letter is too long.", true},
        {"nope+", "Creating IzFile was failed.", true},
        {dir.path().c_str(), "Device letter is too long.", true},
        {"", "caution: no device name.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        IzFile file(c.first, "k1.bin");
        EXPECT_NE(std::string::npos, capture.Take().find(c.message));
        EXPECT_EQ(c.failed, file.CheckError() != 0);
    }
    IzFile none("", "x");
    EXPECT_EQ(0, none.CheckError()) << "a plain folder makes a standard file";
    // The missing file comes to light at the first request, not at construction. The error shows
    // from then on.
    EXPECT_EQ(0, none.ReadSizeSynch());
    EXPECT_NE(0, none.CheckError());
}

TEST(IzFIFO, MovesWhatFitsAndWraps)
{
    uint8_t area[8];
    IzFIFO fifo(area, sizeof area);
    // Putting nothing must not make the buffer look full. When it is empty or full the read and
    // write places coincide, so the two states are easily confused.
    EXPECT_EQ(0u, fifo.Put("abc", 0));
    EXPECT_EQ(0u, fifo.GetDataSize()) << "still empty";
    EXPECT_EQ(8u, fifo.GetFreeSize());
    // Ten bytes are offered and eight fit. The rest is not stored, so the caller has to check the
    // count.
    EXPECT_EQ(8u, fifo.Put("0123456789", 10));
    EXPECT_EQ(0u, fifo.GetFreeSize());
    EXPECT_EQ(8u, fifo.GetDataSize());
    EXPECT_EQ(0u, fifo.Put("x", 1));
    char out[16] = {};
    EXPECT_EQ(3u, fifo.Get(out, 3));
    EXPECT_EQ("012", std::string(out, 3));
    EXPECT_EQ(3u, fifo.GetFreeSize());
    // Three bytes were freed at the front, so "abc" goes there and "d" is refused.
    EXPECT_EQ(3u, fifo.Put("abcd", 4)) << "wraps to the start";
    // Asks for 16 and gets the 8 that are stored, five from the end of the area followed by three
    // from its start.
    EXPECT_EQ(8u, fifo.Get(out, 16));
    EXPECT_EQ("34567abc", std::string(out, 8));
    EXPECT_EQ(0u, fifo.GetDataSize());
    EXPECT_EQ(0u, fifo.Get(out, 1));
    // Counts the bytes handed out, 3 + 8. The read from the empty buffer adds nothing.
    EXPECT_EQ(11u, fifo.GetTotalOut());
}
