/*
 * Walks, checks, copies and erases release images laid end to end on a disk. An image is a header
 * with a CRC, then an area of data segments with one MD5 digest each, and the next header begins
 * where that area ends. A volume is initialised, opened and searched to fill its list of entries;
 * a check then marks the segments that fail their digest, a copy fetches those from the source
 * entry, and a verify reads them back and lifts the marks. Segment functions work at the
 * descriptor's current position, so a seek must come first. Destination entries point into the
 * source volume's list, which must stay in place while they are in use.
 */
#include "board/am_disk.h"

#include "board/am_misc.h"
#include "platform/PlSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

const char* amDiskVersion = "am_disk ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amDiskDebugLevel = 0;

namespace {

// Shared by all volumes. The started flag says that crcTable is filled, so it must not be set
// anywhere without building the table.
struct {
    int started;
    uint32_t crcTable[256];
} g_disk;

constexpr uint32_t kBlock = 64 * 1024;

// Called by the functions that compute a CRC, so headers can be checked before amDiskInit and
// after amDiskExit, which wipes the table.
void EnsureTable()
{
    if (!g_disk.started) {
        amCrc32RCreateTable(g_disk.crcTable);
        g_disk.started = 1;
    }
}

// Guards every use of headerSize as a length: it decides how many bytes are read into a header
// structure and how many the CRC covers. Zero fails the lower limit, although it would pass the
// modulo test.
bool SizeInRange(uint32_t size)
{
    return size >= AM_DISK_HEADER_MIN && size <= AM_DISK_HEADER_MAX && size % AM_DISK_HEADER_MIN == 0;
}

// Compares exactly four characters without looking for a terminator, so id must point to at least
// four readable bytes. A null id matches nothing.
bool SameId(const AM_DISK_BOOTID* h, const char* id)
{
    return id && memcmp(h->gameId, id, 4) == 0;
}

bool ValidIndex(const AM_DISK_VOLUME* v, int index)
{
    return v && index >= 0 && index < v->count;
}

uint32_t SegmentKb(const AM_DISK_BOOTID* h, uint32_t i)
{
    return amDiskBootIdGetSegmentSize(h, i) / 1024;
}

void Progress(AM_DISK_VOLUME* v, int index, uint32_t segment, AM_DISK_PROGRESS* out)
{
    if (out)
        amDiskVolumeSetProgress(v, static_cast<uint32_t>(index), segment, out);
}

// Takes the next slot without a bounds check: the caller must have made sure that count is below
// AM_DISK_MAX and that the header's size is in range. The entry starts with all its segments
// marked good; a caller planning a copy has to invalidate it afterwards.
AM_DISK_RELEASE* NewEntry(AM_DISK_VOLUME* v, int fd, uint32_t sector, const AM_DISK_BOOTID* h)
{
    AM_DISK_RELEASE* e = &v->release[v->count++];
    e->fd = fd;
    e->sector = sector;
    memcpy(&e->header, h, h->headerSize);
    // Slots are reused by later searches, so the rest of a short header is zeroed to leave no
    // digests of an earlier entry behind.
    if (h->headerSize < sizeof e->header)
        memset(reinterpret_cast<uint8_t*>(&e->header) + h->headerSize, 0, sizeof e->header - h->headerSize);
    e->source = nullptr;
    e->update = 0;
    e->invalidSegments = 0;
    e->invalidKb = 0;
    memset(e->segmentValid, 1, sizeof e->segmentValid);
    return e;
}

// Reads the header at a sector: 0, -2 seek or read failure, -3 not a valid header.
int ReadHeaderAt(int fd, uint32_t sector, AM_DISK_BOOTID* h)
{
    if (amDiskSeek(fd, sector) < 0)
        return AM_DISK_ERR_DEVICE;
    return amDiskBootIdRead(fd, h);
}

} // namespace

int amDiskInit()
{
    memset(&g_disk, 0, sizeof g_disk);
    EnsureTable();
    return 0;
}

int amDiskExit()
{
    memset(&g_disk, 0, sizeof g_disk);
    return 0;
}

// The sector is widened to 64 bits before the multiplication, since byte positions beyond 4 GB do
// not fit 32 bits. Landing anywhere but on the requested position counts as a failure too.
int amDiskSeek(int fd, uint32_t sector)
{
    const int64_t at = static_cast<int64_t>(sector) * AM_DISK_SECTOR_SIZE;
    if (fd < 0 || PlLseek(fd, at, SEEK_SET) != at)
        return AM_DISK_ERR_DEVICE;
    return 0;
}

int amDiskRead(int fd, void* buffer, uint32_t size)
{
    return PlReadFull(fd, buffer, size) ? 0 : AM_DISK_ERR_DEVICE;
}

int amDiskWrite(int fd, const void* buffer, uint32_t size)
{
    return PlWriteFull(fd, buffer, size) ? 0 : AM_DISK_ERR_DEVICE;
}

// Writes from the current position and leaves the descriptor just behind the filled range. Zero
// bytes is a success that writes nothing. A failure can leave part of the range filled.
int amDiskClear(int fd, uint8_t fill, uint32_t bytes)
{
    uint8_t block[2048];
    memset(block, fill, sizeof block);
    while (bytes > 0) {
        uint32_t n = bytes < sizeof block ? bytes : static_cast<uint32_t>(sizeof block);
        if (amDiskWrite(fd, block, n) < 0)
            return AM_DISK_ERR_DEVICE;
        bytes -= n;
    }
    return 0;
}

