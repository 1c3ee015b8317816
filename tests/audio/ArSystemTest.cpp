/*
 * Covers the audio system's life cycle and the parts its server drives: ports, voices, the host
 * command queue and the interpolators. The order of calls is cold start, init, server runs,
 * finish, then device finish; most tests take the first two from the fixture's Start, while the
 * life cycle tests make the calls themselves. Host commands go into a ring queue and are moved in
 * batches to a primary area. Much of the checking reads or writes the global _SdSystem directly,
 * so a test can set voice states without real sound.
 */
#include <gtest/gtest.h>

#include "tests/audio/AdxtRecorder.h"
#include "tests/audio/ArTestSystem.h"

#include "audio/ArAdxPort.h"
#include "audio/ArPort.h"
#include "audio/ArSePackage.h"
#include "system/IzHeap.h"
#include "tests/fixtures/IzErrorCapture.h"

#include <cstring>

namespace {

// Kept at file scope because the trace hook is a plain function and cannot carry a test object
// with it.
std::vector<std::string> g_trace;
void Trace(const char* call) { g_trace.push_back(call); }

class ArSystemTest : public ArSystemFixture {};

ArHostCommandQueue& Queue() { return *_SdSystem.hostQueue; }

} // namespace

TEST_F(ArSystemTest, ColdStartSetsUpTheKitsSoundAndInitChecksFollowTheState)
{
    EXPECT_EQ(0, ArSystemDeviceColdStart(nullptr));
    PlSoundUseThread(0);
    g_trace.clear();
    PlAdxSetTrace(Trace);
    ArColdStartParameter cold{7, 24};
    EXPECT_EQ(1, ArSystemDeviceColdStart(&cold));
    // Unhooked before the comparison, so the list holds just the calls made by the cold start
    // itself.
    PlAdxSetTrace(nullptr);
    EXPECT_EQ(std::vector<std::string>{"ADXLINUX_SetupSound"}, g_trace);
    EXPECT_EQ(7u, _SdSystem.deviceParameter);
    EXPECT_EQ(24, _SdSystem.counts[AR_COUNT_VOICES]);
    EXPECT_EQ(48000, _SdSystem.outputRate);
    EXPECT_EQ(0u, ArSystemGetDirectSound());
    // Three states are told apart: AR_ERR_NOT_INIT before any init, AR_ERR_INIT after a failed
    // one, and 0 after success.
    EXPECT_EQ(AR_ERR_NOT_INIT, ArSystemInitCheck());
    // The cold start clears the whole record, so each start below follows a device finish.
    ArSystemDeviceFinish();

    // 17 and 20 are each one above what is accepted, and the last row fills both tables at once,
    // which is why the checks below look at the highest index, soundPorts[15] and adxPorts[18].
    struct Case {
        uint32_t sound, adx;
        int result;
    };
    // Counts above the tables' room are refused instead of writing past them.
    for (Case c : {Case{17, 0, AR_ERR_INIT}, Case{0, 20, AR_ERR_INIT}, Case{16, 19, 0}}) {
        SCOPED_TRACE(testing::Message() << c.sound << " sound ports, " << c.adx << " ADX ports");
        ArSystemDeviceColdStart(&cold);
        ArInitParameter init{c.sound, c.adx};
        EXPECT_EQ(c.result, ArSystemInit(&init));
        EXPECT_EQ(c.result == 0 ? 0 : AR_ERR_INIT, ArSystemInitCheck());
        EXPECT_EQ(c.result == 0, _SdSystem.adxPorts[0] != nullptr) << "a refused start makes nothing";
        if (c.result == 0) {
            EXPECT_NE(nullptr, _SdSystem.adxPorts[c.adx - 1]);
            EXPECT_NE(nullptr, _SdSystem.soundPorts[c.sound - 1]);
        }
        ArSystemFinish();
        ArSystemDeviceFinish();
    }
    EXPECT_EQ(AR_ERR_INIT, ArSystemInit(nullptr));
    EXPECT_EQ(AR_ERR_INIT, ArSystemInitCheck());
}

