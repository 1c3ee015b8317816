// The title and the tutorial's captions on a real display of the cabinet's size (640 x
// 480 and 1280 x 768), under the game's mode controller, render environments and
// cameras, over the generated banks 67 and 181 loaded by the data manager: the frame of
// the 2-D layer read back shows the title's two labelled cells (scene 8 in the middle,
// scene 7 below it) in the animation bank of the screen ratio, and the first caption's
// cell above the middle; the advertise's main board id line a glyph cell a character,
// and no id on the baseboard's line without a baseboard, also where its script shows
// them after its movie on a slow game. A cell is told from its neighbours' by its text,
// read against the atlas. The demo plays the kit's movie of its turn and screen ratio
// through the movie manager and the real player, with the mixer pulled a frame of sound
// a frame, and ends when the movie has played out. The tutorial, over the generated
// data tree, shoots and kills its script's zako alike in two runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/GunGameHost.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/movie/SfdNameTbl.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/Advertise.h"
#include "game/screen/BootSprite.h"
#include "game/screen/Demo.h"
#include "game/screen/Tutorial.h"
#include "platform/PlSfd.h"
#include "platform/PlSound.h"
#include "sofdec/MlSfdBase.h"
#include "sofdec/MlSfdSimple.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "system/varn/iz_arcadeserver.h"
#include "task/MlTask.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/fixtures/MixMeasure.h"
#include "tests/game/screen/ScreenDisplayKit.h"
#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/content/CkMovie.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/content/CkShaderPairs.h"

