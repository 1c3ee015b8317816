// The jumping crawler, zako type 25 (CZS01AAI): it clings to a floor, wall or ceiling,
// faces the players, creeps toward them while far and backs off while near, keeping
// clear of its neighbours' territories, and on the enemy manager's permission leaps at
// a player to strike or to grab and bite, then leaps back to where it jumped from.
// Killed, it drops off its surface and tumbles down.
#pragma once

#include "game/zako/zs/ZakoCrawler.h"

class CZS01AAI : public CZakoCrawler {
public:
    CZS01AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZS01AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void Main_Extend() override;
    void GetCenterPos(KfVectorNNGL& out) override;
    void Draw_ForDebug() override {}
    int Change_WaitMode() override;
    int Change_AttackMode() override;
    int Change_DamageMode() override;
    int Change_CatchMode() override;
    int Change_Catch_failureMode() override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;
    int Change_Dead_wallMode() override;
    int Change_EndMode() override;

    void SetWaitingMotion();
    void SetWalkingMotion();
    void SetBackWalkingMotion();
    void SetHimaMotion();

    // ---- 434-447 (ZS01A.cpp) ----
    void ZS01A_WAIT_Init();
    void ZS01A_WAIT_Exec();
    void ZS01A_WAIT_Exit();
    void ZS01A_DEAD_Init();
    void ZS01A_DEAD_Exec();
    void ZS01A_DEAD_Exit();
    void ZS01A_END_Init();
    void ZS01A_END_Exec();
    void ZS01A_DAMAGE_Init();
    void ZS01A_DAMAGE_Exec();
    void ZS01A_DAMAGE_Exit();
    void ZS01A_APPEAR_HOLE_A_Init();
    void ZS01A_APPEAR_HOLE_B_Init();
    void ZS01A_APPEAR_HOLE_Exec();
    void ZS01A_APPEAR_HOLE_Exit();
    void ZS01A_APPEAR_SHUTTER_Init();
    void ZS01A_APPEAR_HALLWAY_A_Init();
    void ZS01A_APPEAR_HALLWAY_B_Init();
    void ZS01A_APPEAR_PLAIN_Exec();
    void ZS01A_APPEAR_PLAIN_Exit();
    void ZS01A_APPEAR_UP_A_Init();
    void ZS01A_APPEAR_UP_B_Init();
    void ZS01A_APPEAR_UP_C_Init();
    void ZS01A_APPEAR_UP_D_Init();
    void ZS01A_APPEAR_UP_Exec();
    void ZS01A_APPEAR_UP_Exit();
    void ZS01A_ATTACK_SOON_Init();
    void ZS01A_ATTACK_SOON_Exec();

    // ---- 448-459 (ZS01AJump.cpp) ----
    void ZS01A_ATTACK_BEGIN_Init();
    void ZS01A_ATTACK_BEGIN_Exec();
    void ZS01A_ATTACK_BEGIN_Exit();
    void ZS01A_ATTACK_FLYING_Init();
    void ZS01A_ATTACK_FLYING_Exec();
    void ZS01A_ATTACK_FLYING_Exit();
    void ZS01A_ATTACK_HUG_Init();
    void ZS01A_ATTACK_HUG_Exec();
    void ZS01A_ATTACK_HUG_Exit();
    void ZS01A_ATTACK_GOBACK_Init();
    void ZS01A_ATTACK_GOBACK_Exec();
    void ZS01A_ATTACK_GOBACK_Exit();
    void ZS01A_ATTACK_END_Init();
    void ZS01A_ATTACK_END_Exec();
    void ZS01A_ATTACK_END_Exit();
    void ZS01A_ATTACK_GOBACK_B_Init();
    void ZS01A_ATTACK_GOBACK_B_Exec();
    void ZS01A_ATTACK_END_B_Init();
    void ZS01A_CATCH_BEGIN_Init();
    void ZS01A_CATCH_BEGIN_Exec();
    void ZS01A_CATCH_BEGIN_Exit();
    void ZS01A_CATCH_FLYING_Init();
    void ZS01A_CATCH_FLYING_Exec();
    void ZS01A_CATCH_FLYING_Exit();
    void ZS01A_CATCH_HUG_Init();
    void ZS01A_CATCH_HUG_Exec();
    void ZS01A_CATCH_HUG_Exit();
    void ZS01A_CATCH_GOBACK_Init();
    void ZS01A_CATCH_GOBACK_Exec();
    void ZS01A_CATCH_GOBACK_Exit();
    void ZS01A_CATCH_END_Init();
    void ZS01A_CATCH_END_Exec();
    void ZS01A_CATCH_END_Exit();

    // Asks for the grab; a refused request hands the granted catch back.
    void StartCatch();
    // Mode 0 wait's attack choice.
    void ChooseAttack();
    // Leap position: from `from` (lifted along up, eased in over the first fifth) to
    // `to` at t, with the hop of `hop` × sin(t × 180°), downward on ceilings.
    KfVectorNNGL LeapPoint(const KfVectorNNGL& from, const KfVectorNNGL& to, float t, float hop);
    // The blend end facing the camera from the jump target, tilted toward it.
    void FacingBlendEnd();

    // ---- Fields ----
    KfVectorNNGL m_JumpStart;
    KfVectorNNGL m_JumpTarget;
    float m_SettleTimer;
    KfVectorNNGL m_DriftSum;
    KfVectorNNGL m_DriftOffset;
    int32_t m_SubStep;
    int32_t m_bWallHit;
    int32_t m_bHeavyDeath;
    int32_t m_bIdle;
    float m_HoldOff;
    int32_t m_TargetPlayerNo;
    int32_t m_JumpCount;
    int32_t m_Locomotion;
    int32_t m_bCatchPending;
    int32_t m_bStartFraction;
    int32_t m_bOptionA;  // creation flag bit 24
};

// Creation flags of the type.
constexpr uint32_t ZS01A_CF_OPTION_A = 0x1000000;
constexpr uint32_t ZS01A_CF_START_FRACTION = 0x2000000;
constexpr float ZS01A_BODY_RADIUS = 4.0f;
// Locomotion.
enum : int32_t {
    ZS01A_LOCO_NONE = 0,
    ZS01A_LOCO_STAND = 1,
    ZS01A_LOCO_FORWARD = 2,
    ZS01A_LOCO_BACKWARD = 3,
};
// The tumble of the type.
inline constexpr SCrawlerTumbleStyle ZS01A_TUMBLE = {0.036f, 0.6f, COLORDER_00, 0};
