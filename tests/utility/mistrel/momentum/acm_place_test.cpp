// The place emitters on a manual frame step: where each leaf of a batch lands, and
// how its frame turns, against double-precision values worked out from the batch
// size, the index and the authored block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "nn/SpkHeap.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"
#include "tests/utility/mistrel/momentum/AcmPi.h"
#include "tests/utility/mistrel/momentum/AcmPlaceKit.h"
#include "utility/mistrel/AckMath.h"

namespace {

// Column-major 4 x 4 in doubles, as SpMatrix lays it out.
struct Mat {
    // Element (row, column) is at row + 4 * column, so m[12] to m[14] hold the translation. The
    // braces zero all sixteen elements, which Unit relies on, since it writes only the diagonal.
    std::array<double, 16> m{};
    static Mat Unit()
    {
        Mat r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    static Mat From(const SpMatrix& s)
    {
        Mat r;
        for (int i = 0; i < 16; ++i) r.m[i] = s.m[i];
        return r;
    }
    // The right operand acts first on a column vector: Rotate(...) * Translate(...) moves a leaf
    // out and then swings it round, while the other order would spin it in place. The expected
    // values below depend on this order.
    Mat operator*(const Mat& b) const
    {
        Mat r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += m[row + 4 * k] * b.m[k + 4 * c];
                r.m[row + 4 * c] = s;
            }
        return r;
    }
};

using V3 = std::array<double, 3>;

// A full turn is 65536 units, so 0x4000 gives pi / 2. The argument is a double so that an expected
// angle can keep the fraction of a unit that the module drops.
double Radians(double units) { return units * 2 * kPi / 65536.0; }

Mat Translate(V3 t)
{
    Mat r = Mat::Unit();
    r.m[12] = t[0], r.m[13] = t[1], r.m[14] = t[2];
    return r;
}

// Right-handed turns of column vectors, as the layer's rotations are.
Mat Rotate(int axis, double radians)
{
    Mat r = Mat::Unit();
    // a and b follow the axis cyclically, so the turn carries a towards b: about Y it takes Z
    // towards X, about Z it takes X towards Y. Swapping them would reverse the sense of the turn.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const double s = std::sin(radians), c = std::cos(radians);
    r.m[a + 4 * a] = c, r.m[b + 4 * a] = s, r.m[a + 4 * b] = -s, r.m[b + 4 * b] = c;
    return r;
}

Mat Scale(V3 s)
{
    Mat r = Mat::Unit();
    r.m[0] = s[0], r.m[5] = s[1], r.m[10] = s[2];
    return r;
}

V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 Mul(V3 a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double Length(V3 a) { return std::sqrt(Dot(a, a)); }
// Needs a vector of non-zero length; callers that cross two directions must keep them from being
// parallel.
V3 Unit(V3 a) { return Mul(a, 1 / Length(a)); }

::testing::AssertionResult Near(const Mat& want, const SpMatrix& got, double tolerance)
{
    // The tolerance is absolute and applies to single elements, so callers widen it as distances
    // and scales grow. The first element out of range ends the search, and both matrices are
    // printed whole.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(want.m[i] - got.m[i]) > tolerance) {
            ::testing::AssertionResult r = ::testing::AssertionFailure();
            r << "element " << i << ": want " << want.m[i] << ", got " << got.m[i] << "\nwant";
            for (double v : want.m) r << " " << v;
            r << "\n got";
            for (float v : got.m) r << " " << v;
            return r;
        }
    }
    return ::testing::AssertionSuccess();
}

// A parent with a turn and a move, so that a placement put before it (or not
// post-multiplied) shows.
SpMatrix Parent()
{
    SpMatrix p;
    SpkMatrixUnit(&p);
    SpkMatrixTranslateXYZ(&p, 1.0f, -2.0f, 3.0f);
    SpkMatrixRotateZ(&p, 0x1800);
    SpkMatrixRotateX(&p, 0x0900);
    return p;
}

// A test makes one leaf of a batch with Make, steps it with Frame and compares the returned matrix
// with a Mat computed independently. Place does both for tests that need just the first frame;
// modules_[0] is the module being tested.
class AcmPlaceTest : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the place modules attached.
        ASSERT_EQ(1, AcmAttachPlaceModules(server_));
        SpkMatrixUnit(&unit_);
    }
    // Leaf i of a batch of n with the one module of the block, before its first frame.
    void Make(uint32_t id, CkBlockPtr block, unsigned int n, unsigned int i, float start = 0.0f, float end = -1.0f,
              uint32_t flags = 0)
    {
        // The batch size and index go into the leaf before Load, so they are there when the module
        // is made and when it is stepped. Both are narrowed to 16 bits, which makes 65535 the
        // largest batch a test can ask for.
        leaf_.emitCount = uint16_t(n);
        leaf_.emitIndex = uint16_t(i);
        Load({AcmRecord(id, std::move(block), start, end, flags)});
        ASSERT_EQ(1u, modules_.size());
    }
    // Every call loads a fresh module, so the result is that of a first frame. Tests of later
    // frames call Make once and Frame repeatedly.
    SpMatrix Place(uint32_t id, CkBlockPtr block, unsigned int n, unsigned int i, const SpMatrix& parent,
                   float step = 1.0f)
    {
        Make(id, std::move(block), n, i);
        return Frame(parent, step);
    }
    SpMatrix unit_;
};

