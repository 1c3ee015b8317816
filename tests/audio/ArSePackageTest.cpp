/*
 * Exercises the SE package layer through its public functions: entering packed data, querying
 * slots, choosing units and refusing malformed input. The fixture starts the system before each
 * test; the tests then enter packages built by MakeAspk, mostly from the shared slots below, and
 * check return values or the manager's own records. Id 0 has two meanings to keep apart: an entry
 * returns it for a refused package, while slot queries and units take it as the current package.
 * Play and stop start and end nothing here, so tests that need busy units write the manager's
 * records themselves.
 */
#include <gtest/gtest.h>

#include "tests/audio/ArTestSystem.h"

#include "audio/ArSePackage.h"
#include "tests/fixtures/AspkPackage.h"
#include "tests/fixtures/IzErrorCapture.h"

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace {

class ArSePackageTest : public ArSystemFixture {
protected:
    void SetUp() override { Start(0, 3); }
    // Enters a package; the chunk's bytes are kept for the test's length.
    uint32_t Enter(const std::string& bytes)
    {
        // The entry takes a writable pointer, so the bytes go into a member first and the newest
        // element is passed, never the caller's temporary.
        kept.push_back(bytes);
        return ArSeUnitEntry(reinterpret_cast<IzChunk*>(kept.back().data()));
    }
    // Usable only between Start and ArSystemFinish, because the manager belongs to the running
    // system.
    ArSePackageManager& Manager() { return *_SdSystem.sePackageManager; }
    std::vector<std::string> kept;
};

// Entries are cue, group and priority. Cues 1 and 33 collide in the bucket lookup, and the three
// priorities 50, 60 and 70 let the play test pick a cue above or level with a busy unit. Slot 10's
// 4 is its maximum index, stored apart from its count of three entries.
const std::vector<AspkSlot> kSlots = {
    {10, 0x1000, 4, {{1, 3, 50}, {33, 4, 60}, {2, 5, 70}}, {7, 8, 9}},
    {11, 0x2000, 1, {{5, 1, 10}}, {}},
    {12, 0x3000, 0, {}, {}, true}, // user data with no words
};

} // namespace

TEST_F(ArSePackageTest, PackagesGetRisingIdsAndTheNewestIsCurrent)
{
    IzErrorCapture capture(IZ_ERROR_OUTPUT_LEVEL_LOG);
    EXPECT_EQ(1u, Enter(MakeAspk("first", kSlots)));
    EXPECT_EQ(2u, Enter(MakeAspk("second", {kSlots[1]})));
    EXPECT_NE(std::string::npos, capture.Take().find("[Ar] Set new SE package 'second', slot num = 1."));
    // Package 0 follows the newest entry, so this reads the one slot of 'second' until package 1
    // is made current and the answer becomes 3.
    EXPECT_EQ(1u, ArSeUnitGetSlotNumber(0));
    EXPECT_EQ(1, ArSeUnitSetCurrent(1));
    EXPECT_EQ(3u, ArSeUnitGetSlotNumber(0));
    // Neither an unknown id nor 0 can be made current, and a refused call leaves the earlier
    // choice in place.
    EXPECT_EQ(0, ArSeUnitSetCurrent(7));
    EXPECT_EQ(0, ArSeUnitSetCurrent(0));
    EXPECT_EQ(3u, ArSeUnitGetSlotNumber(0));
    EXPECT_EQ(1u, ArSeUnitGetSlotNumber(2));

    // Package 2 still exists but does not take over as current, so queries through 0 find nothing
    // until another package is chosen or entered.
    ArSeUnitDestruct(1); // the current one
    EXPECT_EQ(0u, ArSeUnitGetSlotNumber(0));
    ArSeUnit unit{5, 1, 10, 1};
    ArSeUnitPlay(&unit);
    EXPECT_EQ(-1, unit.number) << "no current package";
    EXPECT_EQ(1u, Manager().m_count);
    // No package is current at this point, yet 0 still removes the remaining one, so here it does
    // not mean the current package as it does in queries.
    ArSeUnitDestruct(0);
    EXPECT_EQ(0u, Manager().m_count);
    EXPECT_EQ(0u, ArSeUnitGetSlotNumber(2));

    // Forces the id counter to its last value. The following id would wrap to 0, which already
    // means a refused entry, so the counter moves on to 1.
    Manager().m_nextId = 0xFFFFFFFFu;
    EXPECT_EQ(0xFFFFFFFFu, Enter(MakeAspk("wrap", kSlots)));
    EXPECT_EQ(1u, Enter(MakeAspk("wrap", kSlots))) << "0 is passed over";
}

