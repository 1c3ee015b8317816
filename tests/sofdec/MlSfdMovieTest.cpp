// The movie wrapper over the FFmpeg player, end to end on a manual clock: header
// analysis through the file server (with failed reads), archive entries and memory
// movies, frame numbers read back from the Y plane, seamless lists and the end.
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "platform/PlSfd.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"
#include "sofdec/MlSfdAnalyze.h"
#include "sofdec/MlSfdBase.h"
#include "sofdec/MlSfdWork.h"
#include "tests/sofdec/MlSfdGameParam.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/formats/CkAfs.h"

#include <array>
#include <vector>

namespace {

// Plays generated movies through a real control and compares the numbers read back from the
// decoded pictures with the numbers drawn into them. The fixture builds the movie files, starts
// the file, archive and movie servers, and puts the platform on a manual clock that moves only
// when Frame is called. A test registers a BarMovie, analyses it, starts it and calls Frame until
// the finished bit shows; on the way _setupFrame fills `shown`, which is checked at the end.
// Objects go back through Drop while the movie server still runs, so before TearDown.
constexpr uint32_t kBusy = MLSFD_STATUS_BUSY;
constexpr uint32_t kFailed = MLSFD_STATUS_FAILED;
constexpr uint32_t kReady = MLSFD_STATUS_READY;
constexpr uint32_t kEnded = MLSFD_STATUS_FINISHED;

// The control with the work part and a display part that reads each frame's number
// from its Y plane, as the game's plane mode uploads it.
class BarMovie : public MlSfdWork {
public:
    struct Shown {
        // For the second picture of the second file in a 24 + 6 list this reads 101, 25, 1, 1.
        int bars, fno, concat, perFile;
    };
    // Called here because virtual calls made from a base destructor no longer reach the overrides
    // of this class.
    ~BarMovie() override { DestorySofdecResource(); }
    int CreateTexture() override { return 1; }
    void DestroyTexture() override {}
    void _setupFrame(void*, MwsfdFrmObj* f) override
    {
        MwsfdYccPlane pl;
        // The planes are laid out by the handle's maximum size, while the bars are read over the
        // frame's own width and height.
        mwPlyCalcYccPlane(f->bufadr, GetHandleParam()->max_width, GetHandleParam()->max_height, &pl);
        // Keeps plain numbers and no pointer into the frame, so the list stays valid after the
        // frame buffer is reused.
        shown.push_back({ReadBars(pl.y, pl.y_width, f->width, f->height), f->fno, f->concat_cnt, f->fno_per_file});
    }
    std::vector<Shown> shown;
};

// Numbered(6, 100) makes pictures 100 to 105; the other fields keep the defaults of MovieSpec.
MovieSpec Numbered(int frames, int first)
{
    MovieSpec s;
    s.frames = frames;
    s.firstNumber = first;
    return s;
}

class MlSfdMovie : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlSetClock(&clock);
        // With both threads off, sound and decoding advance in step with the calls the test makes.
        PlSoundUseThread(0);
        PlSfdUseThread(0);
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        withSound = SfdPackProgramStream(SfdEncodeMovieEs(Numbered(24, 0)),
                                      SfdEncodeAdx(SfdToneFrames(440, 32000, 8000, 2), 2, 32000));
        dir.Write("sfd/a.sfd", withSound);
        // No sound, and numbers that never overlap the 0 to 23 of the first movie, so a picture
        // shows which file it came from.
        second = SfdPackProgramStream(SfdEncodeMovieEs(Numbered(6, 100)), "");
        dir.Write("sfd/b.sfd", second);
        dir.Write("sfd/pair.afs", CkMakeAfsArchive({withSound, second}));
        IzFileServerAssign("fsys+", IZFS_DEVICE_HOST, dir.path().c_str(), IZFS_ACCESS_ADX);
        IzAdxInitParameter adx{};
        adx.maxOpenFile = 7;
        ASSERT_EQ(1, IzAdxSystemInit(&adx, 1));
        ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
        capture.Take();
    }
    void TearDown() override
    {
        MlSfdSystemFinish();
        IzAdxSystemFinish();
        IzFileServerFinish();
        // A test that stops at an ASSERT can leave failing reads armed; this keeps them from the
        // next test.
        PlAdxFailReads(0);
        PlSfdUseThread(1);
        // The clock is a member of the fixture, so the platform must let go of it before the
        // fixture is destroyed.
        PlSetClock(nullptr);
    }
    // One game frame: the file and archive servers, the movie server, 1/60 s.
    void Frame()
    {
        IzFileServerExecute();
        IzAdxSystemExecute();
        MlSfdSystemServer();
        // Advanced last, so the first call still runs at the starting time.
        clock.AdvanceMicro(16667);
    }
    // Returns the number of frames run, at least 1, or -1 if the movie is still busy after
    // `limit`; callers assert a result above 0.
    int FramesUntilIdle(const MlSfdControl& m, int limit = 30)
    {
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (!(m.m_status & kBusy))
                return n;
        }
        return -1;
    }
    static void Drop(MlSfdBase* m)
    {
        // Destroy only marks the object; the server step after it deletes it, so `m` must not be
        // used again.
        m->Destroy();
        MlSfdSystemServer();
    }

    PlManualClock clock;
    TempDir dir;
    std::string withSound, second;
    IzErrorCapture capture{IZ_ERROR_OUTPUT_LEVEL_ERROR};
};

