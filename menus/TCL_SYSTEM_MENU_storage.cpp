// The system menus: storage information and uninstalling.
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

// Shows which game is installed with its disk images, and lets the operator uninstall it after a
// YES/NO question. The menu owns the volume and the open and read-only flags, and the uninstall
// item looks at them through pointers. Rendering retries the GBID chunk until it can be read, then
// lists the matching releases once, which leaves the volume open and enables the item if one was
// found. After a successful delete the item resets the boot data, and the menu's tick notices this
// and turns the guide into the way out.
void TCL_FormatReleaseText(char* out, size_t cap, int index, const AM_DISK_BOOTID* h)
{
    char number[16];
    snprintf(number, sizeof number, "%d)", index);
    // Bytes outside printable ASCII become '?'. Major and minor print in hex: index 3, ABCD,
    // version 1 and 16, 1 April 2010 gives "3)  ABCD:1.10  2010/04/01".
    auto c = [](char x) { return x >= 0x20 && x < 0x7F ? x : '?'; };
    snprintf(out, cap, "%-4s%c%c%c%c:%x.%02x  %04d/%02d/%02d", number, c(h->gameId[0]), c(h->gameId[1]),
             c(h->gameId[2]), c(h->gameId[3]), h->major, h->minor, h->year, h->month, h->day);
}

TCL_STORAGE_UNINSTALL_ITEM::TCL_STORAGE_UNINSTALL_ITEM(const char* caption, AM_DISK_VOLUME* volume, int32_t* open,
                                                       int32_t* readOnly)
    : TCL_CURSOR_ITEM(caption), m_Volume(volume), m_Open(open), m_ReadOnly(readOnly), m_Confirming(0), m_Yes(0),
      m_Uninstalled(0), m_Ticks(0), m_Text{}
{
}

void TCL_STORAGE_UNINSTALL_ITEM::Reset()
{
    m_Confirming = m_Yes = m_Uninstalled = m_Ticks = 0;
}

void TCL_STORAGE_UNINSTALL_ITEM::OnCursorLR()
{
    m_Yes = !m_Yes;
}

// The question starts on NO, so pressing decide twice deletes nothing. After an uninstall it is
// not asked again until Reset.
void TCL_STORAGE_UNINSTALL_ITEM::OnDecide()
{
    if (m_Uninstalled)
        return;
    m_Confirming = 1;
    m_Yes = 0;
}

int TCL_STORAGE_UNINSTALL_ITEM::OnTick(uint32_t flags)
{
    if (m_Uninstalled) {
        m_CursorMark = flags & TCL_FLAG_CURSOR;
        ++m_Ticks;
        return 0;
    }
    if (!m_Confirming)
        return TCL_CURSOR_ITEM::OnTick(flags);
    m_CursorMark = flags & TCL_FLAG_CURSOR;
    if (!m_CursorMark)
        return 0;
    if (flags & TCL_FLAG_DECIDE) {
        m_Confirming = 0;
        if (m_Yes)
            Uninstall();
    } else if (flags & (TCL_FLAG_TRIGGER_RIGHT | TCL_FLAG_TRIGGER_LEFT | TCL_FLAG_TRIGGER_SERVICE)) {
        OnCursorLR();
    }
    return 0;
}

const char* TCL_STORAGE_UNINSTALL_ITEM::GetCaption()
{
    if (m_Uninstalled)
        return m_Ticks >= 180 ? "UNINSTALLED" : "\tUNINSTALLED\t";
    const char* base = TCL_CURSOR_ITEM::GetCaption();
    if (!m_Confirming)
        return base;
    snprintf(m_Text, sizeof m_Text, "%.50s YES NO", base);
    return m_Text;
}

TCL_LOCATOR TCL_STORAGE_UNINSTALL_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    if (m_Confirming && TCL_DRAW::m_this) {
        char line[33];
        memset(line, ' ', sizeof line);
        line[0] = '\t';
        line[31] = '\t';
        line[32] = '\0';
        // Measured on the plain caption, without the answers: UNINSTALL has 9 letters, so YES sits
        // at column 10 and NO at 14. NO ends at yes + 5, which must fit the 30 columns of the
        // line; a longer caption gets no underline.
        int yes = static_cast<int>(strlen(TCL_CURSOR_ITEM::GetCaption())) + 1;
        if (yes + 5 < 30)
            memset(line + 1 + (m_Yes ? yes : yes + 4), '_', m_Yes ? 3 : 2);
        TCL_DRAW::m_this->DrawText(locator, line, ColorOf(this), GetCaptionAlign(), TCL_OPTION_UNDERLINE);
    }
    return TCL_CURSOR_ITEM::OnRender(locator);
}

