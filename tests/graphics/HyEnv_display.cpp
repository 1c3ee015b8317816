// Render environments on a real display: a 64 x 64 window handed to the framework,
// quads queued through callbacks drawn nearest-on-top and blended far to near, and
// rendering into texture surfaces through a pbuffer, through the environment's own
// pbuffer and from the frame buffer.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdint>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyPBuffer.h"
#include "graphics/HySystem.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "system/IzHeap.h"
#include "tests/graphics/GraphicsKit.h"
#include "tests/fixtures/HyWindowFramework.h"

namespace {


// A quad from x0 to x1 (full height) in model space at z 0, drawn in one sub-pass.
struct Quad {
    float x0, x1;
    float rgba[4];
    bool translucent;
};

int DrawQuad(HyEnvEntry* e, HyEnv*)
{
    const auto* q = static_cast<const Quad*>(e->work->data);
    if (((HyNnObjectGetDrawType() & 7) == 2) != q->translucent) return 1;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, 0.5, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(e->matrix->modelView.m);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(q->translucent ? GL_FALSE : GL_TRUE);
    if (q->translucent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glColor4fv(q->rgba);
    glBegin(GL_QUADS);
    glVertex3f(q->x0, -1, 0);
    glVertex3f(q->x1, -1, 0);
    glVertex3f(q->x1, 1, 0);
    glVertex3f(q->x0, 1, 0);
    glEnd();
    return 1;
}

class HyEnvDisplay : public HyWindowEnvTest<kSide> {
protected:
    void Queue(const Quad* q, float z)
    {
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        m.m[14] = z;
        env->SetCurrentMatrix(&m);
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        ASSERT_NE(e, nullptr);
        e->work->data = const_cast<Quad*>(q);
        e->work->callback = DrawQuad;
    }
    // RGBA of the pixel at (x, y) of the current read buffer.
    static std::vector<int> Pixel(int x, int y)
    {
        uint8_t p[4];
        glFinish();
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // RGBA of texel (x, y) of a surface's level 0.
    static std::vector<int> Texel(HyTextureSurface* s, int x, int y)
    {
        const int w = s->m_unit->_getWidth(), h = s->m_unit->_getHeight();
        std::vector<uint8_t> px(size_t(w * h * 4));
        glBindTexture(GL_TEXTURE_2D, s->m_unit->_getTexInfo()->texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const uint8_t* p = &px[size_t((y * w + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
};

::testing::AssertionResult Near(const std::vector<int>& a, const std::vector<int>& b)
{
    for (size_t i = 0; i < 3; i++)
        if (std::abs(a[i] - b[i]) > 3)
            return ::testing::AssertionFailure() << "got " << a[0] << "," << a[1] << "," << a[2] << " wanted " << b[0]
                                                 << "," << b[1] << "," << b[2];
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(HyEnvDisplay, NearerOnTopAndTranslucentBlendedFarToNear)
{
    const Quad nearRed = {-1, 0.5f, {1, 0, 0, 1}, false};
    const Quad farGreen = {-0.5f, 1, {0, 1, 0, 1}, false};
    const Quad farBlue = {-1, 1, {0, 0, 1, 0.5f}, true};
    const Quad nearRedHalf = {-1, 1, {1, 0, 0, 0.5f}, true};
    // Queued in the wrong order on purpose: the sort decides.
    Queue(&farGreen, -5);
    Queue(&nearRed, -2);
    Queue(&nearRedHalf, -1);
    Queue(&farBlue, -1.5f);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(env->Render(1), 1);
    // Overlap of the opaque quads: red is nearer. Then blue at half and red at half
    // over everything, far first: (c/2 + blue/2)/2 + red/2.
    auto expect = [](float r, float g, float b) {
        return std::vector<int>{int((r * 0.25f + 0.5f) * 255 + 0.5f), int(g * 0.25f * 255 + 0.5f),
                                int((b * 0.25f + 0.25f) * 255 + 0.5f), 0};
    };
    EXPECT_TRUE(Near(Pixel(40, 32), expect(1, 0, 0))) << "overlap";
    EXPECT_TRUE(Near(Pixel(60, 32), expect(0, 1, 0))) << "green only";
    EXPECT_TRUE(Near(Pixel(4, 32), expect(1, 0, 0))) << "red only";
}

TEST_F(HyEnvDisplay, RenderIntoSurfaces)
{
    HyTextureSurface* color = new HyTextureSurface(kSide, kSide, HY_TEXFMT_COLOR_TARGET << 24, nullptr, nullptr, 0);
    HyTextureSurface* depth = new HyTextureSurface(kSide, kSide, HY_TEXFMT_DEPTH_COMPARE << 24, nullptr, nullptr, 0);
    ASSERT_FALSE(color->IsFailed());
    const Quad green = {-1, 0, {0, 1, 0, 1}, false};
    const KfColorNNGL back = {0, 0, 1, 1};
    HySystemSetBackColor(&back);

    // A caller pbuffer smaller than the surface: only what it holds is copied.
    {
        HyPBuffer pbuffer(32, 32, 0);
        ASSERT_NE(pbuffer.m_pbuffer, 0u);
        Queue(&green, -2);
        ASSERT_EQ(env->Render(color, depth, HY_FRAME_BUFFER_MODE_DEFAULT, 0, 1, &pbuffer), 1);
        EXPECT_EQ(g_pLastActivePBuffer, &pbuffer);
        HySystemEndFrame();
        EXPECT_EQ(g_pLastActivePBuffer, nullptr) << "the frame end goes back to the window";
        EXPECT_EQ(glXGetCurrentContext(), window_.context());
        HySystemBeginFrame();
        EXPECT_EQ(Texel(color, 4, 4), (std::vector<int>{0, 255, 0, 255})) << "left half of the pbuffer";
        EXPECT_EQ(Texel(color, 28, 4), (std::vector<int>{0, 0, 255, 255})) << "back colour";
    }
    // The frame buffer, copied whole.
    Queue(&green, -2);
    ASSERT_EQ(env->Render(color, nullptr, HY_FRAME_BUFFER_MODE_DEFAULT, 0, 1, static_cast<HyPBuffer*>(nullptr)), 1);
    EXPECT_EQ(Texel(color, 4, 4), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Texel(color, 60, 60), (std::vector<int>{0, 0, 255, 255}));
    HySystemEndFrame();
    HySystemBeginFrame();

    // The environment's own pbuffer with a depth surface for comparisons.
    Queue(&green, -2);
    ASSERT_EQ(env->Render(color, depth, HY_FRAME_BUFFER_MODE_DEFAULT, 0, 1, 0u), 1);
    EXPECT_EQ(glXGetCurrentContext(), window_.context());
    EXPECT_EQ(Texel(color, 60, 4), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(Texel(color, 4, 4), (std::vector<int>{0, 255, 0, 255}));
    GLint mode = 0, function = 0, wrap = 0;
    glBindTexture(GL_TEXTURE_2D, depth->m_unit->_getTexInfo()->texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, &function);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(mode, GL_COMPARE_R_TO_TEXTURE);
    EXPECT_EQ(function, GL_LEQUAL);
    EXPECT_EQ(wrap, GL_CLAMP_TO_BORDER);
    // Without a colour surface nothing is drawn.
    EXPECT_EQ(env->Render(nullptr, nullptr, HY_FRAME_BUFFER_MODE_DEFAULT, 0, 1, 0u), 0);
    HySystemEndFrame();
    HySystemBeginFrame();
    color->Destroy();
    depth->Destroy();
}

// A depth surface alone (a shadow map) renders through a pbuffer and holds the depth
// of what was drawn; with neither surface nothing is drawn.
TEST_F(HyEnvDisplay, DepthSurfaceAloneThroughAPbuffer)
{
    HyTextureSurface* depth = new HyTextureSurface(kSide, kSide, HY_TEXFMT_DEPTH_COMPARE << 24, nullptr, nullptr, 0);
    ASSERT_FALSE(depth->IsFailed());
    HyPBuffer pbuffer(kSide, kSide, 0);
    ASSERT_NE(pbuffer.m_pbuffer, 0u);
    const Quad left = {-1, 0, {0, 1, 0, 1}, false};
    Queue(&left, -2);
    ASSERT_EQ(env->Render(nullptr, depth, HY_FRAME_BUFFER_MODE_DEFAULT, 0, 1, &pbuffer), 1);
    HySystemEndFrame();
    HySystemBeginFrame();
    std::vector<float> d(size_t(kSide * kSide));
    glBindTexture(GL_TEXTURE_2D, depth->m_unit->_getTexInfo()->texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
    const float drawn = d[size_t(32 * kSide + 8)], empty = d[size_t(32 * kSide + 56)];
    // glOrtho(0.5, 100) puts z -2 at (2 - 0.5) / 99.5 of the range.
    EXPECT_NEAR(drawn, 1.5f / 99.5f, 0.01f) << "the quad's depth on the left";
    EXPECT_FLOAT_EQ(empty, 1.0f) << "cleared on the right";

    Queue(&left, -2);
    EXPECT_EQ(env->Render(nullptr, nullptr, HY_FRAME_BUFFER_MODE_DEFAULT, 0, 1, &pbuffer), 0);
    HySystemEndFrame();
    HySystemBeginFrame();
    depth->Destroy();
}
