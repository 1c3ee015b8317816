// The object drawer against the recording GL table: which GL calls a draw makes,
// in what number, and what it hands the material step.
#include <gtest/gtest.h>

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnVertexDecode.h"
#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/fixtures/NnGlMatrixReplay.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fixtures/NnGlValueRecorder.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnRelocatedImage.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Three rigid mesh sets on nodes 0, 1, 2: the first two share vertex list 0, the
// third draws list 1; then the skinned strip's subobject.
NnObjectDesc ThreeMeshSets()
{
    NnObjectDesc o = NnUnitCube();
    o.matrixCount = 3;
    o.nodes = {NnNode(0, 0), NnNode(0, 1), NnNode(0, 2)};
    NnLinkNodes(o.nodes, {-1, 0, 0});
    o.materials.resize(2);
    o.vtxLists.push_back(o.vtxLists[0]);
    o.subobjs[0].meshSets = {{0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {2, 2, 1, 1, 0}};
    NnObjectDesc strip = NnSkinnedStrip();
    o.vtxLists.push_back(strip.vtxLists[0]);  // list 2
    NnPrimListDesc p = strip.primLists[0];
    o.primLists.push_back(p);  // prim 1
    NnSubobjDesc skinned;
    skinned.kind = NND_SUBOBJ_KIND1 | NND_SUBOBJ_SKINNED;
    skinned.meshSets = {{0, -1, 0, 2, 1}};
    o.subobjs.push_back(skinned);
    return o;
}

using Loaded = NnLoadedObject;

// What the material step saw, and what it answers.
struct MaterialCall {
    int32_t material, prevMaterial, vtxList, prevVtxList, meshSet, subobj, node;
};
std::vector<MaterialCall> calls;
std::vector<NNE_BOOL> answers;  // consumed in order; 1 once they run out
int repeats = 0;                // leave the repeat request set this many times

NNE_BOOL Record(NNS_DRAWCALLBACK_VAL* v)
{
    calls.push_back({v->material, v->prevMaterial, v->vtxList, v->prevVtxList, v->meshSet, v->subobj, v->node});
    v->repeat = repeats > 0 ? (--repeats, 1) : 0;
    if (answers.empty())
        return 1;
    const NNE_BOOL a = answers.front();
    answers.erase(answers.begin());
    return a;
}

class nnDrawObjectRec : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        answers.clear();
        repeats = 0;
        nnSetMaterialCallback(Record);
        for (int i = 0; i < 3; ++i)
            nnMakeUnitMatrix(&palette[i]);
    }
    void TearDown() override { nnSetMaterialCallback(nullptr); }

    int Count(const char* name) const
    {
        int n = 0;
        for (const NnGlCall& c : gl.Calls())
            n += c.name == name;
        return n;
    }

    NnGlRecorder gl;
    Loaded obj{ThreeMeshSets()};
    NNS_MATRIX palette[3];
};

