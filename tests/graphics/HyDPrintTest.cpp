/*
 * Checks the push and pop stack and the plain settings of HyDPrint on a framework started anew for
 * each test. The entry work size given to Framework decides how many pushes fit. The two stack
 * tests work inside a frame and compare the rows HyNotifyCapture has gathered; Take also empties
 * the capture, so each expectation covers just the calls since the previous one.
 */
#include <gtest/gtest.h>

#include "graphics/HyDPrint.h"
#include "graphics/HySystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/HyNotifyCapture.h"

#include <vector>

namespace {

using Rows = std::vector<HyNotifyCapture::Row>;

// The framework started over a block of its own size with a small entry work.
class Framework {
public:
    explicit Framework(int entryWork)
    {
        HySystemConfigure c = HyGameConfigure(640, 480);
        c.entryWorkSize = entryWork;
        block_ = static_cast<uint8_t*>(IzHeapAlign(unsigned(HySystemCalcBufferSize(&c)), 64, 0));
        ok_ = HySystemInit(nullptr, 0, nullptr, &c, block_);
    }
    ~Framework()
    {
        // The framework runs inside block_, so it must finish before the block is freed.
        HySystemFinish();
        IzHeapFree(block_, 0);
    }
    int ok() const { return ok_; }

private:
    uint8_t* block_;
    int ok_;
};

} // namespace

TEST(HyDPrint, PushAndPopRestoreColourAndSizesInStackOrder)
{
    Framework fw(256);
    ASSERT_EQ(1, fw.ok());
    HyNotifyCapture notes;
    HySystemBeginFrame();

    HyDPrintSetColor(int(0xFF112233u));
    HyDPrintSetSize(10);
    ASSERT_EQ(1, HyDPrintPush());
    HyDPrintSetColor(int(0xFF445566u));
    HyDPrintSetWidth(7);
    HyDPrintSetHeight(9);
    ASSERT_EQ(1, HyDPrintPush());
    HyDPrintSetColor(0);
    HyDPrintSetSize(20);

    // Two states are saved here: 0xFF112233 at 10 by 10 below, 0xFF445566 at 7 by 9 on top. The
    // live one, 0 at 20 by 20, is dropped by the first pop.
    EXPECT_EQ(1, HyDPrintPop());
    EXPECT_EQ(int(0xFF445566u), HyDPrintGetColor());
    EXPECT_EQ(7, HyDPrintGetWidth());
    EXPECT_EQ(9, HyDPrintGetHeight());
    EXPECT_EQ(1, HyDPrintPop());
    EXPECT_EQ(int(0xFF112233u), HyDPrintGetColor());
    EXPECT_EQ(10, HyDPrintGetWidth());
    EXPECT_EQ(10, HyDPrintGetHeight());
    EXPECT_TRUE(notes.Take().empty());

    EXPECT_EQ(0, HyDPrintPop()) << "empty stack";
    EXPECT_EQ((Rows{{3, 85}}), notes.Take());
    EXPECT_EQ(int(0xFF112233u), HyDPrintGetColor());
    HySystemEndFrame();
    EXPECT_TRUE(notes.Take().empty()) << "a balanced frame ends quietly";
}

TEST(HyDPrint, FullEntryWorkRefusesAPushAndAnUnpoppedFrameIsReported)
{
    // An entry work of 128 holds two pushes; the third returns 0 and leaves two rows.
    Framework fw(128);
    ASSERT_EQ(1, fw.ok());
    HyNotifyCapture notes;
    HySystemBeginFrame();
    ASSERT_EQ(1, HyDPrintPush());
    ASSERT_EQ(1, HyDPrintPush());
    EXPECT_EQ(0, HyDPrintPush());
    EXPECT_EQ((Rows{{3, 11}, {3, 84}}), notes.Take());

    HySystemEndFrame();
    EXPECT_EQ((Rows{{3, 86}}), notes.Take());

    // The next frame starts with an empty stack, whatever the last one left.
    HySystemBeginFrame();
    EXPECT_EQ(0, HyDPrintPop());
    EXPECT_EQ((Rows{{3, 85}}), notes.Take());
    HySystemEndFrame();
}

TEST(HyDPrint, EnableCentreAndAspectAreKeptAndReopeningResetsThem)
{
    Framework fw(256);
    ASSERT_EQ(1, fw.ok());
    // The starting values differ from the expected defaults, so a getter that writes nothing
    // fails.
    int x = -1, y = -1;
    float ax = 0, ay = 0;
    HyDPrintGetCenter(&x, &y);
    HyDPrintGetAspect(&ax, &ay);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(1.0f, ax);
    EXPECT_EQ(1.0f, ay);

    HyDPrintSetCenter(320, 240);
    HyDPrintSetAspect(0.5f, 2.0f);
    HyDPrintEnable();
    EXPECT_EQ(1, HyDPrintGetEnable());
    HyDPrintDisable();
    EXPECT_EQ(0, HyDPrintGetEnable());
    HyDPrintGetCenter(&x, &y);
    HyDPrintGetAspect(&ax, &ay);
    EXPECT_EQ(320, x);
    EXPECT_EQ(240, y);
    EXPECT_EQ(0.5f, ax);
    EXPECT_EQ(2.0f, ay);

    // Opening again on a running framework brings back the defaults read at the top of the test.
    ASSERT_EQ(1, _hyDPrintOpenLibrary());
    HyDPrintGetCenter(&x, &y);
    HyDPrintGetAspect(&ax, &ay);
    EXPECT_EQ(0, x);
    EXPECT_EQ(1.0f, ay);
}
