// A 2D primitive and a print flush on the recording GL table: what reaches GL,
// in order, without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Print/nnPrint.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/NnGlProbe.h"

namespace {

// The copies keep the log's order, so back() of the result is the last call of that name; an empty
// result means it was not called.
std::vector<NnGlCall> Named(const std::vector<NnGlCall>& calls, const std::string& name)
{
    std::vector<NnGlCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [&](const NnGlCall& c) { return c.name == name; });
    return out;
}

// Index of the first call named `name` at or after `from`, or -1.
int Find(const std::vector<NnGlCall>& calls, const std::string& name, int from = 0)
{
    for (int i = from; i < int(calls.size()); ++i)
        if (calls[size_t(i)].name == name)
            return i;
    return -1;
}

// A 640 x 480 screen, 45 degrees high, depth 1 to 100.
void Screen()
{
    const int32_t size[2] = {640, 480};
    nnConfigureSystemGL(size);
    NNS_MATRIX p;
    // The angle counts 0x10000 to a full turn, so 0x2000 is the 45 degrees. The near and far
    // distances must match those given to nnSetClipZ, which the depth cases below are measured
    // against.
    nnMakePerspectiveMatrix(&p, 0x2000, 640.0f / 480.0f, 1.0f, 100.0f);
    nnSetProjection(&p, 0);
    nnSetClipZ(1.0f, 100.0f);
}

TEST(nnDrawPrimitive2D, QuadReachesGLAsPlacedVerticesInsideTheDepthWindowOnly)
{
    NnGlProbe probe;
    Screen();
    // Strip order, not outline order: the two triangles are corners 0, 1, 2 and 1, 2, 3, so
    // listing the corners around the rectangle would not fill it.
    const NNS_PRIM2D_P quad[4] = {{10, 20}, {30, 20}, {10, 44}, {30, 44}};
    // The view looks down negative z. With clip distances 1 and 100, -0.5 is too near, -100.5 too
    // far and 5 lies behind the eye.
    struct Case {
        float z;
        bool drawn;
    } cases[] = {{-1.01f, true}, {-10.0f, true}, {-99.5f, true}, {-0.5f, false}, {-100.5f, false}, {5.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        probe.Clear();
        nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_P, 1);
        nnDrawPrimitive2D(1, quad, 4, c.z);
        nnEndDrawPrimitive2D();
        const std::vector<NnGlCall>& calls = probe.Calls();
        const int begin = Find(calls, "glBegin");
        if (!c.drawn) {
            EXPECT_EQ(-1, begin);
            EXPECT_TRUE(Named(calls, "glVertex3f").empty());
            continue;
        }
        ASSERT_GE(begin, 0);
        EXPECT_EQ(double(GL_TRIANGLE_STRIP), calls[size_t(begin)].args[0]);
        // The model-view is reset before drawing; the four vertices follow Begin in order.
        const int identity = Find(calls, "glLoadIdentity");
        EXPECT_GE(identity, 0);
        EXPECT_LT(identity, begin);
        for (int i = 0; i < 4; ++i) {
            // Indexing straight from Begin allows no other call between the vertices: with Begin
            // at n they sit at n + 1 to n + 4 and End at n + 5.
            const NnGlCall& v = calls[size_t(begin + 1 + i)];
            ASSERT_EQ("glVertex3f", v.name) << i;
            float p[3];
            // The expected point comes from the library's own placement function, so this checks
            // that drawing agrees with it, not the projection arithmetic.
            nnCalcPrimitive2DPosition(quad[i].x, quad[i].y, c.z, p);
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(p[k], float(v.args[size_t(k)])) << i << " " << k;
        }
        EXPECT_EQ("glEnd", calls[size_t(begin + 5)].name);
    }
}

TEST(nnFlushPrint, DrawsTheQueueInPixelsAndEmptiesIt)
{
    NnGlProbe probe;
    Screen();
    std::vector<NNS_PRINT_VERTEX> buffer(size_t(16) * 4);
    const uint32_t font = 7;
    nnInitPrint(buffer.data(), 16, &font);
    nnPrint(2, 3, "AB%d", 5);
    probe.Clear();
    nnFlushPrint();
    const std::vector<NnGlCall> calls = probe.Calls();

    const int ortho = Find(calls, "glOrtho");
    ASSERT_GE(ortho, 0);
    // Left 0, right 640, bottom 480, top 0: y grows downwards, so text row 0 is at the top.
    const std::vector<double> pixels = {0, 640, 480, 0, 0, 1};
    EXPECT_EQ(pixels, calls[size_t(ortho)].args);
    const int push = Find(calls, "glPushMatrix");
    EXPECT_GE(push, 0);
    EXPECT_LT(push, ortho);

    // Each search starts at the previous hit, which pins the order projection, arrays, draw, pop.
    const int arrays = Find(calls, "glInterleavedArrays", ortho);
    ASSERT_GE(arrays, 0);
    EXPECT_EQ(double(GL_T2F_C4UB_V3F), calls[size_t(arrays)].args[0]);
    EXPECT_EQ(double(uintptr_t(buffer.data())), calls[size_t(arrays)].args[2]);
    const int draw = Find(calls, "glDrawArrays", arrays);
    ASSERT_GE(draw, 0);
    // The format gives AB5, three characters of four vertices each, so 12 in one draw.
    EXPECT_EQ((std::vector<double>{GL_QUADS, 0, 4 * 3}), calls[size_t(draw)].args);
    const int pop = Find(calls, "glPopMatrix", draw);
    EXPECT_GE(pop, 0);

    const std::vector<NnGlCall> binds = Named(calls, "glBindTexture");
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(double(font), binds.back().args[1]);

    probe.Clear();
    nnFlushPrint();
    EXPECT_TRUE(probe.Calls().empty()) << "the queue was emptied";
    nnExitPrint();
}

} // namespace
