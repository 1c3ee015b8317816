// The 16-bit formatter behind IzStringFormat for IzChar16 text.
#include "system/IzString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each conversion is built in a work buffer of this many units (one kept for the
// terminator); longer conversions are cut at its end.
constexpr int kWorkUnits = 384;
// Digits beyond this many significant ones print as 0.
constexpr int kSignificant = 16;

// Bounded output. written stays at capacity - 1 or below, so the closing terminator has a place;
// this needs a capacity of at least 1, which _printfs checks first. Units that do not fit are
// dropped.
struct Sink {
    IzChar16* buffer;
    unsigned int capacity; // units, terminator included
    unsigned int written;

    void Put(unsigned unit)
    {
        if (written + 1 < capacity)
            buffer[written++] = IzChar16(unit);
    }
    bool Full() const { return written + 1 >= capacity; }
};

struct Work {
    IzChar16 units[kWorkUnits];
    int length = 0;

    void Put(unsigned unit)
    {
        if (length < kWorkUnits - 1)
            units[length++] = IzChar16(unit);
    }
    void PutAscii(const char* s)
    {
        for (; *s; ++s)
            Put(static_cast<unsigned char>(*s));
    }
};

// One parsed conversion. A precision of -1 means none was given, which differs from 0: integers
// then default to 1, floats to 6 and strings have no limit.
struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
    char size = 0;
};

// Pads a finished body (sign and prefix, then digits) to the width: spaces on the
// left or right, or zeros between the prefix and the digits.
void Emit(Sink& out, const Spec& spec, const char* prefix, const Work& body, bool zero_pad_allowed)
{
    int prefix_len = int(strlen(prefix));
    int len = prefix_len + body.length;
    int pad = spec.width > len ? spec.width - len : 0;
    // Body and padding together stay within 383 units. "%400d" with a one-digit value has its
    // width cut to 384, then its padding to 382.
    if (pad > kWorkUnits - 1 - len)
        pad = kWorkUnits - 1 - len > 0 ? kWorkUnits - 1 - len : 0;
    // A left flag overrides the zero flag. With zeros the prefix goes out first, so -5 under
    // "%05d" gives "-0005".
    bool zeros = spec.zero && !spec.left && zero_pad_allowed;
    if (!spec.left && !zeros)
        for (int i = 0; i < pad; ++i)
            out.Put(' ');
    for (int i = 0; i < prefix_len; ++i)
        out.Put(static_cast<unsigned char>(prefix[i]));
    if (zeros)
        for (int i = 0; i < pad; ++i)
            out.Put('0');
    for (int i = 0; i < body.length; ++i)
        out.Put(body.units[i]);
    if (spec.left)
        for (int i = 0; i < pad; ++i)
            out.Put(' ');
}

void FormatInteger(Sink& out, const Spec& spec, char conv, unsigned int magnitude, bool negative)
{
    char prefix[4] = "";
    int p = 0;
    if (conv == 'd' || conv == 'i') {
        if (negative)
            prefix[p++] = '-';
        else if (spec.plus)
            prefix[p++] = '+';
        else if (spec.space)
            prefix[p++] = ' ';
    }
    unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X' || conv == 'p') ? 16 : 10;
    const char* digits = (conv == 'x') ? "0123456789abcdef" : "0123456789ABCDEF";
    // Zero gets no 0x mark, so "%#x" of 0 prints "0".
    if (spec.alt && magnitude && (conv == 'x' || conv == 'X')) {
        prefix[p++] = '0';
        prefix[p++] = conv;
    }
    prefix[p] = 0;

    char reversed[40];
    int n = 0;
    // Zero produces no digits here. The default precision of 1 supplies its "0", and an explicit
    // precision of 0 prints nothing for it.
    for (unsigned v = magnitude; v; v /= base)
        reversed[n++] = digits[v % base];
    int precision = spec.precision < 0 ? 1 : spec.precision;
    // The mark is added only when the precision does not already give a leading zero: "%#o" of 8
    // has the digits 10, so precision becomes 3 and the text 010.
    if (spec.alt && conv == 'o' && precision <= n)
        precision = n + 1; // the octal mark is a leading zero
    Work body;
    for (int i = n; i < precision && body.length < kWorkUnits - 1; ++i)
        body.Put('0');
    while (n)
        body.Put(static_cast<unsigned char>(reversed[--n]));
    // An explicit precision turns zero padding off; the width is then filled with spaces.
    Emit(out, spec, prefix, body, spec.precision < 0);
}

// value = 0.d[0]d[1]... * 10^(exp10 + 1), i.e. d[0] stands at 10^exp10.
struct Digits {
    char d[kSignificant];
    int exp10;
};

