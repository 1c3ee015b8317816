/*
 * Plays the I/O boards at the far end of a JVS bus: a request packet goes in, and the reply frame
 * comes out, or an empty vector when no board answers. PlSimJvsDeliver checks the packet and finds
 * the board by address, RunCommands carries out the commands and gathers their reports, and Frame
 * wraps the result. Boards start without an address and must be given one by broadcast before they
 * answer packets of their own. Inputs come either from the setters or from PlSimJvsApplyDesk, and
 * the scripted flag shuts the second out once the first are in use. All of this state sits in one
 * Bus behind its mutex.
 */
#include "platform/PlSimJvs.h"
#include "platform/PlSimCabinet.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace {

constexpr uint8_t kSync = 0xE0;
constexpr int kPlayers = 2;
constexpr int kPlayerBytes = 2;
constexpr int kCoinSlots = 2;
constexpr int kAnalogChannels = 8;
constexpr char kIdentity[] = "VARN SIMULATION;JVS I/O BOARD;SIM-IO-1;Ver1.00";

// Report bytes and status bytes of the JVS standard.
constexpr uint8_t kReportNormal = 1;
constexpr uint8_t kReportParamError = 2;
constexpr uint8_t kStatusUnknownCommand = 2;
constexpr uint8_t kStatusSumError = 3;

struct Board {
    // 0 means that no address has been assigned yet.
    int address = 0;
    uint8_t system = 0;
    uint8_t player[kPlayers][kPlayerBytes] = {};
    uint16_t analog[kAnalogChannels] = {};
    // Every writer keeps these within 14 bits, 0 to 0x3FFF, which is all that the coin report can
    // carry.
    uint16_t coin[kCoinSlots] = {};
    // Accepted coin commands in order of arrival, kept until PlSimJvsReset replaces the boards.
    std::vector<PlSimJvsCoinChange> coinChanges;
    std::vector<uint8_t> generalOutput;
    int generalOutputCount = 0;
    std::vector<uint8_t> mainId;
};

// Index 0 is the board nearest the master, and the last one is the farthest. While scripted is
// true, desk input is refused.
struct Bus {
    std::mutex lock;
    std::vector<Board> boards = std::vector<Board>(1);
    std::deque<PlSimJvsFault> faults;
    bool scripted = false;
};

Bus& TheBus()
{
    static Bus bus;
    return bus;
}

// The caller holds bus.lock. The pointer is good only while it is held, since a reset replaces the
// boards.
Board* BoardAt(Bus& bus, int board)
{
    if (board < 0 || board >= static_cast<int>(bus.boards.size()))
        return nullptr;
    return &bus.boards[static_cast<size_t>(board)];
}

// Adds the bytes from "from" up to but not including "to", modulo 256.
uint8_t Sum(const std::vector<uint8_t>& frame, size_t from, size_t to)
{
    uint8_t s = 0;
    for (size_t i = from; i < to; ++i)
        s = static_cast<uint8_t>(s + frame[i]);
    return s;
}

// The five extra bytes are sync, node, length, status and sum. The length byte counts the status,
// the reports and the sum, and the sum leaves out the sync byte. One normal report gives E0 00 03
// 01 01 05. Bytes are not escaped here.
std::vector<uint8_t> Frame(uint8_t status, const std::vector<uint8_t>& reports)
{
    std::vector<uint8_t> f(reports.size() + 5);
    f[0] = kSync;
    f[1] = 0x00; // the master
    f[2] = static_cast<uint8_t>(reports.size() + 2);
    f[3] = status;
    std::copy(reports.begin(), reports.end(), f.begin() + 4);
    f.back() = Sum(f, 1, f.size() - 1);
    return f;
}

