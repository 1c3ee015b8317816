/*
 * Reads the host's network, module and device state and the baseboard's identity, and changes
 * network and clock settings. Queries take text from /proc, /sys, /etc or a program's output,
 * split it into lines and words and parse addresses, which stay in network byte order throughout.
 * Changes go through outside programs or a rewrite of the resolver file, and return -1 without
 * effect unless the setting VARN_MANAGE_HOST is "1". The baseboard queries need amLibInit to have
 * opened the baseboard before.
 */
#include "board/am_osinfo.h"

#include "board/am_lib.h"
#include "board/bcCmd.h"
#include "board/bcLib.h"
#include "platform/PlSystem.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

const char* amOsinfoVersion = "am_osinfo ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amOsinfoDebugLevel = 0;

namespace {

// Output of a program run from an argument vector; -1 when it could not run.
int Run(const char* const argv[], std::string& out)
{
    char buf[4096];
    // Ended at once, so out is empty when the program wrote nothing.
    buf[0] = '\0';
    int status = PlRunProgram(argv, buf, sizeof buf);
    out = buf;
    return status;
}

// The whole of a small system file (a process's command line); false when it does not
// open.
bool ReadWhole(const char* path, std::string& out)
{
    std::vector<char> buf(64 * 1024);
    int n = PlReadHostFile(path, buf.data(), buf.size());
    if (n < 0)
        return false;
    // Copied by length, because a process's command line contains zeros. An empty file still
    // counts as read.
    out.assign(buf.data(), size_t(n));
    return true;
}

// Accepts 1 to 15 characters, the longest interface name Linux allows. Letters, digits and . _ - :
// pass; a slash does not, because the name becomes part of file paths.
bool ValidInterfaceName(const char* ifname)
{
    if (!ifname || !*ifname || strlen(ifname) > 15)
        return false;
    for (const char* p = ifname; *p; ++p)
        if (!isalnum(static_cast<unsigned char>(*p)) && *p != '.' && *p != '_' && *p != '-' && *p != ':')
            return false;
    return true;
}

// Turns a prefix length into a mask in network order: 24 gives 1 << 8 = 256, less 1 is 0xFF,
// inverted 0xFFFFFF00. The ends are handled apart because a prefix of 0 would shift by 32, which
// is undefined.
uint32_t MaskFromPrefix(int prefix)
{
    if (prefix <= 0)
        return 0;
    if (prefix >= 32)
        return 0xFFFFFFFFu;
    return htonl(~((1u << (32 - prefix)) - 1));
}

// Fills info from the baseboard, 0 or -1. Only a result above 0 from bcCmdSysInfoGet counts as
// success.
int ReadSysInfo(uint8_t info[BC_SYS_INFO_SIZE])
{
    if (!amLibIsBasebdAvailable())
        return -1;
    memset(info, 0, BC_SYS_INFO_SIZE);
    return bcCmdSysInfoGet(info) > 0 ? 0 : -1;
}

// The current firmware's version block: major, minor, letter.
const uint8_t* CurrentFirmware(const uint8_t info[BC_SYS_INFO_SIZE])
{
    // The word at offset 12 says which firmware runs: 0 takes the block at offset 32, other values
    // the one at 64. memcpy avoids an unaligned read.
    uint32_t select;
    memcpy(&select, info + 12, 4);
    return info + (select == 0 ? 32 : 64);
}

} // namespace

// ---------------------------------------------------------------------------
// System files and programs

int amOsinfoSystemFileExists(const char* path) { return PlHostFileExists(path); }

int amOsinfoReadSystemFile(const char* path, char* out, size_t cap) { return PlReadHostFile(path, out, cap); }

// A line end closes a line rather than opening a new one: "a\n\nb\n" gives "a", "" and "b", with
// no empty line at the end.
std::vector<std::string> amOsinfoSplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t e = text.find('\n', i);
        if (e == std::string::npos)
            e = text.size();
        lines.push_back(text.substr(i, e - i));
        i = e + 1;
    }
    return lines;
}

