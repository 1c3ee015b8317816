// Texture lists, units and the background loader without a GL context: the uploads
// go to a recorder, so these tests see which images go up and when.
#include <gtest/gtest.h>

#include "graphics/HyObjectManager.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "system/IzHeap.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tests/fixtures/DdsRecorder.h"
#include "tests/fixtures/HyNotifyCapture.h"
#include "tools/contentkit/formats/CkTexContainers.h"

#include <cstring>
#include <vector>

namespace {

using Rows = std::vector<HyNotifyCapture::Row>;
using texc::Bytes;

// Two mip levels at 4 bytes a pixel: with side 8 the top level is 8 * 8 * 4 = 256 bytes and starts
// after the 128-byte DDS header. The tests' "+ 128" and "256" rest on these numbers, so a new side
// or format means changing them too. Different seeds let a comparison tell one image from another.
Bytes Img(uint32_t seed, uint32_t side = 8) { return dds::Image(side, side, 2, dds::MaskFormats()[7], seed); }

// Object manager and texture system over the system allocator for a test's length.
class HyTextureFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The object manager comes up before the texture system, and TearDown finishes it first.
        // The ASSERTs stop a test whose libraries did not start.
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        ASSERT_EQ(1, _hyTextureSystemOpenLibrary());
        ASSERT_EQ(1, _hyTextureSystemInitNNGL(nullptr, 4096));
        // Throws away whatever start-up reported, so each test's first Take() holds its own
        // notifications alone.
        notes.Take();
    }
    void TearDown() override
    {
        // Must run while the texture system is still up: deleting the containers releases their
        // units, and the count below is read from that system.
        _hyObjectManagerFinish(); // deletes what the tests destroyed
        _hyObjectManagerCloseLibrary();
        EXPECT_EQ(0, _hyTextureSystemGetTextureCount()) << "every unit went with its holders";
        _hyTextureSystemFinishNNGL();
        _hyTextureSystemCloseLibrary();
    }
    // Destroys and runs the deletion server once.
    static void Drop(HyContainer* c)
    {
        // Destroy alone does not delete; the server call does. Tests read unit and reference
        // counts straight after Drop, so both steps belong together, and c must not be used
        // afterwards.
        c->Destroy();
        _hyObjectManagerServer();
    }
    // Take() hands over the rows gathered so far and empties the capture, so each comparison
    // covers what happened since the previous Take().
    HyNotifyCapture notes;
    DdsRecorder uploads;
};

} // namespace

