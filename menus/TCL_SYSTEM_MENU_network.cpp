// The system menus: network settings, their address item, and the network test.
#include "menus/TCL_SYSTEM_MENU_local.h"

#include "board/am_chunkdata.h"
#include "board/am_credit.h"
#include "board/am_misc.h"
#include "board/am_osinfo.h"
#include "menus/TCL_DATA.h"
#include "platform/PlSystem.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace tcl_system_menu;

// Edits the network settings, applies them to the interfaces and tests the connection. The address
// items work through pointers on memory their menu owns, so a DHCP change there shows at the next
// render. An interface menu loads its record on entry, swaps the shown values between stored and
// obtained ones as DHCP is toggled, and on exit updates the record, configures the interface and
// saves if an item changed. The network test is a step machine advanced by OnTick, which pings
// loopback, gateway and server in turn without blocking a frame.
TCL_IPADR_ITEM::TCL_IPADR_ITEM(const char* caption, uint8_t* dhcp, int32_t* state, uint32_t* address)
    : TCL_CURSOR_ITEM(caption), m_Dhcp(dhcp), m_State(state), m_Address(address), m_Editing(0), m_Position(13),
      m_Work{}, m_Row{}
{
}

int TCL_IPADR_ITEM::GetDisabled()
{
    return m_Disabled || (m_Dhcp && *m_Dhcp);
}

// Editing works on a copy of the four address bytes, so CANCEL has nothing to undo. Positions 0 to
// 11 are the digits, 12 is SET and 13 is CANCEL, where the cursor starts so that a second press
// changes nothing.
void TCL_IPADR_ITEM::OnDecide()
{
    if (!m_Address)
        return;
    memcpy(m_Work, m_Address, 4);
    m_Position = 13;
    m_Editing = 1;
}

// Needs m_Position below 12, as position / 3 picks the byte and position % 3 its hundreds, tens or
// units digit. One digit turns without a carry, and the byte stays within 0 to 255.
void TCL_IPADR_ITEM::StepDigit(int up)
{
    uint8_t& byte = m_Work[m_Position / 3];
    static const int kWeight[] = {100, 10, 1};
    int w = kWeight[m_Position % 3];
    int digit = byte / w % 10;
    int rest = byte - digit * w;
    int d = up ? (digit + 1) % 10 : (digit + 9) % 10;
    // Going up, a digit that would take the byte past 255 wraps to 0: the tens of 255 try 265 and
    // give 205.
    if (up) {
        if (rest + d * w > 255)
            d = 0;
    } else {
        // Going down from 0, the loop lowers 9 until the byte fits: the hundreds of 99 fall from 9
        // to 1 and give 199. It ends at d = 0 at the latest, since rest alone is at most 255.
        while (rest + d * w > 255)
            d = (d + 9) % 10;
    }
    byte = static_cast<uint8_t>(rest + d * w);
}

int TCL_IPADR_ITEM::OnTick(uint32_t flags)
{
    if (!m_Editing)
        return TCL_CURSOR_ITEM::OnTick(flags);
    m_CursorMark = flags & TCL_FLAG_CURSOR;
    if (!m_CursorMark)
        return 0;
    if (flags & TCL_FLAG_DECIDE) {
        // Decide turns a digit up as well, so two buttons are enough: service walks the positions
        // and decide acts on them.
        if (m_Position < 12) {
            StepDigit(1);
        } else {
            // The edited copy reaches the owner's address only on SET, together with the change
            // mark that the interface menu looks at before saving.
            if (m_Position == 12 && m_Address) {
                memcpy(m_Address, m_Work, 4);
                m_Changed = 1;
            }
            m_Editing = 0;
        }
    } else if (flags & (TCL_FLAG_TRIGGER_RIGHT | TCL_FLAG_TRIGGER_SERVICE)) {
        m_Position = m_Position >= 13 ? 0 : m_Position + 1;
    } else if (flags & TCL_FLAG_TRIGGER_LEFT) {
        m_Position = m_Position <= 0 ? 13 : m_Position - 1;
    } else if ((flags & TCL_FLAG_TRIGGER_UP) && m_Position < 12) {
        StepDigit(1);
    } else if ((flags & TCL_FLAG_TRIGGER_DOWN) && m_Position < 12) {
        StepDigit(0);
    }
    return 0;
}

