// Models, motions, morph targets, morph motions and morphs as containers, without a
// display: GL calls go to a recording table, allocations to a global heap so that
// failures and leaks show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/HyCamera.h"
#include "graphics/HyLight.h"
#include "graphics/HyModel.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyMorph.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HySystem.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Shader/nnShader.h"
#include "system/IzChunk.h"
#include "system/IzHeap.h"
#include "tests/graphics/GraphicsKit.h"
#include "tests/fixtures/HyNotifyCapture.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnMorphCube.h"
#include "tests/fixtures/NnShaderManagerScope.h"

namespace {

using Rows = std::vector<HyNotifyCapture::Row>;

void ModelFile(NnImageBuilder& b)
{
    // Three texture entries go in ahead of the other chunks; a model made from this file must
    // report the same 3, along with the object and morph targets found in it.
    NnWriteTexFileList(b, 3);
    NnWriteEveryChunk(b);
}

// Morph targets of the unit cube, with the cube after them.
void CubeTargets(NnImageBuilder& b)
{
    // The values 2, -1 and 0.5 end up as the first position coordinate of targets 0, 1 and 2.
    // Being different, they show in a blended vertex which target got which weight.
    NnWriteMorphTargets(b, {NnCubePositionTarget(2.0f), NnCubePositionTarget(-1.0f), NnCubePositionTarget(0.5f)});
    NnWriteObject(b, NnUnitCube());
}

// Runs from frame 2 to 45 and has no tracks, so the weights it yields are 0.
void CubeMorphMotion(NnImageBuilder& b) { NnWriteMotion(b, "NLMM", NnMotionDesc{8, 2, 45, {}}); }

// Gives each test a fresh global heap, the framework services and an object manager, in that
// order, and counts used heap blocks to find leaks. A leak check destroys the containers, calls
// Flush to have the manager release them, then compares Left with baseline_.
class HyModelTest : public ::testing::Test {
protected:
    static constexpr unsigned kAreaSize = 4u << 20;
    // Static storage that each SetUp lays a new heap over, so nothing allocated in one test may be
    // used in the next.
    alignas(64) static inline uint8_t area_[kAreaSize];

    void SetUp() override
    {
        // The heap is installed before anything that could allocate from it.
        _izHeapSystemInit();
        heap_ = new IzHeap(area_, kAreaSize, 32);
        IzHeapSetGlobal(heap_);
        _hySystemInstallLowerServices(); // morph handles relocate through the framework
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        manager_.emplace();
        // Taken last, so blocks that the services and the manager hold for the whole test do not
        // count as leaks.
        baseline_ = Used();
    }
    void TearDown() override
    {
        // Whatever may still free blocks goes first, and the heap is deleted only after it is no
        // longer the global one.
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
        HyNnObjectFinish();
        manager_.reset();
        _hySystemClearLowerServices();
        IzHeapSetGlobal(nullptr);
        delete heap_;
        _izHeapSystemFinish();
    }
    // Blocks in use once the wrappers' shared stacks are given back.
    uint32_t Left()
    {
        // Without this call the shared stacks would count as leaks. It changes state, so use Used
        // for a reading in the middle of a test.
        HyNnObjectFinish();
        return Used();
    }
    // Counts blocks, not bytes: one block freed and another made in its place leave the number
    // unchanged.
    uint32_t Used()
    {
        IzHeapStatus st;
        IzHeapGetStatus(&st, 0);
        return st.used_count;
    }
    // Runs the manager's server until nothing destroyed is left.
    void Flush()
    {
        // Destroy only queues a container. One server call stands for one end of frame, and a
        // container with m_deleteDelay 1 needs two, hence the loop.
        while (HyObjectManagerGetDestroyedContainerCount() > 0)
            _hyObjectManagerServer();
    }

