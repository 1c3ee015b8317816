// An environment's matrix stack: one block of matrices from the layer heap.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"
#include "nn/SpkMath.h"

class _spkMatrixStack : public SpkBase {
public:
    // A depth of 0, or a block that cannot be had, leaves every field 0 and sets the
    // part-failed status bit.
    explicit _spkMatrixStack(unsigned int depth);
    ~_spkMatrixStack() override;

    // Copies the current matrix into the next entry and makes that current; null
    // when the current entry is the last one.
    SpMatrix* Push();
    // Makes the previous entry current; null at the bottom.
    SpMatrix* Pop();

    SpMatrix* m_matrices;
    SpMatrix* m_current;
    uint32_t m_depth;
    uint32_t m_level;
};