std::vector<std::string> amOsinfoSplitWords(const std::string& line)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace(static_cast<unsigned char>(line[i])))
            ++i;
        size_t j = i;
        while (j < line.size() && !isspace(static_cast<unsigned char>(line[j])))
            ++j;
        // Blanks at the end of the line leave j equal to i, and no empty word is added.
        if (j > i)
            w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

// Gate for all host changes; only the exact text "1" opens it, and an unset value keeps it closed.
int amOsinfoIsHostManaged()
{
    const char* v = PlGetSetting("VARN_MANAGE_HOST");
    return v && strcmp(v, "1") == 0 ? 1 : 0;
}

// Returns the program's status, or -1 without running it when the host is not managed. The output
// is collected and dropped.
int amOsinfoRunHostCommand(const char* const argv[])
{
    if (!argv || !argv[0] || !amOsinfoIsHostManaged())
        return -1;
    char out[512];
    return PlRunProgram(argv, out, sizeof out);
}

int amOsinfoParseAddress(const char* text, uint32_t* out)
{
    if (!text || !out)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    char word[20];
    size_t n = 0;
    while (text[n] && !isspace(static_cast<unsigned char>(text[n])) && text[n] != '/') {
        // A dotted address has at most 15 characters; longer words are refused instead of cut, as
        // a cut one might still parse.
        if (n + 1 >= sizeof word)
            return 0;
        word[n] = text[n];
        ++n;
    }
    word[n] = '\0';
    in_addr a;
    if (n == 0 || inet_pton(AF_INET, word, &a) != 1)
        return 0;
    *out = a.s_addr;
    return 1;
}

// ---------------------------------------------------------------------------
// Network

void amOsinfoGetDhcpCachePath(const char* ifname, char* out, size_t cap)
{
    if (out && cap)
        snprintf(out, cap, "/etc/dhcpc/dhcpcd-%s.cache", ifname ? ifname : "");
}

// Looks through the command lines of all processes for a dhcpcd that names this interface as an
// argument of its own. A client started without an interface name is not found.
int amOsinfoIsDhcpClientRunning(const char* ifname)
{
    if (!ValidInterfaceName(ifname))
        return 0;
    std::vector<std::string> entries;
    if (!PlListHostFolder("/proc", &entries))
        return 0;
    int found = 0;
    for (const std::string& entry : entries) {
        const char* name = entry.c_str();
        // Process folders in /proc have names of digits only.
        if (!*name || strspn(name, "0123456789") != strlen(name))
            continue;
        std::string cmd;
        std::string path = std::string("/proc/") + name + "/cmdline";
        // Kernel threads have an empty command line, and a process may have ended since the
        // listing. Skipping both also ensures that args[0] exists below.
        if (!ReadWhole(path.c_str(), cmd) || cmd.empty())
            continue;
        // Arguments are separated by zeros.
        std::vector<std::string> args;
        for (size_t i = 0; i < cmd.size();) {
            size_t z = cmd.find('\0', i);
            if (z == std::string::npos)
                z = cmd.size();
            args.push_back(cmd.substr(i, z - i));
            i = z + 1;
        }
        const std::string& prog = args[0];
        // Compares the program name without its folder, so /sbin/dhcpcd matches too.
        size_t slash = prog.find_last_of('/');
        if ((slash == std::string::npos ? prog : prog.substr(slash + 1)) != "dhcpcd")
            continue;
        for (size_t i = 1; i < args.size(); ++i)
            if (args[i] == ifname)
                found = 1;
        if (found)
            break;
    }
    return found;
}

// Returns -1 when no client runs for the interface, 0 when one runs and its cache file exists, and
// -2 when one runs without that file.
int amOsinfoGetDhcpStatus(const char* ifname)
{
    if (!amOsinfoIsDhcpClientRunning(ifname))
        return -1;
    char cache[64];
    amOsinfoGetDhcpCachePath(ifname, cache, sizeof cache);
    return amOsinfoSystemFileExists(cache) ? 0 : -2;
}

