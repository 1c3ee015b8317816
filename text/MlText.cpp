/*
 * Keeps a fixed block of character cells that strings are printed into, then lets a font register
 * and draw its contents. Print runs a string through a small walker that interprets the @ codes
 * and calls the cursor, colour and layout methods. Each written cell takes a snapshot of the
 * current settings, so a new colour, scale or pitch shows only in text printed afterwards. Lines
 * lie in a ring whose first visible row is m_top, so a scroll moves an index and wipes one row
 * instead of copying cells. Without a cell block, printing and drawing do nothing and measuring
 * reports zeros.
 */
#include "text/MlText.h"

#include <climits>
#include <cstring>

#include "graphics/HyFont.h"
#include "system/IzHeap.h"

// The palette behind Color() and the @c code. Entries 9 to 15 repeat 1 to 7 with 0x80 in place of
// 0xFF, and entry 8 repeats entry 0.
const uint32_t vtx_pal[16] = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFFFF00FF, 0xFF00FF00, 0xFF00FFFF,
                              0xFFFFFF00, 0xFFFFFFFF, 0xFF000000, 0xFF000080, 0xFF800000, 0xFF800080,
                              0xFF008000, 0xFF008080, 0xFF808000, 0xFF808080};

namespace {

constexpr uint32_t kTagText = IzMakeTag("TEXT");
constexpr unsigned kEscape = '@';

// First bytes of a double-byte Shift-JIS character. Bytes 0xA0 to 0xDF lie between the two ranges
// and count as single characters.
bool IsLeadByte(unsigned c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFF); }

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it negative.
int16_t Clamp16(long long v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

} // namespace

int MlText::FontCellWidth() const
{
    // The full-width set gives the grid; a font with only an ASCII set uses its cells.
    if (!m_font)
        return 24;
    return m_font->m_wideWidth ? m_font->m_wideWidth : m_font->m_asciiWidth;
}

int MlText::FontCellHeight() const
{
    if (!m_font)
        return 24;
    // The set is chosen by the wide width here too, so that width and height come from the same
    // set.
    return m_font->m_wideWidth ? m_font->m_wideHeight : m_font->m_asciiHeight;
}

MlText::MlText(int width, int lines, HyFont* font)
    : m_font(font ? font : HyGetFontService()), m_cells(nullptr), m_lineRecords(nullptr), m_width(0), m_lines(0),
      m_top(0), m_scaleX(1.0f), m_scaleY(1.0f), m_pitchX(0), m_pitchY(0), m_marginX(0), m_marginY(0), m_offsetX(0),
      m_offsetY(0), m_indentX(0), m_indentY(0), m_cursorX(0), m_cursorY(0), m_attribute(7), m_posX(0), m_posY(0),
      m_posZ(-1.0f), m_color(0xFFFFFFFF), m_charW(24), m_charH(24)
{
    // m_width and m_lines stay 0 until both allocations have succeeded, so a block that could not
    // be built has no cells and the m_cells test in the other methods is enough.
    SetTag(kTagText);
    if (m_font) {
        m_charW = uint16_t(FontCellWidth());
        m_charH = uint16_t(FontCellHeight());
        // By default a double-byte character advances one full cell, and each line lies one cell
        // height below the one before.
        m_pitchX = int16_t(FontCellWidth());
        m_marginY = int16_t(FontCellHeight());
        if (m_font->IsAsciiPropotional())
            m_status |= MLTEXT_STATUS_PROPORTIONAL;
        if (m_font->IsAsciiExtend())
            m_status |= MLTEXT_STATUS_EXTENDED;
    }
    // Both counts are kept in 16 bits; a larger block could not be addressed.
    if (width < 1 || lines < 1 || width > 32767 || lines > 32767)
        return;
    // Multiplied in 64 bits, since the product of two 16-bit counts and the cell size can exceed
    // 32 bits.
    const unsigned long long wanted = (unsigned long long)width * unsigned(lines) * sizeof(MlTextCell);
    if (wanted > 0x7FFFFFFFull)
        return;
    const unsigned cellBytes = unsigned(wanted);
    m_cells = static_cast<MlTextCell*>(IzHeapAlloc(cellBytes, 0));
    m_lineRecords = static_cast<MlTextLine*>(IzHeapAlloc(unsigned(lines) * sizeof(MlTextLine), 0));
    // One of the two may have succeeded. Both are given up together, so cells never exist without
    // line records.
    if (!m_cells || !m_lineRecords) {
        IzHeapFree(m_cells, 0);
        IzHeapFree(m_lineRecords, 0);
        m_cells = nullptr;
        m_lineRecords = nullptr;
        return;
    }
    memset(m_cells, 0, cellBytes);
    memset(m_lineRecords, 0, unsigned(lines) * sizeof(MlTextLine));
    m_width = int16_t(width);
    m_lines = int16_t(lines);
    Clear();
}

