/*
 * Keeps a table of numbered messages, reports a level and a code to an installed callback, and
 * holds the state behind the frame-sync calls. KfInitNotify must run before a lookup can succeed,
 * since it threads the static rows into hash buckets that _kfNotifyFindMessage then walks. It also
 * drops both callbacks, so they have to be installed after it. KfNotify passes every level on to
 * the error callback. The sync functions work on globals of their own, which KfInitNotify does not
 * touch.
 */
#include "kf_varn/KfNotify.h"

// The rows must stay writable, as their null links are filled in by KfInitNotify. The linking loop
// stops at the first row with the end code, so a new message has to go before that row, with the
// count and the end code in the header moved up to match.
KfNotifyMessage _kf_notify_message[KF_NOTIFY_MESSAGE_COUNT + 1] = {
    {1, "Bad compiler setting.", nullptr},
    {2, "Bad data tag.", nullptr},
    {3, "Bad data align.", nullptr},
    {4, "Bad memory align.", nullptr},
    {5, "Bad handle.", nullptr},
    {6, "Bad model data.", nullptr},
    {7, "Bad motion data.", nullptr},
    {8, "Bad texture data.", nullptr},
    {9, "Bad CLUT data.", nullptr},
    {10, "Bad camera data.", nullptr},
    {11, "Bad camera-motion data.", nullptr},
    {12, "Bad light data.", nullptr},
    {13, "Bad light-motion data.", nullptr},
    {14, "Bad screen data.", nullptr},
    {15, "Bad screen-motion data.", nullptr},
    {16, "Bad motion blend data.", nullptr},
    {17, "Bad stack release.", nullptr},
    {18, "Stack overflowed.", nullptr},
    {19, "Bad texture id.", nullptr},
    {20, "Bad texture stage.", nullptr},
    {21, "Bad texture scroll layer.", nullptr},
    {22, "Invalid texture handle.", nullptr},
    {23, "Invalid clut handle.", nullptr},
    {24, "Bad motion version.", nullptr},
    {25, "Bad node number.", nullptr},
    {26, "Bad node count.", nullptr},
    {27, "Unknown texture type.", nullptr},
    {28, "Unknown clut type.", nullptr},
    {29, "POF0 is not found.", nullptr},
    {30, "POF0 is already applied.", nullptr},
    {31, "POF0 is not applied.", nullptr},
    {32, "Doublebuffer memory short.", nullptr},
    {33, "Doublebuffer re-enter.", nullptr},
    {34, "Doublebuffer not begin.", nullptr},
    {35, "Doublebuffer not end.", nullptr},
    {36, "OP tag buffer overruns.", nullptr},
    {37, "PT tag buffer overruns.", nullptr},
    {38, "TR tag buffer overruns.", nullptr},
    {39, "Data buffer overruns.", nullptr},
    {40, "Doublebuffer clushed.", nullptr},
    {41, "Plugin id is not found.", nullptr},
    {42, "Bad store setup.", nullptr},
    {43, "Null packet.", nullptr},
    {44, "Bad primitive packet.", nullptr},
    {45, "Bad render texture size.", nullptr},
    {46, "Bad render texture format.", nullptr},
    {47, "Bad MacroBlock texture format.", nullptr},
    {48, "Bad matrix access.", nullptr},
    {49, "Frame buffer capture failed.", nullptr},
    {50, "Texture capture failed.", nullptr},
    {51, "Unknown texture surface format.", nullptr},
    {52, "Bad texture mipmap level.", nullptr},
    {53, "Function is not implemented.", nullptr},
    {54, "Bad Argument.", nullptr},
    {55, "Bad shape data.", nullptr},
    {56, "Bad morph data.", nullptr},
    {57, "Bad morph list data.", nullptr},
    {58, "Bad morph motion data.", nullptr},
    {59, "Bad particle birth type.", nullptr},
    {60, "Bad particle divishion type.", nullptr},
    {61, "Bad particle rotation pattern anime type.", nullptr},
    {62, "Bad sprite data.", nullptr},
    {63, "Bad sprite action number.", nullptr},
    {64, "Bad sprite shot data.", nullptr},
    {65, "Bad Ik data.", nullptr},
    {66, "Bad Ik data number.", nullptr},
    {67, "Bad LOD level.", nullptr},
    {68, "Bad Attach setting.", nullptr},
    {69, "Dalmoret Buffer is not enough.", nullptr},
    {KF_NOTIFY_END_CODE, nullptr, nullptr},
};

