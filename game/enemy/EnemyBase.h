// The base of every enemy: a task of the tree, a hittable character and an animated
// model at once. It owns what all enemies share: the two-level behaviour machine (a
// mode chosen by what the enemy should do, a state that does it), the timers, the root
// position with its height offset and yaw, deferred placement, creation from a
// creation record with the per-type tables, turning, root motion, mounts and the
// drawing frame. Behaviour classes add handlers only.
//
// State handlers are reached by state number through handler sets: a class that
// implements states overrides GetStateHandler with the set of its own group(s) and
// falls back to its base class's answer; a state no class answers for runs the default
// handlers (Init and Exit do nothing, Exec asks for mode 0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/enemy/EnemyStateDef.h"
#include "game/enemy/EnemyTables.h"
#include "game/enemy/motion/MotionUnion.h"
#include "game/player/collision/CharaColli.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"
#include "task/MlTask.h"

// The creation record of every enemy: seventeen 32-bit words.
struct SEnemyCreateParam {
    int32_t m_EventId;
    int32_t m_Type;
    int32_t m_InitState;   // ENEMYSTATEDEF
    uint32_t m_CreateFlag;
    float m_Pos[3];
    int32_t m_Rot[3];      // 16-bit angle units
    float m_AppearDelay;   // added when positive
    float m_DrawDelay;     // life time before the enemy is drawn and can be hurt
    float m_VerticalStart; // the motion controller's first-motion frame offset
    float m_TurnDelay;     // life time before the enemy turns
    int32_t m_MountId;     // with create flag 0x40
    int32_t m_MountNo;
    int32_t m_Spare;
};
static_assert(sizeof(SEnemyCreateParam) == 68);

// Create flags.
enum : uint32_t {
    ENEMY_CF_NO_CATCH = 0x1,
    ENEMY_CF_MAY_THROW = 0x2,
    ENEMY_CF_HIDDEN = 0x4,
    ENEMY_CF_NO_DASH = 0x8,
    ENEMY_CF_ALT_GRAB = 0x10,
    ENEMY_CF_SAIGOMADE = 0x20,
    ENEMY_CF_MOUNT = 0x40,
    ENEMY_CF_SHUTTER_TEST = 0x80,
    ENEMY_CF_BEFORE_SHUTTER = 0x100,
    ENEMY_CF_NO_SHADOW = 0x200,
    ENEMY_CF_MIRROR = 0x800,
    ENEMY_CF_MOUNT_ALIGHT_AT_END = 0x1000,
    ENEMY_CF_WADE = 0x2000,
    ENEMY_CF_MOUNT_FOLLOW_ROT = 0x4000,
    ENEMY_CF_SIDE_0 = 0x8000,
    ENEMY_CF_SIDE_1 = 0x10000,
};

// Task status bit: drawing enabled (set by the constructor).
constexpr uint32_t ENEMY_TASK_DRAW_ENABLE = 0x20000000u;

class CEnemyBase;
class HyModel;
class HyMotion;

// A display object over a new model that shares `source`'s geometry and animates its
// own copy of the materials by `motion`; the model is handed out in `model`. Null, with
// nothing kept, when the source, its model or the motion is missing or a part fails.
HyObject3D* Enemy_NewMaterialObject(HyObject3D* source, HyMotion* motion, HyModel** model);
using EnemyStateFunc = void (CEnemyBase::*)();

// One state's handlers; a null entry runs the default handler.
struct SEnemyStateHandler {
    EnemyStateFunc Init;
    EnemyStateFunc Exec;
    EnemyStateFunc Exit;
};

// A class's handlers of the consecutive states first .. first + count - 1.
struct SEnemyStateSet {
    int32_t first;
    int32_t count;
    const SEnemyStateHandler* handlers;
};

// One row of a class's state table as the class writes it: the state and the class's
// own handlers, so that a search for a state's name finds its handlers.
// EnemyStateRows_Span checks a table against the state enumeration at compile time
// (in a static_assert); EnemyStateHandlers_Of makes from it the records the state
// machine runs (a conversion to the base class's member pointers, which the compiler
// does not do in a constant expression).
template <class C>
struct SEnemyStateFuncs {
    void (C::*Init)();
    void (C::*Exec)();
    void (C::*Exit)();
};
template <class C>
struct SEnemyStateRow {
    int32_t state;
    SEnemyStateFuncs<C> funcs;
};

