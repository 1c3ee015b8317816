// The movie server, work memory and control over a scripted kit (MwPlyFake.h).
#include <gtest/gtest.h>

#include "tests/sofdec/scripted/MwPlyFake.h"

#include "sofdec/MlSfdAnalyze.h"
#include "sofdec/MlSfdBase.h"
#include "sofdec/MlSfdControl.h"
#include "sofdec/MlSfdWork.h"
#include "tests/sofdec/MlSfdGameParam.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/sofdec/PrintedPage.h"

#include <memory>
#include <vector>

namespace {

// Drives the movie server, the work memory and the control against g_ply, a global fake of the
// kit: tests set its answers, such as the play state, header and queued frames, and read back the
// calls and parameters it recorded. The MlSfd fixture resets the fake and starts the file server;
// its tests call MlSfdSystemSetup themselves, while MlSfdPlay does so in SetUp. Probe counts what
// the server does to a bare object, and Movie is a full control with a recording display part.
// Time is counted in MlSfdSystemServer calls, and an object passed to Destroy is deleted by a
// later step or by the finish, so objects must be dropped while the server exists.
constexpr uint32_t kBusy = MLSFD_STATUS_BUSY;
constexpr uint32_t kFailed = MLSFD_STATUS_FAILED;
constexpr uint32_t kReady = MLSFD_STATUS_READY;
constexpr uint32_t kPlaying = MLSFD_STATUS_PLAYING;
constexpr uint32_t kEnded = MLSFD_STATUS_FINISHED;
constexpr uint32_t kLoop = MLSFD_STATUS_LOOP;

// A movie object that counts what the server does to it.
class Probe : public MlSfdBase {
public:
    // Both counters live outside the object, so a test can still read them after the server has
    // deleted it; either may be null.
    explicit Probe(int* deleted = nullptr, int* mainsSeen = nullptr) : deleted_(deleted), mainsSeen_(mainsSeen) {}
    ~Probe() override
    {
        if (deleted_)
            ++*deleted_;
    }
    void DestroyTexture() override { ++textureDrops; }
    void Main() override
    {
        ++mains;
        if (mainsSeen_)
            ++*mainsSeen_;
    }
    // Replaces the base version, so a Probe reaches no kit call here; Destroy is expected to call
    // it once.
    void PlayStop() override { ++stops; }
    int mains = 0;
    int stops = 0;
    int textureDrops = 0;

private:
    int* deleted_;
    int* mainsSeen_;
};

// The control with the work part and a display part that records the frames.
class Movie : public MlSfdWork {
public:
    // Releases the play while the object is still a Movie; from a base destructor the
    // DestroyTexture override would no longer be reached.
    ~Movie() override { DestorySofdecResource(); }
    int CreateTexture() override
    {
        ++textures;
        // A test sets textureOk to 0 to make PlayStart fail at the texture step.
        return textureOk;
    }
    void DestroyTexture() override { ++textureDrops; }
    void _setupFrame(void* handle, MwsfdFrmObj* frame) override
    {
        EXPECT_EQ(GetHandle(), handle);
        shown.push_back(frame->fno);
    }
    int textures = 0;
    int textureDrops = 0;
    int textureOk = 1;
    std::vector<int> shown;
};

class MlSfd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replacing the whole fake drops the recorded calls, queued frames and scripted answers of
        // the test before.
        g_ply = MwPlyFake{};
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        IzFileServerAssign("fsys+", IZFS_DEVICE_HOST, "/movies", IZFS_ACCESS_ADX);
        capture.Take();
    }
    void TearDown() override
    {
        g_ply.createFails = false;
        // Also runs after a test that has already finished the server itself, so finishing twice
        // has to be harmless.
        MlSfdSystemFinish();
        IzFileServerFinish();
    }
    // A movie already dropped by its owner: the server deletes it.
    static void Release(MlSfdBase* m)
    {
        m->Destroy();
        MlSfdSystemServer();
    }

    IzErrorCapture capture{IZ_ERROR_OUTPUT_LEVEL_ERROR};
};

// ---------------------------------------------------------------------------
// Server

TEST_F(MlSfd, SetupOnceInitialisesTheKitAndFinishEndsIt)
{
    EXPECT_EQ(0, MlSfdIsExistInstance());
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    EXPECT_EQ(60.0f, g_ply.init.vhz);
    EXPECT_EQ(1, g_ply.init.disp_cycle);
    EXPECT_EQ(2, g_ply.init.disp_latency);
    EXPECT_EQ(1, g_ply.init.dec_svr);
    EXPECT_EQ(0, g_ply.init.rsv[0]);
    EXPECT_EQ(1, g_ply.timerCh);
    EXPECT_EQ(0, MlSfdSystemSetup(30.0f, 2)) << "one server at a time";
    // The refused call left the first set-up alone: 60 was not replaced by 30.
    EXPECT_EQ(60.0f, g_ply.init.vhz);
    MlSfdSystemFinish();
    EXPECT_EQ("FinishSfdFx", g_ply.calls.back());
    EXPECT_EQ(1, MlSfdSystemSetup(30.0f, 2)) << "set up again after finish";
}

TEST_F(MlSfd, SixteenSlotsWithIdsNeverReused)
{
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    std::vector<Probe*> p;
    for (unsigned i = 0; i < 16; ++i) {
        p.push_back(new Probe);
        EXPECT_EQ(i, p.back()->GetId());
        EXPECT_EQ(0u, p.back()->m_status & kFailed);
        EXPECT_EQ(MLSFD_TAG_BASE, p.back()->GetTag());
    }
    auto* extra = new Probe;
    EXPECT_NE(0u, extra->m_status & kFailed);
    EXPECT_NE(std::string::npos, capture.Take().find("[mlsfd]err: cannot registe.\n"));
    // An object without a slot carries an ID of all ones, which no registered object has here.
    EXPECT_EQ(0xFFFFFFFFu, extra->GetId());
    EXPECT_EQ(1, MlSfdIsExistInstance(5u));
    EXPECT_EQ(0, MlSfdIsExistInstance(16u));

    int deleted = 0;
    // The seventeenth holds no slot, so no server step ever reaches it: it is deleted here.
    Release(extra);
    delete extra;
    Release(p[5]);
    EXPECT_EQ(0, MlSfdIsExistInstance(5u));
    auto* next = new Probe(&deleted);
    // IDs 0 to 15 were handed out and the refused object used none up, so the next is 16 although
    // the slot is the one ID 5 had.
    EXPECT_EQ(16u, next->GetId()) << "takes the freed slot with a new ID";
    EXPECT_EQ(1, MlSfdIsExistInstance(16u));
    // Registering again succeeds with a warning but must not take a second slot; the single
    // deletion counted below shows that.
    EXPECT_EQ(1, MlSfdSystemAddInstance(next));
    EXPECT_NE(std::string::npos, capture.Take().find("[mlsfd]war: registered twice.\n"));
    Release(next);
    EXPECT_EQ(1, deleted);
    for (auto* q : p)
        if (q != p[5])
            q->Destroy();
    MlSfdSystemServer();
    EXPECT_EQ(0, MlSfdIsExistInstance());
}

