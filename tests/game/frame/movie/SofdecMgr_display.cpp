// The movie manager over the real player on a manual clock, with movies made at test
// time and the colour-composing pair written by the content kit: each frame runs the
// manager's Main and Draw, the movie server, and renders the UI environment into a
// 640 x 640 window whose top 640 x 480 is the 2D layout.
#include <gtest/gtest.h>

#include <GL/gl.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyScreen.h"
#include "platform/PlSfd.h"
#include "platform/PlSystem.h"
#include "sofdec/MlSfdBase.h"
#include "sofdec/MlSfdSimple.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "system/iz_timer.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/content/CkShaderPairs.h"

namespace {

HyEnv* savedUiEnv = nullptr;

constexpr int kSide = 640;
constexpr int kLayoutW = 640, kLayoutH = 480; // resolution type 1
constexpr unsigned kLayoutType = 1;

// Movie numbers whose files the fixture writes.
constexpr int kSingle = 0;  // st1_01: 12 pictures numbered 0..11
constexpr int kCued = 2;    // st1_04: 12 pictures; its first subtitle starts at frame 5
constexpr int kSecond = 8;  // st1_05: 6 pictures numbered 100..105
constexpr int kTiles = 72;  // adv_all: colour tiles, 128 x 96
constexpr int kMissing = 9; // st1_05_2: no file

MovieSpec Numbered(int frames, int first)
{
    MovieSpec s;
    s.frames = frames;
    s.firstNumber = first;
    s.fps = 60;
    return s;
}

struct Cue {
    int textNo;
    float time;
};
std::vector<Cue> g_cues;
int g_cueAnswer = 1;
int RecordCue(int textNo, float time)
{
    g_cues.push_back({textNo, time});
    return g_cueAnswer;
}

class SofdecMgrDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Open(kSide));
        PlSetClock(&clock);
        PlSfdUseThread(0);
        IzTimerInitialize(nullptr);
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        dir.Write("sfd/st1_01.sfd", SfdPackProgramStream(SfdEncodeMovieEs(Numbered(12, 0)), ""));
        dir.Write("sfd/st1_04.sfd", SfdPackProgramStream(SfdEncodeMovieEs(Numbered(12, 0)), ""));
        dir.Write("sfd/st1_05.sfd", SfdPackProgramStream(SfdEncodeMovieEs(Numbered(6, 100)), ""));
        MovieSpec tiles = Numbered(4, 0);
        tiles.width = 128;
        tiles.height = 96;
        tiles.tiles = true;
        dir.Write("sfd/adv_all.sfd", SfdPackProgramStream(SfdEncodeMovieEs(tiles), ""));
        const CkShaderPair* yuv = CkFindShaderPair("YUVCompose");
        dir.Write("dat/YUVCompose.dat0", yuv->vertex);
        dir.Write("dat/YUVCompose.dat1", yuv->fragment);
        IzFileServerAssign("fsys+", IZFS_DEVICE_HOST, dir.path().c_str(), IZFS_ACCESS_ADX);
        IzFileServerAssign("shader+", IZFS_DEVICE_HOST, (dir / "dat/").c_str(), IZFS_ACCESS_STDIO);
        IzAdxInitParameter adx{};
        adx.maxOpenFile = 7;
        ASSERT_EQ(1, IzAdxSystemInit(&adx, 1));
        ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
        SetResolutionType(kLayoutType);
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        pFrameRateMgr->m_StepF = 1.0f;
        g_CPauseMgr.Init();
        EnvMgrInit();
        env = new HyEnv(64, 4);
        env->m_camera = new HyCamera;
        env->m_screen = new HyScreen;
        // A bare environment in place of the manager's UI one, put back before it goes.
        savedUiEnv = g_EnvMgr->m_Env[15];
        g_EnvMgr->m_Env[15] = env;
        tasks = new MlTaskSystem;
        root = new MlTask(tasks);
        mgr = new_SofdecMgr(root);
        ASSERT_NE(nullptr, mgr);
        g_cues.clear();
        g_cueAnswer = 1;
    }
    void TearDown() override
    {
        g_SofdecSubTitleEntry = nullptr;
        delete tasks; // the manager with it, and its movies are released
        MlSfdSystemServer();
        EXPECT_EQ(nullptr, pSofdecMgr);
        EXPECT_EQ(0, MlSfdIsExistInstance()) << "the released movies were deleted";
        SofdecMgr_DeleteShader();
        MlSfdSystemFinish();
        IzAdxSystemFinish();
        IzFileServerFinish();
        g_EnvMgr->m_Env[15] = savedUiEnv;
        EnvMgrExit();
        // Its camera and screen are framework objects: the object manager deletes them
        // when the window's framework ends.
        env->m_camera->Destroy();
        env->m_screen->Destroy();
        delete env;
        FrameRateMgr_Finish();
        g_CPauseMgr.Init();
        SetResolutionType(RESOLUTION_INITIAL_TYPE);
        PlSfdUseThread(1);
        PlSetClock(nullptr);
        window.Close();
    }

    // One game frame: the manager's Main and Draw, the movie server, the UI
    // environment rendered over a blue clear (read back when `pixels` is given).
    void Frame(std::vector<uint8_t>* pixels = nullptr)
    {
        IzFileServerExecute();
        IzAdxSystemExecute();
        tasks->ExecMain();
        tasks->ExecDraw();
        MlSfdSystemServer();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        env->Render(1);
        glFinish();
        if (pixels) {
            pixels->resize(size_t(kSide) * kSide * 4);
            glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
        }
        HySystemEndFrame();
        HySystemBeginFrame();
        clock.AdvanceMicro(frameMicros);
    }
    int FramesUntilState(int channel, int state, int limit = 60)
    {
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (mgr->m_Channel[channel].state == state)
                return n;
        }
        return -1;
    }
    // The RGBA of layout point (x, y) (top-left origin) in a read-back frame.
    static std::array<int, 4> At(const std::vector<uint8_t>& px, int x, int y)
    {
        const size_t i = (size_t(kSide - 1 - y) * kSide + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    // The bars shown in the layout's middle row band.
    static int BarsShown(const std::vector<uint8_t>& px)
    {
        std::vector<uint8_t> row(size_t(kLayoutW) * 4);
        for (int x = 0; x < kLayoutW; ++x) {
            const auto c = At(px, x, kLayoutH / 2);
            for (int k = 0; k < 4; ++k)
                row[size_t(x) * 4 + size_t(k)] = uint8_t(c[size_t(k)]);
        }
        return ReadBarsRgba(row.data(), 0, kLayoutW, 1);
    }
    MlSfdSimple* Movie(int channel) const { return mgr->m_Channel[channel].movie; }

    HyWindowFramework window;
    PlManualClock clock;
    uint64_t frameMicros = 16667; // the length of one game frame on the clock
    TempDir dir;
    HyEnv* env = nullptr;
    MlTaskSystem* tasks = nullptr;
    MlTask* root = nullptr;
    CSofdecMgr* mgr = nullptr;
};

TEST_F(SofdecMgrDisplay, AMoviePassesItsStatesAndEndsWithItsLastPicture)
{
    ASSERT_NE(0u, YUV_prog) << "the pair compiled and linked";
    SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
    const auto& c = mgr->m_Channel[0];
    EXPECT_EQ(1, c.state);
    EXPECT_EQ(1, SofdecMgr_IsPlay(0)) << "before anything was decoded";
    EXPECT_EQ(env, Movie(0)->GetEnv());
    EXPECT_EQ(0xFFFFu, Movie(0)->GetSortGroup());
    EXPECT_EQ(-1.0f, Movie(0)->GetPosition()->z);
    ASSERT_LT(0, FramesUntilState(0, 2));
    EXPECT_EQ(1, Movie(0)->IsPause()) << "held at its first frame";
    std::vector<uint8_t> px;
    for (int i = 0; i < 5; ++i)
        Frame(&px);
    EXPECT_EQ(2, c.state) << "nothing starts it without a request";
    EXPECT_EQ(1, SofdecMgr_IsPlay(0));
    EXPECT_EQ(-1.0f, mgr->GetFrame(0));
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), At(px, 320, 240)) << "nothing drawn while held";

    SofdecMgr_Play(0);
    Frame(&px);
    EXPECT_EQ(3, c.state);
    EXPECT_EQ(0, Movie(0)->IsPause());
    std::vector<int> shown;
    int frames = 1;
    while (SofdecMgr_IsPlay(0) && frames < 60) {
        Frame(&px);
        shown.push_back(BarsShown(px));
        ++frames;
    }
    EXPECT_EQ(0, SofdecMgr_IsPlay(0));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(11, shown.back()) << "the last picture is on screen when it ends";
    EXPECT_EQ(11.0f, mgr->GetFrame(0));
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1], shown[i]) << i;
    EXPECT_GT(c.time, 10.0f);

    SofdecMgr_Release(0);
    EXPECT_EQ(0, c.state);
    EXPECT_EQ(nullptr, Movie(0));
    EXPECT_EQ(0, SofdecMgr_IsPlay(0));
    Frame(&px);
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), At(px, 320, 240)) << "a released channel draws nothing";
}

