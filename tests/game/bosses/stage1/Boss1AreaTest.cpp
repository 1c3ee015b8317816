// The stage-1 boss's attack areas over a fight script whose step the test sets, a rail
// camera whose frame the test sets frame by frame, the enemy manager's neighbours
// recording catches and damage and HitKit's host recording the players' messages:
// placements against the camera, the counted approach into the attack part of each
// playlist, the grab, bite and kick frames, the catch run with its fixed gauge, and the
// transitions between blocks after cancels, escapes and replays.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/stage1/Boss1Effect.h"
#include "game/bosses/stage1/BossStage1.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "graphics/HyObject3D.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/HyNullTextures.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/bosses/BossKit.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace st1area {

constexpr int kNodes = 164;
// The approach motions run 100 frames; the attack motions 250, so that each attack's
// playlist lasts past its bite or kick as the authored one does.
constexpr int kMotionFrames = 100;
constexpr int kAttackFrames = 250;
constexpr int kAttackMotions[] = {16, 17, 18, 20, 22, 23, 25, 26, 27, 28, 29};
constexpr int kCameraFrames = 1200;
// The boss's sound bank: its package is 8.
constexpr int kBossSoundBank = 75;
constexpr int kFootStep = 51002;
constexpr int kDropKick = 51004;
constexpr int kBite = 51008;
constexpr int kDown = 51012;

std::vector<CkItem> St1BossBank()
{
    std::vector<CkItem> items;
    for (int i = 0; i <= 44; ++i) {
        const bool attack = std::find(std::begin(kAttackMotions), std::end(kAttackMotions), i) != std::end(kAttackMotions);
        if (i >= 12)
            items.push_back(CkItem("HMOT", CkMotionImage(kNodes, 0, attack ? kAttackFrames : kMotionFrames)));
        else
            items.push_back(CkItem("HMDL", CkModelImage(CkFigureDesc{i == 7 ? kNodes : 15, {}, 0.6f})));
    }
    return items;
}

KfVectorNNGL P(float x, float y, float z) { return KfPoint(x, y, z); }

class St1AreaTest : public BossTest {
protected:
    void SetUp() override
    {
        BossTest::SetUp();
        sound.Open();
        SoundMgr_SeEntryPackExec(kBossSoundBank, package_, sizeof package_);
        ASSERT_EQ(1, pSoundMgr->m_Pack[ST1BOSSSOUND_PACKAGE].loaded);
        ASSERT_EQ(1, LoadGaugeBank());
        ASSERT_EQ(1, frame.LoadBank(ST1BOSS_BANK, St1BossBank()));
        ASSERT_EQ(1, frame.LoadBank(ST1BOSS_CAMERA_BANK, {CkItem("HCAM", CkCameraImage(8.0f, 2.0f, kCameraFrames))}));
        new_CamCtrlMgr(frame.ModeTask());
        pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        ASSERT_EQ(1, pCamCtrlMgr->SetCamMotion(ST1BOSS_CAMERA_BANK, 0, 0, 0.0f, nullptr, 0));
        EnemyMgrNeighbours_Install(&rec);
        new CEnemyMgr(frame.ModeTask());
        ScriptedBossStage::sink = &fightLog;
        script = fight.Start(frame.ModeTask());
        ASSERT_NE(nullptr, script);
        CST1BOSSAI::s_iGachatimes = 0;
    }
    void TearDown() override
    {
        BossTest::TearDown();
        EnemyMgrNeighbours_Install(nullptr);
        sound.Close();
        ScriptedBossStage::sink = nullptr;
        CST1BOSSAI::s_iGachatimes = 0;
    }

    void Camera(float at)
    {
        camera_ = at;
        ASSERT_EQ(1, CamCtrlMgr_SetCamMotionFrame(at, 0, 0.0f));
    }
    // A frame of the tree; the boss's cues it plays are kept with the camera frame.
    void Tick()
    {
        frame.Frame();
        for (int cue : RecordingSoundMgr::PackageCues(ST1BOSSSOUND_PACKAGE))
            heard.push_back({camera_, cue});
    }
    // The camera frames at which `cue` was heard.
    std::vector<float> HeardAt(int cue) const
    {
        std::vector<float> at;
        for (const auto& [f, c] : heard)
            if (c == cue)
                at.push_back(f);
        return at;
    }
    static KfVectorNNGL CameraPos()
    {
        KfVectorNNGL c = P(0.0f, 0.0f, 0.0f);
        CamCtrlMgr_GetCamPosition(&c);
        return c;
    }
    // A boss past its first frame, idle in its pose.
    CST1BOSSAI* Boss()
    {
        SEnemyCreateParam r = enemykit::Record(ST1BOSS_TYPE, ST1BOSS_WAIT);
        auto* b = new CST1BOSSAI(frame.ModeTask(), &r, &slot);
        Camera(0.0f);
        Tick();
        players.log.clear();
        fightLog.clear();
        rec.log.clear();
        heard.clear();
        return b;
    }
    // The boss sent into an area at a block and step, entered in the next frame.
    void Enter(CST1BOSSAI* b, int state, int block, int step, float camera)
    {
        b->m_BlockNo = block;
        script->m_StepID = step;
        Camera(camera);
        b->m_ReqLevel = STATELV_NONE;
        ASSERT_EQ(1, b->SetState(state, STATELV_NORMAL));
        Tick();
        ASSERT_EQ(state, b->m_State);
    }
    // Frames with the camera one frame further each, from `from` up to `to`; stops early
    // when `until` holds.
    template <class Until>
    float Run(float from, float to, Until until)
    {
        for (float f = from; f <= to; f += 1.0f) {
            Camera(f);
            Tick();
            if (until())
                return f;
        }
        return -1.0f;
    }
    float Run(float from, float to)
    {
        return Run(from, to, [] { return false; });
    }
    template <class T>
    static int ChildrenOf(const MlTask* t)
    {
        int n = 0;
        for (const MlTask* c = t->GetChild(); c; c = c->GetNext())
            n += !c->IsKilled() && dynamic_cast<const T*>(c) != nullptr;
        return n;
    }
    int Count(const std::string& line) const { return int(std::count(fightLog.begin(), fightLog.end(), line)); }
    int Logged(const std::string& line) const { return int(std::count(rec.log.begin(), rec.log.end(), line)); }
    static std::string CatchLine(int gauge, float hold)
    {
        return emgrkit::Fmt("CatchPlayer %g %g %g %g", 8, gauge, 2.0, hold) + " camera -1 -1 -1";
    }