// Destroy stops the play and drops the texture at once; the time to live only delays the deletion.
// With a value of 3, three more steps run Main and the fourth deletes the object, so `steps` ends
// at 4 and Main has run 1 + 3 times. With 0 the first step deletes it without another Main.
TEST_F(MlSfd, TimeToLiveCountsDownAfterDestroy)
{
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    struct Case {
        int ttl;
        int mainsAfterDestroy;
    } cases[] = {{0, 0}, {3, 3}};
    for (const Case& c : cases) {
        int deleted = 0;
        auto* p = new Probe(&deleted);
        MlSfdSystemServer();
        EXPECT_EQ(1, p->mains);
        p->SetTTL(c.ttl);
        p->Destroy();
        EXPECT_EQ(1, p->stops);
        EXPECT_EQ(1, p->textureDrops);
        int steps = 0;
        while (!deleted && steps < 10) {
            // The count has to be read just before the deleting step, because `p` is gone after
            // it.
            if (steps == c.mainsAfterDestroy) {
                EXPECT_EQ(1 + c.mainsAfterDestroy, p->mains) << "ttl " << c.ttl;
            }
            MlSfdSystemServer();
            ++steps;
        }
        EXPECT_EQ(c.mainsAfterDestroy + 1, steps) << "ttl " << c.ttl;
    }
    // An object that waited out its time to live is deleted without any message.
    EXPECT_EQ("", capture.Take());
}

TEST_F(MlSfd, ObjectsWithoutServerFailAndFinishReportsTheLeft)
{
    int deleted = 0;
    // Created before any server exists, it gets no slot, and the later set-up does not pick it up:
    // finish neither deletes nor reports it.
    auto* early = new Probe(&deleted);
    EXPECT_NE(0u, early->m_status & kFailed);
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    auto* failed = new Probe;
    // A failed object keeps its slot although its Main is skipped, so it still counts as left over
    // at finish.
    failed->m_status |= kFailed;
    MlSfdSystemServer();
    EXPECT_EQ(0, failed->mains) << "a failed object is not stepped";

    int dyingMains = 0;
    auto* dying = new Probe(&deleted, &dyingMains);
    dying->SetTTL(2);
    dying->Destroy();
    auto* kept = new Probe(&deleted);
    capture.Take();
    MlSfdSystemFinish();
    // Read through the outside counter, since finish has already deleted the object.
    EXPECT_EQ(2, dyingMains) << "remaining steps run at finish";
    // Only the object passed to Destroy is deleted by finish; `kept` and `early` share this
    // counter and are still alive.
    EXPECT_EQ(1, deleted);
    const std::string report = capture.Take();
    const std::string line = "[mlsfd]err: MlSfdBase has not been deleted.\n";
    const size_t first = report.find(line);
    ASSERT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, report.find(line, first + 1)) << "once per slot: the failed one and the kept one";
    EXPECT_EQ(std::string::npos, report.find(line, report.find(line, first + 1) + 1));
    // Objects left at finish still belong to the test. This one never went through Destroy, which
    // its destructor answers with a warning.
    delete kept;
    EXPECT_NE(std::string::npos, capture.Take().find("[mlsfd]war: TTL doesn't pass.<0>\n"));
    delete failed;
    delete early;
}

// ---------------------------------------------------------------------------
// Work memory

struct HeapArea {
    explicit HeapArea(unsigned size) : bytes(size), heap(bytes.data(), size, 16) {}
    // Must be declared before `heap`: members are built in declaration order and the heap is built
    // on this storage. They are destroyed in reverse, so the heap goes first.
    std::vector<uint8_t> bytes;
    IzHeap heap;
};

TEST_F(MlSfd, RegistrationsClampAndSortByPriority)
{
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    // On the stack, so it must not be passed to Release: the server would delete it.
    Movie m;
    HeapArea h(0x10000);
    EXPECT_EQ(0, m.RegistHeap(nullptr, 100, 100, 0, 0));
    // Sizes far beyond the heap are cut to the heap's own size, the smallest piece included.
    ASSERT_EQ(1, m.RegistHeap(&h.heap, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 5));
    EXPECT_EQ(h.heap.GetSize(), m.m_heapList->maxSum);
    EXPECT_EQ(h.heap.GetSize(), m.m_heapList->maxOne);
    EXPECT_EQ(h.heap.GetSize(), m.m_heapList->minOne);
    EXPECT_EQ(0, m.RegistHeap(&h.heap, 0, 100, 0, 0));
    // The smallest piece may not exceed the largest, so the 600 asked for becomes 500.
    ASSERT_EQ(1, m.RegistHeap(&h.heap, 1000, 500, 600, 9)) << "a second registration replaces the values";
    EXPECT_EQ(nullptr, m.m_heapList->next);
    EXPECT_EQ(500u, m.m_heapList->minOne);
    EXPECT_EQ(9u, m.m_heapList->priority);

    alignas(64) static uint8_t a[256], b[256], c[256];
    EXPECT_EQ(0, m.RegistMemory(nullptr, 10, 10, 0, 0));
    EXPECT_EQ(0, m.RegistMemory(a, 0, 10, 0, 0));
    EXPECT_EQ(0, m.RegistMemory(a, 10, 0, 0, 0));
    // The largest piece is cut from 1000 to the 256 bytes of the area.
    ASSERT_EQ(1, m.RegistMemory(a, 256, 1000, 0, 127));
    EXPECT_EQ(256u, m.m_memList->maxOne);
    ASSERT_EQ(1, m.RegistMemory(b, 256, 256, 0, 10));
    // Equal priorities keep their registration order, so b stays ahead of c; a came first but goes
    // last with 127.
    ASSERT_EQ(1, m.RegistMemory(c, 256, 256, 0, 10));
    std::vector<uint8_t*> order;
    for (auto* i = m.m_memList; i; i = i->next)
        order.push_back(i->buf);
    EXPECT_EQ((std::vector<uint8_t*>{b, c, a}), order);

    void* piece = m.AllocWork(200, 1);
    EXPECT_EQ(b, piece) << "the lowest priority number is tried first";
    // The piece taken above uses 200 bytes of b, and a new size of 200 is not larger, so the call
    // is refused and the old size and priority stay.
    EXPECT_EQ(0, m.RegistMemory(b, 200, 200, 0, 1)) << "not above what is in use";
    EXPECT_EQ(256u, m.m_memList->size);
    EXPECT_EQ(10u, m.m_memList->priority);
    // Given back before `m` is destroyed, since an area with a piece out cannot be unregistered.
    m.FreeWork(piece);
}

