// Effect holders on a manual frame step over scripted sources and neighbours: root
// matrices per source, the element's start flags and fade, the player following its
// owner and ending, the matrix calculator's branch matrix, boss effect life and
// script end, and the coordinate holder's node offsets.
#include "tests/game/effect/EffectKit.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "game/effect/AcrBase.h"
#include "game/effect/Effect.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectElement.h"
#include "game/effect/MistrelaMatrixCalculator.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"
#include "tests/fixtures/FakeBossStage.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Whether `task` is still among the children of `parent`: a task that ended is deleted
// at the end of its frame, so it is compared, never read.
bool IsChildOf(const MlTask* parent, const MlTask* task)
{
    // Only the addresses in the child list are compared, so a pointer to an already deleted task
    // may be passed. The parent must still be alive, because its list is walked.
    for (const MlTask* c = parent->GetChild(); c; c = c->GetNext())
        if (c == task)
            return true;
    return false;
}


// Checks the translation part alone, held in elements 12 to 14 of the flat array. Rotation and
// scale are not looked at, so a test that cares about them checks further elements itself.
void ExpectAt(const NNS_MATRIX& m, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(x, m.m[12]);
    EXPECT_FLOAT_EQ(y, m.m[13]);
    EXPECT_FLOAT_EQ(z, m.m[14]);
}

// Gives each test a loaded set with two trunks to choose from: number 0 to watch something end,
// number 1 to keep it running however many frames pass.
class EffectHolderTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        // Trunk 0 runs 10 frames, trunk 1 is endless; branch id 4 in both.
        CkTrunk shortOne = EffectKitTrunk(10), endless = EffectKitTrunk(-1);
        shortOne.branches[0].id = 4;
        endless.branches[0].id = 4;
        // The bank holds the effect data as item 0 and an empty resource item as item 1, the two
        // numbers handed to Load below. A fatal failure in SetUp keeps the test body from running,
        // so no test starts on a set that is not ready.
        ASSERT_EQ(1, frame.LoadBank(kEffectBank, EffectKitItems({{0, CkEffectDataItem(EffectKitData({shortOne, endless}))},
                                                           {1, CkEffectResourceItem(CkEffectResources{})}})));
        set.Load(kEffectBank, 0, 1);
        ASSERT_EQ(1, set.m_ready);
    }
    void TearDown() override
    {
        // The plays still running end before the set they read goes, as a mode's
        // effects end before its banks are freed.
        frame.ModeTask()->KillChild();
        // Killed children leave the list in the course of a frame, so one has to run between
        // KillChild and Release.
        frame.Frame();
        set.Release();
        EffectTest::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame();
    }

    CAvpDiamante set{0};
};

// Hands out the address of its own member, so a source must outlive every effect that still reads
// it.
struct MatrixSource : IVehicleMatrix {
    KfMatrixNNGL m = At(1, 2, 3);
    KfMatrixNNGL* VehicleGetMatrix() override { return &m; }
};
struct ObjectSource : IVehicleObject {
    KfMatrixNNGL m = At(4, 5, 6);
    // Made-up addresses that serve only as identities for pointer comparison; nothing may read
    // through them.
    NNS_OBJECT* object = reinterpret_cast<NNS_OBJECT*>(0x1000);
    NNS_MOTION* motion = reinterpret_cast<NNS_MOTION*>(0x2000);
    float frameNo = 12.5f;
    KfMatrixNNGL* VehicleGetMatrix() override { return &m; }
    NNS_OBJECT* VehicleGetObject() override { return object; }
    NNS_MOTION* VehicleGetMotion() override { return motion; }
    float VehicleGetFrame() override { return frameNo; }
};
// Supplies a node matrix array beside the root matrix, but no object or motion.
struct ShotSource : IVehicleMatrixShot {
    KfMatrixNNGL m = At(7, 8, 9);
    KfMatrixNNGL nodes[3];
    KfMatrixNNGL* VehicleGetMatrix() override { return &m; }
    KfMatrixNNGL* VehicleGetMatrixShot() override { return nodes; }
};