    RecordingSoundMgr sound;
    RecordingEnemyMgrNeighbours rec;
    FakeBossFight fight;
    ScriptedBossStage* script = nullptr;
    std::vector<std::string> fightLog;
    std::vector<std::pair<float, int>> heard;

private:
    float camera_ = 0.0f;
    char package_[64] = {};
};

void ExpectNear(const KfVectorNNGL& want, const KfVectorNNGL& got)
{
    EXPECT_NEAR(want.x, got.x, 1e-3);
    EXPECT_NEAR(want.y, got.y, 1e-3);
    EXPECT_NEAR(want.z, got.z, 1e-3);
}

// Each placement by block and variant: where the root stands (against the camera, or on
// the work position in block 0), the line it snaps to, its yaw, how far the work
// position walks on, and the motion, loops and local state it starts.
TEST_F(St1AreaTest, PlacementsStandTheBossAgainstTheCameraOrItsWorkPosition)
{
    struct Case {
        const char* what;
        int state, block, variant;
        float camera;
        bool fromCamera;
        float dx, dz;
        int lineAxis; // 0 x, 2 z, -1 unchanged
        float lineOffset;
        int yaw; // -1 unchanged
        KfVectorNNGL walked;
        int motion, loops, local;
        float motionFrame; // -1 not checked
        bool opens;
        const St1BossMotionRow* countRow;
    };
    const Case cases[] = {
        {"block 0", ST1BOSS_AREA01, 0, 0, 30.0f, false, 0, 0, 0, 0.0f, -1, P(0, 0, 355.5356f), 42, 3, 2, 30.0f, false,
         CST1BOSSAI::m_AREA01tbla},
        {"block 0 again", ST1BOSS_AREA01, 0, 1, 30.0f, false, 0, 0, 0, 0.0f, -1, P(0, 0, 355.5356f), 42, 3, 2, 30.0f,
         true, CST1BOSSAI::m_AREA01tbla},
        {"block 4 a", ST1BOSS_AREA01, 4, 0, 190.0f, true, -78.01691f, -68.52545f, 0, 83.3746f, 0,
         P(83.3746f, 0, 447.7669f), 14, 1, 1, 0.0f, false, CST1BOSSAI::m_AREA01tblb},
        {"block 4 b", ST1BOSS_AREA01, 4, 1, 50.0f, true, 5.74f, -102.46295f, -1, 0.0f, -1, P(0, 0, 355.5356f), 42, 3, 2,
         0.0f, true, CST1BOSSAI::m_AREA01tblc},
        {"block 3 a", ST1BOSS_AREA04, 3, 0, 170.0f, true, -62.27411f, 78.015564f, 2, -83.3746f, 0x4000,
         P(446.58063f, 0, -83.3746f), 14, 1, 7, -1.0f, false, CST1BOSSAI::m_AREA04tbl04a},
        {"block 7 a", ST1BOSS_AREA04, 7, 0, 200.0f, true, -62.27417f, 78.60651f, 2, -83.3746f, 0x4000,
         P(446.58063f, 0, -83.3746f), 14, 1, 7, -1.0f, false, CST1BOSSAI::m_AREA04tbl04a},
        {"block 3 b", ST1BOSS_AREA04, 3, 1, 380.0f, true, -103.8987f, -6.0f, -1, 0.0f, -1, P(355.53558f, 0, 0), 42, 3, 8,
         40.0f, true, CST1BOSSAI::m_AREA04tbl04b},
        {"block 7 b", ST1BOSS_AREA04, 7, 1, 380.0f, true, -103.8987f, -5.5f, -1, 0.0f, -1, P(355.53558f, 0, 0), 42, 3, 8,
         40.0f, true, CST1BOSSAI::m_AREA04tbl04b},
        {"block 2 a", ST1BOSS_AREA06, 2, 0, 150.0f, true, 47.734547f, 244.01727f, 0, -3.0f, -1, P(0, 0, 0), 44, 4, 12,
         46.0f, false, CST1BOSSAI::m_AREA06tbl03a},
        {"block 2 b", ST1BOSS_AREA06, 2, 1, 250.0f, true, 5.38f, 120.2379f, -1, 0.0f, -1, P(0, 0, 0), 44, 3, 12, 60.0f,
         true, CST1BOSSAI::m_AREA06tbl03b},
        {"block 5 a", ST1BOSS_AREA06, 5, 0, 94.0f, true, -5.2242f, -150.78162f, 0, 1.5f, -1, P(0, 0, 0), 44, 4, 12, 0.0f,
         false, CST1BOSSAI::m_AREA06tbl03a},
        {"block 5 b", ST1BOSS_AREA06, 5, 1, 200.0f, true, -4.8f, -119.29895f, -1, 0.0f, -1, P(0, 0, 0), 44, 3, 12,
         10.0f, true, CST1BOSSAI::m_AREA06tbl03b},
        {"block 6 a", ST1BOSS_AREA06, 6, 0, 104.0f, true, 5.2242f, 149.63712f, -1, 0.0f, 0x8000, P(0, 0, 0), 44, 4, 12,
         0.0f, false, CST1BOSSAI::m_AREA06tbl03a},
        {"block 6 b", ST1BOSS_AREA06, 6, 1, 250.0f, true, 5.694824f, 117.105255f, -1, 0.0f, -1, P(0, 0, 0), 44, 3, 12,
         60.0f, true, CST1BOSSAI::m_AREA06tbl03b},
        {"block 8 a", ST1BOSS_AREA06, 8, 0, 230.0f, true, -78.64789f, -68.55839f, 0, 80.0f, 0, P(0, 0, 0), 13, 1, 11,
         40.0f, false, CST1BOSSAI::m_AREA06tbl03c},
        {"block 8 b", ST1BOSS_AREA06, 8, 1, 250.0f, true, -4.625366f, -117.70029f, -1, 0.0f, -1, P(0, 0, 0), 44, 3, 12,
         60.0f, true, CST1BOSSAI::m_AREA06tbl03d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CST1BOSSAI* b = Boss();
        b->m_State = c.state;
        b->m_BlockNo = c.block;
        b->m_Variant01 = b->m_Variant04 = b->m_Variant06 = c.variant;
        b->m_EntrySync = 190.0f;
        b->m_WorkPos = P(10.0f, 0.0f, 20.0f);
        b->m_LineCoord = -999.0f;
        b->m_Rot.y = 0x1234;
        // The second variants walk by move values the first one computed.
        if (c.variant)
            b->CalcAreaMoveVal(c.state == ST1BOSS_AREA01 ? 0 : c.state == ST1BOSS_AREA04 ? 1 : 2);
        Camera(c.camera);
        b->m_CamFrame = c.camera;
        const KfVectorNNGL cam = CameraPos();
        if (c.state == ST1BOSS_AREA01)
            b->CalcOneHandedSetPos();
        else if (c.state == ST1BOSS_AREA04)
            b->CalcTwoHandedSetPos();
        else
            b->CalcDropKickSetPos();
        const KfVectorNNGL root = c.fromCamera ? P(cam.x + c.dx, -35.0f, cam.z + c.dz) : P(10.0f, 0.0f, 20.0f);
        ExpectNear(root, b->m_Pos);
        EXPECT_EQ(0, b->m_bPosPending);
        const float line = c.lineAxis < 0 ? -999.0f : (c.lineAxis == 0 ? root.x : root.z) + c.lineOffset;
        EXPECT_NEAR(line, b->m_LineCoord, 1e-3);
        EXPECT_EQ(c.yaw < 0 ? 0x1234 : c.yaw, b->m_Rot.y);
        ExpectNear(P(10.0f + c.walked.x, 0.0f, 20.0f + c.walked.z), b->m_WorkPos);
        EXPECT_EQ(c.motion, b->m_MotionNo);
        EXPECT_EQ(c.loops, b->m_MotionLoops);
        EXPECT_EQ(c.local, b->m_LocalState);
        EXPECT_EQ(c.countRow, b->m_pCountRow);
        if (c.motionFrame >= 0.0f) {
            EXPECT_NEAR(c.motionFrame, b->GetFrameNo(), 1e-3);
        }
        EXPECT_EQ(c.opens ? 0 : 1, b->m_Immortal);
        delete b;
    }
}

// The first variants wait for their camera frame before they place anything.
TEST_F(St1AreaTest, FirstVariantsWaitForTheirFrame)
{
    struct Case {
        int state, block;
        float before;
    };
    const Case cases[] = {{ST1BOSS_AREA01, 4, 189.0f}, {ST1BOSS_AREA04, 3, 169.0f}, {ST1BOSS_AREA06, 2, 103.0f},
                          {ST1BOSS_AREA06, 5, 93.0f},   {ST1BOSS_AREA06, 8, 189.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        CST1BOSSAI* b = Boss();
        b->m_State = c.state;
        b->m_BlockNo = c.block;
        b->m_LocalState = c.state == ST1BOSS_AREA01 ? 0 : c.state == ST1BOSS_AREA04 ? 6 : 10;
        b->m_WorkPos = P(10.0f, 0.0f, 20.0f);
        const KfVectorNNGL at = b->m_Pos;
        Camera(c.before);
        b->m_CamFrame = c.before;
        if (c.state == ST1BOSS_AREA01)
            b->CalcOneHandedSetPos();
        else if (c.state == ST1BOSS_AREA04)
            b->CalcTwoHandedSetPos();
        else
            b->CalcDropKickSetPos();
        ExpectNear(at, b->m_Pos);
        ExpectNear(P(10.0f, 0.0f, 20.0f), b->m_WorkPos);
        delete b;
    }
}

// The move values by area number and block.
TEST_F(St1AreaTest, MoveValuesByAreaAndBlock)
{
    struct Case {
        int area, block;
        KfVectorNNGL first, second, third;
    };
    const Case cases[] = {
        {0, 0, P(0, 0, 355.5356f), P(0, 0, 0), P(0, 0, 0)},
        {0, 4, P(0, 0, 355.5356f), P(83.3746f, 0, 447.7669f), P(0, 0, 355.5356f)},
        {1, 3, P(83.3746f, 0, 446.58063f), P(0, 0, 355.53558f), P(0, 0, 0)},
        {1, 7, P(83.3746f, 0, 446.58063f), P(0, 0, 355.53558f), P(0, 0, 0)},
        {2, 2, P(73.37155f, 3.66024f, 491.98895f), P(0, 0, 498.91611f), P(0, 0, 401.4931f)},
        {2, 6, P(73.37155f, 3.66024f, 491.98895f), P(0, 0, 498.91611f), P(0, 0, 401.4931f)},
        {2, 8, P(73.37155f, 3.66024f, 491.98895f), P(0, 0, 400.3825f), P(0, 0, 0)},
    };
    CST1BOSSAI* b = Boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " " << c.block);
        b->m_BlockNo = c.block;
        b->CalcAreaMoveVal(c.area);
        ExpectNear(c.first, b->m_AreaMove[0]);
        ExpectNear(c.second, b->m_AreaMove[1]);
        ExpectNear(c.third, b->m_AreaMove[2]);
    }
}

