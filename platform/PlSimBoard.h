// The simulated arcade board: the baseboard behind "/dev/vrbd" with its JVS bus, the
// chipset's configuration space, general-purpose I/O ports and sensor chip.
//
// The platform answers with these whenever the real devices are absent (or always,
// in simulated mode). Tests steer them through the controls below: switch, analog and
// coin inputs of each I/O board, injected faults, and read-back of what the boards
// were told to do.
//
// Baseboard: the driver requests of the host library with their record layouts, a
// 0x80000-byte shared window, and 0x40000 bytes of backup SRAM kept in the file
// PL_SIM_SRAM_FILE under the state folder (PlGetRoot), written through on every SRAM
// write so that it survives restarts. Its firmware answers the JVS sense (0x210), JVS
// update (0x220) and system information (0x120) commands; any other command answers
// result -1 and changes nothing.
//
// JVS bus: 0 to 3 I/O boards following the published JVS protocol. Board 0 sits next
// to the master; as on a real daisy chain the farthest unaddressed board takes the
// next address, so with n boards board n-1 gets address 1 and board 0 address n.
// Each board reports 2 players of 13 switches, 2 coin slots, 8 analog channels of
// 10 bits and 20 general-purpose outputs.
//
// Switches: the byte amDipswGetData reports (DIP switches and push switches on the
// chipset's lines) comes from the environment variable VARN_DIPSW (decimal, or hex
// with 0x; "0100" is one hundred) when the simulator starts or resets, default 0; any
// other text is reported on standard error and reads as 0. Bits 7..5 choose the screen
// resolution.
#pragma once

#include "platform/PlSystem.h"

#include <cstdint>
#include <vector>

constexpr const char* PL_SIM_BASEBOARD_DEVICE = "/dev/vrbd";
constexpr const char* PL_SIM_CHIPSET_CONFIG = "/proc/bus/pci/00/1f.0";
constexpr const char* PL_SIM_SRAM_FILE = "/sim/baseboard-sram.bin"; // under the state folder
constexpr uint32_t PL_SIM_SRAM_SIZE = 0x40000;
constexpr uint32_t PL_SIM_WINDOW_SIZE = 0x80000;
constexpr int PL_SIM_JVS_MAX_BOARDS = 3;
// A chain longer than any cabinet's, for tests of the address limit.
constexpr int PL_SIM_JVS_MAX_CHAIN = 32;
constexpr uint16_t PL_SIM_PM_BASE = 0x1000;   // 128 ports
constexpr uint16_t PL_SIM_GPIO_BASE = 0x1180; // 64 ports
constexpr int PL_SIM_SENSOR_CHIP_ID = 9;

// Factories the platform's device table uses.
PlDeviceFactory PlSimBaseboardFactory();
PlDeviceFactory PlSimChipsetConfigFactory();
// Installs the simulated chipset ports and the sensor chip's sysctl answers. The
// platform does this when it first hands out one of the simulated devices; tests may
// call it first. Later calls do nothing.
void PlSimBoardInstall();

// ---------------------------------------------------------------------------
// Whole board

// A power cycle: baseboard and JVS boards back to their power-on state (boards
// unaddressed, inputs and records cleared, faults and overrides dropped, driver
// version 0.20 "A"), the window cleared, the SRAM reloaded from its file under the
// current state folder, the switch byte read again from VARN_DIPSW. The number of
// JVS boards becomes jvsBoards (0 to 3; up to PL_SIM_JVS_MAX_CHAIN for limit tests).
void PlSimBoardReset(int jvsBoards = 1);

// ---------------------------------------------------------------------------
// Baseboard driver and firmware

// The four bytes the version query answers (major, minor, letter, revision); all
// zero makes the query fail.
void PlSimBaseboardSetDriverVersion(uint8_t major, uint8_t minor, uint8_t letter, uint8_t revision = 0);
// What the start request (0x300) returns.
void PlSimBaseboardSetStartResult(int result);
// The driver refuses every command (the send reports it not taken).
void PlSimBaseboardSetRefuseCommands(bool refuse);
// Older interface: the host command area reports busy.
void PlSimBaseboardSetHostBusy(bool busy);
// Every command answers only after this many acknowledge polls; -1 never answers.
void PlSimBaseboardSetCommandDelay(int polls);
// The sense line answer; 0 follows the bus.
void PlSimBaseboardForceSense(uint32_t sense);
// The last command the firmware took, as its eight words (zeros before any).
void PlSimBaseboardLastCommand(uint32_t words[8]);
// Commands taken and acknowledges still unread.
int PlSimBaseboardCommandCount();
int PlSimBaseboardOutstanding();
// Direct views of the memories, for checks.
void PlSimBaseboardReadWindow(uint32_t offset, void* dst, uint32_t size);
void PlSimBaseboardReadSram(uint32_t offset, void* dst, uint32_t size);
// The system-information block's serial id (16 characters) and firmware version.
constexpr const char* PL_SIM_BASEBOARD_SERIAL = "SIMBB-0000000001";

// ---------------------------------------------------------------------------
// JVS bus