// The order of the tests matters: the size is checked before it is used as the CRC length, and the
// CRC before the other fields are believed. Control headers need only pass the tests up to the
// area size; release headers must also have a consistent segment table. Returns 1 or 0, never an
// error code.
int amDiskBootIdIsValid(const AM_DISK_BOOTID* h)
{
    if (!h)
        return 0;
    EnsureTable();
    if (!SizeInRange(h->headerSize)) {
        if (amDiskDebugLevel > 0)
            printf("amDiskBootIdIsValid: Invalid header size.\n");
        return 0;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(h);
    // The CRC skips the first four bytes and runs to the end of the header, so it covers the
    // digests as well. amDiskBootIdValidate computes it in the same way, and the two must stay
    // alike.
    if (amCrc32RGet(g_disk.crcTable, static_cast<int>(h->headerSize - 4), bytes + 4, 0xFFFFFFFFu) != h->crc) {
        if (amDiskDebugLevel > 0)
            printf("amDiskBootIdIsValid: Crc broken.\n");
        return 0;
    }
    if (!amDiskBootIdIsRelease(h) && !amDiskBootIdIsControl(h)) {
        if (amDiskDebugLevel > 0)
            printf("amDiskBootIdIsValid: Unknown magic header.\n");
        return 0;
    }
    if (h->format != 0) {
        if (amDiskDebugLevel > 0)
            printf("amDiskBootIdIsValid: Unknown header format.\n");
        return 0;
    }
    // Sector numbers are 32-bit: an area that would wrap them is no area.
    if (h->areaSizeKb > (0xFFFFFFFFu - AM_DISK_HEADER_MAX / AM_DISK_SECTOR_SIZE) / 4) {
        if (amDiskDebugLevel > 0)
            printf("amDiskBootIdIsValid: Invalid area size.\n");
        return 0;
    }
    if (amDiskBootIdIsRelease(h)) {
        // The segment table must fit the header and the segments the area, or the
        // arithmetic below would read digests and sectors that are not there.
        // A header may list no segment for its data, or fewer segments than the data
        // needs (the last then holds the rest): accepted while every digest lies in
        // the header, every segment in the area, and each segment's byte size in 32 bits.
        constexpr uint64_t kMaxSegmentKb = (1u << 22) - 1;
        // Widened to 64 bits so that the products and sums below cannot wrap and slip past the
        // limits. The digests start at byte 512 with 16 bytes each, so a 2048-byte header would
        // have room for (2048 - 512) / 16 = 96. The segment limit of 4194303 KB is the largest
        // whose byte size fits 32 bits; one KB more would become 0.
        uint64_t count = h->segmentCount, seg = h->segmentSizeKb, data = h->dataSizeKb;
        bool ok = count <= (h->headerSize - 512) / 16 && count * seg <= h->areaSizeKb && seg <= kMaxSegmentKb;
        if (ok && count > 0) {
            // The last segment must hold something, so the data has to reach past the segments in
            // front of it. With 3 segments of 100 KB, before is 200: data of 250 KB leaves 50 KB
            // for the last one, data of 330 KB leaves 130 KB and passes if the area is that large,
            // and data of 200 KB is refused.
            const uint64_t before = (count - 1) * seg; // KB in front of the last segment
            ok = seg > 0 && before < data && data <= h->areaSizeKb && data - before <= kMaxSegmentKb;
        }
        if (!ok) {
            if (amDiskDebugLevel > 0)
                printf("amDiskBootIdIsValid: Invalid segment table.\n");
            return 0;
        }
    }
    return 1;
}

// Recomputes the CRC after a header was changed and must be the last step before
// amDiskBootIdWrite, which refuses a header whose CRC does not fit. Only the size is checked here,
// so a sealed header can still fail amDiskBootIdIsValid for its magic, format or tables.
int amDiskBootIdValidate(AM_DISK_BOOTID* h)
{
    if (!h || !SizeInRange(h->headerSize))
        return AM_DISK_ERR_ARGUMENT;
    EnsureTable();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(h);
    h->crc = amCrc32RGet(g_disk.crcTable, static_cast<int>(h->headerSize - 4), bytes + 4, 0xFFFFFFFFu);
    return 0;
}

int amDiskBootIdIsRelease(const AM_DISK_BOOTID* h) { return h && memcmp(h->magic, "BTID", 4) == 0; }
int amDiskBootIdIsControl(const AM_DISK_BOOTID* h) { return h && memcmp(h->magic, "SKIP", 4) == 0; }

int amDiskBootIdIsMatched(const AM_DISK_BOOTID* h, const char* id, int major)
{
    return amDiskBootIdIsRelease(h) && SameId(h, id) && h->major == major;
}

int amDiskBootIdIsSame(const AM_DISK_BOOTID* h, const char* id, int major, int minor)
{
    return amDiskBootIdIsMatched(h, id, major) && h->minor == minor;
}

// Answers 1 when b is the same release as a, with equal id, major and minor, but carries a later
// time stamp. The first field that differs decides: December 2009 against January 2010 is settled
// by the year, and the smaller month is never looked at. Equal stamps give 0.
int amDiskBootIdIsUpdated(const AM_DISK_BOOTID* a, const AM_DISK_BOOTID* b)
{
    if (!a || !b || !amDiskBootIdIsSame(b, a->gameId, a->major, a->minor) || !amDiskBootIdIsRelease(a))
        return 0;
    const int x[] = {a->year, a->month, a->day, a->hour, a->minute, a->second};
    const int y[] = {b->year, b->month, b->day, b->hour, b->minute, b->second};
    for (int i = 0; i < 6; ++i)
        if (x[i] != y[i])
            return y[i] > x[i];
    return 0;
}

// The area is counted in KB and a KB is two sectors of 512 bytes. A 4096-byte header at sector 0
// with an area of 100 KB puts the next header at 8 + 200 = 208. The sum is 32-bit and can wrap for
// a high start sector, so the searches compare the result with where they started.
uint32_t amDiskBootIdGetNextSectorNo(const AM_DISK_BOOTID* h, uint32_t sector)
{
    return sector + h->headerSize / AM_DISK_SECTOR_SIZE + h->areaSizeKb * 2;
}

// Segments sit at fixed distances of segmentSizeKb, however little data the last one holds. After
// a 4096-byte header at sector 0, segment 2 of 100 KB segments starts at 8 + 400 = 408. The
// segment number is not checked against the count.
uint32_t amDiskBootIdGetSegmentSectorNo(const AM_DISK_BOOTID* h, uint32_t sector, uint32_t segment)
{
    return sector + h->headerSize / AM_DISK_SECTOR_SIZE + segment * h->segmentSizeKb * 2;
}

// Size in bytes of the data in a segment, 0 for a number outside the table. The last segment takes
// what the others leave: 250 KB in three segments of 100 KB gives 102400, 102400 and 51200. The
// subtraction and the multiplication rely on the limits that amDiskBootIdIsValid enforces.
uint32_t amDiskBootIdGetSegmentSize(const AM_DISK_BOOTID* h, uint32_t segment)
{
    if (segment >= h->segmentCount)
        return 0;
    if (segment + 1 < h->segmentCount)
        return h->segmentSizeKb * 1024;
    return (h->dataSizeKb - (h->segmentCount - 1) * h->segmentSizeKb) * 1024;
}

// Reads at the current position and, on success, leaves the descriptor at the first byte behind
// the header. An unusable size stops the second read, and the validity check then rejects the
// header. On a failure h may hold partial contents.
int amDiskBootIdRead(int fd, AM_DISK_BOOTID* h)
{
    if (!h)
        return AM_DISK_ERR_ARGUMENT;
    memset(h, 0, sizeof *h);
    // The first block carries the size; only then is the rest read, so a small last
    // header near the end of the device still reads.
    if (amDiskRead(fd, h, AM_DISK_HEADER_MIN) < 0)
        return AM_DISK_ERR_DEVICE;
    if (SizeInRange(h->headerSize) && h->headerSize > AM_DISK_HEADER_MIN &&
        amDiskRead(fd, reinterpret_cast<uint8_t*>(h) + AM_DISK_HEADER_MIN, h->headerSize - AM_DISK_HEADER_MIN) < 0)
        return AM_DISK_ERR_DEVICE;
    return amDiskBootIdIsValid(h) ? 0 : AM_DISK_ERR_INVALID;
}

int amDiskBootIdWrite(int fd, const AM_DISK_BOOTID* h)
{
    if (!amDiskBootIdIsValid(h))
        return AM_DISK_ERR_INVALID;
    return amDiskWrite(fd, h, h->headerSize);
}

// Reads the segment from the current position, which the caller must have set, and returns 1 for a
// matching digest, 0 for a different one and a negative code for a failed read. Unless it fails,
// it ends right behind the segment's data, so consecutive segments can be checked without a seek
// between them.
int amDiskSegmentIsValid(int fd, const AM_DISK_BOOTID* h, uint32_t segment)
{
    if (!h || segment >= h->segmentCount)
        return AM_DISK_ERR_ARGUMENT;
    std::vector<uint8_t> buf(kBlock);
    AM_MD5_CONTEXT md5;
    amMd5SumCreate(&md5);
    uint32_t left = amDiskBootIdGetSegmentSize(h, segment);
    while (left > 0) {
        uint32_t n = left < kBlock ? left : kBlock;
        if (amDiskRead(fd, buf.data(), n) < 0)
            return AM_DISK_ERR_DEVICE;
        amMd5SumGet(&md5, n, buf.data());
        left -= n;
    }
    amMd5SumResult(&md5);
    int same = memcmp(md5.digest, h->md5[segment], 16) == 0;
    if (amDiskDebugLevel > 3) {
        printf("amDiskSegmentIsValid(fd=%d, rel=%X.%02X, seg=%u):\n", fd, h->major, h->minor, segment);
        amDebugDump("md5sum:\n", md5.digest, 16);
    }
    return same;
}

// Copies from the current position of src to that of dst and then zero-fills the destination up to
// the full segment size: a last segment with 50 KB of data in a 100 KB slot gets 50 KB of zeros.
// The digest is not compared here; amDiskVolumeVerifyDiskEx does that.
int amDiskSegmentCopy(int src, int dst, const AM_DISK_BOOTID* h, uint32_t segment)
{
    if (!h || segment >= h->segmentCount)
        return AM_DISK_ERR_ARGUMENT;
    std::vector<uint8_t> buf(kBlock);
    uint32_t data = amDiskBootIdGetSegmentSize(h, segment);
    // A last segment that holds more than a segment's size has no tail to clear.
    uint32_t full = std::max(data, h->segmentSizeKb * 1024);
    while (data > 0) {
        uint32_t n = data < kBlock ? data : kBlock;
        if (amDiskRead(src, buf.data(), n) < 0 || amDiskWrite(dst, buf.data(), n) < 0)
            return AM_DISK_ERR_DEVICE;
        data -= n;
        // Cannot fall below zero, because full starts at least as large as data and both shrink by
        // the same amount.
        full -= n;
    }
    return amDiskClear(dst, 0, full);
}

// ---------------------------------------------------------------------------
// Volumes

void amDiskVolumeInit(AM_DISK_VOLUME* v)
{
    // Must run before the first use of a volume. Descriptors are set to -1 because 0 is a valid
    // one: with zeros alone, closing the volume would close standard input. It closes nothing
    // itself, so a volume that is still open has to be closed first.
    if (!v)
        return;
    memset(v, 0, sizeof *v);
    v->fd = -1;
    for (AM_DISK_RELEASE& r : v->release)
        r.fd = -1;
}

// Only raises a flag, which the check, copy and verify loops look at after each segment they
// handle. The flag stays up until amDiskVolumeInit, so later runs on the same volume would also
// stop after their first segment.
void amDiskVolumeAbort(AM_DISK_VOLUME* v)
{
    if (v)
        v->abort = 1;
}

// Replaces v->fd without closing what it held. Entries found earlier keep their own descriptor,
// which is how one list can refer to several devices.
int amDiskVolumeOpen(AM_DISK_VOLUME* v, const char* path, int writable)
{
    if (!v || !path)
        return AM_DISK_ERR_ARGUMENT;
    // Never created: a missing volume is an error, not an empty file.
    int fd = PlOpenDisk(path, writable ? O_RDWR : O_RDONLY);
    if (fd < 0) {
        if (amDiskDebugLevel > 0)
            printf("amDiskVolumeOpen: open failed.(err=%d)\n", errno);
        return AM_DISK_ERR_DEVICE;
    }
    v->fd = fd;
    return 0;
}

int amDiskSrcVolumeOpen(AM_DISK_VOLUME* v, const char* path) { return amDiskVolumeOpen(v, path, 0); }
int amDiskDstVolumeOpen(AM_DISK_VOLUME* v, const char* path) { return amDiskVolumeOpen(v, path, 1); }

// Flushes before closing so that a write error can still be logged. Neither failure is passed on,
// and the callers treat the descriptor as gone in both cases.
static void CloseOne(int fd)
{
    if (PlFsync(fd) != 0 && amDiskDebugLevel > 0)
        printf("amDiskVolumeClose: fsync failed.(ignored, err=%d)\n", errno);
    if (PlClose(fd) != 0 && amDiskDebugLevel > 0)
        printf("amDiskVolumeClose: close failed.(ignored, err=%d)\n", errno);
}

int amDiskVolumeCloseDevice(AM_DISK_VOLUME* v, int fd)
{
    if (!v || fd < 0)
        return AM_DISK_ERR_ARGUMENT;
    CloseOne(fd);
    if (v->fd == fd)
        v->fd = -1;
    // Goes through every slot, not just the first count, because a new search resets the count
    // while old slots keep their descriptors. A number left behind here would be closed a second
    // time, perhaps after the system had given it to another file.
    for (int i = 0; i < AM_DISK_MAX; ++i)
        if (v->release[i].fd == fd)
            v->release[i].fd = -1;
    return 0;
}

int amDiskVolumeCloseAllDevice(AM_DISK_VOLUME* v)
{
    if (!v)
        return AM_DISK_ERR_ARGUMENT;
    // Entries usually share a descriptor. Closing it sets all of them to -1, so the loop closes
    // each one once.
    for (int i = 0; i < AM_DISK_MAX; ++i)
        if (v->release[i].fd >= 0)
            amDiskVolumeCloseDevice(v, v->release[i].fd);
    if (v->fd >= 0)
        amDiskVolumeCloseDevice(v, v->fd);
    return 0;
}

int amDiskVolumeClose(AM_DISK_VOLUME* v)
{
    if (!v)
        return AM_DISK_ERR_ARGUMENT;
    amDiskVolumeCloseAllDevice(v);
    v->count = 0;
    return 0;
}

AM_DISK_RELEASE* amDiskVolumeFind(AM_DISK_VOLUME* v, const char* id, int major, int minor)
{
    for (int i = 0; v && i < v->count; ++i)
        if (amDiskBootIdIsSame(&v->release[i].header, id, major, minor))
            return &v->release[i];
    return nullptr;
}

AM_DISK_RELEASE* amDiskVolumeFindDevice(AM_DISK_VOLUME* v, int fd)
{
    for (int i = 0; v && i < v->count; ++i)
        if (v->release[i].fd == fd)
            return &v->release[i];
    return nullptr;
}

static void SearchDone(const char* who, AM_DISK_VOLUME* v)
{
    if (amDiskDebugLevel <= 0)
        return;
    if (v->count >= AM_DISK_MAX)
        printf("%s: Release reached AM_DISK_MAX(=%d).\n", who, AM_DISK_MAX);
    printf("%s: Total %d release image(s) found.\n", who, v->count);
}

// Empties the list but leaves the descriptors in the old slots untouched. A volume that is not
// open is reported as an argument error, not as a device error.
static int SearchBegin(AM_DISK_VOLUME* v, const char* who)
{
    if (v->fd < 0) {
        if (amDiskDebugLevel > 0)
            printf("%s: device not open.\n", who);
        return AM_DISK_ERR_ARGUMENT;
    }
    v->count = 0;
    v->skipped = 0;
    return 0;
}

// Lists every release image from the start sector on, whatever its id. The first sector without a
// valid header is the normal end of the walk, so that still returns 0, even with nothing found.
int amDiskVolumeSearch(AM_DISK_VOLUME* v, uint32_t start)
{
    if (!v)
        return AM_DISK_ERR_ARGUMENT;
    if (int r = SearchBegin(v, "amDiskVolumeSearch"); r < 0)
        return r;
    // One buffer serves all calls, so two runs of this search must not overlap. The other searches
    // and amDiskVolumeVerifyBootId each keep such a buffer of their own.
    static AM_DISK_BOOTID h;
    uint32_t sector = start;
    while (v->count < AM_DISK_MAX) {
        if (amDiskSeek(v->fd, sector) < 0) {
            if (amDiskDebugLevel > 0)
                printf("amDiskVolumeSearch: lseek failed, exit.(sec=%08X)\n", sector);
            break;
        }
        if (amDiskBootIdRead(v->fd, &h) < 0)
            break;
        if (amDiskBootIdIsControl(&h))
            ++v->skipped;
        else
            NewEntry(v, v->fd, sector, &h);
        // A step is shorter than 2^32 sectors, so a sum that wrapped comes out below the current
        // sector. Without this test the walk could go back to the start and list images twice.
        uint32_t next = amDiskBootIdGetNextSectorNo(&h, sector);
        if (next <= sector)
            break;
        sector = next;
    }
    SearchDone("amDiskVolumeSearch", v);
    amDiskVolumeCheckState(v);
    return 0;
}

// Lists only the releases with this id and major number; control headers and other releases are
// counted as skipped. Unlike amDiskVolumeSearch, it reports what ended the walk: 0 comes back only
// when the list filled up, and running into a sector without a valid header gives
// AM_DISK_ERR_SOURCE_HEADER. The entries found until then stay listed in either case.
int amDiskSrcVolumeSearch(AM_DISK_VOLUME* v, const char* id, int major, uint32_t start)
{
    if (!v || !id)
        return AM_DISK_ERR_ARGUMENT;
    if (int r = SearchBegin(v, "amDiskSrcVolumeSearch"); r < 0)
        return r;
    static AM_DISK_BOOTID h;
    uint32_t sector = start;
    int result = 0;
    while (v->count < AM_DISK_MAX) {
        if (amDiskSeek(v->fd, sector) < 0) {
            if (amDiskDebugLevel > 0)
                printf("amDiskSrcVolumeSearch: lseek failed, exit.(sec=%08X)\n", sector);
            result = AM_DISK_ERR_INVALID;
            break;
        }
        if (amDiskBootIdRead(v->fd, &h) < 0) {
            result = AM_DISK_ERR_SOURCE_HEADER;
            break;
        }
        if (amDiskBootIdIsMatched(&h, id, major))
            NewEntry(v, v->fd, sector, &h);
        else
            ++v->skipped;
        uint32_t next = amDiskBootIdGetNextSectorNo(&h, sector);
        if (next <= sector) {
            result = AM_DISK_ERR_INVALID;
            break;
        }
        sector = next;
    }
    SearchDone("amDiskSrcVolumeSearch", v);
    amDiskVolumeCheckState(v);
    return result;
}

// Expects the minors 0, 1, 2 and so on in sequence and compares each place on the disk with the
// source list. If the disk holds 0 and 1 and the source 0 to 2, the first two entries come from
// the disk and the third is planned behind the area of 1. The walk ends at the first minor that
// neither side has. Without a source volume it just lists what is there.
int amDiskDstVolumeSearch(AM_DISK_VOLUME* src, AM_DISK_VOLUME* v, const char* id, int major, uint32_t start)
{
    if (!v || !id)
        return AM_DISK_ERR_ARGUMENT;
    if (int r = SearchBegin(v, "amDiskDstVolumeSearch"); r < 0)
        return r;
    static AM_DISK_BOOTID h;
    uint32_t sector = start;
    int minor = 0;
    while (v->count < AM_DISK_MAX) {
        bool read = ReadHeaderAt(v->fd, sector, &h) == 0;
        // A control area keeps its place on the disk and uses up no minor number, so the same
        // minor is looked for behind it.
        if (read && amDiskBootIdIsControl(&h)) {
            ++v->skipped;
            uint32_t next = amDiskBootIdGetNextSectorNo(&h, sector);
            if (next <= sector)
                break;
            sector = next;
            continue;
        }
        AM_DISK_RELEASE* s = src ? amDiskVolumeFind(src, id, major, minor) : nullptr;
        AM_DISK_RELEASE* e;
        if (read && amDiskBootIdIsSame(&h, id, major, minor)) {
            e = NewEntry(v, v->fd, sector, &h);
            e->source = s;
            // The source has a later build of the same version, so the entry takes over its header
            // and digests. The segments stay marked good until amDiskVolumeCheckDisk compares the
            // data on the disk with the new digests.
            if (s && amDiskBootIdIsUpdated(&h, &s->header)) {
                memcpy(&e->header, &s->header, sizeof e->header);
                e->update = 1;
            }
        } else if (s) {
            // Planned: the source's image goes here.
            e = NewEntry(v, v->fd, sector, &s->header);
            e->source = s;
            e->update = 1;
            amDiskVolumeInvalidateDiskState(v, v->count - 1);
        } else {
            break;
        }
        // Taken from the entry's header, not from the one just read, since a planned or updated
        // image will occupy the area its new header states.
        uint32_t next = amDiskBootIdGetNextSectorNo(&e->header, sector);
        if (next <= sector)
            break;
        sector = next;
        ++minor;
    }
    SearchDone("amDiskDstVolumeSearch", v);
    amDiskVolumeCheckState(v);
    return 0;
}

// Rebuilds the totals from the per-entry counters and returns the number of invalid segments, so 0
// means that nothing is left to copy. It reads no disk.
int amDiskVolumeCheckState(AM_DISK_VOLUME* v)
{
    if (!v)
        return AM_DISK_ERR_ARGUMENT;
    v->totalSegments = v->totalKb = v->totalInvalidSegments = v->totalInvalidKb = 0;
    for (int i = 0; i < v->count; ++i) {
        const AM_DISK_RELEASE& r = v->release[i];
        v->totalSegments += r.header.segmentCount;
        v->totalKb += r.header.dataSizeKb;
        v->totalInvalidSegments += r.invalidSegments;
        v->totalInvalidKb += r.invalidKb;
    }
    return static_cast<int>(v->totalInvalidSegments);
}

int amDiskVolumeValidateDiskState(AM_DISK_VOLUME* v, int index)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    AM_DISK_RELEASE& r = v->release[index];
    memset(r.segmentValid, 1, sizeof r.segmentValid);
    r.invalidSegments = 0;
    r.invalidKb = 0;
    amDiskVolumeCheckState(v);
    return 0;
}