TEST_F(MlSfd, AreasAreStacksWithAlignment)
{
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    Movie m;
    // A fixed address lets the results below be checked as exact numbers; the area is only
    // calculated with.
    auto* area = reinterpret_cast<void*>(0x1000); // never written through
    ASSERT_EQ(1, m.RegistMemory(area, 0x1000, 0x1000, 16, 127));
    void* first = m.AllocWork(0x20, 1);
    EXPECT_EQ(area, first);
    // The free part starts at 0x1020 and is rounded up to 0x1040 for the alignment of 64.
    void* piece = m.AllocWork(100, 64);
    EXPECT_EQ(reinterpret_cast<void*>(0x1040), piece);
    ASSERT_NE(nullptr, m.m_workList);
    // The list head is the newest piece. `work` is where its share of the area begins, padding
    // included: 32 + 100 = 132 bytes, while the caller got 0x1040.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(0x1020), m.m_workList->work);
    EXPECT_EQ(132u, m.m_workList->workSize);
    // 0x20 for the first piece and 0x84 for the second.
    EXPECT_EQ(0xA4u, m.m_memList->useSize);
    // The answer rests on the registered limits and not on free space: 0x1000 counts as one piece
    // although 0xA4 bytes are already out.
    EXPECT_EQ(0, m.IsWorkDivide(0x1000));
    EXPECT_EQ(1, m.IsWorkDivide(0x1001));

    // Too small for the area's smallest piece: the system heap serves it.
    void* small = m.AllocWork(8, 64);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(small) % 64);
    EXPECT_EQ(MlSfdWork::_workInfo::SYSTEM, m.m_workList->type);

    EXPECT_EQ(0, m.UnregistMemory(area));
    EXPECT_NE(std::string::npos, capture.Take().find("[mlsfd]err: UnregistMemory fail.\n"));
    // Freed newest first, as a stack needs; `small` lies in the system heap and has no part in
    // that order.
    m.FreeWork(piece);
    m.FreeWork(first);
    m.FreeWork(small);
    EXPECT_EQ(0u, m.m_memList->useSize);
    // The piece is no longer in the list, so a second free is reported and changes nothing.
    m.FreeWork(piece);
    EXPECT_NE(std::string::npos, capture.Take().find("is not exist.\n"));
    EXPECT_EQ(1, m.UnregistMemory(area));
    EXPECT_EQ(nullptr, m.m_memList);
    EXPECT_EQ(1, m.UnregistMemory(area)) << "nothing to remove is no failure";
}

TEST_F(MlSfd, HeapsServePiecesAndGiveThemBack)
{
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    Movie m;
    // With no heap or area to hold the work in one piece, even one byte counts as divided.
    EXPECT_EQ(1, m.IsWorkDivide(1)) << "nothing registered";
    void* sys = m.AllocWork(1000, 64);
    ASSERT_NE(nullptr, sys);
    EXPECT_EQ(MlSfdWork::_workInfo::SYSTEM, m.m_workList->type);
    m.FreeWork(sys);
    EXPECT_EQ(nullptr, m.m_workList);

    HeapArea full(0x1000), roomy(0x10000);
    // Leaves at most 256 bytes, so this heap must refuse the 1000 asked for below although its
    // registered limits allow them.
    void* hog = full.heap.Alloc(full.heap.GetSize() - 256, 0);
    ASSERT_NE(nullptr, hog);
    // Priority 1 puts the full heap ahead of the roomy one, so the request has to fail there
    // first.
    ASSERT_EQ(1, m.RegistHeap(&full.heap, 0x1000, 0x1000, 0, 1));
    ASSERT_EQ(1, m.RegistHeap(&roomy.heap, 0x10000, 0x8000, 0, 2));
    void* p = m.AllocWork(1000, 64);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 64);
    EXPECT_EQ(MlSfdWork::_workInfo::HEAP, m.m_workList->type);
    EXPECT_EQ(0u, m.m_heapList->useSize) << "the heap that refused is passed over";
    const uint32_t taken = m.m_heapList->next->useSize;
    // The heap aligns to its own step already, so only the rest needs padding: with a step of 16,
    // at least 1000 + 64 - 16 = 1048 bytes.
    EXPECT_GE(taken, 1000u + 64u - roomy.heap.GetAlign());
    EXPECT_EQ(taken, m.m_workList->workSize);
    // A heap with a piece out stays registered; the piece could not be given back otherwise.
    EXPECT_EQ(0, m.UnregistHeap(&roomy.heap));
    EXPECT_NE(std::string::npos, capture.Take().find("[mlsfd]err: UnregistHeap fail.\n"));
    m.FreeWork(p);
    EXPECT_EQ(0u, m.m_heapList->next->useSize);
    // Succeeds without naming a heap, because no piece is out any more.
    EXPECT_EQ(1, m.UnregistHeap());
    // Taken straight from the heap and not through the movie, so the test gives it back itself.
    full.heap.Free(hog, 0);
}

