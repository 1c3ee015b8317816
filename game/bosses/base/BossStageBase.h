// The fight-script sequencer: a task that walks the numbered steps of a boss fight
// while the boss (an enemy task of its own) acts. It owns the step id and timer, the
// request and end flags and the pair of loop ids that tag the scenery of the current
// and the previous segment. Each stage's script derives it and overrides the step
// functions of its own stage; every other step keeps the empty base body.
#pragma once

#include <cstdint>

#include "game/bosses/base/BossStepDef.h"
#include "task/MlTask.h"

// The loop ids the scripts give their scenery.
constexpr int BOSSSTAGE_LOOP_ID_A = 320;
constexpr int BOSSSTAGE_LOOP_ID_B = 321;

class CBossStageBase : public MlTask {
public:
    explicit CBossStageBase(MlTask* parent);
    // The boss's effect data sets go with the script that loaded them.
    ~CBossStageBase() override;

    void Pre() override;
    void Main() override;
    void Draw() override;
    void Post() override;

    // The scripts' continuous per-frame work.
    virtual void PreProc() {}
    virtual void MainProc() {}
    virtual void DrawProc() {}
    virtual void PostProc() {}
    // What the boss reports and asks.
    virtual void BossAttackEnd() {}
    virtual void BossAttackCancel() = 0;
    virtual void BossCatchCancel() = 0;
    virtual int CanBossAttackCancel() = 0;
    virtual int CanBossCatchCancel() = 0;
    // A script's parameters, by id.
    virtual void GetBossStageParam(int, void*) {}
    virtual void SetBossStageParam(int, void*) {}

    // The step functions, one per step id: 1 after moving to another step (the next
    // runs in the same frame), 0 to wait for the next frame.
#define BOSS_STEP_DECLARE(id, func) virtual int func() { return 0; }
    BOSS_STEP_LIST(BOSS_STEP_DECLARE)
#undef BOSS_STEP_DECLARE

    // The step function of an id; 0 for an id outside 1 to 95, which has none.
    int CallStep(int id);
    // Moves to another step from inside a step function; returns 1 for the step's answer.
    int ChangeStep(int id);
    // The other loop id becomes current and whatever carries it goes: the scenery of
    // the segment before last, while the last segment's stays.
    void UpdateLoopID();

    int32_t m_NowLoopID = 0;
    int32_t m_OldLoopID = 0;
    int32_t m_StepID = 0;      // BOSSSTEPDEF
    int32_t m_ReqStepID = -1;  // -1: none
    float m_StepTimer = 0.0f;  // frame-step units since the step began
    int32_t m_bEnd = 0;
    int32_t m_bEndReq = 0;     // becomes the end flag in the Post phase
    int32_t m_bAttackCancelSeen = 0;
    int32_t m_bCatchCancelSeen = 0;
    int32_t m_bAttackCancelReq = 0;
    int32_t m_bCatchCancelReq = 0;
    int32_t m_bNextBlockReq = 0;

private:
    // The step that last ran away (-1 none), so that a step stuck frame after frame is
    // reported once.
    int32_t m_RunawayStep = -1;
};

// Step calls one frame allows: a chain of setup steps is far shorter, a step that
// keeps answering 1 without moving on is cut off here and goes on next frame.
constexpr int BOSSSTAGE_STEP_CALLS_MAX = BOSSSTEP_NUM;
