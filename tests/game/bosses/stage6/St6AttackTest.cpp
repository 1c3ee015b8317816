// The stage-6 boss's attackers and attacks over the real enemy manager, boss manager
// and camera controller, with the figure bank the content kit writes (bank 187 without
// its pictures, the fight's effect set in slot 0), a recording player side (catch,
// swing rate, release, damage) and seeded random streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/bosses/stage6/St6Axe.h"
#include "game/bosses/stage6/St6Boss.h"
#include "game/bosses/stage6/St6Dragon.h"
#include "game/bosses/stage6/St6IceRock.h"
#include "game/bosses/stage6/St6Lump.h"
#include "game/frame/app/GameMath.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"
#include "tests/game/bosses/St4BossKit.h"
#include "tests/game/bosses/stage6/St6BossKit.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tools/contentkit/content/CkStage6Boss.h"
#include "tools/contentkit/content/CkStage6Camera.h"

namespace st6attack {

char g_package[64] = {};

// The player side: where they stand, whether they are caught, how they shake, and
// what reaches them.
class Players : public RecordingEnemyMgrNeighbours {
public:
    float SwingRate() override { return swing; }
    void ReleasePlayer() override { log.push_back("Release"); }
    float swing = 0.0f;
};

HitMsgParam Shot(const KfVectorNNGL& at, const KfVectorNNGL& dir, int part = 0)
{
    HitMsgParam m{};
    m.m_MsgKind = HITMSG_SHOT;
    m.m_Owner = 0;
    m.m_PartCode = part;
    m.m_Pos[0] = at.x, m.m_Pos[1] = at.y, m.m_Pos[2] = at.z;
    m.m_Dir[0] = dir.x, m.m_Dir[1] = dir.y, m.m_Dir[2] = dir.z;
    return m;
}
HitMsgParam Blast() { return Shot(KfPoint(0, 0, 0), KfDirection(0, 0, 1), -1); }

KfVectorNNGL At(const KfMatrixNNGL& m) { return KfPoint(m.m[12], m.m[13], m.m[14]); }

class St6AttackTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        ConfigMgr_Init(640, 480);
        frame.SetMode(st4kit::kModeGame);
        ASSERT_EQ(1, frame.LoadBank(St6KitBank(30.0f)));
        ASSERT_EQ(1, frame.LoadBank(CkSt6CameraBank()));
        sound.Open();
        SoundMgr_SeEntryPackExec(85, g_package, sizeof g_package);
        new_CamCtrlMgr(frame.ModeTask());
        new CAttackColliMgr(frame.ModeTask());
        mgr = new CEnemyMgr(frame.ModeTask());
        EnemyMgrNeighbours_Install(&players);
        players.now = 0;
        players.both = KfPoint(0.0f, 30.0f, 300.0f);
        new CBossMgr(frame.ModeTask());
        pBossMgr->SetDiamante(0, ST6BOSS_BANK, 0, 1);
        side = std::make_unique<St4SideGame>();
        side->game->m_Difficulty = 0;
        savedSeed = ZellRandomSeed(0x5EEDULL);
        savedSeedI = ZellRandomSeedI(0x5EEDULL);
    }
    void TearDown() override
    {
        frame.Close();
        EnemyMgrNeighbours_Install(nullptr);
        ZellRandomSeed(savedSeed);
        ZellRandomSeedI(savedSeedI);
        sound.Close();
        side.reset();
        ConfigMgr_Finish();
        EffectTest::TearDown();
    }

    CST6BOSSAI* InPhase(int phase)
    {
        SEnemyCreateParam r = enemykit::Record(ST6BOSS_TYPE, ST6BOSS_Init);
        if (!mgr->CreateBoss(&r))
            return nullptr;
        auto* boss = static_cast<CST6BOSSAI*>(mgr->m_pBoss);
        phase == 0 ? boss->Phase01() : boss->Phase02();
        Frames(2);
        return boss;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame(false);
    }
    // A straight path from (0, 0, 0) to (0, 0, length) in steps of `points`.
    static SMovePoint Straight(float length)
    {
        SMovePoint p;
        St6_IceRockPath(p, 0, 0, KfPoint(0, 0, 0), KfPoint(0, 0, length + DistanceOffset));
        return p;
    }

    CEnemyMgr* mgr = nullptr;
    Players players;
    RecordingSoundMgr sound;
    std::unique_ptr<St4SideGame> side;

private:
    uint64_t savedSeed = 0, savedSeedI = 0;
};

// ---- Ice rocks ----

// A double-precision Catmull-Rom over the same doubled points, placed as the throw is.
struct Vec3 {
    double x, y, z;
};
Vec3 ModelPoint(const std::vector<Vec3>& pts, double dist)
{
    std::vector<double> d(pts.size(), 0.0);
    const size_t n = pts.size() - 2;
    for (size_t j = 2; j <= n; ++j)
        d[j] = d[j - 1] + std::sqrt(std::pow(pts[j].x - pts[j - 1].x, 2) + std::pow(pts[j].y - pts[j - 1].y, 2) +
                                    std::pow(pts[j].z - pts[j - 1].z, 2));
    for (size_t i = 2; i <= n; ++i) {
        if (d[i] <= dist)
            continue;
        const double t = (dist - d[i - 1]) / (d[i] - d[i - 1]);
        const double t2 = t * t, t3 = t2 * t;
        const double c[4] = {-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1.0, -1.5 * t3 + 2.0 * t2 + 0.5 * t,
                             0.5 * t3 - 0.5 * t2};
        Vec3 out{0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            out.x += c[k] * pts[i - 2 + k].x;
            out.y += c[k] * pts[i - 2 + k].y;
            out.z += c[k] * pts[i - 2 + k].z;
        }
        return out;
    }
    return pts[n];
}

