/*
 * Checks the modules that blend a colour into a drawn object, numbered 200 to 207, against a
 * second computation of the same formulas in double precision. ColorModel is that second
 * computation: Variants() supplies the parameter sets, and the main test steps module and model
 * side by side over three time windows and seven pairs of target and blend mode. Both sides draw
 * random numbers, so the seed has to be set to the same value before each side runs. Further tests
 * pin down single values, jumps between goals, the camera tables and unusable data, and the last
 * two run whole effects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "tests/utility/mistrel/AckTrunkFixture.h"
#include "tests/utility/mistrel/momentum/AcmSendFixture.h"

namespace {

// The second and third windows cover times 2 to 6, so the same run meets frames before, inside and
// after the window; they differ only in the flags, and ColorModel gets the window too, so it must
// agree on which frames apply.
const AcmWindow kColorWindows[] = {
    {"open", 0, -1, 0},
    {"closes, keeps calling", 2, 6, ACD_MOM_KEEP_CALLING},
    {"closes, keeps calling and affection", 2, 6, ACD_MOM_KEEP_CALLING | ACD_MOM_KEEP_AFFECTION},
};
// The trunk's colour factors, which the leaf copies into both colours each frame.
const SpColorReal kBase{0.8f, 0.6f, 0.4f, 0.9f};

// Channels in the order r, g, b, a. Values are not held to 0..1, because several variants go below
// 0 or above 1 on purpose.
struct Rgba {
    double c[4];
};

Rgba Blend(const SpColorReal& base, const Rgba& x, int mode)
{
    const double b[4] = {base.r, base.g, base.b, base.a};
    Rgba out;
    for (int i = 0; i < 4; ++i) {
        switch (mode) {
        case 0: out.c[i] = b[i] * x.c[i]; break;
        case 1: out.c[i] = b[i] + x.c[i]; break;
        case 2: out.c[i] = b[i] - x.c[i]; break;
        case 3: out.c[i] = x.c[i]; break;
        default: out.c[i] = b[i]; break;
        }
    }
    return out;
}

// Brings both goal lists into the one form the chain model takes: a fixed goal becomes a range
// whose two ends are equal, so a target of 0.2 turns into 0.2 to 0.2. ColorModel fills at most one
// of the two lists.
std::vector<AcmChainModel::Entry> Entries(const std::vector<CkScalarGoalEntry>& goals,
                                          const std::vector<CkScalarRandomGoalEntry>& random)
{
    std::vector<AcmChainModel::Entry> out;
    for (const CkScalarGoalEntry& g : goals) {
        out.push_back({{g.target, g.target}, g.interpolation, {g.duration, g.duration}, {g.power, g.power}, g.curve,
                       g.continueFlag, g.jump});
    }
    for (const CkScalarRandomGoalEntry& g : random) {
        out.push_back({{g.target[0], g.target[1]}, g.interpolation, {g.duration[0], g.duration[1]},
                       {g.power[0], g.power[1]}, g.curve, g.continueFlag, g.jump});
    }
    return out;
}

// The colour of a timing variant frame by frame, from the formulas.
class ColorModel : public AcmTimingModel {
public:
    // Only 202, 203 and 205 hand their random mode to the timing base; the others pass -1. Four
    // chains are made for every id, but with empty lists unless the id is 204 or 205, so the other
    // methods touch them only for those two.
    ColorModel(const CkMaterialColor& p, const AcmWindow& w)
        : AcmTimingModel(w, p.counter, p.id == 202 || p.id == 203 || p.id == 205 ? p.randomMode : -1, kAcmEmitStart,
                         kAcmEmitIndex),
          p_(p)
    {
        for (int c = 0; c < 4; ++c) {
            chains_.emplace_back(Entries(p.id == 204 ? p.goals[c] : std::vector<CkScalarGoalEntry>{},
                                         p.id == 205 ? p.randomGoals[c] : std::vector<CkScalarRandomGoalEntry>{}),
                                 1.0, false, p.id == 205, p.id == 205 && (p.randomMode == 2 || p.randomMode == 3));
        }
    }
    // Call once before the first Color(), right after seeding: the chains are set up in channel
    // order 0 to 3 with the draw functions from Drawer().
    void Construct(double branch)
    {
        branch_ = branch;
        if (p_.id == 204 || p_.id == 205) {
            for (int c = 0; c < 4; ++c) chains_[c].Init(Drawer(c));
        }
    }
    // Returns false on a frame where the module should change nothing, and then leaves *out
    // unwritten, so the caller may read the colour only after true.
    bool Color(double tau, double branch, double dt, Rgba* out)
    {
        if (!Frame(tau, branch, dt)) return false;
        *out = color_;
        return true;
    }

private:
    // Gives each channel its own seed offset: channel 2 asking with offset 3 draws with Seed() +
    // 5. Seed() is read when the draw happens, not when the function is made, so a later draw sees
    // the seed of its own frame.
    std::function<double(float, float, unsigned)> Drawer(unsigned channel)
    {
        return [this, channel](float min, float max, unsigned off) { return Draw(min, max, Seed() + channel + off); };
    }
    // Mode 3 draws again on each frame with a step other than 0, except the first, whose values
    // First() has just drawn.
    bool Redraws(double dt) const { return mode_ == 3 && firstDone_ && dt != 0; }
    void DrawColor()
    {
        const unsigned s = Seed();
        for (unsigned c = 0; c < 4; ++c) color_.c[c] = Draw(p_.range[c][0], p_.range[c][1], s + c);
    }
    // The seed offsets are fixed by what is drawn: 0 for the period, 1 to 4 for the second ends, 5
    // to 8 for the first ends, 9 for the phase. Reordering them would pair the wrong values with
    // the module's. A period of 0 gives speed 0 instead of a division by zero; a period of 6 gives
    // 60 degrees per unit of time.
    void DrawSin()
    {
        const unsigned s = Seed();
        const double period = Draw(p_.periodRange[0], p_.periodRange[1], s);
        for (unsigned c = 0; c < 4; ++c) second_[c] = Draw(p_.endRanges[c][1][0], p_.endRanges[c][1][1], s + 1 + c);
        for (unsigned c = 0; c < 4; ++c) first_[c] = Draw(p_.endRanges[c][0][0], p_.endRanges[c][0][1], s + 5 + c);
        phase_ = Draw(p_.phaseRange[0], p_.phaseRange[1], s + 9);
        speed_ = period == 0 ? 0 : 360.0 / period;
    }
    // Maps the sine's -1 to 1 onto second end to first end. With first 2 and second -1, a sine of
    // 0 gives 3 / 2 * 1 - 1 = 0.5, the middle; a sine of 1 gives 2.
    void SinColor()
    {
        const double s = Sine(speed_, T(), phase_);
        for (int c = 0; c < 4; ++c) color_.c[c] = (first_[c] - second_[c]) / 2 * (s + 1) + second_[c];
    }
    // Sets up what Now() then works from. The colour of 200 is settled here and Now() has no case
    // for it, so it holds for the whole run.
    bool First() override
    {
        switch (p_.id) {
        case 200:
            for (int c = 0; c < 4; ++c) color_.c[c] = p_.color[c];
            break;
        case 201:
            speed_ = p_.period == 0 ? 0 : 360.0 / p_.period;
            for (int c = 0; c < 4; ++c) {
                first_[c] = p_.ends[c][0];
                second_[c] = p_.ends[c][1];
            }
            phase_ = p_.phase;
            break;
        case 202:
            // In mode 3 nothing is drawn yet, so color_ stays at its initial white until Now()
            // sees a step other than 0.
            if (mode_ != 3) DrawColor();
            break;
        case 203:
            DrawSin();
            SinColor();
            break;
        case 204:
        case 205:
            for (AcmChainModel& c : chains_) c.Start(T(), false);
            break;
        default: break;
        }
        return true;
    }
    void Now(double dt) override
    {
        switch (p_.id) {
        case 201: SinColor(); break;
        case 202:
            // Unlike 203 and 205 this does not go through Redraws(): First() drew nothing in mode
            // 3, so the very first non-zero step has to draw.
            if (mode_ == 3 && dt != 0) DrawColor();
            break;
        case 203:
            if (Redraws(dt)) DrawSin();
            SinColor();
            break;
        case 204:
        case 205:
            for (int c = 0; c < 4; ++c) {
                // The chain must advance before its value is read, or the colour would lag one
                // frame behind.
                chains_[c].Run(dt, p_.id == 205 && Redraws(dt), Drawer(c));
                color_.c[c] = chains_[c].Value();
            }
            break;
        default: break;
        }
        // Set last, so that Redraws() is still false during the first call.
        firstDone_ = true;
    }

    CkMaterialColor p_;
    std::vector<AcmChainModel> chains_;
    // White is the value seen when 202 in mode 3 starts with a step of 0.
    Rgba color_{{1, 1, 1, 1}};
    double speed_ = 0, phase_ = 0, first_[4] = {}, second_[4] = {};
    bool firstDone_ = false;
};

// Builds 29 parameter sets: one for 200, six for 201 (three counter kinds by two periods), four
// for each of five random modes (one 202, two 203, one 205), and two for 204. The case count at
// the end of the main test depends on this total. p is reset before each set so no field carries
// over from the one before.
std::vector<CkMaterialColor> Variants()
{
    std::vector<CkMaterialColor> out;
    CkMaterialColor p;
    p.id = 200;
    const float color[4] = {1, 0, 0.5f, 0.25f};
    std::copy(color, color + 4, p.color);
    out.push_back(p);
    for (int kind : {0, 1, 3}) {
        // Period 0 takes the path where the speed is 0 and the colour stands still at its phase.
        for (float period : {8.0f, 0.0f}) {
            p = CkMaterialColor{};
            p.id = 201;
            p.period = period;
            // One pair rising, one falling, one with equal ends, and one that reaches outside 0 to
            // 1.
            const float ends[4][2] = {{0, 1}, {1, 0}, {0.5f, 0.5f}, {2, -1}};
            std::copy(&ends[0][0], &ends[0][0] + 8, &p.ends[0][0]);
            p.phase = 45;
            p.counter = kind;
            out.push_back(p);
        }
    }
    for (int mode : {0, 1, 2, 3, 4}) {
        p = CkMaterialColor{};
        p.id = 202;
        const float range[4][2] = {{0, 1}, {0.5f, 1}, {-1, 0}, {0.2f, 0.4f}};
        std::copy(&range[0][0], &range[0][0] + 8, &p.range[0][0]);
        p.randomMode = mode;
        out.push_back(p);
        for (int kind : {0, 1}) {
            p = CkMaterialColor{};
            p.id = 203;
            p.periodRange[0] = 6;
            p.periodRange[1] = 12;
            for (int c = 0; c < 4; ++c) {
                p.endRanges[c][0][0] = 0.1f * float(c);
                p.endRanges[c][0][1] = 0.5f;
                p.endRanges[c][1][0] = 0.6f;
                p.endRanges[c][1][1] = 1.0f + float(c);
            }
            p.phaseRange[1] = 180;
            p.randomMode = mode;
            p.counter = kind;
            out.push_back(p);
        }
        p = CkMaterialColor{};
        p.id = 205;
        p.randomMode = mode;
        p.counter = 1;
        for (int c = 0; c < 4; ++c) {
            CkScalarRandomGoalEntry a, b;
            a.target[0] = 0;
            a.target[1] = 0.5f;
            a.duration[0] = 1 + float(c);
            a.duration[1] = 3 + float(c);
            b.target[0] = 0.5f;
            b.target[1] = 1;
            b.interpolation = 2;
            b.duration[0] = 1;
            b.duration[1] = 2;
            b.power[0] = 0.5f;
            b.power[1] = 2;
            // Channels 1 and 3 go on after the second goal; channels 0 and 2 end there.
            b.continueFlag = c & 1;
            // Channel 3 goes round goals of no length and stops.
            if (c == 3) a.duration[0] = a.duration[1] = b.duration[0] = b.duration[1] = 0, b.continueFlag = 1;
            p.randomGoals[c] = {a, b};
        }
        out.push_back(p);
    }
    for (int kind : {0, 1}) {
        p = CkMaterialColor{};
        p.id = 204;
        p.counter = kind;
        // r: goals of no length that go on stop the channel at once on its first goal;
        // g: a loop; b: a held end; a: one long goal.
        p.goals[0] = {{0.2f, 0, 0, 1, 0, 1, 0}, {0.7f, 0, 0, 1, 0, 1, 0}};
        p.goals[1] = {{0, 1, 2, 1, 0, 1, 0}, {1, 2, 3, 2, 1, 1, 0}};
        p.goals[2] = {{0.5f, 0, 3, 1, 0, 1, 0}, {0.1f, 2, 2, 3, 0, 0, 0}};
        p.goals[3] = {{0, 0, 20, 1, 0, 1, 0}};
        out.push_back(p);
    }
    return out;
}

// Runs one module list on a bare spangle, without a played effect, so the test itself must do the
// per-frame resets in ColorFrame().
class AcmColorTest : public AcmSendTest {
protected:
    void SetUp() override
    {
        AcmSendTest::SetUp();
        spangle_ = new AcmColorSpangle;
        ASSERT_NE(nullptr, spangle_);
        leaf_.spangle = spangle_;
        trunk_.color = kBase;
    }
    void TearDown() override
    {
        // The modules go before the spangle that the leaf points to, and the fixture's own
        // teardown comes last.
        Drop();
        delete spangle_;
        AcmSendTest::TearDown();
    }
    // One frame as the leaf runs it: the colours reset to the trunk's factors and the
    // frame's leaf flags cleared before the modules.
    void ColorFrame(float dt)
    {
        // Without this reset the blends would compound: multiplying 0.8 by 0.5 would give 0.4,
        // then 0.2. The draw flags are left alone here, so a test can see that the material switch
        // stays on.
        spangle_->m_materialColor = trunk_.color;
        spangle_->m_generalColor = trunk_.color;
        leaf_.flags &= uint16_t(~(ACK_LEAF_UPDATE_A | ACK_LEAF_UPDATE_B));
        Frame(unit_, dt);
    }
    static void ExpectColor(const Rgba& want, const SpColorReal& got, const std::string& what)
    {
        const float g[4] = {got.r, got.g, got.b, got.a};
        // The tolerance grows with the expected value: 0.002 around 0, 0.004 around 1, 0.01 around
        // 4.
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(want.c[c], g[c], 2e-3 * (1 + std::fabs(want.c[c]))) << what << " " << c;
    }
    AcmColorSpangle* spangle_ = nullptr;
};

// Each timing variant frame by frame against the formulas, into either colour by
// each blend mode: the switch and the leaf's flag follow the material target.
TEST_F(AcmColorTest, VariantsFrameByFrameAgainstTheFormulas)
{
    // Pairs of target and blend mode. Target 7 shows that any target other than 0 lands in the
    // general colour; blend mode 4 leaves the colour unchanged but still raises the switch and the
    // leaf's flag.
    const int targets[][2] = {{0, 0}, {1, 1}, {0, 2}, {1, 3}, {0, 3}, {0, 4}, {7, 0}};
    int cases = 0;
    for (CkMaterialColor p : Variants()) {
        for (const AcmWindow& w : kColorWindows) {
            for (const auto& tb : targets) {
                p.target = tb[0];
                p.blendMode = tb[1];
                const std::string name = std::to_string(p.id) + " kind " + std::to_string(p.counter) + " mode " +
                                         std::to_string(p.randomMode) + " target " + std::to_string(p.target) +
                                         " blend " + std::to_string(p.blendMode) + " window " + w.name;
                // State that outlives a case is put back first. A material switch left on by the
                // previous case would fail the check of the switch below.
                branch_.timer = float(kAcmBranchStart);
                leaf_.emitIndex = kAcmEmitIndex;
                spangle_->m_drawFlags = 0;
                std::srand(77);
                Load({AcmRecord(p.id, CkMaterialColorBlock(p), w.start, w.end, w.flags)});
                ASSERT_EQ(1u, modules_.size()) << name;
                ColorModel model(p, w);
                // The same seed as before Load(), so that values drawn while the module is built
                // match those drawn in Construct().
                std::srand(77);
                model.Construct(kAcmBranchStart);
                double tau = 0, branch = kAcmBranchStart;
                bool switched = false;
                for (unsigned k = 0; k < std::size(kAcmSteps); ++k) {
                    const float dt = kAcmSteps[k];
                    // Seeding anew for each frame keeps both sides in step, and an extra draw on
                    // one side cannot shift the frames after it.
                    std::srand(1000 + k);
                    ColorFrame(dt);
                    std::srand(1000 + k);
                    Rgba c;
                    const bool applied = model.Color(tau, branch, dt, &c);
                    const std::string at = name + " frame " + std::to_string(k);
                    const Rgba unchanged{{kBase.r, kBase.g, kBase.b, kBase.a}};
                    const bool material = applied && p.target == 0;
                    // c is unwritten when the frame does not apply, so Blend() is reached only
                    // when applied is true; otherwise the trunk's factors are expected untouched.
                    ExpectColor(material ? Blend(kBase, c, p.blendMode) : unchanged, spangle_->m_materialColor,
                                at + " material");
                    ExpectColor(applied && !material ? Blend(kBase, c, p.blendMode) : unchanged,
                                spangle_->m_generalColor, at + " general");
                    switched |= material;
                    EXPECT_EQ(material, (leaf_.flags & ACK_LEAF_UPDATE_B) != 0) << at;
                    // Nothing clears the switch once it is on.
                    EXPECT_EQ(switched, (spangle_->m_drawFlags & SPK_DRAW_MATERIAL_COLOR) != 0) << at;
                    // Stops at the first wrong frame, so one error does not repeat through
                    // hundreds of cases.
                    if (HasFailure()) return;
                    tau += dt;
                    // The two clocks differ: tau takes every step, while the branch time skips
                    // steps below 0.01. Both move on only after the frame, since the model wants
                    // the times at its start.
                    if (dt >= 0.01f) branch += dt;
                }
                ++cases;
            }
        }
    }
    // Three windows by seven targets by 29 variants, 609 in all. A change to any of the lists must
    // be carried into this product.
    EXPECT_EQ(3 * 7 * 29, cases);
}

// The edge cases spelled out: a red Normal over white, a Sin with swapped ends, a
// Random Normal in mode 3 that keeps white through a first step of 0.
TEST_F(AcmColorTest, NamedCorners)
{
    trunk_.color = SpColorReal{1, 1, 1, 1};
    CkMaterialColor red;
    red.id = 200;
    const float r[4] = {1, 0, 0, 1};
    std::copy(r, r + 4, red.color);
    for (int blend : {0, 1}) {
        red.blendMode = blend;
        Load({AcmRecord(200, CkMaterialColorBlock(red))});
        ColorFrame(1);
        // Over white, multiplying gives the red itself and adding gives 2, 1, 1, 2, which shows
        // that sums are not cut off at 1.
        ExpectColor(blend == 0 ? Rgba{{1, 0, 0, 1}} : Rgba{{2, 1, 1, 2}}, spangle_->m_materialColor, "red");
    }
    // First end 0, second 1: starts at 0.5, goes down first; swapped, goes up.
    for (int swap : {0, 1}) {
        CkMaterialColor s;
        s.id = 201;
        s.period = 8;
        s.blendMode = 3;
        for (auto& e : s.ends) {
            e[0] = float(swap);
            e[1] = float(1 - swap);
        }
        Load({AcmRecord(201, CkMaterialColorBlock(s))});
        // The first frame shows time 0, where the sine is 0 and the colour is midway. The second
        // shows time 1 of 8, or 45 degrees: about 0.15 with ends 0 and 1, about 0.85 when swapped.
        ColorFrame(1);
        EXPECT_NEAR(0.5f, spangle_->m_materialColor.r, 1e-3);
        ColorFrame(1);
        if (swap) {
            EXPECT_GT(spangle_->m_materialColor.r, 0.5f);
        } else {
            EXPECT_LT(spangle_->m_materialColor.r, 0.5f);
        }
    }
    CkMaterialColor rn;
    rn.id = 202;
    rn.randomMode = 3;
    rn.blendMode = 3;
    for (auto& e : rn.range) e[1] = 0.5f;
    Load({AcmRecord(202, CkMaterialColorBlock(rn))});
    ColorFrame(0);
    // A step of 0 draws nothing in mode 3; the next step of 1 does, and the draw cannot exceed the
    // range's upper end of 0.5.
    ExpectColor(Rgba{{1, 1, 1, 1}}, spangle_->m_materialColor, "mode 3, step 0");
    ColorFrame(1);
    EXPECT_LE(spangle_->m_materialColor.r, 0.5f);
}

// Colour Goal jumps: the low bits pick channels; kind 0 to each picked channel's
// own jump index, kind 1 to the goal in the high half, which also starts a stopped
// channel again.
TEST_F(AcmColorTest, GoalJumpsByChannel)
{
    CkMaterialColor g;
    g.id = 204;
    g.blendMode = 3;
    g.goals[0] = {{0, 0, 4, 1, 0, 1, 1}, {1, 0, 2, 1, 0, 0, 0}};
    g.goals[1] = g.goals[0];
    g.goals[2] = {{0.25f, 0, 0, 1, 0, 1, 0}}; // stops at once
    g.goals[3] = {{0, 0, 4, 1, 0, 0, 0}};
    struct Case {
        const char* name;
        int kind, value;
        double after[4]; // the colour one frame after the call
    };
    // In value the low bits 1, 2, 4, 8 stand for r, g, b, a, and for kind 1 the high half is the
    // goal: 0x10002 sends g to goal 1. A jump at 0.75 toward 1 over 2 frames shows 0.875 one frame
    // later; channels left alone reach 0.5. Goal 2 lies past the list, so 0x2000F changes nothing.
    const Case cases[] = {
        // After two frames r and g are at 0.75 of the way from 1 to 0 (1 - 1/4 * 1).
        {"kind 0, r only", 0, 0x1, {0.875, 0.5, 0.25, 0.5}},
        {"kind 0, r and g", 0, 0x3, {0.875, 0.875, 0.25, 0.5}},
        // A stopped channel has no goal of its own to jump from.
        {"kind 0, stopped b", 0, 0x4, {0.5, 0.5, 0.25, 0.5}},
        {"kind 1 to goal 1, g", 1, 0x10002, {0.5, 0.875, 0.25, 0.5}},
        // b starts again from 0.25 toward goal 0's 0.25: held there.
        {"kind 1 to goal 0, stopped b", 1, 0x00004, {0.5, 0.5, 0.25, 0.5}},
        {"kind 1 past the list", 1, 0x2000F, {0.5, 0.5, 0.25, 0.5}},
        {"other kinds", 2, 0xF, {0.5, 0.5, 0.25, 0.5}},
    };
    for (const Case& c : cases) {
        // A fresh load per case, because a jump changes the channels' state for good.
        Load({AcmRecord(204, CkMaterialColorBlock(g))});
        ColorFrame(1);
        ColorFrame(1);
        modules_[0]->_setMomentumControlId(0, c.kind, c.value);
        ColorFrame(1);
        ExpectColor(Rgba{{c.after[0], c.after[1], c.after[2], c.after[3]}}, spangle_->m_materialColor, c.name);
    }
    // The stopped channel sent back to goal 0 runs again: give it a goal with length.
    g.goals[2] = {{0.25f, 0, 0, 1, 0, 1, 0}, {0.75f, 0, 0, 1, 0, 1, 0}};
    Load({AcmRecord(204, CkMaterialColorBlock(g))});
    ColorFrame(1);
    const auto* goal = static_cast<_acmMaterialColorGoal*>(modules_[0]);
    EXPECT_TRUE(goal->m_channel[2].Stopped());
    // The high half is 1 and bit 2 is set, so b starts again on goal 1. Stopped() is read at once,
    // before a frame can run these goals of no length.
    modules_[0]->_setMomentumControlId(0, 1, 0x10004);
    EXPECT_FALSE(goal->m_channel[2].Stopped());
}

// The table variants with a scripted camera: distance and direction look-ups,
// frames without a camera, and tables that cannot be used.
TEST_F(AcmColorTest, CameraTables)
{
    SpkCamera* camera = _gpCurrentEnv->m_camera;
    ASSERT_NE(nullptr, camera);
    const CkMaterialColor::Stop black{10, {0, 0, 0, 1}}, white{20, {1, 1, 1, 1}}, red{20, {1, 0, 0, 1}},
        blue{30, {0, 0, 1, 1}};
    struct Case {
        const char* name;
        uint32_t id;
        std::vector<CkMaterialColor::Stop> stops;
        SpVector eye, at;    // the camera
        SpVector leafAt;     // the leaf's position (the parent matrix)
        double want[4];      // r, g, b, a (set blend)
    };
    // Distances are from the camera's eye to the leaf: 15 lies halfway between keys 10 and 20, and
    // (3, 4, 0) is 5 away, below the first key. With two stops at 20, a distance of 25 blends from
    // the second of them, red, toward blue at 30. For 207 the key is an angle in degrees.
    const Case cases[] = {
        {"distance 15 between", 206, {black, white}, V(0, 0, 0), V(0, 0, 1), V(0, 15, 0), {0.5, 0.5, 0.5, 1}},
        {"distance 5 below", 206, {black, white}, V(0, 0, 0), V(0, 0, 1), V(3, 4, 0), {0, 0, 0, 1}},
        {"distance 30 above", 206, {black, white}, V(0, 0, 0), V(0, 0, 1), V(0, 0, 30), {1, 1, 1, 1}},
        // Two stops at one key: the first of them holds at the key and below it, the
        // last above it.
        {"equal keys, at the key", 206, {black, white, red}, V(0, 0, 0), V(0, 0, 1), V(20, 0, 0), {1, 1, 1, 1}},
        {"equal keys, below", 206, {black, white, red}, V(0, 0, 0), V(0, 0, 1), V(15, 0, 0), {0.5, 0.5, 0.5, 1}},
        {"equal keys, above", 206, {black, white, red, blue}, V(0, 0, 0), V(0, 0, 1), V(25, 0, 0),
         {0.5, 0, 0.5, 1}},
        // The reference is +Z (0 degrees: the first stop), 90 and 180 degrees away.
        {"looking along", 207, {{0, {1, 0, 0, 1}}, {180, {0, 0, 1, 1}}}, V(0, 0, 0), V(0, 0, 5), V(0, 0, 0),
         {1, 0, 0, 1}},
        {"looking across", 207, {{0, {1, 0, 0, 1}}, {180, {0, 0, 1, 1}}}, V(0, 0, 0), V(5, 0, 0), V(0, 0, 0),
         {0.5, 0, 0.5, 1}},
        {"looking against", 207, {{0, {1, 0, 0, 1}}, {180, {0, 0, 1, 1}}}, V(0, 0, 0), V(0, 0, -5), V(0, 0, 0),
         {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        CkMaterialColor p;
        p.id = c.id;
        p.blendMode = 3;
        p.stops = c.stops;
        camera->SetPosition(c.eye.x, c.eye.y, c.eye.z);
        camera->SetTarget(c.at.x, c.at.y, c.at.z);
        Load({AcmRecord(c.id, CkMaterialColorBlock(p))});
        // The look-up needs the leaf's position in the parent matrix, while ColorFrame() passes
        // the unit matrix; hence the colour is reset by hand here.
        SpMatrix parent = unit_;
        SpkMatrixSetTranslate(&parent, &c.leafAt);
        spangle_->m_materialColor = trunk_.color;
        Frame(parent, 1);
        ExpectColor(Rgba{{c.want[0], c.want[1], c.want[2], c.want[3]}}, spangle_->m_materialColor, c.name);
    }
    // Against the reference: just under 180 degrees (the angle's unit rounding).
    CkMaterialColor dire;
    dire.id = 207;
    dire.blendMode = 3;
    dire.stops = {{0, {0, 0, 0, 1}}, {180, {1, 1, 1, 1}}};
    camera->SetPosition(0, 0, 0);
    camera->SetTarget(0, 0, -5);
    Load({AcmRecord(207, CkMaterialColorBlock(dire))});
    ColorFrame(1);
    EXPECT_LT(spangle_->m_materialColor.r, 1.0f);
    EXPECT_GT(spangle_->m_materialColor.r, 0.999f);

    // Without a camera: nothing before the first look-up, then the last colour kept.
    CkMaterialColor dist;
    dist.id = 206;
    dist.blendMode = 3;
    dist.stops = {black, white};
    // The camera belongs to the shared environment, so it is put back afterwards. The checks in
    // between are non-fatal, so the restoring line is reached even if one fails.
    SpkCamera* saved = _gpCurrentEnv->m_camera;
    _gpCurrentEnv->m_camera = nullptr;
    Load({AcmRecord(206, CkMaterialColorBlock(dist))});
    ColorFrame(1);
    ExpectColor(Rgba{{kBase.r, kBase.g, kBase.b, kBase.a}}, spangle_->m_materialColor, "no camera yet");
    EXPECT_EQ(0, leaf_.flags & ACK_LEAF_UPDATE_B);
    _gpCurrentEnv->m_camera = saved;
    camera->SetPosition(0, 0, 0);
    SpMatrix far = unit_;
    const SpVector at = V(0, 0, 30);
    SpkMatrixSetTranslate(&far, &at);
    // At distance 30 this look-up gives white. The next frame first resets the colour to the
    // trunk's factors, so white after it can only come from the colour the module kept.
    Frame(far, 1);
    _gpCurrentEnv->m_camera = nullptr;
    ColorFrame(1);
    ExpectColor(Rgba{{1, 1, 1, 1}}, spangle_->m_materialColor, "camera gone");
    _gpCurrentEnv->m_camera = saved;

    // Empty tables disable both variants; so do unusable blocks of every class.
    for (uint32_t id : {206u, 207u}) {
        CkMaterialColor empty;
        empty.id = id;
        empty.blendMode = 3;
        Load({AcmRecord(id, CkMaterialColorBlock(empty))});
        ColorFrame(1);
        ExpectColor(Rgba{{kBase.r, kBase.g, kBase.b, kBase.a}}, spangle_->m_materialColor, "empty table");
    }
    // Each class gets a block with stops, goals and a colour, set to replace the trunk's colour,
    // so an application that should not happen would show. Damage 0 is one empty goal list, 1 a
    // null block, 2 a block pointer moved on by two bytes.
    for (const AcmModuleClass& k : kAcmMaterialColorClasses) {
        CkMaterialColor p;
        p.id = k.getId();
        p.blendMode = 3;
        p.color[0] = 0;
        p.stops = {black};
        for (auto& g : p.goals) g = {{0, 0, 1, 1, 0, 1, 0}};
        for (auto& g : p.randomGoals) g = {CkScalarRandomGoalEntry{}};
        // One empty goal list leaves the whole colour alone.
        p.goals[2].clear();
        p.randomGoals[1].clear();
        for (int damage = 0; damage < 3; ++damage) {
            // Only 204 and 205 read goal lists; for the other ids this block is still usable and
            // would change the colour.
            if (damage == 0 && p.id != 204 && p.id != 205) continue;
            Load({AcmRecord(p.id, damage == 1 ? nullptr : CkMaterialColorBlock(p))});
            if (damage == 2) {
                inst_->m_curLeaf->momLists[0]->momentums[0]->param =
                    static_cast<uint8_t*>(inst_->m_curLeaf->momLists[0]->momentums[0]->param) + 2;
                // The modules were already built by Load(), so they have to be made again to see
                // the moved pointer.
                Remake();
            }
            // Even with unusable data a module of the right class is created; it just leaves the
            // colour alone.
            EXPECT_EQ(SpkMakeTag(*reinterpret_cast<const char(*)[5]>(k.tag)), modules_[0]->m_tag);
            ColorFrame(1);
            ExpectColor(Rgba{{kBase.r, kBase.g, kBase.b, kBase.a}}, spangle_->m_materialColor,
                        std::string(k.tag) + " damage " + std::to_string(damage));
        }
    }
}

// In a played effect: the leaf resets the colour and clears its flag every update,
// and a material alpha below 1 draws the leaf translucent.
class AcmColorTrunkTest : public AckTrunkRun {
protected:
    void SetUp() override
    {
        AckTrunkRun::SetUp();
        // The module classes have to be attached before Play(), since the records in the leaf name
        // them by id.
        ASSERT_EQ(1, AcmAttachSendModules(servers_.modules));
    }
};

TEST_F(AcmColorTrunkTest, LeavesResetColourFlagAndTranslucency)
{
    CkMaterialColor half;
    half.id = 200;
    half.blendMode = 0;
    const float c[4] = {1, 0.5f, 0.5f, 0.5f};
    std::copy(c, c + 4, half.color);
    struct Case {
        const char* name;
        int target;
        float end;      // the module's window end
        bool translucent;
    };
    const Case cases[] = {
        {"material, half alpha", 0, -1, true},
        // A general colour's alpha does not make the leaf translucent.
        {"general, half alpha", 1, -1, false},
        {"material, window closed", 0, 0.5f, false},
    };
    for (const Case& k : cases) {
        half.target = k.target;
        CkLeafControl leaf = AckLeafWith({AcmRecord(200, CkMaterialColorBlock(half), 0, k.end)}, 0);
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
        // Three frames, so that compounding would show as an alpha of 0.125 instead of 0.5, and so
        // that the window ending at 0.5 has closed after applying at least once.
        Frames(3);
        const std::vector<_ackLeaf*> leaves = Leaves(0);
        ASSERT_EQ(1u, leaves.size()) << k.name;
        SpkSpangleBase* s = leaves[0]->m_leafStatus.spangle;
        ASSERT_NE(nullptr, s);
        // Multiplied into the factors afresh each frame, not compounded.
        const float alpha = k.target == 0 && k.end < 0 ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(alpha, s->m_materialColor.a) << k.name;
        EXPECT_EQ(k.translucent, (s->m_drawFlags & SPK_DRAW_TRANSLUCENT) != 0) << k.name;
        EXPECT_EQ(k.target == 0 && k.end < 0, (leaves[0]->m_leafStatus.flags & ACK_LEAF_UPDATE_B) != 0) << k.name;
        // The switch is expected even with the window closed: it was turned on while the window
        // was open and stays on, whereas the leaf's flag checked above is cleared again.
        EXPECT_EQ(k.target == 0, (s->m_drawFlags & SPK_DRAW_MATERIAL_COLOR) != 0) << k.name;
    }
}

// In a played effect, two senders and a receiver in one leaf's list: the leaf links
// them, so both reach the probe, every frame anew.
TEST_F(AcmColorTrunkTest, SendersInAPlayedLeafSum)
{
    CkSendParam one, two;
    one.id = 700;
    one.value = 1.5f;
    one.numbers = {2};
    two.id = 701;
    two.value = 0.5f;
    two.numbers = {2, 0};
    // The receiver's record comes last, which the walk to the end of the module list below relies
    // on for its cast.
    CkLeafControl leaf = AckLeafWith({AcmRecord(700, CkSendParamBlock(one)), AcmRecord(701, CkSendParamBlock(two)),
                                      AcmReceiverRecord()},
                                     0);
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
    std::vector<float> got;
    for (int k = 0; k < 4; ++k) {
        Frames(1);
        const std::vector<_ackLeaf*> leaves = Leaves(0);
        ASSERT_EQ(1u, leaves.size());
        _ackMomBase* m = leaves[0]->m_modules;
        ASSERT_NE(nullptr, m);
        while (m->m_next) m = m->m_next;
        // Slot 2 gets both senders: 1.5 constant plus 0.5 per elapsed frame, so 1.5, 2, 2.5, 3. If
        // sums carried over between frames, the second would already be 3.5. Slot 0 gets the
        // second sender alone.
        got.push_back(static_cast<AcmProbeReceiver*>(m)->values[2]);
        EXPECT_FLOAT_EQ(0.5f * float(k), static_cast<AcmProbeReceiver*>(m)->values[0]);
    }
    EXPECT_EQ((std::vector<float>{1.5f, 2.0f, 2.5f, 3.0f}), got);
}

} // namespace
