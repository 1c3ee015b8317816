/*
 * Runs a family of C-style string routines in their 8-bit and 16-bit overloads, mostly from tables
 * that feed both widths the same text. A Text16 holds the 16-bit copy, its data() goes to the
 * routine, and str() or Text16::Read() turns the result back into something comparable. The two
 * widths share expectations except in plain comparison and in substring search with an empty text
 * or pattern, which have their own columns. The editing tests work on writable buffers and build
 * on the result of the previous call, so their statements depend on order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "system/IzString.h"
#include "tests/fixtures/Text16.h"

namespace {

// Reduces a comparison result to -1, 0 or 1: for -7 it computes 0 - 1. The bounded comparisons
// need it because their table fixes only the direction of the result.
int Sign(int v) { return (v > 0) - (v < 0); }

// Both widths get the same ASCII texts; only where the Part lets them differ do the
// expectations differ.
TEST(IzStringFamily, LengthAndSize)
{
    struct Case {
        const char* a;
        const char16_t* w;
        int len;
    } cases[] = {{"", u"", 0}, {"a", u"a", 1}, {"hello", u"hello", 5}};
    for (const Case& c : cases) {
        Text16 w(c.w);
        EXPECT_EQ(IzStringLen(c.a), c.len);
        EXPECT_EQ(IzStringLen(w.data()), c.len);
        // Size is in bytes and includes the terminator, so "hello" takes 6 bytes in the narrow
        // form and 12 in the wide one.
        EXPECT_EQ(IzStringSize(c.a), c.len + 1);
        EXPECT_EQ(IzStringSize(w.data()), (c.len + 1) * 2);
    }
}

TEST(IzStringFamily, CopiesAndAppends)
{
    char a[12];
    // The 'Z' fill makes a lost terminator or a write past the expected end show up, which a
    // zeroed buffer would hide.
    memset(a, 'Z', sizeof a);
    EXPECT_EQ(IzStringCpy(a, "abc"), a);
    EXPECT_STREQ(a, "abc");
    EXPECT_EQ(IzStringCat(a, "de"), a);
    EXPECT_STREQ(a, "abcde");
    // At most two units of the source are appended and the text is closed again: "abcde" becomes
    // "abcdefg", eight bytes of the twelve.
    IzStringNCat(a, "fghij", 2);
    EXPECT_STREQ(a, "abcdefg");

    // NCpy pads with zeros up to n and leaves the text open when the source is long.
    memset(a, 'Z', sizeof a);
    IzStringNCpy(a, "ab", 5);
    // The sixth byte must still be 'Z': two characters and three zeros fill n = 5 exactly. memcmp
    // is used because a string comparison would stop at the first zero.
    EXPECT_EQ(memcmp(a, "ab\0\0\0Z", 6), 0);
    memset(a, 'Z', sizeof a);
    IzStringNCpy(a, "abcdef", 3);
    // No terminator is written here and the rest of the buffer is 'Z', so a string comparison
    // would run off the end of the array.
    EXPECT_EQ(memcmp(a, "abcZ", 4), 0);

    // The joined text needs eight units with its terminator, more than the empty literal would
    // provide, hence the explicit 12.
    Text16 w(u"", 12);
    // The temporary Text16 lives until the end of the full expression, so its pointer stays valid
    // during the call.
    EXPECT_EQ(IzStringCpy(w.data(), Text16(u"abc").data()), w.data());
    IzStringCat(w.data(), Text16(u"de").data());
    IzStringNCat(w.data(), Text16(u"fghij").data(), 2);
    EXPECT_EQ(w.str(), u"abcdefg");
    Text16 n(u"ZZZZZZZZ");
    IzStringNCpy(n.data(), Text16(u"ab").data(), 5);
    EXPECT_EQ(n.data()[4], 0);
    EXPECT_EQ(n.data()[5], 'Z');
    IzStringNCpy(n.data(), Text16(u"abcdef").data(), 3);
    EXPECT_EQ(n.data()[3], 0); // left over from the padding above, not written
    EXPECT_EQ(Text16::Read(n.data()), u"abc");
}

TEST(IzStringFamily, Comparisons)
{
    // The 8-bit comparison yields just the sign, while the 16-bit and the folded ones yield the
    // difference at the first mismatch. For "ab" against "abc" that is 0 - 'c' = -99, which also
    // shows folding goes to lower case. Units count as unsigned: 0xE0 against 0x20 gives 192,
    // where signed bytes would turn the order round. "Zeta" sorts before "alpha" by 'Z' - 'a' = -7
    // but after it once folded, by 25.
    struct Case {
        const char* a;
        const char* b;
        const char16_t* wa;
        const char16_t* wb;
        int cmp8;  // exact: -1, 0, 1
        int cmp16; // exact difference of units
        int icmp;  // exact difference of folded units, both widths
    } cases[] = {
        {"abc", "abd", u"abc", u"abd", -1, -1, -1},
        {"abd", "abc", u"abd", u"abc", 1, 1, 1},
        {"abc", "abc", u"abc", u"abc", 0, 0, 0},
        {"ab", "abc", u"ab", u"abc", -1, -'c', -'c'},
        {"ABC", "abc", u"ABC", u"abc", -1, 'A' - 'a', 0},
        {"a\xE0", "a\x20", u"a\u00E0", u"a\u0020", 1, 0xE0 - 0x20, 0xE0 - 0x20},
        {"Zeta", "alpha", u"Zeta", u"alpha", -1, 'Z' - 'a', 'z' - 'a'},
    };
    for (const Case& c : cases) {
        Text16 wa(c.wa), wb(c.wb);
        EXPECT_EQ(IzStringCmp(c.a, c.b), c.cmp8) << c.a << " " << c.b;
        EXPECT_EQ(IzStringCmp(wa.data(), wb.data()), c.cmp16) << c.a << " " << c.b;
        EXPECT_EQ(IzStringICmp(c.a, c.b), c.icmp) << c.a << " " << c.b;
        EXPECT_EQ(IzStringICmp(wa.data(), wb.data()), c.icmp) << c.a << " " << c.b;
    }
}

TEST(IzStringFamily, BoundedComparisons)
{
    // The rows cover each way a comparison can stop: at n before the difference (3 units of
    // "abcX"), at a difference within n, at a common terminator before n (10 for "ab"), and at
    // once for n = 0, which makes even "x" and "y" equal.
    struct Case {
        const char* a;
        const char* b;
        int n;
        int sign;
        int nicmp;
    } cases[] = {
        {"abcX", "abcY", 3, 0, 0}, {"abcX", "abcY", 4, -1, 'x' - 'y'}, {"ab", "ab", 10, 0, 0},
        {"AB", "abz", 2, -1, 0},   {"AB", "abz", 3, -1, -'z'},         {"x", "y", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Widens each byte to one 16-bit unit, which is right only while the table stays ASCII.
        std::u16string ua(c.a, c.a + strlen(c.a)), ub(c.b, c.b + strlen(c.b));
        Text16 wa(ua.c_str()), wb(ub.c_str());
        EXPECT_EQ(Sign(IzStringNCmp(c.a, c.b, c.n)), c.sign) << c.a << c.b << c.n;
        EXPECT_EQ(Sign(IzStringNCmp(wa.data(), wb.data(), c.n)), c.sign) << c.a << c.b << c.n;
        EXPECT_EQ(IzStringNICmp(c.a, c.b, c.n), c.nicmp) << c.a << c.b << c.n;
        EXPECT_EQ(IzStringNICmp(wa.data(), wb.data(), c.n), c.nicmp) << c.a << c.b << c.n;
    }
}

TEST(IzStringFamily, CaseSetAndReverseInPlace)
{
    // An array rather than a pointer to a literal, because the routines edit in place. The byte
    // 0xC1 must come through both case changes untouched, as only ASCII letters are mapped.
    char a[] = "Hello, World 9\xC1";
    EXPECT_STREQ(IzStringLwr(a), "hello, world 9\xC1");
    EXPECT_STREQ(IzStringUpr(a), "HELLO, WORLD 9\xC1");
    // The literal is split because a hex escape takes every hex digit that follows, and the 9
    // would become part of it.
    EXPECT_STREQ(IzStringRev(a), "\xC1" "9 DLROW ,OLLEH");
    char s[] = "abcd";
    EXPECT_STREQ(IzStringNSet(s, '*', 2), "**cd");
    // A count beyond the length stops at the terminator, so 9 changes just the four characters.
    EXPECT_STREQ(IzStringNSet(s, '#', 9), "####");
    EXPECT_STREQ(IzStringSet(s, '-'), "----");

    Text16 w(u"Hello, \u3042Z");
    IzStringLwr(w.data());
    EXPECT_EQ(w.str(), u"hello, \u3042z");
    IzStringUpr(w.data());
    EXPECT_EQ(w.str(), u"HELLO, \u3042Z");
    IzStringRev(w.data());
    EXPECT_EQ(w.str(), u"Z\u3042 ,OLLEH");
    // An empty text has no last unit to swap from; reversal must leave the lone terminator where
    // it is.
    Text16 e(u"");
    IzStringRev(e.data());
    EXPECT_EQ(e.str(), u"");
    IzStringNSet(w.data(), 'q', 3);
    EXPECT_EQ(w.str(), u"qqq,OLLEH");
}

// Positions as offsets from the text; -1 for null.
template <typename T> int At(const T* base, const T* p) { return p ? int(p - base) : -1; }

TEST(IzStringFamily, Searches)
{
    // Searching for unit 0 finds the terminator itself, so "abc" gives offset 3 and the empty text
    // gives 0, not null.
    struct Case {
        const char* text;
        int unit;
        int chr, rchr;
    } chars[] = {
        {"abcabc", 'b', 1, 4}, {"xyz", 'x', 0, 0}, {"abc", 'q', -1, -1}, {"abc", 0, 3, 3}, {"", 0, 0, 0},
    };
    for (const Case& c : chars) {
        std::u16string u(c.text, c.text + strlen(c.text));
        Text16 w(u.c_str());
        EXPECT_EQ(At(c.text, IzStringChr(c.text, c.unit)), c.chr) << c.text;
        EXPECT_EQ(At(c.text, IzStringRChr(c.text, c.unit)), c.rchr) << c.text;
        EXPECT_EQ(At<IzChar16>(w.data(), IzStringChr(w.data(), c.unit)), c.chr) << c.text;
        EXPECT_EQ(At<IzChar16>(w.data(), IzStringRChr(w.data(), c.unit)), c.rchr) << c.text;
    }

    struct SetCase {
        const char* text;
        const char* set;
        // str, pbrk and spnp are offsets with -1 for null; spn and cspn are lengths. spnp is null
        // once the whole text consists of set members: "aaab" gives 3, but "aaa" gives -1 although
        // its spn is 3. In "ababc" the search for "abc" has to give up a partial match at 0 before
        // it succeeds at 2.
        int str, pbrk, spn, cspn, spnp;
        int str16; // the 16-bit search refuses empty texts and patterns
    } sets[] = {
        {"hello world", "lo", 3, 2, 0, 2, 0, 3},
        {"hello world", "he", 0, 0, 2, 0, 2, 0},
        {"aaab", "a", 0, 0, 3, 0, 3, 0},
        {"aaa", "a", 0, 0, 3, 0, -1, 0},
        {"abc", "", 0, -1, 0, 3, 0, -1},
        {"", "x", -1, -1, 0, 0, -1, -1},
        {"abcd", "cdx", -1, 2, 0, 2, 0, -1},
        {"ababc", "abc", 2, 0, 5, 0, -1, 2},
    };
    for (const SetCase& c : sets) {
        std::u16string ut(c.text, c.text + strlen(c.text)), us(c.set, c.set + strlen(c.set));
        Text16 wt(ut.c_str()), ws(us.c_str());
        EXPECT_EQ(At(c.text, IzStringStr(c.text, c.set)), c.str) << c.text << "|" << c.set;
        EXPECT_EQ(At<IzChar16>(wt.data(), IzStringStr(wt.data(), ws.data())), c.str16) << c.text << "|" << c.set;
        EXPECT_EQ(At(c.text, IzStringPBrk(c.text, c.set)), c.pbrk) << c.text << "|" << c.set;
        EXPECT_EQ(At<IzChar16>(wt.data(), IzStringPBrk(wt.data(), ws.data())), c.pbrk) << c.text << "|" << c.set;
        EXPECT_EQ(IzStringSpn(c.text, c.set), c.spn) << c.text << "|" << c.set;
        EXPECT_EQ(IzStringSpn(wt.data(), ws.data()), c.spn) << c.text << "|" << c.set;
        EXPECT_EQ(IzStringCSpn(c.text, c.set), c.cspn) << c.text << "|" << c.set;
        EXPECT_EQ(IzStringCSpn(wt.data(), ws.data()), c.cspn) << c.text << "|" << c.set;
        EXPECT_EQ(At(c.text, IzStringSpnp(c.text, c.set)), c.spnp) << c.text << "|" << c.set;
        EXPECT_EQ(At<IzChar16>(wt.data(), IzStringSpnp(wt.data(), ws.data())), c.spnp) << c.text << "|" << c.set;
    }
}

TEST(IzStringFamily, TokensKeepOneScanPerWidth)
{
    // Tokens are cut by writing terminators into the text, so it must be writable. The second
    // argument is a set of delimiters: in "one, two" the comma ends the first token and the space
    // is skipped.
    char a[] = ",,one, two,,three,";
    Text16 w(u"  x  yy ");
    Text16 space(u" ");
    EXPECT_STREQ(IzStringTok(a, ", "), "one");
    // A 16-bit scan in between does not disturb the 8-bit one.
    EXPECT_EQ(Text16::Read(IzStringTok(w.data(), space.data())), u"x");
    // A null text continues the scan remembered from the last call of the same width.
    EXPECT_STREQ(IzStringTok(nullptr, ", "), "two");
    EXPECT_EQ(Text16::Read(IzStringTok(nullptr, space.data())), u"yy");
    EXPECT_STREQ(IzStringTok(nullptr, ", "), "three");
    // The trailing comma yields no empty token, and an exhausted scan keeps answering null.
    EXPECT_EQ(IzStringTok(nullptr, ", "), nullptr);
    EXPECT_EQ(IzStringTok(nullptr, ", "), nullptr);
    EXPECT_EQ(IzStringTok(static_cast<IzChar16*>(nullptr), space.data()), nullptr);
    char only[] = ";;;";
    EXPECT_EQ(IzStringTok(only, ";"), nullptr);
}

TEST(IzStringMarks, ByteOrderMarks)
{
    // count is passed apart from the bytes so that it can be smaller than the data: with both mark
    // bytes present but a count of 1, nothing may be skipped. The strings carry explicit lengths
    // because one of them contains a zero byte.
    struct Case {
        const char* name;
        std::string bytes;
        int count;
        int skip;
    } cases[] = {
        {"FF FE", std::string("\xFF\xFE", 2), 2, 2},
        {"FE FF", std::string("\xFE\xFF", 2), 2, 2},
        {"FF FE then text", std::string("\xFF\xFE" "a\0", 4), 4, 2},
        {"single byte", std::string("\xFF", 1), 1, 0},
        {"count too small", std::string("\xFF\xFE", 2), 1, 0},
        {"Shift-JIS", std::string("\x82\xA0\x82\xA2", 4), 4, 0},
        {"ASCII", "ab", 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IzStringSkipBOM(c.bytes.data(), c.count), c.skip) << c.name;
        EXPECT_EQ(IzStringCheckSJIS_UTF(c.bytes.data(), c.count), c.skip ? 1 : 0) << c.name;
        EXPECT_EQ(IzStringCheckUTFEndian(c.bytes.data(), c.count), -1) << c.name;
    }
    // Unaligned data is read byte by byte.
    const unsigned char odd[3] = {0, 0xFF, 0xFE};
    EXPECT_EQ(IzStringSkipBOM(odd + 1, 2), 2);
}

} // namespace
