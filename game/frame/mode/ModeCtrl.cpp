/*
 * Runs the program one mode at a time and switches modes on request. A request only records a mode
 * number; the Pre step then ends the current mode's task in one call and starts the next mode
 * through its table row in a later one. Post counts frames and makes the request itself once a
 * row's frame limit is reached. The controller also owns the lights of UI environments 14 and 15,
 * while Main watches the guns for a button sequence. The free functions reach it through the
 * global ModeCtrl and still answer when that is null.
 */
#include "game/frame/mode/ModeCtrl.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/shared/SysSwitch.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/GunMgr.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyDPrint.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "kf_varn/KfTypes.h"
#include "platform/PlSystem.h"
#include "system/IzError.h"
#include "system/iz_timer.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kEndRowWord = int32_t(0x80000001u);

// Memory reclaim at a mode change: at most this long.
constexpr uint32_t kModeChangeCollectUsec = 133328;

constexpr char kTipCode[] = "TTTSTTT";
constexpr int kTipSoundId = 0x1275E;

// The UI offsets by mode change: (4 sin(k 90deg), 4 cos(k 90deg)).
constexpr float kScrOffset[4][2] = {{0.0f, 4.0f}, {4.0f, 0.0f}, {0.0f, -4.0f}, {-4.0f, 0.0f}};

// Camera i is bound to environment kCamEnv[i].
constexpr int kCamEnv[16] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 7, 8, 9, 14, 15};

} // namespace

// Indexed by mode number, so the row order must match the mode constants. A row holds the creator,
// the frame limit (0 for none) and the following mode for regions 0 to 2. The end row lies outside
// the range checks on the mode.
INITFUNCTBL_TYPE MainModeInitFuncTbl[MAINMODE_NUM + 1] = {
    {NewJVS_CON, 0, {9, 10, 10}},
    {NewADVER, 0, {2, 2, 2}},
    {NewTITLE, 0, {5, 3, 5}},
    {NewRATING_AD, 0, {5, 5, 5}},
    {NewRATING_GO, 0, {7, 7, 7}},
    {NewTUTORIAL, 0, {6, 6, 6}},
    {NewDEMO, 1200, {7, 7, 7}},
    {NewRANKING, 0, {1, 1, 1}},
    {NewGAME, 0, {7, 4, 7}},
    {NewWARNING, 0, {10, 10, 10}},
    {NewLOGO, 0, {1, 1, 1}},
    {NewJVS_ERR, 0, {-1, -1, -1}},
    {nullptr, kEndRowWord, {kEndRowWord, kEndRowWord, kEndRowWord}},
};

CModeCtrl* ModeCtrl = nullptr;
uint8_t g_TipBuf[16];
int g_TipInputFlag = 1;
int g_TipFlag = 0;
int scoff = 0;

// ---------------------------------------------------------------------------
// The controller

CModeCtrl::CModeCtrl(MlTaskSystem* system, INITFUNCTBL_TYPE* table, int unused)
    : MlTask(system), m_Mode(0), m_NextMode(0), m_ReqChange(0), m_FrameCount(0), m_pTbl(nullptr),
      m_pModeTask(nullptr), m_pLight{}
{
    // Set first, so that creators called further down can already find the controller.
    ModeCtrl = this;
    Init(table, unused);
    CreateGlobalTask();
    SetEnv();
    const KfColorNNGL black = {0.0f, 0.0f, 0.0f, 1.0f};
    HySystemSetBackColor(&black);
    if (pGunMgr)
        pGunMgr->m_ReqInputMode = 0;
    // The first mode starts here directly, without a change request, so ModeChangeInit does not
    // run for it.
    if (m_pTbl && m_pTbl[0].func)
        m_pTbl[0].func();
}

namespace {

// Takes a light out of an environment's packs (its own and the stacked one).
void DetachLight(int envNo, HyLight* light)
{
    HyEnv* env = EnvMgr_GetEnvPtr(envNo);
    if (!env || !light)
        return;
    // Only slots still holding this very light are cleared; a light set by someone else stays.
    for (HyLightPack* pack : {&env->m_lightA, env->GetLightPack()}) {
        if (!pack)
            continue;
        if (pack->ambient == light)
            pack->_setLightAmbient(nullptr);
        if (pack->lights[0] == light)
            pack->_setLight(0, nullptr);
    }
}

} // namespace