namespace {

// The bank files, written once for the whole program (their atlases take a while).
const std::string& AttractLogoBytes()
{
    static const std::string bytes = CkWriteBank(CkBankLists(CkLogoBank(), CK_LOGO_BANK));
    return bytes;
}
const std::string& AttractTutorialBytes()
{
    static const std::string bytes = CkWriteBank(CkBankLists(CkTutorialBank(), CK_TUTORIAL_BANK));
    return bytes;
}

class AttractScreensDisplay : public ScreenDisplayTest {
protected:
    void SetUp() override
    {
        OpenDisplay();
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        clock.AdvanceMicro(5 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
        banks.WriteBytes(CK_LOGO_BANK, AttractLogoBytes());
        banks.WriteBytes(CK_TUTORIAL_BANK, AttractTutorialBytes());
        // The title's effect bank without an effect: the sprites are what is read here.
        banks.Write(CK_TITLE_BANK, {{CkEmptyItem()}});
        tasks = new MlTaskSystem;
        ctrl = new CModeCtrl(tasks, MainModeInitFuncTbl, 0);
        ctrl->m_pModeTask->Kill();
        ctrl->m_pModeTask = nullptr;
    }
    void TearDown() override
    {
        DeleteMainMode();
        CloseMovies();
        delete tasks;
        demorecbuf[TUTORIAL_DEMO_ROW] = GunDemoRecord{};
        GunMgrHost_Install(nullptr);
        FrameRateMgr_Finish();
        CloseDisplay();
    }
    void Logic(bool draw = true)
    {
        tasks->ExecPre();
        tasks->ExecMain();
        if (draw)
            tasks->ExecDraw();
        tasks->ExecPost();
        tasks->ExecCleanUp();
        clock.AdvanceMicro(uint64_t(ticksPerFrame) * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
    }
    // The kit's movie `movie` and the composing shader pair in a private "fsys+", the
    // movie and sound servers run on the test's thread.
    void OpenMovies(int movie)
    {
        const CkMovieDesc* desc = nullptr;
        for (const CkMovieDesc& d : CK_ATTRACT_MOVIES)
            if (d.movie == movie)
                desc = &d;
        ASSERT_NE(nullptr, desc);
        const std::string bytes = CkMakeMovie(*desc);
        ASSERT_FALSE(bytes.empty()) << "the kit's movie writer";
        fsys.Write(CkMoviePath(*desc), bytes);
        const CkShaderPair* yuv = CkFindShaderPair("YUVCompose");
        ASSERT_NE(nullptr, yuv);
        fsys.Write("dat/YUVCompose.dat0", yuv->vertex);
        fsys.Write("dat/YUVCompose.dat1", yuv->fragment);
        ASSERT_EQ(1, IzFileServerAssign("fsys+", IZFS_DEVICE_HOST, fsys.path().c_str(), IZFS_ACCESS_ADX));
        ASSERT_EQ(1, IzFileServerAssign("shader+", IZFS_DEVICE_HOST, (fsys / "dat/").c_str(), IZFS_ACCESS_STDIO));
        PlSfdUseThread(0);
        PlSoundUseThread(0);
        IzAdxInitParameter adx{};
        adx.maxOpenFile = 7;
        ASSERT_EQ(1, IzAdxSystemInit(&adx, 1));
        ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
        moviesOpen = true;
    }
    void CloseMovies()
    {
        if (!moviesOpen)
            return;
        moviesOpen = false;
        SofdecMgr_DeleteShader();
        MlSfdSystemFinish();
        IzAdxSystemFinish();
        IzFileServerUnassign("shader+");
        IzFileServerUnassign("fsys+");
        PlSoundUseThread(1);
        PlSfdUseThread(1);
    }
    // A game frame with movies: the servers, the tasks, the frame's sound pulled from
    // the mixer.
    void MovieFrame(bool draw = true)
    {
        IzFileServerExecute();
        IzAdxSystemExecute();
        ClearFrame();
        Logic(draw);
        MlSfdSystemServer();
        MixPull(PL_SOUND_RATE * ticksPerFrame / 300);
        HySystemEndFrame();
        HySystemBeginFrame();
    }
    // Enters the mode, loads its banks and runs frames until `shown` holds; the frame
    // read back, top row first, RGB.
    template <class Shown> std::vector<uint8_t> ShowMode(int mode, Shown shown)
    {
        ctrl->SetNextMode(mode);
        while (ctrl->m_ReqChange)
            Logic();
        // Textures go up through the texture server, which the flush runs.
        g_pJobMgr->Flush();
        for (int i = 0; i < 20 && !shown(); ++i) {
            ClearFrame();
            Logic();
            // Frames not read back leave their queues behind: a fresh frame each time.
            HySystemEndFrame();
            HySystemBeginFrame();
        }
        EXPECT_TRUE(shown());
        ClearFrame();
        Logic();
        return ReadBack(BOOTSCREEN_ENV);
    }
    // Ink mismatches of a magnified cell whose top-left corner is (left, top).
    static int Mismatches(const std::vector<uint8_t>& frame, unsigned width, int left, int top, const CkPicture& atlas,
                          const CkPictureLayout& layout, int crop, CkRgba paper)
    {
        return LabelInkMismatches(frame, width, float(left), float(top), CK_LOGO_MAGNIFY, atlas,
                                  CkCellArea(layout, uint32_t(crop)), paper);
    }

    MlTaskSystem* tasks = nullptr;
    CModeCtrl* ctrl = nullptr;
    // Platform clock ticks (1/300 s) a frame: 5 is a frame at 60 Hz.
    int ticksPerFrame = 5;
    TempDir fsys;
    bool moviesOpen = false;
};

TEST_P(AttractScreensDisplay, TitleShowsBothLabelledCellsInTheBankOfTheRatio)
{
    const ScreenDisplaySize s = GetParam();
    const int bank = s.width == 1280 ? 0 : 3;
    const std::vector<uint8_t> frame =
        ShowMode(MAINMODE_TITLE, [&] { return ctrl->m_pModeTask && (ctrl->m_pModeTask->GetFlags() & BOOTSCREEN_READY); });
    const CkPictureLayout layout = CkLogoAtlasLayout(10);
    const CkPicture atlas = CkLogoAtlas(CK_LOGO_TEXTURE_LANGUAGE0);
    const int cellW = int(layout.cellWidth * CK_LOGO_MAGNIFY), cellH = int(layout.cellHeight * CK_LOGO_MAGNIFY);
    const int left = int(s.width) / 2 - cellW / 2;
    struct {
        int scene;
        float drop;
    } cases[] = {{8, 0.0f}, {7, CK_LOGO_TITLE_DROP}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << k.scene << " at " << s.width << "x" << s.height);
        const int top = int(float(s.height) / 2.0f * (1.0f + 2.0f * k.drop)) - cellH / 2;
        const CkRgba paper = CkLogoColour(k.scene, CK_LOGO_TEXTURE_LANGUAGE0);
        const int own = Mismatches(frame, s.width, left, top, atlas, layout, CkLogoCropId(k.scene, bank), paper);
        const int otherScene =
            Mismatches(frame, s.width, left, top, atlas, layout, CkLogoCropId(15 - k.scene, bank), paper);
        // The paper of the scene and texture fills the cell (its corner is the frame).
        const uint8_t* inside = &frame[(size_t(top + cellH - 6) * s.width + size_t(left + cellW - 20)) * 3];
        EXPECT_NEAR(paper.r, inside[0], 12);
        EXPECT_NEAR(paper.g, inside[1], 12);
        EXPECT_NEAR(paper.b, inside[2], 12);
        EXPECT_GT(otherScene, 2 * own + 6) << "the other scene's text would differ";
        // The bank's text is read on scene 8, whose dark ink reads back sharper than
        // scene 7's light ink; both players play the same bank.
        if (k.scene == 8) {
            const int otherBank =
                Mismatches(frame, s.width, left, top, atlas, layout, CkLogoCropId(k.scene, bank == 0 ? 3 : 0), paper);
            EXPECT_LE(own, 4) << "scene " << k.scene << " bank " << bank << " read back";
            EXPECT_GT(otherBank, 2 * own + 6) << "the other ratio's bank would differ";
        }
    }
}

TEST_P(AttractScreensDisplay, TutorialShowsItsFirstCaptionAboveTheMiddle)
{
    const ScreenDisplaySize s = GetParam();
    const bool wide = s.width == 1280;
    const int bank = wide ? g_iTutorialAnimBanks[0][0] : g_iTutorialAnimBanks_VGA[0][0];
    const std::vector<uint8_t> frame = ShowMode(MAINMODE_TUTORIAL, [&] {
        auto* tut = static_cast<CTutorial*>(ctrl->m_pModeTask);
        return tut && tut->m_CaptionState == 1;
    });
    const CkPictureLayout layout = CkTutorialAtlasLayout();
    const CkPicture atlas = CkTutorialAtlas(CK_TUTORIAL_TEXTURE_LANGUAGE0);
    const int cellW = int(layout.cellWidth * CK_LOGO_MAGNIFY), cellH = int(layout.cellHeight * CK_LOGO_MAGNIFY);
    const int left = int(s.width) / 2 - cellW / 2;
    // The captions stand a quarter of the height above the middle.
    const int top = int(float(s.height) / 2.0f * (1.0f - 0.5f)) - cellH / 2;
    const CkRgba paper = CkTutorialColour(3, CK_TUTORIAL_TEXTURE_LANGUAGE0);
    const int own = Mismatches(frame, s.width, left, top, atlas, layout, CkTutorialCropId(3, bank), paper);
    const int closing = Mismatches(frame, s.width, left, top, atlas, layout, CkTutorialCropId(3, bank + 1), paper);
    const int sub = Mismatches(frame, s.width, left, top, atlas, layout, CkTutorialCropId(2, bank), paper);
    EXPECT_LE(own, 4) << "caption bank " << bank << " read back";
    EXPECT_GT(closing, 2 * own + 6) << "the closing bank would differ";
    EXPECT_GT(sub, 2 * own + 6) << "a sub-caption would differ";
}

// The advertise's id lines in a frame read back: the main board's line with `id`
// read glyph by glyph (each cell read best as its own character's, a space blank), the
// baseboard's line its title alone.
void ExpectAdvertiseIdLines(const std::vector<uint8_t>& frame, ScreenDisplaySize s, const char* id)
{
    const bool wide = s.width == 1280;
    const int cropsItem = CkLogoCropsItem(CK_LOGO_GLYPH_SCENE);
    const CkPictureLayout layout = CkLogoAtlasLayout(cropsItem);
    const CkPicture atlas = CkLogoAtlas(CkLogoTextureItem(cropsItem));
    const CkRgba paper = CkLogoColour(CK_LOGO_GLYPH_SCENE, CkLogoTextureItem(cropsItem));
    const int x = wide ? 378 : 157, advance = wide ? 20 : 13;
    const int mainY = wide ? 584 : 360, baseY = wide ? 624 : 390;
    auto mismatches = [&](int at, int y, int glyph) {
        const int bank = wide ? glyph : ADVERTISE_GLYPH_COUNT + glyph;
        return LabelInkMismatches(frame, s.width, float(x + at * advance), float(y), 1.0f, atlas,
                                  CkCellArea(layout, uint32_t(CkLogoCropId(CK_LOGO_GLYPH_SCENE, bank))), paper);
    };
    auto glyphOf = [](char c) { return int(std::strchr(ADVERTISE_GLYPHS, c) - ADVERTISE_GLYPHS); };
    auto lit = [&](int at, int y) {
        int n = 0;
        for (int py = y; py < y + 16; ++py)
            for (int px = x + at * advance; px < x + at * advance + 12; ++px) {
                const uint8_t* p = &frame[(size_t(py) * s.width + size_t(px)) * 3];
                n += p[0] + p[1] + p[2] > 60;
            }
        return n;
    };
    const std::string line = std::string("MAIN BD ID ") + id;
    for (int i = 0; i < int(line.size()); ++i) {
        SCOPED_TRACE(testing::Message() << "character " << i << " '" << line[size_t(i)] << "'");
        if (line[size_t(i)] == ' ') {
            EXPECT_EQ(0, lit(i, mainY)) << "a blank cell";
            continue;
        }
        // Read back as the glyph cell that fits best: it must be this character's.
        const int glyph = glyphOf(line[size_t(i)]);
        const int own = mismatches(i, mainY, glyph);
        EXPECT_LE(own, 3);
        for (int g = 0; g < ADVERTISE_GLYPH_COUNT; ++g) {
            if (g != glyph) {
                EXPECT_LT(own, mismatches(i, mainY, g)) << "read as '" << ADVERTISE_GLYPHS[g] << "'";
            }
        }
    }
    // No baseboard: the second line ends after its title, no id drawn.
    EXPECT_LE(mismatches(0, baseY, glyphOf('B')), 3) << "the second line shows";
    for (int i = 10; i < 10 + 16; ++i)
        EXPECT_EQ(0, lit(i, baseY)) << "no id at " << i;
}

TEST_P(AttractScreensDisplay, AdvertiseShowsTheMainBoardIdACharacterACellAndNoBaseboardId)
{
    ARCADE_CONTEXT* ctx = IzArcadeServerGetSharedContext();
    const AM_SYSDATAwH_STATIC saved = ctx->staticRecord;
    const char id[] = "AB12-CD34-EF56-G";
    std::memcpy(ctx->staticRecord.m_MainBoardId, id, 16);
    banks.Load(CK_LOGO_BANK);
    const std::vector<uint8_t> frame = ShowMode(MAINMODE_ADVER, [&] {
        if (!g_pAdvertise)
            return false;
        if (g_pAdvertise->m_IdTime <= 0.0f)
            Advertise_ShowSerialID();
        return g_pAdvertise->m_IdTime > 0.0f;
    });
    ASSERT_STREQ((std::string("MAIN BD ID ") + id).c_str(), g_pAdvertise->m_MainBoardLine);
    EXPECT_STREQ("BASE BD ID ", g_pAdvertise->m_BaseBoardLine);
    ExpectAdvertiseIdLines(frame, GetParam(), id);
    ctx->staticRecord = saved;
}

// The advertise as its script plays it over the generated data tree: the room, the
// movie played to its last picture, then the board ids, which must show over the room
// and not under the movie's last picture. A slow game, as on a loaded machine: frames
// of four steps, each with its four steps of sound mixed.
TEST_P(AttractScreensDisplay, AdvertiseScriptShowsTheBoardIdsOnceItsMovieHasPlayed)
{
    ARCADE_CONTEXT* ctx = IzArcadeServerGetSharedContext();
    const AM_SYSDATAwH_STATIC saved = ctx->staticRecord;
    const char id[] = "AB12-CD34-EF56-G";
    std::memcpy(ctx->staticRecord.m_MainBoardId, id, 16);
    ASSERT_EQ(1, IzFileServerUnassign("data+"));
    ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, VARN_FS_DIR "/test/", IZFS_ACCESS_STDIO));
    OpenMovies(72);
    ticksPerFrame = 20;
    ctrl->SetNextMode(MAINMODE_ADVER);
    while (ctrl->m_ReqChange)
        MovieFrame(false);
    ASSERT_NE(nullptr, g_pAdvertise);
    ASSERT_NE(nullptr, pSofdecMgr);
    // Undrawn frames up to the ids, the script's banks loaded as they are asked for.
    int frames = 0, lastPicture = -1;
    while (g_pAdvertise->m_IdTime <= 0.0f && frames < 600) {
        if (JobMgr_GetNumQueuedJob() != 0)
            g_pJobMgr->Flush();
        MovieFrame(false);
        lastPicture = std::max(lastPicture, int(pSofdecMgr->GetFrame(0)));
        ++frames;
    }
    ASSERT_GT(g_pAdvertise->m_IdTime, 0.0f) << "the script asked for the ids after " << frames << " frames";
    EXPECT_EQ(CK_MOVIE_FRAMES - 1, lastPicture) << "the movie played to its last picture first";
    ClearFrame();
    Logic();
    ExpectAdvertiseIdLines(ReadBack(BOOTSCREEN_ENV), GetParam(), id);
    ctx->staticRecord = saved;
}

