/*
 * Exercises the life of containers under one global manager, from construction to deletion, and
 * the chunk memory they hold. A container made while a manager exists copies the chunk it is given
 * and enters the live list; Destroy moves it to the destroyed list, and a later server call
 * deletes it once its delay has run out. The library is opened before the manager starts and
 * closed after it finishes, since the manager is shared global state. Misuse shows up as captured
 * notification rows, which Take hands over and clears, so a check sees just the rows since the
 * previous Take.
 */
#include <gtest/gtest.h>

#include "graphics/HyContainer.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObjectManager.h"
#include "system/IzChunk.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyCountingContainer.h"
#include "tests/fixtures/HyNotifyCapture.h"
#include "tools/contentkit/formats/CkNnImage.h"

#include <cstring>
#include <vector>

namespace {

using Rows = std::vector<HyNotifyCapture::Row>;

// A manager over the system allocator for the test's length, finished at its end.
class HyObjectManagerFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
    }
    void TearDown() override
    {
        // A test may have finished the manager itself, leaving the global null; finishing again
        // would only return 0. The library closes last because closing returns 0 while a manager
        // still exists.
        if (_hy_object_manager)
            _hyObjectManagerFinish();
        EXPECT_EQ(1, _hyObjectManagerCloseLibrary());
    }
    HyNotifyCapture notes;
    // Outlives TearDown, so containers that are deleted only when the manager finishes there still
    // have counters to write to.
    HyContainerCounts counts;
};

// A chunk with the 16-byte head and `data` bytes of data, 0xA0 + i.
std::vector<uint8_t> Chunk(const char (&id)[5], uint32_t header, uint32_t data, uint16_t word0 = 0)
{
    std::vector<uint8_t> out(header + data, 0);
    IzChunk head{};
    memcpy(head.id, id, 4);
    head.dataSize = data;
    head.headerSize = header;
    head.word0 = word0;
    // Needs a header of at least 16 bytes. With a header of 32, bytes 16 to 31 stay zero and the
    // data starts at byte 32.
    memcpy(out.data(), &head, sizeof head);
    for (uint32_t i = 0; i < data; ++i)
        out[header + i] = uint8_t(0xA0 + i);
    return out;
}

} // namespace

TEST(HyObjectManagerLibrary, StartAndFinishReportTheirMisuse)
{
    HyNotifyCapture notes;
    EXPECT_EQ(1, _hyObjectManagerOpenLibrary());
    EXPECT_EQ(1, _hyObjectManagerCloseLibrary()) << "no manager: nothing remains";
    EXPECT_EQ(0, _hyObjectManagerFinish());
    EXPECT_EQ(0, _hyObjectManagerServer());
    EXPECT_EQ(0, HyObjectManagerGetContainerCount());
    EXPECT_EQ(nullptr, HyObjectManagerAllocBuffer(16));
    IzHeapStatus status;
    EXPECT_EQ(0, HyObjectManagerGetHeapStatus(&status));
    EXPECT_EQ(9u, _hyObjectManagerCollectGarbagePreCB(nullptr, nullptr, nullptr)) << "keep, no manager";
    // One row for the whole group: without a manager these calls fail by return value, and just
    // one of them also notifies.
    EXPECT_EQ((Rows{{3, 19}}), notes.Take());

    ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
    HyObjectManager* first = _hy_object_manager;
    EXPECT_EQ(IzMakeTag("HOMN"), first->GetTag());
    EXPECT_EQ(0, _hyObjectManagerInit(nullptr));
    EXPECT_EQ(first, _hy_object_manager) << "the first manager stays";
    EXPECT_EQ(0, _hyObjectManagerCloseLibrary());
    // The refused second start gives 18 and the refused closing gives 17, in call order.
    EXPECT_EQ((Rows{{3, 18}, {3, 17}}), notes.Take());

    // Filled with ones first, so a zero afterwards proves that the call wrote the record.
    memset(&status, 0xFF, sizeof status);
    EXPECT_EQ(1, HyObjectManagerGetHeapStatus(&status));
    EXPECT_EQ(0u, status.area_size) << "without a heap the record is cleared";
    EXPECT_EQ(nullptr, HyObjectManagerGetHeap());
    EXPECT_EQ(1, _hyObjectManagerServer());
    EXPECT_EQ(1, _hyObjectManagerFinish());
    EXPECT_EQ(nullptr, _hy_object_manager);
    EXPECT_EQ(1, _hyObjectManagerCloseLibrary());
    EXPECT_TRUE(notes.Take().empty());
}

