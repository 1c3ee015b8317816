// The basic zombie, zako type 0 (CZN00AAI) and its variants type 1 (CZN00BAI) and
// type 2 (CZN00ZAI), which differ only in their per-type rows: it walks up to the
// players, backs off when too close, strikes, grabs a player who then has a limited
// time to shake free, runs, dashes, waits in ambush, rides escalators and grabs from
// under a table, as the scripts choose through its first state and their requests.
//
// Its decisions are exported for the classes that decide as it does (ZN11A): each takes
// the class's own grab states and motions (SZnBasicKit) and the words its states keep.
#pragma once

#include <cstdint>

#include "game/zako/zn/ZnCommon.h"

// What the basic zombie's states need to know of a class that runs them.
struct SZnBasicKit {
    int32_t jumpState;  // the jump grab
    int32_t grabState;  // the hold it leads to
    int32_t idle, walk, run, leap;  // motions of the type's own bank
    float leapGuardFrame;  // past this frame of the leap shots no longer interrupt it
    // The run starts pick the shared run one time in four (one integer draw), or play
    // the own run alone.
    int32_t runPick = 1;
};

// The words of its states.
struct SZnBasicWords {
    int32_t grabPhase;  // the hold: 1, 2, then 4 (3 under a table)
    int32_t action;     // once in a state: the blow landed, the run started
    int32_t held;       // the surprise grab froze its leap (ZN11A: the lunge began)
};

class CZN00AAI : public CZakoHumanZN {
public:
    CZN00AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN00AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_CatchMode() override;
    float GetGachaLimitTime() override;
    void ReleaseCatchMsg() override;

    // ---- 126-148 ----
    void ZN00A_WAIT_Init();
    void ZN00A_WAIT_Exec();
    void ZN00A_WAIT_Exit();
    void ZN00A_APPROACH_Init();
    void ZN00A_APPROACH_Exec();
    void ZN00A_APPROACH_Exit();
    void ZN00A_BACKCAMERA_Init();
    void ZN00A_BACKCAMERA_Exec();
    void ZN00A_ATTACK_Init();
    void ZN00A_ATTACK_Exec();
    void ZN00A_ATTACK_Exit();
    void ZN00A_ATTACK_WAIT_Init();
    void ZN00A_ATTACK_WAIT_Exec();
    void ZN00A_TSUKAMI_JUMP_Init();
    void ZN00A_TSUKAMI_JUMP_Exec();
    void ZN00A_TSUKAMI_JUMP_Exit();
    void ZN00A_TSUKAMI_Init();
    void ZN00A_TSUKAMI_Exec();
    void ZN00A_TSUKAMI_Exit();
    void ZN00A_RUN_Init();
    void ZN00A_RUN_Exec();
    void ZN00A_SURPRISE_TSUKAMI_Init();
    void ZN00A_SURPRISE_TSUKAMI_Exec();
    void ZN00A_RUN_TSUKAMI_Init();  // also ZN00A_RUN_ATTACK's
    void ZN00A_RUN_TSUKAMI_Exec();
    void ZN00A_RUN_ATTACK_Exec();
    void ZN00A_RUN_ATTACK_E3_Init();
    void ZN00A_RUN_ATTACK_E3_Exec();
    void ZN00A_WAIT_AND_DASH_Init();  // 01 to 03
    void ZN00A_WAIT_AND_DASH_Exec();
    void ZN00A_PETITDASH_Init();
    void ZN00A_PETITDASH_Exec();  // also the E3's
    void ZN00A_PETITDASH_Exit();
    void ZN00A_PETITDASH_E3_Init();
    void ZN00A_NOMOVE_Init();
    void ZN00A_NOMOVE_Exec();  // also the EX's
    void ZN00A_NOMOVE_EX_Init();
    void ZN00A_MACHIBUSE_Init();
    void ZN00A_MACHIBUSE_Exec();
    void ZN00A_RIDE_ESCALATOR_Init();
    void ZN00A_RIDE_ESCALATOR_Exec();
    void ZN00A_RIDE_ESCALATOR_Exit();
    void ZN00A_TSUKAMI_UNDERTABLE_Init();
    void ZN00A_TSUKAMI_UNDERTABLE_Exec();
    void ZN00A_TSUKAMI_UNDERTABLE_Exit();
    void ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Init();
    void ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Exec();
    void ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Exit();
    // Shared exits (the others are the human zako's: rank 1, Priority_Exit; rank 1 and
    // the guards down, NoDeath_Exit; nothing).
    void ZN00A_RankRelease_Exit();  // rank 1, release unless grabbing
    void ZN00A_Running_Exit();      // rank 1, main motion speed 0, release unless grabbing

