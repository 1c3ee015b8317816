#include "system/IzHeap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "system/IzError.h"
#include "system/IzMemory.h"

IzHeap* _iz_global_heap = nullptr;

// Where the kernel cannot run 32-bit programs they run under qemu-user, which chains
// translated code directly only within one 4 KB page; a jump or call to another page
// goes through a table lookup. The heap object's and the system's allocation and free
// functions (under 4 KB together) share one section that starts on a page of its own,
// so their branches stay direct; left to the linker, the bodies of about 1 KB each
// straddled a page boundary about every other build and cost an eighth more.
#define IZ_HEAP_HOT_PAGE [[gnu::section(".text.izheap_hot")]]

namespace {

// Fill settings of the process-heap path.
uint32_t _fill_mode = 0;
uint32_t _fill_random_seed = 0;
uint8_t _fill_pattern = 0;
uint8_t _fill_random_mask = 0;

inline IzHeapBlock* HeaderOf(void* ptr)
{
    return reinterpret_cast<IzHeapBlock*>(static_cast<char*>(ptr) - IZ_HEAP_HEADER_SIZE);
}

inline char* UserOf(IzHeapBlock* block) { return reinterpret_cast<char*>(block) + IZ_HEAP_HEADER_SIZE; }

inline uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

inline uintptr_t RoundDown(uintptr_t value, uint32_t align)
{
    return (align & (align - 1)) == 0 ? value & ~uintptr_t(align - 1) : value - value % align;
}

// Headers are read and written as words, so every alignment is kept a multiple of 4;
// 0 would make every rounding a division by zero.
inline uint32_t UsableAlign(uint32_t align)
{
    if (align == 0) {
        return 4;
    }
    return align + (4 - align % 4) % 4;
}

inline bool IsAreaMagic(uint32_t magic) { return (magic & ~IZ_HEAP_BLOCK_IN_USE) == IZ_HEAP_BLOCK_FREE; }

IzHeapArea* ValidArea(void* area)
{
    if (area == nullptr || Addr(area) % 4 != 0) {
        return nullptr;
    }
    IzHeapArea* a = static_cast<IzHeapArea*>(area);
    return a->magic == IZ_HEAP_AREA_MAGIC ? a : nullptr;
}

// A header pointer that could be read inside the area without leaving it.
bool InsideArea(const IzHeapArea* area, const IzHeapBlock* block)
{
    uintptr_t p = Addr(block);
    uintptr_t lo = Addr(area) + sizeof(IzHeapArea);
    uintptr_t hi = Addr(area) + area->size;
    return p % 4 == 0 && p >= lo && p <= hi - IZ_HEAP_HEADER_SIZE;
}

// The header in front of a user pointer, or null when the pointer cannot carry one.
IzHeapBlock* BlockOf(void* ptr)
{
    if (ptr == nullptr || Addr(ptr) % 4 != 0 || Addr(ptr) < IZ_HEAP_HEADER_SIZE) {
        return nullptr;
    }
    return HeaderOf(ptr);
}

bool IsUsedAreaBlock(const IzHeapBlock* b) { return b && b->magic == IZ_HEAP_BLOCK_USED && b->area; }
bool IsFreeAreaBlock(const IzHeapBlock* b) { return b && b->magic == IZ_HEAP_BLOCK_FREE && b->area; }
bool IsSystemBlock(const IzHeapBlock* b) { return b && b->magic == IZ_HEAP_SYSTEM_USED && !b->area; }

// The free list and the use list share the header's list links.
[[gnu::always_inline]] inline void ListUnlink(IzHeapBlock*& head, IzHeapBlock* b)
{
    if (b->list_prev) {
        b->list_prev->list_next = b->list_next;
    } else {
        head = b->list_next;
    }
    if (b->list_next) {
        b->list_next->list_prev = b->list_prev;
    }
    b->list_prev = b->list_next = nullptr;
}

// A side index over each area's size-ordered free list, so that a search starts near
// its answer instead of at the smallest block. Sizes up to 1 KB fall into classes of
// 4 bytes, (4c - 4, 4c] for class c, and larger ones into classes of one power of
// two (a power-of-two split alone would put most small requests in one class); each
// class points at its first block in the list and a bitmap marks the classes that
// hold any. Nearly every block size is a multiple of the area's alignment, so a small
// class holds one size, the largest it admits, and a search or an insertion stops at
// the first block it looks at. The list itself, its order and the block a request
// gets stay exactly those of a walk from the head, because every block before a
// class's first one is in a lower class and so smaller than anything the class admits.
//
// The area's layout is fixed, so the tables live beside it, a few per thread (an area
// is used by one thread at a time). The area keeps a tag in the eight bytes between
// its header and its first block: which of the last user's tables follows its free
// list, and the key that table was given when it took the area. Keys are unique in
// the process and every operation keeps the table it found in step with the list, so
// a table is current exactly when its key is the one in the tag; another thread's
// use of the area, a table given to another area, or a new area laid out at the same
// address changes the tag or the table's key, and the next user rebuilds from the list.
constexpr uint32_t kFineStep = 4;
constexpr uint32_t kFineLimit = 1024;
constexpr uint32_t kFineClasses = kFineLimit / kFineStep + 1; // 0 to 1024 bytes
constexpr uint32_t kClassCount = kFineClasses + 22;            // up to 2^32 - 1 bytes
constexpr uint32_t kClassWords = (kClassCount + 31) / 32;
static_assert(kClassWords <= 32);
constexpr uint32_t kIndexEntries = 8;

struct FreeIndex {
    uint32_t key;
    IzHeapArea* area;
    IzHeapBlock* tail;        // the largest free block, the last in the list
    uint32_t occupied_words;  // bit w: occupied[w] has a bit set
    uint32_t occupied[kClassWords];
    IzHeapBlock* first[kClassCount];
};

struct IndexTag {
    uint32_t slot;  // in the pool of the thread that last took the area
    uint32_t key;   // 0: no table yet
};
static_assert(sizeof(IzHeapArea) + sizeof(IndexTag) + IZ_HEAP_HEADER_SIZE <= IZ_HEAP_FIRST_USER_OFFSET);

thread_local FreeIndex _free_index[kIndexEntries];
thread_local uint32_t _free_index_next = 0;
std::atomic<uint32_t> _free_index_keys{1};

inline IndexTag* TagOf(IzHeapArea* a) { return reinterpret_cast<IndexTag*>(reinterpret_cast<char*>(a) + sizeof(*a)); }

[[gnu::always_inline]] inline uint32_t SizeClass(uint32_t size)
{
    if (size <= kFineLimit) {
        return (size + kFineStep - 1) / kFineStep;
    }
    // (2^k, 2^(k+1)] for k = 10 .. 31.
    return kFineClasses + uint32_t(31 - __builtin_clz(size - 1)) - 10;
}

// The first class at or above `c` that holds a free block, or kClassCount.
[[gnu::always_inline]] inline uint32_t NextOccupied(const FreeIndex* x, uint32_t c)
{
    uint32_t w = c >> 5;
    uint32_t bits = x->occupied[w] & (~0u << (c & 31));
    if (!bits) {
        uint32_t words = w + 1 < 32 ? x->occupied_words & (~0u << (w + 1)) : 0;
        if (!words) {
            return kClassCount;
        }
        w = uint32_t(__builtin_ctz(words));
        bits = x->occupied[w];
    }
    return w * 32 + uint32_t(__builtin_ctz(bits));
}

[[gnu::always_inline]] inline void SetClass(FreeIndex* x, uint32_t c, IzHeapBlock* b)
{
    x->first[c] = b;
    x->occupied[c >> 5] |= 1u << (c & 31);
    x->occupied_words |= 1u << (c >> 5);
}

[[gnu::always_inline]] inline void ClearClass(FreeIndex* x, uint32_t c)
{
    const uint32_t w = c >> 5;
    x->first[c] = nullptr;
    x->occupied[w] &= ~(1u << (c & 31));
    if (!x->occupied[w]) {
        x->occupied_words &= ~(1u << w);
    }
}

void Rebuild(FreeIndex* x, IzHeapArea* a)
{
    x->occupied_words = 0;
    std::memset(x->occupied, 0, sizeof(x->occupied));
    std::memset(x->first, 0, sizeof(x->first));
    x->tail = nullptr;
    // Bounded by the count, so a damaged list cannot loop forever.
    IzHeapBlock* b = a->free_head;
    for (uint32_t i = 0; b && i < a->free_count; ++i) {
        uint32_t c = SizeClass(b->size);
        if (!x->first[c]) {
            SetClass(x, c, b);
        }
        x->tail = b;
        b = b->list_next;
    }
}

// Gives the area a table of this thread, rebuilt from its list: the one this thread
// last used for it if there is one, else the next in turn.
[[gnu::noinline]] FreeIndex* TakeIndex(IzHeapArea* a)
{
    uint32_t slot = kIndexEntries;
    for (uint32_t i = 0; i < kIndexEntries; ++i) {
        if (_free_index[i].area == a) {
            slot = i;
            break;
        }
    }
    if (slot == kIndexEntries) {
        slot = _free_index_next;
        _free_index_next = (slot + 1) % kIndexEntries;
    }
    uint32_t key = _free_index_keys.fetch_add(1, std::memory_order_relaxed);
    if (key == 0) { // after four billion takes: 0 means no table
        key = _free_index_keys.fetch_add(1, std::memory_order_relaxed);
    }
    FreeIndex* x = &_free_index[slot];
    x->key = key;
    x->area = a;
    Rebuild(x, a);
    IndexTag* tag = TagOf(a);
    tag->slot = slot;
    tag->key = key;
    return x;
}

// This thread's table of the area, current with its free list.
[[gnu::always_inline]] inline FreeIndex* IndexOf(IzHeapArea* a)
{
    const IndexTag* tag = TagOf(a);
    if (tag->slot < kIndexEntries) {
        FreeIndex* x = &_free_index[tag->slot];
        if (x->key == tag->key && x->area == a) {
            return x;
        }
    }
    return TakeIndex(a);
}

// The first free block of at least `size` bytes: the best fit.
[[gnu::always_inline]] inline IzHeapBlock* FreeListFind(FreeIndex* x, uint32_t size)
{
    uint32_t c = NextOccupied(x, SizeClass(size));
    IzHeapBlock* f = c < kClassCount ? x->first[c] : nullptr;
    while (f && f->size < size) {
        f = f->list_next;
    }
    return f;
}

// Makes `next` follow `prev` in the free list; a null `prev` makes `next` the head and
// a null `next` makes `prev` the tail.
[[gnu::always_inline]] inline void FreeListJoin(IzHeapArea* area, FreeIndex* x, IzHeapBlock* prev, IzHeapBlock* next)
{
    if (prev) {
        prev->list_next = next;
    } else {
        area->free_head = next;
    }
    if (next) {
        next->list_prev = prev;
    } else {
        x->tail = prev;
    }
}

[[gnu::always_inline]] inline void FreeListUnlink(IzHeapArea* area, FreeIndex* x, IzHeapBlock* b)
{
    IzHeapBlock* n = b->list_next;
    IzHeapBlock* p = b->list_prev;
    uint32_t c = SizeClass(b->size);
    if (x->first[c] == b) {
        if (n && SizeClass(n->size) == c) {
            x->first[c] = n;
        } else {
            ClearClass(x, c);
        }
    }
    FreeListJoin(area, x, p, n);
    b->list_prev = b->list_next = nullptr;
}

// Before the first block whose size is not smaller, so among equal sizes the newest
// comes first.
[[gnu::always_inline]] inline void FreeListInsert(IzHeapArea* area, FreeIndex* x, IzHeapBlock* b)
{
    const uint32_t size = b->size;
    const uint32_t c = SizeClass(size);
    const uint32_t start = NextOccupied(x, c);
    IzHeapBlock* cur = start < kClassCount ? x->first[start] : nullptr;
    IzHeapBlock* prev = cur ? cur->list_prev : x->tail;
    while (cur && cur->size < size) {
        prev = cur;
        cur = cur->list_next;
    }
    FreeListJoin(area, x, prev, b);
    FreeListJoin(area, x, b, cur);
    if (start != c || x->first[c] == cur) {
        SetClass(x, c, b);
    }
}

void UseListUnlink(IzHeapArea* area, IzHeapBlock* b) { ListUnlink(area->use_head, b); }

void UseListPush(IzHeapArea* area, IzHeapBlock* b)
{
    b->list_prev = nullptr;
    b->list_next = area->use_head;
    if (area->use_head) {
        area->use_head->list_prev = b;
    }
    area->use_head = b;
}

// The block takes the area's next id. The counter is carried by hand in 32-bit
// words: a 64-bit add here goes through the vector unit, which costs more than the
// rest of the header.
void MarkUsed(IzHeapArea* area, IzHeapBlock* b, unsigned int caller)
{
    const uint32_t low = area->id_low;
    const uint32_t high = area->id_high;
    area->id_low = low + 1;
    area->id_high = high + (low == 0xFFFFFFFFu);
    b->magic = IZ_HEAP_BLOCK_USED;
    b->caller = caller;
    b->area = area;
    b->id_low = low;
    b->id_high = high;
    b->ref_count = 0;
    b->reserved = 0;
}

// `upper` lies directly above `lower` in the area; `lower` takes its bytes.
void Absorb(IzHeapBlock* lower, IzHeapBlock* upper)
{
    lower->size += IZ_HEAP_HEADER_SIZE + upper->size;
    lower->addr_next = upper->addr_next;
    if (upper->addr_next) {
        upper->addr_next->addr_prev = lower;
    }
    upper->magic = 0;
}

uint32_t _fillBlock(void* ptr, uint32_t seed, uint8_t pattern, uint8_t random_mask)
{
    IzHeapBlock* b = HeaderOf(ptr);
    uint8_t* p = static_cast<uint8_t*>(ptr);
    if (random_mask == 0) {
        std::memset(p, pattern, b->size);
        return seed;
    }
    for (uint32_t i = 0; i < b->size; ++i) {
        seed ^= IzErrorGetRandom();
        p[i] = uint8_t((pattern & ~random_mask) | (random_mask & uint8_t(seed)));
    }
    return seed;
}

bool FillableOnFree(void* ptr)
{
    IzHeapBlock* b = BlockOf(ptr);
    return (IsUsedAreaBlock(b) || IsSystemBlock(b)) && b->ref_count == 0;
}

void ZeroStatus(IzHeapStatus* status) { std::memset(status, 0, sizeof(*status)); }

} // namespace

