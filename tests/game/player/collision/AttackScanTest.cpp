// The attack scan on the standing zako figure, a posed camera, recording receivers and
// quads for walls and doors: every request type as scenes with the messages heard in
// order, word by word; the queues; and the free functions against double precision.
#include <algorithm>

#include "game/frame/mode/MgrSetupHost.h"
#include "tests/game/player/collision/CharaColliKit.h"

namespace {

// The quad across z = z0 (x, y from -5 to 5), facing +z (towards the camera).
void WallAcrossZ(float z0, CColliHitMsg* receiver, int material = 0)
{
    KfMatrixNNGL unit = Translation(0, 0, 0);
    const IzVectorXYZ q[4] = {{-5, -5, z0}, {5, -5, z0}, {-5, 5, z0}, {5, 5, z0}};
    QuadCollisionAdd(&unit, &q[0], &q[1], &q[2], &q[3], eMATBG(material), receiver);
}

// The quad across x = x0 (y from -5 to 5, z from -5 to 5).
void WallAcrossX(float x0, CColliHitMsg* receiver)
{
    KfMatrixNNGL unit = Translation(0, 0, 0);
    const IzVectorXYZ q[4] = {{x0, -5, -5}, {x0, 5, -5}, {x0, -5, 5}, {x0, 5, 5}};
    QuadCollisionAdd(&unit, &q[0], &q[1], &q[2], &q[3], MATBG_00, receiver);
}

std::vector<std::string> Who()
{
    std::vector<std::string> w;
    for (const Heard& h : HeardLog())
        w.push_back(h.who);
    return w;
}

} // namespace

class AttackScanTest : public CharaColliTest {
protected:
    void SetUp() override
    {
        CharaColliTest::SetUp();
        StandingZako();
        zako = MakeZako("zako", 0, 0);
    }
    void TearDown() override
    {
        zako.reset();
        CharaColliTest::TearDown();
    }
    // Queues a shot at `at` and scans once.
    IzCollisionLine Fire(KfVectorNNGL at, int player = 0, ATKTYPE type = ATKTYPE_LINE)
    {
        IzCollisionLine line = ShotAt(at).line;
        CAttackRequest r = type == ATKTYPE_LINE ? CAttackRequest(player, &line) : CAttackRequest(player, &line, type);
        attack->ReqAttack(&r);
        attack->Scan();
        return line;
    }

    std::unique_ptr<Zako> zako;
};

