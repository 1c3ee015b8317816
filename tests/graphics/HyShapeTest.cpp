// One-call line and polygon drawing: guards per form, the queued work and pool copy,
// the 2D depth capped by the near plane, the disc of the circle call; the rims, boxes,
// spheres and capsules: their parts, their points, their guards and their colour.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyShape.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tests/graphics/GraphicsKit.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/NnGlRecorder.h"

namespace {

// Tests queue shapes into the environment and then read back what the queue holds. Last and Work
// look at the newest entry of the main queue, so call them straight after the draw call under
// test.
class HyShapeTest : public HyQueueFramework {
protected:
    HyShapeTest() : HyQueueFramework(64, 4) {}
    // The queue count is one past the newest entry. At least one entry must be queued, which is
    // why the tests first assert that a draw returned 1.
    HyEnvEntry* Last() { return &env->m_main.entries[env->m_main.used - 1]; }
    // The work area hangs on the entry as an untyped pointer, so this cast holds only while the
    // newest entry came from one of the primitive calls.
    HyPrimitiveEntryWork* Work() { return static_cast<HyPrimitiveEntryWork*>(Last()->work->data); }
};

} // namespace

TEST_F(HyShapeTest, GuardsPerForm)
{
    const KfPolygonVertex p[3] = {{0, 0, -1, 0xFF0000FF}, {1, 0, -1, 0}, {0, 1, -1, 0}};
    // A typed null: HyLine3DDrawStrip is overloaded on the vertex type, and a bare nullptr would
    // not pick one.
    const KfVectorNNGL* none = nullptr;
    EXPECT_EQ(0, HyPolygon3DDrawStrip(p, 2, 0)); // polygons need three
    EXPECT_EQ(1, HyPolygon3DDrawStrip(p, 3, 0));
    // The list form takes two counts, here 3 and 2, and the 2 is enough to have it refused.
    EXPECT_EQ(0, HyPolygon2DDrawList(p, 3, 2, 0));
    EXPECT_EQ(1, HyLine3DDrawStrip(p, 2, 0)); // lines two
    EXPECT_EQ(0, HyLine2DDrawStrip(p, 1, 0));
    EXPECT_EQ(0, HyLine3DDrawStrip(none, 4, 0));
    EXPECT_EQ(0, HyParticle3DDraw(nullptr, 3, 0));
    // Of the seven calls, the three-vertex polygon and the two-point line were accepted; the five
    // refused ones must leave no entry behind.
    EXPECT_EQ(2, env->m_main.used);
}

TEST_F(HyShapeTest, TwoDimensionalPolygonDepthIsCappedByTheNearPlane)
{
    const KfPolygonVertex p[3] = {{10, 10, -0.5f, 0x80FF0000}, {20, 10, -0.5f, 0}, {10, 20, -0.5f, 0}};
    // The last argument is 1 here. It appears below as bit 0x800 of the control word and decides
    // in which sub-pass the entry draws.
    ASSERT_EQ(1, HyPolygon2DDrawStrip(p, 3, 1));
    HyPrimitiveEntryWork* w = Work();
    EXPECT_EQ(HY_PRIM_POLYGON2D_STRIP, w->kind);
    EXPECT_FLOAT_EQ(-0.5f, w->depth);
    EXPECT_EQ(0x80FF0000u, w->color);
    EXPECT_NE(0u, Last()->work->control & 0x800);
    const auto* pool = static_cast<const uint32_t*>(w->vertices);
    // Alpha moves from the top byte to the bottom one: 0x80FF0000 rotated left by eight bits is
    // 0xFF000080.
    EXPECT_EQ(0xFF000080u, pool[2]); // x, y, colour rotated
    // The entry is drawn directly rather than by a render pass, so the matrices, screen size and
    // clip values are given known contents by hand.
    KfUnitMatrix(&Last()->matrix->modelView);
    KfUnitMatrix(reinterpret_cast<KfMatrixNNGL*>(&nngProjectionMatrix));
    nngScreen[10] = 640;
    nngScreen[11] = 480;
    nngClip3d[0] = 100;
    nngClip3d[1] = 0.5f;
    NnGlRecorder rec;
    HyNnObjectSetDrawType(0, 0x305);
    // The entry answers 0 and stays intact, so the same entry can be drawn again under the other
    // draw type.
    EXPECT_EQ(0, _drawPrimitiveEntry(Last(), env)); // translucent: not in the opaque sub-pass
    HyNnObjectSetDrawType(0, 0x302);
    // No camera: near 1, so the depth drawn is -1 and the triangle is placed at z -1.
    EXPECT_EQ(1, _drawPrimitiveEntry(Last(), env));
    int vertices = 0;
    for (const auto& c : rec.Calls())
        if (c.name == "glVertex3f") {
            vertices++;
            // The queued depth of -0.5 lies in front of a near plane at 1, so the farther value,
            // -1, takes its place.
            EXPECT_FLOAT_EQ(-1.0f, float(c.args[2]));
        }
    // The recorder has been running since before the refused draw, so exactly three also shows
    // that the first attempt sent no vertices.
    EXPECT_EQ(3, vertices);
    // The pool pointer is dropped with the draw, so the colour in the pool has to be checked
    // before this point.
    EXPECT_EQ(nullptr, w->vertices) << "cleared after drawing";
}

