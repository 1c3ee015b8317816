// The kit's movie player over FFmpeg: header description per container, frames by
// the movie clock (a manual platform clock), pause, loops, seamless lists, the end,
// errors, RGBA conversion and the movie's sound in the mixer.
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "platform/PlSfd.h"
#include "platform/PlSfdDemux.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/fixtures/TempDir.h"

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

namespace {

// A frame lasts 33333.3 us. Rounding up makes n advances land just past frame n's time: 5 * 33334
// = 166670, while frame 5 is due at 166666.7. Rounded down, the sum would fall short and the frame
// would not be due yet.
constexpr uint64_t kFrameUs = 33334; // one frame at 30 per second, rounded up

// The default movie as a bare video stream: 24 pictures of 64x48 at 30 per second. It is encoded
// on first use and then shared, so a test that damages it must work on a copy.
const std::string& SmallEs()
{
    static const std::string es = SfdEncodeMovieEs(MovieSpec{});
    return es;
}

// One second of a 440 Hz stereo tone: 32000 frames at 32000 Hz. It is also encoded once and kept.
const std::string& Adx()
{
    static const std::string adx = SfdEncodeAdx(SfdToneFrames(440, 32000, 32000, 2), 2, 32000);
    return adx;
}

// Creation parameters without work memory: buf and wksize stay zero, and the caller sets them or
// installs allocation hooks. The pool holds three pictures.
MwsfdCrePrm Param(int w = 64, int h = 48)
{
    MwsfdCrePrm p{};
    p.ftype = MWSFD_FTYPE_SFD;
    p.max_width = w;
    p.max_height = h;
    p.nfrm_pool_wk = 3;
    p.max_stm = 1;
    p.compo_mode = MWSFD_COMPO_OPAQ;
    p.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420;
    return p;
}

// Time moves only when a test advances the clock, and with both threads off the decoding and
// mixing happen inside the test's own calls. Tests of the decoding thread switch it back on before
// they create the player.
class PlSfd : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlSetClock(&clock);
        PlSoundUseThread(0);
        PlSfdUseThread(0);
        mwPlyInitSfdFx(nullptr);
        ASSERT_FALSE(SmallEs().empty());
    }
    void TearDown() override
    {
        // The player goes first, while the manual clock it was created under is still installed.
        if (ply)
            mwPlyDestroy(ply);
        PlSfdUseThread(1);
        PlSetClock(nullptr);
    }
    // Sizes the work area from the parameters, then creates the player in it. The player lives in
    // this memory, so a test that calls this twice must destroy the first player before assign()
    // overwrites or moves the buffer.
    void Create(MwsfdCrePrm p = Param())
    {
        const int size = mwPlyCalcWorkCprmSfd(&p);
        ASSERT_GT(size, 0);
        work.assign(size_t(size), 0);
        p.buf = work.data();
        p.wksize = size;
        ply = mwPlyCreateSofdec(&p);
        ASSERT_NE(nullptr, ply);
    }
    // One display step: the frame handed out now (its number from the bars), or -1.
    int Step(MwsfdFrmObj* out = nullptr)
    {
        // The number is read back from the bars drawn in the luma plane, so it tells which picture
        // was really decoded, independent of the player's own counters.
        MwsfdFrmObj f{};
        mwPlyGetCurFrm(ply, &f);
        // The copy is taken before the frame is released below. Callers may use its numbers
        // afterwards, but not the picture behind bufadr.
        if (out)
            *out = f;
        if (!f.bufadr)
            return -1;
        // The plane layout follows the handle's 64x48 maximum from Param(), so this helper fits
        // only players created with the default size.
        MwsfdYccPlane pl;
        mwPlyCalcYccPlane(f.bufadr, 64, 48, &pl);
        const int n = ReadBars(pl.y, pl.y_width, f.width, f.height);
        mwPlyRelCurFrm(ply);
        return n;
    }

    PlManualClock clock;
    std::vector<uint8_t> work;
    MWPLY ply = nullptr;
};

