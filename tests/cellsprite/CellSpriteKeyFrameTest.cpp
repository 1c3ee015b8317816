// Key-frame tracks read from blocks and evaluated: segment kinds, the kinds the walk
// passes over, loop folding, truncation of int and colour results, crops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cellsprite/CellSpriteScene.h"
#include "cellsprite/CellSpriteTexCrops.h"
#include "tools/contentkit/formats/CkDblk.h"

using namespace CellSprite;

namespace {

// Sends the keys through the writer and the real reader, so the tests cover the stored form too.
// The block is gone when this returns, so the track must hold its own copy of the keys. A failed
// ASSERT leaves this helper but not the calling test.
template <class Track, class V>
void Load(Track* track, const Dblk::Track<V>& t)
{
    Dblk::Writer w;
    Dblk::WriteTrack(w, "t", t);
    const Dblk::Block block("SCNE", w);
    CDirectDataBlock reader;
    ASSERT_EQ(reader.Attach(block.Ptr(), block.Size()), 1);
    ASSERT_EQ(track->ReadFromBlock(&reader), 1);
}

template <class V>
Dblk::Track<V> MakeTrack(std::vector<Dblk::Key<V>> keys, bool loop = false)
{
    Dblk::Track<V> t;
    t.loop = loop;
    t.keys = std::move(keys);
    return t;
}

}  // namespace

