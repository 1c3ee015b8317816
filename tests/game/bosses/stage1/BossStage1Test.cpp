// The stage-1 fight script over the rail camera on test motions whose frame the test
// sets, the recording article manager and a boss whose life the test sets: the state
// table's kinds, the cancel queries, each block's layout rows, loop ids and camera,
// the props' messages, step 9's mirror, the end, Kill, and whole routes down both
// sides of the coin.
#include "tests/game/bosses/BossKit.h"
#include "tests/game/effect/EffectKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage1/BossStage1.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/BgSetTable.h"
#include "game/stage/background/St1CorridorRows.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "utility/mistrel/AckDataInst.h"

namespace st1 {

// Every camera motion of the fight's bank runs 1200 frames.
constexpr float kMotionEnd = 1200.0f;
// Enough for the highest motion the setups start, item 44.
constexpr int kMotionItems = 45;

struct Placed {
    int row;
    bool offset; // false: placed at the origin without an offset
    float x, z;
    int kind, id;
    // Whole numbers must match exactly, while x and z may differ by less than 0.001, because the
    // script and the tests add up the same float steps in different ways.
    bool operator==(const Placed& o) const
    {
        return row == o.row && offset == o.offset && std::fabs(x - o.x) < 1e-3f && std::fabs(z - o.z) < 1e-3f &&
               kind == o.kind && id == o.id;
    }
};

// Lets the test library print the rows of a failed comparison in readable form.
std::ostream& operator<<(std::ostream& os, const Placed& p)
{
    return os << "{row " << p.row << (p.offset ? "" : " no offset") << " at " << p.x << "," << p.z << " kind "
              << p.kind << " id " << p.id << "}";
}

// The script with its layout rows logged in place of the background's.
class LoggedScript : public CBossStage_St1a {
public:
    using CBossStage_St1a::CBossStage_St1a;
    std::vector<Placed> placed;

protected:
    // Nothing is laid in the background, so a setup can run without a background manager. The call
    // is recorded in order, with the coordinates copied out of `offset`, and a null offset is kept
    // apart from a real offset of 0,0.
    void PlaceLayoutRow(int row, KfVectorNNGL* offset, int kind, int loopId) override
    {
        placed.push_back({row, offset != nullptr, offset ? offset->x : 0.0f, offset ? offset->z : 0.0f, kind, loopId});
        EXPECT_TRUE(!offset || offset->y == 0.0f);
    }
};

class St1ScriptTest : public BossTest {
protected:
    void SetUp() override
    {
        BossTest::SetUp();
        // The coin after block 03 draws from this global stream and tests overwrite it, so
        // TearDown puts it back.
        savedInt_ = _zell_random_seed_int;
        std::vector<CkItem> motions;
        // All the motions are alike in content; MotionItem() tells them apart by address, not by
        // what they hold.
        for (int i = 0; i < kMotionItems; ++i)
            motions.push_back(CkItem("HCAM", CkCameraImage(8.0f, 2.0f, int(kMotionEnd))));
        ASSERT_EQ(1, frame.LoadBank(ST1BOSS_CAMERA_BANK, motions));
        new_CamCtrlMgr(frame.ModeTask());
        // Only the script moves the camera's motion; the test sets its frame.
        pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        KfVectorNNGL eye{}, ahead{};
        ahead.z = 100.0f;
        frame.PoseCamera(5, eye, ahead);
        // The boss is made with the manager's boss pointer and then set in it, so the script finds
        // it. Its life of 100 keeps the fight running, as the script goes to its end step once the
        // boss is dead.
        enemies = new CEnemyMgr(frame.ModeTask());
        SEnemyCreateParam r = enemykit::Record(bosskit::kStage1Boss, 0);
        boss = new TestBoss(enemies, &r, &enemies->m_pBoss, nullptr);
        enemies->m_pBoss = boss;
        boss->m_HP = 100.0f;
        script = new LoggedScript(frame.ModeTask());
    }
    void TearDown() override
    {
        _zell_random_seed_int = savedInt_;
        BossTest::TearDown();
    }

    // Runs a block's setup, every counter at 1 but the block's own (-1: none) at `c`,
    // with its rows logged afresh.
    void LayBlock(int setup, int counter, int c)
    {
        // With 1 in each counter the earlier blocks all add one step to the offsets. Only the
        // counter under test is then changed.
        for (int32_t& k : script->m_Counter)
            k = 1;
        if (counter >= 0)
            script->m_Counter[counter] = c;
        script->placed.clear();
        // An ASSERT in a helper returns from the helper alone, so callers check HasFatalFailure()
        // before they use the rows.
        ASSERT_EQ(1, script->CallStep(setup));
    }

    // Starts camera motion `item` of the bank at a frame (the end: kMotionEnd).
    void Camera(int item, float at)
    {
        // The motion is started first and moved to its frame afterwards, since the frame belongs
        // to the motion that is running.
        ASSERT_EQ(1, pCamCtrlMgr->SetCamMotion(ST1BOSS_CAMERA_BANK, item, 0, 0.0f, nullptr, 0));
        ASSERT_EQ(1, CamCtrlMgr_SetCamMotionFrame(at, 0, 0.0f));
    }
    // Finds the running motion by comparing its pointer with each item of the bank; -1 means that
    // it is none of them.
    static int MotionItem()
    {
        for (int i = 0; i < kMotionItems; ++i)
            if (pCamCtrlMgr->m_MainWork.railMotion == DataMgr_GetCameraMotion(ST1BOSS_CAMERA_BANK, i))
                return i;
        return -1;
    }
    // The script at a step with its latches and requests, the camera on motion 0.
    void At(int step, float cameraFrame, int attackReq = 0, int attackSeen = 0, int catchReq = 0, int catchSeen = 0,
            int next = 0)
    {
        // Writes the fields directly, so no setup runs and the step timer and the counters keep
        // their values. Motion 0 is started last: no block uses item 0, so any other item
        // afterwards shows that the script switched.
        script->m_StepID = step;
        script->m_bAttackCancelReq = attackReq;
        script->m_bAttackCancelSeen = attackSeen;
        script->m_bCatchCancelReq = catchReq;
        script->m_bCatchCancelSeen = catchSeen;
        script->m_bNextBlockReq = next;
        Camera(0, cameraFrame);
    }

