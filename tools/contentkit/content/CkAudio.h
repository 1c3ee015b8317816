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
//   package 8's cues 51001 .. 51014:      slot 604 + (c - 51001)      6140 .. 6270 Hz
//   package 3's 32017, 32035, 5's 4020:   slots 618 .. 620            6280 .. 6300 Hz
//   package 9's cues 52009 .. 52014:      slot 621 + (c - 52009)      6310 .. 6360 Hz
//   package 10's cues 8, 9, 10, 14:       slots 627 .. 630            6370 .. 6400 Hz
//   package 12's cues 8 .. 14:            slot 631 + (c - 8)          6410 .. 6470 Hz
//   package 13's cues 8 .. 33:            slot 638 + (c - 8)          6480 .. 6730 Hz
//   package 3's 32020, 5's 4018, 4008, 4022: slots 664 .. 667       6740 .. 6770 Hz
//   (slots up to 711 are kept for further cues of that kind)
//   effects (package 27 <= k < 38, cue c): slot 712 + 8 (k - 27) + (c mod 8)  7220 .. 8090 Hz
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

// The sound-effect packages, each the "VCUE" payload of its bank's HSND item 0, each
// in the bank the sound manager files under its package number: the coin's (package 0,
// bank 72), the common one (1, bank 73: the default entry cue 0, the hidden code's cue
// 0x275E, the demo tables' cues 10001 and 11018, the route selector's 10090 to 10095,
// the death cries 11001 to 11005; any other cue of package 1 plays the default), the
// props' and item boxes' cues in the stage packages 2 to 7 (banks 74 to 84), the
// bosses' of stages 1 to 6 in packages 8 to 13 (banks 75 to 85: the stage-1 boss's
// chain 51010, the stage-4 boss's wind-up 4008 and the stage-5 boss's 0, 4 and 6 loop),
// the zako voices of packages 17 to 26 (banks 89 to 98), and in the small animals', ZS
// and ZT packages (14 to 16 and 27 to 37, banks 86 to 88 and 99 to 109) the cues their
// code plays from them, the hovering attacker's swoop and voices among them (package
// 30, bank 102); a family that plays none of its own has a package without cues. Every
// cue is a 0.15 s mono tone at its effect pitch.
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
// The effect ids the game's code plays that the packages above hold as cues of their
// own beyond the hand-listed ones: the item boxes' breaks (stage packages 2 to 7) and
// the ZS and ZT zako's and their projectiles' cues. The content check looks each up in
// the package its bank is filed under.
std::vector<int> CkCodeCueIds();
// The bank whose package the sound manager files under this number; -1 for none.
int CkSoundPackageBank(int package);
