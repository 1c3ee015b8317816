// The stage-5 boss's attacks over the real enemy manager, boss manager and camera
// controller, with the figure bank the content kit writes (its attack motions set to
// each case's length) and the recording sound manager: the steps, the shots and their
// control-point sets, the holders, the window, the bits, the damage, the cancel and the
// next attack.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/bosses/stage5/St5BossWave.h"
#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyHit.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Math/nnMotion.h"
#include "tests/game/bosses/St4BossKit.h"
#include "tests/game/bosses/stage5/St5WaveHands.h"
#include "tools/contentkit/content/CkStage5Boss.h"

namespace st5atk03 {

constexpr int kEffects = 18;
constexpr int kPackageSheet = 2; // bank 83 registers third in the recording kit
char g_package[64] = {};

// The boss's bank with the fight's effect set in items 0 and 1 and the motions `first`
// to `last` (the dash and volley motions unless said) `frames` long.
CkBank Bank(int frames, int first = 19, int last = 32)
{
    CkBank bank = CkSt5BossBank();
    std::vector<CkTrunk> trunks;
    for (int i = 0; i < kEffects; ++i)
        trunks.push_back(EffectKitTrunk(5000.0f)); // no holder ends within a run
    std::vector<CkItem> set = EffectKitItems(
        {{0, CkEffectDataItem(EffectKitData(trunks))}, {1, CkEffectResourceItem(EffectKitVirtual({}))}});
    bank.lists[0][0] = set[0];
    bank.lists[0][1] = set[1];
    for (CkItem& item : bank.lists[0])
        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
            item = CkEmptyItem();
    for (int m = first; m <= last; ++m) {
        const int nodes = CkSt5BossCloakMotion(m) ? CK_ST5BOSS_CLOAK_NODES : CK_ST5BOSS_BODY_NODES;
        bank.lists[0][m] = CkItem("HMOT", CkWalkMotionImage(nodes, frames, 0.0f, NN_MOTION_PLAY_CLAMP));
    }
    return bank;
}

std::vector<int> Cues()
{
    std::vector<int> cues;
    for (int id : RecordingSoundMgr::Cues())
        if ((id >> 16) == kPackageSheet)
            cues.push_back(id & 0xFFFF);
    return cues;
}

// The set a wave was launched from, by its copied P0 to P2.
int SetOf(const CMissileWave* w)
{
    for (int i = 0; i < ST5WAVE_SETS; ++i) {
        const SSt5WaveSet& s = St5Wave_Set(i);
        if (std::equal(s.x, s.x + 3, w->m_fCtrlX) && std::equal(s.y, s.y + 3, w->m_fCtrlY) &&
            std::equal(s.z, s.z + 3, w->m_fCtrlZ))
            return i;
    }
    return -1;
}

HitMsgParam Shot(int part)
{
    HitMsgParam m{};
    m.m_MsgKind = HITMSG_SHOT;
    m.m_Owner = 0;
    m.m_PartCode = part;
    m.m_Pos[1] = 100.0f;
    m.m_Norm[2] = 1.0f;
    return m;
}

// What one run of the attack showed.
struct AtkRun {
    std::vector<int> steps;      // in the order entered
    std::vector<int> sets;       // of the waves, in launch order
    int launchCues = 0;
    int shock03 = 0;             // holders started
    int trails = 0;
    float damageAt = -1.0f;      // state time of the first player damage
    std::vector<std::string> damage;
    float interpSpeed = 0.0f;
    float windowOpenAt = -1.0f;  // state time
    float windowCloseAt = -1.0f; // state time, in the attack or its recovery
    int turnFlips = 0;
    std::vector<float> lockAtStep; // the lock speed as each step is first seen
    float nowSpeedMin = 1.0f;
    int posModeMax = 0;
    float chargeL = -1.0f, chargeR = -1.0f;
    int next = -1;               // the state asked for at the end
    bool shock01AtEnd = true;
    int turnDir = -1;
    int wavesAtCancel = -1, wavesAfterCancel = -1;
    bool cancelState = false;
};

int LiveWaves(CEnemyMgr* mgr)
{
    int n = 0;
    for (CMissile* m : mgr->m_pMissile)
        if (auto* w = dynamic_cast<CMissileWave*>(m); w && !w->IsKilled())
            ++n;
    return n;
}

} // namespace st5atk03

using st5atk03::AtkRun;