TEST_F(AttackScanTest, AShotHitsTheFirstShapeAlongItInCameraOrder)
{
    struct Case {
        const char* what;
        KfVectorNNGL camera, at;
        int part, hitSe;
        bool point;
        KfVectorNNGL sphere; // centre and radius (w) of the sphere the point lies on
    };
    const Case cases[] = {
        {"head", V(0, 1, 20), V(0, 2.2f, 0), CK_ZAKO_HEAD_NODE, 1, true, V(0, 2.2f, 0, 0.3f)},
        {"body, its capsule's sphere at the nearest axis point", V(0, 1, 20), V(0, 1, 0), CK_ZAKO_BODY_NODE, 2, true,
         V(0, 1, 0, 0.45f)},
        {"left arm", V(0, 1, 20), V(-0.6f, 1.2f, 0), CK_ZAKO_ARM_NODES[0], 3, true, V(-0.6f, 1.2f, 0, 0.15f)},
        {"right leg", V(0, 1, 20), V(0.25f, 0.4f, 0), CK_ZAKO_LEG_NODES[1], 6, true, V(0.25f, 0.4f, 0, 0.15f)},
        {"the triangle in front of the chest", V(0, 1, 20), V(0, 1.5f, 0.5f), 40, 0, false, V(0, 0, 0, 0)},
        {"the rectangle, seen from behind", V(0, 1, -20), V(0.1f, 1, -0.7f), 45, 0, false, V(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        HeardLog().clear();
        SetCamera(c.camera);
        const IzCollisionLine line = Fire(c.at, 1);
        ASSERT_EQ(1u, HeardLog().size()) << c.what;
        EXPECT_TRUE(attack->m_Request.empty()) << "a shot leaves the queue after its test";
        const HitMsgParam& m = HeardLog()[0].msg;
        EXPECT_EQ("zako", HeardLog()[0].who);
        EXPECT_EQ(HITMSG_SHOT, m.m_MsgKind) << c.what;
        EXPECT_EQ(1, m.m_Owner);
        EXPECT_TRUE(NearD(Of(m.m_Dir), Of(line.direction), 0)) << c.what;
        EXPECT_EQ(c.part, m.m_PartCode) << c.what;
        EXPECT_EQ(c.hitSe, m.m_HitSe) << c.what;
        EXPECT_EQ(c.point ? 0 : 1, m.m_bNoPoint) << c.what;
        if (c.point) {
            const D3 o = Of(line.origin), d = Of(line.direction);
            const double t = RaySphere(o, d, Of(c.sphere), c.sphere.w);
            const D3 p = o + d * t;
            EXPECT_TRUE(NearD(Of(m.m_Pos), p, 1e-3)) << c.what;
            EXPECT_TRUE(NearD(Of(m.m_Norm), (o - p) * (1 / (o - p).Len()), 1e-4)) << c.what;
        } else {
            EXPECT_TRUE(NearD(Of(m.m_Pos), {0, 0, 0}, 0));
            EXPECT_TRUE(NearD(Of(m.m_Norm), {0, 0, 0}, 0));
        }
        EXPECT_TRUE(players.impacts.empty() && players.trails.empty()) << c.what;
        EXPECT_EQ(nullptr, zako->collision->m_pHitShape) << "sets are freed at the scan's end";
    }
}

// The zako's data on its figure as the model draws it: node 1 a unit above the root,
// the other nodes' cells in rows of eight upward from y = 1.6, the head's cell (node
// 31) in column 5 of row 3; every cell's node turned about its own place as the motions
// turn them, either way up to a quarter round. A shot at the head's cell meets the head,
// from in front and from either side, however the nodes are turned; one at the middle
// of the block (between the middle row's two middle cells) meets the body while they
// are turned up to half a quarter, and the two middle cells do as the figure stands;
// one at the stem (node 1's cell) meets the waist. On the small animals' four-node
// figure the waist covers the stem as the figure stands, and its own node's cell
// turned a quarter round.
TEST_F(AttackScanTest, OnTheFigureTheHeadsCellMeetsTheHeadAndItsMiddleTheBody)
{
    const std::vector<NNS_VECTOR> places = CkFigurePlaces(CkFigureDesc{CK_ZAKO_FIGURE_NODES, {}, 0.6f});
    const auto cell = [&](int n) { return V(places[size_t(n)].x, places[size_t(n)].y, places[size_t(n)].z); };
    const KfVectorNNGL head = cell(CK_ZAKO_HEAD_NODE), left = cell(29), right = cell(30);
    const KfVectorNNGL middle = V((left.x + right.x) / 2, left.y, 0);
    struct Case {
        const char* what;
        int nodes, turn;
        KfVectorNNGL camera, at;
        int part;
    };
    constexpr int kQuarter = 16384, kAll = CK_ZAKO_FIGURE_NODES, kSmall = CK_COMMON_FIGURE_NODES;
    const KfVectorNNGL level = V(0, middle.y, 20), stemLevel = V(0, 1, 20);
    std::vector<Case> cases;
    for (int turn : {-kQuarter, -kQuarter / 2, 0, kQuarter / 2, kQuarter})
        for (float side : {-12.0f, 0.0f, 12.0f})
            cases.push_back({"the head's cell", kAll, turn, V(side, 5, 20), head, CK_ZAKO_HEAD_NODE});
    for (int turn : {-kQuarter / 2, 0, kQuarter / 2})
        cases.push_back({"the block's middle", kAll, turn, level, middle, CK_ZAKO_BODY_NODE});
    cases.push_back({"the middle row's left middle cell", kAll, 0, level, left, CK_ZAKO_BODY_NODE});
    cases.push_back({"the middle row's right middle cell", kAll, 0, level, right, CK_ZAKO_BODY_NODE});
    cases.push_back({"the stem", kAll, 0, stemLevel, cell(1), CK_ZAKO_WAIST_NODE});
    cases.push_back({"a small animal's stem", kSmall, 0, stemLevel, cell(1), CK_ZAKO_WAIST_NODE});
    for (int turn : {-kQuarter, kQuarter})
        cases.push_back({"a small animal's waist cell", kSmall, turn, stemLevel, cell(CK_ZAKO_WAIST_NODE),
                         CK_ZAKO_WAIST_NODE});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", turned " << c.turn << ", from x " << c.camera.x);
        HeardLog().clear();
        PoseFigure([&](int n) {
            KfMatrixNNGL m = Translation(places[size_t(n)].x, places[size_t(n)].y, places[size_t(n)].z);
            if (n >= 2)
                KfRotateMatrixY(&m, &m, c.turn);
            return m;
        });
        shotRecord.nodeCount = c.nodes;
        SetCamera(c.camera);
        Fire(c.at);
        ASSERT_EQ(1u, HeardLog().size());
        EXPECT_EQ(c.part, HeardLog()[0].msg.m_PartCode);
    }
}

