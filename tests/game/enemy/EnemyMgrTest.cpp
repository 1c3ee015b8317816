// The enemy manager: its slot tables, two-step creation, counts and queries with and
// without a manager, the rises its frame step reports, target spreading, the two
// push-apart passes and the crowd's centre against double-precision references.
#include "tests/game/enemy/EnemyMgrKit.h"

#include <functional>

#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/camera/CamCtrlNeighbours.h"
#include "game/frame/app/PauseMgr.h"
#include "game/player/PlayerMgrNeighbours.h"
#include "game/frame/app/ZellRandom.h"
#include "tests/fixtures/RecordingSoundMgr.h"

using namespace enemykit;
using emgrkit::ExpectNear;

namespace {

struct DVec {
    double x, y, z;
};

DVec D(const KfVectorNNGL& v) { return {v.x, v.y, v.z}; }

void ExpectAt(const DVec& want, const KfVectorNNGL& got, double tol = 1e-4)
{
    EXPECT_NEAR(want.x, got.x, tol);
    EXPECT_NEAR(want.y, got.y, tol);
    EXPECT_NEAR(want.z, got.z, tol);
}

} // namespace

// Slots fill from 0; the 513th zako finds none; a deleted zako frees its slot, which the
// next creation takes; the boss slot holds one boss; records of the other kind, of
// unknown types or of types without a class create nothing.
TEST_F(EnemyMgrTest, SlotTables)
{
    for (int i = 0; i < ENEMYMGR_ZAKO_MAX; ++i) {
        SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
        ASSERT_EQ(1, EnemyMgr_CreateZako(&r)) << i;
        ASSERT_EQ(i, mgr->m_pZako[i]->m_MgrSlot);
        ASSERT_EQ(static_cast<MlTask*>(mgr), mgr->m_pZako[i]->GetParent());
    }
    SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
    EXPECT_EQ(0, EnemyMgr_CreateZako(&r)) << "the 513th";
    EXPECT_EQ(ENEMYMGR_ZAKO_MAX, KitZako::made);

    CZakoBase* seventh = mgr->m_pZako[7];
    seventh->Kill();
    EXPECT_EQ(seventh, mgr->m_pZako[7]) << "a killed zako holds its slot until deleted";
    frame.Frame();
    EXPECT_EQ(nullptr, mgr->m_pZako[7]);
    EXPECT_EQ(1, EnemyMgr_CreateZako(&r));
    ASSERT_NE(nullptr, mgr->m_pZako[7]);
    EXPECT_EQ(7, mgr->m_pZako[7]->m_MgrSlot);

    SEnemyCreateParam boss = emgrkit::Record(emgrkit::kBossType);
    EXPECT_EQ(1, EnemyMgr_CreateBoss(&boss));
    CBossBase* first = mgr->m_pBoss;
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(-1, first->m_MgrSlot) << "a boss gets no slot number";
    EXPECT_EQ(0, EnemyMgr_CreateBoss(&boss));
    EXPECT_EQ(first, mgr->m_pBoss);
    Delete(first);
    EXPECT_EQ(nullptr, mgr->m_pBoss);
    Delete(mgr->m_pZako[0]);

    struct Case {
        const char* what;
        bool boss;
        int type;
    };
    // A boss kind whose class the test takes away.
    constexpr int kClasslessBoss = 38;
    const EnemyBossFactory landed = EnemyMgr_SetBossFactory(kClasslessBoss, nullptr);
    const Case nothing[] = {
        {"a boss type given to CreateZako", false, emgrkit::kBossType},
        {"a zako type given to CreateBoss", true, emgrkit::kZakoType},
        {"a zako type without a class", false, 1},
        {"a boss type without a class", true, kClasslessBoss},
        {"a negative type", false, -1},
        {"a type past the table", true, ENEMYMGR_TYPE_NUM},
    };
    for (const Case& c : nothing) {
        SEnemyCreateParam x = emgrkit::Record(c.type);
        EXPECT_EQ(0, c.boss ? mgr->CreateBoss(&x) : mgr->CreateZako(&x)) << c.what;
    }
    EnemyMgr_SetBossFactory(kClasslessBoss, landed);
    EXPECT_EQ(nullptr, mgr->m_pZako[0]);
    EXPECT_EQ(nullptr, mgr->m_pBoss);
}

