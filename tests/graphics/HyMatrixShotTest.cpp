/*
 * Builds matrix shots and posture shots from small skeletons made in memory and compares the
 * results with a second way to the same answer: glm compositions, the renderer's own nnCalc
 * functions, or hand-placed marker values. A shot is one caller-owned byte buffer that is sized
 * first, then laid out by an init call whose pointers lead back into that buffer, then filled by a
 * builder. Postures hold a translation, rotation and scale for each node; matrix builders turn
 * these into node matrices, parent before child. Nodes a builder leaves alone keep the old buffer
 * contents.
 */
#include <gtest/gtest.h>

#include "graphics/HyMatrixShot.h"
#include "nnlib/Node/nnNode.h"
#include "system/IzHeap.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnRelocatedImage.h"
#include "tests/graphics/GraphicsKit.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstring>
#include <set>
#include <vector>

namespace {

void ExpectNear(const glm::mat4& want, const NNS_MATRIX& got, const char* what)
{
    // Both sides store their columns one after another, so flat element i is column i / 4, row i %
    // 4: element 13 is want[3][1], the y translation.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(want[i / 4][i % 4], got.m[i], 1e-4f) << what << " element " << i;
}

// A shot buffer laid out for the object.
struct Shot {
    // shot and the arrays set by HyInitMatrixShot point into bytes, so bytes must not be resized
    // or reallocated after the constructor.
    std::vector<uint8_t> bytes;
    HyNnMatrixShot* shot;
    explicit Shot(const NNS_OBJECT* o) : bytes(size_t(HyMatrixShotGetSize(o)) + 16)
    {
        shot = reinterpret_cast<HyNnMatrixShot*>(bytes.data());
        HyInitMatrixShot(shot, o);
    }
    // Every node matrix a translation by (v, v + 1, v + 2).
    void Fill(float v)
    {
        // Only the node matrices are written; palette, flags and status keep their contents.
        // Fill(7) puts 7, 8 and 9 into elements 12 to 14 of each node.
        for (int i = 0; i < shot->nodeCount; ++i)
            nnMakeTranslateMatrix(&shot->nodes[i], v, v + 1, v + 2);
    }
    const NNS_MATRIX& Node(int i) const { return shot->nodes[i]; }
};

struct Posture {
    std::vector<uint8_t> bytes;
    HyPostureShot* shot;
    explicit Posture(const NNS_OBJECT* o) : bytes(size_t(HyPostureShotGetSize(o)) + 16)
    {
        shot = reinterpret_cast<HyPostureShot*>(bytes.data());
        HyInitPostureShot(shot, o);
    }
};

// Nodes 0 root; 1 under 0 with the 3 x 3 reset; 2 under 1 dropping its parent's
// scale on all three columns; 3 under 0 left unchanged (effector flag); 4 under 3.
NnImageBuilder FlagTree()
{
    NnObjectDesc o;
    o.matrixCount = 2;
    o.nodes = {NnNode(0, 0), NnNode(NND_NODE_NO_INHERIT_ROTSCALE, 1, 1, 0, 0),
               NnNode(NND_NODE_NO_INHERIT_SCALE_X | NND_NODE_NO_INHERIT_SCALE_Y | NND_NODE_NO_INHERIT_SCALE_Z, -1, 0, 2, 0),
               NnNode(NND_NODE_IK_EFFECTOR, -1, 0, 0, 1), NnNode(0, -1, 0, 1, 0)};
    NnLinkNodes(o.nodes, {-1, 0, 1, 0, 3});
    NnImageBuilder b;
    NnWriteObject(b, o);
    return b;
}

// Four nodes in a chain along X, animated by the short node motion.
NnImageBuilder ChainWithMotion(int extraNodes = 0)
{
    NnObjectDesc o;
    o.matrixCount = 4;
    std::vector<int16_t> parents;
    // The extra nodes continue the chain below node 3 but take no palette matrix, so matrixCount
    // stays 4. With extraNodes = 1, node 4 gets parent 3 and index -1.
    for (int i = 0; i < 4 + extraNodes; ++i) {
        o.nodes.push_back(NnNode(0, int16_t(i < 4 ? i : -1), i ? 1.0f : 0.0f, 0, 0));
        parents.push_back(int16_t(i - 1));
    }
    NnLinkNodes(o.nodes, parents);
    NnImageBuilder b;
    NnWriteObject(b, o);
    NnWriteMotion(b, "NLMO", NnShortNodeMotion());
    return b;
}

// The callback is a plain function pointer without a context argument, so its calls land in this
// global. Clear it before each build whose calls are to be checked.
std::vector<std::pair<unsigned, unsigned>> g_calls;
void Record(unsigned node, KfMatrixNNGL* m, unsigned value)
{
    g_calls.push_back({node, value});
    if (node == 0)
        m->m[12] += 10.0f; // children must see it
}

class HeapTooSmall {
public:
    HeapTooSmall() : heap_(area_, sizeof area_, 16) { IzHeapSetGlobal(&heap_); }
    // Leaves no global heap installed instead of putting an earlier one back, so it does not suit
    // a test that still needs its own heap afterwards.
    ~HeapTooSmall() { IzHeapSetGlobal(nullptr); }

private:
    alignas(16) uint8_t area_[256];
    IzHeap heap_;
};

} // namespace

