/*
 * Packs short encoded tones into cue packages in memory and opens them with the platform's reader,
 * checking entry order, stream bytes and default lookup, then the input for which the writer
 * returns an empty string.
 */
#include <gtest/gtest.h>

#include "platform/PlVcue.h"
#include "tests/fixtures/AdxStream.h"
#include "tools/contentkit/formats/CkVcue.h"

#include <string>
#include <vector>

namespace {

std::string Tone(double hz, int frames) { return SfdEncodeAdx(SfdToneFrames(hz, 48000, frames, 1), 1, 48000); }

} // namespace

// Cues given out of order come out sorted, each stream whole on a 4-byte boundary
// after the table, the default pointing at its cue's entry; the reader accepts it.
TEST(CkMakeVcuePackage, SortsTheCuesPlacesTheStreamsAndNamesTheDefault)
{
    // Each cue has its own pitch and length, so a stream filed under the wrong entry fails the
    // byte comparison below.
    const std::vector<CkVcueCue> cues = {{30, false, Tone(300, 101)}, {5, true, Tone(500, 333)}, {12, false, Tone(700, 64)}};
    const std::string bytes = CkMakeVcuePackage(cues, 30);
    PlVcue p;
    const char* why = nullptr;
    ASSERT_EQ(1, PlVcueOpen(bytes.data(), bytes.size(), &p, &why)) << why;
    ASSERT_EQ(3u, p.count);
    const uint16_t order[] = {5, 12, 30};
    // Index in cues of each sorted entry: 5 was given second, so entry 0 must hold the stream of
    // cues[1].
    const size_t source[] = {1, 2, 0};
    for (uint32_t i = 0; i < 3; ++i) {
        const PlVcueEntry e = PlVcueGetEntry(p, i);
        EXPECT_EQ(order[i], e.cue);
        EXPECT_EQ(i == 0 ? PL_VCUE_LOOP : 0, e.flags);
        EXPECT_EQ(0u, e.offset % 4);
        EXPECT_EQ(cues[source[i]].adx, bytes.substr(e.offset, e.size));
    }
    // An entry index, not a cue number: 30 sorts last of three.
    EXPECT_EQ(2, p.defaultEntry);
    PlVcueEntry found;
    ASSERT_EQ(1, PlVcueFind(p, 12, &found));
    EXPECT_EQ(12, found.cue);
    ASSERT_EQ(1, PlVcueFind(p, 13, &found));
    EXPECT_EQ(30, found.cue) << "an unknown cue finds the default";
}

TEST(CkMakeVcuePackage, RefusesSharedNumbersAndAMissingDefault)
{
    const std::string a = Tone(300, 64);
    // The flags differ, so the shared number alone causes the refusal.
    EXPECT_EQ("", CkMakeVcuePackage({{1, false, a}, {1, true, a}}));
    EXPECT_EQ("", CkMakeVcuePackage({{1, false, a}}, 2));
    const std::string none = CkMakeVcuePackage({{1, false, a}});
    PlVcue p;
    ASSERT_EQ(1, PlVcueOpen(none.data(), none.size(), &p, nullptr));
    PlVcueEntry e;
    EXPECT_EQ(0, PlVcueFind(p, 2, &e)) << "no default: an unknown cue finds nothing";
}
