// What the formulas give, in double precision, for a rotate (ids 20 to 27) or scale
// (40 to 47) module of the plain variants through its frames: the windows and their
// after-window flags, the counter kinds, the random modes and their seeds. Rotations
// are in angle units with each conversion truncated where the formulas truncate; a
// conversion whose double product lies within single-precision rounding (of the
// product and of the sine before it) of a whole unit counts as slack, by which the
// module's single-precision result may differ.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>

#include "tests/utility/mistrel/momentum/AcmFixture.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "utility/mistrel/AckData.h"
#include "utility/mistrel/AckMath.h"

// Predicts frame by frame what a rotate or scale module does to its parent matrix and holds the
// module to it. RunFamily picks the combinations, AcmPlainParams fills a parameter set for each,
// and Run steps a loaded module and an AcmPlainModel over the same times. The model keeps state
// between frames (accumulated value, last draw, pending increment), so one model serves one run
// and its frames must come in order. Both sides draw from the one rand() sequence, which Run
// reseeds before each side's turn, so the model must also draw in the module's order.
inline const AcmWindow kAcmWindows[] = {
    {"open", 0, -1, 0},
    {"closes", 2, 6, 0},
    {"closes, keeps calling", 2, 6, ACD_MOM_KEEP_CALLING},
    {"closes, keeps calling and affection", 2, 6, ACD_MOM_KEEP_CALLING | ACD_MOM_KEEP_AFFECTION},
    {"closes, keeps affection only", 2, 6, ACD_MOM_KEEP_AFFECTION},
};

class AcmPlainModel {
public:
    AcmPlainModel(const CkTranslate& p, const AcmWindow& w, bool uniform)
        : p_(p), w_(w), rotate_(p.id < 40), uniform_(uniform)
    {
        // The value that changes nothing: no turn for a rotation, a factor of 1 for a scale. Ids
        // 1, 2, 4 and 5 build on it.
        for (double& v : value_) v = rotate_ ? 0 : 1;
    }