// --- Area core ---------------------------------------------------------------

int _izHeapInit(void* area, unsigned int size, unsigned int align, unsigned int creator)
{
    // The area header is read as words, so a misaligned area is refused like a null one.
    if (area == nullptr || Addr(area) % 4 != 0) {
        IzErrorPrint("Illegal memory area @ %x", creator);
        return 0;
    }
    align = UsableAlign(align);
    uintptr_t start = Addr(area);
    uint32_t u = IZ_HEAP_FIRST_USER_OFFSET + (align - (start + IZ_HEAP_FIRST_USER_OFFSET) % align) % align;
    if (size <= u) {
        IzErrorPrintFatal("too small heap area @ %x", creator);
        return 0;
    }

    IzHeapArea* a = static_cast<IzHeapArea*>(area);
    IzHeapBlock* b = reinterpret_cast<IzHeapBlock*>(static_cast<char*>(area) + u - IZ_HEAP_HEADER_SIZE);
    a->magic = IZ_HEAP_AREA_MAGIC;
    a->format = IZ_HEAP_AREA_FORMAT;
    a->self = a;
    a->size = size;
    a->align = align;
    a->first = b;
    a->free_head = b;
    a->use_head = nullptr;
    a->block_count = 1;
    a->used_count = 0;
    a->free_count = 1;
    a->creator = creator;
    a->id_low = IZ_HEAP_FIRST_BLOCK_ID;
    a->id_high = 0;

    std::memset(b, 0, sizeof(*b));
    b->magic = IZ_HEAP_BLOCK_FREE;
    b->area = a;
    b->size = size - u;
    // No table follows the new list yet, whatever lay at this address before.
    *TagOf(a) = IndexTag{kIndexEntries, 0};
    return 1;
}

