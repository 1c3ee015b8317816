/*
 * Drives SpkSpangleSortManager with spangles of fixed depth and compares the order of their draws
 * with the order wanted. The spangles are attached, sorted with a camera and then drawn through
 * DrawOpaque and DrawTranslucent, and each draw adds a line to the shared drawLog, which must be
 * emptied before the calls under test. The later tests look at capacity, static entries and the
 * sorted entries themselves. The last one compares the manager's order with a plain partition
 * written out in the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkSortManager.h"
#include "nn/SpkSpangleBase.h"
#include "tests/nn/SpkArena.h"

namespace {

// Shared by all Recorders of the process, so a test clears it after sorting and before the draws
// it wants to see.
std::vector<std::string> drawLog;

// A spangle at a fixed camera depth that writes "name:pass" for each draw.
class Recorder : public SpkSpangleBase {
public:
    Recorder(std::string name, float depth, uint32_t priority, uint8_t pass, uint32_t draw) : m_name(std::move(name)), m_depth(depth)
    {
        m_priority = priority;
        m_passFlags = pass;
        m_drawFlags = draw;
    }
    // Thousands of these would crowd the test's arena: they live in the process heap.
    static void* operator new(size_t size) { return ::operator new(size); }
    // Pairs with the operator new above, so that a block taken from the process heap goes back to
    // that heap.
    static void operator delete(void* p) { ::operator delete(p); }

    int AttachResource(SpkEssenceBase*) override { return 1; }
    float GetZDistanceToCamera(SpkCamera*) override { return m_depth; }
    void ServerDraw(unsigned char pass) override { drawLog.push_back(m_name + ":" + std::to_string(pass)); }

    std::string m_name;
    float m_depth;
};

// One row of a test table, with its fields in the order of Recorder's constructor arguments.
struct Placed {
    const char* name;
    float depth;
    uint32_t priority;
    uint8_t pass;
    uint32_t draw;
};

using Calls = std::function<void(SpkSpangleSortManager&)>;
using Log = std::vector<std::string>;

class SpkSortManagerTest : public SpkArenaTest {
protected:
    // Attaches the spangles in order, sorts with a camera and runs the calls.
    Log Run(const std::vector<Placed>& placed, const Calls& calls)
    {
        auto* manager = new SpkSpangleSortManager(64);
        EXPECT_NE(manager, nullptr);
        // The manager's entries point at these objects without owning them, so the vector must
        // outlive it: the manager is deleted below, before the vector goes out of scope.
        std::vector<std::unique_ptr<Recorder>> spangles;
        for (const Placed& s : placed) {
            spangles.push_back(std::make_unique<Recorder>(s.name, s.depth, s.priority, s.pass, s.draw));
            EXPECT_EQ(manager->AttachSpangle(spangles.back().get()), 1);
        }
        SpkCamera camera;
        manager->Sort(&camera);
        drawLog.clear();
        calls(*manager);
        delete manager;
        return drawLog;
    }
};

// Direction argument of the draw and distance calls. Near to far walks the sorted entries by
// rising key and stops past the limit; far to near walks them backwards and stops at a depth equal
// to or below it.
constexpr unsigned int NEAR_TO_FAR = 1;
constexpr unsigned int FAR_TO_NEAR = 0;

TEST_F(SpkSortManagerTest, DrawWalks)
{
    struct Case {
        const char* what;
        std::vector<Placed> placed;
        Calls calls;
        Log expected;
    };
    // Attached out of depth order, so the sort has to act: sorted it reads a 5, b 10, c 20. Near
    // to far with limit 15 draws a and b and stops at c; far to near with limit 10 draws c and
    // stops at b, whose depth equals the limit.
    const std::vector<Placed> plain = {{"c", 20, 0, 1, 0}, {"a", 5, 0, 1, 0}, {"b", 10, 0, 1, 0}};
    // A row gives name, depth, priority, pass flags and draw flags. Draw flag 0x08 marks a spangle
    // translucent, and 0x20 gives it two draws, passes 1 and 2. Pass flag 0x10 keeps it out of
    // both walks, 0x08 out of the opaque one and 0x04 out of the translucent one. With pass flags
    // 0, a translucent spangle is drawn in both walks, once in each. The limit -2 lies below the
    // depth -1 of a spangle without depth, so a far to near walk reaches that one too.
    const std::vector<Case> cases = {
        {"priority comes before depth", {{"far", 20, 0, 1, 0}, {"near", 10, 1, 1, 0}},
         [](auto& m) { m.DrawOpaque(1e9f, NEAR_TO_FAR); }, {"near:1", "far:1"}},
        {"opaque limit stops the walk, a second call goes on", plain,
         [](auto& m) { m.DrawOpaque(15, NEAR_TO_FAR); drawLog.push_back("|"); m.DrawOpaque(1000, NEAR_TO_FAR); },
         {"a:1", "b:1", "|", "c:1"}},
        {"far to near stops at or below the limit", plain, [](auto& m) { m.DrawOpaque(10, FAR_TO_NEAR); }, {"c:1"}},
        {"far to near from a limit above every depth draws nothing", plain,
         [](auto& m) { m.DrawOpaque(1e9f, FAR_TO_NEAR); }, {}},
        {"drawn once per pass kind", plain,
         [](auto& m) { m.DrawOpaque(-2, FAR_TO_NEAR); m.DrawOpaque(1e9f, NEAR_TO_FAR); },
         {"c:1", "b:1", "a:1"}},
        {"opaque skips", {{"never-opaque", 1, 0, 0x08, 0}, {"never", 2, 0, 0x10, 0}, {"follows-translucent", 3, 0, 0x01, 0x08},
                          {"two-pass-translucent", 4, 0, 0x02, 0x28}, {"two-pass-opaque", 5, 0, 0x02, 0x20},
                          {"ignores-translucent", 6, 0, 0x00, 0x08}},
         [](auto& m) { m.DrawOpaque(1e9f, NEAR_TO_FAR); },
         {"two-pass-opaque:1", "two-pass-opaque:2", "ignores-translucent:1"}},
        {"translucent skips and two passes", {{"never-translucent", 1, 0, 0x04, 0x08}, {"never", 2, 0, 0x10, 0x08},
                                              {"opaque", 3, 0, 0x01, 0}, {"two-pass-opaque", 4, 0, 0x02, 0x20},
                                              {"two-pass", 5, 0, 0x03, 0x28}, {"glass", 6, 0, 0x01, 0x08}},
         [](auto& m) { m.DrawTranslucent(-2, FAR_TO_NEAR); }, {"glass:2", "two-pass:1", "two-pass:2"}},
        {"a translucent spangle without depth is drawn with limit -2", {{"flat", -1, 0, 1, 0x08}},
         [](auto& m) { m.DrawTranslucent(-2, FAR_TO_NEAR); }, {"flat:2"}},
        {"opaque and translucent bits are separate", {{"both", 5, 0, 0x00, 0x08}},
         [](auto& m) { m.DrawOpaque(1e9f, 1); m.DrawTranslucent(-2, 0); m.DrawTranslucent(-2, 0); },
         {"both:1", "both:2"}},
        {"class 0 keeps priority 0, a positive class the others",
         {{"p0", 10, 0, 1, 0}, {"p2", 30, 2, 1, 0}, {"p1", 20, 1, 1, 0}},
         [](auto& m) { m.DrawOpaque(1e9f, 1, 0); drawLog.push_back("|"); m.DrawOpaque(1e9f, 1, 1); },
         {"p0:1", "|", "p2:1", "p1:1"}},
        {"a negative class matches nothing here", {{"p0", 10, 0, 1, 0}, {"p1", 20, 1, 1, 0}},
         [](auto& m) { m.DrawOpaque(1e9f, 1, -1); m.DrawTranslucent(-2, 0, -1); }, {}},
        {"filtered entries do not stop the walk", {{"prio", 100, 1, 1, 0}, {"p0", 50, 0, 1, 0}},
         [](auto& m) { m.DrawOpaque(60, NEAR_TO_FAR, 0); }, {"p0:1"}},
        {"interleaving translucent draws by limit", {{"t1", 10, 0, 1, 8}, {"t2", 20, 0, 1, 8}, {"t3", 30, 0, 1, 8}},
         [](auto& m) { m.DrawTranslucent(15, FAR_TO_NEAR, 0); drawLog.push_back("|"); m.DrawTranslucent(-2, FAR_TO_NEAR); },
         {"t3:2", "t2:2", "|", "t1:2"}},
        // Equal keys keep the order the first-entry partition leaves them in: the
        // blending of overlapping glass at one depth was made for it.
        {"equal keys in the partition's order", {{"a", 10, 0, 1, 0}, {"b", 10, 0, 1, 0}, {"c", 5, 0, 1, 0}, {"d", 5, 0, 1, 0}},
         [](auto& m) { m.DrawOpaque(1e9f, NEAR_TO_FAR); }, {"d:1", "c:1", "a:1", "b:1"}},
        {"equal translucent keys far to near", {{"a", 10, 0, 1, 8}, {"b", 10, 0, 1, 8}, {"c", 10, 0, 1, 8}, {"d", 5, 0, 1, 8}},
         [](auto& m) { m.DrawTranslucent(-2, FAR_TO_NEAR); }, {"b:2", "c:2", "a:2", "d:2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.placed, c.calls), c.expected) << c.what;
    }
}

TEST_F(SpkSortManagerTest, NextDistances)
{
    struct Case {
        const char* what;
        std::vector<Placed> placed;
        std::function<float(SpkSpangleSortManager&)> query;
        float expected;
    };
    // The sort key is the depth less 1000000 per priority step, so o2 with depth 30 and priority 1
    // gets -999970 and comes first: o2, o1, t1, t2. That is why the next opaque distance is 30
    // from the near end and 10 from the far end, where t2 and t1 are passed over as translucent.
    const std::vector<Placed> mix = {{"o1", 10, 0, 0x10, 0}, {"t1", 20, 0, 0x10, 8}, {"o2", 30, 1, 1, 0}, {"t2", 40, 0, 1, 8}};
    // The answer -1 means that no entry fits. A negative class selects priorities above 0 here,
    // while the draw calls match nothing with it. In the last row the draw takes t2 but not t1,
    // whose pass flag 0x10 forbids it, so t1's 20 is the next distance.
    const std::vector<Case> cases = {
        {"empty", {}, [](auto& m) { return m.GetNextOpaqueDistance(1); }, -1.0f},
        {"empty translucent", {}, [](auto& m) { return m.GetNextTranslucentDistance(0, 0); }, -1.0f},
        // Pass flags are not looked at: o1 counts although it is never drawn.
        {"next opaque near to far", mix, [](auto& m) { return m.GetNextOpaqueDistance(1); }, 30.0f},
        {"next opaque far to near", mix, [](auto& m) { return m.GetNextOpaqueDistance(0); }, 10.0f},
        {"next translucent far to near", mix, [](auto& m) { return m.GetNextTranslucentDistance(0); }, 40.0f},
        {"class 0", mix, [](auto& m) { return m.GetNextOpaqueDistance(1, 0); }, 10.0f},
        {"negative class: priority above 0", mix, [](auto& m) { return m.GetNextOpaqueDistance(0, -1); }, 30.0f},
        {"positive class: none here", mix, [](auto& m) { return m.GetNextOpaqueDistance(0, 1); }, -1.0f},
        {"drawn entries are passed over", mix,
         [](auto& m) { m.DrawTranslucent(-2, 0); return m.GetNextTranslucentDistance(0); }, 20.0f},
    };
    for (const Case& c : cases) {
        // The query runs inside Run's callback because the manager is deleted before Run returns.
        Run(c.placed, [&](auto& m) { EXPECT_EQ(c.query(m), c.expected) << c.what; });
    }
}

TEST_F(SpkSortManagerTest, CapacityStaticEntriesAndRelease)
{
    auto* manager = new SpkSpangleSortManager(4096);
    ASSERT_NE(manager, nullptr);
    std::vector<std::unique_ptr<Recorder>> spangles;
    // One spangle more than the capacity, so that the last attach meets a full list and must
    // answer 0.
    for (int i = 0; i < 4097; ++i) {
        spangles.push_back(std::make_unique<Recorder>("s", 1.0f, 0, 1, 0));
    }
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(manager->AttachSpangle(spangles[i].get()), 1);
    }
    EXPECT_EQ(manager->AttachSpangle(spangles[4096].get()), 0);
    EXPECT_EQ(manager->AttachSpangle(nullptr), 0);
    manager->Release();
    EXPECT_EQ(manager->m_count, 0);
    delete manager;

    // Static entries join every sort while there is room and survive Release.
    manager = new SpkSpangleSortManager(3);
    // Capacity 3 is just enough for the two static spangles and one frame spangle. The depths 7, 3
    // and 5 interleave them, so the expected order static2, frame, static1 shows that static
    // entries are sorted along with the rest and not appended.
    Recorder s1("static1", 7, 0, 1, 0), s2("static2", 3, 0, 1, 0), f1("frame", 5, 0, 1, 0), f2("frame2", 1, 0, 1, 0);
    EXPECT_EQ(manager->AttachStaticSpangle(&s1), 1);
    EXPECT_EQ(manager->AttachStaticSpangle(&s2), 1);
    SpkCamera camera;
    // The second frame attaches f1 alone and must give the same log: Release drops the sorted
    // entries but keeps the static list, and the static spangles are not entered twice.
    for (int frame = 0; frame < 2; ++frame) {
        manager->AttachSpangle(&f1);
        manager->Sort(&camera);
        drawLog.clear();
        manager->DrawOpaque(1e9f, 1);
        EXPECT_EQ(drawLog, (Log{"static2:1", "frame:1", "static1:1"})) << "frame " << frame;
        manager->Release();
    }
    // Two frame spangles take two of the three places. The static list is served in the order of
    // attaching, so static1 gets the last place and static2 is left out of this sort.
    manager->AttachSpangle(&f1);
    manager->AttachSpangle(&f2);
    manager->Sort(&camera); // room for one static entry only
    drawLog.clear();
    manager->DrawOpaque(1e9f, 1);
    EXPECT_EQ(drawLog, (Log{"frame2:1", "frame:1", "static1:1"}));
    manager->Release();
    manager->ClearStaticSpangle();
    manager->AttachSpangle(&f1);
    manager->Sort(&camera);
    EXPECT_EQ(manager->m_count, 1);
    // A null camera leaves the list as it is.
    manager->m_entries[0].drawn = 3;
    manager->Sort(nullptr);
    EXPECT_EQ(manager->m_entries[0].drawn, 3u);
    delete manager;
}

TEST_F(SpkSortManagerTest, ManyEqualAndSortedDepthsSortAndDrawOnce)
{
    std::vector<std::unique_ptr<Recorder>> spangles;
    auto* manager = new SpkSpangleSortManager(4096);
    ASSERT_NE(manager, nullptr);
    SpkCamera camera;
    // Layout 0 gives all spangles depth 50, layout 1 rising depths and layout 2 falling ones.
    // These are the hard inputs for a partition around the first entry, since a pass may split off
    // a single entry: 4096 entries then cost up to 4096 * 4095 / 2, about 8.4 million,
    // comparisons.
    for (int layout = 0; layout < 3; ++layout) {
        // Destroys the spangles of the layout before, which is allowed because Release has already
        // emptied the manager's list.
        spangles.clear();
        for (int i = 0; i < 4096; ++i) {
            const float depth = layout == 0 ? 50.0f : layout == 1 ? float(i) : float(4096 - i);
            spangles.push_back(std::make_unique<Recorder>(std::to_string(i), depth, i % 7 == 0 ? 1 : 0, 1, 0));
            manager->AttachSpangle(spangles.back().get());
        }
        manager->Sort(&camera);
        for (int i = 1; i < manager->m_count; ++i) {
            ASSERT_LE(manager->m_entries[i - 1].key, manager->m_entries[i].key) << "layout " << layout;
        }
        drawLog.clear();
        manager->DrawOpaque(1e9f, 1);
        EXPECT_EQ(drawLog.size(), 4096u);
        // The names are the numbers 0 to 4095, all different. With 4096 log lines and no two
        // alike, each spangle was drawn exactly once.
        std::sort(drawLog.begin(), drawLog.end());
        EXPECT_EQ(std::unique(drawLog.begin(), drawLog.end()), drawLog.end());
        manager->Release();
    }
    delete manager;
}

// The sort skips partition passes that would change nothing; over random lists rich
// in equal keys, signed zeros, keys that are not numbers and sorted or reversed runs,
// the entries must end in exactly the order of the plain first-entry partition.
TEST_F(SpkSortManagerTest, OrderMatchesThePlainPartitionOnRandomLists)
{
    // Partitions around the first entry and swaps smaller ones forward. Its order of equal keys is
    // the one the manager must reproduce, so a library sort could not stand in for it.
    // Not-a-number keys add to that: each comparison with one is false, so such a pivot moves
    // nothing and such an entry stays behind the pivot.
    auto reference = [](std::vector<std::pair<float, int>>& e) {
        std::function<void(int, int)> sort = [&](int lo, int hi) {
            while (lo < hi) {
                // Keys a 10, b 10, c 5, d 5 show the effect on ties. With pivot a, c changes
                // places with b and d with b again, giving a, c, d, b; the pivot then changes
                // places with d, giving d, c, a, b. Later passes move nothing more.
                const float pivot = e[size_t(lo)].first;
                int store = lo;
                for (int i = lo + 1; i <= hi; ++i)
                    if (e[size_t(i)].first < pivot)
                        std::swap(e[size_t(++store)], e[size_t(i)]);
                std::swap(e[size_t(lo)], e[size_t(store)]);
                // Recursing into the shorter side and looping over the longer one keeps the
                // recursion shallow even when each pass splits off one entry.
                if (store - lo < hi - store) {
                    sort(lo, store - 1);
                    lo = store + 1;
                } else {
                    sort(store + 1, hi);
                    hi = store - 1;
                }
            }
        };
        // An empty list gives hi = -1, so the loop does not start.
        sort(0, int(e.size()) - 1);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* manager = new SpkSpangleSortManager(400);
    ASSERT_NE(manager, nullptr);
    SpkCamera camera;
    uint32_t state = 7;
    auto next = [&](uint32_t n) {
        // The product wraps at 32 bits by the rules of unsigned arithmetic, and the fixed seed
        // makes the lists the same in each run. The low eight bits are dropped because they repeat
        // after short periods in such a generator.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int round = 0; round < 400; ++round) {
        // Between 2 and 400 entries, so the list never outgrows the manager's 400 places. In the
        // first round the state becomes 1025555898, shifted 4006077, and 4006077 % 399 = 117,
        // which gives 119 entries.
        const int count = 2 + int(next(399));
        // Every fourth round has at most three different depths, which makes long runs of equal
        // keys.
        const int distinct = 1 + int(next(round % 4 == 0 ? 3 : 40));
        std::vector<std::unique_ptr<Recorder>> spangles;
        std::vector<std::pair<float, int>> want;
        for (int i = 0; i < count; ++i) {
            float depth = float(next(uint32_t(distinct))) * 2.5f;
            // One draw from 0 to 99 picks the special cases: 0 to 2 not a number, 3 to 7 a zero,
            // negative when odd, 8 to 11 a break in an ascending round, 95 and up priority 1. The
            // ranges do not overlap, so a priority entry always has an ordinary depth.
            const uint32_t pick = next(100);
            if (round % 5 == 1) {
                depth = float(i); // ascending, now and then broken
            } else if (round % 5 == 2) {
                depth = float(count - i);
            }
            if (pick < 3) {
                depth = nan;
            } else if (pick < 8) {
                depth = pick % 2 ? -0.0f : 0.0f;
            } else if (pick < 12 && round % 5 == 1) {
                depth = float(next(uint32_t(count)));
            }
            const uint32_t priority = pick >= 95 ? 1 : 0;
            spangles.push_back(std::make_unique<Recorder>("", depth, priority, 1, 0));
            ASSERT_EQ(manager->AttachSpangle(spangles.back().get()), 1);
            // Repeats the manager's key: depth 2.5 with priority 1 becomes -999997.5. The index i
            // remembers which spangle the key belongs to after the sort.
            want.push_back({depth - float(priority) * 1000000.0f, i});
        }
        reference(want);
        manager->Sort(&camera);
        ASSERT_EQ(manager->m_count, count);
        for (int i = 0; i < count; ++i) {
            // Compares the spangles and not the keys, since equal keys would hide two swapped
            // entries and a key that is not a number is unequal even to itself.
            ASSERT_EQ(manager->m_entries[i].spangle, spangles[size_t(want[size_t(i)].second)].get())
                << "round " << round << ", entry " << i;
        }
        // Must come before the round ends, when the spangles the entries point at are destroyed.
        manager->Release();
    }
    delete manager;
}

} // namespace