    // The value the module applies this frame (angle units or scale factors), or
    // false when it leaves the matrix alone.
    bool Frame(double tau, double branch, double dt, double out[3])
    {
        // Both ends belong to the window, so 2 to 6 still runs at exactly 2 and at exactly 6. A
        // negative end never closes.
        const bool inside = w_.start <= tau && (w_.end < 0 || tau <= w_.end);
        const bool keepCalling = w_.flags & ACD_MOM_KEEP_CALLING;
        tau_ = tau;
        branch_ = branch;
        if (inside) {
            // The opening frame runs First and then Now as well, so the cases in Now that
            // accumulate test firstDone_ to avoid counting that frame twice.
            if (!started_) {
                First();
                started_ = applying_ = true;
            }
            Now(dt);
        } else if (started_ && keepCalling && !(w_.flags & ACD_MOM_KEEP_AFFECTION)) {
            // With the keep-affection flag also set, applying_ stays true. Now is not run outside
            // the window, so value_ stays frozen at its last inside frame and goes on being
            // applied.
            applying_ = false;
        }
        // Keeping affection without keeping the calls ends here with false once the window has
        // closed, although applying_ is still set.
        if (!applying_ || !(inside || keepCalling)) return false;
        std::memcpy(out, value_, sizeof value_);
        return true;
    }
    // How many units the module's rotation may be off by, from conversions on the
    // edge of a unit.
    int Slack() const { return slack_; }

private:
    double T() const
    {
        // A negative start counts as 0 here, while counter 3 below subtracts the start as it
        // stands.
        const double s = w_.start > 0 ? w_.start : 0;
        switch (p_.counter) {
        case 0: return tau_ - s;
        case 1: return branch_;
        case 2: return branch_ - kAcmEmitStart;
        default: return branch_ - kAcmEmitStart - w_.start;
        }
    }
    // Mode 0 seeds from the time inside the window, the others from the branch time, cut to whole
    // units. With a start of 2, a tau of 3.5 gives 1 plus the emit index, so frames within the
    // same whole unit share a seed.
    unsigned Seed() const
    {
        const double s = w_.start > 0 ? w_.start : 0;
        const double t = p_.randomMode == 0 ? tau_ - s : branch_;
        return unsigned(int64_t(t)) + kAcmEmitIndex;
    }
    double Draw(float min, float max, unsigned seed) const
    {
        switch (p_.randomMode) {
        case 0:
        // A table entry of 64 in the range 10 to 20 gives 10 + 10 * 64 / 256 = 12.5. The mask
        // wraps the seed, so seed + i may run past 255.
        case 1: return min + (double(max) - min) * effrndtable[seed & 0xFF] / 256.0;
        case 2:
        // Takes from the rand() sequence and ignores the seed, so here the order of the calls
        // decides which number each value gets.
        case 3: return min + double(SpkRandom(max - min));
        // Modes 4 and -1 end here: the result is 0, not the minimum, even for a range such as 10
        // to 20.
        default: return 0;
        }
    }
    void DrawVector()
    {
        const unsigned seed = Seed();
        if (uniform_) {
            // One draw serves all the axes. Drawing three times would take two more rand() numbers
            // in modes 2 and 3 and shift those that follow.
            drawn_[0] = drawn_[1] = drawn_[2] = Draw(p_.value[0], p_.max[0], seed);
            return;
        }
        for (int i = 0; i < 3; ++i) drawn_[i] = Draw(p_.value[i], p_.max[i], seed + i);
    }
    void DrawSin()
    {
        const unsigned seed = Seed();
        period_ = Draw(p_.periodRange[0], p_.periodRange[1], seed);
        if (uniform_) {
            // The second end is drawn before the first. Swapping these two lines leaves the table
            // modes alone, since their seeds are fixed, but exchanges the numbers in the rand()
            // modes.
            const double second = Draw(p_.endRanges[1][0], p_.endRanges[1][1], seed + 1);
            const double first = Draw(p_.endRanges[0][0], p_.endRanges[0][1], seed + 2);
            for (int i = 0; i < 3; ++i) {
                ends_[2 * i] = first;
                ends_[2 * i + 1] = second;
            }
            phase_ = Draw(p_.phaseRange[0], p_.phaseRange[1], seed + 3);
            return;
        }
        // ends_ holds a first and a second end per axis. Table seeds 1 to 3 go to the second ends
        // and 4 to 6 to the first ends, while the rand() modes draw in plain array order.
        const unsigned offsets[6] = {4, 1, 5, 2, 6, 3};
        for (int i = 0; i < 6; ++i) ends_[i] = Draw(p_.endRanges[i][0], p_.endRanges[i][1], seed + offsets[i]);
        phase_ = Draw(p_.phaseRange[0], p_.phaseRange[1], seed + 7);
    }
    // Degrees to angle units, truncated toward zero.
    double Units(double degrees)
    {
        // 182.04445 is 65536 / 360. 30.7 degrees give 5588.76, cut to 5588 with no slack; 90
        // degrees give 16384.0005, close enough to a whole unit to count. A product of 0 counts
        // too, and from about 49800 units the margin passes half a unit, so each conversion
        // counts.
        const double u = degrees * 182.04445;
        if (std::fabs(u - std::round(u)) < 1e-5 * std::fabs(u) + 2e-3) ++slack_;
        return std::trunc(u);
    }
    // A rotation's value from degrees, a scale's as it is.
    double Of(double v) { return rotate_ ? Units(v) : v; }
    void Sin()
    {
        // A period of 0 stops the oscillation at its phase instead of dividing by zero.
        const double speed = period_ == 0 ? 0 : 360.0 / period_;
        // The angle goes through whole units even for a scale, so the sine sees the same truncated
        // angle in both families.
        const double s = std::sin(Units(speed * T() + phase_) * 2 * M_PI / 65536.0);
        for (int i = 0; i < 3; ++i) {
            const double a = ends_[2 * i], b = ends_[2 * i + 1];
            // The ends set the middle and the swing, and their order does not matter. Ends 10 and
            // 30 with period 8, phase 30 and T of 1 give 75 degrees, so about 20 + 10 * 0.966 =
            // 29.66.
            value_[i] = Of(std::fabs(a - b) / 2 * s + (a + b) / 2);
        }
    }
    // A step of 0 keeps the last draw and takes no rand() number.
    bool Redraws(double dt) const { return p_.randomMode == 3 && firstDone_ && dt != 0; }
    // Where Add and Accel start: 0 units, or a scale of 1.
    double Base() const { return rotate_ ? 0 : 1; }

