// Immediate primitives without a display: the unit chain a run of setters builds,
// the pool copies, the calls refused with no entry open, and the GL calls a queued
// entry makes per type and sub-pass (recorded).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/NnGlRecorder.h"

namespace {

constexpr unsigned kOpaque = 0x305;
constexpr unsigned kTranslucent = 0x302;

class HyPrimitiveTest : public HyQueueFramework {
protected:
    HyPrimitiveTest() : HyQueueFramework(32, 4) {}
    void SetUp() override
    {
        HyQueueFramework::SetUp();
        // Identity projection on a 640 x 480 screen: pixel (x, y) lands on
        // ((x - 320) / 320, (240 - y) / 240).
        KfUnitMatrix(reinterpret_cast<KfMatrixNNGL*>(&nngProjectionMatrix));
        nngScreen[2] = 320;
        nngScreen[3] = 240;
        nngScreen[10] = 640;
        nngScreen[11] = 480;
        nngClip3d[0] = 100;
        nngClip3d[1] = 0.1f;
    }
    void TearDown() override
    {
        HyPrimitiveEnd();
        HyQueueFramework::TearDown();
    }
    // The newest queued entry with an identity model-view.
    HyEnvEntry* Entry()
    {
        HyEnvEntry* e = &env->m_main.entries[env->m_main.used - 1];
        KfUnitMatrix(&e->matrix->modelView);
        return e;
    }
    const HyPrimitiveWork* Work() { return static_cast<const HyPrimitiveWork*>(Entry()->work->data); }
    // Draws the newest entry in one sub-pass and answers the recorded call names.
    std::vector<NnGlCall> Draw(unsigned drawType)
    {
        HyEnvEntry* e = Entry();
        NnGlRecorder rec;
        HyNnObjectSetDrawType(0, drawType);
        _hyDrawPrimitive(e, env);
        return rec.Calls();
    }
};

int Count(const std::vector<NnGlCall>& calls, const std::string& name, double firstArg = -1)
{
    int n = 0;
    for (const auto& c : calls)
        if (c.name == name && (firstArg < 0 || (!c.args.empty() && c.args[0] == firstArg))) n++;
    return n;
}

std::vector<KfPolygonVertex> Quad(float x0, float y0, float x1, float y1, uint32_t argb)
{
    // Strip order: top left, top right, bottom left, bottom right.
    return {{x0, y0, -1, argb}, {x1, y0, -1, argb}, {x0, y1, -1, argb}, {x1, y1, -1, argb}};
}

} // namespace