// --- Fan -------------------------------------------------------------------------------

struct FanCase {
    const char* name;
    uint32_t axis;
    // Angles in units of 65536 to the turn. Equal values do not mean an empty span but a full turn
    // beginning at that angle.
    int32_t start, end;
    uint32_t turn;
    unsigned int n;
};

// Where leaf i sits and how it is turned: the angle by real arithmetic (the module's
// truncation to whole units moves a leaf by under one unit of angle).
Mat FanWant(const FanCase& c, unsigned int i, double r)
{
    // A batch of one stays at angle 0, whatever the start: the one-leaf cases begin at 0x2000 and
    // still expect no turn.
    double angle = 0;
    if (c.n >= 2) {
        // A full turn divides by n, so the last leaf stops one step short of the first: four
        // leaves from 0 stand at 0, 0x4000, 0x8000 and 0xC000. A span divides by n - 1, so the
        // last leaf reaches the end: three leaves from 0 to 0x4000 stand at 0, 0x2000 and 0x4000.
        angle = c.start == c.end ? c.start + 65536.0 * i / c.n : c.start + double(c.end - c.start) * i / (c.n - 1);
    }
    const double a = Radians(angle), s = std::sin(a), co = std::cos(a);
    if (c.turn) {
        // The move has to be across the axis of the turn, or the turn could not swing the leaf
        // round. Z serves for X and Y, but about Z the leaf moves along X.
        const V3 move = c.axis == 2 ? V3{r, 0, 0} : V3{0, 0, r};
        return Rotate(int(c.axis), a) * Translate(move);
    }
    // Without the turn the leaf gets only the offset and keeps the parent's orientation. About Y
    // and Z the offset equals the position in the turned form; about X the turned form lands at -s
    // * r in Y, and this one at +s * r.
    const V3 offsets[3] = {{0, s * r, co * r}, {s * r, 0, co * r}, {co * r, s * r, 0}};
    return Translate(offsets[c.axis]);
}

TEST_F(AcmPlaceTest, FanSpreadsTheBatchOverItsAnglesOnEachAxis)
{
    // The backwards cases span -0xA000 in five steps of -0x2000, from 0x8000 down through 0 to
    // -0x2000. The cases about X step by 0x8000 / 6, which is no whole number, so the truncation
    // of the angle takes part as well.
    const FanCase cases[] = {
        {"full turn about Y", 1, 0, 0, 0, 4},
        {"full turn about X, turned", 0, 0x1000, 0x1000, 1, 5},
        {"quarter about Y", 1, 0, 0x4000, 0, 3},
        {"quarter about Y, turned", 1, 0, 0x4000, 1, 3},
        {"backwards about Z", 2, 0x8000, -0x2000, 0, 6},
        {"backwards about Z, turned", 2, 0x8000, -0x2000, 1, 6},
        {"about X", 0, -0x3000, 0x5000, 0, 7},
        {"about X, turned", 0, -0x3000, 0x5000, 1, 7},
        {"full turn about Z, turned", 2, 0x2000, 0x2000, 1, 3},
        {"one leaf, turned", 1, 0x2000, 0x4000, 1, 1},
        {"one leaf", 2, 0x2000, 0x4000, 0, 1},
    };
    const SpMatrix parent = Parent();
    for (const FanCase& c : cases) {
        for (unsigned int i = 0; i < c.n; ++i) {
            CkPlaceFan f;
            f.axis = c.axis, f.start = c.start, f.end = c.end, f.turn = c.turn, f.distance = 4.0f;
            // The distance follows the step of each frame.
            Make(60, CkPlaceFanBlock(f), c.n, i);
            const SpMatrix first = Frame(parent, 0.5f);
            EXPECT_TRUE(Near(Mat::From(parent) * FanWant(c, i, 2.0), first, 2e-3)) << c.name << " leaf " << i;
            // The distance becomes 4 * 1.5 = 6 and not 2 + 6 = 8, because a frame's placement
            // replaces the previous one. One unit of angle is about 9.6e-5 radians, so truncation
            // can shift a leaf at 6 by nearly 6e-4, within the wider tolerance.
            const SpMatrix second = Frame(parent, 1.5f);
            EXPECT_TRUE(Near(Mat::From(parent) * FanWant(c, i, 6.0), second, 4e-3)) << c.name << " leaf " << i;
        }
    }
}