// The address a board holds, 0 when unaddressed.
int PlSimJvsGetAddress(int board);
void PlSimJvsSetSystemSwitches(int board, uint8_t bits);
void PlSimJvsSetPlayerSwitches(int board, int player, uint8_t first, uint8_t second);
// Raw 16-bit channel value (10 significant bits, left aligned, as JVS sends it).
void PlSimJvsSetAnalog(int board, int channel, uint16_t value);
// Coin counters of slots 1 and 2 (14 bits).
void PlSimJvsSetCoin(int board, int slot, uint16_t count);
uint16_t PlSimJvsGetCoin(int board, int slot);

// One coin counter command as the board received it: the two amount bytes in the
// order they came and the amount read as the cabinet's boards read it (first byte least
// significant).
struct PlSimJvsCoinChange {
    uint8_t slot;
    uint8_t bytes[2];
    uint16_t amount;
    bool decrement;
};
std::vector<PlSimJvsCoinChange> PlSimJvsGetCoinChanges(int board);
// General-purpose output: the bytes of the last 0x32 command and how many came.
std::vector<uint8_t> PlSimJvsGetGeneralOutput(int board);
int PlSimJvsGetGeneralOutputCount(int board);
// The main-board identity text a board was sent (0x15).
std::vector<uint8_t> PlSimJvsGetMainId(int board);

// A fault for the next JVS update commands to one address (node -1: any, 0xFF the
// broadcasts). Faults queue and each applies to count commands.
struct PlSimJvsFault {
    int node = -1;
    int count = 1;
    int delayPolls = 0;      // acknowledge polls answered "not yet" first
    bool never = false;      // the command never completes (nothing reaches the bus)
    int baseboardError = 0;  // non-zero: the command fails with this result instead
    bool badSum = false;     // the response carries a wrong SUM
    int status = 1;          // the response's status byte
    int report = 1;          // every report byte of the response
};
void PlSimJvsInjectFault(const PlSimJvsFault& fault);
void PlSimJvsClearFaults();

// ---------------------------------------------------------------------------
// Chipset and sensors

// The switch byte as amDipswGetData reports it (bit k set = switch on).
void PlSimChipsetSetSwitches(uint8_t bits);
uint8_t PlSimChipsetGetSwitches();
// Bit 0 and bit 1: the two LEDs lit.
uint8_t PlSimChipsetGetLeds();
// Raw register words (offset within the GPIO or PM block).
uint32_t PlSimChipsetGpioRegister(uint16_t offset);
uint32_t PlSimChipsetPmRegister(uint16_t offset);
void PlSimChipsetSetConfigPresent(bool present);

void PlSimSensorsSetPresent(bool present);
// The reading of a sensor type (0-4 millivolts, 5-8 revolutions per minute, 9-11
// hundredths of a degree).
void PlSimSensorsSetValue(int type, int value);

// ---------------------------------------------------------------------------
// Input script
//
// A text file named by the environment variable VARN_SIM_SCRIPT drives the simulated
// board's inputs frame by frame, for runs of a whole program without a person. The
// index is the number of JVS update commands the baseboard has taken in this process
// (one per I/O board and frame once the bus is up; counting starts at 1). Each line:
//
//   UPDATE push BYTE                      the chipset switch byte (DIP and push switches)
//   UPDATE system BOARD BYTE              a JVS board's system switch byte
//   UPDATE player BOARD PLAYER BYTE BYTE  player 1 or 2: both switch bytes
//   UPDATE analog BOARD CHANNEL VALUE     channel 0 to 7, the raw 16-bit value
//   UPDATE coin BOARD SLOT COUNT          slot 1 or 2: the coin counter (14 bits)
//
// Numbers are decimal or 0x hex; '#' starts a comment. A line takes effect just before
// the update with its index is delivered and holds until a later line changes it. A
// loaded script holds the board: the desk stays off. A file that does not read or
// parse is reported on the error stream, line by line, and not used at all.
struct PlSimScriptEntry {
    enum Kind : uint8_t { PUSH, SYSTEM, PLAYER, ANALOG, COIN } kind;
    uint32_t update;
    uint8_t board;
    uint8_t unit;     // player, channel or slot
    uint16_t value;   // byte, analog value or coin count
    uint8_t second;   // player's second switch byte
};
// 1 and the entries in file order, or 0 with the first bad line's number (1-based).
// The largest input script read; a longer file is refused whole.
constexpr size_t PL_SIM_SCRIPT_LIMIT = 1u << 20;
int PlSimScriptParse(const char* text, size_t size, std::vector<PlSimScriptEntry>* out, int* badLine);
// Replaces the script (an empty list drops it) and restarts the update count.
void PlSimScriptSet(const std::vector<PlSimScriptEntry>& entries);
// Counts one JVS update and applies the lines of its index; loads VARN_SIM_SCRIPT
// the first time. The baseboard calls it for every JVS update command.
void PlSimScriptStep();
// Drops the script and forgets that VARN_SIM_SCRIPT was read, so that the next step
// reads it again (tests that try several scripts in one process).
void PlSimScriptReset();
