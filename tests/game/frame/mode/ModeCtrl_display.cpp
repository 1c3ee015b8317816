// The mode controller over the real render-environment and camera managers: camera
// bindings, the UI cameras and lights its set-up makes and its destructor takes back,
// and the UI offset's square over four mode changes.
#include <gtest/gtest.h>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "graphics/HyScreen.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkBase.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/TempDir.h"

#include <cmath>

namespace {

// Working memory that SetUp hands to SpkInitCorvennaSystem: 4u << 20 is 4,194,304 bytes, on a
// 32-byte boundary. The tests share it, each TearDown shutting the system down before the next
// SetUp starts it again.
alignas(32) unsigned char g_Arena[4u << 20];

// Creation function for every mode below MAINMODE_NUM in the fixture's table: a bare task under
// the controller, so a mode change needs no screen. The global ModeCtrl must already be set, as it
// is both the parent and the holder of m_pModeTask.
MlTask* PlainMode()
{
    auto* task = new MlTask(static_cast<MlTask*>(ModeCtrl));
    ModeCtrl->m_pModeTask = task;
    return task;
}

class ModeCtrlDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlSetRoot(dir.path().c_str());
        PlSetClock(&clock);
        IzTimerInitialize(nullptr);
        PlSetMemswapCollector([](int) { return 0; });
        ConfigMgr_Init(1280, 768);
        SetResolutionType(13);
        ASSERT_TRUE(window.Open(64));
        SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
        EnvMgrInit();
        CamMgrInit();
        // Nothing reads this object and it is gone when SetUp returns; it is here for what
        // constructing it does once both managers are up.
        CUIRenderEnv ui;
        for (int m = 0; m < MAINMODE_NUM; ++m)
            table[m] = {PlainMode, 0, {1, 1, 1}};
        table[MAINMODE_NUM] = MainModeInitFuncTbl[MAINMODE_NUM];
        scoff = 0; // the environments are new, so the square starts again
        tasks = new MlTaskSystem;
    }
    // The controller goes first, because its destructor takes cameras and lights back from
    // managers that must still be running. DeleteMainMode also has to accept a controller that the
    // test itself has already deleted.
    void TearDown() override
    {
        DeleteMainMode();
        delete tasks;
        CamMgrExit();
        EnvMgrExit();
        SpkExitCorvennaSystem();
        window.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        PlSetMemswapCollector(nullptr);
        PlSetClock(nullptr);
        PlSetRoot(nullptr);
    }
    void Frame()
    {
        tasks->ExecPre();
        tasks->ExecMain();
        tasks->ExecPost();
        tasks->ExecCleanUp();
    }

    TempDir dir;
    PlManualClock clock;
    HyWindowFramework window;
    INITFUNCTBL_TYPE table[MAINMODE_NUM + 1];
    MlTaskSystem* tasks = nullptr;
};

