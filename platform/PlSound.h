// The kit's sound output: one mixer that sums every playing source into 48 kHz
// 16-bit stereo, and a thread that writes the mixed periods to an ALSA device.
//
// The device is named by the environment variable VARN_AUDIO_DEVICE ("default" when
// unset). When it cannot be opened, as on machines without a sound card, the "null"
// device is used instead (said once on standard error). The mixer stops and joins its
// thread when the process exits.
//
// Tests run no thread (PlSoundUseThread(0)) and pull mixed periods with PlSoundMix.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

constexpr int PL_SOUND_RATE = 48000;
constexpr int PL_SOUND_PERIOD = 1024; // frames the thread mixes and writes at a time

// Something the mixer sums: stream handles, and later movie sound and cue players.
class PlSoundSource {
public:
    virtual ~PlSoundSource() = default;
    // Adds `frames` frames of 48 kHz stereo (interleaved, full scale 1.0) into `mix`.
    // Called with the mixer's lock held.
    virtual void MixInto(float* mix, int frames) = 0;
};

// The mixer's lock: held while a period is mixed. A source's owner takes it to change
// what the mixer reads; once PlSoundRemoveSource returns the source is not touched.
std::recursive_mutex& PlSoundLock();
void PlSoundAddSource(PlSoundSource* source);
void PlSoundRemoveSource(PlSoundSource* source);

// Mixes `frames` frames of every source into `out` (interleaved stereo), the sum
// saturating softly above three quarters of full scale. What the thread writes; tests call it directly.
void PlSoundMix(int16_t* out, int frames);

// Where the mixer thread writes: ALSA, or a fake in tests.
class PlSoundDevice {
public:
    virtual ~PlSoundDevice() = default;
    // Takes up to `frames` interleaved stereo frames: the count taken, or a negative
    // error code.
    virtual long Write(const int16_t* lr, int frames) = 0;
    // Brings the device back after a failed write: negative when it cannot.
    virtual int Recover(int error) = 0;
    // Frames the device holds before a write has to wait.
    virtual int BufferFrames() = 0;
};

// Starts the mixer thread writing to `device` (kept by the caller until the thread is
// stopped by ADXLINUX_ShutdownSound or at exit). Whatever the device does, the thread
// never gets further ahead of the platform clock than the device holds plus a period:
// a device that takes everything at once (ALSA's null sink) or keeps failing is
// written to at the sound's own pace.
void PlSoundStart(PlSoundDevice* device);

// 0: ADXLINUX_SetupSound opens no device and starts no thread (tests). 1 by default.
void PlSoundUseThread(int on);
// The device the running thread writes to ("null" after a fallback), "" when none.
const char* PlSoundDeviceName();

// Linear gain of a volume in 0.1 dB: 10^(v/200); -960 and below are silent.
float PlSoundGainOfVolume(int volume);
// Equal-power gains of a pan from -15 (left) to 15 (right).
void PlSoundPanGains(int pan, float* left, float* right);

struct SwrContext;

// Turns a source's stereo frames at its own rate into 48 kHz frames with libswresample
// and adds them into a mix with a volume gain that moves to its new value across one
// call, so a volume change never clicks. At 48 kHz the input frames pass unchanged.
class PlSoundResampler {
public:
    PlSoundResampler() = default;
    PlSoundResampler(const PlSoundResampler&) = delete;
    PlSoundResampler& operator=(const PlSoundResampler&) = delete;
    virtual ~PlSoundResampler();
    // Starts over at `rate`: no frame held, the gain taken as it comes.
    void Restart(int rate);
    // A new rate for the frames Fill supplies from its next call on (a seamless join);
    // one call of Fill never mixes two rates.
    void SetRate(int rate);
    // Adds up to `frames` output frames into `mix` with the gain ramping to `gain`.
    // Returns the frames produced; fewer than asked means the input has ended.
    int MixInto(float* mix, int frames, float gain);
    bool Ended() const { return ended_; }

protected:
    // Supplies up to `max` stereo frames (interleaved) at the current rate; 0 at the end.
    virtual int Fill(float* lr, int max) = 0;

private:
    void Open();
    void Close();
    // Appends converted frames to out_; null input drains the converter's tail.
    void Convert(const float* lr, int frames);

    SwrContext* swr_ = nullptr;
    int rate_ = 48000;
    int openRate_ = 0; // the rate the converter is set up for, 0 before
    std::vector<float> in_;
    std::vector<float> out_; // converted frames not mixed yet, from outAt_
    size_t outAt_ = 0;
    bool inputEnded_ = false;
    bool ended_ = false;
    bool gainSet_ = false;
    float gain_ = 1.0f;
};
