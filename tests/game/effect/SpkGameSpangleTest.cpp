// The game's spangle nodes without a display: the copy node's sort keys and look for
// every sort mode, its projection against a double-precision one under scripted
// cameras, the clipping of its copies at each edge and what each kind copies; the
// post-effect node's call; the texture-list copy's records and what it frees; and
// that no node takes a resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkSortManager.h"
#include "tests/game/effect/ScreenEffectKit.h"
#include "tests/nn/SpkArena.h"

namespace {

// With these planes normalised depth is zero at 2 * 100 * 1 / 101, about 1.98 in front of the
// camera. Nearer points have negative depth, which is what the projection flag reports, so the
// near-half cases sit around 1.5.
constexpr double kNear = 1.0, kFar = 100.0;

// Sets up the environment, camera and projection that the nodes read, and keeps double-precision
// copies of both matrices to work out expected values. gl_ is a member, so the recording table is
// in place for the whole test and removed with the fixture.
class SpkGameSpangleTest : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        env_ = _gpCurrentEnv;
        ASSERT_NE(nullptr, env_);
        ASSERT_NE(nullptr, env_->m_camera);
        env_->m_screenWidth = 640;
        env_->m_screenHeight = 480;
        Look(0, 0, 0, 0, 0, -1);
        // A perspective of 60 degrees on 4:3, near 1, far 100.
        const double f = 1.0 / std::tan(30.0 * 3.14159265358979 / 180.0), aspect = 640.0 / 480.0;
        projection_.assign(16, 0.0);
        projection_[0] = f / aspect;
        projection_[5] = f;
        projection_[10] = (kFar + kNear) / (kNear - kFar);
        projection_[11] = -1.0;
        projection_[14] = 2.0 * kFar * kNear / (kNear - kFar);
        for (int i = 0; i < 16; ++i) env_->m_projection.m[i] = float(projection_[i]);
        // The viewport differs from the 640 x 480 screen and starts off zero, so a copy's window
        // position must be its texture position plus (10, 20).
        g_screenKitViewport[0] = 10;
        g_screenKitViewport[1] = 20;
        g_screenKitViewport[2] = 300;
        g_screenKitViewport[3] = 200;
    }

    // A camera at p looking at t with +y up, and its view matrix in double precision.
    void Look(double px, double py, double pz, double tx, double ty, double tz)
    {
        // The camera and view_ have to change together. A test that moved the camera directly
        // would compare against a stale matrix.
        env_->m_camera->SetPosition(float(px), float(py), float(pz));
        env_->m_camera->SetTarget(float(tx), float(ty), float(tz));
        env_->m_camera->SetUpVector(0, 1, 0);
        // The z axis points from the target back to the camera, as the view looks down -z. The two
        // points must differ, or the division by zl is by zero.
        double z[3] = {px - tx, py - ty, pz - tz};
        const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
        for (double& c : z) c /= zl;
        // x = up x z, y = z x x.
        double x[3] = {z[2], 0.0, -z[0]};
        // This length is zero when the camera looks straight up or down, so Look needs a direction
        // with some horizontal part.
        const double xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
        for (double& c : x) c /= xl;
        const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
        const double p[3] = {px, py, pz};
        view_.assign(16, 0.0);
        // The axes become the rows of the rotation. Storage is column-major, so row r of column c
        // is at r + 4 * c.
        for (int c = 0; c < 3; ++c) {
            view_[4 * c] = x[c];
            view_[1 + 4 * c] = y[c];
            view_[2 + 4 * c] = z[c];
        }
        // Each entry is minus the camera position along that axis, which brings the camera to the
        // origin of view space.
        view_[12] = -(x[0] * p[0] + x[1] * p[1] + x[2] * p[2]);
        view_[13] = -(y[0] * p[0] + y[1] * p[1] + y[2] * p[2]);
        view_[14] = -(z[0] * p[0] + z[1] * p[1] + z[2] * p[2]);
        view_[15] = 1.0;
    }

    SpkEnv* env_ = nullptr;
    std::vector<double> projection_, view_;
    ScreenGlRecorder gl_;
};

