// The last boss: a winged giant in the middle of the stage-6 arena. It does nothing
// of its own accord: the fight script puts it at once into one of its numbered states
// (a wait, a cry, a turn toward one of the four arena positions, an attack, a death)
// and waits until it is back in its empty state. Each of the fight's two phases gives
// it its own model, life and attack set. Shots on its weak point hurt it, a kick of its
// hit swings and a pain voice at a time; shots on the attackers it sends out drain the
// cancel gauge of the running attack.
#pragma once

#include <cstdint>

#include "game/bosses/base/BossBase.h"
#include "game/effect/Effect.h"
#include "game/enemy/EnemyStateDef.h"
#include "game/enemy/StateUtil.h"
#include "game/enemy/motion/MotionUnion.h"
#include "game/enemy/motion/SwingJoint.h"
#include "game/player/WeaponBase.h"
#include "kf_varn/KfTypes.h"

class CAvpDiamante;
class CAxe;
class CLumpBig;
class HyModel;
class HyMotion;

constexpr int ST6BOSS_TYPE = 38;
constexpr int ST6BOSS_BANK = 187;
constexpr int ST6BOSS_SE_PACKAGE = 13;
constexpr int ST6BOSS_WEAK_PART = 6;
constexpr int ST6BOSS_WEAPONS = 10;
constexpr int ST6BOSS_SWINGS = 5;
constexpr int ST6BOSS_BREATH_ITEM = 102;
constexpr int ST6BOSS_DEFAULT_TARGET_NODE = 41;
// The node whose rotation turns the boss, and the node held against that turn.
constexpr int ST6BOSS_ROOT_NODE = 1;
constexpr int ST6BOSS_STILL_NODE = 80;
// The wings: eight chains of four lagging bones each.
constexpr int ST6BOSS_WINGS = 8;
constexpr int ST6BOSS_WING_BONES = 4;

constexpr int ST6BOSS_SE(int cue) { return (ST6BOSS_SE_PACKAGE << 16) | cue; }

// The players and difficulty the tables are indexed by: players 1 with both in game,
// else 0; difficulty 0 to 15 (0 outside).
struct SSt6GameInfo {
    int players;
    int difficulty;
};
SSt6GameInfo St6Boss_GameInfo();

// Damage of one weak-point shot.
float St6Boss_DifficultDamage(int players, int difficulty);
// The cancel gauge of attack kind 0 to 7 (axe, lump, ice rock from one hand or both,
// one, two, six or the big dragon).
float St6Boss_CancelValue(int kind, int players, int difficulty);
// The boss's yaw facing arena position `pos` (wrapped).
int St6Boss_TurnAngle(int pos);
// Bank 187's material motion and 3D object of phase 0 (A) or 1 (B).
int St6Boss_MaterialItem(int phase);
int St6Boss_ModelObject(int phase);
// Node and follow rate of bone `bone` of wing chain `chain` in phase 0 or 1.
struct SSt6WingBone {
    int node;
    float rate;
};
SSt6WingBone St6Boss_WingBone(int phase, int chain, int bone);
// The damage level of a hit part: 3 an explosion, 2 the weak point, 0 any other part.
int St6Boss_NodeLevel(int part);
// A wing node answers a shot with a sound of its own.
bool St6Boss_IsWingNode(int part);

class CST6BOSSAI : public CBossBase, public IVehicleMatrixShot {
public:
    struct DefaultInfo {
        int32_t phaseEffect1, phaseEffect2, hitEffect, cancelLimit;
    };

    CST6BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CST6BOSSAI() override;

    static CST6BOSSAI* m_pCurrent;

    // Task and enemy frame.
    void MainOut() override;
    void Draw() override;
    // The material motion at its frame and the boss's effects.
    void Draw_Extend() override;
    void Post() override;
    void Kill() override;
    KfMatrixNNGL* VehicleGetMatrix() override { return &m_DrawMatrix; }
    KfMatrixNNGL* VehicleGetMatrixShot() override;

