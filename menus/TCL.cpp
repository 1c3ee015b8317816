/*
 * Runs a text menu from switch bits. TCL_TEST keeps a stack of menus; each tick it turns switch
 * levels into edge, repeat and request flags and hands them to the top menu, which passes them to
 * its items and marks the one under the cursor. Items answer by moving the cursor, changing a
 * bound value or asking the test to push or pop a menu, and such requests show up as flags on
 * later ticks. Rendering passes a locator from item to item and draws through TCL_DRAW::m_this.
 * Menus, items and bound values are held by plain pointer and must outlive their use.
 */
#include "menus/TCL.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

const char kNull[] = "(null)";

// Copies at most max characters and a terminating zero.
void CopyText(char* out, const char* text, size_t max)
{
    // The terminator comes on top of max, so out needs max + 1 bytes.
    size_t n = strnlen(text, max);
    memcpy(out, text, n);
    out[n] = '\0';
}

// out = a followed by b, cut at cap - 1 characters; cutting is what a caption wants.
void JoinText(char* out, size_t cap, const char* a, const char* b)
{
    // cap must be at least 1, because the terminator is written even when no character fits.
    size_t n = 0;
    for (const char* p : {a, b})
        for (; *p && n + 1 < cap; ++p)
            out[n++] = *p;
    out[n] = '\0';
}

} // namespace

// ---------------------------------------------------------------------------
// TCL_DRAW

TCL_DRAW* TCL_DRAW::m_this = nullptr;

TCL_DRAW::TCL_DRAW()
    : m_Blink(0), m_ScreenWidth(0), m_ScreenHeight(0), m_Columns(53), m_Rows(24), m_Vertical(0)
{
    // Items draw through the object constructed last. Destroying a TCL_DRAW clears the pointer
    // whichever object it names, so keep one alive at a time.
    m_this = this;
}

TCL_DRAW::~TCL_DRAW()
{
    m_this = nullptr;
}

int TCL_DRAW::Init(int) { return 0; }
int TCL_DRAW::Init(int, int, int) { return 0; }
int TCL_DRAW::IsVertical() { return m_Vertical; }
int TCL_DRAW::GetTextWidth(const char*) { return 0; }
int TCL_DRAW::DrawText(int, int, uint32_t, const char*) { return 0; }
int TCL_DRAW::DrawText(const TCL_LOCATOR&, const char*, uint32_t, TCL_TEXT_ALIGN, uint32_t) { return 0; }
int TCL_DRAW::DrawLine(int, int, int, int, uint32_t) { return 0; }
int TCL_DRAW::DrawRectangle(int, int, int, int, uint32_t) { return 0; }
int TCL_DRAW::DrawRectangle(const TCL_LOCATOR&, const char*, uint32_t) { return 0; }
int TCL_DRAW::GetCharaSizeX() { return 0; }
int TCL_DRAW::GetCharaSizeY() { return 0; }

// Tabs are never copied; they switch blanking on and off while m_Blink is nonzero. "A\tBC\tD"
// gives "ABCD" with m_Blink 0 and "A", two spaces, "D" otherwise, so the text keeps its width
// while part of it blinks.
void TCL_DRAW::GetTextString(char* out, size_t cap, const char* text) const
{
    if (!out || cap == 0)
        return;
    size_t n = 0;
    bool blank = false;
    for (const char* p = text ? text : ""; *p && n + 1 < cap; ++p) {
        if (*p == '\t') {
            if (m_Blink)
                blank = !blank;
            continue;
        }
        out[n++] = blank ? ' ' : *p;
    }
    out[n] = '\0';
}

TCL_LOCATOR TCL_DRAW::GetTextLocator(const TCL_LOCATOR& locator, const char* text, TCL_TEXT_ALIGN align) const
{
    TCL_LOCATOR at = locator;
    int len = text ? static_cast<int>(strlen(text)) : 0;
    switch (align) {
    case TCL_TEXT_ALIGN_CENTER:
    case TCL_TEXT_ALIGN_CENTERING:
        // Centring ignores the locator's own x: with a line length of 53, a text of 10 characters
        // starts at 26 - 5 = 21.
        at.x = GetLineLength() / 2 - len / 2;
        break;
    case TCL_TEXT_ALIGN_RIGHT:
        // x is the column just past the text: x = 40 with 10 characters fills columns 30 to 39.
        at.x = locator.x - len;
        break;
    default:
        break;
    }
    return at;
}

