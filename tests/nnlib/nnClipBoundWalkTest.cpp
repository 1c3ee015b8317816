// Whole-object clip-bound outlines: which nodes and mesh sets draw which outline
// in which class colour under each drawing flag, over a checked image, and the
// motion and TRS-list walks against the initial pose.
//
// A recording table whose colour, model-view matrix and line draw entries keep
// their values, so each outline is seen with its colour and placement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/Node/nnClipBound.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/NnGlProbe.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnRelocatedImage.h"

namespace {

struct Drawn {
    int count;  // points handed to GL_LINES
    float color[4];
    float m[16];
};

std::vector<Drawn> gDrawn;
float gColor[4];
float gModelView[16];
GLenum gMatrixMode = GL_MODELVIEW;

void Color4fv(const GLfloat* v) { std::memcpy(gColor, v, sizeof gColor); }
void MatrixMode(GLenum mode) { gMatrixMode = mode; }
void LoadMatrixf(const GLfloat* m)
{
    if (gMatrixMode == GL_MODELVIEW)
        std::memcpy(gModelView, m, sizeof gModelView);
}
void DrawArrays(GLenum mode, GLint, GLsizei count)
{
    if (mode != GL_LINES)
        return;
    Drawn d{count, {}, {}};
    std::memcpy(d.color, gColor, sizeof gColor);
    std::memcpy(d.m, gModelView, sizeof gModelView);
    gDrawn.push_back(d);
}

NnGlTable OutlineTable()
{
    NnGlTable t = nn_gl_recorder::kTable;
    t.Color4fv = Color4fv;
    t.MatrixMode = MatrixMode;
    t.LoadMatrixf = LoadMatrixf;
    t.DrawArrays = DrawArrays;
    return t;
}
const NnGlTable kOutlineTable = OutlineTable();

// One expected outline: a sphere (centre, radius) or a box (centre, half extents)
// in world space, in a colour.
struct Outline {
    const char* name;
    bool box;
    float c[3];
    float size[3];
    float color[4];
};

constexpr float kWhite[4] = {1, 1, 1, 0.3f}, kGreen[4] = {0, 1, 0, 0.3f}, kRed[4] = {1, 0, 0, 0.3f},
                kYellow[4] = {1, 1, 0, 0.3f}, kMagenta[4] = {1, 0, 1, 0.3f};
constexpr float kSetIn[4] = {0.1f, 0.2f, 0.3f, 0.4f}, kSetOut[4] = {0.5f, 0.6f, 0.7f, 0.8f};

Outline Sphere(const char* name, float x, float y, float z, float r, const float* col)
{
    return {name, false, {x, y, z}, {r, r, r}, {col[0], col[1], col[2], col[3]}};
}

// The tree, in world space (the root stands at depth -20 in front of the eye):
//   0 root (0, 0, -20) r 1, inside
//   1 child of 0 at x 10.5, r 1.5: crosses the right plane; two mesh sets
//   2 child of 1 at x 110.5: outside
//   3 child of 0 at depth -0.5: crosses the near plane
//   4 child of 0, hidden
//   5 child of 0 with a box (1, 2, 0.5), sphere r 2: inside
//   6 child of 0 hiding its family, 7 its child
const Outline kN0 = Sphere("node 0", 0, 0, -20, 1, kWhite);
const Outline kN1 = Sphere("node 1", 10.5f, 0, -20, 1.5f, kGreen);
const Outline kN2 = Sphere("node 2", 110.5f, 0, -20, 1, kYellow);
const Outline kN3 = Sphere("node 3", 0, 0, -0.5f, 1, kRed);
const Outline kN4 = Sphere("node 4", 0, 3, -20, 1, kMagenta);
const Outline kN5Box = {"node 5 box", true, {0, -3, -20}, {1, 2, 0.5f}, {1, 1, 1, 0.3f}};
const Outline kN5 = Sphere("node 5 sphere", 0, -3, -20, 2, kWhite);
const Outline kN6 = Sphere("node 6", 3, 0, -20, 1, kMagenta);
const Outline kN7 = Sphere("node 7", 3, 1, -20, 1, kMagenta);
const Outline kSetA = Sphere("mesh set in", 1, 1, -20, 0.5f, kSetIn);
const Outline kSetB = Sphere("mesh set out", 200, 0, -20, 0.5f, kSetOut);
// The object sphere: centre (0.25, 0, 0), radius 5, under the root's world
// matrix times its inverse bind, which is the identity here.
const Outline kObject = Sphere("object", 0.25f, 0, 0, 5, kWhite);
const Outline kObjectNoBind = Sphere("object without bind", 0.25f, 0, -20, 5, kWhite);

NnObjectDesc Tree(uint32_t rootFlags)
{
    NnObjectDesc o = NnUnitCube();
    o.center[0] = 0.25f;
    o.radius = 5;
    o.matrixCount = 8;
    o.nodes = {NnNode(rootFlags, 0, 0, 0, -20), NnNode(0, 1, 10.5f, 0, 0), NnNode(0, 2, 100, 0, 0),
               NnNode(0, 3, 0, 0, 19.5f),       NnNode(NND_NODE_HIDE, 4, 0, 3, 0),
               NnNode(NND_NODE_BBOX, 5, 0, -3, 0), NnNode(NND_NODE_HIDE_FAMILY, 6, 3, 0, 0),
               NnNode(0, 7, 0, 1, 0)};
    NnLinkNodes(o.nodes, {-1, 0, 1, 0, 0, 0, 0, 6});
    for (NNS_OBJECT_NODE& n : o.nodes)
        n.radius = 1;
    o.nodes[1].radius = 1.5f;
    o.nodes[5].radius = 2;
    o.nodes[5].boxSize = {1, 2, 0.5f};
    o.subobjs[0].meshSets = {{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}};
    return o;
}

NnSubMotionDesc Translation(int32_t node, float x, float y, float z)
{
    return NnSubMotionDesc{0x700, 4 | NN_MOTION_PLAY_CLAMP, node, 0, 10, 0, 10, 1, NnKeyBytes().F(0).F(x).F(y).F(z).bytes};
}

// The image: the tree, then node motions (chunks 1...).
struct Scene {
    NnRelocatedImage img;
    static NnImageBuilder Build(uint32_t rootFlags, const std::vector<NnMotionDesc>& motions)
    {
        NnImageBuilder b;
        NnWriteObject(b, Tree(rootFlags));
        for (const NnMotionDesc& m : motions)
            NnWriteMotion(b, "NLMO", m);
        return b;
    }
    explicit Scene(uint32_t rootFlags = 0, const std::vector<NnMotionDesc>& motions = {})
        : img(Build(rootFlags, motions))
    {
        // The mesh-set records lead with their sphere, which the builder leaves zero.
        NNS_OBJECT_MESHSET* sets = const_cast<NNS_OBJECT_MESHSET*>(img.Object()->subobjs[0].meshSets);
        const float spheres[2][4] = {{1, 1, -20, 0.5f}, {200, 0, -20, 0.5f}};
        for (int i = 0; i < 2; ++i)
            std::memcpy(sets[i].reserved0, spheres[i], sizeof spheres[i]);
    }
    const NNS_OBJECT* Object() const { return img.Object(); }
};

// A 640 x 480 screen, 45 degrees high, depth 1 to 100; mesh-set colours of the
// inside and outside classes made distinct from the node colours.
class ClipBoundWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            NnGlProbe probe;
            const int32_t size[2] = {640, 480};
            nnConfigureSystemGL(size);
            NNS_MATRIX p;
            nnMakePerspectiveMatrix(&p, 0x2000, 640.0f / 480.0f, 1.0f, 100.0f);
            nnSetProjection(&p, 0);
            nnSetClipZ(1.0f, 100.0f);
        }
        std::memcpy(savedSet_, nnsMsstCircumCol, sizeof savedSet_);
        nnSetClipBoundColor(NND_CIRCUM_MESHSET, 3, kSetIn);
        nnSetClipBoundColor(NND_CIRCUM_MESHSET, 2, kSetOut);
        gDrawn.clear();
        nnSetGlTable(&kOutlineTable);
    }
    void TearDown() override
    {
        nnSetGlTable(nullptr);
        std::memcpy(nnsMsstCircumCol, savedSet_, sizeof savedSet_);
    }

    float savedSet_[8][4];
};

