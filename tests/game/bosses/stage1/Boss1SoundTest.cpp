// The stage-1 boss's sound sequencer over the recording cue players, a fight script
// whose step the test sets and a boss body whose feet the test places: footsteps and
// their water, each area's sounds by step and camera frame, once per area entry, the
// damage cooldown, the chain on the sequencer's own handle, and the voice lines in the
// subtitle buffers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage1/Boss1Effect.h"
#include "game/bosses/stage1/Boss1Sound.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/RecordingSoundMgr.h"

namespace st1 {

// The boss's sound bank: its package is 8.
constexpr int kBossSoundBank = 75;

// The boss as the sequencer sees it: a task, its feet and its yaw.
class SoundBody final : public IST1BossSoundBody {
public:
    // The new task hangs under `parent`, and no destructor here deletes it: deleting the body
    // leaves the task, with the holders attached to it, to the task tree.
    explicit SoundBody(MlTask* parent) : task(new MlTask(parent)) {}
    MlTask* SoundBodyTask() override { return task; }
    int SoundBodyNodePos(int node, KfVectorNNGL* out) override
    {
        // Logged in call order, so a test can tell which foot each ripple was placed under and how
        // many times a position was asked for.
        asked.push_back(node);
        out->Init();
        // The node number doubles as x, so the translation in a ripple's matrix names its foot.
        // With y at 50, a ripple placed 10 below shows up at 40.
        out->Set(float(node), 50.0f, 100.0f);
        return 1;
    }
    int SoundBodyYaw() override { return yaw; }

    MlTask* task;
    // A quarter turn when 0x10000 is a full one, so the cosine in the ripple's matrix comes out as
    // 0.
    int yaw = 0x4000;
    std::vector<int> asked;
};

class St1SoundTest : public ::testing::Test {
protected:
    // The frame and the sound manager open before anything that uses them, and the package is
    // entered before the sequencer is built. The ASSERT stops a test whose cues could not play
    // because the bank did not land in the sequencer's package.
    void SetUp() override
    {
        frame.Open();
        sound.Open();
        SoundMgr_SeEntryPackExec(kBossSoundBank, package_, sizeof package_);
        ASSERT_EQ(1, pSoundMgr->m_Pack[ST1BOSSSOUND_PACKAGE].loaded);
        // Footsteps draw from this global stream, so its value is kept and put back in TearDown;
        // otherwise the outcome of later tests would depend on this one.
        savedFloat_ = _zell_random_seed;
        subtitles = new CSubTitleMgr(frame.ModeTask());
        ASSERT_NE(nullptr, fight.Start(frame.ModeTask()));
        body = new SoundBody(frame.ModeTask());
        seq = new CST1BOSSSOUND(body);
        // Drops whatever was logged while setting up, so that a test's first Heard() returns its
        // own cues alone.
        Heard();
    }
    // The sequencer goes before the body it was given a pointer to, and both go while the frame
    // and sound manager are still open. A test may leave `seq` null after deleting it itself, as
    // deleting null does nothing.
    void TearDown() override
    {
        delete seq;
        delete body;
        _zell_random_seed = savedFloat_;
        frame.Close();
        sound.Close();
    }

    // Writes the step straight into the running script, so SetUp must have started the fight; none
    // of the script's own transitions are involved.
    void Step(int step) { pBossMgr->m_pScript->m_StepID = step; }
    // The cues of package 8 played since the last call, in order (-1: another
    // package's); the sound manager's repeat filter is opened for the next sounds.
    std::vector<int> Heard() { return RecordingSoundMgr::PackageCues(ST1BOSSSOUND_PACKAGE); }
    // Killed children can still be linked under the task until a frame has run, so they are passed
    // over here.
    int Holders() const
    {
        int n = 0;
        for (const MlTask* c = body->task->GetChild(); c; c = c->GetNext())
            n += !c->IsKilled();
        return n;
    }
    // Returns the holders in list order, which the footstep test relies on as order of creation.
    // Killed ones are not filtered out, so run a frame after KillChild() before counting with it.
    template <class T> std::vector<const T*> HoldersOf() const
    {
        std::vector<const T*> found;
        for (const MlTask* c = body->task->GetChild(); c; c = c->GetNext())
            if (const T* t = dynamic_cast<const T*>(c))
                found.push_back(t);
        return found;
    }
    // The player behind a sound manager handle.
    static int PlayerOf(int handle)
    {
        // Both conditions matter: a slot may carry the handle without a player, and then the
        // search goes on and ends in -1.
        for (const CSoundMgr::Slot& s : pSoundMgr->m_Slot)
            if (s.handle == handle && s.player)
                return s.player->id;
        return -1;
    }

