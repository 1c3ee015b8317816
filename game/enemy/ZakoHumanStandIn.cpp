#include "game/enemy/ZakoHumanStandIn.h"

#include <new>

#include "game/enemy/EnemyMgr.h"

namespace {

// In front of the stand-in stage's camera (at z 8, looking down -z), on the floor.
constexpr float kStageZ = -40.0f;
constexpr float kStageX[ZAKO_STANDIN_STAGE_COUNT] = {-12.0f, 0.0f, 12.0f};

} // namespace

CZakoHumanStandIn::CZakoHumanStandIn(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot)
{
    Switch_Init();
}

CZakoBase* ZakoHumanStandIn_Create(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
{
    return new (std::nothrow) CZakoHumanStandIn(parent, record, slot);
}

void ZakoHumanStandIn_StageRecords(SEnemyCreateParam (&records)[ZAKO_STANDIN_STAGE_COUNT])
{
    for (int i = 0; i < ZAKO_STANDIN_STAGE_COUNT; ++i) {
        SEnemyCreateParam& r = records[i];
        r = SEnemyCreateParam{};
        r.m_EventId = 7;
        r.m_Type = 0;
        r.m_InitState = ZXALL_WAIT;
        r.m_CreateFlag = ENEMY_CF_NO_CATCH;
        r.m_Pos[0] = kStageX[i];
        r.m_Pos[1] = 0.0f;
        r.m_Pos[2] = kStageZ;
    }
}

int ZakoHumanStandIn_CreateStageZako()
{
    SEnemyCreateParam records[ZAKO_STANDIN_STAGE_COUNT];
    ZakoHumanStandIn_StageRecords(records);
    int made = 0;
    for (SEnemyCreateParam& r : records)
        made += EnemyMgr_CreateZako(&r) ? 1 : 0;
    return made;
}
