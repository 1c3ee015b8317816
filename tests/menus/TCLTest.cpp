/*
 * Drives the test menu system tick by tick with words of switch levels and checks the flags, the
 * menu stack, the cursor, the captions and the drawn rows. TCL_TEST turns switch levels into flags
 * and passes them to the menu on top of its stack, where the cursor and the items act on them.
 * Entering, leaving and returning to a menu are spread over several ticks, so the number and order
 * of ticks in a test matter. Drawing goes through the one current drawer, TCL_DRAW::m_this, which
 * a recording drawer sets while it lives.
 */
#include <gtest/gtest.h>

#include "menus/TCL.h"
#include "tests/fixtures/TclRecordingDraw.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A menu that records the flags of every tick it gets and the hooks that ran.
class ProbeMenu : public TCL_MENU {
public:
    int OnTick(uint32_t flags) override
    {
        // The flags are noted before the base class acts on them, and the base result is passed
        // on, so the probe behaves like a plain menu.
        ticks.push_back(flags);
        return TCL_MENU::OnTick(flags);
    }
    // Each hook adds one letter, so the string keeps the order of the calls: "EC" is an enter
    // followed by a co-exit.
    void OnEnter() override { hooks += "E"; }
    void OnExit() override { hooks += "X"; }
    void OnCoExit() override { hooks += "C"; }
    std::vector<uint32_t> ticks;
    std::string hooks;
};

// Ticks of a root holding one probe menu, returning the flags the menu saw.
std::vector<uint32_t> Flags(const std::vector<uint32_t>& switches)
{
    // The menu sees one tick for each switch word, so f[i] in the tests answers to switches[i].
    TCL_TEST test;
    ProbeMenu menu;
    test.AddMenu(&menu);
    for (uint32_t s : switches)
        test.OnTick(s);
    return menu.ticks;
}

TEST(TclTest, EdgesTriggersAndSteps)
{
    // Held at construction: no edge, no trigger, no next on the first tick.
    std::vector<uint32_t> f = Flags({TCL_SW_TEST | TCL_SW_SERVICE, TCL_SW_TEST, 0, TCL_SW_TEST});
    EXPECT_EQ(0u, f[0] & (0x3F00u | 0x3F0000u | TCL_FLAG_NEXT));
    EXPECT_EQ(uint32_t(TCL_SW_TEST | TCL_SW_SERVICE), f[0] & TCL_FLAG_LEVEL_MASK);
    EXPECT_EQ(0u, f[1] & TCL_FLAG_DECIDE);
    // A decide needs a fresh press. The test switch was held from the start through f[1], which
    // gives none; only after the release in the third word does the fourth count as a press.
    EXPECT_TRUE(f[3] & TCL_FLAG_DECIDE);
    EXPECT_TRUE(f[3] & TCL_FLAG_TRIGGER_TEST);

    // Service and down together make one next step; up makes previous.
    f = Flags({0, TCL_SW_SERVICE | TCL_SW_DOWN, 0, TCL_SW_UP});
    // Masking both step bits and comparing with one of them also proves that the other is clear.
    EXPECT_EQ(TCL_FLAG_NEXT, f[1] & (TCL_FLAG_NEXT | TCL_FLAG_PREVIOUS));
    EXPECT_TRUE(f[1] & TCL_FLAG_TRIGGER_SERVICE);
    EXPECT_EQ(TCL_FLAG_PREVIOUS, f[3] & (TCL_FLAG_NEXT | TCL_FLAG_PREVIOUS));
    for (uint32_t x : f)
        EXPECT_EQ(0u, x & 0x00C00000u);
}

