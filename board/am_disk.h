// Storage volumes: a raw partition holding up to ten release images one after another,
// each led by a boot-id header with a CRC-32 and one MD5 digest per segment. Lists,
// checks, copies, verifies and deletes images.
//
// A volume is opened from a path resolved under the platform root (PlResolvePath) and
// only when it exists; it is never created. On a PC the volume is an image file there.
#pragma once

#include <cstddef>
#include <cstdint>

// Fixes the byte layout of a boot-id header and declares the in-memory records and functions that
// work on it. The functions form layers by what they take: a descriptor with raw bytes, one
// header, or a volume with an image index. A volume embeds its release records by value and each
// of those embeds a full 32768-byte header, so one volume takes about 340 KB, a lot for a thread's
// stack. A release refers to its source through a plain pointer, so the record pointed at must
// outlive that use.
extern const char* amDiskVersion;
extern int amDiskDebugLevel;

constexpr int AM_DISK_MAX = 10;
// A sector number times this size passes 32 bits from sector 8388608 on, so byte offsets need
// 64-bit arithmetic.
constexpr uint32_t AM_DISK_SECTOR_SIZE = 512;
// The smallest header has room for (2048 - 512) / 16 = 96 digests.
constexpr uint32_t AM_DISK_HEADER_MIN = 2048;
constexpr uint32_t AM_DISK_HEADER_MAX = 32768;
// The 16-byte digests a 32768-byte header holds after its first 512 bytes.
constexpr int AM_DISK_SEGMENT_MAX = 2016;
constexpr const char* AM_DISK_DEVICE = "/dev/hdb3";
constexpr const char* AM_DISK_BOOTID_TEMPORARY = "/tmp/orvoboot/bootid";

// Errors are negative and the two positive codes are outcomes, so a test for nonzero would take
// "nothing to do" for a failure.
enum {
    AM_DISK_ERR_ARGUMENT = -1,
    AM_DISK_ERR_DEVICE = -2,
    AM_DISK_ERR_INVALID = -3,   // invalid header or failed verification
    AM_DISK_ERR_NO_SOURCE = -4,
    AM_DISK_ERR_FILE = -5,
    AM_DISK_ERR_SOURCE_HEADER = -6,
    AM_DISK_NOTHING_TO_DO = 1,
    AM_DISK_ABORTED = 2,
};

// Little-endian on disk.
struct AM_DISK_BOOTID {
    // Covers all the header's bytes after itself, so a change to a later field or digest makes it
    // stale.
    uint32_t crc;        // of bytes 4 to headerSize - 1
    // Also bounds the digests: a 4096-byte header holds (4096 - 512) / 16 = 224.
    uint32_t headerSize; // 2048 to 32768, a multiple of 2048
    // Four characters with no terminating zero, like gameId, so string functions that look for one
    // would run on into the next field.
    char magic[4];       // "BTID" release, "SKIP" control
    uint8_t format;      // 0
    uint8_t major;
    uint8_t minor;
    uint8_t reserved15;
    char gameId[4];
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t reserved27[5];
    uint32_t areaSizeKb; // header excluded, segments and padding included
    uint32_t dataSizeKb;
    // Must not exceed AM_DISK_SEGMENT_MAX, the length of both md5 and segmentValid.
    uint32_t segmentCount;
    uint32_t segmentSizeKb;
    // Fills bytes 48 to 511 so that the digests start at 512.
    uint8_t reserved48[464];
    uint8_t md5[AM_DISK_SEGMENT_MAX][16];
};
// The asserts stop the build if an edit moves a field. No packing is needed, since each field
// already falls on its natural alignment.
static_assert(sizeof(AM_DISK_BOOTID) == AM_DISK_HEADER_MAX);
static_assert(offsetof(AM_DISK_BOOTID, gameId) == 16);
static_assert(offsetof(AM_DISK_BOOTID, year) == 20);
static_assert(offsetof(AM_DISK_BOOTID, second) == 26);
static_assert(offsetof(AM_DISK_BOOTID, areaSizeKb) == 32);
static_assert(offsetof(AM_DISK_BOOTID, segmentSizeKb) == 44);
static_assert(offsetof(AM_DISK_BOOTID, md5) == 512);

struct AM_DISK_RELEASE {
    // Copying the record copies only the number, so both copies then name the same open
    // descriptor.
    int fd;
    uint32_t sector;
    AM_DISK_BOOTID header;
    // Not owned. It dangles once the volume that holds the record is gone.
    AM_DISK_RELEASE* source;
    int update; // the header must be rewritten from the source
    uint32_t invalidSegments;
    uint32_t invalidKb;
    // One byte per segment, with the same index as header.md5.
    uint8_t segmentValid[AM_DISK_SEGMENT_MAX];
};

struct AM_DISK_VOLUME {
    int fd;
    // Must stay within AM_DISK_MAX, the fixed number of slots in release.
    int count;
    AM_DISK_RELEASE release[AM_DISK_MAX];
    int skipped;
    int abort;
    uint32_t totalSegments;
    uint32_t totalKb;
    uint32_t totalInvalidSegments;
    uint32_t totalInvalidKb;
};

struct AM_DISK_PROGRESS {
    uint32_t image;
    uint32_t segment;
    float percent;
};
static_assert(sizeof(AM_DISK_PROGRESS) == 12);

