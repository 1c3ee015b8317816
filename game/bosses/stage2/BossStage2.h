// The stage-2 fight script: the fight on a lift that rises through a shaft. Shaft
// segments 228 units high are stacked around the lift and swapped as it climbs; the
// lift plays its motion in step with the rail camera and carries a moving collision
// mesh (so that shots and grenades land on its floor) and an effect trunk. A block
// repeats one segment further up for as long as the boss does not ask for the next.
// The lift's world matrix is the script's parameter 1, which the lift functions of
// the articles and the grenade read; the stage-2 boss reads parameters 0 to 3.
#pragma once

#include <cstdint>

#include "game/bosses/base/BossStageBase.h"
#include "kf_varn/KfTypes.h"

class CTrunk;
class HyMotion;
class HyObject3D;
class SpkCordinateObject;

constexpr int BOSSSTAGE2_BANK = 140;
constexpr int BOSSSTAGE2_CAMERA_BANK = 129;
constexpr int BOSSSTAGE2_LIFT_OBJECT = 15;
constexpr int BOSSSTAGE2_LIFT_OBJECT_BROKEN = 16;
constexpr int BOSSSTAGE2_LIFT_MESH = 6;
constexpr int BOSSSTAGE2_LIFT_MESH_BROKEN = 7;
constexpr float BOSSSTAGE2_SEGMENT = 228.0f;

// The script's parameters.
enum : int {
    BOSSSTAGE2_PARAM_PROGRESS = 0, // int: repeats of blocks 01A and 01B
    BOSSSTAGE2_PARAM_LIFT_MATRIX = 1, // 16 floats
    BOSSSTAGE2_PARAM_SEGMENT = 2, // 4 floats
    BOSSSTAGE2_PARAM_BREAK_LIFT = 3, // writes nothing
};

class CBossStage_St2 : public CBossStageBase {
public:
    explicit CBossStage_St2(MlTask* parent);
    ~CBossStage_St2() override;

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

    int ST02INIT_func() override;
    int ST02BLOCK01AINIT_func() override;
    int ST02BLOCK01A_func() override;
    int ST02BLOCK01A2INIT_func() override;
    int ST02BLOCK01A201_func() override;
    int ST02BLOCK01A202_func() override;
    int ST02BLOCK01BINIT_func() override;
    int ST02BLOCK01B_func() override;
    int ST02BLOCK02INIT_func() override;
    int ST02BLOCK0201_func() override;
    int ST02BLOCK0202_func() override;
    int ST02BLOCK03INIT_func() override;
    int ST02BLOCK0301_func() override;
    int ST02BLOCK04INIT_func() override;
    int ST02BLOCK0401_func() override;
    int ST02BLOCK0402_func() override;
    int ST02BLOCK05INIT_func() override;
    int ST02BLOCK0501_func() override;
    int ST02BLOCK0502_func() override;
    int ST02ENDINIT_func() override;
    int ST02END_func() override;

    KfVectorNNGL m_SegmentOffset;
    int32_t m_Count01A;
    int32_t m_Count01B;
    float m_Rise01A;
    float m_Rise01B;
    int32_t m_Count03;
    HyObject3D* m_pLiftModel; // the bank's object, not owned
    HyMotion* m_pLiftMotion;  // the bank's, not owned
    KfMatrixNNGL m_LiftMatrix;
    CTrunk* m_pLiftEffect;
    KfVectorNNGL m_LiftOffset;
    SpkCordinateObject* m_pLiftCoordinate;
    int32_t m_LiftCollisionItem;
    int32_t m_bLiftFollowCamera;
    int32_t m_bCollisionCreateReq;
    int32_t m_LiftCollisionKey;

private:
    void FreeLiftEffect();
    void CalcLiftMatrix();
    // The lift's model takes the current motion, at the camera frame while it follows.
    void PoseLift();
    void SetLiftMotion(int item, float x, float y, float z);
    void ClearScenery();
    void PlaceRow(int row, float height); // kind 2, the previous loop id
    void PlaceRowAt(int row, const KfVectorNNGL& at, int kind, int id);
    // The rows of blocks 01A (over the floor) and 01B (from two segments down) at the
    // climb so far, the top segment of the row given.
    void PlaceShaft01A(int topRow, float rise);
    void PlaceShaft01B(int topRow, float rise);
    void StartCamera(int item, float height, unsigned enemyTarget = 0);
    // Moves to the step, clearing the latches, the cancel requests and the next-block
    // request as every block's setup does.
    int GoClearing(int step);
    void Lighting(const float ambient[3], const float uniform1[3], const float uniform2[4]);
    float BlockHeight() const;
};

CBossStageBase* BossStage2_Create(MlTask* parent);
