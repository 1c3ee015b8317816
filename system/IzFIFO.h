// A ring buffer over a caller's area; streamed reads put their pieces into one.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

class IzFIFO : public IzBase {
public:
    IzFIFO(void* data, uint32_t capacity);
    ~IzFIFO() override;

    // Each moves as many bytes as fit (Put) or are held (Get) and returns that count.
    uint32_t Put(const void* source, uint32_t length);
    uint32_t Get(void* target, uint32_t length);
    uint32_t GetDataSize() const;
    uint32_t GetFreeSize() const;
    uint32_t GetTotalOut() const { return m_totalOut; }

    uint8_t* m_data; // not owned
    uint32_t m_capacity;
    uint32_t m_write;
    uint32_t m_read;
    int m_empty;
    uint32_t m_totalOut;
};