TEST_F(SofdecMgrDisplay, ASlowGameEndsTheMovieOnItsLastPictureNotOnTheCounter)
{
    // Game frames far longer than the movie's: the player skips pictures, and the
    // counter gains only its largest step (4) a frame, so waiting on the counter's
    // grace (12 + 30) would hold the movie over ten frames past its end.
    const struct {
        uint64_t micros;
        // Frames of play the pictures alone take, plus one: the manager reads the
        // frame the movie server handed out the frame before.
        int maxFrames;
    } cases[] = {
        {100000, 3},  // 6 pictures a frame: picture 11 is never due on the dot
        {1000000, 2}, // every picture due at the first step
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.micros);
        SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
        ASSERT_LT(0, FramesUntilState(0, 2));
        SofdecMgr_Play(0);
        Frame();
        const auto& c = mgr->m_Channel[0];
        ASSERT_EQ(3, c.state);
        pFrameRateMgr->m_StepF = 4.0f;
        frameMicros = k.micros;
        std::vector<uint8_t> px;
        int frames = 0;
        while (SofdecMgr_IsPlay(0) && frames < 30) {
            Frame(&px);
            ++frames;
        }
        EXPECT_EQ(0, SofdecMgr_IsPlay(0));
        EXPECT_LE(frames, k.maxFrames);
        EXPECT_EQ(11, BarsShown(px)) << "the last picture is on screen";
        EXPECT_LT(c.time, 42.0f) << "ended by the picture, not by the counter";
        SofdecMgr_Release(0);
        pFrameRateMgr->m_StepF = 1.0f;
        frameMicros = 16667;
    }
}

