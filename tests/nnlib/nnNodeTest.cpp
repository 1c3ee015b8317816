// Posing: matrix lists, one-node matrices, palettes and TRS walks on objects and
// motions written by the image builder, checked, relocated and evaluated where
// they lie. The initial pose is checked against glm compositions, the walks
// against one another, IK effectors against their targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnGlProbe.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnRelocatedImage.h"

namespace {

using Image = NnRelocatedImage;

Image Build(const NnObjectDesc& o, const std::vector<NnMotionDesc>& motions = {})
{
    NnImageBuilder b;
    NnWriteObject(b, o);
    for (const NnMotionDesc& m : motions)
        NnWriteMotion(b, (m.type & NN_MOTION_KIND_CAMERA) ? "NLMC" : "NLMO", m);
    return Image(b);
}

glm::mat4 G(const NNS_MATRIX& m) { return glm::make_mat4(m.m); }

::testing::AssertionResult Near(const NNS_MATRIX& a, const NNS_MATRIX& b, float tol)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m[i] - b.m[i]) <= tol * (1.0f + std::fabs(b.m[i]))))
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
    return ::testing::AssertionSuccess();
}

NNS_MATRIX N(const glm::mat4& g)
{
    NNS_MATRIX m;
    std::memcpy(m.m, glm::value_ptr(g), 64);
    return m;
}

float Rad(int32_t a) { return float(a) * 6.28318530718f / 65536.0f; }

glm::mat4 Rotation(uint32_t order, const int32_t* a)
{
    const glm::mat4 i(1.0f);
    const glm::mat4 rx = glm::rotate(i, Rad(a[0]), glm::vec3(1, 0, 0));
    const glm::mat4 ry = glm::rotate(i, Rad(a[1]), glm::vec3(0, 1, 0));
    const glm::mat4 rz = glm::rotate(i, Rad(a[2]), glm::vec3(0, 0, 1));
    if (order == NND_NODE_ROTATE_XZY)
        return ry * rz * rx;
    if (order == NND_NODE_ROTATE_ZXY)
        return ry * rx * rz;
    return rz * ry * rx;
}

NNS_MATRIX Base()
{
    NNS_MATRIX b;
    nnMakeTranslateMatrix(&b, 1, -2, 3);
    nnRotateXYZMatrix(&b, &b, 0x0800, -0x1000, 0x0400);
    nnScaleMatrix(&b, &b, 1.5f, 1.5f, 1.5f);
    return b;
}

// Five nodes of every rotation order, non-uniform scales and turns:
// 0 -> 1 -> 2, 0 -> 3 -> 4.
NnObjectDesc Skeleton(uint32_t extraFlags = 0)
{
    NnObjectDesc o;
    o.matrixCount = 5;
    o.nodes = {NnNode(0, 0, 0.5f, 1, 0), NnNode(NND_NODE_ROTATE_XZY, 1, 2, 0, 0),
               NnNode(NND_NODE_ROTATE_ZXY | NND_NODE_NO_INVBIND, 2, 0, 1.5f, 0),
               NnNode(0, 3, -1, 0, 0.5f), NnNode(NND_NODE_ROTATE_ZXY, 4, 0, 0, 2)};
    NnLinkNodes(o.nodes, {-1, 0, 1, 0, 3});
    const int32_t turns[5][3] = {{0x1000, 0x0200, -0x0800}, {0x0300, 0x2000, 0x1100},
                                 {-0x0900, 0x0500, 0x3000}, {0x2200, -0x1400, 0x0700},
                                 {0x0100, 0x0600, -0x2500}};
    const NNS_VECTOR scales[5] = {{1, 1, 1}, {1.5f, 0.5f, 2}, {1, 2, 1}, {0.75f, 1, 1.25f}, {2, 2, 2}};
    for (int i = 0; i < 5; ++i) {
        std::memcpy(o.nodes[size_t(i)].rotation, turns[i], sizeof turns[i]);
        o.nodes[size_t(i)].scale = scales[i];
        o.nodes[size_t(i)].flags |= extraFlags;
        o.nodes[size_t(i)].radius = 0.5f;
    }
    return o;
}

