/*
 * Checks how MlText turns text with @ codes into a grid of cells, and the cells into queued quads.
 * The MlTextPrint tests mostly use a font that has sizes but no glyphs, and look at cells, line
 * records and the cursor after printing. The MlTextFrames test needs real glyphs and a running
 * frame: Print fills the cells, Registration gets the Unicode glyphs into the font's cache, and
 * Draw then queues the quads that the test reads back.
 */
#include <gtest/gtest.h>

#include "text/MlText.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/HyFont.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyTexture.h"
#include "tests/fixtures/DdsRecorder.h"
#include "tools/contentkit/formats/CkFreeTypeFont.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/HyQueuedQuads.h"
#include "tests/text/U16Text.h"

namespace {

// A font with no glyphs whose cells are 36 x 40 (two-byte) and 16 x 20 (ASCII): the
// printer reads only the sizes and the set flags.
struct SizedFont {
    // MlText is given the address of this font, so a test declares the SizedFont before the block
    // and it outlives it. The sizes are the source of the numbers expected below: a pitch of 36, a
    // single-byte advance of 18 and a line margin of 40.
    HyFont font{nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
    SizedFont()
    {
        font.m_wideWidth = 36;
        font.m_wideHeight = 40;
        font.m_asciiWidth = 16;
        font.m_asciiHeight = 20;
    }
};

// The string's bytes in a block of exactly their size, followed after the terminator
// by "QQ": a walk that steps over the terminator prints the Qs (and under ASan a walk
// past the block is caught).
std::unique_ptr<char[]> Cut(const std::string& s)
{
    std::unique_ptr<char[]> b(new char[s.size() + 4]);
    memcpy(b.get(), s.data(), s.size());
    b[s.size()] = 0;
    b[s.size() + 1] = 'Q';
    b[s.size() + 2] = 'Q';
    // The second terminator stops a walk that strayed past the first one, so the mistake shows up
    // as printed Qs and not as a runaway read.
    b[s.size() + 3] = 0;
    return b;
}

// Shows a row as text. A cell counts as empty only if code and flags are both 0: the first half of
// a half-width Unicode pair has code 0 but flags set, and appears as a NUL character, not as a
// dot.
std::string Line(const MlText& t, int y)
{
    std::string s;
    for (int x = 0; x < t.m_width; ++x) {
        const MlTextCell* c = t.CellAt(x, y);
        s.push_back(c->code == 0 && c->flags == 0 ? '.' : char(c->code));
    }
    return s;
}

} // namespace

TEST(MlTextPrint, CodesAndCharactersLandInTheirCells)
{
    struct Case {
        const char* text;
        const char* line0; // '.' an empty cell
        const char* line1;
        int cursorX, cursorY;
        uint32_t color0; // colour of the first written cell
    };
    // The block has 8 columns. A colon after a number ends the code and is not printed, an unknown
    // code loses its @ and its letter may print, and @s moves relative to the cursor: from column
    // 2, -5 gives -3, which clamps to 0. A character in the last column moves the cursor to the
    // next line at once, so "Z" in column 7 leaves it at 0, 1.
    const Case cases[] = {
        {"AB", "AB......", "........", 2, 0, 0xFFFFFFFF},
        {"A\nB", "A.......", "B.......", 1, 1, 0xFFFFFFFF},
        {"AB\rC", "CB......", "........", 1, 0, 0xFFFFFFFF},
        {"@@x", "@x......", "........", 2, 0, 0xFFFFFFFF},
        {"@q", "q.......", "........", 1, 0, 0xFFFFFFFF},
        {"@fq@Lq@Q", "qqQ.....", "........", 3, 0, 0xFFFFFFFF},
        {"@c3:A", "A.......", "........", 1, 0, 0xFFFF00FF},
        {"@C16A", "A.......", "........", 1, 0, 0xFFFFFFFF},
        {"@c2A@c-1B", "AB......", "........", 2, 0, 0xFFFF0000},
        {"@vFF00ff00:Z", "Z.......", "........", 1, 0, 0xFF00FF00},
        {"@t3,1A", "........", "...A....", 4, 1, 0xFFFFFFFF},
        {"@t3A", "...A....", "........", 4, 0, 0xFFFFFFFF},
        {"AB@s2,1C", "AB......", "....C...", 5, 1, 0xFFFFFFFF},
        {"AB@s-5,0C", "CB......", "........", 1, 0, 0xFFFFFFFF},
        {"AB@xC", "C.......", "........", 1, 0, 0xFFFFFFFF},
        {"\x01~\x7F", " ~ .....", "........", 3, 0, 0xFFFFFFFF},
        {"ABCDEFGHI", "ABCDEFGH", "I.......", 1, 1, 0xFFFFFFFF},
        // Numbers saturate: a huge column clamps to the last one instead of wrapping.
        {"@t99999999999999999999,0Z", ".......Z", "........", 0, 1, 0xFFFFFFFF},
        {"AB@s-99999999999999,0Z", "ZB......", "........", 1, 0, 0xFFFFFFFF},
        // Codes and double-byte characters cut by the end of the string stop there.
        {"A@", "A.......", "........", 1, 0, 0xFFFFFFFF},
        {"A@f", "A.......", "........", 1, 0, 0xFFFFFFFF},
        {"A@w0,0", "A.......", "........", 1, 0, 0xFFFFFFFF},
        {"A@w0,0 1,1", "A.......", "........", 1, 0, 0}, // runs with colour 0
        {"A@t1,", "A.......", "........", 1, 0, 0xFFFFFFFF},
        {"A\x82", "A.......", "........", 1, 0, 0xFFFFFFFF},
    };
    SizedFont f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new block for each case, so that colour, cursor and cells left by one text cannot
        // affect the next.
        MlText t(8, 3, &f.font);
        const auto text = Cut(c.text);
        t.Print(text.get());
        EXPECT_EQ(c.line0, Line(t, 0));
        EXPECT_EQ(c.line1, Line(t, 1));
        EXPECT_EQ("........", Line(t, 2));
        EXPECT_EQ(c.cursorX, t.m_cursorX);
        EXPECT_EQ(c.cursorY, t.m_cursorY);
        const MlTextCell* first = nullptr;
        // Searches row by row for the first cell with a code, since cases such as "@t3,1A" leave
        // the first cells empty.
        for (int y = 0; y < 2 && !first; ++y)
            for (int x = 0; x < 8 && !first; ++x)
                if (t.CellAt(x, y)->code)
                    first = t.CellAt(x, y);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(c.color0, first->color);
        EXPECT_EQ(7, first->flags);
        EXPECT_EQ(18, first->advanceX) << "half the pitch";
        EXPECT_EQ(0, first->advanceY);
    }
}

