// Work memory of a movie play: pieces cut from registered block heaps and plain
// memory areas, each with limits and a priority, falling back to the system heap.
#pragma once

#include <cstdint>

#include "sofdec/MlSfdControl.h"

class IzHeap;

// The registered sources and the pieces handed out from them. The control part reaches AllocWork,
// FreeWork and IsWorkDivide as virtual calls.
class MlSfdWork : public virtual MlSfdControl {
public:
    struct _heapInfo {
        IzHeap* heap;
        // Upper bound for useSize, rounding and alignment spare included.
        uint32_t maxSum;
        // Largest and, below, smallest request served from here, both inclusive.
        uint32_t maxOne;
        uint32_t minOne;
        // Sum of workSize over the pieces out.
        uint32_t useSize;
        _heapInfo* next;
        _heapInfo* prev;
        uint32_t priority;
    };
    struct _memInfo {
        // Belongs to the caller; unregistering frees only this record.
        uint8_t* buf;
        uint32_t size;
        uint32_t maxOne;
        uint32_t minOne;
        uint32_t useSize;
        _memInfo* next;
        _memInfo* prev;
        uint32_t priority;
    };
    // One piece handed out.
    struct _workInfo {
        enum : int { SYSTEM = 0, HEAP = 1, AREA = 2 };
        int type;
        // The aligned address the caller got, and the key FreeWork searches by.
        uint8_t* ptr;
        uint32_t size;
        // Start of the bytes really taken, at or below ptr; workSize counts from here.
        uint8_t* work;
        uint32_t workSize;
        _workInfo* next;
        _workInfo* prev;
        uint32_t rsv;
    };

    MlSfdWork();
    ~MlSfdWork() override;

    int RegistHeap(IzHeap* heap, unsigned maxSum, unsigned maxOne, unsigned minOne, unsigned priority);
    int UnregistHeap(IzHeap* heap);
    int UnregistHeap();
    int RegistMemory(void* area, unsigned size, unsigned maxOne, unsigned minOne, unsigned priority);
    int UnregistMemory(void* area);
    int UnregistMemory();

    int IsWorkDivide(unsigned size) override;
    void* AllocWork(unsigned size, unsigned align) override;
    void FreeWork(void* ptr) override;

    int _isUse(_heapInfo* info);
    int _isUse(_memInfo* info);
    void ShowWorkInfo() const;

    _heapInfo* m_heapList;
    _memInfo* m_memList;
    // Newest piece first.
    _workInfo* m_workList;

private:
    int _unregistHeap(_heapInfo* info);
    int _unregistMemory(_memInfo* info);
};