// A motion over every node of the skeleton: Euler angles, a quaternion track,
// translation and scale, repeating over 30 frames.
NnMotionDesc SkeletonMotion()
{
    auto sub = [](uint32_t channel, uint32_t ip, int32_t target, int32_t count, NnKeyBytes k) {
        return NnSubMotionDesc{channel, ip | NN_MOTION_PLAY_REPEAT, target, 0, 30, 0, 30, count, k.bytes};
    };
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_REPEAT, 0, 30, {}};
    m.subs.push_back(sub(0x700, 2, 0, 2, NnKeyBytes().F(0).F(0).F(0).F(0).F(30).F(3).F(-1).F(2)));
    m.subs.push_back(sub(0x3800, 2, 1, 2, NnKeyBytes().F(0).I(0).I(0).I(0).F(30).I(0x4000).I(-0x2000).I(0x1000)));
    m.subs.push_back(sub(0x4000, 1024, 2, 2,
                         NnKeyBytes().F(0).F(0).F(0).F(0).F(1).F(30).F(0).F(0.70710678f).F(0).F(0.70710678f)));
    m.subs.push_back(sub(0x38000, 2, 3, 2, NnKeyBytes().F(0).F(1).F(1).F(1).F(30).F(2).F(0.5f).F(1)));
    m.subs.push_back(sub(0x800, 2, 4, 2, NnKeyBytes().F(0).I(0).F(30).I(0x8000)));
    return m;
}

// ---------------------------------------------------------------------------

TEST(nnCalcMatrixList, InitialPoseIsParentTimesTRSForEachRotationOrder)
{
    const Image img = Build(Skeleton());
    const NNS_OBJECT* o = img.Object();
    const NNS_MATRIX base = Base();
    NNS_MATRIX list[5];
    nnCalcMatrixList(list, o, &base);
    std::vector<glm::mat4> want(5);
    for (int i = 0; i < 5; ++i) {
        const NNS_OBJECT_NODE& n = o->nodes[i];
        const glm::mat4 parent = n.parent >= 0 ? want[size_t(n.parent)] : G(base);
        want[size_t(i)] = parent * glm::translate(glm::mat4(1), glm::vec3(n.translation.x, n.translation.y, n.translation.z)) *
                          Rotation(n.flags & NND_NODE_ROTATE_ORDER, n.rotation) *
                          glm::scale(glm::mat4(1), glm::vec3(n.scale.x, n.scale.y, n.scale.z));
        EXPECT_TRUE(Near(list[i], N(want[size_t(i)]), 1e-4f)) << "node " << i;
        NNS_MATRIX one;
        nnCalcNodeMatrix(&one, o, i, &base);
        EXPECT_TRUE(Near(one, list[i], 1e-6f)) << "one node " << i;
    }
}