TEST_F(HyPrimitiveTest, UnitChainStartsUnitsOnlyOnRealChanges)
{
    const auto q = Quad(0, 0, 10, 10, 0x80FF0000);
    ASSERT_EQ(1, HyPrimitiveBegin());
    EXPECT_EQ(1, HyPrimitiveSetBlendMode(KfBlendMode(3))); // before any unit: the work only
    EXPECT_EQ(1, HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 1));
    EXPECT_EQ(nullptr, _hy_prim_last_unit);
    EXPECT_EQ(1, HyPrimitiveSetPolygonVertex(q.data(), 4, 4));
    EXPECT_EQ(1, HyPrimitiveSetBlendMode(KfBlendMode(3))); // same: nothing
    EXPECT_EQ(1, HyPrimitiveSetPolygonVertex(q.data(), 4, 4));
    EXPECT_EQ(1, HyPrimitiveSetBlendMode(KfBlendMode(1))); // a change: a state-only unit
    EXPECT_EQ(1, HyPrimitiveSetTextureClampMode(KF_TEXTURE_CLAMP_S));
    HyPrimitiveShader a, b;
    HyPrimitiveShaderDefault(&a);
    a.program = 7;
    b = a;
    b.floatCount = 1;
    b.floatValue[0] = 3.0f;
    EXPECT_EQ(1, HyPrimitiveSetShader(&a)); // copied into the last unit, no new unit
    EXPECT_EQ(1, HyPrimitiveSetShader(&b)); // same program: nothing copied
    EXPECT_EQ(1, HyPrimitiveSetPolygonVertex(q.data(), 4, 4));
    EXPECT_EQ(1, HyPrimitiveEnd());
    EXPECT_EQ(0, _hy_prim_begin);

    const HyPrimitiveWork* w = Work();
    ASSERT_EQ(1, w->complete);
    EXPECT_EQ(0, w->shader.floatCount);
    struct Want {
        bool vertices;
        int blend, clamp, program;
    };
    const Want want[] = {{true, 3, 0, -1}, {true, 3, 0, -1}, {false, 1, 0, -1}, {false, 1, 2, 7}, {true, 1, 2, 7}};
    const HyPrimitiveEntryUnit* u = w->first;
    for (const Want& x : want) {
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(x.vertices, u->vertices != nullptr);
        EXPECT_EQ(KF_PRIMITIVE_POLYGON_2D, u->type);
        EXPECT_EQ(1u, u->translucent);
        EXPECT_EQ(x.blend, u->blendMode);
        EXPECT_EQ(x.clamp, u->clampMode);
        EXPECT_EQ(x.program, u->shader.program);
        EXPECT_EQ(0, u->shader.floatCount);
        u = u->next;
    }
    EXPECT_EQ(u, nullptr);
    // The attribute carries the last blend and clamp.
    EXPECT_EQ(1, w->attribute->blendMode);
    EXPECT_EQ(2, (w->attribute->textureByte >> 3) & 7);
    // The pool copy: red in the top byte, alpha in the low one.
    const auto* p = static_cast<const HyPrimitivePoolPolygon*>(w->first->vertices);
    EXPECT_EQ(0xFF000080u, p[0].rgba);
    EXPECT_FLOAT_EQ(10.0f, p[1].x);
}

TEST_F(HyPrimitiveTest, TypeSetAfterUnitTakesBlendAndClampFromTheAttribute)
{
    const auto q = Quad(0, 0, 10, 10, 0xFFFFFFFF);
    ASSERT_EQ(1, HyPrimitiveBegin());
    HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 0);
    HyPrimitiveSetPolygonVertex(q.data(), 4, 4);
    env->m_attribute->blendMode = 5;
    env->m_attribute->textureByte = 3 << 3;
    EXPECT_EQ(1, HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, 1));
    ASSERT_NE(_hy_prim_last_unit, nullptr);
    EXPECT_EQ(nullptr, _hy_prim_last_unit->vertices);
    EXPECT_EQ(5, _hy_prim_last_unit->blendMode);
    EXPECT_EQ(3, _hy_prim_last_unit->clampMode);
    EXPECT_EQ(KF_PRIMITIVE_TEXTURE_2D, _hy_prim_last_unit->type);
}

namespace {

std::vector<std::string> g_primitiveKeptReports;

void CapturePrimitiveKeptReport(const HyEnv*, const char* message) { g_primitiveKeptReports.push_back(message); }

} // namespace

// A primitive writes its blend and clamp modes into the attribute its entry keeps (the
// next unit reads them there): that is its own doing, not a change behind its back; a
// caller's write into that attribute before the render is.
TEST_F(HyPrimitiveTest, ItsOwnBlendAndClampWritesAreNoChangeToWhatItKeeps)
{
    HyEnvSetKeptStateCheck(1, CapturePrimitiveKeptReport);
    g_primitiveKeptReports.clear();
    const auto q = Quad(0, 0, 10, 10, 0xFFFFFFFF);
    ASSERT_EQ(1, HyPrimitiveBegin());
    HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 1);
    HyPrimitiveSetBlendMode(KfBlendMode(4));
    HyPrimitiveSetTextureClampMode(KF_TEXTURE_CLAMP_ST);
    HyPrimitiveSetPolygonVertex(q.data(), 4, 4);
    HyPrimitiveSetBlendMode(KfBlendMode(3));
    HyPrimitiveEnd();
    env->Render(1);
    EXPECT_TRUE(g_primitiveKeptReports.empty()) << g_primitiveKeptReports[0];

    env->m_attribute->layer = 3;
    env->Render(1);
    ASSERT_EQ(1u, g_primitiveKeptReports.size());
    EXPECT_NE(std::string::npos, g_primitiveKeptReports[0].find("layer")) << g_primitiveKeptReports[0];
    HyEnvSetKeptStateCheck(-1, nullptr);
}