namespace {

// The messages of the allocation and free paths are printed out of line: those paths
// then call nothing outside this file, and on this 32-bit target a function that
// calls into another library first fetches its global-table address through a call
// of its own, a large share of a path this short.
[[gnu::noinline, gnu::cold]] void* ReportIllegalArea(unsigned int caller)
{
    IzErrorPrint("Illegal heap area @ %x", caller);
    return nullptr;
}

[[gnu::noinline, gnu::cold]] void ReportNullFree(unsigned int caller)
{
    IzLogPrint("INFO: pointer is NULL. @ %x.", caller);
}

[[gnu::noinline, gnu::cold]] void ReportIllegalFree(unsigned int caller)
{
    IzErrorPrintFatal("Illegal free call @ %x.", caller);
}

// The bodies of _izHeapAlloc and _izHeapFree, which the heap object's members take in
// without the extra call.
[[gnu::always_inline]] inline void* AreaAlloc(void* area, unsigned int size, unsigned int caller)
{
    IzHeapArea* a = ValidArea(area);
    if (!a) {
        return ReportIllegalArea(caller);
    }
    FreeIndex* x = IndexOf(a);
    IzHeapBlock* f = FreeListFind(x, size);
    if (!f) {
        return nullptr;
    }
    FreeListUnlink(a, x, f);

    // Cut from the top so free space gathers at the low end, where compaction frees it.
    uintptr_t end = Addr(UserOf(f)) + f->size;
    uintptr_t user = RoundDown(end - size, a->align);
    if (user - Addr(UserOf(f)) <= 2 * IZ_HEAP_HEADER_SIZE) {
        MarkUsed(a, f, caller);
        UseListPush(a, f);
        a->used_count++;
        a->free_count--;
        return UserOf(f);
    }

    IzHeapBlock* nb = HeaderOf(reinterpret_cast<void*>(user));
    MarkUsed(a, nb, caller);
    nb->size = uint32_t(end - user);
    nb->addr_prev = f;
    nb->addr_next = f->addr_next;
    if (f->addr_next) {
        f->addr_next->addr_prev = nb;
    }
    f->addr_next = nb;
    f->size = uint32_t(Addr(nb) - Addr(UserOf(f)));
    UseListPush(a, nb);
    FreeListInsert(a, x, f);
    a->block_count++;
    a->used_count++;
    return reinterpret_cast<void*>(user);
}

[[gnu::always_inline]] inline void AreaFree(void* ptr, unsigned int caller)
{
    if (ptr == nullptr) {
        ReportNullFree(caller);
        return;
    }
    IzHeapBlock* b = BlockOf(ptr);
    IzHeapArea* a = b && b->magic == IZ_HEAP_BLOCK_USED ? ValidArea(b->area) : nullptr;
    if (!a) {
        ReportIllegalFree(caller);
        return;
    }
    if (b->ref_count > 0) {
        b->ref_count--;
        return;
    }
    b->magic &= ~IZ_HEAP_BLOCK_IN_USE;
    UseListUnlink(a, b);
    FreeIndex* x = IndexOf(a);

    IzHeapBlock* above = b->addr_next;
    if (above && above->magic == IZ_HEAP_BLOCK_FREE) {
        FreeListUnlink(a, x, above);
        Absorb(b, above);
        a->free_count--;
        a->block_count--;
    }
    IzHeapBlock* result = b;
    IzHeapBlock* below = b->addr_prev;
    if (below && below->magic == IZ_HEAP_BLOCK_FREE) {
        FreeListUnlink(a, x, below);
        Absorb(below, b);
        a->block_count--;
        result = below;
    } else {
        a->free_count++;
    }
    a->used_count--;
    FreeListInsert(a, x, result);
}

} // namespace