TEST_F(MlSfd, WorkLeftAtDestructionIsReported)
{
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    static uint8_t area[4096];
    auto* m = new Movie;
    ASSERT_EQ(1, m->RegistMemory(area, sizeof area, sizeof area, 0, 0));
    ASSERT_NE(nullptr, m->AllocWork(100, 4));
    // Both records are remembered before the release, because `m` and its list heads are gone
    // afterwards.
    MlSfdWork::_workInfo* piece = m->m_workList;
    MlSfdWork::_memInfo* registration = m->m_memList;
    capture.Take();
    // The destructor reports the piece still out and then cannot unregister the area, hence two
    // messages.
    Release(m);
    const std::string report = capture.Take();
    EXPECT_NE(std::string::npos, report.find("[mlsfd]err: exist allocate work.\n"));
    EXPECT_NE(std::string::npos, report.find("[mlsfd]err: UnregistMemory fail.\n"));
    // What the destroyed object could not give back.
    IzHeapFree(piece, 0);
    IzHeapFree(registration, 0);
}

// ---------------------------------------------------------------------------
// Control

class MlSfdPlay : public MlSfd {
protected:
    void SetUp() override
    {
        // Has to come first: it resets the fake, which would otherwise lose what MlSfdSystemSetup
        // records in it.
        MlSfd::SetUp();
        ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
        // Drops messages from the set-up, so a test sees only its own.
        capture.Take();
    }
    // Frees the object through the server as the owner does.
    void Drop(Movie* m) { Release(m); }
};

TEST_F(MlSfdPlay, RegistrationKindsAndRefusals)
{
    auto* m = new Movie;
    // The size depends on what is registered: -1 with no movie, 20480 once a file is there, 0 for
    // a memory movie, which needs no read buffer.
    EXPECT_EQ(-1, m->CalcAnalyzeBufferSize());
    // The cast picks the overload for file names; a bare null would fit several.
    EXPECT_EQ(0, m->RegistMovie(static_cast<const char*>(nullptr), nullptr));
    EXPECT_EQ(1, m->RegistMovie("fsys+/sfd", "a.sfd"));
    EXPECT_EQ(20480, m->CalcAnalyzeBufferSize());
    // A null folder is allowed and stored as an empty string; a null file name is refused.
    EXPECT_EQ(1, m->RegistMovie(nullptr, "b.sfd"));
    uint8_t data[4] = {};
    EXPECT_EQ(0, m->RegistMovie(data, 0u));
    EXPECT_EQ(0, m->RegistMovie(static_cast<void*>(nullptr), 4u));
    EXPECT_EQ(1, m->RegistMovie(data, 4u));
    EXPECT_EQ(0, m->RegistMovie(static_cast<IzAfsManager*>(nullptr), 1));
    ASSERT_NE(nullptr, m->m_movies);
    // The device name is resolved at registration: "fsys+" was assigned to /movies in SetUp.
    EXPECT_STREQ("/movies/sfd/a.sfd", m->m_movies->fpath);
    EXPECT_STREQ("", m->m_movies->next->folder);
    EXPECT_EQ(MlSfdControl::Movie::KIND_MEMORY, m->m_movies->next->next->kind);
    EXPECT_EQ(0u, m->m_status & kFailed);

    EXPECT_EQ(1, m->RegistMovie("nowhere+", "c.sfd")) << "the call succeeds, the control fails";
    EXPECT_NE(0u, m->m_status & kFailed);
    // Once the control has failed, even a valid memory movie is refused.
    EXPECT_EQ(0, m->RegistMovie(data, 4u));
    Drop(m);

    auto* mem = new Movie;
    mem->RegistMovie(data, 4u);
    EXPECT_EQ(0, mem->CalcAnalyzeBufferSize());
    Drop(mem);
}

TEST_F(MlSfdPlay, StartFormsBySourceCountAndLoop)
{
    IzAdxInitParameter adx{};
    adx.maxOpenFile = 4;
    ASSERT_EQ(1, IzAdxSystemInit(&adx, 1));
    IzAfsParameter ap{7, 4, nullptr};
    IzAfsManager afs("fsys+", "movies.afs", &ap);
    uint8_t data[4] = {};
    struct Case {
        // 0 is a file, 1 an archive entry and 2 a memory movie. One source uses the kit's direct
        // start; several are entered one by one and started as a seamless list. Memory movies are
        // left out of that list: {0, 2, 1, 0} enters m0, the archive entry and m3.
        std::vector<int> kinds;
        unsigned loop;
        std::vector<std::string> starts;
    } cases[] = {
        {{0}, 0, {"StartFname /movies/sfd/m0.sfd"}},
        {{0}, 1, {"StartFnameLp /movies/sfd/m0.sfd"}},
        {{1}, 0, {"StartAfs 7 3"}},
        {{1}, 1, {"StartAfsLp 7 3"}},
        {{2}, 1, {"StartMem 4"}},
        {{0, 2, 1, 0}, 1,
         {"EntryFname /movies/sfd/m0.sfd", "EntryAfs 7 3", "EntryFname /movies/sfd/m3.sfd", "SetSeamlessLp 1",
          "StartSeamless"}},
        {{0, 0}, 0, {"EntryFname /movies/sfd/m0.sfd", "EntryFname /movies/sfd/m1.sfd", "SetSeamlessLp 0",
                     "StartSeamless"}},
    };
    for (const Case& c : cases) {
        auto* m = new Movie;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            // The file number is the position in the list, so the fourth source is m3 even though
            // the two before it are not files.
            if (c.kinds[i] == 0)
                m->RegistMovie("fsys+/sfd", ("m" + std::to_string(i) + ".sfd").c_str());
            else if (c.kinds[i] == 1)
                m->RegistMovie(&afs, 3);
            else
                m->RegistMovie(data, 4u);
        }
        // Cleared here so that only calls made by PlayStart are compared.
        g_ply.calls.clear();
        MlSfdParam p = MlSfdGameParam();
        ASSERT_EQ(1, m->PlayStart(&p, c.loop));
        std::vector<std::string> starts;
        // Other calls, such as creating the handle or setting channels, are left out of the
        // comparison.
        for (const auto& call : g_ply.calls)
            if (call.rfind("Start", 0) == 0 || call.rfind("Entry", 0) == 0 || call.rfind("SetSeamless", 0) == 0)
                starts.push_back(call);
        EXPECT_EQ(c.starts, starts);
        // The loop bit follows the argument even for the memory movie, which is started by the
        // same StartMem call with or without a loop.
        EXPECT_EQ(kBusy | kPlaying | (c.loop ? kLoop : 0u), m->m_status & (kBusy | kPlaying | kLoop | kReady));
        EXPECT_EQ(0, m->PlayStart(&p, c.loop)) << "refused while playing";
        EXPECT_EQ(0, m->RegistMovie(data, 4u));
        Drop(m);
    }
    IzAdxSystemFinish();
}

