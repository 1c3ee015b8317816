#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmSendFixture.h"

namespace {

const AcmWindow kSendWindows[] = {
    {"open", 0, -1, 0},
    {"closes", 2, 6, 0},
    {"closes, keeps calling", 2, 6, ACD_MOM_KEEP_CALLING},
    {"closes, keeps calling and affection", 2, 6, ACD_MOM_KEEP_CALLING | ACD_MOM_KEEP_AFFECTION},
};
constexpr unsigned kEmitCount = 5;

std::vector<AcmChainModel::Entry> Entries(const CkSendParam& p)
{
    std::vector<AcmChainModel::Entry> out;
    for (const CkScalarGoalEntry& g : p.goals) {
        out.push_back({{g.target, g.target}, g.interpolation, {g.duration, g.duration}, {g.power, g.power}, g.curve,
                       g.continueFlag, g.jump});
    }
    for (const CkScalarRandomGoalEntry& g : p.randomGoals) {
        out.push_back({{g.target[0], g.target[1]}, g.interpolation, {g.duration[0], g.duration[1]},
                       {g.power[0], g.power[1]}, g.curve, g.continueFlag, g.jump});
    }
    return out;
}

double Clamp(double x, double lo, double hi, int mode)
{
    if (mode == 1) return x < lo ? lo : x > hi ? hi : x;
    if (mode == 2) {
        if (x < lo) return hi - std::fmod(lo - x, hi - lo);
        if (x > hi) return lo + std::fmod(x - lo, hi - lo);
    }
    return x;
}

// What a sender sends frame by frame, from the formulas.
class SendModel : public AcmTimingModel {
public:
    SendModel(const CkSendParam& p, const AcmWindow& w)
        : AcmTimingModel(w, p.counter, p.id == 704 || p.id == 705 || p.id == 706 || p.id == 707 || p.id == 711
                                            ? p.randomMode
                                            : -1,
                         kAcmEmitStart, kAcmEmitIndex),
          p_(p),
          chain_(Entries(p), 0, p.id == 709, p.id == 711, p.id == 711 && (p.randomMode == 2 || p.randomMode == 3))
    {
        if (p.id == 710) {
            std::vector<IzInterpolationKBSpline::Key> keys(p.keys.size());
            float time = 0;
            for (size_t i = 0; i < p.keys.size(); ++i) {
                const CkSendSplineKey& k = p.keys[i];
                IzInterpolationKBSpline::SetKey(&keys[i], time, k.value, 0, 0, k.tension, k.continuity, k.bias,
                                                k.easeIn, k.easeOut);
                time += k.time;
            }
            spline_.Create(keys.data(), int(keys.size()));
        }
    }
    // At construction: the module's time is 0, the branch's the given one.
    void Construct(double branch)
    {
        branch_ = branch;
        if (p_.id == 708 || p_.id == 709 || p_.id == 711) chain_.Init(Drawer());
    }
    bool Sent(double tau, double branch, double dt, double* out)
    {
        if (!Frame(tau, branch, dt)) return false;
        switch (p_.id) {
        case 701:
        case 702:
        case 705:
        case 706: *out = Clamp(v_, p_.clampMin, p_.clampMax, p_.clampMode); break;
        case 712: *out = v_ * dt; break;
        default: *out = v_; break;
        }
        return true;
    }
    double Value() const { return v_; }
    AcmChainModel& Chain() { return chain_; }

    std::function<double(float, float, unsigned)> Drawer()
    {
        return [this](float min, float max, unsigned offset) { return Draw(min, max, Seed() + offset); };
    }

private:
    bool Redraws(double dt) const { return mode_ == 3 && firstDone_ && dt != 0; }
    void DrawSin()
    {
        const unsigned s = Seed();
        const double period = Draw(p_.periodRange[0], p_.periodRange[1], s);
        second_ = Draw(p_.secondRange[0], p_.secondRange[1], s + 1);
        first_ = Draw(p_.firstRange[0], p_.firstRange[1], s + 2);
        phase_ = Draw(p_.phaseRange[0], p_.phaseRange[1], s + 3);
        speed_ = period == 0 ? 0 : 360.0 / period;
    }
    double SinValue() const
    {
        return (first_ + second_) / 2 + std::fabs(first_ - second_) / 2 * Sine(speed_, T(), phase_);
    }