TEST_F(ArSePackageTest, SlotQueriesReadTheSlotsOfAPackage)
{
    const uint32_t id = Enter(MakeAspk("q", kSlots));
    struct Case {
        unsigned package, slot;
        uint32_t block;
        unsigned entries, maxIndex, userWords;
        bool userData;
    };
    // Rows with package 0 must reach the same data as rows with the real id. Slot 12 has a user
    // data pointer but a count of 0, so a non-null pointer alone does not mean there is a word to
    // read.
    const Case cases[] = {
        {id, 10, 0x1000, 3, 4, 3, true},
        {0, 11, 0x2000, 1, 1, 0, false},
        {0, 12, 0x3000, 0, 0, 0, true},
        {id, 13, 0, 0, 0, 0, false}, // no such slot
        {id + 1, 10, 0, 0, 0, 0, false}, // no such package
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.package << "/" << c.slot);
        EXPECT_EQ(c.block, ArSeUnitGetBlockID(c.package, c.slot));
        EXPECT_EQ(c.entries, ArSeUnitGetImplementNumber(c.package, c.slot));
        EXPECT_EQ(c.maxIndex, ArSeUnitGetImplementMaxIndex(c.package, c.slot));
        EXPECT_EQ(c.userWords, ArSeUnitGetUserDataNumber(c.package, c.slot));
        EXPECT_EQ(c.userData, ArSeUnitGetUserData(c.package, c.slot) != nullptr);
    }
    const uint32_t* words = ArSeUnitGetUserData(id, 10);
    ASSERT_NE(nullptr, words);
    EXPECT_EQ((std::vector<uint32_t>{7, 8, 9}), std::vector<uint32_t>(words, words + 3));
    // Overwrites the entered bytes in place with the same length, so a package that still pointed
    // into them would now read 0 instead of 8.
    kept.back().assign(kept.back().size(), '\0');
    EXPECT_EQ(8u, ArSeUnitGetUserData(id, 10)[1]) << "the package keeps copies";
}