    CEnemyMgr* enemies = nullptr;
    TestBoss* boss = nullptr;
    LoggedScript* script = nullptr;

private:
    uint64_t savedInt_ = 0;
};

// ---- The state table ----

TEST_F(St1ScriptTest, EachKindOfRowMovesOnWhenItsTestHolds)
{
    struct Case {
        const char* what;
        int step;
        float frame;
        int attackReq, attackSeen, catchReq, catchSeen, next;
        int moved, toStep;
        // Step 5 gives 12 here when a cancel moves it on, but 0 when it moves on without one at
        // 366: the camera then simply plays on.
        int motion;   // the camera motion afterwards (0: not switched)
        int eased;
        int counted;  // the counter handed in afterwards (it starts at 3)
        // A request is turned into the latch only while the latch is empty. With both at 1 on
        // frame 200 the request stays 1, and in a step without rows it is not touched at all.
        int attackSeenAfter, attackReqAfter, catchSeenAfter;
    } cases[] = {
        {"kind 1 and 3: no cancel before 366", 5, 365, 0, 0, 0, 0, 0, 0, 5, 0, 0, 3, 0, 0, 0},
        {"kind 3: no cancel, frame 366", 5, 366, 0, 0, 0, 0, 0, 1, 6, 0, 0, 3, 0, 0, 0},
        {"kind 1: a cancel before 300 is latched", 5, 299, 1, 0, 0, 0, 0, 0, 5, 0, 0, 3, 1, 0, 0},
        {"kind 1: latched, frame 300", 5, 300, 0, 1, 0, 0, 0, 1, 7, 12, 0, 3, 1, 0, 0},
        {"kind 1: a cancel after 300 switches at once, eased", 5, 340, 1, 0, 0, 0, 0, 1, 7, 12, 1, 3, 1, 0, 0},
        {"kind 1: a second cancel while latched waits for 300", 5, 200, 1, 1, 0, 0, 0, 0, 5, 0, 0, 3, 1, 1, 0},
        {"kind 2: no escape at 620", 6, 620, 0, 0, 0, 0, 0, 1, 7, 0, 0, 3, 0, 0, 0},
        {"kind 2: an escape latched, at 620", 6, 620, 0, 0, 1, 0, 0, 1, 7, 14, 0, 3, 0, 0, 1},
        {"kind 2: an escape before 620", 6, 619, 0, 0, 1, 0, 0, 0, 6, 0, 0, 3, 0, 0, 1},
        {"kind 5 and 6: before the end", 7, kMotionEnd - 1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 3, 0, 0, 0},
        {"kind 5: at the end with the request", 7, kMotionEnd, 0, 0, 0, 0, 1, 1, 8, 0, 0, 3, 0, 0, 0},
        {"kind 6: at the end without it, counted", 7, kMotionEnd, 0, 0, 0, 0, 0, 1, 4, 0, 0, 4, 0, 0, 0},
        {"kind 4: at the end", 10, kMotionEnd, 0, 0, 0, 0, 0, 1, 11, 0, 0, 3, 0, 0, 0},
        {"kind 4: before it", 10, 500, 0, 0, 0, 0, 1, 0, 10, 0, 0, 3, 0, 0, 0},
        {"kind 0: no cancel, at 448 no switch", 12, 448, 0, 0, 0, 0, 0, 1, 13, 0, 0, 3, 0, 0, 0},
        {"kind 0: a cancel taken at 448, switched", 12, 448, 1, 0, 0, 0, 0, 1, 13, 31, 0, 3, 1, 0, 0},
        {"kind 0: a cancel before 448 is latched", 12, 100, 1, 0, 0, 0, 0, 0, 12, 0, 0, 3, 1, 0, 0},
        {"kind 8: the request", 3, 0, 0, 0, 0, 0, 1, 1, 4, 0, 0, 3, 0, 0, 0},
        {"kind 8: none", 3, kMotionEnd, 0, 0, 0, 0, 0, 0, 3, 0, 0, 3, 0, 0, 0},
        {"kind 6 of the last block: waits on the request", 24, kMotionEnd, 0, 0, 0, 0, 1, 0, 24, 0, 0, 3, 0, 0, 0},
        {"kind 6 of the last block", 24, kMotionEnd, 0, 0, 0, 0, 0, 1, 22, 0, 0, 4, 0, 0, 0},
        {"a step without rows", 35, kMotionEnd, 1, 0, 1, 0, 1, 0, 35, 0, 0, 3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        At(c.step, c.frame, c.attackReq, c.attackSeen, c.catchReq, c.catchSeen, c.next);
        // Any value but 0 will do: a move must reset the timer and a walk that stays must leave it
        // at 12.
        script->m_StepTimer = 12.0f;
        int32_t counter = 3;
        // One call makes one move at the most, and its result says whether the step changed.
        EXPECT_EQ(c.moved, script->StateTableProc(&counter));
        EXPECT_EQ(c.toStep, script->m_StepID);
        EXPECT_EQ(c.moved ? 0.0f : 12.0f, script->m_StepTimer);
        // The new step is written into m_StepID itself and not left as a request for later.
        EXPECT_EQ(-1, script->m_ReqStepID);
        EXPECT_EQ(c.motion, MotionItem());
        EXPECT_EQ(c.eased, pCamCtrlMgr->m_MainWork.interpolating);
        // The duration means something only while a switch is being eased, so it is checked in
        // that case alone.
        if (c.eased) {
            EXPECT_EQ(20.0f, pCamCtrlMgr->m_MainWork.interpDuration);
        }
        EXPECT_EQ(c.counted, counter);
        EXPECT_EQ(c.attackSeenAfter, script->m_bAttackCancelSeen);
        EXPECT_EQ(c.attackReqAfter, script->m_bAttackCancelReq);
        EXPECT_EQ(c.catchSeenAfter, script->m_bCatchCancelSeen);
        // The setups clear this flag, not the table walk. A block's last row reads it at the end
        // of the motion, and the next setup starts with it at 0.
        EXPECT_EQ(c.next, script->m_bNextBlockReq) << "the walk leaves the request alone";
    }
    // Without a counter a kind-6 row moves all the same.
    At(7, kMotionEnd);
    // Step 7 goes back to 4 at the motion's end as before; a null counter only means that the
    // repeat is not counted.
    EXPECT_EQ(1, script->StateTableProc(nullptr));
    EXPECT_EQ(4, script->m_StepID);
}

TEST_F(St1ScriptTest, TheCoinAfterBlock03IsOneDrawOfTheIntegerStream)
{
    std::set<int> seen;
    // A spread of fixed seeds, so that runs are repeatable and both faces of the coin turn up; the
    // set at the end proves that they did.
    for (uint64_t seed : {1ull, 2ull, 3ull, 4ull, 5ull, 6ull, 7ull, 8ull}) {
        SCOPED_TRACE(seed);
        _zell_random_seed_int = seed;
        uint64_t model = seed;
        // The low bit of the draw picks the route: 1 goes to setup 14, which is block 04, and 0 to
        // setup 25, which is block 07.
        const int expected = (ZellRandomStep(&model) & 1u) ? 14 : 25;
        // The script must leave the float stream alone, or the coin would shift what other users
        // of that stream get.
        const uint64_t floatStream = _zell_random_seed;
        At(13, kMotionEnd, 0, 0, 0, 0, 1);
        int32_t counter = 0;
        EXPECT_EQ(1, script->StateTableProc(&counter));
        EXPECT_EQ(expected, script->m_StepID);
        EXPECT_EQ(model, _zell_random_seed_int) << "one draw";
        EXPECT_EQ(floatStream, _zell_random_seed);
        // Going on to the next block does not count as a repeat; the repeat below raises the
        // counter to 1.
        EXPECT_EQ(0, counter);
        seen.insert(script->m_StepID);
    }
    EXPECT_EQ((std::set<int>{14, 25}), seen) << "the seeds reach both routes";
    // Without the request the block repeats and nothing is drawn.
    _zell_random_seed_int = 9;
    At(13, kMotionEnd);
    int32_t counter = 0;
    EXPECT_EQ(1, script->StateTableProc(&counter));
    EXPECT_EQ(11, script->m_StepID);
    EXPECT_EQ(1, counter);
    // The seed is unchanged: the coin is tossed on leaving the block, not each time its motion
    // ends.
    EXPECT_EQ(9u, _zell_random_seed_int);
}

TEST_F(St1ScriptTest, CancelsAreOfferedOnlyInTheStepsWhoseRowsTakeThem)
{
    // These are the steps in which the table uses a cancel. Offering one anywhere else would raise
    // a request that no row takes up, as step 35 shows in the table test.
    const std::set<int> attack = {5, 12, 15, 19, 23, 26, 29, 33};
    const std::set<int> catches = {6, 9, 16, 20, 30};
    // The bound is inclusive, so both queries are asked about BOSSSTEP_NUM itself as well.
    for (int step = 0; step <= BOSSSTEP_NUM; ++step) {
        script->m_StepID = step;
        EXPECT_EQ(attack.count(step) ? 1 : 0, script->CanBossAttackCancel()) << step;
        EXPECT_EQ(catches.count(step) ? 1 : 0, script->CanBossCatchCancel()) << step;
    }
    // These calls just raise their request flags. Latching them and moving on is left to the next
    // walk of the table.
    script->BossAttackCancel();
    script->BossCatchCancel();
    EXPECT_EQ(1, script->m_bAttackCancelReq);
    EXPECT_EQ(1, script->m_bCatchCancelReq);
}

// ---- The block setups ----

TEST_F(St1ScriptTest, EachBlockPlacesItsRowsAlongItsStepAndStartsItsCamera)
{
    const float z1 = 355.5356f, z2 = -401.4931f, x1 = 355.5356f, z3 = 401.4931f;
    // The earlier blocks' counters: c1 1, c3 2, c4 1, c5 1, c7 1, c8 2.
    const float o2 = z1;                   // c1 Z1
    // 355.5356 - 802.9862 = -447.4506: one step forward through block 01, then two back along z
    // through block 03. Blocks 04 and 07 both start from here, one for each face of the coin.
    const float o4z = z1 + 2 * z2;         // + c3 Z2
    const float o5x = x1, o5z = o4z;       // + c4 X1
    const float o6x = o5x, o6z = o4z + z1; // + c5 Z1
    // -447.4506 - 401.4931 = -848.9437, the start of block 08 after a single pass of block 07.
    const float o8z = o4z + z2;            // c1 Z1 + c3 Z2 + c7 Z2
    const float o9x = 2 * x1, o9z = o8z;   // + c8 X1
    constexpr int A = 320, B = 321;
    struct Case {
        const char* what;
        int setup, counter, c;
        int first;
        // Whether the setup exchanges the two loop ids; the first pass of block 04 and the first
        // two of block 07 do not.
        bool swapped;
        // In these cases a kind 0 row carries id 0 and a kind 2 row carries the id that
        // m_OldLoopID holds after the setup: A where the ids were swapped, B where they were not.
        std::vector<Placed> rows;
        int motion;
        // The camera starts where the block's current pass starts, so it moves with the counter:
        // block 01 with its counter at 2 begins at z = 2 x 355.5356 = 711.0712.
        float camX, camZ;
        // A first pass and a repeat may start at different frames of the same motion: block 03
        // begins at 0 the first time and at 190 after that.
        float frame;
    } cases[] = {
        {"block 01, first", 4, ST1BOSS_C1, 0, 5, false,
         {{1, false, 0, 0, 0, 0}, {2, true, 0, 0, 0, 0}, {2, true, 0, z1, 2, B}}, 10, 0, 0, 0},
        {"block 01, third time", 4, ST1BOSS_C1, 2, 5, true,
         {{2, true, 0, z1, 0, 0}, {2, true, 0, 2 * z1, 1, B}, {2, true, 0, 3 * z1, 2, A}}, 10, 0, 2 * z1, 0},
        {"block 02", 8, -1, 0, 9, true, {{2, true, 0, o2, 0, 0}, {3, true, 0, o2, 1, B}, {4, true, 0, o2, 2, A}}, 28,
         0, o2, 0},
        {"block 03, first", 11, ST1BOSS_C3, 0, 12, true,
         {{3, true, 0, o2, 0, 0},
          {4, true, 0, o2, 1, B},
          {5, true, 0, o2, 1, A},
          {6, true, 0, o2, 1, A},
          {8, true, 0, o2, 0, 0}},
         30, 0, o2, 0},
        {"block 03, again", 11, ST1BOSS_C3, 1, 12, true,
         {{4, true, 0, o2, 0, 0},
          {4, true, 0, o2 + z2, 1, B},
          {5, true, 0, o2 + z2, 1, A},
          {6, true, 0, o2 + z2, 1, A},
          {8, true, 0, o2 + z2, 0, 0}},
         30, 0, o2 + z2, 190},
        {"block 04, first: no swap", 14, ST1BOSS_C4, 0, 15, false,
         {{5, true, 0, o4z, 0, 0},
          {6, true, 0, o4z, 0, 0},
          {8, true, 0, o4z, 0, 0},
          {7, true, 0, o4z, 1, A},
          {12, true, 0, o4z, 2, B}},
         32, 0, o4z, 51},
        {"block 04, again", 14, ST1BOSS_C4, 1, 15, true,
         {{7, true, 0, o4z, 0, 0}, {7, true, x1, o4z, 1, B}, {12, true, x1, o4z, 2, A}}, 32, x1, o4z, 340},
        {"block 05, first", 18, ST1BOSS_C5, 0, 19, true,
         {{7, true, o5x, o5z, 0, 0},
          {12, true, o5x, o5z, 1, B},
          {13, true, o5x, o5z, 1, B},
          {14, true, o5x, o5z, 2, A},
          {15, true, o5x, o5z, 2, A}},
         35, o5x, o5z, 51},
        {"block 05, again", 18, ST1BOSS_C5, 1, 19, true,
         {{13, true, o5x, o5z, 0, 0},
          {13, true, o5x, o5z + z1, 1, B},
          {14, true, o5x, o5z + z1, 2, A},
          {15, true, o5x, o5z + z1, 2, A}},
         35, o5x, o5z + z1, 360},
        {"block 06, first", 22, ST1BOSS_C6, 0, 23, true,
         {{13, true, o6x, o6z, 0, 0},
          {14, true, o6x, o6z, 1, B},
          {15, true, o6x, o6z, 1, B},
          {15, true, o6x, o6z + z3, 2, A}},
         38, o6x, o6z, 41},
        {"block 06, again", 22, ST1BOSS_C6, 2, 23, true,
         {{15, true, o6x, o6z + z3, 0, 0}, {15, true, o6x, o6z + 2 * z3, 1, B}, {15, true, o6x, o6z + 3 * z3, 2, A}},
         38, o6x, o6z + 2 * z3, 180},
        {"block 07, first: no swap", 25, ST1BOSS_C7, 0, 26, false,
         {{4, true, 0, o4z, 0, 0}, {5, true, 0, o4z, 0, 0}, {6, true, 0, o4z, 0, 0}, {8, true, 0, o4z, 2, B}}, 39, 0,
         o4z, 51},
        {"block 07, second: no swap", 25, ST1BOSS_C7, 1, 26, false,
         {{6, true, 0, o4z, 0, 0}, {6, true, 0, o4z + z2, 1, A}, {8, true, 0, o4z + z2, 2, B}}, 39, 0, o4z + z2, 190},
        {"block 07, third", 25, ST1BOSS_C7, 2, 26, true,
         {{6, true, 0, o4z + z2, 0, 0}, {6, true, 0, o4z + 2 * z2, 1, B}, {8, true, 0, o4z + 2 * z2, 2, A}}, 39, 0,
         o4z + 2 * z2, 190},
        {"block 08, first", 28, ST1BOSS_C8, 0, 29, true,
         {{8, true, 0, o8z, 1, B}, {9, true, 0, o8z, 1, B}, {10, true, 0, o8z, 2, A}}, 41, 0, o8z, 51},
        {"block 09, first", 32, ST1BOSS_C9, 0, 33, true,
         {{9, true, o9x, o9z, 0, 0},
          {10, true, o9x, o9z, 1, B},
          {11, true, o9x, o9z, 1, B},
          {11, true, o9x, o9z + z3, 2, A}},
         44, o9x, o9z, 51},
        {"block 09, again", 32, ST1BOSS_C9, 1, 33, true,
         {{11, true, o9x, o9z, 0, 0}, {11, true, o9x, o9z + z3, 1, B}, {11, true, o9x, o9z + 2 * z3, 2, A}}, 44, o9x,
         o9z + z3, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the order of the counters: c1, c3, c4, c5, c6, c7, c8, c9. Block 02 does not repeat
        // and has none. All are written again for each case, since the case before changed some of
        // them.
        const int32_t earlier[ST1BOSS_COUNTERS] = {1, 2, 1, 1, 0, 1, 2, 0};
        for (int i = 0; i < ST1BOSS_COUNTERS; ++i)
            script->m_Counter[i] = earlier[i];
        // The block's own counter, and the earlier blocks' of its route.
        if (c.counter >= 0)
            script->m_Counter[c.counter] = c.c;
        // A fight that takes the route through blocks 07 to 09 has not played blocks 04 and 05, so
        // their counters are 0 there. The expected offsets are built from c1, c3, c7 and c8 alone.
        if (c.setup == 28 || c.setup == 32)
            script->m_Counter[ST1BOSS_C4] = script->m_Counter[ST1BOSS_C5] = 0;
        script->m_NowLoopID = A;
        script->m_OldLoopID = B;
        script->m_StepID = c.setup;
        // The timer and all five flags start out set, so finding them at 0 afterwards shows that
        // the setup cleared them. A cancel or request left over from one block would otherwise act
        // in the next.
        script->m_StepTimer = 5.0f;
        script->m_bAttackCancelReq = script->m_bAttackCancelSeen = 1;
        script->m_bCatchCancelReq = script->m_bCatchCancelSeen = 1;
        script->m_bNextBlockReq = 1;
        script->placed.clear();
        // Another motion at another frame, so that the item, offset and frame checked below can
        // come only from the setup.
        Camera(0, 700.0f);

        EXPECT_EQ(1, script->CallStep(c.setup));
        EXPECT_EQ(c.first, script->m_StepID);
        EXPECT_EQ(0.0f, script->m_StepTimer);
        EXPECT_EQ(c.swapped ? B : A, script->m_NowLoopID);
        EXPECT_EQ(c.swapped ? A : B, script->m_OldLoopID);
        // Order counts as well as content: the rows must be placed in exactly this sequence.
        EXPECT_EQ(c.rows, script->placed);
        EXPECT_EQ(c.motion, MotionItem());
        // A block's camera is cut to, never eased, unlike the switch after a late cancel.
        EXPECT_EQ(0, pCamCtrlMgr->m_MainWork.interpolating);
        EXPECT_NEAR(c.camX, pCamCtrlMgr->m_MainWork.railOffset.x, 1e-3f);
        EXPECT_NEAR(c.camZ, pCamCtrlMgr->m_MainWork.railOffset.z, 1e-3f);
        EXPECT_NEAR(c.camZ, script->m_CamOffset.z, 1e-3f);
        EXPECT_EQ(c.frame, CamCtrlMgr_GetCamMotionFrame());
        const int32_t flags[] = {script->m_bAttackCancelReq, script->m_bAttackCancelSeen, script->m_bCatchCancelReq,
                                 script->m_bCatchCancelSeen, script->m_bNextBlockReq};
        for (int32_t f : flags)
            EXPECT_EQ(0, f);
    }
}

TEST_F(St1ScriptTest, ASetupTellsTheScenerysPropsAndClearsTheBackground)
{
    new CBgMgr(frame.ModeTask());
    // One model and one list entry give the setup something to clear. The logged script lays no
    // rows of its own, so both must be gone afterwards.
    ASSERT_EQ(1, BgMgr_AddBgModel(128, 0, nullptr, nullptr, 0.0f, 0.0f));
    AddBgList.push_back(0);
    struct Case {
        int setup;
        std::vector<std::string> messages;
    } cases[] = {
        {11, {"Message 320 22 0", "Message 321 22 0", "Message 320 21 0"}},
        {14, {"Message 320 22 0", "Message 321 22 0", "Message 320 21 0", "Message 321 21 0"}},
        {25, {"Message 320 22 0", "Message 321 22 0", "Message 320 21 0", "Message 321 21 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // New props for each case: the frame lets the killed ones leave before others with the
        // same ids are added.
        ArticleMgr_KillArticleAll();
        frame.Frame();
        for (int id : {320, 321})
            articles.AddProp({id, [](int, const KfVectorNNGL*, void*) {}});
        // Cleared after the props are added, so that the log holds only what the setup causes.
        articles.log.clear();
        script->m_NowLoopID = 320;
        script->m_OldLoopID = 321;
        script->m_StepID = c.setup;
        ASSERT_EQ(1, script->CallStep(c.setup));
        std::vector<std::string> messages;
        // A prefix test: rfind at position 0 matches just the lines that begin with the word, and
        // other article traffic is left out.
        for (const std::string& l : articles.log)
            if (l.rfind("Message", 0) == 0)
                messages.push_back(l);
        EXPECT_EQ(c.messages, messages);
        EXPECT_EQ(0, pBgMgr->m_Model[0].use);
        EXPECT_TRUE(AddBgList.empty());
    }
}

// ---- The whole fight ----

TEST_F(St1ScriptTest, AFightRunsDownEitherRouteToItsEndOneSecondAfterTheBossDies)
{
    struct Route {
        uint64_t seed;
        std::vector<int> steps, motions;
    };
    std::vector<Route> routes;
    // Looks for a seed whose first draw has the low bit set, then for one without it. That gives
    // one seed for each route, in that order, and the bound keeps the search finite.
    for (uint64_t seed = 1; routes.size() < 2 && seed < 64; ++seed) {
        uint64_t s = seed;
        const bool heads = ZellRandomStep(&s) & 1u;
        if (routes.size() == (heads ? 0u : 1u))
            routes.push_back(heads ? Route{seed, {5, 5, 9, 12, 15, 19, 23, 24}, {10, 10, 28, 30, 32, 35, 38, 38}}
                                   : Route{seed, {5, 5, 9, 12, 26, 29, 33, 34}, {10, 10, 28, 30, 39, 41, 44, 44}});
    }
    ASSERT_EQ(2u, routes.size());
    for (const Route& route : routes) {
        SCOPED_TRACE(route.seed);
        // The frame after Kill() lets the old script go before its successor is made, so two
        // scripts never drive the camera at once.
        script->Kill();
        frame.Frame();
        script = new LoggedScript(frame.ModeTask());
        boss->m_HP = 100.0f;
        _zell_random_seed_int = route.seed;

        // Steps 1 and 2 set up and wait for the first block.
        frame.Frame();
        EXPECT_EQ(ST01AEVENT, script->m_StepID);
        EXPECT_EQ(320, script->m_NowLoopID);
        EXPECT_EQ(321, script->m_OldLoopID);
        EXPECT_EQ((std::vector<Placed>{{1, false, 0, 0, 1, 320}, {2, false, 0, 0, 1, 320}}), script->placed);
        // The rail camera is not running during the opening scene; the first block's setup starts
        // it.
        EXPECT_EQ(CAMCTRL_MODE_NONE, pCamCtrlMgr->m_MainWork.mode);
        frame.Frame();
        EXPECT_EQ(ST01AEVENT, script->m_StepID);

        // Each frame the camera is at its motion's end and the boss asks to go on,
        // but for the second frame, where block 01 plays once more.
        std::vector<int> steps, motions;
        for (size_t f = 0; f < route.steps.size(); ++f) {
            // On the second frame the camera is at 1200, so one frame walks 5, 6, 7, then back to
            // setup 4 for want of a request, and on to 5. The setup clears the flag, so it is
            // raised again for each frame.
            script->m_bNextBlockReq = f == 1 ? 0 : 1;
            // Before the first block there is no motion whose frame could be set, so the first
            // pass leaves the camera alone.
            if (f > 0)
                CamCtrlMgr_SetCamMotionFrame(CamCtrlMgr_GetMaxCamMotionFrame(), 0, 0.0f);
            frame.Frame();
            steps.push_back(script->m_StepID);
            motions.push_back(MotionItem());
        }
        // The last entry stays at 24 or 34 although the motion has ended: the last block has no
        // successor, and a standing request keeps it from repeating.
        EXPECT_EQ(route.steps, steps);
        EXPECT_EQ(route.motions, motions);
        // Block 01 was repeated once, on the second frame, and the counter holds repeats and not
        // passes.
        EXPECT_EQ(1, script->m_Counter[ST1BOSS_C1]);
        EXPECT_EQ(0, script->m_bEnd);

        // The boss dies: the end one second later.
        boss->m_HP = 0.0f;
        frame.Frame();
        EXPECT_EQ(ST01AEND, script->m_StepID);
        EXPECT_EQ(CAMCTRL_MODE_NONE, pCamCtrlMgr->m_MainWork.mode);
        // Starts at 1 because the frame above, which entered the end step, counts too. The limit
        // of 100 turns an end that never comes into a failure and not a hang.
        int frames = 1;
        while (!script->m_bEnd && frames < 100) {
            frame.Frame();
            ++frames;
        }
        EXPECT_EQ(61, frames) << "the timer reaches 60 on the 60th frame after the step began";
        EXPECT_EQ(1, script->m_bEnd);
    }
}

TEST_F(St1ScriptTest, StepOneLoadsTheBossEffectSetsAndBlockTwoTiltsTheMirror)
{
    // The effect sets into the boss manager's slots 0 and 1, read by the effect
    // library, which closes after them.
    struct Library {
        // Opening and closing are tied to a local object, so the slots and the library are also
        // cleaned up when an ASSERT leaves the test early. Declared first, it is destroyed after
        // the other locals.
        Library() { kit.Open(); }
        ~Library()
        {
            BossMgr_InitDiamante();
            kit.Close();
        }
        EffectKitLibrary kit;
    } library;
    std::vector<CkItem> items;
    // The two sets differ in their trunk count, 17 and 18, so the checks below can tell which item
    // went into which slot.
    for (int i = 0; i < 2; ++i)
        items.push_back(CkEffectDataItem(CkLabelledQuadEffect(17 + i)));
    // Items 2 and 3 hold the matching resources: 15 + i gives 17 and 18 again, the numbers of the
    // effects in items 0 and 1.
    for (int i = 2; i < 4; ++i)
        items.push_back(CkEffectResourceItem(CkLabelledQuadResources(ST1BOSS_EFFECT_BANK, i, 15 + i, CkSmallLayout())));
    ASSERT_EQ(1, frame.LoadBank(ST1BOSS_EFFECT_BANK, items));
    new CBossMgr(frame.ModeTask());
    // Stale values, as a fight before this one might leave them; step 1 must set the counters to 0
    // and the loop id to 320.
    script->m_Counter[ST1BOSS_C5] = 4;
    script->m_NowLoopID = 7;
    EXPECT_EQ(1, script->CallStep(ST01AINIT));
    EXPECT_EQ(ST01AEVENTINIT, script->m_StepID);
    EXPECT_EQ(0, script->m_Counter[ST1BOSS_C5]);
    EXPECT_EQ(320, script->m_NowLoopID);
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(1));
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0)->m_dataInst);
    EXPECT_EQ(17, BossMgr_GetDiamantePtr(0)->m_dataInst->GetTrunkDataNum());
    EXPECT_EQ(18, BossMgr_GetDiamantePtr(1)->m_dataInst->GetTrunkDataNum());
    EXPECT_EQ(nullptr, BossMgr_GetDiamantePtr(2));

    // From camera frame 330 of block 02 an upright mirror tilts, once.
    new CReflectMgr(frame.ModeTask());
    // Active as a started slot is (no texture can be made here).
    pReflectMgr->m_Work[0].active = 1;
    pReflectMgr->m_Work[0].plane.normal.y = 1.0f;
    // One frame short of 330, with no cancel or request set, so the step neither tilts the mirror
    // nor moves on.
    At(ST01ABLOCK0201, 329.0f);
    EXPECT_EQ(0, script->CallStep(ST01ABLOCK0201));
    EXPECT_EQ(1.0f, pReflectMgr->m_Work[0].plane.normal.y);
    CamCtrlMgr_SetCamMotionFrame(330.0f, 0, 0.0f);
    EXPECT_EQ(0, script->CallStep(ST01ABLOCK0201));
    EXPECT_GT(0.0f, pReflectMgr->m_Work[0].plane.normal.y) << "turned downward";
    const float tilted = pReflectMgr->m_Work[0].plane.normal.y;
    // The camera is still at 330, so the frame test holds again. What prevents a second turn is
    // the mirror itself, whose normal no longer points up.
    EXPECT_EQ(0, script->CallStep(ST01ABLOCK0201));
    EXPECT_EQ(tilted, pReflectMgr->m_Work[0].plane.normal.y) << "a downward mirror stays";
    // An inactive slot is left alone.
    pReflectMgr->m_Work[0].active = 0;
    pReflectMgr->m_Work[0].plane.normal.y = 1.0f;
    EXPECT_EQ(0, script->CallStep(ST01ABLOCK0201));
    EXPECT_EQ(1.0f, pReflectMgr->m_Work[0].plane.normal.y);
}

// The content's cameras: each block's motion carries the camera from the block's
// segment one step along, as the segments are laid.
TEST_F(St1ScriptTest, TheFightsCamerasTravelEachBlocksStepFromItsOffset)
{
    std::vector<CkItem> items(kMotionItems, CkEmptyItem());
    for (auto& [item, camera] : CkSt1BossCameraItems())
        items[size_t(item)] = std::move(camera);
    ASSERT_EQ(1, frame.LoadBank(ST1BOSS_CAMERA_BANK, items));
    const struct {
        int setup;
        int counter, c;
        const KfVectorNNGL* step;
    } blocks[] = {
        {4, ST1BOSS_C1, 1, &St1BossStepZ1}, {11, ST1BOSS_C3, 1, &St1BossStepZ2}, {14, ST1BOSS_C4, 1, &St1BossStepX1},
        {18, ST1BOSS_C5, 0, &St1BossStepZ1}, {22, ST1BOSS_C6, 2, &St1BossStepZ3}, {25, ST1BOSS_C7, 2, &St1BossStepZ2},
        {28, ST1BOSS_C8, 1, &St1BossStepX1}, {32, ST1BOSS_C9, 0, &St1BossStepZ3},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.setup);
        for (int32_t& c : script->m_Counter)
            c = 1;
        script->m_Counter[b.counter] = b.c;
        ASSERT_EQ(1, script->CallStep(b.setup));
        // Copied before the frame is moved: it is the point where the setup put this pass of the
        // block.
        const KfVectorNNGL start = script->m_CamOffset;
        KfVectorNNGL at{};
        for (float f : {0.0f, kMotionEnd}) {
            ASSERT_EQ(1, CamCtrlMgr_SetCamMotionFrame(f, 0, 0.0f));
            ASSERT_EQ(1, CamCtrlMgr_GetCamPosition(&at));
            // 0 at the first frame and 1 at the last, so the camera must go from the offset to one
            // full step beyond it. In block 04 that is x from 355.5356 to 711.0712.
            const float share = f / kMotionEnd;
            EXPECT_NEAR(start.x + share * b.step->x, at.x, 0.01f) << f;
            EXPECT_NEAR(CK_ST1BOSS_CAMERA_HEIGHT, at.y, 0.01f) << f;
            EXPECT_NEAR(start.z + share * b.step->z, at.z, 0.01f) << f;
        }
    }
}

// The corridor's layout rows over bank 128 as the kit writes it: every row a block
// places lays its own segment's model (both passes) and floor mesh at the placing
// point, and a row a block repeats runs exactly that block's step, so that its copies
// meet end to end along the route.
TEST_F(St1ScriptTest, TheCorridorRowsLayEachBlocksSegmentsEndToEnd)
{
    // The bank as the kit writes it, its models and pictures left out (models need a
    // display; the content check holds them to the rows).
    CkBank bank = CkSt1BossCorridorBank();
    // The items before the first floor mesh are the ones blanked; the meshes from there on are
    // loaded and used for real.
    for (int i = 0; i < St1CorridorMeshItem(0); ++i)
        bank.lists[0][size_t(i)] = CkEmptyItem();
    ASSERT_EQ(1, frame.LoadBank(bank));
    new CBgMgr(frame.ModeTask());
    const struct {
        int setup;
        int counter; // -1: the block does not repeat
        const KfVectorNNGL* step;
    } blocks[] = {
        {4, ST1BOSS_C1, &St1BossStepZ1},  {8, -1, nullptr},
        {11, ST1BOSS_C3, &St1BossStepZ2}, {14, ST1BOSS_C4, &St1BossStepX1},
        {18, ST1BOSS_C5, &St1BossStepZ1}, {22, ST1BOSS_C6, &St1BossStepZ3},
        {25, ST1BOSS_C7, &St1BossStepZ2}, {28, ST1BOSS_C8, &St1BossStepX1},
        {32, ST1BOSS_C9, &St1BossStepZ3},
    };
    std::set<int> rowsSeen;
    for (const auto& b : blocks) {
        // A first pass and a third one: the two can lay different rows, and the later pass repeats
        // rows, which the end-to-end check needs.
        for (int c : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "setup " << b.setup << ", counter at " << c);
            LayBlock(b.setup, b.counter, c);
            ASSERT_FALSE(HasFatalFailure());
            // Groups the placements by row and keeps their order. The pointers lead into `placed`,
            // so they hold good only until the next LayBlock() clears it.
            std::map<int, std::vector<const Placed*>> byRow;
            for (const Placed& p : script->placed)
                byRow[p.row].push_back(&p);
            for (const auto& [row, at] : byRow) {
                ASSERT_GE(row, ST1CORRIDOR_FIRST_ROW);
                ASSERT_LT(row, ST1CORRIDOR_FIRST_ROW + ST1CORRIDOR_SEGMENTS);
                rowsSeen.insert(row);
                // The table begins with the corridor's first row, so the row number less that row
                // is the index. The two checks above keep it inside the table.
                const St1CorridorSegment& seg = St1CorridorSegments[row - ST1CORRIDOR_FIRST_ROW];
                EXPECT_EQ(row, seg.row);
                // A row placed more than once in a setup is the repeated one.
                for (size_t i = 1; i < at.size(); ++i) {
                    // A row laid twice must have the block's own step as its length. In block 02,
                    // which has no step, a repeated row would have to be of zero length.
                    EXPECT_NEAR(b.step ? b.step->x : 0.0f, seg.dx, 1e-3f) << "row " << row;
                    EXPECT_NEAR(b.step ? b.step->z : 0.0f, seg.dz, 1e-3f) << "row " << row;
                    EXPECT_NEAR(at[i - 1]->x + seg.dx, at[i]->x, 1e-2f) << "row " << row;
                    // In the third pass of block 01 row 2 lies at z 355.5356, 711.0712 and
                    // 1066.6068, each copy starting where the one before it ends. A gap or an
                    // overlap shows up here.
                    EXPECT_NEAR(at[i - 1]->z + seg.dz, at[i]->z, 1e-2f) << "row " << row;
                }
            }
            // Each placement, made for real, lays the row's model in both passes and its
            // mesh, at the placing point.
            for (const Placed& p : script->placed) {
                // Models and collision are both emptied before each placement, so that whatever is
                // found afterwards belongs to this one row.
                BgMgr_SetBgClear();
                CBgColliMgr::DestroyBgCollisionAll();
                KfVectorNNGL at{};
                at.x = p.x;
                at.z = p.z;
                at.w = 1.0f;
                // The logged script only noted the row; here it is laid by the background manager.
                // A row logged without an offset is passed as null again, so that path is tried
                // too.
                pBgMgr->AddBgSet(p.row, p.offset ? &at : nullptr, 0, 0, 0);
                const int segment = p.row - ST1CORRIDOR_FIRST_ROW;
                int passes = 0;
                for (const CBgMgr::BgModelData& m : pBgMgr->m_Model)
                    if (m.use) {
                        EXPECT_EQ(ST1CORRIDOR_BANK, m.bank);
                        EXPECT_EQ(St1CorridorModelItem(segment), m.item) << "row " << p.row;
                        EXPECT_NEAR(p.x, m.pos.x, 1e-3f);
                        EXPECT_NEAR(p.z, m.pos.z, 1e-3f);
                        // One bit for each pass: the model must be there in pass 0 and in pass 1,
                        // and 1 | 2 = 3.
                        passes |= 1 << m.pass;
                    }
                EXPECT_EQ(3, passes) << "row " << p.row;
                ASSERT_EQ(1u, AddBgList.size()) << "row " << p.row;
                EXPECT_NE(0, AddBgList[0]) << "row " << p.row << ": its floor mesh";
            }
        }
    }
    // The last placement is still laid. The floor list is global, so it is emptied here and not
    // left for the next test.
    BgMgr_SetBgClear();
    CBgColliMgr::DestroyBgCollisionAll();
    // Every row of the corridor is laid by some block.
    for (int row = ST1CORRIDOR_FIRST_ROW; row < ST1CORRIDOR_FIRST_ROW + ST1CORRIDOR_SEGMENTS; ++row)
        EXPECT_EQ(1u, rowsSeen.count(row)) << "row " << row;
}

