/*
 * Hands out work memory and keeps three linked lists that have to agree: heaps, plain areas and
 * the pieces cut from them. AllocWork tries the areas, then the heaps, both in ascending priority,
 * and last the system heap; it lists the piece and adds its bytes to the useSize of a registered
 * source. FreeWork finds the piece by its pointer and takes it off the list again. The unregister
 * calls consult the piece list and refuse a source that still holds a piece, so pieces have to be
 * freed first.
 */
#include "sofdec/MlSfdWork.h"

#include <cstring>

#include "system/IzError.h"
#include "system/IzHeap.h"

namespace {

// Zeroed, so links and useSize start out empty; null when the heap has no room. Records go back
// through IzHeapFree.
template <typename T>
T* NewRecord()
{
    auto* r = static_cast<T*>(IzHeapAlloc(sizeof(T), 0));
    if (r)
        memset(r, 0, sizeof(T));
    return r;
}

// The links are cleared so that the record can be inserted again; a loop must not step on through
// r->next afterwards.
template <typename T>
void Unlink(T*& head, T* r)
{
    if (r->prev)
        r->prev->next = r->next;
    else
        head = r->next;
    if (r->next)
        r->next->prev = r->prev;
    r->next = r->prev = nullptr;
}

// Keeps the list in ascending priority; a record goes after those of equal priority.
template <typename T>
void InsertByPriority(T*& head, T* r)
{
    T* prev = nullptr;
    T* at = head;
    // The <= walks past equals: a new 3 put into 1, 3, 5 lands between 3 and 5, so equal sources
    // are tried in order of registration.
    while (at && at->priority <= r->priority) {
        prev = at;
        at = at->next;
    }
    r->prev = prev;
    r->next = at;
    if (at)
        at->prev = r;
    if (prev)
        prev->next = r;
    else
        head = r;
}

uint8_t* HeapTop(IzHeap* heap) { return static_cast<uint8_t*>(heap->m_area); }

// Needs a power of two: 13 with align 8 gives 20 & ~7 = 16. An align of 0 or 1 leaves the value
// alone.
uintptr_t AlignUp(uintptr_t v, uintptr_t align) { return align > 1 ? (v + align - 1) & ~(align - 1) : v; }

// Half open: the byte at top + size is already outside.
bool InRange(const void* p, const uint8_t* top, uint32_t size)
{
    auto a = reinterpret_cast<uintptr_t>(p);
    auto t = reinterpret_cast<uintptr_t>(top);
    return a >= t && a < t + size;
}

} // namespace

MlSfdWork::MlSfdWork() : m_heapList(nullptr), m_memList(nullptr), m_workList(nullptr) { m_tag = MLSFD_TAG_WORK; }

MlSfdWork::~MlSfdWork()
{
    if (m_workList)
        IzErrorPrint("[mlsfd]err: exist allocate work.\n");
    UnregistHeap();
    UnregistMemory();
}

// Limits are cut from the outside in: with a heap of 1000 bytes, maxSum 5000 becomes 1000, and
// maxOne and minOne can then be no larger. A heap that could give nothing is refused with 0.
int MlSfdWork::RegistHeap(IzHeap* heap, unsigned maxSum, unsigned maxOne, unsigned minOne, unsigned priority)
{
    if (!heap)
        return 0;
    const unsigned heapSize = heap->GetSize();
    if (maxSum > heapSize)
        maxSum = heapSize;
    if (maxOne > maxSum)
        maxOne = maxSum;
    if (maxSum == 0 || maxOne == 0)
        return 0;
    if (minOne > maxOne)
        minOne = maxOne;
    _heapInfo* info = m_heapList;
    while (info && info->heap != heap)
        info = info->next;
    if (info) {
        // A known heap keeps its record, and with it the useSize of pieces still out; it is only
        // taken off the list because the new priority may move it.
        Unlink(m_heapList, info);
    } else {
        info = NewRecord<_heapInfo>();
        if (!info)
            return 0;
        info->heap = heap;
    }
    info->maxSum = maxSum;
    info->maxOne = maxOne;
    info->minOne = minOne;
    info->priority = priority;
    InsertByPriority(m_heapList, info);
    return 1;
}

int MlSfdWork::RegistMemory(void* area, unsigned size, unsigned maxOne, unsigned minOne, unsigned priority)
{
    if (maxOne > size)
        maxOne = size;
    if (!area || size == 0 || maxOne == 0)
        return 0;
    if (minOne > maxOne)
        minOne = maxOne;
    _memInfo* info = m_memList;
    while (info && info->buf != area)
        info = info->next;
    if (info) {
        // The new size has to leave room beyond the bytes already handed out: with 4096 in use, a
        // size of 4096 is refused and 4097 accepted.
        if (info->useSize >= size)
            return 0;
        Unlink(m_memList, info);
    } else {
        info = NewRecord<_memInfo>();
        if (!info)
            return 0;
        info->buf = static_cast<uint8_t*>(area);
    }
    info->size = size;
    info->maxOne = maxOne;
    info->minOne = minOne;
    info->priority = priority;
    InsertByPriority(m_memList, info);
    return 1;
}

