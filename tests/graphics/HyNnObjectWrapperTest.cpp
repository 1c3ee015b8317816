// The model object wrapper without a display: set-up from a file, the copies it can
// make, the palette calculations and the skip rule, and the global drawing state.
#include <gtest/gtest.h>

#include "graphics/HyNnObject.h"
#include "graphics/HyNnStandardShader.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Shader/nnShader.h"
#include "system/IzHeap.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnRelocatedImage.h"
#include "tests/fixtures/NnShaderManagerScope.h"
#include "tests/graphics/GraphicsKit.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Ends a flag table. SetTable writes it after the last entry.
constexpr unsigned long long kEnd = 0xFFFFFFFFFFFFFFFFULL;
// Eight slots hold at most seven entries and the end mark. The array is static because the
// framework keeps the pointer and does not copy the entries.
unsigned long long g_table[8] = {0, kEnd};

// Every test starts with this file's small flag table and builds left for later, and
// gives the framework back the table and mode it found (other files of the program
// test the defaults).
class ShaderTableState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Table and mode are read before they are replaced, so that TearDown can hand back what
        // was there.
        savedTable_ = HyNnGetShaderFlagTable();
        savedMode_ = HyNnGetBuildShaderSynchMode();
        HyNnSetShaderFlagTable(g_table);
        HyNnSetBuildShaderSynchMode(1);
    }
    void TearDown() override
    {
        HyNnSetShaderFlagTable(savedTable_);
        HyNnSetBuildShaderSynchMode(savedMode_);
    }

private:
    unsigned long long* savedTable_ = nullptr;
    unsigned int savedMode_ = 0;
};
using HyNnObjectState = ShaderTableState;

// The wrapper's words as the program starts, taken before any test runs (they are
// constant-initialised); tests of other files change them while they render.
const uint64_t g_FragmentLightFlagAtStart = HyNnGetShaderFragmentLightFlag();
// These globals are set before main, so they show the starting values whatever order the tests run
// in.
const unsigned g_CalcMtxFlagAtStart = HyNnObjectGetCalcMtxFlag();
const unsigned g_DuplicateFlagAtStart = HyNnObjectGetDuplicateFlag();
using HyNnObjectSetup = ShaderTableState;
using HyNnObjectCalc = ShaderTableState;
using HyNnObjectCopies = ShaderTableState;
using HyNnObjectStacks = ShaderTableState;
using HyNnObjectPliable = ShaderTableState;

} // namespace
namespace {

// Rewrites the installed table in place, so the next model set up sees the new entries without
// another HyNnSetShaderFlagTable call. The length is not checked: pass no more than seven entries.
void SetTable(std::initializer_list<unsigned long long> entries)
{
    size_t i = 0;
    for (unsigned long long e : entries)
        g_table[i++] = e;
    g_table[i] = kEnd;
}

// A texture list of three before the object, the object of every layout, its
// morph targets, and motions of every kind after it.
NnImageBuilder ModelFile()
{
    // The order fixes the chunk indices used below, 0 for the texture list and 1 for the object.
    // The list has to come first because the object reader does not look past the object.
    NnImageBuilder b;
    NnWriteTexFileList(b, 3);
    NnWriteEveryChunk(b);
    return b;
}

// An image with its builder. The wrapper points straight into words, so a File has to outlive the
// objects and motions made from it. Give each wrapper a File of its own, since set-up relocates
// the image in place.
struct File {
    NnImageBuilder b;
    std::vector<uint32_t> words;
    // Members are initialised in the order they are declared, so b is filled before words is built
    // from it.
    explicit File(NnImageBuilder builder) : b(std::move(builder)), words(b.Build())
    {
        EXPECT_EQ(1, nnCheckBinImage(words.data(), uint32_t(words.size() * 4)));
    }
    uint8_t* First() { return reinterpret_cast<uint8_t*>(words.data()) + b.FirstDataOffset(); }
    void* Main(int chunk) { return First() + b.PayloadOffset(chunk, 0); }
    // The stored object's type word (chunk 1 of ModelFile).
    uint32_t& ObjectFlags() { return words[(b.FirstDataOffset() + b.PayloadOffset(1, 0) + 68) / 4]; }
};

// A matrix shot in a buffer of the size the object asks for. Node and palette matrices lie inside
// bytes, so comparing bytes before and after a call shows whether anything was calculated. Do not
// copy a ShotBuf: shot would still point into the first buffer.
struct ShotBuf {
    std::vector<uint8_t> bytes;
    HyNnMatrixShot* shot;
    explicit ShotBuf(const NNS_OBJECT* o) : bytes(size_t(HyMatrixShotGetSize(o)), 0x5A)
    {
        shot = reinterpret_cast<HyNnMatrixShot*>(bytes.data());
        HyInitMatrixShot(shot, o);
    }
};

// A global heap with no room left: every allocation fails while it lives.
class HeapGone {
public:
    HeapGone() : heap_(area_, sizeof area_, 16)
    {
        IzHeapSetGlobal(&heap_);
        // Takes 16-byte blocks until the heap refuses. They are never freed one by one and go away
        // with area_.
        while (IzHeapAlloc(16, 0) != nullptr) {
        }
    }
    // Leaves no global heap set and does not bring back an earlier one, so this scope must not be
    // used inside a test that installs its own heap.
    ~HeapGone() { IzHeapSetGlobal(nullptr); }

private:
    // Declared before heap_, which is constructed on top of it.
    alignas(16) uint8_t area_[512];
    IzHeap heap_;
};

// The renderer's shader manager, so that profiles can be registered.
using ShaderManager = NnShaderManagerScope;

// Profiles registered and not built yet.
int Pending()
{
    int built = 0, registered = 0;
    // The two outputs are required by the call but not used here; the return value is the number
    // still waiting.
    return nnaGetShaderBuildNum(&built, &registered);
}

// Clears the profiles first, so the result counts this model's alone. The wrapper has relocated
// the file afterwards, so a File is good for one call.
int Registered(File& f, unsigned bind = 0)
{
    nnClearShaderProfilesGL();
    HyNnObject o(f.words.data(), bind);
    return nnGetCurrentShaderProfileNumberGL();
}

} // namespace