class St5BossAttackTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        ConfigMgr_Init(640, 480);
        frame.SetMode(st4kit::kModeGame);
        sound.Open();
        SoundMgr_SeEntryPackExec(83, st5atk03::g_package, sizeof st5atk03::g_package);
        new_CamCtrlMgr(frame.ModeTask());
        frame.PoseCamera(5, emgrkit::At(0.0f, 50.0f, 0.0f), emgrkit::At(0.0f, 50.0f, 100.0f));
        CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
        pCamCtrlMgr->GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
        attack = new CAttackColliMgr(frame.ModeTask());
        mgr = new CEnemyMgr(frame.ModeTask());
        EffectNeighbours_Install(nullptr);
        EnemyMgrNeighbours_Install(&players);
        new CBossMgr(frame.ModeTask());
        side = std::make_unique<St4SideGame>();
        side->game->m_Difficulty = 0;
        savedSeed = ZellRandomSeed(0x12345ULL);
        savedSeedI = ZellRandomSeedI(0x6789ULL);
        savedKf = KfRandomSeed(0x2468ULL);
        savedSets.Keep();
    }
    void TearDown() override
    {
        frame.Close();
        EnemyMgrNeighbours_Install(nullptr);
        ZellRandomSeed(savedSeed);
        ZellRandomSeedI(savedSeedI);
        KfRandomSeed(savedKf);
        savedSets.PutBack();
        sound.Close();
        side.reset();
        ConfigMgr_Finish();
        EffectTest::TearDown();
    }

    CST5BOSSAI* Make(int motionFrames, int first = 19, int last = 32)
    {
        EXPECT_EQ(1, frame.LoadBank(st5atk03::Bank(motionFrames, first, last)));
        pBossMgr->SetDiamante(0, CK_ST5BOSS_BANK, 0, 1);
        SEnemyCreateParam r = enemykit::Record(ST5BOSS_TYPE, ST5BOSS_WAIT);
        if (!mgr->CreateBoss(&r))
            return nullptr;
        return static_cast<CST5BOSSAI*>(mgr->m_pBoss);
    }

    // The attack from its Init to the state it asks for next, or to the cancel (a
    // window shot at that state time) and on to the end of the recovery.
    AtkRun Attack(CST5BOSSAI* boss, float hpRatio, float cancelAt, int phaseLater = -1, int atk = ST5BOSS_ATK03)
    {
        AtkRun run;
        boss->m_HP = boss->m_fMaxHP * hpRatio;
        boss->SetState(atk, STATELV_NORMAL);
        std::set<const void*> trails;
        st5atk03::Cues();
        std::set<const void*> seen;
        // A wave's curve parameter only falls: a slot's pointer with a higher one is a
        // new wave in a freed one's place.
        std::map<const CMissileWave*, float> waves;
        bool cancelled = false;
        const int turnDir = boss->m_bTurnDir;
        int lastTurn = turnDir;
        bool windowWas = false;
        CST5BOSSAI::LockSpeeds(0.5f);
        for (int f = 0; f < 3000; ++f) {
            // The sound manager drops a repeat of an id until its frame step clears it.
            pSoundMgr->m_RecentCount = 0;
            frame.Frame(true);
            for (int cue : st5atk03::Cues())
                run.launchCues += cue == ST5WAVE_LAUNCH_CUE;
            for (CMissile* m : mgr->m_pMissile)
                if (auto* w = dynamic_cast<CMissileWave*>(m)) {
                    auto it = waves.find(w);
                    if (it == waves.end() || w->m_fT > it->second)
                        run.sets.push_back(st5atk03::SetOf(w));
                    waves[w] = w->m_fT;
                }
            FindHolders(boss, CST5BOSSACR_SHOCK03::kEffect, seen, run.shock03);
            FindHolders(boss, 17, trails, run.trails);
            for (const std::string& line : players.log)
                if (line.rfind("DamagePlayer", 0) == 0) {
                    if (run.damage.empty())
                        run.damageAt = boss->m_fStateTime;
                    run.damage.push_back(line);
                }
            players.log.erase(std::remove_if(players.log.begin(), players.log.end(),
                                             [](const std::string& l) { return l.rfind("DamagePlayer", 0) == 0; }),
                              players.log.end());
            if (cancelled && run.wavesAfterCancel < 0)
                run.wavesAfterCancel = st5atk03::LiveWaves(mgr);
            run.cancelState = run.cancelState || boss->m_State == atk + 1;
            run.turnFlips += boss->m_bTurnDir != lastTurn;
            lastTurn = boss->m_bTurnDir;
            if (boss->m_State == atk || boss->m_State == atk + 1) {
                if (windowWas && !boss->m_bCancelMode && run.windowCloseAt < 0)
                    run.windowCloseAt = boss->m_fStateTime;
                windowWas = boss->m_bCancelMode != 0;
            }
            if (boss->m_State == atk) {
                if (run.steps.empty() || run.steps.back() != boss->m_iAtkStep) {
                    run.steps.push_back(boss->m_iAtkStep);
                    run.lockAtStep.push_back(sfEnmLockCamSpeed);
                }
                run.nowSpeedMin = std::min(run.nowSpeedMin, sfEnmLockNowCamSpeed_Now);
                run.posModeMax = std::max(run.posModeMax, boss->m_iPosMode);
                if (run.windowOpenAt < 0 && boss->m_bCancelMode)
                    run.windowOpenAt = boss->m_fStateTime;
                if (run.chargeL < 0 && sbCST5BOSSACR_BIT_ATKChargeL)
                    run.chargeL = boss->m_fStateTime;
                if (run.chargeR < 0 && sbCST5BOSSACR_BIT_ATKChargeR)
                    run.chargeR = boss->m_fStateTime;
                if (phaseLater >= 0 && boss->m_iAtkStep >= 2)
                    boss->m_HP = boss->m_fMaxHP * (phaseLater == 0 ? 1.0f : phaseLater == 1 ? 0.5f : 0.2f);
                if (!cancelled && cancelAt >= 0 && boss->m_fStateTime >= cancelAt) {
                    cancelled = true;
                    boss->m_CancelHp = 0.01f;
                    HitMsgParam shot = st5atk03::Shot(ST5BOSS_WEAK_PART);
                    boss->ColliHitMsg(&shot);
                    run.wavesAtCancel = st5atk03::LiveWaves(mgr);
                }
            }
            // The state machine leaves in the frame it is asked to.
            if (!run.steps.empty() && boss->m_State != atk && boss->m_State != atk + 1) {
                run.next = boss->m_State;
                break;
            }
        }
        run.shock01AtEnd = spCST5BOSSACR_SHOCK01 != nullptr || spCST5BOSSACR_KNIFE02 != nullptr ||
                           spCST5BOSSACR_KNIFE01A != nullptr || spCST5BOSSACR_KNIFE01B != nullptr ||
                           spCST5BOSSACR_TORNADO != nullptr;
        run.interpSpeed = boss->m_fInterpSpeed;
        run.turnDir = boss->m_bTurnDir != turnDir;
        return run;
    }
    static void FindHolders(MlTask* root, int effect, std::set<const void*>& seen, int& count)
    {
        for (MlTask* t = root->GetChild(); t; t = t->GetNext()) {
            if (auto* h = dynamic_cast<CST5BOSSACR*>(t); h && h->Effect() == effect)
                count += seen.insert(h).second;
            FindHolders(t, effect, seen, count);
        }
    }

    CEnemyMgr* mgr = nullptr;
    CAttackColliMgr* attack = nullptr;
    RecordingEnemyMgrNeighbours players;
    RecordingSoundMgr sound;
    std::unique_ptr<St4SideGame> side;
    St5WaveHands savedSets;