    // The effect of the running attack on the boss's nodes, from the fight's effect set;
    // nothing without one.
    void BodyEffectStart(int trunk);
    void BodyEffectEnd() { m_BodyEffect.End(); }
    void RunState() override;
    void Main_Extend() override;
    void GetCenterPos(KfVectorNNGL& out) override;
    int Approach() override;
    // Takes node 1's rotation out of the pose as the frame's root rotation (what a turn
    // adds to the yaw) and holds node 80 still against its yaw.
    void EditPostureShotMaster(HyPostureShot* shot) override;
    int SetState(int state, int level) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    void SetCapsule() override;
    int ChangeMotion2(const SMotionParam& param) override;
    // The hit swings' nodes get the bone callback.
    void SetUserCallBack() override;
    const SEnemyStateHandler* GetStateHandler(int state) override;

    // The script's commands: each puts the boss into its state at once, or does
    // nothing when a stronger request waits.
    void Phase01();
    void Phase02();
    void Wait_A();
    void Cry_A();
    void Turn_A_Right();
    void Turn_A_Left();
    void IceRock_Left();
    void IceRock_Right();
    void IceRock_Double();
    void Axe();
    void Lump();
    void Dead_A();
    void Wait_B();
    void Cry_B();
    void Turn_B_Right();
    void Turn_B_Left();
    void Dragon_One_Right();
    void Dragon_One_Left();
    void Dragon_Double();
    void Dragon_Six();
    void Dragon_Big();
    void Dead_B();

    int IsEmpty() const { return m_State == ST6BOSS_Empty ? 1 : 0; }

    // The point the fight camera aims at.
    void CameraTargetSetGlobal(const KfVectorNNGL& point);
    void CameraTargetSetNode(int node, const KfVectorNNGL& offset);
    void CameraTargetSetDefault();

    // The cancel gauge of the running attack.
    void CancelDamage(float x);
    int CancelIsSuccess() const { return m_CancelHp > 0.0f ? 0 : 1; }
    void CancelSuccess() { ++m_CancelCount; }
    int CancelIsImpossible() const { return m_CancelCount >= m_pDefaultInfo->cancelLimit ? 1 : 0; }
    void CancelStart(float value);
    void CancelEnd();
    void CancelInit();
    // The cancel gauge of attack kind 0 to 7 for this game, 500 once cancels are over.
    float AttackCancelValue(int kind) const;

    void IceRockReached() { ++m_IceRockReached; }

    void PhaseInit(int phase);
    // The phase's model with its material motion becomes the boss's display object and
    // pose target; when it cannot be made the boss keeps none and draws nothing.
    void MaterialMotionInit(int phase);
    // The phase's wing chains on the motion part (the old ones deleted); each bone
    // takes its rest pose from the first pose built after WingInit.
    void WingSetUp(int phase);
    void WingInit();
    void WingExit();
    void SetNextMode_Empty();
    void SetNextMode_Wait();

    // Breathing.
    void BreathNormal();
    void BreathDamage();
    void BreathDead();

    // Hits.
    void DamageSwingAdd();
    void DamageSeRequest();

    // The numbered states.
    void Nothing() {}
    void Phase01_Init() { PhaseInit(0); }
    void Phase02_Init() { PhaseInit(1); }
    void ToEmpty_Exec() { SetNextMode_Empty(); }
    void Empty_Init();
    void Wait_A_Init();
    void Wait_B_Init();
    void CryInit(int motion, int cue);
    void Cry_A_Init();
    void Cry_A_Exit();
    void Cry_B_Init();
    void Cry_B_Exit();
    void Cry_Exec();
    void Turn_A_Right_Init() { TurnStart(76, 1); }
    void Turn_A_Left_Init() { TurnStart(75, -1); }
    void Turn_B_Right_Init() { TurnStart(99, 1); }
    void Turn_B_Left_Init() { TurnStart(98, -1); }
    void Turn_Exec();
    void Action_Exit() { m_ActionState.EndState(); }
    void Attack_Exec();
    void Damage_A_Init();
    void Damage_B_Left_Init();
    void Damage_B_Right_Init();
    void Damage_Exec();
    void Damage_Exit() { m_CameraTargetOn = 0; }
    void Dead_A_Init() { DeadStart(74, 0x1, 297.0f); }
    void Dead_B_Init() { DeadStart(97, 0x21, 525.0f); }
    void Dead_Exec() { m_ActionState.Exec(); }
    void Dead_Exit();

