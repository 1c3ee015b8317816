// Meshes built from collision items written by the content kit: markers and part
// spheres, the strip window and its winding, boxes on the 2-unit grid, placement; the
// refusal of damaged items; the keys of all four kinds of mesh, their reuse, the quads'
// end of frame and the limits of moving meshes and quads.
#include "tests/game/player/collision/BgColliKit.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using Tri = std::array<CkBgcPoint, 3>;

// Copies the corners out of a built part in stored order, so a test can check both the sequence of
// triangles and the winding of each one.
std::vector<Tri> TrianglesOf(const CMeshDevide& part)
{
    std::vector<Tri> out;
    for (const CTriData& t : part.m_Tri)
        out.push_back({CkBgcPoint{t.m_Pos[0].x, t.m_Pos[0].y, t.m_Pos[0].z},
                       CkBgcPoint{t.m_Pos[1].x, t.m_Pos[1].y, t.m_Pos[1].z},
                       CkBgcPoint{t.m_Pos[2].x, t.m_Pos[2].y, t.m_Pos[2].z}});
    return out;
}

// Compares with exact equality and in order: a triangle with two corners swapped counts as
// different. Exact floats are fair here because the callers use whole-number points, either
// unplaced or shifted by a whole number.
bool Same(const std::vector<Tri>& a, const std::vector<Tri>& b)
{
    // Has to come before the loop, which indexes b by the size of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (a[i][k].x != b[i][k].x || a[i][k].y != b[i][k].y || a[i][k].z != b[i][k].z)
                return false;
    return true;
}

// Distinct points that never lie on one line, so every triple has an area.
CkBgcPoint Pt(int i) { return {float(i), float(i * i % 7), float(i * i * i % 11)}; }

// Builds the same two-part item with and without the marker. With it, part spheres come from the
// item and are moved with the placement; without it, m_NoPartSphere and every m_AllTest are 1 and
// the part spheres stay zero.
TEST_F(BgColliTest, MarkerGivesPartSpheresAndItsAbsenceTestsEveryPart)
{
    for (bool marker : {true, false}) {
        SCOPED_TRACE(marker ? "marker" : "no marker");
        CkBgcItem item;
        item.marker = marker;
        CkBgcPart a, b;
        a.material = 3;
        a.strips = {CkBgcPlainStrip(FloorSquare(0, 0, 0, 1))};
        b.material = 5;
        b.strips = {CkBgcPlainStrip(FloorSquare(10, 0, 0, 1))};
        item.groups = {{a}, {}, {b}}; // an empty group carries nothing
        // Fits the copies held in item.groups. The locals a and b keep their unfitted spheres, so
        // the sphere checks below read from the item and use a and b for the material alone.
        CkBgcFitBounds(item);
        Load({item});
        const KfVectorNNGL at = V(0, 2, 0);
        CBgColliMgr::CreateBgCollision(110, 0, &at);
        const CBgColliSub* m = Mesh(BgColliItemKey(110, 0));
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(marker ? 0 : 1, m->m_NoPartSphere);
        // The placement lifts the centre by 2, while the radius has to come through unchanged to
        // the last bit.
        EXPECT_TRUE(Near(m->m_Center, V(item.centre[0], item.centre[1] + 2, item.centre[2]), 1e-5));
        EXPECT_EQ(item.radius, m->m_Radius);
        // Three groups give two parts: the mesh keeps one flat list, so group 2 of the item lands
        // at index 1.
        ASSERT_EQ(2u, m->m_Parts.size());
        for (int p = 0; p < 2; ++p) {
            const CMeshDevide& part = *m->m_Parts[size_t(p)];
            const CkBgcPart& want = p == 0 ? a : b;
            EXPECT_EQ(marker ? 0 : 1, part.m_AllTest);
            if (marker) {
                const CkBgcPart& fitted = item.groups[p == 0 ? 0 : 2][0];
                EXPECT_TRUE(Near(part.m_Center, V(fitted.sphere[0], fitted.sphere[1] + 2, fitted.sphere[2]), 1e-5));
                EXPECT_EQ(fitted.sphere[3], part.m_Radius);
            } else {
                // Tolerance 0 shows that the placement is not applied to an unused sphere; a moved
                // one would sit at y = 2.
                EXPECT_TRUE(Near(part.m_Center, V(0, 0, 0), 0));
                EXPECT_EQ(0.0f, part.m_Radius);
            }
            ASSERT_EQ(2u, part.m_Tri.size());
            for (const CTriData& t : part.m_Tri) {
                EXPECT_EQ(want.material, t.m_Material);
                EXPECT_TRUE(Near(t.m_Norm, V(0, 1, 0), 1e-6));
                EXPECT_EQ(2.0f, t.m_Pos[0].y);
            }
        }
        // Frees the key for the next pass, since CreateBgCollision builds nothing over a key
        // already taken.
        CBgColliMgr::DestroyBgCollisionAll();
    }
}

