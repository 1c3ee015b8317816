/*
 * Keeps each text in a heap block that several strings may share, and an empty result is usually
 * held as no block at all. The assigning, appending and case-changing methods go through _prepare,
 * which hands back a buffer this string alone owns; they then write the bytes, the terminator and
 * the length themselves. _release gives up one reference and frees the block with the last one.
 * Searches walk the text from its first byte through MlStringCharWidth. When a length is too large
 * or the heap refuses, _prepare returns null before touching the string.
 */
#include "string/MlString.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "system/IzError.h"
#include "system/IzHeap.h"

const char MlString::_NULL_VALUE[1] = {0};

namespace {

// Bytes before the text, 12 here; blocks are sized as header plus capacity, because the capacity
// already counts the declared text bytes.
constexpr int ML_STRING_HEADER = offsetof(MlString::MlStringValue, text);
// Longest text a value may hold; keeps the capacity doubling inside an int.
constexpr int ML_STRING_MAX_LENGTH = 0x3FFFFFFF - ML_STRING_HEADER;
constexpr int ML_STRING_FORMAT_BUFFER = 512;

// The smallest power of two, at least 16, that is larger than length.
int MlStringCapacity(int length)
{
    int capacity = 16;
    // A capacity equal to the length would leave no byte for the terminator: length 15 gives 16,
    // length 16 gives 32.
    while (capacity <= length)
        capacity <<= 1;
    return capacity;
}

bool MlStringInside(const char* p, const char* text, int capacity) { return p >= text && p < text + capacity; }

} // namespace

int MlStringCharWidth(const char* text)
{
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == 0)
        return 0;
    // Without the test of the second byte, a lead byte at the end of the text would count as 2 and
    // carry a scan past the terminator.
    if (MlStringIsSJISLead(c) && text[1] != 0)
        return 2;
    return 1;
}

// The value must be null before Assign runs, since Assign inspects it and may release it.
MlString::MlString(const char* text) : m_value(nullptr) { Assign(text); }

MlString::MlString(const char* text, int length) : m_value(nullptr) { Assign(text, length); }

MlString::MlString(const MlString& other) : m_value(other.m_value)
{
    if (m_value)
        ++m_value->count;
}

MlString::~MlString() { _release(); }

void MlString::_release()
{
    if (m_value && --m_value->count == 0)
        IzHeapFree(m_value, 0);
    m_value = nullptr;
}

MlString& MlString::operator=(const MlString& other)
{
    // Raising the source's count before the release keeps a self-assigned block alive: its count
    // goes 1, 2, 1 instead of reaching 0 and being freed.
    if (other.m_value)
        ++other.m_value->count;
    _release();
    m_value = other.m_value;
    return *this;
}

MlString& MlString::operator=(MlString&& other) noexcept
{
    // On a self-move the release would drop the very value that is about to be taken.
    if (this != &other) {
        _release();
        m_value = other.m_value;
        other.m_value = nullptr;
    }
    return *this;
}

MlString& MlString::operator=(const char* text) { return Assign(text); }

// The caller must set the length after writing, because a reused block still carries its old one.
// The caller also keeps keep within 0..length.
char* MlString::_prepare(int length, int keep)
{
    if (length < 0 || length > ML_STRING_MAX_LENGTH)
        return nullptr;
    // Reuse needs a sole owner and a capacity strictly above length, for the terminator. A shared
    // block is left as it is for its other owners.
    if (m_value && m_value->count == 1 && m_value->capacity > length)
        return m_value->text;
    const int capacity = MlStringCapacity(length);
    MlStringValue* value = static_cast<MlStringValue*>(IzHeapAlloc(unsigned(ML_STRING_HEADER + capacity), 0));
    if (!value)
        return nullptr;
    value->capacity = capacity;
    value->count = 1;
    value->length = 0;
    if (keep > GetLength())
        keep = GetLength();
    if (keep > 0)
        memcpy(value->text, m_value->text, size_t(keep));
    value->text[keep] = 0;
    value->length = keep;
    // The old block goes only now, since the kept bytes were copied out of it.
    _release();
    m_value = value;
    return value->text;
}

void MlString::Empty() { _release(); }

MlString& MlString::Assign(int n, char ch)
{
    if (n <= 0) {
        _release();
        return *this;
    }
    char* text = _prepare(n, 0);
    if (!text)
        return *this;
    memset(text, ch, size_t(n));
    text[n] = 0;
    m_value->length = n;
    return *this;
}

