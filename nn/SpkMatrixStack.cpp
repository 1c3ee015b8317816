/*
 * Keeps nested transforms in one fixed block, where Push duplicates the current matrix, so that
 * edits made to the copy vanish when Pop steps back to the entry below.
 */
#include "nn/SpkMatrixStack.h"

_spkMatrixStack::_spkMatrixStack(unsigned int depth) : m_matrices(nullptr), m_current(nullptr), m_depth(0), m_level(0)
{
    m_tag = SPK_TAG_MATRIX_STACK;
    if (depth > 0 && depth <= 0xFFFFFFFFu / sizeof(SpMatrix)) {
        m_matrices = static_cast<SpMatrix*>(_spkAlloc(depth * unsigned(sizeof(SpMatrix))));
    }
    if (!m_matrices) {
        m_status |= SPK_STATUS_PART_FAILED;
        return;
    }
    m_current = m_matrices;
    m_depth = depth;
    SpkMatrixUnit(m_current);
}

_spkMatrixStack::~_spkMatrixStack() { _spkFree(m_matrices); }

SpMatrix* _spkMatrixStack::Push()
{
    // Depth 4 allows three pushes: at level 3, 3 + 1 >= 4 refuses.
    if (!m_matrices || m_level + 1 >= m_depth) {
        return nullptr;
    }
    m_current[1] = m_current[0];
    ++m_current;
    ++m_level;
    return m_current;
}

SpMatrix* _spkMatrixStack::Pop()
{
    if (!m_matrices || m_level == 0) {
        return nullptr;
    }
    --m_current;
    --m_level;
    return m_current;
}