    SZnBasicWords m_Words;
    SZnRequests m_Requests;
};

class CZN00BAI : public CZN00AAI {
public:
    using CZN00AAI::CZN00AAI;
};

class CZN00ZAI : public CZN00AAI {
public:
    using CZN00AAI::CZN00AAI;
};

// ---- The basic zombie's steps, for the classes that decide as it does ----

// The kit of the basic zombie itself.
extern const SZnBasicKit g_Zn00A_Kit;

// The deciding Execs; `requests` null for a class without request words.
void Zn00A_WaitDecision(CZakoHumanZN& z, const SZnBasicKit& k, SZnRequests* requests);
// The attack band's choice is `choice` (EZnChoice).
void Zn00A_ApproachDecision(CZakoHumanZN& z, SZnRequests* requests, int choice = ZNCHOICE_NEXT);
void Zn00A_BackDecision(CZakoHumanZN& z);
void Zn00A_AttackWaitDecision(CZakoHumanZN& z, SZnRequests* requests);
// Turned toward the goal `forward` ahead of the players.
void Zn00A_RunDecision(CZakoHumanZN& z, float forward = ZN_FORWARD_WALK, int choice = ZNCHOICE_NEXT);
// The end of a leap: the hold `grabState` (level 1) when the manager lets the zombie
// hold the player, else it lets go, lowers its guards and waits.
void Zn00A_HoldOrWait(CZakoHumanZN& z, int grabState);
// The jump grab's leap: guarded past its guard frame, at its end the hold or Wait.
void Zn00A_LeapStep(CZakoHumanZN& z, const SZnBasicKit& k);
void Zn00A_LeapExit(CZakoHumanZN& z, const SZnBasicKit& k);
void Zn00A_SurpriseInit(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k);
void Zn00A_SurpriseStep(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k);
// Mode Run stored, then the idle while a wait runs, else the run.
void Zn00A_RunStart(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k);
void Zn00A_RunGrabStep(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k);
void Zn00A_RunStrikeStep(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k, int choice = ZNCHOICE_PLAIN);
// The kit's run, picked or alone (runPick).
void Zn00A_StartRun(CZakoHumanZN& z, const SZnBasicKit& k);
void Zn00A_RunningExit(CZakoHumanZN& z, const SZnBasicKit& k);
void Zn00A_PetitDashInit(CZakoHumanZN& z, int motion);
void Zn00A_PetitDashStep(CZakoHumanZN& z);
void Zn00A_StandStillStep(CZakoHumanZN& z);  // NOMOVE: walks once its wait has run
void Zn00A_AmbushStep(CZakoHumanZN& z);      // MACHIBUSE
// The last phase of a hold: the bite at its frame, then Wait at the near end, and
// from the release frame the guards down and the back turned.
void Zn00A_BiteStep(CZakoHumanZN& z, SZnBasicWords& w, float biteFrame, int biteKind, float releaseFrame,
                    int turn = ZN_TURN);
// A guarded entrance: Walk near the motion's end; above the first frame only a hit
// without a body part kills, above the second anything does.
void Zn00A_GuardedEntranceStep(CZakoHumanZN& z, float blastOnlyFrame, float unguardedFrame);