TEST(HyContainerWithoutManager, FailsStaysUnlistedAndDestroyDoesNothing)
{
    HyNotifyCapture notes;
    _hyObjectManagerOpenLibrary();
    HyContainerCounts counts;
    std::vector<uint8_t> chunk = Chunk("TEST", 16, 16);
    auto* c = new HyCountingContainer(counts, chunk.data());
    EXPECT_TRUE(c->IsFailed());
    EXPECT_EQ(HY_CONTAINER_UNLISTED, c->m_listState);
    EXPECT_EQ(nullptr, c->GetChunk());
    EXPECT_EQ(0, c->AllocateChunk(16));
    // An unlisted container is on no list that a server call could walk, so Destroy leaves
    // ownership with the caller, who has to delete it.
    c->Destroy();
    EXPECT_EQ(0, counts.deleted);
    delete c;
    EXPECT_EQ(1, counts.deleted);
    EXPECT_EQ((Rows{{3, 19}, {3, 19}}), notes.Take()) << "at construction and at deletion";
}

TEST_F(HyObjectManagerFrames, ContainersAreDeletedAtTheFrameEndTheirDelaySays)
{
    // The last argument is the delete delay: the number of server calls a destroyed container
    // survives before the one that deletes it.
    auto* motion = new HyCountingContainer(counts, nullptr, 0, 0);
    auto* model = new HyCountingContainer(counts, nullptr, 0, 1);
    auto* kept = new HyCountingContainer(counts, nullptr, 0, 0);
    EXPECT_EQ(HY_CONTAINER_LIVE, model->m_listState);
    EXPECT_EQ(3, HyObjectManagerGetContainerCount());
    EXPECT_EQ(kept, _hy_object_manager->m_live) << "newest first";

    // Frame f: both released, the model twice; the draw of the frame still finds them.
    motion->Destroy();
    model->Destroy();
    model->Destroy();
    EXPECT_EQ(HY_CONTAINER_DESTROYED, model->m_listState);
    EXPECT_EQ(1, HyObjectManagerGetContainerCount());
    EXPECT_EQ(2, HyObjectManagerGetDestroyedContainerCount());
    // The manager's count covers both lists, one live and two destroyed; the repeated Destroy of
    // the model neither lists nor counts it twice.
    EXPECT_EQ(3u, _hy_object_manager->m_containerCount);

    // End of frame f: the motion goes; the model lives into frame f + 1.
    ASSERT_EQ(1, _hyObjectManagerServer());
    EXPECT_EQ(1, counts.deleted);
    EXPECT_EQ(1, HyObjectManagerGetDestroyedContainerCount());
    EXPECT_EQ(model, _hy_object_manager->m_destroyed);
    // The delay of 1 was used up by this server call, so the next one deletes the model.
    EXPECT_EQ(0, model->m_deleteDelay);

    // End of frame f + 1: the model goes.
    _hyObjectManagerServer();
    EXPECT_EQ(2, counts.deleted);
    EXPECT_EQ(0, HyObjectManagerGetDestroyedContainerCount());
    EXPECT_EQ(1u, _hy_object_manager->m_containerCount);

    kept->Destroy();
    _hyObjectManagerServer();
    EXPECT_EQ(3, counts.deleted);
    EXPECT_EQ(0u, _hy_object_manager->m_containerCount);
    EXPECT_TRUE(notes.Take().empty());
}

