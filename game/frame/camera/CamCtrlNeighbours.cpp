/*
 * Answers the camera controller's questions by passing them to the enemy, player,
 * background-collision and event managers. Queries that name a slot go through EnemyAt, which
 * turns a zako number or the boss slot into an enemy pointer or null; the others go to a manager
 * or one of its free functions. The controller reaches this set, or another one installed in its
 * place, through the seam held here.
 */
#include "game/frame/camera/CamCtrlNeighbours.h"

#include <algorithm>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/shared/Seam.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/events/EvtMgr.h"

namespace {

// The one holder behind CamCtrlMgr_GetNeighbours and CamCtrlNeighbours_Install, so an installed
// set replaces the answers for all callers at once.
CSeam<CamCtrlNeighbours> g_Neighbours;

} // namespace

namespace {

// The zako of a slot, or the boss at CAMCTRL_BOSS_SLOT; null without manager.
CEnemyBase* EnemyAt(int slot)
{
    if (!pEnemyMgr)
        return nullptr;
    // Tested before the range check because the boss slot is 512, one past the last zako index,
    // and would otherwise be refused.
    if (slot == CAMCTRL_BOSS_SLOT)
        return pEnemyMgr->m_pBoss;
    return slot >= 0 && slot < CAMCTRL_ZAKO_SLOTS ? pEnemyMgr->m_pZako[slot] : nullptr;
}

} // namespace

int CamCtrlNeighbours::GetEnemy(int slot, CamCtrlEnemy* out)
{
    CEnemyBase* e = EnemyAt(slot);
    if (!e)
        return 0;
    // Any HP above 0 counts as living, however little.
    out->hp = e->m_HP > 0.0f ? std::max(1, int(e->m_HP)) : 0;
    // Cleared first because the tests below only add bits and the caller's struct may hold old
    // ones.
    out->flags = 0;
    if (e->m_bBeforeShutter)
        out->flags |= CAMCTRL_ENEMY_SHUTTER_WAIT;
    // Two conditions make one bit: an enemy that stays to the end loses it on entering its End
    // mode.
    if (e->m_bSaigomade && e->m_Mode != ENEMYMODE_End)
        out->flags |= CAMCTRL_ENEMY_SAIGOMADE;
    if (e->m_bCatching)
        out->flags |= CAMCTRL_ENEMY_CATCHING;
    if (e->m_bJumping)
        out->flags |= CAMCTRL_ENEMY_JUMPING;
    if (e->m_bMirror)
        out->flags |= CAMCTRL_ENEMY_MIRROR;
    e->GetPos(out->pos);
    return 1;
}

int CamCtrlNeighbours::GetEnemyNodePos(int slot, int node, int endOfMotion, KfVectorNNGL* out)
{
    CEnemyBase* e = EnemyAt(slot);
    if (!e)
        return 0;
    if (endOfMotion)
        e->GetEndNodePos(*out, node);
    else
        e->GetNodePos(*out, node);
    return 1;
}

int CamCtrlNeighbours::IsBossAlive(int needHp) { return pEnemyMgr ? pEnemyMgr->IsBossAlive(unsigned(needHp)) : 0; }

// The camera passes (out, strict, reach, withBoss); the manager takes the reach first.
int CamCtrlNeighbours::GetEnemyCenter(KfVectorNNGL* out, int strict, float reach, int withBoss)
{
    return pEnemyMgr ? pEnemyMgr->GetEnemyCenter(out, reach, unsigned(strict), unsigned(withBoss)) : 0;
}

float CamCtrlNeighbours::GetDistanceNearestZako(int withBoss) { return EnemyMgr_GetDistanceNearestZako(unsigned(withBoss)); }
int CamCtrlNeighbours::GetNumAttack() { return EnemyMgr_GetNumAttack(); }
int CamCtrlNeighbours::GetNumJump() { return EnemyMgr_GetNumJump(); }
int CamCtrlNeighbours::GetNumCatched() { return EnemyMgr_GetNumCatched(); }
int CamCtrlNeighbours::GetNumPushDown() { return EnemyMgr_GetNumPushDown(); }
int CamCtrlNeighbours::GetNumPushDownAttack() { return EnemyMgr_GetNumPushDownAttack(); }
int CamCtrlNeighbours::GetNumLynch() { return EnemyMgr_GetNumLynch(); }
int CamCtrlNeighbours::GetPushDownFirstEnemyPosition(KfVectorNNGL* out) { return EnemyMgr_GetPushDownFirstEnemyPosition(out); }
int CamCtrlNeighbours::GetPushDownAttackEnemyCenter(KfVectorNNGL* out) { return EnemyMgr_GetPushDownAttackEnemyCenter(out); }
int CamCtrlNeighbours::GetLynchEnemyCenter(KfVectorNNGL* out) { return EnemyMgr_GetLynchEnemyCenter(out); }
int CamCtrlNeighbours::IsThrowing() { return EnemyMgr_IsThrowing(); }
float CamCtrlNeighbours::GetThrowingEnemyFrameNo() { return EnemyMgr_GetThrowingEnemyFrameNo(); }

int CamCtrlNeighbours::GetThrowingEnemyNodeCenter(int node, float frame, KfVectorNNGL* out)
{
    return pEnemyMgr ? pEnemyMgr->GetThrowingEnemyNodeCenter(out, node, frame) : 0;
}
float CamCtrlNeighbours::GetPushDownRate() { return PlMgr_GetPushDownRate(); }
void CamCtrlNeighbours::CalcTargetVector() { PlMgr_CalcTargetVector(); }
// The camera's sphere stands at its new place and is swept back to where it was; on
// contact it goes to where the sweep first touched (every material is seen).
int CamCtrlNeighbours::CheckSweptSphere(const KfVectorNNGL* from, const KfVectorNNGL* to, float radius,
                                        KfVectorNNGL* contact)
{
    // The arguments go in reversed: the sphere is placed at the destination, and the starting
    // point is handed over as its previous place.
    IzCollisionSphere sphere;
    sphere.center = *to;
    sphere.radius = radius;
    // A local copy, since the check takes a pointer it could write through and from is const.
    KfVectorNNGL previous = *from;
    // The contact place is fetched by a separate static call that names no sphere, so it must
    // follow this check directly, before another check runs.
    if (!CBgColliMgr::CheckCollision(&sphere, &previous, 1, nullptr, COLORDER_03, 0))
        return 0;
    *contact = CBgColliMgr::GetPosSphere();
    return 1;
}
int CamCtrlNeighbours::GetEventMode() { return EvtMgr_GetEventMode(); }

CamCtrlNeighbours* CamCtrlMgr_GetNeighbours() { return g_Neighbours.Get(); }
void CamCtrlNeighbours_Install(CamCtrlNeighbours* neighbours) { g_Neighbours.Install(neighbours); }
