// The attract movies of the tree the build wrote, through the movie wrapper as the
// movie manager plays them (header analysis through the file server, plane mode, the
// game's play parameters) on a manual clock, with the mixer pulled a frame's worth of
// sound per game frame: every picture's number read from its Y texture, the kit's
// counts, and the movie's own tone in the mix.
#include "tests/fixtures/NnGlPbuffer.h"

#include "game/frame/movie/SfdNameTbl.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyTextureSystem.h"
#include "platform/PlSfd.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"
#include "sofdec/MlSfdAnalyze.h"
#include "sofdec/MlSfdSimple.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/MixMeasure.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/sofdec/MlSfdGameParam.h"
#include "tools/contentkit/content/CkMovie.h"

#include <string>
#include <vector>

namespace {

constexpr int kFrameSamples = PL_SOUND_RATE / 60;

class AttractMovies : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ok()) << gl.error();
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        ASSERT_EQ(1, _hyTextureSystemOpenLibrary());
        ASSERT_EQ(1, _hyTextureSystemInitNNGL(nullptr, 0));
        PlSetClock(&clock);
        PlSfdUseThread(0);
        PlSoundUseThread(0);
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        ASSERT_EQ(1, IzFileServerAssign("fsys+", IZFS_DEVICE_HOST, VARN_FS_DIR, IZFS_ACCESS_ADX));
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
        _hyObjectManagerServer();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
        _hyTextureSystemFinishNNGL();
        _hyTextureSystemCloseLibrary();
        PlSfdUseThread(1);
        PlSetClock(nullptr);
    }
    // One game frame: the file and archive servers, the movie server, the mixer's
    // frame of sound (appended to `mix`), 1/60 s.
    void Frame()
    {
        IzFileServerExecute();
        IzAdxSystemExecute();
        MlSfdSystemServer();
        const std::vector<int16_t> period = MixPull(kFrameSamples);
        mix.insert(mix.end(), period.begin(), period.end());
        clock.AdvanceMicro(16667);
    }
    static int YTextureBars(unsigned name, int width, int height)
    {
        std::vector<uint8_t> y(size_t(width) * height);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, y.data());
        return ReadBars(y.data(), width, width, height);
    }

    NnGlPbuffer gl{16, 16};
    PlManualClock clock;
    IzErrorCapture capture{IZ_ERROR_OUTPUT_LEVEL_ERROR};
    std::vector<int16_t> mix;
};

TEST_F(AttractMovies, EachPlaysItsNumberedPicturesOnceWithItsTone)
{
    for (const CkMovieDesc& d : CK_ATTRACT_MOVIES) {
        SCOPED_TRACE(SfdNameTbl[d.movie]);
        auto* m = new MlSfdSimple("fsys+/sfd", SfdNameTbl[d.movie]);
        ASSERT_EQ(1, m->AnalyzeDataStart());
        for (int i = 0; i < 30 && (m->m_status & MLSFD_STATUS_BUSY); ++i)
            Frame();
        ASSERT_FALSE(m->m_status & (MLSFD_STATUS_BUSY | MLSFD_STATUS_FAILED));
        const MwsfdHdrInf* info = m->GetAnalyzer()->Get();
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(1, info->playable);
        EXPECT_EQ(MWSFD_FTYPE_SFD, info->ftype);
        EXPECT_EQ(d.width, info->width);
        EXPECT_EQ(d.height, info->height);
        EXPECT_EQ(60000, info->fps);
        EXPECT_EQ(CK_AUDIO_RATE, info->afreq);
        EXPECT_EQ(CK_MOVIE_AUDIO_CHANNELS, info->anch);

        m->m_plane = 1;
        MlSfdParam p = MlSfdGameParam();
        ASSERT_EQ(1, m->PlayStart(&p, 0));
        mix.clear();
        std::vector<int> shown;
        int lastFno = -1, steps = 0;
        for (; steps < 3 * CK_MOVIE_FRAMES && !(m->m_status & MLSFD_STATUS_FINISHED); ++steps) {
            Frame();
            if (!(m->m_status & MLSFD_STATUS_READY) || m->GetFrame()->fno == lastFno)
                continue;
            lastFno = m->GetFrame()->fno;
            EXPECT_EQ(lastFno, m->GetFrame()->fno_per_file);
            shown.push_back(YTextureBars(m->m_texName[0], d.width, d.height));
            EXPECT_EQ(lastFno, shown.back()) << "the picture shows the number it is handed out as";
        }
        EXPECT_TRUE(m->m_status & MLSFD_STATUS_FINISHED);
        // The counts the kit knows, the pictures handed out and the analysis agree.
        EXPECT_EQ(CK_MOVIE_FRAMES, mwPlyGetTotalFrmNum(m->GetHandle()));
        EXPECT_EQ(CK_MOVIE_FRAMES, PlSfdGetEntryFrmNum(m->GetHandle(), 0));
        ASSERT_EQ(size_t(CK_MOVIE_FRAMES), shown.size()) << "every picture once, at 60 frames a second";
        for (int n = 0; n < CK_MOVIE_FRAMES; ++n)
            ASSERT_EQ(n, shown[size_t(n)]);
        EXPECT_LE(steps, CK_MOVIE_FRAMES + 2) << "played at its own rate";

        // The movie's tone through its two seconds (the edges left out).
        const size_t frames = mix.size() / 2;
        ASSERT_GE(frames, size_t(CK_MOVIE_AUDIO_SAMPLES));
        const double hz = CkToneHz(CK_TONE_MOVIE, 0, d.movie);
        EXPECT_NEAR(hz, MixFrequency(mix, 4800, CK_MOVIE_AUDIO_SAMPLES - 4800), 5.0);
        EXPECT_GT(MixRms(mix, 4800, CK_MOVIE_AUDIO_SAMPLES - 4800), 3000.0);
        m->Destroy();
        MlSfdSystemServer();
    }
    EXPECT_EQ("", capture.Take());
}

} // namespace
