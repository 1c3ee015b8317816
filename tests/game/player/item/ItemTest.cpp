// Box items on the players' rig: the rise, each item's reward to the collecting player
// with and without the item effect data, the flight of the life and grenade, the
// bell's rings and lock, the magician's hops, the bus's drive and twenty shots, and
// the item changed by the event script's message.
#include "tests/game/player/item/ItemBoxKit.h"

#include <cstring>

#include "game/effect/MistrelaMatrixCalculator.h"

namespace {

class ItemTest : public ItemBoxRig {
protected:
    // An open box (kind 0) with the item, shootable after one frame.
    CITEM00* OpenBox(int item, KfVectorNNGL at = P(0, 0, 0))
    {
        CITEM00* box = Box(ParamOf(0, item), at);
        Frame();
        EXPECT_EQ(ITEMBOX_ITEM_SHOOTABLE, box->m_pInner->GetState());
        return box;
    }
    int Score(int player) const { return PlParam(player, PLPARAM_SCORE); }
    int Hits(int player) const { return PlParam(player, PLPARAM_HITS); }
};

TEST_F(ItemTest, ScoreItemsPayTheirRowToTheCollectorWithOrWithoutEffects)
{
    struct Case {
        int item, row, points;
    };
    const Case cases[] = {{3, 0, 200}, {4, 1, 400}, {5, 2, 600}, {6, 3, 800}, {8, 5, 1000}, {9, 6, 2000}};
    for (bool data : {true, false}) {
        ItemSet().Release();
        if (data)
            LoadSets(true, false);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "item " << c.item << " data " << data);
            CITEM00* box = OpenBox(c.item);
            CItemBoxInner* item = box->m_pInner;
            const int score = Score(1), hits = Hits(1), taken = Items(1, c.row);
            Shoot(1, Middle(item));
            Frame();
            EXPECT_EQ(ITEMBOX_ITEM_COLLECTED, item->GetState());
            EXPECT_EQ(1, item->m_Collector);
            EXPECT_EQ(taken + 1, Items(1, c.row));
            EXPECT_EQ(score + c.points, Score(1));
            EXPECT_EQ(hits + 1, Hits(1)) << "the collecting shot is a hit as well";
            if (data)
                EXPECT_TRUE(item->m_ppNodeEffect[0] && item->m_ppNodeEffect[0]->IsBranchRunning(21));
            else
                EXPECT_EQ(nullptr, item->m_ppNodeEffect[0]);
            Shoot(1, Middle(item));
            Frame();
            EXPECT_EQ(taken + 1, Items(1, c.row)) << "a collected item is hit no more";
            EXPECT_EQ(hits + 1, Hits(1));
            box->Kill();
            Frame();
        }
        ItemSet().Release();
    }
}

TEST_F(ItemTest, LifeAndGrenadePayOnlyWhenTheirFlightEnds)
{
    struct Case {
        int item, player, node;
        bool data;
    };
    const Case cases[] = {
        {ITEM_LIFE, 0, 8001, true},
        {ITEM_GRENADE, 1, 8100, true},
        {ITEM_LIFE, 1, -1, false}, // without effect data they pay nothing
        {ITEM_GRENADE, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " player " << c.player);
        ItemSet().Release();
        if (c.data)
            LoadSets(true, false);
        CPlayer* p = mgr->m_pPlayer[c.player];
        p->m_Life = 1;
        p->m_Grenades = 0;
        CITEM00* box = OpenBox(c.item);
        CItemBoxInner* item = box->m_pInner;
        Shoot(c.player, Middle(item));
        Frame();
        int flight = 0;
        if (c.data) {
            ASSERT_EQ(ITEMBOX_ITEM_FLYING, item->GetState());
            EXPECT_EQ(c.node, item->m_pFly->m_branchId);
            EXPECT_TRUE(item->m_ppNodeEffect[0]->IsBranchRunning(c.player ? 20 : 10));
            Shoot(c.player, Middle(item));
            for (; flight < 40 && item->GetState() == ITEMBOX_ITEM_FLYING; ++flight) {
                EXPECT_EQ(1, p->m_Life);
                EXPECT_EQ(0, p->m_Grenades);
                Frame();
            }
            EXPECT_NEAR(kFlightFrames, flight, 1);
        }
        EXPECT_EQ(ITEMBOX_ITEM_COLLECTED, item->GetState());
        const int paid = c.data ? 1 : 0;
        EXPECT_EQ(1 + (c.item == ITEM_LIFE ? paid : 0), p->m_Life);
        EXPECT_EQ(c.item == ITEM_GRENADE ? paid : 0, p->m_Grenades);
        box->Kill();
        Frame();
        ItemSet().Release();
    }
}