int amOsinfoGetDhcpStatusEth0()
{
    return amOsinfoGetDhcpStatus("eth0");
}

int amOsinfoGetInterfaceAddress(const char* ifname, uint32_t* ip, uint32_t* mask)
{
    uint32_t a = 0, m = 0;
    int result = -1;
    if (ValidInterfaceName(ifname)) {
        std::string out;
        const char* ipArgs[] = {"ip", "-o", "-4", "addr", "show", "dev", ifname, nullptr};
        // ifconfig is tried only when ip fails to run or reports an error. If ip succeeds but
        // lists no address, the result stays -1.
        if (Run(ipArgs, out) == 0) {
            for (const std::string& line : amOsinfoSplitLines(out)) {
                std::vector<std::string> w = amOsinfoSplitWords(line);
                for (size_t i = 0; i + 1 < w.size() && result != 0; ++i) {
                    if (w[i] != "inet" || !amOsinfoParseAddress(w[i + 1].c_str(), &a))
                        continue;
                    size_t slash = w[i + 1].find('/');
                    m = MaskFromPrefix(slash == std::string::npos ? 32 : atoi(w[i + 1].c_str() + slash + 1));
                    result = 0;
                }
            }
        } else {
            // Older systems: ifconfig's "inet addr:A ... Mask:M" or "inet A netmask M".
            const char* ifArgs[] = {"ifconfig", ifname, nullptr};
            if (Run(ifArgs, out) == 0) {
                for (const std::string& line : amOsinfoSplitLines(out)) {
                    std::vector<std::string> w = amOsinfoSplitWords(line);
                    for (size_t i = 0; i < w.size(); ++i) {
                        if (w[i].rfind("addr:", 0) == 0 && i > 0 && w[i - 1] == "inet")
                            result = amOsinfoParseAddress(w[i].c_str() + 5, &a) ? 0 : result;
                        else if (w[i] == "inet" && i + 1 < w.size() && amOsinfoParseAddress(w[i + 1].c_str(), &a))
                            result = 0;
                        else if (w[i].rfind("Mask:", 0) == 0)
                            amOsinfoParseAddress(w[i].c_str() + 5, &m);
                        else if (w[i] == "netmask" && i + 1 < w.size())
                            amOsinfoParseAddress(w[i + 1].c_str(), &m);
                    }
                    // Tested after the whole line, not at the address, because the mask comes
                    // later on the same line.
                    if (result == 0)
                        break;
                }
            }
        }
    }
    // A mask may have been parsed without an address; on failure both outputs are 0.
    if (result != 0)
        a = m = 0;
    if (ip)
        *ip = a;
    if (mask)
        *mask = m;
    return result;
}

int amOsinfoGetDefaultGateway(const char* ifname, uint32_t* gateway)
{
    if (gateway)
        *gateway = 0;
    std::string table;
    if (!ifname || !ReadWhole("/proc/net/route", table))
        return -1;
    // Iface Destination Gateway ...: hexadecimal words as the kernel holds them, so
    // on this little-endian machine the parsed word is already in network order.
    for (const std::string& line : amOsinfoSplitLines(table)) {
        std::vector<std::string> w = amOsinfoSplitWords(line);
        // A destination of zeros marks a default route. The table's heading line fails this test
        // as well.
        if (w.size() < 3 || w[0] != ifname || w[1] != "00000000")
            continue;
        char* end = nullptr;
        unsigned long gw = strtoul(w[2].c_str(), &end, 16);
        if (end && *end == '\0' && gw != 0) {
            if (gateway)
                *gateway = static_cast<uint32_t>(gw);
            return 0;
        }
    }
    return -1;
}