private:
    uint64_t savedSeed = 0, savedSeedI = 0, savedKf = 0;
};

// Two, four or six volleys by phase, each shot with its set, a launch sound and a
// shock holder; a volley motion too short for the later shots drops them (a motion
// ends 24 frames early, in its blend: 50 frames leave two shots, 30 one).
struct St5VolleyRow {
    float hp;
    int frames;
    std::vector<int> steps, sets, next;
};

class St5BossAtk03Volleys : public St5BossAttackTest, public ::testing::WithParamInterface<St5VolleyRow> {};

TEST_P(St5BossAtk03Volleys, StepsShotsWindowBitsAndNext)
{
    const St5VolleyRow& r = GetParam();
    CST5BOSSAI* boss = Make(r.frames);
    ASSERT_NE(nullptr, boss);
    const AtkRun run = Attack(boss, r.hp, -1.0f);
    EXPECT_EQ(r.steps, run.steps);
    EXPECT_EQ(r.sets, run.sets);
    EXPECT_EQ(int(r.sets.size()), run.launchCues);
    EXPECT_EQ(int(r.sets.size()), run.shock03);
    EXPECT_GT(run.windowOpenAt, 90.0f);
    EXPECT_LE(run.windowOpenAt, 92.0f);
    EXPECT_GE(run.chargeL, 75.0f);
    EXPECT_LE(run.chargeL, 77.0f);
    EXPECT_GE(run.chargeR, 130.0f);
    EXPECT_LE(run.chargeR, 132.0f);
    EXPECT_NE(r.next.end(), std::find(r.next.begin(), r.next.end(), run.next)) << run.next;
    EXPECT_FALSE(run.shock01AtEnd);
    EXPECT_TRUE(run.turnDir);
    EXPECT_EQ(0, boss->m_bCancelMode);
    EXPECT_EQ(0, boss->m_bNoReaction);
    EXPECT_FALSE(run.cancelState);
}

