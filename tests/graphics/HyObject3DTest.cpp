// 3D objects and the draw commands: state and dirty rules, scroll slots, per-node
// buffers, calculate types through the shot builders, entries that keep the state of
// the call, the form each record is drawn with, and queued effect trunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/HyAttribute.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObject3D.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkServer.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tests/graphics/GraphicsKit.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/HyNotifyCapture.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fixtures/NnGlValueRecorder.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/nn/SpkArena.h"

namespace {

void ExpectMatrix(const KfMatrixNNGL& a, const KfMatrixNNGL& b, const char* what)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << what << " element " << i;
}

// Names of the draw forms in the order they ran, filled through _hy_draw_trace. Drawing does not
// clear it, so a test clears it right before the draw it wants to count.
std::vector<std::string> forms;
void RecordForm(const char* form) { forms.push_back(form); }

// The effect runtime lies above the framework, which holds trunks by pointer only and
// reaches them through the hooks the runtime installs: these record what they are asked.
struct RecordingTrunk {
    int queued = 0;
    int serverDraws = 0;
    int directDraws = 0;
    KfMatrixNNGL initial{};
    // The framework only passes the pointer along, so the recorder can pose as a trunk; of() turns
    // it back in the hooks. Code that read through the AckTrunk pointer would read these counters
    // instead.
    AckTrunk* handle() { return reinterpret_cast<AckTrunk*>(this); }
    static RecordingTrunk* of(AckTrunk* t) { return reinterpret_cast<RecordingTrunk*>(t); }
};
// HySetMistrelHooks is given the address of this table, so it must outlive the tests that install
// it, which its static storage ensures.
constexpr HyMistrelHooks kRecordingHooks = {
    .trunkQueued = [](AckTrunk* t) { ++RecordingTrunk::of(t)->queued; },
    .serverDraw = [](AckTrunk* t) { ++RecordingTrunk::of(t)->serverDraws; },
    .directDrawInitial =
        [](AckTrunk* t, const KfMatrixNNGL* m) {
            RecordingTrunk::of(t)->initial = *m;
            ++RecordingTrunk::of(t)->directDraws;
        },
};

// The framework on a 640 x 480 configuration with one current environment, and a
// three-node model (with a motion) loaded from images the fixture writes.
class HyObject3DTest : public HyQueueFramework {
protected:
    HyObject3DTest() : HyQueueFramework(8, 4) {}
    void SetUp() override
    {
        HyQueueFramework::SetUp();
        // Both images live in members, so they stay in memory until TearDown has ended, as long as
        // model and motion exist. They are vectors of 32-bit words, hence the factor 4 for the
        // byte sizes.
        modelFile_ = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); });
        motionFile_ = NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); });
        model = new HyModel(modelFile_.data(), 0, unsigned(modelFile_.size() * 4));
        motion = new HyMotion(motionFile_.data(), unsigned(motionFile_.size() * 4));
        ASSERT_FALSE(model->IsFailed());
        ASSERT_NE(nullptr, model->GetNnObject());
        forms.clear();
        _hy_draw_trace = RecordForm;
    }
    void TearDown() override
    {
        _hy_draw_trace = nullptr;
        // Released as the game releases its containers: the framework's object manager
        // deletes them when it finishes.
        if (model)
            model->Destroy();
        if (motion)
            motion->Destroy();
        HyQueueFramework::TearDown();
        HyNnObjectFinish();
    }
    // The main-queue entries queued so far.
    HyEnvEntry* Entry(int i) { return i < env->m_main.used ? &env->m_main.entries[i] : nullptr; }
    // Works only for entries whose work data is a HyEnvEntryModel, since the cast is not checked.
    // Null when fewer than i + 1 entries are queued.
    const HyEnvEntryModel* Record(int i)
    {
        HyEnvEntry* e = Entry(i);
        return e ? static_cast<const HyEnvEntryModel*>(e->work->data) : nullptr;
    }

    HyModel* model = nullptr;
    HyMotion* motion = nullptr;

private:
    std::vector<uint32_t> modelFile_, motionFile_;
};