TEST_F(AttackScanTest, AMissLeavesATrailAndAFictitiousShotLeavesNothing)
{
    const IzCollisionLine line = Fire(V(5, 1, 0));
    EXPECT_TRUE(HeardLog().empty());
    ASSERT_EQ(1u, players.trails.size());
    EXPECT_TRUE(NearD(Of(players.trails[0].origin), Of(line.origin), 0));
    EXPECT_TRUE(NearD(Of(players.trails[0].dir), Of(line.direction), 0));

    Fire(V(5, 1, 0), 0, ATKTYPE_FICTITIOUS);
    Fire(V(0, 1, 0), 0, ATKTYPE_FICTITIOUS);
    EXPECT_EQ(1u, players.trails.size());
    ASSERT_EQ(1u, HeardLog().size());
    EXPECT_EQ(HITMSG_FICTITIOUS, HeardLog()[0].msg.m_MsgKind);
    EXPECT_EQ(CK_ZAKO_BODY_NODE, HeardLog()[0].msg.m_PartCode);

    // Without a player manager nothing is shown, and the hits are sent all the same.
    players.exists = 0;
    Fire(V(5, 1, 0));
    Fire(V(0, 1, 0));
    EXPECT_EQ(1u, players.trails.size());
    EXPECT_EQ(2u, HeardLog().size());
}

TEST_F(AttackScanTest, AFictitiousShotPassesPropsPartsAndTriangles)
{
    IzCollisionCapsule propCap = Cap(V(0, 0, 10), V(0, 2, 10), 0.5f);
    LoggingCollision prop("prop", &propCap, CHARACOLLI_KIND_PROP);
    KfVectorNNGL a = V(-1, 0, 12), b = V(1, 0, 12), c = V(0, 3, 12);
    LoggingCollision tri("tri", &a, &b, &c);
    Fire(V(0, 1, 0), 0, ATKTYPE_FICTITIOUS);
    EXPECT_EQ((std::vector<std::string>{"zako"}), Who());
    HeardLog().clear();
    Fire(V(0, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"tri"}), Who()) << "the nearest shape takes a real shot";
    EXPECT_EQ(0, HeardLog()[0].msg.m_PartCode) << "a direct shape is part 0";
    EXPECT_EQ(1, HeardLog()[0].msg.m_bNoPoint);
}

TEST_F(AttackScanTest, TheNearerCollisionAndOnEqualKeysTheEarlierListedIsHit)
{
    auto behind = MakeZako("behind", 0, -5);
    auto front = MakeZako("front", 0, 6);
    Fire(V(0, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"front"}), Who());
    front.reset();
    HeardLog().clear();
    // Two props on the same capsule: the first listed, then (once it is shot-disabled)
    // the second; disabled, neither.
    IzCollisionCapsule cap = Cap(V(0, 0, 10), V(0, 2, 10), 0.5f);
    LoggingCollision first("first", &cap, CHARACOLLI_KIND_PROP), second("second", &cap, CHARACOLLI_KIND_PROP);
    Fire(V(0, 1, 0));
    first.m_bShotDisable = 1;
    Fire(V(0, 1, 0));
    second.m_bDisable = 1;
    zako->collision->m_bShotDisable = 1;
    Fire(V(0, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"first", "second", "behind"}), Who());
}

