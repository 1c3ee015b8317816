// What every zako and every boss keep of the enemy manager: the address of the
// manager's slot that holds them, emptied when they are destroyed, so that no slot
// ever names a deleted enemy. The zako base also carries the family word, which the
// family classes set and the manager reads as the push-apart kind (0 none, 1 soft,
// 2 firm).
#pragma once

#include "game/enemy/EnemyBase.h"

class CZakoBase : public CEnemyBase {
public:
    CZakoBase(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZakoBase() override;

    CZakoBase** m_ppOwnerSlot;
    int32_t m_FamilyWord;
};

class CBossBase : public CEnemyBase {
public:
    CBossBase(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CBossBase() override;

    CBossBase** m_ppOwnerSlot;
};

// Push-apart kinds of the family word.
enum : int32_t {
    ZAKO_REPEL_NONE = 0,
    ZAKO_REPEL_SOFT = 1,
    ZAKO_REPEL_FIRM = 2,
};
