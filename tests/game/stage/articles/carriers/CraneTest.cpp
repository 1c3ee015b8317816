// The crane: its links from the point table, its steps against a double-precision
// model of the same simulation (sway, jolts, lowering, release), the lowering time and
// reach with the sound handle taken once and given back once, the release before,
// during and after lowering with its end flag, which shots count, the platform quad,
// and a still crane.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/stage/articles/carriers/Crane.h"
#include "tests/game/frame/sound/RecordingKit.h"
#include "tests/game/stage/articles/carriers/CarrierKit.h"

using articlekit::Record;
using carrierkit::D44;

namespace carriertest {

// The crane's simulation in double precision, step for step.
struct CraneModel {
    // Fix copies whole points, so a bound point takes over prev and vel along with pos and cannot
    // build up a motion of its own.
    struct P {
        D3 pos, prev, vel;
    };
    std::array<P, CRANE_POINTS> p{};
    std::vector<std::array<double, 3>> links; // a, b, rest
    // base stays where the crane was placed; anchor is worked out from it on every step, so the
    // sway never accumulates in x and the lowering can stop exactly 30 below it.
    D3 anchor{}, base{};
    // Indexed by point; Fix reads entries 2 to 7 only. True means the point is still bound to the
    // hook point 1.
    bool flag[CRANE_POINTS];
    bool lowering = false, attached = true, jolt = false;
    int sway = 0, hits = 0;