TEST_F(St6AttackTest, IceRockPathsFollowADoublePrecisionCatmullRom)
{
    const double roots[4][5][2] = {{{0, 0}, {0, 1}},
                                   {{0, 0}, {1, 0.3}, {0.1, 1}},
                                   {{0, 0}, {0.4, 0.3}, {-0.2, 0.3}, {0.4, 0.3}, {0.1, 1}},
                                   {{0, 0}, {0.4, 0.5}, {0, 0.6}, {0, 1}}};
    const int counts[4] = {2, 3, 5, 4};
    const KfVectorNNGL hand = KfPoint(10.0f, 50.0f, -5.0f), target = KfPoint(60.0f, 20.0f, 240.0f);
    const double dx = 50, dy = -30, dz = 245, len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double yaw = std::atan2(dx, dz);
    for (int hand01 : {0, 1})
        for (int root = 0; root < 4; ++root) {
            SMovePoint path;
            ASSERT_TRUE(St6_IceRockPath(path, hand01, root, hand, target));
            EXPECT_EQ(counts[root] + 2, path.count);
            std::vector<Vec3> pts;
            for (int i = 0; i < counts[root]; ++i) {
                const double x = roots[root][i][0] * (hand01 ? -30.0 : 30.0), z = roots[root][i][1] * (len - 20.0);
                pts.push_back({10 + x * std::cos(yaw) + z * std::sin(yaw), 50, -5 - x * std::sin(yaw) + z * std::cos(yaw)});
            }
            pts.insert(pts.begin(), pts.front());
            pts.push_back(pts.back());
            for (float dist = 0.0f; dist < path.point[path.count - 2].dist + 40.0f; dist += 20.0f) {
                const KfVectorNNGL got = St6_IceRockPathPoint(path, dist);
                const Vec3 want = ModelPoint(pts, dist);
                EXPECT_NEAR(want.x, got.x, 0.05) << hand01 << " " << root << " " << dist;
                EXPECT_NEAR(want.y, got.y, 0.05) << hand01 << " " << root << " " << dist;
                EXPECT_NEAR(want.z, got.z, 0.05) << hand01 << " " << root << " " << dist;
            }
        }
    SMovePoint path;
    EXPECT_FALSE(St6_IceRockPath(path, 2, 0, hand, target));
    EXPECT_FALSE(St6_IceRockPath(path, 0, 4, hand, target));
}

// A piece stands 20 further each time the newest settles (15 frames of start); four
// at most; the end of the path tells the boss once. An empty slot counts as settled.
TEST_F(St6AttackTest, TheRingAdvancesAsPiecesSettleAndReachesTheEnd)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    auto* head = new CIceRockHead(boss, Straight(100.0f), 30.0f);
    EXPECT_EQ(1, head->m_Index);
    EXPECT_FLOAT_EQ(20.0f, head->m_Distance);
    // The spline between doubled ends is not spaced by length: t 0.2 of the way.
    EXPECT_NEAR(15.2f, head->m_pRock[1]->m_Matrix.m[14], 1e-3f);
    EXPECT_EQ(1, boss->AttackersLeft());
    std::vector<int> advances;
    int most = 0;
    for (int f = 1; f <= 120 && !head->m_Reached; ++f) {
        const float before = head->m_Distance;
        Frames(1);
        most = std::max(most, int(CIceRock::m_CreatedNumber));
        if (head->m_Distance > before)
            advances.push_back(f);
    }
    // 40, 60, 80, 100, and 120 (held at the end point), since only a distance beyond
    // the length counts as the end.
    ASSERT_EQ(5u, advances.size());
    for (size_t i = 1; i < advances.size(); ++i)
        EXPECT_EQ(advances[1] - advances[0], advances[i] - advances[i - 1]);
    EXPECT_GE(advances[1] - advances[0], 15);
    EXPECT_LE(advances[1] - advances[0], 17);
    EXPECT_EQ(4, most);
    Frames(40);
    EXPECT_EQ(1, head->m_Reached);
    EXPECT_EQ(1, boss->m_IceRockReached);
    EXPECT_FLOAT_EQ(120.0f, head->m_Distance);
    EXPECT_NEAR(100.0f, head->m_pRock[head->m_Index]->m_Matrix.m[14], 1e-3f);

    // The newest piece gone (as if it could not be made): the head goes on.
    auto* second = new CIceRockHead(boss, Straight(100.0f), 30.0f);
    second->m_pRock[second->m_Index]->Kill();
    ASSERT_EQ(nullptr, second->m_pRock[second->m_Index]);
    Frames(1);
    EXPECT_FLOAT_EQ(40.0f, second->m_Distance);
}

// Two heads share the cancel value; damage counts only on the newest piece, capped at
// the head's hit points; a head left at 0 stays whole (fully red) until the next hit.
TEST_F(St6AttackTest, IceRockDamageDrainsTheGaugeByTheHeadsHitPoints)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    boss->CancelStart(40.0f);
    auto* a = new CIceRockHead(boss, Straight(200.0f), 20.0f);
    auto* b = new CIceRockHead(boss, Straight(200.0f), 20.0f);
    Frames(20); // a second piece each
    CIceRock* older = a->m_pRock[1];
    ASSERT_NE(older, a->m_pRock[a->m_Index]);
    HitMsgParam blast = Blast();
    older->ColliHitMsg(&blast);
    EXPECT_FLOAT_EQ(20.0f, a->m_Hp);
    // A shot at the newest piece's centre: 1 + cosine 1.
    CIceRock* newest = a->m_pRock[a->m_Index];
    const KfVectorNNGL c = At(newest->m_Matrix);
    HitMsgParam centre = Shot(KfPoint(c.x, c.y, c.z - 5.0f), KfDirection(0, 0, 1));
    newest->ColliHitMsg(&centre);
    EXPECT_NEAR(18.0f, a->m_Hp, 1e-4f);
    EXPECT_NEAR(38.0f, boss->m_CancelHp, 1e-4f);
    newest->ColliHitMsg(&blast);
    EXPECT_TRUE(a->IsKilled());
    EXPECT_STREQ("CIceRock::Broken", newest->m_State.cur.name);
    EXPECT_TRUE(older->IsKilled());
    EXPECT_NEAR(20.0f, boss->m_CancelHp, 1e-4f);
    // Exactly the rest: whole at 0, fully red; the next hit shatters and drains nothing.
    CIceRock* bNewest = b->m_pRock[b->m_Index];
    b->Damage(bNewest, 20.0f);
    EXPECT_FALSE(b->IsKilled());
    EXPECT_FLOAT_EQ(0.0f, b->m_Hp);
    EXPECT_FLOAT_EQ(0.0f, boss->m_CancelHp);
    Frames(1);
    bNewest = b->m_pRock[b->m_Index];
    ASSERT_NE(nullptr, bNewest->m_Effect.m_trunk);
    EXPECT_FLOAT_EQ(0.0f, bNewest->m_Effect.m_trunk->m_trunkStatus.color.g);
    EXPECT_FLOAT_EQ(1.0f, bNewest->m_Effect.m_trunk->m_trunkStatus.color.r);
    b->Damage(bNewest, 1.0f);
    EXPECT_TRUE(b->IsKilled());
    EXPECT_EQ(1, boss->CancelIsSuccess());
}

