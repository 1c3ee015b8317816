/*
 * Exercises the platform layer that stands between the program and the system: path resolution
 * under a root, file access, the state folder lock, clocks, simulated devices and ports, and
 * started programs. Root, device mode, clock, device and port tables and program runner are
 * process-wide, so a test installs its own, acts through the ordinary calls, then puts the default
 * or the earlier value back. Later tests rely on that. Checks that would disturb or need a second
 * process run in a forked child, which reports through its exit status.
 */
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/PipeProbe.h"
#include "tests/fixtures/TempDir.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

TEST(PlPath, FixedPathsResolveUnderTheRootAndRelativeOnesStay)
{
    PlSetRoot("/state/root");
    char buf[64];
    ASSERT_EQ(1, PlResolvePath("/tmp/orvoboot/test", buf, sizeof buf));
    EXPECT_STREQ("/state/root/tmp/orvoboot/test", buf);
    ASSERT_EQ(1, PlResolvePath("../fs/dat/a.bnk", buf, sizeof buf));
    EXPECT_STREQ("../fs/dat/a.bnk", buf);
    char small[8];
    // A path that does not fit is refused with 0, so a caller must test the result before using
    // the buffer.
    EXPECT_EQ(0, PlResolvePath("/tmp/orvoboot/test", small, sizeof small));
    PlSetRoot(nullptr);
}

// The machine's own files follow the devices: real while devices may be real, under
// the one root when the whole machine is simulated.
TEST(PlPath, HostFilesResolveUnderTheRootOnlyOnASimulatedMachine)
{
    TempDir dir;
    PlSetRoot(dir.path().c_str());
    const PlDeviceMode before = PlGetDeviceMode();
    // No real kernel reports this text, so the content read back tells which of the two files was
    // opened.
    dir.Write("proc/sys/kernel/osrelease", "9.9-sim\n");
    char buf[4096];

    PlSetDeviceMode(PL_DEVICE_AUTO);
    ASSERT_EQ(1, PlResolveHostPath("/proc/sys/kernel/osrelease", buf, sizeof buf));
    EXPECT_STREQ("/proc/sys/kernel/osrelease", buf);
    char text[64];
    if (PlReadHostFile("/proc/sys/kernel/osrelease", text, sizeof text) > 0) { // absent in some sandboxes
        EXPECT_STRNE("9.9-sim\n", text);
    }

    PlSetDeviceMode(PL_DEVICE_SIMULATED);
    ASSERT_EQ(1, PlResolveHostPath("/proc/sys/kernel/osrelease", buf, sizeof buf));
    EXPECT_EQ(dir / "proc/sys/kernel/osrelease", buf);
    // The count is the 8 bytes of "9.9-sim" and its newline, without the terminator that the
    // string comparison below depends on.
    EXPECT_EQ(8, PlReadHostFile("/proc/sys/kernel/osrelease", text, sizeof text));
    EXPECT_STREQ("9.9-sim\n", text);
    EXPECT_EQ(1, PlHostFileExists("/proc/sys/kernel/osrelease"));
    // The temporary root holds no etc folder yet; the write has to create it.
    ASSERT_EQ(1, PlWriteHostFileAtomic("/etc/resolv.conf", "nameserver 10.0.0.1\n", 20));
    EXPECT_EQ("nameserver 10.0.0.1\n", dir.Read("etc/resolv.conf"));
    std::vector<std::string> names;
    ASSERT_EQ(1, PlListHostFolder("/proc", &names));
    EXPECT_EQ(std::vector<std::string>{"sys"}, names);
    EXPECT_EQ(0, PlResolveHostPath("proc/relative", buf, sizeof buf)) << "host paths are absolute";

    PlSetDeviceMode(before);
    PlSetRoot(nullptr);
}