TEST_F(PlSfd, HeaderDescribesEachContainer)
{
    MovieSpec longSpec;
    longSpec.width = 320;
    longSpec.height = 240;
    longSpec.frames = 40;
    longSpec.gop = 1;
    MovieSpec mpeg2;
    mpeg2.mpeg = 2;
    mpeg2.width = 96;
    mpeg2.height = 64;
    mpeg2.bFrames = 2;
    // 8000 frames at 32000 Hz are a quarter of a second of sound, which keeps the file under the
    // 20480 header bytes checked below.
    const std::string withSound =
        SfdPackProgramStream(SmallEs(), SfdEncodeAdx(SfdToneFrames(440, 32000, 8000, 2), 2, 32000));
    const std::string mutePs = MuxMovie(MovieSpec{}, "mpeg");
    const std::string ts = MuxMovie(mpeg2, "mpegts");
    const std::string longPs = SfdPackProgramStream(SfdEncodeMovieEs(longSpec), "");
    ASSERT_FALSE(mutePs.empty());
    ASSERT_FALSE(ts.empty());
    ASSERT_LT(withSound.size(), 20480u) << "fixture: a whole movie fits the header bytes";
    ASSERT_GT(longPs.size(), 20480u);
    // The values in want are, in order, playable, ftype, width, height, fps in thousandths,
    // picture count, one field left empty and not compared, then the sound's rate and channels. So
    // 30000 means 30 pictures per second, and a count of 0 means unknown.
    struct Case {
        const char* what;
        std::string bytes;
        MwsfdHdrInf want;
    } cases[] = {
        {"video stream", SmallEs(), {1, 2, 64, 48, 30000, 24, {}, 0, 0}},
        {"program stream with ADX", withSound, {1, 1, 64, 48, 30000, 24, {}, 32000, 2}},
        // libavformat's muxer writes no end code: the count cannot be known.
        {"muxed program stream", mutePs, {1, 3, 64, 48, 30000, 0, {}, 0, 0}},
        {"transport stream", ts, {1, 5, 96, 64, 30000, 0, {}, 0, 0}},
        {"start of a long movie", longPs.substr(0, 20480), {1, 3, 320, 240, 30000, 0, {}, 0, 0}},
        {"no movie", std::string(20480, 'x'), {}},
    };
    for (const Case& c : cases) {
        MwsfdHdrInf got;
        // The filler shows up any compared field the call does not write. It matters most for the
        // last case, where the answer must be all zeros rather than untouched memory.
        memset(&got, 0xEE, sizeof got);
        EXPECT_EQ(c.want.playable, mwPlyGetHdrInf(c.bytes.data(), int(c.bytes.size()), &got)) << c.what;
        EXPECT_EQ(c.want.playable, got.playable) << c.what;
        EXPECT_EQ(c.want.ftype, got.ftype) << c.what;
        EXPECT_EQ(c.want.width, got.width) << c.what;
        EXPECT_EQ(c.want.height, got.height) << c.what;
        EXPECT_EQ(c.want.fps, got.fps) << c.what;
        EXPECT_EQ(c.want.nfrm, got.nfrm) << c.what;
        EXPECT_EQ(c.want.afreq, got.afreq) << c.what;
        EXPECT_EQ(c.want.anch, got.anch) << c.what;
    }
}

TEST_F(PlSfd, FramesFollowTheMovieClock)
{
    const std::string ps = SfdPackProgramStream(SmallEs(), "");
    Create();
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    EXPECT_EQ(MWSFD_STAT_PREP, mwPlyGetStat(ply));
    EXPECT_EQ(24, mwPlyGetTotalFrmNum(ply));
    MwsfdFrmObj f;
    EXPECT_EQ(0, Step(&f)) << "frame 0 is due at the start";
    EXPECT_EQ(MWSFD_STAT_PLAYING, mwPlyGetStat(ply));
    EXPECT_EQ(MWSFD_BUFFMT_PLANE_YCC420, f.buf_fmt);
    EXPECT_EQ(64, f.width);
    EXPECT_EQ(4, f.x_mb);
    EXPECT_EQ(30000, f.fps);
    EXPECT_EQ(1, f.ptype) << "an I picture";
    EXPECT_EQ(-1, Step()) << "nothing new within the frame's period";
    // Display steps at 60 per second: every frame shows once, in order.
    std::vector<int> seen{0};
    // Two steps of 16667 us make 33334 us, so a new frame comes at every second step and the
    // others give -1. 24 frames take about 48 steps; the limit of 60 only stops a player that
    // never ends.
    for (int i = 0; i < 60 && mwPlyGetStat(ply) != MWSFD_STAT_PLAYEND; ++i) {
        clock.AdvanceMicro(16667);
        const int n = Step(&f);
        if (n >= 0) {
            seen.push_back(n);
            EXPECT_EQ(n, f.fno);
            EXPECT_EQ(n, f.fno_per_file);
            EXPECT_EQ(0, f.concat_cnt);
        }
    }
    std::vector<int> want(24);
    for (int i = 0; i < 24; ++i)
        want[size_t(i)] = i;
    EXPECT_EQ(want, seen);
    EXPECT_EQ(MWSFD_STAT_PLAYEND, mwPlyGetStat(ply));

    // A late caller gets the newest due frame; the ones between are dropped.
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    EXPECT_EQ(0, Step());
    // Five periods pass without a call, so frames 1 to 4 are overtaken and frame 5 is the newest
    // one due.
    clock.AdvanceMicro(5 * kFrameUs);
    EXPECT_EQ(5, Step());
    EXPECT_LE(4, mwPlyGetNumDropFrm(ply));
}

