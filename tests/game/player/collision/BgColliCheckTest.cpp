// The segment and swept-sphere tests against meshes built from content-kit items: tables
// of segments and sweeps (flags, order -> result, fraction, point, normal, material,
// receiver), random segments against a double-precision brute force over static and
// moving meshes, ties, the snap, edges, back faces, every order, quads, the height query
// and the camera's sweep.
#include "tests/game/player/collision/BgColliKit.h"

#include <random>
#include <set>

#include "game/frame/camera/CamCtrlNeighbours.h"

namespace {

// A wall across z = z0 facing +z: x and y from -h to h.
std::vector<CkBgcPoint> WallFacingPlusZ(float z0, float h)
{
    // Strip order: the first three corners turn counterclockwise seen from +z, so their cross
    // product points to +z. For h = 5 it is (10, 0, 0) x (0, 10, 0) = (0, 0, 100). Swapping two
    // corners would turn the wall round and break the back-face cases.
    return {{-h, -h, z0}, {h, -h, z0}, {-h, h, z0}, {h, h, z0}};
}

// One row of a segment table. The fields from t onward keep their defaults in rows that expect a
// miss, since they are compared after a hit alone.
struct SegCase {
    const char* what;
    KfVectorNNGL from, to;
    unsigned faceNormal;
    int order;
    unsigned backFace;
    int hit;
    float t = 0;
    KfVectorNNGL point = V(0, 0, 0), normal = V(0, 0, 0);
    int material = 0;
};

// Runs one row and compares each place where the result can be read. The fatal assertion leaves
// just this helper, so the rows after a failed one still run.
void ExpectSegment(const SegCase& c)
{
    SCOPED_TRACE(c.what);
    IzCollisionLine line;
    line.origin = c.from;
    // The difference is kept at full length, not made a unit vector, so the reported fraction runs
    // from 0 at the start to 1 at the end of the segment.
    line.direction = c.to - c.from;
    ASSERT_EQ(c.hit, CBgColliMgr::CheckCollision(&line, c.faceNormal, eColOrder(c.order), c.backFace));
    if (!c.hit)
        return;
    EXPECT_NEAR(c.t, sLineIntersection, 1e-5);
    EXPECT_TRUE(Near(CBgColliMgr::GetInterPos(), c.point, 1e-4));
    EXPECT_TRUE(Near(CBgColliMgr::GetNorm(), c.normal, 1e-5));
    // The normal can be read through both classes, and the two must agree.
    EXPECT_TRUE(Near(CBgCollisionUtil::GetNormCollision(), c.normal, 1e-5));
    EXPECT_EQ(c.material, sMaterialBG);
}

TEST_F(BgColliTest, SegmentsMeetFloorsWallsAndWaterAsTheirFlagsAndOrdersSay)
{
    // The three items lie apart so that one segment can single out one of them: the floor spans x
    // and z from -10 to 10, the water z from 20 to 30 at y = -1, and the wall stands at x = 15
    // from y = 0 to 20.
    Load({OnePart(0, {FloorSquare(0, 0, 0, 10)}), OnePart(5, {FloorSquare(0, 25, -1, 5)}),
          OnePart(1, {WallFacingMinusX(15, 10)})});
    for (int item = 0; item < 3; ++item)
        CBgColliMgr::CreateBgCollision(110, item, nullptr);
    const KfVectorNNGL up = V(0, 1, 0, 0), down = V(0, -1, 0, 0);
    // Fractions are distance to the plane over segment length: from y = 5 to -5 the water at -1 is
    // met at 6 / 10 = 0.6, and the wall at 15 of 20 gives 0.75. Ends have a small tolerance: a
    // crossing at 1.0005 counts and is reported as 1.0 with its point on the plane, one at -0.0005
    // becomes 0.0, and one at 1.002 is a miss.
    const SegCase cases[] = {
        {"down onto the floor", V(1, 5, 2), V(1, -5, 2), 1, 2, 0, 1, 0.5f, V(1, 0, 2), up, 0},
        {"from below, back faces skipped", V(1, -5, 2), V(1, 5, 2), 1, 1, 1, 0},
        {"from below, the normal turned to the origin", V(1, -5, 2), V(1, 5, 2), 1, 0, 0, 1, 0.5f, V(1, 0, 2), down, 0},
        {"from below, the normal as stored", V(1, -5, 2), V(1, 5, 2), 0, 0, 0, 1, 0.5f, V(1, 0, 2), up, 0},
        {"ends on the floor", V(1, 10, 2), V(1, 0, 2), 1, 2, 0, 1, 1.0f, V(1, 0, 2), up, 0},
        {"ends 0.0005 of its length short", V(1, 10.005f, 2), V(1, 0.005f, 2), 1, 2, 0, 1, 1.0f, V(1, 0, 2), up, 0},
        {"ends 0.002 of its length short", V(1, 10.02f, 2), V(1, 0.02f, 2), 1, 2, 0, 0},
        {"starts 0.0005 of its length beyond", V(1, -0.005f, 2), V(1, -10.005f, 2), 1, 2, 0, 1, 0.0f, V(1, 0, 2), up, 0},
        {"on the outer edge", V(10, 5, 0), V(10, -5, 0), 1, 3, 0, 1, 0.5f, V(10, 0, 0), up, 0},
        {"on the corner", V(-10, 5, -10), V(-10, -5, -10), 1, 3, 0, 1, 0.5f, V(-10, 0, -10), up, 0},
        {"just outside", V(10.01f, 5, 0), V(10.01f, -5, 0), 1, 3, 0, 0},
        {"on the edge between the strip's triangles", V(3, 5, 3), V(3, -5, 3), 1, 3, 0, 1, 0.5f, V(3, 0, 3), up, 0},
        {"water seen by order 8", V(0, 5, 25), V(0, -5, 25), 1, 8, 0, 1, 0.6f, V(0, -1, 25), up, 5},
        {"water unseen by order 2", V(0, 5, 25), V(0, -5, 25), 1, 2, 0, 0},
        {"the floor unseen by order 8", V(1, 5, 2), V(1, -5, 2), 1, 8, 0, 0},
        {"a shot at the wall's face", V(0, 5, 0), V(20, 5, 0), 1, 1, 1, 1, 0.75f, V(15, 5, 0), V(-1, 0, 0, 0), 1},
        {"a shot at the wall's back", V(20, 5, 0), V(0, 5, 0), 1, 1, 1, 0},
        {"the wall's bottom edge", V(14, 1, 0), V(16, -1, 0), 1, 3, 0, 1, 0.5f, V(15, 0, 0), V(-1, 0, 0, 0), 1},
        {"along the floor's plane", V(-5, 0, 0), V(5, 0, 0), 1, 3, 0, 0},
        {"shorter than 0.001 on every axis", V(1, 0.0004f, 2), V(1, -0.0004f, 2), 1, 3, 0, 0},
    };
    for (const SegCase& c : cases)
        ExpectSegment(c);
}

TEST_F(BgColliTest, EveryOrderSeesItsMaterials)
{
    // One floor of each material, side by side.
    std::vector<CkBgcItem> items;
    // Item number and material number are the same here, so m below stands for both.
    for (int m = 0; m < 16; ++m)
        items.push_back(OnePart(m, {FloorSquare(0, 0, 0, 1)}));
    Load(items);
    for (int m = 0; m < 16; ++m) {
        // Squares two units wide stand ten apart, so a vertical segment at x = 10 * m can meet no
        // material but m.
        const KfVectorNNGL at = V(float(10 * m), 0, 0);
        CBgColliMgr::CreateBgCollision(110, m, &at);
    }
    auto all = [] {
        std::set<int> s;
        for (int m = 0; m < 16; ++m)
            s.insert(m);
        return s;
    };
    auto allBut = [&](std::set<int> out) {
        std::set<int> s = all();
        for (int m : out)
            s.erase(m);
        return s;
    };
    // Order 11 sees no static mesh at all (its materials are checked on quads).
    const std::set<int> seen[] = {
        allBut({8}),    allBut({8, 9, 10}),    allBut({5, 8, 11}), all(), {8}, {9}, {10}, {9, 10}, {5},
        allBut({8, 9}), allBut({5, 8, 9, 10}), {},                 all(), all(),
    };
    // The position in the table is the order's number, so a new row must go at the place of its
    // order. For example, row 8 is {5}: order 8 meets water and nothing else.
    for (int order = 0; order < int(std::size(seen)); ++order)
        for (int m = 0; m < 16; ++m) {
            IzCollisionLine line = Segment(V(float(10 * m), 1, 0), V(float(10 * m), -1, 0));
            const int hit = CBgColliMgr::CheckCollision(&line, 1, eColOrder(order), 0);
            EXPECT_EQ(seen[order].count(m) ? 1 : 0, hit) << "order " << order << " material " << m;
            if (hit) {
                EXPECT_EQ(m, sMaterialBG);
            }
        }
}

// Meshes that coincide exactly give equal fractions, which leaves the tie rule alone to choose the
// material that is reported.
TEST_F(BgColliTest, EqualFractionsGoToTheLowerKeyThenTheEarlierPart)
{
    CkBgcItem two;
    CkBgcPart a, b;
    a.material = 6;
    a.strips = {CkBgcPlainStrip(FloorSquare(0, 0, 0, 4))};
    b.material = 7;
    b.strips = {CkBgcPlainStrip(FloorSquare(0, 0, 0, 4))};
    // Two groups of one part each, so the tie inside this item is between parts of different
    // groups.
    two.groups = {{a}, {b}};
    CkBgcFitBounds(two);
    Load({OnePart(3, {FloorSquare(0, 0, 0, 4)}), OnePart(4, {FloorSquare(0, 0, 0, 4)}), two});
    IzCollisionLine line = Segment(V(1, 1, 1), V(1, -1, 1));
    // Made in reverse: the key decides, not the order of creation.
    CBgColliMgr::CreateBgCollision(110, 1, nullptr);
    // Item 0 is made last and still has to win with material 3, because its key is lower than item
    // 1's.
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&line, 1, COLORDER_03, 0));
    EXPECT_EQ(3, sMaterialBG);
    // Instance 128's key runs below zero: it comes first.
    for (int i = 0; i < 129; ++i)
        CBgColliMgr::CreateBgCollisionMulti(110, 2, nullptr, 0, nullptr);
    // Items 0 and 1 are still in place, so material 6 can win only through the negative key of an
    // instance of item 2; its other instances sort after them.
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&line, 1, COLORDER_03, 0));
    EXPECT_EQ(6, sMaterialBG);
    CBgColliMgr::DestroyBgCollisionMulti(BgColliItemKey(110, 2, 128));
    CBgColliMgr::DestroyBgCollisionAll();
    // With this mesh alone the key can no longer decide, and the answer must come from the order
    // of the parts: material 6 before 7.
    CBgColliMgr::CreateBgCollision(110, 2, nullptr);
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&line, 1, COLORDER_03, 0));
    EXPECT_EQ(6, sMaterialBG) << "the earlier part";
}