// A zako or boss whose second step fails is deleted at once and leaves its slot empty;
// the manager keeps no child of it.
TEST_F(EnemyMgrTest, FailedInitLeavesNoSlot)
{
    KitZako::initOK = false;
    SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
    EXPECT_EQ(0, mgr->CreateZako(&r));
    SEnemyCreateParam b = emgrkit::Record(emgrkit::kBossType);
    EXPECT_EQ(0, mgr->CreateBoss(&b));
    EXPECT_EQ(1, KitZako::made);
    EXPECT_EQ(1, KitZako::deleted);
    EXPECT_EQ(nullptr, mgr->m_pZako[0]);
    EXPECT_EQ(nullptr, mgr->m_pBoss);
    EXPECT_EQ(nullptr, mgr->GetChild());

    KitZako::initOK = true;
    EXPECT_EQ(1, mgr->CreateZako(&r));
    EXPECT_NE(nullptr, mgr->m_pZako[0]) << "the slot is free for the next";
}

// 64 projectiles find slots 0-63, the 65th none; a release frees the slot for the next;
// the flying ones are counted, and all are told to vanish.
TEST_F(EnemyMgrTest, ProjectileSlots)
{
    int cells[ENEMYMGR_MISSILE_MAX + 1];
    auto missile = [&](int i) { return reinterpret_cast<CMissile*>(&cells[i]); };
    EXPECT_EQ(0, EnemyMgr_KillMissileAll()) << "none registered";
    for (int i = 0; i < ENEMYMGR_MISSILE_MAX; ++i)
        ASSERT_EQ(i, EnemyMgr_SetUpMissile(missile(i)));
    EXPECT_EQ(-1, EnemyMgr_SetUpMissile(missile(ENEMYMGR_MISSILE_MAX)));
    EXPECT_EQ(1, mgr->ReleaseMissile(5));
    EXPECT_EQ(0, mgr->ReleaseMissile(5));
    EXPECT_EQ(5, EnemyMgr_SetUpMissile(missile(ENEMYMGR_MISSILE_MAX)));

    players.flying = missile(9);
    EXPECT_EQ(1, EnemyMgr_GetNumMissileCnt());
    EXPECT_EQ(1, EnemyMgr_KillMissileAll());
    EXPECT_EQ(size_t(ENEMYMGR_MISSILE_MAX), players.log.size());
}