// ---------------------------------------------------------------------------
// TCL_TEST

TCL_TEST::TCL_TEST()
    : m_HoldCount{}, m_RepeatDelay(60), m_RepeatInterval(6), m_PrevFlags(0), m_DeleteState(0),
      m_EnterRequest(0), m_CoExitRequest(0), m_MenuCount(0), m_Menu{}, m_FirstTick(1)
{
}

TCL_TEST::~TCL_TEST() = default;

// Pushes a menu and returns its index, or -1 when it is null or the stack is full. The new top
// receives all ticks and rendering until it is removed.
int TCL_TEST::AddMenu(TCL_MENU* menu)
{
    if (!menu || m_MenuCount >= TCL_TEST_MENU_MAX)
        return -1;
    m_Menu[m_MenuCount] = menu;
    menu->SetParentTest(this);
    // This is a flag, not a count: after two pushes between ticks, only the topmost menu gets the
    // enter flag.
    m_EnterRequest = 1;
    return m_MenuCount++;
}

// Only records the request, so an item can call it from its own tick. The next OnTick sends the
// top menu the exit flag and then pops it, and the tick after that gives the uncovered menu the
// co-exit flag.
void TCL_TEST::DeleteMenu()
{
    m_DeleteState = 1;
}

void TCL_TEST::DeleteMenuPost()
{
    m_CoExitRequest = 1;
    m_DeleteState = 0;
    if (m_MenuCount > 0)
        m_Menu[--m_MenuCount] = nullptr;
}

int TCL_TEST::OnTick(uint32_t switches)
{
    uint32_t levels = switches & TCL_FLAG_LEVEL_MASK;
    uint32_t flags = levels;
    // The first tick produces no edges, so a switch already held at start does not count as a
    // fresh press. Later an edge is a bit set now and clear on the previous tick: 0001 followed by
    // 0011 gives 0010.
    if (m_FirstTick)
        m_FirstTick = 0;
    else
        flags |= (levels & ~(m_PrevFlags & TCL_FLAG_LEVEL_MASK)) << TCL_FLAG_EDGE_SHIFT;

    for (int n = 0; n < 8; ++n) {
        uint8_t& count = m_HoldCount[n];
        // m_HoldCount is one byte and must not wrap to 0 while a switch is held. With delay 60 and
        // interval 6, 255 is 195 past the delay, phase 3; the next value is 64, phase 4, just as
        // 256 would have been.
        if (levels & (1u << n)) {
            // Wrapping back into the repeat window keeps the repeat phase.
            if (count == 255)
                count = static_cast<uint8_t>(m_RepeatDelay + 1 + (255 - m_RepeatDelay) % m_RepeatInterval);
            else
                ++count;
        } else {
            count = 0;
        }
        bool edge = (flags & (1u << (TCL_FLAG_EDGE_SHIFT + n))) != 0;
        // With the default delay and interval, a held switch triggers again at counts 60, 66, 72
        // and so on; releasing it resets the count.
        bool repeat = count >= m_RepeatDelay && (count - m_RepeatDelay) % m_RepeatInterval == 0;
        if (edge || repeat)
            flags |= 1u << (TCL_FLAG_TRIGGER_SHIFT + n);
    }

    if (flags & (TCL_FLAG_EDGE_DOWN | TCL_FLAG_EDGE_SERVICE))
        flags |= TCL_FLAG_NEXT;
    // Previous and next can both be set in one tick; TCL_CURSOR_ITEM::OnTick tests previous first,
    // so it wins.
    if (flags & TCL_FLAG_EDGE_UP)
        flags |= TCL_FLAG_PREVIOUS;

    if (m_CoExitRequest)
        flags |= TCL_FLAG_COEXIT;
    if (m_EnterRequest)
        flags |= TCL_FLAG_ENTER;
    // Cleared before the menu runs, so that a push made during this tick keeps its request for the
    // next one.
    m_CoExitRequest = 0;
    m_EnterRequest = 0;
    // State 2 means the exit flag is going out on this tick; the pop waits until the menu has seen
    // it.
    if (m_DeleteState == 1) {
        m_DeleteState = 2;
        flags |= TCL_FLAG_EXIT;
    }

    if (m_MenuCount > 0) {
        m_Menu[m_MenuCount - 1]->OnTick(flags);
        if (m_DeleteState == 2)
            DeleteMenuPost();
    }
    // Feeds the edge test of the next tick, which masks out everything but the levels.
    m_PrevFlags = flags;
    // Zero tells the caller that no menu is left.
    return m_MenuCount;
}

