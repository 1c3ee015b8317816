#include "tools/contentkit/CkAudio.h"

#include "sofdec/tools/SfdMovieWriter.h"
#include "tools/contentkit/CkAdx.h"
#include "tools/contentkit/CkAfs.h"
#include "tools/contentkit/CkVcue.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr int kMusicSlots = 32;
constexpr int kEffectPackages = 27;
constexpr int kEffectSlot0 = kMusicSlots;
constexpr int kVoiceSlot0 = kEffectSlot0 + 8 * kEffectPackages;
constexpr int kVoiceSlots = 256;
constexpr int kMovieSlot0 = kVoiceSlot0 + kVoiceSlots;
constexpr int kMovieSlots = 80;
// Cues whose numbers (the game's) agree modulo 8 with another cue of their package
// take slots of their own after the movies': the route selector's 10090 to 10095 in the
// common package, the dustbin lid's 20 beside the doors' 12 in package 4, the small
// animals' cries 11001 to 11005 in the common package, the stage-4 boss's 4009 to 4016
// beside its 4001 to 4008 in package 11, and the stage-1 boss's 51001 to 51014 beside
// the props' cues of bank 75.
constexpr int kExtraCueSlot0 = kMovieSlot0 + kMovieSlots;
constexpr struct {
    int package, cue;
} kExtraCues[] = {{1, 10090}, {1, 10091}, {1, 10092}, {1, 10093}, {1, 10094}, {1, 10095}, {4, 20},
                  // The five death cries of the small animals, in the common package.
                  {1, 11001}, {1, 11002}, {1, 11003}, {1, 11004}, {1, 11005},
                  {11, 4009}, {11, 4010}, {11, 4011}, {11, 4012}, {11, 4013}, {11, 4014}, {11, 4015}, {11, 4016},
                  {3, 51001}, {3, 51002}, {3, 51003}, {3, 51004}, {3, 51005}, {3, 51006}, {3, 51007},
                  {3, 51008}, {3, 51009}, {3, 51010}, {3, 51011}, {3, 51012}, {3, 51013}, {3, 51014},
                  // The stage-3 boss's cues beside its 0 to 6, and bank 82's glass (28) beside
                  // the boss's 4.
                  {10, 8}, {10, 9}, {10, 10}, {10, 14}, {10, 28}};

double SlotHz(int slot) { return 100.0 + 10.0 * slot; }

std::string ToneArchive(int partition, int files, int channels, int samples, bool loop)
{
    std::vector<std::string> entries;
    for (int f = 0; f < files; ++f) {
        std::string adx = CkToneAdx(CkToneHz(CK_TONE_STREAM, partition, f), channels, samples, loop);
        if (adx.empty())
            return std::string();
        entries.push_back(std::move(adx));
    }
    return CkMakeAfsArchive(entries);
}

} // namespace

double CkToneHz(CkToneSource source, int group, int index)
{
    if (source == CK_TONE_MOVIE)
        return group == 0 && index >= 0 && index < kMovieSlots ? SlotHz(kMovieSlot0 + index) : 0;
    if (source == CK_TONE_EFFECT) {
        if (group < 0 || group >= kEffectPackages || index < 0)
            return 0;
        for (size_t k = 0; k < std::size(kExtraCues); ++k)
            if (kExtraCues[k].package == group && kExtraCues[k].cue == index)
                return SlotHz(kExtraCueSlot0 + int(k));
        return SlotHz(kEffectSlot0 + 8 * group + index % 8);
    }
    if (group == CK_BGM_PARTITION && index >= 0 && index < kMusicSlots)
        return SlotHz(index);
    if (group == CK_VOICE_PARTITION && index >= 0 && index < kVoiceSlots)
        return SlotHz(kVoiceSlot0 + index);
    return 0;
}

std::string CkToneAdx(double hz, int channels, int samples, bool loop)
{
    std::vector<int16_t> frames = SfdToneFrames(hz, CK_AUDIO_RATE, samples, channels);
    if (loop) {
        // The encoder starts from a silent history, while a loop back to the first
        // sample brings the history of the last ones: the stream fades in and out over
        // its first and last block so that both histories are silence and the repeat
        // starts as the first pass did.
        const int fade = std::min(32, samples / 2);
        for (int i = 0; i < fade; ++i) {
            const double gain = 0.5 - 0.5 * std::cos(M_PI * i / fade);
            for (int c = 0; c < channels; ++c) {
                int16_t& head = frames[size_t(i) * channels + c];
                int16_t& tail = frames[size_t(samples - 1 - i) * channels + c];
                head = int16_t(std::lround(head * gain));
                tail = int16_t(std::lround(tail * gain));
            }
        }
    }
    std::string adx = SfdEncodeAdx(frames, channels, CK_AUDIO_RATE);
    if (adx.empty() || !loop)
        return adx;
    return CkAdxWithLoopPoints(adx, 0, uint32_t(samples));
}

