// The motion controller over kit-written motions: layered cross-fades and blends
// against a double-precision reference, the ease curve, root lock and root travel over
// changes, loops and frame steps, refusals and frame queries, remap and mirror, the
// change sequencer, and what the effect layer reads of a controller.
#include <algorithm>
#include <array>
#include <deque>
#include <functional>

#include "game/effect/EffectNeighbours.h"
#include "tests/tools/resident/ReadBank.h"
#include "tests/game/enemy/MotionKit.h"

using namespace motionkit;

namespace {

// A direction (w 0); the folder's collision kit has V for points (w 1).
KfVectorNNGL Dir(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 0.0f;
    return v;
}

double Length(int item) { return item == kNod ? 30 : item == kSlowWalk ? 90 : 60; }

} // namespace

TEST(MotionEase, FollowsTheTwoParabolas)
{
    const struct {
        float w;
        double eased;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.1f, 0.02}, {0.25f, 0.125}, {0.5f, 0.5}, {0.75f, 0.875}, {0.999f, 0.999998},
                 {1, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.eased, MotionUnion_Ease(c.w), 1e-6) << c.w;
}

// Changes and waits run against a shadow of the layers kept in double precision; after
// every frame the controller's pose is the shadow layers' poses mixed oldest first.
TEST_F(MotionTest, LayersAndBlendsMatchTheDoubleReference)
{
    struct Op {
        int wait;            // frames run before this change
        int item;            // motion; -1 ends the row after the wait
        unsigned link = 0;
        float start = 0;
        float hokan = 0;     // SetHokanFrame before the change when above 0
        int blend = -1;      // a blend put on the new main layer: slot 0, wrapping, speed 2
    };
    struct Row {
        const char* what;
        float step;
        std::vector<Op> ops;
    };
    const Row rows[] = {
        {"one motion", 1, {{0, kWalk}, {10, -1}}},
        {"a linked change", 2, {{0, kWalk}, {5, kTurn, 1}, {6, -1}}},
        {"three fading layers, the fourth change drops the oldest", 1,
         {{0, kWalk}, {3, kTurn, 1, 0.5f}, {3, kSlowWalk, 1}, {3, kTurn, 1, 0.25f}, {2, kWalk, 1}, {4, -1}}},
        {"a short fade ends and breaks the chain", 1, {{0, kWalk}, {2, kTurn, 1, 0, 4}, {6, -1}}},
        {"a hard cut clears the layers", 1, {{0, kWalk}, {3, kTurn, 1}, {2, kWalk, 0, 0.5f}, {3, -1}}},
        {"a wrapping blend on the main layer", 3, {{0, kTurn, 0, 0, 0, kNod}, {12, -1}}},
        {"a blend under a fade", 4, {{0, kWalk, 0, 0, 0, kNod}, {4, kTurn, 1}, {4, -1}}},
    };
    struct Shadow {
        int item;
        double frame, weight, rate;
        int blend = -1;
        double blendFrame = 0;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        mu = std::make_unique<CMotionUnion>();
        Setup(*mu);
        frame.SetStep(row.step);
        std::deque<Shadow> links;
        Shadow main{-1, 0, 0, 0};
        bool first = true;
        auto poseOf = [&](const Shadow& s) { return PoseAt(s.item, s.frame, s.blend, s.blendFrame); };
        auto run = [&](int frames) {
            for (int f = 0; f < frames; ++f) {
                mu->Pre();
                if (!first)
                    for (Shadow* s : [&] {
                             std::vector<Shadow*> all{&main};
                             for (Shadow& l : links)
                                 all.push_back(&l);
                             return all;
                         }()) {
                        s->frame += row.step;
                        if (s->frame >= Length(s->item))
                            s->frame -= Length(s->item);
                        if (s->blend >= 0) {
                            s->blendFrame += 2.0 * row.step;
                            if (s->blendFrame >= Length(s->blend))
                                s->blendFrame -= Length(s->blend);
                        }
                        s->weight = std::max(0.0, s->weight - row.step * s->rate);
                    }
                first = false;
                mu->Main();
                std::vector<Pose> want;
                bool built = false;
                for (int k = int(links.size()) - 1; k >= 0; --k) {
                    if (links[size_t(k)].weight <= 0) {
                        built = false;
                        continue;
                    }
                    std::vector<Pose> p = poseOf(links[size_t(k)]);
                    if (built)
                        for (size_t n = 0; n < p.size(); ++n)
                            p[n] = Mix(p[n], want[n], Ease(links[size_t(k) + 1].weight));
                    want = p;
                    built = true;
                }
                std::vector<Pose> p = poseOf(main);
                if (built)
                    for (size_t n = 0; n < p.size(); ++n)
                        p[n] = Mix(p[n], want[n], Ease(links[0].weight));
                const std::vector<Pose> got = LivePose(*mu);
                ASSERT_EQ(p.size(), got.size());
                for (size_t n = 0; n < p.size(); ++n)
                    ASSERT_TRUE(Near(got[n], p[n], 2e-4)) << "node " << n << " after " << f + 1 << " frames";
                for (size_t k = 0; k < links.size(); ++k)
                    EXPECT_NEAR(Ease(links[k].weight), mu->m_Link[k].m_fEasedWeight, 1e-5) << "layer " << k;
            }
        };
        for (const Op& op : row.ops) {
            run(op.wait);
            if (op.item < 0)
                break;
            if (op.hokan > 0)
                mu->SetHokanFrame(op.hokan);
            const double blendLength = op.hokan > 0 ? op.hokan : 24.0;
            ASSERT_EQ(1, mu->ChangeMotion(op.item, op.link, op.start));
            if (main.item >= 0 && op.link) {
                links.push_front(main);
                links.front().rate = 1.0 / blendLength;
                if (links.size() > 3)
                    links.pop_back();
            } else {
                links.clear();
            }
            main = Shadow{op.item, op.start * Length(op.item), 0.999, 0};
            if (op.blend >= 0) {
                SMotionBlendParts& b = mu->m_Main.m_Blend[0];
                b.m_pMotion = MotionItem(op.blend);
                b.m_nLoopKind = 2;
                b.m_fSpeed = 2.0f;
                main.blend = op.blend;
            }
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(k < int(links.size()) ? MotionItem(links[size_t(k)].item) : nullptr, mu->m_Link[k].m_pMotion)
                << "layer " << k;
    }
}

// The root walks +z linearly; the lock keeps node 1 over the origin and the frame's
// travel comes out of GetMotionDiff, across the loop's wrap, at every frame step.
TEST_F(MotionTest, RootLockHandsTheTravelToGetMotionDiff)
{
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        mu = std::make_unique<CMotionUnion>();
        Setup(*mu);
        frame.SetStep(float(step));
        KfVectorNNGL d = Dir(7, 7, 7);
        EXPECT_EQ(0, mu->GetMotionDiff(&d)) << "no motion";
        ASSERT_EQ(1, mu->ChangeMotion(kWalk));
        EXPECT_EQ(0, mu->GetMotionDiff(&d)) << "a change before Main";
        EXPECT_EQ(7.0f, d.x) << "the output is left as it was";
        Step(*mu); // the first Pre holds
        ASSERT_EQ(1, mu->GetMotionDiff(&d));
        EXPECT_NEAR(0.0, d.z, 1e-6);
        double travel = 0;
        int wraps = 0;
        for (int f = 0; f < 70; ++f) {
            Step(*mu);
            wraps += mu->m_Main.m_nLooped;
            ASSERT_EQ(1, mu->GetMotionDiff(&d));
            ASSERT_NEAR(kWalkSpeed * step, d.z, 1e-4) << "frame " << f;
            EXPECT_NEAR(0.0, d.x, 1e-6);
            travel += d.z;
            const float* root = mu->GetMatShot()->nodes[1].m;
            ASSERT_NEAR(0.0, root[12], 1e-5);
            ASSERT_NEAR(1.0, root[13], 1e-5) << "height stays without the height lock";
            ASSERT_NEAR(0.0, root[14], 1e-5);
        }
        EXPECT_EQ(70 * step / 60, wraps);
        EXPECT_NEAR(70 * step * kWalkSpeed, travel, 1e-3);
        // The pose target draws the locked matrices.
        KfMatrixNNGL drawn;
        ASSERT_EQ(1, mu->m_pTarget->GetNodeMatrix(&drawn, 2));
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(mu->GetMatShot()->nodes[2].m[i], drawn.m[i], 1e-6);

        // Into a walk of half the speed: the travel is the two mixed by the old one's
        // eased weight.
        ASSERT_EQ(1, mu->ChangeMotion(kSlowWalk, 1));
        for (int f = 1; f <= 8; ++f) {
            Step(*mu);
            ASSERT_EQ(1, mu->GetMotionDiff(&d));
            const double e = Ease(0.999 - double(f * step) / 24.0);
            EXPECT_NEAR(step * kWalkSpeed * (e + (1 - e) * 0.5), d.z, 1e-4) << "frame " << f;
        }
    }
}

