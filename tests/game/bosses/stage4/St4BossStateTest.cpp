// The stage-4 boss's orders and states: the placements and state requests of the
// script's messages, each state's steps as a table of (state, step, motion event,
// cancel) against the step, motion and attack that follow, and the longer paths run
// frame by frame: AREA01 to its attack, the fall after a late cancel, AREA02's
// attacks on the third pass, AREA03's rows by the integer stream, AREA04 against its
// loop, and AREA04_DMG's score.
#include "tests/game/bosses/St4BossKit.h"

#include <cmath>

#include "game/frame/sound/SoundMgr.h"

namespace st4state {

using st4kit::Change;

// The last motion change, or motion -1 when none was made.
Change LastChange(const RecordedSt4Boss* b) { return b->changes.empty() ? Change{-1, 0, 0} : b->changes.back(); }

// Hands the base position back by value, so a check can pass it straight to ExpectNear or read one
// coordinate from it.
KfVectorNNGL Root(CST4BOSSAI* b)
{
    KfVectorNNGL p;
    b->GetBasePos(p);
    return p;
}

} // namespace st4state

using namespace st4state;

// The step, the motion, the gauge and the position are checked before any frame has run, so they
// must come from creation itself. Only the state is read after a frame.
TEST_F(St4BossTest, CreationEntersAreaOneWithItsGaugeAndWaitHolder)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    EXPECT_EQ(boss, pST4BOSSAI);
    EXPECT_EQ(0, boss->m_Step);
    EXPECT_EQ(6, boss->m_nMotionNo);
    // The cancel gauge is a share of full life and starts full: a boss with 1000 life would get
    // 260 in both fields.
    EXPECT_FLOAT_EQ(0.26f * boss->m_MaxHP, boss->m_CancelHpMax);
    EXPECT_FLOAT_EQ(boss->m_CancelHpMax, boss->m_CancelHp);
    emgrkit::ExpectNear(emgrkit::At(-157.051f, 0.0f, -742.653f), Root(boss));
    ASSERT_NE(nullptr, boss->m_pWaitAcr);
    EXPECT_NE(nullptr, boss->m_pWaitAcr->m_trunk) << "the wait holder plays trunk 10 of set 0";
    EXPECT_EQ(1, boss->m_HitReaction);
    EXPECT_FLOAT_EQ(ST4BOSS_GAUGE_TIME, boss->m_GaugeTimer);
    Frames(1);
    EXPECT_EQ(ST4BOSS_AREA01, boss->m_State);
    // The boss goes with the tree; the global goes with it.
    mgr->m_pBoss->Kill();
    // The global pointer is read only after a frame has followed Kill, which gives the task tree
    // its chance to remove the boss.
    Frames(1);
    EXPECT_EQ(nullptr, pST4BOSSAI);
}