    IzHeap* heap_ = nullptr;
    // Optional so that it can be built after the heap exists and dropped before the heap goes,
    // instead of living as long as the fixture object.
    std::optional<NnShaderManagerScope> manager_;
    uint32_t baseline_ = 0;
    NnGlRecorder gl_;
    HyNotifyCapture notes_;
};

TEST_F(HyModelTest, ModelFromAFileKeepsItsOwnRelocatedCopy)
{
    std::vector<uint32_t> file = NnImageOf(ModelFile);
    // Relocating a file turns its offsets into pointers in place; comparing with this second copy
    // shows whether the words handed in were touched.
    const std::vector<uint32_t> stored = file;
    auto* model = new HyModel(file.data(), 0);
    EXPECT_EQ(model->GetTag(), IzMakeTag("HMDL"));
    EXPECT_EQ(model->m_dataType, 3);
    EXPECT_EQ(model->m_deleteDelay, 1);
    EXPECT_NE(model->GetStatus() & HY_CONTAINER_READY, 0u);
    EXPECT_EQ(file, stored) << "the caller's bytes are not relocated";
    const NNS_OBJECT* object = model->GetNnObject();
    ASSERT_NE(object, nullptr);
    const uint8_t* copy = static_cast<const uint8_t*>(model->GetChunk());
    const uint8_t* at = reinterpret_cast<const uint8_t*>(object);
    // Sizes are in 32-bit words, so size() * 4 is the length of the copy in bytes.
    EXPECT_TRUE(at > copy && at < copy + stored.size() * 4);
    // Relocated once: the node list lies in the copy.
    EXPECT_TRUE(reinterpret_cast<const uint8_t*>(object->nodes) > copy &&
                reinterpret_cast<const uint8_t*>(object->nodes) < copy + stored.size() * 4);
    EXPECT_EQ(model->m_nodeCount, object->nodeCount);
    EXPECT_EQ(model->GetRadius(), object->radius);
    ASSERT_NE(model->GetNnTexFileList(), nullptr);
    EXPECT_EQ(model->GetNnTexFileList()->count, 3);
    ASSERT_NE(model->GetMorphTarget(), nullptr);
    EXPECT_EQ(model->GetMorphTarget()->count, 2);
    EXPECT_GT(model->GetVertexNum(), 0u);
    EXPECT_GT(nnGetCurrentShaderProfileNumberGL(), 6) << "its profiles are registered";
    EXPECT_EQ(model->SearchNode(1), 0);
    EXPECT_EQ(model->GetVersion(), 0);
    EXPECT_EQ(notes_.Take(), Rows{});
    // The model is only queued here. Its chunk, and with it object and the node list, must not be
    // read once Flush has run.
    model->Destroy();
    Flush();
    EXPECT_EQ(Left(), baseline_);
}

// Files each container refuses, with the notification it raises.
TEST_F(HyModelTest, WrongFilesLeaveTheContainersFailedAndEmpty)
{
    // Takes the words by value, so the good file stays intact for the cases that need it. In each
    // NOF0 chunk the third word, the entry count, becomes 65536.
    auto corrupt = [](std::vector<uint32_t> words) {
        // More relocation entries than the list holds.
        for (size_t i = 0; i < words.size(); ++i)
            if (words[i] == NnImageBuilder::Tag("NOF0"))
                words[i + 2] = 0x10000;
        return words;
    };
    const std::vector<uint32_t> model = NnImageOf(ModelFile);
    const std::vector<uint32_t> motion = NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); });
    const std::vector<uint32_t> targets = NnImageOf(CubeTargets);
    const std::vector<uint32_t> morphMotion = NnImageOf(CubeMorphMotion);
    const std::vector<uint32_t> textures = NnImageOf([](NnImageBuilder& b) { NnWriteTexFileList(b, 1); });
    const std::vector<uint32_t> camera = NnImageOf([](NnImageBuilder& b) {
        NnWriteUpVectorCamera(b);
        NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
    });
    const std::vector<uint32_t> light = NnImageOf([](NnImageBuilder& b) {
        NnWriteKindRecord(b, "NLLI", NND_LIGHT_POINT, {0, 1, 1, 1, 1, 1, 1, 2, 3, 5, 15});
    });

    // The table mixes damaged relocation lists with sound files that hold the wrong kind of data.
    // make hides the different container types behind one call, and code is the second number of
    // the expected notification; the first is 3 in every case.
    struct Case {
        const char* name;
        std::vector<uint32_t> file;
        std::function<HyContainer*(void*)> make;
        int code;
    } const cases[] = {
        {"model: corrupt", corrupt(model), [](void* f) { return new HyModel(f, 0); }, 62},
        {"model: no object", motion, [](void* f) { return new HyModel(f, 0); }, 62},
        {"motion: corrupt", corrupt(motion), [](void* f) { return new HyMotion(f); }, 64},
        {"motion: no motion", textures, [](void* f) { return new HyMotion(f); }, 64},
        {"morph target: corrupt", corrupt(targets), [](void* f) { return new HyMorphTarget(f); }, 68},
        {"morph target: a motion file", morphMotion, [](void* f) { return new HyMorphTarget(f); }, 68},
        {"morph motion: corrupt", corrupt(morphMotion), [](void* f) { return new HyMorphMotion(f); }, 69},
        {"morph motion: a node motion", motion, [](void* f) { return new HyMorphMotion(f); }, 69},
        {"morph motion: a model", model, [](void* f) { return new HyMorphMotion(f); }, 69},
        {"camera motion: corrupt", corrupt(camera), [](void* f) { return new HyCameraMotion(f); }, 21},
        {"light motion: corrupt", corrupt(light), [](void* f) { return new HyLightMotion(f); }, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> file = c.file;
        // Read before the container is made: a refused model must not leave shader profiles
        // registered from a file it has given up.
        const int profiles = nnGetCurrentShaderProfileNumberGL();
        HyContainer* container = c.make(file.data());
        EXPECT_EQ(notes_.Take(), (Rows{{3, c.code}}));
        EXPECT_TRUE(container->IsFailed());
        EXPECT_EQ(container->GetStatus() & HY_CONTAINER_READY, 0u);
        EXPECT_EQ(nnGetCurrentShaderProfileNumberGL(), profiles);
        // make returns the base type, so the casts find out which getters to check. Each must
        // answer with null or 0 on a failed container instead of reading through a missing record.
        if (auto* m = dynamic_cast<HyModel*>(container)) {
            EXPECT_EQ(m->GetNnObject(), nullptr);
            EXPECT_EQ(m->GetNnTexFileList(), nullptr);
            EXPECT_EQ(m->GetMorphTarget(), nullptr);
            EXPECT_EQ(m->GetRadius(), 0.0f);
            EXPECT_EQ(m->GetVertexNum(), 0u);
            EXPECT_EQ(m->m_nodeCount, 0);
        } else if (auto* m = dynamic_cast<HyMotion*>(container)) {
            EXPECT_EQ(m->GetNnMotion(), nullptr);
            EXPECT_EQ(m->GetStartMotionFrame(), 0.0f);
            EXPECT_EQ(m->GetMaxMotionFrame(), 0.0f);
        } else if (auto* m = dynamic_cast<HyMorphMotion*>(container)) {
            EXPECT_EQ(m->GetMaxMotionFrame(), 0.0f);
            EXPECT_EQ(m->m_valid, 0);
        } else if (auto* m = dynamic_cast<HyMorphTarget*>(container)) {
            EXPECT_EQ(m->GetTargetList(), nullptr);
        }
        // A failed container still has to be destroyed and flushed like any other; the leak check
        // at the end of the test covers all eleven.
        container->Destroy();
        Flush();
    }
    // A file cut short: the container copies nothing and the model adds nothing; it is
    // bad model data, not a failed allocation.
    std::vector<uint32_t> file = model;
    // The third argument is the length in bytes: the word count times 4, less 20 to cut off the
    // end.
    auto* cut = new HyModel(file.data(), 0, unsigned(file.size() * 4 - 20));
    EXPECT_TRUE(cut->IsFailed());
    EXPECT_EQ(cut->GetChunk(), nullptr);
    EXPECT_EQ(notes_.Take(), (Rows{{3, 62}}));
    cut->Destroy();
    std::vector<uint32_t> motionFile = motion;
    auto* cutMotion = new HyMotion(motionFile.data(), unsigned(motionFile.size() * 4 - 20));
    EXPECT_TRUE(cutMotion->IsFailed());
    EXPECT_EQ(notes_.Take(), (Rows{{3, 64}}));
    cutMotion->Destroy();
    Flush();
    EXPECT_EQ(Left(), baseline_);
}