TEST_F(HyShapeTest, EightSegmentDiscIsOneClosedStrip)
{
    const float r = 2.0f;
    // The outer radii and colour come first, then the inner ones. Inner radii of 0 fold the inner
    // edge into the centre, which turns the ring into a disc.
    ASSERT_EQ(1, HyPolygon3DDrawCircle(r, r, 0xFF00FF00, 0, 0, 0xFF0000FF, 8, 0));
    HyPrimitiveEntryWork* w = Work();
    EXPECT_EQ(HY_PRIM_POLYGON3D_STRIP, w->kind);
    // Eight segments need nine rim points, the first one repeated to close the shape, and each is
    // paired with a centre vertex: 2 x 9 = 18.
    ASSERT_EQ(18, w->count);
    EXPECT_EQ(18, w->stripLength);
    EXPECT_EQ(0u, w->translucent);
    const auto* v = static_cast<const float*>(w->vertices);
    // A vertex is four words, x, y, z and colour, so one centre and rim pair spans eight words.
    for (int i = 0; i < 9; i++) {
        SCOPED_TRACE(i);
        const float* centre = v + 8 * i;
        const float* rim = centre + 4;
        EXPECT_FLOAT_EQ(0, centre[0]);
        EXPECT_FLOAT_EQ(0, centre[1]);
        // A full turn is 65536 units, so one segment of eight is 8192. The remainder takes the
        // ninth pair back to angle 0, where the strip must close.
        const int a = (i % 8) * 8192;
        EXPECT_NEAR(r * KfSin(a), rim[0], 1e-5);
        EXPECT_NEAR(r * KfCos(a), rim[1], 1e-5);
    }
    EXPECT_NEAR(r, v[5], 1e-5); // the first rim point is (0, r, 0)
    // A ring alternates inner and outer vertices with their own colours.
    ASSERT_EQ(1, HyPolygon3DDrawCircle(r, r, 0xFF00FF00, 1, 1, 0xFF0000FF, 4, 0));
    const auto* ring = static_cast<const uint32_t*>(Work()->vertices);
    // The inner vertex comes first: 0xFF0000FF rotated is 0x0000FFFF. The outer one follows four
    // words later, with 0xFF00FF00 as 0x00FF00FF.
    EXPECT_EQ(0x0000FFFFu, ring[3]);
    EXPECT_EQ(0x00FF00FFu, ring[7]);
    // At angle 0 the sine is 0 and the cosine 1, so the first inner vertex has the inner radius,
    // 1, as its y.
    EXPECT_NEAR(1.0f, reinterpret_cast<const float*>(ring)[1], 1e-5);
    const int used = env->m_main.used;
    // Fewer than three segments enclose no area. Zero and negative counts take the same refusal,
    // and the queue count below must not move.
    for (int n : {2, 1, 0, -3}) EXPECT_EQ(0, HyPolygon3DDrawCircle(r, r, 0, 0, 0, 0, n, 0)) << n;
    EXPECT_EQ(used, env->m_main.used);
}

