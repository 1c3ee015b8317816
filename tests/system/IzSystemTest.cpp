// The system library's start: every step it brings up, in a process where
// nothing else has started it, and its finish.
#include <gtest/gtest.h>

#include <string>

#include "kf_varn/KfMath.h"
#include "kf_varn/KfNotify.h"
#include "system/IzError.h"
#include "system/IzHeap.h"
#include "system/IzSystem.h"

namespace {

void SomeErrorCallback(int, int) {}

}  // namespace

TEST(IzSystemTest, StartBringsUpEveryServiceAndFinishResetsThem) {
    // Before the start the error output is silent. Finishing leaves the error module
    // as it was, and other tests of this program start the library, so its context
    // is put back as a new process has it (all zero) first.
    const _izErrorSystemContext_t found = _izErrorSystemContext;
    _izErrorSystemContext = _izErrorSystemContext_t{};
    testing::internal::CaptureStderr();
    IzErrorPrint("before start");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Leave traces the start must clear.
    KfRandomSeed(1234);
    KfRandomSeedI(5678);
    KfSetErrorCallback(SomeErrorCallback);
    KfSetErrorTrapLevel(9);
    uint8_t area[4096];
    IzHeap* heap = new IzHeap(area, sizeof(area), 32);
    IzHeapSetGlobal(heap);

    ASSERT_EQ(IzSystemInit(), 1);
    EXPECT_EQ(_kf_random_seed, 0u);
    EXPECT_EQ(_kf_random_seed_int, 0u);
    EXPECT_EQ(KfGetErrorCallback(), nullptr);
    EXPECT_EQ(KfGetErrorTrapLevel(), 3);
    EXPECT_NE(KfGetErrorMessageCallback(), nullptr);  // the error module's log hook
    EXPECT_EQ(IzHeapGetGlobal(), nullptr);
    EXPECT_EQ(_kf_stack_work.start, _iz_stack_work);
    EXPECT_EQ(_kf_stack_work.size, 65536u);
    EXPECT_EQ(_kf_stack_work.top, _iz_stack_work + 65536);
    void* block = KfGetStack16(4);
    EXPECT_EQ(block, _iz_stack_work + 65536 - 64);
    KfReleaseStack16(block);

    testing::internal::CaptureStderr();
    IzErrorPrint("after start");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("after start"), std::string::npos);

    // The Win form ignores its argument and starts the same way.
    int dummy = 0;
    EXPECT_EQ(IzSystemInitWin(&dummy), 1);
    EXPECT_EQ(IzSystemInitWin(nullptr), 1);

    IzHeapSetGlobal(heap);
    EXPECT_EQ(IzSystemFinishWin(), 1);
    EXPECT_EQ(IzHeapGetGlobal(), nullptr);
    EXPECT_EQ(IzSystemFinish(), 1);
    delete heap;
    _izErrorSystemContext = found;
}
