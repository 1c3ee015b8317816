// Hits on the stage-4 boss: the gauge damage by state, step, part, kind, players,
// difficulty and the flags that stop it; the cancel reported once; the hit effects
// along the shot, the shake and the recoil with their draws and hold-offs; the life
// never lowered; the callback against a double-precision model of the shake; effects
// dropped when all twenty slots are busy.
#include "tests/game/bosses/St4BossKit.h"

#include <cmath>

namespace st4hit {

// A boss in state `state` at its step `step`, settled: a gauge of `gauge`, the window
// as the script says.
RecordedSt4Boss* Settle(RecordedSt4Boss* boss, int state, int step, float gauge)
{
    boss->m_State = state;
    boss->m_Step = step;
    boss->m_CancelHpMax = boss->m_CancelHp = gauge;
    boss->m_CancelSuccess = 0;
    boss->m_Cancelled = 0;
    boss->m_AttackOver = 0;
    boss->m_HitReaction = 1;
    boss->m_ShakeTimer = 0.0f;
    boss->m_RecoilWeight = 0.0f;
    return boss;
}

double Draw31(uint64_t* state) { return double(ZellRandomStep(state)) / 2147483648.0; }

} // namespace st4hit

using namespace st4hit;

TEST_F(St4BossTest, HitsDrainTheGaugeByTheirTables)
{
    struct Row {
        const char* what;
        int state, step, scriptStep, part, kind, now, difficulty;
        int attackOver, window, damageOn, reaction;
        // Expected.
        float drain;
        int effect, shake, recoil, hitMessages;
    };
    constexpr int A1 = ST4BOSS_AREA01, A2 = ST4BOSS_AREA02, A3 = ST4BOSS_AREA03, A4 = ST4BOSS_AREA04;
    const Row rows[] = {
        {"two players, difficulty 3, AREA02 step 18", A2, 18, 80, 53, 0, 2, 3, 0, 1, 1, 1, 150, 1, 0, 1, 1},
        {"one player, difficulty 0, AREA03 step 30", A3, 30, 85, 53, 0, 0, 0, 0, 1, 1, 1, 230, 1, 0, 1, 1},
        {"AREA03 step 29, two, 15", A3, 29, 85, 53, 0, 2, 15, 0, 1, 1, 1, 70, 1, 0, 1, 1},
        {"AREA02 step 16, one, 0", A2, 16, 76, 53, 0, 1, 0, 0, 1, 1, 1, 185, 1, 0, 1, 1},
        {"AREA02 step 17, one, 15", A2, 17, 76, 53, 0, 0, 15, 0, 1, 1, 1, 205, 1, 0, 1, 1},
        {"AREA01 script step 67, one, 15", A1, 4, 67, 53, 0, 0, 15, 0, 1, 1, 1, 104, 1, 0, 1, 1},
        {"AREA01 script step 69, two, 14", A1, 4, 69, 53, 0, 2, 14, 0, 1, 1, 1, 65, 1, 0, 1, 1},
        {"AREA01 script step 70, one, 15", A1, 4, 70, 53, 0, 0, 15, 0, 1, 1, 1, 110, 1, 0, 1, 1},
        {"AREA01 script step 70, two, 14", A1, 4, 70, 53, 0, 2, 14, 0, 1, 1, 1, 66, 1, 0, 1, 1},
        {"another state", A4, 39, 88, 53, 0, 0, 0, 0, 1, 1, 1, 120, 1, 0, 1, 1},
        {"no player: one player's row", A2, 18, 80, 53, 0, -1, 0, 0, 1, 1, 1, 265, 1, 0, 1, 1},
        {"explosion", A2, 18, 80, -1, 0, 0, 0, 0, 1, 1, 1, 2400, 0, 0, 0, 0},
        {"body", A2, 18, 80, 3, 0, 0, 0, 0, 1, 1, 1, 10, 1, 1, 0, 1},
        {"another kind", A2, 18, 80, 53, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0},
        {"attack over: weak", A2, 18, 80, 53, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1},
        {"attack over: explosion", A2, 18, 80, -1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0},
        {"attack over: body", A2, 18, 80, 3, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 1},
        {"window shut", A2, 18, 80, 53, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1},
        {"damage disabled", A2, 18, 80, 53, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1},
        {"no reaction: weak", A2, 18, 80, 53, 0, 0, 0, 0, 1, 1, 0, 265, 0, 0, 0, 1},
        {"no reaction: body", A2, 18, 80, 3, 0, 0, 0, 0, 1, 1, 0, 10, 0, 0, 0, 1},
    };
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Settle(boss, r.state, r.step, 10000.0f);
        for (CTrunk*& t : boss->m_pTrunk) {
            delete t;
            t = nullptr;
        }
        boss->m_AttackOver = r.attackOver;
        boss->m_bDamageEnable = r.damageOn;
        boss->m_HitReaction = r.reaction;
        script->m_StepID = r.scriptStep;
        script->canAttackCancel = r.window;
        host.now = r.now;
        side->game->m_Difficulty = r.difficulty;
        host.log.clear();
        const float hp = boss->m_HP;
        HitMsgParam m = HitMsg().Part(r.part).Kind(r.kind).Owner(1).At(1, 2, 3).Get();
        boss->ColliHitMsg(&m);
        EXPECT_FLOAT_EQ(10000.0f - r.drain, boss->m_CancelHp);
        EXPECT_EQ(r.effect, BusySlots(boss));
        EXPECT_EQ(r.shake, boss->m_ShakeTimer == 20.0f ? 1 : 0);
        EXPECT_EQ(r.recoil, boss->m_RecoilWeight == 1.0f ? 1 : 0);
        EXPECT_EQ(r.hitMessages == 1 ? std::vector<std::string>{"1 9 0"} : std::vector<std::string>{}, host.log);
        EXPECT_EQ(0, boss->m_Cancelled);
        EXPECT_EQ(r.difficulty, side->game->m_Difficulty) << "no cancel, no notice";
        EXPECT_EQ(hp, boss->m_HP) << "hits never lower the life";
    }
}