INSTANTIATE_TEST_SUITE_P(
    ByPhaseAndLength, St5BossAtk03Volleys,
    ::testing::Values(
        St5VolleyRow{1.0f, 120, {0, 1, 2, 3, 14, 15}, {1, 18, 19, 4, 22, 23}, {ST5BOSS_ATK01A, ST5BOSS_ATK01B}},
        St5VolleyRow{0.5f, 120, {0, 1, 4, 5, 6, 7, 14, 15}, {1, 18, 19, 4, 22, 23, 2, 19, 20, 5, 23, 24},
                     {ST5BOSS_ATK01A, ST5BOSS_ATK02}},
        St5VolleyRow{0.2f, 120, {0, 1, 8, 9, 10, 11, 12, 13, 14, 15},
                     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, {ST5BOSS_ATK04}},
        St5VolleyRow{0.5f, 50, {0, 1, 4, 5, 6, 7, 14, 15}, {1, 18, 4, 22, 2, 19, 5, 23}, {ST5BOSS_ATK01A, ST5BOSS_ATK02}},
        St5VolleyRow{0.5f, 30, {0, 1, 4, 5, 6, 7, 14, 15}, {1, 4, 2, 5}, {ST5BOSS_ATK01A, ST5BOSS_ATK02}}));

// The phase is read once, when the volleys start: a later change keeps the chain.
TEST_F(St5BossAttackTest, PhaseIsReadOnce)
{
    CST5BOSSAI* boss = Make(120);
    ASSERT_NE(nullptr, boss);
    const AtkRun run = Attack(boss, 1.0f, -1.0f, 2);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 14, 15}), run.steps);
    EXPECT_EQ(6u, run.sets.size());
    EXPECT_EQ(2, boss->m_iPhase);
}

// A cancel in the volleys leaves the waves flying, closes the window, kills the shock
// holder, and the recovery asks for the next attack at its motion's end.
TEST_F(St5BossAttackTest, CancelLeavesWavesFlying)
{
    CST5BOSSAI* boss = Make(120);
    ASSERT_NE(nullptr, boss);
    const AtkRun run = Attack(boss, 0.5f, 250.0f);
    EXPECT_TRUE(run.cancelState);
    EXPECT_GT(run.wavesAtCancel, 0);
    EXPECT_EQ(run.wavesAtCancel, run.wavesAfterCancel);
    EXPECT_EQ(0, std::count(players.log.begin(), players.log.end(), std::string("MissileVanish")))
        << "nothing removes the waves in flight";
    EXPECT_LT(run.sets.size(), 12u);
    EXPECT_FALSE(run.shock01AtEnd);
    EXPECT_EQ(0, boss->m_bCancelMode);
    EXPECT_EQ(0, boss->m_bHitImmune);
    EXPECT_EQ(0, boss->m_iPosMode);
    EXPECT_EQ(0, boss->m_bNoReaction);
    EXPECT_TRUE(run.next == ST5BOSS_ATK01A || run.next == ST5BOSS_ATK02) << run.next;
}

// The dash: the window from 55, the trails, the hit on both players at state time 305
// whatever the step, none when the motions end the attack first or a cancel comes
// before; the cancel runs the rest of the dash 1.5 times faster.
struct St5DashRow {
    int frames;
    float cancelAt;
    float damageAt; // -1: none
    bool cancelled;
};

class St5BossAtk02Dash : public St5BossAttackTest, public ::testing::WithParamInterface<St5DashRow> {};

