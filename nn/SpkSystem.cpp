#include <new>

#include "nn/SpkBase.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkDataTransfer.h"
#include "nn/SpkEnv.h"

SpkHeap* SpkBase::_pHeap = nullptr;

SpkHeap* _gpSpkHeap = nullptr;
int _gpSpkInit = 0;
SpkEnv* _gpMyEnv = nullptr;
SpkEnv* _gpCurrentEnv = nullptr;

SpkBase::SpkBase() : m_tag(SPK_TAG_BASE), m_reserved(0), m_status(0) { _pHeap = _gpSpkHeap; }

void* SpkBase::operator new(size_t size) noexcept { return SpkHeapAlloc(unsigned(size), 0); }

void* SpkBase::operator new[](size_t size) noexcept { return SpkHeapAlloc(unsigned(size), 0); }

void SpkBase::operator delete(void* ptr) { SpkHeapFree(ptr, 0); }

void SpkBase::operator delete[](void* ptr) { SpkHeapFree(ptr, 0); }

void SpkInitCorvennaSystem(void* block, unsigned int size)
{
    if (_gpSpkInit) {
        return;
    }
    // The heap object itself lives outside the block, so all of the block is
    // available to what the layer makes.
    _gpSpkHeap = new (std::nothrow) SpkHeap(block, size, 32);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer does not see inside the caller's block: a block is filled as it
    // is freed, so that a read of something already freed finds the fill (words that
    // address nothing of the program's) rather than what the block held.
    if (_gpSpkHeap) {
        _gpSpkHeap->m_fill_mode = IZ_HEAP_FILL_ON_FREE;
        _gpSpkHeap->m_fill_pattern = 0xDD;
    }
#endif
    _spkHeapSystemInit();
    _spkHeapSetGlobal(_gpSpkHeap);
    SpkBase::_pHeap = _gpSpkHeap;
    _spkTransferInit();
    _spkBufferManagerInit();
    if (!_gpMyEnv) {
        SpkEnv* env = new SpkEnv(-1, 3);
        _gpMyEnv = env;
        _gpCurrentEnv = env;
    }
    _gpSpkInit = 1;
}

void SpkExitCorvennaSystem()
{
    if (!_gpSpkInit) {
        return;
    }
    delete _gpMyEnv;
    _gpMyEnv = nullptr;
    _spkTransferExit();
    _spkBufferManagerExit();
    _spkHeapSystemFinish();
    delete _gpSpkHeap;
    _gpSpkHeap = nullptr;
    // Objects built later than this see no heap rather than a deleted one.
    SpkBase::_pHeap = nullptr;
    _gpSpkInit = 0;
}