// The hit that empties the gauge cancels once: the script hears it, the game manager
// is told (its difficulty rises by one), the bar jumps to its end; later hits drain
// nothing until a new gauge is armed, and tell nobody again.
TEST_F(St4BossTest, AnEmptiedGaugeCancelsOnce)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    Settle(boss, ST4BOSS_AREA02, 18, 100.0f);
    side->game->m_Difficulty = 3;
    host.now = 2;
    boss->m_HP = 777.0f;
    std::vector<std::string> heard;
    ScriptedBossStage::sink = &heard;
    HitMsgParam m = HitMsg().Part(53).Get();
    boss->ColliHitMsg(&m);
    EXPECT_FLOAT_EQ(0.0f, boss->m_CancelHp);
    EXPECT_EQ(1, boss->m_CancelSuccess);
    EXPECT_EQ(1, boss->m_Cancelled);
    EXPECT_FLOAT_EQ(777.0f, boss->m_DispHpFloor);
    EXPECT_EQ(4, side->game->m_Difficulty);
    EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "BossAttackCancel"));
    // The next Exec takes the cancel: the attack is over and the window with it.
    boss->AREA02_Exec();
    EXPECT_EQ(1, boss->m_AttackOver);
    EXPECT_EQ(22, boss->m_Step);
    heard.clear();
    for (int i = 0; i < 3; ++i) {
        HitMsgParam again = HitMsg().Part(53).Get();
        boss->ColliHitMsg(&again);
    }
    EXPECT_FLOAT_EQ(0.0f, boss->m_CancelHp);
    EXPECT_EQ(4, side->game->m_Difficulty);
    EXPECT_TRUE(heard.empty());
    ScriptedBossStage::sink = nullptr;
    EXPECT_FLOAT_EQ(777.0f, boss->m_HP);
}