int amDiskInit();
int amDiskExit();
// Reading and writing take no offset and act where the descriptor stands, so position it first.
int amDiskSeek(int fd, uint32_t sector);
int amDiskRead(int fd, void* buffer, uint32_t size);
int amDiskWrite(int fd, const void* buffer, uint32_t size);
int amDiskClear(int fd, uint8_t fill, uint32_t bytes);

int amDiskBootIdIsValid(const AM_DISK_BOOTID* header);
int amDiskBootIdValidate(AM_DISK_BOOTID* header);
int amDiskBootIdIsRelease(const AM_DISK_BOOTID* header);
int amDiskBootIdIsControl(const AM_DISK_BOOTID* header);
int amDiskBootIdIsMatched(const AM_DISK_BOOTID* header, const char* id, int major);
int amDiskBootIdIsSame(const AM_DISK_BOOTID* header, const char* id, int major, int minor);
int amDiskBootIdIsUpdated(const AM_DISK_BOOTID* a, const AM_DISK_BOOTID* b);
// The header does not store its own position, so the caller passes the sector where it lies.
uint32_t amDiskBootIdGetNextSectorNo(const AM_DISK_BOOTID* header, uint32_t sector);
uint32_t amDiskBootIdGetSegmentSectorNo(const AM_DISK_BOOTID* header, uint32_t sector, uint32_t segment);
uint32_t amDiskBootIdGetSegmentSize(const AM_DISK_BOOTID* header, uint32_t segment);
// No buffer size is passed, so give it a whole AM_DISK_BOOTID even when a 2048-byte header is
// expected.
int amDiskBootIdRead(int fd, AM_DISK_BOOTID* header);
int amDiskBootIdWrite(int fd, const AM_DISK_BOOTID* header);
int amDiskSegmentIsValid(int fd, const AM_DISK_BOOTID* header, uint32_t segment);
int amDiskSegmentCopy(int src, int dst, const AM_DISK_BOOTID* header, uint32_t segment);

void amDiskVolumeInit(AM_DISK_VOLUME* volume);
void amDiskVolumeAbort(AM_DISK_VOLUME* volume);
int amDiskVolumeOpen(AM_DISK_VOLUME* volume, const char* path, int writable);
int amDiskSrcVolumeOpen(AM_DISK_VOLUME* volume, const char* path);
int amDiskDstVolumeOpen(AM_DISK_VOLUME* volume, const char* path);
int amDiskVolumeClose(AM_DISK_VOLUME* volume);
int amDiskVolumeCloseDevice(AM_DISK_VOLUME* volume, int fd);
int amDiskVolumeCloseAllDevice(AM_DISK_VOLUME* volume);
AM_DISK_RELEASE* amDiskVolumeFind(AM_DISK_VOLUME* volume, const char* id, int major, int minor);
AM_DISK_RELEASE* amDiskVolumeFindDevice(AM_DISK_VOLUME* volume, int fd);
int amDiskVolumeSearch(AM_DISK_VOLUME* volume, uint32_t start);
int amDiskSrcVolumeSearch(AM_DISK_VOLUME* volume, const char* id, int major, uint32_t start);
// The source volume comes first here, unlike in the other volume calls. Both parameters have the
// same type, so swapped arguments still compile.
int amDiskDstVolumeSearch(AM_DISK_VOLUME* source, AM_DISK_VOLUME* volume, const char* id, int major, uint32_t start);
int amDiskVolumeCheckDisk(AM_DISK_VOLUME* volume, int index);
int amDiskVolumeCheckDiskEx(AM_DISK_VOLUME* volume, int index, AM_DISK_PROGRESS* progress);
int amDiskVolumeCopyDisk(AM_DISK_VOLUME* volume, int index);
int amDiskVolumeCopyDiskEx(AM_DISK_VOLUME* volume, int index, AM_DISK_PROGRESS* progress);
int amDiskVolumeVerifyDisk(AM_DISK_VOLUME* volume, int index);
int amDiskVolumeVerifyDiskEx(AM_DISK_VOLUME* volume, int index, AM_DISK_PROGRESS* progress);
int amDiskVolumeCopyBootId(AM_DISK_VOLUME* volume, int index);
int amDiskVolumeVerifyBootId(AM_DISK_VOLUME* volume, int index);
int amDiskVolumeAppend(AM_DISK_VOLUME* volume, AM_DISK_RELEASE* source);
int amDiskVolumeDelete(AM_DISK_VOLUME* volume, int index);
int amDiskVolumeClearDiskPadding(AM_DISK_VOLUME* volume, int index, uint8_t fill);
int amDiskVolumeCheckState(AM_DISK_VOLUME* volume);
int amDiskVolumeValidateDiskState(AM_DISK_VOLUME* volume, int index);
int amDiskVolumeInvalidateDiskState(AM_DISK_VOLUME* volume, int index);
int amDiskVolumeSetProgress(AM_DISK_VOLUME* volume, uint32_t image, uint32_t segment, AM_DISK_PROGRESS* out);
void amDiskVolumePrintInvalidSegmentList(AM_DISK_VOLUME* volume, int index);

int amDiskBootIdWriteTemporary(const AM_DISK_BOOTID* header);
int amDiskBootIdReadTemporary(AM_DISK_BOOTID* header);
int amDiskBootIdClearTemporary();
