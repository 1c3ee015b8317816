// Enemy collision data: the writer's items read back through the cache, damaged items
// refused with one line, the cache's numbers; the shape builder against a
// double-precision placement of every shape on a posed figure, the direct shapes, the
// stage-6 boss's blended nodes and the shapes left out.
#include <cstring>

#include "game/player/collision/EnemyColliData.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/player/collision/CharaColliKit.h"

namespace {

// Follows enemy collision data from the writer's bytes to shapes placed in the world. Items go
// into bank 112 and Create reads them into a cache shared through static members and keyed by a
// number; SetNodeSubFunction then combines the cached shapes with a collision's matrix and a
// figure's node matrices. An item therefore has to be loaded and created before a set can be built
// from it, while triangles and props need no cached data. The expected positions are worked out
// separately in double precision by the helpers below. Each set that is built belongs to the test,
// which deletes it.
constexpr int kBank = 112;

std::string Bytes(const CkEncItem& item) { return CkEnemyCollisionBytes(item); }

// Overwrites bytes in place and leaves the length alone, so at plus the size of T must stay within
// the string. The type given by the caller decides how many bytes change: two for the record
// count, four for the node fields.
template <class T>
void Poke(std::string& bytes, size_t at, T value)
{
    memcpy(&bytes[at], &value, sizeof value);
}

// A pose that turns every node differently and spreads them apart.
KfMatrixNNGL Turned(int n)
{
    // Node 0 stays unturned at (0, 1, 0); node 3 moves to (0.3, 1.15, -0.6) with angles 3300, 6900
    // and -2100, where 65536 is a full turn. The same function poses the figure and feeds the
    // reference, so both sides see the same matrices.
    KfMatrixNNGL m = Translation(0.1f * float(n), 1.0f + 0.05f * float(n), -0.2f * float(n));
    KfRotateMatrixXYZ(&m, &m, 1100 * n, 2300 * n, -700 * n);
    return m;
}

// Leaves out the translation in entries 12 to 14, as corner and end vectors are relative to a
// shape's centre. Using Apply for them would add the position a second time.
D3 Rot(const KfMatrixNNGL& m, const D3& v)
{
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}

// W = P x N x T(offset) in double precision: the centre and the rotation part.
struct Placed {
    D3 centre;
    // Place writes just the nine rotation entries, so this is for Rot and not for Apply.
    KfMatrixNNGL rot;
};
// The offset goes through the node matrix first and the collision's matrix second; swapping them
// would turn the node's position wrongly. The rotation is the product of the two 3x3 parts, summed
// in double and stored as float.
Placed Place(const KfMatrixNNGL& p, const KfMatrixNNGL& n, const float* offset)
{
    const D3 centre = Apply(p, Apply(n, Of(offset)));
    KfMatrixNNGL r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) {
            double v = 0;
            for (int k = 0; k < 3; ++k)
                v += double(p.m[k * 4 + row]) * n.m[c * 4 + k];
            r.m[c * 4 + row] = float(v);
        }
    return {centre, r};
}

} // namespace

class CollisionFileTest : public CharaColliTest {
protected:
    // An item's place in the vector becomes its item number in the bank, which is what the tests
    // pass to Create.
    void LoadItems(const std::vector<std::string>& items)
    {
        std::vector<CkItem> list;
        for (const std::string& i : items)
            list.emplace_back("HCCL", i);
        ASSERT_EQ(1, frame.LoadBank(kBank, list));
    }
};

