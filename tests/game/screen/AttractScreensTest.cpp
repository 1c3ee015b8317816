// The title, advertise, tutorial and demo screens under the game's own mode controller
// and mode table, on a manual clock (a frame step of 2 unless the mode fixes it), over
// banks the content kit writes (the atlases left out: they need a display) loaded by
// the job queue when the test says so, with the effect library, the recording cue
// players, music and voice archives with one stream each, and the game's gun host: the
// title's wait for its banks, its count from then, its freeze, its banks' release and
// its call on the voice channel; the advertise's end by its script, its
// language variable, the ids shown only once bank 67 is in and counted in the draw
// pass, the glyph banks by ratio and character and the id lines; the tutorial's
// caption timeline in both ratio classes, a pause from outside, leaving mid-caption,
// the replay row during and after, and a recording that is too short; the demo's
// rotation, its music by turn, its sound scan and its end without a movie and without
// a movie manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ArAdxPort.h"
#include "audio/ArSystem.h"
#include "board/am_lib.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/GunGameHost.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/sound/DemoSoundBuf.h"
#include "game/frame/ui/UiGameHost.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/Advertise.h"
#include "game/screen/Demo.h"
#include "game/screen/SpriteScreen.h"
#include "game/screen/Title.h"
#include "game/screen/Tutorial.h"
#include "game/screen/TutorialRecording.h"
#include "game/stage/events/EvtMgr.h"
#include "kf_varn/KfMath.h"
#include "platform/PlAdx.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSystem.h"
#include "system/IzFileServer.h"
#include "system/iz_timer.h"
#include "system/varn/iz_arcadeserver.h"
#include "task/MlTask.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/MovieServer.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/fixtures/TempDir.h"
#include "tests/game/effect/EffectKit.h"
#include "tests/game/screen/ModeScreenRig.h"
#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkTutorialRecording.h"
#include "tools/contentkit/formats/CkAfs.h"
#include "tools/contentkit/writers/CkEffect.h"

namespace {

// Draws of the game's generator from `from` to `to` (at most 64), -1 when not reached.
int DrawsFrom(uint64_t from, uint64_t to)
{
    for (int n = 0; n <= 64; ++n, ZellRandomStep(&from))
        if (from == to)
            return n;
    return -1;
}

// Bank 181 up to its recording (atlases left out); `recording` replaces item 5.
std::vector<CkItem> AttractTutorialItems(const std::string& recording)
{
    std::vector<CkItem> list;
    for (int s = 0; s < CK_TUTORIAL_SCENES; ++s)
        list.emplace_back("HCSC", Dblk::WriteScene(CkTutorialScene(s)).Bytes());
    list.emplace_back("HCSA", Dblk::WriteTexCrops(CkTutorialCrops()).Bytes());
    list.emplace_back("HSND", recording);
    return list;
}

class AttractScreensTest : public ModeScreenRig {
protected:
    void SetUp() override
    {
        ModeScreenRig::SetUp();
        movies.Open();
        library.Open();
        sound.Open();
        banks.Write(CK_TITLE_BANK, CkTitleBank().lists);
        banks.Write(CK_TUTORIAL_BANK, {AttractTutorialItems(CkWriteTutorialRecording())});
        GunMgr_InstallGameHost();
        savedSeed_ = _zell_random_seed;
        savedSeedI_ = _zell_random_seed_int;
        savedKf_ = KfRandomSeed(0);
        KfRandomSeed(savedKf_);
        savedKfI_ = KfRandomSeedI(0);
        KfRandomSeedI(savedKfI_);
        savedDemo_ = s_demoCnt;
    }
    void TearDown() override
    {
        // The modes' managers go with the tree, before the sound and effect libraries.
        DeleteMainMode();
        delete tasks;
        tasks = nullptr;
        movies.Close();
        sound.Close();
        if (streams_)
            IzFileServerUnassign("bgm+");
        ModeScreenRig::TearDown();
        library.Close();
        GunMgrHost_Install(nullptr);
        g_CPauseMgr.InitLevel();
        demorecbuf[TUTORIAL_DEMO_ROW] = GunDemoRecord{};
        Advertise_Finish_flag = 0;
        s_demoCnt = savedDemo_;
        _zell_random_seed = savedSeed_;
        _zell_random_seed_int = savedSeedI_;
        KfRandomSeed(savedKf_);
        KfRandomSeedI(savedKfI_);
    }
    // Leaves through the controller (its kill frame frees the mode's banks).
    void Leave()
    {
        ctrl->SetNextMode(MAINMODE_RATING_GO);
        while (ctrl->m_ReqChange)
            Frame();
        banks.Steps();
    }