std::string CkMakeBgmArchive()
{
    return ToneArchive(CK_BGM_PARTITION, CK_BGM_FILES, CK_BGM_CHANNELS, CK_BGM_SAMPLES, true);
}

std::string CkMakeVoiceArchive()
{
    return ToneArchive(CK_VOICE_PARTITION, CK_VOICE_FILES, CK_VOICE_CHANNELS, CK_VOICE_SAMPLES, false);
}

namespace {

// The stage-1 boss's cues in its bank (se_st1boss, package 8 in the game): 51001 to
// 51014, each a tone of the bank's row like the props' cues beside them, so that no
// two cues of the packages share a pitch; the chain, 51010, loops until stopped.
bool AppendSt1BossCues(std::vector<CkVcueCue>& cues, int package)
{
    bool encoded = true;
    for (uint16_t cue = CK_ST1BOSS_FIRST_CUE; cue <= CK_ST1BOSS_LAST_CUE; ++cue) {
        const bool loop = cue == CK_ST1BOSS_LOOP_CUE;
        std::string adx = CkToneAdx(CkToneHz(CK_TONE_EFFECT, package, cue), 1, CK_CUE_SAMPLES, loop);
        encoded = encoded && !adx.empty();
        cues.push_back({cue, loop, std::move(adx)});
    }
    return encoded;
}

} // namespace

std::vector<CkSoundPackage> CkMakeSoundPackages()
{
    const struct {
        int bank, package;
        std::vector<uint16_t> cues;
        int defaultCue;
        int loopCue = -1; // repeats until stopped
    } layout[] = {
        {72, 0, {1, 2}, -1},
        // The route selector's cues 10090-10095, each a tone of its own.
        {73, 1, {0, 0x275E, 10001, 11018, 10090, 10091, 10092, 10093, 10094, 10095,
                 // The death cries every zako family plays.
                 11001, 11002, 11003, 11004, 11005}, 0},
        // The props' cues: door knock, half-open and lift-shutter close (se_st1boss),
        // the train fittings' breaks (se_st2), the type-29 knock (se_st2boss), the
        // stage parts' break (se_st4) and the window fitting's (se_st5).
        {75, 3, {32004, 32017, 32035}, -1},
        {76, 4, {12, 13, 20, 32011}, -1}, // 32011: the crane's lowering
        {77, 5, {4010}, -1},
        {80, 8, {51007}, -1},
        {82, 10, {7, 28}, -1}, // 28: the cars' glass breaking
        // The stage-4 boss (se_st4boss): its cues 4001-4016, the wind-up's 4008 a loop.
        {81, 11, {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016}, -1, 4008},
        {89, 17, {0, 1, 2, 3}, -1},
        {90, 18, {0, 1, 2, 3}, -1},
        {91, 19, {0, 1, 2, 3, 4}, -1},
        {92, 20, {0, 1, 2, 3, 4, 5, 6}, -1},
        {93, 21, {0, 1, 2, 3}, -1},
        {94, 22, {0, 1, 2, 3, 4, 5}, -1},
        // The grabbing and car-riding zombies' voices; the car rider's landing on the
        // players' car (se_st3, cue 10).
        {95, 23, {0, 1, 2, 3}, -1},
        {96, 24, {0, 1, 2, 3}, -1},
        {78, 6, {10}, -1},
        {97, 25, {0, 1, 2, 3}, -1},
        {98, 26, {0, 1, 2, 3}, -1},
        // The stage-3 boss (se_st3boss): its motions' and attacks' cues, the saw's 8, 9
        // and 14, and the debris's break 11.
        {79, 10, {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 14}, -1},
    };
    std::vector<CkSoundPackage> out;
    for (const auto& l : layout) {
        std::vector<CkVcueCue> cues;
        bool encoded = true;
        for (uint16_t cue : l.cues) {
            const bool loop = cue == l.loopCue;
            std::string adx = CkToneAdx(CkToneHz(CK_TONE_EFFECT, l.package, cue), 1, CK_CUE_SAMPLES, loop);
            encoded = encoded && !adx.empty();
            cues.push_back({cue, loop, std::move(adx)});
        }
        if (l.bank == CK_ST1BOSS_SOUND_BANK)
            encoded = AppendSt1BossCues(cues, l.package) && encoded;
        out.push_back({l.bank, l.package, encoded ? CkMakeVcuePackage(cues, l.defaultCue) : std::string()});
    }
    return out;
}