    bool First() override
    {
        switch (p_.id) {
        case 700: v_ = p_.value; break;
        case 703:
            speed_ = p_.period == 0 ? 0 : 360.0 / p_.period;
            first_ = p_.first;
            second_ = p_.second;
            phase_ = p_.phase;
            break;
        case 704: v_ = Draw(p_.range[0], p_.range[1], Seed()); break;
        case 705:
            drawn_ = Draw(p_.range[0], p_.range[1], Seed());
            v_ = drawn_ * T();
            break;
        case 706:
            drawn_ = Draw(p_.range[0], p_.range[1], Seed());
            if (p_.counter != 0) v_ = drawn_ * T() * T() / 2;
            break;
        case 707:
            DrawSin();
            v_ = SinValue();
            break;
        case 708:
        case 709:
        case 711: chain_.Start(T(), true); break;
        case 712: {
            const double f = kEmitCount <= 1 ? 0.5 : double(kAcmEmitIndex) / (kEmitCount - 1);
            v_ = p_.first + (double(p_.second) - p_.first) * f;
            break;
        }
        default: break;
        }
        return true;
    }
    void Now(double dt) override
    {
        const double t = T();
        switch (p_.id) {
        case 701: v_ = p_.value * t; break;
        case 702: v_ = p_.value * t * t / 2; break;
        case 703: v_ = SinValue(); break;
        case 704:
            if (Redraws(dt)) v_ = Draw(p_.range[0], p_.range[1], Seed());
            break;
        case 705:
            if (firstDone_) {
                if (Redraws(dt)) drawn_ = Draw(p_.range[0], p_.range[1], Seed());
                v_ += drawn_ * dt;
            }
            break;
        case 706:
            if (mode_ == 3 && dt != 0) drawn_ = Draw(p_.range[0], p_.range[1], Seed());
            v_ += inc_;
            inc_ = drawn_ / 2 * ((t + dt) * (t + dt) - t * t);
            break;
        case 707:
            if (firstDone_) {
                if (Redraws(dt)) DrawSin();
                v_ = SinValue();
            }
            break;
        case 708:
        case 709:
        case 711:
            chain_.Run(dt, p_.id == 711 && Redraws(dt), Drawer());
            disabled_ = chain_.Stopped();
            v_ = chain_.Value();
            break;
        case 710: {
            float x, y, z;
            spline_.GetPosition(&x, &y, &z, float(t));
            v_ = x;
            break;
        }
        default: break;
        }
        firstDone_ = true;
    }

