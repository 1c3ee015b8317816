// fuzz-libs: board platform
// Boot-id headers and chunk-data files as they could come off a disk: whatever the
// bytes, a header that passes the check has a segment table that stays inside the
// header and the area, and a chunk lookup never reports data beyond the bytes.
#include "board/am_chunkdata.h"
#include "board/am_disk.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AM_DISK_BOOTID h;
    memset(&h, 0, sizeof h);
    memcpy(&h, data, size < sizeof h ? size : sizeof h);
    if (size >= 8 && (data[0] & 1)) {
        // Give every other input a right CRC so the checks behind it are reached.
        amDiskBootIdValidate(&h);
    }
    if (amDiskBootIdIsValid(&h) && amDiskBootIdIsRelease(&h)) {
        uint64_t total = 0;
        for (uint32_t i = 0; i < h.segmentCount; ++i) {
            if (512 + 16 * (i + 1) > h.headerSize)
                abort();
            uint32_t n = amDiskBootIdGetSegmentSize(&h, i);
            // Every segment lies in the area; the last may hold more than a segment.
            if (n == 0 || (i + 1 < h.segmentCount && n != h.segmentSizeKb * 1024u) ||
                uint64_t(i) * h.segmentSizeKb * 1024 + n > uint64_t(h.areaSizeKb) * 1024)
                abort();
            total += n;
        }
        if (total != (h.segmentCount ? uint64_t(h.dataSizeKb) * 1024 : 0))
            abort();
        if (amDiskBootIdGetSegmentSectorNo(&h, 0, h.segmentCount) > amDiskBootIdGetNextSectorNo(&h, 0))
            abort();
    }
    uint32_t start = 0, n = 0;
    if (amChunkDataFind(data, size, "GBID", &start, &n) == 0 && (uint64_t(start) + 8 + n > size))
        abort();
    return 0;
}