MlText::~MlText()
{
    IzHeapFree(m_cells, 0);
    IzHeapFree(m_lineRecords, 0);
    m_cells = nullptr;
    m_lineRecords = nullptr;
    SetTag(IZ_TAG_DEAD);
}

MlTextCell* MlText::CellAt(int x, int y) const
{
    if (!m_cells || x < 0 || x >= m_width || y < 0 || y >= m_lines)
        return nullptr;
    return &m_cells[((m_top + y) % m_lines) * m_width + x];
}

MlTextLine* MlText::LineAt(int y) const
{
    if (!m_lineRecords || y < 0 || y >= m_lines)
        return nullptr;
    return &m_lineRecords[(m_top + y) % m_lines];
}

// Stores the current indent and margin in a line's record. The argument is a ring row, not a
// visible line as in LineAt, so callers add m_top themselves.
void MlText::EnterLine(int ringRow)
{
    MlTextLine& line = m_lineRecords[ringRow];
    line.indentX = m_indentX;
    line.indentY = m_indentY;
    line.marginX = m_marginX;
    line.marginY = m_marginY;
}

// The cell must not be null; callers ensure this by keeping the cursor inside the block. The
// advance is clamped because a scaled proportional width may not fit in 16 bits.
void MlText::WriteCell(MlTextCell* cell, uint8_t code, uint8_t flags, int advanceX) const
{
    cell->code = code;
    cell->flags = flags;
    cell->offsetX = m_offsetX;
    cell->offsetY = m_offsetY;
    cell->advanceX = Clamp16(advanceX);
    cell->advanceY = m_pitchY;
    cell->color = m_color;
    cell->scaleX = m_scaleX;
    cell->scaleY = m_scaleY;
}

void MlText::PutChar(unsigned char c)
{
    if (!m_cells)
        return;
    // Control codes become spaces, and so does everything above 126 unless the font has the
    // extended set.
    if (c < 32 || (!(m_status & MLTEXT_STATUS_EXTENDED) && c > 126))
        c = 32;
    // A single-byte character takes half the pitch, 12 of 24, unless the font supplies its own
    // width. Only that width is scaled by m_scaleX; the fixed pitch is used as it stands.
    int advance = m_pitchX / 2;
    if ((m_status & MLTEXT_STATUS_PROPORTIONAL) && m_font)
        advance = int(float(m_font->GetAsciiPropotionalWidth(c)) * m_scaleX);
    WriteCell(CellAt(m_cursorX, m_cursorY), c, uint8_t(m_attribute & 0x1F), advance);
    // Wrapping right after the write keeps m_cursorX below m_width, so the next write has a valid
    // cell.
    if (++m_cursorX >= m_width)
        NewLine();
}

// Writes one 16-bit code as two neighbouring cells, high byte first, the second one flagged. Both
// carry the whole advance, but LineWidth and Draw count it once per pair.
void MlText::PutDouble(unsigned short code, uint8_t flags, int advanceX)
{
    if (!m_cells || m_width < 2)
        return;
    // The two halves must share a line. On the last column the character moves to the next line
    // and that column keeps what it held.
    if (m_cursorX >= m_width - 1)
        NewLine();
    WriteCell(CellAt(m_cursorX, m_cursorY), uint8_t(code >> 8), flags, advanceX);
    WriteCell(CellAt(m_cursorX + 1, m_cursorY), uint8_t(code), uint8_t(flags | MLTEXT_CELL_SECOND), advanceX);
    m_cursorX = int16_t(m_cursorX + 2);
    if (m_cursorX >= m_width)
        NewLine();
}

void MlText::PutWChar(unsigned short code) { PutDouble(code, uint8_t(m_attribute & 0x1F), m_pitchX); }

