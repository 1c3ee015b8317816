// Cue sheets and cue players: packages accepted and refused field by field, cues heard
// in pulled periods at their pitch and the player's volume, cutting, stopping, the
// default cue, reaping and error codes, and a sheet destroyed (its package freed at
// once) while the mixer thread plays it.
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "platform/PlCriAu.h"
#include "platform/PlSound.h"
#include "platform/PlVcue.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/MixMeasure.h"
#include "tools/contentkit/formats/CkVcue.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Codes in the order reported; SetUp empties it, and tests clear it again before a step whose
// codes they check alone.
std::vector<int> g_codes;
void CollectCode(int code) { g_codes.push_back(code); }
// Drops the ADXM error texts, since these tests judge faults by code.
void QuietText(void*, const char*) {}

// One test cue. frames counts at the tone's own rate, so its length in the mix has to be
// converted.
struct Tone {
    uint16_t cue;
    double hz;
    int rate;
    int channels;
    int frames;
    bool loop;
};
// Cue numbers must rise, since a package with cues out of order is refused. The mix covers mono
// and stereo, three rates and one repeating cue.
constexpr Tone kTones[] = {
    {1, 1000, 32000, 1, 8000, false}, // 0.25 s
    {2, 500, 48000, 2, 4800, true},   // 0.1 s, repeats
    {7, 250, 22050, 1, 4410, false},  // 0.2 s, the default
};

std::string ToneAdx(const Tone& t) { return SfdEncodeAdx(SfdToneFrames(t.hz, t.rate, t.frames, t.channels), t.channels, t.rate); }

// Cues 1, 2 and 7, with 7 the default unless `defaultCue` says otherwise.
std::string Package(int defaultCue = 7)
{
    // defaultCue is a cue number, but the package stores an entry index: cue 7 becomes entry 2.
    // With -1 there is no default.
    std::vector<CkVcueCue> cues;
    for (const Tone& t : kTones)
        cues.push_back({t.cue, t.loop, ToneAdx(t)});
    return CkMakeVcuePackage(cues, defaultCue);
}

const std::string& SharedPackage()
{
    // Static, so the bytes outlive every sheet loaded from them.
    static const std::string bytes = Package();
    return bytes;
}

// These helpers copy in the host's byte order, which suits the package's own fields; the
// big-endian fields of an ADX header are spliced in as bytes instead. memcpy also allows offsets
// that are not aligned.
void Put16(std::string& s, size_t at, uint16_t v) { memcpy(&s[at], &v, 2); }
void Put32(std::string& s, size_t at, uint32_t v) { memcpy(&s[at], &v, 4); }
uint32_t Get32(const std::string& s, size_t at)
{
    uint32_t v;
    memcpy(&v, &s[at], 4);
    return v;
}

// Starts the library afresh for each test with one player and no mixer thread, so sound advances
// only when a test calls MixPull and the results do not depend on timing.
class PlCriAuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_codes.clear();
        PlSoundUseThread(0);
        ADXM_SetCbErr(QuietText, nullptr);
        criAu_Initialize();
        criAu_SetErrCallback(CollectCode);
        player = criAuPly_Create();
        ASSERT_NE(nullptr, player);
    }
    void TearDown() override
    {
        criAu_Finalize();
        criAu_Shutdown_VARNHOLME();
        ADXM_SetCbErr(nullptr, nullptr);
    }
    // Returns the sheet whether or not the load succeeded, so callers check its status. The sheet
    // gets a pointer to the caller's bytes, which tests therefore keep in named or static strings
    // while cues play.
    _criaucuesheet_obj* Load(const std::string& bytes)
    {
        _criaucuesheet_obj* s = criAuCueSheet_Create();
        criAuCueSheet_StartLoadMemory(s, bytes.data(), int(bytes.size()));
        return s;
    }

    _criauply_obj* player = nullptr;
};

