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

#include "game/bosses_4_to_6/St5Boss.h"
#include "game/bosses_4_to_6/St5BossAcr.h"
#include "game/bosses_4_to_6/St5BossWave.h"
#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyHit.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Math/nnMotion.h"
#include "tests/game/bosses_4_to_6/St4BossKit.h"
#include "tools/contentkit/CkStage5Boss.h"

namespace st5atk03 {

constexpr int kEffects = 18;
constexpr int kPackageSheet = 2; // bank 83 registers third in the recording kit
char g_package[64] = {};

// The boss's bank with the fight's effect set in items 0 and 1 and the dash and volley
// motions (19 to 32) `frames` long.
CkBank Bank(int frames)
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
    for (int m = 19; m <= 32; ++m) {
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
        for (int i = 0; i < ST5WAVE_SETS; ++i)
            savedSets[i] = St5Wave_Set(i);
    }
    void TearDown() override
    {
        frame.Close();
        EnemyMgrNeighbours_Install(nullptr);
        ZellRandomSeed(savedSeed);
        ZellRandomSeedI(savedSeedI);
        KfRandomSeed(savedKf);
        for (int i = 0; i < ST5WAVE_SETS; ++i)
            St5Wave_Set(i) = savedSets[i];
        sound.Close();
        side.reset();
        ConfigMgr_Finish();
        EffectTest::TearDown();
    }

    CST5BOSSAI* Make(int motionFrames)
    {
        EXPECT_EQ(1, frame.LoadBank(st5atk03::Bank(motionFrames)));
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
            if (boss->m_State == atk) {
                if (run.steps.empty() || run.steps.back() != boss->m_iAtkStep)
                    run.steps.push_back(boss->m_iAtkStep);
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
        run.shock01AtEnd = spCST5BOSSACR_SHOCK01 != nullptr || spCST5BOSSACR_KNIFE02 != nullptr;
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
    SSt5WaveSet savedSets[ST5WAVE_SETS];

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
