// The base of the ZN zako family: a human zako that pushes the players down in a
// group (walking to a place around them, then feeding push power until they break
// free or the push turns into a beating), flinches from a shot with an additive blend
// and turns to face the shooter, and can enter the game through one of the family's
// scripted appearances: climbing over panels and railings, dropping from ceilings and
// ducts, rising from the ground, bursting out of shutters and cells, standing in a
// pose, strolling until it notices the players, or leaping from a height.
#pragma once

#include <cstdint>

#include "game/enemy/ZakoHuman.h"

class CZakoHumanZN : public CZakoHuman {
public:
    CZakoHumanZN(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZakoHumanZN() override;

    // Fails too when the reflection model could not be made.
    bool Init() override;

    void ColliHitMsg(HitMsgParam* msg) override;
    void PushDownCancelMsg(unsigned flag) override;
    int Change_PushdownMode() override;
    int Change_Pushdown_walkMode() override;
    int GetMyNextAttack() override;
    const SEnemyStateHandler* GetStateHandler(int state) override;

    // The push-down motion of the place held (a random one of places 1-4 without one).
    virtual const SMotionParam& GetPushDownInfo();
    // The interrupting flinch of a hit, and maybe a run at the players.
    virtual void SetHitBlend();

    // ---- 18 PRE_PUSHDOWN, 19 PUSHDOWN ----
    void PrePushdown_Init();
    void PrePushdown_Exec();
    void PrePushdown_Exit();
    void Pushdown_Init();
    void Pushdown_Exec();
    void Pushdown_Exit();

    // ---- The scripted appearances (20-111), a triple per group; the row of the
    // group's table is the one of the current state ----
    void Acryl2_Init();   // two-motion panel climbs
    void Acryl2_Exec();
    void Acryl1_Init();   // one-motion panel climbs
    void Acryl1_Exec();
    void Prison_Init();
    void Prison_Exec();
    void Pose_Init();
    void Pose_Exec();
    void Near_Init();     // writhing, drunk and strolling until the players come near
    void Near_Exec();
    void ShutterA_Init();
    void ShutterA_Exec();
    void ShutterB_Init();
    void ShutterB_Exec();
    void Shutter_Exit();
    void Tenjo_Init();    // the five ceiling drops share the Exec and Exit
    void Tenjo_Exec();
    void Tenjo_Exit();
    void Climb_Init();    // railings and ducts
    void Climb_Exec();
    void Climb_Exit();
    void Ground_Init();
    void Ground_Exec();
    void Ground_Exit();
    void Notice_Init();
    void Notice_Exec();
    void Yankee_Init();
    void Yankee_Exec();
    void YankeeStart_Init();
    void YankeeStart_Exec();
    void Commute_Init();
    void Commute_Exec();
    void Commute_Exit();
    void Jump_Init();
    void Jump_Exec();
    void Jump_Exit();
    void BonnetAppear_Init();
    void BonnetAppear_Exec();
    void BonnetAppear_Exit();
    void BonnetAttack_Init();
    void BonnetAttack_Exec();
    void BonnetAttack_Exit();
    // The common exit of the appearances: guards off, repel priority 1, background
    // collision, floor snap and the appearance flag restored.
    void Appear_Exit();
    // Guards off only.
    void Guards_Exit();

    // ---- Fields ----
    float m_PushTimer;       // PUSHDOWN: one push each time it runs out
    float m_PlaceTolerance;  // PRE_PUSHDOWN: 4.0 at entry, 2.5 from the second frame

protected:
    // The walk to the push-down place: 1 forward (facing the place), 0 backward
    // (facing away from it); -1 when the zako may not turn (no camera, the turn delay
    // not over, turning locked), which walks backward without turning.
    int PushWalkFacing();
};

// The handlers of the appearance states 20-111, null for any other state.
const SEnemyStateHandler* ZakoHumanZN_AppearHandler(int state);