// ---- Random segments against a double-precision brute force ---------------------------

struct RefHit {
    // Test ambiguous before hit: once it is set, the other fields may describe a crossing that
    // single precision need not agree with.
    bool hit = false, ambiguous = false;
    double t = 0;
    D3 point{}, normal{};
};

// The nearest crossing of the segment with the triangles; ambiguous when a crossing lies
// near an edge or an end, or two crossings are nearly as near, where single precision
// may rightly decide either way.
RefHit Nearest(D3 o, D3 d, const std::vector<std::array<D3, 3>>& tris)
{
    RefHit best;
    // Larger than any fraction that can be accepted, so the first clear crossing replaces it. It
    // then passes into second, which keeps a lone hit from looking like a near tie.
    best.t = 1e300;
    double second = 1e300;
    for (const auto& t : tris) {
        // The length of this cross product is twice the triangle's area; it serves both to make
        // the unit normal and to scale the corner weights below.
        const D3 n = Cross(t[1] - t[0], t[2] - t[0]);
        const double len = std::sqrt(Dot(n, n));
        const D3 u = n * (1 / len);
        const double den = Dot(d, u);
        if (den == 0)
            continue;
        // Solves (o + d * s - t[0]) . u = 0 for s. From height 5 above a floor with d = (0, -10,
        // 0): -5 / -10 = 0.5.
        const double s = Dot(t[0] - o, u) / den;
        // The margin is wider than the segment on purpose. A crossing at 1.005 must get as far as
        // the ambiguity check below, while one at 1.02 is a clear miss.
        if (s < -0.01 || s > 1.01)
            continue;
        // Nearly along the plane: single precision may count it parallel.
        if (std::fabs(den) < 1e-3) {
            // The flag is never cleared again, so one doubtful triangle discards the whole
            // segment, even if a clear hit lies nearer.
            best.ambiguous = true;
            continue;
        }
        const D3 x = o + d * s;
        // Each weight is the share of the triangle's area between x and one edge. They are all
        // positive inside, 1/3 each at the centroid, and one turns negative beyond its edge.
        double w[3];
        for (int k = 0; k < 3; ++k)
            w[k] = Dot(Cross(t[k] - x, t[(k + 1) % 3] - x), u) / len;
        const double least = std::min({w[0], w[1], w[2]});
        // Outside by more than the tolerance is a sure miss. What lies within 1e-3 on either side
        // of an edge falls through to the ambiguous case.
        if (least < -1e-3)
            continue;
        if (least < 1e-3 || s < 0.005 || s > 0.995) {
            best.ambiguous = true;
            continue;
        }
        if (s < best.t) {
            // The old best becomes the runner-up. Fractions 0.6, 0.3, 0.4 in turn leave best at
            // 0.3 and second at first 0.6, then 0.4.
            second = best.t;
            best.hit = true;
            best.t = s;
            best.point = x;
            // Turned against the segment's direction, as the tested call does when its faceNormal
            // argument is 1.
            best.normal = den > 0 ? u * -1 : u;
        } else {
            second = std::min(second, s);
        }
    }
    if (best.hit && second - best.t < 1e-3)
        best.ambiguous = true;
    return best;
}

