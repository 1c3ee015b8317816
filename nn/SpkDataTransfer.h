// The data-transfer table: a process-wide map from a name (or an integer id) to a
// data pointer and two words of the caller's. Only the name pointer is kept: the
// caller keeps the string alive while its entry exists.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"

struct _spkTransferEntry {
    _spkTransferEntry* prev;
    _spkTransferEntry* next;
    const void* data;
    int id;            // 0 for a name entry
    const char* name;  // null for an id entry
    uint32_t reserved;
    uint32_t word_a;
    uint32_t word_b;
};
static_assert(sizeof(_spkTransferEntry) == 32);

constexpr int SPK_TRANSFER_BUCKETS = 20;

class _spkDataTransfer : public SpkBase {
public:
    _spkDataTransfer();
    ~_spkDataTransfer() override;

    _spkTransferEntry* m_idBuckets[SPK_TRANSFER_BUCKETS];
    _spkTransferEntry* m_nameBuckets[SPK_TRANSFER_BUCKETS];
};

extern _spkDataTransfer* _gpDataTransfer;

void _spkTransferInit();
void _spkTransferExit();

// The attach and detach calls always answer 0; the lookups answer the data pointer
// (words stored through the out pointers given) or null.
int SpkTransferAttachData(const void* data, const char* name, unsigned int wordA, unsigned int wordB);
void* SpkTransferGetData(const char* name, unsigned int* wordA, unsigned int* wordB);
int SpkTransferDetachData(const char* name);
int SpkTransferAttachData(const void* data, int id, unsigned int wordA, unsigned int wordB);
void* SpkTransferGetData(int id, unsigned int* wordA, unsigned int* wordB);
int SpkTransferDetachData(int id);