TEST_F(HyPrimitiveTest, CallsWithoutAnOpenEntryAndBadStagesAreRefused)
{
    const auto q = Quad(0, 0, 1, 1, 0);
    HyPrimitiveShader s;
    HyPrimitiveShaderDefault(&s);
    EXPECT_EQ(0, HyPrimitiveEnd());
    EXPECT_EQ(0, HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 0));
    EXPECT_EQ(0, HyPrimitiveSetBlendMode(KfBlendMode(1)));
    EXPECT_EQ(0, HyPrimitiveSetTextureClampMode(KF_TEXTURE_CLAMP_ST));
    EXPECT_EQ(0, HyPrimitiveSetShader(&s));
    EXPECT_EQ(0, HyPrimitiveSetTextureMultiNum(2));
    EXPECT_EQ(0, HyPrimitiveSetPolygonVertex(q.data(), 4, 4));
    EXPECT_EQ(0, env->m_main.used);

    ASSERT_EQ(1, HyPrimitiveBegin());
    EXPECT_EQ(0, HyPrimitiveSetTextureMultiNum(9));
    EXPECT_EQ(0, HyPrimitiveSetTextureMultiNum(-2));
    EXPECT_EQ(1, HyPrimitiveSetTextureMultiNum(8));
    EXPECT_EQ(0, HyPrimitiveSetTextureSurfaceMulti(nullptr, 0));
    EXPECT_EQ(8, _hy_prim_current_work->texture.stageCount);
}

TEST_F(HyPrimitiveTest, VertexPoolShortageLeavesAnEmptyUnit)
{
    std::vector<KfPolygonVertex> big(size_t(HySystemGetVtxPoolTotalSize() / 16 + 1), KfPolygonVertex{0, 0, -1, 0});
    ASSERT_EQ(1, HyPrimitiveBegin());
    HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 0);
    EXPECT_EQ(0, HyPrimitiveSetPolygonVertex(big.data(), int(big.size()), 4));
    ASSERT_NE(_hy_prim_last_unit, nullptr);
    EXPECT_EQ(nullptr, _hy_prim_last_unit->vertices);
    EXPECT_EQ(0, _hy_prim_last_unit->count);
    EXPECT_EQ(0, _hy_prim_last_unit->stripLength);
}

TEST_F(HyPrimitiveTest, FlatQuadIsOneBatchInQuadOrderWithTheFirstColour)
{
    // Distinct colours show which vertex gives the flat colour.
    std::vector<KfPolygonVertex> q = Quad(0, 0, 320, 240, 0x80FF0000);
    q[1].color = 0xFF00FF00;
    ASSERT_EQ(1, HyPrimitiveBegin());
    HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 1);
    HyPrimitiveSetPolygonVertex(q.data(), 4, 4);
    HyPrimitiveEnd();

    EXPECT_EQ(0, Count(Draw(kOpaque), "glBegin")) << "translucent unit in the opaque sub-pass";
    const auto calls = Draw(kTranslucent);
    ASSERT_EQ(1, Count(calls, "glBegin", GL_QUADS));
    std::vector<std::vector<double>> colours, positions;
    for (const auto& c : calls) {
        if (c.name == "glColor4ub") colours.push_back(c.args);
        if (c.name == "glVertex3f") positions.push_back(c.args);
    }
    ASSERT_EQ(1u, colours.size());
    EXPECT_EQ((std::vector<double>{255, 0, 0, 128}), colours[0]);
    // Order 0, 1, 3, 2: (0,0) (320,0) (320,240) (0,240) in pixels.
    const std::vector<std::vector<double>> want = {{-1, 1, -1}, {0, 1, -1}, {0, 0, -1}, {-1, 0, -1}};
    ASSERT_EQ(want.size(), positions.size());
    for (size_t i = 0; i < want.size(); i++)
        for (int k = 0; k < 3; k++) EXPECT_NEAR(want[i][k], positions[i][k], 1e-6) << i;
}