    // The advertise script's end, and only that, ends the mode: the title is asked for
    // in the frame that sees it.
    void EndsWithTheScript()
    {
        EXPECT_FALSE(ctrl->m_ReqChange);
        Advertise_Finish_flag = 1;
        Frame();
        EXPECT_TRUE(ctrl->m_ReqChange);
        EXPECT_EQ(MAINMODE_TITLE, ctrl->m_NextMode);
        Leave();
        EXPECT_EQ(nullptr, g_pAdvertise);
        Advertise_Finish_flag = 0;
    }
    // The sound manager reopened over music and voice archives that hold one stream
    // each (music file `music`, voice file `voice`): every other file is not a stream,
    // so a start of any other file ends in an error instead of playing.
    void SoundWithStreams(int music, int voice)
    {
        sound.Close();
        const std::string tone = SfdEncodeAdx(SfdToneFrames(440, 48000, 4800, 2), 2, 48000);
        std::vector<std::string> bgm(28, std::string("not a stream")), voices(220, std::string("not a stream"));
        bgm[size_t(music)] = tone;
        voices[size_t(voice)] = tone;
        streamDir_.Write("bgm/bgm.afs", CkMakeAfsArchive(bgm));
        streamDir_.Write("bgm/voice.afs", CkMakeAfsArchive(voices));
        if (!streams_) {
            ASSERT_EQ(1, IzFileServerAssign("bgm+", IZFS_DEVICE_HOST, (streamDir_ / "bgm").c_str(), IZFS_ACCESS_ADX));
        }
        streams_ = true;
        sound.Open();
    }
    // The stream port `port` plays (started, without an error).
    static bool PortPlays(unsigned port)
    {
        ArServerExecute();
        const int stat = ArAdxStatusGet(port);
        return (stat == ADXT_STAT_PREP || stat == ADXT_STAT_PLAYING) && ArAdxErrorCodeGet(port) == 0;
    }

    EffectKitLibrary library;
    RecordingSoundMgr sound;
    MovieServer movies;

private:
    TempDir streamDir_;
    bool streams_ = false;
    uint64_t savedSeed_ = 0, savedSeedI_ = 0, savedKf_ = 0, savedKfI_ = 0;
    int savedDemo_ = 0;
};

// ---- Title ----

TEST_F(AttractScreensTest, TitleCountsFromItsBanksThenAsksOnceAndFreezes)
{
    Enter(MAINMODE_TITLE);
    auto* title = static_cast<CTitle*>(ctrl->m_pModeTask);
    ASSERT_NE(nullptr, pAcrPlayMgr) << "its own managers";
    ASSERT_NE(nullptr, pLightMgr);
    // Banks still queued: job flag 0 is down, nothing is built, nothing counts.
    for (int i = 0; i < 300; ++i)
        Frame();
    EXPECT_FALSE(Ready(title));
    EXPECT_EQ(0.0f, title->m_Timer);
    EXPECT_FALSE(ctrl->m_ReqChange);
    EXPECT_EQ(nullptr, pAcrPlayMgr->m_slot[0]) << "the effect waits for the banks";
    banks.Steps();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(67));
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(CK_TITLE_BANK));
    // Ready in the next Pre, with bank 180's effect playing; 2 units a frame from that
    // frame: 211 frames pass 420.
    Frame();
    EXPECT_TRUE(Ready(title));
    ASSERT_NE(nullptr, pAcrPlayMgr->m_slot[0]) << "bank 180's effect plays";
    const SAcrPlayCreateParam& play = pAcrPlayMgr->m_slot[0]->m_param;
    EXPECT_EQ(0, play.mode);
    EXPECT_EQ(180, play.bank);
    EXPECT_EQ(0, play.abdaItem);
    EXPECT_EQ(1, play.abrsItem);
    EXPECT_EQ(5, play.env);
    EXPECT_EQ(0, play.loop);
    EXPECT_EQ(211 - 1, FramesUntilRequest(1000));
    EXPECT_TRUE(Ready(title));
    EXPECT_EQ(MAINMODE_TUTORIAL, ctrl->m_NextMode);
    EXPECT_FLOAT_EQ(422.0f, title->m_Timer);
    EXPECT_EQ(3, title->m_PlayerA.GetAnimBankNo());
    EXPECT_EQ(3, title->m_PlayerB.GetAnimBankNo());
    // Frozen from that frame: no time, no sprite frame, no second request.
    const float frameA = title->m_PlayerA.GetFrame();
    ctrl->m_ReqChange = 0;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(422.0f, title->m_Timer);
    EXPECT_EQ(frameA, title->m_PlayerA.GetFrame()) << "nothing drawn";
    EXPECT_FALSE(ctrl->m_ReqChange);
    EXPECT_EQ(ML_TASK_FLAG_ALL_OFF, title->GetFlags() & ML_TASK_FLAG_ALL_OFF);
}

