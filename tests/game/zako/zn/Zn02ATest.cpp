// The surfacing zombie on its generated banks: the variant models in the framework's
// slots with the pose target handed over, the material frame looping on motion 0, banks
// lacking an object or a motion; the mode routing by water flag and mount; the bands;
// the attack-kind choice's draws; the far water attack wait's rate; the trunks and the
// body effect; riding a mount that reports arrival and end in either order; the deaths;
// destruction in every state.
#include "tests/game/zako/zn/Zn02AKit.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyEffect.h"
#include "game/frame/data/DataMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/MountObj.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnTypes.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

namespace zn02b {

// The texture index material 0 of a model shows.
int ShownPicture(HyModel* model)
{
    const NNS_OBJECT* o = model ? model->GetNnObject() : nullptr;
    return o && o->materialCount > 0 ? o->materials[0].gl->textures[0].texIndex : -1;
}

// A mount whose arrival and end a test decides; its seats stand where it stands.
class TestMount : public CMountObj {
public:
    using CMountObj::CMountObj;
    void GetMountMatrix(int, KfMatrixNNGL* out) override { CalcMatrix(out, false); }
    int IsReach(int) override { return reach; }
    int IsEnd() override { return ended; }
    int reach = 0;
    int ended = 0;
};

constexpr int kMountId = 77;

} // namespace zn02b

class Zn02ABehaviour : public Zn02ATest {
protected:
    // The enemy effect manager the body effect asks.
    void EffectManager()
    {
        if (!pEnemyEffectMgr)
            new CEnemyEffectMgr(frame.ModeTask());
    }

    zn02b::TestMount* Mount(const KfVectorNNGL& at)
    {
        new CArticleMgr(frame.ModeTask());
        SArticleCreateParam r{};
        r.id = zn02b::kMountId;
        r.pos[0] = at.x;
        r.pos[1] = at.y;
        r.pos[2] = at.z;
        r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
        r.modelBank = r.modelItem = r.motionBank = r.motionItem = -1;
        return new zn02b::TestMount(pArticleMgr, &r, &mountSlot);
    }

    CZN02AAI* Rider(float wait)
    {
        SEnemyCreateParam r = emgrkit::Record(5, ENEMY_CF_MOUNT);
        r.m_InitState = ZN02A_TEKKOTSU;
        r.m_AppearDelay = wait;
        r.m_MountId = zn02b::kMountId;
        const KfVectorNNGL at = znkit::Front(0.0f, 40.0f);
        r.m_Pos[0] = at.x;
        r.m_Pos[2] = at.z;
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && mgr->m_pZako[slot])
            ++slot;
        return mgr->CreateZako(&r) ? dynamic_cast<CZN02AAI*>(mgr->m_pZako[slot]) : nullptr;
    }

    // Runs frames until the zombie is in `state` or `limit` frames have passed.
    bool FramesUntil(CZN02AAI* z, int state, int limit)
    {
        for (int i = 0; i < limit && z->m_State != state; ++i)
            Frames(1);
        return z->m_State == state;
    }

    CArticleBase* mountSlot = nullptr;
};

