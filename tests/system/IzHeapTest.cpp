#include <gtest/gtest.h>

#include "system/IzError.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "system/IzHeap.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned int kCaller = 0xC0FFEE;

// A heap over a small aligned area, with the library's messages captured (logs included).
class HeapTest : public ::testing::Test {
protected:
    static constexpr unsigned kAreaSize = 4096;
    alignas(64) uint8_t area_[kAreaSize];

    IzErrorCapture capture_{IZ_ERROR_OUTPUT_LEVEL_LOG};

    void SetUp() override
    {
        _izHeapSystemInit();
        std::memset(area_, 0xEE, sizeof area_);
    }
    void TearDown() override { _izHeapSystemFinish(); }

    IzHeapArea* Area() { return reinterpret_cast<IzHeapArea*>(area_); }
    static IzHeapBlock* Header(void* p) { return reinterpret_cast<IzHeapBlock*>(static_cast<char*>(p) - 48); }
    uintptr_t AreaEnd() const { return reinterpret_cast<uintptr_t>(area_) + kAreaSize; }
    uint32_t Counts() const
    {
        auto* a = reinterpret_cast<const IzHeapArea*>(area_);
        return a->block_count * 100 + a->used_count * 10 + a->free_count;
    }
    std::vector<uint32_t> FreeSizes()
    {
        std::vector<uint32_t> sizes;
        for (IzHeapBlock* b = Area()->free_head; b; b = b->list_next) {
            sizes.push_back(b->size);
        }
        return sizes;
    }
};

TEST_F(HeapTest, InitialisationLaysOutOneAlignedFreeBlock)
{
    struct Case {
        unsigned offset, align, first_user;
    } cases[] = {
        {0, 32, 128},  // 112 is not a multiple of 32: the next multiple
        {0, 16, 112},  // already aligned
        {16, 32, 112}, // area + 112 lands on a multiple of 32
        {4, 64, 124},
        {0, 0, 112},   // no alignment asked for: word alignment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset * 1000 + c.align);
        void* area = area_ + c.offset;
        unsigned size = kAreaSize - c.offset;
        ASSERT_EQ(1, _izHeapInit(area, size, c.align, 0x77));
        auto* a = static_cast<IzHeapArea*>(area);
        EXPECT_EQ(0, std::memcmp(area, "IZHL", 4));
        EXPECT_EQ(12u, a->format);
        EXPECT_EQ(a, a->self);
        EXPECT_EQ(0x77u, _izHeapGetCreateAddress(area, 0));
        EXPECT_EQ(size, _izHeapGetSize(area, 0));

        void* first = _izHeapFindFirstFreeBlock(area, 0);
        EXPECT_EQ(static_cast<char*>(area) + c.first_user, first);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % (c.align ? c.align : 4));
        EXPECT_EQ(size - c.first_user, _izHeapGetBlockSize(first, 0));
        EXPECT_EQ(1, _izHeapGetBlockStatus(first));
        EXPECT_EQ(nullptr, _izHeapFindFirstUseBlock(area, 0));
        EXPECT_EQ(nullptr, _izHeapFindNextBlock(first, 0));
        EXPECT_EQ(1, _izHeapCheckConsistency(area, 0));
    }
    EXPECT_EQ("", capture_.Take());
}

TEST_F(HeapTest, InitialisationFailuresAreReported)
{
    EXPECT_EQ(0, _izHeapInit(nullptr, 4096, 32, 0x12));
    EXPECT_EQ("00000000/Illegal memory area @ 12\n", capture_.Take());
    capture_.Take();
    EXPECT_EQ(0, _izHeapInit(area_, 128, 32, 0x34)); // not larger than the first user offset
    EXPECT_EQ("00000000/too small heap area @ 34\n", capture_.Take());
    EXPECT_EQ(1, _izHeapInit(area_, 129, 32, 0)); // one byte of room is enough

    IzHeap failed(nullptr, 4096, 32);
    EXPECT_EQ(IZ_STATUS_FAILED, failed.GetStatus());
    EXPECT_EQ(nullptr, failed.Alloc(16, 0));
    IzHeap ok(area_, kAreaSize, 32);
    EXPECT_EQ(IZ_STATUS_DONE, ok.GetStatus());
    EXPECT_EQ(0, std::memcmp(&ok.m_tag, "HEAP", 4));
    EXPECT_EQ(kAreaSize, ok.GetSize());
    EXPECT_EQ(32u, ok.GetAlign());
}