TCL_LOCATOR TCL_IPADR_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    uint32_t color = ColorOf(this);
    TCL_LOCATOR at = PutRow(locator, GetCaption(), color, GetCaptionAlign(), GetCaptionOption());
    const char* set = m_Editing ? "SET" : "   ";
    const char* cancel = m_Editing ? "CANCEL" : "      ";
    // Dashes stand in while DHCP is on but is still waiting or has no client, since the bytes
    // behind m_Address are not a lease then.
    if (m_Dhcp && *m_Dhcp && m_State && (*m_State == TCL_DHCP_WAITING || *m_State == TCL_DHCP_NO_CLIENT)) {
        snprintf(m_Row, sizeof m_Row, "    ---.---.---.--- %s %s", set, cancel);
    } else {
        uint8_t b[4] = {};
        if (m_Editing)
            memcpy(b, m_Work, 4);
        else if (m_Address)
            memcpy(b, m_Address, 4);
        snprintf(m_Row, sizeof m_Row, "    %3d.%3d.%3d.%3d %s %s", b[0], b[1], b[2], b[3], set, cancel);
    }
    if (m_Editing && TCL_DRAW::m_this) {
        char line[33];
        // The underline is a second text of 30 columns between two tabs, laid over the row, so its
        // columns must match the format of m_Row: digits from column 4, SET at 20 and CANCEL at
        // 24. Position 7, the second digit of the third byte, lands on column 4 + 2 * 4 + 1 = 13.
        memset(line, ' ', sizeof line);
        line[0] = '\t';
        line[31] = '\t';
        line[32] = '\0';
        int col, len;
        if (m_Position < 12) {
            col = 4 + (m_Position / 3) * 4 + m_Position % 3;
            len = 1;
        } else if (m_Position == 12) {
            col = 20;
            len = 3;
        } else {
            col = 24;
            len = 6;
        }
        memset(line + 1 + col, '_', static_cast<size_t>(len));
        TCL_DRAW::m_this->DrawText(at, line, color, GetCaptionAlign(), TCL_OPTION_UNDERLINE);
    }
    return PutRow(at, m_Row, color, GetCaptionAlign(), 0);
}

// ---------------------------------------------------------------------------
// Network settings of one interface

TCL_NETWORK_SETTING_INTERFACE_MENU::TCL_NETWORK_SETTING_INTERFACE_MENU(const char* name, const char* ifname, int config,
                                                                       int withDns)
    : m_Stored{}, m_Obtained{}, m_Edited{}, m_DhcpState(0), m_Dhcp(0), m_Mac{}, m_Title("NETWORK SETTING"),
      m_MacItem("MAC ADDRESS      ", m_Mac), m_DhcpItem("DHCP           ", &m_Dhcp, kOnOff),
      m_Ip("IP ADDRESS", &m_Dhcp, &m_DhcpState, &m_Edited.m_IpAddress),
      m_Mask("SUBNET MASK", &m_Dhcp, &m_DhcpState, &m_Edited.m_SubnetMask),
      m_Gateway("GATEWAY", &m_Dhcp, &m_DhcpState, &m_Edited.m_Gateway),
      m_Dns1("PRIMARY DNS", &m_Dhcp, &m_DhcpState, &m_Edited.m_PrimaryDns),
      m_Dns2("SECONDARY DNS", &m_Dhcp, &m_DhcpState, &m_Edited.m_SecondaryDns), m_Exit("EXIT", nullptr),
      m_Guide(kGuide, 0), m_Name(name), m_Ifname(ifname), m_Config(config), m_WithDns(withDns), m_PrevDhcp(0)
{
    if (!withDns)
        m_Title.SetSubTitle("DEBUG NETWORK");
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_MacItem, &m_DhcpItem, &m_Ip, &m_Mask, &m_Gateway})
        AddItem(i);
    if (withDns) {
        AddItem(&m_Dns1);
        AddItem(&m_Dns2);
    }
    AddItem(&m_Exit);
    AddItem(&m_Guide);
    SetCursor(-1);
}

