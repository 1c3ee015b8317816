// The shutters, the lift shutter, the elevator and the lift's frame: side pairs and
// their inversion as the enemies ask them, the idle loop, the closing effect once
// across reopening, the lift's requests with their motions, sounds, move flags, the
// once-only effect and dropped request words, the kind-checked look-up, the car's
// restart and the door riding it, its effect branches by type, the zako the vanish
// calls take away, and the lift transform against a double-precision inverse.
#include <cmath>
#include <string>

#include "game/enemy/EnemyMgr.h"
#include "game/stage/articles/doors/Shutter.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/game/stage/articles/PropKit.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "utility/mistrel/AckBranch.h"
#include "utility/mistrel/AckTrunk.h"

using articlekit::Record;
using propkit::Placed;

namespace shuttertest {

// The frame at which each motion built for these tests ends. kReqEnd is indexed by request number
// in the order of ReqMotTable: up 50, first request 60, success 320, failure 360.
constexpr float kIdleEnd = 10, kCloseEnd = 100, kReqEnd[4] = {50, 60, 320, 360};

// Loads motions alone for the shutters and the lift, with no models, so the tests read state,
// motion frames and matrices. Tests that need models load their own banks.
class ShutterTest : public propkit::PropFixture {
protected:
    void SetUp() override
    {
        PropFixture::SetUp();
        // The item numbers decide which motion each type finds. Type 33 idles on 25, opens on 26
        // and closes on 31; type 34 idles on 23 and closes on 24. Type 34 has no opening motion
        // here, which the reopening test depends on.
        ASSERT_EQ(1, frame.LoadBank(157, Placed({{23, CkDoorMotionItem({0}, 0, kIdleEnd, 0)},
                                                 {25, CkDoorMotionItem({0}, 0, kIdleEnd, 0)},
                                                 {24, CkDoorMotionItem({0}, 0, kCloseEnd, 0)},
                                                 {26, CkDoorMotionItem({0}, 0, 40, 0)},
                                                 {31, CkDoorMotionItem({0}, 0, kCloseEnd, 0)}})));
        // Item 5 is the lift's idle motion and lies between the request items 4, 6, 7 and 8. These
        // motions drive node 1, the node whose quad is checked later.
        std::map<int, CkItem> lift = {{5, CkDoorMotionItem({1}, 0, kIdleEnd, 0)}};
        // The keys come from the lift's own table, so the bank follows a change there, while the
        // request test spells out the expected item numbers and would notice it. emplace leaves an
        // entry already present, so the idle motion cannot be overwritten.
        for (int r = 0; r < LIFT_REQUESTS; ++r)
            lift.emplace(CSHUTTER_ST2_LIFT::ReqMotTable[r], CkDoorMotionItem({1}, 0, kReqEnd[r], 0));
        ASSERT_EQ(1, frame.LoadBank(LIFT_BANK, Placed(lift)));
        enemies = new CEnemyMgr(frame.ModeTask());
    }
    // The default id 209 is the one the side query asks for. Angles count 65536 to a full turn, so
    // 16384 is a quarter and 32768 a half turn.
    CArticleBase* Make(int kind, int type, int state, int id = 209, KfVectorNNGL at = KfPoint(0, 0, 0), int rotY = 0)
    {
        SArticleCreateParam r = Record(kind, id, type, state);
        r.pos[0] = at.x, r.pos[1] = at.y, r.pos[2] = at.z;
        r.rot[1] = rotY;
        // The qualified name is needed because this class's own Make hides the base template of
        // the same name.
        return PropFixture::Make<CArticleBase>(r);
    }
    CSHUTTER01* Shutter(int type, int state, KfVectorNNGL at = KfPoint(0, 0, 0), int rotY = 0)
    {
        return dynamic_cast<CSHUTTER01*>(Make(ARTICLE_KIND_SHUTTER01, type, state, 209, at, rotY));
    }
    // Uses the id that the lift look-up and the messages search for. Pass state 0 for a lift that
    // starts without a motion.
    CSHUTTER_ST2_LIFT* Lift(int state = LIFT_STATE_IDLE)
    {
        return dynamic_cast<CSHUTTER_ST2_LIFT*>(Make(ARTICLE_KIND_SHUTTER_ST2_LIFT, 0, state, LIFT_SHUTTER_ID));
    }
    // Gives the bank item of the motion in slot 0, or -1 when the slot holds none. The id is read
    // only after the slot is known to be filled.
    static int Item(const CIArticle_Motion* m) { return m->m_ppMotion[0] ? m->m_pMotionId[0][1] : -1; }
    CEnemyMgr* enemies = nullptr;
};

TEST_F(ShutterTest, TheSideTestAnswersOppositeSidesAndTypeThirtyFourSwapsThem)
{
    // Points are judged against an endless line: x -500 with z 9.9 still lies on the z < 10 side,
    // and the height plays no part. After a quarter turn the line runs along z, so x 0 and x 20
    // fall on opposite sides. A point exactly on the line shows the tie rule, where type 33
    // answers 0 but the lift answers 1.
    struct Case {
        int rotY;
        KfVectorNNGL point;
        int side33, side34, sideLift;
    };
    // The shutter line runs along its local x axis through (10, 0, 10).
    const Case cases[] = {
        {0, KfPoint(10, 0, 0), 1, 0, 1},      {0, KfPoint(10, 0, 20), 0, 1, 0},
        {0, KfPoint(-500, 9, 9.9f), 1, 0, 1}, {0, KfPoint(60, -3, 10), 0, 1, 1}, // on the line
        {32768, KfPoint(10, 0, 0), 0, 1, 0},  {16384, KfPoint(0, 0, 10), 1, 0, 1},
        {16384, KfPoint(20, 0, 10), 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotY) + " " + std::to_string(c.point.x) + " " + std::to_string(c.point.z));
        // Both shutters stand at the same place under the same id, so one query by id reaches
        // both. The order of creation matters: type 34 comes second, takes the later slot and so
        // leaves its answer in the shared result.
        CSHUTTER01* s33 = Shutter(33, 3, KfPoint(10, 0, 10), c.rotY);
        CSHUTTER01* s34 = Shutter(34, 3, KfPoint(10, 0, 10), c.rotY);
        EXPECT_EQ(c.side33, s33->GetSide(&c.point));
        EXPECT_EQ(c.side34, s34->GetSide(&c.point));
        // As the enemies ask: by id 209, parameter 1; each shutter writes its answer.
        KfVectorNNGL p = c.point;
        // Neither side is -1, so the value shows whether anything was written at all.
        int answer = -1;
        EXPECT_EQ(1, ArticleMgr_GetParamFromID(209, SHUTTER_PARAM_SIDE, &p, &answer));
        EXPECT_EQ(c.side34, answer) << "the last in slot order writes last";
        // Reset first, or the side left by the query above would hide a parameter that writes
        // nothing.
        answer = -1;
        s33->GetParam(2, &p, &answer);
        EXPECT_EQ(-1, answer) << "no other parameter";
        // Clears both shutters before the lift is made and before the next row, since leftovers
        // under id 209 would answer the next query too.
        KillAll();
        // Built from a record directly because the Lift helper takes no position or angle. State 0
        // is enough: the side test needs the placement and no motion.
        SArticleCreateParam r = Record(ARTICLE_KIND_SHUTTER_ST2_LIFT, 1, 0, 0);
        r.pos[0] = r.pos[2] = 10;
        r.rot[1] = c.rotY;
        CSHUTTER_ST2_LIFT* lift = PropFixture::Make<CSHUTTER_ST2_LIFT>(r);
        EXPECT_EQ(c.sideLift, lift->GetSide(&c.point));
        KillAll();
    }
}