TEST_P(AttractScreensDisplay, DemoEndsWhenItsMoviePlayedOutLongBeforeTheFrameLimit)
{
    const ScreenDisplaySize s = GetParam();
    // The first turn: the first movie of the screen's ratio class.
    const int movie = s.width == 1280 ? 73 : 76;
    OpenMovies(movie);
    const int savedTurn = s_demoCnt;
    s_demoCnt = 0;
    auto frame = [&] { MovieFrame(); };
    ctrl->SetNextMode(MAINMODE_DEMO);
    while (ctrl->m_ReqChange)
        frame();
    auto* demo = static_cast<CDemo*>(ctrl->m_pModeTask);
    ASSERT_NE(nullptr, demo);
    ASSERT_NE(nullptr, pSofdecMgr);
    EXPECT_EQ(movie, pSofdecMgr->m_Channel[DEMO_MOVIE_CHANNEL].queue[0]);
    int frames = 0, lastFrame = -1, playingFrames = 0;
    while (!ctrl->m_ReqChange && frames < 1400) {
        frame();
        ++frames;
        const float f = pSofdecMgr->GetFrame(DEMO_MOVIE_CHANNEL);
        if (f >= 0.0f) {
            EXPECT_GE(int(f), lastFrame) << "the movie runs forward";
            lastFrame = int(f);
            ++playingFrames;
        }
    }
    EXPECT_TRUE(ctrl->m_ReqChange);
    EXPECT_EQ(MAINMODE_RANKING, ctrl->m_NextMode);
    EXPECT_EQ(1, demo->m_Started);
    EXPECT_EQ(CK_MOVIE_FRAMES - 1, lastFrame) << "played to its last picture";
    EXPECT_GE(playingFrames, CK_MOVIE_FRAMES - 2) << "at its own rate";
    // The movie's 120 frames and its start, far short of the mode's 1200.
    EXPECT_GE(frames, CK_MOVIE_FRAMES);
    EXPECT_LT(frames, CK_MOVIE_FRAMES + 30);
    EXPECT_LT(demo->m_Frame, 1200);
    EXPECT_EQ(1, s_demoCnt) << "the next turn";
    // The movie manager goes with the demo, and the movie with it.
    ctrl->SetNextMode(MAINMODE_RATING_GO);
    while (ctrl->m_ReqChange)
        frame();
    EXPECT_EQ(nullptr, pSofdecMgr);
    MlSfdSystemServer();
    EXPECT_EQ(0, MlSfdIsExistInstance()) << "the released movie was deleted";
    CloseMovies();
    s_demoCnt = savedTurn;
}

