/*
 * Checks the framework's whole life inside one caller-supplied block: computing its size, laying
 * out areas and guards, starting and closing the services, and running the per-frame pools,
 * notifications, callbacks, heap and context. Most tests take a configuration, build a Block of
 * the computed size, call HySystemInit, probe the accessors or the global work record, and end
 * with HySystemFinish while the block still exists. The state is global to the process, so a test
 * that skips the finish or leaves a table replaced would affect the next one. Service order and
 * failures are observed by swapping the service table for stubs that log their names.
 */
#include <gtest/gtest.h>

#include "graphics/HyNnObject.h"
#include "graphics/HyNotify.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HySystem.h"
#include "graphics/HySystemServices.h"
#include "graphics/SorvikApplication.h"
#include "nnlib/Print/nnPrint.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyCountingContainer.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/HyNotifyCapture.h"
#include "tools/contentkit/formats/CkNnImage.h"

#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<HyNotifyCapture::Row>;

char kTitle[] = "framework";

// The defaults a SorvikApplication starts with (display 640 x 480, vertex pool 0).
HySystemConfigure SorvikDefaults()
{
    // A short-lived application is enough to obtain its defaults; the configuration is returned by
    // value, so it outlives it.
    SorvikApplication app(kTitle, 640, 480, 640, 480, 60, 0, nullptr);
    return app.m_hySystemConfigure;
}

// A 64-aligned block of the configuration's size, freed at the end.
class Block {
public:
    // Asks the framework for the size instead of fixing one, so each block fits its configuration
    // exactly and the layout test can tell where the last area must end.
    explicit Block(const HySystemConfigure& c)
        : size_(unsigned(HySystemCalcBufferSize(&c))), p_(static_cast<uint8_t*>(IzHeapAlign(size_, 64, 0)))
    {
    }
    // The framework's areas lie in this block, so HySystemFinish has to run before a Block goes
    // out of scope.
    ~Block() { IzHeapFree(p_, 0); }
    uint8_t* get() const { return p_; }
    unsigned size() const { return size_; }

private:
    // Must stay declared before p_: members are initialised in declaration order, and p_ allocates
    // size_ bytes.
    unsigned size_;
    uint8_t* p_;
};

// Services that write what is asked of them into one log; any of them can be told to fail.
std::vector<std::string>& Log()
{
    // Built on first use and shared by the stubs and RecordingServices, which takes the entries
    // out.
    static std::vector<std::string> log;
    return log;
}
// The name of the one service that should fail; empty means that all of them succeed.
std::string g_failing;

// The name is a template argument, so each service becomes a separate function without parameters
// that fits a slot of the table and still knows what to log.
template <const char* Name> int Open()
{
    // Logged before the result is decided, so a failing attempt appears in the log too.
    Log().push_back(Name);
    return g_failing == Name ? 0 : 1;
}
// For the slots that return nothing; these cannot be made to fail.
template <const char* Name> void Step() { Log().push_back(Name); }
// Named arrays, because a string literal cannot be a template argument.
constexpr char kTexOpen[] = "texture open", kTexInit[] = "texture init", kTexFinish[] = "texture finish",
               kTexClose[] = "texture close", kEnvOpen[] = "env open", kEnvClose[] = "env close",
               kEnvCleanup[] = "env cleanup", kLightOpen[] = "light open", kLightClose[] = "light close",
               kPrimOpen[] = "primitive open", kPrimClose[] = "primitive close", kDpOpen[] = "dprint open",
               kDpClose[] = "dprint close", kDpBegin[] = "dprint begin", kDpEnd[] = "dprint end",
               kPbuffer[] = "pbuffer deactivate";
// Keeps the heap handed to the texture start, so that a test can compare it with the one in the
// system's work record.
IzHeap* g_textureHeap;
int TexInit(IzHeap* heap, int count)
{
    g_textureHeap = heap;
    // The count becomes part of the entry, as in "texture init 4096", while the failure test below
    // uses the bare name.
    Log().push_back(kTexInit + std::string(" ") + std::to_string(count));
    return g_failing == kTexInit ? 0 : 1;
}

// Installs the stubs for its lifetime. It must exist before HySystemInit, and the last
// HySystemFinish under test must come before it ends, or the real services would be mixed into the
// run.
class RecordingServices {
public:
    RecordingServices()
    {
        Log().clear();
        g_failing.clear();
        // Filled by position, so a change in the order of the table's fields has to be repeated
        // here.
        _hy_system_services = {Open<kTexOpen>, TexInit,          Step<kTexFinish>, Open<kTexClose>,
                               Open<kEnvOpen>, Open<kEnvClose>,  Step<kEnvCleanup>, Open<kLightOpen>,
                               Open<kLightClose>, Open<kPrimOpen>, Open<kPrimClose>, Open<kDpOpen>,
                               Open<kDpClose>, Step<kDpBegin>,   Step<kDpEnd>,     Step<kPbuffer>};
    }
    // Puts the default table back even when an assertion leaves the test early.
    ~RecordingServices() { _hy_system_services = _hy_system_services_default; }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        // The swap hands over the entries and empties the log, so each Take covers what happened
        // since the one before.
        out.swap(Log());
        return out;
    }
};

} // namespace

