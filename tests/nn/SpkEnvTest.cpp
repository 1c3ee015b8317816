/*
 * Compares the camera's view matrices with glm::lookAt, and the environment's screen test, matrix
 * stack and light slots and the spangle base's defaults with values worked out by hand. The camera
 * works on demand: its setters only mark the matrix as stale, and GetMatrix rebuilds it. A
 * separate changed flag is cleared by reading it, so the order of the IsUpdateCamera calls is part
 * of each check. Several tests share the environment in _gpMyEnv and rely on its camera starting
 * at (0, 0, 200).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkMatrixStack.h"
#include "nn/SpkSpangleBase.h"
#include "tests/nn/SpkArena.h"

namespace {

void ExpectLookAt(SpkCamera* camera, glm::vec3 eye, glm::vec3 target, glm::vec3 up, const std::string& what)
{
    const glm::mat4 g = glm::lookAt(eye, target, up);
    // GetMatrix brings the matrix up to date first. Both matrices keep the translation in elements
    // 12 to 14, so they compare index by index without a transpose.
    const SpMatrix* m = camera->GetMatrix();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m->m[i], glm::value_ptr(g)[i], 1e-4f) << what << " element " << i;
    }
}

class SpkEnvTest : public SpkArenaTest {};

TEST_F(SpkEnvTest, NewCameraLooksDownTheZAxisFrom200)
{
    SpkCamera* camera = new SpkCamera;
    ASSERT_NE(camera, nullptr);
    const SpMatrix* m = camera->GetMatrix();
    SpMatrix expected;
    SpkMatrixUnit(&expected);
    // An eye at z = 200 looking at the origin moves the world by -200 along z and turns nothing,
    // so the rest stays a unit matrix.
    expected.m[14] = -200.0f;
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(m->m[i], expected.m[i]) << i;
    }
    // Angles run 65536 to the turn, so 8190 is just under 45 degrees.
    EXPECT_EQ(camera->m_fovy, 8190);
    EXPECT_EQ(camera->m_near, 1.0f);
    EXPECT_EQ(camera->m_far, 10000.0f);
    EXPECT_EQ(camera->IsUpdateCamera(), 0u);
    delete camera;
}

TEST_F(SpkEnvTest, ViewMatricesMatchLookAt)
{
    struct Case {
        glm::vec3 eye, target, up;
    };
    const Case cases[] = {
        {{10, 20, 30}, {0, 0, 0}, {0, 1, 0}},
        {{-5, 2, -40}, {3, -1, 7}, {0, 1, 0}},
        {{0, 50, 20}, {0, 0, 0}, {0, 1, 0}},          // looking steeply down
        {{1, 2, 3}, {4, 5, 6}, {0.2f, 3.0f, -0.5f}},  // an up vector neither unit nor perpendicular
    };
    SpkCamera camera;
    for (const Case& c : cases) {
        camera.SetPosition(c.eye.x, c.eye.y, c.eye.z);
        SpVector t = V(c.target.x, c.target.y, c.target.z);
        camera.SetTarget(&t);
        camera.SetUpVector(c.up.x, c.up.y, c.up.z);
        EXPECT_EQ(camera.m_rebuild, 1u); // nothing is computed until asked
        SpMatrix copy;
        // The copy itself is not looked at; the call is made because it forces the rebuild that
        // clears m_rebuild.
        camera.GetMatrix(&copy);
        EXPECT_EQ(camera.m_rebuild, 0u);
        ExpectLookAt(&camera, c.eye, c.target, c.up, "case");
    }
    // The position is that of the last row, and GetPosition fills in w as 1.
    SpVector p;
    camera.GetPosition(&p);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.w, 1.0f);
}

TEST_F(SpkEnvTest, ChangedFlagAndApplicationCamera)
{
    SpkEnv* env = _gpMyEnv;
    SpkCamera* camera = env->m_camera;
    SpVector pos = V(0, 10, 100), target = V(0, 0, 0), up = V(0, 1, 0);
    env->SetApplicationCamera(&pos, &target, &up, 9000, 2.0f, 500.0f, 1.5f);
    // SetApplicationCamera builds the matrix at once and leaves the changed flag down, unlike the
    // single setters below.
    EXPECT_EQ(camera->IsUpdateCamera(), 0u);
    EXPECT_EQ(camera->m_rebuild, 0u);
    EXPECT_EQ(camera->m_fovy, 9000);
    EXPECT_EQ(camera->m_near, 2.0f);
    EXPECT_EQ(camera->m_far, 500.0f);
    EXPECT_EQ(camera->m_aspect, 1.5f);
    ExpectLookAt(camera, {0, 10, 100}, {0, 0, 0}, {0, 1, 0}, "application camera");
    camera->SetPosition(0, 0, 50);
    // Reading the flag clears it, so the same question gives 1 and then 0 with no change in
    // between.
    EXPECT_EQ(camera->IsUpdateCamera(), 1u);
    EXPECT_EQ(camera->IsUpdateCamera(), 0u);
    camera->SetRoll(100);
    EXPECT_EQ(camera->IsUpdateCamera(), 1u);
}

TEST_F(SpkEnvTest, RollTurnsTheUpVectorAboutTheViewAxis)
{
    struct Case {
        int roll;
        float dotWithY; // cosine of the turn
    };
    // A full turn is 65536: 16384 is a quarter with cosine 0, 32768 a half with -1, and 8192 an
    // eighth with the root of 0.5. The row for 16384 must stay before the one for -16384, which
    // compares with the vector kept from it.
    const Case cases[] = {{0, 1.0f}, {16384, 0.0f}, {-16384, 0.0f}, {32768, -1.0f}, {8192, std::sqrt(0.5f)}};
    glm::vec3 quarter(0.0f);
    for (const Case& c : cases) {
        SpkCamera camera;
        camera.SetRoll(c.roll);
        // The roll goes into the up vector and is not kept as a number, so both getters give 0
        // after any SetRoll.
        EXPECT_EQ(camera.GetRoll(), 0) << c.roll;
        int out = 9;
        camera.GetRoll(&out);
        EXPECT_EQ(out, 0);
        SpVector up;
        camera.GetUpVector(&up);
        const glm::vec3 u(up.x, up.y, up.z);
        EXPECT_NEAR(glm::length(u), 1.0f, 1e-4f) << c.roll;
        EXPECT_NEAR(u.z, 0.0f, 1e-4f) << c.roll; // perpendicular to the view axis (z)
        EXPECT_NEAR(u.y, c.dotWithY, 1e-3f) << c.roll;
        if (c.roll == 16384) quarter = u;
        if (c.roll == -16384) {
            EXPECT_NEAR(u.x, -quarter.x, 1e-4f); // the other way round
        }
        ExpectLookAt(&camera, {0, 0, 200}, {0, 0, 0}, u, "rolled");
    }
    // Only the size of x is fixed here; which way a positive roll turns is left open, apart from
    // the opposite sign having to turn the other way.
    EXPECT_NEAR(std::fabs(quarter.x), 1.0f, 1e-4f);
    // AddRoll adds to the stored roll, which is always 0.
    SpkCamera a, b;
    a.SetRoll(4000);
    // Since the stored roll reads 0, this amounts to SetRoll(0 + 4000). The up vector ends where a
    // single roll of 4000 puts it, not at 8000.
    a.AddRoll(4000);
    b.SetRoll(4000);
    SpVector ua, ub;
    a.GetUpVector(&ua);
    b.GetUpVector(&ub);
    EXPECT_FLOAT_EQ(ua.x, ub.x);
    // The application camera with a roll rolls about its own view axis.
    SpVector pos = V(0, 0, 200), target = V(0, 0, 0);
    _gpMyEnv->SetApplicationCamera(&pos, &target, 9000, 1.0f, 100.0f, 1.0f, 16384);
    SpVector up;
    _gpMyEnv->m_camera->GetUpVector(&up);
    EXPECT_NEAR(up.x, quarter.x, 1e-4f);
    EXPECT_EQ(_gpMyEnv->m_camera->IsUpdateCamera(), 0u);
}

TEST_F(SpkEnvTest, InnerScreenAtEachEdge)
{
    SpkEnv* env = _gpMyEnv; // camera at (0, 0, 200) looking at the origin, 1024 x 768
    const long double t = std::tan((long double)(8190 / 2) * 2 * 3.14159265358979323846L / 65536);
    // The focal length in pixels: half the view angle has a tangent of about 0.414, so 384 / 0.414
    // gives about 927.
    const long double f = 768 / (2 * t);
    const float r = 10.0f;
    // The scale is taken at the sphere's far side, 210 from the eye and not 200. It comes to about
    // 4.42 pixels per unit, which puts the edges about 116 units across and 87 units up from the
    // centre.
    const long double a = f / (200 + r); // -f / (v.z - r) with v.z = -200
    const float edgeX = float(512 / a), edgeY = float(384 / a); // centre offsets on the edges
    struct Case {
        const char* what;
        float x, y;
        int inside;
    };
    // A sphere centred on an edge is half visible and counts as inside. One moved out by a further
    // two radii is clear of the edge by a whole radius.
    const Case cases[] = {
        {"centre", 0, 0, 1},
        {"straddling the left edge", -edgeX, 0, 1},
        {"wholly left", -edgeX - 2 * r, 0, 0},
        {"straddling the right edge", edgeX, 0, 1},
        {"wholly right", edgeX + 2 * r, 0, 0},
        {"straddling the top edge", 0, edgeY, 1},
        {"wholly above", 0, edgeY + 2 * r, 0},
        {"straddling the bottom edge", 0, -edgeY, 1},
        {"wholly below", 0, -edgeY - 2 * r, 0},
    };
    for (const Case& c : cases) {
        SpVector centre = V(c.x, c.y, 0);
        // Preset to -1 to show that a sphere outside the screen leaves the outputs unwritten.
        float sx = -1, sy = -1;
        EXPECT_EQ(env->CheckInnerScreen(&centre, r, &sx, &sy), c.inside) << c.what;
        if (c.inside) {
            EXPECT_NEAR(sx, float(512 + c.x * a), 1e-2f) << c.what;
            // Screen y grows downwards, so the world's y is subtracted from the middle line at
            // 384.
            EXPECT_NEAR(sy, float(384 - c.y * a), 1e-2f) << c.what;
        } else {
            EXPECT_EQ(sx, -1.0f) << c.what;
        }
    }
    SpVector centre = V(0, 0, 0);
    EXPECT_EQ(env->CheckInnerScreen(&centre, r, nullptr, nullptr), 1);
}

TEST_F(SpkEnvTest, MatrixStackDepthAndLightSlots)
{
    // A depth of -1 selects the default of 64 matrices: the base one and 63 pushes.
    SpkEnv* env = new SpkEnv(-1, 2);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->m_status & SPK_STATUS_PART_FAILED, 0);
    SpMatrix m;
    SpkMatrixUnit(&m);
    m.m[12] = 3.0f;
    env->SetCurrentMatrix(&m);
    // Each level is marked with its own number, 3 for the base and 3 + i after push i, so the last
    // one holds 66 and the pops must uncover 65 down to 3.
    for (int i = 1; i <= 63; ++i) {
        SpMatrix* top = env->PushMatrix();
        ASSERT_NE(top, nullptr) << "push " << i;
        EXPECT_EQ(top->m[12], float(3 + i - 1)); // a copy of the one below
        top->m[12] = float(3 + i);
    }
    // A refused push leaves the top as it was, still 66.
    EXPECT_EQ(env->PushMatrix(), nullptr); // the 64th
    EXPECT_EQ(env->GetCurrentMatrix()->m[12], 66.0f);
    for (int i = 62; i >= 0; --i) {
        ASSERT_NE(env->PopMatrix(), nullptr);
        EXPECT_EQ(env->GetCurrentMatrix()->m[12], float(3 + i));
    }
    EXPECT_EQ(env->PopMatrix(), nullptr);

    _spkSpangleLightData* first = env->GetEmptyLightData();
    ASSERT_NE(first, nullptr);
    // Asking for a slot does not reserve it; the caller has to set in_use, or the next caller gets
    // the same one.
    EXPECT_EQ(env->GetEmptyLightData(), first); // still free until taken
    first->in_use = 1;
    _spkSpangleLightData* second = env->GetEmptyLightData();
    ASSERT_EQ(second, first + 1);
    second->in_use = 1;
    EXPECT_EQ(env->GetEmptyLightData(), nullptr);
    delete env;

    env = new SpkEnv(4, 0);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetEmptyLightData(), nullptr);
    EXPECT_EQ(env->m_stack->m_depth, 4u);
    EXPECT_EQ(env->m_fogStart, 300.0f);
    EXPECT_EQ(env->m_fogEnd, 1000.0f);
    EXPECT_EQ(env->m_screenWidth, 1024u);
    EXPECT_EQ(env->m_screenHeight, 768u);
    delete env;
}

// Overrides AttachResource alone, so everything else the test sees is the base's own answer.
class Plain : public SpkSpangleBase {
public:
    int AttachResource(SpkEssenceBase*) override { return 0; }
};

TEST_F(SpkEnvTest, SpangleBaseDefaultsAndColours)
{
    Plain* s = new Plain;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::memcmp(&s->m_tag, "SPSB", 4), 0);
    EXPECT_EQ(s->m_blendMode, 3u);
    EXPECT_EQ(s->m_priority, 0u);
    EXPECT_EQ(s->m_passFlags, 1u);
    EXPECT_EQ(s->m_drawFlags, 0u);
    EXPECT_EQ(s->m_world.m[0], 1.0f);
    EXPECT_EQ(s->m_world.m[12], 0.0f);
    // The cast picks the camera overload, as a bare nullptr would fit the vector one too.
    EXPECT_EQ(s->GetZDistanceToCamera(static_cast<SpkCamera*>(nullptr)), -1.0f);
    EXPECT_EQ(s->GetDistanceToCamera(static_cast<SpkCamera*>(nullptr)), -1.0f);
    s->m_world.m[12] = 1;
    s->m_world.m[13] = 2;
    s->m_world.m[14] = 3;
    SpVector p = V(4, 6, 3);
    // From (1, 2, 3) to (4, 6, 3) is 9 + 16 + 0 = 25, with no root taken.
    EXPECT_EQ(s->GetDistanceToCamera(&p), 25.0f); // squared
    SpMatrix node;
    std::memset(&node, 0, sizeof(node));
    // It returns 0 but still writes a unit matrix. The matrix was zeroed beforehand so that the 1
    // can only come from this call.
    EXPECT_EQ(s->GetNodeMatrix(&node, 3u), 0);
    EXPECT_EQ(node.m[0], 1.0f);
    EXPECT_EQ(s->GetTextureSurfaceNumber(), -1);
    EXPECT_EQ(s->GetCalculateMotionMoved(&node, 0, 0), 1);
    EXPECT_EQ(s->GetTexture(), nullptr);

    struct Step {
        SPK_COLOR_BLEND_MODE mode;
        SpColorReal c;
        SpColorReal expected;
    };
    // The steps build on each other: red goes 0.8, 0.4, 0.5, 0.0. Nothing is clamped, so green
    // falls to -0.1 and alpha rises to 1.5 on the way. Reordering the rows changes every expected
    // value after them.
    const Step steps[] = {
        {SPK_COLOR_BLEND_SET, {0.8f, 0.6f, 0.4f, 1.0f}, {0.8f, 0.6f, 0.4f, 1.0f}},
        {SPK_COLOR_BLEND_MUL, {0.5f, 0.5f, 0.5f, 1.0f}, {0.4f, 0.3f, 0.2f, 1.0f}},
        {SPK_COLOR_BLEND_ADD, {0.1f, 0.1f, 0.1f, 0.5f}, {0.5f, 0.4f, 0.3f, 1.5f}},
        {SPK_COLOR_BLEND_SUB, {0.5f, 0.5f, 0.5f, 0.5f}, {0.0f, -0.1f, -0.2f, 1.0f}},
        {SPK_COLOR_BLEND_MODE(4), {9, 9, 9, 9}, {0.0f, -0.1f, -0.2f, 1.0f}}, // unknown mode: nothing
    };
    for (const Step& st : steps) {
        s->CtrlMaterialColor(st.mode, &st.c);
        EXPECT_NEAR(s->m_materialColor.r, st.expected.r, 1e-6f);
        EXPECT_NEAR(s->m_materialColor.g, st.expected.g, 1e-6f);
        EXPECT_NEAR(s->m_materialColor.b, st.expected.b, 1e-6f);
        EXPECT_NEAR(s->m_materialColor.a, st.expected.a, 1e-6f);
    }
    EXPECT_EQ(s->m_generalColor.r, 0.0f); // the other colour is untouched
    const SpColorReal two = {2, 2, 2, 2};
    s->CtrlGeneralColor(SPK_COLOR_BLEND_ADD, &two);
    EXPECT_EQ(s->m_generalColor.a, 2.0f);
    delete s;
}

} // namespace
