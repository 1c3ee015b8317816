/*
 * Checks generated tones from the pitch table to the decoded sound. CkToneHz must give each slot
 * its own pitch, so a decoded member or cue can be identified by counting its sign changes with
 * PitchHz. The archive tests read music and voice members back through the file server and ADX
 * system, then play one music member past its loop point through the stream player. The package
 * tests open each sound package with the cue reader, compare its cues with a fixed table and look
 * up the cues the game code names. ReferenceDecode supplies the samples wherever a tone is checked
 * outside the player.
 */
#include <gtest/gtest.h>

#include "game/bosses/stage1/Boss1Sound.h"
#include "game/enemy/ZakoMissiles.h"
#include "game/frame/sound/SoundPackages.h"
#include "game/player/item/Item00.h"
#include "game/stage/articles/carriers/Car.h"
#include "game/stage/articles/carriers/Crane.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/doors/Shutter.h"
#include "game/stage/articles/doors/StageParts.h"
#include "game/stage/articles/doors/Trigger.h"
#include "game/stage/articles/route/RouteSelect.h"
#include "game/zako/zm/ZakoSmallAnimal.h"
#include "game/zako/zn/ZnClassTables.h"
#include "game/zako/zs/ZS02A.h"
#include "game/zako/zs/ZS03A.h"
#include "game/zako/zs/ZS04ATables.h"
#include "game/zako/zt/ZT02A.h"
#include "game/zako/zt/ZT04A.h"
#include "platform/PlAdx.h"
#include "platform/PlSound.h"
#include "platform/PlVcue.h"
#include "system/IzAdxFile.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/IzStatusBits.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/content/CkAudio.h"
#include "tools/contentkit/formats/CkAdx.h"
#include "tools/contentkit/formats/CkAfs.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The pitch of one channel of interleaved samples, from its sign changes.
double PitchHz(const std::vector<int16_t>& samples, int channels, int channel, int rate)
{
    // A period has two sign changes, so 880 of them in one second's worth of frames give 440 Hz.
    // Zero counts as positive, which keeps a sample of exactly zero from adding a crossing of its
    // own. The frame count is the divisor, so the samples must not be empty.
    int crossings = 0;
    const size_t frames = samples.size() / channels;
    for (size_t i = 1; i < frames; ++i)
        crossings += (samples[(i - 1) * channels + channel] < 0) != (samples[i * channels + channel] < 0);
    return crossings / 2.0 * rate / double(frames);
}

// Made once: the music archive takes a while to encode under emulation.
const std::string& BgmArchive()
{
    // A function-local static is built on the first call and lives until exit, so tests can hold
    // the reference, and a run that needs no music never pays for the encoding.
    static const std::string archive = CkMakeBgmArchive();
    return archive;
}

} // namespace