TEST_F(HyModelTest, ModelsGoAFrameAfterTheirReleaseMotionsAtOnce)
{
    std::vector<uint32_t> modelFile = NnImageOf(ModelFile);
    std::vector<uint32_t> motionFile = NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); });
    auto* model = new HyModel(modelFile.data(), 0);
    auto* motion = new HyMotion(motionFile.data());
    EXPECT_EQ(motion->m_deleteDelay, 0);
    model->Destroy();
    motion->Destroy();
    // Both wait in the same queue. The first server call frees the motion, whose delay is 0, and
    // holds the model back one round; the second frees the model, so the count goes 2, 1, 0.
    EXPECT_EQ(HyObjectManagerGetDestroyedContainerCount(), 2);
    _hyObjectManagerServer();  // end of frame f
    EXPECT_EQ(HyObjectManagerGetDestroyedContainerCount(), 1);
    _hyObjectManagerServer();  // end of frame f + 1
    EXPECT_EQ(HyObjectManagerGetDestroyedContainerCount(), 0);
}

TEST_F(HyModelTest, MaterialMotionAndDuplicateModels)
{
    std::vector<uint32_t> modelFile = NnImageOf(ModelFile);
    std::vector<uint32_t> materialFile =
        NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMA", NnMotionDesc{16, 0, 8, {}}); });
    auto* source = new HyModel(modelFile.data(), 0);
    auto* material = new HyMotion(materialFile.data());
    ASSERT_TRUE(material->m_valid);
    EXPECT_EQ(material->GetMaxMotionFrame(), 8.0f);

    // A duplicate made for a material motion holds no file, so its chunk is null. It gets an
    // object and materials of its own but points at the source's vertex lists, which it therefore
    // needs alive for as long as it is drawn.
    auto* animated = new HyModel(source, material);
    EXPECT_NE(animated->GetStatus() & HY_CONTAINER_READY, 0u);
    EXPECT_EQ(animated->GetChunk(), nullptr);
    EXPECT_EQ(animated->m_deleteDelay, 1);
    const NNS_OBJECT* own = animated->GetNnObject();
    ASSERT_NE(own, nullptr);
    // Its own materials over the source's geometry.
    EXPECT_NE(own->materials, source->GetNnObject()->materials);
    EXPECT_EQ(own->vtxLists, source->GetNnObject()->vtxLists);
    EXPECT_EQ(animated->m_nodeCount, source->m_nodeCount);
    EXPECT_EQ(animated->ExecMaterialMotion(material, 3.0f), 1);
    // The source was built without a material motion and does not run one: 0 means nothing was
    // applied, 1 above that it was.
    EXPECT_EQ(source->ExecMaterialMotion(material, 3.0f), 0);

    auto* copy = new HyModel(source);
    ASSERT_NE(copy->GetNnObject(), nullptr);
    EXPECT_NE(copy->GetNnObject(), source->GetNnObject());
    EXPECT_EQ(copy->GetNnObject()->nodeCount, source->GetNnObject()->nodeCount);

    // From models without an object: not ready, nothing made.
    std::vector<uint32_t> bad = NnImageOf([](NnImageBuilder& b) { NnWriteTexFileList(b, 1); });
    // This model fails for lack of an object and reports it. Take throws that row away, as the
    // test is about the two duplicates made from it.
    auto* empty = new HyModel(bad.data(), 0);
    notes_.Take();
    for (HyModel* m : {new HyModel(empty), new HyModel(empty, material)}) {
        EXPECT_EQ(m->GetStatus() & HY_CONTAINER_READY, 0u);
        EXPECT_EQ(m->GetNnObject(), nullptr);
        m->Destroy();
    }
    for (HyContainer* c : std::initializer_list<HyContainer*>{animated, copy, source, material, empty})
        c->Destroy();
    Flush();
    EXPECT_EQ(Left(), baseline_);
}

TEST_F(HyModelTest, MotionFramesAndLocalMatrices)
{
    std::vector<uint32_t> chainFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); });
    std::vector<uint32_t> motionFile = NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnMotionDesc{1, 3, 40, {}}); });
    auto* chain = new HyModel(chainFile.data(), 0);
    auto* motion = new HyMotion(motionFile.data());
    EXPECT_EQ(motion->GetStartMotionFrame(), 3.0f);
    EXPECT_EQ(motion->GetMaxMotionFrame(), 40.0f);
    EXPECT_EQ(motion->GetMotionLoopType(), 0);
    ASSERT_NE(motion->GetNnMotion(), nullptr);

    // A motion that animates nothing leaves every node in its initial pose: the
    // translations add up along the chain.
    const NnObjectDesc desc = NnSkinnedStrip();  // a chain of three unrotated nodes
    // Running sum down the chain. Each translation is relative to the parent, so with offsets of
    // 0, 1 and 1 along x the nodes must lie at 0, 1 and 2.
    float expected[3] = {0, 0, 0};
    for (int node = 0; node < int(desc.nodes.size()); ++node) {
        SCOPED_TRACE(node);
        expected[0] += desc.nodes[size_t(node)].translation.x;
        expected[1] += desc.nodes[size_t(node)].translation.y;
        expected[2] += desc.nodes[size_t(node)].translation.z;
        KfMatrixNNGL m;
        // GetLocalMatrix composes the node with its parents, whatever its name suggests: node 2
        // must show the translations of nodes 0 and 1 as well as its own.
        ASSERT_EQ(motion->GetLocalMatrix(&m, chain, 10.0f, node), 1);
        EXPECT_NEAR(m.m[12], expected[0], 1e-5f);
        EXPECT_NEAR(m.m[13], expected[1], 1e-5f);
        EXPECT_NEAR(m.m[14], expected[2], 1e-5f);
    }
    KfMatrixNNGL m;
    // Valid nodes run from 0 to the count less one, so with three nodes 3 is the first index
    // refused. A negative index and a missing model give 0 too.
    EXPECT_EQ(motion->GetLocalMatrix(&m, chain, 0, int(desc.nodes.size())), 0);
    EXPECT_EQ(motion->GetLocalMatrix(&m, chain, 0, -1), 0);
    EXPECT_EQ(motion->GetLocalMatrix(&m, nullptr, 0, 0), 0);
    chain->Destroy();
    motion->Destroy();
    Flush();
}

