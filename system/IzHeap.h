// Block heaps: best-fit allocation inside one caller-supplied area, and the
// allocation functions of the whole system.
//
// Every block carries a 48-byte header in front of the user's bytes. Free blocks
// form a list in ascending size, so the first block big enough is the best fit;
// used blocks form their own list; all blocks are linked in address order so a
// freed block merges with free neighbours. Blocks taken from the process heap carry
// the same header with another magic word, so one free function serves both kinds.
//
// The last argument of every allocating and freeing function is a caller address:
// a word meant to identify the calling code, kept in the block header and printed
// in the heap's messages after the at sign.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/IzBase.h"

constexpr uint32_t IZ_HEAP_AREA_MAGIC = 0x4C485A49u;  // "IZHL" in memory
constexpr uint32_t IZ_HEAP_AREA_FORMAT = 12u;
constexpr uint32_t IZ_HEAP_BLOCK_FREE = 0x00485A49u;  // "IZH" and 0x00
constexpr uint32_t IZ_HEAP_BLOCK_USED = 0x80485A49u;  // "IZH" and 0x80
constexpr uint32_t IZ_HEAP_BLOCK_IN_USE = 0x80000000u;
// Process-heap blocks: words whose memory reads "!USE" and "FREE".
constexpr uint32_t IZ_HEAP_SYSTEM_USED = 0x45535521u;
constexpr uint32_t IZ_HEAP_SYSTEM_FREED = 0x45455246u;

constexpr uint32_t IZ_HEAP_HEADER_SIZE = 48;
// Offset of the first user pointer from the area start, before alignment. The eight
// bytes between the area header and the first block header belong to the heap: they
// name the table that speeds up its searches (see IzHeap.cpp).
constexpr uint32_t IZ_HEAP_FIRST_USER_OFFSET = 112;
constexpr uint32_t IZ_HEAP_FIRST_BLOCK_ID = 16;
constexpr uint32_t IZ_HEAP_SYSTEM_ALIGN = 32;

struct IzHeapArea;

struct IzHeapBlock {
    uint32_t magic;
    uint32_t caller;
    IzHeapBlock* list_prev;  // free list or use list
    IzHeapBlock* list_next;
    IzHeapBlock* addr_prev;  // process heap: start of the underlying allocation
    IzHeapBlock* addr_next;
    IzHeapArea* area;        // 0 for a process-heap block
    uint32_t size;           // user bytes up to the next header or the area end
    uint32_t id_low;
    uint32_t id_high;
    uint32_t ref_count;      // extra holders beyond the first
    uint32_t reserved;
};
static_assert(sizeof(IzHeapBlock) == IZ_HEAP_HEADER_SIZE);
static_assert(offsetof(IzHeapBlock, caller) == 4);
static_assert(offsetof(IzHeapBlock, list_prev) == 8);
static_assert(offsetof(IzHeapBlock, list_next) == 12);
static_assert(offsetof(IzHeapBlock, addr_prev) == 16);
static_assert(offsetof(IzHeapBlock, addr_next) == 20);
static_assert(offsetof(IzHeapBlock, area) == 24);
static_assert(offsetof(IzHeapBlock, size) == 28);
static_assert(offsetof(IzHeapBlock, id_low) == 32);
static_assert(offsetof(IzHeapBlock, id_high) == 36);
static_assert(offsetof(IzHeapBlock, ref_count) == 40);
static_assert(offsetof(IzHeapBlock, reserved) == 44);

struct IzHeapArea {
    uint32_t magic;
    uint32_t format;
    IzHeapArea* self;
    uint32_t size;
    uint32_t align;
    IzHeapBlock* first;
    IzHeapBlock* free_head;  // smallest free block
    IzHeapBlock* use_head;   // latest allocation
    uint32_t block_count;
    uint32_t used_count;
    uint32_t free_count;
    uint32_t creator;
    uint32_t id_low;
    uint32_t id_high;
};
static_assert(sizeof(IzHeapArea) == 56);
static_assert(offsetof(IzHeapArea, align) == 16);
static_assert(offsetof(IzHeapArea, first) == 20);
static_assert(offsetof(IzHeapArea, free_head) == 24);
static_assert(offsetof(IzHeapArea, use_head) == 28);
static_assert(offsetof(IzHeapArea, block_count) == 32);
static_assert(offsetof(IzHeapArea, creator) == 44);
static_assert(offsetof(IzHeapArea, id_low) == 48);
static_assert(offsetof(IzHeapArea, id_high) == 52);

struct IzHeapStatus {
    uint32_t area_size;
    uint32_t block_count;
    uint32_t used_bytes;
    uint32_t used_largest;
    uint32_t used_count;
    uint32_t free_bytes;
    uint32_t free_largest;
    uint32_t free_count;
};
static_assert(sizeof(IzHeapStatus) == 32);