TEST_F(SofdecMgrDisplay, TheProgramIsBuiltOnceAndAMissingPairStillDrawsTheQuad)
{
    const unsigned program = YUV_prog;
    ASSERT_NE(0u, program);
    delete tasks;
    tasks = new MlTaskSystem;
    mgr = new_SofdecMgr(new MlTask(tasks));
    EXPECT_EQ(program, YUV_prog) << "a later manager keeps the program";
    EXPECT_EQ(int32_t(program), mgr->m_Shader.program);

    EXPECT_EQ(0, SofdecMgr_DeleteShader());
    EXPECT_EQ(0u, YUV_prog);
    EXPECT_EQ(0, SofdecMgr_DeleteShader()) << "nothing left to delete";
    IzFileServerUnassign("shader+");
    IzFileServerAssign("shader+", IZFS_DEVICE_HOST, (dir / "none/").c_str(), IZFS_ACCESS_STDIO);
    delete tasks;
    tasks = new MlTaskSystem;
    IzErrorCapture errors;
    mgr = new_SofdecMgr(new MlTask(tasks));
    EXPECT_EQ(0u, YUV_prog);
    EXPECT_EQ(0, mgr->m_Shader.program);
    EXPECT_NE(std::string::npos, errors.Take().find("SHADER_SIZE YUVCompose.dat0:0x0  YUVCompose.dat1:0x0"));
    // Without the program the quad is still drawn (by the fixed pipeline, the planes
    // uncomposed), without a GL error.
    SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Play(0);
    ASSERT_LT(0, FramesUntilState(0, 3));
    std::vector<uint8_t> px;
    for (int i = 0; i < 4; ++i)
        Frame(&px);
    const auto middle = At(px, 320, 240);
    EXPECT_EQ(middle[0], middle[2]) << "grey, not the blue clear";
    EXPECT_GT(middle[0], 0) << "not the black under the movie";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(SofdecMgrDisplay, AQueueEndsWithItsLastMovie)
{
    SofdecMgr_Load(1, kSingle, 0, SFD_TYPE_NORMAL);
    SofdecMgr_LoadNext(1, kSecond);
    SofdecMgr_LoadNext(1, SFD_MOVIE_COUNT); // no such movie
    const auto& c = mgr->m_Channel[1];
    ASSERT_EQ(2, c.queueLength);
    EXPECT_EQ(kSecond, c.queue[1]);
    SofdecMgr_Play(1);
    std::vector<uint8_t> px;
    std::vector<int> shown, parts;
    int playing = 0;
    for (int i = 0; i < 90 && (playing == 0 || SofdecMgr_IsPlay(1)); ++i) {
        Frame(&px);
        if (c.state == 3) {
            ++playing;
            shown.push_back(BarsShown(px));
            parts.push_back(c.part);
        }
    }
    EXPECT_EQ(0, SofdecMgr_IsPlay(1));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(105, shown.back()) << "the second movie's last picture";
    EXPECT_EQ(1, parts.back());
    // The first movie's end did not end the queue: the second one played whole.
    EXPECT_NE(std::find(shown.begin(), shown.end(), 11), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), 100), shown.end());
    EXPECT_LT(c.time, 8.0f) << "the counter restarted with the second movie";
}

