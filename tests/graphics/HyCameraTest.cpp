// Cameras: the view matrix against glm's look-at, roll, rotation and orbit as tables,
// the moves, loading every renderer kind, motions from built model data (keep-aspect
// flag, offsets that do not add up, no work buffer), and the screen tests at the depth
// limits, at depth 0 and against glm's projection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "graphics/HyCamera.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyScreen.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tests/graphics/GraphicsKit.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

constexpr float kRad = 6.283185307179586f / 65536.0f;
constexpr float kTol = 2e-4f;

glm::vec3 G(const KfVectorNNGL& v) { return glm::vec3(v.x, v.y, v.z); }

void ExpectNear(const KfVectorNNGL& v, const glm::vec3& g, float tol, const char* what)
{
    EXPECT_NEAR(v.x, g.x, tol) << what;
    EXPECT_NEAR(v.y, g.y, tol) << what;
    EXPECT_NEAR(v.z, g.z, tol) << what;
}

void ExpectMatrixNear(const KfMatrixNNGL& m, const glm::mat4& g, float tol, const char* what)
{
    const float* e = glm::value_ptr(g);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], e[i], tol * std::fmax(1.0f, std::fabs(e[i]))) << what << " element " << i;
}

glm::mat4 LookAt(const HyNnCamera& c)
{
    return glm::lookAt(G(*c.GetPosition()), G(*c.GetTarget()), G(*c.GetUpVector()));
}

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST(HyNnCamera, DefaultsAndViewMatrix)
{
    HyNnCamera c;
    EXPECT_EQ(c.GetNNCameraType(), 383u);
    EXPECT_EQ(c.GetNNCamera(), &c.m_record);
    EXPECT_EQ(c.GetFovy(), 8191);
    EXPECT_EQ(Bits(c.GetAspect()), 0x3FAAAAABu);
    EXPECT_EQ(c.GetZNear(), 1.0f);
    EXPECT_EQ(c.GetZFar(), 10000.0f);
    EXPECT_EQ(c.GetRoll(), 0);
    ExpectNear(*c.GetPosition(), {0, 0, 0}, 0, "position");
    ExpectNear(*c.GetTarget(), {0, 0, 1}, 0, "target");
    ExpectNear(*c.GetUpVector(), {0, 1, 0}, 1e-6f, "up");
    EXPECT_EQ(c.GetPosition()->w, 1.0f);

    KfVectorNNGL q;
    const KfVectorNNGL target = Pt(0, 0, 1);
    KfCalcPoint(&q, c.GetMatrix(), &target);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, -1.0f, 1e-6f);
}

TEST(HyNnCamera, ViewMatrixFollowsEverySetterLazily)
{
    struct Case {
        glm::vec3 eye, target, up;
    };
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
        {{3, 4, -5}, {-1, 0.5f, 2}, {0, 1, 0}},
        {{-7, 2, 1}, {4, -3, 6}, {0.3f, 2.0f, -0.4f}}, // up kept unnormalised
    };
    HyNnCamera c;
    for (const Case& k : cases) {
        c.GetMatrix();
        EXPECT_EQ(c.m_dirty, 0u);
        c.SetPosition(k.eye.x, k.eye.y, k.eye.z);
        EXPECT_EQ(c.m_dirty, 1u);
        const KfVectorNNGL t = Pt(k.target.x, k.target.y, k.target.z);
        c.SetTarget(&t);
        c.SetUpVector(k.up.x, k.up.y, k.up.z);
        EXPECT_EQ(c.m_record.up.y, k.up.y); // stored as given
        ExpectMatrixNear(*c.GetMatrix(), glm::lookAt(k.eye, k.target, k.up), 1e-5f, "look-at");
        KfMatrixNNGL copy;
        c.GetMatrix(&copy);
        EXPECT_EQ(std::memcmp(&copy, c.GetMatrix(), sizeof copy), 0);
    }
}