int amDiskVolumeInvalidateDiskState(AM_DISK_VOLUME* v, int index)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    AM_DISK_RELEASE& r = v->release[index];
    memset(r.segmentValid, 0, sizeof r.segmentValid);
    r.invalidSegments = r.header.segmentCount;
    r.invalidKb = r.header.dataSizeKb;
    amDiskVolumeCheckState(v);
    return 0;
}

// Measures progress by position in the list, in KB of data over all entries. With images of 300 KB
// and 100 KB in 100 KB segments, finishing segment 1 of image 0 gives 200 of 400, or 50 percent.
// Segments skipped as valid therefore count as done.
int amDiskVolumeSetProgress(AM_DISK_VOLUME* v, uint32_t image, uint32_t segment, AM_DISK_PROGRESS* out)
{
    if (!v || !out || image >= static_cast<uint32_t>(v->count))
        return AM_DISK_ERR_ARGUMENT;
    uint64_t done = 0, total = 0;
    for (int i = 0; i < v->count; ++i) {
        const AM_DISK_BOOTID& h = v->release[i].header;
        total += h.dataSizeKb;
        if (static_cast<uint32_t>(i) < image)
            done += h.dataSizeKb;
    }
    const AM_DISK_BOOTID& h = v->release[image].header;
    // The last segment can be shorter or longer than segmentSizeKb, so the image's data size is
    // used instead of a multiple of it.
    if (segment + 1 >= h.segmentCount)
        done += h.dataSizeKb;
    else
        done += static_cast<uint64_t>(segment + 1) * h.segmentSizeKb;
    out->image = image;
    out->segment = segment;
    out->percent = total ? static_cast<float>(done * 100.0 / static_cast<double>(total)) : 0.0f;
    return 0;
}

