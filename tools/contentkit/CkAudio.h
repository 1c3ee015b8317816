// The game's sound content: generated tones, ADX-encoded by libavcodec, and the two
// audio archives the sound manager loads from "bgm+" ("../fs/bgm/").
//
// Every stream and sound effect plays a sine tone of its own pitch, so that a decoded
// file or a pulled mixer period tells which one played. The pitches lie on one scale
// of 10 Hz steps, f = 100 Hz + 10 Hz × slot, the slots laid out so that nothing
// shares one:
//   music   (partition 0, file n < 32):   slot n                      100 .. 410 Hz
//   effects (package k < 27, cue c):      slot 32 + 8 k + (c mod 8)   420 .. 2570 Hz
//   voices  (partition 1, file n < 256):  slot 248 + n                2580 .. 5130 Hz
//   movies  (group 0, movie n < 80):      slot 504 + n                5140 .. 5930 Hz
//   package 1's cues 10090 .. 10095:      slot 584 + (c - 10090)      5940 .. 5990 Hz
//   package 4's cue 20:                   slot 590                    6000 Hz
//   package 1's cues 11001 .. 11005:      slot 591 + (c - 11001)      6010 .. 6050 Hz
//   package 11's cues 4009 .. 4016:       slot 596 + (c - 4009)       6060 .. 6130 Hz
//   package 3's cues 51001 .. 51014:      slot 604 + (c - 51001)      6140 .. 6270 Hz
//   package 10's cues 8, 9, 10, 14, 28:   slots 618 .. 622            6280 .. 6320 Hz
// Two cues of one package that agree modulo 8 share a pitch: a package writer picks
// its cues' numbers (or checks them) so that they do not. A stream id is
// (partition << 16) | file and an effect id (package << 16) | cue.
#pragma once

#include <string>
#include <vector>

enum CkToneSource { CK_TONE_STREAM, CK_TONE_EFFECT, CK_TONE_MOVIE };

// The pitch in Hz of stream (partition, file), effect (package, cue) or movie (0,
// movie number); 0 outside the scale's layout (a partition other than 0 and 1, a
// file, package or movie out of range).
double CkToneHz(CkToneSource source, int group, int index);

constexpr int CK_AUDIO_RATE = 48000;
constexpr int CK_BGM_PARTITION = 0;
constexpr int CK_BGM_FILES = 28;
constexpr int CK_BGM_CHANNELS = 2;
constexpr int CK_BGM_SAMPLES = CK_AUDIO_RATE;  // 1 s
constexpr int CK_VOICE_PARTITION = 1;
constexpr int CK_VOICE_FILES = 220;
constexpr int CK_VOICE_CHANNELS = 1;
constexpr int CK_VOICE_SAMPLES = CK_AUDIO_RATE / 4;  // 0.25 s

// An ADX stream of `samples` frames of the tone at `hz`, channel c at hz × (c + 1)
// so that the channels differ; with `loop`, loop points span the whole stream, which
// fades in and out over its first and last 32 samples so that the loop joins smoothly.
// Empty when FFmpeg is missing or refuses.
std::string CkToneAdx(double hz, int channels, int samples, bool loop);

// The music archive "bgm.afs": file n is the looping stereo tone of stream (0, n).
// The voice archive "voice.afs": file n is the mono tone of stream (1, n), played once.
// Empty when a member cannot be encoded.
std::string CkMakeBgmArchive();
std::string CkMakeVoiceArchive();

// The sound-effect packages of the resident and first stage banks, each the "VCUE"
// payload of its bank's HSND item 0: bank 72 (package 0: the coin cues 1 and 2), 73
// (package 1: the default entry cue 0, the hidden code's cue 0x275E and the demo
// tables' cues 10001 and 11018, the death cries 11001 to 11005; any other cue of
// package 1 plays the default), the
// zako voices: 89 (package 17), 90 (18), 93 (21), 97 (25) and 98 (26), cues 0 to 3
// each, 91 (package 19, the surfacing zombie's voices 0 to 3 and its splash 4), 92
// (package 20, the gas-tank zombie's: cues 0 to 6) and 94 (package 22, the axe
// thrower's: cues 0 to 5), and the props' cues in 75, 76 (with the dustbin lid, cue 20),
// 77, 80 and 82 (packages 3, 4, 5, 8 and 10), and the stage-4 boss's cues 4001 to 4016
// in 81 (package 11; 4008 loops), and the stage-3 boss's cues 0-2, 4-6, 8-11 and 14 in
// 79 (package 10). Every cue is a 0.15 s mono tone at its effect pitch.
// Bank 75 also holds the stage-1 boss's cues 51001 to 51014 (its chain, 51010, loops).
constexpr int CK_ST1BOSS_SOUND_BANK = 75;
constexpr uint16_t CK_ST1BOSS_FIRST_CUE = 51001;
constexpr uint16_t CK_ST1BOSS_LAST_CUE = 51014;
constexpr uint16_t CK_ST1BOSS_LOOP_CUE = 51010;
struct CkSoundPackage {
    int bank;
    int package;
    std::string bytes; // empty when a cue cannot be encoded
};
constexpr int CK_CUE_SAMPLES = CK_AUDIO_RATE * 15 / 100;
std::vector<CkSoundPackage> CkMakeSoundPackages();