// Both rolls turn the up vector about the view direction, as the renderer's roll
// operations do: the incremental roll by the angle (right-handed about the forward
// axis), the roll camera kind the other way round. Both getters agree.
TEST(HyNnCamera, RollSetAndAccumulated)
{
    const int angles[] = {0, 16384, -8192, 32768, 5000};
    const glm::vec3 fwd(0, 0, 1);
    for (int a : angles) {
        HyNnCamera c;
        c.SetPosition(1, 2, 3);
        c.SetTarget(1, 2, 13);
        c.SetRoll(0);
        const glm::vec3 up0 = G(*c.GetUpVector());
        ExpectNear(*c.GetUpVector(), {0, 1, 0}, 1e-6f, "level");
        c.AddRoll(a);
        c.AddRoll(a);
        EXPECT_EQ(c.GetRoll(), 2 * a);
        KfVectorNNGL out;
        c.GetUpVector(&out);
        const glm::vec3 added = glm::vec3(glm::rotate(glm::mat4(1), 2 * a * kRad, fwd) * glm::vec4(up0, 0));
        ExpectNear(out, added, kTol, "AddRoll");
        ExpectNear(*c.GetUpVector(), G(out), 0, "both getters");

        HyNnCamera d;
        d.SetPosition(1, 2, 3);
        d.SetTarget(1, 2, 13);
        d.SetRoll(a);
        EXPECT_EQ(d.GetRoll(), a);
        int r = 0;
        EXPECT_EQ(d.GetRoll(&r), a);
        EXPECT_EQ(r, a);
        const glm::vec3 set = glm::vec3(glm::rotate(glm::mat4(1), -a * kRad, fwd) * glm::vec4(up0, 0));
        ExpectNear(*d.GetUpVector(), set, kTol, "SetRoll");
        ExpectMatrixNear(*d.GetMatrix(), LookAt(d), 1e-5f, "rolled view");
    }
}

// Pitch and yaw turn the view direction about the position; orbit moves the position
// around the target at the same distance. Expected values come from glm rotations about
// the camera's own axes.
TEST(HyNnCamera, RotateAndOrbitTables)
{
    struct Case {
        int x, y;
    };
    const Case cases[] = {{0, 0}, {4096, 0}, {0, 4096}, {-3000, 2000}, {8192, -8192}};
    for (const Case& k : cases) {
        HyNnCamera c;
        c.SetPosition(2, 1, -4);
        c.SetTarget(2, 1, 6);
        c.SetRoll(0);
        const glm::vec3 p = G(*c.GetPosition());
        const glm::vec3 u = G(*c.GetUpVector());
        glm::vec3 v = G(*c.GetTarget()) - p;
        const glm::vec3 s = glm::cross(u, v);
        v = glm::vec3(glm::rotate(glm::mat4(1), k.x * kRad, glm::normalize(s)) * glm::vec4(v, 0));
        const glm::vec3 r = glm::cross(v, s);
        v = glm::vec3(glm::rotate(glm::mat4(1), k.y * kRad, glm::normalize(r)) * glm::vec4(v, 0));
        c.Rotate(k.x, k.y, 0);
        ExpectNear(*c.GetPosition(), p, 0, "rotate keeps the position");
        ExpectNear(*c.GetTarget(), p + v, 1e-3f, "rotate target");
        EXPECT_EQ(c.m_dirty, 1u);

        HyNnCamera o;
        o.SetPosition(2, 1, -4);
        o.SetTarget(2, 1, 6);
        o.SetRoll(0);
        o.GetMatrix();
        o.RotateTarget(k.x, k.y, 0);
        const glm::vec3 t = G(*o.GetTarget());
        EXPECT_NEAR(glm::length(G(*o.GetPosition()) - t), 10.0f, 1e-3f) << "orbit keeps the distance";
        ExpectNear(*o.GetTarget(), {2, 1, 6}, 0, "orbit keeps the target");
        EXPECT_EQ(o.m_dirty, 1u) << "the closing roll marks the matrix";
        // The view still looks at the target.
        KfVectorNNGL q;
        const KfVectorNNGL target = Pt(2, 1, 6);
        KfCalcPoint(&q, o.GetMatrix(), &target);
        EXPECT_NEAR(q.x, 0, 1e-3f);
        EXPECT_NEAR(q.y, 0, 1e-3f);
        EXPECT_NEAR(q.z, -10.0f, 1e-3f);
    }
    // A level orbit by a quarter turn about the vertical.
    HyNnCamera o;
    o.SetPosition(0, 0, -10);
    o.SetTarget(0, 0, 0);
    o.SetRoll(0);
    o.RotateTarget(0, 16384, 0);
    EXPECT_NEAR(std::fabs(o.GetPosition()->x), 10.0f, 1e-3f);
    EXPECT_NEAR(o.GetPosition()->z, 0.0f, 1e-3f);
    // The roll part of both is AddRoll.
    HyNnCamera rolled;
    rolled.Rotate(0, 0, 1234);
    rolled.RotateTarget(0, 0, 1000);
    EXPECT_EQ(rolled.GetRoll(), 2234);
}

