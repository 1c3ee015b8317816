// The shootable target as a table of hits (type, armed, kind, part code, player) and
// what they count, report and fire; arming and a killed target; the stage-2 container
// frame by frame (state, route variable, sounds, caption) with its lock spot and door
// quads; the handle under quick shakes; the lever's pulls while busy; the effect
// triggers and the poster, also after they were killed; the model-swap prop.
#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "game/stage/articles/doors/Trigger.h"
#include "game/stage/articles/route/Container.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyObject3D.h"
#include "tests/game/stage/articles/TriggerKit.h"
#include "utility/mistrel/AckTrunk.h"

using articlekit::Record;

namespace {

// Record takes the kind, the id and the type word. The id is the same 5 for each target, so a test
// making several must kill one and run a frame before it creates the next. Bank 159 is the one
// TargetTest loads in its set-up.
SArticleCreateParam TargetRecord(int type, float x = 10.0f)
{
    SArticleCreateParam r = Record(ARTICLE_KIND_TRIGOBJ01, 5, type);
    r.pos[0] = x;
    r.pos[1] = 2.0f;
    r.modelBank = 159;
    r.modelItem = 0;
    return r;
}

class TargetTest : public TriggerPropTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the loads and listeners below use what it prepares.
        // The bank and the stage set must be in before a test creates a target from them.
        TriggerPropTest::SetUp();
        LoadRouteBank(159);
        LoadStageSet();
        // The two listeners stand under the ids a fired target sends to. What they receive lands
        // in `log` as lines such as "told: Message 1 0", which the tests compare word for word and
        // in order.
        Listener(TRIGOBJ_TOLD_ID, "told");
        Listener(TRIGOBJ_SWAP_ID, "swap");
    }
};

class ContainerTwoTest : public TriggerPropTest {
protected:
    void SetUp() override
    {
        TriggerPropTest::SetUp();
        LoadRouteBank(CONTAINER2_BANK);
        LoadStageSet();
        // The container puts its door quads into the background collision manager, so the manager
        // is made before the container can run a frame.
        new_BgColliMgr(frame.ModeTask());
        box = Create<CCONTAINER_ST2BRANCH>(BoxRecord(24));
        ASSERT_NE(nullptr, box);
        // Asked() hands over the sounds requested since the last call and empties the list.
        // Calling it here drops what creation asked for, so a test sees just its own sounds.
        Asked();
    }
    static SArticleCreateParam BoxRecord(int id)
    {
        // The fourth argument is the state the container starts in, read back later as m_Param.
        // Starting from CONTAINER2_CREATED means one frame must run before hits count.
        SArticleCreateParam r = Record(ARTICLE_KIND_CONTAINER_ST2BRANCH, id, 0, CONTAINER2_CREATED);
        r.pos[2] = -50.0f;
        r.modelBank = CONTAINER2_BANK;
        r.modelItem = 0;
        return r;
    }
    // The motion (bank 136 item) on a slot, -1 for none.
    int SlotMotion(int slot) const { return box->m_pMotionId[slot][1]; }
    // Delivers the hits directly, with no frame between them. A test that wants the state machine
    // to see a hit has to run a frame itself. Part code 3 is an ordinary hit, unlike -1, which the
    // container ignores.
    void Shoot(int times, int player = 0)
    {
        for (int i = 0; i < times; ++i) {
            HitMsgParam h = Hit(HITMSG_SHOT, 3, player);
            box->ColliHitMsg(&h);
        }
    }
    static void ClearQuads()
    {
        auto& list = CBgColliMgr::ms_pList;
        // The range runs from lower_bound of the first quad key to upper_bound of the last, so
        // both ends are erased and other kinds of collision entry stay. The index goes back to 0
        // with it; otherwise a second count would start from the first one's total.
        list.erase(list.lower_bound(BGCOLLI_KEY_QUAD), list.upper_bound(BGCOLLI_KEY_QUAD + 0xFF));
        CBgColliMgr::ms_iMeshCollisionIdx = 0;
    }
    // Kill() leaves the object readable, but the next frame's clean-up destroys it. Tests may look
    // at it between the two and not afterwards.
    CCONTAINER_ST2BRANCH* box = nullptr;
};

} // namespace