TEST_F(St4BossTest, MessagesPlaceTheBossOrChangeItsArea)
{
    // A row with motion -1 expects no placement, so its position, yaw, step, frame, cursor and
    // hold are not compared. The new gauge share, the attack flag and the requested state are
    // checked for every row.
    struct Row {
        int message;
        float x, y, z;
        int yaw, step, motion;
        float frame;
        int cursor;     // sound entries passed over
        float share;    // new gauge; 0 leaves the old one
        int attackOver; // after, from 1
        int hold;
        int requested;  // state asked for, 0 none
    };
    // Message 2, for example, puts the boss at step 13 with motion 7 already at frame 115, so five
    // sound entries count as passed. Messages 0 and 3 are the two that set a new gauge, and the
    // same two bring the attack flag back to 0. Messages 7 and -1 must leave everything as it was.
    const Row rows[] = {
        {0, -157.051f, 0, -456.589f, 0, 0, 6, 140, 1, 0.13f, 0, 0, 0},
        {1, 0, 0, 0, 0, -1, -1, 0, 0, 0, 1, 0, ST4BOSS_AREA02},
        {2, -15.834f, 0, 473.306f, 5587, 13, 7, 115, 5, 0, 1, 0, 0},
        {3, 60.209f, 0, 608.035f, 49152, 11, 6, 100, 1, 0.10f, 0, 0, 0},
        {4, 489.465f, 0, 614.41f, 13527, 12, 16, 100, 1, 0, 1, 1, 0},
        {5, 0, 0, 0, 0, -1, -1, 0, 0, 0, 1, 0, ST4BOSS_AREA03},
        {6, 0, 0, 0, 0, -1, -1, 0, 0, 0, 1, 0, ST4BOSS_AREA04},
        {7, 0, 0, 0, 0, -1, -1, 0, 0, 0, 1, 0, 0},
        {-1, 0, 0, 0, 0, -1, -1, 0, 0, 0, 1, 0, 0},
    };
    const SBossGaugeBanks hp = BossGauge_Banks(BOSSGAUGE_HP_FRAME);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        RecordedSt4Boss* boss = Make();
        ASSERT_NE(nullptr, boss);
        Frames(1);
        // The values set from here to the step are markers that a message has to overwrite or
        // leave alone: flag 1, gauge 3 of 5, step 99. Without them a message that did nothing
        // could look the same as one that wrote the usual value.
        boss->m_AttackOver = 1;
        boss->m_CancelHpMax = 5.0f;
        boss->m_CancelHp = 3.0f;
        boss->m_Step = 99;
        // Creation and the first frame may already have recorded motion changes. Emptying the list
        // lets the size check below count the message's own change and nothing else.
        boss->changes.clear();
        boss->SendMessage(r.message);
        if (r.motion >= 0) {
            emgrkit::ExpectNear(emgrkit::At(r.x, r.y, r.z), Root(boss));
            EXPECT_EQ(r.yaw, boss->m_Rot.y);
            EXPECT_EQ(r.step, boss->m_Step);
            ASSERT_EQ(1u, boss->changes.size());
            EXPECT_EQ(r.motion, boss->changes[0].motion);
            EXPECT_EQ(0u, boss->changes[0].link);
            EXPECT_EQ(st4kit::kFigureBank, boss->changes[0].bank);
            EXPECT_FLOAT_EQ(r.frame, boss->GetFrameNo());
            EXPECT_EQ(r.cursor, boss->m_SndCursor);
            // The hold column is read from the motion's loop count: a count of exactly 1 is a held
            // motion, and any other count gives 0.
            EXPECT_EQ(r.hold, boss->m_Main.m_nLoopCount == 1 ? 1 : 0);
        } else {
            // The marker step and the empty list together show that a message asking for another
            // area leaves the current step and motion alone; the request itself is checked further
            // down.
            EXPECT_EQ(99, boss->m_Step);
            EXPECT_TRUE(boss->changes.empty());
        }
        if (r.share > 0.0f) {
            // With full life 1000, message 0 would give a gauge of 130, refilled to the top, and
            // the record of an earlier successful cancel is cleared with it.
            EXPECT_FLOAT_EQ(r.share * boss->m_MaxHP, boss->m_CancelHpMax);
            EXPECT_FLOAT_EQ(boss->m_CancelHpMax, boss->m_CancelHp);
            EXPECT_EQ(0, boss->m_CancelSuccess);
        } else {
            EXPECT_FLOAT_EQ(5.0f, boss->m_CancelHpMax);
            EXPECT_FLOAT_EQ(3.0f, boss->m_CancelHp);
        }
        EXPECT_EQ(r.attackOver, boss->m_AttackOver);
        if (r.requested) {
            EXPECT_EQ(r.requested, boss->m_ReqState);
            EXPECT_EQ(STATELV_NORMAL, boss->m_ReqLevel);
        } else {
            // A row with no requested state must leave the request level at none. The state number
            // is not compared then, as the level alone tells whether a request is pending.
            EXPECT_EQ(STATELV_NONE, boss->m_ReqLevel);
        }
        // Both sides are truth values, so the check works in both directions: message 4 must
        // switch the gauge frame to its vanish bank, and no other row may do so.
        EXPECT_EQ(r.message == 4, boss->m_HpGaugeFrame.GetAnimBankNo() == hp.vanish) << "the life gauge leaves";
        // Each row makes its own boss, so the old one has to be killed and given a frame to go
        // before the next is made.
        mgr->m_pBoss->Kill();
        Frames(1);
    }
}