// The shake takes three draws of the float stream, the recoil four of the integer
// stream after the hit sound's draw; a second weak hit while the weight is above
// 0.22, or a body hit within 10 frames of the last shake, starts nothing new.
TEST_F(St4BossTest, ShakeAndRecoilDrawAndHoldOff)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    Settle(boss, ST4BOSS_AREA02, 18, 1e6f);
    ZellRandomSeed(0xABCDEFULL);
    uint64_t f = 0xABCDEFULL;
    HitMsgParam body = HitMsg().Part(3).Get();
    boss->ColliHitMsg(&body);
    const double u1 = Draw31(&f), u2 = Draw31(&f), u3 = Draw31(&f);
    EXPECT_NEAR(1.5 - 3.0 * u1, boss->m_ShakeVec.x, 1e-5);
    EXPECT_NEAR(0.8 - 1.6 * u2, boss->m_ShakeVec.y, 1e-5);
    EXPECT_NEAR(0.2 - 0.4 * u3, boss->m_ShakeVec.z, 1e-5);

    ZellRandomSeedI(0x13579ULL);
    uint64_t n = 0x13579ULL;
    ZellRandomStep(&n); // the hit sound's draw
    HitMsgParam weak = HitMsg().Part(53).Get();
    boss->ColliHitMsg(&weak);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(int(ZellRandomStep(&n) & 8191u) - (i == 0 ? 12800 : 4096), boss->m_RecoilTarget[i]) << i;

    // Within the hold-offs: nothing starts over.
    const KfVectorNNGL shake = boss->m_ShakeVec;
    int targets[4];
    std::copy(std::begin(boss->m_RecoilTarget), std::end(boss->m_RecoilTarget), targets);
    Frames(9); // shake 11 frames left, weight 0.9^9 = 0.387
    EXPECT_GT(boss->m_ShakeTimer, 10.0f);
    boss->ColliHitMsg(&body);
    boss->ColliHitMsg(&weak);
    EXPECT_EQ(shake.x, boss->m_ShakeVec.x);
    EXPECT_LT(boss->m_ShakeTimer, 20.0f);
    EXPECT_LT(boss->m_RecoilWeight, 1.0f);
    EXPECT_TRUE(std::equal(std::begin(targets), std::end(targets), boss->m_RecoilTarget));
    // Past them: both start again.
    Frames(6); // shake 5 frames left, weight 0.9^15 = 0.206
    boss->ColliHitMsg(&body);
    boss->ColliHitMsg(&weak);
    EXPECT_FLOAT_EQ(20.0f, boss->m_ShakeTimer);
    EXPECT_FLOAT_EQ(1.0f, boss->m_RecoilWeight);
    // The decay: the weight goes to 0 below 0.01, the angles follow target x weight
    // by at most 256 a frame.
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        const int goal = int(float(boss->m_RecoilTarget[i]) * boss->m_RecoilWeight);
        EXPECT_LE(std::abs(boss->m_RecoilAngle[i]), std::abs(goal) + 256) << i;
    }
    Frames(60);
    EXPECT_EQ(0.0f, boss->m_RecoilWeight);
    EXPECT_EQ(0.0f, boss->m_ShakeTimer);
}

// A hit effect sits at the hit point and points along the shot.
TEST_F(St4BossTest, HitEffectsSitAtTheHitAlongTheShot)
{
    const float dirs[][3] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 1}, {-3, 1, -2}, {0.2f, -0.9f, -0.4f}};
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    for (const auto& d : dirs) {
        SCOPED_TRACE(testing::Message() << d[0] << " " << d[1] << " " << d[2]);
        Settle(boss, ST4BOSS_AREA02, 18, 1e6f);
        for (CTrunk*& t : boss->m_pTrunk) {
            delete t;
            t = nullptr;
        }
        HitMsgParam m = HitMsg().Part(53).At(10, 20, 30).Dir(d[0], d[1], d[2]).Get();
        boss->ColliHitMsg(&m);
        ASSERT_NE(nullptr, boss->m_pTrunk[0]);
        EXPECT_EQ(5, boss->m_TrunkEnv[0]);
        const KfMatrixNNGL& e = boss->m_TrunkMatrix[0];
        EXPECT_NEAR(10.0, e.m[12], 1e-4);
        EXPECT_NEAR(20.0, e.m[13], 1e-4);
        EXPECT_NEAR(30.0, e.m[14], 1e-4);
        // The effect's z axis lies along the shot (one way or the other).
        const double len = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
        const double dot = (e.m[8] * d[0] + e.m[9] * d[1] + e.m[10] * d[2]) / len;
        EXPECT_NEAR(1.0, std::fabs(dot), 2e-3);
    }
}

