// The threat-display zombie, zako type 14 (CZN10AAI): a big zombie that carries an
// effect bound to its body, strikes with three blows of its own, and can open with a
// threat display before it runs at the players. It never chooses a grab or a throw: it
// keeps the human zako's Run and Catch, and of the next attack it takes only a strike.
#pragma once

#include <cstdint>

#include "game/zako/zn/ZN00A.h"

class CTrunk;
class SpkCordinateObject;

class CZN10AAI : public CZakoHumanZN {
public:
    CZN10AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN10AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;

    // The body effect: stepped after the state update, closed in the post pass (both
    // skipped while paused), queued with light scene 4 while the zombie lives, and
    // deleted when it ends, when the zombie is killed and when it is destroyed.
    void MainOut_Extend() override;
    void Post() override;
    void Draw_Extend() override;
    void Kill() override;

    // ---- 277-284 ----
    void ZN10A_WAIT_Init();
    void ZN10A_WAIT_Exec();
    void ZN10A_APPROACH_Init();
    void ZN10A_APPROACH_Exec();
    void ZN10A_BACKCAMERA_Init();
    void ZN10A_BACKCAMERA_Exec();
    void ZN10A_ATTACK_Init();
    void ZN10A_ATTACK_Exec();
    void ZN10A_ATTACK_Exit();
    void ZN10A_ATTACK_WAIT_Init();
    void ZN10A_ATTACK_WAIT_Exec();
    void ZN10A_NOMOVE_Init();
    void ZN10A_NOMOVE_Exec();
    void ZN10A_MACHIBUSE_Init();
    void ZN10A_MACHIBUSE_Exec();
    void ZN10A_IKAKU_Init();
    void ZN10A_IKAKU_Exec();

    int32_t m_BlowVariant;  // 0-2 fix the next blow, then 3: every blow drawn
    int32_t m_Blow;         // the running attack's blow, 0-2
    float m_HitFrame;
    float m_WaitCountdown;  // frames before the wait decides
    int32_t m_BlowLanded;
    CTrunk* m_pTrunk;                  // null once ended, or when none was started
    SpkCordinateObject* m_pCoordinate; // binds the effect to the zombie's pose

private:
    // Mode Attack on a strike drawn for it (the permission held), else `otherwise`
    // (-1: nothing).
    void StrikeOr(int otherwise);
    void DropEffect();
};