TEST_F(AcmPlaceTest, FanAnglesOfTheListedBatches)
{
    // Entry k of angles belongs to leaf k, except in the largest batch. Quotients are truncated: a
    // third of a turn is 21845.33 units and gives 21845, two thirds are 43690.67 and give 43690.
    struct Case {
        int32_t start, end;
        unsigned int n;
        std::vector<int32_t> angles;
    } cases[] = {
        {0, 0, 4, {0, 0x4000, 0x8000, 0xC000}},
        {0, 0x4000, 3, {0, 0x2000, 0x4000}},
        {0x100, 0x100, 3, {0x100, 0x100 + 21845, 0x100 + 43690}},
        {5, 9, 1, {0}},
        // Products beyond 32 bits: a full turn over the largest batch, a wide span.
        {0, 0, 65535, {0, 1, 65534}},
        {0, 0x7FFF0000, 3, {0, 0x3FFF8000, 0x7FFF0000}},
        {INT32_MIN, INT32_MAX, 2, {INT32_MIN, INT32_MAX}},
    };
    for (const Case& c : cases) {
        for (size_t k = 0; k < c.angles.size(); ++k) {
            // For the largest batch the third entry stands for the last leaf, 65534, instead of
            // leaf 2. Its angle is 65536 * 65534 / 65535, just under 65535, and truncates to
            // 65534.
            const unsigned int i = c.n == 65535 ? (k == 2 ? 65534u : unsigned(k)) : unsigned(k);
            EXPECT_EQ(c.angles[k], AcmFanAngle(c.start, c.end, c.n, i)) << c.start << ".." << c.end << " n " << c.n
                                                                        << " i " << i;
        }
    }
    // The largest batch placed: its last leaf two units short of a full turn.
    CkPlaceFan f;
    // Only the axis is set; the values checked below fit the block's other defaults being a full
    // turn from 0 at distance 1.
    f.axis = 1;
    Make(60, CkPlaceFanBlock(f), 65535, 65534);
    const SpMatrix m = Frame(unit_, 1.0f);
    EXPECT_EQ(65534, static_cast<_acmPlaceFanShaped*>(modules_[0])->m_angle);
    EXPECT_NEAR(std::sin(Radians(65534)), m.m[12], 1e-5);
    EXPECT_NEAR(std::cos(Radians(65534)), m.m[14], 1e-5);
}

TEST_F(AcmPlaceTest, FanAxisOutsideTheListLeavesTheLeafUnplaced)
{
    const SpMatrix parent = Parent();
    for (uint32_t turn : {0u, 1u}) {
        CkPlaceFan f;
        f.axis = 3;
        f.turn = turn;
        // With these angles leaf 1 of 3 would stand at 0x3000, so a placement on some fallback
        // axis would move or turn it visibly.
        f.start = 0x1000;
        f.end = 0x5000;
        EXPECT_TRUE(Near(Mat::From(parent), Place(60, CkPlaceFanBlock(f), 3, 1, parent), 1e-6)) << turn;
    }
}

// --- Line ------------------------------------------------------------------------------