// The libraries below call up into the framework (display handle, draw flags, image
// relocation) through tables it installs at its start: before the start and after the
// finish those calls answer neutrally; in between they reach the framework.
TEST(HySystemInit, LowerLibrariesReachTheFrameworkOnlyWhileItRuns)
{
    NnImageBuilder b;
    const int chunk = b.AddChunk("NLOB", {0, 5});
    // Word 0 of the chunk becomes a pointer to word 1 of the same chunk. The built image holds it
    // unresolved, and the resolver has to turn it into an address.
    b.AddPointer(chunk, 0, chunk, 1);
    const std::vector<uint32_t> stored = b.Build();
    // The answers expected while the framework is not running; used before the start, after
    // handles alone are set, and after the finish.
    const auto neutral = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(nullptr, HySystemGetDisplayHandle());
        const uint64_t flags = HyNnObjectGetDrawFlag();
        // The first argument is the mask of bits to keep, so 0 with ~flags asks for every bit to
        // flip. The unchanged value below shows that the request was dropped.
        HyNnObjectSetDrawFlag(0, ~flags);
        EXPECT_EQ(flags, HyNnObjectGetDrawFlag());
        // A fresh copy each time, because a working resolver writes into the image it is given.
        std::vector<uint32_t> image = stored;
        EXPECT_EQ(nullptr, HyNnBinResolvePointer(image.data()));
        EXPECT_EQ(stored, image);
    };
    neutral("before the start");
    // An arbitrary address that stands for a display; the test only compares it.
    Display* fake = reinterpret_cast<Display*>(0x1000);
    _hySystemSetHandles(fake, 5, nullptr);
    // The window handle reads back at once, while the display handle goes on answering null until
    // the framework starts.
    EXPECT_EQ(5u, HySystemGetWindowHandle());
    neutral("handles set, framework not started");

    const HySystemConfigure c = SorvikDefaults();
    Block block(c);
    ASSERT_EQ(1, HySystemInit(fake, 5, nullptr, &c, block.get()));
    EXPECT_EQ(fake, HySystemGetDisplayHandle());
    const uint64_t flags = HyNnObjectGetDrawFlag();
    // Keeps everything but bits 36 to 39 and writes 9 into those four, so the result is the old
    // word with one nibble replaced.
    HyNnObjectSetDrawFlag(~(0xFULL << 36), 0x9ULL << 36);
    EXPECT_EQ((flags & ~(0xFULL << 36)) | (0x9ULL << 36), HyNnObjectGetDrawFlag());
    // A mask of 0 keeps nothing, so this puts the saved word back whole.
    _hyNnObjectSetDrawFlag(0, flags);
    std::vector<uint32_t> image = stored;
    // The addresses are worked out from the builder's offsets, independently of what the resolver
    // returns.
    const uint8_t* first = reinterpret_cast<const uint8_t*>(image.data()) + b.FirstDataOffset();
    const auto* main = static_cast<const uint32_t*>(HyNnBinResolvePointer(image.data()));
    EXPECT_EQ(first + b.PayloadOffset(chunk, 0), reinterpret_cast<const uint8_t*>(main));
    // The pointer slot is one 32-bit word, so it holds the low half of the address of word 1.
    EXPECT_EQ(uint32_t(reinterpret_cast<uintptr_t>(first + b.PayloadOffset(chunk, 1))), main[0]);

    EXPECT_EQ(1, HySystemFinish());
    // The fake handles are cleared by hand so that they do not stay behind for other tests.
    _hySystemSetHandles(nullptr, 0, nullptr);
    neutral("after the finish");
}

TEST(HySystemCalcBufferSize, NineRoundedSizesPlusGuards)
{
    HySystemConfigure c{};
    // Nine guards of 64 bytes make 576, and 64 more give 640. Areas of size 0 add nothing.
    EXPECT_EQ(640, HySystemCalcBufferSize(&c)) << "nothing but the guards and 64 bytes";
    // The sizes are multiples of 64, so rounding leaves them alone and the sum can be read off
    // directly.
    c.extraWorkSize = 64;
    c.systemHeapSize = 128;
    c.objectHeapSize = 192;
    c.textureHeapSize = 256;
    c.entryWorkSize = 320;
    c.extraAreaSize = 384;
    c.dprintCharacters = 2; // 2 x 96 = 192 bytes
    c.dprintTextSize = 448;
    c.vtxPoolSize = 512;
    EXPECT_EQ(64 + 128 + 192 + 256 + 320 + 384 + 192 + 448 + 512 + 640, HySystemCalcBufferSize(&c));
    // A single byte still takes a whole 64-byte step.
    c.vtxPoolSize = 1;
    c.dprintCharacters = 1; // 96 -> 128
    EXPECT_EQ(64 + 128 + 192 + 256 + 320 + 384 + 128 + 448 + 64 + 640, HySystemCalcBufferSize(&c));
    // A negative size counts as no area instead of reducing the total, so the 192 of the object
    // heap simply drops out.
    c.objectHeapSize = -5;
    EXPECT_EQ(64 + 128 + 256 + 320 + 384 + 128 + 448 + 64 + 640, HySystemCalcBufferSize(&c)) << "no area";

    const HySystemConfigure game = HyGameConfigure(1360, 768);
    EXPECT_EQ(0x140000 + 1024 * 96 + 512 + 0x1C000 + 640, HySystemCalcBufferSize(&game));
}

