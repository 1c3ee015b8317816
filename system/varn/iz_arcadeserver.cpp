#include "system/varn/iz_arcadeserver.h"

#include "board/am_backup.h"
#include "board/am_credit.h"
#include "board/am_dipsw.h"
#include "board/am_eeprom.h"
#include "board/am_hwmonitor.h"
#include "board/am_lib.h"
#include "board/am_misc.h"
#include "platform/PlSystem.h"
#include "system/IzError.h"

#include <cstring>

namespace {

ARCADE_CONTEXT s_Context;
int s_Status = IZ_ARCADE_STATUS_NONE;
AM_CREDIT_EVENT s_HeldEvent; // type 0 when none
bool s_BackupFailureReported = false;

// Pause between acknowledge polls: long enough not to hammer the driver, short
// against the 15000 us budget.
constexpr uint32_t kAckPollPauseUsec = 100;
// The JVS commands the server puts in every request, and the I/O manager's output.
constexpr uint8_t kSwitchInput = 0x20;
constexpr uint8_t kCoinInput = 0x21;
constexpr uint8_t kAnalogInput = 0x22;
constexpr uint8_t kGeneralOutput1 = 0x32;

void SwitchSet(DIGITALSW& sw, uint8_t v)
{
    sw.old = sw.on;
    sw.on = v;
    sw.trg = static_cast<uint8_t>(~sw.old & sw.on);
    sw.rel = static_cast<uint8_t>(~sw.on & sw.old);
}

void SwitchKeep(DIGITALSW& sw)
{
    sw.old = sw.on;
    sw.trg = sw.rel = 0;
}

int PolledNodes()
{
    int n = s_Context.nodeCount;
    if (n > IZ_ARCADE_NODE_MAX)
        n = IZ_ARCADE_NODE_MAX;
    if (!s_Context.testMode && n > 2)
        n = 2;
    return n < 0 ? 0 : n;
}

// The start's exchanges have no frame to bound them; the transport's start limit does.
// Limits run on the monotonic clock: the wall clock may be stepped (the operator's
// clock setting, a time server) while the boards are read.
int WaitAcknowledge(AM_JVS_REQ* req, AM_JVS_ACK* ack)
{
    const uint64_t start = PlMonotonicMicro();
    int r = amJvsRecvAcknowledge(req, ack);
    while (r == AM_JVS_NOT_YET) {
        if (PlMonotonicMicro() - start > AM_JVS_START_ACK_LIMIT_USEC)
            return AM_JVS_ERR_GENERAL;
        PlSleepMicro(AM_JVS_START_POLL_PAUSE_USEC);
        r = amJvsRecvAcknowledge(req, ack);
    }
    return r;
}

// Reads a node's identity and function list at start; negative on any failure.
int ReadNodeInfo(JVS_NODE& node)
{
    AM_JVS_REQ& req = node.request;
    AM_JVS_ACK& ack = node.ack;
    int r;
    if ((r = amJvspClearPacket(&req, node.address)) < 0 || (r = amJvspReqIoId(&req)) < 0 ||
        (r = amJvsSendRequest(&req)) < 0 || (r = WaitAcknowledge(&req, &ack)) < 0 ||
        (r = amJvspAckIoId(&req, &ack, node.info.ident)) < 0)
        return r;
    node.info.ident[sizeof node.info.ident - 1] = '\0';
    if ((r = amJvspClearPacket(&req, node.address)) < 0 || (r = amJvspReqNodeInfo(&req)) < 0 ||
        (r = amJvsSendRequest(&req)) < 0 || (r = WaitAcknowledge(&req, &ack)) < 0 ||
        (r = amJvspAckNodeInfo(&req, &ack, &node.info)) < 0)
        return r;
    return 0;
}

void ResetHistory(JVS_NODE& node)
{
    node.errors = 0;
    memset(node.history, 1, sizeof node.history);
    node.historyPos = 0;
    node.historyLength = IZ_ARCADE_HISTORY;
    node.successes = IZ_ARCADE_HISTORY;
}

void AddHistory(JVS_NODE& node, int outcome)
{
    node.historyPos = (node.historyPos + 1) % IZ_ARCADE_HISTORY;
    if (node.history[node.historyPos] == 1)
        node.successes--;
    node.history[node.historyPos] = static_cast<uint8_t>(outcome);
    if (outcome == 1)
        node.successes++;
}

int __AmInitFunction0()
{
    memset(&s_Context, 0, sizeof s_Context);
    s_Context.library = amLibInit(nullptr);
    if (s_Context.library != 0)
        return -1;
    s_Context.dipswStart = amDipswInit();
    if (s_Context.dipswStart >= 0)
        amDipswGetData(&s_Context.dipsw);
    return 0;
}

// Reads one EEPROM record pair; a failed read takes the default, written back when asked.
template <typename Record>
void ReadEepromRecord(Record* image, const AM_BACKUP_RECORD pair[2], void (*init)(Record*), bool writeBack)
{
    if (s_Context.eepromStart < 0) {
        init(image);
        return;
    }
    int read = amBackupRecordMendDup(pair, image);
    if (read >= 0)
        return;
    init(image);
    // A device that cannot be read keeps what it holds; only a record that failed its
    // check is replaced.
    if (writeBack && read < -9) {
        int r = amBackupRecordWriteDup(image, pair);
        if (r < 0)
            IzErrorPrint("IzArcadeServer: default record at %04X not stored (%d).\n", pair[0].address, r);
    }
}

void ReadRecords()
{
    s_Context.backupStart = amBackupInit();
    if (s_Context.backupStart < 0) {
        s_Context.backupStart = -1;
        amSysData_InitStatic(&s_Context.staticRecord);
        amSysData_InitNetwork(&s_Context.network[0]);
        amSysData_InitNetwork(&s_Context.network[1]);
        amSysData_InitNetworkType(&s_Context.networkType);
        amSysData_InitCredit(&s_Context.credit);
        amSysData_InitBackup(&s_Context.backup);
        return;
    }
    ReadEepromRecord(&s_Context.staticRecord, amSysDataRecord_Static, amSysData_InitStatic, false);
    ReadEepromRecord(&s_Context.networkType, amSysDataRecord_NetworkType, amSysData_InitNetworkType, true);
    ReadEepromRecord(&s_Context.network[0], amSysDataRecord_Eth0, amSysData_InitNetwork0, true);
    ReadEepromRecord(&s_Context.network[1], amSysDataRecord_Eth1, amSysData_InitNetwork1, true);
    ReadEepromRecord(&s_Context.credit, amSysDataRecord_Credit, amSysData_InitCredit, true);
    if (!s_Context.baseboard) {
        amSysData_InitBackup(&s_Context.backup);
    } else if (int read = amBackupRecordMendDup(amSysDataRecord_Backup, &s_Context.backup); read < 0) {
        amSysData_InitBackup(&s_Context.backup);
        int r = read < -9 ? amBackupRecordWriteDup(&s_Context.backup, amSysDataRecord_Backup) : 0;
        if (r < 0)
            IzErrorPrint("IzArcadeServer: default credit backup not stored (%d).\n", r);
    }
}

int __AmInitFunction1()
{
    s_Context.baseboard = amLibIsBasebdAvailable();
    s_Context.hmStart = amHmInit();
    s_Context.eepromStart = amEepromInit();
    amEepromSetWorkaround("i2csleep", 5000);

    if (s_Context.baseboard) {
        s_Context.jvsStart = amJvsInit();
        if (s_Context.jvsStart == 0) {
            int count = amJvsGetNodes();
            if (count > IZ_ARCADE_NODE_MAX)
                count = IZ_ARCADE_NODE_MAX;
            s_Context.nodeCount = count < 0 ? 0 : count;
            for (int i = 0; i < s_Context.nodeCount; ++i) {
                JVS_NODE& node = s_Context.node[i];
                node.address = static_cast<uint8_t>(s_Context.nodeCount - i);
                if (ReadNodeInfo(node) < 0) {
                    // A node the start cannot read is not polled; neither is any after it.
                    for (int j = i; j < s_Context.nodeCount; ++j)
                        s_Context.node[j].address = 0;
                    return -1;
                }
                ResetHistory(node);
                node.requestSent = 1; // the start's own commands are not carried
            }
        }
    } else {
        s_Context.jvsStart = -1;
    }

    ReadRecords();
    amCreditInit(&s_Context.credit.m_Config, s_Context.backup.m_CreditData, &s_Context.backup.m_Bookkeeping);
    if (s_Context.nodeCount == 1) {
        amCreditSetDistribution(0x20, 0);
        s_Context.coinNode1 = 1;
    } else if (s_Context.nodeCount >= 2) {
        amCreditSetDistribution(0x10, 0x11);
        s_Context.coinNode1 = static_cast<uint8_t>(s_Context.nodeCount);
        s_Context.coinNode2 = static_cast<uint8_t>(s_Context.nodeCount - 1);
    }
    s_Context.testMode = 0;
    return 0;
}

void JvsNodeReceiveSkip(JVS_NODE& node)
{
    SwitchKeep(node.system);
    for (int i = 0; i < 2; ++i) {
        SwitchKeep(node.player1[i]);
        SwitchKeep(node.player2[i]);
    }
    for (JVS_ANALOG& a : node.analog) {
        a.old = a.on;
        a.delta = 0;
    }
}

void ReadSwitchByte(JVS_NODE& node, uint8_t player, DIGITALSW* sw, int n)
{
    uint8_t bytes[2] = {};
    if (amJvspAckSwInput(&node.sent, &node.ack, player, n, bytes) < 0) {
        for (int i = 0; i < n; ++i)
            SwitchKeep(sw[i]);
        return;
    }
    for (int i = 0; i < n; ++i)
        SwitchSet(sw[i], bytes[i]);
}

void JvsNodeReceive(JVS_NODE& node)
{
    ReadSwitchByte(node, 0xFF, &node.system, 1);
    ReadSwitchByte(node, 0, node.player1, 2);
    ReadSwitchByte(node, 1, node.player2, 2);

    for (int ch = 0; ch < IZ_ARCADE_ANALOG; ++ch) {
        JVS_ANALOG& a = node.analog[ch];
        uint8_t bytes[2];
        a.old = a.on;
        if (amJvspAckAnalogInput(&node.sent, &node.ack, ch, bytes) < 0) {
            a.delta = 0;
            continue;
        }
        a.on = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
        a.delta = static_cast<int16_t>(a.on - a.old);
    }

    uint8_t source = 0;
    if (node.address == s_Context.coinNode1)
        source = 1;
    else if (s_Context.coinNode2 != 0 && node.address == s_Context.coinNode2)
        source = 2;
    if (source == 0)
        return;
    int slots = node.info.function.coin.slots < 2 ? node.info.function.coin.slots : 2;
    uint16_t counters[2] = {0x8000, 0x8000}; // condition "not normal": nothing is counted
    uint32_t switches = 0;
    if (!s_Context.testMode) {
        for (int s = 0; s < slots; ++s) {
            uint8_t bytes[2];
            if (amJvspAckCoinInput(&node.sent, &node.ack, s + 1, bytes) < 0)
                return;
            counters[s] = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
        }
        // Bit 6 of each player's first switch byte is the JVS service switch.
        if (node.player1[0].on & 0x40)
            switches |= 0x10;
        if (node.player2[0].on & 0x40)
            switches |= 0x20;
    }
    amCreditUpdate(source, slots, counters, switches);
}

void JvsNodeSend(JVS_NODE& node)
{
    AM_JVS_REQ& req = node.request;
    const AM_JVS_FUNCTION_INFO& f = node.info.function;
    amJvspClearPacket(&req, node.address);
    if (f.sw.present)
        amJvspReqSwInput(&req, 2, 2);
    if (f.analog.present)
        amJvspReqAnalogInput(&req, IZ_ARCADE_ANALOG);
    if (f.coin.present)
        amJvspReqCoinInput(&req, f.coin.slots);
}

void PushswServer()
{
    uint8_t v = 0;
    if (amDipswGetData(&v) == 0)
        SwitchSet(s_Context.pushsw, v);
    else
        SwitchKeep(s_Context.pushsw);
}

void JvsReceive()
{
    for (int i = 0; i < PolledNodes(); ++i) {
        JVS_NODE& node = s_Context.node[i];
        if (!node.address || !node.pending)
            continue;
        int r = amJvsRecvAcknowledge(&node.sent, &node.ack);
        while (r == AM_JVS_NOT_YET) {
            if (PlMonotonicMicro() - node.sendMicro >= uint64_t(IZ_ARCADE_ACK_WAIT_USEC))
                break;
            PlSleepMicro(kAckPollPauseUsec);
            r = amJvsRecvAcknowledge(&node.sent, &node.ack);
        }
        if (r == AM_JVS_NOT_YET) {
            JvsNodeReceiveSkip(node); // still out: asked again next idle step
            continue;
        }
        node.pending = 0;
        if (r == 0) {
            node.errors = 0;
            JvsNodeReceive(node);
            AddHistory(node, 1);
        } else {
            node.errors++;
            JvsNodeReceiveSkip(node);
            AddHistory(node, 0);
        }
    }
}

// Of several general outputs in a request only the newest is kept: an output byte is
// a state, and an older one would only be overwritten on the board.
void KeepNewestOutput(AM_JVS_REQ& req)
{
    const int count = amJvspGetCommandCount(&req);
    const uint8_t* cmd = nullptr;
    int outputs = 0;
    for (int i = 0; i < count; ++i)
        outputs += amJvspGetCommand(&req, i, &cmd) > 0 && cmd[0] == kGeneralOutput1;
    if (outputs < 2)
        return;
    const AM_JVS_REQ old = req;
    amJvspClearPacket(&req, old.node);
    for (int i = 0; i < count; ++i) {
        int len = amJvspGetCommand(&old, i, &cmd);
        if (len <= 0 || (cmd[0] == kGeneralOutput1 && --outputs > 0))
            continue;
        amJvspAddCommand(&req, cmd, static_cast<uint8_t>(len));
    }
}

// Builds a node's next request: its input commands, then (with `carry`) what was
// added to the request being replaced and has not gone out yet: coin decrements, the
// newest general output and any other command.
void BuildNextRequest(JVS_NODE& node, bool carry)
{
    AM_JVS_REQ old = node.request;
    JvsNodeSend(node);
    if (!carry)
        return;
    KeepNewestOutput(old);
    const uint8_t* cmd = nullptr;
    for (int i = 0, count = amJvspGetCommandCount(&old); i < count; ++i) {
        int len = amJvspGetCommand(&old, i, &cmd);
        if (len <= 0 || cmd[0] == kSwitchInput || cmd[0] == kCoinInput || cmd[0] == kAnalogInput)
            continue; // made again above
        // Fewer bytes than the old request held: this fits.
        amJvspAddCommand(&node.request, cmd, static_cast<uint8_t>(len));
    }
}

// `request` is always the node's next request, so the I/O manager's output command and
// the coin decrements can be added to it at any time; the one out on the bus is
// `sent`, which nothing changes until its answer is read. While a late board keeps
// `sent` out, the next request is rebuilt every idle step, carrying what was added.
void JvsSendPre()
{
    for (int i = 0; i < PolledNodes(); ++i) {
        JVS_NODE& node = s_Context.node[i];
        if (!node.address)
            continue;
        BuildNextRequest(node, !node.requestSent);
        node.requestSent = 0;
    }
}

void amLibUpdateCreditEvent()
{
    if (s_HeldEvent.type == 0) {
        const AM_CREDIT_EVENT* e = amCreditGetEvent();
        if (!e)
            return;
        s_HeldEvent = *e;
    }
    if (s_HeldEvent.type != AM_CREDIT_EVENT_COIN_DECREMENT) {
        // Nothing here can act on another kind; holding it would block the ring.
        s_HeldEvent.type = 0;
        return;
    }
    if (amJvsGetNodes() <= 0)
        return;
    uint8_t address = s_HeldEvent.arg1 == 2 ? s_Context.coinNode2 : s_Context.coinNode1;
    for (int i = 0; i < PolledNodes(); ++i) {
        JVS_NODE& node = s_Context.node[i];
        if (!address || node.address != address)
            continue;
        if (amJvspReqCoinDecrement(&node.request, static_cast<uint8_t>(s_HeldEvent.arg2),
                                   static_cast<uint16_t>(s_HeldEvent.arg3)) >= 0)
            s_HeldEvent.type = 0;
        return;
    }
}

void amLibUpdateBackup()
{
    if (amCreditLoadData(s_Context.backup.m_CreditData) == 0 && amCreditIsModified(1))
        s_Context.backupPending = 1;
    if (amCreditLoadBookkeeping(&s_Context.backup.m_Bookkeeping) == 0 && amCreditIsModified(2))
        s_Context.backupPending = 1;
    // Without the SRAM (no baseboard, or the records were never read) there is nowhere
    // to write, and overwriting an unread record would lose it.
    if (!s_Context.backupPending || !s_Context.baseboard || s_Context.backupStart < 0)
        return;
    int r = amBackupRecordWriteDup(&s_Context.backup, amSysDataRecord_Backup);
    if (r >= 0) {
        s_Context.backupPending = 0;
        s_BackupFailureReported = false;
        return;
    }
    if (!s_BackupFailureReported) {
        IzErrorPrint("IzArcadeServer: credit backup not stored (%d), retrying.\n", r);
        s_BackupFailureReported = true;
    }
}

} // namespace