void TCL_STORAGE_UNINSTALL_ITEM::Uninstall()
{
    // The volume must be open, writable and hold at least one release; otherwise a message is
    // printed and nothing is changed.
    if (!m_Volume || !m_Open || !*m_Open) {
        Say("ERROR: A volume is not opened!");
        return;
    }
    if (m_ReadOnly && *m_ReadOnly) {
        Say("ERROR: The volume is opened with read only!");
        return;
    }
    if (m_Volume->count <= 0) {
        Say("ERROR: The disk number is invalid!");
        return;
    }
    printf("DiskCount=%d\n", m_Volume->count);
    for (int i = 0; i < m_Volume->count; ++i) {
        char text[TCL_CAPTION_SIZE];
        TCL_FormatReleaseText(text, sizeof text, i, &m_Volume->release[i].header);
        printf("delete: Disk%2d)  %s\n", i, text);
    }
    // The delete comes first: the boot data below is reset only once it has succeeded, so a
    // failure leaves the GBID chunk in place.
    int r = amDiskVolumeDelete(m_Volume, 0);
    if (r < 0) {
        printf("ERROR: amDiskVolumeDelete: %d\n", r);
        return;
    }
    amChunkDataSet(AM_CHUNKDATA_BOOT_FILE, "GBID", nullptr, 0);
    // The test mode file is created when the check fails, so that UNIN has a file to go into.
    if (amChunkDataCheckFile(AM_CHUNKDATA_TESTMODE_FILE) != 0)
        amChunkDataCreateFile(AM_CHUNKDATA_TESTMODE_FILE);
    amChunkDataSet(AM_CHUNKDATA_TESTMODE_FILE, "UNIN", nullptr, 0);
    AM_SYSDATAwH_BOOTID_CRC zero;
    memset(&zero, 0, sizeof zero);
    amBackupRecordWriteDup(&zero, amSysDataRecord_BootIdCrc);
    m_Uninstalled = 1;
    m_Ticks = 0;
}

// The uninstall item is given m_Volume.get() during initialisation, so m_Volume has to be declared
// before m_Uninstall in the class.
TCL_STORAGE_INFORMATION_MENU::TCL_STORAGE_INFORMATION_MENU()
    : m_Volume(new AM_DISK_VOLUME), m_Open(0), m_ReadOnly(0), m_GameTitle{}, m_GameId{}, m_ProgramType{}, m_Release{},
      m_Title("STORAGE INFORMATION"), m_TitleRow("", m_GameTitle), m_IdRow("  GAME ID          ", m_GameId),
      m_TypeRow("  PROGRAM TYPE     ", m_ProgramType), m_Space(" "), m_Spacer(" "),
      m_Uninstall("UNINSTALL", m_Volume.get(), &m_Open, &m_ReadOnly), m_Exit("EXIT", nullptr), m_Guide(kGuide, 0),
      m_Known(0), m_Listed(0), m_LastTry(0), m_Tried(0)
{
    amDiskVolumeInit(m_Volume.get());
    AddItem(&m_Title);
    AddItem(&m_TitleRow);
    AddItem(&m_IdRow);
    AddItem(&m_TypeRow);
    AddItem(&m_Space);
    for (auto& row : m_Rows)
        AddItem(&row);
    AddItem(&m_Spacer);
    AddItem(&m_Uninstall);
    AddItem(&m_Exit);
    AddItem(&m_Guide);
    Restore();
    SetCursor(-1);
}

// Covers a menu destroyed while the volume is open. OnExit clears m_Open after closing, so the
// volume is not closed twice.
TCL_STORAGE_INFORMATION_MENU::~TCL_STORAGE_INFORMATION_MENU()
{
    if (m_Open)
        amDiskVolumeClose(m_Volume.get());
}

// Puts texts and items back to the state before a game is known. Used at construction and on
// leaving after an uninstall, when the old identity no longer holds.
void TCL_STORAGE_INFORMATION_MENU::Restore()
{
    snprintf(m_GameTitle, sizeof m_GameTitle, "\tCHECKING\t");
    snprintf(m_GameId, sizeof m_GameId, "    ");
    snprintf(m_ProgramType, sizeof m_ProgramType, "  ");
    m_TitleRow.SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_TitleRow, &m_IdRow, &m_TypeRow})
        i->SetDisabled(0);
    m_Uninstall.SetDisabled(1);
    m_Uninstall.SetCaption("UNINSTALL");
    m_Uninstall.Reset();
    m_Exit.SetVisible(1);
    m_Guide.SetCaption(kGuide);
    m_Guide.SetExitOnDecide(0);
    m_Known = 0;
}

void TCL_STORAGE_INFORMATION_MENU::OnEnter()
{
    Say("TCL_STORAGE_INFORMATION_MENU::OnEnter");
    for (int j = 0; j < AM_DISK_MAX; ++j) {
        m_Rows[j].SetVisible(0);
        m_Release[j][0] = '\0';
        m_Rows[j].SetCaption("");
    }
    m_Spacer.SetVisible(0);
    m_Uninstall.SetDisabled(1);
    m_Uninstall.Reset();
    m_Listed = 0;
    m_Known = 0;
    // With m_Tried at 0 the first render reads at once instead of waiting half a second.
    m_Tried = 0;
    m_LastTry = PlMonotonicMicro();
}