TEST(nnCalcMatrixList, NodeFlagsAgainstHandResults)
{
    // A parent scaled by 2 and turned; node 1 carries the flag under test.
    struct Case {
        const char* name;
        uint32_t flags;
    } cases[] = {{"no T, R, S", 0x1 | 0x2 | 0x4}, {"no inherit", 0x1000}, {"normalise X", 0x40000 | 0x2 | 0x4},
                 {"effector", 0x2000 | 0x2 | 0x4}};
    for (const Case& c : cases) {
        NnObjectDesc d;
        d.matrixCount = 2;
        d.nodes = {NnNode(0, 0), NnNode(c.flags, 1, 1, 2, 3)};
        NnLinkNodes(d.nodes, {-1, 0});
        d.nodes[0].scale = {2, 2, 2};
        d.nodes[0].rotation[2] = 0x4000;  // 90 degrees about Z
        d.nodes[1].rotation[0] = 0x2000;
        const Image img = Build(d);
        NNS_MATRIX base;
        nnMakeTranslateMatrix(&base, 10, 0, 0);
        NNS_MATRIX list[2];
        nnCalcMatrixList(list, img.Object(), &base);
        const NNS_MATRIX& p = list[0];
        const NNS_MATRIX& m = list[1];
        const std::string name = c.name;
        if (name == "no T, R, S") {
            EXPECT_TRUE(Near(m, p, 0)) << name;
        } else if (name == "no inherit") {
            // The base's orientation and scale, then the node's own turn; the
            // position follows the parent: base + Rz90 * 2 * (1, 2, 3).
            NNS_MATRIX want;
            nnMakeTranslateMatrix(&want, 10 - 4, 2, 6);
            nnRotateXYZMatrix(&want, &want, 0x2000, 0, 0);
            EXPECT_TRUE(Near(m, want, 1e-5f)) << name;
        } else if (name == "normalise X") {
            const glm::vec3 x(m.m[0], m.m[1], m.m[2]), y(m.m[4], m.m[5], m.m[6]), z(m.m[8], m.m[9], m.m[10]);
            EXPECT_NEAR(1.0f, glm::length(x), 1e-6f);
            EXPECT_NEAR(2.0f, glm::length(y), 1e-6f);
            EXPECT_NEAR(2.0f, glm::length(z), 1e-6f);
        } else {
            // The effector's translation is a position in the base's space.
            EXPECT_FLOAT_EQ(11.0f, m.m[12]);
            EXPECT_FLOAT_EQ(2.0f, m.m[13]);
            EXPECT_FLOAT_EQ(3.0f, m.m[14]);
        }
    }
}

// Every walk under the same motion: the list, one node at a time, palettes of
// the matrix and TRS modules, the link of the motion with itself, and the
// palette built from the list.
TEST(nnCalcMatrixPaletteMotion, AllWalksAgreeNodeByNode)
{
    const Image img = Build(Skeleton(), {SkeletonMotion()});
    const NNS_OBJECT* o = img.Object();
    const NNS_MOTION* mo = img.Motion(1);
    const NNS_MATRIX base = Base();
    NNS_MATRIX stackBuf[8];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, stackBuf, 8);
    for (float frame : {0.0f, 7.5f, 15.0f, 29.0f, 44.0f}) {
        SCOPED_TRACE(frame);
        NNS_MATRIX list[5], palette[5], trsPalette[5], linkPalette[5], listPalette[5], fromTrs[5];
        nnCalcMatrixListMotion(list, o, mo, frame, &base);
        EXPECT_EQ(1, nnCalcMatrixPaletteMotion(palette, nullptr, o, mo, frame, &base, &stack, 0));
        EXPECT_EQ(0u, stack.depth);
        NNS_TRS trs[5];
        nnCalcTRSListMotion(trs, o, mo, frame);
        nnCalcMatrixListTRSList(fromTrs, o, trs, &base);
        nnCalcMatrixPaletteTRSList(trsPalette, nullptr, o, trs, &base, &stack, 0);
        nnCalcMatrixPaletteLinkMotion(linkPalette, nullptr, o, mo, frame, mo, frame, 0.3f, &base, &stack, 0);
        nnCalcMatrixPaletteMatrixList(listPalette, o, list, nullptr);
        for (int i = 0; i < 5; ++i) {
            const NNS_OBJECT_NODE& n = o->nodes[i];
            NNS_MATRIX one;
            nnCalcNodeMatrixMotion(&one, o, i, mo, frame, &base);
            EXPECT_TRUE(Near(one, list[i], 1e-6f)) << "one node " << i;
            EXPECT_TRUE(Near(fromTrs[i], list[i], 2e-4f)) << "TRS list " << i;
            NNS_MATRIX entry = list[i];
            if (!(n.flags & NND_NODE_NO_INVBIND))
                entry = N(G(list[i]) * G(n.invBind));
            EXPECT_TRUE(Near(palette[n.matrixId], entry, 1e-5f)) << "palette " << i;
            EXPECT_TRUE(Near(listPalette[n.matrixId], entry, 1e-5f)) << "palette from list " << i;
            EXPECT_TRUE(Near(trsPalette[n.matrixId], entry, 2e-4f)) << "TRS palette " << i;
            EXPECT_TRUE(Near(linkPalette[n.matrixId], entry, 2e-4f)) << "link palette " << i;
        }
    }
    // The motion does move every node away from the initial pose.
    NNS_MATRIX rest[5], moved[5];
    nnCalcMatrixList(rest, o, &base);
    nnCalcMatrixListMotion(moved, o, mo, 20.0f, &base);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Near(moved[i], rest[i], 1e-3f)) << i;
}