TEST(TclTest, HeldSwitchRepeatsAndKeepsItsPhasePastTheCounterLimit)
{
    // The leading 0 gives a tick with the switch up, so the press falls on index 1 and an index
    // equals the number of ticks held.
    std::vector<uint32_t> sw(1, 0);
    sw.insert(sw.end(), 400, TCL_SW_TEST);
    std::vector<uint32_t> f = Flags(sw);
    std::vector<int> held; // 1-based count of ticks held when bit 21 was set
    for (size_t i = 1; i < f.size(); ++i)
        if (f[i] & TCL_FLAG_TRIGGER_TEST)
            held.push_back(static_cast<int>(i));
    ASSERT_GE(held.size(), 3u);
    EXPECT_EQ(1, held[0]);
    // A held switch triggers on the press, again at tick 60 and then at 66, 72 and so on. With 400
    // held ticks the last trigger comes at 60 + 56 * 6 = 396, and the steps must stay 6 apart over
    // the whole run.
    EXPECT_EQ(60, held[1]);
    EXPECT_EQ(66, held[2]);
    for (size_t i = 2; i < held.size(); ++i)
        EXPECT_EQ(6, held[i] - held[i - 1]) << "after " << held[i - 1];
    EXPECT_GT(held.back(), 300);
    // Only the first tick is a decide.
    int decides = 0;
    for (uint32_t x : f)
        decides += (x & TCL_FLAG_DECIDE) ? 1 : 0;
    // The repeats set the trigger bit only, so holding the switch cannot choose an item again and
    // again.
    EXPECT_EQ(1, decides);
}

TEST(TclTest, StackIsLimitedAndMenusEnterExitAndCoExitOnTime)
{
    TCL_TEST test;
    ProbeMenu menus[9];
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i, test.AddMenu(&menus[i]));
    EXPECT_EQ(-1, test.AddMenu(&menus[8]));
    EXPECT_EQ(-1, test.AddMenu(nullptr));
    EXPECT_EQ(8, test.GetMenuCount());
    EXPECT_EQ(&menus[7], test.GetTopMenu());
    // A refused menu must not be tied to the test object.
    EXPECT_EQ(nullptr, menus[8].GetParentTest());

    TCL_TEST root;
    ProbeMenu below, above;
    root.AddMenu(&below);
    root.OnTick(0);
    EXPECT_EQ("E", below.hooks);
    root.AddMenu(&above);
    // OnTick returns the number of menus left at its end: 2 here, and 1 after the exit tick below.
    EXPECT_EQ(2, root.OnTick(0));
    EXPECT_EQ("E", above.hooks);
    // Only asks for the removal. The top menu still gets one more tick, with TCL_FLAG_EXIT set,
    // and its OnExit runs in it.
    root.DeleteMenu();
    EXPECT_EQ(1, root.OnTick(0)); // exit tick: the menu is removed at its end
    EXPECT_EQ("EX", above.hooks);
    EXPECT_TRUE(above.ticks.back() & TCL_FLAG_EXIT);
    EXPECT_EQ(1, root.GetMenuCount());
    EXPECT_EQ("E", below.hooks);
    root.OnTick(0);
    // The menu below hears of the exit one tick later, when it is on top again.
    EXPECT_EQ("EC", below.hooks);
    root.DeleteMenu();
    root.OnTick(0);
    EXPECT_EQ(0, root.GetMenuCount());
    EXPECT_EQ(0, root.OnTick(0));
}

// The items get the indices 0 title, 1 A, 2 B, 3 C, 4 EXIT and 5 guide, and the cursor tests below
// expect these numbers. The cursor can rest on 1 to 4 only. The menu keeps pointers to its own
// members, so an object of this class should not be copied.
class ItemsMenu : public TCL_MENU {
public:
    ItemsMenu()
        : title("TITLE"), a("A"), b("B"), c("C"), exit("EXIT", nullptr), guide("SELECT WITH SERVICE AND PRESS TEST", 0)
    {
        for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&title, &a, &b, &c, &exit, &guide})
            AddItem(i);
    }
    TCL_TITLE_ITEM title;
    TCL_CURSOR_ITEM a, b, c;
    TCL_LINK_ITEM exit;
    TCL_GUIDE_ITEM guide;
};

