// One-call line and polygon drawing: guards per form, the queued work and pool copy,
// the 2D depth capped by the near plane, and the disc of the circle call.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyShape.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/NnGlRecorder.h"

namespace {

class HyShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config_ = HyGameConfigure(640, 480);
        block_ = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config_)), 64, 0);
        ASSERT_EQ(1, HySystemInit(nullptr, 0, nullptr, &config_, block_));
        HySystemBeginFrame();
        env = new HyEnv(32, 4);
        _hy_env_current = env;
    }
    void TearDown() override
    {
        delete env;
        _hy_env_current = nullptr;
        HySystemFinish();
        IzHeapFree(block_, 0);
    }
    HyEnvEntry* Last() { return &env->m_main.entries[env->m_main.used - 1]; }
    HyPrimitiveEntryWork* Work() { return static_cast<HyPrimitiveEntryWork*>(Last()->work->data); }

    HySystemConfigure config_;
    void* block_ = nullptr;
    HyEnv* env = nullptr;
};

} // namespace

TEST_F(HyShapeTest, GuardsPerForm)
{
    const KfPolygonVertex p[3] = {{0, 0, -1, 0xFF0000FF}, {1, 0, -1, 0}, {0, 1, -1, 0}};
    const KfVectorNNGL* none = nullptr;
    EXPECT_EQ(0, HyPolygon3DDrawStrip(p, 2, 0)); // polygons need three
    EXPECT_EQ(1, HyPolygon3DDrawStrip(p, 3, 0));
    EXPECT_EQ(0, HyPolygon2DDrawList(p, 3, 2, 0));
    EXPECT_EQ(1, HyLine3DDrawStrip(p, 2, 0)); // lines two
    EXPECT_EQ(0, HyLine2DDrawStrip(p, 1, 0));
    EXPECT_EQ(0, HyLine3DDrawStrip(none, 4, 0));
    EXPECT_EQ(0, HyParticle3DDraw(nullptr, 3, 0));
    EXPECT_EQ(2, env->m_main.used);
}

TEST_F(HyShapeTest, TwoDimensionalPolygonDepthIsCappedByTheNearPlane)
{
    const KfPolygonVertex p[3] = {{10, 10, -0.5f, 0x80FF0000}, {20, 10, -0.5f, 0}, {10, 20, -0.5f, 0}};
    ASSERT_EQ(1, HyPolygon2DDrawStrip(p, 3, 1));
    HyPrimitiveEntryWork* w = Work();
    EXPECT_EQ(HY_PRIM_POLYGON2D_STRIP, w->kind);
    EXPECT_FLOAT_EQ(-0.5f, w->depth);
    EXPECT_EQ(0x80FF0000u, w->color);
    EXPECT_NE(0u, Last()->work->control & 0x800);
    const auto* pool = static_cast<const uint32_t*>(w->vertices);
    EXPECT_EQ(0xFF000080u, pool[2]); // x, y, colour rotated
    KfUnitMatrix(&Last()->matrix->modelView);
    KfUnitMatrix(reinterpret_cast<KfMatrixNNGL*>(&nngProjectionMatrix));
    nngScreen[10] = 640;
    nngScreen[11] = 480;
    nngClip3d[0] = 100;
    nngClip3d[1] = 0.5f;
    NnGlRecorder rec;
    HyNnObjectSetDrawType(0, 0x305);
    EXPECT_EQ(0, _drawPrimitiveEntry(Last(), env)); // translucent: not in the opaque sub-pass
    HyNnObjectSetDrawType(0, 0x302);
    // No camera: near 1, so the depth drawn is -1 and the triangle is placed at z -1.
    EXPECT_EQ(1, _drawPrimitiveEntry(Last(), env));
    int vertices = 0;
    for (const auto& c : rec.Calls())
        if (c.name == "glVertex3f") {
            vertices++;
            EXPECT_FLOAT_EQ(-1.0f, float(c.args[2]));
        }
    EXPECT_EQ(3, vertices);
    EXPECT_EQ(nullptr, w->vertices) << "cleared after drawing";
}

TEST_F(HyShapeTest, EightSegmentDiscIsOneClosedStrip)
{
    const float r = 2.0f;
    ASSERT_EQ(1, HyPolygon3DDrawCircle(r, r, 0xFF00FF00, 0, 0, 0xFF0000FF, 8, 0));
    HyPrimitiveEntryWork* w = Work();
    EXPECT_EQ(HY_PRIM_POLYGON3D_STRIP, w->kind);
    ASSERT_EQ(18, w->count);
    EXPECT_EQ(18, w->stripLength);
    EXPECT_EQ(0u, w->translucent);
    const auto* v = static_cast<const float*>(w->vertices);
    for (int i = 0; i < 9; i++) {
        SCOPED_TRACE(i);
        const float* centre = v + 8 * i;
        const float* rim = centre + 4;
        EXPECT_FLOAT_EQ(0, centre[0]);
        EXPECT_FLOAT_EQ(0, centre[1]);
        const int a = (i % 8) * 8192;
        EXPECT_NEAR(r * KfSin(a), rim[0], 1e-5);
        EXPECT_NEAR(r * KfCos(a), rim[1], 1e-5);
    }
    EXPECT_NEAR(r, v[5], 1e-5); // the first rim point is (0, r, 0)
    // A ring alternates inner and outer vertices with their own colours.
    ASSERT_EQ(1, HyPolygon3DDrawCircle(r, r, 0xFF00FF00, 1, 1, 0xFF0000FF, 4, 0));
    const auto* ring = static_cast<const uint32_t*>(Work()->vertices);
    EXPECT_EQ(0x0000FFFFu, ring[3]);
    EXPECT_EQ(0x00FF00FFu, ring[7]);
    EXPECT_NEAR(1.0f, reinterpret_cast<const float*>(ring)[1], 1e-5);
    const int used = env->m_main.used;
    for (int n : {2, 1, 0, -3}) EXPECT_EQ(0, HyPolygon3DDrawCircle(r, r, 0, 0, 0, 0, n, 0)) << n;
    EXPECT_EQ(used, env->m_main.used);
}

TEST_F(HyShapeTest, ParticlesTextureLinesAndPolyLinesQueueNothingToDraw)
{
    const KfTextureVertex t[2] = {{0, 0, -1, 0, 0, 0}, {1, 1, -1, 0, 0, 0}};
    const KfVectorNNGL* v = reinterpret_cast<const KfVectorNNGL*>(t);
    EXPECT_EQ(1, HyLine3DDrawStrip(t, 2, 0));
    EXPECT_EQ(nullptr, Work()->vertices);
    EXPECT_EQ(1, HyPolyLine2DDrawStrip(v, 2, 0));
    EXPECT_EQ(nullptr, Work()->vertices);
    EXPECT_EQ(1, HyParticle3DDraw(reinterpret_cast<const KfParticleVertex*>(t), 1, 0));
    EXPECT_EQ(nullptr, Work()->vertices);
    NnGlRecorder rec;
    HyNnObjectSetDrawType(0, 0x305);
    EXPECT_EQ(1, _drawPrimitiveEntry(Last(), env));
    for (const auto& c : rec.Calls()) EXPECT_NE("glBegin", c.name);
}