// Each container kind becomes one unit per image, uploaded in archive order.
TEST_F(HyTextureFrames, EveryContainerKindBecomesItsUnits)
{
    const Bytes a = Img(1), b = Img(2), c = Img(3);
    // data keeps the container's bytes alive for as long as the texture made from it; units is the
    // number of images it should yield.
    struct Case {
        const char* name;
        Bytes data;
        int units;
    };
    const Case cases[] = {
        {"DDS", a, 1},
        {"PVRT", texc::Pvrt(a), 1},
        {"DSCK", texc::Dsck(a), 1},
        {"GBIX then PVRT", texc::Concat({texc::Gbix(3), texc::Pvrt(a)}), 1},
        {"GBIX then DSCK", texc::Concat({texc::Gbix(3), texc::Dsck(a)}), 1},
        {"PVMH", texc::Pvmh({a, b, c}), 3},
        {"DDM", texc::Ddm({a, b, c}), 3},
        {"DDM with GBIX and DSFN before the first", texc::Concat({texc::ArchiveHead("DDM ", 2), texc::Gbix(1),
                                                                    texc::Dsfn({"x", "y"}), texc::Dsck(b),
                                                                    texc::Dsck(c)}), 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        uploads.Clear();
        // The constructor wants a mutable pointer, hence the cast.
        HyTexture* t = new HyTexture(const_cast<uint8_t*>(k.data.data()), 0, k.data.size());
        EXPECT_EQ(Rows{}, notes.Take());
        EXPECT_FALSE(t->IsFailed());
        EXPECT_TRUE(t->GetStatus() & HY_CONTAINER_READY);
        ASSERT_EQ(k.units, t->m_unitCount);
        EXPECT_EQ(k.units, t->m_texList->count);
        EXPECT_EQ(k.units, _hyTextureSystemGetTextureCount());
        ASSERT_EQ(size_t(k.units) * 2, uploads.levels.size()) << "two levels an image, at once";
        // Expected image for each unit. The two-unit case was built from b and c, so its order is
        // b, c; the others start at a and run a, b, c as far as their count goes.
        const Bytes* order[] = {k.units == 2 ? &b : &a, k.units == 2 ? &c : &b, &c};
        for (int i = 0; i < k.units; i++) {
            EXPECT_EQ(1, t->m_units[i]->m_refCount);
            EXPECT_TRUE(t->m_units[i]->m_loaded);
            // With two levels an image, unit i's top level is record 2 * i: for three units,
            // records 0, 2 and 4. The odd records are the smaller levels.
            EXPECT_EQ(0, std::memcmp(uploads.levels[size_t(i) * 2].data, order[i]->data() + 128, 256))
                << "image " << i;
        }
        // All units are loaded by now, so one _setup both makes the list current and marks it
        // ready.
        EXPECT_EQ(1, t->_setup(0));
        EXPECT_EQ(t->m_texList, nngCurrentTextureList);
        EXPECT_EQ(1, t->m_listReady);
        // Dropped while it is the current list on purpose: deletion has to clear the global
        // pointer, or it would point to freed memory.
        Drop(t);
        EXPECT_EQ(nullptr, nngCurrentTextureList) << "a deleted list is not left current";
        EXPECT_EQ(0, _hyTextureSystemGetTextureCount());
    }
}

// A constructor cannot return an error, so a bad container shows up as notifications plus the
// failed flag. The object still exists and must be dropped like a good one.
TEST_F(HyTextureFrames, BadContainersFailWithTheirNotification)
{
    const Bytes a = Img(1);
    // Starts as a full archive of three, then loses exactly one DSCK chunk from its end while the
    // count in its head stays 3.
    Bytes shortArchive = texc::Ddm({a, a, a});
    shortArchive.resize(shortArchive.size() - texc::Dsck(a).size()); // count 3, two images
    // Only the second image is damaged, so the first unit already exists when the list fails. That
    // gives the unit count check after Drop something to catch.
    Bytes cutImage = texc::Pvmh({a, a});
    cutImage.resize(cutImage.size() - 8);
    dds::PixelFormat rgb24 = {24, 0, 0xFF0000, 0xFF00, 0xFF, nullptr};
    // expect is the whole list of rows in order, so an extra or missing notification counts as a
    // mismatch too.
    struct Case {
        const char* name;
        Bytes data;
        Rows expect;
    };
    // 0x8001 as a signed 16-bit number is -32767, and PVMH treats it like a count of 0. DDM's
    // 60000 is also above 32767 but ends as an archive that is too short. The chunk size
    // 0x7FFFFFF0 sits 15 below the largest signed 32-bit value, so adding an offset of 16 or more
    // to it would overflow one.
    const Case cases[] = {
        {"PVMH count 0", texc::Concat({texc::ArchiveHead("PVMH", 0), texc::Pvrt(a)}), {{1, 37}}},
        {"DDM count 0", texc::ArchiveHead("DDM ", 0), {{1, 37}}},
        {"PVMH negative count", texc::Concat({texc::ArchiveHead("PVMH", 0x8001), texc::Pvrt(a)}), {{1, 37}}},
        {"unknown tag", texc::Chunk("NLIF", Bytes(64, 0)), {{3, 28}}},
        {"shorter than a chunk head", Bytes{'D', 'D', 'S', ' '}, {{3, 28}}},
        {"archive short of its count", shortArchive, {{3, 36}}},
        {"count no archive of its length holds", texc::Concat({texc::ArchiveHead("DDM ", 60000), texc::Dsck(a)}),
         {{3, 36}}},
        // A unit that fails reports, and so does its list.
        {"last image cut", cutImage, {{3, 36}, {3, 36}}},
        {"stray chunk between textures",
         texc::Concat({texc::ArchiveHead("DDM ", 2), texc::Dsck(a), texc::Gbix(0), texc::Dsck(a)}),
         {{3, 36}, {3, 36}}},
        {"GBIX with no texture after it", texc::Concat({texc::Gbix(1), texc::Dsfn({"a"})}), {{3, 36}}},
        {"24-bit image", texc::Pvrt(dds::Image(4, 4, 1, rgb24, 0)), {{3, 36}, {3, 36}}},
        {"chunk size past the archive", texc::Concat({texc::ArchiveHead("DDM ", 1), texc::Chunk("DSFN", {}, 0x7FFFFFF0),
                                                       texc::Dsck(a)}), {{3, 36}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HyTexture* t = new HyTexture(const_cast<uint8_t*>(k.data.data()), 0, k.data.size());
        // Taken before _setup is called, so that the row _setup adds can be checked by itself
        // below.
        EXPECT_EQ(k.expect, notes.Take());
        EXPECT_TRUE(t->IsFailed());
        EXPECT_FALSE(t->GetStatus() & HY_CONTAINER_READY);
        EXPECT_EQ(0, t->_setup(0)) << "a failed list draws nothing";
        EXPECT_EQ(Rows({{3, 48}}), notes.Take());
        Drop(t);
        EXPECT_EQ(0, _hyTextureSystemGetTextureCount()) << "units made before the failure went with it";
    }
}

// With background loading on, units wait on the placeholder; each server call
// uploads one, in order; the list takes the new textures on the next _setup.
TEST_F(HyTextureFrames, BackgroundLoadingUploadsOneUnitPerServerCall)
{
    // Both modes must upload the same bytes in the same order; they differ in who owns the pending
    // image.
    for (int copy : {1, 0}) {
        SCOPED_TRACE(copy);
        Bytes archive = texc::Ddm({Img(1), Img(2), Img(3)});
        uploads.Clear();
        // The setters return the setting now in force, not a success flag: setting copy to 0
        // returns 0.
        EXPECT_EQ(1, HyTextureSystemSetLoadBackGroundEnable(1));
        EXPECT_EQ(copy, HyTextureSystemSetLoadBackGroundCopy(copy));
        HyTexture* t = new HyTexture(archive.data(), 0, archive.size());
        ASSERT_FALSE(t->IsFailed());
        EXPECT_TRUE(uploads.levels.empty());
        EXPECT_EQ(1, HyTextureSystemGetServerBusy());
        for (int i = 0; i < 3; i++) {
            // A pending image starts at its DDS header, not at the chunk head before it, which is
            // why the comparison below covers 128 + 256 bytes.
            const uint8_t* pending = static_cast<uint8_t*>(t->m_units[i]->m_pending);
            const bool inArchive = pending >= archive.data() && pending < archive.data() + archive.size();
            EXPECT_EQ(!copy, inArchive) << "the copy switch decides where the pending image lives";
            EXPECT_EQ(0, std::memcmp(pending, Img(uint32_t(i + 1)).data(), 128 + 256));
        }
        // A copy must not depend on the bank data staying.
        if (copy)
            std::memset(archive.data(), 0, archive.size());
        // Before each server call, 0, 1 and then 2 of the three units are loaded. _setup succeeds
        // each time, but the list is not ready until no unit is left waiting.
        for (int step = 0; step < 3; step++) {
            EXPECT_EQ(1, t->_setup(0));
            EXPECT_EQ(0, t->m_listReady) << "units still queued keep the placeholder";
            EXPECT_EQ(1, HyTextureSystemServerExecute());
            EXPECT_EQ(size_t(step + 1) * 2, uploads.levels.size()) << "one unit per call";
            // Each unit adds two records, so its top level is the last but one: after the second
            // call there are 4 records and it is number 2.
            const DdsRecorder::Level& top = uploads.levels[uploads.levels.size() - 2];
            // Compares the bytes the recorder kept, since the unit has let go of its pending image
            // by now.
            EXPECT_EQ(0, std::memcmp(top.bytes.data(), Img(uint32_t(step + 1)).data() + 128, 256));
            EXPECT_EQ(1, t->m_units[step]->m_loaded);
            EXPECT_EQ(nullptr, t->m_units[step]->m_pending);
        }
        EXPECT_EQ(0, HyTextureSystemGetServerBusy());
        EXPECT_EQ(1, HyTextureSystemServerExecute()) << "an empty queue is no error";
        EXPECT_EQ(1, t->_setup(0));
        EXPECT_EQ(1, t->m_listReady);
        Drop(t);
    }
    // Back to loading off and copying on, the values that MisuseAndHeapsAreReported reads after a
    // fresh init. TearDown does not touch these switches.
    HyTextureSystemSetLoadBackGroundEnable(0);
    HyTextureSystemSetLoadBackGroundCopy(1);
}

TEST_F(HyTextureFrames, BusyAndFlushFollowTheSwitchAndQueuedUnitsLeaveTheQueueWhenDeleted)
{
    // Four images read by two lists: each list makes its own units, so eight are queued, t's four
    // ahead of u's.
    Bytes archive = texc::Pvmh({Img(1), Img(2), Img(3), Img(4)});
    HyTextureSystemSetLoadBackGroundEnable(1);
    HyTexture* t = new HyTexture(archive.data(), 0, archive.size());
    HyTexture* u = new HyTexture(archive.data(), 0, archive.size());
    EXPECT_EQ(1, HyTextureSystemGetServerBusy());
    HyTextureSystemSetLoadBackGroundEnable(0);
    EXPECT_EQ(0, HyTextureSystemGetServerBusy()) << "off: not busy, units still queued";
    // Returns 1 although nothing was uploaded; the result does not say that the queue is empty.
    EXPECT_EQ(1, HyTextureSystemLoadBackGroundFlush());
    EXPECT_TRUE(uploads.levels.empty()) << "the flush stops at once with loading off";
    HyTextureSystemSetLoadBackGroundEnable(1);
    // Uploads the first unit of t, the oldest in the queue.
    HyTextureSystemServerExecute();
    // The three waiting units must leave the queue as they are deleted, or the flush below would
    // reach freed memory.
    Drop(t); // three of its units still queued
    EXPECT_EQ(4, _hyTextureSystemGetTextureCount());
    EXPECT_EQ(1, HyTextureSystemLoadBackGroundFlush());
    EXPECT_EQ(0, HyTextureSystemGetServerBusy());
    // One unit of t plus four of u, at two levels each, makes 10 records.
    EXPECT_EQ(5u * 2, uploads.levels.size()) << "the deleted list's units never went up";
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(1, u->m_units[i]->m_loaded);
    HyTextureSystemSetLoadBackGroundEnable(0);
    Drop(u);
    EXPECT_EQ(Rows{}, notes.Take());
}

TEST_F(HyTextureFrames, IndexBlocksShareTheUnitsTheyName)
{
    const Bytes baseData = texc::Ddm({Img(1), Img(2), Img(3), Img(4), Img(5), Img(6)});
    const Bytes arrData = texc::Ddm({Img(7), Img(8), Img(9), Img(10)});
    HyTexture* base = new HyTexture(const_cast<uint8_t*>(baseData.data()), 0, baseData.size());
    // arr0 and arr2 read the same bytes but own separate units, so comparing unit pointers shows
    // which array slot an entry picked.
    HyTexture* arr0 = new HyTexture(const_cast<uint8_t*>(arrData.data()), 0, arrData.size());
    HyTexture* arr2 = new HyTexture(const_cast<uint8_t*>(arrData.data()), 0, arrData.size());
    HyTexture* array[] = {arr0, nullptr, arr2};
    ASSERT_EQ(Rows{}, notes.Take());

    struct Pick {
        uint32_t entry;
        HyTextureUnit* unit;
    };
    // A zero top byte picks from the base by number. Otherwise the next byte is the array slot and
    // the low part the unit: 0x01020003 is slot 2, unit 3. If the slot is past the array or null,
    // the unit number is dropped as well: 0x01090002 gives unit 0, not unit 2.
    const Pick picks[] = {
        {5, base->m_units[5]},
        {0, base->m_units[0]},
        {0x01020003, arr2->m_units[3]}, // array texture 2, unit 3
        {0xFF000001, arr0->m_units[1]}, // top byte is only a marker
        {0x01090002, arr0->m_units[0]}, // past the array: its first texture's unit 0
        {0x01010002, arr0->m_units[0]}, // an empty slot likewise
    };
    std::vector<uint32_t> entries;
    for (const Pick& p : picks)
        entries.push_back(p.entry);
    const Bytes block = texc::Httb(entries);
    // The index list makes no units of its own; it takes a reference to each unit its entries
    // name, and gives them back when it is dropped.
    HyTexture* t = new HyTexture(const_cast<uint8_t*>(block.data()), base, array, 3, block.size());
    EXPECT_EQ(Rows{}, notes.Take());
    ASSERT_FALSE(t->IsFailed());
    ASSERT_EQ(6, t->m_unitCount);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(picks[i].unit, t->m_units[i]) << "entry " << std::hex << picks[i].entry;
    EXPECT_EQ(2, base->m_units[5]->m_refCount) << "the base's reference and the index's";
    Drop(t);
    EXPECT_EQ(1, base->m_units[5]->m_refCount);

    struct Bad {
        const char* name;
        Bytes block;
        HyTexture* base;
        HyTexture** array;
        Rows expect;
    };
    // The word at byte 8, just behind the chunk head, is the table's offset and the one at byte 16
    // its entry count. Patching them leaves the block's length as it was, so the values point
    // beyond the data.
    Bytes farTable = texc::Httb({1, 2});
    const uint32_t far = 0x1000;
    std::memcpy(farTable.data() + 8, &far, 4);
    Bytes longCount = texc::Httb({1, 2});
    // Times 4 bytes an entry this is 0x100000000, which wraps to 0 in 32 bits, so a size check
    // done in 32 bits would let it through.
    const uint32_t many = 0x40000000;
    std::memcpy(longCount.data() + 16, &many, 4);
    // Seven entries against six base units are refused although each entry names an existing unit.
    // A base number past the end is an error even when an array is given, unlike an array slot
    // past the end, which falls back to the first texture.
    Bad bad[] = {
        {"neither base nor array", texc::Httb({0}), nullptr, nullptr, {{3, 48}}},
        {"wrong tag", texc::Chunk("HTTX", Bytes(16, 0)), base, nullptr, {{3, 28}}},
        {"table outside the block", farTable, base, nullptr, {{3, 28}}},
        {"count past the block", longCount, base, nullptr, {{3, 28}}},
        {"more entries than the base has units", texc::Httb({0, 1, 2, 3, 4, 5, 0}), base, nullptr, {{1, 47}}},
        {"base unit past its count", texc::Httb({9}), base, array, {{3, 29}}},
        {"array entry without an array", texc::Httb({0x01000000}), base, nullptr, {{3, 29}}},
    };
    for (Bad& k : bad) {
        SCOPED_TRACE(k.name);
        HyTexture* b = new HyTexture(k.block.data(), k.base, k.array, 3, k.block.size());
        EXPECT_EQ(k.expect, notes.Take());
        EXPECT_TRUE(b->IsFailed());
        Drop(b);
    }
    // The base is used again by each bad block, so a reference left behind by one of them would
    // show here as a count above 1.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(1, base->m_units[i]->m_refCount) << "failed blocks keep no reference";

    // A block with no entries is valid and the list does not count as failed, yet _setup refuses
    // it with the same row a failed list gets.
    const Bytes empty = texc::Httb({});
    HyTexture* e = new HyTexture(const_cast<uint8_t*>(empty.data()), base, nullptr, 0, empty.size());
    EXPECT_FALSE(e->IsFailed());
    EXPECT_EQ(0, e->m_unitCount);
    EXPECT_EQ(0, e->_setup(0)) << "an empty list has nothing to make current";
    EXPECT_EQ(Rows({{3, 48}}), notes.Take());
    Drop(e);
    Drop(base);
    Drop(arr0);
    Drop(arr2);
}

TEST_F(HyTextureFrames, SurfacesShareUnitsWithListsByReference)
{
    const Bytes data = texc::Ddm({Img(1), Img(2)});
    const Bytes other = Img(5);
    HyTexture* list = new HyTexture(const_cast<uint8_t*>(data.data()), 0, data.size());
    HyTextureSurface* shared = new HyTextureSurface(list, 1);
    HyTextureSurface* own = new HyTextureSurface(const_cast<uint8_t*>(other.data()), 0, other.size());
    ASSERT_FALSE(shared->IsFailed());
    ASSERT_FALSE(own->IsFailed());
    // Remembered here because slot 1 is given another unit below, while the checks still need the
    // old one.
    HyTextureUnit* unit1 = list->m_units[1];
    EXPECT_EQ(unit1, shared->m_unit);
    EXPECT_EQ(2, unit1->m_refCount);
    EXPECT_EQ(1, shared->_setup(0));

    EXPECT_EQ(1, list->ChangeTextureBySurface(shared, 1)) << "the same unit";
    EXPECT_EQ(2, unit1->m_refCount);
    // Set by hand, so that the 0 below proves the exchange cleared it and the next _setup has to
    // rebuild the list.
    list->m_listReady = 1;
    EXPECT_EQ(1, list->ChangeTextureBySurface(own, 1));
    EXPECT_EQ(1, unit1->m_refCount) << "the slot's reference dropped";
    EXPECT_EQ(own->m_unit, list->m_units[1]);
    EXPECT_EQ(2, own->m_unit->m_refCount);
    EXPECT_EQ(0, list->m_listReady);
    // The list has slots 0 and 1. An index outside them returns 0 without a notification and
    // leaves the list usable.
    EXPECT_EQ(0, list->ChangeTextureBySurface(own, 2)) << "outside the list";
    EXPECT_EQ(0, list->ChangeTextureBySurface(own, -1));
    EXPECT_EQ(Rows{}, notes.Take());

    HyTextureSurface* none = new HyTextureSurface(0, 0, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(none->IsFailed());
    EXPECT_EQ(Rows({{3, 36}, {3, 36}}), notes.Take()) << "no chunk behind a non-raw format: unit and surface";
    // Passing a failed surface is harsher than a bad index: the list itself becomes failed. This
    // call and the _setup below it give one {3, 49} each.
    EXPECT_EQ(0, list->ChangeTextureBySurface(none, 0));
    EXPECT_TRUE(list->IsFailed());
    EXPECT_EQ(0, none->_setup(0));
    EXPECT_EQ(Rows({{3, 49}, {3, 49}}), notes.Take());
    HyTextureSurface* badIndex = new HyTextureSurface(list, 2);
    EXPECT_TRUE(badIndex->IsFailed());
    EXPECT_EQ(Rows({{3, 47}}), notes.Take());

    Drop(list);
    // Unit 0 went with the list. The old unit 1 is held by shared and the replacement by own,
    // which makes 2; none and badIndex add nothing to the count.
    EXPECT_EQ(2, _hyTextureSystemGetTextureCount()) << "the surfaces' units outlive the list";
    EXPECT_EQ(1, unit1->m_refCount);
    Drop(shared);
    Drop(own);
    Drop(none);
    Drop(badIndex);
}

TEST_F(HyTextureFrames, SurfacesOverUnitsMakeAList)
{
    const Bytes a = Img(1), b = Img(2);
    HyTextureSurface* s[] = {new HyTextureSurface(const_cast<uint8_t*>(a.data()), 0, a.size()),
                             new HyTextureSurface(const_cast<uint8_t*>(b.data()), 0, b.size())};
    HyTexture* t = new HyTexture(s, 2);
    ASSERT_FALSE(t->IsFailed());
    EXPECT_EQ(s[1]->m_unit, t->m_units[1]);
    EXPECT_EQ(2, s[0]->m_unit->m_refCount);
    // The surfaces go first, so from here the list holds the one remaining reference to each unit.
    Drop(s[0]);
    Drop(s[1]);
    EXPECT_EQ(2, _hyTextureSystemGetTextureCount());
    Drop(t);
}

// Does without the fixture because it needs the stage between opening the library and its init,
// and runs init and finish twice with different heaps.
TEST(HyTextureSystemLibrary, MisuseAndHeapsAreReported)
{
    HyNotifyCapture notes;
    ASSERT_EQ(1, _hyTextureSystemOpenLibrary());
    IzHeapStatus status{};
    // Opened but not initialised: the calls below return 0 or null instead of touching a system
    // that does not exist yet.
    EXPECT_EQ(0, _hyTextureSystemGetTextureCount());
    EXPECT_EQ(nullptr, _hyTextureSystemGetTextureUnit(0));
    EXPECT_EQ(nullptr, HyTextureSystemHeapAlloc(16));
    EXPECT_EQ(0, HyTextureSystemGetHeapStatus(&status));
    EXPECT_EQ(0, HyTextureSystemSetLoadBackGroundEnable(1));
    EXPECT_EQ(0, HyTextureSystemServerExecute());
    EXPECT_EQ(Rows({{3, 24}, {3, 24}, {3, 24}, {3, 24}, {3, 24}}), notes.Take());

    // The game's configuration: a heap object over no bytes counts as none.
    IzHeap empty(nullptr, 0, 64);
    ASSERT_EQ(1, _hyTextureSystemInitNNGL(&empty, 4096));
    // A second init without a finish between is refused, and the first one stays in force, as the
    // calls below show.
    EXPECT_EQ(0, _hyTextureSystemInitNNGL(&empty, 4096));
    EXPECT_EQ(Rows({{3, 22}}), notes.Take());
    // The heap object is still handed back as given, though it has no bytes: the allocation below
    // succeeds without it and the status query has nothing to report.
    EXPECT_EQ(&empty, HyTextureSystemHeapGet());
    void* p = HyTextureSystemHeapAlloc(100);
    ASSERT_NE(nullptr, p);
    HyTextureSystemHeapFree(p);
    EXPECT_EQ(0, HyTextureSystemGetHeapStatus(&status));
    EXPECT_EQ(Rows({{3, 26}}), notes.Take());
    EXPECT_EQ(0, HyTextureSystemGetLoadBackGroundEnable());
    EXPECT_EQ(1, HyTextureSystemGetLoadBackGroundCopy());
    _hyTextureSystemFinishNNGL();

    // A real heap takes the buffers.
    std::vector<uint8_t> area(0x10000 + 64);
    // Rounds up to the next multiple of 64: an address ending in 0x10 becomes 0x40. At most 63
    // bytes are skipped, which the 64 spare bytes in area cover.
    void* aligned = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(area.data()) + 63) & ~uintptr_t(63));
    IzHeap heap(aligned, 0x10000, 64);
    ASSERT_EQ(1, _hyTextureSystemInitNNGL(&heap, 0));
    uint8_t* q = static_cast<uint8_t*>(HyTextureSystemHeapAlloc(100));
    // Proves that the memory came out of the given heap and not from the fallback used for the
    // empty one.
    EXPECT_TRUE(q >= static_cast<uint8_t*>(aligned) && q < static_cast<uint8_t*>(aligned) + 0x10000);
    EXPECT_EQ(1, HyTextureSystemGetHeapStatus(&status));
    HyTextureSystemHeapFree(q);

    // Units left at shut-down are reported.
    ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
    ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
    const std::vector<uint8_t> img = dds::Image(4, 4, 1, dds::MaskFormats()[7], 0);
    _NNS_TEXINFO info{};
    // Made directly, with no list or surface holding it, so nothing releases it before the system
    // is finished.
    HyTextureUnit* left =
        new HyTextureUnit(_hy_texture_current_system, const_cast<uint8_t*>(img.data()), &info, 0, img.size());
    EXPECT_EQ(left, _hyTextureSystemGetTextureUnit(0));
    EXPECT_EQ(1, _hyTextureSystemGetTextureCount());
    // Clears earlier rows so that the next comparison shows what the shut-down alone reports.
    notes.Take();
    // Reports the leftover unit but does not delete it; left is still valid and has to be freed by
    // hand.
    _hyTextureSystemFinishNNGL();
    EXPECT_EQ(Rows({{2, 25}}), notes.Take());
    // The unit outlived its system, which is gone: it is freed as one of no system.
    left->m_system = nullptr;
    delete left;
    _hyObjectManagerFinish();
    _hyObjectManagerCloseLibrary();
    EXPECT_EQ(1, _hyTextureSystemCloseLibrary());
}

// An image whose last level ends the item without its padding is still whole: the
// private copy takes the bytes there are and the upload reads no further.
TEST_F(HyTextureFrames, QueuedCopyOfAnImageWithoutItsLastPadding)
{
    // Three pixels at 2 bytes each. The resize below cuts the data to 128 + 6 = 134 bytes, so
    // nothing follows the last pixel.
    Bytes img = dds::Image(3, 1, 1, dds::MaskFormats()[2], 1); // one 6-byte level
    img.resize(128 + 6);
    HyTextureSystemSetLoadBackGroundEnable(1);
    for (int copy : {1, 0}) {
        HyTextureSystemSetLoadBackGroundCopy(copy);
        HyTextureSurface* s = new HyTextureSurface(img.data(), 0, img.size());
        ASSERT_FALSE(s->IsFailed());
        // The pending length is the bytes really there, 134, in both modes. A length rounded up
        // for padding would make the copy read past img.
        EXPECT_EQ(128u + 6, s->m_unit->m_pendingLength);
        // Inside the loop, so that records[0] below belongs to this pass and not to the one
        // before.
        uploads.Clear();
        EXPECT_EQ(1, HyTextureSystemServerExecute());
        ASSERT_EQ(1u, uploads.levels.size());
        EXPECT_EQ(6u, uploads.levels[0].size);
        Drop(s);
    }
    HyTextureSystemSetLoadBackGroundEnable(0);
    HyTextureSystemSetLoadBackGroundCopy(1);
}
