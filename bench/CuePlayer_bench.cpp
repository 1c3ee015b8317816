// bench-libs: platform test_fixtures swresample avutil
// One 1/60-second frame of the 19 standing cue voices (the manager's resident and
// shared players), repeating cues at mixed rates, decoded and mixed by the cue players
// through the mixer, against libswresample converting the same voices' samples
// (already decoded) plus a plain summing loop, timed in the same run (counter
// "ratio": cue players' time / that time).
#include <benchmark/benchmark.h>

#include "platform/PlAdx.h"
#include "platform/PlCriAu.h"
#include "platform/PlSound.h"
#include "tests/fixtures/AdxStream.h"
#include "tools/contentkit/formats/CkVcue.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Counted in stereo frames, so the interleaved buffers below hold 2 * kFrame values.
constexpr int kFrame = PL_SOUND_RATE / 60;
constexpr int kVoices = 19;
// Voice v takes entry v % 4 on both sides of the comparison, so both convert the same mix: five
// voices at each of the first three rates and four at 48000.
constexpr int kRates[] = {22050, 32000, 44100, 48000};

void BM_CueVoicesFrameAgainstSwresample(benchmark::State& state)
{
    PlSoundUseThread(0);
    std::vector<CkVcueCue> cues;
    std::vector<std::vector<float>> pcm; // the same tones, stereo float at their rates
    for (int r = 0; r < 4; ++r) {
        // One second of stereo at its own rate; the wrap test in the timed loop relies on there
        // being kRates[r] frames.
        const std::vector<int16_t> tone = SfdToneFrames(220.0 * (r + 1), kRates[r], kRates[r], 2);
        cues.push_back({uint16_t(r), true, SfdEncodeAdx(tone, 2, kRates[r])});
        pcm.emplace_back(tone.size());
        for (size_t i = 0; i < tone.size(); ++i)
            pcm.back()[i] = tone[i] / 32768.0f;
    }
    const std::string package = CkMakeVcuePackage(cues);
    criAu_Initialize();
    _criaucuesheet_obj* sheet = criAuCueSheet_Create();
    criAuCueSheet_StartLoadMemory(sheet, package.data(), int(package.size()));
    std::vector<_criauply_obj*> players;
    for (int v = 0; v < kVoices; ++v) {
        players.push_back(criAuPly_Create());
        // Matches the 0.5f by which the reference loop scales each voice as it sums.
        criAuPly_SetVolume(players.back(), 0.5f);
        criAuPly_PlayCue(players.back(), sheet, v % 4);
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    std::vector<SwrContext*> swr;
    for (int v = 0; v < kVoices; ++v) {
        SwrContext* s = nullptr;
        // Output layout, format and rate come first, then the input's. Both formats are
        // interleaved float, hence the single plane pointer given to swr_convert.
        swr_alloc_set_opts2(&s, &stereo, AV_SAMPLE_FMT_FLT, PL_SOUND_RATE, &stereo, AV_SAMPLE_FMT_FLT, kRates[v % 4], 0,
                            nullptr);
        swr_init(s);
        swr.push_back(s);
    }
    std::vector<int16_t> out(2 * kFrame);
    // The 64 spare floats are the 32 extra stereo frames that swr_convert is allowed to write.
    std::vector<float> mix(2 * kFrame), converted(2 * kFrame + 64);
    std::vector<int> inputAt(kVoices, 0);
    PlSoundMix(out.data(), kFrame); // decoders opened and converters set up outside the timing
    double cueSeconds = 0, swrSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        PlSoundMix(out.data(), kFrame);
        benchmark::DoNotOptimize(out.data());
        auto t1 = std::chrono::steady_clock::now();
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const int rate = kRates[v % 4];
            const std::vector<float>& tone = pcm[size_t(v % 4)];
            // Rounded up so that a voice is not starved: 22050 Hz needs 367.5 frames in a 60th of
            // a second, so 368 are fed.
            const int need = int(std::ceil(double(kFrame) * rate / PL_SOUND_RATE));
            // Starts over before a read would pass the tone's end. At 22050 Hz, 59 reads of 368
            // reach 21712, and a sixtieth would need 22080, so the last 338 frames are skipped.
            if (inputAt[size_t(v)] + need > rate)
                inputAt[size_t(v)] = 0;
            const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(&tone[2 * size_t(inputAt[size_t(v)])])};
            uint8_t* o[1] = {reinterpret_cast<uint8_t*>(converted.data())};
            // The count returned can differ from kFrame. The sum below takes at most kFrame
            // frames, which keeps it inside mix, and a negative error code adds nothing.
            const int got = swr_convert(swr[size_t(v)], o, kFrame + 32, in, need);
            inputAt[size_t(v)] += need;
            for (int i = 0; i < 2 * std::min(got, kFrame); ++i)
                mix[size_t(i)] += converted[size_t(i)] * 0.5f;
        }
        // Clamped before scaling because 19 voices at half volume can sum to 9.5, far outside 16
        // bits.
        for (int i = 0; i < 2 * kFrame; ++i)
            out[size_t(i)] = int16_t(std::lrint(std::clamp(mix[size_t(i)], -1.0f, 1.0f) * 32767.0f));
        benchmark::DoNotOptimize(out.data());
        auto t2 = std::chrono::steady_clock::now();
        cueSeconds += std::chrono::duration<double>(t1 - t0).count();
        swrSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = swrSeconds > 0 ? cueSeconds / swrSeconds : 0;
    // A count below kVoices means some cue had stopped, and the ratio then compares unequal work.
    int playing = 0;
    for (_criauply_obj* p : players)
        playing += criAuPly_GetStatus(p) == CRIAUPLY_STATUS_PLAYING;
    state.counters["voices_playing"] = playing;
    for (SwrContext*& s : swr)
        swr_free(&s);
    criAu_Finalize();
}
BENCHMARK(BM_CueVoicesFrameAgainstSwresample);

} // namespace
