// The stage-4 boss's per-motion sequencer (sounds in row order one a frame, same-frame
// entries on consecutive frames, the row again after a loop wraps, effects and camera
// shakes of the entries), its sound handle (the loop cue of AREA02 on it, freed once),
// and the weak-point marker and cancel gauge with their timer.
#include "tests/game/bosses/St4BossKit.h"

#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "tests/fixtures/CsSceneBytes.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace st4sound {

// The boss's package registers third in the recording kit: its sheet is 2.
constexpr int kPackageSheet = 2;
char g_package[64] = {};

// The cues of package 11 played since the last call, by cue number.
std::vector<int> BossCues()
{
    std::vector<int> cues;
    for (int id : RecordingSoundMgr::Cues())
        if ((id >> 16) == kPackageSheet)
            cues.push_back(id & 0xFFFF);
    return cues;
}

// A boss held in its dead state (no state moves it) playing `motion` from its start.
void Hold(RecordedSt4Boss* boss, int motion)
{
    boss->m_State = ST4BOSS_DEAD;
    boss->ChangeMotion(motion, 0, 0.0f, 1.0f, st4kit::kFigureBank, 0);
    boss->SndInit();
}

int Children(MlTask* parent, bool (*is)(MlTask*))
{
    int n = 0;
    for (MlTask* c = parent->GetChild(); c; c = c->GetNext())
        n += !c->IsKilled() && is(c) ? 1 : 0;
    return n;
}

} // namespace st4sound

using namespace st4sound;

class St4BossSoundTest : public St4BossTest {
protected:
    void SetUp() override
    {
        St4BossTest::SetUp();
        SoundMgr_SeEntryPackExec(81, g_package, sizeof g_package);
        RecordingSoundMgr::Cues();
    }
};

// Motion 23's row fires in row order, one entry a frame: its entry at 43 comes the
// frame after the one at 62; its code-1 shakes reach the camera.
TEST_F(St4BossSoundTest, RowsFireInOrderOneAFrame)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    Hold(boss, 23);
    std::vector<std::pair<int, int>> fired; // cue, frame
    for (int i = 0; i < 125; ++i) {
        Frames(1);
        for (int cue : BossCues())
            fired.push_back({cue, int(boss->GetFrameNo())});
        if (!fired.empty() && fired.back().first == 4002) {
            const CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
            EXPECT_EQ(1, w->shakeOn);
            EXPECT_FLOAT_EQ(20.0f, w->shakeDuration);
            EXPECT_EQ(256, w->shakeRoll);
            EXPECT_EQ(2, w->shakeType);
            EXPECT_FLOAT_EQ(0.3f, w->shakeAmplitude.y);
            EXPECT_FLOAT_EQ(0.1f, w->shakeAmplitude.z);
        }
    }
    ASSERT_EQ(5u, fired.size());
    const int cues[] = {4001, 4004, 4002, 4003, 4013};
    const int frames[] = {10, 62, 63, 80, 110};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cues[i], fired[i].first) << i;
        EXPECT_NEAR(frames[i], fired[i].second, 1) << i;
    }
    EXPECT_EQ(fired[1].second + 1, fired[2].second) << "the entry below its predecessor fires next frame";
    EXPECT_EQ(5, boss->m_SndCursor);
}

// Motion 15's entries all stand at frame 30: the cue, the damage holder and shake 3 on
// the first frame, the two empty entries on the next two.
TEST_F(St4BossSoundTest, SameFrameEntriesTakeConsecutiveFrames)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    Hold(boss, 15);
    const auto dmg = [](MlTask* t) { return dynamic_cast<CST4BOSSACR_DMG01*>(t) != nullptr; };
    std::vector<int> cursor;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        cursor.push_back(boss->m_SndCursor);
        if (boss->m_SndCursor == 1 && cursor.size() >= 2 && cursor[cursor.size() - 2] == 0) {
            EXPECT_EQ(std::vector<int>{4010}, BossCues());
            EXPECT_EQ(1, Children(boss, dmg));
            EXPECT_FLOAT_EQ(3.0f, pCamCtrlMgr->m_Work->shakeAmplitude.y);
            EXPECT_FLOAT_EQ(30.0f, pCamCtrlMgr->m_Work->shakeDuration);
        }
    }
    const auto first = std::find(cursor.begin(), cursor.end(), 1);
    ASSERT_NE(cursor.end(), first);
    ASSERT_LE(first + 3, cursor.end());
    EXPECT_EQ(2, *(first + 1));
    EXPECT_EQ(3, *(first + 2));
    EXPECT_EQ(3, cursor.back());
}

