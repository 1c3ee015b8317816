// What the enemy base asks of the enemy manager, behind one small interface so that
// tests can record and script it. The installed-by-default set answers from the
// manager (game/enemy/EnemyMgr.h), as its free functions do, and without a manager
// with their neutral values: before-shutter moving allowed, no attack lock, no
// push-down (counts -1), no first push-down enemy, the lynch span not long, no zako
// in the slots, and catches, throws and the texture bias go nowhere.
#pragma once

#include "kf_varn/KfTypes.h"

class CEnemyBase;

class CEnemyNeighbours {
public:
    virtual ~CEnemyNeighbours() = default;

    virtual int IsBeforeShutterMoveOK();
    virtual int IsAttackLock();
    virtual void CancelDirectCatch(CEnemyBase* enemy);
    virtual void ThrowingCancel(CEnemyBase* enemy);
    // CEnemyMgr::SetEnemyTextureLODBias: 1 applies the enemies' bias, 0 restores.
    virtual void SetEnemyTextureLODBias(unsigned on);
    virtual int GetNumPushDown();
    virtual int GetNumPushDownAttack();
    virtual int GetPushDownFirstEnemyPosition(KfVectorNNGL* out);
    virtual int IsLynchSpanLong();
    // The zako in slot 0 to 511 (null for an empty slot).
    virtual CEnemyBase* Zako(int slot);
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
