/*
 * Checks ADX stream playback sample by sample, without listening to a device. A test encodes a
 * short tone, writes it into a temporary directory or keeps it in memory, starts it on the
 * fixture's handle and pulls mixed stereo frames, which it compares with a reference decode or
 * measures for level, step size or pitch. Except in the last test the mixer thread is off, so
 * playback advances just when a test pulls, and the status can be checked at an exact frame.
 * Errors arrive through a callback that fills one global list, which is cleared before each use.
 */
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "platform/PlSound.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/TempDir.h"
#include "tests/platform/AdxErrors.h"
#include "tools/contentkit/formats/CkAdx.h"
#include "tools/contentkit/formats/CkAfs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Google Test builds a new fixture object for each test, so the directory and the handle are not
// shared between tests. Settings made on the handle, such as pan, volume and loop flag, do carry
// over between starts within one test.
class PlAdxStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_errors.clear();
        // With the thread off, Pull alone calls the mixer, which makes frame counts and status
        // changes repeatable.
        PlSoundUseThread(0);
        ADXM_SetCbErr(Collect, nullptr);
        PlAdxAnsiFsParam param{dir.path().c_str()};
        ADXLINUX_SetupAnsiFs(&param);
        handle = ADXT_Create(2, nullptr, 0);
        ASSERT_NE(nullptr, handle);
    }
    void TearDown() override
    {
        // Teardown goes in reverse: the handle goes before the file system it reads through, and
        // the callback is removed last, so errors raised on the way are still collected.
        ADXT_Destroy(handle);
        ADXLINUX_ShutdownAnsiFs();
        ADXM_SetCbErr(nullptr, nullptr);
    }

    // Mixed frames, pulled in periods as the thread would.
    static std::vector<int16_t> Pull(int frames)
    {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        // Positions are in frames while the buffer holds two samples per frame, hence the doubled
        // index. The last call asks for just the remainder, so any frame count works and nothing
        // is mixed past it.
        for (int at = 0; at < frames; at += PL_SOUND_PERIOD)
            PlSoundMix(&out[2 * static_cast<size_t>(at)], std::min(PL_SOUND_PERIOD, frames - at));
        return out;
    }
    static std::vector<int16_t> Channel(const std::vector<int16_t>& lr, int c)
    {
        std::vector<int16_t> out;
        // The samples are interleaved left, right, so channel 0 takes the even indices and channel
        // 1 the odd ones.
        for (size_t i = c; i < lr.size(); i += 2)
            out.push_back(lr[i]);
        return out;
    }
    // Writes the stream and returns its reference decode.
    std::vector<int16_t> Stream(const std::string& name, const std::string& bytes)
    {
        dir.Write(name, bytes);
        return ReferenceDecode(dir / name);
    }

    TempDir dir;
    ADXT handle = nullptr;
};

// Root mean square over [from, to). The range must not be empty, since the sum is divided by its
// length.
double Rms(const std::vector<int16_t>& v, size_t from, size_t to)
{
    double s = 0;
    for (size_t i = from; i < to; ++i)
        s += double(v[i]) * v[i];
    return std::sqrt(s / double(to - from));
}

// Largest jump between neighbouring samples inside [from, to), used to detect clicks. The pair
// that straddles from is not counted.
int MaxStep(const std::vector<int16_t>& v, size_t from, size_t to)
{
    int m = 0;
    for (size_t i = from + 1; i < to; ++i)
        m = std::max(m, std::abs(v[i] - v[i - 1]));
    return m;
}

} // namespace