    explicit CraneModel(const D44& placement)
    {
        const D44 start = placement * D44::Translation(0, 30, 0);
        for (int i = 0; i < CRANE_POINTS; ++i) {
            const float* o = CCRANE01::ControlPointInitialPos[i];
            p[size_t(i)].pos = p[size_t(i)].prev = start.Apply(D3{o[0], o[1], o[2]});
            p[size_t(i)].vel = D3{0, 0, 0};
        }
        // A first index of -1 ends the table. Rest lengths are measured here, before the first Fix
        // pulls points 2 to 7 onto point 1.
        for (int i = 0; CCRANE01::ControlPointBind[i][0] != -1; ++i) {
            const int a = CCRANE01::ControlPointBind[i][0], b = CCRANE01::ControlPointBind[i][1];
            links.push_back({double(a), double(b), (p[size_t(a)].pos - p[size_t(b)].pos).Len()});
        }
        anchor = base = p[0].pos;
        std::fill(std::begin(flag), std::end(flag), true);
    }
    // Pins point 0 to the anchor and gathers the bound points on point 1. The order counts: point
    // 2 copies point 1 first, then 3 to 7 copy point 2, so all six end up equal to point 1.
    void Fix()
    {
        p[0].pos = p[0].prev = anchor;
        p[0].vel = D3{0, 0, 0};
        for (int k = 2; k <= 7; ++k)
            if (flag[k])
                p[size_t(k)] = p[k == 2 ? 1 : 2];
    }
    // Only the lowering scales with frameStep. Gravity, sway and damping advance by one fixed
    // amount a call, so a call must match exactly one simulated frame of the crane.
    void Step(double frameStep)
    {
        if (lowering)
            anchor.y = std::max(anchor.y - 0.1 * frameStep, base.y - 30.0);
        // A full turn is 65536 and each step adds 256, so one swing takes 256 steps. At sway 64
        // the angle is 16384, a quarter turn, and the anchor stands 1.5 below base.x.
        anchor.x = base.x - 1.5 * std::sin((sway * 256 % 65536) * M_PI / 32768.0);
        if (jolt)
            p[1].vel.z += 0.098, p[2].vel.z += 0.098;
        for (P& q : p) {
            q.vel.y -= 0.098;
            q.pos = q.pos + q.vel;
        }
        // Links are solved one after another and each sees the points the earlier ones moved, so
        // the order of the table affects the result. Fix runs before the links so that they start
        // from bound points, and after them so that no pass leaves the top or the hook displaced.
        for (int pass = 0; pass < 10; ++pass) {
            Fix();
            for (const auto& l : links) {
                D3& a = p[size_t(l[0])].pos;
                D3& b = p[size_t(l[1])].pos;
                const D3 d = b - a;
                const double len = d.Len();
                // Two points in the same place give a zero direction, which avoids the division by
                // zero and leaves both where they are.
                const D3 dir = len > 0 ? d * (1.0 / len) : d;
                // Each end takes a fifth of the error: a link stretched by 10 moves both ends by 2
                // and keeps 6 of the stretch for the later passes.
                const double f = (len - l[2]) * 0.2;
                b = b - dir * f;
                a = a + dir * f;
            }
            Fix();
        }
        // Velocity is taken from the distance really travelled after the links have pulled, so a
        // jolt or gravity lasts only as far as the links let the point move. The factor 0.99 damps
        // it.
        for (P& q : p) {
            q.vel = (q.pos - q.prev) * 0.99;
            q.prev = q.pos;
        }
        // Checked after the solve, so the step that sees the fourth hit still runs with the load
        // bound; the next step is the first free one.
        if (hits > 3) {
            attached = false;
            for (int k = 2; k <= 7; ++k)
                flag[k] = false;
        }
        // One jolt lasts one step, however many shots arrived before it.
        jolt = false;
        ++sway;
    }
};

class CraneTest : public carrierkit::CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        ASSERT_EQ(1, frame.LoadBank(CRANE_BANK, {CkPropModelItem(1), CkPropModelItem(2), CkPropModelItem(2),
                                                 CkPropModelItem(3)}));
    }
    CCRANE01* Crane(int param = 0)
    {
        SArticleCreateParam r = Record(ARTICLE_KIND_CRANE01, 148, 0, param);
        // With the placement at y 50 the top starts at 80. The turn of 4096, 22.5 degrees, keeps
        // local and world axes apart, while sway and jolts act along world x and z.
        r.pos[0] = 10, r.pos[1] = 50, r.pos[2] = -20;
        r.rot[1] = 4096;
        record = r;
        return Make<CCRANE01>(r, CRANE_BANK, 3);
    }
    static void Shoot(CCRANE01* c, int n, int kind = HITMSG_SHOT, int part = 0, int owner = 0)
    {
        for (int i = 0; i < n; ++i) {
            // Hit takes the owner before the part, the reverse of Shoot's own parameters.
            HitMsgParam h = propkit::Hit(kind, owner, part);
            c->ColliHitMsg(&h);
        }
    }
    static int Lines(const char* what)
    {
        int n = 0;
        // rfind from position 0 matches only at the start of a line, so this counts log lines by
        // prefix.
        for (const std::string& l : g_kit.log)
            n += l.rfind(what, 0) == 0;
        return n;
    }
    SArticleCreateParam record{};
};

TEST_F(CraneTest, TheLinksComeFromThePointTableWithTheirRestLengths)
{
    CCRANE01* c = Crane();
    ASSERT_EQ(14, c->m_LinkNum);
    // The platform is a square of side 25: its half diagonal is 17.6777, and a sling spans that
    // and a drop of 25, the root of 625 + 312.5, or 30.6186.
    const double rope = 100, sling = 30.6186, centre = 17.6777, edge = 25;
    const double want[14] = {rope,   sling, sling, sling, sling, centre, centre,
                             centre, centre, edge, edge, edge, edge,  25};
    for (int i = 0; i < 14; ++i) {
        EXPECT_NEAR(want[i], c->m_pLink[i].rest, 1e-3) << i;
        EXPECT_EQ(c->m_pLink[i].rest, c->m_pLink[i].restCopy);
    }
    EXPECT_EQ(7, c->m_pLink[13].a);
    EXPECT_EQ(8, c->m_pLink[13].b);
    // The top hangs 30 above the placement; the hook block carries the capsule.
    EXPECT_NEAR(80.0, c->m_Anchor.y, 1e-4);
    // The top at 80 less the rope of 100.
    EXPECT_NEAR(-20.0, c->m_Capsule.p0.y, 1e-4);
    EXPECT_NEAR(0.1, c->m_Capsule.p1.y - c->m_Capsule.p0.y, 1e-5);
    EXPECT_FLOAT_EQ(CRANE_RADIUS, c->m_Capsule.radius);
    EXPECT_EQ(-1, c->m_PlayHandle);
}