TEST_F(CollisionFileTest, TheWritersItemReadsBackShapeByShape)
{
    CkEncItem item = CkZakoCollision();
    // A record of another kind between them is read as its bare 24 bytes.
    CkEncShape bare;
    bare.kind = 9;
    bare.node = 3;
    // Placed after the first capsule and the sphere, so the records behind it read correctly only
    // if the reader steps over exactly 24 bytes.
    item.shapes.insert(item.shapes.begin() + 2, bare);
    const std::string bytes = Bytes(item);
    EnColliItemInfo info;
    ASSERT_EQ(1, EnColliCheckItem(bytes.data(), uint32_t(bytes.size()), &info, nullptr));
    EXPECT_EQ(bytes.size(), info.bytes);
    // A 16-byte header, then the records in order: 16 + 80 + 28 + 24 + 400 + 92 + 96 = 736. A
    // sphere is the bare 24 bytes plus one float.
    EXPECT_EQ(16u + 80 + 28 + 24 + 5 * 80 + 92 + 96, info.shapeEnd);

    LoadItems({bytes});
    CCollisionFileManage::Create(kBank, 0, 3);
    const CCollisionFileManage::EnemyCollision* e = CCollisionFileManage::GetEntry(3);
    ASSERT_NE(nullptr, e);
    ASSERT_EQ(int(item.shapes.size()), e->m_ShapeNum);
    EXPECT_EQ(CK_ZAKO_FIGURE_NODES, e->m_NodeNum);
    for (size_t i = 0; i < item.shapes.size(); ++i) {
        const CkEncShape& w = item.shapes[i];
        const auto& r = e->m_Shapes[i];
        EXPECT_EQ(w.kind, r.m_Kind) << i;
        EXPECT_EQ(w.node, r.m_Node) << i;
        EXPECT_TRUE(NearD(Of(r.m_Offset), Of(w.offset), 0)) << i;
        // Values copied from the item are compared with tolerance 0, derived ones with a small
        // tolerance. std::get throws when the record holds another alternative, so a kind paired
        // with the wrong record also fails.
        switch (w.kind) {
        case 1: {
            const auto& c = std::get<collision::CollisionCapsule>(r.m_Record);
            EXPECT_TRUE(NearD(Of(c.m_End1), Of(w.p[0]), 0));
            EXPECT_TRUE(NearD(Of(c.m_End2), Of(w.p[1]), 0));
            EXPECT_EQ(w.radius, c.m_Radius);
            EXPECT_NEAR(w.radius + (Of(w.p[1]) - Of(w.p[0])).Len() / 2, c.m_BoundRadius, 1e-6);
            EXPECT_TRUE(NearD(Of(c.m_BoundCenter), (Of(w.p[0]) + Of(w.p[1])) * 0.5, 1e-6));
            break;
        }
        case 2:
            EXPECT_EQ(w.radius, std::get<float>(r.m_Record));
            break;
        case 3: {
            // The stored sphere is the one the game would compute.
            collision::CollisionTri t = std::get<collision::CollisionTri>(r.m_Record);
            // Copied first, because GetTriCulling overwrites m_Culling in t and the stored values
            // would be lost.
            const collision::Culling stored = t.m_Culling;
            CCollisionUtl::GetTriCulling(&t);
            EXPECT_NEAR(t.m_Culling.m_Radius, stored.m_Radius, 1e-5);
            EXPECT_TRUE(NearD(Of(t.m_Culling.m_Center), Of(stored.m_Center), 1e-5));
            break;
        }
        case 4:
            EXPECT_TRUE(NearD(Of(std::get<collision::CollisionRect>(r.m_Record).m_A), Of(w.p[0]), 0));
            break;
        default:
            EXPECT_TRUE(std::holds_alternative<std::monostate>(r.m_Record)) << i;
        }
    }
    for (int n = 0; n < CK_ZAKO_FIGURE_NODES; ++n) {
        ASSERT_NE(nullptr, e->HitSe(n));
        EXPECT_EQ(item.hitSe[size_t(n)], *e->HitSe(n)) << n;
        // The table has four entries per node, the first of which is the node's own index.
        EXPECT_EQ(n, e->m_Node0[size_t(n) * 4]);
    }
    // Valid nodes are 0 to 51; the count itself and -1 both have to give null instead of reading
    // beside the table.
    EXPECT_EQ(nullptr, e->HitSe(CK_ZAKO_FIGURE_NODES));
    EXPECT_EQ(nullptr, e->HitSe(-1));
}

