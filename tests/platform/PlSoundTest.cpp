// The mixer thread on the real clock: its pace against devices that take everything
// at once, write short or keep failing (fakes, and ALSA's null sink under another
// name), every frame reaching a device that writes short, and a process that returns
// from main with the thread running.
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Each frame's left sample is its number (below 2^14), so a gap or a repeat in what
// reaches the device shows.
class Ramp : public PlSoundSource {
public:
    void MixInto(float* mix, int frames) override
    {
        for (int i = 0; i < frames; ++i, ++mixed)
            mix[2 * i] += float(mixed % 16384) / 32768.0f;
    }
    int64_t mixed = 0; // under the mixer's lock
};

class FakeDevice : public PlSoundDevice {
public:
    enum Mode { TAKES_ALL, WRITES_SHORT, FAILS };
    explicit FakeDevice(Mode m) : mode(m) {}
    long Write(const int16_t* lr, int frames) override
    {
        ++writes;
        if (mode == FAILS)
            return -EIO;
        const int n = mode == WRITES_SHORT ? std::max(1, frames / 3) : frames;
        for (int i = 0; i < n; ++i)
            received.push_back(lr[2 * i]);
        return n;
    }
    int Recover(int error) override { return mode == FAILS ? error : 0; }
    int BufferFrames() override { return 4 * PL_SOUND_PERIOD; }

    Mode mode;
    std::vector<int16_t> received; // read once the thread is stopped
    int writes = 0;
};

// Runs the mixer thread (started by `start`) for about 300 ms of real time with a ramp
// mixed in; returns the frames mixed, and the seconds that passed in *seconds.
int64_t RunFor300ms(Ramp& ramp, const std::function<void()>& start, double* seconds)
{
    PlSoundAddSource(&ramp);
    const auto t0 = std::chrono::steady_clock::now();
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ADXLINUX_ShutdownSound();
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    PlSoundRemoveSource(&ramp);
    std::lock_guard<std::recursive_mutex> hold(PlSoundLock());
    return ramp.mixed;
}

// What the device may hold, a period under way and one of slack beyond the sound's pace.
int64_t MostFrames(double seconds) { return int64_t(seconds * PL_SOUND_RATE) + 6 * PL_SOUND_PERIOD; }

// A tone at its own rate through the resampler, `frames` output frames long.
class ToneSource : public PlSoundResampler {
public:
    ToneSource(double hz, int rate, double amplitude) : hz_(hz), rate_(rate), amplitude_(amplitude) { Restart(rate); }

protected:
    int Fill(float* lr, int max) override
    {
        for (int i = 0; i < max; ++i, ++at_)
            lr[2 * i] = lr[2 * i + 1] = float(amplitude_ * std::sin(2 * M_PI * hz_ * double(at_) / rate_));
        return max;
    }

private:
    double hz_;
    int rate_;
    double amplitude_;
    int64_t at_ = 0;
};

// Everything in `x` that is not a sine of `hz` (at 48 kHz), against the sine, in dB.
double DistortionDb(const std::vector<float>& x, double hz)
{
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double s = std::sin(2 * M_PI * hz * double(i) / PL_SOUND_RATE);
        const double c = std::cos(2 * M_PI * hz * double(i) / PL_SOUND_RATE);
        ss += s * s, sc += s * c, cc += c * c, xs += x[i] * s, xc += x[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double signal = 0, rest = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double fit = a * std::sin(2 * M_PI * hz * double(i) / PL_SOUND_RATE) +
                           b * std::cos(2 * M_PI * hz * double(i) / PL_SOUND_RATE);
        signal += fit * fit;
        rest += (x[i] - fit) * (x[i] - fit);
    }
    return 10 * std::log10(rest / signal);
}

TEST(PlSoundResampler, ConvertsRatesWithoutAudibleDistortion)
{
    const struct {
        double hz;
        int rate;
    } cases[] = {{8000, 44100}, {8000, 32000}, {3000, 22050}, {440, 11025}};
    for (const auto& c : cases) {
        ToneSource tone(c.hz, c.rate, 0.5);
        std::vector<float> mix(2 * 9600, 0.0f);
        for (int at = 0; at < 9600; at += 960)
            ASSERT_EQ(960, tone.MixInto(&mix[2 * size_t(at)], 960, 1.0f));
        std::vector<float> left;
        for (size_t i = 2 * 1200; i < mix.size(); i += 2) // past the filter's start
            left.push_back(mix[i]);
        EXPECT_LT(DistortionDb(left, c.hz), -60.0) << c.hz << " Hz from " << c.rate << " Hz";
    }
}

// A source that counts what it is asked for: the input taken per call must stay near
// what the output needs at any rate, or a low rate makes millions of output frames at
// once and the resampler holds buffers of that size.
class Counted : public PlSoundResampler {
public:
    explicit Counted(int rate) { Restart(rate); }
    int most = 0;

protected:
    int Fill(float* lr, int max) override
    {
        most = std::max(most, max);
        std::fill(lr, lr + 2 * max, 0.25f);
        return max;
    }
};

