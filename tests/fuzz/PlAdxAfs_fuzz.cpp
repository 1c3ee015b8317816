// fuzz-libs: platform
// AFS archive tables from untrusted bytes: the partition load, then every entry opened
// and read. An entry the archive cannot hold is refused; reads stay inside the file
// and fill whole sectors.
#include "platform/PlAdx.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& ArchivePath()
{
    static const std::string path = "/tmp/varn-afs-fuzz-" + std::to_string(getpid()) + ".afs";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* fp = fopen(ArchivePath().c_str(), "wb");
    if (!fp)
        abort();
    if (size && fwrite(data, 1, size, fp) != size)
        abort();
    fclose(fp);
    constexpr int kPartition = 7;
    if (ADXF_LoadPartitionNw(kPartition, ArchivePath().c_str(), nullptr, nullptr) != 1)
        abort();
    ADXM_ExecMain();
    const int state = ADXF_GetPtStat(kPartition);
    if (state != ADXF_PTSTAT_READY && state != ADXF_PTSTAT_ERROR)
        abort();
    const int files = ADXF_GetNumFiles(kPartition);
    if (state == ADXF_PTSTAT_ERROR ? files != 0 : uint64_t(files) * 8 + 8 > size)
        abort();
    static std::vector<uint8_t> buffer(4 * 2048);
    for (int e = -1; e <= files && e < 64; ++e) {
        ADXF f = ADXF_OpenAfs(kPartition, e);
        if (e < 0 || e == files) {
            if (f)
                abort(); // no such entry
            continue;
        }
        if (!f)
            continue;
        const int sectors = ADXF_GetFsizeSct(f);
        if (sectors < 0 || (sectors > 0 && uint64_t(sectors - 1) * 2048 >= size))
            abort(); // an entry larger than the archive could not be opened
        ADXF_Seek(f, sectors > 2 ? sectors - 2 : 0, ADXF_SEEK_SET);
        int want = ADXF_ReadNw(f, 4, buffer.data());
        ADXM_ExecMain();
        if (want >= 0 && ADXF_GetStat(f) != ADXF_STAT_READEND && ADXF_GetStat(f) != ADXF_STAT_ERROR)
            abort();
        ADXF_Close(f);
    }
    if (PlAdxGetOpenFileCount() != 0)
        abort();
    return 0;
}