// One Exec of a state from a prepared moment: the step, the motion playing at a frame,
// its end flags and passes, the area timer before the frame's step, the armed and
// cancelled flags.
TEST_F(St4BossTest, StatesStepByTheirTables)
{
    // Motion -1 means the handler must not change the motion, and link and hold are then not
    // compared. An attack kind of 0 means no player may be hurt. The last two columns are the
    // window flag and the armed flag after the call.
    struct Row {
        const char* what;
        int state, step, playing;
        float frame;
        int ended, nearEnd, passes;
        float timer;
        int armed, cancelled;
        // Expected.
        int nextStep, motion;
        unsigned link;
        int hold, attackKind, attackOver, armedAfter;
    };
    constexpr int A1 = ST4BOSS_AREA01, A2 = ST4BOSS_AREA02, A3 = ST4BOSS_AREA03, A4S = ST4BOSS_AREA04_START,
                  A4 = ST4BOSS_AREA04, A4L = ST4BOSS_AREA04_LOOP;
    // Rows come in pairs around a limit. A cancel at frame 74 of motion 2 goes to step 9, at 75 to
    // step 7. In step 24 a timer of 138 stays and 139 moves on. The passes column counts ends
    // already reached, so 2 is the third pass under way, and an end reported with 3 closes that
    // third pass. Where a cancel and an attack frame meet, the cancel wins and the attack stays
    // armed.
    const Row rows[] = {
        {"A1 0 ends", A1, 0, 6, 10, 1, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0, 0},
        {"A1 0 waits", A1, 0, 6, 10, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0},
        {"A1 1 ends", A1, 1, 8, 10, 1, 0, 0, 0, 0, 0, 2, 7, 0, 0, 0, 0, 0},
        {"A1 2 ends", A1, 2, 7, 10, 1, 0, 0, 0, 0, 0, 3, 9, 0, 0, 0, 0, 0},
        {"A1 3 ends: armed", A1, 3, 9, 10, 1, 0, 0, 0, 0, 0, 4, 2, 0, 0, 0, 0, 1},
        {"A1 4 before 185", A1, 4, 2, 184, 0, 0, 0, 0, 1, 0, 4, -1, 0, 0, 0, 0, 1},
        {"A1 4 at 185", A1, 4, 2, 185, 0, 0, 0, 0, 1, 0, 4, -1, 0, 0, 13, 1, 0},
        {"A1 4 ends", A1, 4, 2, 199, 1, 0, 0, 0, 0, 0, 5, 5, 0, 1, 0, 0, 0},
        {"A1 4 cancel at 74", A1, 4, 2, 74, 0, 0, 0, 0, 1, 1, 9, 3, 1, 0, 0, 1, 1},
        {"A1 4 cancel at 75 falls", A1, 4, 2, 75, 0, 0, 0, 0, 1, 1, 7, 4, 0, 1, 0, 1, 1},
        {"A1 4 cancel at 185: no attack", A1, 4, 2, 185, 0, 0, 0, 0, 1, 1, 7, 4, 0, 1, 0, 1, 1},
        {"A1 8 near end", A1, 8, 5, 10, 0, 1, 0, 0, 0, 0, 9, 3, 1, 0, 0, 0, 0},
        {"A1 5 stays", A1, 5, 5, 10, 1, 1, 0, 0, 0, 0, 5, -1, 0, 0, 0, 0, 0},
        {"A1 9 cancel", A1, 9, 3, 10, 0, 0, 0, 0, 0, 1, 9, 3, 1, 0, 0, 1, 0},
        {"A2 10 ends", A2, 10, 6, 10, 1, 0, 0, 0, 0, 0, 14, 11, 0, 0, 0, 0, 0},
        {"A2 11 ends", A2, 11, 6, 10, 1, 0, 0, 0, 0, 0, 17, 11, 0, 0, 0, 0, 0},
        {"A2 14 ends: armed", A2, 14, 11, 10, 1, 0, 0, 0, 0, 0, 15, 10, 0, 0, 0, 0, 1},
        {"A2 15 second pass at 90", A2, 15, 10, 90, 0, 0, 1, 0, 1, 0, 15, -1, 0, 0, 0, 0, 1},
        {"A2 15 third pass at 89", A2, 15, 10, 89, 0, 0, 2, 0, 1, 0, 15, -1, 0, 0, 0, 0, 1},
        {"A2 15 third pass at 90", A2, 15, 10, 90, 0, 0, 2, 0, 1, 0, 15, -1, 0, 0, 13, 1, 0},
        {"A2 15 ends on the second pass", A2, 15, 10, 99, 1, 0, 2, 0, 0, 0, 15, -1, 0, 0, 0, 0, 0},
        {"A2 15 ends on the third pass", A2, 15, 10, 99, 1, 0, 3, 0, 0, 0, 16, 12, 0, 0, 0, 0, 0},
        {"A2 17 ends: armed", A2, 17, 11, 10, 1, 0, 0, 0, 0, 0, 18, 13, 0, 0, 0, 0, 1},
        {"A2 18 third pass at 80", A2, 18, 13, 80, 0, 0, 2, 0, 1, 0, 18, -1, 0, 0, 13, 0, 0},
        {"A2 18 ends on the third pass", A2, 18, 13, 99, 1, 0, 3, 0, 0, 0, 19, 12, 0, 0, 0, 0, 0},
        {"A2 19 ends", A2, 19, 12, 10, 1, 0, 0, 0, 0, 0, 10, 6, 0, 0, 0, 0, 0},
        {"A2 20 ends", A2, 20, 14, 10, 1, 0, 0, 0, 0, 0, 21, 5, 0, 0, 0, 0, 0},
        {"A2 21 near end", A2, 21, 5, 10, 0, 1, 0, 0, 0, 0, 23, 7, 1, 0, 0, 0, 0},
        {"A2 15 cancel", A2, 15, 10, 50, 0, 0, 2, 0, 1, 1, 20, 14, 0, 0, 0, 1, 1},
        {"A2 18 cancel", A2, 18, 13, 50, 0, 0, 1, 0, 1, 1, 22, 15, 0, 1, 0, 1, 1},
        {"A2 10 cancel", A2, 10, 6, 50, 0, 0, 0, 0, 0, 1, 20, 14, 0, 0, 0, 1, 0},
        {"A3 24 waits", A3, 24, 19, 10, 0, 0, 0, 138, 0, 0, 24, -1, 0, 0, 0, 0, 0},
        {"A3 24 moves", A3, 24, 19, 10, 0, 0, 0, 139, 0, 0, 25, 19, 0, 1, 0, 0, 0},
        {"A3 25 moves", A3, 25, 19, 10, 0, 0, 0, 219, 0, 0, 26, 19, 0, 1, 0, 0, 0},
        {"A3 26 strikes", A3, 26, 19, 10, 0, 0, 0, 199, 0, 0, 27, 17, 0, 1, 0, 0, 1},
        {"A3 27 at 90", A3, 27, 17, 90, 0, 0, 0, 10, 1, 0, 27, -1, 0, 0, 13, 1, 0},
        {"A3 27 leaves", A3, 27, 17, 150, 0, 0, 0, 247, 0, 0, 28, -1, 0, 0, 0, 0, 0},
        {"A3 28 row B", A3, 28, 17, 150, 0, 0, 0, 139, 0, 0, 30, 19, 0, 1, 0, 0, 0},
        {"A3 29 leaves", A3, 29, 18, 10, 0, 0, 0, 114, 0, 0, 28, -1, 0, 0, 0, 0, 0},
        {"A3 30 moves", A3, 30, 19, 10, 0, 0, 0, 219, 0, 0, 31, 19, 0, 1, 0, 0, 0},
        {"A3 31 strikes", A3, 31, 19, 10, 0, 0, 0, 209, 0, 0, 32, 17, 0, 1, 0, 0, 1},
        {"A3 32 at 90", A3, 32, 17, 90, 0, 0, 0, 10, 1, 0, 32, -1, 0, 0, 13, 1, 0},
        {"A3 32 leaves", A3, 32, 17, 150, 0, 0, 0, 247, 0, 0, 33, -1, 0, 0, 0, 0, 0},
        {"A3 34 leaves", A3, 34, 18, 10, 0, 0, 0, 114, 0, 0, 33, -1, 0, 0, 0, 0, 0},
        {"A3 33 stays", A3, 33, 18, 10, 0, 0, 0, 900, 0, 0, 33, -1, 0, 0, 0, 0, 0},
        {"A3 27 cancel", A3, 27, 17, 50, 0, 0, 0, 10, 1, 1, 29, 18, 1, 1, 0, 1, 1},
        {"A3 32 cancel", A3, 32, 17, 50, 0, 0, 0, 10, 1, 1, 34, 18, 1, 1, 0, 1, 1},
        {"A3 27 cancelled at 90: no attack", A3, 27, 17, 90, 0, 0, 0, 10, 1, 1, 29, 18, 1, 1, 0, 1, 1},
        {"A4S 35 ends", A4S, 35, 7, 10, 1, 0, 0, 0, 0, 0, 36, 9, 0, 0, 0, 0, 0},
        {"A4 37 ends", A4, 37, 23, 10, 1, 0, 0, 0, 0, 0, 38, 22, 0, 0, 0, 0, 0},
        {"A4 38 ends: armed", A4, 38, 22, 10, 1, 0, 0, 0, 0, 0, 39, 20, 0, 0, 0, 0, 1},
        {"A4 39 at 82", A4, 39, 20, 82, 0, 0, 0, 0, 1, 0, 39, -1, 0, 0, 14, 0, 0},
        {"A4 39 at 82 unarmed", A4, 39, 20, 82, 0, 0, 0, 0, 0, 0, 39, -1, 0, 0, 0, 0, 0},
        {"A4 39 ends", A4, 39, 20, 99, 1, 0, 0, 0, 0, 0, 38, 22, 0, 0, 0, 0, 0},
        {"A4L 38 ends: not armed again", A4L, 38, 22, 10, 1, 0, 0, 0, 0, 0, 39, 20, 0, 0, 0, 0, 0},
        {"A4L 39 at 82", A4L, 39, 20, 82, 0, 0, 0, 0, 1, 0, 39, -1, 0, 0, 14, 0, 0},
    };
    // One boss serves all the rows, so the loop has to set again what an earlier row could have
    // left behind: state, step, motion, flags, timer and both logs.
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        boss->m_State = r.state;
        boss->m_Step = r.step;
        boss->ChangeMotion(r.playing, 0, 0.0f, 1.0f, st4kit::kFigureBank, 0);
        // The frame is set after the motion change, which starts the motion at 0 and would
        // otherwise undo it.
        boss->SetFrameNo(0, r.frame);
        boss->m_bEnded = r.ended;
        boss->m_bNearEnd = r.nearEnd;
        boss->m_nEndCount = r.passes;
        boss->m_AreaTimer = r.timer;
        boss->m_AttackArmed = r.armed;
        boss->m_Cancelled = r.cancelled;
        boss->m_AttackOver = 0;
        // The ChangeMotion call above is recorded like any other. Were it left in the list, a row
        // expecting motion -1 would see the setup's change instead of none.
        boss->changes.clear();
        players.log.clear();
        // The handler is looked up by state and called directly, without running a frame, so the
        // motion does not advance and the frame and flags reach Exec just as the row gives them.
        const SEnemyStateHandler* h = boss->GetStateHandler(r.state);
        ASSERT_NE(nullptr, h);
        (boss->*h->Exec)();
        EXPECT_EQ(r.nextStep, boss->m_Step);
        const Change c = LastChange(boss);
        EXPECT_EQ(r.motion, c.motion);
        // Link, hold and sound cursor mean something only after a change. Without one, the loop
        // count still belongs to the motion the setup started.
        if (r.motion >= 0) {
            EXPECT_EQ(r.link, c.link);
            EXPECT_EQ(r.hold, boss->m_Main.m_nLoopCount == 1 ? 1 : 0);
            EXPECT_EQ(0, boss->m_SndCursor) << "a motion change starts the sound row over";
        }
        // Each entry reads target, then attack kind: "2 13" is kind 13 on target 2, both players.
        // Comparing the whole list also catches a strike that lands twice.
        const std::vector<std::string> hurt = Damage();
        if (r.attackKind)
            EXPECT_EQ(std::vector<std::string>{"2 " + std::to_string(r.attackKind)}, hurt);
        else
            EXPECT_TRUE(hurt.empty());
        EXPECT_EQ(r.attackOver, boss->m_AttackOver);
        EXPECT_EQ(r.armedAfter, boss->m_AttackArmed);
        EXPECT_EQ(0, boss->m_Cancelled) << "the cancel is taken";
    }
}

