// The credit manager's frame and server steps on the simulated cabinet: coins go
// through the I/O board and the credit engine, the manager's needs are answered by
// a scripted UI host, and the clock is the board's manual one. `Base` is the test
// class underneath (a plain test, or one with a display open).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "board/am_credit.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/shared/UiHost.h"
#include "platform/PlSimBoard.h"
#include "system/varn/iz_arcadeserver.h"
#include "tests/fixtures/CsSceneBytes.h"
#include "tests/fixtures/GameMgrBoard.h"

// Answers what a test sets and records what the manager asks for.
class ScriptedHost : public CUiHost {
public:
    float FrameStep() override { return step; }
    int SpriteResolution(unsigned* w, unsigned* h) override
    {
        *w = 640;
        *h = 480;
        return ratio;
    }
    int GetMainMode() override { return mode; }
    int IsModeRequest() override { return modeRequestPending; }
    void RequestMode(int m) override { requests.push_back(m); }
    int IsLoadDataBank(int bank) override { return banks.count(bank) ? 1 : 0; }
    int IsDataBankFailed(int bank) override { return failedBanks.count(bank) ? 1 : 0; }
    // Bank 62 is laid out as the content holds it: scene items 0-14, then the crop
    // table (item 15), each a bank item as the content kit writes it, answering only
    // a request for the kind its chunk tag loads as.
    const void* GetItemBytes(int bank, int item, int kind, size_t* length) override
    {
        *length = 0;
        if (bank != CREDITMGR_BANK_CREDIT || item < 0 || size_t(item) >= items.size())
            return nullptr;
        const CkItem& it = items[size_t(item)];
        if (DataMgr_KindOfTag(it.tag) != kind)
            return nullptr;
        *length = it.payload.size();
        return it.payload.data();
    }
    HyTexture* GetTexture(int bank, int) override { return bank == CREDITMGR_BANK_CREDIT ? texture : nullptr; }
    int IsEnableRender(int env) override { return env == enabledEnv; }
    void SetCurrentEnv(int env) override { currentEnv = env; }
    void PlayResidentCue(int resident, int package, int cue) override { cues.push_back({resident, package, cue}); }
    void GmMgrMessage(int m) override { gmMessages.push_back(m); }
    int CanStartPlayer(int p) override { return canStart[p & 1]; }
    int IsPlayerInPlay(int p) override { return inPlay[p & 1]; }
    void PlayerMgrSendMessage(int a, int b, int c, int d) override { playerMessages.push_back({a, b, c, d}); }
    int IsStartInput(int p) override { return start[p & 1]; }

    float step = 1.0f;
    int ratio = 0;
    int mode = 1;
    int modeRequestPending = 0;
    std::vector<int> requests;
    std::set<int> banks{CREDITMGR_BANK_CREDIT, CREDITMGR_BANK_SE_COIN};
    std::set<int> failedBanks;
    int enabledEnv = CREDITMGR_ENV;
    int currentEnv = -1;
    std::vector<std::array<int, 3>> cues;
    std::vector<int> gmMessages;
    std::vector<std::array<int, 4>> playerMessages;
    int canStart[2] = {1, 1};
    int inPlay[2] = {0, 0};
    int start[2] = {0, 0};
    // By default every scene item is the two-cast fixture with a bank for every
    // animation number the panel plays.
    static constexpr int kSceneItems = 15;
    static std::vector<CkItem> FixtureBank()
    {
        const CsSceneBytes fixture = CsTwoCastScene(100, 100, 0, 0, 48);
        std::vector<CkItem> bank(kSceneItems, fixture.SceneItem());
        bank.push_back(fixture.CropsItem());
        return bank;
    }
    std::vector<CkItem> items = FixtureBank();
    HyTexture* texture = nullptr;
};

template <class Base>
class CreditPanelRig : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        PrepareBank();
        if (this->HasFatalFailure())
            return;
        UiHost_Install(&host);
        board.PowerOnAndStart();
        Configure(0, 0, 1, 1);
        Frame();
        PlSimJvsSetCoin(0, 1, 0); // the first report is the reference
        Frame();
        new_CreditMgr(&root);
        ASSERT_NE(nullptr, pCreditMgr);
        mgr = pCreditMgr;
        Step();
        ASSERT_EQ(1, mgr->m_Ready);
        Step(); // the server step remembers the texts it first sees
        ASSERT_TRUE(host.requests.empty()) << "the first text seen is no change";
    }
    void TearDown() override
    {
        root.KillFamily();
        tasks.ExecCleanUp();
        EXPECT_EQ(nullptr, pCreditMgr);
        UiHost_Install(nullptr);
        Base::TearDown();
    }
    // Sets the host's bank 62 items before the manager is made.
    virtual void PrepareBank() {}

    // Chute type (0 common credit, 1 individual), free play and the start and
    // continue costs, one coin a credit.
    void Configure(uint8_t chute, uint8_t freePlay, uint8_t startCost, uint8_t continueCost)
    {
        ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(1);
        AM_CREDIT_CONFIG& k = c->credit.m_Config;
        k.coinChuteType = chute;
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
    // The I/O side of a frame: the board's exchange and the credit server step.
    void Frame()
    {
        JvsMgr_ExecServer();
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
        if (pCreditMgr)
            pCreditMgr->ExecServer();
        board.AdvanceMilli(16);
    }
    // A whole frame: I/O, then the manager's frame step.
    void Step()
    {
        Frame();
        mgr->Main();
    }
    // Player 0 presses start with enough credit: the start is paid and the game asked for.
    void StartWithCredit()
    {
        host.requests.clear();
        ASSERT_EQ(2, amCreditGetStatus(0, 0));
        host.start[0] = 1;
        Step();
        EXPECT_EQ(std::vector<int>{8}, host.requests);
        EXPECT_EQ(1, mgr->GetStartFlag(0));
        EXPECT_EQ(0, amCreditGetStatus(0, 0)) << "the start was paid";
    }
    void Coins(int added)
    {
        coins += added;
        PlSimJvsSetCoin(0, 1, uint16_t(coins));
        Step();
        Step();
    }

    GameMgrBoard board;
    ScriptedHost host;
    MlTaskSystem tasks;
    MlTask root{&tasks};
    CCreditMgr* mgr = nullptr;
    int coins = 0;
};