TEST_F(AttackScanTest, WallsStopCapsulesAndSpheresButNotTriangles)
{
    LoggingReceiver wall("wall");
    WallAcrossZ(5, &wall, 2);
    // The body's capsule passes its tests but lies beyond the wall: the wall takes the
    // shot with the request's owner and direction.
    const IzCollisionLine line = Fire(V(0, 1, 0), 1);
    ASSERT_EQ((std::vector<std::string>{"wall"}), Who());
    const HitMsgParam& m = HeardLog()[0].msg;
    EXPECT_EQ(HITMSG_SHOT, m.m_MsgKind);
    EXPECT_EQ(1, m.m_Owner);
    EXPECT_TRUE(NearD(Of(m.m_Dir), Of(line.direction), 0));
    EXPECT_EQ(0, m.m_bNoPoint);
    EXPECT_EQ(0, m.m_PartCode);
    EXPECT_EQ(0, m.m_HitSe);
    EXPECT_TRUE(NearD(Of(m.m_Pos), {0, 1, 5}, 1e-4));
    EXPECT_TRUE(NearD(Of(m.m_Norm), {0, 0, 1}, 1e-6));
    ASSERT_EQ(1u, players.impacts.size());
    EXPECT_EQ(2, players.impacts[0].material);
    EXPECT_TRUE(NearD(Of(players.impacts[0].pos), {0, 1, 5}, 1e-4));
    EXPECT_TRUE(NearD(Of(players.impacts[0].normal), {0, 0, 1}, 1e-6));

    // Near no character: owner -1 and no direction.
    HeardLog().clear();
    Fire(V(4, 1, 0), 1);
    ASSERT_EQ((std::vector<std::string>{"wall"}), Who());
    EXPECT_EQ(-1, HeardLog()[0].msg.m_Owner);
    EXPECT_TRUE(NearD(Of(HeardLog()[0].msg.m_Dir), {0, 0, 0}, 0));

    // The triangle in front of the chest is hit through the wall; a fictitious shot at
    // the wall ends there.
    HeardLog().clear();
    Fire(V(0, 1.5f, 0.5f));
    Fire(V(4, 1, 0), 0, ATKTYPE_FICTITIOUS);
    EXPECT_EQ((std::vector<std::string>{"zako"}), Who());
    EXPECT_EQ(40, HeardLog()[0].msg.m_PartCode);
    EXPECT_EQ(2u, players.impacts.size());
    EXPECT_TRUE(players.trails.empty());
}

TEST_F(AttackScanTest, TheShotLengthSetsHowFarShotsReach)
{
    auto far = MakeZako("far", 0, -400);
    zako.reset();
    SetCamera(V(0, 1, 20));
    Fire(V(0, 1, -400));
    EXPECT_TRUE(HeardLog().empty());
    EXPECT_EQ(1u, players.trails.size());
    AttackColliMgr_SetShotLength(1200.0f);
    Fire(V(0, 1, -400));
    EXPECT_EQ((std::vector<std::string>{"far"}), Who());
}

TEST_F(AttackScanTest, WithoutACameraShotsHitOnlyWalls)
{
    CCamCtrlMgr* camera = pCamCtrlMgr;
    IzCollisionLine line = ShotAt(V(0, 1, 0)).line;
    pCamCtrlMgr = nullptr;
    CAttackRequest r(0, &line);
    attack->ReqAttack(&r);
    attack->Scan();
    KfVectorNNGL pos, norm;
    IzCollisionSphere s{V(0, 1, 0), 1.0f};
    EXPECT_EQ(0, GetIntersection(s, line, FLT_MAX, &pos, &norm));
    pCamCtrlMgr = camera;
    EXPECT_TRUE(HeardLog().empty());
    EXPECT_EQ(1u, players.trails.size());
}