TEST(HySystemInit, LaysOutTheBlockAndStartsWithEitherConfiguration)
{
    struct Case {
        const char* name;
        HySystemConfigure c;
    };
    const Case cases[] = {{"defaults", SorvikDefaults()}, {"game", HyGameConfigure(1360, 768)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const HySystemConfigure& c = k.c;
        Block block(c);
        ASSERT_NE(nullptr, block.get());
        HyNotifyCapture notes;
        Display* dpy = reinterpret_cast<Display*>(0x2000);
        GLXContext ctx = reinterpret_cast<GLXContext>(0x3000);
        ASSERT_EQ(1, HySystemInit(dpy, 77, ctx, &c, block.get()));
        // A good start raises no notification. Take also empties the capture, so the rows checked
        // later belong to the shut-down.
        EXPECT_TRUE(notes.Take().empty());
        EXPECT_EQ(dpy, HySystemGetDisplayHandle());
        EXPECT_EQ(77u, HySystemGetWindowHandle());
        EXPECT_EQ(ctx, HySystemGetWindowContext());

        // Areas in their order, each guard sixteen "SRVK" words, everything inside the block.
        const HySystemWork& w = _hy_system_work;
        // Turns a pointer into its offset from the block's start, the unit of the layout checks
        // below.
        const auto at = [&](const void* p) { return unsigned(static_cast<const uint8_t*>(p) - block.get()); };
        // The rounding applied to each area: 0 and negative sizes give 0, 1 gives 64, 65 gives
        // 128.
        const auto up = [](int s) { return s <= 0 ? 0u : (unsigned(s) + 63) & ~63u; };
        // The 64 bytes that are not a guard lie in front of the first one, after the extra work
        // area.
        EXPECT_EQ(up(c.extraWorkSize) + 64, at(w.guards[0]));
        EXPECT_EQ(w.guards[0], w.guardTop);
        EXPECT_EQ(at(w.guards[0]) + 64, at(w.systemHeap.area));
        EXPECT_EQ(at(w.systemHeap.area) + up(c.systemHeapSize), at(w.guards[1]));
        // The object heap has no pointer of its own checked here, so its place is shown by the
        // distance between the guards on either side.
        EXPECT_EQ(at(w.guards[1]) + 64 + up(c.objectHeapSize), at(w.guards[2]));
        EXPECT_EQ(at(w.guards[2]) + 64, at(w.texture.area));
        EXPECT_EQ(at(w.texture.area) + up(c.textureHeapSize), at(w.guards[3]));
        // Guards 3 and 4 stand back to back, with no area between them.
        EXPECT_EQ(at(w.guards[3]) + 64, at(w.guards[4]));
        EXPECT_EQ(at(w.guards[4]) + 64, at(w.entry.base));
        EXPECT_EQ(at(w.entry.base) + up(c.entryWorkSize), at(w.guards[5]));
        EXPECT_EQ(at(w.guards[5]) + 64 + up(c.extraAreaSize), at(w.guards[6]));
        EXPECT_EQ(at(w.guards[6]) + 64, at(w.dprintArea));
        // The size of the print area comes from the library's own calculation for the number of
        // characters, then is rounded like the others.
        EXPECT_EQ(up(nnGetPrintBufferSize(c.dprintCharacters)), w.dprintAreaSize);
        EXPECT_EQ(at(w.dprintArea) + w.dprintAreaSize, at(w.guards[7]));
        EXPECT_EQ(at(w.guards[7]) + 64, at(reinterpret_cast<uint8_t*>(w.dprintText)));
        EXPECT_EQ(at(w.guards[8]) + 64, at(w.vtxPool.base));
        // The text area's size has no check of its own. An error in it would move guard 8 and the
        // vertex pool, and so be seen here.
        EXPECT_EQ(block.size(), at(w.vtxPool.base) + up(c.vtxPoolSize)) << "the last area ends the block";
        for (void* g : w.guards) {
            // Sixteen words of four bytes fill the 64 bytes of a guard, so one overwritten word
            // anywhere in it is found.
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(0, memcmp(static_cast<const uint8_t*>(g) + 4 * i, "SRVK", 4));
        }

        // Services and context as the configuration says.
        EXPECT_EQ(c.systemHeapSize > 0, HySystemHeapGet() != nullptr);
        ASSERT_NE(nullptr, _hy_object_manager);
        // The manager itself exists either way; without an object heap size it simply has no heap.
        EXPECT_EQ(c.objectHeapSize > 0, HyObjectManagerGetHeap() != nullptr);
        ASSERT_NE(nullptr, w.texture.heap) << "a texture heap also over 0 bytes";
        EXPECT_EQ(c.textureHeapSize > 0, w.texture.heap->m_area != nullptr);
        // Holds only when all three flags are 1: 1 + 1 + 1 - 2 = 1.
        EXPECT_EQ(1, w.envStarted + w.lightStarted + w.dprintStarted - 2);
        EXPECT_EQ(up(c.entryWorkSize), HySystemGetEntryTotalSize());
        // Word 8 of the status record repeats the rounded size of the entry work.
        EXPECT_EQ(up(c.entryWorkSize), _hySystemGetStatusUpdate()->word[8]);
        EXPECT_EQ(up(c.vtxPoolSize), HySystemGetVtxPoolTotalSize());
        EXPECT_FLOAT_EQ(59.94f, HySystemGetFramePerSecond());
        EXPECT_EQ(1, HySystemGetFrameChangeCount());
        EXPECT_EQ(0.0f, HySystemGetFrameSpeedRate());
        EXPECT_EQ(float(c.displayWidth), HySystemGetDisplayWidth());
        EXPECT_EQ(float(c.displayHeight), HySystemGetDisplayHeight());
        EXPECT_EQ(1, _hySystemGetContext()->screenSelect);
        const KfColorNNGL back = HySystemGetBackColor();
        EXPECT_EQ(0.1f, back.r);
        EXPECT_EQ(0.1f, back.g);
        EXPECT_EQ(0.3f, back.b);
        EXPECT_EQ(1.0f, back.a);
        EXPECT_EQ(3, HyNotifyGetTrapLevel());
        EXPECT_EQ(_hy_system_intc_work.timeStamp[0], _hy_system_intc_work.timeStamp[3]);

        EXPECT_EQ(1, HySystemFinish());
        // The manager goes with the finish, and a later HySystemInit creates a new one.
        EXPECT_EQ(nullptr, _hy_object_manager);
        EXPECT_EQ(nullptr, HySystemHeapGet());
        EXPECT_EQ(nullptr, HyNotify(3, 11)) << "the buckets are emptied";
        // The notification is still delivered to the capture although the lookup of its row gave
        // null.
        EXPECT_EQ((Rows{{3, 11}}), notes.Take());
        // The work areas lay in the caller's block, which it may free now.
        EXPECT_EQ(nullptr, HySystemGetEntryWork(16));
        EXPECT_EQ(0u, HySystemGetEntryTotalSize());
        EXPECT_EQ(nullptr, HySystemVtxPoolBegin(16));
        EXPECT_EQ(0u, HySystemGetVtxPoolTotalSize());
        // Two requests were refused but one row arrives: the vertex pool answers null without a
        // notification.
        EXPECT_EQ((Rows{{3, 11}}), notes.Take()) << "the entry work refused";
    }
}

TEST(HySystemFinish, LeavesNothingAllocated)
{
    for (const HySystemConfigure& c : {SorvikDefaults(), HyGameConfigure(640, 480)}) {
        // Allocated outside the rounds, so the block itself does not count in the comparison of
        // allocated bytes.
        Block block(c);
        // One whole round: a container released a frame late, a system-heap block.
        const auto round = [&](int n) {
            // A failed assertion here leaves only the lambda, not the whole test.
            ASSERT_EQ(1, HySystemInit(nullptr, 0, nullptr, &c, block.get()));
            // Declared before the container, because the deletion is counted during HySystemFinish
            // and must find the counter alive.
            HyContainerCounts counts;
            auto* left = new HyCountingContainer(counts, nullptr, 0, 1);
            ASSERT_EQ(1, left->AllocateChunk(256));
            // No frame is ended after this, so the container is still waiting for its deletion
            // when the shut-down begins.
            left->Destroy();
            void* fromHeap = HySystemHeapAlloc(32);
            ASSERT_NE(nullptr, fromHeap);
            // Given back before the finish, since the system heap does not outlast it.
            HySystemHeapFree(fromHeap);
            HySystemFinish();
            EXPECT_EQ(1, counts.deleted) << "a destroyed container goes with the manager; round " << n;
        };
        // The first round also takes what the libraries keep for good (GL entry
        // points, the allocator's own first blocks).
        round(1);
        // The allocator's total of bytes in use. Only the second round lies between the two
        // readings, so one block left allocated makes them differ.
        const size_t before = mallinfo2().uordblks;
        round(2);
        EXPECT_EQ(before, mallinfo2().uordblks);
    }
}

TEST(HySystemInit, EachFailingServiceGivesItsResultAndNotification)
{
    const HySystemConfigure c = HyGameConfigure(640, 480);
    Block block(c);
    HyNotifyCapture notes;
    // Created before the first start, so that even this one runs through the stubs.
    RecordingServices services;

    // Every service up: the start order, then the frame and the shut-down in theirs.
    ASSERT_EQ(1, HySystemInit(nullptr, 0, nullptr, &c, block.get()));
    EXPECT_EQ((std::vector<std::string>{"texture open", "texture init 4096", "env open", "light open",
                                        "primitive open", "dprint open"}),
              services.Take());
    // The texture service must receive the very heap that the system keeps in its work record.
    EXPECT_EQ(_hy_system_work.texture.heap, g_textureHeap);
    HySystemBeginFrame();
    HySystemEndFrame();
    // The frame opens with the debug print; its end switches off the pbuffer, closes the print,
    // and cleans up the environment last.
    EXPECT_EQ((std::vector<std::string>{"dprint begin", "pbuffer deactivate", "dprint end", "env cleanup"}),
              services.Take());
    HySystemFinish();
    // The start order reversed, with the texture library finished before it is closed.
    EXPECT_EQ((std::vector<std::string>{"dprint close", "primitive close", "light close", "env close",
                                        "texture finish", "texture close"}),
              services.Take());
    EXPECT_TRUE(notes.Take().empty());

    // One row per failing service: the result of HySystemInit, the level and code of its
    // notifications, and the calls of the following shut-down.
    struct Case {
        const char* failing;
        int result;
        Rows notes;
        std::vector<std::string> finish; // what the shut-down then closes
    };
    const std::vector<std::string> all = {"dprint close", "primitive close", "light close", "env close",
                                          "texture finish", "texture close"};
    // A failure does not end the start on the spot: with no textures, the environment, light and
    // print services still come up and have to be closed. After a failed environment or light, the
    // services that depend on the start going on, light and print, are not closed. Primitives are
    // closed in each row, even when their own start failed, and that failure gives neither a
    // notification nor a 0.
    const Case cases[] = {
        {kTexOpen, 0, {{4, 3}}, {"dprint close", "primitive close", "light close", "env close"}},
        {kTexInit, 0, {{4, 3}}, {"dprint close", "primitive close", "light close", "env close"}},
        {kEnvOpen, 0, {{4, 5}}, {"primitive close", "texture finish", "texture close"}},
        {kLightOpen, 0, {{4, 6}}, {"primitive close", "env close", "texture finish", "texture close"}},
        {kDpOpen, 0, {{4, 7}}, {"primitive close", "light close", "env close", "texture finish", "texture close"}},
        {kPrimOpen, 1, {}, all},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.failing);
        // The failure stays set until the next row replaces it, so the shut-down runs with it as
        // well.
        g_failing = k.failing;
        EXPECT_EQ(k.result, HySystemInit(nullptr, 0, nullptr, &c, block.get()));
        EXPECT_EQ(k.notes, notes.Take());
        const std::vector<std::string> started = services.Take();
        // Both sides point to the same array, so comparing addresses is enough. Entries 0 and 1
        // are the texture open and init, which makes 2 the next call.
        if (k.failing == kTexInit) {
            EXPECT_EQ("texture close", started[2]) << "the library is closed after a failed start";
        }
        EXPECT_NE(nullptr, _hy_object_manager) << "the object manager starts all the same";
        // Needed after a failed start too: it closes what did come up and removes the manager
        // before the next row starts again.
        HySystemFinish();
        EXPECT_EQ(k.finish, services.Take());
        EXPECT_EQ(nullptr, _hy_object_manager);
    }

    services.Take();
}