// Runs the commands of one packet on one board; false for an unknown command or a
// command cut short, which the board answers with status 2 and no reports.
bool RunCommands(Board& b, const uint8_t* cmd, size_t n, std::vector<uint8_t>& out, std::vector<size_t>& reportAt)
{
    size_t p = 0;
    // The position of each report byte is noted so that an injected fault can later overwrite
    // those bytes and not the data between them.
    auto report = [&](uint8_t r) {
        reportAt.push_back(out.size());
        out.push_back(r);
    };
    // k counts the command code itself, so a command with two parameters needs 3.
    auto need = [&](size_t k) { return p + k <= n; };
    while (p < n) {
        uint8_t code = cmd[p];
        switch (code) {
        case 0x10:
            report(kReportNormal);
            // sizeof includes the terminating zero, which goes out as the end of the text.
            out.insert(out.end(), kIdentity, kIdentity + sizeof kIdentity);
            p += 1;
            break;
        case 0x11: report(kReportNormal); out.push_back(0x13); p += 1; break;
        case 0x12: report(kReportNormal); out.push_back(0x30); p += 1; break;
        case 0x13: report(kReportNormal); out.push_back(0x10); p += 1; break;
        case 0x14:
            report(kReportNormal);
            // Groups of four bytes, a kind and three parameters, closed by a single zero. The
            // counts are the same constants that limit commands 0x20, 0x21 and 0x22, so what the
            // board claims and what it accepts stay in step.
            out.insert(out.end(), {0x01, kPlayers, 13, 0x00, 0x02, kCoinSlots, 0x00, 0x00, 0x03,
                                   kAnalogChannels, 10, 0x00, 0x12, 20, 0x00, 0x00, 0x00});
            p += 1;
            break;
        case 0x15: {
            size_t end = p + 1;
            while (end < n && cmd[end] != 0)
                ++end;
            b.mainId.assign(cmd + p + 1, cmd + end);
            report(kReportNormal);
            // Steps over the closing zero, which is not stored in mainId. Without one, the text
            // runs to the end of the packet and the clamp keeps p from passing n.
            p = std::min(end + 1, n);
            break;
        }
        case 0x20: {
            if (!need(3))
                return false;
            int players = cmd[p + 1], bytes = cmd[p + 2];
            // Too many players is a parameter error, but extra bytes per player are filled with
            // zeros: 2 players of 3 bytes give the system byte and six more. Either way p moves
            // on, so later commands in the packet still run.
            if (players > kPlayers) {
                report(kReportParamError);
            } else {
                report(kReportNormal);
                out.push_back(b.system);
                for (int pl = 0; pl < players; ++pl)
                    for (int k = 0; k < bytes; ++k)
                        out.push_back(k < kPlayerBytes ? b.player[pl][k] : 0);
            }
            p += 3;
            break;
        }
        case 0x21: {
            if (!need(2))
                return false;
            int slots = cmd[p + 1];
            if (slots > kCoinSlots) {
                report(kReportParamError);
            } else {
                report(kReportNormal);
                // A counter of 300, 0x012C, goes out as 01 2C.
                for (int s = 0; s < slots; ++s) {
                    // Condition 0 (normal) in the top two bits, then 14 counter bits.
                    out.push_back(static_cast<uint8_t>((b.coin[s] >> 8) & 0x3F));
                    out.push_back(static_cast<uint8_t>(b.coin[s]));
                }
            }
            p += 2;
            break;
        }
        case 0x22: {
            if (!need(2))
                return false;
            int channels = cmd[p + 1];
            if (channels > kAnalogChannels) {
                report(kReportParamError);
            } else {
                report(kReportNormal);
                for (int c = 0; c < channels; ++c) {
                    out.push_back(static_cast<uint8_t>(b.analog[c] >> 8));
                    out.push_back(static_cast<uint8_t>(b.analog[c]));
                }
            }
            p += 2;
            break;
        }
        case 0x30:
        case 0x35: {
            if (!need(4))
                return false;
            int slot = cmd[p + 1];
            PlSimJvsCoinChange c{static_cast<uint8_t>(slot), {cmd[p + 2], cmd[p + 3]},
                                 static_cast<uint16_t>(cmd[p + 2] | (cmd[p + 3] << 8)), code == 0x30};
            // Slots count from 1 on the wire and from 0 in the array.
            if (slot < 1 || slot > kCoinSlots) {
                report(kReportParamError);
            } else {
                // The counter stops at its limits and does not wrap: 3 less 5 gives 0, and an
                // increase ends at 0x3FFF.
                uint16_t& counter = b.coin[slot - 1];
                if (c.decrement)
                    counter = static_cast<uint16_t>(counter > c.amount ? counter - c.amount : 0);
                else
                    counter = static_cast<uint16_t>(std::min(0x3FFF, counter + c.amount));
                // Logs the amount asked for, even when the counter stopped short of it.
                b.coinChanges.push_back(c);
                report(kReportNormal);
            }
            p += 4;
            break;
        }
        case 0x32: {
            // The first test must come first, because the second reads the count byte. A count of
            // 3 makes the command 5 bytes long.
            if (!need(2) || !need(2 + size_t(cmd[p + 1])))
                return false;
            size_t count = cmd[p + 1];
            b.generalOutput.assign(cmd + p + 2, cmd + p + 2 + count);
            // Lets a caller tell a repeated identical output from no output at all.
            ++b.generalOutputCount;
            report(kReportNormal);
            p += 2 + count;
            break;
        }
        // Accepted and acknowledged, but they change nothing on the board.
        case 0x37:
        case 0x38:
            if (!need(3))
                return false;
            report(kReportNormal);
            p += 3;
            break;
        // Sent to a single board, this clears only that board's address. It adds no report byte.
        case 0xF0:
            if (!need(2))
                return false;
            if (cmd[p + 1] == 0xD9)
                b.address = 0;
            p += 2;
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

// Gives 2 with no boards on the bus, 3 while at least one has no address, and 1 once all have one.
// A master can therefore keep assigning addresses until it reads 1.
uint32_t PlSimJvsSense()
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    if (bus.boards.empty())
        return 2;
    for (const Board& b : bus.boards)
        if (b.address == 0)
            return 3;
    return 1;
}

// An empty result stands for silence on the bus, whatever the cause. The packet is taken as
// already unescaped, and bytes after its sum are ignored. The fault may be null.
std::vector<uint8_t> PlSimJvsDeliver(const uint8_t* packet, size_t length, const PlSimJvsFault* fault)
{
    // Outside the bus lock: the desk writes the board through it.
    if (packet && length >= 2 && packet[1] != 0xFF)
        PlSimCabinetPoll();
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    std::vector<uint8_t> none;
    if (!packet || length < 4 || packet[0] != kSync)
        return none;
    uint8_t node = packet[1];
    size_t n = packet[2];
    // N counts the commands and the SUM; a frame shorter than it says is lost.
    if (n < 1 || 3 + n > length)
        return none;
    const uint8_t* cmd = packet + 3;
    size_t cmdLength = n - 1;
    uint8_t sum = 0;
    // Sums the node, the length and the commands, but not the sync byte: E0 01 02 10 13 has n = 2
    // and one command byte, and 01 + 02 + 10 gives 13.
    for (size_t i = 1; i < 3 + cmdLength; ++i)
        sum = static_cast<uint8_t>(sum + packet[i]);
    bool sumOk = sum == packet[3 + cmdLength];

    std::vector<uint8_t> reports;
    std::vector<size_t> reportAt;
    std::vector<uint8_t> frame;
    if (node == 0xFF) {
        if (!sumOk)
            return none;
        if (cmdLength >= 2 && cmd[0] == 0xF0 && cmd[1] == 0xD9) {
            for (Board& b : bus.boards)
                b.address = 0;
            return none;
        }
        if (cmdLength >= 2 && cmd[0] == 0xF1) {
            // The farthest unaddressed board is the one whose sense-out is free.
            Board* taker = nullptr;
            // Searching from the back gives addresses out from the far end: with three boards the
            // first assignment goes to index 2 and the last to index 0.
            for (auto it = bus.boards.rbegin(); it != bus.boards.rend(); ++it) {
                if (it->address == 0) {
                    taker = &*it;
                    break;
                }
            }
            // 0 marks a board without an address and 0xFF is the broadcast node, so neither can be
            // assigned.
            if (!taker || cmd[1] == 0 || cmd[1] == 0xFF)
                return none;
            taker->address = cmd[1];
            reports.push_back(kReportNormal);
            reportAt.push_back(0);
            frame = Frame(1, reports);
        } else {
            return none;
        }
    } else {
        // Boards without an address are skipped, so a packet for node 0 gets no answer.
        Board* target = nullptr;
        for (Board& b : bus.boards)
            if (b.address != 0 && b.address == node)
                target = &b;
        if (!target)
            return none;
        if (!sumOk) {
            frame = Frame(kStatusSumError, {});
        } else if (!RunCommands(*target, cmd, cmdLength, reports, reportAt)) {
            // Commands ahead of the failing one have already taken effect on the board; only their
            // reports are dropped.
            frame = Frame(kStatusUnknownCommand, {});
        } else {
            frame = Frame(1, reports);
        }
    }

    // The fault is applied after the commands have run, so the board's state has changed even if
    // the master is told otherwise. Every path that reaches this point has built a frame.
    if (fault) {
        // Only a frame with status 1 carries reports. They begin at index 4, so positions 0 and 2
        // are frame bytes 4 and 6.
        if (frame[3] == 1 && fault->report != 1)
            for (size_t at : reportAt)
                frame[4 + at] = static_cast<uint8_t>(fault->report);
        frame[3] = static_cast<uint8_t>(fault->status);
        // The sum is made right for the altered frame first, so a wrong sum appears only when
        // badSum asks for it. The XOR with a nonzero value always changes the byte.
        frame.back() = Sum(frame, 1, frame.size() - 1);
        if (fault->badSum)
            frame.back() = static_cast<uint8_t>(frame.back() ^ 0x5A);
    }
    return frame;
}

// Takes the oldest queued fault for this node, where a stored node of -1 matches any.
// PlSimJvsDeliver does not look at the queue, so a fault taken here acts only if it is passed in
// there.
bool PlSimJvsTakeFault(int node, PlSimJvsFault* fault)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    for (auto it = bus.faults.begin(); it != bus.faults.end(); ++it) {
        if (it->node != -1 && it->node != node)
            continue;
        *fault = *it;
        // A positive count is the number of uses left, and the fault is removed at the last one; 0
        // or less lasts until the queue is cleared. The copy is made before this step, as the
        // erase destroys the entry.
        if (it->count > 0 && --it->count == 0)
            bus.faults.erase(it);
        return true;
    }
    return false;
}

// The new boards have no address and all inputs at zero. The bus is left scripted, so the desk
// stays shut out until PlSimJvsSetScripted(false).
void PlSimJvsReset(int boards)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    bus.boards.assign(static_cast<size_t>(std::clamp(boards, 0, PL_SIM_JVS_MAX_CHAIN)), Board{});
    bus.faults.clear();
    bus.scripted = true;
}

