// The doors over kit figures and door motions: the pose each state shows for rows with
// both, one or no motions, the messages, the run to rest, the quads by state, facing
// toggle and row flags (also while paused), the effect started once, a killed door
// under messages, a type no row carries, the train door's mount, and the trigger door's
// counted shots, the hit each tells its player of, hit kinds and floor test.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/SubWeapon.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/game/stage/articles/PropKit.h"

using articlekit::Record;
using propkit::Hit;
using propkit::Placed;

namespace doortest {

// Motion lengths by (bank, item); every motion starts at 0.
constexpr float kOpenEnd = 40, kCloseEnd = 30, kOnlyOpenEnd = 20, kOnlyCloseEnd = 50, kType9End = 60;

// Fixture for the door tests: it loads small motion banks whose lengths differ from each other, so
// the frame a door shows tells which motion was taken. The doors it makes carry id 5, which is why
// the tests can also reach them through the article manager by that id.
class DoorTest : public propkit::PropFixture {
protected:
    void SetUp() override
    {
        PropFixture::SetUp();
        // Types 1 to 5: open 111/81 turns both leaves a quarter, close 111/79 turns none.
        ASSERT_EQ(1, frame.LoadBank(111, Placed({{79, CkDoorMotionItem({1, 2}, 0, kCloseEnd, 0)},
                                                 {81, CkDoorMotionItem({1, 2}, 0, kOpenEnd, 16384)},
                                                 {88, CkDoorMotionItem({0}, 0, kOpenEnd, 0)},
                                                 {83, CkDoorMotionItem({0}, 0, kCloseEnd, 0)},
                                                 {84, CkDoorMotionItem({0}, 0, 100, 0)}})));
        // Type 8 finds only this open motion, and type 34 only the close motion of bank 157 below.
        // Their lengths, 20 and 50, differ from the 40 and 30 of types 1 to 5, so a mixed-up
        // motion shows in the end frame.
        ASSERT_EQ(1, frame.LoadBank(121, Placed({{10, CkDoorMotionItem({0}, 0, kOnlyOpenEnd, 0)}})));
        ASSERT_EQ(1, frame.LoadBank(157, Placed({{24, CkDoorMotionItem({0}, 0, kOnlyCloseEnd, 0)}})));
        // Type 9 uses this one motion both ways: it opens over frames 0 to 30 and closes over 30
        // to 60.
        ASSERT_EQ(1, frame.LoadBank(129, Placed({{62, CkDoorMotionItem({1, 2}, 0, kType9End, 0)}})));
        ASSERT_EQ(1, frame.LoadBank(133, Placed({{16, CkDoorMotionItem({0}, 0, kOpenEnd, 0)},
                                                 {14, CkDoorMotionItem({0}, 0, kOpenEnd, 0)}})));
        ASSERT_EQ(1, frame.LoadBank(136, Placed({{9, CkDoorMotionItem({1, 2}, 0, kOpenEnd, 0)}})));
        ASSERT_EQ(1, frame.LoadBank(150, Placed({{12, CkDoorMotionItem({1}, 0, kOpenEnd, 0)}})));
    }
    // Builds the door from a creation record, as the manager's articles are. rotY is in units of
    // 65536 to a full turn, so 32768 turns the door half round and 16384 a quarter.
    CDOOR01* Door(int kind, int type, int state, KfVectorNNGL at = KfPoint(0, 0, 0), int rotY = 0)
    {
        SArticleCreateParam r = Record(kind, 5, type, state);
        r.pos[0] = at.x, r.pos[1] = at.y, r.pos[2] = at.z;
        r.rot[1] = rotY;
        return Make<CDOOR01>(r);
    }
    CDOOR01* Door(int type, int state) { return Door(ARTICLE_KIND_DOOR01, type, state); }
    // The (bank, item) of slot 0's motion, (-1, -1) without one.
    static std::pair<int, int> MotionOf(const CDOOR01* d)
    {
        // The ids are read only when the slot has a motion; the pair (-1, -1) matches the entries
        // for "no motion" in the test tables.
        if (!d->SlotMotion())
            return {-1, -1};
        return {d->m_pMotionId[0][0], d->m_pMotionId[0][1]};
    }
    // Carries corner k through the quad's own matrix into the world. A quad keeps its corners in
    // local coordinates, so comparing q.p alone would miss both the door's placement and the pose
    // of its node.
    static KfVectorNNGL Corner(const DoorQuad& q, int k)
    {
        KfVectorNNGL p = KfPoint(q.p[k].x, q.p[k].y, q.p[k].z), w;
        KfCalcPoint(&w, &q.matrix, &p);
        return w;
    }
};

// Compares a point within a thousandth, as the matrices leave rounding errors. A macro keeps the
// failure at the line of the caller, and do/while makes it one statement. It evaluates v three
// times, so v must have no side effects.
#define EXPECT_AT(ex, ey, ez, v)                                                                                       \
    do {                                                                                                               \
        EXPECT_NEAR(ex, (v).x, 1e-3f);                                                                                 \
        EXPECT_NEAR(ey, (v).y, 1e-3f);                                                                                 \
        EXPECT_NEAR(ez, (v).z, 1e-3f);                                                                                 \
    } while (0)

// A door made in a resting state must stand in that state's pose at once, without playing a motion
// up to it.
TEST_F(DoorTest, EachStateShowsItsPoseForRowsWithBothOneOrNoMotions)
{
    struct Case {
        int type, state;
        int bank, item; // -1: no motion
        float frame;
    };
    // A row with one motion uses that motion's first frame for the opposite pose: type 8 closed
    // stands at frame 0 of its open motion, type 34 open at frame 0 of its close motion. In the
    // pose its missing motion would end in, type 34 closed shows (-1, -1), and so does type 8 open
    // with its motion present.
    const Case cases[] = {
        {1, 2, 111, 81, kOpenEnd}, {1, 3, 111, 79, kCloseEnd}, {1, 8, 111, 81, 0}, {1, 5, -1, -1, 0},
        {8, 2, -1, -1, 0},         {8, 3, 121, 10, 0},         {8, 8, -1, -1, 0},  {34, 2, 157, 24, 0},
        {34, 3, -1, -1, 0},        {34, 8, 157, 24, 0},        {47, 2, -1, -1, 0}, {47, 3, -1, -1, 0},
        // The row's own frames: type 9 opens up to 30 and closes from 30.
        {9, 2, 129, 62, 30},       {9, 3, 129, 62, kType9End},
    };
    for (const Case& c : cases) {
        // The rows share the checks below, so the trace names the row that failed.
        SCOPED_TRACE(std::to_string(c.type) + " in " + std::to_string(c.state));
        CDOOR01* d = Door(c.type, c.state);
        EXPECT_EQ(std::make_pair(c.bank, c.item), MotionOf(d));
        EXPECT_FLOAT_EQ(c.frame, d->m_pFrame[0]);
        EXPECT_EQ(c.state, d->m_Param);
        EXPECT_EQ(0, d->m_bMoving);
        EXPECT_EQ(0, d->m_bTurn);
        KillAll();
    }
}

// Sends one message to a fresh door and checks the state, the chosen motion, the frame it starts
// from and the frame it runs to.
TEST_F(DoorTest, MessagesOpenCloseAndHalfOpenByTheRowsMotions)
{
    struct Case {
        int type, state, message;
        int stateAfter, moving;
        int bank, item;
        float frame, end;
    };
    // States are 2 open, 3 closed, 6 opening and 7 closing. Messages 1 and 2 open, 3 closes and 17
    // opens halfway. A door turned back while closing starts the open motion at frame 0 and does
    // not carry its position over. Type 9 shows why start and end come from the row: its closing
    // starts at 30 and not at 0.
    const Case cases[] = {
        {1, 3, 1, 6, 1, 111, 81, 0, kOpenEnd},
        {1, 3, 2, 6, 1, 111, 81, 0, kOpenEnd},
        {1, 2, 2, 2, 0, 111, 81, kOpenEnd, 0},       // already open
        {1, 2, 3, 7, 1, 111, 79, 0, kCloseEnd},
        {1, 3, 3, 3, 0, 111, 79, kCloseEnd, 0},      // already closed
        {1, 7, 1, 6, 1, 111, 81, 0, kOpenEnd},       // turned back while closing
        {8, 2, 3, 3, 0, 121, 10, 0, kOnlyOpenEnd},   // only an open motion: closed at once
        {8, 3, 1, 6, 1, 121, 10, 0, kOnlyOpenEnd},
        {34, 3, 2, 2, 0, 157, 24, 0, kOnlyCloseEnd}, // only a close motion: open at once
        {34, 2, 3, 7, 1, 157, 24, 0, kOnlyCloseEnd},
        {47, 3, 2, 3, 0, -1, -1, 0, 0},              // no motion: nothing changes
        {47, 2, 3, 2, 0, -1, -1, 0, 0},
        {9, 3, 1, 6, 1, 129, 62, 0, 30},
        {9, 2, 3, 7, 1, 129, 62, 30, kType9End},
        {1, 3, 17, 6, 1, 111, 81, 0, kOpenEnd / 2},  // half open
        {1, 3, 4, 3, 0, 111, 79, kCloseEnd, 0},      // no such message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " in " + std::to_string(c.state) + " gets " + std::to_string(c.message));
        CDOOR01* d = Door(c.type, c.state);
        // Sent by id and not to d directly, so the manager's lookup is covered too.
        ArticleMgr_MessageArticleFromID(5, c.message, 0);
        EXPECT_EQ(c.stateAfter, d->m_Param);
        EXPECT_EQ(c.moving, d->m_bMoving);
        EXPECT_EQ(std::make_pair(c.bank, c.item), MotionOf(d));
        // A door without a motion has no pose to compare, so its frame is left out.
        if (c.bank >= 0) {
            EXPECT_FLOAT_EQ(c.frame, d->m_pFrame[0]);
        }
        // The 0 in the end column of a resting row is a filler and not an expected end frame, so
        // it is compared for moving doors alone.
        if (c.moving) {
            EXPECT_FLOAT_EQ(c.end, d->m_EndFrame);
        }
        // The next row's door has id 5 again, so this one has to go first, or a message by id
        // could reach the old door.
        KillAll();
    }
    // Asked() hands over the sounds requested so far and empties the list. This call drops those
    // of the table's doors, so that the check below sees the half-open sound alone.
    Asked();
    Door(1, 3)->Message(DOOR_MSG_HALF_OPEN, 0);
    EXPECT_EQ(std::vector<int>{DOOR_SE_HALF_OPEN}, Asked());
}

// Follows the frame counter of a moving door step by step, up to rest and beyond it.
TEST_F(DoorTest, AMovingDoorComesToRestAFrameBeforeItsEndFrameAndNotWhilePaused)
{
    CDOOR01* d = Door(1, 3);
    d->Message(DOOR_MSG_OPEN, 0);
    // With ten motion frames a step the door passes 10, 20 and 30, which are below 39, the frame
    // before its end, and so keeps opening. The fourth step brings 40, which is past 39, and it
    // rests.
    frame.SetStep(10.0f);
    frame.SetPause(1);
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, d->m_pFrame[0]) << "paused";
    frame.SetPause(0);
    for (float expected : {10.0f, 20.0f, 30.0f}) {
        frame.Frame();
        EXPECT_FLOAT_EQ(expected, d->m_pFrame[0]);
        EXPECT_EQ(DOOR_STATE_OPENING, d->m_Param);
    }
    frame.Frame();
    EXPECT_EQ(DOOR_STATE_OPEN, d->m_Param) << "40 reached 39";
    EXPECT_EQ(0, d->m_bMoving);
    EXPECT_FLOAT_EQ(kOpenEnd, d->m_pFrame[0]) << "held at the motion's last frame";
    // Another frame must not carry a resting door past the motion's end.
    frame.Frame();
    EXPECT_FLOAT_EQ(kOpenEnd, d->m_pFrame[0]);
    d->Message(DOOR_MSG_OPEN, 0);
    EXPECT_EQ(DOOR_STATE_OPEN, d->m_Param) << "open stays open";

