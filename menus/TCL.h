// Test-menu toolkit: a root that stacks menus and turns six switches into tick flags,
// menus of at most 32 items, the item classes, and the abstract drawer through which
// every item draws in character cells. The toolkit itself draws no pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// Switch bits of the word handed to TCL_TEST::OnTick.
enum {
    TCL_SW_RIGHT = 0x01,
    TCL_SW_LEFT = 0x02,
    TCL_SW_DOWN = 0x04,
    TCL_SW_UP = 0x08,
    TCL_SW_SERVICE = 0x10,
    TCL_SW_TEST = 0x20,
};

// Tick flags built by the root and handed down to the top menu and its items.
constexpr uint32_t TCL_FLAG_LEVEL_MASK = 0x0000003Fu;
constexpr uint32_t TCL_FLAG_EDGE_SHIFT = 8;
constexpr uint32_t TCL_FLAG_TRIGGER_SHIFT = 16;
constexpr uint32_t TCL_FLAG_EDGE_RIGHT = 0x00000100u;
constexpr uint32_t TCL_FLAG_EDGE_LEFT = 0x00000200u;
constexpr uint32_t TCL_FLAG_EDGE_DOWN = 0x00000400u;
constexpr uint32_t TCL_FLAG_EDGE_UP = 0x00000800u;
constexpr uint32_t TCL_FLAG_EDGE_SERVICE = 0x00001000u;
constexpr uint32_t TCL_FLAG_DECIDE = 0x00002000u; // edge of test
constexpr uint32_t TCL_FLAG_TRIGGER_RIGHT = 0x00010000u;
constexpr uint32_t TCL_FLAG_TRIGGER_LEFT = 0x00020000u;
constexpr uint32_t TCL_FLAG_TRIGGER_DOWN = 0x00040000u;
constexpr uint32_t TCL_FLAG_TRIGGER_UP = 0x00080000u;
constexpr uint32_t TCL_FLAG_TRIGGER_SERVICE = 0x00100000u;
constexpr uint32_t TCL_FLAG_TRIGGER_TEST = 0x00200000u; // a decide that repeats while held
constexpr uint32_t TCL_FLAG_COEXIT = 0x04000000u;
constexpr uint32_t TCL_FLAG_EXIT = 0x08000000u;
constexpr uint32_t TCL_FLAG_ENTER = 0x10000000u;
constexpr uint32_t TCL_FLAG_PREVIOUS = 0x20000000u;
constexpr uint32_t TCL_FLAG_NEXT = 0x40000000u;
constexpr uint32_t TCL_FLAG_CURSOR = 0x80000000u;

// Colours: red in the top byte, alpha in the bottom byte.
constexpr uint32_t TCL_COLOR_WHITE = 0xFFFFFFFFu;
constexpr uint32_t TCL_COLOR_GRAY = 0x808080FFu;
constexpr uint32_t TCL_COLOR_BLACK = 0x000000FFu;
constexpr uint32_t TCL_COLOR_DARK_GRAY = 0x4B4B4B00u;

// Option bits of the cell form of TCL_DRAW::DrawText.
constexpr uint32_t TCL_OPTION_UNDERLINE = 0x1; // lowered so underscores show beneath a row
constexpr uint32_t TCL_OPTION_BLACK_BACK = 0x2;
constexpr uint32_t TCL_OPTION_GRAY_BACK = 0x4;

constexpr int TCL_CAPTION_SIZE = 64;
constexpr int TCL_MENU_ITEM_MAX = 32;
constexpr int TCL_TEST_MENU_MAX = 8;
constexpr int TCL_CONTINUOUS_PAGE_MAX = 16;

enum TCL_TEXT_ALIGN : int32_t {
    TCL_TEXT_ALIGN_LEFT = 0,
    TCL_TEXT_ALIGN_CENTER = 1,
    TCL_TEXT_ALIGN_RIGHT = 2,   // the text ends in the cell left of the locator
    TCL_TEXT_ALIGN_CENTERING = 3, // centred exactly as 1; titles and guides use it
};
static_assert(sizeof(TCL_TEXT_ALIGN) == 4);

