// Model essences and the "NLIF" factory without a display: GL calls go to a
// recording table, so the drawable copy's buffers get no names, which leaves its
// data where the copy points.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nn/SpkDataTransfer.h"
#include "nn/SpkEssence.h"
#include "nn/SpkNnu.h"
#include "nn/SpkServer.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fixtures/NnImageOf.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnMorphCube.h"
#include "tests/fixtures/NnSpChunk.h"
#include "tests/fixtures/NnStdShaderRecord.h"
#include "tests/nn/SpkArena.h"

namespace {

// A cube with two targets that replace its positions.
void MorphCube(NnImageBuilder& b)
{
    // The object is main record 0 and the target list record 1; the tests look both up by these
    // numbers.
    NnWriteObject(b, NnUnitCube());
    NnWriteMorphTargets(b, {NnCubePositionTarget(2.0f), NnCubePositionTarget(2.0f)});
}

void TexturedCube(NnImageBuilder& b)
{
    // The writing order fixes the record numbers used below: texture list 0, object 1, node names
    // 2.
    NnWriteTexFileList(b, 3);
    NnWriteObject(b, NnUnitCube());
    NnWriteNodeNames(b, NND_NODENAME_SORT_INDEX, {{0, "root"}});
}

// Runs the essences on the arena heap with a shader manager of its own. Most tests count used heap
// blocks before and after an essence's life, so the count has to be taken before the new, and
// anything else still allocated shows up in it.
class SpkEssenceModelTest : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        // Room for 256 profiles, sized by the library's own calculation and passed to the manager
        // as raw memory.
        manager_.assign(size_t(nnCalcShaderManageBufferSizeGL(256)), 0);
        nnConfigureShaderGL(&config, manager_.data(), 256);
        // In mode 1 a model only registers its shader profiles. In mode 0 attaching would also try
        // to build them, which needs the shader sources.
        SpkSetBuildShaderSynchMode(1);
    }
    void TearDown() override
    {
        SpkSetBuildShaderSynchMode(0);
        SpkArenaTest::TearDown();
    }
    // Counts the blocks in use on the layer's heap. Equal counts before and after mean that an
    // essence gave back all it took.
    static uint32_t UsedBlocks()
    {
        IzHeapStatus st;
        _gpSpkHeap->GetStatus(&st, 0);
        return st.used_count;
    }
    // The number of registered profiles that still wait to be built. The two outputs are required
    // by the call but not used.
    static int Pending()
    {
        int built = 0, registered = 0;
        return nnaGetShaderBuildNum(&built, &registered);
    }

    // The shader manager works inside this buffer, so it must not be resized or freed while a test
    // runs.
    std::vector<uint8_t> manager_;
    NnGlRecorder gl_;
};