TEST(TclTest, CursorMovesOverAvailableItems)
{
    ItemsMenu m;
    EXPECT_EQ(4, m.GetCursorAvailableItemCount());
    // SetCursor takes a position among the available items and returns the item index. Positions
    // wrap over the four: 5 becomes 1, which is item 2. Negative ones count from the end: -1 gives
    // item 4, -4 item 1, and -5 wraps to item 4 again.
    struct {
        int set;
        int want;
    } sets[] = {{-1, 4}, {0, 1}, {1, 2}, {5, 2}, {-4, 1}, {-5, 4}};
    for (auto s : sets)
        EXPECT_EQ(s.want, m.SetCursor(s.set)) << s.set;

    m.SetCursor(-1);
    EXPECT_EQ(1, m.MoveCursor(1)); // wraps from the last to the first
    EXPECT_EQ(4, m.MoveCursor(-1));
    EXPECT_EQ(2, m.SetCursor(1));
    m.b.SetDisabled(1); // the item under the cursor became unavailable: two steps
    EXPECT_EQ(3, m.GetCursorAvailableItemCount());
    // Item 2 has just been disabled under the cursor. The cursor first goes to the next available
    // item, 3, and then makes the step asked for, to 4.
    EXPECT_EQ(4, m.MoveCursor(1));
    m.b.SetDisabled(0);
    EXPECT_EQ(1, m.SetCursor(0));
    m.a.SetDisabled(1);
    // The same from item 1: on to 2, then one step to 3. A move of 0 from an available item stays
    // where it is.
    EXPECT_EQ(3, m.MoveCursor(1));
    EXPECT_EQ(3, m.MoveCursor(0));

    TCL_MENU empty;
    TCL_ITEM plain("x");
    empty.AddItem(&plain);
    EXPECT_EQ(-1, empty.SetCursor(0));
    EXPECT_EQ(0, empty.DeleteItem());

    ItemsMenu full;
    std::vector<TCL_ITEM> extra(30, TCL_ITEM("y"));
    int added = 0;
    for (TCL_ITEM& i : extra)
        added += full.AddItem(&i) >= 0 ? 1 : 0;
    // A menu holds 32 items: the six of its own leave room for 26, and the last four of the 30 are
    // refused.
    EXPECT_EQ(26, added);
    EXPECT_EQ(32, full.GetItemCount());
    full.SetCursor(-1);
    // The plain items added at the end cannot take the cursor, so the last available one is still
    // EXIT.
    EXPECT_EQ(4, full.GetCursor());
    while (full.GetItemCount() > 4)
        full.DeleteItem();
    // Deletion works from the end. With four items left, index 4 is gone, and the cursor that
    // stood on it is reset instead of pointing past the list.
    EXPECT_EQ(-1, full.GetCursor());
}

TEST(TclTest, ServiceWalksTheCursorAndTestOnExitLeavesTheMenu)
{
    TCL_TEST test;
    ItemsMenu m;
    // Starting on EXIT makes the first service press wrap round to A.
    m.SetCursor(-1);
    test.AddMenu(&m);
    test.OnTick(0);
    test.OnTick(TCL_SW_SERVICE);
    EXPECT_EQ(1, m.GetCursor());
    test.OnTick(0);
    test.OnTick(TCL_SW_SERVICE | TCL_SW_DOWN);
    EXPECT_EQ(2, m.GetCursor());
    test.OnTick(0);
    test.OnTick(TCL_SW_UP);
    EXPECT_EQ(1, m.GetCursor());
    test.OnTick(0); // the marks follow the cursor of the tick's start
    EXPECT_EQ(std::string("->A"), m.a.GetCaption());
    EXPECT_EQ(std::string("  B"), m.b.GetCaption());
    m.SetCursor(-1);
    test.OnTick(0);
    test.OnTick(TCL_SW_TEST);
    // The decide on EXIT only asks to leave, so the menu is still counted in this tick and goes in
    // the next.
    EXPECT_EQ(1, test.GetMenuCount());
    EXPECT_EQ(0, test.OnTick(0));
}

TEST(TclTest, GuideWithExitOnDecideLeavesFromAnyCursor)
{
    TCL_TEST test;
    ProbeMenu below;
    ItemsMenu m;
    // The guide cannot hold the cursor, yet with this setting a decide ends the menu whichever
    // item is marked.
    m.guide.SetExitOnDecide(1);
    test.AddMenu(&below);
    test.OnTick(0);
    test.AddMenu(&m);
    m.SetCursor(0); // on "A", which does nothing on decide
    test.OnTick(0);
    test.OnTick(TCL_SW_TEST);
    EXPECT_EQ(2, test.GetMenuCount());
    test.OnTick(TCL_SW_TEST); // exit tick
    EXPECT_EQ(1, test.GetMenuCount());
    EXPECT_EQ("E", below.hooks);
    test.OnTick(0);
    EXPECT_EQ("EC", below.hooks);
}