// Holds pointers into the table above, so nothing here is allocated or freed.
KfNotifyMessage* _kf_notify_message_hash[KF_NOTIFY_HASH_SIZE];
KfErrorCallback _kf_error_cb_func;
KfErrorMessageCallback _kf_errormsg_cb_func;
int _kf_errortrap_level;

KfSystemStatus _kf_system_status;
KfInterruptWork _kf_intc_work;
unsigned int g_VsyncWaitCount = 1;
int g_StartFrame;

// Only the heads are emptied. The links inside the rows go stale, which is harmless because
// KfInitNotify rewrites each one as it relinks the row.
static void ClearBuckets()
{
    for (KfNotifyMessage*& head : _kf_notify_message_hash)
        head = nullptr;
}

void KfInitNotify()
{
    // Needed when this runs a second time: linking onto the old heads would join a bucket into a
    // ring, and a search there for an absent code would never end.
    ClearBuckets();
    // Linking at the head leaves later codes first within a bucket.
    for (KfNotifyMessage* m = _kf_notify_message; m->code != KF_NOTIFY_END_CODE; ++m) {
        // The mask acts as a remainder because the size is a power of two. Codes 1, 33 and 65
        // share bucket 1, which ends up reading 65, 33, 1.
        KfNotifyMessage*& head = _kf_notify_message_hash[m->code & (KF_NOTIFY_HASH_SIZE - 1)];
        m->next = head;
        head = m;
    }
    _kf_errortrap_level = 3;
    _kf_error_cb_func = nullptr;
    _kf_errormsg_cb_func = nullptr;
}

// Lookups find nothing after this, but an installed error callback stays and KfNotify still calls
// it.
void KfFinishNotify() { ClearBuckets(); }

const KfNotifyMessage* _kfNotifyFindMessage(int code)
{
    // The mask keeps the index within 0 to 31 even for a negative code.
    for (const KfNotifyMessage* m = _kf_notify_message_hash[code & (KF_NOTIFY_HASH_SIZE - 1)]; m; m = m->next) {
        // Buckets are shared, so the full code has to match: 97 also falls in bucket 1, passes 65,
        // 33 and 1, and yields null.
        if (m->code == code)
            return m;
    }
    return nullptr;
}

void KfNotify(int level, int code)
{
    // The row is looked up for its side of the contract only: the message callback
    // is not handed its text, so notifications stay silent unless an error callback
    // is installed.
    (void)_kfNotifyFindMessage(code);
    // The callback runs inside the reporting call; when it returns, so does KfNotify, and the
    // reporting function carries on.
    if (_kf_error_cb_func)
        _kf_error_cb_func(level, code);
}

// The old callback is not handed back; fetch it with KfGetErrorCallback first if it is to be
// restored.
void KfSetErrorCallback(KfErrorCallback func) { _kf_error_cb_func = func; }
KfErrorCallback KfGetErrorCallback() { return _kf_error_cb_func; }
void KfSetErrorMessageCallback(KfErrorMessageCallback func) { _kf_errormsg_cb_func = func; }
KfErrorMessageCallback KfGetErrorMessageCallback() { return _kf_errormsg_cb_func; }
void KfSetErrorTrapLevel(int level) { _kf_errortrap_level = level; }
int KfGetErrorTrapLevel() { return _kf_errortrap_level; }

// Does no waiting of its own: the callback, if there is one, gets the shared status by pointer and
// may update its counters.
void KfVSyncWait()
{
    if (_kf_intc_work.callback)
        _kf_intc_work.callback(KF_INTERRUPT_VSYNC, &_kf_system_status);
}

unsigned int KfGetVSyncCount() { return 0; }
void KfSetVsyncWaitCount(unsigned int count) { g_VsyncWaitCount = count; }
unsigned int KfGetVsyncWaitCount() { return g_VsyncWaitCount; }
void KfUserFrameSync() { g_StartFrame = 0; }

// Matches KfInterruptCallback, so it can fill a callback slot where a call should have no effect.
void _default_vsync_callback(KfInterruptReason, KfSystemStatus*) {}
void _default_eor_callback(KfInterruptReason, KfSystemStatus*) {}