TEST_F(SpkEssenceModelTest, FactoryMakesTheEssenceOfTheFilesClass)
{
    // The factory decides by what the image contains. A motion essence still carries the base tag
    // until its data is attached, so the motions are told apart by m_kind, while a model has its
    // own tag from the start.
    struct Case {
        const char* name;
        std::function<void(NnImageBuilder&)> write;
        uint32_t tag;  // the essence's tag before its data is attached; 0: no essence
        uint32_t motionKind;
    } const cases[] = {
        {"model", TexturedCube, SPK_TAG_ESSENCE_MODEL, 0},
        {"node motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); },
         SPK_TAG_ESSENCE_BASE, SPK_MOTION_NODE},
        {"morph motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMM", NnMotionDesc{8, 0, 5, {}}); },
         SPK_TAG_ESSENCE_BASE, SPK_MOTION_MORPH},
        {"material motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMA", NnMotionDesc{16, 0, 5, {}}); },
         SPK_TAG_ESSENCE_BASE, SPK_MOTION_MATERIAL},
        {"camera alone", [](NnImageBuilder& b) { NnWriteUpVectorCamera(b); }, 0, 0},
        {"texture list alone", [](NnImageBuilder& b) { NnWriteTexFileList(b, 1); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NnSpChunk chunk(NnImageOf(c.write));
        SpkEssenceBase* e = SetUpNNDataInstance(chunk.chunk());
        // A camera or a texture list without a motion or an object is valid data but has no
        // essence class of its own.
        if (c.tag == 0) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(InArena(e));
        EXPECT_EQ(e->m_tag, c.tag);
        EXPECT_EQ(e->GetMatchingId(), SPK_ID_NXIF);
        if (auto* m = dynamic_cast<SpkEssenceMotion*>(e)) {
            EXPECT_EQ(m->m_kind, c.motionKind);
        }
        // The factory attaches nothing.
        EXPECT_EQ(e->m_status & SPK_STATUS_DATA_ATTACHED, 0);
        EXPECT_EQ(e->AttachChunkData(chunk.chunk()), 1);
        delete e;
    }
    // A motion that comes with the camera or light it moves gets a class of its own, so these rows
    // are checked by type and not by tag.
    struct {
        const char* name;
        std::function<void(NnImageBuilder&)> write;
        bool camera;
    } const others[] = {{"camera motion",
                         [](NnImageBuilder& b) {
                             NnWriteUpVectorCamera(b);
                             NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
                         },
                         true},
                        {"light motion",
                         [](NnImageBuilder& b) {
                             NnWriteKindRecord(b, "NLLI", 1, std::vector<float>(9, 0.5f));
                             NnWriteMotion(b, "NLML", NnMotionDesc{4, 0, 5, {}});
                         },
                         false}};
    for (const auto& c : others) {
        SCOPED_TRACE(c.name);
        NnSpChunk chunk(NnImageOf(c.write));
        SpkEssenceBase* e = SetUpNNDataInstance(chunk.chunk());
        // Both sides are booleans, so "not equal to not camera" means that the cast succeeds
        // exactly when the row is a camera. The next check is the mirror image for lights.
        EXPECT_NE(dynamic_cast<SpkEssenceCameraMotion*>(e) != nullptr, !c.camera);
        EXPECT_NE(dynamic_cast<SpkEssenceLightData*>(e) != nullptr, c.camera);
        delete e;
    }
    // While the layer is stopped there is no heap: no essence.
    SpkExitCorvennaSystem();
    NnSpChunk chunk(NnImageOf(TexturedCube));
    EXPECT_EQ(SetUpNNDataInstance(chunk.chunk()), nullptr);
    // Started again on the same arena, so that TearDown finds the layer running as it does after
    // the other tests.
    SpkInitCorvennaSystem(arena_, kArenaSize);
}

TEST_F(SpkEssenceModelTest, TheVMLSetupRegistersTheFactoryForNLIF)
{
    auto* essences = new SpkEssenceServer;
    ASSERT_NE(essences, nullptr);
    // The spangle server may be null; the essence factory is registered all the same.
    EXPECT_EQ(SpkSetupCorvennaVMLSystem(essences, nullptr), 1);
    // The key is "NLIF" with 'N' in the highest byte.
    EXPECT_EQ(essences->_GetEssenceSetup(0x4E4C4946u), &SetUpNNDataInstance);
    EXPECT_EQ(essenceModel_GetMatchingID(), 0x4E4C4946u);
    // The set-up also hangs the pre-branch callback; a second set-up would add it again.
    SpkExitCorvennaVMLSystem();
    delete essences;
}