TEST(TclTest, ValueItemsStepAndCaption)
{
    uint8_t v = 8;
    // The item works on the caller's byte through the pointer, so v changes with each decide: 8,
    // 9, then 3.
    TCL_INTEGER_ITEM in("VALUE %d", &v, 3, 9);
    in.OnDecide();
    EXPECT_EQ(9, v);
    in.OnDecide();
    EXPECT_EQ(3, v); // past the maximum back to the minimum
    EXPECT_TRUE(in.GetChanged());
    EXPECT_EQ(std::string("  VALUE 3"), in.GetCaption());
    uint8_t big = 255;
    TCL_INTEGER_ITEM wide("%d", &big, 0, 300);
    // 256 would still be within the maximum of 300, but a uint8_t cannot hold it.
    wide.OnDecide();
    EXPECT_EQ(0, big); // the value is a byte
    // With no variable behind it the item shows its minimum, and a decide changes nothing.
    TCL_INTEGER_ITEM none("N %d", nullptr, 4, 9);
    none.OnDecide();
    EXPECT_EQ(std::string("  N 4"), none.GetCaption());
    EXPECT_FALSE(none.GetChanged());
    // A caption is never a format beyond its one %d.
    TCL_INTEGER_ITEM odd("%s %n %x 100%% %d %d", &v, 0, 9);
    // Only the first "%d" takes the value 3, and "%%" shrinks to one sign. The other format marks
    // stay as text, so no argument is read for them.
    EXPECT_EQ(std::string("  %s %n %x 100% 3 %d"), odd.GetCaption());

    static const char* const onoff[] = {"DISABLE", "ENABLE", nullptr};
    uint8_t t = 0;
    TCL_TOGGLE_ITEM tg("DHCP ", &t, onoff);
    // The count comes from the list itself, so the closing nullptr is needed.
    EXPECT_EQ(2, tg.GetChoiceCount());
    EXPECT_EQ(std::string("  DHCP DISABLE"), tg.GetCaption());
    tg.OnDecide();
    tg.OnDecide();
    EXPECT_EQ(0, t);
    tg.SetChanged(0);
    tg.SetValue(7);
    EXPECT_EQ(2, t); // the count itself is stored and shows the last choice
    EXPECT_EQ(std::string("  DHCP ENABLE"), tg.GetCaption());
    // SetValue leaves the changed flag alone, so a value set by the program does not look like one
    // chosen in the menu.
    EXPECT_FALSE(tg.GetChanged());
    static const char* const three[] = {"JP", "US", "EX", nullptr};
    t = 1;
    tg.SetValueList(three);
    // A new list starts from its first choice: the caller's value goes from 1 back to 0.
    EXPECT_EQ(0, t);
    EXPECT_EQ(3, tg.GetChoiceCount());
    TCL_TOGGLE_ITEM nolist("X", &t, nullptr);
    EXPECT_EQ(std::string("  X(null)"), nolist.GetCaption());

    TCL_STRING_ITEM s("KERNEL ", "2.4");
    EXPECT_EQ(std::string("KERNEL 2.4"), s.GetCaption());
    TCL_STRING_ITEM sn(nullptr, nullptr);
    EXPECT_EQ(std::string("(null)(null)"), sn.GetCaption());
    int32_t b = 0;
    TCL_BOOL_ITEM bo("LAMP ", &b, "ON", std::string(80, 'F').c_str());
    // Captions stop at 63 characters: 5 for "LAMP " and 58 of the 80 letters. The string passed in
    // was a temporary, so the item has to keep its own copy of the text.
    EXPECT_EQ(std::string("LAMP ") + std::string(58, 'F'), bo.GetCaption());
    // Any value but 0 counts as true, and the caption follows the variable each time it is read.
    b = 5;
    EXPECT_EQ(std::string("LAMP ON"), bo.GetCaption());
    TCL_BOOL_ITEM bn("B ", nullptr, "T", "F");
    EXPECT_EQ(std::string("B (null)"), bn.GetCaption());

    std::string seventy(70, 'c');
    TCL_CURSOR_ITEM longer(seventy.c_str());
    EXPECT_EQ(63u, strlen(longer.TCL_ITEM::GetCaption()));
    // The two columns of the cursor mark count towards the 63 characters, which leaves 61 for the
    // text.
    EXPECT_EQ("  " + std::string(61, 'c'), longer.GetCaption());
    TCL_TITLE_ITEM ti("T", std::string(70, 's').c_str());
    EXPECT_EQ(62u, strlen(ti.GetSubTitle()));
    ti.SetSubTitle(nullptr);
    EXPECT_EQ(std::string(""), ti.GetSubTitle());
}

