/*
 * Checks a screen object by its numbers alone, drawing nothing: default rectangles and view, the
 * setters, point projection, sphere tests and what _setup hands to the renderer. The fixture
 * starts the system afresh on a 640 x 480 display and makes one new screen for each test, so
 * expected values can be worked out by hand. A view angle is turned into a distance, width / (2 *
 * tan(half the angle)), and projection scales a point by that distance over its depth. Calls
 * within a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include "graphics/HyObjectManager.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "system/iz_const.h"
#include "tests/fixtures/HyGameConfigure.h"

#include <cmath>

namespace {

// The framework started on a 640 x 480 display, one screen made on it.
class HyScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config_ = HyGameConfigure(640, 480);
        // The block is sized from the same configuration that HySystemInit receives, so config_
        // has to be filled first. The screen is made only once the system has started.
        block_ = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config_)), 64, 0);
        ASSERT_EQ(1, HySystemInit(nullptr, 0, nullptr, &config_, block_));
        screen = new HyScreen;
    }
    void TearDown() override
    {
        // Reverse of the set-up: the screen goes while the system is still up, and the block is
        // freed only after HySystemFinish.
        screen->Destroy();
        HySystemFinish();
        IzHeapFree(block_, 0);
    }
    static KfVectorNNGL Point(float x, float y, float z)
    {
        KfVectorNNGL p;
        p.x = x;
        p.y = y;
        p.z = z;
        p.w = 1.0f;
        return p;
    }
    HySystemConfigure config_;
    void* block_ = nullptr;
    HyScreen* screen = nullptr;
    // With the identity as model-view, a test's coordinates are already camera coordinates. The
    // camera looks down negative z, so a point at z = -100 has depth 100.
    const KfMatrixNNGL* unit = &IZ_UNIT_MATRIX;
};

// Takes the corners as left, top, right, bottom and compares them exactly, which works because the
// tests use whole numbers that a float holds without rounding.
void ExpectRect(const float* r, float x0, float y0, float x1, float y1, const char* what)
{
    EXPECT_EQ(x0, r[0]) << what;
    EXPECT_EQ(y0, r[1]) << what;
    EXPECT_EQ(x1, r[2]) << what;
    EXPECT_EQ(y1, r[3]) << what;
}

} // namespace

TEST_F(HyScreenTest, DefaultsCoverTheDisplayWithASixtyDegreeView)
{
    EXPECT_EQ(IzMakeTag("HSCR"), screen->GetTag());
    EXPECT_FALSE(screen->IsFailed());
    EXPECT_TRUE(screen->GetStatus() & HY_CONTAINER_READY);
    EXPECT_EQ(0, screen->m_deleteDelay);
    EXPECT_EQ(nullptr, screen->GetChunk());
    ExpectRect(screen->m_rect, 0, 0, 640, 480, "screen");
    ExpectRect(screen->m_dispRect, 0, 0, 640, 480, "display");
    float x, y;
    screen->GetCenter(&x, &y);
    EXPECT_EQ(320.0f, x);
    EXPECT_EQ(240.0f, y);
    // 640 / (2 * tan 30) = 554.26. A full turn is 65536 units, so 60 degrees is 10922 and its half
    // 5461.
    EXPECT_NEAR(554.26f, screen->GetDistance(), 0.05f) << "5461 units are a hair under 30 degrees";
    EXPECT_EQ(1.0f, screen->GetClippingNear());
    EXPECT_EQ(60000.0f, screen->GetClippingFar());
    screen->GetSize(&x, &y);
    EXPECT_EQ(640.0f, x);
    EXPECT_EQ(480.0f, y);
    screen->GetAspect(&x, &y);
    EXPECT_EQ(1.0f, x * y);
    screen->GetCenter2D(&x, &y);
    EXPECT_EQ(0.0f, x + y);
    screen->GetAspect2D(&x, &y);
    EXPECT_EQ(1.0f, x * y);
    EXPECT_NEAR(65536 / 6, screen->GetPerspective(), 2) << "60 degrees";
}

TEST_F(HyScreenTest, RectangleSettersMoveWhatTheySay)
{
    screen->SetRect(0, 0, 320, 240);
    ExpectRect(screen->m_rect, 0, 0, 320, 240, "SetRect screen");
    ExpectRect(screen->m_dispRect, 0, 0, 320, 240, "SetRect display");
    EXPECT_EQ(320.0f, screen->GetWidth());
    EXPECT_EQ(240.0f, screen->GetHeight());

    // Width and height follow the screen rectangle, not the display one: 110 - 10 = 100 here,
    // though the display rectangle is still 320 wide.
    screen->SetDrawRect(10, 20, 110, 70);
    ExpectRect(screen->m_rect, 10, 20, 110, 70, "SetDrawRect screen");
    ExpectRect(screen->m_dispRect, 0, 0, 320, 240, "SetDrawRect leaves the display");
    EXPECT_EQ(100.0f, screen->GetWidth());

    screen->AddRect(10, 10, 10, 10);
    ExpectRect(screen->m_rect, 20, 30, 120, 80, "AddRect");
    EXPECT_EQ(100.0f, screen->GetWidth());
    EXPECT_EQ(50.0f, screen->GetHeight());
    ExpectRect(screen->m_dispRect, 0, 0, 320, 240, "AddRect leaves the display");

    const IzVectorXY a = {1, 2}, b = {3, 4};
    screen->SetDispRect(&a, &b);
    ExpectRect(screen->m_dispRect, 1, 2, 3, 4, "SetDispRect");
    ExpectRect(screen->m_rect, 20, 30, 120, 80, "SetDispRect leaves the screen");
    // The first vector moves the top left corner and the second the bottom right, so the size may
    // change: 20 + 1, 30 + 2, 120 + 3, 80 + 4.
    screen->AddRect(&a, &b);
    IzVectorXY p0, p1;
    screen->GetRect(&p0, &p1);
    EXPECT_EQ(21.0f, p0.x);
    EXPECT_EQ(32.0f, p0.y);
    EXPECT_EQ(123.0f, p1.x);
    EXPECT_EQ(84.0f, p1.y);
    screen->SetRect(&a, &b);
    EXPECT_EQ(2.0f, screen->GetWidth());

    // The limits are the 640 x 480 display's last pixels, 639 and 479, not this screen's own
    // rectangles, which are only a few pixels wide by now. A value already inside, the 3, stays.
    IzVectorXY r[2] = {{-5, 3}, {700, 500}};
    screen->_clippingRect(r);
    EXPECT_EQ(0.0f, r[0].x);
    EXPECT_EQ(3.0f, r[0].y);
    EXPECT_EQ(639.0f, r[1].x);
    EXPECT_EQ(479.0f, r[1].y);
}

TEST_F(HyScreenTest, PerspectiveAndTheOrthographicScreen)
{
    screen->SetPerspective(0x4000); // 90 degrees: distance = width / 2
    EXPECT_NEAR(320.0f, screen->GetDistance(), 0.01f);
    EXPECT_NEAR(0x4000, screen->GetPerspective(), 1);
    screen->AddPerspective(-0x1000);
    EXPECT_NEAR(0x3000, screen->GetPerspective(), 2);
    screen->SetDistance(100.0f);
    screen->AddDistance(50.0f);
    EXPECT_EQ(150.0f, screen->GetDistance());
    screen->SetPerspective(-3); // half of -3 is -1: truncated toward zero
    EXPECT_FLOAT_EQ(640.0f / (2.0f * KfTan(-1)), screen->GetDistance());

    // An angle of 0 has no finite distance, since its tangent is 0, so it selects the orthographic
    // mode with distance 0. Distance and relative angle changes then do nothing; setting a
    // non-zero angle brings perspective back.
    screen->SetPerspective(0);
    EXPECT_EQ(1, screen->m_orthographic);
    EXPECT_EQ(0.0f, screen->GetDistance());
    EXPECT_EQ(0, screen->GetPerspective());
    screen->SetDistance(100.0f);
    screen->AddDistance(50.0f);
    screen->AddPerspective(0x1000);
    EXPECT_EQ(0.0f, screen->m_distance) << "an orthographic screen ignores distance changes";
    EXPECT_EQ(1, screen->m_orthographic);
    screen->SetPerspective(0x4000);
    EXPECT_EQ(0, screen->m_orthographic);
}

TEST_F(HyScreenTest, ProjectionAtDepthLimitsDepthZeroAndEdges)
{
    screen->SetPerspective(0x4000); // distance 320
    const float unset = -777.0f;
    struct Case {
        const char* name;
        KfVectorNNGL p;
        int result;
        float x, y; // unset: outputs not written
    };
    // At depth 100 the scale is 320 / 100 = 3.2, so (-50, 50) lands on (320 - 160, 240 - 160) =
    // (160, 80). Near, far and screen edges count as inside. A point refused for its depth leaves
    // the outputs alone, while one past an edge is still written: 320 + 101 * 3.2 = 643.2.
    const Case cases[] = {
        {"centre", Point(0, 0, -100), 1, 320, 240},
        {"left and up", Point(-50, 50, -100), 1, 160, 80},
        {"near limit", Point(0, 0, -1), 1, 320, 240},
        {"nearer than near", Point(0, 0, -0.5f), 0, unset, unset},
        {"behind", Point(0, 0, 10), 0, unset, unset},
        {"far limit", Point(0, 0, -60000), 1, 320, 240},
        {"past far", Point(0, 0, -60001), 0, unset, unset},
        {"right edge", Point(100, 0, -100), 1, 640, 240},
        {"past the right edge", Point(101, 0, -100), 0, 643.2f, 240},
        {"top edge", Point(0, 75, -100), 1, 320, 0},
    };
    for (const Case& c : cases) {
        float x = unset, y = unset;
        EXPECT_EQ(c.result, screen->CalculateProjection(unit, &c.p, &x, &y)) << c.name;
        EXPECT_NEAR(c.x, x, 1e-3f) << c.name;
        EXPECT_NEAR(c.y, y, 1e-3f) << c.name;
        EXPECT_EQ(c.result, screen->CheckInnerProjection(unit, &c.p)) << c.name;
    }

    // Depth 0 reaches the undivided formula once the near limit allows it.
    screen->SetClippingNear(0.0f);
    screen->SetAspect(2.0f, 0.5f);
    // At depth 0 the scale is distance times aspect with no division, and the signs are the
    // reverse of those for a point in front: x = 320 - 640 = -320, y = 240 + 320 = 560. The result
    // is 0, yet x, y and z are written; w keeps its 5.
    const KfVectorNNGL flat = Point(1.0f, 2.0f, 0);
    KfVectorNNGL out = Point(9, 9, 9);
    out.w = 5.0f;
    EXPECT_EQ(0, screen->CalculateProjection(unit, &flat, &out)) << "the image lies off the screen";
    EXPECT_FLOAT_EQ(320 - 1.0f * 320 * 2.0f, out.x);
    EXPECT_FLOAT_EQ(240 + 2.0f * 320 * 0.5f, out.y);
    EXPECT_EQ(0.0f, out.z);
    EXPECT_EQ(5.0f, out.w);

    // The matrix is applied: a translation moves the point into view.
    KfMatrixNNGL m = IZ_UNIT_MATRIX;
    // Element 14 is the z translation of a column-major matrix, so the origin ends up at depth
    // 200.
    m.m[14] = -200.0f;
    const KfVectorNNGL origin = Point(0, 0, 0);
    float x, y;
    EXPECT_EQ(1, screen->CalculateProjection(&m, &origin, &x, &y));
    EXPECT_EQ(320.0f, x);
}

TEST_F(HyScreenTest, SphereTestsAtDepthLimitsAndEdges)
{
    // Default screen: distance 554.26. At depth 100 with radius 10 an image unit is
    // 554.26 / 110 = 5.04 pixels; the right edge of the image reaches x = 0 when the
    // centre is at x = -73.5.
    struct Case {
        const char* name;
        KfVectorNNGL c;
        float r;
        int result;
    };
    // The radius widens the depth range at both ends: depth plus radius must reach near, and depth
    // minus radius must not exceed far. So -5 + 3.5 = -1.5 fails against near 1, and 60005 - 10 =
    // 59995 passes against far 60000.
    const Case cases[] = {
        {"in the middle", Point(0, 0, -100), 10, 1},
        {"just overlaps the left edge", Point(-73, 0, -100), 10, 1},
        {"just off the left edge", Point(-74, 0, -100), 10, 0},
        {"just overlaps the right edge", Point(73, 0, -100), 10, 1},
        {"just off the right edge", Point(74, 0, -100), 10, 0},
        {"off the top", Point(0, 70, -100), 10, 0},
        {"off the bottom", Point(0, -70, -100), 10, 0},
        {"reaches past near", Point(0, 0, -5), 10, 1},
        {"nearer than near", Point(0, 0, 5), 3.5f, 0},
        {"depth 0", Point(0, 0, 0), 0.5f, 0},
        {"reaches into far", Point(0, 0, -60005), 10, 1},
        {"past far", Point(0, 0, -60020), 10, 0},
        {"behind the camera", Point(0, 0, 100), 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, screen->CheckInnerSphere(unit, &c.c, c.r)) << c.name;

    // The matrix argument is used.
    KfMatrixNNGL m = IZ_UNIT_MATRIX;
    // Moves the sphere from x = -74, which the table shows to be off the screen, to the middle.
    m.m[12] = 74.0f;
    const KfVectorNNGL left = Point(-74, 0, -100);
    EXPECT_EQ(1, screen->CheckInnerSphere(&m, &left, 10));
}

TEST_F(HyScreenTest, SetupPublishesTheScreenToTheRenderer)
{
    screen->SetRect(0, 0, 320, 240);
    // Away from the middle (160, 120) on purpose: edges measured from the centre then differ from
    // those measured from the corner, as the left edge does below, -100 against 0.
    screen->SetCenter(100, 50);
    screen->_setup();
    EXPECT_EQ(100.0f, nngScreen[2]);
    EXPECT_EQ(50.0f, nngScreen[3]);
    EXPECT_EQ(320.0f, nngScreen[10]);
    EXPECT_EQ(240.0f, nngScreen[11]);
    EXPECT_EQ(0.0f, nngClip2d[3]) << "left";
    EXPECT_EQ(319.0f, nngClip2d[2]) << "right";
    EXPECT_EQ(239.0f, nngClip2d[4]) << "bottom";
    EXPECT_EQ(-100.0f, nngClip3d[3]) << "left, from the centre";
    EXPECT_EQ(319.0f, nngUserUniform[3][0]);
    EXPECT_EQ(239.0f, nngUserUniform[3][1]);
    EXPECT_EQ(0.0f, nngUserUniform[3][2]);
    EXPECT_EQ(0.0f, nngUserUniform[3][3]);
}
