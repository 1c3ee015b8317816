// The module fixture with the send-param and colour modules and the probe
// receivers registered, the leaf's modules linked in list order as a leaf links
// them, and a double-precision model of the timing variants on one number: the
// goal chains, the random draws, the time counters and the module window.
#pragma once

#include <cmath>
#include <cstdlib>
#include <vector>

#include "nn/SpkSpangleBase.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"
#include "tests/utility/mistrel/momentum/AcmSendKit.h"
#include "utility/mistrel/AckMath.h"

class AcmSendTest : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        ASSERT_EQ(1, AcmAttachSendModules(server_));
        SpkMatrixUnit(&unit_);
    }
    // Load, with the modules linked.
    const std::vector<_ackMomBase*>& LoadLinked(const std::vector<CkMomentum>& records)
    {
        Load(records);
        for (size_t i = 0; i + 1 < modules_.size(); ++i) modules_[i]->m_next = modules_[i + 1];
        return modules_;
    }
    SpMatrix unit_;
};

// A drawable that only holds colours and flags.
class AcmColorSpangle : public SpkSpangleBase {
public:
    int AttachResource(SpkEssenceBase*) override { return 1; }
};

// A receiver record that runs every frame.
inline CkMomentum AcmReceiverRecord(unsigned int id = kAcmAddingReceiverId)
{
    return AcmRecord(id, nullptr, 0.0f, -1.0f, ACD_MOM_KEEP_CALLING);
}


// The timing of one module: its window, counters and random draws, in doubles.
class AcmTimingModel {
public:
    AcmTimingModel(const AcmWindow& w, int counter, int randomMode, double emitStart, unsigned emitIndex)
        : w_(w), counter_(counter), mode_(randomMode), emitStart_(emitStart), emitIndex_(emitIndex)
    {
    }
    virtual ~AcmTimingModel() = default;

    // Whether the module applies this frame; `First` and `Now` are called as the
    // module protocol calls them.
    bool Frame(double tau, double branch, double dt)
    {
        const bool inside = w_.start <= tau && (w_.end < 0 || tau <= w_.end);
        const bool keepCalling = w_.flags & ACD_MOM_KEEP_CALLING;
        tau_ = tau;
        branch_ = branch;
        if (inside) {
            if (!started_) {
                started_ = true;
                applying_ = First();
            }
            Now(dt);
        } else if (started_ && keepCalling && !(w_.flags & ACD_MOM_KEEP_AFFECTION)) {
            applying_ = false;
        }
        return applying_ && !disabled_ && (inside || keepCalling);
    }

protected:
    virtual bool First() = 0;
    virtual void Now(double dt) = 0;

    double T() const { return T(counter_); }
    double T(int kind) const
    {
        const double s = w_.start > 0 ? w_.start : 0;
        switch (kind) {
        case 0: return tau_ - s;
        case 1: return branch_;
        case 2: return branch_ - emitStart_;
        default: return branch_ - emitStart_ - w_.start;
        }
    }
    unsigned Seed() const
    {
        const double s = w_.start > 0 ? w_.start : 0;
        if (mode_ != 0 && mode_ != 1) return 0;
        const double t = mode_ == 0 ? tau_ - s : branch_;
        return unsigned(int64_t(t)) + emitIndex_;
    }
    double Draw(float min, float max, unsigned seed) const
    {
        switch (mode_) {
        case 0:
        case 1: return min + (double(max) - min) * effrndtable[seed & 0xFF] / 256.0;
        case 2:
        case 3: return min + double(SpkRandom(max - min));
        default: return 0;
        }
    }
    static double Sine(double speed, double t, double phase)
    {
        const double units = std::trunc((speed * t + phase) * 182.04445);
        return std::sin(units * 2 * M_PI / 65536.0);
    }
    AcmWindow w_;
    int counter_, mode_;
    double emitStart_;
    unsigned emitIndex_;
    double tau_ = 0, branch_ = 0;
    bool started_ = false, applying_ = false, disabled_ = false;
};

