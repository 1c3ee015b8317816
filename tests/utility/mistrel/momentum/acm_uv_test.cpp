// The UV modules frame by frame on a recording drawable, against their formulas in
// double precision: the scroll and the sine swing on each time counter, the offset
// from the viewing direction of a scripted camera with its debug line, and the
// offset or rectangle made of what two senders send.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nnlib/Print/nnPrint.h"
#include "tests/utility/mistrel/momentum/AcmTextureFixture.h"

namespace {

const float kSteps[] = {1, 1, 0.5f, 2, 0, 1, 1, 3};
constexpr double kBranchStart = 4.5, kEmitStart = 2, kWindowStart = 1;

// The time of a counter kind in a frame: module time since the window, branch time,
// time since the leaf's emission started, and that less the window's start.
double CounterTime(unsigned kind, double tau, double branch)
{
    switch (kind) {
    case 0: return tau - kWindowStart;
    case 1: return branch;
    case 2: return branch - kEmitStart;
    default: return branch - kEmitStart - kWindowStart;
    }
}

double Sine(double degrees) { return std::sin(std::trunc(degrees * 182.04445) * 2 * M_PI / 65536.0); }

class AcmUvModules : public AcmTextureTest {
protected:
    void SetUp() override
    {
        AcmTextureTest::SetUp();
        branch_.timer = float(kBranchStart);
    }

    // The one UV call of the frame.
    void ExpectUv(char kind, uint32_t set, std::vector<double> want, const std::string& where) const
    {
        const auto uvs = drawable_->Uvs();
        ASSERT_EQ(1u, uvs.size()) << where;
        EXPECT_EQ(kind, uvs[0].kind) << where;
        EXPECT_EQ(set, uvs[0].set) << where;
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(want[i], uvs[0].uv[i], 2e-4) << where << " value " << i;
    }

