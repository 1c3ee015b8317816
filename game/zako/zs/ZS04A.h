// The hovering attacker, zako type 28 (CZS04AAI): it floats about a home point by a
// velocity of its own (lift, drag, steering), keeps clear of walls and floors, swoops
// at the players along a curved route to strike, wobbles back, enters the stage-4
// scenes through appearance motions and falls to the ground when it dies. Each of its
// main states runs a chain of named sub-states.
#pragma once

#include <cstdint>
#include <type_traits>

#include "game/enemy/StateUtil.h"
#include "game/enemy/ZakoHumanZN.h"
#include "game/enemy/motion/SwingJoint.h"
#include "game/zako/zs/ZS04ATables.h"

constexpr int ZS04A_INFO_COUNT = 40;
constexpr int ZS04A_ROUTE_POINTS = 10;

// One value of the tuning table: a float, or an int at indices 0 and 26.
union UZs04AInfo {
    float f;
    int32_t i;
};
static_assert(sizeof(UZs04AInfo) == 4);

static_assert(ZS04A_ROUTE_POINTS == std::extent_v<decltype(SMovePoint::point)>);

// Eight local route points placed by `m` as points 1-8, point 0 and 9 doubling the
// ends so that the curve has its neighbours there; lengths from point 1.
void Zs04A_BuildRoute(SMovePoint& route, const KfVectorNNGL (&local)[8], const KfMatrixNNGL& m);
// The route's length, 0 for an empty route.
float Zs04A_RouteLength(const SMovePoint& route);
// The point `distance` along the route: point 1 before it, the last point past its
// end, between, the Catmull-Rom curve of the segment (its start when shorter than 0.001).
void Zs04A_RouteSample(const SMovePoint& route, float distance, KfVectorNNGL& out);

// One frame of the velocity model. Physics: on the ground no vertical speed and a
// friction, in the air gravity; then drag. Steering: gravity cancelled by `lift`, the
// velocity turned toward `target` by at most `accel` x step. Then the speed cap.
struct SZs04AMove {
    int physics, steering, onGround;
    float friction, drag, lift, accel, maxSpeed;
};
void Zs04A_MoveVelocity(KfVectorNNGL& velocity, const KfVectorNNGL& target, const SZs04AMove& m, float step);

class CZS04AAI : public CZakoHumanZN {
public:
    using SubStates = StateUtil<CZS04AAI>;

    enum EMove : int32_t { MOVE_NORMAL, MOVE_FALL, MOVE_MOTION };

    // One row of the drift table.
    struct SWalkInfo {
        float dir[3];
        int32_t start, loop, end;
        int32_t side;
    };

    static const UZs04AInfo DefaultInfo[ZS04A_INFO_COUNT];
    static const SWalkInfo WalkInfoTbl[6];
    static const KfVectorNNGL attackRoot_Two[8];
    static const KfVectorNNGL attackRoot_Rot[8];
    static const SMotionParam damageDefault, damageRight, damageLeft, damageA, damageB, damageC;
    // The reaction of a hit part.
    static const SMotionParam& InfoOfPart(int part);

    CZS04AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZS04AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void RunState() override;
    void GetCenterPos(KfVectorNNGL& out) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    int CalcCollisionMatrix() override;
    int CalcDrawMatrix() override;
    void CalcMatrix(KfMatrixNNGL& out) override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;
    int Change_EndMode() override;
    int GetMyNextAttack() override;
    int ColiCheckFloor() override;
    int ColiCheckWall() override;

    void StateSetNext();
    void MoveRequestNoTurn(const KfVectorNNGL& point, float limit);
    void SyncHipRotY();
    void GetLocalVel(KfVectorNNGL& out);
    void Move();
    void SetMove(EMove setting);

    float F(int index) const { return m_Info[index].f; }
    int32_t I(int index) const { return m_Info[index].i; }