// Each point slides into a window of the latest three. A triangle comes out for each point of an
// entry from index 2 on, and the parity of the entry's index, not of the point count, decides the
// winding.
TEST_F(BgColliTest, StripsWindTheirTrianglesThroughTheWindow)
{
    const CkBgcPoint A = Pt(1), B = Pt(2), C = Pt(3), D = Pt(4), E = Pt(5), F = Pt(6);
    struct Case {
        const char* what;
        std::vector<CkBgcStrip> strips;
        std::vector<Tri> want;
    };
    // An entry holds n + 1 points. With {D, E, F} at index 3 the windows are BCD, CDE and DEF, and
    // the odd index swaps the first two corners of all three: CBD, DCE, EDF. At index 2 nothing is
    // swapped. In the last case A, B, C and D fill the window at indices 0 and 1 without output,
    // so the first triangle is CDE.
    const Case cases[] = {
        {"four points", {{{A}, {B}, {C}, {D}}}, {{A, B, C}, {C, B, D}}},
        {"two points", {{{A}, {B}}}, {}},
        {"empty strip", {{}}, {}},
        {"n = 2 at index 3 winds odd thrice", {{{A}, {B}, {C}, {D, E, F}}}, {{A, B, C}, {C, B, D}, {D, C, E}, {E, D, F}}},
        {"n = 2 at index 2 winds even thrice", {{{A}, {B}, {C, D, E}}}, {{A, B, C}, {B, C, D}, {C, D, E}}},
        {"a strip starts on its own points", {{{A}, {B}, {C}}, {{D}, {E}, {F}}}, {{A, B, C}, {D, E, F}}},
        {"short strips between make nothing", {{{A}, {B}}, {{C}}, {{D}, {E}, {F}}}, {{D, E, F}}},
        {"a first entry of several points", {{{A, B, C}, {D}, {E}}}, {{C, D, E}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool marker : {true, false}) {
            CkBgcItem item;
            item.marker = marker;
            CkBgcPart part;
            part.strips = c.strips;
            item.groups = {{part}};
            CkBgcFitBounds(item);
            Load({item});
            // Clears the mesh of the previous pass; otherwise its key would still be taken and the
            // old triangles would be compared with the new case.
            CBgColliMgr::DestroyBgCollisionAll();
            CBgColliMgr::CreateBgCollision(110, 0, nullptr);
            const CBgColliSub* m = Mesh(BgColliItemKey(110, 0));
            ASSERT_NE(nullptr, m);
            // Holds for the cases without triangles too: a part whose strips yield nothing is
            // still kept, with an empty list.
            ASSERT_EQ(1u, m->m_Parts.size());
            EXPECT_TRUE(Same(c.want, TrianglesOf(*m->m_Parts[0]))) << TrianglesOf(*m->m_Parts[0]).size();
        }
    }
}

TEST_F(BgColliTest, BoxesAreHalfUnitsTruncatedTowardZeroAndAreaLessTrianglesAreLeftOut)
{
    // The expected min and max are grid cells, not units: each coordinate is halved and the
    // fraction dropped.
    struct Case {
        Tri t;
        int min[3], max[3];
    };
    // In the second case x runs from -4.1 to -2.0, halved to -2.05 and -1.0, giving cells -2 to
    // -1; y = -1.9 halves to -0.95 and gives 0. Rounding down would give -1 there. Cell 0
    // therefore takes in everything strictly between -2 and 2, twice the width of the other cells,
    // as the third case shows on all axes.
    const Case cases[] = {
        {{{{-1.5f, 0, 0.5f}, {3.9f, 0, 0.5f}, {0, 2, 0.5f}}}, {0, 0, 0}, {1, 1, 0}},
        {{{{-4.1f, -2.5f, -0.5f}, {-2.0f, -1.9f, -0.5f}, {-3, -2.2f, 5}}}, {-2, -1, 0}, {-1, 0, 2}},
        {{{{-1.99f, -1.99f, -1.99f}, {1.99f, -1.99f, -1.99f}, {0, 1.99f, 1.99f}}}, {0, 0, 0}, {0, 0, 0}},
        {{{{-2.0f, 0, 0}, {2.0f, 0, 0}, {0, 7.9f, 1}}}, {-1, 0, 0}, {1, 3, 0}},
    };
    std::vector<CkBgcPoint> strip;
    CkBgcItem item;
    CkBgcPart part;
    for (const Case& c : cases)
        part.strips.push_back({{c.t[0]}, {c.t[1]}, {c.t[2]}});
    // Triangles without area: a repeated point and three points on a line.
    part.strips.push_back({{Pt(1)}, {Pt(1)}, {Pt(2)}});
    part.strips.push_back({{{0, 0, 0}}, {{1, 1, 1}}, {{2, 2, 2}}});
    item.groups = {{part}};
    CkBgcFitBounds(item);
    Load({item});
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    const CBgColliSub* m = Mesh(BgColliItemKey(110, 0));
    ASSERT_NE(nullptr, m);
    const auto& tris = m->m_Parts[0]->m_Tri;
    // Each strip of three points makes one triangle, in order, and the two without area come last.
    // So exactly the cases remain, and index i means the same in both lists.
    ASSERT_EQ(std::size(cases), tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(cases[i].min[k], tris[i].m_Min[k]);
            EXPECT_EQ(cases[i].max[k], tris[i].m_Max[k]);
        }
        // A normal of unit length needs a cross product that isn't zero, which the triangles
        // without area can't supply.
        EXPECT_NEAR(1.0, std::hypot(tris[i].m_Norm.x, tris[i].m_Norm.y, tris[i].m_Norm.z), 1e-6);
    }
}