    // A half-opened door rests at half its end frame, and then counts as open.
    CDOOR01* h = Door(1, 3);
    // The end frame is now 40 / 2 = 20, so two steps of ten bring the door to rest.
    h->Message(DOOR_MSG_HALF_OPEN, 0);
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(DOOR_STATE_OPEN, h->m_Param);
    EXPECT_FLOAT_EQ(20.0f, h->m_pFrame[0]);
    // Since the half-open door rests in the open state, a full open request is ignored and its
    // leaves stay at 20 instead of running on to 40.
    h->Message(DOOR_MSG_OPEN, 0);
    EXPECT_EQ(DOOR_STATE_OPEN, h->m_Param);
    EXPECT_FLOAT_EQ(20.0f, h->m_pFrame[0]);
}

// The door counts main frames since its last knock and sounds again once the count is above 20.
// The count starts at 0 when the door is made, so a new door is silent at first.
TEST_F(DoorTest, AKnockSoundsOnlyTwentyMainFramesAfterTheLast)
{
    CDOOR01* d = Door(1, 3);
    CDOOR01* d29 = Door(29, 3);
    d->Message(DOOR_MSG_KNOCK, 0);
    EXPECT_TRUE(Asked().empty()) << "just made";
    // 21 frames bring the count to 21, the first value above 20.
    for (int i = 0; i < 21; ++i)
        frame.Frame();
    d->Message(DOOR_MSG_KNOCK, 0);
    // The knock before this one set the count back to 0, so this one is silent. The type 29 door
    // keeps its own count and still sounds, with its own sound, which leaves two requests in the
    // list.
    d->Message(DOOR_MSG_KNOCK, 0);
    d29->Message(DOOR_MSG_KNOCK, 0);
    EXPECT_EQ((std::vector<int>{DOOR_SE_KNOCK, DOOR_SE_KNOCK_29}), Asked());
    EXPECT_EQ(0, d->m_FrameCount);
    // The limit from both sides: at 20 the knock is still refused, and one more frame lets it
    // through. The refused knock must not reset the count, or the last check would fail.
    for (int i = 0; i < 20; ++i)
        frame.Frame();
    d->Message(DOOR_MSG_KNOCK, 0);
    EXPECT_TRUE(Asked().empty()) << "20 frames are not above 20";
    frame.Frame();
    d->Message(DOOR_MSG_KNOCK, 0);
    EXPECT_EQ(std::vector<int>{DOOR_SE_KNOCK}, Asked());
}

