/*
 * Checks the conversions between 16-bit text and numbers, the decoding of escape sequences, and
 * the counting and converting of line breaks. The tests are independent of one another and mostly
 * run a table of cases: Text16 supplies the 16-bit input or output buffer, and Text16::Read turns
 * a result back into a string that can be compared. Besides the values, the tables pin down what
 * happens at the limits, such as bad bases, cut input, small buffers and null arguments. In the
 * tables, a length of -1 selects the function without a length argument.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "system/IzString.h"
#include "tests/fixtures/Text16.h"

namespace {

// A unit that is no digit of the base gives 0xFFFF and not a negative number. The digit has to be
// smaller than the base, so '9' is valid in base 10 but not in base 9. Upper and lower case
// letters have the same value.
TEST(IzStringCnv, DigitValues)
{
    struct Case {
        char16_t unit;
        int base;
        int value;
    } cases[] = {
        {u'0', 10, 0}, {u'9', 10, 9}, {u'9', 9, 0xFFFF}, {u'A', 16, 10}, {u'f', 16, 15}, {u'g', 16, 0xFFFF},
        {u'z', 36, 35}, {u'Z', 36, 35}, {u' ', 36, 0xFFFF}, {u'\u3042', 36, 0xFFFF}, {u'1', 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IzStringCnvCtoi(IzChar16(c.unit), c.base), c.value) << char(c.unit) << " base " << c.base;
}

// Leading white space and one sign are accepted, and text without digits gives 0, as does a base
// outside 2 to 36. The length counts from the start of the text, white space included: "  12" cut
// to 3 units leaves one digit and gives 1. Values past the int range wrap to 32 bits, so
// 4294967295 becomes -1.
TEST(IzStringCnv, TextToInteger)
{
    struct Case {
        const char16_t* text;
        int n; // -1: the whole text
        int base;
        int value;
    } cases[] = {
        {u" -42", -1, 10, -42},       {u"7z", -1, 36, 7 * 36 + 35}, {u"+15", -1, 10, 15},   {u"ff", -1, 16, 255},
        {u"1010", -1, 2, 10},         {u"\t\n 9x", -1, 10, 9},      {u"", -1, 10, 0},       {u"-", -1, 10, 0},
        {u"12", -1, 1, 0},            {u"12", -1, 37, 0},           {u"12345", 3, 10, 123}, {u"  12", 3, 10, 1},
        {u"4294967295", -1, 10, -1},  {u"-2147483648", -1, 10, INT_MIN},
    };
    for (const Case& c : cases) {
        Text16 t(c.text);
        int got = c.n < 0 ? IzStringCnvAtoi(t.data(), c.base) : IzStringCnvAtoiN(t.data(), c.n, c.base);
        EXPECT_EQ(got, c.value) << std::string(c.text, c.text + t.str().size()) << " n " << c.n;
    }
}

// An exponent counts only after a decimal point: "1.5e2" is 150, but "1e2" ends at the e and gives
// 1. A space between the e and its digits is skipped, so "4.0e 1" is 40. With a length of 3,
// "1.5e2" loses its exponent and gives 1.5.
TEST(IzStringCnv, TextToFloat)
{
    struct Case {
        const char16_t* text;
        int n;
        float value;
    } cases[] = {
        {u"1.5e2", -1, 150.0f},  {u"1e2", -1, 1.0f},        {u"-2.25", -1, -2.25f}, {u" +.5", -1, 0.5f},
        {u"3.", -1, 3.0f},       {u"1.5E+2", -1, 150.0f},   {u"2.5e-1", -1, 0.25f}, {u"abc", -1, 0.0f},
        {u"1.5e2", 3, 1.5f},     {u"-7", -1, -7.0f},        {u"4.0e 1", -1, 40.0f},
    };
    for (const Case& c : cases) {
        Text16 t(c.text);
        float got = c.n < 0 ? IzStringCnvAtof(t.data()) : IzStringCnvAtofN(t.data(), c.n);
        EXPECT_FLOAT_EQ(got, c.value) << std::string(c.text, c.text + t.str().size());
    }
    // Exponents past the float range end at once, however long they are written.
    EXPECT_TRUE(std::isinf(IzStringCnvAtof(Text16(u"1.0e999999999").data())));
    // The underflowing exponent gives exactly 0. The temporary Text16 lives until the end of the
    // full expression, so its data stays valid during the call.
    EXPECT_EQ(IzStringCnvAtof(Text16(u"1.0e-999999999").data()), 0.0f);
}

TEST(IzStringCnv, NumberToText)
{
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to plain function pointers, which lets one
        // table hold calls of different functions and bases.
        IzChar16* (*convert)(IzChar16*);
        const char16_t* expected; // null: no result
    } cases[] = {
        {"negative decimal", [](IzChar16* b) { return IzStringCnvItoa(-42, b, 10); }, u"-42"},
        {"smallest int", [](IzChar16* b) { return IzStringCnvItoa(INT_MIN, b, 10); }, u"-2147483648"},
        {"negative hex is the bit pattern", [](IzChar16* b) { return IzStringCnvItoa(-1, b, 16); }, u"ffffffff"},
        {"negative binary", [](IzChar16* b) { return IzStringCnvItoa(INT_MIN, b, 2); },
         u"10000000000000000000000000000000"},
        {"zero", [](IzChar16* b) { return IzStringCnvItoa(0, b, 10); }, u"0"},
        {"base 36", [](IzChar16* b) { return IzStringCnvItoa(35, b, 36); }, u"z"},
        {"base 1", [](IzChar16* b) { return IzStringCnvItoa(5, b, 1); }, nullptr},
        {"base 37", [](IzChar16* b) { return IzStringCnvUtoa(5, b, 37); }, nullptr},
        {"largest unsigned", [](IzChar16* b) { return IzStringCnvUtoa(4294967295u, b, 10); }, u"4294967295"},
        {"unsigned hex", [](IzChar16* b) { return IzStringCnvUtoa(0xBEEFu, b, 16); }, u"beef"},
    };
    for (const Case& c : cases) {
        // The longest result is INT_MIN in base 2, with 32 digits and a terminator, so the
        // constant must be at least 33. Only base 10 writes a minus sign; in the other bases a
        // negative number appears as its 32-bit pattern.
        Text16 buffer(u"", IZ_STRING_CNV_NUMBER_UNITS);
        IzChar16* got = c.convert(buffer.data());
        if (!c.expected) {
            EXPECT_EQ(got, nullptr) << c.name;
            continue;
        }
        ASSERT_EQ(got, buffer.data()) << c.name;
        EXPECT_EQ(Text16::Read(got), c.expected) << c.name;
    }
}

// The digits are those of the exact binary value, cut to the buffer and not rounded: 0.1f in 12
// units keeps 11 characters, and 0.75f in 3 units becomes "0.". If there is room, a whole number
// still gets ".0". Negative zero has no sign, and 1e-45f shows as "0.0" because its first digits
// lie beyond the buffer.
TEST(IzStringCnv, FloatToFixedPoint)
{
    struct Case {
        float value;
        int n; // buffer units, terminator included
        const char16_t* expected;
    } cases[] = {
        {0.0f, 8, u"0.0"},          {0.0f, 2, u"0"},           {1.5f, 16, u"1.5"},
        {-2.25f, 16, u"-2.25"},     {100.0f, 16, u"100.0"},    {0.1f, 12, u"0.100000001"},
        {0.1f, 40, u"0.100000001490116119384765625"},          {8388607.0f, 16, u"8388607.0"},
        {1e-45f, 12, u"0.0"},       {-0.0f, 8, u"0.0"},        {0.75f, 3, u"0."},
    };
    for (const Case& c : cases) {
        Text16 buffer(u"", 48);
        IzChar16* got = IzStringCnvFtoa(c.value, c.n, buffer.data());
        ASSERT_EQ(got, buffer.data()) << c.value;
        EXPECT_EQ(Text16::Read(got), c.expected) << c.value << " n " << c.n;
        // Index n is the first unit after the permitted range. The check relies on the buffer's
        // unused units starting out as zero.
        EXPECT_EQ(buffer.data()[c.n], 0) << "wrote past " << c.n;
    }
    Text16 buffer(u"", 48);
    EXPECT_EQ(IzStringCnvFtoa(1.0f, 0, buffer.data()), nullptr);
    EXPECT_EQ(IzStringCnvFtoa(1.0f, 8, nullptr), nullptr);
    // 8388608 is 2 to the power of 23, the first magnitude that is refused; 8388607 in the table
    // above is still converted.
    EXPECT_EQ(IzStringCnvFtoa(8388608.0f, 16, buffer.data()), nullptr);
    EXPECT_EQ(IzStringCnvFtoa(INFINITY, 16, buffer.data()), nullptr);
    EXPECT_EQ(IzStringCnvFtoa(NAN, 16, buffer.data()), nullptr);
}

// With an error pointer, decoding stops at the first bad sequence; without one, an unknown
// sequence is dropped and decoding goes on. The reported place differs: for an unknown escape it
// is the letter after the backslash, index 2 in "x\\qy", and for a backslash at the end of the
// text it is the backslash itself.
TEST(IzStringCnv, EscapeSequences)
{
    struct Case {
        const char* name;
        const char16_t* src;
        int n; // -1: the whole text
        bool want_error;
        const char16_t* out;
        int error_at; // -1: no error
    } cases[] = {
        {"every escape", u"\\a\\b\\f\\n\\r\\t\\v\\\"\\'\\\\", -1, true, u"\a\b\f\n\r\t\v\"'\\", -1},
        {"plain", u"x\\ny", -1, true, u"x\ny", -1},
        {"unknown stops", u"x\\qy", -1, true, u"x", 2},
        {"unknown dropped", u"x\\qy", -1, false, u"xy", -1},
        {"last unit", u"ab\\", -1, true, u"ab", 2},
        {"last unit within n", u"abc\\n", 4, true, u"abc", 3},
        {"n limits", u"abcdef", 3, true, u"abc", -1},
    };
    for (const Case& c : cases) {
        Text16 src(c.src);
        IzChar16 dst[32];
        const IzChar16* error = src.data(); // must be cleared
        const IzChar16** error_out = c.want_error ? &error : nullptr;
        int count = c.n < 0 ? IzStringCnvEscSeq(dst, src.data(), error_out)
                            : IzStringCnvEscSeq(dst, src.data(), c.n, error_out);
        EXPECT_EQ(Text16::Read(dst), c.out) << c.name;
        // The count leaves out the terminator, which is written nevertheless, as Read needs it to
        // find the end.
        EXPECT_EQ(count, int(std::u16string(c.out).size())) << c.name;
        if (c.want_error) {
            EXPECT_EQ(error ? int(error - src.data()) : -1, c.error_at) << c.name;
        }
        // Counting alone gives the same number.
        EXPECT_EQ(c.n < 0 ? IzStringCnvEscSeq(nullptr, src.data(), error_out)
                          : IzStringCnvEscSeq(nullptr, src.data(), c.n, error_out),
                  count)
            << c.name;
    }
}

// Runs each case through the 8-bit and the 16-bit functions and expects the same counts and text.
// Style 0 writes CR, 1 writes LF and 2 writes CR LF; 3 is rejected.
TEST(IzStringCnv, LineBreaksInBothWidths)
{
    struct Case {
        const char* name;
        const char* text;
        int length;
        int style;
        IzStringNewLineCount counts;
        const char* converted; // null: rejected
    } cases[] = {
        {"pair and lone LF to CR LF", "a\r\nb\nc", 6, 2, {0, 1, 1, 2}, "a\r\nb\r\nc"},
        {"mixed to CR", "a\r\nb\nc\r", 7, 0, {1, 1, 1, 3}, "a\rb\rc\r"},
        {"mixed to LF", "\r\r\n\n", 4, 1, {1, 1, 1, 3}, "\n\n\n"},
        {"CR only to CR LF", "x\ry\r", 4, 2, {2, 0, 0, 2}, "x\r\ny\r\n"},
        {"none", "plain", 5, 2, {0, 0, 0, 0}, "plain"},
        {"length cuts a pair", "a\r\nb", 2, 1, {1, 0, 0, 1}, "a\n"},
        {"terminator before length", "a\nb", 50, 2, {0, 1, 0, 1}, "a\r\nb"},
        {"style 3", "a\nb", 3, 3, {0, 1, 0, 1}, nullptr},
    };
    for (const Case& c : cases) {
        std::u16string wide(c.text, c.text + strlen(c.text));
        Text16 w(wide.c_str());
        IzStringNewLineCount n8, n16;
        ASSERT_EQ(IzStringCnvNewLineCount(&n8, c.text, c.length), &n8) << c.name;
        ASSERT_EQ(IzStringCnvNewLineCount(&n16, w.data(), c.length), &n16) << c.name;
        for (const IzStringNewLineCount& n : {n8, n16}) {
            EXPECT_EQ(n.cr, c.counts.cr) << c.name;
            EXPECT_EQ(n.lf, c.counts.lf) << c.name;
            EXPECT_EQ(n.crlf, c.counts.crlf) << c.name;
            EXPECT_EQ(n.all, c.counts.all) << c.name;
        }

        // Sizes are in bytes with the terminator included: "a\r\nb\r\nc" has 7 units and needs 8
        // bytes, or 16 in the 16-bit form. A rejected style gives 0, without even the terminator.
        const int units = c.converted ? int(strlen(c.converted)) + 1 : 0;
        EXPECT_EQ(IzStringCnvNewLineGetSize(c.style, c.text, c.length), units) << c.name;
        EXPECT_EQ(IzStringCnvNewLineGetSize(c.style, w.data(), c.length), units * 2) << c.name;
        char out8[32];
        IzChar16 out16[32];
        EXPECT_EQ(IzStringCnvNewLineConvert(out8, c.style, c.text, c.length), units) << c.name;
        EXPECT_EQ(IzStringCnvNewLineConvert(out16, c.style, w.data(), c.length), units * 2) << c.name;
        if (c.converted) {
            EXPECT_STREQ(out8, c.converted) << c.name;
            EXPECT_EQ(Text16::Read(out16), std::u16string(c.converted, c.converted + units - 1)) << c.name;
        }
    }
}

TEST(IzStringCnv, LineBreakArgumentsChecked)
{
    // Starts with nonzero counts to show that a refused call still clears the structure, although
    // it returns null.
    IzStringNewLineCount n = {9, 9, 9, 9};
    EXPECT_EQ(IzStringCnvNewLineCount(&n, "a\n", 0), nullptr);
    EXPECT_EQ(n.all, 0u);
    // The cast selects the 8-bit overload; a bare nullptr would fit both widths.
    EXPECT_EQ(IzStringCnvNewLineCount(&n, static_cast<const char*>(nullptr), 5), nullptr);
    char out[8] = "keep";
    EXPECT_EQ(IzStringCnvNewLineGetSize(1, static_cast<const char*>(nullptr), 3), 0);
    EXPECT_EQ(IzStringCnvNewLineConvert(out, 2, "a\n", 0), 0);
    EXPECT_EQ(IzStringCnvNewLineConvert(out, -1, "a\n", 2), 0);
    EXPECT_EQ(IzStringCnvNewLineConvert(static_cast<char*>(nullptr), 2, "a\n", 2), 0);
    // The refused conversions return 0 and leave the output as it was, without writing a
    // terminator.
    EXPECT_STREQ(out, "keep");
}

} // namespace