TEST_F(CollisionFileTest, DamagedItemsAreRefusedWithOneLine)
{
    const std::string good = Bytes(CkZakoCollision());
    // End of the shape records, 712 here as there is no bare record. Cutting the item at 704
    // leaves the last record eight bytes short.
    const size_t shapes = 16 + 80 + 28 + 5 * 80 + 92 + 96;
    std::string overlap = good, past = good, negative = good, outside = good, manyShapes = good;
    // The header fields damaged here are the node table's offset at 4, the node count at 8 and the
    // 16-bit record count at 14. An offset of 100 lies before 712, hence the overlap.
    Poke<int32_t>(overlap, 4, 100);                // node table inside the shape records
    Poke<int32_t>(past, 8, 1000);                  // 1000 nodes
    Poke<int32_t>(negative, 8, -1);
    Poke<int32_t>(outside, 4, -20);
    Poke<uint16_t>(manyShapes, 14, 40);            // records run on into the node table
    struct Case {
        std::string bytes;
        const char* why;
    };
    // The item cut inside its records has lost its node table too, yet the records are the
    // expected reason, so they have to be checked before the table.
    const Case cases[] = {
        {good.substr(0, 10), "shorter than its header"},
        {good.substr(0, shapes - 8), "shape records run past the item"},
        {manyShapes, "node table overlaps the shape records"},
        {overlap, "node table overlaps the shape records"},
        {past, "node table runs past the item"},
        {good.substr(0, good.size() - 1), "node table runs past the item"},
        {negative, "negative node count"},
        {outside, "node table outside the item"},
    };
    std::vector<std::string> items;
    for (const Case& c : cases)
        items.push_back(c.bytes);
    LoadItems(items);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A fresh capture for each case, so the newline count covers this one Create.
        IzErrorCapture capture;
        CCollisionFileManage::Create(kBank, int(i), int(i));
        const std::string text = capture.Take();
        EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
        char expect[128];
        snprintf(expect, sizeof expect, "enemy collision: bank %d item %d refused (%s)", kBank, int(i), cases[i].why);
        EXPECT_NE(std::string::npos, text.find(expect)) << text;
        EXPECT_EQ(nullptr, CCollisionFileManage::GetEntry(int(i)));
    }
}

TEST_F(CollisionFileTest, TheCacheKeepsItsFirstDataAndMissesAreLogged)
{
    CkEncItem one = CkZakoCollision(), two = CkZakoCollision();
    // One shape instead of nine, so the count read back tells which of the two items the cache
    // kept.
    two.shapes.resize(1);
    LoadItems({Bytes(one), Bytes(two), "not collision"});
    CCollisionFileManage::Create(kBank, 0, -1);
    EXPECT_TRUE(CCollisionFileManage::ms_List.empty()) << "-1 loads nothing";
    CCollisionFileManage::Create(kBank, 0, 4);
    CCollisionFileManage::Create(kBank, 1, 4);
    int count = 0;
    ASSERT_NE(nullptr, CCollisionFileManage::GetPtr(4, &count));
    EXPECT_EQ(int(one.shapes.size()), count);
    {
        IzErrorCapture capture(IZ_ERROR_OUTPUT_LEVEL_LOG);
        // Preset to a wrong value to show that a miss writes 0 and does not merely leave count
        // alone.
        count = 5;
        EXPECT_EQ(nullptr, CCollisionFileManage::GetPtr(6, &count));
        EXPECT_EQ(0, count);
        EXPECT_NE(std::string::npos, capture.Take().find("ENEMY NO [6] COLLISION MISS"));
    }
    {
        IzErrorCapture capture;
        CCollisionFileManage::Create(kBank, 9, 7); // no such item
        // The text is 13 bytes, shorter than the 16-byte header. That it is read at all shows that
        // the failed load before it did not occupy number 7.
        CCollisionFileManage::Create(kBank, 2, 7); // not readable
        const std::string text = capture.Take();
        EXPECT_NE(std::string::npos, text.find("bank 112 item 9 is no collision data")) << text;
        EXPECT_NE(std::string::npos, text.find("bank 112 item 2 refused")) << text;
    }
    CCollisionFileManage::DestroyAll();
    EXPECT_TRUE(CCollisionFileManage::ms_List.empty());
}