TEST_F(HyObject3DTest, ConstructionCopiesAndModelBinding)
{
    HyObject3D bare;
    EXPECT_EQ(HY_TAG_OBJECT3D, bare.m_tag);
    EXPECT_EQ(0, bare.GetNodeCount());
    EXPECT_EQ(0x3FFu, bare.m_lightMask);
    EXPECT_EQ(nullptr, bare.m_drawShot);

    HyObject3D o(model, motion);
    EXPECT_EQ(3, o.GetNodeCount());
    ASSERT_NE(nullptr, o.m_drawShot);
    ASSERT_NE(nullptr, o.m_callbacks);
    EXPECT_EQ(-1, o.GetTextureSurfaceNumber());
    EXPECT_EQ(1, o.m_poseDirty);
    EXPECT_EQ(0, o.m_duplicateFlag);

    // The copy shares the model and motion pointers but has its own draw shot and callback table,
    // so changing one object's buffers leaves the other's alone.
    HyObject3D copy(&o);
    EXPECT_EQ(model, copy.m_model);
    EXPECT_EQ(motion, copy.m_motion);
    EXPECT_EQ(1, copy.m_duplicateFlag);
    EXPECT_EQ(1, copy.m_copyFlag);
    EXPECT_NE(o.m_drawShot, copy.m_drawShot);
    EXPECT_NE(o.m_callbacks, copy.m_callbacks);

    // The copy's entries carry the duplicate flag until its owner clears it.
    copy.Draw();
    ASSERT_NE(nullptr, Record(0));
    EXPECT_EQ(1, Record(0)->duplicateFlag);

    // Binding a model of another node count gives buffers sized for it.
    std::vector<uint32_t> cubeFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); });
    HyModel* cube = new HyModel(cubeFile.data(), 0, unsigned(cubeFile.size() * 4));
    // Makes a node shot for three nodes first, so the test can see SetModel drop it: kept, it
    // would go on describing the old model's nodes next to a one-node draw shot.
    o.CopyNodeMatrix(nullptr, 0);
    o.SetModel(cube);
    EXPECT_EQ(1, o.GetNodeCount());
    EXPECT_EQ(nullptr, o.m_nodeShot);
    ASSERT_NE(nullptr, o.m_drawShot);
    EXPECT_EQ(1, o.m_drawShot->nodeCount);
    EXPECT_EQ(0, o.AddCallback(1, 5));
    EXPECT_EQ(1, o.AddCallback(0, 5));
    cube->Destroy();
}

// The game runs without a global heap, where freeing null is reported as an illegal
// call: an object whose buffers were never made frees nothing when it goes.
TEST_F(HyObject3DTest, BuffersNeverMadeAreNotFreed)
{
    // The setting is put back after both blocks, because the objects free their buffers at the
    // closing braces and have to do so without a global heap.
    IzHeap* global = IzHeapGetGlobal();
    IzHeapSetGlobal(nullptr);
    IzErrorCapture errors;
    {
        HyObject3D bare;
        HyObject3D o(model, motion);
        EXPECT_EQ(nullptr, o.m_nodeShot);
        EXPECT_EQ(nullptr, o.m_postureA);
    }
    {
        HyObject3D posed(model, motion);
        posed.CopyNodeMatrix(nullptr, 0);
        // The node shot exists by now, so releasing comes in two rounds, SetModel(nullptr) and
        // then the destructor, and neither may free a null pointer.
        posed.SetModel(nullptr);
    }
    IzHeapSetGlobal(global);
    EXPECT_EQ("", errors.Take());
}

TEST_F(HyObject3DTest, DirtyRulesAndLinkClamps)
{
    HyObject3D o(model);
    struct Step {
        const char* what;
        std::function<void()> act;
        int dirty;
    };
    // The steps run in order on one object and each builds on the state the last one left. The
    // same link is clean because 1.5 was clamped to 1.0 before, so 1.0 brings nothing new; the
    // frame of a morph motion does not touch the node pose; resetting the blend marks the pose
    // though none was set here.
    const std::vector<Step> steps = {
        {"same frame", [&] { o.SetFrameMotion(0); }, 0},
        {"other frame", [&] { o.SetFrameMotion(3); }, 1},
        {"same motion", [&] { o.SetMotion(nullptr); }, 0},
        {"new motion", [&] { o.SetMotion(motion); }, 1},
        {"link", [&] { o.SetLink(motion, 10, 1.5f); }, 1},
        {"same link", [&] { o.SetLink(motion, 10, 1.0f); }, 0},
        {"reset link", [&] { o.ResetLink(); }, 1},
        {"reset without link", [&] { o.ResetLink(); }, 0},
        {"morph frame", [&] { o.SetFrameMorphMotion(4); }, 0},
        {"calculate type", [&] { o.SetNodeCalculateMatrixType(1, HY_NODE_CALC_CLEAR_X); }, 1},
        {"same calculate type", [&] { o.SetNodeCalculateMatrixType(1, HY_NODE_CALC_CLEAR_X); }, 0},
        {"reset calculate type", [&] { o.ResetNodeCalculateMatrixType(1); }, 1},
        {"reset blend", [&] { o.ResetMotionBlend(); }, 1},
    };
    for (const Step& s : steps) {
        o.m_poseDirty = 0;
        s.act();
        EXPECT_EQ(s.dirty, o.m_poseDirty) << s.what;
    }
    o.SetLink(motion, 10, 1.5f);
    EXPECT_FLOAT_EQ(1.0f, o.m_linkRate);
    // The long form takes a new rate even for the same motion and frame, unlike the short form
    // further down, which is ignored while a link is set.
    o.SetLink(motion, 10, -0.2f);
    EXPECT_FLOAT_EQ(0.0f, o.m_linkRate);
    // The previous motion and frame feed the short link forms.
    o.ResetLink();
    o.SetFrameMotion(7);
    // Taking the motion away makes it the previous one, together with frame 7, and that pair is
    // what the short SetLink links to.
    o.SetMotion(nullptr);
    o.SetLink(0.25f);
    EXPECT_EQ(motion, o.m_linkMotion);
    EXPECT_FLOAT_EQ(7.0f, o.m_linkFrame);
    o.SetLink(0.75f); // a link is set: ignored
    EXPECT_FLOAT_EQ(0.25f, o.m_linkRate);
    EXPECT_GT(o.GetFrameMotionMax(), -1.0f);
}

