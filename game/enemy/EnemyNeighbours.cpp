/*
 * Answers what enemies ask of the manager and passes their commands on, testing pEnemyMgr at each
 * call so that enemies can run without one. The EnemyMgr_ functions at the end go through
 * s_neighbours, so a set given to EnemyNeighbours_Install takes over their calls too. A derived
 * set can override some methods and keep these answers for the rest.
 */
#include "game/enemy/EnemyNeighbours.h"

#include "game/enemy/EnemyMgr.h"
#include "game/frame/shared/Seam.h"

int CEnemyNeighbours::IsBeforeShutterMoveOK() { return pEnemyMgr ? pEnemyMgr->m_bBeforeShutterMoveOK : 1; }
int CEnemyNeighbours::IsAttackLock() { return pEnemyMgr ? pEnemyMgr->m_bAttackLock : 0; }

void CEnemyNeighbours::CancelDirectCatch(CEnemyBase* enemy)
{
    if (pEnemyMgr)
        pEnemyMgr->CancelDirectCatch(enemy);
}

void CEnemyNeighbours::ThrowingCancel(CEnemyBase* enemy)
{
    if (pEnemyMgr)
        pEnemyMgr->ThrowingCancel(enemy);
}

void CEnemyNeighbours::SetEnemyTextureLODBias(unsigned on)
{
    if (pEnemyMgr)
        pEnemyMgr->SetEnemyTextureLODBias(on);
}

// The -1 given without a manager reads as no push-down both in a "below 1" test and in an "above
// 0" test.
int CEnemyNeighbours::GetNumPushDown() { return pEnemyMgr ? pEnemyMgr->NumPushDown() : -1; }
int CEnemyNeighbours::GetNumPushDownAttack() { return pEnemyMgr ? pEnemyMgr->NumPushDownAttack() : -1; }

int CEnemyNeighbours::GetPushDownFirstEnemyPosition(KfVectorNNGL* out)
{
    if (!pEnemyMgr)
        return 0;
    // Cleared before the search, so a miss leaves x, y and z at zero; without a manager out is not
    // touched.
    out->x = out->y = out->z = 0.0f;
    constexpr int kPushDownCentreNode = 29;
    // The lowest slot that holds a living zako at place 0 wins.
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && z->m_HP > 0.0f && z->m_bPushDown && z->m_PushDownPlace == 0) {
            if (z->m_bCenterFromPos)
                z->GetPos(*out);
            else
                z->GetNodePos(*out, kPushDownCentreNode);
            return 1;
        }
    return 0;
}

int CEnemyNeighbours::IsLynchSpanLong() { return pEnemyMgr && pEnemyMgr->m_PushDownTimer <= 0.0f ? 1 : 0; }

CEnemyBase* CEnemyNeighbours::Zako(int slot)
{
    // The range is tested before the array is indexed, so a bad slot reads as empty.
    return pEnemyMgr && slot >= 0 && slot < ENEMYMGR_ZAKO_MAX ? pEnemyMgr->m_pZako[slot] : nullptr;
}

namespace {

CSeam<CEnemyNeighbours> s_neighbours;

} // namespace

CEnemyNeighbours* EnemyNeighbours() { return s_neighbours.Get(); }
void EnemyNeighbours_Install(CEnemyNeighbours* neighbours) { s_neighbours.Install(neighbours); }

int EnemyMgr_IsBeforeShutterMoveOK() { return s_neighbours->IsBeforeShutterMoveOK(); }
int EnemyMgr_IsAttackLock() { return s_neighbours->IsAttackLock(); }
void EnemyMgr_CancelDirectCatch(CEnemyBase* enemy) { s_neighbours->CancelDirectCatch(enemy); }
void EnemyMgr_ThrowingCancel(CEnemyBase* enemy) { s_neighbours->ThrowingCancel(enemy); }
int EnemyMgr_GetNumPushDown() { return s_neighbours->GetNumPushDown(); }
int EnemyMgr_GetNumPushDownAttack() { return s_neighbours->GetNumPushDownAttack(); }
int EnemyMgr_GetPushDownFirstEnemyPosition(KfVectorNNGL* out) { return s_neighbours->GetPushDownFirstEnemyPosition(out); }
int EnemyMgr_IsLynchSpanLong() { return s_neighbours->IsLynchSpanLong(); }
