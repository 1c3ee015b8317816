/*
 * Runs the disk volume calls against images built in memory and stored as the partition's file
 * under a temporary root, or behind a registered device that plays a partition beyond 4 GB. A test
 * opens a volume, searches it to fill the release list, and then checks, copies, verifies, appends
 * or deletes by index in that list. These calls read and change the same list, so a search has to
 * come first. A volume is closed before a test rewrites the file below it. The fixture sets up
 * root, module and volumes and takes them down again.
 */
#include <gtest/gtest.h>

#include "board/am_disk.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/DiskVolumeImage.h"
#include "tests/fixtures/TempDir.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <memory>
#include <string>

namespace {

// A partition held in memory, with its bytes far out: everything before `base` reads
// as zeros, and a position or length past 32 bits shows up at once. Reads at `failAt`
// fail as a bad sector would.
struct FarDisk {
    int64_t base = 0;
    std::string bytes;
    // -1 lies before the first position a read can have, so nothing fails.
    int64_t failAt = -1;
    int syncs = 0;
    int opens = 0;
    int lastFlags = -1;
};

// An open makes a new object with a position of its own, while the bytes and counters live in the
// shared FarDisk. That lets a test look at the contents and the sync count after the volume has
// closed its device.
class FarDiskDevice : public PlDevice {
public:
    explicit FarDiskDevice(std::shared_ptr<FarDisk> d) : d_(std::move(d)) {}
    ssize_t Read(void* buf, size_t size) override
    {
        // The whole read fails when failAt lies in its range, and the position stays. For 4096
        // bytes read at 0, failAt 4095 hits and 4096 does not.
        if (d_->failAt >= pos_ && d_->failAt < pos_ + int64_t(size)) {
            errno = EIO;
            return -1;
        }
        uint8_t* out = static_cast<uint8_t*>(buf);
        for (size_t i = 0; i < size; ++i) {
            int64_t at = pos_ + int64_t(i) - d_->base;
            if (at >= int64_t(d_->bytes.size()))
                return ssize_t(i);
            out[i] = at < 0 ? 0 : uint8_t(d_->bytes[size_t(at)]);
        }
        pos_ += int64_t(size);
        return ssize_t(size);
    }
    ssize_t Write(const void* buf, size_t size) override
    {
        int64_t at = pos_ - d_->base;
        // The store has a fixed size: a write that would begin before base or run past the end is
        // refused whole, so bytes never grows.
        if (at < 0 || at + int64_t(size) > int64_t(d_->bytes.size())) {
            errno = ENOSPC;
            return -1;
        }
        d_->bytes.replace(size_t(at), size, static_cast<const char*>(buf), size);
        pos_ += int64_t(size);
        return ssize_t(size);
    }
    int64_t Lseek(int64_t offset, int whence) override
    {
        int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? pos_ + offset : d_->base + int64_t(d_->bytes.size()) + offset;
        if (to < 0) {
            errno = EINVAL;
            return -1;
        }
        return pos_ = to;
    }
    int Fsync() override
    {
        ++d_->syncs;
        return 0;
    }

private:
    std::shared_ptr<FarDisk> d_;
    int64_t pos_ = 0;
};

// The registered function holds a reference to the disk, which keeps it alive until the device is
// replaced or removed. The open flags are stored as received, so a test can tell a read-only open.
std::shared_ptr<FarDisk> RegisterFarDisk(int64_t base, const std::string& bytes)
{
    auto d = std::make_shared<FarDisk>();
    d->base = base;
    d->bytes = bytes;
    PlRegisterDevice(AM_DISK_DEVICE, [d](const char*, int flags) -> std::unique_ptr<PlDevice> {
        ++d->opens;
        d->lastFlags = flags;
        return std::make_unique<FarDiskDevice>(d);
    });
    return d;
}

class DiskTest : public ::testing::Test {
protected:
    DiskTest() : vol(new AM_DISK_VOLUME), src(new AM_DISK_VOLUME)
    {
        PlSetRoot(dir.path().c_str());
        amDiskInit();
        amDiskVolumeInit(vol.get());
        amDiskVolumeInit(src.get());
    }
    // The volumes are closed while the module and a registered device still exist, and the root is
    // reset before dir, a member, goes away. Some tests have closed their volume already, so the
    // close here may be the second one.
    ~DiskTest() override
    {
        amDiskVolumeClose(vol.get());
        amDiskVolumeClose(src.get());
        amDiskExit();
        PlRegisterDevice(AM_DISK_DEVICE, nullptr);
        PlSetRoot(nullptr);
    }
    // The volume file, with room after the images (a partition is larger than its images).
    void Store(const std::string& name, const std::string& bytes) { dir.Write(name, bytes + std::string(64 * 1024, '\0')); }
    std::string Stored(const std::string& name) { return dir.Read(name); }