// Fills m_Obtained from the live interface. A stored primary DNS has priority: OnEnter has already
// copied it there, and the system's name servers are read only when it is 0.
void TCL_NETWORK_SETTING_INTERFACE_MENU::Obtain()
{
    uint32_t ip = 0, mask = 0, gw = 0;
    amOsinfoGetInterfaceAddress(m_Ifname, &ip, &mask);
    amOsinfoGetDefaultGateway(m_Ifname, &gw);
    m_Obtained.m_IpAddress = ip;
    m_Obtained.m_SubnetMask = mask;
    m_Obtained.m_Gateway = gw;
    if (m_WithDns && m_Stored.m_PrimaryDns == 0) {
        uint32_t p = 0, s = 0;
        amOsinfoGetNameServers(&p, &s);
        m_Obtained.m_PrimaryDns = p;
        m_Obtained.m_SecondaryDns = s;
    }
}

void TCL_NETWORK_SETTING_INTERFACE_MENU::OnEnter()
{
    printf("%s::OnEnter\n", m_Name);
    // OnExit saves when one of these marks is set, so those of an earlier visit must not linger.
    for (TCL_CURSOR_ITEM* i : std::initializer_list<TCL_CURSOR_ITEM*>{&m_DhcpItem, &m_Ip, &m_Mask, &m_Gateway, &m_Dns1,
                                                                      &m_Dns2})
        i->SetChanged(0);
    if (AM_SYSDATAwH_NETWORK* r = NetworkRecord(m_Config))
        m_Stored = *r;
    m_Edited = m_Stored;
    m_Obtained = m_Stored;
    // Bit 0 of the record's flag word is the DHCP switch. m_PrevDhcp has to start equal to it, or
    // the first OnTick would see a toggle and replace the edited values.
    m_Dhcp = m_Stored.m_Flag & 1;
    m_PrevDhcp = m_Dhcp;
    if (amOsinfoGetMacAddress(m_Ifname, m_Mac, sizeof m_Mac) < 0)
        snprintf(m_Mac, sizeof m_Mac, "00:00:00:00:00:00");
    // A zero address in m_Obtained means that no lease has been read yet; OnTick relies on this
    // when DHCP is switched on. The DNS fields keep the stored values.
    m_Obtained.m_IpAddress = m_Obtained.m_SubnetMask = m_Obtained.m_Gateway = 0;
    if (!m_Dhcp) {
        m_DhcpState = TCL_DHCP_STATIC;
        return;
    }
    int status = amOsinfoGetDhcpStatus(m_Ifname);
    if (status == -1) {
        m_DhcpState = TCL_DHCP_NO_CLIENT;
    } else if (status == -2) {
        m_DhcpState = TCL_DHCP_WAITING;
    } else {
        m_DhcpState = TCL_DHCP_OBTAINED;
        Obtain();
        m_Edited = m_Obtained;
    }
}

TCL_LOCATOR TCL_NETWORK_SETTING_INTERFACE_MENU::OnRender(TCL_LOCATOR locator)
{
    // The lease is polled once per render while waiting. A status of -2 leaves the state alone, so
    // the dashes stay until an address or a missing client is reported.
    if (m_DhcpState == TCL_DHCP_WAITING) {
        int status = amOsinfoGetDhcpStatus(m_Ifname);
        if (status == -1) {
            m_DhcpState = TCL_DHCP_NO_CLIENT;
        } else if (status == 0) {
            Obtain();
            if (m_Dhcp)
                m_Edited = m_Obtained;
            m_DhcpState = TCL_DHCP_OBTAINED;
        }
    }
    return TCL_MENU::OnRender(locator);
}

int TCL_NETWORK_SETTING_INTERFACE_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    // The DHCP item writes m_Dhcp through its pointer, so a toggle shows as a difference after the
    // base tick. Either direction replaces m_Edited whole: off brings back the stored record, on
    // brings the obtained values, and address edits made before the toggle are dropped.
    if (m_Dhcp != m_PrevDhcp) {
        m_PrevDhcp = m_Dhcp;
        if (!m_Dhcp) {
            m_Edited = m_Stored;
            m_DhcpState = TCL_DHCP_STATIC;
        } else {
            m_Edited = m_Obtained;
            m_DhcpState = m_Obtained.m_IpAddress == 0 ? TCL_DHCP_WAITING : TCL_DHCP_OBTAINED;
        }
    }
    return r;
}

