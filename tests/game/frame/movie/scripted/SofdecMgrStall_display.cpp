// When a movie counts as over, with the player scripted frame by frame: the last
// picture decoded, a decoder that stalls just before the end of the last movie
// (given up 30 frames past the file's count), and one that stalls anywhere (given up
// 300 frames past it). The display is needed for the planes' textures only.
#include <gtest/gtest.h>

#include "tests/sofdec/scripted/MwPlyFake.h"

#include <cstdint>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"
#include "sofdec/MlSfdBase.h"
#include "sofdec/MlSfdSimple.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/TempDir.h"

namespace {

HyEnv* savedUiEnv = nullptr;

constexpr int kFirst = 0;  // st1_01
constexpr int kSecond = 8; // st1_05
constexpr int kW = 16, kH = 16;

class SofdecMgrStall : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Open(64));
        g_ply = MwPlyFake{};
        g_ply.header.playable = 1;
        g_ply.header.ftype = MWSFD_FTYPE_SFD_NOSOUND;
        g_ply.header.width = kW;
        g_ply.header.height = kH;
        g_ply.header.fps = 60000;
        g_ply.workSize = 1 << 20;
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        // Only the analysis reads them; the scripted player answers for their contents.
        dir.Write("sfd/st1_01.sfd", std::string(20480, '\0'));
        dir.Write("sfd/st1_05.sfd", std::string(20480, '\0'));
        IzFileServerAssign("fsys+", IZFS_DEVICE_HOST, dir.path().c_str(), IZFS_ACCESS_ADX);
        IzAdxInitParameter adx{};
        adx.maxOpenFile = 7;
        ASSERT_EQ(1, IzAdxSystemInit(&adx, 1));
        ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        pFrameRateMgr->m_StepF = 1.0f;
        g_CPauseMgr.Init();
        tasks = new MlTaskSystem;
        mgr = new_SofdecMgr(new MlTask(tasks));
        ASSERT_NE(nullptr, mgr);
    }
    void TearDown() override
    {
        delete tasks;
        MlSfdSystemServer();
        SofdecMgr_DeleteShader();
        MlSfdSystemFinish();
        IzAdxSystemFinish();
        IzFileServerFinish();
        FrameRateMgr_Finish();
        window.Close();
    }
    // The frame the player hands out next: entry `concat`, its picture `fno`.
    void Hand(int concat, int fno)
    {
        MwsfdFrmObj f{};
        f.bufadr = planes.data();
        f.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420;
        f.width = kW;
        f.height = kH;
        f.fno = fno;
        f.concat_cnt = concat;
        f.fno_per_file = fno;
        g_ply.frames.push_back(f);
    }
    void Frame()
    {
        IzFileServerExecute();
        IzAdxSystemExecute();
        tasks->ExecMain();
        tasks->ExecDraw();
        MlSfdSystemServer();
        HySystemEndFrame();
        HySystemBeginFrame();
    }
    // Loads the channel (with the given follow-ups), plays it and runs until it plays.
    void Start(const std::vector<int>& next)
    {
        SofdecMgr_Load(0, kFirst, 0, SFD_TYPE_NORMAL);
        for (int m : next)
            SofdecMgr_LoadNext(0, m);
        SofdecMgr_Play(0);
        for (int i = 0; i < 30 && mgr->m_Channel[0].state != 3; ++i)
            Frame();
        ASSERT_EQ(3, mgr->m_Channel[0].state);
    }

    HyWindowFramework window;
    TempDir dir;
    std::vector<uint8_t> planes = std::vector<uint8_t>(kW * kH * 2, 128);
    MlTaskSystem* tasks = nullptr;
    CSofdecMgr* mgr = nullptr;
};

TEST_F(SofdecMgrStall, TheLastPictureEndsTheMovie)
{
    g_ply.entryFrm = {24};
    Start({});
    const auto& c = mgr->m_Channel[0];
    for (int fno = 0; fno < 23; ++fno) {
        Hand(0, fno);
        Frame();
        ASSERT_EQ(1, SofdecMgr_IsPlay(0)) << fno;
    }
    Hand(0, 23);
    Frame();
    EXPECT_EQ(0, SofdecMgr_IsPlay(0)) << "picture T - 1 decoded";
    EXPECT_LT(c.time, 30.0f);
}

