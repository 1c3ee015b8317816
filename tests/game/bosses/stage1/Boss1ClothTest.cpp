// The stage-1 boss's cloth over bank 182 as the content kit writes it: which joint each
// callback node steps, the one pre-pass a frame (the first frame's after the owner has
// posed) and the math library's stream it draws its wind from, callbacks that turn
// their node and leave its place and every other node as posed, and a set that goes on
// without a piece whose model is missing.
#include <cmath>
#include <vector>

#include "game/bosses/stage1/Boss1Cloth.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/bosses/stage1/St1BossBank.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace st1cloth {

constexpr int kBossNodes = 164;
// Joints of the pieces in set order: head cloths, rags L00 and L01, two short rags,
// six chains; then the two rings' swing objects.
constexpr int kJoints[12] = {8, 8, 27, 21, 7, 7, 11, 11, 11, 11, 11, 11};
constexpr int kAllJoints = 144;
constexpr int kRings = 2;
// Each prepared joint and ring draws three wind components.
constexpr int kDrawsPerPrePass = 3 * (kAllJoints + kRings);

uint64_t FloatState()
{
    const uint64_t s = KfRandomSeed(0);
    KfRandomSeed(s);
    return s;
}

// The float stream's state n draws on from the state now (which is put back).
uint64_t StateAfter(int n)
{
    const uint64_t s = FloatState();
    for (int i = 0; i < n; ++i)
        KfRandom(1.0f);
    return KfRandomSeed(s);
}

bool SameMatrix(const KfMatrixNNGL& a, const KfMatrixNNGL& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > eps)
            return false;
    return true;
}

bool SameRotation(const KfMatrixNNGL& a, const KfMatrixNNGL& b)
{
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        if (std::fabs(a.m[i] - b.m[i]) > 1e-5f)
            return false;
    return true;
}

bool SamePlace(const KfMatrixNNGL& a, const KfMatrixNNGL& b)
{
    for (int i : {12, 13, 14})
        if (std::fabs(a.m[i] - b.m[i]) > 1e-4f)
            return false;
    return true;
}

// The boss's pose as the cloth reads it: every node at its own height.
struct BossPose {
    std::vector<KfMatrixNNGL> nodes = std::vector<KfMatrixNNGL>(kBossNodes);
    HyNnMatrixShot shot{};
    BossPose()
    {
        for (int n = 0; n < kBossNodes; ++n) {
            KfUnitMatrix(&nodes[size_t(n)]);
            nodes[size_t(n)].m[13] = 0.1f * float(n);
        }
        shot.nodeCount = kBossNodes;
        shot.nodes = nodes.data();
    }
};

class St1ClothTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Open();
        savedFloat_ = KfRandomSeed(12345);
        savedGame_ = _zell_random_seed;
        savedGameInt_ = _zell_random_seed_int;
    }
    void TearDown() override
    {
        frame.Close();
        KfRandomSeed(savedFloat_);
        _zell_random_seed = savedGame_;
        _zell_random_seed_int = savedGameInt_;
    }
    void LoadContent() { ASSERT_EQ(1, frame.LoadBank(St1BossFigureBankWithoutPictures())); }

    FakeGameFrame frame;
    BossPose pose;

private:
    uint64_t savedFloat_ = 0, savedGame_ = 0, savedGameInt_ = 0;
};