TEST_F(BgColliTest, RandomSegmentsMeetTheNearestTriangleOfStaticAndMovingMeshes)
{
    // A fixed seed repeats the same mesh and segments on each run with the same library, so the
    // index printed by a failure can be found again.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-20, 20), offset(-4, 4);
    CkBgcItem item;
    // The same triangles as in the item, in the item's own coordinates. The two must be filled
    // together, as the reference answers from this list and the manager from the item.
    std::vector<std::array<D3, 3>> local;
    for (int g = 0; g < 2; ++g) {
        item.groups.emplace_back();
        for (int p = 0; p < 3; ++p) {
            CkBgcPart part;
            part.material = p;
            // Corners lie within 4 units of their part's centre on each axis, so the parts form
            // separate clusters, with 2 * 3 * 15 = 90 triangles in all.
            const CkBgcPoint c{coord(rng), coord(rng), coord(rng)};
            for (int k = 0; k < 15; ++k) {
                CkBgcStrip s;
                std::array<D3, 3> t;
                for (int v = 0; v < 3; ++v) {
                    const CkBgcPoint pt{c.x + offset(rng), c.y + offset(rng), c.z + offset(rng)};
                    // A strip of three points is a single triangle, which keeps strips and
                    // reference triangles one to one.
                    s.push_back({pt});
                    t[size_t(v)] = {pt.x, pt.y, pt.z};
                }
                part.strips.push_back(s);
                local.push_back(t);
            }
            item.groups.back().push_back(part);
        }
    }
    CkBgcFitBounds(item);
    Load({item});

    // A shift and a turn about all three axes, so that a test done in the wrong coordinates cannot
    // agree with the reference by chance.
    KfMatrixNNGL place;
    KfUnitMatrix(&place);
    const KfVectorNNGL shift = V(30, -5, 12);
    KfTranslateMatrix(&place, &place, &shift);
    KfRotateMatrixXYZ(&place, &place, 3000, 12000, -7000);
    for (bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "static");
        CBgColliMgr::DestroyBgCollisionAll();
        std::vector<std::array<D3, 3>> world = local;
        if (moving) {
            CBgColliMgr::CreateMoveBgCollision(110, 0, &place, nullptr);
            for (auto& t : world)
                for (D3& p : t) {
                    // The reference corners go through the same single-precision placement as the
                    // mesh would; only the crossing itself is then worked out in double precision.
                    const KfVectorNNGL in = V(float(p.x), float(p.y), float(p.z));
                    KfVectorNNGL out;
                    KfCalcPoint(&out, &place, &in);
                    p = Of(out);
                }
        } else {
            CBgColliMgr::CreateBgCollision(110, 0, nullptr);
        }
        // The box starts inside out, so the first corner sets both ends. Segment ends are drawn
        // from it widened by 5 units, which gives misses as well as hits.
        D3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (const auto& t : world)
            for (const D3& p : t) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
        std::uniform_real_distribution<double> ux(lo.x - 5, hi.x + 5), uy(lo.y - 5, hi.y + 5), uz(lo.z - 5, hi.z + 5);
        int checked = 0, hits = 0;
        for (int i = 0; i < 800; ++i) {
            // Ends are rounded to float before either side uses them, so the reference and the
            // manager are given the same segment.
            const KfVectorNNGL a = V(float(ux(rng)), float(uy(rng)), float(uz(rng)));
            const KfVectorNNGL b = V(float(ux(rng)), float(uy(rng)), float(uz(rng)));
            const RefHit ref = Nearest(Of(a), Of(b) - Of(a), world);
            if (ref.ambiguous)
                continue;
            ++checked;
            IzCollisionLine line = Segment(a, b);
            const int hit = CBgColliMgr::CheckCollision(&line, 1, COLORDER_03, 0);
            ASSERT_EQ(ref.hit ? 1 : 0, hit) << i;
            if (!hit)
                continue;
            ++hits;
            EXPECT_NEAR(ref.t, sLineIntersection, 1e-4) << i;
            EXPECT_TRUE(Near(sPosInter, V(float(ref.point.x), float(ref.point.y), float(ref.point.z)), 2e-3)) << i;
            EXPECT_TRUE(Near(sColNorm, V(float(ref.normal.x), float(ref.normal.y), float(ref.normal.z)), 1e-4)) << i;
        }
        // Guards the test itself: if the tolerance bands threw out too many of the 800 segments,
        // the comparison would pass while proving little.
        EXPECT_GT(checked, 600);
        EXPECT_GT(hits, 50) << "the segments should meet the mesh often enough to tell";
    }
}