TEST(nnCalcMatrixListMotion, OtherKindsAndFramesWithoutAPose)
{
    NnMotionDesc trigger = SkeletonMotion();
    trigger.type = NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER;
    NnMotionDesc camera{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_REPEAT, 0, 30, {}};
    const Image img = Build(Skeleton(), {trigger, camera});
    const NNS_OBJECT* o = img.Object();
    NNS_MATRIX rest[5], list[5], palette[5];
    nnCalcMatrixList(rest, o, nullptr);
    // Past a trigger motion's end: the initial pose.
    nnCalcMatrixListMotion(list, o, img.Motion(1), 40.0f, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(list[i], rest[i], 0)) << i;
    // Another kind: outputs untouched, palette result 0, clip result -1.
    std::memset(list, 0x5A, sizeof list);
    nnCalcMatrixListMotion(list, o, img.Motion(2), 5.0f, nullptr);
    EXPECT_EQ(0x5A5A5A5Au, reinterpret_cast<uint32_t*>(list)[7]);
    NNS_MATRIX buf[8];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, buf, 8);
    EXPECT_EQ(0, nnCalcMatrixPaletteMotion(palette, nullptr, o, img.Motion(2), 5.0f, nullptr, &stack, 0));
    EXPECT_EQ(-1, nnCheckObjectClipMotion(o, img.Motion(2), 5.0f, &nngUnitMatrix));
}