TEST(MlTextPrint, SizesOffsetsPitchesIndentsAndMarginsFromCodes)
{
    SizedFont f;
    MlText t(10, 4, &f.font);
    EXPECT_EQ(36, t.m_pitchX);
    EXPECT_EQ(40, t.m_marginY);
    EXPECT_EQ(36, t.m_charW);
    // With cells of 36 x 40, @fs72,20 gives the scales 72 / 36 = 2 and 20 / 40 = 0.5. @fm50,6 sets
    // the pitch, of which a single-byte character takes half, 25. The later @fi affects the
    // characters printed after it, so 'A' keeps the offset 3, -4.
    t.Print("@fs72,20@fi3,-4@fm50,6A@li7,8@lm9,10\nB@fi99999999,0C");
    const MlTextCell* a = t.CellAt(0, 0);
    EXPECT_FLOAT_EQ(2.0f, a->scaleX);
    EXPECT_FLOAT_EQ(0.5f, a->scaleY);
    EXPECT_EQ(3, a->offsetX);
    EXPECT_EQ(-4, a->offsetY);
    EXPECT_EQ(25, a->advanceX);
    EXPECT_EQ(6, a->advanceY);
    EXPECT_EQ(72, t.m_charW);
    EXPECT_EQ(20, t.m_charH);
    // The indent and margin go into the cursor's line at once and into each line entered.
    for (int y : {0, 1}) {
        EXPECT_EQ(7, t.LineAt(y)->indentX);
        EXPECT_EQ(8, t.LineAt(y)->indentY);
        EXPECT_EQ(9, t.LineAt(y)->marginX);
        EXPECT_EQ(10, t.LineAt(y)->marginY);
    }
    // 'C' is the second character of the second line. 32767 is the largest signed 16-bit value.
    EXPECT_EQ(32767, t.CellAt(1, 1)->offsetX) << "a huge offset saturates";
}