TEST_F(HyObject3DTest, ScrollSlotsCountDifferentlyPerCall)
{
    HyObject3D o(model);
    o.SetUvOffset(0.5f, 0.25f);
    for (int i = 0; i < HY_OBJECT3D_UV_SLOTS; ++i) EXPECT_FLOAT_EQ(0.5f, o.m_u[i]);
    // SetUvOffset counts slots from 0 while GetUvOffset counts from 1, so what is set as 3 is read
    // back as 4, and reading 3 gives slot 2 with its old 0.5.
    o.SetUvOffset(3, 1, 2);
    EXPECT_FLOAT_EQ(1, o.m_u[3]);
    float u = 0, v = 0;
    o.GetUvOffset(3, &u, &v);
    EXPECT_FLOAT_EQ(0.5f, u); // slot 2
    o.GetUvOffset(4, &u, &v);
    EXPECT_FLOAT_EQ(1, u);
    EXPECT_FLOAT_EQ(2, v);
    // Adding also counts from 1, and 0 is a case of its own that moves slots 0 and 1 together:
    // both go from 0.5 to 1.5 and slot 2 stays.
    o.AddUvOffset(0, 1, 1);
    EXPECT_FLOAT_EQ(1.5f, o.m_u[0]);
    EXPECT_FLOAT_EQ(1.5f, o.m_u[1]);
    EXPECT_FLOAT_EQ(0.5f, o.m_u[2]);
    o.AddUvOffset(3, 1, 0);
    EXPECT_FLOAT_EQ(1.5f, o.m_u[2]);
    // Slots past 19 are refused.
    o.SetUvOffset(20, 9, 9);
    // Again one past the last slot: 21 counted from 1 is slot 20, as 20 was when counted from 0.
    // The 9 is a value no slot holds otherwise, so it would show up wherever in m_u it was
    // written.
    o.AddUvOffset(21, 9, 9);
    for (int i = 0; i < HY_OBJECT3D_UV_SLOTS; ++i) EXPECT_NE(9.0f, o.m_u[i]) << i;
}

TEST_F(HyObject3DTest, CalculateTypesTable)
{
    KfMatrixNNGL m = At(1, 2, 3), s = At(5, 6, 7);
    KfRotateMatrixXYZ(&m, &m, 0x1000, 0, 0);
    KfRotateMatrixXYZ(&s, &s, 0, 0x2000, 0);
    // The table is run one step past each end: -1 and 12 are no types and must leave the matrix as
    // it was.
    for (int type = -1; type <= 12; ++type) {
        KfMatrixNNGL r = m, want = m;
        HyObject3DApplyCalculateType(&r, type, &s);
        switch (type) {
        case 0: nnMultiplyMatrix(&want, &m, &s); break;
        case 1: want = s; break;
        // Elements 12 to 15 are the last column with the translation, 16 bytes of floats; the 48
        // bytes before them are the other three columns. Types 2 and 3 each take one of these
        // parts from s.
        case 2: std::memcpy(want.m + 12, s.m + 12, 16); break;
        case 3: std::memcpy(want.m, s.m, 48); break;
        case 4: want.m[12] = want.m[13] = want.m[14] = 0; break;
        case 5: {
            KfMatrixNNGL id;
            KfUnitMatrix(&id);
            std::memcpy(want.m, id.m, 48);
            break;
        }
        case 6: want.m[12] = want.m[13] = 0; break;
        case 7: want.m[13] = want.m[14] = 0; break;
        case 8: want.m[12] = want.m[14] = 0; break;
        case 9: want.m[12] = 0; break;
        case 10: want.m[13] = 0; break;
        case 11: want.m[14] = 0; break;
        default: break;
        }
        ExpectMatrix(want, r, ("type " + std::to_string(type)).c_str());
    }
}

