// The buffer manager: a process-wide map from a buffer number to a data pointer and
// one word of the caller's. It only stores pointers; the data stay the caller's.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"

struct _spkBufferEntry {
    _spkBufferEntry* prev;
    _spkBufferEntry* next;
    const void* data;
    int number;
    uint32_t word;
};
static_assert(sizeof(_spkBufferEntry) == 20);

class _spkBufferManager : public SpkBase {
public:
    _spkBufferManager();
    ~_spkBufferManager() override;

    // 1 when the entry was added; 0 for a null pointer, a number already present
    // or a node that could not be allocated.
    int _attachData(const void* data, int number, unsigned int word);
    const void* _getData(int number, unsigned int* word) const;
    // 1 when an entry was removed.
    int _detachData(int number);

    _spkBufferEntry* m_head;
};

extern _spkBufferManager* _gpBufferManager;

void _spkBufferManagerInit();
void _spkBufferManagerExit();

// Both always answer 0, whatever happened.
int SpkBufferManagerAttach(const void* data, int number, unsigned int word);
int SpkBufferManagerDetach(int number);
// The data of the first entry with the number (and its word when out is given);
// null, and the word untouched, when there is none or the manager is absent.
void* SpkBufferManagerGetData(int number, unsigned int* word);