TEST_F(HyModelTest, MorphMotionBuildsItsMorphAndRebuildsItOnASecondTarget)
{
    std::vector<uint32_t> cubeFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); });
    std::vector<uint32_t> targetFile = NnImageOf(CubeTargets);
    std::vector<uint32_t> motionFile = NnImageOf(CubeMorphMotion);
    auto* cube = new HyModel(cubeFile.data(), 0);
    auto* target = new HyMorphTarget(targetFile.data());
    auto* morph = new HyMorphMotion(motionFile.data());
    ASSERT_TRUE(target->m_valid);
    ASSERT_TRUE(morph->m_valid);
    EXPECT_EQ(target->GetTag(), IzMakeTag("HMRT"));
    EXPECT_EQ(morph->GetTag(), IzMakeTag("HMMT"));
    EXPECT_EQ(target->m_dataType, 1);
    EXPECT_EQ(morph->m_dataType, 1);
    EXPECT_EQ(target->GetTargetList()->count, 3);
    EXPECT_EQ(morph->GetMaxMotionFrame(), 45.0f);

    // Without an object nothing can be built.
    EXPECT_EQ(morph->SetTarget(target), 0);
    EXPECT_EQ(notes_.Take(), (Rows{{3, 70}}));
    morph->SetNnObj(cube->GetNnObject());
    // Taken after SetNnObj, so that the difference below is the work of SetTarget alone.
    const uint32_t before = Used();
    ASSERT_EQ(morph->SetTarget(target), 1);
    EXPECT_EQ(morph->GetTargetCount(), 3);
    ASSERT_NE(morph->GetMorphObject(), nullptr);
    EXPECT_NE(static_cast<const NNS_OBJECT*>(morph->GetMorphObject())->flags & 0x100u, 0u);
    EXPECT_NE(morph->m_pliable, nullptr);
    ASSERT_NE(morph->m_handle.blend_rates, nullptr);
    const uint32_t built = Used();
    EXPECT_EQ(built, before + 3);  // morph object, weights, pliable object
    // The object's wrapper morphs it by the motion's weights (all 0 here: a motion
    // without tracks), so the copy keeps the cube's positions.
    cube->GetNnObjectWrapper()->CalcMorphMotion(morph, 10.0f, nullptr);
    EXPECT_EQ(morph->m_handle.blend_rates[0], 0.0f);

    // Again: the first morph, weights and pliable object are freed, new ones built.
    ASSERT_EQ(morph->SetTarget(target), 1);
    // The count would be 3 higher if the second SetTarget had only replaced the pointers without
    // freeing what they led to.
    EXPECT_EQ(Used(), built);
    EXPECT_EQ(notes_.Take(), Rows{});
    for (HyContainer* c : std::initializer_list<HyContainer*>{morph, target, cube})
        c->Destroy();
    Flush();
    EXPECT_EQ(Left(), baseline_);
}

TEST_F(HyModelTest, MorphThatCannotBeAllocatedIsNotBuiltHalfway)
{
    std::vector<uint32_t> cubeFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); });
    std::vector<uint32_t> targetFile = NnImageOf(CubeTargets);
    auto* cube = new HyModel(cubeFile.data(), 0);
    auto* target = new HyMorphTarget(targetFile.data());
    auto* morph = new HyMorph;
    morph->SetNnObj(cube->GetNnObject());
    ASSERT_EQ(morph->SetTarget(target), 1);
    // morph already owns its three blocks at this point; the last block count of the test starts
    // from this number.
    const uint32_t built = Used();

    // A morph that never had a target, then a heap with no room left.
    auto* fresh = new HyMorph;
    fresh->SetNnObj(cube->GetNnObject());
    const uint32_t before = Used();
    std::vector<void*> fillers;
    IzHeapStatus st;
    IzHeapGetStatus(&st, 0);
    // Starts at the largest free block and halves the size each round, taking blocks of that size
    // until none fits. After the round with size 1 even a one-byte request fails, so SetTarget
    // finds no gap.
    for (unsigned size = st.free_largest; size >= 1; size /= 2)
        while (void* p = IzHeapAlloc(size, 0))
            fillers.push_back(p);
    // A failed build must end in the state of a morph without a target: null pointers, a count of
    // 0, and SetRate refusing because there are no weights to write to.
    EXPECT_EQ(fresh->SetTarget(target), 0);
    EXPECT_EQ(notes_.Take(), (Rows{{3, 70}}));
    EXPECT_EQ(fresh->GetMorphObject(), nullptr);
    EXPECT_EQ(fresh->m_handle.blend_rates, nullptr);
    EXPECT_EQ(fresh->m_pliable, nullptr);
    EXPECT_EQ(fresh->GetTargetCount(), 0);
    EXPECT_EQ(fresh->SetRate(0, 1.0f), 0);
    for (void* p : fillers)
        IzHeapFree(p, 0);
    // Equal to before only if the failed SetTarget gave back whatever it had taken.
    EXPECT_EQ(Used(), before);
    // The failure does not stick: with room again, the same call on the same morph succeeds.
    ASSERT_EQ(fresh->SetTarget(target), 1);
    EXPECT_EQ(Used(), before + 3);
    // A morph whose earlier target was built frees it before trying the new one.
    ASSERT_EQ(morph->SetTarget(target), 1);
    // built already includes the first three blocks of morph, which were replaced one for one; the
    // 3 added belong to fresh.
    EXPECT_EQ(Used(), built + 3);
    for (HyContainer* c : std::initializer_list<HyContainer*>{fresh, morph, target, cube})
        c->Destroy();
    Flush();
    EXPECT_EQ(Left(), baseline_);
}