// A pause holds the title, the logo and the advertise screen where they are: no time,
// no sprite frame, no id countdown, no next mode, though they still draw; all goes on
// once it is over.
TEST_F(AttractScreensTest, APauseHoldsTheAttractScreensWhereTheyStand)
{
    auto pause = [](uint16_t level) { g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = level; };
    for (int mode : {MAINMODE_TITLE, MAINMODE_LOGO, MAINMODE_ADVER}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        PlRemoveFile(MODECTRL_WARNING_MARKER);
        PlRemoveFile(MODECTRL_LOGO_MARKER);
        Enter(mode);
        MlTask* screen = ctrl->m_pModeTask;
        banks.Load(67);
        banks.Steps();
        Frame();
        CCsPlayer* sprite = nullptr;
        float* time = nullptr;
        if (mode == MAINMODE_TITLE) {
            sprite = &static_cast<CTitle*>(screen)->m_PlayerA;
            time = &static_cast<CTitle*>(screen)->m_Timer;
        } else if (mode == MAINMODE_LOGO) {
            sprite = &static_cast<CLogoScreen*>(screen)->m_Player;
        } else {
            ASSERT_EQ(1, g_pAdvertise->ShowSerialID());
            time = &g_pAdvertise->m_IdTime;
            Advertise_Finish_flag = 1;
        }
        ASSERT_TRUE(mode == MAINMODE_ADVER || Ready(screen));
        pause(1);
        const float frame = sprite ? sprite->GetFrame() : 0.0f;
        const float held = time ? *time : 0.0f;
        for (int i = 0; i < 300; ++i)
            Frame();
        if (sprite) {
            EXPECT_EQ(frame, sprite->GetFrame());
        }
        if (time) {
            EXPECT_EQ(held, *time);
        }
        EXPECT_FALSE(ctrl->m_ReqChange);
        EXPECT_EQ(mode, GetMainMode()) << "no next mode was asked for";
        pause(0);
        Frame();
        if (sprite) {
            EXPECT_NE(frame, sprite->GetFrame());
        }
        if (time) {
            EXPECT_NE(held, *time);
        }
        EXPECT_NE(0, FramesUntilRequest(1000));
        Advertise_Finish_flag = 0;
        Leave();
    }
}

TEST_F(AttractScreensTest, TitleLeadsByRegionAndPicksItsBankByRatioAndFreesItsBanks)
{
    struct {
        int region;
        unsigned width, height;
        int next, bank;
    } cases[] = {
        {0, 640, 480, MAINMODE_TUTORIAL, 3},
        {1, 1280, 768, MAINMODE_RATING_AD, 0},
        {2, 1024, 768, MAINMODE_TUTORIAL, 3},
    };
    autoLoad = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "region " << k.region << " " << k.width << "x" << k.height);
        SetRegion(k.region);
        Reconfigure(k.width, k.height);
        Enter(MAINMODE_TITLE);
        auto* title = static_cast<CTitle*>(ctrl->m_pModeTask);
        EXPECT_EQ(211, FramesUntilRequest(1000));
        EXPECT_EQ(k.next, ctrl->m_NextMode);
        EXPECT_EQ(k.bank, title->m_PlayerA.GetAnimBankNo());
        EXPECT_EQ(k.bank, title->m_PlayerB.GetAnimBankNo());
        // Killed on its own, without the controller's release of the mode's banks.
        title->Kill();
        ctrl->m_pModeTask = nullptr;
        tasks->ExecCleanUp();
        banks.Steps();
        EXPECT_EQ(0, DataMgr_IsLoadDataBank(67));
        EXPECT_EQ(0, DataMgr_IsLoadDataBank(CK_TITLE_BANK));
        ctrl->m_ReqChange = 0;
        Leave();
    }
}

