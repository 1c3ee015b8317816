/*
 * Keeps caller data pointers in two sets of hashed lists, one keyed by name and one by id. The
 * public calls pick a bucket and a match test, then share Attach, Get and Detach. They all work on
 * _gpDataTransfer, so _spkTransferInit has to run first; without the table attaching and detaching
 * do nothing and lookups answer null.
 */
#include "nn/SpkDataTransfer.h"

#include <cstring>

#include "nn/SpkList.h"

_spkDataTransfer* _gpDataTransfer = nullptr;

namespace {

// The first byte alone picks the bucket, so "pause" and "player" share bucket 112 % 20 = 12. The
// unsigned cast keeps bytes above 127 from giving a negative index.
_spkTransferEntry*& NameBucket(const char* name)
{
    return _gpDataTransfer->m_nameBuckets[static_cast<unsigned char>(name[0]) % SPK_TRANSFER_BUCKETS];
}

// The unsigned cast keeps negative ids in range: -1 becomes 4294967295 and lands in bucket 15.
_spkTransferEntry*& IdBucket(int id)
{
    return _gpDataTransfer->m_idBuckets[static_cast<unsigned int>(id) % SPK_TRANSFER_BUCKETS];
}

auto NameIs(const char* name)
{
    return [name](const _spkTransferEntry* e) { return e->name && std::strcmp(e->name, name) == 0; };
}

auto IdIs(int id)
{
    return [id](const _spkTransferEntry* e) { return !e->name && e->id == id; };
}

template <typename Match>
void Attach(_spkTransferEntry*& bucket, Match match, const void* data, int id, const char* name,
            unsigned int wordA, unsigned int wordB)
{
    // The first entry for a key wins: a second attach changes nothing until the key is detached.
    // Null data is refused, so a null lookup means there is no entry.
    if (!data || _spkListFind(bucket, match)) {
        return;
    }
    auto* e = static_cast<_spkTransferEntry*>(_spkAlloc(sizeof(_spkTransferEntry)));
    if (!e) {
        return;
    }
    e->data = data;
    e->id = id;
    e->name = name;
    e->reserved = 0;
    e->word_a = wordA;
    e->word_b = wordB;
    _spkListAppend(bucket, e);
}

// When nothing is found, the caller's words keep their old values.
void* Get(_spkTransferEntry* e, unsigned int* wordA, unsigned int* wordB)
{
    if (!e) {
        return nullptr;
    }
    if (wordA) {
        *wordA = e->word_a;
    }
    if (wordB) {
        *wordB = e->word_b;
    }
    return const_cast<void*>(e->data);
}

// Frees the entry only; the data it points to stays with the caller. The bucket is a reference so
// that unlinking can change the list head.
void Detach(_spkTransferEntry*& bucket, _spkTransferEntry* e)
{
    if (e) {
        _spkListUnlink(bucket, e);
        _spkFree(e);
    }
}

} // namespace

_spkDataTransfer::_spkDataTransfer()
{
    m_tag = SPK_TAG_DATA_TRANSFER;
    for (int i = 0; i < SPK_TRANSFER_BUCKETS; ++i) {
        m_idBuckets[i] = nullptr;
        m_nameBuckets[i] = nullptr;
    }
}

_spkDataTransfer::~_spkDataTransfer()
{
    for (int i = 0; i < SPK_TRANSFER_BUCKETS; ++i) {
        _spkListClear(m_idBuckets[i], [](_spkTransferEntry* e) { _spkFree(e); });
        _spkListClear(m_nameBuckets[i], [](_spkTransferEntry* e) { _spkFree(e); });
    }
}

void _spkTransferInit()
{
    if (!_gpDataTransfer) {
        _gpDataTransfer = new _spkDataTransfer;
    }
}

// Clearing the pointer turns later calls into no-ops and lets _spkTransferInit build a new, empty
// table.
void _spkTransferExit()
{
    delete _gpDataTransfer;
    _gpDataTransfer = nullptr;
}

int SpkTransferAttachData(const void* data, const char* name, unsigned int wordA, unsigned int wordB)
{
    if (_gpDataTransfer && name) {
        Attach(NameBucket(name), NameIs(name), data, 0, name, wordA, wordB);
    }
    return 0;
}

void* SpkTransferGetData(const char* name, unsigned int* wordA, unsigned int* wordB)
{
    if (!_gpDataTransfer || !name) {
        return nullptr;
    }
    return Get(_spkListFind(NameBucket(name), NameIs(name)), wordA, wordB);
}

int SpkTransferDetachData(const char* name)
{
    if (_gpDataTransfer && name) {
        Detach(NameBucket(name), _spkListFind(NameBucket(name), NameIs(name)));
    }
    return 0;
}

int SpkTransferAttachData(const void* data, int id, unsigned int wordA, unsigned int wordB)
{
    if (_gpDataTransfer) {
        Attach(IdBucket(id), IdIs(id), data, id, nullptr, wordA, wordB);
    }
    return 0;
}

void* SpkTransferGetData(int id, unsigned int* wordA, unsigned int* wordB)
{
    if (!_gpDataTransfer) {
        return nullptr;
    }
    return Get(_spkListFind(IdBucket(id), IdIs(id)), wordA, wordB);
}

int SpkTransferDetachData(int id)
{
    if (_gpDataTransfer) {
        Detach(IdBucket(id), _spkListFind(IdBucket(id), IdIs(id)));
    }
    return 0;
}