TEST_F(HyModelTest, MorphRatesByHand)
{
    std::vector<uint32_t> cubeFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); });
    std::vector<uint32_t> targetFile = NnImageOf(CubeTargets);
    auto* cube = new HyModel(cubeFile.data(), 0);
    auto* target = new HyMorphTarget(targetFile.data());
    auto* morph = new HyMorph;
    EXPECT_EQ(morph->GetTag(), IzMakeTag("HMRP"));
    EXPECT_NE(morph->GetStatus() & HY_CONTAINER_READY, 0u);
    EXPECT_EQ(morph->GetChunk(), nullptr);
    EXPECT_EQ(morph->SetRate(0, 1.0f), 0) << "no targets yet";
    morph->SetNnObj(cube->GetNnObject());
    ASSERT_EQ(morph->SetTarget(7, target), 1);
    EXPECT_EQ(morph->GetRate(0, 0), 0.0f);
    EXPECT_EQ(morph->SetRateAll(0.25f), 1);
    EXPECT_EQ(morph->SetRate(1, 0.75f), 1);
    // There are three targets, so index 3 is the first past the end. Setting it returns 0, and
    // reading it below gives a rate of 0.
    EXPECT_EQ(morph->SetRate(3, 1.0f), 0);
    EXPECT_EQ(morph->SetRate(-1, 1.0f), 0);
    // The second argument has no effect on rates set by hand: 9 here and 0 further down read the
    // same stored weight for target 0.
    EXPECT_EQ(morph->GetRate(0, 9.0f), 0.25f);
    EXPECT_EQ(morph->GetRate(1, 0), 0.75f);
    EXPECT_EQ(morph->GetRate(3, 0), 0.0f);
    // This form returns 1 but stores nothing: the next check still finds 0.25 for target 0, not 1.
    EXPECT_EQ(morph->SetRate(0, KfMorphType{}, 1.0f), 1);
    EXPECT_EQ(morph->GetRate(0, 0), 0.25f);
    // The rates drive the morph: target 0 at 0.25, target 1 at 0.75, target 2 at 0.25.
    cube->GetNnObjectWrapper()->CalcMorph(morph, nullptr);
    const auto* copy = static_cast<const NNS_OBJECT*>(morph->GetMorphObject());
    const float* pos = static_cast<const float*>(copy->vtxLists[0].gl->arrays[0].data);
    const float base = static_cast<const float*>(cube->GetNnObject()->vtxLists[0].gl->arrays[0].data)[0];
    // The copy has a position array of its own, so morphing leaves the vertices of the cube alone.
    EXPECT_NE(pos, static_cast<const float*>(cube->GetNnObject()->vtxLists[0].gl->arrays[0].data));
    // Each target adds its rate times its distance from the base, and the rates need not sum to 1.
    // Here they sum to 1.25, and the whole works out to -0.125 - 0.25 x base.
    EXPECT_NEAR(pos[0], base + 0.25f * (2.0f - base) + 0.75f * (-1.0f - base) + 0.25f * (0.5f - base), 1e-5f);
    // A second target replaces the first; the rates start at 0 again.
    ASSERT_EQ(morph->SetTarget(target), 1);
    EXPECT_EQ(morph->GetRate(1, 0), 0.0f);
    for (HyContainer* c : std::initializer_list<HyContainer*>{morph, target, cube})
        c->Destroy();
    Flush();
    EXPECT_EQ(Left(), baseline_);
}

// The banks hold target files without an object: the targets are taken whole and
// checked against the object they are set on, which must hold what they change.
TEST_F(HyModelTest, TargetsWithoutAnObjectAreCheckedAgainstTheObjectTheyMorph)
{
    NnObjectDesc big = NnUnitCube();  // more vertices than the targets' file holds
    big.vtxLists[0].vertexCount = 1000;
    // 12 for each vertex, the size of three floats, so the data matches the 1000 vertices claimed.
    big.vtxLists[0].data.resize(12000);
    std::vector<uint32_t> cubeFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); });
    std::vector<uint32_t> bigFile = NnImageOf([&](NnImageBuilder& b) { NnWriteObject(b, big); });
    std::vector<uint32_t> targetFile =
        NnImageOf([](NnImageBuilder& b) { NnWriteMorphTargets(b, {NnCubePositionTarget(2.0f), NnCubePositionTarget(-1.0f)}); });
    auto* cube = new HyModel(cubeFile.data(), 0);
    auto* bigCube = new HyModel(bigFile.data(), 0);
    auto* target = new HyMorphTarget(targetFile.data());
    auto* morph = new HyMorph;
    // Loading succeeds with no object to check against, so m_valid says nothing about whether the
    // targets fit a particular object; SetTarget finds that out.
    ASSERT_TRUE(target->m_valid);
    EXPECT_EQ(notes_.Take(), Rows{});
    EXPECT_EQ(target->GetTargetList()->count, 2);

    const uint32_t before = Used();
    morph->SetNnObj(bigCube->GetNnObject());
    EXPECT_EQ(morph->SetTarget(target), 0);
    // The code is 68, the one also raised for bad target files, and not the 70 of a morph that
    // lacks an object or memory.
    EXPECT_EQ(notes_.Take(), (Rows{{3, 68}}));
    EXPECT_EQ(morph->GetMorphObject(), nullptr);
    EXPECT_EQ(morph->GetTargetCount(), 0);
    EXPECT_EQ(Used(), before) << "nothing built";

    // The same morph and target work once the object fits, so the refusal left both of them
    // usable.
    morph->SetNnObj(cube->GetNnObject());
    ASSERT_EQ(morph->SetTarget(target), 1);
    EXPECT_EQ(notes_.Take(), Rows{});
    EXPECT_EQ(morph->SetRate(0, 1.0f), 1);
    cube->GetNnObjectWrapper()->CalcMorph(morph, nullptr);
    const auto* copy = static_cast<const NNS_OBJECT*>(morph->GetMorphObject());
    // At rate 1 the sum is base + (2 - base) = 2 whatever the base is, and target 1 adds nothing
    // at rate 0.
    EXPECT_EQ(2.0f, static_cast<const float*>(copy->vtxLists[0].gl->arrays[0].data)[0]) << "target 0 in full";
    for (HyContainer* c : std::initializer_list<HyContainer*>{morph, target, bigCube, cube})
        c->Destroy();
    Flush();
    EXPECT_EQ(Left(), baseline_);
}

// A morph motion whose track takes target 1 from 0 to 1 over frames 0..5.
void CubeMorphTrack(NnImageBuilder& b)
{
    NnMotionDesc morph{8 | NN_MOTION_PLAY_CLAMP, 0, 5, {}};
    // Two keys of frame and value, (0, 0) and (5, 1), for target 1. Halfway between them, at frame
    // 2.5, the weight is 0.5.
    morph.subs.push_back({0x1000000, 2 | NN_MOTION_PLAY_CLAMP, 1, 0, 5, 0, 5, 2, NnKeyBytes().F(0).F(0).F(5).F(1).bytes});
    NnWriteMotion(b, "NLMM", morph);
}

