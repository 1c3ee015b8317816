/*
 * Tests the ArAdx port functions by the kit calls they leave in the recorder's log, and by their
 * reaction to the status, error code and loop count a test puts into a handle's state. No time
 * passes by itself: fades and status changes advance one step with ArServerExecute or the port's
 * own Execute. The log grows until it is cleared, so a count covers everything since the last
 * clear. Volumes run from 0 (loud) to -960 (quiet), mono pans from -15 to 15.
 */
#include <gtest/gtest.h>

#include "tests/audio/AdxtRecorder.h"
#include "tests/audio/ArTestSystem.h"

#include "audio/ArAdxPort.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/IzErrorCapture.h"

#include <cmath>
#include <vector>

namespace {

// Starts the sound system with three ports, 0 to 2, for each test. The recorder is reset after the
// start, so its log and handle states begin empty.
class ArAdxPortTest : public ArSystemFixture {
protected:
    void SetUp() override
    {
        Start(0, 3);
        Adxt().Reset();
    }
    // Port 0 with a handle, the calls of its making forgotten.
    ADXT Handle(int channels = 2)
    {
        EXPECT_EQ(0, ArAdxHandleCreate(0, channels, 48000, 0, nullptr, 0));
        // Making a handle also sets its volume, so the log is cleared to leave only the calls of
        // the test itself.
        Adxt().calls.clear();
        return _SdSystem.adxPorts[0]->m_handle;
    }
    // Needs a logged ADXT_SetOutVol: back() on an empty list is undefined, so call it only after
    // something has set the volume.
    static int LastVolume() { return int(Adxt().Named("ADXT_SetOutVol").back().args[0]); }
};

} // namespace

TEST_F(ArAdxPortTest, HandleCreationSizesItsWorkAndTakesTheDefaultRange)
{
    struct Case {
        int channels, rate, streams;
        bool is3d;
        int size; // what ADXT_Create receives
    };
    const Case cases[] = {
        {2, 48000, 0, false, 471524}, // streams 0: the kit's maximum of 7 open files
        {2, 48000, 1, false, 143844},
        {1, 44100, 1, false, 67876},
        {0, 48000, 7, true, 235812}, // one channel whatever is asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Every pass makes its handle on port 1 again. Without the clear, the creations of earlier
        // passes would add up and the count of 1 below would fail.
        Adxt().calls.clear();
        int r = c.is3d ? ArAdxHandleCreate3D(1, c.rate, c.streams, nullptr, 0)
                       : ArAdxHandleCreate(1, c.channels, c.rate, c.streams, nullptr, 0);
        EXPECT_EQ(0, r);
        auto made = Adxt().Named(c.is3d ? "ADXT_Create3D" : "ADXT_Create");
        // An ASSERT, so that the test ends here instead of indexing an empty list in the next
        // check.
        ASSERT_EQ(1u, made.size());
        EXPECT_EQ(c.size, made[0].args.back());
        ArAdxPort& port = *_SdSystem.adxPorts[1];
        EXPECT_EQ(c.size, port.m_workSize);
        EXPECT_TRUE(port.Flag(AR_ADX_WORK_OWNED));
        EXPECT_EQ(c.is3d, port.Flag(AR_ADX_3D));
        EXPECT_EQ(c.is3d ? 1 : c.channels, port.m_channels);
        EXPECT_EQ(1, ArAdxLoopEnableGet(1));
        EXPECT_EQ(0, LastVolume()) << "the loud end";
    }
}

TEST_F(ArAdxPortTest, ANewHandleReplacesTheOldAndKeepsACallersBuffer)
{
    // Set before the handle is made, because a new handle takes the system's range as it is at
    // that moment: -50 loud, -700 quiet.
    ArSystemAdxVolumeRange(-50, -700);
    // Static, so the 1 MiB stays off the stack and the pointer the port keeps remains valid for as
    // long as the port holds it.
    static char work[1 << 20];
    EXPECT_EQ(0, ArAdxHandleCreate(2, 2, 48000, 1, work, 8));
    EXPECT_EQ(1u, Adxt().Named("ADXT_SetReloadSct").size());
    EXPECT_EQ(-50, LastVolume());
    ArAdxPort& port = *_SdSystem.adxPorts[2];
    EXPECT_EQ(static_cast<void*>(work), port.m_work);
    EXPECT_FALSE(port.Flag(AR_ADX_WORK_OWNED));
    EXPECT_EQ(-700, port.m_volumeQuiet);

    EXPECT_EQ(0, ArAdxHandleCreate(2, 2, 48000, 1, nullptr, 0));
    EXPECT_EQ(1u, Adxt().Named("ADXT_Destroy").size()) << "the old handle goes first";
    EXPECT_TRUE(port.Flag(AR_ADX_WORK_OWNED));
    // Port 0 has had no handle in this test, so the search gives it although port 2 is in use.
    EXPECT_EQ(0, ArAdxFreePortSearch());
    EXPECT_EQ(0, ArAdxHandleDestroy(2));
    EXPECT_EQ(0, ArAdxHandleCheck(2));
    // A rate this large must end in the error code, not in a small buffer from a size that
    // wrapped.
    EXPECT_EQ(AR_ERR_NO_WORK, ArAdxHandleCreate(2, 2, 2000000000, 1, nullptr, 0)) << "no room for the work";
}