TEST_F(HyNnObjectState, SettersKeepAndSet)
{
    EXPECT_EQ(0x307u, HyNnObjectGetDrawType());
    // The first argument is the mask of bits to keep, the second is ORed in: (0x307 & ~7) | 2 =
    // 0x302. A mask of 0 replaces the whole word.
    HyNnObjectSetDrawType(~7u, 2);
    EXPECT_EQ(0x302u, HyNnObjectGetDrawType());
    HyNnObjectSetDrawType(0, 0x307);
    EXPECT_EQ(0u, HyNnObjectGetCsFlag());
    EXPECT_EQ(0x11u, HyNnObjectSetCsFlag(0, 0x11));
    // Returns the new word: (0x11 & 0x10) | 0 = 0x10.
    EXPECT_EQ(0x10u, HyNnObjectSetCsFlag(0x10, 0));
    EXPECT_EQ(0x10u, HyNnObjectGetCsFlag());

    EXPECT_EQ(0xF0000u, g_FragmentLightFlagAtStart);
    // Two bits are kept of each number, the first in bits 16 and 17, the second in 18 and 19. So 5
    // is stored as 1, and 1 << 16 plus 2 << 18 gives 0x90000.
    HyNnSetShaderFragmentLightNum(5, 2);
    EXPECT_EQ(0x90000u, HyNnGetShaderFragmentLightFlag());
    int a = -1, b = -1;
    EXPECT_EQ(0, HyNnGetShaderFragmentLightNum(&a, &b));
    EXPECT_EQ(1, a);
    EXPECT_EQ(0, b) << "never read back";

    HyNnSetShaderFragmentLightNum(3, 3); // all four lights again, as at start

    EXPECT_EQ(1u, g_CalcMtxFlagAtStart);
    EXPECT_EQ(0u, g_DuplicateFlagAtStart);
}