// Destroy shatters the newest piece with its sound and effect and removes the others;
// Kill removes every piece quietly. Broken pieces end by their effect or after 40.
TEST_F(St6AttackTest, IceRockDestroyAgainstKill)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    auto* a = new CIceRockHead(boss, Straight(200.0f), 20.0f);
    auto* b = new CIceRockHead(boss, Straight(200.0f), 20.0f);
    Frames(40);
    ASSERT_EQ(6, CIceRock::m_CreatedNumber);
    RecordingSoundMgr::Cues();
    a->Destroy();
    b->Kill();
    std::vector<int> cues;
    for (int id : RecordingSoundMgr::Cues())
        cues.push_back(id & 0xFFFF);
    EXPECT_EQ(1, std::count(cues.begin(), cues.end(), 0x1A));
    Frames(2);
    EXPECT_EQ(1, CIceRock::m_CreatedNumber);
    EXPECT_EQ(0, boss->AttackersLeft());
    Frames(40);
    EXPECT_EQ(0, CIceRock::m_CreatedNumber);
    EXPECT_EQ(0, CIceRockHead::CreatedNumber);
}

// Without the fight's effect set nothing starts an effect: a shattered piece ends by its
// 40 frames, a destroyed axe at once.
TEST_F(St6AttackTest, WithoutTheEffectSetBrokenPiecesEndByTimeAndTheAxeAtOnce)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    // The boss's own effects hold trunks of the set: they end before the set goes.
    for (CEffect* e : {&boss->m_BodyEffect, &boss->m_PhaseEffect1, &boss->m_PhaseEffect2, &boss->m_GachaEffect})
        e->End();
    BossMgr_InitDiamante();
    auto* head = new CIceRockHead(boss, Straight(100.0f), 20.0f);
    CIceRock* piece = head->m_pRock[head->m_Index];
    EXPECT_EQ(nullptr, piece->m_Effect.m_trunk);
    head->Destroy();
    Frames(38);
    EXPECT_FALSE(piece->IsKilled());
    EXPECT_EQ(1, CIceRock::m_CreatedNumber);
    Frames(4);
    EXPECT_EQ(0, CIceRock::m_CreatedNumber);
    auto* axe = new CAxe(boss);
    axe->Start();
    EXPECT_EQ(nullptr, axe->m_Effect.m_trunk);
    axe->Destroy();
    EXPECT_TRUE(axe->IsKilled());
}

// ---- The model object ----

// The motion stops on its last frame, the material motion wraps, and a node matrix
// can be read at a past frame: the axe's throw, held at the hand, halfway through its
// flight and at its stop.
TEST_F(St6AttackTest, ObjectClampsItsMotionWrapsItsMaterialAndReadsPastNodes)
{
    const std::vector<CkPathKey> path = CkSt6AxeThrowPath();
    ASSERT_GE(path.size(), 3u);
    // Held through the wind-up (keys 0 and 1), thrown to its stop (key 2), standing there.
    const CkPathKey &held = path[0], &thrown = path[1], &reached = path[2], &stopped = path.back();
    CObject3D o;
    o.SetObject(ST6BOSS_BANK, 6, ST6BOSS_BANK, 3);
    ASSERT_NE(nullptr, o.m_pObject);
    ASSERT_NE(nullptr, o.m_pMatMotion);
    o.SetMotion(ST6BOSS_BANK, CK_ST6BOSS_AXE_THROW);
    EXPECT_FLOAT_EQ(float(CK_ST6BOSS_AXE_THROW_FRAMES), o.GetMotionFrameMax());
    for (int i = 0; i < 500; ++i)
        o.Main();
    EXPECT_FLOAT_EQ(float(CK_ST6BOSS_AXE_THROW_FRAMES), o.GetMotionFrame());
    EXPECT_NEAR(500.0f - 480.0f, o.m_MatFrame, 1e-3f);
    o.SetMaterialMotionFrameRate(0.5f);
    EXPECT_FLOAT_EQ(30.0f, o.m_MatFrame);
    KfMatrixNNGL world;
    KfUnitMatrix(&world);
    const KfVectorNNGL shift = KfPoint(10.0f, 0.0f, 0.0f);
    KfSetMatrixTranslation(&world, &shift);
    o.SetMatrix(world);
    KfMatrixNNGL at0, flying, now;
    o.GetNodeMatrixFrame(at0, 1, held.frame);
    o.GetNodeMatrixFrame(flying, 1, (thrown.frame + reached.frame) / 2.0f);
    o.GetNodeMatrix(now, 1);
    EXPECT_NEAR(10.0f + held.at.x, at0.m[12], 1e-3f);
    EXPECT_NEAR((thrown.at.y + reached.at.y) / 2.0f - held.at.y, flying.m[13] - at0.m[13], 1e-2f);
    EXPECT_NEAR((thrown.at.z + reached.at.z) / 2.0f - held.at.z, flying.m[14] - at0.m[14], 1e-2f);
    EXPECT_NEAR(stopped.at.y - held.at.y, now.m[13] - at0.m[13], 1e-2f);
    EXPECT_NEAR(stopped.at.z - held.at.z, now.m[14] - at0.m[14], 1e-2f);
    // Without a material motion the rate does nothing; without an object the world.
    CObject3D plain;
    plain.SetObject(ST6BOSS_BANK, 14);
    plain.SetMaterialMotionFrameRate(1.0f);
    EXPECT_FLOAT_EQ(0.0f, plain.m_MatFrame);
    CObject3D empty;
    empty.SetMatrix(world);
    empty.GetNodeMatrixFrame(now, 1, 10.0f);
    EXPECT_FLOAT_EQ(10.0f, now.m[12]);
}