TEST_F(DoorTest, NodeQuadsFollowTheNodeAndTurnByToggleAndOpenFlag)
{
    // Type 9's first quad on node 1 (one unit above the root), placed at (10, 0, -5)
    // and turned half round: (0, 25, 10) + (0, 1, 0) lands at (10, 26, -15).
    CDOOR01* d = Door(ARTICLE_KIND_DOOR01, 9, 3, KfPoint(10, 0, -5), 32768);
    DoorQuad q[DOOR_QUADS];
    // CalcQuads fills the array from the front and returns how many quads it wrote; entries past
    // that number are not to be read.
    ASSERT_EQ(2, d->CalcQuads(q));
    EXPECT_AT(10, 26, -15, Corner(q[0], 0));
    EXPECT_AT(10, 1, -15, Corner(q[0], 1));
    // Corners 0 and 1 form the edge at local z 10, top then bottom, and corners 2 and 3 the edge
    // at local z 0. Turning a quad relies on this order.
    EXPECT_AT(10, 26, -5, Corner(q[0], 2));
    EXPECT_AT(10, 1, -5, Corner(q[0], 3));
    EXPECT_EQ(7, q[0].material);
    // A hit on the quad is reported to the door through its CColliHitMsg base. That base may lie
    // at another address than the door itself, so the pointer is compared as that type.
    EXPECT_EQ(static_cast<const CColliHitMsg*>(d), q[0].receiver);
    // Node 2 stands at (-2.1, 1.6, 0) in the figure: (0, 25, 0) lands at (12.1, 26.6, -5).
    EXPECT_AT(12.1f, 26.6f, -5, Corner(q[1], 0));

    struct Case {
        int type, state;
        bool toggle;
        bool turned;
    };
    // The toggle and the row's open flag combine as an exclusive or. Type 9 turns by the toggle
    // alone. Type 16 is turned while open, so a toggle there turns it back, and it stays unturned
    // while still opening (state 6).
    const Case cases[] = {
        {9, 3, false, false}, {9, 3, true, true},  {9, 2, false, false}, {9, 2, true, true},
        {16, 3, false, false}, {16, 2, false, true}, {16, 2, true, false}, {16, 6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " in " + std::to_string(c.state) + (c.toggle ? " toggled" : ""));
        CDOOR01* door = Door(c.type, c.state);
        if (c.toggle)
            door->Message(DOOR_MSG_TURN, 0);
        DoorQuad got[DOOR_QUADS];
        ASSERT_EQ(2, door->CalcQuads(got));
        const DoorMotionRow::Quad& stored = door->m_pRow->quad[0];
        // Turning swaps the two upright edges, 0 with 2 and 1 with 3. Top corners stay on top, but
        // the order round the quad is reversed, and with it the side it faces.
        static constexpr int kTurned[4] = {2, 3, 0, 1};
        for (int k = 0; k < 4; ++k) {
            const float* want = stored.p[c.turned ? kTurned[k] : k];
            // Compared exactly, because turning reorders the stored corners and does no arithmetic
            // on them.
            EXPECT_EQ(want[0], got[0].p[k].x) << k;
            EXPECT_EQ(want[1], got[0].p[k].y) << k;
            EXPECT_EQ(want[2], got[0].p[k].z) << k;
        }
        KillAll();
    }
}

