// TRS lists: initial pose, link by a rate and the three blend types against
// hand results and glm, on objects and motions from the image builder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/nnTypes.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnRelocatedImage.h"

namespace {

using Image = NnRelocatedImage;

NNS_TRS Trs(glm::vec3 t, glm::quat q, glm::vec3 s)
{
    NNS_TRS r{};
    r.translation = {t.x, t.y, t.z, 0};
    r.rotation = {q.x, q.y, q.z, q.w};
    r.scale = {s.x, s.y, s.z, 0};
    return r;
}

glm::quat Q(const NNS_QUATERNION& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// Same rotation (q and -q are one turn).
float QuatGap(glm::quat a, glm::quat b) { return 1.0f - std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))); }

TEST(nnLinkMotion, RatesAgainstMixAndSlerp)
{
    const glm::quat qa = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 0)));
    const glm::quat qb = glm::angleAxis(1.7f, glm::normalize(glm::vec3(0, 1, -1)));
    const NNS_TRS a[2] = {Trs({1, 2, 3}, qa, {1, 1, 1}), Trs({0, 0, 0}, qb, {2, 2, 2})};
    const NNS_TRS b[2] = {Trs({-3, 6, 3}, qb, {3, 0.5f, 1}), Trs({0, 0, 0}, qb, {2, 2, 2})};
    for (float rate : {0.0f, 0.5f, 1.0f, 0.25f}) {
        NNS_TRS dst[2];
        nnLinkMotion(dst, a, b, 2, rate);
        const glm::vec3 t = glm::mix(glm::vec3(1, 2, 3), glm::vec3(-3, 6, 3), rate);
        const glm::vec3 s = glm::mix(glm::vec3(1, 1, 1), glm::vec3(3, 0.5f, 1), rate);
        EXPECT_NEAR(t.x, dst[0].translation.x, 1e-5f) << rate;
        EXPECT_NEAR(t.y, dst[0].translation.y, 1e-5f) << rate;
        EXPECT_NEAR(s.y, dst[0].scale.y, 1e-5f) << rate;
        EXPECT_LT(QuatGap(glm::slerp(qa, qb, rate), Q(dst[0].rotation)), 1e-4f) << rate;
        // Identical entries reproduce themselves.
        EXPECT_LT(QuatGap(qb, Q(dst[1].rotation)), 1e-5f) << rate;
        EXPECT_FLOAT_EQ(2.0f, dst[1].scale.z) << rate;
    }
}

// A two-node object and a motion that animates node 1's translation, rotation
// and scale over frames 0..10 (nothing on node 0).
struct BlendFixture {
    Image img;
    static NnObjectDesc Object()
    {
        NnObjectDesc o;
        o.matrixCount = 2;
        o.nodes = {NnNode(0, 0), NnNode(0, 1, 1, 2, 3)};
        NnLinkNodes(o.nodes, {-1, 0});
        o.nodes[1].rotation[2] = 0x2000;  // 45 degrees about Z initially
        o.nodes[1].scale = {2, 2, 2};
        return o;
    }
    static NnImageBuilder Builder(const std::vector<NnMotionDesc>& motions)
    {
        NnImageBuilder b;
        NnWriteObject(b, Object());
        for (const NnMotionDesc& m : motions)
            NnWriteMotion(b, "NLMO", m);
        return b;
    }
    explicit BlendFixture(const std::vector<NnMotionDesc>& motions) : img(Builder(motions)) {}
};

NnSubMotionDesc Sub(uint32_t channel, uint32_t ip, NnKeyBytes k, int32_t count = 1)
{
    return NnSubMotionDesc{channel, ip | NN_MOTION_PLAY_CLAMP, 1, 0, 10, 0, 10, count, k.bytes};
}

