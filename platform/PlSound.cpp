#include "platform/PlSound.h"

#include "platform/PlAdx.h"
#include "platform/PlSystem.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct Mixer {
    std::recursive_mutex lock;
    std::vector<PlSoundSource*> sources;
    std::vector<float> mix;
    int useThread = 1;
    std::thread thread;
    std::atomic<bool> stop{false};
    snd_pcm_t* pcm = nullptr;
    std::string device;
    bool paced = false; // the device does not pace: the thread sleeps on the clock
    bool fallbackSaid = false;
};

Mixer& M()
{
    static Mixer m;
    return m;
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

void ThreadMain()
{
    Mixer& m = M();
    std::vector<int16_t> period(2 * PL_SOUND_PERIOD);
    const uint64_t periodMicro = 1000000ull * PL_SOUND_PERIOD / PL_SOUND_RATE;
    uint64_t due = PlMonotonicMicro();
    while (!m.stop.load()) {
        PlSoundMix(period.data(), PL_SOUND_PERIOD);
        if (m.pcm) {
            snd_pcm_sframes_t n = snd_pcm_writei(m.pcm, period.data(), PL_SOUND_PERIOD);
            if (n < 0)
                snd_pcm_recover(m.pcm, static_cast<int>(n), 1);
        }
        if (m.paced || !m.pcm) {
            due += periodMicro;
            uint64_t now = PlMonotonicMicro();
            if (due > now)
                PlSleepMicro(static_cast<uint32_t>(due - now));
            else if (now - due > 4 * periodMicro)
                due = now; // fell far behind (a stopped debugger): do not race to catch up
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
        float v = std::nearbyint(m.mix[i] * 32768.0f);
        out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
}

void PlSoundUseThread(int on) { M().useThread = on; }

const char* PlSoundDeviceName() { return M().device.c_str(); }

void ADXLINUX_SetupSound()
{
    PlAdxTraceCall("ADXLINUX_SetupSound");
    Mixer& m = M();
    if (!m.useThread || m.thread.joinable())
        return;
    const char* wanted = getenv("VARN_AUDIO_DEVICE");
    if (!wanted || !*wanted)
        wanted = "default";
    snd_lib_error_set_handler(QuietAlsa);
    m.pcm = OpenPcm(wanted);
    m.device = wanted;
    if (!m.pcm) {
        if (!m.fallbackSaid)
            fprintf(stderr, "sound: cannot open ALSA device '%s'; playing into 'null'\n", wanted);
        m.fallbackSaid = true;
        m.pcm = OpenPcm("null");
        m.device = "null";
    }
    m.paced = m.device == "null";
    m.stop = false;
    m.thread = std::thread(ThreadMain);
}

void ADXLINUX_ShutdownSound()
{
    PlAdxTraceCall("ADXLINUX_ShutdownSound");
    Mixer& m = M();
    if (m.thread.joinable()) {
        m.stop = true;
        m.thread.join();
    }
    if (m.pcm) {
        snd_pcm_drop(m.pcm);
        snd_pcm_close(m.pcm);
        m.pcm = nullptr;
    }
    m.device.clear();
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

void PlSoundResampler::Restart(int rate)
{
    SetRate(rate);
    inputAt_ = inputHave_ = 0;
    pos_ = 0.0;
    haveA_ = haveB_ = primed_ = ended_ = gainSet_ = false;
}

void PlSoundResampler::SetRate(int rate) { step_ = rate > 0 ? double(rate) / PL_SOUND_RATE : 1.0; }

bool PlSoundResampler::Next(float* frame)
{
    if (inputAt_ == inputHave_) {
        if (input_.empty())
            input_.resize(2 * 256);
        inputAt_ = 0;
        inputHave_ = static_cast<size_t>(std::max(0, Fill(input_.data(), 256)));
        if (inputHave_ == 0)
            return false;
    }
    frame[0] = input_[2 * inputAt_];
    frame[1] = input_[2 * inputAt_ + 1];
    ++inputAt_;
    return true;
}

int PlSoundResampler::MixInto(float* mix, int frames, float gain)
{
    if (!gainSet_) {
        gain_ = gain;
        gainSet_ = true;
    }
    if (!primed_) {
        haveA_ = Next(a_);
        haveB_ = haveA_ && Next(b_);
        primed_ = true;
        ended_ = !haveA_;
    }
    const float from = gain_;
    int made = 0;
    while (made < frames && !ended_) {
        float g = from + (gain - from) * float(made + 1) / float(frames);
        float l = a_[0], r = a_[1];
        if (haveB_ && pos_ != 0.0) {
            float t = static_cast<float>(pos_);
            l += (b_[0] - a_[0]) * t;
            r += (b_[1] - a_[1]) * t;
        }
        mix[2 * made] += l * g;
        mix[2 * made + 1] += r * g;
        ++made;
        pos_ += step_;
        while (pos_ >= 1.0 && !ended_) {
            pos_ -= 1.0;
            a_[0] = b_[0];
            a_[1] = b_[1];
            haveA_ = haveB_;
            haveB_ = haveA_ && Next(b_);
            ended_ = !haveA_;
        }
    }
    gain_ = made == frames ? gain : from + (gain - from) * float(made) / float(frames);
    return made;
}
