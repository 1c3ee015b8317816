// The gas-tank zombie, zako type 8 (CZN03AAI): it carries a gas tank in its hand that
// the players can shoot, an effect on its body, and a part on the body two shots break.
// It keeps its distance (55 to 60 units, 30 to 35 once it has come out of a container),
// strikes at close range and, in its two fire chains, throws fire balls at the players:
// the first chain throws one and then runs at them, the second repeats for the rest of
// its life.
#pragma once

#include <cstdint>

#include "game/enemy/Missile.h"
#include "game/zako/zn/ZnCommon.h"

class CMissileGasTank;
class CTrunk;

class CZN03AAI : public CZakoHumanZN {
public:
    CZN03AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN03AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void Post() override;
    void Kill() override;
    void Draw_Extend() override;
    void MainOut_Extend() override;
    void ColliHitMsg(HitMsgParam* msg) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_DamageMode() override;
    int Change_DominoMode() override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;
    int Change_EndMode() override;

    // Throws one fire ball now from node 38 at the target player.
    void CreateFireBall();
    // The carried tank while it lives (held, neither dead nor removed), else null.
    CMissileGasTank* Tank() const;
    // Whether the zako stands in view; the deciding states ask for their permission
    // first and test this after.
    virtual int InView();

    // ---- 199-228 ----
    void ZN03A_WAIT_Init();
    void ZN03A_WAIT_Exec();
    void ZN03A_APPROACH_Init();
    void ZN03A_APPROACH_Exec();
    void ZN03A_ATTACK_Init();
    void ZN03A_ATTACK_Exec();
    void ZN03A_ATTACK_WAIT_Init();
    void ZN03A_ATTACK_WAIT_Exec();
    void ZN03A_BACKCAMERA_Init();
    void ZN03A_BACKCAMERA_Exec();
    void ZN03A_BACKTURN_Init();
    void ZN03A_BACKTURN_Exec();
    void ZN03A_END_Init();
    void ZN03A_DAMAGE_Init();
    void ZN03A_DAMAGE_Exec();
    void ZN03A_DEAD_Init();
    void ZN03A_DEAD_BOMB_Init();
    void ZN03A_DEAD_BOMB_Exit();
    void ZN03A_DOMINO_Init();
    void ZN03A_DOMINO_Exec();
    void ZN03A_ATTACK2A_1_Init();
    void ZN03A_ATTACK2A_Exec();  // both chains' fire waits
    void ZN03A_ATTACK2A_Exit();  // also ATTACK2D_2's
    void ZN03A_ATTACK2B_1_Init();
    void ZN03A_ATTACK2B_Exec();  // both chains' wind-ups
    void ZN03A_ATTACK2B_1_Exit();
    void ZN03A_ATTACK2C_1_Init();
    void ZN03A_ATTACK2C_1_Exec();
    void ZN03A_ATTACK2A_2_Init();
    void ZN03A_ATTACK2B_2_Init();
    void ZN03A_ATTACK2B_2_Exit();
    void ZN03A_ATTACK2C_2_Init();
    void ZN03A_ATTACK2C_2_Exec();
    void ZN03A_ATTACK2C_2_Exit();
    void ZN03A_ATTACK2D_2_Init();
    void ZN03A_ATTACK2D_2_Exec();
    void ZN03A_ATTACK3A_Init();
    void ZN03A_ATTACK3A_Exec();
    void ZN03A_ATTACK3B_Init();
    void ZN03A_ATTACK3B_Exec();
    void ZN03A_RUN_Init();
    void ZN03A_RUN_Exec();
    void ZN03A_WAIT_CC_Init();
    void ZN03A_WAIT_CC_Exec();
    void ZN03A_APPROACH_CC_Init();
    void ZN03A_APPROACH_CC_Exec();
    void ZN03A_ATTACK_CC_Init();
    void ZN03A_ATTACK_CC_Exec();
    void ZN03A_ATTACK_WAIT_CC_Init();
    void ZN03A_ATTACK_WAIT_CC_Exec();
    void ZN03A_BACKCAMERA_CC_Init();
    void ZN03A_BACKCAMERA_CC_Exec();
    void ZN03A_APPEAR_CONTAINER_Init();
    void ZN03A_APPEAR_CONTAINER_Exec();
    void ZN03A_APPEAR_DASHOUT_L_Init();
    void ZN03A_APPEAR_DASHOUT_L_Exec();
    void ZN03A_APPEAR_DASHOUT_R_Init();
    void ZN03A_APPEAR_DASHOUT_R_Exec();
    void ZN03A_APPEAR_Exit();  // the three appearances'
    void ZN03A_TEKKOTSU_WAIT_Init();
    void ZN03A_TEKKOTSU_WAIT_Exec();
    // Shared exits: rank 1; the close attacks' end.
    void ZN03A_Rank_Exit();
    void ZN03A_CloseAttack_Exit();

    // ---- Fields (zero before the first Init, whatever the memory held) ----
    int32_t m_bAttackHit = 0;     // the close attack's damage step has run
    int32_t m_AttackVariant = 0;  // 1: the next attack is ATTACK3A
    float m_Part31HP = 0.0f;
    int32_t m_bFireChain1 = 0;
    int32_t m_bBackCamera = 0;    // Back retreats facing the camera
    int32_t m_bFireChain2 = 0;    // never cleared
    int32_t m_bContainer = 0;     // never cleared: the _CC states from now on
    int32_t m_bCarrying = 0;
    int32_t m_bFireBall = 0;      // a ball to throw in the throw's first run
    int32_t m_bTankDetached = 0;  // the tank's own motion link cut
    CMissileHold m_Tank;
    float m_FireWait = 0.0f;
    CTrunk* m_pCarryEffect = nullptr;
    CTrunk* m_pStateEffect = nullptr;
    float m_SoundTimer = 0.0f;    // below 0 off, else frames up to the growl
    float m_PrevDistance = 0.0f;

private:
    void ChangeOwnMotion(int motion, unsigned link, float start, float speed);
    void RandomIdle(float threshold);
    void DrawFireWait();
    void TankShootable();
    void DetachTank();
    void DeleteEffects();
    void RestartStateEffect(int effect);
    void EffectRoot(KfMatrixNNGL* out);
    // The distance band decisions shared by the plain and the container states.
    void AttackOrWait();
    int Permission();
    int MayWalkOn(float d, bool retreating);  // the container walk's test
};
