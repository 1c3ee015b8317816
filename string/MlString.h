// Reference-counted copy-on-write 8-bit string whose character operations
// understand Shift-JIS double-byte characters.
//
// Copies share one value block and raise its count; every modifying operation first
// makes the value its own. Positions are byte positions, but searches step by
// characters, so a match never starts on the second byte of a double-byte character.
#pragma once

#include <cstdarg>
#include <cstdint>

// Lead bytes of a Shift-JIS double-byte character.
inline bool MlStringIsSJISLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

class MlString {
public:
    // One block from IzHeapAlloc: the header, then the text and its terminator.
    struct MlStringValue {
        int32_t capacity; // bytes available for the text and its terminator
        int32_t length;
        int32_t count;    // references
        char text[4];     // capacity bytes in truth
    };
    static_assert(sizeof(MlStringValue) == 16, "value header is three words before the text");

    // What readers of an empty string (no value) see.
    static const char _NULL_VALUE[1];

    MlString() : m_value(nullptr) {}
    MlString(const char* text);
    MlString(const char* text, int length);
    MlString(const MlString& other);
    MlString(MlString&& other) noexcept : m_value(other.m_value) { other.m_value = nullptr; }
    ~MlString();

    MlString& operator=(const MlString& other);
    MlString& operator=(MlString&& other) noexcept;
    MlString& operator=(const char* text);

    const char* GetText() const { return m_value ? m_value->text : _NULL_VALUE; }
    operator const char*() const { return GetText(); }
    int GetLength() const { return m_value ? m_value->length : 0; }
    bool IsEmpty() const { return GetLength() == 0; }
    // References to the shared value (0 for the empty string without a value).
    int GetReferenceCount() const { return m_value ? m_value->count : 0; }
    char operator[](int pos) const { return GetText()[pos]; }

    // n copies of ch.
    MlString& Assign(int n, char ch);
    MlString& Assign(const char* text);
    MlString& Assign(const char* text, int length);
    MlString& Append(int n, char ch);
    MlString& Append(const char* text);
    MlString& Append(const char* text, int length);
    MlString& operator+=(const MlString& other) { return Append(other.GetText(), other.GetLength()); }
    MlString& operator+=(const char* text) { return Append(text); }
    void Empty();

    friend MlString operator+(const MlString& a, const MlString& b);
    friend MlString operator+(const MlString& a, const char* b);
    friend MlString operator+(const char* a, const MlString& b);
    bool operator==(const MlString& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const MlString& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }

    // The first (last) n bytes, or the whole string when n is not smaller than the
    // length.
    MlString Left(int n) const;
    MlString Right(int n) const;
    // count bytes from start, count clamped to the bytes after start.
    MlString Middle(int start, int count) const;

    // First character position at or after the byte position start where the
    // character or the text begins; -1 when none.
    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    // The last such position.
    int ReverseFind(char ch) const;
    int ReverseFind(const char* text) const;

    // Formatted text replaces (extends) the string.
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int FormatV(const char* format, va_list args);
    int AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int AppendFormatV(const char* format, va_list args);

    // Single-byte A-Z and a-z only; double-byte characters stay.
    MlString& MakeLower();
    MlString& MakeUpper();
    // Not supported: prints a message and changes nothing.
    MlString& MakeSJIS();

private:
    // Makes the value this string's own with room for length bytes and a
    // terminator, keeping the first keep bytes of the text; returns the text.
    char* _prepare(int length, int keep);
    void _release();

    MlStringValue* m_value;
};

// Byte length of the character starting at text (0 at the terminator): 2 for a
// Shift-JIS lead byte followed by a byte that is not the terminator.
int MlStringCharWidth(const char* text);