// Counts over the whole log, so clear the log right before the call to be measured.
size_t DrawCalls()
{
    size_t n = 0;
    for (const NnGlCall& c : NnGlCallLog())
        // glDrawElements, glMultiDrawElements ..., and skinned vertices sent one by one.
        n += c.name.find("Draw") != std::string::npos || c.name == "glArrayElement";
    return n;
}

// A shot buffer laid out for a model.
struct ModelShot {
    // Filled with 0x5A instead of 0, so a field that no call has written cannot pass for a real 0.
    // shot and its arrays point into bytes, which must therefore keep its address.
    std::vector<uint8_t> bytes;
    HyNnMatrixShot* shot;
    explicit ModelShot(HyModel* model) : bytes(size_t(HyMatrixShotGetSize(model)), 0x5A)
    {
        shot = reinterpret_cast<HyNnMatrixShot*>(bytes.data());
        HyInitMatrixShot(shot, model);
    }
};

TEST_F(HyModelTest, WrapperMorphsAndDrawsThroughTheMorphContainers)
{
    std::vector<uint32_t> cubeFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); });
    std::vector<uint32_t> targetFile = NnImageOf(CubeTargets);
    std::vector<uint32_t> motionFile = NnImageOf(CubeMorphTrack);
    auto* cube = new HyModel(cubeFile.data(), 0);
    auto* target = new HyMorphTarget(targetFile.data());
    auto* morph = new HyMorphMotion(motionFile.data());
    ASSERT_TRUE(morph->m_valid);
    HyNnObject* wrapper = cube->GetNnObjectWrapper();
    ModelShot s(cube);

    // Nothing before the morph is built, nor without one.
    NnGlCallLog().clear();
    // The five calls get a morph that has no target yet, or none at all; each must return without
    // drawing.
    wrapper->CalcMorphMotion(morph, 2.5f, s.shot);
    wrapper->CalcMorphMotion(nullptr, 2.5f, s.shot);
    wrapper->CalcMorph(nullptr, s.shot);
    wrapper->DrawCalculatedMorphMotion(morph, s.shot, nullptr);
    wrapper->DrawCalculatedMorph(nullptr, s.shot, nullptr);
    EXPECT_EQ(DrawCalls(), 0u);

    morph->SetNnObj(cube->GetNnObject());
    ASSERT_EQ(morph->SetTarget(target), 1);
    wrapper->CalcMorphMotion(morph, 2.5f, s.shot);
    // One slot for each of the three targets. The expected weights come straight from the motion
    // function, run on the same motion record and frame as the wrapper's call.
    float want[3] = {0, 0, 0};
    nnCalcMorphMotion(want, target->GetTargetList(), static_cast<const NNS_MOTION*>(morph->m_handle.morph), 2.5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(morph->m_handle.blend_rates[i], want[i]) << i;
    EXPECT_FLOAT_EQ(morph->m_handle.blend_rates[1], 0.5f) << "target 1 half way";
    // The copy's positions are the renderer's morph of the cube with those weights.
    const NNS_OBJECT* object = cube->GetNnObject();
    const int32_t size = nnCalcMorphObjectBufferSize(object, target->GetTargetList(), 0x3FF);
    // The size is in bytes; size / 4 + 1 words cover it even when it is not a multiple of 4.
    std::vector<uint32_t> ref(size_t(size) / 4 + 1);
    // Init lays the copy out and Calc then writes the blended vertices into it, so both are
    // needed, in this order and with the same target list.
    nnInitMorphObject(ref.data(), object, target->GetTargetList(), 0x3FF);
    nnCalcMorphObject(reinterpret_cast<NNS_OBJECT*>(ref.data()), object, target->GetTargetList(), want, 0x3FF);
    const auto* a = static_cast<const NNS_OBJECT*>(morph->GetMorphObject())->vtxLists[0].gl;
    const auto* b = reinterpret_cast<const NNS_OBJECT*>(ref.data())->vtxLists[0].gl;
    ASSERT_EQ(a->vertexCount, b->vertexCount);
    // The bytes can be compared exactly because both sides morph the same cube with equal weights.
    // The 12 bytes for each vertex are the three floats of a position.
    EXPECT_EQ(0, std::memcmp(a->arrays[0].data, b->arrays[0].data, size_t(a->vertexCount) * 12));

    NnGlCallLog().clear();
    wrapper->DrawCalculatedMorphMotion(morph, s.shot, nullptr);
    EXPECT_GT(DrawCalls(), 0u);
    bool fromCopy = false;
    // The recorder keeps arguments as doubles. The fourth argument of glVertexPointer is the data
    // pointer, so a match with the copy's array shows that the morphed positions were handed to
    // GL.
    for (const NnGlCall& c : NnGlCallLog())
        fromCopy |= c.name == "glVertexPointer" && c.args.size() == 4 && c.args[3] == double(uintptr_t(a->arrays[0].data));
    EXPECT_TRUE(fromCopy) << "the morph copy's positions are drawn";
    for (HyContainer* c : std::initializer_list<HyContainer*>{morph, target, cube})
        c->Destroy();
    Flush();
}