// A looping motion plays its row again after each wrap; without a row nothing fires.
TEST_F(St4BossSoundTest, AWrappedLoopPlaysItsRowAgain)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    Hold(boss, 10); // entries at 20, 40 and 85 of 100 frames
    int restarts = 0, last = 0, rowsDone = 0;
    for (int i = 0; i < 250; ++i) {
        Frames(1);
        if (boss->m_SndCursor < last)
            ++restarts;
        if (boss->m_SndCursor == 3 && last == 2)
            ++rowsDone;
        last = boss->m_SndCursor;
    }
    EXPECT_EQ(2, restarts);
    EXPECT_EQ(2, rowsDone) << "frame 85 reached in both passes";
    BossCues();
    Hold(boss, 4); // no row
    Frames(50);
    EXPECT_EQ(0, boss->m_SndCursor);
    EXPECT_TRUE(BossCues().empty());
}

// Every motion change ends an endless camera shake, not a finite one.
TEST_F(St4BossSoundTest, AMotionChangeStopsAnEndlessShake)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    KfVectorNNGL a = KfDirection(0.0f, 1.0f, 0.0f);
    for (float duration : {-1.0f, 30.0f}) {
        pCamCtrlMgr->SetShake(&a, duration, 128, 0, 0.0f);
        boss->m_SndCursor = 4;
        boss->SndInit();
        EXPECT_EQ(duration < 0.0f ? 0 : 1, pCamCtrlMgr->m_Work->shakeOn) << duration;
        EXPECT_EQ(0, boss->m_SndCursor);
    }
}

// AREA02's wind-ups start cue 4008 on the boss's own handle and stop it when they are
// done; a handle of 0 or less is never used.
TEST_F(St4BossSoundTest, AreaTwoLoopsItsCueOnItsHandle)
{
    RecordedSt4Boss* boss = Make(ST4BOSS_AREA02);
    ASSERT_NE(nullptr, boss);
    ASSERT_GT(boss->m_SeHandle, 0);
    Frames(1);
    g_kit.log.clear();
    boss->m_Step = 14;
    boss->m_bEnded = 1;
    boss->AREA02_Exec();
    const std::vector<std::string> started = g_kit.Lines("PlayCue");
    ASSERT_EQ(1u, started.size());
    int player = -1, sheet = -1, cue = -1;
    ASSERT_EQ(3, std::sscanf(started[0].c_str(), "PlayCue %d %d %d", &player, &sheet, &cue));
    EXPECT_EQ(kPackageSheet, sheet);
    EXPECT_EQ(4008, cue);
    boss->m_bEnded = 1;
    boss->m_nEndCount = 3;
    boss->AREA02_Exec();
    EXPECT_EQ(16, boss->m_Step);
    EXPECT_EQ((std::vector<std::string>{"Stop " + std::to_string(player)}), g_kit.Lines("Stop"));

    const int handle = boss->m_SeHandle;
    boss->m_SeHandle = 0;
    g_kit.log.clear();
    boss->m_Step = 17;
    boss->m_bEnded = 1;
    boss->AREA02_Exec();
    boss->m_Cancelled = 1;
    boss->AREA02_Exec();
    EXPECT_EQ(0, g_kit.Count("PlayCue"));
    EXPECT_EQ(0, g_kit.Count("Stop"));
    boss->m_SeHandle = handle;
}

// The handle goes back once: at Kill, or at deletion for a boss that never ran.
TEST_F(St4BossSoundTest, TheHandleIsFreedOnce)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const int killed = boss->m_SeHandle;
    ASSERT_GT(killed, 0);
    boss->Kill();
    EXPECT_EQ(0, pSoundMgr->SeCheckPlyHandle(killed));
    EXPECT_EQ(-1, boss->m_SeHandle);
    Frames(1);
    EXPECT_EQ(nullptr, mgr->m_pBoss);

    CBossBase* slot = nullptr;
    SEnemyCreateParam r = enemykit::Record(ST4BOSS_TYPE, ST4BOSS_AREA01);
    auto* never = new RecordedSt4Boss(frame.ModeTask(), &r, &slot);
    const int deleted = never->m_SeHandle;
    ASSERT_GT(deleted, 0);
    delete never;
    EXPECT_EQ(0, pSoundMgr->SeCheckPlyHandle(deleted));
    EXPECT_EQ(nullptr, pST4BOSSAI);
}

class St4BossMarkerTest : public St4BossTest {
protected:
    void SetUp() override
    {
        St4BossTest::SetUp();
        std::vector<CkItem> items;
        for (int i = 0; i < 8; ++i)
            items.push_back(CkSceneItem(CkSceneBlock()));
        ASSERT_EQ(1, frame.LoadBank(BOSSGAUGE_BANK, items));
    }
};