// A two-bone chain under a motion that moves its effector: every walk reaches
// the target (placed by the base) and all agree on the joint.
TEST(nnCalcMatrixPaletteMotion, IKEffectorsReachTheirTargetInEveryWalk)
{
    NnObjectDesc d = NnTwoBoneChain();
    d.nodes.push_back(NnNode(0, -1, 0.5f, 0, 0));  // a child of the effector
    NnLinkNodes(d.nodes, {-1, 0, 1, 2, 3});
    d.nodes[3].invBind = nngUnitMatrix;
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_REPEAT, 0, 10, {}};
    m.subs.push_back({0x700, 2 | NN_MOTION_PLAY_REPEAT, 3, 0, 10, 0, 10, 2,
                      NnKeyBytes().F(0).F(2).F(1.5f).F(0.5f).F(10).F(0.5f).F(2.5f).F(-1).bytes});
    const Image img = Build(d, {m});
    const NNS_OBJECT* o = img.Object();
    const NNS_MOTION* mo = img.Motion(1);
    NNS_MATRIX base;
    nnMakeTranslateMatrix(&base, 0, 0, -5);
    NNS_MATRIX buf[8];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, buf, 8);
    for (float frame : {0.0f, 4.0f, 9.0f}) {
        SCOPED_TRACE(frame);
        const float t = frame / 10.0f;
        const glm::vec3 target = glm::vec3(2 + (0.5f - 2) * t, 1.5f + t, 0.5f - 1.5f * t) + glm::vec3(0, 0, -5);
        NNS_MATRIX list[5], palette[3], trsPalette[3], fromTrs[5], one[5];
        nnCalcMatrixListMotion(list, o, mo, frame, &base);
        nnCalcMatrixPaletteMotion(palette, nullptr, o, mo, frame, &base, &stack, 0);
        EXPECT_EQ(0u, stack.depth);
        NNS_TRS trs[5];
        nnCalcTRSListMotion(trs, o, mo, frame);
        nnCalcMatrixListTRSList(fromTrs, o, trs, &base);
        nnCalcMatrixPaletteTRSList(trsPalette, nullptr, o, trs, &base, &stack, 0);
        NNS_MATRIX trsOne[5];
        for (int i = 0; i < 5; ++i) {
            nnCalcNodeMatrixMotion(&one[i], o, i, mo, frame, &base);
            nnCalcNodeMatrixTRSList(&trsOne[i], o, i, trs, &base);
        }
        for (const NNS_MATRIX* l : {list, fromTrs, one, trsOne}) {
            EXPECT_NEAR(target.x, l[3].m[12], 1e-4f);
            EXPECT_NEAR(target.y, l[3].m[13], 1e-4f);
            EXPECT_NEAR(target.z, l[3].m[14], 1e-4f);
            // Bone lengths hold.
            const glm::vec3 r(l[1].m[12], l[1].m[13], l[1].m[14]), j(l[2].m[12], l[2].m[13], l[2].m[14]);
            EXPECT_NEAR(2.0f, glm::length(j - r), 1e-4f);
            EXPECT_NEAR(1.5f, glm::length(target - j), 1e-4f);
            EXPECT_TRUE(Near(l[2], list[2], 1e-4f));
        }
        // The effector's child hangs from the solved effector.
        EXPECT_TRUE(Near(one[4], list[4], 1e-4f));
        // Palettes: chain entries are world times inverse bind.
        for (int i = 0; i < 3; ++i) {
            const NNS_MATRIX want = N(G(list[i]) * G(o->nodes[i].invBind));
            EXPECT_TRUE(Near(palette[i], want, 1e-4f)) << i;
            EXPECT_TRUE(Near(trsPalette[i], want, 1e-4f)) << i;
        }
    }
}

