#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "tests/utility/mistrel/AckTrunkFixture.h"

namespace {

// Emission schedules over ten updates of step 1: kind-2 messages count emission events,
// drawables made count leaves.
TEST_F(AckTrunkRun, EmissionSchedules)
{
    struct Case {
        const char* name;
        float start, interval, duration, probability, countMin, countMax;
        int emissions, leavesMin, leavesMax;
    };
    const Case cases[] = {
        {"interval 0 emits once", 0, 0, -1, 100, 1, -1, 1, 1, 1},
        {"negative interval every update", 0, -1, -1, 100, 1, -1, 10, 10, 10},
        {"interval 2", 0, 2, -1, 100, 1, -1, 5, 5, 5},
        {"start 2, interval 1, duration 4", 2, 1, 4, 100, 1, -1, 4, 4, 4},
        {"probability 0: the first event only, empty", 0, 1, -1, 0, 1, -1, 1, 0, 0},
        {"count 3", 0, 0, -1, 100, 3, -1, 1, 3, 3},
        {"count 1 to 3", 0, -1, -1, 100, 1, 3, 10, 10, 30},
        {"count 0", 0, -1, -1, 100, 0, -1, 10, 0, 0},
        {"start past the run", 20, -1, -1, 100, 1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkLeafControl leaf = AckLeafWith({});
        leaf.flags = 0x001;
        leaf.emitStart = c.start;
        leaf.interval = c.interval;
        leaf.duration = c.duration;
        leaf.probability = c.probability;
        leaf.countMin = c.countMin;
        leaf.countMax = c.countMax;
        leaf.messageA = 3;
        g_ackMessages.clear();
        g_ackProbe.spanglesMade = 0;
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
        Frames(10);
        EXPECT_EQ(c.emissions, Count(2));
        EXPECT_GE(g_ackProbe.spanglesMade, c.leavesMin);
        EXPECT_LE(g_ackProbe.spanglesMade, c.leavesMax);
        for (_ackLeaf* l : Leaves(0)) {
            EXPECT_LT(l->m_leafStatus.emitIndex, l->m_leafStatus.emitCount);
            if (c.countMax >= 0) {
                EXPECT_GE(l->m_leafStatus.emitCount, c.countMin);
                EXPECT_LE(l->m_leafStatus.emitCount, c.countMax);
            }
        }
    }
}

// Counts and probabilities scale between the near and far values by the squared
// camera distance.
TEST_F(AckTrunkRun, EmissionScalesWithCameraDistance)
{
    struct Case {
        float cameraZ;
        size_t leaves;
    };
    // Near 100 and far 400 (squared): 4 leaves near, none far; 212.5 lies 3/8 of the way.
    for (const Case& c : {Case{0.0f, 4}, Case{9.0f, 4}, Case{std::sqrt(212.5f), 2}, Case{25.0f, 0}}) {
        SCOPED_TRACE(c.cameraZ);
        _gpCurrentEnv->m_camera->SetPosition(0.0f, 0.0f, c.cameraZ);
        CkLeafControl leaf = AckLeafWith({});
        leaf.countMin = 4;
        leaf.nearDistance = 100;
        leaf.farDistance = 400;
        leaf.farCountMin = 0;
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
        Frames(1);
        EXPECT_EQ(c.leaves, Leaves(0).size());
    }
}

// Nested controls: every leaf of one control emits the next control's leaves, which
// follow it, at a node of its model when the child control asks.
TEST_F(AckTrunkRun, NestedLeavesFollowTheirParents)
{
    struct Case {
        uint32_t followNode, nodeIndex;
        float childY;
    };
    for (const Case& c : {Case{0, 0, 0.0f}, Case{1, 2, 20.0f}, Case{1, 5, 50.0f}}) {
        SCOPED_TRACE(c.nodeIndex);
        CkLeafControl parent = AckLeafWith({AckMoveRecord(1, 0, 0)}, 0);
        parent.countMin = 2;
        CkLeafControl child = AckLeafWith({});
        child.countMin = 3;
        child.followNode = c.followNode;
        child.nodeIndex = c.nodeIndex;
        child.fullMatrix = 1;
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({parent, child}, 0x001 | 0x100)})));
        SpkMatrixTranslateXYZ(&trunk_->m_trunkStatus.root, 0, 0, 5);
        Frames(3);
        const std::vector<_ackLeaf*> parents = Leaves(0);
        ASSERT_EQ(2u, parents.size());
        EXPECT_TRUE(Leaves(0, 1).empty()) << "nested leaves hang under their parents";
        for (_ackLeaf* p : parents) {
            EXPECT_FLOAT_EQ(2.0f, p->m_matrix.m[12]);
            int children = 0;
            for (_ackLeaf* ch = p->m_children; ch; ch = ch->m_next, ++children) {
                EXPECT_EQ(p, ch->m_parent);
                EXPECT_EQ(1u, ch->m_controlIndex);
                EXPECT_FLOAT_EQ(2.0f, ch->m_matrix.m[12]);
                EXPECT_FLOAT_EQ(c.childY, ch->m_matrix.m[13]);
                EXPECT_FLOAT_EQ(5.0f, ch->m_matrix.m[14]);
            }
            EXPECT_EQ(3, children);
        }
    }
}

