#include "game/enemy/EnemySpawnTable.h"

#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/stage2/Boss2AI.h"
#include "game/bosses/stage3/Boss3AI.h"
#include "game/bosses/stage4/St4Boss.h"
#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage6/St6Boss.h"
#include "game/zako/zh/ZH05A.h"
#include "game/zako/zm/ZM01A.h"
#include "game/zako/zm/ZM02A.h"
#include "game/zako/zm/ZM03A.h"
#include "game/zako/zn/ZN00A.h"
#include "game/zako/zn/ZN01A.h"
#include "game/zako/zn/ZN02A.h"
#include "game/zako/zn/ZN03A.h"
#include "game/zako/zn/ZN05A.h"
#include "game/zako/zn/ZN06A.h"
#include "game/zako/zn/ZN07A.h"
#include "game/zako/zn/ZN09A.h"
#include "game/zako/zn/ZN10A.h"
#include "game/zako/zn/ZN11A.h"
#include "game/zako/zs/ZS01A.h"
#include "game/zako/zs/ZS02A.h"
#include "game/zako/zs/ZS03A.h"
#include "game/zako/zs/ZS04A.h"
#include "game/zako/zs/ZS05A.h"
#include "game/zako/zt/ZT01A.h"
#include "game/zako/zt/ZT02A.h"
#include "game/zako/zt/ZT03A.h"
#include "game/zako/zt/ZT04A.h"
#include "game/zako/zt/ZT05A.h"
#include "game/zako/zt/ZT06A.h"

// Zako types 0 to 32.
EnemyZakoFactory g_EnemyZakoFactory[ENEMYMGR_ZAKO_TYPES] = {
    &Zn_Create<CZN00AAI>, // 0
    &Zn_Create<CZN00BAI>, // 1
    &Zn_Create<CZN00ZAI>, // 2
    &Zn_Create<CZN01AAI>, // 3
    &Zn_Create<CZN01ZAI>, // 4
    &Zn_Create<CZN02AAI>, // 5
    &Zn_Create<CZN02BAI>, // 6
    &Zn_Create<CZN02CAI>, // 7
    &Zn_Create<CZN03AAI>, // 8
    &Zn_Create<CZN04AAI>, // 9
    &Zn_Create<CZN05AAI>, // 10
    &Zn_Create<CZN06AAI>, // 11
    &Zn_Create<CZN07AAI>, // 12
    &Zn_Create<CZN09AAI>, // 13
    &Zn_Create<CZN10AAI>, // 14
    &Zn_Create<CZN11AAI>, // 15
    &Zn_Create<CZN11BAI>, // 16
    &Zn_Create<CZN11XAI>, // 17
    &Zh_Create<CZH05AAI>, // 18
    &Zt_Create<CZT01AAI>, // 19
    &Zt_Create<CZT02AAI>, // 20
    &Zt_Create<CZT03AAI>, // 21
    &Zt_Create<CZT04AAI>, // 22
    &Zt_Create<CZT05AAI>, // 23
    &Zt_Create<CZT06AAI>, // 24
    &Zt_Create<CZS01AAI>, // 25
    &Zt_Create<CZS02AAI>, // 26
    &Zt_Create<CZS03AAI>, // 27
    &Zh_Create<CZS04AAI>, // 28
    &Zt_Create<CZS05AAI>, // 29
    &Zm_Create<CZM01AAI>, // 30
    &Zm_Create<CZM02AAI>, // 31
    &Zm_Create<CZM03AAI>, // 32
};

// The bosses, kinds 33 to 38: the boss of each stage in turn.
EnemyBossFactory g_EnemyBossFactory[ENEMYMGR_TYPE_NUM - ENEMYMGR_ZAKO_TYPES] = {
    &St1Boss_Create, // 33
    &St2Boss_Create, // 34
    &St3Boss_Create, // 35
    &St4Boss_Create, // 36
    &St5Boss_Create, // 37
    &St6Boss_Create, // 38
};