// Without a manager every free function answers its neutral value and does nothing.
TEST(EnemyMgrWithout, NeutralAnswers)
{
    ASSERT_EQ(nullptr, pEnemyMgr);
    SEnemyCreateParam r = emgrkit::Record(0);
    KfVectorNNGL v = At(1.0f, 2.0f, 3.0f);
    const std::pair<const char*, std::function<double()>> rows[] = {
        {"CreateZako 0", [&] { return EnemyMgr_CreateZako(&r); }},
        {"CreateBoss 0", [&] { return EnemyMgr_CreateBoss(&r); }},
        {"KillBoss 0", [] { return EnemyMgr_KillBoss(); }},
        {"GetBossNowHP 0", [] { return EnemyMgr_GetBossNowHP(); }},
        {"KillZakoAll 0", [] { return EnemyMgr_KillZakoAll(); }},
        {"KillZakoFromID 0", [] { return EnemyMgr_KillZakoFromID(7); }},
        {"KillZakoBackAll 0", [] { return EnemyMgr_KillZakoBackAll(); }},
        {"KillZakoBackFromID 0", [] { return EnemyMgr_KillZakoBackFromID(7); }},
        {"ChangeModeAll 0", [] { return EnemyMgr_ChangeModeAll(7, 0); }},
        {"ChangeStateAll 0", [] { return EnemyMgr_ChangeStateAll(7, 0); }},
        {"IsBeforeShutterMoveOK 1", [] { return EnemyMgr_IsBeforeShutterMoveOK(); }},
        {"NumZakoCntBeforeShutter 0", [] { return EnemyMgr_NumZakoCntBeforeShutter(); }},
        {"GetNumAttack -1", [] { return EnemyMgr_GetNumAttack(); }},
        {"GetNumJump -1", [] { return EnemyMgr_GetNumJump(); }},
        {"GetNumCatched -1", [] { return EnemyMgr_GetNumCatched(); }},
        {"GetNumPushDown -1", [] { return EnemyMgr_GetNumPushDown(); }},
        {"GetNumPushDownAttack -1", [] { return EnemyMgr_GetNumPushDownAttack(); }},
        {"GetNumLynch 0", [] { return EnemyMgr_GetNumLynch(); }},
        {"GetNumLynchPerson 1", [] { return EnemyMgr_GetNumLynchPerson(); }},
        {"IsNowSpecialMode 0", [] { return EnemyMgr_IsNowSpecialMode(); }},
        {"IsCatchEnd 0", [] { return EnemyMgr_IsCatchEnd(); }},
        {"IsPushDownEnd 0", [] { return EnemyMgr_IsPushDownEnd(); }},
        {"IsLynchSpanLong 0", [] { return EnemyMgr_IsLynchSpanLong(); }},
        {"IsThrowing 0", [] { return EnemyMgr_IsThrowing(); }},
        {"GetThrowingEnemyFrameNo 0", [] { return EnemyMgr_GetThrowingEnemyFrameNo(); }},
        {"GetDistanceNearestZako 1e8", [] { return EnemyMgr_GetDistanceNearestZako(1); }},
        {"GetLynchEnemyCenter 0", [&] { return EnemyMgr_GetLynchEnemyCenter(&v); }},
        {"GetPushDownAttackEnemyCenter 0", [&] { return EnemyMgr_GetPushDownAttackEnemyCenter(&v); }},
        {"GetPushDownFirstEnemyPosition 0", [&] { return EnemyMgr_GetPushDownFirstEnemyPosition(&v); }},
        {"CanJumpAttack 0", [&] { return EnemyMgr_CanJumpAttack(nullptr, &v); }},
        {"SetUpMissile -1", [] { return EnemyMgr_SetUpMissile(nullptr); }},
        {"GetNumMissileCnt -1", [] { return EnemyMgr_GetNumMissileCnt(); }},
        {"KillMissileAll 0", [] { return EnemyMgr_KillMissileAll(); }},
        {"SetDiamante 0", [] { return EnemyMgr_SetDiamante(0, 193, 54, 55); }},
        {"GetDiamante 0", [] { return EnemyMgr_GetDiamante(0) ? 1.0 : 0.0; }},
        {"DeleteDiamante 0", [] { return EnemyMgr_DeleteDiamante(0); }},
        {"DeleteDiamanteAll 0", [] { return EnemyMgr_DeleteDiamanteAll(); }},
        {"SetTaigunSE 0", [] { return EnemyMgr_SetTaigunSE(1, 60.0f); }},
        {"IsAttackLock 0", [] { return EnemyMgr_IsAttackLock(); }},
        {"GetCatchPermission 0", [] { return EnemyMgr_GetCatchPermission(nullptr); }},
        {"GetPushDownPermission 0", [] { return EnemyMgr_GetPushDownPermission(nullptr, 0); }},
        {"GetPushDownAttackPermission 0", [] { return EnemyMgr_GetPushDownAttackPermission(nullptr); }},
        {"SetPlayerDamage 0", [] { return EnemyMgr_SetPlayerDamage(2, 1, nullptr); }},
    };
    for (const auto& [what, call] : rows) {
        const std::string name = what;
        const double want = std::stod(name.substr(name.rfind(' ') + 1));
        EXPECT_EQ(want, call()) << name;
    }
    EXPECT_EQ(1.0f, v.x) << "without a manager no query writes its answer";
    // The entry points that answer nothing do nothing either.
    EnemyMgr_ReleaseCatched();
    EnemyMgr_StartCrossFade();
    EnemyMgr_FinishCrossFade();
    EnemyMgr_BeforeShutterMoveEnable();
    EnemyMgr_BeforeShutterMoveDisable();
    EnemyMgr_BeforeShutterAllVanish();
    EnemyMgr_OpenedShutterAllVanish();
    EnemyMgr_ReleaseMissile(0);
    EnemyMgr_SetEnemyTextureLODBiasParam(1.0f);
    EnemyMgr_AttackLock();
    EXPECT_EQ(0, EnemyMgr_IsAttackLock());
    EnemyMgr_PushDownEnd(1);
    EXPECT_EQ(0, EnemyMgr_IsPushDownEnd());
}