TEST(HyMatrixShot, SizeAndLayout)
{
    NNS_OBJECT o{};
    o.nodeCount = 10;
    o.matrixCount = 4;
    // 24 bytes of header, 10 x 70 for the nodes (64 matrix, 2 flags, 4 status) and 4 x 64 of
    // palette make 980. With 2 for alignment that is 982, and rounding up to a multiple of 16
    // gives 992.
    EXPECT_EQ(992, HyMatrixShotGetSize(&o));
    o.nodeCount = 0;
    o.matrixCount = 0;
    EXPECT_EQ(32, HyMatrixShotGetSize(&o)) << "the header alone, rounded up";
    o.nodeCount = 3;
    o.matrixCount = 2;
    std::vector<uint8_t> buf(size_t(HyMatrixShotGetSize(&o)), 0xEE);
    auto* s = reinterpret_cast<HyNnMatrixShot*>(buf.data());
    HyInitMatrixShot(s, &o);
    EXPECT_EQ(3, s->nodeCount);
    EXPECT_EQ(2, s->paletteCount);
    EXPECT_EQ(buf.data() + 24, reinterpret_cast<uint8_t*>(s->nodes));
    EXPECT_EQ(buf.data() + 24 + 3 * 64, reinterpret_cast<uint8_t*>(s->palette));
    EXPECT_EQ(buf.data() + 24 + 5 * 64, reinterpret_cast<uint8_t*>(s->nodeFlags));
    // Three 2-byte flags starting at 344 end at 350, which is not a multiple of 4, so the status
    // words begin at 352, 8 bytes after the flags.
    EXPECT_EQ(buf.data() + 24 + 5 * 64 + 8, reinterpret_cast<uint8_t*>(s->nodeStatus)) << "4-byte aligned";
    EXPECT_LE(24u + 5 * 64 + 8 + 12, buf.size());
    // Every odd node count leaves the 2 bytes the alignment takes.
    for (int n = 1; n < 64; n += 2)
        for (int p : {0, 1, 7}) {
            o.nodeCount = n;
            o.matrixCount = p;
            EXPECT_LE(24 + 70 * n + 64 * p + 2, HyMatrixShotGetSize(&o)) << n << " " << p;
        }
    o.nodeCount = 3;
    o.matrixCount = 2;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, s->nodeFlags[i]);

    EXPECT_EQ(&s->nodes[2], HyMatrixShotGetMatrix(s, 2));
    EXPECT_EQ(nullptr, HyMatrixShotGetMatrix(s, 3));
    EXPECT_EQ(nullptr, HyMatrixShotGetMatrix(s, -1));
    KfMatrixNNGL two[2];
    for (int i = 0; i < 16; ++i)
        two[0].m[i] = float(i), two[1].m[i] = float(100 + i);
    EXPECT_EQ(1, HyCopyMatrixShotMatrix(s, 1, two, 2));
    EXPECT_EQ(0, std::memcmp(two, &s->nodes[1], sizeof two));
    EXPECT_EQ(0, HyMatrixShotSetMatrix());

    // 16 bytes of header, 3 x 48 of NNS_TRS and 3 x 2 of node data are 166, rounded up to 176. The
    // expression gives the same: 181 with its low four bits cleared.
    EXPECT_EQ((50 * 3 + 31) & ~15, HyPostureShotGetSize(&o));
    std::vector<uint8_t> pbuf(size_t(HyPostureShotGetSize(&o)));
    auto* p = reinterpret_cast<HyPostureShot*>(pbuf.data());
    HyInitPostureShot(p, &o);
    EXPECT_EQ(3, p->nodeCount);
    EXPECT_EQ(pbuf.data() + 16, reinterpret_cast<uint8_t*>(p->trs));
    EXPECT_EQ(pbuf.data() + 16 + 3 * 48, reinterpret_cast<uint8_t*>(p->nodeData));
}