class TCL_LOCATOR {
public:
    TCL_LOCATOR() : x(0), y(0) {}
    TCL_LOCATOR(int32_t cx, int32_t cy) : x(cx), y(cy) {}
    TCL_LOCATOR(const TCL_LOCATOR&) = default;
    TCL_LOCATOR& operator=(const TCL_LOCATOR&) = default;

    void Locate(int32_t cx, int32_t cy)
    {
        x = cx;
        y = cy;
    }
    TCL_LOCATOR& Move(int32_t dx, int32_t dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    // Both change their left operand, as the menus that chain them expect.
    TCL_LOCATOR& operator+(const TCL_LOCATOR& o) { return Move(o.x, o.y); }
    TCL_LOCATOR& operator-(const TCL_LOCATOR& o) { return Move(-o.x, -o.y); }

    int32_t x; // column
    int32_t y; // row
};
static_assert(sizeof(TCL_LOCATOR) == 8);

// The drawer. Exactly one exists at a time; every item draws through m_this.
class TCL_DRAW {
public:
    TCL_DRAW();
    virtual ~TCL_DRAW();

    virtual int Init(int vertical);
    virtual int Init(int vertical, int a, int b);
    virtual int IsVertical();
    virtual int GetTextWidth(const char* text);
    virtual int DrawText(int x, int y, uint32_t color, const char* text);
    virtual int DrawText(const TCL_LOCATOR& locator, const char* text, uint32_t color,
                         TCL_TEXT_ALIGN align, uint32_t option);
    virtual int DrawLine(int x0, int y0, int x1, int y1, uint32_t color);
    virtual int DrawRectangle(int x0, int y0, int x1, int y1, uint32_t color);
    virtual int DrawRectangle(const TCL_LOCATOR& locator, const char* text, uint32_t color);
    virtual int GetCharaSizeX();
    virtual int GetCharaSizeY();

    void SetBlink(int on) { m_Blink = on; }
    // The text without its TABs, ended with a zero; while blink is on, each TAB toggles
    // blanking so the text between a pair keeps its width but shows as spaces. The
    // output is never longer than the text; cap bounds it all the same.
    void GetTextString(char* out, size_t cap, const char* text) const;
    TCL_LOCATOR GetTextLocator(const TCL_LOCATOR& locator, const char* text, TCL_TEXT_ALIGN align) const;

    // Length of a text line in cells and the row of the foot line.
    int GetLineLength() const { return m_Vertical ? m_Rows : m_Columns; }
    int GetLineCount() const { return m_Vertical ? m_Columns : m_Rows; }

    static TCL_DRAW* m_this;

    int m_Blink;
    int m_ScreenWidth;
    int m_ScreenHeight;
    int m_Columns;
    int m_Rows;
    int m_Vertical;
};

class TCL_MENU;
class TCL_ITEM;

class TCL_TEST {
public:
    TCL_TEST();
    virtual ~TCL_TEST();

    virtual int OnTick(uint32_t switches);
    virtual TCL_LOCATOR OnRender(TCL_LOCATOR locator);

    int AddMenu(TCL_MENU* menu);
    void DeleteMenu();
    void DeleteMenuPost();
    int GetMenuCount() const { return m_MenuCount; }
    TCL_MENU* GetTopMenu() const { return m_MenuCount > 0 ? m_Menu[m_MenuCount - 1] : nullptr; }

private:
    uint8_t m_HoldCount[8];
    uint8_t m_RepeatDelay;
    uint8_t m_RepeatInterval;
    uint32_t m_PrevFlags;
    int32_t m_DeleteState; // 0 none, 1 requested, 2 exiting
    int32_t m_EnterRequest;
    int32_t m_CoExitRequest;
    int32_t m_MenuCount;
    TCL_MENU* m_Menu[TCL_TEST_MENU_MAX];
    int32_t m_FirstTick;
};

class TCL_MENU {
public:
    TCL_MENU();
    virtual ~TCL_MENU();