TEST_F(AcmPlaceTest, LineSpacesTheBatchEvenlyFromStartToEnd)
{
    const float a[3] = {-2.0f, 1.0f, 4.0f}, b[3] = {6.0f, -3.0f, 0.5f};
    const SpMatrix parent = Parent();
    for (unsigned int n : {1u, 2u, 3u, 5u, 8u}) {
        for (unsigned int i = 0; i < n; ++i) {
            // A single leaf stands halfway, unlike a fan's, which stands at its zero angle. Five
            // leaves get fractions 0, 0.25, 0.5, 0.75 and 1, which puts their X at -2, 0, 2, 4 and
            // 6.
            const double f = n > 1 ? double(i) / (n - 1) : 0.5;
            const V3 want = {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
            Make(61, CkPlaceLineBlock(a, b), n, i);
            // The second frame must give the same matrix as the first, which shows that the offset
            // is not added up from frame to frame.
            for (int frame = 0; frame < 2; ++frame) {
                EXPECT_TRUE(Near(Mat::From(parent) * Translate(want), Frame(parent, 1.0f), 1e-5))
                    << "n " << n << " i " << i << " frame " << frame;
            }
        }
    }
}

// --- Select location -------------------------------------------------------------------

std::vector<CkPlaceLocation> Locations(int count)
{
    // Each location differs from the others in translation, rotation and scale, so a wrong choice
    // fails the comparison. The scale is uneven, so applying it before or after the rotations
    // makes a difference too. Location 1, for example, is at (2, -2, 0.5), turned by (10, 45, -29)
    // degrees and scaled by (2, 2, 0.5).
    std::vector<CkPlaceLocation> out(size_t(count), CkPlaceLocation{});
    for (int k = 0; k < count; ++k) {
        CkPlaceLocation& l = out[size_t(k)];
        l.translation[0] = float(k + 1);
        l.translation[1] = -2.0f * float(k);
        l.translation[2] = 0.5f;
        l.rotation[0] = 10.0f * float(k);
        l.rotation[1] = 45.0f;
        l.rotation[2] = -30.0f + float(k);
        l.scale[0] = 1.0f + float(k);
        l.scale[1] = 2.0f;
        l.scale[2] = 0.5f;
    }
    return out;
}

// T, then Rz Ry Rx by whole angle units, then S.
Mat LocationMatrix(const CkPlaceLocation& l)
{
    // The factor is 65536 / 360, and the cast truncates towards zero: -30 degrees is -5461.33
    // units and becomes -5461.
    const auto units = [](float degrees) { return double(int32_t(degrees * 182.04445f)); };
    return Translate({l.translation[0], l.translation[1], l.translation[2]}) * Rotate(2, Radians(units(l.rotation[2]))) *
           Rotate(1, Radians(units(l.rotation[1]))) * Rotate(0, Radians(units(l.rotation[0]))) *
           Scale({l.scale[0], l.scale[1], l.scale[2]});
}

TEST_F(AcmPlaceTest, SelectLocationChoosesByEachMode)
{
    constexpr int kCount = 3;
    const auto locations = Locations(kCount);
    const SpMatrix parent = Parent();
    struct Case {
        const char* name;
        uint32_t mode;
        unsigned int n;
        float start;   // the record's window start
        float step;    // frames until it opens
        float branch;  // the branch timer
        std::vector<int> want; // index per leaf; empty: from rand
    } cases[] = {
        {"by index", 0, 5, 0, 1, 0, {0, 1, 2, 0, 1}},
        // First call at module time 3 - 2 = 1: table entries 1 + i.
        {"module table", 1, 4, 2, 1.5f, 0, {}},
        // Branch timer 7.9 counts as 7: table entries 7 + i.
        {"branch table", 2, 4, 0, 1, 7.9f, {}},
        {"rand", 3, 3, 0, 1, 0, {}},
        {"rand each", 4, 3, 0, 1, 0, {}},
        {"unlisted", 9, 3, 0, 1, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (unsigned int i = 0; i < c.n; ++i) {
            int want = 0;
            if (c.mode == 1) want = effrndtable[1 + i] % kCount;
            if (c.mode == 2) want = effrndtable[7 + i] % kCount;
            // A listed index takes precedence over the table values. By index, leaf i takes
            // location i % 3, so five leaves wrap round to 0 and 1; a mode outside the list falls
            // back to location 0.
            if (!c.want.empty()) want = c.want[i];
            // The generator is seeded twice with the same value: once for the test's own draw and
            // once so that the module meets the same sequence. Nothing else may draw between the
            // second seeding and the module's choice, or the two would part.
            std::srand(40 + i);
            if (c.mode == 3 || c.mode == 4) want = int(SpkRandomI(kCount));
            std::srand(40 + i);
            branch_.timer = c.branch;
            Make(62, CkPlaceSelectBlock(locations, c.mode), c.n, i, c.start);
            SpMatrix m = Frame(parent, c.step);
            if (c.start > 0) {
                EXPECT_TRUE(Near(Mat::From(parent), m, 1e-6)) << c.name << ": placed before its window";
                // Further steps of 1.5 carry the leaf past the window start of 2. The location
                // must then be the one for module time 1, table entry 1 + i.
                m = Frame(parent, c.step);
                m = Frame(parent, c.step);
            }
            EXPECT_TRUE(Near(Mat::From(parent) * LocationMatrix(locations[size_t(want)]), m, 2e-4))
                << c.name << " leaf " << i;
        }
    }
}

TEST_F(AcmPlaceTest, SelectLocationModeFourDrawsAgainOnEveryStep)
{
    constexpr int kCount = 7;
    const auto locations = Locations(kCount);
    std::srand(11);
    // Declarators in one declaration are evaluated from left to right, so these are the first
    // three draws in order. As arguments of a single call their order would not be fixed.
    const unsigned int d0 = SpkRandomI(kCount), d1 = SpkRandomI(kCount), d2 = SpkRandomI(kCount);
    for (uint32_t mode : {3u, 4u}) {
        std::srand(11);
        Make(62, CkPlaceSelectBlock(locations, mode), 2, 0);
        // The first frame draws once; a step of 0 keeps the choice.
        const float steps[] = {1, 1, 0, 1};
        // Index expected on each frame in mode 4. The frame with step 0 repeats d1 without using
        // up a draw, so the next one gets d2. Mode 3 stays on d0 throughout.
        const unsigned int redrawn[] = {d0, d1, d1, d2};
        for (int k = 0; k < 4; ++k) {
            const unsigned int want = mode == 4 ? redrawn[k] : d0;
            EXPECT_TRUE(Near(LocationMatrix(locations[want]), Frame(unit_, steps[k]), 1e-3)) << mode << " frame " << k;
        }
    }
}

TEST_F(AcmPlaceTest, SelectLocationAfterItsWindow)
{
    const auto locations = Locations(2);
    const Mat placed = LocationMatrix(locations[1]);
    struct Case {
        uint32_t flags;
        bool kept;
    } cases[] = {{0, false}, {ACD_MOM_KEEP_CALLING, false}, {ACD_MOM_KEEP_CALLING | ACD_MOM_KEEP_AFFECTION, true}};
    for (const Case& c : cases) {
        // By index, leaf 1 of 2 takes location 1. With steps of 1 and a window end of 1, two
        // frames still place the leaf and the third is the first one past the window. Calling on
        // alone does not keep the placement then; the affection flag has to be set with it.
        Make(62, CkPlaceSelectBlock(locations, 0), 2, 1, 0.0f, 1.0f, c.flags);
        EXPECT_TRUE(Near(placed, Frame(unit_, 1), 2e-4)) << c.flags;
        EXPECT_TRUE(Near(placed, Frame(unit_, 1), 2e-4)) << c.flags;
        const SpMatrix after = Frame(unit_, 1);
        EXPECT_TRUE(Near(c.kept ? placed : Mat::Unit(), after, 2e-4)) << c.flags;
    }
}

TEST_F(AcmPlaceTest, SelectLocationWithoutLocationsIsDisabled)
{
    Make(62, CkPlaceSelectBlock({}, 0), 3, 1);
    // The flag is already set before any frame has run, so an empty list is noticed at load.
    // Choosing by index modulo a count of zero would have no result.
    EXPECT_NE(0, modules_[0]->m_momFlags & ACM_PLACE_DISABLED);
    const SpMatrix parent = Parent();
    EXPECT_TRUE(Near(Mat::From(parent), Frame(parent, 1), 1e-6));
}

// --- Polygon ---------------------------------------------------------------------------

// The point at path distance s along the vertices (a leaf at an edge's very start
// stands 0.1 along it) and the direction of the edge it lies on; at a vertex, the
// edge that ends there.
struct PathPoint {
    V3 p, f;
};
// Takes whole edge lengths off s until the remainder fits the current edge. On a square of side 2,
// s = 4 leaves 2 after the first edge, which is the end of the second one. A path of fewer than
// two points gives a zero point and direction.
PathPoint AtDistance(const std::vector<V3>& path, double s)
{
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        const double len = Length(Sub(path[k + 1], path[k]));
        // The slack keeps a leaf meant for a vertex on the edge that ends there, even when
        // rounding puts s slightly over. The last edge takes whatever is left, so rounding cannot
        // run off the path.
        if (s <= len + 1e-4 || k + 2 == path.size()) {
            const V3 f = Unit(Sub(path[k + 1], path[k]));
            // Only the leaf at the start of the path gets the 0.1: whatever carries over to a
            // later edge is more than the slack.
            return {Add(path[k], Mul(f, s < 1e-4 ? 0.1 : s)), f};
        }
        s -= len;
    }
    return {};
}

// A closed path repeats its first vertex at the end, so the closing edge is handled like the
// others. It therefore needs at least one vertex.
std::vector<V3> Path(const std::vector<CkPlaceVertex>& vertices, bool closed)
{
    std::vector<V3> out;
    for (const CkPlaceVertex& v : vertices) out.push_back({v.position[0], v.position[1], v.position[2]});
    if (closed) out.push_back(out.front());
    return out;
}

// Count and turn belong to the edge that starts at this vertex: how many leaves it takes under
// counted spacing, and which way their frame faces. On the last vertex of an open path they have
// no edge to act on.
CkPlaceVertex Vertex(float x, float y, float z, int32_t count = 0, int32_t turn = 1)
{
    CkPlaceVertex v;
    v.position[0] = x, v.position[1] = y, v.position[2] = z;
    v.count = count;
    v.turn = turn;
    return v;
}

// X turned by the shortest arc taking Y onto n (a half turn about Z when n is -Y).
V3 TurnedX(V3 n)
{
    const V3 y{0, 1, 0}, x{1, 0, 0};
    const double c = Dot(y, n);
    // The formula below divides by 1 + c, which goes to zero as n nears -Y, so the half turn is
    // returned directly.
    if (c < -0.999) return {-1, 0, 0};
    const V3 v = Cross(y, n), vx = Cross(v, x);
    // The rotation taking Y to n, applied to X, with v as axis scaled by the sine; n must have
    // unit length. For n = X, v is -Z and the sum is X - Y - X = -Y; for n = Z, v is X itself, and
    // X stays where it is.
    return Add(Add(x, vx), Mul(Cross(v, vx), 1 / (1 + c)));
}

// The frame the leaf should stand in: at p, Y along the up frame's normal, Z along
// the (turned) edge direction, X along their product. Where that X points against
// the X the normal's arc gives, the second arc is a half turn about the edge, which
// turns Y and Z over.
Mat PolygonFrame(V3 p, V3 f, uint32_t up, int32_t turn)
{
    // Indexed by the block's up word: +X, -X, +Y, -Y, +Z, -Z.
    static const V3 kUps[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The aim is a point far out along the up axis, and its position is what gets crossed with f.
    // The leaf's own position therefore tilts the side slightly, by up to about 7e-4 radians for a
    // leaf 7 from the origin.
    const V3 aim = Add(p, Mul(kUps[up], 10000));
    // Has no direction when the edge runs along the up axis, so callers must leave such pairs out.
    // For an edge along X with up +Y, the side comes out along Z and the normal along Y.
    const V3 side = Unit(Cross(f, aim));
    const V3 normal = Unit(Cross(side, f));
    Mat m = Translate(p);
    // Outside kinds 1 to 3 the leaf is moved but not turned.
    if (turn < 1 || turn > 3) return m;
    // For an edge along X with its normal along Y, kind 1 points Z along the edge, kind 2 points X
    // along it and kind 3 points X back against it.
    const V3 z = turn == 1 ? f : turn == 2 ? Cross(f, normal) : Cross(normal, f);
    const V3 x = Cross(normal, z);
    // An edge along -Z with up +Y shows this: the product gives X = -X while the normal's arc
    // leaves X alone, so they oppose each other. Y and Z then change sign, and the frame becomes a
    // half turn about Z.
    const double over = Dot(Unit(TurnedX(normal)), Unit(x)) < -0.999 ? -1 : 1;
    for (int r = 0; r < 3; ++r) {
        m.m[r] = x[size_t(r)];
        m.m[4 + r] = over * normal[size_t(r)];
        m.m[8 + r] = over * z[size_t(r)];
    }
    return m;
}

struct PolygonCase {
    const char* name;
    CkPlacePolygon polygon;
    unsigned int n;
};

TEST_F(AcmPlaceTest, PolygonEvenSpacingWalksThePath)
{
    CkPlacePolygon open;
    // The edges are 4, 3 and 5 long, 12 in all. Three leaves stand at 0, 6 and 12, and the middle
    // one is 2 along the second edge, at (4, 0, 2).
    open.vertices = {Vertex(0, 0, 0), Vertex(4, 0, 0), Vertex(4, 0, 3), Vertex(1, 0, 7)};
    CkPlacePolygon square;
    square.closed = 1;
    square.vertices = {Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(2, 0, 2), Vertex(0, 0, 2)};
    // Copied from the square to stay closed; only the vertices are replaced.
    CkPlacePolygon tilted = square;
    tilted.vertices = {Vertex(0, 1, 0), Vertex(3, 2, 0), Vertex(3, 2, -4)};
    const PolygonCase cases[] = {
        {"open", open, 2}, {"open", open, 3}, {"open", open, 6},
        {"square", square, 4}, {"square", square, 5}, {"square", square, 9},
        {"tilted triangle", tilted, 7},
    };
    const SpMatrix parent = Parent();
    for (const PolygonCase& c : cases) {
        const std::vector<V3> path = Path(c.polygon.vertices, c.polygon.closed);
        double length = 0;
        for (size_t k = 0; k + 1 < path.size(); ++k) length += Length(Sub(path[k + 1], path[k]));
        for (unsigned int i = 0; i < c.n; ++i) {
            // A closed path shares its length among n gaps, since the last leaf must not meet the
            // first. An open one has n - 1 gaps and ends on its last vertex, so its cases need at
            // least two leaves.
            const double s = c.polygon.closed ? i * length / c.n : i * length / (c.n - 1);
            const PathPoint at = AtDistance(path, s);
            const Mat want = Mat::From(parent) * PolygonFrame(at.p, at.f, c.polygon.up, 1);
            EXPECT_TRUE(Near(want, Place(63, CkPlacePolygonBlock(c.polygon), c.n, i, parent), 2e-3))
                << c.name << " n " << c.n << " leaf " << i;
        }
    }
}

TEST_F(AcmPlaceTest, PolygonListedEvenCases)
{
    // The first leaf of a polyline 0.1 along its first edge, the last on the last
    // vertex; a closed square's leaves 1 to 3 on its corners.
    CkPlacePolygon open;
    // The expected points here are written out by hand, so they also guard against a mistake
    // shared by AtDistance and the module. The path is 10 long, which puts the three leaves at 0,
    // 5 and 10.
    open.vertices = {Vertex(0, 0, 0), Vertex(0, 0, 5), Vertex(5, 0, 5)};
    const V3 openWant[3] = {{0, 0, 0.1}, {0, 0, 5}, {5, 0, 5}};
    for (unsigned int i = 0; i < 3; ++i) {
        const SpMatrix m = Place(63, CkPlacePolygonBlock(open), 3, i, unit_);
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(openWant[i][size_t(r)], m.m[12 + r], 1e-4) << i;
    }
    CkPlacePolygon square;
    square.closed = 1;
    square.vertices = {Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(2, 0, 2), Vertex(0, 0, 2)};
    const V3 squareWant[4] = {{0.1, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    for (unsigned int i = 0; i < 4; ++i) {
        const SpMatrix m = Place(63, CkPlacePolygonBlock(square), 4, i, unit_);
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(squareWant[i][size_t(r)], m.m[12 + r], 1e-4) << i;
    }
}

TEST_F(AcmPlaceTest, PolygonCountedSpacingFollowsTheEdgeCounts)
{
    struct Case {
        const char* name;
        std::vector<int32_t> counts; // per vertex
        bool closed;
        unsigned int n;
        // Per leaf: edge and fraction of its length (0 stands 0.1 along it).
        std::vector<std::pair<int, double>> want;
    } cases[] = {
        {"2 and 3", {2, 3, 0}, false, 5, {{0, 0}, {0, 0.5}, {1, 0}, {1, 1.0 / 3}, {1, 2.0 / 3}}},
        {"closed 1, 2, 1", {1, 2, 1}, true, 4, {{0, 0}, {1, 0}, {1, 0.5}, {2, 0}}},
        // Past the counted leaves: the first edge takes the rest.
        {"beyond the counts", {2, 1, 0}, false, 5, {{0, 0}, {0, 0.5}, {1, 0}, {0, 0}, {0, 0.5}}},
        // An empty first edge: the leaves past the counts stand at its start.
        {"beyond, first edge empty", {0, 2, 0}, false, 4, {{1, 0}, {1, 0.5}, {0, 0}, {0, 0}}},
    };
    const SpMatrix parent = Parent();
    for (const Case& c : cases) {
        CkPlacePolygon p;
        p.closed = c.closed;
        p.spacing = 1;
        // The corners lie in the XY plane, so up +Z is square to all the edges, the closing one
        // included, and the side is defined everywhere.
        p.up = 4;
        const V3 corners[3] = {{0, 0, 0}, {3, 0, 0}, {3, 6, 0}};
        for (size_t k = 0; k < 3; ++k) {
            p.vertices.push_back(Vertex(float(corners[k][0]), float(corners[k][1]), float(corners[k][2]), c.counts[k]));
        }
        const std::vector<V3> path = Path(p.vertices, c.closed);
        for (unsigned int i = 0; i < c.n; ++i) {
            const auto [edge, fraction] = c.want[i];
            const V3 e = Sub(path[size_t(edge) + 1], path[size_t(edge)]);
            // The 0.1 is a length and not a fraction, so it is the same on the edge of 3 and the
            // edge of 6.
            const double d = fraction == 0 ? 0.1 : fraction * Length(e);
            const V3 f = Unit(e);
            const Mat want = Mat::From(parent) * PolygonFrame(Add(path[size_t(edge)], Mul(f, d)), f, p.up, 1);
            EXPECT_TRUE(Near(want, Place(63, CkPlacePolygonBlock(p), c.n, i, parent), 2e-3))
                << c.name << " leaf " << i;
        }
    }
}

TEST_F(AcmPlaceTest, PolygonTurnKindsGiveTheFrameAxes)
{
    // The second edge runs along -Z: with up +Y its frame is the half turn about it.
    const V3 edges[][2] = {
        {{0, 0, 0}, {4, 0, 0}}, {{1, 2, 3}, {1, 2, -3}}, {{0, 0, 0}, {3, 4, 0}}, {{-1, 0.5, 2}, {2, -1, 4}}};
    const SpMatrix parent = Parent();
    for (uint32_t up = 0; up < 6; ++up) {
        for (const auto& e : edges) {
            const V3 f = Unit(Sub(e[1], e[0]));
            // An up axis along the edge has no side to it.
            static const V3 kUps[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            if (std::fabs(Dot(f, kUps[up])) > 0.99) continue;
            // 0 and 7 lie outside the three kinds and expect a leaf that is moved without a turn.
            for (int32_t turn : {1, 2, 3, 0, 7}) {
                CkPlacePolygon p;
                p.up = up;
                // Only the first vertex gets the turn under test. The second keeps the default, so
                // a module reading the turn from the end of the edge would fail.
                p.vertices = {Vertex(float(e[0][0]), float(e[0][1]), float(e[0][2]), 0, turn),
                              Vertex(float(e[1][0]), float(e[1][1]), float(e[1][2]))};
                // Leaf 1 of 3 on a single edge stands at its midpoint.
                const V3 at = Add(e[0], Mul(Sub(e[1], e[0]), 0.5));
                const SpMatrix m = Place(63, CkPlacePolygonBlock(p), 3, 1, unit_);
                const Mat want = PolygonFrame(at, f, up, turn);
                EXPECT_TRUE(Near(want, m, 3e-3)) << "up " << up << " turn " << turn << " edge " << f[0] << " " << f[1]
                                                 << " " << f[2];
                if (turn >= 1 && turn <= 3) {
                    // The module keeps its normal and side at length 10, not 1. They are read
                    // before the next Place, which loads another module in place of this one.
                    const auto* mod = static_cast<_acmPlacePolygonShaped*>(modules_[0]);
                    EXPECT_NEAR(10.0, std::hypot(mod->m_normal.x, mod->m_normal.y, mod->m_normal.z), 1e-4);
                    EXPECT_NEAR(10.0, std::hypot(mod->m_side.x, mod->m_side.y, mod->m_side.z), 1e-4);
                }
                // Under a parent the same frame, post-multiplied.
                EXPECT_TRUE(Near(Mat::From(parent) * want, Place(63, CkPlacePolygonBlock(p), 3, 1, parent), 4e-3));
            }
        }
    }
}

TEST_F(AcmPlaceTest, PolygonLeavesTheLeafUnplaced)
{
    CkPlacePolygon triangle;
    triangle.closed = 1;
    triangle.vertices = {Vertex(0, 0, 0), Vertex(3, 0, 0), Vertex(3, 3, 0)};
    CkPlacePolygon two = triangle;
    two.vertices.pop_back();
    CkPlacePolygon one = triangle;
    one.closed = 0;
    one.vertices = {Vertex(1, 1, 1)};
    CkPlacePolygon badUp = triangle;
    badUp.up = 6;
    // Together these give the conditions for a placement: at least two leaves, three vertices when
    // closed or two when open, and an up word below 6. Breaking one of them leaves the parent's
    // matrix as it was.
    const PolygonCase cases[] = {
        {"batch of one", triangle, 1},
        {"closed with two vertices", two, 3},
        {"open with one vertex", one, 3},
        {"no vertices", CkPlacePolygon{}, 3},
        {"up word 6", badUp, 3},
    };
    const SpMatrix parent = Parent();
    for (const PolygonCase& c : cases) {
        for (unsigned int i = 0; i < c.n; ++i) {
            EXPECT_TRUE(Near(Mat::From(parent), Place(63, CkPlacePolygonBlock(c.polygon), c.n, i, parent), 1e-6))
                << c.name << " leaf " << i;
        }
    }
}

TEST_F(AcmPlaceTest, PolygonWithoutHeapForItsVerticesIsDisabled)
{
    CkPlacePolygon triangle;
    triangle.closed = 1;
    triangle.vertices = {Vertex(0, 0, 0), Vertex(3, 0, 0), Vertex(3, 3, 0)};
    // The module is loaded while the heap still has room, so only the memory it asks for later,
    // during the frame, can fail.
    Make(63, CkPlacePolygonBlock(triangle), 3, 1);
    std::vector<void*> hogs;
    // Large blocks go first and smaller ones fill the gaps, down to 16 bytes, until no request of
    // these sizes succeeds.
    for (unsigned int size = 1u << 16; size >= 16; size /= 2) {
        while (void* p = SpkHeapAlloc(size, 0)) hogs.push_back(p);
    }
    const SpMatrix m = Frame(unit_, 1);
    // The blocks go back before the checks and before the second frame, so that frame runs with
    // room on the heap again.
    for (void* p : hogs) SpkHeapFree(p, 0);
    EXPECT_NE(0, modules_[0]->m_momFlags & ACM_PLACE_DISABLED);
    EXPECT_TRUE(Near(Mat::Unit(), m, 1e-6));
    // The module stays disabled although memory is available now: it does not try again.
    EXPECT_TRUE(Near(Mat::Unit(), Frame(unit_, 1), 1e-6));
}

} // namespace
