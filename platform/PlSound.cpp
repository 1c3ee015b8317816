#include "platform/PlSound.h"

#include "platform/PlAdx.h"
#include "platform/PlAv.h"
#include "platform/PlSystem.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

// ALSA behind the device interface.
class AlsaDevice final : public PlSoundDevice {
public:
    explicit AlsaDevice(snd_pcm_t* pcm) : pcm_(pcm)
    {
        snd_pcm_uframes_t buffer = 0, period = 0;
        if (snd_pcm_get_params(pcm_, &buffer, &period) == 0)
            buffer_ = static_cast<int>(buffer);
    }
    ~AlsaDevice() override
    {
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
    }
    long Write(const int16_t* lr, int frames) override { return snd_pcm_writei(pcm_, lr, snd_pcm_uframes_t(frames)); }
    int Recover(int error) override { return snd_pcm_recover(pcm_, error, 1); }
    int BufferFrames() override { return buffer_; }

private:
    snd_pcm_t* pcm_;
    int buffer_ = 4 * PL_SOUND_PERIOD;
};

// No device at all: the sound is mixed at its pace and goes nowhere.
class SilentDevice final : public PlSoundDevice {
public:
    long Write(const int16_t*, int frames) override { return frames; }
    int Recover(int) override { return 0; }
    int BufferFrames() override { return 4 * PL_SOUND_PERIOD; }
};

struct Mixer {
    std::recursive_mutex lock;
    std::vector<PlSoundSource*> sources;
    std::vector<float> mix;
    int useThread = 1;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::unique_ptr<PlSoundDevice> own; // the device ADXLINUX_SetupSound opened
    std::string device;
    bool fallbackSaid = false;

    // A thread left running at exit would end the process with an abort.
    ~Mixer() { Stop(); }

    void Stop()
    {
        if (thread.joinable()) {
            stop = true;
            thread.join();
        }
        own.reset();
        device.clear();
    }
};

Mixer& M()
{
    static Mixer m;
    return m;
}

// Sums beyond full scale bend smoothly toward it instead of being cut flat, which
// is heard as a harsh buzz; below the knee a sample passes unchanged.
float Saturate(float v)
{
    constexpr float kKnee = 0.75f;
    const float a = std::fabs(v);
    if (a <= kKnee)
        return v;
    return std::copysign(kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee)), v);
}

// ALSA prints its own lines on a failed open; the fallback says what matters once.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* OpenPcm(const char* name)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return nullptr;
    // About four periods of latency.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, PL_SOUND_RATE, 1,
                           4u * 1000000u * PL_SOUND_PERIOD / PL_SOUND_RATE) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

// Hands a whole period to the device: a short write goes on with the rest, a failed
// one is recovered and retried a few times; what still does not go is lost.
void WritePeriod(PlSoundDevice* dev, const int16_t* period, const std::atomic<bool>& stop)
{
    int at = 0;
    for (int failures = 0; at < PL_SOUND_PERIOD && failures < 3 && !stop.load();) {
        const long n = dev->Write(period + 2 * at, PL_SOUND_PERIOD - at);
        if (n > 0) {
            at += static_cast<int>(std::min<long>(n, PL_SOUND_PERIOD - at));
            continue;
        }
        ++failures;
        if (n < 0 && dev->Recover(static_cast<int>(n)) < 0)
            break;
    }
}