TEST_F(HeapTest, BlocksAreCutFromTheTopOfTheBestFittingFreeBlock)
{
    IzHeap heap(area_, kAreaSize, 32);
    void* top = heap.Alloc(100, kCaller);
    // The user bytes end at the area end, rounded down to the alignment.
    EXPECT_EQ((AreaEnd() - 100) / 32 * 32, reinterpret_cast<uintptr_t>(top));
    EXPECT_EQ(AreaEnd() - reinterpret_cast<uintptr_t>(top), _izHeapGetBlockSize(top, 0));
    EXPECT_EQ(kCaller, _izHeapGetAllocAddress(top, 0));
    EXPECT_EQ(16u, _izHeapGetBlockId(top, 0));
    EXPECT_EQ(0u, _izHeapGetReferenceCount(top, 0));

    // Carve free holes of 256, 512 and 256 bytes (by keeping separators between them),
    // then ask for sizes that fit only some of them.
    void* a = heap.Alloc(256, 0);
    void* s1 = heap.Alloc(32, 0);
    void* b = heap.Alloc(512, 0);
    void* s2 = heap.Alloc(32, 0);
    void* c = heap.Alloc(256, 0);
    void* s3 = heap.Alloc(32, 0);
    (void)s1, (void)s2, (void)s3;
    uint32_t size_a = _izHeapGetBlockSize(a, 0), size_c = _izHeapGetBlockSize(c, 0);
    ASSERT_EQ(size_a, size_c);
    heap.Free(b, 0);
    heap.Free(a, 0);
    heap.Free(c, 0);
    std::vector<uint32_t> sizes = FreeSizes();
    ASSERT_EQ(4u, sizes.size());
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));

    // Among equal sizes the block that entered the list last comes first: c, then a.
    // (250 of 272 bytes leaves too little to split: the holes are handed out whole.)
    void* fit1 = heap.Alloc(250, 0);
    EXPECT_EQ(c, fit1);
    void* fit2 = heap.Alloc(250, 0);
    EXPECT_EQ(a, fit2);
    // 300 fits only the 512 hole, not the large free block at the bottom.
    void* fit3 = heap.Alloc(300, 0);
    EXPECT_EQ(Header(b), Header(fit3)->addr_prev);
    EXPECT_EQ(1, heap.CheckConsistency());

    // Ids rise by one per allocation and are never reused.
    EXPECT_EQ(16u + 9u, _izHeapGetBlockId(fit3, 0));
    // The newest allocation heads the use list.
    EXPECT_EQ(fit3, heap.FindFirstUseBlock());
    EXPECT_EQ(nullptr, heap.Alloc(kAreaSize, 0));
    EXPECT_EQ("izheap alloc fail @ 0\n", capture_.Take());
}

TEST_F(HeapTest, ARemainderOfFortyEightBytesOrLessIsHandedOutWhole)
{
    struct Case {
        unsigned spare; // free user bytes left below the request
        bool whole;
    } cases[] = {{0, true}, {32, true}, {64, true}, {96, true}, {128, false}, {160, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spare);
        IzHeap heap(area_, kAreaSize, 32);
        uint32_t total = _izHeapGetBlockSize(heap.FindFirstFreeBlock(), 0);
        void* p = heap.Alloc(total - c.spare, 0);
        ASSERT_NE(nullptr, p);
        if (c.whole) {
            EXPECT_EQ(heap.FindFirstUseBlock(), p);
            EXPECT_EQ(total, _izHeapGetBlockSize(p, 0)) << "the user size exceeds the request";
            EXPECT_EQ(110u, Counts());
            EXPECT_EQ(nullptr, heap.FindFirstFreeBlock());
        } else {
            EXPECT_EQ(total - c.spare, _izHeapGetBlockSize(p, 0));
            EXPECT_EQ(c.spare - 48, _izHeapGetBlockSize(heap.FindFirstFreeBlock(), 0));
            EXPECT_EQ(211u, Counts());
        }
        EXPECT_EQ(1, heap.CheckConsistency());
    }
}