TEST_F(PlAdxStreamTest, StraightPlayGivesTheDecodersSamplesAndEndsAfterTheStreamsLength)
{
    struct Case {
        int channels;
        int pan; // channel 0's pan
    };
    const int n = 5000; // not a whole number of blocks
    for (Case c : {Case{2, ADXT_PAN_AUTO}, Case{1, -15}}) {
        SCOPED_TRACE(c.channels);
        std::vector<int16_t> ref = Stream("s.adx", SfdEncodeAdx(SfdToneFrames(440, 48000, n, c.channels), c.channels, 48000));
        // The reference may run past n frames, so the comparisons read just its first n.
        ASSERT_GE(ref.size(), size_t(n) * c.channels);
        ADXT_SetOutPan(handle, 0, c.pan);
        ADXT_StartFname(handle, "s.adx");
        EXPECT_EQ(ADXT_STAT_PREP, ADXT_GetStat(handle));
        // One frame short of the end the handle must still be playing; the single frame pulled
        // next must finish it. With n = 5000 the status therefore changes exactly between frames
        // 4999 and 5000.
        std::vector<int16_t> out = Pull(n - 1);
        EXPECT_EQ(ADXT_STAT_PLAYING, ADXT_GetStat(handle));
        std::vector<int16_t> last = Pull(1);
        EXPECT_EQ(ADXT_STAT_PLAYEND, ADXT_GetStat(handle));
        EXPECT_EQ(ADXT_ERR_OK, ADXT_GetErrCode(handle));
        out.insert(out.end(), last.begin(), last.end());
        for (int i = 0; i < n; ++i) {
            int16_t left = ref[size_t(i) * c.channels];
            // A mono stream panned to -15 sounds on the left alone, so the right side is expected
            // to be exactly zero.
            int16_t right = c.channels == 2 ? ref[size_t(i) * 2 + 1] : 0;
            ASSERT_EQ(left, out[2 * i]) << "frame " << i;
            ASSERT_EQ(right, out[2 * i + 1]) << "frame " << i;
        }
        EXPECT_EQ(std::vector<int16_t>(2 * 100, 0), Pull(100)) << "silence after the end";
    }
}

TEST_F(PlAdxStreamTest, LoopPointsRepeatWithoutADiscontinuityWhileTheFlagIsSet)
{
    // 375 Hz at 48 kHz: 128 samples a period, a whole number of them in the loop.
    const uint32_t n = 4096, start = 1024, end = 1024 + 128 * 20;
    dir.Write("l.adx", CkAdxWithLoopPoints(SfdEncodeAdx(SfdToneFrames(375, 48000, n, 1), 1, 48000), start, end));
    ADXT_SetOutPan(handle, 0, -15);

    ADXT_StartFname(handle, "l.adx");
    const int loopLen = int(end - start);
    // Here end is 3584 and the loop 2560 samples, so 6644 frames are pulled. Playback wraps at
    // 3584 and again at 6144, giving a loop count of 2 with 500 samples of the next repeat to
    // inspect.
    std::vector<int16_t> out = Channel(Pull(int(end) + loopLen + 500), 0);
    EXPECT_EQ(ADXT_STAT_PLAYING, ADXT_GetStat(handle));
    EXPECT_EQ(2, ADXT_GetLpCnt(handle));
    const int normal = MaxStep(out, 0, end);
    for (int pass = 1; pass <= 2; ++pass) {
        // Output index at which this repeat begins: 3584 for pass 1, 6144 for pass 2.
        size_t wrap = end + size_t(pass - 1) * loopLen;
        // The window covers the joint between samples wrap - 1 and wrap. Its largest step may
        // exceed the tone's ordinary one by 5 percent at most, so a click would fail here.
        EXPECT_LE(MaxStep(out, wrap - 8, wrap + 8), normal + normal / 20) << "pass " << pass;
        // The comparison has a tolerance because ADX predicts each sample from earlier ones, and
        // at the wrap those come from the loop's end rather than from before its start.
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR(out[start + i], out[wrap + i], 300) << "the repeat follows the first pass, sample " << i;
    }

    // With the flag cleared the same start plays through to the end.
    ADXT_SetLpFlg(handle, 0);
    ADXT_StartFname(handle, "l.adx");
    // The stream runs 512 samples beyond the loop end, so reaching frame 4096 shows that the loop
    // points were ignored.
    Pull(int(n) - 1);
    EXPECT_EQ(ADXT_STAT_PLAYING, ADXT_GetStat(handle));
    Pull(1);
    EXPECT_EQ(ADXT_STAT_PLAYEND, ADXT_GetStat(handle));
    EXPECT_EQ(0, ADXT_GetLpCnt(handle));
}

TEST_F(PlAdxStreamTest, LpStartsRepeatTheWholeStream)
{
    const int n = 1000;
    std::vector<int16_t> ref = Stream("r.adx", SfdEncodeAdx(SfdToneFrames(300, 48000, n, 2), 2, 48000));
    ADXT_StartFnameLp(handle, "r.adx");
    // Two and a half passes: wraps at frames 1000 and 2000 give a count of 2, and the handle is
    // still inside the third pass.
    std::vector<int16_t> out = Pull(2 * n + n / 2);
    EXPECT_EQ(2, ADXT_GetLpCnt(handle));
    EXPECT_EQ(ADXT_STAT_PLAYING, ADXT_GetStat(handle));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 2 * n; ++i)
            ASSERT_EQ(ref[i], out[size_t(pass) * 2 * n + i]) << "pass " << pass << " sample " << i;
}

