// What the scene-service tests share: the framework started without a display, the
// render-environment and camera managers, a task tree with a manual frame step, and
// small vector helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/KfVec.h"


// Gives tests a scene they can step by hand: the fixture starts the environment and camera
// managers, points the global frame-rate pointer at its own member and hangs a root task on a
// fresh task system. Derived fixtures must call its SetUp before using any of these. The helpers
// compare engine vectors with double-precision expected values.
struct Dir3 {
    double x, y, z;
};

inline ::testing::AssertionResult DirNear(const KfVectorNNGL& a, const Dir3& b, double tol)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // The tolerance bounds the length of the difference, not each component: offsets of 0.03 and
    // 0.04 count as 0.05.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

inline Dir3 Unit(Dir3 v)
{
    // The vector must not be zero: a length of 0 would make the components NaN.
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

class SceneFixture : public HyQueueFramework {
protected:
    SceneFixture() : HyQueueFramework(16, 16) {}
    void SetUp() override
    {
        HyQueueFramework::SetUp();
        EnvMgrInit();
        CamMgrInit();
        ASSERT_NE(g_EnvMgr, nullptr);
        ASSERT_NE(g_CamMgr, nullptr);
        rate_.m_StepF = 1.0f;
        pFrameRateMgr = &rate_;
        g_CPauseMgr.Init();
        tasks_ = new MlTaskSystem;
        root = new MlTask(tasks_);
        env5 = EnvMgr_GetEnvPtr(ENVMGR_GAME_ENV);
    }
    void TearDown() override
    {
        // The task system goes first, while the managers created before it still exist.
        delete tasks_;
        g_CPauseMgr.Init();
        pFrameRateMgr = nullptr;
        CamMgrExit();
        EnvMgrExit();
        HyQueueFramework::TearDown();
    }
    void SetStep(float step) { rate_.m_StepF = step; }
    // The mask keeps the index within 0..3.
    void SetPause(uint16_t level) { g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = level; }

    MlTask* root = nullptr;
    HyEnv* env5 = nullptr;

private:
    CFrameRateMgr rate_;
    MlTaskSystem* tasks_ = nullptr;
};
