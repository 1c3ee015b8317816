// The car-riding zombie, zako type 13 (CZN09AAI): a nimble zombie that keeps a chosen
// distance from the players, side-steps out of a gun's aim (vanishing mid-step behind
// its effect), steps back into view, strikes, leaps from afar to grab, and, created as a
// rider, jumps onto the players' car, breaks its windscreen and strikes from there.
// After every finished action one decision (SetNextMode) picks the next; the actions
// run as chains of named sub-states.
#pragma once

#include <cstdint>

#include "game/effect/Effect.h"
#include "game/enemy/StateUtil.h"
#include "game/zako/zn/ZnCommon.h"

// What the zombie asks of the screen, the guns and the camera, behind one small
// interface tests script. The default answers from the camera manager's game camera
// and screen, the player manager and the camera controller.
class CZn09ANeighbours {
public:
    virtual ~CZn09ANeighbours() = default;
    // `at` as fractions of the screen rectangle (camera 5 on screen 5): 0 without a
    // camera or screen, for a rectangle of no width or height, or when the projection
    // fails.
    virtual int ScreenPosition(const KfVectorNNGL& at, float* x, float* y);
    // CPlayerMgr::GetNowPlayer(0): 0 or 1 the one playing, 2 both; -1 without a
    // player manager.
    virtual int NowPlayer();
    // A gun's aim as screen fractions and whether it is on the screen.
    virtual void AimPoint(int player, float* x, float* y, unsigned* onScreen);
    // The players' place (player 2 of the player manager); without one the camera
    // controller's camera. 0 when neither answers.
    virtual int CameraPosition(KfVectorNNGL* out);
    virtual int CameraTarget(KfVectorNNGL* out);
};
// Never null; null puts the default back.
CZn09ANeighbours* Zn09ANeighbours();
void Zn09ANeighbours_Install(CZn09ANeighbours* neighbours);

class CZN09AAI : public CZakoHumanZN, public IVehicleMatrixShot {
public:
    using SubStates = StateUtil<CZN09AAI>;

    enum EMoveMotion : int32_t {
        MOVE_STAND = 0,
        MOVE_WALK = 1,
        MOVE_FORWARD = 2,
        MOVE_BACK = 3,
        MOVE_LEFT = 4,   // the zako's own left: the screen's right when it faces the camera
        MOVE_RIGHT = 5,
    };

    // The class's distances, times and chances.
    struct SInfo {
        int32_t turnSpeed;
        int32_t fastTurnSpeed;
        float throwDistance;
        float grabDistance;
        float jumpReach;
        float jumpHeight;
        float distanceTolerance;
        float centreBand;
        float edgeMargin;
        float runDistance;
        float sideRunChance;
        float backStepChance;
        float waitFirst, waitSecond;       // seconds
        float walkFirst, walkSecond;       // seconds
        float firstEngagement;
        float aimHalfWidth;
        float moveBlend;                   // frames
        float carWaitFirst, carWaitSecond; // seconds
        float seat[3];
    };
    static const SInfo DefaultInfo;

    // The jump grab's motions and numbers.
    struct STsukamiInfo {
        SMotionParam jump;
        SMotionParam hold;
        SMotionParam bite;
        float biteFrame;
        int32_t attackKind;
        float grabDistance;
        float jumpFraction;
    };

    CZN09AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZN09AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void MainOut() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void RunState() override;
    void ColliHitMsg(HitMsgParam* msg) override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_AttackMode() override;
    int Change_CatchMode() override;
    int Change_DeadMode() override;
    int GetMyNextAttack() override { return 5; }
    void SetNextAttackPattern() override;
    void SetNextMode() override;
    KfMatrixNNGL* VehicleGetMatrix() override { return &m_DrawMatrix; }
    KfMatrixNNGL* VehicleGetMatrixShot() override;

    // The side steps and runs (the zako's own sides).
    int Change_RightMode();
    int Change_LeftMode();
    int Change_RunRightMode();
    int Change_RunLeftMode();

    // ---- Decisions ----
    int SetNextMode_Attack();
    int SetNextMode_AimToStep();
    int SetNextMode_MoveBaseDistance();
    void Car_SetNextAttackPattern();
    int CarCanRide();
    // The screen position as fractions of the screen (false: none).
    bool GetScreenPos(float* x, float* y);
    int IsEdgeScreen();
    // 0 middle, 1 off the screen, 2 left part, 3 right part.
    int GetScreenSide();
    int IsInDistance(float d);
    // The players' aim near the zako this frame (Post).
    void AimTest();

