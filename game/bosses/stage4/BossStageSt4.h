// The fight script of stage 4, a chase in four blocks: the rail camera runs a chain of
// motions, the scenery is exchanged block by block, the boss is told where to appear
// and which area to take, and the camera locks on it while its attack may be broken off.
#pragma once

#include "game/bosses/base/BossStageBase.h"

// The data banks the script reads.
constexpr int BOSSSTAGE4_CAMERA_BANK = 154;
constexpr int BOSSSTAGE4_SCENERY_BANK = 160;

class CBossStage_St4 : public CBossStageBase {
public:
    explicit CBossStage_St4(MlTask* parent);

    // The fight's scenery, collision, props and effects go with it.
    void Kill() override;
    void BossAttackCancel() override { m_bAttackCancelReq = 1; }
    void BossCatchCancel() override { m_bCatchCancelReq = 1; }
    int CanBossAttackCancel() override;
    int CanBossCatchCancel() override { return 1; }

    int ST04INIT_func() override;
    int ST04BLOCK01INIT_func() override;
    int ST04BLOCK0101A_func() override;
    int ST04BLOCK0101B_func() override;
    int ST04BLOCK01B_func() override;
    int ST04BLOCK0102A_func() override;
    int ST04BLOCK0102B_func() override;
    int ST04BLOCK0102C_func() override;
    int ST04BLOCK0102DINIT_func() override;
    int ST04BLOCK0102D_func() override;
    int ST04BLOCK02INIT_func() override;
    int ST04BLOCK0201A_func() override;
    int ST04BLOCK0201B_func() override;
    int ST04BLOCK0201CINIT_func() override;
    int ST04BLOCK0201C_func() override;
    int ST04BLOCK0202A_func() override;
    int ST04BLOCK0202B_func() override;
    int ST04BLOCK0202C_func() override;
    int ST04BLOCK03INIT_func() override;
    int ST04BLOCK0301_func() override;
    int ST04BLOCK0302_func() override;
    int ST04BLOCK0303_func() override;
    int ST04BLOCK0304_func() override;
    int ST04BLOCK03B_func() override { return 0; }

private:
    void ClearFlags();
    // Waits on a step of its own: turns to the boss (and forgets the cancel when
    // `forget`) while a cancel is noted.
    void LockWhileCancelled(bool forget);
    // Back on the rail once the motion passed `frame` while the camera is locked.
    void RailFrom(float frame);
    // Holds the rail motion at `frame` and locks on the boss from a fixed point.
    void FixedLockAt(float frame);
};

// The boss manager's constructor of fight type 3.
CBossStageBase* BossStage_St4_Create(MlTask* parent);