TEST_F(nnDrawObjectRec, NothingFlagAndEmptyObjectsMakeNoGlCall)
{
    nnDrawObject(obj.object(), palette, nullptr, NND_SUBOBJ_ALL, NND_DRAW_NOTHING, 0);
    const NNS_MATRIX* lists[1] = {palette};
    nnDrawMultiObject(obj.object(), lists, nullptr, NND_SUBOBJ_ALL, NND_DRAW_NOTHING, 0, 1);
    nnDrawObjectInitialPose(obj.object(), palette, nullptr, NND_SUBOBJ_ALL, NND_DRAW_NOTHING, 0);
    NNS_OBJECT empty = *obj.object();
    empty.subobjCount = 0;
    nnDrawObject(&empty, palette, nullptr, NND_SUBOBJ_ALL, 0, 0);
    nnDrawMultiObject(obj.object(), lists, nullptr, NND_SUBOBJ_ALL, 0, 0, 0);
    EXPECT_TRUE(gl.Calls().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(nnDrawObjectRec, AMaskSelectingNothingSetsOnlyShadeAndPolygonMode)
{
    nnDrawObject(obj.object(), palette, nullptr, 0x300, 0, 0);
    ASSERT_EQ(2u, gl.Calls().size());
    EXPECT_EQ("glShadeModel", gl.Calls()[0].name);
    EXPECT_EQ("glPolygonMode", gl.Calls()[1].name);
    EXPECT_EQ(double(GL_FILL), gl.Calls()[1].args[1]);
    gl.Clear();
    nnDrawObject(obj.object(), palette, nullptr, 0x300, NND_DEBUGCOLOR_WIRE, 0);
    EXPECT_EQ(double(GL_LINE), gl.Calls()[1].args[1]);
}

TEST_F(nnDrawObjectRec, HiddenNodesSkipTheMaterialStepAndTheDraw)
{
    const uint32_t all[3] = {1, 1, 1};
    nnDrawObject(obj.object(), palette, all, NND_SUBOBJ_ALL, 0, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(0, Count("glMultiDrawElements") + Count("glBegin"));

    const uint32_t middle[3] = {0x400, 1, 0};  // only bit 0 hides
    nnDrawObject(obj.object(), palette, middle, 0x101, 0, 0);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(0, calls[0].meshSet);
    EXPECT_EQ(2, calls[1].meshSet);
    EXPECT_EQ(2, Count("glMultiDrawElements"));
}

TEST_F(nnDrawObjectRec, TheMaterialStepSeesThePreviousMeshSetAndMayVetoOrRepeat)
{
    answers = {1, 0, 1};  // the second mesh set is vetoed
    nnDrawObject(obj.object(), palette, nullptr, 0x101, 0, 0);
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(-1, calls[0].prevMaterial);
    EXPECT_EQ(-1, calls[0].prevVtxList);
    EXPECT_EQ(0, calls[1].prevMaterial);
    // The vetoed mesh set (material 1, list 0) does not become the previous one.
    EXPECT_EQ(1, calls[2].material);
    EXPECT_EQ(0, calls[2].prevMaterial);
    EXPECT_EQ(0, calls[2].prevVtxList);
    EXPECT_EQ(2, Count("glMultiDrawElements"));

    // A repeat request left set draws the mesh set again, once per material call.
    calls.clear();
    gl.Clear();
    repeats = 2;
    nnDrawObject(obj.object(), palette, nullptr, 0x101, 0, 0);
    EXPECT_EQ(5u, calls.size());
    EXPECT_EQ(5, Count("glMultiDrawElements"));
    EXPECT_EQ(0, calls[1].meshSet);
    EXPECT_EQ(0, calls[2].meshSet);
    EXPECT_EQ(0, calls[1].prevMaterial);
}

TEST_F(nnDrawObjectRec, OneLockPerRunOfMeshSetsSharingAVertexList)
{
    nnDrawObject(obj.object(), palette, nullptr, 0x101, 0, 0);
    EXPECT_EQ(2, Count("glLockArraysEXT"));    // list 0 for two mesh sets, then list 1
    EXPECT_EQ(2, Count("glUnlockArraysEXT"));  // at the change and at the end
    EXPECT_EQ(2, Count("glVertexPointer") / 2);  // a default and the array, per setup
    // The lock covers every vertex of the list.
    for (const NnGlCall& c : gl.Calls())
        if (c.name == "glLockArraysEXT") {
            EXPECT_EQ(0.0, c.args[0]);
            EXPECT_EQ(8.0, c.args[1]);
        }
    // Each mesh set of a 0x100 subobject loads its palette matrix as model-view.
    int loads = 0;
    for (const NnGlCall& c : gl.Calls())
        if (c.name == "glLoadMatrixf") {
            EXPECT_EQ(double(uintptr_t(&palette[loads++])), c.args[0]);
        }
    EXPECT_EQ(3, loads);
}

TEST_F(nnDrawObjectRec, SkinnedListsBlendOnTheProcessorUnlessTheShaderDoes)
{
    struct Case {
        uint32_t low, high;
        bool processor;
    };
    const Case cases[] = {
        {0, 0, true},
        {0, NND_DRAW_HIGH_SHADER, false},
        {NND_DEBUGCOLOR_STRIP, NND_DRAW_HIGH_SHADER, true},
        {NND_DEBUGCOLOR_MATERIAL, NND_DRAW_HIGH_SHADER, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        gl.Clear();
        nnDrawObject(obj.object(), palette, nullptr, 0x201, c.low, c.high);
        EXPECT_EQ(c.processor ? 0 : 1, Count("glMultiDrawElements"));
        EXPECT_EQ(c.processor ? 1 : 0, Count("glBegin"));
        EXPECT_EQ(c.processor ? 6 : 0, Count("glVertex3fv"));
        EXPECT_EQ(c.processor ? 0 : 1, Count("glLockArraysEXT"));
        bool unbound = false;  // client arrays of a list in memory are addresses
        for (const NnGlCall& call : gl.Calls())
            unbound = unbound || (call.name == "glBindBuffer" && call.args == std::vector<double>{GL_ARRAY_BUFFER, 0});
        EXPECT_TRUE(unbound);
        // The skinned subobject draws under the identity.
        EXPECT_EQ(1, Count("glLoadIdentity"));
    }
}

TEST_F(nnDrawObjectRec, InstancedDrawsRunTheMaterialStepOncePerMeshSet)
{
    NNS_MATRIX other[3];
    const NNS_MATRIX* lists[3] = {palette, nullptr, other};
    const uint32_t shown[3] = {0, 0, 0}, hideNode1[3] = {0, 1, 0};
    const uint32_t* status[3] = {shown, shown, hideNode1};
    nnDrawMultiObject(obj.object(), lists, status, 0x101, 0, 0, 3);
    EXPECT_EQ(3u, calls.size());
    // Mesh sets 0 and 2 twice (instances 0 and 2), mesh set 1 once (hidden in 2).
    EXPECT_EQ(5, Count("glMultiDrawElements"));
    EXPECT_EQ(2, Count("glLockArraysEXT"));
    EXPECT_EQ(&palette[0], nngDrawCallBackVal.matrixList);
    EXPECT_EQ(shown, nngDrawCallBackVal.statusList);

    gl.Clear();
    calls.clear();
    NNS_MATRIX views[2];
    nnMakeUnitMatrix(&views[0]);
    nnMakeTranslateMatrix(&views[1], 1, 0, 0);
    nnDrawMultiObjectInitialPoseBaseMatrixList(obj.object(), views, nullptr, NND_SUBOBJ_ALL, 0, 0, 2);
    EXPECT_EQ(4u, calls.size());
    EXPECT_EQ(8, Count("glMultiDrawElements"));  // skinned lists in the bind pose too
    EXPECT_EQ(8, Count("glLoadMatrixf"));
    EXPECT_EQ(0, Count("glBegin"));
    EXPECT_EQ(nullptr, nngDrawCallBackVal.matrixList);
}

TEST_F(nnDrawObjectRec, TheRecordCarriesTheDrawArguments)
{
    const uint32_t status[3] = {0, 0, 0};
    nnDrawMaterialMotionObject(obj.object(), palette, status, 0x101, 0x20, 0x4);
    const NNS_DRAWCALLBACK_VAL& v = nngDrawCallBackVal;
    EXPECT_EQ(obj.object(), v.object);
    EXPECT_EQ(palette, v.matrixList);
    EXPECT_EQ(status, v.statusList);
    EXPECT_EQ(0x101u, v.kindMask);
    EXPECT_EQ(0x20u, v.drawFlagLow);
    EXPECT_EQ(0x4u, v.drawFlagHigh);
    EXPECT_EQ(&obj.object()->materials[1], v.materialPtr);
    EXPECT_EQ(&obj.object()->vtxLists[1], v.vtxListPtr);
    EXPECT_EQ(3u, calls.size());
}

TEST_F(nnDrawObjectRec, NormalLineModesAndCommonListsDrawInImmediateMode)
{
    // The rigid subobject of every layout: a GL list, three common lists, then the
    // GL list again.
    NnObjectDesc d = NnEveryLayout();
    d.subobjs[1].meshSets.push_back({0, 0, 1, 1, 1});
    Loaded every(d);
    struct Case {
        uint32_t low;
        int multiDraws, begins, lines, locks;
    };
    const Case cases[] = {
        {0, 2, 3, 0, 2},  // the GL list is set up again after the common ones
        {NND_DRAW_NORMAL_LINES, 0, 3, 3, 0},  // the cube list has no normals: common lines only
        {NND_DRAW_TANGENT_LINES, 0, 0, 0, 0},  // no tangents in the cube list, none drawn for common ones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        gl.Clear();
        nnDrawObject(every.object(), palette, nullptr, 0x101, c.low, 0);
        EXPECT_EQ(c.multiDraws, Count("glMultiDrawElements"));
        EXPECT_EQ(c.begins, Count("glBegin"));
        int lines = 0;
        for (const NnGlCall& call : gl.Calls())
            lines += call.name == "glBegin" && call.args[0] == GL_LINES;
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(c.locks, Count("glLockArraysEXT"));
        EXPECT_EQ(c.locks, Count("glUnlockArraysEXT"));
    }
}

// The material step, then a texture scale on unit 0 as a caller's step that scrolls
// or scales textures sends it: the texture matrix is left selected, as the textured
// fixed-function step leaves it too.
NNE_BOOL MaterialThenTextureScale(NNS_DRAWCALLBACK_VAL* val)
{
    const NNE_BOOL r = nnPutMaterialCore(val);
    const NnGlTable& gl = nnGetGlTable();
    gl.ActiveTexture(GL_TEXTURE0);
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadIdentity();
    gl.Scalef(3.0f, 3.0f, 1.0f);
    return r;
}

// Immediate-mode vertices after a textured material: weighted common vertices
// (blended into view space) and normal lines (computed in view space) are drawn
// under an identity model-view, and the unit's texture transform is kept.
TEST(nnDrawObject, ImmediateModeAfterATexturedMaterialDrawsUnderAnIdentityModelView)
{
    NnObjectDesc d = NnEveryLayout();
    struct Case {
        const char* what;
        NnMeshSetDesc set;  // node, matrix id, material 1 (two textures), list, primitives
        uint32_t low;
    } cases[] = {
        {"weighted common list", {0, 1, 1, 3, 5}, 0},
        {"normal lines of a GL list", {0, 1, 1, 0, 0}, NND_DRAW_NORMAL_LINES},
    };
    nnSetMaterialCallback(MaterialThenTextureScale);
    const int32_t units = nngGLExtensions.textureImageUnits;
    nngGLExtensions.textureImageUnits = 32;  // with 8 coordinate sets, as llvmpipe has
    nnResetTextureUnitCounts();
    NNS_MATRIX palette[3];
    for (NNS_MATRIX& m : palette)
        nnMakeUnitMatrix(&m);
    palette[1].m[14] = -10.0f;  // the one matrix of the mesh set: a shift away from the eye
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.subobjs = {NnSubobjDesc{NND_SUBOBJ_KIND1 | NND_SUBOBJ_ONEMATRIX, {c.set}, {0, 1}}};
        NnLoadedObject loaded(d);
        NnGlValueRecorder gl;
        nnInitPreviousMaterialValueGL();
        nnDrawObject(loaded.object(), palette, nullptr, NND_SUBOBJ_ALL, c.low, 0);
        const std::vector<NnGlCall>& log = gl.Calls();
        int vertices = 0;
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].name != "glVertex3fv")
                continue;
            ++vertices;
            const NnGlMatrixState s = NnGlMatricesAt(log, i);
            EXPECT_EQ(NnGlIdentity(), s.modelView) << "vertex call " << i;
            EXPECT_EQ(3.0f, s.texture[0][0]) << "the texture scale, vertex call " << i;
        }
        EXPECT_GT(vertices, 0);
        // Whatever was pushed is popped again.
        EXPECT_EQ(gl.Count("glPushMatrix"), gl.Count("glPopMatrix"));
    }
    nnSetMaterialCallback(nullptr);
    nngGLExtensions.textureImageUnits = units;
    nnResetTextureUnitCounts();
}