TEST_F(HyNnObjectState, SkipRuleAndCalcKeepingTheEarlierPalette)
{
    struct Case {
        unsigned calc, duplicate, kinds, drawType, expect;
    };
    // The answer is 0, keep the earlier palette, when calc is 0, duplicate is exactly 1 and the
    // object has a kind bit that the draw type lacks. For kinds 3 and draw type 0x301, bit 1 is
    // missing, so it is kept; kinds 0 lacks nothing and is calculated.
    const Case cases[] = {
        {0, 1, 2, 0x301, 0}, // translucent object, opaque-only pass: keep
        {0, 1, 3, 0x301, 0}, // any kind the pass lacks
        {0, 1, 1, 0x301, 1}, {0, 1, 2, 0x302, 1}, {0, 1, 0, 0x300, 1},
        {1, 1, 2, 0x301, 1}, // palettes always calculated
        {0, 0, 2, 0x301, 1}, // not a duplicate
        {0, 2, 2, 0x301, 1},
    };
    NNS_OBJECT object{};
    for (const Case& c : cases) {
        HyNnObjectSetCalcMtxFlag(c.calc);
        HyNnObjectSetDuplicateFlag(c.duplicate);
        HyNnObjectSetDrawType(0, c.drawType);
        // The extra high bits show that the rule looks at the low three bits of the flags and
        // ignores the rest.
        object.flags = c.kinds | 0x1000010;
        EXPECT_EQ(c.expect, HyNnObject::_hyNnGetModelCalcMtxFlag(unsigned(reinterpret_cast<uintptr_t>(&object))))
            << c.calc << c.duplicate << c.kinds << std::hex << c.drawType;
    }

    File f(ModelFile());
    HyNnObject obj(f.words.data(), 0);
    ShotBuf s(obj.m_object);
    const std::vector<uint8_t> before = s.bytes;
    // Leaves kind 2 alone in the low three bits. Draw type 0x301 lacks it, so Calc must not touch
    // a byte of the shot; 0x303 has it and the same call writes.
    obj.m_object->flags = (obj.m_object->flags & ~7u) | 2;
    HyNnObjectSetCalcMtxFlag(0);
    HyNnObjectSetDuplicateFlag(1);
    HyNnObjectSetDrawType(0, 0x301);
    obj.Calc(nullptr, nullptr, s.shot);
    EXPECT_EQ(before, s.bytes);
    HyNnObjectSetDrawType(0, 0x303);
    obj.Calc(nullptr, nullptr, s.shot);
    EXPECT_NE(before, s.bytes);
    // Back to the starting values, since these words are global and later tests read them.
    HyNnObjectSetCalcMtxFlag(1);
    HyNnObjectSetDuplicateFlag(0);
    HyNnObjectSetDrawType(0, 0x307);
}