// Two rules of the row flags: whether a quad takes over the rotation of its node, and whether it
// is there in states other than closed.
TEST_F(DoorTest, FlagTwoDropsTheNodesRotationAndFixedQuadsCollideOnlyWhileClosed)
{
    // Open, both leaves have turned a quarter round y; type 1 keeps only the node's
    // place, type 3 (the same motions) turns its quad with the leaf.
    CDOOR01* kept = Door(ARTICLE_KIND_DOOR01, 1, 2, KfPoint(0, 0, 0));
    CDOOR01* turned = Door(ARTICLE_KIND_DOOR01, 3, 2, KfPoint(0, 0, 0));
    DoorQuad a[DOOR_QUADS], b[DOOR_QUADS];
    ASSERT_EQ(2, kept->CalcQuads(a));
    ASSERT_EQ(2, turned->CalcQuads(b));
    EXPECT_AT(1, 34, 0, Corner(a[0], 0)); // (1, 33, 0) above node 1, unturned
    const KfVectorNNGL t = Corner(b[0], 0);
    // A quarter turn round y moves the x of 1 into z. The absolute value leaves open which way the
    // leaf swings.
    EXPECT_NEAR(0.0f, t.x, 1e-3f);
    EXPECT_NEAR(1.0f, std::fabs(t.z), 1e-3f) << "(1, 33, 0) turned a quarter";
    KillAll();

    struct Case {
        int state, quads;
    };
    // Type 11 gives its quad in state 3 alone. A door that has just begun to open (6) or has not
    // finished closing (7) already lets everything through.
    for (const Case& c : {Case{3, 1}, Case{6, 0}, Case{2, 0}, Case{8, 0}, Case{7, 0}}) {
        SCOPED_TRACE(c.state);
        CDOOR01* d = Door(ARTICLE_KIND_DOOR01, 11, c.state, KfPoint(3, 0, 0));
        DoorQuad q[DOOR_QUADS];
        ASSERT_EQ(c.quads, d->CalcQuads(q));
        if (c.quads) {
            // The door stands at x 3, so this corner lies at -12 from it: a quad not tied to a
            // node still moves with the door's placement.
            EXPECT_AT(-9, 23, 0, Corner(q[0], 0));
        }
        KillAll();
    }
}

// Collision quads are added anew for each frame, so a paused game must go on adding them or its
// doors would lose their collision.
TEST_F(DoorTest, QuadsAreAddedInEveryPreAlsoWhilePausedWithTheMaterialOfMessage20)
{
    CDOOR01* d = Door(ARTICLE_KIND_DOOR01, 9, 3, KfPoint(0, 0, 0));
    Door(11, 2); // no quad while open
    for (uint16_t pause : {0, 1, 2}) {
        SCOPED_TRACE(pause);
        frame.SetPause(pause);
        frame.Frame();
        // Both come from the type 9 door; the open type 11 door adds none.
        EXPECT_EQ(2, PreQuads());
    }
    frame.SetPause(0);
    ArticleMgr_MessageArticleFromID(5, DOOR_MSG_MATERIAL, 9);
    // The quads are added again after the message, so that the ones tested below carry the new
    // material.
    PreQuads();
    // A segment through the first quad (x = 0, z 0..10, y 1..26, facing +x) meets
    // material 9 and the door.
    IzCollisionLine line{KfPoint(5, 10, 5), KfPoint(-10, 0, 0)};
    line.direction.w = 0.0f;
    // The segment runs from (5, 10, 5) to (-5, 10, 5) and crosses the quad's plane at (0, 10, 5),
    // well inside its edges. The check leaves the material and the receiver of what it met in the
    // two statics read below.
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&line, 0, COLORDER_03, 1));
    EXPECT_EQ(9, sMaterialBG);
    EXPECT_EQ(static_cast<CColliHitMsg*>(d), spColliHitMsg);
}

