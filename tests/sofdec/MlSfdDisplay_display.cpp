// The one-object movie under Mesa: a memory movie played on a manual clock, each new
// frame read back from the textures it was uploaded into, in plane mode (three
// luminance textures) and in RGBA mode (conversion buffer).
#include "tests/fixtures/NnGlPbuffer.h"

#include "graphics/HyObjectManager.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "platform/PlSfd.h"
#include "platform/PlSystem.h"
#include "sofdec/MlSfdSimple.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/sofdec/MlSfdGameParam.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Plays generated movies with decoding kept off threads and time moved by hand, so each step gives
// the same result on every run. The fixture brings up the GL context, the object and texture
// libraries and the movie system, and takes them down again with a check for leaked textures. The
// tests start a movie, alternate server runs with clock steps, and read the uploaded textures back
// to compare them with the frame's number, the decoded planes or the expected size.
class MlSfdDisplayGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ok()) << gl.error();
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        ASSERT_EQ(1, _hyTextureSystemOpenLibrary());
        ASSERT_EQ(1, _hyTextureSystemInitNNGL(nullptr, 0));
        // The manual clock and the unthreaded mode are in place before the movie system starts, so
        // nothing in it runs on real time.
        PlSetClock(&clock);
        PlSfdUseThread(0);
        ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
        MovieSpec spec;
        spec.frames = 12;
        // Frame n shows the number 40 + n, so the 12 frames read 40 to 51 and a wrong or stale
        // picture can be told from the right one.
        spec.firstNumber = 40;
        movie = SfdPackProgramStream(SfdEncodeMovieEs(spec), "");
    }
    void TearDown() override
    {
        // The movie system goes first, then an object manager run and its shutdown. The texture
        // count is read after these, when no movie should hold a texture, but before the texture
        // system itself is finished.
        MlSfdSystemFinish();
        _hyObjectManagerServer();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
        EXPECT_EQ(0, _hyTextureSystemGetTextureCount()) << "every movie texture released";
        _hyTextureSystemFinishNNGL();
        _hyTextureSystemCloseLibrary();
        PlSfdUseThread(1);
        PlSetClock(nullptr);
    }
    static int TexSize(unsigned name, GLenum which)
    {
        GLint v = 0;
        // Leaves the texture bound; the level query works on the current binding.
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &v);
        return v;
    }
    // The number the bars of the texture show.
    static int TextureBars(unsigned name, bool luminance, int width, int height)
    {
        // Sized for four bytes a pixel, which is enough for both formats; a luminance read fills
        // only the first quarter.
        std::vector<uint8_t> px(size_t(width) * height * 4);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (luminance) {
            glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, px.data());
            return ReadBars(px.data(), width, width, height);
        }
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return ReadBarsRgba(px.data(), width * 4, width, height);
    }

    NnGlPbuffer gl{16, 16};
    PlManualClock clock;
    std::string movie;
};

TEST_F(MlSfdDisplayGl, EveryFrameReachesThePlaneOrRgbaTextures)
{
    for (unsigned plane : {1u, 0u}) {
        SCOPED_TRACE(plane ? "plane mode" : "RGBA mode");
        auto* m = new MlSfdSimple(movie.data(), static_cast<unsigned>(movie.size()));
        ASSERT_FALSE(m->m_status & MLSFD_STATUS_FAILED);
        // The mode is chosen before PlayStart, which creates the textures: the checks below find
        // them before any server run.
        m->m_plane = plane;
        MlSfdParam p = MlSfdGameParam();
        p.ftype = MWSFD_FTYPE_SFD_NOSOUND;
        ASSERT_EQ(1, m->PlayStart(&p, 0));
        ASSERT_NE(nullptr, m->m_surface);
        if (plane) {
            ASSERT_NE(nullptr, m->m_surfaceCr);
            ASSERT_NE(nullptr, m->m_surfaceCb);
            EXPECT_EQ(nullptr, m->m_convert);
            // Luminance is full size and the two chroma planes are half as wide and half as high:
            // 64 x 48 gives 32 x 24.
            const int sizes[3][2] = {{64, 48}, {32, 24}, {32, 24}};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(sizes[i][0], TexSize(m->m_texName[i], GL_TEXTURE_WIDTH)) << i;
                EXPECT_EQ(sizes[i][1], TexSize(m->m_texName[i], GL_TEXTURE_HEIGHT)) << i;
                EXPECT_EQ(8, TexSize(m->m_texName[i], GL_TEXTURE_LUMINANCE_SIZE)) << i;
                EXPECT_EQ(0, TexSize(m->m_texName[i], GL_TEXTURE_RED_SIZE)) << i;
            }
        } else {
            EXPECT_EQ(nullptr, m->m_surfaceCr);
            EXPECT_EQ(nullptr, m->m_surfaceCb);
            EXPECT_NE(nullptr, m->m_convert);
            EXPECT_EQ(64, TexSize(m->m_texName[0], GL_TEXTURE_WIDTH));
            EXPECT_EQ(48, TexSize(m->m_texName[0], GL_TEXTURE_HEIGHT));
        }
        std::vector<int> shown;
        int lastFno = -1;
        // Each step is a sixtieth of a second, so 12 frames at 30 a second need about 24 steps;
        // the limit of 40 leaves room for the start and ends the loop if the movie never finishes.
        for (int step = 0; step < 40 && !(m->m_status & MLSFD_STATUS_FINISHED); ++step) {
            MlSfdSystemServer();
            clock.AdvanceMicro(16667);
            // A frame stays up for more than one step, so a number already seen is skipped and
            // each frame is read once.
            if (!(m->m_status & MLSFD_STATUS_READY) || m->GetFrame()->fno == lastFno)
                continue;
            lastFno = m->GetFrame()->fno;
            // Texture 0 holds the luminance plane in plane mode and the whole picture in RGBA
            // mode, so the bars can be read from it in both.
            const int bars = TextureBars(m->m_texName[0], plane != 0, 64, 48);
            EXPECT_EQ(40 + lastFno, bars) << "frame " << lastFno;
            shown.push_back(bars);
        }
        EXPECT_TRUE(m->m_status & MLSFD_STATUS_FINISHED);
        // At 30 frames a second against 60 steps, every frame is on screen once.
        ASSERT_EQ(12u, shown.size());
        // The last frame is number 11, so its bars read 40 + 11 = 51.
        EXPECT_EQ(51, shown.back());
        if (plane) {
            // The chroma planes of the grey bars sit at the middle value.
            std::vector<uint8_t> cr(32 * 24);
            glBindTexture(GL_TEXTURE_2D, m->m_texName[1]);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, cr.data());
            EXPECT_NEAR(128, cr[5 * 32 + 5], 4);
        }
        // The object is wound down before the next pass starts its own movie in the same system.
        m->Destroy();
        for (int i = 0; i < 4; ++i)
            MlSfdSystemServer();
        _hyObjectManagerServer();
    }
}

