// The boss base over the enemy frame: its state rules by the modes and the pending
// level, its life by the operator's difficulty, what a direct hit sends the players
// and in which order, the shown life's drain, the bars' frames and the gauges' banks by
// the screen's ratio class.
#include "tests/game/bosses/BossKit.h"

#include "game/enemy/EnemyHit.h"
#include "game/frame/mode/GameMgr.h"
#include "game/player/Player.h"

namespace {

using Lines = std::vector<std::string>;

// A game manager beside the tree, for its stage number alone.
class BossSideGame {
public:
    // Members are built in the order they are declared, so the task system and `side` already
    // exist when the body hands `side` to the new manager as its parent; moving `game` above them
    // would break that.
    explicit BossSideGame(int stage) : game(new CGameMgr(&side)) { game->m_Stage = stage; }
    // The manager goes first, while its parent task is still alive: the members are destroyed only
    // after this body.
    ~BossSideGame() { delete game; }
    // A copy would hold the same `game` pointer and delete it a second time.
    BossSideGame(const BossSideGame&) = delete;
    BossSideGame& operator=(const BossSideGame&) = delete;

    MlTaskSystem tasks;
    MlTask side{&tasks};
    CGameMgr* game;
};

// One boss takes every row in turn. The row's fields are written straight into it, state 40 is
// requested, and both the answer and the pending request are compared. SetState is expected to
// record a request and leave the two modes as they were.
TEST_F(BossTest, StateRequestsFollowTheBossRules)
{
    constexpr int kNone = ENEMYMODE_None;
    // `pending` is the level of the request already waiting, `level` that of the new one; `taken`
    // is the expected answer and also picks which of the two must be left afterwards.
    struct Row {
        const char* what;
        int previous, current, pending, level;
        float hp;
        int taken;
    };
    const Row rows[] = {
        {"after End nothing", ENEMYMODE_End, ENEMYMODE_Wait, STATELV_NONE, STATELV_DEAD, 100.0f, 0},
        {"after End, even into End", ENEMYMODE_End, ENEMYMODE_Dead, STATELV_NONE, STATELV_DEAD, 0.0f, 0},
        {"from Dead into End, any level", ENEMYMODE_Dead, ENEMYMODE_End, STATELV_DEAD, STATELV_NORMAL, 0.0f, 1},
        {"from Dead, level 5 refused", ENEMYMODE_Dead, ENEMYMODE_Wait, STATELV_NONE, STATELV_5, 0.0f, 0},
        {"from Dead, level 6 over a pending 7", ENEMYMODE_Dead, ENEMYMODE_Wait, STATELV_DEAD, STATELV_BOSS, 0.0f, 1},
        {"into Dead: below the pending level", ENEMYMODE_Walk, ENEMYMODE_Dead, STATELV_3, STATELV_2, 0.0f, 0},
        {"into Dead: the pending level itself", ENEMYMODE_Walk, ENEMYMODE_Dead, STATELV_3, STATELV_3, 0.0f, 1},
        {"no threshold at 0 life in Dead_bomb", ENEMYMODE_Walk, ENEMYMODE_Dead_bomb, STATELV_NONE, STATELV_NORMAL,
         0.0f, 1},
        {"after Dead_bomb only the level counts", ENEMYMODE_Dead_bomb, ENEMYMODE_Wait, STATELV_NONE, STATELV_NORMAL,
         0.0f, 1},
        {"a new boss", kNone, kNone, STATELV_NONE, STATELV_NORMAL, 100.0f, 1},
        {"below the pending level", ENEMYMODE_Wait, ENEMYMODE_Walk, STATELV_EVENT, STATELV_NORMAL, 100.0f, 0},
    };
    TestBoss* boss = MakeBoss();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        boss->m_PrevMode = r.previous;
        boss->m_Mode = r.current;
        // 12 stands for the request already waiting and differs from the 40 asked for below, so a
        // refusal can be told from an acceptance.
        boss->m_ReqState = 12;
        boss->m_ReqLevel = r.pending;
        boss->m_HP = r.hp;
        EXPECT_EQ(r.taken, boss->SetState(40, r.level));
        // A refusal must keep state and level together: a STATELV_NORMAL request under a pending
        // STATELV_EVENT leaves 12 and STATELV_EVENT.
        EXPECT_EQ(r.taken ? 40 : 12, boss->m_ReqState);
        EXPECT_EQ(r.taken ? r.level : r.pending, boss->m_ReqLevel);
        EXPECT_EQ(r.current, boss->m_Mode) << "the modes stay";
        EXPECT_EQ(r.previous, boss->m_PrevMode);
    }
}