// An area's entry re-arms the cancel gauge after a cancelled attack with the area's
// factor of the cancel line (k x 0.2 of the life); area 03 always re-arms. Without a
// cancel the gauge is left as the last attack left it.
TEST_F(St1AreaTest, EntryReArmsTheGaugeAfterACancelWithTheAreasFactor)
{
    struct Case {
        int state, block;
        bool cancelled;
        float k; // < 0: not re-armed
    };
    const Case cases[] = {
        {ST1BOSS_AREA01, 0, true, 4.0f},  {ST1BOSS_AREA01, 4, true, 1.0f},  {ST1BOSS_AREA01, 4, false, -1.0f},
        {ST1BOSS_AREA03, 1, false, 3.0f}, {ST1BOSS_AREA04, 3, true, 2.0f},  {ST1BOSS_AREA04, 7, true, 1.0f},
        {ST1BOSS_AREA04, 7, false, -1.0f}, {ST1BOSS_AREA06, 2, true, 3.0f}, {ST1BOSS_AREA06, 5, true, 0.0f},
        {ST1BOSS_AREA06, 6, true, 2.0f},  {ST1BOSS_AREA06, 8, true, 0.0f},  {ST1BOSS_AREA06, 8, false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " block " << c.block << (c.cancelled ? " cancelled" : ""));
        CST1BOSSAI* b = Boss();
        b->m_BlockNo = c.block;
        b->m_Cancelled = c.cancelled ? 1 : 0;
        b->m_CancelHp = 3.0f;
        b->m_CancelSuccess = 1;
        b->m_CancelLine = -1.0f;
        if (c.state == ST1BOSS_AREA01)
            b->ST1BOSS_AREA01_Init();
        else if (c.state == ST1BOSS_AREA03)
            b->ST1BOSS_AREA03_Init();
        else if (c.state == ST1BOSS_AREA04)
            b->ST1BOSS_AREA04_Init();
        else
            b->ST1BOSS_AREA06_Init();
        EXPECT_FLOAT_EQ(c.k < 0.0f ? 3.0f : b->m_CancelAmount, b->m_CancelHp);
        EXPECT_EQ(c.k < 0.0f ? 1 : 0, b->m_CancelSuccess);
        EXPECT_NEAR(c.k < 0.0f ? -1.0f : c.k * 0.2f, b->m_CancelLine, 1e-5);
        EXPECT_EQ(0, b->m_Cancelled);
        delete b;
    }
}