MlString& MlString::Assign(const char* text) { return Assign(text, text ? int(strlen(text)) : 0); }

MlString& MlString::Assign(const char* text, int length)
{
    if (!text || length <= 0) {
        _release();
        return *this;
    }
    if (m_value && MlStringInside(text, m_value->text, m_value->capacity)) {
        // The source lives in the value about to be reused or replaced.
        MlString copy(text, length);
        // Both strings share the new block until copy is destroyed, which brings the count back to
        // 1.
        return *this = copy;
    }
    char* out = _prepare(length, 0);
    if (!out)
        return *this;
    memcpy(out, text, size_t(length));
    out[length] = 0;
    m_value->length = length;
    return *this;
}

MlString& MlString::Append(int n, char ch)
{
    if (n <= 0)
        return *this;
    const int old = GetLength();
    // Subtracting from the limit avoids overflowing old + n; text that would exceed the limit is
    // not appended at all.
    if (n > ML_STRING_MAX_LENGTH - old)
        return *this;
    char* text = _prepare(old + n, old);
    if (!text)
        return *this;
    memset(text + old, ch, size_t(n));
    text[old + n] = 0;
    m_value->length = old + n;
    return *this;
}

MlString& MlString::Append(const char* text) { return Append(text, text ? int(strlen(text)) : 0); }

MlString& MlString::Append(const char* text, int length)
{
    if (!text || length <= 0)
        return *this;
    // Growing may free the block the source points into, as when a string is appended to itself.
    // The copy has a block of its own, so the nested call takes the plain path.
    if (m_value && MlStringInside(text, m_value->text, m_value->capacity)) {
        MlString copy(text, length);
        return Append(copy.GetText(), copy.GetLength());
    }
    const int old = GetLength();
    if (length > ML_STRING_MAX_LENGTH - old)
        return *this;
    char* out = _prepare(old + length, old);
    if (!out)
        return *this;
    memcpy(out + old, text, size_t(length));
    out[old + length] = 0;
    m_value->length = old + length;
    return *this;
}

MlString operator+(const MlString& a, const MlString& b)
{
    // The result first shares a's value; appending then moves it to its own block, so a stays
    // unchanged.
    MlString result(a);
    result += b;
    return result;
}

MlString operator+(const MlString& a, const char* b)
{
    MlString result(a);
    result += b;
    return result;
}

MlString operator+(const char* a, const MlString& b)
{
    MlString result(a);
    result += b;
    return result;
}

bool MlString::operator==(const MlString& other) const
{
    // Compares by stored length, so zero bytes inside the text count; the overload for plain text
    // stops at the first one.
    return GetLength() == other.GetLength() && memcmp(GetText(), other.GetText(), size_t(GetLength())) == 0;
}

bool MlString::operator==(const char* text) const
{
    if (!text)
        return IsEmpty();
    return strcmp(GetText(), text) == 0;
}

MlString MlString::Left(int n) const
{
    // The whole string is returned as another reference, with no bytes copied. A shorter cut is
    // made by bytes and can split a double-byte character.
    if (n >= GetLength())
        return *this;
    return MlString(GetText(), n);
}

MlString MlString::Right(int n) const
{
    const int length = GetLength();
    if (n >= length)
        return *this;
    if (n <= 0)
        return MlString();
    return MlString(GetText() + length - n, n);
}

MlString MlString::Middle(int start, int count) const
{
    const int length = GetLength();
    if (start < 0)
        start = 0;
    if (start >= length || count <= 0)
        return MlString();
    // For "hello", start 3 and count 10 leave 5 - 3 = 2 bytes, "lo". A negative start becomes 0
    // with count unchanged.
    if (count > length - start)
        count = length - start;
    return MlString(GetText() + start, count);
}

int MlString::Find(char ch, int start) const
{
    const char* text = GetText();
    // The walk begins at 0 even for a later start, because character boundaries are known only
    // from the beginning. In the bytes 83 41 41, a search for 'A' (41) gives 2, not 1.
    for (int pos = 0, width; (width = MlStringCharWidth(text + pos)) != 0; pos += width) {
        if (pos >= start && width == 1 && text[pos] == ch)
            return pos;
    }
    return -1;
}