TEST_F(HyObject3DTest, NodeShotIsCalculatedLazilyWithTypesHideAndPureTop)
{
    HyObject3D o(model);
    KfMatrixNNGL initial0, initial1;
    model->GetNnObjectWrapper()->GetNodeMatrix(&initial0, 0);
    model->GetNnObjectWrapper()->GetNodeMatrix(&initial1, 1);

    // The pointer leads to the matrix the object keeps for this node, so writing to it sets the
    // replacement without another call; a node number of 3 is out of range for three nodes and
    // gives null.
    KfMatrixNNGL* s = o.GetNodeCalculateMatrix(0, 1, HY_NODE_CALC_REPLACE);
    ASSERT_NE(nullptr, s);
    *s = At(10, 20, 30);
    EXPECT_EQ(nullptr, o.GetNodeCalculateMatrix(3, 1, HY_NODE_CALC_REPLACE));
    ASSERT_EQ(1, o.SetNodeHide(2, 1));
    // Draw finds the pose dirty, calculates the node shot with the types and hide marks set so
    // far, and leaves the flag cleared.
    o.Draw();
    ASSERT_NE(nullptr, o.m_nodeShot);
    EXPECT_EQ(0, o.m_poseDirty);
    ExpectMatrix(At(10, 20, 30), o.m_nodeShot->nodes[0], "node 0 replaced");
    EXPECT_EQ(HY_SHOT_NODE_HIDDEN, o.m_nodeShot->nodeFlags[2] & HY_SHOT_NODE_HIDDEN);
    EXPECT_EQ(0, o.m_nodeShot->nodeFlags[1] & HY_SHOT_NODE_HIDDEN);
    // Callback bits set for the calculation are gone again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0u, o.m_callbacks[i].flags & HY_NNTREE_CALLBACK) << i;
    KfMatrixNNGL pure;
    // The pure top is node 0 before any calculate type, so it still gives the model's own matrix
    // although the shot holds 10, 20, 30 for that node.
    o.GetNodePureTopMatrix(&pure);
    ExpectMatrix(initial0, pure, "pure top");
    ASSERT_NE(nullptr, Record(0));
    // The entry refers to the object's shot and holds no copy, so the shot has to last until the
    // queue has been drawn.
    EXPECT_EQ(o.m_nodeShot, Record(0)->nodeShot);

    // Type 9 on node 1 clears x of its translation.
    o.SetNodeCalculateMatrixType(1, HY_NODE_CALC_CLEAR_X);
    o.Draw();
    EXPECT_FLOAT_EQ(0.0f, o.m_nodeShot->nodes[1].m[12]);

    HyNotifyCapture notes;
    EXPECT_EQ(0, o.SetNodeHide(3, 1));
    const auto rows = notes.Take();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(108, rows.back().second);
    (void)initial1;
}

TEST_F(HyObject3DTest, CopyNodeMatrixAndGetNodeMatrix)
{
    HyObject3D o(model, motion);
    KfMatrixNNGL fromMotion;
    model->GetNnObjectWrapper()->GetNodeMatrixMotion(&fromMotion, 1, motion->m_nnMotion, 0);
    KfMatrixNNGL copied[5] = {At(1, 0, 0), At(2, 0, 0), At(3, 0, 0), At(4, 0, 0), At(5, 0, 0)};
    // Five matrices for three nodes: the last two are not taken. The copy counts as a finished
    // pose, so the dirty flag goes down and a draw has no reason to calculate over it.
    ASSERT_EQ(1, o.CopyNodeMatrix(copied, 5)); // clamped to 3 nodes
    EXPECT_EQ(0, o.m_poseDirty);
    ExpectMatrix(copied[2], o.m_nodeShot->nodes[2], "copied");
    KfMatrixNNGL out;
    ASSERT_EQ(1, o.GetNodeMatrix(&out, 1));
    ExpectMatrix(fromMotion, out, "the motion's pose wins over copied matrices");
    o.SetMotion(nullptr);
    ASSERT_EQ(1, o.GetNodeMatrix(&out, 1));
    ExpectMatrix(copied[1], out, "then the node shot");
    // A refused node still writes the output: it gets the unit matrix, so a caller that ignores
    // the 0 does not go on with an unset one.
    EXPECT_EQ(0, o.GetNodeMatrix(&out, 3));
    KfMatrixNNGL id;
    KfUnitMatrix(&id);
    ExpectMatrix(id, out, "out of range");
    HyObject3D bare;
    EXPECT_EQ(0, bare.CopyNodeMatrix(copied, 1));
}