// A static mesh has its placement worked into the triangles at creation. A moving mesh keeps the
// item's coordinates and carries a matrix beside them, so moving it means replacing the matrix.
TEST_F(BgColliTest, PlacementTurnsAboutYThenMovesAndMovingMeshesKeepTheirOwnCoordinates)
{
    Load({OnePart(1, {{{1, 0, 0}, {1, 0, -1}, {2, 1, 0}}})});
    const KfVectorNNGL at = V(10, 20, 30);
    const int key = CBgColliMgr::CreateBgCollisionMulti(110, 0, &at, 16384, nullptr);
    ASSERT_EQ(BgColliItemKey(110, 0), key);
    // A quarter turn about y takes (x, y, z) to (z, y, -x).
    const CTriData& t = Mesh(key)->m_Parts[0]->m_Tri[0];
    // The point (1, 0, 0) turns to (0, 0, -1) and then moves by (10, 20, 30) to (10, 20, 29).
    // Moving first and turning afterwards would give (30, 20, -11).
    EXPECT_TRUE(Near(t.m_Pos[0], V(10, 20, 29), 1e-5));
    EXPECT_TRUE(Near(t.m_Pos[1], V(9, 20, 29), 1e-5));
    EXPECT_TRUE(Near(t.m_Pos[2], V(10, 21, 28), 1e-5));
    EXPECT_EQ(0, Mesh(key)->m_Move);

    KfMatrixNNGL place;
    KfUnitMatrix(&place);
    KfTranslateMatrix(&place, &place, &at);
    const int moving = CBgColliMgr::CreateMoveBgCollision(110, 0, &place, nullptr);
    ASSERT_EQ(BGCOLLI_KEY_MOVE, moving);
    const CBgColliSub* m = Mesh(moving);
    EXPECT_EQ(1, m->m_Move);
    EXPECT_EQ(nullptr, m->m_pHitMsg);
    // Still the item's own point, with tolerance 0, although the matrix passed in shifts by (10,
    // 20, 30).
    EXPECT_TRUE(Near(m->m_Parts[0]->m_Tri[0].m_Pos[0], V(1, 0, 0), 0));
    EXPECT_EQ(0, memcmp(&place, &m->m_Matrix, sizeof place));
    KfMatrixNNGL moved;
    KfUnitMatrix(&moved);
    CBgColliMgr::MoveBg(moving, &moved);
    // MoveBg replaces the matrix as a whole. Were it combined with the old one, the shift of place
    // would remain.
    EXPECT_EQ(0, memcmp(&moved, &m->m_Matrix, sizeof moved));
    CBgColliMgr::MoveBg(moving + 1, &place); // no such mesh: nothing
    EXPECT_EQ(0, memcmp(&moved, &m->m_Matrix, sizeof moved));
}