TEST_F(MotionTest, LoopCountsSetHowFarAWalkGoes)
{
    frame.SetStep(4);
    const struct {
        int loops;
        int wraps;
        double travel;  // after 60 frames of step 4 (240 motion frames)
    } cases[] = {{1, 0, 3.0}, {3, 2, 9.0}, {0, 4, 12.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("loop count " + std::to_string(c.loops));
        mu = std::make_unique<CMotionUnion>();
        Setup(*mu);
        const SMotionParam walk{-1, kWalk, 0, 0.0f, 1.0f, 0, c.loops};
        ASSERT_EQ(1, mu->ChangeMotion2(walk));
        Step(*mu);
        double travel = 0;
        int wraps = 0, endedAt = -1;
        KfVectorNNGL d;
        for (int f = 0; f < 60; ++f) {
            Step(*mu);
            wraps += mu->m_Main.m_nLooped;
            if (mu->m_bEnded && endedAt < 0)
                endedAt = f;
            ASSERT_EQ(1, mu->GetMotionDiff(&d));
            travel += d.z;
        }
        EXPECT_EQ(c.wraps, wraps);
        EXPECT_NEAR(c.travel, travel, 1e-3);
        if (c.loops > 0) {
            EXPECT_EQ(60.0f, mu->m_Main.m_fFrame) << "holds the last frame";
            // The pass that reaches frame 60 flags its end in the Pre of that frame.
            EXPECT_EQ(15 * c.loops - 1, endedAt);
        } else {
            EXPECT_EQ(1, mu->m_bEnded) << "a looping motion flags each end it reaches";
        }
    }
    // A negative count in a change record is taken as "for ever".
    ASSERT_EQ(1, mu->ChangeMotion2({-1, kWalk, 0, 0.0f, 1.0f, 0, -3}));
    EXPECT_EQ(0, mu->m_Main.m_nLoopCount);
}

TEST_F(MotionTest, RefusedChangesKeepThePlayingMotion)
{
    // Without a main motion every frame query answers 0 and every setter does nothing.
    mu->SetFrameNo(5);
    mu->SetFramePer(0.5f);
    EXPECT_EQ(0.0f, mu->GetFrameNo());
    EXPECT_EQ(0.0f, mu->GetFramePer());
    EXPECT_EQ(0.0f, mu->GetNowFrameLength());
    EXPECT_EQ(1, mu->Main()) << "rebuilds from the initial pose";

    ASSERT_EQ(1, mu->ChangeMotion(kWalk, 0, 0.25f));
    Steps(2);
    const float playing = mu->m_Main.m_fFrame;
    const struct {
        const char* what;
        int motion, bank;
    } refused[] = {
        {"the bank's item count", kItems, -1},
        {"past the count", kItems + 5, -1},
        {"an item of another kind", kNotMotion, -1},
        {"the model item", kModel, -1},
        {"a negative number", -1, -1},
        {"a bank not loaded", kWalk, kBank + 1},
    };
    for (const auto& r : refused) {
        mu->SetHokanFrame(6);
        EXPECT_EQ(0, mu->ChangeMotion(r.motion, 1, 0.0f, 1.0f, r.bank)) << r.what;
        EXPECT_EQ(MotionItem(kWalk), mu->m_Main.m_pMotion) << r.what;
        EXPECT_EQ(playing, mu->m_Main.m_fFrame) << r.what;
        EXPECT_EQ(nullptr, mu->m_Link[0].m_pMotion) << r.what;
        EXPECT_EQ(24.0f, mu->m_fNextBlend) << r.what << ": the one-shot blend length is spent";
        EXPECT_EQ(6.0f, mu->m_Main.m_fBlendLength) << r.what;
    }

    // Frame queries on the walk (60 frames).
    EXPECT_NEAR(16.0f, mu->GetFrameNo(), 1e-5);
    EXPECT_EQ(60.0f, mu->GetNowFrameLength());
    mu->SetFramePer(0.5f);
    EXPECT_EQ(30.0f, mu->GetFrameNo());
    EXPECT_EQ(0.5f, mu->GetFramePer());
    mu->SetFrameNo(75);
    EXPECT_EQ(60.0f, mu->GetFrameNo()) << "clamped to the end";
    mu->SetFrameNo(-4);
    EXPECT_EQ(0.0f, mu->GetFrameNo()) << "clamped to the start";
    mu->SetFrameNo(0, 12.0f);
    EXPECT_EQ(12.0f, mu->GetFrameNo());
    mu->SetFrameNo(1, 20.0f);
    EXPECT_EQ(12.0f, mu->GetFrameNo()) << "only layer 0 is the main motion";
    ASSERT_EQ(1, mu->ChangeMotion(kFlat));
    EXPECT_EQ(0.0f, mu->GetFramePer()) << "a motion of no length is at its start, not NaN";

    // Blend slots outside 0..4 are ignored; the two argument orders reach the same slot.
    mu->SetBlendMotSpeed(3.0f, 4);
    mu->SetBlendMotSpeed(2, 0.5f);
    mu->SetBlendMotSpeed(9.0f, 5);
    mu->SetBlendMotSpeed(-1, 9.0f);
    EXPECT_EQ(3.0f, mu->GetBlendMotSpeed(4));
    EXPECT_EQ(0.5f, mu->GetBlendMotSpeed(2));
    EXPECT_EQ(0.0f, mu->GetBlendMotSpeed(5));
    EXPECT_EQ(0.0f, mu->GetBlendMotSpeed(-1));
    mu->m_Main.m_Blend[1].m_bEnded = 1;
    EXPECT_EQ(1, mu->IsBlendMotionEnded(1));
    EXPECT_EQ(0, mu->IsBlendMotionEnded(5));

    // The blend length holds at least one frame step.
    frame.SetStep(2);
    mu->SetHokanFrame(0.5f);
    EXPECT_EQ(2.0f, mu->m_fNextBlend);
    mu->SetHokanFrame(10);
    EXPECT_EQ(10.0f, mu->m_fNextBlend);
}

// A blend part that runs out: clamped, wrapped or dropped by its loop kind, with its
// ended flag in that frame only.
TEST_F(MotionTest, BlendPartsEndByTheirLoopKind)
{
    const struct {
        int kind;
        float speed, start;
        bool kept;
        float frameAfter;
    } cases[] = {{1, 1, 28, true, 30}, {2, 1, 28, true, 1}, {0, 1, 28, false, 31}, {1, -1, 1, true, 0},
                 {2, -1, 1, true, 28}, {3, -1, 1, false, -2}};
    ASSERT_EQ(1, mu->ChangeMotion(kWalk));
    frame.SetStep(3);
    Step(*mu);
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " speed " + std::to_string(c.speed));
        SMotionBlendParts& b = mu->m_Main.m_Blend[2];
        b.Init();
        b.m_pMotion = MotionItem(kNod);
        b.m_nLoopKind = c.kind;
        b.m_fSpeed = c.speed;
        b.m_fFrame = c.start;
        Step(*mu);
        EXPECT_EQ(1, mu->IsBlendMotionEnded(2));
        EXPECT_EQ(c.kept, b.m_pMotion != nullptr);
        EXPECT_NEAR(c.frameAfter, b.m_fFrame, 1e-5);
        if (c.kept) {
            Step(*mu);
            EXPECT_EQ(c.kind == 1 ? 1 : 0, mu->IsBlendMotionEnded(2)) << "a clamped part ends again each frame";
        }
    }
}