    CkSendParam p_;
    AcmChainModel chain_;
    IzInterpolationKBSpline spline_;
    double v_ = 0, drawn_ = 0, inc_ = 0;
    double speed_ = 0, first_ = 0, second_ = 0, phase_ = 0;
    bool firstDone_ = false;
};

std::string Name(const CkSendParam& p, const AcmWindow& w)
{
    return std::to_string(p.id) + " kind " + std::to_string(p.counter) + " mode " + std::to_string(p.randomMode) +
           " clamp " + std::to_string(p.clampMode) + " window " + w.name;
}

// The parameters of every variant, by time counter kind, random mode and clamp.
std::vector<CkSendParam> SendVariants()
{
    std::vector<CkSendParam> out;
    CkSendParam base;
    base.numbers = {1, 3};
    const auto add = [&](CkSendParam p) { out.push_back(p); };
    CkSendParam p = base;
    p.id = 700;
    p.value = 2.5f;
    add(p);
    for (uint32_t id : {701u, 702u}) {
        for (int kind = 0; kind < 4; ++kind) {
            for (int clamp = 0; clamp < 3; ++clamp) {
                p = base;
                p.id = id;
                p.value = id == 701 ? 0.75f : 0.3f;
                p.counter = kind;
                p.clampMode = clamp;
                p.clampMin = clamp == 1 ? -1.0f : 0.0f;
                p.clampMax = 2.5f;
                add(p);
            }
        }
    }
    for (int kind = 0; kind < 4; ++kind) {
        for (float period : {8.0f, 0.0f}) {
            p = base;
            p.id = 703;
            p.period = period;
            p.first = 1;
            p.second = 3;
            p.phase = 30;
            p.counter = kind;
            add(p);
        }
    }
    for (int mode : {0, 1, 2, 3, 4, -1}) {
        p = base;
        p.id = 704;
        p.range[0] = -1;
        p.range[1] = 3;
        p.randomMode = mode;
        add(p);
        for (uint32_t id : {705u, 706u}) {
            for (int kind = 0; kind < 4; ++kind) {
                p = base;
                p.id = id;
                p.range[0] = id == 705 ? 0.5f : -0.4f;
                p.range[1] = id == 705 ? 1.5f : 0.2f;
                p.randomMode = mode;
                p.counter = kind;
                p.clampMode = kind == 2 ? 1 : 0;
                p.clampMin = 0;
                p.clampMax = 5;
                add(p);
            }
        }
        for (int kind : {0, 1}) {
            p = base;
            p.id = 707;
            p.periodRange[0] = 6;
            p.periodRange[1] = 10;
            p.firstRange[0] = 1;
            p.firstRange[1] = 2;
            p.secondRange[0] = -3;
            p.secondRange[1] = -1;
            p.phaseRange[0] = 0;
            p.phaseRange[1] = 90;
            p.randomMode = mode;
            p.counter = kind;
            add(p);
        }
        CkScalarRandomGoalEntry a, b, c;
        a.target[0] = 2;
        a.target[1] = 6;
        a.duration[0] = 2;
        a.duration[1] = 4;
        b.target[0] = -3;
        b.target[1] = -1;
        b.interpolation = 2;
        b.duration[0] = 1;
        b.duration[1] = 3;
        b.power[0] = 1.5f;
        b.power[1] = 3;
        b.curve = 1;
        c.target[0] = c.target[1] = 4;
        c.duration[1] = 0; // a goal reached at once
        for (int kind : {0, 1}) {
            p = base;
            p.id = 711;
            p.randomGoals = {a, b, c};
            p.randomMode = mode;
            p.counter = kind;
            add(p);
        }
        // A cycle of at most 2 that the late first call (branch time 4.5) folds into
        // by the upper bounds, whatever was drawn.
        a.duration[0] = 0.5f;
        a.duration[1] = 1.5f;
        b.duration[0] = 0.25f;
        b.duration[1] = 0.5f;
        p.randomGoals = {a, b};
        add(p);
    }
    // Goal chains: a held end, a loop of every interpolation, and a loop that a late
    // first call (branch time 4.5) joins part way round.
    CkScalarGoalEntry g1{10, 0, 4, 1, 0, 1, 0}, g2{20, 1, 2, 1, 1, 0, 0};
    CkScalarGoalEntry l1{4, 1, 2, 1, 0, 1, 0}, l2{-2, 2, 1.5f, 2, 0, 1, 0}, l3{1, 2, 1, 0.5f, 1, 1, 0};
    for (uint32_t id : {708u, 709u}) {
        for (int kind : {0, 1, 3}) {
            for (const auto& goals : {std::vector<CkScalarGoalEntry>{g1, g2}, std::vector<CkScalarGoalEntry>{l1, l2, l3}}) {
                p = base;
                p.id = id;
                p.goals = goals;
                p.counter = kind;
                add(p);
            }
        }
    }
    for (int kind : {0, 1}) {
        p = base;
        p.id = 710;
        p.keys = {{2, 1, 0, 0, 0, 0, 0}, {3, 4, 0.5f, 0, 0, 0, 0}, {1, -2, 0, 0.3f, -0.2f, 0, 0}, {0, 0, 0, 0, 0, 0, 0}};
        p.counter = kind;
        add(p);
    }
    p = base;
    p.id = 712;
    p.first = -1;
    p.second = 3;
    add(p);
    return out;
}

// Every variant frame by frame against the formulas: what the receiver gets under
// both numbers, or nothing, through the window and after it.
TEST_F(AcmSendTest, VariantsFrameByFrameAgainstTheFormulas)
{
    int cases = 0;
    for (const CkSendParam& p : SendVariants()) {
        for (const AcmWindow& w : kSendWindows) {
            const std::string name = Name(p, w);
            branch_.timer = float(kAcmBranchStart);
            leaf_.emitIndex = kAcmEmitIndex;
            leaf_.emitCount = kEmitCount;
            std::srand(77);
            LoadLinked({AcmRecord(p.id, CkSendParamBlock(p), w.start, w.end, w.flags), AcmReceiverRecord()});
            ASSERT_EQ(2u, modules_.size()) << name;
            auto* receiver = static_cast<AcmProbeReceiver*>(modules_[1]);
            SendModel model(p, w);
            std::srand(77);
            model.Construct(kAcmBranchStart);
            double tau = 0, branch = kAcmBranchStart;
            for (unsigned k = 0; k < std::size(kAcmSteps); ++k) {
                const float dt = kAcmSteps[k];
                std::srand(1000 + k);
                Frame(unit_, dt);
                std::srand(1000 + k);
                double want = 0;
                const bool sent = model.Sent(tau, branch, dt, &want);
                ASSERT_EQ(sent, !receiver->calls.empty()) << name << " frame " << k << ": " << receiver->calls;
                for (int n = 0; n < 4; ++n) {
                    const double expect = sent && (n == 1 || n == 3) ? want : 0.0;
                    ASSERT_NEAR(expect, receiver->values[n], 1e-3 * (1 + std::fabs(expect)))
                        << name << " frame " << k << " number " << n;
                }
                tau += dt;
                if (dt >= 0.01f) branch += dt;
            }
            ++cases;
        }
    }
    EXPECT_EQ(4 * 132, cases);
}

// How senders find and feed their receiver: the first module after them that is
// not a sender, numbers sent in list order, summing or replacing by the receiver.
TEST_F(AcmSendTest, SendersFeedTheFirstModuleAfterThemThatIsNoSender)
{
    const auto normal = [](float value, std::vector<uint32_t> numbers) {
        CkSendParam p;
        p.id = 700;
        p.value = value;
        p.numbers = std::move(numbers);
        return AcmRecord(700, CkSendParamBlock(p));
    };
    struct Case {
        const char* name;
        std::vector<CkMomentum> records;
        size_t receiver; // index of the probe to read
        std::string calls;
        float values[4];
    };
    const Case cases[] = {
        {"two senders sum", {normal(1.5f, {0}), normal(2, {0}), AcmReceiverRecord()}, 2, "0=1.5 0=2 ", {3.5f, 0, 0, 0}},
        {"one number twice sums",
         {normal(1.5f, {2, 2, 0}), AcmReceiverRecord()},
         1,
         "2=1.5 2=1.5 0=1.5 ",
         {1.5f, 0, 3, 0}},
        {"last write wins",
         {normal(1.5f, {1}), normal(-4, {1, 0}), AcmReceiverRecord(kAcmReplacingReceiverId)},
         2,
         "1=1.5 1=-4 0=-4 ",
         {-4, -4, 0, 0}},
        // The numbers past the receiver's count reach it and are dropped there.
        {"numbers past the count", {normal(7, {4, 9, 3}), AcmReceiverRecord()}, 1, "4=7 9=7 3=7 ", {0, 0, 0, 7}},
        // Only the first receiver after the senders gets anything.
        {"first receiver only",
         {normal(1, {0}), AcmReceiverRecord(), normal(2, {1}), AcmReceiverRecord()},
         1,
         "0=1 ",
         {1, 0, 0, 0}},
        {"second receiver's own sender",
         {normal(1, {0}), AcmReceiverRecord(), normal(2, {1}), AcmReceiverRecord()},
         3,
         "1=2 ",
         {0, 2, 0, 0}},
        // A module that takes no values (a translate animator) is a receiver too:
        // what it is sent goes nowhere.
        {"receiver that takes nothing",
         {normal(1, {0}), AcmRecord(0, CkTranslateBlock(CkTranslate{})), AcmReceiverRecord()},
         2,
         "",
         {0, 0, 0, 0}},
        // Last in its list: no receiver, nothing sent, ever.
        {"sender last in its list", {AcmReceiverRecord(), normal(1, {0})}, 0, "", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        LoadLinked(c.records);
        ASSERT_EQ(c.records.size(), modules_.size()) << c.name;
        auto* r = static_cast<AcmProbeReceiver*>(modules_[c.receiver]);
        for (float dt : {1.0f, 0.0f, 2.0f}) {
            Frame(unit_, dt);
            EXPECT_EQ(c.calls, r->calls) << c.name << " step " << dt;
            for (int n = 0; n < 4; ++n) EXPECT_FLOAT_EQ(c.values[n], r->values[n]) << c.name << " number " << n;
        }
    }
    // Every sender carries the mark; the values last one frame: the probe's record
    // keeps calling after a sender's window has closed, and hears nothing more.
    LoadLinked({AcmRecord(700, nullptr), AcmRecord(700, CkSendParamBlock(CkSendParam{}), 0, 1), AcmReceiverRecord()});
    EXPECT_TRUE(modules_[0]->IsSendParam());
    EXPECT_FALSE(modules_[2]->IsSendParam());
    auto* r = static_cast<AcmProbeReceiver*>(modules_[2]);
    Frame(unit_, 1);
    Frame(unit_, 1);
    Frame(unit_, 1);
    EXPECT_EQ("", r->calls);
}

// Equal Space over batches of 1 and 5: each leaf its share of the span, times the
// step when sent.
TEST_F(AcmSendTest, EqualSpaceSpreadsAnEmission)
{
    CkSendParam p;
    p.id = 712;
    p.numbers = {0};
    p.first = 0;
    p.second = 1;
    struct Case {
        uint16_t count, index;
        float step, want;
    };
    const Case cases[] = {{1, 0, 1, 0.5f}, {0, 0, 1, 0.5f}, {5, 0, 1, 0},     {5, 1, 1, 0.25f},
                          {5, 2, 1, 0.5f}, {5, 3, 2, 1.5f}, {5, 4, 0.5f, 0.5f}, {5, 4, 0, 0}};
    for (const Case& c : cases) {
        leaf_.emitCount = c.count;
        leaf_.emitIndex = c.index;
        LoadLinked({AcmRecord(712, CkSendParamBlock(p)), AcmReceiverRecord()});
        Frame(unit_, c.step);
        EXPECT_FLOAT_EQ(c.want, static_cast<AcmProbeReceiver*>(modules_[1])->values[0])
            << c.count << " leaves, leaf " << c.index << " step " << c.step;
    }
}

// A goal sender whose first call comes late runs at most one cycle plus the
// remainder: it sends what a sender that ran from time 0 sends at that time.
// A chain with a goal that holds, or a cycle of no length, is not folded.
TEST_F(AcmSendTest, LateGoalSendersFoldIntoTheirCycle)
{
    const std::vector<CkScalarGoalEntry> loop = {{4, 0, 2, 1, 0, 1, 0}, {-2, 2, 1.5f, 2, 0, 1, 0}, {1, 1, 1, 1, 1, 1, 0}};
    struct Case {
        const char* name;
        uint32_t id;
        std::vector<CkScalarGoalEntry> goals;
        float late; // branch time at the first call
    };
    const Case cases[] = {
        {"goal, 2.5 cycles", 708, loop, 4.5f * 2.5f},
        {"goal, 40 cycles and a bit", 708, loop, 4.5f * 40 + 1.25f},
        {"goal, less than a cycle", 708, loop, 3.0f},
    };
    for (const Case& c : cases) {
        CkSendParam p;
        p.id = c.id;
        p.numbers = {0};
        p.goals = c.goals;
        p.counter = 1;
        // The late one: branch time already `late` when its window opens.
        branch_.timer = c.late;
        LoadLinked({AcmRecord(c.id, CkSendParamBlock(p)), AcmReceiverRecord()});
        std::vector<float> late;
        for (int k = 0; k < 6; ++k) {
            Frame(unit_, 1);
            late.push_back(static_cast<AcmProbeReceiver*>(modules_[1])->values[0]);
        }
        // The one that ran all along, read from the same branch time on.
        branch_.timer = std::fmod(c.late, 1.0f);
        LoadLinked({AcmRecord(c.id, CkSendParamBlock(p)), AcmReceiverRecord()});
        std::vector<float> along;
        while (branch_.timer < c.late - 0.5f) Frame(unit_, 1);
        for (int k = 0; k < 6; ++k) {
            Frame(unit_, 1);
            along.push_back(static_cast<AcmProbeReceiver*>(modules_[1])->values[0]);
        }
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(along[k], late[k], 2e-3) << c.name << " frame " << k;
    }
    // A held goal stops the fold: the late chain walks to its hold.
    CkSendParam p;
    p.id = 708;
    p.numbers = {0};
    p.goals = {{4, 0, 2, 1, 0, 1, 0}, {9, 0, 2, 1, 0, 0, 0}};
    p.counter = 1;
    branch_.timer = 1000;
    LoadLinked({AcmRecord(708, CkSendParamBlock(p)), AcmReceiverRecord()});
    Frame(unit_, 1);
    EXPECT_FLOAT_EQ(9, static_cast<AcmProbeReceiver*>(modules_[1])->values[0]);
    // Goals of no length that all go on: nothing to fold into, and the first update
    // disables the sender.
    p.goals = {{4, 0, 0, 1, 0, 1, 0}, {9, 0, 0, 1, 0, 1, 0}};
    LoadLinked({AcmRecord(708, CkSendParamBlock(p)), AcmReceiverRecord()});
    Frame(unit_, 1);
    EXPECT_EQ("", static_cast<AcmProbeReceiver*>(modules_[1])->calls);
}

// Control calls on goal senders: the value at the call starts the new segment.
TEST_F(AcmSendTest, GoalSendersJumpOnControlCalls)
{
    CkSendParam p;
    p.numbers = {0};
    p.goals = {{10, 0, 4, 1, 0, 1, 2}, {20, 0, 2, 1, 0, 1, 0}, {-8, 0, 4, 1, 0, 0, 0}};
    struct Case {
        const char* name;
        uint32_t id;
        int kind, value;
        std::vector<float> after; // sent in the frames after the call
    };
    const Case cases[] = {
        // After three frames the goal sender is at 5 (0 -> 10 over 4), to -8 over 4.
        {"goal, kind 0", 708, 0, 0, {1.75f, -1.5f, -4.75f, -8, -8}},
        {"goal, kind 1", 708, 1, 1, {12.5f, 20, 13, 6, -1}},
        {"goal, kind 1 past the end", 708, 1, 3, {7.5f, 10, 15, 20, 13}},
        // The add-goal sender's speed is 5 at the call (its value 7.5); entry 1 takes
        // the speed to 20 over two frames, each frame adding its speed.
        {"add goal, kind 1", 709, 1, 1, {20, 40, 53, 59, 58}},
    };
    for (const Case& c : cases) {
        p.id = c.id;
        LoadLinked({AcmRecord(c.id, CkSendParamBlock(p)), AcmReceiverRecord()});
        for (int k = 0; k < 3; ++k) Frame(unit_, 1);
        modules_[0]->_setMomentumControlId(0, c.kind, c.value);
        for (size_t k = 0; k < c.after.size(); ++k) {
            Frame(unit_, 1);
            EXPECT_NEAR(c.after[k], static_cast<AcmProbeReceiver*>(modules_[1])->values[0], 1e-4)
                << c.name << " frame " << k;
        }
    }
}

// Blocks and lists that cannot be used make a sender that sends nothing.
TEST_F(AcmSendTest, UnusableBlocksSendNothing)
{
    CkSendParam ok;
    ok.numbers = {0};
    struct Case {
        const char* name;
        CkSendParam p;
        int damage; // 0 none, 1 no block, 2 block past the end, 3 off the word grid
    };
    std::vector<Case> cases;
    for (const AcmModuleClass& c : kAcmSendParamClasses) {
        CkSendParam p = ok;
        p.id = c.getId();
        p.goals = {{1, 0, 1, 1, 0, 1, 0}};
        p.randomGoals = {CkScalarRandomGoalEntry{}};
        p.keys = {{1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}};
        for (int damage = 1; damage < 4; ++damage) cases.push_back({c.tag, p, damage});
        CkSendParam none = p;
        none.numbers.clear();
        cases.push_back({"no numbers", none, 0});
    }
    CkSendParam p = ok;
    p.id = 708;
    cases.push_back({"no goals", p, 0});
    p.id = 709;
    cases.push_back({"no add goals", p, 0});
    p.id = 711;
    cases.push_back({"no random goals", p, 0});
    p.id = 710;
    p.keys = {{1, 5, 0, 0, 0, 0, 0}};
    cases.push_back({"one spline key", p, 0});
    for (const Case& c : cases) {
        LoadLinked({AcmRecord(c.p.id, c.damage == 1 ? nullptr : CkSendParamBlock(c.p)), AcmReceiverRecord()});
        _acdMomentum* mom = inst_->m_curLeaf->momLists[0]->momentums[0];
        const unsigned need = unsigned(CkSendParamBlock(c.p)->bytes.size());
        auto* end = reinterpret_cast<uint8_t*>(inst_->m_header) + inst_->m_dataSize;
        if (c.damage == 2) mom->param = end - (need - 4);
        if (c.damage == 3) mom->param = static_cast<uint8_t*>(mom->param) + 2;
        Remake();
        for (size_t i = 0; i + 1 < modules_.size(); ++i) modules_[i]->m_next = modules_[i + 1];
        for (int k = 0; k < 3; ++k) {
            Frame(unit_, 1);
            EXPECT_EQ("", static_cast<AcmProbeReceiver*>(modules_[1])->calls) << c.name << " " << c.p.id;
        }
    }
}

// The spline sender passes through its keys at their summed times and holds the
// last one; ids and tags are the registry's.
TEST_F(AcmSendTest, SplineKeysAndTags)
{
    CkSendParam p;
    p.id = 710;
    p.numbers = {0};
    p.keys = {{2, 1, 0, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0, 0}, {1, -2, 0, 0, 0, 0, 0}};
    p.counter = 1;
    const struct {
        float at, want;
    } keys[] = {{0, 1}, {2, 4}, {5, -2}, {9, -2}};
    for (const auto& k : keys) {
        branch_.timer = k.at;
        LoadLinked({AcmRecord(710, CkSendParamBlock(p)), AcmReceiverRecord()});
        Frame(unit_, 1);
        EXPECT_NEAR(k.want, static_cast<AcmProbeReceiver*>(modules_[1])->values[0], 2e-3) << k.at;
    }
    for (const AcmModuleClass& c : kAcmSendParamClasses) {
        CkSendParam q = p;
        q.id = c.getId();
        LoadLinked({AcmRecord(q.id, CkSendParamBlock(q))});
        EXPECT_EQ(SpkMakeTag(*reinterpret_cast<const char(*)[5]>(c.tag)), modules_[0]->m_tag) << q.id;
        EXPECT_TRUE(modules_[0]->IsSendParam()) << q.id;
    }
}

} // namespace
