// JVS transport: request packets built on the host, sent through the baseboard with
// its JVS update command, responses checked, un-escaped and indexed per command;
// bus start (reset and address assignment driven by the sense line); one builder and
// one reader per JVS command.
#pragma once

#include <cstddef>
#include <cstdint>

extern const char* amJvsVersion;
extern int amJvsDebugLevel;
extern int amJvsNodeCount;

// A request: destination, packet (unescaped) and per-command bookkeeping.
struct AM_JVS_REQ {
    uint8_t node;          // destination address, 0xFF broadcast
    uint8_t length;        // packet bytes in use
    uint8_t packet[256];   // SYNC, node, N, commands, SUM
    uint8_t cmdIndex[256]; // packet index where command i starts; ends at an entry <= i
    uint8_t reportLen[256];
};
static_assert(sizeof(AM_JVS_REQ) == 770);
static_assert(offsetof(AM_JVS_REQ, packet) == 2);
static_assert(offsetof(AM_JVS_REQ, cmdIndex) == 258);
static_assert(offsetof(AM_JVS_REQ, reportLen) == 514);

// An acknowledge: where each command's report starts and the response itself.
struct AM_JVS_ACK {
    uint8_t unused;
    uint8_t reportIndex[256]; // entry i + 1: offset of the report of command i
    uint8_t length;           // response length after un-escaping
    uint8_t data[256];        // SYNC, node, N, status, reports, SUM
};
static_assert(sizeof(AM_JVS_ACK) == 514);
static_assert(offsetof(AM_JVS_ACK, length) == 257);
static_assert(offsetof(AM_JVS_ACK, data) == 258);

// The function list of command 0x14, 96 bytes.
struct AM_JVS_FUNCTION_INFO {
    struct { uint32_t present; uint8_t players; uint8_t switches; } sw;           // 0x01
    struct { uint32_t present; uint8_t slots; } coin;                              // 0x02
    struct { uint32_t present; uint8_t channels; uint8_t bits; } analog;           // 0x03
    struct { uint32_t present; uint8_t channels; } rotary;                         // 0x04
    struct { uint32_t present; } keycode;                                          // 0x05
    struct { uint32_t present; uint8_t xBits; uint8_t yBits; uint8_t channels; } screen; // 0x06
    struct { uint32_t present; uint8_t param1; uint8_t param2; } generalSw;        // 0x07
    struct { uint32_t present; uint8_t slots; } card;                              // 0x10
    struct { uint32_t present; uint8_t channels; } hopper;                         // 0x11
    struct { uint32_t present; uint8_t slots; } generalOut;                        // 0x12
    struct { uint32_t present; uint8_t channels; } analogOut;                      // 0x13
    struct { uint32_t present; uint8_t width; uint8_t height; uint8_t type; } charOut; // 0x14
    struct { uint32_t present; } backup;                                           // 0x15
};
static_assert(sizeof(AM_JVS_FUNCTION_INFO) == 96);
static_assert(offsetof(AM_JVS_FUNCTION_INFO, keycode) == 32);
static_assert(offsetof(AM_JVS_FUNCTION_INFO, screen) == 36);
static_assert(offsetof(AM_JVS_FUNCTION_INFO, backup) == 92);

struct _AM_JVS_NODE_INFO {
    char ident[256];
    uint8_t commandRevision;
    uint8_t jvsRevision;
    uint8_t transVersion;
    uint8_t pad;
    AM_JVS_FUNCTION_INFO function;
};
static_assert(sizeof(_AM_JVS_NODE_INFO) == 356);
static_assert(offsetof(_AM_JVS_NODE_INFO, function) == 260);

// Results of the transport.
enum {
    AM_JVS_NOT_YET = 1,
    AM_JVS_OK = 0,
    AM_JVS_ERR_GENERAL = -1,  // packet full; start failed or already started
    AM_JVS_ERR_NO_ENTRY = -2, // no free slot; command not in request; bad list or text
    AM_JVS_ERR_FRAME = -3,    // no SYNC, wrong sum or status other than 1
    AM_JVS_ERR_REPORT = -4,   // the command's report byte is not 1
    AM_JVS_ERR_NOT_STARTED = -5,
    AM_JVS_ERR_NO_REQUEST = -6,
    AM_JVS_ERR_ARGUMENT = -7, // null buffer or index out of range; baseboard -20..-29
    AM_JVS_ERR_BB_1 = -8,     // baseboard -1..-9
    AM_JVS_ERR_BB_10 = -9,    // baseboard -10..-19, failed driver request
};

constexpr int AM_JVS_SLOT_COUNT = 64;
constexpr int AM_JVS_SLOT_USED = 16;
// JVS addresses run from 1 to 31; the start assigns no more.
constexpr int AM_JVS_NODE_MAX = 31;
// Time limits of the start's waits (the boards answer within milliseconds).
constexpr uint32_t AM_JVS_START_ACK_LIMIT_USEC = 1000000;
constexpr uint32_t AM_JVS_START_POLL_PAUSE_USEC = 1000;