// The counts of the moment: the boss counts by its word at any HP; a zako's push-down
// and push-down attack count only while it lives; attacking, jumping and catching zako
// count dead or alive; a killed zako counts until it is deleted.
TEST_F(EnemyMgrTest, CountsAndQueries)
{
    KitZako* a = Zako(At(0, 0, 20));
    KitZako* b = Zako(At(0, 0, 30));
    KitZako* c = Zako(At(0, 0, 40), ZAKO_REPEL_NONE, ENEMY_CF_BEFORE_SHUTTER);
    KitBoss* boss = Boss();
    ASSERT_TRUE(a && b && c && boss);
    a->m_bAttack = a->m_bJumping = a->m_bCatching = a->m_bPushDown = a->m_bPushDownAttack = 1;
    b->m_bAttack = b->m_bJumping = b->m_bCatching = b->m_bPushDown = b->m_bPushDownAttack = 1;
    b->m_HP = 0.0f;
    boss->m_HP = 0.0f;
    boss->m_bPushDown = boss->m_bPushDownAttack = boss->m_bAttack = 1;
    c->m_Mode = ENEMYMODE_Lynch;

    EXPECT_EQ(3, EnemyMgr_GetNumAttack());
    EXPECT_EQ(2, EnemyMgr_GetNumJump());
    EXPECT_EQ(2, EnemyMgr_GetNumCatched());
    EXPECT_EQ(2, EnemyMgr_GetNumPushDown());
    EXPECT_EQ(2, EnemyMgr_GetNumPushDownAttack());
    EXPECT_EQ(1, EnemyMgr_GetNumLynch());
    EXPECT_EQ(1, EnemyMgr_NumZakoCntBeforeShutter());
    EXPECT_EQ(1, EnemyMgr_IsNowSpecialMode());
    EXPECT_EQ(0.0f, EnemyMgr_GetBossNowHP());
    EXPECT_EQ(1, mgr->IsBossAlive(0));
    EXPECT_EQ(0, mgr->IsBossAlive(1));
    EXPECT_NEAR(20.0f, EnemyMgr_GetDistanceNearestZako(0), 1e-4);

    a->Kill();
    EXPECT_EQ(3, EnemyMgr_GetNumAttack()) << "killed, not yet deleted";
    frame.Frame();
    EXPECT_EQ(2, EnemyMgr_GetNumAttack());
    EXPECT_EQ(1, EnemyMgr_GetNumPushDown()) << "the dead zako does not push";
    EXPECT_NEAR(40.0f, EnemyMgr_GetDistanceNearestZako(0), 1e-4) << "the nearest with HP";

    EXPECT_EQ(1, EnemyMgr_KillBoss());
    EXPECT_EQ(1, EnemyMgr_KillZakoFromID(7));
    EXPECT_EQ(0, EnemyMgr_KillZakoFromID(8));
    frame.Frame();
    EXPECT_EQ(0, EnemyMgr_GetNumAttack());
    EXPECT_EQ(1e8f, EnemyMgr_GetDistanceNearestZako(1));
    EXPECT_EQ(0, EnemyMgr_KillZakoAll());

    EXPECT_EQ(38, CEnemyMgr::FlipZakoNode(27));
    EXPECT_EQ(27, CEnemyMgr::FlipZakoNode(38));
    EXPECT_EQ(31, CEnemyMgr::FlipZakoNode(31));
}

// Each rise of a count is told to the player manager once, in the next unpaused step:
// jumps, catches with the catch values and camera motion, push-downs and push-down
// attacks; a paused step tells nothing and keeps the stored counts.
TEST_F(EnemyMgrTest, RisesReportedOnce)
{
    KitZako* a = Zako(At(0, 0, 20));
    KitZako* b = Zako(At(0, 0, 30));
    ASSERT_TRUE(a && b);
    mgr->Main();
    EXPECT_TRUE(Log().empty());

    a->m_bJumping = 1;
    mgr->m_CatchKind = 0;
    mgr->Main();
    mgr->Main();
    EXPECT_EQ(std::vector<std::string>{"JumpingEnemy 0"}, Log());

    a->m_bJumping = 0;
    a->m_bCatching = 1;
    mgr->m_CatchGaugeClass = 11;
    mgr->m_CatchFactor = 0.6f;
    mgr->m_GachaLimitTime = 99.0f;
    mgr->Main();
    EXPECT_EQ(std::vector<std::string>{"CatchPlayer 0 11 0.6 99 camera -1 -1 -1"}, Log());

    frame.SetPause(1);
    b->m_bCatching = 1;
    mgr->Main();
    EXPECT_TRUE(Log().empty()) << "paused";
    frame.SetPause(0);
    mgr->SetCatchCameraMotion(60, 2, 30.0f);
    mgr->Main();
    EXPECT_EQ(std::vector<std::string>{"CatchPlayer 0 11 0.6 99 camera 60 2 30"}, Log());
    EXPECT_EQ(0, EnemyMgr_IsCatchEnd());
    a->m_bCatching = b->m_bCatching = 0;
    EXPECT_EQ(1, EnemyMgr_IsCatchEnd()) << "the last step saw catches, none now";

    mgr->Main();
    mgr->SetCatchCameraMotion(60, -1, 30.0f);
    a->m_bCatching = 1;
    mgr->Main();
    EXPECT_EQ(std::vector<std::string>{"CatchPlayer 0 11 0.6 99 camera -1 -1 -1"}, Log())
        << "a half-set camera motion is none";

    a->m_bPushDown = 1;
    mgr->Main();
    b->m_bPushDown = 1;
    mgr->Main();
    b->m_bPushDown = 0;
    b->m_bPushDownAttack = 1;
    mgr->Main();
    EXPECT_EQ((std::vector<std::string>{"StartPushDown", "StartPushDown", "PushDownAttackPlayer"}), Log());

    EnemyMgr_PushDownEnd(0);
    EXPECT_EQ(1, EnemyMgr_IsPushDownEnd());
    mgr->Main();
    EXPECT_EQ(1, EnemyMgr_IsPushDownEnd()) << "still seen in the next step";
    mgr->Main();
    EXPECT_EQ(0, EnemyMgr_IsPushDownEnd());
}