// A container deleted while listed (made on the stack, or a destroyed one deleted
// before the server came to it) leaves its list: its neighbours are unlinked later
// without writing into it, and the count stays true.
TEST_F(HyObjectManagerFrames, ContainersDeletedWhileListedLeaveTheirLists)
{
    auto* older = new HyCountingContainer(counts, nullptr, 0, 0);
    {
        HyCountingContainer onStack(counts, nullptr, 0, 0);
        // The live list now reads newer, onStack, older. The delay of 5 only makes sure that no
        // server call could have taken the container before it is deleted by hand.
        auto* newer = new HyCountingContainer(counts, nullptr, 0, 5);
        newer->Destroy();
        delete newer;
        EXPECT_EQ(nullptr, _hy_object_manager->m_destroyed);
        EXPECT_EQ(&onStack, _hy_object_manager->m_live);
        EXPECT_EQ(2u, _hy_object_manager->m_containerCount);
    }
    // Leaving the block ran the destructor of onStack, which was the list head, so the head must
    // pass to its neighbour.
    EXPECT_EQ(older, _hy_object_manager->m_live);
    EXPECT_EQ(nullptr, older->m_prev) << "no link back to the container that went";
    EXPECT_EQ(1u, _hy_object_manager->m_containerCount);
    older->Destroy();
    _hyObjectManagerServer();
    EXPECT_EQ(0u, _hy_object_manager->m_containerCount);
    EXPECT_TRUE(notes.Take().empty());
}

TEST_F(HyObjectManagerFrames, FinishingRunsDownTheDestroyedAndReportsLiveLeftovers)
{
    auto* slow = new HyCountingContainer(counts, nullptr, 0, 3);
    auto* quick = new HyCountingContainer(counts, nullptr, 0, 0);
    auto* leftover = new HyCountingContainer(counts, nullptr, 0, 0);
    slow->Destroy();
    quick->Destroy();
    EXPECT_EQ(1, _hyObjectManagerFinish());
    // No server call ran in between, so the delay of 3 on the slow one is overridden by finishing
    // and not waited out.
    EXPECT_EQ(2, counts.deleted) << "the destroyed ones, whatever their delays";
    EXPECT_EQ((Rows{{3, 20}}), notes.Take());
    EXPECT_EQ(HY_CONTAINER_LIVE, leftover->m_listState) << "a live leftover stays allocated";
    delete leftover; // no manager any more
    EXPECT_EQ((Rows{{3, 19}}), notes.Take());
}

TEST_F(HyObjectManagerFrames, ChunkCopiesTakeTheStoredSizeAndStayInsideTheGivenLength)
{
    NnImageBuilder b;
    b.AddChunk("NLOB", {1, 2, 3, 4});
    std::vector<uint32_t> image = b.Build();
    // Taken before the image is padded by 8 words, so the padded buffer is imageBytes + 32 bytes
    // long while the expected copy stays imageBytes.
    const unsigned imageBytes = unsigned(image.size() * 4);
    std::vector<uint8_t> plain = Chunk("TEXT", 32, 40, 0x1235);
    // A model image with room after it: its copy ends at "NEND".
    image.resize(image.size() + 8, 0xEEEEEEEE);

    struct Case {
        const char* name;
        void* chunk;
        // Bytes readable at the chunk; 0 sets no limit, and the size then comes from the chunk
        // itself.
        unsigned length;
        unsigned expect; // copy bytes, 0 = refused
    };
    // The plain chunk needs 32 + 40 = 72 bytes, so 71 is refused, and 15 cannot even hold the
    // 16-byte head. The pointers are taken after the resize, which may have moved the image.
    const Case cases[] = {
        {"plain, trusted", plain.data(), 0, 72},
        {"plain, exact", plain.data(), 72, 72},
        {"plain, one short", plain.data(), 71, 0},
        {"plain, less than a head", plain.data(), 15, 0},
        {"model, trusted", image.data(), 0, imageBytes},
        {"model, with room", image.data(), imageBytes + 32, imageBytes},
        {"model, end chunk cut", image.data(), imageBytes - 1, 0},
        {"model, tag only", image.data(), 4, 0},
    };
    for (const Case& c : cases) {
        auto* con = new HyCountingContainer(counts, c.chunk, c.length);
        if (c.expect) {
            ASSERT_NE(nullptr, con->GetChunk()) << c.name;
            EXPECT_NE(c.chunk, con->GetChunk()) << c.name << ": a private copy";
            EXPECT_EQ(0, memcmp(c.chunk, con->GetChunk(), c.expect)) << c.name;
            // The heap may round a block up, so the test asks for at least the expected size, not
            // equality.
            EXPECT_EQ(c.expect, IzHeapGetBlockSize(con->GetChunk(), 0) >= c.expect ? c.expect : 0u) << c.name;
            EXPECT_FALSE(con->IsFailed()) << c.name;
            EXPECT_TRUE(notes.Take().empty()) << c.name;
        } else {
            EXPECT_EQ(nullptr, con->GetChunk()) << c.name;
            EXPECT_TRUE(con->IsFailed()) << c.name;
            EXPECT_EQ(HY_CONTAINER_LIVE, con->m_listState) << c.name << ": listed all the same";
            EXPECT_EQ((Rows{{3, 21}}), notes.Take()) << c.name;
        }
        // Asked directly, the size function must stay silent: a row from here would turn up in the
        // next case's Take.
        EXPECT_EQ(c.expect, _hyObjectManagerChunkCopySize(c.chunk, c.length)) << c.name;
        con->Destroy();
    }
    _hyObjectManagerServer();
    EXPECT_EQ(int(std::size(cases)), counts.deleted);

    auto* withPlain = new HyCountingContainer(counts, plain.data());
    // 0x1235 ends in the hex digit 5, so the higher digits must have been masked off.
    EXPECT_EQ(5, withPlain->GetTargetPlatform()) << "low bits of the first head word";
    EXPECT_EQ(0, withPlain->GetVersion());
    EXPECT_EQ(0, withPlain->AllocateChunk(16)) << "it has a chunk already";
    withPlain->Destroy();
}