// Joins neighbouring invalid segments into ranges: with only segments 1, 2 and 4 invalid, it
// prints "1-2 4".
void amDiskVolumePrintInvalidSegmentList(AM_DISK_VOLUME* v, int index)
{
    if (!ValidIndex(v, index))
        return;
    const AM_DISK_RELEASE& r = v->release[index];
    uint32_t n = r.header.segmentCount;
    for (uint32_t i = 0; i < n;) {
        if (r.segmentValid[i]) {
            ++i;
            continue;
        }
        uint32_t j = i;
        while (j + 1 < n && !r.segmentValid[j + 1])
            ++j;
        if (j == i)
            printf("%u ", i);
        else
            printf("%u-%u ", i, j);
        i = j + 1;
    }
    printf("\n");
}

// Compares every segment on the disk with its digest. All are marked invalid first and each match
// takes one off, so after a read failure or an abort the segments not reached still count as
// missing.
int amDiskVolumeCheckDiskEx(AM_DISK_VOLUME* v, int index, AM_DISK_PROGRESS* progress)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    AM_DISK_RELEASE& r = v->release[index];
    amDiskVolumeInvalidateDiskState(v, index);
    // One seek is enough: the segments before the last fill their slots completely, so each check
    // ends where the next segment begins.
    if (amDiskSeek(r.fd, amDiskBootIdGetSegmentSectorNo(&r.header, r.sector, 0)) < 0)
        return AM_DISK_ERR_DEVICE;
    for (uint32_t i = 0; i < r.header.segmentCount; ++i) {
        int ok = amDiskSegmentIsValid(r.fd, &r.header, i);
        if (ok < 0)
            return ok;
        if (ok) {
            r.segmentValid[i] = 1;
            --r.invalidSegments;
            r.invalidKb -= SegmentKb(&r.header, i);
        }
        Progress(v, index, i, progress);
        if (v->abort)
            return AM_DISK_ABORTED;
    }
    amDiskVolumeCheckState(v);
    if (amDiskDebugLevel >= 2) {
        printf("  ");
        amDiskVolumePrintInvalidSegmentList(v, index);
    }
    return 0;
}

