// A player's own HUD from bank 61 (the stand-in scene at every item): the life gauge,
// grenade count and gun state as play goes, the damage screens by damage kind and
// player count, the pop-ups, the continue countdown, both ratio classes' banks.
#include "tests/game/player/PlayerKit.h"

#include <functional>

namespace {

class PlayerHudTest : public PlayerRig {
protected:
    void SetUp() override
    {
        PlayerRig::SetUp();
        ASSERT_EQ(1, LoadPlayerHudBank());
    }
    static int Bank(int plain, int wide) { return ConfigMgr_GetScreenRatio() == 2 ? plain : wide; }
    // The bank a sprite shows, -1 when it is stopped.
    static int Shows(const CPlayerSprite* s) { return s && !s->m_Stopped ? s->m_Spr.GetAnimBankNo() : -1; }
};

// A start pressed as the game mode began joins the player in character init; the
// scene's hold, select or result mode may come before the player's first frame. The
// join still runs: the player comes in with its lives and grenades shown and a full
// gun, and plays on when the mode ends.
TEST_F(PlayerHudTest, APlayerJoiningAsAHoldBeginsComesInWithItsGauges)
{
    struct Mode {
        const char* what;
        std::function<void(CPlayerMgr*)> set, reset;
        int state;
    };
    const Mode modes[] = {
        {"hold", [](CPlayerMgr* m) { m->SetHoldMode(1); }, [](CPlayerMgr* m) { m->ResetHoldMode(); }, PLSTATE_HOLD},
        {"select", [](CPlayerMgr* m) { m->SetSelectMode(); }, [](CPlayerMgr* m) { m->ResetSelectMode(); },
         PLSTATE_SELECT},
        {"result", [](CPlayerMgr* m) { m->SetResultMode(); }, [](CPlayerMgr* m) { m->ResetResultMode(); },
         PLSTATE_RESULT},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        CPlayerMgr* mgr = Make();
        CPlayer* p0 = mgr->m_pPlayer[0];
        ASSERT_EQ(1, p0->m_HudLoaded);
        p0->m_Joined = 1;
        p0->m_State = PLSTATE_CHARAINIT;
        p0->m_Ammo = 0;
        mode.set(mgr);
        EXPECT_EQ(mode.state, p0->m_State);
        EXPECT_EQ(Bank(2, 20), p0->m_SprLife.GetAnimBankNo()) << "three lives";
        EXPECT_EQ(Bank(2, 8), p0->m_SprGrenade.GetAnimBankNo()) << "three grenades";
        EXPECT_EQ(PLAYER_MAGAZINE, p0->m_Ammo) << "a full gun";
        EXPECT_GT(p0->m_ProtectTimer, 0.0f) << "protected as after any join";
        mode.reset(mgr);
        Frame();
        EXPECT_EQ(PLSTATE_PLAY, p0->m_State);
        EXPECT_EQ(Bank(2, 20), p0->m_SprLife.GetAnimBankNo());
        mgr->Kill();
        frame.Frame();
    }
}

TEST_F(PlayerHudTest, GaugesDamageScreensAndPopUpsShowTheirBanks)
{
    for (int ratio : {2, 0}) {
        SCOPED_TRACE(ratio);
        pConfigMgr->m_ScreenRatio = ratio;
        CPlayerMgr* mgr = Make();
        CPlayer* p0 = Playing(mgr, 0);
        CPlayer* p1 = mgr->m_pPlayer[1];
        ASSERT_EQ(1, p0->m_HudLoaded);
        EXPECT_EQ(Bank(2, 20), p0->m_SprLife.GetAnimBankNo()) << "three lives";
        EXPECT_EQ(Bank(2, 8), p0->m_SprGrenade.GetAnimBankNo()) << "three grenades";
        EXPECT_EQ(float(p0->m_SprGrenade.GetEndFrame() - 1), p0->m_SprGrenade.GetFrame()) << "its end frame less 1";
        EXPECT_EQ(Bank(0, 3), p0->m_SprGun.GetAnimBankNo());

        // One player hit by kind 3: its one-player screen, the common screen B and the
        // gauge's life-lost animation before the new life.
        ASSERT_EQ(1, p0->DamagePlayer(3, 0));
        EXPECT_EQ(Bank(2, 36), Shows(p0->m_pDamageA));
        EXPECT_EQ(Bank(16, 50), Shows(p0->m_pDamageB));
        EXPECT_EQ(Bank(15, 33), p0->m_SprLife.GetAnimBankNo());
        EXPECT_EQ(Bank(1, 19), p0->m_SprLife.m_nextAnimBank);
        // The screens go when the protection ends.
        Frames(180);
        EXPECT_EQ(Bank(2, 36), Shows(p0->m_pDamageA)) << "the protection is just at 0";
        Frame();
        EXPECT_EQ(-1, Shows(p0->m_pDamageA));
        EXPECT_EQ(-1, Shows(p0->m_pDamageB));

        // Two players: each its own column, and a hit on both shows player 0 alone.
        Playing(mgr, 1);
        p0->m_ProtectTimer = 0.0f;
        ASSERT_EQ(1, mgr->DamagePlayer(1, 3));
        EXPECT_EQ(Bank(19, 53), Shows(p1->m_pDamageA));
        EXPECT_EQ(Bank(33, 67), Shows(p1->m_pDamageB));
        p1->m_ProtectTimer = 0.0f;
        ASSERT_EQ(1, mgr->DamagePlayer(2, 3));
        EXPECT_EQ(Bank(2, 36), Shows(p0->m_pDamageA));
        EXPECT_EQ(-1, Shows(p1->m_pDamageA));
        EXPECT_EQ(Bank(33, 67), Shows(p1->m_pDamageB));

        // Kinds of texture kind 1 need the stage's scene.
        p0->m_Life = 5;
        p0->m_ProtectTimer = 0.0f;
        ASSERT_EQ(1, p0->DamagePlayer(21, 0));
        EXPECT_EQ(-1, Shows(p0->m_pDamageA)) << "no stage scene";
        PlMgr_SetStageSpriteData(PLMGR_BANK_HUD, 54, 57, 30, 33);
        ASSERT_NE(nullptr, p0->m_pStageScene);
        p0->m_ProtectTimer = 0.0f;
        ASSERT_EQ(1, p0->DamagePlayer(21, 0));
        EXPECT_EQ(Bank(1, 3), Shows(p0->m_pDamageA));
        EXPECT_EQ(p0->m_pStageScene, p0->m_pDamageA->m_pScene);
        EXPECT_EQ(PlMgr_GetTextureCropsPtr(PLTEX_STAGE), p0->m_pDamageA->m_pCrops);
        PlMgr_ReleaseStageSpriteData();
        EXPECT_EQ(nullptr, p0->m_pStageScene);
        EXPECT_EQ(nullptr, p0->m_pDamageA->m_pScene);

        // Pop-ups: an item with its bonus, a life, a grenade, a headshot.
        p0->SendMessage(PLMSG_ITEM, 0, 5);
        EXPECT_EQ(Bank(1, 13), Shows(p0->m_pItem));
        EXPECT_EQ(p0->m_pScene[PLHUD_ITEM], p0->m_pItem->m_pScene);
        EXPECT_EQ(Bank(3, 22), Shows(p0->m_pBonus));
        p0->SendMessage(PLMSG_ITEM, 1, 1);
        EXPECT_EQ(-1, Shows(p0->m_pBonus)) << "a value below 2 stops the bonus";
        p0->SendMessage(PLMSG_LIFE_UP, 0, 0);
        EXPECT_EQ(p0->m_pScene[PLHUD_LIFEUP], p0->m_pItem->m_pScene);
        EXPECT_EQ(Bank(0, 1), Shows(p0->m_pItem));
        p0->SendMessage(PLMSG_GRENADE_UP, 0, 0);
        EXPECT_EQ(p0->m_pScene[PLHUD_GRENADEUP], p0->m_pItem->m_pScene);
        EXPECT_EQ(Bank(1, 7), p0->m_SprGrenade.GetAnimBankNo()) << "four grenades";
        p0->SendMessage(PLMSG_KILL, 2, 0);
        p0->SendMessage(PLMSG_KILL, 2, 0);
        EXPECT_EQ(Bank(1, 5), Shows(p0->m_pHeadshot)) << "the second of a chain";
        p0->StageParameterInit();
        EXPECT_EQ(-1, Shows(p0->m_pHeadshot));

        // A pop-up plays to its last frame and holds it.
        Frames(CK_SCENE_FRAMES + 5);
        EXPECT_EQ(float(p0->m_pItem->m_Spr.GetEndFrame()), p0->m_pItem->m_Spr.GetFrame());
        EXPECT_EQ(0, p0->m_pItem->m_Stopped);

        mgr->Kill();
        frame.Frame();
    }
}

TEST_F(PlayerHudTest, TheGunStateFollowsTheBlockAndTheEmptyGunPromptsAReload)
{
    CPlayerMgr* mgr = Make();
    CPlayer* p = Playing(mgr, 0);
    pConfigMgr->m_ScreenRatio = 0;
    mgr->m_Catched = 1;
    Frame();
    EXPECT_EQ(4, p->m_SprGun.GetAnimBankNo()) << "blocked";
    mgr->m_Catched = 0;
    Frame();
    EXPECT_EQ(5, p->m_SprGun.GetAnimBankNo()) << "the block ends";

    p->m_Ammo = 1;
    Gun(0, GUN_TRIGGER);
    Frame();
    EXPECT_EQ(0, p->m_Ammo);
    EXPECT_EQ(3, p->m_SprReload.GetAnimBankNo());
    EXPECT_EQ(4, p->m_SprReload.m_nextAnimBank);
    const float before = p->m_SprReload.GetFrame();
    Frame();
    EXPECT_GT(p->m_SprReload.GetFrame(), before) << "the prompt runs while the gun is empty";
}

TEST_F(PlayerHudTest, TheContinueCountdownSpriteFollowsTheTimerThenPlaysOut)
{
    pConfigMgr->m_ScreenRatio = 2;
    CPlayerMgr* mgr = Make();
    Playing(mgr, 1);
    CPlayer* p = Playing(mgr, 0);
    p->m_Life = 1;
    p->m_ProtectTimer = 0.0f;
    ASSERT_EQ(1, p->DamagePlayer(0, 0));
    Frame();
    ASSERT_EQ(PLSTATE_CONT, p->m_State);
    EXPECT_EQ(1, p->m_ContinueShown);
    EXPECT_EQ(0, p->m_SprContinue.GetAnimBankNo());
    p->m_ContinueTimer = 450.0f + 1.0f;
    Frame();
    EXPECT_FLOAT_EQ(0.5f * float(p->m_SprContinue.GetEndFrame()), p->m_SprContinue.GetFrame()) << "half the time gone";
    p->m_ContinueTimer = 1.0f;
    Frame();
    ASSERT_EQ(PLSTATE_WAIT, p->m_State);
    EXPECT_EQ(1, p->m_SprContinue.GetAnimBankNo());
    Frames(CK_SCENE_FRAMES + 1);
    EXPECT_EQ(2, p->m_SprContinue.GetAnimBankNo());
    Frames(CK_SCENE_FRAMES + 1);
    EXPECT_EQ(0, p->m_ContinueShown) << "hidden after its last bank";
}

} // namespace