// A parent that has ended stays until its last child is gone; a lifetime of 0 lives
// as long as the branch.
TEST_F(AckTrunkRun, ParentsOutliveTheirChildren)
{
    CkLeafControl parent = AckLeafWith({});
    parent.lifeMin = 2;
    CkLeafControl child = AckLeafWith({});
    child.lifeMin = 5;
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({parent, child}, 0x001 | 0x100)})));
    Frames(2);
    ASSERT_EQ(1u, Leaves(0).size());
    EXPECT_TRUE(Leaves(0)[0]->Ended());
    Frames(2);
    ASSERT_EQ(1u, Leaves(0).size());
    ASSERT_NE(nullptr, Leaves(0)[0]->m_children);
    Frames(1);
    EXPECT_TRUE(Leaves(0).empty());
    EXPECT_EQ(g_ackProbe.spanglesMade, g_ackProbe.spanglesDeleted);

    // An ended parent ages on and keeps emitting by its child control's interval.
    child.interval = 1;
    child.lifeMin = 3;
    g_ackProbe.spanglesMade = 0;
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({parent, child}, 0x001 | 0x100)})));
    Frames(5);
    ASSERT_EQ(1u, Leaves(0).size());
    EXPECT_TRUE(Leaves(0)[0]->Ended());
    EXPECT_FLOAT_EQ(5.0f, Leaves(0)[0]->m_age);
    EXPECT_EQ(1 + 5, g_ackProbe.spanglesMade);

    CkLeafControl forever = AckLeafWith({});
    forever.lifeMin = 0;
    CkBranch b = AckBranchOf({forever});
    b.length = 30;
    ASSERT_EQ(1, Play(AckTrunkOf({b})));
    Frames(29);
    EXPECT_EQ(1u, Leaves(0).size());
    Frames(1);
    EXPECT_EQ(nullptr, Branch(0)) << "the branch ended and took its leaf";
}

// Lifetimes are drawn in whole steps between the bounds.
TEST_F(AckTrunkRun, LifetimeRange)
{
    CkLeafControl leaf = AckLeafWith({});
    leaf.lifeMin = 2;
    leaf.lifeMax = 4;
    leaf.countMin = 40;
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
    Frames(1);
    std::vector<float> seen;
    for (_ackLeaf* l : Leaves(0)) seen.push_back(l->m_lifetime);
    ASSERT_EQ(40u, seen.size());
    for (float t : seen) {
        EXPECT_TRUE(t == 2.0f || t == 3.0f || t == 4.0f) << t;
    }
    EXPECT_NE(*std::min_element(seen.begin(), seen.end()), *std::max_element(seen.begin(), seen.end()));
}