// Covers the life of the effect trunk: none until the door first opens, the same one on later
// openings, and none again after Kill().
TEST_F(DoorTest, TheEffectStartsOnceAndAKilledDoorTakesMessagesWithoutItsSlots)
{
    CDOOR01* d = Door(11, 3);
    EXPECT_EQ(nullptr, d->Trunk());
    d->Message(DOOR_MSG_OPEN, 0);
    AckTrunk* first = d->Trunk();
    ASSERT_NE(nullptr, first);
    frame.Frame();
    d->Message(DOOR_MSG_CLOSE, 0);
    // Type 11 is closed as soon as the message arrives, with no closing state in between, so the
    // next open message starts a full new opening.
    EXPECT_EQ(DOOR_STATE_CLOSED, d->m_Param);
    d->Message(DOOR_MSG_OPEN, 0);
    EXPECT_EQ(first, d->Trunk()) << "no second trunk";

    d->Kill();
    EXPECT_EQ(nullptr, d->Trunk());
    // Kill() gives up the slots at once while the object itself lives on until the clean-up. Every
    // message handler therefore has to work on a door with no slots.
    EXPECT_EQ(0, d->CIArticle_Mistrela::m_Num);
    // Still in its slot until the clean-up: messages by id reach it.
    for (int m : {DOOR_MSG_CLOSE, DOOR_MSG_OPEN, DOOR_MSG_KNOCK, DOOR_MSG_HALF_OPEN})
        EXPECT_EQ(1, ArticleMgr_MessageArticleFromID(5, m, 0));
    // The open message among these must not start a new effect, which the killed door would no
    // longer release.
    EXPECT_EQ(nullptr, d->Trunk());
    frame.Frame(true);
    EXPECT_EQ(0, ArticleMgr_MessageArticleFromID(5, DOOR_MSG_OPEN, 0)) << "deleted";
}

TEST_F(DoorTest, RowFlagsAndTriggerRulesHideDoorsByState)
{
    struct Case {
        int kind, type, state;
        bool triggered;
        bool drawn;
    };
    // Types 26, 42 and 43 are hidden while closed, and 26 is back as soon as it starts closing
    // from open. Trigger type 47 is hidden open and closed alike. Type 46 is hidden when it is
    // both triggered and closed, so it stays in sight while it is still closing (state 7).
    const Case cases[] = {
        {ARTICLE_KIND_DOOR01, 26, 3, false, false},     {ARTICLE_KIND_DOOR01, 26, 2, false, true},
        {ARTICLE_KIND_DOOR01, 26, 7, false, true},      {ARTICLE_KIND_DOOR01, 43, 3, false, false},
        {ARTICLE_KIND_DOOR01, 42, 3, false, false},     {ARTICLE_KIND_DOOR01, 42, 2, false, true},
        {ARTICLE_KIND_DOOR01, 1, 3, false, true},
        {ARTICLE_KIND_TRIGDOOR01, 47, 3, false, false}, {ARTICLE_KIND_TRIGDOOR01, 47, 2, false, false},
        {ARTICLE_KIND_TRIGDOOR01, 46, 3, false, true},  {ARTICLE_KIND_TRIGDOOR01, 46, 3, true, false},
        {ARTICLE_KIND_TRIGDOOR01, 46, 7, true, true},   {ARTICLE_KIND_TRIGDOOR01, 45, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " in " + std::to_string(c.state));
        CDOOR01* d = Door(c.kind, c.type, c.state);
        // The cast holds because the rows with this flag set are all of the trigger door kind; a
        // plain door has no such member.
        if (c.triggered)
            static_cast<CTRIGDOOR01*>(d)->m_bTriggered = 1;
        EXPECT_EQ(c.drawn, d->IsDrawn());
        frame.Frame(true);
        KillAll();
    }
}

// A type missing from the table must leave a door that does nothing but can still be run, messaged
// and drawn.
TEST_F(DoorTest, ATypeNoRowCarriesGetsAnEmptyRowAndOneLine)
{
    // The capture encloses just the creation, so the single line counted below is the one the
    // lookup writes.
    testing::internal::CaptureStderr();
    CDOOR01* d = Door(99, 3);
    const std::string said = testing::internal::GetCapturedStderr();
    // The door points at a shared empty row and not at null, so code that reads m_pRow needs no
    // check.
    EXPECT_EQ(&CDOOR01::EmptyRow, d->m_pRow);
    EXPECT_NE(std::string::npos, said.find("door type 99")) << said;
    EXPECT_EQ(1, int(std::count(said.begin(), said.end(), '\n')));
    DoorQuad q[DOOR_QUADS];
    EXPECT_EQ(0, d->CalcQuads(q));
    for (int m : {1, 3, 17, 2})
        d->Message(m, 0);
    frame.Frame(true);
    EXPECT_EQ(nullptr, d->Trunk());
    EXPECT_EQ(nullptr, d->SlotMotion());
    // The table itself: the last row of a type wins, and types 47 and 48 are swapped.
    EXPECT_EQ(&CDOOR01::MotionTable[25], CDOOR01::FindRow(25));
    // A row's index in the table is not its type, as this pair shows: type 47 is found at index
    // 48. Rows have to be looked up through FindRow.
    EXPECT_EQ(&CDOOR01::MotionTable[48], CDOOR01::FindRow(47));
    EXPECT_EQ(15, CDOOR01::FindRow(48)->material);
}