TEST(HyMatrixShot, NodeMatricesMatchGlmCompositionsOfTheSameTrs)
{
    NnRelocatedImage im(FlagTree());
    const NNS_OBJECT* o = im.Object();
    Posture pose(o);
    const glm::quat q[5] = {glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 3))),
                            glm::angleAxis(-0.7f, glm::vec3(0, 1, 0)),
                            glm::angleAxis(1.1f, glm::normalize(glm::vec3(1, 0, 1))),
                            glm::angleAxis(0.2f, glm::vec3(1, 0, 0)),
                            glm::angleAxis(0.9f, glm::vec3(0, 0, 1))};
    const glm::vec3 t[5] = {{1, 2, 3}, {0.5f, 0, -1}, {0, 2, 0}, {0, 0, 1}, {0, 1, 0}};
    const glm::vec3 sc[5] = {{2, 3, 0.5f}, {1.5f, 1, 2}, {0.5f, 2, 1}, {1, 1, 1}, {3, 1, 1}};
    for (int i = 0; i < 5; ++i) {
        NNS_TRS& e = pose.shot->trs[i];
        e.translation = {t[i].x, t[i].y, t[i].z, 0};
        e.rotation = {q[i].x, q[i].y, q[i].z, q[i].w};
        e.scale = {sc[i].x, sc[i].y, sc[i].z, 0};
    }
    Shot s(o);
    s.Fill(7.0f); // node 3 keeps what the shot held
    EXPECT_EQ(1, HyMatrixShotMakeByPostureShot(s.shot, o, pose.shot, nullptr));

    // Rotation and scale only. The translation is applied separately, because the inherit flags
    // change the parent's columns between the two steps.
    auto local = [&](int i) { return glm::mat4_cast(q[i]) * glm::scale(glm::mat4(1), sc[i]); };
    const glm::mat4 m0 = glm::translate(glm::mat4(1), t[0]) * local(0);
    // The position comes from the full parent matrix. Only afterwards are the three axis columns
    // replaced by the identity, so node 1 stays attached to node 0 but takes none of its turn or
    // scale.
    glm::mat4 m1 = glm::translate(m0, t[1]);
    m1 = glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0), m1[3]) * local(1);
    glm::mat4 m2 = glm::translate(m1, t[2]);
    // Normalizing a column drops the parent's scale on that axis and keeps its direction. Node 1
    // has column lengths 1.5, 1 and 2 from its own scale; each becomes 1 before node 2 applies its
    // own.
    for (int c = 0; c < 3; ++c)
        m2[c] = glm::vec4(glm::normalize(glm::vec3(m2[c])), m2[c][3]);
    m2 = m2 * local(2);
    const glm::mat4 m3 = glm::translate(glm::mat4(1), glm::vec3(7, 8, 9));
    const glm::mat4 m4 = glm::translate(m3, t[4]) * local(4);
    ExpectNear(m0, s.Node(0), "root");
    ExpectNear(m1, s.Node(1), "3 x 3 reset");
    ExpectNear(m2, s.Node(2), "parent scale dropped");
    ExpectNear(m3, s.Node(3), "unchanged node");
    ExpectNear(m4, s.Node(4), "under the unchanged node");
}

