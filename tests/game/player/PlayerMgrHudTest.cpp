// The shared HUD over the stand-in scenes of bank 61 (every bank 60 frames long): the
// catch gauge's intro gating the shake input, the gauge and time bar following the
// catch, the hold banner and skip prompt, the pause rule; and the free entry points
// without a manager.
#include "tests/game/player/PlayerMgrKit.h"

#include "game/enemy/EnemyMgr.h"
#include "game/player/PlayerEffect.h"

namespace {

class PlayerMgrHudTest : public PlayerMgrRig {
protected:
    void SetUp() override
    {
        PlayerMgrRig::SetUp();
        ASSERT_EQ(1, LoadHudBank());
    }
    // The first bank on screens of ratio class 2, the second on all others.
    static int Bank(int plain, int wide) { return ConfigMgr_GetScreenRatio() == 2 ? plain : wide; }
    static int Shows(const CCsPlayer& s) { return s.GetAnimBankNo(); }
};

TEST_F(PlayerMgrHudTest, CatchGaugeIntroGatesShakingThenFollowsTheGauge)
{
    for (int ratio : {2, 0}) {
        SCOPED_TRACE(ratio);
        pConfigMgr->m_ScreenRatio = ratio;
        CPlayerMgr* mgr = MakePlaying(1);
        ASSERT_EQ(1, mgr->m_HudLoaded);
        // A timed catch of 90 frame units whose prompt picture is 0x300.
        ASSERT_EQ(1, mgr->CatchPlayer(0, 0x300, PLMGR_GAUGE_BY_PLAYERS, 1.0f, 90.0f, -1, -1, 0, 0.0f));
        const CCsPlayer& gauge = mgr->m_Spr[PLSPR_GAUGE];
        const CCsPlayer& screen = mgr->m_Spr[PLSPR_SHAKE_SCREEN];
        const CCsPlayer& bar = mgr->m_Spr[PLSPR_TIME_BAR];
        EXPECT_EQ(Bank(8, 25), Shows(screen));
        EXPECT_EQ(Bank(9, 26), screen.m_nextAnimBank);
        EXPECT_EQ(Bank(0, 9), Shows(gauge));
        EXPECT_EQ(Bank(0, 9), Shows(mgr->m_Spr[PLSPR_SHAKE_PROMPT]));
        EXPECT_EQ(Bank(1, 10), mgr->m_Spr[PLSPR_SHAKE_PROMPT].m_nextAnimBank);
        EXPECT_EQ(Bank(0, 6), Shows(bar));
        EXPECT_EQ(1, mgr->m_CatchHudKind);
        EXPECT_EQ(1, mgr->m_CatchShown);

        // Shaking during the intro does nothing.
        Shake(0, true);
        Frames(59);
        EXPECT_EQ(0, mgr->m_GaugeInput);
        EXPECT_FLOAT_EQ(500.0f, mgr->m_Gauge);
        EXPECT_EQ(Bank(0, 6), Shows(bar)) << "time left 31 of 90";
        Frame();
        EXPECT_EQ(1, mgr->m_GaugeInput) << "the intro has played";
        EXPECT_EQ(Bank(1, 10), Shows(gauge));
        EXPECT_FLOAT_EQ(500.0f - 1.2f, mgr->m_Gauge) << "the players shake after the manager's step";
        EXPECT_EQ(Bank(0, 6), Shows(bar)) << "time left 30: a third, not below";
        // The HUD step looks before the catch time counts down in the same frame.
        Frame();
        EXPECT_EQ(Bank(0, 6), Shows(bar));
        Frame();
        EXPECT_EQ(Bank(1, 7), Shows(bar)) << "below a third of the time: the alarm";
        Frames(8);
        EXPECT_FLOAT_EQ(500.0f - 11 * 1.2f, mgr->m_Gauge);
        const float rate = mgr->m_Gauge / 500.0f;
        EXPECT_FLOAT_EQ((1.0f - rate) * 60.0f, gauge.GetFrame()) << "the bar shows what was shaken off";

        // At pause level 2 the HUD stands still; at level 1 it moves.
        const float screenFrame = screen.GetFrame();
        frame.SetPause(2);
        Frame();
        EXPECT_FLOAT_EQ(screenFrame, screen.GetFrame());
        frame.SetPause(1);
        Frame();
        EXPECT_GT(screen.GetFrame(), screenFrame);
        frame.SetPause(0);
        Shake(0, false);

        // Released with gauge left: the escape-less banks, then the HUD goes.
        mgr->ReleasePlayer(0);
        EXPECT_EQ(Bank(3, 12), Shows(gauge));
        EXPECT_EQ(Bank(16, 33), Shows(screen));
        EXPECT_EQ(0, mgr->m_CatchHudKind);
        Frames(59);
        EXPECT_EQ(1, mgr->m_CatchShown);
        Frame();
        EXPECT_EQ(0, mgr->m_CatchShown);
        mgr->Kill();
        frame.Frame();
    }
}

TEST_F(PlayerMgrHudTest, PushDownEndsShowTheirBanksBeforeTheHudGoes)
{
    pConfigMgr->m_ScreenRatio = 2;
    CPlayerMgr* mgr = MakePlaying(1);
    struct Case {
        const char* what;
        unsigned escaped;
        int endBank, promptNext, afterBank;
    } cases[] = {{"escaped", 1, 6, 8, 8}, {"pushed down", 0, 7, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enemies.pushDownAttack = 0;
        ASSERT_EQ(1, PushDown(mgr, 0x700, 0.0f, 1.0f, 5.0f, 10.0f));
        EXPECT_EQ(0, Shows(mgr->m_Spr[PLSPR_SHAKE_SCREEN])) << "prompt picture 0x700";
        EXPECT_EQ(4, Shows(mgr->m_Spr[PLSPR_GAUGE]));
        EXPECT_EQ(3, Shows(mgr->m_Spr[PLSPR_TIME_BAR]));
        EXPECT_EQ(2, mgr->m_CatchHudKind);
        EXPECT_EQ(0, mgr->m_GaugeInput);
        mgr->CancelPushDownPlayer(c.escaped);
        EXPECT_EQ(c.endBank, Shows(mgr->m_Spr[PLSPR_GAUGE]));
        EXPECT_EQ(c.promptNext, mgr->m_Spr[PLSPR_SHAKE_PROMPT].m_nextAnimBank);
        Frames(60);
        EXPECT_EQ(c.afterBank, Shows(mgr->m_Spr[PLSPR_GAUGE]));
        EXPECT_EQ(16, Shows(mgr->m_Spr[PLSPR_SHAKE_SCREEN]));
        Frames(60);
        EXPECT_EQ(0, mgr->m_CatchShown);
        Frames(2); // the push-down attack, if any, ends with no enemy in it
    }
}

// A push-down's shake prompt is started by whoever starts the push-down (the enemy
// manager here, an event script elsewhere); filling the held-player record alone
// starts nothing, so the prompt starts once.
TEST_F(PlayerMgrHudTest, APushDownsPromptIsStartedByItsStarterOnly)
{
    pConfigMgr->m_ScreenRatio = 2;
    CPlayerMgr* mgr = MakePlaying(1);
    ASSERT_EQ(1, mgr->StartPushDown(0x700, 0.0f, 1.0f, 5.0f, 10.0f));
    EXPECT_EQ(1, mgr->m_PushDown);
    EXPECT_EQ(0, mgr->m_CatchShown);
    EXPECT_EQ(0, mgr->m_CatchHudKind);
    mgr->CancelPushDownPlayer(1);
    Frames(130);
    ASSERT_EQ(0, mgr->m_PushDown);
    ASSERT_EQ(0, mgr->m_CatchShown);

    enemies.pushDownAttack = 0;
    CEnemyMgrNeighbours starter;
    starter.StartPushDown();
    EXPECT_EQ(1, mgr->m_PushDown);
    EXPECT_EQ(1, mgr->m_CatchShown);
    EXPECT_EQ(2, mgr->m_CatchHudKind);
    EXPECT_EQ(0, Shows(mgr->m_Spr[PLSPR_SHAKE_SCREEN]));
    EXPECT_EQ(4, Shows(mgr->m_Spr[PLSPR_GAUGE]));
    EXPECT_EQ(5, mgr->m_Spr[PLSPR_SHAKE_PROMPT].m_nextAnimBank);
    mgr->CancelPushDownPlayer(1);
    Frames(130);
}

TEST_F(PlayerMgrHudTest, HoldBannerAndSkipPrompt)
{
    pConfigMgr->m_ScreenRatio = 0;
    CPlayerMgr* mgr = MakePlaying(1);
    const CCsPlayer& banner = mgr->m_Spr[PLSPR_BANNER];
    const CCsPlayer& skip = mgr->m_Spr[PLSPR_SKIP];
    PlMgr_SetHoldMode(1);
    EXPECT_EQ(1, mgr->m_HoldShown);
    EXPECT_EQ(2, Shows(banner));
    EXPECT_FLOAT_EQ(60.0f, banner.GetFrame()) << "the banner stands at its end";
    EXPECT_EQ(3, Shows(mgr->m_Spr[PLSPR_HOLD0]));
    EXPECT_EQ(4, mgr->m_Spr[PLSPR_HOLD1].m_nextAnimBank);
    EXPECT_EQ(9, Shows(skip)) << "skipping allowed, no data job queued";
    EXPECT_EQ(10, skip.m_nextAnimBank);

    // A queued data job turns the prompt to its no-skip banks until the queue empties.
    g_pJobMgr->ReqEntryDataBank(PLMGR_BANK_EFFECT, 0, unsigned(DataMgr_GetDataBankBind(PLMGR_BANK_EFFECT)));
    Frame();
    EXPECT_EQ(6, Shows(skip));
    EXPECT_EQ(7, skip.m_nextAnimBank);
    frame.data.Steps();
    Frame();
    EXPECT_EQ(9, Shows(skip));

    PlMgr_ResetHoldMode();
    EXPECT_EQ(3, Shows(banner));
    EXPECT_FLOAT_EQ(0.0f, banner.GetFrame());
    EXPECT_EQ(5, Shows(mgr->m_Spr[PLSPR_HOLD0]));
    EXPECT_EQ(11, Shows(skip)) << "closing from the skip banks";
    Frames(59);
    EXPECT_EQ(1, mgr->m_HoldShown);
    Frame();
    EXPECT_EQ(0, mgr->m_HoldShown);
}

} // namespace

// The free entry points answer their neutral values without a manager, and a manager
// refuses player numbers outside 0 to 2.
TEST(PlMgrEntries, NeutralWithoutAManagerAndRefuseOtherNumbers)
{
    ASSERT_EQ(nullptr, pPlayerMgr);
    PlMgr_Init();
    PlMgr_StageParameterInit();
    PlMgr_CalcTargetVector();
    PlMgr_SetHoldMode(1);
    PlMgr_ResetHoldMode();
    PlMgr_SetSelectMode();
    PlMgr_ResetSelectMode();
    PlMgr_SetResultMode();
    PlMgr_ResetResultMode();
    PlMgr_SetEndingMode();
    PlMgr_SetSWTalkMode();
    PlMgr_ResetSWTalkMode();
    PlMgr_SetSwingRate(0.5f);
    PlMgr_InputPushDownPower(1.0f);
    PlMgr_ReleasePlayer();
    PlMgr_SetStageSpriteData(61, 54, 57, 1, 2);
    PlMgr_ReleaseStageSpriteData();
    PlMgr_SendMessage(2, 0, 10, 0);
    const struct {
        const char* what;
        int value, neutral;
    } ints[] = {
        {"CanDamagePlayer", PlMgr_CanDamagePlayer(0), 0},
        {"DamagePlayer", PlMgr_DamagePlayer(2, 0), 0},
        {"CheckGameContinue", PlMgr_CheckGameContinue(), 0},
        {"GetUntilPlayer", PlMgr_GetUntilPlayer(), -1},
        {"GetNowPlayer", PlMgr_GetNowPlayer(0), -1},
        {"GetPlayerLife", PlMgr_GetPlayerLife(), 0},
        {"GetOneCoinFlag", PlMgr_GetOneCoinFlag(), 0},
        {"IsHoldMode", PlMgr_IsHoldMode(), 0},
        {"IsHoldSkipMode", PlMgr_IsHoldSkipMode(), 0},
        {"IsSelectMode", PlMgr_IsSelectMode(), 0},
        {"IsResultMode", PlMgr_IsResultMode(), 0},
        {"IsSWTalkMode", PlMgr_IsSWTalkMode(), 0},
        {"IsCatched", PlMgr_IsCatched(), 0},
        {"IsPushDowned", PlMgr_IsPushDowned(), 0},
        {"IsThrowShotDisable", PlMgr_IsThrowShotDisable(), 0},
        {"GetCatchType", PlMgr_GetCatchType(), 0},
        {"InputSwing", PlMgr_InputSwing(0, 1.0f), 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(c.neutral, c.value) << c.what;
    EXPECT_EQ(0.0f, PlMgr_GetPushDownRate());
    EXPECT_EQ(0.0f, PlMgr_GetSwingRate());
    EXPECT_EQ(nullptr, PlMgr_GetTextureCropsPtr(PLTEX_COMMON));
    EXPECT_EQ(nullptr, PlMgr_GetTextureCropsPtr(PLTEX_STAGE));
    EXPECT_EQ(nullptr, PlMgr_GetSpriteCrops());
    EXPECT_EQ(nullptr, PlMgr_GetDiamantePtr());
}

namespace {

class PlayerMgrNumbers : public PlayerMgrRig {};

TEST_F(PlayerMgrNumbers, NumbersOutsideZeroToTwoAreRefused)
{
    CPlayerMgr* mgr = MakePlaying(3);
    ASSERT_EQ(1, mgr->CatchPlayer(0, 0, 11, 1.0f, 0.0f, -1, -1, 0, 0.0f));
    KfVectorNNGL v{};
    for (int bad : {-1, 3, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(0, mgr->SendMessage(bad, PLMSG_SCORE, 5, 0));
        EXPECT_EQ(0, mgr->GetPlayerParam(bad, 1, 0, 0));
        EXPECT_EQ(0, mgr->DamagePlayer(bad, 0));
        EXPECT_EQ(0, mgr->CanDamagePlayer(bad));
        EXPECT_EQ(0, mgr->InputSwing(bad, 1.0f));
        EXPECT_EQ(0, mgr->GetPlayerPosition(&v, bad, 1.0f, 1));
        EXPECT_EQ(0, mgr->GetPlayerShotVector(&v, &v, &v, nullptr, bad));
    }
    EXPECT_EQ(0, mgr->GetPlayerParam(0, 0, 0, 0));
    EXPECT_EQ(3, mgr->GetPlayerParam(0, 1, 0, 0));
    EXPECT_FLOAT_EQ(20.0f, mgr->m_Gauge) << "untouched by the refused shakes";
}

TEST_F(PlayerMgrNumbers, InitClearsTheSituationsAndAnEndlessShake)
{
    CPlayerMgr* mgr = MakePlaying(1);
    ASSERT_EQ(1, PushDown(mgr, 0x700, 0.0f, 1.0f, 5.0f, 10.0f));
    Frame();
    ASSERT_EQ(CAMCTRL_SHAKE_ENDLESS, pCamCtrlMgr->m_Work->shakeDuration);
    KfVectorNNGL at{}, up{};
    up.y = 1.0f;
    CPlayerEffect* impact = PlayerEffect_Make(1, at, up);
    ASSERT_NE(nullptr, impact);
    ASSERT_EQ(impact, mgr->m_pImpact[0]);
    mgr->m_ThrowPending = 1;
    mgr->m_ThrowGrace = 0;
    PlMgr_Init();
    EXPECT_EQ(nullptr, mgr->m_pImpact[0]);
    EXPECT_TRUE(impact->IsKilled());
    EXPECT_EQ(nullptr, impact->m_ppSlot) << "its link to the slot is cleared";
    EXPECT_EQ(0, PlMgr_IsPushDowned());
    EXPECT_EQ(0, mgr->m_ThrowPending);
    EXPECT_EQ(1, mgr->m_ThrowGrace);
    EXPECT_EQ(0, pCamCtrlMgr->m_Work->shakeOn);
    Frame(); // the killed impact effect is cleaned up with the tree
}

} // namespace
