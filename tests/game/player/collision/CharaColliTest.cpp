// Character collisions and their managers: which lists each kind joins and leaves, the
// collision part, the managers' lists, collisions outliving the managers, the body
// contact scan's push-outs and the vs-joint check.
#include <algorithm>
#include <functional>

#include "tests/game/player/collision/CharaColliKit.h"

namespace {

bool Has(const std::vector<CCharaCollision*>& l, const CCharaCollision* c)
{
    return std::find(l.begin(), l.end(), c) != l.end();
}

} // namespace

TEST_F(CharaColliTest, EachKindJoinsAndLeavesItsLists)
{
    KfMatrixNNGL m = Translation(0, 0, 0);
    IzCollisionCapsule cap = Cap(V(0, 0, 0), V(0, 1, 0), 0.5f);
    HyObject3D* model = nullptr;
    HyObject3D** handle = &model;
    HyNnMatrixShot* shot = nullptr;
    KfVectorNNGL a = V(0, 0, 0), b = V(1, 0, 0), c = V(0, 1, 0);
    struct Case {
        const char* what;
        std::function<CCharaCollision*()> make;
        bool attack, body, vsJoint;
    };
    const Case cases[] = {
        {"zako", [&] { return new CCharaCollision(&m, &cap, handle, &shot, 0); }, true, true, false},
        {"stage-1 boss", [&] { return new CCharaCollision(&m, &cap, handle, &shot, 33); }, true, true, true},
        {"grenade", [&] { return new CCharaCollision(&m, nullptr, CHARACOLLI_MODEL_MARKER, nullptr, 256); }, true,
         true, false},
        {"joint only", [&] { return new CCharaCollision(&m, &cap, handle, &shot, 257); }, false, false, true},
        {"no model handle", [&] { return new CCharaCollision(&m, &cap, nullptr, &shot, 0); }, false, false, false},
        {"prop", [&] { return new CCharaCollision(&cap, 258); }, true, false, false},
        {"part", [&] { return new CCharaCollisionPart; }, true, false, false},
        {"stage part", [&] { return new CCharaCollision(&cap, 262); }, true, false, false},
        {"triangle", [&] { return new CCharaCollision(&a, &b, &c); }, true, false, false},
    };
    for (const Case& k : cases) {
        CCharaCollision* x = k.make();
        EXPECT_EQ(k.attack, Has(attack->m_List, x)) << k.what;
        EXPECT_EQ(k.body, Has(body->m_List, x)) << k.what;
        EXPECT_EQ(k.vsJoint, Has(attack->m_VsJointList, x)) << k.what;
        EXPECT_FALSE(Has(body->m_VsJointList, x)) << k.what;
        EXPECT_EQ(0, x->m_bShotDisable);
        EXPECT_EQ(nullptr, x->m_pHitShape);
        delete x;
        EXPECT_TRUE(attack->m_List.empty() && body->m_List.empty() && attack->m_VsJointList.empty()) << k.what;
    }
}

TEST_F(CharaColliTest, ListsKeepTheirOrderAndIgnoreNullAndStrangers)
{
    IzCollisionCapsule cap = Cap(V(0, 0, 0), V(0, 1, 0), 0.5f);
    CCharaCollision a(&cap, 258), b(&cap, 258), c(&cap, 258);
    attack->Add(nullptr);
    EXPECT_EQ((std::vector<CCharaCollision*>{&a, &b, &c}), attack->m_List);
    attack->Remove(&b);
    attack->Remove(&b); // not listed: nothing changes
    EXPECT_EQ((std::vector<CCharaCollision*>{&a, &c}), attack->m_List);
    // An emptied entry is taken before anything is appended.
    attack->m_List[0] = nullptr;
    attack->Add(&b);
    EXPECT_EQ((std::vector<CCharaCollision*>{&b, &c}), attack->m_List);
    attack->Add(&a);
    EXPECT_EQ((std::vector<CCharaCollision*>{&b, &c, &a}), attack->m_List);
    attack->DestroyAllList();
    body->DestroyAllList();
    EXPECT_TRUE(attack->m_List.empty());
}

