// The shutter and door zako, zako type 22 (CZT04AAI): a fighter of the ZT family (it
// walks up, strikes, jumps at a player and squeezes him, throws the players and beats
// them in a lynch) that also carries the scripted scenes of shutters and doors: waiting
// behind a shutter and coming out, pulling a shutter down while the players shoot at it
// (which sets the stage's route branch and tells the shutter), opening or sliding doors,
// or riding along.
//
// Its walking, waiting, running, ambush and standing states are exported for the
// classes that behave alike on motions of their own (ZT06A): each takes the class's
// motions and grab (SZtFighterKit).
#pragma once

#include "game/zako/zt/ZakoHumanZT.h"

// The motions (of the type's own bank) and the jump grab of a class that runs the
// shared states.
struct SZtFighterKit {
    int16_t idle, walk, back, run;
    int32_t jumpState;  // a catch is kept when this state comes next
};
extern const SZtFighterKit g_Zt04A_Kit;

// ---- The shared states ----
void Zt04A_IdleInit(CZakoHumanZT& z, const SZtFighterKit& k);         // WAIT, ATTACK_WAIT (rank 4 there)
void Zt04A_WaitExit(CZakoHumanZT& z, const SZtFighterKit& k);         // WAIT: release unless grabbing
void Zt04A_ApproachInit(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_BackInit(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_AttackWaitInit(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_AttackWaitExit(CZakoHumanZT& z, const SZtFighterKit& k);  // rank 1, release unless grabbing
void Zt04A_RunInit(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_RunExec(CZakoHumanZT& z);
void Zt04A_RunExit(CZakoHumanZT& z, const SZtFighterKit& k);         // the runs: rank 1, speed 0, release
// RUN_TSUKAMI and RUN_ATTACK: the idle while the wait runs, then the run.
void Zt04A_RunStartInit(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_RunTsukamiExec(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_RunAttackExec(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_NoMoveInit(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_NoMoveExec(CZakoHumanZT& z);
void Zt04A_AmbushInit(CZakoHumanZT& z, const SZtFighterKit& k);
void Zt04A_AmbushExec(CZakoHumanZT& z);

class CZT04AAI : public CZakoHumanZT {
public:
    CZT04AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZT04AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_ThrowMode() override;
    int Change_LynchMode() override;
    int Change_CatchMode() override;

    // ---- 379-401 ----
    void ZT04A_WAIT_Init();
    void ZT04A_WAIT_Exec();
    void ZT04A_WAIT_Exit();
    void ZT04A_LYNCH_Init();
    void ZT04A_LYNCH_Exec();
    void ZT04A_LYNCH_Exit();
    void ZT04A_APPROACH_Init();
    void ZT04A_APPROACH_Exec();
    void ZT04A_BACKCAMERA_Init();
    void ZT04A_BACKCAMERA_Exec();
    void ZT04A_ATTACK_Init();
    void ZT04A_ATTACK_Exec();
    void ZT04A_ATTACK_Exit();
    void ZT04A_ATTACK_WAIT_Init();
    void ZT04A_ATTACK_WAIT_Exec();
    void ZT04A_ATTACK_WAIT_Exit();
    void ZT04A_TSUKAMI_JUMP_Init();
    void ZT04A_TSUKAMI_JUMP_Exec();
    void ZT04A_TSUKAMI_JUMP_Exit();
    void ZT04A_TSUKAMI_Init();
    void ZT04A_TSUKAMI_Exec();
    void ZT04A_TSUKAMI_Exit();
    void ZT04A_RUN_Init();
    void ZT04A_RUN_Exec();
    void ZT04A_Running_Exit();  // RUN and the runs
    void ZT04A_THROW_Init();
    void ZT04A_THROW_Exec();
    void ZT04A_THROW_Exit();
    void ZT04A_SHUTTER_WAIT_REL_Init();
    void ZT04A_SHUTTER_WAIT_REL_Exec();
    void ZT04A_SHUTTER_WAIT_UP_Init();
    void ZT04A_DOOR_OPEN_CLOSE_Init();
    void ZT04A_DOOR_OPEN_CLOSE_Exec();
    void ZT04A_DOOR_OPEN_OPEN_Init();
    void ZT04A_Scripted_Exit();  // the shutter and door waits: background collision, rank 1
    void ZT04A_RUN_TSUKAMI_Init();  // also RUN_ATTACK's
    void ZT04A_RUN_TSUKAMI_Exec();
    void ZT04A_RUN_ATTACK_Exec();
    void ZT04A_NOMOVE_Init();
    void ZT04A_NOMOVE_Exec();
    void ZT04A_MACHIBUSE_Init();
    void ZT04A_MACHIBUSE_Exec();
    void ZT04A_SHUTTER_WAIT_Init();
    void ZT04A_SHUTTER_WAIT_Exit();
    void ZT04A_SHUTTER_DOWN_Init();
    void ZT04A_SHUTTER_DOWN_Exec();
    void ZT04A_SHUTTER_DOWN_Exit();
    void ZT04A_DOOR_OPEN_Init();
    void ZT04A_DOOR_OPEN_Exit();
    void ZT04A_SLIDEDOOR_Init();
    void ZT04A_DRIVE_Init();
    void ZT04A_SLIDEDOOR_Exit();  // also DRIVE's
    void ZT04A_Walk_NearEnd_Exec();  // mode Walk once the motion nears its end
    void ZT04A_Nothing_Exec();

private:
    void ScriptedInit(int motion);
    void SlideInit(int motion);
};

// The shutter the pull-down works, and what it is told.
constexpr int32_t ZT04A_SHUTTER_ARTICLE = 209;
constexpr int32_t ZT04A_SHUTTER_DOWN_MESSAGE = 3;
constexpr int32_t ZT04A_SHUTTER_BROKEN_MESSAGE = 2;
// The route branch while the pull runs, and once it is done.
constexpr int32_t ZT04A_ROUTE_PULLING = 292;
constexpr int32_t ZT04A_ROUTE_PULLED = 291;
constexpr int32_t ZT04A_SE_PULLED = 331702;
constexpr int32_t ZT04A_SE_SHUTTER_LANDS = 331694;
constexpr int32_t ZT04A_SE_PULL_BROKEN = 331688;