CModeCtrl::~CModeCtrl()
{
    KillFamily();
    if (ModeCtrl == this)
        ModeCtrl = nullptr;
    m_flags |= ML_TASK_FLAG_KILLED;
    m_pModeTask = nullptr;
    // The environments' packs keep plain pointers to these lights, so they are detached before
    // being deleted.
    DetachLight(15, m_pLight[3]);
    DetachLight(15, m_pLight[2]);
    DetachLight(14, m_pLight[1]);
    DetachLight(14, m_pLight[0]);
    for (HyLight*& light : m_pLight) {
        delete light;
        light = nullptr;
    }
}

void CModeCtrl::Init(INITFUNCTBL_TYPE* table, int)
{
    m_pTbl = table;
    SetMode(0);
}

void CModeCtrl::SetMode(int mode)
{
    m_Mode = m_NextMode = mode;
    m_FrameCount = 0;
}

// Nothing changes until ModeControl runs; of several requests made before the switch, the last one
// wins.
int CModeCtrl::SetNextMode(int mode)
{
    m_NextMode = mode;
    m_ReqChange = 1;
    return 1;
}

void CModeCtrl::CreateGlobalTask()
{
    // These are children of the controller, not of the mode task, so they survive mode changes.
    new_CreditMgr(this);
    new_GunMgr(this);
}

namespace {

// The UI camera both UI environments look through: from (0, 0, 200) at the origin.
HyCamera* SetUiCamera(int i)
{
    HyCamera* cam = CamMgr_GetCameraPtr(i);
    if (!cam)
        return nullptr;
    cam->SetPosition(0.0f, 0.0f, 200.0f);
    cam->SetTarget(0.0f, 0.0f, 0.0f);
    cam->SetUpVector(0.0f, 1.0f, 0.0f);
    cam->SetNNFovy(0x1FFF);
    cam->SetRoll(0);
    return cam;
}

// An ambient and a parallel light made the environment's lights, in its own pack and
// in the stacked one it draws with.
int LightUiEnv(int envNo, HyLight** ambientOut, HyLight** parallelOut, const KfColorNNGL& parallelColor,
               KfVectorNNGL direction)
{
    HyEnv* env = EnvMgr_GetEnvPtr(envNo);
    if (!env)
        return 0;
    auto* ambient = new (std::nothrow) HyLight;
    auto* parallel = new (std::nothrow) HyLight;
    *ambientOut = ambient;
    *parallelOut = parallel;
    // Both results are handed out before this check, so if just one light was made the destructor
    // still deletes it.
    if (!ambient || !parallel)
        return 0;
    const KfColorNNGL grey = {0.7f, 0.7f, 0.7f, 1.0f};
    ambient->SetLightAmbient(&grey);
    KfNormalizeVector(&direction, &direction);
    parallel->SetLightParallel(&direction, &parallelColor);
    // Must come before GetLightPack below, so that the lights go into the newly stacked pack.
    env->_stackLight();
    for (HyLightPack* pack : {env->GetLightPack(), &env->m_lightA}) {
        pack->_setLightAmbient(ambient);
        pack->_setLight(0, parallel);
    }
    return 1;
}

} // namespace

void CModeCtrl::SetEnv()
{
    if (g_CamMgr)
        for (int cam = 0; cam < 16; ++cam)
            g_CamMgr->SetCam(EnvMgr_GetEnvPtr(kCamEnv[cam]), cam);
    EnvMgr_InitGameScreenMag();
    // Cleared before the early returns below, since the destructor deletes all four whatever was
    // built.
    for (HyLight*& light : m_pLight)
        light = nullptr;

    if (!SetUiCamera(14))
        return;
    KfVectorNNGL dir14;
    dir14.Init();
    dir14.Set(0.3f, 0.3f, 0.3f);
    if (!LightUiEnv(14, &m_pLight[0], &m_pLight[1], {0.3f, 0.3f, 0.3f, 1.0f}, dir14))
        return;

    if (!SetUiCamera(15))
        return;
    KfVectorNNGL dir15;
    dir15.Init();
    dir15.Set(0.0f, KfCos(55040), -KfSin(55040));
    LightUiEnv(15, &m_pLight[2], &m_pLight[3], {1.0f, 1.0f, 1.0f, 1.0f}, dir15);
}