TEST(CkToneHz, EveryStreamAndEffectSlotHasAPitchOfItsOwn)
{
    struct Source {
        CkToneSource source;
        int group, indices;
    };
    // The whole layout: music files, every package's eight cue slots (the enemy packages
    // to 37, bank 109's, among them), voice files, movies.
    std::vector<Source> layout = {{CK_TONE_STREAM, 0, 32}, {CK_TONE_STREAM, 1, 256}, {CK_TONE_MOVIE, 0, 80}};
    for (int k = 0; k < 38; ++k)
        layout.push_back({CK_TONE_EFFECT, k, 8});
    // One set across all sources catches a stream sharing a pitch with an effect or a movie too.
    // It also sorts the pitches, so comparing each with its successor is enough to prove the
    // smallest gap. The layout adds up to 672 slots: 288 streams, 80 movies and 304 effects.
    std::set<double> seen;
    for (const Source& s : layout)
        for (int i = 0; i < s.indices; ++i) {
            const double hz = CkToneHz(s.source, s.group, i);
            EXPECT_GE(hz, 100.0) << s.source << " " << s.group << " " << i;
            // The top band keeps more than five samples a period, where counted sign changes
            // still tell the 10 Hz steps apart (the package test decodes every cue).
            EXPECT_LT(hz, CK_AUDIO_RATE / 5.5) << "more than five samples a period";
            EXPECT_TRUE(seen.insert(hz).second) << s.source << " " << s.group << " " << i << " shares its pitch";
        }
    // Neighbours stay far enough apart to be told by counting zero crossings.
    for (auto it = seen.begin(); std::next(it) != seen.end(); ++it)
        EXPECT_GE(*std::next(it) - *it, 10.0 - 1e-9) << *it;
    // A cue takes its slot from its number modulo 8: the cues the game plays keep apart.
    EXPECT_EQ(CkToneHz(CK_TONE_EFFECT, 1, 0x275E), CkToneHz(CK_TONE_EFFECT, 1, 0x275E % 8));
    const int gameCues[][2] = {{0, 1},  {0, 2},  {1, 0},  {1, 0x275E}, {1, 10001}, {1, 11018}, {17, 0},
                               {17, 1}, {17, 2}, {17, 3}, {26, 0},    {26, 1},    {26, 2},    {26, 3}};
    // These need a set of their own: the layout above has already put pitches such as that of
    // package 0, cue 1 into seen, where a second insert would report a duplicate.
    std::set<double> cues;
    for (const auto& c : gameCues)
        EXPECT_TRUE(cues.insert(CkToneHz(CK_TONE_EFFECT, c[0], c[1])).second) << c[0] << " " << c[1];

    // Mostly values just past a limit, for which CkToneHz answers 0. That cannot be mistaken for a
    // tone, as no slot lies below 100 Hz. Effects have no case for a cue that is too high, because
    // large cue numbers are valid there.
    const struct {
        CkToneSource source;
        int group, index;
    } outside[] = {{CK_TONE_STREAM, 2, 0}, {CK_TONE_STREAM, -1, 0}, {CK_TONE_STREAM, 0, 32}, {CK_TONE_STREAM, 1, 256},
                   {CK_TONE_STREAM, 0, -1}, {CK_TONE_EFFECT, 38, 0}, {CK_TONE_EFFECT, -1, 0}, {CK_TONE_EFFECT, 0, -1},
                   {CK_TONE_MOVIE, 1, 72},  {CK_TONE_MOVIE, 0, 80},  {CK_TONE_MOVIE, 0, -1}};
    for (const auto& o : outside)
        EXPECT_EQ(0.0, CkToneHz(o.source, o.group, o.index)) << o.source << " " << o.group << " " << o.index;
}

TEST(CkAdxWithLoopPoints, RefusesBytesShorterThanTheirHeader)
{
    const std::string adx = CkToneAdx(440, 1, 64, false);
    ASSERT_FALSE(adx.empty());
    EXPECT_EQ("", CkAdxWithLoopPoints(adx.substr(0, 0x11), 0, 64));
    // Byte 3 is the low byte of the offset that, plus 4, gives the start of the data. Adding 3
    // therefore cuts the header one byte short: a value of 32 means 36 bytes, of which 35 are
    // kept. The cast keeps a byte above 127 from turning negative.
    EXPECT_EQ("", CkAdxWithLoopPoints(adx.substr(0, size_t(uint8_t(adx[3])) + 3), 0, 64)) << "data offset past the end";
    PlAdxHeader h{};
    const char* why = nullptr;
    // The same loop points on the uncut bytes must succeed, which shows that the refusals above
    // come from the length and not from the range 0 to 64.
    const std::string looped = CkAdxWithLoopPoints(adx, 0, 64);
    ASSERT_EQ(ADXT_ERR_OK, PlAdxParseHeader(looped.data(), looped.size(), &h, &why)) << why;
    EXPECT_EQ(1, h.loop);
    EXPECT_EQ(64u, h.loopEnd);
}