TEST_F(HeapTest, FreedBlocksMergeWithFreeNeighbours)
{
    IzHeap heap(area_, kAreaSize, 32);
    uint32_t total = _izHeapGetBlockSize(heap.FindFirstFreeBlock(), 0);
    void* high = heap.Alloc(200, 0);
    void* mid = heap.Alloc(200, 0);
    void* low = heap.Alloc(200, 0);
    EXPECT_EQ(431u, Counts());

    heap.Free(mid, 0); // neighbours used: a second free block
    EXPECT_EQ(422u, Counts());
    heap.Free(low, 0); // merges with the free block below and mid above
    EXPECT_EQ(211u, Counts());
    EXPECT_EQ(1, heap.CheckConsistency());
    heap.Free(high, 0);
    EXPECT_EQ(101u, Counts());
    EXPECT_EQ(total, _izHeapGetBlockSize(heap.FindFirstFreeBlock(), 0));

    IzHeapStatus st;
    heap.GetStatus(&st, 0);
    EXPECT_EQ(kAreaSize, st.area_size);
    EXPECT_EQ(1u, st.block_count);
    EXPECT_EQ(total, st.free_bytes);
    EXPECT_EQ(total, st.free_largest);
    EXPECT_EQ(0u, st.used_count + st.used_bytes);
    EXPECT_EQ("", capture_.Take());
}

TEST_F(HeapTest, StatusSumsUsedAndFreeBlocks)
{
    // With 16-byte alignment every size here is exact: 48-byte headers keep it.
    IzHeap heap(area_, kAreaSize, 16);
    heap.Alloc(64, 0);
    void* b = heap.Alloc(640, 0);
    heap.Alloc(96, 0);
    heap.Free(b, 0);
    IzHeapStatus st;
    heap.GetStatus(&st, 0);
    EXPECT_EQ(4u, st.block_count);
    EXPECT_EQ(2u, st.used_count);
    EXPECT_EQ(2u, st.free_count);
    EXPECT_EQ(160u, st.used_bytes);
    EXPECT_EQ(96u, st.used_largest);
    const unsigned bottom = kAreaSize - 112 - 3 * 48 - (64 + 640 + 96);
    EXPECT_EQ(bottom, st.free_largest);
    EXPECT_EQ(bottom + 640, st.free_bytes);
}

TEST_F(HeapTest, ASharedBlockNeedsOneMoreFree)
{
    IzHeap heap(area_, kAreaSize, 32);
    void* p = heap.Alloc(64, 0);
    heap.Alloc(64, 0); // keeps p from merging downward when it is released
    EXPECT_EQ(p, IzHeapShare(p, 0));
    EXPECT_EQ(1u, IzHeapGetReferenceCount(p, 0));
    heap.Free(p, 0);
    EXPECT_EQ(2, IzHeapGetBlockType(p, 0));
    EXPECT_EQ(0u, IzHeapGetReferenceCount(p, 0));
    heap.Free(p, 0);
    EXPECT_EQ(1, IzHeapGetBlockType(p, 0));
    EXPECT_EQ(312u, Counts());

    void* q = heap.Alloc(64, 0);
    Header(q)->ref_count = 0xFFFFFFFFu;
    EXPECT_EQ(nullptr, IzHeapShare(q, 0x55));
    EXPECT_EQ("INFO: Too many references. @ 55\n", capture_.Take());
    capture_.Take();
    EXPECT_EQ(nullptr, IzHeapShare(heap.FindFirstFreeBlock(), 0x56));
    EXPECT_EQ("00000000/Illegal heap block @ 56\n", capture_.Take());
}

TEST_F(HeapTest, IllegalFreesAndQueriesLeaveTheHeapAlone)
{
    IzHeap heap(area_, kAreaSize, 32);
    void* p = heap.Alloc(64, 0);
    heap.Free(p, 0);
    capture_.Take();
    heap.Free(p, 0x99); // twice
    EXPECT_EQ("00000000/Illegal free call @ 99.\n", capture_.Take());
    capture_.Take();
    heap.Free(nullptr, 0x98);
    EXPECT_EQ("INFO: pointer is NULL. @ 98.\n", capture_.Take());
    capture_.Take();

    alignas(8) uint32_t foreign[16] = {};
    void* not_block = &foreign[12];
    EXPECT_EQ(0u, IzHeapGetBlockSize(not_block, 1));
    EXPECT_EQ(0u, IzHeapGetAllocAddress(not_block, 2));
    EXPECT_EQ(0u, IzHeapGetBlockId(heap.FindFirstFreeBlock(), 3)); // free blocks have no id
    EXPECT_EQ(nullptr, IzHeapFindNextBlock(not_block, 4));
    EXPECT_EQ(0, IzHeapGetBlockType(not_block, 0));
    EXPECT_EQ("00000000/Illegal heap block @ 1\n00000000/Illegal heap block @ 2\n"
              "00000000/Illegal heap block @ 3\n00000000/Illegal heap block @ 4\n",
              capture_.Take());
    EXPECT_EQ(101u, Counts());
    EXPECT_EQ(1, heap.CheckConsistency());

    capture_.Take();
    EXPECT_EQ(nullptr, _izHeapAlloc(foreign, 16, 0x5));
    EXPECT_EQ("00000000/Illegal heap area @ 5\n", capture_.Take());
}