int amDiskVolumeCheckDisk(AM_DISK_VOLUME* v, int index) { return amDiskVolumeCheckDiskEx(v, index, nullptr); }

// Runs step over the invalid segments of an entry in order; step is told whether the
// run of invalid segments begins there (so the positions must be set first).
template <class F> static int WalkInvalidSegments(AM_DISK_VOLUME* v, int index, AM_DISK_PROGRESS* progress, F step)
{
    AM_DISK_RELEASE& r = v->release[index];
    // The first invalid segment needs a seek, and so does each one that follows a valid segment,
    // because skipping leaves the descriptors behind. Within a run the step itself has moved them
    // to the next segment.
    bool seek = true;
    for (uint32_t i = 0; i < r.header.segmentCount; ++i) {
        if (r.segmentValid[i]) {
            seek = true;
            continue;
        }
        int err = step(i, seek);
        seek = false;
        if (err < 0)
            return err;
        Progress(v, index, i, progress);
        if (v->abort)
            return AM_DISK_ABORTED;
    }
    return 0;
}

// Copies only the segments marked invalid. The marks stay as they are, because
// amDiskVolumeVerifyDiskEx walks the same ones to read back what was written, so the verify has to
// follow the copy.
int amDiskVolumeCopyDiskEx(AM_DISK_VOLUME* v, int index, AM_DISK_PROGRESS* progress)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    AM_DISK_RELEASE& r = v->release[index];
    if (r.invalidSegments == 0)
        return AM_DISK_NOTHING_TO_DO;
    if (!r.source)
        return AM_DISK_ERR_NO_SOURCE;
    const AM_DISK_RELEASE& s = *r.source;
    return WalkInvalidSegments(v, index, progress, [&](uint32_t i, bool seek) -> int {
        int err = 0;
        // Source and destination are positioned separately, as the same image can start at a
        // different sector on each volume.
        if (seek && (amDiskSeek(s.fd, amDiskBootIdGetSegmentSectorNo(&s.header, s.sector, i)) < 0 ||
                     amDiskSeek(r.fd, amDiskBootIdGetSegmentSectorNo(&r.header, r.sector, i)) < 0))
            err = AM_DISK_ERR_DEVICE;
        if (err == 0)
            err = amDiskSegmentCopy(s.fd, r.fd, &r.header, i);
        if (err < 0 && amDiskDebugLevel > 0)
            printf("amDiskVolumeCopyDiskEx(fd=%d): copy failed.(err=%d)\n", r.fd, err);
        return err;
    });
}

