#include "system/IzHeap.h"

#include <cstdlib>
#include <cstring>

#include "system/IzError.h"
#include "system/IzMemory.h"

IzHeap* _iz_global_heap = nullptr;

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

uint64_t TakeId(IzHeapArea* area)
{
    uint64_t id = uint64_t(area->id_high) << 32 | area->id_low;
    uint64_t next = id + 1;
    area->id_low = uint32_t(next);
    area->id_high = uint32_t(next >> 32);
    return id;
}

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
// its answer instead of at the smallest block. Sizes fall into classes of 4 bytes
// below 1 KB and of one power of two above (a power-of-two split alone would put
// most small requests in one class); each class points at its first block in the
// list. Block sizes are multiples of 4, so a small class holds one size and a search
// or an insertion passes no block inside it. The list itself, its order and the block a request gets stay exactly those
// of a walk from the head, because every block before a class's first one is in a
// lower class and so smaller than anything the class holds.
//
// The area's layout is fixed, so the index lives beside it, one table per thread
// (an area is used by one thread at a time). An entry carries a stamp of the area's
// counters and is rebuilt from the list when they no longer match, which also
// covers an entry evicted or left behind by another thread's use of the area.
constexpr uint32_t kFineStep = 4;
constexpr uint32_t kFineClasses = 1024 / kFineStep;
constexpr uint32_t kClassCount = kFineClasses + 22;
constexpr uint32_t kClassWords = (kClassCount + 31) / 32;
static_assert(kClassWords <= 32);
constexpr int kIndexEntries = 8;

struct FreeIndex {
    IzHeapArea* area;
    uint32_t last_use;
    // Stamp: what the area looked like when the index last matched it.
    uint32_t id_low;
    uint32_t id_high;
    uint32_t block_count;
    uint32_t free_count;
    IzHeapBlock* free_head;
    uint32_t head_size;
    IzHeapBlock* tail;
    uint32_t occupied_words;  // bit w: occupied[w] has a bit set
    uint32_t occupied[kClassWords];
    IzHeapBlock* first[kClassCount];
};

thread_local FreeIndex _free_index[kIndexEntries];
thread_local uint32_t _free_index_clock = 0;
thread_local FreeIndex* _free_index_last = nullptr;

[[gnu::always_inline]] inline uint32_t SizeClass(uint32_t size)
{
    if (size < kFineClasses * kFineStep) {
        return size / kFineStep;
    }
    return kFineClasses + uint32_t(31 - __builtin_clz(size)) - 10;
}

// The first class at or above `c` that holds a free block, or kClassCount.
[[gnu::always_inline]] inline uint32_t NextOccupied(const FreeIndex* x, uint32_t c)
{
    if (c >= kClassCount) {
        return kClassCount;
    }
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
    const uint32_t w = c >> 5;
    x->first[c] = b;
    if (b) {
        x->occupied[w] |= 1u << (c & 31);
        x->occupied_words |= 1u << w;
    } else {
        x->occupied[w] &= ~(1u << (c & 31));
        if (!x->occupied[w]) {
            x->occupied_words &= ~(1u << w);
        }
    }
}

[[gnu::always_inline]] inline void Restamp(FreeIndex* x, const IzHeapArea* a)
{
    x->id_low = a->id_low;
    x->id_high = a->id_high;
    x->block_count = a->block_count;
    x->free_count = a->free_count;
    x->free_head = a->free_head;
    x->head_size = a->free_head ? a->free_head->size : 0;
}

[[gnu::always_inline]] inline bool StampMatches(const FreeIndex* x, const IzHeapArea* a)
{
    return x->id_low == a->id_low && x->id_high == a->id_high && x->block_count == a->block_count &&
           x->free_count == a->free_count && x->free_head == a->free_head &&
           x->head_size == (a->free_head ? a->free_head->size : 0);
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
    Restamp(x, a);
}

// The index of an area other than the last one used, or one that changed since.
[[gnu::noinline]] FreeIndex* IndexOfOther(IzHeapArea* a)
{
    FreeIndex* entry = nullptr;
    FreeIndex* oldest = &_free_index[0];
    for (FreeIndex& x : _free_index) {
        if (x.area == a) {
            entry = &x;
            break;
        }
        if (x.last_use < oldest->last_use) {
            oldest = &x;
        }
    }
    if (!entry) {
        entry = oldest;
        entry->area = a;
        Rebuild(entry, a);
    } else if (!StampMatches(entry, a)) {
        Rebuild(entry, a);
    }
    entry->last_use = ++_free_index_clock;
    _free_index_last = entry;
    return entry;
}

// This thread's index of the area, made to match its free list. The helpers on the
// allocation path are forced inline: each call would cost more than its body.
[[gnu::always_inline]] inline FreeIndex* IndexOf(IzHeapArea* a)
{
    FreeIndex* entry = _free_index_last;
    return entry && entry->area == a && StampMatches(entry, a) ? entry : IndexOfOther(a);
}

