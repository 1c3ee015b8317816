// Blood and enemy effects over the player manager's effect set: the blood slots (the
// 30th and the 31st), placement pushed back from the camera and turned along the shot,
// the trunk by blood level, the end of a trunk freeing its slot, pause, silence without
// the set; the hit reaction that bleeds; the enemy effect manager's free-standing and
// bound effects, their clean-up, and the zako's death effect.
#include "tests/game/player/PlayerMgrKit.h"

#include <cmath>

#include "game/effect/EffectElement.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZakoBase.h"
#include "tests/game/enemy/HitKit.h"
#include "tools/contentkit/content/CkResident.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// The trunks of the players' set the tests load: every blood and death effect, each
// playing for this long.
constexpr int kSetTrunks = 41;
constexpr float kTrunkFrames = 20.0f;

KfVectorNNGL BloodV(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 1.0f;
    return v;
}

int BloodSlotsTaken()
{
    int n = 0;
    for (const CBloodEffect* e : pEnemyMgr->m_pBlood)
        n += e != nullptr;
    return n;
}

// An enemy whose parts bleed at a chosen level.
class BleedingEnemy : public CEnemyBase {
public:
    BleedingEnemy(MlTask* parent, const SEnemyCreateParam& record) : CEnemyBase(parent, &record) {}
    int GetBloodLevel(int) override { return level; }
    int level = 9;
};

SEnemyCreateParam BloodRecord(int type)
{
    SEnemyCreateParam p{};
    p.m_Type = type;
    return p;
}

class EnemyBloodTest : public PlayerMgrRig {
protected:
    void SetUp() override
    {
        PlayerMgrRig::SetUp();
        // The game camera at (0, 5, -10) looking down +z.
        frame.PoseCamera(5, BloodV(0, 5, -10), BloodV(0, 5, 100));
        enemies = new CEnemyMgr(frame.ModeTask());
    }
    // Bank 60 with the players' set at item 2 and its resources at 5, then the player
    // manager, which loads the set.
    CPlayerMgr* MakeWithSet()
    {
        std::vector<CkTrunk> trunks(kSetTrunks, EffectKitTrunk(kTrunkFrames));
        EXPECT_EQ(1, frame.LoadBank(PLMGR_BANK_EFFECT, EffectKitItems({{2, CkEffectDataItem(EffectKitData(trunks))},
                                                                       {5, CkEffectResourceItem(CkEffectResources{})}})));
        CPlayerMgr* mgr = Make();
        EXPECT_NE(nullptr, mgr && mgr->m_pDiamante ? mgr->m_pDiamante->m_dataInst : nullptr);
        return mgr;
    }
    CBloodEffect* Bleed(int level, const KfVectorNNGL& at, const KfVectorNNGL& dir = BloodV(0, 0, 1))
    {
        return BloodEffect_Make(level, at, dir, 1.0f);
    }

    CEnemyMgr* enemies = nullptr;
};

} // namespace

TEST_F(EnemyBloodTest, ThirtySlotsTheThirtyFirstIsRefused)
{
    MakeWithSet();
    for (int i = 0; i < ENEMYMGR_BLOOD_MAX; ++i) {
        CBloodEffect* e = Bleed(1, BloodV(float(i), 0, 50));
        ASSERT_NE(nullptr, e) << i;
        EXPECT_EQ(e, enemies->m_pBlood[i]) << "the first free slot";
        EXPECT_EQ(&enemies->m_pBlood[i], e->m_ppSlot);
        EXPECT_EQ(enemies, e->GetParent());
    }
    EXPECT_EQ(nullptr, Bleed(1, BloodV(0, 0, 50))) << "the 31st";
    EXPECT_EQ(ENEMYMGR_BLOOD_MAX, BloodSlotsTaken());

    // A vanished effect gives its slot back to the next.
    CBloodEffect* gone = enemies->m_pBlood[4];
    gone->Vanish();
    EXPECT_EQ(nullptr, enemies->m_pBlood[4]);
    EXPECT_TRUE(gone->IsKilled());
    CBloodEffect* next = Bleed(2, BloodV(0, 0, 50));
    EXPECT_EQ(next, enemies->m_pBlood[4]);
    frame.Frame();

    // Ending them all empties every slot; with none playing there is nothing to end.
    EXPECT_EQ(1, EnemyMgr_KillBloodEffect());
    EXPECT_EQ(0, BloodSlotsTaken());
    EXPECT_EQ(0, EnemyMgr_KillBloodEffect());
    frame.Frame();
    EXPECT_EQ(nullptr, enemies->GetChild()) << "the killed effects are deleted";
}

