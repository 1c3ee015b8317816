// What the game-frame benches start from: the object manager open, the display at
// 1280 x 768 (the size the cameras' screens are made for), the camera manager made,
// frames of one unit, and the GAME mode under a mode controller that has no mode
// tasks. The controller's own steps are held off (and, where a bench steps its own
// managers only, its global tasks' too); the bench makes its managers under the task
// this returns.
#pragma once

#include <cstdint>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "graphics/HyObjectManager.h"
#include "task/MlTask.h"

// The framework's display size (its header brings Xlib's macros, which break the
// collision headers).
void HySystemSetDisplayWidth(float width);
void HySystemSetDisplayHeight(float height);

namespace {

MlTask* BenchGameMode(MlTaskSystem* tasks, CFrameRateMgr* rate, bool holdGlobals)
{
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    HySystemSetDisplayWidth(1280.0f);
    HySystemSetDisplayHeight(768.0f);
    CamMgrInit();
    rate->m_StepF = 1.0f;
    pFrameRateMgr = rate;
    static INITFUNCTBL_TYPE noModes[1] = {{nullptr, INT32_MIN + 1, {INT32_MIN + 1, INT32_MIN + 1, INT32_MIN + 1}}};
    auto* ctrl = new CModeCtrl(tasks, noModes, 0);
    constexpr uint32_t off =
        ML_TASK_FLAG_SKIP_PRE | ML_TASK_FLAG_SKIP_MAIN | ML_TASK_FLAG_SKIP_POST | ML_TASK_FLAG_SKIP_DRAW;
    ctrl->m_flags |= off;
    if (holdGlobals)
        for (MlTask* global = ctrl->GetChild(); global; global = global->GetNext())
            global->m_flags |= off;
    ctrl->SetMode(MAINMODE_GAME);
    return new MlTask(ctrl);
}

} // namespace