TEST_F(TargetTest, HitsCountOnlyArmedPlainShotsAndFireOnceTheShotsRunOut)
{
    struct Case {
        const char* what;
        // `shots` is how many hits are sent. `hitsReported` is how many of them reach the player's
        // hit count, and `fired` is the value expected of both m_bFired and m_bDisable at the end.
        int type, armed, kind, part, player, shots;
        int hitsReported, fired;
    };
    // The rows sit on both sides of each limit: type 14 holds at five and fires on six, type 16
    // holds at ten and fires on eleven, another type fires on two. With seven shots at type 14 the
    // result is six reports and one firing, as the target refuses the seventh itself. The last row
    // separates counting from reporting: two shots without a player still fire it but report
    // nothing.
    const Case cases[] = {
        {"type 14 takes five shots quietly", 14, 1, HITMSG_SHOT, 4, 0, 5, 5, 0},
        {"type 14 fires on the sixth", 14, 1, HITMSG_SHOT, 4, 1, 6, 6, 1},
        {"a seventh is not taken", 14, 1, HITMSG_SHOT, 4, 0, 7, 6, 1},
        {"type 16 fires on the eleventh", 16, 1, HITMSG_SHOT, 2, 0, 11, 11, 1},
        {"type 16 not on the tenth", 16, 1, HITMSG_SHOT, 2, 0, 10, 10, 0},
        {"other types fire on the second", 3, 1, HITMSG_SHOT, 0, 0, 2, 2, 1},
        {"disarmed: nothing", 3, 0, HITMSG_SHOT, 0, 0, 4, 0, 0},
        {"explosions never count", 3, 1, HITMSG_SHOT, -1, 0, 4, 0, 0},
        {"other hit kinds never count", 3, 1, 1, 0, 0, 4, 0, 0},
        {"no player credited: counts unreported", 3, 1, HITMSG_SHOT, 0, -1, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These records are shared by the whole test. Without clearing them, the route write and
        // messages of one fired row would appear in the next.
        n.hits.clear();
        n.vars.clear();
        log.clear();
        CTRIGOBJ01* t = Create<CTRIGOBJ01>(TargetRecord(c.type));
        ASSERT_NE(nullptr, t);
        // The flag is 0 although the target is not armed yet, so in the disarmed row it is the
        // arming check that turns the shots away, not this flag.
        EXPECT_EQ(0, t->m_bDisable) << "a new target takes shots, counted once armed";
        if (c.armed)
            t->Message(TRIGGER_MSG_ARM, 0);
        for (int i = 0; i < c.shots; ++i) {
            // A new message is built for each shot because ColliHitMsg takes a pointer it may
            // write through.
            HitMsgParam h = Hit(c.kind, c.part, c.player);
            t->ColliHitMsg(&h);
        }
        EXPECT_EQ(size_t(c.hitsReported), n.hits.size());
        for (int p : n.hits)
            EXPECT_EQ(c.player, p);
        EXPECT_EQ(c.fired, t->m_bFired);
        EXPECT_EQ(c.fired, t->m_bDisable) << "firing takes it out of the shots";
        if (c.fired) {
            // The whole list is compared, so the route must be written exactly once, also in the
            // row that sends one shot more than needed.
            EXPECT_EQ((std::vector<std::pair<int, int>>{{EVTMGR_VAR_ROUTE, ARTICLE_ROUTE_B}}), n.vars);
            // Type 16 sends message 9 with value 3 to the swap listener before it tells the other
            // one. The order is part of the check.
            const bool swaps = c.type == TRIGOBJ_TYPE_EFFECT;
            EXPECT_EQ(swaps ? (articlekit::Lines{"swap: Message 9 3", "told: Message 1 0"})
                            : (articlekit::Lines{"told: Message 1 0"}),
                      log);
            EXPECT_EQ(swaps, t->m_ppTrunk[0] != nullptr) << "only type 16 has an effect";
        } else {
            EXPECT_TRUE(n.vars.empty());
            EXPECT_TRUE(log.empty());
        }
        t->Kill();
        // Kill() alone leaves the object in place; this frame deletes it, which frees id 5 for the
        // next row.
        frame.Frame();
    }
}

TEST_F(TargetTest, TheCapsuleStandsAtThePlacementAndArmingSwitchesItUnlessKilled)
{
    CTRIGOBJ01* t = Create<CTRIGOBJ01>(TargetRecord(3, 7.0f));
    EXPECT_FLOAT_EQ(7.0f, t->m_Capsule.p0.x);
    EXPECT_FLOAT_EQ(2.0f, t->m_Capsule.p0.y);
    // The capsule is a short upright one: its upper end lies 0.1 above the placement, here 2.0 +
    // 0.1 = 2.1.
    EXPECT_FLOAT_EQ(2.1f, t->m_Capsule.p1.y);
    EXPECT_FLOAT_EQ(TRIGOBJ_RADIUS, t->m_Capsule.radius);
    // Two base classes each have an m_Kind, so the class must be named. One holds the kind of
    // collision body, the other the kind of article.
    EXPECT_EQ(CHARACOLLI_KIND_PROP, t->CharaColliData::m_Kind);
    EXPECT_EQ(ARTICLE_KIND_TRIGOBJ01, t->CArticleBase::m_Kind);

    t->Message(TRIGGER_MSG_ARM, 0);
    EXPECT_EQ(1, t->m_bArmed);
    EXPECT_EQ(0, t->m_bDisable);
    t->Message(TRIGGER_MSG_DISARM, 0);
    EXPECT_EQ(0, t->m_bArmed);
    // Disarming does two things: it clears the arming and takes the target out of the shots.
    // Arming undoes both, as the lines above show.
    EXPECT_EQ(1, t->m_bDisable);

    // It is armed again first so that the flag is 0 before Kill(). Only then does the check below
    // prove that Kill() itself sets it.
    t->Message(TRIGGER_MSG_ARM, 0);
    t->Kill();
    EXPECT_EQ(1, t->m_bDisable);
    // The script may still send it messages until the clean-up deletes it.
    t->Message(TRIGGER_MSG_ARM, 0);
    EXPECT_EQ(1, t->m_bDisable) << "a killed target stays out of the shots";
}

TEST_F(TargetTest, TypeFifteenPlaysItsFallOnceAndIsDrawnNoMoreAfterIt)
{
    CTRIGOBJ01* t = Create<CTRIGOBJ01>(TargetRecord(TRIGOBJ_TYPE_MOTION));
    t->Message(TRIGGER_MSG_ARM, 0);
    // Two shots are enough, since this type has the common limit and not the higher ones of types
    // 14 and 16.
    for (int i = 0; i < 2; ++i) {
        HitMsgParam h = Hit(HITMSG_SHOT, 1, 0);
        t->ColliHitMsg(&h);
    }
    ASSERT_EQ(1, t->m_bFired);
    // Each slot holds a pair, the bank in [0] and the item in [1]. Loop 0 on the slot makes the
    // motion end, which m_bFinished needs.
    EXPECT_EQ(TRIGOBJ_MOTION_BANK, t->m_pMotionId[0][0]);
    EXPECT_EQ(TRIGOBJ_MOTION_ITEM, t->m_pMotionId[0][1]);
    EXPECT_EQ(0, t->m_pLoop[0]);
    // The pause is set before the motion has made its first step, so the frame must still be
    // exactly 0 afterwards.
    frame.SetPause(1);
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, t->m_pFrame[0]) << "paused";
    frame.SetPause(0);
    const float last = Article_MotionLast(t->m_ppMotion[0]);
    // A motion of a frame or two would end almost at once and make the count below say little.
    ASSERT_GT(last, 2.0f);
    int frames = 0;
    // The limit of 1000 turns a motion that never finishes into a failed comparison instead of a
    // hanging test. With a last frame of 20, for example, the loop should end after 21 frames.
    while (!t->m_bFinished && frames < 1000) {
        frame.Frame();
        ++frames;
    }
    // It has passed its last frame on the step after the one that reached it.
    EXPECT_EQ(int(last) + 1, frames);
    EXPECT_FLOAT_EQ(last, t->m_pFrame[0]) << "it stays on its last frame";
}