// Feeds board 0 only. Returns false, with nothing changed, when the bus is scripted or has no
// boards.
bool PlSimJvsApplyDesk(const PlSimJvsDeskInput& input)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    Board* b = BoardAt(bus, 0);
    if (bus.scripted || !b)
        return false;
    b->system = input.system;
    std::memcpy(b->player, input.player, sizeof b->player);
    // The length comes from the input, so input.analog must not have more than kAnalogChannels
    // entries.
    std::copy(std::begin(input.analog), std::end(input.analog), b->analog);
    // Switches and analog values replace the old ones, but coins are added to the running counter,
    // which stops at 0x3FFF.
    for (int s = 0; s < kCoinSlots; ++s)
        b->coin[s] = static_cast<uint16_t>(std::min(0x3FFF, b->coin[s] + input.coinsAdded[s]));
    return true;
}

bool PlSimJvsIsScripted()
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    return bus.scripted;
}

void PlSimJvsSetScripted(bool scripted)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    bus.scripted = scripted;
}

// 0 can mean either a board without an address or no such board.
int PlSimJvsGetAddress(int board)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    Board* b = BoardAt(bus, board);
    return b ? b->address : 0;
}

// As with the other input setters, the bus becomes scripted even when the board does not exist.
void PlSimJvsSetSystemSwitches(int board, uint8_t bits)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    bus.scripted = true;
    if (Board* b = BoardAt(bus, board))
        b->system = bits;
}

