// Base of every resource object of the framework (models, motions, morphs, textures,
// cameras, lights, screens, 3D objects) and of the game's data containers. The object
// manager lists each container, keeps its private copy of its source data ("chunk")
// and deletes a released container only after its deletion delay, so that draw
// entries queued in the frame of the release still find it alive.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

class HyObjectManager;

// Where a container is listed.
constexpr int32_t HY_CONTAINER_UNLISTED = 0;
constexpr int32_t HY_CONTAINER_LIVE = 1;
constexpr int32_t HY_CONTAINER_DESTROYED = 2;

// Status bits of a container (IzBase's status word).
constexpr uint32_t HY_CONTAINER_FAILED = IZ_STATUS_FAILED;
constexpr uint32_t HY_CONTAINER_READY = IZ_STATUS_DONE;

// Tag word of an empty chunk made by AllocateChunk: the bytes "TPME".
constexpr uint32_t HY_CONTAINER_EMPTY_CHUNK_TAG = 0x454D5054u;

class HyContainer : public IzBase {
public:
    // Registers with the object manager and keeps a copy of the chunk (null: none).
    // A chunk is an "NLIF" model data image or a chunk with the 16-byte IzChunk head.
    // `length`, when not 0, is the number of bytes the caller's chunk occupies: a
    // chunk whose stored sizes reach past it fails the container instead of being read
    // on, with the notification `badData` (the kind's bad-data code). 0 trusts the
    // stored sizes.
    explicit HyContainer(void* chunk, unsigned int length = 0, int badData = 21);
    // Frees the chunk copy. It does not unlink: a listed container is deleted only by
    // the manager's server.
    ~HyContainer() override;

    // Called around a compaction of the object heap that moves the chunk copy.
    virtual void PreMoveChunk(void* current, const void* destination) = 0;
    virtual void PostMoveChunk(const void* old_chunk, void* new_chunk) = 0;
    // Releases the container: the manager deletes it after its deletion delay.
    virtual void Destroy();
    // Low 4 bits of the first 16-bit word of the chunk head (byte 12); 0 without a chunk.
    virtual int GetTargetPlatform() const;
    virtual int GetVersion() const;

    // An empty chunk of `size` data bytes (rounded up to 16) behind a 16-byte head;
    // 0 when the container has a chunk already or none could be made.
    int AllocateChunk(unsigned int size);

    void* GetChunk() const { return m_chunk; }
    bool IsFailed() const { return (m_status & HY_CONTAINER_FAILED) != 0; }

    HyContainer* m_prev;
    HyContainer* m_next;
    int32_t m_deleteDelay; // frame servers a destroyed container survives
    void* m_chunk;
    HyObjectManager* m_manager;
    int32_t m_listState;
    int32_t m_dataType; // 3 NN model and motion data, 1 morph data, 0 unset
};
static_assert(sizeof(HyContainer) == 48);
