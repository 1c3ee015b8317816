// The fight scripts of stages 4 and 5. Stage 4 is a chase in four blocks: the rail
// camera runs a chain of motions, the scenery is exchanged block by block, the boss is
// told where to appear and which area to take, and the camera locks on it while its
// attack may be broken off. Stage 5 loads the fight's effects, waits for the boss to
// die, lets the camera go and ends the fight.
#pragma once

#include "game/bosses_1_to_3/BossStageBase.h"

// The data banks the scripts read.
constexpr int BOSSSTAGE4_CAMERA_BANK = 154;
constexpr int BOSSSTAGE4_SCENERY_BANK = 160;
constexpr int BOSSSTAGE5_EFFECT_BANK = 186;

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

class CBossStage_St5 : public CBossStageBase {
public:
    explicit CBossStage_St5(MlTask* parent);

    void BossAttackCancel() override {}
    void BossCatchCancel() override {}
    int CanBossAttackCancel() override { return 0; }
    int CanBossCatchCancel() override { return 0; }

    int ST05INIT_func() override;
    int ST05MAIN_func() override;
    int ST05ENDINIT_func() override;
    int ST05END_func() override;

    int32_t m_bCameraReleased = 0;
};

// The boss manager's constructors of fight types 3 and 4.
CBossStageBase* BossStage_St4_Create(MlTask* parent);
CBossStageBase* BossStage_St5_Create(MlTask* parent);