TEST(nnBlendMotion, TypesAgainstHandResults)
{
    // Motion 1: translation (5, 6, 7), rotation 90 degrees about Z, scale (4, 1, 2).
    NnMotionDesc all{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {}};
    all.subs = {Sub(0x700, 4, NnKeyBytes().F(0).F(5).F(6).F(7)),
                Sub(0x3800, 4, NnKeyBytes().F(0).I(0).I(0).I(0x4000)),
                Sub(0x38000, 4, NnKeyBytes().F(0).F(4).F(1).F(2))};
    // Motion 2: rotation only, equal to the node's own initial rotation.
    NnMotionDesc rotOnly{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {}};
    rotOnly.subs = {Sub(0x3800, 4, NnKeyBytes().F(0).I(0).I(0).I(0x2000))};
    const BlendFixture f({all, rotOnly});
    const NNS_OBJECT* o = f.img.Object();

    const glm::quat srcQ = glm::angleAxis(0.5f, glm::vec3(1, 0, 0));
    const NNS_TRS src[2] = {Trs({9, 9, 9}, glm::quat(1, 0, 0, 0), {1, 1, 1}), Trs({10, 20, 30}, srcQ, {3, 3, 3})};
    const glm::quat motionQ = glm::angleAxis(1.5707963f, glm::vec3(0, 0, 1));
    const glm::quat initialQ = glm::angleAxis(0.78539816f, glm::vec3(0, 0, 1));

    struct Case {
        uint32_t type;
        glm::vec3 t;
        glm::quat q;
        glm::vec3 s;
    } cases[] = {
        {0, {5, 6, 7}, motionQ, {4, 1, 2}},
        {1, {5 + 10 - 1, 6 + 20 - 2, 7 + 30 - 3}, motionQ, {4, 1, 2}},
        {2, {5 + 10 - 1, 6 + 20 - 2, 7 + 30 - 3}, srcQ * glm::inverse(initialQ) * motionQ, {3 * 4 / 2.0f, 3 * 1 / 2.0f, 3 * 2 / 2.0f}},
    };
    for (const Case& c : cases) {
        NNS_TRS dst[2];
        nnBlendMotion(dst, src, o, f.img.Motion(1), 5.0f, c.type);
        // Node 0 has no tracks: the source entry.
        EXPECT_EQ(0, std::memcmp(&dst[0], &src[0], sizeof(NNS_TRS))) << c.type;
        EXPECT_NEAR(c.t.x, dst[1].translation.x, 1e-5f) << c.type;
        EXPECT_NEAR(c.t.y, dst[1].translation.y, 1e-5f) << c.type;
        EXPECT_NEAR(c.t.z, dst[1].translation.z, 1e-5f) << c.type;
        EXPECT_LT(QuatGap(c.q, Q(dst[1].rotation)), 1e-5f) << c.type;
        EXPECT_NEAR(c.s.x, dst[1].scale.x, 1e-5f) << c.type;
        EXPECT_NEAR(c.s.y, dst[1].scale.y, 1e-5f) << c.type;
        EXPECT_NEAR(c.s.z, dst[1].scale.z, 1e-5f) << c.type;
    }
    // An unknown type leaves the destination as it was.
    NNS_TRS dst[2];
    std::memset(dst, 0x3C, sizeof dst);
    nnBlendMotion(dst, src, o, f.img.Motion(1), 5.0f, 3);
    EXPECT_EQ(0x3C3C3C3Cu, reinterpret_cast<uint32_t*>(dst)[13]);

    // Type 2 with a rotation track equal to the initial rotation keeps the source
    // rotation, and its translation and scale exactly.
    nnBlendMotion(dst, src, o, f.img.Motion(2), 5.0f, 2);
    EXPECT_LT(QuatGap(srcQ, Q(dst[1].rotation)), 1e-5f);
    EXPECT_EQ(0, std::memcmp(&dst[1].translation, &src[1].translation, 12));
    EXPECT_EQ(0, std::memcmp(&dst[1].scale, &src[1].scale, 12));

    // Outside a trigger motion: a copy of the source, for every type.
    for (uint32_t type : {0u, 1u, 2u, 7u}) {
        std::memset(dst, 0, sizeof dst);
        nnBlendMotion(dst, src, o, f.img.Motion(1), 12.0f, type);
        EXPECT_EQ(0, std::memcmp(dst, src, sizeof dst)) << type;
    }
    // One node alone gives what the whole list gave.
    NNS_TRS list[2], one;
    nnBlendMotion(list, src, o, f.img.Motion(1), 5.0f, 2);
    nnBlendMotionNode(&one, &src[1], o, 1, f.img.Motion(1), 5.0f, 2);
    EXPECT_EQ(0, std::memcmp(&one, &list[1], sizeof one));
}