TEST_F(ContainerTwoTest, SixShotsOpenItFrameByFrameAndLaterShotsRestartItsEffect)
{
    // The container is still in its created state. These two shots must not count towards opening
    // either, or the fourth shot in the loop below would already be the sixth.
    Shoot(2);
    EXPECT_TRUE(n.hits.empty()) << "state 1 takes no hits";
    frame.Frame();
    EXPECT_EQ(CONTAINER2_WAITING, box->m_Param);
    EXPECT_EQ(ARTICLE_ROUTE_A, n.var[EVTMGR_VAR_ROUTE]);

    for (int i = 0; i < CONTAINER2_HITS_TO_OPEN; ++i) {
        // The shooter alternates, which gives the reported order 0, 1, 0, 1, 0 checked after the
        // loop. A frame follows each hit because the reaction motion is put on slot 1 by the state
        // step, not by the hit.
        Shoot(1, i % 2);
        frame.Frame();
        EXPECT_EQ(CONTAINER2_MOTION_REACT, SlotMotion(1)) << i;
        EXPECT_EQ(1, box->m_bReacting);
        // Slot 0 has no motion while the container waits; it is used only from the opening frame
        // on.
        EXPECT_EQ(-1, SlotMotion(0));
        EXPECT_EQ(ARTICLE_ROUTE_A, n.var[EVTMGR_VAR_ROUTE]);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 0}), n.hits);
    // The first five hits make no sound of their own, so the hit sound asked for next belongs to
    // the sixth alone.
    EXPECT_TRUE(Asked().empty());

    Shoot(1, 1);
    // The sound and the effect come straight from the hit, before any frame has run. The state,
    // the motions and the route follow in later frames.
    EXPECT_EQ((std::vector<int>{CONTAINER2_SOUND_HIT}), Asked());
    ASSERT_NE(nullptr, box->m_ppTrunk[0]);
    EXPECT_EQ(unsigned(CONTAINER2_EFFECT), box->m_ppTrunk[0]->m_index);
    EXPECT_TRUE(box->m_ppTrunk[0]->Started());
    EXPECT_EQ(6u, n.hits.size());

    // First frame after the sixth shot: the state becomes opening, both slots get their opening
    // motions and the second sound is asked for, while the route variable keeps its old value.
    frame.Frame();
    EXPECT_EQ(CONTAINER2_OPENING, box->m_Param);
    EXPECT_EQ((std::vector<int>{CONTAINER2_SOUND_OPEN}), Asked());
    EXPECT_EQ(CONTAINER2_MOTION_OPEN, SlotMotion(0));
    EXPECT_EQ(CONTAINER2_MOTION_LOCK_OPEN, SlotMotion(1));
    EXPECT_EQ(ARTICLE_ROUTE_A, n.var[EVTMGR_VAR_ROUTE]) << "the opening frame still holds 291";
    EXPECT_TRUE(n.captions.empty());

    // Second frame: the container is open, and only now do the route variable change and the
    // caption appear.
    frame.Frame();
    EXPECT_EQ(CONTAINER2_OPEN, box->m_Param);
    EXPECT_EQ(ARTICLE_ROUTE_B, n.var[EVTMGR_VAR_ROUTE]);
    EXPECT_EQ((std::vector<int>{10}), n.captions) << "the caption of the screen-ratio classes other than 2";

    // Later hits change no state but restart the sound and the effect.
    n.vars.clear();
    // The opening motion's frame is kept to show that a later hit lets it run on. A restarted
    // motion would fall back to a lower frame.
    const float before = box->m_pFrame[0];
    Shoot(1);
    EXPECT_EQ((std::vector<int>{CONTAINER2_SOUND_HIT}), Asked());
    EXPECT_TRUE(box->m_ppTrunk[0]->Started());
    frame.Frame();
    EXPECT_EQ(CONTAINER2_OPEN, box->m_Param);
    // The list was emptied above, so this proves that the open state does not keep writing the
    // route each frame.
    EXPECT_TRUE(n.vars.empty());
    EXPECT_GT(box->m_pFrame[0], before);

    box->Kill();
    frame.Frame();
    EXPECT_EQ(1, n.removed) << "destruction removes the caption";
}