TEST_F(St1ClothTest, EachCallbackNodeStepsTheJointHungOnIt)
{
    LoadContent();
    CST1BOSSCLOTH cloth;
    const char* kClass[12] = {"Head00", "Head01", "L00", "L01", "S00", "S00",
                              "Chain00", "Chain00", "Chain00", "Chain00", "Chain00", "Chain00"};
    EXPECT_NE(nullptr, dynamic_cast<CCloth_Head00*>(cloth.m_pPiece[0]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_Head01*>(cloth.m_pPiece[1]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_L00*>(cloth.m_pPiece[2]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_L01*>(cloth.m_pPiece[3]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_S00*>(cloth.m_pPiece[5]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_Chain00*>(cloth.m_pPiece[11]));
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(testing::Message() << "piece " << k << " " << kClass[k]);
        CClothJointPiece* p = cloth.JointPiece(k);
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(kJoints[k], p->m_JointCount);
        // Every joint is reached from the node it turns, and from no other node.
        int reached = 0;
        for (int n = 0; n < p->m_pObj->GetNodeCount(); ++n) {
            CSwingJoint* j = p->JointOfNode(unsigned(n));
            if (!j)
                continue;
            ++reached;
            EXPECT_EQ(n, j->m_pJoint->m_nJoint) << "node " << n;
            EXPECT_EQ(n - 1, j->m_pJoint->m_nFrame) << "node " << n;
        }
        EXPECT_EQ(kJoints[k], reached);
        EXPECT_FLOAT_EQ(ST1BOSSCLOTH_WIND_X, p->m_Wind.x);
        EXPECT_FLOAT_EQ(ST1BOSSCLOTH_WIND_Z, p->m_Wind.z);
    }
    for (int k = 12; k < ST1BOSSCLOTH_PIECES; ++k) {
        ASSERT_NE(nullptr, cloth.Ring(k));
        // The rings swing the bank's own object, not a copy.
        EXPECT_EQ(DataMgr_GetObject3D(ST1BOSSCLOTH_BANK, ST1BOSSCLOTH_RING_ITEM), cloth.Ring(k)->m_pSwing->m_pObject);
    }
}

TEST_F(St1ClothTest, OnePrePassAFrameTheFirstAfterTheOwnerHasPosed)
{
    LoadContent();
    CST1BOSSCLOTH cloth;
    const KfRotationWIN rot{};
    const KfVectorNNGL before = KfPoint(0.0f, 0.0f, 0.0f), posed = KfPoint(1000.0f, 0.0f, 0.0f);
    const uint64_t game = _zell_random_seed, gameInt = _zell_random_seed_int;
    CSwingJoint* joint = cloth.JointPiece(6)->m_pJoint[0];

    // First frame: the call before the owner's work prepares nothing...
    uint64_t s = FloatState();
    cloth.ClothPreCalc(&before, &rot, &pose.shot, 1);
    EXPECT_EQ(s, FloatState());
    // ...the one after it prepares every joint from the new pose.
    const uint64_t want = StateAfter(kDrawsPerPrePass);
    cloth.ClothPreCalc(&posed, &rot, &pose.shot, 0);
    EXPECT_EQ(want, FloatState());
    EXPECT_GT(joint->m_Predict.x, 500.0f);
    EXPECT_GE(joint->m_Force.x, 0.0f);
    EXPECT_LT(joint->m_Force.x, ST1BOSSCLOTH_WIND_X);
    EXPECT_EQ(0.0f, joint->m_Force.y);
    EXPECT_LE(joint->m_Force.z, 0.0f);
    cloth.ClothCalc(&posed, &rot, &pose.shot);

    // Later frames: the call before the owner's work, with the last frame's pose.
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const uint64_t next = StateAfter(kDrawsPerPrePass);
        cloth.ClothPreCalc(&posed, &rot, &pose.shot, 1);
        EXPECT_EQ(next, FloatState());
        s = FloatState();
        cloth.ClothPreCalc(&before, &rot, &pose.shot, 0);
        EXPECT_EQ(s, FloatState());
        EXPECT_GT(joint->m_Predict.x, 500.0f);
        cloth.ClothCalc(&posed, &rot, &pose.shot);
    }
    // The game's own streams, which the tutorial replays, never move.
    EXPECT_EQ(game, _zell_random_seed);
    EXPECT_EQ(gameInt, _zell_random_seed_int);
}

TEST_F(St1ClothTest, CallbacksTurnTheirNodeAndLeaveItsPlace)
{
    LoadContent();
    CST1BOSSCLOTH cloth;
    CClothJointPiece* rag = cloth.JointPiece(2);
    ASSERT_NE(nullptr, rag);
    const unsigned self = unsigned(reinterpret_cast<uintptr_t>(rag));
    // Node 15 starts the rag's second strand: joint 9.
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, 1000, 2000, 3000);
    m.m[12] = 1.0f;
    m.m[13] = 2.0f;
    m.m[14] = 3.0f;
    const KfMatrixNNGL given = m;
    CCloth_L00_Callback(15, &m, self);
    EXPECT_TRUE(SamePlace(given, m));
    EXPECT_TRUE(SameRotation(rag->m_pJoint[9]->m_pJoint->m_Bone, m));
    // Nodes between and after the strands are left as they come.
    for (unsigned node : {0u, 3u, 13u, 14u, 24u, 25u, 35u}) {
        KfMatrixNNGL n = given;
        CCloth_L00_Callback(node, &n, self);
        EXPECT_TRUE(SameMatrix(given, n)) << "node " << node;
    }

    // Frames of a boss walking along x: the joints swing, the pose keeps its places.
    const KfRotationWIN rot{};
    for (int f = 0; f < 20; ++f) {
        const KfVectorNNGL at = KfPoint(3.0f * float(f), 0.0f, 0.0f);
        cloth.ClothPreCalc(&at, &rot, &pose.shot, 1);
        cloth.ClothPreCalc(&at, &rot, &pose.shot, 0);
        cloth.ClothCalc(&at, &rot, &pose.shot);
    }
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(testing::Message() << "piece " << k);
        CClothJointPiece* p = cloth.JointPiece(k);
        std::vector<KfMatrixNNGL> buffer(size_t(HyMatrixShotGetSize(p->m_pObj->m_model)) / sizeof(KfMatrixNNGL) + 1);
        auto* plain = reinterpret_cast<HyNnMatrixShot*>(buffer.data());
        HyInitMatrixShot(plain, p->m_pObj->m_model);
        HyMatrixShotMakeByModel(plain, p->m_pObj->m_model, nullptr);
        int turned = 0;
        for (int n = 0; n < plain->nodeCount; ++n) {
            const KfMatrixNNGL& got = p->m_pShot->nodes[n];
            if (CSwingJoint* j = p->JointOfNode(unsigned(n))) {
                EXPECT_TRUE(SamePlace(plain->nodes[n], got)) << "node " << n;
                EXPECT_TRUE(SameRotation(j->m_pJoint->m_Bone, got)) << "node " << n;
                turned += !SameRotation(plain->nodes[n], got);
            } else {
                EXPECT_TRUE(SameMatrix(plain->nodes[n], got)) << "node " << n;
            }
            // The piece's own model carries the pose it is drawn with.
            EXPECT_TRUE(SameMatrix(got, p->m_pObj->m_nodeShot->nodes[n])) << "node " << n;
        }
        EXPECT_GT(turned, 0);
        // No node asks for a callback once the pose is built.
        for (int n = 0; n < plain->nodeCount; ++n)
            EXPECT_EQ(0u, p->m_pObj->m_callbacks[n].flags & HY_NNTREE_CALLBACK) << "node " << n;
    }
}

TEST_F(St1ClothTest, MissingPiecesAreSkipped)
{
    // Item 3 (the first head cloth) has too few nodes for its joints; the bank ends
    // before the ring's object 6.
    CkBank bank = St1BossFigureBankWithoutPictures();
    std::vector<CkItem>& list = bank.lists[0];
    list[3] = CkItem("HMDL", CkModelImage(CkFigureDesc{5, {}, 0.6f}));
    list.erase(list.begin() + 6, list.end());
    ASSERT_EQ(1, frame.LoadBank(bank));
    CST1BOSSCLOTH cloth;
    EXPECT_EQ(nullptr, cloth.m_pPiece[0]);
    EXPECT_EQ(nullptr, cloth.m_pPiece[12]);
    EXPECT_EQ(nullptr, cloth.m_pPiece[13]);
    for (int k = 1; k < 12; ++k)
        EXPECT_NE(nullptr, cloth.m_pPiece[k]) << "piece " << k;
    const KfRotationWIN rot{};
    const KfVectorNNGL at = KfPoint(0.0f, 0.0f, 0.0f);
    const uint64_t want = StateAfter(3 * (kAllJoints - kJoints[0]));
    cloth.ClothPreCalc(&at, &rot, &pose.shot, 0);
    EXPECT_EQ(want, FloatState());
    cloth.ClothCalc(&at, &rot, &pose.shot);
    cloth.ClothDraw();
}

TEST_F(St1ClothTest, NoBankNoPieces)
{
    CST1BOSSCLOTH cloth;
    for (CClothPiece* p : cloth.m_pPiece)
        EXPECT_EQ(nullptr, p);
    const KfRotationWIN rot{};
    const KfVectorNNGL at = KfPoint(0.0f, 0.0f, 0.0f);
    const uint64_t s = FloatState();
    cloth.ClothPreCalc(&at, &rot, nullptr, 0);
    cloth.ClothCalc(&at, &rot, nullptr);
    cloth.ClothDraw();
    EXPECT_EQ(s, FloatState());
}

} // namespace st1cloth
