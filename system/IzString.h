// Text in two widths: 8-bit text (char) and 16-bit text (unsigned 16-bit units),
// each ended by a zero unit. Lengths count units, sizes count bytes.
//
// The family mirrors the C string functions; both widths behave alike unless noted.
// Texts are ASCII or Shift-JIS unless a leading 16-bit mark 0xFEFF / 0xFFFE says
// UTF-16.
#pragma once

#include <cstdarg>
#include <cstdint>

typedef unsigned short IzChar16;

// ---------------------------------------------------------------------------
// String family

int IzStringLen(const char* text);
int IzStringLen(const IzChar16* text);
int IzStringSize(const char* text);     // length + 1
int IzStringSize(const IzChar16* text); // (length + 1) * 2

char* IzStringCpy(char* dst, const char* src);
IzChar16* IzStringCpy(IzChar16* dst, const IzChar16* src);
// n units: the source up to its terminator, then zero units up to n; no terminator
// when the source has n or more units.
char* IzStringNCpy(char* dst, const char* src, int n);
IzChar16* IzStringNCpy(IzChar16* dst, const IzChar16* src, int n);
char* IzStringCat(char* dst, const char* src);
IzChar16* IzStringCat(IzChar16* dst, const IzChar16* src);
// At most n units of the source, then a terminator.
char* IzStringNCat(char* dst, const char* src, int n);
IzChar16* IzStringNCat(IzChar16* dst, const IzChar16* src, int n);

// 8-bit: -1, 0 or 1 from the first differing byte (unsigned).
// 16-bit: the difference of the first differing units.
int IzStringCmp(const char* a, const char* b);
int IzStringCmp(const IzChar16* a, const IzChar16* b);
int IzStringNCmp(const char* a, const char* b, int n);
int IzStringNCmp(const IzChar16* a, const IzChar16* b, int n);
// A-Z folded to a-z; the difference of the folded units.
int IzStringICmp(const char* a, const char* b);
int IzStringICmp(const IzChar16* a, const IzChar16* b);
int IzStringNICmp(const char* a, const char* b, int n);
int IzStringNICmp(const IzChar16* a, const IzChar16* b, int n);

char* IzStringLwr(char* text);
IzChar16* IzStringLwr(IzChar16* text);
char* IzStringUpr(char* text);
IzChar16* IzStringUpr(IzChar16* text);

// Searching for 0 finds the terminator.
char* IzStringChr(const char* text, int unit);
IzChar16* IzStringChr(const IzChar16* text, int unit);
char* IzStringRChr(const char* text, int unit);
IzChar16* IzStringRChr(const IzChar16* text, int unit);
// The 16-bit form gives null for an empty text or an empty pattern.
char* IzStringStr(const char* text, const char* pattern);
IzChar16* IzStringStr(const IzChar16* text, const IzChar16* pattern);
char* IzStringPBrk(const char* text, const char* set);
IzChar16* IzStringPBrk(const IzChar16* text, const IzChar16* set);
int IzStringSpn(const char* text, const char* set);
int IzStringSpn(const IzChar16* text, const IzChar16* set);
int IzStringCSpn(const char* text, const char* set);
int IzStringCSpn(const IzChar16* text, const IzChar16* set);
// First unit outside the set; null when there is none or the text is empty.
char* IzStringSpnp(const char* text, const char* set);
IzChar16* IzStringSpnp(const IzChar16* text, const IzChar16* set);
// A non-null text starts a scan, null continues it; each width keeps one scan
// position for the process.
char* IzStringTok(char* text, const char* delimiters);
IzChar16* IzStringTok(IzChar16* text, const IzChar16* delimiters);
char* IzStringSet(char* text, int unit);
IzChar16* IzStringSet(IzChar16* text, int unit);
char* IzStringNSet(char* text, int unit, int n);
IzChar16* IzStringNSet(IzChar16* text, int unit, int n);
char* IzStringRev(char* text);
IzChar16* IzStringRev(IzChar16* text);

// ---------------------------------------------------------------------------
// Formatters