TCL_LOCATOR TCL_TEST::OnRender(TCL_LOCATOR locator)
{
    if (m_MenuCount <= 0)
        return locator;
    return m_Menu[m_MenuCount - 1]->OnRender(locator);
}

// ---------------------------------------------------------------------------
// TCL_MENU

TCL_MENU::TCL_MENU() : m_ParentTest(nullptr), m_Cursor(-1), m_ItemCount(0), m_Item{} {}

TCL_MENU::~TCL_MENU() = default;

// Returns the new item's index, or -1 for null or a full menu. The parent link set here is what
// lets the item move the cursor and reach the test.
int TCL_MENU::AddItem(TCL_ITEM* item)
{
    if (!item || m_ItemCount >= TCL_MENU_ITEM_MAX)
        return -1;
    m_Item[m_ItemCount] = item;
    item->SetParentMenu(this);
    return m_ItemCount++;
}

// Removes the last item and returns how many remain. A cursor that stood on it becomes -1, meaning
// no item.
int TCL_MENU::DeleteItem()
{
    if (m_ItemCount <= 0)
        return 0;
    m_Item[--m_ItemCount] = nullptr;
    if (m_Cursor >= m_ItemCount)
        m_Cursor = -1;
    return m_ItemCount;
}

TCL_ITEM* TCL_MENU::GetItem(int index) const
{
    return index >= 0 && index < m_ItemCount ? m_Item[index] : nullptr;
}

int TCL_MENU::GetCursorAvailableItemCount() const
{
    int n = 0;
    for (int i = 0; i < m_ItemCount; ++i)
        n += m_Item[i]->IsCursorAvailable() ? 1 : 0;
    return n;
}

// Moves k places around the ring of items that accept the cursor, starting at index start. Take a
// title followed by A, B and C: from A, k = -1 becomes 2, and two steps forward pass B and land on
// C, the same as one step back.
int TCL_MENU::WalkCursor(int start, int k)
{
    int n = GetCursorAvailableItemCount();
    // Must come before the loops below: with no available item the wrapping of k would never end,
    // and k %= n would divide by zero.
    if (n == 0)
        return m_Cursor;
    while (k < 0)
        k += n;
    k %= n;
    int i = start;
    // A start that cannot hold the cursor needs one more step to reach the first item that can.
    // With a title at index 0, SetCursor(0) thus lands on index 1.
    if (!m_Item[i]->IsCursorAvailable())
        ++k;
    while (k > 0) {
        i = (i + 1) % m_ItemCount;
        if (m_Item[i]->IsCursorAvailable())
            --k;
    }
    m_Cursor = i;
    return m_Cursor;
}

// n counts items that accept the cursor, not positions in m_Item.
int TCL_MENU::SetCursor(int n)
{
    return WalkCursor(0, n);
}

int TCL_MENU::MoveCursor(int d)
{
    // Without this return, WalkCursor would still move off an item that has become unavailable.
    if (d == 0)
        return m_Cursor;
    int start = m_Cursor >= 0 && m_Cursor < m_ItemCount ? m_Cursor : 0;
    return WalkCursor(start, d);
}

void TCL_MENU::OnEnter() {}
void TCL_MENU::OnExit() {}
void TCL_MENU::OnCoExit() {}

int TCL_MENU::OnTick(uint32_t flags)
{
    // Taken before the hooks and items run, because an item can move m_Cursor during its tick.
    // Reading the live value would give the next item the cursor flag in the same pass, and one
    // press could run down the whole list.
    int cursor = m_Cursor;
    if (flags & TCL_FLAG_COEXIT)
        OnCoExit();
    if (flags & TCL_FLAG_EXIT)
        OnExit();
    if (flags & TCL_FLAG_ENTER)
        OnEnter();
    for (int i = 0; i < m_ItemCount; ++i)
        m_Item[i]->OnTick(i == cursor ? flags | TCL_FLAG_CURSOR : flags);
    return 0;
}

