// The camera controller: the task that poses the game camera (camera 5) every frame
// through its camera-control modes (held pose, enemy locks, rail and offset motions,
// the close-quarter modes), eased transitions between them and the camera shake. A
// second work runs the outgoing scene's camera (camera 4) during a cross-fade.
#pragma once

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

#include <cstdint>

class HyCamera;
class HyCameraMotion;

enum CamCtrlMode : int {
    CAMCTRL_MODE_NONE = 0,
    CAMCTRL_MODE_FIX = 1,
    CAMCTRL_MODE_ENMLOCK = 2,
    CAMCTRL_MODE_JUMP = 3,
    CAMCTRL_MODE_CATCH = 4,
    CAMCTRL_MODE_PUSHDOWN = 5,
    CAMCTRL_MODE_PUSHDOWN_ATTACK = 6,
    CAMCTRL_MODE_THROW = 7,
    CAMCTRL_MODE_LYNCH = 8,
    CAMCTRL_MODE_MOTION = 9,
    CAMCTRL_MODE_MOTION_ENMLOCK = 10,
    CAMCTRL_MODE_OFFSET_MOTION = 11,
};

// How mode 4 finds its up vector.
enum eCamShakeCalcType : int {
    CAMSHAKE_CALC_GRIP = 0,
    CAMSHAKE_CALC_NODE1 = 1,
    CAMSHAKE_CALC_WORLD_UP = 2,
};

constexpr int CAMCTRL_CHANGE_FRAMES = 32;
constexpr float CAMCTRL_SHAKE_ENDLESS = -1.0f;
constexpr float CAMCTRL_OFFSET_END_AT_LAST = -1.0f;

class CCamCtrlMgr : public MlTask {
public:
    struct CamCtrlWork {
        int mode;
        int returnMode; // the last mode other than 3 to 8 and 11
        int modeFlag;   // 1: the boss counts in enemy centres and keeps a lock alive
        int interpolating;
        float interpTime;
        float interpDuration;
        KfVectorNNGL startPos;
        KfQuaternionNNGL startRot;
        KfVectorNNGL endPos;
        KfQuaternionNNGL endRot;
        KfVectorNNGL savedPos; // base pose of modes 1, 2 and the close-quarter modes
        KfQuaternionNNGL savedRot;
        KfVectorNNGL lookAt;
        KfVectorNNGL lockGoal;
        KfVectorNNGL lockOffset;
        float lockOffsetScale;
        KfVectorNNGL lockRef;
        int rotLimitOn;
        int rotLimit;
        float lockSpeed;
        float lockSpeedLimit;
        float nearLength;
        float farLength;
        int railSpeedByDistance;
        // Close-quarter modes.
        KfVectorNNGL grabPos;
        KfVectorNNGL grabTarget;
        KfVectorNNGL grabUp;
        float handRate;
        int upCalcType; // eCamShakeCalcType
        KfVectorNNGL grabOffset;
        KfVectorNNGL pushDownPos;
        KfVectorNNGL pushDownUp;
        KfVectorNNGL throwPos;
        KfVectorNNGL throwTarget;
        float catchFrame;
        KfVectorNNGL lynchPos;
        KfVectorNNGL lynchUp;
        // Rail motion (modes 9 and 10), a data-bank item the work does not own.
        HyCameraMotion* railMotion;
        float railSpeed;
        uint32_t railFlags;
        float changeFrame[CAMCTRL_CHANGE_FRAMES];
        int changeCount;
        float railOverrun;
        KfVectorNNGL railOffset;
        int enemyTarget;
        int enemyTargetReq;
        KfVectorNNGL enemyTargetOffset;
        // Offset motion (mode 11), not owned either.
        HyCameraMotion* offsetMotion;
        float offsetSpeed;
        KfVectorNNGL offsetBasePos;
        KfQuaternionNNGL offsetBaseRot;
        float offsetEndFrame;
        int offsetReturnMode;
        KfVectorNNGL prevPos;
        // Kept as the stored layout has them; nothing reads them.
        HyCameraMotion* extraMotion;
        int spare[5];
        // Shake.
        int shakeOn;
        int shakeType;
        KfVectorNNGL shakeAmplitude;
        int shakeRoll;
        float shakeTime;
        float shakeDuration; // -1: endless
        float shakeDelay;
    };

    explicit CCamCtrlMgr(MlTask* parent);
    ~CCamCtrlMgr() override;

    void Main() override;
    void Draw() override {}
    void DrawOut() override {}

    // 0 when the work is already in the mode (rail speed and enemy target are reset
    // all the same), else 1.
    int SetCamCtrlMode(int mode, unsigned int ease, float frames);
    int SetNextCamCtrlMode(unsigned int, float);
    // 0 when the bank is not loaded or the item is not a camera motion.
    int SetCamMotion(int bank, int item, unsigned int ease, float frames, KfVectorNNGL* offset,
                     unsigned int enemyTarget);
    // The same on a motion at hand.
    int StartCamMotion(HyCameraMotion* motion, unsigned int ease, float frames, const KfVectorNNGL* offset,
                       unsigned int enemyTarget);
    void ReqCamMotEnmTgt(unsigned int on);
    int SetCamMotionFrame(float frame, unsigned int ease, float frames);
    void ExecCamMotionFrame();
    float GetCamMotionFrame() const;
    float GetMaxCamMotionFrame() const;
    int EntryCamChangeFrame(float frame);
    void SetOffset(const KfVectorNNGL* offset);
    // returnMode -1: the work's return mode.
    int SetCamOffsetMotion(int bank, int item, float endFrame, int returnMode);
    int StartCamOffsetMotion(HyCameraMotion* motion, float endFrame, int returnMode);
    // Duration 0 stops the shake; -1 shakes until replaced.
    int SetShake(const KfVectorNNGL* amplitude, float duration, int roll, int type, float delay);
    int SetMainWork(unsigned int main);
    int StartCrossFade();