TEST_P(St5BossAtk02Dash, HitsAtItsTimeUnlessLeftOrCancelledBefore)
{
    const St5DashRow& r = GetParam();
    CST5BOSSAI* boss = Make(r.frames);
    ASSERT_NE(nullptr, boss);
    const AtkRun run = Attack(boss, 0.5f, r.cancelAt, -1, ST5BOSS_ATK02);
    EXPECT_GT(run.windowOpenAt, 55.0f);
    EXPECT_LE(run.windowOpenAt, 57.0f);
    EXPECT_GE(run.chargeL, 65.0f);
    EXPECT_LE(run.chargeL, 67.0f);
    EXPECT_EQ(run.chargeL, run.chargeR);
    EXPECT_EQ(r.cancelled, run.cancelState);
    if (r.damageAt < 0) {
        EXPECT_TRUE(run.damage.empty()) << run.damage.front();
    } else {
        // Target 2: both players.
        EXPECT_EQ(std::vector<std::string>{"DamagePlayer 2 35"}, run.damage);
        EXPECT_GE(run.damageAt, r.damageAt);
        EXPECT_LE(run.damageAt, r.damageAt + 2.0f);
    }
    if (!r.cancelled) {
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), run.steps);
    }
    EXPECT_EQ(3, run.trails);
    EXPECT_FLOAT_EQ(1.5f / 180.0f, run.interpSpeed);
    EXPECT_FALSE(run.shock01AtEnd) << "the blade holder is gone";
    EXPECT_TRUE(run.turnDir);
    // Only the hit and the cancel close the window: an attack its motions end before
    // the hit leaves it open.
    EXPECT_EQ(r.frames == 50 ? 1 : 0, boss->m_bCancelMode);
    EXPECT_EQ(0, boss->m_bNoReaction);
    EXPECT_EQ(0, boss->m_iPosMode);
    EXPECT_TRUE(run.next == ST5BOSS_ATK01A || run.next == ST5BOSS_ATK03) << run.next;
}

INSTANTIATE_TEST_SUITE_P(ByLengthAndCancel, St5BossAtk02Dash,
                         ::testing::Values(St5DashRow{120, -1.0f, 305.0f, false}, St5DashRow{50, -1.0f, -1.0f, false},
                                           St5DashRow{120, 200.0f, -1.0f, true},
                                           // The window closes with the hit: a later shot cancels nothing.
                                           St5DashRow{120, 320.0f, 305.0f, false}));

// The knife attacks on the bank's own motion lengths: the steps, the window, the strike
// on both players at its state time or none after a cancel, the turn-direction flips,
// the bit charges, the lock speed by step, the sweep's straight move.
struct St5KnifeRow {
    int atk;
    float cancelAt; // -1: none
    std::vector<int> steps;
    std::string damage; // empty: none
    float damageAt;
    float openAt, closeAt;
    int flips;
    float chargeL, chargeR;
    std::vector<float> lockAtStep; // empty: not checked
    int posModeMax;
    std::vector<int> next;
};

class St5BossKnife : public St5BossAttackTest, public ::testing::WithParamInterface<St5KnifeRow> {};

TEST_P(St5BossKnife, StepsWindowStrikeFlipsAndCharges)
{
    const St5KnifeRow& r = GetParam();
    CST5BOSSAI* boss = Make(0, 0, -1);
    ASSERT_NE(nullptr, boss);
    const AtkRun run = Attack(boss, 1.0f, r.cancelAt, -1, r.atk);
    EXPECT_EQ(r.steps, run.steps);
    if (r.damage.empty()) {
        EXPECT_TRUE(run.damage.empty()) << run.damage.front();
    } else {
        EXPECT_EQ(std::vector<std::string>{r.damage}, run.damage);
        EXPECT_GE(run.damageAt, r.damageAt);
        EXPECT_LE(run.damageAt, r.damageAt + 1.0f);
    }
    EXPECT_GE(run.windowOpenAt, r.openAt);
    EXPECT_LE(run.windowOpenAt, r.openAt + 1.0f);
    EXPECT_GE(run.windowCloseAt, r.closeAt);
    EXPECT_LE(run.windowCloseAt, r.closeAt + 1.0f);
    EXPECT_EQ(r.flips, run.turnFlips);
    EXPECT_GE(run.chargeL, r.chargeL);
    EXPECT_LE(run.chargeL, r.chargeL + 1.0f);
    EXPECT_GE(run.chargeR, r.chargeR);
    EXPECT_LE(run.chargeR, r.chargeR + 1.0f);
    if (!r.lockAtStep.empty()) {
        ASSERT_EQ(r.lockAtStep.size(), run.lockAtStep.size());
        for (size_t i = 0; i < r.lockAtStep.size(); ++i)
            EXPECT_FLOAT_EQ(r.lockAtStep[i], run.lockAtStep[i]) << "step " << run.steps[i];
    }
    EXPECT_EQ(r.posModeMax, run.posModeMax);
    if (r.atk == ST5BOSS_ATK01A && r.cancelAt < 0.0f) {
        EXPECT_FLOAT_EQ(0.0123f, run.nowSpeedMin) << "the camera lags through the sweep";
    }
    EXPECT_EQ(r.cancelAt >= 0.0f, run.cancelState);
    EXPECT_FALSE(run.shock01AtEnd) << "the knife holder is gone";
    EXPECT_EQ(0, boss->m_bCancelMode);
    EXPECT_EQ(0, boss->m_bNoReaction);
    EXPECT_EQ(0, boss->m_iPosMode);
    EXPECT_NE(r.next.end(), std::find(r.next.begin(), r.next.end(), run.next)) << run.next;
}

