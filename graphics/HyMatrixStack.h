// The framework's matrix stack: a fixed number of matrices from a heap (or the system
// allocator); every render environment keeps one for its model matrices.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "system/IzBase.h"
#include "system/IzHeap.h"

class HyMatrixStack : public IzBase {
public:
    // A failed allocation leaves no buffer, capacity 0 and no top matrix.
    HyMatrixStack(int capacity, IzHeap* heap);
    ~HyMatrixStack() override;

    // The top copied one place up and returned; null (notification 82) when the
    // buffer has no room left.
    KfMatrixNNGL* Push();
    // Non-zero once the top stepped back; 0 (notification 83) at depth 0.
    int Pop();

    IzHeap* m_heap;
    KfMatrixNNGL* m_buffer;
    KfMatrixNNGL* m_top;
    int32_t m_capacity;
    int32_t m_depth;
};
static_assert(sizeof(HyMatrixStack) == sizeof(IzBase) + 20);