// ---- Moving meshes, quads, height ------------------------------------------------------

TEST_F(BgColliTest, MovingMeshesAreMetWhereMoveBgPutThemInWorldCoordinates)
{
    Load({OnePart(2, {FloorSquare(0, 0, 0, 10)})});
    // The quarter turn about z stands the floor upright in the plane x = const, spanning y from 0
    // to 20, so its normal lies along the x axis.
    auto placeAt = [](float x) {
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        const KfVectorNNGL t = V(x, 10, 0);
        KfTranslateMatrix(&m, &m, &t);
        KfRotateMatrixZ(&m, &m, 16384);
        return m;
    };
    KfMatrixNNGL m = placeAt(100);
    const int key = CBgColliMgr::CreateMoveBgCollision(110, 0, &m, nullptr);
    // Where the floor's point (5, 0, 1) and its normal go under the placement.
    auto expect = [&](float x, const KfMatrixNNGL& at) {
        KfVectorNNGL p, n;
        const KfVectorNNGL lp = V(5, 0, 1), ln = V(0, 1, 0, 0);
        // The point is turned and shifted, the normal only turned; using the point form for both
        // would add the shift to the normal.
        KfCalcPoint(&p, &at, &lp);
        KfCalcVector(&n, &at, &ln);
        ASSERT_NEAR(x, p.x, 1e-4);
        // Three units behind the face and five in front: the plane is met after 3 of 8 units, and
        // from the back, so the reported normal is -n.
        const KfVectorNNGL from = p - n * 3, to = p + n * 5;
        IzCollisionLine line = Segment(from, to);
        ASSERT_EQ(1, CBgColliMgr::CheckCollision(&line, 1, COLORDER_03, 0));
        EXPECT_NEAR(3.0 / 8.0, sLineIntersection, 1e-5);
        EXPECT_TRUE(Near(sPosInter, p, 1e-4));
        EXPECT_TRUE(Near(sColNorm, n * -1, 1e-5)) << "turned against the segment, in world axes";
        // The sphere form answers in world coordinates too.
        IzCollisionSphere s;
        s.center = to;
        s.radius = 0.5f;
        // The sweep runs the other way, with the centre at the front and this second point behind.
        // The touching sphere is set half a unit off the plane on this point's side, while the
        // normal stays as stored.
        KfVectorNNGL back = from;
        ASSERT_EQ(1, CBgColliMgr::CheckCollision(&s, &back, 1, nullptr, COLORDER_03, 0));
        EXPECT_TRUE(Near(CBgColliMgr::GetInterPos(), p, 1e-4));
        EXPECT_TRUE(Near(CBgColliMgr::GetPosSphere(), p - n * 0.5f, 1e-4));
        EXPECT_TRUE(Near(CBgColliMgr::GetNorm(), n, 1e-5));
    };
    expect(100, m);
    m = placeAt(200);
    // The key from creation stays valid, and the same checks must now hold a hundred units further
    // on.
    CBgColliMgr::MoveBg(key, &m);
    expect(200, m);
    IzCollisionLine old = Segment(V(95, 15, 1), V(105, 15, 1));
    EXPECT_EQ(0, CBgColliMgr::CheckCollision(&old, 1, COLORDER_03, 0)) << "gone from its old place";
}