void* _izHeapAlloc(void* area, unsigned int size, unsigned int caller) { return AreaAlloc(area, size, caller); }

void _izHeapFree(void* ptr, unsigned int caller) { AreaFree(ptr, caller); }

void* _izHeapShare(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = BlockOf(ptr);
    if (!IsUsedAreaBlock(b) && !IsSystemBlock(b)) {
        IzErrorPrint("Illegal heap block @ %x", caller);
        return nullptr;
    }
    if (b->ref_count == 0xFFFFFFFFu) {
        IzLogPrint("INFO: Too many references. @ %x", caller);
        return nullptr;
    }
    b->ref_count++;
    return ptr;
}

unsigned int _izHeapGetBlockSize(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = BlockOf(ptr);
    if (!IsUsedAreaBlock(b) && !IsFreeAreaBlock(b) && !IsSystemBlock(b)) {
        IzErrorPrint("Illegal heap block @ %x", caller);
        return 0;
    }
    return b->size;
}

int _izHeapGetBlockStatus(void* ptr)
{
    IzHeapBlock* b = BlockOf(ptr);
    if (IsUsedAreaBlock(b) || IsSystemBlock(b)) {
        return 2;
    }
    return IsFreeAreaBlock(b) ? 1 : 0;
}

namespace {

IzHeapBlock* UsedBlockOrReport(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = BlockOf(ptr);
    if (!IsUsedAreaBlock(b) && !IsSystemBlock(b)) {
        IzErrorPrint("Illegal heap block @ %x", caller);
        return nullptr;
    }
    return b;
}

IzHeapArea* AreaOrReport(void* area, unsigned int caller)
{
    IzHeapArea* a = ValidArea(area);
    if (!a) {
        IzErrorPrint("Illegal heap area @ %x", caller);
    }
    return a;
}

} // namespace