// Each type shows models of its own bank in the three body-part slots and the first
// extra one, over material motions of the bank's data items; object 0 drives the pose.
TEST_F(Zn02ABehaviour, VariantModelsTakeTheSlotsAndTheFirstDrivesThePose)
{
    const struct {
        int type, bank, firstMaterial;
    } cases[] = {{5, 198, 3}, {6, 199, 0}, {7, 200, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CZN02AAI* z = Surfacing(c.type, znkit::Front(0.0f, 35.0f), ZN02A_WAIT);
        ASSERT_NE(nullptr, z);
        HyObject3D* slots[4] = {z->m_pDispObj[0], z->m_pDispObj[1], z->m_pDispObj[2], z->m_pAltObj[0]};
        for (int k = 0; k < ZN02A_VARIANT_MODELS; ++k) {
            SCOPED_TRACE(k);
            ASSERT_NE(nullptr, z->m_pModel[k]);
            EXPECT_EQ(DataMgr_GetMaterialMotion(c.bank, c.firstMaterial + k), z->m_pMatMotion[k]);
            ASSERT_NE(nullptr, slots[k]);
            EXPECT_EQ(z->m_pModel[k], slots[k]->m_model);
            // Its own materials over the bank object's geometry.
            HyObject3D* source = DataMgr_GetObject3D(c.bank, k);
            ASSERT_NE(nullptr, source);
            EXPECT_NE(source->m_model->GetNnObject()->materials, z->m_pModel[k]->GetNnObject()->materials);
            EXPECT_EQ(source->m_model->GetNnObject()->vtxLists, z->m_pModel[k]->GetNnObject()->vtxLists);
        }
        // The second extra object stays the framework's.
        ASSERT_NE(nullptr, z->m_pAltObj[1]);
        EXPECT_EQ(DataMgr_GetObject3D(c.bank, 0)->m_model, z->m_pAltObj[1]->m_model);
        EXPECT_EQ(z->m_pDispObj[0], z->m_pTarget);
        ASSERT_NE(nullptr, z->m_pMatShot);
        EXPECT_EQ(CK_ZAKO_FIGURE_NODES, z->m_pMatShot->nodeCount);
        EXPECT_EQ(0.0f, z->m_MatFrame);
        // The pose reaches the new objects.
        Frames(2);
        KfMatrixNNGL node;
        ASSERT_EQ(1, z->m_pDispObj[1]->GetNodeMatrix(&node, 1));
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(z->m_pMatShot->nodes[1].m[i], node.m[i], 1e-5f) << i;
        FreshManager();
    }
}

// With motion 0 shorter than the others, all four restart at its end, the overshoot
// dropped; each draw evaluates all four at the one frame.
TEST_F(Zn02ABehaviour, MotionZeroGovernsTheMaterialFrameOfAllFour)
{
    CkBank bank = zn02kit::VariantBank(199);
    bank.lists[0][0] = CkItem("HMAT", CkTextureCycleImage(2, 10));  // 20 frames against 60
    ASSERT_EQ(1, frame.LoadBank(bank));
    CZN02AAI* z = Surfacing(6, znkit::Front(0.0f, 35.0f), ZN02A_NOMOVE);
    ASSERT_NE(nullptr, z);
    frame.SetStep(1.5f);
    Frames(7);
    EXPECT_FLOAT_EQ(10.5f, z->m_MatFrame);
    z->Draw_Extend();
    EXPECT_EQ(1, zn02b::ShownPicture(z->m_pModel[0]));  // frames 10-19 of motion 0
    for (int k = 1; k < ZN02A_VARIANT_MODELS; ++k)
        EXPECT_EQ(0, zn02b::ShownPicture(z->m_pModel[k])) << k;  // frames 0-19 of the others
    Frames(6);
    EXPECT_FLOAT_EQ(19.5f, z->m_MatFrame);
    Frames(1);
    EXPECT_FLOAT_EQ(0.0f, z->m_MatFrame) << "restarted without carrying 1.0";
    z->Draw_Extend();
    for (int k = 0; k < ZN02A_VARIANT_MODELS; ++k)
        EXPECT_EQ(0, zn02b::ShownPicture(z->m_pModel[k])) << k;
    // Paused, the frame holds.
    frame.SetPause(1);
    Frames(3);
    frame.SetPause(0);
    EXPECT_FLOAT_EQ(0.0f, z->m_MatFrame);
}

// A bank lacking an object or a motion is read without a null read: the slot keeps the
// framework's object, a lacking motion 0 holds the frame, the rest animates.
TEST_F(Zn02ABehaviour, ABankLackingAnObjectOrAMotionKeepsTheFrameworksObject)
{
    const struct {
        const char* what;
        int item;        // of bank 199, made an empty item
        int lost;        // the slot left to the framework
        bool framework;  // the framework has an object there
    } cases[] = {
        {"material motion 2", 2, 2, true},
        {"material motion 0", 0, 0, true},
        {"model 3", 7, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CkBank bank = zn02kit::VariantBank(199);
        bank.lists[0][size_t(c.item)] = CkEmptyItem();
        ASSERT_EQ(1, frame.LoadBank(bank));
        CZN02AAI* z = Surfacing(6, znkit::Front(0.0f, 35.0f), ZN02A_NOMOVE);
        ASSERT_NE(nullptr, z);
        HyObject3D* slots[4] = {z->m_pDispObj[0], z->m_pDispObj[1], z->m_pDispObj[2], z->m_pAltObj[0]};
        for (int k = 0; k < ZN02A_VARIANT_MODELS; ++k) {
            SCOPED_TRACE(k);
            if (k != c.lost) {
                ASSERT_NE(nullptr, z->m_pModel[k]);
                EXPECT_EQ(z->m_pModel[k], slots[k]->m_model);
                continue;
            }
            EXPECT_EQ(nullptr, z->m_pModel[k]);
            if (c.framework) {
                ASSERT_NE(nullptr, slots[k]);
                EXPECT_EQ(DataMgr_GetObject3D(199, k)->m_model, slots[k]->m_model);
            } else {
                EXPECT_EQ(nullptr, slots[k]);
            }
        }
        EXPECT_NE(nullptr, z->m_pTarget);
        EXPECT_NE(nullptr, z->m_pMatShot);
        Frames(25);
        z->Draw_Extend();
        if (c.lost == 0) {
            EXPECT_EQ(0.0f, z->m_MatFrame) << "no motion 0: the frame holds";
        } else {
            EXPECT_GT(z->m_MatFrame, 0.0f);
            EXPECT_EQ(1, zn02b::ShownPicture(z->m_pModel[0])) << "20 frames in";
        }
        FreshManager();
    }
}

// The modes lead by the water flag, then the mount; Dead_bomb stays the shared death.
TEST_F(Zn02ABehaviour, ModesRouteByWaterFlagAndMount)
{
    const struct {
        int mode;
        int land, mounted, water;  // the state requested
        int level;
    } cases[] = {
        {ENEMYMODE_Wait, ZN02A_WAIT, ZN02A_TEKKOTSU, ZN02A_WAIT_WATER, STATELV_NORMAL},
        {ENEMYMODE_Walk, ZN02A_APPROACH, ZN02A_TEKKOTSU, ZN02A_APPROACH_WATER, STATELV_NORMAL},
        {ENEMYMODE_Run, ZN02A_RUN, ZN02A_TEKKOTSU_RUN, ZN02A_WAIT_WATER, STATELV_NORMAL},
        {ENEMYMODE_Back, ZN02A_BACKCAMERA, ZN02A_BACKCAMERA, ZN02A_BACKCAMERA_WATER, STATELV_NORMAL},
        {ENEMYMODE_Attack_wait, ZN02A_ATTACK_WAIT, ZN02A_ATTACK_WAIT, ZN02A_ATTACK_WAIT_WATER, STATELV_NORMAL},
        {ENEMYMODE_Attack, ZN02A_ATTACK, ZN02A_ATTACK, ZN02A_ATTACK_WATER, STATELV_NORMAL},
        {ENEMYMODE_Catch, ZN02A_TSUKAMI_JUMP, ZN02A_TSUKAMI_JUMP, ZN02A_TSUKAMI_JUMP, STATELV_EVENT},
        {ENEMYMODE_Dead, ZN02A_DEAD, ZN02A_DEAD, ZN02A_DEAD, STATELV_DEAD},
        {ENEMYMODE_Dead_bomb, ZXALL_DEAD_BOMB, ZXALL_DEAD_BOMB, ZXALL_DEAD_BOMB, STATELV_DEAD},
    };
    CZN02AAI* z = Surfacing(5, znkit::Front(0.0f, 35.0f), ZN02A_WAIT);
    ASSERT_NE(nullptr, z);
    for (const auto& c : cases)
        for (int water = 0; water < 2; ++water)
            for (int mounted = 0; mounted < 2; ++mounted) {
                SCOPED_TRACE(testing::Message() << "mode " << c.mode << " water " << water << " mounted " << mounted);
                z->m_Mode = ENEMYMODE_Wait;
                z->m_ReqLevel = STATELV_NONE;
                z->m_HP = z->m_MaxHP;
                z->m_bWater = water;
                z->m_Mount.m_bRide = mounted;
                ASSERT_EQ(1, z->SetMode(c.mode));
                EXPECT_EQ(water ? c.water : mounted ? c.mounted : c.land, z->m_ReqState);
                EXPECT_EQ(c.level, z->m_ReqLevel);
            }
    z->m_Mount.m_bRide = 0;
}

// The bands by kind: backing off below AD - 2, the attack between, walking on from AD;
// in the water backing below 45, attacking up to 47, wading from there.
TEST_F(Zn02ABehaviour, BandsByAttackKindAndInTheWater)
{
    const struct {
        int state, kind;
        float d;
        int want;  // the state requested, -1 none
    } cases[] = {
        {ZN02A_APPROACH, 0, 25.9f, ZN02A_BACKCAMERA},  {ZN02A_APPROACH, 0, 26.1f, ZN02A_ATTACK},
        {ZN02A_APPROACH, 0, 27.9f, ZN02A_ATTACK},      {ZN02A_APPROACH, 0, 28.1f, -1},
        {ZN02A_APPROACH, 2, 40.9f, ZN02A_BACKCAMERA},  {ZN02A_APPROACH, 2, 41.1f, ZN02A_ATTACK},
        {ZN02A_APPROACH, 2, 43.1f, -1},                {ZN02A_APPROACH, 3, 19.9f, ZN02A_BACKCAMERA},
        {ZN02A_APPROACH, 3, 20.1f, ZN02A_TSUKAMI_JUMP}, {ZN02A_APPROACH, 3, 22.1f, -1},
        {ZN02A_WAIT_WATER, 0, 44.9f, ZN02A_BACKCAMERA_WATER}, {ZN02A_WAIT_WATER, 0, 45.1f, ZN02A_ATTACK_WATER},
        {ZN02A_WAIT_WATER, 0, 46.9f, ZN02A_ATTACK_WATER},     {ZN02A_WAIT_WATER, 3, 47.1f, ZN02A_APPROACH_WATER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " kind " << c.kind << " d " << c.d);
        CZN02AAI* z = Surfacing(5, znkit::Front(0.0f, 35.0f), ZN02A_WAIT);
        ASSERT_NE(nullptr, z);
        Enter(z, c.state, c.state == ZN02A_APPROACH ? ENEMYMODE_Walk : ENEMYMODE_Wait);
        PlaceAt(z, c.d);
        z->m_AttackKind = c.kind;
        z->m_AttackDelay = 0.0f;
        z->m_StateTimer = 30.0f;
        z->Switch_Exec();
        if (c.want < 0)
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << z->m_ReqState;
        else
            EXPECT_EQ(c.want, z->m_ReqState);
        FreshManager();
    }
}

// The attack-kind choice: LetsCatch's float draw, then (unless the no-lunge flag is
// set) a second one of which less than 0.1 makes it a lunge; modelled on the streams.
TEST_F(Zn02ABehaviour, AttackKindChoiceDrawsAsModelled)
{
    CZN02AAI* z = Surfacing(5, znkit::Front(0.0f, 35.0f), ZN02A_WAIT);
    ASSERT_NE(nullptr, z);
    int kinds[4] = {};
    for (uint64_t seed = 1; seed <= 300; ++seed)
        for (int noLunge = 0; noLunge < 2; ++noLunge) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " no-lunge " << noLunge);
            ZellRandomSeed(seed);
            humankit::Stream model{_zell_random_seed};
            z->m_bNoLunge = noLunge;
            z->ChooseAttackKind();
            int want = model.Unit() - Difficulty_GetEnemyCatchComp() < z->m_CatchRate ? 3 : 0;
            if (!noLunge && model.Unit() < 0.1f)
                want = 2;
            EXPECT_EQ(want, z->m_AttackKind);
            EXPECT_EQ(model.state, _zell_random_seed);
            ++kinds[z->m_AttackKind];
        }
    EXPECT_EQ(0, kinds[1]);
    for (int k : {0, 2, 3})
        EXPECT_GT(kinds[k], 0) << k;

    // The strike's end draws the next kind, then the delay.
    ZellRandomSeed(99);
    humankit::Stream model{_zell_random_seed};
    z->m_bNoLunge = 1;
    z->ZN02A_ATTACK_Exit();
    model.Next();
    EXPECT_FLOAT_EQ(30.0f * model.Unit(), z->m_AttackDelay);
    EXPECT_EQ(model.state, _zell_random_seed);
}