TEST(PlPath, MarkerAndAtomicWriteMakeTheirFolders)
{
    TempDir dir;
    PlSetRoot(dir.path().c_str());
    EXPECT_FALSE(PlFileExists("/tmp/orvoboot/test"));
    ASSERT_EQ(1, PlCreateEmptyFile("/tmp/orvoboot/test"));
    EXPECT_TRUE(PlFileExists("/tmp/orvoboot/test"));
    EXPECT_EQ(0u, dir.Read("tmp/orvoboot/test").size());

    ASSERT_EQ(1, PlWriteFileAtomic("/sim/eeprom.bin", "abc", 3));
    // The second write replaces the first instead of adding to it: "abc" and then "defg" leave
    // just "defg".
    ASSERT_EQ(1, PlWriteFileAtomic("/sim/eeprom.bin", "defg", 4));
    EXPECT_EQ("defg", dir.Read("sim/eeprom.bin"));
    EXPECT_EQ(1u, dir.List("sim").size()) << "no temporary file is left behind";
    PlSetRoot(nullptr);
}

TEST(PlPath, AtomicWriteOfPartsJoinsThemInOrder)
{
    TempDir dir;
    PlSetRoot(dir.path().c_str());
    // The empty part in the middle still counts towards the 3 passed below, and must add nothing
    // without ending the join early.
    const PlBytes parts[] = {{"head", 4}, {"", 0}, {"-body", 5}};
    ASSERT_EQ(1, PlWriteFileAtomicParts("/var/tmp/joined", parts, 3));
    EXPECT_EQ("head-body", dir.Read("var/tmp/joined"));
    EXPECT_EQ(1u, dir.List("var/tmp").size());
    PlSetRoot(nullptr);
}

// What the loaders open: regular files only, never waiting on a pipe, and whole reads
// bounded by the caller's limit, every refusal said with the file's name.
TEST(PlFiles, RegularFilesOnlyAndBoundedWholeReads)
{
    TempDir dir;
    dir.Write("ten", "0123456789");
    mkdir((dir / "folder").c_str(), 0755);
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test
    // here.
    mkfifo((dir / "pipe").c_str(), 0644);
    // The limit is inclusive: ten bytes pass at 10 and fail with EFBIG at 9. A missing file is
    // reported through errno alone, with nothing on standard error.
    struct Case {
        const char* name;
        size_t limit;
        int ok;
        int err;
        const char* said; // on standard error after the name; null: nothing
    } cases[] = {
        {"ten", 10, 1, 0, nullptr},
        {"ten", 9, 0, EFBIG, "File too large"},
        {"folder", 100, 0, EISDIR, "Is a directory"},
        {"pipe", 100, 0, EINVAL, "not a regular file"},
        {"missing", 100, 0, ENOENT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        int fd = PlOpenRegularFile(path.c_str(), O_RDONLY);
        // The file over its limit is still a regular file, so opening it works and only the whole
        // read turns it down.
        EXPECT_EQ(c.ok || c.err == EFBIG, fd >= 0);
        if (fd >= 0)
            close(fd);
        // The old content proves that a refused read empties the string rather than leaving stale
        // text for the caller.
        std::string text = "old";
        testing::internal::CaptureStderr();
        errno = 0;
        EXPECT_EQ(c.ok, PlReadWholeFile(path.c_str(), &text, c.limit));
        // Saved at once, because collecting the captured output does file work of its own that may
        // change errno.
        const int err = errno;
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.ok) {
            EXPECT_EQ("0123456789", text);
        } else {
            EXPECT_EQ(c.err, err);
            EXPECT_EQ("", text);
        }
        if (c.said)
            EXPECT_EQ(path + ": " + c.said + "\n", said);
        else
            EXPECT_EQ("", said);
    }
}

