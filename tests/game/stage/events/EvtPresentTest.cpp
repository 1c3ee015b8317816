// The presentation commands against the managers they steer: the camera controller's
// modes, easing and enemy-lock settings, sound effects and the context's loop-sound
// slots over the recording cue players, captions by screen ratio, and the subtitle
// manager's ten text entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/frame/ui/TelopMgr.h"
#include "tests/fixtures/CsSceneBytes.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/fixtures/UiItemHost.h"
#include "tests/game/stage/events/EventKit.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

constexpr int kPresentRailBank = 61;

class EvtPresentTest : public EventFrameTest {
protected:
    void SetUp() override
    {
        EventFrameTest::SetUp();
        new_CamCtrlMgr(frame.ModeTask());
        pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
    }
    // One record run through its command, as the interpreter would: its answer.
    int Run(const std::string& record, unsigned skipping = 0)
    {
        const int s = Script(record + "\nEND\n", false);
        const EventRecord* r = scripts.Record(s, 0);
        evt->m_pCurrent->record = r;
        return (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), skipping);
    }
    CCamCtrlMgr::CamCtrlWork& Work() { return pCamCtrlMgr->m_MainWork; }
};

// Camera modes with their easing (on unless the record says off) and, for the two
// enemy-lock modes, the rotation limit's switch; the enemy-lock settings of CAMENEMY.
TEST_F(EvtPresentTest, CameraModesEasingAndEnemyLockSettings)
{
    struct {
        const char* record;
        int mode, interpolating, rotLimitOn;
    } modes[] = {
        {"CAMMODE 0, off", CAMCTRL_MODE_NONE, 0, -1},
        {"CAMMODE 1", CAMCTRL_MODE_FIX, 1, -1},
        {"CAMMODE 10, off, on", CAMCTRL_MODE_MOTION_ENMLOCK, 0, 1},
        {"CAMMODE 2, on, off", CAMCTRL_MODE_ENMLOCK, 1, 0},
        {"CAMMODE 2", CAMCTRL_MODE_ENMLOCK, 1, 1},
        {"CAMMODE 1, on, off", CAMCTRL_MODE_FIX, 1, -1}, // not a lock mode: the limit is left
    };
    for (const auto& k : modes) {
        SCOPED_TRACE(k.record);
        Work().mode = k.mode == CAMCTRL_MODE_NONE ? CAMCTRL_MODE_FIX : CAMCTRL_MODE_NONE;
        Work().interpolating = 0;
        Work().rotLimitOn = -1;
        EXPECT_EQ(1, Run(k.record));
        EXPECT_EQ(k.mode, Work().mode);
        EXPECT_EQ(k.interpolating, Work().interpolating);
        if (k.interpolating) {
            EXPECT_EQ(10.0f, Work().interpDuration);
        }
        EXPECT_EQ(k.rotLimitOn, Work().rotLimitOn);
    }
    Run("CAMENEMY 282, on, 30");
    EXPECT_EQ(1, Work().rotLimitOn);
    EXPECT_EQ(5461, Work().rotLimit) << "degrees to angle units, truncated";
    Run("CAMENEMY 282, off");
    EXPECT_EQ(0, Work().rotLimitOn);
    EXPECT_EQ(5461, Work().rotLimit);
    Run("CAMENEMY 283, 0.25");
    EXPECT_EQ(0.25f, Work().lockSpeedLimit);
    Run("CAMENEMY 284, 40.0, 90.0");
    EXPECT_EQ(40.0f, Work().nearLength);
    EXPECT_EQ(90.0f, Work().farLength);
    Run("CAMENEMY 285, on");
    EXPECT_EQ(1, Work().modeFlag);
    Run("CAMENEMY 285, off");
    EXPECT_EQ(0, Work().modeFlag);
    Run("CAMSHAKE");
    EXPECT_EQ(1, Work().shakeOn);
    EXPECT_EQ(3, Work().shakeType);
    EXPECT_EQ(0.2f, Work().shakeAmplitude.y);
    EXPECT_EQ(100.0f, Work().shakeDuration);
}