INSTANTIATE_TEST_SUITE_P(
    SweepAndRush, St5BossKnife,
    ::testing::Values(
        // The sweep: the camera's lock speed stays at 0.04; it flips the turn once, at its end.
        St5KnifeRow{ST5BOSS_ATK01A, -1.0f, {0, 1, 2, 3, 4, 5}, "DamagePlayer 2 34", 255.0f, 56.0f, 255.0f, 1,
                    40.0f, 110.0f, {0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f}, 1,
                    {ST5BOSS_ATK03, ST5BOSS_ATK01B}},
        // Cancelled before the sweep, and in the strike: nobody is hurt, one flip.
        St5KnifeRow{ST5BOSS_ATK01A, 150.0f, {0, 1}, "", 0.0f, 56.0f, 151.0f, 1, 40.0f, 110.0f, {}, 0,
                    {ST5BOSS_ATK03, ST5BOSS_ATK01B}},
        St5KnifeRow{ST5BOSS_ATK01A, 240.0f, {0, 1, 2, 3, 4}, "", 0.0f, 56.0f, 241.0f, 1, 40.0f, 110.0f, {}, 1,
                    {ST5BOSS_ATK03, ST5BOSS_ATK01B}},
        // The rush: the window opens as the first motion ends; flips at 110 and at the strike.
        St5KnifeRow{ST5BOSS_ATK01B, -1.0f, {0, 1, 2, 3, 4, 5}, "DamagePlayer 2 33", 260.0f, 75.0f, 260.0f, 2,
                    60.0f, 60.0f, {0.5f, 0.5f, 0.012f, 0.02f, 0.05f, 0.2f}, 0, {ST5BOSS_ATK03, ST5BOSS_ATK01A}},
        // Cancelled before 110 it flips once (in the recovery), after 110 twice.
        St5KnifeRow{ST5BOSS_ATK01B, 100.0f, {0, 1, 2}, "", 0.0f, 75.0f, 101.0f, 1, 60.0f, 60.0f, {}, 0,
                    {ST5BOSS_ATK03, ST5BOSS_ATK01A}},
        St5KnifeRow{ST5BOSS_ATK01B, 200.0f, {0, 1, 2, 3, 4}, "", 0.0f, 75.0f, 201.0f, 2, 60.0f, 60.0f, {}, 0,
                    {ST5BOSS_ATK03, ST5BOSS_ATK01A}}));

// The fight's first sweep is always the high one; later ones draw.
TEST_F(St5BossAttackTest, FirstSweepIsHigh)
{
    CST5BOSSAI* boss = Make(0, 0, -1);
    ASSERT_NE(nullptr, boss);
    ASSERT_EQ(1, boss->m_bFirstAttack);
    int high = 0, low = 0;
    for (int k = 0; k < 12; ++k) {
        boss->SetState(k % 2 ? ST5BOSS_ATK01B : ST5BOSS_ATK01A, STATELV_NORMAL);
        frame.Frame(true);
        if (k % 2)
            continue;
        EXPECT_EQ(0, boss->m_bFirstAttack);
        if (k == 0) {
            EXPECT_EQ(1, boss->m_bHighSwing) << "the first";
        }
        (boss->m_bHighSwing ? high : low) += 1;
        // The rise: 100 for the high sweep, 30 for the low one, once the window opens.
        for (int f = 0; f < 60; ++f)
            frame.Frame(true);
        EXPECT_FLOAT_EQ(boss->m_bHighSwing ? 100.0f : 30.0f, boss->m_HeightTrack.target);
    }
    EXPECT_GT(low, 0) << "later sweeps draw";
    EXPECT_GT(high, 1);
}

// The whirl without hits: on the bank's 60-frame whirl it closes in and hurts both
// players once its radius is below 70; on a 12-frame whirl six turns end it first and
// nobody is hurt. Either way it breaks off, closes the window and the weak point, and
// the tornado goes with the attack.
struct St5WhirlRow {
    int whirlFrames; // 0: the bank's own
    std::vector<int> steps;
    std::string damage;
};

