// The sound manager over the platform's cue players and the audio layer, heard in
// mixed periods pulled as the mixer thread would: an effect from a bank's package at
// the effect volume, muting by mode with the coin player still heard, a bank freed
// while its cue plays, and music from the archive.
#include "tests/game/frame/sound/SoundFixture.h"

#include "platform/PlAdx.h"
#include "platform/PlCriAu.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/MixMeasure.h"
#include "tools/contentkit/formats/CkAfs.h"
#include "tools/contentkit/formats/CkVcue.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

void QuietText(void*, const char*) {}

// Mono 12000-amplitude tones reach each side at the centre's equal-power gain.
const double kCentreRms = 12000 / std::sqrt(2.0) * std::sqrt(0.5);

class SoundMgrKitTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ADXM_SetCbErr(QuietText, nullptr);
        // Cue 5: 1000 Hz for 0.25 s; cue 6: 600 Hz, repeating.
        const std::string bytes = CkMakeVcuePackage({{5, false, SfdEncodeAdx(SfdToneFrames(1000, 48000, 12000, 1), 1, 48000)},
                                                     {6, true, SfdEncodeAdx(SfdToneFrames(600, 32000, 3200, 1), 1, 32000)}});
        bank = std::make_unique<std::vector<char>>(bytes.begin(), bytes.end());
    }
    void TearDown() override
    {
        SoundFixture::TearDown();
        ADXM_SetCbErr(nullptr, nullptr);
    }
    void Start()
    {
        SoundMgr_Init();
        ASSERT_NE(nullptr, pSoundMgr);
        SoundMgr_SeEntryPackExec(73, bank->data(), uint32_t(bank->size()));
        SoundMgr_ExecServer();
    }

    std::unique_ptr<std::vector<char>> bank;
};

TEST_F(SoundMgrKitTest, EffectsSoundAtTheEffectVolumeAndTheCoinPlayerOutlivesTheMute)
{
    SetMode(8, 0);
    Start();
    EXPECT_EQ(1, SoundMgr_SePlay(0x10005, 0.0f));
    std::vector<int16_t> out = MixPull(12000);
    EXPECT_NEAR(1000, MixFrequency(out, 1000, 11000), 15);
    EXPECT_NEAR(0.92 * kCentreRms, MixRms(out, 1000, 11000), 100);
    MixPull(4096);
    SoundMgr_ExecServer();
    EXPECT_EQ(CRIAUPLY_STATUS_STOP, criAuPly_GetStatus(pSoundMgr->m_Slot[3].player)) << "reaped by the server pass";

    // The attract modes with their sound off: shared players silent, slot 0 heard.
    SetMode(1, 0);
    SoundMgr_ClearOnGame();
    clock.AdvanceMicro(100000);
    SoundMgr_ExecServer();
    EXPECT_EQ(1, SoundMgr_SePlay(0x10005, 0.0f));
    out = MixPull(8000);
    EXPECT_EQ(0.0, MixRms(out, 0, 8000));
    EXPECT_EQ(1, SoundMgr_SeStart(pSoundMgr->SeGetPlyHandleResident(0), 0x10005, 0.0f));
    out = MixPull(8000);
    EXPECT_NEAR(0.92 * kCentreRms, MixRms(out, 1000, 8000), 100);
}

// The bank's memory goes the moment its package is taken back, cue playing or not.
TEST_F(SoundMgrKitTest, ABankFreedWhileItsCueRepeatsFallsSilent)
{
    SetMode(8, 0);
    Start();
    const int loop = SoundMgr_SeGetPlyHandle();
    EXPECT_EQ(1, SoundMgr_SeStart(loop, 0x10006, 0.0f));
    std::vector<int16_t> out = MixPull(9600);
    EXPECT_NEAR(600, MixFrequency(out, 0, 9600), 15) << "repeating past its 0.1 s";
    EXPECT_GT(MixRms(out, 8000, 9600), 0.5 * kCentreRms);
    SoundMgr_SeFreePackExec(73);
    bank.reset();
    EXPECT_EQ(std::vector<int16_t>(2 * 2048, 0), MixPull(2048));
    EXPECT_EQ(0, SoundMgr_SeStart(loop, 0x10006, 0.0f));
}

TEST_F(SoundMgrKitTest, MusicStreamsFromTheArchiveOnChannelZero)
{
    const std::string tone = SfdEncodeAdx(SfdToneFrames(440, 48000, 24000, 2), 2, 48000);
    dir.Write("bgm/bgm.afs", CkMakeAfsArchive({std::string(), tone}));
    SetMode(8, 0);
    Start();
    SoundMgr_StreamStart(0, 0x00001);
    std::vector<int16_t> out = MixPull(12000);
    EXPECT_NEAR(440, MixFrequency(out, 1000, 12000), 10);
    EXPECT_GT(MixRms(out, 1000, 12000), 0.5 * 12000 / std::sqrt(2.0));
    SoundMgr_StreamStop(0);
    EXPECT_EQ(std::vector<int16_t>(2 * 2048, 0), MixPull(2048));
}

} // namespace
