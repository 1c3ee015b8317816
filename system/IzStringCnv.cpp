// Conversions between text and numbers, escape sequences and line-break styles.
#include "system/IzString.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Space and units 9 to 13 (tab to carriage return) count. The set is fixed and ignores the locale,
// so a wide space such as 0x3000 is not skipped.
bool IsSpace(unsigned u) { return u == ' ' || (u >= 9 && u <= 13); }

// Reads white space and an optional sign; returns the units consumed.
int ReadSign(const IzChar16* text, int n, bool& negative)
{
    // At most one sign is taken. In "--5" the second minus is left to the caller's digit loop,
    // which stops there and yields zero.
    int i = 0;
    negative = false;
    while (i < n && IsSpace(text[i]))
        ++i;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    return i;
}

struct EscapePair {
    IzChar16 letter;
    IzChar16 value;
};
// Each entry maps one letter, and there is no octal or hexadecimal form, so \0 and \x41 are
// unknown escapes to IzStringCnvEscSeq.
const EscapePair kEscapes[] = {
    {'a', 7}, {'b', 8}, {'f', 12}, {'n', 10}, {'r', 13}, {'t', 9}, {'v', 11}, {'"', 0x22}, {'\'', 0x27}, {'\\', 0x5C},
};

// value is a magnitude; the caller passes the sign apart, and only for base 10. Digits come out
// lowest first, so they are collected in reversed and copied backwards. The longest case is base
// 2, with 32 digits and a terminator.
IzChar16* Unsigned(unsigned int value, IzChar16* buffer, int base, bool negative)
{
    if (!buffer || base < 2 || base > 36)
        return nullptr;
    IzChar16 reversed[IZ_STRING_CNV_NUMBER_UNITS];
    int n = 0;
    // The body runs once even for 0, so zero gives "0" and not an empty text.
    do {
        unsigned d = value % unsigned(base);
        reversed[n++] = IzChar16(d < 10 ? '0' + d : 'a' + d - 10);
        value /= unsigned(base);
    } while (value);
    int o = 0;
    if (negative)
        buffer[o++] = '-';
    while (n)
        buffer[o++] = reversed[--n];
    buffer[o] = 0;
    return buffer;
}

template <typename T> int Walk(const T* text, int length)
{
    int n = 0;
    // length is tested before the unit is read, so text without a terminator is not read past
    // length.
    while (n < length && text[n])
        ++n;
    return n;
}

template <typename T> IzStringNewLineCount* Count(IzStringNewLineCount* counts, const T* text, int length)
{
    if (!counts)
        return nullptr;
    *counts = IzStringNewLineCount{};
    // The counts are already cleared here, so a caller that ignores the null result still finds
    // zeros.
    if (!text || length <= 0)
        return nullptr;
    int n = Walk(text, length);
    uint32_t cr = 0, lf = 0, pairs = 0;
    for (int i = 0; i < n; ++i) {
        if (text[i] == '\r') {
            ++cr;
            // The LF of a pair is not skipped: the next turn counts it in lf as well, which is why
            // pairs is taken off both totals. CR LF CR gives cr 2, lf 1, pairs 1, hence one lone
            // CR, no lone LF and one pair. A CR in the last unit within length counts as lone.
            if (i + 1 < n && text[i + 1] == '\n')
                ++pairs;
        } else if (text[i] == '\n') {
            ++lf;
        }
    }
    counts->cr = cr - pairs;
    counts->lf = lf - pairs;
    counts->crlf = pairs;
    counts->all = counts->cr + counts->lf + pairs;
    return counts;
}

// Units of the converted text, terminator included; 0 for a bad argument.
template <typename T> int ConvertedUnits(IZ_STRING_TRAIT_RETURN_CODE style, const T* text, int length)
{
    // An empty text with a positive length is valid and needs 1 unit for the terminator, which
    // keeps 0 free to mean a bad argument.
    if (!text || length <= 0 || style < IZ_STRING_TRAIT_RETURN_CODE_CR || style > IZ_STRING_TRAIT_RETURN_CODE_CRLF)
        return 0;
    IzStringNewLineCount c;
    Count(&c, text, length);
    // For a, CR, LF, b, LF the walk gives 5 units, with one pair and one lone LF. The CRLF style
    // needs 5 + 1 + 1 = 7 units, the CR and LF styles 5 - 1 + 1 = 5.
    int n = Walk(text, length);
    // Every break becomes one unit (CR, LF) or two (CR LF); only the pairs or only
    // the lone breaks change the length.
    if (style == IZ_STRING_TRAIT_RETURN_CODE_CRLF)
        return n + int(c.cr + c.lf) + 1;
    return n - int(c.crlf) + 1;
}