// The ways the content kit holds the corridor's rows to be laid at once (its check of
// overlapping floors goes by them) are the ways the script lays them: each block's
// setup, the first time and again, its rows from the camera's start, and the opening
// scene's.
TEST_F(St1ScriptTest, TheContentsCorridorLayoutsAreTheScriptsOwn)
{
    using Row = std::tuple<int, float, float>;
    // The sizes are compared first, because std::equal reads as many rows from the second list as
    // the first one has.
    auto near = [](const std::vector<Row>& a, const std::vector<Row>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Row& p, const Row& q) {
                   return std::get<0>(p) == std::get<0>(q) && std::fabs(std::get<1>(p) - std::get<1>(q)) < 1e-2f &&
                          std::fabs(std::get<2>(p) - std::get<2>(q)) < 1e-2f;
               });
    };
    std::vector<std::vector<Row>> kit;
    for (const CkSt1CorridorLayout& l : CkSt1CorridorLayouts()) {
        kit.emplace_back();
        // The kit gives places as whole numbers of steps, so they are multiplied out here to units
        // measured from the camera's start.
        for (const auto& [row, steps] : l.rows)
            kit.back().emplace_back(row, float(steps) * l.dx, float(steps) * l.dz);
        // Both sides are sorted, which makes the match independent of the order in which rows are
        // placed.
        std::sort(kit.back().begin(), kit.back().end());
    }
    std::vector<bool> used(kit.size());
    // Takes the camera's start off every row, so passes of a block with different counters can be
    // held against the same layout. A layout found is marked as used; several setups may share
    // one.
    auto match = [&](const KfVectorNNGL& from) {
        std::vector<Row> laid;
        for (const Placed& p : script->placed)
            laid.emplace_back(p.row, p.x - from.x, p.z - from.z);
        std::sort(laid.begin(), laid.end());
        const auto at = std::find_if(kit.begin(), kit.end(), [&](const std::vector<Row>& k) { return near(k, laid); });
        EXPECT_NE(kit.end(), at) << testing::PrintToString(script->placed);
        if (at != kit.end())
            used[size_t(at - kit.begin())] = true;
    };
    script->placed.clear();
    ASSERT_EQ(1, script->CallStep(ST01AEVENTINIT));
    // The opening scene places its rows at the origin and has no block offset, so nothing is taken
    // off.
    match(KfVectorNNGL{});
    const struct {
        int setup, counter;
    } blocks[] = {
        {ST01ABLOCK01INIT, ST1BOSS_C1}, {ST01ABLOCK02INIT, -1},         {ST01ABLOCK03INIT, ST1BOSS_C3},
        {ST01ABLOCK04INIT, ST1BOSS_C4}, {ST01ABLOCK05INIT, ST1BOSS_C5}, {ST01ABLOCK06INIT, ST1BOSS_C6},
        {ST01ABLOCK07INIT, ST1BOSS_C7}, {ST01ABLOCK08INIT, ST1BOSS_C8}, {ST01ABLOCK09INIT, ST1BOSS_C9},
    };
    for (const auto& b : blocks)
        for (int c : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "setup " << b.setup << ", counter at " << c);
            LayBlock(b.setup, b.counter, c);
            ASSERT_FALSE(HasFatalFailure());
            // The setup has just stored this offset, so it belongs to the same pass as the rows.
            match(script->m_CamOffset);
        }
    // The other direction: a layout that the kit lists but no setup lays would have its overlap
    // check guarding a case that does not occur.
    for (size_t k = 0; k < kit.size(); ++k)
        EXPECT_TRUE(used[k]) << CkSt1CorridorLayouts()[k].what << " is laid by no setup";
}