// Both archives as the sound manager loads them (partitions 0 and 1 of "bgm+"), every
// member's header and size checked, and the members the attract and game-over path
// plays decoded by libavcodec.
TEST(CkAudioArchives, MembersReadBackThroughTheKitAndDecodeToTheirTones)
{
    const struct {
        const char* name;
        std::string bytes;
        // The sample count is per channel, and the partition doubles as the stream group that
        // CkToneHz is asked for.
        int partition, files, channels, samples, loop;
        // Members to decode in full; the others get only the header and size checks.
        std::vector<int> decode;
    } archives[] = {
        {"bgm.afs", BgmArchive(), CK_BGM_PARTITION, 28, 2, 48000, 1, {22, 7}},
        {"voice.afs", CkMakeVoiceArchive(), CK_VOICE_PARTITION, 220, 1, 12000, 0, {219, 57}},
    };
    TempDir dir;
    for (const auto& a : archives) {
        ASSERT_FALSE(a.bytes.empty()) << a.name;
        dir.Write(std::string("bgm/") + a.name, a.bytes);
    }
    IzErrorCapture capture;
    IzFileServerInitLibrary();
    ASSERT_EQ(1, IzFileServerInit());
    ASSERT_EQ(1, IzFileServerAssign("bgm+", IZFS_DEVICE_HOST, (dir / "bgm").c_str(), IZFS_ACCESS_ADX));
    // Drops the message that the assignment logs, so that the empty check at the end sees only
    // what came later.
    capture.Take();
    IzAdxInitParameter p{};
    p.maxOpenFile = 7;
    ASSERT_EQ(1, IzAdxSystemInit(&p, 1));
    for (const auto& a : archives) {
        SCOPED_TRACE(a.name);
        // The manager lives inside the loop body, so each archive is gone before the next is
        // loaded and before the ADX system is finished.
        IzAfsParameter param{a.partition, a.files, nullptr};
        IzAfsManager archive("bgm+", a.name, &param);
        archive.Load();
        for (int i = 0; i < 5 && !archive.CheckLoad(); ++i) {
            IzFileServerExecute();
            IzAdxSystemExecute();
        }
        ASSERT_EQ(kDone, archive.m_status & (kBusy | kFailed | kDone));
        ASSERT_EQ(a.files, ADXF_GetNumFiles(a.partition));
        // Rounds up so that a partly filled last block would count. Here both divide evenly: 48000
        // samples make 1500 blocks and 12000 make 375.
        const int blocks = (a.samples + 31) / 32;
        for (int f = 0; f < a.files; ++f) {
            SCOPED_TRACE(f);
            const char* path = nullptr;
            uint32_t offset = 0, size = 0;
            ASSERT_EQ(1, PlAdxFindAfsEntry(a.partition, f, &path, &offset, &size));
            IzAdxFile entry(&archive, f);
            ASSERT_EQ(1, entry.ReadHeapSynch(nullptr, 0, 0));
            ASSERT_GE(uint32_t(entry.GetSize()), size);
            // The read returns whole sectors, so the copy stops at the size from the archive's
            // table; otherwise the padding would be taken for part of the member.
            const std::string adx(static_cast<const char*>(entry.GetBuffer()), size);
            PlAdxHeader h{};
            const char* why = nullptr;
            ASSERT_EQ(ADXT_ERR_OK, PlAdxParseHeader(adx.data(), adx.size(), &h, &why)) << why;
            EXPECT_EQ(3, h.encoding);
            EXPECT_EQ(a.channels, h.channels);
            EXPECT_EQ(CK_AUDIO_RATE, h.rate);
            EXPECT_EQ(uint32_t(a.samples), h.samples);
            EXPECT_EQ(a.loop, h.loop);
            if (a.loop) {
                EXPECT_EQ(0u, h.loopStart);
                EXPECT_EQ(uint32_t(a.samples), h.loopEnd) << "the loop spans the whole stream";
            }
            // The header, the blocks of 32 samples a channel in 18 bytes, the end block.
            EXPECT_EQ(h.dataOffset + uint32_t(blocks * 18 * a.channels) + 18u, size);

            if (std::find(a.decode.begin(), a.decode.end(), f) == a.decode.end())
                continue;
            // The archive's name is part of the file name because both archives number their
            // members from 0.
            const std::string name = std::string(a.name) + "." + std::to_string(f) + ".adx";
            dir.Write(name, adx);
            const std::vector<int16_t> pcm = ReferenceDecode(dir / name);
            ASSERT_EQ(size_t(a.samples * a.channels), pcm.size());
            const double hz = CkToneHz(CK_TONE_STREAM, a.partition, f);
            // Channel 1 carries twice the pitch of channel 0, so swapped or duplicated channels
            // fail as surely as a wrong member does.
            for (int c = 0; c < a.channels; ++c)
                EXPECT_NEAR(hz * (c + 1), PitchHz(pcm, a.channels, c, CK_AUDIO_RATE), 3.0) << "channel " << c;
        }
    }
    IzAdxSystemFinish();
    IzFileServerFinish();
    EXPECT_EQ("", capture.Take()) << "no errors on the way";
}