TEST_F(HyNnObjectSetup, FindsItsRecordsBuildsTheTextureListAndMeasures)
{
    File f(ModelFile());
    void* object = f.Main(1);
    void* texFiles = f.Main(0);
    // Finds the morph target chunk by its tag, which lies four words before the payload. The loop
    // has no upper bound and relies on ModelFile writing an NLMT chunk.
    int nlmt = -1;
    for (int i = 0; nlmt < 0; ++i)
        if (f.words[(f.b.FirstDataOffset() + f.b.PayloadOffset(i, 0)) / 4 - 4] == NnImageBuilder::Tag("NLMT"))
            nlmt = i;
    void* targets = f.Main(nlmt);

    HyNnObject o(f.words.data(), 0);
    EXPECT_EQ(object, o.m_object);
    EXPECT_EQ(texFiles, o.m_texFileList);
    EXPECT_EQ(targets, o.m_morphTargetList);
    EXPECT_EQ(2, o.m_morphTargetList->count);
    ASSERT_NE(nullptr, o.m_texList);
    EXPECT_EQ(3, o.m_texList->count);
    EXPECT_EQ(o.m_texListBuf, static_cast<void*>(o.m_texList));
    EXPECT_EQ(1u, o.m_measure.objects);
    EXPECT_EQ(3u, o.m_measure.nodes);
    EXPECT_GT(o.m_measure.vertices, 0u);
    EXPECT_EQ(o.m_measure.vertices, o.GetVertexNum());
    EXPECT_EQ(0, o.m_matMotFlag + o.m_duplicateFlag);
    for (int32_t v : {o.m_nodeStatusValue, o.m_nodeStatusFirst, o.m_nodeStatusLast, o.m_hiddenNode})
        EXPECT_EQ(-1, v);

    KfMatrixNNGL m, ref;
    // Without a motion the matrix comes from the initial pose, with no base matrix, as the null in
    // the reference call shows.
    o.GetNodeMatrix(&m, 2);
    nnCalcNodeMatrix(&ref, o.m_object, 2, nullptr);
    ExpectSame(ref, m, "initial pose node");

    // Cleanup drops the wrapper's pointers and counts. The object itself belongs to the file's
    // words and stays readable through the pointer saved above.
    o.Cleanup();
    EXPECT_EQ(nullptr, o.m_object);
    EXPECT_EQ(nullptr, o.m_texList);
    EXPECT_EQ(nullptr, o.m_texListBuf);
    EXPECT_EQ(0u, o.GetVertexNum());

    // Without an object chunk: nothing registered, nothing measured; the texture list
    // is still built.
    NnImageBuilder nb;
    NnWriteTexFileList(nb, 2);
    NnWriteMotion(nb, "NLMO", NnShortNodeMotion());
    File none(nb);
    nnClearShaderProfilesGL();
    HyNnObject n(none.words.data(), 1);
    EXPECT_EQ(nullptr, n.m_object);
    EXPECT_EQ(0, nnGetCurrentShaderProfileNumberGL());
    ASSERT_NE(nullptr, n.m_texList);
    EXPECT_EQ(2, n.m_texList->count);
    EXPECT_EQ(0u, n.m_measure.objects);
    // After Cleanup o.m_object is null, so the shot is laid out from the object still lying in f.
    // It is needed to show that Calc on a wrapper without an object writes nothing.
    ShotBuf s(o.m_object == nullptr ? static_cast<const NNS_OBJECT*>(object) : o.m_object);
    const std::vector<uint8_t> before = s.bytes;
    n.Calc(nullptr, nullptr, s.shot);
    EXPECT_EQ(before, s.bytes);
}

TEST_F(HyNnObjectSetup, RegistersProfilesByTheTableAndBuildsByTheMode)
{
    ShaderManager manager;
    File shader(ModelFile()), plain(ModelFile());
    // Has to come before the wrapper is made, because profiles are registered during set-up.
    plain.ObjectFlags() &= ~NND_OBJECT_SHADER;
    ASSERT_TRUE(shader.ObjectFlags() & NND_OBJECT_SHADER);

    SetTable({0});
    const int plainOne = Registered(plain);
    File shader1(ModelFile());
    const int shaderOne = Registered(shader1);
    EXPECT_GT(plainOne, 0);
    // The second entry has a low word of 0 and a high word of 4. A plain object loses that bit and
    // gains no profile, while an object with the shader flag gets more than from {0} alone.
    SetTable({0, 4ULL << 32});
    File plain2(ModelFile());
    plain2.ObjectFlags() &= ~NND_OBJECT_SHADER;
    EXPECT_EQ(plainOne, Registered(plain2)) << "bit 2 of the high word cleared: (0, 4) registers like (0, 0)";
    EXPECT_GT(Registered(shader), shaderOne) << "kept for an object drawn with a GPU palette";

    // Mode 1 leaves the build to later; mode 0 builds new profiles at once, and only
    // when the count changed. Every compile succeeds, so every build finishes.
    NnGlRecorder gl;
    nnSetGlTable(&NnGlCompilingTable());
    std::string vs = nngStdShaderVertexSource, fs = nngStdShaderFragmentSource;
    ASSERT_EQ(0, HyNNLoadStandardShaderSource(vs.data(), unsigned(vs.size()), fs.data(), unsigned(fs.size())));
    nnClearShaderProfilesGL();
    File c(ModelFile());
    { HyNnObject later(c.words.data(), 0); }
    EXPECT_GT(nnGetCurrentShaderProfileNumberGL(), 0);
    EXPECT_EQ(nnGetCurrentShaderProfileNumberGL(), Pending()) << "mode 1 leaves the build to later";
    HyNnSetBuildShaderSynchMode(0);
    nnClearShaderProfilesGL();
    // Two images of the same model: the first registers new profiles, the second asks for the same
    // ones and leaves the count as it was.
    File a(ModelFile()), b(ModelFile());
    { HyNnObject first(a.words.data(), 0); }
    EXPECT_GT(nnGetCurrentShaderProfileNumberGL(), 0);
    EXPECT_EQ(0, Pending()) << "built at once";
    // A waiting profile that set-up would build if it always built in mode 0. That it is still
    // waiting after the second model shows that an unchanged count skips the build.
    ASSERT_GE(nnRegistShaderNameGL(0xCC0, 1), 0);  // a profile no model asked for
    ASSERT_EQ(1, Pending());
    { HyNnObject again(b.words.data(), 0); }
    EXPECT_EQ(1, Pending()) << "nothing new registered: nothing built";
    HyNnSetBuildShaderSynchMode(1);
    HyNNReleaseStandardShaderSource();
    // The table is shared by the tests of this file and TearDown does not reset its entries.
    SetTable({0});
}