void ThreadMain(PlSoundDevice* dev)
{
    Mixer& m = M();
    std::vector<int16_t> period(2 * PL_SOUND_PERIOD);
    // The device may run ahead of the clock by what it holds; beyond that (and a period
    // for the write under way) the thread waits for the clock.
    const int64_t ahead = std::max(dev->BufferFrames(), PL_SOUND_PERIOD) + PL_SOUND_PERIOD;
    uint64_t base = PlMonotonicMicro();
    int64_t written = 0; // frames handed over since `base`
    while (!m.stop.load()) {
        PlSoundMix(period.data(), PL_SOUND_PERIOD);
        WritePeriod(dev, period.data(), m.stop);
        written += PL_SOUND_PERIOD;
        const uint64_t now = PlMonotonicMicro();
        const int64_t played = static_cast<int64_t>((now - base) * PL_SOUND_RATE / 1000000);
        if (written - played > ahead) {
            PlSleepMicro(static_cast<uint32_t>((written - played - ahead) * 1000000 / PL_SOUND_RATE));
        } else if (played - written > ahead) {
            // Far behind (the device ran dry, a stopped debugger): go on from now
            // instead of racing to catch up.
            base = now;
            written = 0;
        }
    }
}

} // namespace

std::recursive_mutex& PlSoundLock() { return M().lock; }

void PlSoundAddSource(PlSoundSource* source)
{
    std::lock_guard<std::recursive_mutex> hold(M().lock);
    auto& v = M().sources;
    if (std::find(v.begin(), v.end(), source) == v.end())
        v.push_back(source);
}

void PlSoundRemoveSource(PlSoundSource* source)
{
    std::lock_guard<std::recursive_mutex> hold(M().lock);
    auto& v = M().sources;
    v.erase(std::remove(v.begin(), v.end(), source), v.end());
}

void PlSoundMix(int16_t* out, int frames)
{
    Mixer& m = M();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    m.mix.assign(2 * static_cast<size_t>(frames), 0.0f);
    // A copy: a source may remove itself while it mixes.
    std::vector<PlSoundSource*> sources = m.sources;
    for (PlSoundSource* s : sources)
        s->MixInto(m.mix.data(), frames);
    for (int i = 0; i < 2 * frames; ++i) {
        float v = std::nearbyint(Saturate(m.mix[i]) * 32768.0f);
        out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
}

void PlSoundUseThread(int on) { M().useThread = on; }



const char* PlSoundDeviceName() { return M().device.c_str(); }

void PlSoundStart(PlSoundDevice* device)
{
    Mixer& m = M();
    if (m.thread.joinable() || !device)
        return;
    m.stop = false;
    m.thread = std::thread(ThreadMain, device);
}

void ADXLINUX_SetupSound()
{
    PlAdxTraceCall("ADXLINUX_SetupSound");
    Mixer& m = M();
    if (!m.useThread || m.thread.joinable())
        return;
    const char* wanted = PlGetSetting("VARN_AUDIO_DEVICE");
    if (!wanted || !*wanted)
        wanted = "default";
    snd_lib_error_set_handler(QuietAlsa);
    snd_pcm_t* pcm = OpenPcm(wanted);
    m.device = wanted;
    if (!pcm) {
        if (!m.fallbackSaid)
            fprintf(stderr, "sound: cannot open ALSA device '%s'; playing into 'null'\n", wanted);
        m.fallbackSaid = true;
        pcm = OpenPcm("null");
        m.device = "null";
    }
    if (pcm)
        m.own = std::make_unique<AlsaDevice>(pcm);
    else
        m.own = std::make_unique<SilentDevice>();
    PlSoundStart(m.own.get());
}

void ADXLINUX_ShutdownSound()
{
    PlAdxTraceCall("ADXLINUX_ShutdownSound");
    M().Stop();
}

float PlSoundGainOfVolume(int volume)
{
    if (volume <= ADXT_VOL_MIN)
        return 0.0f;
    return std::pow(10.0f, static_cast<float>(volume) / 200.0f);
}

void PlSoundPanGains(int pan, float* left, float* right)
{
    int p = std::clamp(pan, -15, 15);
    double angle = (p + 15) / 30.0 * (M_PI / 2.0);
    *left = static_cast<float>(std::cos(angle));
    *right = static_cast<float>(std::sin(angle));
}

// ---------------------------------------------------------------------------

PlSoundResampler::~PlSoundResampler() { Close(); }

void PlSoundResampler::Restart(int rate)
{
    Close();
    SetRate(rate);
    out_.clear();
    outAt_ = 0;
    inputEnded_ = ended_ = gainSet_ = false;
}

void PlSoundResampler::SetRate(int rate) { rate_ = rate > 0 ? rate : PL_SOUND_RATE; }

void PlSoundResampler::Close()
{
    if (swr_)
        PlAv()->swr_free(&swr_);
    openRate_ = 0;
}

void PlSoundResampler::Open()
{
    Close();
    openRate_ = rate_;
    const PlAvApi* av = PlAv();
    if (rate_ == PL_SOUND_RATE || !av)
        return;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av->swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_FLT, PL_SOUND_RATE, &stereo, AV_SAMPLE_FMT_FLT, rate_, 0,
                                nullptr) < 0 ||
        av->swr_init(swr_) < 0) {
        // Played at the wrong pitch rather than not at all.
        PlAdxReportError("sound: no converter from %d Hz", rate_);
        av->swr_free(&swr_);
    }
}

