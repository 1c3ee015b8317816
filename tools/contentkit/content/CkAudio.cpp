#include "tools/contentkit/content/CkAudio.h"

#include "game/enemy/ZakoMissiles.h"
#include "game/frame/sound/SoundPackages.h"
#include "game/player/item/Item00.h"
#include "game/zako/zs/ZS02A.h"
#include "game/zako/zs/ZS03A.h"
#include "game/zako/zt/ZT02A.h"
#include "game/zako/zt/ZT04A.h"
#include "sofdec/tools/SfdMovieWriter.h"
#include "tools/contentkit/formats/CkAdx.h"
#include "tools/contentkit/formats/CkAfs.h"
#include "tools/contentkit/formats/CkVcue.h"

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
// beside its 4001 to 4008 in package 11, the stage-1 boss's 51001 to 51014 in package 8,
// then the props' and the stage-2, 3, 5 and 6 bosses' cues that meet another of their
// package.
constexpr int kExtraCueSlot0 = kMovieSlot0 + kMovieSlots;
constexpr struct {
    int package, cue;
} kExtraCues[] = {{1, 10090}, {1, 10091}, {1, 10092}, {1, 10093}, {1, 10094}, {1, 10095}, {4, 20},
                  // The five death cries of the small animals, in the common package.
                  {1, 11001}, {1, 11002}, {1, 11003}, {1, 11004}, {1, 11005},
                  {11, 4009}, {11, 4010}, {11, 4011}, {11, 4012}, {11, 4013}, {11, 4014}, {11, 4015}, {11, 4016},
                  {8, 51001}, {8, 51002}, {8, 51003}, {8, 51004}, {8, 51005}, {8, 51006}, {8, 51007},
                  {8, 51008}, {8, 51009}, {8, 51010}, {8, 51011}, {8, 51012}, {8, 51013}, {8, 51014},
                  {3, 32017}, {3, 32035}, {5, 4020},
                  {9, 52009}, {9, 52010}, {9, 52011}, {9, 52012}, {9, 52013}, {9, 52014},
                  {10, 8}, {10, 9}, {10, 10}, {10, 14},
                  {12, 8}, {12, 9}, {12, 10}, {12, 11}, {12, 12}, {12, 13}, {12, 14},
                  {13, 8}, {13, 9}, {13, 10}, {13, 11}, {13, 12}, {13, 13}, {13, 14}, {13, 15},
                  {13, 16}, {13, 17}, {13, 18}, {13, 19}, {13, 20}, {13, 21}, {13, 22}, {13, 23},
                  {13, 24}, {13, 25}, {13, 26}, {13, 27}, {13, 28}, {13, 29}, {13, 30}, {13, 31},
                  {13, 32}, {13, 33},
                  // The item boxes' and the shutter-pulling zako's cues that meet another of
                  // se_st2's or se_st4's.
                  {3, 32020}, {5, 4018}, {5, 4008}, {5, 4022}};

// The enemy packages past the scale's first band (27 to 37, banks 100 to 109) lie above
// the extra cues, room left for more of those.
constexpr int kExtraCueSlots = 128;
static_assert(std::size(kExtraCues) <= kExtraCueSlots);
constexpr int kHighPackage0 = kEffectPackages;
constexpr int kHighPackages = 11;
constexpr int kHighPackageSlot0 = kExtraCueSlot0 + kExtraCueSlots;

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
        if (group < 0 || group >= kHighPackage0 + kHighPackages || index < 0)
            return 0;
        for (size_t k = 0; k < std::size(kExtraCues); ++k)
            if (kExtraCues[k].package == group && kExtraCues[k].cue == index)
                return SlotHz(kExtraCueSlot0 + int(k));
        if (group >= kHighPackage0)
            return SlotHz(kHighPackageSlot0 + 8 * (group - kHighPackage0) + index % 8);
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

int CkSoundPackageBank(int package)
{
    for (int bank = SOUND_BANK_COIN; bank <= SOUND_BANK_ENEMY_LAST; ++bank)
        if (SoundBankPackage(bank) == package)
            return bank;
    return -1;
}

std::vector<int> CkCodeCueIds()
{
    // The ZS and ZT zako and their thrown projectiles, from their own packages and from
    // the stage ones (the shutter-pulling zako's from se_st4).
    std::vector<int> ids = {ZS02A_SE_STRIKE, ZS03A_SE_SPIN, ZS03A_SE_DEAD, ZS03A_SE_DAMAGE, ZT02A_SE_THROW,
                            MISSILE_SE_BREAK_PACKAGE << 16 | MISSILE_SE_BREAK_CUE, ZT04A_SE_PULLED,
                            ZT04A_SE_SHUTTER_LANDS, ZT04A_SE_PULL_BROKEN};
    // Each item box breaks with a cue of its stage's package.
    for (const SItemEnclosureRow& row : CItemBoxEnclosure::Item00Table_Enclosure)
        if (row.breakSound >= 0)
            ids.push_back(row.breakSound);
    return ids;
}