    virtual int OnTick(uint32_t flags);
    virtual void OnEnter();
    virtual void OnExit();
    virtual void OnCoExit();
    virtual TCL_LOCATOR OnRender(TCL_LOCATOR locator);
    virtual int SetCursor(int n);
    virtual int MoveCursor(int d);

    int AddItem(TCL_ITEM* item);
    int DeleteItem();
    TCL_TEST* GetParentTest() const { return m_ParentTest; }
    void SetParentTest(TCL_TEST* test) { m_ParentTest = test; }
    int GetCursorAvailableItemCount() const;
    int GetCursor() const { return m_Cursor; }
    int GetItemCount() const { return m_ItemCount; }
    TCL_ITEM* GetItem(int index) const;

protected:
    TCL_TEST* m_ParentTest;
    int32_t m_Cursor;
    int32_t m_ItemCount;
    TCL_ITEM* m_Item[TCL_MENU_ITEM_MAX];

private:
    int WalkCursor(int start, int k);
};

// Pushes its pages one after another and leaves after the last.
class TCL_CONTINUOUS_MENU : public TCL_MENU {
public:
    TCL_CONTINUOUS_MENU();
    void OnEnter() override;
    void OnCoExit() override;
    int AddPageMenu(TCL_MENU* menu);

protected:
    TCL_MENU* m_Page[TCL_CONTINUOUS_PAGE_MAX];
    int32_t m_PageCount;
    int32_t m_NextPage;
};

class TCL_ITEM {
public:
    explicit TCL_ITEM(const char* caption);
    TCL_ITEM(const char* caption, uint32_t option);
    virtual ~TCL_ITEM();

    virtual int OnTick(uint32_t flags);
    virtual TCL_LOCATOR OnRender(TCL_LOCATOR locator);
    virtual const char* GetCaption();
    virtual TCL_TEXT_ALIGN GetCaptionAlign();
    virtual uint32_t GetCaptionOption();
    virtual int GetVisible();
    virtual int GetDisabled();
    virtual int IsCursorAvailable();

    void SetCaption(const char* text);
    void SetCaptionAlign(TCL_TEXT_ALIGN align) { m_CaptionAlign = align; }
    void SetCaptionOption(uint32_t option) { m_CaptionOption = option; }
    void SetVisible(int visible) { m_Visible = visible; }
    void SetDisabled(int disabled) { m_Disabled = disabled; }
    TCL_MENU* GetParentMenu() const { return m_ParentMenu; }
    void SetParentMenu(TCL_MENU* menu) { m_ParentMenu = menu; }

protected:
    // Draws one row of text with this item's align and option, grey while disabled.
    void DrawRow(const TCL_LOCATOR& locator, const char* text);

    TCL_MENU* m_ParentMenu;
    char m_Caption[TCL_CAPTION_SIZE];
    TCL_TEXT_ALIGN m_CaptionAlign;
    int32_t m_Visible;
    int32_t m_Disabled;
    uint32_t m_CaptionOption;
};

class TCL_CURSOR_ITEM : public TCL_ITEM {
public:
    explicit TCL_CURSOR_ITEM(const char* caption);

    int OnTick(uint32_t flags) override;
    const char* GetCaption() override;
    int IsCursorAvailable() override;
    virtual void OnDecide();
    virtual void OnPrevious();
    virtual void OnNext();
    virtual int GetChanged();
    virtual void SetChanged(int changed);