TEST(HyMatrixShot, CallbackReachesOrdinaryNodesThatAskAndChildrenSeeItsChange)
{
    HyCallbackSetModelFunction(&Record);
    HyCallbackSetModelFunction(nullptr); // ignored: Record stays installed

    NnRelocatedImage im(FlagTree());
    const NNS_OBJECT* o = im.Object();
    // Either callback flag makes a node ask. The second value of each record is handed to the
    // callback as it stands, and 10 to 14 show which record was used.
    const _tHyNnTree records[5] = {{HY_NNTREE_CALLBACK, 10}, {0, 11}, {HY_NNTREE_CALLBACK2, 12},
                                   {HY_NNTREE_CALLBACK, 13}, {HY_NNTREE_CALLBACK, 14}};
    Shot plain(o), called(o);
    plain.Fill(0);
    called.Fill(0);
    HyMatrixShotMakeByModel(plain.shot, o, nullptr);
    g_calls.clear();
    EXPECT_EQ(0, HyMatrixShotMakeByModel(called.shot, o, records));
    const std::vector<std::pair<unsigned, unsigned>> want = {{0, 10}, {2, 12}, {4, 14}};
    EXPECT_EQ(want, g_calls) << "node 1 does not ask, node 3 is left unchanged";
    EXPECT_NEAR(plain.Node(0).m[12] + 10.0f, called.Node(0).m[12], 1e-4f);
    EXPECT_NEAR(plain.Node(1).m[12] + 10.0f, called.Node(1).m[12], 1e-4f) << "the child reads the changed matrix";

    // IK nodes never reach it.
    NnImageBuilder b;
    NnWriteObject(b, NnTwoBoneChain());
    NnRelocatedImage chain(b);
    const NNS_OBJECT* c = chain.Object();
    const _tHyNnTree all[4] = {{HY_NNTREE_CALLBACK, 0}, {HY_NNTREE_CALLBACK, 1}, {HY_NNTREE_CALLBACK, 2},
                               {HY_NNTREE_CALLBACK, 3}};
    Shot cs(c), ref(c);
    g_calls.clear();
    HyMatrixShotMakeByModel(cs.shot, c, all);
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ(0u, g_calls[0].first);
    // Without the callback's change the IK solution is the renderer's own.
    std::vector<NNS_TRS> trs(4);
    nnCalcTRSList(trs.data(), c);
    // The callback is still installed; passing no records is what keeps it from being called, so
    // the root is not moved this time.
    HyMatrixShotMakeByModel(cs.shot, c, nullptr);
    nnCalcMatrixListTRSList(ref.shot->nodes, c, trs.data(), nullptr);
    for (int i = 0; i < 4; ++i)
        ExpectSame(ref.Node(i), cs.Node(i), "IK chain");
}

TEST(HyMatrixShot, MotionPosesAgreeWithTheRendererAndLinkRatesPickEitherMotion)
{
    NnRelocatedImage im(ChainWithMotion());
    const NNS_OBJECT* o = im.Object();
    const NNS_MOTION* m = im.Motion(1);
    Shot s(o), ref(o), a(o), b(o);
    for (float frame : {0.0f, 7.5f, 12.0f}) {
        HyMatrixShotMakeByMotion(s.shot, o, m, frame, nullptr);
        nnCalcMatrixListMotion(ref.shot->nodes, o, m, frame, nullptr);
        for (int i = 0; i < 4; ++i)
            ExpectSame(ref.Node(i), s.Node(i), "motion", 1e-3f);  // Euler angles turned quaternions
    }
    // Both "motions" are the same motion at different frames.
    HyMatrixShotMakeByMotion(a.shot, o, m, 5.0f, nullptr);
    HyMatrixShotMakeByMotion(b.shot, o, m, 15.0f, nullptr);
    // The rate is the share of the first motion: 1 gives the pose at frame 5 and 0 the pose at
    // frame 15. The 0 returned here is not a failure, while the posture builders below return 1
    // for success.
    EXPECT_EQ(0, HyMatrixShotMakeByMotionLink(s.shot, o, m, 5.0f, m, 15.0f, 1.0f, nullptr));
    for (int i = 0; i < 4; ++i)
        ExpectSame(a.Node(i), s.Node(i), "rate 1: link motion");
    HyMatrixShotMakeByMotionLink(s.shot, o, m, 5.0f, m, 15.0f, 0.0f, nullptr);
    for (int i = 0; i < 4; ++i)
        ExpectSame(b.Node(i), s.Node(i), "rate 0: motion");

    Posture p(o), q(o);
    EXPECT_EQ(1, HyPostureShotMakeByMotion(p.shot, o, m, 5.0f));
    EXPECT_EQ(1, HyMatrixShotMakeByPostureShotLink(s.shot, o, p.shot, m, 15.0f, 1.0f));
    for (int i = 0; i < 4; ++i)
        ExpectSame(a.Node(i), s.Node(i), "posture link rate 1: posture");
    EXPECT_EQ(1, HyPostureShotMakeByMotionLink(q.shot, o, m, 5.0f, m, 15.0f, 0.0f));
    HyMatrixShotMakeByPostureShot(s.shot, o, q.shot, nullptr);
    for (int i = 0; i < 4; ++i)
        ExpectSame(b.Node(i), s.Node(i), "posture motion link rate 0");
    EXPECT_EQ(1, HyPostureShotMakeByPostureShotLink(q.shot, o, p.shot, m, 15.0f, 1.0f));
    HyMatrixShotMakeByPostureShot(s.shot, o, q.shot, nullptr);
    for (int i = 0; i < 4; ++i)
        ExpectSame(a.Node(i), s.Node(i), "posture link rate 1");
}