// True when the rows are the states first .. last in order, one row each: a row's
// place is then its state's offset from first.
template <class C, std::size_t N>
constexpr bool EnemyStateRows_Span(const SEnemyStateRow<C> (&rows)[N], int32_t first, int32_t last)
{
    if (int64_t(N) != int64_t(last) - first + 1)
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].state != first + int32_t(i))
            return false;
    return true;
}

template <class C, std::size_t N>
std::array<SEnemyStateHandler, N> EnemyStateHandlers_Of(const SEnemyStateRow<C> (&rows)[N])
{
    std::array<SEnemyStateHandler, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = {static_cast<EnemyStateFunc>(rows[i].funcs.Init), static_cast<EnemyStateFunc>(rows[i].funcs.Exec),
                  static_cast<EnemyStateFunc>(rows[i].funcs.Exit)};
    return out;
}

const SEnemyStateHandler* EnemyStateSet_Find(const SEnemyStateSet& set, int state);

// The seat of a mount the enemy rides.
struct SEnemyMount {
    int32_t m_bRide;
    int32_t m_MountId;
    int32_t m_MountNo;
    KfMatrixNNGL m_Matrix;
    KfVectorNNGL m_RelPos;
    KfRotationWIN m_RelRot;
    float m_RideTime;
    int32_t m_bReach;
    int32_t m_bAlightAtEnd;
    int32_t m_bFollowRot;
};

// A body drawn from a table of models, one after another.
struct SEnemyPatAnim {
    HyObject3D* m_pSaved;  // display object 0 before the animation
    int32_t m_bEnable;
    HyObject3D** m_pTable;
    int32_t m_Frame;
    int32_t m_FrameNum;
    float m_Fraction;
    float m_Speed;          // frames a frame step
};

// The task part of an enemy. The motion controller, a base of the enemy too, has
// frame steps named Pre and Main of its own (returning int), so no class below may
// declare those names: the task's Pre and Main run the enemy's EnemyPre and EnemyMain,
// which the zako and boss bases override in their place.
class CEnemyTask : public MlTask {
public:
    explicit CEnemyTask(MlTask* parent) : MlTask(parent) {}
    void Pre() final { EnemyPre(); }
    void Main() final { EnemyMain(); }
    virtual void EnemyPre() {}
    virtual void EnemyMain() {}
};

class CEnemyBase : public CEnemyTask, public CCharaCollision, public CMotionUnion {
public:
    CEnemyBase(MlTask* parent, const SEnemyCreateParam* param);
    ~CEnemyBase() override;

    // The second step of creation, run by the enemy manager before it hands the
    // enemy out: a class whose construction can fail (a model it must make) answers
    // false here and the manager deletes it. An object must never destroy itself in
    // its constructor, since the manager stores what the constructor returns.
    virtual bool Init() { return true; }

    // Task steps.
    void EnemyPre() override;
    void EnemyMain() override;
    void MainOut() override;
    void Draw() override;
    void Kill() override;

    virtual void RunState();
    virtual void RotateVector(KfVectorNNGL* v);
    virtual int CreateDispObj();
    virtual void Draw_Extend() {}
    virtual float PlusHP(float hp) { return hp; }
    virtual void Main_Extend() {}
    virtual void MainOut_Extend() {}
    virtual int IsDeleteOK() { return 1; }
    virtual float GetAttackDist() { return m_AttackDist; }
    virtual float GetGachaLimitTime() { return m_GachaLimitTime; }
    virtual void GetPos(KfVectorNNGL& out);
    virtual void GetCenterPos(KfVectorNNGL& out);
    virtual void GetCenterPosForLynch(KfVectorNNGL& out);
    virtual void SetPos(KfVectorNNGL& v, unsigned keepHeight = 0);
    virtual void SetPosQuick(KfVectorNNGL& v);
    virtual void RotateNodeVector(KfVectorNNGL& v);
    int ChangeMotion(int motion, unsigned link = 0, float start = 0.0f, float speed = 1.0f, int bank = -1,
                     unsigned noRemap = 0) override;
    virtual float GetDistance();
    virtual float GetDistanceToTarget(const KfVectorNNGL* p);
    virtual int GetNearestPlayer();
    virtual int ConvertPlusRot(int step);
    virtual int IsInScreen(float radius);
    // Node queries in world space.
    void GetNodePos(KfVectorNNGL& out, int node) override;
    void GetPrevNodePos(KfVectorNNGL& out, int node) override;
    void GetNodePosByFrameNo(KfVectorNNGL& out, int node, float frame) override;
    virtual void GetEndNodePos(KfVectorNNGL& out, int node);
    void GetNodeMatrix(KfMatrixNNGL& out, int node) override;
    void GetPrevNodeMatrix(KfMatrixNNGL& out, int node) override;
    int Approach() override;
    void FirstApproach(const KfVectorNNGL* v) override;
    virtual int SetState(int state, int level);
    virtual int GetNodeName(int) { return -1; }
    virtual int GetBloodLevel(int) { return 1; }
    virtual void ReleaseCatchMsg() {}
    virtual void PushDownCancelMsg(unsigned) {}
    virtual int CalcCollisionMatrix();
    virtual int CalcDrawMatrix();
    virtual void CalcMatrix(KfMatrixNNGL& out);
    virtual void SetCapsule();
    virtual int OnEnemyMessage(int, int, int) { return 1; }