// The opened container's caption is animation bank 2 for screen-ratio class 2 and 10
// for every other class.
TEST_F(ContainerTwoTest, ItsCaptionFollowsTheScreenRatioClass)
{
    // The manager must exist before m_ScreenRatio can be set. The fixture's own container also
    // runs in these frames, but nothing opens it, so it adds no caption to the list.
    ConfigMgr_Init(640, 480);
    for (int ratio : {0, 1, 2, 3}) {
        SCOPED_TRACE(ratio);
        pConfigMgr->m_ScreenRatio = ratio;
        n.captions.clear();
        CCONTAINER_ST2BRANCH* opened = Create<CCONTAINER_ST2BRANCH>(BoxRecord(30 + ratio));
        ASSERT_NE(nullptr, opened);
        // The message arrives before the container's first frame, yet two frames still bring it to
        // the open state: one for opening, one for open.
        opened->Message(TRIGGER_MSG_OPEN, 0);
        frame.Frame();
        frame.Frame();
        EXPECT_EQ(CONTAINER2_OPEN, opened->m_Param);
        EXPECT_EQ((std::vector<int>{ratio == 2 ? 2 : 10}), n.captions);
        opened->Kill();
        frame.Frame();
    }
    ConfigMgr_Finish();
}

TEST_F(ContainerTwoTest, WithoutTheSixthShotTheRouteStaysHeldAndTheHitsAreFiltered)
{
    // This frame takes the container out of its created state, in which hits are ignored.
    frame.Frame();
    Shoot(CONTAINER2_HITS_TO_OPEN);
    // The three hits that must not count are an explosion (part -1), another hit kind, and a shot
    // without a player. The last differs from the shootable target, where an uncredited shot still
    // counts. Any one of them would be the sixth and open the container.
    for (const HitMsgParam& h : {Hit(HITMSG_SHOT, -1, 0), Hit(1, 3, 0), Hit(HITMSG_SHOT, 3, -1)}) {
        // The elements of the list are const, while ColliHitMsg needs a pointer to a message it
        // may change.
        HitMsgParam copy = h;
        box->ColliHitMsg(&copy);
    }
    // Waiting has no time limit: after many frames the state and the route must be the same as
    // before.
    for (int i = 0; i < 50; ++i)
        frame.Frame();
    EXPECT_EQ(CONTAINER2_WAITING, box->m_Param);
    EXPECT_EQ(ARTICLE_ROUTE_A, n.var[EVTMGR_VAR_ROUTE]);
    EXPECT_EQ(5u, n.hits.size());
    EXPECT_EQ(CONTAINER2_HITS_TO_OPEN, box->m_Hits);
    EXPECT_TRUE(n.captions.empty());

    // Message 2 opens it as the sixth shot would.
    box->Message(TRIGGER_MSG_OPEN, 0);
    // One frame goes through opening and the next reaches open, where the route is written.
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(ARTICLE_ROUTE_B, n.var[EVTMGR_VAR_ROUTE]);
}