int IzArcadeServerStart()
{
    s_Status = IZ_ARCADE_STATUS_STARTING;
    memset(&s_HeldEvent, 0, sizeof s_HeldEvent);
    s_BackupFailureReported = false;
    int r = __AmInitFunction0();
    s_Status = IZ_ARCADE_STATUS_STARTED;
    return r;
}

int IzArcadeServerInitialize()
{
    int r = __AmInitFunction1();
    if (r < 0) {
        // The credit engine must run all the same: its callers do not check. Defaults
        // only; nothing is flagged for saving, and with the records unread nothing
        // stored is overwritten.
        s_Context.backupStart = -1;
        amSysData_InitStatic(&s_Context.staticRecord);
        amCreditInit(nullptr, nullptr, nullptr);
        for (uint8_t i = 0; i < 3; ++i)
            amCreditIsModified(i);
    }
    s_Status = IZ_ARCADE_STATUS_INITIALIZED;
    return r;
}

void IzArcadeServerExecute()
{
    for (int i = 0; i < PolledNodes(); ++i) {
        JVS_NODE& node = s_Context.node[i];
        if (!node.address || node.pending)
            continue;
        KeepNewestOutput(node.request);
        if (amJvsSendRequest(&node.request) >= 0) {
            node.sent = node.request;
            node.requestSent = 1;
            node.pending = 1;
            amTimerGet(&node.sendTime);
            node.sendMicro = PlMonotonicMicro();
        }
    }
}

void IzArcadeServerIdleExecute()
{
    PushswServer();
    JvsReceive();
    JvsSendPre();
    if (!s_Context.testMode) {
        amLibUpdateCreditEvent();
        amLibUpdateBackup();
    }
}

int IzArcadeServerFinish()
{
    if (s_Context.backupStart >= 0)
        amBackupExit();
    amCreditExit();
    if (s_Context.jvsStart >= 0 && s_Context.baseboard)
        amJvsExit();
    if (s_Context.eepromStart >= 0)
        amEepromExit();
    if (s_Context.hmStart >= 0)
        amHmExit();
    if (s_Context.dipswStart >= 0)
        amDipswExit();
    if (s_Context.library >= 0)
        return amLibExit();
    return s_Context.library;
}

int IzArcadeServerGetStatus() { return s_Status; }

ARCADE_CONTEXT* IzArcadeServerGetSharedContext() { return &s_Context; }