TEST(HyNnCamera, TranslateFlags)
{
    struct Case {
        unsigned p, t;
    };
    for (const Case& k : {Case{1, 1}, Case{1, 0}, Case{0, 1}, Case{0, 0}}) {
        HyNnCamera c;
        c.SetPosition(1, 1, 1);
        c.SetTarget(1, 1, 11);
        c.Translate(2, 3, 4, k.p, k.t);
        ExpectNear(*c.GetPosition(), k.p ? glm::vec3(3, 4, 5) : glm::vec3(1, 1, 1), 0, "world move position");
        ExpectNear(*c.GetTarget(), k.t ? glm::vec3(3, 4, 15) : glm::vec3(1, 1, 11), 0, "world move target");

        // In the camera's own axes: z forward, y up, x = up x forward (to the
        // camera's left).
        HyNnCamera l;
        l.SetPosition(0, 0, 0);
        l.SetTarget(10, 0, 0);
        l.SetRoll(0);
        const glm::vec3 up0 = G(*l.GetUpVector());
        l.TranslateLocal(0, 0, 5, k.p, k.t);
        ExpectNear(*l.GetPosition(), k.p ? glm::vec3(5, 0, 0) : glm::vec3(0), 1e-4f, "local move position");
        ExpectNear(*l.GetTarget(), k.t ? glm::vec3(15, 0, 0) : glm::vec3(10, 0, 0), 1e-4f, "local move target");
        ExpectNear(*l.GetUpVector(), up0, 0, "up kept");
    }
    HyNnCamera l;
    l.SetPosition(0, 0, 0);
    l.SetTarget(10, 0, 0);
    l.SetRoll(0);
    l.TranslateLocal(1, 2, 0, 1, 1);
    const glm::mat4 view = LookAt(l);
    // Seen from the moved camera the old origin lies to the right and below.
    const glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(origin.x, 1.0f, 1e-4f);
    EXPECT_NEAR(origin.y, -2.0f, 1e-4f);
}

TEST(HyNnCamera, LookAtForms)
{
    HyNnCamera c;
    const KfVectorNNGL p = Pt(1, 2, 3), t = Pt(4, 5, 6);
    c.SetLookAt(&p, &t, 4096);
    ExpectNear(*c.GetPosition(), G(p), 0, "position");
    ExpectNear(*c.GetTarget(), G(t), 0, "target");
    EXPECT_EQ(c.GetRoll(), 4096);

    // From a matrix: its translation, and its -z axis at the distance.
    KfMatrixNNGL m;
    KfRotateMatrixXYZ(&m, &_kf_unit_matrix, 0, 16384, 0);
    m.m[12] = 10;
    m.m[13] = 20;
    m.m[14] = 30;
    c.SetLookAt(&m, 5.0f);
    ExpectNear(*c.GetPosition(), {10, 20, 30}, 0, "matrix position");
    const glm::vec3 ahead = glm::vec3(glm::make_mat4(m.m) * glm::vec4(0, 0, -5, 1));
    ExpectNear(*c.GetTarget(), ahead, 1e-4f, "matrix target");

    // With a rotation the target is measured from the new position.
    c.SetPosition(100, 100, 100);
    KfRotationWIN r;
    r.Set(0, 16384, 0);
    const KfVectorNNGL p2 = Pt(-1, 0, 2);
    c.SetLookAt(&p2, &r, 3.0f, 512);
    KfMatrixNNGL rm;
    KfRotateMatrixXYZ(&rm, &_kf_unit_matrix, 0, 16384, 0);
    const glm::vec3 off = glm::vec3(glm::make_mat4(rm.m) * glm::vec4(0, 0, -3, 1));
    ExpectNear(*c.GetPosition(), G(p2), 0, "rotation position");
    ExpectNear(*c.GetTarget(), G(p2) + off, 1e-4f, "rotation target from the new position");
    EXPECT_EQ(c.GetRoll(), 512);
}