TEST_F(CharaColliTest, APartForwardsToItsOwnerOnlyOnceInitialised)
{
    LoggingReceiver owner("owner");
    CCharaCollisionPart part;
    EXPECT_EQ(1, part.m_bDisable);
    EXPECT_EQ(CHARACOLLI_KIND_PART, part.m_Kind);
    EXPECT_EQ(&part.m_Capsule, part.m_pCapsule);
    HitMsgParam m{};
    m.m_MsgKind = HITMSG_SHOT;
    m.m_PartCode = 7;
    part.ColliHitMsg(&m);
    EXPECT_TRUE(HeardLog().empty());
    const SCapsuleInfo info{0.5f, {1, 2, 3}, {4, 5, 6}};
    part.Init(&owner, info);
    EXPECT_EQ(0, part.m_bDisable);
    EXPECT_EQ(0, memcmp(&info, &part.m_Info, sizeof info));
    part.ColliHitMsg(&m);
    ASSERT_EQ(1u, HeardLog().size());
    EXPECT_EQ("owner", HeardLog()[0].who);
    EXPECT_EQ(0, memcmp(&m, &HeardLog()[0].msg, sizeof m));
}

// A mode's end may delete an owner after the managers: it finds nothing to leave, and
// the managers' free functions answer as without them.
TEST_F(CharaColliTest, CollisionsOutlivingTheManagersLeaveNothing)
{
    KfMatrixNNGL m = Translation(0, 0, 0);
    IzCollisionCapsule cap = Cap(V(0, 0, 0), V(0, 1, 0), 0.5f);
    HyObject3D* model = nullptr;
    HyObject3D** handle = &model;
    auto* boss = new CCharaCollision(&m, &cap, handle, nullptr, 33);
    auto* part = new CCharaCollisionPart;
    frame.ModeTask()->KillChild();
    frame.Frame();
    ASSERT_EQ(nullptr, g_pCAttackColliMgr);
    delete boss;
    delete part;
    CCharaCollision late(&cap, 259);
    AttackColliMgr_PreCalcVsJoint();
    AttackColliMgr_SetShotLength(1200.0f);
    EXPECT_EQ(nullptr, AttackColliMgr_SearchRequest(ATKTYPE_SUBWEAPON, 0, 1));
    const KfVectorNNGL at = V(0, 0, 0);
    const float r = 1.0f;
    EXPECT_EQ(0, AttackColliMgr_CheckVsJoint(&at, &r, nullptr));
}

TEST_F(CharaColliTest, TheBodyScanPushesEachTouchingPairApart)
{
    KfMatrixNNGL m = Translation(0, 0, 0);
    HyObject3D* model = nullptr;
    HyObject3D** handle = &model;
    // a and b overlap by 0.4 along x; c overlaps b but is a prop; d is far.
    IzCollisionCapsule ca = Cap(V(0, 0, 0), V(0, 2, 0), 0.5f), cb = Cap(V(0.6f, 0, 0), V(0.6f, 2, 0), 0.5f);
    IzCollisionCapsule cc = Cap(V(0.8f, 0, 0), V(0.8f, 2, 0), 0.5f), cd = Cap(V(9, 0, 0), V(9, 2, 0), 0.5f);
    LoggingCollision a("a", &m, &ca, handle, nullptr, 0), b("b", &m, &cb, handle, nullptr, 1);
    LoggingCollision prop("prop", &cc, 258);
    LoggingCollision d("d", &m, &cd, handle, nullptr, 2);
    body->Add(&prop); // even listed, a prop is skipped
    b.m_bDisable = 1; // the body scan does not look at the flags
    body->Scan();
    ASSERT_EQ(2u, HeardLog().size());
    EXPECT_EQ("a", HeardLog()[0].who);
    EXPECT_EQ(HITMSG_BODY, HeardLog()[0].msg.m_MsgKind);
    EXPECT_EQ(&b, HitMsgGetOther(&HeardLog()[0].msg));
    EXPECT_TRUE(NearD(Of(HitMsgGetVector(&HeardLog()[0].msg)), {-0.4, 0, 0}, 1e-5));
    EXPECT_EQ("b", HeardLog()[1].who);
    EXPECT_EQ(&a, HitMsgGetOther(&HeardLog()[1].msg));
    EXPECT_TRUE(NearD(Of(HitMsgGetVector(&HeardLog()[1].msg)), {0.4, 0, 0}, 1e-5));
    body->Remove(&prop);
}

TEST_F(CharaColliTest, BothScansWaitWhilePaused)
{
    IzCollisionCapsule ca = Cap(V(0, 0, 0), V(0, 2, 0), 0.5f);
    KfMatrixNNGL m = Translation(0, 0, 0);
    HyObject3D* model = nullptr;
    HyObject3D** handle = &model;
    LoggingCollision a("a", &m, &ca, handle, nullptr, 0), b("b", &m, &ca, handle, nullptr, 0);
    IzCollisionLine line{V(0, 1, 20), V(0, 0, -1, 0)};
    CAttackRequest shot(0, &line);
    attack->ReqAttack(&shot);
    frame.SetPause(1);
    attack->Post();
    body->Post();
    EXPECT_EQ(1u, attack->m_Request.size());
    EXPECT_TRUE(HeardLog().empty());
    frame.SetPause(0);
    body->Post();
    EXPECT_EQ(2u, HeardLog().size());
}