// The local attack states point the playlist at the attack part of the area's list by
// block and variant; in other blocks they change no playlist.
TEST_F(St1AreaTest, AttackStatesStartTheAttackPartOfThePlaylist)
{
    struct Case {
        int local, block, variant;
        const St1BossMotionRow* started; // null: nothing started
    };
    const Case cases[] = {
        {3, 0, 0, CST1BOSSAI::m_AREA01tbla + 1},    {3, 4, 1, CST1BOSSAI::m_AREA01tblc + 1},
        {3, 4, 0, CST1BOSSAI::m_AREA01tblb + 2},    {5, 1, 0, CST1BOSSAI::m_AREA03tbl},
        {9, 3, 1, CST1BOSSAI::m_AREA04tbl04b + 1},  {9, 7, 0, CST1BOSSAI::m_AREA04tbl04a + 2},
        {13, 2, 1, CST1BOSSAI::m_AREA06tbl03b + 1}, {13, 5, 0, CST1BOSSAI::m_AREA06tbl03a + 1},
        {13, 6, 0, CST1BOSSAI::m_AREA06tbl03a + 1}, {13, 8, 1, CST1BOSSAI::m_AREA06tbl03d + 1},
        {13, 8, 0, CST1BOSSAI::m_AREA06tbl03c + 2}, {3, 2, 0, nullptr},
        {13, 0, 0, nullptr},                  {2, 0, 0, nullptr},
    };
    CST1BOSSAI* b = Boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << " block " << c.block << " variant " << c.variant);
        b->m_BlockNo = c.block;
        b->m_Variant01 = b->m_Variant04 = b->m_Variant06 = c.variant;
        b->m_LocalState = 1;
        b->m_pMotionRow = CST1BOSSAI::m_PRESTARTtbl;
        b->m_MotionNo = 99;
        b->SetLocalState(c.local);
        EXPECT_EQ(1, b->m_PrevLocalState);
        EXPECT_EQ(c.local, b->m_LocalState);
        if (c.started) {
            EXPECT_EQ(c.started + 1, b->m_pMotionRow);
            EXPECT_EQ(c.started->motion, b->m_MotionNo);
        } else {
            EXPECT_EQ(CST1BOSSAI::m_PRESTARTtbl, b->m_pMotionRow);
            EXPECT_EQ(99, b->m_MotionNo);
        }
    }
}