// ---- Lumps, axe and dragon head: damage ----

// One table: the attacker, the hit, the life it loses and the gauge it drains.
TEST_F(St6AttackTest, AttackerDamageToLifeAndGauge)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    enum Kind { kSmall, kBig, kAxe, kHead };
    enum Hit { kCentre, kGraze, kBlast };
    struct Case {
        Kind kind;
        Hit hit;
        float life;     // small lump's or head's life; the others none
        bool disabled;  // collision off (small lump) or before the vulnerable frame (head)
        float lost, drained;
    };
    const Case cases[] = {
        {kSmall, kCentre, 10, false, 2, 2},   {kSmall, kGraze, 10, false, 1, 1},
        {kSmall, kBlast, 10, false, 10, 10},  {kSmall, kBlast, 100, false, 50, 50},
        {kSmall, kBlast, 10, true, 0, 0},     {kBig, kCentre, 0, false, 0, 2},
        {kBig, kGraze, 0, false, 0, 1},       {kBig, kBlast, 0, false, 0, 50},
        {kAxe, kCentre, 0, false, 0, 1},      {kAxe, kBlast, 0, false, 0, 50},
        {kHead, kCentre, 10, false, 2, 2},    {kHead, kBlast, 10, false, 10, 10},
        {kHead, kBlast, 10, true, 0, 0},
    };
    const SLumpMoveInfo place = {187, 22, {0, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        boss->CancelStart(1000.0f);
        float life = 0.0f;
        KfVectorNNGL centre = KfPoint(0, 0, 0);
        CColliHitMsg* target = nullptr;
        CLumpSmall* small = nullptr;
        CDragonHead* head = nullptr;
        if (c.kind == kSmall) {
            small = new CLumpSmall(boss, place, c.life);
            if (c.disabled)
                small->CollisionDisable();
            centre = At(small->m_NodeMatrix), target = small;
        } else if (c.kind == kBig) {
            auto* big = new CLumpBig(boss, place);
            centre = At(big->m_NodeMatrix), target = big;
        } else if (c.kind == kAxe) {
            auto* axe = new CAxe(boss);
            axe->Normal();
            centre = KfPoint(0, 0, 0), target = axe;
        } else {
            SDragonHeadInfo info{};
            info.life = c.life;
            info.modelBank = info.motionBank = info.body.modelBank = ST6BOSS_BANK;
            info.modelItem = 5, info.motionItem = 57, info.headNode = 2, info.body.modelItem = 4;
            info.vulnerableFrom = c.disabled ? 1000.0f : 0.0f;
            info.hitBlend = 5.0f, info.lastSegment = -1, info.frameCap = 420;
            head = new CDragonHead(boss, info);
            head->m_State.ChangeState(CDragonHead::StartStep);
            centre = At(head->m_NodeMatrix), target = head;
        }
        HitMsgParam hit = c.hit == kBlast ? Blast()
                          : c.hit == kCentre ? Shot(KfPoint(centre.x, centre.y, centre.z - 5.0f), KfDirection(0, 0, 1))
                                             : Shot(KfPoint(centre.x, centre.y + 5.0f, centre.z), KfDirection(0, 0, 1));
        target->ColliHitMsg(&hit);
        life = small ? small->m_LifeMax - small->m_Life : head ? c.life - head->m_Life : 0.0f;
        EXPECT_NEAR(c.lost, life, 1e-3f) << c.kind << " " << c.hit;
        EXPECT_NEAR(c.drained, 1000.0f - boss->m_CancelHp, 1e-3f) << c.kind << " " << c.hit;
        if (head) {
            EXPECT_EQ(c.lost == c.life, head->IsKilled()) << c.kind;
        }
        boss->AttackersKill();
        Frames(1);
    }
}

// A small lump's capsule (and its break point) stands at its node as the frame began,
// before its flight motion moved on; a big lump's where the motion has brought it.
TEST_F(St6AttackTest, SmallLumpCapsuleTrailsItsFlightByAFrameABigLumpsDoesNot)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    const SLumpMoveInfo place = {187, 22, {0, 0, 0}, {0, 0, 0}};
    auto* small = new CLumpSmall(boss, place, 10.0f);
    auto* big = new CLumpBig(boss, place);
    Frames(5);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float before = small->m_Object.GetMotionFrame();
        Frames(1);
        const float after = small->m_Object.GetMotionFrame();
        ASSERT_EQ(after, big->m_Object.GetMotionFrame());
        KfMatrixNNGL was, now;
        small->m_Object.GetNodeMatrixFrame(was, 1, before);
        small->m_Object.GetNodeMatrixFrame(now, 1, after);
        const KfVectorNNGL a = At(was), b = At(now);
        ASSERT_GT(std::hypot(b.x - a.x, b.y - a.y, b.z - a.z), 0.05f) << "the flight moves the node";
        EXPECT_NEAR(a.x, small->m_Capsule.p0.x, 1e-3f);
        EXPECT_NEAR(a.y, small->m_Capsule.p0.y, 1e-3f);
        EXPECT_NEAR(a.z, small->m_Capsule.p0.z, 1e-3f);
        EXPECT_NEAR(a.z, At(small->m_NodeMatrix).z, 1e-3f);
        EXPECT_NEAR(b.x, big->m_Capsule.p0.x, 1e-3f);
        EXPECT_NEAR(b.y, big->m_Capsule.p0.y, 1e-3f);
        EXPECT_NEAR(b.z, big->m_Capsule.p0.z, 1e-3f);
    }
}