TEST(TclTest, RenderingPlacesRowsAlignmentsAndColours)
{
    TclRecordingDraw draw;
    ItemsMenu m;
    m.title.SetSubTitle("SUB");
    m.c.SetDisabled(1);
    m.SetCursor(0);
    TCL_TEST test;
    test.AddMenu(&m);
    test.OnTick(0);
    TCL_LOCATOR end = test.OnRender(TCL_LOCATOR(2, 1));
    // title row 1 and sub 2 centred on 53 columns, an empty row, items 4..7, guide after an empty row
    const char* expect =
        "1:24:TITLE\n"
        "2:25:SUB\n"
        "4:2:->A\n"
        "5:2:  B\n"
        "6:2:  C\n"
        "7:2:  EXIT\n"
        "9:9:SELECT WITH SERVICE AND PRESS TEST\n";
    // Each line reads row:column:text. Centring is 53 / 2 - length / 2 in whole numbers: TITLE
    // gets 26 - 2 = 24, SUB 26 - 1 = 25 and the guide's 34 characters 26 - 17 = 9. The start
    // column of 2 moves only the left-aligned items.
    EXPECT_EQ(expect, draw.Dump());
    EXPECT_EQ(2, end.x);
    // The returned locator is the next free row, one below the guide, at the column the caller
    // passed in.
    EXPECT_EQ(10, end.y);
    EXPECT_EQ(TCL_COLOR_GRAY, draw.AtRow(6)->color);
    EXPECT_EQ(TCL_COLOR_WHITE, draw.AtRow(5)->color);

    draw.Clear();
    // The two hidden items differ: B gives up its row, while the guide still leaves its empty one.
    m.guide.SetVisible(0);
    m.b.SetVisible(0);
    end = m.OnRender(TCL_LOCATOR(0, 0));
    EXPECT_EQ(7, end.y); // 3 title rows, 3 items, the guide's empty row
    EXPECT_EQ(nullptr, draw.Find("SELECT"));

    // The newest drawer becomes the current one, so the rows below are recorded here although the
    // first drawer still exists.
    TclRecordingDraw vertical(1, 480, 640);
    TCL_GUIDE_ITEM foot("PRESS TEST TO NEXT", 1, TCL_OPTION_BLACK_BACK, 1);
    TCL_ITEM after("after");
    // This guide goes to the foot of the screen and ignores the row 5 passed in. What follows it
    // is placed below the guide, at row 54, and keeps the column 3.
    TCL_LOCATOR next = foot.OnRender(TCL_LOCATOR(3, 5));
    after.OnRender(next);
    ASSERT_EQ(2u, vertical.texts.size());
    EXPECT_EQ(53, vertical.texts[0].row);               // the column count on a vertical screen
    EXPECT_EQ(24 / 2 - 18 / 2, vertical.texts[0].col); // the line is as long as the rows
    EXPECT_EQ(TCL_OPTION_BLACK_BACK, vertical.texts[0].option);
    EXPECT_EQ(54, vertical.texts[1].row);
    EXPECT_EQ(3, vertical.texts[1].col);
}