TEST_F(ArAdxPortTest, EveryFunctionGivesItsNoPortResult)
{
    // Ports count from 0, so 3 is the first number past the end and catches a bound that is off by
    // one.
    const unsigned none = 3; // equal to the port count
    IzErrorCapture capture;
    EXPECT_EQ(AR_ERR_NO_PORT, ArAdxHandleCreate(none, 2, 48000, 0, nullptr, 0));
    EXPECT_EQ(AR_ERR_NO_PORT, ArAdxHandleCreate3D(none, 48000, 0, nullptr, 0));
    EXPECT_EQ(AR_ERR_NO_PORT, ArAdxHandleDestroy(none));
    EXPECT_EQ(0, ArAdxHandleCheck(none));
    EXPECT_EQ(0, ArAdxPlayStartFile(none, "a", "b", 0));
    EXPECT_EQ(0, ArAdxPlayStartAfs(none, 0, 0, 0));
    EXPECT_EQ(0, ArAdxPlayStartMemory(none, nullptr));
    EXPECT_EQ(0, ArAdxPlayStartMemoryIndex(none, nullptr, 0));
    EXPECT_EQ(0, ArAdxStatusGet(none));
    EXPECT_EQ(AR_ADX_ERR_OTHER, ArAdxErrorCodeGet(none));
    EXPECT_EQ(0.0f, ArAdxVolumeGet(none));
    EXPECT_EQ(0, ArAdxVolumeDirectGet(none));
    EXPECT_EQ(0.0f, ArAdxPanpotGet(none));
    EXPECT_EQ(0, ArAdxAutoFadeCheck(none));
    EXPECT_EQ(0, ArAdxLoopEnableGet(none));
    EXPECT_EQ(0, ArAdxLoopCountGet(none));
    // These return nothing, so the empty log and the empty error text below are the proof that
    // they did nothing and stayed quiet.
    ArAdxPlayStop(none);
    ArAdxVolumeSet(none, 1);
    ArAdxPanpotSet(none, 1);
    ArAdxPauseOn(none);
    ArAdxSeamlessPlayStart(none);
    ArAdxAutoFadeStart(none, 10, 1, 1);
    ArAdxLoopEnableSet(none, 0);
    EXPECT_TRUE(Adxt().calls.empty());
    EXPECT_EQ("", capture.Take());
    EXPECT_EQ(0, ArAdxFreePortSearch());
}

TEST_F(ArAdxPortTest, VolumeFollowsTheQuadraticCurveAndItsInverse)
{
    Handle();
    struct Case {
        float x;
        int level;
    };
    // The level is -960 * (1 - x)^2 cut toward zero: 0.5 gives -960 * 0.25 = -240, and 0.88 gives
    // -13.8, so -13. Inputs outside 0 to 1 are held at the ends.
    const Case cases[] = {{0.0f, -960}, {1.0f, 0}, {0.5f, -240}, {0.88f, -13}, {1.5f, 0}, {-0.2f, -960}};
    for (Case c : cases) {
        SCOPED_TRACE(c.x);
        ArAdxVolumeSet(0, c.x);
        EXPECT_EQ(c.level, LastVolume());
        EXPECT_EQ(c.level, ArAdxVolumeDirectGet(0));
    }
    ArAdxVolumeSet(0, 0.5f);
    // The way back is 1 - sqrt(-240 / -960) = 1 - 0.5 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, ArAdxVolumeGet(0));
    ArAdxVolumeSet(0, 0.0f);
    EXPECT_EQ(0.0f, ArAdxVolumeGet(0));

    ArAdxVolumeRangeMax(0, 10);
    ArAdxVolumeSet(0, 1.0f);
    EXPECT_EQ(0, LastVolume()) << "a loud end above 0 is ignored";
    ArAdxVolumeRangeMax(0, -100);
    ArAdxVolumeSet(0, 1.0f);
    EXPECT_EQ(-100, LastVolume());

    struct Direct {
        int in, out;
    };
    // Direct levels are held to 0 and -960, not to the port's own range: the loud end is -100
    // here, yet 100 comes out as 0.
    for (Direct d : {Direct{100, 0}, Direct{-2000, -960}, Direct{-333, -333}, Direct{70000, 0}}) {
        ArAdxVolumeDirectSet(0, d.in);
        EXPECT_EQ(d.out, LastVolume()) << d.in;
    }

    // Levels outside the range or a range whose ends meet give a volume, never NaN.
    ArAdxVolumeDirectSet(0, 0); // above the loud end of -100
    // Level 0 is louder than the loud end of -100, so the plain inverse would take the root of a
    // negative fraction, 100 / -860.
    EXPECT_EQ(1.0f, ArAdxVolumeGet(0));
    // With both ends at -300 the inverse would divide 0 by 0; full volume is expected instead.
    ArAdxVolumeRange(0, -300, -300);
    ArAdxVolumeDirectSet(0, -300);
    EXPECT_FALSE(std::isnan(ArAdxVolumeGet(0)));
    EXPECT_EQ(1.0f, ArAdxVolumeGet(0));
}

