#include "nn/SpkHeap.h"

#include "system/IzMemory.h"

namespace {

SpkHeap* _spk_global_heap = nullptr;

} // namespace

void* SpkHeapAlloc(unsigned int size, unsigned int tag)
{
    return _spk_global_heap ? _spk_global_heap->Alloc(size, tag) : nullptr;
}

void SpkHeapFree(void* ptr, unsigned int tag)
{
    // A null pointer is the normal result of a failed allocation; it is not worth a
    // message from the heap.
    if (_spk_global_heap && ptr) {
        _spk_global_heap->Free(ptr, tag);
    }
}

void _spkHeapSetGlobal(void* heap) { _spk_global_heap = static_cast<SpkHeap*>(heap); }

SpkHeap* _spkHeapGetGlobal() { return _spk_global_heap; }

// The layer has no process-heap path, so the fill settings that the system library
// keeps for that path have nothing to act on here; the global is all there is.
void _spkHeapSystemInit() { _spk_global_heap = nullptr; }

void _spkHeapSystemFinish() { _spkHeapSystemInit(); }

void SpkMemCopy(void* dst, const void* src, unsigned int bytes) { IzMemCopy(dst, src, bytes); }

void SpkMemSet(void* dst, unsigned char value, unsigned int bytes) { IzMemSet(dst, value, bytes); }