TEST_F(HyObject3DTest, EntriesKeepTheStateOfTheCall)
{
    HyObject3D o(model, motion);
    o.SetFrameMotion(2);
    o.SetUvOffset(5, 0.5f, 0.75f);
    // Entries point at the attribute that is current when Draw is called. Each change therefore
    // needs a fresh _stackAttribute first; writing into the current one after the draw would
    // change the queued entry as well.
    env->_stackAttribute();
    env->GetAttribute()->control = 0x1234;
    KfMatrixNNGL place = At(0, 0, -5);
    o.Draw(&place);
    HyAttribute* queued = env->GetAttribute();
    // Changing everything after the call leaves the entry as it was.
    env->_stackAttribute();
    env->GetAttribute()->control = 0x8;
    o.SetFrameMotion(9);
    o.SetUvOffset(5, 0, 0);
    HyEnvEntry* e = Entry(0);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(&_hyEntryDrawModel, e->work->callback);
    EXPECT_EQ(1u, e->work->bounds);
    const HyEnvEntryModel* r = Record(0);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(queued, r->attribute);
    EXPECT_EQ(0x1234u, r->attribute->control);
    EXPECT_FLOAT_EQ(2, r->motionFrame);
    EXPECT_FLOAT_EQ(0.5f, r->u[5]);
    EXPECT_EQ(motion, r->motion);
    EXPECT_EQ(nullptr, r->next);
    EXPECT_FLOAT_EQ(-5, e->matrix->model.m[14]);

    o.DrawShadowVolume();
    HyEnvEntry* sv = Entry(1);
    ASSERT_NE(nullptr, sv);
    EXPECT_EQ(&_hyEntryDrawVolumeModel, sv->work->callback);
    EXPECT_EQ(0u, sv->work->bounds);

    KfMatrixNNGL many[2] = {At(1, 0, 0), At(2, 0, 0)};
    o.DrawMultitude(many, 2);
    ASSERT_NE(nullptr, Record(2));
    // The caller's array is referenced and not copied, so it has to stay in place until the entry
    // is drawn.
    EXPECT_EQ(many, Record(2)->matrices);
    EXPECT_EQ(2, Record(2)->count);

    // Volume draws and models without NN data queue nothing.
    const int used = env->m_main.used;
    o.DrawVolume(&place);
    o.DrawVolumeEffector(&place);
    HyObject3D bare;
    bare.Draw();
    EXPECT_EQ(used, env->m_main.used);
}

// A table of records against the form their draw chooses.
TEST_F(HyObject3DTest, EachRecordIsDrawnWithItsForm)
{
    NnGlRecorder recorder;
    HyObject3D o(model);
    o.Draw();
    HyEnvEntry* e = Entry(0);
    ASSERT_NE(nullptr, e);
    auto* r = static_cast<HyEnvEntryModel*>(e->work->data);
    ASSERT_NE(nullptr, r);
    // Kept so that every case starts from the same record; the settings of one case must not add
    // to those of the next.
    const HyEnvEntryModel base = *r;
    auto* morph = reinterpret_cast<HyMorph*>(0); // never drawn through: the morph forms are told apart by pointer
    (void)morph;
    KfMatrixNNGL many[1] = {At(0, 0, 0)};
    const HyMotion* motions[1] = {motion};
    float frames[1] = {0};
    struct Case {
        std::function<void(HyEnvEntryModel&)> set;
        const char* form;
    };
    // Several cases set two things at once to show which wins: a node shot, a chain and the
    // ragdoll flag each come before the motion, and an array of matrices with motions and frames
    // is a form of its own next to the plain multitude.
    const std::vector<Case> cases = {
        {[](HyEnvEntryModel&) {}, "HyDrawModel"},
        {[&](HyEnvEntryModel& m) { m.motion = motion; }, "HyDrawMotion"},
        {[&](HyEnvEntryModel& m) { m.motion = motion, m.linkMotion = motion; }, "HyDrawMotionLink"},
        {[&](HyEnvEntryModel& m) { m.motion = motion, m.nodeShot = o.m_drawShot; }, "HyDrawMatrixShot"},
        {[&](HyEnvEntryModel& m) { m.matrices = many, m.count = 1; }, "HyDrawModelMultitude"},
        {[&](HyEnvEntryModel& m) { m.matrices = many, m.count = 1, m.motions = motions, m.frames = frames; },
         "HyDrawModelMultiMotion"},
        {[&](HyEnvEntryModel& m) { m.motion = motion, m.chain = reinterpret_cast<const _tKfDrawChain*>(many); },
         "HyDrawModelChain"},
        {[&](HyEnvEntryModel& m) { m.ragdollFlag = 1, m.motion = motion; }, "HyDrawRagdoll"},
    };
    for (const Case& c : cases) {
        *r = base;
        c.set(*r);
        forms.clear();
        HyNnObjectSetCalcMtxFlag(1);
        // The first number masks the draw type and the second is added: the other bits stay and
        // the three lowest are all on, so that none of those sub-passes is shut out.
        HyNnObjectSetDrawType(~7u, 7);
        _hyEntryDrawModel(e, env);
        ASSERT_EQ(1u, forms.size()) << c.form;
        EXPECT_EQ(c.form, forms[0]);
    }
    // The draw type comes back as it was.
    EXPECT_EQ(7u, HyNnObjectGetDrawType() & 7);
}