// This door is drawn relative to a train found by id and kind, while its collision stays where the
// door was placed.
TEST_F(DoorTest, TheTrainDoorRidesTrain181OfTheTrainsKindOnly)
{
    CTRAIN01DOOR* door = static_cast<CTRAIN01DOOR*>(Door(ARTICLE_KIND_TRAIN01DOOR, 1, 3, KfPoint(2, 0, 0)));
    EXPECT_EQ(0, door->m_pObj->m_duplicateFlag);
    EXPECT_EQ(0, door->m_pObj->m_copyFlag);
    KfMatrixNNGL m;
    // Without a train the call returns 0, and the matrix is not to be used.
    EXPECT_EQ(0, door->CalcDrawMatrix(&m)) << "no train";
    // Puts a mount with the train's id at x 100 into the first empty slot of the manager, and
    // returns null when no slot is free.
    auto place = [&](int kind) {
        SArticleCreateParam r = Record(kind, TRAINDOOR_TRAIN_ID);
        r.pos[0] = 100;
        for (CArticleBase*& slot : mgr->m_pArticle)
            if (!slot)
                return static_cast<CArticleBase*>(slot = new TestMount(mgr, &r, &slot));
        return static_cast<CArticleBase*>(nullptr);
    };
    CArticleBase* wrong = place(TRAINDOOR_TRAIN_KIND + 1);
    EXPECT_EQ(0, door->CalcDrawMatrix(&m)) << "id 181 of another kind";
    wrong->Kill();
    // The frame lets the killed mount leave its slot before another with the same id arrives;
    // otherwise the lookup by id could still find the wrong one.
    frame.Frame();
    place(TRAINDOOR_TRAIN_KIND);
    ASSERT_EQ(1, door->CalcDrawMatrix(&m));
    // Three car lengths and the third door slot behind the train, then the door's place.
    EXPECT_NEAR(102.0f, m.m[12], 1e-3f);
    // Three car lengths of 230 make 690, and the third door slot adds 141. In x the train's 100
    // and the door's own 2 make the 102 above.
    EXPECT_NEAR(-690.0f - 141.0f, m.m[14], 1e-3f);
    DoorQuad q[DOOR_QUADS];
    ASSERT_EQ(2, door->CalcQuads(q));
    // The corner at local x 1 plus the door's x of 2 gives 3; the train's 100 does not enter.
    EXPECT_NEAR(3.0f, Corner(q[0], 0).x, 1e-3f) << "its quads stay at its own placement";
}

// Adds what a firing trigger door reports to: an event manager whose route variable starts at 291,
// and an article with the notified id that logs each message it gets. A report shows as route 292
// and one log line.
class TrigDoorTest : public DoorTest {
protected:
    void SetUp() override
    {
        DoorTest::SetUp();
        events = new CEvtMgr(frame.ModeTask());
        events->SetVar(EVTMGR_VAR_ROUTE, 291);
        notified = Place76();
    }
    // Puts the logging article into the first empty slot. It writes into the fixture's log, which
    // outlives it, so the lines can still be read after the article has been killed.
    articlekit::Lines* Place76()
    {
        SArticleCreateParam r = Record(0, TRIGDOOR_NOTIFY_ID);
        for (CArticleBase*& slot : mgr->m_pArticle)
            if (!slot) {
                slot = new LoggingArticle(mgr, &r, &slot, "76", &log);
                break;
            }
        return &log;
    }
    CTRIGDOOR01* Trig(int type, int state = DOOR_STATE_CLOSED)
    {
        return static_cast<CTRIGDOOR01*>(Door(ARTICLE_KIND_TRIGDOOR01, type, state));
    }
    CEvtMgr* events = nullptr;
    articlekit::Lines log;
    articlekit::Lines* notified = nullptr;
};