// Takes the first two nameserver lines. A missing file is no error and gives zeros, but an
// unreadable address among them returns -1 and leaves both outputs alone.
int amOsinfoGetNameServers(uint32_t* primary, uint32_t* secondary)
{
    uint32_t s[2] = {0, 0};
    int found = 0;
    std::string conf;
    if (ReadWhole("/etc/resolv.conf", conf)) {
        for (const std::string& line : amOsinfoSplitLines(conf)) {
            std::vector<std::string> w = amOsinfoSplitWords(line);
            if (w.size() < 2 || w[0] != "nameserver")
                continue;
            if (!amOsinfoParseAddress(w[1].c_str(), &s[found]))
                return -1;
            if (++found == 2)
                break;
        }
    }
    // A second server equal to the first is reported as none.
    if (s[1] == s[0])
        s[1] = 0;
    if (primary)
        *primary = s[0];
    if (secondary)
        *secondary = s[1];
    return 0;
}

int amOsinfoGetMacAddress(const char* ifname, char* out, size_t cap)
{
    if (!out || cap == 0 || !ValidInterfaceName(ifname))
        return -1;
    char path[64], text[32];
    snprintf(path, sizeof path, "/sys/class/net/%s/address", ifname);
    // An address such as 00:11:22:AA:BB:CC has 17 characters; a shorter text is refused. The
    // caller needs 18 bytes for all of it.
    if (amOsinfoReadSystemFile(path, text, sizeof text) < 17)
        return -1;
    for (int i = 0; i < 17; ++i) {
        // Colons belong at positions 2, 5, 8, 11 and 14, hexadecimal digits everywhere else.
        bool colon = i % 3 == 2;
        if (colon ? text[i] != ':' : !isxdigit(static_cast<unsigned char>(text[i])))
            return -1;
        text[i] = static_cast<char>(toupper(static_cast<unsigned char>(text[i])));
    }
    // Cuts off the line end that follows the address in the file.
    text[17] = '\0';
    snprintf(out, cap, "%s", text);
    return 0;
}

int amOsinfoHasInterface(const char* ifname)
{
    std::string dev;
    if (!ValidInterfaceName(ifname) || !ReadWhole("/proc/net/dev", dev))
        return 0;
    for (const std::string& line : amOsinfoSplitLines(dev)) {
        std::vector<std::string> w = amOsinfoSplitWords(line);
        if (!w.empty() && w[0].size() > 0) {
            // A counter can follow the colon without a blank, as in "eth0:1234", so the name is
            // cut at the colon. Heading lines have no colon in their first word and are passed
            // over.
            std::string name = w[0].substr(0, w[0].find(':'));
            if (name == ifname && w[0].find(':') != std::string::npos)
                return 1;
        }
    }
    return 0;
}

// Compares the whole first word of each line. Drivers built into the kernel are not listed there
// and count as not loaded.
int amOsinfoIsModuleLoaded(const char* name)
{
    std::string mods;
    if (!name || !*name || !ReadWhole("/proc/modules", mods))
        return 0;
    for (const std::string& line : amOsinfoSplitLines(mods)) {
        std::vector<std::string> w = amOsinfoSplitWords(line);
        if (!w.empty() && w[0] == name)
            return 1;
    }
    return 0;
}

int amOsinfoHasPciDevice(const char* text)
{
    if (!text || !*text)
        return 0;
    std::string out;
    const char* argv[] = {"lspci", nullptr};
    if (Run(argv, out) != 0)
        return 0;
    // A case-sensitive search for text within the listing, limited to what fits in Run's 4096-byte
    // buffer.
    return out.find(text) != std::string::npos ? 1 : 0;
}

int amOsinfoRequestDhcpEth0(const AM_SYSDATAwH_NETWORK* record)
{
    if (!record)
        return -2;
    // Of the record only the primary DNS matters here: when it is set, the client is started with
    // keepResolver.
    return amOsinfoStartDhcp("eth0", record->m_PrimaryDns != 0) < 0 ? -1 : 0;
}

int amOsinfoKillDhcpEth0()
{
    int status = amOsinfoGetDhcpStatus("eth0");
    // Only -1, no client, ends here. A client without a cache file (-2) is still asked to stop.
    if (status == -1)
        return status;
    // The client is asked to stop through its own option, never found by name and
    // killed: that could hit a process this program did not start.
    return amOsinfoStopDhcp("eth0");
}

