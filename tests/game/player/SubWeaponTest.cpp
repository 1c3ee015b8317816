// The grenades on the players' rig with the stand-in stage's generated floor, walls
// and water, the attack, body and background collision managers stepped in the tree
// (so the scan runs in the Post phase and the grenade's collision is placed by its
// Draw), the boss fight's step and the player messages from the later managers' host,
// and the sounds read back by id: creation refusals, flights in both frames against
// double-precision paths, the bounce table, water, shots, character bounces,
// explosions, swallowing by a live stage-1 boss, the shadow, and a landing on the
// second stage's climbing lift as the content kit writes it.
#include "tests/game/player/PlayerKit.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/base/BossStepDef.h"
#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/stage2/BossStage2.h"
#include "game/effect/AvpDiamante.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/background/BgMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/fixtures/DoubleVec.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/bosses/stage1/St1BossBank.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkBoss2.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "utility/mistrel/AckTrunk.h"

// A file compiled before this one may bring in X11's headers, whose DestroyAll macro
// would hide the collision data cache's member of that name.
#undef DestroyAll

namespace {

KfVectorNNGL GV(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

D3 GD(const KfVectorNNGL& v) { return {v.x, v.y, v.z}; }

::testing::AssertionResult GNear(const KfVectorNNGL& a, const D3& b, double tol)
{
    if ((GD(a) - b).Len() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// The later managers as the grenade asks them: the player messages (there is no
// player manager on this rig unless a test makes one).
class GrenadeStageHost : public GrenadeHost {
public:
    void PlayerMessage(int player, int type, int value, int extra) override
    {
        messages.push_back({player, type, value, extra});
    }

    std::vector<std::array<int, 4>> messages;
};

// A character's capsule that keeps what it hears.
class GrenadeTarget : public CCharaCollision {
public:
    explicit GrenadeTarget(const IzCollisionCapsule* capsule) : CCharaCollision(capsule, CHARACOLLI_KIND_PART) {}
    void ColliHitMsg(HitMsgParam* m) override { heard.push_back(*m); }
    std::vector<HitMsgParam> heard;
};

IzCollisionCapsule Upright(float x, float y, float z, float halfHeight, float radius)
{
    IzCollisionCapsule c;
    c.p0 = GV(x, y - halfHeight, z);
    c.p1 = GV(x, y + halfHeight, z);
    c.radius = radius;
    return c;
}

// Far from the stand-in stage's room: nothing of the background there.
const KfVectorNNGL kOpenAir = GV(500.0f, 100.0f, 0.0f);

class SubWeaponTest : public PlayerRig {
protected:
    void SetUp() override
    {
        PlayerRig::SetUp();
        // The rig's attack manager steps in the tree here, so the scan runs.
        delete attack;
        attack = new CAttackColliMgr(frame.ModeTask());
        new_BodyColliMgr(frame.ModeTask());
        CBgColliMgr::DestroyBgCollisionAll();
        new_BgColliMgr(frame.ModeTask());
        CCollisionFileManage::DestroyAll();
        MgrSetupHost_Install(&stage);
        sound.Open();
        LoadStage();
        mgr = new CSubWeaponMgr(frame.ModeTask());
        ASSERT_EQ(mgr, pSubWeaponMgr);
        SWMgr_Enable();
        HoldGameCamera(GV(0.0f, 10.0f, 30.0f), 0.0f);
        Step();
        NewWindow();
    }
    void TearDown() override
    {
        sound.Close();
        MgrSetupHost_Install(nullptr);
        PlayerRig::TearDown();
        EXPECT_EQ(nullptr, pSubWeaponMgr);
        CCollisionFileManage::DestroyAll();
    }

    // Bank 110 as generated, its model items left out (a bank of models needs a
    // display): the room's mesh made and the grenade's collision data registered.
    void LoadStage()
    {
        CkBank bank = CkStage01Bank();
        for (int i = 0; i < ST1SCENERY_MESH; ++i)
            bank.lists[0][size_t(i)] = CkEmptyItem();
        ASSERT_EQ(1, frame.LoadBank(bank));
        ASSERT_EQ(1, BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, ST1SCENERY_MESH));
        CCollisionFileManage::Create(ST1SCENERY_BANK, ST1SCENERY_GRENADE_COLLISION, CHARACOLLI_KIND_GRENADE);
        int count = 0;
        const CCollisionFileManage::ShapeRecord* shapes = CCollisionFileManage::GetPtr(CHARACOLLI_KIND_GRENADE, &count);
        ASSERT_EQ(1, count);
        EXPECT_EQ(HITPART_SPHERE, shapes[0].m_Kind);
    }

    // A frame of the whole tree, drawn (the grenade places its collision as it draws).
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            IzArcadeServerExecute();
            IzArcadeServerIdleExecute();
            pGunMgr->Main();
            frame.Frame(true);
            CamCtrlMgr_ExecCamMotionFrame();
        }
    }
    // The sound manager's repeat window passes; what played so far is dropped.
    void NewWindow()
    {
        board.AdvanceMilli(70);
        SoundMgr_ExecServer();
        RecordingSoundMgr::Cues();
    }
    // The grenade made in the first free slot, or null when refused.
    CSubWeapon* Throw(KfVectorNNGL start, KfVectorNNGL velocity, unsigned world, int player = 0)
    {
        int free = -1;
        for (int i = SWMGR_SLOTS - 1; i >= 0; --i)
            if (!mgr->m_pSW[i])
                free = i;
        if (!SWMgr_CreateSubWeapon(player, &start, &velocity, world))
            return nullptr;
        return free >= 0 ? mgr->m_pSW[free] : nullptr;
    }
    // A grenade hanging where it is thrown: no speed, no gravity.
    CSubWeapon* Hanging(KfVectorNNGL at)
    {
        CSubWeapon* g = Throw(at, GV(0, 0, 0, 0), 1);
        if (g)
            g->m_Work.gravity = GV(0, 0, 0, 0);
        return g;
    }
    int Queued(int type) const
    {
        int n = 0;
        for (const auto* q : {&attack->m_Request, &attack->m_RequestAfterLoop})
            for (const CAttackRequest& r : *q)
                n += r.m_Type == type;
        return n;
    }
    // A shot of player 0 along +z through `at`, queued for this frame's scan.
    void ShootAt(const KfVectorNNGL& at)
    {
        shot.origin = GV(at.x, at.y, at.z - 10.0f);
        shot.direction = GV(0, 0, 1, 0);
        CAttackRequest r(0, &shot);
        attack->ReqAttack(&r);
    }
    int Messages(int type) const
    {
        int n = 0;
        for (const auto& m : stage.messages)
            n += m[1] == type;
        return n;
    }

    // The boss fight's step (0: no fight runs), run by a boss manager with a test
    // script whose parameter 1 is its moving frame while `moving` is set.
    void BossStep(int step)
    {
        ScriptedBossStage* script = fight.AtStep(frame.ModeTask(), step);
        ASSERT_EQ(step != 0, script != nullptr);
        if (script)
            script->getParam = [this](int id, void* out) {
                if (id == 1 && moving)
                    std::memcpy(out, &platform, sizeof platform);
            };
    }

    GrenadeStageHost stage;
    FakeBossFight fight;
    int moving = 0;
    KfMatrixNNGL platform{};
    RecordingSoundMgr sound;
    CSubWeaponMgr* mgr = nullptr;
    IzCollisionLine shot{};
};

TEST_F(SubWeaponTest, RefusedWhileDisabledOrWithThreeAliveAndASlotFreesNinetyFramesAfterTheBlast)
{
    SWMgr_Disable();
    EXPECT_EQ(nullptr, Throw(kOpenAir, GV(0, 0, 0, 0), 1));
    EXPECT_TRUE(stage.throws.empty()) << "the manager answers, not the host";
    SWMgr_Enable();
    CSubWeapon* g[3];
    for (int i = 0; i < 3; ++i) {
        g[i] = Hanging(GV(500.0f + 10.0f * float(i), 100.0f, 0.0f));
        ASSERT_NE(nullptr, g[i]);
        EXPECT_EQ(g[i], mgr->m_pSW[i]) << "slots fill in order";
        EXPECT_EQ(g[0]->m_ID + i, g[i]->m_ID);
    }
    EXPECT_EQ(3, Queued(ATKTYPE_SUBWEAPON));
    EXPECT_EQ(nullptr, Throw(kOpenAir, GV(0, 0, 0, 0), 1)) << "a fourth is refused";

    // The pulse of an explosion shows for one frame step, after the one that made it.
    g[1]->m_Work.fuse = 1.0f;
    Step();
    EXPECT_EQ(SWSTATE_EXPLODED, g[1]->m_State);
    KfVectorNNGL at = GV(0, 0, 0);
    EXPECT_EQ(0, mgr->GetExplodeFlag(1, &at));
    Step();
    EXPECT_EQ(1, mgr->GetExplodeFlag(1, &at));
    EXPECT_TRUE(GNear(at, {510.0, 100.0, 0.0}, 1e-4));
    EXPECT_EQ(1, mgr->GetExplodeFlag(1, nullptr));
    for (int slot : {-1, 0, 2, 3})
        EXPECT_EQ(0, mgr->GetExplodeFlag(slot, &at)) << slot;
    Step();
    EXPECT_EQ(0, mgr->GetExplodeFlag(1, &at));

    // Killed when the fuse, reset to 90 at the blast, runs out again.
    Step(87);
    EXPECT_EQ(g[1], mgr->m_pSW[1]);
    Step();
    EXPECT_EQ(nullptr, mgr->m_pSW[1]);
    CSubWeapon* again = Hanging(kOpenAir);
    EXPECT_EQ(again, mgr->m_pSW[1]);

    // The event script's clear: every grenade killed, both queues emptied.
    attack->m_RequestAfterLoop.push_back(attack->m_Request.front());
    SWMgr_Init();
    for (CSubWeapon* slot : mgr->m_pSW)
        EXPECT_EQ(nullptr, slot);
    EXPECT_TRUE(attack->m_Request.empty());
    EXPECT_TRUE(attack->m_RequestAfterLoop.empty());
    Step();

    // Without the manager the free functions do nothing; a throw goes to the host.
    mgr->Kill();
    Step();
    ASSERT_EQ(nullptr, pSubWeaponMgr);
    SWMgr_Enable();
    SWMgr_Init();
    SWMgr_Flash(0, nullptr);
    KfVectorNNGL s = kOpenAir, v = GV(0, 0, 0, 0);
    EXPECT_EQ(0, SWMgr_CreateSubWeapon(1, &s, &v, 0));
    ASSERT_EQ(1u, stage.throws.size());
    EXPECT_EQ(1, stage.throws[0].player);
}

TEST_F(SubWeaponTest, InTheWorldFrameItFollowsTheBallisticPathAtEveryStepAndHoldsWhilePaused)
{
    for (double s : {1.0, 0.5, 2.0}) {
        SCOPED_TRACE(s);
        frame.SetStep(float(s));
        const D3 v0{0.3, 0.4, -0.2};
        CSubWeapon* g = Throw(kOpenAir, GV(0.3f, 0.4f, -0.2f, 0.0f), 1);
        ASSERT_NE(nullptr, g);
        D3 p = GD(kOpenAir) + v0 * 2.0, v = v0;
        EXPECT_TRUE(GNear(g->m_Work.pos.m_Pos, p, 1e-5)) << "thrown two frames out";
        for (int i = 0; i < int(40 / s); ++i) {
            Step();
            const D3 old = p;
            v = v + D3{0.0, SW_GRAVITY, 0.0} * s;
            p = p + v * s;
            ASSERT_TRUE(GNear(g->m_Work.pos.m_OldPos, old, 1e-3)) << i;
        }
        EXPECT_TRUE(GNear(g->m_Work.pos.m_Pos, p, 1e-3));
        EXPECT_TRUE(GNear(g->m_Work.velocity, v, 1e-5));
        EXPECT_EQ(1, g->m_Work.bWorld);
        EXPECT_FLOAT_EQ(0.0f, g->m_Work.arming);
        EXPECT_NEAR(SW_FUSE - 40.0, g->m_Work.fuse, 1e-3);

        frame.SetPause(1);
        const KfVectorNNGL held = g->m_Work.pos.m_Pos;
        const float fuse = g->m_Work.fuse;
        Step(5);
        EXPECT_TRUE(GNear(g->m_Work.pos.m_Pos, GD(held), 0.0));
        EXPECT_EQ(fuse, g->m_Work.fuse);
        frame.SetPause(0);
        SWMgr_Init();
        Step();
    }
}

TEST_F(SubWeaponTest, InTheCameraFrameItRidesWithTheCameraUntilTheCameraTurns)
{
    struct Case {
        const char* what;
        float ahead; // units in front of the camera
        int leaves;
    } cases[] = {
        {"far enough: leaves the frame when the camera turns", 25.0f, 1},
        {"too near the camera: stays in its frame", 5.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A camera pitched up by 10 degrees, riding along -z in open air.
        KfVectorNNGL eye = GV(500.0f, 60.0f, 0.0f);
        HoldGameCamera(eye, 10.0f);
        Step();
        KfMatrixNNGL view;
        ASSERT_EQ(1, CamCtrlMgr_GetCamMatrix(&view));
        // Camera to world for directions: the transpose of the view's rotation.
        auto toWorld = [&](const D3& f) {
            return D3{view.m[0] * f.x + view.m[1] * f.y + view.m[2] * f.z,
                      view.m[4] * f.x + view.m[5] * f.y + view.m[6] * f.z,
                      view.m[8] * f.x + view.m[9] * f.y + view.m[10] * f.z};
        };
        const D3 start = GD(eye) + toWorld({0.0, 0.0, -double(c.ahead)});
        const D3 v0{0.05, 0.35, -0.1};
        CSubWeapon* g = Throw(GV(float(start.x), float(start.y), float(start.z)), GV(0.05f, 0.35f, -0.1f, 0.0f), 0);
        ASSERT_NE(nullptr, g);
        EXPECT_EQ(0, g->m_Work.bWorld);
        D3 f{0.0, 0.0, -double(c.ahead)}, v = v0;
        f = f + v0 * 2.0;
        EXPECT_TRUE(GNear(g->m_Work.framePos, f, 1e-4));
        for (int i = 0; i < 20; ++i) {
            eye.z -= 0.5f;
            HoldGameCamera(eye, 10.0f);
            Step();
            v = v + D3{0.0, SW_GRAVITY, 0.0};
            f = f + v;
            ASSERT_TRUE(GNear(g->m_Work.pos.m_Pos, GD(eye) + toWorld(f), 1e-3)) << i;
        }
        EXPECT_EQ(0, g->m_Work.bWorld) << "a camera that only moves keeps it in its frame";

        // The camera turns by 5 degrees in one step.
        eye.z -= 0.5f;
        HoldGameCamera(eye, 15.0f);
        Step();
        EXPECT_EQ(c.leaves, g->m_Work.bWorld);
        if (c.leaves) {
            const KfVectorNNGL moved = g->m_Work.pos.m_Pos - g->m_Work.pos.m_OldPos;
            EXPECT_TRUE(GNear(g->m_Work.velocity, GD(moved), 1e-6)) << "its last step becomes its speed";
            // From now on the camera does not carry it.
            D3 p = GD(g->m_Work.pos.m_Pos), w = GD(g->m_Work.velocity);
            for (int i = 0; i < 5; ++i) {
                eye.z -= 3.0f;
                HoldGameCamera(eye, 15.0f);
                Step();
                w = w + D3{0.0, SW_GRAVITY, 0.0};
                p = p + w;
            }
            EXPECT_TRUE(GNear(g->m_Work.pos.m_Pos, p, 1e-3));
        }
        SWMgr_Init();
        Step();
    }
}

TEST_F(SubWeaponTest, EachMaterialBouncesByItsRowAndASecondContactWithinTwoFramesIsSoft)
{
    // A floor square of each material, side by side far from the room.
    std::vector<CkItem> floors;
    for (int m = 0; m < SW_MATERIALS; ++m) {
        CkBgcItem item;
        CkBgcPart part;
        part.material = m;
        const float x0 = 1000.0f + 40.0f * float(m);
        part.strips.push_back(CkBgcPlainStrip({{x0 - 10, 0, 10}, {x0 + 10, 0, 10}, {x0 - 10, 0, -10}, {x0 + 10, 0, -10}}));
        item.groups = {{part}};
        CkBgcFitBounds(item);
        floors.emplace_back("HBCL", CkBgCollisionBytes(item));
    }
    ASSERT_EQ(1, frame.LoadBank(111, floors));
    for (int m = 0; m < SW_MATERIALS; ++m)
        CBgColliMgr::CreateBgCollision(111, m, nullptr);

    for (int m = 0; m < SW_MATERIALS; ++m) {
        SCOPED_TRACE(m);
        const SwHitRow& row = SwHitTable[m];
        CSubWeapon* g = Throw(GV(1000.0f + 40.0f * float(m), 1.0f, 0.0f), GV(0.2f, -0.3f, 0.1f, 0.0f), 1);
        ASSERT_NE(nullptr, g);
        NewWindow();
        KfVectorNNGL before = g->m_Work.pos.m_Pos, speed = g->m_Work.velocity;
        int steps = 0;
        while (g->m_BounceCool != SW_BOUNCE_COOLDOWN && steps < 10) {
            before = g->m_Work.pos.m_Pos;
            speed = g->m_Work.velocity;
            const uint64_t seed = _kf_random_seed_int;
            Step();
            ++steps;
            if (g->m_BounceCool == SW_BOUNCE_COOLDOWN) {
                // The spin drawn anew: three draws of the integer stream.
                const uint64_t after = _kf_random_seed_int;
                _kf_random_seed_int = seed;
                const int a = KfRandomI(4096), b = KfRandomI(4096), c = KfRandomI(4096);
                _kf_random_seed_int = after;
                EXPECT_EQ(2048 - a, g->m_Work.spin.x);
                EXPECT_EQ(2048 - b, g->m_Work.spin.y);
                EXPECT_EQ(2048 - c, g->m_Work.spin.z);
            }
        }
        if (m == MATBG_08 || m == MATBG_09) {
            // The grenade's test order does not see these two: it falls through.
            EXPECT_EQ(10, steps);
            EXPECT_LT(g->m_Work.pos.m_Pos.y, -1.0f);
            EXPECT_TRUE(RecordingSoundMgr::Cues().empty());
            SWMgr_Init();
            Step();
            continue;
        }
        ASSERT_EQ(2, steps) << "the centre crosses the floor in the second step";
        EXPECT_TRUE(GNear(g->m_Work.pos.m_Pos, GD(before), 0.0)) << "back where the step started";
        const double vy = double(speed.y) + SW_GRAVITY;
        const D3 expect{speed.x * row.damping, vy * (1.0 - row.bounce) * row.damping, speed.z * row.damping};
        EXPECT_TRUE(GNear(g->m_Work.velocity, expect, 1e-6));
        EXPECT_EQ(1, g->m_Work.bWorld);
        EXPECT_EQ(m == MATBG_WATER ? 1 : 0, g->m_bInWater);
        EXPECT_FLOAT_EQ(m == MATBG_WATER ? SW_SHORT_FUSE - 1.0f : SW_FUSE - 2.0f, g->m_Work.fuse);
        EXPECT_EQ(std::vector<int>{row.se}, RecordingSoundMgr::Cues());
        SWMgr_Init();
        Step();
    }

    // Resting just above the floor, it bounces, falls back at once and bounces softly.
    CSubWeapon* g = Throw(GV(1000.0f, 0.01f, 0.0f), GV(0, 0, 0, 0), 1);
    ASSERT_NE(nullptr, g);
    g->m_Work.pos.m_Pos = g->m_Work.pos.m_OldPos = GV(1000.0f, 0.01f, 0.0f);
    g->m_Work.velocity = GV(0.0f, -0.003f, 0.0f, 0.0f);
    NewWindow();
    Step();
    ASSERT_EQ(SW_BOUNCE_COOLDOWN, g->m_BounceCool);
    EXPECT_EQ(std::vector<int>{0x1277A}, RecordingSoundMgr::Cues());
    NewWindow();
    const KfRotationWIN spin = g->m_Work.spin;
    const double vy = double(g->m_Work.velocity.y) + SW_GRAVITY;
    Step();
    ASSERT_EQ(SW_BOUNCE_COOLDOWN, g->m_BounceCool) << "a second contact";
    EXPECT_NEAR(vy * (1.0 - 0.75 * 1.85) * 0.65, g->m_Work.velocity.y, 1e-7);
    EXPECT_EQ(int32_t(float(spin.x) * 0.8f), g->m_Work.spin.x);
    EXPECT_EQ(int32_t(float(spin.y) * 0.8f), g->m_Work.spin.y);
    EXPECT_EQ(int32_t(float(spin.z) * 0.8f), g->m_Work.spin.z);
    EXPECT_TRUE(RecordingSoundMgr::Cues().empty()) << "a soft bounce is silent";
    // Left alone in the air the cool-down runs out by the frame step.
    g->m_Work.pos.m_Pos = g->m_Work.pos.m_OldPos = GV(1000.0f, 5.0f, 0.0f);
    g->m_Work.velocity = GV(0, 0, 0, 0);
    Step();
    EXPECT_FLOAT_EQ(SW_BOUNCE_COOLDOWN - 1.0f, g->m_BounceCool);
}

TEST_F(SubWeaponTest, WaterStopsItAndItGoesOffWithinTwentyFramesWithTheSecondStagesEffects)
{
    // The background manager with a set of endless trunks up to the water blast's.
    constexpr int kBgEffectBank = 126;
    std::vector<CkTrunk> trunks(SW_BG_EFFECT_WATER_BLAST + 1, EffectKitTrunk(-1.0f));
    ASSERT_EQ(1, frame.LoadBank(kBgEffectBank, {CkEffectDataItem(EffectKitData(trunks)),
                                                CkEffectResourceItem(CkEffectResources{})}));
    CBgMgr* bg = new CBgMgr(frame.ModeTask());
    ASSERT_EQ(1, BgMgr_SetMistrelaData(kBgEffectBank, 0, 1));
    // The background's effects in slot order: trunk index and placement.
    auto bgEffects = [bg]() {
        std::vector<std::pair<int, KfVectorNNGL>> out;
        for (const CBgMgr::BgTrunkData& t : bg->m_Trunk)
            if (t.trunk) {
                EXPECT_EQ(0, t.id);
                KfVectorNNGL at;
                KfGetMatrixTranslation(&at, &t.matrix);
                out.push_back({int(t.trunk->m_index), at});
                EXPECT_EQ(1.0f, t.matrix.m[0]) << "no turn";
                EXPECT_EQ(1.0f, t.matrix.m[5]);
            }
        return out;
    };
    for (int stageNo : {0, 1}) {
        SCOPED_TRACE(stageNo);
        game->m_Stage = stageNo;
        BgMgr_ClearBgMistrela(-1);
        stage.messages.clear();
        // Over the generated room's water channel (its surface half a unit down).
        CSubWeapon* g = Throw(GV(0.0f, 2.0f, -20.0f), GV(0.0f, -0.2f, 0.0f, 0.0f), 1);
        ASSERT_NE(nullptr, g);
        NewWindow();
        KfVectorNNGL speed = g->m_Work.velocity;
        int steps = 0;
        while (!g->m_bInWater && steps < 20) {
            speed = g->m_Work.velocity;
            Step();
            ++steps;
        }
        ASSERT_EQ(1, g->m_bInWater);
        EXPECT_NEAR((double(speed.y) + SW_GRAVITY) * 0.3, g->m_Work.velocity.y, 1e-6) << "no bounce: damped";
        EXPECT_FLOAT_EQ(SW_SHORT_FUSE - 1.0f, g->m_Work.fuse) << "cut to 20, then the landing step's own";
        EXPECT_EQ(std::vector<int>{0x1277F}, RecordingSoundMgr::Cues());
        const size_t splashes = stageNo == 1 ? 1u : 0u;
        const auto splashed = bgEffects();
        ASSERT_EQ(splashes, splashed.size());
        if (stageNo == 1) {
            EXPECT_EQ(SW_BG_EFFECT_SPLASH, splashed[0].first);
            EXPECT_NEAR(-0.4, splashed[0].second.y, 1e-5) << "on the surface, raised by 0.1";
        }

        // Sinking on, it bounces no more and goes off when the short fuse runs out.
        NewWindow();
        int more = 0;
        while (g->m_State == SWSTATE_FLY && more < 30) {
            Step();
            ++more;
            if (g->m_State == SWSTATE_FLY) {
                ASSERT_LT(g->m_BounceCool, SW_BOUNCE_COOLDOWN) << more;
            }
        }
        EXPECT_EQ(19, more) << "20 frames from the landing step";
        EXPECT_EQ(std::vector<int>{SW_SE_EXPLODE_WATER}, RecordingSoundMgr::Cues());
        EXPECT_EQ(1, Messages(SW_PLAYER_MESSAGE_SHAKE));
        const auto blasted = bgEffects();
        ASSERT_EQ(2 * splashes, blasted.size());
        if (stageNo == 1) {
            EXPECT_EQ(SW_BG_EFFECT_WATER_BLAST, blasted[1].first);
            EXPECT_TRUE(GNear(blasted[1].second, GD(blasted[0].second), 0.0));
        }
        EXPECT_EQ(stageNo == 1 ? 0 : 1, g->m_bAcrOn) << "the second stage's water shows no explosion effect";
        SWMgr_Init();
        Step();
    }
}

TEST_F(SubWeaponTest, ShotsCountOnlyAfterArmingAndTheThirdBlowsItUpWhoseBlastReachesTheNextScan)
{
    CSubWeapon* g = Hanging(kOpenAir);
    ASSERT_NE(nullptr, g);
    const IzCollisionCapsule nearBody = Upright(510.0f, 100.0f, 5.0f, 1.0f, 1.0f);
    const IzCollisionCapsule farBody = Upright(530.0f, 100.0f, 5.0f, 1.0f, 1.0f);
    GrenadeTarget nearOne(&nearBody), farOne(&farBody);
    for (int i = 1; i < 20; ++i) {
        ShootAt(kOpenAir);
        Step();
        ASSERT_EQ(SW_HITS, g->m_HitsLeft) << "unarmed at frame " << i;
    }
    for (int left = SW_HITS - 1; left > 0; --left) {
        ShootAt(kOpenAir);
        Step();
        ASSERT_EQ(left, g->m_HitsLeft);
        EXPECT_EQ(SWSTATE_FLY, g->m_State);
    }
    NewWindow();
    ShootAt(kOpenAir);
    Step();
    EXPECT_EQ(SWSTATE_EXPLODED, g->m_State);
    EXPECT_FLOAT_EQ(SW_FUSE, g->m_Work.fuse);
    EXPECT_EQ(1, g->m_bDisable);
    EXPECT_EQ(0, Queued(ATKTYPE_SUBWEAPON)) << "its own request was marked done and dropped";
    ASSERT_EQ(1, Queued(ATKTYPE_SPHERE));
    EXPECT_TRUE(nearOne.heard.empty()) << "queued in the scan, tested in the next";
    EXPECT_EQ(std::vector<int>{SW_SE_EXPLODE}, RecordingSoundMgr::Cues());
    ASSERT_EQ(1u, stage.messages.size());
    EXPECT_EQ((std::array<int, 4>{0, SW_PLAYER_MESSAGE_SHAKE, 0, 0}), stage.messages[0]);

    Step();
    ASSERT_EQ(1u, nearOne.heard.size());
    const HitMsgParam& m = nearOne.heard[0];
    EXPECT_EQ(HITMSG_SHOT, m.m_MsgKind);
    EXPECT_EQ(0, m.m_Owner);
    EXPECT_EQ(-1, m.m_PartCode);
    EXPECT_FLOAT_EQ(500.0f, m.m_Pos[0]);
    EXPECT_FLOAT_EQ(100.0f, m.m_Pos[1]);
    EXPECT_TRUE(farOne.heard.empty()) << "beyond the radius of 20";
    EXPECT_EQ(0, Queued(ATKTYPE_SPHERE));

    // An exploded grenade hears no more shots.
    ShootAt(kOpenAir);
    Step();
    EXPECT_EQ(0, g->m_HitsLeft);
}

TEST_F(SubWeaponTest, TouchingACharacterBouncesItOffOnceAndCutsTheFuse)
{
    // A body 3 units ahead along -z; the grenade flies at it in the camera's frame
    // (the camera looks down -z, so the frames share their axes).
    HoldGameCamera(GV(500.0f, 60.0f, 30.0f), 0.0f);
    Step();
    const IzCollisionCapsule body = Upright(500.0f, 100.0f, -3.0f, 2.0f, 1.0f);
    GrenadeTarget target(&body);
    CSubWeapon* g = Throw(kOpenAir, GV(0.2f, 0.0f, -0.5f, 0.0f), 0);
    ASSERT_NE(nullptr, g);
    g->m_Work.gravity = GV(0, 0, 0, 0);
    int steps = 0;
    while (!g->m_bReflected && steps < 5) {
        Step();
        ++steps;
    }
    ASSERT_EQ(1, g->m_bReflected);
    EXPECT_TRUE(target.heard.empty()) << "the body hears nothing of a bounce";
    EXPECT_EQ(1, g->m_Work.bWorld);
    EXPECT_TRUE(GNear(g->m_Work.pos.m_Pos, GD(g->m_Work.pos.m_OldPos), 0.0)) << "back where the step started";
    // Where it touched: one step on. Away from the body's middle, flattened, is the
    // normal; the speed along it is turned back with 1.2, halved, and held to 0.05.
    const D3 v0{0.2, 0.0, -0.5};
    const D3 touched = GD(g->m_Work.pos.m_OldPos) + v0;
    const D3 n = Unit(D3{touched.x - 500.0, 0.0, touched.z + 3.0});
    const D3 turned = (v0 - n * (1.2 * v0.Dot(n))) * 0.5;
    const D3 expect = turned.Len() > 0.05 ? turned * (0.05 / turned.Len()) : turned;
    EXPECT_TRUE(GNear(g->m_Work.velocity, expect, 1e-6));
    EXPECT_FLOAT_EQ(SW_SHORT_FUSE, g->m_Work.fuse) << "cut in the scan, after the step's own";

    // A second touch changes nothing.
    HitMsgParam again{};
    again.m_MsgKind = HITMSG_BOUNCE;
    HitMsgSetVector(&again, GV(1, 0, 0, 0));
    const KfVectorNNGL speed = g->m_Work.velocity;
    g->ColliHitMsg(&again);
    EXPECT_TRUE(GNear(g->m_Work.velocity, GD(speed), 0.0));
    Step(19);
    EXPECT_EQ(SWSTATE_FLY, g->m_State);
    Step();
    EXPECT_EQ(SWSTATE_EXPLODED, g->m_State) << "20 frames after the touch";
}

// The stage-1 boss over its figure bank, walked by the fight's step into its first
// attack: it is asked only in the fight's middle steps and swallows inside its window;
// the grenade then flies into its live mouth and goes off there.
TEST_F(SubWeaponTest, TheStageOneBossSwallowsItWhileItsFightStepAllowsAndItGoesOffInTheMouth)
{
    ASSERT_EQ(1, frame.LoadBank(St1BossFigureBankWithoutPictures()));
    CBossBase* bossSlot = nullptr;
    auto makeBoss = [this, &bossSlot]() {
        SEnemyCreateParam r{};
        r.m_Type = ST1BOSS_TYPE;
        r.m_InitState = ST1BOSS_WAIT;
        return new CST1BOSSAI(frame.ModeTask(), &r, &bossSlot);
    };
    struct Case {
        const char* what;
        int step, boss;
        int32_t state;
        int asked, swallowed;
    } cases[] = {
        {"before the fight's middle", 4, 1, SWSTATE_FLY, 0, 0},
        {"no boss", 10, 0, SWSTATE_FLY, 0, 0},
        {"a step without a window", 7, 1, SWSTATE_FLY, 1, 0},
        {"swallowed", 5, 1, SWSTATE_SWALLOWED, 1, 1},
    };
    CSubWeapon* g = nullptr;
    CST1BOSSAI* swallower = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Walked from its first state into the first attack while the step is 5.
        BossStep(ST01ABLOCK0101);
        CST1BOSSAI* boss = c.boss ? makeBoss() : nullptr;
        Step(3);
        if (boss) {
            ASSERT_EQ(ST1BOSS_AREA01, boss->m_State);
        }
        BossStep(c.step);
        Aim(1, 0xC000, 0x8000);
        Step();
        g = Throw(kOpenAir, GV(0.0f, 0.2f, 0.0f, 0.0f), 1, 1);
        ASSERT_NE(nullptr, g);
        EXPECT_EQ(c.state, g->m_State);
        if (boss) {
            // Asked, the boss notes the thrower; swallowing, it takes the playlist the
            // gun's aim chooses (right of the screen's right third: motion 35).
            EXPECT_EQ(c.asked, boss->m_Thrower);
            EXPECT_EQ(c.swallowed, boss->m_Swallowed);
            if (c.swallowed) {
                EXPECT_EQ(35, boss->m_MotionNo);
                EXPECT_EQ(ST1BOSS_SUBWEAPON, boss->m_ReqState);
            }
        }
        if (c.swallowed) {
            swallower = boss;
            break;
        }
        SWMgr_Init();
        Step();
        delete boss;
    }

    // The swallowed one flies into the boss's mouth, node 116, as the boss holds it (the
    // grenade steps before the boss, so it reads the pose of the frame before).
    ASSERT_NE(nullptr, swallower);
    ASSERT_EQ(SWSTATE_SWALLOWED, g->m_State);
    EXPECT_EQ(1, g->m_bDisable);
    const D3 from = GD(kOpenAir);
    KfVectorNNGL mouth{};
    for (int f = 1; f <= 25; ++f) {
        mouth = CST1BOSSAIMgr_GetMouthPos();
        KfVectorNNGL node;
        swallower->GetNodePos(node, ST1BOSS_MOUTH_NODE);
        ASSERT_TRUE(GNear(mouth, GD(node), 1e-4));
        Step();
        if (f == 10) {
            EXPECT_TRUE(GNear(g->m_Work.pos.m_Pos, GD(mouth) * 0.4 + from * 0.6, 1e-3)) << "10 of 25 frames";
        }
    }
    EXPECT_TRUE(GNear(g->m_Work.pos.m_Pos, GD(mouth), 1e-3));
    NewWindow();
    Step(49);
    EXPECT_EQ(SWSTATE_SWALLOWED, g->m_State);
    Step();
    EXPECT_EQ(SWSTATE_EXPLODED, g->m_State) << "50 frames in the mouth";
    EXPECT_EQ(0, Queued(ATKTYPE_SPHERE)) << "no blast from inside the boss";
    EXPECT_EQ(0, Queued(ATKTYPE_SUBWEAPON));
    EXPECT_EQ(std::vector<int>{SW_SE_EXPLODE}, RecordingSoundMgr::Cues());
    EXPECT_EQ(1, Messages(SW_PLAYER_MESSAGE_SHAKE));
    Step(49);
    EXPECT_EQ(g, mgr->m_pSW[0]);
    Step();
    EXPECT_EQ(nullptr, mgr->m_pSW[0]) << "killed 50 frames after";
}

TEST_F(SubWeaponTest, TheShadowLiesOnTheGroundWithinThirtyUnitsAndFadesWithHeight)
{
    struct Case {
        float height;
        int shown;
    } cases[] = {{0.05f, 0}, {2.0f, 1}, {15.0f, 1}, {29.5f, 1}, {30.5f, 0}, {80.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Over the generated room's floor (its top at 0).
        CSubWeapon* g = Hanging(GV(5.0f, c.height, -5.0f));
        ASSERT_NE(nullptr, g);
        Step();
        EXPECT_EQ(c.shown, g->m_bShadow);
        if (c.shown) {
            EXPECT_TRUE(GNear(g->m_ShadowPos, {5.0, 0.1, -5.0}, 1e-5));
            EXPECT_NEAR((30.0 + 0.1 - c.height) / 30.0, g->m_ShadowAlpha, 1e-5);
        }
        SWMgr_Init();
        Step();
    }
    // Gone off, it casts none.
    CSubWeapon* g = Hanging(GV(5.0f, 2.0f, -5.0f));
    ASSERT_NE(nullptr, g);
    g->m_Work.fuse = 1.0f;
    Step(2);
    ASSERT_EQ(SWSTATE_EXPLODED, g->m_State);
    EXPECT_EQ(0, g->m_bShadow);
}

TEST_F(SubWeaponTest, InTheSecondStagesBossFightItMovesWithTheBossStagesFrame)
{
    game->m_Stage = 1;
    BossStep(1);
    moving = 1;
    KfUnitMatrix(&platform);
    CSubWeapon* world = Throw(kOpenAir, GV(0, 0, 0, 0), 1);
    CSubWeapon* framed = Throw(GV(520.0f, 100.0f, 0.0f), GV(0, 0, 0, 0), 0);
    ASSERT_NE(nullptr, world);
    ASSERT_NE(nullptr, framed);
    EXPECT_EQ(0, world->m_Work.bPlatform) << "only a throw in the camera's frame rides it";
    ASSERT_EQ(1, framed->m_Work.bPlatform);
    framed->m_Work.gravity = GV(0, 0, 0, 0);
    const KfVectorNNGL at = framed->m_Work.pos.m_Pos;
    platform.m[12] = 2.0f;
    platform.m[13] = -1.0f;
    Step();
    // In the camera's frame only its previous position moves with the lift.
    EXPECT_TRUE(GNear(framed->m_Work.pos.m_Pos, GD(at), 1e-4));
    EXPECT_TRUE(GNear(framed->m_Work.pos.m_OldPos, GD(at) + D3{2.0, -1.0, 0.0}, 1e-4));
    EXPECT_FLOAT_EQ(2.0f, framed->m_Work.platformMatrix.m[12]);
}

// The second stage's fight as the content kit writes its lift and rides: in block 02 the
// lift stands until the rail camera's frame 240, then climbs a segment with it, its
// floor mesh moved by the lift script. A grenade let go in the camera's frame just over
// the floor lands on it and, from then on in world coordinates, lies on it as it would
// on a floor standing still: relative to the lift it takes the same path frame by
// frame, climbing with it, never below it, until it goes off lying on it.
TEST_F(SubWeaponTest, OnTheClimbingLiftItLandsOnTheMovingFloorAndLiesThereAsOnAStillOne)
{
    game->m_Stage = 1;
    for (const CkBank& bank : CkPropBanks())
        if (bank.number == BOSSSTAGE2_BANK || bank.number == BOSSSTAGE2_CAMERA_BANK) {
            ASSERT_EQ(1, frame.LoadBank(WithoutPictures(bank))) << bank.number;
        }
    new CBgMgr(frame.ModeTask());
    new CBossMgr(frame.ModeTask());
    BossMgr_StartBossStage(1);
    auto* lift = dynamic_cast<CBossStage_St2*>(pBossMgr->m_pScript);
    ASSERT_NE(nullptr, lift);
    Step(2);
    lift->m_Count01A = lift->m_Count01B = 1;
    lift->m_StepID = ST02BLOCK02INIT;
    Step();
    // The middle of the lift's floor in the world: the lift matrix only translates.
    auto floor = [] {
        KfMatrixNNGL m;
        BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &m);
        return m;
    };
    auto middle = [](const KfMatrixNNGL& m) {
        return GV(m.m[12] + CK_LIFT_FLOOR[0], m.m[13] + CK_LIFT_FLOOR[1], m.m[14] + CK_LIFT_FLOOR[2]);
    };
    struct Drop {
        std::vector<KfVectorNNGL> path; // the grenade's place relative to the floor's middle
        int landed = 0;                 // frames to the first contact
        float lowest = 1e9f, climbed = 0.0f;
    };
    // A grenade let go 3 units over the floor's middle at the camera's frame `at`.
    auto drop = [&](float at, Drop* d) {
        ASSERT_EQ(1, CamCtrlMgr_SetCamMotionFrame(at, 0, 0.0f));
        // The rows and the segment are laid again at frame 80; the lift takes them on
        // in the next frame's first phase.
        Step(2);
        ASSERT_EQ(ST02BLOCK0202, lift->m_StepID);
        const KfMatrixNNGL start = floor();
        const KfVectorNNGL over = middle(start);
        CSubWeapon* g = Throw(GV(over.x, over.y + 3.0f, over.z), GV(0, 0, 0, 0), 0);
        ASSERT_NE(nullptr, g);
        EXPECT_EQ(0, g->m_Work.bWorld);
        ASSERT_EQ(1, g->m_Work.bPlatform);
        EXPECT_EQ(0, std::memcmp(&start, &g->m_Work.platformMatrix, sizeof start));
        NewWindow();
        KfMatrixNNGL now = start;
        while (g->m_State == SWSTATE_FLY && d->path.size() < 200) {
            Step();
            now = floor();
            const KfVectorNNGL& p = g->m_Work.pos.m_Pos;
            const KfVectorNNGL at = middle(now);
            d->path.push_back(GV(p.x - at.x, p.y - at.y, p.z - at.z));
            d->lowest = std::min(d->lowest, d->path.back().y);
            if (!d->landed && g->m_Work.bWorld) {
                d->landed = int(d->path.size());
                EXPECT_EQ(SW_BOUNCE_COOLDOWN, g->m_BounceCool) << "on the floor's contact";
                EXPECT_EQ(std::vector<int>{SwHitTable[0].se}, RecordingSoundMgr::Cues());
            }
        }
        ASSERT_EQ(SWSTATE_EXPLODED, g->m_State);
        d->climbed = now.m[13] - start.m[13];
        SWMgr_Init();
        Step();
    };
    Drop still, climbing;
    drop(100.0f, &still);
    drop(CK_LIFT_CLIMB_START, &climbing);
    EXPECT_FLOAT_EQ(0.0f, still.climbed) << "the lift stood";
    EXPECT_GT(climbing.climbed, 25.0f) << "the lift climbed while it lay there";
    for (const Drop* d : {&still, &climbing}) {
        EXPECT_GT(d->landed, 0) << "it touched the floor";
        EXPECT_LT(d->landed, 30);
        EXPECT_GE(d->lowest, 0.0f) << "never below the floor";
        ASSERT_FALSE(d->path.empty());
        const KfVectorNNGL& end = d->path.back();
        EXPECT_LT(end.y, 1.0f) << "goes off lying on the floor";
        EXPECT_LT(std::fabs(end.x), 10.0f);
        EXPECT_LT(std::fabs(end.z), 10.0f);
    }
    EXPECT_EQ(still.landed, climbing.landed);
    ASSERT_EQ(still.path.size(), climbing.path.size());
    for (size_t i = 0; i < still.path.size(); ++i)
        EXPECT_TRUE(GNear(climbing.path[i], GD(still.path[i]), 0.01)) << "frame " << i;
    BossMgr_FinishBossStage();
    AddBgList.clear();
}

TEST_F(SubWeaponTest, TheExplosionEffectWaitsInThePlayerManagersSetUntilTheBlast)
{
    // Bank 60's players' set with the explosion's trunk (number 10) among eleven.
    std::vector<CkTrunk> trunks;
    for (int t = 0; t <= SW_EXPLOSION_EFFECT; ++t)
        trunks.push_back(EffectKitTrunk(30.0f));
    ASSERT_EQ(1, frame.LoadBank(PLMGR_BANK_EFFECT,
                                EffectKitItems({{2, CkEffectDataItem(EffectKitData(trunks))},
                                                {5, CkEffectResourceItem(CkEffectResources{})}})));
    CSubWeapon* before = Hanging(kOpenAir);
    Step();
    EXPECT_EQ(nullptr, before->m_pAcr) << "no effect without the player manager's set";
    SWMgr_Init();
    Step();

    MgrSetupHost_Install(nullptr); // the player manager is made with the stand-in host only
    ASSERT_NE(nullptr, Make());
    ASSERT_NE(nullptr, PlMgr_GetDiamantePtr());
    CSubWeapon* g = Hanging(kOpenAir);
    Step();
    ASSERT_NE(nullptr, g->m_pAcr);
    const float waited = g->m_pAcr->m_elapsed;
    Step(3);
    EXPECT_EQ(waited, g->m_pAcr->m_elapsed) << "not advanced before the blast";
    g->m_Work.fuse = 1.0f;
    Step();
    ASSERT_EQ(1, g->m_bAcrOn);
    Step(4);
    EXPECT_GT(g->m_pAcr->m_elapsed, waited);
}

} // namespace
