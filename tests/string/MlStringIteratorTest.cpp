/*
 * Walks Shift-JIS and plain byte strings with the iterators and compares position, kind and text
 * along the way. The expected list for one mixed string serves both directions, so a forward and a
 * backward walk must meet the same characters. Other cases cover counted steps, copying, empty
 * strings and a source string that changes after it was attached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "string/MlStringIterator.h"

namespace {

struct Seen {
    int pos;
    int kind;
    std::string ch;
    bool operator==(const Seen& o) const { return pos == o.pos && kind == o.kind && ch == o.ch; }
};

// Prints position and kind only, so a mismatch in ch alone shows two equal-looking values in a
// failure message.
std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.pos << "/" << s.kind; }

Seen At(const MlStringIteratorBase& it) { return {it.GetPosition(), it.GetKind(), it.GetChar()}; }

// "a", a double-byte character, "b", a double-byte character whose second byte is
// in the lead range, and a lead byte with nothing after it.
const char kText[] = "a\x82\xA0" "b\x88\x88" "\x81";

TEST(MlStringIterator, ShiftJISStepsByCharacterBothWays)
{
    MlStringIteratorSJIS it;
    ASSERT_EQ(it.AttachString(MlString(kText)), 1);
    const std::vector<Seen> forward = {
        {0, ML_STRING_CHAR_SINGLE, "a"},
        {1, ML_STRING_CHAR_DOUBLE, "\x82\xA0"},
        {3, ML_STRING_CHAR_SINGLE, "b"},
        {4, ML_STRING_CHAR_DOUBLE, "\x88\x88"},
        {6, ML_STRING_CHAR_SINGLE, "\x81"},
    };
    // Attaching already stands on the first character, so it is recorded before the first GetNext.
    std::vector<Seen> seen = {At(it)};
    while (it.GetNext())
        seen.push_back(At(it));
    EXPECT_EQ(seen, forward);
    EXPECT_EQ(At(it), (Seen{7, ML_STRING_CHAR_END, ""}));
    EXPECT_EQ(it.GetNext(), 0);

    std::vector<Seen> back;
    // GetPrev returns 0 at the first character without leaving it, which is why the iterator still
    // stands on forward[0] afterwards.
    for (int more = it.GetLast(); more; more = it.GetPrev())
        back.insert(back.begin(), At(it));
    EXPECT_EQ(back, forward);
    EXPECT_EQ(At(it), forward[0]);
}

TEST(MlStringIterator, StepBackBehindADoubleByteWhoseTrailLooksLikeALead)
{
    // Looking two bytes back from the end finds 0x88 and would take it for the
    // start of the previous character; the previous character is "A".
    MlStringIteratorSJIS it(MlString("\x88\x88" "A"));
    ASSERT_EQ(it.GetLast(), 1);
    EXPECT_EQ(At(it), (Seen{2, ML_STRING_CHAR_SINGLE, "A"}));
    ASSERT_EQ(it.GetPrev(), 1);
    EXPECT_EQ(At(it), (Seen{0, ML_STRING_CHAR_DOUBLE, "\x88\x88"}));
    EXPECT_EQ(it.GetPrev(), 0);
}

TEST(MlStringIterator, CountsAndCopies)
{
    MlStringIteratorSJIS it{MlString(kText)};
    // Steps are characters, not bytes: 0 to 1 to 3 to 4, since the character at 1 is two bytes
    // long.
    EXPECT_EQ(it.GetNext(3), 1);
    EXPECT_EQ(it.GetPosition(), 4);
    MlStringIteratorSJIS other;
    EXPECT_EQ(other.Copy(it), 1);
    EXPECT_EQ(At(other), At(it));
    EXPECT_EQ(it.GetPrev(2), 1);
    EXPECT_EQ(it.GetPosition(), 1);
    // Only four steps are left from 1 (to 3, 4, 6 and the end at 7), so the call reports 0 but
    // still moves to the end.
    EXPECT_EQ(it.GetNext(9), 0);
    EXPECT_EQ(it.GetKind(), ML_STRING_CHAR_END);
    EXPECT_EQ(other.GetPosition(), 4);
}

TEST(MlStringIterator, BaseIteratorTakesEveryByteAsACharacter)
{
    MlStringIteratorBase it;
    it.AttachString(MlString("\x82\xA0z"));
    std::vector<int> kinds;
    do
        kinds.push_back(it.GetKind());
    while (it.GetNext());
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(it.GetLast(), 1);
    EXPECT_EQ(it.GetPosition(), 2);
    EXPECT_EQ(it.GetPrev(), 1);
    EXPECT_EQ(it.GetPosition(), 1);
}

TEST(MlStringIterator, EmptyStringHasNoCurrentCharacter)
{
    MlStringIteratorSJIS it;
    EXPECT_EQ(it.AttachString(MlString()), 0);
    EXPECT_EQ(it.GetLast(), 0);
    EXPECT_EQ(it.GetNext(), 0);
    EXPECT_EQ(it.GetPrev(), 0);
}

TEST(MlStringIterator, AttachedStringDoesNotChangeUnderTheIterator)
{
    MlString s("abc");
    MlStringIteratorSJIS it(s);
    s.Assign("xyz");
    EXPECT_STREQ(it.GetChar(), "a");
    it.GetNext();
    EXPECT_STREQ(it.GetChar(), "b");
}

} // namespace