TEST_F(BgColliTest, OrderElevenSeesOnlyQuadsWithTheirReceivers)
{
    Load({OnePart(0, {FloorSquare(0, 0, 0, 10)})});
    // The receivers are just two distinct addresses here; the checks compare the pointers to tell
    // which surface answered.
    const auto* door = reinterpret_cast<const CColliHitMsg*>(&frame);
    const auto* part = reinterpret_cast<const CColliHitMsg*>(this);
    CBgColliMgr::CreateBgCollisionMulti(110, 0, nullptr, 0, part);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    // A door lying one unit under the floor, facing up.
    const IzVectorXYZ q0{-2, -1, 2}, q1{2, -1, 2}, q2{-2, -1, -2}, q3{2, -1, -2};
    // The corners follow the same strip order as FloorSquare, which is what makes the quad face
    // up.
    QuadCollisionAdd(&unit, &q0, &q1, &q2, &q3, MATBG_00, door);
    IzCollisionLine line = Segment(V(0, 5, 0), V(0, -5, 0));
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&line, 1, COLORDER_01, 0));
    EXPECT_EQ(part, spColliHitMsg);
    EXPECT_EQ(0.0f, sPosInter.y);
    // The segment passes the floor at y = 0 before the door at y = -1, so an answer of -1 shows
    // the nearer static mesh was passed over.
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&line, 1, COLORDER_11, 0));
    EXPECT_EQ(door, spColliHitMsg);
    EXPECT_EQ(-1.0f, sPosInter.y);
    IzCollisionSphere s;
    s.center = V(0, -1.5f, 0);
    s.radius = 1;
    KfVectorNNGL from = V(0, 5, 0);
    // Both surfaces lie between 5 and -1.5, so the sphere form must skip the floor as well. The
    // fourth argument just has to be non-null to ask for the nearest contact, so the same vector
    // can serve twice.
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&s, &from, 1, &from, COLORDER_11, 0));
    EXPECT_EQ(door, spColliHitMsg);
    EXPECT_EQ(-1.0f, sPosInter.y);
    // Among quads, order 11 sees all materials but 8, 9 and 10.
    for (int m = 0; m < 16; ++m) {
        // A miss for materials 8 to 10 can be seen only when the earlier quads in the same place
        // are gone, so a frame is run before each new quad.
        frame.Frame();
        QuadCollisionAdd(&unit, &q0, &q1, &q2, &q3, eMATBG(m), door);
        EXPECT_EQ(m >= 8 && m <= 10 ? 0 : 1, CBgColliMgr::CheckCollision(&line, 1, COLORDER_11, 0)) << m;
    }
}