TEST_F(EffectHolderTest, AnEffectFollowsTheFirstSourceItHas)
{
    MatrixSource ms;
    ObjectSource os;
    ShotSource ss;
    // Locals are destroyed in reverse order, so the effects declared here go before the sources
    // whose pointers they were given.
    CEffect byMatrix, byObject, byShot, none;
    byMatrix.Start(&set, 1, &ms);
    byObject.Start(&set, 1, &os);
    byShot.Start(&set, 1, &ss);
    // A typed null stands for an effect without a source. Its root is expected to stay at the
    // origin, with 1 in its first element.
    none.Start(&set, 1, static_cast<IVehicleMatrix*>(nullptr));
    for (CEffect* e : {&byMatrix, &byObject, &byShot, &none}) {
        ASSERT_NE(nullptr, e->m_trunk);
        EXPECT_EQ(5, e->m_env);
        // Without a task to drive them, the effects are stepped by hand: one frame is MainOut
        // followed by Post.
        e->MainOut();
        e->Post();
    }
    ExpectAt(byMatrix.m_trunk->m_trunkStatus.root, 1, 2, 3);
    EXPECT_EQ(nullptr, byMatrix.m_coordinate);
    ExpectAt(byObject.m_trunk->m_trunkStatus.root, 4, 5, 6);
    ASSERT_NE(nullptr, byObject.m_coordinate);
    EXPECT_EQ(os.object, byObject.m_coordinate->m_drawObject);
    EXPECT_EQ(os.motion, byObject.m_coordinate->m_nodeMotion);
    EXPECT_EQ(12.5f, byObject.m_coordinate->GetMotionFrame(0u));
    EXPECT_EQ(byObject.m_coordinate, byObject.m_trunk->m_trunkStatus.coordinate);
    ExpectAt(byShot.m_trunk->m_trunkStatus.root, 7, 8, 9);
    ASSERT_NE(nullptr, byShot.m_coordinate);
    // Equal addresses show that the coordinate object refers to the source's own array and not to
    // a copy. The casts bring two different matrix pointer types to one comparable type.
    EXPECT_EQ(static_cast<void*>(ss.nodes), static_cast<void*>(byShot.m_coordinate->m_nodeMatrixArray));
    ExpectAt(none.m_trunk->m_trunkStatus.root, 0, 0, 0);
    EXPECT_FLOAT_EQ(1.0f, none.m_trunk->m_trunkStatus.root.m[0]);

    // The time scale stretches the step.
    byMatrix.m_timeScale = 0.5f;
    // The earlier pass has already advanced the trunk, so the growth is measured from here: a
    // frame of 1 at scale 0.5 adds 0.5.
    const float before = byMatrix.m_trunk->m_elapsed;
    byMatrix.MainOut();
    byMatrix.Post();
    EXPECT_FLOAT_EQ(before + 0.5f, byMatrix.m_trunk->m_elapsed);
    byMatrix.End();
    EXPECT_EQ(nullptr, byMatrix.m_trunk);
    EXPECT_EQ(1, byMatrix.IsEnd());
    CEffect missing;
    // The set has trunks 0 and 1 only, so this start finds nothing and the effect counts as ended
    // from the outset.
    missing.Start(&set, 7, &ms);
    EXPECT_EQ(nullptr, missing.m_trunk) << "a trunk the data lacks runs nothing";
    EXPECT_EQ(1, missing.IsEnd());
}

