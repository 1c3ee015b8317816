// The system menus: system information.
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

TCL_SYSTEM_INFORMATION_MENU::TCL_SYSTEM_INFORMATION_MENU()
    : m_Serial{}, m_Kernel{}, m_Boot{}, m_Region{}, m_Memory{}, m_StorageModel{}, m_StorageSize{}, m_BbSerial{},
      m_BbFirm{}, m_Graphics{}, m_Sound{}, m_RegionValue(0), m_Title("SYSTEM INFORMATION"), m_MotherBoard("MOTHER BOARD"),
      m_SerialItem("  SERIAL NO.     ", m_Serial), m_KernelItem("  KERNEL VERSION ", m_Kernel),
      m_BootItem("  BOOT VERSION   ", m_Boot), m_RegionItem("  REGION         ", m_Region),
      m_RegionToggle("REGION         ", &m_RegionValue, kRegion), m_MemoryItem("  MEMORY SIZE    ", m_Memory),
      m_StorageDevice("STORAGE DEVICE"), m_ModelItem("  STORAGE MODEL  ", m_StorageModel),
      m_SizeItem("  STORAGE SIZE   ", m_StorageSize), m_BaseBoard("BASE BOARD"),
      m_BbSerialItem("  SERIAL NO.     ", m_BbSerial), m_BbFirmItem("  FIRM VERSION   ", m_BbFirm),
      m_GraphicBoard("GRAPHIC BOARD"), m_GraphicsItem("  DEVICE ID      ", m_Graphics), m_SoundBoard("SOUND BOARD"),
      m_SoundItem("  ", m_Sound), m_Guide("PRESS TEST TO EXIT", 1), m_Editing(0), m_ServiceRun(0)
{
    // Exactly one of the two region rows is visible: the text row in normal use, this toggle while
    // editing. Each change of mode must therefore switch both.
    m_RegionToggle.SetVisible(0);
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{
             &m_Title, &m_MotherBoard, &m_SerialItem, &m_KernelItem, &m_BootItem, &m_RegionItem, &m_RegionToggle,
             &m_MemoryItem, &m_StorageDevice, &m_ModelItem, &m_SizeItem, &m_BaseBoard, &m_BbSerialItem, &m_BbFirmItem,
             &m_GraphicBoard, &m_GraphicsItem, &m_SoundBoard, &m_SoundItem, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

// Rewrites the text buffers on each entry; the rows were given those buffers in the constructor.
// With no static record or OS information the rows show empty text, zero sizes and an unknown
// region.
void TCL_SYSTEM_INFORMATION_MENU::OnEnter()
{
    Say("TCL_SYSTEM_INFORMATION_MENU - OnEnter()");
    m_Editing = 0;
    m_ServiceRun = 0;
    m_RegionToggle.SetVisible(0);
    m_RegionItem.SetVisible(1);
    m_Guide.SetExitOnDecide(1);

    const AM_SYSDATAwH_STATIC* st = TCL_STATIC_INFO::m_this ? TCL_STATIC_INFO::m_this->m_Record : nullptr;
    m_Serial[0] = '\0';
    // 0xFF lies outside the named regions, so it reads as Unknown when there is no record. A
    // stored value above 2 ends the same way instead of being used as an index.
    m_RegionValue = 0xFF;
    if (st) {
        // The ID is taken as 16 raw bytes and terminated by hand, so it need not contain a zero
        // byte of its own.
        memcpy(m_Serial, st->m_MainBoardId, 16);
        m_Serial[16] = '\0';
        m_RegionValue = st->m_Region;
    }
    snprintf(m_Region, sizeof m_Region, "%s", m_RegionValue <= 2 ? kRegion[m_RegionValue] : "Unknown");

    const TCL_OS_INFO* os = TCL_OS_INFO::m_this;
    snprintf(m_Kernel, sizeof m_Kernel, "%s", os ? os->m_KernelRelease : "");
    snprintf(m_Memory, sizeof m_Memory, "%d MB", os ? os->m_MemorySize : 0);
    snprintf(m_StorageModel, sizeof m_StorageModel, "%s", os ? os->m_StorageModel : "");
    snprintf(m_StorageSize, sizeof m_StorageSize, "%d MB", os ? os->m_StorageSize : 0);
    snprintf(m_Graphics, sizeof m_Graphics, "%s", os ? os->m_GraphicsDevice : "");
    snprintf(m_Sound, sizeof m_Sound, "%s", os ? os->m_SoundDevice : "");
    bool noStorage = m_StorageModel[0] == '\0';
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_StorageDevice, &m_ModelItem, &m_SizeItem})
        i->SetDisabled(noStorage);

    // Boot version: two hexadecimal characters each for major and minor, four for the build.
    m_Boot[0] = '\0';
    char v[16];
    int n = amOsinfoReadSystemFile("/boot/version", v, sizeof v);
    // Parses one fixed-width field. Copying it into a zeroed buffer makes strtoul stop after len
    // characters instead of running into the next field; len can be 7 at most.
    auto hex = [&](int at, int len) {
        char part[8] = {};
        memcpy(part, v + at, static_cast<size_t>(len));
        return static_cast<unsigned>(strtoul(part, nullptr, 16));
    };
    // Each part appears only when enough characters were read: 01020304 gives 1.02(BUILD 0304),
    // 0102 gives 1.02, and a failed or one-character read leaves the text empty.
    if (n >= 2) {
        snprintf(m_Boot, sizeof m_Boot, "%X", hex(0, 2));
        if (n >= 4) {
            size_t len = strlen(m_Boot);
            snprintf(m_Boot + len, sizeof m_Boot - len, ".%02X", hex(2, 2));
            if (n >= 8) {
                len = strlen(m_Boot);
                snprintf(m_Boot + len, sizeof m_Boot - len, "(BUILD %04X)", hex(4, 4));
            }
        }
    }

    bool baseboard = amOsinfoHasPciDevice("BASEBOARD") != 0;
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_BaseBoard, &m_BbSerialItem, &m_BbFirmItem})
        i->SetVisible(baseboard);
    // These placeholders stay when the board is present but its module is not loaded. A failed
    // firmware query shows Unknown instead, which keeps the two cases apart.
    snprintf(m_BbSerial, sizeof m_BbSerial, "Unknown");
    snprintf(m_BbFirm, sizeof m_BbFirm, "-.--");
    if (baseboard && amOsinfoIsModuleLoaded("basebd")) {
        if (amOsinfoGetBaseBoardSerialId(m_BbSerial) < 0)
            snprintf(m_BbSerial, sizeof m_BbSerial, "Unknown");
        if (amOsinfoGetBaseBoardFirmVersion(m_BbFirm) < 0)
            snprintf(m_BbFirm, sizeof m_BbFirm, "Unknown");
    }
}

