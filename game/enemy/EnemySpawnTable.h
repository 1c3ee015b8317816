// The enemy manager's constructors by type: a zako type's behaviour class, a boss kind's
// boss. Tests swap entries through EnemyMgr_SetZakoFactory and EnemyMgr_SetBossFactory.
#pragma once

#include "game/enemy/EnemyMgr.h"

extern EnemyZakoFactory g_EnemyZakoFactory[ENEMYMGR_ZAKO_TYPES];
extern EnemyBossFactory g_EnemyBossFactory[ENEMYMGR_TYPE_NUM - ENEMYMGR_ZAKO_TYPES];