// The plain model form leaves out only a model wholly outside the view: one that
// straddles an edge of the view is drawn.
TEST_F(HyObject3DTest, PlainModelFormSkipsOnlyModelsWhollyOutside)
{
    NnGlRecorder recorder;
    HyObject3D o(model);
    nnSetClipZ(1.0f, 10000.0f);
    // Move the model from well in front of the camera towards and past the near plane
    // until the clip test calls it partly inside, then wholly outside.
    float partly = 0, outside = 0;
    for (float z = -200.0f; z < 200.0f && (partly == 0 || outside == 0); z += 0.25f) {
        const KfMatrixNNGL mv = At(0, 0, z);
        const int clip = nnCheckObjectClip(model->GetNnObject(), reinterpret_cast<const NNS_MATRIX*>(&mv));
        if (clip == 0 && partly == 0) partly = z;
        // Counts only after a partly inside position was seen, so it is the first place past the
        // near edge and not one met earlier.
        if (clip == 1 && partly != 0 && outside == 0) outside = z;
    }
    ASSERT_NE(0.0f, partly);
    ASSERT_GT(outside, partly);
    HyNnObjectSetCalcMtxFlag(1);
    HyNnObjectSetDrawType(~7u, 7);
    struct Case {
        float x;
        int drawn;
    };
    for (const Case& c : {Case{-200.0f, 1}, Case{partly, 1}, Case{outside, 0}}) {
        const KfMatrixNNGL mv = At(0, 0, c.x);
        recorder.Clear();
        EXPECT_EQ(c.drawn, HyDrawModel(model, &mv, o.m_drawShot, nullptr)) << c.x;
    }
}

TEST_F(HyObject3DTest, SubPassMaskFollowsTheAttribute)
{
    NnGlRecorder recorder;
    HyObject3D o(model);
    struct Case {
        uint32_t control;
        unsigned drawType;
        bool drawn;
    };
    // The strip's material decides which plain sub-passes draw it; these controls override.
    const std::vector<Case> cases = {
        {0x8, 2, true},        {0x8, 5, false},        {0x2000000, 5, true},
        {0x2000000, 2, false}, {0x8000000, 1, true},   {0x8000000, 2, false},
    };
    for (const Case& c : cases) {
        env->_stackAttribute();
        env->GetAttribute()->control = c.control;
        o.Draw();
        HyEnvEntry* e = Entry(env->m_main.used - 1);
        ASSERT_NE(nullptr, e);
        forms.clear();
        HyNnObjectSetDrawType(~7u, c.drawType);
        _hyEntryDrawModel(e, env);
        EXPECT_EQ(c.drawn, !forms.empty()) << std::hex << c.control << " type " << c.drawType;
    }
}

TEST_F(HyObject3DTest, ShadowVolumeForms)
{
    NnGlRecorder recorder;
    HyObject3D o(model, motion);
    o.DrawShadowVolume();
    HyEnvEntry* e = Entry(0);
    ASSERT_NE(nullptr, e);
    forms.clear();
    _hyEntryDrawVolumeModel(e, env);
    ASSERT_EQ(1u, forms.size());
    EXPECT_EQ("HyDrawShadowVolumeMotion", forms[0]);
    // The first entry keeps the motion it was queued with; only the second is made without one,
    // and its record picks the model form.
    o.SetMotion(nullptr);
    o.DrawShadowVolume();
    forms.clear();
    NnGlCallLog().clear();
    _hyEntryDrawVolumeModel(Entry(1), env);
    ASSERT_EQ(1u, forms.size());
    EXPECT_EQ("HyDrawShadowVolumeModel", forms[0]);
}