void ExpectOutlines(const std::vector<Outline>& want, const std::string& what)
{
    ASSERT_EQ(want.size(), gDrawn.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        const Outline& o = want[i];
        const Drawn& d = gDrawn[i];
        const std::string at = what + ": " + o.name;
        EXPECT_EQ(o.box ? 24 : 120, d.count) << at;
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(o.color[k], d.color[k]) << at << " colour " << k;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(o.c[k], d.m[12 + k], 1e-4f) << at << " centre " << k;
            EXPECT_NEAR(o.size[k], d.m[5 * k], 1e-4f) << at << " size " << k;
        }
    }
}

TEST_F(ClipBoundWalk, FlagsChooseVolumesAndClassColours)
{
    struct Case {
        uint32_t rootFlags, flags;
        std::vector<Outline> want;
    } cases[] = {
        {0, 0, {}},
        {0, 0x10000 | 0x8000, {}},
        {0, 0x100, {kObject}},
        {0, 0x200, {kN0, kN1, kN3, kN5Box}},
        {0, 0x200 | 0x10000, {kN0, kN1, kN2, kN3, kN4, kN5Box, kN6, kN7}},
        {0, 0x200 | 0x8000, {kN0, kN1, kN3, kN5}},
        {0, 0x400, {kSetA}},
        {0, 0x400 | 0x10000, {kSetA, kSetB}},
        {0, 0x100 | 0x200, {kObject, kN0, kN1, kN3, kN5Box}},
        {0, 0x100 | 0x200 | 0x400, {kObject, kN0, kN1, kSetA, kN3, kN5Box}},
        // Without the inverse bind the object sphere follows the root; alone it
        // is drawn under the caller's matrix whatever the root says.
        {NND_NODE_NO_INVBIND, 0x100 | 0x400, {kObjectNoBind, kSetA}},
        {NND_NODE_NO_INVBIND, 0x100, {kObject}},
    };
    for (const Case& c : cases) {
        const Scene s(c.rootFlags);
        const std::string what = "root " + std::to_string(c.rootFlags) + " flags " + std::to_string(c.flags);
        gDrawn.clear();
        nnDrawCircumsphere(s.Object(), nullptr, nullptr, c.flags);
        ExpectOutlines(c.want, what);
        gDrawn.clear();
        nnDrawClipBound(s.Object(), &nngUnitMatrix, nullptr, c.flags);
        ExpectOutlines(c.want, what + " (alias)");
    }
}