TEST_F(AttractScreensTest, TitleCallsItsVoiceOnChannelOneOnceItsBanksAreIn)
{
    // Music file 0 is a stream too: a call on the wrong archive or channel would play it.
    SoundWithStreams(0, 0xDB);
    Enter(MAINMODE_TITLE);
    auto* title = static_cast<CTitle*>(ctrl->m_pModeTask);
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_FALSE(Ready(title));
    ArServerExecute();
    EXPECT_EQ(ADXT_STAT_STOP, ArAdxStatusGet(1)) << "no call while the banks load";
    banks.Steps();
    Frame();
    ASSERT_TRUE(Ready(title));
    EXPECT_TRUE(PortPlays(1)) << "voice file 219 on channel 1: status " << ArAdxStatusGet(1) << " error "
                              << ArAdxErrorCodeGet(1);
    EXPECT_EQ(ADXT_STAT_STOP, ArAdxStatusGet(0)) << "channel 0 left alone";
    Leave();
}

// ---- Advertise ----

TEST_F(AttractScreensTest, AdvertiseEndsWithItsScriptAndKeepsTheLanguageVariable)
{
    struct {
        int region;
        int32_t language;
    } cases[] = {{0, 291}, {1, 292}, {2, 292}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "region " << k.region);
        SetRegion(k.region);
        Enter(MAINMODE_ADVER);
        ASSERT_NE(nullptr, g_pAdvertise);
        ASSERT_NE(nullptr, pEvtMgr) << "the mode's gameplay managers";
        EXPECT_EQ(EVENT_KIND_ADVERTISE, pEvtMgr->m_Main.kind) << "extra script 1 runs";
        EXPECT_EQ(0, Advertise_Finish_flag);
        Frame();
        EXPECT_EQ(k.language, pEvtMgr->GetVar(4));
        EndsWithTheScript();
    }
}

TEST_F(AttractScreensTest, AdvertiseShowsTheIdsOnlyOnceBank67IsInCountingInTheDrawPass)
{
    Enter(MAINMODE_ADVER);
    CAdvertise* adv = g_pAdvertise;
    ASSERT_NE(nullptr, adv);
    // The script waits for its banks (nothing loads here): stopped, so that the counts
    // below are the screen's own.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(0.0f, adv->m_IdTime);
    pEvtMgr->m_Main.mode = 1;
    // The event command's way in, while the bank is not in: lost.
    Advertise_ShowSerialID();
    EXPECT_EQ(0.0f, adv->m_IdTime);
    EXPECT_EQ(0, adv->ShowSerialID());
    banks.Load(67);
    banks.Steps();
    Advertise_ShowSerialID();
    EXPECT_EQ(ADVERTISE_ID_TIME, adv->m_IdTime);
    ASSERT_NE(nullptr, adv->m_pScene);
    EXPECT_EQ(adv->m_pCrops, adv->m_Player.GetTexCrops());
    EXPECT_EQ(3000, adv->m_Player.m_priority);
    // Frames without their draw pass leave the time alone; each drawn frame takes 2.
    Frame(false);
    Frame(false);
    EXPECT_EQ(ADVERTISE_ID_TIME, adv->m_IdTime);
    int drawn = 0;
    while (adv->m_IdTime > 0.0f && drawn < 1000) {
        Frame();
        ++drawn;
    }
    EXPECT_EQ(120, drawn);
    Leave();
}

// Bank 67 missing or damaged: a show request is lost with a line naming the bank, and
// the script's end still ends the mode.
TEST_F(AttractScreensTest, AdvertiseWithoutItsGlyphsShowsNothingAndStillEnds)
{
    IzErrorCapture printed;
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "damaged");
        if (missing)
            banks.Remove(67);
        else
            banks.WriteDamaged(67, {LogoSprites()});
        Enter(MAINMODE_ADVER);
        CAdvertise* adv = g_pAdvertise;
        ASSERT_NE(nullptr, adv);
        banks.Load(67);
        banks.Steps();
        ASSERT_EQ(1, DataMgr_IsLoadFailed(67));
        printed.Take();
        Advertise_ShowSerialID();
        EXPECT_EQ(0.0f, adv->m_IdTime);
        EXPECT_EQ(nullptr, adv->m_pScene);
        const std::string lines = printed.Take();
        EXPECT_EQ(1, IzErrorCapture::Count(lines, "advertise: data bank 67 did not load")) << lines;
        EXPECT_EQ(1, IzErrorCapture::Count(lines, "did not load")) << "once: " << lines;
        Frame();
        EndsWithTheScript();
    }
}

