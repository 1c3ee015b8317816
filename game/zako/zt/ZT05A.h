// The strongman zako, zako type 23 (CZT05AAI): a ZT fighter that walks up, strikes on the
// run or with a long heavy blow, jumps at the players and squeezes them, rides in on a
// car, lies in ambush, and plays the strongman scene: it lifts a stage prop (article
// 276) and holds it up for as long as other zako wait before the shutter, then lets it
// go and joins them. A zako created side-facing decides otherwise than one facing the
// camera: it strikes with the heavy blow and only asks for an attack within reach.
#pragma once

#include "game/zako/zt/ZakoHumanZT.h"

class CZT05AAI : public CZakoHumanZT {
public:
    CZT05AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZT05AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_CatchMode() override;

    // ---- 402-416 ----
    void ZT05A_WAIT_Init();
    void ZT05A_WAIT_Exec();
    void ZT05A_APPROACH_Init();
    void ZT05A_APPROACH_Exec();
    void ZT05A_BACKCAMERA_Init();
    void ZT05A_BACKCAMERA_Exec();
    void ZT05A_ATTACK_01_Init();
    void ZT05A_ATTACK_01_Exec();
    void ZT05A_ATTACK_02_Init();
    void ZT05A_ATTACK_02_Exec();
    void ZT05A_ATTACK_Exit();  // both strikes
    void ZT05A_ATTACK_WAIT_Init();
    void ZT05A_ATTACK_WAIT_Exec();
    void ZT05A_TSUKAMI_JUMP_Init();
    void ZT05A_TSUKAMI_JUMP_Exec();
    void ZT05A_TSUKAMI_JUMP_Exit();
    void ZT05A_TSUKAMI_Init();
    void ZT05A_TSUKAMI_Exec();
    void ZT05A_TSUKAMI_Exit();
    void ZT05A_NOMOVE_Init();
    void ZT05A_NOMOVE_Exec();
    void ZT05A_MACHIBUSE_Init();
    void ZT05A_MACHIBUSE_Exec();
    void ZT05A_MOVECAR_01_Init();
    void ZT05A_MOVECAR_02_Init();
    void ZT05A_MOVECAR_Exec();
    void ZT05A_KAIRIKI_START_Init();
    void ZT05A_KAIRIKI_START_Exec();
    void ZT05A_KAIRIKI_START_Exit();
    void ZT05A_KAIRIKI_LOOP_Init();
    void ZT05A_KAIRIKI_LOOP_Exec();
    void ZT05A_KAIRIKI_LOOP_Exit();
    void ZT05A_KAIRIKI_END_Init();
    void ZT05A_KAIRIKI_END_Exec();
    void ZT05A_KAIRIKI_END_Exit();

    // Created without a side-facing flag.
    bool FacesCamera() const { return m_FacingSide == 2; }

private:
    // The family's scratch words as this type's states use them.
    float& Countdown() { return m_Zt.resume; }  // the running strike's back-off, frames
    int32_t& Started() { return m_Zt.flagA; }   // the lift has begun
    int32_t& HitDone() { return m_Zt.flagB; }
    int32_t& Swing() { return m_Zt.flagC; }
    int32_t& Running() { return m_Zt.sound; }
    // Catch when LetsCatch draws yes and the manager grants a jump.
    bool TryCatch();
    bool AttackGranted();
    // The scene's states all hold the zako in place and out of the camera's centre.
    void SceneHold();
    void SceneRelease();
    // A strongman shot dead while lifting or holding still lets the prop go.
    void ReleasePropIfDead();
};