TEST(HyNnCamera, SetCameraByKind)
{
    NNS_CAMERA_HEAD head{0xCAFEu, 0x3000, 2.0f, 0.5f, 500.0f, {1, 2, 3}};
    // Roll kind: the roll word is taken over.
    NNS_CAMERA_TARGET_ROLL roll{head, {1, 2, 13}, 3000};
    HyNnCamera c;
    c.SetCamera(NN_CAMERA_KIND_TARGET_ROLL, &roll);
    EXPECT_EQ(c.GetRoll(), 3000);
    EXPECT_EQ(c.m_record.head.user, 0xCAFEu);
    EXPECT_EQ(c.GetFovy(), 0x3000);
    EXPECT_EQ(c.GetNNCameraType(), 383u);
    ExpectNear(*c.GetTarget(), {1, 2, 13}, 1e-5f, "roll target");
    HyNnCamera rolled;
    rolled.SetPosition(1, 2, 3);
    rolled.SetTarget(1, 2, 13);
    rolled.SetRoll(3000);
    ExpectNear(c.m_up, G(*rolled.GetUpVector()), 1e-5f, "roll up cache refreshed");

    // Up-target kind: the up vector is derived from the up point.
    NNS_CAMERA_TARGET_UPTARGET ut{head, {1, 2, 13}, {1, 12, 3}};
    c.SetCamera(NN_CAMERA_KIND_TARGET_UPTARGET, &ut);
    EXPECT_EQ(c.GetRoll(), 3000) << "only the roll kind changes the roll word";
    ExpectMatrixNear(*c.GetMatrix(), glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(1, 2, 13), glm::vec3(0, 1, 0)),
                     1e-5f, "up target");

    // Rotation kind: the view of the loaded camera equals the renderer's own.
    NNS_CAMERA_ROTATION rot{head, NN_CAMERA_ROTATE_XYZ, 1000, 2000, 300};
    c.SetCamera(NN_CAMERA_KIND_ROTATION, &rot);
    NNS_MATRIX own;
    const NNS_CAMERAPTR ptr{NN_CAMERA_KIND_ROTATION, &rot};
    nnMakeCameraPointerViewMatrix(&own, &ptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(c.GetMatrix()->m[i], own.m[i], 1e-4f) << i;

    // Any other kind converts nothing, but refreshes the caches and marks the matrix.
    HyNnCamera d;
    d.SetPosition(5, 5, 5);
    d.m_record.head.position.x = 7; // behind the cache's back
    d.GetMatrix();
    const NNS_CAMERA_TARGET_UPVECTOR before = d.m_record;
    d.SetCamera(0, &rot);
    EXPECT_EQ(std::memcmp(&before, &d.m_record, sizeof before), 0);
    EXPECT_EQ(d.m_position.x, 7.0f);
    EXPECT_EQ(d.m_dirty, 1u);
}

// The screen-rectangle operations belong to the screen: nothing changes and nothing is
// written out.
TEST(HyNnCamera, RectangleOperationsDoNothing)
{
    HyNnCamera c;
    const HyNnCamera before = c;
    c.SetCenter(1, 2);
    c.SetRect(1, 2, 3, 4);
    c.AddRect(1, 2, 3, 4);
    c.SetCenter2D(1, 2);
    c.SetAspect2D(1, 2);
    EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0);
    float a = -7, b = -8, x = -9, y = -10;
    c.GetCenter(&a, &b);
    c.GetRect(&a, &b, &x, &y);
    c.GetCenter2D(&a, &b);
    c.GetAspect2D(&a, &b);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, -8);
    EXPECT_EQ(x, -9);
    EXPECT_EQ(y, -10);
}

class HyCameraScreenTest : public ::testing::Test {
protected:
    void SetUp() override { nnSetScreenFocusScale(1.0f); }
    void TearDown() override { nnSetScreenFocusScale(1.0f); }
    HyCameraScreenArea area{320, 240, 0, 0, 640, 480};
};