void TCL_NETWORK_SETTING_INTERFACE_MENU::PrintRecord(const char* prefix, const AM_SYSDATAwH_NETWORK& r)
{
    printf("%s.m_Flag           %08X\n", prefix, r.m_Flag);
    printf("%s.m_IpAddress      %08X\n", prefix, r.m_IpAddress);
    printf("%s.m_SubnetMask     %08X\n", prefix, r.m_SubnetMask);
    printf("%s.m_Gateway        %08X\n", prefix, r.m_Gateway);
    if (m_WithDns) {
        printf("%s.m_PrimaryDns     %08X\n", prefix, r.m_PrimaryDns);
        printf("%s.m_SecondaryDns   %08X\n", prefix, r.m_SecondaryDns);
    }
}

void TCL_NETWORK_SETTING_INTERFACE_MENU::OnExit()
{
    Say("TCL_NETWORK_SETTING_MENU::OnExit");
    AM_SYSDATAwH_NETWORK* r = NetworkRecord(m_Config);
    AM_SYSDATAwH_NETWORK applied = m_Edited;
    if (r) {
        // With DHCP on only the flag bit changes, so the static addresses stay in the record for
        // when DHCP is turned off again. With it off the whole record is replaced, and the bit is
        // cleared afterwards because m_Edited may carry the old flag word.
        if (m_Dhcp) {
            r->m_Flag |= 1;
        } else {
            *r = m_Edited;
            r->m_Flag &= ~1u;
        }
        applied = *r;
    }
    const char* prefix = m_WithDns ? "m_Eth0" : "m_Eth1";
    if (!m_WithDns)
        PrintRecord(prefix, m_Edited);
    PrintRecord(prefix, applied);

    char ip[INET_ADDRSTRLEN], mask[INET_ADDRSTRLEN], gw[INET_ADDRSTRLEN];
    AddressText(applied.m_IpAddress, ip, sizeof ip);
    AddressText(applied.m_SubnetMask, mask, sizeof mask);
    AddressText(applied.m_Gateway, gw, sizeof gw);
    bool running = amOsinfoIsDhcpClientRunning(m_Ifname) != 0;
    if (!m_Dhcp) {
        // A client still running could replace the static address, so it is stopped and given two
        // seconds before the address is set. The menu stands still for that time.
        if (running) {
            amOsinfoStopDhcp(m_Ifname);
            PlSleepMicro(2000000);
        }
        amOsinfoSetInterfaceAddress(m_Ifname, ip, mask);
        if (strcmp(gw, "0.0.0.0") != 0)
            amOsinfoAddDefaultRoute(m_Ifname, gw);
    } else if (!running) {
        amOsinfoSetInterfaceAddress(m_Ifname, "0.0.0.1", nullptr);
        amOsinfoAddDefaultRoute(m_Ifname, "0.0.0.1");
        amOsinfoStartDhcp(m_Ifname, applied.m_PrimaryDns != 0);
    }
    // Runs in either mode: a stored primary DNS is written to the resolver even when the address
    // comes from DHCP.
    if (m_WithDns && applied.m_PrimaryDns != 0) {
        char p[INET_ADDRSTRLEN], s[INET_ADDRSTRLEN];
        AddressText(applied.m_PrimaryDns, p, sizeof p);
        AddressText(applied.m_SecondaryDns, s, sizeof s);
        printf("Primary DNS setting %s\n", p);
        amOsinfoWriteResolver(p, s);
    }
    bool changed = false;
    for (TCL_CURSOR_ITEM* i : std::initializer_list<TCL_CURSOR_ITEM*>{&m_DhcpItem, &m_Ip, &m_Mask, &m_Gateway, &m_Dns1,
                                                                      &m_Dns2})
        changed = changed || i->GetChanged();
    // The record in memory and the interface have been dealt with by now whether or not an item
    // changed; the marks decide only about the save.
    if (changed) {
        Say("TCL_NETWORK_SETTING_MENU::OnExit save setting");
        if (TCL_DATA::m_this)
            TCL_DATA::m_this->m_NetworkConfig[m_Config].Save();
    }
}

