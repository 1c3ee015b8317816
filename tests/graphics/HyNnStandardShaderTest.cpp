// The framework's standard shaders: the flag table, source copies, the builds and
// the build mode handed to the spangle layer. GL calls go to a recording table;
// allocations come from a small global heap, so leaks and failures show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/HyNnStandardShader.h"
#include "nn/SpkNnu.h"
#include "nnlib/Shader/nnShader.h"
#include "system/IzHeap.h"
#include "tests/fixtures/NnGlRecorder.h"

namespace {

// Gives each test a fresh heap as the global one and takes it away at the end. What the framework
// allocates comes out of this heap, so the number of used blocks shows leaks and the fixed size
// makes large requests fail.
class HyNnStandardShaderTest : public ::testing::Test {
protected:
    static constexpr unsigned kAreaSize = 1u << 20;
    alignas(64) static inline uint8_t area_[kAreaSize];

    void SetUp() override
    {
        _izHeapSystemInit();
        heap_ = new IzHeap(area_, kAreaSize, 32);
        IzHeapSetGlobal(heap_);
    }
    void TearDown() override
    {
        // The releases come before the count is checked, while the heap is still global. They run
        // after every test, so they must also work when nothing was loaded or configured, or when
        // the test has released already.
        HyNNReleaseStandardShaderSource();
        HyNNShaderRelease();
        // A test may have installed a table from its own stack, which must not stay behind.
        HyNnSetShaderFlagTable(defaultDrawObjShaderFlagTbl);
        HyNnSetBuildShaderSynchMode(0);
        EXPECT_EQ(Used(), 0u) << "the framework's buffers were not all freed";
        IzHeapSetGlobal(nullptr);
        delete heap_;
        _izHeapSystemFinish();
    }
    // Counts blocks, not bytes, so the expected numbers below are numbers of allocations.
    uint32_t Used()
    {
        IzHeapStatus st;
        IzHeapGetStatus(&st, 0);
        return st.used_count;
    }
    // A failed ASSERT leaves this helper alone; the calling test goes on.
    void Configure(unsigned count)
    {
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        ASSERT_EQ(HyNNShaderConfigure(&config, count), 0);
    }
    // The strings are taken by value and die on return, so the loader has to keep copies of its
    // own.
    static int Load(std::string vs, std::string fs)
    {
        return HyNNLoadStandardShaderSource(vs.data(), unsigned(vs.size()), fs.data(), unsigned(fs.size()));
    }
    static int Pending()
    {
        int built = 0, registered = 0;
        return nnaGetShaderBuildNum(&built, &registered);
    }

    IzHeap* heap_ = nullptr;
    NnGlRecorder gl_;
};

TEST_F(HyNnStandardShaderTest, DefaultFlagTableAndItsReplacement)
{
    // Three add values, six low values and two high values give 36 entries, and the two 0xCC0
    // entries make 38. The order counts: high changes fastest, so entry 2 is (0x10000, 0) and
    // entry 12 is (0x20000000, 0).
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t add : {0u, 0x20000000u, 0x40000000u})
        for (uint32_t low : {0u, 0x10000u, 0x20000u, 0x40000u, 0x50000u, 0x60000u})
            for (uint32_t high : {0u, 4u})
                expected.push_back({low + add, high});
    expected.push_back({0xCC0, 1});
    expected.push_back({0xCC0, 5});
    ASSERT_EQ(expected.size(), size_t(HY_DEFAULT_SHADER_FLAG_COUNT));

    const unsigned long long* table = HyNnGetShaderFlagTable();
    EXPECT_EQ(table, defaultDrawObjShaderFlagTbl);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(uint32_t(table[i]), expected[i].first) << i;
        EXPECT_EQ(uint32_t(table[i] >> 32), expected[i].second) << i;
    }
    EXPECT_EQ(table[expected.size()], ~0ull);

    // Null is refused with 0 and the table in use stays; an accepted table is kept by pointer, not
    // copied.
    EXPECT_EQ(HyNnSetShaderFlagTable(nullptr), 0);
    EXPECT_EQ(HyNnGetShaderFlagTable(), defaultDrawObjShaderFlagTbl);
    unsigned long long own[] = {0x10000ull, ~0ull};
    EXPECT_EQ(HyNnSetShaderFlagTable(own), 1);
    EXPECT_EQ(HyNnGetShaderFlagTable(), own);
}

TEST_F(HyNnStandardShaderTest, BuildModeIsHandedToTheSpangleLayer)
{
    EXPECT_EQ(HyNnSetBuildShaderSynchMode(1), 1);
    EXPECT_EQ(HyNnGetBuildShaderSynchMode(), 1u);
    EXPECT_EQ(SpkGetBuildShaderSynchMode(), 1u);
    EXPECT_EQ(HyNnSetBuildShaderSynchMode(0), 1);
    EXPECT_EQ(SpkGetBuildShaderSynchMode(), 0u);
}

