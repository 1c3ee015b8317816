/*
 * Checks the eight translate modules frame by frame against the same formulas written out in
 * double precision. Model turns a module's parameters, its window and two clocks into the value
 * due in a frame, and Placement turns that value into the translation the leaf's matrix should
 * have. AcmTranslateTest::Run steps one loaded module and one Model through the same time steps
 * and compares the results axis by axis. Both sides read the same rand sequence, so it is reseeded
 * before each and they have to draw in the same order. The other tests pin corner cases, unusable
 * parameter blocks, extreme numbers and the conversions to integers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmPlainModel.h"
#include "utility/mistrel/AckMath.h"

namespace {

using Window = AcmWindow;

struct V3d {
    double v[3];
};

// The parameters every case uses; the writer picks what its id reads.
CkTranslate Params(uint32_t id, int type, int kind, int mode)
{
    CkTranslate t;
    t.id = id;
    t.vectorType = type;
    t.counter = kind;
    t.randomMode = mode;
    t.drawArg = 77;
    const float a[3] = {0.5f, -1.25f, 2.0f};
    const float accel[3] = {0.3f, -0.2f, 0.1f};
    const float min[3] = {-1.0f, 0.5f, 2.0f}, max[3] = {3.0f, 1.5f, -2.0f};
    for (int i = 0; i < 3; ++i) {
        // One field serves three meanings by id: an acceleration for id 2, the lower bound of a
        // random range from id 3 up, a plain vector otherwise. The z range runs downwards, from 2
        // to -2, so draws are also tested with a negative span.
        t.value[i] = id == 2 ? accel[i] : id >= 3 ? min[i] : a[i];
        t.max[i] = max[i];
    }
    // Pairs of ends for x, y and z. The x pair swings around 2 by 1, the equal y pair stays at -2,
    // and the descending z pair swings around 2 by 2.
    const float ends[6] = {1, 3, -2, -2, 4, 0};
    std::memcpy(t.ends, ends, sizeof ends);
    t.period = 8;
    t.phase = 30;
    const float ranges[6][2] = {{1, 2}, {3, 5}, {-2, -1}, {0, 0}, {4, 6}, {-1, 1}};
    std::memcpy(t.endRanges, ranges, sizeof ranges);
    t.periodRange[0] = 6;
    t.periodRange[1] = 10;
    t.phaseRange[0] = 0;
    t.phaseRange[1] = 90;
    return t;
}

// What the formulas give, in double precision, for one module through the frames.
class Model {
public:
    Model(const CkTranslate& p, const Window& w) : p_(p), w_(w) {}

    // The value the module applies this frame, or false when it leaves the matrix.
    bool Frame(double tau, double branch, double dt, V3d* out)
    {
        // Both bounds of the window are inclusive, and a negative end means that it never closes.
        const bool inside = w_.start <= tau && (w_.end < 0 || tau <= w_.end);
        const bool keepCalling = w_.flags & ACD_MOM_KEEP_CALLING;
        tau_ = tau;
        branch_ = branch;
        if (inside) {
            if (!started_) {
                // Runs once, on the first frame inside the window, whatever the time is by then.
                // It sets applying_ together with started_, so an effect that has been dropped is
                // not taken up again.
                First();
                started_ = applying_ = true;
            }
            // Follows First within the same frame. Now therefore checks firstDone_ where the value
            // First left must stand for that frame.
            Now(dt);
        } else if (started_ && keepCalling && !(w_.flags & ACD_MOM_KEEP_AFFECTION)) {
            applying_ = false;
        }
        // After the window closes, the value is still applied only if the module is kept calling
        // and its affection is kept. Now no longer runs then, so value_ stays as the last inside
        // frame left it.
        if (!applying_ || !(inside || keepCalling)) {
            return false;
        }
        // Id 0 is worked out here and not in Now because it depends on the current step alone:
        // when it is still called after its window, it goes on following dt instead of freezing.
        if (p_.id == 0) {
            for (int i = 0; i < 3; ++i) value_[i] = p_.value[i] * dt;
        }
        for (int i = 0; i < 3; ++i) out->v[i] = value_[i];
        return true;
    }

private:
    // The time the formulas use, by counter kind. Kind 0 counts from the window's start with a
    // negative start taken as 0, while kind 3 subtracts the start unclamped, so a start of -1
    // would add 1 to its time.
    double T() const
    {
        const double s = w_.start > 0 ? w_.start : 0;
        switch (p_.counter) {
        case 0: return tau_ - s;
        case 1: return branch_;
        case 2: return branch_ - kAcmEmitStart;
        default: return branch_ - kAcmEmitStart - w_.start;
        }
    }
    // Fractions are dropped before the leaf's index is added, so times 3.2 and 3.9 give the same
    // seed for one leaf. Mode 0 uses the module's own time, the others the branch time; Draw reads
    // the seed in modes 0 and 1 only.
    unsigned Seed() const
    {
        const double s = w_.start > 0 ? w_.start : 0;
        const double t = p_.randomMode == 0 ? tau_ - s : branch_;
        return unsigned(int64_t(t)) + kAcmEmitIndex;
    }
    // Modes 0 and 1 scale a table entry into the range: for -1 to 3 an entry of 128 gives -1 + 4 *
    // 128 / 256 = 1. The mask wraps the seed, so 256 reads entry 0 again. Modes 2 and 3 consume
    // rand numbers, which makes the order of calls matter. An unknown mode gives 0 even when 0
    // lies outside the range.
    double Draw(float min, float max, unsigned seed) const
    {
        switch (p_.randomMode) {
        case 0:
        case 1: return min + (double(max) - min) * effrndtable[seed & 0xFF] / 256.0;
        case 2:
        case 3: return min + double(SpkRandom(max - min));
        default: return 0;
        }
    }
    void DrawVector(double out[3])
    {
        const unsigned seed = Seed();
        for (int i = 0; i < 3; ++i) out[i] = Draw(p_.value[i], p_.max[i], seed + i);
    }
    // The offsets matter to the table modes and the order of the calls to the rand modes, so
    // neither can be rearranged alone. The period comes first, then both ends of x, y and z in
    // turn, then the phase. In the table the first ends sit at 4, 5 and 6 and the second ends at
    // 1, 2 and 3.
    void DrawSin()
    {
        const unsigned seed = Seed();
        period_ = Draw(p_.periodRange[0], p_.periodRange[1], seed);
        const unsigned offsets[6] = {4, 1, 5, 2, 6, 3};
        for (int i = 0; i < 6; ++i) ends_[i] = Draw(p_.endRanges[i][0], p_.endRanges[i][1], seed + offsets[i]);
        phase_ = Draw(p_.phaseRange[0], p_.phaseRange[1], seed + 7);
    }
    // The angle is cut to whole units of 1/65536 turn before the sine is taken. With period 8,
    // phase 30 and time 1 it is 45 + 30 = 75 degrees, or 13653 units. A period of 0 gives speed 0
    // and leaves only the phase. Half the absolute difference of the ends is the amplitude, so
    // swapping them changes nothing.
    void Sin()
    {
        const double speed = period_ == 0 ? 0 : 360.0 / period_;
        const double units = std::trunc((speed * T() + phase_) * 182.04445);
        const double s = std::sin(units * 2 * M_PI / 65536.0);
        for (int i = 0; i < 3; ++i) {
            const double a = ends_[2 * i], b = ends_[2 * i + 1];
            value_[i] = std::fabs(a - b) / 2 * s + (a + b) / 2;
        }
    }
    // The first frame is excluded because First has just drawn, and a step of 0 keeps the old
    // numbers. An extra draw here would shift every later rand number of the frame.
    bool Redraws(double dt) const { return p_.randomMode == 3 && firstDone_ && dt != 0; }

    void First()
    {
        const double t = T();
        switch (p_.id) {
        case 3: DrawVector(drawn_); break;
        case 4:
            DrawVector(drawn_);
            // Starts from the distance already covered at the first frame's time, so a clock that
            // is not at 0 by then gives an offset at once. Now adds steps only from the second
            // frame on.
            for (int i = 0; i < 3; ++i) value_[i] = drawn_[i] * t;
            break;
        case 5:
            DrawVector(drawn_);
            // For kind 0 the base is the time of the first frame inside the window, so the value
            // starts at 0 even if that frame falls past the start. With a base of 0.5 and a time
            // of 1.5 the factor is (2.25 - 0.25) / 2 = 1. Other kinds measure from 0.
            t1_ = p_.counter == 0 ? t : 0;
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
    void Now(double dt)
    {
        const double t = T();
        switch (p_.id) {
        case 1:
            for (int i = 0; i < 3; ++i) value_[i] = p_.value[i] * t;
            break;
        case 2:
            for (int i = 0; i < 3; ++i) value_[i] = p_.value[i] * t * t / 2;
            break;
        case 3:
            if (Redraws(dt)) DrawVector(drawn_);
            // Not accumulated: the value is one step's worth, unlike id 4, which sums its steps.
            for (int i = 0; i < 3; ++i) value_[i] = drawn_[i] * dt;
            break;
        case 4:
            if (firstDone_) {
                if (Redraws(dt)) DrawVector(drawn_);
                for (int i = 0; i < 3; ++i) value_[i] += drawn_[i] * dt;
            }
            break;
        case 5:
            if (p_.randomMode == 3) {
                // Redrawn accelerations bend the curve: one increment a frame, each from
                // the acceleration of the frame before.
                if (firstDone_) {
                    // The new draw does not touch this frame's move, since inc_ still holds the
                    // increment computed a frame ago. It feeds the increment computed below for
                    // the next frame.
                    if (Redraws(dt)) DrawVector(drawn_);
                    for (int i = 0; i < 3; ++i) value_[i] += inc_[i];
                } else {
                    for (int i = 0; i < 3; ++i) value_[i] = p_.counter == 0 ? 0 : drawn_[i] * t * t / 2;
                }
                // The distance gained between t and t + dt under the current acceleration: with a
                // = 2, t = 1 and dt = 1 it is 1 * (4 - 1) = 3. A step of 0 leaves an increment of
                // 0.
                for (int i = 0; i < 3; ++i) inc_[i] = drawn_[i] / 2 * ((t + dt) * (t + dt) - t * t);
            } else {
                // One acceleration: a t^2 / 2 from where the module began (from 0 for
                // the module's own counter).
                for (int i = 0; i < 3; ++i) value_[i] = drawn_[i] * (t * t - t1_ * t1_) / 2;
            }
            break;
        case 6: Sin(); break;
        case 7:
            // On the first frame First has already drawn and evaluated the wave, so both are
            // skipped here.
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
    Window w_;
    double tau_ = 0, branch_ = 0;
    bool started_ = false, applying_ = false, firstDone_ = false;
    // These carry over between frames: value_ is the running sum for ids 4 and 5 and the value
    // held after the window, drawn_ the last draw, and inc_ the move due on the next frame.
    double value_[3] = {}, drawn_[3] = {}, inc_[3] = {};
    double t1_ = 0;
    double period_ = 0, ends_[6] = {}, phase_ = 0;
};

// Where the parent's translation goes when the value is applied by vector type.
class Placement {
public:
    Placement(const SpMatrix& parent, const SpMatrix& view) : p_(parent), view_(view) {}

    // A null value means that the module leaves the leaf alone, so the parent's translation comes
    // back. Id 0 goes along the parent's axes whatever its vector type, which is why ownAxes is
    // tested before the type.
    V3d Apply(int type, bool ownAxes, const V3d* value) const
    {
        V3d t{{p_.m[12], p_.m[13], p_.m[14]}};
        if (!value) return t;
        const double* v = value->v;
        if (ownAxes || type == 0) {
            for (int r = 0; r < 3; ++r) t.v[r] += p_.m[r] * v[0] + p_.m[4 + r] * v[1] + p_.m[8 + r] * v[2];
            return t;
        }
        double turned[3];
        for (int r = 0; r < 3; ++r) {
            // Reads the view matrix transposed, which undoes its rotation: the value is given
            // along the camera's axes and comes out along the world's. Types 3 and 4 use the
            // result, 3 adding it to the parent's translation and 4 replacing it.
            turned[r] = view_.m[4 * r] * v[0] + view_.m[4 * r + 1] * v[1] + view_.m[4 * r + 2] * v[2];
        }
        switch (type) {
        case 1:
            for (int r = 0; r < 3; ++r) t.v[r] += v[r];
            break;
        case 2:
            for (int r = 0; r < 3; ++r) t.v[r] = v[r];
            break;
        case 3:
            for (int r = 0; r < 3; ++r) t.v[r] += turned[r];
            break;
        case 4:
            for (int r = 0; r < 3; ++r) t.v[r] = turned[r];
            break;
        default: break;
        }
        return t;
    }

private:
    SpMatrix p_, view_;
};

class AcmTranslateTest : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        SpkCamera* camera = _gpCurrentEnv->m_camera;
        ASSERT_NE(nullptr, camera);
        // An off-axis camera and a parent turned about two axes keep the frames apart; with unit
        // rotations, types 0, 1 and 3 would all give the same result.
        camera->SetPosition(10.0f, 2.0f, -3.0f);
        camera->SetTarget(0.0f, 0.0f, 0.0f);
        view_ = *camera->GetMatrix();
        SpkMatrixUnit(&parent_);
        SpkMatrixRotateY(&parent_, 0x4000);
        SpkMatrixRotateX(&parent_, 0x1000);
        const SpVector at = V(5.0f, 6.0f, 7.0f);
        SpkMatrixSetTranslate(&parent_, &at);
    }

    // Runs one case through the frames; a failure names the case and the frame.
    void Run(const CkTranslate& params, const Window& w, const std::string& name)
    {
        Load({AcmRecord(params.id, CkTranslateBlock(params), w.start, w.end, w.flags)});
        ASSERT_EQ(1u, modules_.size());
        leaf_.emitIndex = kAcmEmitIndex;
        branch_.timer = float(kAcmBranchStart);
        Model model(params, w);
        const Placement place(parent_, view_);
        // These two types are expected to leave the matrix from Frame as the parent's, even while
        // the module is active.
        const bool drawTime = params.vectorType == 5 || params.vectorType == 6;
        double tau = 0, branch = kAcmBranchStart;
        for (unsigned k = 0; k < std::size(kAcmSteps); ++k) {
            const float dt = kAcmSteps[k];
            // Both draw the same rand numbers within a frame.
            std::srand(1000 + k);
            const SpMatrix m = Frame(parent_, dt);
            std::srand(1000 + k);
            V3d value;
            // The model has to run before drawTime is looked at, because the call also advances
            // its state and its draws.
            const bool applied = model.Frame(tau, branch, dt, &value) && !drawTime;
            const V3d want = place.Apply(params.vectorType, params.id == 0, applied ? &value : nullptr);
            for (int r = 0; r < 3; ++r) {
                ASSERT_TRUE(std::isfinite(m.m[12 + r])) << name << " frame " << k;
                // The tolerance grows with the value, since the module's single precision loses
                // absolute accuracy on large translations.
                ASSERT_NEAR(want.v[r], m.m[12 + r], 2e-3 * (1 + std::fabs(want.v[r])))
                    << name << " frame " << k << " axis " << r;
            }
            // The rotation part is the parent's whatever the module does.
            for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) ASSERT_FLOAT_EQ(parent_.m[i], m.m[i]) << name;
            // Both clocks move on after the comparison, so a frame is judged by the time before
            // its step. Steps below 0.01 advance the module's clock but not the branch's, which
            // lets the two drift apart.
            tau += dt;
            if (dt >= 0.01f) branch += dt;
        }
    }

    SpMatrix parent_, view_;
};

// Each variant by vector type, time counter kind, random mode and window.
TEST_F(AcmTranslateTest, VariantsFrameByFrameAgainstTheFormulas)
{
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 9};
    const int kinds[] = {0, 1, 2, 3};
    const int modes[] = {0, 1, 2, 3, 4, -1};
    int cases = 0;
    for (uint32_t id = 0; id < 8; ++id) {
        const bool timed = id != 0 && id != 3;
        const bool random = id >= 3 && id != 6;
        for (int type : types) {
            for (int kind : kinds) {
                // An id that reads no time, or draws nothing, runs with kind 0 or mode 0 alone, as
                // the other settings would repeat the same case.
                if (!timed && kind != 0) continue;
                for (int mode : modes) {
                    if (!random && mode != 0) continue;
                    for (const Window& w : kAcmWindows) {
                        const std::string name = std::string(kAcmTranslateClasses[id].tag) + " type " +
                                                 std::to_string(type) + " kind " + std::to_string(kind) + " mode " +
                                                 std::to_string(mode) + " window " + w.name;
                        Run(Params(id, type, kind, mode), w, name);
                        // A failed ASSERT only returns from Run, so the loops have to be left
                        // here.
                        if (HasFatalFailure()) return;
                        ++cases;
                    }
                }
            }
        }
    }
    // Eight types by five windows by the kind and mode pairs of ids 0 to 7 in order: 40 * 91 =
    // 3640. It fails if a loop or a table changes size and coverage shifts unnoticed.
    EXPECT_EQ(8 * 5 * (1 + 4 + 4 + 6 + 24 + 24 + 4 + 24), cases);
}

// Ids and tags as the registry and the data know them; a record without a usable
// parameter block makes a module that never moves its leaf.
TEST_F(AcmTranslateTest, IdsTagsAndUnusableBlocks)
{
    std::vector<CkMomentum> records;
    for (uint32_t id = 0; id < 8; ++id) {
        EXPECT_EQ(id, kAcmTranslateClasses[id].getId());
        records.push_back(AcmRecord(id, CkTranslateBlock(Params(id, 1, 1, 0))));
    }
    Load(records);
    ASSERT_EQ(8u, modules_.size());
    for (uint32_t id = 0; id < 8; ++id) {
        // The cast gives the tag the type of a four-letter literal, an array of five characters
        // with its terminator.
        EXPECT_EQ(SpkMakeTag(*reinterpret_cast<const char(*)[5]>(kAcmTranslateClasses[id].tag)), modules_[id]->m_tag)
            << id;
    }
    // No block, a block whose last word lies past the end of the data, and a block
    // off the word grid.
    for (uint32_t id = 0; id < 8; ++id) {
        for (int bad = 0; bad < 3; ++bad) {
            Load({AcmRecord(id, bad ? CkTranslateBlock(Params(id, 1, 1, 0)) : nullptr)});
            _acdMomentum* mom = inst_->m_curLeaf->momLists[0]->momentums[0];
            const unsigned need = unsigned(CkTranslateBlock(Params(id, 1, 1, 0))->bytes.size());
            auto* end = reinterpret_cast<uint8_t*>(inst_->m_header) + inst_->m_dataSize;
            // Placed so that all but the last four bytes fit: a block of 16 bytes would start 12
            // before the end. The pointer is changed in the loaded record, so Remake has to follow
            // to build the module from it.
            if (bad == 1) mom->param = end - (need - 4);
            if (bad == 2) mom->param = static_cast<uint8_t*>(mom->param) + 2;
            Remake();
            ASSERT_EQ(1u, modules_.size());
            for (int k = 0; k < 4; ++k) {
                const SpMatrix m = Frame(parent_, 1.0f);
                EXPECT_EQ(0, std::memcmp(&m, &parent_, sizeof m)) << id << " case " << bad;
            }
        }
    }
}

// The documented corners, spelled out.
TEST_F(AcmTranslateTest, Corners)
{
    SpkMatrixUnit(&parent_);
    // A Random Normal module in mode 0 draws its first vector from the leaf's index:
    // the first leaves of all batches move alike, the second ones differently.
    CkTranslate rn = Params(3, 1, 0, 0);
    std::vector<float> firstX;
    for (unsigned index : {0u, 0u, 1u}) {
        Load({AcmRecord(3, CkTranslateBlock(rn))});
        leaf_.emitIndex = uint16_t(index);
        firstX.push_back(Frame(parent_, 1.0f).m[12]);
    }
    // Index 0 at time 0 gives seed 0, the x range is -1 to 3, and a step of 1 under a unit parent
    // makes the translation equal to the draw.
    EXPECT_FLOAT_EQ(-1.0f + 4.0f * effrndtable[0] / 256.0f, firstX[0]);
    EXPECT_EQ(firstX[0], firstX[1]);
    EXPECT_NE(firstX[0], firstX[2]);

    // Sin with equal ends holds that axis; a period of 0 holds every axis at its phase.
    struct SinCase {
        const char* name;
        float period, phase;
        float ends[6];
        double want[3][3]; // x, y, z on three frames
    };
    const double s30 = 0.5;
    // With period 4 the frames fall at 0, 90 and 180 degrees, so y between -1 and 1 reads 0, 1, 0
    // while x, with both ends at 2, stays there. With period 0 the phase of 30 degrees gives 1 +
    // 0.5 for x on each frame.
    const SinCase sins[] = {
        {"equal ends", 4, 0, {2, 2, -1, 1, 0, 0}, {{2, 0, 0}, {2, 1, 0}, {2, 0, 0}}},
        {"period 0", 0, 30, {0, 2, -1, 1, 3, 3}, {{1 + s30, s30, 3}, {1 + s30, s30, 3}, {1 + s30, s30, 3}}},
    };
    for (const SinCase& c : sins) {
        CkTranslate t = Params(6, 1, 0, 0);
        t.period = c.period;
        t.phase = c.phase;
        std::memcpy(t.ends, c.ends, sizeof c.ends);
        Load({AcmRecord(6, CkTranslateBlock(t))});
        for (const auto& want : c.want) {
            const SpMatrix m = Frame(parent_, 1.0f);
            for (int r = 0; r < 3; ++r) EXPECT_NEAR(want[r], m.m[12 + r], 1e-3) << c.name;
        }
    }

    // A Random Sin module in mode 3 keeps its numbers through a frame whose step is 0
    // and draws new ones on the next (a period of 0 leaves only the numbers to see).
    CkTranslate rs = Params(7, 2, 1, 3);
    rs.periodRange[0] = rs.periodRange[1] = 0;
    Load({AcmRecord(7, CkTranslateBlock(rs))});
    std::srand(5);
    Frame(parent_, 1.0f);
    const SpMatrix before = Frame(parent_, 1.0f);
    const SpMatrix still = Frame(parent_, 0.0f);
    const SpMatrix next = Frame(parent_, 1.0f);
    EXPECT_EQ(0, std::memcmp(&before, &still, sizeof before));
    EXPECT_NE(0, std::memcmp(&still, &next, sizeof still));
}

// Parameters far outside what authors write: the value stays a number, so that no
// NaN or overflow reaches the matrix.
TEST_F(AcmTranslateTest, ExtremeParametersKeepTheMatrixFinite)
{
    const float inf = INFINITY, nan = NAN;
    struct Case {
        const char* name;
        uint32_t id;
        float period, phase, range;
    };
    const Case cases[] = {
        {"tiny period", 6, 1e-38f, 0, 1},
        {"negative period", 6, -3, 0, 1},
        {"huge phase", 6, 8, 3e38f, 1},
        {"infinite phase", 6, 8, inf, 1},
        {"NaN phase", 6, 8, nan, 1},
        {"random tiny period", 7, 1e-38f, 1e30f, 1},
        {"random NaN period", 7, nan, 0, 1},
    };
    for (const Case& c : cases) {
        CkTranslate t = Params(c.id, 1, 1, 0);
        t.period = c.period;
        t.phase = c.phase;
        // Equal bounds make the random draw return the extreme number itself, so ids 6 and 7 meet
        // the same kind of input.
        t.periodRange[0] = t.periodRange[1] = c.period;
        t.phaseRange[0] = t.phaseRange[1] = c.phase;
        Load({AcmRecord(c.id, CkTranslateBlock(t))});
        // Counter kind 1 reads this timer, so a large time is multiplied by speeds that are
        // already extreme.
        branch_.timer = 1e9f;
        for (int k = 0; k < 3; ++k) {
            const SpMatrix m = Frame(parent_, 1.0f);
            for (int r = 12; r < 15; ++r) EXPECT_TRUE(std::isfinite(m.m[r])) << c.name;
        }
    }
}

TEST(AcmConversions, DegreesAndTimesClampBeforeTheyBecomeIntegers)
{
    struct Angle {
        float degrees;
        int32_t want;
    };
    // A full turn is 65536 units, so 90 degrees is 16384, and 1 degree, 182.04 units, is cut to
    // 182. Values out of range stop at the integer limits, and NaN becomes 0.
    const Angle angles[] = {
        {90, 16384},       {-90, -16384},       {0.004f, 0},          {1, 182},
        {1e10f, INT32_MAX}, {-1e10f, INT32_MIN}, {INFINITY, INT32_MAX}, {NAN, 0},
    };
    for (const Angle& a : angles) EXPECT_EQ(a.want, AcmDegreeToAngle(a.degrees)) << a.degrees;
    struct Seed {
        float time;
        uint32_t want;
    };
    // The results match a clamp to 64 bits followed by keeping the low 32: -1.5 is cut to -1 and
    // gives all ones, 2 to the 33rd leaves 0, and the 64-bit limits give all ones at the top and 0
    // at the bottom.
    const Seed seeds[] = {
        {0.9f, 0},          {3.7f, 3},          {-1.5f, 0xFFFFFFFFu},   {2147483648.0f, 0x80000000u},
        {8589934592.0f, 0}, {1e30f, 0xFFFFFFFFu}, {-1e30f, 0}, {NAN, 0},
    };
    for (const Seed& s : seeds) EXPECT_EQ(s.want, AcmTimeToSeed(s.time)) << s.time;
}

} // namespace