// The sound manager starts music without asking for a loop: the member's own loop
// points make it repeat, and the second pass sounds as the first did (no transient
// from the decoder's history at the join).
TEST(CkAudioArchives, MusicLoopsOverTheWholeMemberThroughTheStreamPlayer)
{
    ASSERT_FALSE(BgmArchive().empty());
    TempDir dir;
    dir.Write("bgm.afs", BgmArchive());
    // With the sound thread off, the PlSoundMix calls below set the pace, and the output can be
    // compared frame by frame.
    PlSoundUseThread(0);
    PlAdxAnsiFsParam param{dir.path().c_str()};
    ADXLINUX_SetupAnsiFs(&param);
    ASSERT_EQ(1, ADXF_LoadPartitionNw(CK_BGM_PARTITION, "bgm.afs", nullptr, nullptr));
    // The partition load does not wait for its result; this one pass of the ADX main step has to
    // bring it to the ready state checked next.
    ADXM_ExecMain();
    ASSERT_EQ(ADXF_PTSTAT_READY, ADXF_GetPtStat(CK_BGM_PARTITION));
    ADXT handle = ADXT_Create(2, nullptr, 0);
    ASSERT_NE(nullptr, handle);
    ADXT_StartAfs(handle, CK_BGM_PARTITION, 25);

    // The run goes 4800 frames into the second pass, far enough to compare the join and count a
    // pitch.
    const int n = CK_BGM_SAMPLES, after = 4800;
    std::vector<int16_t> out(2 * size_t(n + after));
    // Positions are frames and the buffer holds two values for each, hence the doubled index. The
    // last call is cut to the frames that remain, so the mixer cannot write past the end.
    for (int at = 0; at < n + after; at += PL_SOUND_PERIOD)
        PlSoundMix(&out[2 * size_t(at)], std::min(PL_SOUND_PERIOD, n + after - at));
    EXPECT_EQ(ADXT_STAT_PLAYING, ADXT_GetStat(handle));
    // Still playing with a loop count of 1 means the member has wrapped exactly once. Without its
    // loop points the stream would have run out at frame n.
    EXPECT_EQ(1, ADXT_GetLpCnt(handle));
    for (int i = 0; i < 2 * after; ++i)
        ASSERT_NEAR(out[size_t(i)], out[2 * size_t(n) + i], 100) << "the second pass repeats the first, value " << i;
    // Starts at value 2 * n, the first frame of the second pass. Over so short a stretch one sign
    // change more or less moves the result by CK_AUDIO_RATE / 9600 Hz, so the tolerance is wider
    // than for a whole member.
    const std::vector<int16_t> second(out.begin() + 2 * n, out.end());
    EXPECT_NEAR(CkToneHz(CK_TONE_STREAM, CK_BGM_PARTITION, 25), PitchHz(second, 2, 0, CK_AUDIO_RATE), 15.0);

    // The handle goes first, while the file system its stream reads from is still set up.
    ADXT_Destroy(handle);
    ADXLINUX_ShutdownAnsiFs();
}