// A segment's floor runs from its placing point along its run, as wide as the
// corridor, in a channel below the boss's wading depth, the row's own sink lower and
// wider. Floors face up, ceilings down and every wall toward the inside of its row (a
// mirrored turn would leave faces pointing away, invisible and not solid from inside).
// A run along x lays nothing in the junction it starts in, within the corridor's half
// width of its placing point, where the boss wades between the runs and the z run's
// floor and ceiling lie. The mesh is the model without its ceilings. The row keeps the
// two authored entries of the arena's first row.
TEST(St1CorridorContent, SegmentsRunTheirStepFaceInwardAndRowOneKeepsItsPart)
{
    for (int k = 0; k < ST1CORRIDOR_SEGMENTS; ++k) {
        SCOPED_TRACE(k);
        const St1CorridorSegment& seg = St1CorridorSegments[k];
        const double length = std::hypot(double(seg.dx), double(seg.dz));
        // The distance of a point from the placing point, measured along the run: its dot product
        // with the step, divided by the step's length. It works alike for runs along x and z and
        // for negative steps.
        auto along = [&](const CkBgcPoint& q) { return (q.x * seg.dx + q.z * seg.dz) / length; };
        const std::vector<CkStagePiece> pieces = CkSt1CorridorPieces(k);
        ASSERT_FALSE(pieces.empty());
        const double sink = CkSt1CorridorSink(seg.row, 0);
        double lo = 1e9, hi = -1e9, side = 0;
        for (const CkBgcPoint& q : pieces[0].strip) {
            lo = std::min(lo, along(q));
            hi = std::max(hi, along(q));
            // The cross product with the step, divided by its length, is the distance sideways
            // from the middle line; the largest one is half the floor's width.
            side = std::max(side, std::fabs((q.x * seg.dz - q.z * seg.dx) / length));
            EXPECT_NEAR(-CK_ST1CORRIDOR_CHANNEL_DEPTH - sink, q.y, 1e-4);
        }
        // A run along z starts its floor at the placing point. One along x starts half a corridor
        // later, because the z run already covers the junction.
        EXPECT_NEAR(seg.dx != 0.0f ? ST1CORRIDOR_WIDTH / 2 : 0.0, lo, 1e-3);
        EXPECT_NEAR(length, hi, 1e-3);
        EXPECT_NEAR(ST1CORRIDOR_WIDTH / 2 + sink, side, 1e-3);
        // The middle of the run, seen from above; every wall is judged by whether it faces this
        // point.
        const double midX = seg.dx / 2.0, midZ = seg.dz / 2.0;
        size_t ceilings = 0;
        for (const CkStagePiece& p : pieces) {
            SCOPED_TRACE(p.name);
            const std::vector<CkBgcPoint>& q = p.strip;
            ASSERT_GE(q.size(), 3u);
            // Two edges from the first point of the strip. Their cross product is the face's
            // normal, and its sign depends on the winding, which is what a mirrored turn would
            // reverse.
            const double ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, az = q[1].z - q[0].z;
            const double bx = q[2].x - q[0].x, by = q[2].y - q[0].y, bz = q[2].z - q[0].z;
            const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
            double nearest = 1e9;
            for (const CkBgcPoint& c : q)
                nearest = std::min(nearest, std::fabs(along(c)));
            if (seg.dx != 0.0f) {
                EXPECT_GE(nearest, ST1CORRIDOR_WIDTH / 2 - 1e-3) << "a face in the junction";
            }
            // A normal that is mostly vertical belongs to a floor or a ceiling, and the height of
            // the first point tells which: above 0 is a ceiling and must face down. Such pieces
            // skip the wall test below.
            if (std::fabs(ny) > std::fabs(nx) + std::fabs(nz)) {
                const bool ceiling = q[0].y > 0.0f;
                ceilings += ceiling;
                EXPECT_GT(ceiling ? -ny : ny, 0.0);
                continue;
            }
            // The dot product of the normal and the way from the wall to the middle is positive
            // when the wall faces inward. Height is left out, since it says nothing about the
            // side.
            EXPECT_GT(nx * (midX - q[0].x) + nz * (midZ - q[0].z), 0.0) << "faces the row's inside";
        }
        EXPECT_GT(ceilings, 0u);
        const std::vector<CkStagePiece> solid = CkSt1CorridorSolidPieces(k);
        // The mesh has to drop exactly the ceilings: the count catches a floor or wall lost with
        // them, and the loop below catches a ceiling left in.
        EXPECT_EQ(pieces.size() - ceilings, solid.size());
        for (const CkStagePiece& p : solid)
            EXPECT_FALSE(p.strip[0].y > 0.0f && p.strip[1].y > 0.0f && p.strip[2].y > 0.0f) << p.name << " in the mesh";
        // Ties the geometry to the layout table: the row must lay this segment's model in both
        // passes and this segment's own mesh item.
        const BgSetTable& row = BgSetTableList[seg.row];
        EXPECT_EQ(BGSET_MODEL_BOTH, row.entries[ST1CORRIDOR_MODEL_ENTRY].kind);
        EXPECT_EQ(BGSET_COLLISION, row.entries[ST1CORRIDOR_MESH_ENTRY].kind);
        EXPECT_EQ(St1CorridorMeshItem(k), row.entries[ST1CORRIDOR_MESH_ENTRY].item);
    }
    const BgSetEntry& part = BgSetTableList[1].entries[19];
    EXPECT_EQ(BGSET_PART, part.kind);
    EXPECT_EQ(126, part.bank);
    EXPECT_EQ(20, part.item);
    EXPECT_EQ(-185.5f, part.pos[2]);
    EXPECT_EQ(128, BgSetTableList[1].entries[0].bank);
    EXPECT_EQ(0, BgSetTableList[1].entries[0].item);
}