TEST(nnCalcNodeMotionCore, QuaternionWinsClampAtWindowEndAndUserRecord)
{
    NnObjectDesc d;
    d.matrixCount = 2;
    d.nodes = {NnNode(0, 0), NnNode(0, 1)};
    NnLinkNodes(d.nodes, {-1, 0});
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, 0, 10, {}};
    // Node 0: translation X repeating over its window; at the window's end a
    // repeat maps back to the first key, the clamp motion holds the last.
    m.subs.push_back({0x100, 2 | NN_MOTION_PLAY_REPEAT, 0, 0, 10, 0, 10, 2, NnKeyBytes().F(0).F(0).F(10).F(5).bytes});
    // Node 1: Euler angles, then a quaternion track, then user data.
    m.subs.push_back({0x3800, 4 | NN_MOTION_PLAY_CLAMP, 1, 0, 10, 0, 10, 1, NnKeyBytes().F(0).I(0x4000).I(0).I(0).bytes});
    m.subs.push_back({0x4000, 1024 | NN_MOTION_PLAY_CLAMP, 1, 0, 10, 0, 10, 1, NnKeyBytes().F(0).F(0).F(0).F(0.70710678f).F(0.70710678f).bytes});
    m.subs.push_back({0x40000, 4 | NN_MOTION_PLAY_CLAMP, 1, 0, 10, 0, 10, 1, NnKeyBytes().F(0).U(77).bytes});
    const Image img = Build(d, {m});
    const NNS_OBJECT* o = img.Object();
    const NNS_MOTION* mo = img.Motion(1);

    NNS_MATRIX w = nngUnitMatrix;
    EXPECT_EQ(1, nnCalcNodeMotionCore(&w, nullptr, nullptr, &o->nodes[0], 0, mo, 0, 10.0f));
    EXPECT_FLOAT_EQ(5.0f, w.m[12]);
    w = nngUnitMatrix;
    nnCalcNodeMotionCore(&w, nullptr, nullptr, &o->nodes[0], 0, mo, 0, 5.0f);
    EXPECT_FLOAT_EQ(2.5f, w.m[12]);

    static std::vector<NNS_USERMOTION_CALLBACK_VAL> seen;
    seen.clear();
    nnSetNodeUserMotionCallback([](NNS_USERMOTION_CALLBACK_VAL* v) { seen.push_back(*v); });
    w = nngUnitMatrix;
    // The list ends before a later node: the scan's own start comes back.
    EXPECT_EQ(1, nnCalcNodeMotionCore(&w, nullptr, nullptr, &o->nodes[1], 1, mo, 1, 3.0f));
    // Quaternion (90 degrees about Z) over Euler (90 degrees about X).
    NNS_MATRIX rz;
    nnMakeRotateZMatrix(&rz, 0x4000);
    EXPECT_TRUE(Near(w, rz, 1e-6f));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(nullptr, seen[0].object);  // a direct call has no walk
    EXPECT_EQ(77u, seen[0].value);
    EXPECT_EQ(3, seen[0].subIndex);
    NNS_MATRIX list[2];
    nnCalcMatrixListMotion(list, o, mo, 3.0f, nullptr);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(o, seen[1].object);
    EXPECT_EQ(1, seen[1].node);
    EXPECT_FLOAT_EQ(3.0f, seen[1].frame);
    EXPECT_EQ(mo, seen[1].motion);
    nnSetNodeUserMotionCallback(nullptr);
}

TEST(nnCalcNodeHideMotion, HideTracksOnlySetBits)
{
    NnObjectDesc d = Skeleton();
    const Image img = Build(d, {NnShortNodeMotion()});
    const NNS_MOTION* mo = img.Motion(1);
    uint32_t status[5];
    nnSetUpNodeStatusList(status, 5, 0x100);
    nnCalcNodeHideMotion(status, mo, 10.0f);
    for (uint32_t s : status)
        EXPECT_EQ(0x100u, s);
    nnCalcNodeHideMotion(status, mo, 25.0f);
    EXPECT_EQ(0x101u, status[3]);
    status[0] = 0x1;
    nnCalcNodeHideMotion(status, mo, 10.0f);
    EXPECT_EQ(0x1u, status[0]);
    EXPECT_EQ(0x101u, status[3]);
    EXPECT_EQ(7u, nnSetUpNodeStatusList(status, 0, 7));
    EXPECT_EQ(0x101u, status[3]);

    // The palette walk sets the hidden bit from the same track.
    NNS_MATRIX palette[5], buf[8];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, buf, 8);
    nnSetUpNodeStatusList(status, 5, 0);
    nnCalcMatrixPaletteMotion(palette, status, img.Object(), mo, 25.0f, nullptr, &stack, 0);
    EXPECT_EQ(0x1u, status[3]);
    EXPECT_EQ(0x0u, status[2]);
}