std::vector<CkSoundPackage> CkMakeSoundPackages()
{
    // Each package goes into the bank the sound manager files under its number.
    struct Package {
        int package;
        std::vector<uint16_t> cues;
        int defaultCue;
        std::vector<uint16_t> loops = {}; // cues that repeat until stopped
    } layout[] = {
        {0, {1, 2}, -1},
        // The route selector's cues 10090-10095, each a tone of its own.
        {1, {0, 0x275E, 10001, 11018, 10090, 10091, 10092, 10093, 10094, 10095,
             // The death cries every zako family plays.
             11001, 11002, 11003, 11004, 11005}, 0},
        // The morphing door's creaks (se_st1).
        {2, {10010, 10011}, -1},
        // The props' cues of se_st2: the doors' knock and half-open, the stage-2
        // container's hit and opening, the crane's lowering, the lift shutter's close.
        {3, {32004, 32009, 32010, 32011, 32017, 32035}, -1},
        // se_st3: the stage parts' type-5 and window breaks, the dustbin lid, and the
        // stage-3 boss's projectile bursting.
        {4, {12, 13, 14, 20}, -1},
        // se_st4: the handle, the type-29 knock and the lever.
        {5, {4004, 4010, 4020}, -1},
        // se_st5: the car rider's landing on the players' car, the cars' glass breaking.
        {6, {10, 28}, -1},
        // se_st6: the last item box's break (below).
        {7, {}, -1},
        // se_st1boss: the stage-1 boss's cues 51001-51014 (its chain, 51010, loops); the
        // stage parts' break plays 51007 too.
        {8, {51001, 51002, 51003, 51004, 51005, 51006, 51007, 51008, 51009, 51010, 51011, 51012, 51013, 51014}, -1,
         {CK_ST1BOSS_LOOP_CUE}},
        // se_st2boss: the stage-2 boss's cues 52001-52014.
        {9, {52001, 52002, 52003, 52004, 52005, 52006, 52007, 52008, 52009, 52010, 52011, 52012, 52013, 52014}, -1},
        // se_st3boss: the stage-3 boss's cues and the type-6 stage part's break (7).
        {10, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14}, -1},
        // se_st4boss: the stage-4 boss's cues 4001-4016, the wind-up's 4008 a loop.
        {11, {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016}, -1, {4008}},
        // se_st5boss: the stage-5 boss's cues 0-14; its charge (0), mantle (4) and whirl
        // (6) loop.
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, -1, {0, 4, 6}},
        // se_st6boss: the last boss's cues 0-33.
        {13, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}, -1},
        {17, {0, 1, 2, 3}, -1},
        {18, {0, 1, 2, 3}, -1},
        {19, {0, 1, 2, 3, 4}, -1},
        {20, {0, 1, 2, 3, 4, 5, 6}, -1},
        {21, {0, 1, 2, 3}, -1},
        {22, {0, 1, 2, 3, 4, 5}, -1},
        // The grabbing and car-riding zombies' voices.
        {23, {0, 1, 2, 3}, -1},
        {24, {0, 1, 2, 3}, -1},
        {25, {0, 1, 2, 3}, -1},
        {26, {0, 1, 2, 3}, -1},
        // The small animals (packages 14 to 16), the ZS and ZT families (27 to 37): the
        // cues their code plays from their own packages (below), none for the families whose
        // only cries are the common package's.
        {14, {}, -1},
        {15, {}, -1},
        {16, {}, -1},
        {27, {}, -1},
        {28, {}, -1},
        {29, {}, -1},
        // The hovering attacker's swoop 0 and its voices 1 to 4.
        {30, {0, 1, 2, 3, 4}, -1},
        {31, {}, -1},
        {32, {}, -1},
        {33, {}, -1},
        {34, {}, -1},
        {35, {}, -1},
        {36, {}, -1},
        {37, {}, -1},
    };
    const auto add = [&layout](int id) {
        for (Package& p : layout)
            if (p.package == id >> 16 && std::find(p.cues.begin(), p.cues.end(), uint16_t(id)) == p.cues.end())
                p.cues.push_back(uint16_t(id));
    };
    for (int id : CkCodeCueIds())
        add(id);
    std::vector<CkSoundPackage> out;
    for (const auto& l : layout) {
        std::vector<CkVcueCue> cues;
        bool encoded = true;
        for (uint16_t cue : l.cues) {
            const bool loop = std::find(l.loops.begin(), l.loops.end(), cue) != l.loops.end();
            std::string adx = CkToneAdx(CkToneHz(CK_TONE_EFFECT, l.package, cue), 1, CK_CUE_SAMPLES, loop);
            encoded = encoded && !adx.empty();
            cues.push_back({cue, loop, std::move(adx)});
        }
        out.push_back({CkSoundPackageBank(l.package), l.package,
                       encoded ? CkMakeVcuePackage(cues, l.defaultCue) : std::string()});
    }
    return out;
}
