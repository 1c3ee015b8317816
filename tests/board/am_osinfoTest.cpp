/*
 * Tests the queries and changes that am_osinfo makes on the host system, with the system files and
 * the external programs both replaced by fakes. Queries read proc, sys and etc files or the output
 * of programs such as ip and lspci, so each test writes those sources first and then checks the
 * decoded result. Changes run only while VARN_MANAGE_HOST is set, and the commands are compared
 * with the list the fake recorded. The last test reads the serial number and firmware version from
 * a simulated baseboard instead.
 */
#include <gtest/gtest.h>

#include "board/am_lib.h"
#include "board/am_osinfo.h"
#include "platform/PlSimBoard.h"
#include "tests/board/IpText.h"
#include "tests/fixtures/FakePrograms.h"
#include "tests/fixtures/SimBoard.h"
#include "tests/fixtures/SimHostFiles.h"
#include "tests/fixtures/TempDir.h"

#include <cstdlib>
#include <string>

namespace {

// Gives each test its own fake file tree and fake programs. The variable that permits host changes
// is cleared both before and after, so a value from the caller's environment or an earlier test
// cannot switch them on.
class OsinfoTest : public ::testing::Test {
protected:
    OsinfoTest()
    {
        unsetenv("VARN_MANAGE_HOST");
    }
    ~OsinfoTest() override
    {
        unsetenv("VARN_MANAGE_HOST");
    }
    // The arguments in a cmdline file are separated by zero bytes, so callers build the string
    // with an explicit length; without it the text would end at the first zero.
    void Client(const std::string& pid, const std::string& args) { sys.Write("proc/" + pid + "/cmdline", args); }
    void Lease() { sys.Write("etc/dhcpc/dhcpcd-eth0.cache", "lease"); }
    // Answers the ip query in its one-line form; the prefix length after the slash is what the
    // subnet mask is computed from.
    void Address(const std::string& cidr)
    {
        progs.Answer("ip -o -4 addr show dev eth0", 0,
                     "2: eth0    inet " + cidr + " brd 10.0.0.255 scope global eth0\\       valid_lft forever\n");
    }
    SimHostFiles sys;
    FakePrograms progs;
};

TEST_F(OsinfoTest, DhcpStatusComesFromTheProcessTableAndTheLease)
{
    Client("1", std::string("/sbin/init\0", 11));
    Client("77", std::string("dhcpcd\0eth1\0", 12));
    EXPECT_EQ(-1, amOsinfoGetDhcpStatusEth0()) << "a client of another interface does not count";
    // A match has to ignore the directory of the program and find the interface behind an option.
    Client("78", std::string("/sbin/dhcpcd\0-R\0eth0\0", 21));
    // The three results form a ladder: -1 without a client, -2 with a client but no lease, 0 with
    // both.
    EXPECT_EQ(-2, amOsinfoGetDhcpStatusEth0());
    Lease();
    EXPECT_EQ(0, amOsinfoGetDhcpStatusEth0());
    EXPECT_EQ(1, amOsinfoIsDhcpClientRunning("eth1"));
    // The argument is compared as an interface name, so text that merely begins with eth0 matches
    // nothing.
    EXPECT_EQ(0, amOsinfoIsDhcpClientRunning("eth0 ; reboot"));
}

TEST_F(OsinfoTest, NetworkPropertiesFromTheirOwnSources)
{
    // The route table prints addresses as native words, so on a little-endian machine 0100000A is
    // 10.0.0.1. Only the row with destination 0 is the default route; the first row has no gateway
    // and must be passed over.
    sys.Write("proc/net/route", "Iface\tDestination\tGateway \tFlags\n"
                                "eth0\t0000000A\t00000000\t0001\n"
                                "eth0\t00000000\t0100000A\t0003\n");
    // The commented server must not be taken; if it were, the primary DNS would read 9.9.9.9.
    sys.Write("etc/resolv.conf", "# nameserver 9.9.9.9\nnameserver 10.0.0.53\n");

    AM_SYSDATAwH_NETWORK rec;
    // The fill pattern makes it visible which fields the call writes: untouched bytes stay 0xEE,
    // while fields without a source must become 0.
    memset(&rec, 0xEE, sizeof rec);
    // No client and no address: flag and IP 0, the gateway and DNS still read.
    EXPECT_EQ(0, amOsinfoGetNetworkPropertyEth0(&rec));
    EXPECT_EQ(0xEEEEEEEEu, rec.m_Crc) << "bytes 0 to 7 are not touched";
    EXPECT_EQ(0u, rec.m_Flag);
    EXPECT_EQ(0u, rec.m_IpAddress);
    EXPECT_EQ(0u, rec.m_SubnetMask);
    EXPECT_EQ("10.0.0.1", IpText(rec.m_Gateway));
    EXPECT_EQ("10.0.0.53", IpText(rec.m_PrimaryDns));
    EXPECT_EQ(0u, rec.m_SecondaryDns);

    // From here the client runs but has no lease yet. The mask is already filled in from /24,
    // while the address stays 0 until the lease file exists.
    Address("10.0.0.7/24");
    Client("99", std::string("dhcpcd\0eth0\0", 12));
    EXPECT_EQ(0, amOsinfoGetNetworkPropertyEth0(&rec));
    EXPECT_EQ(1u, rec.m_Flag & 1);
    EXPECT_EQ(0u, rec.m_IpAddress) << "without a lease the address is not taken";
    EXPECT_EQ("255.255.255.0", IpText(rec.m_SubnetMask));
    Lease();
    sys.Write("etc/resolv.conf", "nameserver 10.0.0.53\nnameserver 10.0.0.53\n");
    EXPECT_EQ(0, amOsinfoGetNetworkPropertyEth0(&rec));
    EXPECT_EQ("10.0.0.7", IpText(rec.m_IpAddress));
    EXPECT_EQ(0u, rec.m_SecondaryDns) << "the same server twice";
    sys.Write("etc/resolv.conf", "nameserver 10.0.0.53\nnameserver 10.0.0.54\n");
    EXPECT_EQ(0, amOsinfoGetNetworkPropertyEth0(&rec));
    EXPECT_EQ("10.0.0.54", IpText(rec.m_SecondaryDns));
    // The record holds IPv4 addresses only, so an IPv6 server cannot be stored and the whole call
    // fails.
    sys.Write("etc/resolv.conf", "nameserver fe80::1\n");
    EXPECT_EQ(-1, amOsinfoGetNetworkPropertyEth0(&rec));
    EXPECT_EQ(-2, amOsinfoGetNetworkPropertyEth0(nullptr));

    // Older systems answer through ifconfig.
    FakePrograms older;
    // These programs know only ifconfig, so the ip query fails and the address and mask have to
    // come from this older output format.
    older.Answer("ifconfig eth0", 0, "eth0  Link encap:Ethernet  HWaddr 00:11:22:33:44:55\n"
                                     "      inet addr:192.168.1.9  Bcast:192.168.1.255  Mask:255.255.0.0\n");
    uint32_t a, m;
    EXPECT_EQ(0, amOsinfoGetInterfaceAddress("eth0", &a, &m));
    EXPECT_EQ("192.168.1.9", IpText(a));
    EXPECT_EQ("255.255.0.0", IpText(m));
}

TEST_F(OsinfoTest, HostChangesRunOnlyOnAManagedMachine)
{
    AM_SYSDATAwH_NETWORK rec{};
    // This is 10.0.0.53. A DNS address in the record adds -R to the client's command line in the
    // list below; the background test uses an empty record and gets the plain command.
    rec.m_PrimaryDns = htonl(0x0A000035);
    EXPECT_EQ(-1, amOsinfoRequestDhcpEth0(&rec));
    EXPECT_EQ(-1, amOsinfoSetInterfaceAddress("eth0", "10.0.0.2", "255.255.255.0"));
    EXPECT_EQ(-1, amOsinfoSetClock(2030, 1, 2, 3, 4, 0));
    EXPECT_EQ(-1, amOsinfoWriteResolver("10.0.0.53", nullptr));
    EXPECT_TRUE(progs.Runs().empty());
    // The null check comes before the check for a managed machine, so the result is -2 even here.
    EXPECT_EQ(-2, amOsinfoRequestDhcpEth0(nullptr));

    setenv("VARN_MANAGE_HOST", "1", 1);
    // The empty pattern lets every command succeed, so the results below depend only on the checks
    // made before a program is run.
    progs.Answer("", 0);
    EXPECT_EQ(0, amOsinfoRequestDhcpEth0(&rec));
    EXPECT_EQ(0, amOsinfoSetInterfaceAddress("eth0", "10.0.0.2", "255.255.255.0"));
    EXPECT_EQ(0, amOsinfoAddDefaultRoute("eth0", "10.0.0.1"));
    // The address is checked before it reaches a command line, so this call leaves no entry in the
    // list of runs below.
    EXPECT_EQ(-1, amOsinfoAddDefaultRoute("eth0", "10.0.0.1; rm -rf /"));
    EXPECT_EQ(0, amOsinfoSetClock(2030, 1, 2, 3, 4, 0));
    Client("5", std::string("dhcpcd\0eth0\0", 12));
    EXPECT_EQ(0, amOsinfoKillDhcpEth0());
    EXPECT_EQ((std::vector<std::string>{"dhcpcd -R eth0", "ifconfig eth0 10.0.0.2 netmask 255.255.255.0",
                                        "route add -net default gw 10.0.0.1 eth0", "date -s 2030.1.2-3:4:0",
                                        "dhcpcd -k eth0"}),
              progs.Runs());

    sys.Write("etc/resolv.conf", "old\n");
    EXPECT_EQ(0, amOsinfoWriteResolver("10.0.0.53", "0.0.0.0"));
    EXPECT_EQ("nameserver 10.0.0.53\n", sys.Read("etc/resolv.conf"));
    EXPECT_EQ((std::vector<std::string>{"resolv.conf"}), sys.List("etc")) << "no temporary left behind";
}

// The DHCP client may wait long for a lease: its start returns at once and the client
// runs on, to be reaped once it has ended.
TEST_F(OsinfoTest, TheDhcpClientStartsInTheBackground)
{
    setenv("VARN_MANAGE_HOST", "1", 1);
    FakePrograms slow;
    // The client takes 30 simulated seconds to end, so a start that waited for it would show up as
    // slept time on the manual clock.
    slow.Answer("dhcpcd", 0, "", 30000000);
    PlManualClock clock;
    PlSetClock(&clock);
    AM_SYSDATAwH_NETWORK rec{};
    EXPECT_EQ(0, amOsinfoRequestDhcpEth0(&rec));
    EXPECT_EQ(0u, clock.SleptMicro()) << "nothing waited for the client";
    EXPECT_EQ(1, slow.Running()) << "the client runs on";
    EXPECT_EQ((std::vector<std::string>{"dhcpcd eth0"}), slow.Runs());
    // 31 seconds carry the clock past the end of the first client. The next start has to collect
    // it, otherwise the count would be 2.
    clock.AdvanceMicro(31000000);
    EXPECT_EQ(0, amOsinfoStartDhcp("eth0", 1));
    EXPECT_EQ(1, slow.Running()) << "the ended client was reaped, the new one runs";
    FakePrograms missing; // no rule: the program cannot run
    EXPECT_EQ(-1, amOsinfoStartDhcp("eth0", 0));
    PlSetClock(nullptr);
}

TEST_F(OsinfoTest, SmallSystemQueries)
{
    sys.Write("sys/class/net/eth0/address", "00:1a:2b:3c:4d:5e\n");
    char mac[32];
    EXPECT_EQ(0, amOsinfoGetMacAddress("eth0", mac, sizeof mac));
    EXPECT_STREQ("00:1A:2B:3C:4D:5E", mac);
    EXPECT_EQ(-1, amOsinfoGetMacAddress("eth1", mac, sizeof mac));
    sys.Write("proc/modules", "basebd 1234 0 - Live 0x0\nsnd 5 1 - Live 0x0\n");
    EXPECT_EQ(1, amOsinfoIsModuleLoaded("basebd"));
    // Module names are compared whole: base is only the beginning of basebd and must not match.
    EXPECT_EQ(0, amOsinfoIsModuleLoaded("base"));
    sys.Write("proc/net/dev", "Inter-|   Receive\n face |bytes\n    lo: 1 2\n  eth0: 3 4\n");
    EXPECT_EQ(1, amOsinfoHasInterface("eth0"));
    EXPECT_EQ(0, amOsinfoHasInterface("eth1"));
    progs.Answer("lspci", 0, "00:00.0 Host bridge\n01:00.0 Unassigned class: BASEBOARD\n");
    EXPECT_EQ(1, amOsinfoHasPciDevice("BASEBOARD"));
    EXPECT_EQ(0, amOsinfoHasPciDevice("SOMETHING"));
}

TEST(OsinfoBaseboard, SerialAndFirmwareFromTheSystemInformation)
{
    SimBoard sim;
    char serial[AM_OSINFO_SERIAL_ID_SIZE] = "unchanged";
    char version[AM_OSINFO_VERSION_SIZE] = "unchanged";
    uint32_t bcd = 7;
    // Before the library start no baseboard is open, so all three calls fail and must leave the
    // caller's buffers as they were.
    EXPECT_EQ(-1, amOsinfoGetBaseBoardSerialId(serial));
    EXPECT_EQ(-1, amOsinfoGetBaseBoardFirmVersion(version));
    EXPECT_EQ(-1, amOsinfoGetBaseBoardFirmVersionBCD(&bcd));
    EXPECT_STREQ("unchanged", serial);
    EXPECT_STREQ("unchanged", version);
    EXPECT_EQ(7u, bcd);

    ASSERT_EQ(0, amLibInit(nullptr));
    EXPECT_EQ(0, amOsinfoGetBaseBoardSerialId(serial));
    EXPECT_STREQ(PL_SIM_BASEBOARD_SERIAL, serial);
    EXPECT_EQ(0, amOsinfoGetBaseBoardFirmVersion(version));
    EXPECT_STREQ("1.02A", version);
    EXPECT_EQ(0, amOsinfoGetBaseBoardFirmVersionBCD(&bcd));
    // The version 1.02A becomes 01 and 02 in the two high bytes; the letter is not carried over.
    EXPECT_EQ(0x01020000u, bcd);
    EXPECT_EQ(-2, amOsinfoGetBaseBoardSerialId(nullptr));
    amLibExit();
}

} // namespace