TEST_F(ShutterTest, AReadyShutterLoopsItsIdleMotionUntilOpened)
{
    CSHUTTER01* s = Shutter(33, DOOR_STATE_READY);
    EXPECT_EQ(25, Item(s));
    // The loop flag is off although the motion repeats, so the restart comes from the shutter's
    // own ready state and not from the motion player.
    EXPECT_EQ(0, s->m_pLoop[0]);
    frame.SetStep(5.0f);
    // With steps of 5 the end frame 10 is shown for one frame, then the motion starts again at 0.
    // It does not wrap to an overshoot: 5, 10, 0, 5, 10, 0.
    for (float expected : {5.0f, 10.0f, 0.0f, 5.0f, 10.0f, 0.0f}) {
        frame.Frame();
        EXPECT_FLOAT_EQ(expected, s->m_pFrame[0]);
        EXPECT_EQ(DOOR_STATE_READY, s->m_Param);
    }
    EXPECT_EQ(6, s->m_FrameCount);
    // This second shutter takes article slot 1, from which the next line fetches it to read its
    // idle item.
    EXPECT_EQ(34, Shutter(34, DOOR_STATE_READY)->m_DoorType);
    EXPECT_EQ(23, Item(dynamic_cast<CSHUTTER01*>(mgr->m_pArticle[1])));
    // Opening must break off the idle loop at once; the state and the motion are checked with no
    // frame run in between.
    s->Message(DOOR_MSG_OPEN2, 0);
    EXPECT_EQ(26, Item(s));
    EXPECT_EQ(DOOR_STATE_OPENING, s->m_Param);
}