// Far out in the water the attack wait changes mode one frame in 30 on average, two
// times in three by backing off; a frame that stays takes one integer draw, one that
// moves two.
TEST_F(Zn02ABehaviour, FarWaterAttackWaitMovesOneFrameInThirtyMostlyBack)
{
    ZellRandomSeedI(4242);
    CZN02AAI* z = Surfacing(5, znkit::Front(0.0f, 35.0f), ZN02A_WAIT);
    ASSERT_NE(nullptr, z);
    Enter(z, ZN02A_ATTACK_WAIT_WATER, ENEMYMODE_Attack_wait);
    PlaceAt(z, 50.0f);
    constexpr int kFrames = 30000;
    int walks = 0, backs = 0;
    humankit::Stream model{_zell_random_seed_int};
    int draws = 0;
    for (int i = 0; i < kFrames; ++i) {
        z->m_StateTimer = 10.0f;
        z->m_Mode = ENEMYMODE_Attack_wait;
        z->m_ReqLevel = STATELV_NONE;
        z->Switch_Exec();
        if (z->m_ReqLevel != STATELV_NONE) {
            walks += z->m_ReqState == ZN02A_APPROACH_WATER;
            backs += z->m_ReqState == ZN02A_BACKCAMERA_WATER;
        }
    }
    while (model.state != _zell_random_seed_int && draws <= 2 * kFrames) {
        model.Next();
        ++draws;
    }
    EXPECT_EQ(kFrames + walks + backs, draws);
    const int moves = walks + backs;
    EXPECT_NEAR(double(kFrames) / 30.0, double(moves), 0.12 * kFrames / 30.0);
    EXPECT_NEAR(1.0 / 3.0, double(walks) / moves, 0.05);
}