// Every count in the item has to be checked against the bytes that are left before it is used. A
// bad item leaves no partial mesh in the list, and each attempt to create it logs one line.
TEST_F(BgColliTest, DamagedItemsAreRefusedWholeWithOneLine)
{
    const std::string good = CkBgCollisionBytes(OnePart(2, {FloorSquare(0, 0, 0, 1), FloorSquare(4, 0, 0, 1)}));
    // Takes the bytes by value, so each case changes a copy and good stays whole for the cases
    // after it and for the neighbour.
    auto withWord = [](std::string bytes, size_t word, int32_t v) {
        memcpy(&bytes[word * 4], &v, 4);
        return bytes;
    };
    // Words of `good`: 0 marker, 1-4 header, 5 groups, 6 parts, 7 material, 8-11 sphere,
    // 12 strips, 13 entries, 14 n of the first entry.
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The huge counts also probe the arithmetic: 1 << 30 entries of 4 or 12 bytes come to a
    // multiple of 2^32, so a size worked out in 32 bits would wrap to a small number and seem to
    // fit.
    std::vector<Case> cases = {
        {"empty", ""},
        {"marker alone", good.substr(0, 4)},
        {"negative group count", withWord(good, 5, -1)},
        {"group count past the end", withWord(good, 5, 0x7FFFFFFF)},
        {"part count past the end", withWord(good, 6, 1000)},
        {"strip count past the end", withWord(good, 12, 1 << 28)},
        {"entry count past the end", withWord(good, 13, 100)},
        {"negative n", withWord(good, 14, -2)},
        {"n past the end", withWord(good, 14, 1 << 30)},
    };
    // Every cut of a good item short of its end.
    for (size_t cut = 4; cut < good.size(); cut += 4)
        cases.push_back({"cut", good.substr(0, cut)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + std::string(" ") + std::to_string(c.bytes.size()));
        // The damaged item is item 0 and the intact one item 1 of the same bank, so a refusal can
        // be shown to stop at the item itself.
        LoadBytes({c.bytes, good});
        IzErrorCapture capture;
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        CBgColliMgr::CreateBgCollision(110, 0, nullptr);
        EXPECT_EQ(0, CBgColliMgr::CreateBgCollisionMulti(110, 0, nullptr, 0, nullptr));
        EXPECT_EQ(0, CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr));
        EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
        const std::string lines = capture.Take();
        // Three create calls, one through each entry point, so three lines in all.
        EXPECT_EQ(3, std::count(lines.begin(), lines.end(), '\n')) << lines;
        EXPECT_NE(std::string::npos, lines.find("bank 110 item 0 refused")) << lines;
        // The good neighbour still builds.
        CBgColliMgr::CreateBgCollision(110, 1, nullptr);
        EXPECT_NE(nullptr, Mesh(BgColliItemKey(110, 1)));
        CBgColliMgr::DestroyBgCollisionAll();
    }
    // An item of another kind is no collision data.
    ASSERT_EQ(1, frame.LoadBank(110, {CkItem("HCCL", good)}));
    IzErrorCapture capture;
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    // The bank was loaded with a single item, so index 7 doesn't exist; it gets the same message
    // as an item of the wrong kind.
    CBgColliMgr::CreateBgCollision(110, 7, nullptr);
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
    EXPECT_NE(std::string::npos, capture.Take().find("bank 110 item 7 is no collision data"));
}