TEST_F(MlSfdPlay, HandleParametersAndWholeWorkFromARegisteredArea)
{
    static uint8_t area[1 << 16];
    auto* m = new Movie;
    m->RegistMovie("fsys+/sfd", "m.sfd");
    // The largest piece equals the area, so the whole work can come from it in one block and the
    // control need not divide it.
    ASSERT_EQ(1, m->RegistMemory(area, sizeof area, sizeof area, 4096, 127));
    MlSfdParam p = MlSfdGameParam();
    EXPECT_EQ(g_ply.workSize, m->CalcWorkSize(&p));
    EXPECT_EQ(-1, m->CalcWorkSize(nullptr));
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    // A reference into the fake, so after the second start below it shows the parameters of the
    // second play.
    const MwsfdCrePrm& c = g_ply.created;
    EXPECT_EQ(MWSFD_FTYPE_SFD, c.ftype);
    EXPECT_EQ(0x1E00000, c.max_bps);
    EXPECT_EQ(64, c.max_width);
    EXPECT_EQ(48, c.max_height);
    EXPECT_EQ(5, c.nfrm_pool_wk);
    EXPECT_EQ(1, c.max_stm);
    EXPECT_EQ(MWSFD_COMPO_OPAQ, c.compo_mode);
    EXPECT_EQ(MWSFD_BUFFMT_PLANE_YCC420, c.buf_fmt);
    EXPECT_EQ(g_ply.workSize, c.wksize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(area + 63) & ~63u, reinterpret_cast<uintptr_t>(c.buf));
    EXPECT_FALSE(g_ply.Called("SetMallocFn")) << "one area holds the whole work";
    EXPECT_TRUE(g_ply.Called("SetAudioCh 0"));
    EXPECT_TRUE(g_ply.Called("SetVideoCh 0"));
    EXPECT_EQ(1, m->textures);

    // A second start releases the first play's handle, texture and work first.
    m->PlayStop();
    g_ply.calls.clear();
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    ASSERT_LE(3u, g_ply.calls.size());
    EXPECT_EQ((std::vector<std::string>{"Stop", "Destroy"}),
              std::vector<std::string>(g_ply.calls.begin(), g_ply.calls.begin() + 2));
    EXPECT_EQ(2, m->textures);
    EXPECT_LE(1, m->textureDrops);
    // The expected use is the work plus the padding in front of its aligned start. Had the first
    // play's block stayed out, the number would be higher.
    EXPECT_EQ(uint32_t(g_ply.workSize) + (reinterpret_cast<uintptr_t>(c.buf) - reinterpret_cast<uintptr_t>(area)),
              m->m_memList->useSize)
        << "only the new play's work is out";
    Drop(m);
    EXPECT_FALSE(g_ply.live);
}

TEST_F(MlSfdPlay, DividedWorkGoesThroughTheHooks)
{
    auto* m = new Movie;
    m->RegistMovie("fsys+/sfd", "m.sfd");
    MlSfdParam p = MlSfdGameParam();
    // No heap or area is registered, so the work counts as divided and the kit is given allocation
    // hooks.
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    EXPECT_TRUE(g_ply.Called("SetMallocFn"));
    // The hook object travels as a void pointer and has to be cast back to MlSfdControl, the type
    // the control passed in; casting to another class of the hierarchy could give a wrong address.
    EXPECT_EQ(m, static_cast<MlSfdControl*>(g_ply.object));
    // No buffer is passed when the kit allocates its pieces through the hooks.
    EXPECT_EQ(nullptr, g_ply.created.buf);
    ASSERT_NE(nullptr, g_ply.piece);
    ASSERT_NE(nullptr, m->m_workList);
    EXPECT_EQ(g_ply.piece, m->m_workList->ptr);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(g_ply.piece) % 64);
    Drop(m);
    // Dropping the movie destroys the handle, and that gives the piece back through the free hook.
    EXPECT_EQ(nullptr, g_ply.piece);

    // The hooks refuse calls without a control.
    g_ply.alloc(nullptr, 10);
    EXPECT_NE(std::string::npos, capture.Take().find("[mlsfd]err: illegal function call.\n"));
}

TEST_F(MlSfdPlay, FailedStartsReturnZero)
{
    struct Case {
        const char* what;
        bool noArea;
        int textureOk;
        bool createFails;
    } cases[] = {{"work", true, 1, false}, {"texture", false, 0, false}, {"handle", false, 1, true}};
    HeapArea small(0x10000);
    for (const Case& c : cases) {
        g_ply.createFails = c.createFails;
        static uint8_t area[256];
        auto* m = new Movie;
        m->RegistMovie("fsys+/sfd", "m.sfd");
        if (c.noArea) {
            // One area said to hold the whole work, so it is not divided; misaligned, it
            // cannot, and the system heap (a small global heap here) cannot either.
            g_ply.workSize = 1 << 20;
            // Rounding 0x1001 up to 64 gives 0x1040, which loses 63 bytes, so the remaining area
            // is too short for 1 MiB.
            m->RegistMemory(reinterpret_cast<void*>(0x1001), 1 << 20, 1 << 20, 0, 0);
            // Set after the registrations, so it affects only the start below; 64 KiB cannot hold
            // the 1 MiB either.
            IzHeapSetGlobal(&small.heap);
        } else {
            // 64 bytes fit the 256-byte area even after alignment, so the failure comes from the
            // later step the case is about.
            g_ply.workSize = 64;
            m->RegistMemory(area, sizeof area, sizeof area, 0, 0);
        }
        m->textureOk = c.textureOk;
        MlSfdParam p = MlSfdGameParam();
        EXPECT_EQ(0, m->PlayStart(&p, 0)) << c.what;
        // The global heap is a pointer to a local object and must not stay set.
        IzHeapSetGlobal(nullptr);
        // A failed start must not leave the movie marked as playing.
        EXPECT_EQ(0u, m->m_status & kPlaying) << c.what;
        if (c.noArea) {
            EXPECT_NE(std::string::npos, capture.Take().find("[mlsfd]err: work alloc fail.<")) << c.what;
        }
        Drop(m);
    }
    auto* m = new Movie;
    EXPECT_EQ(0, m->PlayStart(nullptr, 0));
    Drop(m);
}