    // The named steps.
    void Turn_Init() { m_Turning = 1; }
    void Turn_StepExec();
    void Turn_Exit() { m_Turning = 0; }
    void DeadStep_Init();
    void DeadStep_Exec();
    void Dying_Exit() { m_Dying = 0; }
    void DeadEnd_Init();
    void BreathNormal_Init();
    void BreathNormal_Exec();
    void BreathDamage_Init();
    void BreathDamage_Exec();
    void BreathDead_Init();
    void BreathDead_Exec();
    void BreathDead_Exit();
    void BreathEnd_Init();

    using Steps = StateUtil<CST6BOSSAI>;
    static const Steps::State TurnStep, DeadStep, DeadEndStep;
    static const Steps::State BreathNormalStep, BreathDamageStep, BreathDeadStep, BreathEndStep;

    const DefaultInfo* m_pDefaultInfo;
    int32_t m_Phase;
    int32_t m_WingNum;
    CFollowTail* m_pWings;
    HyMotion* m_pMatMotion;
    HyModel* m_pMatModel;
    float m_MatFrame, m_MatSpeed;
    int32_t m_Turning;
    KfRotationWIN m_PrevRootRot, m_RootRot;
    float m_SwingWait;
    CSinSwing m_Swing[ST6BOSS_SWINGS];
    float m_DamageSeWait;
    int32_t m_DamageSeIndex;
    int32_t m_DamageSeOn;
    CWeaponList m_Weapon;
    int32_t m_DragonLanded;
    int32_t m_IceRockReached;
    int32_t m_CancelCount;
    float m_CancelValue;
    int32_t m_ArenaPos;
    int32_t m_Dying;
    int32_t m_CameraTargetMode;
    int32_t m_CameraTargetOn;
    int32_t m_CameraTargetNode;
    KfVectorNNGL m_CameraTarget;
    int32_t m_SeHandle1, m_SeHandle2;
    Steps m_ActionState;
    float m_ActionTimer;
    int32_t m_ActionFlag;
    CMotionPlay m_MotionPlay;
    int32_t m_BreathSlot;
    float m_BreathTimer, m_BreathSpeed;
    Steps m_BreathState;
    CEffect m_BodyEffect;
    CEffect m_PhaseEffect1, m_PhaseEffect2;
    int32_t m_Requests = 0; // requests accepted, to tell one the Exec made

    // ---- The attacks ----
    struct SIceRockRoot {
        int32_t hand, root;
    };
    struct SDragonOneInfo2 {
        int32_t kind;
        float delay;
    };
    static constexpr int DRAGONS = 11;

    // The fight's effect set (the boss manager's slot 0), null without one.
    static CAvpDiamante* GetDiamante();
    // A trunk of the effect set once at a copy of the matrix, under the boss.
    void CreateEffectTask(int trunk, const KfMatrixNNGL& m);
    // A throw of ice rocks from hand 0 (node 12) or 1 (node 49) along root 0 to 3.
    void IceRockCreate(int hand, int root, float hp);
    // Live attackers; each one's Destroy; each one's KillTask, its entry emptied.
    int AttackersLeft() const { return m_Weapon.Count(); }
    void AttackersDestroy() { m_Weapon.DestroyWeapons(); }
    void AttackersKill();
    // A cancel: counted, reported to the fight script, and the damage reaction (none
    // for 0).
    void AttackCancel(int reaction);
    // A landed attack: reported, the cancel count cleared, both players hurt.
    void AttackLanded(int kind);
    // The six dragons' kinds and delays for the next draws of the integer stream.
    static void DragonSixDraw(SDragonOneInfo2 out[6]);

    void IceRock_Left_Init();
    void IceRock_Right_Init();
    void IceRock_Double_Init();
    void IceRock_Double_Exec();
    void IceRock_Exit();
    void Axe_Init();
    void Axe_Exec();
    void Axe_Exit();
    void Lump_Init();
    void Lump_Exit();
    void Dragon_One_Right_Init();
    void Dragon_One_Left_Init();
    void Dragon_Double_Init();
    void Dragon_Six_Init();
    void Dragon_Big_Init();
    void DragonOne_Exit();