// Runs a series of hits against each type and checks the shots left, the number of reports and the
// final state.
TEST_F(TrigDoorTest, ShotsCountPerTypeAndOnlyQualifyingHitsOpenTheDoor)
{
    struct Case {
        int type;
        std::vector<int> hits; // hit kinds, one after another
        int shotsLeft;
        int fired;             // times the route was reported
        int state;
    };
    // A door starts with five shots, and kind 0 uses one up. Kinds 3 and 6 use none: 6 opens type
    // 45 at once and 3 opens type 48. The count goes on below zero: type 47 stays closed, so its
    // fifth shot fires at 0 and its sixth at -1. The test for spent shots must therefore accept
    // negative counts.
    const Case cases[] = {
        {1, {0, 0, 0, 0}, 1, 0, 3},
        {1, {0, 0, 0, 0, 0}, 0, 1, 6},         // the fifth shot opens it
        {1, {0, 0, 0, 0, 0, 0}, 0, 1, 6},      // then it is no longer closed
        {1, {6}, 5, 0, 3},                     // an explosion before the shots are spent
        {45, {0, 0, 0, 0, 0, 0, 0}, -2, 0, 3}, // counts, but only an explosion opens it
        {45, {0, 6}, 4, 1, 6},
        {48, {3}, 5, 1, 6},
        {46, {0, 0, 0, 0, 0, 6, 3}, 0, 0, 3},  // never by hits
        {47, {0, 0, 0, 0, 0, 0}, -1, 2, 3},    // no motion: stays closed, fires again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CTRIGDOOR01* d = Trig(c.type);
        log.clear();
        events->SetVar(EVTMGR_VAR_ROUTE, 291);
        // A hit before the arming message must not use up a shot.
        HitMsgParam unarmed = Hit(0);
        d->ColliHitMsg(&unarmed);
        EXPECT_EQ(TRIGDOOR_SHOTS, d->m_ShotsLeft) << "not armed";
        ArticleMgr_MessageArticleFromID(5, DOOR_MSG_ARM, 0);
        for (int kind : c.hits) {
            HitMsgParam h = Hit(kind);
            d->ColliHitMsg(&h);
        }
        EXPECT_EQ(c.shotsLeft, d->m_ShotsLeft);
        EXPECT_EQ(c.state, d->m_Param);
        EXPECT_EQ(size_t(c.fired), log.size());
        // Type 47 fires twice and the route still reads 292, so a second report does not move it
        // on.
        EXPECT_EQ(c.fired ? 292 : 291, events->GetVar(EVTMGR_VAR_ROUTE));
        for (const std::string& l : log)
            EXPECT_EQ("76: Message 1 0", l);
        KillAll();
        // KillAll() removed the logging article along with the door, so the next row needs a new
        // one.
        Place76();
    }
    // Disarmed again, shots are not taken.
    CTRIGDOOR01* d = Trig(1);
    d->Message(DOOR_MSG_ARM, 0);
    d->Message(DOOR_MSG_DISARM, 0);
    HitMsgParam h = Hit(0);
    d->ColliHitMsg(&h);
    EXPECT_EQ(TRIGDOOR_SHOTS, d->m_ShotsLeft);
}

// Each shot the armed, closed door counts tells the shooter's player of a hit (message
// 9, which his hit counter keeps); an explosion, a shot at a disarmed or open door, and
// a shot of no player (2 would reach both) tell nobody.
TEST_F(TrigDoorTest, ACountedShotTellsItsPlayerOfAHit)
{
    // The player's counter of message 9.
    constexpr int kHitCounter = 2;
    CPlayerMgr* players = new CPlayerMgr(frame.ModeTask());
    // Creating the manager sets the global pPlayerMgr, which has to be this one for the counters
    // read below to be those the door's message reaches.
    ASSERT_EQ(players, pPlayerMgr);
    ASSERT_TRUE(players->m_pPlayer[0] && players->m_pPlayer[1]);
    // The counter is kept per stage, so the sum over the stages finds a hit whichever stage it was
    // booked under.
    auto hits = [&](int p) {
        int n = 0;
        for (int stage = 0; stage < PLAYER_STAGES; ++stage)
            n += players->m_pPlayer[p]->m_Counter[kHitCounter][stage];
        return n;
    };
    struct Case {
        const char* what;
        bool armed;
        int state, kind, owner;
        int toPlayer0, toPlayer1;
    };
    const Case cases[] = {
        {"player 0's shot", true, DOOR_STATE_CLOSED, 0, 0, 1, 0},
        {"player 1's shot", true, DOOR_STATE_CLOSED, 0, 1, 0, 1},
        {"a shot of owner 2", true, DOOR_STATE_CLOSED, 0, 2, 0, 0},
        {"a shot of no player", true, DOOR_STATE_CLOSED, 0, -1, 0, 0},
        {"an explosion", true, DOOR_STATE_CLOSED, 6, 0, 0, 0},
        {"disarmed", false, DOOR_STATE_CLOSED, 0, 0, 0, 0},
        {"open", true, DOOR_STATE_OPEN, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Type 45: shots count but never open it, so every row meets a closed door.
        CTRIGDOOR01* d = Trig(45, c.state);
        // The message goes to d directly and not by id, as doors of earlier rows, with the same
        // id, are still there.
        if (c.armed)
            d->Message(DOOR_MSG_ARM, 0);
        // The players live through the whole table and their counters keep growing, so each row
        // compares against the values just before its hit.
        const int before0 = hits(0), before1 = hits(1), shotsBefore = d->m_ShotsLeft;
        HitMsgParam h = Hit(c.kind, c.owner);
        d->ColliHitMsg(&h);
        EXPECT_EQ(before0 + c.toPlayer0, hits(0));
        EXPECT_EQ(before1 + c.toPlayer1, hits(1));
        // The owner plays no part here: a shot that belongs to no player still uses up one of the
        // door's shots, it just tells nobody.
        const bool counted = c.armed && c.state == DOOR_STATE_CLOSED && c.kind == 0;
        EXPECT_EQ(shotsBefore - (counted ? 1 : 0), d->m_ShotsLeft);
    }
}

TEST_F(TrigDoorTest, TheGrenadeDoorsFloorQuadrilateralAndItsOnceOnlyTrigger)
{
    // Placed at (100, 0, 50) turned half round: the floor runs x 100..135, z 27.5..62.5.
    CTRIGDOOR01* d = static_cast<CTRIGDOOR01*>(Door(ARTICLE_KIND_TRIGDOOR01, 46, 3, KfPoint(100, 0, 50), 32768));
    // With the half turn undone, corner 0 lies at (0, 0, -12.5) from the door and corner 2 at
    // (-35, 0, 22.5), so the floor reaches out to one side of the door.
    EXPECT_AT(100, 0, 62.5f, d->m_Floor[0]);
    EXPECT_AT(135, 0, 27.5f, d->m_Floor[2]);
    struct Case {
        float x, z;
        int inside;
    };
    const Case cases[] = {
        {120, 40, 1}, {100.5f, 28, 1}, {134.5f, 62, 1}, {100, 40, 1} /* on an edge */, {99, 40, 0},
        {136, 40, 0}, {120, 27, 0},    {120, 63, 0},    {-120, -40, 0},
    };
    // The points are 5 above the floor and still count as inside, since the test looks at x and z
    // alone. Points on an edge count as inside too.
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, d->IsInsideFloor(KfPoint(c.x, 5, c.z))) << c.x << " " << c.z;

    // Triggered: no quads, then hidden once closed; messages 2 and 3 are ignored.
    d->m_bTriggered = 1;
    DoorQuad q[DOOR_QUADS];
    // CalcQuads still returns the quad of a triggered door; it is the step that adds the quads
    // which leaves it out, as the next check shows.
    EXPECT_EQ(1, d->CalcQuads(q));
    EXPECT_EQ(0, PreQuads());
    d->m_Param = DOOR_STATE_OPEN;
    d->Message(DOOR_MSG_CLOSE, 0);
    EXPECT_EQ(DOOR_STATE_OPEN, d->m_Param);
    d->Message(DOOR_MSG_OPEN, 0);
    EXPECT_EQ(DOOR_STATE_OPEN, d->m_Param) << "message 1 still goes to the door, which is open";
}