// Trunks come from type 5's set alone, one at a time; without the set the appearances
// and the water strike play on with none.
TEST_F(Zn02ABehaviour, TrunksPlayFromTypeFivesSetOneAtATime)
{
    for (bool set : {true, false}) {
        SCOPED_TRACE(set ? "with the set" : "without it");
        if (set) {
            ASSERT_TRUE(LoadEffectSet());
        }
        for (int type : {5, 7}) {
            CZN02AAI* z = Surfacing(type, znkit::Front(0.0f, 46.0f), ZN02A_APPEAR_WATER_LEFT);
            ASSERT_NE(nullptr, z);
            EXPECT_EQ(set, z->m_pTrunk != nullptr) << type;
            Enter(z, ZN02A_ATTACK_WATER, ENEMYMODE_Attack);
            EXPECT_EQ(set, z->m_pTrunk != nullptr);
            EXPECT_EQ(ZN02A_MOT_WATER_STRIKE, z->m_nMotionNo);
            Frames(3);
            z->Kill();
            EXPECT_EQ(nullptr, z->m_pTrunk);
            Frames(1);
        }
        FreshManager();
    }
}

// Type 5 carries its body effect as a child; a death by shots kills it, a blast death
// lets it play on; once it has ended by itself a death leaves it alone.
TEST_F(Zn02ABehaviour, BodyEffectLivesWithTypeFive)
{
    EffectManager();
    ASSERT_TRUE(LoadEffectSet());
    CZN02AAI* shot = Surfacing(5, znkit::Front(-5.0f, 35.0f), ZN02A_NOMOVE);
    CZN02AAI* blasted = Surfacing(5, znkit::Front(5.0f, 35.0f), ZN02A_NOMOVE);
    CZN02AAI* plain = Surfacing(6, znkit::Front(0.0f, 40.0f), ZN02A_NOMOVE);
    ASSERT_TRUE(shot && blasted && plain);
    EXPECT_EQ(nullptr, plain->m_pBodyEffect);
    ASSERT_NE(nullptr, shot->m_pBodyEffect);
    EXPECT_EQ(shot, shot->m_pBodyEffect->GetParent());
    MlTask* playing = blasted->m_pBodyEffect;
    ASSERT_NE(nullptr, playing);
    Frames(2);
    shot->m_HP = 0.0f;
    shot->SetMode(ENEMYMODE_Dead);
    blasted->m_HP = 0.0f;
    blasted->SetMode(ENEMYMODE_Dead_bomb);
    MlTask* killed = shot->m_pBodyEffect;
    Frames(1);
    EXPECT_EQ(ZN02A_DEAD, shot->m_State);
    EXPECT_EQ(nullptr, shot->m_pBodyEffect);
    bool stillThere = false;
    for (MlTask* c = shot->GetChild(); c; c = c->GetNext())
        stillThere = stillThere || (c == killed && !c->IsKilled());
    EXPECT_FALSE(stillThere);
    EXPECT_EQ(ZXALL_DEAD_BOMB, blasted->m_State);
    EXPECT_EQ(playing, blasted->m_pBodyEffect);
    bool plays = false;
    for (MlTask* c = blasted->GetChild(); c; c = c->GetNext())
        plays = plays || (c == playing && !c->IsKilled());
    EXPECT_TRUE(plays);

    // Without the set the effect ends on its first frame and goes; the death that
    // follows finds nothing to kill.
    FreshManager();
    CZN02AAI* bare = Surfacing(5, znkit::Front(0.0f, 35.0f), ZN02A_NOMOVE);
    ASSERT_NE(nullptr, bare);
    ASSERT_NE(nullptr, bare->m_pBodyEffect);
    Frames(3);
    EXPECT_EQ(nullptr, bare->GetChild()) << "the effect ended by itself";
    bare->m_HP = 0.0f;
    bare->SetMode(ENEMYMODE_Dead);
    Frames(1);
    EXPECT_EQ(ZN02A_DEAD, bare->m_State);
    EXPECT_EQ(nullptr, bare->m_pBodyEffect);
}