// A static key holds the item in the low 16 bits, the bank above it and the instance in the top
// byte. Bank 110, item 1 gives 0x6E0001, and its instance 1 is 0x016E0001.
TEST_F(BgColliTest, StaticKeysTakeTheFirstFreeInstanceAndWrapNegativeFrom128)
{
    Load({OnePart(0, {FloorSquare(0, 0, 0, 1)}), OnePart(1, {FloorSquare(0, 0, 0, 1)})});
    const int k0 = BgColliItemKey(110, 1);
    EXPECT_EQ(110 * 0x10000 + 1, k0);
    EXPECT_EQ(k0, CBgColliMgr::CreateBgCollisionMulti(110, 1, nullptr, 0, nullptr));
    EXPECT_EQ(k0 + 0x1000000, CBgColliMgr::CreateBgCollisionMulti(110, 1, nullptr, 0, nullptr));
    EXPECT_EQ(k0 + 0x2000000, CBgColliMgr::CreateBgCollisionMulti(110, 1, nullptr, 0, nullptr));
    CBgColliMgr::DestroyBgCollisionMulti(k0 + 0x1000000);
    // Instance 1 was freed while 2 is still live. The search starts from the bottom, so the gap is
    // filled before instance 3 is used.
    EXPECT_EQ(k0 + 0x1000000, CBgColliMgr::CreateBgCollisionMulti(110, 1, nullptr, 0, nullptr));

    // The single-key form is instance 0: it builds nothing over a taken key, and its
    // destroy takes instance 0 alone.
    const KfVectorNNGL high = V(0, 50, 0);
    CBgColliMgr::CreateBgCollision(110, 1, &high);
    // The height is still 0, not 50: the mesh already under the key was kept and the new placement
    // ignored.
    EXPECT_EQ(0.0f, Mesh(k0)->m_Parts[0]->m_Tri[0].m_Pos[0].y);
    CBgColliMgr::DestroyBgCollision(110, 1);
    EXPECT_EQ(nullptr, Mesh(k0));
    EXPECT_EQ((std::vector<int>{k0 + 0x1000000, k0 + 0x2000000}), Keys());
    CBgColliMgr::DestroyBgCollision(110, 1); // absent: nothing
    CBgColliMgr::DestroyBgCollisionMulti(12345);
    EXPECT_EQ(2u, CBgColliMgr::ms_pList.size());

    // All 256 instances: from 128 the keys run below zero and the map visits them first.
    CBgColliMgr::DestroyBgCollisionAll();
    std::vector<int> made;
    for (int i = 0; i < 256; ++i)
        made.push_back(CBgColliMgr::CreateBgCollisionMulti(110, 0, nullptr, 0, nullptr));
    // Summed as unsigned because 128 * 0x1000000 is 0x80000000, more than an int can hold. Turned
    // back to int, instance 128 is the lowest key, 0x806E0000, and instance 127 the highest,
    // 0x7F6E0000.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(int(uint32_t(110 * 0x10000) + uint32_t(i) * 0x1000000u), made[size_t(i)]) << i;
    EXPECT_EQ(int32_t(0x80000000u + 110 * 0x10000), made[128]);
    EXPECT_EQ(made[128], CBgColliMgr::ms_pList.begin()->first);
    EXPECT_EQ(made[127], CBgColliMgr::ms_pList.rbegin()->first);
    // With all instances taken the call returns 0 and leaves the 256 live meshes as they are.
    EXPECT_EQ(0, CBgColliMgr::CreateBgCollisionMulti(110, 0, nullptr, 0, nullptr));
    EXPECT_EQ(256u, CBgColliMgr::ms_pList.size());
}

