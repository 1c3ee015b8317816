// The poster-tearing zombie, zako type 10 (CZN05AAI): a zombie with its own motion
// bank (203) whose scripted appearance tears through a poster, and that draws its
// attacks itself. Its ordinary states let go of no catch as they end.
#pragma once

#include <cstdint>

#include "game/zako/zn/ZN00A.h"

class CZN05AAI : public CZakoHumanZN {
public:
    CZN05AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN05AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_CatchMode() override;

    // ---- 229-240 ----
    void ZN05A_WAIT_Init();
    void ZN05A_WAIT_Exec();
    void ZN05A_APPROACH_Init();
    void ZN05A_APPROACH_Exec();
    void ZN05A_BACKCAMERA_Init();
    void ZN05A_BACKCAMERA_Exec();
    void ZN05A_ATTACK_Init();
    void ZN05A_ATTACK_Exec();
    void ZN05A_ATTACK_Exit();
    void ZN05A_ATTACK_WAIT_Init();
    void ZN05A_ATTACK_WAIT_Exec();
    void ZN05A_TSUKAMI_JUMP_Init();
    void ZN05A_TSUKAMI_JUMP_Exec();
    void ZN05A_TSUKAMI_JUMP_Exit();
    void ZN05A_TSUKAMI_Init();
    void ZN05A_TSUKAMI_Exec();
    void ZN05A_TSUKAMI_Exit();
    void ZN05A_RUN_Init();
    void ZN05A_RUN_Exec();
    void ZN05A_RUN_Exit();
    void ZN05A_NOMOVE_Init();
    void ZN05A_NOMOVE_Exec();  // also the EX's
    void ZN05A_NOMOVE_EX_Init();
    void ZN05A_MACHIBUSE_Init();
    void ZN05A_MACHIBUSE_Exec();
    void ZN05A_POSTERYABURI_Init();
    void ZN05A_POSTERYABURI_Exec();

    SZnBasicWords m_Words;  // the hold's phase (0, 1, then 2), the strike or bite landed
    int32_t m_StrikeKind;   // 1: the strike hurts with attack kind 3; 0: with kind 2
    float m_HitFrame;       // the frame at which the strike lands
};

// The kit of ZN05A's states for the basic zombie's steps.
extern const SZnBasicKit g_Zn05A_Kit;