void MlText::PutUChar(unsigned short code)
{
    PutDouble(code, uint8_t((m_attribute & 0x1F) | MLTEXT_CELL_UNICODE), m_pitchX);
}

void MlText::PutUChar2(unsigned short code)
{
    PutDouble(code, uint8_t((m_attribute & 0x1F) | MLTEXT_CELL_UNICODE), m_pitchX / 2);
}

// Takes one byte at a time, so neither @ codes nor double-byte characters are recognised here,
// unlike in Print.
void MlText::PrintC(char c)
{
    if (c == '\n')
        NewLine();
    else if (c == '\r')
        m_cursorX = 0;
    else
        PutChar(uint8_t(c));
}

// Moves to the start of the next line, scrolling when the cursor is on the last one. Either way
// the line entered takes over the current indent and margin.
void MlText::NewLine()
{
    if (!m_cells)
        return;
    m_cursorX = 0;
    if (m_cursorY + 1 < m_lines) {
        ++m_cursorY;
        EnterLine((m_top + m_cursorY) % m_lines);
        return;
    }
    // Scroll: the top ring row is wiped and becomes the last line.
    MlTextCell* row = &m_cells[m_top * m_width];
    for (int x = 0; x < m_width; ++x) {
        row[x].code = 0;
        row[x].flags = 0;
        row[x].color = 0xFFFFFFFF;
        row[x].scaleX = m_scaleX;
        row[x].scaleY = m_scaleY;
        row[x].offsetX = m_offsetX;
        row[x].offsetY = m_offsetY;
        // The wiped cells get the current advances because Draw moves the pen over empty cells
        // too.
        row[x].advanceX = m_pitchX;
        row[x].advanceY = m_pitchY;
    }
    const int old = m_top;
    m_top = int16_t((m_top + 1) % m_lines);
    m_cursorY = int16_t(m_lines - 1);
    EnterLine(old);
}

void MlText::Clear()
{
    if (!m_cells)
        return;
    // Advances and scales stay: a later jump over unwritten cells moves by them.
    for (int i = 0; i < m_width * m_lines; ++i) {
        m_cells[i].code = 0;
        m_cells[i].flags = 0;
        m_cells[i].offsetX = m_offsetX;
        m_cells[i].offsetY = m_offsetY;
        m_cells[i].color = 0xFFFFFFFF;
    }
    m_cursorX = 0;
    m_cursorY = 0;
    EnterLine(m_top);
}

void MlText::Color(unsigned int index)
{
    // Other indexes leave the colour unchanged, including negative numbers from @c, which arrive
    // here as huge unsigned values.
    if (index < 16)
        m_color = vtx_pal[index];
}

// Pulls the position into the block in place and returns 0 if it had to: in a block 40 wide, x =
// 45 becomes 39. Without cells both become 0.
int MlText::CheckRegion(int& x, int& y) const
{
    if (!m_cells) {
        x = 0;
        y = 0;
        return 0;
    }
    int ok = 1;
    if (x < 0 || x > m_width - 1) {
        x = x < 0 ? 0 : m_width - 1;
        ok = 0;
    }
    if (y < 0 || y > m_lines - 1) {
        y = y < 0 ? 0 : m_lines - 1;
        ok = 0;
    }
    return ok;
}

// The clamped values fit in 16 bits, as the constructor limits both counts to 32767. The line
// jumped to keeps the indent and margin already in its record.
void MlText::To(int x, int y)
{
    CheckRegion(x, y);
    m_cursorX = int16_t(x);
    m_cursorY = int16_t(y);
}

void MlText::StepTo(int dx, int dy)
{
    // Computed wide so that a saturated step cannot wrap.
    const long long x = (long long)m_cursorX + dx, y = (long long)m_cursorY + dy;
    To(int(x < INT_MIN ? INT_MIN : x > INT_MAX ? INT_MAX : x), int(y < INT_MIN ? INT_MIN : y > INT_MAX ? INT_MAX : y));
}

void MlText::SetFontSize(unsigned int w, unsigned int h)
{
    if (!m_font)
        return;
    m_charW = uint16_t(w);
    m_charH = uint16_t(h);
    // A font without cells yet (its set still to be loaded) keeps scale 1.
    const int cw = FontCellWidth(), ch = FontCellHeight();
    // A size of 12 by 24 on a 24 by 24 cell gives scales 0.5 and 1. The pitch is not touched, so
    // fixed spacing has to be changed separately.
    m_scaleX = cw ? float(w) / float(cw) : 1.0f;
    m_scaleY = ch ? float(h) / float(ch) : 1.0f;
}