TEST(nnCalcMatrixPaletteLinkMotion, RatesZeroHalfOneAndTheHandOver)
{
    NnMotionDesc all{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {}};
    all.subs = {Sub(0x700, 4, NnKeyBytes().F(0).F(5).F(6).F(7)),
                Sub(0x3800, 4, NnKeyBytes().F(0).I(0).I(0).I(0x4000)),
                Sub(0x38000, 4, NnKeyBytes().F(0).F(4).F(1).F(2))};
    NnMotionDesc turn{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {}};
    turn.subs = {Sub(0x3800, 4, NnKeyBytes().F(0).I(0x3000).I(0).I(0))};
    const BlendFixture f({all, turn});
    const NNS_OBJECT* o = f.img.Object();
    const NNS_MOTION* a = f.img.Motion(1);
    const NNS_MOTION* b = f.img.Motion(2);
    NNS_MATRIX base;
    nnMakeTranslateMatrix(&base, 0, 0, -4);
    NNS_MATRIX buf[6];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, buf, 6);
    // The approximate slerp of the link is a few 1e-5 off at its ends.
    auto near = [](const NNS_MATRIX& x, const NNS_MATRIX& y) {
        for (int k = 0; k < 16; ++k)
            if (std::fabs(x.m[k] - y.m[k]) > 5e-4f * (1 + std::fabs(y.m[k])))
                return false;
        return true;
    };
    NNS_MATRIX pa[2], pb[2];
    nnCalcMatrixPaletteMotion(pa, nullptr, o, a, 5.0f, &base, &stack, 0);
    nnCalcMatrixPaletteMotion(pb, nullptr, o, b, 7.0f, &base, &stack, 0);
    ASSERT_FALSE(near(pa[1], pb[1]));
    for (float rate : {0.0f, 0.5f, 1.0f}) {
        NNS_MATRIX link[2];
        nnCalcMatrixPaletteLinkMotion(link, nullptr, o, a, 5.0f, b, 7.0f, rate, &base, &stack, 0);
        // By hand: both TRS lists, linked, turned into matrices, times the inverse binds.
        NNS_TRS ta[2], tb[2], t[2];
        nnCalcTRSListMotion(ta, o, a, 5.0f);
        nnCalcTRSListMotion(tb, o, b, 7.0f);
        nnLinkMotion(t, ta, tb, 2, rate);
        NNS_MATRIX list[2], want[2];
        nnCalcMatrixListTRSList(list, o, t, &base);
        nnCalcMatrixPaletteMatrixList(want, o, list, nullptr);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(near(link[i], want[i])) << rate << " node " << i;
        }
        if (rate == 0.0f) {
            EXPECT_TRUE(near(link[1], pa[1]));
        } else if (rate == 1.0f) {
            EXPECT_TRUE(near(link[1], pb[1]));
        }
    }
    EXPECT_EQ(0u, stack.depth);

    // With one motion of another kind, the palette of the node motion alone.
    NNS_MOTION camera = *b;
    camera.type = NN_MOTION_KIND_CAMERA;
    NNS_MATRIX alone[2];
    nnCalcMatrixPaletteLinkMotion(alone, nullptr, o, &camera, 7.0f, a, 5.0f, 0.5f, &base, &stack, 0);
    EXPECT_TRUE(near(alone[1], pa[1]));
}

