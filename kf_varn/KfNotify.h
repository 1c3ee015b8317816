// The Kf library's numbered notifications and its vertical-sync and frame-sync
// entry points.
//
// Library functions report misuse with KfNotify(level, code); only the level and the
// code reach the error callback, so nothing is printed unless someone installs one.
#pragma once

#include <cstdint>

static_assert(sizeof(void*) == 4, "the system builds for 32-bit x86 only");

// One row of the notification table; rows of the same hash bucket are chained.
struct KfNotifyMessage {
    int code;
    const char* message;
    KfNotifyMessage* next;
};
static_assert(sizeof(KfNotifyMessage) == 12, "three words per row");

constexpr int KF_NOTIFY_MESSAGE_COUNT = 69; // codes 1 to 69
constexpr int KF_NOTIFY_END_CODE = 70;      // code of the closing row
constexpr int KF_NOTIFY_HASH_SIZE = 32;     // buckets, indexed by code & 31

// Rows in code order, closed by the row of code 70.
extern KfNotifyMessage _kf_notify_message[KF_NOTIFY_MESSAGE_COUNT + 1];
extern KfNotifyMessage* _kf_notify_message_hash[KF_NOTIFY_HASH_SIZE];

typedef void (*KfErrorCallback)(int level, int code);
typedef void (*KfErrorMessageCallback)(const char* text);

extern KfErrorCallback _kf_error_cb_func;
extern KfErrorMessageCallback _kf_errormsg_cb_func;
extern int _kf_errortrap_level;

void KfInitNotify();
void KfFinishNotify();
void KfNotify(int level, int code);
// The row of code in its bucket, null when the code has none (or before KfInitNotify).
const KfNotifyMessage* _kfNotifyFindMessage(int code);

void KfSetErrorCallback(KfErrorCallback func);
KfErrorCallback KfGetErrorCallback();
void KfSetErrorMessageCallback(KfErrorMessageCallback func);
KfErrorMessageCallback KfGetErrorMessageCallback();
void KfSetErrorTrapLevel(int level);
int KfGetErrorTrapLevel();

// ---------------------------------------------------------------------------
// Vertical sync and frame sync

enum KfInterruptReason : int {
    KF_INTERRUPT_VSYNC = 1,
};

struct KfSystemStatus {
    uint32_t vsync_count;
    uint32_t frame_count;
};
extern KfSystemStatus _kf_system_status;

typedef void (*KfInterruptCallback)(KfInterruptReason reason, KfSystemStatus* status);
struct KfInterruptWork {
    KfInterruptCallback callback; // never installed in this system
};
extern KfInterruptWork _kf_intc_work;

extern unsigned int g_VsyncWaitCount; // 1 at start; the graphics framework sets it
extern int g_StartFrame;

void KfVSyncWait();
unsigned int KfGetVSyncCount();
void KfSetVsyncWaitCount(unsigned int count);
unsigned int KfGetVsyncWaitCount();
void KfUserFrameSync();

void _default_vsync_callback(KfInterruptReason reason, KfSystemStatus* status);
void _default_eor_callback(KfInterruptReason reason, KfSystemStatus* status);
