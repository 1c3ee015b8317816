// ZT03A on the family's rig with its own bank (230, the pipe's, the rock's and the
// drum's too): what the create flags make of a zako, where the pipe is drawn, the rock
// thrown at its release frame, the drum dropped on its own motion, the back-away and
// the vanish, the stay after the throw, an object shot before its release, and the
// escalator ride.
#include "tests/game/zako/zt/ZtClassKit.h"

#include <cmath>

#include "game/enemy/ZakoMissiles.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"

class Zt03ATest : public ZtClassTest {
protected:
    CZT03AAI* Make03(float d, int state, uint32_t flags = 0, float wait = 0.0f)
    {
        return dynamic_cast<CZT03AAI*>(MakeAt(21, d, state, flags, wait));
    }
    // The type's own attack distance.
    static float TypeReach() { return g_DatafromID[21].m_AttackDist; }
};

// The create flags: the pipe (its model, a longer reach, a wider body), a rock or a
// drum (the drum wins; each with its model and hit points), staying or vanishing.
TEST_F(Zt03ATest, CreateFlagsMakeItsKind)
{
    struct Row {
        const char* what;
        uint32_t flags;
        bool pipe;
        int object;  // 0 none, 1 rock, 2 drum
        int stay, vanish;
    };
    const Row rows[] = {
        {"bare hands", 0, false, 0, 0, 0},
        {"the pipe", ZT03A_CF_PIPE, true, 0, 0, 0},
        {"a rock", ZT03A_CF_ROCK, false, 1, 0, 0},
        {"a rock, staying", ZT03A_CF_ROCK_STAY, false, 1, 1, 0},
        {"a rock, vanishing", ZT03A_CF_ROCK_VANISH, false, 1, 0, 1},
        {"a drum", ZT03A_CF_DRUM, false, 2, 0, 0},
        {"a drum, staying", ZT03A_CF_DRUM_STAY, false, 2, 1, 0},
        {"a drum, vanishing", ZT03A_CF_DRUM_VANISH, false, 2, 0, 1},
        {"rock and drum: the drum", ZT03A_CF_ROCK | ZT03A_CF_DRUM, false, 2, 0, 0},
        {"the pipe and a rock", ZT03A_CF_PIPE | ZT03A_CF_ROCK, true, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZT03AAI* z = Make03(60.0f, ZT03A_NOMOVE, r.flags);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(r.pipe, z->m_pPipe != nullptr);
        EXPECT_EQ(r.pipe ? 1 : 0, z->m_bPipe);
        EXPECT_FLOAT_EQ(r.pipe ? 8.8f : 6.8f, z->m_Capsule.radius);
        EXPECT_FLOAT_EQ(TypeReach() + (r.pipe ? 12.0f : 0.0f), z->GetAttackDist());
        EXPECT_FLOAT_EQ(3.0f, z->m_ShadowBaseSize);
        EXPECT_EQ(r.object != 0 ? 1 : 0, z->m_bCarrying);
        EXPECT_EQ(r.object != 0 ? 1 : 0, z->m_bHolding);
        EXPECT_EQ(r.object == 2 ? 1 : 0, z->m_bDrum);
        EXPECT_EQ(r.object == 2 ? 1 : 0, z->m_bDrumFollow);
        EXPECT_EQ(r.stay, z->m_bStay);
        EXPECT_EQ(r.vanish, z->m_bVanish);
        CMissileRock* o = z->Object();
        if (r.object == 0) {
            EXPECT_EQ(nullptr, o);
        } else {
            ASSERT_NE(nullptr, o);
            const int difficulty = GmMgr_GetGameDifficulty();
            EXPECT_EQ(r.object == 1 ? 1 : 0, o->m_bRock);
            EXPECT_FLOAT_EQ(float(r.object == 1 ? Zt03A_RockHP(-1, difficulty) : Zt03A_DrumHP(-1, difficulty)),
                            o->m_HitPoint);
            EXPECT_EQ(z, o->m_pReference) << "moves with the zako's motion";
            EXPECT_EQ(DataMgr_GetMotion(230, ZT03A_OBJ_CARRY), o->m_Main.m_pMotion) << "carried";
        }
        Deleted(z);
    }
}

// The pipe is drawn at the hand: the draw matrix times the pose of node 38, moved 1.43
// along the hand.
TEST_F(Zt03ATest, PipeMatrixFollowsTheHand)
{
    CZT03AAI* z = Make03(60.0f, ZT03A_WAIT, ZT03A_CF_PIPE);
    ASSERT_NE(nullptr, z);
    z->m_Rot.y = 9000;
    Frames(7);
    ASSERT_NE(nullptr, z->m_pMatShot);
    const KfMatrixNNGL& n = z->m_pMatShot->nodes[ZT03A_PIPE_NODE];
    const KfMatrixNNGL& d = z->m_DrawMatrix;
    // Column-major: the point (1.43, 0, 0) of the node, into the model, into the world.
    double local[4] = {1.43, 0.0, 0.0, 1.0}, model[4], world[4];
    for (int row = 0; row < 4; ++row) {
        model[row] = 0.0;
        for (int k = 0; k < 4; ++k)
            model[row] += double(n.m[k * 4 + row]) * local[k];
    }
    for (int row = 0; row < 4; ++row) {
        world[row] = 0.0;
        for (int k = 0; k < 4; ++k)
            world[row] += double(d.m[k * 4 + row]) * model[k];
    }
    KfMatrixNNGL pipe;
    z->PipeMatrix(&pipe);
    EXPECT_NEAR(world[0], pipe.m[12], 1e-3);
    EXPECT_NEAR(world[1], pipe.m[13], 1e-3);
    EXPECT_NEAR(world[2], pipe.m[14], 1e-3);
    Deleted(z);
}

// A rock carrier's attack: motion 19 with the rock's own 20; at frame 79 the rock is
// thrown at the players (the drum thrower's throw), the guards and the hit reactions
// come back; without a stay flag the zako is no carrier any more, with one it stays
// one, with the vanish flag it backs away 20 frames after the throw and later fights
// on with bare hands.
TEST_F(Zt03ATest, RockThrownAtTheReleaseFrame)
{
    struct Row {
        const char* what;
        uint32_t flags;
        int carryingAfter;
        int next;  // the state 20 frames after the release (-1 none)
    };
    const Row rows[] = {
        {"plain", ZT03A_CF_ROCK, 0, -1},
        {"staying", ZT03A_CF_ROCK_STAY, 1, -1},
        {"vanishing", ZT03A_CF_ROCK_VANISH, 1, ZT03A_BACKVANISH_ROCK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZT03AAI* z = Make03(60.0f, ZT03A_WAIT, r.flags);
        ASSERT_NE(nullptr, z);
        CMissileRock* rock = z->Object();
        ASSERT_NE(nullptr, rock);
        EXPECT_EQ(0, z->m_bReaction) << "a carrier waiting shrugs hits off";
        Enter(z, ZT03A_ATTACK, ENEMYMODE_Attack);
        EXPECT_EQ(DataMgr_GetMotion(230, ZT03A_MOT_RELEASE), z->m_Main.m_pMotion);
        EXPECT_EQ(DataMgr_GetMotion(230, ZT03A_ROCK_THROW), rock->m_Main.m_pMotion);
        EXPECT_EQ(0, z->m_bReaction);
        Journal();
        z->SetFrameNo(78.5f);
        z->Switch_Exec();
        z->MainOut();  // the rock placed in the hands
        EXPECT_EQ(MISSILE_HELD, rock->m_State);
        z->SetFrameNo(79.0f);
        z->Switch_Exec();
        EXPECT_EQ(MISSILE_FLYING, rock->m_State);
        EXPECT_NEAR(1.6f, KfGetVectorScalar(&rock->m_Velocity), 1e-4f);
        // Toward the point 5 below the camera (at the origin): along the way there.
        const KfVectorNNGL from = rock->m_ReleasePos;
        const double wx = -from.x, wy = -5.0 - from.y, wz = -from.z;
        const double w = std::sqrt(wx * wx + wy * wy + wz * wz);
        EXPECT_NEAR(1.6 * wx / w, rock->m_Velocity.x, 1e-4);
        EXPECT_NEAR(1.6 * wy / w, rock->m_Velocity.y, 1e-4);
        EXPECT_NEAR(1.6 * wz / w, rock->m_Velocity.z, 1e-4);
        EXPECT_GT(w, 40.0) << "thrown from the hands, not from the origin";
        EXPECT_EQ(std::vector<std::string>{emgrkit::Fmt("Se %g", ZT02A_SE_THROW)}, Journal());
        EXPECT_EQ(0, z->m_bHolding);
        EXPECT_EQ(1, z->m_bReaction);
        EXPECT_EQ(0, z->m_bNoDeadByShot);
        EXPECT_EQ(r.carryingAfter, z->m_bCarrying);
        z->m_ReqLevel = STATELV_NONE;
        z->SetFrameNo(98.5f);
        z->Switch_Exec();
        EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
        z->SetFrameNo(99.0f);
        z->Switch_Exec();
        if (r.next >= 0) {
            EXPECT_EQ(r.next, z->m_ReqState);
            Enter(z, r.next, ENEMYMODE_Back);
            z->m_StateTimer = 143.0f;
            z->Switch_Exec();
            EXPECT_EQ(1, z->m_bCarrying);
            z->m_StateTimer = 144.0f;
            z->Switch_Exec();
            EXPECT_EQ(ZT03A_WAIT, z->m_ReqState) << "back to fighting";
            EXPECT_EQ(0, z->m_bCarrying);
            EXPECT_EQ(0, z->m_bStay);
        } else {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
        }
        Deleted(z);
    }
}

// A drum carrier drops its drum on the drum's own motion (14 for the zako of event 12,
// else 13) from the attack's start; nothing is thrown at the release frame; a
// vanishing one backs away and is removed 160 frames into the back-away.
TEST_F(Zt03ATest, DrumDroppedOnItsOwnMotionAndTheCarrierVanishes)
{
    for (int event : {7, 12}) {
        SCOPED_TRACE(event);
        SEnemyCreateParam rec = emgrkit::Record(21, ZT03A_CF_DRUM_VANISH, event);
        rec.m_InitState = ZT03A_WAIT;
        const KfVectorNNGL at = znkit::Front(0.0f, 60.0f);
        rec.m_Pos[0] = at.x;
        rec.m_Pos[1] = at.y;
        rec.m_Pos[2] = at.z;
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && mgr->m_pZako[slot])
            ++slot;
        ASSERT_TRUE(mgr->CreateZako(&rec));
        auto* z = dynamic_cast<CZT03AAI*>(mgr->m_pZako[slot]);
        ASSERT_NE(nullptr, z);
        CMissileRock* drum = z->Object();
        ASSERT_NE(nullptr, drum);
        EXPECT_EQ(1, z->m_bNoDeadByShot) << "a drum carrier waits guarded";
        Enter(z, ZT03A_ATTACK, ENEMYMODE_Attack);
        EXPECT_EQ(DataMgr_GetMotion(230, ZT03A_DRUM_DROP[event == 12 ? 1 : 0]), drum->m_Main.m_pMotion);
        EXPECT_EQ(1, drum->m_Main.m_nLoopCount) << "once";
        EXPECT_EQ(1, drum->m_bAfterFlight);
        EXPECT_EQ(nullptr, drum->m_pReference);
        EXPECT_EQ(0, z->m_bDrumFollow);
        EXPECT_EQ(1, z->m_bNoDeadByShot);
        Journal();
        z->SetFrameNo(79.0f);
        z->Switch_Exec();
        EXPECT_EQ(MISSILE_HELD, drum->m_State) << "not thrown";
        EXPECT_TRUE(Journal().empty());
        EXPECT_EQ(0, z->m_bHolding);
        z->SetFrameNo(99.0f);
        z->Switch_Exec();
        EXPECT_EQ(ZT03A_BACKVANISH_DRUM, z->m_ReqState);
        Enter(z, ZT03A_BACKVANISH_DRUM, ENEMYMODE_Back);
        EXPECT_EQ(DataMgr_GetMotion(230, ZT03A_MOT_BACK), z->m_Main.m_pMotion);
        z->m_StateTimer = 159.0f;
        z->Switch_Exec();
        EXPECT_FALSE(z->IsKilled());
        z->m_StateTimer = 160.0f;
        z->Switch_Exec();
        EXPECT_TRUE(z->IsKilled()) << "removed";
        Frames(1);
        EXPECT_EQ(nullptr, mgr->m_pZako[slot]);
    }
}

// An object shot to pieces before its release makes the carrier stagger (from its wait
// or its attack); after the stagger a carrier without a stay or vanish flag is one no
// more.
TEST_F(Zt03ATest, ObjectShotBeforeTheReleaseMakesItStagger)
{
    for (int state : {ZT03A_WAIT, ZT03A_ATTACK}) {
        SCOPED_TRACE(state);
        CZT03AAI* z = Make03(60.0f, ZT03A_WAIT, ZT03A_CF_ROCK, 0.0f);
        ASSERT_NE(nullptr, z);
        if (state == ZT03A_ATTACK)
            Enter(z, ZT03A_ATTACK, ENEMYMODE_Attack);
        z->Object()->Break();
        z->m_ReqLevel = STATELV_NONE;
        z->SetFrameNo(10.0f);
        z->Switch_Exec();
        EXPECT_EQ(ZT03A_YOROKE, z->m_ReqState);
        EXPECT_EQ(0, z->m_bHolding);
        Enter(z, ZT03A_YOROKE, ENEMYMODE_Damage);
        EXPECT_EQ(DataMgr_GetMotion(230, ZT03A_MOT_STAGGER), z->m_Main.m_pMotion);
        z->m_bNearEnd = 1;
        z->Switch_Exec();
        EXPECT_EQ(ZT03A_WAIT, z->m_ReqState);
        Enter(z, ZT03A_WAIT, ENEMYMODE_Wait);
        EXPECT_EQ(0, z->m_bCarrying);
        Deleted(z);
    }
}

// The escalator ride: the zako stands shrugging hits off while it rides, and walks on
// once it is off.
TEST_F(Zt03ATest, EscalatorRideEndsInAWalk)
{
    CZT03AAI* z = Make03(60.0f, ZT03A_RIDE_ESCALATOR);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(DataMgr_GetMotion(230, ZT03A_MOT_IDLE), z->m_Main.m_pMotion);
    EXPECT_EQ(0, z->m_bReaction);
    EXPECT_EQ(8, z->m_RepelPriority);
    z->m_Mount.m_bRide = 1;
    z->m_ReqLevel = STATELV_NONE;
    z->Switch_Exec();
    EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
    z->m_Mount.m_bRide = 0;
    z->Switch_Exec();
    EXPECT_EQ(ZT03A_APPROACH, z->m_ReqState);
    Enter(z, ZT03A_APPROACH, ENEMYMODE_Walk);
    EXPECT_EQ(1, z->m_bReaction);
    Deleted(z);
}

// Hits never send it running, and a pipe fighter never grabs.
TEST_F(Zt03ATest, NoRunAfterHitsAndNoGrabWithThePipe)
{
    CZT03AAI* z = Make03(60.0f, ZT03A_APPROACH);
    ASSERT_NE(nullptr, z);
    z->m_DashRate = 10.0f;
    z->m_HP = 1e6f;
    z->m_ReqLevel = STATELV_NONE;
    HitMsgParam shot = humankit::Shot(31, humankit::At(0, 0, -1));
    z->ColliHitMsg(&shot);
    EXPECT_NE(nullptr, z->m_Main.m_Blend[0].m_pMotion) << "the blend plays";
    EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "no run";
    Deleted(z);

    CZT03AAI* p = Make03(TypeReach() + 10.0f, ZT03A_APPROACH, ZT03A_CF_PIPE);
    ASSERT_NE(nullptr, p);
    p->m_CatchRate = 10.0f;  // a grab would be chosen first
    p->m_ReqLevel = STATELV_NONE;
    p->Switch_Exec();
    EXPECT_EQ(ZT03A_ATTACK, p->m_ReqState) << "within the pipe's reach, no grab";
    Deleted(p);
}
