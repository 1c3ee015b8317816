// The player manager's test rig: the effect kit's frame (spangle layer, module
// servers, "data+" banks), the simulated cabinet with its configuration record, the
// gun manager fed from the board's analog channels and stepped before the tree, the
// camera controller under the mode task, and a recording set of the enemy, boss,
// article and event managers.
#pragma once

#include "tests/game/effect/EffectKit.h"

#include <string>
#include <vector>

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/GunMgrHost.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/PlayerMgrNeighbours.h"
#include "platform/PlSimBoard.h"
#include "system/varn/iz_arcadeserver.h"
#include "tests/fixtures/GameMgrBoard.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/formats/CkDblk.h"

// The framework's display size (its header brings Xlib's macros, which break the
// collision headers).
float HySystemGetDisplayWidth();
float HySystemGetDisplayHeight();
void HySystemSetDisplayWidth(float width);
void HySystemSetDisplayHeight(float height);

class RecordingEnemies : public CPlayerMgrNeighbours {
public:
    int IsCatchEnd() override { return catchEnd; }
    int GetNumPushDown() override { return pushDown; }
    int GetNumPushDownAttack() override { return pushDownAttack; }
    int IsThrowing() override { return throwing; }
    int GetNumLynch() override { return lynch; }
    void ReleaseCatched() override { log.push_back("ReleaseCatched"); }
    void PushDownEnd(int pushedDown) override { log.push_back("PushDownEnd " + std::to_string(pushedDown)); }
    void GrantPushDownAttack() override { log.push_back("GrantPushDownAttack"); }
    void MessageArticle(int id, int message, int value) override
    {
        log.push_back("Article " + std::to_string(id) + " " + std::to_string(message) + " " + std::to_string(value));
    }
    void SetEventWord(int word) override { log.push_back("Event " + std::to_string(word)); }

    int catchEnd = 0, pushDown = 1, pushDownAttack = 1, throwing = 0, lynch = 0;
    std::vector<std::string> log;
};

class PlayerMgrGunHost : public CGunMgrHost {
public:
    int GetMainMode() override { return 8; }
};

class PlayerMgrRig : public EffectTest {
protected:
    void SetUp() override
    {
        board.PowerOnAndStart(0);
        EffectTest::SetUp();
        frame.SetMode(8);
        pConfigMgr->m_pEep->difficulty = 2;
        GunMgrHost_Install(&gunHost);
        new_GunMgr(&side);
        IzArcadeServerIdleExecute();
        for (int p = 0; p < 2; ++p)
            Shake(p, false);
        PlayerMgrNeighbours_Install(&enemies);
        new_CamCtrlMgr(frame.ModeTask());
        // The aim spreads over the display the cameras' screens were made for.
        savedDisplay[0] = HySystemGetDisplayWidth();
        savedDisplay[1] = HySystemGetDisplayHeight();
        HySystemSetDisplayWidth(1280.0f);
        HySystemSetDisplayHeight(768.0f);
    }
    void TearDown() override
    {
        EffectTest::TearDown();
        delete pGunMgr;
        delete game;
        GunMgrHost_Install(nullptr);
        PlayerMgrNeighbours_Install(nullptr);
        HySystemSetDisplayWidth(savedDisplay[0]);
        HySystemSetDisplayHeight(savedDisplay[1]);
    }

    CPlayerMgr* Make()
    {
        new_PlayerMgr(frame.ModeTask());
        return pPlayerMgr;
    }
    // Players (bit 0 player 0, bit 1 player 1) join and play, open to damage.
    CPlayerMgr* MakePlaying(int players)
    {
        CPlayerMgr* mgr = Make();
        for (int p = 0; p < 2; ++p)
            if (players & (1 << p))
                mgr->m_pPlayer[p]->m_State = PLSTATE_CHARAINIT;
        Frame();
        for (CPlayer* p : mgr->m_pPlayer)
            p->m_ProtectTimer = 0.0f;
        return mgr;
    }
    // A push-down as its starters (the enemy manager, an event) begin one: the
    // manager's record, then the shake prompt when the manager took it.
    static int PushDown(CPlayerMgr* mgr, int kind, float time, float growth, float gauge, float maximum)
    {
        const int took = mgr->StartPushDown(kind, time, growth, gauge, maximum);
        if (took)
            mgr->SetShakeSprite();
        return took;
    }
    // A game manager in its play state that is never stepped.
    void GameInPlay()
    {
        game = new CGameMgr(&side);
        game->m_Phase = 3;
    }
    void Frame()
    {
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
        pGunMgr->Main();
        frame.Frame();
        // The camera's motions move on once a frame, as the event manager asks.
        CamCtrlMgr_ExecCamMotionFrame();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // The gun's speed sensors: sideways far off its rest value shakes at full rate.
    static void Shake(int player, bool on)
    {
        PlSimJvsSetAnalog(0, 4 + 2 * player, on ? 0xF500 : 0x8000);
        PlSimJvsSetAnalog(0, 5 + 2 * player, 0x8000);
    }

    // Bank 60 with effect data at item 2, its resources at 5 and the push-down
    // attack's camera offset motion at 13.
    int LoadEffectBank()
    {
        return frame.LoadBank(PLMGR_BANK_EFFECT,
                              EffectKitItems({{2, CkEffectDataItem(EffectKitData({EffectKitTrunk(30)}))},
                                              {5, CkEffectResourceItem(CkEffectResources{})},
                                              {13, CkItem("HCAM", CkCameraImage(8.0f, 2.0f, 120))}}));
    }
    // Bank 61 with the stand-in scene (96 banks of 60 frames) at each HUD item and the
    // crops at 54; the texture is left out (no display here).
    int LoadHudBank()
    {
        std::vector<std::pair<int, CkItem>> items;
        for (int item : {17, 25, 26, 35, 38, 39, 40, 41, 42})
            items.push_back({item, CkSceneItem(CkSceneBlock())});
        items.push_back({54, CkCropsItem(CkCropBlock())});
        return frame.LoadBank(PLMGR_BANK_HUD, EffectKitItems(items));
    }

    GameMgrBoard board;
    PlayerMgrGunHost gunHost;
    RecordingEnemies enemies;
    MlTaskSystem sideTasks;
    MlTask side{&sideTasks};
    CGameMgr* game = nullptr;
    float savedDisplay[2] = {0.0f, 0.0f};
};