TEST(MlTextPrint, DoubleByteCharactersTakeTwoCellsAndMoveOffTheLastColumn)
{
    SizedFont f;
    MlText t(5, 3, &f.font);
    // The literal is split before 'C' because a hex escape would otherwise take the C as another
    // digit. The five columns are filled exactly, so the cursor has wrapped before @u3042 is read.
    t.Print("AB\x82\xA0" "C@u3042");
    // 'A','B', then the Shift-JIS pair in columns 2 and 3, 'C' in 4; the Unicode
    // character would start in the last column... which it is not: the line wrapped.
    const uint8_t want[][3] = {{'A', 7, 0}, {'B', 7, 0}, {0x82, 7, 0}, {0xA0, 0x87, 0}, {'C', 7, 0}};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(want[x][0], t.CellAt(x, 0)->code) << x;
        EXPECT_EQ(want[x][1], t.CellAt(x, 0)->flags) << x;
    }
    EXPECT_EQ(36, t.CellAt(2, 0)->advanceX);
    EXPECT_EQ(36, t.CellAt(3, 0)->advanceX);
    // A Unicode character is split over its two cells with the high byte first: 0x3042 becomes
    // 0x30 and 0x42. In the flags, 0x40 is set on both halves and 0x80 on the second, so 0x47 and
    // 0xC7 against 0x07 and 0x87 for the Shift-JIS pair.
    EXPECT_EQ(0x30, t.CellAt(0, 1)->code);
    EXPECT_EQ(0x47, t.CellAt(0, 1)->flags);
    EXPECT_EQ(0x42, t.CellAt(1, 1)->code);
    EXPECT_EQ(0xC7, t.CellAt(1, 1)->flags);
    EXPECT_EQ(2, t.m_cursorX);

    // At the last column a double-byte character starts the next line first.
    MlText last(3, 2, &f.font);
    last.Print("AB@u3042");
    EXPECT_EQ("AB.", Line(last, 0));
    EXPECT_EQ(0x47, last.CellAt(0, 1)->flags);
    EXPECT_EQ(2, last.m_cursorX);

    // One cell wide: no double-byte character fits.
    MlText narrow(1, 2, &f.font);
    // Moving to the next line would not help here, as no line has two cells, so both characters
    // have to be dropped.
    narrow.Print("@u3042\x82\xA0");
    EXPECT_EQ(".", Line(narrow, 0));
    EXPECT_EQ(".", Line(narrow, 1));
}