Digits Decompose(double magnitude)
{
    Digits r;
    if (magnitude == 0.0) {
        memset(r.d, 0, sizeof r.d);
        r.exp10 = 0;
        return r;
    }
    char text[48];
    // Sixteen significant digits, already rounded, so a carry such as 9.99... to 10 is reflected
    // in the exponent. For 1500 the digits are 1, 5, then zeros, and exp10 is 3.
    snprintf(text, sizeof text, "%.*e", kSignificant - 1, magnitude);
    int k = 0;
    const char* s = text;
    for (; *s && *s != 'e'; ++s)
        if (*s >= '0' && *s <= '9' && k < kSignificant)
            r.d[k++] = char(*s - '0');
    while (k < kSignificant)
        r.d[k++] = 0;
    r.exp10 = *s == 'e' ? atoi(s + 1) : 0;
    return r;
}

// Positions outside the sixteen stored digits read as 0. This supplies both the zeros before a
// small value's first digit and those after the sixteenth.
int DigitAt(const Digits& v, int index) { return (index >= 0 && index < kSignificant) ? v.d[index] : 0; }

void FixedBody(Work& body, const Digits& v, int precision, bool point)
{
    // p is the power of ten being printed, starting at the units place or higher. For 0.05, exp10
    // is -2: the units place reads index -2 and the first decimal -1, both 0, and the second
    // decimal reads d[0], the 5.
    for (int p = v.exp10 > 0 ? v.exp10 : 0; p >= 0; --p)
        body.Put('0' + DigitAt(v, v.exp10 - p));
    if (precision > 0 || point)
        body.Put('.');
    // Nothing is rounded here. FormatFloat comes this way only when all sixteen digits are shown,
    // so what follows them is zeros.
    for (int i = 1; i <= precision; ++i)
        body.Put('0' + DigitAt(v, v.exp10 + i));
}

void ExponentBody(Work& body, const Digits& v, int precision, bool point, char e)
{
    body.Put('0' + v.d[0]);
    if (precision > 0 || point)
        body.Put('.');
    for (int i = 1; i <= precision; ++i)
        body.Put('0' + DigitAt(v, i));
    char text[16];
    // The exponent has a sign and at least two digits, as in e+05 or e+100.
    snprintf(text, sizeof text, "%c%c%02d", e, v.exp10 < 0 ? '-' : '+', v.exp10 < 0 ? -v.exp10 : v.exp10);
    body.PutAscii(text);
}

// %g without '#': drop trailing zeros of the fraction, and the point with them.
void TrimFraction(Work& body)
{
    int point = -1, end = body.length;
    for (int i = 0; i < body.length; ++i) {
        if (body.units[i] == '.')
            point = i;
        if (body.units[i] == 'e' || body.units[i] == 'E') {
            end = i;
            break;
        }
    }
    // Without a point the zeros belong to the integer part and must stay, as in 100.
    if (point < 0)
        return;
    int cut = end;
    while (cut > point + 1 && body.units[cut - 1] == '0')
        --cut;
    // When the whole fraction was zeros, the point is removed as well.
    if (cut == point + 1)
        cut = point;
    int removed = end - cut;
    // Closes the gap by moving the exponent left: "1.2300e+05" has end 6 and cut 4, so the tail
    // moves by 2 and gives "1.23e+05". Copying upwards is correct because the target lies before
    // the source.
    for (int i = end; i < body.length; ++i)
        body.units[i - removed] = body.units[i];
    body.length -= removed;
}

void FormatFloat(Sink& out, const Spec& spec, char conv, double value)
{
    char prefix[2] = "";
    // The sign bit is read instead of comparing with zero, so negative zero keeps its minus. From
    // here on the digits are built from the magnitude alone.
    if (std::signbit(value))
        prefix[0] = '-';
    else if (spec.plus)
        prefix[0] = '+';
    else if (spec.space)
        prefix[0] = ' ';
    Work body;
    if (std::isinf(value) || std::isnan(value)) {
        body.PutAscii(std::isinf(value) ? "infinity" : "nan");
        // Zero padding is refused so that infinity and nan are padded with spaces.
        Emit(out, spec, prefix, body, false);
        return;
    }
    int precision = spec.precision < 0 ? 6 : spec.precision;
    if (precision > kWorkUnits)
        precision = kWorkUnits;
    const double magnitude = std::fabs(value);
    Digits v = Decompose(magnitude);
    bool upper = conv == 'E' || conv == 'G';
    // Significant digits the conversion asks for; up to sixteen the C library's
    // correctly rounded text is the answer, beyond that the digits past the
    // sixteenth become zeros.
    int wanted = conv == 'f' ? v.exp10 + precision + 1 : (conv == 'e' || conv == 'E') ? precision + 1 : precision;
    if (wanted <= kSignificant) {
        // text must hold a tiny value at full precision: "0." and 384 decimals are 386 characters,
        // within its 416.
        char format[8], text[kWorkUnits + 32];
        // Only the alternate flag and the precision are passed on. Sign, width and padding are
        // left to Emit, which would otherwise apply them twice.
        snprintf(format, sizeof format, "%%%s.*%c", spec.alt ? "#" : "", conv);
        snprintf(text, sizeof text, format, precision, magnitude);
        body.PutAscii(text);
    } else if (conv == 'f') {
        FixedBody(body, v, precision, spec.alt);
    } else if (conv == 'e' || conv == 'E') {
        ExponentBody(body, v, precision, spec.alt, upper ? 'E' : 'e');
    } else {
        // Precision counts significant digits here, so the decimals depend on the exponent: 1234.5
        // with precision 20 has exp10 3 and gets 16 decimals, which TrimFraction reduces to
        // 1234.5.
        if (v.exp10 < precision && v.exp10 >= -4)
            FixedBody(body, v, precision - 1 - v.exp10, spec.alt);
        else
            ExponentBody(body, v, precision - 1, spec.alt, upper ? 'E' : 'e');
        if (!spec.alt)
            TrimFraction(body);
    }
    Emit(out, spec, prefix, body, true);
}