TEST(HySystemEntryWork, BumpsIn64ByteStepsUntilFullAndEmptiesAtTheFrameEnd)
{
    HySystemConfigure c = HyGameConfigure(640, 480);
    // Room for exactly four steps of 64 bytes, so that the rounding and the full area are reached
    // within a few requests.
    c.entryWorkSize = 256;
    Block block(c);
    HyNotifyCapture notes;
    ASSERT_EQ(1, HySystemInit(nullptr, 0, nullptr, &c, block.get()));
    uint8_t* base = _hy_system_work.entry.base;

    // One request: its size, the expected offset from the base, and the fill level afterwards.
    struct Step {
        unsigned size;
        int offset; // -1: refused
        unsigned fillAfter;
    };
    // A request of 0 returns the current position without moving it, even when the area is full.
    // 65 bytes round up to 128 and take the fill from 128 to 256, after which a single byte is
    // refused.
    const Step steps[] = {
        {1, 0, 64}, {64, 64, 128}, {0, 128, 128}, {65, 128, 256}, {1, -1, 256}, {0, 256, 256},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.size);
        void* p = HySystemGetEntryWork(s.size);
        if (s.offset < 0) {
            EXPECT_EQ(nullptr, p);
            // A refusal raises one notification and leaves the fill level where it was.
            EXPECT_EQ((Rows{{3, 11}}), notes.Take());
        } else {
            EXPECT_EQ(base + s.offset, p);
            EXPECT_TRUE(notes.Take().empty());
        }
        EXPECT_EQ(s.fillAfter, _hy_system_work.entry.fill);
        EXPECT_EQ(256 - s.fillAfter, HySystemGetEntryFreeSize());
    }
    // Rounding this size up in 32 bits would give 0xFFFFFFFF + 63 = 62, cut down to 0, and a
    // request of 0 always fits. The size must be refused before that can happen.
    EXPECT_EQ(nullptr, HySystemGetEntryWork(0xFFFFFFFFu)) << "no wrap-around";
    notes.Take();
    // With the area full and requests refused, the overrun check answers 1 and raises its own
    // notification.
    EXPECT_EQ(1, _hySystemCheckBufferOverrun());
    EXPECT_EQ((Rows{{2, 9}}), notes.Take());

    // The end of the frame empties the area, so pointers taken during the frame may be handed out
    // again in the next one.
    HySystemEndFrame();
    EXPECT_EQ(0, _hySystemCheckBufferOverrun());
    EXPECT_EQ(base, HySystemGetEntryWork(200));
    EXPECT_EQ(base + 256, _hy_system_work.guards[5]) << "the work ends at its guard";
    HySystemFinish();
}