// One goal chain of a number, as the goal engine runs it: segments from the
// previous goal, holds, zero-length goals, a full cycle within one update (whole
// cycles skipped at once, unless `drawsEachPass`: a chain in the rand modes draws its
// entries again on every pass).
class AcmChainModel {
public:
    struct Entry {
        float target[2]; // equal for plain goals
        int type;
        float duration[2];
        float power[2];
        int curve, cont, jump;
    };
    AcmChainModel(std::vector<Entry> entries, double start, bool add, bool random, bool drawsEachPass = false)
        : e_(std::move(entries)), add_(add), random_(random), drawsEachPass_(drawsEachPass), target_(start),
          value_(start)
    {
    }
    // `draw(min, max, offset)` draws with the owner's seed plus offset.
    template <typename Draw>
    void Init(Draw draw)
    {
        Load(0, true, draw);
    }
    void Start(double t, bool fold)
    {
        step_ = t;
        if (!fold) return;
        double cycle = 0;
        for (const Entry& e : e_) {
            if (!e.cont) return;
            cycle += e.duration[1];
        }
        if (cycle > 0 && step_ > cycle) step_ = cycle + std::fmod(step_, cycle);
    }
    template <typename Draw>
    void Run(double dt, bool redraw, Draw draw)
    {
        if (stopped_) return;
        if (redraw) Load(index_, false, draw);
        const int first = index_;
        bool hasDuration = false;
        double cycle = 0;
        while (step_ >= remaining_) {
            if (!e_[index_].cont) {
                if (add_) {
                    speed_ = target_;
                    value_ += speed_ * dt;
                } else {
                    value_ = target_;
                }
                return;
            }
            step_ -= remaining_;
            index_ = index_ + 1 < int(e_.size()) ? index_ + 1 : 0;
            hasDuration |= Load(index_, true, draw);
            cycle += remaining_;
            if (index_ == first && !drawsEachPass_) {
                if (add_ || !hasDuration || !(cycle > 0)) {
                    stopped_ = true;
                    return;
                }
                step_ = std::fmod(step_, cycle);
                cycle = 0;
            } else if (index_ == first && (add_ || !hasDuration)) {
                stopped_ = true;
                return;
            }
        }
        remaining_ -= step_;
        step_ = dt;
        const Entry& e = e_[index_];
        const double r = AcmRate(e.type, duration_ - remaining_, duration_, e.curve, power_);
        const double x = start_ + (target_ - start_) * r;
        if (add_) {
            speed_ = x;
            value_ += speed_ * dt;
        } else {
            value_ = x;
        }
    }
    template <typename Draw>
    void Jump(int index, Draw draw)
    {
        if (index < 0 || index >= int(e_.size())) return;
        target_ = add_ ? speed_ : value_;
        index_ = index;
        Load(index, true, draw);
    }
    double Value() const { return value_; }
    bool Stopped() const { return stopped_; }
    void Restart() { stopped_ = false; }
    int Index() const { return index_; }

    static double AcmRate(int type, double t, double T, int flag, double power)
    {
        if (T <= 0) return 1;
        const double q = t / T;
        if (type == 0) return q;
        if (type == 1) {
            const double a = std::trunc(q * 90 * 182.04445) * 2 * M_PI / 65536.0;
            return flag ? 1 - std::cos(a) : std::sin(a);
        }
        return flag ? std::pow(q, power) : 1 - std::pow((T - t) / T, power);
    }

private:
    template <typename Draw>
    bool Load(int i, bool newDuration, Draw draw)
    {
        const Entry& e = e_[i];
        start_ = target_;
        if (random_) {
            if (newDuration) duration_ = draw(e.duration[0], e.duration[1], 0);
            target_ = draw(e.target[0], e.target[1], 1);
            power_ = draw(e.power[0], e.power[1], 2);
        } else {
            duration_ = e.duration[0];
            target_ = e.target[0];
            power_ = e.power[0];
        }
        if (newDuration) {
            if (!(duration_ >= 0)) duration_ = 0;
            remaining_ = duration_;
        }
        if (duration_ == 0) (add_ ? speed_ : value_) = target_;
        return duration_ != 0;
    }

    std::vector<Entry> e_;
    bool add_, random_, drawsEachPass_;
    double start_ = 0, target_, value_, speed_ = 0;
    double duration_ = 0, remaining_ = 0, step_ = 0, power_ = 1;
    int index_ = 0;
    bool stopped_ = false;
};