TEST_F(ModeCtrlDisplay, SetUpBindsCamerasAndLightsTheUiEnvironments)
{
    CModeCtrl* ctrl = new CModeCtrl(tasks, table, 0);
    // Indexed by camera, giving the environment it is bound to. The numbers part ways in the
    // middle: cameras 7 to 10 go to environments 10 to 13, and cameras 11 to 13 to environments 7
    // to 9, so camera 11 shares its camera and screen with environment 7.
    const int envOfCamera[16] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 7, 8, 9, 14, 15};
    for (int cam = 0; cam < 16; ++cam) {
        SCOPED_TRACE(testing::Message() << "camera " << cam);
        HyEnv* env = EnvMgr_GetEnvPtr(envOfCamera[cam]);
        EXPECT_EQ(CamMgr_GetCameraPtr(cam), env->m_camera);
        EXPECT_EQ(CamMgr_GetScreenPtr(cam), env->m_screen);
    }
    EXPECT_EQ(CamMgr_GetCameraPtr(16), EnvMgr_GetEnvPtr(16)->m_camera) << "left to the UI environment";

    struct {
        int env;
        float colour;
        float dir[3];
    } lit[] = {
        {14, 0.3f, {0.57735f, 0.57735f, 0.57735f}},
        {15, 1.0f, {0.0f, KfCos(55040), -KfSin(55040)}},
    };
    // Lights sit in pairs, ambient then parallel: environment 14 uses slots 0 and 1, environment
    // 15 slots 2 and 3. Its number also serves as the camera index, which works because cameras 14
    // and 15 map to themselves.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "environment " << lit[i].env);
        HyCamera* cam = CamMgr_GetCameraPtr(lit[i].env);
        EXPECT_EQ(200.0f, cam->GetPosition()->z);
        EXPECT_EQ(0.0f, cam->GetTarget()->z);
        EXPECT_EQ(1.0f, cam->GetUpVector()->y);
        EXPECT_EQ(0x1FFF, cam->GetNNFovy());
        HyLight* ambient = ctrl->m_pLight[2 * i];
        HyLight* parallel = ctrl->m_pLight[2 * i + 1];
        ASSERT_NE(nullptr, ambient);
        ASSERT_NE(nullptr, parallel);
        HyEnv* env = EnvMgr_GetEnvPtr(lit[i].env);
        for (const HyLightPack* pack : {env->GetLightPack(), &env->m_lightA}) {
            EXPECT_EQ(ambient, pack->ambient);
            EXPECT_EQ(parallel, pack->lights[0]);
        }
        KfColorNNGL c;
        ambient->GetColor(&c);
        EXPECT_FLOAT_EQ(0.7f, c.r);
        parallel->GetColor(&c);
        EXPECT_FLOAT_EQ(lit[i].colour, c.g);
        KfVectorNNGL v;
        parallel->GetVector(&v);
        // A tolerance is needed since 0.57735 is 1/sqrt(3) cut to five digits.
        EXPECT_NEAR(lit[i].dir[0], v.x, 1e-4);
        EXPECT_NEAR(lit[i].dir[1], v.y, 1e-4);
        EXPECT_NEAR(lit[i].dir[2], v.z, 1e-4);
    }
    for (int slot = 4; slot < 8; ++slot)
        EXPECT_EQ(nullptr, ctrl->m_pLight[slot]);

    // Gone with the controller: no environment keeps a light that was deleted.
    DeleteMainMode();
    // The managers outlive the controller here, so the environments can still be asked for their
    // packs; ctrl itself must not be touched any more.
    Frame();
    for (int env : {14, 15})
        for (const HyLightPack* pack : {EnvMgr_GetEnvPtr(env)->GetLightPack(), &EnvMgr_GetEnvPtr(env)->m_lightA}) {
            EXPECT_EQ(nullptr, pack->ambient);
            EXPECT_EQ(nullptr, pack->lights[0]);
        }
}

TEST_F(ModeCtrlDisplay, UiOffsetTracesASquareOverFourModeChanges)
{
    CModeCtrl* ctrl = new CModeCtrl(tasks, table, 0);
    HyScreen* ui = CamMgr_GetScreenPtr(16);
    float x0, y0, x1, y1;
    ui->GetDispRect(&x0, &y0, &x1, &y1);
    const float startX = x0, startY = y0;
    // Offsets are measured from the starting rectangle, not from the previous step. The fourth
    // change returns to the start and the fifth repeats the first, which shows that the square
    // closes and nothing adds up.
    const float offsets[][2] = {{0, 4}, {4, 4}, {4, 0}, {0, 0}, {0, 4}};
    for (const auto& o : offsets) {
        // Always names a mode other than the current one, so each pass is a real change.
        ctrl->SetNextMode(ctrl->m_Mode == 1 ? 2 : 1);
        Frame();
        ui->GetDispRect(&x0, &y0, &x1, &y1);
        EXPECT_EQ(startX + o[0], x0) << "moved in the kill frame";
        EXPECT_EQ(startY + o[1], y0);
        Frame();
        ui->GetDispRect(&x0, &y0, &x1, &y1);
        EXPECT_EQ(startX + o[0], x0) << "not again in the creation frame";
    }
}

} // namespace
