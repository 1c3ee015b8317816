// The spangle layer's block heap: the system library's best-fit heap under the
// layer's own names, with a global of its own. Unlike IzHeapAlloc there is no
// fallback to the process heap: with no global heap an allocation is null, so
// nothing the layer makes can end up outside the block its owner handed over.
#pragma once

#include "system/IzHeap.h"

class SpkHeap : public IzHeap {
public:
    SpkHeap(void* area, unsigned int size, unsigned int align) : IzHeap(area, size, align) {}
    ~SpkHeap() override = default;
};

void* SpkHeapAlloc(unsigned int size, unsigned int tag);
void SpkHeapFree(void* ptr, unsigned int tag);

void _spkHeapSetGlobal(void* heap);
SpkHeap* _spkHeapGetGlobal();
void _spkHeapSystemInit();
void _spkHeapSystemFinish();

void SpkMemCopy(void* dst, const void* src, unsigned int bytes);
void SpkMemSet(void* dst, unsigned char value, unsigned int bytes);