    int GetCamMatrix(KfMatrixNNGL* out);
    int GetCamUpVector(KfVectorNNGL* out);
    int GetCamPosition(KfVectorNNGL* out);
    int GetCamTarget(KfVectorNNGL* out);
    void InitInterpParam(float frames);
    // A finite shake running on the active work.
    int IsShake() const;
    int GetShakeParam(KfVectorNNGL*, float* duration, int*, int*) const;
    // 1 on a camera cut: the effect layer's cut word is set, or the game camera's
    // position or target moved more than 20 units since the last frame.
    int ChgCheck();

    void MainProc();
    void SetCameraFromPosAndQuaternion(const KfVectorNNGL* position, const KfQuaternionNNGL* q);
    int GetCamPosAndQuaternion(KfVectorNNGL* position, KfQuaternionNNGL* q);
    void UpdateInterpParam();
    void CalcInterp();
    void RefreshInterpParam();
    void CalcEnmLockOffset(KfVectorNNGL* centre);
    void CalcEnmLockRotLimit(KfVectorNNGL* centre, const KfVectorNNGL* origin);
    void CalcEnmShakePos(KfVectorNNGL* out, const KfVectorNNGL* reference, const KfVectorNNGL* a,
                         const KfVectorNNGL* b) const;
    void CalcCamUpVector(KfVectorNNGL* up, const KfVectorNNGL* from, const KfVectorNNGL* to);

    CamCtrlWork* m_Work;
    CamCtrlWork m_MainWork;
    CamCtrlWork m_SecondWork;
    HyCamera* m_Camera;
    HyCamera* m_MainCamera;
    HyCamera* m_SecondCamera;
    int m_CrossFade;
    // Kept as the stored layout has them; nothing reads them.
    int m_Word[2];
    KfVectorNNGL m_Vector[2];
    // The game camera's position and target before this frame's step, for ChgCheck.
    KfVectorNNGL m_LastPos;
    KfVectorNNGL m_LastTarget;

private:
    void InitWork(CamCtrlWork* w);
    float Step() const;
    void ShakeStep();
    void PoseFromRail(float frame);
    void EnemyTargetStep();
    void ApproachLookAt(KfVectorNNGL* point, const KfVectorNNGL* goal, float threshold);
    int CanLock(bool modeTwo) const;
    int CountEnemies(bool needHp) const;
    float NearestEnemyDistance() ;
    void LockSetUp();
    void CloseQuarterSetUp(int mode);
    void CloseQuarterStep(int mode);
    void CloseQuarterEndPose(int mode);
    void CloseQuarterRefresh(int mode);
    int NodeAverage(uint32_t flag, int node, int endOfMotion, KfVectorNNGL* out) const;
    int GripAverages(uint32_t flag, int endOfMotion, KfVectorNNGL* a, KfVectorNNGL* b) const;
    void UseBasePoseAsEnd();
};

extern CCamCtrlMgr* pCamCtrlMgr;
// Set by the effect layer when it cuts the camera; read by ChgCheck.
extern uint32_t gChgCameraNoAspectMotion;

void new_CamCtrlMgr(MlTask* parent);

int CamCtrlMgr_GetCamCtrlMode();
int CamCtrlMgr_GetInterpFlag();
int CamCtrlMgr_GetCamPosition(KfVectorNNGL* out);
int CamCtrlMgr_GetCamTarget(KfVectorNNGL* out);
int CamCtrlMgr_GetCamMatrix(KfMatrixNNGL* out);
int CamCtrlMgr_GetCamUpVector(KfVectorNNGL* out);
float CamCtrlMgr_GetCamMotionFrame();
float CamCtrlMgr_GetMaxCamMotionFrame();
int CamCtrlMgr_SetCamMotionFrame(float frame, unsigned int ease, float frames);
void CamCtrlMgr_ExecCamMotionFrame();
void CamCtrlMgr_SetOffset(KfVectorNNGL* offset);
void CamCtrlMgr_ReqCamMotEnmTgt(unsigned int on);
void CamCtrlMgr_SetLookBoss(unsigned int on);
void CamCtrlMgr_SetEnmLockCamSpeed(float speed);
// The rail motion's playing rate on the active work: 1 plays it, 0 holds it.
void CamCtrlMgr_SetCamMotionRate(float rate);
void CamCtrlMgr_SetEnmLockNowCamSpeed(float speed);
void CamCtrlMgr_SetEnmCamMotLength(float nearLength, float farLength);
void CamCtrlMgr_SetEnmLockRotLimit(int limit);
void CamCtrlMgr_SetEnmLockRotLimitEnable(unsigned int on);
int CamCtrlMgr_StartCrossFade();
int CamCtrlMgr_FinishCrossFade();
void CamCtrlMgr_SetShakeHandRate(float rate);
void CamCtrlMgr_SetShakeCalcType(eCamShakeCalcType type);
void CamCtrlMgr_SetShakeOffset(KfVectorNNGL* offset);
int CamCtrlMgr_IsShake();
void CamCtrlMgr_SetCatchModeFrame(float frame);

// The fixed base camera of the item boxes, 200 units back along z, and its inverse.
void GetBaseCameraMatrix(KfMatrixNNGL* m);
void GetBaseCameraInvMatrix(KfMatrixNNGL* m);
// The game's view matrix: the controller's camera, else environment 5's spangle camera.
void GetCameraMatrix(KfMatrixNNGL* m);
void GetCameraInvMatrix(KfMatrixNNGL* m);
