// The fight script of stage 5: it loads the fight's effects, waits for the boss to die,
// lets the camera go and ends the fight.
#pragma once

#include "game/bosses/base/BossStageBase.h"

// The data bank the script reads.
constexpr int BOSSSTAGE5_EFFECT_BANK = 186;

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

// The boss manager's constructor of fight type 4.
CBossStageBase* BossStage_St5_Create(MlTask* parent);