    // Hits and damage (EnemyHit.cpp). A hit reaches the enemy through its collision's
    // receiver: blood and the hit sound for a shot on a part; the zako and bosses
    // weigh the damage first.
    void ColliHitMsg(HitMsgParam* msg) override;
    // The base forwards to SetSpecialDamage with amount 1.0 and no points; the
    // factor has no effect.
    virtual void SetDamage(HitMsgParam* msg, float factor);
    // Damage by a fixed amount with the points credited (the bosses override it).
    virtual void SetSpecialDamage(HitMsgParam* msg, float amount, int points);
    // HP grows by the amount, never past the maximum.
    void SetHeal(float amount);
    // Lets go of a caught player: the catching and jumping words cleared and the
    // manager's direct catch cancelled.
    void ReleaseCatch();

    // Mode-change operations, one per mode 0 to 17; the base refuses each.
    virtual int Change_WaitMode() { return 0; }
    virtual int Change_WalkMode() { return 0; }
    virtual int Change_RunMode() { return 0; }
    virtual int Change_BackMode() { return 0; }
    virtual int Change_Attack_waitMode() { return 0; }
    virtual int Change_AttackMode() { return 0; }
    virtual int Change_DamageMode() { return 0; }
    virtual int Change_PushdownMode() { return 0; }
    virtual int Change_Pushdown_walkMode() { return 0; }
    virtual int Change_ThrowMode() { return 0; }
    virtual int Change_LynchMode() { return 0; }
    virtual int Change_CatchMode() { return 0; }
    virtual int Change_Catch_failureMode() { return 0; }
    virtual int Change_DominoMode() { return 0; }
    virtual int Change_DeadMode() { return 0; }
    virtual int Change_Dead_bombMode() { return 0; }
    virtual int Change_Dead_wallMode() { return 0; }
    virtual int Change_EndMode() { return 0; }

    // The handlers of a state number, or null for the defaults.
    virtual const SEnemyStateHandler* GetStateHandler(int) { return nullptr; }
    void State_DefaultInit() {}
    int State_DefaultExec() { return SetMode(ENEMYMODE_Wait); }
    void State_DefaultExit() {}

    // The machine.
    int SetMode(int mode);
    void ReverseMyMode();
    void Switch_Init();
    void Switch_Exec();
    void Switch_Exit();
    void Vanish();
    int DrawCheck();
    void DrawBefore();
    void DrawAfter();

    // Placement.
    void GetBasePos(KfVectorNNGL& out);
    void GetBasePosQuick(KfVectorNNGL& out);
    void SetBasePos(KfVectorNNGL& v);
    void SetBasePosQuick(KfVectorNNGL& v);
    int GetInfoToPlayer(KfRotationWIN& rot, float& dist);
    int IsFrontCamera(int halfAngle, unsigned strict);

    // Turning; 1 when the enemy faces its goal after the call.
    int TurnToPlayer(int step, int offset);
    int TurnToInvertCamera(int step, int offset);
    int TurnToTarget(const KfVectorNNGL* target, int step, int offset);
    int TurnToPlayerForward(int step, int offset, float factor);

    // Mounts.
    void MountInit();
    int MountRideRequest(int id, int seat, uint32_t flags);
    void MountExec();
    void MountAlight();

    // Decisions.
    int LetsCatch();
    int LetsAngry();
    int LetsThrow();
    int CanThrowChara();
    int IsSaigomade();
    int GetPushDownPos(KfVectorNNGL& out);
    float GetPushDownWeight();