TEST(HySystemVtxPool, OpensWritesAndClosesInsideThePool)
{
    HySystemConfigure c = HyGameConfigure(640, 480);
    c.vtxPoolSize = 256;
    Block block(c);
    ASSERT_EQ(1, HySystemInit(nullptr, 0, nullptr, &c, block.get()));
    uint8_t* base = _hy_system_work.vtxPool.base;

    // Without an open part, the end call still answers the distance from the pool's base but
    // commits nothing.
    EXPECT_EQ(0, HySystemVtxPoolEnd(base)) << "no Begin: the length, nothing changes";
    EXPECT_EQ(20, HySystemVtxPoolEnd(base + 20));
    EXPECT_EQ(0u, _hy_system_work.vtxPool.fill);

    // Opening hands out an address without using up space; how much is taken is settled by the end
    // pointer.
    ASSERT_EQ(base, HySystemVtxPoolBegin(100));
    // A pointer outside the open part gives its plain distance from the base. It neither moves the
    // fill nor closes the part, so the valid end below still works.
    EXPECT_EQ(-8, HySystemVtxPoolEnd(base - 8)) << "an end before the open part";
    EXPECT_EQ(300, HySystemVtxPoolEnd(base + 300)) << "an end past the pool";
    EXPECT_EQ(0u, _hy_system_work.vtxPool.fill);
    // 100 bytes were asked for and 40 written, and the rounded 40 is what counts, leaving 256 - 64
    // = 192 free.
    EXPECT_EQ(64, HySystemVtxPoolEnd(base + 40)) << "still open: 40 bytes take 64";
    EXPECT_EQ(192u, HySystemGetVtxPoolFreeSize());

    EXPECT_EQ(nullptr, HySystemVtxPoolBegin(193));
    // The refused request for 193 bytes opened nothing, and the exact remainder of 192 fits.
    EXPECT_EQ(base + 64, HySystemVtxPoolBegin(192));
    // The answer is measured from the pool's base, not from the open part, so it is 256 although
    // 192 bytes were written.
    EXPECT_EQ(256, HySystemVtxPoolEnd(base + 256));
    EXPECT_EQ(base + 256, HySystemVtxPoolBegin(0)) << "a full pool still answers a zero request";
    // Closing an empty part adds nothing and leaves the pool full.
    EXPECT_EQ(256, HySystemVtxPoolEnd(base + 256));

    // The vertex pool is emptied with the frame, like the entry work, and the whole of it can be
    // opened again.
    HySystemEndFrame();
    EXPECT_EQ(256u, HySystemGetVtxPoolFreeSize());
    EXPECT_EQ(base, HySystemVtxPoolBegin(256));
    HySystemFinish();
}