// Each block's attack played frame by frame from its area's entry: the approach is
// counted into the attack state, then the grab, bite or kick lands on its frames with
// its catch, damage and sound.
TEST_F(St1AreaTest, EachBlocksAttackLandsOnItsFrames)
{
    struct Case {
        const char* what;
        int state, block, variant, step;
        float entry;
        int attackLocal;
        float grab; // -1: no catch
        std::string catchLine;
        float release, damage;
        int kind;
        float firstStep; // the first footstep heard (the area's first step comes a frame after its entry)
        int steps;       // footsteps heard up to the attack's end
        float kick;      // the drop kick's cue, -1: none
    };
    const Case cases[] = {
        {"block 0", ST1BOSS_AREA01, 0, 0, ST01ABLOCK0101, 0.0f, 3, 420.0f, CatchLine(11, 190.0f), 610.0f, 667.0f, 14,
         1.0f, 13, -1.0f},
        {"block 4 a", ST1BOSS_AREA01, 4, 0, ST01ABLOCK0501, 150.0f, 3, 727.0f, CatchLine(11, 243.0f), 970.0f, 1037.0f,
         14, 220.0f, 18, -1.0f},
        {"block 4 b", ST1BOSS_AREA01, 4, 1, ST01ABLOCK0501, 0.0f, 3, 727.0f, CatchLine(11, 243.0f), 970.0f, 1037.0f,
         14, 220.0f, 18, -1.0f},
        {"block 3 a", ST1BOSS_AREA04, 3, 0, ST01ABLOCK0401, 150.0f, 9, 837.0f, CatchLine(8, 113.0f), 950.0f, 960.0f, 14,
         200.0f, 16, -1.0f},
        // Entered late, the frames already passed give one step.
        {"block 7 b", ST1BOSS_AREA04, 7, 1, ST01ABLOCK0801, 300.0f, 9, 837.0f, CatchLine(8, 113.0f), 950.0f, 960.0f,
         14, 301.0f, 13, -1.0f},
        {"block 2 b", ST1BOSS_AREA06, 2, 1, ST01ABLOCK0301, 0.0f, 13, -1.0f, "", 0.0f, 520.0f, 21, 152.0f, 8, 483.0f},
        {"block 5 b", ST1BOSS_AREA06, 5, 1, ST01ABLOCK0601, 0.0f, 13, -1.0f, "", 0.0f, 510.0f, 21, 152.0f, 8, 473.0f},
        {"block 8 a", ST1BOSS_AREA06, 8, 0, ST01ABLOCK0901, 100.0f, 13, -1.0f, "", 0.0f, 690.0f, 21, 240.0f, 10,
         653.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CST1BOSSAI* b = Boss();
        HyNullTextures textures(15);
        ASSERT_NE(nullptr, b->m_pTarget);
        b->m_pTarget->m_texture = textures.list;
        const HyTextureUnit* hand = textures.Unit(14); // the left hand's texture
        ASSERT_NE(nullptr, hand);
        b->m_Variant01 = b->m_Variant04 = b->m_Variant06 = c.variant;
        b->m_EntrySync = 190.0f;
        b->CalcAreaMoveVal(c.state == ST1BOSS_AREA01 ? 0 : c.state == ST1BOSS_AREA04 ? 1 : 2);
        Enter(b, c.state, c.block, c.step, c.entry);
        const float attack = Run(c.entry + 1.0f, 1200.0f, [&] { return b->m_LocalState == c.attackLocal; });
        ASSERT_GT(attack, 0.0f);
        // The attack part's first row brings its holder: the breath of the one-handed
        // grab, the drop kick's trail (with the stamp in the HUD layer).
        if (c.state == ST1BOSS_AREA01) {
            EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_BREATH01>(b));
            EXPECT_LE(1, ChildrenOf<CST1BOSSACR_WATER>(b));
        } else if (c.state == ST1BOSS_AREA06) {
            EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_DROPKICK>(b));
        }
        if (c.grab >= 0.0f) {
            ASSERT_LT(attack, c.grab);
            Run(attack + 1.0f, c.grab - 1.0f);
            EXPECT_TRUE(rec.log.empty());
            EXPECT_EQ(0, hand->m_overrideFlag);
            Run(c.grab, c.grab);
            EXPECT_EQ(1, Logged(c.catchLine)) << testing::PrintToString(rec.log);
            EXPECT_EQ(1, b->m_bCatching);
            // Area 01 grabs with the left hand, which changes its look as it grabs and
            // takes its own back once it holds the players.
            const bool grabbing = c.state == ST1BOSS_AREA01;
            EXPECT_EQ(grabbing ? 1 : 0, hand->m_overrideFlag);
            if (grabbing) {
                EXPECT_EQ((std::array<int32_t, 3>{170, 170, -1}),
                          (std::array<int32_t, 3>{hand->m_overrideParam[0], hand->m_overrideParam[1],
                                                  hand->m_overrideParam[2]}));
                rec.caught = 1;
            }
            Run(c.grab + 1.0f, c.release - 1.0f);
            rec.caught = 0;
            EXPECT_EQ(1, b->m_bCatching);
            if (grabbing) {
                EXPECT_EQ((std::array<int32_t, 3>{-1, -1, -1}),
                          (std::array<int32_t, 3>{hand->m_overrideParam[0], hand->m_overrideParam[1],
                                                  hand->m_overrideParam[2]}));
            }
            Run(c.release, c.release);
            EXPECT_EQ(0, b->m_bCatching);
        } else {
            Run(attack + 1.0f, c.damage - 31.0f);
            EXPECT_EQ(0, b->m_CatchStep);
            Run(c.damage - 30.0f, c.damage - 30.0f);
            EXPECT_EQ(1, b->m_CatchStep);
        }
        Run(c.grab >= 0.0f ? c.release + 1.0f : c.damage - 29.0f, c.damage - 1.0f);
        EXPECT_EQ(0, int(rec.TakeDamage().size()));
        Run(c.damage, c.damage);
        EXPECT_EQ(std::vector<std::string>{"2 " + std::to_string(c.kind)}, rec.TakeDamage());
        EXPECT_EQ(0, CST1BOSSAI::s_iGachatimes);
        if (c.state == ST1BOSS_AREA06) {
            EXPECT_EQ(1, b->m_DropKickSound);
            Run(c.damage + 1.0f, c.damage + 10.0f);
            EXPECT_EQ(1, b->m_AreaStep);
        }
        // The area hands the sequencer its block: that block's footsteps, one a frame;
        // the kick's cue at its frame and the fall with the hit. The bite is heard only
        // in the script's bite step, which this one is not.
        const std::vector<float> steps = HeardAt(kFootStep);
        ASSERT_FALSE(steps.empty());
        EXPECT_FLOAT_EQ(c.firstStep, steps.front());
        EXPECT_EQ(c.steps, int(steps.size())) << testing::PrintToString(steps);
        const std::vector<float> none;
        EXPECT_EQ(c.kick < 0.0f ? none : std::vector<float>{c.kick}, HeardAt(kDropKick));
        EXPECT_EQ(c.kick < 0.0f ? none : std::vector<float>{c.damage}, HeardAt(kDown));
        EXPECT_EQ(none, HeardAt(kBite));
        b->m_pTarget->m_texture = nullptr;
        delete b;
    }
}