TEST_F(ArSystemTest, InitBeforeTheColdStartFailsAndASecondInitAfterFinishDoesNothing)
{
    // The record is global and outlives each test, and even a finish leaves its initialised bit
    // set. Zeroing it gives the state before any cold start, whichever tests ran earlier.
    memset(&_SdSystem, 0, sizeof _SdSystem);
    ArInitParameter init{0, 3};
    EXPECT_EQ(AR_ERR_INIT, ArSystemInit(&init));
    EXPECT_EQ(AR_ERR_INIT, ArSystemInitCheck());

    Start(0, 3);
    EXPECT_EQ(0, ArSystemInitCheck());
    EXPECT_EQ(0, _SdSystem.adxVolumeLoud);
    EXPECT_EQ(-960, _SdSystem.adxVolumeQuiet);
    EXPECT_EQ(1.0f, _SdSystem.frameStep);
    EXPECT_EQ(0, ArSystemFinish());
    EXPECT_EQ(nullptr, _SdSystem.adxPorts[0]);
    EXPECT_EQ(nullptr, _SdSystem.hostQueue);
    EXPECT_EQ(0, ArSystemInitCheck()) << "the initialised bit stays";
    // Init reports success because the initialised bit is still set, but it creates no ports.
    // Getting ports again takes a new cold start, which clears the record.
    EXPECT_EQ(0, ArSystemInit(&init));
    EXPECT_EQ(nullptr, _SdSystem.adxPorts[0]) << "nothing is made again";
}

TEST_F(ArSystemTest, MoreAdxPortsThanOpenFilesWarnsAndStillMakesThem)
{
    // The capture has to exist before Start, since the warning is raised during init.
    IzErrorCapture capture;
    // Three ADX ports against two open files. The mismatch only warns, so the third port must
    // still exist.
    Start(0, 3, 0, 2);
    EXPECT_NE(std::string::npos, capture.Take().find("[Ar] warning: ADX port number is over ADX max open file."));
    EXPECT_NE(nullptr, _SdSystem.adxPorts[2]);
}

TEST_F(ArSystemTest, TheServerStepsAdxPortsEvenWhileStoppedAndCountsBusyVoices)
{
    Start(2, 3, 5);
    Adxt().Reset();
    // Each port gets a handle so that one server run asks for its status once, which makes the
    // number of ADXT_GetStat calls the number of ports stepped.
    for (unsigned i = 0; i < 3; ++i)
        ASSERT_EQ(0, ArAdxHandleCreate(i, 2, 48000, 0, nullptr, 0));
    // Voices 0, 2 and 4 give the expected count of 3. The sixth state is playing as well, so a
    // count running past the five voices would show up as 4.
    const uint8_t states[6] = {AR_VOICE_PLAYING, AR_VOICE_IDLE, AR_VOICE_PLAYING, AR_VOICE_STOP, AR_VOICE_PLAYING,
                               AR_VOICE_PLAYING};
    memcpy(_SdSystem.voiceStates, states, sizeof states); // the sixth is past the voice count

    Adxt().calls.clear();
    EXPECT_EQ(0, ArServerExecute());
    EXPECT_EQ(3u, Adxt().Named("ADXT_GetStat").size());
    EXPECT_EQ(3, ArSystemVoiceNumberGetAll());

    // The voice goes idle while the server is stopped. The total is worked out during a server run
    // and stored, so it stays at 3 until the run after ArSystemServerContinue brings it to 2.
    _SdSystem.voiceStates[0] = AR_VOICE_IDLE;
    ArSystemServerStop();
    EXPECT_EQ(0, ArSystemServerCheck());
    Adxt().calls.clear();
    EXPECT_EQ(0, ArServerExecute());
    EXPECT_EQ(3u, Adxt().Named("ADXT_GetStat").size()) << "ADX ports step while the server is stopped";
    EXPECT_EQ(3, ArSystemVoiceNumberGetAll()) << "the port part did not run";

    ArSystemServerContinue();
    EXPECT_EQ(1, ArSystemServerCheck());
    ArServerExecute();
    EXPECT_EQ(2, ArSystemVoiceNumberGetAll());
}