TEST_F(ContainerTwoTest, TheLockSpotFollowsThePlacementAlsoWhilePausedAndTheDoorsStopShots)
{
    // The starting x is kept so that the move below can be checked as a difference of 30.
    const float x0 = box->m_Capsule.p0.x;
    EXPECT_FLOAT_EQ(box->m_Capsule.p0.y + 0.1f, box->m_Capsule.p1.y);
    EXPECT_FLOAT_EQ(CONTAINER2_RADIUS, box->m_Capsule.radius);
    // The lock sits 3.4 along x, 5.6 up and 24.9 along z of the container.
    EXPECT_NEAR(3.403f, x0, 1e-4f);
    EXPECT_NEAR(5.574f, box->m_Capsule.p0.y, 1e-4f);
    EXPECT_NEAR(-50.0f + 24.903f, box->m_Capsule.p0.z, 1e-4f);

    frame.SetPause(2);
    // The position is changed directly while paused. The capsule must follow in that frame
    // although the state machine stands still, as its spot is worked out from the placement and
    // not by the state step.
    box->m_Pos.x += 30.0f;
    frame.Frame();
    EXPECT_NEAR(x0 + 30.0f, box->m_Capsule.p0.x, 1e-4f);
    EXPECT_EQ(CONTAINER2_CREATED, box->m_Param) << "paused: no state step";

    for (uint16_t pause : {0, 2}) {
        frame.SetPause(pause);
        // Quads from the frame above, or from the pass before, would be added to the count. With
        // the list emptied, the 2 expected below is one quad for each door from a single Pre().
        ClearQuads();
        box->Pre();
        EXPECT_EQ(2, CBgColliMgr::ms_iMeshCollisionIdx) << "pause " << pause;
    }
    // The quad list and its index are static and would otherwise keep the quads of the last pass.
    ClearQuads();

    // Cleared by hand so that the disarm message is seen to set it.
    box->m_bDisable = 0;
    box->Message(TRIGGER_MSG_DISARM, 0);
    EXPECT_EQ(1, box->m_bDisable);
    box->Message(TRIGGER_MSG_REACT, 0);
    // The message only leaves a request; no frame has run to start the reaction.
    EXPECT_EQ(1, box->m_bReactRequested);
}

TEST_F(ContainerTwoTest, AKilledContainerStartsNoEffect)
{
    box->Kill();
    box->Message(TRIGGER_MSG_OPEN, 0);
    // Kill() gives back the effect slots at once. A message handled afterwards must check for
    // that, as writing to slot 0 would go through a null array.
    EXPECT_EQ(0, box->CIArticle_Mistrela::m_Num);
    EXPECT_EQ(nullptr, box->m_ppTrunk) << "its effect slots are gone and none is made";
}

TEST_F(TriggerPropTest, TheHandleTurnsByWholeStepsEvenWhilePaused)
{
    CHANDLE01* h = Create<CHANDLE01>(Record(ARTICLE_KIND_HANDLE01));
    // The shake sets a target angle and asks for the sound; each frame then turns the handle by
    // HANDLE_TURN until it has reached or passed the target.
    h->Message(TRIGGER_MSG_SHAKE, 100);
    frame.Frame();
    h->Message(TRIGGER_MSG_SHAKE, 100);
    EXPECT_EQ(HANDLE_STEP, h->m_TargetAngle) << "a second shake while turning keeps the target";
    EXPECT_EQ((std::vector<int>{HANDLE_SOUND}), Asked());
    frame.SetPause(3);
    // With the frame before the pause, eleven frames have run. After five turns the angle is 7680,
    // still short of 8192; the sixth gives 9216, and the rest must add nothing.
    for (int i = 0; i < 10; ++i)
        frame.Frame();
    // Six turns of 1536 pass 8192 and stop.
    EXPECT_EQ(6 * HANDLE_TURN, h->m_Angle);
    h->Message(TRIGGER_MSG_SHAKE, 100);
    // The new target counts from the old target, 8192 + 8192 = 16384, and not from the 9216 where
    // the handle came to rest. The overshoot therefore does not build up.
    EXPECT_EQ(2 * HANDLE_STEP, h->m_TargetAngle);
    h->Message(TRIGGER_MSG_SECOND, 0);
    // Unlike a second shake, this message replaces the target while the handle still has some way
    // to turn.
    EXPECT_EQ(HANDLE_WHOLE_TURNS, h->m_TargetAngle);
    h->Message(5, 0);
    EXPECT_EQ(HANDLE_WHOLE_TURNS, h->m_TargetAngle);
}