TEST(HyNotify, EveryCodeItsRowSharedTextEndRowAndUnknownCodes)
{
    const HySystemConfigure c = HyGameConfigure(640, 480);
    Block block(c);
    // The rows are linked into their buckets by the start, so a lookup before it finds nothing.
    EXPECT_EQ(nullptr, HyNotify(3, 1)) << "before the framework starts";
    HySystemInit(nullptr, 0, nullptr, &c, block.get());
    for (int code = 1; code <= 119; ++code) {
        const HyNotifyMessage* row = HyNotify(3, code);
        // An assertion, since the checks that follow read through the row.
        ASSERT_NE(nullptr, row) << code;
        EXPECT_EQ(code, row->code);
        ASSERT_NE(nullptr, row->text) << code;
        EXPECT_NE(0u, strlen(row->text)) << code;
        // Compares addresses: the very same row must come back, not one with equal contents.
        EXPECT_EQ(row, HyNotify(1, code)) << "the level does not matter";
    }
    struct Text {
        int code;
        const char* text;
    };
    // The texts are repeated letter for letter, because the comparison below covers each
    // character. A change to a message has to be made in both places.
    const Text texts[] = {
        {1, "Graphics System Heap is not ready."},
        {2, "Object manager is not ready."},
        {3, "Texture system is not ready."},
        {4, "Buffer system is not ready."},
        {5, "Env system is not ready."},
        {6, "Light system is not ready."},
        {7, "Debug-print system is not ready."},
        {8, "Graphics System Heap allocation failed."},
        {9, "System buffer overruns."},
        {10, "System buffer crushed."},
        {11, "Entry work allocation failed."},
        {12, "Bad display mode."},
        {13, "Framebuffer memory overflowed."},
        {14, "Bad callback ID."},
        {15, "Callback entry full."},
        {16, "Object manager init failed."},
        {17, "Object manager is remaining."},
        {18, "Object manager exists."},
        {19, "No object manager."},
        {20, "Object manager found some remaining container on memory."},
        {21, "Container allocation failed."},
        {22, "Texture system exists."},
        {23, "Texture system init failed."},
        {24, "No texture system."},
        {25, "Texture system found some remaining texture-unit on memory."},
        {26, "Texture system has no heap."},
        {27, "Bad texture-surface format."},
        {28, "Bad texture format."},
        {29, "Bad texture-unit format."},
        {30, "Bad palette-unit format."},
        {31, "Texture unit is busy."},
        {32, "Texture allocation failed."},
        {33, "Texture surface allocation failed."},
        {34, "Texture VRAM is full."},
        {35, "Invalid texture format."},
        {36, "Texture surface creation failed."},
        {37, "Empty texture surface."},
        {38, "Texture does not have palette."},
        {39, "Bad palette instance."},
        {40, "Set palette failed."},
        {41, "Empty texture CG."},
        {42, "Empty texture palette."},
        {43, "Texture reload failed."},
        {44, "Texture buffer cannot export."},
        {45, "Buffer texture creation failed."},
        {46, "Memory texture creation failed."},
        {47, "Bad texture index."},
        {48, "Texture is empty."},
        {49, "Texture surface is empty."},
        {50, "Texture unit is empty."},
        {51, "Texture VRAM setup failed."},
        {52, "Palette system exists."},
        {53, "Palette system init failed."},
        {54, "No palette system."},
        {55, "Palette system found some remaining palette-unit on memory."},
        {56, "Palette buffer allocation failed."},
        {57, "Palette creattion failed."},
        {58, "Palette unit is busy."},
        {59, "Bad palette color format."},
        {60, "Bad palette color number."},
        {61, "Palette unit is empty."},
        {62, "Bad model chunk data."},
        {63, "Bad model data type."},
        {64, "Bad motion chunk data."},
        {65, "Bad motion data type."},
        {66, "Bad IK chunk data."},
        {67, "Invalid IK handle."},
        {68, "Bad morph target chunk data."},
        {69, "Bad morph motion chunk data."},
        {70, "Morph creation failed."},
        {71, "Invalid morph handle."},
        {72, "Invalid morph target handle."},
        {73, "Bad morph target index."},
        {74, "Bad node number."},
        {75, "Camera creation failed."},
        {76, "Camera motion creation failed."},
        {77, "Light creation failed."},
        {78, "Light motion creation failed."},
        {79, "Bad light ID."},
        {80, "Screen creation failed."},
        {81, "Screen motion creation failed."},
        {82, "Matrix stack was overflowed."},
        {83, "Matrix stack was underflowed."},
        {84, "Debug print stack failed."},
        {85, "Debug print stack was underflowed."},
        {86, "Debug print system find some remaining stack."},
        {87, "Env creation failed."},
        {88, "Env entry-buffer allocation failed."},
        {89, "Env does not have any screen."},
        {90, "Bad multi texture stage number."},
        {91, "Duplicate use volume declarations."},
        {92, "Use volume declarations was too much.(max 8)"},
        {93, "Render texture buffer setup failed."},
        {94, "Render texture frame setup failed."},
        {95, "Stencil volume buffer setup failed."},
        {96, "Bad texture buffer for stencil volume."},
        {97, "Color filter buffer setup failed."},
        {98, "Glare filter buffer setup failed."},
        {99, "Bad texture uv-set."},
        {100, "Bad multi texture stage number."},
        {101, "Object Attach failed."},
        {102, "Primitive begin re-entered."},
        {103, "Primitive end mismatched."},
        {104, "Primitive begin is missing."},
        {105, "Primitive type is not set."},
        {106, "Bad primitive vertex type."},
        {107, "Primitive function call was not correct."},
        {108, "Unexpected system error."},
        {109, "Bad BSP model chunk data."},
        {110, "Bad BSP model data type."},
        {111, "BSP model called bad method."},
        {112, "Sprite creation failed."},
        {113, "Sprite memory allocation failed."},
        {114, "Bad LOD Level."},
        {115, "Texture capturing memory allocation failed."},
        {116, "Texture capture surface creation failed."},
        {117, "Bad Texture Surface."},
        {118, "Texture capture failed."},
        {119, "Not implemented function."},
    };
    for (const Text& t : texts)
        EXPECT_STREQ(t.text, HyNotify(3, t.code)->text) << t.code;
    // This compares addresses, so codes 90 and 100 must point to one string and not to two equal
    // ones.
    EXPECT_EQ(HyNotify(3, 90)->text, HyNotify(3, 100)->text) << "one shared text";
    EXPECT_STREQ("Bad multi texture stage number.", HyNotify(3, 90)->text);

    // Code 120 is the row that ends the table. It can be looked up like the rest but has no text,
    // so a caller must check the text and not only the row.
    const HyNotifyMessage* end = HyNotify(3, 120);
    ASSERT_NE(nullptr, end);
    EXPECT_EQ(nullptr, end->text);
    // Zero, a negative code, the first code past the end row and two larger ones: none of them may
    // match a row that merely shares its bucket.
    for (int code : {0, -1, 121, 152, 1000})
        EXPECT_EQ(nullptr, HyNotify(3, code)) << code;

    // A bucket lists its codes from the highest down.
    for (HyNotifyMessage* head : _hy_notify_message_hash) {
        ASSERT_NE(nullptr, head);
        // The order is strict, so a code linked twice into a bucket would fail as well.
        for (const HyNotifyMessage* r = head; r->next; r = r->next)
            EXPECT_GT(r->code, r->next->code);
    }
    HyNotifySetTrapLevel(1);
    EXPECT_EQ(1, HyNotifyGetTrapLevel());
    HySystemFinish();
}

