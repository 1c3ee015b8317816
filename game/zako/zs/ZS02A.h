// The grabbing crawler, zako type 26 (CZS02AAI): it sits on a floor, wall or ceiling,
// keeps its distance from the camera by walking forward and back on its surface,
// clear of its neighbours' territories, turns its head toward the viewer, and either
// strikes one player from where it stands or leaps onto the camera, hugs and hurts
// both players and leaps back home. Killed, it drops off its surface and tumbles.
//
// Creation flag bit 24 puts it on the special surface (water): the stick ray meets
// only that material, it has motions of its own, casts no shadows, takes no drift
// back and leaves ripples, a trail and a splash. Bit 25 lowers its leaps, bars the
// grab from far off and slows the dead body's slide.
#pragma once

#include "game/zako/zs/ZakoCrawler.h"

class CZS02AAI : public CZakoCrawler {
public:
    // The surface effects.
    enum TEFFECTKIND : int { EFFECT_SPLASH = 0, EFFECT_RIPPLE = 1, EFFECT_LEAP = 2, EFFECT_TRAIL = 3 };

    CZS02AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZS02AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void Draw() override;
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

    // The strike's target while striking, else 2 (the camera's place).
    int GetTargetPlayer() const;
    // The head's turn toward the target, as node 31's callback.
    static void ZS02A_NodeCalcCallback(unsigned node, KfMatrixNNGL* m, unsigned data);
    // The yaw and pitch of the head toward `aim` (world), scaled by the weight.
    void HeadAngles(const KfVectorNNGL& aim, int* yaw, int* pitch);
    void EffectStart(TEFFECTKIND kind, unsigned offset);
    void SetWalkingMotion();
    void SetBackWalkingMotion();
    void SetWaitingMotion();

    void ZS02A_WAIT_Init();
    void ZS02A_WAIT_Exec();
    void ZS02A_WAIT_Exit();
    void ZS02A_DEAD_Init();
    void ZS02A_DEAD_Exec();
    void ZS02A_DEAD_Exit();
    void ZS02A_END_Init();
    void ZS02A_END_Exec();
    void ZS02A_DAMAGE_Init();
    void ZS02A_DAMAGE_Exec();
    void ZS02A_DAMAGE_Exit();
    void ZS02A_CATCH_BEGIN_Init();
    void ZS02A_CATCH_BEGIN_Exec();
    void ZS02A_CATCH_BEGIN_Exit();
    void ZS02A_CATCH_FLYING_Init();
    void ZS02A_CATCH_FLYING_Exec();
    void ZS02A_CATCH_FLYING_Exit();
    void ZS02A_CATCH_HUG_Init();
    void ZS02A_CATCH_HUG_Exec();
    void ZS02A_CATCH_HUG_Exit();
    void ZS02A_CATCH_GOBACK_Init();
    void ZS02A_CATCH_GOBACK_Exec();
    void ZS02A_CATCH_GOBACK_Exit();
    void ZS02A_CATCH_END_Init();
    void ZS02A_CATCH_END_Exec();
    void ZS02A_CATCH_END_Exit();
    void ZS02A_ATTACK_Init();
    void ZS02A_ATTACK_Exec();
    void ZS02A_ATTACK_Exit();

    // The wait's walk: 1 when the probe (ahead or behind) is free.
    bool MayWalk(bool forward, float distance);
    // The wait's attack choice.
    void Decide(float distance);

    // ---- Fields ----
    int32_t m_bShortArcDeath;
    int32_t m_bShortArcCatch;
    KfVectorNNGL m_Home;
    KfVectorNNGL m_FlightTarget;
    float m_SettleTimer;
    KfVectorNNGL m_DriftSum;
    KfVectorNNGL m_DriftOffset;
    float m_HoldOff;
    float m_HeadWeight;
    float m_TrailTimer;
    KfVectorNNGL m_TrailPos;
    int32_t m_Locomotion;
    int32_t m_TargetPlayerNo;
    int32_t m_SubStep;
    int32_t m_bWallHit;
    int32_t m_bSplash;
    float m_FlightArc;
    float m_ReturnArc;
};

constexpr uint32_t ZS02A_CF_SPECIAL_SURFACE = 0x1000000;
constexpr uint32_t ZS02A_CF_SHORT_ARC = 0x2000000;
constexpr float ZS02A_BODY_RADIUS = 3.0f;
constexpr int ZS02A_HEAD_NODE = 31;
// The surface effects' set (the ZN banks') and the sound of a leap off the water.
constexpr int ZS02A_EFFECT_SET = 5;
constexpr int ZS02A_SE_WATER = 0x130004;
constexpr int ZS02A_SE_STRIKE = 0x1C0004;
// Attack kinds.
constexpr int ZS02A_HUG_KIND = 13;
constexpr int ZS02A_STRIKE_KIND = 17;
enum : int32_t {
    ZS02A_LOCO_NONE = 0,
    ZS02A_LOCO_STAND = 1,
    ZS02A_LOCO_FORWARD = 2,
    ZS02A_LOCO_BACKWARD = 3,
};