TEST(nnCalcNodeStatusList, PosesAgreeAndTheRootScaleReachesTheChildren)
{
    NnGlProbe probe;
    const int32_t size[2] = {640, 480};
    nnConfigureSystemGL(size);
    NNS_MATRIX p;
    nnMakePerspectiveMatrix(&p, 0x2000, 640.0f / 480.0f, 1.0f, 100.0f);
    nnSetProjection(&p, 0);
    nnSetClipZ(1.0f, 100.0f);

    const Image img = Build(Skeleton());
    const NNS_OBJECT* o = img.Object();
    NNS_MATRIX view;
    nnMakeTranslateMatrix(&view, 0, 0, -8);
    NNS_MATRIX list[5], palette[5], buf[8];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, buf, 8);
    nnCalcMatrixList(list, o, &view);
    uint32_t a[5] = {}, b[5] = {}, c[5] = {}, e[5] = {};
    nnCalcMatrixPalette(palette, a, o, &view, &stack, 0x2);
    nnCalcNodeStatusListMatrixList(b, o, list, nullptr, 0x2);
    nnCalcNodeStatusListMatrixPalette(c, palette, o, 0x2);
    // The initial pose from the inverse binds sees the bind pose, which is the
    // translations alone.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a[i], b[i]) << i;
        EXPECT_EQ(a[i], c[i]) << i;
        EXPECT_NE(0u, a[i]) << i;
    }
    nnCalcNodeStatusListInitialPose(e, o, &view, 0x2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0x2u, e[i]) << i;

    // The root's scale (3) sets the radius of every node: a child sphere of
    // radius 0.5 at depth -2.2 reaches the near plane only when scaled.
    NNS_MATRIX near;
    nnMakeTranslateMatrix(&near, 0, 0, -2.2f);
    nnScaleMatrix(&near, &near, 3, 3, 3);
    NnObjectDesc two;
    two.matrixCount = 2;
    two.nodes = {NnNode(0, 0), NnNode(0, 1)};
    NnLinkNodes(two.nodes, {-1, 0});
    two.nodes[0].radius = two.nodes[1].radius = 0.5f;
    two.nodes[0].center = {0, 0, 5};  // keeps the root itself out of the way
    two.nodes[1].scale = {1.0f / 3, 1.0f / 3, 1.0f / 3};
    const Image small = Build(two);
    uint32_t s[2] = {};
    nnCalcMatrixPalette(palette, s, small.Object(), &near, &stack, 0x2);
    EXPECT_EQ(0x4u, s[1]);
}

// The object clip under a motion moves the object sphere with the root's motion
// step: a root carried behind the eye is outside, one in front fully inside.
TEST(nnCheckObjectClipMotion, TheRootsMotionCarriesTheSphere)
{
    NnGlProbe probe;
    const int32_t size[2] = {640, 480};
    nnConfigureSystemGL(size);
    NNS_MATRIX p;
    nnMakePerspectiveMatrix(&p, 0x4000, 640.0f / 480.0f, 1.0f, 100.0f);
    nnSetProjection(&p, 0);
    nnSetClipZ(1.0f, 100.0f);
    NnObjectDesc d;
    d.matrixCount = 2;
    d.radius = 1;
    d.nodes = {NnNode(NND_NODE_NO_INVBIND, 0, 0, 0, 10), NnNode(0, 1)};  // initially behind the eye
    NnLinkNodes(d.nodes, {-1, 0});
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {}};
    m.subs.push_back({0x700, 2 | NN_MOTION_PLAY_CLAMP, 0, 0, 10, 0, 10, 2,
                      NnKeyBytes().F(0).F(0).F(0).F(20).F(10).F(0).F(0).F(-30).bytes});
    m.subs.push_back({0x800, 4 | NN_MOTION_PLAY_CLAMP, 1, 0, 10, 0, 10, 1, NnKeyBytes().F(0).I(0x100).bytes});
    const Image img = Build(d, {m});
    const NNS_OBJECT* o = img.Object();
    NNS_MATRIX view;
    nnMakeTranslateMatrix(&view, 0, 0, -5);
    // Eye depth -5 + z, z from 20 at frame 0 to -30 at frame 10; unit radius.
    struct Case {
        float frame;
        int expected;
        int32_t cursor;
    } cases[] = {{0.0f, 1, 1}, {3.3f, 0, 1}, {9.0f, 2, 1}, {20.0f, 1, 0}};  // past the end: initial pose
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, nnCheckObjectClipMotion(o, img.Motion(1), c.frame, &view)) << c.frame;
        EXPECT_EQ(c.cursor, nngSubMotIdx) << c.frame;  // moved past the root's track when evaluated
    }
    EXPECT_EQ(1, nnCheckObjectClipMotion(o, nullptr, 9.0f, &view));
}