TEST_F(AttackScanTest, AnExplosionHitsEveryOverlappingCapsuleUnlessAWallIsBetween)
{
    zako.reset();
    zako = MakeZako("zako", 0, 3);
    IzCollisionCapsule left = Cap(V(-3, 0.5f, 0), V(-3, 1.5f, 0), 0.5f), right = Cap(V(3, 0.5f, 0), V(3, 1.5f, 0), 0.5f);
    IzCollisionCapsule off = Cap(V(0, 0, -2), V(0, 2, -2), 0.5f);
    LoggingCollision l("left", &left, CHARACOLLI_KIND_PROP), r("right", &right, CHARACOLLI_KIND_PART);
    LoggingCollision o("off", &off, CHARACOLLI_KIND_STAGEPART);
    o.m_bDisable = 1; // never hit
    l.m_bShotDisable = 1; // hit all the same
    LoggingReceiver door("door");
    WallAcrossX(1.5f, &door);
    IzCollisionSphere blast{V(0, 1, 0), 4.0f};
    CAttackRequest req(1, &blast, 0);
    attack->ReqAttack(&req);
    // The request keeps its own copy: the owner's sphere may be gone by the scan.
    blast.center = V(100, 100, 100);
    attack->Scan();
    EXPECT_TRUE(attack->m_Request.empty()) << "one scan";
    ASSERT_EQ((std::vector<std::string>{"zako", "left", "door"}), Who());
    const HitMsgParam& z = HeardLog()[0].msg;
    EXPECT_EQ(HITMSG_SHOT, z.m_MsgKind);
    EXPECT_EQ(1, z.m_Owner);
    EXPECT_EQ(1, z.m_bNoPoint);
    EXPECT_TRUE(NearD(Of(z.m_Dir), {0, -1, 3}, 1e-6)) << "towards the zako's matrix";
    EXPECT_EQ(-1, z.m_PartCode);
    EXPECT_EQ(0, z.m_HitSe);
    EXPECT_TRUE(NearD(Of(z.m_Pos), {0, 1, 0}, 0));
    EXPECT_TRUE(NearD(Of(z.m_Norm), {0, 0, 0}, 0));
    EXPECT_TRUE(NearD(Of(HeardLog()[1].msg.m_Dir), {-3, 0, 0}, 1e-6)) << "towards the capsule's middle";
    EXPECT_EQ(HITMSG_DOOR, HeardLog()[2].msg.m_MsgKind);
    EXPECT_TRUE(NearD(Of(HeardLog()[2].msg.m_Pos), {0, 1, 0}, 0));
}

TEST_F(AttackScanTest, AGrenadeBouncesOffOneShapeAFrameUntilItIsDone)
{
    LoggingReceiver grenade("grenade");
    CSubWeaponPos pos{V(0, 1, 0.8f), V(0, 1, 3)};
    IzCollisionCapsule propCap = Cap(V(0, 0, 1.5f), V(0, 2, 1.5f), 0.5f);
    LoggingCollision prop("prop", &propCap, CHARACOLLI_KIND_PROP); // never bounced off
    CAttackRequest req(1, &pos, 7, &grenade);
    attack->ReqAttack(&req);
    attack->Scan();
    ASSERT_EQ((std::vector<std::string>{"grenade"}), Who());
    EXPECT_EQ(HITMSG_BOUNCE, HeardLog()[0].msg.m_MsgKind);
    // Away from the set's position (node 0 of the model, the origin).
    EXPECT_TRUE(NearD(Of(HitMsgGetVector(&HeardLog()[0].msg)), D3{0, 1, 0.8} * (1 / std::sqrt(1.64)), 1e-6));
    ASSERT_EQ(1u, attack->m_Request.size()) << "it stays queued";
    // A grenade that did not move is not tested.
    pos.m_OldPos = pos.m_Pos;
    attack->Scan();
    EXPECT_EQ(1u, HeardLog().size());
    // Once flagged done it leaves the queue.
    EXPECT_EQ(nullptr, AttackColliMgr_SearchRequest(ATKTYPE_SUBWEAPON, 1, 6));
    CAttackRequest* mine = AttackColliMgr_SearchRequest(ATKTYPE_SUBWEAPON, 1, 7);
    ASSERT_NE(nullptr, mine);
    mine->m_bDone = 1;
    attack->Scan();
    EXPECT_TRUE(attack->m_Request.empty());
}

TEST_F(AttackScanTest, ProbesStayQueuedAndTellTheWallsTheyTouch)
{
    LoggingReceiver door("door");
    WallAcrossZ(-10, &door);
    KfVectorNNGL centre = V(0, 0, 0);
    CAttackRequest probe(3, 2, &centre, 99.0f);
    EXPECT_EQ(ATKTYPE_BGPROBE, probe.m_Type);
    EXPECT_EQ(8.0f, probe.probe.radius);
    attack->ReqAttack(&probe);
    attack->Scan(); // 10 units away: out of reach
    centre = V(0, 0, -3);
    attack->Scan();
    attack->Scan();
    EXPECT_EQ((std::vector<std::string>{"door", "door"}), Who());
    EXPECT_EQ(HITMSG_PROBE, HeardLog()[0].msg.m_MsgKind);
    ASSERT_EQ(1u, attack->m_Request.size());
    // The stage-1 boss takes its probes back by type.
    attack->RemoveAttackType(ATKTYPE_BGPROBE);
    EXPECT_TRUE(attack->m_Request.empty());
}

