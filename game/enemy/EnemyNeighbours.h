// What the enemy base asks of the enemy manager, which is still to come. Until it is
// wired in, a neutral set answers as the manager's free functions do without it:
// before-shutter moving allowed, no attack lock, no push-down (counts -1), no first
// push-down enemy, the lynch span not long, no zako in the slots, and catches,
// throws and the texture bias go nowhere. Tests install a recording set.
#pragma once

#include "kf_varn/KfTypes.h"

class CEnemyBase;

class CEnemyNeighbours {
public:
    virtual ~CEnemyNeighbours() = default;

    virtual int IsBeforeShutterMoveOK() { return 1; }
    virtual int IsAttackLock() { return 0; }
    virtual void CancelDirectCatch(CEnemyBase*) {}
    virtual void ThrowingCancel(CEnemyBase*) {}
    // CEnemyMgr::SetEnemyTextureLODBias: 1 applies the enemies' bias, 0 restores.
    virtual void SetEnemyTextureLODBias(unsigned) {}
    virtual int GetNumPushDown() { return -1; }
    virtual int GetNumPushDownAttack() { return -1; }
    virtual int GetPushDownFirstEnemyPosition(KfVectorNNGL*) { return 0; }
    virtual int IsLynchSpanLong() { return 0; }
    // The zako in slot 0 to 511 (null for an empty slot).
    virtual CEnemyBase* Zako(int) { return nullptr; }
};

constexpr int ENEMY_ZAKO_SLOTS = 512;

// Never null: the neutral set while none is installed.
CEnemyNeighbours* EnemyNeighbours();
// Null puts the neutral set back.
void EnemyNeighbours_Install(CEnemyNeighbours* neighbours);

int EnemyMgr_IsBeforeShutterMoveOK();
int EnemyMgr_IsAttackLock();
void EnemyMgr_CancelDirectCatch(CEnemyBase* enemy);
void EnemyMgr_ThrowingCancel(CEnemyBase* enemy);
int EnemyMgr_GetNumPushDown();
int EnemyMgr_GetNumPushDownAttack();
int EnemyMgr_GetPushDownFirstEnemyPosition(KfVectorNNGL* out);
int EnemyMgr_IsLynchSpanLong();