TEST_F(ArAdxPortTest, PanIsAutomaticOnStereoAndScaledOnMono)
{
    Handle(2);
    ArAdxPanpotSet(0, 0.5f);
    auto pans = Adxt().Named("ADXT_SetOutPan");
    // A stereo handle gets one pan call per channel, both automatic, whatever position was asked
    // for.
    ASSERT_EQ(2u, pans.size());
    EXPECT_EQ((std::vector<long>{0, ADXT_PAN_AUTO}), pans[0].args);
    EXPECT_EQ((std::vector<long>{1, ADXT_PAN_AUTO}), pans[1].args);
    EXPECT_FLOAT_EQ(0.5f, ArAdxPanpotGet(0));

    Handle(1);
    struct Case {
        float x;
        int pan;
    };
    // The pan is x * 15 cut toward zero and held to -15 and 15: 0.5 gives 7.5, so 7, and -0.99
    // gives -14.85, so -14.
    for (Case c : {Case{0.5f, 7}, Case{-0.99f, -14}, Case{2.0f, 15}, Case{-1.0f, -15}}) {
        ArAdxPanpotSet(0, c.x);
        EXPECT_EQ(c.pan, Adxt().Named("ADXT_SetOutPan").back().args[1]) << c.x;
        // Setting takes -1 to 1 but reading answers on 0 to 1, so the two are not inverses: pan 7
        // reads back as 22 / 30, about 0.73.
        EXPECT_FLOAT_EQ((c.pan + 15) / 30.0f, ArAdxPanpotGet(0));
    }

    ArAdxHandleDestroy(0);
    IzErrorCapture capture;
    ArAdxPanpotSet(0, 0.5f);
    EXPECT_NE(std::string::npos, capture.Take().find("[Ar] ADX handle is not create."));
}

TEST_F(ArAdxPortTest, FadesAdvanceWithTheServerStep)
{
    ADXT h = Handle();
    ArAdxVolumeSet(0, 1.0f);
    // The recorder does not change the status on its own, so the test says that the stream is
    // playing.
    Adxt().State(h).stat = ADXT_STAT_PLAYING;
    ArAdxAutoFadeStart(0, 180, 0.0f, 1);
    EXPECT_EQ(1, ArAdxAutoFadeCheck(0));
    int previous = 0;
    // 179 of the 180 steps: the level may hold or fall but never rise, and must not reach -960 or
    // stop the stream yet. Step 180, after the loop, does both.
    for (int i = 0; i < 179; ++i) {
        ArServerExecute();
        ASSERT_LE(ArAdxVolumeDirectGet(0), previous) << "step " << i;
        previous = ArAdxVolumeDirectGet(0);
    }
    EXPECT_GT(previous, -960);
    EXPECT_TRUE(Adxt().Named("ADXT_Stop").empty());
    ArServerExecute();
    EXPECT_EQ(-960, ArAdxVolumeDirectGet(0));
    EXPECT_EQ(1u, Adxt().Named("ADXT_Stop").size());
    EXPECT_EQ(0, ArAdxAutoFadeCheck(0));

    // Up to 1.0 over 4 steps, without stopping.
    Adxt().calls.clear();
    // Starts the rise from -240, the level of 0.5; each step must be at least as loud as the one
    // before and the fourth must land exactly on 0.
    ArAdxVolumeSet(0, 0.5f);
    ArAdxAutoFadeStart(0, 4, 1.0f, 0);
    EXPECT_TRUE(_SdSystem.adxPorts[0]->Flag(AR_ADX_FADE_RISING));
    std::vector<int> levels;
    for (int i = 0; i < 4; ++i) {
        ArServerExecute();
        levels.push_back(ArAdxVolumeDirectGet(0));
    }
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    EXPECT_EQ(0, levels.back());
    EXPECT_TRUE(Adxt().Named("ADXT_Stop").empty());

    // A volume set ends a fade; a fade of fewer than 2 frames is a volume set.
    ArAdxAutoFadeStart(0, 100, 0.0f, 1);
    ArAdxVolumeSet(0, 0.5f);
    EXPECT_EQ(0, ArAdxAutoFadeCheck(0));
    ArAdxAutoFadeStart(0, 1, 0.3f, 1);
    EXPECT_EQ(0, ArAdxAutoFadeCheck(0));
    // -960 * 0.49 = -470.4, cut to -470.
    EXPECT_EQ(int(-960 * 0.7f * 0.7f), ArAdxVolumeDirectGet(0));
    // Runs on past the one-frame fade, which also asked for a stop: no late stop may come from it
    // or from the cancelled fade.
    for (int i = 0; i < 5; ++i)
        ArServerExecute();
    EXPECT_TRUE(Adxt().Named("ADXT_Stop").empty());
}

