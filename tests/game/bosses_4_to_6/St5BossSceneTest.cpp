// The stage-5 boss scene end to end: the program's own stand-in scene script under the
// event manager, the real fight script and camera controller, the boss with the hit
// shapes the script gives its kind, and the players' shots through the attack
// collision manager's scan: a shot on the cloak only rings, shots on the body bleed the
// boss down, and once it is dead the fight and the scene end.
#include "tests/game/bosses_4_to_6/St5BossKit.h"

#include "game/bosses_4_to_6/BossStageSt45.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/game/enemy/ShotKit.h"
#include "tools/contentkit/CkEnemyCollision.h"

namespace st5scene {

constexpr int kSt5Stage = 4;
constexpr int kSt5BossScene = 6;

} // namespace st5scene

using namespace st5;
using namespace st5scene;

class St5BossSceneTest : public St5BossTest {
protected:
    void SetUp() override
    {
        St5BossTest::SetUp();
        BossMgr_FinishBossStage();
        savedStage = BossMgr_SetStageFactory(kSt5Stage, &BossStage_St5_Create);
        ASSERT_EQ(1, frame.LoadBank(CkSt5CameraBank()));
        CkBank shapes{CK_ST5BOSS_COLLISION_BANK, {{}}, {}};
        ASSERT_TRUE(CkSt5AddCollision(&shapes));
        ASSERT_EQ(1, frame.LoadBank(shapes));
        new CBgMgr(frame.ModeTask());
        new_BgColliMgr(frame.ModeTask());
        evt = new CEvtMgr(frame.ModeTask());
        EvtMgr_InstallTables(nullptr);
        side->game->m_Stage = kSt5Stage;
    }
    void TearDown() override
    {
        CBgColliMgr::DestroyBgCollisionAll();
        CCollisionFileManage::DestroyAll();
        BossMgr_SetStageFactory(kSt5Stage, savedStage);
        St5BossTest::TearDown();
        EvtMgr_InstallTables(nullptr);
    }

    // The boss scene started until it has made the boss (null when it does not).
    RecordedSt5Boss* StartScene()
    {
        if (evt->SetEventTable(kSt5Stage, kSt5BossScene) != 1)
            return nullptr;
        RecordedSt5Boss* boss = nullptr;
        for (int f = 0; f < 20 && !boss; ++f) {
            Frames(1);
            boss = static_cast<RecordedSt5Boss*>(mgr->m_pBoss);
        }
        return boss;
    }

    CEvtMgr* evt = nullptr;
    BossStageFactory savedStage = nullptr;
};