// Where the marker may show: not in motion 10 from 40 to 90, not at step 11, not in
// step 17's motion 11, in motion 13 only from 35 to 65; in motions 17 and 19 only
// while no scenery stands between the camera and the weak point.
TEST_F(St4BossMarkerTest, TheMarkerShowsByMotionFrameAndSight)
{
    struct Row {
        int motion;
        float frame;
        int step, shows;
    };
    const Row rows[] = {
        {10, 39, 15, 1}, {10, 40, 15, 0}, {10, 90, 15, 0}, {10, 91, 15, 1}, {6, 50, 11, 0},
        {11, 50, 17, 0}, {6, 50, 17, 1},  {13, 34, 18, 0}, {13, 35, 18, 1}, {13, 65, 18, 1},
        {13, 66, 18, 0}, {17, 50, 27, 1}, {19, 50, 24, 1}, {2, 100, 4, 1},
    };
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    boss->m_State = ST4BOSS_DEAD;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.motion << " " << r.frame << " " << r.step);
        boss->ChangeMotion(r.motion, 0, 0.0f, 1.0f, st4kit::kFigureBank, 0);
        boss->SetFrameNo(0, r.frame);
        boss->m_Step = r.step;
        EXPECT_EQ(r.shows, boss->CheckWeakDispMotion());
    }
    // A wall between the camera (z -1200) and the boss (z -742).
    new_BgColliMgr(frame.ModeTask());
    CkBgcPart wall;
    wall.material = 0;
    wall.strips.push_back(
        CkBgcPlainStrip({{-3000, -500, -1000}, {3000, -500, -1000}, {-3000, 800, -1000}, {3000, 800, -1000}}));
    CkBgcItem item;
    item.groups = {{wall}};
    CkBgcFitBounds(item);
    ASSERT_EQ(1, frame.LoadBank(161, {CkItem("HBCL", CkBgCollisionBytes(item))}));
    const KfVectorNNGL origin = emgrkit::At(0, 0, 0);
    CBgColliMgr::CreateBgCollision(161, 0, &origin);
    for (int motion : {17, 19, 6}) {
        boss->ChangeMotion(motion, 0, 0.0f, 1.0f, st4kit::kFigureBank, 0);
        boss->SetFrameNo(0, 50.0f);
        boss->m_Step = 24;
        EXPECT_EQ(motion == 6 ? 1 : 0, boss->CheckWeakDispMotion()) << motion;
    }
    CBgColliMgr::DestroyBgCollisionAll();
}

// The marker shows on node 53 while a cancel is possible and goes when it is not; the
// gauge, shown at construction, vanishes 120 frames after the window closed and
// appears again when the next one opens.
TEST_F(St4BossMarkerTest, MarkerAndGaugeFollowTheWindow)
{
    const SBossGaugeBanks marker = BossGauge_Banks(BOSSGAUGE_MARKER_A);
    const SBossGaugeBanks frameBanks = BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME);
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(2);
    EXPECT_EQ(1, boss->m_MarkerShown);
    EXPECT_EQ(1, boss->m_PointMarkerFlag);
    EXPECT_EQ(&boss->m_PointMarkerA, boss->m_pPointMarker);
    EXPECT_EQ(ST4BOSS_WEAK_NODE, boss->m_PointMarkerNode);
    EXPECT_EQ(marker.idle, boss->m_PointMarkerA.GetAnimBankNo());
    EXPECT_NE(frameBanks.vanish, boss->m_CancelGaugeFrame.GetAnimBankNo());
    EXPECT_FLOAT_EQ(120.0f, boss->m_GaugeTimer);

    script->canAttackCancel = 0;
    Frames(1);
    EXPECT_EQ(0, boss->m_MarkerShown);
    EXPECT_EQ(marker.vanish, boss->m_PointMarkerA.GetAnimBankNo());
    Frames(118);
    EXPECT_NE(frameBanks.vanish, boss->m_CancelGaugeFrame.GetAnimBankNo());
    EXPECT_GT(boss->m_GaugeTimer, 0.0f);
    Frames(1);
    EXPECT_EQ(frameBanks.vanish, boss->m_CancelGaugeFrame.GetAnimBankNo());
    EXPECT_FLOAT_EQ(0.0f, boss->m_GaugeTimer);

    script->canAttackCancel = 1;
    Frames(1);
    EXPECT_EQ(1, boss->m_CancelDispFlag);
    EXPECT_EQ(frameBanks.appear, boss->m_CancelGaugeFrame.GetAnimBankNo());
    EXPECT_FLOAT_EQ(120.0f, boss->m_GaugeTimer);
    EXPECT_EQ(1, boss->m_MarkerShown);
    // An attack that is over closes the window as the script would.
    boss->m_AttackOver = 1;
    Frames(1);
    EXPECT_EQ(0, boss->m_MarkerShown);
}
