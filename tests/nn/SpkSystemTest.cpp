/*
 * Follows the layer from SpkInitCorvennaSystem to SpkExitCorvennaSystem: what it allocates, where
 * that lies and what is left afterwards. The fixture tests begin with the layer running on the
 * block arena_, and several stop and start it again themselves. Heap status, read straight from
 * the block, serves as the measure for leaks. Further tests cover class tags, objects that could
 * not get all their memory, the pre-branch callback list and the two memory helpers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nn/SpkBase.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkCamera.h"
#include "nn/SpkDataTransfer.h"
#include "nn/SpkEnv.h"
#include "nn/SpkMatrixStack.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "tests/nn/SpkArena.h"
#include "nn/SpkEffectHooks.h"

namespace {

IzHeapStatus ArenaStatus(void* arena)
{
    IzHeapStatus s;
    _izHeapGetStatus(arena, &s, 0);
    return s;
}

void NoCallback(unsigned int) {}
void OtherCallback(unsigned int) {}

class SpkSystemTest : public SpkArenaTest {};

TEST(SpkSystemStopped, NewAndHeapAllocationAreNullWhileStopped)
{
    // A precondition: this test uses no fixture and needs the layer stopped by whatever test ran
    // before it.
    ASSERT_EQ(_gpSpkInit, 0);
    // A new expression can answer null because the class's own operator new reports failure that
    // way instead of throwing; the constructor is then not run.
    EXPECT_EQ(new SpkEssenceServer, nullptr);
    EXPECT_EQ(new SpkSpangleSortManager(4), nullptr);
    EXPECT_EQ(SpkHeapAlloc(16, 0), nullptr);
    SpkHeapFree(reinterpret_cast<void*>(0x1000), 0); // nothing to free into: ignored
    EXPECT_EQ(SpkBufferManagerGetData(10, nullptr), nullptr);
    EXPECT_EQ(SpkTransferGetData("STD_SHADER_DATA_BUFF", nullptr, nullptr), nullptr);
}

TEST_F(SpkSystemTest, EverythingTheLayerMakesLiesInTheCallersBlock)
{
    ASSERT_EQ(_gpSpkInit, 1);
    // The heap object itself is the only thing outside.
    EXPECT_FALSE(InArena(_gpSpkHeap));
    EXPECT_EQ(_gpCurrentEnv, _gpMyEnv);
    const void* parts[] = {_gpMyEnv,           _gpMyEnv->m_stack, _gpMyEnv->m_stack->m_matrices,
                           _gpMyEnv->m_camera, _gpMyEnv->m_lights, _gpBufferManager,
                           _gpDataTransfer};
    for (const void* p : parts) {
        EXPECT_TRUE(InArena(p)) << p;
    }
    // The sizes of the default environment: 64 matrices on the stack and 3 lights.
    EXPECT_EQ(_gpMyEnv->m_stack->m_depth, 64u);
    EXPECT_EQ(_gpMyEnv->m_lightCount, 3u);

    auto* essences = new SpkEssenceServer;
    auto* spangles = new SpkSpangleServer(16);
    ASSERT_TRUE(essences && spangles);
    EXPECT_TRUE(InArena(essences));
    EXPECT_TRUE(InArena(spangles->m_sortManager));
    EXPECT_TRUE(InArena(spangles->m_sortManager->m_entries));
    EXPECT_TRUE(InArena(spangles->m_sortManager->m_static));
    // The two functions make an essence and give its type number. The number picks the bucket
    // checked next: 0x4E4C4946 % 5 = 2.
    EXPECT_EQ(essences->AttachEssence([](SpChunk*) -> SpkEssenceBase* { return nullptr; },
                                      [] { return 0x4E4C4946u; }),
              1);
    EXPECT_TRUE(InArena(essences->m_buckets.head[0x4E4C4946u % 5]));
    int data = 0;
    SpkBufferManagerAttach(&data, 10, 2);
    SpkTransferAttachData(&data, "STD_SHADER_DATA_BUFF", 1, 2);
    SpkTransferAttachData(&data, 7, 1, 2);
    EXPECT_TRUE(InArena(_gpBufferManager->m_head));
    // The entry attached by name is looked for under its first character: 'S' is 83 in ASCII, and
    // 83 % 20 = 3. The one attached by number lies in bucket 7.
    EXPECT_TRUE(InArena(_gpDataTransfer->m_nameBuckets['S' % 20]));
    EXPECT_TRUE(InArena(_gpDataTransfer->m_idBuckets[7]));
    AckSetPreBranchDrawCallback(NoCallback);
    EXPECT_TRUE(InArena(_gpAckPreBranchCallback));

    SpkSetupCorvennaVMLSystem(essences, spangles);
    // Both servers lie in the layer's heap, so they are deleted while that heap still exists. The
    // attached buffer data, the transfer entries and the callback are left in place on purpose:
    // the zero count below then shows that the two exit calls free them.
    delete spangles;
    delete essences;
    SpkExitCorvennaVMLSystem();
    SpkExitCorvennaSystem();
    // The heap's bookkeeping stays in the block: nothing is left in use.
    const IzHeapStatus s = ArenaStatus(arena_);
    EXPECT_EQ(s.used_count, 0u);
    // One block in all, with none in use, means that the freed pieces were joined again into a
    // single free one.
    EXPECT_EQ(s.block_count, 1u);
    EXPECT_EQ(_gpSpkHeap, nullptr);
    EXPECT_EQ(_gpMyEnv, nullptr);
    EXPECT_EQ(_gpBufferManager, nullptr);
    EXPECT_EQ(_gpDataTransfer, nullptr);
    EXPECT_EQ(_gpAckPreBranchCallback, nullptr);
    EXPECT_EQ(SpkBase::_pHeap, nullptr);
}

// In the sanitizer build the layer's heap fills a block as it is freed, so that a
// read of something already freed finds the fill, not what the block held.
TEST_F(SpkSystemTest, FreedBlocksAreFilledInTheSanitizerBuild)
{
    auto* p = static_cast<uint8_t*>(SpkHeapAlloc(64, 0));
    ASSERT_NE(nullptr, p);
    std::memset(p, 0x11, 64);
    SpkHeapFree(p, 0);
#if defined(__SANITIZE_ADDRESS__)
    ASSERT_EQ(IZ_HEAP_FILL_ON_FREE, _gpSpkHeap->m_fill_mode);
    // Were the pattern 0x11 too, the loop below would pass on a block that was never filled.
    ASSERT_NE(0x11, _gpSpkHeap->m_fill_pattern);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(_gpSpkHeap->m_fill_pattern, p[i]) << i;
#else
    EXPECT_EQ(0u, _gpSpkHeap->m_fill_mode) << "nothing to pay for outside it";
#endif
}

TEST_F(SpkSystemTest, StartAndExitAreGuardedAndRepeatable)
{
    SpkHeap* heap = _gpSpkHeap;
    SpkEnv* env = _gpMyEnv;
    // A second block, different from the arena, so that a start that was wrongly carried out would
    // replace the heap and the environment.
    alignas(32) static unsigned char other[4096];
    SpkInitCorvennaSystem(other, sizeof(other)); // already started: nothing changes
    EXPECT_EQ(_gpSpkHeap, heap);
    EXPECT_EQ(_gpMyEnv, env);
    const IzHeapStatus started = ArenaStatus(arena_);

    // Each round stops the layer twice and starts it on the same block. The heap status must equal
    // the one from before the loop, so a leak in either direction would show, and the layer is
    // running again when the loop ends, as it was at the start.
    for (int round = 0; round < 3; ++round) {
        SpkExitCorvennaSystem();
        SpkExitCorvennaSystem(); // already stopped: nothing happens
        EXPECT_EQ(_gpSpkInit, 0);
        EXPECT_EQ(ArenaStatus(arena_).used_count, 0u);
        SpkInitCorvennaSystem(arena_, kArenaSize);
        const IzHeapStatus again = ArenaStatus(arena_);
        EXPECT_EQ(std::memcmp(&again, &started, sizeof(again)), 0) << "round " << round;
        EXPECT_EQ(_gpCurrentEnv, _gpMyEnv);
    }
}

TEST_F(SpkSystemTest, ClassesWriteTheirTags)
{
    struct Case {
        SpkBase* object;
        const char* tag;
    };
    // The first six objects are made here and deleted below. The last two are the layer's own
    // managers, which its exit frees, so the deleting loop stops at 6.
    const Case cases[] = {
        {new SpkEssenceServer, "SSES"}, {new SpkSpangleServer(0), "SSGS"}, {new SpkSpangleSortManager(1), "BASE"},
        {new _spkMatrixStack(2), "SPMS"}, {new SpkEnv(4, 0), "SPSB"},      {new SpkCamera, "SPCM"},
        {_gpBufferManager, "SBMB"},       {_gpDataTransfer, "SDTB"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr) << c.tag;
        // Compares the four bytes as they lie in memory, without a closing zero.
        EXPECT_EQ(std::memcmp(&c.object->m_tag, c.tag, 4), 0) << c.tag;
        EXPECT_EQ(c.object->m_status & SPK_STATUS_PART_FAILED, 0) << c.tag;
    }
    for (size_t i = 0; i < 6; ++i) {
        delete cases[i].object;
    }
}

TEST_F(SpkSystemTest, ObjectsThatLoseAPartSaySo)
{
    // A heap too small for the 64 matrices of a default stack.
    SpkExitCorvennaSystem();
    alignas(32) static unsigned char small[2048];
    // 2048 bytes would leave 32 for each of 64 matrices even if the heap held nothing else. The
    // environment object itself still fits, so it exists with a null stack and the failure flag,
    // and its matrix calls must answer null instead of using the missing stack.
    SpkInitCorvennaSystem(small, sizeof(small));
    ASSERT_EQ(_gpSpkInit, 1);
    ASSERT_NE(_gpMyEnv, nullptr);
    EXPECT_NE(_gpMyEnv->m_status & SPK_STATUS_PART_FAILED, 0);
    EXPECT_EQ(_gpMyEnv->m_stack, nullptr);
    EXPECT_EQ(_gpMyEnv->GetCurrentMatrix(), nullptr);
    EXPECT_EQ(_gpMyEnv->PushMatrix(), nullptr);
    // Depth 0 asks for the default depth, so this stack loses its matrices in the same way.
    auto* stack = new _spkMatrixStack(0);
    ASSERT_NE(stack, nullptr);
    EXPECT_NE(stack->m_status & SPK_STATUS_PART_FAILED, 0);
    EXPECT_EQ(stack->m_current, nullptr);
    EXPECT_EQ(stack->Push(), nullptr);
    delete stack;
}

TEST_F(SpkSystemTest, PreBranchCallbackListAppendsAndReleases)
{
    // Taken before the first callback is set; the same count at the end proves that the list's
    // nodes were freed.
    const unsigned int used = ArenaStatus(arena_).used_count;
    AckSetPreBranchDrawCallback(NoCallback);
    AckSetPreBranchDrawCallback(OtherCallback);
    // The same function is set twice, to show that the list keeps duplicates and that a release by
    // function removes one of them.
    AckSetPreBranchDrawCallback(NoCallback);
    auto functions = [] {
        std::vector<void (*)(unsigned int)> f;
        for (auto* n = _gpAckPreBranchCallback; n; n = n->next) f.push_back(n->function);
        return f;
    };
    using F = std::vector<void (*)(unsigned int)>;
    EXPECT_EQ(functions(), (F{NoCallback, OtherCallback, NoCallback}));
    AckReleasePreBranchDrawCallback(NoCallback); // the first holding it
    EXPECT_EQ(functions(), (F{OtherCallback, NoCallback}));
    // The former second node is now the head and must not point back at the freed one.
    EXPECT_EQ(_gpAckPreBranchCallback->prev, nullptr);
    // Null stands for no particular function and releases the whole list.
    AckReleasePreBranchDrawCallback(nullptr);
    EXPECT_EQ(_gpAckPreBranchCallback, nullptr);
    EXPECT_EQ(ArenaStatus(arena_).used_count, used);
}

} // namespace

namespace {

TEST(SpkMemory, CopyIsOverlapSafeAndSetFillsBytes)
{
    struct Case {
        int dst, src, bytes;
        const char* expected;
    };
    // In the first row "abcdef" moves two places up. A plain copy from the front would read bytes
    // it had already overwritten and give "ababababij", so it must run from the back. The second
    // row moves down and would break in the same way if copied from the back.
    const Case cases[] = {
        {2, 0, 6, "ababcdefij"}, // forward overlap
        {0, 2, 6, "cdefghghij"}, // backward overlap
        {3, 3, 4, "abcdefghij"}, // onto itself
        {0, 5, 0, "abcdefghij"}, // nothing
    };
    for (const Case& c : cases) {
        char text[] = "abcdefghij";
        SpkMemCopy(text + c.dst, text + c.src, unsigned(c.bytes));
        EXPECT_STREQ(text, c.expected) << c.dst << " " << c.src;
    }
    // The first and last bytes lie outside the range that is set and must keep 1 and 6.
    unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    SpkMemSet(bytes + 1, 0xEE, 4);
    const unsigned char expected[6] = {1, 0xEE, 0xEE, 0xEE, 0xEE, 6};
    EXPECT_EQ(std::memcmp(bytes, expected, 6), 0);
}

} // namespace
