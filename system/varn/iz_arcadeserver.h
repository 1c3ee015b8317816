// Arcade I/O server: the one place where the programs meet the board platform
// library. It owns the shared cabinet context (switches, JVS nodes with guns and
// coins, system records, test-mode flag), starts the board modules in two stages and
// drives one JVS exchange per node and frame.
#pragma once

#include "board/am_jvs.h"
#include "board/am_sysdata.h"

#include <cstddef>
#include <cstdint>
#include <sys/time.h>

struct DIGITALSW {
    uint8_t on;  // current
    uint8_t old; // previous
    uint8_t trg; // pressed: ~previous & current
    uint8_t rel; // released: ~current & previous
};
static_assert(sizeof(DIGITALSW) == 4);

struct JVS_ANALOG {
    uint16_t on;   // current, first byte high
    uint16_t old;  // previous
    int16_t delta; // current - previous
};

constexpr int IZ_ARCADE_NODE_MAX = 31;
constexpr int IZ_ARCADE_HISTORY = 600;
constexpr int IZ_ARCADE_ANALOG = 8;
// How long the idle step waits for a node's acknowledge, counted from its send.
constexpr int IZ_ARCADE_ACK_WAIT_USEC = 15000;

struct JVS_NODE {
    uint8_t address; // 0: slot not used
    _AM_JVS_NODE_INFO info;
    DIGITALSW system;
    DIGITALSW player1[2];
    DIGITALSW player2[2];
    JVS_ANALOG analog[IZ_ARCADE_ANALOG];
    int pending; // 1 while a sent request is not settled
    struct timeval sendTime;  // wall clock, for display
    uint64_t sendMicro;       // monotonic reading of the send: the acknowledge wait's limit
    AM_JVS_REQ request;  // the next request: commands may be added to it at any time
    AM_JVS_REQ sent;     // the request out on the bus, its answer read against it
    int requestSent;     // 1 when `request` went out as it stands (nothing to carry)
    AM_JVS_ACK ack;
    int errors; // failed exchanges in a row
    uint8_t history[IZ_ARCADE_HISTORY]; // 1 success, 0 failure
    int historyPos;
    int historyLength;
    int successes;
};

struct ARCADE_CONTEXT {
    int library;        // amLibInit result
    int baseboard;      // 1 when the baseboard is available
    int dipswStart;
    uint8_t dipsw;      // read once at start; bits 7-5 choose the screen resolution
    DIGITALSW pushsw;   // the switch port re-read every idle step
    int hmStart;
    int eepromStart;
    int jvsStart;       // -1 without a baseboard
    int nodeCount;
    JVS_NODE node[IZ_ARCADE_NODE_MAX]; // node i has JVS address nodeCount - i
    int creditWord;     // stays 0
    uint8_t coinNode1;  // JVS addresses feeding credit sources 1 and 2
    uint8_t coinNode2;
    int backupStart;    // -1 when the backup records cannot be used
    AM_SYSDATAwH_STATIC staticRecord;
    AM_SYSDATAwH_NETWORK_TYPE networkType;
    AM_SYSDATAwH_NETWORK network[2];
    AM_SYSDATAwH_BACKUP backup;
    AM_SYSDATAwH_CREDIT credit;
    int backupPending;
    int reserved;
    int testMode;       // 1 while the test program's menus run
};
static_assert(offsetof(ARCADE_CONTEXT, testMode) + sizeof(int) == sizeof(ARCADE_CONTEXT),
              "the test-mode flag is the last word");

enum {
    IZ_ARCADE_STATUS_NONE = 0,
    IZ_ARCADE_STATUS_STARTING = 1,
    IZ_ARCADE_STATUS_STARTED = 2,
    IZ_ARCADE_STATUS_INITIALIZED = 3,
};

int IzArcadeServerStart();
int IzArcadeServerInitialize();
void IzArcadeServerExecute();
void IzArcadeServerIdleExecute();
int IzArcadeServerFinish();
int IzArcadeServerGetStatus();
ARCADE_CONTEXT* IzArcadeServerGetSharedContext();