TEST_F(MlSfdPlay, MainFollowsThePlayState)
{
    auto* m = new Movie;
    m->RegistMovie("fsys+/sfd", "m.sfd");
    MlSfdParam p = MlSfdGameParam();
    ASSERT_EQ(1, m->PlayStart(&p, 1));
    g_ply.stat = MWSFD_STAT_PREP;
    MlSfdSystemServer();
    // While the kit prepares, steps change nothing: busy holds until the first frame arrives.
    EXPECT_EQ(kBusy | kPlaying, m->m_status & (kBusy | kPlaying | kReady)) << "no frame yet";
    g_ply.stat = MWSFD_STAT_PLAYING;
    g_ply.QueueFrame(0);
    // Cleared so that the next check sees the calls of one step only.
    g_ply.calls.clear();
    MlSfdSystemServer();
    // For the plane format the frame is fetched, handed to _setupFrame and released within one
    // step.
    EXPECT_EQ((std::vector<std::string>{"GetCurFrm", "RelCurFrm"}), g_ply.calls);
    // The first frame swaps busy for ready.
    EXPECT_EQ(kPlaying | kReady, m->m_status & (kBusy | kPlaying | kReady));
    EXPECT_EQ((std::vector<int>{0}), m->shown);
    g_ply.QueueFrame(1);
    MlSfdSystemServer();
    MlSfdSystemServer(); // nothing new
    EXPECT_EQ((std::vector<int>{0, 1}), m->shown);
    // GetFrame still gives the last frame after the kit has taken it back.
    EXPECT_EQ(1, m->GetFrame()->fno);

    // Loop release only while preparing or playing.
    m->ReleaseLoop();
    EXPECT_TRUE(g_ply.Called("ReleaseLp"));
    EXPECT_EQ(0u, m->m_status & kLoop);

    g_ply.stat = MWSFD_STAT_PLAYEND;
    MlSfdSystemServer();
    // The end clears playing but keeps ready, so the last picture can still be shown.
    EXPECT_EQ(kEnded | kReady, m->m_status & (kBusy | kPlaying | kReady | kEnded | kLoop));
    g_ply.QueueFrame(2);
    MlSfdSystemServer();
    EXPECT_EQ(2u, m->shown.size()) << "no frame step after the end";

    g_ply.stat = MWSFD_STAT_ERROR;
    // The kit's state is still read after the end, so a late error marks the movie as failed.
    MlSfdSystemServer();
    EXPECT_NE(0u, m->m_status & kFailed);
    Drop(m);
}

TEST_F(MlSfdPlay, StopKeepsTheLastFrameAndRestartClearsIt)
{
    auto* m = new Movie;
    m->RegistMovie("fsys+/sfd", "a.sfd");
    // The second file makes this a list, which is what selects the seamless release below.
    m->RegistMovie("fsys+/sfd", "b.sfd");
    MlSfdParam p = MlSfdGameParam();
    ASSERT_EQ(1, m->PlayStart(&p, 1));
    g_ply.stat = MWSFD_STAT_PLAYING;
    g_ply.QueueFrame(0);
    MlSfdSystemServer();
    m->ReleaseLoop();
    EXPECT_TRUE(g_ply.Called("ReleaseSeamless")) << "a list releases the seamless loop";
    g_ply.calls.clear();
    m->PlayStop();
    // Only Stop reaches the kit; the handle is not destroyed, and ready stays set below.
    EXPECT_EQ((std::vector<std::string>{"Stop"}), g_ply.calls);
    EXPECT_EQ(kReady, m->m_status & (kBusy | kPlaying | kReady | kEnded | kLoop));
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    // A restart takes ready away until its own first frame has come.
    EXPECT_EQ(kBusy | kPlaying, m->m_status & (kBusy | kPlaying | kReady));
    Drop(m);
}

TEST_F(MlSfdPlay, RgbMacroblockFramesWaitForTheNextOne)
{
    auto* m = new Movie;
    m->RegistMovie("fsys+/sfd", "a.sfd");
    MlSfdParam p = MlSfdGameParam();
    // Unlike the plane format, this one makes the control wait for a newer frame before it moves
    // on.
    p.buf_fmt = MWSFD_BUFFMT_MB_ARGB8888;
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    g_ply.stat = MWSFD_STAT_PLAYING;
    g_ply.QueueFrame(0);
    MlSfdSystemServer();
    // Frame 1 is queued but nextReady is still unset, so the step below makes no kit call, not
    // even a release.
    g_ply.QueueFrame(1);
    g_ply.calls.clear();
    MlSfdSystemServer();
    EXPECT_TRUE(g_ply.calls.empty()) << "the held frame stays until a newer one is ready";
    g_ply.nextReady = true;
    MlSfdSystemServer();
    // The held frame is released before the new one is fetched.
    EXPECT_EQ((std::vector<std::string>{"RelCurFrm", "GetCurFrm", "RelCurFrm"}), g_ply.calls);
    EXPECT_EQ((std::vector<int>{0, 1}), m->shown);
    Drop(m);
}

