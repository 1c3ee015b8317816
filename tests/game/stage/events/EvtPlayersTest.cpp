// The conditions and the wait that ask the player manager, over the player manager's
// own rig: which players play, their catch-gauge shares, items and one-coin flags.
#include "tests/game/player/PlayerMgrKit.h"

#include <string>

#include "game/stage/events/EvtMgr.h"
#include "tools/contentkit/CkEventScript.h"

namespace {

class EvtPlayersTest : public PlayerMgrRig {
protected:
    void SetUp() override
    {
        PlayerMgrRig::SetUp();
        evt = new CEvtMgr(&side);
    }
    void TearDown() override
    {
        delete evt;
        PlayerMgrRig::TearDown();
    }
    // Runs a one-record script through its command; the record's skip flag result for
    // IF (1 true, 0 false), else the command's answer.
    int Run(const std::string& record)
    {
        CkEventScript s;
        std::string errors;
        EXPECT_TRUE(CkAssembleEventScript(record + "\nEND\n", s, errors, false)) << errors;
        words_ = s.words;
        const EventRecord* r = reinterpret_cast<const EventRecord*>(words_.data());
        evt->m_pCurrent->record = r;
        evt->m_pCurrent->skip = -1;
        const int done = (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), 0);
        return r->code == 70 ? (evt->m_pCurrent->skip == 0 ? 1 : 0) : done;
    }

    CEvtMgr* evt = nullptr;

private:
    std::vector<int32_t> words_;
};

// Player 0 holds the larger share (ties are his) unless only player 1 plays; with only
// player 0 playing the condition holds whatever the shares.
TEST_F(EvtPlayersTest, TheCatchGaugeConditionByShareAndPlayers)
{
    struct {
        int players;
        float share0, share1;
        int result;
    } cases[] = {
        {3, 5.0f, 3.0f, 1}, {3, 3.0f, 5.0f, 0}, {3, 4.0f, 4.0f, 1}, {1, 5.0f, 3.0f, 1}, {1, 3.0f, 5.0f, 1},
        {2, 5.0f, 3.0f, 0}, {2, 3.0f, 5.0f, 0},
    };
    CPlayerMgr* mgr = nullptr;
    int made = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "players " << k.players << ": " << k.share0 << " " << k.share1);
        if (made != k.players) {
            if (mgr) {
                mgr->Kill();
                Frame();
            }
            mgr = MakePlaying(k.players);
            made = k.players;
        }
        mgr->m_ShakeTotal[0] = k.share0;
        mgr->m_ShakeTotal[1] = k.share1;
        EXPECT_EQ(k.result, Run("IF 316"));
    }
}

TEST_F(EvtPlayersTest, DifficultyItemsAndOneCoinConditions)
{
    GameInPlay();
    CPlayerMgr* mgr = MakePlaying(1);
    // Difficulty: a1 with one player, a2 with both.
    game->m_Difficulty = 9;
    EXPECT_EQ(1, Run("IF 321, 9, 12"));
    EXPECT_EQ(0, Run("IF 321, 10, 2"));
    mgr->m_pPlayer[1]->m_State = PLSTATE_PLAY;
    EXPECT_EQ(0, Run("IF 321, 9, 12"));
    EXPECT_EQ(1, Run("IF 321, 10, 2"));
    // Items of a kind, summed over both players.
    mgr->m_pPlayer[0]->m_Items[2] = 2;
    mgr->m_pPlayer[1]->m_Items[2] = 1;
    EXPECT_EQ(1, Run("IF 323, 2, 3"));
    EXPECT_EQ(0, Run("IF 323, 2, 4"));
    EXPECT_EQ(0, Run("IF 323, 1, 1"));
    // One coin: both players still on their first.
    mgr->m_pPlayer[0]->m_OneCoin = 1;
    mgr->m_pPlayer[1]->m_OneCoin = 0;
    EXPECT_EQ(0, Run("IF 325"));
    mgr->m_pPlayer[1]->m_OneCoin = 1;
    EXPECT_EQ(1, Run("IF 325"));
}

// The rail halts while a player counted the wide way (in his continue) is not counted
// the narrow way, and moves on when the two counts agree.
TEST_F(EvtPlayersTest, Wait275HoldsTheRailWhileAPlayerIsInHisContinue)
{
    CPlayerMgr* mgr = MakePlaying(3);
    mgr->m_pPlayer[1]->m_State = PLSTATE_CONT;
    ASSERT_NE(pPlayerMgr->GetNowPlayer(0), pPlayerMgr->GetNowPlayer(1));
    pCamCtrlMgr->m_MainWork.railSpeed = 1.0f;
    EXPECT_EQ(0, Run("WAIT 275"));
    EXPECT_EQ(0.0f, pCamCtrlMgr->m_MainWork.railSpeed);
    mgr->m_pPlayer[1]->m_State = PLSTATE_PLAY;
    EXPECT_EQ(1, Run("WAIT 275"));
    EXPECT_EQ(1.0f, pCamCtrlMgr->m_MainWork.railSpeed);
}

} // namespace