TEST_F(CraneTest, StepsFollowTheDoublePrecisionModelThroughSwayJoltsLoweringAndRelease)
{
    CCRANE01* c = Crane();
    c->Message(CRANE_MSG_SIMULATE, 0);
    EXPECT_EQ(CRANE_SIMULATING, c->m_Param);
    CraneModel m(carrierkit::Placement(record, false));
    frame.SetStep(2.0f);
    // Falling free after the release the points run far from the origin, where single
    // precision keeps fewer places: the tolerance grows with the coordinate.
    auto near = [](double want, float got) { return std::fabs(want - got) <= 2e-2 + 2e-4 * std::fabs(want); };
    for (int f = 0; f < 330; ++f) {
        // Three single hits, two of them on successive steps, jolt the load but leave it attached,
        // since the release needs more than three.
        if (f == 40 || f == 41 || f == 90) {
            Shoot(c, 1);
            m.jolt = true, ++m.hits;
        }
        // At 0.1 x 2 a frame the 30 units take 150 frames, so the anchor is down by about frame
        // 249, just before the shots at 250.
        if (f == 100) {
            c->Message(CRANE_MSG_LOWER, 0);
            m.lowering = true;
        }
        // Two shots in one frame raise the hits from 3 to 5 but give a single jolt, and this step
        // releases the load.
        if (f == 250) {
            Shoot(c, 2);
            m.jolt = true, m.hits += 2;
        }
        frame.Frame();
        m.Step(2.0);
        // Compares frames 24, 49 and so on up to 324, which covers the bound load, the lowering
        // and three samples after the release.
        if (f % 25 != 24)
            continue;
        SCOPED_TRACE(f);
        for (int i = 0; i < CRANE_POINTS; ++i) {
            const D3& w = m.p[size_t(i)].pos;
            const KfVectorNNGL& g = c->m_Point[i].pos;
            EXPECT_TRUE(near(w.x, g.x) && near(w.y, g.y) && near(w.z, g.z))
                << i << ": " << w.x << " " << w.y << " " << w.z << " / " << g.x << " " << g.y << " " << g.z;
        }
        // The load matrix: rows from the platform, 45 degrees about y, at point 2.
        const D3 ctr = m.p[8].pos;
        // Directions from the centre point 8 to points 10, 2 and 9. Each is written across m[r],
        // m[4 + r] and m[8 + r], while the origin goes to m[12] to m[14].
        const D3 rows[3] = {Unit(m.p[10].pos - ctr), Unit(m.p[2].pos - ctr), Unit(m.p[9].pos - ctr)};
        D44 load = D44::Unit();
        for (int r = 0; r < 3; ++r) {
            load.m[r] = rows[r].x, load.m[4 + r] = rows[r].y, load.m[8 + r] = rows[r].z;
        }
        load.m[12] = m.p[2].pos.x, load.m[13] = m.p[2].pos.y, load.m[14] = m.p[2].pos.z;
        load = load * D44::Rotation(1, 8192);
        carrierkit::ExpectMatrixNear(load, c->m_LoadMatrix, 3e-2);
        carrierkit::ExpectMatrixNear(load * D44::Translation(0, -25, 0), c->m_PlatformMatrix, 3e-2);
        KfMatrixNNGL seat;
        c->GetMountMatrix(5, &seat);
        carrierkit::ExpectMatrixNear(D44::Of(c->m_PlatformMatrix), seat, 0.0);
        // The rope hangs from the hook block up to the top.
        EXPECT_NEAR(m.p[1].pos.y, c->m_RopeMatrix.m[13] - 100.0 * c->m_RopeMatrix.m[5], 2e-2);
        EXPECT_NEAR(m.p[1].pos.x, c->m_Capsule.p0.x, 2e-2);
    }
    EXPECT_FALSE(m.attached);
    EXPECT_EQ(0, c->m_bAttached);
}