// Every loader of this library on a named pipe comes back at once with its refusal.
TEST(PlFiles, LoadersReturnAtOnceFromANamedPipe)
{
    TempDir dir;
    const std::string path = dir / "pipe";
    struct Case {
        const char* what;
        std::function<void(const char*)> load;
    } cases[] = {
        {"fopen for reading", [](const char* p) { if (FILE* f = PlFopenRegular(p)) fclose(f); }},
        {"whole file", [](const char* p) { std::string s; PlReadWholeFile(p, &s, 100); }},
        {"sound file", [](const char* p) { if (ADXF f = ADXF_Open(p, nullptr)) ADXF_Close(f); }},
        {"input script",
         [](const char* p) {
             // The reader takes its path from the environment and opens the file in the first step
             // after a reset, so it takes all three calls to reach the open.
             setenv("VARN_SIM_SCRIPT", p, 1);
             PlSimScriptReset();
             PlSimScriptStep();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipeProbe probe = ProbeOnAPipe(path, c.load);
        EXPECT_TRUE(probe.returned) << "blocked on the pipe";
        EXPECT_NE(std::string::npos, probe.said.find(path)) << probe.said;
    }
}

TEST(PlFiles, InputScriptOverItsLimitIsRefusedWhole)
{
    TempDir dir;
    std::string big;
    // The loop stops at the first size above the limit, and the text is nothing but comment lines,
    // so size is the only ground for a refusal.
    while (big.size() <= PL_SIM_SCRIPT_LIMIT)
        big += "# a comment line that the script reader would skip\n";
    dir.Write("big.script", big);
    const std::string path = dir / "big.script";
    // In a child, so that the script it loads leaves this process as it was.
    pid_t pid = fork();
    if (pid == 0) {
        setenv("VARN_SIM_SCRIPT", path.c_str(), 1);
        PlSimScriptReset();
        testing::internal::CaptureStderr();
        PlSimScriptStep();
        const std::string said = testing::internal::GetCapturedStderr();
        // _exit leaves without running the exit handlers and stream flushes inherited from the
        // parent. A failed EXPECT here would be lost with the child, hence the 0 or 1.
        _exit(said.find(path + ": File too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A second process on a locked state folder is refused and told who holds it; once
// the holder lets go, the folder is free again.
TEST(PlPath, StateFolderLockNamesItsHolder)
{
    TempDir dir;
    PlSetRoot((dir.path() + "/state").c_str());
    // Filled beforehand to show that taking the lock clears the name. PlLockStateFolder answers 1
    // when the caller has the lock, 0 when another process does, and -1 with errno set when the
    // folder cannot be used.
    char holder[64] = "x";
    ASSERT_EQ(1, PlLockStateFolder("game", holder, sizeof holder));
    EXPECT_STREQ("", holder);
    EXPECT_EQ(1, PlLockStateFolder("game", holder, sizeof holder)) << "held already by this process";
    const std::string name = "game (pid " + std::to_string(getpid()) + ")";

    // In a child: refused, with the holder's name; 0 means it saw what it should.
    auto child = [&](int expected, const std::string& want, size_t cap) {
        const pid_t pid = fork();
        if (pid == 0) {
            char seen[64];
            const int r = PlLockStateFolder("testmode", seen, cap);
            _exit(r == expected && want == seen ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The child holds its own open file, so the parent's lock refuses it.
    EXPECT_EQ(0, child(0, name, sizeof holder));
    // Room for 8 bytes means seven characters and the terminator, so the child sees "game (p".
    EXPECT_EQ(0, child(0, name.substr(0, 7), 8)) << "a short buffer gets the start of the name";

    PlUnlockStateFolder();
    // The child takes the lock itself this time and gives it up by exiting.
    EXPECT_EQ(0, child(1, "", sizeof holder)) << "free again after the unlock";
    // Folders cannot be created under /proc, not even by root, so this fails whoever runs the
    // tests.
    PlSetRoot("/proc/no/such/folder");
    errno = 0;
    EXPECT_EQ(-1, PlLockStateFolder("game", holder, sizeof holder));
    EXPECT_NE(0, errno);
    PlSetRoot(nullptr);
}

TEST(PlClock, TscRunsAtTheFixedRateOfTheInstalledClock)
{
    PlManualClock clock(0);
    PlSetClock(&clock);
    EXPECT_EQ(0u, PlReadTsc());
    clock.AdvanceMicro(1000);
    // 1000 microseconds are a thousandth of a second, hence a thousandth of the yearly-free
    // per-second rate.
    EXPECT_EQ(PL_TSC_FREQUENCY / 1000, PlReadTsc());
    // Many hours in: no overflow in the conversion.
    clock.AdvanceNanos(100ULL * 3600 * 1000000000ULL);
    // 100 hours are 3.6e14 nanoseconds. Multiplying that by a frequency above roughly 51 kHz
    // before dividing would already exceed 64 bits, so the conversion has to split the value or
    // use a wider type.
    EXPECT_EQ(100ULL * 3600 * PL_TSC_FREQUENCY + PL_TSC_FREQUENCY / 1000, PlReadTsc());

    PlSleepMicro(15000);
    EXPECT_EQ(15000u, clock.SleptMicro());
    timeval tv;
    PlGetTimeOfDay(&tv);
    // The manual clock's wall time starts at 1700000000 seconds. The 16000 microseconds below are
    // the first advance of 1000 plus the 15000 slept, which shows that sleeping moves this clock
    // instead of waiting.
    EXPECT_EQ(1700000000 + 100 * 3600, tv.tv_sec);
    EXPECT_EQ(16000, tv.tv_usec);
    PlSetClock(nullptr);
    EXPECT_GT(PlReadTsc(), 0u);
}

namespace {
// Gives back the bytes written to it, first in first out. Its destructor counts into an integer
// owned by the test, which must outlive the device; that is how the test sees when a close
// destroys it.
struct EchoDevice : PlDevice {
    std::string data;
    int* closed;
    explicit EchoDevice(int* c) : closed(c) {}
    ~EchoDevice() override { ++*closed; }
    ssize_t Write(const void* b, size_t n) override
    {
        data.append(static_cast<const char*>(b), n);
        return static_cast<ssize_t>(n);
    }
    ssize_t Read(void* b, size_t n) override
    {
        // A read takes at most what is stored and removes it, so reading an empty device gives 0.
        size_t k = std::min(n, data.size());
        memcpy(b, data.data(), k);
        data.erase(0, k);
        return static_cast<ssize_t>(k);
    }
    int Ioctl(unsigned long req, void* arg) override
    {
        // Requests it does not know go to the base class, whose answer, -1 with ENOTTY, the test
        // checks with 0x9999.
        if (req != 0x1234)
            return PlDevice::Ioctl(req, arg);
        *static_cast<int*>(arg) = 77;
        return 0;
    }
};
} // namespace

// Frames that take from nothing to most of a period run at 60 a simulated second, none
// lost; one that overruns is followed at once, and the rhythm resumes from there.
TEST(PlClock, FramePacerHoldsSixtyFramesASecond)
{
    PlManualClock clock(0);
    PlSetClock(&clock);
    PlFramePacer pacer(PL_FRAME_NANOS_60HZ);
    std::vector<uint64_t> starts;
    for (int frame = 0; frame < 181; ++frame) {
        pacer.Wait();
        starts.push_back(clock.MonotonicNanos());
        clock.AdvanceMicro(static_cast<uint64_t>(frame % 4) * 5000); // 0 to 15 ms of work
    }
    EXPECT_EQ(0u, starts.front());
    // The 181 starts span 180 periods. The tolerance for the whole run is the same 1000
    // nanoseconds as for one gap below, so errors must not add up: a drift of 10 per frame would
    // make 1800 and fail.
    EXPECT_NEAR(3000000000.0, static_cast<double>(starts.back()), 1000.0) << "180 periods are three seconds";
    for (size_t i = 1; i < starts.size(); ++i) {
        const uint64_t gap = starts[i] - starts[i - 1];
        ASSERT_GE(gap, PL_FRAME_NANOS_60HZ - 1000) << i;
        ASSERT_LE(gap, PL_FRAME_NANOS_60HZ + 1000) << i;
    }

    // The last pass of the loop did no work (180 % 4 is 0), so these 50 ms count from a frame
    // start and overrun about three periods.
    clock.AdvanceMicro(50000); // a frame of 50 ms
    const uint64_t late = clock.MonotonicNanos();
    pacer.Wait();
    EXPECT_EQ(late, clock.MonotonicNanos()) << "no wait after an overrun";
    // The missed periods are dropped, not caught up with a burst of short frames: this wait lasts
    // a full period counted from the late start.
    pacer.Wait();
    EXPECT_GE(clock.MonotonicNanos() - late, PL_FRAME_NANOS_60HZ);
    EXPECT_LT(clock.MonotonicNanos() - late, PL_FRAME_NANOS_60HZ + 1000);
    PlSetClock(nullptr);
}

TEST(PlDevice, SimulatorsAnswerRegisteredPathsAndUnknownOnesDoNotExist)
{
    PlSetDeviceMode(PL_DEVICE_SIMULATED);
    int closed = 0;
    PlRegisterDevice("/dev/fake0", [&](const char*, int) { return std::make_unique<EchoDevice>(&closed); });
    // The star covers a family of names, js0 among them. A factory that returns null makes the
    // open fail with ENOENT, just as for a path with no registration.
    PlRegisterDevice("/dev/input/js*", [](const char*, int) { return std::unique_ptr<PlDevice>(); });

    int fd = PlOpen("/dev/fake0", O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(3, PlWrite(fd, "xyz", 3));
    char buf[8] = {};
    EXPECT_EQ(3, PlRead(fd, buf, sizeof buf));
    EXPECT_STREQ("xyz", buf);
    int v = 0;
    EXPECT_EQ(0, PlIoctl(fd, 0x1234, &v));
    EXPECT_EQ(77, v);
    errno = 0;
    EXPECT_EQ(-1, PlIoctl(fd, 0x9999, &v));
    EXPECT_EQ(ENOTTY, errno);
    // The three bytes have been read back already, so the descriptor counts as readable even with
    // nothing stored; EchoDevice leaves that answer to the base class.
    EXPECT_EQ(1, PlSelectRead(fd, 0));
    EXPECT_EQ(0, PlClose(fd));
    // Closing destroys the device object exactly once, and the descriptor is dead from then on:
    // the second close fails with EBADF.
    EXPECT_EQ(1, closed);
    EXPECT_EQ(-1, PlClose(fd));
    EXPECT_EQ(EBADF, errno);

    EXPECT_EQ(-1, PlOpen("/dev/input/js0", O_RDONLY));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(-1, PlOpen("/dev/nothing-here", O_RDONLY));
    // Drops the registrations. The factory for /dev/fake0 refers to the local counter, so it must
    // not outlast this test.
    PlResetDevices();
    EXPECT_EQ(-1, PlOpen("/dev/fake0", O_RDWR));
    PlSetDeviceMode(PL_DEVICE_AUTO);
}

TEST(PlPorts, HandlersAnswerTheirRangeAndTheRestReadsAsAnEmptyBus)
{
    struct Latch : PlPortHandler {
        uint32_t last = 0;
        // The answer is built from port and width so that one number proves both arrived: a
        // four-byte read at 0x504 gives 0x508.
        uint32_t In(uint16_t port, int width) override { return port + static_cast<uint32_t>(width); }
        void Out(uint16_t, uint32_t value, int) override { last = value; }
    };
    auto latch = std::make_shared<Latch>();
    // Both ends belong to the range: 0x50F is answered by the handler, 0x510 is not.
    PlRegisterPorts(0x500, 0x50F, latch);
    EXPECT_EQ(0, PlIopl(3));
    EXPECT_EQ(0x504u + 4, PlInl(0x504));
    // The handler returns 0x510, of which a byte read keeps 0x10.
    EXPECT_EQ(static_cast<uint8_t>(0x50F + 1), PlInb(0x50F));
    EXPECT_EQ(0xFFu, PlInb(0x510));
    // The port where the access starts decides. This two-byte read begins one below the range, so
    // it gets all ones although its second byte would lie at 0x500.
    EXPECT_EQ(0xFFFFu, PlInw(0x4FF));
    // The value comes first and the port second, the order of the Linux outl call.
    PlOutl(0xDEADBEEF, 0x508);
    EXPECT_EQ(0xDEADBEEFu, latch->last);
    // Registering null over the same range removes the handler, and reads there give all ones
    // again.
    PlRegisterPorts(0x500, 0x50F, nullptr);
    EXPECT_EQ(0xFFFFFFFFu, PlInl(0x504));
}

TEST(PlProgram, RunsFromAnArgumentVectorWithoutAShell)
{
    char out[64];
    // A shell would split at the semicolon and try to run x; the output must show both arguments
    // untouched.
    const char* echo[] = {"echo", "a;b", "$(x)", nullptr};
    EXPECT_EQ(0, PlRunProgram(echo, out, sizeof out));
    EXPECT_STREQ("a;b $(x)\n", out);
    const char* missing[] = {"no-such-program-here", nullptr};
    EXPECT_EQ(-1, PlRunProgram(missing, out, sizeof out));
    char tiny[4];
    const char* seq[] = {"seq", "1", "10000", nullptr};
    // Far more output than the buffer holds must neither stall the program nor change its status.
    // Four bytes keep "1", a newline, "2" and the terminator.
    EXPECT_EQ(0, PlRunProgram(seq, tiny, sizeof tiny));
    EXPECT_STREQ("1\n2", tiny);

    // An installed runner takes the place of starting a process, and its result and text reach the
    // caller unchanged, so 5 comes straight from here.
    PlSetProgramRunner([](const char* const argv[], char* o, size_t cap) {
        snprintf(o, cap, "fake %s", argv[0]);
        return 5;
    });
    EXPECT_EQ(5, PlRunProgram(echo, out, sizeof out));
    EXPECT_STREQ("fake echo", out);
    PlSetProgramRunner(nullptr);
}

// A started program is polled: its output and exit come without the caller waiting,
// and one that outlives its limit (on the platform clock) is killed.
// Programs come from the system folders and run with their PATH: a program of the
// same name earlier on the caller's PATH is not run.
TEST(PlProgram, FoundInTheSystemFoldersOnlyWithAFixedPath)
{
    TempDir dir;
    // Made executable and put first on PATH below, this would win an ordinary PATH search and
    // print "impostor".
    dir.Write("echo", "#!/bin/sh\necho impostor\n");
    chmod((dir / "echo").c_str(), 0755);
    const char* was = getenv("PATH");
    const std::string saved = was ? was : "";
    setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);
    char out[256];
    const char* echo[] = {"echo", "real", nullptr};
    EXPECT_EQ(0, PlRunProgram(echo, out, sizeof out));
    EXPECT_STREQ("real\n", out);
    // The variable is expanded by the started shell, so the output is the PATH the program was
    // given, not the one set above.
    const char* path[] = {"sh", "-c", "echo $PATH", nullptr};
    EXPECT_EQ(0, PlRunProgram(path, out, sizeof out));
    EXPECT_STREQ("/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin\n", out);
    const char* missing[] = {"varn-no-such-program", nullptr};
    EXPECT_NE(0, PlRunProgram(missing, out, sizeof out));
    setenv("PATH", saved.c_str(), 1);
}

TEST(PlStartProgram, PolledToItsEndOrKilledAtItsLimit)
{
    struct Case {
        std::vector<const char*> argv;
        int status;
        std::string output;
    };
    // The first script reads standard input before exiting, so it ends only if that read does not
    // wait for a terminal; its two output streams must arrive joined. A program that cannot be
    // found and one killed by a signal both give -1.
    const Case cases[] = {
        {{"sh", "-c", "echo out; echo err >&2; read x; exit 3", nullptr}, 3, "out\nerr\n"},
        {{"no-such-program-here", nullptr}, -1, ""},
        {{"sh", "-c", "kill -9 $$", nullptr}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[0] + std::string(" ") + (c.argv[1] ? c.argv[2] : ""));
        auto p = PlStartProgram(c.argv.data(), 0);
        // Even a program that does not exist yields a handle; the failure comes out through Poll.
        ASSERT_NE(nullptr, p);
        int status = 99;
        int polls = 0;
        // Poll gives 1 while the program runs and 0 once it has ended. The bound on polls turns a
        // program that never ends into a failed check instead of a hang.
        while (p->Poll(&status) == 1 && polls < 1000000)
            ++polls;
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.output, p->Output());
        EXPECT_EQ(0, p->Poll(&status)) << "an ended program stays ended";
        EXPECT_EQ(c.status, status);
    }

    PlManualClock clock;
    PlSetClock(&clock);
    const char* sleeper[] = {"sleep", "30", nullptr};
    auto p = PlStartProgram(sleeper, 1000000);
    ASSERT_NE(nullptr, p);
    int status = 99;
    EXPECT_EQ(1, p->Poll(&status));
    // One microsecond past the limit of 1000000. No real time passes, and the kill happens inside
    // the next Poll, so a caller that stops polling does not enforce the limit.
    clock.AdvanceMicro(1000001);
    EXPECT_EQ(0, p->Poll(&status)) << "killed at its limit";
    EXPECT_EQ(-1, status);
    // A limit of 0 means none, so only the handle's destruction below ends this one.
    auto q = PlStartProgram(sleeper, 0);
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(1, q->Poll(&status));
    q.reset(); // a running program is killed and reaped with its handle
    PlSetClock(nullptr);

    // The run to the end has a limit as well.
    char out[16];
    // With the real clock back, the 30 second sleep is cut off after 200000 microseconds, a fifth
    // of a second, and reported as -1.
    EXPECT_EQ(-1, PlRunProgram(sleeper, out, sizeof out, 200000));
}

TEST(PlDevice, WholeTransfersRepeatShortCountsAndStopAtTheEnd)
{
    // A device that moves one byte per call and holds five bytes.
    struct Trickle : PlDevice {
        std::string data = "abcde";
        ssize_t Read(void* b, size_t n) override
        {
            // 0 marks the end of the data, which the whole read must take as a stop and not as a
            // reason to try again.
            if (data.empty() || n == 0)
                return 0;
            *static_cast<char*>(b) = data[0];
            data.erase(0, 1);
            return 1;
        }
        ssize_t Write(const void* b, size_t n) override
        {
            // With eight bytes stored the device refuses more, which ends a whole write part way.
            if (n == 0 || data.size() >= 8)
                return -1;
            data.push_back(*static_cast<const char*>(b));
            return 1;
        }
    };
    PlSetDeviceMode(PL_DEVICE_SIMULATED);
    PlRegisterDevice("/dev/trickle", [](const char*, int) { return std::make_unique<Trickle>(); });
    int fd = PlOpen("/dev/trickle", O_RDWR);
    ASSERT_GE(fd, 0);
    char buf[8] = {};
    // Takes three one-byte reads. The result is 1 for a complete transfer and 0 otherwise, not a
    // byte count.
    EXPECT_EQ(1, PlReadFull(fd, buf, 3));
    EXPECT_STREQ("abc", buf);
    // The failed read has still consumed "d" and "e", so the device is empty before the writes.
    EXPECT_EQ(0, PlReadFull(fd, buf, 3)) << "only two bytes are left";
    EXPECT_EQ(1, PlWriteFull(fd, "xyz", 3));
    // "xyz" fills three of the eight places, so five of these nine bytes go in before the refusal:
    // a result of 0 does not mean that nothing was written.
    EXPECT_EQ(0, PlWriteFull(fd, "123456789", 9)) << "the device refuses past eight bytes";
    PlClose(fd);
    PlResetDevices();
    PlSetDeviceMode(PL_DEVICE_AUTO);
}