TEST_F(St5BossSceneTest, TheCloakRingsShotsBleedTheBossAndTheSceneEnds)
{
    RecordedSt5Boss* boss = StartScene();
    ASSERT_NE(nullptr, boss) << "the scene made the boss";
    EXPECT_EQ(ST5BOSS_WAIT, boss->m_State);
    EXPECT_NE(nullptr, pBossMgr->m_pScript) << "and started the fight script";
    const CCollisionFileManage::EnemyCollision* shapes = CCollisionFileManage::GetEntry(ST5BOSS_TYPE);
    ASSERT_NE(nullptr, shapes) << "and gave its kind the hit shapes of bank 168";
    EXPECT_EQ(int(std::size(CK_ST5BOSS_PARTS)), shapes->m_ShapeNum);

    // The rise: the boss climbs the 150 frames of its wait towards 200 above the camera.
    KfVectorNNGL eye, start, risen;
    CamCtrlMgr_GetCamPosition(&eye);
    boss->GetBasePosQuick(start);
    Frames(100);
    boss->GetBasePosQuick(risen);
    EXPECT_GT(risen.y, start.y + 50.0f);

    // A shot at the cloak triangle nearest the camera meets it first: it rings and costs nothing.
    Frames(1);
    int nearest = 0;
    float best = 1e30f;
    KfVectorNNGL mid[ST5BOSS_TRIANGLES];
    CamCtrlMgr_GetCamPosition(&eye);
    for (int i = 0; i < ST5BOSS_TRIANGLES; ++i) {
        const KfVectorNNGL& a = boss->m_vColliVertex[kSt5BossTriangle[i][0]];
        const KfVectorNNGL& b = boss->m_vColliVertex[kSt5BossTriangle[i][1]];
        const KfVectorNNGL& c = boss->m_vColliVertex[kSt5BossTriangle[i][2]];
        mid[i] = KfPoint((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f);
        const float d = (mid[i].x - eye.x) * (mid[i].x - eye.x) + (mid[i].y - eye.y) * (mid[i].y - eye.y) +
                        (mid[i].z - eye.z) * (mid[i].z - eye.z);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    const float hp = boss->m_HP;
    RecordingSoundMgr::Cues();
    NewSoundFrame();
    ShootAt(attack, mid[nearest]);
    Frames(1);
    std::vector<int> common;
    St5Cues(&common);
    EXPECT_TRUE(boss->damages.empty()) << "the cloak took the shot";
    EXPECT_FLOAT_EQ(hp, boss->m_HP);
    ASSERT_FALSE(common.empty()) << "and rang";
    EXPECT_GE(common[0], 75573);
    EXPECT_LE(common[0], 75575);

    // Shots at the boss's root meet its body (the root's or the centre's capsule) and
    // bleed it down a tenth of a body shot at a time (no attack opens the cancel window
    // here).
    int shots = 0;
    while (boss->m_State == ST5BOSS_WAIT || shots < 30) {
        KfVectorNNGL root;
        boss->GetNodePos(root, 3);
        ShootAt(attack, root);
        Frames(1);
        ++shots;
        ASSERT_LT(shots, 400);
    }
    ASSERT_FALSE(boss->damages.empty()) << "no shot reached the body";
    float dealt = 0.0f;
    for (const Damage& d : boss->damages) {
        EXPECT_TRUE(d.part == 3 || d.part == 22) << d.part;
        EXPECT_NEAR(St5Boss_Vital(0, false) / 10.0f, d.amount, 1e-5f);
        dealt += d.amount;
    }
    EXPECT_GT(int(boss->damages.size()), shots / 2);
    EXPECT_NEAR(hp - dealt, boss->m_HP, 1e-3f);

    // Near its end, the next body shots kill it; the fight script sees the death, ends
    // the fight, and the scene lets the boss go and closes the fight.
    boss->m_HP = 0.2f;
    int frames = 0;
    bool dead = false;
    while (mgr->m_pBoss && frames < 2000) {
        if (!dead && mgr->m_pBoss == boss) {
            dead = boss->m_bDead != 0;
            KfVectorNNGL root;
            boss->GetNodePos(root, 3);
            ShootAt(attack, root);
        }
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(dead);
    EXPECT_EQ(nullptr, mgr->m_pBoss) << "the scene let the boss go";
    for (int f = 0; f < 10 && pBossMgr->m_pScript; ++f)
        Frames(1);
    EXPECT_EQ(nullptr, pBossMgr->m_pScript) << "and closed the fight";
    EXPECT_LT(frames, 2000);
}

// The fight runs on from its first attack: the sweep first, each next attack one the
// phase-0 choice allows, the players hurt by the attacks they do not cancel, and shots
// at the body while the second attack's window is open cancelling it.
TEST_F(St5BossSceneTest, TheFightRunsThroughItsAttacks)
{
    RecordedSt5Boss* boss = StartScene();
    ASSERT_NE(nullptr, boss);
    std::vector<int> attacks;
    std::vector<std::string> hurt;
    bool cancelled = false;
    for (int f = 0; f < 3000 && attacks.size() < 5; ++f) {
        const int s = boss->m_State;
        if (s >= ST5BOSS_ATK01A && s <= ST5BOSS_ATK04_CANCEL && (attacks.empty() || attacks.back() != s))
            attacks.push_back(s);
        if (attacks.size() == 2 && boss->m_bCancelMode) {
            KfVectorNNGL root;
            boss->GetNodePos(root, 3);
            ShootAt(attack, root);
        }
        Frames(1);
        const int now = boss->m_State;
        cancelled = cancelled || (now > ST5BOSS_ATK01A && now <= ST5BOSS_ATK04_CANCEL && (now - ST5BOSS_ATK01A) % 2 == 1);
        for (const std::string& line : players.log)
            if (line.rfind("DamagePlayer", 0) == 0)
                hurt.push_back(line);
        players.log.clear();
    }
    ASSERT_EQ(5u, attacks.size()) << "the fight stalled";
    EXPECT_EQ(ST5BOSS_ATK01A, attacks[0]);
    EXPECT_EQ(attacks[1] + 1, attacks[2]) << "the second attack was cancelled";
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(0, boss->m_iPhase);
    // Each attack (or its recovery) hands over to one the choice allows.
    for (size_t i = 0; i + 1 < attacks.size(); ++i) {
        if (attacks[i + 1] == attacks[i] + 1)
            continue;
        const int a = St5Boss_NextState(0, attacks[i], [] { return 0; });
        const int b = St5Boss_NextState(0, attacks[i], [] { return 1; });
        EXPECT_TRUE(attacks[i + 1] == a || attacks[i + 1] == b) << attacks[i] << " then " << attacks[i + 1];
    }
    ASSERT_FALSE(hurt.empty());
    EXPECT_EQ("DamagePlayer 2 34", hurt[0]) << "the first sweep was not cancelled";
}