TEST_F(ShutterTest, TheClosingEffectStartsOnceAtItsFrameEvenAcrossReopening)
{
    struct Case {
        int type;
        float at; // the first frame the effect runs at, with steps of 10
    };
    // The two types start the effect at different frames, 80 for type 34 and 40 for type 33. Both
    // are multiples of the step of 10, so the motion lands on them exactly.
    for (const Case& c : {Case{34, 80}, Case{33, 40}}) {
        SCOPED_TRACE(c.type);
        CSHUTTER01* s = Shutter(c.type, DOOR_STATE_OPEN);
        s->Message(DOOR_MSG_CLOSE, 0);
        EXPECT_EQ(c.type == 34 ? 24 : 31, Item(s));
        frame.SetStep(10.0f);
        // The margin of 1 keeps float rounding from adding a step. For type 34 the limit is 79:
        // frames up to 70 must show no effect, and the step to 80 ends the loop. The inner test
        // repeats the limit so that this last step is not expected to be empty.
        while (s->m_pFrame[0] < c.at - 1.0f) {
            frame.Frame();
            if (s->m_pFrame[0] < c.at - 1.0f) {
                EXPECT_EQ(nullptr, s->Trunk()) << s->m_pFrame[0];
            }
        }
        EXPECT_FLOAT_EQ(c.at, s->m_pFrame[0]);
        ASSERT_NE(nullptr, s->Trunk());
        // This flag, not the trunk pointer, is what remembers that the effect was started, so it
        // must outlive both the effect and a reopening.
        EXPECT_EQ(1, s->m_bCloseEffect);
        while (s->m_Param != DOOR_STATE_CLOSED)
            frame.Frame();
        // The closed state begins with the motion standing on its last frame, 100, not past it.
        EXPECT_FLOAT_EQ(kCloseEnd, s->m_pFrame[0]);
        // The effect has gone; reopened and closed again the shutter starts none.
        delete s->m_ppTrunk[0];
        // The slot must be cleared after the delete by hand, or Trunk() would go on returning the
        // freed effect and the final check could not tell a new one from the old.
        s->m_ppTrunk[0] = nullptr;
        s->Message(DOOR_MSG_OPEN2, 0);
        if (c.type == 34) {
            EXPECT_EQ(DOOR_STATE_OPEN, s->m_Param) << "no open motion: open at once at the close motion's start";
        }
        // Type 33 plays its 40-frame opening motion here, while type 34 is open already and skips
        // the loop.
        while (s->m_Param != DOOR_STATE_OPEN)
            frame.Frame();
        // The second closing runs past the effect's frame again, with the slot empty, so only the
        // remembered start can keep a new effect from appearing.
        s->Message(DOOR_MSG_CLOSE, 0);
        while (s->m_Param != DOOR_STATE_CLOSED)
            frame.Frame();
        EXPECT_EQ(nullptr, s->Trunk());
        KillAll();
    }
}

