// The wandering and jump-biting animal, zako type 30: it runs about its home point by
// a table of turns, comes back when it strays, and, once the camera stands locked with
// it in view, turns to the player, leaps at the player's face, bites and drops back.
#pragma once

#include "game/zako/zm/ZakoMiniTables.h"
#include "game/zako/zm/ZakoSmallAnimal.h"

class CZM01AAI : public CZakoSmallAnimal {
public:
    CZM01AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZM01AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_AttackMode() override;
    int Change_DeadMode() override;
    int IsJumpAttack(KfVectorNNGL& out) override;

    // ---- 521-528 ----
    void ZM01A_WAIT_Init();
    void ZM01A_WAIT_Exec();
    void ZM01A_DEAD_Init();
    void ZM01A_DEAD_Exec();
    void ZM01A_APPEAR_A_Init();
    void ZM01A_APPEAR_A_Exec();
    void ZM01A_APPEAR_A_Exit();
    void ZM01A_ATTACK_READY_Init();
    void ZM01A_ATTACK_READY_Exec();
    void ZM01A_ATTACK_READY_Exit();
    void ZM01A_ATTACK_JUMPING_Init();
    void ZM01A_ATTACK_JUMPING_Exec();
    void ZM01A_ATTACK_Exit();  // the leap's and the bite's
    void ZM01A_ATTACK_CATCHING_Init();
    void ZM01A_ATTACK_CATCHING_Exec();
    void ZM01A_ATTACK_FALLING_Init();
    void ZM01A_ATTACK_FALLING_Exec();
    void ZM01A_ATTACK_FALLING_Exit();

    // ---- Fields ----
    KfVectorNNGL m_Home;
    KfVectorNNGL m_JumpStart;
    KfVectorNNGL m_JumpTarget;
    KfVectorNNGL m_Knock;
    int32_t m_SpinSpeed;   // 0 to 65535
    int32_t m_MoveMode;    // 1 wander, 2 turn back home, 3 run home
    SZakoMiniWander m_Rows;
    float m_Speed;
    float m_ForwardSpeed;
    float m_AppearRate;
    float m_AppearDuration;
    float m_AppearDelayLeft;
    int32_t m_bBiteVariant;
    float m_StuckTime;

private:
    // Hidden with the ground death's effect, then End.
    void Drop();
};

constexpr float ZM01A_BODY_RADIUS = 2.4f;
constexpr float ZM01A_FORWARD = 0.15f;
constexpr int ZM01A_TURN_K = 576;
constexpr float ZM01A_STRAY = 6.5f;
constexpr float ZM01A_HOME = 4.0f;
constexpr float ZM01A_FAR = 10.0f;
constexpr float ZM01A_STUCK = 12.0f;
constexpr float ZM01A_ATTACK_REACH = 10.0f;
// The leap ends this far short of the camera, takes this many frames and rises this high.
constexpr float ZM01A_LEAP_SHORT = 5.0f;
constexpr float ZM01A_LEAP_FRAMES = 40.0f;
constexpr float ZM01A_LEAP_HEIGHT = 2.5f;
constexpr int ZM01A_BITE_KIND = 14;