TEST_F(HyNnStandardShaderTest, LoadingTwiceKeepsOnlyTheSecondCopies)
{
    ASSERT_EQ(Load("// first vertex\n", "// first fragment\n"), 0);
    const uint32_t afterFirst = Used();
    EXPECT_EQ(afterFirst, 3u);  // two copies and the work buffer
    std::string vs = "// second vertex\n", fs = "// second fragment source\n";
    ASSERT_EQ(Load(vs, fs), 0);
    // The same count after the second load shows that the first copies were freed.
    EXPECT_EQ(Used(), afterFirst);
    // The copies are private: the caller's texts may change.
    vs.assign(vs.size(), 'x');
    EXPECT_STREQ(g_PresetShader.vertexSource, "// second vertex\n");
    EXPECT_STREQ(g_PresetShader.fragmentSource, "// second fragment source\n");
    EXPECT_EQ(HyNNReleaseStandardShaderSource(), 0);
    EXPECT_EQ(g_PresetShader.vertexText, nullptr);
    EXPECT_EQ(Used(), 0u);
}

TEST_F(HyNnStandardShaderTest, FailedAllocationsKeepTheEarlierState)
{
    Configure(32);
    const NNS_SHADER_MANAGER* manager = nngShaderManager;
    NNS_SHADER_CONFIG config;
    nnSetUpShaderConfigBasicGL(&config);
    // A manager for 100000 profiles does not fit the heap. The earlier one must stay installed,
    // with its count of 32.
    EXPECT_EQ(HyNNShaderConfigure(&config, 100000), -1);
    EXPECT_EQ(nngShaderManager, manager);
    EXPECT_EQ(nngShaderMaxNum, 32);

    ASSERT_EQ(Load("// kept vertex\n", "// kept fragment\n"), 0);
    // As large as the whole heap area, so a copy can never fit. It is tried as vertex and then as
    // fragment text; in the second case a vertex copy already made has to be freed again, which
    // the count of 4 checks.
    const std::string huge(kAreaSize, 'v');
    EXPECT_EQ(Load(huge, "// lost\n"), -1);
    EXPECT_EQ(Load("// lost\n", huge), -1);
    EXPECT_STREQ(g_PresetShader.vertexSource, "// kept vertex\n");
    EXPECT_STREQ(g_PresetShader.fragmentSource, "// kept fragment\n");
    EXPECT_EQ(Used(), 4u);  // manager, two copies, work buffer
}

TEST_F(HyNnStandardShaderTest, BuildAllOrOnePerCall)
{
    // Nothing loaded: nothing is built and the profiles wait. Every compile succeeds:
    // a profile that cannot build stops the build, which is not what is tested here.
    nnSetGlTable(&NnGlCompilingTable());
    Configure(64);
    const int registered = nnGetCurrentShaderProfileNumberGL();
    // Configuring registers profiles by itself. More than two are needed because two are built
    // singly below and some must be left for the full build.
    ASSERT_GT(registered, 2);
    // Both calls return 0 even without sources, so the return value does not tell whether anything
    // was built; the number pending does.
    EXPECT_EQ(HyNNBuildStandardShader(), 0);
    EXPECT_EQ(HyNnExecBuild1Shader(), 0);
    EXPECT_EQ(Pending(), registered);

    ASSERT_EQ(Load(nngStdShaderVertexSource, nngStdShaderFragmentSource), 0);
    EXPECT_EQ(HyNnExecBuild1Shader(), 0);
    EXPECT_EQ(Pending(), registered - 1);
    EXPECT_EQ(HyNnExecBuild1Shader(), 0);
    EXPECT_EQ(Pending(), registered - 2);
    // Builds what the two single steps left over.
    EXPECT_EQ(HyNNBuildStandardShader(), 0);
    EXPECT_EQ(Pending(), 0);
    // Building does not take profiles out of the table, it just ends their wait.
    EXPECT_EQ(nnGetCurrentShaderProfileNumberGL(), registered);
}

TEST_F(HyNnStandardShaderTest, ReleaseLeavesTheRendererWithoutATable)
{
    Configure(16);
    ASSERT_GT(nnGetCurrentShaderProfileNumberGL(), 0);
    EXPECT_EQ(HyNNShaderRelease(), 0);
    EXPECT_EQ(Used(), 0u);
    // Later registrations are refused rather than written into the freed buffer.
    EXPECT_EQ(nnRegistShaderNameGL(0x1234, 0), -1);
    EXPECT_EQ(nnGetCurrentShaderProfileNumberGL(), 0);
    // A new configuration brings the table back.
    Configure(16);
    EXPECT_GT(nnGetCurrentShaderProfileNumberGL(), 0);
}

} // namespace