// The rail motion from a bank item, its change frames, and the jumps to a frame or to
// the last one, eased over 30 frames only with the keyword on.
TEST_F(EvtPresentTest, RailMotionChangeFramesAndFrameJumps)
{
    ASSERT_EQ(1, frame.LoadBank(kPresentRailBank, {CkItem("HCAM", CkCameraImage(8.0f, 2.0f, 120))}));
    EXPECT_EQ(1, Run("CAMMOTION 61, 0"));
    EXPECT_EQ(CAMCTRL_MODE_MOTION, Work().mode);
    ASSERT_NE(nullptr, Work().railMotion);
    Run("CAMCHANGEFRAME 10.0, 20.0, 30.0");
    EXPECT_EQ(3, Work().changeCount);
    EXPECT_EQ(20.0f, Work().changeFrame[1]);
    struct {
        const char* record;
        float frame;
        int eased;
    } jumps[] = {
        {"CAMMOTIONFRAME 280, 50.0", 50.0f, 0},
        {"CAMMOTIONFRAME 280, 60.0, on", 60.0f, 1},
        {"CAMMOTIONFRAME 281", -1.0f, 0},
        {"CAMMOTIONFRAME 281, on", -1.0f, 1},
    };
    for (const auto& k : jumps) {
        SCOPED_TRACE(k.record);
        Work().interpolating = 0;
        Run("CAMMOTIONFRAME 280, 0.0");
        Work().interpolating = 0;
        Run(k.record);
        const float want = k.frame < 0.0f ? CamCtrlMgr_GetMaxCamMotionFrame() : k.frame;
        EXPECT_EQ(want, CamCtrlMgr_GetCamMotionFrame());
        EXPECT_EQ(k.eased, Work().interpolating);
        if (k.eased) {
            EXPECT_EQ(30.0f, Work().interpDuration);
        }
    }
}

class EvtSoundTest : public EvtPresentTest {
protected:
    void SetUp() override
    {
        EvtPresentTest::SetUp();
        sound.Open();
    }
    void TearDown() override
    {
        sound.Close();
        EvtPresentTest::TearDown();
    }
    int Held() const
    {
        int n = 0;
        for (const SEventLoopSound& s : evt->m_Main.loopSound)
            n += s.handle >= 0;
        return n;
    }

    RecordingSoundMgr sound;
};

// A sound effect plays unless skipping; loop sounds take the first free of the ten
// slots each with a player of its own, are stopped by id, and an id of 0 only
// reserves a player.
TEST_F(EvtSoundTest, SoundEffectsAndTheTenLoopSoundSlots)
{
    const int cue = 1 << 16 | 2;
    Run("SOUNDREQUEST " + std::to_string(cue));
    EXPECT_EQ(std::vector<int>{cue}, RecordingSoundMgr::Cues());
    Run("SOUNDREQUEST " + std::to_string(cue + 1), 1);
    EXPECT_TRUE(RecordingSoundMgr::Cues().empty()) << "nothing while skipping";

    for (int i = 0; i < EVTMGR_LOOP_SOUNDS; ++i)
        Run("LOOPSOUNDREQUEST " + std::to_string(i == 3 ? 0 : cue + i));
    EXPECT_EQ(10, Held());
    const std::vector<int> started = RecordingSoundMgr::Cues();
    EXPECT_EQ(9u, started.size()) << "id 0 only reserves its player";
    EXPECT_EQ(cue + 4, evt->m_Main.loopSound[4].id);
    const SEventLoopSound before = evt->m_Main.loopSound[9];
    Run("LOOPSOUNDREQUEST " + std::to_string(cue + 20));
    EXPECT_TRUE(RecordingSoundMgr::Cues().empty()) << "the eleventh finds no slot";
    EXPECT_EQ(before.handle, evt->m_Main.loopSound[9].handle);

    const int handle = evt->m_Main.loopSound[4].handle;
    Run("LOOPSOUNDSTOP " + std::to_string(cue + 4));
    EXPECT_EQ(-1, evt->m_Main.loopSound[4].handle);
    EXPECT_EQ(0, pSoundMgr->SeCheckPlyHandle(handle)) << "its player given back";
    Run("LOOPSOUNDSTOP " + std::to_string(cue + 77));
    EXPECT_EQ(9, Held()) << "an id not held stops nothing";
    Run("LOOPSOUNDREQUEST " + std::to_string(cue + 30));
    EXPECT_EQ(cue + 30, evt->m_Main.loopSound[4].id) << "the first free slot";
    EXPECT_EQ(std::vector<int>{cue + 30}, RecordingSoundMgr::Cues());
}

// With every player taken the cue is not started at all (round-robin on no handle, no
// script could stop it) and the slot stays free.
TEST_F(EvtSoundTest, ALoopSoundWithoutAFreePlayerIsNotStarted)
{
    std::vector<int> taken;
    for (int h; (h = SoundMgr_SeGetPlyHandle()) >= 0;)
        taken.push_back(h);
    ASSERT_FALSE(taken.empty());
    const int cue = 1 << 16 | 5;
    Run("LOOPSOUNDREQUEST " + std::to_string(cue));
    EXPECT_TRUE(RecordingSoundMgr::Cues().empty());
    EXPECT_EQ(0, Held());
    SoundMgr_SeFreePlyHandle(taken.back());
    Run("LOOPSOUNDREQUEST " + std::to_string(cue));
    EXPECT_EQ(std::vector<int>{cue}, RecordingSoundMgr::Cues());
    EXPECT_EQ(1, Held());
    for (int h : taken)
        SoundMgr_SeFreePlyHandle(h);
}

