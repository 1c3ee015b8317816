/*
 * Keeps a fixed run of matrices whose first entry starts as the identity; a push duplicates the
 * top so the copy can be changed, and a pop steps back to the matrix below.
 */
#include "graphics/HyMatrixStack.h"

#include "graphics/HyNotify.h"

HyMatrixStack::HyMatrixStack(int capacity, IzHeap* heap)
    : m_heap(heap), m_buffer(nullptr), m_top(nullptr), m_capacity(0), m_depth(0)
{
    m_tag = IZ_TAG_BASE;
    const unsigned bytes = unsigned(capacity > 0 ? capacity : 0) * unsigned(sizeof(KfMatrixNNGL));
    if (bytes == 0)
        return;
    void* p = heap != nullptr ? heap->Alloc(bytes, 0) : IzHeapAlloc(bytes, 0);
    if (p == nullptr)
        return;
    m_buffer = static_cast<KfMatrixNNGL*>(p);
    m_capacity = capacity;
    m_top = m_buffer;
    nnMakeUnitMatrix(m_top);
}

HyMatrixStack::~HyMatrixStack()
{
    if (m_buffer != nullptr) {
        if (m_heap != nullptr)
            m_heap->Free(m_buffer, 0);
        else
            IzHeapFree(m_buffer, 0);
    }
}

KfMatrixNNGL* HyMatrixStack::Push()
{
    // The base matrix takes one place, so capacity 4 allows three pushes; capacity 0 fails here
    // before the null top is read.
    if (m_depth + 1 >= m_capacity) {
        HyNotify(3, 82);
        return nullptr;
    }
    m_top[1] = m_top[0];
    ++m_top;
    ++m_depth;
    return m_top;
}

int HyMatrixStack::Pop()
{
    if (m_depth == 0) {
        HyNotify(3, 83);
        return 0;
    }
    --m_top;
    --m_depth;
    return 1;
}
