/*
 * Implements operations on zero-terminated text for two unit widths, char and IzChar16. Templates
 * in the unnamed namespace do the looping, and most public overloads forward to them, adding the
 * few differences between widths and the handling of counts below one. Lengths and counts are in
 * units, not characters, so a multi-byte character or a surrogate pair counts as several. Copying
 * and appending take no destination capacity, so the caller must provide the room. Tokenising
 * keeps its position between calls in one static pointer per width.
 */
#include "system/IzString.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

// Both widths share one body; the few places where they differ say so.
namespace {

// Going through the unsigned type of the same width stops sign extension where char is signed:
// byte 0xE9 becomes 233, not a huge unsigned value, so high bytes order after ASCII.
template <typename T> unsigned Unit(T c) { return static_cast<unsigned>(static_cast<std::make_unsigned_t<T>>(c)); }

// Folds ASCII letters only; 'Q' (81) becomes 113, and accented or other non-ASCII letters keep
// their value.
template <typename T> unsigned Fold(T c)
{
    unsigned u = Unit(c);
    return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
}

template <typename T> int Len(const T* s)
{
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

template <typename T> T* Cpy(T* d, const T* s)
{
    int i = 0;
    // The test runs after the copy, so the terminator is copied too, and an empty source still
    // writes one unit.
    do
        d[i] = s[i];
    while (s[i++]);
    return d;
}

// Always fills exactly n units. With n = 5, "ab" gives a, b and three zeros; with n = 2, "abc"
// gives a, b and no terminator, so the caller must add one.
template <typename T> T* NCpy(T* d, const T* s, int n)
{
    int i = 0;
    for (; i < n && s[i]; ++i)
        d[i] = s[i];
    for (; i < n; ++i)
        d[i] = 0;
    return d;
}

template <typename T> T* NCat(T* d, const T* s, int n)
{
    T* p = d + Len(d);
    int i = 0;
    for (; i < n && s[i]; ++i)
        p[i] = s[i];
    // The terminator comes on top of the n units: appending "cdef" to "ab" with n = 2 gives "abcd"
    // and needs five units of room.
    p[i] = 0;
    return d;
}

// The first differing pair over at most n units (n < 0: unbounded), folded or not.
template <typename T, bool fold> void FirstDifference(const T* a, const T* b, int n, unsigned& ua, unsigned& ub)
{
    ua = ub = 0;
    for (int i = 0; n < 0 || i < n; ++i) {
        ua = fold ? Fold(a[i]) : Unit(a[i]);
        ub = fold ? Fold(b[i]) : Unit(b[i]);
        // Stopping at a shared zero keeps both reads inside the strings; if only one string ends,
        // its zero already differs from the other's unit.
        if (ua != ub || ua == 0)
            return;
    }
    // Reached when n units matched without a terminator; the zero pair makes Difference return 0.
    ua = ub = 0;
}

template <typename T, bool fold> int Difference(const T* a, const T* b, int n)
{
    unsigned ua, ub;
    FirstDifference<T, fold>(a, b, n, ua, ub);
    return int(ua) - int(ub);
}

template <typename T> T* Case(T* s, unsigned from, unsigned to)
{
    for (T* p = s; *p; ++p) {
        unsigned u = Unit(*p);
        // Both alphabets are contiguous runs of 26, so one range test serves either direction.
        if (u >= from && u <= from + 25)
            *p = T(u - from + to);
    }
    return s;
}

template <typename T> T* Chr(const T* s, int c)
{
    const T unit = T(c);
    for (;; ++s) {
        // Matching before the end test lets a search for 0 return the terminator's address.
        if (*s == unit)
            return const_cast<T*>(s);
        if (!*s)
            return nullptr;
    }
}

template <typename T> T* RChr(const T* s, int c)
{
    const T unit = T(c);
    const T* found = nullptr;
    for (;; ++s) {
        if (*s == unit)
            found = s;
        if (!*s)
            return const_cast<T*>(found);
    }
}

// The set's own terminator is never compared, so a zero unit is never a member.
template <typename T> bool InSet(T c, const T* set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

template <typename T> T* Str(const T* s, const T* pat)
{
    if (!*pat)
        return const_cast<T*>(s);
    for (; *s; ++s) {
        int i = 0;
        // No separate end test on s is needed: its terminator cannot equal a nonzero pattern unit,
        // so the match stops there.
        while (pat[i] && s[i] == pat[i])
            ++i;
        if (!pat[i])
            return const_cast<T*>(s);
    }
    return nullptr;
}

template <typename T> T* PBrk(const T* s, const T* set)
{
    for (; *s; ++s)
        if (InSet(*s, set))
            return const_cast<T*>(s);
    return nullptr;
}

template <typename T> int Spn(const T* s, const T* set, bool inside)
{
    int n = 0;
    // The zero test is needed when inside is false, since the terminator is in no set and the scan
    // would otherwise run past it.
    while (s[n] && InSet(s[n], set) == inside)
        ++n;
    return n;
}

// Non-null s starts a scan and null continues it from pos. The text is modified: "a,,b" split at
// "," yields "a", then "b", then null, because runs of delimiters are skipped and empty tokens
// never appear.
template <typename T> T* Tok(T* s, const T* delims, T*& pos)
{
    if (s)
        pos = s;
    if (!pos)
        return nullptr;
    T* p = pos;
    while (*p && InSet(*p, delims))
        ++p;
    if (!*p) {
        // A null position marks the scan as finished, so further calls with null text keep
        // returning null.
        pos = nullptr;
        return nullptr;
    }
    T* token = p;
    while (*p && !InSet(*p, delims))
        ++p;
    if (*p) {
        *p = 0;
        pos = p + 1;
    } else {
        pos = nullptr;
    }
    return token;
}

// Overwrites existing units only and leaves the terminator in place, so the length stays the same
// for a nonzero c. A negative n means no limit.
template <typename T> T* NSet(T* s, int c, int n)
{
    for (int i = 0; (n < 0 || i < n) && s[i]; ++i)
        s[i] = T(c);
    return s;
}

template <typename T> T* Rev(T* s)
{
    int n = Len(s);
    // For empty text j starts at -1 and nothing is swapped.
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        T t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
    return s;
}

// Shared by every caller of the same width, so starting a second scan drops the first one's
// position; nested or concurrent scans interfere.
char* s_tok8;
IzChar16* s_tok16;

} // namespace

int IzStringLen(const char* text) { return Len(text); }
int IzStringLen(const IzChar16* text) { return Len(text); }
int IzStringSize(const char* text) { return Len(text) + 1; }
// Size is in bytes with the terminator: "abc" gives 8 here and 4 for char.
int IzStringSize(const IzChar16* text) { return (Len(text) + 1) * 2; }

char* IzStringCpy(char* dst, const char* src) { return Cpy(dst, src); }
IzChar16* IzStringCpy(IzChar16* dst, const IzChar16* src) { return Cpy(dst, src); }
char* IzStringNCpy(char* dst, const char* src, int n) { return NCpy(dst, src, n); }
IzChar16* IzStringNCpy(IzChar16* dst, const IzChar16* src, int n) { return NCpy(dst, src, n); }
char* IzStringCat(char* dst, const char* src) { return Cpy(dst + Len(dst), src), dst; }
IzChar16* IzStringCat(IzChar16* dst, const IzChar16* src) { return Cpy(dst + Len(dst), src), dst; }
char* IzStringNCat(char* dst, const char* src, int n) { return NCat(dst, src, n); }
IzChar16* IzStringNCat(IzChar16* dst, const IzChar16* src, int n) { return NCat(dst, src, n); }

int IzStringCmp(const char* a, const char* b)
{
    int d = Difference<char, false>(a, b, -1);
    // Reduced to -1, 0 or 1, while the IzChar16 overload returns the raw unit difference; callers
    // of that one should test only the sign.
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}
int IzStringCmp(const IzChar16* a, const IzChar16* b) { return Difference<IzChar16, false>(a, b, -1); }
// The guard also keeps a negative n from turning into a huge size_t.
int IzStringNCmp(const char* a, const char* b, int n) { return n <= 0 ? 0 : strncmp(a, b, size_t(n)); }
int IzStringNCmp(const IzChar16* a, const IzChar16* b, int n) { return n <= 0 ? 0 : Difference<IzChar16, false>(a, b, n); }
int IzStringICmp(const char* a, const char* b) { return Difference<char, true>(a, b, -1); }
int IzStringICmp(const IzChar16* a, const IzChar16* b) { return Difference<IzChar16, true>(a, b, -1); }
// Without the guard a negative n would reach FirstDifference, where it means unbounded.
int IzStringNICmp(const char* a, const char* b, int n) { return n <= 0 ? 0 : Difference<char, true>(a, b, n); }
int IzStringNICmp(const IzChar16* a, const IzChar16* b, int n) { return n <= 0 ? 0 : Difference<IzChar16, true>(a, b, n); }

char* IzStringLwr(char* text) { return Case(text, 'A', 'a'); }
IzChar16* IzStringLwr(IzChar16* text) { return Case(text, 'A', 'a'); }
char* IzStringUpr(char* text) { return Case(text, 'a', 'A'); }
IzChar16* IzStringUpr(IzChar16* text) { return Case(text, 'a', 'A'); }

char* IzStringChr(const char* text, int unit) { return Chr(text, unit); }
IzChar16* IzStringChr(const IzChar16* text, int unit) { return Chr(text, unit); }
char* IzStringRChr(const char* text, int unit) { return RChr(text, unit); }
IzChar16* IzStringRChr(const IzChar16* text, int unit) { return RChr(text, unit); }
char* IzStringStr(const char* text, const char* pattern) { return Str(text, pattern); }
IzChar16* IzStringStr(const IzChar16* text, const IzChar16* pattern)
{
    // Unlike the char overload, which returns the text itself for an empty pattern, this one
    // returns null.
    return (!*text || !*pattern) ? nullptr : Str(text, pattern);
}
char* IzStringPBrk(const char* text, const char* set) { return PBrk(text, set); }
IzChar16* IzStringPBrk(const IzChar16* text, const IzChar16* set) { return PBrk(text, set); }
int IzStringSpn(const char* text, const char* set) { return Spn(text, set, true); }
int IzStringSpn(const IzChar16* text, const IzChar16* set) { return Spn(text, set, true); }
int IzStringCSpn(const char* text, const char* set) { return Spn(text, set, false); }
int IzStringCSpn(const IzChar16* text, const IzChar16* set) { return Spn(text, set, false); }
char* IzStringSpnp(const char* text, const char* set)
{
    const char* p = text + Spn(text, set, true);
    // Null means every unit was in the set, which includes empty text.
    return *p ? const_cast<char*>(p) : nullptr;
}
IzChar16* IzStringSpnp(const IzChar16* text, const IzChar16* set)
{
    const IzChar16* p = text + Spn(text, set, true);
    return *p ? const_cast<IzChar16*>(p) : nullptr;
}
char* IzStringTok(char* text, const char* delimiters) { return Tok(text, delimiters, s_tok8); }
IzChar16* IzStringTok(IzChar16* text, const IzChar16* delimiters) { return Tok(text, delimiters, s_tok16); }
char* IzStringSet(char* text, int unit) { return NSet(text, unit, -1); }
IzChar16* IzStringSet(IzChar16* text, int unit) { return NSet(text, unit, -1); }
// Clamped because NSet would take a negative n as no limit; here it changes nothing.
char* IzStringNSet(char* text, int unit, int n) { return NSet(text, unit, n < 0 ? 0 : n); }
IzChar16* IzStringNSet(IzChar16* text, int unit, int n) { return NSet(text, unit, n < 0 ? 0 : n); }
char* IzStringRev(char* text) { return Rev(text); }
IzChar16* IzStringRev(IzChar16* text) { return Rev(text); }

int IzStringFormatV(char* buffer, unsigned int size, const char* format, va_list args)
{
    if (!buffer || !size || !format)
        return 0;
    int n = vsnprintf(buffer, size, format, args);
    // On truncation this is the length the full text needed, not what was stored: "hello" into
    // size 4 stores "hel" and returns 5. A result of size or more therefore means the text was
    // cut.
    return n < 0 ? 0 : n;
}

int IzStringFormat(char* buffer, unsigned int size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = IzStringFormatV(buffer, size, format, args);
    va_end(args);
    return n;
}

// A UTF-16 mark in either byte order; the data need not be aligned.
static bool HasUtf16Mark(const void* data, int bytes)
{
    if (!data || bytes < 2)
        return false;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Assembled low byte first whatever the host's byte order: bytes FF FE give 0xFEFF, and FE FF
    // give 0xFFFE.
    unsigned unit = unsigned(p[0]) | unsigned(p[1]) << 8;
    return unit == 0xFEFF || unit == 0xFFFE;
}

// The result is the number of bytes to step over, 0 when there is no mark.
int IzStringSkipBOM(const void* data, int bytes) { return HasUtf16Mark(data, bytes) ? 2 : 0; }
int IzStringCheckSJIS_UTF(const void* data, int bytes) { return HasUtf16Mark(data, bytes) ? 1 : 0; }
int IzStringCheckUTFEndian(const void*, int) { return -1; }
