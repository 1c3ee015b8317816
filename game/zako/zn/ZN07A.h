// The grabbing zombie, zako type 12 (CZN07AAI): it walks, waits, backs off, runs and
// strikes through the human zako's shared states with its own motions and two strike
// patterns, and runs its grab, its lynch as the group's leader and its push-down start
// as chains of named sub-states.
#pragma once

#include <cstdint>

#include "game/enemy/StateUtil.h"
#include "game/zako/zn/ZnCommon.h"

class CZN07AAI : public CZakoHumanZN {
public:
    using SubStates = StateUtil<CZN07AAI>;

    CZN07AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN07AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    float GetAttackDist() override;
    int Change_LynchMode() override;
    int Change_CatchMode() override;
    void SetNextAttackPattern() override;
    // Draws on every call: the shared idle one time in seven.
    const SMotionParam& GetWaitInfo() const override;
    const SMotionParam& GetApproachInfo() const override;
    const SMotionParam& GetBackInfo() const override;
    const SMotionParam& GetRunInfo() const override;
    const SAttackMotionParam& GetAttackInfo() const override;
    // The push-down start's records, entry 1 or 2. Not the family's push-down motion
    // (GetPushDownInfo), which the shared push-down states go on playing.
    const SMotionParam& GetPushDownStartInfo(int entry) const;

    // ---- 257-259 ----
    void ZN07A_TSUKAMI_Init();
    void ZN07A_TSUKAMI_Exec();
    void ZN07A_TSUKAMI_Exit();
    void ZN07A_LYNCH_Init();
    void ZN07A_LYNCH_Exec();
    void ZN07A_LYNCH_Exit();
    void ZN07A_PUSHDOWN_START_Init();
    void ZN07A_PUSHDOWN_START_Exec();
    void ZN07A_PUSHDOWN_START_Exit();

    // ---- Sub-states ----
    void TsukamiStart_Init();
    void TsukamiStart_Exec();
    void TsukamiStart_Exit();
    void TsukamiHit_Init();
    void TsukamiHit_Exec();
    void TsukamiHit_Exit();
    void TsukamiHitLoop_Init();
    void TsukamiHitLoop_Exec();
    void TsukamiHitAttack_Init();
    void TsukamiHitAttack_Exec();
    void TsukamiHitEnd_Init();
    void TsukamiHitEnd_Exec();
    void LynchStart_Init();
    void LynchStart_Exec();
    void LynchAttackStart_Init();
    void LynchAttackStart_Exec();
    void LynchAttackHit_Init();
    void LynchAttackHit_Exec();
    void LynchLoop_Init();
    void LynchLoop_Exec();
    void PushDownStartA_Init();
    void PushDownStartA_Exec();
    void PushDownStartB_Init();
    void PushDownStartB_Exec();

    static const SubStates::State TsukamiStart;
    static const SubStates::State TsukamiHit;
    static const SubStates::State TsukamiHitLoop;
    static const SubStates::State TsukamiHitAttack;
    static const SubStates::State TsukamiHitEnd;
    static const SubStates::State LynchStart;
    static const SubStates::State LynchAttackStart;
    static const SubStates::State LynchAttackHit;
    static const SubStates::State LynchLoop;
    static const SubStates::State PushDownStartA;
    static const SubStates::State PushDownStartB;

    // ---- Fields ----
    SAttackMotionParam m_Attack;
    int32_t m_Pattern = 0;
    // The lunge's guards went up (the first frame past 45).
    int32_t m_bLungeGuarded = 0;
    SubStates m_SubState{this};
};
