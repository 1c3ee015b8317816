// The ZT family base on the fighting types: what construction sets, the shot reaction
// (holding and interrupting hits, the waist-twist flag around the human zako's reaction,
// the hit blend by region and variant at most once in 5 frames, the run at the players,
// the turn and the releases of a kill), and the family's choice of the next attack.
#include "tests/game/zako/zt/ZtClassKit.h"

#include <cmath>

#include "game/frame/data/DataMgr.h"
#include "game/zako/zt/ZtClassTables.h"
#include "graphics/HyObject3D.h"

using humankit::At;

namespace {

// Parts whose regions the shot reaction tells apart (types 22 and 24 map bones to
// parts one to one): 31 the head (0), 24 an arm (1), 35 the other arm (2), 20 the body
// (3), -1 an explosion (7), 0 the root (8).
constexpr int kHead = 31, kArm = 24, kOtherArm = 35, kBody = 20, kBlast = -1, kRoot = 0;

// The blend motions of bank 234 by region row and variant.
constexpr int kBlend[4][3] = {{48, 49, 50}, {51, 52, 53}, {54, 55, 56}, {45, 46, 47}};

int BlendRow(int part)
{
    switch (part) {
    case kHead: return 0;
    case kArm: return 1;
    case kOtherArm: return 2;
    case kBody: return 3;
    default: return -1;
    }
}

// The yaw that faces against a shot direction, in double precision.
double AgainstShot(const KfVectorNNGL& dir) { return znkit::Heading(-double(dir.x), -double(dir.z)); }

} // namespace

class ZtCommonTest : public ZtClassTest {};

TEST_F(ZtCommonTest, ConstructionSetsTheFamilysValues)
{
    for (int type : ztkit::kTypes) {
        SCOPED_TRACE(type);
        CZakoHumanZT* z = MakeAt(type, 60.0f,
                                 type == 19   ? ZT01A_WAIT
                                 : type == 20 ? ZT02A_WAIT
                                 : type == 21 ? ZT03A_WAIT
                                 : type == 22 ? ZT04A_WAIT
                                 : type == 23 ? ZT05A_WAIT
                                              : ZT06A_WAIT);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(4, z->m_Category);
        EXPECT_EQ(0, z->m_bWaistTwist) << "no twist before an interrupting hit";
        EXPECT_FLOAT_EQ(type == 23 ? 7.5f : type == 20 ? 8.0f : 6.8f, z->m_Capsule.radius);
        EXPECT_FLOAT_EQ(type == 20 ? 3.4f : 3.0f, z->m_ShadowBaseSize);
        EXPECT_EQ(-1, z->m_Zt.pulls);
        EXPECT_EQ(0u, z->m_Zt.effect);
        // The family's shadow model takes the place of the human zako's (bank 60's item 1):
        // the one model the zako base draws for its shadow and its extra shadow.
        ASSERT_NE(nullptr, z->m_pShadowObj);
        const HyObject3D* family = DataMgr_GetObject3D(ZTALL_BANK, ZTALL_SHADOW_ITEM);
        ASSERT_NE(nullptr, family);
        EXPECT_EQ(family->m_model, z->m_pShadowObj->m_model);
        Deleted(z);
    }
}

// Without bank 234's shadow model a ZT zako fails its second creation step.
TEST_F(ZtCommonTest, NoFamilyBankNoZako)
{
    ASSERT_EQ(1, frame.LoadBank(234, {CkItem("HMOT", CkMotionImage(4, 0, 10))}));
    EXPECT_EQ(nullptr, MakeAt(22, 60.0f, ZT04A_WAIT));
}

