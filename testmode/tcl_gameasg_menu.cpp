/*
 * Lets the operator edit six play settings as bytes held in the menu. OnEnter loads them through
 * the ConfigMgr getters, the rows edit them in place through pointers, and OnExit writes them to
 * the settings record and has it stored. INITIAL LIFE may not exceed MAX LIFE; this is enforced on
 * entry, in each tick after MAX LIFE has moved, and once more on exit.
 */
#include "testmode/tcl_gameasg_menu.h"

#include "game/frame/shared/ConfigMgr.h"
#include "testmode/tm_screen.h"

// The closing nullptr marks the end, as the rows are given no count. Texts within a table have
// equal width, so a row keeps its length when its value changes.
const char* const tclTemplateTable_Difficulty[] = {" VERY EASY ", "MEDIUM EASY", "  NORMAL   ", "MEDIUM HARD",
                                                   " VERY HARD ", nullptr};
const char* const tclTemplateTable_BloodColor[] = {" RED ", "BROWN", nullptr};
const char* const tclTemplateTable_Violence[] = {"    MILD  ", "   NORMAL ", nullptr};
const char* const tclTemplateTable_Onoff[] = {"OFF", "ON ", nullptr};

TCL_INTEGERLIMIT_ITEM::TCL_INTEGERLIMIT_ITEM(const char* caption, uint8_t* value, int minimum, int maximum)
    : TCL_INTEGER_ITEM(caption, value, minimum, maximum)
{
}

int TCL_INTEGERLIMIT_ITEM::GetValueMin() { return m_Min; }
int TCL_INTEGERLIMIT_ITEM::GetValueMax() { return m_Max; }

// The bound is narrowed to a byte when it is carried into the value, so it has to lie within 0 to
// 255.
void TCL_INTEGERLIMIT_ITEM::SetValueMin(int minimum)
{
    if (!m_Value)
        return;
    m_Min = minimum;
    if (*m_Value < minimum) {
        *m_Value = static_cast<uint8_t>(minimum);
        m_Changed = 1;
    }
}

void TCL_INTEGERLIMIT_ITEM::SetValueMax(int maximum)
{
    if (!m_Value)
        return;
    // With a value of 5, a new maximum of 3 sets the value to 3 and marks the row changed. Raising
    // the maximum to 9 again leaves the value at 3.
    m_Max = maximum;
    if (*m_Value > maximum) {
        *m_Value = static_cast<uint8_t>(maximum);
        m_Changed = 1;
    }
}

namespace {
// Byte offsets of the play settings in the settings record.
enum : int {
    // OnExit writes at these offsets while OnEnter reads through the getters, so both must mean
    // the same bytes. Moving an offset changes the layout of stored records.
    kEepDifficulty = 13,
    kEepLifeInitial = 14,
    kEepLifeMax = 15,
    kEepBloodColor = 16,
    kEepViolence = 17,
    kEepAdverSound = 18,
};
} // namespace

TCL_GAMEASG_MENU::TCL_GAMEASG_MENU()
    : m_LifeMax(3), m_LifeInitial(3), m_AdverSound(0), m_Difficulty(0), m_BloodColor(0), m_Violence(0),
      m_Title("GAME ASSIGNMENTS"),
      m_DifficultyRow("GAME DIFFICULTY     ", &m_Difficulty, tclTemplateTable_Difficulty),
      m_LifeHeading("LIFE SETTING                 ", ""),
      m_LifeInitialRow("INITIAL LIFE           %d", &m_LifeInitial, 1, 9),
      m_LifeMaxRow("MAX LIFE               %d", &m_LifeMax, 1, 9),
      m_BloodColorRow("BLOOD COLOR              ", &m_BloodColor, tclTemplateTable_BloodColor),
      m_ViolenceRow("VIOLENCE             ", &m_Violence, tclTemplateTable_Violence),
      m_AdverSoundRow("ADVERTISE SOUND            ", &m_AdverSound, tclTemplateTable_Onoff),
      m_Empty(""),
      m_Exit("EXIT                           ", nullptr),
      m_Guide("SELECT WITH SERVICE AND PRESS TEST", 0, 0, 0)
{
    TCL_ITEM* centred[] = {&m_DifficultyRow, &m_LifeHeading, &m_LifeInitialRow, &m_LifeMaxRow,
                           &m_BloodColorRow, &m_ViolenceRow, &m_AdverSoundRow,  &m_Exit};
    AddItem(&m_Title);
    // Takes the first seven entries only. EXIT, the eighth, is added after the blank lines but is
    // centred with the rest below.
    for (int i = 0; i < 7; ++i)
        AddItem(centred[i]);
    // One item added twice gives two blank lines.
    AddItem(&m_Empty);
    AddItem(&m_Empty);
    AddItem(&m_Exit);
    AddItem(&m_Guide);
    for (TCL_ITEM* item : centred)
        item->SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    SetCursor(-1);
    m_LifeMax = 3;
    m_LifeInitial = 3;
    m_AdverSound = m_Difficulty = m_BloodColor = m_Violence = 0;
}

TCL_GAMEASG_MENU::~TCL_GAMEASG_MENU() = default;

void TCL_GAMEASG_MENU::OnEnter()
{
    m_LifeMax = static_cast<uint8_t>(ConfigMgr_GetLifeMax());
    m_LifeInitial = static_cast<uint8_t>(ConfigMgr_GetLifeInitial());
    m_AdverSound = static_cast<uint8_t>(ConfigMgr_GetAdverSound());
    m_Difficulty = static_cast<uint8_t>(ConfigMgr_GetDifficulty());
    m_BloodColor = static_cast<uint8_t>(ConfigMgr_GetBloodColor());
    m_Violence = static_cast<uint8_t>(ConfigMgr_GetViolenceLevel());
    // Both values must be loaded before this. A stored initial life of 5 with a maximum of 3
    // becomes 3 here, as the row writes straight into m_LifeInitial.
    m_LifeInitialRow.SetValueMax(m_LifeMax);
    TCL_MENU::OnEnter();
}

int TCL_GAMEASG_MENU::OnTick(uint32_t flags)
{
    // The mark is never cleared: once MAX LIFE moved, the bound follows it every tick.
    if (m_LifeMaxRow.GetChanged())
        m_LifeInitialRow.SetValueMax(m_LifeMaxRow.GetValue());
    // A MAX LIFE change made during this call reaches the initial-life bound one tick later.
    return TCL_MENU::OnTick(flags);
}

void TCL_GAMEASG_MENU::OnExit()
{
    // Covers leaving the screen before OnTick has passed on the last MAX LIFE change.
    if (m_LifeInitial > m_LifeMax)
        m_LifeInitial = m_LifeMax;
    unsigned char* eep = ConfigMgr_GetUserEepData();
    eep[kEepLifeMax] = m_LifeMax;
    eep[kEepLifeInitial] = m_LifeInitial;
    eep[kEepAdverSound] = m_AdverSound;
    eep[kEepDifficulty] = m_Difficulty;
    eep[kEepBloodColor] = m_BloodColor;
    eep[kEepViolence] = m_Violence;
    // Stored before the screen is gone, not some frames later.
    ConfigMgr_ReqEepDataUpdate();
    // Runs the configuration server at once; it has to follow the request, which it is there to
    // carry out.
    ConfigMgr_ExecServer();
    TCL_MENU::OnExit();
}

TCL_LOCATOR TCL_GAMEASG_MENU::OnRender(TCL_LOCATOR locator) { return TmRenderItems(*this, m_Guide, locator); }