TEST_F(BgColliTest, HeightIsTheFloorWithinAHundredUnitsBelow)
{
    Load({OnePart(0, {FloorSquare(0, 0, 2, 10)}), OnePart(5, {FloorSquare(30, 0, -1, 5)})});
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    CBgColliMgr::CreateBgCollision(110, 1, nullptr);
    struct Case {
        KfVectorNNGL at;
        int order, hit;
        float height;
    };
    // The reach includes its limit: from y = 102 the floor at 2 is exactly 100 below and is found,
    // from 152 it is 150 below and is not. From y = 1 the floor lies above and does not count.
    const Case cases[] = {
        {V(1, 32, 1), COLORDER_02, 1, 2.0f},  {V(1, 102, 1), COLORDER_02, 1, 2.0f},
        {V(1, 152, 1), COLORDER_02, 0, 0.0f}, {V(1, 1, 1), COLORDER_02, 0, 0.0f},
        {V(30, 10, 0), COLORDER_08, 1, -1.0f}, {V(30, 10, 0), COLORDER_02, 0, 0.0f},
    };
    for (const Case& c : cases) {
        float h = 12345.0f;
        KfVectorNNGL at = c.at;
        EXPECT_EQ(c.hit, CBgColliMgr::GetHeight(&h, &at, eColOrder(c.order))) << c.at.y << " order " << c.order;
        if (c.hit) {
            EXPECT_NEAR(c.height, h, 1e-5);
        } else {
            // A caller must go by the return value, since its old height is lost even on a miss.
            EXPECT_NE(12345.0f, h) << "the height is written whatever the result";
        }
    }
}

// ---- Swept spheres ---------------------------------------------------------------------