TEST_F(AttackScanTest, TheStage3BossesCapsulesBreakTheStagePartsTheyTouch)
{
    CCollisionFileManage::Create(ST1SCENERY_BANK, ST1SCENERY_ZAKO_COLLISION, CHARACOLLI_KIND_ST3BOSS);
    zako.reset();
    auto boss = MakeZako("boss", 0, 0, CHARACOLLI_KIND_ST3BOSS);
    IzCollisionCapsule touching = Cap(V(0, 0.9f, 0.7f), V(0, 1.1f, 0.7f), 0.3f);
    IzCollisionCapsule apart = Cap(V(3, 0.9f, 0), V(3, 1.1f, 0), 0.3f);
    LoggingCollision near("near", &touching, CHARACOLLI_KIND_STAGEPART), far("far", &apart, CHARACOLLI_KIND_STAGEPART);
    LoggingCollision prop("prop", &touching, CHARACOLLI_KIND_PROP);
    attack->Scan();
    EXPECT_EQ((std::vector<std::string>{"near"}), Who()) << "the body alone touches it";
    EXPECT_EQ(HITMSG_ST3BOSS, HeardLog()[0].msg.m_MsgKind);
    EXPECT_TRUE(attack->m_Request.empty()) << "the capsules' requests are gone after their test";
    near.m_bShotDisable = 1;
    attack->Scan();
    EXPECT_EQ(1u, HeardLog().size());
}

// What a hit handler queues is tested in the next scan, not in the one running.
TEST_F(AttackScanTest, RequestsFromHitHandlersWaitForTheNextScan)
{
    class Tank : public CCharaCollision {
    public:
        Tank(const IzCollisionCapsule* c) : CCharaCollision(c, CHARACOLLI_KIND_PART) {}
        void ColliHitMsg(HitMsgParam* m) override
        {
            HeardLog().push_back({"tank", *m});
            CAttackRequest r(m->m_Owner, &blast, 0);
            g_pCAttackColliMgr->ReqAttackAfterLoop(&r);
        }
        IzCollisionSphere blast{V(0, 1, 5), 6.0f};
    };
    IzCollisionCapsule cap = Cap(V(0, 0.5f, 5), V(0, 1.5f, 5), 0.5f);
    Tank tank(&cap);
    Fire(V(0, 1, 5), 1);
    EXPECT_EQ((std::vector<std::string>{"tank"}), Who());
    ASSERT_EQ(1u, attack->m_Request.size());
    EXPECT_EQ(ATKTYPE_SPHERE, attack->m_Request[0].m_Type);
    EXPECT_TRUE(attack->m_RequestAfterLoop.empty());
    HeardLog().clear();
    attack->Scan();
    // The blast reaches the tank (which queues another) and the zako.
    EXPECT_EQ((std::vector<std::string>{"zako", "tank"}), Who());
    EXPECT_EQ(1u, attack->m_Request.size());
    attack->DestroyAttackList();
}

TEST_F(AttackScanTest, TheQueueTakesTheSixTypesOnly)
{
    IzCollisionLine line{V(0, 0, 0), V(0, 0, -1, 0)};
    CAttackRequest r(0, &line);
    for (int type : {-1, 6, 100}) {
        r.m_Type = type;
        attack->ReqAttack(&r);
        attack->ReqAttackAfterLoop(&r);
    }
    EXPECT_TRUE(attack->m_Request.empty() && attack->m_RequestAfterLoop.empty());
    r.m_Type = ATKTYPE_FICTITIOUS;
    attack->ReqAttack(&r);
    attack->ReqAttackAfterLoop(&r);
    EXPECT_EQ(1u, attack->m_Request.size());
    attack->DestroyAllList();
    EXPECT_TRUE(attack->m_Request.empty() && attack->m_RequestAfterLoop.empty() && attack->m_List.empty());
}