    // ---- Appearances (488-496) ----
    void AppearInit(const SMotionParam& motion, int next);
    void AppearExec();
    void AppearExit();
    void SetInfo_ZS04A_APPEAR_ST4();
    void ZS04A_APPEAR_Init();
    void ZS04A_APPEAR_BS_L_Init();
    void ZS04A_APPEAR_BS_R_Init();
    void ZS04A_APPEAR_SC05_00_L_Init();
    void ZS04A_APPEAR_SC05_00_R_Init();
    void ZS04A_APPEAR_SC05_01_A_Init();
    void ZS04A_APPEAR_SC05_01_B_Init();
    void ZS04A_APPEAR_SC02_00_Init();
    void ZS04A_APPEAR_END_Init();
    void ZS04A_APPEAR_END_Exec();
    // ---- Deaths and end (497-499) ----
    void ZS04A_DEAD_Init();
    void ZS04A_DEAD_BOMB_Init();
    void ZS04A_DEAD_Exec();
    void ZS04A_DEAD_Exit();
    void ZS04A_END_Init();
    // ---- 500-504 ----
    void ZS04A_WAIT_Init();
    void ZS04A_WAIT_Exec();
    void ZS04A_ATTACK_Init();
    void ZS04A_ATTACK_Exec();
    void ZS04A_ATTACK_Exit();
    void ZS04A_ATTACK_SEPARATE_Init();
    void ZS04A_ATTACK_SEPARATE_Exec();
    void ZS04A_ATTACK_SEPARATE_Exit();
    void ZS04A_WALK_Init();
    void ZS04A_FALL_Init();
    void SubStep_Exec();
    void SubEmpty_Exit();
    void Nothing();

    // ---- Sub-states ----
    void WalkWait_Init();
    void WalkWait_Exec();
    void WalkStart_Init();
    void WalkStart_Exec();
    void WalkLoop_Init();
    void WalkLoop_Exec();
    void WalkEnd_Init();
    void WalkEnd_Exec();
    void AttackStart_Init();
    void AttackStart_Exec();
    void AttackApproach_Init();
    void AttackApproach_Exec();
    void AttackAttack_Init();
    void AttackAttack_Exec();
    void AttackAttack_Exit();
    void DeadStart_Init();
    void DeadStart_Exec();
    void DeadLoop_Init();
    void DeadLoop_Exec();
    void DeadEnd_Init();
    void DeadEnd_Exec();

    static const SubStates::State WalkWait, WalkStart, WalkLoop, WalkEnd;
    static const SubStates::State AttackStart, AttackApproach, AttackAttack;
    static const SubStates::State DeadStart, DeadLoop, DeadEnd;

    // ---- Fields ----
    UZs04AInfo m_Info[ZS04A_INFO_COUNT];
    float m_RouteDist;
    float m_WaitTime;
    float m_RouteSpeed;
    int32_t m_bStrikeDone;
    KfVectorNNGL m_WaitPoint;
    float m_SubTimer;
    int32_t m_NextState;
    SMovePoint m_Route;
    int32_t m_RollMemory;
    KfMatrixNNGL m_RouteInverse;
    int32_t m_SubNumber;
    float m_LastBlendTime;
    int32_t m_BlendSlot;
    int32_t m_bStrike;
    KfVectorNNGL m_Velocity;
    KfVectorNNGL m_PrevVelocity;
    int32_t m_bFast;
    KfVectorNNGL m_ReqLocalVel;
    KfVectorNNGL m_MoveReq;
    int32_t m_bMotionMove;
    int32_t m_bSteering;
    int32_t m_bPhysics;
    KfVectorNNGL m_HomePos;
    SubStates m_SubState{this};
    const SWalkInfo* m_pWalk;

    // The roll toward the side the body has left the route by, on a damped spring.
    void Roll();

private:
    void Motion(int motion, unsigned link, int loops);
    // The route of the attack run, placed toward the players.
    void AttackRoute();
    void RouteTarget(KfVectorNNGL& out) const;
    void HitBlend(int part);
};