TEST_F(HyObject3DTest, MistrelDrawQueuesTheTrunkWithTheAttributeOfTheCall)
{
    HySetMistrelHooks(&kRecordingHooks);
    RecordingTrunk trunk;
    env->_stackAttribute();
    env->GetAttribute()->control = 0x55;
    HyAttribute* atCall = env->GetAttribute();
    ASSERT_EQ(1, HyMistrelDraw(trunk.handle(), nullptr, 7));
    EXPECT_EQ(1, trunk.queued);
    env->_stackAttribute();
    env->GetAttribute()->control = 0x99;
    ASSERT_EQ(1, env->m_spk.used);
    HyEnvEntry* e = &env->m_spk.entries[0];
    EXPECT_EQ(&_hyDrawMistrel, e->work->callback);
    const auto* w = static_cast<const HyMistrelWork*>(e->work->data);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(atCall, w->attribute);
    EXPECT_EQ(0x55u, w->attribute->control);
    EXPECT_EQ(7u, w->value);
    KfMatrixNNGL id;
    KfUnitMatrix(&id);
    ExpectMatrix(id, w->matrix, "null matrix");
    EXPECT_EQ(1, _hyDrawMistrel(e, env));
    EXPECT_EQ(1, trunk.serverDraws);

    KfMatrixNNGL m = At(1, 2, 3);
    // The direct draw goes straight to the hook without a queue entry, so it leaves the count of
    // queued trunks alone.
    EXPECT_EQ(1, HyMistrelDrawDirectTrunkInitial(trunk.handle(), &m));
    ExpectMatrix(m, trunk.initial, "direct");
    EXPECT_EQ(1, HyMistrelDrawDirectTrunkInitial(trunk.handle(), nullptr));
    ExpectMatrix(id, trunk.initial, "direct, null matrix");
    // The spangle queue holds 4: the fifth call finds no entry.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, HyMistrelDraw(trunk.handle(), &m, 0));
    // One entry was used at the start and three more fill the queue. The refused call answers 0
    // and does not run the queued hook, so the count stops at 4 for five calls.
    EXPECT_EQ(0, HyMistrelDraw(trunk.handle(), &m, 0));
    EXPECT_EQ(4, trunk.queued);
    HySetMistrelHooks(nullptr);
}

// Without the effect runtime's hooks a trunk is still queued, but nothing of it is
// marked or drawn.
TEST_F(HyObject3DTest, MistrelDrawWithoutTheEffectRuntimeDrawsNothing)
{
    HySetMistrelHooks(nullptr);
    RecordingTrunk trunk;
    // Without hooks the answers are still 1, the same as with them, so a caller cannot tell from
    // the result that nothing was drawn.
    ASSERT_EQ(1, HyMistrelDraw(trunk.handle(), nullptr, 7));
    ASSERT_EQ(1, env->m_spk.used);
    EXPECT_EQ(1, _hyDrawMistrel(&env->m_spk.entries[0], env));
    KfMatrixNNGL m = At(1, 2, 3);
    EXPECT_EQ(1, HyMistrelDrawDirectTrunkInitial(trunk.handle(), &m));
    EXPECT_EQ(0, trunk.queued + trunk.serverDraws + trunk.directDraws);
}

// Index of the last recorded call of that name whose leading arguments match, or -1.
int LastAt(const std::string& name, std::vector<double> lead = {})
{
    const auto& log = NnGlCallLog();
    // Searches from the newest call back, so two results can be compared to see which call came
    // later. The length is checked before std::equal, which would otherwise read past shorter
    // argument lists.
    for (int i = int(log.size()) - 1; i >= 0; --i)
        if (log[size_t(i)].name == name && log[size_t(i)].args.size() >= lead.size() &&
            std::equal(lead.begin(), lead.end(), log[size_t(i)].args.begin()))
            return i;
    return -1;
}

int g_otherCallbackCalls = 0;
int32_t OtherCallback(NNS_DRAWCALLBACK_VAL* val)
{
    ++g_otherCallbackCalls;
    // Applies the material as usual, so a draw that wrongly went through here would look right and
    // only the counter would tell.
    return nnPutMaterialCore(val);
}