TEST_F(HyObjectManagerFrames, AllocateChunkMakesOneEmptyChunk)
{
    auto* c = new HyCountingContainer(counts);
    EXPECT_EQ(0, c->GetTargetPlatform()) << "no chunk";
    ASSERT_EQ(1, c->AllocateChunk(100));
    void* chunk = c->GetChunk();
    IzChunk head;
    memcpy(&head, chunk, sizeof head);
    EXPECT_EQ(0, memcmp(head.id, "TPME", 4));
    // 100 rounds up to 112, the next multiple of 16; with the 16-byte head the block needs 128
    // bytes.
    EXPECT_EQ(112u, head.dataSize);
    EXPECT_EQ(16u, head.headerSize);
    EXPECT_EQ(0, head.word0);
    EXPECT_EQ(0, head.word1);
    EXPECT_GE(IzHeapGetBlockSize(chunk, 0), 128u);
    EXPECT_EQ(0, c->AllocateChunk(100));
    EXPECT_EQ(chunk, c->GetChunk());

    auto* huge = new HyCountingContainer(counts);
    // Rounding 0xFFFFFFF8 up to a multiple of 16 passes 32 bits and would give 0, so the request
    // must be refused before allocation.
    EXPECT_EQ(0, huge->AllocateChunk(0xFFFFFFF8u)) << "rounding would wrap";
    EXPECT_EQ((Rows{{3, 21}}), notes.Take());
    c->Destroy();
    huge->Destroy();
}