int CModeCtrl::ModeChangeInit()
{
    SoundMgr_ClearOnGame();
    FrameRateMgr_ChangeFrameRate(5, 20);
    HyDPrintSetSize(8);
    HyDPrintSetColor(-1);

    // Milliseconds: a microsecond conversion of the count overflows after some hours.
    const uint64_t ms = IzTimerCountToMilli(IzTimerGetCount() - g_PowerOnTimer);
    unsigned days, hours, minutes, seconds;
    ConvTime_dhms(&days, &hours, &minutes, &seconds, unsigned(ms / 1000));
    // Days are folded into the hours: 1 day, 2 h, 3 min, 4 s prints as 26:02:03.
    fprintf(stderr, "=== [%d](%u:%02u:%02u) ===\n", m_Mode, hours + 24 * days, minutes, seconds);

    AppGarbageCollectionOnce(kModeChangeCollectUsec);
    return 1;
}

int CModeCtrl::ModeControl()
{
    if (m_Mode != MAINMODE_JVS_CON && (GetSwSysPress() & SWSYS_TEST))
        ConfigMgr_EnterTestMode();
    if (!m_ReqChange)
        return 0;
    // First pass of a change: the old mode is torn down and its data freed, but m_ReqChange stays
    // set. Clearing m_pModeTask is what lets the next call reach the other branch.
    if (m_pModeTask) {
        m_pModeTask->KillFamily();
        m_pModeTask->Kill();
        m_pModeTask = nullptr;
        const KfColorNNGL clear = {0.0f, 0.0f, 0.0f, 0.0f};
        HySystemSetBackColor(&clear);
        SetScrOffset();
        if (g_pJobMgr) {
            g_pJobMgr->ReqFreeAllDataBank(3);
            g_pJobMgr->Flush();
        }
        IzPrint("modecontrol: ReqFreeAllDataBank\n");
    } else {
        // Second pass, or the only one when no mode task exists. The request is cleared before the
        // creator runs, so a request made by the creator is kept. A mode out of range, such as the
        // -1 of the last real row, is accepted but creates nothing.
        SetMode(m_NextMode);
        m_ReqChange = 0;
        ModeChangeInit();
        if (m_Mode >= 0 && m_Mode < MAINMODE_NUM && m_pTbl && m_pTbl[m_Mode].func)
            m_pTbl[m_Mode].func();
    }
    // A ranking screen's or a fight's settings do not carry over into the next mode.
    if (pBgMgr) {
        // Done in both passes and after the creator, so values a creator sets for these three
        // would be overwritten.
        BgMgr_SetBgTextureLODBiasParam(0.0f);
        pBgMgr->SetBgSortGroup(BGMGR_MODEL_LAYER);
        pBgMgr->SetBgAcrSortGroup(BGMGR_EFFECT_LAYER);
    }
    return 1;
}

void CModeCtrl::Pre() { ModeControl(); }

void CModeCtrl::Main()
{
    if (m_Mode == MAINMODE_GAME || g_TipFlag)
        return;
    char letter = 0;
    if (GunMgr_GetShotOn(0, 0) || GunMgr_GetShotOn(1, 0))
        letter = 'T';
    else if (GunMgr_GetSWOn(0, 0) || GunMgr_GetSWOn(1, 0))
        letter = 'S';
    // One letter is taken per press: the flag is raised again only when everything is released.
    // With both inputs held, the shot wins.
    if (!letter) {
        g_TipInputFlag = 1;
    } else if (g_TipInputFlag) {
        // The oldest letter drops off the front and the newest sits in the last byte.
        std::memmove(g_TipBuf, g_TipBuf + 1, sizeof g_TipBuf - 1);
        g_TipBuf[sizeof g_TipBuf - 1] = uint8_t(letter);
        g_TipInputFlag = 0;
    }
    FixTips();
}