TEST_F(EffectHolderTest, EffectTasksEndWithTheirTrunkAndMatrixTasksFollowTheirCopy)
{
    MatrixSource ms;
    // The tasks are not deleted by the test: the frame deletes them once they end, and TearDown
    // kills whatever is left.
    auto* task = new CEffectTask(frame.ModeTask(), &set, 0, &ms);
    // The matrix is a temporary that is gone after this statement, so the task has to hold its own
    // copy for the root to be right a frame later.
    auto* copy = new CMatrixEffectTask(frame.ModeTask(), &set, 1, At(-1, -2, -3));
    Frames(1);
    ExpectAt(copy->m_effect.m_trunk->m_trunkStatus.root, -1, -2, -3);
    ExpectAt(task->m_effect.m_trunk->m_trunkStatus.root, 1, 2, 3);
    // Twenty paused frames are twice the trunk's length, so the task would be gone by now if
    // pausing did not hold its time.
    frame.SetPause(1);
    Frames(20);
    EXPECT_FALSE(task->IsKilled()) << "paused";
    frame.SetPause(0);
    // One frame before the pause and nine here make 10 running frames. The task is still there
    // after the tenth and leaves in the eleventh.
    Frames(9);
    EXPECT_FALSE(task->IsKilled());
    frame.Frame();
    EXPECT_FALSE(IsChildOf(frame.ModeTask(), task)) << "the 10-frame trunk ended";
    EXPECT_EQ(copy, frame.ModeTask()->GetChild());
}

