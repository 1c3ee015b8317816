// fuzz-libs: board platform
// Storage volumes read from image files of any content: the walk over boot-id headers
// (amDiskBootIdRead), the listing and the segment checks stay inside the file and list
// only sound release headers, each after the one before.
#include "board/am_disk.h"
#include "platform/PlSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kVolumeBytes = 24 * 1024;

void Setup()
{
    static bool done = [] {
        std::string root = "/tmp/varn-disk-fuzz-" + std::to_string(getpid());
        PlSetRoot(root.c_str());
        PlMakeDirs("/dev");
        amDiskInit();
        return true;
    }();
    (void)done;
}

// Gives the headers along the walk a right CRC, so that the checks behind it are reached.
void SealHeaders(std::vector<uint8_t>& image)
{
    static AM_DISK_BOOTID h;
    uint64_t at = 0;
    for (int n = 0; n < 12 && at + AM_DISK_HEADER_MIN <= image.size(); ++n) {
        memset(&h, 0, sizeof h);
        memcpy(&h, image.data() + at, std::min<uint64_t>(sizeof h, image.size() - at));
        if (h.headerSize < AM_DISK_HEADER_MIN || h.headerSize > AM_DISK_HEADER_MAX || h.headerSize % 2048 ||
            at + h.headerSize > image.size())
            return;
        amDiskBootIdValidate(&h);
        memcpy(image.data() + at, &h.crc, sizeof h.crc);
        at = uint64_t(amDiskBootIdGetNextSectorNo(&h, uint32_t(at / 512))) * 512;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size < 1)
        return 0;
    static std::vector<uint8_t> image(kVolumeBytes);
    std::fill(image.begin(), image.end(), 0);
    memcpy(image.data(), data + 1, std::min(size - 1, kVolumeBytes));
    if (data[0] & 1)
        SealHeaders(image);
    FILE* fp = PlFopen(AM_DISK_DEVICE, "wb");
    if (!fp || fwrite(image.data(), 1, image.size(), fp) != image.size())
        abort();
    fclose(fp);

    static auto vol = std::make_unique<AM_DISK_VOLUME>();
    amDiskVolumeInit(vol.get());
    if (amDiskSrcVolumeOpen(vol.get(), AM_DISK_DEVICE) != 0)
        abort();
    if (amDiskVolumeSearch(vol.get(), 0) != 0 || vol->count < 0 || vol->count > AM_DISK_MAX)
        abort();
    uint32_t last = 0;
    for (int i = 0; i < vol->count; ++i) {
        const AM_DISK_RELEASE& r = vol->release[i];
        if (!amDiskBootIdIsValid(&r.header) || !amDiskBootIdIsRelease(&r.header))
            abort();
        if (i > 0 && r.sector <= last)
            abort();
        last = r.sector;
        int c = amDiskVolumeCheckDisk(vol.get(), i);
        if (c > 0 || r.invalidSegments > r.header.segmentCount)
            abort();
    }
    amDiskVolumeClose(vol.get());
    return 0;
}