// From creation to the attack of AREA01: motions 6, 8, 7, 9, then 2, whose frame 185
// hurts both players once and starts trunk 7 in the HUD environment.
TEST_F(St4BossTest, AreaOneRunsToItsAttack)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    std::vector<int> motions;
    int attackFrame = -1;
    // The cap of 900 frames ends the loop if the boss never reaches step 5, and the comparison of
    // motions below then fails instead of the test hanging.
    for (int i = 0; i < 900 && boss->m_Step != 5; ++i) {
        Frames(1);
        // A motion is noted only when it differs from the last one noted, so a motion lasting many
        // frames gives one entry. Step 5 and its motion come in the same frame, so motion 5 is
        // noted before the loop stops.
        if (motions.empty() || motions.back() != boss->m_nMotionNo)
            motions.push_back(boss->m_nMotionNo);
        // The first line in the players' log marks the strike. The frame number is read after the
        // whole frame has run, hence the allowance up to 187 for an attack due at 185.
        if (attackFrame < 0 && !players.log.empty())
            attackFrame = int(boss->GetFrameNo());
    }
    EXPECT_EQ((std::vector<int>{6, 8, 7, 9, 2, 5}), motions);
    EXPECT_EQ(std::vector<std::string>{"2 13"}, Damage());
    EXPECT_GE(attackFrame, 185);
    EXPECT_LE(attackFrame, 187);
    EXPECT_EQ(1, boss->m_AttackOver);
    int hud = 0;
    // A slot counts only if it still holds a trunk, since the environment number of an empty slot
    // says nothing about what is playing.
    for (int s = 0; s < ST4BOSS_SLOTS; ++s)
        hud += boss->m_pTrunk[s] && boss->m_TrunkEnv[s] == 15 ? 1 : 0;
    EXPECT_EQ(1, hud) << "the attack's effect plays in the HUD environment";
}