TEST_F(EnemyBloodTest, KillingAFewEmptiesAllSlots)
{
    MakeWithSet();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(nullptr, Bleed(3, BloodV(0, 0, 40)));
    EXPECT_EQ(3, BloodSlotsTaken());
    EXPECT_EQ(1, EnemyMgr_KillBloodEffect());
    EXPECT_EQ(0, BloodSlotsTaken());
    // Without the enemy manager there is neither blood nor anything to end.
    delete enemies;
    enemies = nullptr;
    EXPECT_EQ(nullptr, Bleed(3, BloodV(0, 0, 40)));
    EXPECT_EQ(0, EnemyMgr_KillBloodEffect());
}

TEST_F(EnemyBloodTest, TrunkByLevel)
{
    MakeWithSet();
    struct Case {
        int level, trunk;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {8, 7}, {9, 27}, {12, 30}, {13, 15}, {14, 14}};
    for (const Case& c : cases) {
        CBloodEffect* e = Bleed(c.level, BloodV(0, 0, 50));
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(1, e->m_bStart);
        ASSERT_NE(nullptr, e->m_pTrunk) << c.level;
        EXPECT_EQ(unsigned(c.trunk), e->m_pTrunk->m_index) << "level " << c.level;
        e->Vanish();
    }
    // A level past the table starts nothing and stays silent.
    CBloodEffect* e = Bleed(BLOOD_LEVEL_NUM, BloodV(0, 0, 50));
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(nullptr, e->m_pTrunk);
}

// Blood nearer the camera than 30 moves back along the line of sight to 30; farther
// away it stays. It is turned along the shot (z axis) and scaled.
TEST_F(EnemyBloodTest, PlacementFromTheCameraAndAlongTheShot)
{
    MakeWithSet();
    const KfVectorNNGL cam = BloodV(0, 5, -10);
    struct Case {
        KfVectorNNGL hit, placed, dir;
        float scale;
    } cases[] = {
        {BloodV(0, 5, 0), BloodV(0, 5, 20), BloodV(0, 0, 1), 1.0f},         // 10 in front: 30 away
        {BloodV(6, 13, -10), BloodV(18, 29, -10), BloodV(1, 0, 0.2f), 1.0f}, // 10 up and aside
        {BloodV(0, 5, 19.9f), BloodV(0, 5, 20), BloodV(-0.3f, 0.4f, -1), 2.0f},
        {BloodV(0, 5, 20), BloodV(0, 5, 20), BloodV(0, -1, 0.1f), 1.0f},    // exactly 30: stays
        {BloodV(30, 5, 30), BloodV(30, 5, 30), BloodV(-1, 0, -1), 0.5f},    // far: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hit " << c.hit.x << ", " << c.hit.y << ", " << c.hit.z);
        CBloodEffect* e = BloodEffect_Make(1, c.hit, c.dir, c.scale);
        ASSERT_NE(nullptr, e);
        const KfMatrixNNGL& m = e->m_Matrix;
        EXPECT_NEAR(c.placed.x, m.m[12], 1e-3f);
        EXPECT_NEAR(c.placed.y, m.m[13], 1e-3f);
        EXPECT_NEAR(c.placed.z, m.m[14], 1e-3f);
        EXPECT_GE(std::hypot(m.m[12] - cam.x, m.m[13] - cam.y, m.m[14] - cam.z), 30.0f - 1e-3f);
        const float l = std::hypot(c.dir.x, c.dir.y, c.dir.z);
        EXPECT_NEAR(c.scale * c.dir.x / l, m.m[8], 3e-3f);
        EXPECT_NEAR(c.scale * c.dir.y / l, m.m[9], 3e-3f);
        EXPECT_NEAR(c.scale * c.dir.z / l, m.m[10], 3e-3f);
        EXPECT_NEAR(c.scale, std::hypot(m.m[0], m.m[1], m.m[2]), 1e-4f);
        e->Vanish();
    }
}

