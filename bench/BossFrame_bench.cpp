// bench-libs: game_code contentkit test_fixtures GTest::gtest
//
// One frame of a boss fight's own framework work: a boss's gauges (the life frame,
// cancel-line marker and bar, the cancel frame and bar, and the point marker, each
// advanced and its scene computed over bank 61's stand-in scenes, the bars placed by
// the life and the cancel damage left) and a fight script's Main that runs a chain of
// three setup steps into a waiting one, as a block begins, every frame. The enemy
// frame under the gauges is held by the pause level (the gauges run paused too), so
// this is the boss base's and the sequencer's share. Microseconds a frame, beside the
// 16,667 of the frame itself.
//
// Beside it, the floor of the gauge work: the same seven sprite players over the same
// scenes, each advanced and computed with no decision around it; the ratio is what the
// gauges' bank switching and bar placement cost on top.
//
// The stage-5 boss's own placement work of a frame (its two tracks, position and
// facing, the six bits between hand and orbit, the 35 cloak corners from the posed
// cloak), beside its floor: the same 35 corners and six bit matrices moved by one
// matrix with no pose read around them. And the attack scan's share for the boss's
// cloak: a shot tested against its 36 triangles as the scan does it each frame (the
// hit shapes made from the moving corners, each culled by its sphere, then the segment
// test), beside Bullet's ray test against the same 36 triangles in a mesh built once.
// And the named-state machine the last boss and its script run on: a step's Exec every
// frame and a change of step (Exit, Init) every fourth, through StateUtil, beside a plain
// switch over an enum making the same calls; the ratio is the machine's records and
// member-pointer calls.
//
// The last boss's six-dragon attack with every body segment laid (six heads flown to
// the end of their motions, each with its chain, held there): one frame of the task
// tree, microseconds against the frame. And a segment's read of its head's past pose:
// GetFrameDeltaMatrix (the head node's matrix sampled from the motion at a past frame)
// per call, beside copying the same matrix out of a table of the head's node matrices
// kept one a frame; the ratio is what sampling the motion costs over a lookup.
//
// The last boss alone in phase B, as it stands between attacks: one frame of the task
// tree with its breathing blend, its two phase effects, its wings laid by the pose and a
// weak-point shot every fourth frame kicking the swings (the hit spark, the breath's
// quickening), microseconds against the frame. And its wing chains' step (the eight
// chains' 32 lagging bones: aim, slerp towards it, result matrix) through CFollowBone,
// beside Bullet's quaternions and transforms doing the same for the same bones; the
// ratio is what the project's own math costs over a real library's.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

// Before X11's headers, whose macros clash with the test library's names.
#include "tests/game/bosses/stage6/St6BossKit.h"

#include <memory>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "cellsprite/CellSpriteScene.h"
#include "game/bosses/base/BossBase.h"
#include "game/bosses/base/BossMgr.h"
#include "game/enemy/EnemyHit.h"
#include "game/bosses/base/BossStageBase.h"
#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/bosses/stage6/St6Boss.h"
#include "game/bosses/stage6/St6Dragon.h"
#include "game/player/collision/CollisionFile.h"
#include "kf_varn/KfMath.h"
#include "game/enemy/StateUtil.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/player/PlayerMgr.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/content/CkStage5Boss.h"
#include "tools/contentkit/content/CkStage6Boss.h"
#include "system/IzCollision.h"

namespace {

constexpr int kCropsItem = 54;

class BenchBoss : public CBossBase {
public:
    BenchBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot) : CBossBase(parent, param, slot) {}
};

// A script that walks a block's three setup steps into its wait every frame.
class BenchScript : public CBossStageBase {
public:
    explicit BenchScript(MlTask* parent) : CBossStageBase(parent) { m_StepID = ST02BLOCK02INIT; }
    int ST02BLOCK02INIT_func() override { return ChangeStep(ST02BLOCK0201); }
    int ST02BLOCK0201_func() override { return ChangeStep(ST02BLOCK0202); }
    int ST02BLOCK0202_func() override { return ChangeStep(ST02BLOCK03INIT); }
    int ST02BLOCK03INIT_func() override
    {
        ++waits;
        m_ReqStepID = ST02BLOCK02INIT;
        return 0;
    }
    void BossAttackCancel() override {}
    void BossCatchCancel() override {}
    int CanBossAttackCancel() override { return 0; }
    int CanBossCatchCancel() override { return 0; }
    long waits = 0;
};