TEST_F(TriggerPropTest, TheLeverTakesAPullOnlyAtRestAndAResetAtAnyTime)
{
    LoadRouteBank(LEVER_BANK);
    SArticleCreateParam r = Record(ARTICLE_KIND_LEVER01);
    r.modelBank = LEVER_BANK;
    r.modelItem = 0;
    CLEVER01* lever = Create<CLEVER01>(r);
    // A new lever is at rest, and this flag is what a pull needs.
    EXPECT_EQ(1, lever->m_bDone);

    lever->Message(TRIGGER_MSG_SHAKE, 100);
    // The sound comes with the message itself, while the pull motion is put on by the next frame.
    EXPECT_EQ((std::vector<int>{LEVER_SOUND}), Asked());
    frame.SetPause(1); // the lever runs paused or not
    frame.Frame();
    EXPECT_EQ(0, lever->m_bDone);
    EXPECT_EQ(LEVER_PULL, lever->m_pMotionId[0][1]);
    lever->Message(TRIGGER_MSG_SHAKE, 100);
    EXPECT_TRUE(Asked().empty()) << "busy: no pull and no sound";
    // A pull refused while busy is dropped, not kept for later. A request left standing would
    // start a second pull as soon as the first ended.
    EXPECT_EQ(0, lever->m_bPullRequested);

    for (int i = 0; i < 10; ++i)
        frame.Frame();
    lever->Message(TRIGGER_MSG_SECOND, 0);
    frame.Frame();
    EXPECT_EQ(LEVER_RESET, lever->m_pMotionId[0][1]) << "a reset cuts the pull short";
    // The reset motion has already made its first step in the frame that put it on. That is why
    // the count below starts at 1 and not 0.
    EXPECT_FLOAT_EQ(1.0f, lever->m_pFrame[0]);
    int frames = 1;
    while (!lever->m_bDone && frames < 1000) {
        frame.Frame();
        ++frames;
    }
    EXPECT_EQ(int(Article_MotionLast(lever->m_ppMotion[0])) + 1, frames);
    lever->Message(TRIGGER_MSG_SHAKE, 100);
    frame.Frame();
    EXPECT_EQ(LEVER_PULL, lever->m_pMotionId[0][1]) << "at rest again it takes a pull";
}

TEST_F(TriggerPropTest, EffectTriggersStartTheirTrunksOnCueButNotOnceKilled)
{
    LoadStageSet();
    struct Case {
        int kind, type, message, value;
        // The values are compared with what the `started` helper returns, which tells a missing
        // trunk from one that is made but silent.
        int trunk0, trunk1; // the trunk index started on each slot, -1 none, -2 made but not started
    };
    // Message 0 means that none is sent, so the first row shows what creation alone starts. For
    // type 7 the start message with value 0 starts trunk 14 on slot 1, while value 1 makes that
    // trunk but leaves it unstarted. The poster starts trunk 5 on either of two messages and
    // ignores message 3.
    const Case cases[] = {
        {ARTICLE_KIND_ACRTRIGGER01, 7, 0, 0, 13, -1},
        {ARTICLE_KIND_ACRTRIGGER01, 7, TRIGGER_MSG_START, 0, 13, 14},
        {ARTICLE_KIND_ACRTRIGGER01, 7, TRIGGER_MSG_START, 1, 13, -2},
        {ARTICLE_KIND_ACRTRIGGER01, 2, TRIGGER_MSG_START, 0, -1, -2},
        {ARTICLE_KIND_POSTER01, 2, TRIGGER_MSG_START, 0, 5, -1},
        {ARTICLE_KIND_POSTER01, 2, TRIGGER_MSG_SWAP, 0, 5, -1},
        {ARTICLE_KIND_POSTER01, 2, 3, 0, -1, -1},
    };
    auto started = [](AckTrunk* t) { return !t ? -1 : t->Started() ? int(t->m_index) : -2; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " type " + std::to_string(c.type) + " message " +
                     std::to_string(c.message) + " " + std::to_string(c.value));
        // The same class serves both kinds; the kind in the record decides which trunks it uses.
        CACRTRIGGER01* t = Create<CACRTRIGGER01>(Record(c.kind, 8, c.type));
        if (c.message)
            t->Message(c.message, c.value);
        EXPECT_EQ(c.trunk0, started(t->m_ppTrunk[0]));
        EXPECT_EQ(c.trunk1, started(t->m_ppTrunk[1]));
        t->Kill();
        // Both messages that start effects in the rows above are sent after Kill(), when the slots
        // are gone.
        t->Message(TRIGGER_MSG_START, 0);
        t->Message(TRIGGER_MSG_SWAP, 0);
        EXPECT_EQ(0, t->m_Num) << "killed: no slot is made again";
        frame.Frame();
    }
}