TEST_F(ArSePackageTest, MalformedPackagesAreRefusedWhole)
{
    const std::string good = MakeAspk("ok", kSlots);
    // Copies the good package and overwrites width bytes at the offset, lowest byte first: 0xFFFF
    // over two bytes writes FF FF, and 36 over four writes 24 00 00 00. Width must not exceed 4,
    // since value has 32 bits.
    auto damaged = [&](size_t at, uint32_t value, int width) {
        std::string s = good;
        for (int i = 0; i < width; ++i)
            s[at + i] = char(value >> (8 * i));
        return s;
    };
    const size_t slot0 = kAspkHeadSize;
    const std::vector<AspkSlot> many(129, AspkSlot{1, 0, 0, {}, {}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each row breaks one thing only. The user-data count 0x40000000 matters because that many
    // four-byte words make 2^32 bytes, which is 0 in 32-bit arithmetic, so a size check done in 32
    // bits would let it through.
    const Case cases[] = {
        {"another id", damaged(0, 'X', 1)},
        {"no slots", MakeAspk("none", {}, 0)},
        {"129 slots", MakeAspk("many", many)},
        {"a slot count past the data", MakeAspk("ok", kSlots, 4)},
        {"an entry list past the end", damaged(slot0 + 10, 0xFFFF, 2)},
        {"user data past the end", damaged(slot0 + 12, 0x7FFFFFF0, 4)},
        {"a user-data count past the end", damaged(slot0 + 16 + 48, 0x40000000, 4)},
        {"a header shorter than the slot count", damaged(8, 36, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0u, Enter(c.bytes));
        EXPECT_EQ(0u, Manager().m_count);
    }
    // The id is still 1 after all the refusals, so a refused package uses up no id.
    EXPECT_EQ(1u, Enter(MakeAspk("ok", std::vector<AspkSlot>(128, AspkSlot{1, 0, 0, {}, {}})))) << "128 slots fit";
}

// Entered with the item's readable length, a package whose head or sizes reach past
// the bytes really there is refused before anything past them is read or copied.
TEST_F(ArSePackageTest, APackageReachingPastItsItemIsRefusedByTheReadableLength)
{
    const std::string good = MakeAspk("ok", kSlots);
    // The length must cover all that the package claims: a single missing byte refuses it, while
    // 16 spare bytes after its end do no harm.
    struct Case {
        const char* what;
        size_t readable;
        bool entered;
    } cases[] = {
        {"the whole item", good.size(), true},
        {"one byte short", good.size() - 1, false},
        {"the slot table cut", kAspkHeadSize + 8, false},
        {"shorter than the head", 39, false},
        {"a longer item", good.size() + 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item alone in an allocation of its readable length (ASan sees past it).
        std::vector<uint8_t> item(good.begin(), good.begin() + long(std::min(c.readable, good.size())));
        item.resize(c.readable);
        item.shrink_to_fit();
        // Calls the entry directly because Enter passes no readable length.
        const uint32_t id = ArSeUnitEntry(reinterpret_cast<IzChunk*>(item.data()), uint32_t(item.size()));
        EXPECT_EQ(c.entered, id != 0);
        if (id)
            ArSeUnitDestruct(id);
    }
}

TEST_F(ArSePackageTest, PlayFindsTheCueInItsBucketAndOnlyChoosesAUnit)
{
    Enter(MakeAspk("p", kSlots));
    // 1, 33 and 65 all give 1 in their low five bits, but slot 10 holds no cue 65, so the lookup
    // has to compare the whole cue after finding the bucket.
    struct Case {
        uint32_t slot, cue;
        bool found;
    };
    // Cues 1 and 33 share a bucket (low five bits).
    for (Case c : {Case{10, 33, true}, Case{10, 1, true}, Case{10, 65, false}, Case{11, 5, true}, Case{99, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.slot << "/" << c.cue);
        ArSeUnit unit{7, 0, c.slot, c.cue};
        ArSeUnitPlay(&unit);
        EXPECT_EQ(c.found ? 7 : -1, unit.number);
        EXPECT_EQ(0, ArSeUnitCheck(&unit)) << "the start is inert";
    }

    // Every record busy: a unit is taken only from a lower priority than the cue's.
    for (unsigned i = 0; i < AR_SE_UNIT_MAX; ++i) {
        Manager().m_units[i].packageId = 99;
        Manager().m_units[i].priority = 60;
    }
    ArSeUnit high{3, 1, 10, 2}; // priority 70
    ArSeUnitPlay(&high);
    EXPECT_EQ(3, high.number);
    ArSeUnit same{3, 1, 10, 33}; // priority 60
    ArSeUnitPlay(&same);
    EXPECT_EQ(-1, same.number);
    // A limit of 0 leaves no record to consider, so even priority 70, which succeeded above, is
    // turned away.
    ArSeUnitChangeMaxUnit(0);
    ArSeUnit none{3, 1, 10, 2};
    ArSeUnitPlay(&none);
    EXPECT_EQ(-1, none.number) << "no record within the limit";
}

TEST_F(ArSePackageTest, ChecksReportTheUnitFlags)
{
    Enter(MakeAspk("c", kSlots));
    ArSeUnitInfo& u = Manager().m_units[5];
    u.packageId = 1;
    u.groupId = 4;
    struct Case {
        uint8_t playing, starting;
        int check;
    };
    // Starting outranks playing: with both flags set the check gives 1, and it gives 2 only when
    // playing stands alone.
    for (Case c : {Case{0, 0, 0}, Case{1, 0, 2}, Case{0, 1, 1}, Case{1, 1, 1}}) {
        u.playing = c.playing;
        u.starting = c.starting;
        ArSeUnit mine{5, 1, 10, 1};
        ArSeUnit other{5, 2, 10, 1};
        EXPECT_EQ(c.check, ArSeUnitCheck(&mine));
        EXPECT_EQ(0, ArSeUnitCheck(&other)) << "another package's unit";
        EXPECT_EQ(c.check, ArSeUnitCheckByNumber(5));
    }
    EXPECT_EQ(4, ArSeUnitGetCurrentGroupID(5));
    EXPECT_EQ(-1, ArSeUnitGetCurrentGroupID(6)) << "free";
    ArSeUnitChangeMaxUnit(161);
    EXPECT_EQ(AR_SE_UNIT_MAX, Manager().m_unitLimit);
    // A limit of 5 admits records 0 to 4. Record 5 keeps its flags and group but is no longer
    // reported.
    ArSeUnitChangeMaxUnit(5);
    EXPECT_EQ(0, ArSeUnitCheckByNumber(5)) << "past the unit limit";
    EXPECT_EQ(-1, ArSeUnitGetCurrentGroupID(5));

    ArSeUnit stopped{5, 1, 10, 1};
    ArSeUnitStop(&stopped);
    EXPECT_EQ(5, stopped.number) << "the inert stop leaves the record in use";
}

TEST_F(ArSePackageTest, GroupLookupReadsTheCueAsAnEntryIndex)
{
    Enter(MakeAspk("g", kSlots));
    struct Case {
        uint32_t slot, cue;
        int group;
    };
    // Slot 10 lists cues 1, 33 and 2. Cue 0 is none of them, yet it yields group 3 from the first
    // entry, and 3 is already past the last index. Play, by contrast, matches the cue's number.
    for (Case c : {Case{10, 0, 3}, Case{10, 2, 5}, Case{10, 3, -1}, Case{11, 0, 1}, Case{12, 0, -1}, Case{50, 0, -1}}) {
        ArSeUnit unit{0, 1, c.slot, c.cue};
        EXPECT_EQ(c.group, ArSeUnitGetGroupID(&unit)) << c.slot << "/" << c.cue;
    }
}

TEST_F(ArSePackageTest, BlocksAndFunctionsWithoutAManager)
{
    EXPECT_EQ(-1, ArBlockGetType(0));
    EXPECT_EQ(-1, ArBlockGetType(0x1000));
    EXPECT_EQ(1, ArSeUnitCheckBlockReady());
    EXPECT_EQ(0, ArBlockDestructAll());

    // From here on each call must cope with a finished system. TearDown finishes it once more, so
    // a second finish has to be harmless too.
    ArSystemFinish();
    EXPECT_EQ(AR_ERR_NO_BLOCK_MANAGER, ArBlockDestructAll());
    EXPECT_EQ(0, ArSeUnitCheckBlockReady());
    EXPECT_EQ(0u, Enter(MakeAspk("late", kSlots)));
    EXPECT_EQ(0, ArSeUnitSetCurrent(1));
    ArSeUnit unit{2, 1, 10, 1};
    EXPECT_EQ(-1, ArSeUnitGetGroupID(&unit));
    EXPECT_EQ(0, ArSeUnitCheck(&unit));
    EXPECT_EQ(0u, ArSeUnitGetSlotNumber(0));
    EXPECT_EQ(nullptr, ArSeUnitGetUserData(0, 10));
    ArSeUnitPlay(&unit);
    EXPECT_EQ(2, unit.number) << "nothing happens without a manager";
}
