#include <gtest/gtest.h>

#include "board/am_chunkdata.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/TempDir.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The file calls a writer makes on its way to a stored file, counted so that a test
// can kill the writer before any one of them. The board tests link with these in front
// of the C library's (tests/board/CMakeLists.txt).
static int g_killAtCall = 0; // 0 while nobody is counting

static void CountFileCall()
{
    if (g_killAtCall > 0 && --g_killAtCall == 0)
        kill(getpid(), SIGKILL);
}

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_mkdir(const char* path, mode_t mode);
int __real_mkstemp(char* name);
int __real_fchmod(int fd, mode_t mode);
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);
int __real_unlink(const char* path);

int __wrap_open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    CountFileCall();
    return __real_open(path, flags, mode);
}
int __wrap_mkdir(const char* path, mode_t mode) { return CountFileCall(), __real_mkdir(path, mode); }
int __wrap_mkstemp(char* name) { return CountFileCall(), __real_mkstemp(name); }
int __wrap_fchmod(int fd, mode_t mode) { return CountFileCall(), __real_fchmod(fd, mode); }
ssize_t __wrap_write(int fd, const void* data, size_t size) { return CountFileCall(), __real_write(fd, data, size); }
int __wrap_fsync(int fd) { return CountFileCall(), __real_fsync(fd); }
int __wrap_close(int fd) { return CountFileCall(), __real_close(fd); }
int __wrap_rename(const char* from, const char* to) { return CountFileCall(), __real_rename(from, to); }
int __wrap_unlink(const char* path) { return CountFileCall(), __real_unlink(path); }
}