TEST_F(ClipBoundWalk, CallersMatrixPlacesTheWalk)
{
    // Moving everything 100 to the right puts every node outside.
    const Scene s;
    NNS_MATRIX m;
    nnMakeTranslateMatrix(&m, 100, 0, 0);
    nnDrawCircumsphere(s.Object(), &m, nullptr, 0x200);
    ExpectOutlines({}, "moved, outside hidden");
    nnDrawCircumsphere(s.Object(), &m, nullptr, 0x200 | 0x10000);
    ASSERT_EQ(8u, gDrawn.size());
    EXPECT_NEAR(100.0f, gDrawn[0].m[12], 1e-4f);
    for (const Drawn& d : gDrawn)
        EXPECT_FLOAT_EQ(1.0f, d.color[0]) << "yellow or magenta";
}

// The node motions: node 1 held at its initial place; node 1 moved onto the
// root; and a camera motion.
NnMotionDesc Hold() { return {NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {Translation(1, 10.5f, 0, 0)}}; }
NnMotionDesc Move() { return {NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {Translation(1, 0, 0, 0)}}; }
NnMotionDesc NotNodes() { return {NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_TRIGGER, 0, 10, {}}; }

std::vector<Drawn> Take()
{
    std::vector<Drawn> d;
    d.swap(gDrawn);
    return d;
}