// vsnprintf semantics: at most size - 1 characters and a terminator; returns the
// length of the full text; 0 and nothing written when buffer, size or format is
// missing.
int IzStringFormat(char* buffer, unsigned int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int IzStringFormatV(char* buffer, unsigned int size, const char* format, va_list args);
// The library's own formatter over 16-bit text; size counts units. It writes at
// most size - 1 units and always a terminator, and returns the units written
// (terminator not counted); 0 when an argument is missing.
int IzStringFormat(IzChar16* buffer, unsigned int size, const IzChar16* format, ...);
int IzStringFormatV(IzChar16* buffer, unsigned int size, const IzChar16* format, va_list args);

// ---------------------------------------------------------------------------
// Byte-order marks

int IzStringSkipBOM(const void* data, int bytes);       // 2 after a UTF-16 mark, else 0
int IzStringCheckSJIS_UTF(const void* data, int bytes); // 1 UTF-16, 0 Shift-JIS
int IzStringCheckUTFEndian(const void* data, int bytes); // -1

// ---------------------------------------------------------------------------
// Conversions (16-bit text unless the signature says otherwise)

// Line-break style.
typedef int IZ_STRING_TRAIT_RETURN_CODE;
enum : int {
    IZ_STRING_TRAIT_RETURN_CODE_CR = 0,
    IZ_STRING_TRAIT_RETURN_CODE_LF = 1,
    IZ_STRING_TRAIT_RETURN_CODE_CRLF = 2,
};

struct IzStringNewLineCount {
    uint32_t cr;   // lone CR
    uint32_t lf;   // lone LF
    uint32_t crlf; // CR LF pairs
    uint32_t all;  // the sum of the three
};
static_assert(sizeof(IzStringNewLineCount) == 16, "four words");

// Units a number needs in IzStringCnvItoa / IzStringCnvUtoa, terminator included
// (32 binary digits, a sign, the terminator).
constexpr int IZ_STRING_CNV_NUMBER_UNITS = 34;

// 0-9, A-Z / a-z give 0-35; the value when below base, else 0xFFFF.
IzChar16 IzStringCnvCtoi(IzChar16 unit, int base);
// Base 2 to 36, otherwise 0. n counts every unit read, white space and sign included.
int IzStringCnvAtoi(const IzChar16* text, int base);
int IzStringCnvAtoiN(const IzChar16* text, int n, int base);
float IzStringCnvAtof(const IzChar16* text);
float IzStringCnvAtofN(const IzChar16* text, int n);
// buffer holds IZ_STRING_CNV_NUMBER_UNITS units; null for a base outside 2 to 36.
// Base 10 writes a sign; other bases write the bit pattern as unsigned.
IzChar16* IzStringCnvItoa(int value, IzChar16* buffer, int base);
IzChar16* IzStringCnvUtoa(unsigned int value, IzChar16* buffer, int base);
// Fixed-point text in a buffer of n units, terminator included (so at most n - 1
// units of text); null when n is 0, the buffer is missing, or the magnitude is
// 2^23 or more (or not finite).
IzChar16* IzStringCnvFtoa(float value, int n, IzChar16* buffer);
// Resolves backslash escapes. dst (may be null: count only) needs as many units as
// the source read plus one. Returns the units written, terminator not counted.
// An unknown escape stops the conversion when error is given (it gets the unit after
// the backslash); without error both units are dropped. error is cleared first.
int IzStringCnvEscSeq(IzChar16* dst, const IzChar16* src, const IzChar16** error);
int IzStringCnvEscSeq(IzChar16* dst, const IzChar16* src, int n, const IzChar16** error);

// Line breaks; length counts units, the walk also stops at a terminator.
IzStringNewLineCount* IzStringCnvNewLineCount(IzStringNewLineCount* counts, const char* text, int length);
IzStringNewLineCount* IzStringCnvNewLineCount(IzStringNewLineCount* counts, const IzChar16* text, int length);
// Bytes the converted text needs, terminator included; 0 for a bad argument.
int IzStringCnvNewLineGetSize(IZ_STRING_TRAIT_RETURN_CODE style, const char* text, int length);
int IzStringCnvNewLineGetSize(IZ_STRING_TRAIT_RETURN_CODE style, const IzChar16* text, int length);
// dst must hold IzStringCnvNewLineGetSize bytes; returns the bytes written,
// terminator included; 0 for a bad argument.
int IzStringCnvNewLineConvert(char* dst, IZ_STRING_TRAIT_RETURN_CODE style, const char* src, int length);
int IzStringCnvNewLineConvert(IzChar16* dst, IZ_STRING_TRAIT_RETURN_CODE style, const IzChar16* src, int length);