TEST(CellSpriteKeyFrameTest, FloatTracks) {
    using K = Dblk::Key<float>;
    // A key is kind, value and frame, then the leaving and arriving slopes. Kind 1 is linear, 2
    // holds its value and 3 is Hermite; the kind of a key governs the segment that starts at it.
    const std::vector<K> ramp = {{1, 0.0f, 0}, {1, 100.0f, 10}};
    struct Case {
        const char* name;
        std::vector<K> keys;
        bool loop;
        float time;
        float expected;
    };
    // A looped track folds times past its last key by the span between first and last key: with
    // keys at 4 and 10, time 13 becomes 7, halfway, so 30. The last key itself is not folded, and
    // times before the first key take the first value. Flat Hermite ends at a fifth of the way
    // give 3 * 0.04 - 2 * 0.008 = 0.104. The unknown kind reads 100 + 100 * (5 - 10) / 10 = 50
    // from the next segment.
    const Case cases[] = {
        {"inside", ramp, false, 2.5f, 25.0f},
        {"before the first key", ramp, false, -3.0f, 0.0f},
        {"on the last key", ramp, false, 10.0f, 100.0f},
        {"past the last key", ramp, false, 12.0f, 100.0f},
        {"looped, folded", ramp, true, 12.0f, 20.0f},
        {"looped, on the last key", ramp, true, 10.0f, 100.0f},
        {"looped, whole span later", ramp, true, 20.0f, 0.0f},
        {"looped, folded with a fraction", ramp, true, 33.5f, 35.0f},
        {"single key", {{1, 7.0f, 4}}, false, -100.0f, 7.0f},
        {"single key, looped", {{1, 7.0f, 4}}, true, 100.0f, 7.0f},
        {"step", {{2, 5.0f, 0}, {1, 9.0f, 10}}, false, 9.9f, 5.0f},
        {"Hermite, flat ends, middle", {{3, 0.0f, 0}, {1, 1.0f, 10}}, false, 5.0f, 0.5f},
        {"Hermite, flat ends", {{3, 0.0f, 0}, {1, 1.0f, 10}}, false, 2.0f, 0.104f},
        {"Hermite with slopes", {{3, 0.0f, 0, 1.0f, 1.0f}, {1, 10.0f, 10}}, false, 5.0f, 5.0f},
        {"Hermite with a leaving slope", {{3, 0.0f, 0, 2.0f, 0.0f}, {1, 0.0f, 10}}, false, 5.0f, 2.5f},
        // Kind 7 is passed over: the time is judged by the next segment, backwards.
        {"unknown kind extrapolates", {{7, 0.0f, 0}, {1, 100.0f, 10}, {1, 200.0f, 20}}, false, 5.0f, 50.0f},
        {"only unknown kinds", {{9, 0.0f, 0}, {9, 100.0f, 10}}, false, 5.0f, 100.0f},
        {"loop from a later first key", {{1, 0.0f, 4}, {1, 60.0f, 10}}, true, 13.0f, 30.0f},
        // First and last key on one frame: nothing to fold by; the last key holds.
        {"looped, coincident ends", {{1, 10.0f, 5}, {1, 20.0f, 5}}, true, 7.0f, 20.0f},
        {"looped, coincident ends, before", {{1, 10.0f, 5}, {1, 20.0f, 5}}, true, 3.0f, 10.0f},
        {"looped, last key at 0", {{1, 10.0f, -5}, {1, 20.0f, 0}}, true, 3.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKeyFrameFloat track;
        Load(&track, MakeTrack(c.keys, c.loop));
        // The start value is none of the expected results, so an output left untouched would fail
        // the comparison.
        float out = -1234.0f;
        EXPECT_EQ(track.CalcFrame(&out, c.time), 1);
        EXPECT_NEAR(out, c.expected, 1e-5f);
    }
}

// Without keys a calculation returns 0 and writes nothing, so the caller's value acts as the
// default.
TEST(CellSpriteKeyFrameTest, EmptyTracksLeaveTheValue) {
    CKeyFrameFloat f;
    CKeyFrameInt i;
    CKeyFrameColor c;
    Load(&f, Dblk::Track<float>{});
    // Looping is switched on here although there is no first or last key to fold by.
    Load(&i, Dblk::Track<int>{true, {}});
    Load(&c, Dblk::Track<Dblk::Rgba>{});
    float fv = 3.5f;
    int iv = -9;
    TCOLOR cv = {1, 2, 3, 4};
    TCROPDATA rect = {1, 2, 3, 4};
    int tex = 77;
    EXPECT_EQ(f.CalcFrame(&fv, 1.0f), 0);
    EXPECT_EQ(i.CalcFrame(&iv, 1.0f), 0);
    EXPECT_EQ(c.CalcFrame(&cv, 1.0f), 0);
    CTexCrops crops;
    CPatternList patterns;
    // The crop list and patterns are empty as well; the rectangle and the texture number must both
    // stay as they were.
    EXPECT_EQ(i.CalcCrop(&rect, &tex, &crops, &patterns, 1.0f), 0);
    EXPECT_EQ(fv, 3.5f);
    EXPECT_EQ(iv, -9);
    EXPECT_EQ(cv.r, 1);
    EXPECT_EQ(cv.a, 4);
    EXPECT_EQ(rect.right, 3.0f);
    EXPECT_EQ(tex, 77);
}

TEST(CellSpriteKeyFrameTest, IntTracksTruncateTowardZero) {
    using K = Dblk::Key<int>;
    struct Case {
        std::vector<K> keys;
        float time;
        int expected;
    };
    // Rounding goes toward zero on both sides: -0.75 gives 0 and -2.25 gives -2, where rounding
    // down would give -1 and -3. In the last case the values lie 4000000000 apart, more than a
    // 32-bit int can hold, so the difference must not be taken in int.
    const Case cases[] = {
        {{{1, 0, 0}, {1, 3, 4}}, 1.0f, 0},
        {{{1, 0, 0}, {1, 3, 4}}, 2.0f, 1},
        {{{1, 0, 0}, {1, 3, 4}}, 3.0f, 2},
        {{{1, 0, 0}, {1, 3, 4}}, 4.0f, 3},
        {{{1, 0, 0}, {1, -3, 4}}, 1.0f, 0},
        {{{1, 0, 0}, {1, -3, 4}}, 3.0f, -2},
        {{{2, 5, 0}, {1, 9, 4}}, 3.9f, 5},
        {{{3, 0, 0}, {1, 10, 10}}, 2.0f, 1},  // 1.04
        {{{3, 0, 0}, {1, 10, 10}}, 5.0f, 5},
        {{{8, 0, 0}, {1, 10, 10}, {1, 20, 20}}, 1.0f, 1},  // 10 - 9 from the next segment
        {{{1, 2000000000, 0}, {1, -2000000000, 10}}, 5.0f, 0},
    };
    for (const Case& c : cases) {
        CKeyFrameInt track;
        Load(&track, MakeTrack(c.keys));
        int out = 12345;
        EXPECT_EQ(track.CalcFrame(&out, c.time), 1);
        EXPECT_EQ(out, c.expected) << "time " << c.time << ", last value " << c.keys.back().value;
    }
}

TEST(CellSpriteKeyFrameTest, ColourTracksPerChannel) {
    using K = Dblk::Key<Dblk::Rgba>;
    struct Case {
        const char* name;
        std::vector<K> keys;
        float time;
        TCOLOR expected;
    };
    // Each channel is interpolated and cut on its own. A quarter of the way, 200 to 100 gives 175,
    // 10 to 30 gives 15, and 0 to 255 gives 63.75, stored as 63.
    const Case cases[] = {
        {"linear, truncated", {{1, {0, 0, 0, 255}, 0}, {1, {255, 255, 255, 255}, 2}}, 1.0f, {127, 127, 127, 255}},
        {"channels apart", {{1, {200, 10, 0, 0}, 0}, {1, {100, 30, 255, 80}, 4}}, 1.0f, {175, 15, 63, 20}},
        {"step copies the whole colour", {{2, {1, 2, 3, 4}, 0}, {1, {9, 9, 9, 9}, 4}}, 3.0f, {1, 2, 3, 4}},
        {"past the end", {{1, {1, 2, 3, 4}, 0}, {1, {5, 6, 7, 8}, 4}}, 9.0f, {5, 6, 7, 8}},
        // No Hermite on colours: the next segment judges the time, backwards, and only
        // the low 8 bits of the truncated result stay (-127.5 gives -127, that is 129).
        {"Hermite passed over", {{3, {9, 9, 9, 9}, 0}, {1, {0, 100, 0, 0}, 10}, {1, {255, 200, 0, 0}, 20}}, 5.0f,
         {129, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKeyFrameColor track;
        Load(&track, MakeTrack(c.keys));
        TCOLOR out = {};
        EXPECT_EQ(track.CalcFrame(&out, c.time), 1);
        EXPECT_EQ(out.r, c.expected.r);
        EXPECT_EQ(out.g, c.expected.g);
        EXPECT_EQ(out.b, c.expected.b);
        EXPECT_EQ(out.a, c.expected.a);
    }
}

TEST(CellSpriteKeyFrameTest, CalcLinearAndHermite) {
    // The arguments are time since the earlier key, segment length, later value and earlier value,
    // with the later value first. Time may lie outside the segment: 4 + 4 * (-1 / 4) = 3, which
    // passed-over kinds rely on.
    EXPECT_FLOAT_EQ(CalcLinear(1.0f, 4.0f, 8.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(CalcLinear(-1.0f, 4.0f, 8.0f, 4.0f), 3.0f);
    // Differences that lose their low bits in single precision come out right.
    EXPECT_EQ(CalcLinear(1.0f, 3.0f, 16777216.0f, 16777213.0f), 16777214.0f);
    struct Case { float t, length, next, prev, out, in; };
    const Case cases[] = {{0, 10, 1, 0, 0, 0}, {10, 10, 1, 0, 0, 0}, {3, 10, 4, -2, 0.5f, -1},
                          {7, 8, 0, 0, 1, 1},  {2, 5, 10, 10, 0, 3}};
    for (const Case& c : cases) {
        // The segment is the cubic through prev and next with the two slopes.
        const double s = double(c.t) / c.length, L = c.length;
        // The four weights belong to the start value, start slope, end value and end slope. The
        // slopes are per frame while s runs from 0 to 1, hence the factor L.
        const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
        const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
        // In the last case both values are 10 and s is 0.4, so the arriving slope alone bends the
        // curve: 10 - 0.096 * 5 * 3 = 8.56.
        const double expected = h00 * c.prev + h10 * L * c.out + h01 * c.next + h11 * L * c.in;
        EXPECT_NEAR(CalcHermite(c.t, c.length, c.next, c.prev, c.out, c.in), expected, 1e-5) << c.t;
    }
}

// The value of an int key is an index into the pattern list. The pattern found there gives a
// picture id, which selects the crop list, and a crop id within it; the texture number is the
// position of that list, so picture 9 is texture 1.
TEST(CellSpriteKeyFrameTest, CropsFollowThePatternTrack) {
    Dblk::TexCrops t;
    t.lists.push_back({7, "a", {{1, 0.0f, 0.0f, 0.5f, 0.5f}}});
    t.lists.push_back({9, "b", {{4, 0.5f, 0.5f, 1.0f, 1.0f}, {2, 0.5f, 0.0f, 1.0f, 0.5f}}});
    const Dblk::Block cb = Dblk::WriteTexCrops(t);
    CTexCrops crops(cb.Ptr(), cb.Size());

    Dblk::Scene s;
    Dblk::Family f;
    Dblk::Face face;
    face.patterns = {{7, 1}, {9, 2}, {9, 3}, {8, 1}};  // the last two name no crop / no list
    f.faces.push_back(face);
    s.families.push_back(f);
    const Dblk::Block sb = Dblk::WriteScene(s);
    CScene scene(sb.Ptr(), sb.Size());
    // The patterns are taken from a scene that was written and read back, so their order in the
    // face is what the key values count.
    const CPatternList* patterns = scene.GetFamily(0)->GetFaceList()->GetFace(0)->GetPatternList();
    ASSERT_EQ(patterns->GetCount(), 4);

    using K = Dblk::Key<int>;
    struct Case {
        const char* name;
        std::vector<K> keys;
        float time;
        int result;
        TCROPDATA rect;  // expected, or what stays when result is 0
        int texture;
    };
    // No crop here has a negative edge and no list has number 55, so these values survive only if
    // a failed lookup writes nothing.
    const TCROPDATA kept = {-1, -1, -1, -1};
    // The edges are interpolated, but the texture comes from the earlier key until the later one
    // is reached. The Hermite case moves the left edge by 0.104 * 0.5 = 0.052. If either key of
    // the segment has no crop, the whole call fails.
    const Case cases[] = {
        {"linear across a texture change", {{1, 0, 0}, {1, 1, 10}}, 5.0f, 1, {0.25f, 0.0f, 0.75f, 0.5f}, 0},
        {"on the later key", {{1, 0, 0}, {1, 1, 10}}, 10.0f, 1, {0.5f, 0.0f, 1.0f, 0.5f}, 1},
        {"before the first key", {{1, 1, 2}, {1, 0, 10}}, 0.0f, 1, {0.5f, 0.0f, 1.0f, 0.5f}, 1},
        {"step", {{2, 1, 0}, {1, 0, 10}}, 9.0f, 1, {0.5f, 0.0f, 1.0f, 0.5f}, 1},
        {"Hermite, flat ends", {{3, 0, 0}, {1, 1, 10}}, 2.0f, 1, {0.052f, 0.0f, 0.552f, 0.5f}, 0},
        {"looped", {{1, 0, 0}, {1, 1, 10}}, 15.0f, 1, {0.25f, 0.0f, 0.75f, 0.5f}, 0},
        {"pattern index outside the list", {{2, 4, 0}}, 0.0f, 0, kept, 55},
        {"negative pattern index", {{2, -1, 0}}, 0.0f, 0, kept, 55},
        {"crop id not in the list", {{2, 2, 0}}, 0.0f, 0, kept, 55},
        {"picture id without a list", {{2, 3, 0}}, 0.0f, 0, kept, 55},
        {"later key without a crop", {{1, 0, 0}, {1, 3, 10}}, 5.0f, 0, kept, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKeyFrameInt track;
        // All cases run looped: time 15 folds to 5 and gives the same rectangle as the first case,
        // while time 10 stays on the last key.
        Load(&track, MakeTrack(c.keys, true));
        TCROPDATA rect = kept;
        int texture = 55;
        EXPECT_EQ(track.CalcCrop(&rect, &texture, &crops, patterns, c.time), c.result);
        EXPECT_NEAR(rect.left, c.rect.left, 1e-6f);
        EXPECT_NEAR(rect.top, c.rect.top, 1e-6f);
        EXPECT_NEAR(rect.right, c.rect.right, 1e-6f);
        EXPECT_NEAR(rect.bottom, c.rect.bottom, 1e-6f);
        EXPECT_EQ(texture, c.texture);
    }
}