// Unlike static keys, moving keys come from a running counter: a key just freed isn't handed out
// again until the counter has gone round all 256.
TEST_F(BgColliTest, MovingKeysCountRoundAndStepOverLiveMeshes)
{
    Load({OnePart(0, {FloorSquare(0, 0, 0, 1)})});
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    // 256 made and destroyed: the 257th comes round to the first key.
    for (int i = 0; i < 256; ++i) {
        const int key = CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr);
        ASSERT_EQ(BGCOLLI_KEY_MOVE + i, key);
        CBgColliMgr::DestroyBgCollisionMulti(key);
    }
    EXPECT_EQ(BGCOLLI_KEY_MOVE, CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr));
    // Key 0x450000 lives on; the counter comes round to it again and steps to the next.
    for (int i = 1; i < 256; ++i)
        CBgColliMgr::DestroyBgCollisionMulti(CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr));
    // The mesh made before the loop took index 0 and the loop took 1 to 255, so the counter has
    // wrapped to 0, where that first mesh still lives.
    EXPECT_EQ(0, CBgColliMgr::ms_iMoveBgCollisionIdx);
    EXPECT_EQ(BGCOLLI_KEY_MOVE + 1, CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr));
    // Index 0 was passed over and 1 handed out, so the counter stands one past the key given, not
    // one past where the search began.
    EXPECT_EQ(2, CBgColliMgr::ms_iMoveBgCollisionIdx);
    // All 256 live: refused with one line.
    for (int i = 2; i < 256; ++i)
        ASSERT_EQ(BGCOLLI_KEY_MOVE + i, CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr));
    IzErrorCapture capture;
    EXPECT_EQ(0, CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr));
    EXPECT_NE(std::string::npos, capture.Take().find("all 256 moving meshes are in use"));
    EXPECT_EQ(256u, CBgColliMgr::ms_pList.size());

    // A new manager starts the counters again.
    CBgColliMgr::DestroyBgCollisionAll();
    mgr->Kill();
    // Kill takes effect in the course of a frame, so one has to run before the new manager is
    // made. The fixture's mgr must then be set again, as it still points to the old one.
    frame.Frame();
    new_BgColliMgr(frame.ModeTask());
    mgr = CBgColliMgr::ms_pCBgColliMgr;
    EXPECT_EQ(BGCOLLI_KEY_MOVE, CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr));
}

