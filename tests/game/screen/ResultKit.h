// The evaluation's and result screen's rig: the player manager's rig (its effect
// kit's frame with "data+" banks, the simulated cabinet, the camera controller) with
// a game manager in play that is never stepped, so its stage is the test's and its
// phase shows the messages it heard. The players' counters are written into the
// players and read back through the manager's parameters, which is how the
// evaluation reads them.
#pragma once

#include "tests/game/player/PlayerMgrKit.h"

#include <array>

#include "game/frame/app/ZellRandom.h"
#include "game/player/Player.h"
#include "game/screen/ResultEval.h"

// The counters of one stage of one player.
struct ResultCounters {
    int shots = 0, hits = 0;
    int body = 0;                       // kill kind 1
    std::array<int, 4> chain = {};      // kill kinds 2-5
    int score = 0;
};

class ResultRig : public PlayerMgrRig {
protected:
    void SetUp() override
    {
        PlayerMgrRig::SetUp();
        GameInPlay();
        savedSeed_ = _zell_random_seed_int;
        const tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
        for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i)
            savedRanks_[size_t(i)] = rows[i];
    }
    void TearDown() override
    {
        _zell_random_seed_int = savedSeed_;
        RestoreRanks();
        PlayerMgrRig::TearDown();
    }

    // Players (bit 0 player 0, bit 1 player 1) in play, steady; the manager is made
    // the first time, later calls let more players join it.
    CPlayerMgr* Play(int players)
    {
        if (!pPlayerMgr)
            Make();
        for (int p = 0; p < 2; ++p)
            if ((players & (1 << p)) && pPlayerMgr->m_pPlayer[p]->m_State == PLSTATE_WAIT)
                pPlayerMgr->m_pPlayer[p]->m_State = PLSTATE_CHARAINIT;
        Frames(2);
        for (CPlayer* p : pPlayerMgr->m_pPlayer)
            p->m_ProtectTimer = 0.0f;
        return pPlayerMgr;
    }
    CPlayer* P(int player) { return pPlayerMgr->m_pPlayer[player]; }
    void SetStage(int stage) { game->m_Stage = stage; }

    // The player's counter rows as its parameters read them: parameters 9 to 14 read
    // rows 0 to 5 of a stage (score, shots, hits), kill kind k is row 6 + k.
    static constexpr int kRowScore = 0, kRowShots = 1, kRowHits = 2, kRowKill = 6;

    void SetCounters(int player, int stage, const ResultCounters& c)
    {
        int(&rows)[PLAYER_COUNTER_KINDS][PLAYER_STAGES] = P(player)->m_Counter;
        rows[kRowScore][stage] = c.score;
        rows[kRowShots][stage] = c.shots;
        rows[kRowHits][stage] = c.hits;
        rows[kRowKill + 1][stage] = c.body;
        for (int k = 0; k < 4; ++k)
            rows[kRowKill + 2 + k][stage] = c.chain[size_t(k)];
        // What the evaluation reads back.
        ASSERT_EQ(c.score, pPlayerMgr->GetPlayerParam(player, PLPARAM_STAGE_COUNTER, stage, 0));
        ASSERT_EQ(c.shots, pPlayerMgr->GetPlayerParam(player, PLPARAM_STAGE_COUNTER + 1, stage, 0));
        ASSERT_EQ(c.hits, pPlayerMgr->GetPlayerParam(player, PLPARAM_STAGE_COUNTER + 2, stage, 0));
        ASSERT_EQ(c.body, pPlayerMgr->GetPlayerParam(player, PLPARAM_STAGE_KILLS, stage, 1));
        ASSERT_EQ(c.chain[3], pPlayerMgr->GetPlayerParam(player, PLPARAM_STAGE_KILLS, stage, 5));
    }
    // Lives and grenades held, and the stored ranks of all stages.
    void SetHeld(int player, int lives, int grenades)
    {
        P(player)->m_Life = lives;
        P(player)->m_Grenades = grenades;
    }
    void SetStoredRanks(int player, const std::array<int, PLAYER_STAGES>& ranks)
    {
        for (int s = 0; s < PLAYER_STAGES; ++s)
            P(player)->m_StageRank[s] = ranks[size_t(s)];
    }
    int StoredRank(int player, int stage) { return pPlayerMgr->GetPlayerParam(player, PLPARAM_STAGE_RANK, stage, 0); }
    int StageScore(int player, int stage)
    {
        return pPlayerMgr->GetPlayerParam(player, PLPARAM_STAGE_COUNTER, stage, 0);
    }

    // The ranking rows, put back at the end.
    void RestoreRanks()
    {
        tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
        for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i)
            rows[i] = savedRanks_[size_t(i)];
    }

private:
    uint64_t savedSeed_ = 0;
    std::array<tagRANKDATA, CONFIGMGR_RANK_ROWS> savedRanks_ = {};
};