TEST(PlSoundResampler, TakesNoMoreInputThanThePeriodNeedsAtAnyRate)
{
    for (int rate : {100, 8000, 44100, 48000, 192000}) {
        SCOPED_TRACE(rate);
        Counted source(rate);
        std::vector<float> mix(2 * 960, 0.0f);
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(960, source.MixInto(mix.data(), 960, 1.0f));
        ASSERT_GT(source.most, 0);
        // One input frame more than the period and a small margin need, at most.
        EXPECT_LE(double(source.most - 1) * PL_SOUND_RATE / rate, 960.0 + 64.0);
    }
}

// Adds a constant to every sample.
class Level : public PlSoundSource {
public:
    explicit Level(float v) : v_(v) {}
    void MixInto(float* mix, int frames) override
    {
        for (int i = 0; i < 2 * frames; ++i)
            mix[i] += v_;
    }

private:
    float v_;
};

TEST(PlSoundMix, SumsBeyondFullScaleSaturateInsteadOfClipping)
{
    PlSoundUseThread(0);
    auto mixed = [](std::vector<float> levels) {
        std::vector<std::unique_ptr<Level>> sources;
        for (float v : levels) {
            sources.push_back(std::make_unique<Level>(v));
            PlSoundAddSource(sources.back().get());
        }
        int16_t out[2 * 4];
        PlSoundMix(out, 4);
        for (auto& s : sources)
            PlSoundRemoveSource(s.get());
        return int(out[0]);
    };
    EXPECT_EQ(16384, mixed({0.5f})) << "quiet sums pass unchanged";
    EXPECT_EQ(-24576, mixed({-0.25f, -0.5f}));
    const int sums[] = {mixed({0.5f, 0.4f}), mixed({0.6f, 0.6f}), mixed({0.8f, 0.8f}), mixed({1.0f, 1.0f, 1.0f})};
    EXPECT_LT(sums[0], int(0.9 * 32768));
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(sums[i - 1], sums[i]) << "louder sums stay louder, up to full scale";
    EXPECT_LE(sums[3], 32767);
    EXPECT_EQ(-mixed({0.8f, 0.8f}), mixed({-0.8f, -0.8f}));
}

TEST(PlSoundThread, KeepsTheSoundsPaceWhateverTheDeviceDoes)
{
    const struct {
        const char* what;
        FakeDevice::Mode mode;
    } cases[] = {
        {"takes everything at once", FakeDevice::TAKES_ALL},
        {"takes a third of each write", FakeDevice::WRITES_SHORT},
        {"fails and cannot recover", FakeDevice::FAILS},
    };
    for (const auto& c : cases) {
        FakeDevice dev(c.mode);
        Ramp ramp;
        double seconds = 0;
        const int64_t mixed = RunFor300ms(ramp, [&] { PlSoundStart(&dev); }, &seconds);
        EXPECT_GT(mixed, 0) << c.what;
        EXPECT_LE(mixed, MostFrames(seconds)) << c.what;
        if (c.mode == FakeDevice::FAILS) {
            EXPECT_LE(dev.writes, 3 * (mixed / PL_SOUND_PERIOD)) << "retries per period are bounded";
            continue;
        }
        // Every frame mixed reaches the device in order (the last period may be cut by
        // the stop).
        EXPECT_GE(int64_t(dev.received.size()), mixed - PL_SOUND_PERIOD) << c.what;
        size_t wrong = 0;
        for (size_t i = 0; i < dev.received.size(); ++i)
            wrong += dev.received[i] != int16_t(i % 16384);
        EXPECT_EQ(0u, wrong) << c.what;
    }
}

TEST(PlSoundThread, PacesAnAlsaSinkOfAnyName)
{
    const char* old = getenv("VARN_AUDIO_DEVICE");
    const std::string saved = old ? old : "";
    setenv("VARN_AUDIO_DEVICE", "plug:null", 1);
    PlSoundUseThread(1);
    Ramp ramp;
    double seconds = 0;
    std::string device;
    const int64_t mixed = RunFor300ms(
        ramp,
        [&] {
            ADXLINUX_SetupSound();
            device = PlSoundDeviceName();
        },
        &seconds);
    PlSoundUseThread(0);
    if (old)
        setenv("VARN_AUDIO_DEVICE", saved.c_str(), 1);
    else
        unsetenv("VARN_AUDIO_DEVICE");
    ASSERT_EQ("plug:null", device);
    EXPECT_GT(mixed, 0);
    EXPECT_LE(mixed, MostFrames(seconds)) << "plug:null takes sound faster than it plays";
}

TEST(PlSoundThreadDeathTest, ReturningFromMainWithTheThreadRunningExitsCleanly)
{
    EXPECT_EXIT(
        {
            setenv("VARN_AUDIO_DEVICE", "null", 1);
            PlSoundUseThread(1);
            ADXLINUX_SetupSound();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            exit(0); // static destructors run, as after main returns
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