// Area 03: the slope run's sounds, the wall break to the current loop id, the catch
// with its fixed escape index and message, the drop of players still held.
TEST_F(St1AreaTest, SlopeRunBreaksTheWallCatchesAndDrops)
{
    CST1BOSSAI* b = Boss();
    b->m_WorkPos = P(100.0f, 0.0f, 200.0f);
    Enter(b, ST1BOSS_AREA03, 1, ST01ABLOCK0201, 10.0f);
    EXPECT_EQ(38, b->m_MotionNo);
    EXPECT_EQ(4, b->m_LocalState);
    EXPECT_EQ(1, b->m_Immortal);
    EXPECT_EQ(1, b->m_CancelDispFlag);
    EXPECT_EQ(1, b->m_HideReq);
    // On the work position, the slope motion's first step of travel already taken.
    EXPECT_FLOAT_EQ(100.0f, b->m_Pos.x);
    EXPECT_NEAR(200.0f, b->m_Pos.z, 0.5f);
    Run(11.0f, 629.0f);
    EXPECT_EQ(1, b->m_Sound.m_bArea03[0] & b->m_Sound.m_bArea03[1] & b->m_Sound.m_bArea03[2]);
    EXPECT_EQ(4, b->m_LocalState);
    Run(630.0f, 630.0f);
    EXPECT_EQ(5, b->m_LocalState);
    EXPECT_EQ(26, b->m_MotionNo);
    EXPECT_EQ(-1, b->m_CatchStep);
    EXPECT_EQ(0x8000, b->m_Rot.y);
    ExpectNear(P(320.4885f, -35.0f, 764.2159f), b->m_Pos);
    articles.AddProp({BossMgr_GetCurrentLoopID(), nullptr});
    articles.AddProp({BossMgr_GetCurrentLoopID() + 1, nullptr});
    articles.log.clear();
    Run(631.0f, 649.0f);
    EXPECT_TRUE(articles.log.empty());
    Run(650.0f, 650.0f);
    const std::string wall = "Message " + std::to_string(BossMgr_GetCurrentLoopID()) + " 23 0";
    EXPECT_EQ(std::vector<std::string>{wall}, articles.log);
    players.log.clear();
    Run(651.0f, 660.0f);
    EXPECT_EQ(1, Logged(CatchLine(10, 174.0f)));
    EXPECT_EQ((std::vector<std::string>{"0 10 0", "1 10 0"}), players.log);
    // The escape index is the area's own: no catch is counted.
    EXPECT_EQ(0, CST1BOSSAI::s_iGachatimes);
    rec.caught = 1;
    Run(661.0f, 849.0f);
    EXPECT_EQ(0, b->m_bCatching);
    EXPECT_TRUE(rec.TakeDamage().empty());
    Run(850.0f, 850.0f);
    EXPECT_EQ(std::vector<std::string>{"2 17"}, rec.TakeDamage());
}

// Players who shook free of the slope catch are neither let go nor dropped again.
TEST_F(St1AreaTest, SlopeRunSparesPlayersWhoEscaped)
{
    CST1BOSSAI* b = Boss();
    Enter(b, ST1BOSS_AREA03, 1, ST01ABLOCK0201, 600.0f);
    Run(601.0f, 700.0f);
    ASSERT_EQ(1, b->m_CatchStep);
    rec.caught = 0;
    b->ReleaseCatchMsg();
    EXPECT_EQ(1, b->m_AreaStep);
    Run(701.0f, 900.0f);
    EXPECT_TRUE(rec.TakeDamage().empty());
    EXPECT_EQ(1, b->m_CatchStep);
}

// Catches in a row: four take the area's escape index, the fifth the fixed gauge;
// across areas 01 and 04, and a bite starts the count again.
TEST_F(St1AreaTest, TheFifthCatchInARowTakesTheFixedGauge)
{
    CST1BOSSAI* b = Boss();
    const struct {
        int state, block;
        int gauge;
        int after;
    } catches[] = {
        {ST1BOSS_AREA01, 0, 11, 1}, {ST1BOSS_AREA04, 3, 8, 2},  {ST1BOSS_AREA01, 4, 11, 3},
        {ST1BOSS_AREA04, 7, 8, 4},  {ST1BOSS_AREA01, 0, ST1BOSS_FIXED_GAUGE, 0}, {ST1BOSS_AREA04, 3, 8, 1},
    };
    for (const auto& c : catches) {
        SCOPED_TRACE(c.after);
        b->m_State = c.state;
        b->m_BlockNo = c.block;
        b->m_LocalState = c.state == ST1BOSS_AREA01 ? 3 : 9;
        b->m_CatchStep = 0;
        b->m_AreaStep = 0;
        b->m_Cancelled = 0;
        rec.log.clear();
        Run(1100.0f, 1100.0f);
        const float hold = c.state == ST1BOSS_AREA04 ? 113.0f : c.block == 0 ? 190.0f : 243.0f;
        EXPECT_EQ(std::vector<std::string>{CatchLine(c.gauge, hold)}, rec.log);
        EXPECT_EQ(c.after, CST1BOSSAI::s_iGachatimes);
    }
}