TEST(MlTextPrint, SixteenBitTextNeedsItsMarkAndUsesTheAsciiSetWhenThereIsOne)
{
    SizedFont f;
    MlText t(8, 2, &f.font);
    // 16-bit text must begin with the byte order mark 0xFEFF. Text without it is ignored, and the
    // mark alone is an empty string.
    const unsigned short noMark[] = {'A', 0};
    t.Print(noMark);
    const unsigned short empty[] = {0xFEFF, 0};
    t.Print(empty);
    EXPECT_EQ("........", Line(t, 0));

    // No ASCII set: a character 32..255 becomes a half-width Unicode pair.
    t.Print(U16(u"A\u3042@c1:\x01").data());
    EXPECT_EQ(0x00, t.CellAt(0, 0)->code);
    EXPECT_EQ(0x47, t.CellAt(0, 0)->flags);
    EXPECT_EQ('A', t.CellAt(1, 0)->code);
    EXPECT_EQ(18, t.CellAt(0, 0)->advanceX);
    EXPECT_EQ(0x30, t.CellAt(2, 0)->code);
    EXPECT_EQ(36, t.CellAt(2, 0)->advanceX);
    EXPECT_EQ(0x01, t.CellAt(5, 0)->code) << "a control unit is a full-width Unicode character";
    EXPECT_EQ(0xFF0000FFu, t.CellAt(4, 0)->color);

    // With an ASCII set the same text puts 'A' in one cell.
    FreeTypeFont ft(kFtDejaVuSans, 11, 8, 16);
    ASSERT_TRUE(ft.ok());
    const FtBytes ascii = ft.AsciiSet(2, false), widths = ft.Widths(false);
    HyFont prop(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_EQ(1, prop.LoadAscii(ascii.data(), ascii.size()));
    ASSERT_EQ(1, prop.LoadPropotional(widths.data(), widths.size()));
    MlText p(8, 2, &prop);
    EXPECT_TRUE(p.GetStatus() & MLTEXT_STATUS_PROPORTIONAL);
    // The ASCII cell is 8 wide, so a size of 16 means a scale of 2, and the advance is twice the
    // glyph's own width. 'i' and 'A' are both checked because a fixed pitch would give them the
    // same advance.
    p.Print(U16(u"@fs16,16Ai").data());
    EXPECT_EQ('A', p.CellAt(0, 0)->code);
    EXPECT_EQ(7, p.CellAt(0, 0)->flags);
    EXPECT_EQ(2 * ft.Advance('A'), p.CellAt(0, 0)->advanceX) << "proportional width times the scale";
    EXPECT_EQ(2 * ft.Advance('i'), p.CellAt(1, 0)->advanceX);
}

TEST(MlTextPrint, PrintingPastTheLastLineScrollsTheRing)
{
    SizedFont f;
    MlText t(4, 6, &f.font);
    // Seven lines in six rows: the last line feed finds the cursor on the bottom row, so the top
    // row is dropped. The rows are not moved; m_top goes from 0 to 1, and CellAt counts y from
    // there.
    t.Print("L0\nL1\nL2\nL3\nL4\nL5\nL6");
    EXPECT_EQ("L1..", Line(t, 0));
    EXPECT_EQ("L5..", Line(t, 4));
    EXPECT_EQ("L6..", Line(t, 5));
    EXPECT_EQ(5, t.m_cursorY);
    EXPECT_EQ(1, t.m_top);
    t.Print("\nX");
    EXPECT_EQ("L2..", Line(t, 0));
    EXPECT_EQ("X...", Line(t, 5));
    // The wiped row takes the pitch as its advance.
    EXPECT_EQ(36, t.CellAt(3, 5)->advanceX);
}

TEST(MlTextPrint, VertexColorRectanglesInsideTheBlockOnly)
{
    struct Case {
        int x, y, w, h;
        int result;
    };
    // A rectangle is accepted if it ends at or before the edge, even when it is empty: x = 12 with
    // width 0 ends at 12, while 11 + 2 = 13 is refused. An empty one that starts below the block,
    // at y = 4 of 3, is refused too, as is a negative width.
    const Case cases[] = {
        {0, 0, 10, 1, 1}, {2, 1, 3, 2, 1}, {0, 0, 12, 3, 1}, {12, 0, 0, 1, 1},  {11, 0, 2, 1, 0},
        {-1, 0, 1, 1, 0}, {0, 2, 1, 2, 0},  {0, 4, 0, 0, 0}, {3, 0, -4, 1, 0},
    };
    SizedFont f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        MlText t(12, 3, &f.font);
        EXPECT_EQ(c.result, t.VertexColor(c.x, c.y, c.w, c.h, 0x12345678));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x) {
                // For a refused rectangle no cell counts as inside, so the loop also proves that
                // nothing was coloured up to the edge before the refusal.
                const bool inside = c.result && x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                EXPECT_EQ(inside ? 0x12345678u : 0xFFFFFFFFu, t.CellAt(x, y)->color) << x << "," << y;
            }
    }
    // The same through the code, one separator character between the parts.
    MlText t(12, 2, &f.font);
    // The text fills all 12 columns and the rectangle covers 10 of them, so K and L must keep the
    // default white.
    t.Print("ABCDEFGHIJKL@w0,0 10,1 FF0000FF");
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(x < 10 ? 0xFF0000FFu : 0xFFFFFFFFu, t.CellAt(x, 0)->color) << x;
    t.Print("@w0,0 13,1 FF00FF00");
    EXPECT_EQ(0xFF0000FFu, t.CellAt(0, 0)->color) << "a rectangle past the block changes nothing";
}