void PlSimJvsSetPlayerSwitches(int board, int player, uint8_t first, uint8_t second)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    bus.scripted = true;
    Board* b = BoardAt(bus, board);
    if (b && player >= 0 && player < kPlayers) {
        b->player[player][0] = first;
        b->player[player][1] = second;
    }
}

void PlSimJvsSetAnalog(int board, int channel, uint16_t value)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    bus.scripted = true;
    Board* b = BoardAt(bus, board);
    if (b && channel >= 0 && channel < kAnalogChannels)
        b->analog[channel] = value;
}

// Slots count from 1. The value is masked, not clamped: 0x4001 is stored as 1.
void PlSimJvsSetCoin(int board, int slot, uint16_t count)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    bus.scripted = true;
    Board* b = BoardAt(bus, board);
    if (b && slot >= 1 && slot <= kCoinSlots)
        b->coin[slot - 1] = static_cast<uint16_t>(count & 0x3FFF);
}

uint16_t PlSimJvsGetCoin(int board, int slot)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    Board* b = BoardAt(bus, board);
    return b && slot >= 1 && slot <= kCoinSlots ? b->coin[slot - 1] : 0;
}

// Returns a copy made under the lock, so it stays valid after later commands or a reset.
std::vector<PlSimJvsCoinChange> PlSimJvsGetCoinChanges(int board)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    Board* b = BoardAt(bus, board);
    return b ? b->coinChanges : std::vector<PlSimJvsCoinChange>{};
}

std::vector<uint8_t> PlSimJvsGetGeneralOutput(int board)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    Board* b = BoardAt(bus, board);
    return b ? b->generalOutput : std::vector<uint8_t>{};
}

int PlSimJvsGetGeneralOutputCount(int board)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    Board* b = BoardAt(bus, board);
    return b ? b->generalOutputCount : 0;
}

std::vector<uint8_t> PlSimJvsGetMainId(int board)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    Board* b = BoardAt(bus, board);
    return b ? b->mainId : std::vector<uint8_t>{};
}

// Faults that match the same node are used in the order they were added.
void PlSimJvsInjectFault(const PlSimJvsFault& fault)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    bus.faults.push_back(fault);
}

void PlSimJvsClearFaults()
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.lock);
    bus.faults.clear();
}