void CModeCtrl::Draw() {}
void CModeCtrl::DrawOut() {}

void CModeCtrl::Post()
{
    ++m_FrameCount;
    if (m_Mode < 0 || m_Mode >= MAINMODE_NUM || !m_pTbl)
        return;
    const INITFUNCTBL_TYPE& row = m_pTbl[m_Mode];
    // With the limit of 1200, the request is made at the 1200th count, and again each frame until
    // SetMode resets the counter. An unknown region makes no request.
    if (row.frameLimit != 0 && m_FrameCount >= row.frameLimit) {
        const int region = ConfigMgr_GetRegion();
        if (region >= 0 && region < 3)
            SetNextMode(row.next[region]);
    }
}

// ---------------------------------------------------------------------------
// Free functions

CModeCtrl* NewMainMode(MlTaskSystem* system)
{
    return new (std::nothrow) CModeCtrl(system, MainModeInitFuncTbl, 0);
}

void DeleteMainMode()
{
    if (ModeCtrl)
        ModeCtrl->Kill();
    // Cleared at once, so the free functions stop using the controller whenever its destructor
    // runs.
    ModeCtrl = nullptr;
}

// Without a controller the answer is 0, which is also the number of the first mode.
int GetMainMode() { return ModeCtrl ? ModeCtrl->m_Mode : 0; }

// The marker is a file, so the answer outlasts a restart for as long as the file exists.
int IsWarningModeDone() { return PlFileExists(MODECTRL_WARNING_MARKER) ? 1 : 0; }
int IsLogoModeDone() { return PlFileExists(MODECTRL_LOGO_MARKER) ? 1 : 0; }

// Finds the mode after this one, passing over the warning and logo screens already done. From mode
// 0 in region 0 the table gives 9; with the warning done it goes on to 10, and with the logo done
// too, to 1. An unknown region counts as 0; a mode out of range answers -1.
int ModeCtrl_WalkNextMode(int mode, int region)
{
    if (region < 0 || region > 2)
        region = 0;
    const INITFUNCTBL_TYPE* table = ModeCtrl && ModeCtrl->m_pTbl ? ModeCtrl->m_pTbl : MainModeInitFuncTbl;
    int m = mode;
    for (int step = 0; step < MODECTRL_WALK_LIMIT; ++step) {
        if (m < 0 || m >= MAINMODE_NUM)
            return -1;
        m = table[m].next[region];
        if (m == MAINMODE_WARNING && IsWarningModeDone())
            continue;
        if (m == MAINMODE_LOGO && IsLogoModeDone())
            continue;
        return m;
    }
    // Reached only when every step was skipped; the step limit keeps a looping table from hanging
    // the walk.
    return m;
}

int ModeCtrl_WalkNextMode(int mode) { return ModeCtrl_WalkNextMode(mode, ConfigMgr_GetRegion()); }

void ModeCtrl_SetNextMode(int mode)
{
    if (ModeCtrl)
        ModeCtrl->SetNextMode(mode);
}

void InitTips()
{
    g_TipInputFlag = 1;
    std::memset(g_TipBuf, 0, sizeof g_TipBuf);
    g_TipFlag = 0;
}

void FixTips()
{
    const size_t n = sizeof kTipCode - 1;
    // Compares just the last seven letters, so earlier wrong presses do no harm.
    if (std::memcmp(g_TipBuf + sizeof g_TipBuf - n, kTipCode, n) != 0)
        return;
    g_TipFlag = 1;
    SoundMgr_SePlay(kTipSoundId, 1.0f);
}

int SetScrOffset()
{
    // Successive calls give (0, 4), (4, 0), (0, -4), (-4, 0), then start over.
    const float* offset = kScrOffset[scoff & 3];
    EnvMgr_SetUIEnvOffset(offset[0], offset[1]);
    ++scoff;
    return 1;
}

// This and the two below are constants and need no controller.
int GetEndStageNo() { return 5; }

int DemoMgr_GetStageNo() { return 0; }
int DemoMgr_GetSceneNo() { return 0; }