TEST_F(PlSfd, DecodingThreadKeepsThePoolAhead)
{
    PlSfdUseThread(1);
    const std::string ps = SfdPackProgramStream(SmallEs(), "");
    Create();
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    // Each frame is waited for: the thread decodes it, the clock says it is due.
    auto next = [this] {
        // Polls until a frame arrives or the play ends. A result of -1 means the player left the
        // PREP and PLAYING states without a frame, and -2 that the spins ran out, so a hang shows
        // up as a failed comparison.
        for (int spin = 0; spin < 5000000; ++spin) {
            const int n = Step();
            if (n >= 0 || (mwPlyGetStat(ply) != MWSFD_STAT_PREP && mwPlyGetStat(ply) != MWSFD_STAT_PLAYING))
                return n;
            std::this_thread::yield();
        }
        return -2;
    };
    std::vector<int> seen;
    for (int i = 0; i < 24; ++i) {
        // The clock moves on only after the frame has been received. However slow the decoding
        // thread is, no frame can fall behind the clock and be dropped.
        seen.push_back(next());
        clock.AdvanceMicro(kFrameUs);
    }
    std::vector<int> want(24);
    for (int i = 0; i < 24; ++i)
        want[size_t(i)] = i;
    EXPECT_EQ(want, seen);
    // The last advance brought the clock to 24 * 33334 = 800016 us, just past the 800000 us the
    // movie lasts. From here the end is awaited through the status alone.
    for (int spin = 0; spin < 5000000 && mwPlyGetStat(ply) == MWSFD_STAT_PLAYING; ++spin)
        std::this_thread::yield();
    EXPECT_EQ(MWSFD_STAT_PLAYEND, mwPlyGetStat(ply));
    EXPECT_EQ(0, PlSfdDecodingThreads()) << "the thread ends with the play";

    // Stopping and starting again while the thread runs ahead.
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    EXPECT_EQ(1, PlSfdDecodingThreads());
    EXPECT_EQ(0, next());
    mwPlyStop(ply);
    EXPECT_EQ(MWSFD_STAT_STOP, mwPlyGetStat(ply));
    EXPECT_EQ(0, PlSfdDecodingThreads());
}

TEST_F(PlSfd, StartReadsTheMovieOnTheDecodingThread)
{
    PlSfdUseThread(1);
    TempDir dir;
    dir.Write("a.sfd", SfdPackProgramStream(SmallEs(), ""));
    // Holds the read until opened, as a slow disk would.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        // Which thread did the read: written under the lock by the hook, compared with the test's
        // own thread once the first picture has arrived.
        std::thread::id reader;
        void Open()
        {
            std::lock_guard<std::mutex> hold(m);
            open = true;
            cv.notify_all();
        }
    } gate;
    PlSfdSetLoadHook(
        [](void* o) {
            auto* g = static_cast<Gate*>(o);
            std::unique_lock<std::mutex> lock(g->m);
            g->reader = std::this_thread::get_id();
            // The predicate covers both orders: if the gate opened before the thread got here, the
            // wait returns at once instead of missing the notification.
            g->cv.wait(lock, [g] { return g->open; });
        },
        &gate);
    // Opens the gate on every way out, including a failed assertion. Otherwise the fixture's
    // teardown could destroy the player while its thread still waits. It is declared after the
    // gate and so is destroyed before it.
    struct Cleanup {
        Gate& g;
        ~Cleanup()
        {
            g.Open();
            PlSfdSetLoadHook(nullptr, nullptr);
        }
    } cleanup{gate};
    Create();
    mwPlyStartFname(ply, (dir / "a.sfd").c_str()); // returns with the read held
    EXPECT_EQ(MWSFD_STAT_PREP, mwPlyGetStat(ply));
    EXPECT_EQ(0, mwPlyGetTotalFrmNum(ply));
    EXPECT_EQ(0, PlSfdGetEntryFrmNum(ply, 0)) << "not read yet";
    // One second is 30 periods, more than the movie's 24 pictures. If time counted from the start
    // call, the movie would already be over when the read is let go.
    clock.AdvanceMicro(1000000);
    EXPECT_EQ(-1, Step()) << "nothing to show while the movie is read";
    EXPECT_EQ(MWSFD_STAT_PREP, mwPlyGetStat(ply));
    gate.Open();
    int first = -1;
    // Waits in real time while the manual clock stands still, so the first picture can only be
    // number 0 however long the read takes.
    for (int spin = 0; spin < 5000000 && first < 0 && mwPlyGetStat(ply) == MWSFD_STAT_PREP; ++spin) {
        first = Step();
        std::this_thread::yield();
    }
    EXPECT_EQ(0, first) << "the clock starts with the first picture, not with the start";
    EXPECT_NE(std::this_thread::get_id(), gate.reader);
    EXPECT_EQ(24, mwPlyGetTotalFrmNum(ply));
    // The clock has not moved since picture 0, so picture 1 is not due however far ahead the
    // thread has decoded. It comes after exactly one period.
    EXPECT_EQ(-1, Step());
    clock.AdvanceMicro(kFrameUs);
    int second = -1;
    for (int spin = 0; spin < 5000000 && second < 0; ++spin)
        second = Step();
    EXPECT_EQ(1, second);
}

