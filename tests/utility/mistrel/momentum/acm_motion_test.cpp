/*
 * Runs the leaf modules that play motions, choose models, scale time and detach a leaf, one small
 * leaf at a time in a harness. A test fills a parameter block, wraps it in a record under the
 * module's id, loads it for a leaf type and steps it with Frame. The results are read back from
 * the test drawable, the global message list, the leaf's own fields or the module's members. Cases
 * of one test share the harness, so tables that count attachments, links or messages clear those
 * lists by hand. Values sent from outside go in after Load and before the Frame that should use
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/utility/mistrel/AckProbes.h"
#include "tests/utility/mistrel/momentum/AcmMotionKit.h"
#include "tests/utility/mistrel/momentum/AcmSendKit.h"
#include "utility/mistrel/AckMath.h"

namespace {

class AcmMotionTest : public ::testing::Test {
protected:
    void SetUp() override { h = std::make_unique<AcmLeafHarness>(); }
    void TearDown() override { h.reset(); }

    // The frames handed to the drawable after each of `n` updates of step 1.
    std::vector<float> Frames(int n)
    {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            h->Frame(1.0f);
            out.push_back(h->Spangle().frame);
        }
        return out;
    }
    // The cast is unchecked, so this is only valid when the first record loaded has id 500. Fetch
    // the reference again after each Load rather than keeping it across one.
    _acmMotionSet& Motion() { return *static_cast<_acmMotionSet*>(h->modules.at(0)); }

    std::unique_ptr<AcmLeafHarness> h;
};

// Switches the messages on with two different values, so a test can tell a swapped a and b apart.
CkMotionSet OneEntry(const CkMotionEntry& e)
{
    CkMotionSet s;
    s.message = 1;
    s.messageA = 11;
    s.messageB = 22;
    s.entries = {e};
    return s;
}

// Fields not set here keep the struct's defaults, so a case changes only what it is about.
CkMotionEntry Entry(uint32_t resource, float speed = 1.0f)
{
    CkMotionEntry e;
    e.resource = resource;
    e.speed = speed;
    return e;
}

// Resource 0 plays 6 frames, 1 plays 4, 2 is a camera motion of 5; on a light leaf
// there are none.
TEST_F(AcmMotionTest, KitMotionsHaveTheirFrameCounts)
{
    ASSERT_TRUE(h->Load(0, {}));
    for (unsigned int i = 0; i < 4; ++i) {
        SpkEssenceBase* e = h->Resource(i);
        ASSERT_NE(nullptr, e) << i;
        // Camera motions have a count function of their own, so the tag has to be looked at before
        // the count is asked for.
        const float frames = e->m_tag == SPK_TAG_ESSENCE_CAMERA_MOTION ? SpkCameraMotionGetMaxFrame(e)
                                                                        : SpkMotionGetMaxFrame(e);
        EXPECT_EQ(kAcmFrames[i], frames) << i;
    }
}

TEST_F(AcmMotionTest, MotionSetHandsEachEntrysFramesToTheDrawable)
{
    // Two loops mean two wraps after the first pass, so the 4 frames play three times and three
    // messages go out, one per wrap and one at the end.
    CkMotionEntry twoWraps = Entry(1);
    twoWraps.loops = 2;
    CkMotionEntry loopWait = Entry(1);
    loopWait.loops = 1;
    loopWait.loopWait = 2;
    CkMotionEntry endWait = Entry(1);
    endWait.endWait = 2;
    CkMotionEntry part = Entry(0);
    part.start = 1;
    part.end = 4;
    CkMotionEntry fromStart = Entry(1);
    // Start 2 in a motion of 4 plays 2, 3. With loopFromStart set the wrap goes to 0 and the whole
    // motion follows; with it cleared, in the copy below, the wrap goes back to 2.
    fromStart.start = 2;
    fromStart.loops = 1;
    fromStart.loopFromStart = 1;
    CkMotionEntry fromStartFrame = fromStart;
    fromStartFrame.loopFromStart = 0;
    // A backward pass that loops wraps instead of showing frame 0, so it gives 3, 2, 1 and then 3
    // again. Only the last pass goes on to 0 and stays there.
    CkMotionEntry backLoops = Entry(1, -1);
    backLoops.loops = 1;
    CkMotionEntry cell = Entry(0);
    cell.subMotion = 7;
    CkMotionEntry halfSpeed = Entry(1, 0.5f);
    struct Case {
        const char* name;
        uint32_t type;
        CkMotionEntry entry;
        std::vector<float> frames;
        size_t messages;
    };
    // Going forward the end is exclusive: with start 1 and end 4 the last frame shown is 3, which
    // is then held. A wait repeats that last frame, so a loop wait of 2 shows frame 3 three times
    // before the wrap.
    const Case cases[] = {
        {"forward once", 0, Entry(0), {0, 1, 2, 3, 4, 5, 5, 5}, 1},
        {"two wraps: three plays", 0, twoWraps, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 3}, 3},
        {"loop wait holds a frame before the end", 0, loopWait, {0, 1, 2, 3, 3, 3, 0, 1, 2, 3, 3}, 2},
        {"end wait", 0, endWait, {0, 1, 2, 3, 3, 3, 3, 3}, 1},
        {"backward from the last frame to 0", 0, Entry(0, -1), {5, 4, 3, 2, 1, 0, 0, 0}, 1},
        {"start and end frames", 0, part, {1, 2, 3, 3, 3}, 1},
        {"wraps to the motion's start", 0, fromStart, {2, 3, 0, 1, 2, 3, 3}, 2},
        {"wraps to the start frame", 0, fromStartFrame, {2, 3, 2, 3, 3}, 2},
        {"backward loops", 0, backLoops, {3, 2, 1, 3, 2, 1, 0, 0}, 2},
        {"half speed", 0, halfSpeed, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3}, 1},
        {"camera", 5, Entry(2), {0, 1, 2, 3, 4, 4}, 1},
        {"cell sprite of 3 frames", 4, cell, {0, 1, 2, 2}, 1},
        {"light: no frames", 7, Entry(0), {0, -1, -1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_acmMessages.clear();
        // The cell case takes its length from this count, not from resource 0: it stops at frame 2
        // although that motion has 6 frames.
        h->Spangle().cellFrames = 3;
        // The check below wants exactly one attachment, which also proves that a motion is
        // attached when its entry starts and not again on every update or wrap.
        h->Spangle().attached.clear();
        ASSERT_TRUE(h->Load(c.type, {AcmMotionRecord(500, CkMotionSetBlock(OneEntry(c.entry)))}));
        // The length of the expected list sets the number of updates, so each list must run far
        // enough for the entry to be over, or the Finished check below fails.
        EXPECT_EQ(c.frames, Frames(int(c.frames.size())));
        EXPECT_TRUE(Motion().Finished());
        EXPECT_FALSE(Motion().Failed());
        EXPECT_EQ(c.messages, g_acmMessages.size());
        EXPECT_EQ(c.entry.subMotion, h->Spangle().sub);
        if (c.type == 4) {
            EXPECT_EQ(7, h->Spangle().action);
        }
        if (c.type == 0 || c.type == 5) {
            ASSERT_EQ(1u, h->Spangle().attached.size());
            EXPECT_EQ(h->Resource(c.entry.resource), h->Spangle().attached[0]);
        }
    }
}

// Loop and entry ends send kind 3 with the module's time and the block's values.
TEST_F(AcmMotionTest, LoopMessagesCarryTheModulesTime)
{
    CkMotionEntry e = Entry(1);
    e.loops = 1;
    CkMotionSet s = OneEntry(e);
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(500, CkMotionSetBlock(s), 1.0f)}));
    // Own time starts at 0, so nine updates end at own time 8, just far enough for the last
    // message. The time sent counts from the window's start: 4 - 1 = 3 for the wrap and 8 - 1 = 7
    // for the end.
    Frames(9);
    ASSERT_EQ(2u, g_acmMessages.size());
    // The window opens at own time 1: the wrap comes at own time 4, the end at 8.
    const float times[2] = {3, 7};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(3u, g_acmMessages[i].kind);
        EXPECT_FLOAT_EQ(times[i], g_acmMessages[i].time);
        EXPECT_EQ(11, g_acmMessages[i].a);
        EXPECT_EQ(22, g_acmMessages[i].b);
    }
    // The same loop plays again with only the message switch off, so an empty list shows that the
    // wrap and the end both respect it.
    s.message = 0;
    g_acmMessages.clear();
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(500, CkMotionSetBlock(s))}));
    Frames(9);
    EXPECT_TRUE(g_acmMessages.empty());
}

// A time source starts the entry where that much time of play would be, and can
// count the loops that time has used up.
TEST_F(AcmMotionTest, StartOffsetsByTimeSource)
{
    struct Case {
        const char* name;
        uint32_t resource;
        float speed, start, end;
        int32_t loops;
        uint32_t source, elapsed;
        float timer;
        float frame;
        int32_t loopsLeft;
    };
    // Forward, 14 units of play in 6 frames are two full passes and frame 2, and counting turns 5
    // loops into 3. At speed 2, a timer of 4 gives 8 frames, one pass and frame 2. A backward pass
    // is 5 steps long, as a wrap skips frame 0, so 13 is two passes and 3 steps down from 5, again
    // frame 2. When more loops have passed than were left, the entry starts on its last frame with
    // 0 left.
    const Case cases[] = {
        {"no source", 0, 1, -1, -1, 5, 0, 1, 14, 0, 5},
        {"branch timer", 0, 1, -1, -1, 5, 1, 0, 14, 2, 5},
        {"elapsed loops counted", 0, 1, -1, -1, 5, 1, 1, 14, 2, 3},
        {"more loops elapsed than left", 0, 1, -1, -1, 1, 1, 1, 14, 5, 0},
        {"endless loops with counting", 0, 1, -1, -1, -1, 1, 1, 3, 5, 0},
        {"double speed", 0, 2, -1, -1, 5, 1, 1, 4, 2, 4},
        {"backward", 0, -1, -1, -1, 5, 1, 1, 13, 2, 3},
        {"emission time", 0, 1, -1, -1, 5, 2, 1, 14, 0, 3},
        // No place to wrap to: the frame stays, no loop counts as elapsed, and the
        // first update wraps in place.
        {"loop of no length keeps the frame", 0, 1, 0, 0, 2, 1, 1, 14, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkMotionEntry e = Entry(c.resource, c.speed);
        e.start = c.start;
        e.end = c.end;
        e.loops = c.loops;
        e.timeSource = c.source;
        e.countElapsed = c.elapsed;
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(500, CkMotionSetBlock(OneEntry(e)))}));
        // The entry starts in the first update and reads its time source there, so the timer must
        // be set before that Frame.
        h->Branch().timer = c.timer;
        h->Frame(1.0f);
        EXPECT_FLOAT_EQ(c.frame, h->Spangle().frame);
        EXPECT_EQ(c.loopsLeft, Motion().m_loopsLeft);
    }
}

// Three entries of two frames each: which ones play, in what order, and when the
// module is finished.
TEST_F(AcmMotionTest, SelectionAndRepeats)
{
    const uint16_t emit = 5;
    // Random source 0: the easy table at the module's time (the entry changes at own
    // times 0, 1, 3, 5, ...) plus the emission index.
    std::vector<uint32_t> random;
    // An entry lasts two updates and its successor is chosen in the second of them, which is why
    // the draws after the first fall on odd times. With emission index 5 they read table places 5,
    // 6, 8, 10 and 12; the mask wraps the index at 256.
    for (int t : {0, 1, 3, 5, 7}) {
        random.push_back(uint32_t(effrndtable[(t + emit) & 0xFF]) % 3);
    }
    struct Case {
        const char* name;
        uint32_t selection;
        int32_t repeats;
        std::vector<uint32_t> order; // entries started, in order
        bool finished;
        size_t messages;
    };
    const Case cases[] = {
        {"in order once", 0, 0, {0, 1, 2}, true, 3},
        {"in order twice", 0, 1, {0, 1, 2, 0, 1, 2}, true, 6},
        {"in order for ever", 0, -1, {0, 1, 2, 0, 1}, false, 5},
        {"random at every change", 1, 0, random, false, 5},
        {"random once and stay", 2, 0, {random[0]}, false, 0},
        {"other selections stay on entry 0", 9, 0, {0, 0, 0, 0, 0}, false, 5},
    };
    // Resource 2 is left out because it is a camera motion, which fails the module on a model
    // leaf.
    const uint32_t resources[3] = {0, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkMotionSet s;
        s.selection = c.selection;
        s.repeats = c.repeats;
        s.message = 1;
        for (uint32_t r : resources) {
            CkMotionEntry e = Entry(r);
            e.end = 2;
            s.entries.push_back(e);
        }
        h->Spangle().attached.clear();
        g_acmMessages.clear();
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(500, CkMotionSetBlock(s))}));
        // The first entry is picked in the first update, so the emission index has to be in place
        // before it.
        h->leaf.emitIndex = emit;
        // Each entry plays frames 0 and 1, so two updates cover one entry of the expected order.
        const size_t updates = c.order.size() * 2;
        for (size_t i = 0; i < updates; ++i) h->Frame(1.0f);
        std::vector<SpkEssenceBase*> want;
        for (uint32_t i : c.order) want.push_back(h->Resource(resources[i]));
        // A sequence that goes on has already attached its next entry in the last update, so the
        // list may be longer than expected and is cut before the comparison.
        ASSERT_GE(h->Spangle().attached.size(), want.size());
        h->Spangle().attached.resize(want.size());
        EXPECT_EQ(want, h->Spangle().attached);
        EXPECT_EQ(c.finished, Motion().Finished());
        EXPECT_EQ(c.messages, g_acmMessages.size());
        if (c.selection == 2) {
            EXPECT_EQ(1.0f, h->Spangle().frame); // held before the end
        }
    }
}

// A model entry with sub-motion 0 blends from the motion before it; the blend's
// frame and rate go to the drawable with the link bit until the rate passes 1.
TEST_F(AcmMotionTest, BlendsBetweenModelMotions)
{
    struct Case {
        const char* name;
        float value;
        uint32_t sub;
        float linkFrame;
        std::vector<float> rates;
    };
    // The rate starts at 0 and moves by one over the value. A value of 4 gives steps of 0.25 up to
    // 1; a value of -1 gives steps of -1, so the rate never passes 1 and the link bit stays set.
    const Case cases[] = {
        {"four updates long, held at 4", 4, 0, 4, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"held at the new motion's count", -1, 0, 4, {0, -1, -2, -3, -4}},
        {"no blend for another sub-motion", 4, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkMotionSet s;
        s.blend = 1;
        s.blendValue = c.value;
        for (uint32_t r : {0u, 1u}) {
            // With end 2 the first entry is over in the second update, and the second entry starts
            // there. That is update 0 of the loop below, where the first link with rate 0 is
            // expected.
            CkMotionEntry e = Entry(r);
            e.end = 2;
            e.subMotion = c.sub;
            s.entries.push_back(e);
        }
        h->Spangle().links.clear();
        h->Spangle().m_drawFlags = 0;
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(500, CkMotionSetBlock(s))}));
        h->Frame(1.0f);
        EXPECT_TRUE(h->Spangle().links.empty()) << "no blend into the first motion";
        std::vector<float> rates;
        for (int i = 0; i < 5; ++i) {
            h->Frame(1.0f);
            // Cleared in the update whose rate passes 1.
            const bool linked = !c.rates.empty() && !(c.value > 0 && i == 4);
            EXPECT_EQ(linked, (h->Spangle().m_drawFlags & SPK_DRAW_LINK_MOTION) != 0) << i;
        }
        for (const auto& link : h->Spangle().links) {
            EXPECT_EQ(c.linkFrame, link.first);
            rates.push_back(link.second);
        }
        EXPECT_EQ(c.rates, rates);
        // One more update tells the two kinds apart: a blend that has passed 1 adds no further
        // link, while the one with a negative step adds another.
        h->Frame(1.0f);
        EXPECT_EQ(c.value > 0 ? c.rates.size() : c.rates.size() + 1, h->Spangle().links.size());
    }
}

TEST_F(AcmMotionTest, ControlCallsRestartAndOverwrite)
{
    CkMotionSet s;
    for (uint32_t r : {0u, 1u, 3u}) s.entries.push_back(Entry(r));
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(500, CkMotionSetBlock(s))}));
    h->Frame(1.0f);
    h->Frame(1.0f);
    _acmMotionSet& m = Motion();
    h->Spangle().attached.clear();
    // A refused index must leave everything as it was: the entry, the attached motion and the
    // frame, which stands at 2 after two updates.
    m.ControlCallback(0, 3); // past the list: refused
    m.ControlCallback(0, -1);
    EXPECT_EQ(0u, m.m_entryIndex);
    EXPECT_TRUE(h->Spangle().attached.empty());
    EXPECT_EQ(2.0f, m.m_frame);
    // An accepted index takes effect inside the call: the motion is attached and frame 0 reaches
    // the drawable without waiting for an update.
    m.ControlCallback(0, 2);
    EXPECT_EQ(2u, m.m_entryIndex);
    ASSERT_EQ(1u, h->Spangle().attached.size());
    EXPECT_EQ(h->Resource(3), h->Spangle().attached[0]);
    EXPECT_EQ(0.0f, h->Spangle().frame);
    // The call takes an int, so a float travels as its raw bits. Copying them with memcpy keeps
    // the value; a plain conversion would cut 6.5 down to 6.
    int bits;
    const float frame = 6.5f, speed = -0.5f;
    std::memcpy(&bits, &frame, 4);
    m.ControlCallback(1, bits);
    std::memcpy(&bits, &speed, 4);
    m.ControlCallback(2, bits);
    // Command 3 must change nothing that the checks below see.
    m.ControlCallback(3, 0);
    // The update hands out the frame first and moves it afterwards, so the drawable gets 6.5 and
    // the module is left at 6.5 - 0.5 = 6.
    h->Frame(1.0f);
    EXPECT_EQ(6.5f, h->Spangle().frame);
    EXPECT_EQ(6.0f, m.m_frame);
}

// Whatever the module cannot play fails it alone: it hands nothing to the drawable.
TEST_F(AcmMotionTest, MotionSetFailures)
{
    CkMotionSet empty;
    struct Case {
        const char* name;
        uint32_t type;
        CkMotionSet set;
        std::vector<uint32_t> list2;
        bool atConstruction;
    };
    // Only the empty list is found out when the module is built. The other cases depend on the
    // leaf type and its resource lists and show up in the first update, so Failed is checked both
    // before and after the Frame calls.
    const Case cases[] = {
        {"no entries", 0, empty, {0, 1, 2, 3}, true},
        {"resource past list 2", 0, OneEntry(Entry(4)), {0, 1, 2, 3}, false},
        {"a camera motion on a model leaf", 0, OneEntry(Entry(2)), {0, 1, 2, 3}, false},
        {"a model motion on a camera leaf", 5, OneEntry(Entry(0)), {0, 1, 2, 3}, false},
        {"a primitive leaf", 8, OneEntry(Entry(0)), {0, 1, 2, 3}, false},
        {"cell sprite past list 1", 4, OneEntry(Entry(0)), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A cell sprite looks its resource up in list 1, so that case gets an empty one; the
        // others get a full list so that nothing but the named cause can fail them.
        const std::vector<uint32_t> list1 = c.type == 4 ? std::vector<uint32_t>{} : std::vector<uint32_t>{0, 1, 2, 3};
        ASSERT_TRUE(h->Load(c.type, {AcmMotionRecord(500, CkMotionSetBlock(c.set))}, list1, c.list2));
        EXPECT_EQ(c.atConstruction, Motion().Failed());
        h->Spangle().frameSets = 0;
        h->Spangle().attached.clear();
        for (int i = 0; i < 3; ++i) h->Frame(1.0f);
        EXPECT_TRUE(Motion().Failed());
        EXPECT_EQ(0, h->Spangle().frameSets);
        EXPECT_TRUE(h->Spangle().attached.empty());
    }
    // A record without a block.
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(500, nullptr)}));
    EXPECT_TRUE(Motion().Failed());
}

TEST_F(AcmMotionTest, AfterTheWindowTheSequenceEndsUnlessKept)
{
    // An endless entry cannot finish by itself, so a finished sequence can only come from the
    // window closing. That is expected for ACD_MOM_KEEP_CALLING alone, not with both flags and not
    // with none.
    CkMotionEntry e = Entry(0);
    e.loops = -1;
    for (uint32_t flags : {0u, ACD_MOM_KEEP_CALLING, ACD_MOM_KEEP_CALLING | ACD_MOM_KEEP_AFFECTION}) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(500, CkMotionSetBlock(OneEntry(e)), 0, 3, flags)}));
        Frames(6);
        EXPECT_EQ(flags == ACD_MOM_KEEP_CALLING, Motion().Finished());
    }
}

// --- Model motion set ---------------------------------------------------------------

CkModelMotionSet OneMotion(const CkModelMotionEntry& e)
{
    CkModelMotionSet s;
    s.entries = {e};
    s.message = 1;
    s.messageA = 5;
    s.messageB = 6;
    return s;
}

CkModelMotionEntry MotionEntry(uint32_t motion, int32_t loops = 0)
{
    CkModelMotionEntry e;
    e.motion = motion;
    e.loops = loops;
    return e;
}

TEST_F(AcmMotionTest, ModelMotionSetFramesBySentStartAndSpeed)
{
    CkModelMotionEntry waits = MotionEntry(1, 1);
    waits.loopWait = 1;
    waits.endWait = 2;
    CkModelMotionEntry part = MotionEntry(0);
    part.end = 3;
    struct Case {
        const char* name;
        CkModelMotionEntry entry;
        float start;              // sent before the first update
        std::vector<float> speed; // sent before each update; then the default 1
        std::vector<float> frames; // the module's frame after each update
        size_t messages;
    };
    // A wrap sends no message here, unlike in the motion set, so the loop cases expect only the
    // one at the end. A start of 9 in a motion of 4 frames wraps to 1, and the first update moves
    // it to 2. A last step that would pass the end stops on it: 5.5 goes to 6, not 6.5.
    const Case cases[] = {
        {"once at the default speed", MotionEntry(1), 0, {}, {1, 2, 3, 4}, 1},
        {"a loop", MotionEntry(1, 1), 0, {}, {1, 2, 3, 0, 1, 2, 3, 4}, 1},
        {"waits", waits, 0, {}, {1, 2, 3, 3, 0, 1, 2, 3, 3, 3, 4}, 1},
        {"sent speed", MotionEntry(0), 0, {2, 0.5f, 0.5f, 2}, {2, 2.5f, 3, 5, 6}, 1},
        {"sent start frame", MotionEntry(0), 3.5f, {}, {4.5f, 5.5f, 6}, 1},
        {"sent start past the end wraps", MotionEntry(1), 9, {}, {2, 3, 4}, 1},
        {"end frame", part, 0, {}, {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_acmMessages.clear();
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(501, CkModelMotionSetBlock(OneMotion(c.entry)))}));
        _ackMomBase* m = h->modules[0];
        std::vector<float> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            if (i == 0) m->SetExternControlParam(0, c.start);
            // A sent speed holds for one update only. In the case with four sent values the fifth
            // update moves by the default 1, from 5 to 6.
            if (i < c.speed.size()) m->SetExternControlParam(1, c.speed[i]);
            h->Frame(1.0f);
            // Unlike the drawable's frame this one has already been moved by the update, so the
            // lists begin one step past the start and can reach the full frame count.
            frames.push_back(static_cast<_acmModelMotionSet*>(m)->m_frame);
        }
        EXPECT_EQ(c.frames, frames);
        // The drawable has the frame the last update began with.
        EXPECT_EQ(frames[frames.size() - 2], h->Spangle().frame);
        EXPECT_TRUE(static_cast<_acmModelMotionSet*>(m)->Finished());
        ASSERT_EQ(c.messages, g_acmMessages.size());
        EXPECT_EQ(3u, g_acmMessages[0].kind);
        EXPECT_EQ(5, g_acmMessages[0].a);
        EXPECT_EQ(6, g_acmMessages[0].b);
    }
}

// Real senders and receivers in one leaf: an Add sender drives the motion's speed, a
// Normal sender after it feeds the time rate, whose rate then scales every module's
// step, the senders' own time included.
TEST_F(AcmMotionTest, SendersSteerTheMotionSpeedAndTheTimeRateInOneLeaf)
{
    // The sender classes have to be known to the harness before Load, which builds the modules
    // from the records' ids.
    for (const AcmModuleClass& c : kAcmSendParamClasses) h->AddModule(c.setUp, c.getId);
    CkSendParam speed;
    speed.id = 701;
    speed.numbers = {1};
    speed.value = 2.0f; // per unit of the sender's own time
    CkSendParam rate;
    rate.id = 700;
    rate.numbers = {0};
    rate.value = 0.5f;
    // Record order matters: each sender stands before its receiver, so a value is used in the same
    // frame it was sent. The motion is therefore module 1.
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(701, CkSendParamBlock(speed)),
                            AcmMotionRecord(501, CkModelMotionSetBlock(OneMotion(MotionEntry(3)))),
                            AcmMotionRecord(700, CkSendParamBlock(rate)), AcmMotionRecord(650, nullptr)}));
    const auto* motion = static_cast<const _acmModelMotionSet*>(h->modules[1]);
    // Frame 1 updates at step 1 with the sender's time at 0: speed 0. The rate is in
    // force from the passes after the time rate's update on, so every later step is
    // 0.5: the sender's time 0.5, 1, 1.5, 2 sends 1, 2, 3, 4 and the motion moves by
    // half of each.
    const float frames[] = {0.0f, 0.5f, 1.5f, 3.0f, 5.0f};
    // The sums behind the list: 1 * 0.5 = 0.5, then 2 * 0.5 more makes 1.5, 3 * 0.5 more makes 3
    // and 4 * 0.5 more makes 5.
    for (size_t i = 0; i < std::size(frames); ++i) {
        h->Frame(1.0f);
        EXPECT_EQ(frames[i], motion->m_frame) << "frame " << i + 1;
        EXPECT_EQ(0.5f, h->leaf.localRate) << "frame " << i + 1;
        EXPECT_NE(0, h->leaf.flags & ACK_LEAF_LOCAL_RATE) << "frame " << i + 1;
    }
}

// The translation sits in elements 12 to 14, the same places the carry tests read the leaf's
// position from.
SpMatrix Translation(float x, float y, float z)
{
    SpMatrix m;
    SpkMatrixUnit(&m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// The leaf travels by the carried node's movement at every loop end and at the
// entry's end: node 2 of the drawable lies at (0.5, 0.25, 1) per frame.
TEST_F(AcmMotionTest, ModelMotionSetCarriesTheLeafAlongANode)
{
    struct Case {
        const char* name;
        uint32_t positionMode, rotationMode;
        float expect[3]; // the leaf's place after one pass of 4 frames
    };
    // One pass runs from frame 0 to frame 3, so the node itself moves 3 * (0.5, 0.25, 1) = (1.5,
    // 0.75, 3). A fixed axis takes its part of (-2, 7, 10) instead, as the movement of each pass.
    const Case cases[] = {
        {"node as it is", 0, 0, {1.5f, 0.75f, 3}},
        {"fixed x", 1, 0, {-2, 0.75f, 3}},
        {"fixed y", 2, 0, {1.5f, 7, 3}},
        {"fixed z: x and y from the node", 3, 0, {1.5f, 0.75f, 10}},
        {"fixed x and y", 4, 0, {-2, 7, 3}},
        {"fixed x and z", 5, 0, {-2, 0.75f, 10}},
        {"fixed y and z", 6, 0, {1.5f, 7, 10}},
        {"no translation", 7, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkModelMotionEntry e = MotionEntry(1, 2);
        e.positionMode = c.positionMode;
        e.rotationMode = c.rotationMode;
        e.position[0] = -2;
        e.position[1] = 7;
        e.position[2] = 10;
        CkModelMotionSet s = OneMotion(e);
        s.carry = 1;
        s.node = 2;
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(501, CkModelMotionSetBlock(s))}));
        // Any node other than 2 stays at the origin, so carrying the wrong one shows up as no
        // movement.
        h->Spangle().nodeAt = [](unsigned int node, float f) {
            return node == 2 ? Translation(0.5f * f, 0.25f * f, f) : Translation(0, 0, 0);
        };
        // The parent's x of 100 must be added once, while the carried movement adds up per pass:
        // the plain node case gives 101.5, 103 and 104.5.
        const SpMatrix parent = Translation(100, 0, 0);
        // Three passes (two loops and the end); the leaf moves after each.
        for (int pass = 1; pass <= 3; ++pass) {
            SpMatrix m;
            for (int i = 0; i < 4; ++i) m = h->Frame(1.0f, &parent);
            EXPECT_NEAR(100 + pass * c.expect[0], m.m[12], 1e-4) << pass;
            EXPECT_NEAR(pass * c.expect[1], m.m[13], 1e-4) << pass;
            EXPECT_NEAR(pass * c.expect[2], m.m[14], 1e-4) << pass;
        }
        const SpMatrix after = h->Frame(1.0f, &parent);
        EXPECT_NEAR(100 + 3 * c.expect[0], after.m[12], 1e-4) << "no movement once ended";
    }
    h->Spangle().nodeAt = nullptr;
}

// The carried rotation: the node's heading and pitch, some replaced by the entry's
// fixed angles. A node pitched down 30 degrees and headed 90 degrees round y.
TEST_F(AcmMotionTest, ModelMotionSetCarriesTheNodesDirection)
{
    SpMatrix node;
    SpkMatrixUnit(&node);
    // Angles are whole numbers with 65536 to the full turn, so 16384 is 90 degrees and one degree
    // is about 182.04.
    SpkMatrixRotateY(&node, 16384);
    SpkMatrixRotateX(&node, int(30 * 182.04445f));
    SpVector dir;
    SpVector z{};
    z.z = 1;
    // The turned z axis is enough to compare directions: its y shows the pitch, and the angle
    // between its x and z shows the heading. A turn round z leaves this axis alone, so fixing only
    // z must keep both.
    SpkMatrixCalcVector(&dir, &node, &z);
    struct Case {
        const char* name;
        uint32_t mode;
        int32_t fixed[3];
        bool keepsPitch, keepsHeading;
    };
    const Case cases[] = {
        {"all from the node", 0, {0, 0, 0}, true, true},
        {"fixed x", 1, {0, 0, 0}, false, true},
        {"fixed y", 2, {0, 0, 0}, true, false},
        {"fixed z only", 3, {0, 0, 0}, true, true},
        {"fixed x and y", 4, {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkModelMotionEntry e = MotionEntry(1);
        e.rotationMode = c.mode;
        // Mode 7 carries no translation, which leaves only the rotation to look at.
        e.positionMode = 7;
        CkModelMotionSet s = OneMotion(e);
        s.carry = 1;
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(501, CkModelMotionSetBlock(s))}));
        h->Spangle().nodeAt = [node](unsigned int, float) { return node; };
        SpMatrix m;
        // Four updates play the motion once without loops, and the node's direction is carried
        // over at that end.
        for (int i = 0; i < 4; ++i) m = h->Frame(1.0f);
        SpVector got;
        SpkMatrixCalcVector(&got, &m, &z);
        EXPECT_NEAR(c.keepsPitch ? dir.y : 0.0f, got.y, 2e-3);
        const double heading = std::atan2(double(got.x), double(got.z));
        EXPECT_NEAR(c.keepsHeading ? M_PI / 2 : 0.0, heading, 2e-3);
    }
    h->Spangle().nodeAt = nullptr;
}

TEST_F(AcmMotionTest, ModelMotionSetBlendsAndFails)
{
    CkModelMotionSet s;
    s.blend = 1;
    s.blendLength = 2;
    s.blendFrame = -1;
    for (uint32_t r : {0u, 1u}) {
        CkModelMotionEntry e = MotionEntry(r);
        e.end = 2;
        s.entries.push_back(e);
    }
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(501, CkModelMotionSetBlock(s))}));
    // The first motion takes two updates and the blend begins in the second, so five updates leave
    // room for more than three links. A length of 2 makes steps of 0.5, and the list stops once
    // the rate has reached 1.
    for (int i = 0; i < 5; ++i) h->Frame(1.0f);
    // The old motion (6 frames) is held at its last frame while the rate grows.
    const std::vector<std::pair<float, float>> links = {{6, 0}, {6, 0.5f}, {6, 1}};
    EXPECT_EQ(links, h->Spangle().links);

    struct Fail {
        const char* name;
        uint32_t type;
        uint32_t motion;
    };
    for (const Fail& f : {Fail{"camera leaf", 5, 2}, Fail{"motion past list 2", 0, 4}, Fail{"camera motion", 0, 2}}) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(h->Load(f.type, {AcmMotionRecord(501, CkModelMotionSetBlock(OneMotion(MotionEntry(f.motion))))}));
        // A failed module must leave the leaf where its parent puts it, so the matrix is compared
        // byte for byte with a parent that is not the unit matrix.
        const SpMatrix parent = Translation(1, 2, 3);
        const SpMatrix m = h->Frame(1.0f, &parent);
        EXPECT_TRUE(static_cast<_acmLeafModule*>(h->modules[0])->Failed());
        EXPECT_EQ(0, std::memcmp(&parent, &m, sizeof m));
    }
}

// --- Model set, motion frame set, time rate, detach ---------------------------------

TEST_F(AcmMotionTest, ModelSetAttachesTheChosenModel)
{
    struct Case {
        const char* name;
        CkModelSet set;
        bool fails;
        uint32_t index; // when not random
    };
    // The block holds index, mode and interval. Mode 1 draws among index + 1 values, so {2, 1, 0}
    // can only hit the three models, while {9, 1, 0} can draw up to 9 and miss them.
    const Case cases[] = {
        {"fixed index", {2, 0, 0}, false, 2},
        {"other modes keep index 0", {2, 7, 0}, false, 0},
        {"index past the list", {3, 0, 0}, true, 0},
        {"random below 3", {2, 1, 0}, false, 99},
        {"random past the list", {9, 1, 0}, true, 99},
    };
    // A seed whose first draw below 10 falls past the list of 3.
    unsigned int pastSeed = 1;
    // The sequence behind a seed differs between C libraries, so a fitting seed is searched for at
    // run time instead of being written down.
    for (;; ++pastSeed) {
        std::srand(pastSeed);
        if (SpkRandomI(10) >= 3) break;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->Spangle().attached.clear();
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(230, CkModelSetBlock(c.set))}, {0, 1, 3}));
        const unsigned int seed = c.fails ? pastSeed : 3;
        std::srand(seed);
        h->Frame(1.0f);
        auto& m = *static_cast<_acmModelSet*>(h->modules[0]);
        const uint32_t index = m.m_index;
        if (c.set.mode == 1) {
            // Seeding again with the same value repeats the module's draw, which gives the
            // expected index. This holds only while the module's draw is the first one after the
            // seed.
            std::srand(seed);
            EXPECT_EQ(SpkRandomI(c.set.index + 1), index);
        }
        EXPECT_EQ(c.fails, m.Failed());
        if (c.fails) {
            EXPECT_TRUE(h->Spangle().attached.empty());
            continue;
        }
        if (c.index != 99) {
            EXPECT_EQ(c.index, index);
        }
        // The index counts places in the leaf's list {0, 1, 3}, not resource numbers, so index 2
        // means resource 3.
        const SpkEssenceBase* want[3] = {h->Resource(0), h->Resource(1), h->Resource(3)};
        ASSERT_EQ(1u, h->Spangle().attached.size());
        EXPECT_EQ(want[index], h->Spangle().attached[0]);
        // Here the first argument is the index itself, not a command as in the motion set, and an
        // index past the list falls back to 0 instead of being refused.
        m.ControlCallback(1, 0);
        EXPECT_EQ(1u, m.m_index);
        m.ControlCallback(3, 0);
        EXPECT_EQ(0u, m.m_index);
        EXPECT_EQ(1u, h->Spangle().attached.size()) << "a control call attaches nothing";
    }
    // Without models, or on another leaf type, the module fails.
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(230, CkModelSetBlock({0, 0, 0}))}, {}));
    h->Frame(1.0f);
    EXPECT_TRUE(static_cast<_acmModelSet*>(h->modules[0])->Failed());
    ASSERT_TRUE(h->Load(5, {AcmMotionRecord(230, CkModelSetBlock({0, 0, 0}))}));
    h->Frame(1.0f);
    EXPECT_TRUE(static_cast<_acmModelSet*>(h->modules[0])->Failed());
}

// Mode 2 draws again each time the interval has passed, and attaches only a change.
TEST_F(AcmMotionTest, ModelSetRedrawsEveryInterval)
{
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(230, CkModelSetBlock({3, 2, 3}))}));
    std::srand(11);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(SpkRandomI(4));
    // The expected draws were taken in advance, so the seed is set once more to let the module
    // meet the same sequence. Both seeds come after Load, so nothing drawn while loading can shift
    // it.
    std::srand(11);
    std::vector<SpkEssenceBase*> want;
    // No draw can equal this start value, so the first one always counts as a change.
    uint32_t last = ~0u;
    for (int frame = 0; frame < 10; ++frame) {
        h->Frame(1.0f);
        // Draws at the first update and then at updates 3, 6 and 9.
        const int draw = frame == 0 ? 0 : frame % 3 == 2 ? frame / 3 + 1 : -1;
        // Frames 0, 2, 5 and 8 use draws 0 to 3; a draw equal to the one before adds nothing to
        // the expected list.
        if (draw >= 0 && draws[draw] != last) {
            want.push_back(h->Resource(draws[draw]));
            last = draws[draw];
        }
    }
    EXPECT_EQ(want, h->Spangle().attached);
}

TEST_F(AcmMotionTest, MotionFrameSetDrivesTheFrame)
{
    struct Case {
        const char* name;
        float speed, start, end;
        std::vector<float> frames;
    };
    // The speed is added before the frame is handed out, so start 3 with speed 2 first shows 5.
    // The end only stops the movement and does not clip it: 9 is the first value past 8, and it
    // stays at 9.
    const Case cases[] = {
        {"no end: for ever", 2, 3, -1, {5, 7, 9, 11, 13}},
        {"stops once reached", 2, 3, 8, {5, 7, 9, 9, 9}},
        {"backward to its end", -1, 3, 1, {2, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(502, CkMotionFrameSetBlock(c.speed, c.start, c.end))}));
        EXPECT_EQ(c.frames, Frames(5));
    }
}

// The time rate follows what is sent to it this frame; with nothing sent the leaf's
// time stands still; a later module of the leaf steps at that rate.
TEST_F(AcmMotionTest, TimeRateFollowsTheSentValue)
{
    h->AddModule(AckLogProbe::SetUp, AckLogProbe::GetId);
    std::string log;
    g_ackProbe.log = &log;
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(650, nullptr), AcmMotionRecord(kAckLogProbeId, nullptr)}));
    h->Frame(1.0f); // the probe's first step: rate not in force yet
    struct Step {
        std::vector<float> sent;
        float rate;
        bool inForce;
        const char* probe;
    };
    // Values sent in one frame are added up and used once, so 0.25 and 1 give 1.25 and the next
    // frame starts from nothing. The negative case follows a rate of 0, which is why 0 is what it
    // leaves. The last number in each probe entry is the step the probe was given.
    const Step steps[] = {
        {{0.5f}, 0.5f, true, "U:0:0.5 D:0:0.5 "},
        {{0.25f, 1.0f}, 1.25f, true, "U:0:1.25 D:0:1.25 "},
        {{}, 0.0f, true, "U:0:0 D:0:0 "},
        {{-1.0f}, 0.0f, true, "U:0:0 D:0:0 "}, // a negative sum leaves the rate
        {{2.0f}, 2.0f, true, "U:0:2 D:0:2 "},
    };
    for (const Step& s : steps) {
        for (float v : s.sent) h->modules[0]->SetExternControlParam(0, v);
        h->modules[0]->SetExternControlParam(1, 9.0f); // ignored
        log.clear();
        h->Frame(1.0f);
        EXPECT_EQ(s.rate, h->leaf.localRate);
        EXPECT_EQ(s.inForce, (h->leaf.flags & ACK_LEAF_LOCAL_RATE) != 0);
        EXPECT_EQ(s.probe, log);
    }
    // The global probe must let go of the log before this local string goes out of scope, or a
    // later probe would write into a destroyed one.
    g_ackProbe.log = nullptr;
    // The module is deleted by hand to see what its destructor does to the leaf, which is still
    // alive. The pointer then has to leave the list, or the harness would be left holding a dead
    // module.
    delete h->modules[0];
    h->modules.erase(h->modules.begin());
    EXPECT_EQ(0, h->leaf.flags & ACK_LEAF_LOCAL_RATE) << "the destructor hands the leaf its own time back";
}

TEST_F(AcmMotionTest, DetachCoordinateAtItsTime)
{
    struct Case {
        const char* name;
        float time;
        uint32_t counter;
        float windowStart;
        int update; // the update (from 1) after which the leaf is detached
    };
    // Update n runs at own time n - 1, so own time 3 is reached in update 4. A window starting at
    // 2 shifts that to 2 + 3 = 5 and so to update 6.
    const Case cases[] = {
        {"time 0, own time", 0, 0, 0, 1},
        {"own time 3", 3, 0, 0, 4},
        {"own time from a late window", 3, 0, 2, 6},
        {"branch timer 4", 4, 1, 0, 5},
        {"emission time 1", 1, 2, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(602, CkDetachCoordinateBlock(c.time, c.counter), c.windowStart)}));
        int detachedAt = 0;
        // Stops at the first update that shows the flag. If the leaf never detaches, the result
        // stays 0, which matches no case; eight updates reach past the latest expected one, 6.
        for (int i = 1; i <= 8 && !detachedAt; ++i) {
            h->Frame(1.0f);
            if (h->leaf.flags & ACK_LEAF_DETACHED) detachedAt = i;
        }
        EXPECT_EQ(c.update, detachedAt);
        EXPECT_TRUE(static_cast<_acmLeafModule*>(h->modules[0])->Finished());
    }
}

} // namespace