// Each bank's package reads back through the cue players' reader, and every cue, the
// default included, decodes to its own effect pitch for its whole 0.15 s.
TEST(CkSoundPackages, CuesReadBackAndDecodeToTheirPitches)
{
    // Rows are matched to the generated packages by position, so they must keep the order in which
    // CkMakeSoundPackages returns them, which does not follow the bank numbers. An empty cue list
    // still requires a package that opens and holds no cues.
    const struct {
        int bank, package;
        std::vector<int> cues;
        int defaultCue; // -1: none
    } expected[] = {
        {72, 0, {1, 2}, -1},
        {73, 1, {0, 0x275E, 10001, 10090, 10091, 10092, 10093, 10094, 10095, 11018, 11001, 11002, 11003, 11004, 11005},
         0},
        {74, 2, {10010, 10011, 31007, 31008, 31009}, -1},
        {76, 3, {32004, 32009, 32010, 32011, 32017, 32035, 32020, 32021, 32022}, -1},
        {78, 4, {12, 13, 14, 20, 17, 18, 27}, -1},
        {80, 5, {4004, 4010, 4020, 4016, 4017, 4018, 4019, 4023, 4008, 4014, 4022}, -1},
        {82, 6, {10, 28, 1}, -1},
        {84, 7, {2}, -1},
        {75, 8, {51001, 51002, 51003, 51004, 51005, 51006, 51007, 51008, 51009, 51010, 51011, 51012, 51013, 51014},
         -1},
        {77, 9, {52001, 52002, 52003, 52004, 52005, 52006, 52007, 52008, 52009, 52010, 52011, 52012, 52013, 52014},
         -1},
        {79, 10, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14}, -1},
        {81, 11, {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016}, -1},
        {83, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, -1},
        {85, 13, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33},
         -1},
        {89, 17, {0, 1, 2, 3}, -1},
        {90, 18, {0, 1, 2, 3}, -1},
        {91, 19, {0, 1, 2, 3, 4}, -1},
        {92, 20, {0, 1, 2, 3, 4, 5, 6}, -1},
        {93, 21, {0, 1, 2, 3}, -1},
        {94, 22, {0, 1, 2, 3, 4, 5}, -1},
        {95, 23, {0, 1, 2, 3}, -1},
        {96, 24, {0, 1, 2, 3}, -1},
        {97, 25, {0, 1, 2, 3}, -1},
        {98, 26, {0, 1, 2, 3}, -1},
        {86, 14, {}, -1},
        {87, 15, {}, -1},
        {88, 16, {}, -1},
        {99, 27, {}, -1},
        {100, 28, {4}, -1},
        {101, 29, {1, 2, 4}, -1},
        {102, 30, {0, 1, 2, 3, 4}, -1},
        {103, 31, {}, -1},
        {104, 32, {}, -1},
        {105, 33, {0, 1}, -1},
        {106, 34, {}, -1},
        {107, 35, {}, -1},
        {108, 36, {}, -1},
        {109, 37, {}, -1},
    };
    const std::vector<CkSoundPackage> packages = CkMakeSoundPackages();
    // The loop indexes the table by package, so a difference in length has to stop the test before
    // it starts.
    ASSERT_EQ(std::size(expected), packages.size());
    TempDir dir;
    std::set<double> pitches;
    for (size_t k = 0; k < packages.size(); ++k) {
        const auto& e = expected[k];
        const CkSoundPackage& p = packages[k];
        SCOPED_TRACE(p.bank);
        EXPECT_EQ(e.bank, p.bank);
        EXPECT_EQ(e.package, p.package);
        EXPECT_EQ(p.package, SoundBankPackage(p.bank)) << "the sound manager files the bank under another package";
        PlVcue vcue;
        const char* why = nullptr;
        ASSERT_EQ(1, PlVcueOpen(p.bytes.data(), p.bytes.size(), &vcue, &why)) << why;
        ASSERT_EQ(e.cues.size(), vcue.count);
        PlVcueEntry unknown{};
        // 12345 is in none of the lists. The lookup still succeeds in package 1, which answers
        // with its default cue 0, and must fail in the packages without a default.
        EXPECT_EQ(e.defaultCue >= 0 ? 1 : 0, PlVcueFind(vcue, 12345, &unknown)) << "an unknown cue";
        if (e.defaultCue >= 0) {
            EXPECT_EQ(e.defaultCue, unknown.cue);
        }
        for (int cue : e.cues) {
            SCOPED_TRACE(cue);
            PlVcueEntry entry{};
            ASSERT_EQ(1, PlVcueFind(vcue, cue, &entry));
            // Success alone proves little in a package with a default, since a missing cue is
            // found there as well. The number in the entry tells the two apart.
            EXPECT_EQ(cue, entry.cue);
            // Only the stage-1 boss's chain, the stage-4 boss's wind-up and the stage-5
            // boss's charge, mantle and whirl.
            const bool loop = (p.bank == CK_ST1BOSS_SOUND_BANK && cue == CK_ST1BOSS_LOOP_CUE) ||
                              (p.bank == 81 && cue == 4008) || (p.bank == 83 && (cue == 0 || cue == 4 || cue == 6));
            // Masking both sides leaves the other flag bits unchecked and also catches a loop flag
            // on a cue that should play once.
            EXPECT_EQ(loop ? PL_VCUE_LOOP : 0, entry.flags & PL_VCUE_LOOP);
            const std::string name = "cue" + std::to_string(p.bank) + "_" + std::to_string(cue) + ".adx";
            dir.Write(name, p.bytes.substr(entry.offset, entry.size));
            const std::vector<int16_t> pcm = ReferenceDecode(dir / name);
            ASSERT_EQ(size_t(CK_CUE_SAMPLES), pcm.size());
            const double hz = CkToneHz(CK_TONE_EFFECT, p.package, cue);
            // Sign changes over 0.15 s count the pitch to 3.3 Hz; the scale's steps are 10.
            // A looping cue fades in and out over its first and last 32 samples, whose
            // near-silent samples add sign changes of their own: it is counted between.
            const bool loops = (entry.flags & PL_VCUE_LOOP) != 0;
            // PitchHz divides by the frames it is given, so leaving out 64 samples does not shift
            // the result.
            const std::vector<int16_t> counted(pcm.begin() + (loops ? 32 : 0), pcm.end() - (loops ? 32 : 0));
            EXPECT_NEAR(hz, PitchHz(counted, 1, 0, CK_AUDIO_RATE), 4.0);
            // The set spans the packages, so each listed cue needs a pitch no other has, also
            // within a long list: 10090 and 11018 in package 1 both leave 2 modulo 8 and must
            // still differ.
            EXPECT_TRUE(pitches.insert(hz).second) << "a pitch shared with another cue";
        }
    }
}

