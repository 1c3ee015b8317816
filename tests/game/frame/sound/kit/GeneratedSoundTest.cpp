// The sound content of the tree the build wrote, as the game takes it: the sound
// manager starts on the generated archives, the bank loader registers the packages of
// banks 72, 73 and 89 with it, and every cue, music and voice is heard at its own
// pitch in mixed periods; the demo sound tables, read as the demo mode reads them
// against a 2 s movie, start the common cues at their frames and nothing else.
#include "tests/game/frame/sound/SoundFixture.h"

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/sound/DemoSoundBuf.h"
#include "graphics/HyObjectManager.h"
#include "platform/PlAdx.h"
#include "system/IzAdxSystem.h"
#include "tests/fixtures/MixMeasure.h"
#include "tools/contentkit/content/CkAudio.h"
#include "tools/contentkit/content/CkMovie.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kFrameSamples = PL_SOUND_RATE / 60;

// The pitch of the left channel of frames [from, to), from its sign changes (to
// 3.5 Hz over 0.14 s; the tones' scale steps by 10).
double LeftPitch(const std::vector<int16_t>& lr, size_t from, size_t to)
{
    int changes = 0;
    for (size_t i = from + 1; i < to; ++i)
        changes += (lr[2 * (i - 1)] < 0) != (lr[2 * i] < 0);
    return changes / 2.0 * PL_SOUND_RATE / double(to - from);
}

double Effect(int id)
{
    return CkToneHz(CK_TONE_EFFECT, id >> 16, id & 0xFFFF);
}

class GeneratedSound : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_EQ(1, IzFileServerUnassign("bgm+"));
        ASSERT_EQ(1, IzFileServerAssign("bgm+", IZFS_DEVICE_HOST, VARN_FS_DIR "/bgm/", IZFS_ACCESS_ADX));
        ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, VARN_FS_DIR "/test/", IZFS_ACCESS_STDIO));
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        JobMgr_Init();
        DataMgr_Init();
        SoundMgr_Init();
        ASSERT_NE(nullptr, pSoundMgr);
    }
    void TearDown() override
    {
        g_pJobMgr->ReqFreeAllDataBank();
        g_pJobMgr->Flush();
        DataMgr_Finish();
        JobMgr_Finish();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
        SoundFixture::TearDown();
    }
    void Load(std::initializer_list<int> banks)
    {
        for (int bank : banks)
            g_pJobMgr->ReqEntryDataBank(bank, 0, unsigned(DataMgr_GetDataBankBind(bank)));
        g_pJobMgr->Flush();
        for (int bank : banks)
            ASSERT_EQ(1, DataMgr_IsLoadDataBank(bank)) << bank;
    }
    // What the mixer puts out over the next `frames` frames, the sound server run and
    // the clock moved on after.
    std::vector<int16_t> Hear(int frames)
    {
        std::vector<int16_t> out = MixPull(frames);
        clock.AdvanceMicro(uint64_t(frames) * 1000000 / PL_SOUND_RATE);
        SoundMgr_ExecServer();
        return out;
    }
};

TEST_F(GeneratedSound, BanksRegisterTheirPackagesAndEveryCueSoundsAtItsPitch)
{
    SetMode(8, 1);
    EXPECT_EQ(28, ADXF_GetNumFiles(CK_BGM_PARTITION)) << "the music archive was found";
    EXPECT_EQ(220, ADXF_GetNumFiles(CK_VOICE_PARTITION)) << "the voice archive was found";
    Load({72, 73, 89, 84});
    for (int pack = 0; pack < SOUNDMGR_PACK_COUNT; ++pack)
        EXPECT_EQ(pack == 0 || pack == 1 || pack == 7 || pack == 17 ? 1 : 0, pSoundMgr->m_Pack[pack].loaded)
            << "package " << pack;
    SoundMgr_ExecServer();

    const int coin = pSoundMgr->SeGetPlyHandleResident(0);
    const struct {
        const char* what;
        int handle, id;
        double hz;
    } cues[] = {
        {"coin", coin, 0x00001, Effect(0x00001)},
        {"second coin", coin, 0x00002, Effect(0x00002)},
        {"hidden code", -1, 0x1275E, Effect(0x1275E)},
        {"demo cue", -1, 0x12711, Effect(0x12711)},
        {"other demo cue", -1, 0x12B0A, Effect(0x12B0A)},
        {"a common cue the package lacks plays the default", -1, 0x10005, Effect(0x10000)},
        {"enemy cue", -1, 0x110003, Effect(0x110003)},
        {"stage-6 cue", -1, 0x70002, Effect(0x70002)},
    };
    for (const auto& c : cues) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.hz, 0.0);
        EXPECT_EQ(1, SoundMgr_SeStart(c.handle, c.id, 1.0f));
        const std::vector<int16_t> out = Hear(CK_CUE_SAMPLES + 1200);
        EXPECT_NEAR(c.hz, LeftPitch(out, 200, CK_CUE_SAMPLES - 200), 4.0);
        EXPECT_GT(MixRms(out, 200, CK_CUE_SAMPLES - 200), 2000.0);
        EXPECT_EQ(0.0, MixRms(out, CK_CUE_SAMPLES + 200, CK_CUE_SAMPLES + 1200)) << "0.15 s long";
    }
    EXPECT_EQ(0, SoundMgr_SeStart(-1, 0x80001, 1.0f)) << "package 8 is not loaded";

    // Music and a voice from the archives, by stream id.
    SoundMgr_StreamStart(0, 25);
    std::vector<int16_t> out = Hear(12000);
    EXPECT_NEAR(CkToneHz(CK_TONE_STREAM, 0, 25), LeftPitch(out, 1000, 12000), 4.0);
    SoundMgr_StreamStop(0);
    SoundMgr_StreamStart(1, 0x10000 | 57);
    out = Hear(CK_VOICE_SAMPLES);
    EXPECT_NEAR(CkToneHz(CK_TONE_STREAM, 1, 57), LeftPitch(out, 1000, CK_VOICE_SAMPLES - 200), 4.0);

    // The package goes with its bank.
    g_pJobMgr->ReqFreeDataBank(73, 1);
    g_pJobMgr->Flush();
    EXPECT_EQ(0, pSoundMgr->m_Pack[1].loaded);
    EXPECT_EQ(0, SoundMgr_SeStart(-1, 0x12711, 1.0f));
}