TEST_F(CollisionFileTest, HitShapeMakersMatchDoublePrecision)
{
    // MakeHitCapsule: bounding centre the middle, radius + half the length.
    const IzCollisionCapsule caps[] = {Cap(V(0, 0, 0), V(0, 4, 0), 1), Cap(V(1, -2, 3), V(-4, 5, 0.5f), 0.25f)};
    // The first capsule has length 4 and radius 1, so its bounding sphere has centre (0, 2, 0) and
    // radius 1 + 2 = 3.
    for (const IzCollisionCapsule& c : caps) {
        tagCapsule out;
        CCollisionUtl::MakeHitCapsule(&out, &c);
        const D3 mid = (Of(c.p0) + Of(c.p1)) * 0.5;
        EXPECT_TRUE(NearD(Of(out.m_BoundCenter), mid, 1e-6));
        EXPECT_NEAR(c.radius + (Of(c.p0) - mid).Len(), out.m_BoundRadius, 1e-5);
        EXPECT_EQ(c.radius, out.m_Radius);
    }
    // GetTriCulling: the circumcentre, equally far from all three corners.
    const float tris[][3][3] = {
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}, {0, -1, 4}}, {{0, 0, 0}, {10, 0, 0}, {5, 0.5f, 0}}};
    for (const auto& t : tris) {
        collision::CollisionTri tri;
        for (int k = 0; k < 3; ++k)
            tri.m_Pos[k] = V(t[k][0], t[k][1], t[k][2]);
        CCollisionUtl::GetTriCulling(&tri);
        float centre[3], radius;
        CkEncCircumsphere(t[0], t[1], t[2], centre, &radius);
        // The tolerance grows with the radius because a flat triangle has a distant centre: the
        // third one's lies at (5, -24.75, 0) with radius 25.25, where float rounding is larger
        // than for the first, with radius 1.414.
        EXPECT_TRUE(NearD(Of(tri.m_Culling.m_Center), Of(centre), 1e-3 * radius));
        EXPECT_NEAR(radius, tri.m_Culling.m_Radius, 1e-3 * radius);
    }
    // MakeHitRect under a rotation: corners c +- R A, c +- R B split along A.
    collision::CollisionRect rect;
    rect.m_A = V(1, 1, 0);
    rect.m_B = V(-1, 1, 0);
    rect.m_Culling[0].m_Center = V(0, 0.5f, 0);
    rect.m_Culling[0].m_Radius = 1.2f;
    rect.m_Culling[1].m_Center = V(0, -0.5f, 0);
    rect.m_Culling[1].m_Radius = 1.3f;
    // Angle 0 checks the split into triangles by itself; 9000, about 49 degrees, adds the rotation
    // of the corners.
    for (int angle : {0, 9000}) {
        KfMatrixNNGL r;
        KfUnitMatrix(&r);
        KfRotateMatrixY(&r, &r, angle);
        const KfVectorNNGL c = V(3, 0, -1);
        tagRect out;
        CCollisionUtl::MakeHitRect(&out, &c, &rect, &r);
        const D3 a = Rot(r, Of(rect.m_A)), b = Rot(r, Of(rect.m_B)), cc = Of(c);
        // Both triangles share the diagonal from c + A to c - A and differ in the middle corner.
        // Unturned, the first is (4, 1, -1), (2, 1, -1), (2, -1, -1), and the second has (4, -1,
        // -1) in the middle.
        const D3 want1[3] = {cc + a, cc + b, cc - a}, want2[3] = {cc + a, cc - b, cc - a};
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(NearD(Of(out.m_Tri1[k]), want1[k], 1e-5)) << angle;
            EXPECT_TRUE(NearD(Of(out.m_Tri2[k]), want2[k], 1e-5)) << angle;
        }
        // This centre lies on the y axis, so the turn leaves it alone and both angles expect (3,
        // -0.5, -1). The two radii differ so that swapped bounds would show.
        EXPECT_TRUE(NearD(Of(out.m_Bound2.center), cc + Rot(r, {0, -0.5, 0}), 1e-5));
        EXPECT_EQ(1.3f, out.m_Bound2.radius);
    }
}