    FakeGameFrame frame;
    RecordingSoundMgr sound;
    FakeBossFight fight;
    CSubTitleMgr* subtitles = nullptr;
    SoundBody* body = nullptr;
    CST1BOSSSOUND* seq = nullptr;
    // A member, so the bytes stay in place for the whole test and the chain test can enter the
    // same package a second time.
    char package_[64] = {};

private:
    uint64_t savedFloat_ = 0;
};

TEST_F(St1SoundTest, FootstepsPlayOneAFrameWithTheirWaterUnderTheFoot)
{
    seq->SoundAREA0102Init();
    Step(ST01ABLOCK0101);
    // Frame by frame through the table: one step at each of its 13 frames.
    const std::vector<float> table = {0, 24, 49, 73, 100, 124, 149, 173, 200, 224, 249, 273, 350};
    std::vector<float> at;
    // A private copy of the stream, advanced once for each footstep heard. Ending equal to the
    // real one shows that silent frames draw nothing and a footstep draws exactly once.
    uint64_t stream = _zell_random_seed;
    // Runs past the last entry, 350, to show that the table ends there and does not start over.
    for (float f = 0.0f; f <= 400.0f; f += 1.0f) {
        seq->SoundAREA0102Exec(f, 0, 0, 0);
        const std::vector<int> cues = Heard();
        if (!cues.empty()) {
            EXPECT_EQ(std::vector<int>{51002}, cues) << f;
            at.push_back(f);
            ZellRandomStep(&stream);
        }
    }
    EXPECT_EQ(table, at);
    EXPECT_EQ(stream, _zell_random_seed) << "one draw of the float stream a footstep";
    const auto waters = HoldersOf<CST1BOSSACR_FOOTSTEPWATER>();
    ASSERT_EQ(13u, waters.size());
    // Alternate feet, 10 below the node, turned by the boss's yaw.
    std::vector<int> feet;
    // Even entries take node 7 and odd ones 15, so the 13 steps begin and end on node 7.
    for (int i = 0; i < 13; ++i)
        feet.push_back(i % 2 ? 15 : 7);
    EXPECT_EQ(feet, body->asked);
    EXPECT_FLOAT_EQ(7.0f, waters[0]->m_Matrix.m[12]);
    EXPECT_FLOAT_EQ(40.0f, waters[0]->m_Matrix.m[13]);
    EXPECT_FLOAT_EQ(100.0f, waters[0]->m_Matrix.m[14]);
    EXPECT_NEAR(0.0f, waters[0]->m_Matrix.m[0], 1e-5f) << "a quarter turn about y";
    EXPECT_FLOAT_EQ(15.0f, waters[1]->m_Matrix.m[12]);

    // A jump over two entries: one step and one ripple, the other entry consumed.
    seq->SoundAREA0102Init();
    // The earlier positions and ripples are cleared, so the counts below belong to the jump alone.
    body->asked.clear();
    body->task->KillChild();
    frame.Frame();
    seq->SoundAREA0102Exec(0.0f, 0, 0, 0);
    Heard();
    // From 0 to 60 both 24 (entry 1) and 49 (entry 2) fall due. Entry 1 is odd and gives node 15;
    // had entry 2 decided, node 7 would have been asked for twice.
    seq->SoundAREA0102Exec(60.0f, 0, 0, 0);
    EXPECT_EQ(std::vector<int>{51002}, Heard());
    EXPECT_EQ(2, Holders());
    EXPECT_EQ((std::vector<int>{7, 15}), body->asked) << "the first entry passed sets the foot";
    seq->SoundAREA0102Exec(60.0f, 0, 0, 0);
    EXPECT_TRUE(Heard().empty()) << "49 went with 24";
    seq->SoundAREA0102Exec(73.0f, 0, 0, 0);
    EXPECT_EQ(std::vector<int>{51002}, Heard());
    // Another step of the block is silent for the table.
    seq->SoundAREA0102Init();
    Step(ST01ABLOCK0102);
    seq->SoundAREA0102Exec(100.0f, 0, 0, 0);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(St1SoundTest, EachAreaPlaysItsSoundsAtItsStepsAndFramesOnce)
{
    enum Area { A01, A03, A04, A06 };
    struct Case {
        const char* what;
        Area area;
        int block, step;
        float frame;
        unsigned released, replay;
        // In the order played within one call, which is not the order of their frames: at 800 the
        // howl 51001 comes before the splash 51013, though the splash is already due at 780 and
        // the howl is not.
        std::vector<int> cues;
        // A kind and not a count: 1 expects one AREA01 holder, 4 expects one AREA04 holder, and 0
        // expects neither.
        int splashes; // AREA01 or AREA04 splash holders made
    } cases[] = {
        {"01: growl", A01, 0, 6, 420, 0, 0, {51009}, 0},
        {"01: before the growl", A01, 0, 6, 419, 0, 0, {}, 0},
        {"01: bite", A01, 0, 7, 660, 0, 0, {51008}, 0},
        {"01: bite, splash", A01, 0, 7, 780, 0, 0, {51008, 51013}, 1},
        {"01: bite, howl, splash", A01, 0, 7, 800, 0, 0, {51008, 51001, 51013}, 1},
        {"01: released", A01, 0, 7, 35, 1, 0, {51002}, 0},
        {"01: released late, all the same", A01, 0, 7, 900, 1, 0, {51002}, 0},
        {"01 block 4: footstep", A01, 4, 19, 220, 0, 0, {51002}, 0},
        {"01 block 4: growl", A01, 4, 20, 780, 0, 0, {51009}, 0},
        {"01 block 4: block 0's growl frame", A01, 4, 20, 420, 0, 0, {}, 0},
        {"01 block 4: all three", A01, 4, 21, 1160, 0, 0, {51008, 51001, 51013}, 1},
        {"01: another block", A01, 1, 5, 400, 0, 0, {}, 0},
        {"01: block 0 in block 4's step", A01, 0, 19, 400, 0, 0, {}, 0},
        {"03: footstep and wall", A03, 0, 9, 650, 0, 0, {51002, 51007}, 0},
        {"03: wall in any step", A03, 0, 12, 650, 0, 0, {51007}, 0},
        {"03: chain starts, wall broken", A03, 0, 10, 840, 0, 0, {51010, 51007}, 0},
        {"03: released splash", A03, 0, 10, 15, 1, 0, {51013}, 0},
        {"04: footstep and growl", A04, 0, 15, 700, 0, 0, {51002, 51009}, 0},
        {"04 block 7: footstep and growl", A04, 0, 29, 700, 0, 0, {51002, 51009}, 0},
        {"04: second growl", A04, 0, 30, 860, 0, 0, {51009}, 0},
        {"04: bite and splash", A04, 0, 17, 1024, 0, 0, {51008, 51013}, 4},
        {"04: all three", A04, 0, 31, 1096, 0, 0, {51008, 51001, 51013}, 4},
        {"04: released", A04, 0, 31, 30, 1, 0, {51002}, 0},
        {"04: released, early", A04, 0, 17, 29, 1, 0, {}, 0},
        {"06 block 2", A06, 2, 13, 152, 0, 0, {51002}, 0},
        {"06 block 5", A06, 5, 24, 740, 0, 0, {51002}, 0},
        {"06 block 6", A06, 6, 26, 184, 0, 0, {51002}, 0},
        {"06 block 8", A06, 8, 34, 910, 0, 0, {51002}, 0},
        {"06 block 8 before its table", A06, 8, 34, 239, 0, 0, {}, 0},
        {"06 block 5 in block 8's step", A06, 5, 33, 740, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame after the kill unlinks the last case's splashes, which HoldersOf would
        // otherwise still find.
        body->task->KillChild();
        frame.Frame();
        Step(c.step);
        // Held in a lambda because it runs twice with the same arguments and no Init between: the
        // first call must play the cues and the second must be silent.
        auto run = [&] {
            switch (c.area) {
            case A01: seq->SoundAREA0102Exec(c.frame, c.released, c.block, c.replay); break;
            case A03: seq->SoundAREA03Exec(c.frame, c.released); break;
            case A04: seq->SoundAREA04ABExec(c.frame, c.released, 0, c.replay); break;
            case A06: seq->SoundAREA0607Exec(c.frame, c.released, 1, c.block, c.replay); break;
            }
        };
        switch (c.area) {
        case A01: seq->SoundAREA0102Init(); break;
        case A03: seq->SoundAREA03Init(); break;
        case A04: seq->SoundAREA04ABInit(); break;
        case A06: seq->SoundAREA0607Init(); break;
        }
        // A chain left playing by an earlier case would keep PlayChain quiet and lose the expected
        // 51010. Heard() then drops the line this stop may have logged.
        seq->StopChain();
        Heard();
        run();
        EXPECT_EQ(c.cues, Heard());
        EXPECT_EQ(c.splashes == 1 ? 1u : 0u, HoldersOf<CST1BOSSACR_AREA01_SPLASH>().size());
        EXPECT_EQ(c.splashes == 4 ? 1u : 0u, HoldersOf<CST1BOSSACR_AREA04_SPLASH>().size());
        run();
        EXPECT_TRUE(Heard().empty()) << "once per area entry";
    }
}

TEST_F(St1SoundTest, TheChainLoopsOnItsOwnHandleWhileItIsValidAndItsPackageLoaded)
{
    ASSERT_EQ(0, seq->m_bNoHandle);
    const int own = PlayerOf(seq->m_PlyHandle);
    ASSERT_NE(-1, own);
    // The whole log line is compared, so the player, the cue sheet and the cue must all be right:
    // the chain has to use the sequencer's own player.
    const std::string play = "PlayCue " + std::to_string(own) + " " +
                             std::to_string(pSoundMgr->m_Pack[ST1BOSSSOUND_PACKAGE].sheet->id) + " 51010";
    seq->PlayChain();
    EXPECT_EQ(std::vector<std::string>{play}, g_kit.Lines("PlayCue"));
    Heard();
    seq->PlayChain();
    EXPECT_TRUE(Heard().empty()) << "already playing";
    seq->StopChain();
    EXPECT_EQ(std::vector<std::string>{"Stop " + std::to_string(own)}, g_kit.Lines("Stop"));
    Heard();
    seq->StopChain();
    EXPECT_EQ(0, g_kit.Count("Stop")) << "already stopped";

    // Area 03: stopped at 130 of step 9, started at 840 of step 10 and stopped at 960.
    seq->SoundAREA03Init();
    Step(ST01ABLOCK0202);
    seq->SoundAREA03Exec(840.0f, 0);
    EXPECT_EQ(1, seq->m_bChainPlaying);
    seq->SoundAREA03Exec(960.0f, 0);
    EXPECT_EQ(0, seq->m_bChainPlaying);
    EXPECT_EQ(1, g_kit.Count("Stop " + std::to_string(own)));
    Heard();
    // Released in step 10: the chain stops at once.
    seq->SoundAREA03Init();
    seq->PlayChain();
    Heard();
    // Frame 0 is far from the stop at 960, so it is the released flag that stops the chain here.
    seq->SoundAREA03Exec(0.0f, 1);
    EXPECT_EQ(1, g_kit.Count("Stop " + std::to_string(own)));
    seq->StopChain();
    Heard();

    // Without the package: marked playing, nothing starts; the stop still stops.
    SoundMgr_SeFreePackExec(kBossSoundBank);
    // The flag follows the request and not the sound: it goes to 1 although no cue starts, which
    // is why the StopChain below still sends a Stop.
    seq->PlayChain();
    EXPECT_EQ(1, seq->m_bChainPlaying);
    EXPECT_EQ(0, g_kit.Count("PlayCue"));
    seq->StopChain();
    EXPECT_EQ(1, g_kit.Count("Stop"));
    g_kit.log.clear();

    // A handle no longer valid plays nothing either.
    SoundMgr_SeEntryPackExec(kBossSoundBank, package_, sizeof package_);
    SoundMgr_SeFreePlyHandle(seq->m_PlyHandle);
    g_kit.log.clear();
    seq->PlayChain();
    EXPECT_EQ(1, seq->m_bChainPlaying);
    EXPECT_EQ(0, g_kit.Count("PlayCue"));
    // Cleared to null at once, since TearDown deletes `seq` again whatever the test did.
    delete seq;
    seq = nullptr;

    // Without any handle at all the chain never plays.
    std::vector<int> taken;
    // Takes handles until the manager returns a negative one, so the next sequencer is built with
    // none to be had.
    for (int h; (h = SoundMgr_SeGetPlyHandle()) >= 0;)
        taken.push_back(h);
    seq = new CST1BOSSSOUND(body);
    EXPECT_EQ(1, seq->m_bNoHandle);
    g_kit.log.clear();
    seq->PlayChain();
    // Unlike the freed handle above, having had no handle from the start leaves the flag at 0.
    EXPECT_EQ(0, seq->m_bChainPlaying);
    EXPECT_EQ(0, g_kit.Count("PlayCue"));
    seq->PlayHowl();
    EXPECT_EQ(1, g_kit.Count("PlayCue")) << "the shared handles still play";
    delete seq;
    seq = nullptr;
    // Gives back what the loop above took, after the sequencer built without a handle is gone.
    for (int h : taken)
        SoundMgr_SeFreePlyHandle(h);
}

TEST_F(St1SoundTest, DamageIsSilentForThirtyFramesAfterItSounds)
{
    seq->PlayDamage();
    EXPECT_EQ(std::vector<int>{51005}, Heard());
    EXPECT_EQ(30.0f, seq->m_DamageWait);
    frame.SetStep(2.0f);
    // Each pass takes off 2: after 14 the wait is 30 - 28 = 2, still silent, and the 15th brings
    // it to 0. A refused PlayDamage must not start the wait afresh, or it would never run out
    // here.
    for (int i = 0; i < 14; ++i) {
        seq->SoundMain();
        seq->PlayDamage();
        EXPECT_TRUE(Heard().empty()) << i;
    }
    seq->SoundMain();
    EXPECT_EQ(0.0f, seq->m_DamageWait);
    seq->SoundMain();
    EXPECT_EQ(0.0f, seq->m_DamageWait) << "not below 0";
    seq->PlayDamage();
    EXPECT_EQ(std::vector<int>{51005}, Heard());
}

TEST_F(St1SoundTest, AVoiceLineTakesTheFirstFreeBufferOncePerArea)
{
    using Buf = CSubTitleMgr::TEXT_BUF;
    struct Case {
        const char* what;
        int area; // 3, 4 or 6
        int block, step;
        float frame;
        unsigned replay;
        int text; // 0: none
        float display;
        int voice;
    } cases[] = {
        {"area 03", 3, 0, 9, 350, 0, 57, 180.0f, 0x1008B},
        {"area 03 before 350", 3, 0, 9, 349, 0, 0, 0, 0},
        {"area 04", 4, 0, 15, 80, 0, 69, 100.0f, 0x100BD},
        {"area 04 replayed", 4, 0, 15, 80, 1, 0, 0, 0},
        {"area 04 block 7", 4, 0, 29, 80, 0, 0, 0, 0},
        {"area 06 block 5", 6, 5, 23, 30, 0, 67, 180.0f, 0x10046},
        {"area 06 block 5 replayed", 6, 5, 24, 30, 1, 0, 0, 0},
        {"area 06 block 6", 6, 6, 26, 80, 0, 70, 100.0f, 0x100BE},
        {"area 06 block 6 second step", 6, 6, 27, 80, 0, 0, 0, 0},
        {"area 06 block 8", 6, 8, 34, 30, 0, 67, 180.0f, 0x10046},
        {"area 06 block 2", 6, 2, 12, 30, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines shown by earlier cases are wiped, so buffer 2 is the first free one each time.
        for (Buf& b : subtitles->m_text)
            b = Buf{};
        // Buffers 0 and 1 are taken: the line goes to 2.
        subtitles->m_text[0].active = subtitles->m_text[1].active = 1;
        Step(c.step);
        // Init comes before every Exec because a line is tried once per area entry; without it the
        // first case would silence the rest.
        auto run = [&] {
            if (c.area == 3) {
                seq->SoundAREA03Init();
                seq->SoundAREA03Exec(c.frame, 0);
            } else if (c.area == 4) {
                seq->SoundAREA04ABInit();
                seq->SoundAREA04ABExec(c.frame, 0, 0, c.replay);
            } else {
                seq->SoundAREA0607Init();
                seq->SoundAREA0607Exec(c.frame, 0, 1, c.block, c.replay);
            }
        };
        run();
        const Buf& b = subtitles->m_text[2];
        // Buffer 2 is where a line would have gone, so finding it inactive is enough to show that
        // none was made.
        if (!c.text) {
            EXPECT_EQ(0, b.active);
            continue;
        }
        EXPECT_EQ(1, b.active);
        EXPECT_EQ(0, b.fontNo);
        EXPECT_EQ(c.text, b.textNo);
        EXPECT_EQ(c.display, b.time);
        EXPECT_EQ(0.0f, b.delay);
        EXPECT_EQ(c.voice, b.voice);
        EXPECT_EQ(subtitles->m_font[0], b.font);
        EXPECT_EQ(0, subtitles->m_text[3].active);
    }

    // Every buffer busy: the line is skipped and not tried again in the area.
    for (Buf& b : subtitles->m_text)
        b = Buf{1, 0, 5, 10.0f, 0.0f, -1, nullptr};
    Step(ST01ABLOCK0201);
    seq->SoundAREA03Init();
    seq->SoundAREA03Exec(350.0f, 0);
    // The latch is set although no buffer took the line. Text 5 in every buffer shows that none
    // was overwritten.
    EXPECT_EQ(1, seq->m_bSubTitle);
    for (const Buf& b : subtitles->m_text)
        EXPECT_EQ(5, b.textNo);
    subtitles->m_text[4].active = 0;
    // Frame 351 is past the line's 350 and buffer 4 is now free, so the latch alone keeps the line
    // from appearing.
    seq->SoundAREA03Exec(351.0f, 0);
    EXPECT_EQ(0, subtitles->m_text[4].active);
    // No subtitle manager: nothing shown, nothing broken.
    subtitles->Kill();
    frame.Frame();
    ASSERT_EQ(nullptr, pSubTitleMgr);
    // Init re-arms the latch; without it Exec would skip the line and never come to the missing
    // manager.
    seq->SoundAREA03Init();
    seq->SoundAREA03Exec(350.0f, 0);
    EXPECT_EQ(1, seq->m_bSubTitle);
}

} // namespace st1