// With all twenty slots busy a hit's effect is dropped, the recoil still starts; a
// free slot is the lowest one.
TEST_F(St4BossTest, TwentyBusySlotsDropNewEffects)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    for (CTrunk*& t : boss->m_pTrunk) {
        delete t;
        t = nullptr;
    }
    for (int i = 0; i < ST4BOSS_SLOTS; ++i)
        EXPECT_EQ(i, boss->StartSlotEffect(i % st4kit::kTrunks, unit, 5));
    EXPECT_EQ(-1, boss->StartSlotEffect(0, unit, 5));
    Settle(boss, ST4BOSS_AREA02, 18, 1e6f);
    HitMsgParam m = HitMsg().Part(53).Get();
    boss->ColliHitMsg(&m);
    EXPECT_EQ(ST4BOSS_SLOTS, BusySlots(boss));
    EXPECT_FLOAT_EQ(1.0f, boss->m_RecoilWeight);
    delete boss->m_pTrunk[7];
    boss->m_pTrunk[7] = nullptr;
    EXPECT_EQ(7, boss->StartSlotEffect(3, unit, 15));
    EXPECT_EQ(15, boss->m_TrunkEnv[7]);
    // The slots' trunks run out (the kit's last 400 frames) while the boss stands in
    // a motion whose row starts none.
    boss->m_State = ST4BOSS_DEAD;
    boss->ChangeMotion(19, 0, 0.0f, 1.0f, st4kit::kFigureBank, 0);
    Frames(410);
    EXPECT_EQ(0, BusySlots(boss));
}

// Without the boss manager's set 0 no slot effect starts (the slot stays free) and the
// holders have no trunk; the boss goes on all the same.
TEST_F(St4BossTest, WithoutSetZeroNoEffectStarts)
{
    pBossMgr->InitDiamante();
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    ASSERT_NE(nullptr, boss->m_pWaitAcr);
    EXPECT_EQ(nullptr, boss->m_pWaitAcr->m_trunk);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    EXPECT_EQ(-1, boss->StartSlotEffect(3, unit, 15));
    HitMsgParam m = HitMsg().Part(53).Get();
    boss->ColliHitMsg(&m);
    EXPECT_FLOAT_EQ(1.0f, boss->m_RecoilWeight);
    EXPECT_LT(boss->m_CancelHp, boss->m_CancelHpMax);
    Frames(760);
    EXPECT_EQ(0, BusySlots(boss));
    EXPECT_EQ(std::vector<std::string>{"2 13"}, Damage()) << "AREA01 still attacks";
}

// The callback shakes node 90 by a damped sine of three turns over 20 frames and
// turns the weak point and chest nodes while the recoil weighs; other nodes and a
// boss at rest are left alone.
TEST_F(St4BossTest, CallbackShakesAndRecoilsItsNodes)
{
    RecordedSt4Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    const unsigned self = unsigned(reinterpret_cast<uintptr_t>(boss));
    boss->m_ShakeVec = KfDirection(1.0f, 0.5f, -0.25f);
    for (float t : {20.0f, 13.7f, 5.2f, 0.6f}) {
        SCOPED_TRACE(t);
        boss->m_ShakeTimer = t;
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        St4BossCallback(ST4BOSS_BODY_NODE, &m, self);
        const double x = double(t) / 20.0;
        const double k = x * std::sin(2.0 * M_PI * std::floor(196608.0 * x) / 65536.0);
        EXPECT_NEAR(1.0 * k, m.m[12], 2e-3);
        EXPECT_NEAR(0.5 * k, m.m[13], 2e-3);
        EXPECT_NEAR(-0.25 * k, m.m[14], 2e-3);
    }
    boss->m_ShakeTimer = 0.0f;
    boss->m_RecoilWeight = 0.5f;
    for (int& a : boss->m_RecoilAngle)
        a = 2000;
    for (int node : {ST4BOSS_WEAK_NODE, ST4BOSS_CHEST_NODE, ST4BOSS_BODY_NODE, 3}) {
        SCOPED_TRACE(node);
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        St4BossCallback(unsigned(node), &m, self);
        const bool turned = node == ST4BOSS_WEAK_NODE || node == ST4BOSS_CHEST_NODE;
        EXPECT_EQ(turned, std::fabs(m.m[0] - 1.0f) > 1e-3f);
    }
    boss->m_RecoilWeight = 0.0f;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    St4BossCallback(ST4BOSS_WEAK_NODE, &m, self);
    EXPECT_FLOAT_EQ(1.0f, m.m[0]);
}