TEST_F(CollisionFileTest, ThePosedFiguresShapesSitWhereTheirNodesPutThem)
{
    LoadZako();
    PoseFigure(Turned);
    KfMatrixNNGL p = Translation(4, 0, -3);
    KfRotateMatrixY(&p, &p, 5000);
    IzCollisionCapsule cap = Cap(V(0, 0, 0), V(0, 1, 0), 0.5f);
    HyObject3D* model = figure;
    LoggingCollision zako("zako", &p, &cap, &model, &figureShot, 0);
    // The last argument picks the cached data, here number 0 as filled by LoadZako. The result is
    // a new set that the caller deletes.
    tagPartsCollision* set = CCollisionUtl::SetNodeSubFunction(&zako, figure, figureShot, 0);
    ASSERT_NE(nullptr, set);
    const CkEncItem item = CkZakoCollision();
    ASSERT_EQ(int(item.shapes.size()), set->m_Num);
    EXPECT_EQ(1, set->m_bPos);
    EXPECT_EQ(0, set->m_bDirect);
    EXPECT_TRUE(NearD(Of(set->m_Pos), {0, 0, 0}, 0)) << "node 0 of a model without data";
    for (int i = 0; i < set->m_Num; ++i) {
        const CkEncShape& w = item.shapes[size_t(i)];
        const tagHitPart& part = set->m_pParts[i];
        EXPECT_EQ(w.kind, part.m_Kind);
        EXPECT_EQ(w.node, part.m_Node);
        ASSERT_NE(nullptr, part.m_pHitSe);
        EXPECT_EQ(item.hitSe[size_t(w.node)], *part.m_pHitSe);
        const Placed at = Place(p, Turned(w.node), w.offset);
        switch (w.kind) {
        case HITPART_CAPSULE: {
            const tagCapsule& c = part.Capsule();
            EXPECT_TRUE(NearD(Of(c.m_End1), at.centre + Rot(at.rot, Of(w.p[0])), 1e-4));
            EXPECT_TRUE(NearD(Of(c.m_End2), at.centre + Rot(at.rot, Of(w.p[1])), 1e-4));
            EXPECT_TRUE(NearD(Of(c.m_Segment.origin), Of(c.m_End1), 0));
            // The direction is the whole vector from one end to the other, not a unit vector, so a
            // parameter of 1 along the segment is m_End2.
            EXPECT_TRUE(NearD(Of(c.m_Segment.direction), Of(c.m_End2) - Of(c.m_End1), 1e-6));
            EXPECT_TRUE(NearD(Of(c.m_BoundCenter), at.centre, 1e-4)) << "the ends are symmetric about the centre";
            EXPECT_EQ(w.radius, c.m_Radius);
            break;
        }
        case HITPART_SPHERE:
            EXPECT_TRUE(NearD(Of(part.Sphere().center), at.centre, 1e-4));
            EXPECT_EQ(w.radius, part.Sphere().radius);
            break;
        case HITPART_TRI:
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(NearD(Of(part.Tri().m_Pos[k]), at.centre + Rot(at.rot, Of(w.p[k])), 1e-4));
            break;
        case HITPART_RECT:
            // p[1] is the rectangle's B vector, which gives the middle corner of each triangle:
            // plus B in the first, minus B in the second.
            EXPECT_TRUE(NearD(Of(part.Rect().m_Tri1[1]), at.centre + Rot(at.rot, Of(w.p[1])), 1e-4));
            EXPECT_TRUE(NearD(Of(part.Rect().m_Tri2[1]), at.centre - Rot(at.rot, Of(w.p[1])), 1e-4));
            break;
        }
    }
    delete set;

    // Without a model (the grenade's marker) the nodes are unit matrices.
    LoggingCollision grenade("grenade", &p, nullptr, CHARACOLLI_MODEL_MARKER, nullptr, 0);
    set = CCollisionUtl::SetNodeSubFunction(&grenade, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(0, set->m_bPos);
    // Shape 1 is the head sphere. With unit nodes its centre is the collision's matrix applied to
    // the offset alone.
    EXPECT_TRUE(NearD(Of(set->m_pParts[1].Sphere().center), Apply(p, Of(item.shapes[1].offset)), 1e-5));
    delete set;
}

TEST_F(CollisionFileTest, TheDirectShapesAreTheCollisionsOwn)
{
    KfVectorNNGL a = V(0, 0, 0), b = V(2, 0, 0), c = V(0, 2, 0);
    LoggingCollision tri("tri", &a, &b, &c);
    tagPartsCollision* set = CCollisionUtl::SetNodeSubFunction(&tri, nullptr, nullptr, CHARACOLLI_KIND_TRIANGLE);
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(1, set->m_Num);
    EXPECT_EQ(HITPART_TRI3, set->m_pParts[0].m_Kind);
    EXPECT_EQ(nullptr, set->m_pParts[0].m_pHitSe);
    EXPECT_TRUE(NearD(Of(set->m_pParts[0].Tri().m_BoundCenter), {1, 1, 0}, 1e-6));
    EXPECT_NEAR(std::sqrt(2.0), set->m_pParts[0].Tri().m_BoundRadius, 1e-6);
    // The set's position is the corners' average, (2/3, 2/3, 0), while the bounding centre above
    // is the circumcentre, (1, 1, 0). The two must not be exchanged.
    EXPECT_TRUE(NearD(Of(set->m_Pos), {2.0 / 3, 2.0 / 3, 0}, 1e-6));
    EXPECT_EQ(1, set->m_bPos);
    EXPECT_EQ(1, set->m_bDirect);
    delete set;

    IzCollisionCapsule cap = Cap(V(0, 0, 0), V(0, 4, 0), 1);
    LoggingCollision prop("prop", &cap, CHARACOLLI_KIND_PROP);
    set = CCollisionUtl::SetNodeSubFunction(&prop, nullptr, nullptr, CHARACOLLI_KIND_PROP);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(HITPART_CAPSULE, set->m_pParts[0].m_Kind);
    EXPECT_EQ(0, set->m_pParts[0].m_Node);
    EXPECT_TRUE(NearD(Of(set->m_pParts[0].Capsule().m_BoundCenter), {0, 2, 0}, 0));
    EXPECT_EQ(3.0f, set->m_pParts[0].Capsule().m_BoundRadius);
    EXPECT_TRUE(NearD(Of(set->m_Pos), {0, 2, 0}, 0));
    delete set;
}

// The stage-6 boss's shapes on nodes 77 and 78 hang from node 6, further apart the more
// the two nodes have turned from each other.
TEST_F(CollisionFileTest, TheStage6BossBlendsItsTwoNodesShapes)
{
    CkEncItem item;
    // Enough nodes for 77 and 78 to exist both in the item and in the pose.
    item.nodes = 80;
    for (int node : {77, 78}) {
        CkEncShape s;
        s.kind = HITPART_SPHERE;
        s.node = node;
        s.radius = 1;
        item.shapes.push_back(s);
    }
    LoadItems({Bytes(item)});
    CCollisionFileManage::Create(kBank, 0, CHARACOLLI_KIND_ST6BOSS);
    std::vector<KfMatrixNNGL> nodes(80, Translation(0, 0, 0));
    nodes[6] = Translation(5, 20, 0);
    HyNnMatrixShot shot{80, 0, nodes.data(), nullptr, nullptr, nullptr};
    HyObject3D* model = new HyObject3D;
    HyNnMatrixShot* shotHandle = &shot;
    KfMatrixNNGL p = Translation(0, 0, 0);
    LoggingCollision boss("boss", &p, nullptr, &model, &shotHandle, CHARACOLLI_KIND_ST6BOSS);
    struct Case {
        int turn; // node 78 about x, in 16-bit units
        double near, far;
    };
    // Node 6 is at (5, 20, 0), so both centres lie 11 below it and 8 to either side in z. A
    // quarter turn, 16384, widens that to 10, and a half turn brings it back to 8.
    const Case cases[] = {{0, -8, 8}, {16384, -10, 10}, {32768, -8, 8}};
    for (const Case& c : cases) {
        // Starts again from the unit matrix, as the turns would otherwise add up from case to
        // case.
        KfUnitMatrix(&nodes[78]);
        KfRotateMatrixX(&nodes[78], &nodes[78], c.turn);
        tagPartsCollision* set = CCollisionUtl::SetNodeSubFunction(&boss, model, &shot, CHARACOLLI_KIND_ST6BOSS);
        ASSERT_NE(nullptr, set);
        ASSERT_EQ(2, set->m_Num);
        EXPECT_TRUE(NearD(Of(set->m_pParts[0].Sphere().center), {5, 9, c.near}, 1e-4)) << c.turn;
        EXPECT_TRUE(NearD(Of(set->m_pParts[1].Sphere().center), {5, 9, c.far}, 1e-4)) << c.turn;
        delete set;
    }
    // Nodes the pose does not have leave those shapes out.
    shot.nodeCount = 78;
    // A count of 78 covers nodes 0 to 77, so just node 78 is absent, yet both shapes drop out
    // because their placement needs the pair. With no shape left the answer is null and not an
    // empty set.
    EXPECT_EQ(nullptr, CCollisionUtl::SetNodeSubFunction(&boss, model, &shot, CHARACOLLI_KIND_ST6BOSS));
    // This model is the test's own; TearDown destroys only the fixture's figure.
    model->Destroy();
}

TEST_F(CollisionFileTest, ShapesOfOtherKindsOrMissingNodesAreLeftOut)
{
    CkEncItem item = CkZakoCollision();
    CkEncShape bare;
    bare.kind = 7;
    item.shapes.insert(item.shapes.begin(), bare);
    item.shapes[3].node = 60; // past the 52 nodes of the figure's pose
    CkEncItem noNodes = CkZakoCollision();
    noNodes.nodes = 0;
    LoadItems({Bytes(item), Bytes(noNodes)});
    CCollisionFileManage::Create(kBank, 0, 1);
    CCollisionFileManage::Create(kBank, 1, 2);
    PoseFigure(Turned);
    KfMatrixNNGL p = Translation(0, 0, 0);
    HyObject3D* model = figure;
    LoggingCollision zako("zako", &p, nullptr, &model, &figureShot, 1);
    // The same collision is asked for numbers 1, 2 and 30 in this test: the argument selects the
    // data, not the kind the collision was made with.
    tagPartsCollision* set = CCollisionUtl::SetNodeSubFunction(&zako, figure, figureShot, 1);
    ASSERT_NE(nullptr, set);
    // Ten records less the kind 7 one and the one on node 60 leave eight, packed without gaps.
    EXPECT_EQ(int(item.shapes.size()) - 2, set->m_Num);
    for (int i = 0; i < set->m_Num; ++i)
        EXPECT_NE(60, set->m_pParts[i].m_Node);
    EXPECT_EQ(CK_ZAKO_BODY_NODE, set->m_pParts[0].m_Node) << "the bare record is not a shape";
    delete set;
    // Data without nodes: no hit sound kinds.
    set = CCollisionUtl::SetNodeSubFunction(&zako, figure, figureShot, 2);
    // A node count of 0 in the item removes the hit sounds but not the shapes, so a set is still
    // built.
    ASSERT_NE(nullptr, set);
    for (int i = 0; i < set->m_Num; ++i)
        EXPECT_EQ(nullptr, set->m_pParts[i].m_pHitSe);
    delete set;
    // No data for the number: no set.
    EXPECT_EQ(nullptr, CCollisionUtl::SetNodeSubFunction(&zako, figure, figureShot, 30));
}

TEST_F(CollisionFileTest, TheStage3BossQueuesEachCapsuleItBuilds)
{
    StandingZako();
    // The zako's item is cached a second time under the boss's number, so the nine shapes are
    // known and only the number differs.
    CCollisionFileManage::Create(ST1SCENERY_BANK, ST1SCENERY_ZAKO_COLLISION, CHARACOLLI_KIND_ST3BOSS);
    KfMatrixNNGL p = Translation(0, 0, 0);
    HyObject3D* model = figure;
    LoggingCollision boss("boss", &p, nullptr, &model, &figureShot, CHARACOLLI_KIND_ST3BOSS);
    tagPartsCollision* set = CCollisionUtl::SetNodeSubFunction(&boss, figure, figureShot, CHARACOLLI_KIND_ST3BOSS);
    ASSERT_NE(nullptr, set);
    // One request for each of the six capsules; the sphere, the triangle and the rectangle add
    // none. They are queued while the set is being built, without a scan.
    ASSERT_EQ(6u, attack->m_Request.size()) << "body, waist and four limbs";
    const CAttackRequest& r = attack->m_Request[0];
    EXPECT_EQ(ATKTYPE_ST3BOSS, r.m_Type);
    EXPECT_EQ(0, r.m_Owner);
    // The request has to carry the placed ends exactly, hence the tolerance of 0 against the set's
    // first part.
    EXPECT_TRUE(NearD(Of(r.capsule.p1), Of(set->m_pParts[0].Capsule().m_End1), 0));
    EXPECT_TRUE(NearD(Of(r.capsule.p2), Of(set->m_pParts[0].Capsule().m_End2), 0));
    EXPECT_EQ(0.45f, r.capsule.radius);
    delete set;
    // Empties the queue the build has filled, so no request is left when the fixture closes.
    attack->DestroyAttackList();
}
