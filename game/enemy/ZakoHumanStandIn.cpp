#include "game/enemy/ZakoHumanStandIn.h"

#include <new>

#include "game/enemy/EnemyMgr.h"

namespace {

// The stand-in stage's room: floor at y 0, walls 20 high at x -30 and 30 and z -60,
// open above; its camera stands at (0, 8, 8) looking down -z. The three zako enter as
// the family's scripted zako do.
struct SStageZako {
    int32_t m_State;
    float m_Pos[3];
    int32_t m_Yaw;
    float m_AppearDelay;
};
constexpr SStageZako kStageZako[ZAKO_STANDIN_STAGE_COUNT] = {
    // Hangs above the far floor, near the top of the view, then drops.
    {ZNALL_APPEAR_TENJO_01, {-12.0f, 26.0f, -50.0f}, 0, 120.0f},
    // Walks in from beyond the right edge of the view, across the room.
    {ZNALL_TSUUKIN_R_01, {26.0f, 0.0f, -30.0f}, 49152, 120.0f},
    // Stands in its pose until it notices the players. The whole room lies within the
    // noticing distance of the fixed camera, so its delay holds it.
    {ZNALL_WAIT_NOTICE_FRONT, {0.0f, 0.0f, -40.0f}, 0, 300.0f},
};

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
        const SStageZako& z = kStageZako[i];
        r.m_EventId = 7;
        r.m_Type = 0;
        r.m_InitState = z.m_State;
        // No grab; each may lead a push-down or throw the players.
        r.m_CreateFlag = ENEMY_CF_NO_CATCH | ENEMY_CF_MAY_THROW;
        for (int k = 0; k < 3; ++k)
            r.m_Pos[k] = z.m_Pos[k];
        r.m_Rot[1] = z.m_Yaw;
        r.m_AppearDelay = z.m_AppearDelay;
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