TEST(MlTextPrint, CenteringAndAlignmentFromLineWidths)
{
    SizedFont f;
    MlText t(10, 4, &f.font);
    // The widths follow from the advances: three full-width characters make 3 * 36 = 108, "AB"
    // makes 2 * 18 = 36 and "C" makes 18. Centring the first in 300 gives an indent of (300 - 108)
    // / 2 = 96.
    t.Print("@u3042@u3044@u3046\nAB\nC");
    t.Centering(300, 0);
    EXPECT_EQ((300 - 108) / 2, t.LineAt(0)->indentX);
    EXPECT_EQ((300 - 36) / 2, t.LineAt(1)->indentX);
    EXPECT_EQ((300 - 18) / 2, t.LineAt(2)->indentX);
    // The result is the number of lines aligned, here those down to the cursor's line; the fourth
    // row is not counted.
    EXPECT_EQ(3, t.AlignAll(MLTEXT_ALIGN_RIGHT, 200));
    EXPECT_EQ(200 - 108, t.LineAt(0)->indentX);
    EXPECT_EQ(200 - 18, t.LineAt(2)->indentX);
    EXPECT_EQ(0, t.AlignAll(MLTEXT_ALIGN(7), 100));
    EXPECT_EQ(200 - 108, t.LineAt(0)->indentX) << "an unknown alignment leaves the indents";
    EXPECT_EQ(3, t.AlignAll(MLTEXT_ALIGN_LEFT, 200));
    EXPECT_EQ(0, t.LineAt(0)->indentX);
    // AlignLine works on the line above the cursor.
    EXPECT_EQ((100 - 36) / 2, t.AlignLine(MLTEXT_ALIGN_CENTER, 100));
    EXPECT_EQ((100 - 36) / 2, t.LineAt(1)->indentX);
    EXPECT_EQ(0, t.LineAt(2)->indentX);
    MlText top(10, 2, &f.font);
    top.Print("AB");
    // With the cursor on the first line there is no line above it, so the call returns 0 and
    // leaves the text where it is.
    EXPECT_EQ(0, top.AlignLine(MLTEXT_ALIGN_RIGHT, 100));
    EXPECT_EQ(0, top.LineAt(0)->indentX);
}