int amDiskVolumeCopyDisk(AM_DISK_VOLUME* v, int index) { return amDiskVolumeCopyDiskEx(v, index, nullptr); }

// Reads back the segments still marked invalid and compares them with the entry's digests. The
// marks are lifted together, and only when the whole walk returns 0; after a failure all of them
// remain and the copy can be repeated.
int amDiskVolumeVerifyDiskEx(AM_DISK_VOLUME* v, int index, AM_DISK_PROGRESS* progress)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    AM_DISK_RELEASE& r = v->release[index];
    if (r.invalidSegments == 0)
        return AM_DISK_NOTHING_TO_DO;
    int result = WalkInvalidSegments(v, index, progress, [&](uint32_t i, bool seek) -> int {
        int err = 0;
        if (seek && amDiskSeek(r.fd, amDiskBootIdGetSegmentSectorNo(&r.header, r.sector, i)) < 0)
            err = AM_DISK_ERR_DEVICE;
        else if (int ok = amDiskSegmentIsValid(r.fd, &r.header, i); ok <= 0)
            err = ok < 0 ? ok : AM_DISK_ERR_INVALID;
        if (err == 0)
            return 0;
        if (amDiskDebugLevel > 0)
            printf("amDiskVolumeVerifyDiskEx(fd=%d): verify failed.(err=%d)\n", r.fd, err);
        // Whatever went wrong, the caller gets the same code; a seek or read failure shows its own
        // code only in the log line above.
        return AM_DISK_ERR_INVALID;
    });
    // Every segment that was missing now checks.
    if (result == 0)
        amDiskVolumeValidateDiskState(v, index);
    return result;
}