void MlText::SetLineMargin(int x, int y)
{
    m_marginX = Clamp16(x);
    m_marginY = Clamp16(y);
    // The current line was entered with the old margin, so its record is updated as well; earlier
    // lines keep theirs.
    if (MlTextLine* line = LineAt(m_cursorY)) {
        line->marginX = m_marginX;
        line->marginY = m_marginY;
    }
}

void MlText::SetLineIndent(int x, int y)
{
    m_indentX = Clamp16(x);
    m_indentY = Clamp16(y);
    if (MlTextLine* line = LineAt(m_cursorY)) {
        line->indentX = m_indentX;
        line->indentY = m_indentY;
    }
}

// Recolours a rectangle of cells already written, all or nothing. In a block 40 wide, x = 38 with
// w = 2 ends at 40 and is accepted, while w = 3 changes nothing and returns 0.
int MlText::VertexColor(int x, int y, int w, int h, unsigned int color)
{
    if (!m_cells)
        return 0;
    const long long x1 = (long long)x + w, y1 = (long long)y + h;
    if (x < 0 || x > m_width || y < 0 || y > m_lines || x1 < 0 || x1 > m_width || y1 < 0 || y1 > m_lines)
        return 0;
    for (int j = y; j < y1; ++j)
        for (int i = x; i < x1; ++i)
            CellAt(i, j)->color = color;
    return 1;
}

// Adds up the advances to the first cell never written. A printed space has code 32 and counts. At
// pitch 24 without proportional widths, one single-byte and one double-byte character give 12 + 24
// = 36.
int MlText::LineWidth(int y) const
{
    int sum = 0;
    for (int x = 0; x < m_width; ++x) {
        const MlTextCell* c = CellAt(x, y);
        if (!c || (c->code == 0 && c->flags == 0))
            break;
        // A 16-bit code below 256 has 0 in its first cell, so the unicode flag must keep that cell
        // in the sum.
        if (!(c->flags & MLTEXT_CELL_SECOND) && (c->code != 0 || (c->flags & MLTEXT_CELL_UNICODE)))
            sum += c->advanceX;
    }
    return sum;
}

void MlText::Centering(int width, int)
{
    if (!m_cells)
        return;
    // Only lines down to the cursor are centred. A line of 36 in a width of 640 gets indent 302,
    // and a line wider than the width gets a negative one.
    for (int y = 0; y <= m_cursorY; ++y)
        LineAt(y)->indentX = Clamp16(((long long)width - LineWidth(y)) / 2);
}

// Sets the indent of each line down to the cursor and returns how many were set. m_indentX stays,
// so lines entered later start from the old indent.
int MlText::AlignAll(MLTEXT_ALIGN align, int width)
{
    if (!m_cells || align < MLTEXT_ALIGN_LEFT || align > MLTEXT_ALIGN_RIGHT)
        return 0;
    int done = 0;
    for (int y = 0; y <= m_cursorY; ++y, ++done) {
        const long long rest = (long long)width - LineWidth(y);
        LineAt(y)->indentX = Clamp16(align == MLTEXT_ALIGN_LEFT ? 0 : align == MLTEXT_ALIGN_CENTER ? rest / 2 : rest);
    }
    return done;
}

int MlText::AlignLine(MLTEXT_ALIGN align, int width)
{
    if (!m_cells || m_cursorY == 0)
        return 0;
    // Aligns the line above the cursor, so it is meant to be called once a line feed has ended
    // that line. On the first line there is none, and the result is 0.
    MlTextLine* line = LineAt(m_cursorY - 1);
    const long long rest = (long long)width - LineWidth(m_cursorY - 1);
    if (align == MLTEXT_ALIGN_LEFT)
        line->indentX = 0;
    else if (align == MLTEXT_ALIGN_CENTER)
        line->indentX = Clamp16(rest / 2);
    else if (align == MLTEXT_ALIGN_RIGHT)
        line->indentX = Clamp16(rest);
    return line->indentX;
}

// ---- Printing and measuring ----

