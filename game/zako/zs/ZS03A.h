// The leaping knife zako, zako type 27 (CZS03AAI): it waits facing the screen and keeps
// its distance, glinting its knife as it comes; it attacks by leaping straight at a
// player to stab and hopping back, or, with a wall on screen beside it (creation flag
// bit 24), by leaping onto that wall and diving off it spinning. Bit 25 lowers its
// straight leap; bit 26 makes it back off farther. Killed, it tumbles like the crawlers.
#pragma once

#include <cstdint>

#include "game/enemy/ZakoHumanZN.h"
#include "system/IzCollision.h"

// One side probe: its segment, where it met the background and whether that is on
// screen.
struct TSIDECOLIINFO {
    IzCollisionLine line;
    KfVectorNNGL hitPos;
    KfVectorNNGL hitNormal;
    int32_t bHit;
    int32_t bOnScreen;
    int32_t reserved;
};

class CZS03AAI : public CZakoHumanZN {
public:
    CZS03AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZS03AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    void Draw_ForDebug() override {}
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_BackMode() override;
    int Change_AttackMode() override;
    int Change_DamageMode() override;
    int Change_DeadMode() override;
    int Change_EndMode() override;

    // 0 none, 1 the left wall, 2 the right; both usable: a KfRandomI(2) draw.
    int IsCanSideJump();
    TSIDECOLIINFO* GetSideJumpInfo();
    int GetSpinningMotionDir() const;
    int GetKnifeKanKanEffectNo() const;
    void UpdateFrontVector(KfVectorNNGL* out) const;
    void CheckSideCollision(TSIDECOLIINFO* info);

    void ZS03A_WAIT_Init();
    void ZS03A_WAIT_Exec();
    void ZS03A_DEAD_Init();
    void ZS03A_DEAD_Exec();
    void ZS03A_END_Init();
    void ZS03A_END_Exec();
    void ZS03A_DAMAGE_Init();
    void ZS03A_DAMAGE_Exec();
    void ZS03A_APPROACH_Init();
    void ZS03A_APPROACH_Exec();
    void ZS03A_STANDBACK_Init();
    void ZS03A_STANDBACK_Exec();
    void ZS03A_ATTACK_A_BEGIN_Init();
    void ZS03A_ATTACK_A_BEGIN_Exec();
    void ZS03A_ATTACK_A_BEGIN_Exit();
    void ZS03A_ATTACK_A_JUMPING_Init();
    void ZS03A_ATTACK_A_JUMPING_Exec();
    void ZS03A_ATTACK_A_HUG_Init();
    void ZS03A_ATTACK_A_HUG_Exec();
    void ZS03A_ATTACK_A_GOBACK_Init();
    void ZS03A_ATTACK_A_GOBACK_Exec();
    void ZS03A_ATTACK_A_GOBACK_Exit();
    void ZS03A_ATTACK_A_END_Init();
    void ZS03A_ATTACK_A_END_Exec();
    void ZS03A_APPEAR_UP_Init();
    void ZS03A_APPEAR_UP_Exec();
    void ZS03A_SPINNING_BEGIN_Init();
    void ZS03A_SPINNING_BEGIN_Exec();
    void ZS03A_SPINNING_BEGIN_Exit();
    void ZS03A_SPINNING_JUMPING_Init();
    void ZS03A_SPINNING_JUMPING_Exec();
    void ZS03A_SPINNING_JUMPING_Exit();
    void ZS03A_SPINNING_WALLLANDING_Init();
    void ZS03A_SPINNING_WALLLANDING_Exec();
    void ZS03A_SPINNING_WALLLANDING_Exit();
    void ZS03A_SPINNING_SPIN_Init();
    void ZS03A_SPINNING_SPIN_Exec();
    void ZS03A_SPINNING_GOBACK_Init();
    void ZS03A_SPINNING_GOBACK_Exec();
    void ZS03A_SPINNING_END_Init();
    void ZS03A_SPINNING_END_Exec();
    void BgColiOn() { m_bBgColi = 1; }
    void CamWeightReset() { m_CamWeight = 1.0f; }
    void Nothing() {}

    // ---- Fields ----
    int32_t m_bFarBackOff;
    float m_BackOffDistance;
    int32_t m_DeathVariant;
    int32_t m_DamageBlendSlot;
    float m_NextSpinSe;
    KfVectorNNGL m_JumpTarget;
    KfVectorNNGL m_WallPoint;
    KfVectorNNGL m_JumpStart;
    KfVectorNNGL m_MoveDir;
    KfVectorNNGL m_TumbleFront;
    KfVectorNNGL m_ProbeCentre;
    KfVectorNNGL m_ProbeLeft;
    KfVectorNNGL m_ProbeRight;
    TSIDECOLIINFO m_Side[2];
    int32_t m_SpinSide;
    IzCollisionLine m_GroundProbe;
    IzCollisionLine m_TravelLine;
    int32_t m_bSideJump;
    int32_t m_bLowLeap;
    int32_t m_Phase;
    int32_t m_bWallHit;
    float m_LeapHeight;
    float m_ReturnHop;

private:
    // A random player's place pulled 20 toward the camera's look-at point.
    KfVectorNNGL LeapTarget();
    // The return hop of both attacks.
    void HopBack(float frames);
    // The landing of both attacks, `lift` above the jump start.
    void Land(int motion, float start, float lift);
    void PlayOnce(int motion, unsigned link, float start, int bank);
};

constexpr uint32_t ZS03A_CF_SIDE_JUMP = 0x1000000;
constexpr uint32_t ZS03A_CF_LOW_LEAP = 0x2000000;
constexpr uint32_t ZS03A_CF_FAR_BACK_OFF = 0x4000000;
constexpr int ZS03A_EFFECT_SET = 27;
constexpr int ZS03A_LANDING_SET = 10;
constexpr int ZS03A_STAB_KIND = 6;
constexpr int ZS03A_SPIN_KIND[2] = {8, 7};  // spin side 1, the other
constexpr int ZS03A_SE_SPIN = 1900545;
constexpr int ZS03A_SE_DEAD = 1900546;
constexpr int ZS03A_SE_DAMAGE = 1900548;
constexpr int ZS03A_SE_LAND = 76539;