namespace {

std::string Chunk(const std::string& name, const std::string& data)
{
    uint32_t n = static_cast<uint32_t>(data.size());
    std::string size = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return name + size + data;
}

class ChunkDataTest : public ::testing::Test {
protected:
    ChunkDataTest() { PlSetRoot(dir.path().c_str()); }
    ~ChunkDataTest() override { PlSetRoot(nullptr); }
    void Put(const std::string& bytes) { dir.Write("tmp/orvoboot/orvoboot", bytes); }
    std::string Stored() const { return dir.Read("tmp/orvoboot/orvoboot"); }
    TempDir dir;
    const char* file = AM_CHUNKDATA_BOOT_FILE;
};

TEST_F(ChunkDataTest, LookupSlidesByOneByteAndReportsPositions)
{
    Put(Chunk("ABCD", "EF") + Chunk("EFGH", ""));
    char buf[16] = {};
    uint32_t size = 99, start = 0, end = 0;
    EXPECT_EQ(0, amChunkDataGetWithPosition(file, "EFGH", buf, sizeof buf, &size, &start, &end));
    EXPECT_EQ(0u, size);
    EXPECT_EQ(10u, start);
    EXPECT_EQ(18u, end);
    EXPECT_EQ(0, amChunkDataGet(file, "ABCD", buf, sizeof buf, &size));
    EXPECT_EQ(std::string("EF"), std::string(buf, size));

    // A name inside another chunk's data matches there and takes the next four bytes as its size.
    Put(Chunk("ABCD", "WXYZ") + Chunk(std::string("\0\0\0\x05", 4), "Q"));
    EXPECT_EQ(0, amChunkDataGetWithPosition(file, "WXYZ", buf, sizeof buf, &size, &start, &end));
    EXPECT_EQ(8u, start);
    EXPECT_EQ(5u, size);
    EXPECT_EQ(std::string("\0\0\0\x01Q", 5), std::string(buf, 5)) << "the next chunk's size and data";

    struct {
        const char* what;
        std::string bytes;
        int want;
    } cases[] = {
        {"absent", Chunk("ABCD", "xy"), AM_CHUNKDATA_ERR_NOT_FOUND},
        {"name at the very end", std::string("abc") + "GBID", AM_CHUNKDATA_ERR_NOT_FOUND},
        {"size cut short", std::string("GBID\0\0", 6), AM_CHUNKDATA_ERR_NOT_FOUND},
        {"data cut short", Chunk("GBID", "12345678").substr(0, 10), AM_CHUNKDATA_ERR_SHORT},
        {"larger than the buffer", Chunk("GBID", std::string(17, 'z')), AM_CHUNKDATA_ERR_TOO_LARGE},
        {"huge size word", std::string("GBID\xff\xff\xff\xff", 8), AM_CHUNKDATA_ERR_TOO_LARGE},
    };
    for (auto& c : cases) {
        Put(c.bytes);
        char small[16];
        memset(small, '#', sizeof small);
        EXPECT_EQ(c.want, amChunkDataGet(file, "GBID", small, sizeof small, &size)) << c.what;
        EXPECT_EQ(std::string(16, '#'), std::string(small, 16)) << c.what << ": buffer untouched";
    }
    EXPECT_EQ(AM_CHUNKDATA_ERR_FILE, amChunkDataGet("/tmp/orvoboot/none", "GBID", buf, sizeof buf, &size));
}

TEST_F(ChunkDataTest, SetAppendsReplacesInPlaceAndLeavesNoTemporary)
{
    EXPECT_EQ(AM_CHUNKDATA_ERR_FILE, amChunkDataCheckFile(file));
    EXPECT_EQ(AM_CHUNKDATA_ERR_FILE, amChunkDataSet(file, "GBID", "x", 1));
    ASSERT_EQ(0, amChunkDataCreateFile(file));
    EXPECT_EQ(AM_CHUNKDATA_ERR_FILE, amChunkDataCreateFile(file)) << "an existing file is not created again";
    EXPECT_EQ(0, amChunkDataCheckFile(file));

    EXPECT_EQ(0, amChunkDataSet(file, "GBID", nullptr, 0));
    EXPECT_EQ(Chunk("GBID", ""), Stored());
    EXPECT_EQ(0, amChunkDataSet(file, "UNIN", "abc", 3));
    EXPECT_EQ(0, amChunkDataSet(file, "GBID", "longer data", 11));
    EXPECT_EQ(Chunk("GBID", "longer data") + Chunk("UNIN", "abc"), Stored());
    EXPECT_EQ(0, amChunkDataSet(file, "UNIN", "", 0));
    EXPECT_EQ(Chunk("GBID", "longer data") + Chunk("UNIN", ""), Stored());
    EXPECT_EQ((std::vector<std::string>{"orvoboot"}), dir.List("tmp/orvoboot"));

    std::string big(AM_CHUNKDATA_MAX_SIZE + 1, 'b');
    EXPECT_EQ(AM_CHUNKDATA_ERR_ARGUMENT, amChunkDataSet(file, "GBID", big.data(), uint32_t(big.size())));
    EXPECT_EQ(AM_CHUNKDATA_ERR_ARGUMENT, amChunkDataSet(file, nullptr, "a", 1));
    // A chunk whose size runs past the end where a name matched inside other data is
    // not replaced over.
    Put(Chunk("ABCD", "GBID") + Chunk("XYZW", ""));
    EXPECT_EQ(AM_CHUNKDATA_ERR_SHORT, amChunkDataSet(file, "GBID", "a", 1));

    EXPECT_EQ(0, amChunkDataDeleteFile(file));
    EXPECT_EQ(AM_CHUNKDATA_ERR_FILE, amChunkDataDeleteFile(file));
}

// A last chunk cut short (the writer died, the disk filled) is found when the file is
// read: lookups stop before it, and the next store drops it before it appends, so no
// chunk written afterwards is read as the torn one's data.
TEST_F(ChunkDataTest, ATornLastChunkIsDroppedByTheNextStore)
{
    const std::string whole = Chunk("ABCD", "EF");
    struct Case {
        const char* what;
        std::string torn;
        int lookup; // the torn chunk's name looked up
    };
    const Case cases[] = {
        {"data cut short", Chunk("GBID", "12345678").substr(0, 11), AM_CHUNKDATA_ERR_SHORT},
        {"size cut short", std::string("GBID\0\0", 6), AM_CHUNKDATA_ERR_NOT_FOUND},
        {"name cut short", std::string("GB", 2), AM_CHUNKDATA_ERR_NOT_FOUND},
        {"a name inside the torn data", Chunk("UNIN", std::string("GBID\0\0\0\x01x", 9) + "1234").substr(0, 18),
         AM_CHUNKDATA_ERR_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(whole + c.torn);
        char buf[16];
        uint32_t size = 0;
        ASSERT_EQ(0, amChunkDataGet(file, "ABCD", buf, sizeof buf, &size));
        EXPECT_EQ("EF", std::string(buf, size));
        EXPECT_EQ(c.lookup, amChunkDataGet(file, "GBID", buf, sizeof buf, &size));

        ASSERT_EQ(0, amChunkDataSet(file, "MARK", "m", 1));
        EXPECT_EQ(whole + Chunk("MARK", "m"), Stored()) << "the torn bytes went before the append";
        ASSERT_EQ(0, amChunkDataGet(file, "MARK", buf, sizeof buf, &size));
        EXPECT_EQ("m", std::string(buf, size));
        EXPECT_EQ(AM_CHUNKDATA_ERR_NOT_FOUND, amChunkDataGet(file, "GBID", buf, sizeof buf, &size));

        // Replacing a chunk in front of a torn one leaves the torn bytes out as well.
        Put(whole + c.torn);
        ASSERT_EQ(0, amChunkDataSet(file, "ABCD", "xyz", 3));
        EXPECT_EQ(Chunk("ABCD", "xyz"), Stored());
    }
    // Storing the torn chunk's own name makes it whole.
    Put(whole + Chunk("GBID", "12345678").substr(0, 11));
    ASSERT_EQ(0, amChunkDataSet(file, "GBID", "a", 1));
    EXPECT_EQ(whole + Chunk("GBID", "a"), Stored());
}

// A writer killed at any point of a store leaves the old file until the store's rename
// and the new one from then on, never a mix or a torn chunk. The writer, in a child,
// kills itself before its n-th file call, for every n until a store gets through;
// nothing waits on time, so a loaded machine sees the same kills. A kill from outside
// lands between two such calls or inside a write: a file-size limit cuts the writes at
// every fourth byte for those.
TEST_F(ChunkDataTest, AWriterKilledAnywhereLeavesTheOldOrTheNewFile)
{
    const std::string tail = Chunk("N001", "n") + Chunk("N002", "");
    const std::string before = Chunk("DATA", "abcdef") + tail;
    struct Step {
        const char* what;
        const char* name;
        std::string data;
        std::string after;
    };
    const Step steps[] = {
        {"adds a chunk", "N003", "n", before + Chunk("N003", "n")},
        {"replaces a chunk in front of others by a shorter one", "DATA", "xy", Chunk("DATA", "xy") + tail},
        {"replaces a chunk in front of others by a longer one", "DATA", "longer data",
         Chunk("DATA", "longer data") + tail},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The writer's status: killed as asked (SIGKILL or, past the size limit,
        // SIGXFSZ), or an exit status of 0 once the store got through.
        auto Store = [&](int kill_at_call, rlim_t size_limit) {
            Put(before);
            pid_t pid = fork();
            if (pid == 0) {
                struct rlimit r = {size_limit, size_limit};
                setrlimit(RLIMIT_FSIZE, &r);
                g_killAtCall = kill_at_call;
                _exit(amChunkDataSet(AM_CHUNKDATA_BOOT_FILE, s.name, s.data.data(), uint32_t(s.data.size())) == 0
                          ? 0
                          : 3);
            }
            int status = -1;
            if (pid < 0 || waitpid(pid, &status, 0) != pid)
                ADD_FAILURE() << "no writer: " << strerror(errno);
            return status;
        };

        bool renamed = false;
        int call = 1;
        for (;; ++call) {
            ASSERT_LT(call, 200) << "the store never got through";
            const int status = Store(call, RLIM_INFINITY);
            const std::string now = Stored();
            if (WIFEXITED(status)) {
                EXPECT_EQ(0, WEXITSTATUS(status));
                EXPECT_EQ(s.after, now) << "the store got through";
                break;
            }
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            if (now == s.after) {
                renamed = true;
                continue;
            }
            EXPECT_EQ(before, now) << "killed before file call " << call;
            EXPECT_FALSE(renamed) << "the old file came back after the new one, at file call " << call;
        }
        EXPECT_GT(call, 5) << "the writer's file calls were not counted: the kills missed them";

        for (size_t limit = 0; limit <= s.after.size() + 3; limit += 4) {
            SCOPED_TRACE("cut at byte " + std::to_string(limit));
            const int status = Store(0, rlim_t(limit));
            if (limit < s.after.size()) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
                EXPECT_EQ(before, Stored());
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
                EXPECT_EQ(s.after, Stored());
            }
        }
    }
}

TEST(ChunkDataPaths, DirectoryPathIsTheTextBeforeTheLastSlash)
{
    char out[32];
    EXPECT_EQ(0, amChunkDataGetDirectoryPath("/tmp/orvoboot/orvoboot", out, sizeof out));
    EXPECT_STREQ("/tmp/orvoboot", out);
    EXPECT_EQ(0, amChunkDataGetDirectoryPath("/file", out, sizeof out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(-1, amChunkDataGetDirectoryPath("file", out, sizeof out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(AM_CHUNKDATA_ERR_ARGUMENT, amChunkDataGetDirectoryPath("/a/very/long/directory/name/x", out, 8));
}

} // namespace