TEST_F(HyShapeTest, ParticlesTextureLinesAndPolyLinesQueueNothingToDraw)
{
    const KfTextureVertex t[2] = {{0, 0, -1, 0, 0, 0}, {1, 1, -1, 0, 0, 0}};
    // The same bytes serve as other vertex types, because these checks look only at the result and
    // at the missing pool copy.
    const KfVectorNNGL* v = reinterpret_cast<const KfVectorNNGL*>(t);
    EXPECT_EQ(1, HyLine3DDrawStrip(t, 2, 0));
    // The call is accepted and takes an entry, but no points are copied to the pool.
    EXPECT_EQ(nullptr, Work()->vertices);
    EXPECT_EQ(1, HyPolyLine2DDrawStrip(v, 2, 0));
    EXPECT_EQ(nullptr, Work()->vertices);
    EXPECT_EQ(1, HyParticle3DDraw(reinterpret_cast<const KfParticleVertex*>(t), 1, 0));
    EXPECT_EQ(nullptr, Work()->vertices);
    NnGlRecorder rec;
    HyNnObjectSetDrawType(0, 0x305);
    // Drawing the last entry, the particle one, still answers 1 as handled, although it opens no
    // glBegin block.
    EXPECT_EQ(1, _drawPrimitiveEntry(Last(), env));
    for (const auto& c : rec.Calls()) EXPECT_NE("glBegin", c.name);
}

namespace {

// Angle units to radians, worked out here rather than through the library's own.
double Radians(int units) { return units * 2.0 * M_PI / 65536.0; }

// The point of an ellipsoid of `stacks` bands and slices + 1 longitudes at band edge k
// and longitude j, the poles single points.
glm::vec3 GlobePoint(glm::vec3 r, int stacks, int slices, int k, int j, float offset)
{
    // The poles are returned apart because whole-unit steps can miss them: with 3 stacks a step is
    // 32768 / 3 = 10922, and three steps reach 32766, short of the half turn.
    if (k == 0) return {0, 0, r.z + offset};
    if (k == stacks) return {0, 0, -r.z + offset};
    const double phi = Radians(k * (32768 / stacks));
    // With 4 slices there are 5 longitudes of 65536 / 5 = 13107 units. Longitude 5 wraps to 0, so
    // the closing point equals the first instead of landing on 65535.
    const double lambda = Radians((j % (slices + 1)) * (65536 / (slices + 1)));
    return {float(std::sin(lambda) * r.x * std::sin(phi)), float(std::cos(lambda) * r.y * std::sin(phi)),
            float(std::cos(phi) * r.z + offset)};
}

::testing::AssertionResult Near3(const float* got, glm::vec3 want, float tolerance = 1e-5f)
{
    // The tolerance applies to each component by itself, and the first one outside it reports both
    // points whole.
    for (int i = 0; i < 3; i++)
        if (std::fabs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2]
                                                 << ") wanted (" << want.x << ", " << want.y << ", " << want.z << ")";
    return ::testing::AssertionSuccess();
}

// What one queued entry should hold. The count covers all its points, so count divided by
// stripLength gives the number of strips in the entry.
struct Part {
    int kind, count, stripLength;
};

} // namespace