// A late cancel of AREA01's attack drops the boss: z speed -2, falling under gravity
// until its height passes below 0, then it lands (motion 5 cross-faded).
TEST_F(St4BossTest, LateCancelInAreaOneFallsAndLands)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    // Step 4 with motion 2 at frame 80 is past the limit of 75, so the cancel leads to the fall
    // and not to step 9. Calling the handler directly keeps the start height and speed untouched
    // by any frame.
    boss->m_Step = 4;
    boss->ChangeMotion(2, 0, 0.0f, 1.0f, st4kit::kFigureBank, 0);
    boss->SetFrameNo(0, 80.0f);
    boss->m_Cancelled = 1;
    boss->AREA01_Exec();
    ASSERT_EQ(7, boss->m_Step);
    EXPECT_FLOAT_EQ(-2.0f, boss->m_Velocity.z);
    const float z0 = Root(boss).z;
    const float h0 = boss->m_Height;
    // Height from h0 with speed v0 under 0.27222222 a frame squared, one frame at a time.
    double h = h0, v = boss->m_Velocity.y;
    int frames = 0;
    // Speed drops before it is added to the height, and the order decides the frame count. From
    // height 1 at speed 0 the heights are 0.728, 0.183 and -0.633, so landing takes 3 frames. A
    // height of exactly 0 still counts as falling.
    while (h >= 0.0) {
        v -= 0.27222222;
        h += v;
        ++frames;
    }
    boss->changes.clear();
    // Runs every frame but the last, so the checks before and after the next single frame pin the
    // landing to exactly that frame.
    for (int i = 0; i < frames - 1; ++i)
        Frames(1);
    EXPECT_EQ(7, boss->m_Step) << "still falling";
    EXPECT_NEAR(z0 - 2.0f * float(frames - 1), Root(boss).z, 1e-2);
    Frames(1);
    EXPECT_EQ(8, boss->m_Step);
    // The height must be put back to exactly 0 on landing; the step that ended the fall had
    // carried it below.
    EXPECT_FLOAT_EQ(0.0f, boss->m_Height);
    EXPECT_FLOAT_EQ(0.0f, Root(boss).y);
    EXPECT_FLOAT_EQ(0.0f, boss->m_Velocity.z);
    ASSERT_FALSE(boss->changes.empty());
    EXPECT_EQ(5, boss->changes.back().motion);
    EXPECT_EQ(1u, boss->changes.back().link);
}