// Against glm's projection of the same camera (aspect = width / height, square pixels),
// with glm's bottom-up window y turned to the screen's top-down y.
TEST_F(HyCameraScreenTest, ProjectionMatchesGlm)
{
    HyNnCamera c;
    c.SetPosition(1, 2, 3);
    c.SetTarget(4, 1, 20);
    c.SetAspect(640.0f / 480.0f);
    const glm::mat4 view = LookAt(c);
    const glm::mat4 proj = glm::perspective(c.GetFovy() / 2 * 2 * kRad, 640.0f / 480.0f, 1.0f, 10000.0f);
    const glm::vec4 viewport(0, 0, 640, 480);
    const glm::vec3 points[] = {{4, 1, 20}, {6, 3, 25}, {0, 0, 40}, {10, -5, 30}, {30, 2, 15}};
    for (const glm::vec3& p : points) {
        const glm::vec3 w = glm::project(p, view, proj, viewport);
        const KfVectorNNGL kp = Pt(p.x, p.y, p.z);
        float x = 0, y = 0;
        const int inside = c._projectOnArea(&area, &kp, &x, &y);
        EXPECT_NEAR(x, w.x, 0.02f);
        EXPECT_NEAR(y, 480.0f - w.y, 0.02f);
        EXPECT_EQ(inside, w.x >= 0 && w.x <= 640 && w.y >= 0 && w.y <= 480 ? 1 : 0);
    }
}

TEST_F(HyCameraScreenTest, ProjectionDepthLimitsAndDepthZero)
{
    HyNnCamera c; // at the origin looking along +z: view depth = -world z
    c.SetZNear(2.0f);
    c.SetZFar(50.0f);
    struct Case {
        float z;
        bool depthOk;
    };
    for (const Case& k : {Case{2.0f, true}, Case{50.0f, true}, Case{1.999f, false}, Case{50.01f, false},
                          Case{20.0f, true}}) {
        const KfVectorNNGL p = Pt(0, 0, k.z);
        float x = -1, y = -1;
        const int inside = c._projectOnArea(&area, &p, &x, &y);
        EXPECT_EQ(inside, k.depthOk ? 1 : 0) << k.z;
        if (k.depthOk) {
            EXPECT_FLOAT_EQ(x, 320.0f);
            EXPECT_FLOAT_EQ(y, 240.0f);
        } else {
            EXPECT_EQ(x, -1.0f) << "outputs unwritten";
            EXPECT_EQ(y, -1.0f);
        }
    }
    // A negative near plane lets view depth 0 through: the undivided formula.
    c.SetZNear(-1.0f);
    const KfVectorNNGL side = Pt(2, 3, 0);
    float x = 0, y = 0;
    c._projectOnArea(&area, &side, &x, &y);
    const float h = 480.0f / (2.0f * KfTan(8191 / 2));
    // View x of world +x is -x for a camera looking along +z.
    EXPECT_FLOAT_EQ(x, 320.0f - (-2.0f) * h);
    EXPECT_FLOAT_EQ(y, 240.0f + 3.0f * h);

    // The focus scale divides the offsets.
    c.SetZNear(1.0f);
    nnSetScreenFocusScale(2.0f);
    const KfVectorNNGL p = Pt(-1, 1, 10);
    c._projectOnArea(&area, &p, &x, &y);
    EXPECT_NEAR(x, 320.0f + 0.5f * h * 1 / 10, 1e-3f);
    EXPECT_NEAR(y, 240.0f - 0.5f * h * 1 / 10, 1e-3f);
}