// One row: the zako's mode and guards before the shot, the part shot, whether the shot
// kills, then what the reaction leaves: a hit blend (of the region's row at the new
// variant), the waist-twist flag, the twist started, the run at the players, the kill's
// turn against the shot.
TEST_F(ZtCommonTest, ShotReactionByModeGuardsAndRegion)
{
    struct Row {
        const char* what;
        int mode;
        int part;
        int noint = 0;
        float guard = 0.0f;
        bool kills = false;
        bool dashes = false;
        float d = 60.0f;
        int twistBefore = 1;
        int reaction = 1;
        int turnLock = 0;
        // Results.
        bool blend = false;
        int twistAfter = 1;
        int twisted = 0;
        bool runs = false;
        bool turns = false;
    };
    const Row rows[] = {
        {.what = "walking, head", .mode = ENEMYMODE_Walk, .part = kHead, .blend = true},
        {.what = "walking, arm", .mode = ENEMYMODE_Walk, .part = kArm, .blend = true},
        {.what = "walking, other arm", .mode = ENEMYMODE_Walk, .part = kOtherArm, .blend = true},
        {.what = "walking, body", .mode = ENEMYMODE_Walk, .part = kBody, .blend = true},
        {.what = "walking, root: no blend but the run", .mode = ENEMYMODE_Walk, .part = kRoot, .dashes = true,
         .runs = true},
        {.what = "walking, dashes far", .mode = ENEMYMODE_Walk, .part = kHead, .dashes = true, .blend = true,
         .runs = true},
        {.what = "walking, dashes within reach", .mode = ENEMYMODE_Walk, .part = kHead, .dashes = true, .d = 20.0f,
         .blend = true},
        {.what = "running, dashes", .mode = ENEMYMODE_Run, .part = kHead, .dashes = true, .blend = true},
        {.what = "explosion: no blend, no run", .mode = ENEMYMODE_Walk, .part = kBlast, .dashes = true},
        {.what = "attacking: holds, twists", .mode = ENEMYMODE_Attack, .part = kHead, .dashes = true, .twisted = 1},
        {.what = "throwing: holds", .mode = ENEMYMODE_Throw, .part = kHead, .twisted = 1},
        {.what = "lynching: holds", .mode = ENEMYMODE_Lynch, .part = kHead, .twisted = 1},
        {.what = "grabbing: holds", .mode = ENEMYMODE_Catch, .part = kHead, .twisted = 1},
        {.what = "grabbing, guarded: no twist, flag stays 0", .mode = ENEMYMODE_Catch, .part = kHead, .noint = 1,
         .twistAfter = 0},
        {.what = "guarded walker holds", .mode = ENEMYMODE_Walk, .part = kHead, .noint = 1, .twisted = 1},
        {.what = "holding keeps a clear flag", .mode = ENEMYMODE_Attack, .part = kHead, .twistBefore = 0,
         .twistAfter = 0},
        {.what = "interrupting sets the flag", .mode = ENEMYMODE_Walk, .part = kHead, .twistBefore = 0,
         .blend = true},
        {.what = "blend guard running", .mode = ENEMYMODE_Walk, .part = kHead, .guard = 3.0f},
        {.what = "reactions off", .mode = ENEMYMODE_Walk, .part = kHead, .reaction = 0},
        {.what = "killed by a head shot turns", .mode = ENEMYMODE_Walk, .part = kHead, .kills = true, .blend = true,
         .turns = true},
        {.what = "killed while attacking turns", .mode = ENEMYMODE_Attack, .part = kHead, .kills = true,
         .twisted = 1, .turns = true},
        {.what = "killed by an explosion keeps its yaw", .mode = ENEMYMODE_Walk, .part = kBlast, .kills = true},
        {.what = "killed, turning locked", .mode = ENEMYMODE_Walk, .part = kHead, .kills = true, .turnLock = 1,
         .blend = true},
    };
    const KfVectorNNGL dir = At(0.3f, -0.1f, -0.9f);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZakoHumanZT* z = MakeAt(22, r.d, ZT04A_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_Mode = r.mode;
        z->m_bNoDeadByShot = r.noint;
        z->m_HitTimer = r.guard;
        z->m_HP = r.kills ? 1.0f : 1e6f;
        z->m_DashRate = r.dashes ? 10.0f : 0.0f;
        z->m_bWaistTwist = r.twistBefore;
        z->m_bReaction = r.reaction;
        z->m_bTurnLock = r.turnLock;
        z->m_bCatching = r.kills ? 1 : 0;  // a catching zako never runs
        z->m_Rot.y = 1000;
        z->m_ReqLevel = STATELV_NONE;
        const int variantBefore = z->m_Variant;
        HitMsgParam shot = humankit::Shot(r.part, dir);
        z->ColliHitMsg(&shot);

        const HyMotion* slot = z->m_Main.m_Blend[0].m_pMotion;
        if (r.blend) {
            ASSERT_NE(nullptr, slot);
            EXPECT_NE(variantBefore, z->m_Variant) << "a new variant";
            EXPECT_EQ(DataMgr_GetMotion(234, kBlend[BlendRow(r.part)][z->m_Variant]), slot);
            EXPECT_EQ(1, z->m_Main.m_Blend[0].m_nLoopKind) << "plays once and holds";
            EXPECT_FLOAT_EQ(5.0f, z->m_HitTimer);
        } else {
            EXPECT_EQ(nullptr, slot);
        }
        EXPECT_EQ(r.twistAfter, z->m_bWaistTwist);
        EXPECT_EQ(r.twisted, z->m_bTwist);
        if (r.runs) {
            EXPECT_EQ(ZT04A_RUN, z->m_ReqState);
            EXPECT_EQ(ENEMYMODE_Run, z->m_Mode);
        } else if (!r.kills) {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "requested " << z->m_ReqState;
        }
        if (r.kills) {
            EXPECT_EQ(r.part == kBlast ? ZTALL_DEAD_BOMB : ZTALL_DEAD, z->m_ReqState);
            EXPECT_EQ(0, z->m_bCatching) << "lets go";
            if (r.turns) {
                EXPECT_NEAR(0.0, znkit::YawDiff(AgainstShot(dir), z->m_Rot.y), 1.0);
            } else {
                EXPECT_EQ(1000, z->m_Rot.y);
            }
        }
        Deleted(z);
    }
}