TEST_F(HyPrimitiveTest, WhatEachTypeDrawsPerStripLength)
{
    struct Case {
        int type;
        int count, strip;
        bool end;
        const char* call; // counted glBegin mode or GL call
        double arg;
        int want;
    };
    const Case cases[] = {
        {KF_PRIMITIVE_POLYGON_2D, 6, 3, true, "glBegin", GL_TRIANGLE_STRIP, 2},
        {KF_PRIMITIVE_POLYGON_2D, 7, 3, true, "glBegin", GL_TRIANGLE_STRIP, 2}, // remainder not drawn
        {KF_PRIMITIVE_POLYGON_2D, 8, 4, true, "glVertex3f", -1, 8},
        {KF_PRIMITIVE_TEXTURE_2D, 8, 4, true, "glTexCoord2f", -1, 8},
        {KF_PRIMITIVE_LINE_2D, 6, 3, true, "glBegin", GL_LINE_STRIP, 2},
        {KF_PRIMITIVE_LINE_3D, 6, 2, true, "glDrawArrays", GL_LINE_STRIP, 3},
        {KF_PRIMITIVE_POLYGON_3D, 6, 3, true, "glBegin", GL_TRIANGLE_STRIP, 2},
        {KF_PRIMITIVE_TEXTURE_3D, 4, 4, true, "glBegin", GL_TRIANGLE_STRIP, 1},
        {KF_PRIMITIVE_SHADER_2D, 8, 4, true, "glBegin", GL_TRIANGLE_STRIP, 2},
        {KF_PRIMITIVE_NONE, 4, 4, true, "glVertex3f", -1, 0},
        {5, 4, 4, true, "glVertex3f", -1, 0},
        {KF_PRIMITIVE_POLYGON_2D, 4, 4, false, "glVertex3f", -1, 0}, // never ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " count " << c.count << " strip " << c.strip);
        const bool textured = c.type == 1 || c.type == 3 || c.type == 21;
        std::vector<KfTextureVertex> tv(size_t(c.count), KfTextureVertex{10, 10, -1, 0.5f, 0.5f, 0xFFFFFFFF});
        std::vector<KfPolygonVertex> pv(size_t(c.count), KfPolygonVertex{10, 10, -1, 0xFFFFFFFF});
        ASSERT_EQ(1, HyPrimitiveBegin());
        if (c.type != KF_PRIMITIVE_NONE) HyPrimitiveSetType(KfPrimitiveType(c.type), 0);
        if (textured)
            ASSERT_EQ(1, HyPrimitiveSetTextureVertex(tv.data(), c.count, c.strip));
        else
            ASSERT_EQ(1, HyPrimitiveSetPolygonVertex(pv.data(), c.count, c.strip));
        if (c.end) HyPrimitiveEnd();
        EXPECT_EQ(c.want, Count(Draw(kOpaque), c.call, c.arg));
        HyPrimitiveEnd();
    }
}

