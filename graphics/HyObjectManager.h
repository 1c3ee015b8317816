// The one object manager of the framework: lists every container, owns the chunk
// copies (in its object heap, or the system allocator without one) and deletes
// destroyed containers a per-container number of frame servers later.
#pragma once

#include <cstdint>

#include "graphics/HyContainer.h"
#include "system/IzHeap.h"

class HyObjectManager : public IzBase {
public:
    // A null heap takes chunk copies and buffers from the system allocator.
    explicit HyObjectManager(IzHeap* heap);
    // Runs the server until no destroyed container is left; live containers left over
    // are reported (notification 20) and stay allocated.
    ~HyObjectManager() override;

    void _addContainer(HyContainer* container);
    void _destroyContainer(HyContainer* container);
    // A container deleted while still listed (one made on the stack, or deleted without
    // Destroy) leaves its list, so that no neighbour keeps a link to it.
    void _forgetContainer(HyContainer* container);
    // A copy of a chunk, bounded by `length` bytes unless it is 0; null after a
    // notification: `badData` when the stored sizes leave the length (the kind's own
    // bad-data code; 21 for a container of no kind), 21 when memory is short.
    void* _allocChunk(void* chunk, unsigned int length, int badData = 21);
    // An empty chunk of `size` data bytes (rounded up to 16) behind its 16-byte head.
    void* _allocChunk(unsigned int size);
    void _freeChunk(void* chunk);
    void* _allocBuffer(unsigned int size);
    void _freeBuffer(void* buffer);
    // One frame of deferred deletion.
    void _server();
    void _collectGarbage();
    int _getContainerCount() const;
    int _getDestroyedContainerCount() const;
    void _getHeapStatus(IzHeapStatus* status);
    unsigned int _collectGarbagePreCB(void* current, void* destination, void* user);
    void _collectGarbagePostCB(void* old_chunk, void* new_chunk, void* user);
    void _syncDraw();

    IzHeap* m_heap;
    HyContainer* m_live;      // newest first
    HyContainer* m_destroyed; // newest first
    int32_t m_collectRequest;
    uint64_t m_containerCount; // live plus destroyed

private:
    HyContainer* _findByChunk(const void* chunk) const;
};

extern HyObjectManager* _hy_object_manager;

// Byte size of the copy of a chunk (see HyContainer), 0 when it cannot be taken
// within `length` bytes (0 trusts the stored sizes).
unsigned int _hyObjectManagerChunkCopySize(const void* chunk, unsigned int length);

int _hyObjectManagerOpenLibrary();
int _hyObjectManagerInit(IzHeap* heap);
int _hyObjectManagerFinish();
int _hyObjectManagerCloseLibrary();
int _hyObjectManagerServer();
int HyObjectManagerGetContainerCount();
int HyObjectManagerGetDestroyedContainerCount();
int HyObjectManagerGetHeapStatus(IzHeapStatus* status);
IzHeap* HyObjectManagerGetHeap();
void HyObjectManagerCollectGarbage();
void* HyObjectManagerAllocBuffer(int size);
void HyObjectManagerFreeBuffer(void* buffer);
unsigned int _hyObjectManagerCollectGarbagePreCB(void* current, void* destination, void* user);
void _hyObjectManagerCollectGarbagePostCB(void* old_chunk, void* new_chunk, void* user);