unsigned int _izHeapGetAllocAddress(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = UsedBlockOrReport(ptr, caller);
    return b ? b->caller : 0;
}

unsigned int _izHeapGetReferenceCount(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = UsedBlockOrReport(ptr, caller);
    return b ? b->ref_count : 0;
}

uint64_t _izHeapGetBlockId(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = UsedBlockOrReport(ptr, caller);
    return b ? (uint64_t(b->id_high) << 32 | b->id_low) : 0;
}

void _izHeapGetStatus(void* area, IzHeapStatus* status, unsigned int caller)
{
    ZeroStatus(status);
    IzHeapArea* a = AreaOrReport(area, caller);
    if (!a) {
        return;
    }
    status->area_size = a->size;
    for (IzHeapBlock* b = a->first; b; b = b->addr_next) {
        if (b->magic & IZ_HEAP_BLOCK_IN_USE) {
            status->used_bytes += b->size;
            status->used_count++;
            if (b->size > status->used_largest) {
                status->used_largest = b->size;
            }
        } else {
            status->free_bytes += b->size;
            status->free_count++;
            if (b->size > status->free_largest) {
                status->free_largest = b->size;
            }
        }
    }
    status->block_count = status->used_count + status->free_count;
}

unsigned int _izHeapGetSize(void* area, unsigned int)
{
    IzHeapArea* a = ValidArea(area);
    return a ? a->size : 0;
}

unsigned int _izHeapGetAlign(void* area, unsigned int)
{
    IzHeapArea* a = ValidArea(area);
    return a ? a->align : 0;
}

unsigned int _izHeapGetCreateAddress(void* area, unsigned int)
{
    IzHeapArea* a = ValidArea(area);
    return a ? a->creator : 0;
}