void TCL_STORAGE_INFORMATION_MENU::List()
{
    // Set first, so a failed open or search is not repeated at every render; the next try comes
    // after OnEnter.
    m_Listed = 1;
    AM_DISK_VOLUME* v = m_Volume.get();
    if (m_Open) {
        amDiskVolumeClose(v);
        m_Open = 0;
    }
    amDiskVolumeInit(v);
    amDiskInit();
    // The volume is never created: on a PC it is an image file that exists or not.
    int r = amDiskDstVolumeOpen(v, AM_DISK_DEVICE);
    m_ReadOnly = 0;
    // Writing is tried first and read-only is the fallback: the releases can still be listed then,
    // but Uninstall refuses.
    if (r < 0) {
        r = amDiskSrcVolumeOpen(v, AM_DISK_DEVICE);
        if (r >= 0) {
            Say("Read only mode.");
            m_ReadOnly = 1;
        }
    }
    if (r < 0) {
        printf("ERROR: amDisk(Dst/Src)VolumeOpen: %d\n", r);
        return;
    }
    m_Open = 1;
    r = amDiskVolumeSearch(v, 0);
    if (r < 0) {
        printf("ERROR: amDiskVolumeSearch: %d\n", r);
        amDiskVolumeClose(v);
        m_Open = 0;
        return;
    }
    int shown = 0;
    // Rows keep the release's index in the volume, so with matches at 0 and 2 row 1 stays hidden.
    // The comparison needs m_GameId filled, which is why List waits for the GBID chunk.
    for (int j = 0; j < v->count && j < AM_DISK_MAX; ++j) {
        if (memcmp(v->release[j].header.gameId, m_GameId, 4) != 0)
            continue;
        TCL_FormatReleaseText(m_Release[j], sizeof m_Release[j], j, &v->release[j].header);
        m_Rows[j].SetCaption(m_Release[j]);
        m_Rows[j].SetVisible(1);
        ++shown;
    }
    if (shown) {
        m_Uninstall.SetDisabled(0);
        m_Spacer.SetVisible(1);
    }
    printf("%d listed disk images / Total %d disk images in volume\n", shown, v->count);
}

TCL_LOCATOR TCL_STORAGE_INFORMATION_MENU::OnRender(TCL_LOCATOR locator)
{
    // Retries are paced on the monotonic clock: a clock set back must not stop them.
    const uint64_t now = PlMonotonicMicro();
    // A failed read is tried again after 500000 microseconds; after a successful one m_Known stops
    // the reads until it is cleared again.
    if (!m_Known && (!m_Tried || now - m_LastTry > 499999)) {
        m_Tried = 1;
        m_LastTry = now;
        uint8_t gbid[kGbidSize];
        uint32_t size = 0;
        if (ReadGbid(gbid, &size) == 0) {
            m_Known = 1;
            if (size > 0) {
                m_TitleRow.SetCaptionAlign(TCL_TEXT_ALIGN_LEFT);
                GbidText(gbid + 96, 64, m_GameTitle, sizeof m_GameTitle);
                memcpy(m_GameId, gbid + 16, 4);
                m_GameId[4] = '\0';
                // Byte 15 is 0 for CLIENT and 1 for SERVER; other values appear in hex, so 10
                // reads 0A.
                if (gbid[15] <= 1)
                    snprintf(m_ProgramType, sizeof m_ProgramType, "%s", gbid[15] ? "SERVER" : "CLIENT");
                else
                    snprintf(m_ProgramType, sizeof m_ProgramType, "%02X", gbid[15]);
            } else {
                snprintf(m_GameTitle, sizeof m_GameTitle, "GAME PROGRAM NOT FOUND");
                for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_TitleRow, &m_IdRow, &m_TypeRow})
                    i->SetDisabled(1);
                m_Listed = 1; // no game, nothing to list
            }
        }
    }
    if (m_Known && !m_Listed)
        List();
    return TCL_MENU::OnRender(locator);
}

int TCL_STORAGE_INFORMATION_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    // Repeated each tick after an uninstall: EXIT is hidden and the guide takes over as the way
    // out.
    if (m_Uninstall.IsUninstalled()) {
        m_Exit.SetVisible(0);
        m_Guide.SetCaption("PRESS TEST TO EXIT");
        m_Guide.SetExitOnDecide(1);
    }
    return r;
}

void TCL_STORAGE_INFORMATION_MENU::OnExit()
{
    Say("TCL_STORAGE_INFORMATION_MENU::OnExit");
    if (m_Open) {
        amDiskVolumeClose(m_Volume.get());
        m_Open = 0;
    }
    if (m_Uninstall.IsUninstalled()) {
        Say("TCL_STORAGE_INFORMATION_MENU::OnExit Uninstalled");
        Restore();
    }
}