// The push-down time grows while anyone pushes and scales the push power past 600.
TEST_F(EnemyMgrTest, PushDownTimeScalesThePower)
{
    KitZako* a = Zako(At(0, 0, 20));
    ASSERT_NE(nullptr, a);
    a->m_bPushDown = 1;
    frame.SetStep(100.0f);
    for (int i = 0; i < 9; ++i)
        mgr->Main();
    EXPECT_FLOAT_EQ(900.0f, mgr->m_PushDownTime);
    mgr->InputPushDownPower(2.0f);
    a->m_bPushDown = 0;
    mgr->Main();
    EXPECT_EQ(0.0f, mgr->m_PushDownTime);
    mgr->InputPushDownPower(2.0f);
    EXPECT_EQ((std::vector<std::string>{"StartPushDown", "InputPushDownPower 3", "InputPushDownPower 2"}), Log());
}

// The soft pass against a double-precision reference over every pair of a crowd:
// equal priorities both move at 0.04, different ones only the lower at 0.08, priority 8
// never; the dead, the other kinds and zako on one spot stay.
TEST_F(EnemyMgrTest, SoftPushApart)
{
    struct Z {
        float x, z;
        int priority;
        int kind;
        float hp;
    };
    const Z crowd[] = {
        {0.0f, 0.0f, 1, ZAKO_REPEL_SOFT, 90.0f}, {2.0f, 0.5f, 1, ZAKO_REPEL_SOFT, 90.0f},
        {0.5f, 3.0f, 3, ZAKO_REPEL_SOFT, 90.0f}, {-1.0f, 1.0f, 8, ZAKO_REPEL_SOFT, 90.0f},
        {1.0f, -1.0f, 1, ZAKO_REPEL_SOFT, 0.0f}, {-1.5f, -1.5f, 1, ZAKO_REPEL_FIRM, 90.0f},
        {20.0f, 0.0f, 1, ZAKO_REPEL_SOFT, 90.0f}, {20.0f, 0.0f, 1, ZAKO_REPEL_SOFT, 90.0f},
    };
    std::vector<KitZako*> z;
    for (const Z& c : crowd) {
        z.push_back(Zako(At(c.x, 1.0f, c.z), c.kind));
        ASSERT_NE(nullptr, z.back());
        z.back()->m_RepelPriority = c.priority;
        z.back()->m_HP = c.hp;
        z.back()->m_Pos.x += 0.25f; // moved since the frame began: the pass measures the start
    }
    const double step = 1.5;
    frame.SetStep(float(step));
    std::vector<DVec> want;
    for (KitZako* k : z)
        want.push_back(D(k->m_Pos));
    for (size_t i = 0; i < z.size(); ++i)
        for (size_t j = i + 1; j < z.size(); ++j) {
            const Z &a = crowd[i], &b = crowd[j];
            if (a.kind != ZAKO_REPEL_SOFT || b.kind != ZAKO_REPEL_SOFT || a.hp <= 0 || b.hp <= 0)
                continue;
            const double dx = double(b.x) - a.x, dz = double(b.z) - a.z, d = std::sqrt(dx * dx + dz * dz);
            const double reach = 0.75 * 9.0;
            if (!(d > 0 && d < reach))
                continue;
            const double k = (reach - d) / d * step * (a.priority == b.priority ? 0.04 : 0.08);
            if (b.priority < 8 && b.priority <= a.priority) {
                want[j].x += dx * k;
                want[j].z += dz * k;
            }
            if (a.priority < 8 && a.priority <= b.priority) {
                want[i].x -= dx * k;
                want[i].z -= dz * k;
            }
        }
    mgr->MainOut();
    for (size_t i = 0; i < z.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectAt(want[i], z[i]->m_Pos);
    }
    EXPECT_EQ(crowd[3].x + 0.25f, z[3]->m_Pos.x) << "priority 8 stays";
    EXPECT_NE(crowd[0].x + 0.25f, z[0]->m_Pos.x) << "the first moved";

    frame.SetPause(1);
    const KfVectorNNGL before = z[0]->m_Pos;
    mgr->MainOut();
    EXPECT_EQ(before.x, z[0]->m_Pos.x) << "paused";
}

