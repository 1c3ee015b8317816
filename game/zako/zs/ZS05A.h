// The warping laser crawler, zako type 29 (CZS05AAI): it carries two laser discs in its
// hands, keeps its distance from the camera on its surface, blinks out and in again at
// another place every few seconds and hurls its discs at the players; new ones come
// 30 frames into its next wait. Creation flag bit 24 lets it also warp in front of a
// player to kick; bit 25 keeps it farther off. Killed, it drops off its surface and
// tumbles while its discs fade away.
//
// The discs are tasks of their own (siblings of the crawler), held through holds that
// their deletion empties: a disc shot to pieces in the hand, or removed with every
// projectile at once, is never reached again.
#pragma once

#include "game/enemy/Missile.h"
#include "game/zako/zs/ZakoCrawler.h"

class CMissileLaser;

class CZS05AAI : public CZakoCrawler {
public:
    CZS05AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZS05AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void Main_Extend() override;
    void GetCenterPos(KfVectorNNGL& out) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    int OnEnemyMessage(int kind, int value, int extra) override;
    int Change_WaitMode() override;
    int Change_AttackMode() override;
    int Change_DamageMode() override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;
    int Change_Dead_wallMode() override;
    int Change_EndMode() override;
    void Draw_ForDebug() override {}

    // x from -1 (unseen) to 0 (shown): the discs' fade and the body's colour offset.
    void SetWarpAlpha(float x);
    // A new place for `p` (the root on entry) near one of the warp points; 1 when the
    // place kept touches the background (the search keeps its last try).
    int Warp(KfVectorNNGL& p);
    void SetWaitingMotion();
    void SetBackWalkingMotion();
    void SetWalkingMotion();
    // The head's turn toward the camera's place, as node 31's callback.
    static void NodeCalc(unsigned node, KfMatrixNNGL* m, unsigned data);
    void HeadAngles(const KfVectorNNGL& aim, int* yaw, int* pitch);

    // A disc in the hand (0 A, the left; 1 B, the right), or null.
    CMissileLaser* HeldLaser(int hand) const;
    // Hit points of the next new disc.
    int NewLaserHitPoints() const;
    // The throw speed for a throw counter.
    static float ThrowSpeed(int counter);

    void ZS05A_WAIT_Init();
    void ZS05A_WAIT_Exec();
    void ZS05A_WAIT_Exit();
    void ZS05A_ATTACK_Init();
    void ZS05A_ATTACK_Exec();
    void ZS05A_THROW_Init();
    void ZS05A_THROW_Exec();
    void ZS05A_THROW_Exit();
    void ZS05A_WARP_APPEAR_Init();
    void ZS05A_WARP_APPEAR_Exec();
    void ZS05A_WARP_KICK_Init();
    void ZS05A_WARP_KICK_Exec();
    void ZS05A_WARP_KICK_Exit();
    void ZS05A_WARP_BACK_Init();
    void ZS05A_WARP_BACK_Exec();
    void ZS05A_DEAD_Init();
    void ZS05A_DEAD_Exec();
    void ZS05A_DEAD_Exit();
    void ZS05A_END_Init();
    void ZS05A_END_Exec();
    void ZS05A_DAMAGE_Exec();
    void ZS05A_WARP_Init();
    void ZS05A_WARP_Exec();
    void ZS05A_WARP_Exit();
    void ZS05A_APPEAR_JUMP_Init();
    void ZS05A_APPEAR_JUMP_Exec();
    void Nothing() {}

    // ---- Fields ----
    KfVectorNNGL m_KickPos;
    KfVectorNNGL m_KickReturn;
    KfVectorNNGL m_WarpPoint[4];
    int32_t m_DeathVariant;
    int32_t m_SubStep;
    int32_t m_bWallHit;
    float m_HoldOff;
    int32_t m_bKicking;
    float m_KeepDistance;
    int32_t m_Locomotion;
    int32_t m_ThrowCount;
    int32_t m_WarpPhase;
    float m_WarpTimer;
    int32_t m_WarpCount;
    float m_LaserFade;
    CMissileHold m_Laser[2];
    // The entering warp's effect by task number: found only while it lives, as it
    // removes itself once its trunk ends.
    uint32_t m_AppearEffect;
    // The next attack request skips the manager's cooldown, view and nearest tests.
    int32_t m_bForced;

private:
    void MakeLasers(int hitPoints);
    void Throw(int hand);
    void KillAppearEffect();
    // One frame of a fade out (phase 1) or in (phase 2); 1 when the fade ran out.
    bool FadeStep();
};

constexpr uint32_t ZS05A_CF_KICK = 0x1000000;
constexpr uint32_t ZS05A_CF_FAR = 0x2000000;
constexpr float ZS05A_BODY_RADIUS = 4.0f;
constexpr int ZS05A_HEAD_NODE = 31;
constexpr int ZS05A_HAND_NODE[2] = {27, 38};
constexpr int ZS05A_EFFECT_SET = 29;
constexpr int ZS05A_APPEAR_ENTRY = 1;
constexpr int ZS05A_KICK_KIND = 8;
constexpr int ZS05A_WARP_TRIES = 101;
// The place no warp may come near.
constexpr float ZS05A_FORBIDDEN[3] = {340.3f, -4.0f, -47.0f};
constexpr float ZS05A_FORBIDDEN_REACH = 13.4f;
constexpr float ZS05A_WARP_MIN_MOVE = 3.0f;
enum : int32_t {
    ZS05A_PHASE_SHOWN = 0,
    ZS05A_PHASE_OUT = 1,
    ZS05A_PHASE_IN = 2,
};