TCL_LOCATOR TCL_MENU::OnRender(TCL_LOCATOR locator)
{
    for (int i = 0; i < m_ItemCount; ++i)
        locator = m_Item[i]->OnRender(locator);
    return locator;
}

// ---------------------------------------------------------------------------
// TCL_CONTINUOUS_MENU

TCL_CONTINUOUS_MENU::TCL_CONTINUOUS_MENU() : m_Page{}, m_PageCount(0), m_NextPage(0) {}

int TCL_CONTINUOUS_MENU::AddPageMenu(TCL_MENU* menu)
{
    // Returns 1 or 0, not an index as AddMenu does.
    if (m_PageCount >= TCL_CONTINUOUS_PAGE_MAX)
        return 0;
    m_Page[m_PageCount++] = menu;
    return 1;
}

void TCL_CONTINUOUS_MENU::OnEnter()
{
    printf("TCL_CONTINUOUS_MENU::OnEnter\n");
    // Page 0 is pushed right here, so the next one due is page 1.
    m_NextPage = 1;
    if (m_ParentTest && m_PageCount > 0)
        m_ParentTest->AddMenu(m_Page[0]);
}

// Runs when the page above has been popped. With two pages, the first return pushes page 1 and the
// second finds m_NextPage at 2 and removes this menu too.
void TCL_CONTINUOUS_MENU::OnCoExit()
{
    printf("TCL_CONTINUOUS_MENU::OnCoExit\n");
    if (!m_ParentTest)
        return;
    if (m_NextPage < m_PageCount)
        m_ParentTest->AddMenu(m_Page[m_NextPage++]);
    else
        m_ParentTest->DeleteMenu();
}

// ---------------------------------------------------------------------------
// TCL_ITEM

TCL_ITEM::TCL_ITEM(const char* caption) : TCL_ITEM(caption, 0) {}

TCL_ITEM::TCL_ITEM(const char* caption, uint32_t option)
    : m_ParentMenu(nullptr), m_Caption{}, m_CaptionAlign(TCL_TEXT_ALIGN_LEFT), m_Visible(1), m_Disabled(0),
      m_CaptionOption(option)
{
    SetCaption(caption);
}

TCL_ITEM::~TCL_ITEM() = default;

void TCL_ITEM::SetCaption(const char* text)
{
    CopyText(m_Caption, text ? text : kNull, TCL_CAPTION_SIZE - 1);
}

int TCL_ITEM::OnTick(uint32_t) { return 0; }
const char* TCL_ITEM::GetCaption() { return m_Caption; }
TCL_TEXT_ALIGN TCL_ITEM::GetCaptionAlign() { return m_CaptionAlign; }
uint32_t TCL_ITEM::GetCaptionOption() { return m_CaptionOption; }
int TCL_ITEM::GetVisible() { return m_Visible; }
int TCL_ITEM::GetDisabled() { return m_Disabled; }
// Plain items refuse the cursor, so WalkCursor steps over titles, texts and guides.
int TCL_ITEM::IsCursorAvailable() { return 0; }

void TCL_ITEM::DrawRow(const TCL_LOCATOR& locator, const char* text)
{
    if (TCL_DRAW::m_this)
        TCL_DRAW::m_this->DrawText(locator, text, GetDisabled() ? TCL_COLOR_GRAY : TCL_COLOR_WHITE,
                                   GetCaptionAlign(), GetCaptionOption());
}

TCL_LOCATOR TCL_ITEM::OnRender(TCL_LOCATOR locator)
{
    // A hidden item returns the locator untouched, so the following item takes its row.
    if (!GetVisible())
        return locator;
    DrawRow(locator, GetCaption());
    return locator.Move(0, 1);
}

// ---------------------------------------------------------------------------
// Cursor items

TCL_CURSOR_ITEM::TCL_CURSOR_ITEM(const char* caption)
    : TCL_ITEM(caption), m_CursorMark(0), m_CursorText{}, m_Changed(0)
{
}