template <typename T> int Convert(T* dst, IZ_STRING_TRAIT_RETURN_CODE style, const T* src, int length)
{
    // The result serves as the argument check. dst must not share memory with src: in CRLF style
    // the output can run ahead of the input and overwrite units not yet read.
    int units = ConvertedUnits(style, src, length);
    if (!dst || !units)
        return 0;
    int n = Walk(src, length);
    int o = 0;
    for (int i = 0; i < n; ++i) {
        bool is_break = src[i] == '\r' || src[i] == '\n';
        if (!is_break) {
            dst[o++] = src[i];
            continue;
        }
        // Steps over the LF of a pair, so that the pair yields one break and not two.
        if (src[i] == '\r' && i + 1 < n && src[i + 1] == '\n')
            ++i;
        // The two tests select the style together: CRLF passes both, and CR must be written first.
        if (style != IZ_STRING_TRAIT_RETURN_CODE_LF)
            dst[o++] = '\r';
        if (style != IZ_STRING_TRAIT_RETURN_CODE_CR)
            dst[o++] = '\n';
    }
    dst[o++] = 0;
    return o * int(sizeof(T));
}

} // namespace

IzChar16 IzStringCnvCtoi(IzChar16 unit, int base)
{
    unsigned v;
    if (unit >= '0' && unit <= '9')
        v = unit - '0';
    else if (unit >= 'A' && unit <= 'Z')
        v = unit - 'A' + 10;
    else if (unit >= 'a' && unit <= 'z')
        v = unit - 'a' + 10;
    else
        return 0xFFFF;
    // Digits reach 35 at most, so 0xFFFF cannot be mistaken for one. A base of 0 or less rejects
    // every unit.
    return (base > 0 && v < unsigned(base)) ? IzChar16(v) : IzChar16(0xFFFF);
}

int IzStringCnvAtoiN(const IzChar16* text, int n, int base)
{
    if (!text || base < 2 || base > 36 || n <= 0)
        return 0;
    bool negative;
    int i = ReadSign(text, n, negative);
    // Wraps like the machine's own arithmetic instead of overflowing.
    unsigned value = 0;
    // Stops at the first unit that is no digit of the base. Prefixes get no special handling:
    // "0x1F" in base 16 reads the 0, stops at x and gives 0.
    for (; i < n && text[i]; ++i) {
        IzChar16 digit = IzStringCnvCtoi(text[i], base);
        if (digit == 0xFFFF)
            break;
        value = value * unsigned(base) + digit;
    }
    // Negating as unsigned lets "-2147483648" reach the lowest int without signed overflow.
    return int(negative ? 0u - value : value);
}

int IzStringCnvAtoi(const IzChar16* text, int base) { return IzStringCnvAtoiN(text, INT_MAX, base); }

float IzStringCnvAtofN(const IzChar16* text, int n)
{
    if (!text || n <= 0)
        return 0.0f;
    bool negative;
    int i = ReadSign(text, n, negative);
    float value = 0.0f;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10.0f + float(text[i] - '0');
    if (i < n && text[i] == '.') {
        ++i;
        float factor = 0.1f;
        bool fraction = false;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            value += float(text[i] - '0') * factor;
            factor *= 0.1f;
            fraction = true;
        }
        // An exponent counts only after at least one fraction digit: "1.5e2" gives 150, while
        // "1e2" and "1.e2" stop at 1.
        if (fraction && i < n && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            bool exp_negative;
            // White space after the e is accepted too, since ReadSign skips it. With no digits
            // after it the exponent stays 0 and the value is unchanged.
            i += ReadSign(text + i, n - i, exp_negative);
            int exponent = 0;
            for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
                if (exponent < 1000)
                    exponent = exponent * 10 + (text[i] - '0');
            // Past about 85 steps every float is already infinite or zero, so a long
            // exponent cannot make the loop run on.
            for (int k = 0; k < exponent && value != 0.0f && !std::isinf(value); ++k)
                value *= exp_negative ? 0.1f : 10.0f;
        }
    }
    return negative ? -value : value;
}

float IzStringCnvAtof(const IzChar16* text) { return IzStringCnvAtofN(text, INT_MAX); }

IzChar16* IzStringCnvItoa(int value, IzChar16* buffer, int base)
{
    // The magnitude is formed in unsigned arithmetic because the lowest int has no positive
    // counterpart as an int.
    if (base == 10 && value < 0)
        return Unsigned(0u - unsigned(value), buffer, base, true);
    return Unsigned(unsigned(value), buffer, base, false);
}

IzChar16* IzStringCnvUtoa(unsigned int value, IzChar16* buffer, int base) { return Unsigned(value, buffer, base, false); }