TEST_F(PlSfd, DecoderErrorsReachTheKitsErrorCallback)
{
    // Picture 3's slices overwritten: the decoder says what it could not decode.
    std::string es = SmallEs();
    // Splitting gives each picture's offset and size in the stream. More than four pictures are
    // required, so picture 3 exists and is not the last.
    const auto pics = PlSfdSplitPictures(reinterpret_cast<const uint8_t*>(es.data()), es.size());
    ASSERT_GT(pics.size(), 4u);
    // Only the second half is overwritten, up to four bytes before the end, so the picture's
    // headers survive. A run of 0xFF holds no 00 00 01 start code, so the picture boundaries stay
    // where they were.
    for (size_t i = pics[3].offset + pics[3].size / 2; i < pics[3].offset + pics[3].size - 4; ++i)
        es[i] = char(0xFF);
    const std::string ps = SfdPackProgramStream(es, "");
    // Static because the callback is a lambda without captures and reaches no locals. It outlives
    // the test, so it is cleared in case the test is repeated in one process.
    static std::vector<std::string> texts;
    texts.clear();
    ADXM_SetCbErr([](void*, const char* text) { texts.push_back(text); }, nullptr);
    Create();
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    for (int i = 0; i < 30 && mwPlyGetStat(ply) != MWSFD_STAT_PLAYEND; ++i) {
        Step();
        clock.AdvanceMicro(kFrameUs);
    }
    // Removed before the assertions, so a failure below cannot leave the callback installed for
    // later tests.
    ADXM_SetCbErr(nullptr, nullptr);
    ASSERT_FALSE(texts.empty()) << "the damage is reported";
    // The prefix is 8 characters long, so a text of more than 12 has at least 5 characters of the
    // decoder's own message after it.
    EXPECT_EQ(0u, texts[0].find("FFmpeg: ")) << texts[0];
    EXPECT_GT(texts[0].size(), 12u) << texts[0];
}

TEST_F(PlSfd, PauseStopsTheClock)
{
    const std::string ps = SfdPackProgramStream(SmallEs(), "");
    Create();
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    mwPlyPause(ply, 1);
    EXPECT_EQ(1, mwPlyIsPause(ply));
    // Ten periods pass while paused. If they counted, picture 10 would show instead of picture 0.
    clock.AdvanceMicro(10 * kFrameUs);
    EXPECT_EQ(0, Step()) << "paused at once, the first picture shows";
    clock.AdvanceMicro(10 * kFrameUs);
    EXPECT_EQ(-1, Step());
    mwPlyPause(ply, 0);
    // 21 periods have passed on the platform clock by now, but only this one outside the pause, so
    // picture 1 is due.
    clock.AdvanceMicro(kFrameUs);
    EXPECT_EQ(1, Step());
}

