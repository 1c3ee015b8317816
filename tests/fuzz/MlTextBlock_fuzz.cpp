// fuzz-libs: hsl
// "MBUN" text blocks from untrusted bytes, read with their length: every line handed
// out starts inside the block and ends there with its 0 unit.
#include "hsl/MlTextBlock.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One static block, its bytes past the input poisoned: a read beyond the length is
    // caught without an allocation per input.
    constexpr size_t kCap = 1u << 16;
    alignas(8) static uint8_t block[kCap];
    if (size > kCap)
        return 0;
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    memcpy(block, data, size);
    if (size >= 4 && (size & 1))
        memcpy(block, "MBUN", 4); // most inputs reach the table
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    const int lines = MlTextGetMaxLine(block, size);
    if (lines < 0 || (lines > 0 && 20 + 4 * uint64_t(lines) > size))
        abort();
    volatile unsigned sink = 0;
    for (int i = -1; i <= lines && i < 4096; ++i) {
        const uint16_t* text = MlTextGetTextPtr(block, i, size);
        if (!text)
            continue;
        if (i < 0 || i >= lines)
            abort();
        const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
        size_t at = size_t(p - block);
        for (;; at += 2) {
            if (at + 2 > size)
                abort();
            if ((block[at] | block[at + 1]) == 0)
                break;
            sink = sink + block[at];
        }
    }
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    return 0;
}