TEST_F(BossTest, LifeByTheOperatorsDifficultyAndOneInTheTutorial)
{
    struct Row {
        int type, difficulty, mode;
        float life;
    };
    // The stage-1 boss gains 25 for each step of difficulty, 200 + 4 * 25 = 300 at the top. In the
    // tutorial the difficulty does not count: at 4 it has 250, the same as at difficulty 2 in the
    // game, and the stage-3 boss has 1000 even at 0.
    const Row rows[] = {
        {bosskit::kStage1Boss, 0, bosskit::kModeGame, 200.0f},
        {bosskit::kStage1Boss, 1, bosskit::kModeGame, 225.0f},
        {bosskit::kStage1Boss, 2, bosskit::kModeGame, 250.0f},
        {bosskit::kStage1Boss, 3, bosskit::kModeGame, 275.0f},
        {bosskit::kStage1Boss, 4, bosskit::kModeGame, 300.0f},
        {bosskit::kStage1Boss, 4, bosskit::kModeTutorial, 250.0f},
        {bosskit::kStage3Boss, 0, bosskit::kModeTutorial, 1000.0f},
        {bosskit::kStage3Boss, 4, bosskit::kModeGame, 1200.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " difficulty " << r.difficulty << " mode " << r.mode);
        // Difficulty and mode must be set before the boss is made, because its life is checked
        // straight after creation, with no frame in between.
        pConfigMgr->m_pEep->difficulty = uint8_t(r.difficulty);
        frame.SetMode(r.mode);
        TestBoss* boss = MakeBoss(r.type);
        // The slot is filled here so that the null check at the end of the row shows the boss
        // clearing it.
        slot = boss;
        EXPECT_FLOAT_EQ(r.life, boss->m_HP);
        EXPECT_FLOAT_EQ(r.life, boss->m_MaxHP);
        EXPECT_FLOAT_EQ(r.life, boss->m_DispHp);
        EXPECT_EQ(1, boss->m_Category);
        EXPECT_EQ(&slot, boss->m_ppBossSlot);
        EXPECT_EQ(nullptr, boss->m_pPointMarker);
        EXPECT_FLOAT_EQ(0.0f, boss->m_CancelHp);
        EXPECT_FLOAT_EQ(1.0f, boss->m_CancelHpMax);
        EXPECT_EQ(1, boss->m_HpDispFlag);
        EXPECT_EQ(1, boss->m_CancelDispFlag);
        EXPECT_EQ(0, boss->m_PointMarkerFlag);
        EXPECT_EQ(-1, boss->m_PointMarkerNode);
        EXPECT_FLOAT_EQ(1.0f, boss->m_CancelLine);
        EXPECT_EQ(1, boss->m_DispHpDrop);
        boss->Kill();
        frame.Frame();
        EXPECT_EQ(nullptr, slot) << "the boss slot is emptied";
    }
}

