// The grabbing and throwing zako, zako type 19 (CZT01AAI): it walks up to the players,
// backs off when too close, strikes, jumps at a player and squeezes him, throws both
// players and beats them in a lynch; the scripts also bring it in through a door (with
// or without a short dash), from behind a shutter, from an ambush or standing still.
#pragma once

#include "game/zako/zt/ZakoHumanZT.h"

class CZT01AAI : public CZakoHumanZT {
public:
    CZT01AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZT01AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_ThrowMode() override;
    int Change_LynchMode() override;
    int Change_CatchMode() override;

    // ---- 317-334 ----
    void ZT01A_WAIT_Init();  // also ATTACK_WAIT's
    void ZT01A_WAIT_Exec();
    void ZT01A_WAIT_Exit();
    void ZT01A_LYNCH_Init();
    void ZT01A_LYNCH_Exec();
    void ZT01A_APPROACH_Init();
    void ZT01A_APPROACH_Exec();
    void ZT01A_BACKCAMERA_Init();
    void ZT01A_BACKCAMERA_Exec();
    void ZT01A_ATTACK_Init();
    void ZT01A_ATTACK_Exec();
    void ZT01A_ATTACK_Exit();
    void ZT01A_ATTACK_WAIT_Init();
    void ZT01A_ATTACK_WAIT_Exec();
    void ZT01A_ATTACK_WAIT_Exit();
    void ZT01A_TSUKAMI_JUMP_Init();
    void ZT01A_TSUKAMI_JUMP_Exec();
    void ZT01A_TSUKAMI_JUMP_Exit();
    void ZT01A_TSUKAMI_Init();
    void ZT01A_TSUKAMI_Exec();
    void ZT01A_TSUKAMI_Exit();
    void ZT01A_RUN_Init();
    void ZT01A_RUN_Exec();
    void ZT01A_THROW_Init();
    void ZT01A_THROW_Exec();
    void ZT01A_THROW_Exit();
    void ZT01A_RUN_TSUKAMI_Init();  // also RUN_ATTACK's
    void ZT01A_RUN_TSUKAMI_Exec();
    void ZT01A_RUN_ATTACK_Exec();
    void ZT01A_PETITDASH_DOOR_Init();
    void ZT01A_PETITDASH_DOOR_Exec();
    void ZT01A_NOMOVE_Init();
    void ZT01A_NOMOVE_Exec();
    void ZT01A_APPEAR_DOOR_LEFT_Init();
    void ZT01A_APPEAR_DOOR_LEFT_Exec();
    void ZT01A_APPEAR_DOOR_RIGHT_Init();
    void ZT01A_APPEAR_DOOR_RIGHT_Exec();
    void ZT01A_APPEAR_DOOR_Exit();
    void ZT01A_MACHIBUSE_Init();
    void ZT01A_MACHIBUSE_Exec();
    void ZT01A_SHUTTER_WAIT_UP_Init();
    void ZT01A_SHUTTER_WAIT_UP_Exec();
    void ZT01A_SHUTTER_WAIT_UP_Exit();
    void ZT01A_Running_Exit();  // RUN and the runs: rank 1, speed 0, release unless grabbing
};