// Quads are put into the same list as the other meshes but are removed at the end of each frame,
// when their counter also returns to 0. Whoever needs a quad for longer has to add it again every
// frame.
TEST_F(BgColliTest, QuadsLastOneFrameAndTheirKeysStartAgain)
{
    Load({OnePart(0, {FloorSquare(0, 0, 0, 1)})});
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL shift = V(0, 0, 5);
    KfTranslateMatrix(&m, &m, &shift);
    const IzVectorXYZ q0{0, 0, 0}, q1{1, 0, 0}, q2{0, 1, 0}, q3{1, 1, 0};
    // Any address will do as a receiver: the test checks that the pointer is stored and doesn't
    // look behind it.
    const auto* receiver = reinterpret_cast<const CColliHitMsg*>(&shift);
    QuadCollisionAdd(&m, &q0, &q1, &q2, &q3, MATBG_09, receiver);
    QuadCollisionAdd(&m, &q0, &q1, &q2, &q3, MATBG_00, nullptr);
    // Keys come in map order, and the quad keys are lower than the item's key, so the quads stand
    // first although they were added later.
    EXPECT_EQ((std::vector<int>{BGCOLLI_KEY_QUAD, BGCOLLI_KEY_QUAD + 1, BgColliItemKey(110, 0)}), Keys());
    const CBgColliSub* quad = Mesh(BGCOLLI_KEY_QUAD);
    EXPECT_EQ(receiver, quad->m_pHitMsg);
    EXPECT_EQ(1, quad->m_NoPartSphere);
    ASSERT_EQ(1u, quad->m_Parts.size());
    EXPECT_EQ(1, quad->m_Parts[0]->m_AllTest);
    const CkBgcPoint Q0{0, 0, 5}, Q1{1, 0, 5}, Q2{0, 1, 5}, Q3{1, 1, 5};
    // The four corners wind like a strip of four points, Q0 Q1 Q2 and then Q2 Q1 Q3, so both
    // triangles face +z. The matrix is already worked into the points, hence z = 5.
    EXPECT_TRUE(Same({{Q0, Q1, Q2}, {Q2, Q1, Q3}}, TrianglesOf(*quad->m_Parts[0])));
    for (const CTriData& t : quad->m_Parts[0]->m_Tri) {
        EXPECT_EQ(MATBG_09, t.m_Material);
        EXPECT_TRUE(Near(t.m_Norm, V(0, 0, 1), 1e-6));
        // z = 5 halves to 2.5 and is cut to cell 2, the same grid rule as for item meshes.
        EXPECT_EQ(2, t.m_Min[2]);
    }

    frame.Frame(); // the manager's PostOut
    EXPECT_EQ((std::vector<int>{BgColliItemKey(110, 0)}), Keys());
    EXPECT_EQ(0, CBgColliMgr::ms_iMeshCollisionIdx);
    // A paused frame ends the quads all the same.
    frame.SetPause(3);
    QuadCollisionAdd(&m, &q0, &q1, &q2, &q3, MATBG_00, nullptr);
    EXPECT_NE(nullptr, Mesh(BGCOLLI_KEY_QUAD));
    frame.Frame();
    EXPECT_EQ(nullptr, Mesh(BGCOLLI_KEY_QUAD));
    frame.SetPause(0);

    // 256 in a frame at most; the 257th would outlive every frame and is refused.
    for (int i = 0; i < 256; ++i)
        QuadCollisionAdd(&m, &q0, &q1, &q2, &q3, MATBG_00, nullptr);
    EXPECT_NE(nullptr, Mesh(BGCOLLI_KEY_QUAD + 255));
    IzErrorCapture capture;
    QuadCollisionAdd(&m, &q0, &q1, &q2, &q3, MATBG_00, nullptr);
    EXPECT_NE(std::string::npos, capture.Take().find("more than 256 quads in one frame"));
    // The 256 quads and the one static mesh; the refused quad added nothing.
    EXPECT_EQ(257u, CBgColliMgr::ms_pList.size());
    frame.Frame();
    EXPECT_EQ(1u, CBgColliMgr::ms_pList.size());
    // A frame that reached the limit leaves no trace: the counter starts from 0 and the first key
    // is free again.
    QuadCollisionAdd(&m, &q0, &q1, &q2, &q3, MATBG_00, nullptr);
    EXPECT_NE(nullptr, Mesh(BGCOLLI_KEY_QUAD));
}

// The mesh list is static, so meshes can be created and found while no manager exists. The end of
// a manager empties the whole list, whoever was there when a mesh was made.
TEST_F(BgColliTest, TheRegistryWorksWithoutTheManagerAndItsEndDestroysEverything)
{
    Load({OnePart(0, {FloorSquare(0, 0, 0, 1)})});
    mgr->Kill();
    frame.Frame();
    EXPECT_EQ(nullptr, CBgColliMgr::ms_pCBgColliMgr);
    CBgColliMgr::CreateBgCollision(110, 0, nullptr);
    EXPECT_NE(nullptr, Mesh(BgColliItemKey(110, 0)));
    new_BgColliMgr(frame.ModeTask());
    mgr = CBgColliMgr::ms_pCBgColliMgr;
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    CBgColliMgr::CreateMoveBgCollision(110, 0, &unit, nullptr);
    // The mesh made without a manager outlives the start of the new one, which doesn't clear the
    // list.
    EXPECT_EQ(2u, CBgColliMgr::ms_pList.size());
    mgr->Kill();
    frame.Frame();
    // Both are gone, including the static mesh that is older than the manager.
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
}

} // namespace
