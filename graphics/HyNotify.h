// The framework's numbered notifications. Every failure of the framework is a row of
// this table handed back by HyNotify; nothing is printed, and the caller goes on with
// its own failure path.
#pragma once

#include <cstdint>

struct HyNotifyMessage {
    int32_t code;
    const char* text;      // null for the end row
    HyNotifyMessage* next; // next row of the same bucket
};
static_assert(sizeof(HyNotifyMessage) == 12);

// Codes 1 to 119, then the end row (code 120, no text).
constexpr int HY_NOTIFY_MESSAGE_COUNT = 120;
constexpr int HY_NOTIFY_END_CODE = 120;
constexpr int HY_NOTIFY_BUCKET_COUNT = 32;

extern HyNotifyMessage _hy_notify_message[HY_NOTIFY_MESSAGE_COUNT];
extern HyNotifyMessage* _hy_notify_message_hash[HY_NOTIFY_BUCKET_COUNT];
extern int _hy_errortrap_level;

// The row of the code, or null; the level is not used. Before the framework has
// started (buckets empty) every code answers null.
HyNotifyMessage* HyNotify(int level, int code);
int HyNotifyGetTrapLevel();
void HyNotifySetTrapLevel(int level);

// Start-up: empties the buckets, sorts every row into bucket (code & 31) newest first,
// trap level 3. Shut-down: empties the buckets.
void _hyNotifyBuildBuckets();
void _hyNotifyClearBuckets();

// Sees every notification raised (level, code) whatever the lookup finds; for tests
// and debugging, since the framework itself reports nothing. Null to remove.
typedef void (*HyNotifyObserver)(int level, int code);
void _hyNotifySetObserver(HyNotifyObserver observer);