TEST_F(HyCameraScreenTest, SphereTests)
{
    HyNnCamera c;
    c.SetZNear(2.0f);
    c.SetZFar(50.0f);
    struct Case {
        float x, y, z, r;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, 1.5f, 1.0f, 1, "straddles the near plane on the axis"},
        {0, 0, 0.5f, 1.0f, 0, "wholly in front of the near plane"},
        {0, 0, 51.0f, 1.0f, 1, "reaches back into the far plane"},
        {0, 0, 51.5f, 1.0f, 0, "wholly beyond the far plane"},
        {0, 0, 20.0f, 1.0f, 1, "centred"},
        {-40, 0, 20.0f, 1.0f, 0, "far to the right"},
        {40, 0, 20.0f, 1.0f, 0, "far to the left"},
        {0, 40, 20.0f, 1.0f, 0, "far above"},
        {0, -40, 20.0f, 1.0f, 0, "far below"},
        // x is scaled by the aspect: edges at 320 + (11 -+ 3) x 33.6.
        {-11.0f, 0, 20.0f, 3.0f, 1, "overlapping the right edge"},
        {-13.0f, 0, 20.0f, 3.0f, 0, "just past the right edge"},
    };
    for (const Case& k : cases) {
        const KfVectorNNGL p = Pt(k.x, k.y, k.z);
        EXPECT_EQ(c._sphereOnArea(&area, &p, k.r), k.expected) << k.what;
    }
    const KfVectorNNGL nan = Pt(0, 0, std::nanf(""));
    EXPECT_EQ(c._sphereOnArea(&area, &nan, 1.0f), 0);
}

// ---------------------------------------------------------------------------
// Containers.

class HyCameraContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _hyObjectManagerOpenLibrary();
        ASSERT_EQ(_hyObjectManagerInit(nullptr), 1);
        nnSetScreenFocusScale(1.0f);
    }
    void TearDown() override
    {
        _hy_camera_current_screen = nullptr;
        _hyObjectManagerServer();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
    }

    // A model-data image of an up-vector camera and its motion (frames 0 to 20).
    static std::vector<uint32_t> CameraImage(bool withCamera = true, bool withMotion = true)
    {
        NnImageBuilder b;
        if (withCamera)
            NnWriteUpVectorCamera(b);
        if (withMotion)
            NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
        return b.Build();
    }
};

TEST_F(HyCameraContainerTest, ConstructionAndRelease)
{
    HyCamera* plain = new HyCamera();
    EXPECT_EQ(plain->GetTag(), IzMakeTag("BASE"));
    EXPECT_TRUE(plain->GetStatus() & IZ_STATUS_DONE);
    ASSERT_NE(plain->m_nn, nullptr);
    EXPECT_EQ(plain->GetNNFovy(), 8191);

    const KfVectorNNGL p = Pt(1, 2, 3), t = Pt(1, 2, 10);
    HyCamera* posed = new HyCamera(&p, &t, 2000);
    ExpectNear(*posed->GetPosition(), {1, 2, 3}, 0, "position");
    ExpectNear(*posed->GetTarget(), {1, 2, 10}, 0, "target");
    EXPECT_EQ(posed->GetRoll(), 2000);

    plain->Destroy();
    posed->Destroy();
    EXPECT_EQ(HyObjectManagerGetDestroyedContainerCount(), 2);
    _hyObjectManagerServer(); // delay 0: deleted at this frame's end
    EXPECT_EQ(HyObjectManagerGetDestroyedContainerCount(), 0);
}

TEST_F(HyCameraContainerTest, ForwardsToItsCamera)
{
    HyCamera* c = new HyCamera();
    c->SetPosition(0, 0, 0);
    c->SetTarget(0, 0, 10);
    c->TranslateX(1);
    c->TranslatePosition(0, 1, 0);
    c->TranslateTarget(0, 0, 5);
    ExpectNear(*c->GetPosition(), {1, 1, 0}, 0, "position");
    ExpectNear(*c->GetTarget(), {1, 0, 15}, 0, "target");
    c->SetNNAspect(2.0f);
    c->SetNNZNear(0.25f);
    c->SetNNZFar(80.0f);
    EXPECT_EQ(c->GetNNAspect(), 2.0f);
    EXPECT_EQ(c->GetNNZNear(), 0.25f);
    EXPECT_EQ(c->GetNNZFar(), 80.0f);
    float a = -1, b = -2;
    c->GetNNCenter(&a, &b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -2);
    c->Destroy();
}