    // Sets the value to what it would be had the motion run since the counter's zero, so a counter
    // that is already well along when the window opens starts with a turn or scale in place.
    void First()
    {
        const double t = T();
        switch (p_.id % 10) {
        case 1:
            if (rotate_) for (int i = 0; i < 3; ++i) value_[i] = Units(p_.value[i] * t);
            break;
        case 2:
            // With counter 0 the angle starts at 0. inc_ is still 0 on this frame, so the Now that
            // follows applies just this starting value.
            if (rotate_ && p_.counter != 0) for (int i = 0; i < 3; ++i) value_[i] = Units(p_.value[i] * t * t / 2);
            break;
        case 3: DrawVector(); break;
        case 4:
            DrawVector();
            for (int i = 0; i < 3; ++i) value_[i] = Base() + Of(drawn_[i] * t);
            break;
        case 5:
            DrawVector();
            if (p_.counter != 0) for (int i = 0; i < 3; ++i) value_[i] = Base() + Of(drawn_[i] * t * t / 2);
            break;
        case 6:
            period_ = p_.period;
            for (int i = 0; i < 6; ++i) ends_[i] = p_.ends[i];
            phase_ = p_.phase;
            break;
        case 7:
            DrawSin();
            Sin();
            break;
        default: break;
        }
    }
    // Runs on inside frames only, after First on the opening one. Ids 0 and 3 give a fresh amount
    // for the step; the rest follow T or add to the value so far.
    void Now(double dt)
    {
        const double t = T();
        switch (p_.id % 10) {
        case 0:
            for (int i = 0; i < 3; ++i) value_[i] = Of(p_.value[i] * dt);
            break;
        case 1:
            for (int i = 0; i < 3; ++i) {
                // Each step is truncated before it is added: two steps of 30.7 degrees give 5588 +
                // 5588 = 11176 units, where 61.4 degrees at once would give 11177. The scale has
                // no truncation and is computed straight from T.
                if (!rotate_) value_[i] = 1 + p_.value[i] * t;
                else if (firstDone_) value_[i] += Units(p_.value[i] * dt);
            }
            break;
        case 2:
            for (int i = 0; i < 3; ++i) {
                if (!rotate_) {
                    value_[i] = 1 + p_.value[i] * t * t / 2;
                } else {
                    // Adds the increment prepared on the previous frame, then prepares the next.
                    // With 3.3, t of 1 and dt of 1 that is 1.65 * (4 - 1) = 4.95 degrees, or 901
                    // units, which shows one frame later.
                    value_[i] += inc_[i];
                    inc_[i] = Units(p_.value[i] / 2 * ((t + dt) * (t + dt) - t * t));
                }
            }
            break;
        case 3:
            if (Redraws(dt)) DrawVector();
            for (int i = 0; i < 3; ++i) value_[i] = Of(drawn_[i] * dt);
            break;
        case 4:
            if (firstDone_) {
                if (Redraws(dt)) DrawVector();
                for (int i = 0; i < 3; ++i) value_[i] += Of(drawn_[i] * dt);
            }
            break;
        case 5:
            if (firstDone_) {
                // A new draw does not touch the inc_ added just below, which came from the
                // previous draw; it first shows on the next frame.
                if (Redraws(dt)) DrawVector();
                for (int i = 0; i < 3; ++i) value_[i] += Of(inc_[i]);
            }
            // Runs on the opening frame too, so the second frame has something to add. Unlike in
            // id 2, inc_ holds unconverted values here and Of truncates them when they are added.
            for (int i = 0; i < 3; ++i) inc_[i] = drawn_[i] / 2 * ((t + dt) * (t + dt) - t * t);
            break;
        case 6: Sin(); break;
        case 7:
            if (firstDone_) {
                if (Redraws(dt)) DrawSin();
                Sin();
            }
            break;
        default: break;
        }
        firstDone_ = true;
    }