TEST_F(ArSystemTest, HostQueueIsARingOfItsCapacity)
{
    Start(0, 3);
    ArHostCommandQueue& q = Queue();
    // Fifteen four-byte values are exactly the 60 bytes a packet can hold. The 61-byte case below
    // must therefore be refused before copying, as the source has no 61st byte.
    const unsigned params[15] = {0x11111111, 0x22222222, 0x33333333};
    for (unsigned i = 0; i < AR_HOST_QUEUE_CAPACITY; ++i)
        ASSERT_EQ(1, q.Set(static_cast<unsigned short>(i), 0x102, 8, params)) << i;
    EXPECT_EQ(0, q.Set(999, 1, 8, params)) << "the 321st is refused";

    ArHostCommand first = q.Get();
    EXPECT_EQ(0, first.command);
    EXPECT_EQ(0x02, first.port) << "the port's low byte";
    EXPECT_EQ(8, first.size);
    EXPECT_EQ(0, memcmp(first.parameters, params, 8));
    EXPECT_EQ(0, first.parameters[8]) << "the rest is cleared";
    // All 320 entries had been written, so the write position has wrapped to 0, the one entry that
    // Get released. The queue is full again after this.
    EXPECT_EQ(1, q.Set(777, 0, 0, nullptr));
    EXPECT_EQ(777, q.m_entries[0].packet.command) << "written into the entry just freed";
    EXPECT_EQ(0, q.Set(778, 0, 0, nullptr));

    EXPECT_EQ(1, q.Get().command) << "oldest first";
    q.Clear();
    EXPECT_EQ(0, q.m_count);
    // An empty queue gives command 0 with size 0. A queued packet can look just the same, so the
    // count, not the packet, tells whether there was one.
    ArHostCommand empty = q.Get();
    EXPECT_EQ(0, empty.command);
    EXPECT_EQ(0, empty.size);

    struct Case {
        unsigned size;
        int accepted;
    };
    // A packet holds 60 parameter bytes; more are refused rather than cut.
    for (Case c : {Case{60, 1}, Case{61, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(c.accepted, q.Set(5, 0, c.size, params));
        // This overload takes the size from the packet itself, so the same limit has to hold on
        // both ways in.
        ArHostCommand p{};
        p.command = 6;
        p.size = static_cast<uint8_t>(c.size);
        EXPECT_EQ(c.accepted, q.Set(&p));
    }
}

TEST_F(ArSystemTest, TransferMovesAtMost128PacketsAndSkipsDisabledOnes)
{
    Start(0, 3);
    EXPECT_EQ(0, _ArServerCommandTransferToPrimary()) << "nothing queued";
    ArHostCommand p{};
    // Commands 100 to 229 are queued. The first 128 move, so the last one in the primary area is
    // 100 + 127 = 227, and two stay queued for a later transfer.
    for (int i = 0; i < 130; ++i) {
        p.command = static_cast<uint16_t>(100 + i);
        ASSERT_EQ(0, _ArServerCommandQueueing(&p));
    }
    EXPECT_EQ(1, _ArServerCommandTransferToPrimary());
    EXPECT_EQ(128, _SdSystem.primary.count);
    EXPECT_EQ(227, _SdSystem.primary.packets[127].command);
    EXPECT_EQ(2, Queue().m_count);
    EXPECT_EQ(AR_ERR_NO_COMMAND, _ArServerCommandQueueing(nullptr));

    Queue().Clear();
    IzErrorCapture capture;
    // The disabled packet sits between two good ones to show that the gap is closed: 3 lands at
    // index 1, right after 1. The warning gives the position in both areas, here 1 and 1. The
    // count of 2 also shows that a transfer replaces the earlier batch instead of adding to it.
    for (uint16_t command : {uint16_t(1), AR_HOST_COMMAND_NONE, uint16_t(3)}) {
        p.command = command;
        _ArServerCommandQueueing(&p);
    }
    EXPECT_EQ(1, _ArServerCommandTransferToPrimary());
    EXPECT_EQ(2, _SdSystem.primary.count);
    EXPECT_EQ(3, _SdSystem.primary.packets[1].command);
    EXPECT_NE(std::string::npos, capture.Take().find("[Ar] disable command packet. sec_ct = 1, pri_ct = 1"));

    ArSystemServerStop();
    EXPECT_EQ(0, _SdSystem.primary.count) << "stopping clears the primary area";

    // Fills whatever room is left. The loop ends on the first non-zero result, and the check after
    // it makes sure that the reason is a full queue.
    while (_ArServerCommandQueueing(&p) == 0) {
    }
    EXPECT_EQ(AR_ERR_QUEUE_FULL, _ArServerCommandQueueing(&p));
}

TEST_F(ArSystemTest, MasterVolumeAndSettings)
{
    Start(0, 3);
    // The volume is stored as a whole number out of 127: 0.5 * 127 = 63.5 is cut to 63, so reading
    // it back gives about 0.496 rather than 0.5.
    ArSystemMasterVolumeSet(0.5f);
    EXPECT_EQ(63, _SdSystem.masterVolume);
    EXPECT_FLOAT_EQ(63.0f / 127.0f, ArSystemMasterVolumeGet());
    ArSystemDeviceFinish();
    ArSystemMasterVolumeSet(1.0f);
    EXPECT_EQ(63, _SdSystem.masterVolume) << "no device, nothing stored";

    // A rate of 0 leaves the step at 1.0, the value init gave it, so the interpolators keep
    // moving.
    ArSystemFrameRateSet(0.0f);
    EXPECT_EQ(1.0f, _SdSystem.frameStep);
    ArSystemFrameRateSet(2.5f);
    EXPECT_EQ(2.5f, _SdSystem.frameStep);
    ArSystemAdxVolumeRange(-100, -500);
    EXPECT_EQ(-100, _SdSystem.adxVolumeLoud);
    EXPECT_EQ(-500, _SdSystem.adxVolumeQuiet);
    EXPECT_EQ(0, ArSystemTransferCheck());
    EXPECT_EQ(1, ArSystemDriverCheck());
}

TEST_F(ArSystemTest, PortPatchKeepsOnlyTargetsWithinTheCounts)
{
    Start(2, 3);
    ArPortPatch& patch = *_SdSystem.portPatch;
    EXPECT_EQ(1, patch.Get(1)) << "ArSystemInit patches each sound port to itself";
    struct Case {
        unsigned entry;
        int target;
        unsigned type;
        bool kept;
    };
    // The rows run in order on one patch. The first sets entry 0 to 2, and the second must leave
    // that 2 alone when its own target is refused.
    const Case cases[] = {
        {0, 2, 2, true},   // ADX port 2 of 3
        {0, 3, 2, false},  // past the ADX ports
        {1, 0, 1, false},  // the second count stays 0
        {1, 1, 3, false},  // no such type
        {2, 0, 0, false},  // no such entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        int before = patch.Get(c.entry);
        patch.Set(c.entry, c.target, c.type);
        EXPECT_EQ(c.kept ? c.target : before, patch.Get(c.entry));
    }
    // The refused rows must not have touched the type either; it is still the one stored with
    // target 2.
    EXPECT_EQ(2, patch.GetType(0));
    EXPECT_EQ(-1, patch.Get(2));
    EXPECT_EQ(-1, patch.GetType(2));
}

TEST_F(ArSystemTest, SoundPortsRunTheirRequestsThroughTheVoiceStates)
{
    Start(1, 0, 8);
    ArPort& port = *_SdSystem.soundPorts[0];
    // Builds a request by hand and gives it to the port. The owner entry is set to port 0 first,
    // so that its later change to AR_VOICE_OWNER_FREE can be seen. The test does not free the
    // request after handing it over.
    auto request = [&](unsigned voice) {
        auto* r = static_cast<ArPortRequest*>(IzHeapAlloc(sizeof(ArPortRequest), 0));
        memset(r, 0, sizeof *r);
        r->voice = voice;
        r->volume = 127;
        r->pan = 64;
        r->baseFrequency = 44100;
        _SdSystem.voiceOwners[voice] = 0;
        port.AddRequest(r);
        return r;
    };
    // Only this pointer is kept for later reads. Voice 1 goes on playing to the end of the test,
    // whereas the request for voice 2 is dropped during a server run and must not be used after
    // that.
    ArPortRequest* a = request(1);
    request(2);
    _SdSystem.voiceStates[1] = AR_VOICE_START;
    _SdSystem.voiceStates[2] = AR_VOICE_STOP;
    EXPECT_EQ(2, ArSystemVoiceNumberGet(0));

    port.m_hold = 1;
    ArServerExecute();
    EXPECT_EQ(AR_VOICE_START, _SdSystem.voiceStates[1]) << "a held port is skipped";
    port.m_hold = 0;
    // One run takes voice 1 from start to playing, and it removes the stopped request and releases
    // its voice.
    ArServerExecute();
    EXPECT_EQ(AR_VOICE_PLAYING, _SdSystem.voiceStates[1]);
    EXPECT_EQ(1, a->volumeLerp.active) << "interpolators start with duration 0";
    EXPECT_FLOAT_EQ(0.0f, a->panLerp.start) << "pan byte 64 is the centre";
    EXPECT_EQ(1, ArSystemVoiceNumberGet(0)) << "the stopped request is gone";
    EXPECT_EQ(AR_VOICE_OWNER_FREE, _SdSystem.voiceOwners[2]);
    EXPECT_EQ(1, ArSystemVoiceNumberGetAll());

    // Interpolators set up in the previous run are advanced for the first time here, so one with
    // duration 0 is active for exactly one run.
    ArServerExecute();
    EXPECT_EQ(0, a->volumeLerp.active) << "a duration of 0 ends at once";
    EXPECT_EQ(AR_VOICE_PLAYING, _SdSystem.voiceStates[1]) << "the empty voice never ends by itself";
    EXPECT_EQ(0, ArSystemVoiceNumberGet(7));

    IzErrorCapture capture;
    EXPECT_EQ(0, port.OneShotPlayPrepare(nullptr, 0));
    EXPECT_NE(std::string::npos, capture.Take().find("ArPort::OneShotPlayPrepare() is not support yet..."));
}

TEST(ArInterpolator, AdvancesByTheFrameStepAndStopsAtItsDuration)
{
    struct Case {
        float duration, elapsed, step, position;
        int active;
    };
    // The position is (elapsed + step) / duration, held at 1: (0 + 1) / 4 = 0.25, (3.5 + 1) / 4
    // stops at 1 and clears active, and (1 + 2.5) / 4 = 0.875. Duration 0 gives 1 at once. From 2
    // to 6, position 0.875 yields 2 + 4 * 0.875 = 5.5.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 0},
        {4.0f, 0.0f, 1.0f, 0.25f, 1},
        {4.0f, 3.5f, 1.0f, 1.0f, 0},
        {4.0f, 1.0f, 2.5f, 0.875f, 1},
    };
    for (const Case& c : cases) {
        ArInterpolator lerp{1, 2.0f, 6.0f, c.duration, c.elapsed};
        EXPECT_FLOAT_EQ(c.position, lerp.Advance(c.step));
        EXPECT_EQ(c.active, lerp.active);
        EXPECT_FLOAT_EQ(2.0f + 4.0f * c.position, lerp.ValueAt(c.position));
    }
}