TEST_F(CraneTest, LoweringTakesThreeHundredStepUnitsAndGivesItsSoundBackOnce)
{
    for (float step : {1.0f, 2.0f}) {
        SCOPED_TRACE(step);
        CCRANE01* c = Crane(CRANE_SIMULATING);
        frame.SetStep(step);
        // Cleared after the crane is made, so the counts below cover only what the lowering itself
        // logs.
        g_kit.log.clear();
        c->Message(CRANE_MSG_LOWER, 0);
        const int handle = c->m_PlayHandle;
        ASSERT_GE(handle, 0);
        c->Message(CRANE_MSG_LOWER, 0);
        EXPECT_EQ(handle, c->m_PlayHandle) << "one handle while it holds one";
        EXPECT_EQ(1, Lines("Create"));
        carrierkit::Rider rider;
        ASSERT_EQ(1, rider.Board(148, 0, D3{10, 25, -20}));
        int frames = 0;
        while (!rider.reached && frames < 1000) {
            frame.Frame();
            rider.Step();
            ++frames;
        }
        // 30 units at 0.1 per step unit: 300 frames at step 1, 150 at step 2. The extra frame
        // allowed below covers rounding in the repeated subtraction.
        const int expected = int(300.0f / step);
        EXPECT_GE(frames, expected);
        EXPECT_LE(frames, expected + 1);
        EXPECT_FLOAT_EQ(c->m_AnchorBase.y - 30.0f, c->m_Anchor.y);
        EXPECT_EQ(-1, c->m_PlayHandle);
        // Keeps running after the bottom is reached, so a stop or destroy repeated on later frames
        // would show in the counts.
        for (int i = 0; i < 30; ++i)
            frame.Frame();
        EXPECT_EQ(1, Lines("Stop")) << "stopped once";
        EXPECT_EQ(1, Lines("Destroy")) << "given back once";
        EXPECT_EQ(0, c->IsEnd()) << "lowered is no end";
        // Each pass makes a crane numbered 148 and the rider boards by that number, so the old one
        // has to go first.
        KillAll();
    }
}

TEST_F(CraneTest, FourCountedShotsReleaseTheLoadBeforeDuringOrAfterLowering)
{
    struct Case {
        const char* when;
        int lowerAt; // frame of message 1; -1 never
        int shootAt;
    };
    for (const Case& k : {Case{"before", -1, 10}, Case{"during", 0, 100}, Case{"after", 0, 350}}) {
        SCOPED_TRACE(k.when);
        CCRANE01* c = Crane();
        c->Message(CRANE_MSG_SIMULATE, 0);
        carrierkit::Rider rider;
        ASSERT_EQ(1, rider.Board(148, 0, D3{10, 25, -20}));
        reports.hits.clear();
        bool released = false;
        float topAtRelease = 0.0f;
        for (int f = 0; f < 900 && !c->IsEnd(); ++f) {
            if (f == k.lowerAt)
                c->Message(CRANE_MSG_LOWER, 0);
            // This branch runs two frames of its own, one after the third hit and one after the
            // fourth, before the loop's usual frame.
            if (f == k.shootAt) {
                Shoot(c, 3);
                frame.Frame();
                EXPECT_EQ(1, c->m_bAttached) << "three hits hold";
                Shoot(c, 1);
                EXPECT_EQ(1, c->m_bAttached) << "released by the next step";
                // Read before the releasing frame, which could still move the anchor.
                topAtRelease = c->m_Anchor.y;
                frame.Frame();
                released = true;
                EXPECT_EQ(0, c->m_bAttached);
                ASSERT_NE(nullptr, c->m_ppTrunk[0]) << "the release effect";
                for (int i = 2; i <= 7; ++i)
                    EXPECT_EQ(0, c->m_LinkFlag[i]) << i;
                EXPECT_EQ(1, c->m_LinkFlag[8]);
                // Also holds when the release cuts a lowering short: the handle is given back
                // then, not only at the bottom.
                EXPECT_EQ(-1, c->m_PlayHandle);
            }
            frame.Frame();
            rider.Step();
            if (!released) {
                EXPECT_EQ(0, c->IsEnd());
            }
        }
        ASSERT_TRUE(released);
        EXPECT_EQ(1, c->IsEnd());
        // The centre hangs 125 below the anchor, 100 of rope and 25 of sling height. A fully
        // lowered platform is thus already past the mark at 130, yet the loop above expects no end
        // until the load is released.
        EXPECT_LT(c->m_Point[CRANE_CENTRE].pos.y, c->m_AnchorBase.y - 130.0f);
        EXPECT_EQ(std::vector<int>(4, 0), reports.hits);
        if (k.lowerAt < 0) {
            // Released at full height the platform falls the last 5 units to the mark.
            EXPECT_FLOAT_EQ(c->m_AnchorBase.y, topAtRelease);
            EXPECT_GT(c->m_Point[CRANE_CENTRE].pos.y, c->m_AnchorBase.y - 150.0f) << "ended as it passed the mark";
        }
        frame.Frame();
        rider.Step();
        EXPECT_GT(rider.endTime, 0.0f);
        KillAll();
    }
}