class St5BossWhirl : public St5BossAttackTest, public ::testing::WithParamInterface<St5WhirlRow> {};

TEST_P(St5BossWhirl, ClosesInOrBreaksOffAfterSixTurns)
{
    const St5WhirlRow& r = GetParam();
    CST5BOSSAI* boss = r.whirlFrames ? Make(r.whirlFrames, 35, 36) : Make(0, 0, -1);
    ASSERT_NE(nullptr, boss);
    const AtkRun run = Attack(boss, 0.2f, -1.0f, -1, ST5BOSS_ATK04);
    EXPECT_EQ(r.steps, run.steps);
    if (r.damage.empty()) {
        EXPECT_TRUE(run.damage.empty()) << run.damage.front();
    } else {
        EXPECT_EQ(std::vector<std::string>{r.damage}, run.damage);
        EXPECT_EQ(run.damageAt, run.windowCloseAt) << "the hit closes the window";
    }
    EXPECT_GT(run.windowOpenAt, 150.0f);
    EXPECT_LE(run.windowOpenAt, 152.0f);
    EXPECT_GE(run.chargeL, 150.0f);
    EXPECT_EQ(run.chargeL, run.chargeR);
    EXPECT_EQ(1, run.turnFlips);
    EXPECT_FALSE(run.shock01AtEnd) << "the tornado is gone";
    EXPECT_EQ(0, boss->m_bWeakPointOpen);
    EXPECT_EQ(0, boss->m_bCancelMode);
    EXPECT_EQ(ST5BOSS_ATK03, run.next);
}

INSTANTIATE_TEST_SUITE_P(ByWhirlLength, St5BossWhirl,
                         ::testing::Values(St5WhirlRow{0, {0, 1, 2, 3, 4}, "DamagePlayer 2 35"},
                                           St5WhirlRow{12, {0, 1, 2, 3, 4}, ""}));

class St5BossWhirlHits : public St5BossAttackTest {
protected:
    // The whirl under way, its window holding any number of hits.
    CST5BOSSAI* Whirl()
    {
        CST5BOSSAI* boss = Make(0, 0, -1);
        if (!boss)
            return nullptr;
        boss->m_HP = boss->m_fMaxHP * 0.2f;
        boss->SetState(ST5BOSS_ATK04, STATELV_NORMAL);
        bool hitEarly = false;
        for (int f = 0; f < 1000 && boss->m_iAtkStep < 2; ++f) {
            frame.Frame(true);
            // Hits before the whirl are counted, then discarded when it starts.
            if (boss->m_iAtkStep == 1 && !hitEarly) {
                hitEarly = true;
                Hits(boss, 3, 22);
                EXPECT_EQ(3, boss->m_iCancelHits);
            }
        }
        EXPECT_TRUE(hitEarly);
        EXPECT_EQ(2, boss->m_iAtkStep);
        EXPECT_EQ(0, boss->m_iCancelHits);
        EXPECT_EQ(0, boss->m_bWhirlPushed);
        return boss;
    }
    static void Hits(CST5BOSSAI* boss, int n, int part = ST5BOSS_WEAK_PART)
    {
        boss->m_CancelHp = 1e6f; // the gauge holds
        for (int i = 0; i < n; ++i) {
            HitMsgParam shot = st5atk03::Shot(part);
            boss->ColliHitMsg(&shot);
        }
    }
    float Alpha() const
    {
        return spCST5BOSSACR_TORNADO && spCST5BOSSACR_TORNADO->m_colorOverride ? spCST5BOSSACR_TORNADO->m_color[0]
                                                                               : -1.0f;
    }
};