TEST_F(AttractScreensTest, AdvertiseGlyphBanksByRatioAndCharacter)
{
    struct {
        char c;
        int wide, other; // -1: a blank cell
    } cases[] = {
        {'0', 0, 37}, {'9', 9, 46}, {'A', 10, 47}, {'Z', 35, 72}, {'-', 36, 73},
        {' ', -1, -1}, {'a', -1, -1}, {'_', -1, -1}, {'\0', -1, -1},
    };
    for (const auto& size : {std::pair<unsigned, unsigned>{1280, 768}, {640, 480}, {1360, 768}}) {
        Reconfigure(size.first, size.second);
        const bool wide = size.first == 1280;
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " '" << k.c << "'");
            EXPECT_EQ(wide ? k.wide : k.other, CAdvertise::GlyphBank(k.c));
        }
    }
}

TEST_F(AttractScreensTest, AdvertiseIdLinesStayWithinTheIdsWithOrWithoutABaseboard)
{
    ARCADE_CONTEXT* ctx = IzArcadeServerGetSharedContext();
    const AM_SYSDATAwH_STATIC saved = ctx->staticRecord;
    std::memcpy(ctx->staticRecord.m_MainBoardId, "AB12-CD34-EF56-G", 16);
    // A stored terminator that is not one: the id is its 16 bytes all the same.
    ctx->staticRecord.m_Terminator = 'X';
    // No baseboard: the baseboard's line carries no id.
    Enter(MAINMODE_ADVER);
    EXPECT_STREQ("MAIN BD ID AB12-CD34-EF56-G", g_pAdvertise->m_MainBoardLine);
    EXPECT_STREQ("BASE BD ID ", g_pAdvertise->m_BaseBoardLine);
    Leave();
    // The simulated baseboard answers its full 16-character id.
    const PlDeviceMode mode = PlGetDeviceMode();
    PlSetDeviceMode(PL_DEVICE_SIMULATED);
    PlSimBoardReset(1);
    ASSERT_EQ(0, amLibInit(nullptr));
    Enter(MAINMODE_ADVER);
    EXPECT_EQ("BASE BD ID " + std::string(PL_SIM_BASEBOARD_SERIAL), std::string(g_pAdvertise->m_BaseBoardLine));
    Leave();
    amLibExit();
    PlSimBoardReset(1);
    PlSetDeviceMode(mode);
    ctx->staticRecord = saved;
}

// ---- Tutorial ----

// What the tutorial showed on each Main call counted from its ready frame.
struct TutorialEvent {
    int call;
    int state; // the caption state it went to
    int index;
    int bank, subBank; // the players' banks then (-1: no sub-caption)
    bool operator==(const TutorialEvent& o) const
    {
        return call == o.call && state == o.state && index == o.index && bank == o.bank && subBank == o.subBank;
    }
};

void PrintTo(const TutorialEvent& e, std::ostream* os)
{
    *os << "{" << e.call << ", " << e.state << ", " << e.index << ", " << e.bank << ", " << e.subBank << "}";
}