TEST_F(HyModelTest, RagdollDrawPosesThePaletteFromTheMotionAndSkinsThePliableObject)
{
    std::vector<uint32_t> stripFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); });
    std::vector<uint32_t> motionFile = NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); });
    auto* strip = new HyModel(stripFile.data(), 0);
    auto* motion = new HyMotion(motionFile.data());
    ASSERT_NE(strip->GetNnObject(), nullptr);
    ASSERT_NE(motion->GetNnMotion(), nullptr);
    HyNnObject* wrapper = strip->GetNnObjectWrapper();
    const NNS_OBJECT* object = strip->GetNnObject();
    ModelShot s(strip);
    // ModelShot starts with 0x5A everywhere, while wantStatus below starts at 0. Both walks must
    // begin from the same status words for the later comparison to hold.
    std::memset(s.shot->nodeStatus, 0, sizeof(uint32_t) * size_t(s.shot->nodeCount));
    KfMatrixNNGL base;
    nnMakeTranslateMatrix(&base, 0.5f, -2.0f, 3.0f);
    // Node 1 turned a quarter about z by its ragdoll matrix.
    KfMatrixNNGL ragdoll;
    nnMakeUnitMatrix(&ragdoll);
    // Column 0 becomes (0, 1, 0) and column 1 becomes (-1, 0, 0), so the x axis turns onto y.
    ragdoll.m[0] = 0, ragdoll.m[1] = 1, ragdoll.m[4] = -1, ragdoll.m[5] = 0;
    // Node 1, mode 1, ragdoll matrix 0. The record with node -1 ends the table and must be there,
    // as no count is passed.
    const NnRagdollOverride table[] = {{1, 1, 0}, {-1, 0, 0}};

    // The same walk on stacks of the test's own.
    std::vector<NNS_MATRIX> bufA(16), bufB(16), want(size_t(s.shot->paletteCount));
    std::vector<uint32_t> wantStatus(size_t(s.shot->nodeCount), 0);
    NNS_MATRIX_STACK sa{}, sb{};
    nnSetUpMatrixStack(&sa, bufA.data(), 16);
    nnSetUpMatrixStack(&sb, bufB.data(), 16);
    for (float frame : {0.0f, 12.0f}) {
        SCOPED_TRACE(frame);
        NnGlCallLog().clear();
        wrapper->DrawRagDoll(&base, motion->m_nnMotion, frame, s.shot, &ragdoll, table, nullptr);
        EXPECT_GT(DrawCalls(), 0u);
        // wantStatus is not cleared between frames, and neither is the status in the shot, so both
        // walks carry the same words from frame 0 into frame 12.
        nnCalcMatrixPaletteRagdoll(want.data(), wantStatus.data(), object, motion->GetNnMotion(), frame, &base, &sa, 0,
                                   &ragdoll, &sb, table);
        EXPECT_EQ(0, std::memcmp(want.data(), s.shot->palette, want.size() * sizeof(NNS_MATRIX)));
        EXPECT_EQ(0, std::memcmp(wantStatus.data(), s.shot->nodeStatus, wantStatus.size() * 4));
    }
    // The override shows: without it the palette is the motion's own.
    std::vector<NNS_MATRIX> plain(want.size());
    // The shot still holds the palette of the loop's last frame, 12, so the plain motion is posed
    // at 12 too; otherwise the frame alone could make the difference.
    ASSERT_EQ(nnCalcMatrixPaletteMotion(plain.data(), nullptr, object, motion->GetNnMotion(), 12.0f, &base, &sa, 0), 1);
    EXPECT_NE(0, std::memcmp(plain.data(), s.shot->palette, plain.size() * sizeof(NNS_MATRIX)));

    // With a pliable object it is skinned from that palette, unless held back.
    const int32_t size = nnCalcPliableObjectBufferSize(object, 0);
    ASSERT_GT(size, 0);
    // Two objects laid out alike: buf is skinned by the wrapper, ref by a direct call to the
    // renderer.
    std::vector<uint32_t> buf(size_t(size) / 4 + 1), ref(size_t(size) / 4 + 1);
    ASSERT_EQ(size, nnInitPliableObject(buf.data(), object, 0));
    nnInitPliableObject(ref.data(), object, 0);
    auto* pliable = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
    const std::vector<uint32_t> before = buf;
    // The draw flags are not tied to one wrapper, so they are saved here and put back after the
    // draw that changes them.
    const uint64_t flags = HyNnObjectGetDrawFlag();
    // The first argument masks the bits to keep and the second gives the bits to set: here all are
    // kept and one is added, while the restoring call keeps none and sets the saved value.
    _hyNnObjectSetDrawFlag(~0ULL, HY_NNOBJ_DRAWFLAG_NO_PLIABLE);
    wrapper->DrawRagDoll(&base, motion->m_nnMotion, 12.0f, s.shot, &ragdoll, table, pliable);
    EXPECT_EQ(before, buf) << "held back by bit 34";
    _hyNnObjectSetDrawFlag(0, flags);
    wrapper->DrawRagDoll(&base, motion->m_nnMotion, 12.0f, s.shot, &ragdoll, table, pliable);
    // Reads the palette that the draw has just left in the shot, so ref is skinned from the same
    // input as buf.
    nnCalcPliableObject(reinterpret_cast<NNS_PLIABLEOBJ*>(ref.data()), s.shot->palette, 0);
    const NNS_VTXLIST_GL_DESC* a = pliable->vtxLists[0].gl;
    const NNS_VTXLIST_GL_DESC* b = reinterpret_cast<NNS_PLIABLEOBJ*>(ref.data())->vtxLists[0].gl;
    ASSERT_EQ(a->dataSize, b->dataSize);
    // Only vertex data are compared, since the two objects hold pointers into different buffers.
    EXPECT_EQ(0, std::memcmp(a->data, b->data, size_t(a->dataSize)));
    EXPECT_NE(before, buf);

    // A wrapper without an object poses and draws nothing.
    HyNnObject empty;
    const std::vector<uint8_t> kept = s.bytes;
    NnGlCallLog().clear();
    empty.DrawRagDoll(&base, motion->m_nnMotion, 12.0f, s.shot, &ragdoll, table, pliable);
    EXPECT_EQ(kept, s.bytes);
    EXPECT_TRUE(NnGlCallLog().empty());
    strip->Destroy();
    motion->Destroy();
    Flush();
}