// A node matrix: scaled by s, moved to (x, y, z).
SpMatrix Placed(float x, float y, float z, float s)
{
    SpMatrix m;
    SpkMatrixUnit(&m);
    // Corners are taken at -1 and 1 in node space, so s is half the edge of the projected box.
    m.m[0] = m.m[5] = m.m[10] = s;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

std::vector<double> Doubles(const SpMatrix& m) { return std::vector<double>(m.m, m.m + 16); }

TEST_F(SpkGameSpangleTest, CopyNodeKeysAndLookFollowTheSortMode)
{
    // The node at distance 13 from the camera, 12 in front of it.
    struct Case {
        int mode;
        // For the node at (3, 4, -12) the distance is sqrt(9 + 16 + 144) = 13 and the depth 12.
        // Mode 0 adds 0.01 and mode 1 takes it off; modes 6 and 7 add the 2.5 given to
        // SetCopyParam, making 15.5, or 14.5 in the depth form.
        float key;   // distance form; the depth form is the same with 12 for 13
        bool fixed;  // the key does not depend on the distance
        float alpha;
        uint8_t layer;
    };
    const Case cases[] = {
        {0, 13.01f, false, 0.99f, 8}, {1, 12.99f, false, 0.99f, 8}, {2, 12.99f, false, 1.0f, 4},
        {3, 13.01f, false, 1.0f, 4},  {4, 0.01f, true, 0.99f, 8},   {5, 999999.0f, true, 1.0f, 4},
        {6, 15.5f, false, 0.99f, 8},  {7, 15.5f, false, 1.0f, 4},   {8, 13.0f, false, 0.25f, 1},
        {-1, 13.0f, false, 0.25f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sort mode " + std::to_string(c.mode));
        for (bool depth : {false, true}) {
            // A new node for each form shows that either key call sets the look by itself, without
            // help from the other.
            SpkSpangleCopyTexture node;
            node.SetCopyParam(0, 0, 1.0f, c.mode, 2.5f, 256, 128);
            node.m_world = Placed(3, 4, -12, 1);
            node.m_generalColor = SpColorReal{0.1f, 0.2f, 0.3f, 0.25f};
            // Neither 4 nor 8, so modes 8 and -1, which must leave the node as it was, can be told
            // from the listed ones.
            node.m_passFlags = 1;
            // Asking for the key also sets the node's colour and pass flags, so those are checked
            // after this call.
            const float key = depth ? node.GetZDistanceToCamera(env_->m_camera)
                                    : node.GetDistanceToCamera(env_->m_camera);
            EXPECT_NEAR(c.fixed || !depth ? c.key : c.key - 1.0f, key, 1e-4) << (depth ? "depth" : "distance");
            EXPECT_FLOAT_EQ(c.alpha, node.m_generalColor.a);
            EXPECT_EQ(c.layer, node.m_passFlags);
            const bool listed = c.mode >= 0 && c.mode <= 7;
            EXPECT_FLOAT_EQ(listed ? 1.0f : 0.1f, node.m_generalColor.r);
            EXPECT_FLOAT_EQ(listed ? 1.0f : 0.3f, node.m_generalColor.b);
        }
    }
    SpkSpangleCopyTexture node;
    // The cast gives the null argument the camera pointer type for overload resolution. Both forms
    // answer a null camera with key 0.
    EXPECT_EQ(0.0f, node.GetDistanceToCamera(static_cast<SpkCamera*>(nullptr)));
    EXPECT_EQ(0.0f, node.GetZDistanceToCamera(nullptr));

    // The sort manager orders by the depth form less a million per priority step.
    SpkSpangleSortManager sort(8);
    SpkSpangleCopyTexture near, far;
    near.SetCopyParam(0, 0, 1, 4, 0, 1, 1);
    far.SetCopyParam(0, 0, 1, 5, 0, 1, 1);
    far.m_priority = 1;
    // Both nodes stand at the same place, so the order can come only from the fixed keys and the
    // priority: 999999 - 1000000 = -1 sorts before 0.01.
    near.m_world = far.m_world = Placed(0, 0, -12, 1);
    ASSERT_EQ(1, sort.AttachSpangle(&far));
    ASSERT_EQ(1, sort.AttachSpangle(&near));
    sort.Sort(env_->m_camera);
    ASSERT_EQ(2, sort.m_count);
    EXPECT_EQ(&far, sort.m_entries[0].spangle);
    EXPECT_FLOAT_EQ(999999.0f - 1000000.0f, sort.m_entries[0].key);
    EXPECT_FLOAT_EQ(0.01f, sort.m_entries[1].key);
}

TEST_F(SpkGameSpangleTest, ProjectionMatchesDoublePrecisionUnderScriptedCameras)
{
    struct Case {
        const char* name;
        double camera[6]; // position, target
        float node[4];    // position, scale
        bool straddles;
    };
    const Case cases[] = {
        {"ahead, near half", {0, 0, 0, 0, 0, -1}, {0.3f, -0.2f, -1.5f, 0.2f}, false},
        {"ahead, far half", {0, 0, 0, 0, 0, -1}, {2, 1, -30, 1}, false},
        {"moved camera", {1, 2, 5, 1, 2, 0}, {1.5f, 2.2f, 3.4f, 0.1f}, false},
        {"turned camera", {0, 0, 0, 1, 0, 0}, {1.6f, 0.3f, -0.2f, 0.25f}, false},
        {"straddling", {0, 0, 0, 0, 0, -1}, {0, 0, -0.5f, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Look(c.camera[0], c.camera[1], c.camera[2], c.camera[3], c.camera[4], c.camera[5]);
        const SpMatrix m = Placed(c.node[0], c.node[1], c.node[2], c.node[3]);
        // Projection times view times node, so a point passes through the node's matrix first.
        const std::vector<double> full = ScreenMul(ScreenMul(projection_, view_), Doubles(m));
        const ScreenPoint o = ScreenProject(full, 0, 0, 0, 640, 480);
        double ex = 0, ey = 0;
        bool behind = o.z < 0, ahead = false, cornerBehind = false;
        // Bits 0, 1 and 2 of i choose the signs of x, y and z; i = 5 is the corner (1, -1, 1). The
        // extent is the largest pixel distance from the projected origin to a corner, on each axis
        // separately.
        for (int i = 0; i < 8; ++i) {
            const ScreenPoint p = ScreenProject(full, i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 640, 480);
            ex = std::max(ex, std::fabs(p.x - o.x));
            ey = std::max(ey, std::fabs(p.y - o.y));
            cornerBehind |= p.z < 0;
            ahead |= p.z > 0;
        }
        // Checks the case itself. In the straddling one the corners lie at z = -1.5 and 0.5, with
        // depths of about -0.33 and 5.06, so both signs occur.
        EXPECT_EQ(c.straddles, ahead && cornerBehind);

        SpkSpangleCopyTexture node;
        float x = 0, y = 0, fx = 0, fy = 0;
        const int flag = node.CalcProjection(&m, &x, &y, &fx, &fy);
        // One corner with negative depth is enough to set the flag, even if the origin's depth is
        // positive.
        EXPECT_EQ(behind || cornerBehind ? 1 : 0, flag);
        // The tolerance is relative for large coordinates and never less than a thousandth of a
        // pixel.
        EXPECT_NEAR(o.x, x, 1e-3 * std::max(1.0, std::fabs(o.x)));
        EXPECT_NEAR(o.y, y, 1e-3 * std::max(1.0, std::fabs(o.y)));
        if (c.straddles) {
            // When corner depths differ in sign the projected distances mean nothing, so the node
            // answers with a fixed huge extent.
            EXPECT_EQ(1000000.0f, fx);
            EXPECT_EQ(1000000.0f, fy);
        } else {
            EXPECT_NEAR(ex, fx, 1e-3 * std::max(1.0, ex));
            EXPECT_NEAR(ey, fy, 1e-3 * std::max(1.0, ey));
        }
        // Without extents only the origin's depth counts.
        float ox = 0, oy = 0;
        EXPECT_EQ(behind ? 1 : 0, node.CalcProjection(&m, &ox, &oy, nullptr, nullptr));
        EXPECT_FLOAT_EQ(x, ox);
    }
    // The far-half case really is the one without the flag.
    Look(0, 0, 0, 0, 0, -1);
    const SpMatrix far = Placed(2, 1, -30, 1);
    SpkSpangleCopyTexture node;
    float x, y, ex, ey;
    EXPECT_EQ(0, node.CalcProjection(&far, &x, &y, &ex, &ey));

    SpVector out{}, in{};
    in.x = 1;
    in.y = 2;
    in.z = 3;
    // Column-major: element 11 feeds z into w, so w = 0.5 * 3 + 1 = 2.5. The window position is
    // (320 + 0.8 * 320, 240 + 2.4 * 240) = (576, 816); y lies beyond the 480 rows and is not
    // clamped, and w is returned undivided.
    const float m[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0.5f, 0, 0, 0, 1};
    SpkSpangleCopyTexture::SpVectorProjection(&out, m, &in);
    EXPECT_FLOAT_EQ(2.5f, out.w);
    EXPECT_FLOAT_EQ(3.0f / 2.5f, out.z);
    EXPECT_FLOAT_EQ(320.0f + 2.0f / 2.5f * 320.0f, out.x);
    EXPECT_FLOAT_EQ(240.0f + 6.0f / 2.5f * 240.0f, out.y);
}

TEST_F(SpkGameSpangleTest, CopyTextureClipsAtEachEdge)
{
    ScreenBufferList buffer(3, 1, 77);
    SpkSpangleCopyTexture node;
    // The last two arguments are the bounds of the clipping, here 256 x 128. CopyTexture gets its
    // list and rectangle directly, so the node's kind and matrix play no part.
    node.SetCopyParam(3, 1, 1.0f, 0, 0, 256, 128);
    struct Case {
        int x, y, w, h;
        std::vector<int> copy; // texture x, y, window x, y, w, h; empty: none
    };
    // At the right edge 200 + 100 is cut to 256, leaving 56. At the left edge a start of -30 moves
    // to 0 and takes 30 off the width, leaving 70. The window start follows the clipped texture
    // start, as in 200 + 10 = 210.
    const Case cases[] = {
        {0, 0, 64, 32, {0, 0, 10, 20, 64, 32}},
        {200, 0, 100, 10, {200, 0, 210, 20, 56, 10}},  // right edge
        {-30, 5, 100, 10, {0, 5, 10, 25, 70, 10}},     // left edge
        {5, 100, 10, 50, {5, 100, 15, 120, 10, 28}},   // top edge
        {5, -40, 10, 50, {5, 0, 15, 20, 10, 10}},      // bottom edge
        {-10, -10, 300, 300, {0, 0, 10, 20, 256, 128}}, // all four
        {0, 0, 0, 0, {0, 0, 10, 20, 0, 0}},             // empty, not negative
        {300, 0, 10, 10, {}},                            // right of the bounds
        {-50, 0, 20, 10, {}},                            // left of them
        {0, 200, 10, 10, {}},                            // above them
        {0x7FFFFFF0, 0, 0x7FFFFFF0, 10, {}},             // sums past the integer range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        ScreenGlRecorder::Clear();
        // The result is 1 whenever a copy is issued, including the one of zero size, and 0 when
        // nothing is left after clipping.
        EXPECT_EQ(c.copy.empty() ? 0 : 1, node.CopyTexture(buffer.List(), c.x, c.y, c.w, c.h));
        const auto copies = ScreenGlRecorder::Copies();
        if (c.copy.empty()) {
            EXPECT_TRUE(copies.empty());
            continue;
        }
        ASSERT_EQ(1u, copies.size());
        EXPECT_EQ(c.copy, copies[0]);
        // Into the list's first texture, with texturing on for the copy only.
        const std::vector<std::string> names = ScreenGlRecorder::Names();
        const std::vector<std::string> expected = {"glGetIntegerv", "glEnable", "glBindTexture",
                                                   "glCopyTexSubImage2D", "glDisable"};
        EXPECT_EQ(expected, names);
        EXPECT_EQ(77.0, NnGlCallLog()[2].args[1]);
    }
}

TEST_F(SpkGameSpangleTest, EachKindCopiesItsRectangle)
{
    ScreenBufferList buffer(5, 2, 40);
    // The value 7 is no real list and is attached with type 4, where ScreenBufferList uses 1. The
    // node has to refuse it by type, since reading it as a texture list would use a bad address.
    SpkBufferManagerAttach(reinterpret_cast<void*>(uintptr_t(7)), 8, 4);
    const SpMatrix centre = Placed(0, 0, -1.5f, 0.2f);
    const std::vector<double> full = ScreenMul(ScreenMul(projection_, view_), Doubles(centre));
    const ScreenPoint o = ScreenProject(full, 0, 0, 0, 640, 480);
    double ex = 0, ey = 0;
    for (int i = 0; i < 8; ++i) {
        const ScreenPoint p = ScreenProject(full, i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 640, 480);
        ex = std::max(ex, std::fabs(p.x - o.x));
        ey = std::max(ey, std::fabs(p.y - o.y));
    }
    // Sizes are cut to whole pixels, not rounded: the extent is about 63.95 on both axes, so half
    // of it, 31.98, becomes 31. The corner, 320 - 15.99 = 304.01, becomes 304.
    const int sw = int(ex * 0.5), sh = int(ey * 0.5);
    struct Case {
        const char* name;
        int buffer, kind, width, height;
        float scale;
        SpMatrix at;
        std::vector<std::vector<int>> copies;
    };
    // Kind 0 ignores the node's place and copies from (0, 0). Kind 1 scales the projected extent,
    // while kind 2 takes the scale as a side in pixels: 64 centred on (320, 240) starts at (288,
    // 208), which is (298, 228) in the window.
    const Case cases[] = {
        {"fixed", 5, 0, 256, 128, 1, centre, {{0, 0, 10, 20, 256, 128}}},
        {"fixed, negative height", 5, 0, 256, -1, 1, centre, {}},
        {"missing buffer", 6, 0, 256, 128, 1, centre, {}},
        {"a program's buffer", 8, 0, 256, 128, 1, centre, {}},
        {"extent", 5, 1, 640, 480, 0.5f, centre,
         {{int(o.x - 0.5 * ex * 0.5), int(o.y - 0.5 * ey * 0.5), 10 + int(o.x - 0.5 * ex * 0.5),
           20 + int(o.y - 0.5 * ey * 0.5), sw, sh}}},
        {"square", 5, 2, 640, 480, 64, centre, {{320 - 32, 240 - 32, 10 + 288, 20 + 208, 64, 64}}},
        // Past the bounds of 300 the square is cut; its left part stays.
        {"square past the right", 5, 2, 300, 480, 100, centre, {{270, 190, 280, 210, 30, 100}}},
        {"far half", 5, 1, 640, 480, 1, Placed(0, 0, -40, 1), {}},
        {"other kind", 5, 3, 640, 480, 1, centre, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpkSpangleCopyTexture node;
        node.SetCopyParam(c.buffer, c.kind, c.scale, 0, 0, c.width, c.height);
        node.m_world = c.at;
        ScreenGlRecorder::Clear();
        node.ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
        EXPECT_EQ(c.copies, ScreenGlRecorder::Copies());
    }
    // This id was attached by hand and must be detached by hand; buffer 5 is detached by its
    // object's destructor.
    SpkBufferManagerDetach(8);
    // A square left of 0 starts at 0, narrower.
    SpkSpangleCopyTexture node;
    node.SetCopyParam(5, 2, 100, 0, 0, 640, 480);
    node.m_world = Placed(-1.0f, 0, -1.5f, 1);
    ScreenGlRecorder::Clear();
    node.ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
    const ScreenPoint p =
        ScreenProject(ScreenMul(ScreenMul(projection_, view_), Doubles(node.m_world)), 0, 0, 0, 640, 480);
    // The centre projects to about 42.87, so the left side is -7.13, cut towards zero to -7, and
    // the copy is 100 - 7 = 93 wide.
    const int left = int(p.x - 50.0);
    ASSERT_LT(left, 0);
    const auto copies = ScreenGlRecorder::Copies();
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(0, copies[0][0]);
    EXPECT_EQ(100 + left, copies[0][4]);
}

class RecordingPostEffectOwner : public SpkPostEffectOwner {
public:
    // Keeps the pointer, not the matrix, so the test can check which object was passed. The
    // entries are valid only as long as the node.
    void DrawSpangleCall(SpMatrix* m) override { calls.push_back(m); }
    std::vector<SpMatrix*> calls;
};

TEST_F(SpkGameSpangleTest, PostEffectNodeCallsItsOwnerWithItsMatrix)
{
    RecordingPostEffectOwner owner;
    SpkSpanglePostEffect node;
    node.m_world = Placed(3, 4, -12, 1);
    EXPECT_FLOAT_EQ(13.0f, node.GetDistanceToCamera(env_->m_camera));
    // The distance form is the true 13, but the depth form is a constant -1 although the node is
    // 12 in front of the camera.
    EXPECT_EQ(-1.0f, node.GetZDistanceToCamera(env_->m_camera));
    node.ServerDraw(SPK_DRAW_PASS_OPAQUE);
    EXPECT_TRUE(owner.calls.empty()) << "no owner, no call";
    node.m_owner = &owner;
    node.ServerDraw(SPK_DRAW_PASS_OPAQUE);
    ASSERT_EQ(1u, owner.calls.size());
    // The owner receives the address of the node's own matrix, so anything it writes there changes
    // the node.
    EXPECT_EQ(&node.m_world, owner.calls[0]);
}

TEST_F(SpkGameSpangleTest, ForceLightKeysFollowItsPassWord)
{
    SpkSpangleForceLight node;
    node.m_world = Placed(3, 4, -12, 1);
    // The node is at distance 13. Pass word 8 moves the distance key 0.001 up and 4 moves it 0.001
    // down, while the depth key ignores the position and takes a fixed value for each.
    for (const auto& [pass, distance, depth] : {std::tuple{8, 13.001f, 100000.0f}, std::tuple{4, 12.999f, 0.0f}}) {
        node.m_pass = pass;
        EXPECT_NEAR(distance, node.GetDistanceToCamera(env_->m_camera), 1e-5) << pass;
        EXPECT_EQ(depth, node.GetZDistanceToCamera(env_->m_camera)) << pass;
    }
}

TEST_F(SpkGameSpangleTest, NodesTakeNoResource)
{
    SpkEssenceTextureSwap texture;
    SpkSpangleCopyTexture copy;
    SpkSpangleForceLight light;
    SpkSpanglePostEffect post;
    // The element type is spelled out because pointers to three different classes would not deduce
    // a common one.
    for (SpkSpangleBase* s : std::vector<SpkSpangleBase*>{&copy, &light, &post})
        EXPECT_EQ(0, s->AttachResource(&texture));
}

TEST_F(SpkGameSpangleTest, TextureSwapCopiesTheListAndFreesOnlyItsOwn)
{
    // Taken before the copy exists, so the comparison after the delete covers everything the copy
    // took from the heap.
    const uint32_t before = ScreenHeapFree();
    SpkEssenceTextureDDM source;
    uint32_t widths[3] = {64, 32, 16}, heights[3] = {8, 4, 2};
    // Each field has its own value, so the byte comparison below also catches a copy that moves
    // the texture name and loses the other three numbers.
    _NNS_TEXINFO entries[3] = {{11, {1, 2, 3}}, {12, {4, 5, 6}}, {13, {7, 8, 9}}};
    _NNS_TEXLIST list{3, entries};
    source.m_texList = &list;
    source.m_widths = widths;
    source.m_heights = heights;
    // The source's list and tables are the test's, not the essence's to free.
    struct Borrowed {
        SpkEssenceTextureDDM& e;
        // Runs before the source's destructor, as borrowed is declared later, and also when a
        // failed ASSERT leaves the test early. Without it the source would be destroyed still
        // holding pointers to the test's arrays.
        ~Borrowed()
        {
            e.m_texList = nullptr;
            e.m_widths = e.m_heights = nullptr;
        }
    } borrowed{source};
    {
        auto* swap = new SpkEssenceTextureSwap;
        ASSERT_NE(nullptr, swap);
        ASSERT_TRUE(swap->CopyFrom(&source));
        EXPECT_EQ(SPK_TAG_ESSENCE_TEXTURE, swap->m_tag);
        ASSERT_NE(nullptr, swap->m_texList);
        EXPECT_NE(entries, swap->m_texList->entries) << "a list of its own";
        EXPECT_TRUE(InArena(swap->m_listBuffer));
        EXPECT_TRUE(InArena(swap->m_widths));
        ASSERT_EQ(3, swap->m_texList->count);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(0, std::memcmp(&entries[i], &swap->m_texList->entries[i], sizeof(_NNS_TEXINFO))) << i;
            EXPECT_EQ(widths[i], swap->GetTextureSizeW(unsigned(i)));
            EXPECT_EQ(heights[i], swap->GetTextureSizeH(unsigned(i)));
        }
        // Writing through the copy shows that the records themselves were duplicated, not just the
        // list header.
        swap->m_texList->entries[1].texture = 99;
        EXPECT_EQ(12u, entries[1].texture) << "the source's list is left alone";
        ScreenGlRecorder::Clear();
        delete swap;
        // The copy holds the same GL texture names as the source, so deleting them with it would
        // take the textures from the source.
        for (const std::string& n : ScreenGlRecorder::Names()) EXPECT_NE("glDeleteTextures", n);
        EXPECT_EQ(before, ScreenHeapFree());
    }
    // A source without size tables gives zero sizes; one without a list, no copy.
    source.m_widths = source.m_heights = nullptr;
    SpkEssenceTextureSwap plain;
    ASSERT_TRUE(plain.CopyFrom(&source));
    // The list still has three entries, so both indices are in range and the zeros come from the
    // absent tables.
    EXPECT_EQ(0u, plain.GetTextureSizeW(2));
    EXPECT_EQ(0u, plain.GetTextureSizeH(0));
    SpkEssenceTextureBase empty;
    SpkEssenceTextureSwap none;
    // The refusal leaves the list pointer null, so the object can still be destroyed as usual.
    EXPECT_FALSE(none.CopyFrom(&empty));
    EXPECT_EQ(nullptr, none.m_texList);
}

} // namespace