// A recorded list change reaches the leaves there are and the ones emitted later; a
// list id the control does not have changes nothing.
TEST_F(AckTrunkRun, MomentumListSwitches)
{
    std::string log;
    g_ackProbe.log = &log;
    CkLeafControl leaf;
    leaf.id = 7;
    leaf.interval = -1;
    CkMomentumList four, nine;
    four.id = 4;
    four.momentums = {AckLogRecord(40)};
    nine.id = 9;
    nine.momentums = {AckLogRecord(90)};
    leaf.momentumLists = {four, nine};
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
    Frames(1);
    EXPECT_EQ("U:40:1 ", log.substr(0, 7));
    trunk_->SetCurrentMomlistId(0, 7, 5);
    log.clear();
    Frames(1);
    EXPECT_EQ(std::string::npos, log.find("U:90")) << log;
    trunk_->SetCurrentMomlistId(0, 8, 9); // no control with leaf id 8
    trunk_->SetCurrentMomlistId(0, 7, 9);
    log.clear();
    Frames(2);
    EXPECT_EQ(std::string::npos, log.find("U:40")) << log;
    for (_ackLeaf* l : Leaves(0)) EXPECT_EQ(9, l->m_listId);
    EXPECT_EQ(4u, Leaves(0).size());
    g_ackProbe.log = nullptr;
}

// A list with a start matrix keeps the leaf's matrix at the switch; the leaf's
// parent position is then applied on top of it.
TEST_F(AckTrunkRun, ListStartMatrix)
{
    CkLeafControl leaf;
    leaf.id = 1;
    CkMomentumList moving, kept;
    moving.id = 0;
    moving.momentums = {AckMoveRecord(0, 3, 0)};
    kept.id = 1;
    kept.startMatrixMode = 1;
    leaf.momentumLists = {moving, kept};
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
    Frames(3); // at y = 6
    trunk_->SetCurrentMomlistId(-1, 1, 1);
    SpkMatrixTranslateXYZ(&trunk_->m_trunkStatus.root, 1, 0, 0);
    Frames(2);
    ASSERT_EQ(1u, Leaves(0).size());
    const _ackLeaf* l = Leaves(0)[0];
    ASSERT_NE(nullptr, l->m_listMatrix);
    EXPECT_FLOAT_EQ(6.0f, l->m_listMatrix->m[13]);
    EXPECT_FLOAT_EQ(1.0f, l->m_matrix.m[12]);
    EXPECT_FLOAT_EQ(6.0f, l->m_matrix.m[13]);
}

// Placement: a named or indexed node of the trunk's coordinate object, or the first
// leaf of another branch; an index past the branches follows nothing.
TEST_F(AckTrunkRun, BranchPlacement)
{
    AckRecordingSpangle object;
    coordinate_ = &object;
    struct Case {
        const char* name;
        uint32_t mode, target;
        int32_t node;
        const char* nodeName;
        uint32_t rotation;
        float x, y;
        uint32_t nameAt = 0;
    };
    const Case cases[] = {
        {"no coordinate mode", 0, 0, 3, "", 0, 0, 0},
        {"node 3 position", 1, 0, 3, "", 0, 0, 30},
        {"node by name", 1, 0, 3, "Node6", 1, 0, 60},
        {"node by a name off the word grid", 1, 0, 3, "Node6", 1, 0, 60, 3},
        {"no node", 1, 0, -1, "", 0, 0, 0},
        {"a node the object lacks", 1, 0, 12, "", 0, 0, 0},
        {"first leaf of branch 0", 2, 0, -1, "", 0, 4, 0},
        {"node of that leaf's model", 2, 0, 2, "", 0, 4, 20},
        {"branch index past the branches", 2, 7, -1, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkBranch leader = AckBranchOf({AckLeafWith({AckMoveRecord(2, 0, 0)}, 0)});
        CkBranch follower = AckBranchOf({AckLeafWith({})});
        follower.coordinateMode = c.mode;
        follower.coordinateBranch = c.target;
        follower.node = c.node;
        follower.nodeName = c.nodeName;
        follower.nodeNameAt = c.nameAt;
        follower.nodeRotation = c.rotation;
        ASSERT_EQ(1, Play(AckTrunkOf({leader, follower})));
        Frames(3);
        ASSERT_EQ(1u, Leaves(1).size());
        EXPECT_FLOAT_EQ(c.x, Leaves(1)[0]->m_matrix.m[12]);
        EXPECT_FLOAT_EQ(c.y, Leaves(1)[0]->m_matrix.m[13]);
    }
    coordinate_ = nullptr;
    delete trunk_;
    trunk_ = nullptr;
}

// A leaf attached to another control's leaf follows it (nested: an ancestor; flat: the
// head of that control's list) and is not drawn without it; a target index past the
// controls attaches to nothing.
TEST_F(AckTrunkRun, AttachedLeaves)
{
    struct Case {
        const char* name;
        uint32_t branchFlags, target;
        bool follows;
    };
    for (const Case& c : {Case{"flat", 0x001, 0, true}, Case{"nested", 0x101, 0, true},
                          Case{"target past the controls", 0x001, 5, false},
                          Case{"nested target not an ancestor", 0x101, 2, false}}) {
        SCOPED_TRACE(c.name);
        CkLeafControl lead = AckLeafWith({AckMoveRecord(0, 0, 2)});
        CkLeafControl attached = AckLeafWith({});
        attached.flags = 0x200;
        attached.attachControl = c.target;
        CkLeafControl third = AckLeafWith({});
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({lead, attached, third}, c.branchFlags)})));
        Frames(3);
        _ackLeaf* l = (c.branchFlags & 0x100) ? Leaves(0)[0]->m_children : Leaves(0, 1)[0];
        ASSERT_NE(nullptr, l);
        EXPECT_EQ(c.follows, l->m_reference == Leaves(0)[0]);
        g_ackProbe.directDraws = 0;
        trunk_->ServerDraw();
        EXPECT_EQ(c.follows ? 3 : 2, g_ackProbe.directDraws);
    }
}

