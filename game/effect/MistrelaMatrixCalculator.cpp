/*
 * Steps a trunk without drawing it, to sample the matrix of a branch. Start comes first, then Calc
 * for each step, then GetMatrix, which remembers the last matrix it read and hands that out once
 * the trunk has ended.
 */
#include "game/effect/MistrelaMatrixCalculator.h"

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

CMistrelaMatrixCalculator::CMistrelaMatrixCalculator() : m_trunk(nullptr), m_branchId(-1)
{
    KfUnitMatrix(&m_base);
    KfUnitMatrix(&m_last);
}

CMistrelaMatrixCalculator::~CMistrelaMatrixCalculator() { delete m_trunk; }

int CMistrelaMatrixCalculator::Start(CAvpDiamante* set, int branchId, const KfMatrixNNGL& base, int trunkIndex)
{
    delete m_trunk;
    m_trunk = nullptr;
    m_base = base;
    // Set before the early returns, so after a failed start GetMatrix yields the base.
    m_last = base;
    m_branchId = branchId;
    if (!set || !set->m_dataInst)
        return 0;
    m_trunk = Effect_StartTrunk(set, trunkIndex, nullptr);
    if (!m_trunk)
        return 0;
    m_trunk->StartBranch(branchId, 1);
    return 1;
}

void CMistrelaMatrixCalculator::Calc(float dt)
{
    if (!m_trunk)
        return;
    Effect_SetRoot(m_trunk, m_base);
    m_trunk->ServerExec(dt);
    m_trunk->ServerPostExec();
}

int CMistrelaMatrixCalculator::GetMatrix(KfMatrixNNGL* out)
{
    if (m_trunk && !m_trunk->IsEnd()) {
        if (const SpMatrix* m = m_trunk->_getMatrixPtr(m_branchId)) {
            static_cast<NNS_MATRIX&>(m_last) = *m;
            *out = m_last;
            return 1;
        }
    }
    *out = m_last;
    return 0;
}

// Also 0 without a trunk, so this cannot tell a failed start from a running trunk; the result of
// Start can.
int CMistrelaMatrixCalculator::IsEnd() { return m_trunk ? m_trunk->IsEnd() : 0; }
