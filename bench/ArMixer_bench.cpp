// bench-libs: platform swresample avutil
// One 1/60-second frame of N voices at mixed rates through the mixer's resampler
// (libswresample inside), against libswresample called directly plus a plain summing
// loop (counter "ratio": mixer time / that time), and against the linear interpolation
// the mixer used before (counter "ratio_linear": mixer time / linear time), timed in
// the same run.
#include <benchmark/benchmark.h>

#include "platform/PlSound.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kFrame = PL_SOUND_RATE / 60;
constexpr int kRates[] = {22050, 32000, 44100, 48000};

// A stereo tone at its own rate, handed out as a source would.
class ToneVoice : public PlSoundResampler {
public:
    explicit ToneVoice(int rate) : rate_(rate)
    {
        Restart(rate);
        tone_.resize(2 * size_t(rate));
        for (int i = 0; i < rate; ++i)
            tone_[2 * i] = tone_[2 * i + 1] = 0.25f * std::sin(2.0f * float(M_PI) * 440.0f * i / rate);
    }
    const std::vector<float>& Tone() const { return tone_; }
    int Rate() const { return rate_; }

protected:
    int Fill(float* lr, int max) override
    {
        for (int i = 0; i < max; ++i, at_ = (at_ + 1) % rate_) {
            lr[2 * i] = tone_[2 * at_];
            lr[2 * i + 1] = tone_[2 * at_ + 1];
        }
        return max;
    }

private:
    int rate_;
    int at_ = 0;
    std::vector<float> tone_;
};

// The mixer's former resampler: linear interpolation between neighbouring input frames.
class LinearVoice {
public:
    explicit LinearVoice(const ToneVoice& tone) : tone_(tone.Tone()), rate_(tone.Rate()), step_(double(rate_) / PL_SOUND_RATE) {}
    void MixInto(float* mix, int frames, float gain)
    {
        for (int k = 0; k < frames; ++k) {
            const size_t a = at_ % size_t(rate_), b = (at_ + 1) % size_t(rate_);
            const float t = float(pos_);
            mix[2 * k] += (tone_[2 * a] + (tone_[2 * b] - tone_[2 * a]) * t) * gain;
            mix[2 * k + 1] += (tone_[2 * a + 1] + (tone_[2 * b + 1] - tone_[2 * a + 1]) * t) * gain;
            pos_ += step_;
            while (pos_ >= 1.0) {
                pos_ -= 1.0;
                ++at_;
            }
        }
    }

private:
    const std::vector<float>& tone_;
    int rate_;
    double step_;
    double pos_ = 0;
    size_t at_ = 0;
};

// One frame of every voice through the mixer's own path, in seconds.
double MixerFrameSeconds(std::vector<std::unique_ptr<ToneVoice>>& voices, std::vector<float>& mix)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (auto& v : voices)
        v->MixInto(mix.data(), kFrame, 0.5f);
    benchmark::DoNotOptimize(mix.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_MixerFrameAgainstLinear(benchmark::State& state)
{
    const int voices = int(state.range(0));
    std::vector<std::unique_ptr<ToneVoice>> mine;
    std::vector<LinearVoice> linear;
    for (int v = 0; v < voices; ++v)
        mine.push_back(std::make_unique<ToneVoice>(kRates[v % 4]));
    for (int v = 0; v < voices; ++v)
        linear.emplace_back(*mine[size_t(v)]);
    std::vector<float> mix(2 * kFrame);
    for (auto& v : mine) // FFmpeg is loaded and the converters set up outside the timing
        v->MixInto(mix.data(), kFrame, 0.5f);
    double mixerSeconds = 0, linearSeconds = 0;
    for (auto _ : state) {
        mixerSeconds += MixerFrameSeconds(mine, mix);
        auto t1 = std::chrono::steady_clock::now();
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (auto& v : linear)
            v.MixInto(mix.data(), kFrame, 0.5f);
        benchmark::DoNotOptimize(mix.data());
        auto t2 = std::chrono::steady_clock::now();
        linearSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio_linear"] = linearSeconds > 0 ? mixerSeconds / linearSeconds : 0;
}
BENCHMARK(BM_MixerFrameAgainstLinear)->Arg(1)->Arg(8)->Arg(32);

void BM_MixerFrameAgainstSwresample(benchmark::State& state)
{
    const int voices = int(state.range(0));
    std::vector<std::unique_ptr<ToneVoice>> mine;
    std::vector<SwrContext*> swr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    for (int v = 0; v < voices; ++v) {
        int rate = kRates[v % 4];
        mine.push_back(std::make_unique<ToneVoice>(rate));
        SwrContext* s = nullptr;
        swr_alloc_set_opts2(&s, &stereo, AV_SAMPLE_FMT_FLT, PL_SOUND_RATE, &stereo, AV_SAMPLE_FMT_FLT, rate, 0,
                            nullptr);
        swr_init(s);
        swr.push_back(s);
    }
    std::vector<float> mix(2 * kFrame), converted(2 * kFrame + 64);
    std::vector<int> inputAt(voices, 0);
    for (auto& v : mine) // FFmpeg is loaded and the converters set up outside the timing
        v->MixInto(mix.data(), kFrame, 0.5f);
    double mixerSeconds = 0, swrSeconds = 0;
    for (auto _ : state) {
        mixerSeconds += MixerFrameSeconds(mine, mix);
        auto t1 = std::chrono::steady_clock::now();
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (int v = 0; v < voices; ++v) {
            const ToneVoice& tone = *mine[v];
            int need = int(std::ceil(double(kFrame) * tone.Rate() / PL_SOUND_RATE));
            if (inputAt[v] + need > tone.Rate())
                inputAt[v] = 0;
            const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(&tone.Tone()[2 * size_t(inputAt[v])])};
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
            int got = swr_convert(swr[v], out, kFrame + 32, in, need);
            inputAt[v] += need;
            for (int i = 0; i < 2 * std::min(got, kFrame); ++i)
                mix[i] += converted[i] * 0.5f;
        }
        benchmark::DoNotOptimize(mix.data());
        auto t2 = std::chrono::steady_clock::now();
        swrSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = swrSeconds > 0 ? mixerSeconds / swrSeconds : 0;
    for (SwrContext*& s : swr)
        swr_free(&s);
}
BENCHMARK(BM_MixerFrameAgainstSwresample)->Arg(1)->Arg(8)->Arg(32);

} // namespace