// A trunk plays with the frame step and, once it ends, the effect vanishes and frees
// its slot; while paused it neither plays nor ends. The trunk follows the placement.
TEST_F(EnemyBloodTest, PlaysUntilItsTrunkEnds)
{
    MakeWithSet();
    CBloodEffect* e = Bleed(4, BloodV(3, 4, 60), BloodV(1, 0, 0));
    ASSERT_NE(nullptr, e);
    frame.SetPause(1);
    for (int i = 0; i < 40; ++i)
        frame.Frame();
    EXPECT_EQ(e, enemies->m_pBlood[0]) << "paused";
    frame.SetPause(0);
    frame.SetStep(2.0f);
    frame.Frame();
    ASSERT_EQ(e, enemies->m_pBlood[0]);
    EXPECT_FLOAT_EQ(3.0f, e->m_pTrunk->m_trunkStatus.root.m[12]);
    EXPECT_FLOAT_EQ(60.0f, e->m_pTrunk->m_trunkStatus.root.m[14]);
    int frames = 1;
    while (enemies->m_pBlood[0] && frames < 40) {
        frame.Frame();
        ++frames;
    }
    EXPECT_EQ(nullptr, enemies->m_pBlood[0]);
    EXPECT_NEAR(kTrunkFrames / 2.0f, float(frames), 1.0f);
    EXPECT_EQ(nullptr, enemies->GetChild()) << "deleted after its last frame";
}

// Without the players' effect set the blood exists but plays nothing and holds its
// slot until it is ended.
TEST_F(EnemyBloodTest, SilentWithoutThePlayersSet)
{
    for (bool withManager : {false, true}) {
        SCOPED_TRACE(withManager ? "a player manager without its set" : "no player manager");
        if (withManager) {
            ASSERT_NE(nullptr, Make());
        }
        CBloodEffect* e = Bleed(2, BloodV(0, 0, 50));
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(0, e->m_bStart);
        EXPECT_EQ(nullptr, e->m_pTrunk);
        for (int i = 0; i < 60; ++i)
            frame.Frame();
        EXPECT_EQ(e, enemies->m_pBlood[0]);
        EXPECT_EQ(1, EnemyMgr_KillBloodEffect());
        frame.Frame();
    }
}

// A shot on a bleeding part leaves blood at the hit, along the shot; a part that does
// not bleed, a hit without a point and a blast leave none.
TEST_F(EnemyBloodTest, HitsBleedWhereTheyHit)
{
    MakeWithSet();
    const SEnemyCreateParam record = BloodRecord(33);
    BleedingEnemy* e = new BleedingEnemy(frame.ModeTask(), record);
    HitMsgParam shot = HitMsg().Part(5).At(2, 3, 70).Dir(0, 0, 1).Get();
    e->ColliHitMsg(&shot);
    CBloodEffect* b = enemies->m_pBlood[0];
    ASSERT_NE(nullptr, b);
    EXPECT_FLOAT_EQ(2.0f, b->m_Matrix.m[12]);
    EXPECT_FLOAT_EQ(3.0f, b->m_Matrix.m[13]);
    EXPECT_FLOAT_EQ(70.0f, b->m_Matrix.m[14]);
    ASSERT_NE(nullptr, b->m_pTrunk);
    EXPECT_EQ(27u, b->m_pTrunk->m_index) << "level 9";

    HitMsgParam noPoint = HitMsg().Part(5).At(2, 3, 70).NoPoint().Get();
    HitMsgParam blast = HitMsg().Blast().At(2, 3, 70).Get();
    e->ColliHitMsg(&noPoint);
    e->ColliHitMsg(&blast);
    e->level = 0;
    e->ColliHitMsg(&shot);
    EXPECT_EQ(1, BloodSlotsTaken());
}