// In flat mode the followed leaf can end before its follower: the follower loses it.
TEST_F(AckTrunkRun, AFollowedLeafThatEndsIsLetGo)
{
    CkLeafControl lead = AckLeafWith({});
    lead.lifeMin = 2;
    CkLeafControl attached = AckLeafWith({});
    attached.flags = 0x200;
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({lead, attached})})));
    Frames(1);
    ASSERT_EQ(Leaves(0)[0], Leaves(0, 1)[0]->m_reference);
    Frames(2);
    EXPECT_TRUE(Leaves(0).empty());
    ASSERT_EQ(1u, Leaves(0, 1).size());
    EXPECT_EQ(nullptr, Leaves(0, 1)[0]->m_reference);
    g_ackProbe.directDraws = 0;
    Frames(1);
    EXPECT_EQ(0, g_ackProbe.directDraws);
}

// The translucency rule, the hidden flag, and where leaves are drawn: at once with the
// sort switch clear, into the sort manager with it set.
TEST_F(AckTrunkRun, LeafDraws)
{
    struct Case {
        const char* name;
        float alpha;
        uint32_t flags, material, type;
        bool translucent, drawn;
    };
    const Case cases[] = {
        {"opaque", 1.0f, 0, 0, 8, false, true},
        {"alpha below 1", 0.5f, 0, 0, 8, true, true},
        {"blend flag, material 0", 1.0f, 0x100, 0, 8, true, true},
        {"blend flag, material 8", 1.0f, 0x100, 8, 8, true, true},
        {"blend flag, material 4", 1.0f, 0x100, 4, 8, false, true},
        {"hidden primitive still draws", 1.0f, 0x002, 0, 8, false, true},
        {"hidden model does not", 1.0f, 0x002, 0, 0, false, false},
        {"camera leaves draw nothing", 1.0f, 0, 0, 5, false, false},
    };
    for (const Case& c : cases) {
        for (uint32_t sort : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << c.name << " sort " << sort);
            CkLeafControl leaf = AckLeafWith({}, c.type);
            leaf.flags = c.flags;
            leaf.materialMode = c.material;
            ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
            trunk_->m_trunkStatus.color.a = c.alpha;
            trunk_->m_trunkStatus.sort = sort;
            servers_.spangles->m_sortManager->Release();
            g_ackProbe.directDraws = 0;
            Frames(1);
            SpkSpangleBase* s = Leaves(0)[0]->m_leafStatus.spangle;
            EXPECT_EQ(c.alpha, s->m_materialColor.a);
            if (c.drawn) {
                EXPECT_EQ(c.translucent, (s->m_drawFlags & SPK_DRAW_TRANSLUCENT) != 0);
                EXPECT_EQ((c.flags & 0x100) != 0, (s->m_drawFlags & SPK_DRAW_BLEND_MODE) != 0);
            }
            EXPECT_EQ((c.flags & 0x002) != 0, (s->m_drawFlags & SPK_DRAW_NO_LEAF) != 0);
            EXPECT_EQ(c.drawn && !sort ? 1 : 0, g_ackProbe.directDraws);
            EXPECT_EQ(c.drawn && sort ? 1 : 0, servers_.spangles->m_sortManager->m_count);
        }
    }
}