int TCL_SYSTEM_INFORMATION_MENU::OnTick(uint32_t flags)
{
    uint32_t f = flags;
    if (!m_Editing) {
        // Service presses are counted until a decide arrives; with at least REGION_EDIT_PRESSES of
        // them it opens region editing. Counting comes before the decide test, so a press in the
        // same tick is included. A decide with too few resets the count and goes on to the base
        // menu.
        if (f & TCL_FLAG_EDGE_SERVICE)
            ++m_ServiceRun;
        if (f & TCL_FLAG_DECIDE) {
            if (m_ServiceRun >= REGION_EDIT_PRESSES) {
                m_Editing = 1;
                m_RegionToggle.SetValue(m_RegionValue <= 2 ? m_RegionValue : 0);
                m_RegionToggle.SetVisible(1);
                m_RegionItem.SetVisible(0);
                m_Guide.SetExitOnDecide(0);
                for (int i = 0; i < m_ItemCount; ++i)
                    if (m_Item[i] == &m_RegionToggle)
                        m_Cursor = i;
                // The press that opened editing is used up here; otherwise the base menu would get
                // the same decide with the cursor already on the toggle.
                f &= ~(TCL_FLAG_DECIDE | TCL_FLAG_TRIGGER_TEST);
            }
            m_ServiceRun = 0;
        }
    } else if (f & TCL_FLAG_DECIDE) {
        m_Editing = 0;
        if (TCL_STATIC_INFO::m_this && TCL_STATIC_INFO::m_this->m_Record) {
            // The toggle was built on m_RegionValue, so this is the choice made there. Without a
            // record nothing is saved, though the row shows the choice until OnEnter refills it.
            TCL_STATIC_INFO::m_this->m_Record->m_Region = m_RegionValue;
            TCL_STATIC_INFO::m_this->Save();
        }
        snprintf(m_Region, sizeof m_Region, "%s", m_RegionValue <= 2 ? kRegion[m_RegionValue] : "Unknown");
        m_RegionToggle.SetVisible(0);
        m_RegionItem.SetVisible(1);
        m_Guide.SetExitOnDecide(1);
        m_Cursor = -1;
        f &= ~(TCL_FLAG_DECIDE | TCL_FLAG_TRIGGER_TEST);
    } else if (f & TCL_FLAG_EDGE_SERVICE) {
        // While editing, service steps the choice.
        f = (f | TCL_FLAG_DECIDE) & ~TCL_FLAG_NEXT;
    }
    // The base menu works on the altered flags: while editing, a service press reaches it as a
    // decide without TCL_FLAG_NEXT, aimed at the toggle under the cursor.
    return TCL_MENU::OnTick(f);
}