// The stage-1 boss's joints are pushed out of the nearest shape: capsules and spheres of
// the vs-joint collisions, built once a frame and gone after the frame.
TEST_F(CharaColliTest, TheVsJointCheckAnswersTheNearestPushOut)
{
    StandingZako();
    CCollisionFileManage::Create(ST1SCENERY_BANK, ST1SCENERY_ZAKO_COLLISION, 257);
    const KfVectorNNGL centre = V(0, 2.3f, 0.25f);
    const float radius = 0.2f;
    KfVectorNNGL out = V(7, 7, 7);
    EXPECT_EQ(0, AttackColliMgr_CheckVsJoint(&centre, &radius, &out)) << "no pre-calculation yet";

    KfMatrixNNGL m = Translation(0, 0, 0);
    IzCollisionCapsule cap = Cap(V(0, 0, 0), V(0, 1, 0), 0.5f);
    HyObject3D* model = figure;
    HyNnMatrixShot* shot = figureShot;
    LoggingCollision joint("joint", &m, &cap, &model, &shot, 257);
    AttackColliMgr_PreCalcVsJoint();
    ASSERT_NE(nullptr, joint.m_pVsJointShape);
    EXPECT_EQ(1, attack->m_bVsJointReady);
    // The head sphere (centre (0, 2.2, 0), radius 0.3) is the one touched.
    ASSERT_EQ(1, AttackColliMgr_CheckVsJoint(&centre, &radius, &out));
    const D3 head{0, 2.2, 0};
    const D3 expect = head + (Of(centre) - head) * (0.5 / (Of(centre) - head).Len());
    EXPECT_TRUE(NearD(Of(out), expect, 1e-5));
    // A joint touching nothing.
    const KfVectorNNGL far = V(5, 5, 5);
    EXPECT_EQ(0, AttackColliMgr_CheckVsJoint(&far, &radius, nullptr));
    // Disabled: nothing.
    joint.m_bDisable = 1;
    EXPECT_EQ(0, AttackColliMgr_CheckVsJoint(&centre, &radius, &out));
    joint.m_bDisable = 0;
    // The frame's end frees the shapes.
    attack->PostOut();
    EXPECT_EQ(nullptr, joint.m_pVsJointShape);
    EXPECT_EQ(0, attack->m_bVsJointReady);
    EXPECT_EQ(0, AttackColliMgr_CheckVsJoint(&centre, &radius, &out));
}

TEST_F(CharaColliTest, OnEqualPushOutsTheLaterShapeInKeyOrderAnswers)
{
    // Two vs-joint collisions with the same sphere data each, the joint between them.
    StandingZako();
    CCollisionFileManage::DestroyAll();
    CkEncItem item;
    item.nodes = 1;
    CkEncShape s;
    s.kind = HITPART_SPHERE;
    s.radius = 1.0f;
    item.shapes = {s};
    ASSERT_EQ(1, frame.LoadBank(112, {CkItem("HCCL", CkEnemyCollisionBytes(item))}));
    CCollisionFileManage::Create(112, 0, 257);
    KfMatrixNNGL left = Translation(-1.5f, 1, 0), right = Translation(1.5f, 1, 0);
    IzCollisionCapsule cap = Cap(V(0, 0, 0), V(0, 1, 0), 0.5f);
    HyObject3D* model = figure;
    HyNnMatrixShot* noShot = nullptr; // unit node matrices: the spheres sit at the matrices
    LoggingCollision a("a", &left, &cap, &model, &noShot, 257), b("b", &right, &cap, &model, &noShot, 257);
    SetCamera(V(0, 1, 20)); // both the same distance away: a, then b
    AttackColliMgr_PreCalcVsJoint();
    ASSERT_EQ(2u, CAttackColliMgr::m_DMSVsJointList.size());
    EXPECT_EQ(&a, CAttackColliMgr::m_DMSVsJointList[0].m_pCollision);
    const KfVectorNNGL centre = V(0, 1, 0);
    const float radius = 0.6f;
    KfVectorNNGL out;
    ASSERT_EQ(1, AttackColliMgr_CheckVsJoint(&centre, &radius, &out));
    EXPECT_TRUE(NearD(Of(out), {1.5 - 1.6, 1, 0}, 1e-5)) << "b's push-out";
    attack->PostOut();
}