TEST(TclTest, DrawerTextFilterAndPlacement)
{
    TclRecordingDraw draw;
    EXPECT_EQ(&draw, TCL_DRAW::m_this);
    char out[64];
    draw.GetTextString(out, sizeof out, "\tCHECKING\t");
    EXPECT_STREQ("CHECKING", out);
    draw.SetBlink(1);
    draw.GetTextString(out, sizeof out, "\tCHECKING\t");
    // Text between tabs blinks. In the dark phase it becomes as many spaces, eight for CHECKING,
    // so the width stays the same; the tabs themselves are dropped.
    EXPECT_STREQ("        ", out);
    draw.GetTextString(out, sizeof out, "A\tB\tC");
    EXPECT_STREQ("A C", out);
    draw.GetTextString(out, 3, "ABCDEF");
    // The size includes the terminator, so 3 bytes hold two letters.
    EXPECT_STREQ("AB", out);

    struct {
        TCL_TEXT_ALIGN align;
        int col;
    } cases[] = {{TCL_TEXT_ALIGN_LEFT, 10}, {TCL_TEXT_ALIGN_CENTER, 26 - 2}, {TCL_TEXT_ALIGN_RIGHT, 5},
                 {TCL_TEXT_ALIGN_CENTERING, 24}, {static_cast<TCL_TEXT_ALIGN>(7), 10}};
    // HELLO has 5 letters. Left keeps column 10, right ends there and starts at 10 - 5 = 5, and
    // both centred forms ignore it for 26 - 2 = 24. An unknown alignment falls back to left.
    for (auto c : cases) {
        TCL_LOCATOR at = draw.GetTextLocator(TCL_LOCATOR(10, 4), "HELLO", c.align);
        EXPECT_EQ(c.col, at.x) << c.align;
        EXPECT_EQ(4, at.y);
    }
    TCL_LOCATOR a(1, 2), b(10, 20);
    // The operators change their left operand and return a reference to it, so a plain "a + b"
    // moves a. The bare "a - b" below brings it back to (1, 2).
    TCL_LOCATOR& r = a + b;
    EXPECT_EQ(&a, &r);
    EXPECT_EQ(11, a.x);
    a - b;
    EXPECT_EQ(2, a.y);
    EXPECT_EQ(5, a.Move(4, 0).x);
}

TEST(TclTest, DrawerPointerFollowsTheOneDrawer)
{
    {
        TclRecordingDraw d;
        EXPECT_EQ(53, d.m_Columns);
        EXPECT_EQ(24, d.m_Rows);
    }
    // The drawer's destructor clears the pointer, which is why the inner block has to end first.
    EXPECT_EQ(nullptr, TCL_DRAW::m_this);
    TCL_ITEM i("x");
    EXPECT_EQ(1, i.OnRender(TCL_LOCATOR(0, 0)).y); // no drawer: nothing drawn, rows still count
}

TEST(TclTest, ContinuousMenuRunsItsPagesThenLeaves)
{
    TCL_TEST test;
    TCL_CONTINUOUS_MENU cont;
    TCL_MENU p1, p2;
    // The 1 makes each guide end its page on a decide; the pages have no other item that could do
    // so.
    TCL_GUIDE_ITEM g1("PRESS TEST TO NEXT", 1), g2("PRESS TEST TO EXIT", 1);
    p1.AddItem(&g1);
    p2.AddItem(&g2);
    cont.AddPageMenu(&p1);
    cont.AddPageMenu(&p2);
    TCL_MENU more[14];
    for (TCL_MENU& m : more)
        EXPECT_EQ(1, cont.AddPageMenu(&m));
    // The two pages and the 14 added in the loop fill all 16 places, so one more is refused with
    // 0.
    EXPECT_EQ(0, cont.AddPageMenu(&p1));

    TCL_CONTINUOUS_MENU two;
    two.AddPageMenu(&p1);
    two.AddPageMenu(&p2);
    test.AddMenu(&two);
    test.OnTick(0); // enter pushes page 1
    EXPECT_EQ(&p1, test.GetTopMenu());
    test.OnTick(0);
    test.OnTick(TCL_SW_TEST); // page 1 asks to leave
    test.OnTick(0);           // page 1 exits
    EXPECT_EQ(&two, test.GetTopMenu());
    test.OnTick(0); // co-exit pushes page 2
    EXPECT_EQ(&p2, test.GetTopMenu());
    test.OnTick(0);
    test.OnTick(TCL_SW_TEST);
    test.OnTick(0);
    test.OnTick(0); // co-exit after the last page: the continuous menu leaves
    test.OnTick(0);
    // The continuous menu needs an exit tick of its own after asking to leave, hence the two ticks
    // above.
    EXPECT_EQ(0, test.GetMenuCount());
}

} // namespace