TEST_F(HeapTest, ConsistencyCheckCatchesCorruption)
{
    struct Case {
        const char* message;
        void (*corrupt)(IzHeapArea* area, IzHeapBlock* used, IzHeapBlock* free_block);
    } cases[] = {
        {"Bad heap area", [](IzHeapArea* a, IzHeapBlock*, IzHeapBlock*) { a->magic = 0; }},
        {"Bad heap block count", [](IzHeapArea* a, IzHeapBlock*, IzHeapBlock*) { a->free_count++; }},
        {"Bad heap block chain", [](IzHeapArea*, IzHeapBlock* u, IzHeapBlock*) { u->magic = 0x12345678; }},
        {"Bad heap block chain", [](IzHeapArea*, IzHeapBlock* u, IzHeapBlock*) { u->size += 16; }},
        {"Bad heap block chain",
         [](IzHeapArea*, IzHeapBlock* u, IzHeapBlock*) { u->addr_next = reinterpret_cast<IzHeapBlock*>(0x10); }},
        {"Bad heap use block chain", [](IzHeapArea*, IzHeapBlock* u, IzHeapBlock*) { u->magic = 0x00485A49; }},
        {"Bad heap use block chain",
         [](IzHeapArea*, IzHeapBlock* u, IzHeapBlock*) { u->list_next = reinterpret_cast<IzHeapBlock*>(0x10); }},
        {"Bad heap free block chain", [](IzHeapArea*, IzHeapBlock*, IzHeapBlock* f) { f->magic = 0x80485A49; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        IzHeap heap(area_, kAreaSize, 32);
        heap.Alloc(64, 0);
        void* used = heap.Alloc(64, 0);
        void* mid = heap.Alloc(64, 0);
        heap.Alloc(64, 0);
        heap.Free(mid, 0);
        ASSERT_EQ(1, heap.CheckConsistency());
        capture_.Take();
        c.corrupt(Area(), Header(used), Header(mid));
        EXPECT_EQ(0, heap.CheckConsistency());
        EXPECT_EQ(std::string(c.message) + " @ 0\n", capture_.Take());
    }
}

struct GcLog {
    unsigned answer = 0;
    int queries = 0;
    std::vector<std::pair<void*, void*>> moves;
};

unsigned int Query(void*, void*, void* user)
{
    auto* log = static_cast<GcLog*>(user);
    log->queries++;
    return log->answer;
}

void Notify(void* old_ptr, void* new_ptr, void* user)
{
    static_cast<GcLog*>(user)->moves.emplace_back(old_ptr, new_ptr);
}

TEST_F(HeapTest, CompactionSlidesUsedBlocksUpAndTellsTheOwner)
{
    struct Case {
        bool with_query;
        unsigned answer;
        int moved;
        int queries;
    } cases[] = {
        {false, 0, 3, 0}, // every movable block moves
        {true, 4, 3, 3},
        {true, 5, 3, 3},  // bit 0 means nothing
        {true, 6, 1, 1},  // move the first, then stop
        {true, 2, 0, 1},  // stop without moving
        {true, 0, 0, 3},  // refuse each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + 10 * c.with_query);
        IzHeap heap(area_, kAreaSize, 32);
        // From the top: keep, hole, A, hole, B, hole, C, then the big free block;
        // nothing moves above the top block.
        void* keep = heap.Alloc(100, 0);
        void* h1 = heap.Alloc(200, 0);
        void* a = heap.Alloc(100, 0);
        void* h2 = heap.Alloc(300, 0);
        void* b = heap.Alloc(50, 0);
        void* h3 = heap.Alloc(400, 0);
        void* cc = heap.Alloc(70, 0);
        (void)keep;
        std::memset(a, 0xA1, 100);
        std::memset(b, 0xB2, 50);
        std::memset(cc, 0xC3, 70);
        uint64_t id_a = IzHeapGetBlockId(a, 0);
        heap.Free(h1, 0);
        heap.Free(h2, 0);
        heap.Free(h3, 0);
        EXPECT_EQ(844u, Counts());

        GcLog log;
        log.answer = c.answer;
        int moved = c.with_query ? heap.CollectGarbage(Query, Notify, &log, 0)
                                 : heap.CollectGarbage(nullptr, Notify, &log, 0);
        EXPECT_EQ(c.moved, moved);
        EXPECT_EQ(c.queries, log.queries);
        ASSERT_EQ(size_t(c.moved), log.moves.size());
        EXPECT_EQ(1, heap.CheckConsistency());
        // Moves run from the top down and each block lands higher.
        const void* olds[] = {a, b, cc};
        const unsigned char fills[] = {0xA1, 0xB2, 0xC3};
        const unsigned sizes[] = {100, 50, 70};
        for (int i = 0; i < c.moved; ++i) {
            EXPECT_EQ(olds[i], log.moves[i].first);
            char* now = static_cast<char*>(log.moves[i].second);
            EXPECT_GT(now, log.moves[i].first);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(now) % 32);
            EXPECT_EQ(2, IzHeapGetBlockType(now, 0));
            for (unsigned k = 0; k < sizes[i]; ++k) {
                ASSERT_EQ(fills[i], static_cast<unsigned char>(now[k]));
            }
        }
        if (c.moved == 3) {
            // All free space gathered below the lowest used block: one free block.
            EXPECT_EQ(541u, Counts());
            EXPECT_EQ(id_a, IzHeapGetBlockId(log.moves[0].second, 0));
            // The use list still reaches every used block.
            int in_use = 0;
            for (IzHeapBlock* u = Area()->use_head; u; u = u->list_next) {
                in_use++;
            }
            EXPECT_EQ(4, in_use);
            // Nothing is left to move.
            EXPECT_EQ(0, heap.CollectGarbage(nullptr, nullptr, nullptr, 0));
        }
    }
    EXPECT_EQ("", capture_.Take());
}

TEST_F(HeapTest, ProcessHeapPathWhenNoGlobalHeapIsSet)
{
    ASSERT_EQ(nullptr, IzHeapGetGlobal());
    void* ptrs[8];
    for (int i = 0; i < 8; ++i) {
        ptrs[i] = IzHeapAlloc(1 + i * 37, kCaller);
        ASSERT_NE(nullptr, ptrs[i]);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ptrs[i]) % 32);
        EXPECT_EQ(0, std::memcmp(Header(ptrs[i]), "!USE", 4));
        EXPECT_EQ(2, IzHeapGetBlockType(ptrs[i], 0));
        EXPECT_EQ(1u + i * 37, IzHeapGetBlockSize(ptrs[i], 0));
        EXPECT_EQ(kCaller, IzHeapGetAllocAddress(ptrs[i], 0));
        EXPECT_EQ(0u, IzHeapGetBlockId(ptrs[i], 0));
        EXPECT_EQ(nullptr, IzHeapFindNextBlock(ptrs[i], 0));
    }
    void* wide = IzHeapAlign(10, 256, 0);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(wide) % 256);
    EXPECT_EQ(wide, IzHeapShare(wide, 0));
    IzHeapFree(wide, 0); // the share
    EXPECT_EQ(0, std::memcmp(Header(wide), "!USE", 4));
    IzHeapFree(wide, 0);
    for (void* p : ptrs) {
        IzHeapFree(p, 0);
    }
    EXPECT_EQ("", capture_.Take());

    IzHeapFree(nullptr, 0x42);
    EXPECT_EQ("00000000/Illegal free call @ 42.\n", capture_.Take());
    capture_.Take();
    EXPECT_EQ(nullptr, IzHeapAlloc(0xFFFFFFF0u, 0x43)); // the size sum would wrap
    EXPECT_EQ("izheap alloc fail @ 43\n", capture_.Take());

    IzHeapStatus st;
    std::memset(&st, 0xFF, sizeof st);
    IzHeapGetStatus(&st, 0);
    EXPECT_EQ(0u, st.area_size + st.block_count + st.free_bytes + st.used_count);
}