// Two shots within 5 frames start one blend; the third after 5 frames starts another.
TEST_F(ZtCommonTest, OneHitBlendEveryFiveFrames)
{
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_HP = 1e6f;
    z->m_DashRate = 0.0f;
    HitMsgParam shot = humankit::Shot(kHead, At(0, 0, -1));
    z->ColliHitMsg(&shot);
    Frames(4);
    z->ColliHitMsg(&shot);
    int used = 0;
    for (const SMotionBlendParts& b : z->m_Main.m_Blend)
        used += b.m_pMotion != nullptr;
    EXPECT_EQ(1, used);
    Frames(1);
    z->ColliHitMsg(&shot);
    used = 0;
    for (const SMotionBlendParts& b : z->m_Main.m_Blend)
        used += b.m_pMotion != nullptr;
    EXPECT_EQ(2, used);
    Deleted(z);
}

// With every blend slot busy the shot adds nothing, yet the run judgement still runs.
TEST_F(ZtCommonTest, FullBlendSlotsStillJudgeTheRun)
{
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_HP = 1e6f;
    z->m_DashRate = 10.0f;
    z->m_Mode = ENEMYMODE_Walk;
    HyMotion* busy = DataMgr_GetMotion(234, 8);
    ASSERT_NE(nullptr, busy);
    for (SMotionBlendParts& b : z->m_Main.m_Blend)
        b.m_pMotion = busy;
    HitMsgParam shot = humankit::Shot(kHead, At(0, 0, -1));
    z->ColliHitMsg(&shot);
    for (const SMotionBlendParts& b : z->m_Main.m_Blend)
        EXPECT_EQ(busy, b.m_pMotion);
    EXPECT_EQ(ZT04A_RUN, z->m_ReqState);
    Deleted(z);
}

// A blend the family's bank does not hold is not played; the run is judged all the same.
TEST_F(ZtCommonTest, AMissingBlendIsNotPlayed)
{
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_HP = 1e6f;
    z->m_DashRate = 10.0f;
    z->m_Mode = ENEMYMODE_Walk;
    // Bank 234 again, ending before the blends (its items 0 to 44).
    CkFigureBankDesc shorter = CkZtClassFigures()[0];
    shorter.motions = 44;
    shorter.itemFrames.clear();
    ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(shorter)));
    ASSERT_EQ(nullptr, DataMgr_GetMotion(234, 45));
    HitMsgParam shot = humankit::Shot(kHead, At(0, 0, -1));
    z->ColliHitMsg(&shot);
    for (const SMotionBlendParts& b : z->m_Main.m_Blend)
        EXPECT_EQ(nullptr, b.m_pMotion);
    EXPECT_EQ(ZT04A_RUN, z->m_ReqState);
    Deleted(z);
}

// The variant changes on each blend when a draw differs, and the family keeps the last
// one when ten draws all repeat it (the human zako would step to the next).
TEST_F(ZtCommonTest, HitBlendVariantDraws)
{
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_LastHitPart = kHead;
    z->m_DashRate = 0.0f;
    for (uint64_t seed = 1; seed < 200; ++seed) {
        for (int was = 0; was < 3; ++was) {
            humankit::Stream s{seed};
            int want = was;
            for (int i = 0; i < 10; ++i) {
                const int d = s.Rand(3);
                if (d != was) {
                    want = d;
                    break;
                }
            }
            ZellRandomSeedI(seed);
            z->m_Variant = was;
            for (SMotionBlendParts& b : z->m_Main.m_Blend)
                b.m_pMotion = nullptr;
            z->SetHitBlend();
            ASSERT_EQ(want, z->m_Variant) << "seed " << seed;
            EXPECT_EQ(DataMgr_GetMotion(234, kBlend[0][want]), z->m_Main.m_Blend[0].m_pMotion);
        }
    }
    Deleted(z);
}