TEST_F(ShutterTest, TheLiftShutterRunsOneRequestAtATimeAndLetsTheZakoMoveOrStops)
{
    struct Case {
        int message;
        int state, item, sound, moveOK;
    };
    // Sound 0 means that none is asked for. Message 16 starts no request, so the lift stays idle
    // on its idle motion, and only the up message sets the flag that lets the zako move.
    const Case cases[] = {
        {LIFT_MSG_UP, LIFT_STATE_UP, 4, 0, 1},
        {LIFT_MSG_REQ1, LIFT_STATE_REQ1, 6, 0, 0},
        {LIFT_MSG_SUCCESS, LIFT_STATE_SUCCESS, 7, LIFT_SE_CLOSE, 0},
        {LIFT_MSG_FAILURE, LIFT_STATE_FAILURE, 8, LIFT_SE_CLOSE, 0},
        {16, LIFT_STATE_IDLE, LIFT_IDLE_ITEM, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared first, so that a 1 found below can only come from the message.
        enemies->m_bBeforeShutterMoveOK = 0;
        CSHUTTER_ST2_LIFT* lift = Lift();
        EXPECT_EQ(LIFT_IDLE_ITEM, Item(lift));
        EXPECT_EQ(1, lift->m_pLoop[0]);
        // Reading the list empties it, so sounds asked for while the lift was made do not count
        // against the request.
        Asked();
        // The message is handled in two stages: the move flag changes inside the call, while the
        // motion, state and sound wait for the lift's next frame. That is why the flag is checked
        // before a frame runs and the rest after it.
        ArticleMgr_MessageArticleFromID(LIFT_SHUTTER_ID, c.message, 0);
        EXPECT_EQ(c.moveOK, enemies->m_bBeforeShutterMoveOK) << "at once";
        frame.Frame();
        EXPECT_EQ(c.state, lift->m_Param);
        EXPECT_EQ(c.item, Item(lift));
        // The request word is back at -1, which stands for no request, as soon as the request has
        // been taken up.
        EXPECT_EQ(-1, lift->m_Request);
        EXPECT_EQ(c.sound ? std::vector<int>{c.sound} : std::vector<int>{}, Asked());
        if (c.state != LIFT_STATE_IDLE) {
            EXPECT_EQ(0, lift->m_pLoop[0]);
            // Starts at 1 because the frame that took up the request has already run. The limit of
            // 1000 ends the loop if the lift never returns to rest.
            int frames = 1;
            while (lift->m_Param != LIFT_STATE_IDLE && frames < 1000)
                frame.Frame(), ++frames;
            // Item 4 maps to entry 0 and items 6, 7 and 8 to entries 1, 2 and 3, as item 5 is the
            // idle motion. For success, item 7 gives entry 2, so 320 + 1 = 321 frames.
            EXPECT_EQ(int(kReqEnd[c.item == 4 ? 0 : c.item - 5]) + 1, frames) << "back at rest past the last frame";
        }
        // Cleared again, since the up request has left it at 1 and the check after the kill would
        // then prove nothing.
        enemies->m_bBeforeShutterMoveOK = 0;
        KillAll();
        EXPECT_EQ(1, enemies->m_bBeforeShutterMoveOK) << "destroyed: the zako may move";
    }
}

TEST_F(ShutterTest, TheLiftEffectAndVanishHappenOnceAndRequestWordsOutsideTheTableAreDropped)
{
    CSHUTTER_ST2_LIFT* lift = Lift();
    lift->Close_Success();
    frame.SetStep(10.0f);
    // The first frame takes up the request and puts the closing motion in place; before it the
    // frame counter still belongs to the idle motion.
    frame.Frame();
    // Stops one step of 10 short of the vanish frame, with the flag still 0 at each step. The
    // single frame after the loop then has to fire the effect.
    while (lift->m_pFrame[0] < LIFT_VANISH_FRAME_SUCCESS - 10.0f) {
        frame.Frame();
        EXPECT_EQ(0, lift->m_bEffectFired) << lift->m_pFrame[0];
    }
    frame.Frame();
    EXPECT_EQ(1, lift->m_bEffectFired);
    AckTrunk* trunk = lift->Trunk();
    ASSERT_NE(nullptr, trunk);
    delete lift->m_ppTrunk[0];
    lift->m_ppTrunk[0] = nullptr;
    // Failure is the other closing request, so this shows that the once-only rule is shared by
    // both and not kept per request. Forty steps of 10 make 400 frames, more than the 360 of this
    // motion.
    lift->Close_Failure();
    for (int i = 0; i < 40; ++i)
        frame.Frame();
    EXPECT_EQ(LIFT_STATE_IDLE, lift->m_Param);
    EXPECT_EQ(nullptr, lift->Trunk()) << "once in its life";

    // A zako may write the request word; a word that names no request is dropped.
    for (int word : {4, -2, 99, 1 << 30}) {
        SCOPED_TRACE(word);
        // The item is kept to show that a dropped word neither restarts nor replaces the motion
        // being played. Word 4 is the first past the four requests, -2 is negative without being
        // the empty mark, and the large words would reach far outside the table if used as an
        // index.
        const int item = Item(lift);
        lift->m_Request = word;
        frame.Frame();
        EXPECT_EQ(-1, lift->m_Request);
        EXPECT_EQ(item, Item(lift));
        EXPECT_EQ(LIFT_STATE_IDLE, lift->m_Param);
    }
    lift->m_Request = 1; // the drum zako's direct write
    // The word is read during the lift's frame, so a direct write has the same effect as the
    // message: request 1 leads to the state of LIFT_MSG_REQ1.
    frame.Frame();
    EXPECT_EQ(LIFT_STATE_REQ1, lift->m_Param);
}

// What the vanish calls take away: a type-34 shutter coming to rest closed removes the
// zako that came through it (the opened-shutter flag), the lift's once-only effect
// those still waiting before it (the before-shutter flag); a type-33 shutter removes
// none, and a zako of neither flag stays through all.
TEST_F(ShutterTest, TheVanishCallsRemoveOnlyTheZakoTheyConcern)
{
    // The call returns the factory that was set before. It is kept and put back at the end,
    // because the setting is shared beyond this test.
    const EnemyZakoFactory saved = EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &MakeKitZako);
    // Both are static members, so values left by another test would carry over unless set here.
    KitZako::initOK = true;
    KitZako::sink = nullptr;
    enum { Waiting, CameThrough, Plain };
    // Counts the zako of one group that are still alive. One marked as killed or with no hit
    // points left counts as gone even while its slot is still filled, so either way of removing it
    // is seen.
    auto live = [&](int which) {
        int n = 0;
        for (CZakoBase* z : enemies->m_pZako)
            if (z && !z->IsKilled() && z->m_HP > 0.0f)
                n += which == Waiting ? z->m_bBeforeShutter != 0
                   : which == CameThrough ? z->m_ShutterOpened != 0
                                          : !z->m_bBeforeShutter && !z->m_ShutterOpened;
        return n;
    };
    struct Case {
        const char* what;
        int shutterType; // 0: the lift, closing on success
        int waiting, cameThrough;
    };
    // The last two columns are the survivors of each group, out of one each. Type 34 takes the one
    // that came through, the lift the one still waiting, and type 33 neither.
    const Case cases[] = {
        {"type 34 closes", 34, 1, 0},
        {"type 33 closes", 33, 1, 1},
        {"the lift's effect", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int which : {Waiting, CameThrough, Plain}) {
            SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
            // CreateZako reports only success, so the first free slot is found beforehand and the
            // new zako is read from there.
            int slot = 0;
            while (slot < ENEMYMGR_ZAKO_MAX && enemies->m_pZako[slot])
                ++slot;
            ASSERT_EQ(1, enemies->CreateZako(&r));
            CZakoBase* z = enemies->m_pZako[slot];
            // Hit points above 0 are needed for the zako to count as alive. The two flags are then
            // set so that each zako belongs to exactly one group.
            z->m_HP = 10.0f;
            z->m_Mode = ENEMYMODE_Wait;
            z->m_bBeforeShutter = which == Waiting;
            z->m_ShutterOpened = which == CameThrough;
        }
        // One of each must exist before the closing starts, or a zero afterwards would prove
        // nothing.
        ASSERT_EQ(1, live(Waiting));
        ASSERT_EQ(1, live(CameThrough));
        frame.SetStep(10.0f);
        int frames = 0;
        if (c.shutterType) {
            CSHUTTER01* s = Shutter(c.shutterType, DOOR_STATE_OPEN);
            s->Message(DOOR_MSG_CLOSE, 0);
            // The limit of 100 frames is ample: a motion of 100 frames takes about ten steps of
            // 10. The check inside is skipped on the frame that reaches the closed state, because
            // the zako may vanish from then on.
            while (s->m_Param != DOOR_STATE_CLOSED && ++frames < 100) {
                frame.Frame();
                if (s->m_Param != DOOR_STATE_CLOSED) {
                    EXPECT_EQ(1, live(CameThrough)) << "still closing";
                }
            }
        } else {
            CSHUTTER_ST2_LIFT* lift = Lift();
            lift->Close_Success();
            // The count comes before the frame, so the frame that fires the effect is not held to
            // the old number.
            while (!lift->m_bEffectFired && ++frames < 100) {
                EXPECT_EQ(1, live(Waiting)) << "before the effect";
                frame.Frame();
            }
        }
        // Reaching the limit means that the closing or the effect never came, and the counts below
        // would then be meaningless.
        ASSERT_LT(frames, 100);
        frame.Frame();
        EXPECT_EQ(c.waiting, live(Waiting));
        EXPECT_EQ(c.cameThrough, live(CameThrough));
        EXPECT_EQ(1, live(Plain));
        frame.SetStep(1.0f);
        // Empties the zako slots as well as the articles, so that the next row starts again with
        // one zako per group.
        EnemyMgr_KillZakoAll();
        KillAll();
    }
    EnemyMgr_SetZakoFactory(emgrkit::kZakoType, saved);
}