// Every word of a process-heap header, through both entry points and alignments that
// are not powers of two (rounded up to whole words, 0 taken as 4): the allocation's
// start lies one alignment plus the header below the user pointer, rounded down.
TEST_F(HeapTest, ProcessHeapHeadersCarryEveryWord)
{
    struct Case {
        bool plain; // IzHeapAlloc, else IzHeapAlign
        unsigned size, align, usable_align;
    } cases[] = {{true, 1, 0, 32},    {true, 1040, 0, 32}, {false, 100, 32, 32}, {false, 10, 256, 256},
                 {false, 7, 48, 48}, {false, 5, 0, 4},    {false, 33, 6, 8}};
    auto word = [](const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " align " << c.align);
        void* p = c.plain ? IzHeapAlloc(c.size, kCaller) : IzHeapAlign(c.size, c.align, kCaller);
        ASSERT_NE(nullptr, p);
        const IzHeapBlock* b = Header(p);
        const uint32_t reach = word(b->addr_prev) + 48 + c.usable_align;
        EXPECT_EQ(reach - reach % c.usable_align, word(p));
        EXPECT_EQ(0, std::memcmp(b, "!USE", 4));
        EXPECT_EQ(kCaller, b->caller);
        EXPECT_EQ(c.size, b->size);
        const uint32_t zeros[] = {word(b->list_prev), word(b->list_next), word(b->addr_next), word(b->area),
                                  b->id_low,          b->id_high,         b->ref_count,       b->reserved};
        for (uint32_t w : zeros) {
            EXPECT_EQ(0u, w);
        }
        IzHeapFree(p, 0);
    }
    EXPECT_EQ("", capture_.Take());
}

