// The mode controller: the root task that owns the current mode's task and switches
// modes in two frames (the kill frame, then the creation frame) through the mode
// table, whose row gives each mode's creator, an optional frame limit and the next
// mode for each of the three regions. It also ends the game on the test switch,
// binds the cameras of the render environments, lights the UI environments and
// watches the guns for the hidden code during the attract modes.
#pragma once

#include "task/MlTask.h"

#include <cstdint>

class HyLight;

enum {
    MAINMODE_JVS_CON = 0,
    MAINMODE_ADVER = 1,
    MAINMODE_TITLE = 2,
    MAINMODE_RATING_AD = 3,
    MAINMODE_RATING_GO = 4,
    MAINMODE_TUTORIAL = 5,
    MAINMODE_DEMO = 6,
    MAINMODE_RANKING = 7,
    MAINMODE_GAME = 8,
    MAINMODE_WARNING = 9,
    MAINMODE_LOGO = 10,
    MAINMODE_JVS_ERR = 11,
    MAINMODE_NUM = 12,
};

// Creators make the mode's task as a child of ModeCtrl, store it as the controller's
// mode task and return it (null when it could not be allocated).
using MainModeCreator = MlTask* (*)();

struct INITFUNCTBL_TYPE {
    MainModeCreator func; // null in the end row
    int32_t frameLimit;   // frames; 0 = none
    int32_t next[3];      // next mode by region; -1 = none
};
static_assert(sizeof(INITFUNCTBL_TYPE) == 20);

// Twelve rows and an end row (null creator, 0x80000001 in the other words).
extern INITFUNCTBL_TYPE MainModeInitFuncTbl[MAINMODE_NUM + 1];

class CModeCtrl : public MlTask {
public:
    CModeCtrl(MlTaskSystem* system, INITFUNCTBL_TYPE* table, int unused);
    ~CModeCtrl() override;

    void Init(INITFUNCTBL_TYPE* table, int unused);
    void SetMode(int mode);
    virtual int SetNextMode(int mode);
    void CreateGlobalTask();
    void SetEnv();
    int ModeChangeInit();
    int ModeControl();

    void Pre() override;
    void Main() override;
    void Draw() override;
    void DrawOut() override;
    void Post() override;

    int GetMode() const { return m_Mode; }
    int IsModeRequest() const { return m_ReqChange; }

    int32_t m_Mode;
    int32_t m_NextMode;
    int32_t m_ReqChange;
    int32_t m_FrameCount; // frames, not frame steps
    INITFUNCTBL_TYPE* m_pTbl;
    MlTask* m_pModeTask; // null between the two frames of a change
    // Ambient and parallel light of environment 14, then of 15; four empty slots.
    HyLight* m_pLight[8];
};

extern CModeCtrl* ModeCtrl;

CModeCtrl* NewMainMode(MlTaskSystem* system);
void DeleteMainMode();

// The current mode (0 while no controller exists).
int GetMainMode();

// Mode creators.
MlTask* NewJVS_CON();
MlTask* NewADVER();
MlTask* NewTITLE();
MlTask* NewRATING_AD();
MlTask* NewRATING_GO();
MlTask* NewTUTORIAL();
MlTask* NewDEMO();
MlTask* NewRANKING();
MlTask* NewGAME();
MlTask* NewWARNING();
MlTask* NewLOGO();
MlTask* NewJVS_ERR();

// Marker files of the boot screens already shown (resolved under the state folder).
constexpr const char* MODECTRL_WARNING_MARKER = "/var/tmp/warning";
constexpr const char* MODECTRL_LOGO_MARKER = "/var/tmp/mwlogo";

// 1 when the warning screen has been shown since the board was switched on (its
// marker file exists).
int IsWarningModeDone();
// 1 when the logo (or a rating screen) has been shown (its marker file exists).
int IsLogoModeDone();

// The next mode after `mode` for the region: the table's next mode, passing over
// WARNING while its marker exists and LOGO while its marker exists. A table that
// keeps cycling through those two stops after MODECTRL_WALK_LIMIT steps, answering
// the mode reached then. -1 when the row has no next mode.
constexpr int MODECTRL_WALK_LIMIT = 12;
int ModeCtrl_WalkNextMode(int mode, int region);
// The same for the current region (ConfigMgr_GetRegion).
int ModeCtrl_WalkNextMode(int mode);
// Asks the controller for that mode; nothing without a controller.
void ModeCtrl_SetNextMode(int mode);

// Hidden code: the last 16 gun inputs ('T' trigger, 'S' weapon button), oldest first.
extern uint8_t g_TipBuf[16];
extern int g_TipInputFlag; // 1 while no gun input is held
extern int g_TipFlag;      // 1 once the code has been entered
void InitTips();
void FixTips();

// Moves the UI environment by the next of four offsets of length 4.
int SetScrOffset();
extern int scoff;

// The last stage's index (stage 6), as ConfigMgr_GetFinalStage answers.
int GetEndStageNo();

int DemoMgr_GetStageNo();
int DemoMgr_GetSceneNo();
// The demo counter while the demo mode runs, else -1.
int DemoMgr_GetDemoNo();