TEST_F(CraneTest, OnlyPlainShotsWithAPartCountAndOnlyWhileSimulating)
{
    struct Case {
        int param, kind, part, owner;
        int counts;
        std::vector<int> reported;
    };
    // Part -1 alone is not counted, while -2 is. An owner of -1 counts and jolts but reports no
    // hit. A crane that is not simulating ignores the shot altogether.
    const Case cases[] = {
        {CRANE_SIMULATING, HITMSG_SHOT, 0, 0, 1, {0}},  {CRANE_SIMULATING, HITMSG_SHOT, 4, 1, 1, {1}},
        {CRANE_SIMULATING, HITMSG_SHOT, -2, -1, 1, {}}, {CRANE_SIMULATING, HITMSG_SHOT, -1, 0, 0, {}},
        {CRANE_SIMULATING, HITMSG_FICTITIOUS, 0, 0, 0, {}}, {0, HITMSG_SHOT, 0, 0, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.param) + " " + std::to_string(k.kind) + " " + std::to_string(k.part));
        CCRANE01* c = Crane(k.param);
        reports.hits.clear();
        Shoot(c, 1, k.kind, k.part, k.owner);
        EXPECT_EQ(k.counts, c->m_Hits);
        EXPECT_EQ(k.counts, c->m_bJolt);
        EXPECT_EQ(k.reported, reports.hits);
        KillAll();
    }
}

TEST_F(CraneTest, AStillCraneNeitherMovesNorAddsItsQuadUntilLowering)
{
    CCRANE01* c = Crane();
    const KfVectorNNGL p8 = c->m_Point[CRANE_CENTRE].pos;
    for (int i = 0; i < 10; ++i)
        frame.Frame();
    EXPECT_EQ(p8.y, c->m_Point[CRANE_CENTRE].pos.y);
    carrierkit::ExpectMatrixNear(D44::Unit(), c->m_PlatformMatrix, 0.0);
    EXPECT_EQ(0, PreQuads());
    // The quad appears with the message itself, before any frame has run.
    c->Message(CRANE_MSG_LOWER, 0);
    EXPECT_EQ(1, PreQuads());
    // Paused the quad is still there, the simulation stands.
    c->Message(CRANE_MSG_SIMULATE, 0);
    frame.Frame();
    frame.SetPause(1);
    const KfVectorNNGL held = c->m_Point[CRANE_CENTRE].pos;
    frame.Frame();
    EXPECT_EQ(held.y, c->m_Point[CRANE_CENTRE].pos.y);
    EXPECT_EQ(1, PreQuads());
    frame.SetPause(0);
    // The frame after the kill runs with the crane already shut to shots.
    c->Kill();
    EXPECT_EQ(1, c->m_bShotDisable);
    frame.Frame();
}

} // namespace carriertest
