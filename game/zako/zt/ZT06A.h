// The warping zako, zako type 24 (CZT06AAI): it walks, waits, runs, lies in ambush and
// stands like ZT04A on motions of its own, strikes with one of two blows, jumps at a
// player and squeezes him, throws the players into a lynch, and enters the game by
// materialising: hidden (or fully faded) until its creation record's wait has run,
// then fading in over 90 frames, once with its warp effect.
#pragma once

#include "game/zako/zt/ZakoHumanZT.h"

class CZT06AAI : public CZakoHumanZT {
public:
    CZT06AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZT06AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    // 2 for a kill in region 3, 0 for a blast, else 1.
    int GetFinishDmgType(int region) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_ThrowMode() override;
    int Change_LynchMode() override;
    int Change_CatchMode() override;

    // ---- 417-433 ----
    void ZT06A_WAIT_Init();
    void ZT06A_WAIT_Exec();
    void ZT06A_WAIT_Exit();
    void ZT06A_LYNCH_Init();
    void ZT06A_LYNCH_Exec();
    void ZT06A_APPROACH_Init();
    void ZT06A_APPROACH_Exec();
    void ZT06A_BACKCAMERA_Init();
    void ZT06A_BACKCAMERA_Exec();
    void ZT06A_ATTACK_01_Init();
    void ZT06A_ATTACK_01_Exec();
    void ZT06A_ATTACK_02_Init();
    void ZT06A_ATTACK_02_Exec();
    void ZT06A_ATTACK_Exit();  // both blows
    void ZT06A_ATTACK_WAIT_Init();
    void ZT06A_ATTACK_WAIT_Exec();
    void ZT06A_ATTACK_WAIT_Exit();
    void ZT06A_TSUKAMI_JUMP_Init();
    void ZT06A_TSUKAMI_JUMP_Exec();
    void ZT06A_TSUKAMI_JUMP_Exit();
    void ZT06A_TSUKAMI_Init();
    void ZT06A_TSUKAMI_Exec();
    void ZT06A_TSUKAMI_Exit();
    void ZT06A_RUN_Init();
    void ZT06A_RUN_Exec();
    void ZT06A_Running_Exit();
    void ZT06A_THROW_Init();
    void ZT06A_THROW_Exec();
    void ZT06A_THROW_Exit();
    void ZT06A_RUN_TSUKAMI_Init();  // also RUN_ATTACK's
    void ZT06A_RUN_TSUKAMI_Exec();
    void ZT06A_RUN_ATTACK_Exec();
    void ZT06A_NOMOVE_Init();
    void ZT06A_NOMOVE_Exec();
    void ZT06A_MACHIBUSE_Init();
    void ZT06A_MACHIBUSE_Exec();
    void ZT06A_WARP_Init();
    void ZT06A_WARP_Exec();
    void ZT06A_WARP_Exit();
    void ZT06A_WARP_APPROACH_Init();
    void ZT06A_WARP_APPROACH_Exec();
    void ZT06A_WARP_APPROACH_Exit();

private:
    // The fade of the warps once their wait has run; Walk when it is complete. True
    // from the wait on.
    bool WarpFade();
};

// The second blow's stride swings at once beyond this distance, else after 36 frames.
constexpr float ZT06A_SWING_DISTANCE = 22.5f;
constexpr float ZT06A_SWING_WAIT = 36.0f;
constexpr float ZT06A_STRIDE_SPEED = 1.25f;