// Values sent in immediate mode.
namespace capture {
std::vector<std::array<float, 3>> vertices, normals;
void Vertex(const GLfloat* v) { vertices.push_back({v[0], v[1], v[2]}); }
void Normal(const GLfloat* v) { normals.push_back({v[0], v[1], v[2]}); }
}  // namespace capture

TEST_F(nnDrawObjectRec, ProcessorBlendMatchesADoublePrecisionReference)
{
    NnGlTable t = nn_gl_recorder::kTable;
    t.Vertex3fv = capture::Vertex;
    t.Normal3fv = capture::Normal;
    nnSetGlTable(&t);
    // The strip's nodes: identity, a turn about Z with a shift, a scale.
    nnMakeRotateZMatrix(&palette[1], 0x2000);
    palette[1].m[12] = 0.5f;
    nnMakeScaleMatrix(&palette[2], 2, 0.5f, 1);
    const NNS_OBJECT* o = obj.object();
    nnDrawObjectVertexBlend(&o->vtxLists[2], &o->primLists[1], palette, 0, 0);
    nnSetGlTable(nullptr);
    ASSERT_EQ(6u, capture::vertices.size());
    ASSERT_EQ(6u, capture::normals.size());

    const NNS_VTXLIST_GL_DESC* d = o->vtxLists[2].gl;
    const auto* data = static_cast<const uint8_t*>(d->data);
    for (int v = 0; v < 6; ++v) {
        int16_t s[4];
        std::memcpy(s, data + 12 * v, 8);
        const double p[3] = {double(s[0]) / s[3], double(s[1]) / s[3], double(s[2]) / s[3]};
        const auto* nb = reinterpret_cast<const int8_t*>(data + 12 * v + 8);
        const double n[3] = {(nb[0] + 0.5) * 2 / 255, (nb[1] + 0.5) * 2 / 255, (nb[2] + 0.5) * 2 / 255};
        const double w0 = data[72 + v] / 255.0;
        const int i0 = data[78 + 2 * v], i1 = data[79 + 2 * v];
        double pos[3] = {0, 0, 0}, nrm[3] = {0, 0, 0};
        for (auto [i, w] : {std::pair{i0, w0}, std::pair{i1, 1 - w0}}) {
            const float* m = palette[d->matrixIds[i]].m;
            // The inverse transpose of a rotation and a scale, written out.
            const double sx = i == 2 ? 2 : 1, sy = i == 2 ? 0.5 : 1;
            for (int r = 0; r < 3; ++r) {
                pos[r] += w * (m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r]);
                nrm[r] += w * (m[r] / (sx * sx) * n[0] + m[4 + r] / (sy * sy) * n[1] + m[8 + r] * n[2]);
            }
        }
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(pos[r], capture::vertices[size_t(v)][size_t(r)], 1e-5) << "vertex " << v;
            EXPECT_NEAR(nrm[r], capture::normals[size_t(v)][size_t(r)], 1e-5) << "vertex " << v;
        }
    }
}

