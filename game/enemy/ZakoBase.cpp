#include "game/enemy/ZakoBase.h"

namespace {

constexpr int32_t kZakoCategory = 2;
constexpr int32_t kBossCategory = 1;

} // namespace

CZakoBase::CZakoBase(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
    : CEnemyBase(parent, param), m_ppOwnerSlot(slot), m_FamilyWord(ZAKO_REPEL_NONE)
{
    m_Category = kZakoCategory;
}

CZakoBase::~CZakoBase()
{
    if (m_ppOwnerSlot)
        *m_ppOwnerSlot = nullptr;
}

CBossBase::CBossBase(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
    : CEnemyBase(parent, param), m_ppOwnerSlot(slot)
{
    m_Category = kBossCategory;
}

CBossBase::~CBossBase()
{
    if (m_ppOwnerSlot)
        *m_ppOwnerSlot = nullptr;
}