// Every link is bounds-checked before it is followed, so a corrupted header is
// reported instead of sending the check into wild memory.
int _izHeapCheckConsistency(void* area, unsigned int caller)
{
    IzHeapArea* a = ValidArea(area);
    if (!a || a->self != a) {
        IzLogPrint("Bad heap area @ %x", caller);
        return 0;
    }
    if (a->block_count != a->used_count + a->free_count) {
        IzLogPrint("Bad heap block count @ %x", caller);
        return 0;
    }

    const uintptr_t area_end = Addr(a) + a->size;
    IzHeapBlock* prev = nullptr;
    IzHeapBlock* b = a->first;
    for (uint32_t i = 0; b && i < a->block_count; ++i) {
        bool ok = InsideArea(a, b) && IsAreaMagic(b->magic) && b->area == a && b->addr_prev == prev &&
                  b->size <= area_end - Addr(UserOf(b));
        if (ok) {
            uintptr_t end = Addr(UserOf(b)) + b->size;
            ok = b->addr_next ? Addr(b->addr_next) == end : end == area_end;
        }
        if (!ok) {
            IzLogPrint("Bad heap block chain @ %x", caller);
            return 0;
        }
        prev = b;
        b = b->addr_next;
    }

    prev = nullptr;
    b = a->use_head;
    for (uint32_t i = 0; b && i < a->used_count; ++i) {
        if (!InsideArea(a, b) || b->magic != IZ_HEAP_BLOCK_USED || b->list_prev != prev) {
            IzLogPrint("Bad heap use block chain @ %x", caller);
            return 0;
        }
        prev = b;
        b = b->list_next;
    }

    prev = nullptr;
    b = a->free_head;
    for (uint32_t i = 0; b && i < a->free_count; ++i) {
        if (!InsideArea(a, b) || b->magic != IZ_HEAP_BLOCK_FREE || b->list_prev != prev ||
            (prev && prev->size > b->size) || b->ref_count != 0) {
            IzLogPrint("Bad heap free block chain @ %x", caller);
            return 0;
        }
        prev = b;
        b = b->list_next;
    }
    return 1;
}

void* _izHeapFindFirstFreeBlock(void* area, unsigned int caller)
{
    IzHeapArea* a = AreaOrReport(area, caller);
    return a && a->free_head ? UserOf(a->free_head) : nullptr;
}

void* _izHeapFindFirstUseBlock(void* area, unsigned int caller)
{
    IzHeapArea* a = AreaOrReport(area, caller);
    return a && a->use_head ? UserOf(a->use_head) : nullptr;
}

void* _izHeapFindNextBlock(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = BlockOf(ptr);
    if (IsSystemBlock(b)) {
        return nullptr;
    }
    if (!IsUsedAreaBlock(b) && !IsFreeAreaBlock(b)) {
        IzErrorPrint("Illegal heap block @ %x", caller);
        return nullptr;
    }
    return b->addr_next ? UserOf(b->addr_next) : nullptr;
}

int _izHeapCollectGarbage(void* area, IzHeapGCQueryCallback query, IzHeapGCNotifyCallback notify,
                          void* user_data, unsigned int caller)
{
    IzHeapArea* a = AreaOrReport(area, caller);
    if (!a || !a->first) {
        return 0;
    }
    IzHeapBlock* b = a->first;
    while (b->addr_next) {
        b = b->addr_next;
    }

    int moved = 0;
    while (b) {
        IzHeapBlock* below = b->addr_prev;
        IzHeapBlock* n = b->addr_next;
        if (b->magic != IZ_HEAP_BLOCK_USED || !n || n->magic != IZ_HEAP_BLOCK_FREE) {
            b = below;
            continue;
        }
        uintptr_t n_end = Addr(UserOf(n)) + n->size;
        uintptr_t dest = RoundDown(n_end - b->size, a->align);
        IzHeapBlock* dh = HeaderOf(reinterpret_cast<void*>(dest));
        if (Addr(dh) < Addr(b) + IZ_HEAP_HEADER_SIZE) {
            b = below;
            continue;
        }
        void* old_user = UserOf(b);
        unsigned int answer = query ? query(old_user, reinterpret_cast<void*>(dest), user_data) : 5;
        if (answer & IZ_HEAP_GC_MOVE) {
            IzHeapBlock* n_next = n->addr_next;
            FreeIndex* x = IndexOf(a);
            FreeListUnlink(a, x, n);
            a->free_count--;
    
            // The block keeps its id, caller address, reference count and place in the
            // use list; only the list neighbours learn its new address.
            IzMemCopy(dh, b, IZ_HEAP_HEADER_SIZE + b->size);
            dh->size = uint32_t(n_end - dest);
            dh->addr_next = n_next;
            if (n_next) {
                n_next->addr_prev = dh;
            }
            if (dh->list_prev) {
                dh->list_prev->list_next = dh;
            } else {
                a->use_head = dh;
            }
            if (dh->list_next) {
                dh->list_next->list_prev = dh;
            }

            // The room left behind becomes a block of its own, released through the
            // ordinary free so that it merges downward and is sorted into the free list.
            IzHeapBlock* f = b;
            std::memset(f, 0, sizeof(*f));
            f->magic = IZ_HEAP_BLOCK_USED;
            f->caller = caller;
            f->area = a;
            f->addr_prev = below;
            f->addr_next = dh;
            f->size = uint32_t(Addr(dh) - Addr(UserOf(f)));
            dh->addr_prev = f;
            UseListPush(a, f);
            a->used_count++;
            _izHeapFree(UserOf(f), caller);

            moved++;
            if (notify) {
                notify(old_user, reinterpret_cast<void*>(dest), user_data);
            }
            below = dh->addr_prev;
        }
        if (answer & IZ_HEAP_GC_STOP) {
            break;
        }
        b = below;
    }
    return moved;
}