TEST_F(BgColliTest, SweptSpheresTouchAsTheirProbeAndBackFaceFlagsSay)
{
    Load({OnePart(1, {WallFacingPlusZ(0, 5)})});
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    // S goes in as the sphere's centre and P as the second point. The expected contact, sphere and
    // fraction matter only in rows with hit set to 1.
    struct Case {
        const char* what;
        KfVectorNNGL S, P;
        unsigned faceProbe, backFace;
        int hit;
        KfVectorNNGL inter = V(0, 0, 0), sphere = V(0, 0, 0);
        float fraction = 0;
    };
    const KfVectorNNGL origin = V(0, 0, 0);
    // The radius is 1. With S and P on opposite sides the fraction is 0 and the sphere is set one
    // radius off the wall on P's side, so P at -0.5 gives -1. With both on one side the fraction
    // is P's distance over the radius, 0.5 / 1, and a touch from the front needs the probe. In the
    // sweep along the wall the contact lies under S and the sphere stays at P.
    const Case cases[] = {
        {"ends 0.5 behind, no probe", V(0, 0, 5), V(0, 0, -0.5f), 0, 0, 1, origin, V(0, 0, -1), 0.0f},
        {"ends 0.5 behind, probe", V(0, 0, 5), V(0, 0, -0.5f), 1, 0, 1, origin, V(0, 0, -1), 0.0f},
        {"ends 0.5 behind, back faces skipped", V(0, 0, 5), V(0, 0, -0.5f), 1, 1, 0},
        {"starts behind, comes to the front", V(0, 0, -0.5f), V(0, 0, 5), 1, 0, 1, origin, V(0, 0, 1), 0.0f},
        {"stays 0.5 in front, no probe", V(0, 0, 5), V(0, 0, 0.5f), 0, 0, 0},
        {"stays 0.5 in front, probe", V(0, 0, 5), V(0, 0, 0.5f), 1, 0, 1, origin, V(0, 0, 1), 0.5f},
        {"stays 1.5 in front", V(0, 0, 5), V(0, 0, 1.5f), 1, 0, 0},
        {"stays 0.5 behind, no probe", V(1, 1, -5), V(1, 1, -0.5f), 0, 0, 1, V(1, 1, 0), V(1, 1, -1), 0.5f},
        {"beside the wall", V(8, 0, 5), V(8, 0, -0.5f), 1, 0, 0},
        {"along the wall, 0.5 in front", V(-3, 0, 0.5f), V(3, 0, 0.5f), 1, 0, 1, V(-3, 0, 0), V(3, 0, 0.5f), 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With one wall there is nothing to choose between, so first contact and nearest contact
        // must give the same answer.
        for (bool nearest : {false, true}) {
            IzCollisionSphere s;
            s.center = c.S;
            s.radius = 1;
            // The mode vector works as a switch by being null or not; the odd values show that
            // nothing is stored in it.
            KfVectorNNGL P = c.P, mode = V(7, 7, 7);
            ASSERT_EQ(c.hit, CBgColliMgr::CheckCollision(&s, &P, c.faceProbe, nearest ? &mode : nullptr,
                                                         COLORDER_03, c.backFace));
            EXPECT_TRUE(Near(mode, V(7, 7, 7), 0)) << "the mode vector is not written";
            if (!c.hit)
                continue;
            EXPECT_TRUE(Near(CBgColliMgr::GetInterPos(), c.inter, 1e-5));
            EXPECT_TRUE(Near(CBgColliMgr::GetPosSphere(), c.sphere, 1e-5));
            EXPECT_TRUE(Near(CBgColliMgr::GetNorm(), V(0, 0, 1), 1e-6));
            EXPECT_EQ(1, sMaterialBG);
        }
        // The triangle routine alone, with its fraction.
        const CTriData& tri = Mesh(BgColliItemKey(110, 0))->m_Parts[0]->m_Tri[0];
        // The wall's strip makes two triangles that share a diagonal through the origin. Some rows
        // touch on that diagonal and others on one triangle alone, so both are tried.
        const CTriData& other = Mesh(BgColliItemKey(110, 0))->m_Parts[0]->m_Tri[1];
        IzCollisionSphere s;
        s.center = c.S;
        s.radius = 1;
        float fraction = -1;
        // A single bar runs both calls, where a double bar would skip the second after a touch.
        const int touched = CBgCollisionUtil::CheckTriSphere(&s, &c.P, &tri, &fraction, c.faceProbe, c.backFace) |
                            CBgCollisionUtil::CheckTriSphere(&s, &c.P, &other, &fraction, c.faceProbe, c.backFace);
        EXPECT_EQ(c.hit, touched);
        if (c.hit) {
            EXPECT_NEAR(c.fraction, fraction, 1e-6);
        }
    }
}

// Ties go opposite ways in the two modes: first contact stops at the lower key, while nearest lets
// a later mesh with an equal fraction take over.
TEST_F(BgColliTest, FirstContactTakesTheLowerKeyAndNearestTheSmallestFractionOrTheLater)
{
    IzCollisionSphere s;
    s.radius = 1;
    KfVectorNNGL mode = V(0, 0, 0);
    // Two walls both crossed: each contact has fraction 0.
    Load({OnePart(1, {WallFacingPlusZ(0, 5)}), OnePart(2, {WallFacingPlusZ(-2, 5)})});
    CBgColliMgr::CreateBgCollision(110, 1, nullptr);
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    s.center = V(0, 0, 5);
    // From z = 5 to -3 the sweep passes the walls at 0 and -2.
    KfVectorNNGL P = V(0, 0, -3);
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&s, &P, 1, nullptr, COLORDER_03, 0));
    EXPECT_EQ(1, sMaterialBG) << "first contact: the lower key";
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&s, &P, 1, &mode, COLORDER_03, 0));
    EXPECT_EQ(2, sMaterialBG) << "nearest, equal fractions: the later";
    EXPECT_TRUE(Near(sPosInter, V(0, 0, -2), 1e-5));
    // The second wall just out of reach behind P's end: its probe fraction is 0.9, the
    // crossed wall's 0; the nearest is the crossed one although it comes first.
    Load({OnePart(1, {WallFacingPlusZ(0, 5)}), OnePart(2, {WallFacingPlusZ(-2.4f, 5)})});
    // The meshes of the earlier bank are removed and made again, so that the second wall stands at
    // -2.4.
    CBgColliMgr::DestroyBgCollisionAll();
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    CBgColliMgr::CreateBgCollision(110, 1, nullptr);
    // The wall at -2.4 is 0.9 from this end, within the radius of 1, so it touches too, but with
    // fraction 0.9 against 0 for the crossed wall.
    P = V(0, 0, -1.5f);
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&s, &P, 1, &mode, COLORDER_03, 0));
    EXPECT_EQ(1, sMaterialBG);
    EXPECT_TRUE(Near(sPosInter, V(0, 0, 0), 1e-5));
    // The sphere test leaves the segment's fraction alone.
    IzCollisionLine line = Segment(V(0, 0, 5), V(0, 0, -5));
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&line, 1, COLORDER_03, 0));
    EXPECT_NEAR(0.5f, sLineIntersection, 1e-6);
    // This sweep does make contact, so an unchanged 0.5 shows that the two tests do not share the
    // fraction.
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&s, &P, 1, &mode, COLORDER_03, 0));
    EXPECT_NEAR(0.5f, sLineIntersection, 1e-6);
    // Nothing to meet: 0.
    CBgColliMgr::DestroyBgCollisionAll();
    EXPECT_EQ(0, CBgColliMgr::CheckCollision(&s, &P, 1, &mode, COLORDER_03, 0));
    EXPECT_EQ(0, CBgColliMgr::CheckCollision(&line, 1, COLORDER_03, 0));
}