int ReadNumber(const IzChar16*& p)
{
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops growing before it can overflow but still consumes the remaining digits. No digits
        // at all gives 0, so "%.f" means precision 0.
        if (n < kWorkUnits * 10)
            n = n * 10 + (*p - '0');
        ++p;
    }
    return n;
}

int _printfs(IzChar16* buffer, unsigned int size, const IzChar16* format, va_list args)
{
    if (!buffer || !size || !format)
        return 0;
    Sink out{buffer, size, 0};
    const IzChar16* p = format;
    // Formatting ends once the buffer is full; later conversions then neither read their arguments
    // nor store a count through n.
    while (*p && !out.Full()) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        Spec spec;
        // Flags may come in any order and repeat. Leading zeros are taken here, so "%05d" is the
        // zero flag and width 5.
        for (;; ++p) {
            if (*p == ' ')
                spec.space = true;
            else if (*p == '#')
                spec.alt = true;
            else if (*p == '+')
                spec.plus = true;
            else if (*p == '-')
                spec.left = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        if (*p == '*') {
            int width = va_arg(args, int);
            if (width < 0) {
                spec.left = true;
                // A negative width means left alignment. The limit is applied before negating,
                // because the lowest int cannot be negated.
                width = width < -kWorkUnits ? kWorkUnits : -width;
            }
            spec.width = width;
            ++p;
        } else {
            spec.width = ReadNumber(p);
        }
        if (spec.width > kWorkUnits)
            spec.width = kWorkUnits;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                spec.precision = va_arg(args, int);
                if (spec.precision < 0)
                    spec.precision = -1;
                ++p;
            } else {
                spec.precision = ReadNumber(p);
            }
        }
        if (*p == 'h' || *p == 'l')
            spec.size = char(*p++);
        IzChar16 conv = *p;
        // A format that ends inside a conversion prints nothing for it and reads no value for it.
        if (!conv)
            break;
        ++p;
        switch (conv) {
        case 'd':
        case 'i': {
            int v = va_arg(args, int);
            // Short arguments arrive promoted to int, so the value is cut back to 16 bits: 70000
            // prints as 4464.
            if (spec.size == 'h')
                v = short(v);
            unsigned magnitude = v < 0 ? 0u - unsigned(v) : unsigned(v);
            FormatInteger(out, spec, 'd', magnitude, v < 0);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned v = va_arg(args, unsigned);
            if (spec.size == 'h')
                v = static_cast<unsigned short>(v);
            FormatInteger(out, spec, char(conv), v, false);
            break;
        }
        case 'p':
            FormatInteger(out, spec, 'p', unsigned(reinterpret_cast<uintptr_t>(va_arg(args, void*))), false);
            break;
        case 'c': {
            Work body;
            body.Put(IzChar16(va_arg(args, int)));
            Emit(out, spec, "", body, false);
            break;
        }
        case 's': {
            const IzChar16* s = va_arg(args, const IzChar16*);
            static const IzChar16 kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
            if (!s)
                s = kNull;
            // Built in the work buffer like every conversion, so a longer text is cut there.
            Work body;
            // The precision limits the units taken, so "%.3s" of abcdef gives abc.
            for (int i = 0; s[i] && (spec.precision < 0 || i < spec.precision) && i < kWorkUnits - 1; ++i)
                body.Put(s[i]);
            Emit(out, spec, "", body, false);
            break;
        }
        case 'n':
            *va_arg(args, int*) = int(out.written);
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            FormatFloat(out, spec, char(conv), va_arg(args, double));
            break;
        default:
            // Other letters print themselves and use no argument; "%%" gives its percent sign this
            // way.
            out.Put(conv);
            break;
        }
    }
    buffer[out.written] = 0;
    return int(out.written);
}

} // namespace

int IzStringFormatV(IzChar16* buffer, unsigned int size, const IzChar16* format, va_list args)
{
    // args is used up by the call. A caller that wants to format the same arguments twice needs
    // va_copy beforehand.
    return _printfs(buffer, size, format, args);
}

int IzStringFormat(IzChar16* buffer, unsigned int size, const IzChar16* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = IzStringFormatV(buffer, size, format, args);
    va_end(args);
    return n;
}