int amDiskVolumeVerifyDisk(AM_DISK_VOLUME* v, int index) { return amDiskVolumeVerifyDiskEx(v, index, nullptr); }

// Writes the planned header to its place on the disk. Entries without the update flag already
// match and are left alone. The flag stays set afterwards, since amDiskVolumeVerifyBootId acts
// only on entries that have it.
int amDiskVolumeCopyBootId(AM_DISK_VOLUME* v, int index)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    AM_DISK_RELEASE& r = v->release[index];
    if (!r.update)
        return AM_DISK_NOTHING_TO_DO;
    if (amDiskSeek(r.fd, r.sector) < 0)
        return AM_DISK_ERR_DEVICE;
    return amDiskBootIdWrite(r.fd, &r.header);
}

int amDiskVolumeVerifyBootId(AM_DISK_VOLUME* v, int index)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    AM_DISK_RELEASE& r = v->release[index];
    if (!r.update)
        return AM_DISK_NOTHING_TO_DO;
    static AM_DISK_BOOTID h;
    const AM_DISK_BOOTID& want = r.source ? r.source->header : r.header;
    if (ReadHeaderAt(r.fd, r.sector, &h) == 0 && amDiskBootIdIsSame(&h, want.gameId, want.major, want.minor))
        return 0;
    return AM_DISK_ERR_INVALID;
}