TEST_F(PlCriAuTest, PackagesAreCheckedFieldByFieldBeforeAnythingIsFollowed)
{
    const std::string good = SharedPackage();
    PlVcue p;
    ASSERT_EQ(1, PlVcueOpen(good.data(), good.size(), &p, nullptr));
    EXPECT_EQ(3u, p.count);
    // An entry index, not a cue number: cue 7 is the third entry.
    EXPECT_EQ(2, p.defaultEntry);
    const std::string empty = CkMakeVcuePackage({});
    EXPECT_EQ(1, PlVcueOpen(empty.data(), empty.size(), &p, nullptr)) << "a package without cues is sound";

    // Entry i's fields lie at 16 + 12 i: cue, flags, offset, size.
    const uint32_t off0 = Get32(good, 20), size0 = Get32(good, 24);
    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
    };
    // Each case breaks one rule of a sound package. The three-entry table ends at 16 + 3 * 12 =
    // 52, so a stream at 40 lies inside it. A count of size / 12 ignores the 16-byte header and
    // just overruns: 1000 bytes would give 83 entries ending at 1012. The huge size would wrap in
    // a 32-bit sum: 52 + 0xFFFFFFF0 gives 36, which looks in range. Setting cue 2 to 1 makes a
    // duplicate, so equal numbers are refused too.
    const Case cases[] = {
        {"short header", [](std::string& s) { s.resize(15); }},
        {"mark", [](std::string& s) { s[0] = 'X'; }},
        {"version", [](std::string& s) { Put32(s, 4, 2); }},
        {"count past the end", [](std::string& s) { Put32(s, 8, uint32_t(s.size() / 12)); }},
        {"default past the table", [](std::string& s) { Put32(s, 12, 3); }},
        {"default below -1", [](std::string& s) { Put32(s, 12, uint32_t(-2)); }},
        {"cues out of order", [](std::string& s) { Put16(s, 28, 1); }},
        {"unknown flag", [](std::string& s) { Put16(s, 18, 2); }},
        {"stream inside the table", [](std::string& s) { Put32(s, 20, 40); }},
        {"stream past the end", [](std::string& s) { Put32(s, 20, uint32_t(s.size()) + 1); }},
        {"size past the end", [off0](std::string& s) { Put32(s, 24, uint32_t(s.size()) - off0 + 1); }},
        {"huge size", [](std::string& s) { Put32(s, 24, 0xFFFFFFF0u); }},
        {"no ADX header", [off0](std::string& s) { s[off0] = 0; }},
        {"stream shorter than its samples", [size0](std::string& s) { Put32(s, 24, size0 - 60); }},
        // The stream's rate, big-endian at 8 of its header: 3999 Hz, 192001 Hz.
        {"stream below 4 kHz", [off0](std::string& s) { s.replace(off0 + 8, 4, std::string("\0\0\x0F\x9F", 4)); }},
        {"stream above 192 kHz", [off0](std::string& s) { s.replace(off0 + 8, 4, std::string("\0\x02\xEE\x01", 4)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        c.spoil(bad);
        const char* why = nullptr;
        EXPECT_EQ(0, PlVcueOpen(bad.data(), bad.size(), &p, &why));
        EXPECT_NE(nullptr, why);
        g_codes.clear();
        _criaucuesheet_obj* s = Load(bad);
        EXPECT_EQ(CRIAUCUESHEET_STATUS_ERROR, criAuCueSheet_GetStatus(s));
        // Compares the whole list: a refused load reports exactly one code.
        EXPECT_EQ(std::vector<int>{CRIAU_ERR_PACKAGE}, g_codes);
        criAuCueSheet_Destroy(s);
    }
}

TEST_F(PlCriAuTest, CuesSoundAtTheirPitchAndThePlayersVolumeThenEnd)
{
    _criaucuesheet_obj* sheet = Load(SharedPackage());
    ASSERT_EQ(CRIAUCUESHEET_STATUS_LOADED, criAuCueSheet_GetStatus(sheet));
    // The two cues that do not repeat; cue 2 would never reach PLAYEND.
    for (const Tone& t : {kTones[0], kTones[2]}) {
        SCOPED_TRACE(t.cue);
        // Length in mixed frames. At a mix rate of 48000, cue 1 has 8000 * 48000 / 32000 = 12000
        // and cue 7 has 4410 * 48000 / 22050 = 9600. Multiplying first keeps the integer division
        // from losing frames.
        const size_t length = size_t(t.frames) * PL_SOUND_RATE / t.rate;
        double rms[2];
        const float volumes[2] = {1.0f, 0.5f};
        for (int v = 0; v < 2; ++v) {
            criAuPly_SetVolume(player, volumes[v]);
            criAuPly_PlayCue(player, sheet, t.cue);
            EXPECT_EQ(CRIAUPLY_STATUS_PLAYING, criAuPly_GetStatus(player));
            // The 4096 extra frames carry the mix past the end of the cue, so its length can be
            // measured and its end seen. The pitch and level windows leave out 1000 frames at
            // either side, away from the start and the stop.
            std::vector<int16_t> out = MixPull(int(length) + 4096);
            // Within 1 % and a rising edge more or less in the window.
            EXPECT_NEAR(t.hz, MixFrequency(out, 1000, length - 1000), t.hz * 0.01 + 1.5 * PL_SOUND_RATE / double(length - 2000));
            EXPECT_NEAR(double(length), double(MixSoundingFrames(out)), 64.0) << "the cue lasts its stream";
            rms[v] = MixRms(out, 1000, length - 1000);
            // Must come before criAu_ExecuteMain, which turns a finished player back to STOP.
            EXPECT_EQ(CRIAUPLY_STATUS_PLAYEND, criAuPly_GetStatus(player));
            criAu_ExecuteMain();
            EXPECT_EQ(CRIAUPLY_STATUS_STOP, criAuPly_GetStatus(player)) << "reaped";
        }
        // A mono tone of amplitude 12000 reaches each side at the centre's equal-power gain.
        EXPECT_NEAR(12000 / std::sqrt(2.0) * std::sqrt(0.5), rms[0], 200.0);
        // Level follows volume linearly: about 6000 at full volume, 3000 at half.
        EXPECT_NEAR(0.5, rms[1] / rms[0], 0.01);
    }
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(PlCriAuTest, ANewCueCutsTheOldStopSilencesUnknownCuesPlayTheDefault)
{
    _criaucuesheet_obj* sheet = Load(SharedPackage());
    // Kept in a named string because the sheet is still played from at the end of the test.
    const std::string noDefault = Package(-1);
    _criaucuesheet_obj* bare = Load(noDefault);

    criAuPly_PlayCue(player, sheet, 1);
    // Far less than the 0.25 s of cue 1, so the next call cuts a cue that is still sounding.
    MixPull(2048);
    criAuPly_PlayCue(player, sheet, 2);
    std::vector<int16_t> out = MixPull(9600);
    EXPECT_NEAR(500, MixFrequency(out, 500, 9600), 10) << "only the new cue sounds";
    // A stereo tone keeps its full level on each side, about 8485, where a mono one is brought
    // down to 6000 by the centre gain.
    EXPECT_NEAR(12000 / std::sqrt(2.0), MixRms(out, 500, 9600), 200.0);
    EXPECT_EQ(CRIAUPLY_STATUS_PLAYING, criAuPly_GetStatus(player)) << "the looping cue outlives its 4800 frames";
    // Frames 8000 to 9600 lie in the second pass of the 4800-frame stream, so sound here shows
    // that it repeated.
    EXPECT_GT(MixRms(out, 8000, 9600), 5000.0);

    criAuPly_Stop(player);
    EXPECT_EQ(CRIAUPLY_STATUS_STOP, criAuPly_GetStatus(player));
    // Two samples a frame, left and right, hence 2 * 2048 zeros.
    EXPECT_EQ(std::vector<int16_t>(2 * 2048, 0), MixPull(2048));

    criAuPly_PlayCue(player, sheet, 99);
    out = MixPull(6000);
    // The wider tolerance suits the short window: at 48000 frames a second, one edge more or less
    // in 5500 frames shifts the result by nearly 9 Hz.
    EXPECT_NEAR(250, MixFrequency(out, 500, 6000), 12) << "the default cue";

    criAuPly_PlayCue(player, bare, 99);
    EXPECT_EQ(CRIAUPLY_STATUS_STOP, criAuPly_GetStatus(player));
    EXPECT_EQ(std::vector<int16_t>(2 * 2048, 0), MixPull(2048)) << "no default: nothing, and the old cue is cut";
    // An unknown cue is no fault, with or without a default: no code is reported.
    EXPECT_TRUE(g_codes.empty());
}

// A repeating cue whose stream holds no samples ends at once instead of holding the
// mixer in a loop.
TEST_F(PlCriAuTest, ARepeatingCueWithoutSamplesEnds)
{
    std::string adx = ToneAdx(kTones[0]);
    // Zeroes the count in the ADX header but leaves the blocks, so the stream is still long enough
    // for its samples and the package loads.
    memset(&adx[12], 0, 4); // the sample count
    const std::string empty = CkMakeVcuePackage({{1, true, adx}});
    _criaucuesheet_obj* sheet = Load(empty);
    ASSERT_EQ(CRIAUCUESHEET_STATUS_LOADED, criAuCueSheet_GetStatus(sheet));
    criAuPly_PlayCue(player, sheet, 1);
    EXPECT_EQ(std::vector<int16_t>(2 * 1024, 0), MixPull(1024));
    EXPECT_EQ(CRIAUPLY_STATUS_PLAYEND, criAuPly_GetStatus(player));
}

TEST_F(PlCriAuTest, FaultsReachTheCallbackAsCodes)
{
    // A stream whose blocks end early (an end mark planted in block 40) fails while
    // it plays; the package's table and header are sound.
    std::string adx = ToneAdx(kTones[0]);
    PlAdxHeader h;
    ASSERT_EQ(ADXT_ERR_OK, PlAdxParseHeader(adx.data(), adx.size(), &h, nullptr));
    // A mono block is 18 bytes and holds 32 samples, so decoding breaks off after 40 * 32 = 1280
    // of the 8000 samples. The header still promises all 8000, and for that reason the load does
    // not notice.
    adx[h.dataOffset + 40 * 18] = char(0x80);
    const std::string broken = CkMakeVcuePackage({{1, false, adx}});
    _criaucuesheet_obj* sheet = Load(broken);
    ASSERT_EQ(CRIAUCUESHEET_STATUS_LOADED, criAuCueSheet_GetStatus(sheet));
    criAuPly_PlayCue(player, sheet, 1);
    MixPull(8000);
    EXPECT_EQ(CRIAUPLY_STATUS_ERROR, criAuPly_GetStatus(player));
    // Reaps a failed player just as it does a finished one: ERROR becomes STOP.
    criAu_ExecuteMain();
    EXPECT_EQ(CRIAUPLY_STATUS_STOP, criAuPly_GetStatus(player));
    EXPECT_EQ(std::vector<int>{CRIAU_ERR_VOICE}, g_codes);

    struct Case {
        const char* name;
        std::function<void()> call;
        int code;
    };
    // Only the four-byte mark, shorter than the 16-byte header, so the load is refused.
    const std::string bad = "VCUE";
    // The order matters: the last case ends and restarts the library, while earlier ones still use
    // the sheet and player made before that.
    const Case cases[] = {
        {"second load of a sheet", [&] { criAuCueSheet_StartLoadMemory(sheet, broken.data(), int(broken.size())); }, CRIAU_ERR_ARGUMENT},
        {"cue of a refused sheet", [&] { criAuPly_PlayCue(player, Load(bad), 1); }, CRIAU_ERR_SHEET_NOT_LOADED},
        {"null sheet", [&] { criAuPly_PlayCue(player, nullptr, 1); }, CRIAU_ERR_ARGUMENT},
        {"destroyed player",
         [&] {
             _criauply_obj* gone = criAuPly_Create();
             criAuPly_Destroy(gone);
             // The handle is stale by now, and the call must report that rather than play on it.
             criAuPly_PlayCue(gone, sheet, 1);
         },
         CRIAU_ERR_ARGUMENT},
        {"player after the end",
         [&] {
             criAu_Finalize();
             // Called between the end and the restart, this is what reports the code, so the error
             // callback stays in force after criAu_Finalize.
             EXPECT_EQ(nullptr, criAuPly_Create());
             criAu_Initialize();
             // Gives the fixture a player made after the restart in place of the old one.
             player = criAuPly_Create();
         },
         CRIAU_ERR_NOT_INITIALIZED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_codes.clear();
        c.call();
        ASSERT_FALSE(g_codes.empty());
        // Takes the last code because a case may report several: the refused sheet first gives
        // CRIAU_ERR_PACKAGE from its load, then the code of the play call.
        EXPECT_EQ(c.code, g_codes.back());
    }
}

// The package is freed the moment the sheet is destroyed, with the mixer thread
// running; AddressSanitizer reports any later read.
TEST_F(PlCriAuTest, ASheetDestroyedUnderTheMixerThreadLeavesItsPackageFreeToGo)
{
    setenv("VARN_AUDIO_DEVICE", "varn-no-such-device", 1);
    // Undoes the fixture's choice of no thread, ahead of ADXLINUX_SetupSound.
    PlSoundUseThread(1);
    ADXLINUX_SetupSound();
    std::vector<_criauply_obj*> players = {player, criAuPly_Create(), criAuPly_Create(), criAuPly_Create()};
    for (int round = 0; round < 3; ++round) {
        // A fresh heap copy each round, so it can be freed while the shared package stays whole
        // for the next.
        auto bank = std::make_unique<std::vector<char>>(SharedPackage().begin(), SharedPackage().end());
        _criaucuesheet_obj* sheet = criAuCueSheet_Create();
        criAuCueSheet_StartLoadMemory(sheet, bank->data(), int(bank->size()));
        // Players 1 and 3 get the repeating cue 2, players 0 and 2 the 0.25 s cue 1, so both kinds
        // are in play when the sheet goes.
        for (size_t i = 0; i < players.size(); ++i)
            criAuPly_PlayCue(players[i], sheet, i % 2 ? 2 : 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Asks a player with the repeating cue: however late the thread wakes, that cue has not
        // run out.
        EXPECT_EQ(CRIAUPLY_STATUS_PLAYING, criAuPly_GetStatus(players[1]));
        // Has to stop every player of the sheet before it returns, because the next lines
        // overwrite and free the bytes they were reading.
        criAuCueSheet_Destroy(sheet);
        memset(bank->data(), 0xFF, bank->size());
        bank.reset();
        // Already STOP without criAu_ExecuteMain, unlike a cue that ends by itself.
        for (_criauply_obj* p : players)
            EXPECT_EQ(CRIAUPLY_STATUS_STOP, criAuPly_GetStatus(p));
        // Gives the mixer thread time to run on after the free, so that a late read would happen
        // within the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The checks above are all EXPECT, which do not leave the test, so the sound and the
    // environment are put back even after a failure.
    ADXLINUX_ShutdownSound();
    PlSoundUseThread(0);
    unsetenv("VARN_AUDIO_DEVICE");
    EXPECT_TRUE(g_codes.empty());
}

} // namespace
