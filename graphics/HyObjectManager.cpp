/*
 * Keeps containers on two linked lists, live and destroyed, and manages the memory behind their
 * chunks. A container enters the live list, moves to the destroyed list when released, and is
 * deleted by the server once its delay has run out; m_listState records the list it is on and
 * guards every transition. Compaction of the heap is only requested by callers and runs inside the
 * server call, where callbacks match moved blocks to containers by chunk address. The global
 * functions forward to a single manager, which must be created by init and removed by finish
 * before the library is closed.
 */
#include "graphics/HyObjectManager.h"

#include <initializer_list>
#include <new>

#include "graphics/HyNnObject.h"
#include "graphics/HyNotify.h"
#include "system/IzChunk.h"
#include "system/IzClientList.h"
#include "system/IzMemory.h"

HyObjectManager* _hy_object_manager = nullptr;

namespace {

constexpr uint32_t kTagHOMN = IzMakeTag("HOMN");
constexpr uint32_t kTagNLIF = IzMakeTag("NLIF");

// Answers of the compaction query: move the block, or leave it where it is.
constexpr unsigned int kMoveBlock = IZ_HEAP_GC_MOVE | 1;
constexpr unsigned int kKeepBlock = 8 | 1;

int Length(const HyContainer* head)
{
    int n = 0;
    for (; head; head = head->m_next)
        ++n;
    return n;
}

} // namespace

// Handles two layouts: a resource starting with the NLIF tag is measured by its own function, and
// anything else by the sizes in its IzChunk head. A nonzero length is checked before each read, so
// a 3-byte input returns 0 without its tag being touched.
unsigned int _hyObjectManagerChunkCopySize(const void* chunk, unsigned int length)
{
    uint32_t tag;
    if (length != 0 && length < sizeof tag)
        return 0;
    IzMemCopy(&tag, chunk, sizeof tag);
    if (tag == kTagNLIF)
        return HyNnGetResourceSizeWithin(chunk, length);
    if (length != 0 && length < sizeof(IzChunk))
        return 0;
    IzChunk head;
    IzMemCopy(&head, chunk, sizeof head);
    const uint64_t size = head.Extent();
    // With a length of 64, a stored extent of 80 is refused because copying it would read 16 bytes
    // past the input. An extent smaller than the head itself is refused too.
    if (length != 0 && (size < sizeof(IzChunk) || size > length))
        return 0;
    return size > UINT32_MAX ? 0 : unsigned(size);
}

HyObjectManager::HyObjectManager(IzHeap* heap)
    : m_heap(heap), m_live(nullptr), m_destroyed(nullptr), m_collectRequest(0), m_containerCount(0)
{
    m_tag = kTagHOMN;
}

HyObjectManager::~HyObjectManager()
{
    // Every run lowers each delay by one, so this ends after the largest delay + 1 runs.
    while (m_destroyed)
        _server();
    if (m_live || m_containerCount != 0)
        HyNotify(3, 20);
}

// Only an unlisted container is linked, since linking one twice would corrupt the list and count
// it twice.
void HyObjectManager::_addContainer(HyContainer* container)
{
    if (container->m_listState != HY_CONTAINER_UNLISTED)
        return;
    IzClientLink(m_live, container);
    container->m_listState = HY_CONTAINER_LIVE;
    ++m_containerCount;
}

// Moves between the lists without changing m_containerCount, which covers both. A second call
// finds the state no longer live and does nothing.
void HyObjectManager::_destroyContainer(HyContainer* container)
{
    if (container->m_listState != HY_CONTAINER_LIVE)
        return;
    IzClientUnlink(m_live, container);
    IzClientLink(m_destroyed, container);
    container->m_listState = HY_CONTAINER_DESTROYED;
}

// The state picks the list head to unlink from, which matters when the container is the first
// element. An unlisted container returns early, so the count is never lowered twice.
void HyObjectManager::_forgetContainer(HyContainer* container)
{
    if (container->m_listState == HY_CONTAINER_LIVE)
        IzClientUnlink(m_live, container);
    else if (container->m_listState == HY_CONTAINER_DESTROYED)
        IzClientUnlink(m_destroyed, container);
    else
        return;
    container->m_listState = HY_CONTAINER_UNLISTED;
    --m_containerCount;
}