TEST_F(HeapTest, TheProcessHeapFreeServesAreaBlocksToo)
{
    IzHeap heap(area_, kAreaSize, 32);
    void* p = heap.Alloc(64, 0);
    IzHeapFree(p, 0); // no global heap: the header leads to the area
    EXPECT_EQ(101u, Counts());
    EXPECT_EQ("", capture_.Take());
}

TEST_F(HeapTest, TheGlobalHeapTakesOverTheAllocationFunctions)
{
    IzHeap heap(area_, kAreaSize, 16);
    IzHeapSetGlobal(&heap);
    void* p = IzHeapAlign(40, 256, 0); // the heap's own alignment applies
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(IZ_HEAP_BLOCK_USED, Header(p)->magic);
    EXPECT_EQ(211u, Counts());
    IzHeapStatus st;
    IzHeapGetStatus(&st, 0);
    EXPECT_EQ(1u, st.used_count);
    IzHeapFree(p, 0);
    EXPECT_EQ(101u, Counts());
    IzHeapSetGlobal(nullptr);
    EXPECT_EQ(nullptr, IzHeapGetGlobal());
}

TEST_F(HeapTest, FillModesWriteTheWholeUserSize)
{
    struct Case {
        uint8_t pattern, mask, expect;
    } cases[] = {{0xAB, 0x00, 0xAB}, {0xAB, 0x0F, 0xA0}}; // the random source is always 0
    for (const Case& c : cases) {
        IzHeapSetFillPattern(c.pattern, c.mask);
        IzHeapSetFillMode(IZ_HEAP_FILL_ON_ALLOC | IZ_HEAP_FILL_ON_FREE);
        auto* p = static_cast<uint8_t*>(IzHeapAlloc(50, 0));
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(c.expect, p[i]);
        }
        std::memset(p, 0, 50);
        IzHeapShare(p, 0);
        IzHeapFree(p, 0); // still shared: not filled
        EXPECT_EQ(0, p[0]);
        IzHeapFree(p, 0);
    }
    IzHeapSetFillMode(0);
}


// The heap finds free blocks through a side index; whatever the index does, every
// request must get the block a plain walk of the size-ordered free list would give,
// and every freed or cut block must land where a plain insertion would put it.
// Many areas are used in turn (more than the index keeps at once), one is set up
// again at the same address midway, and compaction runs now and then.
class HeapWalkReference {
public:
    using Entry = std::pair<IzHeapBlock*, uint32_t>;

