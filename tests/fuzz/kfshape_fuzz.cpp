// fuzz-libs: kf_varn nnlib
// Shape and morph handles over model data images from untrusted bytes: the loader
// runs the checker first, and an image it accepts is handed to a shape or a morph
// handle, which relocates it and reads the main record (the morph motion's end
// frame) without leaving the block. Bytes without the info tag are refused with
// their notification and left untouched.
#include "kf_varn/KfGraphicsServices.h"
#include "kf_varn/KfNotify.h"
#include "kf_varn/KfShape.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

int gNotified;
void Count(int, int) { ++gNotified; }

// The tag of the chunk the relocation takes its main record from.
uint32_t FirstDataTag(const uint8_t* block)
{
    uint32_t offset, tag;
    std::memcpy(&offset, block + 12, 4);
    std::memcpy(&tag, block + offset, 4);
    return tag;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kCap = 1u << 16;
    alignas(8) static uint8_t block[kCap];
    if (size < 4 || size > kCap)
        return 0;
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    std::memcpy(block, data, size);
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    // The framework relocates images for the handles; it lies above this library.
    static const KfGraphicsServices kFramework = {.objectSetDrawFlag = nullptr, .binResolvePointer = nnRelocateBinImage};
    KfSetGraphicsServices(&kFramework);
    KfInitNotify();
    KfSetErrorCallback(Count);
    gNotified = 0;

    if (std::memcmp(block, "NLIF", 4) != 0) {
        KfShapeHandle shape = nullptr;
        KfMorphHandle morph = {};
        if (KfmCreateShapeHandle(&shape, block) != 0 || shape != nullptr ||
            KfmCreateMorphChunkHandle(&morph, block) != 0 || morph.morph != nullptr || gNotified != 2 ||
            std::memcmp(block, data, size) != 0)
            std::abort();
        return 0;
    }
    if (!nnCheckBinImage(block, uint32_t(size)))
        return 0;

    const bool morphMotion = FirstDataTag(block) == NND_CHUNK_MORPHMOTION;
    if (morphMotion || (data[size - 1] & 1)) {
        KfMorphHandle morph;
        if (KfmCreateMorphChunkHandle(&morph, block) != 1 || morph.morph == nullptr)
            std::abort();
        if (morphMotion) {
            volatile float end = KfmGetMaxMorphMotionFrame(&morph);
            (void)end;
        }
        KfmDestroyMorphHandle(&morph);
    } else {
        KfShapeHandle shape = nullptr;
        if (KfmCreateShapeHandle(&shape, block) != 1 || shape == nullptr)
            std::abort();
        const uint8_t* main = static_cast<const uint8_t*>(shape);
        if (main < block || main >= block + size)
            std::abort();
        KfmDestroyShapeHandle(&shape);
    }
    if (gNotified != 0)
        std::abort();
    return 0;
}