// Captions: the animation bank by the screen's ratio class (a5 at class 2, a6 else);
// destroy by id or all. Subtitles: the first free of the ten entries, none while
// skipping, none when all ten are taken.
class EvtCaptionTest : public EvtPresentTest {
protected:
    static constexpr int kCaptionBank = 90;
    void SetUp() override
    {
        EvtPresentTest::SetUp();
        UiHost_Install(&host);
        const CsSceneBytes bytes = CsTwoCastScene(10, 0);
        host.Put(kCaptionBank, 1, bytes.CropsItem());
        host.Put(kCaptionBank, 2, bytes.SceneItem());
        host.textures[{kCaptionBank, 3}] = reinterpret_cast<HyTexture*>(0x1000);
        new_TelopMgr(frame.ModeTask());
        new_SubTitleMgr(frame.ModeTask());
        ASSERT_NE(nullptr, pTelopMgr);
        ASSERT_NE(nullptr, pSubTitleMgr);
    }
    void TearDown() override
    {
        ConfigMgr_Finish();
        EvtPresentTest::TearDown();
        UiHost_Install(nullptr);
    }

    UiItemHost host;
};

TEST_F(EvtCaptionTest, CaptionsTakeTheirAnimationByScreenRatio)
{
    struct {
        unsigned w, h;
        int anim;
    } screens[] = {{1280, 768, 1}, {640, 480, 0}, {1360, 768, 0}};
    for (const auto& k : screens) {
        SCOPED_TRACE(testing::Message() << k.w << " x " << k.h);
        ConfigMgr_Init(k.w, k.h);
        Run("TELOPCREATE 5, 90, 1, 2, 3, 1, 0");
        ASSERT_NE(nullptr, pTelopMgr->m_slot[0]);
        EXPECT_EQ(5, pTelopMgr->m_slot[0]->m_id);
        EXPECT_EQ(k.anim, pTelopMgr->m_slot[0]->m_player.GetAnimBankNo());
        Run("TELOPCREATE 6, 90, 1, 2, 3, 1, 0");
        Run("TELOPDESTROY 5");
        EXPECT_TRUE(pTelopMgr->m_slot[0]->IsKilled());
        EXPECT_FALSE(pTelopMgr->m_slot[1]->IsKilled());
        Run("TELOPDESTROY -1");
        EXPECT_TRUE(pTelopMgr->m_slot[1]->IsKilled());
        frame.Frame();
        ConfigMgr_Finish();
    }
}

TEST_F(EvtCaptionTest, SubtitlesFillTheFirstFreeOfTenEntries)
{
    Run("SUBTITLE 1, 4, 90, -1", 1);
    EXPECT_EQ(0, pSubTitleMgr->m_text[0].active) << "none while skipping";
    for (int i = 0; i < SUBTITLE_BUFFERS + 1; ++i)
        Run("SUBTITLE " + std::to_string(i % 3) + ", " + std::to_string(10 + i) + ", 90, " + std::to_string(i == 0 ? 7 : -1));
    const CSubTitleMgr::TEXT_BUF& first = pSubTitleMgr->m_text[0];
    EXPECT_EQ(1, first.active);
    EXPECT_EQ(10, first.textNo);
    EXPECT_EQ(90.0f, first.time);
    EXPECT_EQ(0.0f, first.delay);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 7}}), host.streams) << "the first shown at once, its voice started";
    EXPECT_EQ(pSubTitleMgr->m_font[0], first.font);
    EXPECT_EQ(pSubTitleMgr->m_font[1], pSubTitleMgr->m_text[1].font);
    EXPECT_EQ(pSubTitleMgr->m_font[0], pSubTitleMgr->m_text[2].font) << "font 2 is not 1: the first";
    EXPECT_EQ(19, pSubTitleMgr->m_text[9].textNo) << "the eleventh finds every entry taken";
    pSubTitleMgr->m_text[3].active = 0;
    Run("SUBTITLE 0, 50, 30, -1");
    EXPECT_EQ(50, pSubTitleMgr->m_text[3].textNo);
}

} // namespace

namespace {

// A hold section skipped as the players would: every command in its skipping form.
class EvtSkipFormsTest : public EvtCaptionTest {
protected:
    void SetUp() override
    {
        EvtCaptionTest::SetUp();
        sound.Open();
    }
    void TearDown() override
    {
        sound.Close();
        EvtCaptionTest::TearDown();
    }