int amOsinfoGetNetworkPropertyEth0(AM_SYSDATAwH_NETWORK* record)
{
    if (!record)
        return -2;
    uint32_t ip = 0, mask = 0;
    int addr = amOsinfoGetInterfaceAddress("eth0", &ip, &mask);
    int test;
    // With a DHCP client, bit 0 of the flag is set and the others stay; test then asks for the
    // cache file. Without one, the flag is cleared and test asks for an address.
    if (amOsinfoIsDhcpClientRunning("eth0")) {
        record->m_Flag |= 1;
        test = amOsinfoGetDhcpStatus("eth0") == 0;
    } else {
        record->m_Flag = 0;
        test = addr == 0;
    }
    // Can only happen with a DHCP client: its cache file exists, but eth0 has no address.
    if (test && addr != 0)
        return -1;
    // While a client has no cache file the address is reported as 0, even if eth0 has one; the
    // mask is still filled in.
    record->m_IpAddress = test ? ip : 0;
    record->m_SubnetMask = addr == 0 ? mask : 0;
    uint32_t gw = 0;
    amOsinfoGetDefaultGateway("eth0", &gw);
    record->m_Gateway = gw;
    uint32_t p = 0, s = 0;
    if (amOsinfoGetNameServers(&p, &s) < 0)
        return -1;
    record->m_PrimaryDns = p;
    record->m_SecondaryDns = s;
    return 0;
}

// ---------------------------------------------------------------------------
// Host changes

namespace {

// DHCP clients started in the background: kept until they have ended, so that each
// is reaped and none is left a zombie.
std::vector<std::unique_ptr<PlStartedProgram>>& DhcpClients()
{
    static std::vector<std::unique_ptr<PlStartedProgram>> clients;
    return clients;
}

void ReapDhcpClients()
{
    auto& clients = DhcpClients();
    int status = 0;
    for (size_t i = 0; i < clients.size();) {
        // After an erase the next client moves to index i, so i advances only when nothing was
        // removed.
        if (clients[i]->Poll(&status) == 0)
            clients.erase(clients.begin() + long(i));
        else
            ++i;
    }
}

} // namespace

// The client is started and left to run: it may wait long for a lease, and the menu
// that starts it must not wait with it. 0 once started.
int amOsinfoStartDhcp(const char* ifname, int keepResolver)
{
    if (!ValidInterfaceName(ifname) || !amOsinfoIsHostManaged())
        return -1;
    // Ended clients are collected only here, at the next start, so the list does not grow with
    // each one.
    ReapDhcpClients();
    const char* withR[] = {"dhcpcd", "-R", ifname, nullptr};
    const char* plain[] = {"dhcpcd", ifname, nullptr};
    std::unique_ptr<PlStartedProgram> client = PlStartProgram(keepResolver ? withR : plain, 0);
    if (!client)
        return -1;
    int status = 0;
    // A client that has already ended is not put in the list. Only a negative status counts as a
    // failed start.
    if (client->Poll(&status) == 0)
        return status < 0 ? -1 : 0;
    DhcpClients().push_back(std::move(client));
    return 0;
}

int amOsinfoStopDhcp(const char* ifname)
{
    if (!ValidInterfaceName(ifname))
        return -1;
    const char* argv[] = {"dhcpcd", "-k", ifname, nullptr};
    return amOsinfoRunHostCommand(argv);
}

int amOsinfoSetInterfaceAddress(const char* ifname, const char* ip, const char* mask)
{
    uint32_t a, m;
    // The parsed values are not used; they only check the texts, which ifconfig receives as given.
    // A null mask is allowed and leaves out the netmask argument.
    if (!ValidInterfaceName(ifname) || !amOsinfoParseAddress(ip, &a) || (mask && !amOsinfoParseAddress(mask, &m)))
        return -1;
    const char* withMask[] = {"ifconfig", ifname, ip, "netmask", mask, nullptr};
    const char* plain[] = {"ifconfig", ifname, ip, nullptr};
    return amOsinfoRunHostCommand(mask ? withMask : plain);
}