// On a mount reporting arrival first the rider turns, runs off once its wait has run
// and gets off; a mount that ends first keeps it standing, arrival or not.
TEST_F(Zn02ABehaviour, RidersRunOffOnlyWhenTheMountArrivesBeforeItEnds)
{
    const struct {
        const char* what;
        int reachAt, endAt;  // frames, -1 never
        int finalState;
        int riding;
    } cases[] = {
        {"arrives, never ends", 5, -1, ZN02A_RUN, 0},
        {"arrives, then ends during the wait", 5, 20, ZN02A_TEKKOTSU, 1},
        {"ends, then arrives", 20, 5, ZN02A_TEKKOTSU, 1},
        {"ends, never arrives", -1, 5, ZN02A_TEKKOTSU, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zn02b::TestMount* mount = Mount(znkit::Front(0.0f, 40.0f));
        CZN02AAI* z = Rider(30.0f);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(1, z->m_Mount.m_bRide);
        EXPECT_EQ(1, mount->RideGetNum());
        bool ranMounted = false;
        for (int f = 0; f < 120; ++f) {
            mount->reach = c.reachAt >= 0 && f >= c.reachAt;
            mount->ended = c.endAt >= 0 && f >= c.endAt;
            Frames(1);
            ranMounted = ranMounted || z->m_State == ZN02A_TEKKOTSU_RUN;
        }
        EXPECT_EQ(c.finalState, z->m_State);
        EXPECT_EQ(c.riding, z->m_Mount.m_bRide);
        EXPECT_EQ(c.riding, mount->RideGetNum());
        EXPECT_EQ(c.reachAt == 5, ranMounted);
        FreshManager();
        delete pArticleMgr;
    }
}

// Shot after climbing out of the dustbin it falls back in: motion 16, no floor or wall;
// shot in the walk-off as its first state, it dies as any zombie.
TEST_F(Zn02ABehaviour, DeathAfterTheDustbinFallsBackIn)
{
    for (bool fromBin : {true, false}) {
        SCOPED_TRACE(fromBin ? "after the dustbin" : "created walking off");
        CZN02AAI* z = Surfacing(7, znkit::Front(0.0f, 35.0f),
                                fromBin ? ZN02A_APPEAR_DUSTBOX : ZN02A_APPEAR_DUSTBOX_WALK);
        ASSERT_NE(nullptr, z);
        if (fromBin) {
            ASSERT_EQ(1, z->SetState(ZN02A_APPEAR_DUSTBOX_WALK, STATELV_NORMAL));
            Frames(1);
            ASSERT_EQ(ZN02A_APPEAR_DUSTBOX_WALK, z->m_State);
        }
        Frames(1);
        z->m_HP = 0.0f;
        ASSERT_EQ(1, z->SetMode(ENEMYMODE_Dead));
        Frames(1);
        ASSERT_EQ(ZN02A_DEAD, z->m_State);
        if (fromBin) {
            EXPECT_EQ(ZN02A_MOT_DUSTBOX_DEAD, z->m_nMotionNo);
            EXPECT_EQ(DataMgr_GetMotion(ZN02A_BANK, ZN02A_MOT_DUSTBOX_DEAD), z->m_Main.m_pMotion);
            EXPECT_EQ(0, z->m_bFloorSnap);
            EXPECT_EQ(0, z->m_bBgColi);
            EXPECT_EQ(0, z->m_bDeathPose);
        } else {
            EXPECT_EQ(DataMgr_GetMotion(ZNALL_BANK, z->m_nMotionNo), z->m_Main.m_pMotion);
            EXPECT_EQ(1, z->m_bFloorSnap);
        }
        FreshManager();
    }
}

// Destroyed in any state, the zombie runs that state's Exit and leaves nothing behind:
// its grab let go, its trunk and variant models gone, its slot emptied.
TEST_F(Zn02ABehaviour, DestroyedInEveryState)
{
    EffectManager();
    ASSERT_TRUE(LoadEffectSet());
    for (int state = ZN02A_WAIT; state <= ZN02A_APPEAR_DUSTBOX_WALK; ++state) {
        SCOPED_TRACE(state);
        CZN02AAI* z = Surfacing(5, znkit::Front(0.0f, 30.0f), state);
        ASSERT_NE(nullptr, z);
        Frames(2);
        ASSERT_EQ(z, mgr->m_pZako[0]);
        z->m_bCatching = z->m_bJumping = 1;
        Delete(z);
        EXPECT_EQ(nullptr, mgr->m_pZako[0]);
        EXPECT_EQ(0, EnemyMgr_GetNumCatched());
        FreshManager();
    }
}