TEST(nnDrawObject, InvertTransposeMatrix33)
{
    NNS_MATRIX m;
    nnMakeRotateXYZMatrix(&m, 0x1234, 0x2345, 0x3456);
    nnScaleMatrix(&m, &m, 2, 3, 0.5f);
    m.m[12] = 7;
    NNS_MATRIX it, cof;
    for (float& x : it.m)
        x = 42;
    for (float& x : cof.m)
        x = 42;
    nnInvertTransposeMatrix33(&it, &m);
    nnInvertTransposeMatrix33NotNormalized(&cof, &m);
    // (M^-T)^T * M = I on the 3 x 3 part; cofactors are M^-T times the determinant.
    auto a = [&m](int r, int c) { return double(m.m[c * 4 + r]); };
    const double det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                       a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                       a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    EXPECT_NEAR(3.0, det, 1e-3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += it.m[r * 4 + k] * m.m[c * 4 + k];
            EXPECT_NEAR(r == c ? 1.0 : 0.0, s, 1e-5);
            EXPECT_NEAR(det * it.m[c * 4 + r], cof.m[c * 4 + r], 1e-5);
        }
    for (int i : {3, 7, 11, 12, 13, 14, 15}) {
        EXPECT_EQ(42.0f, it.m[i]);
        EXPECT_EQ(42.0f, cof.m[i]);
    }
    // A singular matrix gives zeros, in place too.
    nnMakeScaleMatrix(&m, 1, 0, 1);
    nnInvertTransposeMatrix33(&m, &m);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_EQ(0.0f, m.m[i]);
    EXPECT_EQ(1.0f, m.m[15]);
}

} // namespace