// The firm pass: in three dimensions, a quarter of the overlap each way, HP not tested,
// not in mode End, repel enabled.
TEST_F(EnemyMgrTest, FirmPushApart)
{
    struct Z {
        KfVectorNNGL at;
        int repel;
        int mode;
        float hp;
    };
    const Z crowd[] = {
        {At(0, 0, 10), 1, ENEMYMODE_Wait, 90.0f},
        {At(3, 2, 11), 1, ENEMYMODE_Wait, 0.0f},
        {At(-2, 0, 12), 0, ENEMYMODE_Wait, 90.0f},
        {At(1, 0, 8), 1, ENEMYMODE_End, 90.0f},
        {At(1, -1, 9), 1, ENEMYMODE_Walk, 90.0f},
    };
    std::vector<KitZako*> z;
    for (const Z& c : crowd) {
        z.push_back(Zako(c.at, ZAKO_REPEL_FIRM));
        ASSERT_NE(nullptr, z.back());
        z.back()->m_bRepel = c.repel;
        z.back()->m_Mode = c.mode;
        z.back()->m_HP = c.hp;
    }
    std::vector<DVec> want;
    for (const Z& c : crowd)
        want.push_back(D(c.at));
    for (size_t i = 0; i < z.size(); ++i)
        for (size_t j = i + 1; j < z.size(); ++j) {
            if (!crowd[i].repel || !crowd[j].repel || crowd[i].mode == ENEMYMODE_End || crowd[j].mode == ENEMYMODE_End)
                continue;
            const DVec a = want[i], b = want[j];
            const double ux = a.x - b.x, uy = a.y - b.y, uz = a.z - b.z;
            const double d = std::sqrt(ux * ux + uy * uy + uz * uz);
            if (!(d < 9.0) || d <= 0)
                continue;
            const double k = (9.0 - d) * 0.25 / d;
            want[i] = {a.x + ux * k, a.y + uy * k, a.z + uz * k};
            want[j] = {b.x - ux * k, b.y - uy * k, b.z - uz * k};
        }
    mgr->MainOut();
    for (size_t i = 0; i < z.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectAt(want[i], z[i]->m_Pos);
    }
    EXPECT_NE(3.0f, z[1]->m_Pos.x) << "the dead zako was pushed";
}

// With the camera locked on the enemies, zako beyond a player on that player's side
// take that player, the others balance the two counts; a lopsided crowd is
// rebalanced only once the 90-unit timer has run out.
TEST_F(EnemyMgrTest, TargetSpreading)
{
    players.p0 = At(-5, 0, 0);
    players.p1 = At(5, 0, 0);
    const KfVectorNNGL at[] = {At(-8, 0, 10), At(8, 0, 10), At(0, 0, 10), At(1, 0, 12), At(-9, 0, 14)};
    std::vector<KitZako*> z;
    for (const KfVectorNNGL& p : at)
        z.push_back(Zako(p));
    // The reference: sides first, then the undecided alternate to the smaller count.
    std::vector<int> want;
    int c0 = 0, c1 = 0;
    const DVec m = {0, 0, 0};
    for (const KfVectorNNGL& p : at) {
        const double d0 = (p.x - -5.0) * (-5.0 - m.x) + (p.z - 0.0) * (0.0 - m.z);
        const double d1 = (p.x - 5.0) * (5.0 - m.x) + (p.z - 0.0) * (0.0 - m.z);
        want.push_back(d0 > 0 ? 0 : d1 > 0 ? 1 : 2);
        c0 += want.back() == 0;
        c1 += want.back() == 1;
    }
    for (int& t : want)
        if (t == 2)
            t = c1 < c0 ? (++c1, 1) : (++c0, 0);

    mgr->Main();
    for (KitZako* k : z)
        EXPECT_EQ(2, k->m_TargetPlayer) << "the camera is not locked";
    CameraMode(CAMCTRL_MODE_ENMLOCK);
    mgr->Main();
    for (size_t i = 0; i < z.size(); ++i)
        EXPECT_EQ(want[i], z[i]->m_TargetPlayer) << i;
    EXPECT_EQ(90.0f, mgr->m_TargetTimer);

    for (KitZako* k : z)
        k->m_TargetPlayer = 1;
    frame.SetStep(45.0f);
    mgr->Main();
    EXPECT_EQ(1, z[0]->m_TargetPlayer) << "the timer still runs";
    mgr->Main();
    EXPECT_EQ(want[0], z[0]->m_TargetPlayer) << "rebalanced once it ran out";
}

