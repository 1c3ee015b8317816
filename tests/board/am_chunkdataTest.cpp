#include <gtest/gtest.h>

#include "board/am_chunkdata.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/TempDir.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Step k of a writer: every third step adds a chunk, the others replace DATA with a
// value of their own length. The file after step k is Expected(k).
std::string DataOf(int k) { return k == 0 ? "x" : std::string(size_t(k % 40 + 1), char('a' + k % 26)); }
std::string NameOf(int k)
{
    char name[8];
    snprintf(name, sizeof name, "N%03d", k % 1000);
    return name;
}
std::string Expected(int k)
{
    int replaced = 0;
    std::string added;
    for (int j = 1; j <= k; ++j) {
        if (j % 3 == 0)
            added += Chunk(NameOf(j), "n");
        else
            replaced = j;
    }
    return Chunk("DATA", DataOf(replaced)) + added;
}

// Writers killed at random points: the file is always the one before the step that
// was cut or the one after it, never a mix or a torn chunk.
TEST_F(ChunkDataTest, AWriterKilledAnywhereLeavesTheOldOrTheNewFile)
{
    Put(Expected(0));
    srand(12345);
    int current = 0;
    for (int round = 0; round < 24; ++round) {
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            for (int k = current + 1;; ++k) {
                const std::string data = k % 3 == 0 ? "n" : DataOf(k);
                const std::string name = k % 3 == 0 ? NameOf(k) : "DATA";
                if (amChunkDataSet(AM_CHUNKDATA_BOOT_FILE, name.c_str(), data.data(), uint32_t(data.size())) != 0)
                    _exit(3);
                if (write(fds[1], &k, sizeof k) != sizeof k)
                    _exit(4);
            }
        }
        close(fds[1]);
        usleep(useconds_t(5000 + rand() % 200000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
        for (int k; read(fds[0], &k, sizeof k) == sizeof k;)
            current = k;
        close(fds[0]);
        const std::string now = Stored();
        if (now == Expected(current + 1)) {
            ++current; // the kill came after the rename, before the report
        } else {
            ASSERT_EQ(Expected(current), now) << "round " << round << " after step " << current;
        }
    }
    EXPECT_GE(current, 8) << "the writers got some way";

    // And cut all along the bytes it writes: a file-size limit kills the writer
    // (SIGXFSZ) when its write reaches the limit, wherever that falls.
    // One step that adds a chunk and one that replaces one; every fourth byte.
    const int add = (current / 3 + 1) * 3;
    for (int step : {add, add + 1}) {
        const std::string data = step % 3 == 0 ? "n" : DataOf(step);
        const std::string name = step % 3 == 0 ? NameOf(step) : "DATA";
        const std::string before = Expected(step - 1), after = Expected(step);
        for (size_t limit = 0; limit <= after.size() + 3; limit += 4) {
            SCOPED_TRACE("step " + std::to_string(step) + " cut at byte " + std::to_string(limit));
            Put(before);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                struct rlimit r = {rlim_t(limit), rlim_t(limit)};
                setrlimit(RLIMIT_FSIZE, &r);
                _exit(amChunkDataSet(AM_CHUNKDATA_BOOT_FILE, name.c_str(), data.data(), uint32_t(data.size())) == 0
                          ? 0
                          : 3);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            const std::string now = Stored();
            EXPECT_TRUE(now == before || now == after) << "status " << status;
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