// Plans a copy of source behind the last entry, or at sector 0 when the list is empty, and writes
// its header at once. The data is still missing: all segments are marked invalid, for
// amDiskVolumeCopyDisk to fill. The entry keeps the source pointer, so that entry must outlive it.
int amDiskVolumeAppend(AM_DISK_VOLUME* v, AM_DISK_RELEASE* source)
{
    if (!v || !source || v->fd < 0)
        return AM_DISK_ERR_ARGUMENT;
    if (v->count >= AM_DISK_MAX)
        return AM_DISK_NOTHING_TO_DO;
    uint32_t sector = 0;
    if (v->count > 0) {
        const AM_DISK_RELEASE& last = v->release[v->count - 1];
        sector = amDiskBootIdGetNextSectorNo(&last.header, last.sector);
    }
    AM_DISK_RELEASE* e = NewEntry(v, v->fd, sector, &source->header);
    e->source = source;
    e->update = 1;
    amDiskVolumeInvalidateDiskState(v, v->count - 1);
    int r = amDiskVolumeCopyBootId(v, v->count - 1);
    // Without a header on the disk, a later search would not find the image, so the entry is
    // dropped again.
    if (r < 0)
        --v->count;
    return r < 0 ? r : 0;
}

// Removes the entry at index and all behind it, since a search stops at the first missing header
// and could not reach them any more. Only the headers are zeroed; the data stays on the disk.
// Going from the last to the first keeps the remaining chain unbroken if a write fails halfway.
int amDiskVolumeDelete(AM_DISK_VOLUME* v, int index)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    for (int i = v->count - 1; i >= index; --i) {
        AM_DISK_RELEASE& r = v->release[i];
        // Lowered before the descriptor lookup below, so that the entry being removed does not
        // count as a remaining user of its own descriptor.
        --v->count;
        if (amDiskSeek(r.fd, r.sector) < 0) {
            if (amDiskDebugLevel > 0)
                printf("amDiskVolumeDelete: lseek failed, exit.(sec=%08X)\n", r.sector);
            return AM_DISK_ERR_DEVICE;
        }
        if (amDiskClear(r.fd, 0, r.header.headerSize) < 0) {
            if (amDiskDebugLevel > 0)
                printf("amDiskVolumeDelete: clear failed, exit.(sec=%08X)\n", r.sector);
            return AM_DISK_ERR_DEVICE;
        }
        if (r.fd != v->fd && !amDiskVolumeFindDevice(v, r.fd))
            CloseOne(r.fd);
        r.fd = -1;
    }
    PlFsync(v->fd);
    amDiskVolumeCheckState(v);
    return 0;
}

int amDiskVolumeClearDiskPadding(AM_DISK_VOLUME* v, int index, uint8_t fill)
{
    if (!ValidIndex(v, index))
        return AM_DISK_ERR_ARGUMENT;
    const AM_DISK_RELEASE& r = v->release[index];
    uint32_t from = amDiskBootIdGetSegmentSectorNo(&r.header, r.sector, r.header.segmentCount);
    uint32_t to = amDiskBootIdGetNextSectorNo(&r.header, r.sector);
    if (to <= from)
        return AM_DISK_NOTHING_TO_DO;
    if (amDiskSeek(r.fd, from) < 0)
        return AM_DISK_ERR_DEVICE;
    // Done in pieces of at most 4096 sectors, because amDiskClear takes a 32-bit byte count and a
    // padding of 4 GB or more would not fit in one call.
    for (uint32_t s = from; s < to; s += 4096) {
        uint32_t n = to - s < 4096 ? to - s : 4096;
        if (amDiskClear(r.fd, fill, n * AM_DISK_SECTOR_SIZE) < 0)
            return AM_DISK_ERR_DEVICE;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The temporary boot id shared with the boot system

int amDiskBootIdWriteTemporary(const AM_DISK_BOOTID* h)
{
    if (!h)
        return AM_DISK_ERR_ARGUMENT;
    if (!PlMakeDirs("/tmp/orvoboot"))
        return AM_DISK_ERR_FILE;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(h);
    // Only a header with BTID at byte 8 and a zero at byte 12 is stored. For anything else the
    // call returns 0 and leaves an existing temporary file as it was.
    if (memcmp(bytes + 8, "BTID", 4) != 0 || bytes[12] != 0)
        return 0;
    // Only the first 512 bytes go out; the segment digests start behind them.
    return PlWriteFileAtomic(AM_DISK_BOOTID_TEMPORARY, h, 512) ? 0 : AM_DISK_ERR_FILE;
}

// Fills only the first 512 bytes of h and leaves the rest as the caller had it, so the digests are
// not available from here. The contents are not validated, and a file shorter than 512 bytes is an
// error.
int amDiskBootIdReadTemporary(AM_DISK_BOOTID* h)
{
    if (!h)
        return AM_DISK_ERR_ARGUMENT;
    FILE* f = PlFopen(AM_DISK_BOOTID_TEMPORARY, "rb");
    if (!f)
        return AM_DISK_ERR_FILE;
    size_t n = fread(h, 1, 512, f);
    fclose(f);
    return n == 512 ? 0 : AM_DISK_ERR_FILE;
}

// Having no temporary file is the wanted state, so that is a success too.
int amDiskBootIdClearTemporary()
{
    if (PlFileExists(AM_DISK_BOOTID_TEMPORARY))
        PlRemoveFile(AM_DISK_BOOTID_TEMPORARY);
    return 0;
}