// A new area at an old address must not inherit the old area's index.
void ForgetIndex(const IzHeapArea* a)
{
    for (FreeIndex& x : _free_index) {
        if (x.area == a) {
            x.area = nullptr;
            x.last_use = 0;
        }
    }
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

[[gnu::always_inline]] inline void FreeListUnlink(IzHeapArea* area, FreeIndex* x, IzHeapBlock* b)
{
    uint32_t c = SizeClass(b->size);
    if (x->first[c] == b) {
        IzHeapBlock* n = b->list_next;
        SetClass(x, c, n && SizeClass(n->size) == c ? n : nullptr);
    }
    if (x->tail == b) {
        x->tail = b->list_prev;
    }
    ListUnlink(area->free_head, b);
}

// Before the first block whose size is not smaller, so among equal sizes the newest
// comes first.
[[gnu::always_inline]] inline void FreeListInsert(IzHeapArea* area, FreeIndex* x, IzHeapBlock* b)
{
    uint32_t c = SizeClass(b->size);
    uint32_t start = NextOccupied(x, c);
    IzHeapBlock* cur = start < kClassCount ? x->first[start] : nullptr;
    IzHeapBlock* prev = cur ? cur->list_prev : x->tail;
    while (cur && cur->size < b->size) {
        prev = cur;
        cur = cur->list_next;
    }
    b->list_prev = prev;
    b->list_next = cur;
    if (prev) {
        prev->list_next = b;
    } else {
        area->free_head = b;
    }
    if (cur) {
        cur->list_prev = b;
    } else {
        x->tail = b;
    }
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

void MarkUsed(IzHeapArea* area, IzHeapBlock* b, unsigned int caller)
{
    uint64_t id = TakeId(area);
    b->magic = IZ_HEAP_BLOCK_USED;
    b->caller = caller;
    b->area = area;
    b->id_low = uint32_t(id);
    b->id_high = uint32_t(id >> 32);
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
    ForgetIndex(a);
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
    return 1;
}

void* _izHeapAlloc(void* area, unsigned int size, unsigned int caller)
{
    IzHeapArea* a = ValidArea(area);
    if (!a) {
        IzErrorPrint("Illegal heap area @ %x", caller);
        return nullptr;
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
        Restamp(x, a);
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
    Restamp(x, a);
    return reinterpret_cast<void*>(user);
}

void _izHeapFree(void* ptr, unsigned int caller)
{
    if (ptr == nullptr) {
        IzLogPrint("INFO: pointer is NULL. @ %x.", caller);
        return;
    }
    IzHeapBlock* b = BlockOf(ptr);
    IzHeapArea* a = b && b->magic == IZ_HEAP_BLOCK_USED ? ValidArea(b->area) : nullptr;
    if (!a) {
        IzErrorPrintFatal("Illegal free call @ %x.", caller);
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
    Restamp(x, a);
}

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
            Restamp(x, a);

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

void* _izHeapSystemAlloc(unsigned int size, unsigned int align, unsigned int caller)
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

void _izHeapSystemFree(void* ptr, unsigned int caller)
{
    IzHeapBlock* b = BlockOf(ptr);
    if (!b) {
        IzErrorPrintFatal("Illegal free call @ %x.", caller);
        return;
    }
    if (IsAreaMagic(b->magic) && b->area) {
        _izHeapFree(ptr, caller);
        return;
    }
    if (!IsSystemBlock(b)) {
        IzErrorPrintFatal("Illegal free call @ %x.", caller);
        return;
    }
    if (b->ref_count > 0) {
        b->ref_count--;
        return;
    }
    b->magic = IZ_HEAP_SYSTEM_FREED;
    std::free(b->addr_prev);
}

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

void* IzHeap::Alloc(unsigned int size, unsigned int caller)
{
    if (!m_area) {
        return nullptr;
    }
    void* p = _izHeapAlloc(m_area, size, caller);
    if (!p) {
        IzLogPrint("izheap alloc fail @ %x", caller);
        return nullptr;
    }
    if (m_fill_mode & IZ_HEAP_FILL_ON_ALLOC) {
        m_fill_seed = _fillBlock(p, m_fill_seed, m_fill_pattern, m_fill_random_mask);
    }
    return p;
}

void IzHeap::Free(void* ptr, unsigned int caller)
{
    if ((m_fill_mode & IZ_HEAP_FILL_ON_FREE) && FillableOnFree(ptr)) {
        m_fill_seed = _fillBlock(ptr, m_fill_seed, m_fill_pattern, m_fill_random_mask);
    }
    _izHeapFree(ptr, caller);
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

void* IzHeapAlign(unsigned int size, unsigned int align, unsigned int caller)
{
    if (_iz_global_heap) {
        return _iz_global_heap->Alloc(size, caller);
    }
    void* p = _izHeapSystemAlloc(size, align, caller);
    if (!p) {
        IzLogPrint("izheap alloc fail @ %x", caller);
        return nullptr;
    }
    if (_fill_mode & IZ_HEAP_FILL_ON_ALLOC) {
        _fill_random_seed = _fillBlock(p, _fill_random_seed, _fill_pattern, _fill_random_mask);
    }
    return p;
}

void* IzHeapAlloc(unsigned int size, unsigned int caller) { return IzHeapAlign(size, IZ_HEAP_SYSTEM_ALIGN, caller); }

void IzHeapFree(void* ptr, unsigned int caller)
{
    if (_iz_global_heap) {
        _iz_global_heap->Free(ptr, caller);
        return;
    }
    if ((_fill_mode & IZ_HEAP_FILL_ON_FREE) && FillableOnFree(ptr)) {
        _fill_random_seed = _fillBlock(ptr, _fill_random_seed, _fill_pattern, _fill_random_mask);
    }
    _izHeapSystemFree(ptr, caller);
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
