// fuzz-libs: board platform
// Acknowledge un-escaping, checking and report indexing of the JVS transport, and
// every report reader, over responses as they could come off the wire. The first
// input bytes choose the request the response is read against.
#include "board/am_jvs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The modulo folds every pick onto a builder, with 15 going to the default, so no input byte is
// wasted. What the builder returns is ignored.
void AddCommand(AM_JVS_REQ* req, uint8_t pick, uint8_t param)
{
    switch (pick % 16) {
    case 0: amJvspReqIoId(req); break;
    case 1: amJvspReqNodeInfo(req); break;
    case 2: amJvspReqMainId(req, "VARN", 5); break;
    // Two arguments are cut from one byte: param 29 (binary 11101) gives 1 and 7.
    case 3: amJvspReqSwInput(req, param & 3, (param >> 2) & 7); break;
    case 4: amJvspReqCoinInput(req, param & 7); break;
    case 5: amJvspReqAnalogInput(req, param & 15); break;
    case 6: amJvspReqRotaryInput(req, param & 15); break;
    case 7: amJvspReqKeyCodeInput(req); break;
    case 8: amJvspReqDispPosInput(req, param); break;
    case 9: amJvspReqGeneralSwInput(req, param); break;
    case 10: amJvspReqPayoutBalance(req, param); break;
    case 11: amJvspReqCoinDecrement(req, 1, param); break;
    // param is this function's own copy, so its address supplies exactly the one byte that goes
    // with the count of 1.
    case 12: amJvspReqGeneralOutput1(req, 1, &param); break;
    case 13: amJvspReqAddressSet(req, param); break;
    case 14: amJvspReqGeneralOutput2(req, param, param); break;
    default: amJvspReqCharacterOutput(req, 1, &param); break;
    }
}

// Runs every reader whatever was requested, so many look for a report the request never asked for.
// param is drawn separately from the request's bytes, so counts may disagree too.
void ReadEverything(const AM_JVS_REQ* req, const AM_JVS_ACK* ack, uint8_t param)
{
    char text[256];
    uint8_t bytes[300];
    uint8_t status;
    _AM_JVS_NODE_INFO info;
    amJvspAckIoId(req, ack, text);
    amJvspAckNodeInfo(req, ack, &info);
    amJvspAckMainId(req, ack);
    amJvspAckSwInput(req, ack, 0xFF, 1, bytes);
    amJvspAckSwInput(req, ack, param & 3, param, bytes);
    amJvspAckCoinInput(req, ack, param & 7, bytes);
    amJvspAckAnalogInput(req, ack, param & 15, bytes);
    amJvspAckRotaryInput(req, ack, param & 15, bytes);
    amJvspAckKeyCodeInput(req, ack, bytes);
    amJvspAckDispPosInput(req, ack, bytes);
    amJvspAckGeneralSwInput(req, ack, param, bytes);
    amJvspAckPayoutBalance(req, ack, &status, bytes);
    amJvspAckCoinDecrement(req, ack);
    amJvspAckGeneralOutput1(req, ack);
    amJvspAckAddressSet(req, ack);
    amJvspAckGeneralOutput2(req, ack);
    amJvspAckCharacterOutput(req, ack);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    AM_JVS_REQ req;
    amJvspClearPacket(&req, 1);
    size_t commands = data[0] % 8;
    size_t at = 1;
    // Each command takes two bytes. With 6 input bytes and a count of 3, only the pairs at 1 and 3
    // fit; byte 5 becomes param and the response is empty.
    for (size_t i = 0; i < commands && at + 1 < size; ++i, at += 2)
        AddCommand(&req, data[at], data[at + 1]);
    // at never passes size, so the subtraction below cannot wrap.
    uint8_t param = at < size ? data[at++] : 0;

    AM_JVS_ACK ack;
    memset(&ack, 0, sizeof ack);
    size_t n = size - at;
    // length is a single byte; 256 would be stored as 0.
    if (n > 255)
        n = 255;
    memcpy(ack.data, data + at, n);
    ack.length = static_cast<uint8_t>(n);
    if (amJvspDecodeAcknowledge(&req, &ack) == 0)
        ReadEverything(&req, &ack, param);
    // The readers must also hold on a response that failed its checks.
    ReadEverything(&req, &ack, param);
    return 0;
}
