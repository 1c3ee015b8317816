// The writer of "IZCA" containers: chunks are attached to numbered lists, then the
// container is written into a buffer of the size GetSize reports.
#pragma once

#include <cstdint>

#include "system/IzBase.h"
#include "system/IzChunk.h"

struct _t_IzCA_Entry {
    _t_IzCA_Entry* next;
    void* chunk; // heap copy, or none for an empty entry
    uint32_t outOffset;
};

struct _t_IzCA_HeadList {
    _t_IzCA_HeadList* next;
    _t_IzCA_Entry* first;
    uint32_t outOffset;
    uint32_t count;
};

class IzChunkArray : public IzBase {
public:
    IzChunkArray();
    ~IzChunkArray() override;

    // Appends a copy of the chunk (or an empty entry for none) to list n, making the
    // lists up to n; 0 when the builder is not valid or out of memory.
    int AttachChunk(const void* chunk, int list);
    int AttachHeaderData(const void* data, unsigned int length);
    // A multiple of 4; 0 (the old unit kept) otherwise.
    int SetPaddingSize(unsigned int unit);
    int AttachOutAdr(void* buffer);
    unsigned int GetSize();
    int Out();
    int ClearAllChunk();
    void PrintAllInformation();

    int m_valid;
    _t_IzCA_HeadList* m_list;
    uint8_t* m_out;
    void* m_header;
    unsigned int m_headerLength;
    unsigned int m_padding;

private:
    unsigned int Pad(uint64_t n) const;
    unsigned int ListCount() const;
    unsigned int EntryCount() const;
};