// A primitive leaf's quad spans the control's half sizes; control flags pass into the
// drawable's flags, and the branch's priority into its priority.
TEST_F(AckTrunkRun, PrimitiveLeafSetUp)
{
    CkLeafControl leaf = AckLeafWith({});
    leaf.halfWidth = 3;
    leaf.halfHeight = 2;
    leaf.drawMode = 4;
    leaf.flags = 0x080 | 0x400 | 0x800;
    CkBranch b = AckBranchOf({leaf});
    b.priority = 6;
    ASSERT_EQ(1, Play(AckTrunkOf({b})));
    Frames(1);
    auto* p = static_cast<SpkSpanglePrimitive*>(Leaves(0)[0]->m_leafStatus.spangle);
    const float expected[4][2] = {{-3, 2}, {-3, -2}, {3, 2}, {3, -2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(expected[i][0], p->m_leaf[i].x);
        EXPECT_FLOAT_EQ(expected[i][1], p->m_leaf[i].y);
    }
    EXPECT_FLOAT_EQ(3.0f, p->m_halfWidth);
    EXPECT_EQ(4u, p->m_blendMode);
    EXPECT_EQ(6u, p->m_priority);
    EXPECT_EQ(SPK_DRAW_NO_DEPTH_WRITE | SPK_DRAW_NO_ALPHA_WRITE | SPK_DRAW_NO_DEPTH_TEST,
              p->m_drawFlags & (SPK_DRAW_NO_DEPTH_WRITE | SPK_DRAW_NO_ALPHA_WRITE | SPK_DRAW_NO_DEPTH_TEST));
    // UVs are reset to the whole texture every update.
    p->SetUV(0, 0.25f, 0.25f, 0.5f, 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(0.0f, p->m_ua);
    EXPECT_FLOAT_EQ(1.0f, p->m_ub);
    EXPECT_FLOAT_EQ(1.0f, p->m_vb);
}

class CountingEssence : public SpkEssenceBase {
public:
    unsigned int GetMatchingId() override { return 0; }
    int AttachChunkData(SpChunk*) override { return 1; }
    static SpkEssenceBase* Make(SpChunk*) { return new CountingEssence; }
};

// Each resource type attaches its entries of the four lists; a type the kernel does
// not know, or a drawable that cannot be made, fails the leaf, which every pass then
// skips and which lives until its branch ends.
TEST_F(AckTrunkRun, ResourcesByType)
{
    auto* essences = new SpkEssenceServer;
    essences->AttachEssence(CountingEssence::Make, [] { return 0x44445320u; }); // "DDS "
    SpkSetDefaultEssenceServer(essences);
    CkEffectResources res;
    for (int i = 0; i < 4; ++i) res.resources.push_back({AckResourceChunk("DDS "), 0});
    AckHeldChunk abrs(CkWriteEffectResources(res));
    struct Case {
        uint32_t type;
        int attached;
        bool failed;
    };
    for (const Case& c : {Case{0, 4, false}, Case{4, 3, false}, Case{5, 1, false}, Case{7, 2, false},
                          Case{8, 1, false}, Case{3, 0, true}, Case{9, 0, true}}) {
        SCOPED_TRACE(c.type);
        CkLeafControl leaf = AckLeafWith({AckLogRecord(1)}, c.type);
        leaf.id = 1; // no list change recorded for it: its modules are made once
        leaf.lists[0] = {0, 1};
        leaf.lists[1] = {1, 2};
        leaf.lists[2] = {3};
        leaf.lists[3] = {2};
        CkBranch b = AckBranchOf({leaf});
        b.length = 5;
        g_ackProbe = AckProbeRecord{};
        ASSERT_EQ(1, Play(AckTrunkOf({b})));
        ASSERT_GT(inst_->AttachResource(abrs.Chunk(), abrs.Size()), 0u);
        Frames(1);
        EXPECT_EQ(c.attached, g_ackProbe.resourcesAttached);
        ASSERT_EQ(1u, Leaves(0).size());
        EXPECT_EQ(c.failed, Leaves(0)[0]->Failed());
        EXPECT_EQ(c.failed ? 0 : 1, g_ackProbe.modulesMade);
        Frames(3);
        EXPECT_EQ(1u, Leaves(0).size()) << "a failed leaf is not deleted before its branch ends";
        Frames(1);
        EXPECT_EQ(nullptr, Branch(0));
    }
    delete trunk_;
    trunk_ = nullptr;
    delete inst_;
    inst_ = nullptr;
    SpkEraseDefaultEssenceServer();
    delete essences;

    // No drawable of kind 5 can be had.
    SpkEraseDefaultSpangleServer();
    auto* empty = new SpkSpangleServer(0);
    SpkSetDefaultSpangleServer(empty);
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({AckLeafWith({AckLogRecord(1)}, 5)})})));
    Frames(2);
    ASSERT_EQ(1u, Leaves(0).size());
    EXPECT_TRUE(Leaves(0)[0]->Failed());
    delete trunk_;
    trunk_ = nullptr;
    SpkEraseDefaultSpangleServer();
    delete empty;
    SpkSetDefaultSpangleServer(servers_.spangles);
}