namespace {

// The bodies of _izHeapSystemAlloc and _izHeapSystemFree, taken in by the system's
// allocation functions for the same reason as the area's.
[[gnu::always_inline]] inline void* SystemAlloc(unsigned int size, unsigned int align, unsigned int caller)
{
    align = UsableAlign(align);
    // The sum must not wrap, or a short allocation would be handed out as a long one.
    if (size > 0xFFFFFFFFu - IZ_HEAP_HEADER_SIZE - align) {
        return nullptr;
    }
    char* start = static_cast<char*>(std::malloc(size + align + IZ_HEAP_HEADER_SIZE));
    if (!start) {
        return nullptr;
    }
    uintptr_t user = RoundDown(Addr(start) + IZ_HEAP_HEADER_SIZE + align, align);
    IzHeapBlock* b = HeaderOf(reinterpret_cast<void*>(user));
    std::memset(b, 0, sizeof(*b));
    b->magic = IZ_HEAP_SYSTEM_USED;
    b->caller = caller;
    b->size = size;
    b->addr_prev = reinterpret_cast<IzHeapBlock*>(start);
    return reinterpret_cast<void*>(user);
}

[[gnu::always_inline]] inline void SystemFree(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = BlockOf(ptr);
    if (!b) {
        ReportIllegalFree(caller);
        return;
    }
    if (IsAreaMagic(b->magic) && b->area) {
        _izHeapFree(ptr, caller);
        return;
    }
    if (!IsSystemBlock(b)) {
        ReportIllegalFree(caller);
        return;
    }
    if (b->ref_count > 0) {
        b->ref_count--;
        return;
    }
    b->magic = IZ_HEAP_SYSTEM_FREED;
    std::free(b->addr_prev);
}

} // namespace

void* _izHeapSystemAlloc(unsigned int size, unsigned int align, unsigned int caller)
{
    return SystemAlloc(size, align, caller);
}

void _izHeapSystemFree(void* ptr, unsigned int caller) { SystemFree(ptr, caller); }

unsigned int _izHeapSystemGetCount() { return 0; }

void _izHeapSystemInit()
{
    _fill_mode = 0;
    _fill_random_seed = 0;
    _fill_pattern = 0;
    _fill_random_mask = 0;
    _iz_global_heap = nullptr;
}

void _izHeapSystemFinish() { _izHeapSystemInit(); }

// --- Heap object ---------------------------------------------------------------

IzHeap::IzHeap(void* area, unsigned int size, unsigned int align)
    : m_area(nullptr), m_fill_mode(0), m_fill_seed(0), m_fill_pattern(0), m_fill_random_mask(0)
{
    SetTag(IZ_TAG_HEAP);
    if (_izHeapInit(area, size, align, 0)) {
        m_area = area;
        m_status |= IZ_STATUS_DONE;
    } else {
        m_status |= IZ_STATUS_FAILED;
    }
}

// The area is left as it is: its owner simply stops using it.
IzHeap::~IzHeap() = default;

namespace {

// What follows an allocation only now and then: the message of a failure and the fill.
[[gnu::noinline]] void* AfterAlloc(IzHeap* heap, void* p, unsigned int caller)
{
    if (!p) {
        IzLogPrint("izheap alloc fail @ %x", caller);
        return nullptr;
    }
    heap->m_fill_seed = _fillBlock(p, heap->m_fill_seed, heap->m_fill_pattern, heap->m_fill_random_mask);
    return p;
}

[[gnu::noinline]] void FillBeforeFree(IzHeap* heap, void* ptr)
{
    if (FillableOnFree(ptr)) {
        heap->m_fill_seed = _fillBlock(ptr, heap->m_fill_seed, heap->m_fill_pattern, heap->m_fill_random_mask);
    }
}

} // namespace

IZ_HEAP_HOT_PAGE [[gnu::aligned(4096)]] void* IzHeap::Alloc(unsigned int size, unsigned int caller)
{
    if (!m_area) {
        return nullptr;
    }
    void* p = AreaAlloc(m_area, size, caller);
    if (!p || (m_fill_mode & IZ_HEAP_FILL_ON_ALLOC)) {
        return AfterAlloc(this, p, caller);
    }
    return p;
}

IZ_HEAP_HOT_PAGE void IzHeap::Free(void* ptr, unsigned int caller)
{
    if (m_fill_mode & IZ_HEAP_FILL_ON_FREE) {
        FillBeforeFree(this, ptr);
    }
    AreaFree(ptr, caller);
}