// The cues the props, the item boxes and the zako play are in the package the sound
// manager files their bank under, each found as itself rather than as the package's
// default.
TEST(CkSoundPackages, TheGamesPropCuesAreInTheBankItsPackageLoadsFrom)
{
    // An id holds the package in its upper 16 bits and the cue in the lower 16, as the missile
    // entry spells out: package 26, cue 3 would be 26 * 65536 + 3 = 1703939.
    std::vector<int> ids = {DOOR_SE_KNOCK, DOOR_SE_KNOCK_29, DOOR_SE_HALF_OPEN, LIFT_SE_CLOSE, STAGEPARTS_SE_BREAK,
                       STAGEPARTS02_SE_TYPE6, STAGEPARTS02_SE_TYPE5, STAGEPARTS02_SE_WINDOW, CONTAINER2_SOUND_HIT,
                       CONTAINER2_SOUND_OPEN, HANDLE_SOUND, LEVER_SOUND, CRANE_SE_LOWER, CAR_SE_GLASS,
                       BRANCH_SE_OPEN, BRANCH_SE_TIMEUP, ZN09A_CAR_LAND_SE, ST1BOSSSOUND_HOWL, ST1BOSSSOUND_CHAIN,
                       ST1BOSSSOUND_WATERSLOPE, ZS02A_SE_WATER, ZS02A_SE_STRIKE, ZS03A_SE_SPIN, ZS03A_SE_DEAD,
                       ZS03A_SE_DAMAGE, ZS03A_SE_LAND, ZS04A_SE_SWOOP, ZT02A_SE_THROW,
                       MISSILE_SE_BREAK_PACKAGE << 16 | MISSILE_SE_BREAK_CUE, ZT04A_SE_PULLED, ZT04A_SE_SHUTTER_LANDS,
                       ZT04A_SE_PULL_BROKEN, ZM_DEATH_CRY};
    // A negative breakSound marks a row without a sound. Shifted down, it would give a negative
    // package number that no bank has.
    for (const SItemEnclosureRow& row : CItemBoxEnclosure::Item00Table_Enclosure)
        if (row.breakSound >= 0)
            ids.push_back(row.breakSound);
    const std::vector<CkSoundPackage> packages = CkMakeSoundPackages();
    for (int id : ids) {
        SCOPED_TRACE(testing::Message() << "package " << (id >> 16) << " cue " << (id & 0xFFFF));
        // Searches by package number, so this test does not depend on the order of the generated
        // list.
        const auto p = std::find_if(packages.begin(), packages.end(),
                                    [id](const CkSoundPackage& q) { return q.package == id >> 16; });
        ASSERT_NE(packages.end(), p) << "no bank holds the package";
        // Checks the opposite direction as well: the bank that was found must be filed by the
        // sound manager under the package the id names.
        EXPECT_EQ(id >> 16, SoundBankPackage(p->bank)) << "bank " << p->bank;
        PlVcue vcue;
        const char* why = nullptr;
        ASSERT_EQ(1, PlVcueOpen(p->bytes.data(), p->bytes.size(), &vcue, &why)) << why;
        PlVcueEntry entry{};
        ASSERT_EQ(1, PlVcueFind(vcue, id & 0xFFFF, &entry));
        EXPECT_EQ(id & 0xFFFF, entry.cue);
    }
}