TEST_F(EffectHolderTest, ElementStartFlagsPlaceFadeAndKeepTheFirstStart)
{
    CEffectElement e;
    KfMatrixNNGL m = At(3, 7, 9);
    // The low flag replaces only the height of the start matrix: x 3 and z 9 survive to the root
    // check further down, while y 7 gives way to the fixed height.
    ASSERT_EQ(1, e.Start(&set, 1, &m, nullptr, nullptr, EFFECT_ELEMENT_LOW | EFFECT_ELEMENT_FADE |
                                                              EFFECT_ELEMENT_LIGHT2 | EFFECT_ELEMENT_HIGH_LAYER));
    EXPECT_EQ(1, e.m_light2);
    EXPECT_EQ(1, e.m_highLayer);
    EXPECT_EQ(0, e.m_modelBound);
    CTrunk* first = e.m_trunk;
    // The second call asks for trunk 0 and still reports success, yet the trunk pointer and number
    // stay those of the first start.
    EXPECT_EQ(1, e.Start(&set, 0, nullptr, nullptr, nullptr, 0)) << "already running";
    EXPECT_EQ(first, e.m_trunk);
    EXPECT_EQ(1, e.m_trunkNo);
    struct Step {
        int frames;
        float factor;
    };
    // Frames of fading so far -> the colour factors.
    const Step steps[] = {{15, 0.75f}, {30, 0.5f}, {59, 1.0f / 60.0f}, {60, 0.0f}, {90, 0.0f}};
    // Carried across the steps, so each entry gives a total and not an increment: 15 frames, then
    // 15 more to reach 30, then 29 more to reach 59.
    int done = 0;
    for (const Step& s : steps) {
        for (; done < s.frames; ++done) {
            e.Execute(nullptr);
            e.PostExecute();
        }
        SCOPED_TRACE(s.frames);
        EXPECT_EQ(1u, e.m_trunk->m_trunkStatus.colorOverride);
        // Fading takes 1/60 off per frame, so 15 frames leave 1 - 15/60 = 0.75. At 60 the factor
        // is 0, and at 90 it is still 0 instead of negative. The tolerance covers rounding of
        // 1/60.
        EXPECT_NEAR(s.factor, e.m_trunk->m_trunkStatus.color.r, 1e-6f);
        EXPECT_NEAR(s.factor, e.m_trunk->m_trunkStatus.color.a, 1e-6f);
    }
    ExpectAt(e.m_trunk->m_trunkStatus.root, 3, EFFECT_ELEMENT_LOW_HEIGHT, 9);
    // The height 6 comes through unchanged, so the low flag acts on the start matrix and not on
    // one passed to Execute.
    KfMatrixNNGL moved = At(5, 6, 7);
    e.Execute(&moved);
    ExpectAt(e.m_trunk->m_trunkStatus.root, 5, 6, 7); // a new matrix replaces the stored one
    // The fade value is added to full colour: 1 - 0.25 = 0.75. It takes effect at once, without
    // another Execute.
    e.SetFade(-0.25f);
    EXPECT_FLOAT_EQ(0.75f, e.m_trunk->m_trunkStatus.color.g);
    e.Exit();
    EXPECT_EQ(0, e.m_running);
    EXPECT_EQ(nullptr, e.m_trunk);

    // One element goes through three refusals in turn: no set, a set that was never loaded, and a
    // trunk number the set lacks. Each leaves it not running.
    CEffectElement failed;
    EXPECT_EQ(0, failed.Start(nullptr, 0, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(0, failed.m_running);
    CAvpDiamante unloaded(0);
    EXPECT_EQ(0, failed.Start(&unloaded, 0, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(0, failed.Start(&set, 5, nullptr, nullptr, nullptr, 0)) << "no trunk 5";
    EXPECT_EQ(0, failed.m_running);
    // These calls have no expectation of their own; the point is that an element that never
    // started can go through a whole frame without a trunk.
    failed.Execute(nullptr);
    failed.Draw();
    failed.PostExecute();
}

TEST_F(EffectHolderTest, ElementsBindToTheModelsNodesUnlessAskedNotTo)
{
    SpMatrix nodes[2];
    // The neighbours stand in for what the model and motion would report, so the model itself can
    // be built on a null and the motion pointer can be a made-up address.
    neighbours.shot = nodes;
    neighbours.motion = reinterpret_cast<NNS_MOTION*>(0x3000);
    neighbours.frame = 8.0f;
    HyObject3D model(static_cast<HyModel*>(nullptr));
    CMotionUnion* motion = reinterpret_cast<CMotionUnion*>(0x4000);
    CEffectElement bound, loose;
    ASSERT_EQ(1, bound.Start(&set, 1, nullptr, motion, &model, 0));
    ASSERT_EQ(1, loose.Start(&set, 1, nullptr, motion, &model, EFFECT_ELEMENT_NO_BIND));
    EXPECT_EQ(1, bound.m_modelBound);
    EXPECT_EQ(&model, bound.m_model);
    ASSERT_NE(nullptr, bound.m_coordinate);
    EXPECT_EQ(nodes, bound.m_coordinate->m_nodeMatrixArray);
    EXPECT_EQ(bound.m_coordinate, bound.m_trunk->m_trunkStatus.coordinate);
    // The flag is 1 here as well, although the element keeps neither model nor coordinate object.
    // It therefore cannot be used to tell whether node binding took place.
    EXPECT_EQ(1, loose.m_modelBound);
    EXPECT_EQ(nullptr, loose.m_model);
    EXPECT_EQ(nullptr, loose.m_coordinate);
    EXPECT_EQ(nullptr, loose.m_trunk->m_trunkStatus.coordinate);
    // Motion and frame number are checked only after an Execute, the step that has to bring them
    // into the coordinate object.
    bound.Execute(nullptr);
    EXPECT_EQ(neighbours.motion, bound.m_coordinate->m_nodeMotion);
    EXPECT_EQ(8.0f, bound.m_coordinate->GetMotionFrame(0u));
}

TEST_F(EffectHolderTest, PlayersFollowTheirOwnerAndEndWithTheirTrunk)
{
    neighbours.enemySet = &set;
    neighbours.world = At(2, 0, 0);
    HyObject3D model(static_cast<HyModel*>(nullptr));
    CMotionUnion* motion = reinterpret_cast<CMotionUnion*>(0x4000);
    KfMatrixNNGL m = At(1, 1, 1);
    auto* placed = new CEffectPlayer(frame.ModeTask(), 3, 0, &m, EFFECT_ELEMENT_FADE);
    // With no matrix of its own, this player takes its root from the owner's world matrix. The
    // no-bind flag keeps the nodes out of it.
    auto* follower = new CEffectPlayer(frame.ModeTask(), 3, 1, nullptr, motion, &model, EFFECT_ELEMENT_NO_BIND);
    auto* failed = new CEffectPlayer(frame.ModeTask(), 2, 0, &m, 0); // the enemy manager has no set 2
    // The element may be read here because no frame has run since the player was made. After the
    // next frame only its address may be used.
    EXPECT_EQ(0, failed->m_element.m_running);
    frame.Frame();
    EXPECT_FALSE(IsChildOf(frame.ModeTask(), failed));
    ExpectAt(placed->m_element.m_trunk->m_trunkStatus.root, 1, 1, 1);
    EXPECT_NEAR(1.0f - 1.0f / 60.0f, placed->m_element.m_trunk->m_trunkStatus.color.b, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, placed->m_element.m_trunk->m_elapsed) << "the post step ran in the main phase";
    ExpectAt(follower->m_element.m_trunk->m_trunkStatus.root, 2, 0, 0);
    // The first pass repeats x = 2 and the last reaches 6. The root must match within the same
    // frame the owner moved in, without lagging one behind.
    for (int f = 0; f < 5; ++f) {
        neighbours.world = At(2.0f + float(f), 0, 0);
        frame.Frame();
        ExpectAt(follower->m_element.m_trunk->m_trunkStatus.root, 2.0f + float(f), 0, 0);
    }
    // One frame at first, five in the loop and four here make 10, the last count at which the
    // placed player is still present.
    Frames(4);
    EXPECT_FALSE(placed->IsKilled());
    frame.Frame();
    // The 10-frame trunk has ended: the placed player is gone, the follower stays.
    MlTask* first = frame.ModeTask()->GetChild();
    EXPECT_EQ(follower, first);
    EXPECT_EQ(nullptr, first->GetNext());
}

TEST_F(EffectHolderTest, TheMatrixCalculatorReadsItsBranchUntilTheTrunkEnds)
{
    CMistrelaMatrixCalculator calc, wrongBranch, idle;
    KfMatrixNNGL out;
    // A calculator that was never started reports neither an end nor a matrix, so IsEnd being 0
    // does not mean that a matrix can be read.
    EXPECT_EQ(0, idle.IsEnd());
    EXPECT_EQ(0, idle.GetMatrix(&out));
    idle.Calc(1.0f);
    ASSERT_EQ(1, calc.Start(&set, 4, At(4, 5, 6)));
    // The second argument is a branch id, not a trunk number. The start succeeds even for an id
    // that does not exist, and only GetMatrix reveals it.
    ASSERT_EQ(1, wrongBranch.Start(&set, 9, At(4, 5, 6)));
    calc.Calc(1.0f);
    wrongBranch.Calc(1.0f);
    ASSERT_EQ(1, calc.GetMatrix(&out));
    ExpectAt(out, 4, 5, 6);
    EXPECT_EQ(0, wrongBranch.GetMatrix(&out)) << "the trunk has no branch 9";
    ExpectAt(out, 4, 5, 6);
    // The base may be changed while running; the next Calc is run before the matrix is read again.
    calc.m_base = At(1, 0, 0);
    calc.Calc(1.0f);
    KfMatrixNNGL read;
    ASSERT_EQ(1, calc.GetMatrix(&read));
    // Together with the two earlier steps this makes 14, past the 10 frames of the trunk.
    for (int f = 0; f < 12; ++f)
        calc.Calc(1.0f);
    EXPECT_EQ(1, calc.IsEnd());
    // Filling the output with 99 first proves that GetMatrix writes the last matrix even though it
    // returns 0.
    KfFillMatrix(&out, 99.0f);
    EXPECT_EQ(0, calc.GetMatrix(&out));
    EXPECT_EQ(0, std::memcmp(&read, &out, sizeof out)) << "the last matrix read";
}

TEST_F(EffectHolderTest, BossEffectsDieAfterTheirLifeOrWithTheFightScript)
{
    auto* timed = new CAcrStandard(frame.ModeTask(), 1, 30.0f);
    // Its life of 5 is far shorter than the time that passes here, but with 0 as the second
    // argument it is not applied.
    auto* untimed = new CAcrStandard(frame.ModeTask(), 0, 5.0f);
    timed->m_trunk = Effect_StartTrunk(&set, 1, nullptr);
    untimed->m_trunk = Effect_StartTrunk(&set, 1, nullptr);
    // Life counts step time and not frames: 14 frames of 2 give 28, and the fifteenth reaches 30.
    frame.SetStep(2.0f);
    Frames(14);
    EXPECT_FALSE(timed->IsKilled());
    EXPECT_FLOAT_EQ(28.0f, timed->m_elapsed);
    frame.Frame();
    EXPECT_FALSE(IsChildOf(frame.ModeTask(), timed)) << "elapsed reached 30";
    EXPECT_EQ(untimed, frame.ModeTask()->GetChild());
    ExpectAt(untimed->m_trunk->m_trunkStatus.root, 0, 0, 0);
    // The fight runs on; the holder goes once its script has ended.
    FakeBossFight fight;
    // The fight's tasks join the same parent behind the untimed holder, which is why the first
    // child tells whether the holder is still there.
    ASSERT_NE(nullptr, fight.Start(frame.ModeTask()));
    frame.Frame();
    EXPECT_EQ(untimed, frame.ModeTask()->GetChild());
    BossMgr_BossStageEnd();
    frame.Frame();
    EXPECT_EQ(static_cast<MlTask*>(pBossMgr), frame.ModeTask()->GetChild()) << "the holder is gone";
}

TEST_F(EffectHolderTest, CoordinateHoldersCancelTheNodeOffsetByMode)
{
    SpMatrix nodes[2];
    SpkMatrixUnit(&nodes[0]);
    SpkMatrixUnit(&nodes[1]);
    // Only the second node is moved, by 1, 2, 3, so the expected roots below show that offset
    // being taken off.
    nodes[1].m[12] = 1.0f;
    nodes[1].m[13] = 2.0f;
    nodes[1].m[14] = 3.0f;
    neighbours.shot = nodes;
    neighbours.base.x = 10.0f;
    neighbours.base.y = 20.0f;
    neighbours.base.z = 30.0f;
    neighbours.base.w = 1.0f;
    struct Case {
        int mode;
        float y;
    };
    // Base minus node offset plus the extra offset gives x = 10 - 1 = 9 and z = 30 - 3 + 0.5 =
    // 27.5 in each case. The mode decides about the height: 1 and 5 give 20 - 2 = 18, while 0, 2
    // and 4 keep 20.
    for (const Case& c : {Case{0, 20.0f}, Case{1, 18.0f}, Case{2, 20.0f}, Case{4, 20.0f}, Case{5, 18.0f}}) {
        SCOPED_TRACE(c.mode);
        auto* h = new CAcrCoordinate(frame.ModeTask(), 0, 0.0f);
        h->m_nodeMode = c.mode;
        h->m_coordinate = new SpkCordinateObject;
        h->m_trunk = Effect_StartTrunk(&set, 1, h->m_coordinate);
        h->SetOffsetMat(At(0, 0, 0.5f));
        frame.Frame();
        ExpectAt(h->m_trunk->m_trunkStatus.root, 9.0f, c.y, 27.5f);
        // The holder is removed before the next case, so that no two modes run side by side.
        h->Kill();
        frame.Frame();
    }
    // Without a coordinate object the followed matrix is taken as it is.
    auto* plain = new CAcrCoordinate(frame.ModeTask(), 0, 0.0f);
    KfMatrixNNGL followed = At(-4, 0, 4);
    // The holder is given the address of a local, which must stay valid for the frame that reads
    // it.
    plain->m_followed = &followed;
    plain->m_trunk = Effect_StartTrunk(&set, 1, nullptr);
    frame.Frame();
    ExpectAt(plain->m_trunk->m_trunkStatus.root, -4, 0, 4);
}

} // namespace
