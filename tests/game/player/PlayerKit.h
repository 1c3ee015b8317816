// The players' test rig over the player manager's: a game manager in its play
// phase (never stepped, so its difficulty and phase show the messages it heard), a
// credit manager over the simulated board's coin chute with the costs and free play
// set, the guns' switches and positions set on the board, an attack collision
// manager that is not stepped (the requests the players queue stay to be counted),
// and a host of the later managers that answers the grenade creation.
#pragma once

#include "tests/game/player/PlayerMgrKit.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "board/am_credit.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyCamera.h"

// Sub-weapon creation answered as set, the throws kept.
class GrenadeHost : public CMgrSetupHost {
public:
    struct Throw {
        int player;
        KfVectorNNGL start, velocity;
        unsigned world;
    };
    int CreateSubWeapon(int player, const KfVectorNNGL* start, const KfVectorNNGL* velocity, unsigned world) override
    {
        throws.push_back({player, *start, *velocity, world});
        return accept;
    }
    void Called(const char* name) override { calls.push_back(name); }

    int accept = 0;
    std::vector<Throw> throws;
    std::vector<std::string> calls;
};

// Gun switches of the board: first byte start 0x80, trigger 0x02, off the screen
// 0x01; second byte the sub-weapon button 0x80.
enum : uint8_t {
    GUN_START = 0x80,
    GUN_TRIGGER = 0x02,
    GUN_OFFSCREEN = 0x01,
    GUN_SW = 0x80,
};

class PlayerRig : public PlayerMgrRig {
protected:
    void SetUp() override
    {
        PlayerMgrRig::SetUp();
        GameInPlay();
        credit = new CCreditMgr(&side);
        credit->m_Ready = 1;
        Configure(0, 1, 1);
        PlSimJvsSetCoin(0, 1, 0); // the first report is the reference
        Frame();
        attack = new CAttackColliMgr(&side);
        MgrSetupHost_Install(nullptr);
    }
    void TearDown() override
    {
        MgrSetupHost_Install(nullptr);
        delete attack;
        delete credit;
        PlayerMgrRig::TearDown();
    }

    // A new player manager (the last one killed) with the game in play at the top
    // difficulty, the guns let go and aimed at the screen's middle.
    CPlayerMgr* Fresh()
    {
        if (pPlayerMgr) {
            pPlayerMgr->Kill();
            frame.Frame();
        }
        game->m_Phase = GMMGR_PHASE_PLAY;
        game->m_LastBoss = 0;
        game->m_Difficulty = GMMGR_DIFFICULTY_MAX;
        for (int p = 0; p < 2; ++p) {
            Gun(p, 0, 0);
            Aim(p, 0x8000, 0x8000);
        }
        return Make();
    }
    // How far the game's difficulty went down since Fresh (message 0 takes 2 with one
    // player, message 6 takes 3).
    int Drop() const { return GMMGR_DIFFICULTY_MAX - game->m_Difficulty; }
    // Free play and the start and continue costs, one coin a credit.
    void Configure(uint8_t freePlay, uint8_t startCost, uint8_t continueCost)
    {
        ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(1);
        AM_CREDIT_CONFIG& k = c->credit.m_Config;
        k.coinChuteType = 0;
        k.serviceType = 0;
        k.freePlay = freePlay;
        k.coinPerCredit = 1;
        k.coinMultiplier[0] = k.coinMultiplier[1] = 1;
        k.bonusAdder = 0;
        k.gameCost[0] = startCost;
        k.gameCost[1] = continueCost;
        ASSERT_EQ(0, amCreditInit(&k, c->backup.m_CreditData, &c->backup.m_Bookkeeping));
        amCreditSetDistribution(0x20, 0);
    }
    // Coins into the first chute, counted by the board's next exchanges (the first
    // exchange makes the count as it stands the reference after a credit restart).
    void Coins(int added)
    {
        Exchange();
        coins += added;
        PlSimJvsSetCoin(0, 1, uint16_t(coins));
        Exchange();
        Exchange();
    }
    static void Exchange()
    {
        JvsMgr_ExecServer();
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
    }
    static void Gun(int player, uint8_t first, uint8_t second = 0)
    {
        PlSimJvsSetPlayerSwitches(0, player, first, second);
    }
    // The gun's position channels (0x8000 is the screen's middle).
    static void Aim(int player, uint16_t x, uint16_t y)
    {
        PlSimJvsSetAnalog(0, 2 * player, x);
        PlSimJvsSetAnalog(0, 2 * player + 1, y);
    }
    // A player made to play at once (state 3 after one frame), open to damage.
    CPlayer* Playing(CPlayerMgr* mgr, int player)
    {
        mgr->m_pPlayer[player]->m_State = PLSTATE_CHARAINIT;
        Frame();
        mgr->m_pPlayer[player]->m_ProtectTimer = 0.0f;
        return mgr->m_pPlayer[player];
    }
    // The camera controller's camera, posed until its next move.
    static void PoseGameCamera(const KfVectorNNGL& eye, const KfVectorNNGL& at)
    {
        pCamCtrlMgr->m_Camera->SetPosition(&eye);
        pCamCtrlMgr->m_Camera->SetTarget(&at);
    }
    // The camera held at `eye`, pitched up by `degrees` (the fixed mode re-poses it
    // from its saved pose every frame).
    static void HoldGameCamera(const KfVectorNNGL& eye, float degrees)
    {
        const float half = degrees * 3.14159265f / 360.0f;
        pCamCtrlMgr->m_Work->mode = CAMCTRL_MODE_FIX;
        pCamCtrlMgr->m_Work->savedPos = eye;
        KfQuaternionNNGL q;
        q.x = std::sin(half);
        q.y = q.z = 0.0f;
        q.w = std::cos(half);
        pCamCtrlMgr->m_Work->savedRot = q;
    }
    // Queued requests of the type (and owner), taken out of the queue.
    int TakeRequests(int type, int owner = -1)
    {
        int n = 0;
        std::vector<CAttackRequest> kept;
        for (const CAttackRequest& r : attack->m_Request) {
            if (r.m_Type == type && (owner < 0 || r.m_Owner == owner))
                ++n;
            else
                kept.push_back(r);
        }
        attack->m_Request = kept;
        return n;
    }
    // Bank 61 with the stand-in scene at the manager's and both players' HUD items and
    // the crops at 54 (no texture: no display here).
    int LoadPlayerHudBank()
    {
        std::vector<std::pair<int, CkItem>> items;
        for (int item : {9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                         35, 36, 37, 38, 39, 40, 41, 42})
            items.push_back({item, CkSceneItem(CkSceneBlock())});
        items.push_back({54, CkCropsItem(CkCropBlock())});
        return frame.LoadBank(PLMGR_BANK_HUD, EffectKitItems(items));
    }
    // The stored bookkeeping record as the SRAM file holds it once written.
    UserBackupData StoredBook()
    {
        board.AdvanceMilli(2001);
        ConfigMgr_ExecServer();
        UserBackupData b{};
        const std::string image = board.Sram(CONFIGMGR_BOOK_ADDRESS[0], sizeof b);
        if (image.size() == sizeof b)
            std::memcpy(&b, image.data(), sizeof b);
        return b;
    }

    CCreditMgr* credit = nullptr;
    CAttackColliMgr* attack = nullptr;
    GrenadeHost host;
    int coins = 0;
};