TEST(nnCalcTRS, InitialPoseKeepsOnlyTheTwistOfChainNodesAndComposesLikeTheMatrixList)
{
    NnObjectDesc d = NnTwoBoneChain();
    const int32_t turn[3] = {0x071C, 0x0E38, 0x1555};  // about 10, 20 and 30 degrees
    for (auto& n : d.nodes)
        std::memcpy(n.rotation, turn, sizeof turn);
    NnImageBuilder b;
    NnWriteObject(b, d);
    const Image img(b);
    const NNS_OBJECT* o = img.Object();
    NNS_TRS list[4], one;
    std::memset(list, 0, sizeof list);  // the fourth words are not written
    std::memset(&one, 0, sizeof one);
    nnCalcTRSList(list, o);
    NNS_QUATERNION want;
    nnMakeRotateXYZQuaternion(&want, turn[0], turn[1], turn[2]);
    EXPECT_LT(QuatGap(Q(want), Q(list[0].rotation)), 1e-6f);  // an ordinary node
    nnMakeRotateXYZQuaternion(&want, turn[0], 0, 0);
    for (int i = 1; i < 3; ++i)
        EXPECT_LT(QuatGap(Q(want), Q(list[i].rotation)), 1e-6f) << i;
    nnCalcTRS(&one, o, 2);
    EXPECT_EQ(0, std::memcmp(&one, &list[2], sizeof one));

    // Without IK and skip flags, matrices from the initial TRS list are the
    // initial matrix list.
    NnObjectDesc plain;
    plain.matrixCount = 3;
    plain.nodes = {NnNode(NND_NODE_ROTATE_ZXY, 0, 1, 0, 0), NnNode(NND_NODE_ROTATE_XZY, 1, 0, 2, 0),
                   NnNode(0x40000, 2, 0, 0, 1)};
    NnLinkNodes(plain.nodes, {-1, 0, 0});
    for (auto& n : plain.nodes) {
        std::memcpy(n.rotation, turn, sizeof turn);
        n.scale = {1.5f, 0.5f, 2};
    }
    NnImageBuilder pb;
    NnWriteObject(pb, plain);
    const Image pimg(pb);
    NNS_MATRIX base;
    nnMakeTranslateMatrix(&base, 3, 2, 1);
    NNS_TRS ptrs[3];
    nnCalcTRSList(ptrs, pimg.Object());
    NNS_MATRIX fromTrs[3], list3[3];
    nnCalcMatrixListTRSList(fromTrs, pimg.Object(), ptrs, &base);
    nnCalcMatrixList(list3, pimg.Object(), &base);
    for (int i = 0; i < 3; ++i) {
        NNS_MATRIX node;
        nnCalcNodeMatrixTRSList(&node, pimg.Object(), i, ptrs, &base);
        for (int k = 0; k < 16; ++k) {
            // Quaternions from angles and the angle-unit sines round apart by ~1e-4.
            const float tol = 4e-4f * (1.0f + std::fabs(list3[i].m[k]));
            EXPECT_NEAR(list3[i].m[k], fromTrs[i].m[k], tol) << i << "," << k;
            EXPECT_NEAR(list3[i].m[k], node.m[k], tol) << i << "," << k;
        }
    }
}