TEST_F(SpkEssenceModelTest, PlainModelDrawsABufferCopyAndRegistersItsProfilesThroughTheList)
{
    NnSpChunk chunk(NnImageOf(TexturedCube));
    // Taken before the essence is created, so the comparison at the end covers the essence object
    // as well as its work areas.
    const uint32_t before = UsedBlocks();
    const int profiles = nnGetCurrentShaderProfileNumberGL();
    auto* e = new SpkEssenceModel;
    ASSERT_EQ(e->AttachChunkData(chunk.chunk()), 1);
    EXPECT_EQ(e->m_tag, SPK_TAG_ESSENCE_MODEL);
    EXPECT_NE(e->m_status & SPK_STATUS_DATA_ATTACHED, 0);
    EXPECT_EQ(e->m_external, 0u);
    // These pointers lead straight into the chunk: nothing is copied, so the chunk must outlive
    // the essence.
    EXPECT_EQ(static_cast<void*>(e->m_texFileList), chunk.MainRecord(0));
    EXPECT_EQ(static_cast<void*>(e->m_sourceObject), chunk.MainRecord(1));
    EXPECT_EQ(static_cast<void*>(e->m_nodeNames), chunk.MainRecord(2));
    EXPECT_EQ(e->m_texFileList->count, 3);
    ASSERT_NE(e->m_drawObject, nullptr);
    // Without morph targets the essence draws a copy on the heap and leaves the object in the
    // chunk as its source.
    EXPECT_NE(e->m_drawObject, e->m_sourceObject);
    EXPECT_TRUE(InArena(e->m_drawObject));
    // Masked and compared with the whole value, so both flag bits must be set and not just one.
    EXPECT_EQ(e->m_drawObject->flags & 0x1000080u, 0x1000080u);
    EXPECT_EQ(e->m_morphTargets, nullptr);
    EXPECT_EQ(e->m_morphObject, nullptr);
    EXPECT_EQ(e->m_morphWeights, nullptr);
    // The cube's fixed-function material gives one profile for both default pairs.
    EXPECT_GT(nnGetCurrentShaderProfileNumberGL(), profiles);
    // Every work area must come from the arena. A null pointer would fail here too, since this
    // model has a node.
    for (const void* p : {static_cast<const void*>(e->m_paletteObject), static_cast<const void*>(e->m_paletteView),
                          static_cast<const void*>(e->m_nodeStatus), static_cast<const void*>(e->m_trsPose),
                          static_cast<const void*>(e->m_trsBlendA), static_cast<const void*>(e->m_trsBlendB),
                          static_cast<const void*>(e->m_nodeMatrices)})
        EXPECT_TRUE(InArena(p));
    // Attached twice: refused, the first data kept.
    NnSpChunk other(NnImageOf(TexturedCube));
    NNS_OBJECT* draw = e->m_drawObject;
    // A second attach has to be refused before it changes anything; otherwise the first copy and
    // its work areas would be lost without being freed.
    EXPECT_EQ(e->AttachChunkData(other.chunk()), 0);
    EXPECT_EQ(e->m_drawObject, draw);
    EXPECT_EQ(static_cast<void*>(e->m_sourceObject), chunk.MainRecord(1));
    gl_.Clear();
    delete e;
    // Destruction frees the copy and every work area, and deletes the copy's buffers.
    EXPECT_EQ(UsedBlocks(), before);
}

TEST_F(SpkEssenceModelTest, MorphingModelDrawsItsSourceAndBuildsAMorphObject)
{
    NnSpChunk chunk(NnImageOf(MorphCube));
    const uint32_t before = UsedBlocks();
    auto* e = new SpkEssenceModel;
    ASSERT_EQ(e->AttachChunkData(chunk.chunk()), 1);
    // With morph targets no buffer copy is made: the source itself is the draw object, and the
    // morph object is the separate one on the heap.
    EXPECT_EQ(e->m_drawObject, e->m_sourceObject);
    EXPECT_EQ(static_cast<void*>(e->m_morphTargets), chunk.MainRecord(1));
    ASSERT_NE(e->m_morphObject, nullptr);
    EXPECT_TRUE(InArena(e->m_morphObject));
    EXPECT_NE(static_cast<NNS_OBJECT*>(e->m_morphObject)->flags & 0x100u, 0u);
    ASSERT_NE(e->m_morphWeights, nullptr);
    // One weight for each of the two targets, both starting at 0, so the model begins in its
    // authored shape.
    EXPECT_EQ(e->m_morphWeights[0], 0.0f);
    EXPECT_EQ(e->m_morphWeights[1], 0.0f);
    delete e;
    EXPECT_EQ(UsedBlocks(), before);
    // The source object lies in the chunk: it is still whole.
    EXPECT_EQ(static_cast<NNS_OBJECT*>(chunk.MainRecord(0))->nodeCount, 1);
}

