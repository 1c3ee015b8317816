// The gun manager: turns the two light guns into one input record per player each
// frame (screen position as bytes, trigger, sub-weapon button, start, off-screen,
// shake), calibrated with the operator's stored calibration; without an I/O board
// it reads the mouse and a development pad; it can replay a recording into player
// 0's record. Also the calibration arithmetic and the lamp and vibrator outputs
// that the game and the test program share.
#pragma once

#include "game/frame/shared/AppHooks.h"
#include "game/frame/shared/ConfigMgr.h"
#include "system/varn/iz_arcadeserver.h"
#include "task/MlTask.h"

#include <cstdint>

constexpr int GUNMGR_DEMO_SLOTS = 4;
constexpr int GUNMGR_DEMO_FRAMES = 16384;

// One recording: per-frame arrays indexed by the replay frame; a null target array
// marks the slot empty.
struct GunDemoRecord {
    const uint8_t* target;     // x, y
    const uint8_t* button;     // bit 0 shot, 1 Y swing, 2 SW, 3 swing
    const uint64_t* kfRandom;  // the two Kf random states
    const uint64_t* zellRandom; // the two game random states
    const void* unused;
    const float* swingRate;    // non-zero: swing rate 2.0
};
extern GunDemoRecord demorecbuf[GUNMGR_DEMO_SLOTS];

enum {
    GUNMGR_SOURCE_JVS = 0,
    GUNMGR_SOURCE_MOUSE = 1,
    GUNMGR_SOURCE_PAD = 2,
};

enum {
    GUNMGR_INPUT_LIVE = 0,
    GUNMGR_INPUT_REPLAY = 1,
    GUNMGR_INPUT_SPARE = 3,
};

#if VARN_TESTMODE_BUILD
// The test program keeps a plain record: no frame step fills it, so its gun
// manager hangs under no task and its frame step does nothing.
class CGunMgrRecord {
public:
    explicit CGunMgrRecord(MlTask*) {}
    virtual ~CGunMgrRecord() = default;
    virtual void Main() = 0;
    virtual void Draw() = 0;
};
using CGunMgrBase = CGunMgrRecord;
#else
using CGunMgrBase = MlTask;
#endif

// One member list for both programs; only the base and the bodies of the
// constructor and the frame step differ between the two builds.
class CGunMgr : public CGunMgrBase {
public:
    struct INPUT_SET {
        int source;
        uint8_t targetX; // 0 left .. 255 right
        uint8_t targetY; // 0 top .. 255 bottom
        int shotOn;
        int reloadOn; // off the screen
        int swOn;
        int swingOn;
        int ySwingOn;
        float swingRate;
        int startOn;
    };

    // The test program's build takes no parent (null).
    explicit CGunMgr(MlTask* parent);
    ~CGunMgr() override;
    void Main() override;
    void Draw() override {}
    void DemoModeChg();
    void MainProc(INPUT_SET* record, unsigned char player);
    // Clears a record but its source.
    static void Init(INPUT_SET* record);

    // [0], [1] what the game plays with; [2], [3] what the guns really did; [4] spare.
    INPUT_SET m_Input[5];
    int m_PadX, m_PadY;
    int m_InputMode;
    int m_ReqInputMode; // -1: none
    int m_ReplayFrame;
};

extern CGunMgr* pGunMgr;

#if VARN_TESTMODE_BUILD
void new_GunMgr();
void delete_GunMgr();
#else
void new_GunMgr(MlTask* parent);
#endif

void GunMgr_Init(unsigned char player);
JVS_NODE* GunMgr_GetJvsNodeData();
// flag 0 the effective record, 1 the live one.
int GunMgr_GetGunTarget(unsigned char* x, unsigned char* y, unsigned char player, unsigned int flag);
int GunMgr_GetGunTarget(float* x, float* y, unsigned char player, unsigned int flag);
int GunMgr_GetShotOn(unsigned char player, unsigned int flag);
int GunMgr_GetReloadOn(unsigned char player, unsigned int flag);
int GunMgr_GetSWOn(unsigned char player, unsigned int flag);
int GunMgr_GetSwingOn(unsigned char player, unsigned int flag);
int GunMgr_GetYSwingOn(unsigned char player, unsigned int flag);
int GunMgr_GetStartOn(unsigned char player, unsigned int flag);
float GunMgr_GetSwingRate(unsigned char player, unsigned int flag);

int GetAdjstGunPos(unsigned char* x, unsigned char* y, unsigned short rawX, unsigned short rawY,
                   const GunAdjustValueType* calibration, int player);
void GetAdjstGunAccel(float* x, float* y, unsigned short rawX, unsigned short rawY,
                      const GunAccelAdjustValueType* calibration);
void GetRawGunAccel(unsigned short out[2], int player);
void GetGunAccelAdjustValue(GunAccelAdjustValueType* value, int player);
void SetGunAccelAdjustValue(const GunAccelAdjustValueType* value, int player);
void SetGunAccelDefault(int player);
void OutputPlStartLamp(unsigned int player0, unsigned int player1);
void OutputPlGunVibrator(unsigned int player0, unsigned int player1);
int IsGunVibratorEnable();
