/*
 * Checks that MlString shares one reference-counted value between copies and splits it off on a
 * change, and that the value grows by powers of two. ValueOf reaches behind the public text
 * pointer to see capacity and length. Searches and case changes run on strings with double-byte
 * characters, whose second byte can equal an ASCII letter.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "string/MlString.h"
#include "tests/fixtures/IzErrorCapture.h"

namespace {

// GetText points at the text member inside the value, so stepping back by that member's offset
// gives the value itself. Use it only on a string that is not empty: an empty one returns
// _NULL_VALUE.
const MlString::MlStringValue* ValueOf(const MlString& s)
{
    return reinterpret_cast<const MlString::MlStringValue*>(s.GetText() - offsetof(MlString::MlStringValue, text));
}

TEST(MlString, CopiesShareOneValueUntilOneOfThemChanges)
{
    MlString a("hello");
    MlString b(a);
    MlString c;
    c = b;
    EXPECT_EQ(a.GetText(), b.GetText());
    EXPECT_EQ(a.GetText(), c.GetText());
    EXPECT_EQ(a.GetReferenceCount(), 3);

    // The change moves b to a value of its own, so the shared count drops from 3 to 2; MakeUpper
    // on c then takes it to 1.
    b.Append(" world");
    EXPECT_STREQ(a.GetText(), "hello");
    EXPECT_STREQ(b.GetText(), "hello world");
    EXPECT_EQ(a.GetReferenceCount(), 2);
    EXPECT_EQ(b.GetReferenceCount(), 1);

    c.MakeUpper();
    EXPECT_STREQ(a.GetText(), "hello");
    EXPECT_STREQ(c.GetText(), "HELLO");
    EXPECT_EQ(a.GetReferenceCount(), 1);
}

TEST(MlString, EmptyStringHasNoValueAndReadsTheNullText)
{
    MlString s;
    EXPECT_EQ(s.GetText(), MlString::_NULL_VALUE);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetReferenceCount(), 0);
    MlString t("");
    EXPECT_EQ(t.GetText(), MlString::_NULL_VALUE);
}

TEST(MlString, CapacityIsTheSmallestPowerOfTwoAtLeast16AboveTheLength)
{
    // The terminator counts too: 15 characters need 16 bytes and fit, 16 need 17 and go to 32.
    const struct {
        int length;
        int capacity;
    } cases[] = {{1, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 64}, {100, 128}, {1000, 1024}};
    for (const auto& c : cases) {
        MlString s;
        s.Assign(c.length, 'x');
        EXPECT_EQ(ValueOf(s)->capacity, c.capacity) << c.length;
        EXPECT_EQ(ValueOf(s)->length, c.length);
        EXPECT_EQ(s.GetText()[c.length], '\0');
    }
}

TEST(MlString, OwnValueIsReusedWhileItHoldsTheTextAndItsTerminator)
{
    MlString s("0123456789");
    const char* before = s.GetText();
    s.Append(5, 'a'); // 15 bytes and the terminator fit in 16
    EXPECT_EQ(s.GetText(), before);
    s.Append(1, 'b'); // 16 do not
    EXPECT_NE(s.GetText(), before);
    EXPECT_STREQ(s.GetText(), "0123456789aaaaab");
    EXPECT_EQ(ValueOf(s)->capacity, 32);
}

TEST(MlString, SourcesInsideTheOwnValueAreCopiedFirst)
{
    MlString s("abcdefghijklmno"); // fills its value
    // The source is the string's own text and 15 more characters do not fit in 16 bytes, so the
    // old value has to stay readable until it has been copied to the new one.
    s.Append(s.GetText(), s.GetLength());
    EXPECT_STREQ(s.GetText(), "abcdefghijklmnoabcdefghijklmno");
    s.Assign(s.GetText() + 3);
    EXPECT_STREQ(s.GetText(), "defghijklmnoabcdefghijklmno");
}

TEST(MlString, ConcatenationAndComparison)
{
    MlString a("ab");
    EXPECT_TRUE(a + MlString("cd") == "abcd");
    EXPECT_TRUE(a + "cd" == "abcd");
    EXPECT_TRUE("cd" + a == "cdab");
    EXPECT_TRUE(MlString() + "" == "");
    EXPECT_STREQ(a.GetText(), "ab");
    MlString n;
    n.Assign(3, 'z').Append(2, 'y');
    EXPECT_TRUE(n == "zzzyy");
    EXPECT_TRUE(n != a);
}

TEST(MlString, LeftRightMiddle)
{
    const MlString s("abcdefg");
    const struct {
        MlString got;
        const char* want;
    } cases[] = {
        {s.Middle(2, 3), "cde"}, {s.Middle(5, 9), "fg"}, {s.Middle(7, 1), ""}, {s.Middle(20, 1), ""},
        {s.Middle(0, 0), ""},    {s.Left(3), "abc"},     {s.Left(7), "abcdefg"}, {s.Left(99), "abcdefg"},
        {s.Left(0), ""},         {s.Right(2), "fg"},     {s.Right(9), "abcdefg"}, {s.Right(0), ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.got.GetText(), c.want);
    // The whole string comes back shared.
    EXPECT_EQ(s.Left(7).GetText(), s.GetText());
}

TEST(MlString, SearchesStepByCharactersAndNeverMatchASecondByte)
{
    // "\x82\x61" is one double-byte character whose second byte equals 'a'.
    const MlString s("\x82\x61" "a-\x83\x41" "Aa");
    const struct {
        int got;
        int want;
    } cases[] = {
        {s.Find('a'), 2},
        {s.Find('a', 3), 7},
        {s.Find('a', 8), -1},
        {s.Find('A'), 6},
        {s.Find("AA"), -1}, // only from the middle of a character
        {s.Find("Aa"), 6},
        {s.Find("\x83\x41"), 4},
        {s.Find("a-"), 2},
        {s.Find(""), -1},
        {s.ReverseFind('a'), 7},
        {s.ReverseFind('A'), 6},
        {s.ReverseFind("a"), 7},
        {s.ReverseFind("\x82"), 0},
        {s.ReverseFind('#'), -1},
        {MlString().Find('a'), -1},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(MlString, CaseChangesLeaveDoubleByteCharactersAlone)
{
    // 0x41 and 0x61 are also the codes of A and a, so a change made byte by byte would damage both
    // double-byte characters.
    MlString s("\x83\x41" "Ab\x83\x61z");
    s.MakeLower();
    EXPECT_STREQ(s.GetText(), "\x83\x41" "ab\x83\x61z");
    s.MakeUpper();
    EXPECT_STREQ(s.GetText(), "\x83\x41" "AB\x83\x61Z");
}

TEST(MlString, FormatGrowsBeyondItsFirstBuffer)
{
    MlString s("old");
    const std::string long_text(3000, 'q');
    // Two brackets, 3000 letters and two digits make 3004; the five characters added next make
    // 3009.
    EXPECT_EQ(s.Format("<%s>%d", long_text.c_str(), 42), 3004);
    EXPECT_EQ(std::string(s.GetText()), "<" + long_text + ">42");
    EXPECT_EQ(s.AppendFormat("[%03d]", 7), 5);
    EXPECT_EQ(s.GetLength(), 3009);
    EXPECT_EQ(std::string(s.GetText()).substr(3004), "[007]");
    s.Format("%s", "");
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(MlString, MakeSJISReportsAndChangesNothing)
{
    // Created before the call, since it has to be in place when the message is written.
    IzErrorCapture capture;
    MlString s("abc");
    s.MakeSJIS();
    EXPECT_EQ(capture.Take(), "00000000/MlString::MakeSJIS() is not support yet...\n");
    EXPECT_STREQ(s.GetText(), "abc");
}

} // namespace