// The door looks for a grenade in its own Main(). The grenade's state is set by hand here and the
// grenade itself is never run, so it stays exactly as set.
TEST_F(TrigDoorTest, AGrenadeBurstInsideTheFloorBlowsTheGrenadeDoorAwayOnce)
{
    CTRIGDOOR01* d = static_cast<CTRIGDOOR01*>(Door(ARTICLE_KIND_TRIGDOOR01, 46, 3, KfPoint(100, 0, 50), 32768));
    const float end = d->m_EndFrame;
    auto* grenades = new CSubWeaponMgr(frame.ModeTask());
    grenades->m_bDisable = 0;
    const KfVectorNNGL start = KfPoint(0, 50, 0), still = KfPoint(0, 0, 0);
    ASSERT_EQ(1, grenades->CreateSubWeapon(0, &start, &still, 0));
    CSubWeapon* g = grenades->m_pSW[0];
    log.clear();
    // Outside the floor: nothing; not exploded: nothing.
    g->m_bExploded = 1;
    // One unit outside the edge at x 100, so the burst does not count.
    g->m_Work.pos.m_Pos = KfPoint(99, 0, 40);
    d->Main();
    // Now the place is right but the grenade has not burst. Neither condition is enough by itself.
    g->m_bExploded = 0;
    g->m_Work.pos.m_Pos = KfPoint(120, 0, 40);
    d->Main();
    EXPECT_EQ(0, d->m_bTriggered);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(291, events->GetVar(EVTMGR_VAR_ROUTE));

    g->m_bExploded = 1;
    d->Main();
    EXPECT_EQ(1, d->m_bTriggered);
    EXPECT_EQ(292, events->GetVar(EVTMGR_VAR_ROUTE));
    EXPECT_EQ(articlekit::Lines{"76: Message 1 0"}, log);
    EXPECT_EQ(std::make_pair(TRIGDOOR_BLOWN_BANK, TRIGDOOR_BLOWN_ITEM), MotionOf(d));
    // The blown motion plays as a closing, so the door ends up closed, the state in which a
    // triggered door is no longer drawn. Its quads are gone from the moment of the trigger, as
    // checked below.
    EXPECT_EQ(DOOR_STATE_CLOSING, d->m_Param);
    EXPECT_FLOAT_EQ(end, d->m_EndFrame) << "the end frame it had";
    EXPECT_EQ(0, PreQuads());
    // Set back so that a second report would show as 292 again. The grenade stays burst inside the
    // floor through the whole loop, so nothing but the door's own trigger flag holds a repeat
    // back.
    events->SetVar(EVTMGR_VAR_ROUTE, 291);
    for (int i = 0; i < int(end) + 2; ++i)
        d->Main();
    EXPECT_EQ(DOOR_STATE_CLOSED, d->m_Param) << "closed, and so hidden";
    EXPECT_EQ(1u, log.size()) << "once";
    EXPECT_EQ(291, events->GetVar(EVTMGR_VAR_ROUTE));
    g->m_bExploded = 0;
}

} // namespace doortest