int MlString::Find(const char* pattern, int start) const
{
    if (!pattern || !*pattern)
        return -1;
    const size_t n = strlen(pattern);
    const char* text = GetText();
    for (int pos = 0, width; (width = MlStringCharWidth(text + pos)) != 0; pos += width) {
        if (pos >= start && strncmp(text + pos, pattern, n) == 0)
            return pos;
    }
    return -1;
}

int MlString::ReverseFind(char ch) const
{
    const char* text = GetText();
    int found = -1;
    // Walks forward and remembers the latest match, for the same boundary reason: '/' in "a/b/c"
    // gives 1, then 3.
    for (int pos = 0, width; (width = MlStringCharWidth(text + pos)) != 0; pos += width) {
        if (width == 1 && text[pos] == ch)
            found = pos;
    }
    return found;
}

int MlString::ReverseFind(const char* pattern) const
{
    if (!pattern || !*pattern)
        return -1;
    const size_t n = strlen(pattern);
    const char* text = GetText();
    int found = -1;
    for (int pos = 0, width; (width = MlStringCharWidth(text + pos)) != 0; pos += width) {
        if (strncmp(text + pos, pattern, n) == 0)
            found = pos;
    }
    return found;
}

// Formats into a stack buffer first and into ever larger heap buffers while the text
// does not fit. The text is appended at keep: 0 replaces, the length extends.
static int MlStringFormatAt(MlString& s, bool append, const char* format, va_list args)
{
    if (!format)
        return -1;
    char local[ML_STRING_FORMAT_BUFFER];
    char* buffer = local;
    int size = ML_STRING_FORMAT_BUFFER;
    int length;
    for (;;) {
        va_list copy;
        // vsnprintf uses up the list it is given, so each attempt needs a fresh copy.
        va_copy(copy, args);
        length = vsnprintf(buffer, size_t(size), format, copy);
        va_end(copy);
        // The returned length leaves out the terminator, so a text of 511 bytes fits the 512-byte
        // buffer and one of 512 does not.
        if (length < 0 || length < size)
            break;
        if (buffer != local)
            IzHeapFree(buffer, 0);
        if (size > ML_STRING_MAX_LENGTH / 2) {
            // The buffer may have just been freed above; null keeps the cleanup at the end from
            // freeing it again.
            buffer = nullptr;
            length = -1;
            break;
        }
        size *= 2;
        buffer = static_cast<char*>(IzHeapAlloc(unsigned(size), 0));
        if (!buffer) {
            length = -1;
            break;
        }
    }
    // The string changes only after formatting is complete, so the arguments may point into its
    // own text. A failed format leaves it alone.
    if (length >= 0) {
        if (append)
            s.Append(buffer, length);
        else
            s.Assign(buffer, length);
    }
    if (buffer && buffer != local)
        IzHeapFree(buffer, 0);
    // Counts the formatted text alone, even when it was appended to a longer string.
    return length;
}

int MlString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = FormatV(format, args);
    va_end(args);
    return n;
}

int MlString::FormatV(const char* format, va_list args) { return MlStringFormatAt(*this, false, format, args); }

int MlString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = AppendFormatV(format, args);
    va_end(args);
    return n;
}

int MlString::AppendFormatV(const char* format, va_list args) { return MlStringFormatAt(*this, true, format, args); }

// Moves single-byte letters from one case range to the other; the bytes of
// double-byte characters stay, even where they look like letters.
static void MlStringChangeCase(char* text, char from, char to)
{
    for (int pos = 0, width; (width = MlStringCharWidth(text + pos)) != 0; pos += width) {
        // Letters keep their distance from the start of the range: 'C' is 2 past 'A' and becomes
        // 'a' + 2, 'c'.
        if (width == 1 && text[pos] >= from && text[pos] <= from + 25)
            text[pos] = char(text[pos] - from + to);
    }
}

MlString& MlString::MakeLower()
{
    const int length = GetLength();
    // Keeping the full length gives this string its own copy before the bytes change in place;
    // m_value is read afterwards because the call may replace it.
    if (length > 0 && _prepare(length, length))
        MlStringChangeCase(m_value->text, 'A', 'a');
    return *this;
}

MlString& MlString::MakeUpper()
{
    const int length = GetLength();
    if (length > 0 && _prepare(length, length))
        MlStringChangeCase(m_value->text, 'a', 'A');
    return *this;
}

MlString& MlString::MakeSJIS()
{
    IzErrorPrint("MlString::MakeSJIS() is not support yet...");
    return *this;
}