TEST(HySystemCallback, SlotsAreHandedOutFromTheTopRemovedAndReused)
{
    const HySystemConfigure c = HyGameConfigure(640, 480);
    Block block(c);
    HySystemInit(nullptr, 0, nullptr, &c, block.get());
    // Static, because lambdas without captures can reach it and still be passed as plain handlers.
    static std::vector<int> calls;
    // A static vector keeps its contents when the test is repeated in one process.
    calls.clear();
    auto f1 = [] { calls.push_back(1); return 0; };
    auto f2 = [] { calls.push_back(2); return 0; };
    auto f3 = [] { calls.push_back(3); return 0; };

    // Ids count down from 32, and the two kinds of handler draw from the same set of slots.
    EXPECT_EQ(32, HySystemCallbackAddVBlankHandler(f1));
    EXPECT_EQ(31, HySystemCallbackAddVBlankHandler(f2));
    EXPECT_EQ(30, HySystemCallbackAddEORHandler(f3));
    _hySystemCallbackTraceVBlankChain();
    EXPECT_EQ((std::vector<int>{2, 1}), calls) << "newest first";
    calls.clear();
    _hySystemCallbackTraceEORChain();
    EXPECT_EQ((std::vector<int>{3}), calls);

    // Removing the head, the only EOR slot, then a bad id and a free slot.
    EXPECT_EQ(1, HySystemCallbackRemoveHandler(31));
    EXPECT_EQ(1, HySystemCallbackRemoveHandler(30));
    EXPECT_EQ(nullptr, _callback_eor);
    // 0, 33 and -4 lie outside the ids, and 31 has just been freed, so a second removal is refused
    // as well.
    for (int bad : {0, 33, -4, 31})
        EXPECT_EQ(0, HySystemCallbackRemoveHandler(bad)) << bad;
    calls.clear();
    _hySystemCallbackTraceVBlankChain();
    EXPECT_EQ((std::vector<int>{1}), calls);
    // Slot 31 was freed first and 30 second, and they come back in the opposite order.
    EXPECT_EQ(30, HySystemCallbackAddEORHandler(f3)) << "the last freed slot comes back first";
    EXPECT_EQ(31, HySystemCallbackAddEORHandler(f2));

    // Slots 32, 30 and 31 are held at this point; the loop takes the rest until 0 says that none
    // is left.
    int taken = 3;
    while (HySystemCallbackAddVBlankHandler(f1) != 0)
        ++taken;
    EXPECT_EQ(32, taken);
    // A slot freed from the VBlank chain can be used for the other kind, and with it gone the set
    // is full again.
    EXPECT_EQ(1, HySystemCallbackRemoveHandler(5));
    EXPECT_EQ(5, HySystemCallbackAddEORHandler(f2));
    EXPECT_EQ(0, HySystemCallbackAddEORHandler(f2));

    HySystemFinish();
    // Even the list of free slots is empty after the finish, so no handler can be added until the
    // next start.
    EXPECT_EQ(nullptr, _callback_free);
    EXPECT_EQ(nullptr, _callback_vblank);
    // Ids start at 1, so element 4 is slot 5, which was in use until the finish.
    EXPECT_EQ(0, _callback_work[4].kind);
}

TEST(HySystemHeap, TheSystemHeapOrTheSystemAllocator)
{
    HySystemConfigure c = SorvikDefaults();
    c.systemHeapSize = 4096;
    c.objectHeapSize = 4096;
    c.textureHeapSize = 0;
    c.extraAreaSize = 0;
    // Runs first with a system heap and then without one; the later pass relies on the size being
    // set to 0 below.
    for (int withHeap = 1; withHeap >= 0; --withHeap) {
        SCOPED_TRACE(withHeap);
        // Done before the Block is made, because its size is computed from the same configuration.
        if (!withHeap)
            c.systemHeapSize = 0;
        Block block(c);
        ASSERT_EQ(1, HySystemInit(nullptr, 0, nullptr, &c, block.get()));
        uint8_t* p = static_cast<uint8_t*>(HySystemHeapAlloc(100));
        ASSERT_NE(nullptr, p);
        const uint8_t* area = static_cast<const uint8_t*>(_hy_system_work.systemHeap.area);
        // With a heap the pointer must fall inside the heap's area, and without one it must come
        // from somewhere else.
        EXPECT_EQ(bool(withHeap), p > area && p < area + 4096) << "inside the system heap's area";
        IzHeapStatus status{};
        // The status call answers 0 when there is no system heap, so the counts are checked only
        // in the first pass.
        EXPECT_EQ(withHeap, HySystemHeapGetStatus(&status));
        if (withHeap) {
            EXPECT_EQ(1u, status.used_count);
        }
        // Freed through the same interface in both passes, and before the finish, which ends the
        // heap.
        HySystemHeapFree(p);
        if (withHeap) {
            HySystemHeapGetStatus(&status);
            EXPECT_EQ(0u, status.used_count);
        }
        HySystemFinish();
    }
}