// The door breaker's stage trunk idles on branch 1000 from its creation; a shot cue
// puts the idle to sleep and plays the break (branch 2000) there, a screen cue plays
// the screen's trunk instead.
TEST_F(TriggerPropTest, TheDoorBreakerIdlesOnBranch1000AndBreaksOnBranch2000)
{
    // The usual labelled effect is taken and only trunk 13 is replaced, so the screen's trunk on
    // slot 1 still exists in the set.
    CkEffectData data = CkLabelledQuadEffect(kStageSetTrunks);
    CkTrunk door = CkTexturedLeafTrunk(13);
    door.length = -1.0f;
    // Both branches are copies of the leaf's first one and differ only in their ids, which is all
    // the prop needs to tell them apart.
    CkBranch idle = door.branches[0], shot = door.branches[0];
    idle.flags = shot.flags = 0; // started by the prop, not with the trunk
    idle.id = 1000;
    shot.id = 2000;
    door.branches = {idle, shot};
    data.trunks[13] = CkTrunkSlot{door, 0};
    // The set must be loaded before the prop is created, because the prop starts its idle branch
    // at creation.
    LoadStageSet(data);
    // The branch of the id: 0 not made, 1 made and awake, 2 made and asleep.
    auto branch = [](AckTrunk* t, int id) {
        // The record's branches and the trunk's m_branches share one index. An id is therefore
        // looked up in the record and the live branch read at the same place, where null means it
        // was not made.
        for (uint32_t i = 0; i < t->m_branchNum; ++i)
            if (t->m_record->branches[i]->id == id)
                return !t->m_branches[i] ? 0 : t->m_branches[i]->Sleeping() ? 2 : 1;
        return -1;
    };
    // Value 1 is the shot cue and 0 the screen cue. In both the idle goes to sleep at once; only
    // the shot cue makes branch 2000.
    for (int value : {1, 0}) {
        SCOPED_TRACE(value);
        CACRTRIGGER01* t = Create<CACRTRIGGER01>(Record(ARTICLE_KIND_ACRTRIGGER01, 8, ACRTRIGGER_TYPE_BREAKDOOR));
        ASSERT_NE(nullptr, t->m_ppTrunk[0]);
        EXPECT_EQ(1, branch(t->m_ppTrunk[0], 1000));
        EXPECT_EQ(0, branch(t->m_ppTrunk[0], 2000));
        frame.Frame();
        EXPECT_EQ(1, branch(t->m_ppTrunk[0], 1000)) << "the idle goes on";
        t->Message(TRIGGER_MSG_START, value);
        EXPECT_EQ(2, branch(t->m_ppTrunk[0], 1000));
        EXPECT_EQ(value ? 1 : 0, branch(t->m_ppTrunk[0], 2000));
        // The trunk on slot 1 is made by either cue, so its presence says nothing. Whether it was
        // started is the difference.
        ASSERT_NE(nullptr, t->m_ppTrunk[1]);
        EXPECT_EQ(value == 0, t->m_ppTrunk[1]->Started()) << "the screen's trunk";
        // A further frame shows that the idle is not woken again and that the break does not turn
        // up late after a screen cue.
        frame.Frame();
        EXPECT_EQ(2, branch(t->m_ppTrunk[0], 1000));
        EXPECT_EQ(value ? 1 : 0, branch(t->m_ppTrunk[0], 2000));
        t->Kill();
        frame.Frame();
    }
}

TEST_F(TriggerPropTest, TheCommonTriggerWaitsForItsEffectFromTheCommonSet)
{
    CACRTRIGGER01* t = Create<CACRTRIGGER01>(Record(ARTICLE_KIND_ACRTRIGGER01, 8, ACRTRIGGER_TYPE_COMMON));
    t->Message(TRIGGER_MSG_START, 0);
    // Without the common set the trunk is made but starts nothing.
    ASSERT_NE(nullptr, t->m_ppTrunk[0]);
    // The slot is filled even though the effect cannot be found, so code that tests the pointer
    // alone would take it for a running effect.
    EXPECT_FALSE(t->m_ppTrunk[0]->Started());
}

TEST_F(TriggerPropTest, TheSwapPropChangesToItemsItsBankHoldsOnly)
{
    LoadRouteBank(119);
    SArticleCreateParam r = Record(ARTICLE_KIND_PAT01, 170, 4);
    r.modelBank = 119;
    r.modelItem = 0;
    CPAT01* p = Create<CPAT01>(r);
    HyObject3D* first = p->m_pObj;
    ASSERT_NE(nullptr, first);
    // Sent through the manager by id, which also checks that the prop is found under the 170 of
    // its record.
    ArticleMgr_MessageArticleFromID(170, TRIGGER_MSG_SWAP, 3);
    EXPECT_EQ(3, p->m_ModelItem);
    EXPECT_NE(first, p->m_pObj);
    HyObject3D* third = p->m_pObj;
    // The item count of the bank is the first index past its end, so it tests the exact limit, and
    // 500 lies far beyond it.
    for (int missing : {6, DataMgr_GetDataNum(119), 500}) { // the texture archive, past the end
        p->Message(TRIGGER_MSG_SWAP, missing);
        EXPECT_EQ(3, p->m_ModelItem) << missing;
        // The same object must still be there: a refused item may not release the old model before
        // the new one is known to be usable.
        EXPECT_EQ(third, p->m_pObj);
    }
    p->Message(10, 5);
    EXPECT_EQ(3, p->m_ModelItem) << "other messages do nothing";
    EXPECT_EQ(4, p->m_Variant);
}