TEST_F(AttackScanTest, HitWeightsAndCreditsFollowTheMessage)
{
    // GetIntersection against a double-precision ray and sphere; beyond the reach, 0.
    IzCollisionLine line{V(0, 1, 20), V(0, 0, -1, 0)};
    struct Case {
        KfVectorNNGL centre;
        float radius, reach;
        int result;
    };
    const Case cases[] = {
        {V(0, 1, 0), 1, FLT_MAX, 2}, {V(0.5f, 1.2f, 3), 2, FLT_MAX, 2}, {V(0, 1, 0), 1, 18.0f, 0}, {V(5, 1, 0), 1, FLT_MAX, 1}};
    for (const Case& c : cases) {
        KfVectorNNGL pos = V(0, 0, 0), norm = V(0, 0, 0);
        IzCollisionSphere s{c.centre, c.radius};
        EXPECT_EQ(c.result, GetIntersection(s, line, c.reach, &pos, &norm));
        if (c.result == 2) {
            const double t = RaySphere(Of(line.origin), Of(line.direction), Of(c.centre), c.radius);
            const D3 p = Of(line.origin) + Of(line.direction) * t;
            EXPECT_TRUE(NearD(Of(pos), p, 1e-4));
            EXPECT_TRUE(NearD(Of(norm), {0, 0, 1}, 1e-6));
        }
    }
    // CalcDamage and GetColliHitDepth.
    HitMsgParam blast{};
    blast.m_PartCode = -1;
    EXPECT_EQ(30.0f, CalcDamage(&blast, 30.0f, nullptr));
    EXPECT_EQ(1.0f, GetColliHitDepth(V(0, 0, 0), &blast));
    HitMsgParam shot{};
    shot.m_PartCode = 3;
    shot.m_Dir[2] = -1;
    shot.m_Pos[2] = 2;
    KfMatrixNNGL target = Translation(0, 0, 0);
    EXPECT_FLOAT_EQ(2.0f, CalcDamage(&shot, 10.0f, &target)) << "straight at the origin";
    EXPECT_EQ(1.0f, CalcDamage(&shot, 10.0f, nullptr));
    EXPECT_EQ(1.5f, CalcDamage(&shot, 1.5f, &target));
    target = Translation(2, 0, 2); // square to the shot
    EXPECT_NEAR(1.0, CalcDamage(&shot, 10.0f, &target), 1e-6);
    shot.m_MsgKind = HITMSG_FICTITIOUS;
    EXPECT_EQ(0.0f, GetColliHitDepth(V(0, 0, 0), &shot));

    // SendHitShotMes credits the shooter through the player manager.
    class Players : public CMgrSetupHost {
    public:
        void PlayerMessage(int player, int type, int a, int b) override { sent.push_back({player, type, a, b}); }
        std::vector<std::vector<int>> sent;
    } later;
    MgrSetupHost_Install(&later);
    shot.m_Owner = 1;
    SendHitShotMes(&shot);
    SendHitShotMes(&blast);
    shot.m_PartCode = -2;
    SendHitShotMes(&shot);
    SendHitShotMes(nullptr);
    MgrSetupHost_Install(nullptr);
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 9, 0, 0}}), later.sent);
}

// In a frame of the task tree: the attack manager's Post resolves what was queued, its
// PostOut drops the vs-joint shapes, and the body manager's Post pairs the bodies.
TEST_F(AttackScanTest, AFrameResolvesWhatWasQueuedBeforeItsPostPhase)
{
    auto twin = MakeZako("twin", 0.5f, -0.5f, CHARACOLLI_KIND_ST1BOSS);
    CCollisionFileManage::Create(ST1SCENERY_BANK, ST1SCENERY_ZAKO_COLLISION, CHARACOLLI_KIND_ST1BOSS);
    IzCollisionLine line = ShotAt(V(0, 2.2f, 0)).line;
    CAttackRequest r(1, &line);
    attack->ReqAttack(&r);
    AttackColliMgr_PreCalcVsJoint();
    EXPECT_NE(nullptr, twin->collision->m_pVsJointShape);
    frame.Frame();
    EXPECT_EQ((std::vector<std::string>{"zako", "zako", "twin"}), Who()) << "the head shot, then the push-outs";
    EXPECT_EQ(CK_ZAKO_HEAD_NODE, HeardLog()[0].msg.m_PartCode);
    EXPECT_EQ(HITMSG_BODY, HeardLog()[1].msg.m_MsgKind);
    EXPECT_TRUE(attack->m_Request.empty());
    EXPECT_EQ(nullptr, twin->collision->m_pVsJointShape);
    EXPECT_EQ(0, attack->m_bVsJointReady);
}