// A module id the server does not have fails the leaf; the others of its batch and
// branch go on.
TEST_F(AckTrunkRun, UnknownModuleFailsOnlyItsLeaf)
{
    CkMomentum unknown;
    unknown.id = 123456;
    CkLeafControl bad = AckLeafWith({AckLogRecord(1), unknown});
    CkLeafControl good = AckLeafWith({AckMoveRecord(1, 0, 0)});
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({bad, good})})));
    Frames(3);
    ASSERT_EQ(1u, Leaves(0).size());
    EXPECT_TRUE(Leaves(0)[0]->Failed());
    EXPECT_EQ(nullptr, Leaves(0)[0]->m_modules);
    EXPECT_FLOAT_EQ(2.0f, Leaves(0, 1)[0]->m_matrix.m[12]);
}

// The direct initial draw makes the first leaves and draws the visible model leaves.
TEST_F(AckTrunkRun, DirectInitialDraw)
{
    CkLeafControl models = AckLeafWith({}, 0);
    models.countMin = 2;
    CkLeafControl hidden = AckLeafWith({}, 0);
    hidden.flags = 0x002;
    CkLeafControl quads = AckLeafWith({}, 8);
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({models, hidden, quads})})));
    SpMatrix m;
    SpkMatrixUnit(&m);
    trunk_->DirectDrawInitial(&m);
    EXPECT_EQ(2u, Leaves(0).size());
    EXPECT_EQ(2, g_ackProbe.initialDraws);
}

// The primitive sorts order by key, largest first, around the insertion threshold.
TEST(AckBranchSort, LargestFirst)
{
    std::srand(3);
    for (unsigned int n : {0u, 1u, 2u, 11u, 12u, 13u, 100u, 1000u}) {
        std::vector<_ackPrimitiveControl> e(n);
        std::vector<float> keys;
        for (unsigned int i = 0; i < n; ++i) {
            e[i] = {reinterpret_cast<void*>(uintptr_t(i)), float(std::rand() % 17)};
            keys.push_back(e[i].key);
        }
        std::vector<_ackPrimitiveControl> f = e;
        _ackBranch::_quickSort(e.data(), n);
        _ackBranch::_insertSort(f.data(), n);
        std::sort(keys.begin(), keys.end(), std::greater<float>());
        for (unsigned int i = 0; i < n; ++i) {
            EXPECT_EQ(keys[i], e[i].key) << n << " at " << i;
            EXPECT_EQ(keys[i], f[i].key) << n << " at " << i;
        }
        std::vector<uintptr_t> ids;
        for (const auto& x : e) ids.push_back(reinterpret_cast<uintptr_t>(x.pointer));
        std::sort(ids.begin(), ids.end());
        for (unsigned int i = 0; i < n; ++i) EXPECT_EQ(i, ids[i]);
    }
}

} // namespace
