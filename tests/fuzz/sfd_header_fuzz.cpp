// fuzz-libs: platform
// The movie kit's header description over untrusted bytes: the first 20,480 bytes of a
// movie as the analysis reads them (a short movie is followed by zeros), and the
// bytes alone at their exact size, so a read past either end is an overflow.
#include "platform/PlSfd.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Check(const uint8_t* data, size_t size)
{
    MwsfdHdrInf info;
    const int ok = mwPlyGetHdrInf(data, static_cast<int>(size), &info);
    if (ok != info.playable)
        __builtin_trap();
    if (ok && (info.width <= 0 || info.width > 16383 || info.height <= 0 || info.height > 16383 || info.fps <= 0 ||
               info.nfrm < 0 || info.anch < 0))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t n = size < MWSFD_HDRINF_SIZE ? size : MWSFD_HDRINF_SIZE;
    auto* exact = new uint8_t[n ? n : 1];
    memcpy(exact, data, n);
    Check(exact, n);
    delete[] exact;
    auto* block = new uint8_t[MWSFD_HDRINF_SIZE]();
    memcpy(block, data, n);
    Check(block, MWSFD_HDRINF_SIZE);
    delete[] block;
    return 0;
}