TEST(HyPostureShot, BlendTakesAnimatedNodesAndKeepsTheRest)
{
    NnRelocatedImage im(ChainWithMotion(1));
    const NNS_OBJECT* o = im.Object();
    const NNS_MOTION* m = im.Motion(1);
    Posture src(o), motion(o);
    EXPECT_EQ(1, HyPostureShotMakeByModel(src.shot, o));
    // Marker values 99 to 103 tell kept nodes from taken ones: node 3 must come out as 102 and
    // node 4 as 103.
    for (int i = 0; i < 5; ++i)
        src.shot->trs[i].translation.x = 99.0f + float(i);
    HyPostureShotMakeByMotion(motion.shot, o, m, 5.0f);
    EXPECT_EQ(1, HyPostureShotMakeByMotionBlend(src.shot, o, src.shot, m, 5.0f)) << "in place";
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(motion.shot->trs[i].translation.x, src.shot->trs[i].translation.x) << "animated node " << i;
    EXPECT_FLOAT_EQ(102.0f, src.shot->trs[3].translation.x) << "a hide track alone does not take the node";
    EXPECT_FLOAT_EQ(103.0f, src.shot->trs[4].translation.x) << "not animated";
}

TEST(HyMatrixShot, BuildersWithoutWorkListsLeaveTheShotAsItWas)
{
    // With 44 nodes a list of NNS_TRS takes 44 x 48 = 2112 bytes, far over the 256 of
    // HeapTooSmall; the four chain nodes alone would take 192.
    NnRelocatedImage im(ChainWithMotion(40));
    const NNS_OBJECT* o = im.Object();
    const NNS_MOTION* m = im.Motion(1);
    Shot s(o);
    s.Fill(3.0f);
    Posture p(o);
    HyPostureShotMakeByModel(p.shot, o);
    std::vector<uint8_t> before = s.bytes, pBefore = p.bytes;
    {
        HeapTooSmall gone;
        // These three return 0 after a good build too, so their return value proves nothing and
        // only the byte comparison below can judge them.
        HyMatrixShotMakeByModel(s.shot, o, nullptr);
        HyMatrixShotMakeByMotion(s.shot, o, m, 1.0f, nullptr);
        HyMatrixShotMakeByMotionLink(s.shot, o, m, 1.0f, m, 2.0f, 0.5f, nullptr);
        EXPECT_EQ(0, HyMatrixShotMakeByPostureShotLink(s.shot, o, p.shot, m, 1.0f, 0.5f));
        EXPECT_EQ(0, HyPostureShotMakeByMotionLink(p.shot, o, m, 1.0f, m, 2.0f, 0.5f));
        EXPECT_EQ(0, HyPostureShotMakeByPostureShotLink(p.shot, o, p.shot, m, 1.0f, 0.5f));
    }
    EXPECT_EQ(before, s.bytes);
    EXPECT_EQ(pBefore, p.bytes);
}