TEST_F(AttractScreensTest, TutorialCaptionTimelineInBothRatioClasses)
{
    autoLoad = true;
    // Openings at the timer's 2, 201, ..., 1371, each 160 paused frames later than the
    // one before; closings 130 frames after an opening; the end at timer 1601.
    const int openAt[8] = {2, 201, 351, 541, 871, 941, 1221, 1371};
    for (const auto& size : {std::pair<unsigned, unsigned>{1280, 768}, {640, 480}}) {
        const bool wide = size.first == 1280;
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        Reconfigure(size.first, size.second);
        Enter(MAINMODE_TUTORIAL);
        auto* tut = static_cast<CTutorial*>(ctrl->m_pModeTask);
        std::vector<TutorialEvent> seen, want;
        for (int k = 0; k < 8; ++k) {
            const int open = openAt[k] + 160 * k;
            const int sub = CTutorial::HasSubCaption(k);
            const int* banks = wide ? g_iTutorialAnimBanks[k] : g_iTutorialAnimBanks_VGA[k];
            const int* subs = wide ? g_iTutorialSubAnimBanks[k] : g_iTutorialSubAnimBanks_VGA[k];
            want.push_back({open, 1, k, banks[0], sub ? subs[0] : -1});
            want.push_back({open + 130, 2, k, banks[1], sub ? subs[1] : -1});
            want.push_back({open + 160, 0, k + 1, banks[1], sub ? subs[1] : -1});
        }
        int lastState = 0, call = 0, request = 0;
        while (call < 4000 && !request) {
            Frame();
            if (!Ready(tut))
                continue;
            ++call;
            if (tut->m_CaptionState != lastState) {
                const int sub = CTutorial::HasSubCaption(tut->m_CaptionState ? tut->m_CaptionIndex
                                                                             : tut->m_CaptionIndex - 1);
                seen.push_back({call, tut->m_CaptionState, tut->m_CaptionIndex, tut->m_Caption.GetAnimBankNo(),
                                sub ? tut->m_SubCaption.GetAnimBankNo() : -1});
                lastState = tut->m_CaptionState;
                // The game holds while a caption is up.
                EXPECT_EQ(lastState ? 1 : 0, g_CPauseMgr.GetLevel()) << "call " << call;
            }
            if (ctrl->m_ReqChange)
                request = call;
        }
        EXPECT_EQ(want, seen);
        EXPECT_EQ(1601 + 8 * 160, request);
        EXPECT_FLOAT_EQ(1.0f, FrameRateMgr_GetDiffByVcntf()) << "5 ticks a frame, whatever the clock says";
        EXPECT_EQ(MAINMODE_DEMO, ctrl->m_NextMode);
        EXPECT_EQ(8, tut->m_CaptionIndex) << "the ninth caption never shows";
        Leave();
    }
}

TEST_F(AttractScreensTest, TutorialOutsidePauseStopsTheTimerNotTheCaptionCountdown)
{
    autoLoad = true;
    Enter(MAINMODE_TUTORIAL);
    auto* tut = static_cast<CTutorial*>(ctrl->m_pModeTask);
    while (!Ready(tut))
        Frame();
    // Caption 0 up: a level 2 from elsewhere does not hold its countdown.
    Frame();
    ASSERT_EQ(1, tut->m_CaptionState);
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 2;
    for (int i = 0; i < 159; ++i)
        Frame();
    EXPECT_EQ(2, tut->m_CaptionState) << "closing";
    Frame();
    EXPECT_EQ(0, tut->m_CaptionState) << "160 frames as always";
    EXPECT_EQ(0, g_CPauseMgr.GetLevel()) << "the caption's end sets 0";
    // No caption up: a pause from elsewhere stops the timer.
    const float timer = tut->m_Timer;
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 2;
    for (int i = 0; i < 50; ++i)
        Frame();
    EXPECT_EQ(timer, tut->m_Timer);
    EXPECT_EQ(0, tut->m_CaptionState);
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 0;
    Frame();
    EXPECT_EQ(timer + 1.0f, tut->m_Timer);
    Leave();
}