TEST_F(HyCameraContainerTest, ScreenTestsNeedAScreen)
{
    HyCamera* c = new HyCamera();
    const KfVectorNNGL p = Pt(0, 0, 10);
    KfVectorNNGL out = Pt(-5, -6, -7);
    EXPECT_EQ(c->CalculateProjection(nullptr, &p, &out, nullptr), 0);
    EXPECT_EQ(c->CheckInnerSphere(nullptr, &p, 1.0f, nullptr), 0);
    EXPECT_EQ(out.x, -5.0f) << "nothing written without a screen";

    HyScreen* screen = new HyScreen();
    screen->SetRect(0, 0, 640, 480);
    screen->SetCenter(320, 240);
    EXPECT_EQ(c->CalculateProjection(nullptr, &p, &out, screen), 1);
    EXPECT_FLOAT_EQ(out.x, 320.0f);
    EXPECT_FLOAT_EQ(out.y, 240.0f);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_EQ(c->CheckInnerProjection(nullptr, &p, screen), 1);

    // Without a screen argument: the current environment's.
    static HyScreen* current;
    current = screen;
    _hy_camera_current_screen = [] { return current; };
    EXPECT_EQ(c->CheckInnerSphere(nullptr, &p, 1.0f, nullptr), 1);
    const KfVectorNNGL behind = Pt(0, 0, -10);
    out = Pt(-5, -6, -7);
    EXPECT_EQ(c->CalculateProjection(nullptr, &behind, &out, nullptr), 0);
    EXPECT_EQ(out.x, -5.0f);
    EXPECT_EQ(out.z, 0.0f);
    screen->Destroy();
    c->Destroy();
}

TEST_F(HyCameraContainerTest, MotionPosesTheCamera)
{
    std::vector<uint32_t> image = CameraImage();
    HyCameraMotion* m = new HyCameraMotion(image.data());
    EXPECT_EQ(m->GetTag(), IzMakeTag("HCMT"));
    ASSERT_TRUE(m->GetStatus() & IZ_STATUS_DONE);
    ASSERT_NE(m->GetNnMotion(), nullptr);
    EXPECT_EQ(m->GetMinMotionFrame(), 0.0f);
    EXPECT_EQ(m->GetMaxMotionFrame(), 20.0f);
    EXPECT_EQ(m->AddFrame(10.0f), m);
    EXPECT_EQ(m->GetFrame(), 10.0f);

    // The renderer's own evaluation of the same motion is the reference.
    std::vector<uint8_t> work(8 + 56);
    NNS_CAMERAPTR* w = reinterpret_cast<NNS_CAMERAPTR*>(work.data());
    nnCalcCameraMotion(w, m->m_nn->m_camera, m->m_nn->m_motion, 10.0f);
    const auto* ref = static_cast<const NNS_CAMERA_TARGET_UPVECTOR*>(w->camera);

    HyCamera* keep = new HyCamera();
    keep->SetNNAspect(3.0f);
    EXPECT_EQ(keep->ExecMotion(m, 1), 1);
    EXPECT_EQ(keep->GetNNAspect(), 3.0f) << "keep-aspect flag";
    ExpectNear(*keep->GetPosition(), {ref->head.position.x, ref->head.position.y, ref->head.position.z}, 0,
               "position");
    EXPECT_EQ(keep->GetNNFovy(), ref->head.fovy);
    EXPECT_EQ(keep->GetNNZFar(), ref->head.zfar);

    HyCamera* take = new HyCamera();
    take->ExecMotion(m, 0);
    EXPECT_EQ(take->GetNNAspect(), ref->head.aspect);
    EXPECT_NE(ref->head.aspect, 3.0f);

    EXPECT_EQ(take->ExecMotion(nullptr, 0), 0);
    keep->Destroy();
    take->Destroy();
    m->Destroy();
}

// The offset is the motion camera's view applied after the camera's own, and a second
// offset starts again from the camera's own view.
TEST_F(HyCameraContainerTest, OffsetMotionDoesNotAccumulate)
{
    std::vector<uint32_t> image = CameraImage();
    HyCameraMotion* m = new HyCameraMotion(image.data());
    m->SetFrame(5.0f);
    HyCamera* c = new HyCamera();
    c->SetPosition(1, 2, 3);
    c->SetTarget(4, 5, 30);
    const KfMatrixNNGL own = *c->GetMatrix();

    std::vector<uint8_t> work(8 + 56);
    NNS_CAMERAPTR* w = reinterpret_cast<NNS_CAMERAPTR*>(work.data());
    nnCalcCameraMotion(w, m->m_nn->m_camera, m->m_nn->m_motion, 5.0f);
    NNS_MATRIX offset;
    nnMakeCameraPointerViewMatrix(&offset, w);
    const glm::mat4 expected = glm::make_mat4(offset.m) * glm::make_mat4(own.m);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(c->ExecOffsetMotion(m), 1);
        ExpectMatrixNear(*c->GetMatrix(), expected, 1e-5f, "offset view");
    }
    ExpectNear(*c->GetPosition(), {1, 2, 3}, 0, "position kept");
    // The next change of the camera drops the offset.
    c->SetPosition(1, 2, 3);
    ExpectMatrixNear(*c->GetMatrix(), glm::make_mat4(own.m), 1e-6f, "own view again");
    c->Destroy();
    m->Destroy();
}