TEST_F(SpkEssenceModelTest, ModelWithoutNodesGetsPalettesOnly)
{
    // No nodes and no matrices. The attach still succeeds: the two palettes are allocated
    // regardless, while the arrays sized by node count stay null, so code using them has to allow
    // for that.
    NnObjectDesc empty;
    empty.matrixCount = 0;
    NnSpChunk chunk(NnImageOf([&](NnImageBuilder& b) { NnWriteObject(b, empty); }));
    auto* e = new SpkEssenceModel;
    ASSERT_EQ(e->AttachChunkData(chunk.chunk()), 1);
    EXPECT_NE(e->m_paletteObject, nullptr);
    EXPECT_NE(e->m_paletteView, nullptr);
    EXPECT_EQ(e->m_nodeStatus, nullptr);
    EXPECT_EQ(e->m_trsPose, nullptr);
    EXPECT_EQ(e->m_trsBlendA, nullptr);
    EXPECT_EQ(e->m_trsBlendB, nullptr);
    EXPECT_EQ(e->m_nodeMatrices, nullptr);
    delete e;
}

TEST_F(SpkEssenceModelTest, RefusedOrUnfittingDataLeavesTheEssenceEmpty)
{
    // A checker refusal: nothing relocated, nothing attached.
    NnSpChunk bad(NnImageOf(TexturedCube));
    // Overwrites one word near the end of the image with its neighbour, which is enough for the
    // checker to refuse it.
    bad.words.end()[-5] = bad.words.end()[-6];
    // Copied after the damage and before the attach, so an equal comparison shows that the refused
    // image was not touched.
    const std::vector<uint32_t> words = bad.words;
    auto* e = new SpkEssenceModel;
    EXPECT_EQ(e->AttachChunkData(bad.chunk()), 0);
    EXPECT_EQ(bad.words, words);
    EXPECT_EQ(e->m_status & SPK_STATUS_DATA_ATTACHED, 0);
    // A file without an object.
    NnSpChunk motion(NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }));
    // The same essence is used for all three failures, which also shows that a refused attach
    // leaves it fit for another try.
    EXPECT_EQ(e->AttachChunkData(motion.chunk()), 0);
    EXPECT_EQ(e->m_sourceObject, nullptr);

    // The heap cannot hold the work areas: whatever was taken is given back.
    const uint32_t before = UsedBlocks();
    IzHeapStatus st;
    _gpSpkHeap->GetStatus(&st, 0);
    // Takes nearly all of the largest free block, so the work areas of a 40-node model cannot fit
    // in what is left.
    void* filler = SpkHeapAlloc(st.free_largest - 1024, 0);
    ASSERT_NE(filler, nullptr);
    NnObjectDesc big = NnUnitCube();
    // Forty copies of the cube's node, of which only the first keeps its matrix; the others get
    // -1. With every parent set to 0, the first is the root and the other 39 are its children.
    big.nodes.resize(40, big.nodes[0]);
    for (size_t i = 1; i < big.nodes.size(); ++i) {
        big.nodes[i].matrixId = -1;
    }
    std::vector<int16_t> parents(big.nodes.size(), 0);
    parents[0] = -1;
    NnLinkNodes(big.nodes, parents);
    NnSpChunk chunk(NnImageOf([&](NnImageBuilder& b) { NnWriteObject(b, big); }));
    EXPECT_EQ(e->AttachChunkData(chunk.chunk()), 0);
    EXPECT_EQ(e->m_drawObject, nullptr);
    EXPECT_EQ(e->m_sourceObject, nullptr);
    EXPECT_EQ(e->m_paletteObject, nullptr);
    // Only the filler has been added: every block taken before the allocation failed was given
    // back.
    EXPECT_EQ(UsedBlocks(), before + 1);
    SpkHeapFree(filler, 0);
    delete e;
    EXPECT_EQ(UsedBlocks(), before - 1);
}

