// The stage-3 fight: the players ride a vehicle through a tunnel while the boss attacks
// from alongside. The script draws the tunnel itself (seven sections along the track,
// the current one and its neighbours shown, straights scrolling past and bends
// rolling), loops the vehicle's motion and shifts the camera by it, keeps the tunnel's
// effect trunks running, and publishes the few parameter words the boss, the event
// script and the scratch effect module read and write.
#pragma once

#include <cstdint>

#include "game/bosses/base/BossStageBase.h"
#include "kf_varn/KfTypes.h"

class CTrunk;
class HyMotion;
class HyObject3D;

constexpr int BOSSST3_TRUNK_NUM = 6;
constexpr int BOSSST3_MODEL_NUM = 15;
constexpr int BOSSST3_ROWS = 7;
constexpr int BOSSST3_PARAM_NUM = 8;
constexpr int BOSSST3_LAST_SECTION = BOSSST3_ROWS - 2;
constexpr int BOSSST3_BANK = 153;
constexpr int BOSSST3_VEHICLE_MOTION = 91;
constexpr int BOSSST3_EFFECT_BANK = 184;

// The approach modes the tunnel is drawn in.
enum : int32_t {
    BOSSST3_APPROACH_START = 326,
    BOSSST3_APPROACH_A = 327,
    BOSSST3_APPROACH_B = 328,
    BOSSST3_APPROACH_C = 329,
};

// The parameter ids the boss and the event script set.
enum : int {
    BOSSST3_PARAM_START_BRANCH = 10,
    BOSSST3_PARAM_SLEEP_BRANCH = 11,
    BOSSST3_PARAM_RESUME_BRANCH = 12,
    BOSSST3_PARAM_STOP_CREATION = 13,
    BOSSST3_PARAM_STOP_FLAG = 20,
    BOSSST3_PARAM_SCROLL = 30,
    BOSSST3_PARAM_CLOSE = 40,
    BOSSST3_PARAM_APPROACH = 4096,
};

class CBossStage_St3 : public CBossStageBase {
public:
    struct TRS {
        float t[3];
        float r[3]; // degrees
        float s[3];
    };
    static const TRS InitialTraninTRS[BOSSST3_ROWS];
    static const int m_MomentumStopFlagToBranchID[BOSSST3_ROWS];

    explicit CBossStage_St3(MlTask* parent);
    ~CBossStage_St3() override;
    static CBossStageBase* Make(MlTask* parent);

    void Kill() override;
    void PreProc() override;
    void MainProc() override;
    void DrawProc() override;
    void PostProc() override;
    void BossAttackCancel() override { m_bAttackCancelReq = 1; }
    void BossCatchCancel() override { m_bCatchCancelReq = 1; }
    int CanBossAttackCancel() override { return 0; }
    int CanBossCatchCancel() override { return 1; }
    void GetBossStageParam(int id, void* out) override;
    void SetBossStageParam(int id, void* value) override;

    int ST03INIT_func() override;
    int ST03APPEAR01INIT_func() override;
    int ST03APPEAR01_func() override { return 0; }
    int ST03BOSS01INIT_func() override;
    int ST03BOSS01_func() override;
    int ST03ENDINIT_func() override;
    int ST03END_func() override;

    void DrawTunnel(int kind);
    void DrawTunnelStraight(const KfMatrixNNGL& m, int style, float shiftX, float speed);
    // The placement of tunnel piece `row`: its translation followed by its rotations.
    static void RowMatrix(KfMatrixNNGL* out, int row);

    int32_t m_TrunkNum;
    CTrunk* m_pTrunk[BOSSST3_TRUNK_NUM];
    KfMatrixNNGL m_TrunkMatrix[BOSSST3_TRUNK_NUM];
    HyObject3D* m_pModel[BOSSST3_MODEL_NUM];
    HyMotion* m_pVehicleMotion;
    float m_VehicleFrame;
    int32_t m_TrunkDraw[5];
    float m_Scroll;
    int32_t m_Section;
    KfMatrixNNGL m_TunnelMatrix;
    int32_t m_bScroll;
    float m_CurveScroll;
    int32_t m_PlatformKey;
    KfMatrixNNGL m_PlatformMatrix;
    int32_t m_Param[BOSSST3_PARAM_NUM];
    int32_t m_Approach;

private:
    void NewSection();
    void StartTrunk5(int data, float z);
    void DeleteTrunk(int i);
    // Trunk 5's branches whose momentum stop flag is set sleep (1) or wake (0).
    void FreezeBranches(bool sleep);
};