// Consecutive units with the same state, matrix and strip length (text sends a unit
// per character, setting the type again before each) are drawn as one: their state
// set once, their quads between one Begin and End in the order given. Any difference
// starts a new draw.
TEST_F(HyPrimitiveTest, UnitsSharingTheirStateAreDrawnTogether)
{
    enum Change { kNone, kBlend, kMatrix, kTriangles, kPolygon, kRetype };
    struct Case {
        Change change; // made before the third unit (kRetype: before the second and third)
        const char* begin;
        double mode;
        int begins, setups;
    } cases[] = {
        {kNone, "glBegin", GL_QUADS, 1, 1},
        {kPolygon, "glBegin", GL_QUADS, 1, 1},
        {kBlend, "glBegin", GL_QUADS, 2, 2},
        {kMatrix, "glBegin", GL_QUADS, 2, 2},
        {kTriangles, "glBegin", GL_TRIANGLE_STRIP, 3, 1}, // strips stay apart, state set once
        {kRetype, "glBegin", GL_QUADS, 1, 1},             // state-only units of the same state between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.change));
        const bool polygon = c.change == kPolygon;
        ASSERT_EQ(1, HyPrimitiveBegin());
        HyPrimitiveSetType(polygon ? KF_PRIMITIVE_POLYGON_2D : KF_PRIMITIVE_TEXTURE_2D, 0);
        // Set before the first unit, the blend is the attribute's too, which a later
        // type setting reads (as the font's start does).
        if (c.change == kRetype) HyPrimitiveSetBlendMode(KfBlendMode(3));
        KfMatrixNNGL moved;
        KfUnitMatrix(&moved);
        moved.m[12] = 5;
        for (int i = 0; i < 3; i++) {
            const float x = float(20 * i);
            if (i == 2 && c.change == kBlend) HyPrimitiveSetBlendMode(KfBlendMode(1));
            if (i > 0 && c.change == kRetype) HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, 0);
            const int strip = c.change == kTriangles ? 3 : 4;
            const KfMatrixNNGL* m = i == 2 && c.change == kMatrix ? &moved : nullptr;
            if (polygon) {
                const auto q = Quad(x, 0, x + 10, 10, 0xFFFFFFFF);
                ASSERT_EQ(1, HyPrimitiveSetPolygonVertex(q.data(), strip, strip, m));
            } else {
                const KfTextureVertex q[4] = {{x, 0, -1, 0, 0, 0xFFFFFFFF}, {x + 10, 0, -1, 1, 0, 0xFFFFFFFF},
                                              {x, 10, -1, 0, 1, 0xFFFFFFFF}, {x + 10, 10, -1, 1, 1, 0xFFFFFFFF}};
                ASSERT_EQ(1, HyPrimitiveSetTextureVertex(q, strip, strip, m));
            }
        }
        HyPrimitiveEnd();
        const auto calls = Draw(kOpaque);
        EXPECT_EQ(c.begins, Count(calls, c.begin, c.mode));
        EXPECT_EQ(c.begins, Count(calls, "glEnd"));
        EXPECT_EQ(2 * c.setups, Count(calls, "glMaterialfv")) << "the diffuse colour is set twice per draw";
        // Every vertex drawn, the units in their order.
        std::vector<double> xs;
        for (const auto& call : calls)
            if (call.name == "glVertex3f") xs.push_back(call.args[0]);
        const size_t perUnit = c.change == kTriangles ? 3 : 4;
        ASSERT_EQ(3 * perUnit, xs.size());
        EXPECT_LT(xs[0], xs[perUnit]);
        EXPECT_LT(xs[perUnit], xs[2 * perUnit]);
    }
}

TEST_F(HyPrimitiveTest, ShaderUnitSetsItsProgramAndClampsUniformCounts)
{
    HyPrimitiveShader s;
    HyPrimitiveShaderDefault(&s);
    s.program = 9;
    s.samplerLocation = 2;
    s.intCount = 6; // above 4: four are set
    for (int i = 0; i < 4; i++) {
        s.intLocation[i] = 10 + i;
        s.intValue[i] = i;
    }
    s.floatCount = 40; // above 32: 32 are set
    std::vector<KfTextureVertex> tv(4, KfTextureVertex{10, 10, -1, 0, 0, 0xFFFFFFFF});
    ASSERT_EQ(1, HyPrimitiveBegin());
    HyPrimitiveSetType(KF_PRIMITIVE_SHADER_2D, 0);
    HyPrimitiveSetShader(&s);
    HyPrimitiveSetTextureVertex(tv.data(), 4, 4);
    HyPrimitiveEnd();
    const auto calls = Draw(kOpaque);
    EXPECT_EQ(1, Count(calls, "glUseProgramObjectARB", 9));
    // The unit's program goes back to none once its strips are drawn.
    double lastProgram = -1;
    for (const auto& c : calls)
        if (c.name == "glUseProgramObjectARB") lastProgram = c.args[0];
    EXPECT_EQ(0, lastProgram);
    EXPECT_EQ(1 + 4, Count(calls, "glUniform1iARB"));
    EXPECT_EQ(32, Count(calls, "glUniform1fARB"));
}