// AREA02 from its start: each attack lands on the third pass of its looping motion,
// the loop cue plays on the boss's own handle meanwhile and stops when the boss moves
// on; the first attack closes the window, the second reopens it.
TEST_F(St4BossTest, AreaTwoAttacksOnTheThirdPass)
{
    RecordedSt4Boss* boss = Make(ST4BOSS_AREA02);
    ASSERT_NE(nullptr, boss);
    EXPECT_EQ(10, boss->m_Step);
    EXPECT_FLOAT_EQ(120.0f, boss->GetFrameNo());
    EXPECT_FLOAT_EQ(0.24f * boss->m_MaxHP, boss->m_CancelHpMax);
    int passesAtAttack = -1;
    // The loop stops at step 16, which follows the end of the third pass, so the whole attack has
    // been seen by then. The pass count is taken in the first frame that has a damage line.
    for (int i = 0; i < 2000 && boss->m_Step != 16; ++i) {
        Frames(1);
        if (passesAtAttack < 0 && !players.log.empty())
            passesAtAttack = boss->m_nEndCount;
    }
    ASSERT_EQ(16, boss->m_Step);
    EXPECT_EQ(std::vector<std::string>{"2 13"}, Damage());
    // Two passes completed means the strike fell during the third.
    EXPECT_EQ(2, passesAtAttack);
    EXPECT_EQ(1, boss->m_AttackOver);
    // Step 11 with its motion marked as ended takes the other branch, through 17 and 18 to 19. The
    // window flag is still 1 from the first attack, so the 0 expected below must come from the
    // second one.
    boss->m_Step = 11;
    boss->m_bEnded = 1;
    for (int i = 0; i < 2000 && boss->m_Step != 19; ++i)
        Frames(1);
    ASSERT_EQ(19, boss->m_Step);
    // Damage() has to empty the log as it reads it: the first attack's line was taken above, and
    // one line is expected here again.
    EXPECT_EQ(std::vector<std::string>{"2 13"}, Damage());
    EXPECT_EQ(0, boss->m_AttackOver) << "the second attack leaves the window open";
}

