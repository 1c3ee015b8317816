// Questions about the running system: the DHCP client and address settings of a
// network interface, name servers, kernel modules, and the baseboard's serial id and
// firmware version.
//
// The answers come from the kernel's files under /proc, /sys and /etc, read directly,
// and from programs run with an argument vector (never a shell). Programs that change
// the machine itself (addresses, routes, the DHCP client, the resolver file, the clock)
// run only when the program manages the machine, which the environment variable
// VARN_MANAGE_HOST=1 declares (as on a cabinet); otherwise those calls fail with -1
// and change nothing.
#pragma once

#include "board/am_sysdata.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern const char* amOsinfoVersion;
extern int amOsinfoDebugLevel;

// Sizes of the caller's texts: the serial id (16 characters and a zero) and the
// firmware version.
constexpr size_t AM_OSINFO_SERIAL_ID_SIZE = 17;
constexpr size_t AM_OSINFO_VERSION_SIZE = 16;

int amOsinfoGetDhcpStatusEth0();
int amOsinfoRequestDhcpEth0(const AM_SYSDATAwH_NETWORK* record);
int amOsinfoKillDhcpEth0();
int amOsinfoGetNetworkPropertyEth0(AM_SYSDATAwH_NETWORK* record);
int amOsinfoGetBaseBoardSerialId(char* text);
int amOsinfoGetBaseBoardFirmVersion(char* text);
int amOsinfoGetBaseBoardFirmVersionBCD(uint32_t* value);

// ---------------------------------------------------------------------------
// The pieces the operator menus share.

// The system's own files (/proc, /sys, /etc) are the platform's host files: real, or
// under the root while the machine is simulated.
int amOsinfoSystemFileExists(const char* path);
// Reads at most cap - 1 bytes of a system file in one read and ends them with a zero;
// the count read, or -1 when the file does not open or the read fails.
int amOsinfoReadSystemFile(const char* path, char* out, size_t cap);

// 1 when VARN_MANAGE_HOST=1 is set.
int amOsinfoIsHostManaged();
// Runs a program that changes the machine; its exit status, or -1 when the machine
// is not managed or the program cannot run.
int amOsinfoRunHostCommand(const char* const argv[]);

// The DHCP-client state of an interface: -1 no client runs, -2 running without a
// lease (no cache file), 0 running with a lease.
int amOsinfoGetDhcpStatus(const char* ifname);
// 1 when a dhcpcd process for the interface runs (from the process table).
int amOsinfoIsDhcpClientRunning(const char* ifname);
// The lease cache file's path for an interface.
void amOsinfoGetDhcpCachePath(const char* ifname, char* out, size_t cap);
// Address and mask of an interface in network byte order: 0, or -1 when the
// interface shows no IPv4 address (both then 0).
int amOsinfoGetInterfaceAddress(const char* ifname, uint32_t* ip, uint32_t* mask);
// The interface's default gateway in network byte order: 0, -1 when there is none.
int amOsinfoGetDefaultGateway(const char* ifname, uint32_t* gateway);
// The resolver's first two name servers (0 for none; the second is 0 when it equals
// the first): 0, -1 when a name-server entry is no IPv4 address.
int amOsinfoGetNameServers(uint32_t* primary, uint32_t* secondary);
// "XX:XX:XX:XX:XX:XX" in capitals; -1 when unknown.
int amOsinfoGetMacAddress(const char* ifname, char* out, size_t cap);
// 1 when the interface exists.
int amOsinfoHasInterface(const char* ifname);
// 1 when the kernel module is loaded.
int amOsinfoIsModuleLoaded(const char* name);
// 1 when a line of the PCI device list contains the text.
int amOsinfoHasPciDevice(const char* text);

// Host changes (each -1 unless the machine is managed).
int amOsinfoStartDhcp(const char* ifname, int keepResolver);
int amOsinfoStopDhcp(const char* ifname);
int amOsinfoSetInterfaceAddress(const char* ifname, const char* ip, const char* mask);
int amOsinfoAddDefaultRoute(const char* ifname, const char* gateway);
// Replaces the resolver file through a private temporary and a rename; a text of
// "0.0.0.0" or null is left out.
int amOsinfoWriteResolver(const char* primary, const char* secondary);
// Sets the clock to local time and stores it in the hardware clock.
int amOsinfoSetClock(int year, int month, int day, int hour, int minute, int second);
int amOsinfoSaveHardwareClock();

// The lines of a text, without their line ends.
std::vector<std::string> amOsinfoSplitLines(const std::string& text);
// The blank-separated words of a line.
std::vector<std::string> amOsinfoSplitWords(const std::string& line);

// Parses a dotted IPv4 text (leading blanks allowed, ends at blank or line end) into
// network byte order; 1 on success.
int amOsinfoParseAddress(const char* text, uint32_t* out);