// The big lump cracks as the gauge drains below half, none for an empty gauge; it
// takes no shots for its first 40 frames.
TEST_F(St6AttackTest, BigLumpCracksByTheGaugeAndWaitsBeforeTakingShots)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    const SLumpMoveInfo place = {187, 28, {0, 270.431f, -68.889f}, {0, -180, 0}};
    auto* big = new CLumpBig(boss, place);
    EXPECT_EQ(1, big->m_bDisable);
    Frames(40);
    EXPECT_EQ(1, big->m_bDisable);
    Frames(2);
    EXPECT_EQ(0, big->m_bDisable);
    struct Case {
        float full, left, rate;
    };
    const Case cases[] = {{100, 100, 0}, {100, 60, 0}, {100, 50, 0}, {100, 25, 0.5f}, {100, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        boss->CancelStart(c.full);
        if (!(c.full > 0.0f))
            boss->m_CancelHpMax = boss->m_CancelHp = 0.0f;
        boss->m_CancelHp = c.left;
        Frames(1);
        EXPECT_NEAR(c.rate * 60.0f, big->m_Object.m_MatFrame, 1e-3f) << c.full << " " << c.left;
    }
}

// ---- Axe ----

// Hidden and unshootable until thrown; the whoosh past motion frame 270, the ground
// on the first frame past 350; it follows the boss as it turns; a destroyed axe
// breaks and goes.
TEST_F(St6AttackTest, AxeFliesLandsFollowsTheBossAndBreaks)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    auto* axe = new CAxe(boss);
    axe->Start();
    EXPECT_EQ(0, axe->m_Object.m_Visible);
    for (const CCharaCollisionPart& p : axe->m_Part)
        EXPECT_EQ(1, p.m_bDisable);
    Frames(5);
    axe->Normal();
    for (const CCharaCollisionPart& p : axe->m_Part)
        EXPECT_EQ(0, p.m_bDisable);
    RecordingSoundMgr::Cues();
    int whooshes = 0;
    float before = 0.0f, whooshFrame = -1.0f;
    for (int f = 1; f <= 360; ++f) {
        Frames(1);
        for (int id : RecordingSoundMgr::Cues()) {
            if ((id & 0xFFFF) == 0x0F) {
                ++whooshes;
                whooshFrame = before;
            }
            if ((id & 0xFFFF) == 0x17) {
                EXPECT_STREQ("CAxe::Ground", axe->m_State.cur.name);
            }
        }
        before = axe->m_Object.GetMotionFrame();
    }
    EXPECT_EQ(1, whooshes);
    EXPECT_LE(whooshFrame, 271.0f);
    EXPECT_GT(whooshFrame, 270.0f);
    EXPECT_STREQ("CAxe::Ground", axe->m_State.cur.name);
    // The timer stopped on the first frame past 350, not at it.
    EXPECT_FLOAT_EQ(351.0f, axe->m_Timer);
    boss->m_Rot.y = 16384;
    Frames(2);
    KfMatrixNNGL m;
    axe->m_Object.GetMatrix(m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(boss->m_DrawMatrix.m[i], m.m[i]) << i;
    axe->Destroy();
    EXPECT_EQ(0, axe->m_Object.m_Visible);
    Frames(40);
    EXPECT_EQ(0, boss->AttackersLeft());
}

// ---- Dragons ----

SDragonHeadInfo HeadRecord(int lastSegment, float wait)
{
    SDragonHeadInfo r{};
    r.matBank = ST6BOSS_BANK, r.matItem = 6;
    r.life = 10.0f, r.attackKind = 37, r.wait = wait, r.hitBlend = 5.0f;
    r.modelBank = ST6BOSS_BANK, r.modelItem = 5;
    r.spacing = 33.0f, r.radius = 18.0f, r.capsuleEnd[2] = 20.0f, r.capsuleStart[2] = -20.0f;
    r.headNode = 2, r.effectTrunk = 22, r.breakTrunk = 19, r.bossNode = 1;
    r.motionBank = ST6BOSS_BANK, r.motionItem = 57;
    r.bodyStart = 33.0f, r.frameCap = 420.0f, r.lastSegment = lastSegment, r.target = 2;
    r.endMargin = 20.0f, r.vulnerableFrom = 40.0f;
    r.body = {ST6BOSS_BANK, 4, ST6BOSS_BANK, 6, 20.0f, {0, 0, 0}, {0, 0, 1}, 16, 546};
    return r;
}