    CkTranslate p_;
    AcmWindow w_;
    bool rotate_, uniform_;
    double tau_ = 0, branch_ = 0;
    bool started_ = false, applying_ = false, firstDone_ = false;
    double value_[3] = {}, drawn_[3] = {}, inc_[3] = {};
    double period_ = 0, ends_[6] = {}, phase_ = 0;
    int slack_ = 0;
};

// The parameters the plain-variant cases use; the writer takes what the id reads.
inline CkTranslate AcmPlainParams(uint32_t id, int kind, int mode)
{
    CkTranslate t;
    t.id = id;
    t.counter = kind;
    t.randomMode = mode;
    const bool scale = id >= 40;
    // Degrees with fractions of a unit that the truncations show.
    const float speed[3] = {30.7f, -12.3f, 1.0f};
    const float accel[3] = {3.3f, -2.2f, 0.7f};
    const float factor[3] = {1.5f, 0.25f, -0.5f};
    // The third axis has its maximum below its minimum, so the draws also cover a negative span.
    const float min[3] = {-10.0f, 5.5f, 20.0f}, max[3] = {30.0f, 15.5f, -20.0f};
    const float smin[3] = {0.5f, 0.1f, 2.0f}, smax[3] = {1.5f, 0.3f, -1.0f};
    for (int i = 0; i < 3; ++i) {
        const unsigned v = id % 10;
        // Scale accelerations are divided by 30 to keep the factors moderate: 3.3 becomes 0.11,
        // which at T of 2 gives 1 + 0.11 * 4 / 2 = 1.22.
        t.value[i] = v >= 3 ? (scale ? smin[i] : min[i]) : v == 2 ? (scale ? accel[i] / 30 : accel[i])
                                                                  : (scale ? factor[i] : speed[i]);
        t.max[i] = scale ? smax[i] : max[i];
    }
    // Three pairs: rising, equal (no swing at all) and falling.
    const float ends[6] = {10, 30, -20, -20, 40, 0};
    const float sends[6] = {0.5f, 1.5f, 2, 2, 1, 0};
    std::memcpy(t.ends, scale ? sends : ends, sizeof ends);
    t.period = 8;
    t.phase = 30;
    const float ranges[6][2] = {{10, 20}, {30, 50}, {-20, -10}, {0, 0}, {40, 60}, {-10, 10}};
    const float sranges[6][2] = {{0.5f, 1}, {1.5f, 2}, {-1, -0.5f}, {0, 0}, {1, 3}, {-1, 1}};
    std::memcpy(t.endRanges, scale ? sranges : ranges, sizeof ranges);
    t.periodRange[0] = 6;
    t.periodRange[1] = 10;
    t.phaseRange[0] = 0;
    t.phaseRange[1] = 90;
    return t;
}