TEST_F(AttractScreensTest, TutorialReplaysItsRecordingAndLeavesNothingBehindMidCaption)
{
    autoLoad = true;
    Enter(MAINMODE_TUTORIAL);
    auto* tut = static_cast<CTutorial*>(ctrl->m_pModeTask);
    EXPECT_EQ(10101u, _zell_random_seed_int) << "seeded at construction";
    // Player 1's start, asked for before the players were made, joined player 1 alone.
    ASSERT_NE(nullptr, pPlayerMgr);
    EXPECT_EQ(1, pPlayerMgr->m_pPlayer[0]->m_Joined);
    EXPECT_EQ(0, pPlayerMgr->m_pPlayer[1]->m_Joined);
    while (!Ready(tut))
        Frame();
    // Row 3 points into item 5, section by section.
    const CDataContainer* item = DataMgr_GetContainer(CK_TUTORIAL_BANK, 5, DATAKIND_HSND);
    ASSERT_NE(nullptr, item);
    const auto* base = static_cast<const uint8_t*>(item->GetData());
    const GunDemoRecord& row = demorecbuf[TUTORIAL_DEMO_ROW];
    EXPECT_EQ(base + 52, row.target);
    EXPECT_EQ(base + 32820, row.button);
    EXPECT_EQ(static_cast<const void*>(base + 114740), static_cast<const void*>(row.kfRandom));
    EXPECT_EQ(static_cast<const void*>(base + 376884), static_cast<const void*>(row.zellRandom));
    EXPECT_EQ(static_cast<const void*>(base + 639028), row.unused);
    EXPECT_EQ(static_cast<const void*>(base + 49204), static_cast<const void*>(row.swingRate));
    EXPECT_EQ(tut->m_pRecording, row.target);
    // Player 1 plays the recording once caption 0 has gone: its gun, trigger and all
    // four random states.
    while (tut->m_CaptionIndex < 1)
        Frame();
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_NE(nullptr, pGunMgr);
    ASSERT_EQ(GUNMGR_INPUT_REPLAY, pGunMgr->m_InputMode);
    const int f = pGunMgr->m_ReplayFrame - 1;
    ASSERT_GT(f, 0);
    EXPECT_EQ(CkTutorialGunX(f), pGunMgr->m_Input[0].targetX);
    EXPECT_EQ(CkTutorialGunY(f), pGunMgr->m_Input[0].targetY);
    EXPECT_EQ(CkTutorialButtons(f), pGunMgr->m_Input[0].shotOn);
    // The game draws from the streams after the gun manager has set them: each state
    // is its column's value at that frame or a few draws on.
    const uint64_t kf = KfRandomSeed(0), kfI = KfRandomSeedI(0);
    KfRandomSeed(kf);
    KfRandomSeedI(kfI);
    const uint64_t now[4] = {kf, kfI, _zell_random_seed, _zell_random_seed_int};
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(DrawsFrom(CkTutorialRandom(c, f), now[c]), 0) << "column " << c;
    // Caption 1 up, then a coin: the mode goes mid-caption.
    while (tut->m_CaptionIndex < 1 || tut->m_CaptionState == 0)
        Frame();
    ASSERT_EQ(1, g_CPauseMgr.GetLevel());
    ctrl->SetNextMode(MAINMODE_TITLE);
    Frame(); // the kill frame
    EXPECT_EQ(0, g_CPauseMgr.GetLevel());
    EXPECT_EQ(0, g_CPauseMgr.m_Top);
    EXPECT_EQ(nullptr, demorecbuf[TUTORIAL_DEMO_ROW].target);
    EXPECT_EQ(nullptr, demorecbuf[TUTORIAL_DEMO_ROW].button);
    EXPECT_EQ(nullptr, demorecbuf[TUTORIAL_DEMO_ROW].unused);
    EXPECT_EQ(nullptr, demorecbuf[TUTORIAL_DEMO_ROW].swingRate);
    EXPECT_EQ(GUNMGR_INPUT_LIVE, pGunMgr->m_ReqInputMode);
    EXPECT_EQ(20u, pFrameRateMgr->m_MaxTicks);
    Frame();
    Leave();
}

TEST_F(AttractScreensTest, TutorialWithAShortRecordingPlaysLiveAndSaysSo)
{
    struct {
        uint32_t size;
        int replay;
    } cases[] = {{0, 0}, {TUTREC_MIN_SIZE - 1, 0}, {TUTREC_MIN_SIZE, 1}};
    autoLoad = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "item of " << k.size << " bytes");
        banks.Write(CK_TUTORIAL_BANK, {AttractTutorialItems(CkWriteTutorialRecording().substr(0, k.size))});
        testing::internal::CaptureStderr();
        Enter(MAINMODE_TUTORIAL);
        auto* tut = static_cast<CTutorial*>(ctrl->m_pModeTask);
        while (!Ready(tut))
            Frame();
        Frame();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(k.replay == 0, printed.find("TUTORIAL: bank 181 item 5 holds") != std::string::npos) << printed;
        EXPECT_EQ(k.replay != 0, tut->m_pRecording != nullptr);
        EXPECT_EQ(k.replay != 0, demorecbuf[TUTORIAL_DEMO_ROW].target != nullptr);
        EXPECT_EQ(k.replay ? GUNMGR_INPUT_REPLAY : GUNMGR_INPUT_LIVE, pGunMgr->m_InputMode);
        Leave();
    }
}

// ---- Demo ----

TEST_F(AttractScreensTest, DemoRotatesAtConstructionEvenWhenCutShort)
{
    s_demoCnt = 0;
    EXPECT_EQ(-1, DemoMgr_GetDemoNo());
    const int want[5][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 1}, {1, 2}}; // playing, counter
    for (const auto& w : want) {
        Enter(MAINMODE_DEMO);
        EXPECT_EQ(w[1], DemoMgr_GetDemoNo()) << "names the next one while it plays";
        EXPECT_EQ(w[0], CDemo::PlayingDemo());
        Leave(); // cut short at once
        EXPECT_EQ(-1, DemoMgr_GetDemoNo());
    }
}