TEST_F(HyNnObjectCalc, PalettesFromTheRendererWithPreAndLinks)
{
    File f(ModelFile());
    HyNnObject o(f.words.data(), 0);
    // The motion gets its own image, as the object's set-up has already relocated f.
    File mf(ModelFile());
    HyNnMotion nodeMotion(mf.words.data());
    ASSERT_NE(nullptr, nodeMotion.m_motion);
    EXPECT_EQ(NN_MOTION_KIND_NODE, nodeMotion.m_motion->type & 0x1F) << "the first motion chunk";
    const NNS_OBJECT* obj = o.m_object;
    const int nodes = obj->nodeCount, palette = obj->matrixCount;

    KfMatrixNNGL base, pre;
    nnMakeTranslateMatrix(&base, 1, 2, 3);
    nnRotateYMatrix(&base, &base, 5000);
    nnMakeRotateXMatrix(&pre, 3000);
    ShotBuf s(obj), ref(obj);

    // The first matrix is applied to the palette alone, the second is the base of the node
    // matrices. The reference is built the same way: nodes from base, palette from nodes, then pre
    // multiplied from the left.
    o.Calc(&pre, &base, s.shot);
    nnCalcMatrixList(ref.shot->nodes, obj, &base);
    nnCalcMatrixPaletteMatrixList(ref.shot->palette, obj, ref.shot->nodes, nullptr);
    for (int i = 0; i < nodes; ++i)
        ExpectSame(ref.shot->nodes[i], s.shot->nodes[i], "Calc node");
    for (int i = 0; i < palette; ++i) {
        KfMatrixNNGL want;
        nnMultiplyMatrix(&want, &pre, &ref.shot->palette[i]);
        ExpectSame(want, s.shot->palette[i], "Calc palette with pre");
    }

    // With a null pre matrix the palette must equal the renderer's own without a further product.
    o.CalcMotion(nullptr, &base, &nodeMotion, 12.0f, s.shot);
    nnCalcMatrixListMotion(ref.shot->nodes, obj, nodeMotion.m_motion, 12.0f, &base);
    nnCalcMatrixPaletteMatrixList(ref.shot->palette, obj, ref.shot->nodes, nullptr);
    for (int i = 0; i < nodes; ++i)
        ExpectSame(ref.shot->nodes[i], s.shot->nodes[i], "CalcMotion node");
    for (int i = 0; i < palette; ++i)
        ExpectSame(ref.shot->palette[i], s.shot->palette[i], "CalcMotion palette");

    KfMatrixNNGL m;
    o.GetNodeMatrixMotion(&m, 1, &nodeMotion, 12.0f);
    nnCalcNodeMatrixMotion(&ref.shot->nodes[0], obj, 1, nodeMotion.m_motion, 12.0f, nullptr);
    ExpectSame(ref.shot->nodes[0], m, "GetNodeMatrixMotion");

    // Rates 0 and 1 give the two motions (one motion at two frames here).
    std::vector<NNS_TRS> trs(static_cast<size_t>(nodes));
    for (float rate : {0.0f, 1.0f}) {
        o.CalcMotionLink(nullptr, &base, &nodeMotion, 4.0f, &nodeMotion, 20.0f, rate, s.shot);
        // Rate 0 is compared with the pose at frame 4, rate 1 with the pose at frame 20.
        nnCalcTRSListMotion(trs.data(), obj, nodeMotion.m_motion, rate == 0.0f ? 4.0f : 20.0f);
        nnCalcMatrixListTRSList(ref.shot->nodes, obj, trs.data(), &base);
        for (int i = 0; i < nodes; ++i)
            ExpectSame(ref.shot->nodes[i], s.shot->nodes[i], "CalcMotionLink");
    }
    const std::vector<uint8_t> before = s.bytes;
    {
        HeapGone gone;
        // The blend takes its pose lists from the global heap. When that fails it must return
        // before the first write, so that the shot keeps its last complete pose.
        o.CalcMotionLink(&pre, &base, &nodeMotion, 4.0f, &nodeMotion, 8.0f, 0.5f, s.shot);
    }
    EXPECT_EQ(before, s.bytes) << "without its pose lists nothing is calculated";
}