// Each row sends one hit and compares the whole list of messages, so a missing, extra or misplaced
// one fails. A lethal shot by player 1 gives its "9" message, the kill score, the change to the
// dead mode and last the points of the hit itself; a lethal explosion has an "8" message instead,
// after the mode change.
TEST_F(BossTest, DirectHitsSendTheirMessagesInOrder)
{
    // No stage has this number; a row with it builds no side manager.
    constexpr int kNoGame = -1;
    struct Row {
        const char* what;
        int stage, owner, part;
        float before, damage;
        int points, enabled;
        float after;
        // In the numbered messages the first number follows the row's owner, and the last carries
        // the points or the kill score.
        Lines sent;
    };
    const Row rows[] = {
        {"a shot", 2, 0, 3, 100, 30, 5, 1, 70, {"0 9 0", "0 0 5"}},
        {"an explosion", 2, 1, HIT_PART_BLAST, 100, 30, 5, 1, 70, {"1 0 5"}},
        {"a special part", 2, 0, HIT_PART_UNCREDITED, 100, 30, 5, 1, 70, {"0 0 5"}},
        {"a lethal shot by player 1", 2, 1, 0, 20, 30, 5, 1, 0,
         {"1 9 0", "1 0 1500", "Change_DeadMode", "1 0 5"}},
        {"a lethal explosion", 0, 0, HIT_PART_BLAST, 20, 30, 0, 1, 0,
         {"0 0 1500", "Change_DeadMode", "0 8 0", "0 0 0"}},
        {"lethal on stage 5", 5, 0, 0, 30, 30, 7, 1, 0, {"0 9 0", "0 0 2500", "Change_DeadMode", "0 0 7"}},
        {"lethal without a game manager: stage 0", kNoGame, 0, 0, 1, 30, 7, 1, 0,
         {"0 9 0", "0 0 1500", "Change_DeadMode", "0 0 7"}},
        {"lethal on a stage past 5: no kill score", 6, 0, 0, 1, 30, 7, 1, 0, {"0 9 0", "Change_DeadMode", "0 0 7"}},
        {"again on a boss at 0", 2, 0, 0, 0, 30, 7, 1, 0, {"0 9 0", "0 0 7"}},
        {"again at 0 by explosion", 2, 0, HIT_PART_BLAST, 0, 30, 7, 1, 0, {"0 0 7"}},
        {"damage switched off", 2, 0, 0, 100, 30, 5, 0, 100, {}},
    };
    TestBoss* boss = MakeBoss();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Declared inside the loop, so that a row's manager is gone before the next row begins and
        // the kNoGame row does not inherit one.
        std::unique_ptr<BossSideGame> game;
        if (r.stage != kNoGame)
            game = std::make_unique<BossSideGame>(r.stage);
        boss->m_HP = r.before;
        // No row deals -1, so finding it afterwards means that the hit never wrote its damage.
        boss->m_LastDamage = -1.0f;
        boss->m_bDamageEnable = r.enabled;
        HitMsgParam hit = HitMsg().Owner(r.owner).Part(r.part).Get();
        // Drops what was recorded before, so that the comparison sees this hit's messages alone.
        players.Take();
        boss->SetSpecialDamage(&hit, r.damage, r.points);
        EXPECT_EQ(r.sent, players.Take());
        EXPECT_FLOAT_EQ(r.after, boss->m_HP);
        EXPECT_FLOAT_EQ(r.enabled ? r.damage : -1.0f, boss->m_LastDamage);
    }
    // A hit without its message changes nothing.
    boss->m_bDamageEnable = 1;
    // 60 damage would kill a boss with 50 life, so unchanged life and an empty list show that the
    // hit was ignored altogether.
    boss->m_HP = 50.0f;
    boss->SetSpecialDamage(nullptr, 60.0f, 5);
    EXPECT_FLOAT_EQ(50.0f, boss->m_HP);
    EXPECT_TRUE(players.Take().empty());
    // The base's damage reaches it as one unit and no points.
    HitMsgParam shot = HitMsg().Get();
    // The 3 passed in does not count: 50 - 1 = 49.
    boss->SetDamage(&shot, 3.0f);
    EXPECT_FLOAT_EQ(49.0f, boss->m_HP);
    EXPECT_EQ((Lines{"0 9 0", "0 0 0"}), players.Take());
}

