/*
 * Checks IzStringFormat in its 8-bit and 16-bit forms. The 8-bit form is tested for its bounds and
 * return value; the 16-bit form is compared with snprintf where the two should agree and with
 * fixed texts where it has rules of its own. EXPECT_AS_PRINTF and Format16 both widen an 8-bit
 * format, run the formatter into a 512-unit buffer and read the text back. The last tests cover
 * the two limits that cut output: the caller's buffer and the work buffer used for a single
 * conversion.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "system/IzString.h"
#include "tests/fixtures/Text16.h"

namespace {

// Copies char by char, which is right for ASCII only. The pointer must not be null, since strlen
// reads it.
std::u16string Widen(const char* s) { return std::u16string(s, s + strlen(s)); }

// The result is the length the whole text would have, "abcdef-12" with 9 characters, although only
// three and the terminator fit. The 16-bit form differs: it returns what it has stored.
TEST(IzStringFormat8, BoundedLikeVsnprintf)
{
    char buffer[8];
    memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(IzStringFormat(buffer, 4, "%s-%d", "abcdef", 12), 9);
    // The fifth byte is still the fill character, so nothing was written past the 4 bytes allowed.
    EXPECT_EQ(memcmp(buffer, "abc\0Z", 5), 0);

    const char* no_format = nullptr;
    memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(IzStringFormat(buffer, 0, "abc"), 0);
    EXPECT_EQ(IzStringFormat(nullptr, 8, "abc"), 0);
    EXPECT_EQ(IzStringFormat(buffer, 8, no_format), 0);
    // None of the three refused calls has touched the buffer, not even to terminate it.
    EXPECT_EQ(buffer[0], 'Z');

    EXPECT_EQ(IzStringFormat(buffer, sizeof buffer, "%03d", 7), 3);
    EXPECT_STREQ(buffer, "007");
}

// The 16-bit formatter agrees with the C library wherever the C library prints at
// most 16 significant digits; the format is given once as 8-bit text.
#define EXPECT_AS_PRINTF(fmt, ...)                                                      \
    do {                                                                                \
        char expected[512];                                                             \
        snprintf(expected, sizeof expected, fmt, __VA_ARGS__);                          \
        std::u16string wide_fmt = Widen(fmt);                                           \
        Text16 format(wide_fmt.c_str());                                                \
        IzChar16 out[512];                                                              \
        int n = IzStringFormat(out, 512, format.data(), __VA_ARGS__);                   \
        EXPECT_EQ(Text16::Read(out), Widen(expected)) << fmt;                           \
        EXPECT_EQ(n, int(strlen(expected))) << fmt;                                     \
    } while (0)

// The macro passes its arguments on twice, first to snprintf and then to IzStringFormat, so they
// must have no side effects. Conversions of %s do not fit here, because the 16-bit form expects
// 16-bit text for them.
TEST(IzStringFormat16, IntegersAsPrintf)
{
    EXPECT_AS_PRINTF("%d|%i|%u", 42, -42, 42u);
    EXPECT_AS_PRINTF("%d %d", INT_MIN, INT_MAX);
    EXPECT_AS_PRINTF("[%5d][%-5d][%05d][%+d][% d][%+d]", 42, 42, -42, 42, 42, -3);
    EXPECT_AS_PRINTF("[%x][%X][%#x][%#X][%#x][%o][%#o][%#o]", 0xbeefu, 0xbeefu, 255u, 255u, 0u, 8u, 8u, 0u);
    // A zero printed with precision 0 has no digits, so the last two conversions give an empty
    // text and five spaces.
    EXPECT_AS_PRINTF("[%.3d][%8.3d][%-8.3x][%.0d][%5.0d]", 7, -7, 0xau, 0, 0);
    // A negative width passed for the star means left alignment: -6 with the value 3 prints the
    // digit followed by five spaces.
    EXPECT_AS_PRINTF("[%*d][%-*d][%*d][%.*d]", 6, 1, 6, 2, -6, 3, 4, 5);
    // The h modifier reduces the argument to 16 bits, so 65537 prints as 1.
    EXPECT_AS_PRINTF("[%hd][%hu][%ld][%lx]", 65537, 65537u, -5L, 0xffUL);
    EXPECT_AS_PRINTF("[%c][%3c][%-3c]%%", 'a', 'b', 'c');
    EXPECT_AS_PRINTF("%u", 4294967295u);
}

// The precisions stay within 16 significant digits, the range in which both formatters agree.
TEST(IzStringFormat16, FloatsAsPrintf)
{
    EXPECT_AS_PRINTF("[%f][%f][%f][%f]", 0.0, -0.0, 1.5, -2.25);
    // Exact ties go to the even neighbour: 0.5 gives 0, and both 1.5 and 2.5 give 2. The # flag
    // keeps the decimal point even with no digits behind it.
    EXPECT_AS_PRINTF("[%.0f][%.0f][%.0f][%#.0f][%.2f][%.3f]", 0.5, 1.5, 2.5, 3.0, 9.995, 0.0005);
    EXPECT_AS_PRINTF("[%e][%E][%.2e][%.0e][%#.0e][%e]", 12345.678, 0.000123, 9.999, 5.0, 5.0, 0.0);
    EXPECT_AS_PRINTF("[%e][%e]", 1e-300, 1.7976931348623157e308);
    // The general form changes to an exponent when the exponent is below -4 or reaches the
    // precision of 6: 100000 and 0.0001 stay plain, while 1000000 and 0.00001 become 1e+06 and
    // 1e-05.
    EXPECT_AS_PRINTF("[%g][%g][%g][%g][%g][%G]", 100000.0, 1000000.0, 0.0001, 0.00001, 123.456, 1.5e-10);
    EXPECT_AS_PRINTF("[%.3g][%.10g][%#g][%g][%.0g][%g]", 3.14159, 1.0 / 3.0, 2.0, 0.0, 25.0, 99999.95);
    EXPECT_AS_PRINTF("[%10.3f][%-10.3f][%010.3f][%+.1f][% .1f]", 3.14159, 3.14159, -3.14159, 2.0, 2.0);
    EXPECT_AS_PRINTF("[%.15g][%.16g][%.15e][%.16f]", 0.1, 0.1, 1.0 / 3.0, 0.25);
}

struct Expectation {
    const char* name;
    std::u16string got;
    std::u16string expected;
};

// Arguments are passed by value and go on as variadic ones, so their types must match the format.
// The result is a copy, which lets callers pass the data of temporary Text16 objects.
template <typename... Args> std::u16string Format16(const char* fmt, Args... args)
{
    std::u16string wide_fmt = Widen(fmt);
    Text16 format(wide_fmt.c_str());
    IzChar16 out[512];
    IzStringFormat(out, 512, format.data(), args...);
    return Text16::Read(out);
}

TEST(IzStringFormat16, OwnConversions)
{
    Text16 text(u"ab\u3042cd");
    void* pointer = reinterpret_cast<void*>(0x00abcdefu);
    // Precision and width of a text count 16-bit units. An unknown conversion prints its letter
    // without the percent sign, and a percent sign at the end vanishes. Numbers carry 16
    // significant digits: 123456789012345678 is rounded to 1234567890123457 and filled with zeros,
    // and in "%.16e" the seventeenth digit is 0. The general form trims such zeros unless # is
    // given.
    const Expectation cases[] = {
        {"16-bit text", Format16("<%s>", text.data()), u"<ab\u3042cd>"},
        {"text with precision", Format16("<%.3s>", text.data()), u"<ab\u3042>"},
        {"text with width", Format16("<%6s><%-6s>", Text16(u"ab").data(), Text16(u"cd").data()), u"<    ab><cd    >"},
        {"null text", Format16("%s", static_cast<IzChar16*>(nullptr)), u"(null)"},
        {"character beyond 8 bits", Format16("%c", 0x3042), u"\u3042"},
        {"pointer in upper case", Format16("%p", pointer), u"ABCDEF"},
        {"unknown conversion", Format16("a%yb%"), u"ayb"},
        {"infinity", Format16("%f|%e|%g", HUGE_VAL, -HUGE_VAL, HUGE_VAL), u"infinity|-infinity|infinity"},
        {"infinity padded", Format16("[%10f]", HUGE_VAL), u"[  infinity]"},
        {"digits past sixteen are zero", Format16("%.20f", 0.1), u"0.10000000000000000000"},
        {"large value rounded at sixteen", Format16("%f", 123456789012345678.0), u"123456789012345700.000000"},
        {"long exponent form", Format16("%.18e", 2.0 / 3.0), u"6.666666666666666000e-01"},
        {"seventeenth digit is zero", Format16("%.16e", 1.0 / 3.0), u"3.3333333333333330e-01"},
        {"long general form", Format16("%.20g", 0.1), u"0.1"},
        {"long general form kept", Format16("%#.20g", 0.1), u"0.10000000000000000000"},
        {"long general exponent", Format16("%.20g", 1e25), u"1e+25"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;

    // The %n conversion prints nothing and stores the number of units written so far, 3 for "abc".
    int written = -1;
    EXPECT_EQ(Format16("abc%nde", &written), u"abcde");
    EXPECT_EQ(written, 3);
}

// Every conversion, a text included, is built in a 384-unit work buffer: a longer text
// or width is cut at 383 units, the rest of the format still follows.
TEST(IzStringFormat16, ATextIsCutAtTheWorkBuffer)
{
    // The width of 1000 is cut as well: 383 units less the two of "ab" leave 381 spaces. Together
    // with the literal characters the result has 770 units, far below the size of out, so the
    // caller's buffer plays no part in the cut.
    Text16 longText(std::u16string(1000, u'q').c_str());
    Text16 format(u"<%s>|%1000s|");
    static IzChar16 out[4096];
    int n = IzStringFormat(out, 4096, format.data(), longText.data(), Text16(u"ab").data());
    const std::u16string expected = u"<" + std::u16string(383, u'q') + u">|" + std::u16string(381, u' ') + u"ab|";
    EXPECT_EQ(Text16::Read(out), expected);
    EXPECT_EQ(n, int(expected.size()));
}

// The result is the number of units stored without the terminator, at most size - 1: "abcdef"
// gives 3 for size 4 and its full 6 from size 7 on.
TEST(IzStringFormat16, NeverWritesPastTheBuffer)
{
    Text16 format(u"abcdef");
    struct Case {
        unsigned size;
        int result;
        std::u16string text;
    } cases[] = {{1, 0, u""}, {4, 3, u"abc"}, {6, 5, u"abcde"}, {7, 6, u"abcdef"}, {40, 6, u"abcdef"}};
    for (const Case& c : cases) {
        // The array is larger than the biggest size in the table, so the index out[c.size] checked
        // below stays inside it.
        IzChar16 out[48];
        for (IzChar16& u : out)
            u = 0xEEEE;
        EXPECT_EQ(IzStringFormat(out, c.size, format.data()), c.result) << c.size;
        EXPECT_EQ(Text16::Read(out), c.text) << c.size;
        EXPECT_EQ(out[c.size], 0xEEEE) << c.size; // the unit after the buffer is untouched
    }

    IzChar16 out[8];
    EXPECT_EQ(IzStringFormat(out, 0, format.data()), 0);
    EXPECT_EQ(IzStringFormat(nullptr, 8, format.data()), 0);
    EXPECT_EQ(IzStringFormat(out, 8, static_cast<const IzChar16*>(nullptr)), 0);

    // A conversion is cut at its work buffer, whatever width or precision it asks for.
    IzChar16 big[1024];
    // 383 is the 384-unit work buffer less one, so the width of 100000 does not decide the result
    // even though out has room for more.
    EXPECT_EQ(IzStringFormat(big, 1024, Text16(u"%*d").data(), 100000, 5), 383);
    EXPECT_EQ(IzStringFormat(big, 1024, Text16(u"%.100000d").data(), 5), 383);
    // INT_MIN is the one width whose sign cannot be turned round in an int. It still counts as
    // left alignment, so the digit comes first and spaces follow, which the check of big[0]
    // confirms.
    EXPECT_EQ(IzStringFormat(big, 1024, Text16(u"%*d").data(), INT_MIN, 5), 383);
    EXPECT_EQ(big[0], '5');
    // Would need 802 units: 301 digits before the point, the point itself and 500 digits after it.
    EXPECT_EQ(IzStringFormat(big, 1024, Text16(u"%.500f").data(), 1e300), 383);
}

} // namespace