    RecordingSoundMgr sound;
};

// No subtitle is shown and no sound plays, the rail camera stands at its motion's last
// frame, the waits finish at once (the timed ones with their timer reset and the rail
// camera back), fades take their skipping forms, and the skip stops on HOLDEND after
// running it.
TEST_F(EvtSkipFormsTest, AHoldSectionSkipsInTheCommandsSkippingForms)
{
    ASSERT_EQ(1, frame.LoadBank(kPresentRailBank, {CkItem("HCAM", CkCameraImage(8.0f, 2.0f, 120))}));
    const int cue = 1 << 16 | 3;
    const int s = Script(EvBody("SCENEINIT 0\nCAMMOTION 61, 0\nHOLDSTART\n"
                                "SUBTITLE 0, 1, 60, 3\n"
                                "SOUNDREQUEST " + std::to_string(cue) + "\n"
                                "WAITCAMFRAME -1\n"
                                "WAIT 269, 100, 0\nWAIT 276, 100, 0\nWAIT 262, 5\nWAIT 263, 5\nWAIT 270, 8\nWAIT 277, 0\n"
                                "WHITEIN 30\nBLACKOUT 30\n"
                                "SETVAR 0, 1\nHOLDEND\nSETVAR 1, 1\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, s));
    RecordingSoundMgr::Cues();
    ASSERT_EQ(1, EvtMgr_EventSkip());
    EXPECT_EQ(EVENT_HOLDEND, Main().record->code);
    EXPECT_EQ(1, Main().var[0]);
    EXPECT_EQ(-99, Main().var[1]);
    EXPECT_TRUE(host.streams.empty()) << "no subtitle shown, no voice";
    EXPECT_EQ(0, pSubTitleMgr->m_text[0].active);
    EXPECT_TRUE(RecordingSoundMgr::Cues().empty());
    EXPECT_EQ(CamCtrlMgr_GetMaxCamMotionFrame(), CamCtrlMgr_GetCamMotionFrame());
    EXPECT_EQ(CAMCTRL_MODE_MOTION, Work().mode);
    EXPECT_EQ(EVTMGR_TIMER_OFF, Main().waitTimer);
    EXPECT_EQ(1, evt->m_Fade);
    EXPECT_EQ(EVTFADE_TO_BLACK, evt->m_FadeKind);
    EXPECT_EQ(0.0f, evt->m_FadeLeft) << "at full colour at once";
    // The interpreter runs HOLDEND once more and goes on.
    frame.Frame();
    EXPECT_EQ(1, Main().var[1]);
}

} // namespace

#include "game/frame/movie/SofdecMgr.h"
#include "platform/PlSfd.h"
#include "sofdec/MlSfdBase.h"

namespace {

// The movie commands on the movie manager's channels: a load with its flags, its
// placement (the band unless given) and the movie queued, a follow-on movie, play,
// pause and release.
TEST_F(EvtPresentTest, MovieCommandsDriveTheMovieManagersChannels)
{
    PlSfdUseThread(0);
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    CSofdecMgr* movies = new_SofdecMgr(frame.ModeTask());
    ASSERT_NE(nullptr, movies);
    ASSERT_NE(0.0f, movies->m_Band) << "the placements differ on this screen";
    CSofdecMgr::Channel& c = movies->m_Channel[1];
    Run("MOVIELOAD 1, 72, 3");
    ASSERT_NE(nullptr, c.movie);
    EXPECT_EQ(72, c.queue[0]);
    EXPECT_EQ(3u, c.flags);
    EXPECT_EQ(-(movies->m_Margin - movies->m_Band), c.quad[0].y) << "the band by default";
    Run("MOVIELOAD 1, 72, 0, 1");
    EXPECT_EQ(-movies->m_Margin, c.quad[0].y) << "letterbox";
    Run("MOVIEPLAY 1");
    EXPECT_EQ(1, c.playReq);
    Run("MOVIEPAUSE 1, 1");
    EXPECT_EQ(1u, c.pauseReq);
    Run("MOVIEPAUSE 1, 0");
    EXPECT_EQ(0u, c.pauseReq);
    Run("MOVIERELEASE 1");
    EXPECT_EQ(nullptr, c.movie);
    EXPECT_EQ(0, c.state);
    EXPECT_EQ(nullptr, movies->m_Channel[0].movie) << "the other channel untouched";
    movies->Kill();
    frame.Frame();
    MlSfdSystemServer();
    EXPECT_EQ(0, MlSfdIsExistInstance());
    MlSfdSystemFinish();
    PlSfdUseThread(1);
}

} // namespace
