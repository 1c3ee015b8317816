// Shapes on a real 64 x 64 display: a box and a sphere queued under a perspective
// camera and drawn by a full render pass land on the pixels their corners and centre
// project to.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyShape.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "tests/graphics/GraphicsKit.h"
#include "tests/fixtures/HyWindowFramework.h"

namespace {


// RGB of the GL pixel at (x, y), origin bottom left.
std::vector<int> Pixel(int x, int y)
{
    uint8_t p[4];
    glFinish();
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

bool Is(const std::vector<int>& p, int r, int g, int b)
{
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
}

class HyShapeDisplay : public HyWindowEnvTest<kSide> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HyWindowEnvTest::SetUp());
        camera = new HyCamera();
        camera->SetPosition(0, 0, 10);
        camera->SetTarget(0, 0, 0);
        camera->SetUpVector(0, 1, 0);
        camera->SetNNFovy(16384);
        camera->SetNNAspect(1);
        camera->SetNNZNear(1);
        camera->SetNNZFar(100);
        env->m_camera = camera;
        const float black[3] = {0, 0, 0};
        HySystemSetBackColor(black);
    }
    void TearDown() override
    {
        if (env) env->m_camera = nullptr;
        if (camera) camera->Destroy();
        HyWindowEnvTest::TearDown();
    }

    HyCamera* camera = nullptr;
};

} // namespace

TEST_F(HyShapeDisplay, BoxAndSphereLandWhereProjected)
{
    // Worked out apart from the framework: the same camera, a 90 degree view, to pixels.
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    auto pixel = [&](glm::vec3 p) {
        const glm::vec4 c = projection * view * glm::vec4(p, 1);
        return (glm::vec2(c) / c.w + 1.0f) * (kSide / 2.0f);
    };
    // A red box left of centre, a green sphere of radius 1.5 moved to (3, 0, 0).
    const HySolidData box = {Pt(-4, -1, -1), Pt(-2, 1, 1), 0xFFFF0000};
    const HySphereData ball = {Pt(1.5f, 1.5f, 1.5f), 0xFF00FF00, 8, 12};
    ASSERT_EQ(1, HyPolygon3DDrawSolid(&box, 0));
    KfMatrixNNGL moved;
    KfUnitMatrix(&moved);
    moved.m[12] = 3;
    env->SetCurrentMatrix(&moved);
    ASSERT_EQ(1, HyPolygon3DDrawSphere(&ball, 0));
    ASSERT_EQ(1, env->Render(1));

    // The box covers its near face; just beyond its farthest corners lies background.
    const glm::vec2 nearLow = pixel({-4, -1, 1}), nearHigh = pixel({-2, 1, 1});
    glm::vec2 low(kSide), high(0);
    for (int i = 0; i < 8; i++) {
        const glm::vec2 p = pixel({i & 1 ? -2 : -4, i & 2 ? 1 : -1, i & 4 ? 1 : -1});
        low = glm::min(low, p), high = glm::max(high, p);
    }
    EXPECT_TRUE(Is(Pixel(int(nearLow.x) + 1, int(nearLow.y) + 1), 255, 0, 0));
    EXPECT_TRUE(Is(Pixel(int(nearHigh.x) - 1, int(nearHigh.y) - 1), 255, 0, 0));
    EXPECT_TRUE(Is(Pixel(int(low.x) - 2, 32), 0, 0, 0));
    EXPECT_TRUE(Is(Pixel(int(high.x) + 2, 32), 0, 0, 0));
    EXPECT_TRUE(Is(Pixel(int((low.x + high.x) / 2), int(high.y) + 2), 0, 0, 0));

    // The sphere covers its centre and ends within its outline, a little wider than
    // 1.5 at its distance under perspective.
    const glm::vec2 centre = pixel({3, 0, 0});
    const float outline = pixel({3 + 1.5f * 10 / std::sqrt(100 - 2.25f), 0, 0}).x - centre.x;
    EXPECT_TRUE(Is(Pixel(int(centre.x), int(centre.y)), 0, 255, 0));
    EXPECT_TRUE(Is(Pixel(int(centre.x), int(centre.y + outline) - 2), 0, 255, 0));
    EXPECT_TRUE(Is(Pixel(int(centre.x + outline) - 2, int(centre.y)), 0, 255, 0));
    EXPECT_TRUE(Is(Pixel(int(centre.x), int(centre.y + outline) + 2), 0, 0, 0));
    EXPECT_TRUE(Is(Pixel(int(centre.x + outline) + 2, int(centre.y)), 0, 0, 0));
    EXPECT_TRUE(Is(Pixel(int(centre.x - outline) - 2, int(centre.y)), 0, 0, 0));
}