TEST_F(SofdecMgrStall, AMovieStalledBeforeItsEndIsOverThirtyFramesPastItsCount)
{
    g_ply.entryFrm = {24};
    Start({});
    const auto& c = mgr->m_Channel[0];
    for (int fno = 0; fno < 22; ++fno) { // stalls two pictures before its end
        Hand(0, fno);
        Frame();
    }
    int frames = 0;
    while (SofdecMgr_IsPlay(0) && frames < 400) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(54.0f, c.time) << "given up when the counter reached 24 + 30";
    EXPECT_EQ(21, c.movie->GetFrame()->fno_per_file);
}

TEST_F(SofdecMgrStall, AStallAnywhereElseIsOverThreeHundredFramesPastTheCount)
{
    // First of two: its end alone never ends the queue; a stall does, late.
    g_ply.entryFrm = {10, 24};
    Start({kSecond});
    const auto& c = mgr->m_Channel[0];
    ASSERT_EQ(2, c.queueLength);
    for (int fno = 0; fno < 10; ++fno) {
        Hand(0, fno);
        Frame();
        ASSERT_EQ(1, SofdecMgr_IsPlay(0)) << "the first movie's last picture does not end the queue";
    }
    int frames = 0;
    while (SofdecMgr_IsPlay(0) && frames < 400) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(310.0f, c.time) << "10 + 300";
    EXPECT_EQ(0, c.part);

    // The queue moves on: the counter and cue index restart with the second movie,
    // whose own count then applies.
    Start({kSecond});
    for (int fno = 0; fno < 10; ++fno) {
        Hand(0, fno);
        Frame();
    }
    Hand(1, 0);
    Frame();
    Frame(); // the manager's step sees the frame the server handed out the frame before
    EXPECT_EQ(1, c.part);
    EXPECT_EQ(0.0f, c.time);
    EXPECT_EQ(0, c.cursor);
    for (int fno = 1; fno < 23; ++fno) {
        Hand(1, fno);
        Frame();
        ASSERT_EQ(1, SofdecMgr_IsPlay(0)) << fno;
    }
    Hand(1, 23);
    Frame();
    EXPECT_EQ(0, SofdecMgr_IsPlay(0));
}

TEST_F(SofdecMgrStall, AnErrorDuringPlayEndsTheMovieAndDrawsNothing)
{
    EnvMgrInit();
    auto* env = new HyEnv(16, 4);
    // A bare environment in place of the manager's UI one, put back before it goes.
    savedUiEnv = g_EnvMgr->m_Env[15];
    g_EnvMgr->m_Env[15] = env;
    g_ply.entryFrm = {24};
    Start({});
    Hand(0, 0);
    Frame();
    // The manager's steps alone, to see what its Draw queued.
    auto Queued = [&] {
        tasks->ExecMain();
        tasks->ExecDraw();
        const int used = env->m_main.used;
        MlSfdSystemServer();
        HySystemEndFrame();
        HySystemBeginFrame();
        return used;
    };
    EXPECT_EQ(2, Queued()) << "the black quad and the movie's";
    EXPECT_EQ(1, SofdecMgr_IsPlay(0));
    g_ply.stat = MWSFD_STAT_ERROR;
    Queued();
    EXPECT_EQ(0, SofdecMgr_IsPlay(0));
    EXPECT_EQ(0, Queued());
    g_EnvMgr->m_Env[15] = savedUiEnv;
    EnvMgrExit();
    delete env;
}

TEST_F(SofdecMgrStall, AStartThePlayerRefusesEndsTheMovie)
{
    g_ply.createFails = true;
    SofdecMgr_Load(0, kFirst, 0, SFD_TYPE_NORMAL);
    SofdecMgr_Play(0);
    for (int i = 0; i < 30 && SofdecMgr_IsPlay(0); ++i)
        Frame();
    EXPECT_EQ(0, SofdecMgr_IsPlay(0)) << "not held in the loaded state for ever";
    EXPECT_EQ(1, mgr->m_Channel[0].failed);
    EXPECT_TRUE(g_ply.Called("CreateSofdec"));
}

} // namespace