TEST_F(MlSfdPlay, SettingsClampAndCheck)
{
    auto* m = new Movie;
    m->RegistMovie("fsys+/sfd", "a.sfd");
    m->SetVolume(-100);
    EXPECT_FALSE(g_ply.Called("SetOutVol -100")) << "no handle yet";
    // Without a handle the volume is not taken over, so the value stays at 0.
    EXPECT_EQ(0, m->GetVolume());
    // The channel is remembered and passed on at the start; there is no movie yet to check it
    // against.
    EXPECT_EQ(1, m->SetAudioCh(5)) << "any channel before play";
    MlSfdParam p = MlSfdGameParam();
    // The luminance key is sent on only for this composition; the second movie below uses another
    // one to show that.
    p.compo_mode = MWSFD_COMPO_ALPHLUMI;
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    EXPECT_TRUE(g_ply.Called("SetAudioCh 5"));
    // The range is -960 to 0: -2000 becomes -960, 50 becomes 0, and -300 passes unchanged.
    for (auto [in, out] : {std::pair{-2000, -960}, std::pair{50, 0}, std::pair{-300, -300}}) {
        m->SetVolume(in);
        EXPECT_EQ(out, m->GetVolume());
    }
    // A value other than 0 counts as paused and reads back as 1.
    m->SetPause(7);
    EXPECT_EQ(1, m->IsPause());
    // 300 is cut to 255 before it reaches the kit.
    m->SetLumiParam(0, 300, MLSFD_LUMIKEY_WHITE);
    EXPECT_TRUE(g_ply.Called("FxSetLumiPrm 0 255 1"));

    EXPECT_EQ(1, m->SetAudioCh(5)) << "the current channel";
    EXPECT_EQ(1, m->SetAudioCh(7)) << "no frame yet: accepted";
    g_ply.stat = MWSFD_STAT_PLAYING;
    g_ply.QueueFrame(0);
    MlSfdSystemServer();
    // With a frame in hand the channel count is known: 0 and 1 are valid and 2 is refused.
    EXPECT_EQ(0, m->SetAudioCh(2)) << "the movie has two channels";
    EXPECT_EQ(1, m->SetAudioCh(1));
    EXPECT_EQ(1u, m->GetAudioCh());
    EXPECT_EQ(0, m->SetVideoCh(1));
    EXPECT_EQ(1, m->SetVideoCh(0));
    Drop(m);

    auto* ahx = new Movie;
    ahx->RegistMovie("fsys+/sfd", "a.sfd");
    p.audio_type = MLSFD_SOUND_AHX;
    p.compo_mode = MWSFD_COMPO_OPAQ;
    capture.Take();
    // The start still succeeds for this sound type; it reports the lack of support, and choosing a
    // channel is refused afterwards.
    ASSERT_EQ(1, ahx->PlayStart(&p, 0));
    EXPECT_NE(std::string::npos, capture.Take().find("Not Support AHX on varnholme."));
    EXPECT_EQ(0, ahx->SetAudioCh(1));
    g_ply.calls.clear();
    ahx->SetLumiParam(10, 10, MLSFD_LUMIKEY_BLACK);
    EXPECT_TRUE(g_ply.calls.empty()) << "luminance key only for the luminous composition";
    Drop(ahx);
}

TEST_F(MlSfdPlay, AnalysisFeedsTheHandleAndHoldsPlayUntilRead)
{
    // The bytes may all be zero because the fake answers from g_ply.header; only the size matters,
    // and 20480 is the least that is accepted.
    std::vector<uint8_t> movie(20480, 0);
    g_ply.header.playable = 1;
    g_ply.header.ftype = MWSFD_FTYPE_SFV;
    g_ply.header.width = 320;
    g_ply.header.height = 240;
    auto* m = new Movie;
    m->RegistMovie(movie.data(), static_cast<unsigned>(movie.size()));
    ASSERT_EQ(1, m->AnalyzeDataStart());
    EXPECT_TRUE(g_ply.Called("GetHdrInf 20480")) << "memory is read at once";
    // The header is read, but busy stays until the next server step, so PlayStart is refused until
    // then.
    EXPECT_EQ(kBusy, m->m_status & kBusy);
    EXPECT_EQ(0, m->AnalyzeDataStart()) << "one analysis";
    MlSfdParam p = MlSfdGameParam();
    EXPECT_EQ(0, m->PlayStart(&p, 0)) << "busy";
    MlSfdSystemServer();
    EXPECT_EQ(0u, m->m_status & kBusy);
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    // The analysed type and size win over the game's parameters, which say SFD and 64 x 48.
    EXPECT_EQ(MWSFD_FTYPE_SFV, g_ply.created.ftype);
    EXPECT_EQ(320, g_ply.created.max_width);
    EXPECT_EQ(240, g_ply.created.max_height);
    Drop(m);

    auto* small = new Movie;
    // One byte short of the header size: the analysis is refused and no analyzer is left behind.
    small->RegistMovie(movie.data(), 20479u);
    EXPECT_EQ(0, small->AnalyzeDataStart());
    EXPECT_EQ(nullptr, small->GetAnalyzer());
    // The casts pick the overloads that take a caller's buffer and a heap; both refuse null.
    EXPECT_EQ(0, small->AnalyzeDataStart(static_cast<void*>(nullptr)));
    EXPECT_EQ(0, small->AnalyzeDataStart(static_cast<IzHeap*>(nullptr)));
    Drop(small);
}

