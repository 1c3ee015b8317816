// The helpers the system menus share (TCL_SYSTEM_MENU_local.h); each menu lives in
// a source of its own, TCL_SYSTEM_MENU_<menu>.cpp.
#include "menus/TCL_SYSTEM_MENU_local.h"

#include "board/am_chunkdata.h"
#include "menus/TCL_DATA.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace tcl_system_menu {

void Say(const char* text)
{
    printf("%s\n", text);
}

TCL_LOCATOR PutRow(const TCL_LOCATOR& at, const char* text, uint32_t color, TCL_TEXT_ALIGN align, uint32_t option)
{
    if (TCL_DRAW::m_this)
        TCL_DRAW::m_this->DrawText(at, text, color, align, option);
    return TCL_LOCATOR(at.x, at.y + 1);
}

uint32_t ColorOf(TCL_ITEM* item)
{
    return item->GetDisabled() ? TCL_COLOR_GRAY : TCL_COLOR_WHITE;
}

AM_SYSDATAwH_CREDIT* CreditRecord()
{
    return TCL_CREDIT_CONFIG::m_this ? TCL_CREDIT_CONFIG::m_this->m_Record : nullptr;
}

void SaveCredit()
{
    if (TCL_CREDIT_CONFIG::m_this)
        TCL_CREDIT_CONFIG::m_this->Save();
}

// The menus' copy of the credit record; the rates that read 0 become 1.
void LoadCreditCopy(AM_SYSDATAwH_CREDIT* copy)
{
    if (AM_SYSDATAwH_CREDIT* r = CreditRecord())
        *copy = *r;
    AM_CREDIT_CONFIG& c = copy->m_Config;
    for (uint8_t* b : {&c.coinMultiplier[0], &c.coinMultiplier[1], &c.coinPerCredit})
        if (*b == 0)
            *b = 1;
}

void StoreCreditCopy(const AM_SYSDATAwH_CREDIT& copy)
{
    if (AM_SYSDATAwH_CREDIT* r = CreditRecord())
        *r = copy;
}

// Byte 38 of the credit record: 1 while the coin rate follows the simple table.
uint8_t& Standard(AM_SYSDATAwH_CREDIT* c)
{
    return c->m_Config.flag6;
}

int Multiplier(AM_SYSDATAwH_CREDIT* c, int chute)
{
    // Chute 2 counts as chute 1 while the chutes are individual.
    int shown = chute == 2 && c->m_Config.coinChuteType == 1 ? 1 : chute;
    return c->m_Config.coinMultiplier[shown - 1];
}

void AddressText(uint32_t address, char* out, size_t cap)
{
    in_addr a;
    a.s_addr = address;
    char buf[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    snprintf(out, cap, "%s", buf);
}

AM_SYSDATAwH_NETWORK* NetworkRecord(int config)
{
    TCL_DATA* d = TCL_DATA::m_this;
    return d && config >= 0 && config < 3 ? d->m_NetworkConfig[config].m_Record : nullptr;
}

// Reads the boot file's GBID chunk into a zeroed 512-byte buffer: 0 with the size.
int ReadGbid(uint8_t buf[kGbidSize], uint32_t* size)
{
    memset(buf, 0, kGbidSize);
    *size = 0;
    return amChunkDataGet(AM_CHUNKDATA_BOOT_FILE, "GBID", buf, kGbidSize, size);
}

// A text field of the GBID chunk, which need not end with a zero.
void GbidText(const uint8_t* field, size_t length, char* out, size_t cap)
{
    size_t n = strnlen(reinterpret_cast<const char*>(field), length);
    if (n > cap - 1)
        n = cap - 1;
    memcpy(out, field, n);
    out[n] = '\0';
}

} // namespace tcl_system_menu