// The choice made here must match _freeBuffer, so m_heap may not change while a buffer is
// outstanding.
void* HyObjectManager::_allocBuffer(unsigned int size)
{
    return m_heap ? m_heap->Alloc(size, 0) : IzHeapAlloc(size, 0);
}

void HyObjectManager::_freeBuffer(void* buffer)
{
    if (!buffer)
        return;
    if (m_heap)
        m_heap->Free(buffer, 0);
    else
        IzHeapFree(buffer, 0);
}

// The size is settled before anything is allocated, and exactly that many bytes are copied. The
// caller owns the result and returns it through _freeChunk.
void* HyObjectManager::_allocChunk(void* chunk, unsigned int length, int badData)
{
    const unsigned int size = _hyObjectManagerChunkCopySize(chunk, length);
    if (size == 0) {
        HyNotify(3, badData);
        return nullptr;
    }
    void* copy = _allocBuffer(size);
    if (!copy) {
        HyNotify(3, 21);
        return nullptr;
    }
    IzMemCopy(copy, chunk, size);
    return copy;
}

void* HyObjectManager::_allocChunk(unsigned int size)
{
    // Rounds up in 64 bits so that sizes near the 32-bit limit can't wrap to a small number. A
    // size of 20 gives 35 with the low four bits cleared, which is 32, and a 16-byte head makes
    // the total 48.
    const uint64_t data = (uint64_t(size) + 15) & ~uint64_t(15);
    const uint64_t total = data + sizeof(IzChunk);
    void* chunk = total <= UINT32_MAX ? _allocBuffer(unsigned(total)) : nullptr;
    if (!chunk) {
        HyNotify(3, 21);
        return nullptr;
    }
    // Only the head is written; the data bytes stay as the allocator delivered them.
    IzChunk head{};
    IzMemCopy(head.id, &HY_CONTAINER_EMPTY_CHUNK_TAG, sizeof head.id);
    head.dataSize = uint32_t(data);
    head.headerSize = sizeof(IzChunk);
    IzMemCopy(chunk, &head, sizeof head);
    return chunk;
}

void HyObjectManager::_freeChunk(void* chunk) { _freeBuffer(chunk); }

void HyObjectManager::_server()
{
    HyContainer* c = m_destroyed;
    while (c) {
        // Read before the container may be deleted, because its link is gone afterwards.
        HyContainer* next = c->m_next;
        // A delay of 0 becomes -1 and deletes on this run; a delay of 2 goes 1, 0, -1 and deletes
        // on the third.
        if (--c->m_deleteDelay < 0) {
            IzClientUnlink(m_destroyed, c);
            // Set before the delete so that a _forgetContainer call during destruction returns
            // early, leaving the count to be lowered once below.
            c->m_listState = HY_CONTAINER_UNLISTED;
            delete c;
            --m_containerCount;
        }
        c = next;
    }
}

void HyObjectManager::_collectGarbage()
{
    if (m_heap)
        m_heap->CollectGarbage(_hyObjectManagerCollectGarbagePreCB, _hyObjectManagerCollectGarbagePostCB, this, 0);
}

int HyObjectManager::_getContainerCount() const { return Length(m_live); }

int HyObjectManager::_getDestroyedContainerCount() const { return Length(m_destroyed); }

void HyObjectManager::_getHeapStatus(IzHeapStatus* status)
{
    if (m_heap)
        m_heap->GetStatus(status, 0);
    else
        IzMemSet(status, 0, sizeof *status);
}

HyContainer* HyObjectManager::_findByChunk(const void* chunk) const
{
    // Destroyed containers are searched as well, since they keep their chunks until the server
    // deletes them and those chunks can move too.
    for (HyContainer* head : {m_live, m_destroyed}) {
        for (HyContainer* c = head; c; c = c->m_next) {
            if (c->m_chunk == chunk)
                return c;
        }
    }
    return nullptr;
}

