// The hovering and swooping flyer, zako type 32: it hovers about a point near where it
// appeared and, granted a small animal's attack, swoops along a bowed path past one of
// the players, strikes, flies on and is gone. Shot down, it tumbles to the ground.
#pragma once

#include "game/zako/zm/ZakoMiniTables.h"
#include "game/zako/zm/ZakoSmallAnimal.h"

class CZM03AAI : public CZakoSmallAnimal {
public:
    CZM03AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZM03AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_AttackMode() override;
    int Change_DeadMode() override;
    int Change_EndMode() override;
    // The hover centre: where the hovering or the swoop began.
    void GetCenterPos(KfVectorNNGL& out) override;
    // Shots pass through a flyer that has flown past.
    void ColliHitMsg(HitMsgParam* msg) override;

    // The swoop's point at time t (0 start, 1 the aim) from the hover centre to `aim`.
    KfVectorNNGL SwoopPoint(float t, const KfVectorNNGL& aim) const;

    // ---- 538-541 ----
    void ZM03A_WAIT_Init();
    void ZM03A_WAIT_Exec();
    void ZM03A_DEAD_Init();
    void ZM03A_DEAD_Exec();
    void ZM03A_END_Init();
    void ZM03A_END_Exec();
    void ZM03A_ATTACK_Init();
    void ZM03A_ATTACK_Exec();
    void ZM03A_ATTACK_Exit();

    // ---- Fields ----
    int32_t m_bPassed;
    int32_t m_TargetSide;
    KfVectorNNGL m_Velocity;
    KfVectorNNGL m_LastStep;  // old position minus new
    KfVectorNNGL m_FallVelocity;
    KfVectorNNGL m_HoverCentre;
    KfVectorNNGL m_HoverTarget;
    KfVectorNNGL m_Bend;
    float m_BendY;
    float m_Speed;
};

constexpr float ZM03A_BODY_RADIUS = 2.0f;
constexpr uint32_t ZM03A_CF_FLAT = 0x1000000;
constexpr uint32_t ZM03A_CF_LOWER = 0x2000000;
constexpr float ZM03A_BEND_Y[3] = {0.2f, 0.4f, 0.6f};  // flat, lower, otherwise
constexpr float ZM03A_BOW = 10.0f;
constexpr float ZM03A_AIM_SHORT = 7.5f;
// The swoop strikes from this time on and has flown past at the second.
constexpr float ZM03A_STRIKE_T = 1.0f;
constexpr float ZM03A_PASS_T = 1.2f;
constexpr float ZM03A_FALL_FRAMES = 90.0f;
constexpr int ZM03A_STRIKE_KIND = 17;