// The drain takes 2 a frame here, a five-hundredth of the 1000 maximum, so the 300 lost take 300 /
// 2 = 150 frames to disappear from the shown life.
TEST_F(BossTest, TheShownLifeDrainsAFixedShareEachFrameAlsoWhilePaused)
{
    TestBoss* boss = MakeBoss(bosskit::kStage3Boss);
    ASSERT_FLOAT_EQ(1000.0f, boss->m_MaxHP);
    HitMsgParam hit = HitMsg().Get();
    boss->SetSpecialDamage(&hit, 300.0f, 0);
    ASSERT_FLOAT_EQ(700.0f, boss->m_HP);
    frame.SetStep(3.0f); // the drain ignores the step
    frame.SetPause(1);
    frame.Frame();
    // 994 would mean that the step of 3 had been counted, 1000 that the pause had stopped the
    // drain.
    EXPECT_FLOAT_EQ(998.0f, boss->m_DispHp);
    // Starts at 1 because one frame has already run: 149 in all, 1000 - 149 * 2 = 702.
    for (int i = 1; i < 149; ++i)
        frame.Frame();
    EXPECT_NEAR(702.0f, boss->m_DispHp, 0.01f);
    frame.Frame();
    EXPECT_FLOAT_EQ(700.0f, boss->m_DispHp) << "150 frames";
    frame.Frame();
    EXPECT_FLOAT_EQ(700.0f, boss->m_DispHp) << "and no further";

    // Not below the floor; the life shown at once without the drain.
    boss->m_DispHpFloor = 650.0f;
    // The life falls to 600 but the floor is 650. At 2 a frame the shown life gets there from 700
    // in 25 frames, and 100 frames would be enough to pass it if the floor did not hold.
    boss->SetSpecialDamage(&hit, 100.0f, 0);
    for (int i = 0; i < 100; ++i)
        frame.Frame();
    EXPECT_FLOAT_EQ(650.0f, boss->m_DispHp);
    // The floor is still 650 here, so reaching 600 shows that it limits the drain and not the
    // direct display.
    boss->m_DispHpDrop = 0;
    frame.Frame();
    EXPECT_FLOAT_EQ(600.0f, boss->m_DispHp);
    // Life that comes back shows at once.
    boss->m_DispHpDrop = 1;
    boss->m_HP = 800.0f;
    frame.Frame();
    EXPECT_FLOAT_EQ(800.0f, boss->m_DispHp);
}

TEST_F(BossTest, BarsStayShortOfTheirEndWhileCancelDamageIsLeft)
{
    // The bank has to be loaded first: without it the sprites report an end frame of -1 and the
    // check on `end` fails.
    ASSERT_EQ(1, LoadGaugeBank());
    TestBoss* boss = MakeBoss(bosskit::kStage3Boss);
    // Read while the bar is in its appear bank but used below for the idle bank too, so the two
    // must have the same length.
    const float end = float(boss->m_CancelGaugeBar.GetEndFrame());
    ASSERT_GT(end, 0.0f);
    // The appear animations play out, then the bars sit in their idle banks.
    for (int i = 0; i <= int(end); ++i)
        frame.Frame();
    ASSERT_EQ(BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).idle, boss->m_CancelGaugeBar.GetAnimBankNo());
    ASSERT_EQ(BossGauge_Banks(BOSSGAUGE_HP_BAR).idle, boss->m_HpGaugeBar.GetAnimBankNo());
    struct Row {
        float left, share;
    };
    boss->m_CancelHpMax = 10.0f;
    // The bar's frame is the share lost: 0.5 left of 10 gives 1 - 0.05 = 0.95. With 0.05 left it
    // would be 0.995, but it is held at 0.99 until nothing is left, and then goes to the end.
    for (const Row& r : {Row{10.0f, 0.0f}, Row{0.5f, 0.95f}, Row{0.1f, 0.99f}, Row{0.05f, 0.99f}, Row{0.0f, 1.0f}}) {
        SCOPED_TRACE(r.left);
        boss->m_CancelHp = r.left;
        frame.Frame();
        EXPECT_NEAR(r.share * end, boss->m_CancelGaugeBar.GetFrame(), 1e-4f);
    }
    // The life bar shows what the shown life has lost.
    boss->m_DispHpDrop = 0;
    // With the drain off the shown life is 250 in the next frame, and 1 - 250 / 1000 = 0.75.
    boss->m_HP = 250.0f;
    frame.Frame();
    EXPECT_NEAR(0.75f * end, boss->m_HpGaugeBar.GetFrame(), 1e-4f);
    // A gauge of size 0 stands still.
    boss->m_CancelHpMax = 0.0f;
    // 10 left of a size of 0 has no share to show, so the bar must keep the frame it had.
    boss->m_CancelHp = 10.0f;
    const float held = boss->m_CancelGaugeBar.GetFrame();
    frame.Frame();
    EXPECT_FLOAT_EQ(held, boss->m_CancelGaugeBar.GetFrame());
}