TEST_F(MlSfdPlay, ControlLogPage)
{
    // The page is written at log level, which the fixture's error-level capture is not set up for.
    IzErrorCapture logs(IZ_ERROR_OUTPUT_LEVEL_LOG);
    auto* m = new Movie;
    m->RegistMovie("fsys+/sfd", "a.sfd");
    uint8_t data[4];
    m->RegistMovie(data, 4u);
    m->SetCipherKeycode("0123456789012345678901234567890123456789");
    // The 40 characters given are cut to 32.
    EXPECT_EQ(32u, strlen(m->m_keyText));
    MlSfdParam p = MlSfdGameParam();
    ASSERT_EQ(1, m->PlayStart(&p, 0));
    // Drops what the start logged, so the page is read alone.
    logs.Take();
    m->ShowControlInfo();
    const std::string page = logs.Take();
    for (const char* line : {"\n[mlsfd]-- control.\n", "\tfile[0]\n", "\t\tmode     ... normal\n",
                             "\t\tfpath    ... /movies/sfd/a.sfd\n", "\t\tmode     ... memory\n",
                             "\t\tdsize    ... 4\n", "\tsound type ... ADX\n", "\t\tftype      ... Sofdec data (video+sound)\n",
                             "\t\tmax width  ... 64\n", "\t\tcompo mode ... opaque\n",
                             "\t\tbuf format ... YCC 4:2:0 Plane\n", "\tsync mode ... V-Sync\n",
                             "\tframe get sync ... time\n", "\tpause ... no\n",
                             "\tcipher keycode ... 01234567890123456789012345678901\n"})
        EXPECT_NE(std::string::npos, page.find(line)) << line;
    // No analysis ran, so that section is left out of the page.
    EXPECT_EQ(std::string::npos, page.find("analyze result"));
    // Written straight into the stored parameters, since a value outside the known modes must be
    // printed by its number.
    m->m_handleParam.compo_mode = 3;
    m->SetCipherKeycode(nullptr);
    logs.Take();
    m->ShowControlInfo();
    const std::string page2 = logs.Take();
    EXPECT_NE(std::string::npos, page2.find("\t\tcompo mode ... unknown(3)\n"));
    EXPECT_NE(std::string::npos, page2.find("\tcipher keycode ... non\n"));
    Drop(m);
}

} // namespace


TEST_F(MlSfdPlay, ScreenPagesShowThePlayerAndTheFrame)
{
    PrintedPage print;
    auto* m = new Movie;
    // The page shows the player's state, so without a handle the call returns 0.
    EXPECT_EQ(0, m->DrawControlInfo(0, 0, 12, 0xFFFFFFFFu)) << "no handle yet";
    m->RegistMovie("fsys+/sfd", "a.sfd");
    MlSfdParam p = MlSfdGameParam();
    ASSERT_EQ(1, m->PlayStart(&p, 0));

    struct Case {
        int stat, compo;
        std::map<int, std::string> some; // rows that must read so
        // The total proves that no extra rows are printed. Playing and ended movies have 15 basic
        // rows, the other states 12, which moves COMPO from row 14 to 11. The luminance and
        // three-value modes add three rows each: 12 + 3 = 15 and 15 + 3 = 18.
        int rows;
    };
    g_ply.lumi[0] = 10;
    g_ply.lumi[1] = 200;
    g_ply.lumi[2] = 1;
    g_ply.alp3[0] = 1;
    g_ply.alp3[1] = 2;
    g_ply.alp3[2] = 3;
    g_ply.volume = -120;
    const Case cases[] = {
        {MWSFD_STAT_PLAYING, MWSFD_COMPO_OPAQ,
         {{0, "STAT      PLAYING"}, {1, "VOLUME    -120"}, {2, "PAN  L    -15"}, {3, "PAN  R    15"},
          {4, "SYNC MODE V-SYNC"}, {5, "FRM SYNC  TIME"}, {6, "PAUSE     No"}, {7, "POOL      3"},
          {8, "DROP FRM  4"}, {9, "DEC  SKIP 5"}, {10, "DISP SKIP 6"}, {11, "AUDIO CH  2"},
          {12, "VIDEO CH  1"}, {13, "TOTAL FRM 240"}, {14, "COMPO     OPAQ"}},
         15},
        {MWSFD_STAT_PREP, MWSFD_COMPO_ALPHLUMI,
         {{0, "STAT      PREP"}, {11, "COMPO     ALPHA LUMI"}, {12, "LUMI IN   10"}, {13, "LUMI OUT  200"},
          {14, "LUMI KEY  WHITE"}},
         15},
        {MWSFD_STAT_PLAYEND, MWSFD_COMPO_ALPH3,
         {{0, "STAT      PLAYEND"}, {14, "COMPO     ALPHA 3VAL"}, {15, "3VAL ZERO 1"}, {16, "3VAL HALF 2"},
          {17, "3VAL FULL 3"}},
         18},
        {7, 3, {{0, "STAT      unknown(7)"}, {11, "COMPO     unknown(3)"}}, 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stat);
        g_ply.stat = k.stat;
        g_ply.compo = k.compo;
        // Characters stay queued between pages, so without this the rows of the last case would
        // mix with the new ones.
        print.Clear();
        EXPECT_EQ(1, m->DrawControlInfo(0, 0, 12, 0xFF00FF00u));
        // The cell size has to match the character size passed to the draw call; rows are found by
        // dividing positions by it.
        const auto rows = print.Rows(12);
        EXPECT_EQ(size_t(k.rows), rows.size());
        for (const auto& [row, text] : k.some) {
            // Asserted first because `at` throws when the row is missing.
            ASSERT_TRUE(rows.count(row)) << row;
            EXPECT_EQ(text, rows.at(row));
        }
    }
    // The page leaves its colour set for whatever is printed next.
    EXPECT_EQ(0xFF00FF00u, KfGetPrintColor());

    MwsfdFrmObj f{};
    f.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420;
    f.width = 64;
    f.height = 48;
    f.ptype = 3;
    // In thousandths, so 29970 is printed as 29.97.
    f.fps = 29970;
    f.fno = 17;
    f.concat_cnt = 1;
    f.fno_per_file = 5;
    f.frm_type = 9;
    // Stored directly, because the page prints the frame the control holds and the kit need not
    // deliver one.
    m->m_frame = f;
    print.Clear();
    // With cells of 12, a start at (24, 24) is row 2 and column 2: hence the two leading blanks in
    // the texts below, and 19 rows numbered 2 to 20.
    m->DrawFrameInfo(24, 24, 12, 0xFFFFFFFFu);
    const auto rows = print.Rows(12);
    ASSERT_EQ(19u, rows.size());
    const std::map<int, std::string> want = {
        {3, "  BUFFMT        PL YCC"},     {4, "  WIDTH         64"},
        {8, "  PTYPE           B"},        {9, "  FPS           29.97"},
        {10, "  FRM NO        17"},        {13, "  CONCAT CNT    1"},
        {14, "  FNO PER FILE  5"},         {19, "  USER DAT SISE 0"},
        {20, "  FRM TYPE      unknown(9)"}};
    for (const auto& [row, text] : want) {
        ASSERT_TRUE(rows.count(row)) << row;
        EXPECT_EQ(text, rows.at(row));
    }
    Drop(m);
}