unsigned int HyObjectManager::_collectGarbagePreCB(void* current, void* destination, void*)
{
    HyContainer* c = _findByChunk(current);
    if (!c)
        return kKeepBlock; // a buffer of the manager's users, not a chunk
    c->PreMoveChunk(current, destination);
    return kMoveBlock;
}

void HyObjectManager::_collectGarbagePostCB(void* old_chunk, void* new_chunk, void*)
{
    HyContainer* c = _findByChunk(old_chunk);
    if (!c) {
        HyNotify(4, 108);
        return;
    }
    // The hook runs while m_chunk still holds the old address; the lookup above depends on that
    // too, so the assignment comes last.
    c->PostMoveChunk(old_chunk, new_chunk);
    c->m_chunk = new_chunk;
}

void HyObjectManager::_syncDraw() {}

int _hyObjectManagerOpenLibrary()
{
    _hy_object_manager = nullptr;
    return 1;
}

// The heap is borrowed: the manager's destructor doesn't release it, so it must outlive the
// manager.
int _hyObjectManagerInit(IzHeap* heap)
{
    if (_hy_object_manager) {
        HyNotify(3, 18);
        return 0;
    }
    _hy_object_manager = new (std::nothrow) HyObjectManager(heap);
    if (!_hy_object_manager) {
        HyNotify(4, 16);
        return 0;
    }
    return 1;
}

int _hyObjectManagerFinish()
{
    if (!_hy_object_manager) {
        HyNotify(3, 19);
        return 0;
    }
    // The containers it deletes on the way free their chunks through the global
    // pointer, so it is cleared only afterwards.
    delete _hy_object_manager;
    _hy_object_manager = nullptr;
    return 1;
}

int _hyObjectManagerCloseLibrary()
{
    if (!_hy_object_manager)
        return 1;
    HyNotify(3, 17);
    return 0;
}

int _hyObjectManagerServer()
{
    HyObjectManager* m = _hy_object_manager;
    if (!m)
        return 0;
    // Deleting first lets the compaction below work on a heap from which expired chunks are
    // already gone.
    m->_server();
    if (m->m_collectRequest) {
        // Cleared before collecting, so a request made during the collection is kept for the next
        // server call.
        m->m_collectRequest = 0;
        m->_collectGarbage();
    }
    return 1;
}

int HyObjectManagerGetContainerCount() { return _hy_object_manager ? _hy_object_manager->_getContainerCount() : 0; }

int HyObjectManagerGetDestroyedContainerCount()
{
    return _hy_object_manager ? _hy_object_manager->_getDestroyedContainerCount() : 0;
}

int HyObjectManagerGetHeapStatus(IzHeapStatus* status)
{
    if (!_hy_object_manager)
        return 0;
    _hy_object_manager->_getHeapStatus(status);
    return 1;
}

IzHeap* HyObjectManagerGetHeap() { return _hy_object_manager ? _hy_object_manager->m_heap : nullptr; }

// Only sets a flag, so chunks don't move during this call, and several requests before the next
// server call lead to one compaction.
void HyObjectManagerCollectGarbage()
{
    if (_hy_object_manager)
        _hy_object_manager->m_collectRequest = 1;
}

void* HyObjectManagerAllocBuffer(int size)
{
    // A negative size is refused before the cast, which would turn -1 into 4294967295.
    if (!_hy_object_manager || size < 0)
        return nullptr;
    return _hy_object_manager->_allocBuffer(unsigned(size));
}

void HyObjectManagerFreeBuffer(void* buffer)
{
    if (_hy_object_manager)
        _hy_object_manager->_freeBuffer(buffer);
}

unsigned int _hyObjectManagerCollectGarbagePreCB(void* current, void* destination, void* user)
{
    if (!_hy_object_manager)
        return kKeepBlock;
    return _hy_object_manager->_collectGarbagePreCB(current, destination, user);
}

void _hyObjectManagerCollectGarbagePostCB(void* old_chunk, void* new_chunk, void* user)
{
    if (_hy_object_manager)
        _hy_object_manager->_collectGarbagePostCB(old_chunk, new_chunk, user);
}
