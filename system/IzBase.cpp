/*
 * Gives library objects their tag, status word and tagged printing. The print methods write a head
 * built from the tag, then pass their arguments to one shared formatter that ends the line.
 */
#include "system/IzBase.h"

#include <cstdarg>
#include <cstdio>

int IzBase::_iz_object_number;

IzBase::IzBase() : m_tag(IZ_TAG_BASE), m_status(0), m_reserved{0, 0} {}

IzBase::~IzBase()
{
    // The store must survive the end of the object's lifetime: its whole point is
    // what a stale pointer reads afterwards.
    *static_cast<volatile uint32_t*>(&m_tag) = IZ_TAG_DEAD;
}

int IzBase::GetObjectNumber() { return _iz_object_number; }

// "TAG)/" from the tag word, the first letter in the lowest byte.
static void FormatTag(char* out, uint32_t tag)
{
    // Tag 0x45534142 yields the bytes 42 41 53 45, "BASE". The output takes seven bytes with the
    // terminator.
    for (int i = 0; i < 4; ++i)
        out[i] = char((tag >> (8 * i)) & 0xFF);
    out[4] = ')';
    out[5] = '/';
    out[6] = '\0';
}

static void PrintObjectText(const char* format, va_list args)
{
    char text[IZ_ERROR_OBJECT_PRINT_BUFFER];
    // Longer text is cut to the buffer; the newline is printed separately, so it survives the cut.
    vsnprintf(text, sizeof text, format, args);
    _izLogPrintLow(text);
    _izLogPrintLow("\n");
}

void IzBase::LogPrint(const char* format, ...)
{
    // Exactly full: the parenthesis plus FormatTag's seven bytes.
    char tag[8];
    tag[0] = '(';
    FormatTag(tag + 1, m_tag);
    _izLogPrintLow(tag);
    va_list args;
    va_start(args, format);
    PrintObjectText(format, args);
    va_end(args);
}

static void PrintObjectErrorHead(uint32_t tag_word, const int* code)
{
    char piece[IZ_ERROR_MESSAGE_BUFFER];
    // The location text supplies the parenthesis that opens the tag. Each piece is printed before
    // the buffer is reused.
    _izErrorFormatLocation(piece, IzErrorGetPC(), '(');
    _izLogPrintLow(piece);
    FormatTag(piece, tag_word);
    _izLogPrintLow(piece);
    if (code) {
        _izErrorSetMessage(piece, *code);
        _izLogPrintLow(piece);
    }
}

void IzBase::ErrorPrint(const char* format, ...)
{
    PrintObjectErrorHead(m_tag, nullptr);
    va_list args;
    va_start(args, format);
    PrintObjectText(format, args);
    va_end(args);
}

void IzBase::ErrorPrint(int code, const char* format, ...)
{
    PrintObjectErrorHead(m_tag, &code);
    va_list args;
    va_start(args, format);
    PrintObjectText(format, args);
    va_end(args);
}
