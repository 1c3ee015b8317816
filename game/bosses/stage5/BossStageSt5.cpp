/*
 * Runs the stage-5 fight as a chain of steps: effects are set up, the boss's life is watched, the
 * camera is released after the death and the end is requested. Each step function runs until it
 * calls ChangeStep, and m_StepTimer times the part after the death. Attack and catch cancels play
 * no part in this fight.
 */
#include "game/bosses/stage5/BossStageSt5.h"

#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"

namespace {

// Frames after the boss's death: the camera is let go at kReleaseAt (over kReleaseFrames),
// the fight ends at kEndAt.
constexpr float kReleaseAt = 177.0f;
constexpr float kReleaseFrames = 10.0f;
constexpr float kEndAt = 187.0f;

} // namespace

CBossStageBase* BossStage_St5_Create(MlTask* parent) { return new (std::nothrow) CBossStage_St5(parent); }

CBossStage_St5::CBossStage_St5(MlTask* parent) : CBossStageBase(parent)
{
    m_StepID = ST05INIT;
    m_ReqStepID = -1;
    m_StepTimer = 0.0f;
}

int CBossStage_St5::ST05INIT_func()
{
    BossMgr_InitDiamante();
    if (pBossMgr)
        pBossMgr->SetDiamante(0, BOSSSTAGE5_EFFECT_BANK, 0, 1);
    return ChangeStep(ST05MAIN);
}

int CBossStage_St5::ST05MAIN_func() { return EnemyMgr_GetBossNowHP() <= 0.0f ? ChangeStep(ST05ENDINIT) : 0; }

int CBossStage_St5::ST05ENDINIT_func()
{
    // The flag keeps the release to one request although the step runs on. Release at 177 plus 10
    // frames of blending gives 187, the frame at which the fight ends.
    if (!m_bCameraReleased && m_StepTimer >= kReleaseAt) {
        if (pCamCtrlMgr)
            pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_NONE, 0, kReleaseFrames);
        m_bCameraReleased = 1;
    }
    if (m_StepTimer >= kEndAt)
        ChangeStep(ST05END);
    return 0;
}

int CBossStage_St5::ST05END_func()
{
    m_bEndReq = 1;
    return 0;
}