// A head waits hidden, lays segments by its travel (highest number + 1 at most), hits
// the players at its last frame less the margin, leaves the boss's list, and breaks
// 20 frames later; its segments fall and burn.
TEST_F(St6AttackTest, DragonHeadLaysSegmentsLandsAndBreaks)
{
    CST6BOSSAI* boss = InPhase(1);
    ASSERT_NE(nullptr, boss);
    boss->m_CancelCount = 3;
    auto* head = new CDragonHead(boss, HeadRecord(3, 10.0f));
    EXPECT_EQ(1, head->m_Hidden);
    EXPECT_EQ(1, head->m_bDisable);
    Frames(12);
    EXPECT_EQ(0, head->m_Hidden);
    int landed = -1;
    for (int f = 0; f < 450 && landed < 0; ++f) {
        Frames(1);
        if (boss->m_DragonLanded)
            landed = int(head->m_Object.GetMotionFrame());
    }
    EXPECT_EQ(4, head->m_BodyCount);
    EXPECT_EQ(4, CDragonBody::m_CreatedNumber);
    EXPECT_NEAR(440 - 20, landed, 1);
    EXPECT_EQ(0, boss->m_CancelCount);
    EXPECT_EQ((std::vector<std::string>{"2 37"}), players.TakeDamage());
    Frames(1);
    EXPECT_EQ(0, boss->AttackersLeft());
    EXPECT_FALSE(head->IsKilled());
    // Segments spaced by the head's travel: 33 units of path apart in frames.
    std::vector<float> delays;
    for (CDragonBody* b = head->m_pFirstBody; b; b = b->m_pNext)
        delays.push_back(b->m_Delay);
    ASSERT_EQ(4u, delays.size());
    for (size_t i = 1; i < delays.size(); ++i)
        EXPECT_NEAR(33.0f / 1.5f, delays[i] - delays[i - 1], 1.01f);
    Frames(22);
    // A head the clean-up has deleted is not read.
    EXPECT_TRUE(CDragonHead::m_CreatedNumber == 0 || head->IsKilled());
    Frames(200);
    EXPECT_EQ(0, CDragonBody::m_CreatedNumber);
    EXPECT_EQ(0, CDragonHead::m_CreatedNumber);
}

// Destroying a head lets its segments fall; killing it kills them; a segment whose head
// went without either falls too. A segment falling onto ground at 0 stops with its
// origin at its radius and burns that frame.
TEST_F(St6AttackTest, DragonDestroyAgainstKillAndTheFall)
{
    CST6BOSSAI* boss = InPhase(1);
    ASSERT_NE(nullptr, boss);
    for (int way = 0; way < 3; ++way) {
        auto* head = new CDragonHead(boss, HeadRecord(2, 0.0f));
        for (int f = 0; f < 200 && head->m_BodyCount < 3; ++f)
            Frames(1);
        ASSERT_EQ(3, head->m_BodyCount);
        std::vector<CDragonBody*> bodies;
        for (CDragonBody* b = head->m_pFirstBody; b; b = b->m_pNext)
            bodies.push_back(b);
        if (way == 0)
            head->Destroy();
        else if (way == 1)
            head->KillTask();
        else
            head->Kill();
        for (CDragonBody* b : bodies) {
            EXPECT_EQ(nullptr, b->m_pHead);
            EXPECT_EQ(way == 1, b->IsKilled()) << way;
            if (way == 0) {
                EXPECT_STREQ("CDragonBody::Fall", b->m_State.cur.name);
            }
        }
        Frames(1);
        if (way == 2) {
            for (CDragonBody* b : bodies)
                EXPECT_TRUE(b->IsKilled() || !strcmp("CDragonBody::Fall", b->m_State.cur.name));
        }
        Frames(200);
        EXPECT_EQ(0, CDragonBody::m_CreatedNumber) << way;
    }
    // The landing: from 21 units up, a radius of 20.
    auto* body = new CDragonBody(boss, nullptr, nullptr, HeadRecord(0, 0).body, 0.0f);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL up = KfPoint(0.0f, 21.0f, 0.0f);
    KfSetMatrixTranslation(&m, &up);
    body->m_Object.SetMatrix(m);
    // The frame that lands it kills it, and that frame's clean-up deletes it: it is read
    // before the clean-up.
    int frames = 0;
    bool burnt = false;
    while (!burnt && frames < 60) {
        frame.FrameBeforeCleanUp();
        burnt = body->IsKilled();
        if (burnt)
            body->m_Object.GetMatrix(m);
        frame.CleanUp();
        ++frames;
    }
    ASSERT_TRUE(burnt);
    EXPECT_FLOAT_EQ(20.0f, m.m[13]);
    EXPECT_LT(frames, 60);
    Frames(2);
}

// ---- What a player sees of the attackers ----

// A box along the axes of a node's space.
struct Extent {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    void Add(const KfVectorNNGL& p, float r = 0.0f)
    {
        const float at[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], at[k] - r), hi[k] = std::max(hi[k], at[k] + r);
    }
};

// What the attacker's model draws, in the space of `frame` (the node its hit shapes
// stand on): every node's box (the stand-in draws its bounds) where the pose puts it.
Extent Drawn(CObject3D& object, const KfMatrixNNGL& frame)
{
    KfMatrixNNGL back;
    nnInvertMatrix(&back, &frame);
    Extent e;
    const NNS_OBJECT* o = object.VehicleGetObject();
    for (int n = 0; o && n < o->nodeCount; ++n) {
        KfMatrixNNGL node, m;
        object.GetNodeMatrix(node, n);
        nnMultiplyMatrix(&m, &back, &node);
        const NNS_OBJECT_NODE& b = o->nodes[n];
        for (int k = 0; k < 8; ++k) {
            const KfVectorNNGL corner = KfPoint(b.center.x + (k & 1 ? b.boxSize.x : -b.boxSize.x),
                                                b.center.y + (k & 2 ? b.boxSize.y : -b.boxSize.y),
                                                b.center.z + (k & 4 ? b.boxSize.z : -b.boxSize.z));
            KfVectorNNGL at;
            KfCalcPoint(&at, &m, &corner);
            e.Add(at);
        }
    }
    return e;
}

// The capsules in the same space.
Extent HitShapes(const std::vector<IzCollisionCapsule>& capsules, const KfMatrixNNGL& frame)
{
    KfMatrixNNGL back;
    nnInvertMatrix(&back, &frame);
    Extent e;
    for (const IzCollisionCapsule& c : capsules)
        for (const KfVectorNNGL& end : {c.p0, c.p1}) {
            KfVectorNNGL at;
            KfCalcPoint(&at, &back, &end);
            e.Add(at, c.radius);
        }
    return e;
}