int amOsinfoAddDefaultRoute(const char* ifname, const char* gateway)
{
    uint32_t g;
    if (!ValidInterfaceName(ifname) || !amOsinfoParseAddress(gateway, &g))
        return -1;
    const char* argv[] = {"route", "add", "-net", "default", "gw", gateway, ifname, nullptr};
    return amOsinfoRunHostCommand(argv);
}

int amOsinfoWriteResolver(const char* primary, const char* secondary)
{
    if (!amOsinfoIsHostManaged())
        return -1;
    std::string text;
    for (const char* s : {primary, secondary}) {
        uint32_t a;
        if (s && strcmp(s, "0.0.0.0") != 0 && amOsinfoParseAddress(s, &a)) {
            char addr[INET_ADDRSTRLEN];
            // The line is written from the parsed value, so blanks or a prefix length in the
            // caller's text do not reach the file.
            inet_ntop(AF_INET, &a, addr, sizeof addr);
            text += std::string("nameserver ") + addr + "\n";
        }
    }
    return PlWriteHostFileAtomic("/etc/resolv.conf", text.data(), text.size()) ? 0 : -1;
}

// Sets the system clock only; amOsinfoSaveHardwareClock must follow for the time to outlast a
// power-off. The fields are not checked here, and date receives a text such as 2024.3.5-9:7:0.
int amOsinfoSetClock(int year, int month, int day, int hour, int minute, int second)
{
    char when[48];
    snprintf(when, sizeof when, "%d.%d.%d-%d:%d:%d", year, month, day, hour, minute, second);
    const char* argv[] = {"date", "-s", when, nullptr};
    return amOsinfoRunHostCommand(argv);
}

int amOsinfoSaveHardwareClock()
{
    const char* argv[] = {"hwclock", "--systohc", nullptr};
    return amOsinfoRunHostCommand(argv);
}

// ---------------------------------------------------------------------------
// Baseboard

int amOsinfoGetBaseBoardSerialId(char* text)
{
    if (!text)
        return -2;
    uint8_t info[BC_SYS_INFO_SIZE];
    if (ReadSysInfo(info) < 0)
        return -1;
    // The zeroed buffer puts zeros behind the 16 serial bytes, so AM_OSINFO_SERIAL_ID_SIZE may
    // exceed 16 but not 32. The caller's text must hold that many bytes.
    char id[32] = {};
    memcpy(id, info + 96, 16);
    memcpy(text, id, AM_OSINFO_SERIAL_ID_SIZE);
    return 0;
}

int amOsinfoGetBaseBoardFirmVersion(char* text)
{
    if (!text)
        return -2;
    uint8_t info[BC_SYS_INFO_SIZE];
    if (ReadSysInfo(info) < 0)
        return -1;
    char out[BC_VERSION_STRING_MAX + 1] = {};
    bcGetVersionString(CurrentFirmware(info), out);
    // Cuts the version to the caller's AM_OSINFO_VERSION_SIZE bytes, keeping one for the end mark.
    size_t n = strnlen(out, AM_OSINFO_VERSION_SIZE - 1);
    memcpy(text, out, n);
    text[n] = '\0';
    return 0;
}

int amOsinfoGetBaseBoardFirmVersionBCD(uint32_t* value)
{
    if (!value)
        return -2;
    uint8_t info[BC_SYS_INFO_SIZE];
    if (ReadSysInfo(info) < 0)
        return -1;
    // Major goes to the top byte and minor to the next, with the low 16 bits at 0: major 0x01 and
    // minor 0x23 give 0x01230000. The letter is left out.
    const uint8_t* v = CurrentFirmware(info);
    *value = (static_cast<uint32_t>(v[0]) << 24) | (static_cast<uint32_t>(v[1]) << 16);
    return 0;
}
