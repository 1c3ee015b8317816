// fuzz-libs: testmode_files
// The two TGA body readers over whatever follows the fixed header: the first byte
// picks the reader, the rest is the file from the info bytes on.
#include "testmode/tm_tgaloader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The readers report on standard output; the fuzzer needs none of it.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    // Small images only: the limit is a setting, and images of some hundred kilobytes
    // take AddressSanitizer's large-mapping path, which qemu-i386's address space
    // cannot serve for long.
    TmTgaSetMaxSide(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fmemopen refuses an empty buffer; the readers' short-info road is covered by
    // any body shorter than six bytes.
    if (size < 2)
        return 0;
    bool compressed = data[0] & 1;
    FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!f)
        return 0;
    Texture t{};
    int ok = compressed ? LoadCompressedTGA(&t, "fuzz", f) : LoadUncompressedTGA(&t, "fuzz", f);
    if (ok) {
        // Every pixel was written: touch them all so ASan sees any short buffer.
        size_t n = static_cast<size_t>(t.width) * t.height * (t.bpp / 8);
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum = sum + t.pixels[i];
        free(t.pixels);
    } else if (t.pixels) {
        abort(); // a failed read hands out no image
    }
    return 0;
}