// (area, block, area step, script step, variants) -> the state asked for, the next
// block, the variant flags and the entry sync.
TEST_F(St1AreaTest, BlocksMoveOnByStepAfterCancelsEscapesAndReplays)
{
    struct Case {
        const char* what;
        int state, block, areaStep, step;
        int requested; // -1 nothing
        int block2, v01, v04, v06;
        float sync;
        int areaStep2;
    };
    const Case cases[] = {
        {"01 played out, replay", ST1BOSS_AREA01, 0, 10000, ST01ABLOCK0101, ST1BOSS_AREA01, 0, 1, 0, 0, 0.0f, 10000},
        {"01 played out, waits", ST1BOSS_AREA01, 0, 10000, ST01ABLOCK0103, -1, 0, 0, 0, 0, 0.0f, 10000},
        {"01 block 4 played out", ST1BOSS_AREA01, 4, 10000, ST01ABLOCK0501, ST1BOSS_AREA01, 4, 1, 0, 0, 0.0f, 10000},
        {"01 escaped, replay", ST1BOSS_AREA01, 0, 101, ST01ABLOCK0101, ST1BOSS_AREA01, 0, 1, 0, 0, 0.0f, 101},
        {"01 cancelled, too early", ST1BOSS_AREA01, 0, 2, ST01ABLOCK0102, -1, 0, 0, 0, 0, 0.0f, 2},
        {"01 cancelled, motion 40", ST1BOSS_AREA01, 0, 2, ST01ABLOCK0103, -1, 0, 0, 0, 0, 0.0f, 0x16},
        {"01 block 1 follows", ST1BOSS_AREA01, 0, 0x16, ST01ABLOCK0201, ST1BOSS_AREA03, 1, 0, 0, 0, 0.0f, 0x16},
        {"01 block 4 cancelled", ST1BOSS_AREA01, 4, 3, ST01ABLOCK0601, ST1BOSS_AREA06, 5, 0, 0, 0, 180.0f, 3},
        {"01 block 4 cancelled late", ST1BOSS_AREA01, 4, 0x21, ST01ABLOCK0601, ST1BOSS_AREA06, 5, 0, 0, 0, 180.0f,
         0x21},
        {"03 played out", ST1BOSS_AREA03, 1, 2, ST01ABLOCK0301, ST1BOSS_AREA06, 2, 0, 0, 0, 190.0f, 2},
        {"03 waits", ST1BOSS_AREA03, 1, 2, ST01ABLOCK0202, -1, 1, 0, 0, 0, 0.0f, 2},
        {"04 cancelled, block 4", ST1BOSS_AREA04, 3, 5, ST01ABLOCK0501, ST1BOSS_AREA01, 4, 0, 0, 0, 0.0f, 5},
        {"04 cancelled, block 8", ST1BOSS_AREA04, 7, 5, ST01ABLOCK0901, ST1BOSS_AREA06, 8, 0, 0, 0, 190.0f, 5},
        {"04 cancelled, wrong step", ST1BOSS_AREA04, 7, 5, ST01ABLOCK0501, -1, 7, 0, 0, 0, 0.0f, 5},
        {"04 played out, replay", ST1BOSS_AREA04, 3, 1, ST01ABLOCK0401, ST1BOSS_AREA04, 3, 0, 1, 0, 0.0f, 1},
        {"04 block 7 replay", ST1BOSS_AREA04, 7, 1, ST01ABLOCK0801, ST1BOSS_AREA04, 7, 0, 1, 0, 0.0f, 1},
        {"04 escaped, replay", ST1BOSS_AREA04, 7, 101, ST01ABLOCK0801, ST1BOSS_AREA04, 7, 0, 1, 0, 0.0f, 101},
        {"06 block 2 to 3", ST1BOSS_AREA06, 2, 5, ST01ABLOCK0401, ST1BOSS_AREA04, 3, 0, 0, 0, 0.0f, 5},
        {"06 block 2 to 6", ST1BOSS_AREA06, 2, 5, ST01ABLOCK0701, ST1BOSS_AREA06, 6, 0, 0, 0, 190.0f, 5},
        {"06 block 6 to 7", ST1BOSS_AREA06, 6, 5, ST01ABLOCK0702, ST1BOSS_AREA04, 7, 0, 0, 0, 0.0f, 5},
        {"06 block 5 waits", ST1BOSS_AREA06, 5, 5, ST01ABLOCK0602, -1, 5, 0, 0, 0, 0.0f, 6},
        {"06 block 8 waits", ST1BOSS_AREA06, 8, 5, ST01ABLOCK0901, -1, 8, 0, 0, 0, 0.0f, 6},
        {"06 played out, replay", ST1BOSS_AREA06, 2, 1, ST01ABLOCK0301, ST1BOSS_AREA06, 2, 0, 0, 1, 0.0f, 1},
        {"06 block 5 replay", ST1BOSS_AREA06, 5, 1, ST01ABLOCK0601, ST1BOSS_AREA06, 5, 0, 0, 1, 0.0f, 1},
        {"06 block 8 replay", ST1BOSS_AREA06, 8, 1, ST01ABLOCK0901, ST1BOSS_AREA06, 8, 0, 0, 1, 0.0f, 1},
        {"06 block 6 waits", ST1BOSS_AREA06, 6, 1, ST01ABLOCK0702, -1, 6, 0, 0, 0, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CST1BOSSAI* b = Boss();
        b->m_State = c.state;
        b->m_BlockNo = c.block;
        b->m_AreaStep = c.areaStep;
        b->m_LocalState = 0;
        b->m_Variant01 = b->m_Variant04 = b->m_Variant06 = 0;
        b->m_EntrySync = 0.0f;
        b->m_ReqLevel = STATELV_NONE;
        b->m_ReqState = c.state;
        script->m_StepID = c.step;
        b->m_CamFrame = 150.0f;
        if (c.state == ST1BOSS_AREA01)
            b->ST1BOSS_AREA01_Exec();
        else if (c.state == ST1BOSS_AREA03)
            b->ST1BOSS_AREA03_Exec();
        else if (c.state == ST1BOSS_AREA04)
            b->ST1BOSS_AREA04_Exec();
        else
            b->ST1BOSS_AREA06_Exec();
        EXPECT_EQ(c.requested < 0 ? STATELV_NONE : STATELV_NORMAL, b->m_ReqLevel);
        if (c.requested >= 0) {
            EXPECT_EQ(c.requested, b->m_ReqState);
        }
        EXPECT_EQ(c.block2, b->m_BlockNo);
        EXPECT_EQ(c.v01, b->m_Variant01);
        EXPECT_EQ(c.v04, b->m_Variant04);
        EXPECT_EQ(c.v06, b->m_Variant06);
        EXPECT_FLOAT_EQ(c.sync, b->m_EntrySync);
        EXPECT_EQ(c.areaStep2, b->m_AreaStep);
        delete b;
    }
}

// A cancel asks the script for the next block once and closes the weak point; the
// area then waits in its own step.
TEST_F(St1AreaTest, ACancelAsksForTheNextBlock)
{
    struct Case {
        int state, block, step, areaStep;
    };
    const Case cases[] = {
        {ST1BOSS_AREA01, 0, ST01ABLOCK0101, 2},
        {ST1BOSS_AREA01, 4, ST01ABLOCK0501, 3},
        {ST1BOSS_AREA01, 4, ST01ABLOCK0503, 0x21},
        {ST1BOSS_AREA04, 3, ST01ABLOCK0401, 5},
        {ST1BOSS_AREA06, 8, ST01ABLOCK0901, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.areaStep);
        CST1BOSSAI* b = Boss();
        b->m_State = c.state;
        b->m_BlockNo = c.block;
        b->m_LocalState = 2;
        b->m_AreaStep = 0;
        b->m_Cancelled = 1;
        b->OffImmortal(1);
        script->m_StepID = c.step;
        script->m_bNextBlockReq = 0;
        Camera(400.0f);
        frame.Frame();
        EXPECT_EQ(c.areaStep, b->m_AreaStep);
        EXPECT_EQ(1, b->m_Immortal);
        EXPECT_EQ(1, script->m_bNextBlockReq);
        delete b;
    }
}

// After an escape the boss loops motion 40 until the script is back at the block's
// third step, falls into phase with the camera there and replays the area at the next
// attack step.
TEST_F(St1AreaTest, AnEscapeLoopsMotionFortyInPhaseAndReplays)
{
    CST1BOSSAI* b = Boss();
    b->m_WorkPos = P(1.0f, 0.0f, 2.0f);
    b->m_Variant01 = 0;
    Enter(b, ST1BOSS_AREA01, 0, ST01ABLOCK0101, 0.0f);
    Run(1.0f, 430.0f);
    ASSERT_EQ(1, b->m_bCatching);
    b->ReleaseCatchMsg();
    EXPECT_EQ(2, b->m_CatchStep);
    EXPECT_EQ(0, b->m_Cancelled);
    script->m_StepID = ST01ABLOCK0102;
    Run(431.0f, 440.0f);
    EXPECT_EQ(2, b->m_CatchStep);
    script->m_StepID = ST01ABLOCK0103;
    Run(0.0f, 0.0f);
    EXPECT_EQ(0x14, b->m_CatchStep);
    EXPECT_EQ(19, b->m_MotionNo);
    Run(1.0f, 34.0f);
    EXPECT_EQ(0, b->m_AreaStep);
    Run(35.0f, 35.0f);
    EXPECT_EQ(100, b->m_AreaStep);
    EXPECT_NEAR(b->m_WorkPos.x, b->m_Pos.x, 1e-4);
    // At the next frame the phase is taken: 180 - 36 = 144, less 75: 69.
    Run(36.0f, 36.0f);
    EXPECT_EQ(101, b->m_AreaStep);
    EXPECT_EQ(40, b->m_MotionNo);
    EXPECT_FLOAT_EQ(69.0f, b->m_MotionStart);
    script->m_StepID = ST01ABLOCK0101;
    Run(37.0f, 37.0f);
    EXPECT_EQ(1, b->m_Variant01);
    EXPECT_EQ(ST1BOSS_AREA01, b->m_State);
    EXPECT_EQ(0, b->m_AreaStep);
}

// Back from a swallow the area goes on as it was: local state, playlist, timers.
TEST_F(St1AreaTest, ReturningFromASwallowKeepsTheAttack)
{
    CST1BOSSAI* b = Boss();
    Enter(b, ST1BOSS_AREA04, 3, ST01ABLOCK0401, 300.0f);
    b->m_Variant04 = 1;
    b->CalcAreaMoveVal(1);
    Run(301.0f, 400.0f);
    const int local = b->m_LocalState;
    const St1BossMotionRow* count = b->m_pCountRow;
    ASSERT_EQ(1, b->IsEatSubweapon(0.5f, 0, 0));
    Run(401.0f, 475.0f);
    ASSERT_EQ(ST1BOSS_AREA04, b->m_State);
    EXPECT_EQ(local, b->m_LocalState);
    EXPECT_EQ(count, b->m_pCountRow);
    EXPECT_EQ(1, b->m_Swallowed);
    EXPECT_EQ(1, b->m_Cancelled);
}

} // namespace st1area