    TempDir dir;
    std::unique_ptr<AM_DISK_VOLUME> vol, src;
};

// Settings not given here keep their defaults, and the tests count on them: a header of 2048 bytes
// and 10 KB of data in segments of 4 KB.
DiskImageLayout Layout(const char* id, uint8_t minor, uint8_t seed = 1)
{
    DiskImageLayout s;
    s.id = id;
    s.minor = minor;
    s.seed = seed;
    return s;
}

TEST_F(DiskTest, SearchListsReleasesPassesControlHeadersAndChecksSegments)
{
    DiskImageLayout big = Layout("ABCD", 1, 7);
    big.headerSize = 4096;
    std::string a = DiskMakeImage(Layout("ABCD", 0));
    std::string b = DiskMakeImage(big);
    Store("dev/hdb3", a + DiskMakeSkip() + b);
    ASSERT_EQ(0, amDiskDstVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    ASSERT_EQ(2, vol->count);
    EXPECT_EQ(1, vol->skipped);
    EXPECT_EQ(0u, vol->release[0].sector);
    // The control header takes 2048 bytes, 4 sectors, and is followed by 2 more, so the second
    // image starts 6 sectors after the end of the first. The search passes over it and counts it
    // in skipped, not in count.
    EXPECT_EQ(uint32_t(a.size() / 512 + 2048 / 512 + 2), vol->release[1].sector);
    EXPECT_EQ(1, vol->release[1].header.minor);
    EXPECT_EQ(20u, vol->totalKb);
    EXPECT_EQ(6u, vol->totalSegments);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(0, amDiskVolumeCheckDisk(vol.get(), i));
        EXPECT_EQ(0u, vol->release[i].invalidSegments) << i;
    }
    EXPECT_EQ(vol->release[1].sector, amDiskVolumeFind(vol.get(), "ABCD", 1, 1)->sector);
    EXPECT_EQ(nullptr, amDiskVolumeFind(vol.get(), "ABCD", 1, 2));

    // One byte changed in the second segment of the second image.
    std::string bytes = Stored("dev/hdb3");
    // Header of 4096 bytes, then one whole segment of 4 KB, then 100 bytes into segment index 1.
    size_t at = vol->release[1].sector * 512 + 4096 + 4 * 1024 + 100;
    bytes[at] ^= 0x55;
    amDiskVolumeClose(vol.get());
    dir.Write("dev/hdb3", bytes);
    ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    // A damaged segment is a finding, not an error: the check returns 0 and reports it in
    // invalidSegments and segmentValid. The whole segment counts, so one byte costs 4 KB.
    EXPECT_EQ(0, amDiskVolumeCheckDisk(vol.get(), 1));
    EXPECT_EQ(1u, vol->release[1].invalidSegments);
    EXPECT_EQ(4u, vol->release[1].invalidKb);
    EXPECT_EQ(0, vol->release[1].segmentValid[1]);
    EXPECT_EQ(1u, vol->totalInvalidSegments);
}

// The place of the next image follows from the header before it, so the search cannot step over a
// broken one. The good third image stays unlisted, and the search still returns 0 with a count of
// 1.
TEST_F(DiskTest, BrokenHeadersEndTheVolume)
{
    std::string good = DiskMakeImage(Layout("ABCD", 0));
    struct {
        const char* what;
        void (*spoil)(std::string&);
    } cases[] = {
        {"CRC", [](std::string& h) { h[100] ^= 1; }},
        {"size 3000", [](std::string& h) { h[4] = char(3000 & 0xFF); h[5] = char(3000 >> 8); }},
        {"magic", [](std::string& h) { h[8] = 'X'; }},
        {"format", [](std::string& h) { h[12] = 1; }},
    };
    for (auto& c : cases) {
        std::string second = DiskMakeImage(Layout("ABCD", 1));
        c.spoil(second);
        Store("dev/hdb3", good + second + DiskMakeImage(Layout("ABCD", 2)));
        amDiskVolumeInit(vol.get());
        ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
        EXPECT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
        EXPECT_EQ(1, vol->count) << c.what;
        amDiskVolumeClose(vol.get());
    }

    // A segment table that does not fit its header or area is refused, even with a right CRC.
    std::unique_ptr<AM_DISK_BOOTID> h;
    DiskMakeImage(Layout("ABCD", 0), &h);
    // Validate gives the changed header a matching CRC, so only the sizes in it can get it
    // refused.
    h->segmentCount = 5000;
    amDiskBootIdValidate(h.get());
    EXPECT_EQ(0, amDiskBootIdIsValid(h.get()));
    DiskMakeImage(Layout("ABCD", 0), &h);
    h->dataSizeKb = 100;
    amDiskBootIdValidate(h.get());
    EXPECT_EQ(0, amDiskBootIdIsValid(h.get()));

    EXPECT_EQ(AM_DISK_ERR_DEVICE, amDiskDstVolumeOpen(vol.get(), "/dev/none"));
    EXPECT_EQ(AM_DISK_ERR_ARGUMENT, amDiskVolumeSearch(vol.get(), 0));
    EXPECT_TRUE(dir.List("dev").size() == 1) << "nothing is created";
}

// A header may list no segment for its data, or fewer segments than the data needs
// (the last one holds the rest): such images are listed and check whole. Headers whose
// segments would leave the area, or whose segments outnumber the data, are not.
TEST_F(DiskTest, SegmentTablesThatStayInsideTheHeaderAndAreaAreAccepted)
{
    struct Case {
        const char* what;
        uint32_t segments;
        uint32_t checked; // segments the check reads
        uint32_t lastKb;
    };
    // The count ~0u lets the image builder work out the segments itself: 10 KB make 4, 4 and 2.
    // With a count of 2 the last segment takes the rest, 10 - 4 = 6 KB.
    const Case cases[] = {
        {"as many segments as the data needs", ~0u, 3, 2},
        {"no segment for the data", 0, 0, 0},
        {"fewer segments than the data", 2, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskImageLayout l = Layout("ABCD", 1);
        l.segments = c.segments;
        std::unique_ptr<AM_DISK_BOOTID> h;
        Store("dev/hdb3", DiskMakeImage(l, &h) + DiskMakeImage(Layout("ABCD", 2)));
        ASSERT_EQ(1, amDiskBootIdIsValid(h.get()));
        // With no segment to check, c.checked - 1 would wrap to the largest uint32_t.
        if (c.checked) {
            EXPECT_EQ(c.lastKb * 1024, amDiskBootIdGetSegmentSize(h.get(), c.checked - 1));
        }
        amDiskVolumeInit(vol.get());
        ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
        ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
        ASSERT_EQ(2, vol->count) << "the next image is found behind it";
        EXPECT_EQ(0, amDiskVolumeCheckDisk(vol.get(), 0));
        EXPECT_EQ(0u, vol->release[0].invalidSegments);
        EXPECT_EQ(0, amDiskVolumeCheckDisk(vol.get(), 1));
        amDiskVolumeClose(vol.get());
    }

    struct Bad {
        const char* what;
        uint32_t segments, segmentKb, dataKb, areaKb;
    };
    // The sizes are in KB. Four segments of 4 are one more than 10 needs; 20 of data exceed an
    // area of 14; 3 * 4 = 12 exceed an area of 10. In the last two, 1u << 22 KB is 2^32 bytes,
    // which a 32-bit byte count would wrap to 0.
    const Bad bad[] = {
        {"more segments than the data", 4, 4, 10, 16},
        {"data past the area", 2, 4, 20, 14},
        {"segments past the area", 3, 4, 10, 10},
        {"a last segment of 4 GB", 1, 4, 1u << 22, (1u << 22) + 4},
        {"a segment of 4 GB", 1, 1u << 22, 4, (1u << 22) + 4},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        std::unique_ptr<AM_DISK_BOOTID> h;
        DiskMakeImage(Layout("ABCD", 0), &h);
        h->segmentCount = b.segments;
        h->segmentSizeKb = b.segmentKb;
        h->dataSizeKb = b.dataKb;
        h->areaSizeKb = b.areaKb;
        amDiskBootIdValidate(h.get());
        EXPECT_EQ(0, amDiskBootIdIsValid(h.get()));
    }
}

// The list has AM_DISK_MAX places. The search keeps the first ten, minor 0 to 9, leaves out the
// eleventh and reports no error.
TEST_F(DiskTest, ElevenImagesListTen)
{
    std::string all;
    for (int i = 0; i < 11; ++i)
        all += DiskMakeImage(Layout("ABCD", uint8_t(i)));
    Store("dev/hdb3", all);
    ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
    EXPECT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    EXPECT_EQ(AM_DISK_MAX, vol->count);
    EXPECT_EQ(9, vol->release[9].header.minor);
}

TEST_F(DiskTest, CopyFromSourceFillsTheLastSegmentAndVerifies)
{
    std::unique_ptr<AM_DISK_BOOTID> h;
    DiskMakeImage(Layout("ABCD", 0), &h); // 10 KB in segments of 4 KB
    EXPECT_EQ(3u, h->segmentCount);
    // Two full segments and a rest of 2 KB; an index past the table gives 0.
    const uint32_t sizes[] = {4096, 4096, 2048, 0};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(sizes[i], amDiskBootIdGetSegmentSize(h.get(), i)) << i;
    std::string image = DiskMakeImage(Layout("ABCD", 0, 3));
    Store("src.img", DiskMakeImage(Layout("ZZZZ", 0)) + image);
    // The target is filled with a byte other than 0, so that cleared padding and untouched bytes
    // can be told apart later.
    dir.Write("dev/hdb3", std::string(image.size() + 64 * 1024, '\xAA'));

    ASSERT_EQ(0, amDiskSrcVolumeOpen(src.get(), "/src.img"));
    // The call returns an error code although the wanted image is listed, so count and skipped
    // show what was found. The image of the other game is counted as skipped.
    EXPECT_EQ(AM_DISK_ERR_SOURCE_HEADER, amDiskSrcVolumeSearch(src.get(), "ABCD", 1, 0));
    ASSERT_EQ(1, src->count);
    EXPECT_EQ(1, src->skipped);
    ASSERT_EQ(0, amDiskDstVolumeOpen(vol.get(), AM_DISK_DEVICE));
    // The target has no header yet, so its entry comes from the source: update is set and the
    // three segments count as invalid. The copies below act on these marks.
    ASSERT_EQ(0, amDiskDstVolumeSearch(src.get(), vol.get(), "ABCD", 1, 0));
    ASSERT_EQ(1, vol->count);
    EXPECT_EQ(1, vol->release[0].update);
    EXPECT_EQ(3u, vol->release[0].invalidSegments);
    EXPECT_EQ(0, amDiskVolumeCopyBootId(vol.get(), 0));
    AM_DISK_PROGRESS p{};
    EXPECT_EQ(0, amDiskVolumeCopyDiskEx(vol.get(), 0, &p));
    EXPECT_EQ(2u, p.segment);
    EXPECT_FLOAT_EQ(100.0f, p.percent);
    EXPECT_EQ(0, amDiskVolumeVerifyBootId(vol.get(), 0));
    EXPECT_EQ(0, amDiskVolumeVerifyDisk(vol.get(), 0));
    EXPECT_EQ(0u, vol->release[0].invalidSegments);
    // The copied segments are now marked valid, so a further copy finds no work.
    EXPECT_EQ(AM_DISK_NOTHING_TO_DO, amDiskVolumeCopyDisk(vol.get(), 0));
    // The copy covers whole segments, with zeros after the 2 KB of the last one; the area behind
    // them keeps its old bytes until this call.
    EXPECT_EQ(0, amDiskVolumeClearDiskPadding(vol.get(), 0, 0));
    amDiskVolumeClose(vol.get());

    std::string copied = Stored("dev/hdb3");
    EXPECT_EQ(image, copied.substr(0, image.size())) << "header, data, zero tail of segment 3 and cleared padding";
    EXPECT_EQ('\xAA', copied[image.size()]);

    ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    ASSERT_EQ(1, vol->count);
    EXPECT_EQ(0, amDiskVolumeCheckDisk(vol.get(), 0));
    EXPECT_EQ(0u, vol->release[0].invalidSegments);
    vol->release[0].source = nullptr;
    // Segments still marked valid would leave the copy nothing to do, and the missing source would
    // not come up.
    amDiskVolumeInvalidateDiskState(vol.get(), 0);
    EXPECT_EQ(AM_DISK_ERR_NO_SOURCE, amDiskVolumeCopyDisk(vol.get(), 0));
}

TEST_F(DiskTest, AppendPlacesAnImageAfterTheLastAndChecksHonourAbort)
{
    DiskImageLayout big = Layout("ABCD", 1, 9);
    big.dataKb = 40;
    Store("src.img", DiskMakeImage(Layout("ABCD", 0)) + DiskMakeImage(big));
    Store("dev/hdb3", DiskMakeImage(Layout("ABCD", 0)));
    ASSERT_EQ(0, amDiskSrcVolumeOpen(src.get(), "/src.img"));
    amDiskSrcVolumeSearch(src.get(), "ABCD", 1, 0);
    ASSERT_EQ(2, src->count);
    ASSERT_EQ(0, amDiskDstVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    ASSERT_EQ(0, amDiskVolumeAppend(vol.get(), &src->release[1]));
    ASSERT_EQ(2, vol->count);
    // The new image goes to the sector that the header of image 0 gives as the next. Its header is
    // on the disk right after the append, as the next check shows, but the data still has to be
    // copied.
    EXPECT_EQ(amDiskBootIdGetNextSectorNo(&vol->release[0].header, 0), vol->release[1].sector);
    EXPECT_EQ(0, amDiskVolumeVerifyBootId(vol.get(), 1));
    EXPECT_EQ(0, amDiskVolumeCopyDisk(vol.get(), 1));
    EXPECT_EQ(0, amDiskVolumeVerifyDisk(vol.get(), 1));

    // A raised abort flag stops a check after the segment under way.
    AM_DISK_PROGRESS p{};
    // The flag is raised before the check begins, and segment 0 is still read to its end. 40 KB in
    // segments of 4 are 10 segments, so 9 remain invalid.
    amDiskVolumeAbort(vol.get());
    EXPECT_EQ(AM_DISK_ABORTED, amDiskVolumeCheckDiskEx(vol.get(), 1, &p));
    EXPECT_EQ(0u, p.segment);
    EXPECT_EQ(9u, vol->release[1].invalidSegments) << "the rest stays unchecked";
    vol->abort = 0;
    EXPECT_EQ(0, amDiskVolumeCheckDisk(vol.get(), 1));
    EXPECT_EQ(0u, vol->release[1].invalidSegments);

    // A segment that changes after the copy fails the verification.
    amDiskVolumeInvalidateDiskState(vol.get(), 1);
    amDiskVolumeClose(vol.get());
    std::string bytes = Stored("dev/hdb3");
    bytes[vol->release[1].sector * 512 + 2048 + 5] ^= 1;
    dir.Write("dev/hdb3", bytes);
    ASSERT_EQ(0, amDiskDstVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    amDiskVolumeInvalidateDiskState(vol.get(), 1);
    // The failure is reported by its result; the message only at a raised debug level.
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        amDiskDebugLevel = level;
        amDiskVolumeInvalidateDiskState(vol.get(), 1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(AM_DISK_ERR_INVALID, amDiskVolumeVerifyDisk(vol.get(), 1));
        std::string printed = testing::internal::GetCapturedStdout();
        if (level == 0)
            EXPECT_EQ("", printed);
        else
            EXPECT_NE(std::string::npos, printed.find("): verify failed.(err=-3)\n")) << printed;
    }
    amDiskDebugLevel = 0;
}

// Deleting an image takes the ones behind it too, as the search could no longer reach them past a
// cleared header. Index 0 of two therefore empties the list, and index 2 is out of range.
TEST_F(DiskTest, DeleteClearsHeadersFromTheEndDown)
{
    Store("dev/hdb3", DiskMakeImage(Layout("ABCD", 0)) + DiskMakeImage(Layout("ABCD", 1)));
    ASSERT_EQ(0, amDiskDstVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    ASSERT_EQ(2, vol->count);
    EXPECT_EQ(AM_DISK_ERR_ARGUMENT, amDiskVolumeDelete(vol.get(), 2));
    EXPECT_EQ(0, amDiskVolumeDelete(vol.get(), 0));
    EXPECT_EQ(0, vol->count);
    EXPECT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    EXPECT_EQ(0, vol->count);
    EXPECT_EQ(std::string(2048, '\0'), Stored("dev/hdb3").substr(0, 2048));

    // Read-only volumes refuse the write.
    amDiskVolumeClose(vol.get());
    Store("dev/hdb3", DiskMakeImage(Layout("ABCD", 0)));
    ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    testing::internal::CaptureStdout();
    EXPECT_EQ(AM_DISK_ERR_DEVICE, amDiskVolumeDelete(vol.get(), 0));
    EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "silent at debug level 0";

    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    amDiskDebugLevel = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(AM_DISK_ERR_DEVICE, amDiskVolumeDelete(vol.get(), 0));
    EXPECT_EQ("amDiskVolumeDelete: clear failed, exit.(sec=00000000)\n", testing::internal::GetCapturedStdout());
    amDiskDebugLevel = 0;
}

// The volume goes through the platform's device calls: a simulator registered for the
// partition answers in place of the file, and images beyond 4 GB are found, checked,
// rewritten and cleared where they lie.
TEST_F(DiskTest, AVolumeBeyondFourGigabytesThroughARegisteredDevice)
{
    const uint32_t first = 0x00A00000; // sector of the first image: 5 GB in
    // Widened before the multiplication: 0x00A00000 * 512 is 5 GB, and in 32 bits it would wrap to
    // 1 GB.
    const int64_t base = int64_t(first) * 512;
    std::string a = DiskMakeImage(Layout("ABCD", 0)), b = DiskMakeImage(Layout("ABCD", 1, 5));
    std::shared_ptr<FarDisk> disk = RegisterFarDisk(base, a + b + std::string(64 * 1024, '\0'));

    ASSERT_EQ(0, amDiskDstVolumeOpen(vol.get(), AM_DISK_DEVICE));
    EXPECT_EQ(1, disk->opens);
    EXPECT_EQ(O_RDWR, disk->lastFlags & O_ACCMODE);
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), first));
    ASSERT_EQ(2, vol->count);
    EXPECT_EQ(first + uint32_t(a.size() / 512), vol->release[1].sector);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(0, amDiskVolumeCheckDisk(vol.get(), i)) << i;
        EXPECT_EQ(0u, vol->release[i].invalidSegments) << i;
    }
    // A header written back lands on its own sector.
    vol->release[1].update = 1;
    vol->release[1].header.second = 10;
    // The changed second needs a new CRC before the header goes out, or it would no longer pass as
    // valid.
    amDiskBootIdValidate(&vol->release[1].header);
    EXPECT_EQ(0, amDiskVolumeCopyBootId(vol.get(), 1));
    EXPECT_EQ(10, uint8_t(disk->bytes[a.size() + offsetof(AM_DISK_BOOTID, second)]));
    EXPECT_EQ(0, amDiskVolumeVerifyBootId(vol.get(), 1));

    // A bad sector in the second segment of the first image is a device error.
    disk->failAt = base + 2048 + 4096 + 7;
    // A read error ends the check with an error code, unlike damaged data, which only marks its
    // segment.
    EXPECT_EQ(AM_DISK_ERR_DEVICE, amDiskVolumeCheckDisk(vol.get(), 0));
    disk->failAt = -1;

    // Deleting clears both headers and syncs the device; closing syncs it again.
    EXPECT_EQ(0, amDiskVolumeDelete(vol.get(), 0));
    // The header written earlier caused no sync, so this one belongs to the delete.
    EXPECT_EQ(1, disk->syncs);
    EXPECT_EQ(std::string(2048, '\0'), disk->bytes.substr(0, 2048));
    EXPECT_EQ(std::string(2048, '\0'), disk->bytes.substr(a.size(), 2048));
    EXPECT_EQ(0, amDiskVolumeClose(vol.get()));
    EXPECT_EQ(2, disk->syncs);

    // The file under the root is not consulted while the device is registered, and is
    // reached again once it is not.
    EXPECT_TRUE(dir.List("").empty());
    ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
    EXPECT_EQ(O_RDONLY, disk->lastFlags & O_ACCMODE);
    amDiskVolumeClose(vol.get());
    PlRegisterDevice(AM_DISK_DEVICE, nullptr);
    EXPECT_EQ(AM_DISK_ERR_DEVICE, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
    Store("dev/hdb3", a);
    ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    EXPECT_EQ(1, vol->count);
}

// The date is compared from the year down, and the first field that differs decides: an earlier
// year loses in spite of a later month. Another minor number or game id gives 0 even with a later
// year.
TEST_F(DiskTest, UpdatedComparesTheReleaseDateFieldByField)
{
    std::unique_ptr<AM_DISK_BOOTID> a, b;
    DiskMakeImage(Layout("ABCD", 0), &a);
    struct {
        const char* what;
        void (*change)(AM_DISK_BOOTID&);
        int want;
    } cases[] = {
        {"same", [](AM_DISK_BOOTID&) {}, 0},
        {"later second", [](AM_DISK_BOOTID& h) { h.second++; }, 1},
        {"earlier year, later month", [](AM_DISK_BOOTID& h) { h.year--; h.month++; }, 0},
        {"later year, earlier second", [](AM_DISK_BOOTID& h) { h.year++; h.second = 0; }, 1},
        {"other minor", [](AM_DISK_BOOTID& h) { h.minor = 1; h.year++; }, 0},
        {"other game", [](AM_DISK_BOOTID& h) { h.gameId[0] = 'Q'; h.year++; }, 0},
    };
    for (auto& c : cases) {
        DiskMakeImage(Layout("ABCD", 0), &b);
        c.change(*b);
        EXPECT_EQ(c.want, amDiskBootIdIsUpdated(a.get(), b.get())) << c.what;
    }
}

TEST_F(DiskTest, ProgressCountsDoneDataOfTheVolume)
{
    DiskImageLayout two = Layout("ABCD", 1);
    two.dataKb = 30;
    two.segmentKb = 8;
    Store("dev/hdb3", DiskMakeImage(Layout("ABCD", 0)) + DiskMakeImage(two));
    ASSERT_EQ(0, amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE));
    ASSERT_EQ(0, amDiskVolumeSearch(vol.get(), 0));
    AM_DISK_PROGRESS p;
    // Progress is the data up to and including the given segment, over the 40 KB of both images.
    // Image 0 has segments of 4, 4 and 2 KB, so its first gives 4 / 40 = 10 percent. Image 1 has
    // 8, 8, 8 and 6 KB, so its first gives (10 + 8) / 40 = 45 percent and its last 100.
    struct {
        uint32_t image, segment;
        float percent;
    } cases[] = {{0, 0, 10.0f}, {0, 2, 25.0f}, {1, 0, 45.0f}, {1, 3, 100.0f}};
    for (auto c : cases) {
        ASSERT_EQ(0, amDiskVolumeSetProgress(vol.get(), c.image, c.segment, &p));
        EXPECT_FLOAT_EQ(c.percent, p.percent) << c.image << "/" << c.segment;
    }
}

TEST_F(DiskTest, TemporaryBootIdKeepsTheFirst512BytesOfAReleaseHeader)
{
    std::unique_ptr<AM_DISK_BOOTID> h, back(new AM_DISK_BOOTID{});
    DiskMakeImage(Layout("ABCD", 0), &h);
    EXPECT_EQ(AM_DISK_ERR_FILE, amDiskBootIdReadTemporary(back.get()));
    EXPECT_EQ(0, amDiskBootIdWriteTemporary(h.get()));
    EXPECT_EQ(512u, Stored("tmp/orvoboot/bootid").size());
    EXPECT_EQ(0, amDiskBootIdReadTemporary(back.get()));
    // Only 512 bytes were kept, so only these can be compared.
    EXPECT_EQ(0, memcmp(h.get(), back.get(), 512));
    EXPECT_EQ(0, amDiskBootIdClearTemporary());
    EXPECT_EQ(AM_DISK_ERR_FILE, amDiskBootIdReadTemporary(back.get()));
    // Writing a header that is not a release returns no error. The file was cleared above, so the
    // failing read cannot be due to an older one.
    memcpy(h->magic, "SKIP", 4);
    EXPECT_EQ(0, amDiskBootIdWriteTemporary(h.get()));
    EXPECT_EQ(AM_DISK_ERR_FILE, amDiskBootIdReadTemporary(back.get())) << "only a release is kept";
}

} // namespace