TEST_F(ArAdxPortTest, ServerStepMapsErrorsAndStoresTheStatus)
{
    ADXT h = Handle();
    struct Case {
        // kit and stat are what the recorder answers; code is what the port then reports and
        // result what Execute returns, 1 once the stream has ended or stopped.
        int kit, code, stat, result;
    };
    // Codes -1 and -2 pass through, while -7, which has no code of its own, becomes
    // AR_ADX_ERR_OTHER. The order counts: the rows with no error after it show that the error flag
    // is taken back.
    const Case cases[] = {
        {0, 0, ADXT_STAT_PLAYING, 0},
        {-1, -1, ADXT_STAT_ERROR, 0},
        {-2, -2, ADXT_STAT_ERROR, 0},
        {-7, AR_ADX_ERR_OTHER, ADXT_STAT_ERROR, 0},
        {0, 0, ADXT_STAT_PLAYEND, 1},
        {0, 0, ADXT_STAT_STOP, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kit);
        Adxt().State(h).err = c.kit;
        Adxt().State(h).stat = c.stat;
        EXPECT_EQ(c.result, _SdSystem.adxPorts[0]->Execute());
        EXPECT_EQ(c.code, ArAdxErrorCodeGet(0));
        EXPECT_EQ(c.kit != 0, _SdSystem.adxPorts[0]->Flag(AR_ADX_ERROR));
        EXPECT_EQ(c.stat, ArAdxStatusGet(0));
    }
}

TEST_F(ArAdxPortTest, StartsChooseTheKitsFormAndFileStartsKeepTheOpenFileLimit)
{
    IzErrorCapture capture;
    // Comes before Handle(), so the port exists but has no handle: unlike a port number out of
    // range, this does report an error.
    EXPECT_EQ(0, ArAdxPlayStartAfs(0, 1, 2, 0));
    EXPECT_NE(std::string::npos, capture.Take().find("[Ar] ADX handle is not create."));
    Handle();

    EXPECT_EQ(1, ArAdxPlayStartAfs(0, 4, 9, 1));
    EXPECT_EQ(1, ArAdxPlayStartAfs(0, 4, 9, 0));
    // Four bytes are enough because the recorder logs the call without looking into the buffer.
    char image[4] = {};
    EXPECT_EQ(1, ArAdxPlayStartMemory(0, image));
    EXPECT_EQ(1, ArAdxPlayStartMemoryIndex(0, image, 3));
    std::vector<std::string> names;
    for (const AdxtCall& c : Adxt().calls)
        names.push_back(c.name);
    // The last argument of the AFS start picks the looping form, and the whole list is compared so
    // that an extra kit call would fail too.
    EXPECT_EQ((std::vector<std::string>{"ADXT_StartAfsLp", "ADXT_StartAfs", "ADXT_StartMem", "ADXT_StartMemIdx"}),
              names);
    EXPECT_EQ((std::vector<long>{4, 9}), Adxt().calls[0].args);

    // Fails because the file server is not set up yet; the same start succeeds once the lines
    // below have assigned "bgm+".
    EXPECT_EQ(0, ArAdxPlayStartFile(0, "bgm+", "a.adx", 0));
    EXPECT_NE(std::string::npos, capture.Take().find("File server does not exist."));
    IzFileServerInitLibrary();
    ASSERT_EQ(1, IzFileServerInit());
    ASSERT_EQ(1, IzFileServerAssign("bgm+", 1, "../fs/bgm/", 1));
    EXPECT_EQ(1, ArAdxPlayStartFile(0, "bgm+", "a.adx", 1));
    ASSERT_EQ(1u, Adxt().Named("ADXT_StartFnameLp").size());
    EXPECT_NE(std::string::npos, Adxt().Named("ADXT_StartFnameLp")[0].text.find("a.adx"));

    // Sets the count of open streams by hand to the limit of 7, which saves opening seven files;
    // the next file start must be refused.
    _IzAdxSystemSetCurrentNumberADXT(7);
    EXPECT_EQ(0, ArAdxPlayStartFile(0, "bgm+", "a.adx", 0));
    EXPECT_NE(std::string::npos, capture.Take().find("[Ar] max open file over of ADX stream."));
    EXPECT_EQ(1, ArAdxPlayStartAfs(0, 4, 9, 0)) << "the limit is for file starts only";
    _IzAdxSystemSetCurrentNumberADXT(0);
    IzFileServerFinish();
}