TEST_F(AttractScreensTest, DemoStartsTheMusicOfItsTurnOnChannelZero)
{
    struct {
        int turn, music;
    } cases[] = {{0, 25}, {1, 22}, {2, 27}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << k.turn);
        // Only this turn's music file is a stream: another turn's would end in an error.
        SoundWithStreams(k.music, 0);
        s_demoCnt = k.turn;
        Enter(MAINMODE_DEMO);
        EXPECT_TRUE(PortPlays(0)) << "music file " << k.music << ": status " << ArAdxStatusGet(0) << " error "
                                  << ArAdxErrorCodeGet(0);
        EXPECT_EQ(ADXT_STAT_STOP, ArAdxStatusGet(1)) << "no voice";
        Leave();
    }
}

TEST_F(AttractScreensTest, DemoScanStartsTheFirstSoundOfAMovieFrame)
{
    // Table 0 has two entries at frame 123 (package 1 cue 10001, package 22 cue 1):
    // only the first starts. Package 2 (frame 76) is not loaded: nothing plays.
    struct {
        int table, frame;
        int entry; // -1 none
        std::vector<int> cues;
    } cases[] = {
        {0, 123, -1, {0x10000 | 10001}},
        {0, 76, -1, {}},
        {0, 77, -1, {}},
        {0, -5, -1, {}},
        {1, 104, 0, {}},
        {3, 0, -1, {}},
    };
    for (auto& k : cases) {
        if (k.table == 0 && k.frame >= 0) {
            for (int i = 0; demosoundbuf0[i].frame != DEMO_SOUND_END; ++i)
                if (demosoundbuf0[i].frame == k.frame) {
                    k.entry = i;
                    break;
                }
        }
    }
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "table " << k.table << " frame " << k.frame);
        RecordingSoundMgr::Cues();
        EXPECT_EQ(k.entry, CDemo::PlayFrameSound(k.table, k.frame));
        EXPECT_EQ(k.cues, RecordingSoundMgr::Cues());
    }
    // The entry found first at 123 is the package-1 cue, the other follows it.
    const int at = CDemo::PlayFrameSound(0, 123);
    ASSERT_GE(at, 0);
    EXPECT_EQ(0x10000 | 10001, demosoundbuf0[at].id);
    EXPECT_EQ(123, demosoundbuf0[at + 1].frame);
    // Table 2's last two entries stand after a later frame: never reached.
    int last = 0;
    while (demosoundbuf2[last + 1].frame != DEMO_SOUND_END)
        ++last;
    EXPECT_EQ(-1, CDemo::PlayFrameSound(2, demosoundbuf2[last].frame));
}

TEST_F(AttractScreensTest, DemoWithoutAPlayingMovieEndsByTheFrameLimit)
{
    struct {
        bool movieMgr;
        int collects; // reclaim passes over the mode
    } cases[] = {{true, 1200}, {false, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "movie manager " << k.movieMgr);
        Enter(MAINMODE_DEMO);
        auto* demo = static_cast<CDemo*>(ctrl->m_pModeTask);
        if (!k.movieMgr) {
            ASSERT_NE(nullptr, pSofdecMgr);
            pSofdecMgr->Kill();
            tasks->ExecCleanUp();
            ASSERT_EQ(nullptr, pSofdecMgr);
        }
        reclaims = 0;
        // No movie file here: the movie never reports playing, so the demo waits,
        // reclaiming and asking to play each frame, until the limit.
        int frames = FramesUntilRequest(2000);
        EXPECT_EQ(1200 - 1, frames) << "the controller counts the creation frame";
        EXPECT_EQ(MAINMODE_RANKING, ctrl->m_NextMode);
        EXPECT_EQ(0, demo->m_Started);
        EXPECT_EQ(k.collects ? frames : 0, reclaims);
        // The demo's own limit: past 1200 of its Main calls.
        ctrl->m_ReqChange = 0;
        ctrl->m_FrameCount = 0;
        while (!ctrl->m_ReqChange && demo->m_Frame < 1300)
            Frame();
        EXPECT_EQ(1202, demo->m_Frame) << "asked for at its 1202nd Main call, counter 1201";
        Leave();
    }
}

} // namespace