// A burst of five hits gives one knock-back: the knock-back cue, out by 80 or to 200,
// four times the orbit speed, lock speed 0.1, the tornado fading out over 60 frames;
// hits during it start nothing; at its end the approach to 60 starts again, the tornado
// fades in and the count is cleared.
TEST_F(St5BossWhirlHits, ABurstGivesOneKnockBackAndTheTornadoFades)
{
    CST5BOSSAI* boss = Whirl();
    ASSERT_NE(nullptr, boss);
    ASSERT_NE(nullptr, spCST5BOSSACR_TORNADO);
    EXPECT_EQ(-1.0f, Alpha()) << "drawn as its effect defines it";
    Hits(boss, 5);
    EXPECT_EQ(5, boss->m_iCancelHits);
    pSoundMgr->m_RecentCount = 0;
    st5atk03::Cues();
    frame.Frame(true);
    std::vector<int> cues = st5atk03::Cues();
    EXPECT_NE(cues.end(), std::find(cues.begin(), cues.end(), 8)) << "the knock-back cue";
    EXPECT_EQ(1, boss->m_bWhirlPushed);
    EXPECT_EQ(0, boss->m_iCancelHits);
    const float from = boss->m_RadiusTrack.start;
    EXPECT_FLOAT_EQ(from <= 120.0f ? from + 80.0f : 200.0f, boss->m_RadiusTrack.target);
    EXPECT_FLOAT_EQ(60.0f, boss->m_RadiusTrack.duration);
    EXPECT_FLOAT_EQ(0.7f * 4.0f, boss->m_fCircleSpeedTgt);
    EXPECT_FLOAT_EQ(0.1f, sfEnmLockCamSpeed);
    EXPECT_NEAR(59.0f / 60.0f, Alpha(), 1e-5f);
    const float target = boss->m_RadiusTrack.target;
    for (int k = 1; k < 59; ++k) {
        if (k == 10)
            Hits(boss, 4);
        frame.Frame(true);
        ASSERT_NEAR((59.0f - float(k)) / 60.0f, Alpha(), 1e-4f) << k;
        ASSERT_EQ(1, boss->m_bWhirlPushed) << k;
    }
    // Faded out: the override goes a frame before the knock-back ends.
    frame.Frame(true);
    EXPECT_EQ(-1.0f, Alpha());
    EXPECT_EQ(1, boss->m_bWhirlPushed);
    EXPECT_EQ(4, boss->m_iCancelHits) << "counted, not acted on";
    EXPECT_FLOAT_EQ(target, boss->m_RadiusTrack.target);
    st5atk03::Cues();
    frame.Frame(true);
    EXPECT_EQ(0, boss->m_bWhirlPushed);
    EXPECT_EQ(0, boss->m_iCancelHits);
    EXPECT_FLOAT_EQ(60.0f, boss->m_RadiusTrack.target);
    EXPECT_FLOAT_EQ(0.2f, sfEnmLockCamSpeed);
    cues = st5atk03::Cues();
    EXPECT_NE(cues.end(), std::find(cues.begin(), cues.end(), 7));
    EXPECT_EQ(2, boss->m_iTornadoFade);
    EXPECT_NEAR(1.0f / 60.0f, Alpha(), 1e-4f) << "fading in";
    for (int k = 2; k <= 4; ++k) {
        frame.Frame(true);
        EXPECT_NEAR(float(k) / 60.0f, Alpha(), 1e-4f) << "fading in";
    }
}

// Knock-back targets by radius, and a third hit arriving inside 70: the knock-back
// starts and the players are hurt in the same frame, and the whirl breaks off.
struct St5KnockRow {
    float r, target;
    bool hit;
};

class St5BossKnockBack : public St5BossWhirlHits, public ::testing::WithParamInterface<St5KnockRow> {};

TEST_P(St5BossKnockBack, TargetsAndTheHitInItsFrame)
{
    const St5KnockRow& row = GetParam();
    CST5BOSSAI* boss = Whirl();
    ASSERT_NE(nullptr, boss);
    // Still: the track holds the value through the frame.
    boss->m_RadiusTrack.value = boss->m_RadiusTrack.target = row.r;
    boss->m_RadiusTrack.ratio = 1.0f;
    boss->m_RadiusTrack.enabled = 0.0f;
    Hits(boss, 3);
    players.log.clear();
    frame.Frame(true);
    EXPECT_EQ(1, boss->m_bWhirlPushed);
    EXPECT_FLOAT_EQ(row.r, boss->m_RadiusTrack.start);
    EXPECT_EQ(row.hit, boss->m_bAtkDealt == 1);
    const bool hurt = std::find(players.log.begin(), players.log.end(), "DamagePlayer 2 35") != players.log.end();
    EXPECT_EQ(row.hit, hurt);
    EXPECT_FLOAT_EQ(row.target, boss->m_RadiusTrack.target);
    EXPECT_EQ(row.hit ? 3 : 2, boss->m_iAtkStep);
}

INSTANTIATE_TEST_SUITE_P(ByRadius, St5BossKnockBack,
                         ::testing::Values(St5KnockRow{100.0f, 180.0f, false}, St5KnockRow{110.0f, 190.0f, false},
                                           St5KnockRow{150.0f, 200.0f, false},
                                           // The break-off's move to 200 follows the knock-back's.
                                           St5KnockRow{65.0f, 200.0f, true}));