// The crowd's centre, weighted by nearness, camera weight and facing, against a
// double-precision reference; strict leaves out the far, the loose form keeps every
// zako at 0.1 (squared when facing sideways); the boss joins when asked.
TEST_F(EnemyMgrTest, EnemyCenter)
{
    struct Z {
        KfVectorNNGL at;
        float camWeight;
        int side;
        float hp;
    };
    const Z crowd[] = {
        {At(0, 0, 20), 1.0f, 2, 90.0f},
        {At(10, 2, 50), 0.5f, 2, 90.0f},
        {At(-20, 0, 120), 1.0f, 0, 90.0f},
        {At(5, 0, 30), 1.0f, 1, 90.0f},
        {At(50, 0, 50), 1.0f, 2, 0.0f},
    };
    for (const Z& c : crowd) {
        KitZako* k = Zako(c.at);
        ASSERT_NE(nullptr, k);
        k->m_bCenterFromPos = 1;
        k->m_CamWeight = c.camWeight;
        k->m_FacingSide = c.side;
        k->m_HP = c.hp;
    }
    KitBoss* boss = Boss();
    ASSERT_NE(nullptr, boss);
    boss->m_bCenterFromPos = 1;
    boss->m_Pos = At(0, 5, 60);

    auto reference = [&](double radius, bool strict, bool withBoss, DVec* out) {
        double sx = 0, sy = 0, sz = 0, total = 0;
        auto add = [&](const KfVectorNNGL& p, double camWeight, int side) {
            const double dist = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
            double w = radius <= 0 ? 0 : std::max(0.0, (radius - dist) / radius);
            w *= camWeight;
            w = strict ? std::max(w, 0.0) : std::max(w, 0.1);
            if (side != 2)
                w *= w;
            sx += p.x * w;
            sy += p.y * w;
            sz += p.z * w;
            total += w;
        };
        for (const Z& c : crowd)
            if (c.hp > 0)
                add(c.at, c.camWeight, c.side);
        if (withBoss)
            add(At(0, 5, 60), 1.0, 2);
        if (total <= 0)
            return 0;
        *out = {sx / total, sy / total, sz / total};
        return 1;
    };
    struct Case {
        float radius;
        unsigned strict, withBoss;
    };
    const Case cases[] = {{100, 0, 0}, {100, 1, 0}, {100, 0, 1}, {40, 1, 1}, {10, 0, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(emgrkit::Fmt("radius %g strict %g boss %g", c.radius, c.strict, c.withBoss));
        DVec want{};
        const int found = reference(c.radius, c.strict, c.withBoss, &want);
        KfVectorNNGL got;
        ASSERT_EQ(found, mgr->GetEnemyCenter(&got, c.radius, c.strict, c.withBoss));
        if (found)
            ExpectAt(want, got);
    }
    KfVectorNNGL got;
    EXPECT_EQ(0, mgr->GetEnemyCenter(&got, 10.0f, 1, 0)) << "strict and everyone beyond the radius";
}

// Without living zako the loose centre falls back on the present ones (staying to the
// end) whatever their HP; with none present there is no centre.
TEST_F(EnemyMgrTest, EnemyCenterOfTheStaying)
{
    KitZako* a = Zako(At(4, 0, 20), ZAKO_REPEL_NONE, ENEMY_CF_SAIGOMADE);
    KitZako* b = Zako(At(8, 0, 20));
    ASSERT_TRUE(a && b);
    a->m_bCenterFromPos = b->m_bCenterFromPos = 1;
    a->m_HP = b->m_HP = 0.0f;
    KfVectorNNGL got;
    ASSERT_EQ(1, mgr->GetEnemyCenter(&got, 100.0f, 0, 0));
    const double wa = (100.0 - std::sqrt(416.0)) / 100.0, wb = (100.0 - std::sqrt(464.0)) / 100.0;
    ExpectAt({(4 * wa + 8 * wb) / (wa + wb), 0, 20}, got);
    a->m_Mode = ENEMYMODE_End;
    EXPECT_EQ(0, mgr->GetEnemyCenter(&got, 100.0f, 0, 0));
}

// The horde sound: one of three sounds on a handle of its own, stopped and freed when
// its time has run out; none without time or without a free handle; a kind outside 0
// to 2 is drawn from the integer stream.
TEST_F(EnemyMgrTest, HordeSound)
{
    RecordingSoundMgr sound;
    sound.Open();
    EXPECT_EQ(0, EnemyMgr_SetTaigunSE(1, 0.0f));
    EXPECT_EQ(-1, mgr->m_TaigunHandle);
    EXPECT_EQ(1, EnemyMgr_SetTaigunSE(1, 60.0f));
    EXPECT_EQ(std::vector<int>{1 << 16 | 11019}, RecordingSoundMgr::Cues());
    const int handle = mgr->m_TaigunHandle;
    ASSERT_NE(-1, handle);
    frame.SetStep(30.0f);
    mgr->Main();
    EXPECT_EQ(handle, mgr->m_TaigunHandle);
    EXPECT_TRUE(g_kit.Lines("Stop").empty());
    mgr->Main();
    EXPECT_EQ(-1, mgr->m_TaigunHandle) << "stopped after 60 units";
    EXPECT_EQ(1u, g_kit.Lines("Stop").size());

    for (uint64_t seed : {5ull, 6ull, 7ull}) {
        uint64_t copy = seed;
        const int kind = int(ZellRandomStep(&copy) % 3u);
        ZellRandomSeedI(seed);
        ASSERT_EQ(1, EnemyMgr_SetTaigunSE(7, 60.0f));
        EXPECT_EQ(std::vector<int>{1 << 16 | (11018 + kind)}, RecordingSoundMgr::Cues()) << seed;
    }

    // With every handle taken the sound is not started.
    frame.SetStep(60.0f);
    mgr->Main();
    ASSERT_EQ(-1, mgr->m_TaigunHandle);
    std::vector<int> taken;
    for (int h; (h = SoundMgr_SeGetPlyHandle()) != -1;)
        taken.push_back(h);
    EXPECT_EQ(0, EnemyMgr_SetTaigunSE(0, 60.0f));
    EXPECT_EQ(-1, mgr->m_TaigunHandle);
    EXPECT_TRUE(RecordingSoundMgr::Cues().empty());
    for (int h : taken)
        SoundMgr_SeFreePlyHandle(h);
    sound.Close();
}

// The camera, the players and the enemy base read this manager through their default
// neighbours; the camera passes (out, strict, reach, withBoss), the manager takes the
// reach first.
TEST_F(EnemyMgrTest, NeighboursReadTheManager)
{
    KitZako* a = Zako(At(0, 0, 20), ZAKO_REPEL_NONE, ENEMY_CF_BEFORE_SHUTTER | ENEMY_CF_SAIGOMADE);
    KitZako* b = Zako(At(4, 0, 60));
    KitBoss* boss = Boss();
    ASSERT_TRUE(a && b && boss);
    a->m_bCenterFromPos = b->m_bCenterFromPos = 1;
    a->m_bCatching = 1;
    a->m_HP = 0.5f;
    b->m_bMirror = 1;
    b->m_bJumping = 1;

    CamCtrlNeighbours* camera = CamCtrlMgr_GetNeighbours();
    CamCtrlEnemy seen{};
    ASSERT_EQ(1, camera->GetEnemy(0, &seen));
    EXPECT_EQ(1, seen.hp) << "any HP above 0 is living";
    EXPECT_EQ(CAMCTRL_ENEMY_SHUTTER_WAIT | CAMCTRL_ENEMY_SAIGOMADE | CAMCTRL_ENEMY_CATCHING, seen.flags);
    ASSERT_EQ(1, camera->GetEnemy(1, &seen));
    EXPECT_EQ(CAMCTRL_ENEMY_JUMPING | CAMCTRL_ENEMY_MIRROR, seen.flags);
    EXPECT_EQ(60.0f, seen.pos.z);
    EXPECT_EQ(1, camera->GetEnemy(CAMCTRL_BOSS_SLOT, &seen));
    EXPECT_EQ(0, camera->GetEnemy(2, &seen));
    EXPECT_EQ(1, camera->IsBossAlive(1));
    EXPECT_EQ(1, camera->GetNumJump());
    EXPECT_EQ(1, camera->GetNumCatched());
    KfVectorNNGL viaCamera, direct;
    ASSERT_EQ(1, camera->GetEnemyCenter(&viaCamera, 1, 40.0f, 0));
    ASSERT_EQ(1, mgr->GetEnemyCenter(&direct, 40.0f, 1, 0));
    ExpectNear(direct, viaCamera, 0.0);
    EXPECT_EQ(0, camera->GetEnemyCenter(&viaCamera, 1, 10.0f, 0)) << "strict, everyone beyond 10";

    EXPECT_EQ(0, PlayerMgrNeighbours()->IsCatchEnd()) << "a catches";
    a->m_bCatching = 0;
    mgr->m_NumCatching = 1;
    EXPECT_EQ(1, PlayerMgrNeighbours()->IsCatchEnd());
    PlayerMgrNeighbours()->PushDownEnd(1);
    EXPECT_EQ(1, EnemyMgr_IsPushDownEnd());

    EnemyMgr_AttackLock();
    EXPECT_EQ(1, EnemyMgr_IsAttackLock());
    EnemyMgr_BeforeShutterMoveDisable();
    EXPECT_EQ(0, EnemyMgr_IsBeforeShutterMoveOK());
    EXPECT_EQ(static_cast<CEnemyBase*>(b), EnemyNeighbours()->Zako(1));
    EXPECT_EQ(nullptr, EnemyNeighbours()->Zako(ENEMYMGR_ZAKO_MAX));
}