TEST_F(PlSfd, LoopsAndSeamlessListsNumberTheirFrames)
{
    TempDir dir;
    MovieSpec second;
    second.frames = 6;
    // Bars from 100 up tell the second file's pictures from the first's, which start at 0.
    second.firstNumber = 100;
    MovieSpec first;
    first.frames = 4;
    dir.Write("a.sfd", SfdPackProgramStream(SfdEncodeMovieEs(first), ""));
    dir.Write("b.sfd", SfdPackProgramStream(SfdEncodeMovieEs(second), ""));
    Create();

    // One looping file: numbers go on, the per-file number restarts each pass.
    mwPlyStartFnameLp(ply, (dir / "a.sfd").c_str());
    std::vector<std::array<int, 3>> seen; // bars, fno, fno_per_file
    MwsfdFrmObj f;
    for (int i = 0; i < 10; ++i) {
        // The values of a braced list are evaluated from left to right, so Step fills f before its
        // counters are read. Step 6, for example, gives bars 2, fno 6 and fno_per_file 2.
        seen.push_back({Step(&f), f.fno, f.fno_per_file});
        clock.AdvanceMicro(kFrameUs);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(i % 4, seen[size_t(i)][0]) << i;
        EXPECT_EQ(i, seen[size_t(i)][1]) << i;
        EXPECT_EQ(i % 4, seen[size_t(i)][2]) << i;
    }
    mwPlyReleaseLp(ply); // frame 9 (pass 2) is on screen: pass 2 is the last
    int last = -1;
    for (int i = 0; i < 10 && mwPlyGetStat(ply) == MWSFD_STAT_PLAYING; ++i) {
        if (Step(&f) >= 0)
            last = f.fno;
        clock.AdvanceMicro(kFrameUs);
    }
    // Passes are four pictures long: 0 to 3, 4 to 7 and 8 to 11. Release lets the pass on screen
    // finish, so 11 is the last number.
    EXPECT_EQ(11, last);
    EXPECT_EQ(MWSFD_STAT_PLAYEND, mwPlyGetStat(ply));

    // A seamless list of two looped: which entry is on screen, numbers within it.
    mwPlyEntryFname(ply, (dir / "a.sfd").c_str());
    mwPlyEntryFname(ply, (dir / "b.sfd").c_str());
    mwPlySetSeamlessLp(ply, 1);
    mwPlyStartSeamless(ply);
    EXPECT_EQ(10, mwPlyGetTotalFrmNum(ply));
    // Each entry's own count: the list is 4 + 6.
    EXPECT_EQ(4, PlSfdGetEntryFrmNum(ply, 0));
    EXPECT_EQ(6, PlSfdGetEntryFrmNum(ply, 1));
    EXPECT_EQ(0, PlSfdGetEntryFrmNum(ply, 2));
    EXPECT_EQ(0, PlSfdGetEntryFrmNum(ply, -1));
    std::vector<std::array<int, 3>> list; // bars, concat, per file
    for (int i = 0; i < 14; ++i) {
        const int n = Step(&f);
        list.push_back({n, f.concat_cnt, f.fno_per_file});
        EXPECT_EQ(i, f.fno);
        clock.AdvanceMicro(kFrameUs);
    }
    for (int i = 0; i < 14; ++i) {
        const int k = i % 10;
        // Within a pass of ten, the first four pictures belong to entry 0 and the rest to entry 1.
        // Step 7 expects bars 103, entry 1, picture 3; step 13 is k = 3 of the second pass and
        // expects bars 3, entry 0, picture 3.
        const std::array<int, 3> want = k < 4 ? std::array<int, 3>{k, 0, k} : std::array<int, 3>{100 + k - 4, 1, k - 4};
        EXPECT_EQ(want, list[size_t(i)]) << i;
    }
    mwPlyReleaseSeamless(ply);
    // Pictures 0 to 13 have been shown. The second pass covers 10 to 19, so 14 to 19 are left.
    int frames = 0;
    for (int i = 0; i < 20 && mwPlyGetStat(ply) == MWSFD_STAT_PLAYING; ++i) {
        frames += Step(&f) >= 0;
        clock.AdvanceMicro(kFrameUs);
    }
    EXPECT_EQ(6, frames) << "the pass on screen plays out";
    EXPECT_EQ(MWSFD_STAT_PLAYEND, mwPlyGetStat(ply));
}