TEST_F(ItemTest, TheItemRisesForTwentyOneFrameStepsBeforeItCanBeShot)
{
    CITEM00* box = Box(ParamOf(3, 3), P(0, 0, 0));
    for (int i = 0; i < 3; ++i)
        Shoot(0, Middle(box->m_pEnclosure));
    CItemBoxInner* item = box->m_pInner;
    EXPECT_EQ(ITEMBOX_ITEM_HIDDEN, item->GetState());
    int rising = 0;
    for (int i = 0; i < 40 && item->GetState() != ITEMBOX_ITEM_SHOOTABLE; ++i) {
        Frame();
        if (item->GetState() == ITEMBOX_ITEM_RISING) {
            ++rising;
            EXPECT_EQ(1, item->m_bDisable);
        }
    }
    EXPECT_EQ(21, rising);
    EXPECT_EQ(0, item->m_bDisable);
}

TEST_F(ItemTest, TheBellPaysEveryRingOutsideItsLockAndGoesAtTheTwentieth)
{
    CITEM00* box = OpenBox(ITEM_BELL);
    CItemBoxInner* bell = box->m_pInner;
    const int score0 = Score(0), score1 = Score(1), hits1 = Hits(1);
    Shoot(0, Middle(bell));
    Frame();
    EXPECT_EQ(1, bell->m_Rings[0]);
    EXPECT_EQ(score0 + 100, Score(0));
    EXPECT_EQ(1, Items(0, 4));
    // Five frame steps of lock: the shots count as hits and do not ring.
    for (int i = 0; i < 5; ++i) {
        Shoot(1, Middle(bell));
        Frame();
    }
    EXPECT_EQ(0, bell->m_Rings[1]);
    EXPECT_EQ(hits1 + 5, Hits(1));
    EXPECT_EQ(score1, Score(1));
    Shoot(1, Middle(bell));
    Frame();
    EXPECT_EQ(1, bell->m_Rings[1]);
    EXPECT_EQ(score1 + 100, Score(1));
    // Turns until twenty rings in all.
    for (int ring = 3; ring <= 20; ++ring) {
        EXPECT_EQ(ITEMBOX_ITEM_SHOOTABLE, bell->GetState()) << ring;
        Frames(5);
        Shoot(ring % 2 ? 0 : 1, Middle(bell));
        Frame();
    }
    EXPECT_EQ(10, bell->m_Rings[0]);
    EXPECT_EQ(10, bell->m_Rings[1]);
    EXPECT_EQ(ITEMBOX_ITEM_COLLECTED, bell->GetState());
    EXPECT_EQ(score0 + 1000, Score(0));
    EXPECT_EQ(score1 + 1000, Score(1));
    EXPECT_EQ(10, Items(1, 4));
    EXPECT_EQ(0, Items(1, 0)) << "no other row";
}