// Compaction callbacks. The query's answer: bit 2 (4) move the block, bit 1 (2)
// stop the walk after it.
typedef unsigned int (*IzHeapGCQueryCallback)(void* old_ptr, void* new_ptr, void* user_data);
typedef void (*IzHeapGCNotifyCallback)(void* old_ptr, void* new_ptr, void* user_data);
constexpr unsigned int IZ_HEAP_GC_MOVE = 4;
constexpr unsigned int IZ_HEAP_GC_STOP = 2;

// Fill-mode bits.
constexpr uint32_t IZ_HEAP_FILL_ON_ALLOC = 0x1;
constexpr uint32_t IZ_HEAP_FILL_ON_FREE = 0x2;

// --- Area core ---------------------------------------------------------------

int _izHeapInit(void* area, unsigned int size, unsigned int align, unsigned int creator);
void* _izHeapAlloc(void* area, unsigned int size, unsigned int caller);
void _izHeapFree(void* ptr, unsigned int caller);
void* _izHeapShare(void* ptr, unsigned int caller);
unsigned int _izHeapGetBlockSize(void* ptr, unsigned int caller);
// 2 used (area or process heap), 1 free area block, 0 otherwise.
int _izHeapGetBlockStatus(void* ptr);
unsigned int _izHeapGetAllocAddress(void* ptr, unsigned int caller);
unsigned int _izHeapGetReferenceCount(void* ptr, unsigned int caller);
uint64_t _izHeapGetBlockId(void* ptr, unsigned int caller);
void _izHeapGetStatus(void* area, IzHeapStatus* status, unsigned int caller);
unsigned int _izHeapGetSize(void* area, unsigned int caller);
unsigned int _izHeapGetAlign(void* area, unsigned int caller);
unsigned int _izHeapGetCreateAddress(void* area, unsigned int caller);
int _izHeapCheckConsistency(void* area, unsigned int caller);
void* _izHeapFindFirstFreeBlock(void* area, unsigned int caller);
void* _izHeapFindFirstUseBlock(void* area, unsigned int caller);
void* _izHeapFindNextBlock(void* ptr, unsigned int caller);
int _izHeapCollectGarbage(void* area, IzHeapGCQueryCallback query, IzHeapGCNotifyCallback notify,
                          void* user_data, unsigned int caller);
void* _izHeapSystemAlloc(unsigned int size, unsigned int align, unsigned int caller);
void _izHeapSystemFree(void* ptr, unsigned int caller);
unsigned int _izHeapSystemGetCount();

void _izHeapSystemInit();
void _izHeapSystemFinish();

// --- Heap object ---------------------------------------------------------------

class IzHeap : public IzBase {
public:
    IzHeap(void* area, unsigned int size, unsigned int align);
    ~IzHeap() override;

    using IzBase::GetStatus; // the status bits; the overload below fills a heap record

    void* Alloc(unsigned int size, unsigned int caller);
    void Free(void* ptr, unsigned int caller);
    void GetStatus(IzHeapStatus* status, unsigned int caller);
    unsigned int GetSize();
    unsigned int GetAlign();
    int CheckConsistency();
    void* FindFirstFreeBlock();
    void* FindFirstUseBlock();
    int CollectGarbage(IzHeapGCQueryCallback query, IzHeapGCNotifyCallback notify, void* user_data,
                       unsigned int caller);

    void* m_area;  // null when initialisation failed
    uint32_t m_fill_mode;
    uint32_t m_fill_seed;
    uint8_t m_fill_pattern;
    uint8_t m_fill_random_mask;
};

// --- The system's allocation functions -----------------------------------------

void* IzHeapAlloc(unsigned int size, unsigned int caller);
void* IzHeapAlign(unsigned int size, unsigned int align, unsigned int caller);
void IzHeapFree(void* ptr, unsigned int caller);
void IzHeapGetStatus(IzHeapStatus* status, unsigned int caller);
void* IzHeapShare(void* ptr, unsigned int caller);
unsigned int IzHeapGetBlockSize(void* ptr, unsigned int caller);
// 2 used, 1 free, 0 otherwise.
int IzHeapGetBlockType(void* ptr, unsigned int caller);
unsigned int IzHeapGetAllocAddress(void* ptr, unsigned int caller);
unsigned int IzHeapGetReferenceCount(void* ptr, unsigned int caller);
uint64_t IzHeapGetBlockId(void* ptr, unsigned int caller);
void* IzHeapFindNextBlock(void* ptr, unsigned int caller);
void IzHeapSetFillMode(uint32_t mode);
void IzHeapSetFillPattern(uint8_t pattern, uint8_t random_mask);
void IzHeapSetGlobal(IzHeap* heap);
IzHeap* IzHeapGetGlobal();

extern IzHeap* _iz_global_heap;