TEST(HySystemContext, AccessorsAndScreenSwitch)
{
    const HySystemConfigure c = HyGameConfigure(800, 600);
    Block block(c);
    HySystemInit(nullptr, 0, nullptr, &c, block.get());
    // The values differ from those set at the start, so a setter that did nothing would be
    // noticed.
    HySystemSetFramePerSecond(30.0f);
    HySystemSetFrameChangeCount(2);
    HySystemSetDisplayWidth(320.0f);
    HySystemSetDisplayHeight(200.0f);
    HySystemSetFrameBufferMode(3);
    HySystemSetFrameSpeedRate(1.5f);
    EXPECT_EQ(30.0f, HySystemGetFramePerSecond());
    EXPECT_EQ(2, HySystemGetFrameChangeCount());
    EXPECT_EQ(320.0f, HySystemGetDisplayWidth());
    EXPECT_EQ(200.0f, HySystemGetDisplayHeight());
    EXPECT_EQ(3, HySystemGetFrameBufferMode());
    EXPECT_EQ(1.5f, HySystemGetFrameSpeedRate());
    HySystemSetVSyncWaitCount(2);
    EXPECT_EQ(2u, HySystemGetVSyncWaitCount());
    // Puts the wait count back to 1 so that later tests do not run with 2.
    HySystemSetVSyncWaitCount(1);

    // Each pair is the value set and the value after one switch. The switch gives 1 for 0 and 0
    // for anything else; subtracting from 1 would turn 7 into -6.
    const int flips[][2] = {{1, 0}, {0, 1}, {7, 0}};
    for (const auto& f : flips) {
        HySystemChangeScreen(f[0]);
        HySystemSwitchScreen();
        EXPECT_EQ(f[1], _hySystemGetContext()->screenSelect) << f[0];
    }

    const float rgb[3] = {0.25f, 0.5f, 0.75f};
    // The colour can be given as three floats or as a colour record, and the alpha of the record
    // is ignored.
    HySystemSetBackColor(rgb);
    KfColorNNGL back = HySystemGetBackColor();
    EXPECT_EQ(0.75f, back.b);
    const KfColorNNGL half = {0.5f, 0.5f, 0.5f, 0.5f};
    HySystemSetBackColor(&half);
    back = HySystemGetBackColor();
    EXPECT_EQ(0.5f, back.r);
    EXPECT_EQ(1.0f, back.a) << "alpha is always 1";

    // A word is made non-zero first, so that the clearing has something to show.
    _hySystemGetStatusUpdate()->word[18] = 9;
    HySystemClearStatus();
    EXPECT_EQ(0u, _hySystemGetStatusUpdate()->word[18]);
    EXPECT_EQ(0u, HySystemGetRenderStatus());
    EXPECT_EQ(0, _hySystemNextPath());
    HySystemFinish();
}

TEST(SorvikApplication, ConstructorDefaultsAndOnePendingScreenSwitch)
{
    // The two size pairs differ, so the checks below can tell which of them reaches the
    // configuration.
    SorvikApplication app(kTitle, 1024, 768, 1280, 1024, 60, 0, nullptr);
    const HySystemConfigure& c = app.m_hySystemConfigure;
    EXPECT_FLOAT_EQ(59.94f, c.framePerSecond);
    EXPECT_EQ(1024u, c.displayWidth) << "the window size";
    EXPECT_EQ(768u, c.displayHeight);
    // The second size stays at 640 x 480; neither pair passed to the constructor changes it.
    EXPECT_EQ(640, c.secondWidth);
    EXPECT_EQ(480, c.secondHeight);
    EXPECT_EQ(1, c.screenSelect);
    EXPECT_EQ(0x100000, c.objectHeapSize);
    EXPECT_EQ(0x1000000, c.textureHeapSize);
    EXPECT_EQ(4096, c.textureCount);
    EXPECT_EQ(0x100000, c.entryWorkSize);
    EXPECT_EQ(0x200000, c.extraAreaSize);
    EXPECT_EQ(0x100000, c.systemHeapSize);
    EXPECT_EQ(1024, c.dprintCharacters);
    EXPECT_EQ(256, c.dprintTextSize);
    EXPECT_EQ(0, app.m_screenSwitchRequest);
    EXPECT_EQ(1, app.m_screenState);

    // The screen is set through the context without a start of the framework, which this test does
    // not need.
    HySystemChangeScreen(1);
    app.m_screenSwitchRequest = 1;
    // Processing a pending request switches the screen from 1 to 0, copies the new state into the
    // application and clears the request.
    app.Process();
    EXPECT_EQ(0, _hySystemGetContext()->screenSelect);
    EXPECT_EQ(0, app.m_screenState);
    EXPECT_EQ(0, app.m_screenSwitchRequest);
    // If the request were still pending, this call would switch the screen back to 1.
    app.Process();
    EXPECT_EQ(0, _hySystemGetContext()->screenSelect) << "once per request";
}
