// The small animal on the stage-2 lift, zako type 31: it keeps its place in the lift's
// space, so it rides along as the lift moves, scurries between the lift floor's check
// points with pauses now and then, and leaps at the player when the enemy manager
// grants it. Its body is a flip-book of sixty models, and sixty more for the hit body.
#pragma once

#include "game/zako/zm/ZakoMiniTables.h"
#include "game/zako/zm/ZakoSmallAnimal.h"

class CZM02AAI : public CZakoSmallAnimal {
public:
    CZM02AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZM02AAI() override;

    // Fails when a flip-book model could not be made.
    bool Init() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_AttackMode() override;
    int Change_DeadMode() override;
    int Change_EndMode() override;

    void TranslateNorimonoVector(KfVectorNNGL& v, unsigned dir) override;
    void GetCenterPos(KfVectorNNGL& out) override;
    float GetDistance() override;
    float GetDistanceToTarget(const KfVectorNNGL* target) override;
    int CalcCollisionMatrix() override;
    int CalcDrawMatrix() override;
    int IsJumpAttack(KfVectorNNGL& out) override;

    // Chooses the next point to run to: from the nearest check point on along its
    // links (four times in five), somewhere within the chosen point's radius.
    void DecideNextMovePoint();
    // The check point nearest the root, by x and z.
    int NearestCheckPoint() const;

    // ---- 529-537 ----
    void ZM02A_WAIT_Init();
    void ZM02A_WAIT_Exec();
    void ZM02A_DEAD_Init();
    void ZM02A_DEAD_Exec();
    void ZM02A_END_Init();
    void ZM02A_APPEAR_Init();
    void ZM02A_APPEAR_JUMP_Init();
    void ZM02A_APPEAR_Exec();  // both appearances
    void ZM02A_APPEAR_Exit();
    void ZM02A_APPEAR_JUMP_Exit();
    void ZM02A_ATTACK_READY_Init();
    void ZM02A_ATTACK_READY_Exec();
    void ZM02A_ATTACK_Exit();  // the turn's, the leap's and the bite's
    void ZM02A_ATTACK_JUMPING_Init();
    void ZM02A_ATTACK_JUMPING_Exec();
    void ZM02A_ATTACK_CATCHING_Init();
    void ZM02A_ATTACK_CATCHING_Exec();
    void ZM02A_ATTACK_FALLING_Init();
    void ZM02A_ATTACK_FALLING_Exec();
    void ZM02A_ATTACK_FALLING_Exit();

    // ---- Fields ----
    KfVectorNNGL m_MovePoint;
    KfVectorNNGL m_JumpStart;
    KfVectorNNGL m_JumpTarget;
    KfVectorNNGL m_Knock;
    int32_t m_MoveMode;  // 1 wander, 3 turn toward the move point, 4 run to it
    SZakoMiniWander m_Rows;
    float m_Speed;
    float m_ForwardSpeed;
    float m_MoveTimer;   // also the appearances' timer
    float m_PauseTime;
    float m_StuckTime;
    int32_t m_ExtraYaw;
    int32_t m_Spin;
    float m_JumpLength;
    float m_JumpDuration;
    float m_JumpHeight;
    int32_t m_LandedCount;
    HyObject3D* m_pBody[ZM02A_FLIP_MODELS];

private:
    void FlipBook(int first, float speed);
    void AppearInit(int motion);
    void BuildMatrix(KfMatrixNNGL* out);
};

constexpr float ZM02A_BODY_RADIUS = 2.4f;
constexpr float ZM02A_FORWARD = 0.3f;
constexpr int ZM02A_TURN_K = 768;
constexpr float ZM02A_REACHED = 2.5f;
constexpr float ZM02A_LOST = 8.0f;
constexpr float ZM02A_LEAP_SHORT = 7.5f;
constexpr int ZM02A_BITE_KIND = 17;