    static std::vector<Entry> FreeList(const void* area)
    {
        std::vector<Entry> list;
        for (IzHeapBlock* b = static_cast<const IzHeapArea*>(area)->free_head; b; b = b->list_next) {
            list.push_back({b, b->size});
        }
        return list;
    }

    // The first free block of at least `size` bytes, from the head.
    static const Entry* Walk(const std::vector<Entry>& list, uint32_t size)
    {
        for (const Entry& e : list) {
            if (e.second >= size) {
                return &e;
            }
        }
        return nullptr;
    }

    // The list after one operation, as plain unlinks and one sorted insertion give
    // it: the blocks that survive keep their order, and a new or resized block goes
    // before the first survivor that is not smaller.
    static std::vector<Entry> Expected(const std::vector<Entry>& before, const std::vector<Entry>& after)
    {
        auto in = [](const std::vector<Entry>& v, const Entry& e) { return std::find(v.begin(), v.end(), e) != v.end(); };
        std::vector<Entry> kept;
        for (const Entry& e : before) {
            if (in(after, e)) {
                kept.push_back(e);
            }
        }
        for (const Entry& e : after) {
            if (!in(before, e)) {
                auto pos = std::find_if(kept.begin(), kept.end(), [&](const Entry& k) { return k.second >= e.second; });
                kept.insert(pos, e);
            }
        }
        return kept;
    }
};