    int GetCursorMark() const { return m_CursorMark != 0; }

protected:
    uint32_t m_CursorMark;
    char m_CursorText[TCL_CAPTION_SIZE];
    int32_t m_Changed;
};

class TCL_INTEGER_ITEM : public TCL_CURSOR_ITEM {
public:
    TCL_INTEGER_ITEM(const char* caption, uint8_t* value, int minimum, int maximum);

    void OnDecide() override;
    const char* GetCaption() override;
    virtual int GetValue();
    virtual void SetMaxValue(int maximum);
    virtual void SetMinValue(int minimum);
    virtual void IncrementValue();

protected:
    uint8_t* m_Value;
    int32_t m_Min;
    int32_t m_Max;
    char m_ValueText[TCL_CAPTION_SIZE];
};

class TCL_TOGGLE_ITEM : public TCL_CURSOR_ITEM {
public:
    // The list ends with a null text.
    TCL_TOGGLE_ITEM(const char* caption, uint8_t* value, const char* const* list);

    void OnDecide() override;
    const char* GetCaption() override;
    virtual int GetValue();
    virtual void SetValue(int value);
    virtual void IncrementValue();

    void SetValueList(const char* const* list);
    int GetChoiceCount() const { return m_ChoiceCount; }

protected:
    uint8_t* m_Value;
    const char* const* m_List;
    int32_t m_ChoiceCount;
    char m_ValueText[TCL_CAPTION_SIZE];
};

// Pushes its target, or leaves the menu when it has none (an "EXIT" line).
class TCL_LINK_ITEM : public TCL_CURSOR_ITEM {
public:
    TCL_LINK_ITEM(const char* caption, TCL_MENU* target);
    void OnDecide() override;
    TCL_MENU* GetTarget() const { return m_Target; }

protected:
    TCL_MENU* m_Target;
};

class TCL_STRING_ITEM : public TCL_ITEM {
public:
    TCL_STRING_ITEM(const char* caption, const char* value);
    const char* GetCaption() override;
    void SetString(const char* value) { m_String = value; }
    const char* GetString() const { return m_String; }

protected:
    const char* m_String;
    char m_ValueText[TCL_CAPTION_SIZE];
};

class TCL_BOOL_ITEM : public TCL_ITEM {
public:
    TCL_BOOL_ITEM(const char* caption, int32_t* value, const char* trueText, const char* falseText);
    const char* GetCaption() override;

protected:
    int32_t* m_Value;
    char m_ValueText[TCL_CAPTION_SIZE];
    char m_TrueText[TCL_CAPTION_SIZE];
    char m_FalseText[TCL_CAPTION_SIZE];
};

class TCL_TITLE_ITEM : public TCL_ITEM {
public:
    explicit TCL_TITLE_ITEM(const char* caption);
    TCL_TITLE_ITEM(const char* caption, uint32_t option);
    TCL_TITLE_ITEM(const char* caption, const char* subtitle);

    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    virtual const char* GetSubTitle();
    void SetSubTitle(const char* text);

protected:
    char m_SubTitle[TCL_CAPTION_SIZE];
};

class TCL_GUIDE_ITEM : public TCL_ITEM {
public:
    TCL_GUIDE_ITEM(const char* caption, int exitOnDecide);
    TCL_GUIDE_ITEM(const char* caption, int exitOnDecide, uint32_t option, int foot);

    int OnTick(uint32_t flags) override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    virtual int GetExitOnDecide();
    virtual void SetExitOnDecide(int exitOnDecide);

protected:
    int32_t m_ExitOnDecide;
    int32_t m_Foot;
};

// Formats an integer item's caption: the first "%d" takes the value and "%%" gives a
// '%'; everything else is copied as it stands, so a caption built from outside text
// can never act as a format. Writes at most cap - 1 characters and a zero.
void TCL_FormatIntegerCaption(char* out, size_t cap, const char* caption, int value);
// Copies a text for use inside a caption, doubling each '%' so that it reads as itself.
void TCL_EscapeCaptionText(char* out, size_t cap, const char* text);
