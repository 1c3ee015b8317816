/*
 * Ties a container to the global object manager: construction registers it and has the manager
 * supply its chunk, and destruction undoes both. Failures are recorded as a flag in the status,
 * not thrown, so the object exists even when it has no manager or chunk.
 */
#include "graphics/HyContainer.h"

#include <cstring>

#include "graphics/HyNotify.h"
#include "graphics/HyObjectManager.h"

HyContainer::HyContainer(void* chunk, unsigned int length, int badData)
    : m_prev(nullptr), m_next(nullptr), m_deleteDelay(0), m_chunk(nullptr), m_manager(nullptr),
      m_listState(HY_CONTAINER_UNLISTED), m_dataType(0)
{
    HyObjectManager* manager = _hy_object_manager;
    if (!manager) {
        HyNotify(3, 19);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    m_manager = manager;
    manager->_addContainer(this);
    // A null chunk is no failure: the container stays registered and AllocateChunk can supply one
    // later.
    if (chunk) {
        m_chunk = manager->_allocChunk(chunk, length, badData);
        if (!m_chunk)
            m_status |= HY_CONTAINER_FAILED;
    }
}

HyContainer::~HyContainer()
{
    // The copy goes back through the manager that is current now, which is the one
    // that made it: there is only ever one.
    if (HyObjectManager* manager = _hy_object_manager) {
        // A container built while no manager existed holds null here and was never registered, so
        // there is nothing to forget.
        if (manager == m_manager)
            manager->_forgetContainer(this);
        manager->_freeChunk(m_chunk);
        m_chunk = nullptr;
    } else {
        HyNotify(3, 19);
        m_status |= HY_CONTAINER_FAILED;
    }
}

void HyContainer::Destroy()
{
    if (_hy_object_manager)
        _hy_object_manager->_destroyContainer(this);
}

int HyContainer::GetTargetPlatform() const
{
    if (!m_chunk)
        return 0;
    uint16_t word;
    // Copying the bytes avoids an unaligned read; a word of 0x1234 gives 4.
    memcpy(&word, static_cast<const uint8_t*>(m_chunk) + 12, sizeof word);
    return word & 0xF;
}

int HyContainer::GetVersion() const { return 0; }

int HyContainer::AllocateChunk(unsigned int size)
{
    // Refuses to replace a held chunk, which would lose its only pointer here.
    if (m_chunk || !m_manager)
        return 0;
    m_chunk = m_manager->_allocChunk(size);
    return m_chunk ? 1 : 0;
}