TEST_F(PlAdxStreamTest, SeamlessEntriesJoinExactlyToTheSample)
{
    const int na = 1000, nb = 1500;
    std::vector<int16_t> a = Stream("a.adx", SfdEncodeAdx(SfdToneFrames(300, 48000, na, 2), 2, 48000));
    std::vector<int16_t> b = Stream("b.adx", SfdEncodeAdx(SfdToneFrames(700, 48000, nb, 2, 9000), 2, 48000));
    ADXT_EntryFname(handle, "a.adx");
    ADXT_EntryFname(handle, "b.adx");
    // Looping of the entry list is turned off so that the list can end; the status check below
    // depends on it.
    ADXT_SetSeamlessLp(handle, 0);
    ADXT_StartSeamless(handle);
    std::vector<int16_t> out = Pull(na + nb);
    EXPECT_EQ(ADXT_STAT_PLAYEND, ADXT_GetStat(handle));
    // Neither 1000 nor 1500 is a multiple of the 32 samples in an ADX block. Padding played from
    // the last block of the first stream would shift the second, and the whole-vector comparison
    // would fail.
    std::vector<int16_t> want(a.begin(), a.begin() + 2 * na);
    want.insert(want.end(), b.begin(), b.begin() + 2 * nb);
    EXPECT_EQ(want, out);
}

TEST_F(PlAdxStreamTest, ResamplingKeepsAToneAndTheStreamsDuration)
{
    for (int rate : {22050, 32000, 44100}) {
        SCOPED_TRACE(rate);
        const int n = rate / 4; // a quarter second
        dir.Write("t.adx", SfdEncodeAdx(SfdToneFrames(1000, rate, n, 1), 1, rate));
        ADXT_SetOutPan(handle, 0, -15);
        ADXT_StartFname(handle, "t.adx");
        // Output frames are the source length scaled to 48 kHz and rounded up. At 22050 Hz, n is
        // 5512 and 5512 * 48000 / 22050 = 11998.9, so 11999 are expected. Stopping 2 frames short
        // and then pulling 4 brackets the end to within two frames.
        const int expected = int(std::ceil(double(n) * 48000 / rate));
        std::vector<int16_t> out = Channel(Pull(expected - 2), 0);
        EXPECT_EQ(ADXT_STAT_PLAYING, ADXT_GetStat(handle));
        Pull(4);
        EXPECT_EQ(ADXT_STAT_PLAYEND, ADXT_GetStat(handle));
        // Rising zero crossings over the whole periods seen.
        int first = -1, last = -1, crossings = 0;
        for (size_t i = 1; i < out.size(); ++i)
            if (out[i - 1] < 0 && out[i] >= 0) {
                if (first < 0)
                    first = int(i);
                last = int(i);
                ++crossings;
            }
        ASSERT_GT(crossings, 100);
        // N crossings enclose N - 1 periods, so partial periods at either edge do not bias the
        // pitch. At 1000 Hz a period is 48 output samples.
        double hz = 48000.0 * (crossings - 1) / (last - first);
        EXPECT_NEAR(1000.0, hz, 5.0);
    }
}

TEST_F(PlAdxStreamTest, VolumeAndPanGainsPerChannel)
{
    const int n = 9600;
    std::vector<int16_t> mono = Stream("m.adx", SfdEncodeAdx(SfdToneFrames(500, 48000, n, 1), 1, 48000));
    std::vector<int16_t> stereo = Stream("s.adx", SfdEncodeAdx(SfdToneFrames(500, 48000, n, 2), 2, 48000));
    // A centred mono stream is expected at about 0.707 on both sides, so that the squared gains
    // add up to 1.
    const double eq = std::sqrt(0.5);
    struct Case {
        const char* file;
        int volume;
        int pan;
        double left; // gain of channel 0 on the left, channel 1 (or the mono one) on the right
        double right;
    };
    // Volume is in tenths of a decibel: -60 is -6 dB, a gain of about 0.501, and -200 is -20 dB, a
    // gain of 0.1. At -960 the expected level is zero.
    const Case cases[] = {
        {"m.adx", 0, -15, 1.0, 0.0},
        {"m.adx", 0, 15, 0.0, 1.0},
        {"m.adx", 0, 0, eq, eq},
        {"m.adx", 0, ADXT_PAN_AUTO, eq, eq},
        {"m.adx", -60, -15, std::pow(10.0, -0.3), 0.0},
        {"s.adx", -200, ADXT_PAN_AUTO, 0.1, 0.1},
        {"s.adx", -960, ADXT_PAN_AUTO, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " volume " + std::to_string(c.volume) + " pan " + std::to_string(c.pan));
        bool isMono = c.file[0] == 'm';
        ADXT_SetOutVol(handle, c.volume);
        ADXT_SetOutPan(handle, 0, c.pan);
        ADXT_SetOutPan(handle, 1, ADXT_PAN_AUTO);
        ADXT_StartFname(handle, c.file);
        std::vector<int16_t> out = Pull(n);
        std::vector<int16_t> ref0 = isMono ? mono : Channel(stereo, 0);
        std::vector<int16_t> ref1 = isMono ? mono : Channel(stereo, 1);
        // Dividing the output level by the decoded stream's level over the same frames leaves the
        // gain alone, whatever the tone's amplitude.
        EXPECT_NEAR(c.left, Rms(Channel(out, 0), 0, n) / Rms(ref0, 0, n), 0.01);
        EXPECT_NEAR(c.right, Rms(Channel(out, 1), 0, n) / Rms(ref1, 0, n), 0.01);
    }
}

