// The enemy manager and the player manager together, as the game wires them: the
// enemies' rises start the players' catch, push-down (with the enemy manager's values)
// and push-down attack, and an enemy's hit damages the player the manager picks.
#include "tests/game/player/PlayerMgrKit.h"

#include "game/enemy/EnemyMgr.h"

namespace {

class PusherZako : public CZakoBase {
public:
    PusherZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoBase(parent, param, slot) {}
};

CZakoBase* MakePusherZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
{
    return new PusherZako(parent, param, slot);
}

class PlayerMgrEnemyMgrTest : public PlayerMgrRig {
protected:
    void SetUp() override
    {
        PlayerMgrRig::SetUp();
        saved = EnemyMgr_SetZakoFactory(0, &MakePusherZako);
    }
    void TearDown() override
    {
        PlayerMgrRig::TearDown();
        EnemyMgr_SetZakoFactory(0, saved);
    }
    CZakoBase* Zako(float x, float z)
    {
        SEnemyCreateParam r{};
        r.m_Pos[0] = x;
        r.m_Pos[2] = z;
        int slot = 0;
        while (pEnemyMgr->m_pZako[slot])
            ++slot;
        return pEnemyMgr->CreateZako(&r) ? pEnemyMgr->m_pZako[slot] : nullptr;
    }
    EnemyZakoFactory saved = nullptr;
};

TEST_F(PlayerMgrEnemyMgrTest, PushDownStartsWithTheEnemyValues)
{
    CPlayerMgr* players = MakePlaying(3);
    CEnemyMgr* enemies = new CEnemyMgr(frame.ModeTask());
    CZakoBase* a = Zako(0.0f, -20.0f);
    ASSERT_NE(nullptr, a);
    a->m_bPushDown = 1;
    enemies->Main();
    EXPECT_EQ(1, players->m_PushDown);
    EXPECT_EQ(0x700, players->m_CatchKind);
    EXPECT_EQ(0.0f, players->m_CatchTime);
    EXPECT_EQ(1.0f, players->m_PushDownGrowth);
    EXPECT_EQ(5.0f, players->m_Gauge);
    EXPECT_EQ(10.0f, players->m_GaugeMax);
    EXPECT_EQ(CAMCTRL_MODE_PUSHDOWN, CamCtrlMgr_GetCamCtrlMode());
    EXPECT_EQ(1, CamCtrlMgr_IsShake());

    // The push-down attack follows when the pushers attack.
    a->m_bPushDown = 0;
    a->m_bPushDownAttack = 1;
    enemies->Main();
    EXPECT_EQ(0, players->m_PushDown);
    EXPECT_EQ(1, players->m_PushDownAttack);
}

TEST_F(PlayerMgrEnemyMgrTest, CatchAndDamage)
{
    CPlayerMgr* players = MakePlaying(1);
    CEnemyMgr* enemies = new CEnemyMgr(frame.ModeTask());
    CZakoBase* a = Zako(0.0f, -20.0f);
    ASSERT_NE(nullptr, a);
    // Only player 0 plays: a hit meant for player 1 hurts player 0.
    const int life = players->m_pPlayer[0]->m_Life;
    EXPECT_EQ(1, EnemyMgr_SetPlayerDamage(1, 1, a));
    EXPECT_EQ(life - 1, players->m_pPlayer[0]->m_Life);
    EXPECT_EQ(0, EnemyMgr_SetPlayerDamage(1, 1, a)) << "protected after a hit: no damage applied";

    a->m_bCatching = 1;
    enemies->m_CatchKind = 0;
    enemies->Main();
    EXPECT_EQ(1, PlMgr_IsCatched());
    EXPECT_EQ(CAMCTRL_MODE_CATCH, CamCtrlMgr_GetCamCtrlMode());
}

} // namespace