TEST_F(TriggerPropTest, TheStageOneContainerBurstsOnTheTenthCountedShot)
{
    LoadRouteBank(119);
    LoadStageSet();
    SArticleCreateParam r = Record(ARTICLE_KIND_ST1CTR01, 65);
    r.pos[0] = 4.0f;
    r.modelBank = 119;
    r.modelItem = 5;
    CST1CTR01* box = Create<CST1CTR01>(r);
    ASSERT_NE(nullptr, box);
    EXPECT_FLOAT_EQ(ST1CTR_RADIUS, box->m_Capsule.radius);
    EXPECT_FLOAT_EQ(4.0f, box->m_Capsule.p1.x);
    EXPECT_FLOAT_EQ(0.1f, box->m_Capsule.p1.y);

    // Explosions and typed shots never count.
    for (HitMsgParam h : {Hit(HITMSG_SHOT, -1, 0), Hit(1, 2, 0), Hit(2, 2, 1)})
        box->ColliHitMsg(&h);
    EXPECT_EQ(ST1CTR_HIT_POINTS, box->m_HitPoints);
    EXPECT_TRUE(n.hits.empty());

    // Nine shots with alternating players leave one hit point. The last of them has i = 8 and
    // comes from player 0, so the shooter 1 expected after the next shot can only stem from that
    // shot.
    for (int i = 0; i < ST1CTR_HIT_POINTS - 1; ++i) {
        HitMsgParam h = Hit(HITMSG_SHOT, 3, i % 2);
        box->ColliHitMsg(&h);
    }
    // A frame is run to show that nothing bursts late from the nine shots.
    frame.Frame();
    EXPECT_EQ(1, box->m_HitPoints);
    EXPECT_EQ(0, box->m_bDisable);
    EXPECT_TRUE(n.vars.empty()) << "nine leave the route as it was";
    EXPECT_EQ(nullptr, box->m_ppTrunk[0]);

    HitMsgParam last = Hit(HITMSG_SHOT, 3, 1);
    box->ColliHitMsg(&last);
    // No frame has run since the shot: the closing, the route, the caption and the effect all come
    // from the hit itself.
    EXPECT_EQ(1, box->m_bDisable);
    EXPECT_EQ(1, box->m_LastShooter);
    EXPECT_EQ(size_t(ST1CTR_HIT_POINTS), n.hits.size()) << "the bursting shot is reported too";
    EXPECT_EQ(1, n.hits.back());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{EVTMGR_VAR_ROUTE, ARTICLE_ROUTE_B}}), n.vars);
    EXPECT_EQ((std::vector<int>{ST1CTR_CAPTION}), n.captions);
    ASSERT_NE(nullptr, box->m_ppTrunk[0]);
    EXPECT_EQ(unsigned(ST1CTR_EFFECT), box->m_ppTrunk[0]->m_index);
    EXPECT_TRUE(box->m_ppTrunk[0]->Started());

    // A hit that still arrives (in the frame it burst) bursts nothing again.
    AckTrunk* trunk = box->m_ppTrunk[0];
    // The flag is cleared by hand so that the hit reaches a burst container. It is closed again,
    // but the trunk pointer and the lengths of both lists show that the burst was not repeated.
    box->m_bDisable = 0;
    box->ColliHitMsg(&last);
    EXPECT_EQ(1, box->m_bDisable);
    EXPECT_EQ(trunk, box->m_ppTrunk[0]);
    EXPECT_EQ(1u, n.vars.size());
    EXPECT_EQ(1u, n.captions.size());
}

// The caption the bursting container shows is the wide screens' animation bank for
// screen-ratio class 2 and the other one for every other class.
TEST_F(TriggerPropTest, TheStageOneContainersCaptionFollowsTheScreenRatioClass)
{
    LoadStageSet();
    ConfigMgr_Init(640, 480);
    for (int ratio : {0, 1, 2, 3}) {
        SCOPED_TRACE(ratio);
        pConfigMgr->m_ScreenRatio = ratio;
        n.captions.clear();
        CST1CTR01* box = Create<CST1CTR01>(Record(ARTICLE_KIND_ST1CTR01, 65));
        ASSERT_NE(nullptr, box);
        for (int i = 0; i < ST1CTR_HIT_POINTS; ++i) {
            HitMsgParam h = Hit(HITMSG_SHOT, 3, 0);
            box->ColliHitMsg(&h);
        }
        EXPECT_EQ((std::vector<int>{ratio == 2 ? ST1CTR_CAPTION_WIDE : ST1CTR_CAPTION}), n.captions);
        box->Kill();
        // The killed container is deleted here before the next pass creates one with the same id
        // 65.
        frame.Frame();
    }
    ConfigMgr_Finish();
}

TEST_F(TriggerPropTest, TheStageOneContainerClosedByMessageElevenKeepsTheRoute)
{
    CST1CTR01* box = Create<CST1CTR01>(Record(ARTICLE_KIND_ST1CTR01, 65));
    box->Message(5, 0);
    EXPECT_EQ(0, box->m_bDisable) << "other messages are ignored";
    // Disarming closes the container to shots without the route write a burst would make.
    ArticleMgr_MessageArticleFromID(65, TRIGGER_MSG_DISARM, 0);
    EXPECT_EQ(1, box->m_bDisable);
    EXPECT_TRUE(n.vars.empty());
    box->Kill();
    // A killed container starts no burst whatever still reaches it.
    for (int i = 0; i < ST1CTR_HIT_POINTS; ++i) {
        HitMsgParam h = Hit(HITMSG_SHOT, 3, 0);
        box->ColliHitMsg(&h);
    }
    // As many hits as burst a live container were sent. The slot array is gone after Kill(), so a
    // burst started now would have no place for its effect.
    EXPECT_EQ(nullptr, box->m_ppTrunk);
    EXPECT_TRUE(n.vars.empty());
}