int TCL_CURSOR_ITEM::OnTick(uint32_t flags)
{
    // Kept after the tick because GetCaption uses it to draw the arrow at the next render.
    m_CursorMark = flags & TCL_FLAG_CURSOR;
    if (!m_CursorMark)
        return 0;
    // At most one action runs per tick, with decide ahead of previous and next.
    if (flags & TCL_FLAG_DECIDE)
        OnDecide();
    else if (flags & TCL_FLAG_PREVIOUS)
        OnPrevious();
    else if (flags & TCL_FLAG_NEXT)
        OnNext();
    return 0;
}

// The arrow and the two spaces have equal width, so captions stay aligned as the cursor moves. The
// returned text lives in the item and is overwritten by the next call.
const char* TCL_CURSOR_ITEM::GetCaption()
{
    JoinText(m_CursorText, sizeof m_CursorText, m_CursorMark ? "->" : "  ", m_Caption);
    return m_CursorText;
}

int TCL_CURSOR_ITEM::IsCursorAvailable()
{
    return GetVisible() && !GetDisabled();
}

void TCL_CURSOR_ITEM::OnDecide() {}

void TCL_CURSOR_ITEM::OnPrevious()
{
    if (m_ParentMenu)
        m_ParentMenu->MoveCursor(-1);
}

void TCL_CURSOR_ITEM::OnNext()
{
    if (m_ParentMenu)
        m_ParentMenu->MoveCursor(1);
}

int TCL_CURSOR_ITEM::GetChanged() { return m_Changed; }
// The increment functions only raise m_Changed, so whoever reads it has to reset it with
// SetChanged(0).
void TCL_CURSOR_ITEM::SetChanged(int changed) { m_Changed = changed; }

// Expands "%%" and the first "%d" by hand instead of using the caption as a printf format, so
// other percent sequences are copied as they stand. "Vol %d%%" with 50 gives "Vol 50%"; a second
// "%d" stays literal.
void TCL_FormatIntegerCaption(char* out, size_t cap, const char* caption, int value)
{
    if (!out || cap == 0)
        return;
    size_t n = 0;
    bool used = false;
    for (const char* p = caption ? caption : ""; *p && n + 1 < cap; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out[n++] = '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 'd' && !used) {
            // Enough for a 32-bit int: -2147483648 takes 11 characters and the terminator.
            char digits[16];
            int len = snprintf(digits, sizeof digits, "%d", value);
            for (int i = 0; i < len && n + 1 < cap; ++i)
                out[n++] = digits[i];
            used = true;
            ++p;
        } else {
            out[n++] = *p;
        }
    }
    out[n] = '\0';
}

// Doubles each percent sign so that TCL_FormatIntegerCaption prints the text unchanged: "100%"
// becomes "100%%".
void TCL_EscapeCaptionText(char* out, size_t cap, const char* text)
{
    if (!out || cap == 0)
        return;
    size_t n = 0;
    for (const char* p = text ? text : ""; *p && n + 1 < cap; ++p) {
        if (*p == '%') {
            // A pair needs two places plus the terminator. With cap 5, "100%" stops at "100"
            // instead of ending in half a pair.
            if (n + 2 >= cap)
                break;
            out[n++] = '%';
        }
        out[n++] = *p;
    }
    out[n] = '\0';
}

TCL_INTEGER_ITEM::TCL_INTEGER_ITEM(const char* caption, uint8_t* value, int minimum, int maximum)
    : TCL_CURSOR_ITEM(caption), m_Value(value), m_Min(minimum), m_Max(maximum), m_ValueText{}
{
}

void TCL_INTEGER_ITEM::OnDecide()
{
    IncrementValue();
}

const char* TCL_INTEGER_ITEM::GetCaption()
{
    // The base caption with its cursor mark sits in m_CursorText, a separate buffer, so formatting
    // never reads what it is writing.
    TCL_FormatIntegerCaption(m_ValueText, sizeof m_ValueText, TCL_CURSOR_ITEM::GetCaption(), GetValue());
    return m_ValueText;
}

int TCL_INTEGER_ITEM::GetValue()
{
    // Without a bound value the minimum is displayed, and IncrementValue does nothing.
    return m_Value ? *m_Value : m_Min;
}

void TCL_INTEGER_ITEM::SetMaxValue(int maximum) { m_Max = maximum; }
void TCL_INTEGER_ITEM::SetMinValue(int minimum) { m_Min = minimum; }

