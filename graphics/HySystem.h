// The graphics framework's root: start-up and shut-down of its services, the one
// caller-supplied memory block divided into nine guarded areas, the per-frame bump
// areas (frame entry work and frame vertex pool), the system context, the status
// records and the system callback slots.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "system/IzGraphicsServices.h"
#include "system/IzHeap.h"

enum HyFrameBufferMode : int32_t {
    HY_FRAME_BUFFER_MODE_DEFAULT = 0,
};

// The framework's configuration: 23 four-byte words. Sizes are bytes.
struct HySystemConfigure {
    float framePerSecond;        // 0
    int32_t frameChangeCount;    // 1
    uint32_t displayWidth;       // 2
    uint32_t displayHeight;      // 3
    int32_t secondWidth;         // 4, not read
    int32_t secondHeight;        // 5, not read
    uint32_t word6;              // 6, kept in the context as a float
    uint32_t word7;              // 7, likewise
    int32_t word8;               // 8, kept in the context
    int32_t word9;               // 9, likewise
    int32_t frameBufferMode;     // 10, HyFrameBufferMode
    int32_t screenSelect;        // 11
    int32_t word12;              // 12, not read
    int32_t extraWorkSize;       // 13, laid out, never used
    int32_t objectHeapSize;      // 14, 0 or less: the object manager has no heap
    int32_t textureHeapSize;     // 15
    int32_t textureCount;        // 16, handed to the texture system, which ignores it
    int32_t entryWorkSize;       // 17, frame entry work
    int32_t extraAreaSize;       // 18, laid out, never used
    int32_t systemHeapSize;      // 19, 0 or less: no system heap
    int32_t dprintCharacters;    // 20
    int32_t dprintTextSize;      // 21
    int32_t vtxPoolSize;         // 22, frame vertex pool
};
static_assert(sizeof(HySystemConfigure) == 23 * 4);
static_assert(__builtin_offsetof(HySystemConfigure, frameBufferMode) == 40);
static_assert(__builtin_offsetof(HySystemConfigure, objectHeapSize) == 56);
static_assert(__builtin_offsetof(HySystemConfigure, entryWorkSize) == 68);
static_assert(__builtin_offsetof(HySystemConfigure, vtxPoolSize) == 88);

// Word of the guards between the areas: the bytes "SRVK", sixteen to a guard.
constexpr uint32_t HY_SYSTEM_GUARD_WORD = IzMakeTag("SRVK");
constexpr int HY_SYSTEM_GUARD_COUNT = 9;
constexpr unsigned HY_SYSTEM_GUARD_SIZE = 64;
// Every area and every per-frame request is counted in these steps.
constexpr unsigned HY_SYSTEM_ALIGN = 64;

struct HySystemServiceArea {
    int32_t started; // ready flag for the system heap
    void* area;
    uint32_t size;
    IzHeap* heap;
};

struct HySystemBumpArea {
    int32_t enabled;
    uint8_t* base;
    uint32_t size;
    uint32_t fill;
};

struct HySystemWork {
    HySystemConfigure configure;
    void* guardTop; // guard 0 again
    void* guards[HY_SYSTEM_GUARD_COUNT];
    HySystemServiceArea texture;
    HySystemServiceArea objectManager;
    HySystemServiceArea systemHeap;
    int32_t envStarted;
    int32_t lightStarted;
    int32_t dprintStarted;
    HySystemBumpArea entry;
    void* extraArea;
    uint32_t extraAreaSize;
    void* dprintArea;
    uint32_t dprintAreaSize;
    char* dprintText;
    uint32_t dprintTextSize;
    HySystemBumpArea vtxPool;
    int32_t vtxPoolWriteOpen;
    Display* display;
    Window window;
    GLXContext context;
    KfColorNNGL backColor;
};

struct HySystemContext {
    float framePerSecond;
    int32_t frameChangeCount;
    float frameSpeedRate;
    float displayWidth;
    float displayHeight;
    float word6;
    float word7;
    int32_t word8;
    int32_t word9;
    int32_t frameBufferMode;
    int32_t screenSelect;
    int32_t fogEnabled; // written by the attribute set-up
};

// The status records hold counters nothing in this system fills; the update record's
// word 8 is the frame entry work size from start-up.
struct HySystemStatus {
    uint32_t word[20];
};

struct HySystemIntcWork {
    uint64_t timeStamp[4]; // system timer at start-up; [1] refreshed at every frame end
    uint32_t renderStatus;
};

extern HySystemWork _hy_system_work;
extern HySystemContext _hy_system_context;
extern HySystemStatus _hy_system_status;
extern HySystemStatus _hy_system_status_update;
extern HySystemIntcWork _hy_system_intc_work;

// Constants of the lights: direction point (0, 0, -1, 1), light and specular colour
// (1, 1, 1, 1), and a zero colour.
extern const KfVectorNNGL _hy_default_light_point;
extern const KfColorNNGL _hy_default_light_color;
extern const KfColorNNGL _hy_default_specular_color;
extern const KfColorNNGL _hy_zero_color;
const KfMatrixNNGL* GetUnitMatrix();