// Each ratio class gets a fresh boss, taken through appear, idle, vanish, an immediate show and
// hide, and an animated show. The order matters, since every stage starts from the banks and flags
// the one before has left.
TEST_F(BossTest, GaugesPlayTheirBanksByTheScreensRatioClass)
{
    ASSERT_EQ(1, LoadGaugeBank());
    struct Row {
        int ratio;
        int frameAppear, frameIdle, frameVanish, linePlace, lineAppear, lineIdle, lineVanish, markerAppear,
            markerIdle, markerVanish;
    };
    // Ratio 0 expects the same banks as ratio 1; class 2 alone has its own set.
    for (const Row& r : {Row{1, 4, 3, 5, 4, 6, 5, 7, 3, 4, 5}, Row{2, 1, 0, 2, 0, 2, 1, 3, 0, 1, 2},
                         Row{0, 4, 3, 5, 4, 6, 5, 7, 3, 4, 5}}) {
        SCOPED_TRACE(r.ratio);
        // Set before the boss is made, because the appear banks are checked before a frame has
        // run.
        pConfigMgr->m_ScreenRatio = r.ratio;
        TestBoss* boss = MakeBoss();
        slot = boss;
        for (const CCsPlayer* s : {&boss->m_HpGaugeFrame, &boss->m_HpGaugeBar, &boss->m_CancelGaugeFrame,
                                   &boss->m_CancelGaugeBar})
            EXPECT_EQ(r.frameAppear, s->GetAnimBankNo());
        EXPECT_EQ(r.lineAppear, boss->m_HpGaugeLine.GetAnimBankNo());
        EXPECT_FLOAT_EQ(0.0f, boss->m_HpGaugeLine.GetFrame());
        // The marker looks have no bank until a boss plays one.
        boss->m_pPointMarker = &boss->m_PointMarkerB;
        // The test starts the marker's appear bank itself; moving on to the idle bank is left to
        // the boss and checked below.
        boss->m_PointMarkerB.SetAnimBankNo(r.markerAppear);
        boss->m_PointMarkerB.SetFrame(0.0f);
        boss->m_PointMarkerFlag = 1;
        const int end = boss->m_HpGaugeFrame.GetEndFrame();
        ASSERT_GT(end, 0);
        for (int i = 0; i <= end; ++i)
            frame.Frame();
        EXPECT_EQ(r.frameIdle, boss->m_HpGaugeFrame.GetAnimBankNo());
        EXPECT_EQ(r.frameIdle, boss->m_CancelGaugeFrame.GetAnimBankNo());
        EXPECT_EQ(r.lineIdle, boss->m_HpGaugeLine.GetAnimBankNo());
        EXPECT_EQ(r.markerIdle, boss->m_PointMarkerB.GetAnimBankNo());
        // Idle loops: the frames wrap past the end.
        for (int i = 0; i < end + 5; ++i)
            frame.Frame();
        EXPECT_EQ(r.frameIdle, boss->m_HpGaugeFrame.GetAnimBankNo());
        // A sprite that stopped at its end would fail here; after end + 5 more frames a looping
        // one is back near its start.
        EXPECT_LT(boss->m_HpGaugeFrame.GetFrame(), float(end - 1));

        // An animated hide plays the vanish banks and ends the gauge with them.
        boss->SetBossHpDisp(0, 0);
        // The flag outlasts the request, since the gauge has to stay up for its vanish banks to be
        // seen.
        EXPECT_EQ(1, boss->m_HpDispFlag);
        EXPECT_EQ(r.frameVanish, boss->m_HpGaugeFrame.GetAnimBankNo());
        EXPECT_EQ(r.lineVanish, boss->m_HpGaugeLine.GetAnimBankNo());
        EXPECT_EQ(r.frameVanish, boss->m_HpGaugeBar.GetAnimBankNo());
        // The marker's vanish is started by hand, with looping off so that it comes to an end; its
        // flag is then expected to drop together with that of the life gauge.
        boss->m_PointMarkerB.SetAnimBankNo(r.markerVanish);
        boss->m_PointMarkerB.SetFrame(0.0f);
        boss->m_PointMarkerB.SetLoop(false);
        for (int i = 0; i < end; ++i)
            frame.Frame();
        EXPECT_EQ(1, boss->m_HpDispFlag) << "the vanish is still playing";
        // The gauge goes in frame end + 1, one after the last frame in which the vanish still
        // plays.
        frame.Frame();
        EXPECT_EQ(0, boss->m_HpDispFlag);
        EXPECT_EQ(0, boss->m_PointMarkerFlag);
        EXPECT_EQ(1, boss->m_CancelDispFlag) << "the cancel gauge stays";

        // Shown again at once: idle banks without their appear.
        boss->SetBossHpDisp(1, 1);
        EXPECT_EQ(1, boss->m_HpDispFlag);
        EXPECT_EQ(r.frameIdle, boss->m_HpGaugeFrame.GetAnimBankNo());
        EXPECT_EQ(r.frameIdle, boss->m_HpGaugeBar.GetAnimBankNo());
        // With 1 as the second argument the flag drops within the call, without a frame.
        boss->SetBossHpDisp(0, 1);
        EXPECT_EQ(0, boss->m_HpDispFlag);
        // Shown with the appear banks from their first frame.
        boss->SetBossHpDisp(1, 0);
        EXPECT_EQ(r.frameAppear, boss->m_HpGaugeFrame.GetAnimBankNo());
        EXPECT_EQ(r.lineAppear, boss->m_HpGaugeLine.GetAnimBankNo());
        EXPECT_EQ(r.frameAppear, boss->m_HpGaugeBar.GetAnimBankNo());
        EXPECT_FLOAT_EQ(0.0f, boss->m_HpGaugeFrame.GetFrame());

        // The cancel line is placed in its placement bank, the marker's own bank kept.
        boss->m_HpGaugeLine.SetFrame(7.0f);
        // Frame 7 was set just before so that a return to frame 0 would show: placing the line
        // must restore both the bank and the frame.
        boss->SetHpCancelLine(0.25f);
        EXPECT_FLOAT_EQ(0.25f, boss->m_CancelLine);
        EXPECT_EQ(r.lineAppear, boss->m_HpGaugeLine.GetAnimBankNo());
        EXPECT_FLOAT_EQ(7.0f, boss->m_HpGaugeLine.GetFrame());
        boss->Kill();
        frame.Frame();
        // The next row reuses the slot, so a boss still in it stops the test here.
        ASSERT_EQ(nullptr, slot);
    }
    // An item outside the table, one past the last or negative, answers with bank -1.
    EXPECT_EQ(-1, BossGauge_Banks(BOSSGAUGE_NUM).idle);
    EXPECT_EQ(-1, BossGauge_Banks(-1).idle);
}

// Without bank 61 the sprites have nothing to play: the gauges end at once instead of
// waiting for an animation that never comes.
TEST_F(BossTest, WithoutTheSpritesAHideStillEnds)
{
    TestBoss* boss = MakeBoss();
    // -1 is the end frame of a sprite with no bank, so there is no last frame for a vanish to
    // reach.
    EXPECT_EQ(-1, boss->m_HpGaugeFrame.GetEndFrame());
    // An animated hide, yet a single frame must be enough to finish it.
    boss->SetBossHpDisp(0, 0);
    frame.Frame();
    EXPECT_EQ(0, boss->m_HpDispFlag);
}

} // namespace