TEST_F(ItemTest, TheMagicianHopsUpTwiceAndBackDownTwice)
{
    // A broken box without shell data stands open with the item at the box.
    CITEM00* box = Box(ParamOf(1, ITEM_MAGICIAN), P(4, 1, -3));
    Open(box);
    CItemBoxInner* mag = box->m_pInner;
    EXPECT_FLOAT_EQ(4.0f, mag->m_MagPos.x);
    EXPECT_FLOAT_EQ(1.0f, mag->m_MagPos.y);
    // Each hop: a frame to start it, 10 of rest, 1 to end the rest, 15 of moving; the
    // first 15 moving steps after the start move by nothing.
    Frames(16);
    EXPECT_FLOAT_EQ(1.0f, mag->m_MagPos.y) << "the zero step";
    struct Stop {
        int frame;
        float up;
        bool aside;
    };
    int at = 16;
    for (const Stop& s :
         {Stop{43, 3.75f, true}, Stop{70, 7.5f, false}, Stop{97, 3.75f, true}, Stop{124, 0.0f, false}}) {
        Frames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(1.0f + s.up, mag->m_MagPos.y, 1e-4) << s.frame;
        EXPECT_NEAR(s.aside ? 2.5f : 0.0f, std::fabs(mag->m_MagPos.x - 4.0f), 1e-4) << s.frame;
        EXPECT_NEAR(-3.0f, mag->m_MagPos.z, 1e-5);
    }
    // The collision follows: the capsule runs 1.5 above and below where it stands.
    Frame();
    EXPECT_NEAR(mag->m_MagPos.y + 1.5f, mag->m_Capsule.p0.y, 1e-4);
    EXPECT_NEAR(mag->m_MagPos.y - 1.5f, mag->m_Capsule.p1.y, 1e-4);
    // The trail holds where it was: the oldest entry lags the newest.
    EXPECT_NE(mag->m_MagTrail[0].y, mag->m_MagTrail[7].y);
}

TEST_F(ItemTest, TheBusDrivesFromItsTargetOnAndGoesOnTheTwentiethShot)
{
    struct Case {
        float time;
        float dx; // the x step per frame
    };
    for (const Case c : {Case{0.0f, 0.1f}, Case{4.0f, 0.1f}, Case{-2.0f, -0.1f}}) {
        SCOPED_TRACE(c.time);
        CITEM00* box = Box(ParamOf(1, ITEM_BUS), P(0, 0, 0));
        float words[5] = {10.0f, 0.0f, 0.0f, c.time, 0.0f};
        box->SetParam(ITEMBOX_PARAM_BUS, words);
        Open(box);
        CItemBoxInner* bus = box->m_pInner;
        // Facing its way, three times its size.
        EXPECT_NEAR(c.dx > 0 ? 3.0f : -3.0f, bus->m_ItemMatrix.m[8], 1e-4);
        float later[5] = {-10.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        box->SetParam(ITEMBOX_PARAM_BUS, later); // too late: it has moved
        const float heights[] = {0.7f, 1.1f, 1.2f, 1.0f, 0.5f, 0.0f, 0.0f};
        for (int f = 0; f < 7; ++f) {
            Frame();
            EXPECT_NEAR(c.dx * float(f + 1), bus->m_BusPos.x, 1e-4) << f;
            EXPECT_NEAR(heights[f], bus->m_BusPos.y, 1e-4) << f;
        }
        const int score = Score(0);
        for (int shot = 1; shot <= 20; ++shot) {
            EXPECT_EQ(ITEMBOX_ITEM_SHOOTABLE, bus->GetState()) << shot;
            Shoot(0, Middle(bus));
            Frame();
        }
        EXPECT_EQ(ITEMBOX_ITEM_COLLECTED, bus->GetState());
        EXPECT_EQ(score + 3000, Score(0));
        box->Kill();
        Frame();
    }
}

TEST_F(ItemTest, TheEventScriptChangesTheItemOfAClosedBox)
{
    CITEM00* box = Box(ParamOf(2, 3));
    box->Message(ITEMBOX_MSG_SETITEM, 4);
    box->Message(ITEMBOX_MSG_SETITEM, 11); // past the table: refused
    box->Message(8, 5);                    // not the item message
    EXPECT_EQ(4, box->GetItemNo());
    Open(box, 1);
    const int taken = Items(1, 1);
    Shoot(1, Middle(box->m_pInner));
    Frame();
    EXPECT_EQ(taken + 1, Items(1, 1)) << "the 400-point row of item 4";

    CITEM00* empty = Box(ParamOf(2, 3), P(30, 0, 0));
    empty->Message(ITEMBOX_MSG_SETITEM, ITEM_NONE);
    for (int i = 0; i < 3; ++i)
        Shoot(0, Middle(empty->m_pEnclosure));
    Frames(30);
    EXPECT_EQ(ITEMBOX_OPEN, empty->GetEnclosureState());
    EXPECT_EQ(ITEMBOX_ITEM_HIDDEN, empty->m_pInner->GetState()) << "no item comes out";
}

} // namespace