IzChar16* IzStringCnvFtoa(float value, int n, IzChar16* buffer)
{
    if (!buffer || n <= 0)
        return nullptr;
    uint32_t bits;
    memcpy(&bits, &value, 4);
    int biased = int((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFF;
    if (biased == 0xFF || biased >= 127 + 23)
        return nullptr; // not finite, or 2^23 and above
    // value = mantissa * 2^-shift exactly, with shift >= 1 in this range.
    int shift = biased ? 150 - biased : 149;
    if (biased)
        mantissa |= 0x800000;

    int room = n - 1, o = 0;
    auto put = [&](unsigned unit) {
        if (o < room)
            buffer[o++] = IzChar16(unit);
    };
    // Negative zero has an empty mantissa and so prints without a sign.
    if (bits >> 31 && mantissa)
        put('-');
    // The mantissa is below 2^24, so from shift 24 on the integer part is 0. The test also avoids
    // shifting by 32 or more, which is undefined.
    uint32_t integer = shift < 24 ? mantissa >> shift : 0;
    IzChar16 digits[12];
    int d = 0;
    do {
        digits[d++] = IzChar16('0' + integer % 10);
        integer /= 10;
    } while (integer);
    while (d)
        put(digits[--d]);
    put('.');
    // Index of the first fraction digit, one past the point itself.
    int point = o;

    // The fraction as a fixed-point number of `shift` bits, wide enough for the
    // smallest subnormal; each step multiplies it by ten and takes out the bits
    // that rise above the point as the next digit.
    uint32_t frac[6] = {shift < 24 ? mantissa & ((1u << shift) - 1) : mantissa};
    const int word = shift / 32, bit = shift % 32;
    // Digits fill the whole room and are cut, not rounded. For 0.75 the steps give 7, then 5, then
    // zeros that are trimmed below, so units after the final terminator may also have been
    // overwritten.
    while (o < room) {
        uint64_t carry = 0;
        for (uint32_t& w : frac) {
            uint64_t v = uint64_t(w) * 10 + carry;
            w = uint32_t(v);
            carry = v >> 32;
        }
        unsigned digit = 0;
        for (int b = 0; b < 4; ++b) {
            // The digit occupies the four bits above the point and may straddle two words. The
            // highest position is 149 + 3 = 152, inside the 192 bits of frac.
            int pos = shift + b;
            digit |= ((frac[pos / 32] >> (pos % 32)) & 1u) << b;
        }
        // Removes the digit just taken, leaving a pure fraction below one for the next
        // multiplication.
        frac[word] &= bit ? (1u << bit) - 1 : 0;
        for (int w = word + 1; w < 6; ++w)
            frac[w] = 0;
        put('0' + digit);
    }
    // Trailing zeros go, except the one right after the point.
    while (o > point + 1 && buffer[o - 1] == '0')
        --o;
    if (o == point && o < room)
        buffer[o++] = '0';
    buffer[o] = 0;
    return buffer;
}

int IzStringCnvEscSeq(IzChar16* dst, const IzChar16* src, int n, const IzChar16** error)
{
    if (error)
        *error = nullptr;
    if (!src)
        return 0;
    int o = 0;
    for (int i = 0; i < n && src[i]; ++i) {
        if (src[i] != '\\') {
            if (dst)
                dst[o] = src[i];
            ++o;
            continue;
        }
        // A backslash with nothing after it ends the conversion with or without error; here error
        // gets the backslash itself, not the unit after it.
        if (i + 1 >= n || !src[i + 1]) {
            if (error)
                *error = src + i;
            break;
        }
        IzChar16 letter = src[++i];
        const EscapePair* found = nullptr;
        for (const EscapePair& e : kEscapes)
            if (e.letter == letter)
                found = &e;
        if (found) {
            if (dst)
                dst[o] = found->value;
            ++o;
        } else if (error) {
            *error = src + i;
            break;
        }
    }
    // Also reached after an error, so dst then holds the terminated text converted before the bad
    // escape.
    if (dst)
        dst[o] = 0;
    return o;
}

int IzStringCnvEscSeq(IzChar16* dst, const IzChar16* src, const IzChar16** error)
{
    // INT_MAX leaves the terminator as the effective end of the source.
    return IzStringCnvEscSeq(dst, src, INT_MAX, error);
}

IzStringNewLineCount* IzStringCnvNewLineCount(IzStringNewLineCount* counts, const char* text, int length)
{
    return Count(counts, text, length);
}
IzStringNewLineCount* IzStringCnvNewLineCount(IzStringNewLineCount* counts, const IzChar16* text, int length)
{
    return Count(counts, text, length);
}
int IzStringCnvNewLineGetSize(IZ_STRING_TRAIT_RETURN_CODE style, const char* text, int length)
{
    return ConvertedUnits(style, text, length);
}
int IzStringCnvNewLineGetSize(IZ_STRING_TRAIT_RETURN_CODE style, const IzChar16* text, int length)
{
    // Units become bytes; the bad-argument result 0 stays 0.
    return ConvertedUnits(style, text, length) * 2;
}
int IzStringCnvNewLineConvert(char* dst, IZ_STRING_TRAIT_RETURN_CODE style, const char* src, int length)
{
    return Convert(dst, style, src, length);
}
int IzStringCnvNewLineConvert(IzChar16* dst, IZ_STRING_TRAIT_RETURN_CODE style, const IzChar16* src, int length)
{
    return Convert(dst, style, src, length);
}