TEST(DemoSoundTables, KeepTheQuotedRowsInPlaceAndAddOnlyCommonCues)
{
    const int32_t quoted = 0x20000 | 31001; // package 2: loaded only by the stages
    const struct {
        int table;
        // Rows whose place and content are fixed: index, frame, handle, id.
        std::vector<std::array<int, 4>> fixedRows;
        int outOfOrderFrom; // index of the first row after which the order breaks, or -1
    } tables[] = {
        {0, {{2, 76, -1, quoted}, {4, 123, -1, 0x10000 | 10001}, {5, 123, -1, 0x160001}}, -1},
        {1, {{0, 104, 19, 0x10000 | 11018}}, -1},
        {2, {}, 3},
        {3, {}, -1},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const DemoSoundEntry* rows = demosoundbuf[t.table];
        int n = 0;
        while (n < 16384 && rows[n].frame != DEMO_SOUND_END)
            ++n;
        ASSERT_LT(n, 16384) << "terminated";
        if (t.table == 3) {
            EXPECT_EQ(0, n) << "only the terminator";
            continue;
        }
        for (const auto& f : t.fixedRows) {
            ASSERT_LT(f[0], n);
            const DemoSoundEntry& e = rows[f[0]];
            EXPECT_EQ(f[1], e.frame);
            EXPECT_EQ(f[2], e.handle);
            EXPECT_EQ(f[3], e.id);
        }
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(1.0f, rows[i].value);
            const bool fixed = std::any_of(t.fixedRows.begin(), t.fixedRows.end(),
                                           [&](const std::array<int, 4>& f) { return f[0] == i; });
            if (!fixed) {
                EXPECT_EQ(1, rows[i].id >> 16) << "added rows play common cues";
                EXPECT_EQ(-1, rows[i].handle);
            }
            if (i > 0 && (t.outOfOrderFrom < 0 || i <= t.outOfOrderFrom)) {
                EXPECT_LE(rows[i - 1].frame, rows[i].frame) << "ascending";
            }
        }
        if (t.table == 2) {
            ASSERT_EQ(6, n);
            EXPECT_EQ(1417, rows[3].frame);
            EXPECT_EQ(220, rows[4].frame) << "the last two rows follow frame 1417";
            EXPECT_EQ(272, rows[5].frame);
        }
    }
}

// The demo mode's reading: each movie frame, the first row of that frame starts its
// sound, and a row of a later frame ends the scan.
TEST_F(GeneratedSound, EachDemoSoundsItsCommonCuesAtTheirFramesInTheAttractMode)
{
    SetMode(6, 1);
    Load({72, 73});
    const struct {
        int table;
        std::vector<std::array<int, 2>> heard; // frame, effect id
    } demos[] = {
        {0, {{30, 0x12711}, {60, 0x12B0A}, {90, 0x12711}}},
        {1, {{106, 0x12711}, {116, 0x12B0A}}},
        {2, {{30, 0x12711}, {60, 0x12B0A}, {90, 0x12711}}},
    };
    for (const auto& d : demos) {
        SCOPED_TRACE(d.table);
        std::vector<int16_t> mix;
        // The movie's frames, then a quarter second for the last cue to ring out.
        for (int frame = 0; frame < CK_MOVIE_FRAMES + 15; ++frame) {
            for (const DemoSoundEntry* e = demosoundbuf[d.table];
                 frame < CK_MOVIE_FRAMES && e->frame != DEMO_SOUND_END && e->frame <= frame; ++e)
                if (e->frame == frame) {
                    SoundMgr_SeStart(e->handle, e->id, e->value);
                    break;
                }
            const std::vector<int16_t> out = Hear(kFrameSamples);
            mix.insert(mix.end(), out.begin(), out.end());
        }
        // Sound where a cue plays, silence everywhere else (the stage package's row
        // and the row on an unreserved handle among it).
        size_t quietFrom = 0;
        for (const auto& h : d.heard) {
            const size_t at = size_t(h[0]) * kFrameSamples;
            EXPECT_EQ(0.0, MixRms(mix, quietFrom, at)) << "before frame " << h[0];
            EXPECT_NEAR(Effect(h[1]), LeftPitch(mix, at + 200, at + CK_CUE_SAMPLES - 200), 4.0) << "frame " << h[0];
            quietFrom = at + CK_CUE_SAMPLES + 400;
        }
        EXPECT_EQ(0.0, MixRms(mix, quietFrom, mix.size() / 2)) << "after the last cue";
    }
}

} // namespace