TEST_F(MlSfdMovie, AnalysedFilePlaysEveryFrameToTheEnd)
{
    auto* m = new BarMovie;
    ASSERT_EQ(1, m->RegistMovie("fsys+/sfd", "a.sfd"));
    ASSERT_EQ(1, m->AnalyzeDataStart());
    EXPECT_EQ(kBusy, m->m_status & kBusy);
    ASSERT_LT(0, FramesUntilIdle(*m));
    const MwsfdHdrInf* info = m->GetAnalyzer()->Get();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(1, info->playable);
    EXPECT_EQ(MWSFD_FTYPE_SFD, info->ftype);
    EXPECT_EQ(64, info->width);
    EXPECT_EQ(48, info->height);
    EXPECT_EQ(30000, info->fps);
    EXPECT_EQ(24, info->nfrm);
    EXPECT_EQ(32000, info->afreq);
    EXPECT_EQ(2, info->anch);
    EXPECT_EQ(nullptr, m->GetAnalyzer()->m_buffer) << "the header buffer is given back";

    MlSfdParam p = MlSfdGameParam();
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    EXPECT_EQ(MWSFD_FTYPE_SFD, m->GetHandleParam()->ftype);
    EXPECT_EQ(64, m->GetHandleParam()->max_width);
    EXPECT_EQ(24, mwPlyGetTotalFrmNum(m->GetHandle()));
    // 24 pictures at 30 a second need 48 calls of 1/60 s; 80 leaves room for the start and still
    // ends if the movie hangs.
    for (int i = 0; i < 80 && !(m->m_status & kEnded); ++i)
        Frame();
    ASSERT_EQ(24u, m->shown.size());
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(i, m->shown[size_t(i)].bars) << i;
        EXPECT_EQ(i, m->shown[size_t(i)].fno) << i;
    }
    // The mask also proves that busy, failed and playing are clear.
    EXPECT_EQ(kEnded | kReady, m->m_status & (kBusy | kEnded | kReady | kFailed | MLSFD_STATUS_PLAYING));
    Drop(m);
}