// FreeWork looks the heap up in this list to give a block back, so the record has to outlive its
// pieces.
int MlSfdWork::_unregistHeap(_heapInfo* info)
{
    if (_isUse(info)) {
        IzErrorPrint("[mlsfd]err: UnregistHeap fail.\n");
        return 0;
    }
    Unlink(m_heapList, info);
    IzHeapFree(info, 0);
    return 1;
}

int MlSfdWork::_unregistMemory(_memInfo* info)
{
    if (_isUse(info)) {
        IzErrorPrint("[mlsfd]err: UnregistMemory fail.\n");
        return 0;
    }
    Unlink(m_memList, info);
    IzHeapFree(info, 0);
    return 1;
}

// A heap that isn't registered counts as success, so a repeated call does no harm.
int MlSfdWork::UnregistHeap(IzHeap* heap)
{
    for (_heapInfo* info = m_heapList; info; info = info->next) {
        if (info->heap == heap)
            return _unregistHeap(info);
    }
    return 1;
}

int MlSfdWork::UnregistHeap()
{
    // Takes the head until the list is empty. The first source in use stops it with 0, and those
    // before it are already gone.
    while (m_heapList) {
        if (!_unregistHeap(m_heapList))
            return 0;
    }
    return 1;
}

int MlSfdWork::UnregistMemory(void* area)
{
    for (_memInfo* info = m_memList; info; info = info->next) {
        if (info->buf == area)
            return _unregistMemory(info);
    }
    return 1;
}

int MlSfdWork::UnregistMemory()
{
    while (m_memList) {
        if (!_unregistMemory(m_memList))
            return 0;
    }
    return 1;
}

// Goes by the addresses in the piece list, not by useSize.
int MlSfdWork::_isUse(_heapInfo* info)
{
    for (_workInfo* w = m_workList; w; w = w->next) {
        if (InRange(w->work, HeapTop(info->heap), info->heap->GetSize()))
            return 1;
    }
    return 0;
}

int MlSfdWork::_isUse(_memInfo* info)
{
    for (_workInfo* w = m_workList; w; w = w->next) {
        if (InRange(w->work, info->buf, info->size))
            return 1;
    }
    return 0;
}

// Returns 1 when no registered source accepts the size as one piece, which includes having no
// source at all. Only maxOne is compared; the room left and minOne play no part.
int MlSfdWork::IsWorkDivide(unsigned size)
{
    for (_memInfo* m = m_memList; m; m = m->next) {
        if (m->maxOne >= size)
            return 0;
    }
    for (_heapInfo* h = m_heapList; h; h = h->next) {
        if (h->maxOne >= size)
            return 0;
    }
    return 1;
}

void* MlSfdWork::AllocWork(unsigned size, unsigned align)
{
    // The record comes first, so that memory once obtained can be listed without a further
    // allocation that might fail.
    _workInfo* w = NewRecord<_workInfo>();
    if (!w)
        return nullptr;
    auto push = [this, w] {
        w->next = m_workList;
        if (m_workList)
            m_workList->prev = w;
        m_workList = w;
    };
    for (_memInfo* m = m_memList; m; m = m->next) {
        uint8_t* start = m->buf + m->useSize;
        // The area is cut from the front, and the gap before the aligned address is charged to the
        // piece: start 0x1004, align 16 and size 100 give ptr 0x1010 and take 112.
        uintptr_t aligned = AlignUp(reinterpret_cast<uintptr_t>(start), align);
        uint32_t take = size + static_cast<uint32_t>(aligned - reinterpret_cast<uintptr_t>(start));
        // The limits apply to the requested size, the room to size plus gap. take >= size catches
        // a 32-bit wrap, and the 64-bit sum cannot wrap.
        if (m->minOne <= size && size <= m->maxOne && take >= size &&
            uint64_t(m->useSize) + take <= m->size) {
            w->type = _workInfo::AREA;
            w->work = start;
            w->workSize = take;
            w->ptr = reinterpret_cast<uint8_t*>(aligned);
            w->size = size;
            m->useSize += take;
            push();
            return w->ptr;
        }
    }
    for (_heapInfo* h = m_heapList; h; h = h->next) {
        const uint32_t heapAlign = h->heap->GetAlign();
        // When the heap aligns more coarsely than asked, align spare bytes let ptr move up inside
        // the block: size 100, heap align 16 and align 64 take 112 + 64 = 176.
        uint64_t take = AlignUp(size, heapAlign ? heapAlign : 1);
        if (heapAlign < align)
            take += align;
        if (h->minOne <= size && size <= h->maxOne && h->useSize + take <= h->maxSum) {
            void* block = h->heap->Alloc(static_cast<uint32_t>(take), 0);
            // A heap may be within its limits and still have no block to give; the next one is
            // tried.
            if (!block)
                continue;
            w->type = _workInfo::HEAP;
            w->work = static_cast<uint8_t*>(block);
            w->workSize = static_cast<uint32_t>(take);
            w->ptr = reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(block), align));
            w->size = size;
            h->useSize += static_cast<uint32_t>(take);
            push();
            return w->ptr;
        }
    }
    // The last resort, with none of the registered limits applied.
    void* p = IzHeapAlign(size, align, 0);
    if (!p) {
        IzHeapFree(w, 0);
        IzErrorPrint("[mlsfd]err: work alloc fail.<%u byte>\n", size);
        return nullptr;
    }
    w->type = _workInfo::SYSTEM;
    w->work = w->ptr = static_cast<uint8_t*>(p);
    w->workSize = w->size = size;
    push();
    return p;
}