TEST(HyObjectManagerCompaction, MovesChunksThroughTheHooksAndKeepsBuffers)
{
    HyNotifyCapture notes;
    HyContainerCounts counts;
    alignas(64) static uint8_t area[4096];
    IzHeap heap(area, sizeof area, 16);
    // The 64-byte alignment of the area lets the heap start at its first byte without skipping
    // any.
    ASSERT_EQ(area, heap.m_area);
    _hyObjectManagerOpenLibrary();
    ASSERT_EQ(1, _hyObjectManagerInit(&heap));
    EXPECT_EQ(&heap, HyObjectManagerGetHeap());

    std::vector<uint8_t> data = Chunk("DATA", 16, 64);
    auto* a = new HyCountingContainer(counts, data.data());
    void* buffer = HyObjectManagerAllocBuffer(48);
    auto* b = new HyCountingContainer(counts, data.data());
    auto* gone = new HyCountingContainer(counts, data.data());
    auto* c = new HyCountingContainer(counts, data.data());
    ASSERT_NE(nullptr, buffer);
    void* oldA = a->GetChunk();
    void* oldC = c->GetChunk();
    memset(buffer, 0x5A, 48);

    // The first server frees a hole, then compaction is requested for the next.
    gone->Destroy();
    _hyObjectManagerServer();
    HyObjectManagerCollectGarbage();
    // The request is only a flag; the compaction itself runs in the next server call, which clears
    // it.
    EXPECT_EQ(1, _hy_object_manager->m_collectRequest);
    _hyObjectManagerServer();
    EXPECT_EQ(0, _hy_object_manager->m_collectRequest);

    // Every chunk the heap offered to move went through both hooks and its container
    // follows it; the buffer, which no container owns, stayed.
    EXPECT_FALSE(counts.preMoves.empty());
    // Equal counts show that no move was left half done between the two hooks.
    EXPECT_EQ(counts.preMoves.size(), counts.postMoves.size());
    for (auto* con : {a, b, c}) {
        EXPECT_EQ(0, memcmp(data.data(), con->GetChunk(), data.size()));
        EXPECT_EQ(2, _izHeapGetBlockStatus(con->GetChunk())) << "a used block of the heap";
    }
    EXPECT_TRUE(a->GetChunk() != oldA || c->GetChunk() != oldC) << "something moved";
    for (const void* moved : counts.postMoves)
        EXPECT_TRUE(moved == a->GetChunk() || moved == b->GetChunk() || moved == c->GetChunk());
    const std::vector<uint8_t> pattern(48, 0x5A);
    EXPECT_EQ(0, memcmp(buffer, pattern.data(), 48));
    EXPECT_EQ(1, heap.CheckConsistency());
    EXPECT_TRUE(notes.Take().empty());

    // A move the manager cannot place is an unexpected error.
    _hyObjectManagerCollectGarbagePostCB(&counts, area, nullptr);
    // The arguments match no container's chunk, so there is no pointer to update.
    EXPECT_EQ((Rows{{4, 108}}), notes.Take());

    // No container owns the buffer, so it must be given back by hand or the heap would still count
    // a used block below.
    HyObjectManagerFreeBuffer(buffer);
    for (auto* con : {a, b, c})
        con->Destroy();
    EXPECT_EQ(1, _hyObjectManagerFinish());
    EXPECT_EQ(1, _hyObjectManagerCloseLibrary());
    IzHeapStatus status;
    heap.GetStatus(&status, 0);
    // The heap belongs to the test and outlives the manager, so it can still be asked after the
    // finish.
    EXPECT_EQ(0u, status.used_count) << "every chunk went back to the heap";
    EXPECT_TRUE(notes.Take().empty());
}

TEST(HyNnGetResourceSize, WalksToTheEndChunk)
{
    // A chunk takes 8 bytes for tag and size plus the stored size: 16 + 8 = 24 bytes leads to the
    // end chunk, whose own 8 + 8 = 16 bytes are included, 40 in all.
    const uint32_t bare[] = {IzMakeTag("NLIF"), 16, 0, 24, 0, 24, IzMakeTag("NEND"), 8, 0, 0};
    EXPECT_EQ(16u + 8 + 16, HyNnGetResourceSize(const_cast<uint32_t*>(bare)));
    EXPECT_EQ(40u, HyNnGetResourceSizeWithin(bare, 40));
    EXPECT_EQ(0u, HyNnGetResourceSizeWithin(bare, 39));
    // A chunk whose size points past the limit is not followed.
    const uint32_t wild[] = {IzMakeTag("NLIF"), 0xFFFFFF00u, 0, 0};
    // The stored size leads almost 4 GB ahead while only 16 bytes are given, so the walk must
    // compare with the limit before it reads the next tag.
    EXPECT_EQ(0u, HyNnGetResourceSizeWithin(wild, sizeof wild));
}