    // Runs the steps through a module of window start 1; `want(kind, t)` is the offset
    // at counter time t.
    template <typename Want>
    void RunCounters(uint32_t id, const std::function<CkBlockPtr(uint32_t)>& block, uint32_t set, Want want)
    {
        for (uint32_t kind = 0; kind <= 4; ++kind) {
            SCOPED_TRACE("counter kind " + std::to_string(kind));
            LoadTextured({AcmRecord(id, block(kind), float(kWindowStart))}, nullptr, nullptr);
            branch_.timer = float(kBranchStart);
            double tau = 0, branch = kBranchStart;
            for (float step : kSteps) {
                Step(step);
                const std::string where = "at " + std::to_string(tau);
                if (tau < kWindowStart) {
                    EXPECT_TRUE(drawable_->Uvs().empty()) << where;
                } else {
                    const double t = CounterTime(kind, tau, branch);
                    double u, v;
                    want(t, &u, &v);
                    ExpectUv('+', set, {u, v}, where);
                }
                tau += step;
                if (step >= 0.01f) branch += step;
            }
        }
    }
};

TEST_F(AcmUvModules, ScrollAtConstantSpeedOnEachCounter)
{
    CkUv p;
    p.id = 301;
    p.speed[0] = 0.37f;
    p.speed[1] = -1.3f;
    p.uvSet = 2;
    RunCounters(
        301,
        [&](uint32_t kind) {
            p.counter = kind;
            return CkUvBlock(p);
        },
        2,
        [](double t, double* u, double* v) {
            // The products are the module's single-precision ones.
            *u = std::fmod(double(0.37f * float(t)), 1.0);
            *v = std::fmod(double(-1.3f * float(t)), 1.0);
        });
}

TEST_F(AcmUvModules, SineSwingOnEachCounter)
{
    CkUv p;
    p.id = 302;
    p.period = 8;
    p.u[0] = 0.2f;
    p.u[1] = 0.8f;
    p.v[0] = 1.0f;
    p.v[1] = -1.0f;
    p.phase = 30;
    RunCounters(
        302,
        [&](uint32_t kind) {
            p.counter = kind;
            return CkUvBlock(p);
        },
        0,
        [](double t, double* u, double* v) {
            const double s = Sine(45 * t + 30);
            *u = 0.3 * s + 0.5;
            *v = 1.0 * s;
        });
}

TEST_F(AcmUvModules, SineSwingWithPeriodZeroHoldsAtItsPhase)
{
    CkUv p;
    p.id = 302;
    p.period = 0;
    p.u[0] = 0.8f;
    p.u[1] = 0.2f;
    p.v[0] = -0.5f;
    p.v[1] = 0.5f;
    for (float phase : {90.0f, -30.0f}) {
        p.phase = phase;
        LoadTextured({AcmRecord(302, CkUvBlock(p))}, nullptr, nullptr);
        const double s = Sine(phase);
        for (int f = 0; f < 4; ++f) {
            Step(1.5f);
            ExpectUv('+', 0, {0.3 * s + 0.5, 0.5 * s}, "frame " + std::to_string(f));
        }
    }
}

TEST_F(AcmUvModules, ScrollAfterItsWindow)
{
    CkUv p;
    p.id = 301;
    p.speed[0] = 0.25f;
    p.speed[1] = 0.1f;
    for (uint32_t flags : {0u, ACD_MOM_KEEP_CALLING, ACD_MOM_KEEP_CALLING | ACD_MOM_KEEP_AFFECTION}) {
        SCOPED_TRACE(flags);
        LoadTextured({AcmRecord(301, CkUvBlock(p), 0, 2, flags)}, nullptr, nullptr);
        for (int f = 0; f < 3; ++f) {
            Step();
            ExpectUv('+', 0, {0.25 * f, 0.1 * f}, "inside");
        }
        for (int f = 0; f < 2; ++f) {
            Step();
            if (flags & ACD_MOM_KEEP_AFFECTION) {
                ExpectUv('+', 0, {0.5, 0.2}, "kept at the last value");
            } else {
                EXPECT_TRUE(drawable_->Uvs().empty());
            }
        }
    }
}

// The offset of one axis: the ranges walked up to the one holding |degrees|.
double RangeOffset(const std::vector<CkUvRange>& ranges, double degrees)
{
    const double a = std::fabs(degrees);
    double sum = 0;
    for (const CkUvRange& r : ranges) {
        if (r.from <= a && a <= r.to) {
            sum += (a - r.from) * r.rate;
            if (degrees < 0) sum = -sum;
            if (sum < 0) return sum + 1;
            return sum > 1 ? sum - 1 : sum;
        }
        sum += (double(r.to) - r.from) * r.rate;
    }
    return 0;
}

TEST_F(AcmUvModules, OffsetFromTheViewingDirection)
{
    CkUv p;
    p.id = 300;
    p.uvSet = 1;
    p.vector[0] = 9;
    p.uRanges = {{0, 30, 0.01f}, {30, 90, 0.005f}, {90, 180, 0.002f}};
    p.vRanges = {{0, 45, 0.02f}};
    // Camera position seen from the target at the origin.
    const struct {
        const char* name;
        float x, y, z;
    } cameras[] = {
        {"straight along z: yaw 0 in the first range", 0, 0, 10},
        {"yaw 45 in the second range", 10, 0, 10},
        {"yaw -45 wraps below 0", -10, 0, 10},
        {"from behind", 0, 0, -10},
        {"yaw 163", 3, 0, -10},
        {"looking down 45", 0, 10, 10},
        {"looking up 45", 0, -10, 10},
        {"steeper than any range", 0, 10, 1},
        {"yaw and pitch", 4, -3, 7},
    };
    std::vector<NNS_PRINT_VERTEX> print(size_t(400) * 4);
    const uint32_t font = 3;
    nnInitPrint(print.data(), 400, &font);
    LoadTextured({AcmRecord(300, CkUvBlock(p))}, nullptr, nullptr);
    SpkCamera* camera = _gpCurrentEnv->m_camera;
    ASSERT_NE(nullptr, camera);
    camera->SetTarget(0, 0, 0);
    for (const auto& c : cameras) {
        SCOPED_TRACE(c.name);
        camera->SetPosition(c.x, c.y, c.z);
        const int before = nnGetPrintCount();
        Step();
        const double yaw = std::trunc(std::atan2(double(c.x), double(c.z)) * 10430.378) * 0.005493164;
        const double pitch =
            std::trunc(-std::atan2(double(c.y), std::hypot(double(c.x), double(c.z))) * 10430.378) * 0.005493164;
        const double u = RangeOffset(p.uRanges, yaw), v = RangeOffset(p.vRanges, pitch);
        ExpectUv('+', 1, {u, v}, c.name);
        char line[64];
        const int length = std::snprintf(line, sizeof line, "U:%f V:%f", u, v);
        EXPECT_EQ(length, nnGetPrintCount() - before) << "the debug line, every frame";
    }
    nnExitPrint();
    auto* m = static_cast<_acmUvScrollByCameraDirection*>(modules_[0]);
    EXPECT_EQ(9.0f, m->m_vector.x) << "copied at the first call";

    // Either list empty disables the module.
    p.vRanges.clear();
    LoadTextured({AcmRecord(300, CkUvBlock(p))}, nullptr, nullptr);
    EXPECT_NE(0, modules_[0]->m_status & ACM_STATUS_DISABLED);
    Step();
    EXPECT_TRUE(drawable_->Uvs().empty());
}

TEST_F(AcmUvModules, OffsetOrRectangleFromTwoSenders)
{
    // Sender 1 sends 0.25 to values 0 and 2 every frame; sender 2 sends -0.5 to values
    // 0, 1 and 3 in frames 0 and 1 only. Values sent in a frame add up and last that
    // frame.
    CkSendParam first, second;
    first.numbers = {0, 2};
    first.value = 0.25f;
    second.numbers = {0, 1, 3};
    second.value = -0.5f;
    const std::vector<double> bothSend = {-0.25, -0.5, 0.25, -0.5}, firstSends = {0.25, 0, 0.25, 0};
    for (uint32_t rectangle : {1u, 0u}) {
        SCOPED_TRACE(rectangle ? "rectangle" : "offset");
        CkUv p;
        p.id = 303;
        p.rectangle = rectangle;
        p.uvSet = 3;
        LoadTextured({AcmRecord(700, CkSendParamBlock(first)), AcmRecord(700, CkSendParamBlock(second), 0, 1),
                      AcmRecord(303, CkUvBlock(p))},
                     nullptr, nullptr);
        for (int f = 0; f < 4; ++f) {
            Step();
            std::vector<double> want = f < 2 ? bothSend : firstSends;
            if (!rectangle) want.resize(2);
            ExpectUv(rectangle ? 'R' : 'O', 3, want, "frame " + std::to_string(f));
        }
    }
}

} // namespace
