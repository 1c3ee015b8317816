// fuzz-libs: board platform
// Backup record copies as they could come out of a backup memory: whatever the bytes,
// a pair read stays inside the image, accepts only a copy that checks, and a pair
// written over them reads back exactly.
#include "board/am_backup.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

uint8_t g_mem[512];

int MemRead(uint32_t address, void* buffer, uint32_t size)
{
    memcpy(buffer, g_mem + address, size);
    return static_cast<int>(size);
}

int MemWrite(const void* buffer, uint32_t address, uint32_t size)
{
    memcpy(g_mem + address, buffer, size);
    return static_cast<int>(size);
}

const AM_BACKUP_DEVICE kMem = {sizeof g_mem, 1, MemRead, MemWrite, nullptr};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    static bool started = (amBackupInit(), true);
    (void)started;
    uint8_t flags = data[0];
    uint32_t imageSize = 4 + data[1] % 124; // up to 127 bytes, header included
    AM_BACKUP_RECORD pair[2] = {{&kMem, 0, imageSize, flags & 1u, (flags >> 1) & 1u, "FUZZ"},
                                {&kMem, 256, imageSize, flags & 1u, (flags >> 1) & 1u, "FUZZ"}};
    if (flags & 4)
        memcpy(pair[0].id, data + 2, 2); // ids that differ from what is stored
    memset(g_mem, 0, sizeof g_mem);
    size_t n = size - 4 < sizeof g_mem ? size - 4 : sizeof g_mem;
    memcpy(g_mem, data + 4, n);

    uint8_t image[128];
    int r = amBackupRecordReadDup(pair, image);
    if (r == 0 && amBackupRecordCheckValid(&pair[0], image) != 0 && amBackupRecordCheckValid(&pair[1], image) != 0)
        abort(); // accepted a copy that checks as neither
    if ((flags & 4) || imageSize < (pair[0].crcFlag ? 4u : 0u) + (pair[0].idFlag ? 8u : 0u))
        return 0;
    uint8_t written[128] = {};
    memcpy(written, data + 4, imageSize < n ? imageSize : n);
    if (amBackupRecordWriteDup(written, pair) != 0)
        abort();
    uint8_t back[128];
    if (amBackupRecordReadDup(pair, back) != 0 || memcmp(back, written, imageSize) != 0)
        abort();
    return 0;
}
