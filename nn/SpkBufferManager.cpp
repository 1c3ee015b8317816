/*
 * Keeps the number-to-pointer map in a linked list behind one global manager. The free functions
 * forward to that manager and do nothing, or answer null, while it is absent. Init must therefore
 * come before the first attach, and Exit drops the entries but not the data they point to.
 */
#include "nn/SpkBufferManager.h"

#include "nn/SpkList.h"

_spkBufferManager* _gpBufferManager = nullptr;

_spkBufferManager::_spkBufferManager() : m_head(nullptr) { m_tag = SPK_TAG_BUFFER_MANAGER; }

_spkBufferManager::~_spkBufferManager()
{
    _spkListClear(m_head, [](_spkBufferEntry* e) { _spkFree(e); });
}

int _spkBufferManager::_attachData(const void* data, int number, unsigned int word)
{
    // An existing number is kept, not replaced, so new data for it needs a detach first. Refusing
    // null data lets a null from _getData mean that the number is unknown.
    if (!data || _spkListFind(m_head, [number](const _spkBufferEntry* e) { return e->number == number; })) {
        return 0;
    }
    auto* e = static_cast<_spkBufferEntry*>(_spkAlloc(sizeof(_spkBufferEntry)));
    if (!e) {
        return 0;
    }
    e->data = data;
    e->number = number;
    e->word = word;
    _spkListAppend(m_head, e);
    return 1;
}

const void* _spkBufferManager::_getData(int number, unsigned int* word) const
{
    const _spkBufferEntry* e =
        _spkListFind(m_head, [number](const _spkBufferEntry* n) { return n->number == number; });
    if (!e) {
        return nullptr;
    }
    if (word) {
        *word = e->word;
    }
    return e->data;
}

int _spkBufferManager::_detachData(int number)
{
    _spkBufferEntry* e = _spkListFind(m_head, [number](const _spkBufferEntry* n) { return n->number == number; });
    if (!e) {
        return 0;
    }
    _spkListUnlink(m_head, e);
    _spkFree(e);
    return 1;
}

void _spkBufferManagerInit()
{
    if (!_gpBufferManager) {
        _gpBufferManager = new _spkBufferManager;
    }
}

void _spkBufferManagerExit()
{
    delete _gpBufferManager;
    // Cleared so that later calls see no manager and a new Init can build one.
    _gpBufferManager = nullptr;
}

int SpkBufferManagerAttach(const void* data, int number, unsigned int word)
{
    // The result is dropped; a caller can learn whether the entry is there through
    // SpkBufferManagerGetData.
    if (_gpBufferManager) {
        _gpBufferManager->_attachData(data, number, word);
    }
    return 0;
}

void* SpkBufferManagerGetData(int number, unsigned int* word)
{
    // The registry hands back what its users registered; it never writes through it.
    return _gpBufferManager ? const_cast<void*>(_gpBufferManager->_getData(number, word)) : nullptr;
}

int SpkBufferManagerDetach(int number)
{
    if (_gpBufferManager) {
        _gpBufferManager->_detachData(number);
    }
    return 0;
}