TEST_F(HyNnObjectCopies, MaterialMotionAndDuplicate)
{
    File f(ModelFile());
    HyNnObject source(f.words.data(), 0);
    NnImageBuilder mb;
    NnMotionDesc material{16, 0, 5, {}};
    // Two keys of four floats, the frame and three values: 1, 1, 1 at frame 0 and 0, 0, 0 at frame
    // 5.
    material.subs.push_back({0xE00, 2, 0, 0, 5, 0, 5, 2, NnKeyBytes().F(0).F(1).F(1).F(1).F(5).F(0).F(0).F(0).bytes});
    NnWriteMotion(mb, "NLMA", material);
    File mfile(mb);
    HyNnMotion mm(mfile.words.data());
    ASSERT_NE(nullptr, mm.m_motion);

    // The new object has its own header but uses the source's nodes, so the source's file must
    // stay alive as long as this wrapper.
    HyNnObject animated(&source, &mm);
    EXPECT_EQ(1, animated.m_matMotFlag);
    ASSERT_NE(nullptr, animated.m_object);
    EXPECT_NE(source.m_object, animated.m_object);
    EXPECT_EQ(source.m_object, animated.m_sourceObject);
    EXPECT_EQ(nullptr, animated.m_texList);
    EXPECT_EQ(source.m_object->nodes, animated.m_object->nodes) << "geometry shared";
    EXPECT_EQ(1, animated.ExecMaterialMotion(&mm, 5.0f));
    EXPECT_EQ(0, source.ExecMaterialMotion(&mm, 5.0f)) << "not a material-motion object";

    // This constructor takes the bare object, not a wrapper, and marks the result as a duplicate
    // and not as a material-motion object.
    HyNnObject copy(source.m_object);
    EXPECT_EQ(1, copy.m_duplicateFlag);
    ASSERT_NE(nullptr, copy.m_object);
    EXPECT_NE(source.m_object, copy.m_object);
    EXPECT_TRUE(copy.m_object->flags & NND_OBJECT_COPY);
    EXPECT_EQ(source.m_object->nodeCount, copy.m_object->nodeCount);
    copy.Cleanup();
    EXPECT_EQ(0, copy.m_duplicateFlag);
    EXPECT_EQ(nullptr, copy.m_object);
    animated.Cleanup();
    EXPECT_EQ(0, animated.m_matMotFlag);
    EXPECT_EQ(nullptr, animated.m_sourceObject);

    {
        // Declared first, so it is destroyed last: both wrappers below are set up and torn down
        // while the full heap is in place.
        HeapGone gone;
        HyNnObject noRoom(&source, &mm);
        // The flag is set even though the copy failed, so it does not prove there is an object.
        // Check m_object before using it.
        EXPECT_EQ(1, noRoom.m_matMotFlag);
        EXPECT_EQ(nullptr, noRoom.m_object);
        EXPECT_EQ(0, noRoom.ExecMaterialMotion(&mm, 1.0f));
        HyNnObject noCopy(source.m_object);
        EXPECT_EQ(1, noCopy.m_duplicateFlag);
        EXPECT_EQ(nullptr, noCopy.m_object);
    }
}