void PlSoundResampler::Convert(const float* lr, int frames)
{
    if (!swr_) {
        if (lr)
            out_.insert(out_.end(), lr, lr + 2 * size_t(frames));
        return;
    }
    const PlAvApi& av = *PlAv();
    for (;;) {
        const int room = av.swr_get_out_samples(swr_, lr ? frames : 0) + 16;
        const size_t at = out_.size();
        out_.resize(at + 2 * size_t(room));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(out_.data() + at)};
        const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(lr)};
        const int got = av.swr_convert(swr_, out, room, lr ? in : nullptr, lr ? frames : 0);
        out_.resize(at + 2 * size_t(std::max(got, 0)));
        if (lr || got <= 0)
            return;
    }
}

int PlSoundResampler::MixInto(float* mix, int frames, float gain)
{
    if (!gainSet_) {
        gain_ = gain;
        gainSet_ = true;
    }
    auto waiting = [this] { return static_cast<int>(out_.size() / 2 - outAt_); };
    // One frame more than asked, so that the end shows with the last frame mixed.
    while (waiting() <= frames && !inputEnded_) {
        if (openRate_ != rate_)
            Open();
        // About what the missing output needs, so that a call converts in one piece. The
        // margin is in output frames too: a fixed count of input frames would, at a low
        // rate, make millions of output frames per call and keep buffers of that size.
        const int64_t need = int64_t(frames + 1 - waiting()) + 32;
        const int want = static_cast<int>(std::clamp<int64_t>((need * rate_ + PL_SOUND_RATE - 1) / PL_SOUND_RATE, 1, 4096));
        in_.resize(2 * size_t(want));
        const int n = Fill(in_.data(), want);
        if (openRate_ != rate_) {
            // Fill joined a stream at another rate: the old converter's tail first.
            Convert(nullptr, 0);
            Open();
        }
        if (n <= 0) {
            Convert(nullptr, 0);
            inputEnded_ = true;
            break;
        }
        Convert(in_.data(), n);
    }
    const int made = std::min(frames, waiting());
    const float from = gain_;
    const float* in = out_.data() + 2 * outAt_;
    for (int k = 0; k < made; ++k) {
        const float g = from + (gain - from) * float(k + 1) / float(frames);
        mix[2 * k] += in[2 * k] * g;
        mix[2 * k + 1] += in[2 * k + 1] * g;
    }
    outAt_ += size_t(made);
    if (outAt_ * 2 == out_.size()) {
        out_.clear();
        outAt_ = 0;
    } else if (outAt_ >= 4096) {
        out_.erase(out_.begin(), out_.begin() + ptrdiff_t(2 * outAt_));
        outAt_ = 0;
    }
    gain_ = made == frames ? gain : from + (gain - from) * float(made) / float(frames);
    ended_ = inputEnded_ && waiting() == 0;
    return made;
}