// Transport.
int amJvsInit();
int amJvsExit();
int amJvsCheckInit();
int amJvsGetNodes();
int amJvsSendRequest(const AM_JVS_REQ* req);
int amJvsRecvAcknowledge(const AM_JVS_REQ* req, AM_JVS_ACK* ack);
int amJvsGetSense(uint32_t* sense);

// Packet building and checking.
int amJvspClearPacket(AM_JVS_REQ* req, uint8_t node);
int amJvspAddCommand(AM_JVS_REQ* req, const uint8_t* cmd, uint8_t length);
int amJvspCheckCommand(const AM_JVS_REQ* req, uint8_t code);
// The commands already in a request, for copying them into another: the count (-1
// for no request), and command i's bytes (its length; -1 when there is no such one).
int amJvspGetCommandCount(const AM_JVS_REQ* req);
int amJvspGetCommand(const AM_JVS_REQ* req, int i, const uint8_t** cmd);
int amJvspCheckAcknowledge(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t code, int* index, int* reportOffset);
void amJvspMakeReportLen(const uint8_t* cmd, int cmdLength, uint8_t* reportLength);
void amJvspMakeReportIndex(const AM_JVS_REQ* req, AM_JVS_ACK* ack);
// The receive checks on a response already in ack (length and data as received,
// escaped): SYNC, un-escaping, sum and status, then the report index. 0 or -3.
int amJvspDecodeAcknowledge(const AM_JVS_REQ* req, AM_JVS_ACK* ack);

// Builders (request first; amJvspAddCommand's result) and readers ((req, ack, ...)).
int amJvspReqReset(AM_JVS_REQ* req);
int amJvspReqAddressSet(AM_JVS_REQ* req, uint8_t address);
int amJvspAckAddressSet(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqIoId(AM_JVS_REQ* req);
int amJvspAckIoId(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, char* text);
int amJvspReqCommandRevision(AM_JVS_REQ* req);
int amJvspAckCommandRevision(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* v);
int amJvspReqJvRevision(AM_JVS_REQ* req);
int amJvspAckJvRevision(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* v);
int amJvspReqTransVersion(AM_JVS_REQ* req);
int amJvspAckTransVersion(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* v);
int amJvspReqNodeFunctionInfo(AM_JVS_REQ* req);
int amJvspAckNodeFunctionInfo(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, AM_JVS_FUNCTION_INFO* list);
int amJvspReqMainId(AM_JVS_REQ* req, const char* text, uint8_t n);
int amJvspAckMainId(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqSwInput(AM_JVS_REQ* req, uint8_t players, uint8_t bytes);
int amJvspAckSwInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t player, int n, uint8_t* dst);
int amJvspReqCoinInput(AM_JVS_REQ* req, uint8_t slots);
int amJvspAckCoinInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, int slot, uint8_t dst[2]);
int amJvspReqAnalogInput(AM_JVS_REQ* req, uint8_t channels);
int amJvspAckAnalogInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, int channel, uint8_t dst[2]);
int amJvspReqRotaryInput(AM_JVS_REQ* req, uint8_t channels);
int amJvspAckRotaryInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, int channel, uint8_t dst[2]);
int amJvspReqKeyCodeInput(AM_JVS_REQ* req);
int amJvspAckKeyCodeInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* v);
int amJvspReqDispPosInput(AM_JVS_REQ* req, uint8_t channel);
int amJvspAckDispPosInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t dst[4]);
int amJvspReqGeneralSwInput(AM_JVS_REQ* req, uint8_t bytes);
int amJvspAckGeneralSwInput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, int len, uint8_t* dst);
int amJvspReqPayoutBalance(AM_JVS_REQ* req, uint8_t slot);
int amJvspAckPayoutBalance(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t* status, uint8_t out[3]);
int amJvspReqCoinDecrement(AM_JVS_REQ* req, uint8_t slot, uint16_t amount);
int amJvspAckCoinDecrement(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqPayoutIncrement(AM_JVS_REQ* req, uint8_t slot, uint16_t amount);
int amJvspAckPayoutIncrement(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqGeneralOutput1(AM_JVS_REQ* req, uint8_t n, const uint8_t* bytes);
int amJvspAckGeneralOutput1(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqAnalogOutput(AM_JVS_REQ* req, uint8_t channels, const uint8_t* data);
int amJvspAckAnalogOutput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqCharacterOutput(AM_JVS_REQ* req, uint8_t n, const uint8_t* text);
int amJvspAckCharacterOutput(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqCoinIncrement(AM_JVS_REQ* req, uint8_t slot, uint16_t amount);
int amJvspAckCoinIncrement(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqPayoutDecrement(AM_JVS_REQ* req, uint8_t slot, uint16_t amount);
int amJvspAckPayoutDecrement(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqGeneralOutput2(AM_JVS_REQ* req, uint8_t a, uint8_t b);
int amJvspAckGeneralOutput2(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqGeneralOutput3(AM_JVS_REQ* req, uint8_t a, uint8_t b);
int amJvspAckGeneralOutput3(const AM_JVS_REQ* req, const AM_JVS_ACK* ack);
int amJvspReqNodeInfo(AM_JVS_REQ* req);
int amJvspAckNodeInfo(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, _AM_JVS_NODE_INFO* info);