TEST_F(MotionTest, RemapFeedsTargetNodesFromTheSkeleton)
{
    // The skeleton is the motion object's model; the target another object of it.
    auto* target = new HyObject3D(DataMgr_GetModel(kBank, kModel));
    auto remapped = std::make_unique<CMotionUnion>();
    remapped->m_pHyObject = new HyObject3D(DataMgr_GetModel(kBank, kModel));
    remapped->m_pTarget = target;
    remapped->m_nDefaultBank = kBank;
    ASSERT_EQ(1, remapped->AllocShots());
    const std::vector<Pose> initial = InitialPose();
    const struct {
        const char* what;
        std::vector<int32_t> table;
        int blend;
        // For each target node, the skeleton node it shows (-1: its initial pose).
        int from[3];
    } cases[] = {
        {"straight", {0, 1, 2}, -1, {0, 1, 2}},
        {"crossed", {0, 2, 1}, -1, {0, 2, 1}},
        {"entries from 1000 and below 0", {1000, -1, 1}, -1, {-1, -1, 1}},
        {"entries past the skeleton", {0, 3, 57}, kNod, {0, -1, -1}},
        {"a short table", {2}, -1, {2, -1, -1}},
        {"a blend through the table", {0, 1, 2}, kNod, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remapped->SetRemapTable(c.table.data(), int(c.table.size()));
        ASSERT_EQ(1, remapped->ChangeMotion(kTurn, 0, 0.5f));
        remapped->m_Main.m_Blend[0].Init();
        if (c.blend >= 0) {
            remapped->m_Main.m_Blend[0].m_pMotion = MotionItem(c.blend);
            remapped->m_Main.m_Blend[0].m_fFrame = 15;
            remapped->m_Main.m_Blend[0].m_nLoopKind = 1;
        }
        remapped->m_bStop = 1;
        Step(*remapped);
        const std::vector<Pose> skeleton = PoseAt(kTurn, 30, c.blend, 15);
        const std::vector<Pose> got = LivePose(*remapped);
        for (int n = 0; n < 3; ++n) {
            const int g = c.from[n];
            EXPECT_TRUE(Near(got[size_t(n)], g >= 0 ? skeleton[size_t(g)] : initial[size_t(n)], 1e-5)) << "node " << n;
        }
    }
    // A no-remap change poses the target directly.
    remapped->SetRemapTable(cases[1].table.data(), 3);
    ASSERT_EQ(1, remapped->ChangeMotion(kTurn, 0, 0.5f, 1.0f, -1, 1));
    Step(*remapped);
    const std::vector<Pose> direct = PoseAt(kTurn, 30);
    EXPECT_TRUE(Near(LivePose(*remapped)[2], direct[2], 1e-5));
    remapped.reset();
    target->Destroy();
}

// Mirroring swaps the named pairs and flips every named node's rotation; node 1's
// sideways place flips even with no pairs; entries naming no node are taken as none.
TEST_F(MotionTest, MirrorSwapsPairsAndFlipsTheRoot)
{
    ASSERT_EQ(1, mu->ChangeMotion(kTurn, 0, 0.5f));
    mu->m_bStop = 1;
    Step(*mu);
    const std::vector<Pose> plain = LivePose(*mu);
    auto flipped = [](Pose p) {
        p.r.z = -p.r.z;
        p.r.w = -p.r.w;
        return p;
    };
    auto rootFlipped = [](Pose p) {
        p.t.x = -p.t.x;
        return p;
    };
    const struct {
        const char* what;
        std::vector<std::array<int32_t, 2>> pairs;
        std::function<Pose(int)> want;
    } cases[] = {
        {"no pairs", {}, [&](int n) { return n == 1 ? rootFlipped(plain[1]) : plain[size_t(n)]; }},
        {"a pair", {{0, 2}},
         [&](int n) { return n == 1 ? rootFlipped(plain[1]) : flipped(plain[size_t(n == 0 ? 2 : n == 2 ? 0 : n)]); }},
        {"a lone node", {{2, -1}}, [&](int n) { return n == 1 ? rootFlipped(plain[1]) : n == 2 ? flipped(plain[2]) : plain[0]; }},
        {"a partner past the nodes", {{2, 40}},
         [&](int n) { return n == 1 ? rootFlipped(plain[1]) : n == 2 ? flipped(plain[2]) : plain[0]; }},
        {"a first entry past the nodes", {{9, 2}}, [&](int n) { return n == 1 ? rootFlipped(plain[1]) : plain[size_t(n)]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> flat;
        for (const auto& p : c.pairs)
            flat.insert(flat.end(), p.begin(), p.end());
        ASSERT_EQ(1, mu->SetMirrorPairs(reinterpret_cast<const int32_t(*)[2]>(flat.data()), int(c.pairs.size())));
        mu->m_bMirror = 1;
        Step(*mu);
        const std::vector<Pose> got = LivePose(*mu);
        for (int n = 0; n < 3; ++n)
            EXPECT_TRUE(Near(got[size_t(n)], c.want(n), 1e-6)) << "node " << n;
    }
    // The node queries see the figure mirrored.
    KfVectorNNGL p;
    mu->GetNodePos(p, 2);
    EXPECT_NEAR(-mu->GetMatShot()->nodes[2].m[12] + mu->GetMatShot()->nodes[1].m[12], p.x, 1e-6);
}

// Where node 2 would be at another frame of the walk: measured from the root at the
// current frame (its height from the current shot), the live pose untouched.
TEST_F(MotionTest, NodePositionAtAnotherFrame)
{
    ASSERT_EQ(1, mu->ChangeMotion(kWalk, 0, 10.0f / 60.0f));
    mu->m_bStop = 1;
    Step(*mu);
    const std::vector<Pose> before = LivePose(*mu);
    // Node 2 sits at (-2.1, 0.6, 0) from node 1, which stands at (0, 1, 0.05 f).
    const struct {
        float at;
        double x, y, z;
    } cases[] = {{30, -2.1, 0.6, 1.0}, {10, -2.1, 0.6, 0.0}, {0, -2.1, 0.6, -0.5}, {60, -2.1, 0.6, 2.5}};
    for (const auto& c : cases) {
        KfVectorNNGL p = Dir(9, 9, 9);
        mu->GetNodePosByFrameNo(p, 2, c.at);
        EXPECT_NEAR(c.x, p.x, 1e-4) << c.at;
        EXPECT_NEAR(c.y, p.y, 1e-4) << c.at;
        EXPECT_NEAR(c.z, p.z, 1e-4) << c.at;
    }
    const std::vector<Pose> after = LivePose(*mu);
    for (size_t n = 0; n < before.size(); ++n)
        EXPECT_TRUE(Near(after[n], before[n], 1e-6)) << n;
    mu->m_bMirror = 1;
    KfVectorNNGL p;
    mu->GetNodePosByFrameNo(p, 2, 30);
    EXPECT_NEAR(2.1, p.x, 1e-4);
}

// A list of changes: a linked entry starts a blend length before the end, an unlinked
// one at the end; a looping entry waits for LoopEnd.
TEST_F(MotionTest, CMotionPlayStepsThroughItsList)
{
    CMotionPlay idle(*mu);
    EXPECT_EQ(1, idle.IsEnded()) << "no list";
    idle.Exec();

    const SMotionParam list[] = {
        {-1, kWalk, 0, 0.0f, 1.0f, 0, 1},
        {-1, kTurn, 1, 0.0f, 1.0f, 0, 1},
        {-1, kSlowWalk, 0, 0.0f, 1.0f, 0, 0},
    };
    CMotionPlay play(*mu);
    play.Start(list, 3);
    EXPECT_EQ(kWalk, mu->m_nMotionNo);
    std::vector<std::pair<int, int>> starts; // (frame, motion)
    HyMotion* fadingUnderTheTurn = nullptr;
    int f = 0;
    for (; f < 400 && !play.IsEnded(); ++f) {
        if (f == 300)
            play.LoopEnd();
        const int before = mu->m_nMotionNo;
        mu->Pre();
        play.Exec();
        mu->Main();
        if (mu->m_nMotionNo != before)
            starts.emplace_back(f, mu->m_nMotionNo);
        if (mu->m_nMotionNo != before && mu->m_nMotionNo == kTurn)
            fadingUnderTheTurn = mu->m_Link[0].m_pMotion;
    }
    // Frame 0 holds; from frame 1 the walk is at f - 1 when Pre looks ahead one step:
    // the turn (linked) starts once 60 <= (f - 1) + 1 + 24; the slow walk once the turn's
    // next step reaches its end.
    const int turn = 60 - 24;
    const int slow = turn + 60;
    ASSERT_EQ(2u, starts.size());
    EXPECT_EQ(std::make_pair(turn, int(kTurn)), starts[0]);
    EXPECT_EQ(std::make_pair(slow, int(kSlowWalk)), starts[1]);
    EXPECT_EQ(MotionItem(kWalk), fadingUnderTheTurn) << "the linked entry cross-faded";
    EXPECT_EQ(nullptr, mu->m_Link[0].m_pMotion) << "the unlinked one cut";
    // The slow walk loops until LoopEnd at frame 300, then runs to its end.
    EXPECT_EQ(3, play.m_nIndex);
    EXPECT_GT(f, 300);
    EXPECT_EQ(90.0f, mu->m_Main.m_fFrame);
}

// Effect elements bound to a moving model read its node matrices, motion and frame.
TEST_F(MotionTest, EffectNeighboursReadTheController)
{
    CEffectNeighbours* n = EffectNeighbours();
    EXPECT_EQ(nullptr, n->MotionMatShot(nullptr));
    EXPECT_EQ(nullptr, n->MotionCurrent(nullptr));
    EXPECT_EQ(0.0f, n->MotionFrame(nullptr));
    EXPECT_EQ(nullptr, n->MotionCurrent(mu.get())) << "no motion yet";
    ASSERT_EQ(1, mu->ChangeMotion(kTurn, 0, 0.25f));
    Steps(3);
    EXPECT_EQ(static_cast<void*>(mu->GetMatShot()->nodes), static_cast<void*>(n->MotionMatShot(mu.get())));
    EXPECT_EQ(MotionItem(kTurn)->GetNnMotion(), n->MotionCurrent(mu.get()));
    EXPECT_EQ(17.0f, n->MotionFrame(mu.get()));
}

// The zako figure as the content kit writes it: 52 nodes, walks carrying the root at
// their motion's speed, left/right pairs from its layout. What a walk covers follows
// from the manifest; the mirrored pose is the plain one with each pair swapped.
TEST_F(MotionTest, ZakoFigureWalksAndMirrorsAsItsManifestSays)
{
    constexpr int kFigureBank = kBank + 2, kNodes = 52;
    std::vector<CkItem> items{CkItem("HMDL", CkModelImage(CkFigureDesc{kNodes, {}, 0.6f}))};
    for (int m = 0; m < 4; ++m)
        items.emplace_back("HMOT", CkWalkMotionImage(kNodes, 120, CkWalkSpeed(m), NN_MOTION_PLAY_CLAMP));
    ASSERT_EQ(1, frame.LoadBank(kFigureBank, items));
    auto make = [&] {
        auto m = std::make_unique<CMotionUnion>();
        m->m_pHyObject = new HyObject3D(DataMgr_GetModel(kFigureBank, 0));
        m->m_pTarget = m->m_pHyObject;
        m->m_nDefaultBank = kFigureBank;
        EXPECT_EQ(1, m->AllocShots());
        return m;
    };
    auto plain = make(), mirrored = make();
    const std::vector<std::array<int32_t, 2>> pairs = CkMirrorPairs(kNodes);
    std::vector<int32_t> flat;
    for (const auto& p : pairs)
        flat.insert(flat.end(), p.begin(), p.end());
    ASSERT_EQ(1, mirrored->SetMirrorPairs(reinterpret_cast<const int32_t(*)[2]>(flat.data()), int(pairs.size())));
    mirrored->m_bMirror = 1;
    // Motion item 2 is walk 1: two units a second.
    for (CMotionUnion* m : {plain.get(), mirrored.get()}) {
        ASSERT_EQ(1, m->ChangeMotion(2));
        Step(*m);
    }
    double travel = 0;
    KfVectorNNGL d;
    for (int f = 0; f < 150; ++f) {
        Step(*plain);
        Step(*mirrored);
        ASSERT_EQ(1, plain->GetMotionDiff(&d));
        travel += d.z;
    }
    EXPECT_NEAR(150 * CkWalkSpeed(1), travel, 1e-3) << "across the wrap at frame 120";
    auto flip = [](Pose p) {
        p.r.z = -p.r.z;
        p.r.w = -p.r.w;
        return p;
    };
    const std::vector<Pose> a = LivePose(*plain), b = LivePose(*mirrored);
    for (const auto& [l, r] : pairs) {
        EXPECT_TRUE(Near(b[size_t(l)], flip(a[size_t(r < 0 ? l : r)]), 1e-6)) << l;
        if (r >= 0) {
            EXPECT_TRUE(Near(b[size_t(r)], flip(a[size_t(l)]), 1e-6)) << r;
        }
    }
    // Node 9 (row 0, column 7) takes node 2's place (column 0), reported mirrored.
    KfVectorNNGL pl, pm;
    plain->GetNodePos(pl, 2);
    mirrored->GetNodePos(pm, 9);
    EXPECT_NEAR(-2.1, pl.x, 1e-5);
    EXPECT_NEAR(-pl.x, pm.x, 1e-5);
    EXPECT_NEAR(pl.y, pm.y, 1e-5);

    // Into walk 3 (four units a second) over the default fade: the travel is the two
    // speeds mixed by the old walk's eased weight, then the new speed alone.
    ASSERT_EQ(1, plain->ChangeMotion(4, 1));
    travel = 0;
    for (int f = 1; f <= 40; ++f) {
        Step(*plain);
        ASSERT_EQ(1, plain->GetMotionDiff(&d));
        const double e = Ease(0.999 - f / 24.0);
        EXPECT_NEAR(e * CkWalkSpeed(1) + (1 - e) * CkWalkSpeed(3), d.z, 1e-4) << f;
        travel += d.z;
    }
    EXPECT_GT(travel, 40 * CkWalkSpeed(1));
    EXPECT_LT(travel, 40 * CkWalkSpeed(3));
}

// The controller keeps each model's rest rotations with its shots instead of working
// them out for every node of every layer each frame. Every motion of every generated
// figure bank, played on the bank's first model with the next motion blended over it,
// poses bit for bit as the walks that work the rotations out afresh; a model put in
// through AllocShots afterwards poses as itself, not from the old model's list.
TEST_F(MotionTest, KeptRestRotationsPoseBitForBitAsTheWalks)
{
    struct Figure {
        ReadBank bank;
        HyModel* model;
        std::vector<HyMotion*> motions;
    };
    std::vector<std::unique_ptr<Figure>> figures;
    for (const CkFigureBankDesc& desc : CkResidentFigures()) {
        if (desc.motions == 0)
            continue;
        auto f = std::make_unique<Figure>(Figure{ReadBank(CkFigureBank(desc), desc.bank), nullptr, {}});
        ASSERT_TRUE(f->bank.ok()) << desc.bank;
        const std::vector<IzChunk*> items = f->bank.Items();
        f->model = new HyModel(ItemData(items[0]), 0, items[0]->dataSize);
        for (int m = 0; m < desc.motions; ++m) {
            IzChunk* item = items[desc.nodesPerModel.size() + size_t(m)];
            f->motions.push_back(new HyMotion(ItemData(item), item->dataSize));
        }
        figures.push_back(std::move(f));
    }
    ASSERT_GE(figures.size(), 2u);

    // Every fifth frame over 300: past each motion's end and across its wraps.
    auto expectPoses = [](CMotionUnion& u, const Figure& f, int frames) {
        const NNS_OBJECT* object = f.model->GetNnObject();
        std::vector<NNS_TRS> want(size_t(object->nodeCount));
        const size_t n = f.motions.size();
        for (size_t m = 0; m < n; ++m) {
            HyMotion* main = f.motions[m];
            HyMotion* blend = f.motions[(m + 1) % n];
            u.m_Main.m_pMotion = main;
            u.m_Main.m_Blend[0].m_pMotion = blend;
            for (int k = 0; k < frames; k += 5) {
                u.m_Main.m_fFrame = float(k);
                u.m_Main.m_Blend[0].m_fFrame = 0.5f * float(k) + 3.25f;
                ASSERT_EQ(1, u.Main());
                // The fourth words of a pose are not written: both start from the model's.
                std::memcpy(want.data(), u.m_pPosture->trs, want.size() * sizeof(NNS_TRS));
                nnCalcTRSListMotion(want.data(), object, main->GetNnMotion(), float(k));
                nnBlendMotion(want.data(), want.data(), object, blend->GetNnMotion(),
                              u.m_Main.m_Blend[0].m_fFrame, NND_BLEND_REPLACE);
                ASSERT_EQ(0, std::memcmp(want.data(), u.m_pPosture->trs, want.size() * sizeof(NNS_TRS)))
                    << "motion " << m << " frame " << k;
            }
        }
    };

    auto u = std::make_unique<CMotionUnion>();
    for (const auto& f : figures) {
        SCOPED_TRACE("model with " + std::to_string(f->model->GetNnObject()->nodeCount) + " nodes");
        if (u->m_pHyObject)
            u->m_pHyObject->Destroy();
        u->m_pHyObject = new HyObject3D(f->model);
        u->m_pTarget = u->m_pHyObject;
        ASSERT_EQ(1, u->AllocShots());
        u->m_bFirstFrame = 0;
        expectPoses(*u, *f, 300);
    }
    u.reset();
    for (const auto& f : figures) {
        for (HyMotion* m : f->motions)
            m->Destroy();
        f->model->Destroy();
    }
}