void MlSfdWork::FreeWork(void* ptr)
{
    _workInfo* w = m_workList;
    while (w && w->ptr != ptr)
        w = w->next;
    if (!w) {
        IzErrorPrint("[mlsfd]war: request ptr(%p) is not exist.\n", ptr);
        return;
    }
    if (w->type == _workInfo::SYSTEM) {
        IzHeapFree(w->work, 0);
    } else if (w->type == _workInfo::HEAP) {
        // A piece doesn't record its heap, so the heap is found by address. Free gets the block's
        // own start, which may lie below ptr.
        for (_heapInfo* h = m_heapList; h; h = h->next) {
            if (InRange(ptr, HeapTop(h->heap), h->heap->GetSize())) {
                h->heap->Free(w->work, 0);
                h->useSize -= w->workSize;
                break;
            }
        }
    } else if (w->type == _workInfo::AREA) {
        for (_memInfo* m = m_memList; m; m = m->next) {
            if (InRange(ptr, m->buf, m->size)) {
                m->useSize -= w->workSize;
                break;
            }
        }
    }
    Unlink(m_workList, w);
    IzHeapFree(w, 0);
}

void MlSfdWork::ShowWorkInfo() const
{
    IzLogPrint("\n[mlsfd]-- work.\n");
    int n = 0;
    for (_heapInfo* h = m_heapList; h; h = h->next, ++n) {
        const unsigned size = h->heap->GetSize();
        IzLogPrint("\theap[%d]", n);
        IzLogPrint("\t\ttop      ... %p", static_cast<void*>(HeapTop(h->heap)));
        IzLogPrint("\t\tend      ... %p", static_cast<void*>(HeapTop(h->heap) + size));
        IzLogPrint("\t\tsize     ... %u", size);
        IzLogPrint("\t\talign    ... %u", h->heap->GetAlign());
        IzLogPrint("\t\tmax sum  ... %d", static_cast<int>(h->maxSum));
        IzLogPrint("\t\tmax one  ... %d", static_cast<int>(h->maxOne));
        IzLogPrint("\t\tmin one  ... %d", static_cast<int>(h->minOne));
        IzLogPrint("\t\tuse size ... %d", static_cast<int>(h->useSize));
        IzLogPrint("\t\tpriority ... %d", static_cast<int>(h->priority));
    }
    n = 0;
    for (_memInfo* m = m_memList; m; m = m->next, ++n) {
        IzLogPrint("\tdirect addr[%d]", n);
        IzLogPrint("\t\tbuf      ... %p", static_cast<void*>(m->buf));
        IzLogPrint("\t\tbufsize  ... %u", m->size);
        IzLogPrint("\t\tmax one  ... %d", static_cast<int>(m->maxOne));
        IzLogPrint("\t\tmin one  ... %d", static_cast<int>(m->minOne));
        IzLogPrint("\t\tuse size ... %d", static_cast<int>(m->useSize));
        IzLogPrint("\t\tpriority ... %d", static_cast<int>(m->priority));
    }
    n = 0;
    uint32_t total = 0;
    for (_workInfo* w = m_workList; w; w = w->next, ++n) {
        // Indexed by the piece's type, so the order must match the enum SYSTEM, HEAP, AREA.
        static const char* const kType[] = {"system heap", "user heap", "user free area"};
        IzLogPrint("\twork[%d]", n);
        if (w->type >= 0 && w->type <= 2)
            IzLogPrint("\t\ttype      ... %s", kType[w->type]);
        else
            IzLogPrint("\t\ttype      ... unknown(%d)", w->type);
        IzLogPrint("\t\tptr       ... %p", static_cast<void*>(w->ptr));
        IzLogPrint("\t\tsize      ... %u", w->size);
        IzLogPrint("\t\twork      ... %p", static_cast<void*>(w->work));
        IzLogPrint("\t\twork size ... %u", w->workSize);
        // Sums the requested sizes, without gaps and rounding, so it can be less than the use
        // sizes above suggest.
        total += w->size;
    }
    IzLogPrint("%s", "");
    IzLogPrint("\tuse work total ... %u", total);
    IzLogPrint("--");
}