TEST_F(SofdecMgrDisplay, APlayRequestedBeforeTheDataIsReadyShowsBlackMeanwhile)
{
    std::vector<uint8_t> px;
    SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
    Frame(&px);
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), At(px, 320, 240)) << "no black without a request";
    SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Play(0);
    const auto& c = mgr->m_Channel[0];
    ASSERT_EQ(1, c.state);
    Frame(&px);
    // The analysis reads through the file server: the first frame is still loading.
    ASSERT_EQ(1, c.state);
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 255}), At(px, 320, 240));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 255}), At(px, 639, 479)) << "over the whole display";
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), At(px, 320, 500)) << "below the display";
    int frames = 0;
    while (c.state != 3 && frames < 60) {
        Frame(&px);
        ++frames;
    }
    ASSERT_EQ(3, c.state) << "the request took effect once the movie was ready";
    for (int i = 0; i < 3; ++i)
        Frame(&px);
    EXPECT_GE(BarsShown(px), 0);
    EXPECT_LE(BarsShown(px), 3) << "the movie from its start";
}

TEST_F(SofdecMgrDisplay, PauseLevelAndRequestHoldAPlayingMovie)
{
    SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Play(0);
    ASSERT_LT(0, FramesUntilState(0, 3));
    for (int i = 0; i < 3; ++i)
        Frame();
    const auto& c = mgr->m_Channel[0];
    struct {
        const char* what;
        uint16_t level;
        unsigned request;
        int held;
    } cases[] = {
        {"caption pause", 1, 0, 1}, {"continue countdown", 2, 0, 1}, {"running", 0, 0, 0},
        {"requested", 0, 1, 1},     {"both", 2, 1, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = k.level;
        SofdecMgr_Pause(0, k.request);
        Frame();
        const float time = c.time;
        const float frame = mgr->GetFrame(0);
        Frame();
        Frame();
        EXPECT_EQ(k.held, Movie(0)->IsPause());
        if (k.held) {
            EXPECT_EQ(time, c.time);
            EXPECT_EQ(frame, mgr->GetFrame(0));
        } else {
            EXPECT_GT(c.time, time);
        }
        EXPECT_EQ(1, SofdecMgr_IsPlay(0));
        // Back to the start of the movie for the next case.
        SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
        g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 0;
        SofdecMgr_Play(0);
        ASSERT_LT(0, FramesUntilState(0, 3));
        Frame();
    }
    SofdecMgr_Pause(0, 1);
    Frame();
    ASSERT_EQ(1, Movie(0)->IsPause());
    SofdecMgr_Play(0);
    Frame();
    EXPECT_EQ(0, Movie(0)->IsPause()) << "a play request clears the pause request";
}

TEST_F(SofdecMgrDisplay, SubtitleCuesFollowTheMovieAndWaitOutAPause)
{
    g_SofdecSubTitleEntry = RecordCue;
    SofdecMgr_Load(0, kCued, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Play(0);
    ASSERT_LT(0, FramesUntilState(0, 3));
    const auto& c = mgr->m_Channel[0];
    int frames = 0;
    while (g_cues.empty() && frames < 20 && Movie(0)->GetFrame()->fno_per_file < 3) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(g_cues.empty()) << "the first cue starts at frame 5";
    SofdecMgr_Pause(0, 1);
    for (int i = 0; i < 10; ++i)
        Frame();
    const int heldAt = Movie(0)->GetFrame()->fno_per_file;
    EXPECT_LT(heldAt, 5);
    EXPECT_TRUE(g_cues.empty());
    // The movie passes frame 5 while the game's pause holds the manager's step; the
    // cue is given with the first step after.
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 1;
    SofdecMgr_Pause(0, 0);
    Movie(0)->SetPause(0);
    for (int i = 0; i < 8; ++i) {
        clock.AdvanceMicro(16667);
        MlSfdSystemServer();
    }
    ASSERT_GE(Movie(0)->GetFrame()->fno_per_file, 5);
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 0;
    Frame();
    ASSERT_EQ(1u, g_cues.size());
    EXPECT_EQ(12, g_cues[0].textNo);
    EXPECT_EQ(100.0f, g_cues[0].time);
    EXPECT_EQ(1, c.cursor);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(1u, g_cues.size()) << "the next cue starts at frame 130";

    // Without a subtitle manager the cue is dropped and the cursor still moves on.
    g_SofdecSubTitleEntry = nullptr;
    g_cues.clear();
    SofdecMgr_Load(0, kCued, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Play(0);
    ASSERT_LT(0, FramesUntilState(0, 3));
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(1, c.cursor);
    EXPECT_TRUE(g_cues.empty());
}

TEST_F(SofdecMgrDisplay, TheQuadIsStretchedByTypeOnBothLayouts)
{
    struct {
        unsigned resolution;
        eSfdType type;
        float w, h, d;
    } cases[] = {
        {1, SFD_TYPE_NORMAL, 640, 480, 0},      {1, SFD_TYPE_LETTERBOX, 640, 480, 0},
        {1, SFD_TYPE_BAND, 640, 480, -30},      {13, SFD_TYPE_NORMAL, 1280, 768, 0},
        {13, SFD_TYPE_LETTERBOX, 1280, 768, 96}, {13, SFD_TYPE_BAND, 1280, 768, 36},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "resolution " << k.resolution << " type " << int(k.type));
        SetResolutionType(k.resolution);
        delete tasks;
        MlSfdSystemServer();
        tasks = new MlTaskSystem;
        mgr = new_SofdecMgr(new MlTask(tasks));
        SofdecMgr_Load(1, kSingle, 0, k.type);
        const KfTextureVertex* q = mgr->m_Channel[1].quad;
        const float want[4][4] = {{0, -k.d, 0, 0}, {k.w, -k.d, 1, 0}, {0, k.h + k.d, 0, 1}, {k.w, k.h + k.d, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(want[i][0], q[i].x) << i;
            EXPECT_EQ(want[i][1], q[i].y) << i;
            EXPECT_EQ(want[i][2], q[i].u) << i;
            EXPECT_EQ(want[i][3], q[i].v) << i;
        }
    }
    SetResolutionType(kLayoutType);

    // Out of range: nothing changes.
    SofdecMgr_Load(0, SFD_MOVIE_COUNT, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Load(2, kSingle, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Load(-1, kSingle, 0, SFD_TYPE_NORMAL);
    EXPECT_EQ(nullptr, Movie(0));
    EXPECT_EQ(0, mgr->m_Channel[0].state);
    EXPECT_EQ(0, SofdecMgr_IsPlay(2));
    EXPECT_EQ(0, SofdecMgr_IsPlay(-1));
}

TEST_F(SofdecMgrDisplay, AttractModesStartMoviesSilentWhenTheirSoundIsOff)
{
    // A controller without mode tasks: only its mode number matters here.
    static INITFUNCTBL_TYPE noModes[MAINMODE_NUM + 1] = {};
    CModeCtrl* ctrl = new CModeCtrl(tasks, noModes, 0);
    struct {
        int mode;
        bool configured; // a configuration manager not yet started says sound on
        int volume;
    } cases[] = {
        {8, false, 0}, {8, true, 0}, {1, false, -960}, {1, true, 0}, {6, false, -960}, {5, true, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << (k.configured ? " sound on" : " sound off"));
        ctrl->SetMode(k.mode);
        if (k.configured)
            ConfigMgr_Init(kLayoutW, kLayoutH);
        ASSERT_EQ(k.configured ? 1 : 0, ConfigMgr_GetAdverSound());
        SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
        ASSERT_LT(0, FramesUntilState(0, 2));
        EXPECT_EQ(k.volume, Movie(0)->GetVolume());
        ConfigMgr_Finish();
    }
    DeleteMainMode();
}

TEST_F(SofdecMgrDisplay, AFailedAnalysisEndsTheMovieAndDrawsNothing)
{
    SofdecMgr_Load(0, kMissing, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Play(0);
    std::vector<uint8_t> px;
    for (int i = 0; i < 40 && SofdecMgr_IsPlay(0); ++i)
        Frame(&px);
    EXPECT_EQ(0, SofdecMgr_IsPlay(0)) << "not held in the loaded state for ever";
    Frame(&px);
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), At(px, 320, 240)) << "no black screen either";
    SofdecMgr_Release(0);
    EXPECT_EQ(0, mgr->m_Channel[0].failed + mgr->m_Channel[0].state);
}

TEST_F(SofdecMgrDisplay, PlayReclaimsMemoryFirstWithinOneFrame)
{
    // Pages freed in all, the last pass's count, passes; the time is the timer's count
    // from the start to the last pass.
    struct {
        const char* what;
        std::vector<int> counts;
        uint64_t usPerPass;
        int total, last, passes;
    } cases[] = {
        {"until little is left", {300, 200, 100, 50}, 10, 600, 100, 3},
        {"nothing to take", {0}, 0, 0, 0, 1},
        {"out of time", {200, 200, 200, 200}, 9000, 400, 200, 2},
    };
    SofdecMgr_Load(0, kSingle, 0, SFD_TYPE_NORMAL);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        size_t next = 0;
        std::vector<int> asked;
        PlSetMemswapCollector([&](int pages) {
            asked.push_back(pages);
            clock.AdvanceMicro(k.usPerPass);
            return next < k.counts.size() ? k.counts[next++] : 0;
        });
        mgr->m_Channel[0].playReq = 0;
        const uint64_t start = IzTimerGetCount();
        testing::internal::CaptureStderr();
        SofdecMgr_Play(0);
        const std::string err = testing::internal::GetCapturedStderr();
        const int us = int(IzTimerCountToMicro(IzTimerGetCount() - start));
        PlSetMemswapCollector(nullptr);
        EXPECT_NEAR(double(k.usPerPass * asked.size()), double(us), double(asked.size()));
        char want[128];
        snprintf(want, sizeof want, "AppGarbageCollectionOnce:[%d(%dKB)][%d][%dus][%d]\n", k.total, k.total * 4, k.last,
                 us, k.passes);
        EXPECT_EQ(want, err);
        EXPECT_EQ(std::vector<int>(asked.size(), 256), asked);
        EXPECT_EQ(1, mgr->m_Channel[0].playReq);
    }
    // Without a manager nothing is reclaimed.
    delete tasks;
    tasks = new MlTaskSystem;
    bool called = false;
    PlSetMemswapCollector([&](int) {
        called = true;
        return 0;
    });
    testing::internal::CaptureStderr();
    SofdecMgr_Play(0);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    PlSetMemswapCollector(nullptr);
    EXPECT_FALSE(called);
}

// The composed picture against libswscale's exact conversion (full chroma, accurate
// rounding; its faster paths are biased by up to two steps) of the same planes, read
// back from the movie's own textures: every pixel of the 5x magnified 128 x 96 frame whose
// neighbourhood has one colour (away from the tile edges, where GL's and swscale's
// resampling differ) lies within one step per channel.
TEST_F(SofdecMgrDisplay, TheComposedPictureMatchesLibswscale)
{
    SofdecMgr_Load(0, kTiles, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Play(0);
    ASSERT_LT(0, FramesUntilState(0, 3));
    std::vector<uint8_t> px;
    Frame(&px);
    Frame(&px);
    MlSfdSimple* m = Movie(0);
    ASSERT_TRUE(m->m_status & MLSFD_STATUS_READY);
    constexpr int W = 128, H = 96;
    std::vector<uint8_t> planes[3] = {std::vector<uint8_t>(size_t(W) * H), std::vector<uint8_t>(size_t(W / 2) * H / 2),
                                      std::vector<uint8_t>(size_t(W / 2) * H / 2)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_2D, m->m_texName[i]); // Y, Cr, Cb
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, planes[i].data());
    }
    SwsContext* sws = sws_getContext(W, H, AV_PIX_FMT_YUV420P, W, H, AV_PIX_FMT_RGB24, SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP, nullptr, nullptr,
                                     nullptr);
    ASSERT_NE(nullptr, sws);
    std::vector<uint8_t> rgb(size_t(W) * H * 3);
    const uint8_t* src[3] = {planes[0].data(), planes[2].data(), planes[1].data()};
    const int srcStride[3] = {W, W / 2, W / 2};
    uint8_t* dst[1] = {rgb.data()};
    const int dstStride[1] = {W * 3};
    sws_scale(sws, src, srcStride, 0, H, dst, dstStride);
    sws_freeContext(sws);

    auto Ref = [&](int x, int y, int k) { return int(rgb[(size_t(y) * W + size_t(x)) * 3 + size_t(k)]); };
    int compared = 0, worst = 0, clamped = 0;
    for (int y = 0; y < kLayoutH; ++y) {
        for (int x = 0; x < kLayoutW; ++x) {
            const int sx = x * W / kLayoutW, sy = y * H / kLayoutH;
            if (sx < 1 || sy < 1 || sx >= W - 1 || sy >= H - 1)
                continue;
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                    for (int k = 0; k < 3; ++k)
                        uniform = uniform && Ref(sx + dx, sy + dy, k) == Ref(sx, sy, k);
            if (!uniform)
                continue;
            const auto got = At(px, x, y);
            for (int k = 0; k < 3; ++k) {
                const int diff = std::abs(got[size_t(k)] - Ref(sx, sy, k));
                worst = std::max(worst, diff);
                clamped += Ref(sx, sy, k) == 0 || Ref(sx, sy, k) == 255;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, kLayoutW * kLayoutH / 4);
    EXPECT_GT(clamped, 0) << "the tiles reach past the studio range";
    EXPECT_LE(worst, 1);
}

} // namespace