// The shadow draw goes through _MaterialCB: the material is applied, then the depth
// function turns to GL_LEQUAL over whatever the material set; unlit, black diffuse and
// ambient; the caller's callback and colour overrides are back afterwards.
TEST_F(HyObject3DTest, ShadowVolumeDrawInstallsItsMaterialCallbackForTheDrawOnly)
{
    NnGlValueRecorder gl;
    HyObject3D o(model);
    const NNS_MATCTRL_COLOR diffuse = nngMatCtrlDiffuse, ambient = nngMatCtrlAmbient;
    // Modes and colours unlike those of the shadow draw, so that the checks at the end can tell
    // restored overrides from ones left behind.
    nnSetMaterialControlDiffuse(NND_MATCTRL_ADD, 0.25f, 0.5f, 0.75f);
    nnSetMaterialControlAmbient(NND_MATCTRL_MULTIPLY, 0.5f, 0.5f, 0.5f);
    nnSetMaterialCallback(OtherCallback);
    g_otherCallbackCalls = 0;
    // _hyNnDrawObjectSV is called directly, without the steps of a queued draw, so the status list
    // and the matrix palette have to be filled by hand first.
    nnSetUpNodeStatusList(o.m_drawShot->nodeStatus, o.m_drawShot->nodeCount, 0);
    for (int i = 0; i < o.m_drawShot->nodeCount; ++i) nnMakeUnitMatrix(&o.m_drawShot->palette[i]);

    _hyNnDrawObjectSV(model->GetNnObject(), o.m_drawShot->palette, o.m_drawShot->nodeStatus);

    // The mesh may be drawn by either call; LastAt gives -1 for the one not used, so the larger
    // index is the draw.
    const int draw = std::max(LastAt("glMultiDrawElements"), LastAt("glBegin"));
    const int material = LastAt("glMaterialfv");
    const int depth = LastAt("glDepthFunc");
    ASSERT_GE(material, 0) << "the material was applied";
    EXPECT_GT(depth, material) << "GL_LEQUAL comes after the material";
    EXPECT_EQ(std::vector<double>{GL_LEQUAL}, NnGlCallLog()[size_t(depth)].args);
    EXPECT_GT(draw, depth) << "the mesh is drawn after";
    std::vector<double> black = gl.Values("glMaterialfv", {GL_FRONT_AND_BACK, GL_DIFFUSE});
    ASSERT_EQ(4u, black.size());
    black.resize(3); // the material's own alpha stays
    EXPECT_EQ((std::vector<double>{0, 0, 0}), black);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), gl.Values("glMaterialfv", {GL_FRONT_AND_BACK, GL_AMBIENT}));
    EXPECT_GE(LastAt("glDisable", {GL_LIGHTING}), 0);
    EXPECT_EQ(0, g_otherCallbackCalls) << "the caller's callback stood aside";

    EXPECT_EQ(&OtherCallback, nnGetMaterialCallback());
    EXPECT_EQ(NND_MATCTRL_ADD, nngMatCtrlDiffuse.mode);
    EXPECT_FLOAT_EQ(0.75f, nngMatCtrlDiffuse.rgb[2]);
    EXPECT_EQ(NND_MATCTRL_MULTIPLY, nngMatCtrlAmbient.mode);
    nnSetMaterialCallback(nullptr);
    nngMatCtrlDiffuse = diffuse;
    nngMatCtrlAmbient = ambient;
}

// The stencil-volume callbacks, installed by hand: their culling, stencil operation
// and front face are what GL holds when the mesh is drawn, over the material's own.
TEST_F(HyObject3DTest, StencilVolumeMaterialCallbacks)
{
    HyObject3D o(model);
    nnSetUpNodeStatusList(o.m_drawShot->nodeStatus, o.m_drawShot->nodeCount, 0);
    for (int i = 0; i < o.m_drawShot->nodeCount; ++i) nnMakeUnitMatrix(&o.m_drawShot->palette[i]);
    struct Case {
        const char* name;
        NNS_MATERIAL_CALLBACK callback;
        double cull, pass, front;
    };
    // The two are mirror images: one culls front faces and counts the stencil up, the other culls
    // back faces and counts down, each with its own winding for the front.
    for (const Case& c : {Case{"_MaterialCB1", _MaterialCB1, GL_FRONT, GL_INCR, GL_CW},
                          Case{"_MaterialCB2", _MaterialCB2, GL_BACK, GL_DECR, GL_CCW}}) {
        NnGlValueRecorder gl;
        nnSetMaterialCallback(c.callback);
        // Culling the back by the draw flags, so the material step's own cull is seen.
        nnDrawObject(model->GetNnObject(), o.m_drawShot->palette, o.m_drawShot->nodeStatus, NND_SUBOBJ_ALL,
                     c.cull == GL_FRONT ? NND_DRAW_CULL_BACK : NND_DRAW_CULL_FRONT, 0);
        nnSetMaterialCallback(nullptr);
        const int material = LastAt("glMaterialfv");
        ASSERT_GE(material, 0) << c.name << ": the material was applied";
        const int cull = LastAt("glCullFace");
        // Being after the last material call shows that the callback had the final word over the
        // material's own culling.
        ASSERT_GT(cull, material) << c.name;
        EXPECT_EQ(std::vector<double>{c.cull}, NnGlCallLog()[size_t(cull)].args) << c.name;
        EXPECT_GT(LastAt("glEnable", {GL_CULL_FACE}), material) << c.name;
        // GL_KEEP stands for a failed stencil or depth test: the count changes only where both
        // pass.
        EXPECT_EQ((std::vector<double>{GL_KEEP, GL_KEEP, c.pass}), gl.Last("glStencilOp")->args) << c.name;
        EXPECT_EQ(std::vector<double>{c.front}, gl.Last("glFrontFace")->args) << c.name;
    }
}

} // namespace