    // ---- Actions ----
    void ChangeMoveMotion(EMoveMotion m);
    const STsukamiInfo& GetTsukamiInfo() const;
    void CarRideOn();
    void CarRideOnReal();
    void EffectInit();
    void EffectMain();
    void EffectDraw();
    void EffectPost();

    // ---- 260-276 ----
    void ZN09A_RUN_Init();
    void ZN09A_RUN_RIGHT_Init();
    void ZN09A_RUN_LEFT_Init();
    void ZN09A_RUN_SIDE_Exit();
    void ZN09A_STEP_BACK_Init();
    void ZN09A_STEP_BACK_Exec();
    void ZN09A_STEP_RIGHT_Init();
    void ZN09A_STEP_LEFT_Init();
    void ZN09A_MOVE_Exec();  // 260-262, 264, 265
    void ZN09A_STEP_INSCREEN_Init();
    void ZN09A_STEP_INSCREEN_Exec();
    void ZN09A_WAIT_Init();
    void ZN09A_WAIT_Exec();
    void ZN09A_WAIT_BUSY_Init();
    void ZN09A_WAIT_BUSY_Exec();
    void ZN09A_WALK_Init();
    void ZN09A_WALK_Exec();
    void ZN09A_ATTACK_Init();
    void ZN09A_ATTACK_Exec();
    void ZN09A_ATTACK_Exit();
    void ZN09A_TSUKAMI_Init();
    void ZN09A_TSUKAMI_Exec();
    void ZN09A_TSUKAMI_Exit();
    void ZN09A_ENEMY_CAR_APPEAR_Init();
    void ZN09A_ENEMY_CAR_ATTACK_Init();
    void ZN09A_ENEMY_CAR_ATTACK_Exec();
    void ZN09A_ENEMY_CAR_ATTACK_Exit();
    void ZN09A_CAR_RIDE_Init();
    void ZN09A_CAR_RIDE_Exec();
    void ZN09A_CAR_WAIT_Init();
    void ZN09A_CAR_WAIT_Exec();
    void ZN09A_CAR_WAIT_Exit();
    void ZN09A_CAR_ALIGHT_Init();
    void ZN09A_CAR_ALIGHT_Exec();
    void ZN09A_CAR_ALIGHT_Exit();
    void ZN09A_Nothing();

    // ---- Sub-states ----
    void MotionWithMove_Exec();
    void AttackStart_Init();
    void AttackStart_Exec();
    void AttackEnd_Init();
    void AttackEnd_Exec();
    void TsukamiStart_Init();
    void TsukamiStart_Exec();
    void TsukamiLoop_Init();
    void TsukamiLoop_Exec();
    void TsukamiLoop_Exit();
    void TsukamiAttack_Init();
    void TsukamiAttack_Exec();
    void TsukamiAttack_Exit();
    void TsukamiEnd_Init();
    void TsukamiEnd_Exec();
    void TsukamiEnd_Exit();
    void CarRideStart_Init();
    void CarRideStart_Exec();
    void CarRideLoop_Init();
    void CarRideLoop_Exec();
    void CarRideEnd_Init();
    void CarRideEnd_Exec();

    static const SubStates::State MotionWithMove;
    static const SubStates::State AttackStart;
    static const SubStates::State AttackEnd;
    static const SubStates::State TsukamiStart;
    static const SubStates::State TsukamiLoop;
    static const SubStates::State TsukamiAttack;
    static const SubStates::State TsukamiEnd;
    static const SubStates::State CarRideStart;
    static const SubStates::State CarRideLoop;
    static const SubStates::State CarRideEnd;

    // ---- Fields ----
    const SInfo* m_pInfo;
    int32_t m_bCarRider = 0;
    int32_t m_bEnemyCar = 0;
    CEffect m_Effect;
    int32_t m_EffectBranch = 0;
    int32_t m_EffectMotion = 0;
    float m_EffectTimer = 0.0f;
    int32_t m_bEffectArmed = 0;
    SubStates m_SubState{this};
    KfVectorNNGL m_StartVec;
    KfVectorNNGL m_GoalVec;
    float m_MoveDistance = 0.0f;
    float m_Wait = 0.0f;
    float m_Engagement = 0.0f;
    SAttackMotionParam m_Pattern;
    int32_t m_MoveCount = 0;
    int32_t m_bAimed = 0;
    float m_AimOffset = 0.0f;

private:
    // Runs the sub-states; when the chain is over, decides anew. 1 when it was over.
    int RunSubStates();
    // A strike's pattern into the attack pattern record.
    void UsePattern(const SZn09APattern& p);
    // A time between two bounds in seconds, in frames: one float draw.
    static float DrawTime(float first, float second);
    // The walk permission in a direction (refused without a manager).
    int MayGo(int direction);
};