    void IceRockStart_Init() { m_ActionTimer = 0.0f; }
    void IceRockStart_Exec();
    void IceRockAttack_Init();
    void IceRockAttack_Exec();
    void IceRockAttack_Exit();
    void IceRockGacha_Init();
    void IceRockGacha_Exec();
    void IceRockGacha_Exit();
    void IceRockEnd_Init();
    void IceRockEnd_Exec();
    void AxeStart_Init();
    void AxeStart_Exec();
    void AxeAttack_Init();
    void AxeAttack_Exec();
    void AxeAttack_Exit() { CancelEnd(); }
    void AxeEnd_Init();
    void AxeEnd_Exec();
    void AxeEnd_Exit();
    void AxeMotionEnd_Init() { m_ActionTimer = 0.0f; }
    void AxeMotionEnd_Exec();
    void LumpStart_Init();
    void LumpStart_Exec();
    void LumpGather_Init();
    void LumpGather_Exec();
    void LumpGather_Exit();
    void LumpFall_Init();
    void LumpFall_Exec();
    void LumpFall_Exit();
    void LumpEnd_Exec();
    void DragonOneStart_Init();
    void DragonOneStart_Exec();
    void DragonOneStart_Exit();
    void DragonOneAttack_Init();
    void DragonOneAttack_Exec();
    void DragonOneAttack_Exit();
    void DragonOneEnd_Init();
    void DragonOneEnd_Exec();

    static const Steps::State IceRockStartStep, IceRockAttackStep, IceRockGachaStep, IceRockEndStep;
    static const Steps::State AxeStartStep, AxeAttackStep, AxeEndStep, AxeMotionEndStep;
    static const Steps::State LumpStartStep, LumpGatherStep, LumpFallStep, LumpEndStep;
    static const Steps::State DragonOneStartStep, DragonOneAttackStep, DragonOneEndStep;

    float m_IceRockStartWait = 0.0f;
    float m_IceRockCancel = 0.0f;
    const SIceRockRoot* m_pIceRockRoots = nullptr;
    int32_t m_IceRockRootNum = 0;
    float m_IceRockCameraStart = 0.0f;
    SDragonOneInfo2 m_DragonAttack[DRAGONS] = {};
    int32_t m_DragonAttackNum = 0;
    float m_DragonGroundFrame = 0.0f;
    float m_DragonStartWait = 0.0f;
    int32_t m_DragonDamageState = 0;
    float m_DragonCancel = 0.0f;
    float m_DragonEndWait = 0.0f;
    int32_t m_DragonGroundSe = 0, m_DragonAttackSe = 0;
    CAxe* m_pAxe = nullptr;
    CLumpBig* m_pLumpBig = nullptr;
    CEffect m_GachaEffect;
    float m_GachaPower = 0.0f;
    float m_LastSwingRate = 0.0f;

private:
    void IceRock_Init(const SIceRockRoot* roots, int count, float startWait, const SMotionParam* motions, int trunk,
                      float cameraStart, float cancel);
    void DragonOne_Init(const SDragonOneInfo2* list, int count, float groundFrame, float startWait, int damageState,
                        float cancel, const SMotionParam* motions, int trunk, float endWait, int groundSe,
                        int attackSe);

public:

private:
    bool Switcher(int state);
    void Play(int motion, unsigned link, int loopCount);
    void TurnStart(int motion, int dir);
    void DeadStart(int motion, int cue, float timer);
    void BreathStart(float speed, bool randomStart);
    void SetBreathSpeed(float speed);
    void HandOver();
};

// The model callback of the live boss: nodes 43 (about Y, then Z), 41, 5 and 6 (about Z)
// turned by the five hit swings in that order; a wing node (its value 1 + chain x 4 +
// bone) takes its bone's result matrix.
void St6Boss_BoneCallback(unsigned node, KfMatrixNNGL* matrix, unsigned data);

// The enemy manager's constructor of kind 38.
CBossBase* St6Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);

// The fight script's queries: 1 when no boss lives or it stands in its empty state;
// the boss offers a camera target.
int St6BossAI_IsEmpty();
int St6BossAI_CameraTargetIsEnable();

// The boss's reports to the fight script: its life is gone; its death has played out.
// Each reaches the receiver the live script installs, and nothing without one.
struct SSt6BossReports {
    void (*dead)();
    void (*end)();
};
SSt6BossReports St6Boss_SetReports(SSt6BossReports reports);
void BossStage_St6_Dead();
void BossStage_St6_End();