TEST_F(HyShapeTest, ShapesQueueTheirParts)
{
    // The final 8 is the number of segments, which gives the nine closed rim points expected
    // below.
    const HyCircleData ellipse = {2, 1, 0xFF102030, 0, 0, 0, 8};
    const KfVectorNNGL a = Pt(1, 2, 3), b = Pt(4, 5, 6), r = Pt(1, 2, 3);
    const HySolidData box = {a, b, 0xFF00FF00};
    const HySphereData ball = {r, 0xFF0000FF, 4, 6};
    const HyCapsuleData pill = {a, b, r, 0xFFFF0000, 3, 5};
    struct Case {
        const char* name;
        // The call is deferred so that the loop can read the queue count before it runs.
        std::function<int()> draw;
        std::vector<Part> parts;
    };
    // In these rows a kind ending in 1 is one strip, its count equal to its strip length, and a
    // kind ending in 0 holds several. The polygon sphere of 3 stacks and 4 slices has 5 longitudes
    // and a closing one, so a band takes 2 x 6 = 12 vertices and three bands 36. A sphere of one
    // stack has no inner parallel and queues meridians alone: 4 longitudes of 2 points.
    const Case cases[] = {
        {"line circle", [&] { return HyLine3DDrawCircle(&ellipse, 0); }, {{11, 9, 9}}},
        {"line circle of 3", [&] { return HyLine3DDrawCircle(&r, 3, 0); }, {{11, 4, 4}}},
        {"poly-line circle", [&] { return HyPolyLine3DDrawCircle(&r, 5, 0); }, {{31, 6, 6}}},
        {"line box", [&] { return HyLine3DDrawSolid(&box, 0); }, {{11, 10, 10}, {10, 6, 2}}},
        {"poly-line box", [&] { return HyPolyLine3DDrawSolid(&a, &b, 0); }, {{31, 10, 10}, {30, 6, 2}}},
        {"polygon box", [&] { return HyPolygon3DDrawSolid(&box, 0); }, {{1, 10, 10}, {1, 4, 4}, {1, 4, 4}}},
        // Parallels on the three inner stacks, 8 points each; meridians on 7 longitudes, 5 points each.
        {"line sphere", [&] { return HyLine3DDrawSphere(&ball, 0); }, {{10, 24, 8}, {10, 35, 5}}},
        {"line sphere of one stack", [&] { return HyLine3DDrawSphere(&r, 1, 3, 0); }, {{10, 8, 2}}},
        {"poly-line sphere", [&] { return HyPolyLine3DDrawSphere(&ball, 0); }, {{30, 24, 8}, {30, 35, 5}}},
        {"poly-line sphere, vector form", [&] { return HyPolyLine3DDrawSphere(&r, 4, 6, 0); },
         {{10, 24, 8}, {10, 35, 5}}},
        {"polygon sphere", [&] { return HyPolygon3DDrawSphere(&r, 3, 4, 0); }, {{0, 36, 12}}},
        // Three stacks become four: two per half, the equator in both; six side lines.
        {"line capsule", [&] { return HyLine3DDrawCapsule(&pill, 0); },
         {{10, 14, 7}, {10, 18, 3}, {10, 14, 7}, {10, 18, 3}, {10, 12, 2}}},
        {"polygon capsule", [&] { return HyPolygon3DDrawCapsule(&a, &b, &r, 4, 5, 1); },
         {{0, 28, 14}, {0, 28, 14}, {1, 14, 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = env->m_main.used;
        ASSERT_EQ(1, c.draw());
        // An assertion rather than an expectation, since the loop below indexes entries that must
        // have been queued.
        ASSERT_EQ(before + int(c.parts.size()), env->m_main.used);
        for (size_t i = 0; i < c.parts.size(); i++) {
            SCOPED_TRACE(i);
            const auto* w = static_cast<const HyPrimitiveEntryWork*>(env->m_main.entries[before + i].work->data);
            EXPECT_EQ(c.parts[i].kind, w->kind);
            EXPECT_EQ(c.parts[i].count, w->count);
            EXPECT_EQ(c.parts[i].stripLength, w->stripLength);
            // Kinds from HY_PRIM_POLYLINE_FIRST upward carry no pool copy; the line and polygon
            // kinds below it must have one.
            EXPECT_EQ(c.parts[i].kind < HY_PRIM_POLYLINE_FIRST, w->vertices != nullptr);
        }
    }
}

TEST_F(HyShapeTest, ShapePointsFollowTheirFormulas)
{
    // Entries are addressed by their absolute index, so the order of draws in this test fixes the
    // numbers: rim 0, line box 1 and 2, polygon box 3 to 5, polygon sphere 6, line sphere 7 and 8.
    // A draw added in between shifts those after it.
    auto pool = [&](int entry) {
        return static_cast<const float*>(static_cast<HyPrimitiveEntryWork*>(env->m_main.entries[entry].work->data)->vertices);
    };
    // A rim of six: (2 sin t, cos t, 0) from t = 0, closed.
    const KfVectorNNGL radii = Pt(2, 1, 0);
    ASSERT_EQ(1, HyLine3DDrawCircle(&radii, 6, 0));
    for (int i = 0; i <= 6; i++) {
        // The step is cut to whole units, 65536 / 6 = 10922, and point 6 wraps back to angle 0.
        const double t = Radians((i % 6) * (65536 / 6));
        EXPECT_TRUE(Near3(pool(0) + 3 * i, {float(2 * std::sin(t)), float(std::cos(t)), 0})) << i;
    }
    // A box from (1, 2, 3) to (4, 5, 6): both x faces traced round, then three edges across x.
    const KfVectorNNGL a = Pt(1, 2, 3), b = Pt(4, 5, 6);
    ASSERT_EQ(1, HyLine3DDrawSolid(&a, &b, 0));
    // The ten-point strip traces nine edges, four round each x face and one across, and the three
    // separate lines supply the rest of the box's twelve.
    const float edges[16][3] = {{1, 2, 3}, {1, 2, 6}, {1, 5, 6}, {1, 5, 3}, {1, 2, 3}, {4, 2, 3}, {4, 2, 6}, {4, 5, 6},
                                {4, 5, 3}, {4, 2, 3}, {1, 2, 6}, {4, 2, 6}, {1, 5, 3}, {4, 5, 3}, {1, 5, 6}, {4, 5, 6}};
    for (int i = 0; i < 16; i++) {
        // Line points are three floats with no colour word, unlike polygon vertices, which take
        // four.
        const float* got = i < 10 ? pool(1) + 3 * i : pool(2) + 3 * (i - 10);
        EXPECT_TRUE(Near3(got, {edges[i][0], edges[i][1], edges[i][2]})) << i;
    }
    ASSERT_EQ(1, HyPolygon3DDrawSolid(&a, &b, 0));
    // Ten vertices in one strip wrap the four side faces and return to the starting pair. The two
    // faces of constant y cannot join that strip and get one each.
    const float faces[18][3] = {{1, 2, 3}, {1, 5, 3}, {4, 2, 3}, {4, 5, 3}, {4, 2, 6}, {4, 5, 6},
                                {1, 2, 6}, {1, 5, 6}, {1, 2, 3}, {1, 5, 3}, // round the sides
                                {1, 2, 3}, {4, 2, 3}, {1, 2, 6}, {4, 2, 6}, // y = 2
                                {1, 5, 3}, {4, 5, 3}, {1, 5, 6}, {4, 5, 6}}; // y = 5
    for (int i = 0; i < 18; i++) {
        const float* got = i < 10 ? pool(3) + 4 * i : i < 14 ? pool(4) + 4 * (i - 10) : pool(5) + 4 * (i - 14);
        EXPECT_TRUE(Near3(got, {faces[i][0], faces[i][1], faces[i][2]})) << i;
    }
    // An ellipsoid of 3 stacks and 5 longitudes: each band a strip down from its upper edge.
    const glm::vec3 r(1, 2, 3);
    const KfVectorNNGL rv = Pt(r.x, r.y, r.z);
    ASSERT_EQ(1, HyPolygon3DDrawSphere(&rv, 3, 4, 0));
    for (int k = 0; k < 3; k++)
        for (int j = 0; j <= 5; j++) {
            SCOPED_TRACE(testing::Message() << "band " << k << " longitude " << j);
            // A band has 12 vertices, with the upper point of longitude j at 2j and the lower one
            // right after it. Band 1, longitude 2 therefore starts at word 4 x (12 + 4) = 64.
            const float* v = pool(6) + 4 * (k * 12 + 2 * j);
            EXPECT_TRUE(Near3(v, GlobePoint(r, 3, 4, k, j, 0)));
            EXPECT_TRUE(Near3(v + 4, GlobePoint(r, 3, 4, k + 1, j, 0)));
        }
    ASSERT_EQ(1, HyLine3DDrawSphere(&rv, 3, 4, 0));
    // Only edges 1 and 2 have parallels, since edges 0 and 3 are the poles. Each parallel has six
    // points, the last repeating the first.
    for (int k = 1; k <= 2; k++)
        for (int j = 0; j <= 5; j++) EXPECT_TRUE(Near3(pool(7) + 3 * ((k - 1) * 6 + j), GlobePoint(r, 3, 4, k, j, 0)));
    // Meridians run from pole to pole with four points each, and the closing longitude is not
    // drawn twice.
    for (int j = 0; j < 5; j++)
        for (int k = 0; k <= 3; k++) EXPECT_TRUE(Near3(pool(8) + 3 * (j * 4 + k), GlobePoint(r, 3, 4, k, j, 0)));
}

TEST_F(HyShapeTest, CapsuleRunsFromEndToEnd)
{
    // Ends 7 apart along (2, 3, 6) / 7, caps of radius 0.5.
    const KfVectorNNGL a = Pt(1, 2, 3), b = Pt(3, 5, 9), r = Pt(0.5f, 0.5f, 0.5f);
    // 2, 3 and 6 square to 4 + 9 + 36 = 49, so dividing by 7 gives a unit axis that lies along no
    // coordinate axis.
    const glm::vec3 ga(1, 2, 3), gb(3, 5, 9), dir = (gb - ga) / 7.0f;
    KfMatrixNNGL start;
    KfUnitMatrix(&start);
    start.m[12] = 10; // the capsule is queued under the caller's model matrix
    env->SetCurrentMatrix(&start);
    // Seven slices make 8 longitudes, so a band has 2 x 9 = 18 vertices. Each half has two bands,
    // 36 vertices, and the side a single band of 18.
    ASSERT_EQ(1, HyPolygon3DDrawCapsule(&a, &b, &r, 4, 7, 0));
    ASSERT_EQ(3, env->m_main.used);
    auto world = [&](int entry, int vertex) {
        const HyEnvEntry* e = &env->m_main.entries[entry];
        const auto* v = static_cast<const float*>(static_cast<HyPrimitiveEntryWork*>(e->work->data)->vertices);
        // Applies the entry's own model matrix to a queued vertex, then takes off the caller's
        // shift of 10 so that the results compare with A and B directly.
        return glm::vec3(glm::make_mat4(e->matrix->model.m) * glm::vec4(glm::make_vec3(v + 4 * vertex), 1.0f)) -
               glm::vec3(10, 0, 0);
    };
    // The turn toward B is in whole angle units: a few ten-thousandths off at 4 from the middle.
    const float turn = 1e-3f;
    // Vertex 0 is the start of the upper half's first band and vertex 35 the end of the lower
    // half's last, so they are the two poles.
    const glm::vec3 top = world(0, 0), bottom = world(1, 35);
    EXPECT_TRUE(Near3(&top.x, gb + 0.5f * dir, turn)) << "upper pole";
    EXPECT_TRUE(Near3(&bottom.x, ga - 0.5f * dir, turn)) << "lower pole";
    // The side: its upper ring round B and its lower ring round A, radius 0.5 square to the axis.
    for (int i = 0; i < 18; i++) {
        SCOPED_TRACE(i);
        // Even vertices belong to the ring round B and odd ones to the ring round A. The two
        // checks together, length 0.5 and square to the axis, put each point on its circle.
        const glm::vec3 off = world(2, i) - (i % 2 ? ga : gb);
        EXPECT_NEAR(0.5f, glm::length(off), turn);
        EXPECT_NEAR(0.0f, glm::dot(off, dir), turn);
    }
    // The halves meet the side: the equator of the upper half lies on its upper ring.
    const glm::vec3 equator = world(0, 27), rim = world(2, 8);
    // The two queued points are compared with each other, not with the ideal axis, so the tighter
    // default tolerance applies.
    EXPECT_TRUE(Near3(&equator.x, rim));
    const KfMatrixNNGL* now = env->GetCurrentMatrix();
    for (int i = 0; i < 16; i++) EXPECT_EQ(start.m[i], now->m[i]) << "the matrix stack is popped";
}

TEST_F(HyShapeTest, ShapeGuardsQueueNothing)
{
    const KfVectorNNGL a = Pt(1, 2, 3), b = Pt(4, 5, 6), r = Pt(1, 2, 3);
    // One zero radius is enough for refusal. The rims are tried with a flat x or y, as a z of 0 is
    // accepted for them.
    const KfVectorNNGL flatX = Pt(0, 2, 3), flatY = Pt(1, 0, 3), flatZ = Pt(1, 2, 0);
    const HyCircleData noRim = {0, 1, 0xFF000000, 0, 0, 0, 8};
    const HySphereData noStacks = {r, 0xFF000000, 0, 4};
    const HyCapsuleData noSlices = {a, b, r, 0xFF000000, 4, 0};
    // Null arguments are cast where the overloads need a type. The last three call the sphere
    // helpers directly with a first and a last band edge: 2 to 2 is empty, 0 to 5 runs past four
    // stacks, and -1 starts before the pole.
    const std::function<int()> refused[] = {
        [&] { return HyLine3DDrawCircle(&r, 2, 0); },
        [&] { return HyPolyLine3DDrawCircle(&r, -1, 0); },
        [&] { return HyLine3DDrawCircle(&flatY, 8, 0); },
        [&] { return HyPolyLine3DDrawCircle(&noRim, 0); },
        [&] { return HyLine3DDrawCircle(static_cast<const HyCircleData*>(nullptr), 0); },
        [&] { return HyLine3DDrawSolid(&a, nullptr, 0); },
        [&] { return HyPolygon3DDrawSolid(nullptr, &b, 0); },
        [&] { return HyPolyLine3DDrawSolid(static_cast<const HySolidData*>(nullptr), 0); },
        [&] { return HyLine3DDrawSphere(&noStacks, 0); },
        [&] { return HyPolygon3DDrawSphere(&r, 3, 0, 0); },
        [&] { return HyPolyLine3DDrawSphere(&flatX, 3, 3, 0); },
        [&] { return HyPolygon3DDrawSphere(&flatZ, 3, 3, 0); },
        [&] { return HyLine3DDrawSphere(static_cast<const KfVectorNNGL*>(nullptr), 3, 3, 0); },
        [&] { return HyLine3DDrawCapsule(&noSlices, 0); },
        [&] { return HyPolygon3DDrawCapsule(&a, &b, &flatY, 4, 4, 0); },
        [&] { return HyPolygon3DDrawCapsule(&a, &b, &r, -2, 4, 0); },
        [&] { return HyLine3DDrawCapsule(nullptr, &b, &r, 4, 4, 0); },
        [&] { return _HyLine3DDrawSphereSub(&r, 4, 4, 2, 2, 0, 0, 0); },
        [&] { return _HyPolygon3DDrawSphereSub(&r, 4, 4, 0, 5, 0, 0, 0); },
        [&] { return _HyPolygon3DDrawSphereSub(&r, 4, 4, -1, 2, 0, 0, 0); },
    };
    // A refused record form must not leave its colour's attribute current, so the pointer itself
    // is compared after each call.
    const HyAttribute* attribute = env->m_attribute;
    for (size_t i = 0; i < std::size(refused); i++) {
        EXPECT_EQ(0, refused[i]()) << i;
        EXPECT_EQ(0, env->m_main.used) << i;
        EXPECT_EQ(attribute, env->m_attribute) << i;
    }
    // Steps under one angle unit are refused, and counts no entry work could hold.
    EXPECT_EQ(0, HyPolygon3DDrawSphere(&r, 0x7FFFFFFF, 0x7FFFFFFF, 0));
    // 32768 / 32769 is 0 in whole units, so the bands would have no height. The 65536 slices below
    // do the same to the longitudes, 65536 / 65537.
    EXPECT_EQ(0, HyLine3DDrawSphere(&r, 32769, 4, 0));
    EXPECT_EQ(0, HyLine3DDrawCapsule(&a, &b, &r, 4, 65536, 0));
    // Both steps are still one unit here, so the point count decides: 32768 bands of 2 x 65537
    // vertices are 4295032832, more than 32 bits hold.
    EXPECT_EQ(0, HyPolygon3DDrawSphere(&r, 32768, 65535, 0));
    EXPECT_EQ(0, HyLine3DDrawCapsule(&a, &b, &r, 32767, 65535, 0));
    EXPECT_EQ(0, env->m_main.used);
}

TEST_F(HyShapeTest, ShapesDrawInTheirColourAndGiveTheCallersBack)
{
    HyAttribute* caller = env->m_attribute;
    caller->color[0] = 0.2f, caller->color[1] = 0.4f, caller->color[2] = 0.6f, caller->alpha = 1.0f;
    // A copy by value, so that a change made in place to the caller's attribute is noticed as
    // well.
    const HyAttribute before = *caller;
    // The same colour in bytes: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 0x33, 0x66 and
    // 0x99.
    const uint32_t callerArgb = 0xFF336699;
    const KfVectorNNGL a = Pt(1, 2, 3), b = Pt(4, 5, 6), r = Pt(1, 2, 3);
    // Record forms draw in the record's colour, the others in the caller's.
    struct Case {
        const char* name;
        // The colour is passed to each call; the vector and corner forms ignore it, and record
        // tells which colour to expect.
        std::function<int(uint32_t)> draw;
        bool record;
    };
    const Case cases[] = {
        {"line circle", [&](uint32_t c) { const HyCircleData d = {1, 1, c, 0, 0, 0, 5}; return HyLine3DDrawCircle(&d, 0); }, true},
        {"poly-line circle", [&](uint32_t c) { const HyCircleData d = {1, 1, c, 0, 0, 0, 5}; return HyPolyLine3DDrawCircle(&d, 0); }, true},
        {"line box", [&](uint32_t c) { const HySolidData d = {a, b, c}; return HyLine3DDrawSolid(&d, 0); }, true},
        {"poly-line box", [&](uint32_t c) { const HySolidData d = {a, b, c}; return HyPolyLine3DDrawSolid(&d, 0); }, true},
        {"polygon box", [&](uint32_t c) { const HySolidData d = {a, b, c}; return HyPolygon3DDrawSolid(&d, 0); }, true},
        {"line sphere", [&](uint32_t c) { const HySphereData d = {r, c, 2, 3}; return HyLine3DDrawSphere(&d, 0); }, true},
        {"poly-line sphere", [&](uint32_t c) { const HySphereData d = {r, c, 2, 3}; return HyPolyLine3DDrawSphere(&d, 0); }, true},
        {"polygon sphere", [&](uint32_t c) { const HySphereData d = {r, c, 2, 3}; return HyPolygon3DDrawSphere(&d, 0); }, true},
        {"line capsule", [&](uint32_t c) { const HyCapsuleData d = {a, b, r, c, 2, 3}; return HyLine3DDrawCapsule(&d, 0); }, true},
        {"polygon capsule", [&](uint32_t c) { const HyCapsuleData d = {a, b, r, c, 2, 3}; return HyPolygon3DDrawCapsule(&d, 0); }, true},
        {"line circle, vector", [&](uint32_t) { return HyLine3DDrawCircle(&r, 5, 0); }, false},
        {"polygon box, corners", [&](uint32_t) { return HyPolygon3DDrawSolid(&a, &b, 0); }, false},
        {"polygon sphere, vector", [&](uint32_t) { return HyPolygon3DDrawSphere(&r, 2, 3, 0); }, false},
        {"line capsule, vector", [&](uint32_t) { return HyLine3DDrawCapsule(&a, &b, &r, 2, 3, 0); }, false},
    };
    // The half-open range of entries one shape queued, with the colour they must keep.
    struct Drawn {
        int first, end;
        uint32_t argb;
    };
    std::vector<Drawn> drawn;
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].name);
        // The index goes into the blue byte, 0 to 13, so two shapes that shared one attribute by
        // mistake would differ there.
        const uint32_t shape = 0x80FF4000u + uint32_t(i); // a colour of its own per shape
        const int first = env->m_main.used;
        ASSERT_EQ(1, cases[i].draw(shape));
        drawn.push_back({first, env->m_main.used, cases[i].record ? shape : callerArgb});
        // The current attribute may now be a copy, but in the caller's colour.
        EXPECT_EQ(before.color[0], env->m_attribute->color[0]);
        EXPECT_EQ(before.color[1], env->m_attribute->color[1]);
        EXPECT_EQ(before.color[2], env->m_attribute->color[2]);
        EXPECT_EQ(before.alpha, env->m_attribute->alpha);
    }
    // Every entry still holds the colour it was queued with, after all the others.
    for (size_t i = 0; i < drawn.size(); i++) {
        SCOPED_TRACE(cases[i].name);
        const uint32_t argb = drawn[i].argb;
        for (int e = drawn[i].first; e < drawn[i].end; e++) {
            const auto* w = static_cast<const HyPrimitiveEntryWork*>(env->m_main.entries[e].work->data);
            EXPECT_NEAR(float((argb >> 16) & 0xFF) / 255.0f, w->attribute->color[0], 1e-6f);
            EXPECT_NEAR(float(argb & 0xFF) / 255.0f, w->attribute->color[2], 1e-6f);
            EXPECT_NEAR(float(argb >> 24) / 255.0f, w->attribute->alpha, 1e-6f);
            // Polygons carry the colour in their vertices with alpha rotated to the bottom,
            // 0x80FF4003 as 0xFF400380, while the line kinds keep it unrotated in the entry work.
            if (w->kind <= HY_PRIM_POLYGON3D_STRIP)
                EXPECT_EQ(argb << 8 | argb >> 24, static_cast<const uint32_t*>(w->vertices)[3]) << "vertex colour";
            else
                EXPECT_EQ(argb, w->color) << "line colour";
        }
    }
}