TEST_F(SpkEssenceModelTest, ModelDataOfTheFrameworkStaysTheFrameworks)
{
    NnImageBuilder b;
    MorphCube(b);
    std::vector<uint32_t> image = b.Build();
    NNS_OBJECT* object = nullptr;
    NNS_MORPHTARGETLIST* targets = nullptr;
    // The object and targets are set up here, outside the essence, and point into image, which
    // stays with the test.
    nnuBinSetUpObject(&object, nullptr, image.data());
    smpBinSetUpMorphTargetList2(&targets, image.data());
    ASSERT_TRUE(object && targets);
    // Copied after the set-up calls, so that later differences could only come from the essence.
    const std::vector<uint32_t> words = image;

    const uint32_t before = UsedBlocks();
    NNS_TEXFILELIST texFiles{2, nullptr};
    auto* e = new SpkEssenceModel;
    const int profiles = nnGetCurrentShaderProfileNumberGL();
    ASSERT_EQ(e->AttachModelData(object, targets, &texFiles), 1);
    // This mark separates borrowed data from the essence's own. The object is drawn as it is,
    // without a buffer copy, and is left alone on deletion.
    EXPECT_EQ(e->m_external, 1u);
    EXPECT_EQ(e->m_drawObject, object);
    EXPECT_EQ(e->m_morphTargets, targets);
    EXPECT_EQ(e->m_texFileList, &texFiles);
    EXPECT_NE(e->m_morphObject, nullptr);
    EXPECT_NE(e->m_morphWeights, nullptr);
    EXPECT_NE(e->m_trsPose, nullptr);
    // The morph object's profiles under (0, 0) only.
    EXPECT_GT(nnGetCurrentShaderProfileNumberGL(), profiles);
    // Refused as a second attach, and the null targets passed here do not replace the ones already
    // held.
    EXPECT_EQ(e->AttachModelData(object, nullptr, nullptr), 0);
    EXPECT_EQ(e->m_morphTargets, targets);
    // Cleared just before the delete, so the calls checked below are those of the destruction
    // alone.
    gl_.Clear();
    delete e;
    // Only the essence's own work areas went; the framework's object and its
    // buffers are untouched.
    EXPECT_EQ(UsedBlocks(), before);
    EXPECT_EQ(image, words);
    for (const NnGlCall& c : gl_.Calls())
        EXPECT_NE(c.name, std::string("glDeleteBuffers"));
}

TEST_F(SpkEssenceModelTest, BuildModeZeroBuildsTheNewProfilesFromTheRegisteredSources)
{
    NnStdShaderRecord sources;

    // Mode 1: models only register.
    NnSpChunk first(NnImageOf([](NnImageBuilder& b) { NnWriteObject(b, NnEveryLayout()); }));
    // The sources are found by this name, so attaching and detaching the record switches them on
    // and off for the models that follow.
    SpkTransferAttachData(&sources.record, "STD_SHADER_DATA_BUFF", 0, 0);
    auto* waiting = new SpkEssenceModel;
    ASSERT_EQ(waiting->AttachChunkData(first.chunk()), 1);
    EXPECT_GT(Pending(), 0);

    // Mode 0 without the record: skipped.
    SpkSetBuildShaderSynchMode(0);
    SpkTransferDetachData("STD_SHADER_DATA_BUFF");
    NnSpChunk second(NnImageOf(TexturedCube));
    // The attach succeeds even though nothing can be built: missing sources leave the profiles
    // waiting and do not fail the model.
    auto* skipped = new SpkEssenceModel;
    ASSERT_EQ(skipped->AttachChunkData(second.chunk()), 1);
    EXPECT_GT(Pending(), 0);

    // Mode 0 with it: everything pending is built before the attach returns.
    nnSetGlTable(&NnGlCompilingTable());
    SpkTransferAttachData(&sources.record, "STD_SHADER_DATA_BUFF", 0, 0);
    NnSpChunk third(NnImageOf(MorphCube));
    auto* built = new SpkEssenceModel;
    ASSERT_EQ(built->AttachChunkData(third.chunk()), 1);
    // Zero covers more than the third model: the profiles left waiting by the first two are built
    // in the same pass.
    EXPECT_EQ(Pending(), 0);
    nnSetGlTable(&nn_gl_recorder::kTable);
    delete waiting;
    delete skipped;
    delete built;
}

} // namespace