// The HUD crops of bank 61, as the player manager would lend them.
class CropsHost : public CMgrSetupHost {
public:
    CCsTextureCrops* SpriteCrops() override { return crops.get(); }
    std::unique_ptr<CCsTextureCrops> crops;
};

struct Scene {
    FakeGameFrame frame;
    CropsHost host;
    CBossBase* slot = nullptr;
    BenchBoss* boss = nullptr;
    BenchScript* script = nullptr;

    Scene()
    {
        frame.Open();
        std::vector<CkItem> items;
        for (int i = 0; i < 8; ++i)
            items.push_back(CkSceneItem(CkSceneBlock()));
        while (int(items.size()) < kCropsItem)
            items.push_back(CkItem("HCCL", std::string()));
        items.push_back(CkCropsItem(CkCropBlock()));
        frame.LoadBank(BOSSGAUGE_BANK, items);
        const CDataContainer* c = DataMgr_GetContainer(BOSSGAUGE_BANK, kCropsItem, DATAKIND_CS_CROPS);
        host.crops = std::make_unique<CCsTextureCrops>(c->GetData(), c->GetDataSize());
        MgrSetupHost_Install(&host);
        frame.SetPause(1);
        SEnemyCreateParam r{};
        r.m_Type = 35;
        boss = new BenchBoss(frame.ModeTask(), &r, &slot);
        boss->m_CancelHpMax = 100.0f;
        boss->m_CancelHp = 40.0f;
        boss->m_pPointMarker = &boss->m_PointMarkerB;
        boss->m_PointMarkerB.SetAnimBankNo(3);
        boss->m_PointMarkerFlag = 1;
        script = new BenchScript(frame.ModeTask());
        // The appear animations played out: the gauges in their idle banks.
        for (int i = 0; i <= CK_SCENE_FRAMES; ++i)
            Frame();
    }
    ~Scene()
    {
        MgrSetupHost_Install(nullptr);
        frame.Close();
    }
    void Frame()
    {
        boss->m_HP -= 0.5f;
        if (boss->m_HP < 0.0f)
            boss->m_HP = boss->m_MaxHP;
        boss->EnemyMain();
        script->Main();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_BossFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    const long before = s.script->waits;
    for (auto _ : state) {
        s.Frame();
        benchmark::DoNotOptimize(s.boss->m_HpGaugeBar.GetFrame());
    }
    state.counters["waits/frame"] = double(s.script->waits - before) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_BossFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainSpriteSteps(benchmark::State& state)
{
    Scene& s = TheScene();
    CCsPlayer* sprites[BOSSGAUGE_NUM] = {&s.boss->m_HpGaugeFrame,    &s.boss->m_HpGaugeLine,  &s.boss->m_HpGaugeBar,
                                         &s.boss->m_CancelGaugeFrame, &s.boss->m_CancelGaugeBar,
                                         &s.boss->m_PointMarkerA,     &s.boss->m_PointMarkerB};
    for (auto _ : state) {
        for (CCsPlayer* p : sprites) {
            p->NextFrameSkip(1.0f);
            p->CalcScene(false);
        }
        benchmark::DoNotOptimize(sprites[2]->GetFrame());
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_PlainSpriteSteps)->Unit(benchmark::kMicrosecond);

// The stage-5 boss on its figure bank (pictures left out), posed by one frame of the
// tree, in front of the camera manager's default camera.
struct St5Scene {
    FakeGameFrame frame;
    CBossBase* slot = nullptr;
    CST5BOSSAI* boss = nullptr;

    St5Scene()
    {
        frame.Open();
        CkBank bank = CkSt5BossBank();
        for (CkItem& item : bank.lists[0])
            if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                item = CkEmptyItem();
        frame.LoadBank(bank);
        SEnemyCreateParam r{};
        r.m_Type = ST5BOSS_TYPE;
        r.m_InitState = ST5BOSS_WAIT;
        boss = static_cast<CST5BOSSAI*>(St5Boss_Create(frame.ModeTask(), &r, &slot));
        frame.Frame();
        boss->m_State = ST5BOSS_OTHERMODEWAIT; // no state moves it while measured
    }
    ~St5Scene() { frame.Close(); }

    // The shot of this frame: 300 out along the normal of a cloak triangle, back
    // through its centroid, as far as the boss's shot reach.
    IzCollisionLine Shot() const
    {
        const int8_t* t = kSt5BossTriangle[12];
        const KfVectorNNGL &a = boss->m_vColliVertex[t[0]], &b = boss->m_vColliVertex[t[1]],
                           &c = boss->m_vColliVertex[t[2]];
        KfVectorNNGL u{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f}, v{c.x - a.x, c.y - a.y, c.z - a.z, 0.0f}, n;
        KfOuterProduct(&n, &u, &v);
        KfNormalizeVector(&n, &n);
        const KfVectorNNGL mid = KfPoint((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f);
        IzCollisionLine g;
        g.origin = KfPoint(mid.x + n.x * 300.0f, mid.y + n.y * 300.0f, mid.z + n.z * 300.0f);
        const float r = ST5BOSS_SHOT_REACH;
        g.direction = KfVectorNNGL{-n.x * r, -n.y * r, -n.z * r, 0.0f};
        return g;
    }
};

St5Scene& TheSt5Scene()
{
    static St5Scene scene;
    return scene;
}

void BM_St5BossPlacement(benchmark::State& state)
{
    St5Scene& s = TheSt5Scene();
    for (auto _ : state) {
        s.boss->CalcAndSetPos();
        s.boss->CalcAndSetRotatiton();
        s.boss->MakeBitPos();
        s.boss->CalcCorners();
        benchmark::DoNotOptimize(s.boss->m_vColliVertex[34]);
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St5BossPlacement)->Unit(benchmark::kMicrosecond);

void BM_St5PlainCorners(benchmark::State& state)
{
    St5Scene& s = TheSt5Scene();
    KfVectorNNGL local[ST5BOSS_CLOAK_CORNERS], out[ST5BOSS_CLOAK_CORNERS];
    for (int i = 0; i < ST5BOSS_CLOAK_CORNERS; ++i)
        local[i] = KfPoint(float(i), float(i % 6), 1.0f);
    KfMatrixNNGL m = s.boss->m_DrawMatrix, bits[ST5BOSS_BITS];
    for (auto _ : state) {
        for (int i = 0; i < ST5BOSS_CLOAK_CORNERS; ++i)
            KfCalcVector(&out[i], &m, &local[i]);
        for (int i = 0; i < ST5BOSS_BITS; ++i) {
            KfUnitMatrix(&bits[i]);
            KfTranslateMatrix(&bits[i], &bits[i], &out[i]);
        }
        benchmark::DoNotOptimize(out[34]);
        benchmark::DoNotOptimize(bits[5]);
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St5PlainCorners)->Unit(benchmark::kMicrosecond);

// 1 when the shot meets the part's triangle, its bounding sphere tried first.
long CloakHit(const tagPartsCollision& set, const IzCollisionLine& unit, const IzCollisionLine& shot)
{
    const tagTri& t = set.m_pParts[0].Tri();
    if (IzCollisionDistanceP2L(&t.m_BoundCenter, &unit, nullptr) > t.m_BoundRadius)
        return 0;
    return IzCollisionCheckSG2T(&shot, t.m_Pos);
}

void BM_St5CloakScan(benchmark::State& state)
{
    St5Scene& s = TheSt5Scene();
    const IzCollisionLine g = s.Shot();
    IzCollisionLine line = g;
    KfNormalizeVector(&line.direction, &line.direction);
    long hits = 0;
    for (auto _ : state) {
        for (CCharaCollisionSt5Boss* c : s.boss->m_ColliPart) {
            std::unique_ptr<tagPartsCollision> set(
                CCollisionUtl::SetNodeSubFunction(c, nullptr, nullptr, CHARACOLLI_KIND_TRIANGLE));
            hits += CloakHit(*set, line, g);
        }
    }
    state.counters["hits/shot"] = double(hits) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St5CloakScan)->Unit(benchmark::kMicrosecond);

// The segment tests alone, the shapes made once: the scan's share without its
// per-frame shape building.
void BM_St5CloakTestsOnly(benchmark::State& state)
{
    St5Scene& s = TheSt5Scene();
    const IzCollisionLine g = s.Shot();
    IzCollisionLine line = g;
    KfNormalizeVector(&line.direction, &line.direction);
    std::vector<std::unique_ptr<tagPartsCollision>> sets;
    for (CCharaCollisionSt5Boss* c : s.boss->m_ColliPart)
        sets.emplace_back(CCollisionUtl::SetNodeSubFunction(c, nullptr, nullptr, CHARACOLLI_KIND_TRIANGLE));
    long hits = 0;
    for (auto _ : state) {
        for (const auto& set : sets)
            hits += CloakHit(*set, line, g);
    }
    state.counters["hits/shot"] = double(hits) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St5CloakTestsOnly)->Unit(benchmark::kMicrosecond);

void BM_St5CloakBulletRay(benchmark::State& state)
{
    St5Scene& s = TheSt5Scene();
    const IzCollisionLine g = s.Shot();
    btTriangleMesh mesh;
    for (const auto& t : kSt5BossTriangle) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
            const KfVectorNNGL& p = s.boss->m_vColliVertex[t[k]];
            v[k] = btVector3(p.x, p.y, p.z);
        }
        mesh.addTriangle(v[0], v[1], v[2]);
    }
    btBvhTriangleMeshShape shape(&mesh, true);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject cloak;
    cloak.setCollisionShape(&shape);
    world.addCollisionObject(&cloak);
    world.updateAabbs();
    const btVector3 from(g.origin.x, g.origin.y, g.origin.z);
    const btVector3 to = from + btVector3(g.direction.x, g.direction.y, g.direction.z);
    long hits = 0;
    for (auto _ : state) {
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        world.rayTest(from, to, hit);
        hits += hit.hasHit();
    }
    world.removeCollisionObject(&cloak);
    state.counters["hits/shot"] = double(hits) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St5CloakBulletRay)->Unit(benchmark::kMicrosecond);
// The owner of three steps, each with an Init, an Exec and an Exit that count.
class Stepper {
public:
    using Machine = StateUtil<Stepper>;
    Stepper() : machine(this) {}
    void AInit() { ++inits; }
    void AExec() { work += 1; }
    void AExit() { ++exits; }
    void BInit() { inits += 2; }
    void BExec() { work += 2; }
    void BExit() { exits += 2; }
    void CInit() { inits += 3; }
    void CExec() { work += 3; }
    void CExit() { exits += 3; }
    static constexpr Machine::State kSteps[3] = {
        Machine::Step("A", &Stepper::AInit, &Stepper::AExec, &Stepper::AExit),
        Machine::Step("B", &Stepper::BInit, &Stepper::BExec, &Stepper::BExit),
        Machine::Step("C", &Stepper::CInit, &Stepper::CExec, &Stepper::CExit),
    };
    Machine machine;
    long inits = 0, exits = 0, work = 0;
};

void BM_StateUtilExec(benchmark::State& state)
{
    Stepper s;
    s.machine.ChangeState(Stepper::kSteps[0]);
    unsigned frame = 0;
    for (auto _ : state) {
        if ((++frame & 3u) == 0)
            s.machine.ReqState(Stepper::kSteps[(frame >> 2) % 3]);
        s.machine.Exec();
        benchmark::DoNotOptimize(s.work);
    }
    state.counters["changes/frame"] = double(s.inits) / 2.0 / double(state.iterations());
}
BENCHMARK(BM_StateUtilExec);

void BM_PlainEnumSwitch(benchmark::State& state)
{
    enum class Step { None, A, B, C };
    Stepper s;
    Step cur = Step::A, next = Step::None;
    s.AInit();
    auto exitOf = [&s](Step k) {
        switch (k) {
        case Step::A: s.AExit(); break;
        case Step::B: s.BExit(); break;
        case Step::C: s.CExit(); break;
        default: break;
        }
    };
    auto initOf = [&s](Step k) {
        switch (k) {
        case Step::A: s.AInit(); break;
        case Step::B: s.BInit(); break;
        case Step::C: s.CInit(); break;
        default: break;
        }
    };
    unsigned frame = 0;
    for (auto _ : state) {
        if ((++frame & 3u) == 0)
            next = Step(1 + (frame >> 2) % 3);
        if (next != Step::None) {
            exitOf(cur);
            initOf(next);
            cur = next;
            next = Step::None;
        }
        switch (cur) {
        case Step::A: s.AExec(); break;
        case Step::B: s.BExec(); break;
        case Step::C: s.CExec(); break;
        default: break;
        }
        benchmark::DoNotOptimize(s.work);
    }
    state.counters["changes/frame"] = double(s.inits) / 2.0 / double(state.iterations());
}
BENCHMARK(BM_PlainEnumSwitch);

// The last boss in phase B on its figure bank (pictures left out) with the six
// dragons of one draw, flown to their motions' ends with every segment laid; they
// never land (their end margin is put out of reach), so every frame is alike.
struct St6Scene {
    FakeGameFrame frame;
    CBossBase* slot = nullptr;
    CST6BOSSAI* boss = nullptr;
    std::vector<CDragonHead*> heads;

    St6Scene()
    {
        frame.Open();
        CkBank bank = CkSt6BossBank();
        for (CkItem& item : bank.lists[0])
            if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                item = CkEmptyItem();
        frame.LoadBank(bank);
        SEnemyCreateParam r{};
        r.m_Type = ST6BOSS_TYPE;
        r.m_InitState = ST6BOSS_Init;
        boss = static_cast<CST6BOSSAI*>(St6Boss_Create(frame.ModeTask(), &r, &slot));
        boss->Phase02();
        CST6BOSSAI::SDragonOneInfo2 six[6];
        CST6BOSSAI::DragonSixDraw(six);
        for (const CST6BOSSAI::SDragonOneInfo2& d : six) {
            SDragonHeadInfo info = St6_DragonHeadRecord(d.kind, 1000.0f, 0.0f);
            info.endMargin = -1.0e6f;
            heads.push_back(new CDragonHead(boss, info));
        }
        for (int i = 0; i < 160; ++i)
            frame.Frame();
    }
    ~St6Scene() { frame.Close(); }
};

St6Scene& TheSt6Scene()
{
    static St6Scene scene;
    return scene;
}

void BM_St6SixDragonsFrame(benchmark::State& state)
{
    St6Scene& s = TheSt6Scene();
    for (auto _ : state) {
        s.frame.Frame();
        benchmark::DoNotOptimize(s.heads[0]->m_NodeMatrix);
    }
    state.counters["segments"] = double(CDragonBody::m_CreatedNumber);
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St6SixDragonsFrame)->Unit(benchmark::kMicrosecond);

void BM_St6FrameDeltaMatrix(benchmark::State& state)
{
    CDragonHead* head = TheSt6Scene().heads[0];
    KfMatrixNNGL m;
    float delay = 0.0f;
    for (auto _ : state) {
        head->GetFrameDeltaMatrix(m, -delay);
        delay = delay >= 80.0f ? 0.0f : delay + 1.0f;
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_St6FrameDeltaMatrix);

void BM_St6PastPoseTable(benchmark::State& state)
{
    CDragonHead* head = TheSt6Scene().heads[0];
    std::vector<KfMatrixNNGL> table(121);
    for (int f = 0; f <= 120; ++f)
        head->m_Object.GetNodeMatrixFrame(table[size_t(f)], int(head->m_Info.headNode), float(f));
    const int now = int(std::min(head->m_Object.GetMotionFrame(), head->m_Info.frameCap));
    KfMatrixNNGL m;
    int delay = 0;
    for (auto _ : state) {
        m = table[size_t(std::max(now - delay, 0))];
        delay = delay >= 80 ? 0 : delay + 1;
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_St6PastPoseTable);

// The last boss in phase B, with the fight's effect set for its effects, standing in
// its empty state.
struct St6BossScene {
    EffectKitLibrary library;
    FakeGameFrame frame;
    CBossBase* slot = nullptr;
    CST6BOSSAI* boss = nullptr;

    St6BossScene()
    {
        library.Open();
        frame.Open();
        CkBank bank = St6KitBank(1.0e6f);
        frame.LoadBank(bank);
        new CBossMgr(frame.ModeTask());
        pBossMgr->SetDiamante(0, ST6BOSS_BANK, 0, 1);
        SEnemyCreateParam r{};
        r.m_Type = ST6BOSS_TYPE;
        r.m_InitState = ST6BOSS_Init;
        boss = static_cast<CST6BOSSAI*>(St6Boss_Create(frame.ModeTask(), &r, &slot));
        boss->Phase02();
        for (int i = 0; i < 10; ++i)
            frame.Frame();
    }
    ~St6BossScene()
    {
        frame.Close();
        library.Close();
    }
};

St6BossScene& TheSt6BossScene()
{
    static St6BossScene scene;
    return scene;
}

void BM_St6BossFrame(benchmark::State& state)
{
    St6BossScene& s = TheSt6BossScene();
    HitMsgParam hit{};
    hit.m_MsgKind = HITMSG_SHOT;
    hit.m_PartCode = ST6BOSS_WEAK_PART;
    unsigned frame = 0;
    for (auto _ : state) {
        if ((++frame & 3u) == 0) {
            s.boss->m_HP = s.boss->m_MaxHP;
            s.boss->ColliHitMsg(&hit);
        }
        s.frame.Frame();
        benchmark::DoNotOptimize(s.boss->m_pMatShot->nodes[121]);
    }
    state.counters["wing bones"] = double(s.boss->m_WingNum * ST6BOSS_WING_BONES);
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St6BossFrame)->Unit(benchmark::kMicrosecond);

void BM_St6WingChains(benchmark::State& state)
{
    CST6BOSSAI* boss = TheSt6BossScene().boss;
    for (auto _ : state) {
        for (int i = 0; i < boss->m_WingNum; ++i)
            boss->m_pWings[i].m_pBones[0].Update();
        benchmark::DoNotOptimize(boss->m_pWings[7].m_pBones[3].m_Result);
    }
}
BENCHMARK(BM_St6WingChains);

// The same bones' rest poses, rates and current rotations, stepped by Bullet.
void BM_St6WingChainsBullet(benchmark::State& state)
{
    struct Bone {
        btQuaternion rest, now;
        btVector3 offset;
        btScalar rate;
        int parent;
        btTransform result;
    };
    CST6BOSSAI* boss = TheSt6BossScene().boss;
    auto quat = [](const KfQuaternionNNGL& q) { return btQuaternion(q.x, q.y, q.z, q.w); };
    std::vector<Bone> bones;
    for (int i = 0; i < boss->m_WingNum; ++i)
        for (int b = 0; b < boss->m_pWings[i].m_nCount; ++b) {
            const CFollowBone& f = boss->m_pWings[i].m_pBones[b];
            bones.push_back({quat(f.m_Rest), quat(f.m_Now), btVector3(f.m_RestOffset.x, f.m_RestOffset.y, f.m_RestOffset.z),
                             f.m_fRate, b ? int(bones.size()) - 1 : -1, btTransform::getIdentity()});
        }
    for (auto _ : state) {
        for (Bone& b : bones) {
            const Bone* parent = b.parent >= 0 ? &bones[size_t(b.parent)] : nullptr;
            const btQuaternion aim = parent ? parent->now * b.rest : b.rest;
            b.now = b.now.slerp(aim, b.rate);
            b.result.setRotation(b.now);
            b.result.setOrigin(parent ? parent->result * b.offset : b.offset);
        }
        benchmark::DoNotOptimize(bones.back().result);
    }
}
BENCHMARK(BM_St6WingChainsBullet);

} // namespace