TEST_F(PlSfd, ErrorsEndInTheErrorState)
{
    TempDir dir;
    MovieSpec big;
    big.width = 128;
    dir.Write("big.sfd", SfdPackProgramStream(SfdEncodeMovieEs(big), ""));
    // 0x47 is the sync byte of MPEG transport packets, so this junk has one wherever a demuxer
    // looks for it and still holds no movie.
    const std::string junk(5000, '\x47');
    // The last group's sequence header says 128 wide: the stream outgrows the handle
    // on the way.
    std::string grows = SmallEs();
    // The length is passed because the start code begins with zero bytes, which would end a plain
    // C string at once. Searching from the back finds the last group's header, and the check below
    // makes sure it is not also the first.
    const size_t last = grows.rfind(std::string("\x00\x00\x01\xB3", 4));
    ASSERT_NE(std::string::npos, last);
    ASSERT_NE(grows.find(std::string("\x00\x00\x01\xB3", 4)), last) << "fixture: a header per group";
    // The byte after the start code holds the upper 8 bits of the 12-bit width. 128 >> 4 is 8, and
    // since the low 4 bits are zero for both 64 and 128, this one byte changes the width exactly.
    grows[last + 4] = char(128 >> 4);
    Create();
    struct Case {
        const char* what;
        std::function<void()> start;
    } cases[] = {
        {"missing file", [&] { mwPlyStartFname(ply, (dir / "none.sfd").c_str()); }},
        {"larger than the handle", [&] { mwPlyStartFname(ply, (dir / "big.sfd").c_str()); }},
        {"not a movie", [&] { mwPlyStartMem(ply, junk.data(), int(junk.size())); }},
        {"empty memory", [&] { mwPlyStartMem(ply, junk.data(), 0); }},
        {"grows past the handle", [&] { mwPlyStartMem(ply, grows.data(), int(grows.size())); }},
    };
    // One handle takes all five starts in turn, without being stopped or created again between
    // them.
    for (const Case& c : cases) {
        c.start();
        EXPECT_EQ(MWSFD_STAT_ERROR, mwPlyGetStat(ply)) << c.what;
        EXPECT_EQ(-1, Step()) << c.what;
    }
    MwsfdCrePrm bad = Param(0, 48);
    EXPECT_EQ(-1, mwPlyCalcWorkCprmSfd(&bad));
    EXPECT_EQ(nullptr, mwPlyCreateSofdec(&bad));
    MwsfdCrePrm small = Param();
    small.buf = work.data();
    // One 64x48 picture in 4:2:0 already takes 64 * 48 * 3 / 2 = 4608 bytes, so 100 cannot hold a
    // pool of three.
    small.wksize = 100;
    EXPECT_EQ(nullptr, mwPlyCreateSofdec(&small)) << "work too small for the pool";
}

TEST_F(PlSfd, RgbaConversionShowsTheSamePicture)
{
    const std::string ps = SfdPackProgramStream(SfdEncodeMovieEs(MovieSpec{1, 64, 48, 8, 30, 77}), "");
    Create();
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    MwsfdFrmObj f{};
    mwPlyGetCurFrm(ply, &f);
    ASSERT_NE(nullptr, f.bufadr);
    // Rows are 80 pixels apart for a picture 64 wide, which leaves 16 pixels of filler at the end
    // of each row to show writes past the width.
    std::vector<uint8_t> rgba(80 * 4 * 48, 0xAA);
    mwPlyFxSetOutBufPitchHeight(ply, 80 * 4, 48);
    mwPlyFxCnvFrmRgba8888(ply, &f, rgba.data());
    EXPECT_EQ(77, ReadBarsRgba(rgba.data(), 80 * 4, 64, 48));
    EXPECT_EQ(255, rgba[3]);
    EXPECT_EQ(0xAA, rgba[64 * 4]) << "nothing written past the picture's width";
    // The first pixel of row 24, halfway down the picture. The coding is lossy, so white is
    // accepted from 240 up rather than exactly 255.
    const uint8_t white = rgba[size_t(24 * 80 * 4)]; // bar 0 of 77 is white
    EXPECT_GE(white, 240);
}

