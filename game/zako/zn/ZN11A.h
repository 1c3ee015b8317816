// Zombies ZN11A (zako type 15), ZN11B (16) and ZN11X (17): close relatives of the basic
// zombie, deciding as it does without its request words, with motions of their own
// bank, a strike in which they run at the players and lunge once close, a hold without
// loop counts and two scripted holding poses. ZN11B is ZN11A with the rows of type 16;
// ZN11X has those of type 17 and a strike of its own from the watching zombie's bank.
#pragma once

#include <cstdint>

#include "game/zako/zn/ZN00A.h"

class CZN11AAI : public CZakoHumanZN {
public:
    CZN11AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN11AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_CatchMode() override;

    // ---- 285-300 ----
    void ZN11A_WAIT_Init();
    void ZN11A_WAIT_Exec();
    void ZN11A_WAIT_Exit();
    void ZN11A_APPROACH_Init();
    void ZN11A_APPROACH_Exec();
    void ZN11A_BACKCAMERA_Init();
    void ZN11A_BACKCAMERA_Exec();
    void ZN11A_ATTACK_Init();
    void ZN11A_ATTACK_Exec();
    void ZN11A_ATTACK_Exit();
    void ZN11A_ATTACK_WAIT_Init();
    void ZN11A_ATTACK_WAIT_Exec();
    void ZN11A_TSUKAMI_JUMP_Init();
    void ZN11A_TSUKAMI_JUMP_Exec();
    void ZN11A_TSUKAMI_JUMP_Exit();
    void ZN11A_TSUKAMI_Init();
    void ZN11A_TSUKAMI_Exec();
    void ZN11A_TSUKAMI_Exit();
    void ZN11A_RUN_Init();
    void ZN11A_RUN_Exec();
    void ZN11A_SURPRISE_TSUKAMI_Init();
    void ZN11A_SURPRISE_TSUKAMI_Exec();
    void ZN11A_RUN_TSUKAMI_Init();  // also ZN11A_RUN_ATTACK's
    void ZN11A_RUN_TSUKAMI_Exec();
    void ZN11A_RUN_ATTACK_Exec();
    void ZN11A_PETITDASH_Init();
    void ZN11A_PETITDASH_Exec();
    void ZN11A_PETITDASH_Exit();
    void ZN11A_NOMOVE_Init();
    void ZN11A_NOMOVE_Exec();
    void ZN11A_MACHIBUSE_Init();
    void ZN11A_MACHIBUSE_Exec();
    void ZN11A_DRIVER_05_Init();
    void ZN11A_DRIVER_06_Init();
    void ZN11A_DRIVER_Exec();  // the poses hold until a script or a hit moves them
    void ZN11A_DRIVER_Exit();
    // Shared exits (the others are the human zako's, as the basic zombie's).
    void ZN11A_RankRelease_Exit();  // rank 1, release unless grabbing
    void ZN11A_Running_Exit();      // rank 1, main motion speed 0, release unless grabbing

    SZnBasicWords m_Words;
};

class CZN11BAI : public CZN11AAI {
public:
    using CZN11AAI::CZN11AAI;
};

class CZN11XAI : public CZN11AAI {
public:
    CZN11XAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN11XAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;

    // ---- 288, its own strike ----
    void ZN11X_ATTACK_Init();
    void ZN11X_ATTACK_Exec();
    void ZN11X_ATTACK_Exit();

    int32_t m_HitFlag;
};

// The kit of ZN11A's states for the basic zombie's steps.
extern const SZnBasicKit g_Zn11A_Kit;