TEST_F(PlAdxStreamTest, AVolumeChangeRampsAcrossOnePeriod)
{
    const int n = 48000;
    std::vector<int16_t> ref = Channel(Stream("v.adx", SfdEncodeAdx(SfdToneFrames(100, 48000, n, 2, 30000), 2, 48000)), 0);
    ADXT_StartFname(handle, "v.adx");
    std::vector<int16_t> out = Channel(Pull(PL_SOUND_PERIOD), 0);
    ADXT_SetOutVol(handle, -200);
    std::vector<int16_t> next = Channel(Pull(2 * PL_SOUND_PERIOD), 0);
    out.insert(out.end(), next.begin(), next.end());
    // A jump from full level to a tenth would step by thousands at once.
    EXPECT_LE(MaxStep(out, 0, out.size()), MaxStep(ref, 0, out.size()) + 8);
    // Of the three periods pulled, the first has the old volume and the second holds the ramp, so
    // the settled gain is measured over the third.
    EXPECT_NEAR(0.1, Rms(out, 2 * PL_SOUND_PERIOD, out.size()) / Rms(ref, 2 * PL_SOUND_PERIOD, out.size()), 0.01);
}

TEST_F(PlAdxStreamTest, ArchiveAndMemoryStartsPlayTheirEntry)
{
    const int n = 3000;
    std::string one = SfdEncodeAdx(SfdToneFrames(250, 48000, n, 2), 2, 48000);
    std::string two = SfdEncodeAdx(SfdToneFrames(650, 48000, n, 2, 8000), 2, 48000);
    std::vector<int16_t> ref = Stream("two.adx", two);
    std::string archive = CkMakeAfsArchive({one, two});
    dir.Write("bgm.afs", archive);
    // The archive is loaded as partition 3. Entries count from 0, so entry 1 is the second stream,
    // whose different pitch exposes a wrong pick.
    ASSERT_EQ(1, ADXF_LoadPartitionNw(3, "bgm.afs", nullptr, nullptr));
    ADXM_ExecMain();
    ASSERT_EQ(ADXF_PTSTAT_READY, ADXF_GetPtStat(3));

    enum { kAfs, kMemIdx, kMem };
    for (int form : {kAfs, kMemIdx, kMem}) {
        SCOPED_TRACE(form);
        if (form == kAfs)
            ADXT_StartAfs(handle, 3, 1);
        else if (form == kMemIdx)
            ADXT_StartMemIdx(handle, archive.data(), 1);
        else
            ADXT_StartMem(handle, two.data());
        std::vector<int16_t> out = Pull(n);
        EXPECT_EQ(ADXT_STAT_PLAYEND, ADXT_GetStat(handle));
        EXPECT_TRUE(std::equal(out.begin(), out.end(), ref.begin()));
    }
}