TEST_F(ShutterTest, TheLiftHasAQuadOnlyWithAMotionAndIsFoundByIdAndKind)
{
    // State 0 gives the lift no motion, and without one it must not offer a quad.
    CSHUTTER_ST2_LIFT* still = Lift(0);
    EXPECT_EQ(nullptr, still->SlotMotion());
    frame.SetPause(1);
    EXPECT_EQ(0, PreQuads());
    // The request only waits in the lift until a frame runs, so the pause is lifted for one frame
    // and set again before counting.
    still->LiftUp();
    frame.SetPause(0);
    frame.Frame();
    frame.SetPause(1);
    EXPECT_EQ(1, PreQuads()) << "node 1's quad";
    KfMatrixNNGL w;
    // CalcQuad gives the world matrix of the quad's node. Elements 12 to 14 hold the translation,
    // so 13 is the height.
    ASSERT_EQ(1, still->CalcQuad(&w));
    EXPECT_NEAR(1.0f, w.m[13], 1e-4f) << "node 1 stands one unit up";
    frame.SetPause(0);
    KillAll();

    // Another article under id 147 is passed over; only the lift shutter's kind counts.
    EXPECT_EQ(nullptr, ArticleMgr_GetLiftShutter());
    Make(ARTICLE_KIND_SHUTTER01, 33, 3, LIFT_SHUTTER_ID);
    EXPECT_EQ(nullptr, ArticleMgr_GetLiftShutter());
    // The shutter made above still holds the same id in an earlier slot, so the look-up has to go
    // on past it to find the lift.
    CSHUTTER_ST2_LIFT* lift = Lift();
    EXPECT_EQ(lift, ArticleMgr_GetLiftShutter());
}