// Walks a string of 8- or 16-bit units, either printing into the block or, with a
// measure, only counting what would be printed. Every step that skips a unit stops
// at the terminator, so a code cut short by the string's end ends the walk there.
template <typename Unit> struct MlTextPrinter {
    MlText* text;
    const Unit* p;
    // When set, codes are still parsed so that the walk skips them, but nothing in text is
    // changed. The const measuring methods depend on this for their const_cast.
    bool measure;
    // Counted in characters, not cells or pixels: a double-byte character adds 1.
    int column = 0, widest = 0, feeds = 0;

    unsigned Peek() const { return unsigned(*p); }
    unsigned Take() { return unsigned(*p++); }
    void SkipOne()
    {
        if (*p)
            ++p;
    }
    static unsigned Lower(unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

    // Saturates in the 16 bits every decimal destination holds.
    int Decimal()
    {
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            ++p;
        }
        long long v = 0;
        bool digit = false;
        while (Peek() >= '0' && Peek() <= '9') {
            v = v * 10 + (Take() - '0');
            // The limit is 32768 rather than 32767 so that -32768 can be reached; a positive
            // result is cut at the return. "-40000" gives -32768 and "40000" gives 32767.
            if (v > 32768)
                v = 32768;
            digit = true;
        }
        // One colon after the digits belongs to the code and lets a digit follow as text: "@c5:7"
        // selects colour 5 and prints 7.
        if (digit && Peek() == ':')
            ++p;
        v = negative ? -v : v;
        return v > 32767 ? 32767 : int(v);
    }

    uint32_t Hex()
    {
        unsigned long long v = 0;
        bool digit = false;
        for (;;) {
            const unsigned c = Peek();
            unsigned d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            ++p;
            v = v * 16 + d;
            // Clamped at each digit, so a long run of digits cannot overflow the 64-bit value.
            if (v > 0xFFFFFFFFull)
                v = 0xFFFFFFFFull;
            digit = true;
        }
        if (digit && Peek() == ':')
            ++p;
        return uint32_t(v);
    }

    void Pair(int* a, int* b)
    {
        *a = Decimal();
        *b = 0;
        if (Peek() == ',') {
            ++p;
            *b = Decimal();
        }
    }

    void CountChar() { ++column; }
    void Feed()
    {
        if (column > widest)
            widest = column;
        column = 0;
        ++feeds;
    }

    // A character of the string that is not a code (escape and line ends handled).
    void Character(unsigned c);

    // After the escape. Returns false when the string ended inside the code.
    bool Code()
    {
        const unsigned c = Lower(Peek());
        if (c == 0)
            return false;
        int a, b, w, h;
        switch (c) {
        case kEscape:
            ++p;
            Character(kEscape);
            return true;
        case 'c':
            ++p;
            a = Decimal();
            if (!measure)
                text->Color(unsigned(a));
            return true;
        case 'f':
        case 'l': {
            // Reading p[1] stays inside the string: p[0] is not the terminator, so p[1] is at
            // worst the terminator itself.
            const unsigned second = Lower(unsigned(p[1]));
            const bool known = c == 'f' ? (second == 's' || second == 'i' || second == 'm')
                                        : (second == 'i' || second == 'm');
            ++p;
            if (!known)
                return true; // the escape and the first letter are dropped
            ++p;
            Pair(&a, &b);
            if (measure)
                return true;
            if (c == 'f' && second == 's')
                text->SetFontSize(unsigned(a), unsigned(b));
            else if (c == 'f' && second == 'i') {
                text->m_offsetX = int16_t(a);
                text->m_offsetY = int16_t(b);
            } else if (c == 'f') {
                text->m_pitchX = int16_t(a);
                text->m_pitchY = int16_t(b);
            } else if (second == 'i')
                text->SetLineIndent(a, b);
            else
                text->SetLineMargin(a, b);
            return true;
        }
        case 's':
        case 't':
            ++p;
            Pair(&a, &b);
            if (!measure) {
                if (c == 's')
                    text->StepTo(a, b);
                else
                    text->To(a, b);
            }
            return true;
        case 'u': {
            ++p;
            // Hex takes as many hex digits as follow, so a colon is needed before text that starts
            // with one: "@u3042:A" prints the code 0x3042 and then A.
            const uint32_t v = Hex();
            if (measure)
                CountChar();
            else
                text->PutUChar(uint16_t(v > 0xFFFF ? 0xFFFF : v));
            return true;
        }
        case 'v': {
            ++p;
            const uint32_t v = Hex();
            if (!measure)
                text->m_color = v;
            return true;
        }
        case 'w': {
            ++p;
            Pair(&a, &b);
            // Steps over the separator between the pairs, as in "@w0,1,4,1,FF0000FF:". It should
            // not be a colon, since Decimal has already consumed one and this would then eat the
            // next digit.
            SkipOne();
            Pair(&w, &h);
            SkipOne();
            const uint32_t v = Hex();
            if (!measure)
                text->VertexColor(a, b, w, h, v);
            return true;
        }
        case 'x':
            ++p;
            if (!measure)
                text->Clear();
            return true;
        default:
            return true; // the escape is dropped; the letter prints as text
        }
    }

    void Run()
    {
        while (unsigned c = Peek()) {
            if (c == '\n') {
                ++p;
                if (measure)
                    Feed();
                else
                    text->NewLine();
            } else if (c == '\r') {
                ++p;
                if (!measure)
                    text->m_cursorX = 0;
            } else if (c == kEscape) {
                ++p;
                if (!Code())
                    break;
            } else {
                ++p;
                Character(c);
            }
        }
        // The last line has no feed to record it. "ab\ncde" stores 2 at the feed and 3 here,
        // giving width 3 and one feed.
        if (measure && column > widest)
            widest = column;
    }
};