TEST_F(HyShapeTest, ShapeOutOfRoomStillGivesTheColourBack)
{
    // An entry holds the current attribute; then just room for a rim's points is left:
    // none for a private attribute to colour, nor for the rim's entry.
    const KfPolygonVertex p[2] = {{0, 0, -1, 0xFFFFFFFF}, {1, 1, -1, 0xFFFFFFFF}};
    // Red is 0.5 here and 0 in the rim's colour, so a rim colour left behind would be seen in this
    // component.
    env->m_attribute->color[0] = 0.5f;
    ASSERT_EQ(1, HyLine3DDrawStrip(p, 2, 0));
    const HyAttribute* held = Work()->attribute;
    // Takes all the free entry work but four vectors, which is what a closed rim of three segments
    // needs: 3 + 1 points.
    ASSERT_NE(nullptr, HySystemGetEntryWork(HySystemGetEntryFreeSize() - 4 * sizeof(KfVectorNNGL)));
    const HyCircleData rim = {1, 1, 0xFF00FF00, 0, 0, 0, 3};
    EXPECT_EQ(0, HyLine3DDrawCircle(&rim, 0));
    EXPECT_EQ(0.5f, held->color[0]);
    // The same attribute must be current again, not merely one of equal colour, and the strip
    // stays the only entry.
    EXPECT_EQ(held, env->m_attribute);
    EXPECT_EQ(1, env->m_main.used);
}