// AREA03 picks its rows from the integer stream: a draw of 1 or 2 the first two
// places, 0 the third; a strike messages its prop at the frame and asks the script
// for the next block when it is over.
TEST_F(St4BossTest, AreaThreeRowsFollowTheIntegerStream)
{
    struct Row {
        int draw;
        float rowA, rowB;
    };
    // The two columns are the x positions for the two placements, tried below at steps 24 and 28.
    // Draw 1, for instance, gives 790.613 for the first and 898.572 for the second.
    const Row rows[] = {{1, 790.613f, 898.572f}, {2, 812.687f, 914.555f}, {0, 748.497f, 854.976f}};
    RecordedSt4Boss* boss = Make(ST4BOSS_AREA03);
    ASSERT_NE(nullptr, boss);
    Frames(1);
    emgrkit::ExpectNear(emgrkit::At(792.047f, 0.284f, 592.769f), Root(boss));
    EXPECT_EQ(61409, boss->m_Rot.y);
    EXPECT_EQ(1, boss->m_HpDispFlag);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.draw);
        // A seed whose next draw is the row's.
        uint64_t seed = 1;
        for (;; ++seed) {
            // The generator advances the value it is given, so the trial works on a copy and the
            // seed itself stays fit for use below. A result of 7, for example, leaves 1 after
            // division by 3 and suits the first row.
            uint64_t s = seed;
            if (int(ZellRandomStep(&s) % 3u) == r.draw)
                break;
        }
        for (int step : {24, 28}) {
            // Seeding again for each step makes both placements see the same draw. Without it step
            // 28 would take the next number in the stream.
            ZellRandomSeedI(seed);
            boss->m_Step = step;
            // 139 is the last timer value before both steps move on, so a single call makes the
            // placement and must also restart the timer from 0.
            boss->m_AreaTimer = 139.0f;
            boss->AREA03_Exec();
            const float x = step == 24 ? r.rowA : r.rowB;
            const float z = step == 24 ? 587.355f : 588.137f;
            emgrkit::ExpectNear(emgrkit::At(x, 0.3f, z), Root(boss));
            EXPECT_EQ(0, boss->m_Rot.y);
            EXPECT_FLOAT_EQ(0.0f, boss->m_AreaTimer);
        }
    }
    // The strike of row A messages prop 269 at frame 82, once.
    boss->m_Step = 26;
    // Step 26 strikes from this timer value, which moves the boss to step 27 and leaves the prop's
    // message pending until the motion reaches its frame.
    boss->m_AreaTimer = 199.0f;
    boss->AREA03_Exec();
    EXPECT_EQ(1, boss->m_ArticlePending);
    emgrkit::ExpectNear(emgrkit::At(822.55f, -6.237f, 594.3844f), Root(boss));
    boss->SetFrameNo(0, 82.0f);
    // Two calls follow at the same frame 82, and one message is expected: sending it must use up
    // the pending flag.
    articles.log.clear();
    boss->AREA03_Exec();
    boss->AREA03_Exec();
    EXPECT_EQ(std::vector<std::string>{"Message 269 23 0"}, articles.log);
    // Cleared first, so the 1 read at the end can only have been set by the call that leaves the
    // strike.
    script->m_bNextBlockReq = 0;
    boss->m_AreaTimer = 247.0f;
    boss->AREA03_Exec();
    EXPECT_EQ(28, boss->m_Step);
    EXPECT_EQ(1, script->m_bNextBlockReq);
}