TEST(nnGetNodeIndex, BothListKinds)
{
    NnImageBuilder b;
    NnWriteNodeNames(b, NND_NODENAME_SORT_NAME, {{4, "arm"}, {0, "hip"}, {2, "leg"}, {7, "neck"}});
    NnWriteNodeNames(b, NND_NODENAME_SORT_INDEX, {{0, "hip"}, {2, "leg"}, {4, "arm"}, {7, "neck"}});
    const Image img(b);
    const auto* byName = static_cast<const NNS_NODENAMELIST*>(img.mains[0]);
    const auto* byIndex = static_cast<const NNS_NODENAMELIST*>(img.mains[1]);
    struct Case {
        const char* name;
        int32_t index;
    } cases[] = {{"arm", 4}, {"hip", 0}, {"leg", 2}, {"neck", 7}, {"foot", -1}, {"ankle", -1},
                 {"zz", -1},  {"", -1},   {"legs", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.index, nnGetNodeIndex(byName, c.name)) << c.name;
        EXPECT_EQ(c.index, nnGetNodeIndex(byIndex, c.name)) << c.name;
        if (c.index >= 0) {
            EXPECT_STREQ(c.name, nnGetNodeName(byName, c.index));
            EXPECT_STREQ(c.name, nnGetNodeName(byIndex, c.index));
        }
    }
    for (int32_t missing : {-1, 1, 3, 8})
        EXPECT_EQ(nullptr, nnGetNodeName(byIndex, missing)) << missing;
    NNS_NODENAMELIST other = *byName;
    other.order = 5;
    EXPECT_EQ(-1, nnGetNodeIndex(&other, "arm"));
}

} // namespace

namespace {

// The walks keep their state in module variables: debug builds stop a walk
// started from inside another (a user-motion callback posing a second object)
// and a push the matrix stack refuses, rather than let either corrupt matrices.
TEST(nnPosingWalks, DebugBuildsStopNestedWalksAndRefusedPushes)
{
#ifdef NDEBUG
    GTEST_SKIP() << "assertions of debug builds";
#else
    GTEST_FLAG_SET(death_test_style, "fast");
    NnMotionDesc m = SkeletonMotion();
    m.subs.push_back({0x40000, 4 | NN_MOTION_PLAY_REPEAT, 4, 0, 30, 0, 30, 1, NnKeyBytes().F(0).U(1).bytes});
    const Image img = Build(Skeleton(), {m});
    static const Image* image = &img;
    NNS_MATRIX list[5], palette[5], buf[8];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, buf, 8);
    nnCalcMatrixPaletteMotion(palette, nullptr, img.Object(), img.Motion(1), 3.0f, nullptr, &stack, 0);

    nnSetNodeUserMotionCallback([](NNS_USERMOTION_CALLBACK_VAL*) {
        NNS_MATRIX inner[5];
        nnCalcMatrixListMotion(inner, image->Object(), image->Motion(1), 1.0f, nullptr);
    });
    EXPECT_DEATH(nnCalcMatrixListMotion(list, img.Object(), img.Motion(1), 3.0f, nullptr), "not re-entrant");
    nnSetNodeUserMotionCallback(nullptr);

    // The skeleton is three levels deep: a stack of three matrices takes two pushes.
    nnSetUpMatrixStack(&stack, buf, 3);
    EXPECT_DEATH(nnCalcMatrixPalette(palette, nullptr, img.Object(), nullptr, &stack, 0), "deeper than the matrix stack");
    nnSetUpMatrixStack(&stack, buf, 4);
    nnCalcMatrixPalette(palette, nullptr, img.Object(), nullptr, &stack, 0);
    EXPECT_EQ(0u, stack.depth);
#endif
}

} // namespace