namespace st1area {

// A grenade swallowed in a drop-kick block: the boss chews on its swallow motion
// without stepping its playlist, returns 75 frames on with the cancel, flinches, and
// once the flinch has run the swallow's playlist goes on into its looping motion 40.
TEST_F(St1AreaTest, AfterASwallowTheFlinchGoesOnIntoTheSwallowsLoop)
{
    CST1BOSSAI* b = Boss();
    b->m_Variant06 = 1;
    b->m_EntrySync = 190.0f;
    Enter(b, ST1BOSS_AREA06, 2, ST01ABLOCK0301, 0.0f);
    Run(1.0f, 200.0f);
    ASSERT_EQ(1, b->IsEatSubweapon(0.5f, 0, 0));
    EXPECT_EQ(34, b->m_MotionNo);
    EXPECT_EQ(CST1BOSSAI::m_SUBWEAPONtblC + 1, b->m_pMotionRow);
    Run(201.0f, 274.0f);
    EXPECT_EQ(ST1BOSS_SUBWEAPON, b->m_State);
    EXPECT_EQ(34, b->m_MotionNo);
    EXPECT_EQ(CST1BOSSAI::m_SUBWEAPONtblC + 1, b->m_pMotionRow);
    Run(275.0f, 275.0f);
    ASSERT_EQ(ST1BOSS_AREA06, b->m_State);
    EXPECT_EQ(1, b->m_Cancelled);
    EXPECT_EQ(31, b->m_MotionNo) << "the flinch";
    const float next = Run(276.0f, 500.0f, [b] { return b->m_MotionNo != 31; });
    ASSERT_GT(next, 0.0f);
    EXPECT_LE(next, 276.0f + kMotionFrames) << "within one run of the flinch";
    EXPECT_EQ(40, b->m_MotionNo);
    EXPECT_EQ(CST1BOSSAI::m_SUBWEAPONtblC + 2, b->m_pMotionRow);
    EXPECT_EQ(5, b->m_AreaStep);
    delete b;
}

} // namespace st1area
