// The fight script of the stage-6 boss. It stays in its first step and decides each
// time the boss is back in its empty state what comes next: a wait, the cry, a normal
// attack (never the same kind twice in a row) or a turn that carries the camera to a
// neighbouring arena position while the boss turns to face it; the last attack of a
// phase once the boss's life is low. Each phase begins on the event script's next-block
// request; the end of phase A goes back through event variable 2, the end of phase B
// through the sequencer's end flag.
#pragma once

#include "game/bosses/base/BossStageBase.h"
#include "game/bosses/stage6/St6Camera.h"
#include "game/enemy/StateUtil.h"

namespace NBossStage06 {

constexpr int EFFECT_BANK = 187;
constexpr float SHOT_LENGTH = 1200.0f;
constexpr float SHOT_LENGTH_NORMAL = 300.0f;

class CBossStage_St6;

// What differs between the phases.
class CBossStage_St6_Phase {
public:
    explicit CBossStage_St6_Phase(CBossStage_St6* script) : m_pScript(script) {}
    virtual ~CBossStage_St6_Phase() = default;
    virtual void Event_LastAttack() = 0;
    virtual void Event_NormalAttack() = 0;
    virtual float GetLastAttackHp() = 0;
    virtual void Event_BossTurnLeft() = 0;
    virtual void Event_BossTurnRight() = 0;
    virtual void Event_BossCry() = 0;

    CBossStage_St6* m_pScript;

protected:
    // The next normal attack's kind, 0 to 2, never the last one's.
    int NextNormalKind();
};

class CBossStage_St6_Phase01 : public CBossStage_St6_Phase {
public:
    using CBossStage_St6_Phase::CBossStage_St6_Phase;
    void Event_LastAttack() override;
    void Event_NormalAttack() override;
    float GetLastAttackHp() override { return 120.0f; }
    void Event_BossTurnLeft() override;
    void Event_BossTurnRight() override;
    void Event_BossCry() override;
};

class CBossStage_St6_Phase02 : public CBossStage_St6_Phase {
public:
    using CBossStage_St6_Phase::CBossStage_St6_Phase;
    void Event_LastAttack() override;
    void Event_NormalAttack() override;
    float GetLastAttackHp() override { return 80.0f; }
    void Event_BossTurnLeft() override;
    void Event_BossTurnRight() override;
    void Event_BossCry() override;
};

enum ETurn : int { TURN_LEFT = 0, TURN_RIGHT = 1 };

class CBossStage_St6 : public CBossStageBase {
public:
    explicit CBossStage_St6(MlTask* parent);
    ~CBossStage_St6() override;

    static CBossStage_St6* m_pCurrent;

    void MainProc() override;
    void BossAttackEnd() override { m_AttackEnded = 1; }
    void BossAttackCancel() override;
    void BossCatchCancel() override { m_bCatchCancelReq = 1; }
    int CanBossAttackCancel() override { return 1; }
    int CanBossCatchCancel() override { return 1; }
    int ST06_INIT_func() override { return 0; }
    int ST06_PHASE01_func() override { return 0; }
    int ST06_PHASE02_func() override { return 0; }
    void BossAttackReset();

    // Events: requests of the main machine's next state.
    void Event_Cry();
    void Event_TurnLeft();
    void Event_TurnRight();
    void Event_WaitReset();
    void Event_IceRockRight();
    void Event_IceRockLeft();
    void Event_IceRockDouble();
    void Event_Axe();
    void Event_DragonOneLeft();
    void Event_DragonOneRight();
    void Event_DragonSix();
    void Event_DragonDouble();
    void Event_DragonBig();
    void Event_Lump();
    void Event_Dead();
    void Event_NormalAttack() { m_pPhase->Event_NormalAttack(); }
    void Event_LastAttack() { m_pPhase->Event_LastAttack(); }
    void Event_BossTurnLeft() { m_pPhase->Event_BossTurnLeft(); }
    void Event_BossTurnRight() { m_pPhase->Event_BossTurnRight(); }
    void Event_PhaseNext();
    void Event_Phase01();
    void Event_Phase02();
    void Event_End();

    void SetNextState();
    bool IsLastAttack() const;

    // Main machine states.
    void Wait_Init();
    void Wait_Exec();
    void WaitReset_Exec();
    void Cry_Init();
    void Cry_Exec();
    void TurnRight_Init() { TurnInit(TURN_RIGHT); }
    void TurnLeft_Init() { TurnInit(TURN_LEFT); }
    void TurnExec();
    void TurnExit() { m_TurnState.EndState(); }
    void IceRockRight_Init();
    void IceRockLeft_Init();
    void IceRockDouble_Init();
    void Axe_Init();
    void DragonOneLeft_Init();
    void DragonOneRight_Init();
    void DragonSix_Init();
    void DefaultAttackExec();
    void DragonDouble_Init();
    void DragonDouble_Exec();
    void DragonBig_Init();
    void DragonBig_Exec();
    void Lump_Init();
    void Lump_Exec();
    void Dead_Init();
    // Turn machine states.
    void TurnCamera_Init();
    void TurnCamera_Exec();
    void TurnBoss_Init();
    void TurnBoss_Exec();

    using Machine = StateUtil<CBossStage_St6>;
    static const Machine::State Wait, WaitReset, Cry, TurnRight, TurnLeft, IceRockRight, IceRockLeft,
        IceRockDouble, Axe, DragonOneLeft, DragonOneRight, DragonSix, DragonDouble, DragonBig, Lump, Dead;
    static const Machine::State TurnCamera, TurnBoss;

    int32_t m_Phase = 2;
    CBossStage_St6_Phase* m_pPhase = nullptr;
    CBossStage_St6_Phase01 m_Phase01;
    CBossStage_St6_Phase02 m_Phase02;
    Machine m_State;
    CCamera m_Camera;
    int32_t m_CryPending = 1;
    int32_t m_LastNormalAttack = 0;
    int32_t m_NormalAttackNext = 1;
    float m_WaitTimer = 0.0f;
    int32_t m_AttackEnded = 0;
    Machine m_TurnState;
    float m_TurnTimer = 0.0f;
    ETurn m_TurnDirection = TURN_LEFT;

private:
    void PhaseInit();
    void TurnInit(ETurn turn);
    // The exec of an attack the camera follows on motions of its own.
    void FollowedAttackExec(void (CCamera::*cancel)(), void (CCamera::*second)());
};

} // namespace NBossStage06

// The boss manager's constructor of stage type 5.
CBossStageBase* BossStage6_Create(MlTask* parent);