TEST_F(ArAdxPortTest, SeamlessPauseLoopAndAhxReachTheKit)
{
    ADXT h = Handle();
    ArAdxSeamlessPlayEntry(0, "x.adx");
    ArAdxSeamlessPlayEntry(0, nullptr);
    ArAdxSeamlessPlayEntryAfs(0, 1, 5);
    ArAdxPlayStartAfs(0, 1, 5, 1); // sets the loop-play flag the seamless start passes on
    // The three entries above are thus only required to return, the null name included; none of
    // their kit calls is checked.
    Adxt().calls.clear();
    ArAdxSeamlessPlayStart(0);
    // The loop setting has to reach the kit before the start, so both the number and the order of
    // the calls are checked.
    ASSERT_EQ(2u, Adxt().calls.size());
    EXPECT_EQ("ADXT_SetSeamlessLp", Adxt().calls[0].name);
    EXPECT_EQ(1, Adxt().calls[0].args[0]);
    EXPECT_EQ("ADXT_StartSeamless", Adxt().calls[1].name);

    for (int stat : {ADXT_STAT_PLAYING, ADXT_STAT_PLAYEND, ADXT_STAT_STOP}) {
        Adxt().State(h).stat = stat;
        // The port learns the new status in the server step, so that runs before the reset. The
        // entry is then reset only when the stream is not playing.
        ArServerExecute();
        Adxt().calls.clear();
        ArAdxSeamlessPlayReset(0);
        EXPECT_EQ(stat == ADXT_STAT_PLAYING ? 0u : 1u, Adxt().Named("ADXT_ResetEntry").size()) << stat;
    }

    ArAdxPauseOn(0);
    EXPECT_EQ(1, _SdSystem.adxPorts[0]->m_pause);
    _SdSystem.adxPorts[0]->PauseSwitchSet(2);
    EXPECT_EQ(1, _SdSystem.adxPorts[0]->m_pause) << "only 0 and 1";
    ArAdxPauseOff(0);
    EXPECT_EQ((std::vector<long>{0}), Adxt().Named("ADXT_Pause").back().args);

    ArAdxLoopEnableSet(0, 0);
    EXPECT_EQ(0, ArAdxLoopEnableGet(0));
    EXPECT_EQ((std::vector<long>{0}), Adxt().Named("ADXT_SetLpFlg").back().args);
    Adxt().State(h).loops = 4;
    EXPECT_EQ(4, ArAdxLoopCountGet(0));

    ArAdxDecodeAhxAttach(0);
    // The 1 says that a work buffer was passed, and 0x3000 is its size, 12288 bytes.
    EXPECT_EQ((std::vector<long>{1, 0x3000}), Adxt().Named("ADXT_AttachAhx").back().args);
    EXPECT_EQ(int(AR_ADX_AHX_WORK_SIZE), _SdSystem.adxPorts[0]->m_ahxWorkSize);
    ArAdxDecodeAhxDetach(0);
    EXPECT_EQ(1u, Adxt().Named("ADXT_DetachAhx").size());
    EXPECT_EQ(nullptr, _SdSystem.adxPorts[0]->m_ahxWork);
    // Attached again so that finishing the system finds a decoder to detach. The count of 2 below
    // is the detach by hand plus this one, as the log was last cleared in the loop above.
    ArAdxDecodeAhxAttach(0);
    ArSystemFinish();
    EXPECT_EQ(2u, Adxt().Named("ADXT_DetachAhx").size()) << "destruction detaches";
    EXPECT_EQ(1u, Adxt().Named("ADXT_Destroy").size());
}
