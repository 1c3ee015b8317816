/*
 * Keeps a byte queue in a ring over memory given by the caller. Put copies in at the write
 * position and Get copies out at the read position, both wrapping to 0 at the end and returning
 * how many bytes they moved, which may be fewer than asked. Equal positions mean either empty or
 * full, and m_empty tells which.
 */
#include "system/IzFIFO.h"

#include <algorithm>
#include <cstring>

IzFIFO::IzFIFO(void* data, uint32_t capacity)
    : m_data(static_cast<uint8_t*>(data)), m_capacity(capacity), m_write(0), m_read(0), m_empty(1),
      m_totalOut(0)
{
}

IzFIFO::~IzFIFO() = default;

uint32_t IzFIFO::GetDataSize() const
{
    if (m_write == m_read)
        return m_empty ? 0 : m_capacity;
    return m_write > m_read ? m_write - m_read : m_write + m_capacity - m_read;
}

uint32_t IzFIFO::GetFreeSize() const
{
    if (m_write == m_read)
        return m_empty ? m_capacity : 0;
    return m_read > m_write ? m_read - m_write : m_read + m_capacity - m_write;
}

uint32_t IzFIFO::Put(const void* source, uint32_t length)
{
    if (length == 0 || m_capacity == 0 || (m_write == m_read && !m_empty))
        return 0;
    const uint8_t* from = static_cast<const uint8_t*>(source);
    uint32_t moved = 0;
    // Takes at most two passes. With capacity 8, write 6, read 3 and length 5, it copies 2 bytes,
    // wraps, then copies 3; write equals read and the queue is full.
    while (moved < length && GetFreeSize() > 0) {
        // Contiguous room: up to the read position, or to the end of the area.
        uint32_t room = m_read > m_write ? m_read - m_write : m_capacity - m_write;
        uint32_t n = std::min(room, length - moved);
        memcpy(m_data + m_write, from + moved, n);
        moved += n;
        m_write += n;
        if (m_write == m_capacity)
            m_write = 0;
        m_empty = 0;
    }
    return moved;
}

uint32_t IzFIFO::Get(void* target, uint32_t length)
{
    if (m_empty || length == 0)
        return 0;
    uint8_t* to = static_cast<uint8_t*>(target);
    uint32_t moved = 0;
    while (moved < length && !m_empty) {
        uint32_t held = m_write > m_read ? m_write - m_read : m_capacity - m_read;
        uint32_t n = std::min(held, length - moved);
        memcpy(to + moved, m_data + m_read, n);
        moved += n;
        m_read += n;
        if (m_read == m_capacity)
            m_read = 0;
        // Must follow the wrap: a read position still at m_capacity would not match a write
        // position of 0.
        if (m_read == m_write)
            m_empty = 1;
    }
    m_totalOut += moved;
    return moved;
}
