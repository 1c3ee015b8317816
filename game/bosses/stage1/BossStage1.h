// The stage-1 fight script: the rail camera carries the players through a building of
// repeating corridor segments. The script lays each block's segments out ahead of the
// camera, starts its camera motion and moves on from St1BossStateTable: at camera
// frames, at a motion's end, when the boss asks for the next block, when its attack was
// cancelled or its catch escaped, or once it is dead. A block the boss does not leave
// is played again one segment further on, so the building seems endless.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/bosses/base/BossStageBase.h"
#include "kf_varn/KfTypes.h"

// One row of the state table; kind 7 keeps its two step ids in the float columns.
struct St1BossStateRow {
    int32_t step;
    int32_t kind;
    float frame;
    float second;
    int32_t cameraSet;    // -1: no camera switch
    int32_t cameraMotion; // -1: no camera switch
    int32_t next;
};
static_assert(sizeof(St1BossStateRow) == 28);
static_assert(offsetof(St1BossStateRow, cameraSet) == 16 && offsetof(St1BossStateRow, next) == 24);

constexpr int ST1BOSS_STATE_ROWS = 33;
extern const St1BossStateRow St1BossStateTable[ST1BOSS_STATE_ROWS];

// The bank of the fight's camera motions and the boss's effect data.
constexpr int ST1BOSS_CAMERA_BANK = 111;
constexpr int ST1BOSS_EFFECT_BANK = 126;

// The segment counters, one per block that repeats (block 02 does not).
enum St1BossCounter : int {
    ST1BOSS_C1 = 0,
    ST1BOSS_C3,
    ST1BOSS_C4,
    ST1BOSS_C5,
    ST1BOSS_C6,
    ST1BOSS_C7,
    ST1BOSS_C8,
    ST1BOSS_C9,
    ST1BOSS_COUNTERS,
};

// The four directions the segments are laid along.
extern const KfVectorNNGL St1BossStepZ1;
extern const KfVectorNNGL St1BossStepZ2;
extern const KfVectorNNGL St1BossStepX1;
extern const KfVectorNNGL St1BossStepZ3;

// Article messages the block setups send to the scenery's props.
constexpr int ST1BOSS_MSG_LEAVE = 22;
constexpr int ST1BOSS_MSG_BLOCK = 21;

class CBossStage_St1a : public CBossStageBase {
public:
    explicit CBossStage_St1a(MlTask* parent);

    void Kill() override;
    void BossAttackCancel() override { m_bAttackCancelReq = 1; }
    void BossCatchCancel() override { m_bCatchCancelReq = 1; }
    int CanBossAttackCancel() override;
    int CanBossCatchCancel() override;

    int ST01AINIT_func() override;
    int ST01AEVENTINIT_func() override;
    int ST01AEVENT_func() override;
    int ST01ABLOCK01INIT_func() override;
    int ST01ABLOCK0101_func() override;
    int ST01ABLOCK0102_func() override;
    int ST01ABLOCK0103_func() override;
    int ST01ABLOCK02INIT_func() override;
    int ST01ABLOCK0201_func() override;
    int ST01ABLOCK0202_func() override;
    int ST01ABLOCK03INIT_func() override;
    int ST01ABLOCK0301_func() override;
    int ST01ABLOCK0302_func() override;
    int ST01ABLOCK04INIT_func() override;
    int ST01ABLOCK0401_func() override;
    int ST01ABLOCK0402_func() override;
    int ST01ABLOCK0403_func() override;
    int ST01ABLOCK05INIT_func() override;
    int ST01ABLOCK0501_func() override;
    int ST01ABLOCK0502_func() override;
    int ST01ABLOCK0503_func() override;
    int ST01ABLOCK06INIT_func() override;
    int ST01ABLOCK0601_func() override;
    int ST01ABLOCK0602_func() override;
    int ST01ABLOCK07INIT_func() override;
    int ST01ABLOCK0701_func() override;
    int ST01ABLOCK0702_func() override;
    int ST01ABLOCK08INIT_func() override;
    int ST01ABLOCK0801_func() override;
    int ST01ABLOCK0802_func() override;
    int ST01ABLOCK0803_func() override;
    int ST01ABLOCK09INIT_func() override;
    int ST01ABLOCK0901_func() override;
    int ST01ABLOCK0902_func() override;
    int ST01AENDINIT_func() override;
    int ST01AEND_func() override;

    // The rows of the current step, in order: the first that fires moves the script
    // (1); none fired gives 0. A kind-6 row adds 1 to the counter when one is given.
    int StateTableProc(int32_t* counter);

    KfVectorNNGL m_CamOffset; // of the current segment's camera motion and scenery
    int32_t m_Counter[ST1BOSS_COUNTERS];

protected:
    // Places a layout row of the background for a caller kind (0 plain, 1 and 2 with
    // props and effects under the loop id); null offset: the origin.
    virtual void PlaceLayoutRow(int row, KfVectorNNGL* offset, int kind, int loopId);

private:
    int SetUpBlock(const struct St1BlockSetup& b);
    int WalkWhileAlive(int32_t* counter);
    void CameraSwitch(const St1BossStateRow& row, unsigned ease, float frames);
    void ClearScenery();
};

CBossStageBase* BossStage1_Create(MlTask* parent);