TEST(MlTextPrint, MeasuringCountsCharactersAndLineFeeds)
{
    struct Case {
        const char* text;
        int width, height;
    };
    // The width is the character count of the longest line, with a double-byte character as one,
    // and the height is the number of line feeds, not of lines: "AB\nCDE" gives 3 and 1. Codes
    // count nothing, but @@ counts as one character and so does a letter left over from an unknown
    // code.
    const Case cases[] = {
        {"AB\nCDE", 3, 1}, {"@@@c1:X@fs2,2Y", 3, 0}, {"@u3042:Z\r\n\n", 2, 2}, {"\x82\xA0" "B", 2, 0},
        {"@q@fqZ", 3, 0},  {"", 0, 0},              {"A@w0,0 1,1", 1, 0},
    };
    SizedFont f;
    MlText t(8, 2, &f.font);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at -1 shows that both results are written, even for the empty string, where
        // they must be 0.
        int w = -1, h = -1;
        const auto text = Cut(c.text);
        t.GetWidthHeight(text.get(), &w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
    }
    EXPECT_EQ("........", Line(t, 0)) << "measuring prints nothing";
    int w = -1, h = -1;
    t.GetWidthHeight(U16(u"\u3042\u3044@u3046\nA").data(), &w, &h);
    EXPECT_EQ(3, w);
    EXPECT_EQ(1, h);
    const unsigned short noMark[] = {'A', 0};
    // w still holds 3 from the call before, so the 0 shows that text without the mark resets the
    // result and does not just return.
    t.GetWidthHeight(noMark, &w, &h);
    EXPECT_EQ(0, w);
    MlText none(0, 4, &f.font);
    none.GetWidthHeight("ABC", &w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
}

TEST(MlTextPrint, ABlockWithoutCellsDoesNothing)
{
    SizedFont f;
    // Tries 0 x 4 and then 4 x 0. Either way m_width must be 0, so loops over the columns find
    // nothing to do.
    for (const int dims : {0, 1}) {
        MlText t(dims ? 4 : 0, dims ? 0 : 4, &f.font);
        EXPECT_FALSE(t.HasCells());
        EXPECT_EQ(0, t.m_width);
        t.Print("ABC\nD");
        t.PutUChar(0x3042);
        t.NewLine();
        t.Registration();
        t.Draw();
        int x = 3, y = 3;
        // CheckRegion changes its arguments in place: the 3, 3 passed in has to come back as 0, 0.
        EXPECT_EQ(0, t.CheckRegion(x, y));
        EXPECT_EQ(0, x);
        EXPECT_EQ(0, y);
        EXPECT_EQ(0, t.VertexColor(0, 0, 0, 0, 0));
        EXPECT_EQ(0, t.m_cursorY);
    }
    // Without a font nor a font service the character size is 24 x 24 and size codes do nothing.
    ASSERT_EQ(nullptr, HyGetFontService());
    MlText bare(4, 1, nullptr);
    EXPECT_EQ(24, bare.m_charW);
    EXPECT_EQ(24, bare.m_charH);
    // With no font there is no cell size to divide by, so the request is ignored and the scale
    // stays at 1.
    bare.SetFontSize(48, 48);
    EXPECT_EQ(24, bare.m_charW);
    EXPECT_FLOAT_EQ(1.0f, bare.m_scaleX);
}

TEST(MlTextPrint, ClearKeepsAdvancesAndDestructionMarksTheBlockDead)
{
    SizedFont f;
    // Allocated by hand because the test ends the object and its memory in two steps: the explicit
    // destructor call marks the tag, and ::operator delete then frees the storage without running
    // the destructor again.
    auto* t = new MlText(6, 2, &f.font);
    t->Print("@fm10,3AB\nCD");
    t->Print("@x");
    EXPECT_EQ(0, t->m_cursorX);
    EXPECT_EQ(0, t->m_cursorY);
    EXPECT_EQ("......", Line(*t, 0));
    // @fm10,3 gave 'B' an advance of 10 / 2 = 5. @x resets the codes, the cursor and the colours
    // but leaves this value in the cell.
    EXPECT_EQ(5, t->CellAt(1, 0)->advanceX) << "the old advance stays";
    EXPECT_EQ(3, t->CellAt(1, 0)->advanceY);
    EXPECT_EQ(0, t->CellAt(4, 0)->advanceX) << "never written";
    EXPECT_EQ(0xFFFFFFFFu, t->CellAt(0, 0)->color);
    t->~MlText();
    EXPECT_EQ(IZ_TAG_DEAD, t->GetTag());
    ::operator delete(t);
}

// ---- Registration and drawing through a font of FreeType glyphs ----

namespace {

class MlTextFrames : public HyQueueFramework {
protected:
    MlTextFrames() : HyQueueFramework(64, 4) {}
    void TearDown() override
    {
        // The primitive layer is shut down before the base class takes down the framework beneath
        // it.
        HyPrimitiveEnd();
        HyQueueFramework::TearDown();
    }
    // Returns what has been queued so far, not just the latest draw, so a test notes the count
    // before a Draw and looks at what comes after it.
    std::vector<HyQueuedUnit> Quads() const { return HyQueuedUnits(env); }
    FreeTypeFont ft{kFtDejaVuSans, 11, 8, 16};
    DdsRecorder uploads;
};

} // namespace

TEST_F(MlTextFrames, DoubleBytePassFirstThenSingleBytesAtThePenPositions)
{
    ASSERT_TRUE(ft.ok());
    FtBytes glyphs, directory;
    ft.Unicode(17, {0x3042, 0x3044}, 7, &glyphs, &directory);
    const FtBytes ascii = ft.AsciiSet(2, false);
    auto* font = new HyFont(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_EQ(1, font->LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()));
    ASSERT_EQ(1, font->MakeSjisTexture());
    {
        // The inner scope ends the block before the font it points to is deleted below.
        MlText t(10, 3, font);
        ASSERT_EQ(8, t.m_pitchX) << "the two-byte cell width (8 x 16 cells)";
        t.m_posX = 100;
        t.m_posY = 50;
        t.Print(U16(u"A@c2\u3042B\n@fi1,2@u3044").data());
        // Glyphs not registered draw nothing: registration first.
        t.Draw();
        EXPECT_EQ(2u, Quads().size()) << "only the ASCII page is drawn before registration";
        const int before = int(Quads().size());
        t.Registration();
        EXPECT_GE(font->GetFont(0x3042, 1), 0);
        EXPECT_GE(font->GetFont(0x3044, 1), 0);
        t.Draw();
        const std::vector<HyQueuedUnit> all = Quads();
        // Four new quads: two Unicode characters in the first pass and the two ASCII letters in
        // the second. The two from the first Draw are still in front of them and are skipped
        // through q.
        ASSERT_EQ(size_t(before + 4), all.size());
        const HyQueuedUnit* q = all.data() + before;
        // Pass 0: the two Unicode characters; line 1 starts one margin (16) lower.
        EXPECT_FLOAT_EQ(100 + 4, q[0].v[0].x) << "after 'A' (half the pitch)";
        EXPECT_FLOAT_EQ(50, q[0].v[0].y);
        EXPECT_EQ(HyPrimitiveRotateColor(0xFFFF0000), q[0].v[0].rgba);
        EXPECT_FLOAT_EQ(100 + 1, q[1].v[0].x);
        EXPECT_FLOAT_EQ(50 + 16 + 2, q[1].v[0].y);
        EXPECT_EQ(font->m_cacheSurface->m_unit, q[0].unit->texture.main);
        // Pass 1: 'A', then 'B' one second-cell advance after the full-width character.
        EXPECT_FLOAT_EQ(100, q[2].v[0].x);
        EXPECT_EQ(HyPrimitiveRotateColor(0xFFFFFFFF), q[2].v[0].rgba);
        // The second pass does not draw the full-width character but still moves past it: 4 for
        // 'A' and 8 for the character put 'B' at 112. 'B' is also red, since @c2 holds until
        // another colour code.
        EXPECT_FLOAT_EQ(100 + 4 + 8, q[3].v[0].x);
        EXPECT_EQ(HyPrimitiveRotateColor(0xFFFF0000), q[3].v[0].rgba);
        EXPECT_EQ(font->m_asciiSurface->m_unit, q[2].unit->texture.main);
    }
    delete font;
    // The quads queued above still refer to the font's textures when it is deleted. The frame that
    // holds them is ended here, and three more after it, before TearDown runs.
    for (int i = 0; i < 4; ++i) {
        HySystemEndFrame();
        HySystemBeginFrame();
    }
}