// Each attacker's model draws a body where its hit shapes are, about as large: along
// each of its node's axes it covers most of their length and is not many times longer
// (one model serves the small lumps and the big one, 40 and 100 across).
TEST_F(St6AttackTest, EveryAttackerDrawsABodyOverItsHitShapes)
{
    constexpr float kCovered = 0.6f, kLongest = 2.5f;
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    struct Seen {
        std::string name;
        CObject3D* object;
        KfMatrixNNGL frame;
        std::vector<IzCollisionCapsule> capsules;
    };
    const SLumpMoveInfo place = {187, 22, {0, 0, 0}, {0, 0, 0}};
    auto* small = new CLumpSmall(boss, place, 10.0f);
    auto* big = new CLumpBig(boss, place);
    auto* axe = new CAxe(boss);
    axe->Start();
    std::vector<CDragonHead*> heads;
    std::vector<CDragonBody*> bodies;
    // The big dragon, a pair's and a single one's.
    for (int kind : {10, 2, 0}) {
        const SDragonHeadInfo r = St6_DragonHeadRecord(kind, 10.0f, 0.0f);
        heads.push_back(new CDragonHead(boss, r));
        bodies.push_back(new CDragonBody(boss, nullptr, nullptr, r.body, 0.0f));
    }
    Frames(1);
    std::vector<Seen> seen = {{"small lump", &small->m_Object, small->m_NodeMatrix, {small->m_Capsule}},
                              {"big lump", &big->m_Object, big->m_NodeMatrix, {big->m_Capsule}}};
    Seen axeSeen{"axe", &axe->m_Object, {}, {}};
    axe->m_Object.GetNodeMatrix(axeSeen.frame, int(axe->m_Info.node));
    for (const CCharaCollisionPart& part : axe->m_Part)
        axeSeen.capsules.push_back(part.m_Capsule);
    seen.push_back(axeSeen);
    for (size_t i = 0; i < heads.size(); ++i) {
        const std::string size = std::to_string(i);
        seen.push_back({"dragon head " + size, &heads[i]->m_Object, heads[i]->m_NodeMatrix, {heads[i]->m_Capsule}});
        Seen body{"dragon body " + size, &bodies[i]->m_Object, {}, {bodies[i]->m_Capsule}};
        bodies[i]->m_Object.GetMatrix(body.frame);
        seen.push_back(body);
    }
    for (const Seen& s : seen) {
        const Extent drawn = Drawn(*s.object, s.frame), hit = HitShapes(s.capsules, s.frame);
        for (int k = 0; k < 3; ++k) {
            const float length = hit.hi[k] - hit.lo[k];
            const float covered = std::min(drawn.hi[k], hit.hi[k]) - std::max(drawn.lo[k], hit.lo[k]);
            EXPECT_GE(covered, kCovered * length) << s.name << " axis " << k << ": drawn " << drawn.lo[k] << ".."
                                                  << drawn.hi[k] << ", hit " << hit.lo[k] << ".." << hit.hi[k];
            EXPECT_LE(drawn.hi[k] - drawn.lo[k], kLongest * length) << s.name << " axis " << k;
        }
    }
    boss->AttackersKill();
    Frames(2);
}

// The head records by kind: the size (big, pair, the others) picks model, spacing,
// node, trunks and body; the kind picks the flight.
TEST(St6DragonRecord, SizeAndFlightByKind)
{
    struct Case {
        int kind;
        uint32_t model, motion, body;
        float spacing, cap, margin, vulnerable, bodyStart;
        int target;
    };
    const Case cases[] = {
        {0, 13, 33, 12, 6.0f, 240, 20, 0, 0, 2},   {1, 13, 31, 12, 6.0f, 240, 20, 0, 0, 2},
        {2, 10, 35, 9, 13.0f, 380, 19, 0, 0, 1},   {3, 10, 37, 9, 13.0f, 380, 20, 0, 0, 0},
        {4, 13, 51, 12, 6.0f, 85, 20, 0, 0, 0},    {9, 13, 42, 12, 6.0f, 85, 20, 0, 0, 1},
        {10, 5, 57, 4, 33.0f, 420, 20, 40, 33, 2},
    };
    for (const Case& c : cases) {
        const SDragonHeadInfo r = St6_DragonHeadRecord(c.kind, 12.5f, 60.0f);
        EXPECT_EQ(c.model, r.modelItem) << c.kind;
        EXPECT_EQ(c.motion, r.motionItem) << c.kind;
        EXPECT_EQ(c.body, r.body.modelItem) << c.kind;
        EXPECT_FLOAT_EQ(c.spacing, r.spacing) << c.kind;
        EXPECT_FLOAT_EQ(c.cap, r.frameCap) << c.kind;
        EXPECT_FLOAT_EQ(c.margin, r.endMargin) << c.kind;
        EXPECT_FLOAT_EQ(c.vulnerable, r.vulnerableFrom) << c.kind;
        EXPECT_FLOAT_EQ(c.bodyStart, r.bodyStart) << c.kind;
        EXPECT_EQ(c.target, r.target) << c.kind;
        EXPECT_FLOAT_EQ(12.5f, r.life);
        EXPECT_FLOAT_EQ(60.0f, r.wait);
        EXPECT_EQ(37, r.attackKind);
        EXPECT_EQ(6u, r.matItem);
        EXPECT_EQ(2u, r.headNode);
        EXPECT_EQ(100, r.lastSegment);
    }
}