void TCL_INTEGER_ITEM::IncrementValue()
{
    if (!m_Value)
        return;
    // Computed as int, so 255 + 1 is 256 and compares above a maximum of 255. With limits 1 and 3,
    // the value 3 goes to 4 and wraps to 1.
    int next = *m_Value + 1;
    *m_Value = static_cast<uint8_t>(next > m_Max ? m_Min : next);
    m_Changed = 1;
}

TCL_TOGGLE_ITEM::TCL_TOGGLE_ITEM(const char* caption, uint8_t* value, const char* const* list)
    : TCL_CURSOR_ITEM(caption), m_Value(value), m_List(nullptr), m_ChoiceCount(0), m_ValueText{}
{
    m_List = list;
    // The list must end with a null pointer, which is how the choices are counted. Only the
    // pointer is stored, so the list must stay alive.
    for (m_ChoiceCount = 0; list && list[m_ChoiceCount]; ++m_ChoiceCount) {
    }
}

void TCL_TOGGLE_ITEM::SetValueList(const char* const* list)
{
    m_List = list;
    for (m_ChoiceCount = 0; list && list[m_ChoiceCount]; ++m_ChoiceCount) {
    }
    // The old index may not exist in the new list, so selection restarts at the first choice;
    // m_Changed is not raised.
    if (m_Value)
        *m_Value = 0;
}

void TCL_TOGGLE_ITEM::OnDecide()
{
    IncrementValue();
}

const char* TCL_TOGGLE_ITEM::GetCaption()
{
    const char* choice = kNull;
    if (m_List && m_ChoiceCount > 0) {
        int v = GetValue();
        // A bound value past the end shows the last choice: 7 with three choices reads index 2.
        choice = m_List[v < m_ChoiceCount ? v : m_ChoiceCount - 1];
    }
    JoinText(m_ValueText, sizeof m_ValueText, TCL_CURSOR_ITEM::GetCaption(), choice);
    return m_ValueText;
}

int TCL_TOGGLE_ITEM::GetValue()
{
    return m_Value ? *m_Value : 0;
}

void TCL_TOGGLE_ITEM::SetValue(int value)
{
    if (!m_Value)
        return;
    if (value > m_ChoiceCount)
        value = m_ChoiceCount;
    *m_Value = static_cast<uint8_t>(value < 0 ? 0 : value);
}

void TCL_TOGGLE_ITEM::IncrementValue()
{
    if (!m_Value)
        return;
    // Stepping past the last choice returns to 0, as does any stored value already beyond the
    // list; an empty list keeps 0.
    int next = *m_Value + 1;
    *m_Value = static_cast<uint8_t>(next >= m_ChoiceCount ? 0 : next);
    m_Changed = 1;
}

TCL_LINK_ITEM::TCL_LINK_ITEM(const char* caption, TCL_MENU* target) : TCL_CURSOR_ITEM(caption), m_Target(target) {}

// With a target this opens it on top of the current menu; a null target turns the item into a
// "back" entry.
void TCL_LINK_ITEM::OnDecide()
{
    // The links come from AddItem and AddMenu, so the item does nothing until its menu has been
    // pushed.
    TCL_TEST* test = m_ParentMenu ? m_ParentMenu->GetParentTest() : nullptr;
    if (!test)
        return;
    if (m_Target)
        test->AddMenu(m_Target);
    else
        test->DeleteMenu();
}

// ---------------------------------------------------------------------------
// Plain items

TCL_STRING_ITEM::TCL_STRING_ITEM(const char* caption, const char* value)
    : TCL_ITEM(caption), m_String(value), m_ValueText{}
{
}

const char* TCL_STRING_ITEM::GetCaption()
{
    // m_String is kept as a pointer and read at each call, so the text it points to must stay
    // valid.
    JoinText(m_ValueText, sizeof m_ValueText, m_Caption, m_String ? m_String : kNull);
    return m_ValueText;
}

TCL_BOOL_ITEM::TCL_BOOL_ITEM(const char* caption, int32_t* value, const char* trueText, const char* falseText)
    : TCL_ITEM(caption), m_Value(value), m_ValueText{}, m_TrueText{}, m_FalseText{}
{
    // Both texts are copied, so the caller's strings may go away; only the value pointer has to
    // stay valid.
    CopyText(m_TrueText, trueText ? trueText : kNull, TCL_CAPTION_SIZE - 2);
    CopyText(m_FalseText, falseText ? falseText : kNull, TCL_CAPTION_SIZE - 2);
}