// Plane rows are tightly packed: a width that is not a multiple of 4 (66, chroma 33)
// must still land row for row, and the caller's unpack alignment is left as it was.
TEST_F(MlSfdDisplayGl, PlaneRowsOfAnyWidthLandUnsheared)
{
    MovieSpec spec;
    spec.width = 66;
    spec.frames = 4;
    std::string odd = SfdPackProgramStream(SfdEncodeMovieEs(spec), "");
    auto* m = new MlSfdSimple(odd.data(), static_cast<unsigned>(odd.size()));
    m->m_plane = 1;
    MlSfdParam p = MlSfdGameParam();
    p.ftype = MWSFD_FTYPE_SFD_NOSOUND;
    p.max_width = 66;
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    // With an alignment of 8, GL would take a 33-byte chroma row as 40 bytes apart and a 66-byte
    // row as 72. The upload has to set its own value to read the packed rows correctly, and this
    // unusual one shows whether it is put back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    int frames = 0, lastFno = -1;
    for (int step = 0; step < 20 && !(m->m_status & MLSFD_STATUS_FINISHED); ++step) {
        MlSfdSystemServer();
        clock.AdvanceMicro(16667);
        if (!(m->m_status & MLSFD_STATUS_READY) || m->GetFrame()->fno == lastFno)
            continue;
        lastFno = m->GetFrame()->fno;
        ++frames;
        MwsfdYccPlane pl;
        // Finds the three planes inside the current frame's buffer, so the textures are compared
        // with the very bytes they were uploaded from.
        mwPlyCalcYccPlane(m->GetFrame()->bufadr, 66, 48, &pl);
        const struct {
            const uint8_t* decoded;
            int width, height;
        } planes[3] = {{pl.y, pl.y_width, 48}, {pl.cr, pl.cr_width, 24}, {pl.cb, pl.cb_width, 24}};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(planes[i].width, TexSize(m->m_texName[i], GL_TEXTURE_WIDTH)) << i;
            std::vector<uint8_t> px(size_t(planes[i].width) * planes[i].height);
            // The read back needs packed rows as well, or GL would pad each 33-byte row and the
            // comparison would fail on a good texture.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, px.data());
            // Rows are counted rather than checked one by one, so a sheared plane gives one
            // failure instead of dozens.
            int wrongRows = 0;
            for (int row = 0; row < planes[i].height; ++row)
                wrongRows += !std::equal(px.begin() + row * planes[i].width, px.begin() + (row + 1) * planes[i].width,
                                         planes[i].decoded + row * planes[i].width);
            EXPECT_EQ(0, wrongRows) << "plane " << i << ", frame " << m->GetFrame()->fno;
        }
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(8, alignment) << "the caller's alignment is back";
    }
    EXPECT_EQ(4, frames);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m->Destroy();
    for (int i = 0; i < 4; ++i)
        MlSfdSystemServer();
    _hyObjectManagerServer();
}

// Checks sizes straight after PlayStart, with no server run and so no frame shown. The height
// comes from the parameters, not from the 48-line movie: a max_height of 480 in this composition
// mode gives 480 / 2 = 240, both in GetHeight and in the texture itself.
TEST_F(MlSfdDisplayGl, AlphaFullMoviesGetHalfHighTextures)
{
    auto* m = new MlSfdSimple(movie.data(), static_cast<unsigned>(movie.size()));
    MlSfdParam p = MlSfdGameParam();
    p.ftype = MWSFD_FTYPE_SFD_NOSOUND;
    p.compo_mode = MWSFD_COMPO_ALPHFULL;
    p.max_height = 480;
    p.buf_fmt = MWSFD_BUFFMT_MB_ARGB8888;
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    EXPECT_EQ(64, m->GetWidth());
    EXPECT_EQ(240, m->GetHeight());
    EXPECT_EQ(240, TexSize(m->m_texName[0], GL_TEXTURE_HEIGHT));
    m->Destroy();
    for (int i = 0; i < 4; ++i)
        MlSfdSystemServer();
    _hyObjectManagerServer();
}

} // namespace