// Runs one rotate or scale module through the steps beside the model: the rotation
// within the model's slack, the matrix the parent turned by the module's rotation or
// scaled along its own axes, or the parent itself when nothing applies.
class AcmPlainTest : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        ASSERT_EQ(1, AcmAttachMotionModules(server_));
        SpkMatrixUnit(&parent_);
        // Turned, unevenly scaled and moved, so that applying the module's change on the wrong
        // side or along the wrong axes shows in the elements.
        SpkMatrixRotateY(&parent_, 0x2000);
        SpkMatrixRotateX(&parent_, 0x0800);
        SpkMatrixScaleXYZ(&parent_, 2.0f, 1.0f, 0.5f);
        const SpVector at = {{5.0f, 6.0f, 7.0f, 1.0f}};
        SpkMatrixSetTranslate(&parent_, &at);
    }

    void Run(const CkTranslate& params, int32_t uniform, const AcmWindow& w, const std::string& name)
    {
        const CkBlockPtr block = CkRotateScaleBlock(params, uniform);
        ASSERT_NE(nullptr, block) << name;
        Load({AcmRecord(params.id, block, w.start, w.end, w.flags)});
        ASSERT_EQ(1u, modules_.size());
        const bool rotate = params.id < 40;
        leaf_.emitIndex = kAcmEmitIndex;
        branch_.timer = float(kAcmBranchStart);
        AcmPlainModel model(params, w, uniform != 0);
        double tau = 0, branch = kAcmBranchStart;
        for (unsigned k = 0; k < std::size(kAcmSteps); ++k) {
            const float dt = kAcmSteps[k];
            std::srand(1000 + k); // both draw the same rand numbers within a frame
            const SpMatrix m = Frame(parent_, dt);
            std::srand(1000 + k);
            double value[3];
            const bool applied = model.Frame(tau, branch, dt, value);
            SpMatrix want = parent_;
            if (applied && rotate) {
                // The cast holds only for ids below 40, which rotate stands for.
                const SpRotation got = static_cast<_acmRotateBase*>(modules_[0])->m_rotation;
                const int32_t r[3] = {got.x, got.y, got.z};
                for (int i = 0; i < 3; ++i) {
                    // Slack is read after the model's frame, so it includes this frame's
                    // conversions.
                    ASSERT_NEAR(value[i], r[i], model.Slack()) << name << " frame " << k << " axis " << i;
                }
                // Built from the module's own rotation, already checked above, so a unit of slack
                // does not count again as a matrix error.
                SpkMatrixRotate(&want, &got);
            } else if (applied) {
                for (int c = 0; c < 3; ++c) {
                    // Each factor scales three elements of its own column; the fourth column,
                    // which holds the translation, stays the parent's.
                    for (int r = 0; r < 3; ++r) want.m[4 * c + r] = float(parent_.m[4 * c + r] * value[c]);
                }
            }
            for (int i = 0; i < 16; ++i) {
                ASSERT_TRUE(std::isfinite(m.m[i])) << name << " frame " << k;
                ASSERT_NEAR(want.m[i], m.m[i], 2e-4 * (1 + std::fabs(want.m[i])))
                    << name << " frame " << k << " element " << i;
            }
            tau += dt;
            // Steps under 0.01 move tau but not the branch time, so the two clocks drift apart and
            // the counter kinds give different results.
            if (dt >= 0.01f) branch += dt;
        }
    }

    // Every id of the family's plain variants by counter kind, random mode, uniform
    // word (scale) and window.
    int RunFamily(uint32_t first)
    {
        const int kinds[] = {0, 1, 2, 3};
        const int modes[] = {0, 1, 2, 3, 4, -1};
        int cases = 0;
        for (uint32_t id = first; id < first + 8; ++id) {
            const unsigned v = id % 10;
            // Ids ending in 0 and 3 never use T in their values, so one counter kind is enough for
            // them.
            const bool timed = v != 0 && v != 3;
            const bool random = v >= 3 && v != 6;
            for (int kind : kinds) {
                if (!timed && kind != 0) continue;
                for (int mode : modes) {
                    if (!random && mode != 0) continue;
                    for (int32_t uniform : {0, 1}) {
                        // Leaves 91 combinations for the rotate family and 169 for the scale
                        // family, each run in 5 windows: 455 and 845 cases.
                        if (uniform && (first < 40 || !random)) continue;
                        for (const AcmWindow& w : kAcmWindows) {
                            const std::string name = "id " + std::to_string(id) + " kind " + std::to_string(kind) +
                                                     " mode " + std::to_string(mode) + " uniform " +
                                                     std::to_string(uniform) + " window " + w.name;
                            Run(AcmPlainParams(id, kind, mode), uniform, w, name);
                            // A fatal assertion in Run returns only from Run, so the loops have to
                            // stop themselves; the failed case is not counted.
                            if (HasFatalFailure()) return cases;
                            ++cases;
                        }
                    }
                }
            }
        }
        return cases;
    }

    SpMatrix parent_;
};