void IzHeap::GetStatus(IzHeapStatus* status, unsigned int caller)
{
    if (!m_area) {
        ZeroStatus(status);
        return;
    }
    _izHeapGetStatus(m_area, status, caller);
}

unsigned int IzHeap::GetSize() { return _izHeapGetSize(m_area, 0); }

unsigned int IzHeap::GetAlign() { return _izHeapGetAlign(m_area, 0); }

int IzHeap::CheckConsistency() { return _izHeapCheckConsistency(m_area, 0); }

void* IzHeap::FindFirstFreeBlock() { return m_area ? _izHeapFindFirstFreeBlock(m_area, 0) : nullptr; }

void* IzHeap::FindFirstUseBlock() { return m_area ? _izHeapFindFirstUseBlock(m_area, 0) : nullptr; }

int IzHeap::CollectGarbage(IzHeapGCQueryCallback query, IzHeapGCNotifyCallback notify, void* user_data,
                           unsigned int caller)
{
    return m_area ? _izHeapCollectGarbage(m_area, query, notify, user_data, caller) : 0;
}

// --- The system's allocation functions -----------------------------------------

namespace {

// The process-heap path's fill, seldom switched on, stays out of the hot page.
[[gnu::noinline]] void FillSystemBlock(void* p)
{
    _fill_random_seed = _fillBlock(p, _fill_random_seed, _fill_pattern, _fill_random_mask);
}

[[gnu::noinline]] void FillSystemBlockBeforeFree(void* ptr)
{
    if (FillableOnFree(ptr)) {
        FillSystemBlock(ptr);
    }
}

// The body of IzHeapAlign, taken in by IzHeapAlloc as well: a call between the two
// would cost the game's most frequent allocation one more return, which qemu-user
// resolves through its table lookup like any other jump it cannot chain.
[[gnu::always_inline]] inline void* GlobalAlign(unsigned int size, unsigned int align, unsigned int caller)
{
    if (_iz_global_heap) {
        return _iz_global_heap->Alloc(size, caller);
    }
    void* p = SystemAlloc(size, align, caller);
    if (!p) {
        IzLogPrint("izheap alloc fail @ %x", caller);
        return nullptr;
    }
    if (_fill_mode & IZ_HEAP_FILL_ON_ALLOC) {
        FillSystemBlock(p);
    }
    return p;
}

} // namespace

IZ_HEAP_HOT_PAGE void* IzHeapAlign(unsigned int size, unsigned int align, unsigned int caller)
{
    return GlobalAlign(size, align, caller);
}

IZ_HEAP_HOT_PAGE void* IzHeapAlloc(unsigned int size, unsigned int caller)
{
    return GlobalAlign(size, IZ_HEAP_SYSTEM_ALIGN, caller);
}

IZ_HEAP_HOT_PAGE void IzHeapFree(void* ptr, unsigned int caller)
{
    if (_iz_global_heap) {
        _iz_global_heap->Free(ptr, caller);
        return;
    }
    if (_fill_mode & IZ_HEAP_FILL_ON_FREE) {
        FillSystemBlockBeforeFree(ptr);
    }
    SystemFree(ptr, caller);
}

void IzHeapGetStatus(IzHeapStatus* status, unsigned int caller)
{
    if (_iz_global_heap) {
        _iz_global_heap->GetStatus(status, caller);
    } else {
        ZeroStatus(status);
    }
}

void* IzHeapShare(void* ptr, unsigned int caller) { return _izHeapShare(ptr, caller); }

unsigned int IzHeapGetBlockSize(void* ptr, unsigned int caller) { return _izHeapGetBlockSize(ptr, caller); }

int IzHeapGetBlockType(void* ptr, unsigned int) { return _izHeapGetBlockStatus(ptr); }

unsigned int IzHeapGetAllocAddress(void* ptr, unsigned int caller) { return _izHeapGetAllocAddress(ptr, caller); }

unsigned int IzHeapGetReferenceCount(void* ptr, unsigned int caller)
{
    return _izHeapGetReferenceCount(ptr, caller);
}

uint64_t IzHeapGetBlockId(void* ptr, unsigned int caller) { return _izHeapGetBlockId(ptr, caller); }

void* IzHeapFindNextBlock(void* ptr, unsigned int caller) { return _izHeapFindNextBlock(ptr, caller); }

void IzHeapSetFillMode(uint32_t mode) { _fill_mode = mode; }

void IzHeapSetFillPattern(uint8_t pattern, uint8_t random_mask)
{
    _fill_pattern = pattern;
    _fill_random_mask = random_mask;
}

void IzHeapSetGlobal(IzHeap* heap) { _iz_global_heap = heap; }

IzHeap* IzHeapGetGlobal() { return _iz_global_heap; }