// Six dragons: always three from each side, alternating from a drawn side, each side's
// kinds a permutation, released 60 frames apart; every order and both starts come.
TEST_F(St6AttackTest, SixDragonShuffleOverManySeeds)
{
    std::set<std::vector<int>> orders;
    std::set<int> starts;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        ZellRandomSeedI(seed * 7919);
        CST6BOSSAI::SDragonOneInfo2 list[6];
        CST6BOSSAI::DragonSixDraw(list);
        const bool rightFirst = list[0].kind >= 7;
        starts.insert(rightFirst);
        std::vector<int> kinds;
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(60.0f * i, list[i].delay);
            EXPECT_EQ(((i & 1) != 0) != rightFirst, list[i].kind >= 7) << seed << " " << i;
            kinds.push_back(list[i].kind);
        }
        std::vector<int> left, right;
        for (int k : kinds)
            (k >= 7 ? right : left).push_back(k);
        std::vector<int> l = left, r = right;
        std::sort(l.begin(), l.end());
        std::sort(r.begin(), r.end());
        EXPECT_EQ((std::vector<int>{4, 5, 6}), l);
        EXPECT_EQ((std::vector<int>{7, 8, 9}), r);
        orders.insert(left);
    }
    EXPECT_EQ(6u, orders.size());
    EXPECT_EQ(2u, starts.size());
}

// ---- The attacks ----

// One run per attack: players and difficulty set the cancel value; the attackers are
// shot down (the gauge emptied and every attacker destroyed) or the attack lands;
// the outcome is the damage reaction or the wait with the players hurt, and nothing is
// left afterwards.
TEST_F(St6AttackTest, EachAttackRunsToItsCancelOrItsLanding)
{
    enum Outcome { kCancel, kLand, kShakeOff };
    struct Case {
        void (CST6BOSSAI::*command)();
        int phase, players, difficulty;
        Outcome outcome;
        float cancel;
        int attackers; // at the attack's first check
        int endState;
        std::vector<std::string> damage;
    };
    const int A = ST6BOSS_Wait_A, B = ST6BOSS_Wait_B;
    const std::vector<std::string> none, k38 = {"2 38"}, k10 = {"2 10"};
    const Case cases[] = {
        {&CST6BOSSAI::IceRock_Left, 0, 0, 0, kCancel, 33, 1, ST6BOSS_Damage_A, none},
        {&CST6BOSSAI::IceRock_Right, 0, 2, 5, kLand, 56, 1, A, k38},
        {&CST6BOSSAI::IceRock_Double, 0, 0, 15, kShakeOff, 34, 2, A, none},
        {&CST6BOSSAI::IceRock_Double, 0, 2, 0, kCancel, 31, 2, ST6BOSS_Damage_A, none},
        {&CST6BOSSAI::Axe, 0, 0, 0, kCancel, 21, 1, ST6BOSS_Damage_A, none},
        {&CST6BOSSAI::Axe, 0, 2, 15, kLand, 58, 1, A, k10},
        {&CST6BOSSAI::Lump, 0, 0, 0, kCancel, 130, 4, ST6BOSS_Damage_A, none},
        {&CST6BOSSAI::Lump, 0, 2, 3, kLand, 260, 4, A, k38},
        {&CST6BOSSAI::Dragon_One_Right, 1, 0, 0, kCancel, 34, 1, ST6BOSS_Damage_B_Right, none},
        {&CST6BOSSAI::Dragon_One_Left, 1, 2, 0, kLand, 60, 1, B, {"2 37"}},
        {&CST6BOSSAI::Dragon_Double, 1, 0, 1, kCancel, 49, 2, ST6BOSS_Damage_B_Left, none},
        {&CST6BOSSAI::Dragon_Six, 1, 0, 0, kCancel, 10, 6, ST6BOSS_Damage_B_Right, none},
        {&CST6BOSSAI::Dragon_Six, 1, 2, 0, kLand, 19, 6, B, {}},
        {&CST6BOSSAI::Dragon_Big, 1, 0, 0, kCancel, 34, 1, ST6BOSS_Damage_B_Right, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state row " << (&c - cases));
        players.now = c.players;
        players.caught = c.outcome == kLand ? 1 : 0;
        side->game->m_Difficulty = c.difficulty;
        CST6BOSSAI* boss = InPhase(c.phase);
        ASSERT_NE(nullptr, boss);
        boss->m_CancelCount = 1;
        players.TakeDamage();
        (boss->*c.command)();
        const int state = boss->m_State;
        bool armed = false;
        int frames = 0;
        for (; frames < 2500 && boss->m_State == state; ++frames) {
            players.swing = (frames & 8) ? 1.0f : 0.0f;
            Frames(1);
            if (!armed && boss->m_CancelDispFlag && boss->AttackersLeft() > 0) {
                armed = true;
                EXPECT_FLOAT_EQ(c.cancel, boss->m_CancelValue);
                EXPECT_EQ(c.attackers, boss->AttackersLeft());
                if (c.outcome == kCancel) {
                    boss->CancelDamage(10000.0f);
                    boss->AttackersDestroy();
                }
            }
        }
        EXPECT_TRUE(armed);
        EXPECT_EQ(c.endState, boss->m_State == ST6BOSS_Empty ? boss->m_PrevState : boss->m_State)
            << " after " << frames;
        EXPECT_EQ(c.outcome == kLand ? 0 : 2, boss->m_CancelCount);
        std::vector<std::string> damage = players.TakeDamage();
        // The six hit the player on their own side.
        if (c.command == &CST6BOSSAI::Dragon_Six && c.outcome == kLand) {
            EXPECT_EQ(6u, damage.size());
            EXPECT_EQ(3, std::count(damage.begin(), damage.end(), "0 37"));
            EXPECT_EQ(3, std::count(damage.begin(), damage.end(), "1 37"));
        } else
            EXPECT_EQ(c.damage, damage);
        Frames(200);
        EXPECT_EQ(0, boss->AttackersLeft());
        EXPECT_EQ(0, CIceRockHead::CreatedNumber);
        EXPECT_EQ(0, CIceRock::m_CreatedNumber);
        EXPECT_EQ(0, CDragonHead::m_CreatedNumber);
        EXPECT_EQ(0, CDragonBody::m_CreatedNumber);
        EXPECT_EQ(nullptr, boss->m_pAxe);
        EXPECT_EQ(nullptr, boss->m_pLumpBig);
        EXPECT_EQ(0, boss->m_bAttack);
        boss->Kill();
        Frames(2);
    }
}

} // namespace st6attack