TEST_F(HyCameraContainerTest, MotionWithoutRecordsDoesNothing)
{
    for (int which = 0; which < 2; ++which) {
        std::vector<uint32_t> image = CameraImage(which == 1, which == 0);
        HyCameraMotion* m = new HyCameraMotion(image.data());
        EXPECT_EQ(m->GetMaxMotionFrame(), 0.0f);
        EXPECT_EQ(m->GetMinMotionFrame(), 0.0f);
        HyCamera* c = new HyCamera();
        c->SetPosition(7, 8, 9);
        const HyNnCamera before = *c->m_nn;
        EXPECT_EQ(c->ExecMotion(m, 0), 1);
        EXPECT_EQ(c->ExecOffsetMotion(m), 1);
        EXPECT_EQ(std::memcmp(&before.m_record, &c->m_nn->m_record, sizeof before.m_record), 0);
        c->Destroy();
        m->Destroy();
    }
}

// A data-bank item cut short: the container fails, owns no camera motion, and the
// camera ignores it.
TEST_F(HyCameraContainerTest, TruncatedItemFails)
{
    std::vector<uint32_t> image = CameraImage();
    HyCameraMotion* m = new HyCameraMotion(image.data(), unsigned(image.size() * 4 - 4));
    EXPECT_TRUE(m->IsFailed());
    EXPECT_EQ(m->m_nn, nullptr);
    EXPECT_EQ(m->GetMaxMotionFrame(), 0.0f);
    EXPECT_EQ(m->GetNnMotion(), nullptr);
    HyCamera* c = new HyCamera();
    c->SetPosition(7, 8, 9);
    EXPECT_EQ(c->ExecMotion(m, 0), 1);
    EXPECT_EQ(c->ExecOffsetMotion(m), 1);
    ExpectNear(*c->GetPosition(), {7, 8, 9}, 0, "pose kept");

    HyCameraMotion* whole = new HyCameraMotion(image.data(), unsigned(image.size() * 4));
    EXPECT_FALSE(whole->IsFailed());
    EXPECT_EQ(whole->GetMaxMotionFrame(), 20.0f);
    c->Destroy();
    m->Destroy();
    whole->Destroy();
}

// Without a work buffer the camera keeps its pose; the offset form keeps its own
// rebuilt view.
TEST_F(HyCameraContainerTest, NoWorkBuffer)
{
    std::vector<uint32_t> image = CameraImage();
    HyCameraMotion* m = new HyCameraMotion(image.data());
    m->SetFrame(10.0f);
    HyCamera* c = new HyCamera();
    c->SetPosition(7, 8, 9);
    const KfMatrixNNGL own = *c->GetMatrix();

    // A global heap too small for the work buffer.
    alignas(32) static uint8_t area[160];
    IzHeap heap(area, sizeof area, 0);
    IzHeap* saved = _iz_global_heap;
    _iz_global_heap = &heap;
    const int posed = c->m_nn->ExecMotion(m->m_nn, 10.0f, 0);
    const int offset = c->m_nn->ExecOffsetMotion(m->m_nn, 10.0f);
    _iz_global_heap = saved;
    EXPECT_EQ(posed, 0);
    EXPECT_EQ(offset, 0);
    ExpectNear(*c->GetPosition(), {7, 8, 9}, 0, "pose kept");
    ExpectMatrixNear(*c->GetMatrix(), glm::make_mat4(own.m), 0, "own view");
    c->Destroy();
    m->Destroy();
}

} // namespace