// AREA04 hurts at every pass of its attack motion; the loop state only once an entry.
TEST_F(St4BossTest, AreaFourAttacksEachPassItsLoopOnce)
{
    for (int state : {ST4BOSS_AREA04, ST4BOSS_AREA04_LOOP}) {
        SCOPED_TRACE(state);
        RecordedSt4Boss* boss = Make(state);
        ASSERT_NE(nullptr, boss);
        int attacks = 0, cycles = 0, last = -1;
        for (int i = 0; i < 3000 && cycles < 3; ++i) {
            Frames(1);
            attacks += int(Damage().size());
            // A cycle is counted on the return from step 39 to 38. Since last starts at -1, the
            // first arrival at 38 is not counted as one.
            if (boss->m_Step == 38 && last == 39)
                ++cycles;
            last = boss->m_Step;
        }
        EXPECT_EQ(3, cycles);
        // Three cycles hold three strikes in AREA04 because step 38 arms the attack again each
        // time. The loop state does not, so its one strike comes from the arming it had on entry.
        EXPECT_EQ(state == ST4BOSS_AREA04 ? 3 : 1, attacks);
        EXPECT_EQ(0, boss->m_HitReaction);
        EXPECT_EQ(1, boss->m_AttackOver);
        mgr->m_pBoss->Kill();
        Frames(1);
    }
}

// AREA04_START takes the second wait holder in place of the first.
TEST_F(St4BossTest, AreaFourStartReplacesTheWaitHolder)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    CAcrCoordinate* first = boss->m_pWaitAcr;
    ASSERT_NE(nullptr, first);
    // SetState reports that the request was accepted; the new state, its step and the new holder
    // are looked at after the following frame.
    ASSERT_EQ(1, boss->SetState(ST4BOSS_AREA04_START, STATELV_BOSS));
    Frames(1);
    EXPECT_EQ(ST4BOSS_AREA04_START, boss->m_State);
    EXPECT_TRUE(first != boss->m_pWaitAcr);
    EXPECT_NE(nullptr, dynamic_cast<CST4BOSSACR_WAIT02*>(boss->m_pWaitAcr));
    EXPECT_EQ(35, boss->m_Step);
    emgrkit::ExpectNear(emgrkit::At(844.159f, 27.144f, 475.882f), Root(boss));
}

// AREA04_DMG's 1500 points go to the only player, or to the first of two.
TEST_F(St4BossTest, AreaFourDamagePaysTheScoreToOnePlayer)
{
    struct Row {
        int now;
        std::string message; // "player type value", empty: none
    };
    // The first value stands for who is playing: 0 or 1 for that player alone, 2 for both, where
    // player 0 is paid, and -1 for nobody, where no score may be sent.
    const Row rows[] = {{0, "0 0 1500"}, {1, "1 0 1500"}, {2, "0 0 1500"}, {-1, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.now);
        RecordedSt4Boss* boss = Make();
        ASSERT_NE(nullptr, boss);
        Frames(1);
        host.now = r.now;
        // Emptied just before the request, so messages from creation or the first frame cannot be
        // mistaken for the score.
        host.log.clear();
        ASSERT_EQ(1, boss->SetState(ST4BOSS_AREA04_DMG, STATELV_BOSS));
        Frames(1);
        EXPECT_EQ(40, boss->m_Step);
        std::vector<std::string> scores;
        // The host logs other messages too, so only lines ending in type 0 and value 1500 are
        // kept. The player number in front stays in the line and is compared below.
        for (const std::string& l : host.log)
            if (l.find(" 0 1500") != std::string::npos)
                scores.push_back(l);
        // An empty message has to become an empty list; a list holding one empty string would
        // never match a log with no score in it.
        EXPECT_EQ(r.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.message}, scores);
        mgr->m_pBoss->Kill();
        Frames(1);
    }
}