void ExpectSame(const std::vector<Drawn>& want, const std::vector<Drawn>& got, const std::string& what)
{
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].count, got[i].count) << what << " #" << i;
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(want[i].color[k], got[i].color[k]) << what << " #" << i;
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(want[i].m[k], got[i].m[k], 1e-4f) << what << " #" << i << " m" << k;
    }
}

TEST_F(ClipBoundWalk, MotionAndTRSListAgreeWithTheInitialPose)
{
    const Scene s(0, {Hold(), Move(), NotNodes()});
    const NNS_OBJECT* o = s.Object();
    std::vector<NNS_TRS> trs(size_t(o->nodeCount));
    nnCalcTRSList(trs.data(), o);
    for (uint32_t flags : {0x200u, 0x200u | 0x10000u | 0x8000u, 0x100u | 0x400u | 0x10000u}) {
        const std::string what = "flags " + std::to_string(flags);
        nnDrawCircumsphere(o, nullptr, nullptr, flags);
        const std::vector<Drawn> initial = Take();
        ASSERT_FALSE(initial.empty()) << what;

        nnDrawCircumsphereMotion(o, s.img.Motion(1), 5.0f, nullptr, nullptr, flags);
        ExpectSame(initial, Take(), what + " motion at its initial values");
        nnDrawClipBoundMotion(o, s.img.Motion(1), 5.0f, nullptr, nullptr, flags);
        ExpectSame(initial, Take(), what + " motion alias");
        nnDrawCircumsphereMotion(o, s.img.Motion(2), 25.0f, nullptr, nullptr, flags);
        ExpectSame(initial, Take(), what + " frame past the motion");
        nnDrawCircumsphereTRSList(o, trs.data(), nullptr, nullptr, flags);
        ExpectSame(initial, Take(), what + " TRS list of the initial pose");
        nnDrawClipBoundTRSList(o, trs.data(), nullptr, nullptr, flags);
        ExpectSame(initial, Take(), what + " TRS alias");

        nnDrawCircumsphereMotion(o, s.img.Motion(3), 5.0f, nullptr, nullptr, flags);
        EXPECT_TRUE(Take().empty()) << what << " not a node motion";
    }
}

TEST_F(ClipBoundWalk, MotionAndTRSListMoveTheNodes)
{
    // Node 1 on the root: its sphere lies inside (white) and its child, still
    // 100 to the right of it, is outside.
    const Scene s(0, {Move()});
    const NNS_OBJECT* o = s.Object();
    const Outline moved = Sphere("node 1 moved", 0, 0, -20, 1.5f, kWhite);
    const Outline child = Sphere("node 2 moved", 100, 0, -20, 1, kYellow);

    nnDrawCircumsphereMotion(o, s.img.Motion(1), 5.0f, nullptr, nullptr, 0x200 | 0x10000);
    ExpectOutlines({kN0, moved, child, kN3, kN4, kN5Box, kN6, kN7}, "motion");

    std::vector<NNS_TRS> trs(size_t(o->nodeCount));
    nnCalcTRSList(trs.data(), o);
    trs[1].translation.x = 0;
    gDrawn.clear();
    nnDrawCircumsphereTRSList(o, trs.data(), nullptr, nullptr, 0x200 | 0x10000);
    ExpectOutlines({kN0, moved, child, kN3, kN4, kN5Box, kN6, kN7}, "TRS list");
}

} // namespace