// Bytes the block must have: the nine sizes rounded up to 64, plus nine guards and
// 64 bytes. The layout starts at the block address rounded up to 64.
int HySystemCalcBufferSize(const HySystemConfigure* configure);
// 1 when every service started; failures are notification rows (level 4).
int HySystemInit(Display* display, Window window, GLXContext context, const HySystemConfigure* configure,
                 void* block);
int HySystemFinish();
int HySystemBeginFrame();
// Everything taken from the frame entry work or the vertex pool is invalid afterwards.
int HySystemEndFrame();

// Frame entry work: requests are rounded up to 64 bytes; null (notification 11) when
// the rest of the frame's area is too small. Size 0 answers the current position.
void* HySystemGetEntryWork(unsigned int size);
unsigned int HySystemGetEntryFreeSize();
unsigned int HySystemGetEntryTotalSize();

// Frame vertex pool: Begin opens the free part for writing (null when `size` does
// not fit; 0 asks for no room), End closes it at `end`, taking the written bytes
// rounded up to 64, and answers the new fill level. An End without an open Begin, or
// with an end outside the open part, changes nothing and answers the length.
void* HySystemVtxPoolBegin(unsigned int size);
int HySystemVtxPoolEnd(const void* end);
unsigned int HySystemGetVtxPoolFreeSize();
unsigned int HySystemGetVtxPoolTotalSize();

// The system heap, or the system library's allocator when the configuration gives none.
IzHeap* HySystemHeapGet();
void* HySystemHeapAlloc(unsigned int size);
void HySystemHeapFree(void* pointer);
int HySystemHeapGetStatus(IzHeapStatus* status);

float HySystemGetFramePerSecond();
void HySystemSetFramePerSecond(float fps);
int HySystemGetFrameChangeCount();
void HySystemSetFrameChangeCount(int count);
float HySystemGetDisplayWidth();
float HySystemGetDisplayHeight();
void HySystemSetDisplayWidth(float width);
void HySystemSetDisplayHeight(float height);
int HySystemGetFrameBufferMode();
void HySystemSetFrameBufferMode(int mode);
float HySystemGetFrameSpeedRate();
void HySystemSetFrameSpeedRate(float rate);
void HySystemChangeScreen(int select);
void HySystemSwitchScreen();
HySystemContext* _hySystemGetContext();

void HySystemSetVSyncWaitCount(unsigned int count);
unsigned int HySystemGetVSyncWaitCount();

// Stores r, g, b with alpha 1.0 and makes them the GL clear colour.
void HySystemSetBackColor(const KfColorNNGL* color);
void HySystemSetBackColor(const float* rgb);
KfColorNNGL HySystemGetBackColor();

// Stores the display, window and GL context the framework works on; the framework's
// start calls it, and tests that drive the system library without the whole framework.
void _hySystemSetHandles(Display* display, Window window, GLXContext context);
// Binds the calls the system and math libraries make up into the framework
// (HySystemGetDisplayHandle, HyNnObjectSetDrawFlag, HyNnBinResolvePointer) to it, and
// unbinds them: HySystemInit and HySystemFinish do, and tests that start framework
// pieces by hand.
void _hySystemInstallLowerServices();
void _hySystemClearLowerServices();
Window HySystemGetWindowHandle();
GLXContext HySystemGetWindowContext();

HySystemStatus* HySystemGetStatus();
void HySystemClearStatus();
uint32_t HySystemGetRenderStatus();
HySystemStatus* _hySystemGetStatusUpdate();

// 1 after notification (2, 9) when the frame entry work is full.
int _hySystemCheckBufferOverrun();
void _hySystemReleaseAllEntry();
void _hySystemReleaseAllVtxPool();
int _hySystemNextPath();

struct HySystemCallbackManage {
    uint16_t id;   // 1 to 32
    uint16_t kind; // 0 free, 1 vertical-blank chain, 2 end-of-render chain
    int (*function)();
    HySystemCallbackManage* prev;
    HySystemCallbackManage* next;
};
constexpr int HY_SYSTEM_CALLBACK_COUNT = 32;
extern HySystemCallbackManage _callback_work[HY_SYSTEM_CALLBACK_COUNT];
extern HySystemCallbackManage* _callback_vblank;
extern HySystemCallbackManage* _callback_eor;
extern HySystemCallbackManage* _callback_free;

// System callback slots: 32 slots on two chains (vertical blank, end of render).
// Adding answers the slot id (1 to 32; 32 first) or 0 when every slot is taken.
int HySystemCallbackAddVBlankHandler(int (*handler)());
int HySystemCallbackAddEORHandler(int (*handler)());
// 1; 0 for an id outside 1 to 32 or a slot that holds no handler.
int HySystemCallbackRemoveHandler(int id);
void _hySystemCallbackTraceVBlankChain();
void _hySystemCallbackTraceEORChain();
void _hySystemCallbackOpen();
void _hySystemCallbackClose();