template <> void MlTextPrinter<char>::Character(unsigned c)
{
    // Where char is signed, bytes from 0x80 up arrive sign-extended; without the mask the lead
    // byte test would miss them.
    c &= 0xFF;
    if (!(text->m_status & MLTEXT_STATUS_EXTENDED) && IsLeadByte(c)) {
        const unsigned trail = uint8_t(Peek());
        if (trail == 0)
            return; // a lead byte cut by the end of the string is dropped
        // The second byte is consumed here so that Run never sees it. A Shift-JIS second byte can
        // be 0x40, which would otherwise start an @ code.
        ++p;
        if (measure)
            CountChar();
        else
            text->PutWChar(uint16_t(c << 8 | trail));
        return;
    }
    if (measure)
        CountChar();
    else
        text->PutChar(uint8_t(c));
}

template <> void MlTextPrinter<unsigned short>::Character(unsigned c)
{
    if (measure) {
        CountChar();
        return;
    }
    // Codes 32 to 255 are printed from the font's ASCII set when it has one, and otherwise as
    // 16-bit characters at half the pitch. All others take the full pitch.
    if (c < 32 || c > 255)
        text->PutUChar(uint16_t(c));
    else if (text->m_font && text->m_font->IsAsciiFontData())
        text->PutChar(uint8_t(c));
    else
        text->PutUChar2(uint16_t(c));
}

void MlText::Print(const char* s)
{
    if (!m_cells || !s)
        return;
    MlTextPrinter<char> printer{this, s, false};
    printer.Run();
}

void MlText::Print(const unsigned short* s)
{
    // The string must start with the byte order mark 0xFEFF, which is skipped. Without it nothing
    // is printed.
    if (!m_cells || !s || s[0] != 0xFEFF || s[1] == 0)
        return;
    MlTextPrinter<unsigned short> printer{this, s + 1, false};
    printer.Run();
}