TCL_NETWORK_SETTING_MAIN_MENU::TCL_NETWORK_SETTING_MAIN_MENU()
    : TCL_NETWORK_SETTING_INTERFACE_MENU("TCL_NETWORK_SETTING_MAIN_MENU", "eth0", 0, 1)
{
}

TCL_NETWORK_SETTING_DBG_MENU::TCL_NETWORK_SETTING_DBG_MENU()
    : TCL_NETWORK_SETTING_INTERFACE_MENU("TCL_NETWORK_SETTING_DBG_MENU", "eth1", 2, 0)
{
}

TCL_NETWORK_SETTING_EXT_MENU::TCL_NETWORK_SETTING_EXT_MENU()
    : m_Values{}, m_DhcpState(0), m_Dhcp(0), m_Title("NETWORK SETTING", "EXTENDED NETWORK"),
      m_DhcpItem("DHCP           ", &m_Dhcp, kOnOff), m_Ip("IP ADDRESS", &m_Dhcp, &m_DhcpState, &m_Values.m_IpAddress),
      m_Mask("SUBNET MASK", &m_Dhcp, &m_DhcpState, &m_Values.m_SubnetMask),
      m_Gateway("GATEWAY", &m_Dhcp, &m_DhcpState, &m_Values.m_Gateway),
      m_Dns1("PRIMARY DNS", &m_Dhcp, &m_DhcpState, &m_Values.m_PrimaryDns),
      m_Dns2("SECONDARY DNS", &m_Dhcp, &m_DhcpState, &m_Values.m_SecondaryDns), m_Exit("EXIT", nullptr),
      m_Guide(kGuide, 0)
{
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_DhcpItem, &m_Ip, &m_Mask, &m_Gateway, &m_Dns1,
                                                        &m_Dns2, &m_Exit, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

// ---------------------------------------------------------------------------
// Network setting

TCL_NETWORK_SETTING_MENU::TCL_NETWORK_SETTING_MENU()
    : m_TypeWords{}, m_Type(0), m_Title("NETWORK SETTING"), m_TypeItem("NETWORK TYPE        ", &m_Type, kNetworkType),
      m_MainLink("MAIN NETWORK", &m_Main), m_ExtLink("EXTENDED NETWORK", &m_Ext), m_DbgLink("DEBUG NETWORK", &m_Dbg),
      m_TestLink("NETWORK TEST", &m_Test), m_Exit("EXIT", nullptr), m_Guide(kGuide, 0)
{
    m_ExtLink.SetVisible(0);
    // Decided once at construction, so an eth1 that appears later stays hidden in this menu.
    m_DbgLink.SetVisible(amOsinfoHasInterface("eth1"));
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_TypeItem, &m_MainLink, &m_ExtLink, &m_DbgLink,
                                                        &m_TestLink, &m_Exit, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

void TCL_NETWORK_SETTING_MENU::OnEnter()
{
    Say("TCL_NETWORK_SETTING_MENU::OnEnter");
    if (TCL_NETWORK_TYPE::m_this && TCL_NETWORK_TYPE::m_this->m_Record)
        memcpy(m_TypeWords, TCL_NETWORK_TYPE::m_this->m_Record, sizeof m_TypeWords);
    // Word 3 of the record (byte 12) holds the type.
    m_Type = static_cast<uint8_t>(m_TypeWords[3] > 1 ? 1 : m_TypeWords[3]);
    m_TypeItem.SetChanged(0);
    if (amOsinfoIsModuleLoaded("basebd"))
        m_ExtLink.SetDisabled(m_Type == 0);
}

int TCL_NETWORK_SETTING_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    if (m_TypeItem.GetChanged())
        m_ExtLink.SetDisabled(m_Type == 0);
    return r;
}

void TCL_NETWORK_SETTING_MENU::OnExit()
{
    Say("TCL_NETWORK_SETTING_MENU::OnExit");
    m_TypeWords[3] = m_Type;
    if (TCL_NETWORK_TYPE::m_this && TCL_NETWORK_TYPE::m_this->m_Record) {
        TCL_NETWORK_TYPE::m_this->m_Record->m_Type[2] = m_Type;
        if (m_TypeItem.GetChanged()) {
            Say("TCL_NETWORK_SETTING_MENU::OnExit save setting");
            TCL_NETWORK_TYPE::m_this->Save();
        }
    }
}

// ---------------------------------------------------------------------------
// Network test

TCL_NETWORK_TEST_MENU::TCL_NETWORK_TEST_MENU()
    : m_Status{}, m_Progress{}, m_Dhcp{}, m_Loopback{}, m_GatewayResult{}, m_Server{}, m_Title("NETWORK TEST"),
      m_StatusItem("STATUS      ", m_Status), m_ProgressItem("CHECKING    ", m_Progress), m_Blank(""),
      m_DhcpItem("DHCP ------ ", m_Dhcp), m_LoopbackItem("LOOPBACK -- ", m_Loopback),
      m_GatewayItem("GATEWAY --- ", m_GatewayResult), m_ServerItem("SERVER ---- ", m_Server),
      m_Guide("PRESS TEST TO EXIT", 0), m_Step(0), m_Gateway(0), m_ServerHost(0), m_AnyBad(0), m_PingPhase(0),
      m_PingStart(0)
{
    // A char* no longer carries the array size, so 8 is written out and these fields must hold at
    // least that much. The words are padded to five characters, which keeps the centred rows from
    // shifting as results change.
    for (char* s : {m_Status, m_Progress, m_Dhcp, m_Loopback, m_GatewayResult, m_Server})
        snprintf(s, 8, "%s", kBlank);
    for (TCL_STRING_ITEM* i : {&m_StatusItem, &m_ProgressItem, &m_DhcpItem, &m_LoopbackItem, &m_GatewayItem, &m_ServerItem})
        i->SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_StatusItem, &m_ProgressItem, &m_Blank, &m_DhcpItem,
                                                        &m_LoopbackItem, &m_GatewayItem, &m_ServerItem, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

void TCL_NETWORK_TEST_MENU::OnEnter()
{
    Say("TCL_NETWORK_TEST_MENU::OnEnter");
    for (char* s : {m_Status, m_Progress, m_Dhcp, m_Loopback, m_GatewayResult, m_Server})
        snprintf(s, 8, "%s", kBlank);
    m_Guide.SetVisible(0);
    m_Guide.SetExitOnDecide(0);
    m_Step = 0;
    m_AnyBad = 0;
    m_PingPhase = 0;
    m_Ping.reset();
    AM_SYSDATAwH_NETWORK rec{};
    if (AM_SYSDATAwH_NETWORK* r = NetworkRecord(0))
        rec = *r;
    // The SERVER row pings the primary DNS server. With DHCP on and none stored, the address comes
    // from the system's name servers; if it stays 0, the row reads N/A.
    m_ServerHost = rec.m_PrimaryDns;
    // With the DHCP bit clear the gateway comes from the record, otherwise from the running
    // system. The DHCP row is settled in this method and does not enter m_AnyBad, which OnTick
    // builds from the ping results.
    if (!(rec.m_Flag & 1)) {
        snprintf(m_Dhcp, sizeof m_Dhcp, "%s", kBad);
        m_Gateway = rec.m_Gateway;
        return;
    }
    m_Gateway = 0;
    amOsinfoGetDefaultGateway("eth0", &m_Gateway);
    if (m_ServerHost == 0)
        amOsinfoGetNameServers(&m_ServerHost, nullptr);
    int status = amOsinfoGetDhcpStatusEth0();
    snprintf(m_Dhcp, sizeof m_Dhcp, "%s", status == 0 ? kGood : kBad);
    if (status == -1)
        amOsinfoSetInterfaceAddress("eth0", "0.0.0.1", nullptr);
    if (status != 0 && m_Gateway == 0)
        amOsinfoAddDefaultRoute("eth0", "0.0.0.1");
}

void TCL_NETWORK_TEST_MENU::OnExit()
{
    Say("TCL_NETWORK_TEST_MENU::OnExit");
    for (char* s : {m_Loopback, m_GatewayResult, m_Server})
        snprintf(s, 8, "%s", kBlank);
    m_Ping.reset(); // a ping still out is stopped
    m_PingPhase = 0;
}

// One ping, polled once a tick so that the frame never waits on it: the tick after
// the start notes the time, and 1.5 seconds later its exit status decides (a ping
// still running then, or one that could not start, is bad).
int TCL_NETWORK_TEST_MENU::Ping(uint32_t host, int* good)
{
    constexpr uint64_t kPingWaitUsec = 1500000;
    // Starts at -1 on every call, so the deciding tick depends on Poll handing out the exit status
    // again for a ping that ended ticks before.
    int status = -1;
    // The three pings share m_PingPhase, so the caller has to repeat the same step until the
    // return is 0; *good is written on that return alone.
    switch (m_PingPhase) {
    case 0: {
        char text[INET_ADDRSTRLEN];
        AddressText(host, text, sizeof text);
        const char* argv[] = {"ping", "-w", "1", "-c", "1", text, nullptr};
        m_Ping = PlStartProgram(argv, kPingWaitUsec);
        m_PingPhase = 1;
        return 1;
    }
    case 1:
        m_PingStart = PlMonotonicMicro();
        m_PingPhase = 2;
        if (m_Ping)
            m_Ping->Poll(&status);
        return 1;
    default: {
        bool ended = !m_Ping || m_Ping->Poll(&status) == 0;
        if (PlMonotonicMicro() - m_PingStart < kPingWaitUsec)
            return 1;
        m_PingPhase = 0;
        *good = m_Ping && ended && status == 0;
        m_Ping.reset();
        return 0;
    }
    }
}

int TCL_NETWORK_TEST_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    if (flags & TCL_FLAG_EXIT)
        return r;
    int good = 0;
    // Captures good by reference, so it reads what Ping has just written. One BAD result keeps
    // m_AnyBad set to the end.
    auto result = [&](char* field) {
        snprintf(field, 8, "%s", good ? kGood : kBad);
        m_AnyBad |= !good;
    };
    // Steps 1 and 2 fill their own row and put CHECK in the next. While Ping returns 1 the early
    // return skips ++m_Step, so the same step runs again next tick; a row that reads N/A takes one
    // tick and counts as no failure.
    switch (m_Step) {
    case 0:
        snprintf(m_Status, sizeof m_Status, "%s", kCheck);
        snprintf(m_Loopback, sizeof m_Loopback, "%s", kCheck);
        break;
    case 1:
        if (Ping(htonl(0x7F000001), &good))
            return r;
        result(m_Loopback);
        snprintf(m_GatewayResult, sizeof m_GatewayResult, "%s", kCheck);
        break;
    case 2:
        if (m_Gateway) {
            if (Ping(m_Gateway, &good))
                return r;
            result(m_GatewayResult);
        } else {
            snprintf(m_GatewayResult, sizeof m_GatewayResult, "%s", kNa);
        }
        snprintf(m_Server, sizeof m_Server, "%s", kCheck);
        break;
    case 3:
        if (!m_Gateway || !m_ServerHost) {
            snprintf(m_Server, sizeof m_Server, "%s", kNa);
        } else {
            if (Ping(m_ServerHost, &good))
                return r;
            result(m_Server);
        }
        break;
    case 4:
        snprintf(m_Status, sizeof m_Status, "%s", m_AnyBad ? kBad : kGood);
        m_Guide.SetVisible(1);
        m_Guide.SetExitOnDecide(1);
        break;
    default:
        return r;
    }
    // Steps 0 to 3 show 0, 33, 66 and 100 percent. Step 4 leaves the 100 in place and moves m_Step
    // to 5, where the default case idles until the next OnEnter.
    if (m_Step <= 3)
        snprintf(m_Progress, sizeof m_Progress, "%3d%% ", static_cast<uint8_t>(m_Step * 100 / 3));
    ++m_Step;
    return r;
}