TEST_F(HyModelTest, ShotsFromModelAndMotionContainers)
{
    std::vector<uint32_t> stripFile = NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); });
    std::vector<uint32_t> motionFile = NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); });
    std::vector<uint32_t> wrongFile = NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); });
    auto* strip = new HyModel(stripFile.data(), 0);
    auto* motion = new HyMotion(motionFile.data());
    auto* noModel = new HyModel(wrongFile.data(), 0);  // a file without an object
    auto* noMotion = new HyMotion(stripFile.data());   // a file without a motion
    // Drops the notifications raised by the two containers that are meant to fail.
    notes_.Take();
    const NNS_OBJECT* o = strip->GetNnObject();
    const NNS_MOTION* m = motion->GetNnMotion();
    ASSERT_NE(o, nullptr);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(noModel->GetNnObject(), nullptr);
    ASSERT_EQ(noMotion->GetNnMotion(), nullptr);

    EXPECT_EQ(HyMatrixShotGetSize(strip), HyMatrixShotGetSize(o));
    EXPECT_EQ(HyPostureShotGetSize(strip), HyPostureShotGetSize(o));
    // Without an object the size is 0, which a caller can test before it allocates and lays out a
    // shot.
    EXPECT_EQ(HyMatrixShotGetSize(noModel), 0);
    EXPECT_EQ(HyPostureShotGetSize(noModel), 0);

    // Each container form poses like the form over the records it holds.
    ModelShot got(strip), want(strip);
    std::vector<uint8_t> pg(size_t(HyPostureShotGetSize(strip))), pw(pg.size());
    auto* postGot = reinterpret_cast<HyPostureShot*>(pg.data());
    auto* postWant = reinterpret_cast<HyPostureShot*>(pw.data());
    HyInitPostureShot(postGot, strip);
    HyInitPostureShot(postWant, o);
    auto same = [&](const char* what) {
        // Only the node matrices are compared: the headers hold pointers into their own buffers
        // and cannot be equal.
        EXPECT_EQ(0, std::memcmp(got.shot->nodes, want.shot->nodes, sizeof(KfMatrixNNGL) * size_t(o->nodeCount))) << what;
    };
    auto samePosture = [&](const char* what) {
        EXPECT_EQ(0, std::memcmp(postGot->trs, postWant->trs, sizeof(NNS_TRS) * size_t(o->nodeCount))) << what;
    };
    EXPECT_EQ(1, HyPostureShotMakeByMotion(postGot, strip, motion, 7.5f));
    HyPostureShotMakeByMotion(postWant, o, m, 7.5f);
    samePosture("posture by motion");
    EXPECT_EQ(1, HyPostureShotMakeByModel(postGot, strip));
    HyPostureShotMakeByModel(postWant, o);
    samePosture("posture by model");
    EXPECT_EQ(1, HyPostureShotMakeByMotionLink(postGot, strip, motion, 3.0f, motion, 20.0f, 0.25f));
    HyPostureShotMakeByMotionLink(postWant, o, m, 3.0f, m, 20.0f, 0.25f);
    samePosture("posture by motion link");
    // Source and destination are the same posture here, so each result depends on the one before.
    // Both sides must go through the same calls in the same order, or the later comparisons fail.
    EXPECT_EQ(1, HyPostureShotMakeByPostureShotLink(postGot, strip, postGot, motion, 9.0f, 0.5f));
    HyPostureShotMakeByPostureShotLink(postWant, o, postWant, m, 9.0f, 0.5f);
    samePosture("posture by posture link");
    EXPECT_EQ(1, HyPostureShotMakeByMotionBlend(postGot, strip, postGot, motion, 4.0f));
    HyPostureShotMakeByMotionBlend(postWant, o, postWant, m, 4.0f);
    samePosture("posture by blend");

    // The matrix builders that take a model or motions return 0 on success, while the two that
    // start from a posture return 1, so there is no common success value to test for.
    EXPECT_EQ(0, HyMatrixShotMakeByModel(got.shot, strip, nullptr));
    HyMatrixShotMakeByModel(want.shot, o, nullptr);
    same("by model");
    EXPECT_EQ(0, HyMatrixShotMakeByMotion(got.shot, strip, motion, 7.5f, nullptr));
    HyMatrixShotMakeByMotion(want.shot, o, m, 7.5f, nullptr);
    same("by motion");
    EXPECT_EQ(0, HyMatrixShotMakeByMotionLink(got.shot, strip, motion, 3.0f, motion, 20.0f, 0.25f, nullptr));
    HyMatrixShotMakeByMotionLink(want.shot, o, m, 3.0f, m, 20.0f, 0.25f, nullptr);
    same("by motion link");
    EXPECT_EQ(1, HyMatrixShotMakeByPostureShot(got.shot, strip, postGot, nullptr));
    HyMatrixShotMakeByPostureShot(want.shot, o, postWant, nullptr);
    same("by posture");
    EXPECT_EQ(1, HyMatrixShotMakeByPostureShotLink(got.shot, strip, postGot, motion, 11.0f, 0.5f));
    HyMatrixShotMakeByPostureShotLink(want.shot, o, postWant, m, 11.0f, 0.5f);
    same("by posture link");

    // A model without an object or a motion that is not valid leaves the shots as they were.
    const std::vector<uint8_t> shotBefore = got.bytes, postureBefore = pg;
    EXPECT_EQ(0, HyMatrixShotMakeByModel(got.shot, noModel, nullptr));
    EXPECT_EQ(0, HyMatrixShotMakeByMotion(got.shot, strip, noMotion, 1.0f, nullptr));
    EXPECT_EQ(0, HyMatrixShotMakeByMotion(got.shot, strip, nullptr, 1.0f, nullptr));
    // A link needs both of its motions: here the second is the bad one, and in the posture link
    // further down the first.
    EXPECT_EQ(0, HyMatrixShotMakeByMotionLink(got.shot, strip, motion, 1.0f, noMotion, 2.0f, 0.5f, nullptr));
    EXPECT_EQ(0, HyMatrixShotMakeByPostureShot(got.shot, noModel, postGot, nullptr));
    EXPECT_EQ(0, HyMatrixShotMakeByPostureShotLink(got.shot, strip, postGot, noMotion, 1.0f, 0.5f));
    EXPECT_EQ(0, HyPostureShotMakeByModel(postGot, noModel));
    EXPECT_EQ(0, HyPostureShotMakeByMotion(postGot, strip, noMotion, 1.0f));
    EXPECT_EQ(0, HyPostureShotMakeByMotionLink(postGot, strip, noMotion, 1.0f, motion, 2.0f, 0.5f));
    EXPECT_EQ(0, HyPostureShotMakeByPostureShotLink(postGot, noModel, postGot, motion, 1.0f, 0.5f));
    EXPECT_EQ(0, HyPostureShotMakeByMotionBlend(postGot, strip, postGot, noMotion, 1.0f));
    // Init with a model that has no object must not write anything, so the pointers of the earlier
    // layout stay in force.
    HyInitMatrixShot(got.shot, noModel);
    HyInitPostureShot(postGot, noModel);
    EXPECT_EQ(shotBefore, got.bytes);
    EXPECT_EQ(postureBefore, pg);
    for (HyContainer* c : std::initializer_list<HyContainer*>{strip, motion, noModel, noMotion})
        c->Destroy();
    Flush();
}

} // namespace