// What player 1 did in the tutorial so far: shots fired, zako killed (every kind).
struct TutorialTally {
    int shots = 0, kills = 0;
    bool operator==(const TutorialTally&) const = default;
};

// The tutorial over the generated data tree with the resident banks in, as the game
// runs it: its script places the room and creates its zako, and the recording's gun
// shoots them. Two runs up to the same point (the tutorial's timer past 600, four
// captions in) shoot and kill alike, and the sweep kills a zako. One screen size is
// enough: the ratio changes only the captions' banks.
TEST_P(AttractScreensDisplay, TutorialReplayShootsItsZakoAlikeEveryRun)
{
    if (GetParam().width != 640)
        GTEST_SKIP() << "run on the 640 x 480 screen";
    ASSERT_EQ(1, IzFileServerUnassign("data+"));
    ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, VARN_FS_DIR "/test/", IZFS_ACCESS_STDIO));
    for (int bank = 0; bank < DATABANK_NUM; ++bank)
        if (DataBankTypeTable[bank].type == 0 || DataBankTypeTable[bank].type == 1)
            banks.Load(bank);
    g_pJobMgr->Flush();
    // The gun manager asks the game which mode runs, to replay the tutorial's row.
    GunMgr_InstallGameHost();
    const auto play = [&] {
        TutorialTally t;
        ctrl->SetNextMode(MAINMODE_TUTORIAL);
        while (ctrl->m_ReqChange)
            Logic(false);
        g_pJobMgr->Flush();
        auto* tut = static_cast<CTutorial*>(ctrl->m_pModeTask);
        for (int i = 0; i < 2000 && tut->m_Timer <= 600.0f; ++i)
            Logic(false);
        EXPECT_GT(tut->m_Timer, 600.0f);
        EXPECT_NE(nullptr, pEnemyMgr) << "the script's zako have a manager";
        if (pPlayerMgr && pPlayerMgr->m_pPlayer[0])
            for (int stage = 0; stage < PLAYER_STAGES; ++stage) {
                const CPlayer* p = pPlayerMgr->m_pPlayer[0];
                t.shots += p->m_Counter[1][stage];
                for (int kind = 6; kind < PLAYER_COUNTER_KINDS; ++kind)
                    t.kills += p->m_Counter[kind][stage];
            }
        ctrl->SetNextMode(MAINMODE_RATING_GO);
        while (ctrl->m_ReqChange)
            Logic(false);
        g_pJobMgr->Flush();
        return t;
    };
    const TutorialTally first = play(), second = play();
    EXPECT_GT(first.shots, 0);
    EXPECT_GE(first.kills, 1) << "the sweep crosses the zako";
    EXPECT_EQ(first.shots, second.shots);
    EXPECT_EQ(first.kills, second.kills);
}

INSTANTIATE_TEST_SUITE_P(Cabinets, AttractScreensDisplay, ScreenDisplayCabinets(), ScreenDisplayName);

} // namespace