// The family's next attack: a throw, a jump, an attack, else nothing; nothing at all
// without an enemy manager.
TEST_F(ZtCommonTest, NextAttackAsksInOrder)
{
    CZakoHumanZT* z = MakeAt(22, 25.0f, ZT04A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_ThrowRate = 0.0f;
    z->m_CatchRate = 0.0f;
    z->m_AttackCoolDown = 50.0f;  // no attack granted while it cools down
    EXPECT_EQ(ZTNEXT_NONE, z->GetMyNextAttack());
    z->m_CatchRate = 10.0f;
    EXPECT_EQ(ZTNEXT_CATCH, z->GetMyNextAttack());
    EXPECT_EQ(1, z->m_bJumping);
    z->m_bJumping = 0;
    z->m_CatchRate = 0.0f;
    z->m_AttackCoolDown = 0.0f;
    EXPECT_EQ(ZTNEXT_ATTACK, z->GetMyNextAttack());
    Deleted(z);

    SEnemyCreateParam r = emgrkit::Record(22);
    r.m_InitState = ZT04A_WAIT;
    delete mgr;
    mgr = nullptr;
    auto* orphan = static_cast<CZakoHumanZT*>(Zt_Create<CZT04AAI>(frame.ModeTask(), &r, nullptr));
    ASSERT_TRUE(orphan->Init());
    orphan->m_CatchRate = orphan->m_ThrowRate = 10.0f;
    EXPECT_EQ(ZTNEXT_NONE, orphan->GetMyNextAttack());
    delete orphan;
    mgr = new CEnemyMgr(frame.ModeTask());
}

// A push-down cancelled sends a ZT zako back to Wait whatever the argument.
TEST_F(ZtCommonTest, PushDownCancelWaits)
{
    for (unsigned flag : {0u, 1u}) {
        CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_APPROACH);
        ASSERT_NE(nullptr, z);
        z->m_Mode = ENEMYMODE_Walk;
        z->PushDownCancelMsg(flag);
        EXPECT_EQ(ENEMYMODE_Wait, z->m_Mode);
        EXPECT_EQ(ZT04A_WAIT, z->m_ReqState);
        Deleted(z);
    }
}

// A throw or a catch that a pending death refuses gives the manager's throw back, or
// lets the catch go; taken, each leads to the type's own state at level 4.
TEST_F(ZtCommonTest, ThrowAndCatchModesRefusedGiveBack)
{
    struct Row {
        int type, wait, throwing, jump;
    };
    const Row rows[] = {{19, ZT01A_WAIT, ZT01A_THROW, ZT01A_TSUKAMI_JUMP},
                        {22, ZT04A_WAIT, ZT04A_THROW, ZT04A_TSUKAMI_JUMP},
                        {24, ZT06A_WAIT, ZT06A_THROW, ZT06A_TSUKAMI_JUMP}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        CZakoHumanZT* z = MakeAt(r.type, 25.0f, r.wait);
        ASSERT_NE(nullptr, z);
        z->m_ReqLevel = STATELV_NONE;
        ASSERT_EQ(1, mgr->GetThrowingPermission(z, 1));
        EXPECT_EQ(1, z->SetMode(ENEMYMODE_Throw));
        EXPECT_EQ(r.throwing, z->m_ReqState);
        EXPECT_EQ(STATELV_EVENT, z->m_ReqLevel);
        EXPECT_EQ(1, mgr->m_bThrowing);
        z->m_ReqLevel = STATELV_DEAD;
        EXPECT_EQ(0, z->SetMode(ENEMYMODE_Throw));
        EXPECT_EQ(0, mgr->m_bThrowing) << "given back";

        z->m_ReqLevel = STATELV_NONE;
        z->m_Mode = ENEMYMODE_Wait;
        z->m_bJumping = z->m_bCatching = 1;
        EXPECT_EQ(1, z->SetMode(ENEMYMODE_Catch));
        EXPECT_EQ(r.jump, z->m_ReqState);
        EXPECT_EQ(1, z->m_bCatching);
        z->m_ReqLevel = STATELV_DEAD;
        z->m_Mode = ENEMYMODE_Wait;
        EXPECT_EQ(0, z->SetMode(ENEMYMODE_Catch));
        EXPECT_EQ(0, z->m_bCatching) << "let go";
        EXPECT_EQ(0, z->m_bJumping);
        Deleted(z);
    }
}