TEST_F(BgColliTest, TheCameraIsKeptOutOfTheMeshes)
{
    CamCtrlNeighbours* world = CamCtrlMgr_GetNeighbours();
    const KfVectorNNGL from = V(0, 0, 5), to = V(0, 0, -0.5f);
    KfVectorNNGL contact = V(9, 9, 9);
    // With no mesh made the answer is 0 and the caller's contact vector keeps its values.
    EXPECT_EQ(0, world->CheckSweptSphere(&from, &to, 0.5f, &contact));
    EXPECT_TRUE(Near(contact, V(9, 9, 9), 0));
    // Every material is solid to the camera, water and the grenade-only ones too.
    for (int m : {1, 5, 8, 9, 10}) {
        Load({OnePart(m, {WallFacingPlusZ(0, 5)})});
        CBgColliMgr::DestroyBgCollisionAll();
        CBgColliMgr::CreateBgCollision(110, 0, nullptr);
        ASSERT_EQ(1, world->CheckSweptSphere(&from, &to, 0.5f, &contact)) << m;
        // The contact is the centre of the touching sphere, not the point on the wall: z = 0 plus
        // the radius of 0.5 on the side the camera came from.
        EXPECT_TRUE(Near(contact, V(0, 0, 0.5f), 1e-5)) << "half a unit in front of the wall";
    }
}

TEST(BgCollisionUtil, TriangleRoutines)
{
    // Counterclockwise seen from +z, to agree with n; the inside test depends on that match.
    const KfVectorNNGL tri[3] = {V(0, 0, 0), V(4, 0, 0), V(0, 4, 0)};
    const KfVectorNNGL n = V(0, 0, 1, 0);
    struct Inside {
        KfVectorNNGL p;
        int inside;
    };
    // Edges and corners count as inside. The slanted edge is x + y = 4, so (2, 2) is in and (2.01,
    // 2) is out.
    const Inside points[] = {{V(1, 1, 0), 1}, {V(2, 2, 0), 1}, {V(0, 0, 0), 1}, {V(4, 0, 0), 1},
                             {V(2, 0, 0), 1}, {V(2.01f, 2, 0), 0}, {V(-0.01f, 1, 0), 0}, {V(1, -1, 0), 0}};
    for (const Inside& c : points)
        EXPECT_EQ(c.inside, CBgCollisionUtil::IsTriangleInside(tri, &c.p, &n)) << c.p.x << ", " << c.p.y;
    const KfVectorNNGL flipped = V(0, 0, -1, 0);
    // The same point fails once the normal disagrees with the winding, so a caller must not turn
    // the normal before this test.
    EXPECT_EQ(0, CBgCollisionUtil::IsTriangleInside(tri, &points[0].p, &flipped));

    KfVectorNNGL out;
    CBgCollisionUtil::GetNormalVector(&out, &tri[0], &tri[1], &tri[2]);
    // The result is not made a unit vector: (4, 0, 0) x (0, 4, 0) has length 16, twice the
    // triangle's area.
    EXPECT_TRUE(Near(out, V(0, 0, 16), 0));

    IzCollisionLine line = Segment(V(1, 1, 2), V(1, 1, 1));
    KfVectorNNGL x = V(9, 9, 9);
    float t = 9;
    ASSERT_EQ(1, CBgCollisionUtil::CalcCrossPoint(&line, &tri[0], &n, &x, &t));
    // The segment drops from z = 2 to 1 and the plane is two such lengths away. A caller that
    // wants hits within the segment has to check the fraction itself.
    EXPECT_EQ(2.0f, t) << "not limited to the segment";
    EXPECT_TRUE(Near(x, V(1, 1, 0), 1e-6));
    EXPECT_EQ(1, CBgCollisionUtil::CalcCrossPoint(&line, &tri[0], &n, nullptr, nullptr));
    // Rises by just 0.00005 over its whole length, which counts as parallel to the plane: the
    // result is 0 and the point is left as it was.
    IzCollisionLine along = Segment(V(0, 0, 1), V(5, 5, 1.00005f));
    x = V(9, 9, 9);
    EXPECT_EQ(0, CBgCollisionUtil::CalcCrossPoint(&along, &tri[0], &n, &x, &t));
    EXPECT_TRUE(Near(x, V(9, 9, 9), 0));

    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL shift = V(10, 0, 0);
    KfTranslateMatrix(&m, &m, &shift);
    KfRotateMatrixY(&m, &m, 16384);
    KfVectorNNGL p1 = V(1, 0, 0), p2 = V(0, 0, 1), dir = V(1, 0, 0, 0);
    // Changes its arguments in place, turning first and shifting after: (1, 0, 0) becomes (0, 0,
    // -1) and then (10, 0, -1). The direction stops after the turn.
    CBgColliMgr::MoveInter(m, &p1, &p2, &dir);
    EXPECT_TRUE(Near(p1, V(10, 0, -1), 1e-6));
    EXPECT_TRUE(Near(p2, V(11, 0, 0), 1e-6));
    EXPECT_TRUE(Near(dir, V(0, 0, -1), 1e-6)) << "a direction is only turned";
}

} // namespace
