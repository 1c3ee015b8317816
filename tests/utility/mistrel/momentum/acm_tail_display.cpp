// The billboard tail on the real driver, 64 x 64: a white tail behind a leaf flying
// round a circle, read back along the leaf's recent path, brightest at the head and
// fading toward the end, with nothing ahead of the leaf nor in the circle's middle.
#include <gtest/gtest.h>

#include "tests/fixtures/NnDisplayScene.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/fixtures/SpkTextureEssence.h"
#include "tests/nn/SpkSquareScene.h"
#include "tests/utility/mistrel/momentum/AcmTailFixture.h"
#include "tools/contentkit/formats/CkDds.h"

namespace {

// llvmpipe's general path, whatever the folder's display programs choose
// (tests/fixtures/DisplayEnvironment.cpp): the tail's read-backs are written against it.
const int kTailGeneralPath = setenv("LP_PERF", "no_linear", 0);

constexpr int kTailSide = 64;
constexpr double kTailDepth = 4.0;  // the circle's plane: 8 world units across the view
constexpr double kTailRadius = 2.5;
constexpr double kTailTurn = 0.3;   // radians a frame

class AcmTailDisplay : public AcmTailTest {
protected:
    void SetUp() override
    {
        (void)kTailGeneralPath;
        AcmTailTest::SetUp();
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        SpkSquareSceneEnv(kTailSide);
        Camera(V3(0, 0, 0), V3(0, 0, -1)); // where the unit view looks from
        std::vector<uint8_t> white = dds::Header(2, 1, 1, dds::MaskFormats()[7]);
        white.insert(white.end(), 8, 255);
        essence_.Make(white);
        spangle_->AttachResource(essence_.get());
        spangle_->m_drawFlags = SPK_DRAW_NO_LEAF;
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
    }
    void TearDown() override
    {
        delete tail_;
        tail_ = nullptr;
        spangle_->AttachResource(texture_);
        essence_.Destroy();
        AcmTailTest::TearDown();
    }
    static AcmD3 OnCircle(double angle)
    {
        return {kTailRadius * std::cos(angle), kTailRadius * std::sin(angle), -kTailDepth};
    }
    // The pixel a point of the circle's plane falls on, y from the top.
    static void PixelOf(const AcmD3& p, int* x, int* y)
    {
        const double h = kTailSide / 2.0;
        *x = int(std::floor(h + p.x / kTailDepth * h));
        *y = int(std::floor(h - p.y / kTailDepth * h));
    }
    int Grey(const std::vector<uint8_t>& px, const AcmD3& p) const
    {
        int x, y;
        PixelOf(p, &x, &y);
        return px[size_t(((kTailSide - 1 - y) * kTailSide + x) * 4 + 1)];
    }

    NnGlPbuffer gl_{kTailSide, kTailSide};
    SpkDdsTextureEssence essence_;
};

TEST_F(AcmTailDisplay, TailFollowsTheCircleWithFallingAlpha)
{
    CkBillboardTail t;
    t.history = 11;
    t.intervals = 22;
    t.headWidth = t.endWidth = 0.6f; // about 5 pixels
    t.alpha = 1.0f;
    t.alphaStep = 1.0f / 24.0f;
    t.facing = 1;
    ASSERT_NE(nullptr, MakeTail(t));
    const int frames = 16;
    std::vector<AcmEntry> entries;
    for (int f = 0; f < frames; ++f) entries = TailFrame(OnCircle(kTailTurn * f));
    ASSERT_EQ(1u, entries.size());
    // The entries are the drawable's again, as its draw takes them.
    for (const AcmEntry& e : entries) spangle_->DrawPrimitiveEntry(e.kind, e.data);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    spangle_->ServerDraw(0);
    glFinish();
    const std::vector<uint8_t> px = gl_.ReadPixels();

    const double head = kTailTurn * (frames - 1);
    int previous = 256;
    for (const double back : {0.5, 3.0, 6.0, 9.0}) {
        const int grey = Grey(px, OnCircle(head - kTailTurn * back));
        // Point j lies j x 11 / 23 frames back and keeps 1 - j / 24 of the alpha.
        const double want = 255.0 * (1.0 - back * 23.0 / 11.0 / 24.0);
        EXPECT_NEAR(want, grey, 24.0) << back;
        EXPECT_LT(grey, previous) << back;
        previous = grey;
    }
    EXPECT_EQ(0, Grey(px, OnCircle(head + kTailTurn * 3))) << "ahead of the leaf";
    EXPECT_EQ(0, Grey(px, OnCircle(head - kTailTurn * 14))) << "before the history";
    EXPECT_EQ(0, Grey(px, {0.2, 0.1, -kTailDepth})) << "the circle's middle";
}

} // namespace