TEST_F(PlAdxStreamTest, ReadAndDataErrorsEndInTheErrorStateWithTheirCodes)
{
    std::string good = SfdEncodeAdx(SfdToneFrames(440, 48000, 4000, 1), 1, 48000);
    dir.Write("garbage.adx", std::string(4096, 'x'));
    // Keeps 36 + 18 * 20 = 396 bytes, so the file ends long before the 4000 samples it was encoded
    // with.
    dir.Write("cut.adx", good.substr(0, 36 + 18 * 20));
    dir.Write("ahx.adx", AhxStream(44100, 44100));
    std::string badLoop = CkAdxWithLoopPoints(good, 3000, 2000);
    dir.Write("badloop.adx", badLoop);
    struct Case {
        const char* file;
        int code;
        const char* message; // a piece of the one line reported
    };
    const Case cases[] = {
        {"missing.adx", ADXT_ERR_READ, "cannot open"},
        {"garbage.adx", ADXT_ERR_DATA, "no ADX header"},
        {"cut.adx", ADXT_ERR_READ, "ends before"},
        {"ahx.adx", ADXT_ERR_DATA, "AHX streams are not decoded"},
        {"badloop.adx", ADXT_ERR_DATA, "loop points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        g_errors.clear();
        ADXT_StartFname(handle, c.file);
        std::vector<int16_t> out = Pull(4000);
        EXPECT_EQ(ADXT_STAT_ERROR, ADXT_GetStat(handle));
        EXPECT_EQ(c.code, ADXT_GetErrCode(handle));
        // Exactly one report is expected although many mixes may follow the failure. The assertion
        // also guards the indexing of the first entry below.
        ASSERT_EQ(1u, g_errors.size());
        EXPECT_NE(std::string::npos, g_errors[0].find(c.message)) << g_errors[0];
        // The cut file is exempt because the blocks before the cut may already have been heard.
        if (std::string(c.file) != "cut.adx") {
            EXPECT_EQ(std::vector<int16_t>(out.size(), 0), out) << "never noise";
        }
    }
    // A new start clears the error.
    dir.Write("good.adx", good);
    ADXT_StartFname(handle, "good.adx");
    EXPECT_EQ(ADXT_ERR_OK, ADXT_GetErrCode(handle));
    EXPECT_EQ(ADXT_STAT_PREP, ADXT_GetStat(handle));
}

TEST_F(PlAdxStreamTest, PauseHoldsThePlaceAndStopSilences)
{
    const int n = 4000;
    std::vector<int16_t> ref = Stream("p.adx", SfdEncodeAdx(SfdToneFrames(440, 48000, n, 2), 2, 48000));
    ADXT_StartFname(handle, "p.adx");
    std::vector<int16_t> out = Pull(1000);
    ADXT_Pause(handle, 1);
    EXPECT_EQ(std::vector<int16_t>(2 * 500, 0), Pull(500));
    ADXT_Pause(handle, 0);
    std::vector<int16_t> rest = Pull(1000);
    out.insert(out.end(), rest.begin(), rest.end());
    // The silent frames were not appended, so frame 1000 of the output must be frame 1000 of the
    // stream.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), ref.begin())) << "play resumes where it paused";
    ADXT_Stop(handle);
    EXPECT_EQ(ADXT_STAT_STOP, ADXT_GetStat(handle));
    // Half of the 4000 frames are still unplayed, so this silence comes from the stop and not from
    // the stream's end.
    EXPECT_EQ(std::vector<int16_t>(2 * 500, 0), Pull(500));
}

// The one test with the mixer thread: on these machines the device falls back to
// "null", and a stopped stream's memory may go at once.
TEST_F(PlAdxStreamTest, TheThreadPlaysIntoNullAndStopWaitsForTheMixer)
{
    // The device name is set before the sound setup that follows, and the thread is switched back
    // on after SetUp turned it off.
    setenv("VARN_AUDIO_DEVICE", "varn-no-such-device", 1);
    PlSoundUseThread(1);
    ADXLINUX_SetupSound();
    EXPECT_STREQ("null", PlSoundDeviceName());
    std::string bytes = SfdEncodeAdx(SfdToneFrames(440, 48000, 48000, 2), 2, 48000);
    for (int round = 0; round < 3; ++round) {
        auto* copy = new char[bytes.size()];
        memcpy(copy, bytes.data(), bytes.size());
        ADXT_StartMem(handle, copy);
        // Polls for up to 10 seconds (20000 waits of 0.5 ms), so that the mixer is really reading
        // the buffer when the stop comes.
        for (int i = 0; i < 20000 && ADXT_GetStat(handle) != ADXT_STAT_PLAYING; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        EXPECT_EQ(ADXT_STAT_PLAYING, ADXT_GetStat(handle));
        // The buffer is overwritten and freed right after this call, so the stop must not return
        // while the mixer can still read it. Three rounds repeat the race.
        ADXT_Stop(handle);
        memset(copy, 0xFF, bytes.size());
        delete[] copy; // AddressSanitizer reports any later read by the mixer
    }
    ADXLINUX_ShutdownSound();
    EXPECT_STREQ("", PlSoundDeviceName());
    PlSoundUseThread(0);
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // run afterwards.
    unsetenv("VARN_AUDIO_DEVICE");
}
