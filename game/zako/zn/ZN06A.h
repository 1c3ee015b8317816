// The axe thrower, zako type 11 (CZN06AAI): a zombie that comes with an axe in each
// hand, throws them at the players from scripted starts (down a staircase, out of a
// ticket gate, off an escalator, standing) and then fights as the basic zombies do,
// throwing and grabbing the players only once both hands are empty.
#pragma once

#include <cstdint>

#include "game/enemy/Missile.h"
#include "game/zako/zn/ZnCommon.h"

class CMissileAxe;

class CZN06AAI : public CZakoHumanZN {
public:
    CZN06AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN06AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void MainOut_Extend() override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_DamageMode() override;
    int Change_DeadMode() override;
    int Change_EndMode() override;

    // Releases the axe of hand `hand` (0 the first, 1 the second) at the target player.
    void ThrowAxe(int hand);
    // The axe of a hand while it is held (set, in the hand, neither dead nor removed).
    CMissileAxe* HeldAxe(int hand) const;
    // Both hands' members set, and neither.
    bool BothAxes() const { return m_Axe[0].Get() && m_Axe[1].Get(); }
    bool NoAxe() const { return !m_Axe[0].Get() && !m_Axe[1].Get(); }

    // ---- 241-256 ----
    void ZN06A_WAIT_Init();  // also ATTACK_WAIT's, NOMOVE's and RIDE_ESCALATOR's idle
    void ZN06A_WAIT_Exec();
    void ZN06A_DAMAGE_Exec();
    void ZN06A_DEAD_Init();
    void ZN06A_APPROACH_Init();
    void ZN06A_APPROACH_Exec();
    void ZN06A_BACKCAMERA_Init();
    void ZN06A_BACKCAMERA_Exec();
    void ZN06A_ATTACK_Init();
    void ZN06A_ATTACK_Exec();
    void ZN06A_ATTACK_Exit();
    void ZN06A_ATTACK_WAIT_Init();
    void ZN06A_ATTACK_WAIT_Exec();
    void ZN06A_RUN_Init();
    void ZN06A_RUN_Exec();
    void ZN06A_THROW_AXE_Init();  // 249, 250
    void ZN06A_THROW_AXE_Exec();
    void ZN06A_NOMOVE_Exec();
    void ZN06A_APPEAR_STAIRS_Init();  // 252, 253
    void ZN06A_APPEAR_STAIRS_Exec();
    void ZN06A_RIDE_ESCALATOR_Init();
    void ZN06A_RIDE_ESCALATOR_Exec();
    void ZN06A_RIDE_ESCALATOR_Exit();
    void ZN06A_APPEAR_TICKET_Init();  // 255, 256
    void ZN06A_APPEAR_TICKET_Exec();
    // Shared exits: rank 1; hit reaction back; hit reaction and walls back.
    void ZN06A_Rank_Exit();
    void ZN06A_Reaction_Exit();
    void ZN06A_Appear_Exit();

    // ---- Fields (zero before the first Init, whatever the memory held) ----
    int32_t m_bStay = 0;
    int32_t m_bCameraRelative = 0;
    CMissileHold m_Axe[2];  // the first at node 27, the second at node 38
    int32_t m_bAttackHit = 0;

private:
    // The motions by what the hands hold.
    int IdleMotion() const;
    // The band decision's tries; `staying` leaves the zako where it is when nothing is
    // granted (its attack wait).
    void BandDecision(bool staying);
    // The throw and grab tries of a zako with empty hands; 1 when one was taken.
    int ThrowOrGrab();
    // After an appearance or a throw: stand still with the stay flag, else `mode`.
    void Settle(int mode);
    // Throws each held axe whose frame of the playing motion has come.
    void Releases(const float (&frames)[2]);
    // Waits out the extra wait on `waiting`, then plays `motion`: 1 while it waits.
    int WaitThenPlay(int waiting, int motion);
};