TEST_F(EnemyBloodTest, EnemyEffectsFreeStandingAndBound)
{
    CPlayerMgr* players = MakeWithSet();
    // The enemy manager's set 3 stands for a type's set.
    neighbours.enemySet = players->m_pDiamante;
    new_EnemyEffectMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pEnemyEffectMgr);
    CEnemyEffectMgr* mgr = pEnemyEffectMgr;

    KfMatrixNNGL at = At(1, 2, 3);
    CEffectPlayer* free = mgr->CreateEffect(3, 6, &at, EFFECT_ELEMENT_LIGHT2);
    ASSERT_NE(nullptr, free);
    EXPECT_EQ(mgr, free->GetParent());
    EXPECT_EQ(1, free->m_element.m_running);
    ASSERT_NE(nullptr, free->m_element.m_trunk);
    EXPECT_EQ(6u, free->m_element.m_trunk->m_index);
    EXPECT_FLOAT_EQ(2.0f, free->m_element.m_matrix.m[13]);

    // A set the manager does not have: the player is made and ends on its first frame.
    CEffectPlayer* refused = mgr->CreateEffect(4, 6, &at, 0);
    ASSERT_NE(nullptr, refused);
    EXPECT_EQ(0, refused->m_element.m_running);

    const SEnemyCreateParam record = BloodRecord(33);
    BleedingEnemy* enemy = new BleedingEnemy(frame.ModeTask(), record);
    CEffectPlayer* bound = mgr->CreateCoordinateEffect(enemy, 3, 7, &at, 0);
    ASSERT_NE(nullptr, bound);
    EXPECT_EQ(enemy, bound->GetParent()) << "ends with the enemy";
    EXPECT_EQ(1, bound->m_element.m_running);
    CEffectPlayer* byPointer = mgr->CreateCoordinateEffect(enemy, players->m_pDiamante, 8, &at, 0);
    ASSERT_NE(nullptr, byPointer);
    ASSERT_NE(nullptr, byPointer->m_element.m_trunk);
    EXPECT_EQ(8u, byPointer->m_element.m_trunk->m_index);
    EXPECT_EQ(nullptr, mgr->CreateCoordinateEffect(nullptr, 3, 7, &at, 0));

    frame.Frame();
    EXPECT_EQ(free, mgr->GetChild()) << "the refused player ended on its first frame";
    EXPECT_EQ(nullptr, free->GetNext());
    // The clean-up ends the free-standing effects only.
    EnemyEffectMgr_CleanUpAllEffects();
    frame.Frame();
    EXPECT_EQ(nullptr, mgr->GetChild());
    EXPECT_EQ(bound, enemy->GetChild());
    EXPECT_EQ(1, bound->m_element.m_running);

    delete mgr;
    EXPECT_EQ(nullptr, pEnemyEffectMgr);
    EnemyEffectMgr_CleanUpAllEffects(); // nothing without the manager
    EXPECT_FALSE(bound->IsKilled());
}

// A test host in place of the stand-ins makes no manager.
TEST_F(EnemyBloodTest, FactoryMakesNothingForATestHost)
{
    RecordingPlayerMessages host;
    MgrSetupHost_Install(&host);
    new_EnemyEffectMgr(frame.ModeTask());
    MgrSetupHost_Install(nullptr);
    EXPECT_EQ(nullptr, pEnemyEffectMgr);
}

// The death effect: the type's effect of the players' set bound to the zako, once;
// the flying animal's follows it unbound; none for a type without one or without the
// manager, which still counts as started.
TEST_F(EnemyBloodTest, DeathEffectOnce)
{
    MakeWithSet();
    new_EnemyEffectMgr(frame.ModeTask());
    struct Case {
        int type;
        bool manager;
        int trunk; // -1 none made
        int flags;
    } cases[] = {{0, true, 31, 0}, {3, true, 32, 0}, {31, true, 39, EFFECT_ELEMENT_NO_BIND}, {30, true, -1, 0},
                 {0, false, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << (c.manager ? "" : ", no manager"));
        CEnemyEffectMgr* saved = pEnemyEffectMgr;
        if (!c.manager)
            pEnemyEffectMgr = nullptr;
        SEnemyCreateParam record = BloodRecord(c.type);
        CZakoBase* z = new CZakoBase(frame.ModeTask(), &record, nullptr);
        z->SetDeadEffect();
        z->SetDeadEffect();
        pEnemyEffectMgr = saved;
        EXPECT_EQ(1, z->m_bDeadEffectStart);
        auto* made = dynamic_cast<CEffectPlayer*>(z->GetChild());
        if (c.trunk < 0) {
            EXPECT_EQ(nullptr, made);
        } else {
            ASSERT_NE(nullptr, made);
            EXPECT_EQ(nullptr, made->GetNext()) << "once";
            ASSERT_NE(nullptr, made->m_element.m_trunk);
            EXPECT_EQ(unsigned(c.trunk), made->m_element.m_trunk->m_index);
            EXPECT_EQ(c.flags, made->m_element.m_flags);
        }
        delete z;
    }
}

// The generated bank 60 holds, in the players' set, every trunk the blood levels and
// the types' death effects start.
TEST(EnemyBloodContent, ThePlayersSetCoversBloodAndDeathEffects)
{
    for (int level = 0; level < BLOOD_LEVEL_NUM; ++level)
        EXPECT_LT(unsigned(DiamanteBloodDataTable[level]), CK_EFFECT_BIG_SET_TRUNKS) << "level " << level;
    for (const SDatafromID& row : g_DatafromID)
        if (row.m_DeadEffect >= 0) {
            EXPECT_LT(unsigned(row.m_DeadEffect), CK_EFFECT_BIG_SET_TRUNKS) << "type " << row.m_Type;
        }
}