// A caller that poses one model every frame keeps its rest rotations (nnCalcTRSRestList)
// and hands them to the walks: poses and blends come out bit for bit as the walks that
// work them out afresh, over node kinds whose rest differs (rotation orders, a node that
// never turns, chain nodes keeping only their twist) and motions that turn one axis,
// all three, or none, across and past the motions' frames.
TEST(nnCalcTRSRestList, WalksGiveTheSameBitsWithAndWithoutTheKeptRest)
{
    const int32_t turn[3] = {0x071C, -0x0E38, 0x1555};
    NnObjectDesc plain;
    plain.matrixCount = 4;
    plain.nodes = {NnNode(0, 0), NnNode(NND_NODE_ROTATE_ZXY, 1), NnNode(NND_NODE_NO_ROTATE, 2),
                   NnNode(NND_NODE_ROTATE_XZY, 3)};
    NnLinkNodes(plain.nodes, {-1, 0, 1, 2});
    NnObjectDesc chain = NnTwoBoneChain();
    for (NnObjectDesc* d : {&plain, &chain})
        for (auto& n : d->nodes)
            std::memcpy(n.rotation, turn, sizeof turn);

    auto sub = [](uint32_t channel, int node, NnKeyBytes k) {
        return NnSubMotionDesc{channel, 4 | NN_MOTION_PLAY_CLAMP, node, 0, 10, 0, 10, 2, k.bytes};
    };
    NnMotionDesc oneAxis{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {}};
    oneAxis.subs = {sub(NN_MOTION_CH_ROTATE_X, 0, NnKeyBytes().F(0).I(0x100).F(10).I(0x3000)),
                    sub(NN_MOTION_CH_ROTATE_Y, 1, NnKeyBytes().F(0).I(-0x800).F(10).I(0x2000)),
                    sub(NN_MOTION_CH_ROTATE_Z, 2, NnKeyBytes().F(0).I(0x400).F(10).I(-0x1000)),
                    sub(NN_MOTION_CH_ROTATE_Z, 3, NnKeyBytes().F(0).I(0).F(10).I(0x4000))};
    NnMotionDesc allAxes{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {}};
    allAxes.subs = {sub(NN_MOTION_CH_ROTATE_XYZ, 1, NnKeyBytes().F(0).I(0).I(0x200).I(0).F(10).I(0x800).I(0).I(0x1000))};
    NnMotionDesc noTurn{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_TRIGGER, 0, 10, {}};
    noTurn.subs = {sub(NN_MOTION_CH_TRANSLATE, 2, NnKeyBytes().F(0).F(1).F(2).F(3).F(10).F(-1).F(0).F(5))};

    for (const NnObjectDesc* d : {&plain, &chain}) {
        NnImageBuilder b;
        NnWriteObject(b, *d);
        for (const NnMotionDesc* m : {&oneAxis, &allAxes, &noTurn})
            NnWriteMotion(b, "NLMO", *m);
        const Image img(b);
        const NNS_OBJECT* o = img.Object();
        const size_t n = size_t(o->nodeCount);
        std::vector<NNS_TRS_REST> rest(n);
        nnCalcTRSRestList(rest.data(), o);
        std::vector<NNS_TRS> src(n), afresh(n), kept(n);
        nnCalcTRSList(src.data(), o);
        for (int m = 1; m <= 3; ++m) {
            for (float f = 0.0f; f <= 12.0f; f += 0.25f) {
                SCOPED_TRACE("nodes " + std::to_string(n) + " motion " + std::to_string(m) + " frame " +
                             std::to_string(f));
                std::memset(afresh.data(), 0, n * sizeof(NNS_TRS));
                std::memset(kept.data(), 0, n * sizeof(NNS_TRS));
                nnCalcTRSListMotion(afresh.data(), o, img.Motion(m), f);
                nnCalcTRSListMotion(kept.data(), o, img.Motion(m), f, rest.data());
                EXPECT_EQ(0, std::memcmp(afresh.data(), kept.data(), n * sizeof(NNS_TRS)));
                for (uint32_t type : {NND_BLEND_REPLACE, NND_BLEND_RELATIVE_TRANSLATION, NND_BLEND_RELATIVE}) {
                    nnBlendMotion(afresh.data(), src.data(), o, img.Motion(m), f, type);
                    nnBlendMotion(kept.data(), src.data(), o, img.Motion(m), f, type, rest.data());
                    EXPECT_EQ(0, std::memcmp(afresh.data(), kept.data(), n * sizeof(NNS_TRS))) << type;
                }
            }
        }
    }
}

} // namespace