const char* TCL_BOOL_ITEM::GetCaption()
{
    const char* text = !m_Value ? kNull : (*m_Value ? m_TrueText : m_FalseText);
    JoinText(m_ValueText, sizeof m_ValueText, m_Caption, text);
    return m_ValueText;
}

// The u suffix matters: a plain 0 would convert equally well to the option and to the subtitle
// pointer, making the call ambiguous.
TCL_TITLE_ITEM::TCL_TITLE_ITEM(const char* caption) : TCL_TITLE_ITEM(caption, 0u) {}

TCL_TITLE_ITEM::TCL_TITLE_ITEM(const char* caption, uint32_t option) : TCL_ITEM(caption, option), m_SubTitle{}
{
    m_CaptionAlign = TCL_TEXT_ALIGN_CENTERING;
}

TCL_TITLE_ITEM::TCL_TITLE_ITEM(const char* caption, const char* subtitle) : TCL_TITLE_ITEM(caption, 0u)
{
    SetSubTitle(subtitle);
}

const char* TCL_TITLE_ITEM::GetSubTitle() { return m_SubTitle; }

void TCL_TITLE_ITEM::SetSubTitle(const char* text)
{
    CopyText(m_SubTitle, text ? text : "", TCL_CAPTION_SIZE - 2);
}

// Takes two rows, the caption and a blank one, or three when there is a subtitle. A hidden title
// takes none.
TCL_LOCATOR TCL_TITLE_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    DrawRow(locator, GetCaption());
    locator.Move(0, 1);
    const char* sub = GetSubTitle();
    if (sub && *sub) {
        DrawRow(locator, sub);
        locator.Move(0, 1);
    }
    return locator.Move(0, 1);
}

TCL_GUIDE_ITEM::TCL_GUIDE_ITEM(const char* caption, int exitOnDecide) : TCL_GUIDE_ITEM(caption, exitOnDecide, 0, 0) {}

TCL_GUIDE_ITEM::TCL_GUIDE_ITEM(const char* caption, int exitOnDecide, uint32_t option, int foot)
    : TCL_ITEM(caption, option), m_ExitOnDecide(exitOnDecide), m_Foot(foot)
{
    m_CaptionAlign = TCL_TEXT_ALIGN_CENTERING;
}

int TCL_GUIDE_ITEM::GetExitOnDecide() { return m_ExitOnDecide; }
void TCL_GUIDE_ITEM::SetExitOnDecide(int exitOnDecide) { m_ExitOnDecide = exitOnDecide; }

// The cursor flag is not tested, so a decide press closes the menu wherever the cursor stands.
int TCL_GUIDE_ITEM::OnTick(uint32_t flags)
{
    TCL_TEST* test = m_ParentMenu ? m_ParentMenu->GetParentTest() : nullptr;
    if (m_ExitOnDecide && (flags & TCL_FLAG_DECIDE) && test)
        test->DeleteMenu();
    return 0;
}

TCL_LOCATOR TCL_GUIDE_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!m_Foot) {
        // The blank row above the guide is added even when the guide is hidden.
        locator.Move(0, 1);
        if (!GetVisible())
            return locator;
        DrawRow(locator, GetCaption());
        return locator.Move(0, 1);
    }
    if (!GetVisible() || !TCL_DRAW::m_this)
        return locator;
    const char* text = GetCaption();
    TCL_DRAW* draw = TCL_DRAW::m_this;
    int len = static_cast<int>(strlen(text));
    // A foot guide ignores the running row and sits on the line given by GetLineCount. With a line
    // length of 53, a text of 9 characters starts at 26 - 4 = 22.
    TCL_LOCATOR at(draw->GetLineLength() / 2 - len / 2, draw->GetLineCount());
    // The column is already centred, so left alignment is passed to avoid shifting it again.
    draw->DrawText(at, text, GetDisabled() ? TCL_COLOR_GRAY : TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT,
                   GetCaptionOption());
    // Returns the caller's column with the row below the foot, so anything rendered afterwards
    // continues beneath it.
    return TCL_LOCATOR(locator.x, at.y + 1);
}