// Runs jobs on a thread of its own, one at a time, each to its end before Run returns:
// an area handed between threads the way its owners hand it over.
class HeapTestWorker {
public:
    HeapTestWorker() : thread_([this] { Loop(); }) {}
    ~HeapTestWorker()
    {
        Run(nullptr);
        thread_.join();
    }
    // A null job ends the thread.
    void Run(std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = std::move(job);
        pending_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !pending_; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (bool more = true; more;) {
            changed_.wait(lock, [this] { return pending_; });
            more = job_ != nullptr;
            if (more) {
                job_();
            }
            pending_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool pending_ = false;
    std::thread thread_;
};

TEST_F(HeapTest, RandomWorkGetsTheBlocksOfAPlainListWalk)
{
    struct Case {
        int areas;
        unsigned align;
        uint32_t seed;
        unsigned trim = 0;    // off the area sizes: the topmost block's size is no multiple of 4
        bool threads = false; // the work moves between three threads every 700 steps
    } cases[] = {
        {1, 16, 1},
        {3, 4, 2},
        {11, 64, 3}, // more areas than the index keeps
        {2, 4, 4, 3},
        {2, 16, 5, 0, true},
    };
    constexpr unsigned kBig = 96 * 1024;
    constexpr int kSlots = 160;
    constexpr int kSteps = 12000;
    constexpr int kChunk = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::vector<std::vector<uint8_t>> raw(c.areas, std::vector<uint8_t>(kBig + 64));
        std::vector<void*> areas;
        for (auto& r : raw) {
            areas.push_back(r.data() + (64 - reinterpret_cast<uintptr_t>(r.data()) % 64) % 64);
            ASSERT_EQ(_izHeapInit(areas.back(), kBig - c.trim, c.align, 0), 1);
        }
        std::vector<std::vector<void*>> slots(c.areas, std::vector<void*>(kSlots, nullptr));
        uint32_t state = c.seed;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        int allocs = 0;
        int misses = 0;
        int odd_steps = 0; // steps that began with a free block of a size no multiple of 4
        auto work = [&](int from, int to) {
            for (int step = from; step < to; ++step) {
                int k = int(next() % unsigned(c.areas));
                void* area = areas[k];
                if (step == 6000) { // the same address set up again, smaller
                    ASSERT_EQ(_izHeapInit(area, kBig / 2 - c.trim, c.align, 0), 1);
                    std::fill(slots[k].begin(), slots[k].end(), nullptr);
                }
                if (step % 1500 == 1499) {
                    _izHeapCollectGarbage(area, nullptr, [](void* old_ptr, void* new_ptr, void* user) {
                        auto* s = static_cast<std::vector<void*>*>(user);
                        std::replace(s->begin(), s->end(), old_ptr, new_ptr);
                    }, &slots[k], 0);
                    ASSERT_EQ(_izHeapCheckConsistency(area, 0), 1);
                    continue;
                }
                void*& s = slots[k][next() % kSlots];
                auto before = HeapWalkReference::FreeList(area);
                odd_steps += std::any_of(before.begin(), before.end(), [](const auto& e) { return e.second % 4 != 0; });
                if (s) {
                    _izHeapFree(s, 0);
                    s = nullptr;
                } else {
                    uint32_t r = next();
                    uint32_t size = r % 8 == 0 ? r % 6000 : r % 1100;
                    s = _izHeapAlloc(area, size, 0);
                    const HeapWalkReference::Entry* want = HeapWalkReference::Walk(before, size);
                    if (!want) {
                        ASSERT_EQ(s, nullptr) << "step " << step;
                        misses++;
                    } else {
                        ASSERT_NE(s, nullptr) << "step " << step;
                        char* lo = reinterpret_cast<char*>(want->first) + 48;
                        ASSERT_TRUE(static_cast<char*>(s) >= lo && static_cast<char*>(s) <= lo + want->second)
                            << "step " << step << ": not cut from the block a walk finds";
                        allocs++;
                    }
                }
                auto after = HeapWalkReference::FreeList(area);
                ASSERT_EQ(after, HeapWalkReference::Expected(before, after)) << "step " << step;
            }
        };
        if (c.threads) {
            // Each thread keeps what it knew of the areas from its last turn.
            HeapTestWorker others[2];
            for (int from = 0, turn = 0; from < kSteps && !HasFatalFailure(); from += kChunk, ++turn) {
                const int to = std::min(from + kChunk, kSteps);
                if (turn % 3 == 0) {
                    work(from, to);
                } else {
                    others[turn % 3 - 1].Run([&] { work(from, to); });
                }
            }
        } else {
            work(0, kSteps);
        }
        ASSERT_FALSE(HasFatalFailure());
        for (void* area : areas) {
            EXPECT_EQ(_izHeapCheckConsistency(area, 0), 1);
        }
        // The script must have exercised both outcomes of a search, and the trimmed
        // areas blocks of every size.
        EXPECT_GT(allocs, 3000);
        EXPECT_GT(misses, 0);
        if (c.trim) {
            EXPECT_GT(odd_steps, 1000);
        }
    }
}

// A block at the area's top can have a size that is no multiple of 4, and so share a
// size class with a larger block: the best fit still skips the smaller one, whichever
// entered the list first.
TEST_F(HeapTest, TheBestFitSkipsASmallerBlockOfTheSameSizeClass)
{
    struct Case {
        bool top_first; // the odd-sized top block is freed before the other
        unsigned request;
        int want;       // 0 the top block, 1 the middle one, 2 cut from the first block
    } cases[] = {
        {true, 102, 1},  {false, 102, 1}, {true, 104, 1},  {false, 104, 1},
        {true, 101, 0},  {false, 101, 0}, {true, 100, 0},  {false, 105, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request * 10 + c.top_first);
        // 4093 bytes: the first block ends 4093 bytes into the area, so a block cut at
        // the top has an odd size.
        ASSERT_EQ(1, _izHeapInit(area_, kAreaSize - 3, 4, 0));
        void* top = _izHeapAlloc(area_, 101, 0);
        void* sep1 = _izHeapAlloc(area_, 16, 0);
        void* mid = _izHeapAlloc(area_, 104, 0);
        void* sep2 = _izHeapAlloc(area_, 16, 0);
        ASSERT_TRUE(top && sep1 && mid && sep2);
        ASSERT_EQ(101u, _izHeapGetBlockSize(top, 0));
        ASSERT_EQ(104u, _izHeapGetBlockSize(mid, 0));
        _izHeapFree(c.top_first ? top : mid, 0);
        _izHeapFree(c.top_first ? mid : top, 0);
        ASSERT_EQ((std::vector<uint32_t>{101, 104, FreeSizes().back()}), FreeSizes());

        void* got = _izHeapAlloc(area_, c.request, 0);
        void* const wanted[] = {top, mid, nullptr};
        if (c.want < 2) {
            EXPECT_EQ(wanted[c.want], got);
        } else {
            EXPECT_TRUE(got != top && got != mid && got != nullptr);
            EXPECT_EQ((std::vector<uint32_t>{101, 104, FreeSizes().back()}), FreeSizes());
        }
        EXPECT_EQ(1, _izHeapCheckConsistency(area_, 0));
    }
}

} // namespace