TEST_F(PlSfd, PoolFromTheHooks)
{
    struct Book {
        int allocs = 0;
        int frees = 0;
        // The blocks stay owned here until the test ends; the free hook only counts. The count can
        // then be checked without the hooks handing memory back early.
        std::vector<std::unique_ptr<uint8_t[]>> blocks;
    } book;
    mwPlySetMallocFn(
        [](void* o, unsigned size) -> void* {
            auto* b = static_cast<Book*>(o);
            ++b->allocs;
            b->blocks.emplace_back(new uint8_t[size]);
            return b->blocks.back().get();
        },
        [](void* o, void*) { ++static_cast<Book*>(o)->frees; }, &book);
    MwsfdCrePrm p = Param();
    // buf is null here, so the pool has to come from the hooks: three allocations for the three
    // pictures of nfrm_pool_wk.
    ply = mwPlyCreateSofdec(&p);
    ASSERT_NE(nullptr, ply);
    EXPECT_EQ(3, book.allocs);
    const std::string ps = SfdPackProgramStream(SmallEs(), "");
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    EXPECT_EQ(0, Step());
    mwPlyDestroy(ply);
    // Cleared so that the teardown does not destroy the player a second time.
    ply = nullptr;
    EXPECT_EQ(3, book.frees);
    // The hooks point at a local object, so they are removed before it goes out of scope.
    mwPlySetMallocFn(nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, mwPlyCreateSofdec(&p)) << "no work and no hooks";
    MwsfdCrePrm hd = Param(1280, 720);
    hd.nfrm_pool_wk = 5;
    // Five 1280x720 pictures in 4:2:0 take 5 * 1382400 = 6912000 bytes, which leaves room for the
    // player's own data within 16777216.
    EXPECT_LE(mwPlyCalcWorkCprmSfd(&hd), 16 << 20) << "a 720p pool of five fits a channel's 16 MiB area";
}

