// Immediate primitives on a real 64 x 64 display: 2D quads land exactly on the
// pixels asked for under an orthographic and a perspective projection; a
// translucent quad draws only in its sub-pass; a disc from the circle call.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdint>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyShape.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tests/graphics/GraphicsKit.h"
#include "tests/fixtures/HyWindowFramework.h"

namespace {


class HyPrimitiveDisplay : public HyWindowEnvTest<kSide> {
protected:
    // RGBA of the GL pixel at (x, y), origin bottom left.
    static std::vector<int> PixelGl(int x, int y)
    {
        uint8_t p[4];
        glFinish();
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    std::vector<int> Pixel(int x, int y) { return PixelGl(x, kSide - 1 - y); }
    // Queues a quad of `type` from pixel (x0, y0) to (x1, y1) and draws it in one sub-pass.
    void DrawQuad(KfPrimitiveType type, float x0, float y0, float x1, float y1, uint32_t argb, unsigned translucent,
                  unsigned drawType)
    {
        const KfTextureVertex tv[4] = {{x0, y0, -2, 0, 0, argb}, {x1, y0, -2, 1, 0, argb}, {x0, y1, -2, 0, 1, argb},
                                       {x1, y1, -2, 1, 1, argb}};
        const KfPolygonVertex pv[4] = {{x0, y0, -2, argb}, {x1, y0, -2, argb}, {x0, y1, -2, argb}, {x1, y1, -2, argb}};
        ASSERT_EQ(1, HyPrimitiveBegin());
        HyPrimitiveSetType(type, translucent);
        HyPrimitiveSetBlendMode(KfBlendMode(translucent ? 1 : 4));
        if (type == KF_PRIMITIVE_TEXTURE_2D)
            HyPrimitiveSetTextureVertex(tv, 4, 4);
        else
            HyPrimitiveSetPolygonVertex(pv, 4, 4);
        HyPrimitiveEnd();
        HyEnvEntry* e = &env->m_main.entries[env->m_main.used - 1];
        KfUnitMatrix(&e->matrix->modelView);
        HyNnObjectSetDrawType(0, drawType);
        ASSERT_EQ(1, _hyDrawPrimitive(e, env));
    }
};

// Column-major orthographic (-1..1, near 0.5, far 100) and perspective (90 degrees) projections.
const float* const kOrtho = kHyDisplayOrtho;
const float kPerspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -100.5f / 99.5f, -1, 0, 0, -100.0f / 99.5f, 0};

bool Red(const std::vector<int>& p) { return p[0] > 200 && p[1] < 50 && p[2] < 50; }
bool Black(const std::vector<int>& p) { return p[0] < 50 && p[1] < 50 && p[2] < 50; }

} // namespace

TEST_F(HyPrimitiveDisplay, QuadsLandOnTheirPixelsUnderBothProjections)
{
    for (const float* projection : {kOrtho, kPerspective}) {
        for (KfPrimitiveType type : {KF_PRIMITIVE_POLYGON_2D, KF_PRIMITIVE_TEXTURE_2D}) {
            SCOPED_TRACE(testing::Message() << (projection == kOrtho ? "ortho" : "perspective") << " type " << type);
            HyProjectDisplay(projection, kSide);
            glClearColor(0, 0, 0, 1);
            glClearDepth(1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawQuad(type, 8, 16, 24, 40, 0xFFFF0000, 0, 0x305);
            // Corners inside, the pixels just beyond each edge outside.
            EXPECT_TRUE(Red(Pixel(8, 16)));
            EXPECT_TRUE(Red(Pixel(23, 39)));
            EXPECT_TRUE(Black(Pixel(7, 16)));
            EXPECT_TRUE(Black(Pixel(8, 15)));
            EXPECT_TRUE(Black(Pixel(24, 39)));
            EXPECT_TRUE(Black(Pixel(23, 40)));
        }
    }
}

TEST_F(HyPrimitiveDisplay, TranslucentQuadDrawsOnlyInItsSubPass)
{
    HyProjectDisplay(kOrtho, kSide);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawQuad(KF_PRIMITIVE_POLYGON_2D, 0, 0, 32, 32, 0x80FF0000, 1, 0x305);
    EXPECT_TRUE(Black(Pixel(10, 10)));
    DrawQuad(KF_PRIMITIVE_POLYGON_2D, 0, 0, 32, 32, 0x80FF0000, 1, 0x302);
    const auto p = Pixel(10, 10);
    EXPECT_NEAR(128, p[0], 3);
    EXPECT_TRUE(Black(Pixel(40, 10)));
}

TEST_F(HyPrimitiveDisplay, DiscFromTheCircleCall)
{
    HyProjectDisplay(kOrtho, kSide);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_EQ(1, HyPolygon3DDrawCircle(0.5f, 0.5f, 0xFFFF0000, 0, 0, 0xFFFF0000, 8, 0));
    HyEnvEntry* e = &env->m_main.entries[env->m_main.used - 1];
    KfUnitMatrix(&e->matrix->modelView);
    e->matrix->modelView.m[14] = -2;
    HyNnObjectSetDrawType(0, 0x305);
    ASSERT_EQ(1, _drawPrimitiveEntry(e, env));
    // Radius 0.5 of the half-width 1: 16 pixels around the centre.
    EXPECT_TRUE(Red(Pixel(32, 32)));
    EXPECT_TRUE(Red(Pixel(32, 20)));
    EXPECT_TRUE(Red(Pixel(44, 32)));
    EXPECT_TRUE(Black(Pixel(32, 4)));
    EXPECT_TRUE(Black(Pixel(4, 4)));
}