TEST_F(MlSfdMovie, FailedReadsAreRetriedThenFailTheMovie)
{
    auto* m = new BarMovie;
    m->RegistMovie("fsys+/sfd", "a.sfd");
    PlAdxFailReads(1);
    ASSERT_EQ(1, m->AnalyzeDataStart());
    ASSERT_LT(0, FramesUntilIdle(*m));
    EXPECT_EQ(0u, m->m_status & kFailed) << "one failed read is retried";
    ASSERT_NE(nullptr, m->GetAnalyzer()->Get());
    EXPECT_EQ(64, m->GetAnalyzer()->Get()->width);
    Drop(m);

    auto* lost = new BarMovie;
    lost->RegistMovie("fsys+/sfd", "a.sfd");
    PlAdxFailReads(1000);
    ASSERT_EQ(1, lost->AnalyzeDataStart());
    ASSERT_LT(0, FramesUntilIdle(*lost)) << "not busy for ever";
    EXPECT_NE(0u, lost->m_status & kFailed);
    MlSfdParam p = MlSfdGameParam();
    EXPECT_EQ(0, lost->PlayStart(&p, 0));
    // Reads work again from here, so the next case fails because its file is absent and not
    // because of the injected failures.
    PlAdxFailReads(0);
    Drop(lost);

    auto* missing = new BarMovie;
    missing->RegistMovie("fsys+/sfd", "none.sfd");
    missing->AnalyzeDataStart();
    FramesUntilIdle(*missing);
    // Failed and no longer busy; this also covers the frame count ignored above.
    EXPECT_EQ(kFailed, missing->m_status & (kFailed | kBusy));
    Drop(missing);
}

TEST_F(MlSfdMovie, ArchiveEntriesPlayAsASeamlessList)
{
    IzAfsParameter ap{3, 2, nullptr};
    IzAfsManager afs("fsys+/sfd", "pair.afs", &ap);
    afs.Load();
    for (int i = 0; i < 5 && !afs.CheckLoad(); ++i)
        Frame();
    ASSERT_EQ(kReady, afs.m_status & (kBusy | kFailed | kReady));

    auto* m = new BarMovie;
    // Registration order is play order: the 24-picture entry, then the 6-picture one. `afs` is
    // passed by address and outlives the movie.
    m->RegistMovie(&afs, 0);
    m->RegistMovie(&afs, 1);
    ASSERT_EQ(1, m->AnalyzeDataStart());
    ASSERT_LT(0, FramesUntilIdle(*m));
    EXPECT_EQ(MWSFD_FTYPE_SFD, m->GetAnalyzer()->Get()->ftype);
    MlSfdParam p = MlSfdGameParam();
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    for (int i = 0; i < 120 && !(m->m_status & kEnded); ++i)
        Frame();
    ASSERT_EQ(30u, m->shown.size());
    for (int i = 0; i < 30; ++i) {
        const auto& s = m->shown[size_t(i)];
        const bool first = i < 24;
        // At the join, i = 24 expects bars 100, fno 24, concat 1 and perFile 0: fno runs on across
        // files while perFile starts again.
        EXPECT_EQ(first ? i : 100 + i - 24, s.bars) << i;
        EXPECT_EQ(i, s.fno) << i;
        EXPECT_EQ(first ? 0 : 1, s.concat) << i;
        EXPECT_EQ(first ? i : i - 24, s.perFile) << i;
    }
    Drop(m);
}

TEST_F(MlSfdMovie, MemoryMovieOfExactlyTheHeaderSize)
{
    std::string bytes = second;
    // Guards the resize below, which would otherwise cut movie data off instead of padding it.
    ASSERT_LT(bytes.size(), 20480u);
    bytes.resize(20480, '\0');
    auto* m = new BarMovie;
    m->RegistMovie(bytes.data(), static_cast<unsigned>(bytes.size()));
    ASSERT_EQ(1, m->AnalyzeDataStart());
    ASSERT_NE(nullptr, m->GetAnalyzer()->Get()) << "parsed by the start, before any frame";
    EXPECT_EQ(MWSFD_FTYPE_SFD_NOSOUND, m->GetAnalyzer()->Get()->ftype);
    EXPECT_EQ(6, m->GetAnalyzer()->Get()->nfrm);
    // The header is already parsed, but PlayStart is refused while busy, and it takes a server
    // step to clear that bit.
    Frame();
    MlSfdParam p = MlSfdGameParam();
    ASSERT_EQ(1, m->PlayStart(&p, 1));
    // Six pictures need 12 calls, so 30 would show a second pass if the movie looped.
    for (int i = 0; i < 30; ++i)
        Frame();
    // Memory has no looping start: the movie plays once.
    ASSERT_EQ(6u, m->shown.size());
    EXPECT_EQ(105, m->shown[5].bars);
    EXPECT_EQ(kEnded, m->m_status & (kEnded | MLSFD_STATUS_LOOP));
    Drop(m);
}

} // namespace