TEST_F(HyNnObjectStacks, SetUpOnceAndAgainAfterFinish)
{
    { HyNnObject first; }
    // The stack buffers are global and outlive the wrapper that set them up.
    ASSERT_NE(nullptr, pMtxStackBuf);
    ASSERT_NE(nullptr, pMtxRagStackBuf);
    EXPECT_EQ(256u, gMtxStack.capacity);
    EXPECT_EQ(pMtxStackBuf, gMtxStack.buffer);
    EXPECT_EQ(pMtxRagStackBuf, gMtxRagStack.buffer);
    NNS_MATRIX* kept = pMtxStackBuf;
    { HyNnObject second; }
    EXPECT_EQ(kept, pMtxStackBuf) << "only the first object sets them up";
    // Frees both buffers and clears the pointers; the null pointers let the next wrapper set the
    // stacks up again.
    HyNnObjectFinish();
    EXPECT_EQ(nullptr, pMtxStackBuf);
    EXPECT_EQ(nullptr, pMtxRagStackBuf);
    { HyNnObject third; }
    EXPECT_NE(nullptr, pMtxStackBuf);
    EXPECT_EQ(pMtxStackBuf, gMtxStack.buffer);
}

TEST_F(HyNnObjectPliable, CpuSkinningUnlessTheDrawFlagsHoldItBack)
{
    File f(ModelFile());
    HyNnObject o(f.words.data(), 0);
    const int32_t size = nnCalcPliableObjectBufferSize(o.m_object, 0);
    ASSERT_GT(size, 0);
    // The size is in bytes. Dividing by 4 and adding 1 is enough words for any remainder: 10 bytes
    // take 3 words.
    std::vector<uint32_t> buf(size_t(size) / 4 + 1);
    ASSERT_EQ(size, nnInitPliableObject(buf.data(), o.m_object, 0));
    auto* pliable = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
    ShotBuf s(o.m_object);
    KfMatrixNNGL base;
    nnMakeTranslateMatrix(&base, 3, 0, 0);
    nnRotateZMatrix(&base, &base, 0x2000);
    o.Calc(nullptr, &base, s.shot);
    // Taken after Calc, so a later difference can come only from the skinning.
    const std::vector<uint32_t> before = buf;

    const uint64_t flags = HyNnObjectGetDrawFlag();
    // The mask keeps the flags already set and adds the one bit; the call with mask 0 below puts
    // the whole word back.
    _hyNnObjectSetDrawFlag(~0ULL, HY_NNOBJ_DRAWFLAG_NO_PLIABLE);
    o.CalcPliable(s.shot, pliable);
    EXPECT_EQ(before, buf) << "held back by bit 34";
    _hyNnObjectSetDrawFlag(0, flags);
    // A null work object must be accepted and do nothing.
    o.CalcPliable(s.shot, nullptr);
    o.CalcPliable(s.shot, pliable);
    EXPECT_NE(before, buf) << "the work lists take the blended vertices";

    // The same blend as the renderer's own call.
    std::vector<uint32_t> ref(buf.size());
    nnInitPliableObject(ref.data(), o.m_object, 0);
    nnCalcPliableObject(reinterpret_cast<NNS_PLIABLEOBJ*>(ref.data()), s.shot->palette, 0);
    const NNS_VTXLIST_GL_DESC* a = pliable->vtxLists[0].gl;
    const NNS_VTXLIST_GL_DESC* b = reinterpret_cast<NNS_PLIABLEOBJ*>(ref.data())->vtxLists[0].gl;
    ASSERT_EQ(a->dataSize, b->dataSize);
    // The vertex bytes are compared, not the whole buffers, because the two lists hold different
    // data addresses.
    EXPECT_EQ(0, std::memcmp(a->data, b->data, size_t(a->dataSize)));
}