// One game frame of 1/60 s: the clock moves on and, unless the mixer is stalled, the
// mixer takes the frame's worth of sound. Returns the loudest sample mixed.
int Tick(PlManualClock& clock, bool mix)
{
    constexpr int kTickFrames = PL_SOUND_RATE / 60;
    clock.AdvanceMicro(16667);
    if (!mix)
        return 0;
    // Two samples per frame: the mixer writes left and right interleaved.
    std::vector<int16_t> period(2 * kTickFrames);
    PlSoundMix(period.data(), kTickFrames);
    int peak = 0;
    // Each sample is widened to int first, because the absolute value of -32768 does not fit in 16
    // bits.
    for (int16_t s : period)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

TEST_F(PlSfd, PicturesFollowTheSoundThroughMixerStalls)
{
    MovieSpec spec;
    spec.frames = 90;
    const std::string ps =
        SfdPackProgramStream(SfdEncodeMovieEs(spec), SfdEncodeAdx(SfdToneFrames(440, 32000, 96000, 2), 2, 32000));
    Create();
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    ASSERT_EQ(0, Step()) << "picture 0 starts the sound";
    // Stalls of 100, 150 and 250 ms: the mixer takes nothing, then goes on at its pace
    // (a device that ran dry plays on from where it stopped).
    const struct {
        int from, to;
    } stalls[] = {{10, 16}, {40, 49}, {70, 85}};
    int64_t mixed = 0;
    int shown = 0;
    for (int tick = 0; tick < 150 && mwPlyGetStat(ply) != MWSFD_STAT_PLAYEND; ++tick) {
        bool stalled = false;
        // The clock advances during a stall as well. Pictures that followed it would run 3 ahead
        // of the sound after the 100 ms stall, and the first bound below would fail.
        for (const auto& s : stalls)
            stalled = stalled || (tick >= s.from && tick < s.to);
        Tick(clock, !stalled);
        mixed += stalled ? 0 : PL_SOUND_RATE / 60;
        const int n = Step();
        if (n >= 0)
            shown = n;
        // The sound taken so far, expressed as a picture position. Ten ticks without a stall are a
        // sixth of a second, which gives 5.0.
        const double heard = double(mixed) * 30 / PL_SOUND_RATE; // in pictures
        EXPECT_LE(shown, heard + 0.01) << "tick " << tick << ": the picture runs ahead of the sound";
        // The two bounds allow only the picture whose period the sound is in: at 5.5 that is
        // picture 5. On an exact boundary the previous picture passes too, and the hundredth
        // absorbs rounding.
        EXPECT_GT(shown, heard - 1.01) << "tick " << tick << ": the picture lags the sound";
    }
}

// The game steps at 60 Hz and the mixer takes a step's worth of sound between steps,
// so the sound reaches each picture's time exactly: that picture is due at once, and
// a movie at the game's own rate shows every picture, one a step.
TEST_F(PlSfd, WithSoundMixedAStepAtATimeEveryPictureIsShownOnTime)
{
    const struct {
        int fps, rate, channels;
        const char* shown; // picture handed out at each step, -1 for none
    } cases[] = {
        {60, 48000, 1, "0 1 2 3 4 5 6 7 8 9 10 11"},
        {60, 32000, 2, "0 1 2 3 4 5 6 7 8 9 10 11"},
        {30, 48000, 1, "0 -1 1 -1 2 -1 3 -1 4 -1 5 -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.rate << " Hz, " << c.channels << " channels");
        MovieSpec spec;
        spec.frames = 30;
        spec.fps = c.fps;
        const std::string ps = SfdPackProgramStream(
            SfdEncodeMovieEs(spec), SfdEncodeAdx(SfdToneFrames(440, c.rate, c.rate, c.channels), c.channels, c.rate));
        Create();
        mwPlyStartMem(ply, ps.data(), int(ps.size()));
        std::string shown;
        for (int step = 0; step < 12; ++step) {
            // The picture is asked for before the mixer runs, so picture 0 comes out with no sound
            // taken yet, and step n sees exactly n sixtieths of a second of sound.
            shown += (step ? " " : "") + std::to_string(Step());
            Tick(clock, true);
        }
        EXPECT_EQ(c.shown, shown);
        // Create() reuses the work buffer, so this player has to be gone before the next case. The
        // null pointer keeps the teardown from destroying it again after the last one.
        mwPlyDestroy(ply);
        ply = nullptr;
    }
}

TEST_F(PlSfd, LateFirstPictureOfALoopPassStillStartsItsSound)
{
    TempDir dir;
    MovieSpec spec;
    spec.frames = 6; // 200 ms, as long as its sound
    dir.Write("tone.sfd", SfdPackProgramStream(SfdEncodeMovieEs(spec), SfdEncodeAdx(SfdToneFrames(440, 32000, 6400, 2), 2, 32000)));
    Create();
    mwPlyStartFnameLp(ply, (dir / "tone.sfd").c_str());
    ASSERT_EQ(0, Step());
    // Nine ticks are 150 ms, still inside the 200 ms pass, so the tone must be heard in every one
    // of them.
    for (int tick = 0; tick < 9; ++tick) {
        EXPECT_GT(Tick(clock, true), 4000) << tick;
        Step();
    }
    // The game stalls for 100 ms while the sound plays on and ends its pass: picture 0
    // of the next pass is never handed out.
    for (int tick = 0; tick < 6; ++tick)
        Tick(clock, true);
    MwsfdFrmObj f;
    ASSERT_GE(Step(&f), 0);
    // With the six stalled ticks, 250 ms have passed: 50 ms into the second pass, where picture 1
    // is due. Numbers 6 to 11 belong to that pass, and picture 0 of it, number 6, must have been
    // skipped for the test to mean anything.
    ASSERT_EQ(1, f.fno / 6) << "a picture of the second pass";
    ASSERT_NE(0, f.fno_per_file);
    Tick(clock, true); // the new sound's first period
    EXPECT_GT(Tick(clock, true), 4000) << "the second pass is heard";
}

TEST_F(PlSfd, SoundPlaysInTheMixerAtItsVolume)
{
    const std::string ps = SfdPackProgramStream(SmallEs(), Adx());
    Create();
    mwPlyStartMem(ply, ps.data(), int(ps.size()));
    // The tone is stereo and the answer is still 1, so this does not count left and right
    // separately.
    EXPECT_EQ(1, mwPlyGetNumAudioCh(ply));
    EXPECT_EQ(0, Step());
    auto peak = [] {
        std::vector<int16_t> period(2 * PL_SOUND_PERIOD);
        PlSoundMix(period.data(), PL_SOUND_PERIOD);
        int m = 0;
        for (int16_t s : period)
            m = std::max(m, std::abs(int(s)));
        return m;
    };
    // The first period is mixed but not judged; the level is checked from the second one on. The
    // checks after the volume change and the pause do the same, because the gain takes a period to
    // settle.
    peak();
    EXPECT_GT(peak(), 4000) << "the tone is heard";
    mwPlySetOutVol(ply, -2000);
    // The requested -2000 is limited to the lowest volume, -960, which the next full period shows
    // to be complete silence.
    EXPECT_EQ(-960, mwPlyGetOutVol(ply));
    peak(); // the gain moves to silence across one period
    EXPECT_EQ(0, peak());
    // Full volume is restored before the pause, so the silence that follows comes from the pause
    // and not from the earlier setting.
    mwPlySetOutVol(ply, 0);
    mwPlyPause(ply, 1);
    peak();
    EXPECT_EQ(0, peak()) << "paused";
    mwPlyStop(ply);
    EXPECT_EQ(MWSFD_STAT_STOP, mwPlyGetStat(ply));
}

} // namespace
