// The surfacing zombie, zako types 5 (CZN02AAI), 6 (CZN02BAI) and 7 (CZN02CAI): it rises
// out of the water or the ground in front of the players, wades toward them, stands on
// a mount until the mount arrives, climbs out of a dustbin or lies in ambush; then it
// strikes, lunges, or leaps at the camera and grabs a player. Once any water state has
// run, the modes lead to the water states for good.
//
// The three types share the behaviour and differ in their rows and in their look: each
// replaces the framework's display objects by models of its own bank whose materials
// loop a material motion, all four evaluated at one frame that motion 0's length
// governs; type 5 carries a body effect for its whole life.
#pragma once

#include <cstdint>

#include "game/zako/zn/ZN00A.h"

class CTrunk;
class HyModel;
class HyMotion;
class MlTask;

// The variant models: one display object per body part and the first extra one.
constexpr int ZN02A_VARIANT_MODELS = 4;

class CZN02AAI : public CZakoHumanZN {
public:
    CZN02AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN02AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_CatchMode() override;
    int Change_DeadMode() override;

    void Main_Extend() override;
    void Draw_Extend() override;
    void Post() override;
    void Kill() override;
    void GetCenterPos(KfVectorNNGL& out) override;

    // The attack distance of the attack kind chosen.
    float AttackDist() const;

    // ---- 163-169, 175-180 on land; 164, 165 the deaths ----
    void ZN02A_WAIT_Init();
    void ZN02A_WAIT_Exec();
    void ZN02A_DEAD_Init();
    void ZN02A_DEAD_BOMB_Init();
    void ZN02A_DEAD_BOMB_Exit();
    void ZN02A_APPROACH_Init();
    void ZN02A_APPROACH_Exec();
    void ZN02A_ATTACK_Init();
    void ZN02A_ATTACK_Exec();
    void ZN02A_ATTACK_Exit();
    void ZN02A_ATTACK_WAIT_Init();
    void ZN02A_ATTACK_WAIT_Exec();
    void ZN02A_BACKCAMERA_Init();
    void ZN02A_BACKCAMERA_Exec();
    void ZN02A_TSUKAMI_JUMP_Init();
    void ZN02A_TSUKAMI_JUMP_Exec();
    void ZN02A_TSUKAMI_JUMP_Exit();
    void ZN02A_TSUKAMI_Init();
    void ZN02A_TSUKAMI_Exec();
    void ZN02A_TSUKAMI_Exit();
    void ZN02A_RUN_Init();
    void ZN02A_RUN_Exec();
    void ZN02A_SURPRISE_TSUKAMI_Init();
    void ZN02A_SURPRISE_TSUKAMI_Exec();
    void ZN02A_RUN_TSUKAMI_Init();
    void ZN02A_RUN_TSUKAMI_Exec();
    void ZN02A_RUN_ATTACK_Init();
    void ZN02A_RUN_ATTACK_Exec();
    // ---- 170-174 in the water ----
    void ZN02A_WAIT_WATER_Init();
    void ZN02A_WAIT_WATER_Exec();
    void ZN02A_APPROACH_WATER_Init();
    void ZN02A_APPROACH_WATER_Exec();
    void ZN02A_ATTACK_WAIT_WATER_Init();
    void ZN02A_ATTACK_WAIT_WATER_Exec();
    void ZN02A_ATTACK_WATER_Init();
    void ZN02A_ATTACK_WATER_Exec();
    void ZN02A_ATTACK_WATER_Exit();
    void ZN02A_BACKCAMERA_WATER_Init();
    void ZN02A_BACKCAMERA_WATER_Exec();
    // ---- 181-198 the scripted stands and the appearances ----
    void ZN02A_NOMOVE_Init();
    void ZN02A_NOMOVE_Exec();
    void ZN02A_MACHIBUSE_Init();
    void ZN02A_MACHIBUSE_Exec();
    void ZN02A_APPEAR_SURFACE_Init();  // 183-188
    void ZN02A_APPEAR_SURFACE_Exec();
    void ZN02A_APPEAR_WATER_Init();    // 189-191
    void ZN02A_APPEAR_WATER_Exec();
    void ZN02A_APPEAR_FRONT_Init();
    void ZN02A_APPEAR_FRONT_Exec();
    void ZN02A_APPEAR_SIDE_Init();     // 193, 194
    void ZN02A_APPEAR_SIDE_Exec();
    void ZN02A_TEKKOTSU_Init();
    void ZN02A_TEKKOTSU_Exec();
    void ZN02A_TEKKOTSU_Exit();
    void ZN02A_TEKKOTSU_RUN_Init();
    void ZN02A_TEKKOTSU_RUN_Exec();
    void ZN02A_TEKKOTSU_RUN_Exit();
    void ZN02A_APPEAR_DUSTBOX_Init();
    void ZN02A_APPEAR_DUSTBOX_Exec();
    void ZN02A_APPEAR_DUSTBOX_Exit();
    void ZN02A_APPEAR_DUSTBOX_WALK_Init();
    void ZN02A_APPEAR_DUSTBOX_WALK_Exec();
    // Shared exits.
    void ZN02A_Release_Exit();        // release unless jumping
    void ZN02A_RankRelease_Exit();    // rank 1, release unless jumping
    void ZN02A_CamWeight_Exit();      // camera weight 1
    void ZN02A_Water_Exit();          // camera weight 1, rank 1
    void ZN02A_Unguarded_Exit();      // guards down, rank 1, floor and walls back

    // ---- The shared steps ----
    void IdleMotion(bool attackDelay = false);
    void ShortIdleMotion();
    void RunMotion();
    void ChooseAttackKind();
    void AttackAttempt();
    // Trunk `index` of type 5's effect set, at the draw matrix; nothing without the set.
    void TrunkStart(int index);
    void SplashSound();
    void WaitHold();
    // Kills the body effect while it plays.
    void KillBodyEffect();

    // ---- Own words ----
    SZnBasicWords m_Words;    // grab phase, action flag, held flag
    int32_t m_EffectFlag;
    MlTask* m_pBodyEffect;    // a child task, type 5 only
    CTrunk* m_pTrunk;
    KfMatrixNNGL m_TrunkMatrix;
    int32_t m_AttackKind;     // 0 strike, 2 lunge, 3 grab
    float m_AttackDelay;
    int32_t m_bWater;
    int32_t m_bNoLunge;
    float m_MatFrame;
    HyModel* m_pModel[ZN02A_VARIANT_MODELS];
    HyMotion* m_pMatMotion[ZN02A_VARIANT_MODELS];

private:
    void BuildVariantModels(int type);
    bool OwnsChild(const MlTask* task) const;
};

class CZN02BAI : public CZN02AAI {
public:
    using CZN02AAI::CZN02AAI;
};

class CZN02CAI : public CZN02AAI {
public:
    using CZN02AAI::CZN02AAI;
};