TEST_F(St1ScriptTest, KillTakesTheSceneryPropsAndEffectsAtOnce)
{
    // One model and one prop are set up, so Kill() has something to take in both managers.
    new CBgMgr(frame.ModeTask());
    ASSERT_EQ(1, BgMgr_AddBgModel(128, 0, nullptr, nullptr, 0.0f, 0.0f));
    articles.AddProp({320, [](int, const KfVectorNNGL*, void*) {}});
    script->Kill();
    EXPECT_TRUE(script->IsKilled());
    // Checked before any frame has run: Kill() itself must clear the background and kill the
    // props, not some later update.
    EXPECT_EQ(0, pBgMgr->m_Model[0].use);
    int alive = 0;
    // Slots may be null, so each is tested before it is asked whether it was killed.
    for (CArticleBase* a : articles.mgr->m_pArticle)
        alive += a && !a->IsKilled();
    EXPECT_EQ(0, alive);
    // One more frame lets the killed tasks leave the tree while the managers they used are still
    // there.
    frame.Frame();
}

// The manager makes the script for type 0 and reaches it through its functions.
TEST_F(St1ScriptTest, TheBossManagerRunsItAsTypeZero)
{
    new CBossMgr(frame.ModeTask());
    BossMgr_StartBossStage(0);
    // The cast checks the actual class of the script made for type 0, not merely that there is
    // one.
    ASSERT_NE(nullptr, dynamic_cast<CBossStage_St1a*>(pBossMgr->m_pScript));
    frame.Frame();
    EXPECT_EQ(ST01AEVENT, BossMgr_GetBossStageState());
    // The request raised through the manager is taken up on the next frame: step 3 sees it, setup
    // 4 runs and step 5 is reached, where an attack cancel is on offer.
    BossMgr_ReqNextBlock();
    frame.Frame();
    EXPECT_EQ(ST01ABLOCK0101, BossMgr_GetBossStageState());
    EXPECT_EQ(1, BossMgr_CanBossAttackCancel());
    BossMgr_FinishBossStage();
    // Gives the finished script a frame to go before the fixture is torn down.
    frame.Frame();
}

} // namespace st1