    void PatAnimInitialize();
    void PatAnimProcess();

    // ---- Fields ----
    IzCollisionCapsule m_Capsule;
    KfMatrixNNGL m_CollisionMatrix;
    KfMatrixNNGL m_DrawMatrix;
    int32_t m_bReaction;
    float m_DrawFade;
    float m_ColorAdd[3];
    float m_DeadTimer;
    int32_t m_bDeadFade;
    int32_t m_ModelBank;         // the motion object's bank
    int32_t m_PartsTable;        // -1 none
    float m_AppearDelay;
    float m_DrawDelay;
    float m_TurnDelay;
    int32_t m_bTurnLock;
    float m_AttackCoolDown;
    int32_t m_bVanishReq;
    int32_t m_bStateStart;
    int32_t m_WallCheck[2];
    KfVectorNNGL m_WallVec;
    float m_LastDamage;
    int32_t m_TargetPlayer;
    SEnemyMount m_Mount;
    KfVectorNNGL m_RootMotion;
    int32_t m_bBeforeShutter;
    int32_t m_bShutterTest;
    int32_t m_ShutterOpened;
    int32_t m_bSaigomade;
    SEnemyPatAnim m_PatAnim;
    KfVectorNNGL m_PendingPos;
    int32_t m_bPosPending;
    int32_t m_bPendingKeepHeight;
    int32_t m_bAltGrab;
    int32_t m_EventId;
    int32_t m_Type;
    int32_t m_Category;
    float m_HP;
    float m_MaxHP;
    int32_t m_bCenterFromPos;
    const SDamageTblRow* m_pDamageTbl;
    float m_CatchRate;
    float m_DashRate;
    float m_ThrowRate;
    int32_t m_GaugeClass;
    float m_CatchFactor;
    float m_GachaLimitTime;
    KfVectorNNGL m_Pos;          // the root position: the enemy's feet
    KfVectorNNGL m_PrevPos;      // the root position at the start of Main
    float m_MoveDist;
    float m_HeightOffset;
    int32_t m_State;
    int32_t m_ReqState;
    int32_t m_PrevState;
    int32_t m_ReqLevel;
    int32_t m_Reserved0;
    float m_LifeTimer;
    float m_StateTimer;
    KfRotationWIN m_Rot;         // y is the yaw
    int32_t m_bDamageEnable;
    int32_t m_bNoDeadByShot;
    int32_t m_bNoDead;
    int32_t m_bAttack;
    int32_t m_bCatching;
    int32_t m_bJumping;
    int32_t m_bPushDown;
    int32_t m_PushDownPlace;     // -1 none, else 0 to 2
    int32_t m_bPushDownAttack;
    float m_PushDownWeightFactor;
    int32_t m_bDomino;
    int32_t m_bCanKnockOver;
    int32_t m_bMayThrow;
    int32_t m_LynchSlot;
    int32_t m_Reserved1;
    float m_KnockOverLock;
    int32_t m_bNoCatch;
    int32_t m_bPushDownMark;
    float m_CamWeight;
    int32_t m_RepelPriority;
    int32_t m_bFirstApproach;
    int32_t m_bHidden;
    int32_t m_bRepel;
    int32_t m_MgrSlot;
    float m_AttackDist;
    int32_t m_Voice[4];
    int32_t m_BloodLevel;
    int32_t m_FacingSide;        // 0 or 1 side-facing, 2 facing the players
    int32_t m_DeadEffect;
    int32_t m_bGameScene;        // 1 render environment 5, 0 environment 4
    int32_t m_Mode;
    int32_t m_PrevMode;
    int32_t m_ModeAccepted;

protected:
    // Makes `target` the object the matrix shots are sized for and that is drawn: the
    // old target's callbacks go, the shots are made anew for the new model. A class
    // that replaces display object 0 after construction hands it over through here.
    void SetUpPoseTarget(HyObject3D* target);

private:
    int TurnStep(int goal, int step);
    int MayTurn() const;
    void UpdateHeightOffset();
    void NodeToWorld(KfVectorNNGL& out, KfVectorNNGL v, const KfVectorNNGL& root);
    void NodeMatrixToWorld(KfMatrixNNGL& out, int node, int previous);
};

// The push-down places: entry 0 the reference point, 1 and 2 the places.
struct SDownPos {
    float x, y, z;
    int32_t priority;
};
extern const SDownPos DownPosTbl[3];