// Gives the widest line in characters and the number of line feeds, so a string without a feed has
// height 0. Wrapping at the block's edge and cursor codes are not taken into account. Either
// pointer may be null.
void MlText::GetWidthHeight(const char* s, int* width, int* height) const
{
    int w = 0, h = 0;
    if (m_cells && s) {
        MlTextPrinter<char> m{const_cast<MlText*>(this), s, true};
        m.Run();
        w = m.widest;
        h = m.feeds;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void MlText::GetWidthHeight(const unsigned short* s, int* width, int* height) const
{
    int w = 0, h = 0;
    if (m_cells && s && s[0] == 0xFEFF) {
        MlTextPrinter<unsigned short> m{const_cast<MlText*>(this), s + 1, true};
        m.Run();
        w = m.widest;
        h = m.feeds;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

// ---- Glyph registration and drawing ----

void MlText::Registration()
{
    // Passes the font the codes found in the cells, joining pairs into one: 0x82 and 0xA0 register
    // as 0x82A0. A half whose partner was overwritten by later printing is skipped.
    if (!m_cells || !m_font)
        return;
    const bool extended = (m_status & MLTEXT_STATUS_EXTENDED) != 0;
    for (int y = 0; y < m_lines; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const MlTextCell* c = CellAt(x, y);
            const MlTextCell* next = CellAt(x + 1, y);
            const bool nextSecond = next && (next->flags & MLTEXT_CELL_SECOND);
            if (c->flags & MLTEXT_CELL_SECOND)
                continue;
            if (c->flags & MLTEXT_CELL_UNICODE) {
                if (nextSecond) {
                    m_font->RegUChar(uint16_t(c->code << 8 | next->code));
                    ++x;
                }
                continue;
            }
            if (c->code == 0 && c->flags == 0)
                continue;
            if (extended) {
                m_font->RegWChar(c->code);
            } else if (IsLeadByte(c->code)) {
                if (x < m_width - 1 && nextSecond) {
                    m_font->RegWChar(uint16_t(c->code << 8 | next->code));
                    ++x;
                }
            } else {
                m_font->RegWChar(c->code);
            }
        }
    }
}

void MlText::Draw()
{
    if (!m_cells || !m_font)
        return;
    const bool extended = (m_status & MLTEXT_STATUS_EXTENDED) != 0;
    const unsigned short cellWidth = uint16_t(FontCellWidth());
    m_font->Color(7);
    m_font->StartDraw();
    // Both passes walk the same pen path. The first submits the double-byte glyphs and the second
    // the single-byte ones, so each branch below must advance the pen even when it draws nothing.
    for (int pass = 0; pass < 2; ++pass) {
        float mx = 0, my = 0;
        for (int y = 0; y < m_lines; ++y) {
            const MlTextLine* line = LineAt(y);
            if (y > 0) {
                mx += float(line->marginX);
                my += float(line->marginY);
            }
            float penX = float(line->indentX) + mx, penY = float(line->indentY) + my;
            for (int x = 0; x < m_width; ++x) {
                const MlTextCell* c = CellAt(x, y);
                const MlTextCell* next = CellAt(x + 1, y);
                const bool nextSecond = next && (next->flags & MLTEXT_CELL_SECOND);
                // Empty cells still move the pen, so text placed further right with To or StepTo
                // keeps its distance.
                if (c->code == 0 && !(c->flags & MLTEXT_CELL_UNICODE)) {
                    penX += float(c->advanceX);
                    penY += float(c->advanceY);
                    continue;
                }
                const float gx = penX + m_posX + float(c->offsetX), gy = penY + m_posY + float(c->offsetY);
                if ((c->flags & MLTEXT_CELL_UNICODE) && !(c->flags & MLTEXT_CELL_SECOND) && nextSecond) {
                    if (pass == 0)
                        m_font->UcodeSetTextureVertexS(uint16_t(c->code << 8 | next->code), 0, cellWidth, gx, gy,
                                                       m_posZ, c->color, c->scaleX, c->scaleY);
                    // Going on from the second half makes the pen advance once for the pair, by
                    // the advance stored there, and keeps the loop from visiting that half again.
                    c = next;
                    ++x;
                } else if (c->flags & (MLTEXT_CELL_UNICODE | MLTEXT_CELL_SECOND)) {
                    // A half of a double-byte character met alone draws nothing.
                } else if (extended) {
                    if (pass == 1)
                        m_font->AsciiSetTextureVertexS(c->code, gx, gy, m_posZ, c->color, c->scaleX, c->scaleY);
                } else if (IsLeadByte(c->code)) {
                    if (x < m_width - 1 && nextSecond) {
                        if (pass == 0)
                            m_font->SjisSetTextureVertexS(uint16_t(c->code << 8 | next->code), 0, cellWidth, gx, gy,
                                                          m_posZ, c->color, c->scaleX, c->scaleY);
                        c = next;
                        ++x;
                    }
                } else if (pass == 1) {
                    m_font->AsciiSetTextureVertexS(c->code, gx, gy, m_posZ, c->color, c->scaleX, c->scaleY);
                }
                penX += float(c->advanceX);
                penY += float(c->advanceY);
            }
        }
    }
    m_font->EndDraw();
}