TEST_F(ShutterTest, TheElevatorCarRestartsAndCarriesItsDoor)
{
    std::vector<CkItem> models;
    for (int i = 0; i <= 20; ++i)
        models.push_back(CkPropModelItem(2));
    ASSERT_EQ(1, frame.LoadBank(140, models));
    // The car's root rises one unit and travels along z one unit a second.
    ASSERT_EQ(1, frame.LoadBank(129, Placed({{69, CkItem("HMOT", CkMotionImage(2, 0, 120))}})));
    // The car and its door are one article. Type 34 selects the first row of the parts table, and
    // the record's state is the door's.
    SArticleCreateParam r = Record(ARTICLE_KIND_ELEVATOR01, 7, 34, DOOR_STATE_CLOSED);
    r.pos[0] = 4;
    CELEVATOR01* e = PropFixture::Make<CELEVATOR01>(r);
    ASSERT_NE(nullptr, e->m_pCar);
    ASSERT_NE(nullptr, e->m_pSecond);
    EXPECT_EQ(&CELEVATOR01::m_ElevatorPartsTable[0], e->m_pParts);
    frame.Frame();
    // Being made and running a frame does not start the car; its motion is fetched only on message
    // 1.
    EXPECT_EQ(nullptr, e->m_pCarMotion);
    e->Message(1, 0);
    EXPECT_EQ(DOOR_STATE_CLOSED, e->m_Param) << "message 1 starts the car, not the door";
    // One step of 60 is half of the 120-frame motion and one second of travel. The effect matrix
    // must follow the car's root: x 4 from the placement, y 1 from the rise and z 1 from the
    // travel.
    frame.SetStep(60.0f);
    frame.Frame();
    EXPECT_FLOAT_EQ(60.0f, e->m_CarFrame);
    EXPECT_NEAR(4.0f, e->m_EffectMatrix.m[12], 1e-4f);
    EXPECT_NEAR(1.0f, e->m_EffectMatrix.m[13], 1e-4f);
    EXPECT_NEAR(1.0f, e->m_EffectMatrix.m[14], 1e-4f);
    // The first of these two frames reaches 120 and the second would reach 180, so the check shows
    // that the car holds its last frame and does not loop.
    frame.Frame();
    frame.Frame();
    EXPECT_FLOAT_EQ(120.0f, e->m_CarFrame) << "stops at the last frame";
    e->Message(1, 0);
    EXPECT_FLOAT_EQ(0.0f, e->m_CarFrame) << "starts over";
    e->Message(DOOR_MSG_OPEN2, 0);
    EXPECT_EQ(DOOR_STATE_OPEN, e->m_Param) << "the door's own messages reach it";
    KillAll();
    // Types 39 and 40 use rows 1 and 2 of the table, hence the type less 38; row 0 was checked
    // with type 34 above.
    for (int type : {39, 40})
        EXPECT_EQ(&CELEVATOR01::m_ElevatorPartsTable[type - 38],
                  PropFixture::Make<CELEVATOR01>(Record(ARTICLE_KIND_ELEVATOR01, 7, type, 3))->m_pParts);
}

