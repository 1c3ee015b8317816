// The watching zombie, zako type 3 (CZN01AAI), and its variants type 4 (CZN01ZAI) and
// type 9 (CZN04AAI), which differ only in their per-type rows: a zombie whose two
// eyeballs roll about on their own, and whose moves follow the basic zombie's with
// motions of the bank 196, its own timings and its own attack choice (the human zako's
// SetNextMode, the drawn choice in its run at the players).
#pragma once

#include <cstdint>

#include "game/zako/zn/ZN00A.h"

// The eyes' angles, in 16-bit angle units: each eye's current pitch and yaw and their
// targets; the two yaw targets are always the same.
struct SZnEyes {
    int32_t pitch[2];
    int32_t yaw[2];
    int32_t pitchTarget[2];
    int32_t yawTarget[2];
};

class CZN01AAI : public CZakoHumanZN {
public:
    CZN01AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN01AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_CatchMode() override;
    void CalcAccessory(int entry, KfMatrixNNGL* out) override;
    void Draw_Extend() override;

    // Eyes at rest, looking ahead.
    void InitEyes();
    // Eye 0 for accessory 1001, eye 1 for 1002 (any other is left alone): one integer
    // draw; three times in four each angle moves a quarter of the way to its target
    // (truncated toward 0), else three more draws set new targets and nothing moves.
    // The eye's matrix is then the head's node x T(offset) x Ry(yaw + a quarter turn)
    // x Rx(pitch).
    void CalcEyesPre(int entry, KfMatrixNNGL* out);

    // ---- 149-162 ----
    void ZN01A_WAIT_Init();
    void ZN01A_WAIT_Exec();
    void ZN01A_APPROACH_Init();
    void ZN01A_APPROACH_Exec();
    void ZN01A_BACKCAMERA_Init();
    void ZN01A_BACKCAMERA_Exec();
    void ZN01A_ATTACK_Init();
    void ZN01A_ATTACK_Exec();
    void ZN01A_ATTACK_Exit();
    void ZN01A_ATTACK_WAIT_Init();
    void ZN01A_ATTACK_WAIT_Exec();
    void ZN01A_TSUKAMI_JUMP_Init();
    void ZN01A_TSUKAMI_JUMP_Exec();
    void ZN01A_TSUKAMI_JUMP_Exit();
    void ZN01A_TSUKAMI_Init();
    void ZN01A_TSUKAMI_Exec();
    void ZN01A_TSUKAMI_Exit();
    void ZN01A_RUN_Init();
    void ZN01A_RUN_Exec();
    void ZN01A_SURPRISE_TSUKAMI_Init();
    void ZN01A_SURPRISE_TSUKAMI_Exec();
    void ZN01A_RUN_TSUKAMI_Init();
    void ZN01A_RUN_TSUKAMI_Exec();
    void ZN01A_RUN_ATTACK_Init();
    void ZN01A_RUN_ATTACK_Exec();
    void ZN01A_PETITDASH_Init();
    void ZN01A_PETITDASH_Exec();
    void ZN01A_PETITDASH_Exit();
    void ZN01A_NOMOVE_Init();
    void ZN01A_NOMOVE_Exec();
    void ZN01A_MACHIBUSE_Init();
    void ZN01A_MACHIBUSE_Exec();
    // Shared exits (the others are the human zako's: rank 1, Priority_Exit; rank 1 and
    // the guards down, NoDeath_Exit; nothing).
    void ZN01A_Release_Exit();      // release unless grabbing
    void ZN01A_RankRelease_Exit();  // rank 1, release unless grabbing
    void ZN01A_Running_Exit();      // rank 1, main motion speed 0, release unless grabbing

    SZnBasicWords m_Words;
    SZnEyes m_Eyes;
};

class CZN01ZAI : public CZN01AAI {
public:
    using CZN01AAI::CZN01AAI;
};

class CZN04AAI : public CZN01AAI {
public:
    using CZN01AAI::CZN01AAI;
};

// The kits of the watching zombie's states for the basic zombie's steps: its run
// starts pick the shared run as the basic zombie's do, except the run to a grab.
extern const SZnBasicKit g_Zn01A_Kit;
extern const SZnBasicKit g_Zn01A_GrabRunKit;
