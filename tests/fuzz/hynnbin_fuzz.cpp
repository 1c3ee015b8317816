// fuzz-libs: graphics nnlib
// The framework's model data readers on untrusted bytes: the bounded resource size
// on any bytes and length, then, for images the checker accepts, every reader on its
// own copy (each relocates once). What a reader returns must be a record inside the
// block; the bytes past the input are poisoned.
#include "graphics/HyNnBin.h"
#include "nnlib/nnBinImage.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kCap = 1u << 16;
alignas(8) uint8_t g_block[kCap];
size_t g_size = 0;

uint8_t* Copy(const uint8_t* data)
{
    ASAN_UNPOISON_MEMORY_REGION(g_block, kCap);
    memcpy(g_block, data, g_size);
    ASAN_POISON_MEMORY_REGION(g_block + g_size, kCap - g_size);
    return g_block;
}

// A record of `bytes` that a reader returned lies in the block; read it all.
unsigned Record(const void* p, size_t bytes)
{
    if (p == nullptr)
        return 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    if (b < g_block || b + bytes > g_block + g_size)
        __builtin_trap();
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += b[i];
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kCap)
        return 0;
    g_size = size;
    uint8_t* block = Copy(data);
    const unsigned length = HyNnGetResourceSizeWithin(block, uint32_t(size));
    if (length > size)
        __builtin_trap();
    if (!nnCheckBinImage(block, uint32_t(size)))
        return 0;
    if (HyNnGetResourceSize(block) != length || length == 0)
        __builtin_trap(); // a checked image ends with its "NEND" inside the block

    volatile unsigned sink = 0;
    NNS_OBJECT* object;
    NNS_TEXFILELIST* tex;
    smpBinSetUpObject(&object, &tex, block);
    NNS_MORPHTARGETLIST* list = nullptr;
    smpBinSetUpMorphTargetList3(&list, block);
    sink = sink + Record(object, sizeof *object) + Record(tex, sizeof *tex) + Record(list, sizeof *list);

    NNS_MOTION* motion;
    smpBinSetUpMotion(&motion, Copy(data));
    sink = sink + Record(motion, sizeof *motion);

    NNS_CAMERAPTR* camera;
    smpBinSetUpCamera(&camera, &motion, Copy(data));
    sink = sink + Record(camera, sizeof *camera) + Record(motion, sizeof *motion);

    NNS_LIGHTPTR* light;
    smpBinSetUpLight(&light, &motion, Copy(data));
    sink = sink + Record(light, sizeof *light) + Record(motion, sizeof *motion);

    sink = sink + Record(nnRelocateBinImage(Copy(data)), 4);
    (void)sink;
    return 0;
}