// The elevator's effect: trunk 2 of the stage set, whose branches (ids 1000 to 4000,
// none started by the trunk itself) the car steers: type 39 starts 1000 and on message
// 1 puts it to sleep and starts 2000; type 40 starts 3000 and on message 1 starts 4000
// (afresh each time); the other types' row has no effect at all.
TEST_F(ShutterTest, TheElevatorStartsAndSleepsItsEffectBranchesByType)
{
    constexpr int kBranchSetBank = 96;
    const int ids[] = {ELEVATOR_BRANCH_39, ELEVATOR_BRANCH_39_RUN, ELEVATOR_BRANCH_OTHER, ELEVATOR_BRANCH_40_RUN};
    CkTrunk steered = EffectKitTrunk(-1.0f);
    // Must be a copy, not a reference: the next line clears the list it is taken from.
    const CkBranch plain = steered.branches[0];
    steered.branches.clear();
    for (int id : ids) {
        CkBranch b = plain;
        b.id = id;
        // Without flags the trunk starts none of the branches by itself, so each branch found
        // running was started by the car.
        b.flags = 0;
        steered.branches.push_back(b);
    }
    // Two plain trunks come first so that the steered one has index 2, the one the elevator asks
    // for. Data and resource lie at items 0 and 1, as the call below names them.
    ASSERT_EQ(1, frame.LoadBank(kBranchSetBank, {CkEffectDataItem(EffectKitData({EffectKitTrunk(-1.0f),
                                                                                  EffectKitTrunk(-1.0f), steered})),
                                                 CkEffectResourceItem(EffectKitVirtual({0}))}));
    ASSERT_EQ(1, ArticleMgr_SetMistrelaData(kBranchSetBank, 0, 1));
    std::vector<CkItem> models;
    for (int i = 0; i < 4; ++i)
        models.push_back(CkPropModelItem(2));
    // Types 39 and 40 take their models and motion from other banks than type 34, here 168 and 169
    // with the car's motion at item 50.
    ASSERT_EQ(1, frame.LoadBank(168, models));
    ASSERT_EQ(1, frame.LoadBank(169, Placed({{50, CkItem("HMOT", CkMotionImage(2, 0, 120))}})));

    // Per branch (in id order): 0 not made, 1 running, 2 asleep. (Not "None": a test
    // before this one in the folder's unity build may bring in X11's macro of that name.)
    enum { NotMade, Runs, Sleeps };
    struct Case {
        int type;
        int made[4], started[4];
    };
    // Each row gives the four branches after creation and after message 1. For type 39 the first
    // goes from running to asleep while the second starts; for type 40 the third runs on and the
    // fourth joins it.
    const Case cases[] = {
        {39, {Runs, NotMade, NotMade, NotMade}, {Sleeps, Runs, NotMade, NotMade}},
        {40, {NotMade, NotMade, Runs, NotMade}, {NotMade, NotMade, Runs, Runs}},
    };
    // An empty pointer is a branch that was never made, which differs from one that exists but
    // sleeps.
    auto branches = [&](const AckTrunk* t) {
        std::vector<int> out;
        for (uint32_t i = 0; i < t->m_branchNum; ++i) {
            const _ackBranch* b = t->m_branches[i];
            out.push_back(!b ? NotMade : b->Sleeping() ? Sleeps : Runs);
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CELEVATOR01* e = PropFixture::Make<CELEVATOR01>(Record(ARTICLE_KIND_ELEVATOR01, 7, c.type, 3));
        AckTrunk* t = e->Trunk();
        ASSERT_NE(nullptr, t);
        ASSERT_EQ(4u, t->m_branchNum);
        EXPECT_EQ(std::vector<int>(c.made, c.made + 4), branches(t));
        e->Message(1, 0);
        EXPECT_EQ(std::vector<int>(c.started, c.started + 4), branches(t));
        frame.Frame();
        EXPECT_EQ(std::vector<int>(c.started, c.started + 4), branches(t)) << "a frame on";
        // A second message must lead to the same picture: the sleeping branch stays asleep and the
        // run branch is there again, neither doubled nor lost.
        e->Message(1, 0);
        EXPECT_NE(nullptr, t->m_branches[c.type == 39 ? 1 : 3]);
        EXPECT_EQ(std::vector<int>(c.started, c.started + 4), branches(t)) << "again";
        KillAll();
    }
    // The stage set is still loaded here, so the missing effect comes from the type's row and not
    // from missing data.
    CELEVATOR01* plainCar = PropFixture::Make<CELEVATOR01>(Record(ARTICLE_KIND_ELEVATOR01, 7, 34, 3));
    EXPECT_EQ(nullptr, plainCar->Trunk());
    plainCar->Message(1, 0);
    EXPECT_EQ(nullptr, plainCar->Trunk()) << "no effect, and none started by the car";
}

TEST_F(ShutterTest, TheLiftTransformRoundTripsAgainstADoubleInverseAndIsTheUnitWithoutALift)
{
    // Shift, turn about three axes and uneven scale are combined on purpose: with unequal scales
    // the transposed 3 x 3 part is not the inverse, so a shortcut of that kind would fail.
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL t = KfPoint(120.5f, -40.25f, 999.0f);
    KfTranslateMatrix(&m, &m, &t);
    KfRotateMatrixXYZ(&m, &m, 3000, -12000, 700);
    nnScaleMatrix(&m, &m, 1.5f, 0.75f, 2.0f);
    // The inverse in double precision by cofactors of the 3 x 3 part.
    const float* a = m.m;
    double inv[9];
    // Stored in the same column order as the matrix, so row k of the inverse is read as entries k,
    // k + 3 and k + 6. One factor of each product is widened to double, which makes the whole
    // product double.
    const double c[9] = {a[5] * double(a[10]) - a[9] * double(a[6]), a[9] * double(a[2]) - a[1] * double(a[10]),
                         a[1] * double(a[6]) - a[5] * double(a[2]),  a[8] * double(a[6]) - a[4] * double(a[10]),
                         a[0] * double(a[10]) - a[8] * double(a[2]), a[4] * double(a[2]) - a[0] * double(a[6]),
                         a[4] * double(a[9]) - a[8] * double(a[5]),  a[8] * double(a[1]) - a[0] * double(a[9]),
                         a[0] * double(a[5]) - a[4] * double(a[1])};
    // Expansion along the first row. The turn leaves the determinant alone, so it is about 1.5 x
    // 0.75 x 2 = 2.25, well away from zero.
    const double det = a[0] * c[0] + a[4] * c[1] + a[8] * c[2];
    for (int i = 0; i < 9; ++i)
        inv[i] = c[i] / det;
    for (const KfVectorNNGL& start : {KfPoint(0, 0, 0), KfPoint(10, -3, 7.5f), KfPoint(-250, 80, 1000)}) {
        KfVectorNNGL v = start;
        // With false the point goes from lift space to world space; with true, further down, it
        // comes back. Checking the first step on its own matters, since two matching errors could
        // cancel in the round trip.
        Elevator_Transform(&m, &v, false);
        // World to lift space by the double inverse: inv x (v - t).
        const double d[3] = {v.x - double(a[12]), v.y - double(a[13]), v.z - double(a[14])};
        for (int k = 0; k < 3; ++k) {
            const double want = k == 0 ? start.x : k == 1 ? start.y : start.z;
            const double got = inv[k] * d[0] + inv[k + 3] * d[1] + inv[k + 6] * d[2];
            // The tolerance grows with the coordinate, as float error does: 0.001 around 0 but
            // about 1 around 1000.
            EXPECT_NEAR(want, got, 1e-3 * (1.0 + std::fabs(want)));
        }
        Elevator_Transform(&m, &v, true);
        EXPECT_NEAR(start.x, v.x, 1e-3f * (1.0f + std::fabs(start.x)));
        EXPECT_NEAR(start.y, v.y, 1e-3f * (1.0f + std::fabs(start.y)));
        EXPECT_NEAR(start.z, v.z, 1e-3f * (1.0f + std::fabs(start.z)));
    }
    // A flat matrix has no inverse: the point stays.
    KfMatrixNNGL flat = m;
    // Clears the y row of the 3 x 3 part, which makes the determinant zero. The translation stays
    // in place, so a point that was moved after all would show it in y.
    for (int k : {1, 5, 9})
        flat.m[k] = 0.0f;
    KfVectorNNGL v = KfPoint(1, 2, 3);
    Elevator_Transform(&flat, &v, true);
    EXPECT_EQ(2.0f, v.y);

    // Without the game and boss managers there is no lift.
    EXPECT_EQ(0, IsElevatorExist());
    // The enemies reach the lift through their own table of calls, so that route is checked as
    // well as the direct functions.
    EXPECT_EQ(0, EnemyMgrNeighbours()->IsElevatorExist());
    KfVectorNNGL p = KfPoint(5, 6, 7);
    // Both directions and the enemies' route work on the same point in turn, and each has to leave
    // it as it was.
    CalcElevatorVector(&p);
    CalcElevatorVectorInvert(&p);
    EnemyMgrNeighbours()->CalcElevatorVector(&p);
    EXPECT_EQ(5.0f, p.x);
    EXPECT_EQ(6.0f, p.y);
    EXPECT_EQ(7.0f, p.z);
}

} // namespace shuttertest
